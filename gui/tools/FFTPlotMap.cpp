/*
 * Turns a spectrum into pixel strokes for lines, points, bars, steps and phase, and cuts strokes
 * to a rectangle. SpectrumStrokes gets one linear mapping from MagMapping, passes the bins through
 * it and clamps the result to the limits before it becomes an integer; the line and phase styles
 * go on through CLineBuilder, which thins them. Bin 0 is left out throughout. Each style's loop
 * stops after the first bin past the pane's right edge, so lines still reach that edge.
 */
#include "FFTPlotMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fftplot {

namespace {

// Below this a frequency or magnitude is not given to the logarithm.
constexpr double kTiny = 1e-30;

struct SMapping {
    double kx = 0, ox = 0, ky = 0, oy = 0;
    bool ok = false;
};

SMapping MagMapping(const SAxes& a, const SPane& p)
{
    SMapping m;
    double l = a.left, r = a.right, t = a.top, b = a.bottom;
    if (a.hlog) {
        l = std::log10(l);
        r = std::log10(r);
    }
    if (a.vlog) {
        t = 20 * std::log10(t);
        b = 20 * std::log10(b);
    }
    // The logarithm of a zero or negative limit is not finite and ends here, as does an empty
    // range; ok stays false.
    if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(t) && std::isfinite(b)) || l == r || t == b)
        return m;
    m.kx = p.width / (r - l);
    m.ox = p.margin - m.kx * l;
    m.ky = -p.height / (t - b);
    // The middle of the range lands in the middle of the pane: height 200, margin 10, top 0 and
    // values 10 to 0 give ky = -20 and oy = 210, so 10 is at row 10 and 0 at row 210.
    m.oy = m.ky * (t + b) * -0.5 + p.height * 0.5 + p.margin + p.top;
    m.ok = true;
    return m;
}

double Clamp(double v, double lo, double hi)
{
    // NaN goes to lo, since converting it or an out-of-range double to int is undefined.
    return std::isnan(v) ? lo : std::min(hi, std::max(lo, v));
}

TPoint Pixel(const SLimits& lim, double x, double y)
{
    return {static_cast<int>(Clamp(x, lim.minX, lim.maxX)), static_cast<int>(Clamp(y, lim.minY, lim.maxY))};
}

// A line with the 3-pixel rule: a point closer than 3 pixels (x and y
// distance together) to the last one drawn waits; the last waiting one is
// drawn at the end. A point inside the rows its column has drawn already
// waits too, so that many bins a pixel column draw a few lines, not one
// each; the last waiting one of a column joins it to the next.
class CLineBuilder {
public:
    explicit CLineBuilder(std::vector<Stroke>& out) : m_out(out) {}
    void Add(TPoint p)
    {
        if (!m_open) {
            m_out.push_back({p});
            m_open = true;
            m_held = false;
            Column(p);
            return;
        }
        const TPoint last = m_out.back().back();
        const bool covered = p.x == m_colX && p.y >= m_colMin && p.y <= m_colMax;
        if (covered || std::abs(p.x - last.x) + std::abs(p.y - last.y) < 3) {
            m_heldPoint = p;
            m_held = true;
            return;
        }
        // When column 5 covers rows 10 to 50, ends at 50 and holds row 20, a next point at (6, 22)
        // first adds (5, 20), so the join starts where the data left the column.
        if (m_held && p.x != m_colX && m_heldPoint.x == m_colX && !(m_heldPoint == last))
            m_out.back().push_back(m_heldPoint);
        m_out.back().push_back(p);
        m_held = false;
        Column(p);
    }
    // Ends the stroke with its waiting point; a run of Add calls has to finish with it, or that
    // point is lost.
    void Break()
    {
        if (m_open && m_held)
            m_out.back().push_back(m_heldPoint);
        m_open = m_held = false;
    }

private:
    void Column(TPoint p)
    {
        if (p.x != m_colX) {
            m_colX = p.x;
            m_colMin = m_colMax = p.y;
        } else {
            m_colMin = std::min(m_colMin, p.y);
            m_colMax = std::max(m_colMax, p.y);
        }
    }

    std::vector<Stroke>& m_out;
    bool m_open = false;
    bool m_held = false;
    TPoint m_heldPoint{};
    int m_colX = 0, m_colMin = 0, m_colMax = 0;
};

}  // namespace

namespace {

// Liang-Barsky: the part of a … b inside r, false when none.
bool ClipSegment(TPoint a, TPoint b, const TRect& r, TPoint& ca, TPoint& cb)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x - r.left), double(r.right - a.x), double(a.y - r.top), double(r.bottom - a.y)};
    // p < 0 means the segment enters across this edge and raises t0, p > 0 that it leaves and
    // lowers t1. With left = 0, a segment from x = -50 to 50 has t = -50 / -100 = 0.5 and starts
    // at 0.
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // An uncut end is returned as it came, so that ClipStrokes can compare points exactly.
    ca = t0 == 0 ? a : TPoint{static_cast<int>(std::lround(a.x + t0 * dx)), static_cast<int>(std::lround(a.y + t0 * dy))};
    cb = t1 == 1 ? b : TPoint{static_cast<int>(std::lround(a.x + t1 * dx)), static_cast<int>(std::lround(a.y + t1 * dy))};
    return true;
}

}  // namespace

std::vector<Stroke> ClipStrokes(const std::vector<Stroke>& strokes, const TRect& r)
{
    std::vector<Stroke> out;
    auto inside = [&](TPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; };
    for (const Stroke& s : strokes) {
        if (s.size() == 1) {
            if (inside(s[0]))
                out.push_back(s);
            continue;
        }
        bool open = false;
        for (size_t i = 1; i < s.size(); ++i) {
            TPoint a, b;
            if (!ClipSegment(s[i - 1], s[i], r, a, b)) {
                open = false;
                continue;
            }
            // A segment goes on with the stroke only if it starts exactly where the stroke ended.
            if (!open || !(out.back().back() == a))
                out.push_back({a});
            out.back().push_back(b);
            // Cut short at its end: the next segment starts a new stroke.
            open = b == s[i];
        }
    }
    return out;
}

int SplitRow(int bottom, double ratio)
{
    // The row is truncated: 401 at 0.5 gives 200.
    return static_cast<int>(Clamp(bottom * ratio, 0, bottom));
}

SStrokes SpectrumStrokes(const SSpectrum& s, int style, const SAxes& axes, const SPane& pane, const SPane* phasePane,
                         const SLimits& limits, int lineWidth)
{
    SStrokes out;
    const SMapping m = MagMapping(axes, pane);
    // Without a mapping not even the phase is drawn, as it shares the frequency axis.
    if (!s.mag || s.count < 2 || !m.ok)
        return out;
    const double right = pane.margin + pane.width;
    // Bin k's unclamped pixel, false when a logarithmic axis skips it.
    auto at = [&](int k, double f, double& x, double& y) {
        const double v = s.mag[k];
        if (axes.hlog && f < kTiny)
            return false;
        if (axes.vlog && v < kTiny)
            return false;
        x = m.kx * (axes.hlog ? std::log10(f) : f) + m.ox;
        y = m.ky * (axes.vlog ? 20 * std::log10(v) : v) + m.oy;
        return true;
    };
    if (style & 1) {
        CLineBuilder line(out.lines);
        for (int k = 1; k < s.count; ++k) {
            double x, y;
            if (!at(k, k * s.binWidth, x, y)) {
                line.Break();
                continue;
            }
            line.Add(Pixel(limits, x, y));
            if (x > right)
                break;
        }
        line.Break();
    }
    if (style & 64) {
        bool fresh = true;
        TPoint last{};
        for (int k = 1; k < s.count; ++k) {
            double x, y;
            if (!at(k, k * s.binWidth, x, y)) {
                fresh = true;
                continue;
            }
            const TPoint p = Pixel(limits, x, y);
            // Points are thinned: with lineWidth 2 the next must be more than 3 pixels away in x
            // or y.
            if (fresh || std::abs(p.x - last.x) > lineWidth + 1 || std::abs(p.y - last.y) > lineWidth + 1) {
                out.points.push_back(p);
                last = p;
                fresh = false;
            }
            if (x > right)
                break;
        }
    }
    if ((style & 4) && !axes.vlog) {
        for (int k = 1; k < s.count; ++k) {
            double x, y;
            if (!at(k, k * s.binWidth, x, y))
                continue;
            const TPoint p = Pixel(limits, x, y);
            // m.oy is the row of value 0, which a decibel axis lacks; hence no bars there.
            out.bars.push_back({Pixel(limits, x, m.oy), p});
            if (x > right)
                break;
        }
    }
    if ((style & 2) && !axes.hlog) {
        bool fresh = true;
        for (int k = 1; k < s.count; ++k) {
            const double f = k * s.binWidth;
            double x, y;
            if (!at(k, f, x, y)) {
                fresh = true;
                continue;
            }
            // A step spans half a bin to either side, so bin 1 of width 100 Hz runs from 50 to 150
            // Hz.
            const double xl = m.kx * (f - s.binWidth / 2) + m.ox, xr = m.kx * (f + s.binWidth / 2) + m.ox;
            if (fresh) {
                out.steps.push_back({Pixel(limits, xl, y)});
                fresh = false;
            } else {
                // The riser reuses the last x, so it stays vertical whatever the rounding.
                out.steps.back().push_back({out.steps.back().back().x, Pixel(limits, xl, y).y});
            }
            out.steps.back().push_back(Pixel(limits, xr, y));
            if (xr > right)
                break;
        }
    }
    if (phasePane && s.phase && axes.phaseTop != axes.phaseBottom) {
        const double ky = -phasePane->height / (axes.phaseTop - axes.phaseBottom);
        // Twice the pane's middle row: top 200, height 100 and margin 10 give 520, so 180 … -180
        // degrees run from row 210 to 310.
        const double rows = phasePane->top + (phasePane->top + phasePane->height + 2 * phasePane->margin);
        const double oy = rows * 0.5 - (axes.phaseTop + axes.phaseBottom) * ky * 0.5;
        CLineBuilder line(out.phaseLines);
        for (int k = 1; k < s.count; ++k) {
            const double f = k * s.binWidth;
            if (axes.hlog && f < kTiny) {
                line.Break();
                continue;
            }
            const double x = m.kx * (axes.hlog ? std::log10(f) : f) + m.ox;
            line.Add(Pixel(limits, x, ky * s.phase[k] + oy));
            if (x > right)
                break;
        }
        line.Break();
    }
    return out;
}

}  // namespace fftplot
