/*
 * Draws through the real Qt canvas and paint box and compares the resulting pixels, where recorded
 * calls would not show the outcome. One test holds a dashed line drawn in one go against the same
 * line drawn in single-pixel pieces. The others use a shown box of one background colour and draw
 * a selection twice: the first drawing must be visible over the picture without changing it, the
 * second must remove it. The fixture changes global colours and puts them back afterwards.
 */
#include "GraphDraw.h"

#include "GuiTest.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "Trace.h"

#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace graph_draw_box_test {

using guitest::Pixel;

QImage Blank()
{
    // A new QImage holds uninitialised pixels, so it must be filled before two images can be
    // compared.
    QImage image(400, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The dashes of a trace drawn one pixel at a time land on the same pixels
// as the whole line drawn at once: the pattern runs across the pieces.
TEST(GraphDrawBoxTest, DashesRunAcrossShortPieces)
{
    for (int line = 2; line <= 6; ++line)
        for (const int width : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << "line " << line << " width " << width);
            CTrace trace(nullptr);
            trace.m_line = line;
            trace.m_width = width;
            QImage whole = Blank(), pieces = Blank();
            {
                // Each canvas lives in a block of its own, so it is gone before the pixels of its
                // image are read.
                ui::QPainterCanvas canvas(&whole);
                SDrawStyle style;
                DrawStyleInit(&style, true, &trace, false);
                DrawStyleMoveTo(&style, &canvas, 10, 10);
                DrawStyleLineTo(&style, &canvas, 390, 10);
            }
            {
                ui::QPainterCanvas canvas(&pieces);
                SDrawStyle style;
                DrawStyleInit(&style, true, &trace, false);
                DrawStyleMoveTo(&style, &canvas, 10, 10);
                // The position within the pattern lives in style between the 380 calls; starting
                // each piece afresh would give a solid line.
                for (int x = 11; x <= 390; ++x)
                    DrawStyleLineTo(&style, &canvas, x, 10);
            }
            int dashPixels = 0;
            for (int x = 0; x < 400; ++x) {
                EXPECT_EQ(Pixel(pieces, x, 10), Pixel(whole, x, 10)) << x;
                dashPixels += Pixel(whole, x, 10) == 0x000000;
            }
            // A dash of every period over 380 pixels, give or take the last.
            SDrawStyle probe;
            DrawStyleInit(&probe, true, &trace, false);
            // With dashes of 8 in periods of 16, for example, 380 / 16 * 8 is 190 black pixels,
            // and one dash of 8 either way is allowed.
            EXPECT_NEAR(dashPixels, 380.0 / probe.period * probe.dash, probe.dash);
        }
}

class GraphDrawBoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the assertion below, because googletest runs TearDown even after SetUp has
        // failed and would otherwise restore zeros.
        m_bck = TranBckColor, m_sel = TranSelColor;
        TranBckColor = 0xC0C0C0;
        TranSelColor = 0x0000FF;
        box.SetColor(TranBckColor);
        box.resize(120, 90);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.Clear();
    }
    void TearDown() override { TranBckColor = m_bck, TranSelColor = m_sel; }

    void Select(int mode)
    {
        // The drawing ends when d goes out of scope, so the box can be grabbed as soon as Select
        // returns.
        ui::TPaintBox::Drawing d(box);
        DrawSelectionRect(&d.Canvas(), {0, 0, 120, 90}, {60, 45}, {20, 30, 60, 70}, mode);
    }

    ui::TPaintBox box;
    TColor m_bck = 0, m_sel = 0;
};

TEST_F(GraphDrawBoxFixture, SelectionShowsAndSecondDrawingTakesItAway)
{
    // Each mode has one pixel on its lines and one beside them. Mode 1 draws full-height lines at
    // x = 20 and 60, so (20, 80) is hit although it lies below the rectangle; mode 0 marks only
    // the surroundings of (60, 45).
    const struct {
        int mode, onX, onY, offX, offY;
    } cases[] = {{1, 20, 80, 40, 80}, {2, 100, 30, 100, 50}, {3, 40, 30, 40, 50}, {0, 60, 40, 50, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A deep copy, so that later drawing into the box cannot change what it is compared with.
        const QImage picture = box.Image().copy();
        const QImage before = box.grab().toImage();
        Select(c.mode);
        const QImage shown = box.grab().toImage();
        EXPECT_EQ(Pixel(shown, c.onX, c.onY), TranSelColor);
        EXPECT_EQ(Pixel(shown, c.offX, c.offY), TranBckColor);
        // The grab shows the selection but the stored picture does not: it is kept as an overlay,
        // and repeating the same drawing empties the overlay list.
        EXPECT_EQ(box.Image(), picture);
        Select(c.mode);
        EXPECT_TRUE(box.Overlays().Empty());
        EXPECT_EQ(box.Image(), picture);
        EXPECT_EQ(box.grab().toImage(), before);
    }
}

}  // namespace graph_draw_box_test
