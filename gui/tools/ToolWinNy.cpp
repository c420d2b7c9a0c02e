// The Nyquist plot: AC traces in the complex plane, with the unit circle
// and the critical point -1.
#include "ToolWin.h"

#include "Canvas.h"
#include "Data.h"
#include "Drawing.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "ScaleSteps.h"
#include "SmithGeometry.h"
#include "ToolPolyline.h"
#include "Trace.h"
#include "Traces.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>


// Sets one mapping for both axes and keeps it in the m_map fields, from which NyPoint places the
// grid marks, the traces and the cursors. The full pass paints everything; the cursor pass renews
// the same mapping but leaves the picture standing.
void TToolWinForm::DrawNyToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly)
{
    // Nothing is filled here even in the full pass, which paints its background itself further
    // down.
    PrepareToolCanvas(canvas, rect, false);
    if (!m_scale)
        return;
    CScale& scale = *m_scale;
    // Changes the window's scale itself through the reference, so later readers also find 1. The
    // negated test catches NaN as well as zero and less.
    if (!(scale.m_s > 0))
        scale.m_s = 1.0;
    const double s = scale.m_s;
    const int h = m_fontHeight, m = m_margin;
    m_plotHeight = std::max(1, rect.bottom - (2 * h + 4));
    m_plotWidth = std::max(1, rect.right - (2 * h + 4));
    const int H = m_plotHeight;
    // Pixels per unit, the same across and up, so that circles stay round. With H 400 and s 2 it
    // is 100, and the plot height shows 4 units.
    const double k = 0.5 * H / s;
    m_mapXScale = k;
    m_mapXOffset = rect.right / 2 - k * scale.m_xm;
    m_mapYScale = k;
    // Puts m_ym on the middle row. With a bottom of 432, k 100 and m_ym 0.5 the offset is 266, and
    // NyPoint takes 50 from it for an imaginary part of 0.5, giving row 216.
    m_mapYOffset = rect.bottom / 2 + k * scale.m_ym;
    const double freq = StartChartPass(cursorOnly);
    if (!cursorOnly) {
        canvas->FillRect(rect);
        const bool vert = m_settings->m_vertGrid, hor = m_settings->m_horGrid;
        if (vert || hor) {
            // 2 * s / H is the size of a pixel in units, so the range grows by the margin at each
            // end. With s 2, H 400 and a margin of 16, the 4 units become 4.32 and cover all 432
            // rows of the window.
            const double lower = scale.m_ym - s - m * 2 * s / H, upper = scale.m_ym + s + m * 2 * s / H;
            const double span = upper - lower;
            const double step = GetScaleStep1(span, rect.bottom, TranHorSize, 2 * h);
            const bool steps = std::isfinite(step) && step > 0 && rect.bottom > 0;
            // Horizontal lines, by value from the bottom.
            double value = vert && steps ? GetScaleStart(lower, step) : 0;
            // With vert on, a line is drawn at each step up to the limit of 200. With only hor on,
            // the loop runs once with the value 0 and draws just the axis.
            for (int lines = 0; (vert ? steps && value < upper : lines == 0) && lines < 200; ++lines) {
                const double v = steps ? IsTooSmall(value, step) : value;
                const int y = toolline::Pixel(rect.bottom - (v - lower) / span * rect.bottom);
                DrawDotLine(canvas, rect.left, y, rect.right, y);
                if (vert && m_settings->m_numbers) {
                    const AnsiString label = sprintf3(v, 10);
                    const int x = TranLeftRight == 0 ? 6 : rect.right - 4 - canvas->TextWidth(label);
                    // A label whose line lies within a margin of the bottom is moved above it,
                    // where it still fits.
                    canvas->TextOut(x, y > rect.bottom - m ? y + 1 - m : y + 1, label);
                }
                value += step;
            }
            // Vertical lines on the same step.
            const double half = rect.bottom > 0 ? rect.right * (span / rect.bottom) * 0.5 : 0;
            const double left = scale.m_xm - half, right = scale.m_xm + half;
            value = vert && steps ? GetScaleStart(left, step) : 0;
            for (int lines = 0; (vert ? steps && value < right : lines == 0) && lines < 200 && right > left; ++lines) {
                const double v = steps ? IsTooSmall(value, step) : value;
                const int x = toolline::Pixel(rect.right * (v - left) / (right - left));
                DrawDotLine(canvas, x, rect.top, x, rect.bottom);
                if (vert && m_settings->m_numbers && x <= rect.right) {
                    const AnsiString label = sprintf3(v, 10);
                    const int w = canvas->TextWidth(label);
                    // A label that would pass the right edge goes to the left of its line instead.
                    canvas->TextOut(x + 2 + w > rect.right ? x - 4 - w : x + 2, rect.bottom - 2 - m, label);
                }
                value += step;
            }
        }
        canvas->pen.style = ui::TPenStyle::Solid;
        if (hor) {
            const TPoint c = NyPoint(-1, 0);
            canvas->MoveTo(c.x - 5, c.y - 5);
            canvas->LineTo(c.x + 6, c.y + 6);
            canvas->MoveTo(c.x - 5, c.y + 5);
            canvas->LineTo(c.x + 6, c.y - 6);
            // The unit circle's radius in pixels: H 400 with s 2 gives 100. H / 2 is an integer
            // division, so an odd height loses half a pixel first.
            const int radius = toolline::Pixel((H / 2) / s);
            // A circle of less than 11 pixels is left out.
            if (radius >= 11) {
                const TPoint o = NyPoint(0, 0);
                // The dots lie about 6.28 pixels apart along the circle at any size: a radius of
                // 100 gives a step of 0.0628, about 25 dots a quarter. The lower bound keeps the
                // loop short when a large zoom makes the radius huge.
                const double step = std::max(6.28318530716 / radius, 1e-5);
                for (double a = 0; a < smith::kPi / 2; a += step) {
                    const int dx = int(radius * std::cos(a)), dy = int(radius * std::sin(a));
                    // One quarter is calculated and mirrored through the centre point into the
                    // other three.
                    for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
                        DrawPixel(canvas, o.x + sx * dx, o.y + sy * dy);
                }
            }
        }
    }
    const double from = m_settings->m_left, to = m_settings->m_right;
    DrawToolTraces(
        canvas, cursorOnly, freq, [](const CTrace*) { return true; },
        [&](CTrace* t, double at) { DisplayChartTrace(canvas, t, from, to, cursorOnly, at); });
    if (!cursorOnly)
        FinishToolPlot(canvas, rect);
}

// The imaginary part is subtracted because rows count downwards while the axis points up. The
// result is valid only after DrawNyToolPlot has set the mapping for the present size and scale.
TPoint TToolWinForm::NyPoint(double re, double im) const
{
    return {toolline::Pixel(m_mapXScale * re + m_mapXOffset), toolline::Pixel(m_mapYOffset - m_mapYScale * im)};
}
