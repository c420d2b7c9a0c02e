// CSignal at run time: start state, value at a time and step control.

#include "Signal.h"

#include "ElemSet.h"
#include "Formula.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k2Pi = 6.28318530716;
constexpr double kE = 2.71828;

// CompareValues returns a sign, so each helper only tests it against zero. The step control below
// compares times through these helpers, while InitSignal places its pulse and step states with
// plain operators.
bool lt(double a, double b) { return CompareValues(a, b) < 0; }
bool le(double a, double b) { return CompareValues(a, b) <= 0; }
bool gt(double a, double b) { return CompareValues(a, b) > 0; }
bool ge(double a, double b) { return CompareValues(a, b) >= 0; }

// Above 300 the result is exactly 0, which also covers an infinite x.
double e_neg(double x) { return x < 300 ? std::exp(-x) : 0; }

// The test has no tolerance: a product that lands just beside a whole number counts as broken and
// is rounded up by RoundSweep.
bool whole(double n) { return n == std::trunc(n); }

// The rise or fall shape from a to b at fraction q of the edge.
double edge(int slope, double a, double b, double q)
{
    // The half cosine starts and ends flat and passes the midpoint at q = 0.5. Slope 2 does not
    // belong here, since EdgeValue handles it before calling, and q is not clamped, so the caller
    // must keep it within 0 to 1.
    if (slope == 1)
        return a + (b - a) * (1 - std::cos(kEnginePi * q)) * 0.5;
    return a + (b - a) * q;
}

}  // namespace

// Places the waveform as if it had been running since its Delay, so that a start after the Delay
// continues in the right segment. m_wave_kind and the samples must be ready. State 0 is kept while
// the Delay is still ahead or infinite, and CalcSignalNewStep leaves it when the Delay is reached.
void CSignal::InitSignal(CSignalSolver* calc, double t, bool set_phase)
{
    (void)calc;
    m_last_time = t;
    m_wave_state = 0;
    const double d = m_delay.m_value, p = m_period.m_value, w = m_width.m_value;
    const double r = m_rise.m_value, f = m_fall.m_value;
    const bool d_inf = std::isinf(d);
    switch (m_wave_kind) {
    case mn_Single:
        if (d_inf)
            break;
        m_cycle_start = d;
        if (d >= t)
            break;
        {
            // The latest limit is tested first. The width includes the rise: with r = 1, w = 3, f
            // = 1 a tau of 3.5 is past w but not past w + f = 4, so the pulse is falling (3).
            const double tau = t - d;
            m_wave_state = tau > w + f ? 4 : tau > w ? 3 : tau > r ? 2 : 1;
        }
        break;
    case mn_Pulse:
        if (d_inf)
            break;
        if (d >= t) {
            m_cycle_start = d;
            break;
        }
        {
            // Finds the period that holds t: with d = 1, p = 10, t = 24 the remainder of 23 is 3
            // and the period began at 21. A remainder of exactly 0 gets state 4, so the level is
            // still u0 until CalcSignalNewStep starts the rise.
            double c = std::fmod(t - d, p);
            if (c >= p)
                c = 0;
            m_cycle_start = t - c;
            m_wave_state = c > w + f ? 4 : c > w ? 3 : c > r ? 2 : c > 0 ? 1 : 4;
        }
        break;
    case mn_Step:
        if (d_inf)
            break;
        m_wave_state = t <= d ? 0 : t < d + r ? 1 : 2;
        // CalcSignalNewStep does not set the start of a Step, so EdgeValue depends on this
        // assignment for its tau.
        m_cycle_start = d;
        break;
    case mn_Clock:
        if (d_inf)
            break;
        if (d >= t) {
            m_cycle_start = d;
            break;
        }
        {
            double rem = t - d;
            // An infinite period means a single tick at the Delay; the remainder then stays the
            // full time since it. State 4 marks the last tick as over.
            if (std::isfinite(p)) {
                rem = std::fmod(rem, p);
                if (rem == p)
                    rem = 0;
            }
            m_cycle_start = t - rem;
            m_wave_state = 4;
        }
        break;
    case mn_List:
    case mn_File: {
        m_index = 0;
        const int n = m_count;
        if (n <= 1 || d_inf)
            break;
        const double t0 = m_samples.front().t, tn = m_samples.back().t;
        // x is time within the table, whose first sample need not be at 0. A cyclic table wraps
        // over its own span: for samples from 2 to 10, x = 15 becomes fmod(13, 8) + 2 = 7.
        double x = t - d;
        if (lt(x, t0) || t0 >= tn)
            break;
        if (ge(x, tn)) {
            if (!m_cycle) {
                m_index = n - 1;
                break;
            }
            x = std::fmod(x - t0, tn - t0) + t0;
        }
        int k = 0;
        // Stops at n - 2 so that sample k + 1 still exists as the right end of the interval.
        while (k + 1 <= n - 2 && m_samples[static_cast<size_t>(k + 1)].t <= x)
            ++k;
        m_index = k;
        break;
    }
    case mn_Sweep:
        if (!d_inf && t > d)
            m_wave_state = t - d <= w ? 2 : 4;
        m_phase_acc = 0;
        RoundSweep();
        break;
    default:
        break;
    }
    // Sets the fraction of a period already passed: 45 ms after the Delay with a period of 20 ms
    // gives 0.25. Without set_phase the accumulated phase is left as it is.
    if ((m_wave_kind == mn_Pulse || m_wave_kind == mn_Sin) && set_phase && !m_chirp)
        m_phase_acc = std::fmod(t - d, p) / p;
}

// Adjusts the sweep so that it holds a whole number of cycles in the width. The sine is then back
// at zero when the sweep ends, and the output joins u0 without a jump. Only the m_f0_used and
// m_f1_used copies change; the user's parameters stay.
void CSignal::RoundSweep()
{
    const double w = m_width.m_value;
    double f0 = m_f0.m_value, f1 = m_f1.m_value;
    if (f0 == f1) {
        // A constant frequency of 0 becomes one cycle per width. Otherwise the count is rounded
        // up: 10 Hz over 0.25 s is 2.5 cycles, so 3 / 0.25 = 12 Hz is used.
        if (f0 == 0)
            f0 = f1 = 1 / w;
        else if (!whole(f0 * w))
            f0 = f1 = (std::trunc(f0 * w) + 1) / w;
    } else if (m_sweep_type == 0) {
        // The cycle count is the mean frequency times the width, and the higher end is raised to
        // complete it. For 10 to 20 Hz over 0.5 s the count is 7.5, k is 8 and f1 becomes 2 * 8 /
        // 0.5 - 10 = 22 Hz.
        const double n = (f0 + f1) * w * 0.5;
        if (!whole(n)) {
            const double k = std::trunc(n) + 1;
            if (f1 >= f0)
                f1 = 2 * k / w - f0;
            else
                f0 = 2 * k / w - f1;
        }
    } else if (m_sweep_type == 1) {
        // lo is kept, hi rises until the cycle count is just below k.
        const bool rising = f0 < f1;
        double& lo = rising ? f0 : f1;
        double& hi = rising ? f1 : f0;
        // A zero frequency would make the logarithm of hi / lo infinite, so the sweep starts from
        // a hundredth of a cycle per width.
        if (lo == 0)
            lo = 0.01 / w;
        const double n = (hi - lo) * w / std::log(hi / lo);
        if (!whole(n)) {
            const double k = std::trunc(n) + 1;
            // The count formula cannot be solved for hi in elementary terms, so factors 2, 1.5,
            // 1.25 and so on are tried once each and kept only while the count stays below k.
            for (double g = 1; g >= 1e-8; g *= 0.5) {
                const double c = (g + 1) * hi;
                if ((c - lo) * w / std::log(c / lo) < k)
                    hi = c;
            }
        }
    }
    m_f0_used = f0;
    m_f1_used = f1;
}

// Returns i such that x lies between samples i and i + 1, starting from the last hit because time
// mostly moves on by little. Needs at least two samples. Where two samples share a time, the later
// one wins: for times 0, 1, 1, 2 and x = 1 the result is 2, so a vertical jump has already
// happened at its instant.
int CSignal::SearchSample(double x)
{
    const int n = m_count;
    int i = m_index < 0 ? 0 : m_index;
    // A stale index (past the end after InitSignal) must not read t_(n).
    if (i > n - 2)
        i = n - 2;
    // The bound on k ends the walk even if x is not below the last sample time, when the index
    // would otherwise wrap round without end.
    for (int k = 0; k <= n; ++k) {
        if (m_samples[static_cast<size_t>(i + 1)].t > x)
            break;
        i = i >= n - 2 ? 0 : i + 1;
    }
    // Covers a time that went back, as when a cyclic table restarts: the walk above stops at once
    // in the last interval and this one returns to the beginning.
    while (i >= 1 && x < m_samples[static_cast<size_t>(i)].t)
        --i;
    m_index = i;
    return i;
}

double CSignal::SampleValue(double tl)
{
    const int n = m_count;
    if (n < 1) {
        m_index = -2;
        return 0;
    }
    const double d = m_delay.m_value;
    const SSignalSample& first = m_samples.front();
    const SSignalSample& last = m_samples.back();
    // With one sample, an infinite Delay or a disabled signal there is nothing to interpolate, and
    // the first value is held.
    if (n == 1 || std::isinf(d) || !m_enabled) {
        m_index = -2;
        return first.v;
    }
    if (lt(tl, d) || lt(tl - d, first.t)) {
        m_index = -1;
        return first.v;
    }
    if (last.t <= first.t) {
        m_index = -2;
        return last.v;
    }
    double x = tl - d;
    if (ge(x, last.t)) {
        if (!m_cycle) {
            m_index = -2;
            return last.v;
        }
        x = std::fmod(x - first.t, last.t - first.t) + first.t;
    }
    const int i = SearchSample(x);
    const SSignalSample& a = m_samples[static_cast<size_t>(i)];
    const SSignalSample& b = m_samples[static_cast<size_t>(i + 1)];
    // Linear between the samples: from (1, 0) to (3, 10), x = 1.5 gives 2.5. The test keeps
    // samples of equal time out of the division.
    if (b.t > a.t)
        return a.v + (x - a.t) * (b.v - a.v) / (b.t - a.t);
    return a.v;
}

// Computes the level of Step, Single and Pulse from the state and cycle start that InitSignal or
// CalcSignalNewStep left. It changes neither, so it can be evaluated repeatedly at trial times.
double CSignal::EdgeValue(double tl)
{
    const double u0 = m_u0.m_value, u1 = m_u1.m_value;
    const double p = m_period.m_value, w = m_width.m_value, r = m_rise.m_value, f = m_fall.m_value;
    const double tau = tl - m_cycle_start;
    if (m_wave_state == 0 || !m_enabled)
        return u0;
    if (m_wave_kind == mn_Step) {
        // Here r is a time constant, not a duration: after one r about 63 % of the step is done,
        // and u1 is only approached.
        if (m_slope == 2)
            return r <= 0 ? u1 : u1 + (u0 - u1) * e_neg(tau / r);
        // Without a rise, a time equal to the Delay still gives u0; u1 appears at the first time
        // after it.
        if (gt(tl, m_delay.m_value + r))
            return u1;
        if (r > 0)
            return edge(m_slope, u0, u1, tau / r);
        return u0;
    }
    // The exponential rise fills the whole width and is scaled by its value at w, so it meets u1
    // exactly at the start of the fall. A Single has no period end to meet, so its fall is left
    // unscaled.
    if (m_slope == 2) {
        const bool rise = m_wave_kind == mn_Single ? le(tau, w) : tau <= w;
        if (rise)
            return (r <= 0 || w <= 0) ? u1 : u0 + (u1 - u0) * (1 - e_neg(tau / r)) / (1 - e_neg(w / r));
        if (f <= 0)
            return u0;
        if (m_wave_kind == mn_Single)
            return u1 + (u0 - u1) * (1 - e_neg((tau - w) / f));
        // The scaled fall below divides by a term that is zero when w equals p, so a pulse as wide
        // as its period must leave first.
        if (w >= p)
            return u0;
        // The fall reaches U0 exactly at the end of the period.
        return u1 + (u0 - u1) * (1 - e_neg((tau - w) / f)) / (1 - e_neg((p - w) / f));
    }
    // The state may lag behind tau, because it is updated only at accepted steps of the control
    // below. Falling through lets a later segment answer: in state 1 with r = 1 and w = 3, a tau
    // of 2 gives u1.
    switch (m_wave_state) {
    case 1:
        if (r > 0 && le(tau, r))
            return edge(m_slope, u0, u1, tau / r);
        [[fallthrough]];
    case 2:
        if (w > 0 && le(tau, w))
            return u1;
        [[fallthrough]];
    case 3:
        if (f <= 0 || gt(tau, w + f))
            return u0;
        return edge(m_slope, u1, u0, (tau - w) / f);
    default:
        return u0;
    }
}

bool CSignal::FunctionValue(CSignalSolver* calc, double tl, double& v)
{
    v = 0;
    if (!m_enabled)
        return true;
    SVar* var = m_var_list.FindVar("t");
    CExprDoc* doc = calc ? calc->GetExprDoc() : nullptr;
    CExprCmps* cmps = calc ? calc->GetExprCmps(m_owner) : nullptr;
    auto eval = [&](double at, double& result) {
        // The variable must hold the time before the formula is evaluated; the second call below
        // leaves a later time in it, which the next call overwrites.
        if (var)
            SetDoubleNumber(&var->elements[0], at);
        if (formula(m_function_parsed, m_function, result, doc, &m_var_list, cmps, true, nullptr, nullptr, false, 0, false, nullptr))
            return true;
        if (calc)
            calc->SetCmpError(m_owner, m_global_errstr);
        return false;
    };
    if (!eval(tl, v))
        return false;
    // While a static solution is built, the function is also tried one step ahead. Only success
    // matters, so a formula that fails just after the start is reported now; v keeps the value at
    // tl.
    if (calc && calc->GetDynamic() == 0 && calc->GetMaxStep() > 0) {
        double ignored = 0;
        if (!eval(tl + calc->GetMaxStep(), ignored))
            return false;
    }
    return true;
}

bool CSignal::FillSignalY(CSignalSolver* calc, double t, int var)
{
    const double tl = t - m_time_offset;
    const double u0 = m_u0.m_value, u1 = m_u1.m_value, d = m_delay.m_value, p = m_period.m_value;
    double v = 0;
    switch (m_wave_kind) {
    case mn_Single:
    case mn_Pulse:
    case mn_Step:
        v = EdgeValue(tl);
        break;
    case mn_Clock:
        v = (m_enabled && m_wave_state == 2) ? u1 : u0;
        break;
    case mn_Sin:
        if (m_chirp) {
            // The phase is the integral of a frequency moving linearly from m_chirp_f0 to
            // m_chirp_f1, hence the factor 0.5, while the amplitude moves linearly too. Delay,
            // phase and decay play no part.
            const double s = tl - m_chirp_start, len = m_chirp_length;
            v = (m_chirp_a0 + (m_chirp_a1 - m_chirp_a0) * s / len) *
                    std::sin(k2Pi * s * (m_chirp_f0 + (m_chirp_f1 - m_chirp_f0) * s * 0.5 / len)) +
                u0;
        } else if (std::isinf(d) || le(tl, d) || !m_enabled) {
            v = u0;
        } else {
            // Phase is summed from time differences, so a changed period alters the pace without
            // making the phase jump. A repeated call at the same time adds nothing, and an earlier
            // time subtracts, because m_last_time follows each evaluation.
            m_phase_acc += (tl - m_last_time) / p;
            v = u1 * std::sin(2 * kEnginePi * (m_phase.m_value / 360 + m_phase_acc));
            const double dec = m_decay.m_value;
            if (dec > 0) {
                // Decay counts from the Delay and acts before u0 is added, so the offset does not
                // fade.
                const double m = dec * (tl - d);
                if (m >= 0)
                    v = m < 300 ? v * std::exp(-m) : 0;
            }
            v += u0;
        }
        break;
    case mn_Sweep:
        v = u0;
        if (!std::isinf(d) && gt(tl, d) && lt(tl, d + m_width.m_value) && m_enabled) {
            const double s = tl - d, w = m_width.m_value, f0 = m_f0_used, f1 = m_f1_used;
            // m is the number of cycles since the start, the integral of the frequency. At s = w
            // both forms give the count that RoundSweep made whole, so the formulas here and there
            // must be changed together.
            double m = 0;
            if (f0 == f1)
                m = f0 * s;
            else if (m_sweep_type == 0)
                m = (f1 - f0) * s * s * 0.5 / w + f0 * s;
            else if (m_sweep_type == 1) {
                const double k = w / std::log(f1 / f0);
                m = f0 * k * (std::exp(s / k) - 1);
            }
            v = u1 * std::sin(k2Pi * m) + u0;
        }
        break;
    case mn_Function:
        if (!FunctionValue(calc, tl, v))
            return false;
        break;
    case mn_List:
    case mn_File:
        v = SampleValue(tl);
        break;
    default:
        break;
    }
    // A failed Function returns before this, leaving both the last time and the solver's value
    // untouched.
    m_last_time = tl;
    if (calc)
        calc->SetY(var, v);
    return true;
}

// Keeps about sixteen or more steps per cycle while the frequency moves. The sweep is cut into
// bands whose ends differ by a factor of e; each band takes its limit from its highest frequency
// and ends with a break time, where the next call picks the next band.
void CSignal::SweepStep(CSignalSolver* calc, double tl, double& next_time, double& step_limit)
{
    const double d = m_delay.m_value, w = m_width.m_value, t0 = m_time_offset;
    if (m_wave_state == 0 && lt(tl, d)) {
        next_time = t0 + d;
        return;
    }
    if (ge(tl, d + w)) {
        m_wave_state = 4;
        return;
    }
    m_wave_state = 2;
    const double h = calc ? calc->GetStepLimit() : 0;
    const double f0 = m_f0_used, f1 = m_f1_used, s = tl - d;
    double nt = t0 + d + w;
    // Without a positive solver limit there are no bands to cut.
    if (!(h > 0)) {
        next_time = nt;
        return;
    }
    // fh is the frequency at which the solver's limit h is just a sixteenth of a period: h = 1 ms
    // gives 62.5 Hz. Below it h itself is fine enough.
    double fh = 1 / h * 0.0625;
    double sl = step_limit;
    // sh is when the sweep passes fh. If that falls outside the sweep, the bands are counted from
    // the nearer end frequency instead.
    auto clamp = [&](double& sh) {
        if (sh < 0) {
            sh = 0;
            fh = f0;
        }
        if (sh > w) {
            sh = w;
            fh = f1;
        }
    };
    if (f0 == f1) {
        sl = 1 / f0 * 0.0625;
    } else if (m_sweep_type == 0) {
        const double fs = f0 + (f1 - f0) * s / w;
        double sh = (fh - f0) * w / (f1 - f0);
        clamp(sh);
        if (f1 > f0) {
            if (s < sh) {
                sl = h;
                nt = t0 + d + sh;
            } else {
                // fl is the top of the present band. With fh = 62.5 and fs = 200 Hz, ln(3.2) is
                // 1.16, so fl is 62.5 * e^2, about 462 Hz, and the limit about 0.135 ms.
                const double fl = fh * std::exp(std::trunc(std::log(fs / fh)) + 1);
                sl = 1 / fl * 0.0625;
                nt = t0 + d + (fl - f0) * w / (f1 - f0);
            }
        } else if (s > sh) {
            sl = h;
        } else {
            // Falling bands are counted down from f0, so fl is the bottom and fl * e the top;
            // dividing by kE bases the limit on the top. For f0 = 1000 and fs = 500 Hz, fl is
            // about 368 Hz and the limit 62.5 us.
            const double fl = f0 / std::exp(std::trunc(std::log(f0 / fs)) + 1);
            sl = 1 / fl * 0.0625 / kE;
            nt = t0 + d + (fl - f0) * w / (f1 - f0);
        }
    } else if (m_sweep_type == 1) {
        const double k = w / std::log(f1 / f0);
        const double fs = f0 * std::exp(s / k);
        double sh = k * std::log(fh / f0);
        clamp(sh);
        if (f1 > f0) {
            if (s < sh) {
                nt = t0 + d + sh;
            } else {
                const double fl = fh * std::exp(std::trunc(std::log(fs / fh)) + 1);
                sl = 1 / fl * 0.0625;
                nt = t0 + d + k * std::log(fl / f0);
            }
        } else if (!(s > sh)) {
            const double fl = f0 / std::exp(std::trunc(std::log(f0 / fs)) + 1);
            sl = 1 / fl * 0.0625 / kE;
            nt = t0 + d + k * std::log(fl / f0);
        }
    }
    step_limit = std::min(sl, h);
    // The last band may reach beyond the sweep, so the break is held to its end.
    next_time = std::min(nt, t0 + d + w);
}

// Moves the state to the segment that begins at t and names its end as the next break, so that
// steps land on the corners. Outputs without a proposal keep the caller's values, as for a
// disabled signal.
void CSignal::CalcSignalNewStep(CSignalSolver* calc, double t, double& next_time, double& step_limit,
                                double& next_step)
{
    if (!m_enabled)
        return;
    const double t0 = m_time_offset, tl = t - t0;
    const double d = m_delay.m_value, p = m_period.m_value, w = m_width.m_value;
    const double r = m_rise.m_value, f = m_fall.m_value;
    // Function and chirp do not use the Delay, so an infinite one stops only the other kinds.
    if (m_wave_kind != mn_Function && !(m_wave_kind == mn_Sin && m_chirp) && std::isinf(d))
        return;
    switch (m_wave_kind) {
    case mn_Single: {
        if (m_wave_state == 0) {
            if (lt(tl, d)) {
                next_time = t0 + d;
                return;
            }
            // The start is the Delay itself, not tl, so a late point does not shift the pulse.
            m_cycle_start = d;
        }
        const double c = m_cycle_start;
        if (ge(tl, c + w + f)) {
            m_wave_state = 4;
        } else if (lt(tl, c + w)) {
            if (lt(tl, c + r)) {
                m_wave_state = 1;
                // A width shorter than the rise cuts the rise off. Each segment gets at least four
                // steps.
                const double e = std::min(w, r);
                step_limit = e / 4;
                next_time = t0 + c + e;
            } else {
                m_wave_state = 2;
                step_limit = (w - r) / 4;
                next_time = t0 + c + w;
            }
        } else {
            m_wave_state = 3;
            step_limit = f / 4;
            next_time = t0 + c + w + f;
        }
        break;
    }
    case mn_Pulse: {
        if (m_wave_state == 0) {
            if (lt(tl, d)) {
                next_time = t0 + d;
                return;
            }
            m_cycle_start = d;
        }
        double c = m_cycle_start;
        // Jump over whole periods at once: adding P one at a time never
        // ends when c + P == c.
        const double k = std::floor((tl - c) / p);
        if (std::isfinite(k) && k >= 1)
            c += k * p;
        // Catches a time that CompareValues already takes as the next period although the division
        // came out just below a whole number.
        for (int i = 0; i < 2 && ge(tl, c + p); ++i)
            c += p;
        m_cycle_start = c;
        double e;
        if (lt(tl, c + w + f)) {
            if (lt(tl, c + w)) {
                if (lt(tl, c + r)) {
                    m_wave_state = 1;
                    // Segment ends are capped at p, since the next period restarts the pulse even
                    // if its width or fall is not finished.
                    e = std::min({w, p, r});
                    step_limit = e / 4;
                } else {
                    m_wave_state = 2;
                    e = std::min(p, w);
                    step_limit = (e - r) / 4;
                }
            } else {
                m_wave_state = 3;
                e = std::min(p, w + f);
                step_limit = std::min(p - w, f) / 4;
            }
        } else {
            m_wave_state = 4;
            e = p;
            step_limit = (p - w - f) / 4;
        }
        next_time = t0 + c + e;
        break;
    }
    case mn_Step:
        if (lt(tl, d + r)) {
            if (r <= 0 || lt(tl, d)) {
                next_time = t0 + d;
            } else {
                m_wave_state = 1;
                next_time = t0 + d + r;
                step_limit = r / 4;
            }
        } else {
            m_wave_state = 2;
        }
        break;
    case mn_Sin:
        if (m_chirp) {
            step_limit = 2 / (m_chirp_f0 + m_chirp_f1) * 0.0625;
        } else if (lt(tl, d)) {
            next_time = t0 + d;
            // Holding the phase at zero until the Delay, with a break there, makes the sine start
            // from its set phase.
            m_phase_acc = 0;
        } else {
            step_limit = p * 0.0625;
        }
        break;
    case mn_List:
    case mn_File: {
        if (m_count < 1)
            return;
        const double first = m_samples.front().t, last = m_samples.back().t;
        double x = tl - d;
        if (lt(x, first)) {
            next_time = t0 + d + first;
            m_index = -1;
            return;
        }
        if (last <= first) {
            m_index = -2;
            return;
        }
        if (ge(x, last)) {
            if (!m_cycle) {
                m_index = -2;
                return;
            }
            x = std::fmod(x - first, last - first) + first;
        }
        const int i = SearchSample(x);
        const double ta = m_samples[static_cast<size_t>(i)].t, tb = m_samples[static_cast<size_t>(i + 1)].t;
        // tl - x is the local time of table time 0 in the present pass. For a cyclic table from 0
        // to 10 without Delay, tl = 23 gives x = 3, and a sample at 4 sets the break at 24.
        next_time = t0 + (tl - x) + tb;
        step_limit = (tb - ta) / 4;
        break;
    }
    case mn_Clock: {
        const double s = m_step.m_value;
        if (m_wave_state == 0) {
            if (lt(tl, d)) {
                next_time = t0 + d;
            } else {
                // A tick begins: state 2 makes FillSignalY give u1, and next_step forces the short
                // step of the tick.
                step_limit = p;
                m_wave_state = 2;
                m_cycle_start = d;
                next_step = s;
                next_time = t0 + d;
            }
            return;
        }
        if (m_wave_state == 3) {
            m_wave_state = 4;
            next_step = s;
        }
        if (std::isinf(p))
            return;
        step_limit = p;
        const double c = m_cycle_start;
        next_time = t0 + c + p;
        // The start advances by one period per call, unlike Pulse, so the run must stop at each
        // tick for none to be passed over.
        if (ge(tl, c + p)) {
            m_wave_state = 2;
            m_cycle_start = c + p;
            next_step = s;
        }
        break;
    }
    case mn_Sweep:
        SweepStep(calc, tl, next_time, step_limit);
        break;
    default:
        break;
    }
}
