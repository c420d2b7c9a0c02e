/*
 * Checks drawing helpers without an image: the colour substitutes and the turned points by their
 * return values, the outline and the single pixel by the calls that a RecordingCanvas lists. The
 * order of those calls and the pen noted with each line are part of what is expected.
 */
#include "Drawing.h"

#include "Globals.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BlackAndWhite, SubstitutesOnlyWhileSet)
{
    const struct {
        bool bw;
        TColor in, black, gray, white;
    } cases[] = {
        {false, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {false, 0x123456, 0x123456, 0x123456, 0x123456},
        {true, 0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF},
        {true, 0x000000, 0x000000, 0x808080, 0xFFFFFF},
        {true, 0x123456, 0x000000, 0x808080, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        _is_bw_ = c.bw;
        EXPECT_EQ(_black_(c.in), c.black) << c.bw << " " << c.in;
        EXPECT_EQ(_gray_(c.in), c.gray) << c.bw << " " << c.in;
        EXPECT_EQ(_white_(c.in), c.white) << c.bw << " " << c.in;
    }
    // The flag is global and would otherwise change the colours in later tests.
    _is_bw_ = false;
}

TEST(Dir, QuarterTurnsAndMirror)
{
    const TPoint p{2, 3};
    // A quarter turn takes (x, y) to (-y, x), so (2, 3) becomes (-3, 2). The mirror negates y
    // before the turn: (2, -3) then gives (3, 2). Turns count modulo 4, so 5 acts as 1 and -1 as
    // 3.
    const struct {
        int d;
        bool mirror;
        TPoint expected;
    } cases[] = {
        {0, false, {2, 3}},  {1, false, {-3, 2}}, {2, false, {-2, -3}}, {3, false, {3, -2}},
        {0, true, {2, -3}},  {1, true, {3, 2}},   {2, true, {-2, 3}},   {3, true, {-3, -2}},
        {5, false, {-3, 2}}, {-1, false, {3, -2}}, {4, true, {2, -3}},
    };
    for (const auto& c : cases) {
        const TPoint r = Dir(p, c.d, c.mirror);
        EXPECT_EQ(r.x, c.expected.x) << c.d << " " << c.mirror;
        EXPECT_EQ(r.y, c.expected.y) << c.d << " " << c.mirror;
    }
    // On the screen (y down) each step turns clockwise: right becomes down.
    EXPECT_EQ(Dir({1, 0}, 1, false).y, 1);
}

TEST(DrawRect, AroundACentreAndAPixelInThePenColour)
{
    ui::RecordingCanvas canvas;
    canvas.pen.color = 0x0000FF;
    canvas.brush.color = 0x00FF00;
    // Half a side of 3 gives x 7 to 13 and y 17 to 23; the fourth line returns to the start and
    // closes the outline.
    DrawRect(&canvas, 10, 20, 3);
    DrawPixel(&canvas, -4, 7);
    const std::string pen = " pen=0000FF/1/Solid";
    const std::vector<std::string> expected = {
        "MoveTo 7,17",         "LineTo 13,17" + pen, "LineTo 13,23" + pen, "LineTo 7,23" + pen,
        "LineTo 7,17" + pen,   "SetPixel -4,7 0000FF",
    };
    EXPECT_EQ(canvas.Calls(), expected);
    EXPECT_EQ(canvas.GetPixel(-4, 7), 0x0000FFu);
    EXPECT_EQ(canvas.brush.color, 0x00FF00u);
}

}  // namespace
