#pragma once
// Drawing helpers that the shell's and the editors' windows share, drawn
// through the canvas so that they are the same on screen, in pictures and
// on paper.

#include "Canvas.h"

// Clips the canvas to r for one block; its end restores the clip that was
// in force before.
class CClipRegion {
public:
    CClipRegion(ui::TCanvas* canvas, const TRect& r);
    ~CClipRegion();
    CClipRegion(const CClipRegion&) = delete;
    CClipRegion& operator=(const CClipRegion&) = delete;

private:
    ui::TCanvas* m_canvas;
};

// A rectangle outline as four lines with the current pen; not filled.
void DrawRect(ui::TCanvas* canvas, int x1, int y1, int x2, int y2);
void DrawRect(ui::TCanvas* canvas, const TRect& r);
// The same around (x, y), halfSize pixels out on every side.
void DrawRect(ui::TCanvas* canvas, int x, int y, int halfSize);
// The pixel height of the canvas's font.
int FontHeight(const ui::TCanvas* canvas);
// One pixel in the pen colour. On paper and in previews the canvas makes
// it a dot of the page's scale, never less than a device pixel, so that
// the dotted grids print.
void DrawPixel(ui::TCanvas* canvas, int x, int y);

// Black-and-white printing: every pen and text colour turns black, grid
// and secondary lines grey, backgrounds white; otherwise c as it is.
TColor _black_(TColor c);
TColor _gray_(TColor c);
TColor _white_(TColor c);

// A colour list slot holding this value has no single colour.
constexpr TColor kMixedColor = 0x0FFFFFFF;

// One item of a colour list: the text at left + 30 and a swatch of
// item_color (hatched white for kMixedColor) in a black and a white frame.
// With fill the item is first filled with color, else with the brush the
// canvas has.
void OutColorItem(ui::TCanvas* canvas, const TRect& rect, const AnsiString& text, TColor item_color, bool fill,
                  TColor color);

// One end button of a flat scroll bar, w pixels wide, at the right or left
// of area, with an outward arrow, black when active, silver when not.
// second_color is not used.
void OutScrollBar(ui::TCanvas* canvas, TColor fill_color, TColor second_color, const TRect* area, bool at_right,
                  bool with_arrow, bool active, int width);

// The divider between two graph panes at height y across r.
void DrawSplitter(ui::TCanvas* canvas, const TRect& r, int y);
// The same shades along r: light and middle at its top, dark at its bottom.
void DrawSplitterRect(ui::TCanvas* canvas, const TRect& r);

// p turned by quarter turns (d modulo 4, clockwise on the screen), its y
// mirrored first when mirror is set.
TPoint Dir(const TPoint& p, int d, bool mirror);
