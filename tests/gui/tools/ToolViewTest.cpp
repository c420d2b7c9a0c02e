#include "ToolView.h"

#include "Scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_view_test {

// A plot of 200 by 100 pixels inside a 10 pixel margin.
toolview::SGeom Geom()
{
    toolview::SGeom g;
    g.margin = 10;
    g.plotWidth = 200;
    g.plotHeight = 100;
    g.clientWidth = 220;
    g.clientHeight = 120;
    g.magTop = 0;
    g.magBottom = 120;
    return g;
}

struct SAxes {
    double a, b, c, d;
};

// The fields each kind's view moves by.
SAxes Axes(const CScale& s)
{
    switch (s.m_kind) {
    case 3: return {s.m_xm, s.m_xs, s.m_ym, s.m_ys};
    case 4: return {s.m_start.load(), s.m_screen.load(), s.m_ym, s.m_ys};
    case 11:
    case 12: return {s.m_xm, s.m_ym, s.m_s, 0};
    case 14: return {s.m_left, s.m_right, s.m_ym, s.m_ys};
    default: return {s.m_left, s.m_right, s.m_top, s.m_bot};
    }
}

void ExpectAxes(const CScale& s, SAxes want, const char* what)
{
    const SAxes got = Axes(s);
    EXPECT_NEAR(got.a, want.a, 1e-9) << what;
    EXPECT_NEAR(got.b, want.b, 1e-9) << what;
    EXPECT_NEAR(got.c, want.c, 1e-9) << what;
    EXPECT_NEAR(got.d, want.d, 1e-9) << what;
}

// Linear FFT axes, so that the steps are plain differences.
void LinearFFT(CScale& s)
{
    s.m_hlog = s.m_vlog = s.m_db = false;
    s.m_left = 0, s.m_right = 200, s.m_top = 10, s.m_bot = 0;
}

// The mouse moves from (100, 100) to (90, 80): 10 pixels left (a twentieth
// of the plot width) and 20 up (a fifth of its height); the content follows
// the mouse.
TEST(ToolView, PanMovesByTheMouseStepInTheUnitsOfEachKind)
{
    struct Case {
        int kind;
        std::function<void(CScale&)> setup;
        SAxes want;
    };
    const Case cases[] = {
        {3, nullptr, {0.1, 1, -0.4, 1}},            // divisions: 2 dx, -2 dy
        {4, nullptr, {0.05, 1, -0.4, 1}},           // start by dx of the screen
        {5, nullptr, {-0.9, 1.1, 0.8, -0.2}},       // spans: 0.05 x 2 and 0.2 x 1
        {7, nullptr, {0, 0, 0.8, -0.2}},            // vertical only
        {14, nullptr, {0.05, 1.05, -0.4, 1}},       // parameter span and divisions
        {11, nullptr, {0.3, -0.6, 1.5, 0}},         // chart radius 1.5: 2 s dx' and 2 s dy
        {12, nullptr, {0.3, -0.6, 1.5, 0}},
        // 10 pixels of the 220 pixel client on a 200 Hz span; 20 rows of 100
        // on a span of 10.
        {6, LinearFFT, {200.0 * 10 / 220, 200 + 200.0 * 10 / 220, 8, -2}},
    };
    for (const Case& c : cases) {
        CScale s(c.kind);
        if (c.setup)
            c.setup(s);
        EXPECT_TRUE(toolview::Pan(s, c.kind, Geom(), {100, 100}, {90, 80}, false)) << c.kind;
        ExpectAxes(s, c.want, std::to_string(c.kind).c_str());
    }
}

TEST(ToolView, PanKeepsTheEyeStartInsideTheScreenAndTheChartCentresNear)
{
    CScale eye(4);
    eye.m_start = 0.98;
    toolview::Pan(eye, 4, Geom(), {100, 50}, {90, 50}, false);  // +0.05 screen
    EXPECT_NEAR(eye.m_start, 0.03, 1e-12);
    toolview::Pan(eye, 4, Geom(), {0, 50}, {180, 50}, false);  // -0.9 screen
    EXPECT_NEAR(eye.m_start, 0.13, 1e-12);

    CScale smith(11);
    smith.m_s = 1e6;
    for (int i = 0; i < 3; ++i)
        toolview::Pan(smith, 11, Geom(), {100, 100}, {0, 0}, false);
    // Dragged up and left: the view moves right and down.
    EXPECT_EQ(smith.m_xm, 1000);
    EXPECT_EQ(smith.m_ym, -1000);
    for (int i = 0; i < 3; ++i)
        toolview::Pan(smith, 11, Geom(), {0, 0}, {200, 100}, false);
    EXPECT_EQ(smith.m_xm, -1000);
    EXPECT_EQ(smith.m_ym, 1000);
}

TEST(ToolView, ZoomAxesNeedEightPixelsAndNoHorizontalZoomForSomeKinds)
{
    struct Case {
        int kind;
        TPoint p;
        int axes;
    };
    const Case cases[] = {
        {3, {107, 107}, 0}, {3, {108, 107}, 1}, {3, {100, 92}, 2}, {3, {92, 92}, 3},
        {4, {150, 100}, 0}, {7, {150, 150}, 2}, {13, {150, 150}, 2}, {11, {150, 100}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolview::ZoomAxes(c.kind, {100, 100}, c.p), c.axes) << c.kind << " " << c.p.x << "," << c.p.y;
}

TEST(ToolView, ASmallZoomRectangleChangesNothingAndIsNotUndoable)
{
    for (const int kind : {3, 4, 5, 6, 7, 11, 12, 13, 14}) {
        CScale s(kind);
        const SAxes before = Axes(s);
        const TRect r = toolview::NormalRect({100, 100}, {95, 106});
        EXPECT_FALSE(toolview::ZoomRect(s, kind, Geom(), r, toolview::ZoomAxes(kind, {100, 100}, {95, 106}), false));
        ExpectAxes(s, before, "small");
        EXPECT_FALSE(s.CheckUndoScale()) << kind;
    }
}

// The rectangle from x 10 … 110 and y 10 … 60 is the left half and the
// top half of the plot.
TEST(ToolView, AZoomRectangleShowsWhatItFramed)
{
    struct Case {
        int kind;
        TRect r;
        int axes;
        std::function<void(CScale&)> setup;
        SAxes want;
    };
    const Case cases[] = {
        // Values -1 … 0 across and 1 … 0 up: centre -0.5 with half 0.5.
        {3, {10, 10, 110, 60}, 3, nullptr, {-1, 0.5, 1, 0.5}},
        // Wide but flat: only across.
        {3, {10, 10, 110, 12}, 1, nullptr, {-1, 0.5, 0, 1}},
        // x 60 … 110 is -0.5 … 0 of -1 … 1; y 35 … 60 is 0.75 … 0.5 of 1 … 0.
        {5, {60, 35, 110, 60}, 3, nullptr, {-0.5, 0, 0.75, 0.5}},
        {7, {60, 35, 110, 60}, 2, nullptr, {0, 0, 0.75, 0.5}},
        {14, {60, 10, 110, 60}, 1, nullptr, {0.25, 0.5, 0, 1}},
        // The frequencies at 50 and 100 of 200 pixels; magnitudes at 25 and
        // 50 of 100 rows below 10.
        {6, {60, 35, 110, 60}, 3, LinearFFT, {50, 100, 7.5, 5}},
        // A square at the chart's middle, half its height: the radius halves.
        {11, {85, 35, 135, 85}, 3, nullptr, {0, 0, 0.75, 0}},
        // Off the middle by 50 pixels right: 50 x 2 x 1.5 / 100 = 1.5.
        {12, {135, 35, 185, 85}, 3, nullptr, {1.5, 0, 0.75, 0}},
    };
    for (const Case& c : cases) {
        CScale s(c.kind);
        if (c.setup)
            c.setup(s);
        const SAxes before = Axes(s);
        ASSERT_TRUE(toolview::ZoomRect(s, c.kind, Geom(), c.r, c.axes, false)) << c.kind;
        ExpectAxes(s, c.want, std::to_string(c.kind).c_str());
        ASSERT_TRUE(s.CheckUndoScale());
        s.UndoScale();
        ExpectAxes(s, before, "undone");
    }
}

// One notch is a factor of 2, half a notch the root of 2; turns of one
// direction are one undo step.
TEST(ToolView, WheelTurnsOfOneDirectionMakeOneUndoStep)
{
    const toolview::SGeom g = Geom();
    const TPoint middle{g.margin + g.plotWidth / 2, g.margin + g.plotHeight / 2};
    CScale s(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(toolview::Wheel(s, 3, g, toolview::whHorZoom, -120, middle, false, false));
    EXPECT_DOUBLE_EQ(s.m_xs, 0.125);
    EXPECT_TRUE(toolview::Wheel(s, 3, g, toolview::whHorZoom, 60, middle, false, false));
    EXPECT_NEAR(s.m_xs, 0.125 * std::sqrt(2.0), 1e-12);
    s.UndoScale();  // the turn back
    EXPECT_DOUBLE_EQ(s.m_xs, 0.125);
    s.UndoScale();  // the three notches in
    EXPECT_DOUBLE_EQ(s.m_xs, 1);
    EXPECT_FALSE(s.CheckUndoScale());

    // Inverted, a negative delta zooms out; "None" does nothing.
    CScale t(5);
    EXPECT_TRUE(toolview::Wheel(t, 5, g, toolview::whVertZoom, -120, middle, true, false));
    EXPECT_DOUBLE_EQ(t.m_top - t.m_bot, 2);
    EXPECT_FALSE(toolview::Wheel(t, 5, g, toolview::whNone, -120, middle, false, false));
    EXPECT_FALSE(toolview::Wheel(t, 5, g, toolview::whZoom, 0, middle, false, false));
    // The eye diagram has no horizontal wheel zoom.
    CScale eye(4);
    EXPECT_FALSE(toolview::Wheel(eye, 4, g, toolview::whHorZoom, -120, middle, false, false));
    EXPECT_FALSE(eye.CheckUndoScale());
}

TEST(ToolView, WheelScrollsByNotchesAndZoomsTheChartAboutTheMouse)
{
    const toolview::SGeom g = Geom();
    CScale dc(14);  // 0 … 1
    toolview::Wheel(dc, 14, g, toolview::whHorScroll, 240, {0, 0}, false, false);
    // A line is a tenth of the half span per step: 2 x 0.1 x 0.5.
    EXPECT_NEAR(dc.m_left, 0.1, 1e-12);
    CScale ny(12);  // radius 1.5 about 0
    // The mouse 50 pixels right of the middle: that point stays.
    toolview::Wheel(ny, 12, g, toolview::whZoom, -120, {160, 60}, false, false);
    EXPECT_NEAR(ny.m_s, 0.75, 1e-12);
    EXPECT_NEAR(ny.m_xm, 0.75, 1e-12);  // 1.5 half way to 0
    EXPECT_NEAR(ny.m_ym, 0, 1e-12);
}

TEST(ToolView, DoubleClickCentresThePoint)
{
    const toolview::SGeom g = Geom();
    CScale xy(3);
    toolview::Centre(xy, 3, g, {160, 35}, false);  // u 0.5, v 0.5
    EXPECT_NEAR(xy.m_xm, 0.5, 1e-12);
    EXPECT_NEAR(xy.m_ym, 0.5, 1e-12);
    EXPECT_TRUE(xy.CheckUndoScale());

    // The eye's start stays in [0, screen) wherever the clicks land.
    CScale eye(4);
    // Three clicks at the right end (+0.5 screen each), five a quarter in
    // (-0.25 each): 1.5 - 1.25 = 0.25.
    for (const int x : {210, 210, 210, 60, 60, 60, 60, 60}) {
        toolview::Centre(eye, 4, g, {x, 60}, false);
        EXPECT_GE(eye.m_start, 0);
        EXPECT_LT(eye.m_start, eye.m_screen);
    }
    EXPECT_NEAR(eye.m_start, 0.25, 1e-12);

    CScale smith(11);
    smith.m_s = 1e6;
    toolview::Centre(smith, 11, g, {210, 110}, false);
    EXPECT_EQ(smith.m_xm, 1000);
    EXPECT_EQ(smith.m_ym, -1000);
}

TEST(ToolView, FitPerKind)
{
    const toolview::SGeom g = Geom();
    struct Case {
        int kind;
        bool hor;
        double lo, hi;
        bool changes;
        SAxes want;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {3, true, -2, 6, true, {0.5, 4, 0, 1}},      // centre 2 = 0.5 x half span 4
        {3, true, 5, 5, true, {5, 1, 0, 1}},         // tiny: the scale stays, centred
        {3, true, nan, 5, false, {0, 1, 0, 1}},
        {3, false, -1, 3, true, {0, 1, 0.5, 2}},
        {4, false, 2, 2, true, {0, 1, 2, 1}},
        {5, true, 3, 1, true, {2, 3, 1, 0}},         // from >= to: from - 1 … from
        {5, true, -3, 3, true, {-3, 3, 1, 0}},
        {5, false, 0, 0, true, {-1, 1, 1, 0}},       // no counts: top 1
        {5, false, 0, 42, true, {-1, 1, 42, 0}},
        {5, false, 0, -1, false, {-1, 1, 1, 0}},
        {14, true, 4, 4, true, {3, 5, 0, 1}},
        {14, true, 5, 1, true, {1, 5, 0, 1}},
        {14, false, 1, 1, false, {0, 1, 0, 1}},      // no span: nothing
        {14, false, -3, 1, true, {0, 1, -0.5, 2}},
        {7, false, 2, 6, true, {0, 0, 6, 2}},
        {7, false, 4, 4, true, {0, 0, 4.5, 3.5}},    // tiny: span 1 centred on 4
        {7, false, nan, nan, false, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        CScale s(c.kind);
        const bool changed = c.hor ? toolview::FitHor(s, c.kind, c.lo, c.hi) : toolview::FitVert(s, c.kind, c.lo, c.hi);
        EXPECT_EQ(changed, c.changes) << c.kind << " " << c.lo << " " << c.hi;
        EXPECT_EQ(s.CheckUndoScale(), c.changes) << c.kind;
        ExpectAxes(s, c.want, (std::to_string(c.kind) + " " + std::to_string(c.hi)).c_str());
    }

    // FFT: from the bin width to the highest frequency; a logarithmic axis
    // takes no value below 1e-30.
    CScale fft(6);
    EXPECT_FALSE(toolview::FitHor(fft, 6, 10, 5));
    EXPECT_TRUE(toolview::FitHor(fft, 6, 10, 5000));
    EXPECT_DOUBLE_EQ(fft.m_left, 10);
    EXPECT_DOUBLE_EQ(fft.m_right, 5000);
    EXPECT_TRUE(toolview::FitVert(fft, 6, 0, 2));
    EXPECT_DOUBLE_EQ(fft.m_top, 2);
    EXPECT_GE(fft.m_bot, 1e-30);
    EXPECT_GT(fft.m_bot, 0);

    // Charts: Smith takes the larger half span within 0.1 … 20; Nyquist
    // the half y span or the half x span fitted to the plot's aspect.
    CScale smith(11);
    EXPECT_TRUE(toolview::FitChart(smith, 11, g, -100, 100, -1, 1));
    EXPECT_DOUBLE_EQ(smith.m_s, 20);
    CScale ny(12);
    EXPECT_TRUE(toolview::FitChart(ny, 12, g, -4, 4, 1, 3));
    EXPECT_DOUBLE_EQ(ny.m_s, 2);  // 4 x 100 / 200
    EXPECT_DOUBLE_EQ(ny.m_ym, 2);
    EXPECT_FALSE(toolview::FitChart(ny, 12, g, nan, 4, 1, 3));
}

TEST(ToolView, CommandZoomsStepAboutTheMiddle)
{
    CScale xy(3);
    EXPECT_TRUE(toolview::HorZoom(xy, 3, true));
    EXPECT_DOUBLE_EQ(xy.m_xs, 0.5);
    EXPECT_TRUE(toolview::VertZoom(xy, 3, false));
    EXPECT_DOUBLE_EQ(xy.m_ys, 2);
    CScale eye(4);
    EXPECT_FALSE(toolview::HorZoom(eye, 4, true));
    EXPECT_FALSE(eye.CheckUndoScale());
    CScale smith(11);
    EXPECT_FALSE(toolview::VertZoom(smith, 11, true));
    EXPECT_TRUE(toolview::ChartZoom(smith, 11, true));
    EXPECT_DOUBLE_EQ(smith.m_s, 0.75);
    smith.UndoScale();
    EXPECT_DOUBLE_EQ(smith.m_s, 1.5);
}

}  // namespace tool_view_test
