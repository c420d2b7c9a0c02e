/*
 * Draws shared shapes on a ui::TCanvas and supplies helpers for clipping, black-and-white colours,
 * turned points and font height. The drawing functions work through the canvas's current pen and
 * brush, and several leave them changed, so callers set their own again afterwards. _is_bw_
 * switches the colours of _black_, _gray_, _white_ and the splitters, while OutColorItem and
 * OutScrollBar do not look at it.
 */
#include "Drawing.h"

#include "Globals.h"

#include <cstdlib>

// The canvas must outlive this object, and regions on one canvas must end in reverse order of
// their start.
CClipRegion::CClipRegion(ui::TCanvas* canvas, const TRect& r) : m_canvas(canvas)
{
    m_canvas->PushClip(r);
}

CClipRegion::~CClipRegion()
{
    m_canvas->PopClip();
}

void DrawRect(ui::TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y1);
    canvas->LineTo(x2, y2);
    canvas->LineTo(x1, y2);
    canvas->LineTo(x1, y1);
}

void DrawRect(ui::TCanvas* canvas, const TRect& r)
{
    DrawRect(canvas, r.left, r.top, r.right, r.bottom);
}

void DrawRect(ui::TCanvas* canvas, int x, int y, int halfSize)
{
    DrawRect(canvas, x - halfSize, y - halfSize, x + halfSize, y + halfSize);
}

void DrawPixel(ui::TCanvas* canvas, int x, int y)
{
    canvas->SetPixel(x, y, canvas->pen.color);
}

TColor _black_(TColor c)
{
    return _is_bw_ ? 0x000000 : c;
}

TColor _gray_(TColor c)
{
    return _is_bw_ ? 0x808080 : c;
}

TColor _white_(TColor c)
{
    return _is_bw_ ? 0xFFFFFF : c;
}

// The font colour is the caller's to set. On return the pen is white and the brush holds the
// swatch colour, white for kMixedColor.
void OutColorItem(ui::TCanvas* canvas, const TRect& rect, const AnsiString& text, TColor item_color, bool fill,
                  TColor color)
{
    const int left = rect.left, top = rect.top, bottom = rect.bottom;
    if (fill)
        canvas->brush.color = color;
    canvas->FillRect(rect);
    canvas->TextOut(left + 30, top + 1, text);
    const TRect swatch{left + 2, top + 2, left + 25, bottom - 2};
    if (item_color != kMixedColor) {
        canvas->brush.color = item_color;
        canvas->FillRect(swatch);
    } else {
        // The strokes rise at 45 degrees: with h = 18 the first runs from (left + 2, top + 11) to
        // (left + 12, top + 1), 10 across and 10 up.
        const int h = bottom - top;
        canvas->pen.color = 0x000000;
        canvas->brush.color = 0xFFFFFF;
        canvas->FillRect(swatch);
        const TPoint strokes[4][2] = {
            {{left + 2, bottom - 7}, {left + h - 6, top + 1}},
            {{left + 5, bottom - 2}, {left + h + 2, top + 1}},
            {{left + 13, bottom - 2}, {left + h + 10, top + 1}},
            {{left + 21, bottom - 2}, {left + 26, bottom - 7}},
        };
        for (const auto& s : strokes) {
            canvas->MoveTo(s[0].x, s[0].y);
            canvas->LineTo(s[1].x, s[1].y);
        }
    }
    // The black frame runs just outside the swatch and the white one a pixel beyond it.
    canvas->pen.color = 0x000000;
    DrawRect(canvas, left + 1, top + 1, left + 25, bottom - 2);
    canvas->pen.color = 0xFFFFFF;
    DrawRect(canvas, left, top, left + 26, bottom - 1);
}

void OutScrollBar(ui::TCanvas* canvas, TColor fill_color, TColor, const TRect* area, bool at_right, bool with_arrow,
                  bool active, int width)
{
    const TRect& r = *area;
    const TRect strip = at_right ? TRect{r.right - width, r.top, r.right, r.bottom}
                                 : TRect{r.left, r.top, r.left + width, r.bottom};
    // Only the brush is put back; the pen settings for the arrow stay on the canvas.
    const TColor brush = canvas->brush.color;
    canvas->brush.color = fill_color;
    canvas->FillRect(strip);
    canvas->brush.color = brush;
    if (!with_arrow)
        return;
    canvas->pen.color = active ? 0x000000 : 0xC0C0C0;
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
    const int m = r.bottom / 2;
    // The tip points outward; "inward" runs towards the bar's middle.
    const int tip = at_right ? r.right - 5 : 5;
    const int in = at_right ? -1 : 1;
    canvas->MoveTo(tip, m);
    canvas->LineTo(tip + 8 * in, m);
    // The columns grow from the tip inward, k = 7 reaching seven rows above and below m, and form
    // the arrow head.
    for (int k = 1; k <= 7; ++k) {
        canvas->MoveTo(tip + k * in, m - k);
        canvas->LineTo(tip + k * in, m + k + 1);
    }
}

namespace {

void SplitterLine(ui::TCanvas* canvas, const TRect& r, int y, TColor color)
{
    canvas->pen.color = color;
    canvas->MoveTo(r.left, y);
    canvas->LineTo(r.right, y);
}

struct SplitterShades {
    TColor light, middle, dark;
};

SplitterShades Shades()
{
    // On paper the light shade turns black too, as near-white would hardly show.
    return _is_bw_ ? SplitterShades{0x000000, 0x808080, 0x000000} : SplitterShades{0xEEEEEE, 0xAAAAAA, 0x777777};
}

// Earlier drawing may have left a wide or dashed pen; SplitterLine sets only the colour.
void SolidPen(ui::TCanvas* canvas)
{
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
}

}  // namespace

void DrawSplitter(ui::TCanvas* canvas, const TRect& r, int y)
{
    const SplitterShades s = Shades();
    SolidPen(canvas);
    SplitterLine(canvas, r, y - 1, s.light);
    SplitterLine(canvas, r, y, s.middle);
    SplitterLine(canvas, r, y + 1, s.dark);
}

void DrawSplitterRect(ui::TCanvas* canvas, const TRect& r)
{
    const SplitterShades s = Shades();
    SolidPen(canvas);
    SplitterLine(canvas, r, r.top, s.light);
    SplitterLine(canvas, r, r.top + 1, s.middle);
    SplitterLine(canvas, r, r.bottom, s.dark);
}

TPoint Dir(const TPoint& p, int d, bool mirror)
{
    const int y = mirror ? -p.y : p.y;
    // The mask also wraps negative turns: -1 acts as 3. With y pointing down, (3, 1) and d = 1
    // give (-1, 3), or (1, 3) when mirrored.
    switch (d & 3) {
    case 0:
        return {p.x, y};
    case 1:
        return {-y, p.x};
    case 2:
        return {-p.x, -y};
    default:
        return {y, -p.x};
    }
}

int FontHeight(const ui::TCanvas* canvas)
{
    // The height may be negative, hence abs; at 0 a digit is measured instead.
    if (canvas->font.height != 0)
        return std::abs(canvas->font.height);
    return std::abs(canvas->TextHeight("0"));
}
