/*
 * Rounds a wanted distance to a grid step by splitting it into a mantissa and a decade, picking a
 * round factor for the mantissa and scaling back. GetScaleStep1 then refines its step downward
 * until two fit the range, and GetScaleStart finds where the first line goes.
 */
#include "ScaleSteps.h"

#include "globals.h"

#include <cmath>
#include <limits>

namespace {


// v = m * 10^e with 1 <= m < 10; log10 may round a power of ten either
// way, so the decade is checked against v itself.
bool Decade(double v, double& m, int& e)
{
    if (!std::isfinite(v) || v <= 0)
        return false;
    e = int(std::floor(std::log10(v)));
    if (v < std::pow(10.0, e))
        --e;
    else if (v >= std::pow(10.0, e + 1))
        ++e;
    m = v / std::pow(10.0, e);
    return true;
}

// Mantissas a hair above a bound still count as on it.
constexpr double kSlack = 1 + 1e-12;

int StepFactor(double m)
{
    return m <= 2 * kSlack ? 2 : m <= 4 * kSlack ? 4 : m <= 5 * kSlack ? 5 : 10;
}

}  // namespace

double GetScaleStep(double v)
{
    double m;
    int e;
    if (!Decade(v, m, e))
        return kNaN;
    return StepFactor(m) * std::pow(10.0, e);
}

double GetResolution(double v)
{
    double m;
    int e;
    if (!Decade(v, m, e))
        return kNaN;
    const int f = m <= 1.5 ? 1 : m <= 3 ? 2 : m <= 7 ? 5 : 10;
    return f * std::pow(10.0, e);
}

double GetScaleStep1(double range, int pixels, int spacing, int minSpacing)
{
    if (range == 0 || pixels < 1)
        return 1.0;
    double m;
    int e;
    if (!std::isfinite(range) || !Decade(range / pixels * spacing, m, e))
        return kNaN;
    int f = StepFactor(m);
    double step = f * std::pow(10.0, e);
    // Range 10 over 100 pixels with spacing 80 asks for 8, rounded to 10; that exceeds half the
    // range, so 5 is tried, and its 50 pixels are kept if minSpacing allows them.
    while (step > range / 2) {
        int nf = f, ne = e;
        switch (f) {
        case 10: nf = 5; break;
        case 5: nf = 4; break;
        case 4: nf = 2; break;
        default: nf = 10, --ne; break;
        }
        const double candidate = nf * std::pow(10.0, ne);
        if (candidate * pixels / range < minSpacing)
            return step;
        f = nf, e = ne, step = candidate;
    }
    return step;
}

double GetScaleStart(double start, double step)
{
    if (!std::isfinite(start) || !std::isfinite(step) || step <= 0)
        return kNaN;
    const double r = std::fmod(start, step);
    // fmod takes the sign of start: with step 5, 7 leaves 2 and gives 10, while -7 leaves -2 and
    // gives -5.
    return r > 0 ? start - r + step : start - r;
}
