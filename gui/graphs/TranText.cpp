/*
 * Keeps a text box tied to an anchor point, moves it to and from an XML node, and draws it.
 * DrawTextW works from back to front: pointer, filled box, text lines, then the frame, and it
 * records the box in m_rect on the way. Positions are added up in 64 bits and clamped when handed
 * to the canvas. DrawDragTextRect leaves the item unchanged and draws an outline for the rectangle
 * it is given.
 */
#include "TranText.h"

#include "Drawing.h"
#include "Globals.h"
#include "Placement.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Points and offsets come from files and the clipboard unchecked, so
// their sums are formed in 64 bits and brought into the drawing limits.
int ClampXTranText(int64_t v)
{
    return int(std::max<int64_t>(ScreenMinX, std::min<int64_t>(v, ScreenMaxX)));
}

int ClampYTranText(int64_t v)
{
    return int(std::max<int64_t>(ScreenMinY, std::min<int64_t>(v, ScreenMaxY)));
}

int RoundX(double v)
{
    // The limit is applied while the value is still a double, because converting one outside the
    // range of int is undefined. The inner max keeps the bounds in order, as std::clamp requires.
    return int(std::clamp(v + 0.5, double(ScreenMinX), double(std::max(ScreenMinX, ScreenMaxX))));
}

int RoundY(double v)
{
    return int(std::clamp(v + 0.5, double(ScreenMinY), double(std::max(ScreenMinY, ScreenMaxY))));
}

// The result has at least one entry: empty text gives one empty line, and a trailing line break
// adds an empty last line. "a\r\nb" gives "a" and "b".
std::vector<AnsiString> SplitLines(const AnsiString& text)
{
    std::vector<AnsiString> lines;
    const std::string& s = text.str();
    size_t start = 0;
    for (;;) {
        size_t end = s.find('\n', start);
        std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.emplace_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Along a line and from one line to the next, by direction.
constexpr int kAlongX[4] = {1, 0, -1, 0};
constexpr int kAlongY[4] = {0, 1, 0, -1};
// Direction 1 reads downward with its next line to the left. These tables must agree with the
// signs of hx and hy in DrawTextW, or the lines would leave the box.
constexpr int kAcrossX[4] = {0, -1, 0, 1};
constexpr int kAcrossY[4] = {1, 0, -1, 0};

constexpr int kMaxFontHeight = 4096;

}  // namespace

int CTranText::SerializeText(CXMLNode* node)
{
    if (!node)
        return 0;
    m_align = node->AttributeInt("align", m_align);
    m_dir = node->AttributeInt("dir", m_dir);
    node->AttributePoint("offset", m_offset);
    m_text = node->AttributeSafe("txt", m_text);
    node->AttributePoint("p", m_p);
    m_outline = node->AttributeBool("outline", m_outline);
    m_width = node->AttributeInt("width", m_width);
    // Applied on reading, since the width also sets the arrow size and the frame's distance in
    // DrawTextW.
    if (!node->m_store)
        m_width = std::clamp(m_width, 1, 100);
    m_pointer = node->AttributeBool("pointer", m_pointer);
    m_pointer_arrow = node->AttributeBool("pointerarrow", m_pointer_arrow);
    m_lock = node->AttributeBool("lock", m_lock);
    SerializeFont(node->Node("Font"), m_font);
    // No attribute holds this flag: colours are written when it is false, so on reading the
    // presence of linecolor decides it. A bckcolor without linecolor is ignored.
    if (!node->m_store)
        m_normal_colors = !node->AttributeExists("linecolor");
    if (!m_normal_colors) {
        m_line_color = node->AttributeColor("linecolor", m_line_color);
        m_bck_color = node->AttributeColor("bckcolor", m_bck_color);
    }
    return 1;
}

void CTranText::DrawTextW(ui::TCanvas* canvas)
{
    if (!canvas)
        return;
    const ui::TPen savedPen = canvas->pen;
    const ui::TBrush savedBrush = canvas->brush;
    const ui::FontSpec savedFont = canvas->font;
    // Copied into the item at each draw, so a changed preference shows at the next repaint.
    if (m_normal_colors) {
        m_line_color = TextLineColor;
        m_bck_color = TextBckColor;
        m_font.color = TextFont.color;
    }
    canvas->pen = {_black_(m_line_color), m_width, ui::TPenStyle::Solid, ui::TPenMode::Copy};

    const int64_t px = m_p.x, py = m_p.y;
    const int64_t cx = px + m_offset.x, cy = py + m_offset.y;
    // Runs from the box centre to the anchor and comes before the fill, which then hides the part
    // inside the box.
    if (m_pointer) {
        canvas->MoveTo(ClampXTranText(cx), ClampYTranText(cy));
        canvas->LineTo(ClampXTranText(px), ClampYTranText(py));
        const double dx = double(px - cx), dy = double(py - cy);
        const double len = std::hypot(dx, dy);
        // A zero length has no direction and would divide by zero. For width 1 and a pointer going
        // straight right, a is 10 and the two strokes end 10 left of the tip, 3 above and 3 below
        // it.
        if (m_pointer_arrow && len > 0) {
            const double ux = dx / len, uy = dy / len;
            const double a = 2.0 * m_width + 8;
            canvas->MoveTo(ClampXTranText(px), ClampYTranText(py));
            canvas->LineTo(RoundX(double(px) - a * (ux - 0.3 * uy)), RoundY(double(py) - a * (uy + 0.3 * ux)));
            canvas->MoveTo(ClampXTranText(px), ClampYTranText(py));
            canvas->LineTo(RoundX(double(px) - a * (ux + 0.3 * uy)), RoundY(double(py) - a * (uy - 0.3 * ux)));
        }
    }

    ui::FontSpec font = m_font;
    // Size 10 gives height 20; zero and negative sizes give 1, and size 5000 stops at 4096.
    const int64_t height = 2 * int64_t(m_font.size);
    font.height = int(std::clamp<int64_t>(height == 0 ? 1 : height, 1, kMaxFontHeight));
    font.color = _black_(m_font.color);
    // Values outside 0..3 come only from files; they turn as their rest.
    const int dir = ((m_dir % 4) + 4) % 4;
    // The orientation counts opposite to m_dir, 900 to a quarter turn: direction 1 gives 2700 and
    // direction 3 gives 900.
    if (dir != 0) {
        // Turned text rotates the painter; weight and slant are not kept.
        font.orientation = (4 - dir) * 900;
        font.bold = false;
        font.italic = false;
    }
    canvas->font = font;
    canvas->transparentText = true;

    const std::vector<AnsiString> lines = SplitLines(m_text);
    std::vector<int> widths, heights;
    int64_t w = 0, h = 0;
    for (const AnsiString& line : lines) {
        widths.push_back(canvas->TextWidth(line));
        heights.push_back(canvas->TextHeight(line));
        w = std::max<int64_t>(w, widths.back());
        h += heights.back();
    }
    // Signed half extents, so that x1, y1 is the corner where the first line starts. With w 100
    // and h 40, direction 1 gives hx -20 and hy 50: the text starts at the top right, 20 right of
    // and 50 above the centre.
    int64_t hx = w / 2, hy = h / 2;
    switch (dir) {
    case 1: hx = -(h / 2), hy = w / 2; break;
    case 2: hx = -(w / 2), hy = -(h / 2); break;
    case 3: hx = h / 2, hy = -(w / 2); break;
    default: break;
    }
    const int64_t x1 = cx - hx, x2 = cx + hx, y1 = cy - hy, y2 = cy + hy;
    // For turned text x1 or y1 can be the larger one, so the corners are sorted before the margin
    // of 3 is added.
    m_rect = {ClampXTranText(std::min(x1, x2) - 3), ClampYTranText(std::min(y1, y2) - 3), ClampXTranText(std::max(x1, x2) + 3),
              ClampYTranText(std::max(y1, y2) + 3)};

    canvas->brush = {_white_(m_bck_color), ui::TBrushStyle::Solid};
    canvas->FillRect(m_rect);

    int64_t sx = x1, sy = y1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // In a box 100 wide, a line of 60 moves by 20 when centred, by 40 when right aligned and
        // otherwise not at all. The shift follows the reading direction.
        const int64_t shift = m_align == 0 ? (w - widths[i]) / 2 : m_align == 1 ? w - widths[i] : 0;
        canvas->TextOut(ClampXTranText(sx + shift * kAlongX[dir]), ClampYTranText(sy + shift * kAlongY[dir]), lines[i]);
        sx += int64_t(heights[i]) * kAcrossX[dir];
        sy += int64_t(heights[i]) * kAcrossY[dir];
    }

    if (m_outline) {
        // Moves the frame out by half the pen, so that a thick stroke grows away from the text
        // instead of over it.
        const int64_t g = m_width / 2;
        DrawRect(canvas, ClampXTranText(int64_t(m_rect.left) - g), ClampYTranText(int64_t(m_rect.top) - g),
                 ClampXTranText(int64_t(m_rect.right) + g), ClampYTranText(int64_t(m_rect.bottom) + g));
    }
    canvas->pen = savedPen;
    canvas->brush = savedBrush;
    canvas->font = savedFont;
}

void CTranText::DrawDragTextRect(ui::TCanvas* canvas, TRect rect, TPoint point) const
{
    if (!canvas)
        return;
    const ui::TPen saved = canvas->pen;
    // Over the background colour this XOR yields the selection colour, and a second pass with the
    // same arguments restores what was there.
    canvas->pen = {TranBckColor ^ TranSelColor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
    DrawRect(canvas, rect);
    if (m_pointer) {
        // The centre is summed in 64 bits, as two large edges could overflow an int before the
        // halving.
        canvas->MoveTo(point.x, point.y);
        canvas->LineTo(int((int64_t(rect.left) + rect.right) / 2), int((int64_t(rect.top) + rect.bottom) / 2));
    }
    canvas->pen = saved;
}
