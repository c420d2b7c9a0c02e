#include "QtDispatcher.h"

#include "Guard.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <deque>
#include <mutex>

namespace ui {

namespace {

// The calls pass through this lock rather than through Qt's event queue:
// what a worker hands over is then ordered by a lock every checker sees.
std::mutex g_lock;
std::deque<std::function<void()>> g_calls;

void RunQueued()
{
    for (;;) {
        std::function<void()> fn;
        {
            const std::lock_guard<std::mutex> lock(g_lock);
            if (g_calls.empty())
                return;
            fn = std::move(g_calls.front());
            g_calls.pop_front();
        }
        // A call that opens a modal loop lets the later ones run inside it.
        Guard(fn);
    }
}

}  // namespace

void CQtDispatcher::Post(std::function<void()> fn)
{
    // No application, no event loop to run it: the call is dropped.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        g_calls.push_back(std::move(fn));
    }
    QMetaObject::invokeMethod(app, [] { RunQueued(); }, Qt::QueuedConnection);
}

bool CQtDispatcher::IsGuiThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void CQtDispatcher::Clear()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        dropped.swap(g_calls);
    }
}

}  // namespace ui
