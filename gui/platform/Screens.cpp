#include "Screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

TRect ToRect(const QRect& r)
{
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QScreen* ScreenAt(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (index >= 0 && index < screens.size())
        return screens[index];
    return QGuiApplication::primaryScreen();
}

}  // namespace

int MonitorCount()
{
    return static_cast<int>(QGuiApplication::screens().size());
}

TRect MonitorBounds(int index)
{
    QScreen* screen = ScreenAt(index);
    return screen ? ToRect(screen->geometry()) : TRect{};
}

TRect MonitorWorkArea(int index)
{
    QScreen* screen = ScreenAt(index);
    return screen ? ToRect(screen->availableGeometry()) : TRect{};
}

int MonitorOf(const QWidget* widget)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qsizetype index = screens.indexOf(screen);
    return index < 0 ? 0 : static_cast<int>(index);
}

TRect VirtualDesktop()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->virtualGeometry()) : TRect{};
}

}  // namespace ui
