#pragma once
// The program's way for workers to reach the GUI thread: queued calls on
// the application object, run by its event loop.

#include "Thread.h"

namespace ui {

class CQtDispatcher : public CDispatcher {
public:
    // Runs fn inside Guard: an exception never reaches the event loop.
    void Post(std::function<void()> fn) override;
    bool IsGuiThread() const override;
};

}  // namespace ui
