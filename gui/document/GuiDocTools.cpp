// The tool windows' open commands and the settings they keep in the
// schematic file.
#include "GuiDoc.h"

#include "CirView.h"
#include "DocForm.h"
#include "DocHost.h"
#include "DocViews.h"
#include "WinSettings.h"
#include "xml.h"

#include <string>

TToolWinForm* CGuiDoc::GetToolWinForm(int kind) const
{
    switch (kind) {
    case 3: return m_xyWin;
    case 4: return m_edWin;
    case 5: return m_ahWin;
    case 6: return m_fftWin;
    case 7: return m_csWin;
    case 11: return m_smithWin;
    case 12: return m_nyWin;
    case 13: return m_fcsWin;
    case 14: return m_dcWin;
    default: return nullptr;
    }
}

void CGuiDoc::PlaceWindow(ui::TDocForm* form, CWinSettings* settings)
{
    const bool floating = !DocHost() || settings->m_floating;
    form->Dock(floating ? nullptr : DocHost()->DockArea());
    // A form with an activation handler of its own reports to the main
    // window itself.
    if (!form->OnActivate)
        form->OnActivate = [this, settings](bool on) {
            if (CDocHost* host = DocHost())
                host->ActivateForm(on, this, settings);
        };
    if (settings->m_kind == 0) {
        form->OnCloseQuery = [this] { return GuiDocMainCloseQuery(); };
        // The schematic window is the document's life line; a document that
        // let go of it first (or frees itself) is not deleted again.
        form->OnDestroy = [this, form] {
            if (m_cirWin && CirView()->Form() == form && DocHost())
                DocHost()->DeleteGuiDocMain(this);
        };
    } else {
        form->OnDestroy = [this, settings] {
            if (!m_destroying)
                DestroyGuiDocForm(settings);
        };
    }
}

void CGuiDoc::OpenTool(TToolWinForm*& win, CWinSettings* settings, bool open)
{
    // win is the slot of the settings' window kind.
    CDocViews& views = DocViews();
    const int kind = settings->m_kind;
    if (!open) {
        views.CloseWin(this, kind);
    } else {
        if (!win) {
            if (ui::TDocForm* form = views.NewWin(this, kind, settings))
                PlaceWindow(form, settings);
        }
        if (ui::TDocForm* form = views.Win(this, kind)) {
            form->Restore();
            form->ShowForm();
        }
    }
    if (CDocHost* host = DocHost())
        host->OutNavigationBar(false);
}

void CGuiDoc::OpenXY(bool open)
{
    OpenTool(m_xyWin, m_xySettings, open);
}

void CGuiDoc::OpenFFT(bool open)
{
    OpenTool(m_fftWin, m_fftSettings, open);
}

void CGuiDoc::OpenAH(bool open)
{
    OpenTool(m_ahWin, m_ahSettings, open);
}

void CGuiDoc::OpenED(bool open)
{
    OpenTool(m_edWin, m_edSettings, open);
}

void CGuiDoc::OpenSmith(bool open)
{
    OpenTool(m_smithWin, m_smithSettings, open);
}

void CGuiDoc::OpenNy(bool open)
{
    OpenTool(m_nyWin, m_nySettings, open);
}

bool CGuiDoc::ToolExecute(bool doIt, int kind)
{
    if (!doIt)
        return !(kind == 2 && !m_tranWin) && !(kind == 10 && !m_freqWin);
    m_calls.Record("ToolExecute " + std::to_string(kind));
    switch (kind) {
    case 3: OpenXY(true); break;
    case 4: OpenED(true); break;
    case 5: OpenAH(true); break;
    case 6: OpenFFT(true); break;
    case 7: OpenTool(m_csWin, m_csSettings, true); break;
    case 11: OpenSmith(true); break;
    case 12: OpenNy(true); break;
    case 13: OpenTool(m_fcsWin, m_fcsSettings, true); break;
    case 14: OpenTool(m_dcWin, m_dcSettings, true); break;
    case 8:
        if (!m_powerWin) {
            if (ui::TDocForm* form = DocViews().NewWin(this, 8, m_powerSettings))
                PlaceWindow(form, m_powerSettings);
        }
        if (ui::TDocForm* form = DocViews().Win(this, 8))
            form->ShowForm();
        break;
    default: return false;
    }
    return true;
}

void CGuiDoc::SerializeRecord(CXMLNode* node, CWinSettings* settings, QWidget* win)
{
    if (node->m_store)
        settings->GetWinSettings(win);
    settings->SerializeWinSettings(node);
}

void CGuiDoc::SerializeCS(CXMLNode* node)
{
    if (!node)
        return;
    m_csType = node->AttributeInt("type", m_csType);
    m_csX = node->AttributeInt("x", m_csX);
    m_csActive = node->AttributeBool("active", m_csActive);
    SerializeRecord(node, m_csSettings, DocViews().Win(this, m_csSettings->m_kind));
}

void CGuiDoc::SerializeFFT(CXMLNode* node)
{
    if (!node)
        return;
    m_fftPow = node->AttributeInt("pow", m_fftPow);
    m_fftWindow = node->AttributeInt("win", m_fftWindow);
    m_fftType = node->AttributeInt("type", m_fftType);
    m_fftZp = node->AttributeInt("zp", m_fftZp);
    m_fftCopy = node->AttributeBool("copy", m_fftCopy);
    m_fftTran = node->AttributeBool("tran", m_fftTran);
    m_fftPhase = node->AttributeInt("phase", m_fftPhase);
    m_fftPhaseRatio = node->AttributeDouble("phase_ratio", m_fftPhaseRatio);
    SerializeRecord(node, m_fftSettings, DocViews().Win(this, m_fftSettings->m_kind));
}

void CGuiDoc::SerializeAH(CXMLNode* node)
{
    if (!node)
        return;
    m_ahBins = node->AttributeInt("bins", m_ahBins);
    m_ahFrom = node->AttributeDouble("from", m_ahFrom);
    m_ahTo = node->AttributeDouble("to", m_ahTo);
    m_ahInterp = node->AttributeBool("interp", m_ahInterp);
    SerializeRecord(node, m_ahSettings, DocViews().Win(this, m_ahSettings->m_kind));
}

void CGuiDoc::SerializeDC(CXMLNode* node)
{
    if (!node)
        return;
    m_dcName = node->AttributeSafe("name", m_dcName);
    m_dcFrom = node->AttributeDouble("from", m_dcFrom);
    m_dcTo = node->AttributeDouble("to", m_dcTo);
    m_dcPoints = node->AttributeInt("points", m_dcPoints);
    SerializeRecord(node, m_dcSettings, DocViews().Win(this, m_dcSettings->m_kind));
}

void CGuiDoc::SerializePower(CXMLNode* node)
{
    if (!node)
        return;
    m_powerNh = node->AttributeInt("nh", m_powerNh);
    m_powerNv = node->AttributeSafe("nv", m_powerNv);
    m_powerNi = node->AttributeSafe("ni", m_powerNi);
    m_powerNthd = node->AttributeSafe("nthd", m_powerNthd);
    SerializeRecord(node, m_powerSettings, DocViews().Win(this, m_powerSettings->m_kind));
}

void CGuiDoc::SerializeFCS(CXMLNode* node)
{
    if (!node)
        return;
    m_fcsType = node->AttributeInt("type", m_fcsType);
    m_fcsX = node->AttributeInt("x", m_fcsX);
    m_fcsActive = node->AttributeBool("active", m_fcsActive);
    SerializeRecord(node, m_fcsSettings, DocViews().Win(this, m_fcsSettings->m_kind));
}

void CGuiDoc::SerializeSmith(CXMLNode* node)
{
    if (!node)
        return;
    m_smithStatus = node->AttributeInt("status", m_smithStatus);
    m_smithVswr = node->AttributeSafe("vswr", m_smithVswr);
    m_smithZ0 = node->AttributeDouble("z0", m_smithZ0);
    m_smithCenter = node->AttributeBool("center", m_smithCenter);
    m_smithZOnly = node->AttributeBool("zonly", m_smithZOnly);
    m_smithShowVswr = node->AttributeBool("show_vswr", m_smithShowVswr);
    m_smithReVswr = node->AttributeDouble("re_vswr", m_smithReVswr);
    m_smithImVswr = node->AttributeDouble("im_vswr", m_smithImVswr);
    m_smithGrid = node->AttributeInt("grid", m_smithGrid);
    SerializeRecord(node, m_smithSettings, DocViews().Win(this, m_smithSettings->m_kind));
}

// ---- tool windows of the result views -------------------------------------------------

void CGuiDoc::DrawXY(bool full)
{
    m_toolCalls.Record(full ? "DrawXY true" : "DrawXY false");
}

void CGuiDoc::DrawED(bool full)
{
    m_toolCalls.Record(full ? "DrawED true" : "DrawED false");
}

void CGuiDoc::DrawAH(bool full)
{
    m_toolCalls.Record(full ? "DrawAH true" : "DrawAH false");
}

void CGuiDoc::DrawSmith(bool full)
{
    m_toolCalls.Record(full ? "DrawSmith true" : "DrawSmith false");
}

void CGuiDoc::DrawNy(bool full)
{
    m_toolCalls.Record(full ? "DrawNy true" : "DrawNy false");
}

void CGuiDoc::DrawCS()
{
    m_toolCalls.Record("DrawCS");
}

void CGuiDoc::DrawFCS()
{
    m_toolCalls.Record("DrawFCS");
}

void CGuiDoc::DrawDC()
{
    m_toolCalls.Record("DrawDC");
}

void CGuiDoc::DrawFFT()
{
    m_toolCalls.Record("DrawFFT");
}

void CGuiDoc::CalcFFT()
{
    m_toolCalls.Record("CalcFFT");
}

void CGuiDoc::CalcAH()
{
    m_toolCalls.Record("CalcAH");
}

void CGuiDoc::CalcPower()
{
    m_toolCalls.Record("CalcPower");
}

void CGuiDoc::DrawXYCursor()
{
    m_toolCalls.Record("DrawXYCursor");
}

void CGuiDoc::DrawEDCursor()
{
    m_toolCalls.Record("DrawEDCursor");
}

void CGuiDoc::DrawAHCursor()
{
    m_toolCalls.Record("DrawAHCursor");
}

void CGuiDoc::DrawSmithCursor()
{
    m_toolCalls.Record("DrawSmithCursor");
}

void CGuiDoc::DrawNyCursor()
{
    m_toolCalls.Record("DrawNyCursor");
}
