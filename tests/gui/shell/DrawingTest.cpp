/*
 * Checks two drawing helpers: the color functions that follow the global _is_bw_ switch, and Dir,
 * which turns and mirrors a point.
 */
#include "Drawing.h"

#include "Globals.h"

#include <gtest/gtest.h>

namespace {

TEST(BlackAndWhite, SubstitutesOnlyWhileSet)
{
    // While the switch is on, the input color does not matter; while it is off, it passes through
    // unchanged.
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
    // The switch is global, so it is put back for later tests.
    _is_bw_ = false;
}

TEST(Dir, QuarterTurnsAndMirror)
{
    const TPoint p{2, 3};
    // The mirror negates y before the turn, and a turn takes (x, y) to (-y, x): mirrored, {2, 3}
    // becomes {2, -3} and one turn gives {3, 2}. Turns wrap at four, also below zero: 5 acts as 1
    // and -1 as 3.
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

}  // namespace
