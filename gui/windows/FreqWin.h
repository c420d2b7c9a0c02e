#pragma once
// The AC graph window of a document: the traces of the AC result set
// against frequency, as magnitude and phase, in a paint box with its tool
// bars and scroll bars, the value table and the status bar with the
// storage tabs. The plot is drawn into the paint box's kept picture by one
// full pass at a time on the GUI thread under the run-data lock; a paint
// event only shows the picture and the cursors over it. The AC threads
// never paint.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"
#include "GraphControls.h"
#include "MouseInput.h"
#include "TableMenu.h"
#include "Types.h"

#include <QPointer>

#include <memory>
#include <vector>

class CAnnotation;
class CData;
class CGuiDoc;
class CGuiTran;
class CScale;
class CTrace;
class CTraces;
class CTran;
class CTranText;
class CWinSettings;
class QImage;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollBar;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class TTableGrid;

namespace ui {
class TAction;
class TCanvas;
class TPaintBox;
}

// The AC plot's geometry and mappings as plain functions of their inputs.
namespace freqplot {

// The panes of a plot over rect for a phase mode (0 off, 1 in the
// magnitude pane, 2 in a pane of its own below a divider at ratio of the
// height), and where the two vertical bars stand in a column panelHeight
// high.
struct SLayout {
    TRect magRect{};
    TRect phaseRect{};
    int splitY = 0;
    int vertTop = 0, vertHeight = 0;
    int phaseTop = 0, phaseHeight = 0;
    bool phaseEnabled = false;
};
SLayout Layout(const TRect& rect, int phaseMode, double ratio, int panelHeight);

// A linear mapping pixel = gain * value + offset. The functions leave it
// as it is and answer false for a range of zero width.
struct SMap {
    double gain = 1;
    double offset = 0;
};
// Frequency: 0 at the left edge of the scale to right at its right edge.
bool FreqMap(const CScale& scale, int right, SMap& map);
// Magnitude: h pixels centred on bottom / 2; in dB on a logarithmic axis.
bool MagMap(const CScale& scale, int h, int bottom, SMap& map);
// Phase in degrees: h pixels centred on the pane's middle.
bool PhaseMap(const CScale& scale, int h, const TRect& pane, SMap& map);

// The horizontal bar's position for a data range lo .. hi, before the bar
// clamps it to 0 .. 1000; false when a logarithmic axis has an edge that
// is not positive.
bool HorBarPosition(const CScale& scale, double lo, double hi, int& position);

}  // namespace freqplot

class TFreqWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 500;
    static constexpr int kScrollMax = 1000;

    // With a document the window becomes the document's AC window and
    // takes the floating or docked style its window settings say.
    TFreqWinForm(QWidget* owner, CGuiDoc* doc);
    ~TFreqWinForm() override;

    // ---- controls, outermost first ------------------------------------------
    QWidget* TopPanel;
    QWidget* CirPanel;
    QWidget* ACPanel;
    QToolBar* FreqMenuToolBar;
    QToolBar* TopFreqToolBar;
    QToolBar* WindowToolBar;
    QToolButton* FloatWinToolButton;
    QToolButton* ShowCirBtn;
    ui::TPaintBox* PaintBox;
    QToolBar* FreqToolBar;
    QWidget* VertPanel;
    QScrollBar* VertScrollBar;
    QScrollBar* PhaseScrollBar;
    QWidget* HorPanel;
    QScrollBar* HorScrollBar;
    QWidget* HorPanelEdge;
    QWidget* TableSplitter;
    QWidget* BottomPanel;
    QWidget* PanelTable;
    // The docked value table.
    TTableGrid* TableGrid;
    QWidget* PanelStatus;
    QTabBar* StorageTabControl;
    QWidget* StatusSplitter;
    // The progress panel holds the bar; its text is what math recalculation
    // shows meanwhile.
    QLabel* FreqProgressPanel;
    QProgressBar* FreqProgressBar;
    QLabel* FreqStatusPanel;
    QLabel* FreqLeftPanel;
    QLabel* FreqRightPanel;
    QLabel* FreqIntervalPanel;
    QTimer* FreqWinShowTimer;
    QTimer* FloatWinTimer;

    // The window's menus: merged into the main window's bar while docked.
    QMenu* FreqViewMenu = nullptr;
    QMenu* FreqACMenu = nullptr;
    QMenu* FreqPopupMenu = nullptr;
    QMenu* FreqTablePopupMenu = nullptr;
    QMenu* FreqStatusPopupMenu = nullptr;
    QMenu* FreqStoragePopupMenu = nullptr;
    QMenu* FreqTextPopupMenu = nullptr;
    QMenu* FreqAnnPopupMenu = nullptr;
    QMenu* FreqLegendPopupMenu = nullptr;
    QMenu* ACToolsPopupMenu = nullptr;
    QMenu* ACSettingsPopupMenu = nullptr;

    // ---- fields ---------------------------------------------------------------
    CGuiDoc* m_doc;  // not owned
    CWinSettings* m_winSettings = nullptr;  // the document's, kind 9
    CGuiTran* m_guiTran = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;
    CScale* m_scale = nullptr;
    // The window replacing this one while the floating state switches.
    QPointer<TFreqWinForm> m_newForm;
    // The paint box's picture; null when it could not be made, and then
    // nothing is painted.
    const QImage* m_bitmap = nullptr;
    TRect m_magRect{};
    TRect m_phaseRect{};
    int m_magHeight = 1;
    int m_lineHeight = 0;
    int m_plotWidth = 1;
    int m_splitY = 0;
    int m_phaseHeight = 1;
    // The phase mapping of the last drawing, kept for a zero-width range.
    double m_phaseGain = 1;
    double m_phaseOffset = 0;
    bool m_scrollTracking = false;
    bool m_phaseActive = true;
    int m_cursorMode = 0;
    // A key reached the docked grid since the window was last activated.
    bool m_gridKey = false;
    // The value table's menu and the cell it was opened for.
    std::unique_ptr<CTableMenu> m_tableMenu;

    // ---- frame operations ----------------------------------------------------
    void NewAppPrefs();
    // " name - AC", the full path with DocShowFullPath.
    void SetCaption();
    void CreateFreqStatusPanels();
    void ShowTable();
    // The value table's state into the result view before a save.
    void GetFreqTableSettings();
    void OpenTranTable(bool open);
    // The full pass now: the plot into the picture, the cursors over it,
    // then the controls. The caller holds the run-data lock.
    void FreqFormPaint();
    // A full pass, run once from the event loop however often it is asked
    // for; the argument has no effect in this window.
    void DrawPlot(bool full);
    // Runs an asked-for pass now; false when none was due.
    bool FlushPlot();
    bool PlotPending() const { return m_passPending; }
    void NewPrefs();
    void NewTrace();
    // doIt false answers whether the command can run now.
    bool SaveFreqImage(bool doIt, int kind);
    bool FreqPhase(bool doIt, int mode, bool* checked);
    bool FreqShowPhase(bool doIt);
    void UpdateStorageTab();
    void SetScrollBars();
    void DisplayFreqStatus();
    void DisplayFreqStatusText(const AnsiString& text);
    void DisplayFreqStatusCursors();
    // ---- zoom, fit, scroll and history ---------------------------------------
    // A pass now under the run-data lock, then the settings window.
    void Repaint();
    // The handlers wait for a script; the commands also for an AC sweep or
    // chirp.
    bool InputBlocked() const;
    bool CommandBlocked() const;
    void HorZoom(bool in);
    void VertZoom(bool in);
    void VertZoomPoint(bool in, TPoint p, double steps);
    void HorFitScreen();
    void VertFitScreen();
    void VertPhaseFitScreen();
    // doIt false answers whether the command can run now.
    bool FreqUndo(bool doIt);
    bool FreqRedo(bool doIt);
    bool FreqScreenToCursors(bool doIt);
    bool FreqZoomHor(bool doIt, int dir);
    bool FreqZoomVert(bool doIt, int dir);
    // The cursor-mode actions by tag (0 cursors, 1 zoom, 2 scroll): whether
    // enabled, and checked for the mode the held keys give.
    bool FreqCursUpdate(int tag, bool* checked) const;
    void FreqCursExecute(int tag);
    // The bars' events; pos is where the thumb is to stand after.
    void HorScrollBarScroll(int code, int& pos);
    void VertScrollBarScroll(int tag, int code, int& pos);
    // A thumb drag whose end never came (the bar was hidden).
    void EndScrollTracking();

    // ---- mouse and keys --------------------------------------------------------
    // False leaves the key to the control it was meant for.
    bool FormKeyDown(int& key, ui::TShiftState shift);
    void FormKeyUp(int& key, ui::TShiftState shift);
    void SetCtrlKey(TPoint p, bool ctrl, bool shift);
    // The mouse in paint-box pixels.
    TPoint GetMousePos() const;
    void DoKey(int key);
    struct SHover {
        int pointer = 10;
        AnsiString text;
    };
    // Keeps the text item and annotation under p.
    SHover HoverFeedback(TPoint p);
    void UpdateMouseStatus(TPoint p);
    void SetMousePointer(int cursor);
    int MousePointer() const { return m_pointer; }
    void PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void OnLButtonDown(TPoint p);
    void PaintBoxMouseMove(ui::TShiftState shift, TPoint p);
    void OnMouseMove(TPoint p);
    void PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void OnLButtonUp(TPoint p);
    void PaintBoxDblClick();
    void OnDblClick(TPoint p);
    void OnRButtonDown(TPoint p);
    // True when the wheel was taken.
    bool FormMouseWheel(ui::TShiftState shift, int wheelDelta);
    // Esc: a frame drag ends without effect.
    void CancelDrag();
    // The release will not come: the drag ends as Esc ends it.
    void EndLostGesture();
    // The XOR frame of the drag going on, drawn again over a new picture.
    void DrawDragFrame(ui::TCanvas* canvas);

    bool m_ctrlDown = false;
    bool m_shiftDown = false;
    bool m_ignoreNextDown = false;
    bool m_mouseDown = false;
    int m_mouseState = 0;
    TPoint m_downPoint{};
    TPoint m_lastPoint{};
    TRect m_dragRect{};
    TPoint m_dragPointer{};
    CTranText* m_dragText = nullptr;
    CAnnotation* m_dragAnn = nullptr;
    CTranText* m_popupText = nullptr;
    CAnnotation* m_popupAnn = nullptr;
    TPoint m_popupPoint{};
    TRect m_zoomRect{};
    int m_zoomKind = 0;  // bit 0 horizontal, bit 1 vertical

    // ---- life cycle ----------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormResize();
    void TableSplitterMoved();
    void FormActivate();
    void FormDeactivate();
    // False keeps the window open.
    bool FormCloseQuery();
    void FormClose();
    void WinFloatActionUpdate(ui::TAction* action);
    void WinFloatActionExecute(ui::TAction* action);
    void FloatWinTimerTimer();
    void FreqWinShowTimerTimer();

    // The action list: every command of the window by object name.
    ui::TAction* FindAction(const char* name) const;
    std::vector<ui::TAction*> Actions() const;

    // ---- plot --------------------------------------------------------------------
    // For pictures and printing: the plot's paint box, the plot drawn into
    // rect and its cursors over it.
    TRect PaintBoxClientRect() const;
    void DrawFreqPlot(ui::TCanvas* canvas, const TRect& rect);
    void DrawFreqPlotCursors(ui::TCanvas* canvas);
    void DrawFreqPlotCursors(ui::TCanvas* canvas, const TRect& rect);
    // Every shown run of a trace, after the trace takes the scale's
    // "hlog", "vlog" and "db" flags.
    void DisplayTrace(ui::TCanvas* canvas, CTrace* trace);
    // Magnitude curve, annotation anchors and phase curve of one data set.
    void DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data);
    // The value table when it is docked below the plot.
    QWidget* DockedTable() const;

    // ---- menus, table and storage tabs --------------------------------------------
    // The value table's cells and clicks, for the docked grid and the
    // floating table's.
    void TableGridDrawCell(TTableGrid* sender, ui::TCanvas* canvas, int col, int row, const TRect& rect);
    // x, y in the grid's cell area.
    void TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // True when the key was taken from the grid (it goes to the form).
    bool TableGridKeyDown(TTableGrid* sender, int& key, ui::TShiftState shift);
    bool TableGridKeyUp(TTableGrid* sender, int& key, ui::TShiftState shift);
    void TableGridMouseWheel(TTableGrid* sender, ui::TShiftState shift, int wheelDelta, TPoint mousePos,
                             bool& handled);
    void StorageTabControlChange(QTabBar* sender);
    // x, y in the tab row.
    void StorageTabControlMouseDown(QTabBar* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // A settings item's tag: the settings window's page (Simulation 0,
    // Add traces 1, Format traces 2, Screen 3, Cursors 4, Table 5, Storage 6).
    void ACSettingsClick(int tag);
    // The status menu: a panel shown or hidden by its bit.
    void TranStatusClick(int tag);
    void FreqStatusPopupMenuPopup();
    // What the text and annotation commands act on: the item and annotation
    // the right click or double click found, looked up again when they run.
    graphwin::SPopupTarget PopupTarget();
    void EditTextPopupItemClick();
    void DeleteTextPopupItemClick();
    void CopyTextPopupItemClick();
    void InsertTextPopupItemClick();
    void FreqPasteTextPopupItemClickClick();
    void EditAnnPopupItemClick();
    void RemoveAnnPopupItemClick();
    void Selectalltraces1Click();

    ui::CCallLog m_calls;

    // What the pass asks of the controls; applied after a pass.
    int m_vertBarTop = 0, m_vertBarHeight = 0;
    int m_phaseBarTop = 0, m_phaseBarHeight = 0;
    bool m_phaseBarEnabled = false;
    int m_horBarPosition = 0;
    std::vector<AnsiString> m_storageTabNames;
    int m_storageTabIndex = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void CreateActions();
    void CreateToolBars();
    void CreateMenus();
    // Update and execute handlers of the actions.
    void WireCommands();
    void LayoutTopPanel();
    void LayoutVertPanel();
    void ApplyPlotGeometry();
    void AskPass();
    bool SplitterEvent(QEvent* event);
    // Mouse, wheel and bars into their handlers.
    void ConnectInput();
    // Where the grid's and the tab row's events go.
    graphwin::SControlHandlers m_controlHandlers;
    void ScrollBarEvent(QScrollBar* bar, int code);
    // The extremes of the plotted traces on screen, of the magnitude or of
    // the phase; false when there are none. Under the run-data lock.
    bool PlottedRange(bool phase, double& lo, double& hi);
    // The magnitude's or the phase's range fitted to what is plotted.
    void FitPlotted(bool phase);
    // One curve of a data set: the magnitude (phase false) or the phase.
    void DrawCurve(ui::TCanvas* canvas, CTrace* trace, CData* data, int start, bool phase);

    bool m_passPending = false;
    bool m_shown = false;
    int m_splitterGrab = 0;
    int m_splitterStart = 0;
    int m_pointer = 10;
};
