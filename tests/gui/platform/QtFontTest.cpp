/*
 * Checks how a FontSpec becomes a QFont: the pixel size chosen for a height or a point size, the
 * families put in place of the named ones, and the text sizes that QtFontMetrics reports for the
 * result. The expected families are DejaVu fonts, so these must be installed.
 */
#include "QtFont.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Pixel sizes are whole, so some cell heights have no font of their own:
// the glyphs' cell is then a pixel or two shorter and the text cell keeps
// the wanted height.
TEST(QtFont, CellHeightIsTheWantedHeight)
{
    for (const char* name : {"MS Sans Serif", "Courier New", "DejaVu Sans"}) {
        for (int height : {8, 11, 13, 16, 24, 40}) {
            ui::FontSpec spec;
            spec.name = name;
            spec.height = height;
            for (bool bold : {false, true}) {
                spec.bold = bold;
                const int glyphs = QFontMetrics(ui::qfont(spec)).height();
                EXPECT_LE(glyphs, height) << name << " " << height << " bold " << bold;
                EXPECT_GE(glyphs, height - 2) << name << " " << height << " bold " << bold;
                EXPECT_EQ(ui::TextCellHeight(spec), height);
            }
        }
    }
    // Without a height the point size decides, and the cell is as high as the font itself.
    ui::FontSpec points;
    points.size = 10;
    EXPECT_EQ(ui::TextCellHeight(points), QFontMetrics(ui::qfont(points)).height());
}

TEST(QtFont, PointsAreAt96Dpi)
{
    ui::FontSpec spec;
    // Pixels are points * 96 / 72, rounded to nearest: 8 gives 10.67, so 11, and 10 gives 13.33,
    // so 13. Size 0 counts as 8 points.
    for (const auto& [points, pixels] : {std::pair{8, 11}, {9, 12}, {10, 13}, {12, 16}, {0, 11}}) {
        spec.size = points;
        EXPECT_EQ(ui::qfont(spec).pixelSize(), pixels) << points;
    }
}

TEST(QtFont, SubstitutesTheSystemsFonts)
{
    ui::FontSpec spec;
    spec.name = "MS Sans Serif";
    // QFontInfo tells the font that was really found, not the one asked for.
    EXPECT_EQ(QFontInfo(ui::qfont(spec)).family(), "DejaVu Sans");
    spec.name = "Courier New";
    EXPECT_EQ(QFontInfo(ui::qfont(spec)).family(), "DejaVu Sans Mono");
    EXPECT_TRUE(QFontInfo(ui::qfont(spec)).fixedPitch());
}

TEST(QtFont, MetricsMeasureTheMappedFont)
{
    ui::FontSpec spec;
    spec.height = 16;
    const ui::QtFontMetrics metrics;
    EXPECT_EQ(metrics.TextHeight(spec, "x"), 16);
    EXPECT_EQ(metrics.TextWidth(spec, ""), 0);
    EXPECT_GT(metrics.TextWidth(spec, "WWW"), metrics.TextWidth(spec, "iii"));
    const QFontMetrics fm(ui::qfont(spec));
    // Two bytes but one character: the text must be decoded as UTF-8 before it is measured.
    EXPECT_EQ(metrics.TextWidth(spec, "\xC3\xA9"), fm.horizontalAdvance(QString::fromUtf8("\xC3\xA9")));
}

}  // namespace
