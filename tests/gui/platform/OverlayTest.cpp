/*
 * Checks the ordered list of outlines that Toggle keeps: a primitive equal to one already there
 * takes that one out, and a different one is added at the end. Bounds gives the rectangle a
 * primitive touches, and OnChange passes on such rectangles when the list changes. Replay draws a
 * primitive on a canvas, here one that records its calls as text. Band and Line build primitives
 * with the same thin solid pen, and Clipped adds a clip, so a test can vary one property at a
 * time.
 */
#include "Overlay.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace overlay_test {

ui::OverlayPrimitive Band(int l, int t, int r, int b, TColor color = 0x00FFFF)
{
    return {ui::OverlayKind::Rectangle, {{l, t}, {r, b}}, color, 1, ui::TPenStyle::Solid, std::nullopt};
}

ui::OverlayPrimitive Line(int x0, int y0, int x1, int y1)
{
    return {ui::OverlayKind::Line, {{x0, y0}, {x1, y1}}, 0x00FFFF, 1, ui::TPenStyle::Solid, std::nullopt};
}

ui::OverlayPrimitive Clipped(ui::OverlayPrimitive p, const TRect& clip)
{
    // The primitive came by value, so the caller's own stays without a clip.
    p.clip = clip;
    return p;
}

TEST(Overlay, DrawingTwiceTakesItOut)
{
    ui::Overlay o;
    EXPECT_TRUE(o.Toggle(Band(1, 2, 30, 40)));
    EXPECT_EQ(o.Size(), 1u);
    EXPECT_FALSE(o.Toggle(Band(1, 2, 30, 40)));
    EXPECT_TRUE(o.Empty());
}

TEST(Overlay, DifferentPrimitivesCoexist)
{
    ui::Overlay o;
    // Rows two to six each differ from the first in one property: a corner, the colour, the pen
    // width, the pen style or the kind. The two lines join the same points in opposite directions
    // and still count as different.
    const ui::OverlayPrimitive items[] = {
        Band(1, 2, 30, 40),
        Band(1, 2, 30, 41),
        Band(1, 2, 30, 40, 0x00FF00),
        {ui::OverlayKind::Rectangle, {{1, 2}, {30, 40}}, 0x00FFFF, 2, ui::TPenStyle::Solid, std::nullopt},
        {ui::OverlayKind::Rectangle, {{1, 2}, {30, 40}}, 0x00FFFF, 1, ui::TPenStyle::Dot, std::nullopt},
        {ui::OverlayKind::Ellipse, {{1, 2}, {30, 40}}, 0x00FFFF, 1, ui::TPenStyle::Solid, std::nullopt},
        Line(0, 0, 10, 10),
        Line(10, 10, 0, 0),
    };
    for (const auto& p : items)
        EXPECT_TRUE(o.Toggle(p));
    EXPECT_EQ(o.Size(), std::size(items));
    // Taking one out leaves the others in their order.
    EXPECT_FALSE(o.Toggle(items[3]));
    std::vector<ui::OverlayPrimitive> left(o.begin(), o.end());
    std::vector<ui::OverlayPrimitive> expected(std::begin(items), std::end(items));
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(left, expected);
}

TEST(Overlay, TellsWhatChanged)
{
    ui::Overlay o;
    std::vector<TRect> changed;
    o.OnChange = [&](const TRect& r) { changed.push_back(r); };
    o.Toggle(Band(10, 20, 30, 40));
    o.Toggle(Line(50, 60, 5, 6));
    o.Clear();
    o.Clear();  // nothing shown: nothing changes
    ASSERT_EQ(changed.size(), 3u);
    // The band from 10,20 to 30,40 grows by 1 at the left and top and by 2 at the right and
    // bottom, giving 9,19,32,42. The line's ends are put in order first, giving 4,5,52,62. Clear
    // reports one rectangle around both, which equals the line's because the band lies inside it.
    const TRect want[] = {{9, 19, 32, 42}, {4, 5, 52, 62}, {4, 5, 52, 62}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(changed[i].left, want[i].left) << i;
        EXPECT_EQ(changed[i].top, want[i].top) << i;
        EXPECT_EQ(changed[i].right, want[i].right) << i;
        EXPECT_EQ(changed[i].bottom, want[i].bottom) << i;
    }
    EXPECT_TRUE(o.Empty());
}

TEST(Overlay, BoundsHoldThePixels)
{
    // Corners in reverse order give the same bounds. The polyline spans 5,1 to 20,30, and its pen
    // of width 5 adds 3 at the left and top and 4 at the right and bottom: 2,-2,24,34. A primitive
    // without points has an empty rectangle.
    const struct {
        ui::OverlayPrimitive p;
        TRect bounds;
    } cases[] = {
        {Band(10, 20, 30, 40), {9, 19, 32, 42}},
        {Band(30, 40, 10, 20), {9, 19, 32, 42}},
        {{ui::OverlayKind::Polyline, {{5, 5}, {20, 1}, {8, 30}}, 1, 5, ui::TPenStyle::Solid, std::nullopt},
         {2, -2, 24, 34}},
        // The rays' points lie outside the box.
        {{ui::OverlayKind::Arc, {{0, 0}, {10, 10}, {100, 5}, {5, -100}}, 1, 1, ui::TPenStyle::Solid, std::nullopt},
         {-1, -1, 12, 12}},
        {{ui::OverlayKind::Line, {}, 1, 1, ui::TPenStyle::Solid, std::nullopt}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const TRect b = ui::Overlay::Bounds(c.p);
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
    }
}

TEST(Overlay, ReplayDrawsTheOutlineInCopyMode)
{
    ui::RecordingCanvas c;
    // This colour must come back unchanged in the recorded calls, while the brush style there is
    // Clear: the shapes are outlined and not filled.
    c.brush.color = 0x0000FF;
    ui::Overlay::Replay(Band(1, 2, 3, 4, 0xABCDEF), c);
    ui::Overlay::Replay(Line(1, 2, 3, 4), c);
    ui::Overlay::Replay(
        {ui::OverlayKind::Chord, {{0, 0}, {10, 10}, {1, 2}, {3, 4}}, 7, 2, ui::TPenStyle::Dash, std::nullopt}, c);
    // Too few points: nothing.
    ui::Overlay::Replay({ui::OverlayKind::Pie, {{0, 0}}, 7, 2, ui::TPenStyle::Dash, std::nullopt}, c);
    // A line takes two calls and records no brush. The colour is written as six hex digits, so 7
    // becomes 000007. The Pie leaves no entry.
    const std::vector<std::string> expected = {
        "Rectangle 1,2,3,4 pen=ABCDEF/1/Solid brush=0000FF/Clear",
        "MoveTo 1,2",
        "LineTo 3,4 pen=00FFFF/1/Solid",
        "Chord 0,0,10,10,1,2,3,4 pen=000007/2/Dash brush=0000FF/Clear",
    };
    EXPECT_EQ(c.Calls(), expected);
}

TEST(Overlay, TheClipBelongsToThePrimitive)
{
    ui::Overlay o;
    // The same line three times, clipped to its left half, to its right half and not at all; only
    // the clip tells them apart.
    const ui::OverlayPrimitive left = Clipped(Line(0, 5, 100, 5), {0, 0, 50, 10});
    const ui::OverlayPrimitive right = Clipped(Line(0, 5, 100, 5), {50, 0, 100, 10});
    EXPECT_TRUE(o.Toggle(left));
    EXPECT_TRUE(o.Toggle(right));
    EXPECT_TRUE(o.Toggle(Line(0, 5, 100, 5)));
    EXPECT_EQ(o.Size(), 3u);
    // Drawn again under the same clip it goes; the others stay.
    EXPECT_FALSE(o.Toggle(left));
    ASSERT_EQ(o.Size(), 2u);
    // The left one was added first, so with it gone the right one leads the list.
    EXPECT_EQ(*o.begin(), right);
}

TEST(Overlay, BoundsStayWithinTheClip)
{
    // The first clip ends at x 20 and cuts the right edge from 32 to 20; the other edges lie
    // inside it and stay. The second clip is larger than the band and changes nothing.
    const struct {
        ui::OverlayPrimitive p;
        TRect bounds;
    } cases[] = {
        {Clipped(Band(10, 20, 30, 40), {0, 0, 20, 100}), {9, 19, 20, 42}},
        {Clipped(Band(10, 20, 30, 40), {0, 0, 1000, 1000}), {9, 19, 32, 42}},
        // Clipped away: it touches nothing, and clearing it repaints nothing.
        {Clipped(Band(10, 20, 30, 40), {100, 100, 200, 200}), {0, 0, 0, 0}},
        {Clipped(Band(10, 20, 30, 40), {}), {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::Overlay::Bounds(c.p), c.bounds);

    ui::Overlay o;
    std::vector<TRect> changed;
    // Both go in before OnChange is set, so the one report comes from Clear. The empty rectangle
    // of the clipped band must not count as a point at 0,0: the result is 9,19,32,42 and not
    // 0,0,32,42.
    o.Toggle(cases[2].p);
    o.Toggle(Band(10, 20, 30, 40));
    o.OnChange = [&](const TRect& r) { changed.push_back(r); };
    o.Clear();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (TRect{9, 19, 32, 42}));
}

TEST(Overlay, ReplayDrawsUnderTheClip)
{
    ui::RecordingCanvas c;
    ui::Overlay::Replay(Clipped(Line(1, 2, 3, 4), {0, 0, 2, 9}), c);
    // The clip is set before the first move and taken off after the last stroke, so it does not
    // reach what is drawn next.
    const std::vector<std::string> expected = {
        "PushClip 0,0,2,9",
        "MoveTo 1,2",
        "LineTo 3,4 pen=00FFFF/1/Solid",
        "PopClip",
    };
    EXPECT_EQ(c.Calls(), expected);
}

}  // namespace overlay_test
