#pragma once
// Where the histogram tools draw: n columns laid out on the width W
// (integer products and divisions, so that the columns tile the width
// exactly) and the rows of values on the vertical axis.

namespace cslayout {

// Left edge of column g of n (its right edge is the left edge of g + 1).
int ColumnLeft(int W, int g, int n);
// The centre of column g, where "Line" puts its point.
int LineX(int W, int g, int n);
// A value on the linear axis: top at y = m, bottom at y = m + H.
int ValueY(double v, double top, double bottom, int H, int m);
// A value on the AC histogram's axis from T (top) to B (bottom), in the
// halves of H and of the rectangle's bottom taken in integers.
int ValueYAC(double v, double T, double B, int H, int rectBottom);

}  // namespace cslayout
