#pragma once
// Where the tool windows draw their grid lines: the values of a scale's
// range on rounded steps and their pixels in a rectangle whose plot area
// is plotWidth by plotHeight pixels (the rectangle's extra width or height
// carries the same scale). At most kMaxGridLines lines, however small the
// step against the range.

#include "Types.h"

#include <vector>

namespace toolgrid {

constexpr int kMaxGridLines = 200;

struct SGridLine {
    int pos;       // x of a vertical line, y of a horizontal one
    double value;  // the label's value
};

// Vertical lines for the x range left … right; horSize is the preferred
// pixel spacing of the grid.
std::vector<SGridLine> VertGridLines(double left, double right, TRect rect, int plotWidth, int horSize);
// Horizontal lines for the y range bottom … top (top may lie below bottom:
// the labels then show the values of the reversed axis).
std::vector<SGridLine> HorGridLines(double top, double bottom, TRect rect, int plotHeight, int horSize,
                                    int fontHeight);

// Lines at the powers of ten of a logarithmic axis from lo to hi (both
// above 0), over pixels from start: lo at start, or hi at start when the
// axis runs downward (a vertical one).
std::vector<SGridLine> LogGridLines(double lo, double hi, int start, int pixels, bool downward);

}  // namespace toolgrid
