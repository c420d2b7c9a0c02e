#include "PowerCalc.h"

#include "Data.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The sample's x and y of a data set, as straight lines read them.
double PowerSampleX(const CData* d, int i)
{
    double x, y;
    d->GetDataAt(i, &x, &y, false);
    return x;
}

double PowerSampleY(const CData* d, int i)
{
    double x, y;
    d->GetDataAt(i, &x, &y, false);
    return y;
}

// y at x between sample i (the last not after x) and the next; NaN outside.
double PowerValueAt(const CData* d, int i, double x)
{
    if (i < 0 || i >= d->m_count)
        return std::numeric_limits<double>::quiet_NaN();
    const double xa = PowerSampleX(d, i), ya = PowerSampleY(d, i);
    if (i + 1 >= d->m_count)
        return CompareValues(xa, x) == -1 ? std::numeric_limits<double>::quiet_NaN() : ya;
    const double xb = PowerSampleX(d, i + 1);
    return xb > xa ? ya + (x - xa) / (xb - xa) * (PowerSampleY(d, i + 1) - ya) : ya;
}

// One data set's cursor through the walk: the sample before the piece's
// end and the value there.
struct SPowerWalk {
    const CData* d;
    int i;
    double NextX() const
    {
        return i + 1 < d->m_count ? PowerSampleX(d, i + 1) : std::numeric_limits<double>::infinity();
    }
};

}  // namespace

namespace powercalc {

double DataRMS(const CData* data, double t1, double t2)
{
    if (!data || !(t2 > t1))
        return 0;
    const CData::SIntervalSums s = data->SumInterval(t1, t2, true);
    switch (s.kind) {
    case CData::SIntervalSums::kNoWidth: return std::fabs(s.value);
    case CData::SIntervalSums::kSums: break;
    default: return 0;
    }
    if (!(s.right > s.left) || !(s.square > 0))
        return 0;
    return std::sqrt(s.square / (s.right - s.left));
}

bool MeanPower(const CData* v, const CData* c, double t1, double t2, double& power)
{
    power = 0;
    if (!v || !c || v->m_count == 0 || c->m_count == 0)
        return false;
    double x1 = t1, x2 = t2;
    for (const CData* d : {v, c}) {
        const int i = d->Find(x1);
        if (i >= d->m_count - 1)
            return false;
        if (i < 0)
            x1 = PowerSampleX(d, 0);
    }
    for (const CData* d : {v, c}) {
        const int j = d->Find(x2);
        if (j < 0)
            return false;
        if (j >= d->m_count - 1)
            x2 = PowerSampleX(d, d->m_count - 1);
    }
    if (!(x1 < x2))
        return false;
    SPowerWalk a{v, v->Find(x1)}, b{c, c->Find(x1)};
    double vS = PowerValueAt(v, a.i, x1), iS = PowerValueAt(c, b.i, x1);
    if (std::isnan(vS) || std::isnan(iS))
        return false;
    double tau0 = x1, sum = 0;
    while (tau0 < x2) {
        const double ta = a.NextX(), tb = b.NextX();
        const double tau1 = std::min({ta, tb, x2});
        if (!std::isfinite(tau1))
            break;
        if (ta <= tau1)
            ++a.i;
        if (tb <= tau1)
            ++b.i;
        const double vE = ta <= tau1 ? PowerSampleY(v, a.i) : PowerValueAt(v, a.i, tau1);
        const double iE = tb <= tau1 ? PowerSampleY(c, b.i) : PowerValueAt(c, b.i, tau1);
        if (std::isnan(vE) || std::isnan(iE))
            break;
        // The exact integral of the product of two straight lines.
        if (tau1 > tau0)
            sum += (tau1 - tau0) / 3 * (vS * iS + vE * iE + (vS * iE + vE * iS) / 2);
        tau0 = std::max(tau0, tau1);
        vS = vE;
        iS = iE;
    }
    power = sum / (x2 - x1);
    return true;
}

void Harmonics(const CData* data, double t1, double t2, int n, double* harm, int& limit)
{
    n = std::min(n, kMaxHarmonics);
    for (int k = 0; k < n; ++k)
        harm[k] = 0;
    if (!data || !(t1 < t2) || n <= 0)
        return;
    const int i1 = data->Find(t1), i2 = data->Find(t2);
    const double y1 = PowerValueAt(data, i1, t1), y2 = PowerValueAt(data, i2, t2);
    // Outside the data the interval is no period of the signal.
    if (i1 > i2 || std::isnan(y1) || std::isnan(y2))
        return;
    const double T = t2 - t1;
    const double w1 = 6.28318530716 / T;
    // All harmonics in one walk: sin and cos of k w1 tau by rotation from
    // those of w1 tau, the piece's start values kept per harmonic.
    double A[kMaxHarmonics] = {}, B[kMaxHarmonics] = {};
    double s0[kMaxHarmonics] = {}, c0[kMaxHarmonics], s1[kMaxHarmonics], c1[kMaxHarmonics];
    double wk[kMaxHarmonics], inverse[kMaxHarmonics], halfPeriod[kMaxHarmonics];
    for (int k = 0; k < n; ++k) {
        c0[k] = 1;
        wk[k] = (k + 1) * w1;
        inverse[k] = 1 / wk[k];
        halfPeriod[k] = T / (2 * (k + 1));
    }
    double tau0 = 0, v0 = y1;
    auto piece = [&](double tau1, double v1) {
        // A piece of no length adds nothing; its end value starts the next.
        if (tau1 > tau0) {
            const double dt = tau1 - tau0, slope = (v1 - v0) / dt;
            const double s = std::sin(w1 * tau1), c = std::cos(w1 * tau1);
            double sk = s, ck = c;
            for (int k = 0; k < n; ++k) {
                s1[k] = sk;
                c1[k] = ck;
                const double m = slope * inverse[k];
                A[k] += c0[k] * v0 - ck * v1 + m * (sk - s0[k]);
                B[k] += sk * v1 - s0[k] * v0 + m * (ck - c0[k]);
                if (k + 1 < limit && dt > halfPeriod[k])
                    limit = k + 1;
                const double next = sk * c + ck * s;
                ck = ck * c - sk * s;
                sk = next;
            }
            std::copy(s1, s1 + n, s0);
            std::copy(c1, c1 + n, c0);
            tau0 = tau1;
        }
        v0 = v1;
    };
    for (int i = i1 + 1; i <= i2; ++i) {
        double x, y;
        data->GetDataAt(i, &x, &y, false);
        piece(x - t1, y);
    }
    piece(T, y2);
    for (int k = 0; k < n; ++k)
        if (A[k] != 0 || B[k] != 0)
            harm[k] = 2 * std::sqrt(A[k] * A[k] + B[k] * B[k]) / (T * wk[k]);
}

double THD(double* harm, int n)
{
    if (n <= 0)
        return 0;
    double squares = 0;
    for (int k = 1; k < n; ++k) {
        harm[k] = IsTooSmall(harm[k], harm[0]);
        squares += harm[k] * harm[k];
    }
    return harm[0] != 0 ? std::sqrt(squares) / harm[0] : 0;
}

}  // namespace powercalc
