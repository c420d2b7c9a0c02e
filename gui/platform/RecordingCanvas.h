#pragma once
// A canvas that draws nothing and writes down every drawing call as a line
// of text, so that drawing code can be tested by its calls:
//   MoveTo 1,2
//   LineTo 5,2 pen=000000/1/Solid
//   Rectangle 0,0,10,10 pen=0000FF/1/Solid brush=FFFFFF/Solid
//   TextOut 3,4 "abc" font="MS Sans Serif"/8/0/000000 brush=FFFFFF/Solid
// Colours are the TColor in hex (BBGGRR). A pen shows "/Xor" in XOR mode;
// a font adds /bold, /italic, /underline, /strikeout and /turn=N as set;
// a transparent TextOut writes "transparent" in place of the brush.
// Pictures show their size:  StretchDraw 0,0,100,75 image=81x61
// Queries (GetPixel, TextWidth, TextHeight) are not written down.
// SetPixel keeps the pixel (within the clip in force) for GetPixel.

#include "Canvas.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class RecordingCanvas : public TCanvas {
public:
    // Text sizes from metrics, which must outlive the canvas; the fake
    // metrics when none is given.
    explicit RecordingCanvas(const TFontMetrics* metrics = nullptr);

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    // What GetPixel reads where nothing was set.
    TColor background = 0xFFFFFF;

    static std::string PenText(const TPen& pen);
    static std::string BrushText(const TBrush& brush);
    static std::string FontText(const FontSpec& font);

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, int count) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Polygon(const TPoint* points, int count) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void FillRect(const TRect& r) override;
    void FrameRect(const TRect& r) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    void Draw(int x, int y, const TBitmap& image) override;
    void StretchDraw(const TRect& r, const TBitmap& image) override;
    void SetPixel(int x, int y, TColor color) override;
    TColor GetPixel(int x, int y) const override;
    int TextWidth(const AnsiString& text) const override;
    int TextHeight(const AnsiString& text) const override;
    void PushClip(const TRect& r) override;
    void PopClip() override;

private:
    void Record(std::string call) { m_calls.push_back(std::move(call)); }
    std::string BoxCall(const char* name, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) const;

    const TFontMetrics* m_metrics;
    std::vector<std::string> m_calls;
    std::map<std::pair<int, int>, TColor> m_pixels;
    std::vector<TRect> m_clips;
};

}  // namespace ui
