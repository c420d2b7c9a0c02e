#include "Shell.h"

#include "Modal.h"
#include "QtText.h"

#include <QCoreApplication>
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
    // A name without a scheme is a file of the program's folder, never a
    // host; other schemes than the web and files are not handed on.
    const QUrl url = QUrl::fromUserInput(text, QCoreApplication::applicationDirPath(),
                                         QUrl::AssumeLocalFile);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("file") && scheme != QLatin1String("mailto")))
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
