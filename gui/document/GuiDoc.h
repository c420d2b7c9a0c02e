#pragma once
// One open schematic of the program: the engine document with everything
// the GUI keeps for it (result views, sheets, one slot per window kind with
// its settings, the transient window's panes, properties, check messages,
// tool and script settings saved with the file, run state and the four
// events runs are awaited by). The main window owns the documents; windows,
// dialogs and threads only point at them. GUI thread unless said otherwise.

#include "AnsiString.h"
#include "CallLog.h"
#include "Event.h"
#include "NavigationLayout.h"
#include "TList.h"
#include "Types.h"

#include <atomic>
#include <functional>
#include <string>

class CAW;
class CCirView;
class CCmp;
class CDoc;
class CFreqChirpThread;
class CFreqSweepThread;
class CFreqThread;
class CGuiTran;
class CSheet;
class CSheets;
class CTran;
class CTranCurs;
class CTranThread;
class CTrace;
class CWinSettings;
class CXMLNode;
class QComboBox;
class QWidget;
class TCirWinForm;
namespace ui {
class TCanvas;
class TDocForm;
}
class TFreqWinForm;
class TToolWinForm;
class TTranPowerForm;
class TTranTableForm;
class TTranWinForm;

struct SCirTools;

// One message of the last schematic check.
struct SCheckMessage {
    AnsiString source;
    AnsiString text;
    int hasPlace = 0;  // -1 with a place
    int sheet = 0;
    TRect place;
};

class CGuiDoc {
public:
    // Makes the engine document; tests replace it to get a broken one.
    static std::function<CDoc*()> s_newDoc;

    // Throws std::runtime_error when the engine document cannot be made
    // whole; nothing of it is left behind then.
    CGuiDoc();
    CGuiDoc(const CGuiDoc&) = delete;
    CGuiDoc& operator=(const CGuiDoc&) = delete;
    virtual ~CGuiDoc();

    // ---- engine and views -------------------------------------------------------
    CDoc* m_doc = nullptr;
    CGuiTran* m_tranGuiTran = nullptr;
    CGuiTran* m_freqGuiTran = nullptr;
    CSheets* m_sheets = nullptr;
    TList* m_messages = nullptr;  // SCheckMessage*, owned
    TList* m_awList = nullptr;    // CAW*, owned, never empty, at most 8
    int m_activeAW = 0;
    bool m_awMaximized = false;
    int m_settingsAW = 0;
    int m_awLayoutHeight = 0;
    CTranCurs* m_previewLeft = nullptr;
    CTranCurs* m_previewRight = nullptr;

    // ---- window slots, by kind 0 to 14 -----------------------------------------
    TCirWinForm* m_cirWin = nullptr;
    CWinSettings* m_cirSettings = nullptr;
    TTranWinForm* m_tranWin = nullptr;
    CWinSettings* m_tranSettings = nullptr;
    TTranTableForm* m_tranTableWin = nullptr;
    CWinSettings* m_tranTableSettings = nullptr;
    TToolWinForm* m_xyWin = nullptr;
    CWinSettings* m_xySettings = nullptr;
    TToolWinForm* m_edWin = nullptr;
    CWinSettings* m_edSettings = nullptr;
    TToolWinForm* m_ahWin = nullptr;
    CWinSettings* m_ahSettings = nullptr;
    TToolWinForm* m_fftWin = nullptr;
    CWinSettings* m_fftSettings = nullptr;
    TToolWinForm* m_csWin = nullptr;
    CWinSettings* m_csSettings = nullptr;
    TTranPowerForm* m_powerWin = nullptr;
    CWinSettings* m_powerSettings = nullptr;
    TFreqWinForm* m_freqWin = nullptr;
    CWinSettings* m_freqSettings = nullptr;
    TTranTableForm* m_freqTableWin = nullptr;
    CWinSettings* m_freqTableSettings = nullptr;
    TToolWinForm* m_smithWin = nullptr;
    CWinSettings* m_smithSettings = nullptr;
    TToolWinForm* m_nyWin = nullptr;
    CWinSettings* m_nySettings = nullptr;
    TToolWinForm* m_fcsWin = nullptr;
    CWinSettings* m_fcsSettings = nullptr;
    TToolWinForm* m_dcWin = nullptr;
    CWinSettings* m_dcSettings = nullptr;
    SNavigationBar m_navBar;

    // ---- properties ---------------------------------------------------------------
    AnsiString m_title;
    AnsiString m_revision;
    AnsiString m_author;
    AnsiString m_project;
    AnsiString m_organization;
    AnsiString m_comments;
    AnsiString m_created;
    AnsiString m_modifiedTime;
    int m_saveOptions = 0;  // 1 script, 2 transient samples, 4 AC samples
    bool m_engNotation = false;

    // ---- file state ---------------------------------------------------------------
    bool m_modified = false;
    bool m_backupPending = true;
    bool m_encrypted = false;
    AnsiString m_password;  // typed at Save As; turned into m_key by the next save
    unsigned char m_key[16] = {};  // the protected document's key while m_encrypted
    AnsiString m_error;
    AnsiString m_parentDocName;
    int m_parentCmpId = 0;
    int m_parentHandle = 0;  // the parent's CDoc::m_handle, which stays unique

    // ---- window state -------------------------------------------------------------
    int m_displayMode = 2;
    bool m_labelsShow = false;
    bool m_tranSelection = false;
    int m_digitalPosition = 85;
    bool m_advancedFormat = false;
    bool m_showReminder = true;
    int m_previewPosition = 40;
    int m_freqPhase = 2;
    double m_freqPhaseRatio = 0.6;

    // ---- tool settings ------------------------------------------------------------
    int m_csType = 1;
    int m_csX = 0;
    bool m_csActive = true;
    int m_fftPow = 8;
    int m_fftWindow = 0;  // "win"
    int m_fftType = 1;
    int m_fftZp = 0;
    bool m_fftCopy = false;
    bool m_fftTran = false;
    int m_fftPhase = 2;
    double m_fftPhaseRatio = 0.6;
    int m_ahBins = 100;
    double m_ahFrom = -1.0;
    double m_ahTo = 1.0;
    bool m_ahInterp = false;
    // The last FFT calculation: bins 0 while no spectra exist.
    int m_fftBins = 0;
    double m_fftBinWidth = 0;
    double m_fftMaxFreq = 0;
    AnsiString m_dcName;
    double m_dcFrom = 0.0;
    double m_dcTo = 1.0;
    int m_dcPoints = 100;
    double m_dcFirst = 0;
    double m_dcLast = 0;
    int m_dcCount = 0;
    int m_powerNh = 11;
    AnsiString m_powerNv;
    AnsiString m_powerNi;
    AnsiString m_powerNthd;
    int m_fcsType = 1;
    int m_fcsX = 0;
    bool m_fcsActive = true;
    int m_smithStatus = 63;
    AnsiString m_smithVswr;
    double m_smithZ0 = 50.0;
    bool m_smithCenter = false;
    bool m_smithZOnly = false;
    bool m_smithShowVswr = false;
    double m_smithReVswr = 0.0;
    double m_smithImVswr = 0.0;
    int m_smithGrid = 0;

    // ---- script settings kept with the schematic --------------------------------
    static constexpr int kOptRows = 16;
    AnsiString m_sweepName;
    AnsiString m_sweepFrom;
    AnsiString m_sweepTo;
    AnsiString m_sweepStep;
    int m_sweepType = 0;
    AnsiString m_sweepList;
    int m_optCount = 4;
    bool m_optTran = true;
    bool m_optAC = false;
    bool m_optRun = true;
    AnsiString m_optName[kOptRows];
    AnsiString m_optValue[kOptRows];
    AnsiString m_optStep[kOptRows];

    // ---- undo ---------------------------------------------------------------------
    CXMLNode* m_undo = nullptr;
    CXMLNode* m_undoStep = nullptr;
    int m_undoCount = 0;
    int m_undoIndex = -1;
    // Set while an undo or redo is replayed (the windows' commands and Undo
    // itself hold it): StartUndo, AddUndo, CleanUndo and UndoRemoveCursLine
    // then do nothing, so that no window the replay refreshes records a step.
    bool m_updating = false;

    // ---- run state ----------------------------------------------------------------
    CTranThread* m_tranThread = nullptr;
    bool m_tranRunning = false;
    CFreqThread* m_freqThread = nullptr;
    CFreqSweepThread* m_freqSweepThread = nullptr;
    CFreqChirpThread* m_freqChirpThread = nullptr;
    std::atomic<int> m_tranMode{0};  // the thread follows it at screen ends
    double m_tranStartTime = 0;
    double m_tranRunTime = 0;
    std::atomic<int> m_freqProgress{0};  // per mille, written by the AC thread
    CEvent* m_pauseEvent = nullptr;
    CEvent* m_continueEvent = nullptr;
    CEvent* m_notifyEvent = nullptr;
    CEvent* m_finishedEvent = nullptr;

    // What the run control, not built yet, was asked to do.
    ui::CCallLog m_calls;
    // What the tool windows, not built yet, were asked to draw.
    ui::CCallLog m_toolCalls;

    // ---- running state ------------------------------------------------------------
    // Mask bits: 1 transient, 2 linearised AC, 4 swept-sine or chirp AC,
    // 8 DC sweep; -1 all.
    bool IsSimRunning(int mask);
    bool IsTranRunning() { return IsSimRunning(1); }
    bool IsDCSweepRunning() { return IsSimRunning(8); }

    // ---- transient run control --------------------------------------------------
    // mode: 0 window, 1 console, 3 script or remote, 4 AC stretch.
    void StartTran(int mode, bool show);
    bool StopTran(bool redrawSchematic);
    void PauseTran();
    bool ContinueTran(bool show);
    void SetTranRunning(bool running);
    void UpdateTranStatus();
    bool SaveGuiDocIC();
    // The tool windows compute over the cursors only on a complete screen.
    bool CheckHoldModeForTool();
    // Now in days, for the run time; tests set their own clock.
    static std::function<double()> s_runClock;

    // ---- AC run control -----------------------------------------------------------
    // mode: 0 window or remote, 1 console, 2 script statement, 3 script
    // over the link. The settings' "alg" chooses the method.
    void StartFreq(int mode, bool show);
    void StopFreq();
    bool IsFreqRunning() const;
    void SetFreqRunning(bool running);
    void UpdateFreqStatus();
    void SetDCSweepRunning(bool running);
    // The AC window's status and a repaint, under the AC store's lock: what
    // a running analysis asks for.
    void RedrawFreqWin();

    // ---- commands of the windows --------------------------------------------------
    // With doIt false each answers whether it is possible now and changes
    // nothing (a stale running flag aside); with doIt true it acts when
    // possible and answers whether it did.
    bool CirSettings(bool doIt);
    bool CirSheets(bool doIt);
    bool CirCheck(bool doIt);
    bool TransientStart(bool doIt);
    bool TransientStop(bool doIt);
    bool TransientPause(bool doIt);
    bool TransientContinue(bool doIt);
    // isMode, when given, tells whether mode is the display mode now.
    bool TransientMode(bool doIt, int mode, bool* isMode);
    bool TransientSaveIC(bool doIt);
    bool TransientLog(bool doIt);
    bool TransientSweep(bool doIt);
    bool ACStart(bool doIt);
    bool ACStop(bool doIt);
    bool ACLog(bool doIt);
    bool ACSweep(bool doIt);

    // ---- windows ------------------------------------------------------------------
    // The schematic window while it is open, as the document uses it.
    CCirView* CirView() const;
    void SetCaptions();
    void NewPrefs(bool recolour);
    void NewTrace(bool tran);
    void DestroyGuiDocForm(CWinSettings* settings);
    void OpenTran(bool open, bool force);
    void OpenFreq(bool open);

    // ---- changes ------------------------------------------------------------------
    void UpdatePictVars();
    void UpdateAllTraces();
    void SetTranContMode(int flags);
    void Modified();
    void CmpModified();
    void DoDotsVerifyNodes(int mode, bool clearNodes);
    // The circuit marked changed, its dots and node numbers rebuilt as one
    // undo step, the schematic redrawn.
    void CheckJunctions();
    bool GuiDocMainCloseQuery();
    bool EditCmp(bool doIt, int id, bool option, bool* isCustom);
    void FillDropDownCmps(QComboBox* combo);
    // With select, selects the component's objects on every sheet and lets
    // the components (or variables) window follow; else deselects the
    // active sheet.
    void SelectCmp(int id, bool select);
    // The value shown beside a component: its main parameter's text, or
    // its model's name.
    AnsiString GetMainValue(CCmp* cmp, bool modelName, int formulaMode);

    // ---- tool windows -----------------------------------------------------------
    // Opens (making it when needed) or closes the tool window of a kind.
    // The tool window of kind (3-7, 11-14), or null.
    TToolWinForm* GetToolWinForm(int kind) const;
    // Docks a new window of this document in the main window unless its
    // settings say it floats, and ties its activation, close query and
    // end to the document and the main window.
    void PlaceWindow(ui::TDocForm* form, CWinSettings* settings);
    // Set while the document frees itself: its windows' ends ask nothing.
    bool m_destroying = false;
    void OpenXY(bool open);
    void OpenFFT(bool open);
    void OpenAH(bool open);
    void OpenED(bool open);
    void OpenSmith(bool open);
    void OpenNy(bool open);
    // A tool's settings and its window's record, by the node's direction;
    // writing takes "visible" from whether the window is open.
    void SerializeCS(CXMLNode* node);
    void SerializeFFT(CXMLNode* node);
    void SerializeAH(CXMLNode* node);
    void SerializeDC(CXMLNode* node);
    void SerializePower(CXMLNode* node);
    void SerializeFCS(CXMLNode* node);
    void SerializeSmith(CXMLNode* node);

    // ---- panes of the transient window ------------------------------------------
    CAW* AddAW(bool keepRatios);
    int GetAWSize() const;
    CAW* GetAW(int index) const;
    void SetAW(int index, CAW* pane);
    CAW* GetActiveAW() const;
    bool RemoveActiveAW();
    bool SetActiveWin(int index);
    void SwapAW(int delta);
    bool IsVisibleAW(int index) const;
    void TranPushScale(int reason);

    // ---- check messages and status ------------------------------------------------
    void AddMessage(const AnsiString& source, const AnsiString& text, int sheet, const TRect& place);
    void AddMessage(const AnsiString& text);
    void ClearMessages();
    int GetMessagesCount() const;
    SCheckMessage* GetMessageW(int index) const;
    bool ShowMessages(bool force);
    void ShowMessage(int index);
    void OutCirStatus(const AnsiString& text, bool highlight);
    void UpdateMemoryStatus();

    // ---- tool windows of the result views ---------------------------------------
    // The tool window of a window kind (3 XY … 14 DC sweep): without doIt
    // whether it can open (2 and 10 need their graph window), with doIt
    // opened and shown.
    bool ToolExecute(bool doIt, int kind);
    // full: the data interval taken again and all redrawn, else the texts
    // and legend only; nothing while the window is closed.
    void DrawXY(bool full);
    void DrawED(bool full);
    void DrawAH(bool full);
    void DrawSmith(bool full);
    void DrawNy(bool full);
    void DrawCS();
    void DrawFCS();
    void DrawDC();
    void DrawFFT();
    void CalcToolWin(int kind, CWinSettings* settings);
    void CalcFFT();
    void CalcAH();
    void CalcPower();
    // Only the cursor marks.
    void DrawXYCursor();
    void DrawEDCursor();
    void DrawAHCursor();
    void DrawSmithCursor();
    void DrawNyCursor();

    // ---- files ----------------------------------------------------------------------
    bool SaveGuiDoc(const AnsiString& fileName);
    bool SaveDocNode(CXMLNode* root, bool full);
    // "Version" with this program's numbers, as every file it writes has.
    static void AddVersionNode(CXMLNode* root);
    bool OpenGuiDoc(const AnsiString& fileName, bool byScript);
    bool OpenDocNode(CXMLNode* root, const AnsiString& fileName, bool byScript);
    bool SerializeGuiDoc(CXMLNode* node, bool byScript);

    // ---- attachments and linked files -----------------------------------------------
    AnsiString GetCmpFileName(CCmp* cmp, bool full);
    void AttachmentExecute(CCmp* cmp, bool ask, bool saveFirst);
    bool SaveAttachmentExecute(CCmp* cmp);
    void SaveGuiDocToAttachment(CCmp* cmp);
    bool OpenFileUpdate(CCmp* cmp, AnsiString& caption);
    void OpenFileExecute(CGuiDoc* doc, CCmp* cmp);
    bool OpenAttachedDoc(CCmp* cmp);
    // A schematic the user opened may hold DLL components: asks once whether
    // they may run, and refuses them in the engine document when not.
    void AskDllConsent();
    // Components pasted from a text: asks before DLL components come in.
    bool AllowPastedDll(CXMLNode* cmps);

    // ---- undo -----------------------------------------------------------------------
    // A command opens a step, then records each object before it changes it
    // (nothing while m_updating is set).
    void StartUndo();
    // For an object's record p2 may be its sheet (default: the active one).
    void AddUndo(const char* kind, void* p1, void* p2);
    void CleanUndo();
    void ClearUndo();
    void UndoRemoveCursLine();
    bool Undo(bool doIt, bool undo);
    void UndoNode(CXMLNode* record, bool undo);

    // ---- variables, sheets, selection ---------------------------------------------
    int AddVariable(const AnsiString& name);
    void RemoveVariable(CCmp* variable);
    void DeleteVariables();
    bool CalculateFormulas(bool force);
    int GetSheetCount() const;
    CSheet* GetSheet(int index) const;
    int GetActiveSheetIndex() const;
    bool GuiInsertSheet(bool doIt);
    bool GuiDeleteSheet(bool doIt, bool noUndo);
    bool GuiRenameSheet(bool doIt);
    bool GuiCopySheet(bool doIt);
    bool GuiPasteSheet(bool doIt);
    int CountLabels(int componentId);
    bool DeleteSelected(bool doIt);
    CCmp* GetOneSelectedCmp();
    void FindCmp(int componentId);
    void SetDisplayMode(int mode);
    void ExecuteCirTools(SCirTools* request);
    bool HTTPEnableCmp(const AnsiString& name, bool enable);
    // Adds a line to the errors gathered for the user.
    void SetGuiDocError(const AnsiString& text);

    // ---- names and references -----------------------------------------------------
    bool RenameCmp(CCmp* cmp, const AnsiString& newName);
    void RenameCmpName(CCmp* cmp, const AnsiString& newName);
    bool RenameDescription(CCmp* cmp, const AnsiString& text);
    void RenameDescriptionName(CCmp* cmp, const AnsiString& text);
    void Renumber(int order, int numericOnly, CXMLNode* record, const AnsiString& attribute);
    bool ChangeAllRefToIdDoc(bool toId);
    void ChangeAllCmpsRefToId(bool toId);
    AnsiString ChangeRefToId(const AnsiString& text, bool keepBareNames);
    AnsiString ChangeIdToRef(const AnsiString& text);
    bool ChangeAllTracesRefToId(CTran* store, bool toId);

    // ---- groups and library components --------------------------------------------
    bool GroupCmp(CCmp* cmp);
    bool SetGroup(CCmp* cmp, const AnsiString& name, bool quiet);
    CCmp* FindGroup(const AnsiString& name);
    int GetGroupCount(const AnsiString& name);
    void SelectGroup(const AnsiString& name);
    bool SaveCmpToFile(CCmp* cmp, const AnsiString& fileName);
    bool PlaceLibCmp(const AnsiString& fileName);

    // ---- texts beside the symbols -------------------------------------------------
    AnsiString GetNameToDisplay(CCmp* cmp, int nameFormat, bool acSource);
    AnsiString GetValueToDisplay(CCmp* cmp, int valueFormat, int mask, int formulaMode);
    AnsiString GetAllValues(CCmp* cmp, int valueFormat, int mask, int formulaMode);

    // ---- trace creation -----------------------------------------------------------
    void AddTrace(CTrace* trace, int type, int id, const AnsiString& text);
    bool AddCmpTrace(bool doIt, CCmp* cmp, int type, bool tran);
    TColor GetNewTraceColor(CTran* store);
    void SetNewTraceScale(CTrace* trace);
    // Run-data files into the store's result set: the named one, or those
    // the user picks when name is empty; the first that fails is named.
    void OpenTraces(CTran* store, const AnsiString& fileName);
    // Foreign waveforms into the store's result set (gui/import): the files
    // the user picks, each to the reader of its extension, then one refresh
    // of the result set's windows.
    void ImportTraces(CTran* store);
    // The clipboard's table into the transient results through the column
    // dialog, the windows refreshed.
    void ImportTracesFromClipboard(CTran* store);
    // A frequency table into the AC results, from fileName (fromFile; the
    // caller refreshes) or from the clipboard; false when the lines could
    // not be read or no trace was made.
    bool ImportTracesAC(CTran* store, const AnsiString& fileName, bool fromFile);
    // A table file into the transient results, through the column dialog
    // for fileIndex 0 unless noDialog, else with its settings as they stand;
    // false when the lines could not be read or no trace was made. The
    // caller refreshes.
    bool ImportTracesTran(CTran* store, const AnsiString& fileName, bool noDialog, int fileIndex);
    // The waveform readers, each over one file; false ends the import
    // command (a file that cannot be opened gives no message). While
    // s_readerStandIn is set (tests of the dispatch alone) they only record
    // the call and answer what it says.
    bool ImportTracesISF(const AnsiString& path);
    bool ImportTracesWFM(const AnsiString& path);
    bool ImportTracesBIN(const AnsiString& path);
    bool ImportTracesTRC(const AnsiString& path);
    bool ImportTracesWDF(const AnsiString& path);
    bool ImportTracesRAW(const AnsiString& path, bool tran);
    bool ImportTracesQRAW(const AnsiString& path, bool tran);
    static std::function<bool(const std::string& call)> s_readerStandIn;
    // Reverses the order of count bytes at p; below 2 nothing changes.
    static void RotateBytes(void* p, int count);
    CTrace* HTTPAddTrace(const AnsiString& typeWord, const AnsiString& name, bool tran);
    bool SetSource(bool doIt, int id, bool* isSource);

    // ---- graph grids (GuiDocGrids.cpp) ----------------------------------------
    // Value grids and their labels, drawn with the pen and font the painter
    // set (grid colour, dotted, graph font); numbers is the window's
    // "numbers" attribute. A negative pane is a tool window of the
    // settings' kind. False from the transient grids: no common scale or no
    // finite step, and the painter draws plain lines.
    bool DrawTranGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, int pane, bool numbers);
    bool DrawTranGridSeparated(ui::TCanvas* canvas, const TRect& band, CWinSettings* settings, int pane,
                               CTrace* trace, bool numbers);
    // The AC grids take the plot's top left corner as (0, 0).
    void DrawACGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, bool bottomStrip, bool numbers);
    // phaseMode: 0 off, 1 ticks over the magnitude plot, 2 an area of its own.
    void DrawACPhaseGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, int phaseMode,
                         bool numbers);
    // separatorY: the line between magnitude and phase areas, or negative.
    void DrawACVertGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, int separatorY,
                        bool numbers);
    // ---- end of graph grids ---------------------------------------------------

private:
    void Construct();
    void Destroy();
    // Shows the settings window on the traces page of a family.
    void SettingsToFamily(bool tran);
    // Redraws a family's view when its math traces were recalculated.
    void RecalcAndDraw(bool tran);
    bool IsPaused() const;
    // No script, AC analysis or DC sweep runs: what the run commands
    // outside the run guard need.
    bool NoOtherRun();
    // The log window on a view's run log, by its caption.
    void ShowLog(CGuiTran* view, const char* caption);
    // The script window's sweep, for the transient or the AC analysis.
    void ShowSweep(bool tran);
    void CloseTranTools();

    void OpenTool(TToolWinForm*& win, CWinSettings* settings, bool open);
    // A tool window's redraw, after the data interval of its settings in
    // view (null: none) with full.
    void DrawToolWin(int kind, CWinSettings* settings, CGuiTran* view, bool full);
    void SerializeRecord(CXMLNode* node, CWinSettings* settings, QWidget* win);
    // The parts of the file's GUI part under "Tran", "Freq" and the tools.
    void SerializeTranNode(CXMLNode* tran);
    void SerializeFreqNode(CXMLNode* freq);
    void SerializeToolNodes(CXMLNode* doc);
    // The last OpenDocNode failed for its password: no "wrong format" box.
    bool m_passwordRefused = false;
    // A script or run is active, or an element hangs at the cursor.
    bool IsEditBlocked();
    // Formulas, marks and views after variables went.
    void VariablesRemoved();
};
