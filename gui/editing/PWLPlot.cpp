/*
 * Draws the table as one or two framed plots: its values as a step line and, beside it, its
 * characteristic as a polyline, together with the sampled function and the scaled error.
 * DrawPlotPWL splits the client area, draws the frames and clips each plot while it is drawn. The
 * ranges come from the table, not from the samples, so a sampled curve may leave them, and
 * DrawCurve then cuts it at the edge.
 */
#include "PWLPlot.h"

#include "Drawing.h"
#include "GraphDraw.h"
#include "PWLTable.h"
#include "Preferences.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pwl {

namespace {

constexpr TColor kPlotBack = RGB(238, 238, 238);
constexpr TColor kValueColor = RGB(0, 0, 255);
constexpr TColor kCharColor = RGB(0, 128, 0);
constexpr TColor kFunctionColor = RGB(255, 0, 0);
constexpr TColor kErrorColor = RGB(255, 0, 255);

// Far enough outside any plot to stand for an edge, small enough for ints.
constexpr double kPixelLimit = 100000;

int Round(double v)
{
    v = std::clamp(v + 0.5, -kPixelLimit, kPixelLimit);
    return static_cast<int>(v);
}

int PlotColumn(const TRect& r, double x, double x0, double x1)
{
    return Round((x - x0) * (r.right - r.left) / (x1 - x0) + r.left);
}

// 0 .. 10 becomes -1 .. 11. A zero or non-finite span becomes -1 .. 1, so that PlotRow has a span
// to divide by.
void WithMargins(double& lo, double& hi)
{
    const double d = (hi - lo) / 10;
    if (d == 0 || !std::isfinite(d)) {
        lo = -1;
        hi = 1;
        return;
    }
    lo -= d;
    hi += d;
}

// A sampled curve (red function, magenta error) with the clamping rules.
template <class Sample>
void DrawCurve(ui::TCanvas* c, const TRect& r, double lo, double hi, Sample sample)
{
    // have is true while the pen stands on a visible part of the curve. A non-finite sample breaks
    // the line at once; one outside the plot draws to the edge first. Either way the curve starts
    // again at the next sample inside.
    bool have = false;
    bool lastInside = false;
    int lx = 0, ly = 0;
    for (int i = 0; i <= kGridSteps; ++i) {
        const double v = sample(i);
        if (!std::isfinite(v)) {
            have = false;
            continue;
        }
        const int px = static_cast<int>(r.left + (r.right - r.left) * i / double(kGridSteps) + 0.5);
        int py = PlotRow(r, v, lo, hi);
        const bool outside = py < r.top || py > r.bottom;
        py = std::clamp(py, r.top, r.bottom);
        if (!have) {
            c->MoveTo(px, py);
            have = !outside;
            lastInside = !outside;
            lx = px;
            ly = py;
            continue;
        }
        // Measured from the last drawn point, not the last sample, so small moves add up until
        // they reach two pixels.
        if (std::abs(px - lx) + std::abs(py - ly) < 2)
            continue;
        if (outside) {
            if (lastInside)
                c->LineTo(px, py);
            have = false;
            continue;
        }
        c->LineTo(px, py);
        lastInside = true;
        lx = px;
        ly = py;
    }
}

// A plot's axes, its caption and the sampled function over them.
void DrawAxesAndFunction(ui::TCanvas* c, const TRect& r, const CApprox& a, const SPlotOptions& o, double lo,
                         double hi, TPoint at, const AnsiString& caption, const double* samples)
{
    DrawPWLAxes(c, r, a.m_xMin, a.m_xMax, lo, hi, o.numbers, o.gridlines, true, true);
    c->font.color = 0;
    c->TextOut(at.x, at.y, caption);
    if (o.function) {
        c->pen = {kFunctionColor, 1};
        DrawCurve(c, r, lo, hi, [samples](int i) { return samples[i]; });
    }
}

void DrawValuePlot(ui::TCanvas* c, const TRect& r, const CTable& t, const SPlotOptions& o)
{
    const CApprox& a = t.m_approx;
    double lo = 0, hi = 0;
    ValueRange(t, lo, hi);
    DrawAxesAndFunction(c, r, a, o, lo, hi, {r.left + 5, r.top + 3}, t.m_captions.func, a.m_valueSamples);
    if (!o.graphs)
        return;
    const auto& s = t.m_segments;
    const int n = static_cast<int>(s.size());
    const auto row = [&](double v) { return std::isinf(v) ? r.top : PlotRow(r, v, lo, hi); };
    // The breakpoints from the left with the value right of each.
    std::vector<std::pair<double, double>> steps;
    // Needs at least one segment, which DrawPlotPWL checks before calling.
    double first = s[0].value;
    // The segments hold the right half only, and the first one spans 0. With value 5 up to 1 and 7
    // up to 2, first is 7 and the steps are (-1, 5) and (1, 7).
    if (t.m_segSymmetric) {
        first = s[static_cast<size_t>(n - 1)].value;
        for (int i = n - 2; i >= 0; --i)
            steps.push_back({-s[static_cast<size_t>(i)].to, s[static_cast<size_t>(i)].value});
        for (int i = 0; i + 1 < n; ++i)
            steps.push_back({s[static_cast<size_t>(i)].to, s[static_cast<size_t>(i) + 1].value});
    } else {
        for (int i = 0; i + 1 < n; ++i)
            steps.push_back({s[static_cast<size_t>(i)].to, s[static_cast<size_t>(i) + 1].value});
    }
    c->pen = {kValueColor, 2};
    int x = r.left;
    double v = first;
    int y = row(v);
    c->MoveTo(x, y);
    for (const auto& [b, next] : steps) {
        const int bx = PlotColumn(r, b, a.m_xMin, a.m_xMax);
        // An infinite stretch is skipped, so no line runs along the top edge where row puts it.
        if (std::isinf(v))
            c->MoveTo(bx, y);
        else
            c->LineTo(bx, y);
        const int ny = row(next);
        if (ny == y) {
            c->MoveTo(bx, y - 2);
            c->LineTo(bx, y + 3);
            c->MoveTo(bx, y);
        } else {
            c->LineTo(bx, ny);
        }
        x = bx;
        y = ny;
        v = next;
    }
    if (std::isinf(v))
        c->MoveTo(r.right, y);
    else
        c->LineTo(r.right, y);
}

void DrawCharPlot(ui::TCanvas* c, const TRect& r, const CTable& t, const SPlotOptions& o)
{
    const CApprox& a = t.m_approx;
    double lo = 0, hi = 0;
    CharRange(t, lo, hi);
    DrawAxesAndFunction(c, r, a, o, lo, hi, {r.left + 3, r.top + 3}, t.m_captions.integral, a.m_charSamples);
    if (o.graphs) {
        std::vector<std::pair<double, double>> points;
        const auto& s = t.m_segments;
        // A symmetric table is mirrored through the origin: (1, 5), (2, 12) gives (-2, -12), (-1,
        // -5), (0, 0), (1, 5), (2, 12).
        if (t.m_segSymmetric) {
            for (auto it = s.rbegin(); it != s.rend(); ++it)
                points.push_back({-it->to, -it->y});
            points.push_back({0, 0});
        } else {
            points.push_back({t.m_startX, t.m_startY});
        }
        for (const SSegment& seg : s)
            points.push_back({seg.to, seg.y});
        c->pen = {kCharColor, 2};
        const auto pixel = [&](const std::pair<double, double>& p) {
            return TPoint{PlotColumn(r, p.first, a.m_xMin, a.m_xMax), PlotRow(r, p.second, lo, hi)};
        };
        const TPoint p0 = pixel(points[0]);
        c->MoveTo(p0.x, p0.y);
        for (size_t i = 1; i < points.size(); ++i) {
            const TPoint p = pixel(points[i]);
            c->LineTo(p.x, p.y);
        }
        if (o.dataPoints) {
            for (size_t i = 1; i + 1 < points.size(); ++i) {
                const TPoint p = pixel(points[i]);
                c->pen.width = 1;
                DrawRect(c, p.x, p.y, 3);
                c->pen.width = 2;
            }
        }
    }
    if (o.error) {
        c->pen = {kErrorColor, 1};
        const double k = o.errorScale;
        DrawCurve(c, r, lo, hi, [&](int i) {
            const double f = a.m_charSamples[i];
            // Returning the non-finite sample itself makes DrawCurve break the line there.
            // Elsewhere zero error lies on y = 0, and errorScale multiplies the distance from it.
            if (!std::isfinite(f))
                return f;
            const double x = a.m_xMin + i * (a.m_xMax - a.m_xMin) / kGridSteps;
            return (t.get_PWL(x) - f) * k;
        });
    }
}

}  // namespace

// The minimum of 30 by 20 keeps the rectangles from turning inside out. A client from 0 to 215
// gives w = 100: the first plot runs 5 to 105, the second 110 to 210.
void PlotRects(const TRect& client, bool two, TRect& value, TRect& characteristic)
{
    TRect c = client;
    c.right = std::max(c.right, c.left + 30);
    c.bottom = std::max(c.bottom, c.top + 20);
    if (!two) {
        value = {c.left + 5, c.top + 5, c.right - 5, c.bottom - 5};
        characteristic = value;
        return;
    }
    const int w = (c.right - c.left - 15) / 2;
    value = {c.left + 5, c.top + 5, c.left + 5 + w, c.bottom - 5};
    characteristic = {c.left + 10 + w, c.top + 5, c.right - 5, c.bottom - 5};
}

// Pixel rows grow downward, so lo lands on r.bottom and hi on r.top: with rows 0 to 100 and a
// range 0 .. 10, y = 2.5 gives 75. lo and hi must differ.
int PlotRow(const TRect& r, double y, double lo, double hi)
{
    return Round(r.bottom - (y - lo) * (r.bottom - r.top) / (hi - lo));
}

// Starts from 0, so 0 stays in view: values 2 and 8 give 0 .. 8, then -0.8 .. 8.8. An infinite
// value would leave no usable scale and is passed over.
void ValueRange(const CTable& table, double& lo, double& hi)
{
    lo = hi = 0;
    for (const SSegment& s : table.m_segments) {
        if (!std::isfinite(s.value))
            continue;
        lo = std::min(lo, s.value);
        hi = std::max(hi, s.value);
    }
    WithMargins(lo, hi);
}

void CharRange(const CTable& table, double& lo, double& hi)
{
    lo = hi = std::isfinite(table.m_startY) ? table.m_startY : 0;
    for (const SSegment& s : table.m_segments) {
        if (!std::isfinite(s.y))
            continue;
        lo = std::min(lo, s.y);
        hi = std::max(hi, s.y);
    }
    // The mirrored half reaches the negated extremes, so -3 .. 12 is widened to -12 .. 12 before
    // the margins.
    if (table.m_segSymmetric) {
        const double m = std::max(hi, -lo);
        lo = -m;
        hi = m;
    }
    WithMargins(lo, hi);
}

void DrawPlotPWL(ui::TCanvas* canvas, const TRect& client, const CTable& table, const SPlotOptions& options)
{
    const bool two = !table.m_captions.integral.IsEmpty();
    TRect value, characteristic;
    PlotRects(client, two, value, characteristic);
    canvas->brush = {kPlotBack, ui::TBrushStyle::Solid};
    canvas->pen = {0x000000, 1};
    canvas->font = TranFont;
    canvas->font.color = 0;
    canvas->font.size = 8;
    canvas->font.height = 0;
    const auto frame = [canvas](const TRect& r) {
        canvas->brush = {kPlotBack, ui::TBrushStyle::Solid};
        canvas->FillRect(r);
        canvas->pen = {0x000000, 1};
        DrawRect(canvas, r);
    };
    frame(value);
    if (two)
        frame(characteristic);
    // Comes after the frames, so an empty table still shows blank plots. The drawing functions
    // read the first segment or point without a check and rely on this return.
    if (table.m_segments.empty() || table.m_rows.empty())
        return;
    {
        // The extra pixel takes in the right and bottom edges, where clamped curve points can lie.
        // The braces end this clip object before the second one is built.
        CClipRegion clip(canvas, {value.left, value.top, value.right + 1, value.bottom + 1});
        DrawValuePlot(canvas, value, table, options);
    }
    if (two) {
        const TRect& c = characteristic;
        CClipRegion clip(canvas, {c.left, c.top, c.right + 1, c.bottom + 1});
        DrawCharPlot(canvas, characteristic, table, options);
    }
}

}  // namespace pwl
