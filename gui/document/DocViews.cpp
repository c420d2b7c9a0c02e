#include "DocViews.h"

namespace {

// Every pure virtual of CDocViews needs an override here, because s_noViews is an object of this
// class; a new one added to the interface stops this file compiling until it has a neutral answer.
class CNoViews : public CDocViews {
public:
    ui::TDocForm* Win(CGuiDoc*, int) override { return nullptr; }
    // Nothing is created, so a caller that goes on to place the window has to test for null first.
    ui::TDocForm* NewWin(CGuiDoc*, int, CWinSettings*) override { return nullptr; }
    void CloseWin(CGuiDoc*, int) override {}
    void WinSetCaption(CGuiDoc*, int) override {}
    void WinNewPrefs(CGuiDoc*, int) override {}
    void WinNewTrace(CGuiDoc*, int) override {}
    void SetCloseForced(CGuiDoc*, bool) override {}
    void ToolDraw(CGuiDoc*, int, bool) override {}
    void ToolDrawCursors(CGuiDoc*, int) override {}
    void ToolCalc(CGuiDoc*, int) override {}
    void ToolCopyFFT(CGuiDoc*) override {}
    bool PowerUpdateTraceList(CGuiDoc*) override { return false; }
    void CalcTranPower(CGuiDoc*, double, double) override {}
    bool DCSweepRunning(CGuiDoc*) override { return false; }
    CCirView* Cir(CGuiDoc*) override { return nullptr; }
    // The answer is null whatever nothrow says, so passing false does not promise a window here.
    TCirWinForm* NewCirWin(CGuiDoc*, bool) override { return nullptr; }
    CSettingsView* Settings() override { return nullptr; }
    bool CirSettingsModal(CGuiDoc*, int) override { return false; }
    bool HasCirSettings() override { return false; }
    bool LogicLevelsReminderOff() override { return false; }
    // The text parameter is not written: it keeps what the caller put in it, and only the result 0
    // tells that nothing was entered.
    int GroupModal(const AnsiString&, const std::vector<AnsiString>&, const AnsiString&, AnsiString&) override
    {
        return 0;
    }
    int RenameModal(const AnsiString&, const AnsiString&, const AnsiString&, const AnsiString&, AnsiString&) override
    {
        return 0;
    }
    int PasswordModal(AnsiString&) override { return 0; }
    void Ver2Notes(const AnsiString&, const AnsiString&) override {}
    void SwitchingError(CGuiDoc*, const AnsiString&) override {}
    void ShowLog(CGuiTran*, const char*) override {}
    bool ShowMessagesWin(CGuiDoc*) override { return false; }
    bool HideMessagesWin() override { return false; }
    void ForgetMessages(CGuiDoc*) override {}
    bool CirFormatModal(CGuiDoc*, CSheet*, bool) override { return false; }
    bool EditPict(CGuiDoc*, CPict*, bool, ui::TCanvas*, CVC*, CCurs*) override { return false; }
    bool LabelNameModal(CGuiDoc*, AnsiString&, AnsiString&) override { return false; }
    // A separate query is needed because EditCodeModal's 0 alone cannot tell a missing editor from
    // one that ran and returned 0.
    bool HasEditCode() override { return false; }
    int EditCodeModal(int, const AnsiString&, AnsiString&, AnsiString&) override { return 0; }
    bool HasEditListStrings() override { return false; }
    int EditListStringsModal(CDoc*, int, const AnsiString&, AnsiString&, AnsiString&) override { return 0; }
    void UpdateDataStrings() override {}
    bool AnnotateModal(CGuiTran*, CAnnotation*) override { return false; }
    bool HasSaveTraces() override { return false; }
    void SaveTracesModal(CGuiTran*) override {}
    bool HasViewExportTraces() override { return false; }
    int ViewExportTracesModal(CGuiTran*) override { return 0; }
    bool HasViewExportTable() override { return false; }
    void ViewExportTableModal(CGuiTran*, int, int, const std::vector<AnsiString>&) override {}
    // The choice stays as passed in. A default-constructed one still reads kind 2, the whole
    // interval, with scales of 1, so a caller must go by the result 0 and not by the fields.
    int ConvertTracesModal(const AnsiString&, CDoc*, SConvertChoice&) override { return 0; }
    bool EditTranText(CGuiDoc*, CWinSettings*, CTranText*) override { return false; }
    bool ScriptText(AnsiString&) override { return false; }
    void SetScript(const AnsiString&, const AnsiString&) override {}
    void SweepToDoc() override {}
    void OptimizationToDoc() override {}
    void UpdateScriptButtons() override {}
    void ChangeAllRefToIdScript(bool) override {}
    void ShowSweep(bool) override {}
    void ElemUpdate() override {}
    void ElemUpdateCmpList() override {}
    void UnbindDoc(CGuiDoc*) override {}
    void ElemSelect(int) override {}
    void ElemEdit(int) override {}
    // The one answer that is not null, false or 0: -1 is the interface's value for no selection.
    int ElemSelectedId() override { return -1; }
    void ElemHoldParams(bool) override {}
    void ElemParamsAgain() override {}
    void ShownParamsAgain() override {}
    void VarUpdateList() override {}
    void VarShow() override {}
    void VarSelect(int) override {}
    void SetRunning(bool) override {}
    int EditCmpModal(CGuiDoc*, CCmp*, bool) override { return 0; }
    void DrawPlot(CGuiDoc*, bool, bool) override {}
    void DisplayStatus(CGuiDoc*, bool) override {}
    void DisplayStatusText(CGuiDoc*, bool, const AnsiString&) override {}
    void DisplayStatusCursors(CGuiDoc*, bool) override {}
    void UpdateStorageTab(CGuiDoc*, bool) override {}
    void FitScreen(CGuiDoc*, bool) override {}
    void GetTableSettings(CGuiDoc*, bool) override {}
    void ShowTable(CGuiDoc*, bool) override {}
    QLabel* ProgressPanel(CGuiDoc*, bool) override { return nullptr; }
    TTableGrid* GraphTableGrid(CGuiDoc*, bool) override { return nullptr; }
    TTableGrid* TableWinGrid(CGuiDoc*, bool) override { return nullptr; }
    void SetTableWinCaption(CGuiDoc*, bool) override {}
    void ShowWin(CGuiDoc*, bool) override {}
    void FreqFormPaint(CGuiDoc*) override {}
    void UpdatePreviewCursors(CGuiDoc*) override {}
    bool UpdateAnnotations(CGuiDoc*) override { return false; }
    void DrawPreview(CGuiDoc*) override {}
    void UpdateBusContent(CGuiDoc*) override {}
    void DrawLegend(CGuiDoc*) override {}
    void DisplayMemory(CGuiDoc*, const QString&) override {}
    ui::TPaintBox* LivePaintBox(CGuiDoc*) override { return nullptr; }
    bool LiveMarkers(CGuiDoc*, CTrace*) override { return false; }
    // False here means that no full redraw is asked for, not that the trace was drawn.
    bool DisplayTraceLast(CGuiDoc*, ui::TCanvas*, CTrace*, bool) override { return false; }
    void DisplayTraceLastDataPoint(CGuiDoc*, ui::TCanvas*, CTrace*, double, double) override {}
    void SetPlotGeometry(CGuiDoc*) override {}
};

// Holds no data, so one instance can serve every document.
CNoViews s_noViews;
CDocViews* s_views = nullptr;

}  // namespace

CDocViews& DocViews()
{
    // The choice is made at call time, so a reference kept across a later SetDocViews call still
    // leads to the earlier object.
    return s_views ? *s_views : s_noViews;
}

void SetDocViews(CDocViews* views)
{
    // Only the pointer is stored: the previous object is neither deleted nor told. Its owner
    // should pass null here before destroying the installed object, or DocViews() would return a
    // dangling reference.
    s_views = views;
}
