#include "CallLog.h"

#include <gtest/gtest.h>

#include <string>

// A window records as it paints: a long session keeps the latest calls,
// in order, and no more than a bounded number.
TEST(CallLog, KeepsTheLatestCallsOnly)
{
    ui::CCallLog log;
    for (int i = 0; i < 100000; ++i)
        log.Record("call " + std::to_string(i));
    ASSERT_LE(log.Calls().size(), 4096u);
    ASSERT_GE(log.Calls().size(), 2048u);
    EXPECT_EQ(log.Calls().back(), "call 99999");
    const size_t n = log.Calls().size();
    EXPECT_EQ(log.Calls().front(), "call " + std::to_string(100000 - n));
    EXPECT_TRUE(log.Has("call 99000"));
    EXPECT_FALSE(log.Has("call 0"));
}
