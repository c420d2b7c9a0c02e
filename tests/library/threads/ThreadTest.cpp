// Calls from several threads at once: each thread with its own document,
// and one thread reading the traces of a document another one runs. The
// library takes one call at a time, so both end as a single thread would;
// the ThreadSanitizer build of this program reports no race.

#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kRc = ZQ9_TEST_DATA "/Lib_rc.zq9";

// V(C1) of the 1 kOhm, 1 uF RC charged from 1 V.
double rc(double t)
{
    return 1 - std::exp(-t / 1e-3);
}

}  // namespace

TEST(Threads, EachThreadItsOwnDocument)
{
    constexpr int kThreads = 4, kIntervals = 20;
    std::vector<double> last(kThreads, -1);
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back([k, &last] {
            const int doc = ZQ9_Open(kRc.c_str());
            if (doc < 0)
                return;
            const int v = ZQ9_AddVTrace(doc, "C1");
            for (int i = 0; i < kIntervals; ++i)
                if (ZQ9_SimulateInterval(doc, 1e-4) != 0)
                    break;
            double t = 0, y = 0;
            if (ZQ9_GetLastData(doc, v, &t, &y) == 0 && std::fabs(t - kIntervals * 1e-4) < 1e-12)
                last[static_cast<size_t>(k)] = y;
            ZQ9_Close(doc);
        });
    for (std::thread& t : threads)
        t.join();
    // Steps of 10 us: the trapezoidal rule is within 1e-5 of the curve.
    for (double y : last)
        EXPECT_NEAR(y, rc(kIntervals * 1e-4), 1e-5);
}

TEST(Threads, OneRunsWhileAnotherReads)
{
    const int doc = ZQ9_Open(kRc.c_str());
    ASSERT_GT(doc, 0) << ZQ9_GetError();
    const int v = ZQ9_AddVTrace(doc, "C1");
    ASSERT_GT(v, 0);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, reads{0};
    std::thread runner([&] {
        for (int i = 0; i < 40; ++i)
            if (ZQ9_SimulateInterval(doc, 1e-4) != 0)
                ++bad;
        done = true;
    });
    std::thread reader([&] {
        while (!done) {
            const int n = ZQ9_GetDataSize(doc, v);
            double t = 0, y = 0;
            if (n > 0 && ZQ9_GetDataAt(doc, v, n - 1, &t, &y) == 0) {
                // Every point read lies on the curve.
                if (std::fabs(y - rc(t)) > 1e-5)
                    ++bad;
                ++reads;
            }
        }
    });
    runner.join();
    reader.join();
    EXPECT_EQ(bad, 0);
    double t = 0, y = 0;
    ASSERT_EQ(ZQ9_GetLastData(doc, v, &t, &y), 0);
    EXPECT_NEAR(t, 4e-3, 1e-12);
    EXPECT_EQ(ZQ9_Close(doc), 0);
}
