/*
 * Checks the program's cursor pictures by id: each listed id must give its own unblurred 32 by 32
 * bitmap, with the hot spot where that kind of picture works. One table ties an id to a name and a
 * kind of hot spot, and two of the tests walk it. SpotFault holds the geometry rules and returns a
 * reason as text, empty when the spot fits; the last test gives it wrong spots to show that it can
 * object. Each test calls RegisterProgramCursors before it asks for a cursor.
 */
#include "ProgramCursors.h"

#include "Cursors.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace program_cursors_test {

// What the hot spot of each kind of picture must be.
enum class Spot {
    PencilTip,   // the lowest, leftmost point
    ArrowTip,    // the highest, leftmost point
    FingerTip,   // on the top row
    Palm,        // inside the hand, one place for open hand and fist
    CrossCentre  // the arms are alike on each side
};

struct SExpected {
    int id;
    const char* name;
    Spot spot;
};

// The first test uses a place in its list of seen pictures as an index into this table, to name
// the earlier twin of a duplicate.
const SExpected kExpected[] = {
    {1, "DRAW", Spot::PencilTip},
    {10, "ARROW", Spot::ArrowTip},
    {11, "ARROWPLUS", Spot::ArrowTip},
    {12, "ARROWSELECT", Spot::ArrowTip},
    {13, "SHOW", Spot::FingerTip},
    {14, "HAND", Spot::Palm},
    {15, "GRAB", Spot::Palm},
    {16, "SHOWPLUS", Spot::FingerTip},
    {17, "HANDPLUS", Spot::Palm},
    {18, "GRABPLUS", Spot::Palm},
    {19, "SHOWRB", Spot::FingerTip},
    {20, "HANDRB", Spot::Palm},
    {21, "GRABRB", Spot::Palm},
    {22, "SHOWRBPLUS", Spot::FingerTip},
    {23, "HANDRBPLUS", Spot::Palm},
    {24, "GRABRBPLUS", Spot::Palm},
    {25, "SHOWTEXT", Spot::FingerTip},
    {26, "HANDTEXT", Spot::Palm},
    {27, "GRABTEXT", Spot::Palm},
    {28, "HANDRECT", Spot::Palm},
    {29, "GRABRECT", Spot::Palm},
    {30, "HANDRECTPLUS", Spot::Palm},
    {31, "GRABRECTPLUS", Spot::Palm},
    {32, "HANDRECTRB", Spot::Palm},
    {33, "GRABRECTRB", Spot::Palm},
    {34, "HANDRECTRBPLUS", Spot::Palm},
    {35, "GRABRECTRBPLUS", Spot::Palm},
    {36, "POINT", Spot::CrossCentre},
    {37, "POINTPLUS", Spot::CrossCentre},
    {38, "PICTLINE", Spot::CrossCentre},
    {39, "PICTRECT", Spot::CrossCentre},
    {40, "PICTOVAL", Spot::CrossCentre},
};

QImage Picture(int id)
{
    // One fixed format lets whole pictures be compared with == and pixels with plain colour
    // values.
    return ui::CursorFor(id).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool Opaque(const QImage& image, int x, int y)
{
    // The bounds test comes first because pixel() is not valid outside the image, so a point off
    // the picture counts as clear.
    return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) == 255;
}

// Empty when the hot spot suits its kind of picture, else why not.
std::string SpotFault(const QImage& image, QPoint spot, Spot kind)
{
    // This holds for every kind, and the direct pixel reads further down rely on it: past this
    // line the spot is inside the image.
    if (!Opaque(image, spot.x(), spot.y()))
        return "hot spot on a clear pixel";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Opaque(image, x, y))
                continue;
            // y grows downwards, so nothing opaque may have a smaller x or a larger y than the
            // tip. With the tip at (3, 28), an opaque pixel at (2, 10) or at (9, 29) is a fault.
            if (kind == Spot::PencilTip && (x < spot.x() || y > spot.y()))
                return "picture below or left of the pencil's tip";
            if (kind == Spot::ArrowTip && (x < spot.x() || y < spot.y()))
                return "picture above or left of the arrow's tip";
            // Only the row counts here; the finger may be opaque on both sides of the spot.
            if (kind == Spot::FingerTip && y < spot.y())
                return "picture above the finger tip";
        }
    }
    if (kind == Spot::Palm && image.pixel(spot) != qRgba(255, 255, 255, 255))
        return "hot spot not inside the hand";
    if (kind == Spot::CrossCentre) {
        // Without this a lone dot would pass the loop below, since clear pixels equal each other
        // on all sides.
        if (!Opaque(image, spot.x() + 5, spot.y()))
            return "no arm right of the centre";
        for (int d = 1; d <= 8; ++d) {
            // Reads up to 8 pixels from the spot without a bounds check, so a cross needs its
            // centre at least that far from each edge.
            const auto at = [&](int dx, int dy) { return image.pixel(spot.x() + dx, spot.y() + dy); };
            if (at(-d, 0) != at(d, 0) || at(0, -d) != at(0, d) || at(d, 0) != at(0, d))
                return "arms differ at " + std::to_string(d);
        }
    }
    return {};
}

TEST(ProgramCursors, EveryIdGetsItsOwnCrispPicture)
{
    RegisterProgramCursors();
    std::vector<QImage> seen;
    for (const SExpected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const QCursor cursor = ui::CursorFor(e.id);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
        const QImage image = Picture(e.id);
        ASSERT_EQ(image.size(), QSize(32, 32));
        int black = 0;
        int white = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                // No blur: every pixel is clear, black or white.
                ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
                ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
                ++(p == qRgb(0, 0, 0) ? black : white);
            }
        }
        // Both colours must occur in number, so a blank or one-coloured picture fails.
        EXPECT_GT(black, 20);
        EXPECT_GT(white, 20);
        // seen[i] belongs to kExpected[i], because each turn either adds one picture or leaves the
        // test through an ASSERT.
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_FALSE(seen[i] == image) << "same picture as " << kExpected[i].name;
        seen.push_back(image);
    }
}

TEST(ProgramCursors, HotSpotsAreWhereThePictureWorks)
{
    RegisterProgramCursors();
    // (-1, -1) means that no palm has been met yet. The first Palm row sets the place and the
    // later ones must repeat it.
    QPoint palm(-1, -1);
    for (const SExpected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const QCursor cursor = ui::CursorFor(e.id);
        EXPECT_EQ(SpotFault(Picture(e.id), cursor.hotSpot(), e.spot), "");
        if (e.spot == Spot::Palm) {
            if (palm == QPoint(-1, -1))
                palm = cursor.hotSpot();
            EXPECT_TRUE(cursor.hotSpot() == palm) << cursor.hotSpot().x() << "," << cursor.hotSpot().y();
        }
    }
}

TEST(ProgramCursors, SpotFaultSeesAMisplacedHotSpot)
{
    RegisterProgramCursors();
    const QImage arrow = Picture(10);
    EXPECT_NE(SpotFault(arrow, QPoint(1, 2), Spot::ArrowTip), "");
    EXPECT_NE(SpotFault(arrow, QPoint(31, 31), Spot::ArrowTip), "");
    const QImage point = Picture(36);
    const QPoint centre = ui::CursorFor(36).hotSpot();
    EXPECT_NE(SpotFault(point, centre + QPoint(1, 0), Spot::CrossCentre), "");
    EXPECT_NE(SpotFault(Picture(14), QPoint(1, 12), Spot::Palm), "");
    // The spot moves away from the tip, which leaves the real tip pixel on the forbidden side.
    EXPECT_NE(SpotFault(Picture(1), ui::CursorFor(1).hotSpot() + QPoint(1, -1), Spot::PencilTip), "");
    EXPECT_NE(SpotFault(Picture(13), ui::CursorFor(13).hotSpot() + QPoint(0, 1), Spot::FingerTip), "");
}

}  // namespace program_cursors_test
