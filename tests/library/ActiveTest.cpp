// Active devices through the library: operating points of transistor
// stages against hand-computed values.

#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SDoc {
    int h;
    explicit SDoc(const char* file) : h(ZQ9_Open(file)) { EXPECT_GT(h, 0) << ZQ9_GetError(); }
    ~SDoc()
    {
        if (h > 0)
            ZQ9_Close(h);
    }
    SDoc(const SDoc&) = delete;
    SDoc& operator=(const SDoc&) = delete;
};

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
