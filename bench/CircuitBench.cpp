// Four circuits run through the library, each with an accuracy figure and
// its exact value, so that bench/compare_ngspice.sh can set ngspice to the
// same accuracy. Arg: the largest step in ns. Counters: steps (points of
// the trace), the figure, its exact value and the error in per cent.
//   buck      Lib_buck, 5 ms: V(C1) at 5 ms, exact from the periodic steady
//             state of the two switched linear networks (the start-up has
//             decayed to 1e-11; the mean output would be exact at any step)
//   bridge    Bench_bridge, 60 ms: mean V(C1) over 40..60 ms, exact from the
//             conduction angles of the ideal bridge
//   inverter  Bench_inverter, 10 ms: fundamental amplitude of V(C1) over
//             9..10 ms, exact |H(jw)| * 4 Vdc / pi of the LC-R filter
//   ladder    Bench_ladder, 2 ms: V(C100) at 2 ms, exact from the ladder's
//             eigenvectors

#include "zq9_dll.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using std::numbers::pi;

struct SPoint {
    double x, y;
};

// Trapezoidal integral of the points over [a, b] of f(x) * y.
template <class F>
double integral(const std::vector<SPoint>& p, double a, double b, F f)
{
    double sum = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        const double x0 = std::max(p[i - 1].x, a), x1 = std::min(p[i].x, b);
        if (x1 <= x0 || p[i].x == p[i - 1].x)
            continue;
        auto at = [&](double x) {
            const double w = (x - p[i - 1].x) / (p[i].x - p[i - 1].x);
            return (p[i - 1].y + w * (p[i].y - p[i - 1].y)) * f(x);
        };
        sum += (at(x0) + at(x1)) / 2 * (x1 - x0);
    }
    return sum;
}

double mean(const std::vector<SPoint>& p, double a, double b)
{
    return integral(p, a, b, [](double) { return 1.0; }) / (b - a);
}

double fundamental(const std::vector<SPoint>& p, double a, double f)
{
    const double w = 2 * pi * f, b = a + 1 / f;
    const double s = integral(p, a, b, [w](double x) { return std::sin(w * x); });
    const double c = integral(p, a, b, [w](double x) { return std::cos(w * x); });
    return 2 * f * std::hypot(s, c);
}

double last(const std::vector<SPoint>& p)
{
    return p.empty() ? 0 : p.back().y;
}

// Ideal bridge, peak vp, reservoir time constant rc: the diodes stop at
// theta_off where the capacitor current outgrows the load's, the capacitor
// decays until |sin| catches it again at theta_on.
double bridge_mean(double vp, double f, double rc)
{
    const double wrc = 2 * pi * f * rc;
    const double off = pi - std::atan(wrc);
    auto gap = [&](double on) { return std::sin(off) * std::exp(-(on + pi - off) / wrc) - std::sin(on); };
    double lo = 0, hi = pi / 2;
    for (int i = 0; i < 200; ++i)
        (gap((lo + hi) / 2) > 0 ? lo : hi) = (lo + hi) / 2;
    const double on = (lo + hi) / 2;
    const double area = std::cos(on) - std::cos(off) + std::sin(off) * wrc * (1 - std::exp(-(on + pi - off) / wrc));
    return vp * area / pi;
}

double inverter_amplitude(double vdc, double f, double l, double c, double r)
{
    const std::complex<double> jw(0, 2 * pi * f);
    const std::complex<double> z = r / (1.0 + jw * r * c);
    return 4 * vdc / pi * std::abs(z / (jw * l + z));
}

using M3 = std::array<std::array<double, 3>, 3>;

M3 mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// exp(a * t) by scaling, Taylor series and squaring.
M3 expm(M3 a, double t)
{
    int squarings = 0;
    double norm = 0;
    for (auto& row : a)
        for (double& x : row)
            norm = std::max(norm, std::fabs(x *= t));
    for (; norm > 0.5; norm /= 2, ++squarings)
        for (auto& row : a)
            for (double& x : row)
                x /= 2;
    M3 r{}, term{};
    for (int i = 0; i < 3; ++i)
        r[i][i] = term[i][i] = 1;
    for (int k = 1; k < 30; ++k) {
        term = mul(term, a);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] += (term[i][j] /= k);
    }
    while (squarings-- > 0)
        r = mul(r, r);
    return r;
}

// Buck in continuous conduction, state (iL, vC, 1): the output voltage at
// the end of a period of the periodic steady state.
double buck_period_end(double vin, double d, double period, double l, double c, double r)
{
    const M3 on = {{{0, -1 / l, vin / l}, {1 / c, -1 / (r * c), 0}, {0, 0, 0}}};
    const M3 off = {{{0, -1 / l, 0}, {1 / c, -1 / (r * c), 0}, {0, 0, 0}}};
    const M3 p = mul(expm(off, (1 - d) * period), expm(on, d * period));
    // x = P x + q for the 2x2 block.
    const double a = 1 - p[0][0], b = -p[0][1], e = -p[1][0], f = 1 - p[1][1];
    return (a * p[1][2] - e * p[0][2]) / (a * f - b * e);
}

// Step response of the last node of n sections open at the end:
// modes sin((2k-1) pi j / (2n+1)), rates 4 sin^2((2k-1) pi / (2 (2n+1))) / rc.
double ladder_last(int n, double rc, double t)
{
    double v = 1;
    for (int k = 1; k <= n; ++k) {
        const double a = (2 * k - 1) * pi / (2 * n + 1);
        double dot = 0, norm = 0;
        for (int j = 1; j <= n; ++j) {
            dot += std::sin(a * j);
            norm += std::sin(a * j) * std::sin(a * j);
        }
        const double rate = 4 * std::pow(std::sin(a / 2), 2) / rc;
        v -= dot / norm * std::sin(a * n) * std::exp(-rate * t);
    }
    return v;
}

struct SCase {
    const char* file;
    const char* trace;
    double duration;
    double (*figure)(const std::vector<SPoint>&);
    double exact;
};

void run_case(benchmark::State& state, const SCase& c)
{
    const double step = state.range(0) * 1e-9;
    std::vector<SPoint> points;
    for (auto _ : state) {
        const int doc = ZQ9_Open(c.file);
        if (doc < 0 || ZQ9_SetStep(doc, step) < 0) {
            state.SkipWithError(ZQ9_GetError());
            return;
        }
        const int v = ZQ9_AddVTrace(doc, c.trace);
        if (v < 0 || ZQ9_SimulateInterval(doc, c.duration) < 0) {
            state.SkipWithError(ZQ9_GetError());
            return;
        }
        state.PauseTiming();
        points.resize(static_cast<size_t>(ZQ9_GetDataSize(doc, v)));
        for (size_t i = 0; i < points.size(); ++i)
            ZQ9_GetDataAt(doc, v, static_cast<int>(i), &points[i].x, &points[i].y);
        ZQ9_Close(doc);
        state.ResumeTiming();
    }
    const double value = c.figure(points);
    state.counters["steps"] = static_cast<double>(points.size());
    state.counters["figure"] = value;
    state.counters["exact"] = c.exact;
    state.counters["error_pct"] = std::fabs(value - c.exact) / std::fabs(c.exact) * 100;
}

void BM_BuckConverter5ms(benchmark::State& state)
{
    run_case(state, {ZQ9_BENCH_DATA "/Lib_buck.zq9", "C1", 5e-3, last,
                     buck_period_end(12, 0.5, 10e-6, 100e-6, 10e-6, 10)});
}

void BM_BridgeRectifier60ms(benchmark::State& state)
{
    run_case(state, {ZQ9_BENCH_DATA "/Bench_bridge.zq9", "C1", 60e-3,
                     [](const std::vector<SPoint>& p) { return mean(p, 40e-3, 60e-3); },
                     bridge_mean(10, 50, 100 * 1000e-6)});
}

void BM_FullBridgeInverter10ms(benchmark::State& state)
{
    run_case(state, {ZQ9_BENCH_DATA "/Bench_inverter.zq9", "C1", 10e-3,
                     [](const std::vector<SPoint>& p) { return fundamental(p, 9e-3, 1e3); },
                     inverter_amplitude(100, 1e3, 1e-3, 10e-6, 10)});
}

void BM_RcLadder100x2ms(benchmark::State& state)
{
    run_case(state, {ZQ9_BENCH_DATA "/Bench_ladder.zq9", "C100", 2e-3,
                     last,
                     ladder_last(100, 1e3 * 1e-9, 2e-3)});
}

}  // namespace

BENCHMARK(BM_BuckConverter5ms)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeRectifier60ms)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullBridgeInverter10ms)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RcLadder100x2ms)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
