// The swept-sine measurement of sampled sines against the amplitude and
// phase they were made with, and its answers to windows it cannot measure.

#include "ACSweepMeasure.h"

#include "../TestNumbers.h"
#include "Data.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace ac_sweep_measure_test {

using guitest::kPi;
using guitest::Wrap;

constexpr int kPerPeriod = 400;
constexpr int kSettle = 20;  // periods: the filters' transient is down to 1e-7

// offset + a sin(2 pi f t + phase), kPerPeriod samples a period over
// [from, from + periods / f].
void FillSine(CData* d, double f, double a, double phaseDeg, double offset, int periods, double from = 0)
{
    for (int i = 0; i <= kPerPeriod * periods; ++i) {
        const double t = from + i / (f * kPerPeriod);
        d->AddDataPoint(t, offset + a * std::sin(2 * kPi * f * t + phaseDeg * kPi / 180));
    }
}

// Settles the filters, then measures the next N periods, as the method does
// with a frequency's settling stretch and first window.
int Measure(CData* d, double f, int N, bool notLast)
{
    EXPECT_TRUE(CalcACSweepFilters(d, 0, kSettle / f, f));
    return CalcACSweep(d, kSettle / f, (kSettle + N) / f, f, N, true, notLast);
}

TEST(ACSweepMeasure, SineAgainstReference)
{
    FillSinCos();
    // The band-pass LP1 - LP2 at f is s/(1 + s)^2 at s = j 2 pi; the window
    // averages 0.5 and the correlation halves the amplitude.
    const double bandGain = 2 * kPi / (1 + 4 * kPi * kPi);
    const double bandPhase = 90 - 2 * std::atan(2 * kPi) * 180 / kPi;
    const struct {
        double f, a, phase, offset;
        int N;
        bool notLast;
    } cases[] = {
        {1e3, 1, 0, 0, 2, true},
        {1e3, 2.5, 45, 0.7, 2, true},
        {50, 0.3, -120, -1.5, 4, false},
        {1e4, 1.7, 170, 0, 8, true},
        {2e5, 0.02, -10, 3, 128, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f << " Hz, phase " << c.phase);
        CData trace(nullptr), ref(nullptr);
        FillSine(&trace, c.f, c.a, c.phase, c.offset, kSettle + c.N);
        FillSine(&ref, c.f, 1, 0, 0, kSettle + c.N);
        ASSERT_EQ(Measure(&trace, c.f, c.N, c.notLast), 0);
        ASSERT_EQ(Measure(&ref, c.f, c.N, c.notLast), 0);
        // Raw: the continuous filters' answer; their Euler steps at 400
        // samples a period are within 1e-4 in gain and half a degree in phase.
        EXPECT_NEAR(trace.m_acMag / (c.a * bandGain * c.N / (4 * c.f)), 1, 1e-3);
        EXPECT_NEAR(Wrap(trace.m_acPhase - (c.phase + bandPhase - 90)), 0, 1);
        // Divided by the reference, the filters and the window drop out.
        EXPECT_NEAR(trace.m_acMag / ref.m_acMag, c.a, 1e-3 * c.a);
        EXPECT_NEAR(Wrap(trace.m_acPhase - ref.m_acPhase - c.phase), 0, 1e-3);
    }
}

TEST(ACSweepMeasure, LongerWindowStartsFromTheSavedState)
{
    FillSinCos();
    const double f = 2e3, t0 = kSettle / f, t1 = (kSettle + 4) / f;
    CData twice(nullptr), once(nullptr);
    FillSine(&twice, f, 1.3, 30, 0.2, kSettle + 4);
    FillSine(&once, f, 1.3, 30, 0.2, kSettle + 4);
    // The first window's side passes leave the filters elsewhere; the second
    // window of the frequency must start where the first one did.
    ASSERT_EQ(Measure(&twice, f, 2, true), 0);
    ASSERT_EQ(CalcACSweep(&twice, t0, t1, f, 4, false, false), 0);
    ASSERT_TRUE(CalcACSweepFilters(&once, 0, t0, f));
    ASSERT_EQ(CalcACSweep(&once, t0, t1, f, 4, true, false), 0);
    EXPECT_DOUBLE_EQ(twice.m_acMag, once.m_acMag);
    EXPECT_DOUBLE_EQ(twice.m_acPhase, once.m_acPhase);
}

TEST(ACSweepMeasure, WindowsItCannotMeasure)
{
    FillSinCos();
    CData late(nullptr), empty(nullptr);
    FillSine(&late, 1e3, 1, 0, 0, 10, 1e-3);  // recorded from 1 ms on
    const struct {
        CData* d;
        double t0, t1;
        int result;
    } cases[] = {
        {&late, 3e-3, 3e-3, -1},
        {&late, 4e-3, 3e-3, -1},
        {&late, 0.5e-3, 3e-3, -2},  // the window reaches before the data
        {&empty, 1e-3, 3e-3, -2},
        {&empty, 0, 3e-3, 0},     // nothing recorded: amplitude 0
        {&late, 20e-3, 30e-3, 0},  // after the data: amplitude 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t0 << " .. " << c.t1);
        c.d->m_acMag = c.d->m_acPhase = 5;
        EXPECT_EQ(CalcACSweep(c.d, c.t0, c.t1, 1e3, 2, true, true), c.result);
        EXPECT_EQ(c.d->m_acMag, 0);
        EXPECT_EQ(c.d->m_acPhase, 0);
        EXPECT_EQ(CalcACSweepFilters(c.d, c.t0, c.t1, 1e3), c.result != -1);
    }
    // A window from 0 s on data that starts later holds the first value back
    // to 0 s and measures the sine.
    EXPECT_EQ(CalcACSweep(&late, 0, 3e-3, 1e3, 2, true, false), 0);
    EXPECT_GT(late.m_acMag, 0);
}

}  // namespace ac_sweep_measure_test
