/*
 * Tests a CDot from outside through three channels: the canvas calls it makes, the answers of its
 * hit test and pin queries, and the XML text it writes and reads. Expected drawings come from
 * Disc, which makes the same calls on a second recorder, so the tests do not depend on how a
 * recorded call is worded. The three fixture names are aliases of one class, and they only sort
 * the tests into suites.
 */
#include "Dot.h"

#include "PctTestSupport.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace dot_test {

using pcttest::Calls;
using pcttest::Drawn;
using pcttest::Read;
using pcttest::View;
using pcttest::Written;

using DotDraw = pcttest::DefaultPreferences;
using DotXml = pcttest::DefaultPreferences;
using DotGeometry = pcttest::DefaultPreferences;

// The filled circle of radius r pixels at pixel (x, y).
Calls Disc(int x, int y, int r, TColor color, int pen = 1)
{
    ui::RecordingCanvas want;
    want.pen.color = color;
    want.pen.width = pen;
    want.brush.color = color;
    want.Ellipse(x - r, y - r, x + r, y + r);
    return want.Calls();
}

TEST_F(DotDraw, TheRadiusIsTheWidthPlusFourScaledAndAtLeastOnePixel)
{
    // The pen is 1 pixel at pitch 32, scaled like the radius.
    struct Case {
        // Radius is (width + 4) * pitch / 32: width 1 at pitch 16 gives 2.5, drawn as 3, and at
        // pitch 1 it is raised from 0 to 1. The pen has no such minimum, so it ends at 0 there.
        int pitch, width, radius, pen;
    } cases[] = {{32, 1, 5, 1}, {32, 3, 7, 1}, {64, 1, 10, 2}, {16, 1, 3, 1}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        CDot dot({2, 3});
        dot.m_default_width = false;
        dot.m_width = c.width;
        EXPECT_EQ(Drawn(dot, View(c.pitch)), Disc(2 * c.pitch, 3 * c.pitch, c.radius, CirWireColor, c.pen))
            << c.pitch << " " << c.width;
    }
}

TEST_F(DotDraw, APointMoreThanTwoStepsOutsideTheViewIsNotDrawn)
{
    struct Case {
        TPoint p;
        // Each pair brackets one edge: x = -1 and 21 still draw while -2 and 22 do not, and
        // likewise y = -1 and 16 against -2 and 17.
        bool drawn;
    } cases[] = {{{-1, 5}, true}, {{-2, 5}, false}, {{21, 5}, true}, {{22, 5}, false},
                 {{5, -1}, true}, {{5, -2}, false}, {{5, 16}, true}, {{5, 17}, false}};
    for (const Case& c : cases) {
        CDot dot(c.p);
        EXPECT_EQ(Drawn(dot, View(32)).empty(), !c.drawn) << c.p.x << "," << c.p.y;
    }
}

TEST_F(DotDraw, DefaultsFollowThePreferencesAndTheColourItsState)
{
    CirWireWidth = 3;
    CirWireColor = 0x123456;
    CDot dot({2, 3});
    EXPECT_EQ(Drawn(dot, View(32)), Disc(64, 96, 7, 0x123456));
    // Drawing stores the preferences in the dot's own fields, which were not set here.
    EXPECT_EQ(dot.m_width, 3);
    EXPECT_EQ(dot.m_line_color, 0x123456u);

    CDot own({2, 3});
    own.m_default_width = own.m_normal_colors = false;
    own.m_width = 1;
    own.m_line_color = 0x00FF00;
    EXPECT_EQ(Drawn(own, View(32)), Disc(64, 96, 5, 0x00FF00));
    // Selection wins over the dot's own colour, and passing false wins over both by painting in
    // the background colour.
    own.m_selected = true;
    EXPECT_EQ(Drawn(own, View(32)), Disc(64, 96, 5, CirSelColor));
    EXPECT_EQ(Drawn(own, View(32), false), Disc(64, 96, 5, CirBckColor));
}

TEST_F(DotGeometry, HitWithinSixPctUnitsAndAJunctionPin)
{
    CDot dot({2, 3});
    CVC vc = View(32);
    struct Case {
        TPoint pct;
        // The dot sits at pct (64, 96), 32 units to a step. The corner (58, 90) hits, so the area
        // is a square with its edges included.
        bool hit;
    } cases[] = {{{64, 96}, true},  {{58, 90}, true},   {{70, 102}, true}, {{57, 96}, false},
                 {{71, 96}, false}, {{64, 89}, false}, {{64, 103}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(dot.IsLinePct(&vc, {2, 3}, c.pct), c.hit) << c.pct.x << "," << c.pct.y;
    EXPECT_EQ(dot.GetPctPinCount(), 1);
    EXPECT_EQ(dot.GetPctPinDir(0), 5);
    EXPECT_EQ(dot.GetPctType(), PCT_DOT);
}

TEST_F(DotXml, DefaultsWriteOnlyPlaceAndReadBackAsDefaults)
{
    CDot dot({2, -3});
    dot.m_undo_id = 7;
    const std::string plain = Written(dot);
    EXPECT_EQ(plain.find("width"), std::string::npos);
    EXPECT_EQ(plain.find("line"), std::string::npos);
    EXPECT_EQ(plain.find("undo_id"), std::string::npos);
    EXPECT_EQ(plain.find("disabled"), std::string::npos);

    CDot back;
    // Starts from the opposite of the defaults, so the reader has to set both flags itself when
    // the keys are absent.
    back.m_default_width = back.m_normal_colors = false;
    ASSERT_TRUE(Read(back, Written(dot, true)));
    EXPECT_TRUE(back.m_default_width);
    EXPECT_TRUE(back.m_normal_colors);
    EXPECT_EQ(back.m_undo_id, 7);
    EXPECT_EQ(back.m_p.x, 2);
    EXPECT_EQ(back.m_p.y, -3);
    EXPECT_EQ(Written(back), plain);
}

TEST_F(DotXml, OwnWidthColourAndDisabledRoundTrip)
{
    CDot dot({4, 5});
    dot.m_default_width = dot.m_normal_colors = false;
    dot.m_width = 3;
    dot.m_line_color = RGB(10, 20, 30);
    dot.m_disabled = true;
    const std::string text = Written(dot);
    EXPECT_NE(text.find("line=\"10,20,30\""), std::string::npos) << text;

    CDot back;
    ASSERT_TRUE(Read(back, text));
    EXPECT_FALSE(back.m_default_width);
    EXPECT_FALSE(back.m_normal_colors);
    EXPECT_EQ(back.m_width, 3);
    EXPECT_EQ(back.m_line_color, RGB(10, 20, 30));
    EXPECT_TRUE(back.m_disabled);
    EXPECT_EQ(Written(back), text);
    EXPECT_FALSE(CDot().SerializePct(nullptr, nullptr, false));
}

TEST_F(DotXml, AFarPointIsLimitedAndDraws)
{
    CDot dot;
    ASSERT_TRUE(Read(dot, "<Pct type=\"dot\" p=\"2147483647,-2147483648\" width=\"2147483647\" line=\"1,2,3\"/>"));
    EXPECT_EQ(dot.m_p.x, kGridLimit);
    EXPECT_EQ(dot.m_p.y, -kGridLimit);
    CVC vc = View(32);
    // The view is centred on the limited point, since a dot outside the view would draw nothing.
    vc.m_center_x = kGridLimit;
    vc.m_center_y = -kGridLimit;
    vc.UpdateVC({0, 0, 640, 480});
    EXPECT_EQ(Drawn(dot, vc).size(), 1u);
}

}  // namespace dot_test
