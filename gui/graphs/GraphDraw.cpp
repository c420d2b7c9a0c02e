/*
 * Draws trace lines, data-point symbols, rubber bands and plot axes straight onto a canvas. A
 * styled trace takes three steps: DrawStyleInit turns its settings into an SDrawStyle,
 * DrawStyleMoveTo places the start, and DrawStyleLineTo walks the dash pattern along each segment,
 * leaving its place in the pattern in the record for the next one. Symbols end in DrawDataPoint,
 * whether they mark single points or sit along a line. The canvas pen is shared state: the band
 * and symbol functions put back what they change, while DrawPWLAxes does not.
 */
#include "GraphDraw.h"

#include "Drawing.h"
#include "Globals.h"
#include "Preferences.h"
#include "ScaleSteps.h"
#include "Trace.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Lengths are pixels at pen width 1; markerInterval counts the dashes from one marker to the next.
// In the rows below, period times interval comes to 32 pixels, such as 8 * 4 or 16 * 2, except for
// 64 in the last.
struct SPattern {
    int period, dash, markerInterval;
};

// By line style: none, solid, then the dash patterns offered as "1".."5".
constexpr SPattern kPatterns[7] = {{32, 32, 1}, {32, 32, 1}, {8, 4, 4}, {16, 8, 2},
                                   {32, 16, 1}, {32, 24, 1}, {64, 48, 1}};

// Widths and sizes come from files unchecked; these bounds keep every
// marker and pattern finite (a width of 0 would give a pattern period or a
// fill step of 0 and never end).
int PenWidth(int w)
{
    return std::clamp(w, 1, 100);
}

int MarkerSizeBound(int n)
{
    return std::clamp(n, 0, 100);
}

int Round(double v)
{
    return DoubleToInt(v + 0.5);
}

// Far-off values map to far-off pixels; kept where int and the canvas
// still hold them.
int Pixel(double v)
{
    // 2^30 is half of int's range, so callers can still add margins and text widths to the result
    // without overflow.
    constexpr double kLimit = 1 << 30;
    return DoubleToInt(std::clamp(v, -kLimit, kLimit));
}

void Line(ui::TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

void Diamond(ui::TCanvas* canvas, int x, int y, int r)
{
    canvas->MoveTo(x, y - r);
    canvas->LineTo(x - r, y);
    canvas->LineTo(x, y + r);
    canvas->LineTo(x + r, y);
    canvas->LineTo(x, y - r);
}

}  // namespace

void DrawDotLine(ui::TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    if (!_is_print_) {
        Line(canvas, x1, y1, x2, y2);
        return;
    }
    // Printers draw dotted pens as solid lines or not at all.
    const ui::TPenStyle saved = canvas->pen.style;
    canvas->pen.style = ui::TPenStyle::Solid;
    if (y1 == y2) {
        // A stroke starts only if its 3 pixels end before the far end: from 0 to 20 the starts are
        // 0, 6 and 12, and a line of 3 pixels or less prints nothing. The 64-bit counter can step
        // past the largest int without wrapping.
        const int64_t end = int64_t(std::max(x1, x2)) - 3;
        for (int64_t x = std::min(x1, x2); x < end; x += 6)
            Line(canvas, int(x), y1, int(x + 3), y1);
    } else {
        const int64_t end = int64_t(std::max(y1, y2)) - 3;
        for (int64_t y = std::min(y1, y2); y < end; y += 6)
            Line(canvas, x1, int(y), x1, int(y + 3));
    }
    canvas->pen.style = saved;
}

void DrawSelectionRect(ui::TCanvas* canvas, const TRect& plot, TPoint point, const TRect& sel, int mode)
{
    const ui::TPen saved = canvas->pen;
    // Over empty plot this gives background ^ (background ^ selection) = selection, so the band
    // shows there in the selection colour.
    canvas->pen = {TranBckColor ^ TranSelColor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
    canvas->brush.color = ~TranBckColor & 0xFFFFFF;
    switch (mode) {
    case 1:
        Line(canvas, sel.left, 0, sel.left, plot.bottom);
        Line(canvas, sel.right, 0, sel.right, plot.bottom);
        break;
    case 2:
        Line(canvas, 0, sel.top, plot.right, sel.top);
        Line(canvas, 0, sel.bottom, plot.right, sel.bottom);
        break;
    case 3:
        DrawRect(canvas, sel);
        break;
    default:
        Line(canvas, point.x, point.y - 8, point.x, point.y + 8);
        Line(canvas, point.x - 8, point.y, point.x + 8, point.y);
        break;
    }
    canvas->pen = saved;
}

void DrawAnnotationRect(ui::TCanvas* canvas, const TRect& plot, const TRect& frame, TPoint anchor, bool withPointer)
{
    const ui::TPen saved = canvas->pen;
    canvas->pen = {TranBckColor ^ TranSelColor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
    DrawRect(canvas, frame);
    if (withPointer) {
        // Sums of file coordinates would overflow int.
        const int cx = int((int64_t(frame.left) + frame.right) / 2);
        const int cy = int((int64_t(frame.top) + frame.bottom) / 2);
        Line(canvas, anchor.x, anchor.y, cx, cy);
        for (int64_t y = plot.top; y < int64_t(plot.bottom) - 2; y += 6)
            Line(canvas, anchor.x, int(y), anchor.x, int(y + 2));
        for (int64_t x = plot.left; x < int64_t(plot.right) - 2; x += 6)
            Line(canvas, int(x), anchor.y, int(x + 2), anchor.y);
    }
    canvas->pen = saved;
}

int GetMarkerSize(int shape, int w, int n)
{
    w = PenWidth(w);
    n = MarkerSizeBound(n);
    // (w + 2) / 3 is a third of the width rounded up, so n weighs more with a thick pen. Width 1
    // and size 4 give 1 * 4 + 1 + 1 = 6; the factors below make that 9 for shapes 2 and 3 and 8
    // for shape 4, fractions dropped.
    int r = ((w + 2) / 3) * n + w + 1;
    if (shape == 2 || shape == 3)
        r = int(r * 1.6);
    else if (shape == 4)
        r = int(r * 1.4);
    return r;
}

int GetTraceMarkerSize(bool advancedFormat, const CTrace* trace, bool phase)
{
    if (!trace)
        return 0;
    const int w = phase ? trace->m_phaseWidth : trace->m_width;
    if (advancedFormat)
        return GetMarkerSize(trace->m_markerStyle, w, trace->m_markerSize);
    // The whole width is added here, where DrawDataPoint adds half of it to the square: width 5
    // gives 5 against 3.
    return PenWidth(w) + TranDataPointSize;
}

void DrawDataPoint(ui::TCanvas* canvas, int x, int y, int w, int shape, int n)
{
    const int savedWidth = canvas->pen.width;
    w = PenWidth(w);
    // Half the line width, rounded up. It is also the step between the fill strokes below, so they
    // touch and leave no stripes.
    const int p = (w + 1) / 2;
    canvas->pen.width = p;
    if (shape < 0) {
        DrawRect(canvas, x, y, p + TranDataPointSize);
        canvas->pen.width = savedWidth;
        return;
    }
    const int r = GetMarkerSize(shape, w, n);
    switch (shape) {
    case 0:
        DrawRect(canvas, x, y, r);
        break;
    case 1:
        // The strokes start at p - r because the outline drawn afterwards covers the top edge;
        // with r = 6 and p = 1 they run from -5 to 6.
        for (int k = p - r; k <= r; k += p)
            Line(canvas, x - r, y + k, x + r, y + k);
        DrawRect(canvas, x, y, r);
        break;
    case 2:
        Diamond(canvas, x, y, r);
        break;
    case 3:
        Line(canvas, x, y - r, x, y + r);
        // Pairs of vertical strokes move outwards from the centre one, each cut by k at both ends
        // to stay within the slanted outline.
        for (int k = p; k <= r; k += p) {
            Line(canvas, x + k, y - r + k, x + k, y + r - k);
            Line(canvas, x - k, y - r + k, x - k, y + r - k);
        }
        Diamond(canvas, x, y, r);
        break;
    case 4:
        Line(canvas, x, y - r, x, y + r + 1);
        Line(canvas, x - r, y, x + r + 1, y);
        break;
    case 5:
        Line(canvas, x - r, y - r, x + r + 1, y + r + 1);
        Line(canvas, x + r, y - r, x - r - 1, y + r + 1);
        break;
    default:
        break;
    }
    canvas->pen.width = savedWidth;
}

void DrawMarker(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace, int x, int y)
{
    if (!trace)
        return;
    if (advancedFormat)
        DrawDataPoint(canvas, x, y, trace->m_width, trace->m_markerStyle, trace->m_markerSize);
    else
        DrawDataPoint(canvas, x, y, trace->m_width, -1, 0);
}

void DrawStyleInit(SDrawStyle* style, bool advancedFormat, const CTrace* trace, bool phase)
{
    if (!style)
        return;
    // These two fields are enough for DrawStyleLineTo, which leaves a solid line without markers
    // before it reads the pattern.
    if (!trace) {
        style->line = 1;
        style->marker = 0;
        return;
    }
    if (advancedFormat) {
        style->line = trace->m_line;
        style->marker = trace->m_marker;
        style->markerStyle = trace->m_markerStyle;
        style->markerSize = trace->m_markerSize;
    } else {
        style->line = trace->m_simpleLine ? 1 : 0;
        style->marker = trace->m_simpleDataPoints ? 1 : 0;
        style->markerStyle = 0;
        style->markerSize = 0;
    }
    // A style without a pattern (only an edited file has one) is solid.
    if (style->line < 0 || style->line > 6)
        style->line = 1;
    style->marker = std::clamp(style->marker, 0, 5);
    style->width = PenWidth(phase ? trace->m_phaseWidth : trace->m_width);
    // For line style 2 and width 3 the dash stays 4 while the period becomes 8 + 2 * 3 - 2 = 12,
    // so the gap grows from 4 to 8.
    const SPattern& pattern = kPatterns[style->line];
    style->dash = pattern.dash;
    // The gap widens with the pen, the dash does not.
    style->period = pattern.period + 2 * style->width - 2;
    style->markerInterval = pattern.markerInterval;
    // Markers 2 to 5 stretch the interval by 1 to 4: line style 2 with marker 3 gets a symbol on
    // every 8th dash, 4 * 2.
    if (style->marker >= 2)
        style->markerInterval = pattern.markerInterval * (style->marker - 1);
    style->inDash = false;
    style->phase = 0;
    style->lastX = style->lastY = 0;
    style->markerCount = 0;
}

void DrawStyleMoveTo(SDrawStyle* style, ui::TCanvas* canvas, int x, int y)
{
    if (!style) {
        canvas->MoveTo(x, y);
        return;
    }
    // The limit of 31 is a squared distance, about 5.6 pixels: a step of (5, 2) gives 29 and keeps
    // the pattern running, (4, 4) gives 32 and restarts it.
    const int64_t dx = int64_t(x) - style->lastX, dy = int64_t(y) - style->lastY;
    if (dx * dx + dy * dy >= 31) {
        style->inDash = true;
        style->phase = 0;
    }
    style->lastX = x;
    style->lastY = y;
    canvas->MoveTo(x, y);
}

void DrawStyleLineTo(SDrawStyle* style, ui::TCanvas* canvas, int x, int y)
{
    // A record that could not be allocated draws plain lines.
    if (!style) {
        canvas->LineTo(x, y);
        return;
    }
    if (style->line == 1)
        canvas->LineTo(x, y);
    if ((style->line == 0 || style->line == 1) && style->marker < 2)
        return;
    if (style->period < 1)
        return;
    // From here lengths count in pattern periods: L is the segment's length, t the place reached
    // on it, phase the place within the current period. With period 8 and dash 4, 18 pixels from a
    // fresh dash give L = 2.25 and dashLen = 0.5. Pixels 0 to 4, 8 to 12 and 16 to 18 are drawn,
    // and phase is left at 0.25, so the next segment finishes the dash with 2 more pixels.
    const double dx = double(x) - style->lastX, dy = double(y) - style->lastY;
    const double L = std::sqrt(dx * dx + dy * dy) / style->period;
    if (!(L > 0))
        return;
    const double ux = dx / L, uy = dy / L;
    const double x0 = style->lastX, y0 = style->lastY;
    const double dashLen = double(style->dash) / style->period;
    const bool dashed = style->line >= 2 && style->line <= 6;
    double t = 0;
    while (t < L) {
        if (style->inDash) {
            const double e = dashLen - style->phase + t;
            double end, newPhase;
            bool stays = true;
            if (e > L) {
                end = L;
                newPhase = L - t + style->phase;
            } else {
                end = e;
                stays = false;
                newPhase = dashLen;
            }
            const double m = dashLen * 0.5;
            // A symbol sits at the middle of a dash, even one that bends over several segments. A
            // middle at the start of a stretch counts and one at its end does not, so a segment
            // that stops exactly there leaves the symbol to the next and it is drawn once.
            if (style->marker >= 2 && style->phase <= m && end - t + style->phase > m) {
                if (style->markerCount <= 0) {
                    const double at = t - style->phase + m;
                    DrawDataPoint(canvas, Round(x0 + ux * at), Round(y0 + uy * at), style->width, style->markerStyle,
                                  style->markerSize);
                    style->markerCount = style->markerInterval;
                }
                // This counts dashes, not symbols: an interval of 4 passes over the next three
                // dashes and draws on the fourth.
                --style->markerCount;
            }
            if (dashed) {
                canvas->MoveTo(Round(x0 + ux * t), Round(y0 + uy * t));
                canvas->LineTo(Round(x0 + ux * end), Round(y0 + uy * end));
            }
            style->inDash = stays;
            style->phase = newPhase;
            t = end;
        } else {
            // The gap runs to the end of the period, where phase wraps to 0. A solid line of width
            // 1 has dash and period both 32, so its gap has no length and the next dash starts at
            // once.
            const double g = 1 - style->phase + t;
            if (g > L) {
                style->phase = L - t + style->phase;
                break;
            }
            style->phase = 0;
            style->inDash = true;
            t = g;
        }
    }
    // The solid line was drawn in one go at the top. Symbols may have moved the canvas position
    // since, so it is set back for the next LineTo.
    if (style->line == 1)
        canvas->MoveTo(x, y);
    style->lastX = x;
    style->lastY = y;
}

void DrawStyleMarker(SDrawStyle* style, ui::TCanvas* canvas, int x, int y)
{
    if (!style)
        return;
    DrawDataPoint(canvas, x, y, style->width, style->markerStyle, style->markerSize);
}

void DrawPWLAxes(ui::TCanvas* canvas, const TRect& rect, double x0, double x1, double y0, double y1, bool numbers,
                 bool gridlines, bool autoVertStep, bool labelsAtAxis)
{
    // Set before the range test, so the pen ends up like this even when nothing is drawn.
    canvas->pen.color = 0x808080;
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
    const double xr = x1 - x0, yr = y1 - y0;
    if (!std::isfinite(xr) || !std::isfinite(yr) || !(xr > 0) || !(yr > 0))
        return;
    const double left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // This is the pixel row of value 0: in a rect from 0 to 100 a range of -1 to 1 puts it at
    // about 50. A range without 0, such as 1 to 3, puts it at about 150, outside rect.
    const int yz = Pixel(bottom + (bottom - top) * y0 / yr + 0.5);
    Line(canvas, rect.right, yz, rect.left, yz);
    const int xz = Pixel(left - (right - left) * x0 / xr);
    Line(canvas, xz, rect.top, xz, rect.bottom);
    if ((!numbers && !gridlines) || rect.bottom <= rect.top)
        return;
    // Ends both loops even when v += step no longer moves v, as with a step far below the
    // precision of v.
    constexpr int kMaxValues = 200;

    double step = 1, start = 0;
    if (autoVertStep) {
        step = GetScaleStep1(yr, rect.bottom - rect.top, 36, 2 * std::abs(canvas->TextHeight("0")));
        start = GetScaleStart(y0, step);
    }
    if (std::isfinite(step) && std::isfinite(start)) {
        double v = start;
        for (int i = 0; i < kMaxValues && v < y1; ++i, v += step) {
            // Repeated adding can miss 0 slightly: -0.3 plus three times 0.1 gives about 3e-17,
            // hence the tolerance of a tenth of a step. With labels at the axis, 0 is left out
            // because the two axes cross there.
            if (labelsAtAxis && std::abs(v) < 0.1 * step)
                continue;
            const int py = Pixel(bottom - (bottom - top) * (v - y0) / yr + 0.5);
            if (py <= rect.top || py >= rect.bottom)
                continue;
            if (gridlines) {
                canvas->pen.style = ui::TPenStyle::Dot;
                Line(canvas, rect.left, py, rect.right, py);
                canvas->pen.style = ui::TPenStyle::Solid;
            } else {
                Line(canvas, xz - 3, py, xz + 3, py);
            }
            if (numbers && autoVertStep) {
                const AnsiString text = sprintf3(v, 6);
                const int th = canvas->TextHeight(text), tw = canvas->TextWidth(text);
                const int ty = py + 2 + th < rect.bottom ? py + 2 : py - 2 - th;
                int tx = rect.left + 5;
                // The text goes right of the axis if it fits, else against the right edge: in a
                // rect from 0 to 200 a text 30 wide starts at 105 for an axis at 100 and at 167
                // for one at 170.
                if (labelsAtAxis)
                    tx = xz + 7 + tw >= rect.right ? rect.right - 3 - tw : std::max(xz + 5, rect.left + 5);
                canvas->TextOut(tx, ty, text);
            }
        }
    }

    const double hstep = GetScaleStep(xr * 46 / (right - left));
    const double hstart = GetScaleStart(x0, hstep);
    if (!std::isfinite(hstep) || !std::isfinite(hstart))
        return;
    double v = hstart;
    for (int i = 0; i < kMaxValues && v < x1; ++i, v += hstep) {
        // Snapping to exactly 0 lets the test below recognise the vertical axis, which needs no
        // tick, and drops the error that adding has built up.
        if (std::abs(v) < 0.1 * hstep)
            v = 0;
        const int px = Pixel(left + (right - left) * (v - x0) / xr + 0.5);
        if (v != 0 && rect.left < px && px < rect.right) {
            if (gridlines) {
                canvas->pen.style = ui::TPenStyle::Dot;
                Line(canvas, px, rect.top, px, rect.bottom);
                canvas->pen.style = ui::TPenStyle::Solid;
            } else {
                Line(canvas, px, yz - 3, px, yz + 2);
            }
        }
        if (numbers) {
            const AnsiString text = sprintf3(v, 6);
            const int th = canvas->TextHeight(text), tw = canvas->TextWidth(text);
            int tx = px - 5;
            if (px - 5 + tw >= rect.right)
                tx = rect.right - 1 - tw;
            // The left edge is checked last, so it wins when a text is wider than the plot.
            if (tx <= rect.left + 1)
                tx = rect.left + 2;
            const int ty = yz + 2 + th >= rect.bottom ? yz - 2 - th : yz + 2;
            canvas->TextOut(tx, ty, text);
        }
    }
}
