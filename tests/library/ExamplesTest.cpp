// The example schematics through the library: every example runs and one
// figure of each (or a few) matches its hand-worked value.

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace examples_test {

using libtest::kPi;
using libtest::points;
using libtest::SDoc;
using libtest::SPoint;

enum class ETrace { V, I, AC };
// How a trace becomes one figure: the value at time a, over [a, b] the
// mean, the peak, the peak-to-peak span, the amplitude of the component of
// frequency p, the number of upward crossings of level p, or the first time
// it crosses level p upwards; for AC the magnitude at frequency a.
enum class EFigure { At, Mean, Max, Span, Fundamental, Rising, Crossing, Magnitude };

struct SCheck {
    ETrace trace;
    const char* name;
    EFigure figure;
    double a, b, p;
    double expected, tolerance;
};

struct SExample {
    const char* file;
    double run;  // transient length; 0: AC only
    std::vector<SCheck> checks;
};

// The RLC's damping ratio R/2 sqrt(C/L) and the overshoot it gives.
const double kZeta = 10.0 / 2 * std::sqrt(10e-6 / 1e-3);
const double kOvershoot = std::exp(-kPi * kZeta / std::sqrt(1 - kZeta * kZeta));
// The inverter's filter: 20 mH into 100 uF || 10 Ohm at 50 Hz.
const double kW50 = 2 * kPi * 50;
const double kFilter50 = 1 / std::hypot(1 - kW50 * kW50 * 20e-3 * 100e-6, kW50 * 20e-3 / 10);

const std::vector<SExample> kExamples = {
    {"rc_step", 3e-3, {
        // The step at 0.5 ms, one RC = 1 ms later: 1 - 1/e.
        {ETrace::V, "OUT", EFigure::At, 1.5e-3, 0, 0, 1 - std::exp(-1.0), 1e-3},
    }},
    {"rlc", 5e-3, {
        // A step into a second-order system of zeta 0.5: 1 + exp(-pi zeta / sqrt(1 - zeta^2)).
        {ETrace::V, "OUT", EFigure::Max, 0, 2e-3, 0, 1 + kOvershoot, 2e-3},
        // Settled after 25 decay constants 2L/R.
        {ETrace::V, "OUT", EFigure::At, 5e-3, 0, 0, 1, 1e-3},
    }},
    {"halfwave_rectifier", 60e-3, {
        // The peak less the diode's 0.7 V.
        {ETrace::V, "OUT", EFigure::Max, 20e-3, 60e-3, 0, 12 - 0.7, 2e-3},
        // I / (f C) = 11.3 mA / (50 Hz 1000 uF); the capacitor discharges for
        // a little less than the whole period, hence 10 %.
        {ETrace::V, "OUT", EFigure::Span, 20e-3, 60e-3, 0, 11.3e-3 / (50 * 1e-3), 0.0226},
    }},
    {"bridge_rectifier", 60e-3, {
        // The peak less two diodes.
        {ETrace::V, "OUT", EFigure::Max, 20e-3, 60e-3, 0, 12 - 1.4, 2e-3},
        // I / (2 f C) = 10.6 mA / (100 Hz 470 uF), within 10 % as above.
        {ETrace::V, "OUT", EFigure::Span, 20e-3, 60e-3, 0, 10.6e-3 / (100 * 470e-6), 0.0226},
    }},
    {"buck_converter", 3e-3, {
        // D Vin = 0.25 * 24 V in continuous conduction.
        {ETrace::V, "OUT", EFigure::Mean, 2e-3, 3e-3, 0, 6, 0.03},
        // The inductor ripple (Vin - Vout) D T / L = 18 V 2.5 us / 100 uH.
        {ETrace::I, "L1", EFigure::Span, 2e-3, 3e-3, 0, 0.45, 0.005},
    }},
    {"boost_converter", 6e-3, {
        // Vin / (1 - D) = 12 V / 0.5 in continuous conduction; 1 % for the
        // output ripple, which the volt-second balance does not see.
        {ETrace::V, "OUT", EFigure::Mean, 5e-3, 6e-3, 0, 24, 0.24},
    }},
    {"fullbridge_inverter", 60e-3, {
        // The legs' difference at 50 Hz, (4 Vdc / pi) sin 60, through the
        // filter 1 / (1 - w^2 L C + j w L / R); two periods after 20 ms of
        // settling (10 decay constants of the filter).
        {ETrace::V, "RLOAD", EFigure::Fundamental, 20e-3, 60e-3, 50,
         4 * 100 / kPi * std::sin(kPi / 3) * kFilter50, 0.5},
    }},
    {"opamp_lowpass", 5e-3, {
        // Rf / Rin / |1 + j f / fc| at 10 Hz and, 3 dB down, at fc = 1 kHz; the
        // op-amp's finite loop gain costs < 0.1 %.
        {ETrace::AC, "OUT", EFigure::Magnitude, 10, 0, 0, 10 / std::sqrt(1 + 1e-4), 0.01},
        {ETrace::AC, "OUT", EFigure::Magnitude, 1e3, 0, 0, 10 / std::sqrt(2.0), 0.01},
        // The 1 V, 1 kHz input in the transient run, 19 RC after the start.
        {ETrace::V, "OUT", EFigure::Max, 3e-3, 5e-3, 0, 10 / std::sqrt(2.0), 0.01},
    }},
    {"pi_control", 10e-3, {
        // Closed loop 1 / (1 + s tau / kp): 5 (1 - 1/e) one tau / kp = 0.5 ms
        // after the setpoint step; the controller reads its input one 5 us
        // step late.
        {ETrace::V, "OUT", EFigure::At, 1e-3, 0, 0, 5 * (1 - std::exp(-1.0)), 0.02},
        // No steady-state error: at the setpoint 19 closed-loop tau later.
        {ETrace::V, "OUT", EFigure::At, 10e-3, 0, 0, 5, 1e-4},
    }},
    {"ripple_counter", 3.2e-3, {
        // 32 clock periods; the third flip-flop divides them by 8.
        {ETrace::V, "CLK", EFigure::Rising, 0, 3.2e-3, 2.5, 32, 0},
        {ETrace::V, "Q1", EFigure::Rising, 0, 3.2e-3, 2.5, 16, 0},
        {ETrace::V, "Q3", EFigure::Rising, 0, 3.2e-3, 2.5, 4, 0},
    }},
    {"line_reflection", 4e-6, {
        // Before the echo: half the 2 V step across the matched source.
        {ETrace::V, "IN", EFigure::At, 1.5e-6, 0, 0, 1, 1e-9},
        // At the load from TD on: (1 + 0.5) times the incident 1 V.
        {ETrace::V, "LOAD", EFigure::At, 1.5e-6, 0, 0, 1.5, 1e-9},
        // The echo's mid-edge at the input: 0.1 us + 2 TD + half the 10 ns rise.
        {ETrace::V, "IN", EFigure::Crossing, 0, 4e-6, 1.25, 2.105e-6, 2e-9},
        // Then 1 + 0.5; the matched source absorbs it.
        {ETrace::V, "IN", EFigure::At, 3.5e-6, 0, 0, 1.5, 1e-9},
    }},
    {"subcircuit", 5e-3, {
        // The flat circuit: 0.5 V (1 - exp(-t / 0.5 ms)), at 0.5 ms and settled.
        {ETrace::V, "OUT", EFigure::At, 0.5e-3, 0, 0, 0.5 * (1 - std::exp(-1.0)), 1e-3},
        {ETrace::V, "OUT", EFigure::At, 5e-3, 0, 0, 0.5, 1e-4},
    }},
};

std::string path(const char* file)
{
    return std::string(ZQ9_EXAMPLES "/") + file + ".zq9";
}

// The mean or the amplitude at frequency f of the piecewise-linear curve
// over [a, b], by the trapezoidal rule on its points.
double mean_over(const std::vector<SPoint>& p, double a, double b, double f = 0)
{
    double re = 0, im = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i - 1].x < a || p[i].x > b || p[i].x <= p[i - 1].x)
            continue;
        const double h = p[i].x - p[i - 1].x;
        const double w = 2 * kPi * f;
        re += (p[i - 1].y * std::cos(w * p[i - 1].x) + p[i].y * std::cos(w * p[i].x)) / 2 * h;
        im += (p[i - 1].y * std::sin(w * p[i - 1].x) + p[i].y * std::sin(w * p[i].x)) / 2 * h;
    }
    return f == 0 ? re / (b - a) : 2 * std::hypot(re, im) / (b - a);
}

double figure(int doc, int trace, const SCheck& c)
{
    if (c.figure == EFigure::At) {
        double y = 0;
        EXPECT_EQ(ZQ9_GetData(doc, trace, c.a, &y), 0) << ZQ9_GetError();
        return y;
    }
    const std::vector<SPoint> p = points(doc, trace);
    if (c.figure == EFigure::Mean || c.figure == EFigure::Fundamental)
        return mean_over(p, c.a, c.b, c.figure == EFigure::Fundamental ? c.p : 0);
    double lo = 1e300, hi = -1e300, count = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].x < c.a || p[i].x > c.b)
            continue;
        lo = std::min(lo, p[i].y);
        hi = std::max(hi, p[i].y);
        if (i == 0 || p[i - 1].y >= c.p || p[i].y < c.p)
            continue;
        if (c.figure == EFigure::Crossing)
            return p[i - 1].x + (c.p - p[i - 1].y) / (p[i].y - p[i - 1].y) * (p[i].x - p[i - 1].x);
        ++count;
    }
    switch (c.figure) {
    case EFigure::Max:
        return hi;
    case EFigure::Span:
        return hi - lo;
    case EFigure::Rising:
        return count;
    default:
        ADD_FAILURE() << "no crossing";
        return 0;
    }
}

// Names the example in test listings instead of its bytes.
void PrintTo(const SExample& e, std::ostream* os)
{
    *os << e.file;
}

class Examples : public testing::TestWithParam<SExample> {};

TEST_P(Examples, RunAndMatchTheirWorkedValues)
{
    const SExample& e = GetParam();
    SDoc d(path(e.file));
    ASSERT_GT(d.h, 0);
    std::vector<int> traces;
    for (const SCheck& c : e.checks) {
        const int t = c.trace == ETrace::V ? ZQ9_AddVTrace(d.h, c.name)
                      : c.trace == ETrace::I ? ZQ9_AddITrace(d.h, c.name)
                                            : ZQ9_AddVACTrace(d.h, c.name);
        ASSERT_GT(t, 0) << c.name << ": " << ZQ9_GetError();
        traces.push_back(t);
    }
    if (e.run > 0) {
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, e.run), 0) << ZQ9_GetError();
    }
    for (size_t k = 0; k < e.checks.size(); ++k) {
        const SCheck& c = e.checks[k];
        SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(k));
        double value = 0;
        if (c.trace == ETrace::AC) {
            ASSERT_EQ(ZQ9_SetAC(d.h, c.a, c.a, 1, 0), 0) << ZQ9_GetError();
            ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << ZQ9_GetError();
            double f = 0, phase = 0;
            ASSERT_EQ(ZQ9_GetACDataAt(d.h, traces[k], 0, &f, &value, &phase), 0) << ZQ9_GetError();
        } else {
            value = figure(d.h, traces[k], c);
        }
        EXPECT_NEAR(value, c.expected, c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, Examples, testing::ValuesIn(kExamples),
                         [](const testing::TestParamInfo<SExample>& info) { return std::string(info.param.file); });

// Every schematic of the folder is in the table (the subcircuit's inner
// file runs within its parent) and says what it shows.
TEST(Examples, EveryExampleIsCheckedAndDescribed)
{
    std::set<std::string> checked{"sub_rc_filter"};
    for (const SExample& e : kExamples)
        checked.insert(e.file);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZQ9_EXAMPLES)) {
        if (entry.path().extension() != ".zq9")
            continue;
        ++found;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(checked.count(name)) << name << " is not checked";
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("<c>"), std::string::npos) << name << " has no comment";
    }
    EXPECT_EQ(found, static_cast<int>(checked.size()));
}

}  // namespace examples_test
