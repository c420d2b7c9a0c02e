#include "App.h"

#include "IconCacheStyle.h"

#include <QApplication>
#include <QFont>

#include <cfenv>
#include <clocale>

namespace ui {

void InitApplication()
{
    // No display name: Qt on X11 would append it to every window title,
    // and the program's captions are exact texts.
    QApplication::setApplicationName(QStringLiteral("ZQ9 Circuit Simulator"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zq9"));
    // QApplication takes the user's locale; number texts must not.
    std::setlocale(LC_NUMERIC, "C");
    fedisableexcept(FE_ALL_EXCEPT);
    // Font names stay as files give them; these have no Linux font.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"));
    QApplication::setStyle(new IconCacheStyle(QApplication::style()->name()));
}

}  // namespace ui
