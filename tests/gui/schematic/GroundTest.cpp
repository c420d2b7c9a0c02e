/*
 * Pins down where a ground's body lies, which points hit it, what it draws and what its XML keeps.
 * Geometry tests query a CGround directly, drawing tests compare the calls logged by a
 * RecordingCanvas, and XML tests pass an object through Written and Read. All fixtures share a
 * SetUp that restores the default preferences, so a test may overwrite globals such as
 * CirWireWidth. Under View(32) a grid coordinate times 32 gives the expected pct coordinate.
 */
#include "Ground.h"

#include "PctTestSupport.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace ground_test {

using pcttest::Calls;
using pcttest::Drawn;
using pcttest::Read;
using pcttest::Same;
using pcttest::View;
using pcttest::Written;

using GroundDraw = pcttest::DefaultPreferences;
using GroundXml = pcttest::DefaultPreferences;
using GroundGeometry = pcttest::DefaultPreferences;

TEST_F(GroundGeometry, TheBodyIsOneStepAlongTheDirection)
{
    // Indexed by direction: right, down, left, up, with y growing downwards. Direction 1 puts the
    // body of a ground at (10, 10) on (10, 11).
    const TPoint body[4] = {{11, 10}, {10, 11}, {9, 10}, {10, 9}};
    for (int dir = 0; dir < 4; ++dir) {
        CGround gnd({10, 10}, dir);
        const TPoint b = body[dir];
        EXPECT_TRUE(gnd.IsBody(b)) << dir;
        EXPECT_FALSE(gnd.IsBody({10, 10})) << dir;
        EXPECT_TRUE(Same(gnd.GetBodyCenter(false), b)) << dir;
        EXPECT_TRUE(Same(gnd.GetBodyCenter(true), {2 * b.x, 2 * b.y})) << dir;
        EXPECT_TRUE(Same(gnd.GetBody(), {b.x, b.y, b.x, b.y})) << dir;
        EXPECT_TRUE(Same(gnd.GetPctSizeRect(nullptr), {b.x, b.y, b.x, b.y})) << dir;
        EXPECT_EQ(gnd.GetPctPinDir(0), dir);
        EXPECT_TRUE(gnd.IsLine({10, 10})) << dir;
    }
    // Rotating about the body turns the lead round the triangle.
    CGround gnd({10, 10}, 0);
    // The body at (11, 10) must stay put while the direction goes from 0 to 1. A body one step
    // below its pin then needs the pin at (11, 9).
    gnd.Rotate(1);
    EXPECT_TRUE(Same(gnd.m_p, {11, 9}));
    EXPECT_EQ(gnd.m_dir, 1);
}

TEST_F(GroundGeometry, HitOnTheBodyPointAndWithinSixOfTheLead)
{
    CGround down({10, 10}, 1);
    CGround left({10, 10}, 2);
    // Grid (10, 10) is pct (320, 320) here. The downward lead spans y 332 to 348, so with the
    // margin of 6 the accepted box is x 314 to 326 and y 326 to 354, edges included. The misses
    // lie one unit outside it.
    CVC vc = View(32);
    struct Case {
        CGround* gnd;
        TPoint grid, pct;
        bool hit;
    } cases[] = {
        {&down, {10, 11}, {330, 360}, true},   // the body point, wherever the pct point is
        {&down, {10, 10}, {320, 332}, true},   // the lead, 12..28 below
        {&down, {10, 10}, {320, 348}, true},
        {&down, {10, 10}, {314, 326}, true},   // 6 off both ends and sides
        {&down, {10, 10}, {326, 354}, true},
        {&down, {10, 10}, {320, 325}, false},
        {&down, {10, 10}, {320, 355}, false},
        {&down, {10, 10}, {313, 340}, false},
        {&down, {10, 10}, {327, 340}, false},
        {&down, {9, 10}, {320, 340}, false},    // only from its own grid point
        {&left, {10, 10}, {300, 320}, true},    // 20 to the left
        {&left, {10, 10}, {330, 320}, false},   // the other side
        {&left, {9, 10}, {0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.gnd->IsLinePct(&vc, c.grid, c.pct), c.hit)
            << c.gnd->m_dir << " " << c.grid.x << "," << c.grid.y << " " << c.pct.x << "," << c.pct.y;
}

TEST_F(GroundDraw, ALeadAndATriangleTurnedByTheDirection)
{
    CGround gnd({2, 3}, 1);
    gnd.m_default_width = false;
    gnd.m_width = 3;
    ui::RecordingCanvas want;
    // Recorded calls carry the pen's colour and width in their text, so the expected canvas needs
    // the same pen before its first call.
    want.pen.width = 3;
    want.pen.color = CirGroundColor;
    want.brush.color = CirGroundColor;
    // (64, 96) is the grid point; the triangle's tip is 40 below it.
    want.MoveTo(64, 96);
    want.LineTo(64, 124);
    want.MoveTo(52, 124);
    want.LineTo(64, 136);
    want.LineTo(76, 124);
    want.LineTo(52, 124);
    EXPECT_EQ(Drawn(gnd, View(32)), want.Calls());

    // Mirroring never reaches the drawing.
    gnd.m_mir = true;
    EXPECT_EQ(Drawn(gnd, View(32)), want.Calls());
}

TEST_F(GroundDraw, DefaultsFollowThePreferencesAndFarGroundsAreLeftOut)
{
    CirWireWidth = 2;
    CirGroundColor = 0x345678;
    CGround gnd({2, 3}, 0);
    const Calls calls = Drawn(gnd, View(32));
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_NE(calls[1].find("pen=345678/2/Solid"), std::string::npos) << calls[1];
    EXPECT_EQ(gnd.m_ground_color, 0x345678u);
    EXPECT_EQ(gnd.m_width, 2);

    // Direction 0 points right and the tip is 40 from the pin. From x -2 (pct -64) it only reaches
    // -24, left of the view; from x -1 (pct -32) it reaches 8 and shows.
    gnd.m_p = {-2, 3};
    EXPECT_TRUE(Drawn(gnd, View(32)).empty());
    gnd.m_p = {-1, 3};
    EXPECT_FALSE(Drawn(gnd, View(32)).empty());
}

TEST_F(GroundXml, RoundTripAndTheGroundColourKey)
{
    CGround gnd({4, -5}, 3);
    const std::string plain = Written(gnd);
    EXPECT_EQ(plain.find("width"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("ground="), std::string::npos) << plain;
    CGround back;
    // Both flags start out wrong, so finding them true afterwards proves that reading sets them
    // when the width and colour keys are absent.
    back.m_default_width = back.m_normal_colors = false;
    ASSERT_TRUE(Read(back, plain));
    EXPECT_TRUE(back.m_default_width && back.m_normal_colors);
    EXPECT_TRUE(Same(back.m_p, {4, -5}));
    EXPECT_EQ(back.m_dir, 3);
    EXPECT_EQ(Written(back), plain);

    gnd.m_default_width = gnd.m_normal_colors = false;
    gnd.m_width = 4;
    gnd.m_ground_color = RGB(1, 2, 3);
    gnd.m_disabled = true;
    const std::string own = Written(gnd);
    EXPECT_NE(own.find("ground=\"1,2,3\""), std::string::npos) << own;
    CGround back2;
    ASSERT_TRUE(Read(back2, own));
    EXPECT_EQ(back2.m_ground_color, RGB(1, 2, 3));
    EXPECT_EQ(back2.m_width, 4);
    EXPECT_TRUE(back2.m_disabled);
    EXPECT_EQ(Written(back2), own);

    // A ground's colours are known by "ground", not by "line".
    CGround lined;
    ASSERT_TRUE(Read(lined, "<Pct type=\"gnd\" p=\"1,1\" dir=\"0\" line=\"9,9,9\"/>"));
    EXPECT_TRUE(lined.m_normal_colors);
}

TEST_F(GroundXml, FarPointsAndStrayDirectionsAreLimited)
{
    CGround gnd;
    // The point is clamped to the grid limit, while the direction wraps modulo four: -3 becomes 1.
    ASSERT_TRUE(Read(gnd, "<Pct type=\"gnd\" p=\"2147483647,2147483647\" dir=\"-3\"/>"));
    EXPECT_TRUE(Same(gnd.m_p, {kGridLimit, kGridLimit}));
    EXPECT_EQ(gnd.m_dir, 1);
    EXPECT_TRUE(gnd.IsBody({kGridLimit, kGridLimit + 1}));
    CVC vc = View(32);
    vc.m_center_x = vc.m_center_y = kGridLimit;
    vc.UpdateVC({0, 0, 640, 480});
    EXPECT_EQ(Drawn(gnd, vc).size(), 6u);
    EXPECT_FALSE(gnd.SerializePct(nullptr, nullptr, false));
}

}  // namespace ground_test
