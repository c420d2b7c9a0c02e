#pragma once
// What every window's drawing code draws on, without Qt: a canvas with a
// pen, a brush and a font, in integer device pixels. The rules are the
// system's: a line leaves out its end pixel, Rectangle and FillRect leave
// out the right column and the bottom row, Arc runs counter-clockwise,
// nothing is antialiased. A text's cell starts at its point; a font with
// an orientation (tenths of a degree, counter-clockwise) turns the text
// about that point.
//
// A pen in XOR mode draws nothing into the picture: on a paint box the
// primitive goes into the box's overlay (drawing it again takes it out),
// on other canvases it is left out.

#include "AnsiString.h"
#include "Bitmap.h"
#include "Types.h"

#include <string>

namespace ui {

enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class TPenMode { Copy, Xor };
enum class TBrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct TPen {
    TColor color = 0x000000;
    int width = 1;
    TPenStyle style = TPenStyle::Solid;
    TPenMode mode = TPenMode::Copy;
};

struct TBrush {
    TColor color = 0xFFFFFF;
    TBrushStyle style = TBrushStyle::Solid;
};

struct FontSpec {
    std::string name = "MS Sans Serif";
    // Points; when height is above 0 it wins and gives the cell height in
    // pixels.
    int size = 8;
    int height = 0;
    TColor color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int orientation = 0;
    bool operator==(const FontSpec&) const = default;
};

// Text sizes of a font, in pixels.
class TFontMetrics {
public:
    virtual ~TFontMetrics() = default;
    virtual int TextWidth(const FontSpec& font, const AnsiString& text) const = 0;
    virtual int TextHeight(const FontSpec& font, const AnsiString& text) const = 0;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;

    TPen pen;
    TBrush brush;
    FontSpec font;
    // Text cells are filled with the brush unless transparent.
    bool transparentText = false;

    virtual void MoveTo(int x, int y) { m_penPos = {x, y}; }
    // From the pen position to (x, y), end pixel excluded; the pen moves.
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const TPoint* points, int count) = 0;
    // Outline with the pen, inside with the brush: columns left..right-1,
    // rows top..bottom-1.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Polygon(const TPoint* points, int count) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // The ellipse in the box, counter-clockwise from the ray to (x3, y3) to
    // the ray to (x4, y4); Chord closes it with a line, Pie with two radii.
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    // The brush over the rectangle, right column and bottom row excluded.
    virtual void FillRect(const TRect& r) = 0;
    // A one-pixel frame in the brush colour.
    virtual void FrameRect(const TRect& r) = 0;
    virtual void TextOut(int x, int y, const AnsiString& text) = 0;
    // The picture unscaled with its top-left pixel at (x, y).
    virtual void Draw(int x, int y, const TBitmap& image) = 0;
    // The picture scaled to the pixels of r (right column and bottom row
    // excluded), without smoothing.
    virtual void StretchDraw(const TRect& r, const TBitmap& image) = 0;
    virtual void SetPixel(int x, int y, TColor color) = 0;
    virtual TColor GetPixel(int x, int y) const = 0;
    virtual int TextWidth(const AnsiString& text) const = 0;
    virtual int TextHeight(const AnsiString& text) const = 0;
    // Clipping to r (intersected with the clip in force) until the
    // matching PopClip, which restores the clip that was in force.
    virtual void PushClip(const TRect& r) = 0;
    virtual void PopClip() = 0;
    // Paints r again from the drawing's model where the canvas' owner
    // keeps one; false when it cannot, and the caller paints over it.
    virtual bool Restore(const TRect&) { return false; }

    TPoint PenPos() const { return m_penPos; }

protected:
    TPoint m_penPos;
};

}  // namespace ui
