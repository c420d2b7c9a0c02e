/*
 * Checks CEvent with real threads: setting, resetting, timing out and abandoning a wait. WaitFor
 * takes milliseconds, 0 to poll and -1 to wait without limit, and optionally a flag that ends the
 * wait when it is set and Wake is called.
 */
#include "Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Event, ManualResetReleasesEveryWaiterUntilReset)
{
    CEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.WaitFor(0), CEvent::wrTimeout);
    std::atomic<int> released{0};
    std::thread a([&] { released += event.WaitFor(-1) == CEvent::wrSignaled; });
    std::thread b([&] { released += event.WaitFor(10000) == CEvent::wrSignaled; });
    // It does not matter whether the threads are waiting yet: the event stays set until
    // ResetEvent, so a late one passes too.
    event.SetEvent();
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
    // Still set: a later wait returns at once.
    EXPECT_EQ(event.WaitFor(0), CEvent::wrSignaled);
    event.ResetEvent();
    EXPECT_EQ(event.WaitFor(0), CEvent::wrTimeout);
}

TEST(Event, ATimedWaitEndsOnTheMonotonicClock)
{
    CEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(event.WaitFor(30), CEvent::wrTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(Event, AWaiterLeavesWhenItsRequestIsAbandoned)
{
    CEvent event;
    std::atomic<bool> terminate{false};
    CEvent::TWaitResult result = CEvent::wrSignaled;
    std::thread worker([&] { result = event.WaitFor(-1, &terminate); });
    // The flag must be set before Wake, or the woken worker could find it still false and go back
    // to waiting.
    terminate = true;
    event.Wake();
    worker.join();
    EXPECT_EQ(result, CEvent::wrAbandoned);
    EXPECT_FALSE(event.IsSet());
}

}  // namespace
