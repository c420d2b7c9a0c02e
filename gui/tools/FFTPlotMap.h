#pragma once
// Where the FFT window draws a spectrum: the pixel mapping of its bins on
// linear or logarithmic axes, and the strokes of each drawing style. No Qt:
// the window draws the strokes as they come.

#include "Types.h"

#include <vector>

namespace fftplot {

struct SAxes {
    double left = 0, right = 1;   // frequency
    double top = 1, bottom = 0;   // magnitude
    double phaseTop = 180, phaseBottom = -180;
    bool hlog = false, vlog = false;
};

// The pane the magnitude (or phase) is drawn in: x = margin + W * …, rows
// top + margin … top + margin + H.
struct SPane {
    int margin = 0;
    int width = 1;   // W
    int top = 0;     // the pane's first row
    int height = 1;  // H: the pane's rows less twice the margin
};

// Drawing limits: pixels are clamped to them in double before they become
// integers.
struct SLimits {
    double minX = -1e6, maxX = 1e6, minY = -1e6, maxY = 1e6;
};

struct SSpectrum {
    const double* mag = nullptr;
    const double* phase = nullptr;
    int count = 0;
    double binWidth = 0;
};

// A connected line: the first point is a move.
using Stroke = std::vector<TPoint>;

struct SStrokes {
    std::vector<Stroke> lines;   // style 1
    std::vector<TPoint> points;  // style 64: marker places
    std::vector<Stroke> bars;    // style 4: one two-point stroke per bin
    std::vector<Stroke> steps;   // style 2
    std::vector<Stroke> phaseLines;  // the phase, when asked
};

// The strokes of one spectrum; lineWidth sets the marker spacing; the bin
// width of the steps is the spectrum's. phasePane: the phase's pane, or
// null for no phase.
SStrokes SpectrumStrokes(const SSpectrum& s, int style, const SAxes& axes, const SPane& pane, const SPane* phasePane,
                         const SLimits& limits, int lineWidth);

// The strokes cut to the rectangle (right and bottom inclusive), so that no
// line runs far outside what is shown: each segment keeps its direction, a
// stroke that leaves the rectangle goes on as a new one where it returns.
std::vector<Stroke> ClipStrokes(const std::vector<Stroke>& strokes, const TRect& r);

// The split row of a separate phase pane.
int SplitRow(int bottom, double ratio);

}  // namespace fftplot
