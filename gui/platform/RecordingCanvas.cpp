/*
 * Turns each drawing call into a line of text handed to Record, together with the pen, brush or
 * font settings it depends on, so a drawing can be examined without a device. The settings are
 * read at the moment of the call, so they have to be set before it. Shapes, texts and images are
 * only described: SetPixel alone writes to the pixel map that GetPixel reads, and the clip stack
 * decides which of those writes count. Text sizes come from the metrics chosen at construction.
 */
#include "RecordingCanvas.h"

#include "FakeMetrics.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

const char* PenStyleName(TPenStyle s)
{
    switch (s) {
    case TPenStyle::Solid: return "Solid";
    case TPenStyle::Dash: return "Dash";
    case TPenStyle::Dot: return "Dot";
    case TPenStyle::DashDot: return "DashDot";
    case TPenStyle::DashDotDot: return "DashDotDot";
    case TPenStyle::Clear: return "Clear";
    }
    return "?";
}

const char* BrushStyleName(TBrushStyle s)
{
    switch (s) {
    case TBrushStyle::Solid: return "Solid";
    case TBrushStyle::Clear: return "Clear";
    case TBrushStyle::Horizontal: return "Horizontal";
    case TBrushStyle::Vertical: return "Vertical";
    case TBrushStyle::FDiagonal: return "FDiagonal";
    case TBrushStyle::BDiagonal: return "BDiagonal";
    case TBrushStyle::Cross: return "Cross";
    case TBrushStyle::DiagCross: return "DiagCross";
    }
    return "?";
}

std::string Hex(TColor c)
{
    char buf[16];
    // Six digits are a minimum, not a limit: 0xFF gives "0000FF", while a value with its high byte
    // set prints longer.
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c));
    return buf;
}

std::string Num(int v)
{
    return std::to_string(v);
}

std::string Pair(int x, int y)
{
    return Num(x) + "," + Num(y);
}

std::string Box(int l, int t, int r, int b)
{
    return Pair(l, t) + "," + Pair(r, b);
}

std::string Points(const TPoint* points, int count)
{
    std::string s;
    // Each pair brings its own leading space, so callers add none after the call's name. A null
    // pointer or a count of 0 gives an empty string.
    for (int i = 0; points && i < count; ++i)
        s += " " + Pair(points[i].x, points[i].y);
    return s;
}

// Quotes and escapes control characters, so that every call stays one
// line; other bytes stay as they are.
std::string Quoted(const std::string& text)
{
    std::string s = "\"";
    for (const char ch : text) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the test for
        // c < 0x20; as unsigned they are kept unescaped.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += ch;
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\t') {
            s += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            s += buf;
        } else {
            s += ch;
        }
    }
    return s + "\"";
}

bool Inside(const TRect& r, int x, int y)
{
    // Right and bottom are outside, so a box whose right is not beyond its left, or bottom not
    // beyond its top, holds no pixel. PushClip relies on this.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

RecordingCanvas::RecordingCanvas(const TFontMetrics* metrics)
{
    // One fallback shared by all canvases; being static, it outlives the pointer kept to it.
    // Metrics passed in are not copied, so they must live as long as the canvas measures text.
    static const FakeMetrics fake;
    m_metrics = metrics ? metrics : &fake;
}

std::string RecordingCanvas::PenText(const TPen& pen)
{
    std::string s = "pen=" + Hex(pen.color) + "/" + Num(pen.width) + "/" + PenStyleName(pen.style);
    // Only XOR mode is named; a pen in another mode reads the same as one without the suffix.
    if (pen.mode == TPenMode::Xor)
        s += "/Xor";
    return s;
}

std::string RecordingCanvas::BrushText(const TBrush& brush)
{
    return "brush=" + Hex(brush.color) + "/" + BrushStyleName(brush.style);
}

std::string RecordingCanvas::FontText(const FontSpec& font)
{
    // The name is quoted, so a slash or space in it can't be taken for a separator. Flags and a
    // turn appear only when set, which keeps plain fonts short.
    std::string s = "font=" + Quoted(font.name) + "/" + Num(font.size) + "/" + Num(font.height) + "/" + Hex(font.color);
    if (font.bold)
        s += "/bold";
    if (font.italic)
        s += "/italic";
    if (font.underline)
        s += "/underline";
    if (font.strikeout)
        s += "/strikeout";
    if (font.orientation != 0)
        s += "/turn=" + Num(font.orientation);
    return s;
}

void RecordingCanvas::MoveTo(int x, int y)
{
    TCanvas::MoveTo(x, y);
    Record("MoveTo " + Pair(x, y));
}

void RecordingCanvas::LineTo(int x, int y)
{
    // Only the end point is written; the start is the end of the preceding MoveTo or LineTo.
    Record("LineTo " + Pair(x, y) + " " + PenText(pen));
    m_penPos = {x, y};
}

void RecordingCanvas::Polyline(const TPoint* points, int count)
{
    Record("Polyline" + Points(points, count) + " " + PenText(pen));
}

void RecordingCanvas::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle " + Box(left, top, right, bottom) + " " + PenText(pen) + " " + BrushText(brush));
}

void RecordingCanvas::Polygon(const TPoint* points, int count)
{
    Record("Polygon" + Points(points, count) + " " + PenText(pen) + " " + BrushText(brush));
}

void RecordingCanvas::Ellipse(int left, int top, int right, int bottom)
{
    Record("Ellipse " + Box(left, top, right, bottom) + " " + PenText(pen) + " " + BrushText(brush));
}

std::string RecordingCanvas::BoxCall(const char* name, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                                     int y4) const
{
    // Stops at the pen, because an open arc has no fill; Chord and Pie append the brush
    // themselves.
    return std::string(name) + " " + Box(x1, y1, x2, y2) + "," + Box(x3, y3, x4, y4) + " " + PenText(pen);
}

void RecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Record(BoxCall("Arc", x1, y1, x2, y2, x3, y3, x4, y4));
}

void RecordingCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Record(BoxCall("Chord", x1, y1, x2, y2, x3, y3, x4, y4) + " " + BrushText(brush));
}

void RecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Record(BoxCall("Pie", x1, y1, x2, y2, x3, y3, x4, y4) + " " + BrushText(brush));
}

void RecordingCanvas::FillRect(const TRect& r)
{
    Record("FillRect " + Box(r.left, r.top, r.right, r.bottom) + " " + BrushText(brush));
}

void RecordingCanvas::FrameRect(const TRect& r)
{
    Record("FrameRect " + Box(r.left, r.top, r.right, r.bottom) + " " + BrushText(brush));
}

void RecordingCanvas::TextOut(int x, int y, const AnsiString& text)
{
    // The brush matters only for the cell behind the text, so transparent text leaves it out.
    Record("TextOut " + Pair(x, y) + " " + Quoted(text.str()) + " " + FontText(font) + " " +
           (transparentText ? std::string("transparent") : BrushText(brush)));
}

void RecordingCanvas::Draw(int x, int y, const TBitmap& image)
{
    Record("Draw " + Pair(x, y) + " image=" + Num(image.width) + "x" + Num(image.height));
}

void RecordingCanvas::StretchDraw(const TRect& r, const TBitmap& image)
{
    Record("StretchDraw " + Box(r.left, r.top, r.right, r.bottom) + " image=" + Num(image.width) + "x" +
           Num(image.height));
}

void RecordingCanvas::SetPixel(int x, int y, TColor color)
{
    Record("SetPixel " + Pair(x, y) + " " + Hex(color));
    // The call is recorded even when the clip keeps its colour out of the map. A later write to
    // the same pixel replaces the earlier one.
    if (m_clips.empty() || Inside(m_clips.back(), x, y))
        m_pixels[{x, y}] = color;
}

TColor RecordingCanvas::GetPixel(int x, int y) const
{
    const auto found = m_pixels.find({x, y});
    // A pixel reads as background until SetPixel stores it, even where a recorded fill would have
    // covered it.
    return found == m_pixels.end() ? background : found->second;
}

int RecordingCanvas::TextWidth(const AnsiString& text) const
{
    // Measuring leaves no line in the record, so layout code may ask as often as it likes.
    return m_metrics->TextWidth(font, text);
}

int RecordingCanvas::TextHeight(const AnsiString& text) const
{
    return m_metrics->TextHeight(font, text);
}

void RecordingCanvas::PushClip(const TRect& r)
{
    // The record shows the box as the caller gave it, not the intersection that takes effect.
    Record("PushClip " + Box(r.left, r.top, r.right, r.bottom));
    TRect clip = r;
    if (!m_clips.empty()) {
        const TRect& outer = m_clips.back();
        // Outer 0,0,10,10 with r 5,5,20,20 leaves 5,5,10,10. Boxes that don't meet give an
        // inverted one: r 20,0,30,10 leaves left 20 and right 10, which Inside rejects for every
        // pixel.
        clip = {std::max(r.left, outer.left), std::max(r.top, outer.top), std::min(r.right, outer.right),
                std::min(r.bottom, outer.bottom)};
    }
    m_clips.push_back(clip);
}

void RecordingCanvas::PopClip()
{
    Record("PopClip");
    // A pop without a matching push is still recorded but changes nothing.
    if (!m_clips.empty())
        m_clips.pop_back();
}

}  // namespace ui
