#pragma once
// The transient graph window of a document: the plot of the run's traces
// in a paint box, its tool bars and scroll bars, the value table and the
// status bar with the storage tabs. The plot is drawn into the paint box's
// kept picture by one full pass at a time, asked for and run from the
// event loop; a paint event only shows the picture and the overlay (the
// cursors) over it. The worker thread never paints.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"
#include "GraphControls.h"
#include "MouseInput.h"
#include "TableMenu.h"
#include "Types.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class CAnnotation;
class CData;
class CFastDisplay;
class CGuiDoc;
class CGuiTran;
class CScale;
class CTrace;
class CTraces;
class CTran;
class CTranCurs;
class CTranText;
class CWinSettings;
class QAction;
class QEvent;
class QImage;
class QLabel;
class QMenu;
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

class TTranWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 400;
    static constexpr int kScrollMax = 1000;

    // With a document the window becomes the document's transient window
    // and takes the floating or docked style its window settings say.
    TTranWinForm(QWidget* owner, CGuiDoc* doc);
    ~TTranWinForm() override;

    // ---- controls, outermost first ------------------------------------------
    QWidget* TopPanel;
    QToolBar* TranMenuToolBar;
    QToolBar* TopTranToolBar;
    QToolBar* WindowToolBar;
    QToolButton* FloatWinToolButton;
    QToolButton* ShowCirBtn;
    ui::TPaintBox* PaintBox;
    QToolBar* TranToolBar;
    QWidget* VertPanel;
    QWidget* VertPreviewPanel;
    QScrollBar* DigitalScrollBar;
    QScrollBar* AnalogScrollBar;
    QWidget* HorPanel;
    QWidget* HorPanelLeft;
    QScrollBar* HorScrollBar;
    QWidget* HorPanelEdge;
    // The bar above the docked table; dragging it sets the table's height.
    QWidget* TableSplitter;
    QWidget* BottomPanel;
    QWidget* PanelTable;
    // The docked value table.
    TTableGrid* TableGrid;
    QWidget* PanelStatus;
    QTabBar* StorageTabControl;
    QWidget* StatusSplitter;
    QLabel* TranProgressPanel;
    QLabel* TranMemoryPanel;
    QLabel* TranTimePanel;
    QLabel* TranStatusPanel;
    QLabel* TranLeftPanel;
    QLabel* TranRightPanel;
    QLabel* TranIntervalPanel;
    QLabel* TranFreqPanel;
    QTimer* TranWinShowTimer;
    QTimer* FloatWinTimer;

    // The window's menus: merged into the main window's bar while docked.
    QMenu* TranViewMenu = nullptr;
    QMenu* TranTransientMenu = nullptr;
    QMenu* TranPopupMenu = nullptr;
    QMenu* TranTablePopupMenu = nullptr;
    QMenu* TranStatusPopupMenu = nullptr;
    QMenu* TranPreviewPopupMenu = nullptr;
    QMenu* TranStoragePopupMenu = nullptr;
    QMenu* TranTextPopupMenu = nullptr;
    QMenu* TranAnnPopupMenu = nullptr;
    QMenu* TranLegendPopupMenu = nullptr;
    QMenu* TranToolsPopupMenu = nullptr;
    QMenu* TranSettingsPopupMenu = nullptr;

    // ---- fields ---------------------------------------------------------------
    CGuiDoc* m_doc;  // not owned
    CWinSettings* m_winSettings = nullptr;  // the document's, kind 1
    CGuiTran* m_guiTran = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;
    CScale* m_scale = nullptr;
    // The window replacing this one while the floating state switches.
    QPointer<TTranWinForm> m_newForm;
    // The paint box's picture; null when it could not be made, and then
    // nothing is painted.
    const QImage* m_bitmap = nullptr;
    // The preview strip's column buffer; owned.
    CFastDisplay* m_previewFD = nullptr;
    // Set when the document closes the window itself: no run check then.
    bool m_closeForced = false;

    // ---- frame operations ----------------------------------------------------
    // The tool-bar layout of AppTopToolBars.
    void NewAppPrefs();
    // " name - Transient", the full path with DocShowFullPath.
    void SetCaption();
    // Shows the status panels the result view's bits ask for, in order.
    void CreateTranStatusPanels();
    // Opens (and rebuilds) or closes the floating table window.
    void OpenTranTable(bool open);
    // The full pass now: the plot into the picture, the cursors into the
    // overlay, then the controls from the pass's geometry. The caller
    // holds the run-data lock.
    void TranFormPaint();
    // A full pass, run once from the event loop however often it is asked
    // for; clearBuffers drops the column buffers first.
    void DrawPlot(bool clearBuffers);
    // A full pass keeping the buffers (what a paint asks for).
    void FormPaint();
    // Runs an asked-for pass now; false when none was due.
    bool FlushPlot();
    bool PlotPending() const { return m_passPending; }
    // doIt false answers whether the command can run now.
    // kind: 0 clipboard, 1 BMP, 2 JPG, 3 PNG, 4 print.
    bool SaveTranImage(bool doIt, int kind);
    bool TranMaximize(bool doIt, bool* checked);
    bool TranSeparate(bool doIt, bool* checked);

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
    void TranWinShowTimerTimer();

    // The action list: every command of the window by object name.
    ui::TAction* FindAction(const char* name) const;
    std::vector<ui::TAction*> Actions() const;

    void UpdateStorageTab();
    void DisplayTranStatusCursors();
    void UpdatePreviewCursors();
    void NewPrefs();
    void NewTrace();
    void DisplayTranStatus();
    void DisplayTranStatusText(const AnsiString& text);
    bool UpdateAnnotations();
    void DrawPreview();
    // A full pass when a shown bus has bit lanes, which live drawing leaves
    // as they were.
    void UpdateBusContent();
    void DrawLegend();
    // Draws one data set of a trace in a pane through its column buffer.
    void DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data, int pane);
    // Enter points into a trace's column buffer: true when a record or a
    // marker was made.
    bool AddFastDisplayPoint(CFastDisplay* buffer, double x, double y, bool analog, bool markers);
    bool AddFastDisplayBlock(CFastDisplay* buffer, double x, double first, double last, double min, double max);
    // The trace's newest points while a run draws live; true when the
    // window must be repainted in full.
    bool DisplayTraceLast(ui::TCanvas* canvas, CTrace* trace, bool force);
    // The value table's state into the result view before a save.
    void GetTranTableSettings();
    // Places the value table as the result view says: docked, in its own
    // window or hidden.
    void ShowTable();
    // The window's least height holds the plot's least height with every
    // panel shown below it, so no panel covers the time labels.
    void KeepPlotRoom();

    // For pictures and printing: the plot's paint box, the plot drawn into
    // rect and its cursors over it.
    TRect PaintBoxClientRect() const;
    void DrawTranPlot(ui::TCanvas* canvas, const TRect& rect);
    void DrawTranPlotCursors(ui::TCanvas* canvas);
    // The value table when it is docked below the plot (the view shows a
    // table and not in a window of its own).
    QWidget* DockedTable() const;

    ui::CCallLog m_calls;

    // ---- plot painter
    // The label column, the preview strip, the digital lanes and the panes
    // of one pass; the geometry holds until the next pass, for the mouse,
    // zoom and scroll code. Rectangles are in pixels of the pass's canvas.
    void SetScrollBars();
    void DrawPreviewPlot(ui::TCanvas* canvas);
    void DrawLabels(ui::TCanvas* canvas);
    // Every shown run of one trace; pane -1 is the digital area.
    void DisplayTrace(ui::TCanvas* canvas, CTrace* trace, int pane);
    // The pane selection strip again on the box's canvas, when only the
    // active pane changed.
    void DrawAWSelection(ui::TCanvas* canvas);
    // The legend on the box's canvas over its client rectangle, for the
    // run's own updates.
    void DrawLegend(ui::TCanvas* canvas, const TRect& client);
    // The bit lanes a bus shows ("bus_bits", else the computed count); at
    // most 33, the most the count can come to.
    static int BusLaneBits(const CTrace* trace);

    TRect m_plotRect{};
    TRect m_paneStripRect{};
    TRect m_labelsRect{};
    TRect m_previewRect{};
    TRect m_analogRect{};
    TRect m_digitalRect{};
    TRect m_panesRect{};
    int m_lineHeight = 0;
    int m_plotWidth = 1;
    int m_visiblePanes = 0;
    int m_digitalCount = 0;
    int m_digitalHeight = 0;
    int m_digitalVisible = 0;
    int m_digitalScroll = 0;
    bool m_digitalShown = false;
    CTrace* m_previewTrace = nullptr;
    // Chosen from the preview's menu; taken over at the next preview drawing.
    CTrace* m_previewRequest = nullptr;
    double m_previewT0 = 0;
    double m_previewT1 = 0;
    double m_previewHighT = 0;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
    // What the pass asks of the controls; the form applies it after a pass.
    int m_labelPanelWidth = 0;      // HorPanelLeft
    int m_previewPanelHeight = 1;   // VertPreviewPanel
    bool m_digitalBarEnabled = false;
    int m_digitalBarTop = 0;
    int m_digitalBarHeight = 0;
    int m_digitalBarPosition = 0;
    int m_horBarPosition = 500;
    // Set unless the thumb is being dragged.
    int m_analogBarPosition = 500;
    std::vector<AnsiString> m_storageTabNames;
    int m_storageTabIndex = -1;  // none selected
    // ---- end of plot painter

    // ---- fast display
    // Paints a whole buffer, then a bus's bit lanes; one record of it; the
    // newest records only (live drawing). Columns are measured from the
    // left of m_fdArea.
    void DisplayFD(ui::TCanvas* canvas, CFastDisplay* buffer, CTrace* trace);
    void DisplayFDNextPoint(ui::TCanvas* canvas, CFastDisplay* buffer, int index);
    void DisplayFDLastPoint(ui::TCanvas* canvas, CFastDisplay* buffer, bool includeLast);
    void DisplayFDDataPoints(ui::TCanvas* canvas, CFastDisplay* buffer, CTrace* trace);
    // The marker of a new point (time with the shift, as read), drawn when
    // the thinning keeps it.
    void DisplayTraceLastDataPoint(ui::TCanvas* canvas, CTrace* trace, double time, double value);
    // Fill of digital high pulses and bus shapes for the canvas' pen.
    TColor GetBrushFillColor(ui::TCanvas* canvas, bool solid) const;
    // Whether an analog trace draws data-point markers.
    bool FDMarkers(const CTrace* trace) const;
    // The plotting area of the buffer being built or painted.
    TRect m_fdArea{};
    // Where the window stood at the last live drawing; a move asks for a
    // full pass, since the live drawing would land at the old place.
    TPoint m_fdLivePos{INT32_MIN, INT32_MIN};
    // The steps of DisplayTraceData and DisplayTraceLast.
    void FillFastDisplay(CTrace* trace, CData* data, int width, bool markers);
    void PlaceAnnotations(CTrace* trace, CData* data, const TRect& area);
    void DrawFFTPoints(ui::TCanvas* canvas, CTrace* trace, CData* data, const TRect& area);
    void PaintBusRecord(ui::TCanvas* canvas, CFastDisplay* buffer, int index);
    TPoint FDWindowPos() const;
    bool FDLiveTrace(const CTrace* trace) const;
    int FDPane(const CTrace* trace) const;
    TColor FDLiveColor(const CTrace* trace) const;
    // ---- end of fast display

    // The controls from the last pass's geometry (also after a live flush
    // moved the bars).
    void ApplyPlotGeometry();

    // ---- zoom, scroll and fit
    // Every one runs on the GUI thread and takes the run-data lock for its
    // own change and repaint only.
    void HorZoom(bool in);
    void VertZoom(bool in);
    void HorFitScreen();
    void VertFitScreen();
    // -1 the first data time, 0 the middle of the data, 1 the last.
    void HorScreenPosition(int where);
    void VertReset();
    // About a point of the plot (x from the left of the time axis); they
    // neither push nor repaint, their callers do.
    void HorZoomPoint(bool in, TPoint p, double steps);
    void VertZoomPoint(bool in, TPoint p, double steps);
    void UndoScale();
    void RedoScale();
    void PushScale(int action);
    bool CheckPushScale(int action) const;
    // doIt false answers whether the command can run now.
    bool TranZoomHor(bool doIt, int dir);
    bool TranZoomVert(bool doIt, int dir);
    bool TranFitScreen(bool doIt);
    bool TranHome(bool doIt);
    bool TranScreenToCursors(bool doIt);
    bool TranUndo(bool doIt);
    bool TranRedo(bool doIt);
    bool TranVertMode(bool doIt, int mode, bool* checked);
    // The bars' events; pos is where the bar's thumb is to stand after.
    void HorScrollBarScroll(int code, int& pos);
    void AnalogScrollBarScroll(int code, int& pos);
    void DigitalScrollBarScroll(int code, int& pos);
    // Buffers dropped, then a pass now, under the run-data lock.
    void FullRedraw();
    // A pass now keeping the buffers (cursor moves, ends of bar drags).
    void PlainRedraw();
    // The analog traces vertical commands change: all of the active pane
    // (mode 0) or its shown and selected ones (mode 1).
    std::vector<CTrace*> TargetTraces() const;
    // The view moved by d of a scale: the window's centre in mode 2, else
    // every target's offset; from where a bar drag began on request.
    void ShiftView(double d, bool fromDragStart = false);
    // Keys, wheel and mouse wait while a script or a swept or chirp
    // analysis drives the window.
    bool InputBlocked() const;
    // A thumb drag whose end never came (the bar was hidden).
    void EndScrollTracking();
    bool m_scrollTracking = false;
    // The bar whose thumb drag m_scrollTracking marks.
    const QScrollBar* m_trackingBar = nullptr;
    double m_savedYm = 0;
    // ---- end of zoom, scroll and fit

    // ---- mouse and keys
    // Key press of the form and its controls; false leaves the key to the
    // control it was meant for.
    bool FormKeyDown(int& key, ui::TShiftState shift);
    void FormKeyUp(int& key, ui::TShiftState shift);
    void SetCtrlKey(TPoint p, bool ctrl, bool shift);
    // The mouse in paint-box pixels.
    TPoint GetMousePos() const;
    void DoKey(int key);
    // What the pointer looks like over p and what the status line says;
    // keeps the text item and annotation under it.
    struct SHover {
        int pointer = 10;
        AnsiString text;
    };
    SHover HoverFeedback(TPoint p);
    void UpdateMouseStatus(TPoint p);
    void SetMousePointer(int cursor);
    int MousePointer() const { return m_pointer; }
    bool TranCursMode(bool doIt, int mode, bool* checked);
    void PaintBoxDblClick();
    void OnDblClick(TPoint p);
    void OnRButtonDown(TPoint p);
    // True when the wheel was taken.
    bool FormMouseWheel(ui::TShiftState shift, int wheelDelta);
    void ActivateAW(TPoint p);
    int GetPointAW(TPoint p) const;
    bool CheckAnnotationPoint(const CAnnotation* a, TPoint p) const;
    // The legend's (kind 0) or the label column's (kind 1) menu at p.
    void ShowLegendLabelsMenu(int kind, TPoint p);
    void InitTranPreviewPopupMenu();
    bool m_ctrlKey = false;
    bool m_shiftKey = false;
    bool m_mouseDown = false;
    bool m_ignoreMouseDown = false;
    int m_cursMode = 0;  // 0 cursors, 1 zoom, 2 scroll, 3 time shift
    CTranText* m_text = nullptr;
    CAnnotation* m_annotation = nullptr;
    TPoint m_popupPoint{};
    CTranText* m_popupText = nullptr;
    CAnnotation* m_popupAnnotation = nullptr;
    // ---- end of mouse and keys

    // ---- commands, menus and status bar
    // What the progress panel shows for a run state; blink is the phase
    // of the running indicator, and the answer's blink the next one.
    struct SRunStatus {
        bool face = false;  // the panel's own colour, else color
        TColor color = 0;
        AnsiString text;
        const char* hint = "";
        bool blink = true;
    };
    static SRunStatus RunStatus(bool thread, bool running, bool pauseRequested, bool blink, double time);
    // Seconds as "hh:nn:ss".
    static AnsiString RunTimeText(double seconds);
    void TranStatusClick(int tag);
    void TranStatusPopupMenuPopup();
    void TranSettingsItemClick(int tag);
    bool TranShowLabels(bool doIt, bool* checked);
    bool TranShowSelection(bool doIt, bool* checked);
    void TransientToolsActionExecute();
    // What the text and annotation commands act on: the item and annotation
    // the right click or double click found, looked up again when they run.
    graphwin::SPopupTarget PopupTarget();
    void EditTextPopupItemClick();
    void DeleteTextPopupItemClick();
    void CopyTextPopItemClick();
    void TranInsertTextPopupItemClick();
    void TranPasteTextPopupItemClick();
    void EditAnnPopupItemClick();
    void RemoveAnnPopupItemClick();
    bool m_runBlink = true;
    // ---- end of commands

    // ---- drags of the left button
    void PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void OnLButtonDown(TPoint p);
    void PaintBoxMouseMove(ui::TShiftState shift, TPoint p);
    void OnMouseMove(TPoint p);
    void PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void OnLButtonUp(TPoint p);
    // Esc: a drag that can be cancelled ends without effect. Also what a
    // gesture whose release will not come ends with.
    void CancelDrag();
    // The left button went up where the window did not see it.
    void EndLostGesture();
    // The XOR frame of the drag going on, drawn again over a new picture.
    void DrawDragFrame(ui::TCanvas* canvas);
    double FindNearestTimeAnnotation(CAnnotation* a, TPoint p, TRect r, CScale* s);
    double FindNearestTimePointAnnotation(CAnnotation* a, TPoint p, int i, int j, double& best);
    int m_mouseState = 0;
    TPoint m_startPoint{};
    TPoint m_lastPoint{};
    TRect m_dragRect{};
    TPoint m_dragPointer{};
    int m_dividerPane = 0;
    double m_annotationTime = 0;
    TRect m_zoomRect{};
    int m_zoomMode = 0;  // 1 horizontal, 2 vertical
    // ---- end of drags

    // ---- legend, preview, table and storage menus
    // Items of the legend and label column menu; sender is the item.
    void SelectTracesClick(QAction* sender);
    void HideSelectedItemClick();
    void RemoveSelectedItemClick();
    void HideLegendMenuItemClick(QAction* sender);
    // The preview menu's trace items, one per trace by the item's tag.
    void PreviewTraceMenuItemMeasureItem(QAction* sender, ui::TCanvas* canvas, int& width, int& height);
    void PreviewTraceMenuItemDrawItem(QAction* sender, ui::TCanvas* canvas, const TRect& rect, bool selected);
    void PreviewTraceMenuItemClick(QAction* sender);
    void HidePreviewMenuItemClick();
    // One preview screen marker over rect: a line with a handle pointing
    // away from the other marker, in XOR, so a second drawing erases it.
    void DrawPreviewCurs(CTranCurs* marker, ui::TCanvas* canvas, const TRect& rect);
    // The value table's grid (the docked one or the floating window's).
    void TableGridDrawCell(TTableGrid* sender, ui::TCanvas* canvas, int col, int row, const TRect& rect);
    // True when the key was taken from the grid (it goes to the form).
    bool TableGridKeyDown(TTableGrid* sender, int& key, ui::TShiftState shift);
    bool TableGridKeyUp(TTableGrid* sender, int& key, ui::TShiftState shift);
    void TableGridMouseWheel(TTableGrid* sender, ui::TShiftState shift, int wheelDelta, TPoint mousePos,
                             bool& handled);
    void TableGridDblClick(TTableGrid* sender);
    // x, y in the grid's cell area.
    void TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void StorageTabControlChange(QTabBar* sender);
    // x, y in the tab row.
    void StorageTabControlMouseDown(QTabBar* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // The value table's menu and the cell it was opened for.
    std::unique_ptr<CTableMenu> m_tableMenu;
    // A key reached the docked grid since the window was last activated.
    bool m_tableKeyed = false;
    // Where the grid's and the tab row's events go.
    graphwin::SControlHandlers m_controlHandlers;
    // Whether a legend command counts the trace: shown, and an analog one
    // drawn in a pane at the last pass.
    bool LegendCounts(const CTrace* trace) const;
    // ---- end of legend, preview, table and storage menus

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void CreateActions();
    void CreateToolBars();
    void CreateMenus();
    // The plot's column: preview panel, digital bar, analog bar.
    void LayoutVertPanel();
    void LayoutTopPanel();
    void AskPass();
    // A drag of one of the two bars: the docked table's height or the tab
    // row's width.
    bool SplitterEvent(QWidget* bar, QEvent* event);
    // Mouse, keys, wheel and bars into their handlers.
    void ConnectInput();
    // Update and execute handlers of the actions, and the menu items of
    // the settings pages, status panels, texts and annotations.
    void WireCommands();
    void ScrollBarEvent(QScrollBar* bar, int code);

    bool m_passPending = false;
    bool m_shown = false;
    int m_pointer = 10;
    int m_splitterGrab = 0;  // where a bar drag started, global pixels
    int m_splitterStart = 0;
};
