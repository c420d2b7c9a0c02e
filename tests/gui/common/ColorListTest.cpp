#include "ColorList.h"

#include "Drawing.h"
#include "Modal.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QPainterCanvas.h"

#include <QColorDialog>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace color_list_test {

using guitest::Pixel;

constexpr TColor kBack = 0x00FFFF;  // yellow, so white and black frames show

QImage DrawItem(TColor item_color)
{
    QListWidget list;
    auto* item = new QListWidgetItem("Trace", &list);
    SetObjColor(item, item_color);
    QImage image(120, 18, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        ui::QPainterCanvas canvas(&image);
        outcolor(&canvas, &list, 0, TRect{0, 0, 120, 18}, true, kBack);
    }
    return image;
}

TEST(ColorList, SwatchFramesAndText)
{
    // Item 0..120 x 0..18: swatch 2..25 x 2..16, black frame through
    // (1,1)-(25,16), white one through (0,0)-(26,17).
    for (TColor c : {TColor(0x0000FF), kMixedColor}) {
        SCOPED_TRACE(c);
        const QImage image = DrawItem(c);
        EXPECT_EQ(Pixel(image, 1, 1), 0x000000u);
        EXPECT_EQ(Pixel(image, 25, 8), 0x000000u);
        EXPECT_EQ(Pixel(image, 10, 16), 0x000000u);
        EXPECT_EQ(Pixel(image, 0, 0), 0xFFFFFFu);
        EXPECT_EQ(Pixel(image, 26, 8), 0xFFFFFFu);
        EXPECT_EQ(Pixel(image, 10, 17), 0xFFFFFFu);
        EXPECT_EQ(Pixel(image, 60, 17), kBack);
        // The text starts at left + 30: ink there, none just before it (the
        // third hatch stroke ends at (28, 1), its end pixel left out).
        bool ink = false;
        for (int x = 30; x < 60; ++x)
            for (int y = 1; y < 17; ++y)
                ink = ink || Pixel(image, x, y) != kBack;
        EXPECT_TRUE(ink);
        for (int x = 28; x < 30; ++x)
            for (int y = 0; y < 18; ++y)
                EXPECT_EQ(Pixel(image, x, y), kBack) << x << "," << y;
    }
}

TEST(ColorList, SolidOrHatchedSwatch)
{
    const QImage solid = DrawItem(0x0000FF);
    for (int x = 2; x < 25; ++x)
        for (int y = 2; y < 16; ++y)
            EXPECT_EQ(Pixel(solid, x, y), 0x0000FFu) << x << "," << y;

    // Mixed colours: white with black diagonal strokes.
    const QImage mixed = DrawItem(kMixedColor);
    int white = 0, black = 0;
    for (int x = 2; x < 25; ++x) {
        for (int y = 2; y < 16; ++y) {
            const TColor p = Pixel(mixed, x, y);
            white += p == 0xFFFFFF;
            black += p == 0x000000;
            EXPECT_TRUE(p == 0xFFFFFF || p == 0x000000) << x << "," << y;
        }
    }
    EXPECT_GT(white, 150);
    EXPECT_GT(black, 20);
    // The first stroke from (2, 11) up to (12, 1) passes (7, 6).
    EXPECT_EQ(Pixel(mixed, 7, 6), 0x000000u);
}

TEST(ColorList, EditColorCancelledChangesNothingAcceptedUpdatesBoth)
{
    QListWidget list;
    auto* item = new QListWidgetItem("Grid", &list);
    SetObjColor(item, 0x123456);
    list.setCurrentItem(item);
    const AnsiString saved = CustomColors;
    CustomColors = "";
    {
        ui::ScopedModalHandler cancel([](const ui::ModalRequest&) { return ui::mrCancel; });
        EXPECT_FALSE(editcolor(&list));
    }
    EXPECT_EQ(GetObjColor(item), 0x123456u);
    EXPECT_EQ(CustomColors, "");
    {
        // OK on the same colour still writes the custom colours back.
        ui::ScopedModalHandler ok([](const ui::ModalRequest&) { return ui::mrOk; });
        EXPECT_TRUE(editcolor(&list));
    }
    EXPECT_EQ(GetObjColor(item), 0x123456u);
    EXPECT_NE(CustomColors.Pos("ColorA=FFFFFF"), 0) << CustomColors.str();
    EXPECT_NE(CustomColors.Pos("ColorP=FFFFFF"), 0) << CustomColors.str();
    {
        ui::ScopedModalHandler pick([](const ui::ModalRequest& r) {
            static_cast<QColorDialog*>(r.widget)->setCurrentColor(QColor(255, 0, 0));
            return ui::mrOk;
        });
        TColor c = 0;
        EXPECT_TRUE(editcolor(c));
        EXPECT_EQ(c, 0x0000FFu);
        EXPECT_TRUE(editcolor(&list));
        EXPECT_EQ(GetObjColor(item), 0x0000FFu);
    }
    CustomColors = saved;
}

}  // namespace color_list_test
