/*
 * Tests worker threads and notices against a fake dispatcher whose queue runs only when the test
 * says so. That lets a test hold a posted call back, stop or delete its thread or notice
 * meanwhile, and then run the call to see that it has the right effect or none. Plain variables
 * shared with a worker are read after WaitFor, a join or a synchronized call; those polled while
 * it runs are atomic.
 */
#include "Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The test's main thread plays the GUI thread: posted calls wait in a
// queue until the test runs them.
class CFakeGui : public ui::CDispatcher {
public:
    // Installed for the life of the object, so it must exist before a thread or notice posts and
    // outlast their use of it.
    CFakeGui() { ui::CDispatcher::Set(this); }
    ~CFakeGui() override { ui::CDispatcher::Set(nullptr); }

    void Post(std::function<void()> fn) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(fn));
        }
        m_posted.notify_all();
    }
    bool IsGuiThread() const override { return std::this_thread::get_id() == m_gui; }

    size_t Queued() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }
    // Runs the calls queued now (not those they post).
    void Drain()
    {
        // The calls are taken out under the lock but run without it: a call may Post, which locks
        // the same mutex and would otherwise deadlock.
        std::deque<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            now.swap(m_queue);
        }
        for (const auto& fn : now)
            fn();
    }
    // Runs posted calls until done() holds; false after a generous limit.
    bool RunUntil(const std::function<bool()>& done) { return Until(done, true); }
    // The same, running nothing meanwhile.
    bool WaitUntil(const std::function<bool()>& done) { return Until(done, false); }

private:
    // Looks at done() again at least about every millisecond, since it may depend on state that
    // changes without a post, such as an atomic set by the worker.
    bool Until(const std::function<bool()>& done, bool run)
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            if (run)
                Drain();
            std::unique_lock<std::mutex> lock(m_mutex);
            // When running calls, a post ends the wait early. Otherwise the condition stays false,
            // so a call left in the queue does not turn the loop into a busy one.
            m_posted.wait_for(lock, 1ms, [&] { return run && !m_queue.empty(); });
        }
        return true;
    }

    // Taken at construction, so the thread that makes this object counts as the GUI thread.
    const std::thread::id m_gui = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};

class CTestThread : public CThread {
public:
    explicit CTestThread(std::function<void(CTestThread&)> body, int* deleted = nullptr)
        : m_body(std::move(body)), m_deleted(deleted)
    {
    }
    ~CTestThread() override
    {
        // Counts destructions, so a test can show that each thread was deleted exactly once.
        if (m_deleted)
            ++*m_deleted;
    }
    using CThread::Synchronize;
    using CThread::WaitEvent;

protected:
    void Execute() override { m_body(*this); }

private:
    std::function<void(CTestThread&)> m_body;
    int* m_deleted;
};

// Each test gets a new dispatcher, made before its body runs and removed after the body's own
// threads and notices are gone.
class Thread : public ::testing::Test {
protected:
    CFakeGui gui;
};
using Notice = Thread;

TEST_F(Thread, SynchronizeRunsOnTheGuiThreadWhileTheWorkerWaits)
{
    // On the GUI thread the call runs at once; a thread never started ends at once.
    CTestThread idle([](CTestThread&) {});
    bool ranHere = false;
    EXPECT_TRUE(idle.Synchronize([&] { ranHere = true; }));
    EXPECT_TRUE(ranHere);
    EXPECT_EQ(gui.Queued(), 0u);
    idle.WaitFor();
    // A second wait must return as well.
    idle.WaitFor();

    std::atomic<bool> returned{false};
    bool result = false, onGui = false;
    int value = 0, seen = 0;
    CTestThread t([&](CTestThread& self) {
        result = self.Synchronize([&] {
            onGui = gui.IsGuiThread();
            value = 1;
        });
        // No lock: Synchronize orders the GUI thread's write before this read.
        seen = value;
        returned = true;
    });
    t.Start();
    // Nothing runs the queue here, so the worker is still held inside Synchronize when returned is
    // checked.
    ASSERT_TRUE(gui.WaitUntil([&] { return gui.Queued() > 0; }));
    EXPECT_FALSE(returned);
    gui.Drain();
    t.WaitFor();
    EXPECT_TRUE(result);
    EXPECT_TRUE(onGui);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(t.Finished());
}

TEST_F(Thread, AnExceptionOfASynchronizedCallReachesTheWorker)
{
    std::string caught;
    CTestThread t([&](CTestThread& self) {
        try {
            self.Synchronize([] { throw std::runtime_error("no file"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    });
    t.Start();
    // No Drain in this test: WaitFor itself runs the call on this thread, and the exception goes
    // to the worker, not to the caller of WaitFor.
    t.WaitFor();
    EXPECT_EQ(caught, "no file");
}

// Terminate drops a synchronized call that has not run yet, unless evenIfTerminated is set. The
// column runs gives both the expected result of Synchronize and whether the call took place.
TEST_F(Thread, WaitForServesTheQueuedCallsThatMayStillRun)
{
    enum TStop { sNotStopped, sWhileBlocked, sBeforeTheCall };
    struct SCase {
        const char* name;
        TStop stop;
        bool evenIfTerminated;
        bool runs;
    };
    const SCase cases[] = {
        {"not stopped", sNotStopped, false, true},
        {"stopped while blocked", sWhileBlocked, false, false},
        {"stopped while blocked, a call that must happen", sWhileBlocked, true, true},
        {"stopped before the call", sBeforeTheCall, false, false},
        {"stopped before the call, a call that must happen", sBeforeTheCall, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Never set, so a wait on it without a limit ends only through Terminate. This makes sure
        // that Synchronize starts on a thread already stopped.
        CEvent never;
        int runs = 0;
        // Starts as the opposite of what is expected, so a result that was never written fails the
        // check.
        bool onGui = false, result = !c.runs;
        auto* t = new CTestThread([&](CTestThread& self) {
            if (c.stop == sBeforeTheCall)
                self.WaitEvent(never, -1);
            result = self.Synchronize(
                [&] {
                    ++runs;
                    onGui = gui.IsGuiThread();
                },
                c.evenIfTerminated);
        });
        t->Start();
        // A queued call proves that the worker has reached Synchronize. The Drain at the end of
        // each round leaves the queue empty for this test.
        if (c.stop == sWhileBlocked) {
            ASSERT_TRUE(gui.WaitUntil([&] { return gui.Queued() > 0; }));
        }
        if (c.stop != sNotStopped)
            t->Terminate();
        // The posted call is left alone: WaitFor serves, or drops, the call.
        t->WaitFor();
        delete t;
        // A posted call that arrives after the delete does nothing.
        gui.Drain();
        EXPECT_EQ(result, c.runs);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(onGui, c.runs);
    }
}

TEST_F(Thread, WaitEventEndsOnSetOnTerminateOrAfterItsTime)
{
    enum TWake { wSet, wTerminate, wNothing };
    struct SCase {
        const char* name;
        int ms;
        TWake wake;
        CEvent::TWaitResult result;
    };
    // A time of -1 means no limit. The limit of 600000 ms is far longer than the test should take,
    // so only Terminate can plausibly end that wait.
    const SCase cases[] = {
        {"set", -1, wSet, CEvent::wrSignaled},
        {"terminated", -1, wTerminate, CEvent::wrAbandoned},
        {"terminated within a limit", 600000, wTerminate, CEvent::wrAbandoned},
        {"time out", 30, wNothing, CEvent::wrTimeout},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEvent event;
        std::atomic<bool> waiting{false};
        CEvent::TWaitResult result = CEvent::wrSignaled;
        std::chrono::steady_clock::duration waited{};
        CTestThread t([&](CTestThread& self) {
            const auto start = std::chrono::steady_clock::now();
            // Set just before the wait, so the event or the stop may come slightly ahead of it;
            // the result must be the same.
            waiting = true;
            result = self.WaitEvent(event, c.ms);
            waited = std::chrono::steady_clock::now() - start;
        });
        t.Start();
        ASSERT_TRUE(gui.WaitUntil([&] { return waiting.load(); }));
        if (c.wake == wSet)
            event.SetEvent();
        else if (c.wake == wTerminate)
            t.Terminate();
        t.WaitFor();
        EXPECT_EQ(result, c.result);
        if (c.wake == wNothing) {
            // Only the lower bound is checked, as a busy machine may wake the thread late.
            EXPECT_GE(waited, std::chrono::milliseconds(c.ms));
        }
    }
}

// The end of a thread posts a notice, and OnEnded runs when that notice does. A Terminate or a
// delete in between cancels it: the notice stays queued, as posted = 1 shows, but ended stays 0.
TEST_F(Thread, OnEndedComesOnTheGuiThreadOnlyForAThreadThatEndedByItself)
{
    enum TOwner { oLetsItEnd, oStopsIt, oStopsItAfterItEnded, oDeletesItFirst };
    struct SCase {
        const char* name;
        TOwner owner;
        size_t posted;  // notices queued when the owner is done with it
        int ended;
    };
    const SCase cases[] = {
        {"ends by itself", oLetsItEnd, 0, 1},
        {"stopped", oStopsIt, 0, 0},
        {"stopped after it ended", oStopsItAfterItEnded, 1, 0},
        {"deleted before its notice ran", oDeletesItFirst, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEvent never;
        int ended = 0;
        bool onGui = false;
        CTestThread* t = new CTestThread([&](CTestThread& self) {
            // Held here until Terminate, so this thread cannot end by itself first; the other
            // cases return at once.
            if (c.owner == oStopsIt)
                self.WaitEvent(never, -1);
        });
        t->OnEnded = [&] {
            ++ended;
            onGui = gui.IsGuiThread();
            t->WaitFor();
            delete t;
            t = nullptr;
        };
        t->Start();
        switch (c.owner) {
        case oLetsItEnd:
            ASSERT_TRUE(gui.RunUntil([&] { return t == nullptr; }));
            break;
        case oStopsIt:
            // Stopped before its end, so no notice is posted at all.
            t->Terminate();
            t->WaitFor();
            break;
        case oStopsItAfterItEnded:
            // WaitFor returns with the notice still queued; it does not run OnEnded.
            t->WaitFor();
            t->Terminate();
            break;
        case oDeletesItFirst:
            t->WaitFor();
            delete t;
            t = nullptr;
            break;
        }
        EXPECT_EQ(gui.Queued(), c.posted);
        gui.Drain();
        // Null where OnEnded or the owner has already deleted the thread, and then this does
        // nothing.
        delete t;
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(onGui, c.ended > 0);
    }
}

// Mixes three ways of ending over 300 rounds, 100 of each. The counts at the end show that each
// thread was deleted once and that OnEnded ran just for those left alone.
TEST_F(Thread, StartingStoppingAndEndingRaceWithoutHarm)
{
    CEvent set;
    set.SetEvent();
    int made = 0, deleted = 0, ended = 0;
    for (int i = 0; i < 300; ++i) {
        CTestThread* t = new CTestThread(
            [&set](CTestThread& self) {
                for (int k = 0; k < 3; ++k) {
                    // False means that the thread was stopped. Each call needs the GUI side, so
                    // the worker gets on only while RunUntil, Drain or WaitFor serves it.
                    if (!self.Synchronize([] {}))
                        return;
                    self.WaitEvent(set, 10000);
                }
                self.Synchronize([] {}, true);
            },
            &deleted);
        ++made;
        t->OnEnded = [&] {
            ++ended;
            t->WaitFor();
            delete t;
            t = nullptr;
        };
        t->Start();
        switch (i % 3) {
        case 0:  // left to end by itself
            ASSERT_TRUE(gui.RunUntil([&] { return t == nullptr; }));
            break;
        case 1:  // stopped at once
            t->Terminate();
            break;
        default:  // stopped midway, or already ended by itself
            gui.Drain();
            if (t)
                t->Terminate();
            break;
        }
        // Null once OnEnded has cleaned up; otherwise the owner waits before it deletes.
        if (t)
            t->WaitFor();
        delete t;
    }
    // Runs what earlier rounds left in the queue for threads that are deleted by now.
    gui.Drain();
    EXPECT_EQ(deleted, made);
    // Only those left to end: a stopped thread's owner cleans up itself.
    EXPECT_EQ(ended, made / 3);
}

TEST_F(Notice, RaisesLeaveOneCallPendingUntilItStarts)
{
    int calls = 0;
    bool raiseInside = false;
    ui::CNotice notice([&] {
        ++calls;
        // exchange clears the flag as it reads it, so the call raises again once and not on every
        // run.
        if (std::exchange(raiseInside, false))
            notice.Raise();
    });
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            notice.Raise();
    });
    worker.join();
    EXPECT_TRUE(notice.Pending());
    // 1000 raises with nothing drained share a single queued call.
    EXPECT_EQ(gui.Queued(), 1u);
    gui.Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(notice.Pending());

    // A Raise once the call started posts again.
    raiseInside = true;
    notice.Raise();
    // Runs the second call, whose own Raise posts a third. Drain took its list before that, so the
    // third waits for the next Drain.
    gui.Drain();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(notice.Pending());
    gui.Drain();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(gui.Queued(), 0u);
}

TEST_F(Notice, TheLastRaiseIsAlwaysFollowedByACall)
{
    const int raises = 2000;
    std::atomic<int> count{0};
    std::atomic<bool> done{false};
    int calls = 0, seen = 0;
    ui::CNotice notice([&] {
        ++calls;
        // The worker counts before it raises, so a call that starts after the last Raise sees all
        // 2000.
        seen = count;
    });
    std::thread worker([&] {
        for (int i = 0; i < raises; ++i) {
            ++count;
            notice.Raise();
        }
        done = true;
    });
    // done is read first: it is set after the last Raise, so a notice no longer pending then has
    // had its final call. In the other order a Raise could slip in between the two reads.
    EXPECT_TRUE(gui.RunUntil([&] { return done && !notice.Pending(); }));
    worker.join();
    EXPECT_EQ(seen, raises);
    EXPECT_GE(calls, 1);
    // Raises that find a call pending are merged into it, so there may be far fewer calls than
    // raises.
    EXPECT_LE(calls, raises);
}

TEST_F(Notice, ACallPostedBeforeItsDestructionDoesNothing)
{
    int calls = 0;
    {
        ui::CNotice notice([&] { ++calls; });
        notice.Raise();
    }
    // The queued call outlives the notice and must not touch it when it runs.
    EXPECT_EQ(gui.Queued(), 1u);
    gui.Drain();
    EXPECT_EQ(calls, 0);
}

}  // namespace
