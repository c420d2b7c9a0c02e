#pragma once
// The program's way for workers to reach the GUI thread: one queue of
// calls, drained by a queued call on the application object.

#include "Thread.h"

namespace ui {

class CQtDispatcher : public CDispatcher {
public:
    // Runs fn inside Guard: an exception never reaches the event loop.
    void Post(std::function<void()> fn) override;
    bool IsGuiThread() const override;
    // Drops the calls that never ran, when their event loop is gone.
    void Clear();
};

}  // namespace ui
