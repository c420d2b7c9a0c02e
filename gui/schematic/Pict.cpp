/*
 * Draws, saves, loads and hit-tests the free decorations of a schematic: lines, ovals, rectangles,
 * text boxes and bitmaps. One class covers them, switching on m_pict_type, and positions are kept
 * in pct units in m_p and m_p1: two ends or corners for shapes, anchor and pointer tip for text
 * and images. Drawing a text or image stores its screen box in m_drawn_rect, and the frame, the
 * pointer, hit-testing and the size query read it afterwards, so these depend on an earlier draw.
 * Loading and storing share one routine that follows the node's m_store flag.
 */
#include "Pict.h"

#include "Drawing.h"
#include "globals.h"
#include "globalsCipher.h"
#include "ImageCodec.h"
#include "Placement.h"
#include "Preferences.h"
#include "PrintLayout.h"
#include "Saturate.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// A width from a file may be anything: the pen takes a sane one.
constexpr int kMaxPictWidth = 1 << 16;
// Dashes are laid only over this box of screen pixels, far larger than
// any device, so that a huge picture cannot stall the drawing.
constexpr double kDashBox = 1 << 16;
// A dashed oval stops after this many dashes, for the same reason.
constexpr int kMaxArcDashes = 1 << 20;

// Limiting the view's size here bounds the pen, margin and arrow head computations that multiply
// by it.
int Pitch(const CVC* vc)
{
    return std::clamp(vc->m_size, CVC::kMinSize, CVC::kMaxSize);
}

// The all-zero rectangle is the mark for "not drawn", which is also what DrawImage stores when
// there is no bitmap.
bool Empty(const TRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

TRect Ordered(TPoint a, TPoint b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Edges are inclusive, so rectangles that merely touch overlap. Both must be ordered, left <=
// right and top <= bottom.
bool Overlap(const TRect& a, const TRect& b)
{
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

bool Inside(int64_t x, int64_t y, const TRect& r)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "0x" and pairs of hexadecimal digits, nothing else.
bool IsHexText(const std::string& s)
{
    // The bare prefix "0x" passes, as it has no digits to fail on; the odd-length test rejects
    // half a byte.
    if (s.size() < 2 || s.size() % 2 != 0 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return false;
    return std::all_of(s.begin() + 2, s.end(), IsHexDigit);
}

// Messages pile up on the node, one per line, so an earlier error is kept.
void AddError(CXMLNode* node, const char* text)
{
    if (!node->m_error.IsEmpty())
        node->m_error += "\n";
    node->m_error += text;
}

// The part of the segment from p to p + d (parameter 0..1) inside the dash
// box; false when none.
bool ClipToDashBox(double px, double py, double dx, double dy, double& u0, double& u1)
{
    // The range starts as the whole segment and each of the four box edges can only narrow it.
    // With px = -100000, dx = 200000 and a flat line at y = 0, the left edge gives u0 = 34464 /
    // 200000 = 0.172 and the right edge u1 = 165536 / 200000 = 0.828.
    u0 = 0;
    u1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {px + kDashBox, kDashBox - px, py + kDashBox, kDashBox - py};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge never crosses it: it is either wholly out, or the edge
        // sets no limit. This also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters across this edge, so it raises the start; positive p
        // means it leaves, so it lowers the end. Ending with u0 > u1 means the segment misses the
        // box.
        if (p[i] < 0)
            u0 = std::max(u0, t);
        else
            u1 = std::min(u1, t);
    }
    return u0 <= u1;
}

}  // namespace

// Only the text kinds get a font here. For the others m_font stays null, so code that uses it must
// check first.
CPict::CPict(int type)
    : m_pict_width(CirPictLineWidth), m_pict_color(CirPictLineColor), m_bck_color(CirPictBckColor), m_pict_type(type)
{
    if (type == PCT_PICT_VARS || type == PCT_PICT_TEXT)
        m_font = std::make_unique<ui::FontSpec>(CirPictFont);
}

AnsiString CPict::GetPictTypeName(int type)
{
    switch (type) {
    case PCT_PICT_VARS:
    case PCT_PICT_TEXT:
    case PCT_PICT_IMAGE:
    case PCT_PICT_LINE:
    case PCT_PICT_OVAL:
    case PCT_PICT_RECT: return TypeName(type);
    default: return "";
    }
}

// Takes ownership of the bitmap; null clears it. The reduced copy must go too, because ReducedCopy
// recognises its cached copy by width alone and would go on showing the old picture.
void CPict::SetImage(std::unique_ptr<ui::TBitmap> image)
{
    m_image = std::move(image);
    m_image_copy.reset();
}

// Moves the pointer tip out when it lies within the drawn box, since DrawPointer draws nothing
// there. The new tip is straight below the anchor by 1.3 box heights: a box from y = 100 to 200
// with its anchor at 150 puts the tip at about 280. It needs m_drawn_rect from a drawing with the
// same view.
void CPict::PlacePointerTip(const CVC& vc)
{
    const TRect r = vc.ScreenToPct(m_drawn_rect);
    if (m_p1.x < r.left || m_p1.x > r.right || m_p1.y < r.top || m_p1.y > r.bottom)
        return;
    m_p1 = m_p;
    m_p1.y = DoubleToInt(m_p.y + 1.3 * (double(r.bottom) - r.top));
}

// Gives shapes a standard order of points without changing how they look. Text and images are left
// alone, as their two points have different roles.
void CPict::Normalize()
{
    switch (m_pict_type) {
    case PCT_PICT_OVAL:
    case PCT_PICT_RECT:
        // The axes are swapped separately, which leaves m_p at the least x and y and m_p1 at the
        // greatest. A line can't be treated so: it would flip to the other diagonal.
        if (m_p.y > m_p1.y)
            std::swap(m_p.y, m_p1.y);
        if (m_p.x > m_p1.x)
            std::swap(m_p.x, m_p1.x);
        break;
    case PCT_PICT_LINE:
        if (m_p.y > m_p1.y || (m_p.y == m_p1.y && m_p.x > m_p1.x)) {
            std::swap(m_p, m_p1);
            // Exchanging the ends must also exchange the arrow codes, or the head would jump to
            // the other end. 1 and 2 trade places, as do 4 and 5; 0, 3 and 6 are the same from
            // both ends.
            static const int swapped[] = {0, 2, 1, 3, 5, 4, 6};
            if (m_arrow >= 0 && m_arrow <= 6)
                m_arrow = swapped[m_arrow];
        }
        break;
    default: break;
    }
}

// Scales the stored width by the view's pitch, with 32 as the pitch at which it is used as is:
// width 4 at pitch 16 gives 2 pixels. The result is at least 1, so thin lines stay visible when
// zoomed out.
int CPict::PictPenWidth(const CVC* vc) const
{
    return std::max(1, printlayout::MulDiv(std::clamp(m_pict_width, 0, kMaxPictWidth), Pitch(vc), 32));
}

// Draws one segment in screen pixels, solid or dashed, with optional heads. Arrow codes 1, 2 and 3
// put a head at the second end, the first end or both; 4 to 6 do the same with heads twice as
// long. Other codes draw none.
void CPict::DrawMyLine(ui::TCanvas* canvas, CVC* vc, int x1, int y1, int x2, int y2, int arrow)
{
    const int w = PictPenWidth(vc);
    canvas->pen.width = w;
    // Head length in pixels: width 2 at pitch 32 gives (2 + 2) * 32 / 8 = 16.
    int64_t h = (int64_t(std::clamp(m_pict_width, 0, kMaxPictWidth)) + 2) * Pitch(vc) / 8;
    if (arrow > 3)
        h *= 2;
    const int e = arrow > 3 ? arrow - 3 : arrow;
    // The style may come straight from a file, so a value outside 1 to 9 becomes solid before it
    // is used to index m_styles.
    const int style = m_style >= 1 && m_style <= 9 ? m_style : 0;
    // Coinciding ends have no length or direction. Both the dash fractions and the head vectors
    // divide by the length, so this case must avoid them.
    const bool same = x1 == x2 && y1 == y2;

    if (style == 0 || same) {
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    } else {
        const double dx = double(x2) - x1, dy = double(y2) - y1;
        const double len = std::sqrt(dx * dx + dy * dy);
        // Dash and gap are table entries in pen widths, turned into fractions of the segment. A
        // dash entry of 3 with a 2-pixel pen on a 120-pixel line gives on = 6 / 120 = 0.05.
        const double on = m_styles[style][0] * double(w) / len, off = m_styles[style][1] * double(w) / len;
        const auto at = [&](double u) {
            return TPoint{static_cast<int>(std::trunc(x1 + u * dx)), static_cast<int>(std::trunc(y1 + u * dy))};
        };
        double u0, u1;
        // When the segment misses the box no dash is laid, but the arrow heads below are still
        // drawn.
        if (ClipToDashBox(x1, y1, dx, dy, u0, u1)) {
            // Start a whole number of periods before the visible part, so
            // that the pattern there is the one from the first end.
            double u = std::floor(u0 / (on + off)) * (on + off);
            do {
                const TPoint s = at(u);
                canvas->MoveTo(s.x, s.y);
                // The last dash is cut at the second end, so the line never runs past it.
                u = std::min(1.0, u + on);
                // A dash of no pixel would vanish: lengthen it.
                for (TPoint q = at(u); u < 1 && q.x == s.x && q.y == s.y; q = at(u))
                    u = std::min(1.0, u + on / 2);
                const TPoint q = at(u);
                canvas->LineTo(q.x, q.y);
                u += off;
            } while (u < u1);
        }
    }

    if (same)
        return;
    // Draws a head with its tip at p, pointing away from o. Each barb goes back by the head length
    // and sideways by 0.3 of it. For a line running right to (200, 100) with length 16, the barbs
    // end at (184, 95) and (184, 105).
    const auto head = [&](int px, int py, int ox, int oy) {
        const double vx = double(px) - ox, vy = double(py) - oy;
        const double len = std::sqrt(vx * vx + vy * vy);
        const double ux = vx / len, uy = vy / len, hd = double(h);
        const auto barb = [&](double bx, double by) {
            canvas->MoveTo(px, py);
            canvas->LineTo(SaturatedInt(int64_t(std::trunc(px - bx * hd + 0.5))),
                           SaturatedInt(int64_t(std::trunc(py - by * hd + 0.5))));
        };
        barb(ux - 0.3 * uy, uy + 0.3 * ux);
        barb(ux + 0.3 * uy, uy - 0.3 * ux);
    };
    if (e == 1 || e == 3)
        head(x2, y2, x1, y1);
    if (e == 2 || e == 3)
        head(x1, y1, x2, y2);
}

// Draws the ellipse that fits the box given by two opposite corners, in either order. Dashes are
// laid by walking the angle theta through one turn from the right-hand end.
void CPict::DrawMyArc(ui::TCanvas* canvas, CVC* vc, int x1, int y1, int x2, int y2)
{
    const int w = PictPenWidth(vc);
    canvas->pen.width = w;
    const int style = m_style >= 1 && m_style <= 9 ? m_style : 0;
    if (style == 0 || (x1 == x2 && y1 == y2)) {
        // From just right of the top middle round to it: the whole ellipse.
        const int cx = SaturatedInt((int64_t(x1) + x2) / 2);
        // When the box is upside down y1 is its lower edge, so the one-pixel offset goes to the
        // other side.
        const int s = y2 > y1 ? 1 : -1;
        canvas->Arc(x1, y1, x2, y2, cx, y1, SaturatedInt(int64_t(cx) + s), y1);
        return;
    }
    const double on = m_styles[style][0] * double(w), off = m_styles[style][1] * double(w);
    const double a = std::fabs(double(x2) - x1) / 2, b = std::fabs(double(y2) - y1) / 2;
    const double cx = (double(x1) + x2) / 2, cy = (double(y1) + y2) / 2;
    // Pixels travelled per radian at angle t. Dividing a length by it gives the angle to advance,
    // which keeps dashes about equally long all round. With a = 100 and b = 50, a 10-pixel dash
    // takes 0.2 radian at the right-hand end but 0.1 at the top.
    const auto step = [&](double t) {
        const double s = std::sin(t), c = std::cos(t);
        return std::sqrt(a * a * s * s + b * b * c * c);
    };
    const auto at = [&](double t) {
        return TPoint{SaturatedInt(int64_t(std::trunc(a * std::cos(t) + cx))),
                      SaturatedInt(int64_t(std::trunc(b * std::sin(t) + cy)))};
    };
    double theta = 0;
    for (int n = 0; n < kMaxArcDashes; ++n) {
        double ds = step(theta);
        // The step is zero at the tip of a flattened ellipse, and dividing by it would give an
        // endless angle.
        if (ds <= 0)
            break;
        const TPoint p = at(theta);
        theta += on / ds;
        const TPoint q = at(theta);
        // A dash less than 3 pixels wide or high is drawn as a straight chord instead of an arc.
        if (std::abs(int64_t(p.x) - q.x) < 3 || std::abs(int64_t(p.y) - q.y) < 3) {
            canvas->MoveTo(q.x, q.y);
            canvas->LineTo(p.x, p.y);
        } else {
            canvas->Arc(x1, y1, x2, y2, q.x, q.y, p.x, p.y);
        }
        // The gap is measured with the step at the dash's end, not at its start, as the curve may
        // have changed by then.
        ds = step(theta);
        if (ds <= 0)
            break;
        theta += off / ds;
        // Written as a negation so that a NaN angle ends the loop as well. The test comes only
        // after a gap, so the last dash may run a little past the starting point.
        if (!(theta < 6.28318530716))
            break;
    }
}

// Draws the picture and, for text and images, refreshes m_drawn_rect. Does nothing without a
// canvas or a view.
void CPict::DrawPct(CGuiDoc*, ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (!canvas || !vc)
        return;
    // A picture without colours of its own takes the defaults again at each draw, overwriting
    // whatever its colour fields held.
    if (m_normal_colors) {
        m_pict_color = CirPictLineColor;
        m_bck_color = CirPictBckColor;
        if (m_font)
            m_font->color = CirPictFont.color;
    }
    canvas->pen.style = ui::TPenStyle::Solid;
    switch (m_pict_type) {
    case PCT_PICT_LINE:
    case PCT_PICT_OVAL:
    case PCT_PICT_RECT: {
        canvas->pen.color = _black_(GetColor(m_pict_color, draw));
        const TPoint a = vc->PctToScreen(m_p), b = vc->PctToScreen(m_p1);
        if (m_pict_type == PCT_PICT_LINE) {
            DrawMyLine(canvas, vc, a.x, a.y, b.x, b.y, m_arrow);
        } else if (m_pict_type == PCT_PICT_OVAL) {
            DrawMyArc(canvas, vc, a.x, a.y, b.x, b.y);
        } else {
            // The fill goes first so that the outline lies on top, and the canvas gets its own
            // brush back. While dragging only the outline is drawn.
            if (!m_drag_image && m_solid) {
                const ui::TBrush kept = canvas->brush;
                canvas->brush = {_white_(m_bck_color), ui::TBrushStyle::Solid};
                canvas->FillRect({a.x, a.y, b.x, b.y});
                canvas->brush = kept;
            }
            // Four separate lines let the sides use the dash styles; the pattern starts afresh at
            // each corner.
            DrawMyLine(canvas, vc, a.x, a.y, a.x, b.y, 0);
            DrawMyLine(canvas, vc, a.x, b.y, b.x, b.y, 0);
            DrawMyLine(canvas, vc, b.x, b.y, b.x, a.y, 0);
            DrawMyLine(canvas, vc, b.x, a.y, a.x, a.y, 0);
        }
        break;
    }
    case PCT_PICT_VARS:
    case PCT_PICT_TEXT:
        // The text must come first: it sets the box that the frame and the pointer are placed
        // around.
        DrawText(canvas, vc, draw);
        DrawFrame(canvas, vc, draw);
        if (m_pict_type == PCT_PICT_TEXT)
            DrawPointer(canvas, vc, draw);
        break;
    case PCT_PICT_IMAGE:
        DrawImage(canvas, vc);
        // Without a bitmap there is no box, so neither frame nor pointer is drawn.
        if (!m_image)
            break;
        DrawFrame(canvas, vc, draw);
        DrawPointer(canvas, vc, draw);
        break;
    default: break;
    }
}

// Runs the text twice: the first call gives the box, the background is filled over it, and the
// second call puts the text on top. While dragging the first call is enough, since only the box is
// wanted.
void CPict::DrawText(ui::TCanvas* canvas, CVC* vc, bool draw)
{
    const ui::FontSpec font = m_font ? *m_font : CirPictFont;
    const TColor c = _black_(GetColor(font.color, draw));
    const int t = printlayout::MulDiv(2, Pitch(vc), 32);
    // Other values would pick the view's one-line modes.
    const int mode = m_align == 0 || m_align == 1 ? m_align : -1;
    // The anchor is a pct point: it goes in as the offset from grid (0, 0),
    // unturned; the text itself reads along m_dir.
    const int dir = m_dir & 3;
    TRect r = vc->TextDraw(canvas, font, {0, 0}, 0, false, m_p, dir, m_text, c, 100, false, mode);
    if (!m_drag_image) {
        const ui::TBrush kept = canvas->brush;
        canvas->brush = {_white_(m_bck_color), ui::TBrushStyle::Solid};
        // The background reaches beyond the text by t + 2 pixels on each side: 4 at pitch 32.
        canvas->FillRect({r.left - t - 2, r.top - t - 2, r.right + t + 2, r.bottom + t + 2});
        canvas->brush = kept;
        r = vc->TextDraw(canvas, font, {0, 0}, 0, false, m_p, dir, m_text, c, 100, true, mode);
    }
    m_drawn_rect = r;
}

// Returns the bitmap shrunk k times, each pixel being the average of a k by k block, and keeps it
// for later draws. The caller must have a bitmap and pass k of at least 1. The reference is good
// only until the copy is replaced or reset.
const ui::TBitmap& CPict::ReducedCopy(int k)
{
    const ui::TBitmap& src = *m_image;
    const int cw = src.width / k, ch = src.height / k;
    if (m_image_copy && m_image_copy->width == cw + 1)
        return *m_image_copy;
    // The extra column and row take what is left over when k does not divide the size. For a width
    // of 1000 and k = 3 the copy is 334 wide, and its last column starts at source column 999.
    auto copy = std::make_unique<ui::TBitmap>(cw + 1, ch + 1);
    const int64_t area = int64_t(k) * k;
    for (int y = 0; y <= ch; ++y)
        for (int x = 0; x <= cw; ++x) {
            // The sums are 64-bit because 255 * k * k no longer fits a signed 32-bit integer from
            // k = 2902.
            int64_t sum[3] = {0, 0, 0};
            for (int j = 0; j < k; ++j) {
                // Blocks that reach past the bitmap repeat its last row or column, so each block
                // has exactly k * k samples and one divisor serves them all.
                const int sy = static_cast<int>(std::min<int64_t>(int64_t(y) * k + j, src.height - 1));
                for (int i = 0; i < k; ++i) {
                    const int sx = static_cast<int>(std::min<int64_t>(int64_t(x) * k + i, src.width - 1));
                    const uint8_t* p = src.Pixel(sx, sy);
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            uint8_t* q = copy->Pixel(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>(sum[c] / area);
        }
    m_image_copy = std::move(copy);
    return *m_image_copy;
}

// Centres the scaled bitmap on m_p and picks the way to draw it from its width on screen: as is,
// stretched, or stretched from a reduced copy.
void CPict::DrawImage(ui::TCanvas* canvas, CVC* vc)
{
    if (!m_image || m_image->Empty()) {
        m_drawn_rect = {};
        return;
    }
    const int64_t w = m_image->width, h = m_image->height;
    // An infinite or NaN scale becomes 0, and the clamp below limits the rest, so the conversion
    // to an integer is always defined.
    const double scale = std::isfinite(m_scale) ? m_scale : 0;
    const auto scaled = [&](int64_t n) {
        return static_cast<int64_t>(std::trunc(std::clamp(scale * double(n), -double(kPctLimit), double(kPctLimit))));
    };
    const int64_t sw = scaled(w), sh = scaled(h);
    const int64_t x = m_p.x, y = m_p.y;
    // Half is taken off on one side and the remainder added on the other, so odd sizes lose
    // nothing: a size of 5 spans from x - 2 to x + 3.
    const TPoint tl = vc->PctToScreen({SaturatedInt(x - sw / 2), SaturatedInt(y - sh / 2)});
    const TPoint br = vc->PctToScreen({SaturatedInt(x + sw - sw / 2), SaturatedInt(y + sh - sh / 2)});
    m_drawn_rect = Ordered(tl, br);
    const int64_t d = int64_t(br.x) - tl.x;
    // The box is already stored, so the frame can still be drawn and the picture hit during a
    // drag.
    if (m_drag_image)
        return;
    // At one bitmap pixel per screen pixel no scaling is needed, and a reduced copy would only
    // hold memory.
    if (w == d) {
        m_image_copy.reset();
        canvas->Draw(tl.x, tl.y, *m_image);
        return;
    }
    // No width (or a mirrored one) goes the stretching way.
    const int64_t k = d > 0 ? static_cast<int64_t>(double(w) / double(d) + 1.0) : 1;
    // k is the whole part of w / d plus one. A 1000-pixel bitmap shown at 300 gives k = 4 and a
    // copy 251 wide, which is then stretched up a little; shown at 1200 it gives k = 1 and is
    // stretched directly.
    if (k <= 1) {
        m_image_copy.reset();
        canvas->StretchDraw(m_drawn_rect, *m_image);
        return;
    }
    canvas->StretchDraw(m_drawn_rect, ReducedCopy(static_cast<int>(k)));
}

// The frame is set outside the contents by half the pen plus a margin, so a thick pen does not
// cover them. Without an outline, a thin box stands in for the picture while it is dragged.
void CPict::DrawFrame(ui::TCanvas* canvas, CVC* vc, bool draw)
{
    const int w = PictPenWidth(vc);
    const int m = w / 2 + printlayout::MulDiv(2, Pitch(vc), 32);
    const TRect& r = m_drawn_rect;
    canvas->pen.color = _black_(GetColor(m_pict_color, draw));
    if (m_outline) {
        canvas->pen.width = w;
        DrawRect(canvas, SaturatedInt(int64_t(r.left) - m), SaturatedInt(int64_t(r.top) - m),
                 SaturatedInt(int64_t(r.right) + m), SaturatedInt(int64_t(r.bottom) + m));
    } else if (m_drag_image) {
        canvas->pen.width = 1;
        DrawRect(canvas, r.left, r.top, r.right, r.bottom);
    }
}

// Draws the line from the edge of the box to the tip at m_p1, with a head at the tip if wanted.
void CPict::DrawPointer(ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (!m_pointer)
        return;
    const int w = PictPenWidth(vc);
    const int64_t m = w / 2 + printlayout::MulDiv(2, Pitch(vc), 32);
    const TRect& r = m_drawn_rect;
    const TPoint a = vc->PctToScreen(m_p), b = vc->PctToScreen(m_p1);
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t hw = (int64_t(r.right) - r.left) / 2 + m, hh = (int64_t(r.bottom) - r.top) / 2 + m;
    // A tip within the box and its margin leaves no room for a line.
    if (std::abs(dx) <= hw && std::abs(dy) <= hh)
        return;
    int64_t sx = a.x, sy = a.y;
    // Comparing cross products finds the side the line leaves by, without dividing. With hw = 50,
    // hh = 20, dx = 30 and dy = 60, 50 * 60 exceeds 30 * 20, so it leaves by the bottom, at 20 *
    // 30 / 60 = 10 to the right of the anchor.
    if (dy > 0 && hw * dy > std::abs(dx) * hh) {
        sx = a.x + hh * dx / dy;
        sy = r.bottom + m;
    } else if (dy < 0 && hw * -dy > std::abs(dx) * hh) {
        sx = a.x + hh * dx / -dy;
        sy = r.top - m;
    } else if (dx > 0 && hh * dx > std::abs(dy) * hw) {
        sx = r.right + m;
        sy = a.y + hw * dy / dx;
    } else if (dx < 0 && hh * -dx > std::abs(dy) * hw) {
        sx = r.left - m;
        sy = a.y + hw * dy / -dx;
    }
    canvas->pen.color = _black_(GetColor(m_pict_color, draw));
    DrawMyLine(canvas, vc, SaturatedInt(sx), SaturatedInt(sy), b.x, b.y, m_pointer_arrow ? 1 : 0);
}

// Each field is passed through the node and assigned back, so the same lines load and store, with
// the current value as the default. Returns false only for a null node; a bad image is reported on
// the node instead.
bool CPict::SerializePct(CXMLNode* node, CCmps*, bool withUndoId)
{
    if (!node)
        return false;
    SerializeHead(node, withUndoId);
    node->AttributePoint("p0", m_p);
    node->AttributePoint("p1", m_p1);
    m_pict_width = node->AttributeInt("width", m_pict_width);
    if (!node->m_store) {
        m_p = LimitPctPoint(m_p);
        m_p1 = LimitPctPoint(m_p1);
        // A missing "pictcolor" is what marks default colours in the file. This must be settled
        // before the colours are read below, and when storing, default colours are left out so
        // that the mark survives a reload.
        m_normal_colors = !node->AttributeExists("pictcolor");
    }
    if (!m_normal_colors)
        m_pict_color = node->AttributeColor("pictcolor", m_pict_color);
    const auto background = [&] {
        if (!m_normal_colors)
            m_bck_color = node->AttributeColor("bckcolor", m_bck_color);
    };
    const auto text = [&] {
        m_dir = node->AttributeInt("dir", m_dir);
        m_align = node->AttributeInt("align", m_align);
        m_outline = node->AttributeBool("outline", m_outline);
    };
    const auto fontAndText = [&] {
        // The font is read in place, so one must exist even if the picture was made without it.
        if (!m_font)
            m_font = std::make_unique<ui::FontSpec>(CirPictFont);
        SerializeFont(node->Node("Font"), *m_font);
        m_text = node->AttributeSafe("txt", m_text);
        background();
    };
    switch (m_pict_type) {
    case PCT_PICT_VARS:
        text();
        fontAndText();
        if (node->m_store) {
            // Zero is not written, and loading takes a missing attribute as 0 rather than keeping
            // the old value.
            if (m_value_formula != 0)
                node->CreateAttributeInt("value_formula", m_value_formula);
        } else {
            m_value_formula = node->GetAttributeInt("value_formula", 0);
        }
        break;
    case PCT_PICT_TEXT:
        text();
        m_pointer = node->AttributeBool("pointer", m_pointer);
        m_pointer_arrow = node->AttributeBool("pointerarrow", m_pointer_arrow);
        m_lock = node->AttributeBool("lock", m_lock);
        fontAndText();
        break;
    case PCT_PICT_IMAGE:
        m_outline = node->AttributeBool("outline", m_outline);
        m_pointer = node->AttributeBool("pointer", m_pointer);
        m_pointer_arrow = node->AttributeBool("pointerarrow", m_pointer_arrow);
        m_scale = node->AttributeDouble("scale", m_scale);
        m_lock = node->AttributeBool("lock", m_lock);
        SerializeImage(node);
        break;
    case PCT_PICT_LINE:
        m_style = node->AttributeInt("style", m_style);
        m_arrow = node->AttributeInt("arrow", m_arrow);
        break;
    case PCT_PICT_OVAL: m_style = node->AttributeInt("style", m_style); break;
    case PCT_PICT_RECT:
        m_style = node->AttributeInt("style", m_style);
        m_solid = node->AttributeBool("solid", m_solid);
        background();
        break;
    default: break;
    }
    SerializeDisabled(node);
    return true;
}

// Stores the bitmap as hexadecimal BMP bytes in "bmp", or loads it back. With no bitmap, or no
// bytes for it, the attribute is not written.
void CPict::SerializeImage(CXMLNode* node)
{
    if (node->m_store) {
        if (!m_image)
            return;
        const std::string bytes = ui::WriteBmp(*m_image);
        if (!bytes.empty())
            node->CreateAttribute("bmp", StrToHex(AnsiString(bytes)));
        return;
    }
    const AnsiString value = node->GetAttribute("bmp", "");
    // The old bitmap goes before the new data is looked at, so absent or invalid data leaves the
    // picture without an image, not with a stale one.
    SetImage(nullptr);
    if (value.IsEmpty())
        return;
    // HexToStr would make something of any text: only a clean one is taken.
    auto image = std::make_unique<ui::TBitmap>();
    if (!IsHexText(value.str()) || !ui::ReadImage(HexToStr(value).str(), *image)) {
        AddError(node, "Image picture: invalid image data");
        return;
    }
    SetImage(std::move(image));
}

// A click is tested as a small square reaching 6 pct units each way, which gives thin lines some
// tolerance. The screen point is not used.
bool CPict::IsLinePct(CVC* vc, TPoint, TPoint pct)
{
    return IsRectPct(vc, {pct.x - 6, pct.y - 6, pct.x + 6, pct.y + 6});
}

// Tells whether r, in pct units, touches what is visible of the picture. Text and images are hit
// by their drawn box or, if they have one, by the pointer, tested as the line from anchor to tip.
// Shapes are hit by their outline, so an r wholly inside an oval or a rectangle misses.
bool CPict::IsRectPct(CVC* vc, TRect r)
{
    const int type = m_pict_type;
    if (type == PCT_PICT_VARS || type == PCT_PICT_TEXT || type == PCT_PICT_IMAGE) {
        // Nothing drawn yet: no box to hit.
        if (vc && !Empty(m_drawn_rect) && Overlap(vc->ScreenToPct(m_drawn_rect), r))
            return true;
        if (type == PCT_PICT_VARS || !m_pointer)
            return false;
    } else if (type != PCT_PICT_LINE && type != PCT_PICT_OVAL && type != PCT_PICT_RECT) {
        return false;
    }
    // Puts the end with the smaller y first, so ymax - ymin is never negative; x may still run
    // either way, hence xl and xr.
    const bool swapped = m_p1.y < m_p.y;
    const TPoint u = swapped ? m_p1 : m_p, v = swapped ? m_p : m_p1;
    const int64_t xa = u.x, ymin = u.y, xb = v.x, ymax = v.y;
    const int64_t xl = std::min(xa, xb), xr = std::max(xa, xb);
    // The bounding box settles the easy cases: apart means a miss, and wholly inside r means a
    // hit. The tests after this may assume a partial overlap.
    if (ymax < r.top || ymin > r.bottom || xr < r.left || xl > r.right)
        return false;
    if (ymin >= r.top && ymax <= r.bottom && xl >= r.left && xr <= r.right)
        return true;

    if (type == PCT_PICT_OVAL) {
        const int64_t x0 = m_p.x, y0 = m_p.y, x1 = m_p1.x, y1 = m_p1.y;
        const int64_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // r may cover just the tip of the oval while all its corners lie outside, which the corner
        // count below would take for a miss.
        if (Inside(x0, cy, r) || Inside(x1, cy, r) || Inside(cx, y0, r) || Inside(cx, y1, r))
            return true;
        const double a = (double(x1) - x0) / 2, b = (double(y1) - y0) / 2;
        const double mx = (double(x0) + x1) / 2, my = (double(y0) + y1) / 2;
        // The ellipse equation multiplied out by a * a * b * b, so a flat oval causes no division
        // by zero.
        const auto outside = [&](double X, double Y) {
            return (X - mx) * (X - mx) * b * b + (Y - my) * (Y - my) * a * a > a * a * b * b;
        };
        const int n = outside(r.left, r.top) + outside(r.right, r.top) + outside(r.right, r.bottom) +
                      outside(r.left, r.bottom);
        // The outline passes through r when some corners are inside the oval and some outside.
        return n != 0 && n != 4;
    }
    if (type == PCT_PICT_RECT) {
        // Only the frame is the picture, even when filled.
        return !(r.bottom < ymax && r.top > ymin && r.right < xr && r.left > xl);
    }
    // Lines and pointers: the corners of r on both sides of the line.
    if (xa == xb || ymin == ymax)
        return true;
    const auto side = [&](int64_t x, int64_t y) {
        // Products of two 32-bit differences: kept exact.
        return __int128(x - xa) * (ymax - ymin) - __int128(y - ymin) * (xb - xa) > 0;
    };
    // For the line from (0, 0) to (100, 100), an r of x 40 to 52 and y 60 to 72 has all corners on
    // one side, n = 0, a miss. With x 45 to 57 and y 50 to 62 only the corner (57, 50) is across,
    // n = 1, a hit.
    const int n = side(r.left, r.top) + side(r.right, r.top) + side(r.right, r.bottom) + side(r.left, r.bottom);
    return n != 0 && n != 4;
}

// Returns the extent in grid units, not pct. Text and images use the box of their last drawing and
// leave the pointer out; without a view only the anchor is known, so the result is a single point.
TRect CPict::GetPctSizeRect(CVC* vc)
{
    TPoint a = m_p, b = m_p1;
    if (m_pict_type == PCT_PICT_VARS || m_pict_type == PCT_PICT_TEXT || m_pict_type == PCT_PICT_IMAGE) {
        if (!vc)
            return Ordered(CVC::PctToGrid(m_p), CVC::PctToGrid(m_p));
        a = vc->ScreenToPct(TPoint{m_drawn_rect.left, m_drawn_rect.top});
        b = vc->ScreenToPct(TPoint{m_drawn_rect.right, m_drawn_rect.bottom});
    }
    return Ordered(CVC::PctToGrid(a), CVC::PctToGrid(b));
}
