#include "PrintLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace printlayout {

void PrintTo(const SPlace& p, std::ostream* os)
{
    *os << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}

}  // namespace printlayout

namespace {

using printlayout::SPlace;

TEST(PrintLayout, MulDivRoundsToNearestWithAWideProduct)
{
    const struct {
        int a, b, c, expected;
    } cases[] = {
        {10, 3, 4, 8},        // 7.5 rounds up
        {-10, 3, 4, -8},      // and away from zero below it
        {7, 1, -2, -4},
        {9, 1, 4, 2},         // 2.25
        {2000000000, 2, 4, 1000000000},
        {INT_MAX, INT_MAX, 1, INT_MAX},
        {5, 0, 3, 0},
        {1, 1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printlayout::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(PrintLayout, APictureFitsThePanelWithMarginsAndIsNeverEnlarged)
{
    const struct {
        int panelW, panelH, w, h;
        SPlace expected;
    } cases[] = {
        // Smaller than the panel: its own size, centred.
        {600, 400, 200, 100, {200, 150, 200, 100}},
        {600, 400, 100, 300, {250, 50, 100, 300}},
        // Wider than the panel: 12 pixels left and right, centred in height.
        {600, 400, 1200, 400, {12, 104, 576, 192}},
        {600, 400, 1000, 333, {12, 104, 576, 192}},
        // Taller: 12 pixels above and below, centred in width.
        {600, 400, 800, 800, {112, 12, 376, 376}},
        {600, 400, 400, 1000, {225, 12, 150, 376}},
        // The panel's own proportions: the width decides.
        {600, 400, 600, 400, {12, 8, 576, 384}},
        // Nothing to draw, or no room for it.
        {600, 400, 0, 100, {}},
        {600, 400, 100, -5, {}},
        {20, 400, 1000, 100, {}},
        {0, 0, 100, 100, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printlayout::FitPicture(c.panelW, c.panelH, c.w, c.h), c.expected)
            << c.panelW << "x" << c.panelH << " " << c.w << "x" << c.h;
}

TEST(PrintLayout, ThePaperShapeTakesThePagesProportions)
{
    // A portrait page in a wide panel: the height decides.
    EXPECT_EQ(printlayout::FitPicture(634, 330, 9600, 12000), (SPlace{194, 12, 245, 306}));
    // A landscape page in a tall panel: the width decides.
    EXPECT_EQ(printlayout::FitPicture(300, 600, 12000, 9600), (SPlace{12, 189, 276, 221}));
}

TEST(PrintLayout, ThePrintableAreaIsAFifthSixthOfTheShapeATenthIn)
{
    const struct {
        SPlace shape, expected;
    } cases[] = {
        {{10, 20, 600, 480}, {60, 60, 500, 400}},
        {{0, 0, 100, 7}, {8, 0, 83, 5}},
        {{194, 12, 245, 306}, {214, 37, 204, 255}},
        {{5, 5, 0, 100}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape.width);
        EXPECT_EQ(printlayout::PrintableArea(c.shape), c.expected);
    }
}

TEST(PrintLayout, APictureFillsThePrintableAreaKeepingItsProportions)
{
    const SPlace area{60, 60, 500, 400};
    const struct {
        int w, h;
        SPlace expected;
    } cases[] = {
        {1000, 500, {60, 60, 500, 250}},
        {300, 600, {60, 60, 200, 400}},
        {50, 20, {60, 60, 500, 200}},  // small pictures grow
        {500, 400, {60, 60, 500, 400}},
        {0, 20, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printlayout::FitInArea(area, c.w, c.h), c.expected) << c.w << "x" << c.h;
    EXPECT_EQ(printlayout::FitInArea({}, 10, 10), SPlace{});
}

TEST(PrintLayout, ThePageTakesThePictureInsideItsMargins)
{
    const struct {
        int pageW, pageH, w, h;
        SPlace expected;
    } cases[] = {
        // 8000 x 10000 printable, 800 and 1000 in.
        {9600, 12000, 800, 600, {800, 1000, 8000, 6000}},
        {9600, 12000, 100, 400, {800, 1000, 2500, 10000}},
        {9600, 12000, 640, 800, {800, 1000, 8000, 10000}},
        {4961, 7016, 634, 333, {413, 584, 4134, 2171}},
        {0, 12000, 100, 100, {}},
        {9600, 12000, 100, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printlayout::PagePlace(c.pageW, c.pageH, c.w, c.h), c.expected)
            << c.pageW << "x" << c.pageH << " " << c.w << "x" << c.h;
}

TEST(PrintLayout, TheTableFrameStartsWhereThePlotEndsInThePicture)
{
    EXPECT_EQ(printlayout::TableFrameTop(200, 150, 250), 119);
    EXPECT_EQ(printlayout::TableFrameTop(250, 150, 250), 149);
    EXPECT_EQ(printlayout::TableFrameTop(100, 150, 0), -1);
}

}  // namespace
