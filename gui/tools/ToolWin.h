#pragma once
// A tool window of a document: one window class for every graph tool (3 XY
// diagram, 4 eye diagram, 5 amplitude histogram, 6 FFT, 7 histogram,
// 11 Smith chart, 12 Nyquist plot, 13 AC histogram, 14 DC sweep), the kind
// taken from its settings record. The window draws the plot's frame, grids,
// text items and legend; each tool's curves come with the tool. Mouse,
// wheel, keys and scroll bars change the settings' scale (ToolView.h) with
// zoom undo; the run-data lock is taken inside each handler for its own
// work only, never from one event to a later one.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"
#include "MouseInput.h"
#include "ToolView.h"
#include "Types.h"

#include <functional>
#include <limits>

class CAnnotation;
class CData;
class CGuiDoc;
class CGuiTran;
class CScale;
class CTran;
class CTranDCThread;
class CTrace;
class CTraces;
class CTranText;
class CWinSettings;
class QEvent;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace ui {
class TAction;
class TCanvas;
class TPaintBox;
}  // namespace ui

class TToolWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TToolWinForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings);
    ~TToolWinForm() override;

    static constexpr int kHelpContext = 700;
    static constexpr int kScrollMax = 1000;

    CGuiDoc* m_doc;
    CWinSettings* m_settings;
    // The DC sweep window's running sweep; null when none runs.
    CTranDCThread* m_dcThread = nullptr;
    int m_kind = 0;
    CGuiTran* m_guiTran = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;
    CScale* m_scale = nullptr;
    // Set on a window being replaced by its floating or docked copy.
    TToolWinForm* m_newForm = nullptr;

    // The plot geometry of the last drawing.
    int m_fontHeight = 0;
    int m_margin = 0;
    int m_plotWidth = 1;
    int m_plotHeight = 1;
    // The extremes of what the tool drew last (its values, and for the
    // charts x and y): the fits of the histograms and charts read them; NaN
    // until a tool draws.
    double m_valueMin = std::numeric_limits<double>::quiet_NaN();
    double m_valueMax = std::numeric_limits<double>::quiet_NaN();
    double m_chartXMin = std::numeric_limits<double>::quiet_NaN();
    double m_chartXMax = std::numeric_limits<double>::quiet_NaN();
    double m_chartYMin = std::numeric_limits<double>::quiet_NaN();
    double m_chartYMax = std::numeric_limits<double>::quiet_NaN();

    // Mouse and key state.
    enum { mmNone = 0, mmLegend = 8, mmTextBox = 9, mmTextPoint = 10, mmPhaseSplit = 14, mmPan = 20, mmZoom = 21 };
    bool m_ctrlDown = false;
    bool m_shiftDown = false;
    bool m_leftDown = false;
    bool m_dblClicked = false;
    bool m_scrollTracking = false;
    int m_mouseMode = mmNone;
    int m_cursMode = 0;  // 0 cursor, 1 zoom, 2 hand
    TPoint m_downPoint{}, m_lastPoint{};
    TRect m_zoomRect{};
    int m_zoomAxes = 0;
    bool m_inPhasePane = false;
    TRect m_dragRect{};
    TPoint m_dragPoint{};
    CTranText* m_dragText = nullptr;
    CTranText* m_popupText = nullptr;
    CAnnotation* m_popupAnnotation = nullptr;
    TPoint m_popupPoint{};

    void SetCaption();
    void NewPrefs();
    void NewAppPrefs();
    void NewTrace();
    // The FFT window's spectrum of one data set between from and to; the
    // spectra come with the FFT tool.
    void CalcFFTData(CData* data, double from, double to);

    // The paint box's client rectangle, and the plot of the kind drawn into
    // any canvas and rectangle (cursorOnly: the cursor marks alone) - the
    // window, a picture or a printer page draw the same.
    TRect PaintBoxClientRect() const;
    void DrawToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly);
    // full: the whole picture; else the text items and legend over it.
    void DrawPlot(bool full);
    void DrawCursors();
    void ToolFormPaint();

    // ---- drawing helpers of the tools ---------------------------------------------
    void DrawHorGridLines(ui::TCanvas* canvas, const TRect& rect);
    void DrawVertGridLines(ui::TCanvas* canvas, const TRect& rect);
    // The decades of a logarithmic axis (FFT, AC histogram).
    void DrawLogGridLines(ui::TCanvas* canvas, const TRect& rect, bool vertical);
    // An exclusive-or mark: drawn twice it is gone.
    void DrawToolCursor(ui::TCanvas* canvas, const CTrace* trace, TPoint point);
    AnsiString GetShortText(ui::TCanvas* canvas, const AnsiString& text, int& width);
    // The kind's horizontal and vertical value ranges shown by the plot.
    void HorRange(double& left, double& right) const;
    void VertRange(double& top, double& bottom) const;
    toolview::SGeom Geom() const;

    // ---- amplitude histogram (ToolWinAH.cpp) and FFT (ToolWinFFT.cpp) ---------------
    // The histograms or spectra of kinds 5 and 6 again; nothing for others.
    // With copyFFT the spectra's copies in the AC results follow when the
    // document shows them (a caller that draws the FFT next leaves that to
    // the drawing).
    void CalcToolData(bool copyFFT = true);
    void CalcAHAll();
    void ClearAH();
    // cursorOnly: the markers alone, the old ones erased first.
    void DrawAHToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly);
    // The range of the data, the histograms again and the view fitted.
    void AutoAH();
    void CalcFFTAll();
    void ClearFFT();
    void CopyFFTToAC();
    // The magnitude pane's height before the grids are drawn.
    void SetFFTPanes(const TRect& rect);
    void DrawFFTToolPlot(ui::TCanvas* canvas, const TRect& rect);
    TRect m_fftMagRect{}, m_fftPhaseRect{};
    int m_phaseSplitY = -1;

    // ---- commands (doIt false only answers whether they can run) -------------------
    bool ToolConfig(bool doIt);
    bool ToolShowAnnotations(bool doIt, bool* checked);
    bool ToolShowLegend(bool doIt, bool* checked);
    bool ToolShowCursors(bool doIt, bool* checked);
    bool ToolView(bool doIt);
    bool SaveToolImage(bool doIt, int what);
    bool ToolCursMode(bool doIt, int mode, bool* checked);
    bool ToolZoomHor(bool doIt, int tag);
    bool ToolZoomVert(bool doIt, int tag);
    bool ToolZoom(bool doIt, int tag);
    bool ToolFitScreen(bool doIt);
    bool ToolUndo(bool doIt);
    bool ToolRedo(bool doIt);
    void HorFitScreen();
    void VertFitScreen();
    void FitScreen();
    void TabKey();
    int EffectiveTool() const;
    // The pointer for the drag in progress or what lies under p; shown.
    int PointerAt(TPoint p);
    void UpdateMouseStatus(TPoint p);
    int m_pointer = 10;

    // ---- input ------------------------------------------------------------------------
    void PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void PaintBoxMouseMove(ui::TShiftState shift, TPoint p);
    void PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void ToolPaintBoxDoubleClick();
    bool FormMouseWheel(ui::TShiftState shift, int delta);
    bool FormKeyDown(int& key, ui::TShiftState shift);
    void FormKeyUp(int& key, ui::TShiftState shift);
    void ScrollBarScroll(QScrollBar* bar, int code);
    // The drag ends without its release (focus or grab lost, window hidden
    // or closed, a script started): its frames go, no lock stays.
    void EndLostGesture();

    // ---- DC sweep (ToolWinDC.cpp) -------------------------------------------------------
    // doIt false only answers whether the command can run.
    bool StartDCSweep(bool doIt);
    bool StopDCSweep(bool doIt);
    // Every trace's points go; the count becomes 0.
    void ClearDC();
    // The swept traces over the prepared plot of kind 14.
    void DrawDCToolPlot(ui::TCanvas* canvas, const TRect& rect);
    void DisplayDCTrace(ui::TCanvas* canvas, CTrace* trace, const TRect& rect);
    // Widens min and max (NaN unset) by the trace's points inside the
    // horizontal range, in divisions of the trace's scale.
    void CalcDCTraceMinMax(const CTrace* trace, double& min, double& max) const;
    // The sweep ended by itself: joined and freed on the GUI thread.
    void EndDCSweep();
    // A running sweep asked to stop, waited for and freed; nothing without one.
    void HaltDCSweep();

    // ---- lifecycle ---------------------------------------------------------------------
    bool FormCloseQuery();
    void FormClose();
    void FormShow();
    void WinFloatActionUpdate(ui::TAction* action);
    void WinFloatActionExecute(ui::TAction* action);
    void FloatWinTimerTimer();

    // ---- XY diagram, eye diagram, Smith chart, Nyquist plot, histograms ----------------
    // The mapping of the trace drawn last: x = m_mapXScale * value +
    // m_mapXOffset, y = m_mapYOffset - m_mapYScale * value (the eye diagram
    // folds x and adds its y).
    double m_mapXScale = 1, m_mapXOffset = 0, m_mapYScale = 1, m_mapYOffset = 0;
    // The Smith chart's square of the last drawing (D below 1: none).
    int m_smithLeft = 0, m_smithTop = 0, m_smithRight = 0, m_smithBottom = 0, m_smithD = 0;
    // The cursor instant or frequency of the last marks drawn.
    double m_toolCursorAt = 0;
    // The paint box's marks are gone: no data set's mark is to be taken away.
    void ForgetToolMarks();
    void PrepareToolCanvas(ui::TCanvas* canvas, const TRect& rect, bool fill);
    void DrawToolTexts(ui::TCanvas* canvas, const TRect& rect);
    // The annotations when shown, then the text items and the legend.
    void FinishToolPlot(ui::TCanvas* canvas, const TRect& rect);
    // The position of the view's selected cursor.
    double SelectedCursorAt() const;
    // A chart's pass begins: the marks' frequency (kept for the status bar),
    // or for a full drawing the extremes reset and 0.
    double StartChartPass(bool cursorOnly);
    // Every data set of the trace the window draws, in its colour.
    // The shown traces (those shown also passes), unselected ones from the
    // last to the first and then the selected ones likewise: display(trace,
    // at), with cursorOnly first at an infinite at that takes the last
    // marks away.
    void DrawToolTraces(ui::TCanvas* canvas, bool cursorOnly, double at, const std::function<bool(const CTrace*)>& shown,
                        const std::function<void(CTrace*, double)>& display);
    void ForEachToolData(ui::TCanvas* canvas, CTrace* trace, bool lastFirst, const std::function<void(CData*)>& draw);

    // A trace of the Smith chart or the Nyquist plot (the window's kind):
    // its curves, or with cursorOnly the marks at freq (infinite: the last
    // marks taken away).
    void DisplayChartTrace(ui::TCanvas* canvas, CTrace* trace, double from, double to, bool cursorOnly, double freq);
    // The Nyquist plot's pixel of a point of the plane.
    TPoint NyPoint(double re, double im) const;

    void DrawXYToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly);
    void DisplayXYTrace(ui::TCanvas* canvas, CTrace* yTrace, CTrace* xTrace, CData* xData, double from, double to,
                        int firstX, bool cursorOnly, double instant);
    void DisplayXYTraceData(ui::TCanvas* canvas, CTrace* yTrace, CData* xData, double from, double to, CData* yData,
                            int firstX);
    void DisplayXYCurs(ui::TCanvas* canvas, CTrace* yTrace, CData* xData, CData* yData, double instant);

    void DrawEDToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly);
    void DisplayEDTrace(ui::TCanvas* canvas, CTrace* trace, double from, double to, bool cursorOnly, double instant);
    void DisplayEDTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data, double from, double to);
    void DisplayEDCurs(ui::TCanvas* canvas, CTrace* trace, CData* data, double instant);

    void DrawSmithToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly);
    void DrawSmithAxis(ui::TCanvas* canvas);
    void DrawVSWRcircle(ui::TCanvas* canvas, double S, double S0, double theta);
    TPoint SmithPoint(double re, double im) const;
    void OutSmithStatus(TPoint p);
    void ClearSmithStatus();
    bool ToolResetSmithScale(bool doIt);
    // A left click with "click to center" moves the VSWR circles' centre.
    bool SmithCenterClick(TPoint p);

    void DrawNyToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly);

    void DrawCSToolPlot(ui::TCanvas* canvas, const TRect& rect);
    void DrawFCSToolPlot(ui::TCanvas* canvas, const TRect& rect);
    // Both histograms; ac: kind 13.
    void DrawHistogramPlot(ui::TCanvas* canvas, const TRect& rect, bool ac);

    ui::TAction* FindAction(const char* name) const;

    QWidget* TopPanel;
    QToolBar* ToolMenuToolBar;
    QToolBar* TopToolToolBar;
    QToolBar* ToolToolBar;
    QToolBar* WindowToolBar;
    QToolButton* CitToolBtn;
    QToolButton* TranToolBtn;
    QToolButton* ACToolBtn;
    ui::TPaintBox* PaintBox;
    QWidget* HorPanel;
    QWidget* HorPanelEdge;
    QScrollBar* HorScrollBar;
    QWidget* VertPanel;
    QScrollBar* VertScrollBar;
    QScrollBar* PhaseScrollBar;
    QStatusBar* ToolStatusBar;
    QMenu* ToolMDIMenu;
    QMenu* ToolPopupMenu;
    QMenu* ToolTextPopupMenu;
    QMenu* ToolLegendPopupMenu;
    QTimer* FloatWinTimer;

    ui::CCallLog m_calls;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void CreateActions();
    void ShowControlsOfKind();
    void Register();
    void DrawFrames();  // the drag's or the zoom's frame, as an overlay
    void ToggleFrame(const TRect& r);
    void PopupAt(QMenu* menu, TPoint p);
    void SetToolScrollBars();
    bool ZoomBlocked() const;
    template <class F>
    void ChangeView(F&& change);

    bool m_shown = false;
    bool m_frameShown = false;
    TRect m_frame{};
};
