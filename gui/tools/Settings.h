#pragma once
// The settings panel: one floating window for the whole program, bound to
// one graph window of one document at a time. It shows the pages of that
// window's kind, the trace list of the window's run (transient or AC)
// whose selection is the program's trace selection and whose check marks
// mean what the page shows, and the Add page that makes new traces. It
// owns nothing it is bound to.

#include "CallLog.h"
#include "Form.h"
#include "SettingsView.h"
#include "Types.h"

#include <functional>
#include <memory>
#include <vector>

class CDoc;
class CGuiDoc;
class CScale;
class CTableItem;
class CTrace;
class CTraces;
class CTran;
class CGuiTran;
class CWinSettings;
class CXMLNode;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace ui {
class CPageFields;
}
namespace toolaccept {
struct SInterval;
}

class TSettingsForm : public ui::TForm, public CSettingsView {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent);

    QToolBar* SettingsToolBar;
    QToolButton* SettingsBtn;
    QMenu* SettingsPopupMenu;
    QToolButton* RemoveBtn;
    QToolButton* DeleteAllBtn;
    QToolButton* MoveUpBtn;
    QToolButton* MoveDownBtn;
    QToolButton* FindBtn;
    QWidget* LeftPanel;
    QWidget* RightPanel;
    QTabWidget* PageControl;
    // Every sheet in page-control order (settingspages::EPage).
    QWidget* TranTabSheet;
    QWidget* FreqTabSheet;
    QWidget* DCTabSheet;
    QWidget* XYTabSheet;
    QWidget* AHTabSheet;
    QWidget* CSTabSheet;
    QWidget* FFTTabSheet;
    QWidget* EDTabSheet;
    QWidget* FCSTabSheet;
    QWidget* SmithTabSheet;
    QWidget* NyTabSheet;
    QWidget* AddTabSheet;
    QWidget* TranTracesTabSheet;
    QWidget* FreqTracesTabSheet;
    QWidget* TranScreenTabSheet;
    QWidget* FreqScreenTabSheet;
    QWidget* CursorsTabSheet;
    QWidget* TableTabSheet;
    QWidget* DCScreenTabSheet;
    QWidget* XYScreenTabSheet;
    QWidget* AHScreenTabSheet;
    QWidget* CSScreenTabSheet;
    QWidget* EDScreenTabSheet;
    QWidget* FCSScreenTabSheet;
    QWidget* SmithScreenTabSheet;
    QWidget* NyScreenTabSheet;
    QWidget* FFTScreenTabSheet;
    QWidget* StorageTabSheet;
    QPushButton* AdvancedSettingsBtn;
    QPushButton* ApplyBtn;
    QCheckBox* AdvancedFormatCheckBox;
    QCheckBox* CheckAllTracesCheckBox;
    QToolButton* TranCheckTracesBtn;
    QMenu* TranCheckPopupMenu;
    QPushButton* TranSelectAllTracesBtn;
    QToolButton* TranSelectTracesBtn;
    QMenu* TranSelectPopupMenu;
    // The bound run's traces, one row each in list order: the check mark
    // is the flag the page shown edits, the row's selection the trace's.
    QListWidget* TracesCheckListBox;
    QLabel* TranCheckLabel;
    // The Add page.
    QPushButton* AddTraceBtn;
    QLabel* AddTraceLabel;
    QListWidget* TraceTypeListBox;
    QListWidget* CmpListBox;

    // The transient analysis page (PageTran.cpp).
    QLineEdit* TranStepEdit;
    QLineEdit* TranStartEdit;
    QLineEdit* TranScreenEdit;
    QToolButton* TranCurrentScreenBtn;
    QCheckBox* TranStartDisplayCheckBox;
    QLineEdit* TranStartDisplayEdit;
    QCheckBox* TranPauseCheckBox;
    QLineEdit* TranPauseEdit;
    // The AC analysis page (PageAC.cpp).
    QComboBox* FreqSourceComboBox;
    QComboBox* FreqIntervalComboBox;
    QWidget* FreqIntervalPanel;
    QLineEdit* FreqFromEdit;
    QLineEdit* FreqToEdit;
    QComboBox* FreqPointsComboBox;
    QComboBox* FreqScaleComboBox;
    QWidget* FreqListPanel;
    QPlainTextEdit* FreqListMemo;
    QToolButton* FreqListCheckBtn;
    QToolButton* FreqListEditBtn;
    QComboBox* FreqMethodComboBox;
    QWidget* FreqLinearizePanel;
    QCheckBox* FreqDCOPCheckBox;
    QWidget* FreqSweepACPanel;
    QLineEdit* FreqACAmplEdit;
    QLineEdit* FreqErrorEdit;
    QLineEdit* FreqTStartEdit;
    QCheckBox* FreqShowTranCheckBox;
    QCheckBox* FreqHighLowCheckBox;
    QWidget* FreqChirpACPanel;
    QLineEdit* FreqChirpACAmplEdit;
    QLineEdit* FreqChirpMinEdit;
    // The transient window's screen page (PageScreen.cpp).
    QLineEdit* StartEdit;
    QLineEdit* ScreenEdit;
    QToolButton* TranHorBtn;
    QCheckBox* TranNumbersCheckBox;
    QCheckBox* TranLegendCheckBox;
    QCheckBox* TranAnnotationsCheckBox;
    QCheckBox* TranVertGridCheckBox;
    QCheckBox* TranVertGridFixedCheckBox;
    QCheckBox* TranHorGridCheckBox;
    QCheckBox* TranClipSeparatedCheckBox;
    QCheckBox* TranGridSeparatedCheckBox;
    QCheckBox* TranDigitalLabelsCheckBox;
    QCheckBox* TranSelectionCheckBox;
    QListWidget* TranAWListBox;
    QToolBar* TranAWToolBar;
    QToolButton* TranAWPlusBtn;
    QToolButton* TranAWMinusBtn;
    QToolButton* TranAWUpBtn;
    QToolButton* TranAWDownBtn;
    QToolButton* TranAWMaxBtn;
    QToolButton* TranAWSeparateBtn;
    // The AC window's screen page (PageScreen.cpp).
    QLineEdit* FreqLeftEdit;
    QLineEdit* FreqRightEdit;
    QCheckBox* FreqHorLogCheckBox;
    QLineEdit* FreqTopEdit;
    QLineEdit* FreqBotEdit;
    QCheckBox* FreqVertLogCheckBox;
    QCheckBox* FreqVertdBCheckBox;
    QComboBox* FreqPhaseTopComboBox;
    QComboBox* FreqPhaseBotComboBox;
    QComboBox* FreqPhaseComboBox;
    QCheckBox* FreqNumbersCheckBox;
    QCheckBox* FreqLegendCheckBox;
    QCheckBox* FreqAnnotationsCheckBox;
    QCheckBox* FreqVertGridCheckBox;
    QCheckBox* FreqHorGridCheckBox;
    QToolButton* FreqHorBtn;
    QToolButton* FreqVertBtn;
    QToolButton* FreqPhaseVertBtn;
    // The trace format pages (PageTraces.cpp); the AC page's controls
    // carry the Freq prefix.
    QLabel* TranTraceInfoLabel;
    QWidget* TranTracePanel;
    QLabel* TranTraceTypeLabel;
    QLineEdit* TranTraceNameEdit;
    QLabel* TranTraceErrorLabel;
    QLineEdit* TranTraceExprEdit;
    QToolButton* TranTraceEditToolBtn;
    QToolButton* TranTraceColorPaintBox;
    QComboBox* TranTraceWidthComboBox;
    QComboBox* TranTraceModeComboBox;
    QLabel* TranTraceShiftLabel;
    QComboBox* TranTraceShiftComboBox;
    QToolButton* TranTraceShiftBtn;
    QWidget* TranTraceVertAnalogPanel;
    QComboBox* TranTraceScaleComboBox;
    QComboBox* TranTraceMidComboBox;
    QToolButton* TranTraceVertAutoBtn;
    QToolButton* TranTraceResetBtn;
    QToolButton* TranTraceScaleCopyBtn;
    QToolButton* TranTraceScalePasteBtn;
    QWidget* TranTraceVertDigitalPanel;
    QComboBox* TranTraceDigThresholdComboBox;
    QToolButton* TranTraceDigResetBtn;
    QWidget* TranTraceVertBusPanel;
    QComboBox* TranTraceBusFormatComboBox;
    QLabel* TranTraceBusFPLabel;
    QComboBox* TranTraceBusFPComboBox;
    QToolButton* TranTraceBusTextBtn;
    QWidget* TranFormatAdvancedPanel;
    QComboBox* TranTraceLineComboBox;
    QComboBox* TranTraceMarkerComboBox;
    QComboBox* TranTraceMarkerStyleComboBox;
    QComboBox* TranTraceMarkerSizeComboBox;
    QWidget* TranFormatSimplePanel;
    QCheckBox* TranTraceSimpleLineCheckBox;
    QCheckBox* TranTraceSimpleDPCheckBox;
    QWidget* TranFormatDigPanel;
    QComboBox* TranTraceDigStyleComboBox;
    QWidget* TranFormatBusPanel;
    QComboBox* TranTraceBusContentComboBox;
    QCheckBox* TranMathAutoCheckBox;
    QPushButton* TranRecalcBtn;
    QLabel* FreqTraceInfoLabel;
    QWidget* FreqTracePanel;
    QLabel* FreqTraceTypeLabel;
    QLineEdit* FreqTraceNameEdit;
    QLabel* FreqTraceErrorLabel;
    QLineEdit* FreqTraceExprEdit;
    QToolButton* FreqTraceEditToolBtn;
    QToolButton* FreqTraceColorPaintBox;
    QComboBox* FreqTraceWidthComboBox;
    QLabel* FreqTraceOutLabel;
    QComboBox* FreqTraceOutComboBox;
    QLabel* FreqTracePhaseWidthLabel;
    QComboBox* FreqTracePhaseWidthComboBox;
    QWidget* FreqFormatAdvancedPanel;
    QComboBox* FreqTraceLineComboBox;
    QComboBox* FreqTraceMarkerComboBox;
    QComboBox* FreqTraceMarkerStyleComboBox;
    QComboBox* FreqTraceMarkerSizeComboBox;
    QWidget* FreqFormatSimplePanel;
    QCheckBox* FreqTraceSimpleLineCheckBox;
    QCheckBox* FreqTraceSimpleDPCheckBox;
    // The trace and data commands of the tool bar.
    QToolButton* TranDataCopyBtn;
    QToolButton* TranDataPasteBtn;
    QToolButton* TranDataBtn;
    QMenu* TranDataPopupMenu;
    QToolButton* TranTraceEditBtn;
    QToolButton* TranDataDuplicateBtn;
    QToolButton* TranDataConvertBtn;

    // The tool analysis pages (PageTools.cpp); each data interval is a mode
    // list and two ends, editable only for "Selection".
    struct SToolInterval {
        QComboBox* combo = nullptr;
        QLineEdit* left = nullptr;
        QLineEdit* right = nullptr;
    };
    QComboBox* DCNameComboBox;
    QLineEdit* DCFromEdit;
    QLineEdit* DCToEdit;
    QComboBox* DCPointsComboBox;
    // The XY diagram's X trace, one item per row of the trace list.
    QComboBox* XYActTraceComboBox;
    QLineEdit* AHFromEdit;
    QLineEdit* AHToEdit;
    QComboBox* AHBinsComboBox;
    QCheckBox* AHInterpolationCheckBox;
    QPushButton* AHAutoselectBtn;
    // The histograms' Y lists: row 0 "active", then one row per value-table
    // item of the run; the X choice is traces or stored runs.
    QListWidget* CSYCheckListBox;
    QButtonGroup* CSXRadioGroup;
    QListWidget* FCSYCheckListBox;
    QButtonGroup* FCSXRadioGroup;
    QComboBox* FFTPointsComboBox;
    QComboBox* FFTZPComboBox;
    QComboBox* FFTWindowComboBox;
    QCheckBox* FFTCopyACCheckBox;
    QCheckBox* FFTShowTranCheckBox;
    QLabel* FFTWarningImage;
    // "None", then one item per row of the trace list.
    QComboBox* FFTDivideComboBox;
    QCheckBox* FFTLineCheckBox;
    QCheckBox* FFTHistogramCheckBox;
    QCheckBox* FFTBarsCheckBox;
    QCheckBox* FFTPointsCheckBox;
    QLineEdit* EDTimeEdit;
    QPushButton* EDGetCursorsBtn;
    QLineEdit* SmithZ0Edit;
    QCheckBox* SmithZGammaCheckBox;
    // R, X, Z, Phase, Gamma, VSWR: bits 1 to 32 of the status set.
    QCheckBox* SmithStatusBoxes[6];
    SToolInterval m_xyInterval;
    SToolInterval m_ahInterval;
    SToolInterval m_fftInterval;
    SToolInterval m_edInterval;
    SToolInterval m_smithInterval;
    SToolInterval m_nyInterval;
    // The cursors page (PageCursors.cpp).
    QLineEdit* CursorsLeftEdit;
    QLineEdit* CursorsRightEdit;
    QLineEdit* CursorsIntervalEdit;
    QCheckBox* CursorsShowCheckBox;
    QCheckBox* CursorsLockedCheckBox;
    QCheckBox* CursorsIntervalCheckBox;
    QCheckBox* CursorsScreenCheckBox;
    QToolBar* ActiveCursorsToolBar;
    QToolBar* BothCursorsToolBar;
    QLabel* CursMoveBothLabel;
    // By the move's tag (CGuiTran::MoveCursor).
    QToolButton* CursorMoveButtons[10];
    // The table page (PageTable.cpp).
    QCheckBox* TableCheckBox;
    QCheckBox* SeparateTableCheckBox;
    QCheckBox* TimeHeaderCheckBox;
    QCheckBox* TableCursorsCheckBox;
    QCheckBox* TableGraphCheckBox;
    QListWidget* VarListBox;
    QCheckBox* CheckTableAllCheckBox;
    QToolBar* TableToolBar;
    QToolButton* TranDataTablePlusBtn;
    QToolButton* TranDataTableMinusBtn;
    QToolButton* TranDataTableUpBtn;
    QToolButton* TranDataTableDownBtn;
    QToolButton* TranDataTableResetBtn;
    QLabel* FixedCursorLabel;
    QLineEdit* TableCursorEdit;
    // The window's data interval of the table.
    SToolInterval m_tableInterval;
    // The storage page (PageStorage.cpp).
    QButtonGroup* StorageDisplayGroup;
    QToolBar* StorageToolBar;
    QToolButton* TranDataAddStorageBtn;
    QToolButton* TranDataRemoveStorageBtn;
    QToolButton* TranDataDeleteStorageBtn;
    QToolButton* TranDataRenameStorageBtn;
    QToolButton* StorageUpBtn;
    QToolButton* StorageDownBtn;
    QCheckBox* StoreLastCheckBox;
    QCheckBox* UseStorageShiftCheckBox;
    QListWidget* StorageListBox;
    QCheckBox* CheckStorageAllCheckBox;
    // The tool screen pages (PageToolsScreen.cpp), one table each.
    struct SToolScreen;
    std::vector<std::shared_ptr<SToolScreen>> m_toolScreens;
    // The Smith chart screen page's own controls (PageSmithScreen.cpp).
    QComboBox* SmithGridComboBox = nullptr;
    QLineEdit* VSWRListEdit = nullptr;
    QLineEdit* VSWRReEdit = nullptr;
    QLineEdit* VSWRImEdit = nullptr;
    QToolButton* VSWRShowBtn = nullptr;
    QToolButton* VSWRClickBtn = nullptr;
    QToolButton* VSWREditBtn = nullptr;
    QPushButton* VSWRListBtn = nullptr;
    // The FFT and AC histogram screen pages' axes (PageFFTScreen.cpp).
    QLineEdit* FCSTopEdit = nullptr;
    QLineEdit* FCSBotEdit = nullptr;
    QCheckBox* FCSLogCheckBox = nullptr;
    QCheckBox* FCSdBCheckBox = nullptr;
    QLineEdit* FFTLeftEdit = nullptr;
    QLineEdit* FFTRightEdit = nullptr;
    QCheckBox* FFTHLogCheckBox = nullptr;
    QLineEdit* FFTTopEdit = nullptr;
    QLineEdit* FFTBotEdit = nullptr;
    QCheckBox* FFTVLogCheckBox = nullptr;
    QCheckBox* FFTdBCheckBox = nullptr;
    QComboBox* FFTPhaseTopComboBox = nullptr;
    QComboBox* FFTPhaseBotComboBox = nullptr;
    QComboBox* FFTPhaseComboBox = nullptr;

    // The binding; all null while unbound (m_doc, the bound document, and
    // m_tranFamily, whether the run is the transient one, come with the
    // view interface).
    CWinSettings* m_settings = nullptr;
    CGuiTran* m_guiTran = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;
    CScale* m_scale = nullptr;
    CDoc* m_engineDoc = nullptr;
    bool m_disabled = false;
    bool m_updating = false;
    bool m_dblClick = false;
    int m_addTraceType = -1;
    int m_addCmpId = 0;
    bool m_clearSelOnAdd = true;
    // Whether the panel counts as the active window; tests set it, as the
    // offscreen platform activates nothing.
    bool m_activeOverride = false;
    // The typed fields of the pages.
    ui::CPageFields* m_fields;
    // Told the name of every page refresh and apply as it runs; tests probe
    // the run's lock there.
    std::function<void(const char*)> m_pageProbe;
    // The first selected trace's colour and whether the selection shares
    // it, for the colour boxes of the format pages.
    TColor m_traceColor = 0;
    bool m_sameColor = true;

    void InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page) override;
    // The page a settings menu item's tag opens (1 add traces, 2 format
    // traces, 3 screen, 4 cursors, 5 table, 6 storage, else simulation) for
    // the transient or the AC result set.
    QWidget* SettingsPage(bool tran, int tag) const override;
    // The "Settings" node of the preferences: visibility and placement.
    bool SerializeSettings(CXMLNode* node);
    void CreateSettings(QWidget* page);
    void SetCaption();
    void SetDisabled(bool disabled) override;
    // The page shown; its index in page-control order, -1 for none.
    int ShownPage() const;

    // Refresh and apply of the page shown, under the bound run's lock.
    void UpdateActive() override;
    void AcceptActive();
    void UpdateTran() override;
    void UpdateTranHor() override;
    void UpdateTranTraces() override;
    void UpdateTranScreen() override;
    void UpdateFreq();
    void UpdateFreqTraces() override;
    void UpdateFreqScreen() override;
    void UpdateCursors() override;
    void UpdateTable() override;
    void UpdateTableInterval() override;
    void UpdateStorage() override;
    void UpdateACSource() override;
    void UpdateXY() override;
    void AcceptXY();
    void UpdateXYInterval();
    // The Left and Right fields of the page of a tool window's kind.
    void UpdateWinInterval(int kind) override;
    void UpdateAWList();
    void SetCursors(bool show) override;
    void AcceptCursors();
    // A press on the left or right cursor field makes its cursor the
    // active one.
    void CursorsEditMouseDown(bool right);
    // A cursor move by its tag: with doIt false only whether it can run.
    bool TranCursMove(bool doIt, int tag);
    void UpdateCursorMoves();
    void AcceptTable();
    void UpdateTableAllChecked();
    void CheckTableAllCheckBoxClick();
    void VarListBoxClickCheck();
    // The column names and entries again after a column change.
    void UpdateTableVars();
    // Table commands: with doIt false only whether they can run.
    bool TableUpDown(bool doIt, int dir);
    bool TableReset(bool doIt);
    bool TablePlus(bool doIt);
    bool TableMinus(bool doIt);
    void UpdateTableButtons();
    // The selected column when it is a table cursor (its row into index),
    // else null.
    CTableItem* GetSelectedCursorVar(int* index);
    void VarListBoxClick();
    // Enter in the table cursor field: the selected cursor column moves.
    void TableCursorEditKeyPress();
    // The table cursor field shows the active graph cursor's position.
    void UpdateTableCursorEdit();
    void AcceptStorage();
    void StorageListBoxClick();
    void StorageListBoxClickCheck(QListWidgetItem* item);
    bool MoveStorage(bool doIt, int dir);
    void UpdateStorageButtons();
    void UpdateStorageAllChecked();
    void CheckStorageAllCheckBoxClick();
    void UseStorageShiftCheckBoxClick();
    // The run's tool windows that show stored runs, redrawn.
    void UpdateStorageTools();

    // ---- the analysis pages --------------------------------------------------------
    void AcceptTran();
    void AcceptFreq();
    // Evaluates and sorts the frequency list; false (the list as it was)
    // after a refused line.
    bool UpdateFreqList();
    void FreqSourceComboBoxSelect(int index);
    void TranCurrentScreenBtnClick();
    void TranAdvancedBtnClick();
    void FreqListEditBtnClick();

    // ---- the tool analysis pages -------------------------------------------------
    void UpdateDC();
    void AcceptDC();
    void DCNameComboBoxDropDown();
    void UpdateAH();
    void AcceptAH();
    void AHAutoselectBtnClick();
    void UpdateAHInterval();
    // The Y check lists of the histogram pages from the run views' table
    // items; again whenever those items change.
    void InitCSList();
    void InitFCSList();
    void UpdateCS();
    void AcceptCS();
    void UpdateFCS();
    void AcceptFCS();
    void UpdateFFT();
    void AcceptFFT();
    void FFTTracesCheckBoxClick();
    // The divisor list again from the trace list.
    void UpdateFFTTraceNames();
    void FFTDivideComboBoxChange(int index);
    void UpdateFFTInterval();
    void UpdateED();
    void AcceptED();
    void EDGetCursorsBtnClick();
    void UpdateEDInterval();
    void UpdateSmith();
    void AcceptSmith();
    void UpdateSmithInterval();
    void UpdateNy();
    void AcceptNy();
    void UpdateNyInterval();
    // The tool screen pages by page number; false for another page.
    SToolScreen* ToolScreen(int page) const;
    // The axis a tool screen field belongs to and a fit button fits.
    // taScale: the chart pages' scale and centre, which have no fit.
    enum EToolAxis { taNone, taHor, taVert, taScale };
    // A page's "Fit the screen" button for one axis of its tool window.
    QToolButton* NewToolFitButton(QWidget* parent, int page, EToolAxis axis);
    // That axis of the document's tool window of the page's kind fitted,
    // when the window is open, and the page filled again.
    void ToolScreenFit(int page, EToolAxis axis);
    void UpdateToolScreen(int page);
    void AcceptToolScreen(int page);
    void CreateSmithScreen(QWidget* page, QGridLayout* grid, int& row);
    void UpdateSmithScreen();
    // The VSWR fields checked: the centre pair into re and im.
    bool ReadSmithScreen(double& re, double& im, AnsiString& error);
    void StoreSmithScreen(double re, double im);
    // The VSWR buttons' enabled state: none while a script runs, the two
    // centre modes only while the circles are shown.
    void UpdateVSWRButtons();
    void VSWRShowClick();
    void VSWRCenterClick(bool byClick);
    void VSWRListBtnClick();
    void CreateFCSScreen(QWidget* page, QGridLayout* grid, int& row);
    void UpdateFCSScreen();
    void AcceptFCSScreen();
    void CreateFFTScreen(QWidget* page, QGridLayout* grid, int& row);
    void UpdateFFTScreen();
    void AcceptFFTScreen();

    // ---- the screen pages ----------------------------------------------------------
    void AcceptTranScreen();
    void AcceptFreqScreen();
    // Section commands: with doIt false only whether they can run; state,
    // when given, gets the check button's state.
    bool AWPlus(bool doIt);
    bool AWMinus(bool doIt);
    bool AWMove(bool doIt, int dir);
    bool AWMax(bool doIt, bool* state);
    bool AWSeparate(bool doIt, bool* state);
    void TranAWListBoxClick();
    void UpdateAWButtons();

    // ---- the format pages ----------------------------------------------------------
    void AcceptTranTraces();
    void AcceptFreqTraces();
    void UpdateTranTraceErrorLabel();
    void UpdateFreqTraceErrorLabel();
    bool EditMathTrace(CTrace* trace);
    void TranTraceColorPaintBoxClick();
    void TranTraceVertAutoBtnClick();
    void TranTraceResetBtnClick();
    void TranTraceBusTextBtnClick();
    void TraceEditBtnClick();
    void TranMathManualBtnClick();
    void TranMathAutoCheckBoxClick();
    bool CopyTraceScale(bool doIt);
    bool PasteTraceScale(bool doIt);
    // The trace and data commands of the bound run view.
    bool TranDataCopy(bool doIt);
    bool TranDataPaste(bool doIt);
    bool TranDataDuplicate(bool doIt);
    bool TranDataConvert(bool doIt);
    bool TranDataCommand(bool doIt, int tag);
    bool TranTraceEdit(bool doIt);
    // The enabled state of the tool bar's trace and data buttons.
    void UpdateTraceCommands();

    // ---- the trace list ----------------------------------------------------------
    void CreateTraceList() override;
    void SelectTraceList();
    // The trace list again, the traces marked new selected (the marks go).
    void SelectNewTraces() override;
    void SetTraceCheckList();
    void UpdateTraceCheckAll() override;
    // The rows' selection into the traces; the views follow.
    void UpdateTraceSelection();
    // The rows' selection and check marks into the traces; the views follow.
    void GetTraceCheckList();
    void UpdateTraceNames() override;
    void AddTraceToData(CTrace* trace, bool tran) override;
    // The bound run's traces: page 1 first binds the panel again and shows
    // its table page; toggle flips the trace, else it becomes the one
    // selected among all traces (pane < 0) or those of the pane.
    void SelectOneTrace(int index, bool toggle, int page, int pane);
    // A shift-click: group 1 analog traces (of the pane when pane >= 0),
    // 2 digital and bus ones, else any; from a tool window (settings given)
    // the traces it shows.
    void SelectTraceRange(int group, int index, CWinSettings* settings, int pane);
    // The selection becomes one group: 0 all, 1 analog, 2 digital and bus,
    // 3 analog V, 4 analog I, 5 analog of the active pane, 6 to 9 analog
    // of pane 0 to 3; all false counts only the traces the window shows.
    void SelectTraces(int group, bool all);
    // List commands: with doIt false only whether they can run.
    bool TracesMinus(bool doIt);
    bool TracesDelete(bool doIt, bool ask);
    bool TracesMove(bool doIt, int dir);
    bool TranFind(bool doIt);
    // The check menu's item by its tag.
    void TranCheckItemClick(int tag);
    void CheckAllTracesCheckBoxClick();
    // The transient window's mouse mode between time shift and cursors.
    void TranTraceShiftExecute();

    // ---- the Add page --------------------------------------------------------------
    void CreateCmpList();
    bool TracesAdd(bool doIt);
    // The type of a row of the type list for the bound run, -1 outside it.
    int GetTraceType(int row) const;
    void TraceTypeListBoxClick();
    void TraceTypeListBoxDblClick();
    void CmpListBoxClick();
    void CmpListBoxDblClick();

    ui::CCallLog m_calls;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> m_pages;
    bool Bound() const { return m_settings != nullptr; }
    // Bound, and neither a script nor an analysis runs: the run's lists may change.
    bool RunIdle() const;
    // A list's "Check all" box from its check marks: none, some or all.
    void SetCheckAllBox(QCheckBox* box, const QListWidget* list);
    // Every entry checked or unchecked as the list's "Check all" box was
    // clicked; answers which.
    bool CheckAllEntries(const QCheckBox* box, QListWidget* list);
    bool RowsInStep() const;
    bool SyncRows();
    void Unbind();
    void UpdateCurrentTab();
    void PageControlChange();
    void FormDeactivate();
    // Each page's refresh and apply end the same way.
    void PageUpdated(const char* name);
    void PageAccepted(const char* name);
    void SetTraceCheck(int row, CTrace* trace);
    void FillTypeList();
    void UpdateAddTraceBtnText();
    void AddSelectTraceList();
    void SettingsPopupMenuPopup();
    void TranCheckPopup();
    void TranSelectPopup();
    void TellScope();
    bool IsActivePanel() const;
    void CreateAnalysisPages();
    void CreateACPage();
    void CreateScreenPages();
    void CreateTracePages();
    void CreateTraceCommands();
    void CreateToolPages();
    void CreateToolScreenPages();
    void CreateCursorsPage();
    void CreateTablePage();
    void CreateStoragePage();
    QGroupBox* NewIntervalGroup(QWidget* page, const char* prefix, SToolInterval& fields);
    void FillInterval(const SToolInterval& fields);
    void UpdateToolInterval(const SToolInterval& fields, int page);
    // False after the refusal's box.
    bool ReadToolInterval(const SToolInterval& fields, toolaccept::SInterval& out);
    void StoreToolInterval(const toolaccept::SInterval& interval);
    // The histogram pages: the Y list from the run view's table items, and
    // the page's fill and apply over the family's document members.
    struct SHistogramPage;
    SHistogramPage HistogramPage(bool ac);
    void InitHistogramList(const SHistogramPage& page);
    void UpdateHistogram(const SHistogramPage& page);
    void AcceptHistogram(const SHistogramPage& page);
    void NewHistogramPage(QWidget* page, const char* prefix, QListWidget*& list, QButtonGroup*& xGroup,
                          void (TSettingsForm::*accept)());
    // An immediate handler: the page's apply under the run's lock.
    void ToolPageClick(const std::function<void()>& accept);
    void ToolPageClick(void (TSettingsForm::*accept)());
    // A page refresh: records it, and answers whether the page is bound
    // and shown, so that its controls are filled.
    bool PageRefresh(const char* name, int page);
    void PageFilled();
    // An error box of the pages (empty caption).
    void PageError(const AnsiString& text);
    // The selected traces of the bound run, in list order.
    std::vector<CTrace*> SelectedTraces() const;
    void FillTracePage(bool tran);
    void RefreshTracePage(bool tran);
    bool ScaleBoxesShown() const;
    void AcceptTracePage(bool tran);
    void PaintColorBox(QToolButton* box);
};

extern TSettingsForm* SettingsForm;
