/*
 * Compares the monitor functions with what Qt reports for the screens of the running application,
 * including the fallback to the primary screen for an index out of range or a null widget.
 */
#include "Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Screens, MonitorsInIndexOrderAndOutOfRangeGivesThePrimary)
{
    ASSERT_GE(ui::MonitorCount(), 1);
    const QRect g = QGuiApplication::screens().first()->geometry();
    const TRect first = ui::MonitorBounds(0);
    EXPECT_EQ(first.left, g.left());
    EXPECT_EQ(first.top, g.top());
    // Widths are compared because QRect::right() is left + width - 1, while the right side of a
    // TRect lies one past the last pixel.
    EXPECT_EQ(first.right - first.left, g.width());
    EXPECT_EQ(first.bottom - first.top, g.height());
    const QRect p = QGuiApplication::primaryScreen()->geometry();
    // Just below the first index and just past the last.
    for (int index : {-1, ui::MonitorCount()}) {
        const TRect r = ui::MonitorBounds(index);
        EXPECT_EQ(r.left, p.left());
        EXPECT_EQ(r.right - r.left, p.width());
    }
    const TRect all = ui::VirtualDesktop();
    EXPECT_LE(all.left, first.left);
    EXPECT_GE(all.right, first.right);
    QWidget widget;
    const int of = ui::MonitorOf(&widget);
    EXPECT_GE(of, 0);
    EXPECT_LT(of, ui::MonitorCount());
    EXPECT_EQ(ui::MonitorOf(nullptr), static_cast<int>(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen())));
}

}  // namespace
