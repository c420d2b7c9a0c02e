/*
 * Folds a waveform into periods of T and sends the sink moves, lines and markers in pixels. Fold
 * carries a running origin o that advances by T at each wrap, so that a point's x comes from t -
 * o, and the previous pixel px, py, from which a crossing segment is repeated on the left. The
 * source's times are expected to ascend, since the wrap loop only moves the origin forward.
 */
#include "EyeFold.h"

#include "ToolPolyline.h"

#include <cmath>
#include <cstdlib>

namespace eyefold {

double Origin(double s, double T)
{
    if (!(s > 0) || !(T > 0))
        return s;
    // s = 7 with T = 5 gives 7 - 2 * 5 = -3.
    double o = s - std::ceil(s / T) * T;
    // Rounding of the quotient: at most one width either way.
    if (o > 0)
        o -= T;
    if (o <= -T)
        o += T;
    return o;
}

double Folded(double t, double s, double T)
{
    // fmod keeps the sign of t - s: t = 1, s = 3, T = 5 gives -2, then 3.
    double d = std::fmod(t - s, T);
    if (d < 0)
        d += T;
    return d;
}

void Fold(const SParams& p, const ISource& source, int start, ISink& sink)
{
    const int n = source.Count();
    if (!(p.T > 0) || !std::isfinite(p.T) || start < 0 || start >= n)
        return;
    double o = Origin(p.s, p.T);
    bool first = true, held = false;
    int px = 0, py = 0;   // the previous point's pixel
    int hx = 0, hy = 0;   // the held-back point
    const auto pixelX = [&](double d) { return toolline::Pixel(p.kx * d); };
    for (int i = start; i < n; ++i) {
        double t, v;
        source.At(i, t, v);
        // Whole periods are skipped at once, so the first point falls within the first width.
        if (first) {
            double d = t - o;
            const double k = std::floor(d / p.T);
            if (std::isfinite(k))
                o += k * p.T;
        }
        double d = t - o;
        int x = pixelX(d);
        const int y = toolline::Pixel(p.ky * v + p.oy);
        bool drawn = false;
        if (p.markers && x <= p.W) {
            if (first) {
                sink.Marker(x, y);
                sink.Move(x, y);
                drawn = true;
            } else if (std::abs(x - px) <= p.markerSize && std::abs(y - py) <= p.markerSize) {
                // px, py stay put, so nearness is measured from the last drawn point, not the last
                // one read.
                held = true;
                hx = x, hy = y;
                continue;
            } else {
                sink.Line(x, y);
                sink.Marker(x, y);
                sink.Move(x, y);
                drawn = true;
            }
            held = false;
        } else if (first) {
            sink.Move(x, y);
            drawn = true;
        } else if (x != px || y != py || held) {
            sink.Line(x, y);
            held = false;
            drawn = true;
        }
        first = false;
        if (!drawn)
            continue;
        int wraps = 0;
        while (x >= p.W) {
            if (x == p.W) {
                o += p.T;
                sink.Move(0, y);
                x = 0;
                break;
            }
            if (++wraps > kMaxWraps) {
                // A long gap: on at the point's place in its own period.
                const double k = std::floor(d / p.T);
                o += k * p.T;
                d -= k * p.T;
                x = pixelX(d);
                sink.Move(x, y);
                break;
            }
            // With W = 100, a line from 90 to 110 is repeated from -10 to 10.
            sink.Move(px - p.W, py);
            d -= p.T;
            x = pixelX(d);
            sink.Line(x, y);
            if (p.markers && x <= p.W) {
                sink.Marker(x, y);
                sink.Move(x, y);
            }
            o += p.T;
            px -= p.W;
        }
        px = x, py = y;
        if (t > p.to)
            return;
    }
    // The last held point has no successor to draw past it, so it is drawn here.
    if (held) {
        sink.Line(hx, hy);
        if (p.markers)
            sink.Marker(hx, hy);
    }
}

}  // namespace eyefold
