/*
 * Draws the polyline of one data set in two layers. CToolPolyline drops or holds back points too
 * near the last drawn one; CStyledPen below it gathers plain segments into one Polyline call or
 * hands each to the DrawStyle functions. Finish joins a held-back point, so it has to come before
 * Break, after which the next Add drops that point.
 */
#include "ToolPolyline.h"

#include "Canvas.h"
#include "GraphDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolline {

int Pixel(double v)
{
    // std::clamp passes a NaN through, and converting that to int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -kPixelLimit, kPixelLimit));
}

CStyledPen::CStyledPen(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace) : m_canvas(canvas)
{
    DrawStyleInit(&m_style, advancedFormat, trace, false);
    // Exclusive-or strokes toggle: one polyline is not the same as its
    // segments one by one.
    m_plain = m_style.line == 1 && m_style.marker < 2 && canvas->pen.mode == ui::TPenMode::Copy;
}

void CStyledPen::Flush()
{
    if (m_points.size() >= 2)
        m_canvas->Polyline(m_points.data(), int(m_points.size()));
    // Leaves the canvas pen at the end of the run, where LineTo picks it up when the buffer is
    // empty.
    if (!m_points.empty())
        m_canvas->MoveTo(m_points.back().x, m_points.back().y);
    m_points.clear();
}

void CStyledPen::MoveTo(int x, int y)
{
    if (m_plain) {
        Flush();
        m_points.push_back({x, y});
    }
    DrawStyleMoveTo(&m_style, m_canvas, x, y);
}

void CStyledPen::LineTo(int x, int y)
{
    if (!m_plain) {
        DrawStyleLineTo(&m_style, m_canvas, x, y);
        return;
    }
    if (m_points.empty())
        m_points.push_back(m_canvas->PenPos());
    m_points.push_back({x, y});
    // Bounded, so that a long trace needs no long buffer.
    if (m_points.size() >= 4096) {
        // The last point also opens the next batch, otherwise the segment between two batches
        // would be missing.
        const TPoint last = m_points.back();
        Flush();
        m_points.push_back(last);
    }
}

void CStyledPen::Marker(int x, int y)
{
    // Buffered segments must reach the canvas before the marker to keep the drawing order.
    Flush();
    DrawStyleMarker(&m_style, m_canvas, x, y);
    // Later segments go on from the marker's own point, wherever drawing it left the canvas pen.
    if (m_plain)
        m_points.push_back({x, y});
}

CToolPolyline::CToolPolyline(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace)
    : m_pen(canvas, advancedFormat, trace)
{
    m_markerSize = trace ? GetTraceMarkerSize(advancedFormat, trace, false) : 0;
}

void CToolPolyline::Add(TPoint p)
{
    if (!m_started) {
        m_started = true;
        m_held = false;
        if (Markers())
            m_pen.Marker(p.x, p.y);
        m_pen.MoveTo(p.x, p.y);
        m_last = p;
        ++m_drawn;
        return;
    }
    if (Markers()) {
        // The distance is taken from the last drawn point, not the held one, so a slow drift still
        // gets drawn. With size 6, a point 6 right and 2 down is held, one 7 right is drawn.
        if (std::abs(p.x - m_last.x) <= m_markerSize && std::abs(p.y - m_last.y) <= m_markerSize) {
            m_held = true;
            m_heldPoint = p;
            return;
        }
        m_held = false;
        m_pen.LineTo(p.x, p.y);
        m_pen.Marker(p.x, p.y);
        m_pen.MoveTo(p.x, p.y);
        m_last = p;
        ++m_drawn;
        return;
    }
    if (p == m_last)
        return;
    m_pen.LineTo(p.x, p.y);
    m_last = p;
    ++m_drawn;
}

void CToolPolyline::Finish()
{
    if (!m_held) {
        m_pen.Flush();
        return;
    }
    m_held = false;
    m_pen.LineTo(m_heldPoint.x, m_heldPoint.y);
    m_pen.Marker(m_heldPoint.x, m_heldPoint.y);
    m_last = m_heldPoint;
    ++m_drawn;
}

}  // namespace toolline
