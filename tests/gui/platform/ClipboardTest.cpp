/*
 * Puts text, a picture, and text with a binary payload on the clipboard through the ui functions
 * and reads them back. Each test sets the clipboard before it reads it, so none depends on what
 * another left there.
 */
#include "GuiTest.h"

#include "Clipboard.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Clipboard, TextRoundTrips)
{
    ui::SetClipboardText("Zeile \xc3\xbc\nzwei\t3");
    EXPECT_EQ(ui::GetClipboardText(), "Zeile \xc3\xbc\nzwei\t3");
    EXPECT_FALSE(ui::HasDataClip());
}

TEST(Clipboard, PictureRoundTrips)
{
    // Unequal sides and different colours in two opposite corners show up a flipped, transposed or
    // channel-swapped copy.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(4, 2, qRgb(0, 0, 255));
    ui::SetClipboardPicture(image);
    ASSERT_TRUE(ui::HasClipboardPicture());
    const QImage back = ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(4, 2), qRgb(0, 0, 255));
    EXPECT_EQ(back.pixel(2, 1), qRgb(255, 255, 255));
}

TEST(Clipboard, TheDataFormatCarriesBytesUnchanged)
{
    // The length is given because the bytes include NULs, at which a plain C string would end.
    const std::string bytes("\x01\0\0\x80\xff\0z", 7);
    ui::SetClipboardData("<Trace/>", bytes);
    ASSERT_TRUE(ui::HasDataClip());
    EXPECT_EQ(ui::GetDataClip(), bytes);
    EXPECT_EQ(ui::GetClipboardText(), "<Trace/>");

    // Presence is separate from content: an empty payload still counts as a data clip.
    ui::SetClipboardData("", std::string());
    EXPECT_TRUE(ui::HasDataClip());
    EXPECT_EQ(ui::GetDataClip(), "");

    ui::SetClipboardText("plain");
    EXPECT_FALSE(ui::HasDataClip());
    EXPECT_EQ(ui::GetDataClip(), "");
}

}  // namespace
