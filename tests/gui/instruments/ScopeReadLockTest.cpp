/*
 * Checks that a read keeps the store locked from its :STOP command until after EndRead. The
 * bench's write callback starts a second thread in mid-read, and that thread counts points and
 * finished reads as soon as it gets the lock.
 */
#include "ScopeReadBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A simulation thread that wants the store while the instrument is read
// gets it only once the read is over, and then finds the traces whole.
TEST(ScopeReadLock, AThreadWaitingForTheStoreFindsCompleteTraces)
{
    using scoperead_bench::ReadBench;
    ReadBench b("reply :WAV:POIN? => 300\\n\nreply :WAV:TYPE? => NORM\\n\nreply :WAV:UNS? => 0\\n\n"
                "reply :WAV:BYT? => LSBF\\n\nreply :WAV:FORM? => WORD\\n\n"
                "reply :WAV:PRE? => 1,0,300,1,1.0E-6,0,0,1.0E-3,0,0\\n\n"
                "sine :WAV:DATA? => lsbf 300 0 1000 2\n",
                2);
    b.reader.m_checked[0] = b.reader.m_checked[1] = true;
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    std::atomic<int> pointsSeen{-1};
    std::atomic<int> endsSeen{-1};
    std::thread waiter;
    b.bench.m_onWrite = [&](const std::string& command) {
        if (command != ":STOP")
            return;
        // Assigning to a thread that is still joinable ends the program, so :STOP may come only
        // once in the read.
        waiter = std::thread([&] {
            {
                std::lock_guard<std::mutex> hold(m);
                started = true;
            }
            cv.notify_one();
            b.target.tran.Lock();
            int points = 0;
            for (int i = 0; i < b.target.tran.m_traces->GetSize(); ++i)
                if (CData* d = b.target.tran.m_traces->At(i)->GetData(0))
                    points += d->m_count;
            pointsSeen = points;
            endsSeen = static_cast<int>(b.target.ended.size());
            b.target.tran.Unlock();
        });
        std::unique_lock<std::mutex> hold(m);
        // Holds the read until the thread is running; the predicate also covers a notification
        // sent before the wait begins.
        cv.wait(hold, [&] { return started; });
    };
    ASSERT_TRUE(b.Read());
    waiter.join();
    // Two checked channels of 300 points each give 600.
    EXPECT_EQ(pointsSeen, 600);
    EXPECT_EQ(endsSeen, 1);
}
