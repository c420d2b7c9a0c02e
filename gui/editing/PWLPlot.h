#pragma once
// The PWL editor's picture, drawn through a canvas: the table's values as
// a step graph and, for an element with a characteristic, the
// characteristic beside it, each with the sampled function and the
// characteristic's approximation error.

#include "Canvas.h"
#include "Types.h"

namespace pwl {

class CTable;

struct SPlotOptions {
    bool graphs = true;
    bool dataPoints = true;
    bool gridlines = true;
    bool numbers = true;
    bool function = true;  // and a function was given
    bool error = false;
    double errorScale = 1.0;
};

// The plot rectangles of a client rectangle: one, or value and
// characteristic side by side.
void PlotRects(const TRect& client, bool two, TRect& value, TRect& characteristic);
// The pixel row of y on a plot of lo .. hi.
int PlotRow(const TRect& r, double y, double lo, double hi);
// The value plot's and the characteristic plot's ranges.
void ValueRange(const CTable& table, double& lo, double& hi);
void CharRange(const CTable& table, double& lo, double& hi);

void DrawPlotPWL(ui::TCanvas* canvas, const TRect& client, const CTable& table, const SPlotOptions& options);

}  // namespace pwl
