// Switching circuits through the library: rectifiers, a thyristor and the
// buck converter, against their analytic behaviour.

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace switching_test {

using libtest::kPi;
using libtest::points;
using libtest::SDoc;
using libtest::SPoint;

// The mean of the piecewise-linear curve over [a, b].
double mean_over(const std::vector<SPoint>& p, double a, double b)
{
    double sum = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        const double x0 = std::max(p[i - 1].x, a), x1 = std::min(p[i].x, b);
        if (x1 <= x0 || p[i].x <= p[i - 1].x)
            continue;
        auto at = [&](double x) { return p[i - 1].y + (p[i].y - p[i - 1].y) * (x - p[i - 1].x) / (p[i].x - p[i - 1].x); };
        sum += (at(x0) + at(x1)) / 2 * (x1 - x0);
    }
    return sum / (b - a);
}

TEST(Switching, HalfWaveRectifier)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_halfwave.zq9");
    const int out = ZQ9_AddVTrace(d.h, "R1");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 40e-3), 0) << ZQ9_GetError();
    const auto p = points(d.h, out);
    ASSERT_GT(p.size(), 100u);
    // Within 0.5 % of the 10 V peak at every stored point.
    for (const SPoint& q : p) {
        const double v = 10 * std::sin(2 * 3.14159265358 * q.x / 20e-3);
        EXPECT_NEAR(q.y, std::max(0.0, v - 0.7), 0.05) << q.x;
        EXPECT_GE(q.y, 0) << q.x;
    }
}

TEST(Switching, ReservoirCapacitorRipple)
{
    // The half-wave rectifier with 100 uF across its load. The ideal-diode
    // answer: the diode stops conducting when C dv/dt + v/R falls to 0
    // after the peak, the capacitor then decays with RC until the rising
    // source catches it again.
    const double R = 1e3, C = 100e-6, w = 2 * kPi * 50, Vp = 10, Vd = 0.7;
    auto src = [&](double t) { return Vp * std::sin(w * t) - Vd; };
    auto bisect = [](auto f, double lo, double hi) {
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
        }
        return (lo + hi) / 2;
    };
    const double t_off = bisect([&](double t) { return w * C * Vp * std::cos(w * t) + src(t) / R; }, 5e-3, 10e-3);
    const double v_off = src(t_off);
    const double t_on = bisect([&](double t) { return v_off * std::exp(-(t - t_off) / (R * C)) - src(t); }, 20e-3, 25e-3);
    const double ripple = (Vp - Vd) - src(t_on);

    std::string text;
    {
        FILE* f = std::fopen(ZQ9_TEST_DATA "/Lib_halfwave.zq9", "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    const std::string cap =
        "<Cmp type=\"C_C\" id=\"4\" name=\"C1\" descr=\"\" view=\"0\" node0=\"0\" node1=\"2\" model=\"C\" c=\"100e-6\" ic=\"0\" />\n        ";
    text.insert(text.find("<Cmp type=\"R_R\""), cap);
    char path[] = "/tmp/zq9_reservoir_XXXXXX.zq9";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    SDoc d(path);
    std::remove(path);
    const int out = ZQ9_AddVTrace(d.h, "C1");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 45e-3), 0) << ZQ9_GetError();
    // The second cycle: from its peak to the recharge of the third.
    double vmax = 0, vmin = 1e9;
    for (const SPoint& q : points(d.h, out))
        if (q.x >= 25e-3 && q.x <= 45e-3) {
            vmax = std::max(vmax, q.y);
            vmin = std::min(vmin, q.y);
        }
    EXPECT_NEAR(vmax, Vp - Vd, 1e-3);
    // 1 %: the solver finds the turn-on within one 50 us step.
    EXPECT_NEAR(vmax - vmin, ripple, 0.01 * ripple);
}

TEST(Switching, BridgeAndThyristor)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_bridge.zq9");
    const int out = ZQ9_AddVTrace(d.h, "R1");
    const int it = ZQ9_AddITrace(d.h, "R2");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 40e-3), 0) << ZQ9_GetError();
    for (const SPoint& q : points(d.h, out)) {
        const double v = 10 * std::sin(2 * 3.14159265358 * 50 * q.x);
        EXPECT_NEAR(q.y, std::max(0.0, std::fabs(v) - 1.4), 0.05) << q.x;
    }
    // The thyristor blocks until the gate fires at 2 ms, then conducts
    // (10 sin - 0.7) / 10 until that falls to the holding current, at
    // (pi - asin 0.27) / w, and blocks again while the gate stays low.
    const double w = 2 * kPi * 50, t_rel = (kPi - std::asin(0.27)) / w;
    for (const SPoint& q : points(d.h, it)) {
        const double i = std::fabs(q.y);
        const double v = 10 * std::sin(w * q.x);
        if (q.x < 2e-3 - 1e-9 || (q.x > t_rel + 20e-6 && q.x < 22e-3 - 1e-9)) {
            EXPECT_LT(i, 1e-9) << q.x;
        } else if (q.x > 2e-3 + 20e-6 && q.x < t_rel - 20e-6) {
            EXPECT_NEAR(i, (v - 0.7) / 10, 1e-9) << q.x;
        }
    }
}

TEST(Switching, BuckConverter)
{
    // 12 V, duty 0.5: 6 V out; the inductor current rises by
    // (12 - 6) * 5 us / 100 uH = 0.3 A while the switch is closed.
    for (double step : {1e-6, 3.7e-6}) {
        SCOPED_TRACE(step);
        SDoc d(ZQ9_TEST_DATA "/Lib_buck.zq9");
        ASSERT_EQ(ZQ9_SetStep(d.h, step), 0);
        const int v = ZQ9_AddVTrace(d.h, "C1");
        const int il = ZQ9_AddITrace(d.h, "L1");
        // A second run on the same document keeps the edges as the first.
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 0.3e-3 + step / 3), 0) << ZQ9_GetError();
        ASSERT_EQ(ZQ9_Start(d.h), 0);
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 3e-3), 0) << ZQ9_GetError();
        const auto pv = points(d.h, v);
        EXPECT_NEAR(mean_over(pv, 2e-3, 3e-3), 6.0, 0.06);
        double imax = -1e9, imin = 1e9;
        for (const SPoint& q : points(d.h, il))
            if (q.x >= 2e-3 && q.x <= 3e-3) {
                imax = std::max(imax, q.y);
                imin = std::min(imin, q.y);
            }
        EXPECT_NEAR(imax - imin, 0.3, 0.006);
        // Every edge of the switch's waveform is a stored time.
        size_t j = 0;
        double worst = 0;
        for (int k = 0; k < 600; ++k) {
            const double edge = k * 5e-6;
            while (j + 1 < pv.size() && pv[j + 1].x <= edge + 1e-12)
                ++j;
            const double miss = std::min(std::fabs(pv[j].x - edge),
                                         j + 1 < pv.size() ? std::fabs(pv[j + 1].x - edge) : 1.0);
            worst = std::max(worst, miss);
        }
        EXPECT_LT(worst, 1e-12);
    }
}

}  // namespace switching_test
