/*
 * Checks the share of a time interval, in percent, that a trace spends in each of 100 equal value
 * bins. The histogram tests fill a fresh CTran through AddPoints, run CalcAHAll over an interval
 * and then read m_ahData, which that call fills, so the order matters. BinOf and AutorangeAH are
 * also called directly. Expected values come from a closed formula or from held samples counted by
 * hand.
 */
#include "AHCalc.h"

#include "Data.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace ah_calc_test {

constexpr double kPi = 3.14159265358979323846;

CTrace* AddPoints(CTran& tran, const std::vector<std::pair<double, double>>& points)
{
    // The trace is handed to the collection by Add and nothing here deletes it, so the returned
    // pointer is meant for use while tran lives.
    auto* t = new CTrace(tran.m_traces);
    t->m_tools = 1 << 5;
    tran.m_traces->Add(t);
    CData* d = t->CreateData(0);
    for (const auto& [x, y] : points)
        d->AddDataPoint(x, y);
    return t;
}

}  // namespace ah_calc_test

TEST(AHCalc, SineGivesTheArcsineDensity)
{
    CTran tran(nullptr, true);
    std::vector<std::pair<double, double>> points;
    const int n = 10000;
    for (int i = 0; i <= n; ++i)
        points.emplace_back(double(i) / n, std::sin(2 * ah_calc_test::kPi * i / n));
    CTrace* t = ah_calc_test::AddPoints(tran, points);
    ahcalc::CalcAHAll(&tran, 0, 1, {100, -1, 1, true});
    const std::vector<double>& h = t->m_data->m_ahData;
    ASSERT_EQ(h.size(), 100u);
    // The share of a period a sine spends between a and b, times 100.
    auto exact = [](int k) {
        const double a = -1 + 0.02 * k, b = a + 0.02;
        // A period passes each value twice, rising and falling, so two shares of (asin b - asin a)
        // / 2π become one division by π. Bin 0 covers -1 to -0.98: 0.200335 / π * 100 = 6.3769.
        return (std::asin(b) - std::asin(a)) / ah_calc_test::kPi * 100;
    };
    for (const auto& [k, want] : std::vector<std::pair<int, double>>{
             {0, 6.376856}, {99, 6.376856}, {25, 0.730332}, {49, 0.636662}, {50, 0.636662}}) {
        EXPECT_NEAR(h[k], want, 1e-4) << k;
        EXPECT_NEAR(h[k], exact(k), 1e-4) << k;
    }
    EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0), 100, 1e-4);
}

TEST(AHCalc, SquareWaveHeldBetweenSamples)
{
    CTran tran(nullptr, true);
    // Without interpolation a value holds until the next point, so 0 and 1 each fill two quarters,
    // 50 percent. Bins are 0.02 wide from -0.5, which puts 0 in bin 0.5 / 0.02 = 25 and 1 in bin
    // 75.
    CTrace* t = ah_calc_test::AddPoints(tran, {{0, 0}, {0.25, 1}, {0.5, 0}, {0.75, 1}, {1, 0}});
    ahcalc::CalcAHAll(&tran, 0, 1, {100, -0.5, 1.5, false});
    const std::vector<double>& h = t->m_data->m_ahData;
    ASSERT_EQ(h.size(), 100u);
    for (int k = 0; k < 100; ++k)
        EXPECT_NEAR(h[k], k == 25 || k == 75 ? 50 : 0, 1e-9) << k;
}

TEST(AHCalc, EdgesOfRangeAndInterval)
{
    const ahcalc::SParams p{100, -1, 1, false};
    EXPECT_EQ(ahcalc::BinOf(p, -1), 0);
    EXPECT_EQ(ahcalc::BinOf(p, 1), -1);
    EXPECT_EQ(ahcalc::BinOf(p, -1.0000001), -1);
    EXPECT_EQ(ahcalc::BinOf(p, 0.999), 99);
    struct SCase {
        const char* what;
        double t1, t2;
        bool interp;
        int bin;       // the bin holding the value, -1 none
        double value;  // its value
    };
    // Data 0.5 at 0 … 1, then 0.9 at 2; each case on its own.
    for (const SCase& c : std::vector<SCase>{
             {"length 0", 0.5, 0.5, false, 75, 100},
             {"length 0 after the data", 5, 5, true, 95, 100},
             {"after the data", 3, 4, false, -1, 0},
             {"after the data, interpolated", 3, 4, true, -1, 0},
             {"before the data", -3, -2, true, -1, 0},
         }) {
        CTran tran(nullptr, true);
        CTrace* t = ah_calc_test::AddPoints(tran, {{0, 0.5}, {1, 0.5}, {2, 0.9}});
        // An interval of length 0 gives its whole 100 percent to the bin of the value there, and
        // past the data the last value counts: 0.9 is in bin 1.9 / 0.02 = 95. An interval with a
        // length outside the data leaves every bin at 0.
        ahcalc::CalcAHAll(&tran, c.t1, c.t2, {100, -1, 1, c.interp});
        const std::vector<double>& h = t->m_data->m_ahData;
        ASSERT_EQ(h.size(), 100u) << c.what;
        for (int k = 0; k < 100; ++k)
            EXPECT_DOUBLE_EQ(h[k], k == c.bin ? c.value : 0) << c.what << " " << k;
    }
    // A value at "to" is outside, at "from" in bin 0.
    for (const auto& [v, bin] : std::vector<std::pair<double, int>>{{1, -1}, {-1, 0}}) {
        CTran tran(nullptr, true);
        CTrace* t = ah_calc_test::AddPoints(tran, {{0, v}, {1, v}});
        ahcalc::CalcAHAll(&tran, 0, 1, p);
        const double sum = std::accumulate(t->m_data->m_ahData.begin(), t->m_data->m_ahData.end(), 0.0);
        // Time spent outside the range is dropped rather than spread over the bins, so the sum
        // falls to 0.
        EXPECT_DOUBLE_EQ(sum, bin < 0 ? 0 : 100) << v;
        if (bin >= 0) {
            EXPECT_DOUBLE_EQ(t->m_data->m_ahData[bin], 100);
        }
    }
}

TEST(AHCalc, AutorangeOfAConstantTraceIsAroundItsValue)
{
    CTran tran(nullptr, true);
    ah_calc_test::AddPoints(tran, {{0, 3}, {1, 3}});
    auto minMax = [](CTrace* t) { t->m_minY = t->m_maxY = 3; };
    double from = -1, to = 1;
    // Equal limits would give bins of no width; the result is 1.01 wide with 3 in its middle. The
    // limits come from the callback, through m_minY and m_maxY.
    ASSERT_TRUE(ahcalc::AutorangeAH(&tran, 100, minMax, from, to));
    EXPECT_DOUBLE_EQ(from, 2.495);
    EXPECT_DOUBLE_EQ(to, 3.505);
    // A trace without values leaves the range.
    from = -1, to = 1;
    // Both limits are reset first because the successful call above overwrote them.
    EXPECT_FALSE(ahcalc::AutorangeAH(&tran, 100, [](CTrace* t) { t->m_minY = t->m_maxY = NAN; }, from, to));
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, 1);
}
