#include "Wire.h"

#include "PctTestSupport.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace wire_test {

using pcttest::Calls;
using pcttest::Drawn;
using pcttest::Read;
using pcttest::Same;
using pcttest::Text;
using pcttest::View;
using pcttest::Written;

using WireDraw = pcttest::DefaultPreferences;
using WireXml = pcttest::DefaultPreferences;
using WireGeometry = pcttest::DefaultPreferences;

Calls Line(TPoint a, TPoint b, TColor color, int width)
{
    ui::RecordingCanvas want;
    want.pen.color = color;
    want.pen.width = width;
    want.MoveTo(a.x, a.y);
    want.LineTo(b.x, b.y);
    return want.Calls();
}

TEST_F(WireGeometry, TheEndWithTheSmallerYOrAtEqualYSmallerXComesFirst)
{
    struct Case {
        TPoint a, b, first, second;
    } cases[] = {
        {{5, 3}, {1, 3}, {1, 3}, {5, 3}},
        {{1, 7}, {4, 2}, {4, 2}, {1, 7}},
        {{1, 3}, {5, 3}, {1, 3}, {5, 3}},
        {{2, 2}, {2, 2}, {2, 2}, {2, 2}},
    };
    for (const Case& c : cases) {
        const CWire wire(c.a, c.b);
        EXPECT_TRUE(Same(wire.m_p, c.first)) << Text(c.a) << " " << Text(c.b);
        EXPECT_TRUE(Same(wire.m_p1, c.second)) << Text(c.a) << " " << Text(c.b);
    }
    CWire wire;
    wire.m_p = {3, 3};
    wire.m_p1 = {3, 1};
    wire.Normalize();
    EXPECT_TRUE(Same(wire.m_p, {3, 1}) && Same(wire.m_p1, {3, 3}));
}

TEST_F(WireGeometry, PinsAndTheirDirections)
{
    struct Case {
        TPoint a, b;
        int dir0, dir1;
    } cases[] = {
        {{1, 3}, {5, 3}, 0, 2}, {{2, 1}, {2, 4}, 1, 3}, {{2, 2}, {2, 2}, 2, 0}, {{1, 1}, {3, 4}, 4, 4},
        {{3, 1}, {1, 4}, 4, 4},
    };
    for (const Case& c : cases) {
        CWire wire(c.a, c.b);
        EXPECT_EQ(wire.GetPctPinCount(), 2);
        EXPECT_EQ(wire.GetPctPinDir(0), c.dir0) << Text(c.a) << " " << Text(c.b);
        EXPECT_EQ(wire.GetPctPinDir(1), c.dir1) << Text(c.a) << " " << Text(c.b);
        EXPECT_TRUE(Same(wire.GetPctPinPoint(0), wire.m_p));
        EXPECT_TRUE(Same(wire.GetPctPinPoint(1), wire.m_p1));
    }
    EXPECT_TRUE(Same(CWire({3, 1}, {1, 4}).GetPctSizeRect(nullptr), {1, 1, 3, 4}));
}

TEST_F(WireGeometry, AStraightWireConnectsAlongItsLengthAnObliqueOneAtItsEnds)
{
    CWire straight({1, 3}, {5, 3});
    CWire oblique({1, 1}, {3, 3});
    struct Case {
        CWire* wire;
        TPoint p;
        bool line;
    } cases[] = {
        {&straight, {1, 3}, true},  {&straight, {3, 3}, true},  {&straight, {5, 3}, true},
        {&straight, {6, 3}, false}, {&straight, {3, 4}, false}, {&oblique, {1, 1}, true},
        {&oblique, {3, 3}, true},   {&oblique, {2, 2}, false},  {&oblique, {1, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wire->IsLine(c.p), c.line) << Text(c.wire->m_p) << " " << Text(c.p);
}

TEST_F(WireGeometry, HitsNearTheLineNotAnywhereInTheBox)
{
    // (0, 0)-(4, 4) is the pct line from (0, 0) to (128, 128); (1, 3)-(5, 3)
    // runs at pct y 96 from x 32 to 160.
    CWire oblique({0, 0}, {4, 4});
    CWire straight({1, 3}, {5, 3});
    CVC vc = View(32);
    struct Case {
        CWire* wire;
        TPoint pct;
        bool hit;
    } cases[] = {
        {&oblique, {64, 64}, true},    {&oblique, {70, 58}, true},     // a corner on the line
        {&oblique, {72, 56}, false},   {&oblique, {100, 20}, false},   // inside the box, off the line
        {&oblique, {-6, -6}, true},    {&oblique, {-7, 0}, false},     // beyond the ends
        {&oblique, {134, 134}, true},  {&oblique, {135, 128}, false},
        {&straight, {100, 96}, true},  {&straight, {26, 90}, true},    // 6 off, inclusive
        {&straight, {166, 102}, true}, {&straight, {25, 96}, false},
        {&straight, {167, 96}, false}, {&straight, {100, 103}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wire->IsLinePct(&vc, vc.PctToGrid(c.pct), c.pct), c.hit)
            << Text(c.wire->m_p) << " " << Text(c.pct);

    // A rectangle meets the oblique wire only when the line crosses it.
    EXPECT_TRUE(oblique.IsRectPct(&vc, {0, 100, 128, 110}));
    EXPECT_FALSE(oblique.IsRectPct(&vc, {0, 100, 90, 110}));
    EXPECT_TRUE(straight.IsRectPct(&vc, {0, 0, 40, 96}));
    EXPECT_FALSE(straight.IsRectPct(&vc, {0, 0, 40, 95}));
}

TEST_F(WireDraw, ALineBetweenTheEndsScaledWithThePitch)
{
    CWire wire({1, 3}, {5, 4});
    wire.m_default_width = wire.m_normal_colors = false;
    wire.m_width = 3;
    wire.m_line_color = 0x00FF00;
    EXPECT_EQ(Drawn(wire, View(32)), Line({32, 96}, {160, 128}, 0x00FF00, 3));
    EXPECT_EQ(Drawn(wire, View(64)), Line({64, 192}, {320, 256}, 0x00FF00, 6));
    EXPECT_EQ(Drawn(wire, View(32), false), Line({32, 96}, {160, 128}, CirBckColor, 3));

    // No visibility test: the canvas clips.
    CWire far({-100, -100}, {-90, -100});
    EXPECT_EQ(Drawn(far, View(32)), Line({-3200, -3200}, {-2880, -3200}, CirWireColor, CirWireWidth));

    CirWireWidth = 2;
    CirWireColor = 0x123456;
    CWire plain({1, 3}, {5, 3});
    EXPECT_EQ(Drawn(plain, View(32)), Line({32, 96}, {160, 96}, 0x123456, 2));
    EXPECT_EQ(plain.m_width, 2);
    EXPECT_EQ(plain.m_line_color, 0x123456u);
}

TEST_F(WireXml, RoundTripWithRubberWidthAndColour)
{
    CWire wire({1, 2}, {5, 2});
    const std::string plain = Written(wire);
    for (const char* key : {"rubber", "width", "line=", "disabled", "undo_id"})
        EXPECT_EQ(plain.find(key), std::string::npos) << key << " in " << plain;
    CWire back;
    back.m_default_width = back.m_normal_colors = false;
    back.m_rubber = 1;
    ASSERT_TRUE(Read(back, plain));
    EXPECT_EQ(back.m_rubber, 0);
    EXPECT_TRUE(back.m_default_width && back.m_normal_colors);
    EXPECT_EQ(Written(back), plain);

    wire.m_rubber = 2;
    wire.m_undo_id = 9;
    wire.m_default_width = wire.m_normal_colors = false;
    wire.m_width = 2;
    wire.m_line_color = RGB(4, 5, 6);
    const std::string own = Written(wire, true);
    EXPECT_NE(own.find("rubber=\"2\""), std::string::npos) << own;
    CWire back2;
    ASSERT_TRUE(Read(back2, own));
    EXPECT_EQ(back2.m_rubber, 2);
    EXPECT_EQ(back2.m_undo_id, 9);
    EXPECT_EQ(back2.m_width, 2);
    EXPECT_EQ(back2.m_line_color, RGB(4, 5, 6));
    EXPECT_TRUE(Same(back2.m_p, {1, 2}) && Same(back2.m_p1, {5, 2}));
    EXPECT_EQ(Written(back2, true), own);
}

TEST_F(WireXml, ReadEndsAreLimitedAndOrderedWithTheirRubberEnd)
{
    struct Case {
        const char* node;
        TPoint p0, p1;
        int rubber;
    } cases[] = {
        // Reversed ends change places, and so does the end that follows.
        {"<Pct type=\"wire\" p0=\"5,3\" p1=\"1,3\" rubber=\"1\"/>", {1, 3}, {5, 3}, 2},
        {"<Pct type=\"wire\" p0=\"1,3\" p1=\"5,3\" rubber=\"7\"/>", {1, 3}, {5, 3}, 0},
        {"<Pct type=\"wire\" p0=\"2147483647,2147483647\" p1=\"-2147483648,0\"/>", {-kGridLimit, 0},
         {kGridLimit, kGridLimit}, 0},
    };
    for (const Case& c : cases) {
        CWire wire;
        ASSERT_TRUE(Read(wire, c.node)) << c.node;
        EXPECT_TRUE(Same(wire.m_p, c.p0)) << c.node << " " << Text(wire.m_p);
        EXPECT_TRUE(Same(wire.m_p1, c.p1)) << c.node << " " << Text(wire.m_p1);
        EXPECT_EQ(wire.m_rubber, c.rubber) << c.node;
        // Far ends still draw and test without overflow.
        CVC vc = View(128);
        EXPECT_EQ(Drawn(wire, vc).size(), 2u);
        wire.IsLinePct(&vc, {0, 0}, {INT_MAX, INT_MIN});
        wire.IsRectPct(&vc, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    }
    EXPECT_FALSE(CWire().SerializePct(nullptr, nullptr, false));
}

}  // namespace wire_test
