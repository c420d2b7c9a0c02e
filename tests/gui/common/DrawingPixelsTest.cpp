/*
 * Runs the drawing helpers through a QPainterCanvas on an image in memory and checks chosen pixels
 * of the result. Draw fills the image with green, lets the test's callback paint and hands the
 * finished image back, so a pixel that is still green was not painted. Span measures how tall a
 * colour stands in one column.
 */
#include "Drawing.h"

#include "Globals.h"
#include "Pixels.h"
#include "QPainterCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace drawing_pixels_test {

using guitest::Pixel;

// Green has the same value in TColor's blue-green-red order as in Qt's red-green-blue, so it
// matches the fill in Draw.
constexpr TColor kBack = 0x00FF00;

QImage Draw(int w, int h, const std::function<void(ui::TCanvas*)>& fn)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    {
        // The block destroys the canvas before the image is returned, so nothing is still painting
        // on it.
        ui::QPainterCanvas canvas(&image);
        fn(&canvas);
    }
    return image;
}

// Rows of column x that hold colour c.
std::pair<int, int> Span(const QImage& image, int x, TColor c)
{
    // Both rows are inclusive, and (-1, -1) means that the colour is missing from the column. A
    // gap between first and last goes unnoticed.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (Pixel(image, x, y) == c) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

TEST(OutScrollBar, ArrowsPointOutwardFifteenPixelsTall)
{
    const TRect area{0, 0, 100, 30};
    const struct {
        bool at_right, active;
        TColor arrow;
        int tip, base;  // x of the tip and of the widest stroke
    } cases[] = {
        {false, true, 0x000000, 5, 12},
        {false, false, 0xC0C0C0, 5, 12},
        {true, true, 0x000000, 95, 88},
        {true, false, 0xC0C0C0, 95, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at_right << c.active);
        const QImage image = Draw(100, 30, [&](ui::TCanvas* canvas) {
            // An unusual colour set beforehand shows that OutScrollBar puts the brush back.
            canvas->brush.color = 0x123456;
            OutScrollBar(canvas, 0xF0D7B8, 0xFFEEDD, &area, c.at_right, true, c.active, 20);
            EXPECT_EQ(canvas->brush.color, 0x123456u);
        });
        // The strip is filled, the rest untouched.
        EXPECT_EQ(Pixel(image, c.at_right ? 81 : 18, 2), 0xF0D7B8u);
        // The strip is 20 wide, at the right from x = 80, so 79 and 20 lie just outside it.
        EXPECT_EQ(Pixel(image, c.at_right ? 79 : 20, 2), kBack);
        // m = 15: the tip one pixel, the widest stroke m-7..m+7.
        EXPECT_EQ(Span(image, c.tip, c.arrow), std::make_pair(15, 15));
        EXPECT_EQ(Span(image, c.base, c.arrow), std::make_pair(8, 22));
        EXPECT_EQ(Pixel(image, c.at_right ? c.tip + 1 : c.tip - 1, 15), 0xF0D7B8u);
    }
    // With the flag before the active one false, the strip is still filled but the arrow is left
    // out: (12, 15), on its widest stroke above, shows the strip colour.
    const QImage plain = Draw(100, 30, [&](ui::TCanvas* canvas) {
        OutScrollBar(canvas, 0xF0D7B8, 0, &area, false, false, true, 20);
    });
    EXPECT_EQ(Pixel(plain, 12, 15), 0xF0D7B8u);
}

TEST(Splitter, ThreeShadesInColourAndInBlackAndWhite)
{
    for (bool bw : {false, true}) {
        _is_bw_ = bw;
        const TColor light = bw ? 0x000000 : 0xEEEEEE, middle = bw ? 0x808080 : 0xAAAAAA,
                     dark = bw ? 0x000000 : 0x777777;
        const QImage split = Draw(40, 40, [](ui::TCanvas* canvas) { DrawSplitter(canvas, TRect{5, 0, 30, 40}, 20); });
        const QImage rect = Draw(40, 40, [](ui::TCanvas* canvas) { DrawSplitterRect(canvas, TRect{5, 10, 30, 30}); });
        // The flag is global, so it goes back once both images are drawn; the checks below only
        // read them.
        _is_bw_ = false;
        SCOPED_TRACE(bw);
        EXPECT_EQ(Pixel(split, 5, 19), light);
        EXPECT_EQ(Pixel(split, 29, 20), middle);
        EXPECT_EQ(Pixel(split, 17, 21), dark);
        EXPECT_EQ(Pixel(split, 30, 20), kBack);  // right end left out
        EXPECT_EQ(Pixel(split, 17, 22), kBack);
        // Rows 10 and 11 hold the two upper shades. The dark one lies on row 30, the rectangle's
        // bottom value itself, and the inside stays unpainted.
        EXPECT_EQ(Pixel(rect, 10, 10), light);
        EXPECT_EQ(Pixel(rect, 10, 11), middle);
        EXPECT_EQ(Pixel(rect, 10, 30), dark);
        EXPECT_EQ(Pixel(rect, 10, 20), kBack);
    }
}

TEST(DrawRect, OutlinesWithoutFilling)
{
    const QImage image = Draw(20, 20, [](ui::TCanvas* canvas) {
        canvas->pen.color = 0x0000FF;
        DrawRect(canvas, 2, 3, 12, 13);
    });
    for (const auto& p : {TPoint{2, 3}, TPoint{12, 3}, TPoint{12, 13}, TPoint{2, 13}, TPoint{7, 3}, TPoint{2, 8}})
        EXPECT_EQ(Pixel(image, p.x, p.y), 0x0000FFu) << p.x << "," << p.y;
    EXPECT_EQ(Pixel(image, 7, 8), kBack);
}

TEST(ClipRegion, AnInnerGuardRestoresTheOuterClip)
{
    const QImage image = Draw(40, 40, [](ui::TCanvas* canvas) {
        CClipRegion outer(canvas, TRect{10, 10, 30, 30});
        {
            CClipRegion inner(canvas, TRect{15, 15, 20, 20});
            canvas->brush.color = 0x0000FF;
            canvas->FillRect(TRect{0, 0, 40, 40});
        }
        canvas->brush.color = 0xFF0000;
        // Under the outer clip this reaches x 10 to 29 and y 10 to 24, covering the inner square.
        // Were the inner clip still set, (12, 12) would stay green.
        canvas->FillRect(TRect{0, 0, 40, 5 + 20});
    });
    EXPECT_EQ(Pixel(image, 17, 17), 0xFF0000u);  // inside both, painted over
    EXPECT_EQ(Pixel(image, 12, 12), 0xFF0000u);  // outer clip holds again
    EXPECT_EQ(Pixel(image, 17, 27), kBack);      // below the second fill
    for (const auto& p : {TPoint{5, 5}, TPoint{35, 12}, TPoint{12, 35}, TPoint{9, 20}, TPoint{30, 20}})
        EXPECT_EQ(Pixel(image, p.x, p.y), kBack) << p.x << "," << p.y;
}

}  // namespace drawing_pixels_test
