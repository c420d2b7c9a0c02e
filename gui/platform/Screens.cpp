/*
 * Answers monitor geometry queries from one of two sources: the list held by TestMonitors while it
 * has entries, otherwise Qt's current screens. The public queries test that list first, and only
 * when it is empty do they ask QGuiApplication. Nothing is cached on the Qt path, so a call sees
 * the screens as they are at that moment. The list is a plain static without a lock.
 */
#include "Screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Set by tests only; the screens when empty.
std::vector<TRect>& TestMonitors()
{
    static std::vector<TRect> monitors;
    return monitors;
}

TRect ToRect(const QRect& r)
{
    // QRect::right() is left + width - 1, so the edges are built from the size: a screen 1920 wide
    // at 0 gives right 1920, not 1919.
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QScreen* ScreenAt(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (index >= 0 && index < screens.size())
        return screens[index];
    // May be null when there is no screen, so callers test the result.
    return QGuiApplication::primaryScreen();
}

TRect TestMonitorAt(int index)
{
    const std::vector<TRect>& monitors = TestMonitors();
    // front() needs a non-empty list; callers check that first.
    return index >= 0 && index < static_cast<int>(monitors.size()) ? monitors[index] : monitors.front();
}

long long Overlap(const TRect& a, const TRect& b)
{
    // Widened before subtracting, so far apart edges cannot overflow int.
    const long long w = static_cast<long long>(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const long long h = static_cast<long long>(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    // Both signs are tested because two negative extents, say -10 and -20, would multiply to a
    // positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

void SetMonitorsForTest(std::vector<TRect> monitors)
{
    TestMonitors() = std::move(monitors);
}

int MonitorCount()
{
    if (!TestMonitors().empty())
        return static_cast<int>(TestMonitors().size());
    return static_cast<int>(QGuiApplication::screens().size());
}

TRect MonitorBounds(int index)
{
    if (!TestMonitors().empty())
        return TestMonitorAt(index);
    QScreen* screen = ScreenAt(index);
    return screen ? ToRect(screen->geometry()) : TRect{};
}

TRect MonitorWorkArea(int index)
{
    if (!TestMonitors().empty())
        return TestMonitorAt(index);
    QScreen* screen = ScreenAt(index);
    return screen ? ToRect(screen->availableGeometry()) : TRect{};
}

int MonitorOf(const QWidget* widget)
{
    if (!TestMonitors().empty()) {
        if (!widget)
            return 0;
        // The frame of the top-level window, since a child's own geometry is relative to its
        // parent.
        const TRect frame = ToRect(widget->window()->frameGeometry());
        const std::vector<TRect>& monitors = TestMonitors();
        int best = 0;
        long long bestArea = 0;
        for (int i = 0; i < static_cast<int>(monitors.size()); ++i) {
            const long long area = Overlap(frame, monitors[i]);
            // Strictly greater: a tie keeps the lower index, and a window outside all monitors
            // keeps 0.
            if (area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        return best;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qsizetype index = screens.indexOf(screen);
    // indexOf gives -1 for a screen not in the list.
    return index < 0 ? 0 : static_cast<int>(index);
}

TRect VirtualDesktop()
{
    if (!TestMonitors().empty()) {
        // Starts from a real monitor; an empty rectangle would pull the point 0,0 into the union.
        TRect all = TestMonitors().front();
        for (const TRect& r : TestMonitors()) {
            all.left = std::min(all.left, r.left);
            all.top = std::min(all.top, r.top);
            all.right = std::max(all.right, r.right);
            all.bottom = std::max(all.bottom, r.bottom);
        }
        return all;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->virtualGeometry()) : TRect{};
}

}  // namespace ui
