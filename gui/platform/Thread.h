#pragma once
// Worker threads and how they reach the GUI thread.
//
// The GUI thread creates, starts, joins and deletes every CThread; no
// thread frees itself. A worker talks to the GUI thread in two ways:
// - Synchronize(fn): fn runs on the GUI thread while the worker blocks,
//   for calls whose effect the worker needs. The worker queues fn and
//   wakes the GUI thread with one posted call; a GUI thread that waits
//   for the worker's end (WaitFor) runs the queued calls itself, so
//   stopping never deadlocks.
// - CNotice::Raise(): a coalesced, non-blocking request (a redraw).
// Posted calls hold the thread's state weakly: one that arrives after its
// object was deleted does nothing.

#include "Event.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace ui {

// How workers reach the GUI thread. The program installs a Qt one; tests a fake.
class CDispatcher {
public:
    virtual ~CDispatcher() = default;
    // Queues fn to run on the GUI thread; callable from any thread.
    virtual void Post(std::function<void()> fn) = 0;
    // True on the GUI thread.
    virtual bool IsGuiThread() const = 0;
    // Set on the GUI thread while no worker runs; nullptr removes it.
    static void Set(CDispatcher* dispatcher);  // not owned
    static CDispatcher* Get();
};

// A coalesced notice: Raise from any thread posts at most one pending call
// of fn; the next Raise after fn started posts again, so the last Raise is
// always followed by a call. Created and destroyed on the GUI thread.
class CNotice {
public:
    explicit CNotice(std::function<void()> fn);
    ~CNotice();
    CNotice(const CNotice&) = delete;
    CNotice& operator=(const CNotice&) = delete;

    // Does nothing while no dispatcher is installed.
    void Raise();
    bool Pending() const;

private:
    struct SState;
    std::shared_ptr<SState> m_state;
};

}  // namespace ui

class CThread {
public:
    CThread();
    // Only after WaitFor or before Start (a thread still running ends the
    // program, as a joinable std::thread does).
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Runs Execute on a std::thread; a second call does nothing.
    void Start();
    // Sets the termination request and wakes the thread's event wait and a
    // blocked Synchronize.
    void Terminate();
    bool Terminated() const;
    const std::atomic<bool>& TerminateRequest() const;
    // Execute has returned.
    bool Finished() const;
    // GUI thread: blocks until Execute returned, running this thread's
    // queued Synchronize calls (and no other event) meanwhile, then joins.
    // Safe to call twice or on a thread never started. On another thread it
    // only waits and joins. Never call it from inside one of this thread's
    // Synchronize calls: the worker waits for that call to return.
    void WaitFor();

    // Called on the GUI thread (through the dispatcher) when Execute
    // returned without a termination request, and none came before the
    // call ran: the owner joins (WaitFor), deletes the thread and clears
    // its pointer there. Set before Start.
    std::function<void()> OnEnded;

protected:
    virtual void Execute() = 0;
    // Worker: runs fn on the GUI thread and blocks until it ran; true when
    // it ran. After a termination request returns false without running fn,
    // unless evenIfTerminated (calls whose effect must happen even when
    // stopping). On the GUI thread fn runs at once. False while no
    // dispatcher is installed. An exception of fn is rethrown here.
    bool Synchronize(const std::function<void()>& fn, bool evenIfTerminated = false);
    // Worker: event.WaitFor(ms), which also returns, with wrAbandoned, on
    // Terminate.
    CEvent::TWaitResult WaitEvent(CEvent& event, int ms);

private:
    struct SShared;
    // Shared with the calls this thread posts, which hold it weakly.
    std::shared_ptr<SShared> m_shared;
    std::thread m_thread;
};
