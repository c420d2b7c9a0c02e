#pragma once
// A sheet's view: its zoom and scroll, and the two primitives that draw
// in it. Three coordinate systems meet here:
//   pixels  the paint box's client area, y down;
//   grid    integer grid points, one step being m_size pixels;
//   pct     1/32 of a grid step (grid point g is pct point 32 * g), the
//           unit of symbol programs and text offsets.
// Every int a conversion gives lies within ±kCoordLimit, whatever the
// view and the point, so that sums of two of them still fit in an int.

#include "AnsiString.h"
#include "Canvas.h"
#include "Types.h"

class CXMLNode;

// Grid and pct points read from files are limited to these: 32 times a
// grid point, and the sum of two pct points, still fit in an int.
constexpr int kGridLimit = 1 << 24;
constexpr int kPctLimit = 1 << 29;
constexpr int kCoordLimit = 1 << 30;

TPoint LimitGridPoint(TPoint p);
TPoint LimitPctPoint(TPoint p);

// The symbols' fill and text colours take this value for "none".
constexpr TColor kNoColor = 0x0FFFFFFF;

class CVC {
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 128;

    int m_size = 32;  // pixels per grid step
    double m_center_x = 0;  // grid point at the paint box's centre
    double m_center_y = 0;
    // From the last UpdateVC: the paint box, its centre and the grid
    // points fully inside it.
    TPoint m_screen_center;
    TRect m_screen_rect;
    TRect m_grid_rect;

    virtual ~CVC() = default;

    // "size", "center_x" and "center_y" in the node's direction; a missing
    // attribute keeps the value. A pitch read is limited to 1..128 and a
    // centre that is not a finite number reads as 0. False for no node.
    bool SerializeVC(CXMLNode* node);

    // Takes the paint box's client rectangle.
    void UpdateVC(TRect r);

    TPoint ScreenToGrid(TPoint p) const;
    void ScreenToDoubleGrid(TPoint p, double& x, double& y) const;
    // Truncated toward zero.
    TPoint GridToScreen(TPoint g) const;
    TPoint ScreenToPct(TPoint p) const;
    // Both corners, then ordered.
    TRect ScreenToPct(TRect r) const;
    TPoint PctToScreen(TPoint q) const;
    static TPoint GridToPct(TPoint g);
    static TPoint PctToGrid(TPoint q);

    // True when p, or all of r, lies more than margin grid steps outside
    // m_grid_rect.
    bool OutsideGridRect(TPoint p, int margin) const;
    bool OutsideGridRect(TRect r, int margin) const;
    // Scrolls a quarter of the view toward p when p is outside
    // m_grid_rect; true when it scrolled.
    bool ShiftGridRect(TPoint p);

    // One zoom step (1 in, else out) about the centre; false at the limit,
    // with nothing changed.
    bool Zoom(int dir);
    // The same, keeping the grid point under pixel p where it is.
    bool ZoomPoint(bool in, TPoint p);
    // Centres the grid rectangle r and picks the largest pitch at which it
    // fits the paint box of the last UpdateVC.
    void ZoomRect(TRect r);

    // Writes text at the pct point 32 * pos + offset turned with dir and
    // mirror, in font scaled to the pitch and percent, turned by
    // (4 - textdir) quarter turns. Modes -2, -3 and -4 write one line with
    // the anchor at half a cell height, half the width or half a cell
    // height before the end along it; other modes split the text at its
    // line breaks into a block centred on the anchor, the lines centred
    // (0), right-aligned (1) or left-aligned. With draw false nothing is
    // written but the canvas takes the font. Gives the pixels the text
    // covers.
    TRect TextDraw(ui::TCanvas* canvas, const ui::FontSpec& font, TPoint pos, int dir, bool mirror, TPoint offset,
                   int textdir, const AnsiString& text, TColor color, int percent, bool draw, int mode);

    // Draws a symbol program (PictProgram.h) at grid point pos, turned
    // with dir and mirror, lines width/32 of a grid step wide. Under an
    // XOR pen the texts and fills are left out.
    void PictDraw(ui::TCanvas* canvas, const int* drawing, TPoint pos, int dir, bool mirror, int width, TColor line,
                  TColor text, TColor fill);

private:
    // m_size as the arithmetic may use it, whatever was put there.
    int Size() const;
};
