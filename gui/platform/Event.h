#pragma once
// A manual-reset event: set, it stays set and releases every waiter until
// reset. Waits block on a condition variable and measure time on the
// monotonic clock; nothing polls.

#include <atomic>
#include <condition_variable>
#include <mutex>

class CEvent {
public:
    enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned };

    void SetEvent();
    void ResetEvent();
    bool IsSet() const;

    // Until the event is set or ms milliseconds have passed (ms below 0:
    // no limit). A waiter also returns, with wrAbandoned, once *abandon is
    // true and Wake() was called after it was set.
    TWaitResult WaitFor(int ms, const std::atomic<bool>* abandon = nullptr);
    // Lets waiters look at their abandon flag again.
    void Wake();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
