#pragma once
// The view arithmetic of the tool windows: what a pan, a zoom rectangle, a
// wheel turn, a double click, a zoom command or a fit does to the window's
// scale for each window kind (3 XY, 4 eye diagram, 5 amplitude histogram,
// 6 FFT, 7 histogram, 11 Smith chart, 12 Nyquist plot, 13 AC histogram,
// 14 DC sweep). Pixels are those of the paint box; the plot area starts at
// the margin and is W by H pixels. Each operation that changes the view
// pushes the scale first (merge kind 0 unless told otherwise) and answers
// whether the view changed.

#include "Types.h"

class CScale;

namespace toolview {

struct SGeom {
    int margin = 0;
    int plotWidth = 1;   // W
    int plotHeight = 1;  // H
    int clientWidth = 1;
    int clientHeight = 1;
    // The FFT window with its phase in a pane of its own: the rows of the
    // two panes (top inclusive, bottom exclusive); otherwise magnitude
    // covers the client and phaseBottom == phaseTop.
    int magTop = 0, magBottom = 1;
    int phaseTop = 0, phaseBottom = 0;
    bool PhasePane() const { return phaseBottom > phaseTop; }
};

// The wheel actions of the preferences.
enum EWheel { whNone = 0, whHorZoom = 1, whVertZoom = 2, whZoom = 3, whHorScroll = 4, whVertScroll = 5 };

// Kinds with a horizontal zoom (the "+", "-" and fit buttons).
bool HasHorZoom(int kind);
// Kinds whose horizontal axis a zoom rectangle or wheel may change.
bool ZoomsHor(int kind);
// The chart kinds (Smith, Nyquist), which zoom about a centre.
bool IsChart(int kind);

// Moves the view with the mouse from last to p (the pan drag); in the FFT
// window inPhase moves the phase axis vertically.
bool Pan(CScale& s, int kind, const SGeom& g, TPoint last, TPoint p, bool inPhase);

// The axes a zoom rectangle from down to p applies to: bit 0 horizontal
// (at least 8 pixels wide, never for kinds 4, 7 and 13), bit 1 vertical.
int ZoomAxes(int kind, TPoint down, TPoint p);
// The rectangle spanned by two points, left <= right and top <= bottom.
TRect NormalRect(TPoint a, TPoint b);
// Zooms into r on the given axes; no axes changes nothing and pushes no
// undo step.
bool ZoomRect(CScale& s, int kind, const SGeom& g, TRect r, int axes, bool inPhase);

// The double click: the point goes to the middle of the view.
bool Centre(CScale& s, int kind, const SGeom& g, TPoint p, bool inPhase);

// One zoom step about the middle (the commands and Page keys); push false
// leaves the undo step to the caller.
bool HorZoom(CScale& s, int kind, bool in, bool push = true);
bool VertZoom(CScale& s, int kind, bool in, bool push = true);
// Smith chart and Nyquist plot: one step about the chart centre.
bool ChartZoom(CScale& s, int kind, bool in);

// Zooms about a pixel by steps (no push).
void HorZoomPoint(CScale& s, int kind, const SGeom& g, bool in, int x, double steps);
void VertZoomPoint(CScale& s, int kind, const SGeom& g, bool in, int y, double steps, bool inPhase);
// The charts' zoom about the mouse point.
void ChartZoomPoint(CScale& s, int kind, const SGeom& g, bool in, TPoint p, double steps);

// A wheel turn of delta (120 a notch) with the action of the held keys;
// turns of one action and direction make one undo step.
bool Wheel(CScale& s, int kind, const SGeom& g, int action, int delta, TPoint p, bool invert, bool inPhase);

// The arrow keys: one line of scrolling, pushed with kind 0.
bool KeyScroll(CScale& s, int kind, bool horizontal, bool upOrLeft);

// Fits: lo and hi are the kind's extremes (XY: the X trace's values; the
// amplitude histogram: the document's range; FFT: the bin width and the
// highest frequency; DC sweep: the first and last parameter value). Not a
// number or an empty range changes nothing.
bool FitHor(CScale& s, int kind, double lo, double hi);
// XY, eye, DC: the traces' values in divisions; amplitude histogram: hi
// is the largest bin count; FFT, histograms: the values drawn.
bool FitVert(CScale& s, int kind, double lo, double hi);
// Smith chart and Nyquist plot from the extremes of the curves drawn.
bool FitChart(CScale& s, int kind, const SGeom& g, double xMin, double xMax, double yMin, double yMax);

}  // namespace toolview
