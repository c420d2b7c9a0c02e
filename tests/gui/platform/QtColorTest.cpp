/*
 * Checks the conversion between TColor, with red in the lowest byte and blue in the third, and
 * QColor, by taking each table colour there and back.
 */
#include "QtColor.h"

#include <gtest/gtest.h>

namespace {

TEST(QtColor, RedIsTheLowestByte)
{
    const struct {
        TColor color;
        int r, g, b;
    } cases[] = {
        {0x000000FF, 255, 0, 0},
        {0x0000FF00, 0, 255, 0},
        {0x00FF0000, 0, 0, 255},
        {0x00123456, 0x56, 0x34, 0x12},
        {0x1F123456, 0x56, 0x34, 0x12},  // flag byte of older files ignored
    };
    for (const auto& c : cases) {
        const QColor q = ui::qcolor(c.color);
        EXPECT_EQ(q.red(), c.r) << std::hex << c.color;
        EXPECT_EQ(q.green(), c.g) << std::hex << c.color;
        EXPECT_EQ(q.blue(), c.b) << std::hex << c.color;
        // The way back yields 24 bits, so 0x1F123456 returns as 0x123456.
        EXPECT_EQ(ui::tcolor(q), c.color & 0xFFFFFFu) << std::hex << c.color;
    }
    EXPECT_EQ(ui::tcolor(QColor::fromHsv(0, 255, 255)), 0x0000FFu);
}

}  // namespace
