/*
 * Checks how tool settings are held to their ranges: integer attributes looked up by node and
 * attribute name, the number of DC points, and the position of a power trace in its list. The
 * tests share no state; each compares plain function results with fixed numbers.
 */
#include "ToolLimits.h"

#include <gtest/gtest.h>

#include <cmath>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_limits_test {

TEST(ToolLimits, AttributesFromAFileAreHeldToTheirRanges)
{
    // A value outside its range moves to the nearest end: "pow" turns 3 into 8 and 40 into 17, and
    // keeps 12.
    struct Case {
        const char* node;
        const char* attribute;
        int value, limited;
    };
    const Case cases[] = {
        {"FFT", "pow", 3, 8},      {"FFT", "pow", 40, 17},    {"FFT", "pow", 12, 12},
        {"FFT", "zp", 9, 4},       {"FFT", "zp", -1, 0},      {"FFT", "win", 10, 9},
        {"FFT", "phase", 3, 2},    {"Smith", "grid", 4, 3},   {"Smith", "grid", -2, 0},
        {"AH", "bins", 1000000000, 1000000}, {"AH", "bins", 0, 1},
        {"Power", "nh", 100, 40},  {"Power", "nh", 0, 1},     {"Power", "nh", 11, 11},
        {"FFT", "type", 77, 77},   {"CS", "type", -5, -5},  // no range of their own
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitToolAttribute(c.node, c.attribute, c.value), c.limited) << c.node << " " << c.attribute;
}

TEST(ToolLimits, DcPointsAreTruncatedAndHeldAsTheDcPageStoresThem)
{
    // The fraction goes first: 0.5 becomes 0 and then 2, while an exact 1 stays. Too large or
    // infinite gives 10000, and NaN gives the second argument.
    EXPECT_EQ(LimitDcPoints(99.9, 100), 99);
    EXPECT_EQ(LimitDcPoints(-5, 100), 2);
    EXPECT_EQ(LimitDcPoints(0.5, 100), 2);
    EXPECT_EQ(LimitDcPoints(1, 100), 1);
    EXPECT_EQ(LimitDcPoints(1e12, 100), 10000);
    EXPECT_EQ(LimitDcPoints(INFINITY, 100), 10000);
    EXPECT_EQ(LimitDcPoints(std::nan(""), 37), 37);
}

// With three traces, 0 to 2 select and 3 is past the end; -1 keeps the selection.
TEST(ToolLimits, APowerTracePositionPastTheListSelectsNone)
{
    EXPECT_EQ(PowerTraceRef(-1, 3), ETraceRef::keep);
    EXPECT_EQ(PowerTraceRef(0, 3), ETraceRef::select);
    EXPECT_EQ(PowerTraceRef(2, 3), ETraceRef::select);
    EXPECT_EQ(PowerTraceRef(3, 3), ETraceRef::none);
    EXPECT_EQ(PowerTraceRef(0, 0), ETraceRef::none);
}

}  // namespace tool_limits_test
