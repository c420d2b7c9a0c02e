#include "ToolPolyline.h"

#include "Canvas.h"
#include "GraphDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolline {

int Pixel(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -kPixelLimit, kPixelLimit));
}

CToolPolyline::CToolPolyline(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace) : m_canvas(canvas)
{
    DrawStyleInit(&m_style, advancedFormat, trace, false);
    m_markerSize = trace ? GetTraceMarkerSize(advancedFormat, trace, false) : 0;
}

void CToolPolyline::Add(TPoint p)
{
    if (!m_started) {
        m_started = true;
        m_held = false;
        if (Markers())
            DrawStyleMarker(&m_style, m_canvas, p.x, p.y);
        DrawStyleMoveTo(&m_style, m_canvas, p.x, p.y);
        m_last = p;
        ++m_drawn;
        return;
    }
    if (Markers()) {
        if (std::abs(p.x - m_last.x) <= m_markerSize && std::abs(p.y - m_last.y) <= m_markerSize) {
            m_held = true;
            m_heldPoint = p;
            return;
        }
        m_held = false;
        DrawStyleLineTo(&m_style, m_canvas, p.x, p.y);
        DrawStyleMarker(&m_style, m_canvas, p.x, p.y);
        DrawStyleMoveTo(&m_style, m_canvas, p.x, p.y);
        m_last = p;
        ++m_drawn;
        return;
    }
    if (p == m_last)
        return;
    DrawStyleLineTo(&m_style, m_canvas, p.x, p.y);
    m_last = p;
    ++m_drawn;
}

void CToolPolyline::Finish()
{
    if (!m_held)
        return;
    m_held = false;
    DrawStyleLineTo(&m_style, m_canvas, m_heldPoint.x, m_heldPoint.y);
    DrawStyleMarker(&m_style, m_canvas, m_heldPoint.x, m_heldPoint.y);
    m_last = m_heldPoint;
    ++m_drawn;
}

}  // namespace toolline
