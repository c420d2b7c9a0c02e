/*
 * Checks that Add numbers the images from 0, for a pixmap and an icon alike, and that Icon answers
 * an index outside the list with a null icon.
 */
#include "ImageList.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ImageList, IndicesOutOfRangeGiveANullIcon)
{
    ui::TImageList list;
    EXPECT_TRUE(list.Icon(0).isNull());
    QPixmap red(16, 16);
    red.fill(Qt::red);
    EXPECT_EQ(list.Add(red), 0);
    EXPECT_EQ(list.Add(QIcon(red)), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Icon(1).isNull());
    EXPECT_EQ(list.Icon(0).pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    // With two images the valid indices are 0 and 1, so 2 is the first one past the end.
    for (int index : {-1, 2, INT_MAX, INT_MIN})
        EXPECT_TRUE(list.Icon(index).isNull()) << index;
}

}  // namespace
