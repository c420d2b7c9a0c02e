#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

Modal::Handler& CurrentHandler()
{
    static Modal::Handler handler;
    return handler;
}

}  // namespace

Modal::Handler Modal::SetHandler(Handler handler)
{
    AssertGuiThread();
    Handler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

bool Modal::HasHandler()
{
    return static_cast<bool>(CurrentHandler());
}

int Modal::Run(QDialog* dialog, const QString& className)
{
    AssertGuiThread();
    if (CurrentHandler()) {
        // A copy: the handler may set another one while it runs.
        Handler handler = CurrentHandler();
        return handler(ModalRequest{className, dialog->windowTitle(), dialog});
    }
    return dialog->exec();
}

void AssertGuiThread()
{
    // Cheap enough to keep in every build: a widget touched off the GUI
    // thread is a fault that shows only rarely, and then as a crash.
    if (qApp && QThread::currentThread() != qApp->thread()) {
        std::fputs("zq9: GUI call off the GUI thread\n", stderr);
        std::abort();
    }
}

}  // namespace ui
