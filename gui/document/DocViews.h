#pragma once
// What the document and the models ask of the windows and dialogs above
// them, so that they include none of their headers: windows are made,
// closed and refreshed by kind, the graph windows (tran true: the transient
// window, else the AC window) redrawn and asked for their parts, dialogs
// run over plain values. The windows' layer implements it and installs it
// at start (WinViews.h); until then every call does nothing and answers
// null, false or 0. GUI thread.

#include "AnsiString.h"

#include <vector>

class CAnnotation;
class CCirView;
class CCmp;
class CCurs;
class CDoc;
class CGuiDoc;
class CGuiTran;
class CPict;
class CSheet;
class CSettingsView;
class CTrace;
class CTranText;
class CVC;
class CWinSettings;
class QLabel;
class QString;
class TCirWinForm;
class TTableGrid;
namespace ui {
class TCanvas;
class TDocForm;
class TPaintBox;
}

// What the trace conversion dialog answers: the interval by kind (0 the
// cursors, 1 the screen, 2 all, 3 typed) and the value and time changes.
struct SConvertChoice {
    int kind = 2;
    double left[4] = {0, 0, 0, 0};
    double right[4] = {1, 1, 1, 1};
    bool valueOn = false;
    int valueType = 0;
    double valueOffset = 0, valueScale = 1;
    bool timeOn = false;
    int timeType = 0;
    double timeShift = 0, timeScale = 1;
};

class CDocViews {
public:
    virtual ~CDocViews() = default;

    // ---- any window of the document by its kind (1 transient … 14 DC sweep) ----
    // The window as a form, or null while it is closed.
    virtual ui::TDocForm* Win(CGuiDoc* doc, int kind) = 0;
    // A new graph (1, 9) or tool window (3-8, 11-14) in its slot; null for
    // another kind. The caller places it.
    virtual ui::TDocForm* NewWin(CGuiDoc* doc, int kind, CWinSettings* settings) = 0;
    // Closes and frees the window, its slot emptied first.
    virtual void CloseWin(CGuiDoc* doc, int kind) = 0;
    // The window's caption, colours or traces again, when it has them.
    virtual void WinSetCaption(CGuiDoc* doc, int kind) = 0;
    virtual void WinNewPrefs(CGuiDoc* doc, int kind) = 0;
    virtual void WinNewTrace(CGuiDoc* doc, int kind) = 0;
    // Whether closing the transient window was forced (no question asked).
    virtual void SetCloseForced(CGuiDoc* doc, bool forced) = 0;
    // The open tool window of a kind (3 … 14): its whole picture (full), or
    // its text items and legend over the picture it shows; its cursor marks
    // alone; nothing while the window is closed.
    virtual void ToolDraw(CGuiDoc* doc, int kind, bool full) = 0;
    virtual void ToolDrawCursors(CGuiDoc* doc, int kind) = 0;
    // The histograms (5) or spectra (6) of the open window again (the FFT
    // window's copies in the AC results come with its drawing); the FFT
    // window's copies again.
    virtual void ToolCalc(CGuiDoc* doc, int kind) = 0;
    virtual void ToolCopyFFT(CGuiDoc* doc) = 0;
    // The power window's trace list again; true when it computes.
    virtual bool PowerUpdateTraceList(CGuiDoc* doc) = 0;
    virtual void CalcTranPower(CGuiDoc* doc, double from, double to) = 0;
    // Whether the DC sweep window's run goes on.
    virtual bool DCSweepRunning(CGuiDoc* doc) = 0;

    // The document's schematic window, or null; a new one, null when it
    // cannot be made and nothrow.
    virtual CCirView* Cir(CGuiDoc* doc) = 0;
    virtual TCirWinForm* NewCirWin(CGuiDoc* doc, bool nothrow) = 0;
    // The settings window, or null.
    virtual CSettingsView* Settings() = 0;

    // ---- the components and variables windows, nothing without them ----------------
    virtual void ElemUpdate() = 0;
    virtual void ElemUpdateCmpList() = 0;
    // The components and variables windows let go of a closing document.
    virtual void UnbindDoc(CGuiDoc* doc) = 0;
    virtual void ElemSelect(int id) = 0;
    virtual void ElemEdit(int id) = 0;
    // The component the components window has selected, or -1.
    virtual int ElemSelectedId() = 0;
    // Holds the parameter list's painting while a component changes under it.
    virtual void ElemHoldParams(bool hold) = 0;
    // The shown components window's parameters again.
    virtual void ElemParamsAgain() = 0;
    // The shown windows' lists and parameters again.
    virtual void ShownParamsAgain() = 0;
    virtual void VarUpdateList() = 0;
    virtual void VarShow() = 0;
    // Shows the variables window with variable id selected.
    virtual void VarSelect(int id) = 0;
    // Both windows disabled for editing while a run goes on.
    virtual void SetRunning(bool running) = 0;
    // The component's own dialog, modal, on the document; its result.
    virtual int EditCmpModal(CGuiDoc* doc, CCmp* cmp, bool option) = 0;

    // ---- dialogs the document runs; a modal one answers its result ---------------
    // The schematic's settings on a page: 0 the first, 1 sheets, 2 logic
    // levels, 3 groups; false without the dialog.
    virtual bool CirSettingsModal(CGuiDoc* doc, int page) = 0;
    virtual bool HasCirSettings() = 0;
    // Whether the logic levels' reminder was turned off there.
    virtual bool LogicLevelsReminderOff() = 0;
    // The group prompt over the names offered; text the one entered.
    virtual int GroupModal(const AnsiString& caption, const std::vector<AnsiString>& names, const AnsiString& proposal,
                           AnsiString& text) = 0;
    // The name prompt; typed the name entered.
    virtual int RenameModal(const AnsiString& caption, const AnsiString& first, const AnsiString& second,
                            const AnsiString& proposal, AnsiString& typed) = 0;
    // The password prompt; typed the password, which the dialog forgets.
    virtual int PasswordModal(AnsiString& typed) = 0;
    virtual void Ver2Notes(const AnsiString& caption, const AnsiString& text) = 0;
    // A switching error, with the way to the transient's advanced settings.
    virtual void SwitchingError(CGuiDoc* doc, const AnsiString& text) = 0;
    virtual void ShowLog(CGuiTran* view, const char* caption) = 0;
    // The check messages' window: false without it.
    virtual bool ShowMessagesWin(CGuiDoc* doc) = 0;
    virtual bool HideMessagesWin() = 0;
    // The window lets go of a document that closes.
    virtual void ForgetMessages(CGuiDoc* doc) = 0;

    // ---- the schematic's dialogs; false without the dialog -----------------------------
    // The sheet's format; record notes the call in the dialog's log.
    virtual bool CirFormatModal(CGuiDoc* doc, CSheet* sheet, bool record) = 0;
    // A picture's text (image false) or image edited where the sheet shows it.
    virtual bool EditPict(CGuiDoc* doc, CPict* pict, bool image, ui::TCanvas* canvas, CVC* vc, CCurs* curs) = 0;
    // A net label's name and description; true when accepted.
    virtual bool LabelNameModal(CGuiDoc* doc, AnsiString& name, AnsiString& description) = 0;

    // ---- the editors of a component's files and attachments -------------------------
    virtual bool HasEditCode() = 0;
    // The code editor (mode 1 a file, 2 an attachment) over text and the
    // file name; both as the editor left them.
    virtual int EditCodeModal(int mode, const AnsiString& caption, AnsiString& text, AnsiString& fileName) = 0;
    virtual bool HasEditListStrings() = 0;
    // The list editor of kind over the comma text and file name, its lines
    // kept; both as the editor left them.
    virtual int EditListStringsModal(CDoc* doc, int kind, const AnsiString& caption, AnsiString& commaText,
                                     AnsiString& fileName) = 0;

    // ---- the result views' dialogs ------------------------------------------------------
    // The data window's rows again.
    virtual void UpdateDataStrings() = 0;
    // The annotation's dialog; false without it.
    virtual bool AnnotateModal(CGuiTran* view, CAnnotation* annotation) = 0;
    virtual bool HasSaveTraces() = 0;
    virtual void SaveTracesModal(CGuiTran* view) = 0;
    virtual bool HasViewExportTraces() = 0;
    // The dialog's result, 0 without it.
    virtual int ViewExportTracesModal(CGuiTran* view) = 0;
    virtual bool HasViewExportTable() = 0;
    virtual void ViewExportTableModal(CGuiTran* view, int cols, int rows, const std::vector<AnsiString>& texts) = 0;
    // The conversion dialog over choice's intervals 0 to 2; the choice made.
    virtual int ConvertTracesModal(const AnsiString& caption, CDoc* doc, SConvertChoice& choice) = 0;
    // A graph text edited; false without the dialog.
    virtual bool EditTranText(CGuiDoc* doc, CWinSettings* settings, CTranText* text) = 0;

    // ---- the script window, nothing without it -------------------------------------
    // The script's text; false without the window.
    virtual bool ScriptText(AnsiString& text) = 0;
    virtual void SetScript(const AnsiString& text, const AnsiString& fileName) = 0;
    virtual void SweepToDoc() = 0;
    virtual void OptimizationToDoc() = 0;
    virtual void UpdateScriptButtons() = 0;
    virtual void ChangeAllRefToIdScript(bool toId) = 0;
    // The sweep page, set to clear the storage and sweep tran or AC.
    virtual void ShowSweep(bool tran) = 0;

    // ---- the transient and AC windows; nothing while the window is closed ----
    virtual void DrawPlot(CGuiDoc* doc, bool tran, bool full) = 0;
    virtual void DisplayStatus(CGuiDoc* doc, bool tran) = 0;
    virtual void DisplayStatusText(CGuiDoc* doc, bool tran, const AnsiString& text) = 0;
    virtual void DisplayStatusCursors(CGuiDoc* doc, bool tran) = 0;
    virtual void UpdateStorageTab(CGuiDoc* doc, bool tran) = 0;
    // Both axes fitted to the traces.
    virtual void FitScreen(CGuiDoc* doc, bool tran) = 0;
    // The table's columns taken from the window, and the table shown.
    virtual void GetTableSettings(CGuiDoc* doc, bool tran) = 0;
    virtual void ShowTable(CGuiDoc* doc, bool tran) = 0;
    virtual QLabel* ProgressPanel(CGuiDoc* doc, bool tran) = 0;
    // The graph window's own table, and that of the separate table window.
    virtual TTableGrid* GraphTableGrid(CGuiDoc* doc, bool tran) = 0;
    virtual TTableGrid* TableWinGrid(CGuiDoc* doc, bool tran) = 0;
    virtual void SetTableWinCaption(CGuiDoc* doc, bool tran) = 0;
    virtual void ShowWin(CGuiDoc* doc, bool tran) = 0;
    virtual void FreqFormPaint(CGuiDoc* doc) = 0;

    // ---- the transient window's preview and live drawing --------------------------
    virtual void UpdatePreviewCursors(CGuiDoc* doc) = 0;
    virtual bool UpdateAnnotations(CGuiDoc* doc) = 0;
    virtual void DrawPreview(CGuiDoc* doc) = 0;
    virtual void UpdateBusContent(CGuiDoc* doc) = 0;
    virtual void DrawLegend(CGuiDoc* doc) = 0;
    // The run data's memory in the status bar.
    virtual void DisplayMemory(CGuiDoc* doc, const QString& text) = 0;
    // The picture's box while it has a picture to draw on, else null.
    virtual ui::TPaintBox* LivePaintBox(CGuiDoc* doc) = 0;
    virtual bool LiveMarkers(CGuiDoc* doc, CTrace* trace) = 0;
    // True when the window needs a full redraw instead.
    virtual bool DisplayTraceLast(CGuiDoc* doc, ui::TCanvas* canvas, CTrace* trace, bool flush) = 0;
    virtual void DisplayTraceLastDataPoint(CGuiDoc* doc, ui::TCanvas* canvas, CTrace* trace, double t, double v) = 0;
    // Scroll bars and plot geometry after points were drawn in place.
    virtual void SetPlotGeometry(CGuiDoc* doc) = 0;
};

// The installed views; a null one before any is installed.
CDocViews& DocViews();
// Installs views (null: the null views again). The caller keeps views alive.
void SetDocViews(CDocViews* views);
