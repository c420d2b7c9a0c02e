/*
 * Checks the plain functions that turn raw instrument data into channels, bus values, frame times
 * and scaled samples. They need no session or bench, so most tests are tables of inputs with the
 * expected results beside them.
 */
#include "ScopeSamples.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ScopeSamples, BusBitListsKeepOnlyChannelsZeroToFifteen)
{
    // The channels keep the order of the list, since the first is the most significant bit, while
    // the mask ignores order: 15, 8 and 4 give 0x8110. Spaces and lower case are accepted, and
    // entries without a valid number are skipped.
    const struct {
        const char* bits;
        std::vector<int> channels;
        int mask;
    } cases[] = {
        {"D3,D2,D1,D0", {3, 2, 1, 0}, 0xF},
        {"D3,D40", {3}, 0x8},
        {"D-1,D15, D8 ,X2,D,Dx,d4", {15, 8, 4}, 0x8110},
        {"", {}, 0},
        // A reply that repeats channels gives each once: at most 16 bits.
        {"D0,D1,D0,D15,D1,D0", {0, 1, 15}, 0x8003},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScopeBusChannels(c.bits), c.channels) << c.bits;
        EXPECT_EQ(ScopeBusMask(c.bits), c.mask) << c.bits;
    }
}

TEST(ScopeSamples, BusValuesAreTwosComplementUnlessUnsigned)
{
    // With the top bit set, 2 to the power of the width is subtracted: 15 - 16 = -1 and 8 - 16 =
    // -8. A one-bit bus has no sign, and a width of 0 gives 0.
    EXPECT_EQ(ScopeBusValue(0xF, 4, false), -1);
    EXPECT_EQ(ScopeBusValue(0xF, 4, true), 15);
    EXPECT_EQ(ScopeBusValue(0x7, 4, false), 7);
    EXPECT_EQ(ScopeBusValue(0x8, 4, false), -8);
    EXPECT_EQ(ScopeBusValue(1, 1, false), 1);
    EXPECT_EQ(ScopeBusValue(0xFFFF, 16, false), -1);
    EXPECT_EQ(ScopeBusValue(0xFF, 0, false), 0);
}

TEST(ScopeSamples, ABusDropsValuesHeldForASingleSample)
{
    // A sample is kept if the one before or after it has the same value. In the fourth case the
    // lone 2 at index 2 and the lone 4 at index 6 go.
    const struct {
        std::vector<int64_t> values;
        std::vector<size_t> kept;
    } cases[] = {
        {{0, 0, 5, 0, 0}, {0, 1, 3, 4}},
        {{3, 3, 3}, {0, 1, 2}},
        {{1, 2, 3}, {}},
        {{1, 1, 2, 3, 3, 3, 4}, {0, 1, 3, 4, 5}},
        {{7}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScopeBusKept(c.values), c.kept);
}

TEST(ScopeSamples, TimeBetweenFramesCountsHoursMinutesAndFractions)
{
    // The groups after the seconds are each a thousandth of the one before, so "0:0:0.001 2 3 4"
    // is 0.001002003004. A reply without these groups is refused.
    const struct {
        const char* reply;
        bool ok;
        double seconds;
    } cases[] = {
        {"\"0:1:2.500 0 0 0\"", true, 62.5},
        {"0:1:2.500 0 0 0", true, 62.5},
        {"1:0:0.000 0 0 0", true, 3600},
        {"0:0:0.001 2 3 4", true, 0.001002003004},
        {"0:0:3", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        double s = -1;
        EXPECT_EQ(ScopeTimeBetween(c.reply, s), c.ok) << c.reply;
        if (c.ok) {
            EXPECT_NEAR(s, c.seconds, 1e-15 * c.seconds + 1e-18) << c.reply;
        }
    }
}

TEST(ScopeSamples, EachMakersSamplesScaleToValues)
{
    SScopeCoding agilent;
    // Here the reference is subtracted before scaling, (32768 - 32768) * 0.01 = 0; the byte case
    // below adds its origin, -2 * 0.5 + 1.0 = 0.
    ASSERT_TRUE(AgilentScopeCoding("word", true, 1e-6, 0.01f, 0, 32768, agilent));
    EXPECT_EQ(agilent.kind, 4);
    EXPECT_EQ(agilent.size, 2);
    EXPECT_DOUBLE_EQ(agilent.Value(32768), 0);
    ASSERT_TRUE(AgilentScopeCoding("BYTE", false, 1e-6, 0.5f, 1.0f, 0, agilent));
    EXPECT_EQ(agilent.kind, 1);
    EXPECT_DOUBLE_EQ(agilent.Value(-2), 0);
    EXPECT_FALSE(AgilentScopeCoding("ASCII", false, 1, 1, 0, 0, agilent));

    EXPECT_NEAR(TektronixScopeCoding(1e-9, 0.004f, 0, 0).Value(-250), -1.0, 1e-7);
}
