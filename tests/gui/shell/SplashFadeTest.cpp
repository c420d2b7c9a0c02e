/*
 * Steps the splash screen's fade as its timer would, feeding each result into the next call, and
 * checks the opacity, the moment of closing and counts out of range.
 */
#include "SplashFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SplashFade, StandsOpaqueThenFadesOverTheLast52TicksAndCloses)
{
    std::vector<int> alphas;
    int count = kSplashTicks;
    int alpha = 255;
    int ticks = 0;
    for (;;) {
        const SSplashTick t = SplashFadeTick(count, alpha);
        ++ticks;
        count = t.fadeCount;
        alpha = t.alpha;
        alphas.push_back(alpha);
        if (t.close)
            break;
        // Ends the test if close is never reported.
        ASSERT_LT(ticks, 1000);
    }
    EXPECT_EQ(ticks, kSplashTicks);
    // 100 ticks of 20 ms make the two seconds.
    EXPECT_EQ(ticks * kSplashTickMs, 2000);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(alphas[i], 255) << i;
    // Ticks 49 to 100 (52 left down to 1) fall from 255 to 0 by 5.
    for (int i = 48; i < 100; ++i)
        EXPECT_EQ(alphas[i], 255 - (i - 48) * 5) << i;
}

TEST(SplashFade, ACountOutOfRangeClosesAtOnce)
{
    const struct {
        // The smallest int is written as a difference because 2147483648 itself does not fit an
        // int.
        int count;
        int alpha;
    } cases[] = {{1, 0}, {0, 0}, {-5, 0}, {-2147483647 - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const SSplashTick t = SplashFadeTick(c.count, 255);
        EXPECT_TRUE(t.close);
        EXPECT_EQ(t.alpha, c.alpha);
        EXPECT_EQ(t.fadeCount, 0);
    }
    const SSplashTick high = SplashFadeTick(2147483647, 255);
    EXPECT_FALSE(high.close);
    EXPECT_EQ(high.alpha, 255);
}

}  // namespace
