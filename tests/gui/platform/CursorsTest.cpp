/*
 * Registers pictures as cursors under numeric ids and checks which cursor a widget then shows for
 * an id. Registrations outlast a test, so no test may assume that a valid id is still free.
 */
#include "Cursors.h"

#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Cursors, ARegisteredCursorIsWhatItsIdSets)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::black);
    ASSERT_TRUE(ui::RegisterCursor(12, picture, QPoint(3, 5)));
    QWidget widget;
    ui::SetCursor(&widget, 12);
    EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
    // Equal cache keys mean that the cursor holds the same pixmap contents, with no need to
    // compare pixels.
    EXPECT_EQ(widget.cursor().pixmap().cacheKey(), picture.cacheKey());
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(3, 5));

    // A hot spot off the picture is moved onto it.
    ASSERT_TRUE(ui::RegisterCursor(1, picture, QPoint(40, -4)));
    EXPECT_EQ(ui::CursorFor(1).hotSpot(), QPoint(15, 0));
}

TEST(Cursors, UnknownIdsSetTheArrow)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::black);
    EXPECT_FALSE(ui::RegisterCursor(5, picture, QPoint()));
    EXPECT_FALSE(ui::RegisterCursor(41, picture, QPoint()));
    ASSERT_TRUE(ui::RegisterCursor(20, picture, QPoint()));
    // A null picture is accepted and takes the registration away, so 20 shows the arrow again
    // below.
    ASSERT_TRUE(ui::RegisterCursor(20, QPixmap(), QPoint()));
    // 39 is unknown whatever an earlier test of the process registered.
    ASSERT_TRUE(ui::RegisterCursor(39, QPixmap(), QPoint()));
    QWidget widget;
    for (int id : {5, 41, 20, 39, 99, -1000}) {
        // Starting from the hourglass proves that the arrow comes from the second call and is not
        // just the widget's default.
        ui::SetCursor(&widget, ui::crHourGlass);
        ui::SetCursor(&widget, id);
        EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor) << id;
    }
    EXPECT_EQ(ui::CursorFor(ui::crHourGlass).shape(), Qt::WaitCursor);
    ui::SetCursor(nullptr, 12);
}

}  // namespace
