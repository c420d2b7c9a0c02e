// The power window's measurements against closed forms.

#include "../TestNumbers.h"
#include "Data.h"
#include "Doc.h"
#include "PowerCalc.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace powercalc_test {

// Data sets of one document's transient store.
struct SStore {
    CDoc doc;
    std::vector<std::unique_ptr<CTrace>> traces;
    CData* Add(const std::vector<std::pair<double, double>>& points)
    {
        traces.push_back(std::make_unique<CTrace>(doc.m_tran->m_traces));
        CData* d = traces.back()->CreateRunData(true);
        for (auto [x, y] : points)
            d->AddDataPoint(x, y);
        return d;
    }
    // n samples a period of f over [0, periods].
    CData* Periodic(int n, int periods, const std::function<double(double)>& f)
    {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= n * periods; ++i)
            points.emplace_back(double(i) / n, f(double(i) / n));
        return Add(points);
    }
};

// A +-1 triangle of period 1, 0 at 0, 1 at 1/4.
double Triangle(double t)
{
    const double u = t - std::floor(t);
    return u < 0.25 ? 4 * u : u < 0.75 ? 2 - 4 * u : 4 * u - 4;
}

}  // namespace powercalc_test

TEST(PowerCalc, TriangleAtItsCorners)
{
    powercalc_test::SStore s;
    CData* d = s.Periodic(4, 1, powercalc_test::Triangle);
    EXPECT_NEAR(powercalc::DataRMS(d, 0, 1) / (1 / std::sqrt(3.0)), 1, 1e-9);
    double harm[40];
    int limit = powercalc::kNoLimit;
    powercalc::Harmonics(d, 0, 1, 11, harm, limit);
    // Four samples a period: half the period of harmonic 3 is below a step.
    EXPECT_EQ(limit, 3);
    const double thd = powercalc::THD(harm, 11);
    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE(k);
        const double expected = k % 2 ? 8 / (guitest::kPi * guitest::kPi * k * k) : 0;
        // Even ones vanish to the rounding of the period's constant.
        EXPECT_NEAR(harm[k - 1], expected, 1e-9 * harm[0]);
    }
    EXPECT_NEAR(harm[0], 0.810569469, 1e-9);
    EXPECT_NEAR(harm[2], 0.090063274, 1e-9);
    EXPECT_NEAR(thd * 100 / 12.075963430, 1, 1e-9);

    CData* fine = s.Periodic(400, 1, powercalc_test::Triangle);
    limit = powercalc::kNoLimit;
    powercalc::Harmonics(fine, 0, 1, 11, harm, limit);
    EXPECT_EQ(limit, powercalc::kNoLimit);
}

TEST(PowerCalc, SineRmsAndPowerFactor)
{
    powercalc_test::SStore s;
    const double w = 2 * guitest::kPi;
    CData* sine = s.Periodic(100, 1, [w](double t) { return 2 * std::sin(w * t); });
    // Straight lines between 100 samples of a period of amplitude 2.
    EXPECT_NEAR(powercalc::DataRMS(sine, 0, 1), 1.413748381, 1e-9);

    CData* v = s.Periodic(1000, 1, [w](double t) { return std::sin(w * t); });
    CData* i = s.Periodic(1000, 1, [w](double t) { return std::sin(w * t - guitest::kPi / 3); });
    double p = 0;
    ASSERT_TRUE(powercalc::MeanPower(v, i, 0, 1, p));
    const double pf = p / (powercalc::DataRMS(v, 0, 1) * powercalc::DataRMS(i, 0, 1));
    EXPECT_NEAR(pf, 0.5, 1e-6);
}

TEST(PowerCalc, MeanPowerOverSamplesOfBothTraces)
{
    powercalc_test::SStore s;
    CData* v = s.Add({{0, 0}, {1, 2}, {2, 0}});
    CData* i = s.Add({{0, 1}, {0.5, 3}, {2, 1}});
    double p = 0;
    ASSERT_TRUE(powercalc::MeanPower(v, i, 0, 2, p));
    EXPECT_NEAR(p, 2.222222222222, 1e-12);
    // The interval is cut to where both have data; outside there is none.
    ASSERT_TRUE(powercalc::MeanPower(v, i, -5, 7, p));
    EXPECT_NEAR(p, 2.222222222222, 1e-12);
    EXPECT_FALSE(powercalc::MeanPower(v, i, 2, 3, p));
    EXPECT_FALSE(powercalc::MeanPower(v, i, -3, -1, p));
    EXPECT_EQ(p, 0);
}

TEST(PowerCalc, EmptyIntervalsAndMissingData)
{
    powercalc_test::SStore s;
    CData* d = s.Add({{0, 1}, {1, 3}, {2, 1}});
    EXPECT_EQ(powercalc::DataRMS(d, 1, 1), 0);
    EXPECT_EQ(powercalc::DataRMS(d, 2, 1), 0);
    EXPECT_EQ(powercalc::DataRMS(nullptr, 0, 1), 0);
    // A trace that ends before t2 is measured up to its last point.
    EXPECT_NEAR(powercalc::DataRMS(d, 0, 10), std::sqrt((1 + 3 + 9) / 3.0), 1e-12);
    double harm[40];
    std::fill(std::begin(harm), std::end(harm), 5.0);
    int limit = powercalc::kNoLimit;
    powercalc::Harmonics(d, 1, 1, 40, harm, limit);
    EXPECT_EQ(harm[0], 0);
    EXPECT_EQ(harm[39], 0);
    EXPECT_EQ(powercalc::THD(harm, 40), 0);
    // An interval reaching past the data is no period of it: no amplitudes.
    std::fill(std::begin(harm), std::end(harm), 5.0);
    powercalc::Harmonics(d, -1, 2, 3, harm, limit);
    EXPECT_EQ(harm[0], 0);
    EXPECT_EQ(harm[2], 0);
    EXPECT_EQ(harm[3], 5.0);
}
