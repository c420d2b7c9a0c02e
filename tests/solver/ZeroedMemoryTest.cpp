// Zeroed storage: large blocks zeroed again by their user come back whole
// to the next request that fits, and only then.

#include "ZeroedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBytes = size_t(6) << 20;

bool all_zero(const void* p, size_t bytes)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + bytes, [](unsigned char c) { return c == 0; });
}

}  // namespace

TEST(ZeroedMemory, AZeroedBlockIsKeptForTheNextRunAndADirtyOneIsNot)
{
    void* first = nullptr;
    {
        CZeroedMemory m;
        ASSERT_TRUE(m.Make(kBytes));
        first = m.data();
        ASSERT_TRUE(all_zero(first, kBytes));
        static_cast<unsigned char*>(first)[12345] = 7;
        static_cast<unsigned char*>(first)[12345] = 0;
        m.ReleaseZeroed();
    }
    {
        // A fitting request takes the kept block; it is still all zero.
        CZeroedMemory m;
        ASSERT_TRUE(m.Make(kBytes - 4096));
        EXPECT_EQ(m.data(), first);
        EXPECT_TRUE(all_zero(m.data(), kBytes - 4096));
        static_cast<unsigned char*>(m.data())[99] = 1;
        m.Release();  // written: not kept
    }
    CZeroedMemory m;
    ASSERT_TRUE(m.Make(kBytes));
    EXPECT_TRUE(all_zero(m.data(), kBytes));
    // Far smaller requests do not take a kept block whole.
    m.ReleaseZeroed();
    CZeroedMemory small;
    ASSERT_TRUE(small.Make(kBytes / 2));
    EXPECT_NE(small.data(), first);
    EXPECT_TRUE(all_zero(small.data(), kBytes / 2));
}
