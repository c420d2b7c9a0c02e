/*
 * Works out where a picture goes, in integers with 64-bit products so that large sizes do not
 * overflow. For a page, PagePlace shrinks the sheet with PrintableArea and passes the result to
 * FitInArea; FitPicture serves the preview panel on its own. Both fits scale the free side with
 * MulDiv.
 */
#include "PrintLayout.h"

#include "Saturate.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace printlayout {

namespace {

// trunc(v / 1.2) and trunc(v * 0.1) for v >= 0, exactly, without the
// floating-point steps.
int Shrunk(int v)
{
    return SaturatedInt(static_cast<int64_t>(std::max(v, 0)) * 5 / 6);
}

int Tenth(int v)
{
    return std::max(v, 0) / 10;
}

}  // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    int64_t num = static_cast<int64_t>(a) * b;
    int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Half the divisor is added to the magnitude and the sign put back after: -7 * 1 / 2 gives
    // -((7 + 1) / 2) = -4.
    const int64_t half = den / 2;
    return SaturatedInt(num >= 0 ? (num + half) / den : -((-num + half) / den));
}

SPlace FitPicture(int panelW, int panelH, int w, int h)
{
    if (w <= 0 || h <= 0 || panelW <= 0 || panelH <= 0)
        return {};
    SPlace p;
    // Compares panelW / w with panelH / h without dividing. A 400 × 100 picture in a 224 × 124
    // panel is limited by width: 200 × 50 at 12, 37.
    if (static_cast<int64_t>(panelW) * h <= static_cast<int64_t>(panelH) * w) {
        p.width = panelW - 2 * kPanelMargin;
        p.height = MulDiv(p.width, h, w);
        p.left = kPanelMargin;
        p.top = (panelH - p.height) / 2;
    } else {
        p.height = panelH - 2 * kPanelMargin;
        p.width = MulDiv(p.height, w, h);
        p.top = kPanelMargin;
        p.left = (panelW - p.width) / 2;
    }
    if (p.width > w) {
        p.width = w;
        p.height = h;
        p.left = (panelW - w) / 2;
        p.top = (panelH - h) / 2;
    }
    // A panel of 24 pixels or less on the tighter side has no room inside its margins.
    if (p.Empty())
        return {};
    return p;
}

SPlace PrintableArea(const SPlace& shape)
{
    if (shape.Empty())
        return {};
    SPlace a;
    a.width = Shrunk(shape.width);
    a.height = Shrunk(shape.height);
    // A tenth of the shrunk width: paper 1200 wide gives 1000, with 100 left on each side.
    a.left = Tenth(a.width) + shape.left;
    a.top = Tenth(a.height) + shape.top;
    return a;
}

SPlace FitInArea(const SPlace& area, int w, int h)
{
    if (area.Empty() || w <= 0 || h <= 0)
        return {};
    SPlace p{area.left, area.top, 0, 0};
    if (static_cast<int64_t>(h) * area.width <= static_cast<int64_t>(w) * area.height) {
        p.width = area.width;
        p.height = MulDiv(area.width, h, w);
    } else {
        p.height = area.height;
        p.width = MulDiv(area.height, w, h);
    }
    if (p.Empty())
        return {};
    return p;
}

SPlace PagePlace(int pageW, int pageH, int w, int h)
{
    return FitInArea(PrintableArea({0, 0, pageW, pageH}), w, h);
}

int TableFrameTop(int height, int plotHeight, int totalHeight)
{
    return MulDiv(height, plotHeight, totalHeight) - 1;
}

}  // namespace printlayout
