// Element models run whole through the library, each on a tiny fixture
// (tests/data/Lib_model_*.zq9), against values worked out by hand.

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace model_run_test {

using libtest::CTempDir;
using libtest::points;
using libtest::SDoc;
using libtest::SPoint;

// The system's pi, which its sine sources and frequency variables use.
constexpr double kPi = 3.14159265358;

std::string fixture(const char* name)
{
    return std::string(ZQ9_TEST_DATA "/") + name;
}

// ---- transient cases ----------------------------------------------------------------------------

// at: the value at time a. rise, fall: the first time after a at which
// the trace passes the level b upwards or downwards, interpolated between
// the stored points. integral: the integral from a to b.
enum class EMeasure { at, rise, fall, integral };

struct STranCase {
    const char* name;
    const char* fixture;
    char kind;  // 'V' or 'I'
    const char* cmp;
    double run;  // simulated interval
    EMeasure measure;
    double a, b;
    double expected, tol;
};
// Test output names the case, not its bytes.
void PrintTo(const STranCase& c, std::ostream* os)
{
    *os << c.name;
}

double crossing(const std::vector<SPoint>& p, double after, double level, bool up)
{
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i - 1].x < after)
            continue;
        const double y0 = p[i - 1].y - level, y1 = p[i].y - level;
        if (up ? !(y0 < 0 && y1 >= 0) : !(y0 > 0 && y1 <= 0))
            continue;
        return p[i - 1].x + (p[i].x - p[i - 1].x) * (-y0 / (y1 - y0));
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The trapezoidal integral of the stored points over [a, b].
double integral(const std::vector<SPoint>& p, double a, double b)
{
    double sum = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        const double x0 = std::max(p[i - 1].x, a), x1 = std::min(p[i].x, b);
        if (x1 <= x0)
            continue;
        const auto at = [&](double x) {
            return p[i - 1].y + (p[i].y - p[i - 1].y) * (x - p[i - 1].x) / (p[i].x - p[i - 1].x);
        };
        sum += (at(x0) + at(x1)) / 2 * (x1 - x0);
    }
    return sum;
}

// Soft diode: 10.7 V through 1 kOhm and Vd = 0.7 V drive IF = 10 mA, which
// stores q0 = IF t = 10 nC with t = 1 us (dq/dt = I - q/t; after 20 t the
// rest e^-20 is below 1e-8). At 20 us the source steps to -10 V: the
// storage phase holds Vd, so Ir = (10 + 0.7) V / 1 kOhm = 10.7 mA flows in
// reverse and q(tau) = -Ir t + (q0 + Ir t) e^(-tau/t) until Ir ts = q
// (ts = 100 ns), at te = 20 us + t ln((q0 + Ir t) / (Ir ts + Ir t)). The
// recovery then has dq/dt = -q/ts and I = -q/ts - 0.01 I(te), so
// I = -Ir e^(-(t - te)/ts) + 0.01 Ir, which reaches 0 at te + ts ln 100.
// The reverse charge is Ir (te - 20 us) in the storage phase plus
// Ir ts (0.99 - 0.01 ln 100) in the recovery.
constexpr double kIf = 10e-3, kIr = 10.7e-3, kT = 1e-6, kTs = 100e-9, kRev = 20e-6;
const double kTe = kRev + kT * std::log((kIf * kT + kIr * kT) / (kIr * kTs + kIr * kT));
const double kQrr = kIr * (kTe - kRev) + kIr * kTs * (0.99 - 0.01 * std::log(100.0));
double soft_recovery(double t)
{
    return -kIr * std::exp(-(t - kTe) / kTs) + 0.01 * kIr;
}

// Thyristors on 10 sin(w t) through 10 Ohm with Vd = 0.7 V: a conducting
// one carries (10 sin(w t) - 0.7) / 10 and releases when that falls to
// the holding current 0.2 A, at sin(w t) = 0.27 after the peak.
const double kW = 2 * kPi * 50;
double thyristor(double t)
{
    return (10 * std::sin(kW * t) - 0.7) / 10;
}
const double kRelease = (kPi - std::asin(0.27)) / kW;

// The PWL source: slopes 1 and 3 with the breakpoint 2, mirrored and
// integrated through the origin: y = u for |u| <= 2, 3u - 4 above, 3u + 4
// below. Its control ramps as u = -4 V + t / 1 ms up to 4 V at 8 ms.
double pwl(double u)
{
    return u > 2 ? 3 * u - 4 : u < -2 ? 3 * u + 4 : u;
}

// The modulator: period k starts at 0.1 ms + k ms (phase 36 degrees of
// 1 ms), where the ramp u = t / 1 ms stands at 0.1 + k V, and is high for
// 1 ms u / 10 V.
double pwm_start(int k)
{
    return 0.1e-3 + k * 1e-3;
}
double pwm_end(int k)
{
    return pwm_start(k) + 1e-3 * (0.1 + k) / 10;
}

// Ideal switches and linear networks give the hand value but for rounding.
constexpr double kExact = 1e-9;
// Between stored points 10 us apart a trace is interpolated linearly: on
// the thyristor's 10 V sine through 10 Ohm that is off by up to
// h^2 w^2 1 A / 8 = 1.2e-6 A.
constexpr double kSine = 1.5e-6;
// A change that an element finds in its zone check is found at the end of
// the step in which it arose, at most a quarter of the fixture's 10 us
// step; a changed output level shows over the following quarter step. So
// the thyristor's release and the modulator's edges (next-event times)
// pass half their level within a quarter step, the one-shot, which first
// sees its control cross, within two.
constexpr double kQuarterStep = 2.5e-6;

const STranCase kTranCases[] = {
    {"SoftForward", "Lib_model_D_soft.zq9", 'I', "D1", 25e-6, EMeasure::at, 19e-6, 0, kIf, kExact},
    {"SoftStorageCurrent", "Lib_model_D_soft.zq9", 'I', "D1", 25e-6, EMeasure::at, 20.3e-6, 0, -kIr, kExact},
    {"SoftStorageHoldsVd", "Lib_model_D_soft.zq9", 'V', "D1", 25e-6, EMeasure::at, 20.3e-6, 0, 0.7, kExact},
    // The recovery starts at the 1 ns step where the zone check sees it:
    // within 1e-5 A of the exponential.
    {"SoftRecoveryAfterTs", "Lib_model_D_soft.zq9", 'I', "D1", 25e-6, EMeasure::at, kTe + kTs, 0,
     soft_recovery(kTe + kTs), 1e-5},
    {"SoftRecoveryAfter2Ts", "Lib_model_D_soft.zq9", 'I', "D1", 25e-6, EMeasure::at, kTe + 2 * kTs, 0,
     soft_recovery(kTe + 2 * kTs), 1e-5},
    {"SoftRecoveryEnds", "Lib_model_D_soft.zq9", 'I', "D1", 25e-6, EMeasure::rise, kTe, 0,
     kTe + kTs * std::log(100.0), 1e-9},
    // 0.5 %: the start of the recovery within one 1 ns step.
    {"SoftReverseCharge", "Lib_model_D_soft.zq9", 'I', "D1", 25e-6, EMeasure::integral, kRev, 22e-6, -kQrr,
     0.005 * kQrr},
    {"SoftOffAfterRecovery", "Lib_model_D_soft.zq9", 'V', "D1", 25e-6, EMeasure::at, 24e-6, 0, -10, kExact},

    {"CctBlocksBeforeItsGate", "Lib_model_D_cct.zq9", 'I', "T1", 30e-3, EMeasure::at, 1e-3, 0, 0, kExact},
    {"CctFiresOnItsGateCurrent", "Lib_model_D_cct.zq9", 'I', "T1", 30e-3, EMeasure::at, 2.5e-3, 0,
     thyristor(2.5e-3), kSine},
    {"CctLatchesAfterTheGate", "Lib_model_D_cct.zq9", 'I', "T1", 30e-3, EMeasure::at, 5e-3, 0, 0.93, kSine},
    {"CctReleasesAtHoldingCurrent", "Lib_model_D_cct.zq9", 'I', "T1", 30e-3, EMeasure::fall, 5e-3, 0.1, kRelease,
     kQuarterStep},
    {"CctStaysOffWithoutGate", "Lib_model_D_cct.zq9", 'I', "T1", 30e-3, EMeasure::at, 15e-3, 0, 0, kExact},
    {"CctFiresAgainNextPeriod", "Lib_model_D_cct.zq9", 'I', "T1", 30e-3, EMeasure::at, 22.5e-3, 0,
     thyristor(22.5e-3), kSine},
    // 40 mA of gate current stays below the 50 mA threshold.
    {"CctGateBelowThreshold", "Lib_model_D_cct.zq9", 'I', "T2", 30e-3, EMeasure::at, 2.5e-3, 0, 0, kExact},

    // The run starts on the segment of its initial control, -4 V.
    {"PwlStartsOnItsSegment", "Lib_model_VCVS_pwl.zq9", 'V', "E1", 10e-3, EMeasure::at, 0, 0, pwl(-4), kExact},
    {"PwlLowerSegment", "Lib_model_VCVS_pwl.zq9", 'V', "E1", 10e-3, EMeasure::at, 1e-3, 0, pwl(-3), kExact},
    {"PwlMiddleSegmentBelow", "Lib_model_VCVS_pwl.zq9", 'V', "E1", 10e-3, EMeasure::at, 3e-3, 0, pwl(-1), kExact},
    {"PwlMiddleSegmentAbove", "Lib_model_VCVS_pwl.zq9", 'V', "E1", 10e-3, EMeasure::at, 5e-3, 0, pwl(1), kExact},
    {"PwlUpperSegment", "Lib_model_VCVS_pwl.zq9", 'V', "E1", 10e-3, EMeasure::at, 7e-3, 0, pwl(3), kExact},
    {"PwlAfterTheRamp", "Lib_model_VCVS_pwl.zq9", 'V', "E1", 10e-3, EMeasure::at, 9e-3, 0, pwl(4), kExact},

    // The control steps from 0 V to 2 V at 1 ms and 11 ms and back at 4 ms
    // and 14 ms; E1 gives 5 V for 1 ms after each rise, E2 for 12 ms.
    {"OneShotIdle", "Lib_model_VCVS_oneshot.zq9", 'V', "E1", 25e-3, EMeasure::at, 0.5e-3, 0, 0, kExact},
    {"OneShotFires", "Lib_model_VCVS_oneshot.zq9", 'V', "E1", 25e-3, EMeasure::rise, 0.5e-3, 2.5, 1e-3,
     2 * kQuarterStep},
    {"OneShotHigh", "Lib_model_VCVS_oneshot.zq9", 'V', "E1", 25e-3, EMeasure::at, 1.5e-3, 0, 5, kExact},
    {"OneShotEndsAfterWidth", "Lib_model_VCVS_oneshot.zq9", 'V', "E1", 25e-3, EMeasure::fall, 1.5e-3, 2.5, 2e-3,
     2 * kQuarterStep},
    {"OneShotFiresOncePerRise", "Lib_model_VCVS_oneshot.zq9", 'V', "E1", 25e-3, EMeasure::at, 3.5e-3, 0, 0,
     kExact},
    {"OneShotFiresOnTheNextRise", "Lib_model_VCVS_oneshot.zq9", 'V', "E1", 25e-3, EMeasure::at, 11.5e-3, 0, 5,
     kExact},
    // Fired at 1 ms it would end at 13 ms; the rise at 11 ms retriggers it.
    {"OneShotRetriggers", "Lib_model_VCVS_oneshot.zq9", 'V', "E2", 25e-3, EMeasure::at, 15e-3, 0, 5, kExact},

    {"PwmLowBeforeItsPhase", "Lib_model_VCVS_pwm.zq9", 'V', "E1", 10e-3, EMeasure::at, 0.05e-3, 0, 0, kExact},
    {"PwmHighPart", "Lib_model_VCVS_pwm.zq9", 'V', "E1", 10e-3, EMeasure::at, 2.2e-3, 0, 5, kExact},
    {"PwmLowPart", "Lib_model_VCVS_pwm.zq9", 'V', "E1", 10e-3, EMeasure::at, 2.4e-3, 0, 0, kExact},
    {"PwmWidthFollowsControl", "Lib_model_VCVS_pwm.zq9", 'V', "E1", 10e-3, EMeasure::fall, 5.2e-3, 2.5,
     pwm_end(5), kQuarterStep},
    {"PwmPeriodStarts", "Lib_model_VCVS_pwm.zq9", 'V', "E1", 10e-3, EMeasure::rise, 5.7e-3, 2.5, pwm_start(6),
     kQuarterStep},

    // Outside AC the formula is taken at f = 0 (100 Ohm), the file table
    // is the resistance R = 300 Ohm: 1 V divides with 100 Ohm.
    {"ZFunctionAtZeroFrequency", "Lib_model_Z_function.zq9", 'V', "Z1", 1e-3, EMeasure::at, 0.5e-3, 0, 0.5,
     kExact},
    {"ZFileIsItsResistance", "Lib_model_Z_file.zq9", 'V', "Z1", 1e-3, EMeasure::at, 0.5e-3, 0, 0.75, kExact},
    // The same algebra as in AC below.
    {"CouplerCoupledPortStatic", "Lib_model_DC_coupler.zq9", 'V', "VM3", 1e-3, EMeasure::at, 0.5e-3, 0, 0.05,
     kExact},
    {"CouplerIsolatedPortStatic", "Lib_model_DC_coupler.zq9", 'V', "VM4", 1e-3, EMeasure::at, 0.5e-3, 0, 0.025,
     kExact},
};

class ModelRunTran : public ::testing::TestWithParam<STranCase> {};

TEST_P(ModelRunTran, MatchesTheHandValue)
{
    const STranCase& c = GetParam();
    SDoc d(fixture(c.fixture));
    const int trace = c.kind == 'V' ? ZQ9_AddVTrace(d.h, c.cmp) : ZQ9_AddITrace(d.h, c.cmp);
    ASSERT_GT(trace, 0) << ZQ9_GetError();
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, c.run), 0) << ZQ9_GetError();
    double got = std::numeric_limits<double>::quiet_NaN();
    switch (c.measure) {
    case EMeasure::at:
        ASSERT_EQ(ZQ9_GetData(d.h, trace, c.a, &got), 0) << ZQ9_GetError();
        break;
    case EMeasure::rise:
    case EMeasure::fall:
        got = crossing(points(d.h, trace), c.a, c.b, c.measure == EMeasure::rise);
        break;
    case EMeasure::integral:
        got = integral(points(d.h, trace), c.a, c.b);
        break;
    }
    EXPECT_NEAR(got, c.expected, c.tol);
}

INSTANTIATE_TEST_SUITE_P(ModelRun, ModelRunTran, ::testing::ValuesIn(kTranCases),
                         [](const ::testing::TestParamInfo<STranCase>& i) { return std::string(i.param.name); });

// ---- AC cases -----------------------------------------------------------------------------------

struct SACCase {
    const char* name;
    const char* fixture;
    const char* cmp;  // the V trace
    double f;
    std::complex<double> expected;
};
// Test output names the case, not its bytes.
void PrintTo(const SACCase& c, std::ostream* os)
{
    *os << c.name;
}

// 1 V from V1 through 100 Ohm into the impedance Z: Z / (100 + Z).
std::complex<double> divider(std::complex<double> z)
{
    return z / (100.0 + z);
}

// The coupler: 1 V with 50 Ohm at pin 2, 150 Ohm at pin 1, so the line
// stands at V = 0.75 V and carries I = 5 mA towards pin 1. With c =
// 10^(-20/20) = 0.1 and z0 = 50 Ohm the coupled port gives the forward wave
// c (V + z0 I) / 2 = 0.05 V, the isolated port the reflected one
// c (V - z0 I) / 2 = 0.025 V, both in phase with the source.
const SACCase kACCases[] = {
    // z = 100 + s 10 mH at 1 kHz.
    {"ZFunction", "Lib_model_Z_function.zq9", "Z1", 1e3, divider({100, 2 * kPi * 1e3 * 0.01})},
    // The file's row at 1 kHz: 100 Ohm at 90 degrees.
    {"ZFileRow", "Lib_model_Z_file.zq9", "Z1", 1e3, divider({0, 100})},
    // Halfway between the rows on the logarithmic frequency axis: the
    // magnitude halfway in decibels, sqrt(50 100), and the phase halfway.
    {"ZFileBetweenRows", "Lib_model_Z_file.zq9", "Z1", std::sqrt(100.0 * 1e3),
     divider(std::polar(std::sqrt(50.0 * 100), 45 * kPi / 180))},
    {"CouplerCoupledPort", "Lib_model_DC_coupler.zq9", "VM3", 1e6, {0.05, 0}},
    {"CouplerIsolatedPort", "Lib_model_DC_coupler.zq9", "VM4", 1e6, {0.025, 0}},
};

class ModelRunAC : public ::testing::TestWithParam<SACCase> {};

TEST_P(ModelRunAC, MatchesTheHandValue)
{
    const SACCase& c = GetParam();
    SDoc d(fixture(c.fixture));
    ASSERT_EQ(ZQ9_SetAC(d.h, c.f, c.f, 1, 0), 0) << ZQ9_GetError();
    ASSERT_EQ(ZQ9_SetACSource(d.h, "V1"), 0) << ZQ9_GetError();
    const int trace = ZQ9_AddVACTrace(d.h, c.cmp);
    ASSERT_GT(trace, 0) << ZQ9_GetError();
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << ZQ9_GetError();
    double f = 0, mag = 0, phase = 0;
    ASSERT_EQ(ZQ9_GetACDataAt(d.h, trace, 0, &f, &mag, &phase), 0) << ZQ9_GetError();
    EXPECT_NEAR(f, c.f, 1e-9 * c.f);
    // Linear networks at one frequency: exact but for rounding.
    EXPECT_NEAR(std::abs(std::polar(mag, phase * kPi / 180) - c.expected), 0, kExact)
        << mag << " at " << phase << " degrees";
}

INSTANTIATE_TEST_SUITE_P(ModelRun, ModelRunAC, ::testing::ValuesIn(kACCases),
                         [](const ::testing::TestParamInfo<SACCase>& i) { return std::string(i.param.name); });

// ---- saved initial conditions -------------------------------------------------------------------

// The impedance 1/(s 1 uF) as the polynomial ratio b0 / (a1 s) behind
// 1 kOhm, and a 1 V step at 1 ms: V = 1 - e^(-(t - 1 ms)/RC) with RC = 1 ms.
// Saved at 2 ms, its states are dI/dt = -e^-1 / (R RC) = -0.368 A/s (the
// first of the ten numbers) and dV/dt = e^-1 / RC = 368 V/s (the sixth),
// and the step's delay becomes -1 ms. Saved to a file and opened again,
// the run starts from the saved point and goes on as if never stopped:
// V = 1 - e^-1 at its start, 1 - e^-2 1 ms later.
TEST(ModelRun, ImpedanceStartsFromSavedStates)
{
    CTempDir dir;
    const std::string saved = dir.File("saved.zq9");
    {
        SDoc d(fixture("Lib_model_Z_ic.zq9"));
        const int v = ZQ9_AddVTrace(d.h, "Z1");
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0) << ZQ9_GetError();
        double t = 0, y = 0;
        ASSERT_EQ(ZQ9_GetLastData(d.h, v, &t, &y), 0) << ZQ9_GetError();
        // 10 us steps, RC/100: the trapezoidal rule within 1e-5.
        EXPECT_NEAR(y, 1 - std::exp(-1.0), 1e-5);
        ASSERT_EQ(ZQ9_SaveIC(d.h), 0) << ZQ9_GetError();
        char text[256] = {};
        ASSERT_GT(ZQ9_GetText(d.h, "Z1.IC", text, sizeof text), 0) << ZQ9_GetError();
        std::vector<double> states;
        for (const char *s = text, *end = text + std::strlen(text); s <= end; ++s) {
            double x = 0;
            const auto r = std::from_chars(s, end, x);
            ASSERT_EQ(r.ec, std::errc()) << text;
            states.push_back(x);
            s = r.ptr;
        }
        ASSERT_EQ(states.size(), 10u) << text;
        const double rate = std::exp(-1.0) / 1e-3;
        EXPECT_NEAR(states[0], -rate / 1e3, 1e-4 * rate / 1e3) << text;
        EXPECT_NEAR(states[5], rate, 1e-4 * rate) << text;
        ASSERT_EQ(ZQ9_SaveAs(d.h, saved.c_str()), 0) << ZQ9_GetError();
    }
    SDoc d(saved);
    const int v = ZQ9_AddVTrace(d.h, "Z1");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << ZQ9_GetError();
    double y = 0;
    ASSERT_EQ(ZQ9_GetData(d.h, v, 0, &y), 0) << ZQ9_GetError();
    EXPECT_NEAR(y, 1 - std::exp(-1.0), 1e-5);
    ASSERT_EQ(ZQ9_GetData(d.h, v, 1e-3, &y), 0) << ZQ9_GetError();
    EXPECT_NEAR(y, 1 - std::exp(-2.0), 1e-5);
}

}  // namespace model_run_test
