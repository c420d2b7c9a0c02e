/*
 * Samples a formula on a grid through x = 0, as table value and as characteristic, and places
 * breakpoints so that the chords between them miss the characteristic by about equal amounts.
 * FitGrid comes before CreateFunction, since it fixes the bounds and the index of x = 0 from which
 * the samples are filled. get_function interpolates those samples and GetMaxError measures a chord
 * against them. GetAppr tries first widths and GetAllSteps lays out the remaining points for each,
 * from 0 toward m_to or m_from.
 */
#include "PWLApprox.h"

#include "Formula.h"
#include "VarList.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace pwl {

namespace {

// Bisections halve to tol and widths grow by a fixed amount, so a few
// thousand passes always suffice; the caps only guard against NaN steps.
constexpr int kMaxPasses = 20000;
// Widths and the first width are refined below tol, so that the small
// misses of n points do not add up to more than tol at the range end.
constexpr double kRefine = 64;

bool Finite(double v)
{
    return std::isfinite(v);
}

// The trapezoid of one grid step, an infinite end counting as absent.
double StepArea(double s0, double s1, double h)
{
    // Dropping an infinite end keeps one pole from making every later sum infinite; the finite end
    // then stands for the whole step.
    if (!Finite(s0))
        return Finite(s1) ? s1 * h : 0;
    if (!Finite(s1))
        return s0 * h;
    return (s0 + s1) * h / 2;
}

// The slope at a sample from its neighbours, one-sided beside an infinite one.
double Slope(double before, double at, double after, double h)
{
    if (Finite(before) && Finite(after))
        return (after - before) / (2 * h);
    if (!Finite(after))
        return Finite(at) && Finite(before) ? (at - before) / h : INFINITY;
    return Finite(at) && Finite(after) ? (after - at) / h : INFINITY;
}

}  // namespace

// Under the reciprocal flag both infinities give 0 and either zero gives plus infinity, so the
// sign is lost there; elsewhere -2 gives -0.5.
double ValueToSlope(double value, bool inverse)
{
    if (!inverse)
        return value;
    if (std::isinf(value))
        return 0;
    if (value == 0)
        return INFINITY;
    return 1 / value;
}

double SlopeToValue(double slope, bool inverse)
{
    if (!inverse)
        return slope;
    if (slope == 0)
        return INFINITY;
    if (std::isinf(slope))
        return 0;
    return 1 / slope;
}

AnsiString SlopeText(double slope, bool inverse)
{
    return sprintf3(inverse && slope != 0 ? 1 / slope : slope, 12);
}

bool CApprox::FitGrid(double lo, double hi, bool symmetric)
{
    if (!Finite(lo) || !Finite(hi) || !(hi > lo))
        return false;
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    // Divides by 999, not 1000: the spare step pays for moving x = 0 onto a grid point while both
    // ends stay covered. For -333 .. 666 the step is 1 and k = 667, so the grid runs -333 .. 667
    // with x = 0 at index 333.
    const double step = (hi - lo) / (kGridSteps - 1);
    const double t = hi / step + 1.0;
    const int k = t >= kGridSteps ? kGridSteps : std::max(0, static_cast<int>(t));
    if (symmetric) {
        m_xMax = k * step;
        m_xMin = -m_xMax;
        m_zeroIndex = kGridSteps / 2;
    } else {
        m_xMax = k * step;
        m_zeroIndex = kGridSteps - k;
        m_xMin = -(kGridSteps - k) * step;
    }
    return true;
}

void CApprox::ClearSamples()
{
    std::fill(std::begin(m_charSamples), std::end(m_charSamples), 0.0);
    std::fill(std::begin(m_valueSamples), std::end(m_valueSamples), 0.0);
}

bool CApprox::CreateFunction(const AnsiString& text, int mode, bool inverse, bool symmetric, CExprDoc* doc)
{
    CVarList vars;
    SVar* var = vars.AddVar("x", nkDouble, 0);
    ClearSamples();
    if (text.Trim().IsEmpty())
        return true;
    if (!var)
        return false;
    CFormulaCache cache;
    const double h = Step();
    const int z = std::clamp(m_zeroIndex, 0, kGridSteps);
    double* F = m_charSamples;
    double* V = m_valueSamples;
    auto eval = [&](double x, double& out) {
        SetDoubleNumber(&var->elements[0], x);
        // Cleared before each sample, so that text left after a failure belongs to the sample that
        // failed.
        m_global_errstr = AnsiString();
        return formula(cache, text, out, doc, &vars, nullptr, false, nullptr, nullptr, false, 0, false, nullptr);
    };
    auto fail = [&] {
        ClearSamples();
        return false;
    };
    const auto slope = [inverse](double v) { return ValueToSlope(v, inverse); };
    if (!eval(0, V[z]))
        return fail();
    // The fixed point of both modes: the sums of mode 0 start from it, and in the other mode it
    // replaces whatever the text gives at 0.
    F[z] = 0;
    if (mode == 0) {
        for (int i = z + 1; i <= kGridSteps; ++i) {
            if (!eval((i - z) * h, V[i]))
                return fail();
            F[i] = F[i - 1] + StepArea(slope(V[i - 1]), slope(V[i]), h);
        }
        if (!symmetric) {
            for (int i = z - 1; i >= 0; --i) {
                if (!eval((i - z) * h, V[i]))
                    return fail();
                F[i] = F[i + 1] - StepArea(slope(V[i]), slope(V[i + 1]), h);
            }
        }
    } else {
        // The sample left of 0 may lie off the grid when 0 is its first point.
        double left = 0;
        if (!eval(-h, left))
            return fail();
        if (z > 0)
            F[z - 1] = left;
        // F is sampled one point ahead, since the central slope at i needs F[i + 1]. The last
        // point has no right neighbour and copies the slope before it.
        for (int i = z; i < kGridSteps; ++i) {
            if (!eval((i + 1 - z) * h, F[i + 1]))
                return fail();
            const double before = i > 0 ? F[i - 1] : left;
            V[i] = SlopeToValue(Slope(before, F[i], F[i + 1], h), inverse);
        }
        if (z < kGridSteps)
            V[kGridSteps] = V[kGridSteps - 1];
        if (!symmetric) {
            for (int i = z; i >= 2; --i) {
                if (!eval((i - 2 - z) * h, F[i - 2]))
                    return fail();
                V[i - 1] = SlopeToValue(Slope(F[i - 2], F[i - 1], F[i], h), inverse);
            }
            V[0] = V[1];
        }
    }
    // Values are even and the characteristic odd around index 500, so the right half is enough.
    // This needs a grid from FitGrid with symmetric set, which puts x = 0 there.
    if (symmetric) {
        for (int j = 0; j < kGridSteps / 2; ++j) {
            V[j] = V[kGridSteps - j];
            F[j] = -F[kGridSteps - j];
        }
    }
    return true;
}

double CApprox::get_function(double x) const
{
    if (x == 0 || std::isnan(x))
        return 0;
    const double h = Step();
    if (!(h > 0))
        return 0;
    const double t = std::fabs(x) / h;
    const double whole = std::floor(t);
    const int z = m_zeroIndex;
    int index = 0;
    int outer = 0;
    if (x > 0) {
        if (z + whole >= kGridSteps)
            return m_charSamples[kGridSteps];
        index = z + static_cast<int>(whole);
        outer = index + 1;
    } else {
        if (z - whole <= 0)
            return m_charSamples[0];
        index = z - static_cast<int>(whole);
        outer = index - 1;
    }
    const double a = m_charSamples[index];
    const double b = m_charSamples[outer];
    if (std::isinf(a))
        return b;
    if (std::isinf(b))
        return a;
    return a + (b - a) * (t - whole);
}

// The largest vertical gap between the chord and the grid samples it spans; the order of x1 and x2
// does not matter. An empty or NaN interval, or one without samples, gives 0. An infinite chord
// end counts as 0, and infinite samples are passed over.
double CApprox::GetMaxError(double x1, double x2) const
{
    const double a = std::min(x1, x2);
    const double b = std::max(x1, x2);
    if (!(a < b))
        return 0;
    const double h = Step();
    if (!(h > 0))
        return 0;
    double fa = get_function(a);
    double fb = get_function(b);
    if (!Finite(fa))
        fa = 0;
    if (!Finite(fb))
        fb = 0;
    // The first sample right of a and the last not beyond b: on the default grid 0 .. 0.005 gives
    // 501 and 502.
    const double firstAt = (a - m_xMin) / h + 1.0;
    const double lastAt = (b - m_xMin) / h;
    const int first = firstAt <= 0 ? 0 : firstAt > kGridSteps ? kGridSteps + 1 : static_cast<int>(firstAt);
    const int last = lastAt >= kGridSteps ? kGridSteps : lastAt < 0 ? -1 : static_cast<int>(lastAt);
    if (first > last)
        return 0;
    const double slope = (fb - fa) / (b - a);
    double worst = 0;
    for (int i = first; i <= last; ++i) {
        const double e = m_charSamples[i] - fa - (m_xMin + i * h - a) * slope;
        if (Finite(e))
            worst = std::max(worst, std::fabs(e));
    }
    return worst;
}

int CApprox::GetAllSteps(bool up, int n, std::vector<double>& x, double e, double tol, int* reached) const
{
    const double end = up ? m_to : m_from;
    const double dir = up ? 1.0 : -1.0;
    const auto beyond = [&](double p) { return up ? p > end : p < end; };
    if (reached)
        *reached = 1;
    for (int k = 2; k <= n; ++k) {
        // Starts from the previous width and adds it whole until the error first passes e, then
        // halves. With w = 1 and the answer near 2.8 the widths run 1, 2, 3, 2.5, 2.75.
        double w = x[k - 1] - x[k - 2];
        x[k] = x[k - 1] + w;
        double ek = GetMaxError(x[k - 1], x[k]);
        if (reached)
            *reached = k;
        if (CompareValues(ek, e) != 0) {
            double delta = w;
            bool first = true;
            for (int pass = 0; pass < kMaxPasses; ++pass) {
                if (ek < e) {
                    // Past the end with the error still below e: widening further cannot help, so
                    // the trial counts as too wide.
                    if (beyond(x[k]))
                        return 1;
                    if (!first)
                        delta = std::fabs(delta) / 2 * dir;
                } else {
                    delta = -std::fabs(delta) / 2 * dir;
                    first = false;
                }
                if (!(std::fabs(delta) >= tol / kRefine))
                    break;
                w += delta;
                x[k] = x[k - 1] + w;
                ek = GetMaxError(x[k - 1], x[k]);
                if (CompareValues(ek, e) == 0)
                    break;
            }
        }
        // Only a point before the last can end the trial early; the last
        // one is judged against the end below.
        if (k < n && (up ? x[k] >= end - tol : x[k] <= end + tol))
            return 1;
    }
    if (n < 1)
        return 0;
    const double gap = (end - x[n]) * dir;
    if (gap > tol)
        return -1;
    if (gap < -tol)
        return 1;
    x[n] = end;
    return 0;
}

double CApprox::GetAppr(bool up, int n, std::vector<double>& x, double tol) const
{
    if (n < 1)
        return 0;
    x.assign(static_cast<size_t>(n) + 1, 0.0);
    const double end = up ? m_to : m_from;
    const double dir = up ? 1.0 : -1.0;
    const double whole = GetMaxError(0, end);
    const auto evenly = [&](int from) {
        for (int k = from + 1; k <= n; ++k)
            x[k] = x[from] + (end - x[from]) * (k - from) / (n - from);
        x[n] = end;
    };
    // A single chord within a millionth of the end value is taken as straight. There is no error
    // to balance, so the points go evenly: end 8 with n = 4 gives 2, 4, 6, 8.
    if (std::fabs(get_function(end) * 1e-6) >= whole) {
        evenly(0);
        return 0;
    }
    // The points of the last trial that placed all n, kept for the end.
    std::vector<double> placed;
    double placedError = 0;
    int reached = 0;
    double w = end / n;
    x[0] = 0;
    x[1] = w;
    double e = GetMaxError(0, w);
    int r = GetAllSteps(up, n, x, e, tol, &reached);
    double delta = w;
    bool first = true;
    for (int pass = 0; r != 0 && pass < kMaxPasses; ++pass) {
        // r < 0 means all n points were placed but fall short of the end, a usable layout once the
        // last one is moved there.
        if (r < 0) {
            placed = x;
            placedError = e;
        }
        if (r >= 0) {
            delta = -std::fabs(delta) / 2 * dir;
            first = false;
        } else if (!first) {
            delta = std::fabs(delta) / 2 * dir;
        }
        if (!(std::fabs(delta) >= tol / kRefine))
            break;
        w += delta;
        // Points this trial does not reach must read 0, not a position from the trial before.
        x.assign(x.size(), 0.0);
        x[1] = w;
        e = GetMaxError(0, w);
        r = GetAllSteps(up, n, x, e, tol, &reached);
    }
    // The search ran out on a too wide trial, which may have stopped before point n; the last
    // narrow one is complete.
    if (r > 0 && !placed.empty()) {
        x = placed;
        e = placedError;
    } else if (r > 0) {
        // No trial placed every point: those not reached share the rest.
        evenly(std::clamp(reached - 1, 0, n - 1));
    }
    // Every point a number, strictly toward the end, the last the end.
    x[0] = 0;
    for (int k = 1; k < n; ++k) {
        const bool ok = Finite(x[k]) && (x[k] - x[k - 1]) * dir > 0 && (end - x[k]) * dir > 0;
        if (!ok) {
            evenly(k - 1);
            break;
        }
    }
    x[n] = end;
    return e;
}

}  // namespace pwl
