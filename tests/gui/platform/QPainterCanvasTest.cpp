/*
 * Draws through ui::QPainterCanvas onto small white images and checks the result pixel by pixel,
 * so that the cells each primitive covers are pinned down exactly. A typical test makes an image
 * with Blank, draws in an inner block so that the canvas is destroyed before the image is read,
 * then probes single pixels with Pixel and whole regions with InkWhere or InkCount. Picture turns
 * the image into text for the failure messages. Some tests keep the canvas alive and read through
 * GetPixel instead, and the later ones turn to scaled output, the XOR overlay, a printer, no
 * device at all and extreme arguments.
 */
#include "QPainterCanvas.h"

#include "Overlay.h"
#include "Pixels.h"
#include "QtColor.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace qpainter_canvas_test {

using guitest::Pixel;

// TColor keeps red in its low byte and blue in its high one, the reverse of Qt's 0xRRGGBB, so
// 0x0000FF is red here.
constexpr TColor white = 0xFFFFFF;
constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;
constexpr TColor green = 0x00FF00;

// The fill is needed because a new QImage has undefined contents, and the ink counters take
// everything that is not white as drawn.
QImage Blank(int w = 64, int h = 64)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The image as characters, for failure messages: '.' white, '#' the colour
// given, '?' anything else.
std::string Picture(const QImage& image, TColor ink)
{
    // The leading newline starts the picture on a line of its own after the gtest message, so that
    // the columns line up.
    std::string s = "\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const TColor c = Pixel(image, x, y);
            // White is tested first; a '?' therefore marks a pixel in a third colour, such as a
            // blend or the wrong pen.
            s += c == white ? '.' : c == ink ? '#' : '?';
        }
        s += '\n';
    }
    return s;
}

// Pixels that are not white and for which where(x, y) holds.
int InkWhere(const QImage& image, const std::function<bool(int, int)>& where)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) != white && where(x, y))
                ++n;
    return n;
}

// Counts ink of whatever colour, so a stray pixel in an unexpected colour changes the total as
// well.
int InkCount(const QImage& image)
{
    return InkWhere(image, [](int, int) { return true; });
}

TEST(QPainterCanvas, LinesLeaveOutTheirEndPixelAndAddOnlyThePenColour)
{
    // The eight cases cover both directions of each axis, both diagonals, and slopes on either
    // side of 45 degrees, where the stepping axis changes from x to y.
    const struct {
        const char* name;
        int x0, y0, x1, y1;
    } cases[] = {
        {"right", 5, 5, 25, 5},     {"left", 25, 5, 5, 5},    {"down", 5, 5, 5, 25},
        {"up", 5, 25, 5, 5},        {"diagonal", 5, 5, 25, 25}, {"anti-diagonal", 25, 5, 5, 25},
        {"shallow", 3, 7, 50, 22},  {"steep", 40, 2, 31, 60},
    };
    for (const auto& c : cases) {
        QImage image = Blank();
        {
            ui::QPainterCanvas canvas(&image);
            canvas.pen.color = red;
            canvas.MoveTo(c.x0, c.y0);
            canvas.LineTo(c.x1, c.y1);
            // The pen position moves to the full end point although that pixel is not inked; a
            // following LineTo starts there and fills it.
            EXPECT_EQ(canvas.PenPos().x, c.x1);
            EXPECT_EQ(canvas.PenPos().y, c.y1);
        }
        const std::string picture = Picture(image, red);
        EXPECT_EQ(Pixel(image, c.x0, c.y0), red) << c.name << picture;
        // With the count below, this fixes the length. "shallow" goes 47 across and 15 down, so 47
        // pixels; "steep" goes 9 across and 58 down, so 58.
        EXPECT_EQ(Pixel(image, c.x1, c.y1), white) << c.name << picture;
        // One pixel per step of the longer axis, the end one left out.
        EXPECT_EQ(InkCount(image), std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0))) << c.name << picture;
        // InkWhere has already dropped the white pixels, so this counts those neither white nor
        // red: an antialiased edge would show up here.
        EXPECT_EQ(InkWhere(image, [&](int x, int y) { return Pixel(image, x, y) != red; }), 0) << c.name << picture;
    }
}

TEST(QPainterCanvas, PolylineJoinsItsPointsAndLeavesOutTheLastPixel)
{
    QImage image = Blank();
    {
        ui::QPainterCanvas canvas(&image);
        canvas.pen.color = red;
        const TPoint points[] = {{5, 5}, {20, 5}, {20, 20}};
        canvas.Polyline(points, 3);
    }
    const std::string picture = Picture(image, red);
    EXPECT_EQ(Pixel(image, 5, 5), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 5), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 19), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 20), white) << picture;
    // Each side gives 15 pixels: x 5 to 19 on row 5, then y 5 to 19 in column 20. The corner (20,
    // 5) is left out by the first side and drawn by the second, so it counts once.
    EXPECT_EQ(InkCount(image), 30) << picture;
}

TEST(QPainterCanvas, ACurveOverItsOwnPixelsDrawsWhatItsSegmentsDraw)
{
    // A zigzag of many passes over a small image, once as one polyline
    // (whose pixels repeat) and once segment by segment, dashed and clipped
    // too: the same pixels.
    std::vector<TPoint> points;
    // x stays within 0 to 60, while y jumps between 2 to 10 on even points and 48 to 60 on odd
    // ones. The points thus fit the 64-pixel image, and each segment passes through all the rows
    // of the clip, 12 to 39.
    for (int i = 0; i < 400; ++i)
        points.push_back({(i * 7) % 61, i % 2 == 0 ? 2 + i % 9 : 60 - i % 13});
    for (const ui::TPenStyle style : {ui::TPenStyle::Solid, ui::TPenStyle::Dot}) {
        for (const bool clipped : {false, true}) {
            QImage whole = Blank(), parts = Blank();
            {
                ui::QPainterCanvas canvas(&whole);
                canvas.pen.color = red;
                canvas.pen.style = style;
                if (clipped)
                    canvas.PushClip({10, 12, 50, 40});
                canvas.Polyline(points.data(), static_cast<int>(points.size()));
            }
            {
                ui::QPainterCanvas canvas(&parts);
                canvas.pen.color = red;
                canvas.pen.style = style;
                if (clipped)
                    canvas.PushClip({10, 12, 50, 40});
                // Solid segments can be drawn one at a time because each leaves out its end pixel
                // and the next one starts on it, so the joins come out as in the whole polyline.
                if (style == ui::TPenStyle::Solid) {
                    for (size_t i = 1; i < points.size(); ++i)
                        canvas.Polyline(&points[i - 1], 2);
                } else {
                    // Dashes run on along a polyline: halves keep most of it.
                    const int half = static_cast<int>(points.size() / 2);
                    // Both halves include point 200: the first takes points 0 to 200, the second
                    // 200 to 399. Without the shared point the segment between the halves would be
                    // missing.
                    canvas.Polyline(points.data(), half + 1);
                    canvas.Polyline(points.data() + half, static_cast<int>(points.size()) - half);
                }
            }
            // Only solid lines are compared pixel for pixel. The dash pattern depends on how far
            // along the polyline a pixel lies, so a split line need not match the whole one.
            if (style == ui::TPenStyle::Solid)
                EXPECT_EQ(whole, parts) << clipped << Picture(whole, red) << Picture(parts, red);
            else
                EXPECT_GT(InkCount(whole), 0);
            // The clip's right and bottom edges are exclusive: columns 10 to 49 and rows 12 to 39
            // may have ink. Unclipped, the condition is false for every pixel and the count is 0.
            EXPECT_EQ(InkWhere(whole, [&](int x, int y) { return clipped && (x < 10 || x >= 50 || y < 12 || y >= 40); }),
                      0);
        }
    }
}

TEST(QPainterCanvas, PenStylesAndWidths)
{
    // The probes sit on both sides of each change in the pattern. Dash is 18 on and 6 off, so 0 to
    // 17 is inked, 18 to 23 blank, and 24 starts again. Dot is 3 on and 3 off. DashDot is 9 on, 6
    // off, 3 on, 6 off, repeating after 24. At width 3 the columns that a dash would leave blank,
    // such as 20, are inked.
    const struct {
        const char* name;
        ui::TPenStyle style;
        int width;
        // Along the line y = 10 from x = 0: which columns have ink.
        std::vector<int> inked, blank;
        // Rows that the column x = 2 covers.
        int rowFrom, rowTo;
    } cases[] = {
        {"solid", ui::TPenStyle::Solid, 1, {0, 17, 18, 40}, {}, 10, 10},
        {"dash", ui::TPenStyle::Dash, 1, {0, 17, 24, 41}, {18, 23, 42, 47}, 10, 10},
        {"dot", ui::TPenStyle::Dot, 1, {0, 2, 6, 8}, {3, 5, 9, 11}, 10, 10},
        {"dash dot", ui::TPenStyle::DashDot, 1, {0, 8, 15, 17, 24}, {9, 14, 18, 23}, 10, 10},
        {"wide", ui::TPenStyle::Solid, 3, {0, 17, 18, 40}, {}, 9, 11},
        {"wide dashes are solid", ui::TPenStyle::Dash, 3, {0, 20, 40}, {}, 9, 11},
    };
    for (const auto& c : cases) {
        QImage image = Blank();
        {
            ui::QPainterCanvas canvas(&image);
            canvas.pen = {blue, c.width, c.style, ui::TPenMode::Copy};
            canvas.MoveTo(0, 10);
            canvas.LineTo(50, 10);
        }
        const std::string picture = Picture(image, blue);
        for (int x : c.inked)
            EXPECT_EQ(Pixel(image, x, 10), blue) << c.name << " x=" << x << picture;
        for (int x : c.blank)
            EXPECT_EQ(Pixel(image, x, 10), white) << c.name << " x=" << x << picture;
        // Column 2 is inked in every style, as even the shortest dash covers 0 to 2. A pen of
        // width 3 is centred on the line, hence rows 9 to 11 for y = 10.
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(Pixel(image, 2, y), y >= c.rowFrom && y <= c.rowTo ? blue : white)
                << c.name << " y=" << y << picture;
    }
}

TEST(QPainterCanvas, RectanglesAndFills)
{
    using Draw = std::function<void(ui::TCanvas&)>;
    // The values index the colour array below: white, red for the pen, blue for the brush. The two
    // orders must stay in step.
    enum Expect { Background, Pen, Brush };
    const struct {
        const char* name;
        Draw draw;
        Expect border, inside;
    } cases[] = {
        {"Rectangle", [](ui::TCanvas& c) { c.Rectangle(10, 12, 20, 18); }, Pen, Brush},
        {"Rectangle, corners swapped", [](ui::TCanvas& c) { c.Rectangle(20, 18, 10, 12); }, Pen, Brush},
        {"Rectangle, clear brush",
         [](ui::TCanvas& c) {
             c.brush.style = ui::TBrushStyle::Clear;
             c.Rectangle(10, 12, 20, 18);
         },
         Pen, Background},
        {"Rectangle, clear pen",
         [](ui::TCanvas& c) {
             // With no pen the fill takes over the border cells too, so the figure keeps its size
             // and does not shrink by a pixel on each side.
             c.pen.style = ui::TPenStyle::Clear;
             c.Rectangle(10, 12, 20, 18);
         },
         Brush, Brush},
        {"FillRect", [](ui::TCanvas& c) { c.FillRect({10, 12, 20, 18}); }, Brush, Brush},
        {"FrameRect", [](ui::TCanvas& c) { c.FrameRect({10, 12, 20, 18}); }, Brush, Background},
    };
    for (const auto& c : cases) {
        QImage image = Blank(32, 32);
        {
            // The colours are set before the case draws, so a case needs to change only the styles
            // it is about.
            ui::QPainterCanvas canvas(&image);
            canvas.pen.color = red;
            canvas.brush.color = blue;
            c.draw(canvas);
        }
        const TColor colour[] = {white, red, blue};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The corners (10, 12) and (20, 18) cover columns 10 to 19 and rows 12 to 17:
                // right and bottom are exclusive, for Rectangle, FillRect and FrameRect alike.
                const bool in = x >= 10 && x <= 19 && y >= 12 && y <= 17;
                const bool edge = in && (x == 10 || x == 19 || y == 12 || y == 17);
                const TColor want = !in ? white : edge ? colour[c.border] : colour[c.inside];
                // An ASSERT, not an EXPECT, so that a misplaced shape ends the test at its first
                // wrong pixel and does not print the picture for each one.
                ASSERT_EQ(Pixel(image, x, y), want) << c.name << " at " << x << "," << y << Picture(image, red);
            }
        }
    }
}

TEST(QPainterCanvas, EllipseStaysInsideItsCells)
{
    QImage image = Blank(40, 40);
    {
        ui::QPainterCanvas canvas(&image);
        canvas.pen.color = red;
        canvas.brush.color = blue;
        canvas.Ellipse(5, 8, 35, 28);
    }
    const std::string picture = Picture(image, red);
    // The box from (5, 8) to (35, 28) owns columns 5 to 34 and rows 8 to 27, with right and bottom
    // exclusive as for rectangles.
    EXPECT_EQ(InkWhere(image, [](int x, int y) { return x < 5 || x > 34 || y < 8 || y > 27; }), 0) << picture;
    // Each side of the box is touched.
    EXPECT_EQ(Pixel(image, 5, 18), red) << picture;
    EXPECT_EQ(Pixel(image, 34, 18), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 8), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 27), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 18), blue) << picture;
    // Just inside the box's corner but outside the curve, so it tells an ellipse from a filled
    // rectangle.
    EXPECT_EQ(Pixel(image, 6, 9), white) << picture;
}

// The circle of radius 20 about (30, 30); rays to its east and north.
TEST(QPainterCanvas, ArcsRunCounterClockwiseFromTheStartRay)
{
    // The two points give only directions from the centre. (44, 16) and (16, 16) lie at 45 degrees
    // in the north-east and north-west, so that arc runs over the top through half of each upper
    // quadrant. Swapping the rays of the first case gives the other three quarters, as the
    // direction stays counter-clockwise.
    const struct {
        const char* name;
        int x3, y3, x4, y4;
        // Quadrants (east-north, north-west, west-south, south-east) that
        // must have ink, and those that must not.
        bool quadrant[4];
    } cases[] = {
        {"east to north", 60, 30, 30, 0, {true, false, false, false}},
        {"north to east", 30, 0, 60, 30, {false, true, true, true}},
        {"west to south", 0, 30, 30, 60, {false, false, true, false}},
        {"rays off the curve", 44, 16, 16, 16, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        QImage image = Blank();
        {
            ui::QPainterCanvas canvas(&image);
            canvas.pen.color = red;
            canvas.Arc(10, 10, 51, 51, c.x3, c.y3, c.x4, c.y4);
        }
        const std::string picture = Picture(image, red);
        // Two pixels' margin from the axes, where neighbouring quadrants meet.
        const std::function<bool(int, int)> inQuadrant[] = {
            [](int x, int y) { return x > 32 && y < 28; },
            [](int x, int y) { return x < 28 && y < 28; },
            [](int x, int y) { return x < 28 && y > 32; },
            [](int x, int y) { return x > 32 && y > 32; },
        };
        // The quadrants are numbered counter-clockwise from the north-east, in the order of the
        // flags; y grows downward, so north is the smaller y.
        for (int q = 0; q < 4; ++q) {
            if (c.quadrant[q])
                EXPECT_GT(InkWhere(image, inQuadrant[q]), 10) << c.name << " quadrant " << q << picture;
            else
                EXPECT_EQ(InkWhere(image, inQuadrant[q]), 0) << c.name << " quadrant " << q << picture;
        }
    }
}

TEST(QPainterCanvas, PieAndChordFillTheirPart)
{
    QImage pie = Blank(), chord = Blank();
    for (QImage* image : {&pie, &chord}) {
        ui::QPainterCanvas canvas(image);
        canvas.pen.color = red;
        canvas.brush.color = blue;
        if (image == &pie)
            canvas.Pie(10, 10, 51, 51, 60, 30, 30, 0);
        else
            canvas.Chord(10, 10, 51, 51, 60, 30, 30, 0);
    }
    // The pie is the north-east quarter about (30, 30). (36, 24) lies inside it, and (24, 36) is
    // its mirror point in the opposite quarter.
    EXPECT_EQ(Pixel(pie, 36, 24), blue) << Picture(pie, red);
    EXPECT_EQ(Pixel(pie, 24, 36), white) << Picture(pie, red);
    EXPECT_EQ(Pixel(pie, 30, 20), red) << Picture(pie, red);  // the north radius
    // The chord joins (50, 30) and (30, 10), the line y = x - 20. At x = 42 it passes y = 22, so
    // row 18 is on the curve's side and filled. At x = 34 it passes y = 14, so row 26 is on the
    // centre's side: a pie would fill it, a chord does not.
    EXPECT_EQ(Pixel(chord, 42, 18), blue) << Picture(chord, red);
    EXPECT_EQ(Pixel(chord, 34, 26), white) << Picture(chord, red);  // beyond the chord
}

TEST(QPainterCanvas, TextCellStartsAtItsPoint)
{
    QImage image = Blank(100, 60);
    int width = 0, height = 0;
    {
        ui::QPainterCanvas canvas(&image);
        canvas.font.name = "DejaVu Sans";
        canvas.font.height = 16;
        canvas.font.color = red;
        canvas.brush.color = green;
        canvas.TextOut(20, 20, "Hgjy");
        // Measured with the font that drew the text, since the checks below hold the ink to this
        // width and height.
        width = canvas.TextWidth("Hgjy");
        height = canvas.TextHeight("Hgjy");
    }
    const std::string picture = Picture(image, red);
    EXPECT_EQ(height, 16);
    EXPECT_GT(width, 20);
    // The cell's corner has the brush colour: opaque text paints its background from exactly the
    // point given, which is the top left of the cell and not the baseline.
    EXPECT_EQ(Pixel(image, 20, 20), green) << picture;
    EXPECT_EQ(InkWhere(image, [](int x, int y) { return x < 20 || y < 20; }), 0) << picture;
    EXPECT_EQ(InkWhere(image, [&](int x, int y) { return x >= 20 + width || y >= 20 + height; }), 0) << picture;
    // Only pixels of exactly the font colour count; the green cell and any blended glyph edges do
    // not.
    EXPECT_GT(InkWhere(image, [&](int x, int y) { return Pixel(image, x, y) == red; }), 20) << picture;
}

TEST(QPainterCanvas, TransparentTextLeavesTheCell)
{
    QImage image = Blank(100, 60);
    {
        ui::QPainterCanvas canvas(&image);
        canvas.font.height = 16;
        canvas.font.color = red;
        // A brush colour that must not appear: it would show at once if the cell were still
        // painted.
        canvas.brush.color = green;
        canvas.transparentText = true;
        canvas.TextOut(20, 20, "Hg");
    }
    EXPECT_GT(InkCount(image), 20);
    EXPECT_EQ(InkWhere(image, [&](int x, int y) { return Pixel(image, x, y) == green; }), 0);
}

TEST(QPainterCanvas, TurnedTextRunsUpward)
{
    QImage image = Blank(60, 120);
    int width = 0, height = 0;
    {
        ui::QPainterCanvas canvas(&image);
        canvas.font.height = 16;
        canvas.font.orientation = 900;
        canvas.font.color = red;
        canvas.transparentText = true;
        canvas.TextOut(20, 100, "Hello");
        // Width and height are still measured along and across the text, not the screen: the
        // turned cell reaches up by width and to the right by height.
        width = canvas.TextWidth("Hello");
        height = canvas.TextHeight("Hello");
    }
    const std::string picture = Picture(image, red);
    ASSERT_GT(width, 30);
    // Ink beyond half the width above the start shows that the whole string climbs, not just its
    // first letter. The checks after it bound the cell, with a pixel of slack at the top and on
    // the right.
    EXPECT_GT(InkWhere(image, [&](int, int y) { return y < 100 - width / 2; }), 10) << picture;
    EXPECT_EQ(InkWhere(image, [&](int x, int y) { return y > 100 || x < 20 || x > 20 + height; }), 0) << picture;
    EXPECT_EQ(InkWhere(image, [&](int, int y) { return y < 100 - width - 1; }), 0) << picture;
}

TEST(QPainterCanvas, NestedClipsRestoreTheOuterOne)
{
    QImage image = Blank();
    {
        ui::QPainterCanvas canvas(&image);
        canvas.PushClip({10, 10, 40, 40});
        // Clips intersect: 10 to 39 with 20 to 59 leaves 20 to 39 on both axes, and the blue fill
        // may reach only that.
        canvas.PushClip({20, 20, 60, 60});
        canvas.brush.color = blue;
        canvas.FillRect({0, 0, 64, 64});
        canvas.PopClip();
        canvas.PushClip({50, 50, 60, 60});  // outside the outer clip: nothing
        canvas.FillRect({0, 0, 64, 64});
        canvas.PopClip();
        canvas.brush.color = red;
        canvas.pen.color = red;
        // Must cover the whole outer clip in red, blue square included. Had the pops not brought
        // the outer clip back, white cells would remain; blue spilt outside it would not be
        // painted over and would show.
        canvas.Rectangle(0, 0, 64, 64);
        canvas.PopClip();
        canvas.PopClip();  // one too many: ignored
        // Lies outside all the clips used, so it appears only if the last one is gone and the
        // surplus pop has left the canvas usable.
        canvas.SetPixel(1, 1, green);
    }
    const std::string picture = Picture(image, red);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool outer = x >= 10 && x < 40 && y >= 10 && y < 40;
            const TColor want = x == 1 && y == 1 ? green : outer ? red : white;
            ASSERT_EQ(Pixel(image, x, y), want) << x << "," << y << picture;
        }
    }
}

TEST(QPainterCanvas, PixelsAreSetAndRead)
{
    QImage image = Blank(8, 8);
    ui::QPainterCanvas canvas(&image);
    canvas.SetPixel(3, 4, 0x123456);
    EXPECT_EQ(canvas.GetPixel(3, 4), 0x123456u);
    EXPECT_EQ(canvas.GetPixel(4, 4), white);
    // Reading outside the image, one column to the left or one past the last, gives 0. That is
    // also black, so a caller cannot tell the two apart by the value.
    EXPECT_EQ(canvas.GetPixel(-1, 4), 0u);
    EXPECT_EQ(canvas.GetPixel(8, 0), 0u);
}

// Mapped output, as pages and previews draw a window: a pixel covers the
// device pixels of its cell, and at least the one under its centre.
TEST(QPainterCanvas, APixelOnScaledOutputIsADotOfTheScale)
{
    // The dot follows from the pixel's centre. At a quarter, (41.5, 22.5) / 4 is (10.4, 5.6), so
    // device pixel (10, 5). At a tenth, (9.5, 0.5) gives (0.95, 0.05), so (0, 0), where rounding
    // the corner 0.9 would have given column 1.
    const struct {
        const char* name;
        int window;  // window pixels onto the 64 device pixels
        TPoint pixel;
        QRect dot;
    } cases[] = {
        {"four device pixels a pixel", 16, {3, 2}, QRect(12, 8, 4, 4)},
        {"one", 64, {3, 2}, QRect(3, 2, 1, 1)},
        {"a quarter: the device pixel under its centre", 256, {41, 22}, QRect(10, 5, 1, 1)},
        {"a tenth", 640, {9, 0}, QRect(0, 0, 1, 1)},
    };
    for (const auto& c : cases) {
        QImage image = Blank();
        {
            ui::QPainterCanvas canvas(&image);
            canvas.Painter().setWindow(0, 0, c.window, c.window);
            canvas.Painter().setViewport(0, 0, 64, 64);
            canvas.SetPixel(c.pixel.x, c.pixel.y, red);
        }
        const std::string picture = Picture(image, red);
        EXPECT_EQ(InkCount(image), c.dot.width() * c.dot.height()) << c.name << picture;
        // The total and the count inside the dot are both its area, so the ink is the dot and
        // nothing else.
        EXPECT_EQ(InkWhere(image, [&](int x, int y) { return c.dot.contains(x, y); }),
                  c.dot.width() * c.dot.height())
            << c.name << picture;
    }

    // A row of dots 8 window pixels apart at a quarter keeps every dot, and
    // the clip still holds.
    QImage image = Blank();
    {
        ui::QPainterCanvas canvas(&image);
        canvas.Painter().setWindow(0, 0, 256, 256);
        canvas.Painter().setViewport(0, 0, 64, 64);
        // The clip is in window pixels too: 128 of 256 is the left 32 device columns. Of the 32
        // dots, those at x = 0 to 120 pass, landing on the even columns 0 to 30 of row 10, which
        // makes 16.
        canvas.PushClip({0, 0, 128, 256});
        for (int x = 0; x < 256; x += 8)
            canvas.SetPixel(x, 40, red);
        canvas.PopClip();
    }
    const std::string picture = Picture(image, red);
    EXPECT_EQ(InkCount(image), 16) << picture;
    EXPECT_EQ(InkWhere(image, [](int x, int y) { return y == 10 && x < 32 && x % 2 == 0; }), 16) << picture;
}

TEST(QPainterCanvas, XorPenGoesToTheOverlayOnly)
{
    QImage image = Blank(32, 32);
    const QImage before = image.copy();
    ui::Overlay overlay;
    {
        ui::QPainterCanvas canvas(&image, &overlay);
        canvas.pen = {0x00FFFF, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
        // Rectangle would normally fill with this brush. Under the XOR pen the fill must stay off
        // the image as well as the outline.
        canvas.brush.color = blue;
        canvas.Rectangle(2, 2, 20, 20);
        canvas.MoveTo(1, 1);
        canvas.LineTo(30, 30);
        canvas.Ellipse(0, 0, 10, 10);
        canvas.LineTo(30, 30);  // the same spot again: a line of no length
        canvas.MoveTo(1, 1);
        canvas.LineTo(30, 30);  // takes the first line out
    }
    EXPECT_EQ(image, before);
    // Drawing the same line twice removes its entry, so what is left is the rectangle, the ellipse
    // and the line of no length, in the order they were drawn. The size is asserted because the
    // iterator below is dereferenced without a check for the end.
    ASSERT_EQ(overlay.Size(), 3u);
    auto it = overlay.begin();
    EXPECT_EQ(it->kind, ui::OverlayKind::Rectangle);
    EXPECT_EQ(it->color, 0x00FFFFu);
    EXPECT_EQ((++it)->kind, ui::OverlayKind::Ellipse);
    EXPECT_EQ((++it)->kind, ui::OverlayKind::Line);

    // Without an overlay the primitives are left out.
    ui::QPainterCanvas canvas(&image);
    canvas.pen.mode = ui::TPenMode::Xor;
    canvas.Rectangle(2, 2, 20, 20);
    canvas.MoveTo(0, 0);
    canvas.LineTo(20, 20);
    EXPECT_EQ(image, before);
}

// A picture made for a high-density screen is still drawn in its pixels.
TEST(QPainterCanvas, DrawsInDevicePixels)
{
    QImage image = Blank(32, 32);
    image.setDevicePixelRatio(2);
    {
        // A QPainter on such an image scales its coordinates by the ratio, which would make this
        // square 20 pixels wide. The canvas has to undo that.
        ui::QPainterCanvas canvas(&image);
        canvas.brush.color = blue;
        canvas.FillRect({0, 0, 10, 10});
        canvas.pen.color = red;
        canvas.MoveTo(0, 20);
        canvas.LineTo(20, 20);
    }
    const std::string picture = Picture(image, red);
    EXPECT_EQ(Pixel(image, 9, 9), blue) << picture;
    EXPECT_EQ(Pixel(image, 10, 9), white) << picture;
    EXPECT_EQ(Pixel(image, 19, 20), red) << picture;
    EXPECT_EQ(Pixel(image, 20, 20), white) << picture;
    // 10 x 10 pixels of fill and 20 of line, which do not overlap as the line is on row 20.
    EXPECT_EQ(InkCount(image), 120) << picture;
}

TEST(QPainterCanvas, DrawsOnAPrinter)
{
    const QString file = QDir::home().filePath("page.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Declared after the printer, so destroyed before it; the file is looked at only once both
        // are gone and the output is written.
        ui::QPainterCanvas canvas(&printer);
        canvas.Painter().setWindow(0, 0, 800, 600);
        canvas.MoveTo(10, 10);
        canvas.LineTo(700, 500);
        canvas.TextOut(100, 100, "page");
        canvas.Arc(100, 100, 300, 300, 300, 200, 200, 100);
        // A printer has no pixels to read back, so GetPixel gives 0 as it does outside an image.
        EXPECT_EQ(canvas.GetPixel(10, 10), 0u);
    }
    // A missing file has size 0, so this covers both that the file exists and that it has
    // contents.
    EXPECT_GT(QFileInfo(file).size(), 500);
}

TEST(QPainterCanvas, NoDeviceDrawsNothing)
{
    ui::QPainterCanvas canvas(nullptr);
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 10);
    canvas.TextOut(0, 0, "x");
    canvas.PushClip({0, 0, 5, 5});
    canvas.PopClip();
    EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
    // Text can still be measured without a device, so layout code may ask for sizes before there
    // is anything to draw on.
    EXPECT_GT(canvas.TextHeight("x"), 0);
}

TEST(QPainterCanvas, BadInputDrawsWhatFits)
{
    QImage image = Blank(16, 16);
    ui::QPainterCanvas canvas(&image);
    // The sizes here are near the limits of int: a width such as INT_MAX - INT_MIN does not fit in
    // one, so the canvas must not compute it in int.
    canvas.pen.width = 1 << 30;
    canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    canvas.brush.color = blue;
    canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The ellipse is centred near the origin and its outline lies far outside the image, so the
    // image shows only the fill.
    EXPECT_EQ(canvas.GetPixel(5, 5), blue);
    // A null pointer or a negative count means no points: the call returns without reading through
    // the pointer.
    canvas.Polyline(nullptr, 5);
    canvas.Polygon(nullptr, -1);
    canvas.Arc(0, 0, 0, 0, 1, 1, 1, 1);
    canvas.font.height = 1 << 30;
    canvas.TextOut(INT_MAX, INT_MAX, "x");
    canvas.pen.width = -5;
    canvas.MoveTo(INT_MIN, 0);
    canvas.LineTo(INT_MAX, 0);
    // The pen colour was never set, so the line is in the default black. Row 1 staying blue shows
    // that a negative width draws one pixel wide.
    EXPECT_EQ(canvas.GetPixel(5, 0), 0u);
    EXPECT_EQ(canvas.GetPixel(5, 1), blue);
    canvas.brush.color = red;
    // Three sides lie far off the image and only the top edge, row 8, crosses it. Row 7 must keep
    // the ellipse's blue and row 9 have the new fill, so the far corners may not shift the near
    // edge.
    const TPoint far[] = {{INT_MIN, 8}, {INT_MAX, 8}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    canvas.Polygon(far, 4);
    EXPECT_EQ(canvas.GetPixel(5, 7), blue);
    EXPECT_EQ(canvas.GetPixel(5, 9), red);
}

}  // namespace qpainter_canvas_test
