#include "Shell.h"

#include "Modal.h"
#include "QtText.h"

#include <QDesktopServices>

namespace ui {

namespace {

ShellOpenHandler& Handler()
{
    static ShellOpenHandler handler;
    return handler;
}

}  // namespace

bool ShellOpen(const AnsiString& target)
{
    AssertGuiThread();
    const QString text = toQ(target).trimmed();
    if (text.isEmpty())
        return false;
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        return false;
    if (Handler())
        return Handler()(url);
    return QDesktopServices::openUrl(url);
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler)
{
    ShellOpenHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace ui
