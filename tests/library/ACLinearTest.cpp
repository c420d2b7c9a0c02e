// AC analysis through the C interface: the gains of Function models come
// from the five-point difference with the absolute step 0.01 at the
// operating point, and the operating point before the analysis is the one
// of the elements' static transient form.

#include "LibTestUtil.h"

#include <string>

namespace {

using libtest::SDoc;

struct SGain {
    const char* trace;
    double mag;
    double phase;
};

void ExpectGains(int doc, const SGain* want, int count)
{
    std::vector<int> handles;
    for (int i = 0; i < count; ++i) {
        handles.push_back(ZQ9_AddVACTrace(doc, want[i].trace));
        ASSERT_GT(handles.back(), 0) << ZQ9_GetError();
    }
    ASSERT_EQ(ZQ9_CalcAC(doc), 0) << ZQ9_GetError();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(want[i].trace);
        double f = 0, mag = 0, phase = 0;
        ASSERT_EQ(ZQ9_GetACDataAt(doc, handles[static_cast<size_t>(i)], 0, &f, &mag, &phase), 0) << ZQ9_GetError();
        EXPECT_EQ(f, 1e3);
        // One real linear solution of gains near 1: rounding only.
        EXPECT_NEAR(mag, want[i].mag, 1e-9);
        EXPECT_NEAR(phase, want[i].phase, 1e-6);
    }
}

// The input of all three sits at 5 mV, within two steps of each kink.
// abs(x): (8 (0.015 - 0.005) + 0.015 - 0.025) / 0.12 = 7/12.
// max(x, 0): (8 (0.015 - 0) + 0 - 0.025) / 0.12 = 19/24.
// 2 min(x, 0): 2 (8 (0 + 0.005) - 0.015 - 0) / 0.12 = 5/12.
// A difference over a small relative step would give 1, 1 and 0.
const SGain kFunctionGains[] = {{"OUTF", 7.0 / 12, 0}, {"OUTO", 19.0 / 24, 0}, {"OUTE", 5.0 / 12, 0}};

TEST(ACLinear, FunctionModelsTakeTheFivePointGains)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_ac_function.zq9");
    ExpectGains(d.h, kFunctionGains, 3);
}

TEST(ACLinear, AnEarlierTransientRunDoesNotMoveTheOperatingPoint)
{
    // At 2 ms the step source V2 is at 1 V; the operating point is still
    // taken at the start of a run (5 mV), not where the transient ended.
    SDoc d(ZQ9_TEST_DATA "/Lib_ac_function.zq9");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0) << ZQ9_GetError();
    ExpectGains(d.h, kFunctionGains, 3);
}

TEST(ACLinear, OperatingPointOfTheStaticTransientForm)
{
    // Each multiplier's gain is the operating-point voltage of its second
    // input (its first, the AC source, is 0 V there).
    //  OUT1: the sample-and-hold stamps its transient form and holds its
    //        IC, 2 V. Solved in AC mode (transient clear) it would take its
    //        AC form, in which a held value gives 0 V.
    //  OUT2: the s-block's search with ac_op set is a wire: the input, 1 V.
    //        With transient set alone it would take the static transient
    //        form and give its DC gain, 3 V.
    //  OUT3: the capacitor with IC 0.5 V is a 0.5 V source, 0.5 V.
    //  OUT4: the inductor with IC 1.5 mA is a current source into 1 kOhm,
    //        1.5 V. Neither depends on the flags.
    //  OUT5: the impedance takes its f = 0 form, b0/a0 = 1 kOhm behind
    //        1 kOhm: 0.5 V (its transient form would stamp four variables
    //        it never reserved).
    SDoc d(ZQ9_TEST_DATA "/Lib_ac_op.zq9");
    const SGain want[] = {{"OUT1", 2, 0}, {"OUT2", 1, 0}, {"OUT3", 0.5, 0}, {"OUT4", 1.5, 0}, {"OUT5", 0.5, 0}};
    ExpectGains(d.h, want, 5);
}

// A point whose matrix has no solution fails the analysis with the
// frequency and the components of the node, as a transient names them,
// and keeps the points before it. Lib_ac_singular.zq9: I1 into C1 of
// 1 uF at 1 kHz, then 0 Hz, where C1 carries nothing.
TEST(ACLinear, APointWithoutSolutionIsAnError)
{
    const struct {
        const char* name;
        bool open;  // C1 disabled: I1 drives nothing at any frequency
        const char* message;
        int points;
    } cases[] = {
        {"a capacitor at 0 Hz", false, "ZQ9_CalcAC: AC error:\nf = 0\nInfinite voltage : C1, I1, OUT", 1},
        {"an open circuit", true, "ZQ9_CalcAC: AC error:\nf = 1e+3\nInfinite voltage : I1, OUT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDoc d(ZQ9_TEST_DATA "/Lib_ac_singular.zq9");
        const int out = ZQ9_AddVACTrace(d.h, "OUT");
        ASSERT_GT(out, 0) << ZQ9_GetError();
        if (c.open) {
            ASSERT_EQ(ZQ9_DisableCmp(d.h, "C1"), 0) << ZQ9_GetError();
        }
        EXPECT_EQ(ZQ9_CalcAC(d.h), -1);
        EXPECT_EQ(std::string(ZQ9_GetError()), c.message);
        ASSERT_EQ(ZQ9_GetACDataSize(d.h, out), c.points);
        if (c.points == 1) {
            // 1 A into 1 uF at 1 kHz: 1 / (2 pi f C), lagging by 90 degrees.
            double f = 0, mag = 0, phase = 0;
            ASSERT_EQ(ZQ9_GetACDataAt(d.h, out, 0, &f, &mag, &phase), 0) << ZQ9_GetError();
            EXPECT_EQ(f, 1e3);
            const double want = 1 / (2 * libtest::kPi * 1e3 * 1e-6);
            EXPECT_NEAR(mag, want, 1e-9 * want);
            EXPECT_NEAR(phase, -90, 1e-6);
        }
    }
}

}  // namespace
