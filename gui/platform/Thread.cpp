#include "Thread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Read by workers, so atomic although only the GUI thread sets it.
std::atomic<CDispatcher*> g_dispatcher{nullptr};

}  // namespace

void CDispatcher::Set(CDispatcher* dispatcher)
{
    g_dispatcher = dispatcher;
}

CDispatcher* CDispatcher::Get()
{
    return g_dispatcher;
}

struct CNotice::SState {
    explicit SState(std::function<void()> f) : fn(std::move(f)) {}
    const std::function<void()> fn;
    std::atomic<bool> pending{false};
};

CNotice::CNotice(std::function<void()> fn) : m_state(std::make_shared<SState>(std::move(fn))) {}

CNotice::~CNotice() = default;

void CNotice::Raise()
{
    CDispatcher* dispatcher = CDispatcher::Get();
    if (!dispatcher || m_state->pending.exchange(true))
        return;
    dispatcher->Post([weak = std::weak_ptr<SState>(m_state)] {
        const std::shared_ptr<SState> state = weak.lock();
        if (!state)
            return;
        // Cleared before fn: a Raise while fn runs needs a call of its own.
        state->pending = false;
        state->fn();
    });
}

bool CNotice::Pending() const
{
    return m_state->pending;
}

}  // namespace ui

// Named, not anonymous: CThread::SShared holds these.
namespace threadcall {

// One Synchronize call, on the worker's stack while it waits.
struct SCall {
    enum TStage { sQueued, sRunning, sDone };
    SCall(const std::function<void()>& f, bool even) : fn(&f), evenIfTerminated(even) {}
    const std::function<void()>* fn;
    bool evenIfTerminated;
    TStage stage = sQueued;
    bool ran = false;
    std::exception_ptr error;
};

}  // namespace threadcall

struct CThread::SShared {
    std::atomic<bool> terminate{false};
    std::mutex mutex;
    // A call queued or done, Execute returned, or a termination request.
    std::condition_variable changed;
    // Guarded by mutex.
    std::deque<threadcall::SCall*> calls;
    bool servePosted = false;
    bool finished = false;
    std::vector<CEvent*> waits;
    // The GUI thread's alone.
    bool started = false;
    std::function<void()> onEnded;

    // GUI thread, lock held: runs (or, after a termination request, drops)
    // the next queued call with the lock released; false when none is queued.
    bool ServeOne(std::unique_lock<std::mutex>& lock)
    {
        if (calls.empty())
            return false;
        threadcall::SCall& call = *calls.front();
        calls.pop_front();
        if (!terminate || call.evenIfTerminated) {
            call.stage = threadcall::SCall::sRunning;
            lock.unlock();
            std::exception_ptr error;
            try {
                (*call.fn)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            call.ran = true;
            call.error = error;
        }
        // The worker may leave, and free call, once this is seen.
        call.stage = threadcall::SCall::sDone;
        changed.notify_all();
        return true;
    }

    // The posted call: serves every call queued so far.
    void ServePosted()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Calls queued from now on post again.
        servePosted = false;
        while (ServeOne(lock)) {
        }
    }
};

CThread::CThread() : m_shared(std::make_shared<SShared>()) {}

CThread::~CThread() = default;

void CThread::Start()
{
    if (m_shared->started)
        return;
    m_shared->started = true;
    m_shared->onEnded = OnEnded;
    m_thread = std::thread([this, shared = m_shared] {
        Execute();
        const bool byItself = !shared->terminate;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->finished = true;
        }
        shared->changed.notify_all();
        ui::CDispatcher* dispatcher = ui::CDispatcher::Get();
        if (!byItself || !shared->onEnded || !dispatcher)
            return;
        dispatcher->Post([weak = std::weak_ptr<SShared>(shared)] {
            const std::shared_ptr<SShared> state = weak.lock();
            // Deleted, or stopped by an owner that cleans up itself.
            if (!state || state->terminate)
                return;
            state->onEnded();
        });
    });
}

void CThread::Terminate()
{
    SShared& s = *m_shared;
    s.terminate = true;
    {
        // Under the lock: a wait cannot leave, and free its event, meanwhile.
        std::lock_guard<std::mutex> lock(s.mutex);
        for (CEvent* event : s.waits)
            event->Wake();
    }
    s.changed.notify_all();
}

bool CThread::Terminated() const
{
    return m_shared->terminate;
}

const std::atomic<bool>& CThread::TerminateRequest() const
{
    return m_shared->terminate;
}

bool CThread::Finished() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->finished;
}

void CThread::WaitFor()
{
    if (!m_thread.joinable())
        return;
    SShared& s = *m_shared;
    const ui::CDispatcher* dispatcher = ui::CDispatcher::Get();
    // Without a dispatcher (removed at exit) the waiter is the only one left to serve.
    const bool serve = !dispatcher || dispatcher->IsGuiThread();
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        while (!s.finished) {
            if (!serve || !s.ServeOne(lock))
                s.changed.wait(lock);
        }
    }
    m_thread.join();
}

bool CThread::Synchronize(const std::function<void()>& fn, bool evenIfTerminated)
{
    if (Terminated() && !evenIfTerminated)
        return false;
    ui::CDispatcher* dispatcher = ui::CDispatcher::Get();
    if (!dispatcher)
        return false;
    if (dispatcher->IsGuiThread()) {
        fn();
        return true;
    }
    SShared& s = *m_shared;
    threadcall::SCall call(fn, evenIfTerminated);
    bool post;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back(&call);
        post = !std::exchange(s.servePosted, true);
    }
    // Wakes a WaitFor, which serves the call itself.
    s.changed.notify_all();
    if (post) {
        dispatcher->Post([weak = std::weak_ptr<SShared>(m_shared)] {
            if (const std::shared_ptr<SShared> state = weak.lock())
                state->ServePosted();
        });
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto withdrawn = [&] { return call.stage == threadcall::SCall::sQueued && !evenIfTerminated && s.terminate; };
    s.changed.wait(lock, [&] { return call.stage == threadcall::SCall::sDone || withdrawn(); });
    if (call.stage != threadcall::SCall::sDone) {
        s.calls.erase(std::find(s.calls.begin(), s.calls.end(), &call));
        return false;
    }
    if (call.error)
        std::rethrow_exception(call.error);
    return call.ran;
}

CEvent::TWaitResult CThread::WaitEvent(CEvent& event, int ms)
{
    SShared& s = *m_shared;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.waits.push_back(&event);
    }
    const CEvent::TWaitResult result = event.WaitFor(ms, &s.terminate);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.waits.erase(std::find(s.waits.begin(), s.waits.end(), &event));
    }
    return result;
}
