#pragma once
// The size arithmetic of the picture and print dialog: where a window's
// picture of w × h pixels goes in the preview panel, on the paper shape
// and on the printed page. Sizes of 0 or less give an empty place, so no
// caller ever divides by zero.

namespace printlayout {

struct SPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const SPlace&) const = default;
};

// a * b / c rounded to the nearest integer (halves away from zero), with
// a 64-bit product; 0 when c is 0.
int MulDiv(int a, int b, int c);

// The margin round a picture fitted into the preview panel.
constexpr int kPanelMargin = 12;

// A w × h picture in a panel of panelW × panelH: proportions kept, fitted
// with a margin on the tighter side and centred on the other; a picture
// that fits as it is keeps its own size, centred (never enlarged).
SPlace FitPicture(int panelW, int panelH, int w, int h);

// The printable part of a paper shape: 1/1.2 of its size, a tenth of
// that in from its top left corner.
SPlace PrintableArea(const SPlace& shape);

// A w × h picture at the top left of area, as large as fits with its
// proportions kept (enlarged if need be).
SPlace FitInArea(const SPlace& area, int w, int h);

// Where Print puts a w × h picture on a page of pageW × pageH printer
// pixels: the printable area of the page taken as a shape at 0, 0.
SPlace PagePlace(int pageW, int pageH, int w, int h);

// The top row of the frame round a docked table below a plot of
// plotHeight in a window of totalHeight, for a picture height pixels high.
int TableFrameTop(int height, int plotHeight, int totalHeight);

}  // namespace printlayout
