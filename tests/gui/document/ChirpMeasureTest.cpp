// The chirp method's sweep constants and windows against values worked out
// by hand, and its measurement of sampled sines against the amplitude and
// phase they were made with.

#include "ChirpMeasure.h"

#include "../TestNumbers.h"
#include "Data.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace chirp_measure_test {

using guitest::kPi;
using guitest::Wrap;

double SweepFrequency(const SChirpConstants& c, double t)
{
    return c.fstart * std::exp(-t / c.k);
}

// offset + a sin(2 pi f (t - t0) + phase), perPeriod samples a period over
// [0, periods / f].
void FillSine(CData* d, double f, double t0, double a, double phaseDeg, double offset, double periods,
              int perPeriod)
{
    const int n = static_cast<int>(std::ceil(periods * perPeriod));
    for (int i = 0; i <= n; ++i) {
        const double t = i / (f * perPeriod);
        d->AddDataPoint(t, offset + a * std::sin(2 * kPi * f * (t - t0) + phaseDeg * kPi / 180));
    }
}

TEST(ChirpMeasure, Constants)
{
    const struct {
        double flo, fhi, fchmin;
        double total, tlo, fstart, fend;
    } cases[] = {
        // 10 periods of 100 Hz outlast 256 periods of 10 kHz.
        {100, 1e4, 10, 106.4e-3, 56.4e-3, 18030.18, 1},
        // One period of 1 kHz is shorter: the run is 256 periods of 10 kHz.
        {1e3, 1e4, 1, 25.6e-3, 16e-3, 46415.89, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flo << " .. " << c.fhi);
        const SChirpConstants k = ChirpConstants(c.flo, c.fhi, c.fchmin);
        EXPECT_NEAR(k.total, c.total, 1e-12);
        EXPECT_NEAR(k.tlo, c.tlo, 1e-12);
        EXPECT_NEAR(k.fstart, c.fstart, 0.01);
        EXPECT_NEAR(k.fend, c.fend, 1e-9 * c.fend);
        // The sweep passes the ends of the range 64 periods of fhi in and
        // at tlo.
        EXPECT_NEAR(k.t64, 64 / c.fhi, 1e-15);
        EXPECT_NEAR(SweepFrequency(k, 64 / c.fhi), c.fhi, 1e-9 * c.fhi);
        EXPECT_NEAR(SweepFrequency(k, c.tlo), c.flo, 1e-9 * c.flo);
        EXPECT_NEAR(SweepFrequency(k, c.total), c.fend, 1e-9 * c.fend);
    }
}

TEST(ChirpMeasure, Windows)
{
    const SChirpConstants wide = ChirpConstants(100, 1e4, 10);
    const SChirpConstants narrow = ChirpConstants(1e3, 1e4, 1);
    // 5 kHz is passed at 6.4 ms + K ln 2, K = 50 ms / ln 100; 279 periods
    // fit before it.
    const double t5k = 6.4e-3 + 50e-3 * std::log(2) / std::log(100);
    const struct {
        const SChirpConstants* c;
        double f, t0, t1;
    } cases[] = {
        {&wide, 1e4, 0, 25.6e-3},  // four times the 6.4 ms to 10 kHz
        {&wide, 5e3, t5k - 64 / 5e3, t5k + 192 / 5e3},
        {&wide, 1e3, 0, 106.4e-3},  // 4 x 31.4 ms, cut to the run
        {&wide, 100, 0, 106.4e-3},
        {&narrow, 1e3, 0, 25.6e-3},  // 4 x 16 ms, cut to the run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f << " Hz");
        double t0 = -1, t1 = -1;
        ChirpWindow(*c.c, c.f, &t0, &t1);
        EXPECT_NEAR(t0, c.t0, 1e-12);
        EXPECT_NEAR(t1, c.t1, 1e-12);
    }
}

TEST(ChirpMeasure, OneFrequencyStaysFinite)
{
    for (double fchmin : {0.0, 1.0, 10.0}) {
        SCOPED_TRACE(fchmin);
        const SChirpConstants c = ChirpConstants(1e3, 1e3, fchmin);
        EXPECT_EQ(c.flo, 500);
        EXPECT_EQ(c.fhi, 2e3);
        for (double v : {c.total, c.tlo, c.k, c.fstart, c.fend})
            EXPECT_TRUE(std::isfinite(v) && v > 0) << v;
        double t0 = -1, t1 = -1;
        ChirpWindow(c, 1e3, &t0, &t1);
        EXPECT_GE(t0, 0);
        EXPECT_GT(t1, t0);
        EXPECT_LE(t1, c.total);
        // The window holds the moment the sweep passes 1 kHz.
        const double t = c.k * std::log(c.fstart / 1e3);
        EXPECT_GT(t, t0);
        EXPECT_LT(t, t1);
    }
}

TEST(ChirpMeasure, SineAgainstReference)
{
    FillSinCos();
    // The band-pass LP1 - LP2 at f is s/(1 + s)^2 at s = j 2 pi; the Hann
    // window averages 0.5 and the correlation halves the amplitude.
    const double bandGain = 2 * kPi / (1 + 4 * kPi * kPi);
    const double bandPhase = 90 - 2 * std::atan(2 * kPi) * 180 / kPi;
    const struct {
        double f, a, phase, offset;
        double start;  // periods; off the sample grid in two cases
        int N;         // periods measured
        int perPeriod;  // samples recorded a period
        double phaseTol;  // degrees
    } cases[] = {
        {1e3, 1, 0, 0, 0, 256, 200, 1e-3},
        {1e3, 2.5, 45, 0.7, 3.3, 256, 200, 1e-3},
        {100, 0.3, -120, -1.5, 0, 100, 50, 1e-3},
        {1e4, 1.7, 170, 0, 10.25, 256, 37, 1e-3},
        {5e3, 0.01, 90, 2, 0, 31, 200, 2e-3},  // 4096 steps over the window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f << " Hz, phase " << c.phase);
        const double t0 = c.start / c.f, t1 = (c.start + c.N) / c.f;
        CData trace(nullptr), ref(nullptr);
        FillSine(&trace, c.f, t0, c.a, c.phase, c.offset, c.start + c.N + 1, c.perPeriod);
        FillSine(&ref, c.f, t0, 1, 0, 0, c.start + c.N + 1, c.perPeriod);
        CalcACChirp(&trace, t0, t1, c.f);
        CalcACChirp(&ref, t0, t1, c.f);
        // Raw: the continuous filters' answer. Reading between samples at
        // 37 a period loses 2.4e-3 of the amplitude; the filters' Euler
        // steps at 128 a period lead by 1.5 degrees.
        EXPECT_NEAR(trace.m_acMag / (c.a * bandGain * c.N / (4 * c.f)), 1, 5e-3);
        EXPECT_NEAR(Wrap(trace.m_acPhase - (c.phase + bandPhase - 90)), 0, 2);
        // Divided by the reference, all of that drops out. What is left is
        // the filters' start-up from the first sample, which depends on the
        // phase and falls as 1/N^3 under the window: at worst 1.2e-3 degrees
        // at 31 periods, 1.3e-4 at 64, 2e-6 at 256.
        EXPECT_NEAR(trace.m_acMag / ref.m_acMag, c.a, 1e-3 * c.a);
        EXPECT_NEAR(Wrap(trace.m_acPhase - ref.m_acPhase - c.phase), 0, c.phaseTol);
    }
}

TEST(ChirpMeasure, LeavesZeroWithoutAWindow)
{
    FillSinCos();
    CData late(nullptr), empty(nullptr);
    FillSine(&late, 1e3, 0, 1, 0, 0, 20, 100);
    const struct {
        CData* d;
        double t0, t1;
    } cases[] = {
        {&empty, 0, 10e-3},
        {&late, 1e-3, 1.4e-3},  // under half a period
        {&late, 2e-3, 1e-3},     // reversed
        {&late, 30e-3, 40e-3},   // after the data
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t0 << " .. " << c.t1);
        c.d->m_acMag = c.d->m_acPhase = 5;
        CalcACChirp(c.d, c.t0, c.t1, 1e3);
        EXPECT_EQ(c.d->m_acMag, 0);
        EXPECT_EQ(c.d->m_acPhase, 0);
    }
}

}  // namespace chirp_measure_test
