#pragma once
// The view model of one result set of a document (transient or AC): the
// run data store and its window settings, the two graph cursors, the
// stored runs shown, the value table and the run log. Every window, tool,
// script and the HTTP link reach the result set through it.

#include "AnsiString.h"
#include "CallLog.h"
#include "TList.h"
#include "TableCell.h"
#include "Thread.h"
#include "Types.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

class CAW;
class CAnnotation;
class CData;
class CGuiDoc;
class CScale;
class CTableItem;
class CTran;
class CTrace;
class CTraces;
class CTranCurs;
class CWinSettings;
class CXMLNode;
class TTableGrid;
struct SStorage;

namespace ui {
class TCanvas;
}

// How stored runs are shown.
enum StorageShowMode : int { smSelected = 0, smDimmed = 1, smAll = 2 };

class CGuiTran {
public:
    CGuiDoc* m_doc;
    CTran* m_tran;
    CTraces* m_traces;
    CScale* m_scale;
    bool m_isTran;
    CWinSettings* m_winSettings;
    int m_statusPanels;    // optional status-bar panels of the graph window
    CTranCurs* m_cursor1;  // owned
    CTranCurs* m_cursor2;  // owned
    bool m_cursorsLocked = false;   // "Lock position"
    bool m_intervalLocked = false;  // "Lock interval"
    bool m_screenLocked = false;    // "Lock to screen"
    // The value table, row by row, and the saved keys of inverted cells.
    std::vector<STableCell> m_cells;
    std::vector<STableCell> m_inverted;
    int m_rows = 0;
    int m_cols = 0;
    TList m_tableItems;  // CTableItem*, owned
    bool m_tableShown = false;
    bool m_tableSeparate = false;  // in its own window, not docked
    bool m_timeHeader = false;     // one header row with the interval values
    bool m_tableGraph = false;     // the table's traces follow the graph's
    int m_tableHeight = 120;
    bool m_tableCursors = true;  // cursor columns drawn on the graph
    bool m_applyItemWidths = true;
    // Cursor drag steps leave the measurements to the next repaint.
    bool m_tableStale = false;
    int m_tableCalcs = 0;  // measurement passes made, for the tests
    int m_storageMode = smDimmed;
    // "Store last Run": each start keeps the run before it as "Last".
    bool m_storeLast = false;
    // The selected run: a storage id, 0 the current run, -1 none.
    int m_shownRun = -1;
    bool m_mathManual = false;
    // When a running view next refreshes its status; set at run start.
    std::chrono::steady_clock::time_point m_statusTime{};
    // The run log: simulation threads append while the GUI thread reads and
    // replaces it, so every access goes through m_logMutex (GetLog, SetLog,
    // StartLog, AddLog).
    AnsiString m_log;
    mutable std::mutex m_logMutex;
    int m_vert = 0;  // the vertical mode, "vert"
    ui::CCallLog m_calls;
    // New points of a running transient: the worker raises the notice, the
    // GUI thread draws them (DrawLastTranNow, its calls counted).
    std::atomic<int> m_newPointsRaised{0};
    int m_newPointsDrawn = 0;
    // The hold flag of the worker's latest step: while held only the status
    // is refreshed.
    std::atomic<bool> m_liveHold{false};
    // Whether the document has the AC window; the AC thread reads this, the
    // window pointer being the GUI thread's.
    std::atomic<bool> m_acWindowOpen{false};
    ui::CNotice m_newPoints{[this] { DrawLastTranNow(); }};

    CGuiTran(CGuiDoc* doc, bool isTran);
    CGuiTran(const CGuiTran&) = delete;
    CGuiTran& operator=(const CGuiTran&) = delete;
    ~CGuiTran();

    // With recolour, trace i takes default colour i mod 8.
    void NewPrefs(bool recolour);
    bool SerializeGuiTran(CXMLNode* node);
    // The graph window of the view's kind, when open.
    void DrawTran(bool full);
    void ShowStorage(int mode);
    // Brings every dependant up to date after the run data changed.
    void DataChanged();
    // A trace's vertical extent over the runs shown, from..to; NaN without.
    void CalcMinMaxY(CTrace* trace, double from, double to, bool scaled, bool asShown);
    // ---- trace math ------------------------------------------------------------------
    // What the changed flags ask for, in dependency order; true when a
    // trace's data was rebuilt or copied.
    bool RecalcMath();
    // Every math trace; transient: skipped in manual mode unless forced.
    bool RecalcAllMath(bool force);
    bool RecalcTraceMath(CTrace* trace);
    // A "Function" trace for one run id; false when the traces it refers
    // to have no data for the run.
    bool CalcMathFunction(CTrace* trace, int run);
    // The trace's built-in function of source, appended to target.
    void CalcTraceMath(CTrace* trace, CData* source, CData* target);
    // Solves matrix (n x n, by rows) * c = vector in place; -1 on a zero
    // pivot. The first argument is not read.
    static int CalcGauss(int unused, int n, double* matrix, double* vector);
    // The expression again from its index form, with today's names.
    void ChangeTraceIndexToName(CTrace* trace);
    void ChangeIndexToName(CTrace* except);
    // A component trace added twice takes its twin's current samples.
    void DuplicateTrace(CTrace* trace);

    // ---- stored runs ----------------------------------------------------------------
    // doIt false: 0 when possible, -1 when not; else the new run's id or -1.
    int AddRunToStorage(bool doIt, const AnsiString& name, bool silent);
    bool RemoveStorage(bool doIt);
    bool DeleteAllStorage(bool doIt, bool force);
    bool RenameStorage(bool doIt);
    // The run before a start becomes the stored run "Last".
    void StoreLastRun();
    // The current run "Run" (id 0) in the store, shown and selected.
    void CreateRun();
    void DeleteEmptyStorage();
    void StorageTabSetChange(int tab);
    // The record a storage tab stands for: the tab-th one marked shown, in
    // list order; null when there is none.
    const SStorage* ShownStorage(int tab) const;
    void DrawStorage(int id);
    // A trace holds samples of the current run.
    bool HoldsRunData() const;

    // ---- cursors and the data interval --------------------------------------------
    // mode > 0 shows, < 0 hides, 0 toggles the graph cursors.
    void Cursors(int mode);
    // final 1 a finished change, 0 a step of a drag.
    void CursorsChanged(int final);
    // final -1 the settings window only, 0 also interval and table, 1 also
    // math and tools.
    void ScreenChanged(int final);
    void UpdateCursorsScreenLocked();
    // A cursor search command; the caller holds the store's lock.
    void MoveCursor(int command);
    // which: -1 first, 1 second, 0 the active cursor; gain searches the
    // unity-gain point instead of an extremum.
    void _MoveCursor(int which, bool right, bool maximum, int gain);
    void UpdateInterval(CWinSettings* settings);
    void FitScreen();
    void DrawTranCursors(ui::TCanvas* canvas, const TRect& rect);
    void DrawTranCursor(CTranCurs* cursor, ui::TCanvas* canvas, const TRect& rect);
    void DrawTranCursorsBar(ui::TCanvas* canvas, const TRect& rect);
    // The visible x range of the view's graph window.
    void GetScreen(double& left, double& right) const;

    // ---- value table ---------------------------------------------------------------
    CTableItem* GetTableItem(int i) const;
    int GetTableCount() const { return m_tableItems.Count(); }
    CTableItem* GetTableVar(int kind) const;
    bool GetTableEnabled(int kind) const;
    CTableItem* GetTableItemName(const AnsiString& name) const;
    void SetTableNames();
    void GetTableColumns(TTableGrid* grid);
    STableCell* GetTableCell(int col, int row);
    void InitTable();
    void RecalcTranTable(bool full);
    void CalcTran(bool withFreq);
    void TableGridDrawCell(ui::TCanvas* canvas, int col, int row, const TRect& rect);
    void TableDrawCell(ui::TCanvas* canvas, int col, int row, const TRect& rect);
    AnsiString TableSprintf3Width(ui::TCanvas* canvas, int width, double value, int digits);
    void RedrawTable();
    void SetTableInverted();
    void GetTableInverted();
    void ClearTableInverted() { m_inverted.clear(); }
    // mode 0 the main plot (the view's scale), else the x range from..to.
    void DrawTableCursors(ui::TCanvas* canvas, const TRect& rect, int mode, double from, double to);
    // The grid the table is shown in, or null when its window is closed.
    TTableGrid* TableGrid() const;

    // ---- run log ---------------------------------------------------------------------
    // A new run log: its kind, the start time and the file.
    void StartLog();
    void AddLog(const AnsiString& line);

    // ---- live feed -------------------------------------------------------------------
    // On the transient thread after each step: asks the GUI thread to draw
    // the new points (held: to refresh the status only).
    bool DrawLastTran(bool hold);
    // At the transient thread's screen updates: what is still pending, or
    // a full pass.
    void FlushLastTran();
    // On the AC thread: every trace takes the point at f; redraw is set when
    // the AC window is due for one. True when every trace took it.
    bool AddFreqPoint(double f, bool& redraw, bool& pointFlag);

    // ---- live drawing
    // The GUI thread's side of DrawLastTran: every trace's new points into
    // the transient window's picture, a full pass asked for when one is
    // needed, and the status refreshed at its interval.
    void DrawLastTranNow();
    // The points the trace stored since its last live drawing; true when
    // the window must be repainted in full.
    bool DisplayLastTranTrace(CTrace* trace, ui::TCanvas* canvas);
    // Every trace's newest record painted again; true at the first trace
    // that needs a full repaint.
    bool FlushLastTranTrace(ui::TCanvas* canvas);
    // ---- end of live drawing

    // ---- run-data files --------------------------------------------------------------
    // With all false only the traces marked for saving. False when the file
    // cannot be written (the old one stays), with the writer's reason in
    // error when given.
    bool SaveTranTraces(const AnsiString& fileName, bool all, AnsiString* error = nullptr);
    void SaveTranTrace(CXMLNode* root, CTrace* trace, const AnsiString& name, CData* data);
    // Every trace of the file becomes a Data trace; false, adding nothing,
    // when the file cannot be read or is not one of this result set.
    bool OpenTraces(const AnsiString& fileName);

    // ---- trace clipboard, duplication, conversion ---------------------------------------
    bool CopyTraces(bool doIt, bool all);
    bool PasteTraces(bool doIt);
    bool DuplicateTraces(bool doIt);
    bool ConvertTraces(bool doIt);
    void DeleteSelectedTraces();

    // ---- annotations -------------------------------------------------------------------
    // At the active cursor, or 30 % across the screen without free cursors;
    // all false: the selected plotted traces only.
    void AnnotateTraces(bool all);
    void AnnotateTrace(CTrace* trace, double x);
    bool AnnotateDeleteAll(bool doIt);
    void EditAnnotation(CAnnotation* annotation);
    void DeleteAnnotation(CAnnotation* annotation);
    // section 0 every trace, 1 the analog traces of pane, 2 the digital and
    // bus traces; with aw the traces may be clipped to the pane.
    void DrawAnnotations(ui::TCanvas* canvas, CWinSettings* settings, int section, int pane, CAW* aw);
    void DrawTraceAnnotations(ui::TCanvas* canvas, CWinSettings* settings, CTrace* trace, CAW* aw);
    void _DrawTraceAnnotations(ui::TCanvas* canvas, CWinSettings* settings, CTrace* trace);
    void DrawDataAnnotations(ui::TCanvas* canvas, CWinSettings* settings, CData* data, bool dimmed, bool digital);
    CAnnotation* GetAnnotation(CWinSettings* settings, TPoint p, bool& onLabel);
    CAnnotation* GetTraceAnnotation(CTrace* trace, CWinSettings* settings, TPoint p, bool& onLabel);
    CAnnotation* GetDataAnnotation(CData* data, CWinSettings* settings, TPoint p, bool& onLabel);
    // The tool windows draw with these too. Painting may move a digital
    // label back onto the canvas; that is no change of the document.
    static void DrawAnnotation(CAnnotation* a, ui::TCanvas* canvas, bool dimmed, CWinSettings* settings,
                               bool digital);
    static void DrawAnnotationLine(CAnnotation* a, ui::TCanvas* canvas, TPoint from, TPoint to, int width);
    static void DrawAnnotationText(CAnnotation* a, ui::TCanvas* canvas, bool dimmed, CWinSettings* settings);
    // The label's lines as DrawAnnotationText writes them.
    static AnsiString AnnotationText(CAnnotation* a, CWinSettings* settings);
    // Placement slot of a window kind, -1 for none.
    static int AnnotationPlace(int kind);

    // ---- value table copy and export ----------------------------------------------
    // The cell's text at the full digit counts (not fitted to a column).
    void TableExportCell(int col, int row);
    // The table as text on the clipboard, delimited by AppDelimiter.
    void TableCopy();
    // The table written to a file the user chooses.
    void TableExport();
    // The View/Export dialog over the table; the table ends on the
    // clipboard however the dialog closes.
    void TableCopyExport();

    // ---- data commands and view toggles ---------------------------------------------
    // command 0 "Save...", 1 "View/Export...", 2 "Open...", 3 "Import from
    // file...", 4 "Import from clipboard..."; any other does nothing.
    bool TranData(bool doIt, int command);
    // checked is filled first, also when the command is refused.
    bool TranShowStorage(bool doIt, int mode, bool* checked);
    // which 1 the selected traces, any other all plotted traces.
    bool TranAnnotate(bool doIt, int which);
    bool TranAnnotateShow(bool doIt, bool* checked);
    bool TranShowCursors(bool doIt, bool* checked);
    // Asking for the placement the table has toggles it; the other one
    // moves it there, shown.
    bool TranShowTable(bool doIt, bool separate, bool* checked);
    bool TranShowLegend(bool doIt, bool* checked);
    // A copy of the run log taken under its lock, and its replacement.
    AnsiString GetLog() const;
    void SetLog(const AnsiString& text);
    // The log window cleared what it showed: that copy leaves the head of
    // the log, lines added since stay. A log that no longer begins with
    // the copy (a new run started) stays as it is.
    void ClearShownLog(const AnsiString& shown);

    // ---- view and export ------------------------------------------------------------
    // The traces dialog bound to this view and shown modally; its result.
    int ViewExport();
    // The data sets of a trace that the data dialogs show, with their
    // column headers; reverse: the stored runs from the last.
    void ExportSets(CTrace* trace, bool reverse, std::vector<std::pair<CData*, AnsiString>>& sets);

private:
    // Flips a window attribute that only changes the drawing.
    bool FlipShownFlag(bool doIt, bool& flag, bool* checked);
    // Points a computation may still insert to fill gaps and steps.
    int64_t m_fillBudget = 0;

    // A math trace's interval ends by its range (not All data).
    void MathEnds(const CTrace* trace, double& L, double& R) const;
    // The part a..e of the data X0..X1 a trace's range covers, and the first
    // sample right of a (0 when the range starts at or before X0).
    void MathSpan(const CTrace* trace, const CData* data, double X0, double X1, double& a, double& e, int& i0) const;

    void AddDefaultItems();
    void SerializeTable(CXMLNode* table);
    void SerializeStorageList(CXMLNode* list);
    void FreeTableItems();
    // After the run list changed: windows, table, settings and dependants.
    void RunListChanged();
    // The tool windows that show the selected run, redrawn.
    void DrawRunTools(bool dcSweep);
    bool AnyMathWithRange(int range) const;
    bool AnySimRunning() const;
    // Asks for a run name until it is allowed; false when cancelled.
    // name: the proposal in, the accepted name out; fallback after a refusal.
    bool AskRunName(const AnsiString& first, const AnsiString& second, const AnsiString& fallback, AnsiString& name,
                    int exceptId);
    bool RunNameTaken(const AnsiString& name, int exceptId) const;
    // Rows of one trace; false when its record is not shown.
    bool AddTableRow(int row, int trace, int run, const SStorage* record, bool phase);
    bool PhaseRows(const CTrace* trace) const;
    // The runs of a trace that the table shows (record null: none).
    void TableRuns(const CTrace* trace, std::vector<std::pair<int, const SStorage*>>& runs) const;
    // The data sets of a trace that files and the clipboard take, with
    // their saved names.
    void SavedSets(CTrace* trace, std::vector<std::pair<CData*, AnsiString>>& sets) const;
    double ScreenLeft() const;
    double ScreenRight() const;
};
