/*
 * Converts between pixels, grid points and 1/32 grid steps for a sheet's view, and draws text and
 * symbol programs through those conversions. UpdateVC records the paint box and derives the
 * visible grid rectangle from the current centre and pitch. Scrolling and zooming change only the
 * centre and pitch, so UpdateVC has to run again before m_grid_rect matches them. PictDraw sets up
 * the pen and brush and hands PictDecode a painter, which turns the program's points into pixels
 * and sends its texts back through TextDraw.
 */
#include "VC.h"

#include "Drawing.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "PrintLayout.h"
#include "Saturate.h"
#include "xml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

using printlayout::MulDiv;

namespace {

// Steps are truncated, so in and out are not exact inverses: 32 goes in to 44, and 44 goes out to
// 31.
constexpr double kZoomFactor = 1.4;

// Truncated toward zero; the limit keeps a far or not-a-number value from
// an undefined conversion.
int ToCoord(double v)
{
    // Clamping works by comparisons, which are all false for a NaN, so it would pass through to
    // the cast.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -double(kCoordLimit), double(kCoordLimit)));
}

// For sums already made in 64 bits. A plain int argument would be ambiguous between the two
// overloads, so callers widen first.
int ToCoord(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

TPoint Limit(TPoint p, int limit)
{
    return {std::clamp(p.x, -limit, limit), std::clamp(p.y, -limit, limit)};
}

// The pitch one step in or out from s gives; 0 when s is at that limit.
int ZoomStep(int s, bool in)
{
    if (in) {
        if (s >= CVC::kMaxSize)
            return 0;
        const int n = static_cast<int>(s * kZoomFactor);
        // Truncation alone would stick at the smallest pitches: 1 * 1.4 gives 1 again, so the step
        // is forced to 2. Near the top the limit cuts in: 100 gives 140, then 128.
        return std::min(n == s ? s + 1 : n, CVC::kMaxSize);
    }
    if (s < 2)
        return 0;
    const int n = static_cast<int>(s / kZoomFactor);
    return std::max(n == s ? s - 1 : n, CVC::kMinSize);
}

// Takes 64-bit edges in either order, so callers can add and subtract without overflow; limiting
// comes last.
TRect Ordered(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    return {ToCoord(std::min(x1, x2)), ToCoord(std::min(y1, y2)), ToCoord(std::max(x1, x2)),
            ToCoord(std::max(y1, y2))};
}

// Lines end at CR LF, CR or LF.
std::vector<AnsiString> SplitLines(const std::string& s)
{
    std::vector<AnsiString> lines;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n')
            continue;
        lines.emplace_back(s.substr(start, i - start));
        // CR LF is one break; without the skip its LF would add an empty line.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The rest is added even when empty, so the result has at least one line, and text ending in a
    // break gets a last empty one: "a\r\nb\n" gives "a", "b" and "".
    lines.emplace_back(s.substr(start));
    return lines;
}

// Draws a symbol program's commands in a view.
class CPictPainter final : public CPictTarget {
public:
    CPictPainter(CVC& vc, ui::TCanvas* canvas, TPoint pos, int dir, bool mirror, int width, TColor line, TColor text,
                 TColor fill)
        : m_vc(vc), m_canvas(canvas), m_pos(pos), m_dir(dir), m_mirror(mirror), m_width(width), m_line(line),
          m_text(text), m_fill(fill), m_size(std::clamp(vc.m_size, CVC::kMinSize, CVC::kMaxSize)),
          m_origin(vc.GridToScreen(pos))
    {
    }

    void MoveTo(int x, int y) override
    {
        const TPoint p = Pixel(x, y);
        m_canvas->MoveTo(p.x, p.y);
    }

    void LineTo(int x, int y) override
    {
        const TPoint p = Pixel(x, y);
        m_canvas->LineTo(p.x, p.y);
    }

    void Circle(int x, int y, int r) override
    {
        const TPoint p = Pixel(x, y);
        // At least 2 pixels, so that a circle stays visible at a small pitch: radius 4 at pitch 8
        // scales to 1 and is drawn with 2.
        const int64_t R = std::max(Scaled(r), 2);
        const int l = ToCoord(p.x - R), t = ToCoord(p.y - R);
        // The arc starts and ends at the same point and so runs the whole way round, leaving the
        // inside unfilled.
        m_canvas->Arc(l, t, ToCoord(p.x + R), ToCoord(p.y + R), l, t, l, t);
    }

    void Disc(int x, int y, int r) override
    {
        const TPoint p = Pixel(x, y);
        const int64_t R = std::max(Scaled(r), 1);
        m_canvas->Ellipse(ToCoord(p.x - R), ToCoord(p.y - R), ToCoord(p.x + R), ToCoord(p.y + R));
    }

    void Rect(int x1, int y1, int x2, int y2) override
    {
        const TPoint a = Pixel(x1, y1), b = Pixel(x2, y2);
        DrawRect(m_canvas, b.x, b.y, a.x, a.y);
    }

    void Fill(int x1, int y1, int x2, int y2) override
    {
        if (Xor() || m_fill == kNoColor)
            return;
        const TPoint a = Pixel(x1, y1), b = Pixel(x2, y2);
        m_canvas->brush.color = m_fill;
        m_canvas->FillRect(Ordered(a.x, a.y, b.x, b.y));
        // Disc and Box rely on the brush having the line colour that PictDraw gave it.
        m_canvas->brush.color = m_line;
    }

    void Box(int x1, int y1, int x2, int y2) override
    {
        const TPoint a = Pixel(x1, y1), b = Pixel(x2, y2);
        // Half the pen's width in pixels, at least 1: width 8 at pitch 32 gives 4.
        const int64_t half = std::max(1, MulDiv(m_width / 2, m_size, 32));
        int64_t l = a.x, r = b.x, t = a.y, d = b.y;
        // A box thinner than the pen would vanish: it gets the pen's width.
        if (std::abs(r - l) <= 2) {
            const int64_t mean = (l + r) / 2;
            l = mean - half;
            r = mean + half;
        }
        if (std::abs(d - t) <= 2) {
            const int64_t mean = (t + d) / 2;
            t = mean - half;
            d = mean + half;
        }
        const TRect box = Ordered(l, t, r, d);
        m_canvas->Rectangle(box.left, box.top, box.right, box.bottom);
    }

    // A character stays upright however the symbol is turned, centred on its point by mode -3.
    void Char(int x, int y, int size, char c) override { Write(x, y, size, 0, AnsiString(c), -3); }

    void Text(int x, int y, int size, int rot, const AnsiString& text) override
    {
        // Never upside down: a text turned once or twice reads upwards or
        // from the left.
        int t = static_cast<int>(((int64_t(rot) + m_dir) % 4 + 4) % 4);
        // The second modulo above brings a negative sum into 0..3. For example, rot 1 in a symbol
        // of dir 1 gives 2, which is written as 0.
        if (t == 1)
            t = 3;
        else if (t == 2)
            t = 0;
        Write(x, y, size, t, text, 0);
    }

private:
    // The pen mode is the caller's: PictDraw sets the pen's style, width and colour but leaves its
    // mode.
    bool Xor() const { return m_canvas->pen.mode == ui::TPenMode::Xor; }

    int Scaled(int v) const { return MulDiv(std::clamp(v, -kPctLimit, kPctLimit), m_size, 32); }

    TPoint Pixel(int x, int y) const
    {
        // The point is turned in the symbol's own units first, then scaled and added to the pixel
        // origin.
        const TPoint t = Dir(LimitPctPoint({x, y}), m_dir, m_mirror);
        return {ToCoord(int64_t(m_origin.x) + Scaled(t.x)), ToCoord(int64_t(m_origin.y) + Scaled(t.y))};
    }

    void Write(int x, int y, int size, int textdir, const AnsiString& text, int mode)
    {
        if (Xor() || m_text == kNoColor)
            return;
        // TextDraw multiplies the font's size back in, so the height follows size: half of
        // CirFont.size gives 50.
        const int percent = MulDiv(100, size, CirFont.size);
        // The offset goes in unturned and unscaled, because TextDraw applies dir, mirror and pitch
        // itself.
        m_vc.TextDraw(m_canvas, CirFont, m_pos, m_dir, m_mirror, {x, y}, textdir, text, m_text, percent, true, mode);
    }

    CVC& m_vc;
    ui::TCanvas* m_canvas;
    TPoint m_pos;
    int m_dir;
    bool m_mirror;
    int m_width;
    TColor m_line, m_text, m_fill;
    int m_size;
    TPoint m_origin;
};

}  // namespace

// A limited grid point times 32 is at most 2^29, which is just kPctLimit.
TPoint LimitGridPoint(TPoint p)
{
    return Limit(p, kGridLimit);
}

TPoint LimitPctPoint(TPoint p)
{
    return Limit(p, kPctLimit);
}

int CVC::Size() const
{
    return std::clamp(m_size, kMinSize, kMaxSize);
}

bool CVC::SerializeVC(CXMLNode* node)
{
    if (!node)
        return false;
    m_size = node->AttributeInt("size", m_size);
    m_center_x = node->AttributeDouble("center_x", m_center_x);
    m_center_y = node->AttributeDouble("center_y", m_center_y);
    // Checked only when reading; saving leaves the view as it is.
    if (!node->m_store) {
        m_size = std::clamp(m_size, kMinSize, kMaxSize);
        if (!std::isfinite(m_center_x))
            m_center_x = 0;
        if (!std::isfinite(m_center_y))
            m_center_y = 0;
    }
    return true;
}

void CVC::UpdateVC(TRect r)
{
    const double s = Size();
    const double w = (double(r.right) - r.left) / s;
    const double h = (double(r.bottom) - r.top) / s;
    // Rounds the edge to a grid point and moves one step inwards. At centre 0, 640 pixels at pitch
    // 32 are 20 steps, giving -9..9. An empty box gives left 1 and right -1, so every point then
    // counts as outside.
    m_grid_rect.left = ToCoord(std::floor(m_center_x - w / 2 + 0.5) + 1);
    m_grid_rect.right = ToCoord(std::floor(m_center_x + w / 2 + 0.5) - 1);
    m_grid_rect.top = ToCoord(std::floor(m_center_y - h / 2 + 0.5) + 1);
    m_grid_rect.bottom = ToCoord(std::floor(m_center_y + h / 2 + 0.5) - 1);
    m_screen_rect = r;
    m_screen_center.x = static_cast<int>(r.left + (int64_t(r.right) - r.left) / 2);
    m_screen_center.y = static_cast<int>(r.top + (int64_t(r.bottom) - r.top) / 2);
}

void CVC::ScreenToDoubleGrid(TPoint p, double& x, double& y) const
{
    const double s = Size();
    x = (double(p.x) - m_screen_center.x) / s + m_center_x;
    y = (double(p.y) - m_screen_center.y) / s + m_center_y;
}

TPoint CVC::ScreenToGrid(TPoint p) const
{
    double x, y;
    ScreenToDoubleGrid(p, x, y);
    // Nearest grid point, with halves going up on both sides of zero: 2.5 gives 3 and -2.5 gives
    // -2.
    return {ToCoord(std::floor(x + 0.5)), ToCoord(std::floor(y + 0.5))};
}

TPoint CVC::GridToScreen(TPoint g) const
{
    const double s = Size();
    return {ToCoord((g.x - m_center_x) * s + m_screen_center.x), ToCoord((g.y - m_center_y) * s + m_screen_center.y)};
}

TPoint CVC::ScreenToPct(TPoint p) const
{
    double x, y;
    ScreenToDoubleGrid(p, x, y);
    return {ToCoord(std::floor(x * 32 + 0.5)), ToCoord(std::floor(y * 32 + 0.5))};
}

TRect CVC::ScreenToPct(TRect r) const
{
    const TPoint a = ScreenToPct(TPoint{r.left, r.top});
    const TPoint b = ScreenToPct(TPoint{r.right, r.bottom});
    return Ordered(a.x, a.y, b.x, b.y);
}

TPoint CVC::PctToScreen(TPoint q) const
{
    const int s = Size();
    // The point's distance from the grid origin is rounded to whole pixels before the scroll is
    // applied, so that rounding does not vary with the centre: 17 at pitch 10 is 5.3 and becomes
    // 5.
    const double x = std::floor(double(int64_t(s) * q.x) / 32 + 0.5) + m_screen_center.x - m_center_x * s;
    const double y = std::floor(double(int64_t(s) * q.y) / 32 + 0.5) + m_screen_center.y - m_center_y * s;
    return {ToCoord(x), ToCoord(y)};
}

TPoint CVC::GridToPct(TPoint g)
{
    return {ToCoord(int64_t(g.x) * 32), ToCoord(int64_t(g.y) * 32)};
}

TPoint CVC::PctToGrid(TPoint q)
{
    return {ToCoord(std::floor(q.x / 32.0 + 0.5)), ToCoord(std::floor(q.y / 32.0 + 0.5))};
}

bool CVC::OutsideGridRect(TPoint p, int margin) const
{
    const TRect& R = m_grid_rect;
    const int64_t x = p.x, y = p.y, m = margin;
    // A point exactly margin steps away is not outside: with left 0 and margin 2, -2 passes and -3
    // is outside. The sums are 64-bit so a large margin cannot overflow.
    return x + m < R.left || x - m > R.right || y - m > R.bottom || y + m < R.top;
}

bool CVC::OutsideGridRect(TRect r, int margin) const
{
    const TRect& R = m_grid_rect;
    const int64_t m = margin;
    // Needs r ordered, since each test uses the edge of r nearest to the view.
    return r.right + m < R.left || r.left - m > R.right || r.top - m > R.bottom || r.bottom + m < R.top;
}

bool CVC::ShiftGridRect(TPoint p)
{
    const TRect& R = m_grid_rect;
    const int dx = p.x < R.left ? -1 : p.x > R.right ? 1 : 0;
    const int dy = p.y < R.top ? -1 : p.y > R.bottom ? 1 : 0;
    // A whole number of steps: a view 18 wide moves by 4. m_grid_rect stays as it was until the
    // next UpdateVC.
    if (dx)
        m_center_x += double((int64_t(R.right) - R.left) * dx / 4);
    if (dy)
        m_center_y += double((int64_t(R.bottom) - R.top) * dy / 4);
    return dx || dy;
}

bool CVC::Zoom(int dir)
{
    const int n = ZoomStep(Size(), dir == 1);
    if (!n)
        return false;
    m_size = n;
    return true;
}

bool CVC::ZoomPoint(bool in, TPoint p)
{
    const int s = Size();
    const int n = ZoomStep(s, in);
    if (!n)
        return false;
    // dx is the pixel's distance from the centre, rescaled from the new pitch to the old. Going
    // from 32 to 44 with p 110 pixels right of the centre, dx is -80 and the centre moves (110 -
    // 80) / 32 = 0.9375. The point under p was at 110 / 32 = 3.4375 and is now at 0.9375 + 110 /
    // 44, the same.
    const int64_t dx = (int64_t(m_screen_center.x) - p.x) * s / n;
    const int64_t dy = (int64_t(m_screen_center.y) - p.y) * s / n;
    m_center_x += double(int64_t(p.x) - m_screen_center.x + dx) / s;
    m_center_y += double(int64_t(p.y) - m_screen_center.y + dy) / s;
    m_size = n;
    return true;
}

void CVC::ZoomRect(TRect r)
{
    // Odd sizes, so an empty rectangle divides by 1.
    const int64_t w = (int64_t(r.right) - r.left) | 1;
    const int64_t h = (int64_t(r.bottom) - r.top) | 1;
    m_center_x = double(r.left + w / 2);
    m_center_y = double(r.top + h / 2);
    const double sw = double(m_screen_rect.right) - m_screen_rect.left;
    const double sh = double(m_screen_rect.bottom) - m_screen_rect.top;
    const double pitch = std::min(sw / double(w), sh / double(h));
    // Truncated, not rounded, so the rectangle still fits: 20 by 10 steps in an 800 by 600 box
    // gives 800 / 21 = 38.1, so 38. The limits are tested before the cast, which keeps it in
    // range.
    m_size = pitch >= kMaxSize ? kMaxSize : pitch >= kMinSize ? static_cast<int>(pitch) : kMinSize;
}

TRect CVC::TextDraw(ui::TCanvas* canvas, const ui::FontSpec& font, TPoint pos, int dir, bool mirror, TPoint offset,
                    int textdir, const AnsiString& text, TColor color, int percent, bool draw, int mode)
{
    // Brings any value, negative ones too, into 0..3, so default in the switches below means 3.
    textdir &= 3;
    canvas->font = font;
    const int scale = SaturatedInt(int64_t(font.size) * percent);
    // The divisor is 100 percent times 32 units per step. Size 10 at 100 percent and pitch 32
    // gives 10, doubled to 20; the height never falls below 1.
    canvas->font.height = SaturatedInt(std::max<int64_t>(int64_t(2) * MulDiv(Size(), scale, 3200), 1));
    // In tenths of a degree: textdir 3 gives 900 and reads upwards, 1 gives 2700 and reads
    // downwards.
    canvas->font.orientation = (4 - textdir) % 4 * 900;
    if (draw)
        canvas->font.color = color;
    canvas->transparentText = true;

    const TPoint grid = LimitGridPoint(pos);
    const TPoint turned = Dir(LimitPctPoint(offset), dir, mirror);
    // Only the offset is turned, not pos. Both limits together keep the sum within 2^30, so it
    // fits in an int.
    const TPoint a = PctToScreen({grid.x * 32 + turned.x, grid.y * 32 + turned.y});
    const int64_t ax = a.x, ay = a.y;

    if (mode <= -2) {
        const int64_t w = canvas->TextWidth(text), h = canvas->TextHeight(text);
        const int64_t h2 = h / 2, w2 = w / 2;
        // How far the anchor lies from the text's start. For a text 40 wide and 10 high, mode -2
        // gives 5, -3 gives 20 and -4 gives 35.
        const int64_t b = mode == -3 ? w2 : mode == -4 ? w - h2 : h2;
        int64_t x, y;
        TRect area;
        // (x, y) is where writing starts, and the text runs right, down, left or up from there for
        // 0 to 3. The area must extend the same way: for textdir 3 it goes up by w and right by h.
        switch (textdir) {
        case 0:
            x = ax - b, y = ay - h2;
            area = Ordered(x, y, x + w, y + h);
            break;
        case 1:
            x = ax + h2, y = ay - b;
            area = Ordered(x - h, y, x, y + w);
            break;
        case 2:
            x = ax + b, y = ay + h2;
            area = Ordered(x - w, y - h, x, y);
            break;
        default:
            x = ax - h2, y = ay + b;
            area = Ordered(x, y - w, x + h, y);
            break;
        }
        if (draw)
            canvas->TextOut(ToCoord(x), ToCoord(y), text);
        return area;
    }

    const std::vector<AnsiString> lines = SplitLines(text.str());
    std::vector<int64_t> widths, heights;
    int64_t W = 0, H = 0;
    for (const AnsiString& line : lines) {
        // Measured with the font set above, so these come after the font is scaled to the pitch.
        widths.push_back(canvas->TextWidth(line));
        heights.push_back(canvas->TextHeight(line));
        W = std::max(W, widths.back());
        H += heights.back();
    }
    // (x, y) is the current line's corner in the text's own frame; it
    // moves across the lines as they are written.
    int64_t x, y;
    switch (textdir) {
    case 0: x = ax - W / 2, y = ay - H / 2; break;
    case 1: x = ax + H / 2, y = ay - W / 2; break;
    case 2: x = ax + W / 2, y = ay + H / 2; break;
    default: x = ax - H / 2, y = ay + W / 2; break;
    }
    for (size_t i = 0; draw && i < lines.size(); ++i) {
        // Places a line within the widest one: with W 60 and a line of 40, mode 0 shifts by 10,
        // mode 1 by 20 and the others by 0.
        const int64_t shift = mode == 0 ? (W - widths[i]) / 2 : mode == 1 ? W - widths[i] : 0;
        switch (textdir) {
        case 0:
            canvas->TextOut(ToCoord(x + shift), ToCoord(y), lines[i]);
            y += heights[i];
            break;
        case 1:
            canvas->TextOut(ToCoord(x), ToCoord(y + shift), lines[i]);
            // Text reading downwards stacks its lines leftwards; each case moves across its own
            // reading direction.
            x -= heights[i];
            break;
        case 2:
            canvas->TextOut(ToCoord(x - shift), ToCoord(y), lines[i]);
            y -= heights[i];
            break;
        default:
            canvas->TextOut(ToCoord(x), ToCoord(y - shift), lines[i]);
            x += heights[i];
            break;
        }
    }
    // Odd directions lie on their side, so width and height change places.
    const int64_t hx = textdir % 2 ? H / 2 : W / 2;
    const int64_t hy = textdir % 2 ? W / 2 : H / 2;
    return Ordered(ax - hx, ay - hy, ax + hx, ay + hy);
}

void CVC::PictDraw(ui::TCanvas* canvas, const int* drawing, TPoint pos, int dir, bool mirror, int width, TColor line,
                   TColor text, TColor fill)
{
    if (!drawing)
        return;
    canvas->pen.style = ui::TPenStyle::Solid;
    // The width is in 1/32 of a step, so lines thicken with the zoom: 2 at pitch 64 gives 4
    // pixels. A negative result becomes 0.
    canvas->pen.width = std::max(0, MulDiv(width, Size(), 32));
    canvas->pen.color = line;
    // Discs and boxes are filled with the line colour; only Fill uses the fill colour. Pen and
    // brush keep these settings after the call.
    canvas->brush.color = line;
    CPictPainter painter(*this, canvas, pos, dir, mirror, width, line, text, fill);
    PictDecode(drawing, painter);
}
