// The tool windows' open commands and the settings they keep in the
// schematic file.
#include "GuiDoc.h"

#include "CirView.h"
#include "DocForm.h"
#include "DocHost.h"
#include "DocViews.h"
#include "GuiTran.h"
#include "SettingsView.h"
#include "ToolLimits.h"
#include "TranCurs.h"
#include "Traces.h"
#include "WinSettings.h"
#include "xml.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

// Opens the tool windows, passes draw, calculate and cursor requests on to them, and moves their
// settings to and from schematic nodes. An integer kind ties a window's form slot, its settings
// and its view calls together. Opening runs from ToolExecute or an Open method to OpenTool, which
// has DocViews make a missing form, places it and refreshes its data interval. DrawToolWin and
// CalcToolWin stop when GetToolWinForm gives null for the kind, and otherwise bring the interval
// up to date before DocViews does the work. The Serialize methods run the same lines for saving
// and loading, with the node's m_store deciding the direction.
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

// Docks a new form and ties its events to the document. The handlers keep the settings pointer and
// this, so both have to outlive the form or at least its last event.
void CGuiDoc::PlaceWindow(ui::TDocForm* form, CWinSettings* settings)
{
    // Without a host the form counts as floating whatever the settings say, which also keeps the
    // next line from asking a null host for its dock area.
    const bool floating = !DocHost() || settings->m_floating;
    form->Dock(floating ? nullptr : DocHost()->DockArea());
    // A form with an activation handler of its own reports to the main
    // window itself.
    if (!form->OnActivate)
        form->OnActivate = [this, settings](bool on) {
            // The host is looked up when the event arrives, not when the handler is made, so an
            // activation without a host does nothing.
            if (CDocHost* host = DocHost())
                host->ActivateForm(on, this, settings);
        };
    // Kind 0 is the schematic window. Closing it asks the document first and destroying it can
    // delete the document, while any other kind gives up only its own form.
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
            // While the document itself is going down its forms are destroyed too; the flag keeps
            // them from calling back into DestroyGuiDocForm.
            if (!m_destroying)
                DestroyGuiDocForm(settings);
        };
    }
}

void CGuiDoc::OpenTool(TToolWinForm*& win, CWinSettings* settings, bool open)
{
    // win is the slot of the settings' window kind.
    CDocViews& views = DocViews();
    // The kind comes from the settings and the null test from win, so a caller has to pass a slot
    // and settings that belong together.
    const int kind = settings->m_kind;
    if (!open) {
        views.CloseWin(this, kind);
    } else {
        if (!win) {
            // NewWin may give no form; then nothing is placed. Nothing here assigns win: being a
            // reference to the member slot, it shows at the interval test below whatever NewWin
            // left there.
            if (ui::TDocForm* form = views.NewWin(this, kind, settings))
                PlaceWindow(form, settings);
        }
        // The transient tools read their data interval from the transient
        // view, the Smith chart and the Nyquist plot from the AC view.
        if (CGuiTran* view = kind == 11 || kind == 12 ? m_freqGuiTran : m_tranGuiTran; view && win)
            view->UpdateInterval(settings);
        // The form is asked for again by kind, so a window that was already open takes the same
        // path and a repeated command restores and shows it.
        if (ui::TDocForm* form = views.Win(this, kind)) {
            form->Restore();
            form->ShowForm();
        }
    }
    // Reached after closing as well as opening, so the navigation bar follows both.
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

// With doIt false this is only a query: kind 2 needs the transient window and kind 10 the AC
// window, because they show the table of that window. With doIt true the result is false for a
// kind without a case or a table that could not be shown.
bool CGuiDoc::ToolExecute(bool doIt, int kind)
{
    if (!doIt)
        return !(kind == 2 && !m_tranWin) && !(kind == 10 && !m_freqWin);
    // Placed after the query's return, so the log holds commands that were run and not questions
    // about them.
    m_calls.Record("ToolExecute " + std::to_string(kind));
    CDocViews& views = DocViews();
    // A window without an open command of its own: made when missing and
    // shown.
    auto showTool = [&](int k, CWinSettings* settings) {
        // The form is looked up through DocViews and not GetToolWinForm, which has no entry for
        // kind 8. Unlike OpenTool, this path does not touch the data interval.
        if (!views.Win(this, k)) {
            if (ui::TDocForm* form = views.NewWin(this, k, settings))
                PlaceWindow(form, settings);
        }
        if (ui::TDocForm* form = views.Win(this, k)) {
            form->Restore();
            form->ShowForm();
        }
        if (CDocHost* host = DocHost())
            host->OutNavigationBar(false);
    };
    // The table of a graph window, in a window of its own.
    auto showTable = [&](bool tran) {
        CGuiTran* view = tran ? m_tranGuiTran : m_freqGuiTran;
        // Both the window and its view are needed. The casts give the two branches one pointer
        // type, since only the null test matters.
        if (!(tran ? static_cast<void*>(m_tranWin) : static_cast<void*>(m_freqWin)) || !view)
            return false;
        // Both flags are set before ShowTable, so the view already asks for a separate table when
        // the call is made.
        view->m_tableShown = true;
        view->m_tableSeparate = true;
        views.ShowTable(this, tran);
        return true;
    };
    bool done = true;
    switch (kind) {
    case 1: OpenTran(true, false); break;
    case 2: done = showTable(true); break;
    case 3: OpenXY(true); break;
    case 4: OpenED(true); break;
    case 5: OpenAH(true); break;
    case 6: OpenFFT(true); break;
    case 7: showTool(7, m_csSettings); break;
    case 8: showTool(8, m_powerSettings); break;
    case 9: OpenFreq(true); break;
    case 10: done = showTable(false); break;
    case 11: OpenSmith(true); break;
    case 12: OpenNy(true); break;
    case 13: showTool(13, m_fcsSettings); break;
    case 14: showTool(14, m_dcSettings); break;
    default: done = false; break;
    }
    // Comes last, after the open helpers have made their own call with false, and runs for a
    // failed command too.
    if (CDocHost* host = DocHost())
        host->OutNavigationBar(true);
    return done;
}

// The shared end of the Serialize methods. When saving, the settings first take over the state of
// the live window; writing them before that would store the place the window had earlier.
void CGuiDoc::SerializeRecord(CXMLNode* node, CWinSettings* settings, QWidget* win)
{
    if (node->m_store)
        settings->GetWinSettings(win);
    settings->SerializeWinSettings(node);
}

// Each member is handed in and assigned from the result, so one line serves saving and loading. A
// null node, as for a schematic without this section, leaves the members as they are.
void CGuiDoc::SerializeCS(CXMLNode* node)
{
    if (!node)
        return;
    m_csType = node->AttributeInt("type", m_csType);
    m_csX = node->AttributeInt("x", m_csX);
    m_csActive = node->AttributeBool("active", m_csActive);
    SerializeRecord(node, m_csSettings, DocViews().Win(this, m_csSettings->m_kind));
}

// The limiter wraps the result of the attribute call. On loading, a number is therefore checked
// before it reaches the member; on saving, the node gets the member as it stood before the check.
void CGuiDoc::SerializeFFT(CXMLNode* node)
{
    if (!node)
        return;
    // A file is outside input: "pow" 40 would ask for 2^40 samples.
    m_fftPow = LimitToolAttribute("FFT", "pow", node->AttributeInt("pow", m_fftPow));
    m_fftWindow = LimitToolAttribute("FFT", "win", node->AttributeInt("win", m_fftWindow));
    m_fftType = node->AttributeInt("type", m_fftType);
    m_fftZp = LimitToolAttribute("FFT", "zp", node->AttributeInt("zp", m_fftZp));
    m_fftCopy = node->AttributeBool("copy", m_fftCopy);
    m_fftTran = node->AttributeBool("tran", m_fftTran);
    m_fftPhase = LimitToolAttribute("FFT", "phase", node->AttributeInt("phase", m_fftPhase));
    m_fftPhaseRatio = node->AttributeDouble("phase_ratio", m_fftPhaseRatio);
    SerializeRecord(node, m_fftSettings, DocViews().Win(this, m_fftSettings->m_kind));
}

void CGuiDoc::SerializeAH(CXMLNode* node)
{
    if (!node)
        return;
    m_ahBins = LimitToolAttribute("AH", "bins", node->AttributeInt("bins", m_ahBins));
    m_ahFrom = node->AttributeDouble("from", m_ahFrom);
    m_ahTo = node->AttributeDouble("to", m_ahTo);
    m_ahInterp = node->AttributeBool("interp", m_ahInterp);
    SerializeRecord(node, m_ahSettings, DocViews().Win(this, m_ahSettings->m_kind));
}

// The points count has separate branches for saving and loading. NaN as the default lets a missing
// attribute be told from any real number, and LimitDcPoints gets the present count beside it.
void CGuiDoc::SerializeDC(CXMLNode* node)
{
    if (!node)
        return;
    m_dcName = node->AttributeSafe("name", m_dcName);
    m_dcFrom = node->AttributeDouble("from", m_dcFrom);
    m_dcTo = node->AttributeDouble("to", m_dcTo);
    // Written whole, read as a number cut toward zero (a hand-made 99.9 is
    // 99 points).
    if (node->m_store)
        node->AttributeInt("points", m_dcPoints);
    else
        m_dcPoints = LimitDcPoints(node->GetAttributeDouble("points", std::numeric_limits<double>::quiet_NaN()),
                                   m_dcPoints);
    SerializeRecord(node, m_dcSettings, DocViews().Win(this, m_dcSettings->m_kind));
}

// The trace count is taken as the list stands now, so the transient traces have to be loaded
// before this runs. With no transient view or list the count is 0, and any position from 0 up is
// past the end.
void CGuiDoc::SerializePower(CXMLNode* node)
{
    if (!node)
        return;
    m_powerNh = LimitToolAttribute("Power", "nh", node->AttributeInt("nh", m_powerNh));
    // Trace positions: one at or past the end of the transient list selects
    // no trace, a negative one (or no number) keeps the selection.
    const int traceCount = m_tranGuiTran && m_tranGuiTran->m_traces ? m_tranGuiTran->m_traces->GetSize() : 0;
    for (auto [name, member] : {std::pair{"nv", &m_powerNv}, {"ni", &m_powerNi}, {"nthd", &m_powerNthd}}) {
        // The old text is kept because the member is overwritten before the new text has been
        // checked.
        const AnsiString before = *member;
        *member = node->AttributeSafe(name, *member);
        if (node->m_store || !node->FindAttributeValue(name))
            continue;
        char* end = nullptr;
        const long position = std::strtol(member->c_str(), &end, 10);
        // The whole text has to be a number: "12" passes, while "12a" stops at the letter and
        // "abc" has no digits, so both bring the old selection back.
        if (end == member->c_str() || *end != 0) {
            *member = before;
            continue;
        }
        // The position is clamped before it is narrowed to int: -7 becomes -1, and 5000000000,
        // where long can hold it, becomes 1000000000 and cannot wrap to a small valid position.
        switch (PowerTraceRef(position < 0 ? -1 : position > 1000000000 ? 1000000000 : int(position), traceCount)) {
        case ETraceRef::keep: *member = before; break;
        case ETraceRef::none: *member = ""; break;
        case ETraceRef::select: break;
        }
    }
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
    m_smithGrid = LimitToolAttribute("Smith", "grid", node->AttributeInt("grid", m_smithGrid));
    SerializeRecord(node, m_smithSettings, DocViews().Win(this, m_smithSettings->m_kind));
}

// ---- tool windows of the result views -------------------------------------------------
// Each forwarder does nothing while the window of its kind is closed; the
// log keeps the calls for the views that ask.

namespace {

// The settings window's page of the kind shows the ends just computed.
void ShowToolInterval(CGuiDoc* doc, int kind)
{
    // The settings window may be showing another document; its page is then left alone.
    if (CSettingsView* settings = DocViews().Settings(); settings && settings->m_doc == doc)
        settings->UpdateWinInterval(kind);
}

}  // namespace

// A full draw with a view renews the interval, then the settings page, then the picture, so the
// last two use the same ends. A null view or a partial draw keeps the interval as it was.
void CGuiDoc::DrawToolWin(int kind, CWinSettings* settings, CGuiTran* view, bool full)
{
    if (!GetToolWinForm(kind))
        return;
    if (full && view) {
        view->UpdateInterval(settings);
        ShowToolInterval(this, kind);
    }
    DocViews().ToolDraw(this, kind, full);
}

void CGuiDoc::DrawXY(bool full)
{
    // Recorded before DrawToolWin tests for the window, so a request to a closed window still
    // leaves an entry.
    m_toolCalls.Record(full ? "DrawXY true" : "DrawXY false");
    DrawToolWin(3, m_xySettings, m_tranGuiTran, full);
}

void CGuiDoc::DrawED(bool full)
{
    m_toolCalls.Record(full ? "DrawED true" : "DrawED false");
    DrawToolWin(4, m_edSettings, m_tranGuiTran, full);
}

// No view goes in: the interval of this window is renewed in CalcAH, and here full is only passed
// on.
void CGuiDoc::DrawAH(bool full)
{
    m_toolCalls.Record(full ? "DrawAH true" : "DrawAH false");
    DrawToolWin(5, m_ahSettings, nullptr, full);
}

void CGuiDoc::DrawSmith(bool full)
{
    m_toolCalls.Record(full ? "DrawSmith true" : "DrawSmith false");
    DrawToolWin(11, m_smithSettings, m_freqGuiTran, full);
}

void CGuiDoc::DrawNy(bool full)
{
    m_toolCalls.Record(full ? "DrawNy true" : "DrawNy false");
    DrawToolWin(12, m_nySettings, m_freqGuiTran, full);
}

void CGuiDoc::DrawCS()
{
    m_toolCalls.Record("DrawCS");
    DrawToolWin(7, m_csSettings, nullptr, true);
}

void CGuiDoc::DrawFCS()
{
    m_toolCalls.Record("DrawFCS");
    DrawToolWin(13, m_fcsSettings, nullptr, true);
}

void CGuiDoc::DrawDC()
{
    m_toolCalls.Record("DrawDC");
    DrawToolWin(14, m_dcSettings, nullptr, true);
}

void CGuiDoc::DrawFFT()
{
    m_toolCalls.Record("DrawFFT");
    // Tested here as well as in DrawToolWin, because the copy and the transient redraw below must
    // not run for a closed window.
    if (!m_fftWin)
        return;
    DrawToolWin(6, m_fftSettings, nullptr, true);
    if (m_fftCopy)
        DocViews().ToolCopyFFT(this);
    // The transient view marks the sample instants when asked.
    if (m_fftTran && m_tranGuiTran)
        m_tranGuiTran->DrawTran(true);
}

// The shown tool window of a kind computes over its interval as its mode
// gives it now; the callers draw it next.
void CGuiDoc::CalcToolWin(int kind, CWinSettings* settings)
{
    if (!GetToolWinForm(kind))
        return;
    // The transient view is used without a choice because the callers, CalcFFT and CalcAH, both
    // work on transient data.
    if (m_tranGuiTran && settings) {
        m_tranGuiTran->UpdateInterval(settings);
        ShowToolInterval(this, kind);
    }
    DocViews().ToolCalc(this, kind);
}

void CGuiDoc::CalcFFT()
{
    m_toolCalls.Record("CalcFFT");
    CalcToolWin(6, m_fftSettings);
}

void CGuiDoc::CalcAH()
{
    m_toolCalls.Record("CalcAH");
    CalcToolWin(5, m_ahSettings);
}

void CGuiDoc::CalcPower()
{
    m_toolCalls.Record("CalcPower");
    // Kind 8 is not known to GetToolWinForm, so the slot is tested directly.
    if (!m_powerWin)
        return;
    // Between the transient view's cursors while they are shown, else over
    // all the data.
    double from = std::numeric_limits<double>::quiet_NaN(), to = from;
    if (m_tranSettings && m_tranSettings->m_cursors && m_tranGuiTran) {
        // The positions go on in cursor order; they are not sorted here if the first cursor stands
        // to the right of the second.
        from = m_tranGuiTran->m_cursor1->m_pos;
        to = m_tranGuiTran->m_cursor2->m_pos;
    }
    DocViews().CalcTranPower(this, from, to);
}

// The cursor forwarders pass on the kind alone, so moving a cursor renews neither the interval nor
// the computed data.
void CGuiDoc::DrawXYCursor()
{
    m_toolCalls.Record("DrawXYCursor");
    DocViews().ToolDrawCursors(this, 3);
}

void CGuiDoc::DrawEDCursor()
{
    m_toolCalls.Record("DrawEDCursor");
    DocViews().ToolDrawCursors(this, 4);
}

void CGuiDoc::DrawAHCursor()
{
    m_toolCalls.Record("DrawAHCursor");
    DocViews().ToolDrawCursors(this, 5);
}

void CGuiDoc::DrawSmithCursor()
{
    m_toolCalls.Record("DrawSmithCursor");
    DocViews().ToolDrawCursors(this, 11);
}

void CGuiDoc::DrawNyCursor()
{
    m_toolCalls.Record("DrawNyCursor");
    DocViews().ToolDrawCursors(this, 12);
}
