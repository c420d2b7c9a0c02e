/*
 * Draws one period of a prepared waveform inside a frame with a zero line across the middle. Each
 * case of the switch only fills a shared list of points, and one polyline at the end draws it, so
 * a function without a case shows just the empty frame. Apart from DC, levels are scaled by the
 * larger magnitude of the two extremes, which keeps zero volts on the middle line.
 */
#include "WaveGenPlot.h"

#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kWaveGenTwoPi = 6.28318530716;

// Pixel coordinates of a value, truncated; a bounded range keeps huge
// levels from overflowing the integers.
int WaveGenPixel(double v)
{
    // Clamping lets NaN through, and converting NaN to int is undefined, so values that are not
    // finite become 0 first.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e6, 1e6));
}

}  // namespace

void DrawWaveGenPlot(ui::TCanvas* canvas, const TRect& r, const SWaveGen& wave, bool interpolate)
{
    if (r.right - r.left <= 1 || r.bottom - r.top <= 1)
        return;
    canvas->brush.color = 0xEEEEEE;
    canvas->brush.style = ui::TBrushStyle::Solid;
    canvas->FillRect(r);
    canvas->pen.color = 0x808080;
    canvas->pen.width = 1;
    const int l = r.left + 5, t = r.top + 5, rt = r.right - 5, b = r.bottom - 5;
    DrawRect(canvas, l, t, rt, b);
    const int ym = (r.top + r.bottom) / 2;
    canvas->MoveTo(l, ym);
    canvas->LineTo(rt, ym);
    canvas->pen.color = 0xFF0000;
    canvas->pen.width = 2;
    const int w = rt - l;
    // Dividing by 2.2 instead of 2 leaves a margin: a frame 220 high gives an amplitude of 100 out
    // of 110.
    const int a = static_cast<int>((b - t) / 2.2);
    std::vector<TPoint> path;
    switch (wave.function) {
    case wgArbitrary: {
        const size_t n = wave.samples.size();
        if (n == 0)
            break;
        const double m = std::max(std::fabs(wave.max), std::fabs(wave.min));
        const double k = m > 0 ? a / m : 0;
        // Undoes the scaling of the samples: with max 5 and min 1, c is 3 and h is 2, so sample 1
        // is 5 volts and lands a above the middle.
        const double c = (wave.max + wave.min) * 0.5, h = (wave.max - wave.min) * 0.5;
        int y0 = 0;
        for (size_t i = 0; i < n; ++i) {
            const int x = l + static_cast<int>(static_cast<double>(i) * w / static_cast<double>(n));
            const int y = WaveGenPixel(ym - (wave.samples[i] * h + c) * k);
            // Without interpolation each later sample first repeats the old level at its own x,
            // which makes a staircase.
            if (i == 0)
                y0 = y;
            else if (!interpolate)
                path.push_back({x, path.back().y});
            path.push_back({x, y});
        }
        if (!interpolate)
            path.push_back({rt, path.back().y});
        // The period repeats, so the trace ends at the first sample's level.
        path.push_back({rt, y0});
        break;
    }
    case wgPulse: {
        const double m = std::max(std::fabs(wave.v0), std::fabs(wave.v1));
        const int yl = m > 0 ? WaveGenPixel(ym - wave.v0 / m * a) : ym;
        const int yh = m > 0 ? WaveGenPixel(ym - wave.v1 / m * a) : ym;
        // Clamping keeps a width beyond the period inside the frame; a width of 0 still shows a
        // one pixel spike.
        const double frac = wave.period > 0 ? std::clamp(wave.width / wave.period, 0.0, 1.0) : 0.0;
        const int xw = static_cast<int>(l + frac * w) + 1;
        path = {{l, yl}, {l + 1, yh}, {xw, yh}, {xw, yl}, {rt, yl}};
        break;
    }
    case wgSine: {
        if (w <= 0)
            break;
        const double m = std::max(std::fabs(wave.v0 + wave.v1), std::fabs(wave.v0 - wave.v1));
        for (int j = 0; j < w; ++j) {
            const double v = wave.v0 + wave.v1 * std::sin(j * kWaveGenTwoPi / w);
            path.push_back({l + j, m > 0 ? WaveGenPixel(ym - v * a / m) : ym});
        }
        break;
    }
    case wgDC: {
        // Only the sign of a DC level shows, not its size.
        const int y = wave.v1 > 0 ? ym - a : wave.v1 < 0 ? ym + a : ym;
        path = {{l, y}, {rt, y}};
        break;
    }
    default:
        break;
    }
    if (path.size() > 1)
        canvas->Polyline(path.data(), static_cast<int>(path.size()));
}
