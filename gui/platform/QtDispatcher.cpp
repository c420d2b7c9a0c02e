#include "QtDispatcher.h"

#include "Guard.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace ui {

void CQtDispatcher::Post(std::function<void()> fn)
{
    // No application, no event loop to run it: the call is dropped.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [fn = std::move(fn)] { Guard(fn); }, Qt::QueuedConnection);
}

bool CQtDispatcher::IsGuiThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace ui
