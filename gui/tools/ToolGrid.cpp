/*
 * Turns the range of a scale into grid lines on rounded steps. The two linear functions reduce the
 * range to a centre and a half span, get a step from ScaleSteps and let GridWalk collect the
 * lines; the logarithmic one places the powers of ten itself. A rectangle or range without a
 * usable size gives an empty list, and nothing is kept between calls.
 */
#include "ToolGrid.h"

#include "ScaleSteps.h"
#include "globals.h"

#include <cmath>

namespace toolgrid {

namespace {

// The line values from the first step at or above centre - half while
// below centre + half, pos giving the pixel of each.
template <class Pos>
std::vector<SGridLine> GridWalk(double centre, double half, double step, Pos pos)
{
    std::vector<SGridLine> lines;
    const double end = centre + half;
    double value = GetScaleStart(centre - half, step);
    // Written as a negation so that a NaN end also leaves the list empty.
    if (!std::isfinite(step) || !std::isfinite(value) || !(value < end))
        return lines;
    for (int n = 0; n < kMaxGridLines && value < end; ++n) {
        const double v = IsTooSmall(value, step);
        const double p = pos(v);
        // The limit keeps the cast to int in range; a pixel beyond it is dropped while the walk
        // goes on.
        if (std::isfinite(p) && std::fabs(p) < 1e9)
            lines.push_back({static_cast<int>(p), v});
        // A step too small to change the value ends the walk.
        const double next = value + step;
        if (!(next > value))
            break;
        value = next;
    }
    return lines;
}

}  // namespace

std::vector<SGridLine> VertGridLines(double left, double right, TRect rect, int plotWidth, int horSize)
{
    if (plotWidth <= 0 || rect.right <= 0)
        return {};
    // Widens the range from the plot to the whole rectangle: 0 to 10 over a 400 pixel plot in a
    // 500 pixel rectangle gives half 6.25 round centre 5, so lines run from -1.25 to 11.25.
    const double half = (right - left) * rect.right / plotWidth * 0.5;
    const double centre = (right + left) * 0.5;
    if (!(half > 0) || !std::isfinite(half) || !std::isfinite(centre))
        return {};
    // The argument is the value span covered by horSize pixels.
    const double step = GetScaleStep(horSize * 2 * half / rect.right);
    const int mid = rect.right / 2;
    return GridWalk(centre, half, step, [&](double v) { return std::trunc(rect.right * (v - centre) * 0.5 / half) + mid; });
}

std::vector<SGridLine> HorGridLines(double top, double bottom, TRect rect, int plotHeight, int horSize, int fontHeight)
{
    const int height = rect.bottom - rect.top;
    if (plotHeight <= 0 || height <= 0)
        return {};
    double half = (top - bottom) * 0.5 * height / plotHeight;
    double centre = (top + bottom) * 0.5;
    const double sign = half < 0 ? -1 : 1;
    // GridWalk only walks upwards, so a reversed axis is mirrored: top 0 and bottom 10 become half
    // 5 round centre -5, and the labels get their sign back after the walk.
    half *= sign, centre *= sign;
    if (!(half > 0) || !std::isfinite(half) || !std::isfinite(centre))
        return {};
    const double step = GetScaleStep1(half, height, 2 * horSize, 2 * fontHeight);
    const int mid = rect.top + height / 2;
    std::vector<SGridLine> lines = GridWalk(centre, half, step, [&](double v) {
        return std::trunc(height * (v - centre) * -0.5 / half) + mid;
    });
    for (SGridLine& line : lines)
        line.value *= sign;
    return lines;
}

std::vector<SGridLine> LogGridLines(double lo, double hi, int start, int pixels, bool downward)
{
    std::vector<SGridLine> lines;
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi) || pixels <= 0)
        return lines;
    const double a = std::log10(lo), b = std::log10(hi);
    // The tolerance keeps a power of ten lying exactly on an end when log10 rounds it slightly
    // outside.
    const double first = std::ceil(a - 1e-9);
    for (int n = 0; n < kMaxGridLines && first + n <= b + 1e-9; ++n) {
        const double e = first + n;
        const double f = (e - a) / (b - a);
        const double p = start + (downward ? 1 - f : f) * pixels;
        lines.push_back({static_cast<int>(std::lround(p)), std::pow(10.0, e)});
    }
    return lines;
}

}  // namespace toolgrid
