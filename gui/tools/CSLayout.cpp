/*
 * Turns histogram columns and axis values into whole pixel positions, with 0 for a column when n
 * is not positive.
 */
#include "CSLayout.h"

#include "ToolPolyline.h"

#include <cstdint>

namespace cslayout {

int ColumnLeft(int W, int g, int n)
{
    // Widening W first keeps the product from overflowing int.
    return n > 0 ? int(int64_t(W) * g / n) : 0;
}

int LineX(int W, int g, int n)
{
    return n > 0 ? toolline::Pixel(double(W) * (g + 0.5) / n) : 0;
}

int ValueY(double v, double top, double bottom, int H, int m)
{
    return toolline::Pixel(H * (v - top) / (bottom - top) + m);
}

int ValueYAC(double v, double T, double B, int H, int rectBottom)
{
    return toolline::Pixel((H / 2) * ((v - (T + B) * 0.5) / (T - B)) * (-2) + rectBottom / 2);
}

}  // namespace cslayout
