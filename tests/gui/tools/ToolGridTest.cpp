#include "ToolGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_grid_test {

using toolgrid::SGridLine;

std::vector<int> Positions(const std::vector<SGridLine>& lines)
{
    std::vector<int> p;
    for (const SGridLine& l : lines)
        p.push_back(l.pos);
    return p;
}

std::vector<double> Values(const std::vector<SGridLine>& lines)
{
    std::vector<double> v;
    for (const SGridLine& l : lines)
        v.push_back(l.value);
    return v;
}

// 0 … 10 over 200 pixels with lines wanted every 50: a step of 2.5
// rounds up to 4, 20 pixels a unit.
TEST(ToolGrid, VerticalLinesForAFewScalesAndRectangles)
{
    const auto plot = toolgrid::VertGridLines(0, 10, {0, 0, 200, 100}, 200, 50);
    EXPECT_EQ(Values(plot), (std::vector<double>{0, 4, 8}));
    EXPECT_EQ(Positions(plot), (std::vector<int>{0, 80, 160}));
    // A rectangle wider than the plot carries the same 20 pixels a unit
    // beyond it.
    const auto wide = toolgrid::VertGridLines(0, 10, {0, 0, 300, 100}, 200, 50);
    EXPECT_EQ(Values(wide), (std::vector<double>{0, 4, 8, 12}));
    EXPECT_EQ(Positions(wide), (std::vector<int>{50, 130, 210, 290}));
    // -1 … 1 with lines every 100 of 200 pixels: step 1, a value near 0
    // is labelled 0.
    const auto small = toolgrid::VertGridLines(-1 + 1e-17, 1, {0, 0, 200, 100}, 200, 100);
    EXPECT_EQ(Values(small), (std::vector<double>{0}));
    EXPECT_EQ(Positions(small), (std::vector<int>{100}));
    // Nothing for an empty or unusable range.
    EXPECT_TRUE(toolgrid::VertGridLines(1, 1, {0, 0, 200, 100}, 200, 50).empty());
    EXPECT_TRUE(toolgrid::VertGridLines(0, std::nan(""), {0, 0, 200, 100}, 200, 50).empty());
    EXPECT_TRUE(toolgrid::VertGridLines(0, 1, {0, 0, 200, 100}, 0, 50).empty());
}

TEST(ToolGrid, HorizontalLinesMapValuesToRowsAndAReversedAxisNegatesTheLabels)
{
    const auto up = toolgrid::HorGridLines(1, -1, {0, 0, 100, 100}, 100, 25, 8);
    ASSERT_FALSE(up.empty());
    for (const SGridLine& l : up) {
        EXPECT_EQ(l.pos, static_cast<int>(std::trunc(-50 * l.value)) + 50) << l.value;
        EXPECT_GE(l.value, -1);
        EXPECT_LT(l.value, 1);
    }
    bool zero = false;
    for (const SGridLine& l : up)
        zero = zero || (l.value == 0 && l.pos == 50);
    EXPECT_TRUE(zero);
    // Top below bottom: the same rows, the labels of the reversed values.
    const auto down = toolgrid::HorGridLines(-1, 1, {0, 0, 100, 100}, 100, 25, 8);
    ASSERT_EQ(down.size(), up.size());
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_EQ(down[i].pos, up[i].pos);
        EXPECT_EQ(down[i].value, -up[i].value);
    }
    // A rectangle starting lower moves every row by its top.
    const auto lower = toolgrid::HorGridLines(1, -1, {0, 30, 100, 130}, 100, 25, 8);
    ASSERT_EQ(lower.size(), up.size());
    for (size_t i = 0; i < up.size(); ++i)
        EXPECT_EQ(lower[i].pos, up[i].pos + 30);
}

TEST(ToolGrid, AtMostTwoHundredLinesHoweverSmallTheStep)
{
    EXPECT_EQ(toolgrid::VertGridLines(0, 1, {0, 0, 5000, 100}, 5000, 1).size(), size_t(toolgrid::kMaxGridLines));
    EXPECT_EQ(toolgrid::HorGridLines(1, 0, {0, 0, 100, 5000}, 5000, 1, 1).size(), size_t(toolgrid::kMaxGridLines));
    // A step lost against huge values ends the walk at once.
    EXPECT_LE(toolgrid::VertGridLines(1e20, 1e20 + 1e5, {0, 0, 5000, 100}, 5000, 1).size(),
              size_t(toolgrid::kMaxGridLines));
}

// 1 Hz … 1 MHz over 600 pixels: a decade every 100; downward the top is
// the largest value.
TEST(ToolGrid, LogarithmicAxesHaveALineAtEveryPowerOfTen)
{
    const auto across = toolgrid::LogGridLines(1, 1e6, 10, 600, false);
    EXPECT_EQ(Positions(across), (std::vector<int>{10, 110, 210, 310, 410, 510, 610}));
    ASSERT_EQ(across.size(), 7u);
    EXPECT_DOUBLE_EQ(across[3].value, 1e3);
    const auto down = toolgrid::LogGridLines(1e-4, 100, 0, 300, true);
    EXPECT_EQ(Positions(down), (std::vector<int>{300, 250, 200, 150, 100, 50, 0}));
    EXPECT_TRUE(toolgrid::LogGridLines(0, 10, 0, 100, false).empty());
    EXPECT_TRUE(toolgrid::LogGridLines(2, 5, 0, 100, false).empty());  // no power of ten inside
    EXPECT_EQ(toolgrid::LogGridLines(1e-300, 1e300, 0, 100, false).size(), size_t(toolgrid::kMaxGridLines));
}

}  // namespace tool_grid_test
