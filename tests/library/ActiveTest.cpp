// Active devices through the library: operating points of transistor
// stages against hand-computed values.

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using libtest::points;
using libtest::SDoc;
using libtest::SPoint;

// The collector voltage a few steps into a run with the base source at vb
// (the switch model's collector follows its base one step later).
double collector(int doc, int out, double vb)
{
    EXPECT_EQ(ZQ9_SetValue(doc, "V2.V", vb), 0) << ZQ9_GetError();
    EXPECT_EQ(ZQ9_Start(doc), 0) << ZQ9_GetError();
    EXPECT_EQ(ZQ9_SimulateInterval(doc, 10e-6), 0) << ZQ9_GetError();
    double v = -99;
    EXPECT_EQ(ZQ9_GetOutputValue(doc, out, &v), 0);
    return v;
}

}  // namespace

TEST(Active, BipolarStageCutsOffConductsAndSaturates)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_ce.zq9");
    const int out = ZQ9_GetOutput(d.h, "OUT");
    // Ideal junctions: exact but for rounding.
    struct Case {
        const char* model;
        double vb, rb, vc;
    } cases[] = {
        {"Transistor", 0, 100e3, 10},                            // cut off
        {"Transistor", 5, 100e3, 10 - 100 * (5 - 0.7) / 100e3 * 1e3},  // active: B Ib
        {"Transistor", 10, 20e3, 0.2},                           // saturated at Vsat
        {"Switch", 0, 100e3, 10},                                // open
        {"Switch", 5, 100e3, 0},                                 // an ideal switch to the emitter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.vb));
        ASSERT_EQ(ZQ9_SetText(d.h, "Q1.model", c.model), 0) << ZQ9_GetError();
        ASSERT_EQ(ZQ9_SetValue(d.h, "RB.R", c.rb), 0);
        EXPECT_NEAR(collector(d.h, out, c.vb), c.vc, 1e-9);
    }
    // A saturation voltage above the base voltage is refused at the start.
    ASSERT_EQ(ZQ9_SetText(d.h, "Q1.model", "Transistor"), 0);
    ASSERT_EQ(ZQ9_SetValue(d.h, "Q1.Vsat", 0.8), 0);
    EXPECT_EQ(ZQ9_Start(d.h), -1);
    EXPECT_NE(std::string(ZQ9_GetError()).find("Q1 : Vsat > Vbe"), std::string::npos) << ZQ9_GetError();
}

TEST(Active, AmplifiersAndComparator)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_amplifiers.zq9");
    const int a = ZQ9_AddVTrace(d.h, "A");
    const int b = ZQ9_AddVTrace(d.h, "B");
    const int c = ZQ9_AddVTrace(d.h, "C");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0) << ZQ9_GetError();
    const double w = 2 * 3.14159265358 * 1e3;
    auto vin = [&](double t) { return 2 * std::sin(w * t); };
    // Ideal: -10 times the input at every point.
    for (const SPoint& p : points(d.h, a))
        EXPECT_NEAR(p.y, -10 * vin(p.x), 1e-9) << p.x;
    // The op-amp (K 1e5, gain-bandwidth 1 MHz) in the loop: out + cap out' =
    // -K (10 vin + out) / 11 with cap = K / (2 pi f1), a first-order lag of
    // the ideal -10 vin; at its limits it holds them. Points close to a
    // limit and the first 20 us (the lag's start) are left out.
    const double K = 1e5, cap = K * 0.5 / 1e6 / 3.14159265358;
    const double tau = cap / (1 + K / 11), gain = -(10 * K / 11) / (1 + K / 11);
    for (const SPoint& p : points(d.h, b)) {
        const double lin = gain * 2 / std::sqrt(1 + w * w * tau * tau) * std::sin(w * p.x - std::atan(w * tau));
        if (std::fabs(lin) > 11 || p.x < 20e-6)
            continue;
        EXPECT_NEAR(p.y, lin, 2e-3) << p.x;
    }
    // At the limits it holds them exactly; the crossing is found by the
    // step search, so one point may pass a limit by a little.
    int held = 0;
    double lowest = 0, highest = 0;
    for (const SPoint& p : points(d.h, b)) {
        held += std::fabs(p.y) == 12;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_GE(held, 4);  // four clamped stretches; equal points are stored merged
    EXPECT_NEAR(lowest, -12, 0.05);
    EXPECT_NEAR(highest, 12, 0.05);
    // The comparator goes high above +0.05 V and low below -0.05 V: after
    // 0 it is high from asin(0.025)/w until pi + asin(0.025)/w ...
    const double t_up = std::asin(0.025) / w, t_down = (3.14159265358 + std::asin(0.025)) / w;
    for (const SPoint& p : points(d.h, c)) {
        const double ph = std::fmod(p.x, 1e-3);
        if (std::fabs(ph - t_up) < 4e-6 || std::fabs(ph - t_down) < 4e-6 || p.x < 1e-5)
            continue;
        EXPECT_EQ(p.y, ph > t_up && ph < t_down ? 5 : 0) << p.x;
    }
}

TEST(Active, OpAmpPoleInAC)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_amplifiers.zq9");
    const int v = ZQ9_AddVACTrace(d.h, "D");
    // K 1000 with a gain-bandwidth of 1 kHz: the pole lies at f1 / K.
    ASSERT_EQ(ZQ9_SetAC(d.h, 1, 1, 1, 0), 0);
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << ZQ9_GetError();
    double f, mag, phase;
    ASSERT_EQ(ZQ9_GetACDataAt(d.h, v, 0, &f, &mag, &phase), 0);
    // K / (1 + j f K / f1) at f1 / K: -3 dB and -45 degrees.
    EXPECT_DOUBLE_EQ(f, 1);
    EXPECT_NEAR(mag, 1000 / std::sqrt(2.0), 1e-6 * 1000);
    EXPECT_NEAR(phase, -45, 1e-6);
}

TEST(Active, FetSwitchedBuckConverter)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_fetbuck.zq9");
    const int v = ZQ9_AddVTrace(d.h, "C1");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 3e-3), 0) << ZQ9_GetError();
    // D Vin = 6 V; the FET switch follows its gate one step after each
    // edge, which costs a little of the duty at a 1 us step.
    double sum = 0;
    const auto p = points(d.h, v);
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i - 1].x >= 2e-3)
            sum += (p[i].y + p[i - 1].y) / 2 * (p[i].x - p[i - 1].x);
    EXPECT_NEAR(sum / (p.back().x - 2e-3), 6.0, 0.06);
}

TEST(Active, AmmeterAndVoltmeterAsOutputs)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_meters.zq9");
    const int a = ZQ9_GetOutput(d.h, "A1");
    const int v = ZQ9_GetOutput(d.h, "VM1");
    ASSERT_GT(a, 0) << ZQ9_GetError();
    ASSERT_GT(v, 0) << ZQ9_GetError();
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0) << ZQ9_GetError();
    double i = 0, u = 0;
    ASSERT_EQ(ZQ9_GetOutputValue(d.h, a, &i), 0);
    ASSERT_EQ(ZQ9_GetOutputValue(d.h, v, &u), 0);
    // 2 V across 1 kOhm: 2 mA through the ammeter, 2 V on the voltmeter,
    // which take nothing from the circuit.
    EXPECT_NEAR(std::fabs(i), 2e-3, 1e-15);
    EXPECT_NEAR(u, 2, 1e-12);
}

TEST(Active, TransformerControlledSourceAndIntegrator)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_linear.zq9");
    const int t2 = ZQ9_AddVTrace(d.h, "OUT2");
    const int e = ZQ9_AddVTrace(d.h, "OUTE");
    const int in = ZQ9_AddVTrace(d.h, "OUTI");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 40e-3), 0) << ZQ9_GetError();
    const double w = 2 * 3.14159265358 * 50;
    for (const SPoint& p : points(d.h, t2))
        EXPECT_NEAR(p.y, 2 * std::sin(w * p.x), 1e-9) << p.x;
    for (const SPoint& p : points(d.h, e))
        EXPECT_NEAR(p.y, 2 * std::sin(w * p.x), 1e-9) << p.x;
    // 0.5 + 2 * (1 - cos wt) / w; the trapezoidal rule at 400 steps a
    // period is within 1e-5 of it.
    for (const SPoint& p : points(d.h, in))
        EXPECT_NEAR(p.y, 0.5 + 2 * (1 - std::cos(w * p.x)) / w, 1e-5) << p.x;
}

TEST(Active, FirstOrderBlockStepAndAC)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_sblock.zq9");
    const int out = ZQ9_AddVTrace(d.h, "OUT");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 3.5), 0) << ZQ9_GetError();
    // 0 before the step at 0.1 s, then 1 - exp(-(t - 0.1)) within 0.1 % of
    // the final value: the block reads its input at the start of each step,
    // one 1 ms step behind, which is at most 1e-3.
    double worst = 0;
    for (const SPoint& q : points(d.h, out))
        worst = std::max(worst, std::fabs(q.y - (q.x <= 0.1 ? 0 : 1 - std::exp(-(q.x - 0.1)))));
    EXPECT_LT(worst, 1e-3);
    // At w = 1: 1 / (1 + j).
    const int v = ZQ9_AddVACTrace(d.h, "OUT");
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << ZQ9_GetError();
    double f, mag, phase;
    ASSERT_EQ(ZQ9_GetACDataAt(d.h, v, 0, &f, &mag, &phase), 0);
    EXPECT_NEAR(mag, 1 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(phase, -45, 1e-4);
}

TEST(Active, DelayReplaysItsInputLate)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_delay.zq9");
    const int out = ZQ9_AddVTrace(d.h, "OUT");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0) << ZQ9_GetError();
    const double w = 2 * 3.14159265358 * 1e3, T = 250e-6;
    // The initial value until the delay has passed, then the input T late;
    // the history interpolates linearly between 10 us steps: within 2e-3 V
    // (w^2 h^2 / 8 of a 1 V sine).
    for (const SPoint& p : points(d.h, out)) {
        if (std::fabs(p.x - T) < 1e-6)
            continue;
        EXPECT_NEAR(p.y, p.x < T ? 0.5 : std::sin(w * (p.x - T)), 2e-3) << p.x;
    }
    // In AC the phase is -w T: -90 degrees at 1 kHz.
    const int v = ZQ9_AddVACTrace(d.h, "OUT");
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << ZQ9_GetError();
    double f, mag, phase;
    ASSERT_EQ(ZQ9_GetACDataAt(d.h, v, 0, &f, &mag, &phase), 0);
    EXPECT_NEAR(mag, 1, 1e-9);
    EXPECT_NEAR(std::remainder(phase + 90, 360), 0, 1e-6);
}
