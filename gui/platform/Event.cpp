/*
 * A manual-reset event built from a flag, a mutex and a condition variable. SetEvent and
 * ResetEvent change the flag under the mutex, and WaitFor sleeps until it sees the flag or the
 * caller's abandon flag set, or runs out of time.
 */
#include "Event.h"

#include <chrono>

void CEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void CEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool CEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

CEvent::TWaitResult CEvent::WaitFor(int ms, const std::atomic<bool>* abandon)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto done = [&] { return m_set || (abandon && abandon->load()); };
    if (ms < 0)
        m_changed.wait(lock, done);
    else if (!m_changed.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), done))
        return wrTimeout;
    // A set event wins when the abandon flag is true as well.
    return m_set ? wrSignaled : wrAbandoned;
}

void CEvent::Wake()
{
    // Taking the lock orders the wake after a waiter's test of its flag.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_changed.notify_all();
}
