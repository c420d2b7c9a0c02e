// Logic through the library: a ripple counter of two D flip-flops.

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using libtest::points;
using libtest::SDoc;

// The times at which the trace crosses the logic threshold upwards.
std::vector<double> rising(int doc, int trace)
{
    std::vector<double> r;
    const auto p = points(doc, trace);
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i - 1].y < 2.5 && p[i].y >= 2.5)
            r.push_back(p[i].x);
    return r;
}

}  // namespace

// Clock edges at 10 us + k 100 us: Q1 rises at every second edge, Q2 at
// every fourth; the flip-flops' outputs are exact logic levels.
TEST(Logic, FlipFlopsDivideTheClockByTwoAndFour)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_counter.zq9");
    const int q1 = ZQ9_AddVTrace(d.h, "Q1"), q2 = ZQ9_AddVTrace(d.h, "Q2");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << ZQ9_GetError();
    const std::vector<double> r1 = rising(d.h, q1), r2 = rising(d.h, q2);
    ASSERT_EQ(r1.size(), 5u);
    ASSERT_EQ(r2.size(), 3u);
    for (size_t k = 0; k < r1.size(); ++k)
        EXPECT_NEAR(r1[k], 10.5e-6 + 200e-6 * static_cast<double>(k), 2e-6) << k;
    // Q2 follows the falling edges of Q1, that is the clock edges 2, 6, 10.
    for (size_t k = 0; k < r2.size(); ++k)
        EXPECT_NEAR(r2[k], 110.5e-6 + 400e-6 * static_cast<double>(k), 2e-6) << k;
    for (int trace : {q1, q2})
        for (const auto& p : points(d.h, trace))
            EXPECT_TRUE(p.y == 0 || p.y == 5) << p.x << " " << p.y;
}
