#include "ACSweepMeasure.h"

#include "Data.h"
#include "Globals.h"
#include "globals.h"

#include <cmath>

namespace {

bool ValidFrequency(double f)
{
    return f > 0 && std::isfinite(f);
}

// y of d at t; before the first sample the first value holds, as a window
// may start at 0 s where the recorded run starts a little later.
bool ValueAt(CData* d, double t, double* y)
{
    if (d->GetDataPoint(t, y, false))
        return true;
    double x;
    return d->Find(t) < 0 && d->GetDataAt(0, &x, y, false);
}

// Calls visit(t, y) for every sample strictly inside (t0, t1), then for t1
// (interpolated) when d has a value there.
template <class Visit>
void ForEachPointAfter(CData* d, double t0, double t1, Visit&& visit)
{
    const int first = d->Find(t0) + 1;
    for (int i = first > 0 ? first : 0; i < d->m_count; ++i) {
        double x, y;
        d->GetDataAt(i, &x, &y, false);
        if (x >= t1)
            break;
        if (x > t0)
            visit(x, y);
    }
    double y1;
    if (d->GetDataPoint(t1, &y1, false))
        visit(t1, y1);
}

void StepFilters(CData* d, double y, double a)
{
    d->m_lp1 += (y - d->m_lp1) * a;
    d->m_lp2 += (d->m_lp1 - d->m_lp2) * a;
}

// Starts d's filters at y(t0); false when d has no value there.
bool StartFilters(CData* d, double t0)
{
    if (d->m_filterStarted)
        return true;
    double y0;
    if (!ValueAt(d, t0, &y0))
        return false;
    d->m_lp1 = d->m_lp2 = d->m_lp1Saved = d->m_lp2Saved = y0;
    d->m_filterStarted = true;
    return true;
}

}  // namespace

int SinCosIndex(double x)
{
    const double i = std::trunc(kSinCosCount * x + 0.5);
    if (!(i > 0))
        return 0;
    return i > kSinCosCount - 1 ? kSinCosCount - 1 : static_cast<int>(i);
}

bool CalcACSweepFilters(CData* d, double t0, double t1, double f)
{
    if (!d || !(t0 < t1) || !ValidFrequency(f))
        return false;
    if (!StartFilters(d, t0))
        return true;  // no data at the window: nothing to filter
    double prev = t0;
    ForEachPointAfter(d, t0, t1, [&](double t, double y) {
        StepFilters(d, y, (t - prev) * f);
        prev = t;
    });
    return true;
}

int CalcACSweep(CData* d, double t0, double t1, double f, int N, bool first, bool notLast)
{
    if (!d)
        return -1;
    d->m_acMag = d->m_acPhase = 0;
    for (int p = 0; p < 3; ++p)
        d->m_passMag[p] = d->m_passPhase[p] = 0;
    if (!(t0 < t1) || !ValidFrequency(f) || N < 1)
        return -1;
    if (t0 > 0 && d->Find(t0) < 0)
        return -2;
    if (!StartFilters(d, t0))
        return 0;
    // Every window of one frequency starts from the same filter state.
    if (first) {
        d->m_lp1Saved = d->m_lp1;
        d->m_lp2Saved = d->m_lp2;
    } else {
        d->m_lp1 = d->m_lp1Saved;
        d->m_lp2 = d->m_lp2Saved;
    }

    // The band-pass output's mean over the window, so that a slow drift
    // does not leak into the correlation.
    double prev = t0, zPrev = d->m_lp1 - d->m_lp2, integral = 0;
    ForEachPointAfter(d, t0, t1, [&](double t, double y) {
        StepFilters(d, y, (t - prev) * f);
        const double z = d->m_lp1 - d->m_lp2;
        integral += 0.5 * (zPrev + z) * (t - prev);
        prev = t;
        zPrev = z;
    });
    const double width = t1 - t0;
    const double mean = integral / width;

    for (int p = notLast ? 0 : 1; p <= (notLast ? 2 : 1); ++p) {
        const double fp = f * (1 + (p - 1) / (2.0 * N));
        d->m_lp1 = d->m_lp1Saved;
        d->m_lp2 = d->m_lp2Saved;
        // Windowed band-pass output times the carrier at t.
        auto product = [&](double t, double* s, double* c) {
            const double w = 0.5 * (1 - 0.8575 * mycos[SinCosIndex((t - t0) / width)]);
            const double z = (d->m_lp1 - d->m_lp2 - mean) * w;
            const double periods = (t - t0) * fp;
            const int q = SinCosIndex(periods - std::floor(periods));
            *s = z * mysin[q];
            *c = z * mycos[q];
        };
        double sPrev, cPrev, S = 0, C = 0;
        prev = t0;
        product(t0, &sPrev, &cPrev);
        ForEachPointAfter(d, t0, t1, [&](double t, double y) {
            StepFilters(d, y, (t - prev) * fp);
            double s, c;
            product(t, &s, &c);
            S += 0.5 * (sPrev + s) * (t - prev);
            C += 0.5 * (cPrev + c) * (t - prev);
            prev = t;
            sPrev = s;
            cPrev = c;
        });
        if (S != 0 || C != 0) {
            d->m_passMag[p] = std::sqrt(S * S + C * C);
            d->m_passPhase[p] = std::atan2(S, C) * (-180) / kEnginePi;
        }
    }
    d->m_acMag = d->m_passMag[1];
    d->m_acPhase = d->m_passPhase[1];
    return 0;
}
