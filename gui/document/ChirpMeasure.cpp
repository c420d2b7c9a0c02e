/*
 * Plans an exponential sweep and measures recorded data against it. ChirpConstants fixes the
 * sweep, ChirpWindow uses it to find the stretch for one frequency, and CalcACChirp filters,
 * windows and correlates the data over that stretch. They share no state except the data set's
 * result fields and the sine and cosine tables.
 */
#include "ChirpMeasure.h"

#include "ACSweepMeasure.h"
#include "Data.h"
#include "Globals.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace {

// The analysis asks for 256 periods at most; far longer windows would run
// for minutes at 128 steps a period.
constexpr double kMaxPeriods = 65536;

double Lerp(double ta, double za, double tb, double zb, double t)
{
    return za + (zb - za) * (t - ta) / (tb - ta);
}

}  // namespace

SChirpConstants ChirpConstants(double flo, double fhi, double fchmin)
{
    if (fhi == flo) {
        flo /= 2;
        fhi *= 2;
    }
    SChirpConstants c{};
    c.flo = flo;
    c.fhi = fhi;
    c.t64 = 64 / fhi;
    c.t256 = 256 / fhi;
    const double a = fchmin / flo + c.t64;
    c.total = std::max(c.t256, a);
    // Both branches put tlo midway between t64 and total. For flo 1, fhi 64 and fchmin 8: t64 = 1,
    // t256 = 4, a = 9, total = 9 and tlo = 5.
    c.tlo = a < c.t256 ? (c.t64 + c.t256) / 2 : c.t64 + fchmin / (2 * flo);
    c.k = (c.tlo - c.t64) / (std::log(fhi) - std::log(flo));
    c.fstart = fhi * std::exp(c.t64 / c.k);
    c.fend = c.fstart * std::exp(-c.total / c.k);
    return c;
}

void ChirpWindow(const SChirpConstants& c, double f, double* t0, double* t1)
{
    const double period = 1 / f;
    const double tf = c.k * std::log(c.fstart / f);
    // m is the number of periods of f in 4 tf. With tf = 1 s, f = 100 gives m = 400 and the window
    // 0.36 to 2.92 s; f = 50 gives m = 200 and 0 to 4 s, before the limit to the run.
    const double m = std::trunc(4 * tf * f + 0.5);
    double end;
    if (m >= 257) {
        *t0 = tf - 64 * period;
        end = tf + 192 * period;
        if (*t0 < 0) {
            *t0 = 0;
            end = 256 * period;
        }
    } else {
        *t0 = 0;
        end = 4 * tf;
    }
    *t1 = std::min(c.total, end);
}

void CalcACChirp(CData* d, double t0, double t1, double f)
{
    if (!d)
        return;
    d->m_acMag = d->m_acPhase = 0;
    const int i0 = d->Find(t0);
    if (i0 < 0)
        return;
    const double width = t1 - t0;
    if (!(width > 0) || !(f > 0))
        return;
    const double periods = std::trunc(width * f + 0.5);
    if (!(periods >= 1) || periods > kMaxPeriods)
        return;  // under half a period: no period to divide the steps into
    const int m = static_cast<int>(periods);
    // Integer division may leave steps over: 31 periods take 132 steps each, 4092 in all, and the
    // test against t1 ends the loop.
    const int perPeriod = m <= 31 ? 4096 / m : 128;
    const int steps = m <= 31 ? 4096 : 128 * m;
    const double h = 1 / (f * perPeriod);

    double tPrev, ys;
    d->GetDataAt(i0, &tPrev, &ys, false);
    // Both filters start at the stored sample's value, so z starts at 0 whatever the offset.
    double lp1 = ys, lp2 = ys, zPrev = 0, zwPrev = 0, S = 0, C = 0;
    for (int k = 0; k < steps; ++k) {
        double t = t0 + k * h;
        double y;
        if (!d->GetDataPoint(t, &y, false))
            break;
        const double a = (t - tPrev) * f;
        lp1 += (y - lp1) * a;
        lp2 += (lp1 - lp2) * a;
        double z = lp1 - lp2;
        // The first step only carries the filters from the stored sample to
        // t0; it adds nothing to the sums.
        if (tPrev < t0) {
            zPrev = Lerp(tPrev, zPrev, t, z, t0);
            tPrev = t0;
        }
        if (t > t1) {
            z = Lerp(tPrev, zPrev, t, z, t1);
            t = t1;
        }
        const double zw = 0.5 * (1 - mycos[SinCosIndex((t - t0) / width)]) * z;
        // The carrier is taken at the middle of the step, matching the mean of the two end values
        // in area.
        const double carrier = f * ((tPrev + t) / 2 - t0);
        const int q = SinCosIndex(carrier - std::floor(carrier));
        const double area = (zwPrev + zw) / 2 * (t - tPrev);
        S += mysin[q] * area;
        C += mycos[q] * area;
        if (t >= t1)
            break;
        tPrev = t;
        zPrev = z;
        zwPrev = zw;
    }
    if (S != 0 || C != 0) {
        d->m_acMag = std::sqrt(S * S + C * C);
        d->m_acPhase = std::atan2(S, C) * (-180) / kEnginePi;
    }
}
