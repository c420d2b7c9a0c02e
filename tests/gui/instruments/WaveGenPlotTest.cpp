#include "WaveGenPlot.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace wavegenplot_test {

// The curve's call: the last Polyline, or "" when none.
std::string Curve(const SWaveGen& w, bool interpolate, const TRect& r = {0, 0, 110, 60})
{
    ui::RecordingCanvas c;
    DrawWaveGenPlot(&c, r, w, interpolate);
    std::string last;
    for (const std::string& call : c.Calls())
        if (call.rfind("Polyline", 0) == 0)
            last = call;
    return last;
}

}  // namespace wavegenplot_test

TEST(WaveGenPlot, CurvesOfEachFunction)
{
    using wavegenplot_test::Curve;
    // R 110 x 60: plot 5..105 wide (W 100), ym 30, A = 50 / 2.2 = 22.
    SWaveGen sine;
    sine.function = wgSine;
    sine.v0 = 1;
    sine.v1 = 2;
    const std::string s = Curve(sine, true);
    // Starts at the offset (1 of 3: 7.3 px up), its quarter period at the top (3 V: 22 px up), -1 V below.
    EXPECT_EQ(s.rfind("Polyline 5,22 6,21", 0), 0u) << s;
    EXPECT_NE(s.find(" 30,8 "), std::string::npos) << s;
    EXPECT_NE(s.find(" 80,37 "), std::string::npos) << s;

    SWaveGen flat;
    flat.function = wgSine;
    EXPECT_NE(Curve(flat, true).find("5,30 6,30"), std::string::npos);  // both levels 0: the zero row

    SWaveGen pulse;
    pulse.function = wgPulse;
    pulse.v0 = 0;
    pulse.v1 = 0;
    pulse.period = 1;
    pulse.width = 0.5;
    EXPECT_EQ(Curve(pulse, true).substr(0, 18), "Polyline 5,30 6,30");
    pulse.v1 = 2;
    EXPECT_EQ(Curve(pulse, true).substr(0, 43), "Polyline 5,30 6,8 56,8 56,30 105,30 pen=FF0");

    SWaveGen dc;
    dc.function = wgDC;
    dc.v1 = -3;
    EXPECT_EQ(Curve(dc, true).substr(0, 24), "Polyline 5,52 105,52 pen");

    SWaveGen arb;
    arb.function = wgArbitrary;
    arb.samples = {-1, 1};
    arb.max = 2;
    arb.min = 0;
    EXPECT_EQ(Curve(arb, true).substr(0, 34), "Polyline 5,30 55,8 105,30 pen=FF00");
    EXPECT_EQ(Curve(arb, false).substr(0, 46), "Polyline 5,30 55,30 55,8 105,8 105,30 pen=FF00");

    SWaveGen none;
    EXPECT_EQ(Curve(none, true), "");
    ui::RecordingCanvas tiny;
    DrawWaveGenPlot(&tiny, {0, 0, 1, 40}, sine, true);
    EXPECT_TRUE(tiny.Calls().empty());
}
