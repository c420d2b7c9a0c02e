#pragma once
// The polyline of one data set in a tool window: a trace's line and
// marker style, identical pixels drawn once, and with markers at the data
// points a point closer than the marker size to the last marker held back
// (the newest one replacing it) until a farther one or the end comes.

#include "DrawStyle.h"
#include "Types.h"

#include <vector>

class CTrace;
namespace ui {
class TCanvas;
}

namespace toolline {

// Pixels are clamped in double to this limit before they become int.
constexpr double kPixelLimit = 1e6;
int Pixel(double v);

// A trace's style on a canvas, plain solid runs gathered into polylines
// (one stroke for many segments instead of one each).
class CStyledPen {
public:
    CStyledPen(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace);
    ~CStyledPen() { Flush(); }
    CStyledPen(const CStyledPen&) = delete;
    CStyledPen& operator=(const CStyledPen&) = delete;
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Marker(int x, int y);
    void Flush();
    const SDrawStyle& Style() const { return m_style; }

private:
    ui::TCanvas* m_canvas;
    SDrawStyle m_style{};
    bool m_plain = false;
    std::vector<TPoint> m_points;
};

class CToolPolyline {
public:
    CToolPolyline(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace);
    void Add(TPoint p);
    // The next point starts a new line.
    void Break() { m_started = false; }
    // Joins a held-back point.
    void Finish();
    int Drawn() const { return m_drawn; }
    bool Markers() const { return m_pen.Style().marker == 1; }
    int MarkerSize() const { return m_markerSize; }

private:
    CStyledPen m_pen;
    int m_markerSize = 0;
    bool m_started = false;
    bool m_held = false;
    TPoint m_last{}, m_heldPoint{};
    int m_drawn = 0;
};

}  // namespace toolline
