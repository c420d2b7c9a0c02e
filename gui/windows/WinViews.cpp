#include "WinViews.h"

#include "CirWin.h"
#include "DocViews.h"
#include "EditCmp.h"
#include "ElemWin.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "ParamListFrame.h"
#include "Settings.h"
#include "ToolWin.h"
#include "TranPower.h"
#include "TranTable.h"
#include "TranWin.h"
#include "VarWin.h"

#include <QLabel>

#include <new>
#include <type_traits>

namespace {

// Calls f with the document's slot of a window kind (its typed pointer, by
// reference); nothing for a kind without one.
template <class F>
void WithSlot(CGuiDoc* doc, int kind, F&& f)
{
    switch (kind) {
    case 1: f(doc->m_tranWin); break;
    case 2: f(doc->m_tranTableWin); break;
    case 3: f(doc->m_xyWin); break;
    case 4: f(doc->m_edWin); break;
    case 5: f(doc->m_ahWin); break;
    case 6: f(doc->m_fftWin); break;
    case 7: f(doc->m_csWin); break;
    case 8: f(doc->m_powerWin); break;
    case 9: f(doc->m_freqWin); break;
    case 10: f(doc->m_freqTableWin); break;
    case 11: f(doc->m_smithWin); break;
    case 12: f(doc->m_nyWin); break;
    case 13: f(doc->m_fcsWin); break;
    case 14: f(doc->m_dcWin); break;
    default: break;
    }
}

class CWinViews : public CDocViews {
public:
    ui::TDocForm* Win(CGuiDoc* doc, int kind) override
    {
        ui::TDocForm* form = nullptr;
        WithSlot(doc, kind, [&](auto*& win) { form = win; });
        return form;
    }
    ui::TDocForm* NewWin(CGuiDoc* doc, int kind, CWinSettings* settings) override
    {
        ui::TDocForm* form = nullptr;
        WithSlot(doc, kind, [&](auto*& win) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(win)>>;
            if constexpr (std::is_constructible_v<T, QWidget*, CGuiDoc*, CWinSettings*>)
                win = new T(nullptr, doc, settings);
            else if constexpr (std::is_constructible_v<T, QWidget*, CGuiDoc*>)
                win = new T(nullptr, doc);
            else
                return;
            form = win;
        });
        return form;
    }
    void CloseWin(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if (!win)
                return;
            auto* w = win;
            win = nullptr;
            w->close();
            delete w;
        });
    }
    void WinSetCaption(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if constexpr (requires { win->SetCaption(); })
                if (win)
                    win->SetCaption();
        });
    }
    void WinNewPrefs(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if constexpr (requires { win->NewPrefs(); })
                if (win)
                    win->NewPrefs();
        });
    }
    void WinNewTrace(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if constexpr (requires { win->NewTrace(); })
                if (win)
                    win->NewTrace();
        });
    }
    void SetCloseForced(CGuiDoc* doc, bool forced) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->m_closeForced = forced;
    }
    bool PowerUpdateTraceList(CGuiDoc* doc) override
    {
        return doc->m_powerWin && doc->m_powerWin->UpdateTraceList();
    }
    void CalcTranPower(CGuiDoc* doc, double from, double to) override
    {
        if (doc->m_powerWin)
            doc->m_powerWin->CalcTranPower(from, to);
    }
    bool DCSweepRunning(CGuiDoc* doc) override { return doc->m_dcWin && doc->m_dcWin->m_dcThread; }
    CCirView* Cir(CGuiDoc* doc) override { return doc->m_cirWin; }
    TCirWinForm* NewCirWin(CGuiDoc* doc, bool nothrow) override
    {
        if (nothrow)
            return new (std::nothrow) TCirWinForm(nullptr, doc);
        return new TCirWinForm(nullptr, doc);
    }
    CSettingsView* Settings() override { return SettingsForm; }
    void ElemUpdate() override
    {
        if (ElemWinForm)
            ElemWinForm->Update();
    }
    void ElemUpdateCmpList() override
    {
        if (ElemWinForm)
            ElemWinForm->UpdateCmpList();
    }
    void ElemSelect(int id) override
    {
        if (ElemWinForm)
            ElemWinForm->SelectElem(id);
    }
    void ElemEdit(int id) override
    {
        if (ElemWinForm)
            ElemWinForm->EditElemWin(id);
    }
    int ElemSelectedId() override { return ElemWinForm ? ElemWinForm->m_selectedId : -1; }
    void ElemHoldParams(bool hold) override
    {
        if (ElemWinForm && ElemWinForm->ParamFrame)
            ElemWinForm->ParamFrame->m_noPaint = hold;
    }
    void ElemParamsAgain() override
    {
        if (ElemWinForm && ElemWinForm->isVisible() && ElemWinForm->ParamFrame)
            ElemWinForm->ParamFrame->UpdateParams();
    }
    void ShownParamsAgain() override
    {
        if (ElemWinForm && ElemWinForm->isVisible()) {
            ElemWinForm->UpdateCmpList();
            ElemWinForm->ParamFrame->UpdateParams();
        }
        if (VarWinForm && VarWinForm->isVisible())
            VarWinForm->ParamFrame->UpdateParams();
    }
    void VarUpdateList() override
    {
        if (VarWinForm)
            VarWinForm->UpdateVarList();
    }
    void VarShow() override
    {
        if (VarWinForm)
            VarWinForm->show();
    }
    void VarSelect(int id) override
    {
        if (VarWinForm) {
            VarWinForm->show();
            VarWinForm->SelectVar(id);
        }
    }
    void SetRunning(bool running) override
    {
        if (ElemWinForm)
            ElemWinForm->SetRunningElemForm(running);
        if (VarWinForm)
            VarWinForm->SetRunningVarForm(running);
    }
    int EditCmpModal(CGuiDoc* doc, CCmp* cmp, bool option) override
    {
        EditCmpForm->m_doc = doc;
        EditCmpForm->m_cmp = cmp;
        EditCmpForm->m_option = option;
        return EditCmpForm->ShowModal();
    }
    void DrawPlot(CGuiDoc* doc, bool tran, bool full) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DrawPlot(full);
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DrawPlot(full);
    }
    void DisplayStatus(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DisplayTranStatus();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DisplayFreqStatus();
    }
    void DisplayStatusText(CGuiDoc* doc, bool tran, const AnsiString& text) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DisplayTranStatusText(text);
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DisplayFreqStatusText(text);
    }
    void DisplayStatusCursors(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DisplayTranStatusCursors();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DisplayFreqStatusCursors();
    }
    void UpdateStorageTab(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->UpdateStorageTab();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->UpdateStorageTab();
    }
    void FitScreen(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin) {
            doc->m_tranWin->HorFitScreen();
            doc->m_tranWin->VertFitScreen();
        } else if (!tran && doc->m_freqWin) {
            doc->m_freqWin->HorFitScreen();
            doc->m_freqWin->VertFitScreen();
        }
    }
    void GetTableSettings(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->GetTranTableSettings();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->GetFreqTableSettings();
    }
    void ShowTable(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->ShowTable();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->ShowTable();
    }
    QLabel* ProgressPanel(CGuiDoc* doc, bool tran) override
    {
        if (tran)
            return doc->m_tranWin ? doc->m_tranWin->TranProgressPanel : nullptr;
        return doc->m_freqWin ? doc->m_freqWin->FreqProgressPanel : nullptr;
    }
    TTableGrid* GraphTableGrid(CGuiDoc* doc, bool tran) override
    {
        if (tran)
            return doc->m_tranWin ? doc->m_tranWin->TableGrid : nullptr;
        return doc->m_freqWin ? doc->m_freqWin->TableGrid : nullptr;
    }
    TTableGrid* TableWinGrid(CGuiDoc* doc, bool tran) override
    {
        TTranTableForm* win = tran ? doc->m_tranTableWin : doc->m_freqTableWin;
        return win ? win->TableGrid : nullptr;
    }
    void SetTableWinCaption(CGuiDoc* doc, bool tran) override
    {
        if (TTranTableForm* win = tran ? doc->m_tranTableWin : doc->m_freqTableWin)
            win->SetCaption();
    }
    void ShowWin(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->show();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->show();
    }
    void FreqFormPaint(CGuiDoc* doc) override
    {
        if (doc->m_freqWin)
            doc->m_freqWin->FreqFormPaint();
    }
    bool UpdateAnnotations(CGuiDoc* doc) override
    {
        return doc->m_tranWin && doc->m_tranWin->UpdateAnnotations();
    }
    void DrawPreview(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->DrawPreview();
    }
    void UpdateBusContent(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->UpdateBusContent();
    }
    void DrawLegend(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->DrawLegend();
    }
    void DisplayMemory(CGuiDoc* doc, const QString& text) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->TranMemoryPanel->setText(text);
    }
    void UpdatePreviewCursors(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->UpdatePreviewCursors();
    }
    ui::TPaintBox* LivePaintBox(CGuiDoc* doc) override
    {
        // A window too small has no picture.
        TTranWinForm* win = doc->m_tranWin;
        if (win && win->m_bitmap && win->PaintBox->width() > 0 && win->PaintBox->height() > 0)
            return win->PaintBox;
        return nullptr;
    }
    bool LiveMarkers(CGuiDoc* doc, CTrace* trace) override
    {
        return doc->m_tranWin && doc->m_tranWin->FDMarkers(trace);
    }
    bool DisplayTraceLast(CGuiDoc* doc, ui::TCanvas* canvas, CTrace* trace, bool flush) override
    {
        return doc->m_tranWin && doc->m_tranWin->DisplayTraceLast(canvas, trace, flush);
    }
    void DisplayTraceLastDataPoint(CGuiDoc* doc, ui::TCanvas* canvas, CTrace* trace, double t, double v) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->DisplayTraceLastDataPoint(canvas, trace, t, v);
    }
    void SetPlotGeometry(CGuiDoc* doc) override
    {
        if (doc->m_tranWin) {
            doc->m_tranWin->SetScrollBars();
            doc->m_tranWin->ApplyPlotGeometry();
        }
    }
};

CWinViews s_winViews;

// Installed before any window or test runs, wherever this unit is linked.
[[maybe_unused]] const bool s_installed = (InstallWinViews(), true);

}  // namespace

void InstallWinViews()
{
    SetDocViews(&s_winViews);
}
