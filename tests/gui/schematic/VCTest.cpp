/*
 * Checks the view that maps between grid steps, pct units (32 to a grid step) and screen pixels,
 * and that draws symbol programs and texts through this mapping. A view holds a pitch in pixels
 * per grid step, m_size, and a centre in grid steps; UpdateVC derives the screen centre and the
 * visible grid rectangle from them and a paint box, so it runs before the conversions and again
 * after a zoom. Drawing goes to a RecordingCanvas, whose calls are compared as text. Other tests
 * load views from XML and push extreme coordinates through, which have to stay within kCoordLimit.
 */
#include "VC.h"

#include "Preferences.h"
#include "RecordingCanvas.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace vc_test {

using Calls = std::vector<std::string>;

bool Same(TPoint a, TPoint b)
{
    return a.x == b.x && a.y == b.y;
}

std::string Text(TPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string Text(const TRect& r)
{
    return Text(TPoint{r.left, r.top}) + "," + Text(TPoint{r.right, r.bottom});
}

// Pitch and centre are set before UpdateVC, which works out the screen centre and the grid
// rectangle from them. A test that changes either later has to call UpdateVC again.
CVC View(int size, double cx, double cy, TRect screen)
{
    CVC vc;
    vc.m_size = size;
    vc.m_center_x = cx;
    vc.m_center_y = cy;
    vc.UpdateVC(screen);
    return vc;
}

// A new node is in store mode, so SerializeVC writes here; in Read below, ExecuteNode has switched
// the node to reading.
std::string Written(CVC& vc)
{
    CXMLNode node("VC");
    EXPECT_TRUE(vc.SerializeVC(&node));
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

// Reads a view from text as the file reader hands a node over.
void Read(CVC& vc, const std::string& text)
{
    CXMLNode node("VC");
    ASSERT_GT(node.ExecuteNode(text, 1), 0) << text;
    ASSERT_FALSE(node.m_store);
    EXPECT_TRUE(vc.SerializeVC(&node));
}

// Every number written in the calls, so that far coordinates can be
// checked to stay within the limit.
std::vector<long long> Numbers(const Calls& calls)
{
    std::vector<long long> numbers;
    for (const std::string& call : calls) {
        const char* s = call.c_str();
        while (*s) {
            // A minus counts as a sign only when a digit follows it directly, so a lone dash in a
            // call is stepped over.
            if ((*s >= '0' && *s <= '9') || (*s == '-' && s[1] >= '0' && s[1] <= '9')) {
                char* end = nullptr;
                // Parsed as long long, so that a value beyond int shows up as too large instead of
                // being cut to fit.
                numbers.push_back(std::strtoll(s, &end, 10));
                s = end;
            } else {
                ++s;
            }
        }
    }
    return numbers;
}

// CirFont as the symbols' texts expect it, put back afterwards.
class CirFontScope {
public:
    // The old font is saved in the initialiser, before the body overwrites the global.
    CirFontScope() : m_saved(CirFont)
    {
        CirFont = ui::FontSpec{};
        CirFont.size = 8;
    }
    // Runs on every way out of a test, including the early return of a failed ASSERT, so the next
    // test finds the old font.
    ~CirFontScope() { CirFont = m_saved; }

private:
    ui::FontSpec m_saved;
};

const TRect kScreen{0, 0, 640, 480};  // centre 320, 240
const TRect kCentred{-320, -240, 320, 240};  // centre 0, 0

TEST(VC, ZoomStepsUntilTheLimit)
{
    // The steps fit a factor of 1.4 cut to a whole number: 32 gives 44.8, so 44, and on the way
    // out 32 / 1.4 gives 22. From 1 the factor alone would stay at 1, so a step adds at least one.
    // 118 would go to 165 and stops at 128. A direction of 1 zooms in; 0 and -1 zoom out.
    const struct {
        int from;
        int dir;
        std::vector<int> steps;
    } cases[] = {
        {32, 1, {44, 61, 85, 118, 128}},
        {32, 0, {22, 15, 10, 7, 5, 3, 2, 1}},
        {32, -1, {22}},
        {1, 1, {2, 3, 4}},
        {127, 1, {128}},
    };
    for (const auto& c : cases) {
        CVC vc = View(c.from, 2.5, -7.25, kScreen);
        for (int expected : c.steps) {
            ASSERT_TRUE(vc.Zoom(c.dir)) << c.from << " " << expected;
            EXPECT_EQ(vc.m_size, expected) << c.from;
        }
        EXPECT_EQ(vc.m_center_x, 2.5);
        EXPECT_EQ(vc.m_center_y, -7.25);
    }
    // At either end of the range both zoom calls have to return false and leave the pitch and the
    // centre alone. ZoomPoint gets the same direction as Zoom, as a bool.
    for (const auto& [size, dir] : {std::pair{128, 1}, std::pair{1, 0}}) {
        CVC vc = View(size, 2.5, -7.25, kScreen);
        EXPECT_FALSE(vc.Zoom(dir)) << size;
        EXPECT_FALSE(vc.ZoomPoint(dir == 1, TPoint{3, 4})) << size;
        EXPECT_EQ(vc.m_size, size);
        EXPECT_EQ(vc.m_center_x, 2.5);
        EXPECT_EQ(vc.m_center_y, -7.25);
    }
}

TEST(VC, ConversionsRoundAsTheSheetDoes)
{
    // Grid counts whole steps, Pct counts 32 units to a step, and Screen is pixels at the view's
    // pitch. The last two conversions are static, since they depend on neither pitch nor centre.
    enum Fn { GridToScreen, ScreenToGrid, ScreenToPct, PctToScreen, GridToPct, PctToGrid };
    // The paint box is centred on pixel 0, 0, so that truncation and
    // flooring part on negative values.
    const struct {
        // Towards the screen, fractions are cut toward zero. Towards the grid, halves go up on
        // both sides of zero: at pitch 32, pixel 16 is 0.5 and gives 1, while -16 is -0.5 and
        // gives 0. From screen to pct at pitch 10, pixel 3 is 9.6 units and gives 10, and -3 gives
        // -10. The centre is taken off before the cut: pct 16 at pitch 10 with centre 0.05 is (0.5
        // - 0.05) * 10 = 4.5, so 4.
        Fn fn;
        int size;
        double cx, cy;
        TPoint in, out;
    } cases[] = {
        {GridToScreen, 10, 0.05, -1.09, {0, 0}, {0, 10}},  // -0.5 and 10.9 toward zero
        {GridToScreen, 10, 0.05, 0.05, {-1, 1}, {-10, 9}},  // -10.5 and 9.5
        {GridToScreen, 32, 0, 0, {-9, 9}, {-288, 288}},
        {ScreenToGrid, 32, 0, 0, {16, -16}, {1, 0}},  // halves up
        {ScreenToGrid, 32, 0, 0, {15, -17}, {0, -1}},
        {ScreenToGrid, 32, 0, 0, {-48, 48}, {-1, 2}},
        {ScreenToGrid, 10, 2.5, -0.5, {0, 0}, {3, 0}},
        {ScreenToPct, 10, 0, 0, {3, -3}, {10, -10}},
        {ScreenToPct, 32, 1, -1, {1, -1}, {33, -33}},
        {PctToScreen, 10, 0, 0, {16, -16}, {5, -5}},
        {PctToScreen, 10, 0.05, 0, {16, -16}, {4, -5}},
        {PctToScreen, 32, -1, 2, {32, 32}, {64, -32}},
        {GridToPct, 32, 0, 0, {3, -2}, {96, -64}},
        {PctToGrid, 32, 0, 0, {16, -16}, {1, 0}},
        {PctToGrid, 32, 0, 0, {-17, 47}, {-1, 1}},
    };
    for (const auto& c : cases) {
        const CVC vc = View(c.size, c.cx, c.cy, kCentred);
        TPoint out;
        switch (c.fn) {
        case GridToScreen: out = vc.GridToScreen(c.in); break;
        case ScreenToGrid: out = vc.ScreenToGrid(c.in); break;
        case ScreenToPct: out = vc.ScreenToPct(c.in); break;
        case PctToScreen: out = vc.PctToScreen(c.in); break;
        case GridToPct: out = CVC::GridToPct(c.in); break;
        case PctToGrid: out = CVC::PctToGrid(c.in); break;
        }
        EXPECT_TRUE(Same(out, c.out)) << c.fn << " " << Text(c.in) << " gave " << Text(out);
    }
    const CVC vc = View(32, 0, 0, kCentred);
    // The corners go in swapped and have to come out in order. At pitch 32 with centre 0, pct
    // units equal pixels, so the numbers themselves stay the same.
    EXPECT_EQ(Text(vc.ScreenToPct(TRect{10, 16, -10, -16})), "-10,-16,10,16");
}

TEST(VC, APaintBoxShowsTheGridPointsInside)
{
    CVC vc = View(32, 0, 0, kScreen);
    // One step in from the box's corners: pixel 0,0 rounds to grid -10,-7 and pixel 640,480 to
    // 10,8, which leaves -9,-6 to 9,7.
    EXPECT_EQ(Text(vc.m_grid_rect), "-9,-6,9,7");
    EXPECT_EQ(Text(vc.m_screen_center), "320,240");
    EXPECT_EQ(Text(vc.GridToScreen({-9, -6})), "32,48");
    EXPECT_EQ(Text(vc.ScreenToGrid({32, 48})), "-9,-6");

    // Points on the border count as inside, and the margin widens the rectangle on each side: -10
    // is outside at margin 0 and inside at margin 1. The INT_MAX and INT_MIN margins need a sum
    // wider than int, as 9 + INT_MAX would overflow.
    const struct {
        TPoint p;
        int margin;
        bool outside;
    } points[] = {
        {{-9, -6}, 0, false}, {{9, 7}, 0, false},  {{-10, 0}, 0, true}, {{-10, 0}, 1, false},
        {{10, 0}, 0, true},   {{10, 0}, 1, false}, {{0, 8}, 0, true},   {{0, -7}, 0, true},
        {{0, -7}, 1, false},  {{0, 9}, 1, true},   {{INT_MAX, 0}, INT_MAX, false},
        {{INT_MIN, 0}, INT_MIN, true},
    };
    for (const auto& c : points)
        EXPECT_EQ(vc.OutsideGridRect(c.p, c.margin), c.outside) << Text(c.p) << " " << c.margin;

    // A rectangle is outside only when it lies wholly beyond one side. One ending at -10 misses
    // the left border -9 until the margin is 1, and one that covers the whole view is not outside
    // although all its corners are.
    const struct {
        TRect r;
        int margin;
        bool outside;
    } rects[] = {
        {{-20, 0, -10, 2}, 0, true},  {{-20, 0, -10, 2}, 1, false}, {{10, 0, 20, 1}, 0, true},
        {{-5, -20, 5, -7}, 0, true},  {{-5, -20, 5, -7}, 1, false}, {{-5, 8, 5, 20}, 0, true},
        {{-30, -30, 30, 30}, 0, false}, {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, INT_MIN, true},
    };
    for (const auto& c : rects)
        EXPECT_EQ(vc.OutsideGridRect(c.r, c.margin), c.outside) << Text(c.r) << " " << c.margin;
}

TEST(VC, APointOutsideScrollsAQuarterOfTheView)
{
    // The grid rectangle is -9..9 by -6..7: quarters of 18 and 13 steps,
    // toward zero.
    const struct {
        TPoint p;
        bool shifted;
        double cx, cy;
    } cases[] = {
        {{10, 0}, true, 4, 0},   {{-10, 0}, true, -4, 0},  {{0, 8}, true, 0, 3},
        {{0, -7}, true, 0, -3},  {{10, -7}, true, 4, -3}, {{9, 7}, false, 0, 0},
        {{INT_MIN, INT_MAX}, true, -4, 3},
    };
    // The shift does not grow with the distance: a point at INT_MIN, INT_MAX moves the centre by
    // the same -4 and 3 as one just past the border. Each axis scrolls on its own, and the corner
    // 9,7 still lies inside, so nothing moves.
    for (const auto& c : cases) {
        CVC vc = View(32, 0, 0, kScreen);
        EXPECT_EQ(vc.ShiftGridRect(c.p), c.shifted) << Text(c.p);
        EXPECT_EQ(vc.m_center_x, c.cx) << Text(c.p);
        EXPECT_EQ(vc.m_center_y, c.cy) << Text(c.p);
    }
}

TEST(VC, ZoomPointKeepsTheGridPointUnderTheMouse)
{
    const struct {
        int size;
        bool in;
        TPoint p;
        int after;
    } cases[] = {
        {32, true, {100, 50}, 44}, {32, false, {600, 400}, 22}, {7, true, {0, 0}, 9},
        {128, false, {639, 1}, 91}, {1, true, {5, 477}, 2},     {44, true, {320, 240}, 61},
    };
    // In the first case, x 100 is 220 pixels left of the screen centre, at grid 3.25 - 220 / 32 =
    // -3.625. At pitch 44 the same 220 pixels are 5 steps, so the centre has to move to about
    // 1.375 to keep that grid point under the mouse.
    for (const auto& c : cases) {
        CVC vc = View(c.size, 3.25, -2.5, kScreen);
        double x0, y0, x1, y1;
        vc.ScreenToDoubleGrid(c.p, x0, y0);
        ASSERT_TRUE(vc.ZoomPoint(c.in, c.p)) << c.size;
        EXPECT_EQ(vc.m_size, c.after);
        // ZoomPoint has changed pitch and centre, so the derived values are brought up to date
        // before the point is converted again.
        vc.UpdateVC(kScreen);
        vc.ScreenToDoubleGrid(c.p, x1, y1);
        // The shift is a whole number of pixels: off by less than one
        // pixel of the old pitch.
        EXPECT_NEAR(x1, x0, 1.0 / c.size) << c.size << " " << Text(c.p);
        EXPECT_NEAR(y1, y0, 1.0 / c.size) << c.size << " " << Text(c.p);
    }
}

TEST(VC, ZoomRectFitsTheRectIntoThePaintBox)
{
    // The sizes fit a width and height counted as the difference plus one, with the tighter side
    // deciding: 10 to 30 by 20 to 24 is 21 by 5, so 100 / 21 gives 4 against 50 / 5 = 10. The
    // result is held between 1 and 128, which also covers a paint box of no size, a reversed rect,
    // and one that spans the whole int range.
    const struct {
        TRect screen, r;
        int size;
        double cx, cy;
    } cases[] = {
        {{0, 0, 100, 50}, {0, 0, 0, 0}, 50, 0, 0},  // an empty rect counts as 1 wide
        {{0, 0, 100, 50}, {0, 0, 0, 10}, 4, 0, 5},
        {{0, 0, 100, 50}, {10, 20, 30, 24}, 4, 20, 22},
        {{0, 0, 1000, 1000}, {0, 0, 2, 2}, 128, 1, 1},
        {{0, 0, 640, 480}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1, -1, -1},
        {{0, 0, 640, 480}, {10, 10, 0, 0}, 1, 6, 6},
        {{0, 0, 0, 0}, {0, 0, 4, 4}, 1, 2, 2},
    };
    for (const auto& c : cases) {
        CVC vc = View(32, 7, 7, c.screen);
        vc.ZoomRect(c.r);
        EXPECT_EQ(vc.m_size, c.size) << Text(c.r);
        EXPECT_EQ(vc.m_center_x, c.cx) << Text(c.r);
        EXPECT_EQ(vc.m_center_y, c.cy) << Text(c.r);
    }
}

TEST(VC, OrdinaryValuesComeBackAsWritten)
{
    EXPECT_FALSE(CVC().SerializeVC(nullptr));
    // These fractions and large whole numbers are exact in binary, so the values read back can be
    // compared with EXPECT_EQ.
    const struct {
        int size;
        double cx, cy;
    } cases[] = {{32, 0, 0}, {44, 12.5, -3.25}, {1, -1000000, 0.125}, {128, 16777216, -16777216}};
    for (const auto& c : cases) {
        CVC vc;
        vc.m_size = c.size;
        vc.m_center_x = c.cx;
        vc.m_center_y = c.cy;
        const std::string text = Written(vc);
        CVC back;
        // Start values that differ from the written ones, so that an attribute the reader skipped
        // would show.
        back.m_size = 7;
        back.m_center_x = 99;
        Read(back, text);
        EXPECT_EQ(back.m_size, c.size) << text;
        EXPECT_EQ(back.m_center_x, c.cx) << text;
        EXPECT_EQ(back.m_center_y, c.cy) << text;
        EXPECT_EQ(Written(back), text);
    }
    // A missing attribute keeps what the view had.
    CVC vc;
    vc.m_size = 61;
    vc.m_center_x = 2;
    vc.m_center_y = 3;
    Read(vc, R"(<VC center_y="-4" />)");
    EXPECT_EQ(vc.m_size, 61);
    EXPECT_EQ(vc.m_center_x, 2);
    EXPECT_EQ(vc.m_center_y, -4);
}

TEST(VC, ValuesFromFilesLeaveAUsableView)
{
    CirFontScope font;
    // One program with each drawing command at the ends of the int range. It is passed to PictDraw
    // with a far origin as well, so that sums and turns would overflow int unless they are
    // limited.
    const int far[] = {'l', INT_MAX, INT_MAX, 'c', INT_MIN, INT_MAX, INT_MAX, 'e', INT_MAX, INT_MIN, INT_MIN,
                       'b', INT_MIN, INT_MIN, INT_MAX, INT_MAX, 'f', INT_MIN, 0, INT_MAX, 1,
                       'r', INT_MAX, INT_MIN, INT_MIN, INT_MAX, 's', INT_MAX, INT_MAX, INT_MAX, 'x',
                       't', INT_MIN, INT_MIN, INT_MIN, INT_MAX, 'a', 'b', 0, 0};
    // A pitch outside 1 to 128 is brought to the nearer end, even where the text exceeds int. An
    // infinite or undefined centre becomes 0, but a huge finite one such as 1e300 is kept, so the
    // code after loading has to cope with it.
    const struct {
        const char* text;
        int size;
        double cx, cy;
    } cases[] = {
        {R"(<VC size="0" center_x="nan" center_y="inf" />)", 1, 0, 0},
        {R"(<VC size="-5" center_x="-inf" center_y="1e300" />)", 1, 0, 1e300},
        {R"(<VC size="10000" center_x="-1e300" center_y="nan" />)", 128, -1e300, 0},
        {R"(<VC size="99999999999" center_x="1e-300" center_y="x" />)", 128, 1e-300, 0},
    };
    for (const auto& c : cases) {
        CVC vc;
        Read(vc, c.text);
        EXPECT_EQ(vc.m_size, c.size) << c.text;
        EXPECT_EQ(vc.m_center_x, c.cx) << c.text;
        EXPECT_EQ(vc.m_center_y, c.cy) << c.text;

        vc.UpdateVC(kScreen);
        EXPECT_EQ(Text(vc.m_screen_center), "320,240");
        // With a centre this far off the rectangle may come out empty, but its left side may pass
        // the right by one step at most.
        EXPECT_LE(vc.m_grid_rect.left, vc.m_grid_rect.right + 1) << c.text;
        const TPoint far_point{INT_MAX, INT_MAX}, low_point{INT_MIN, INT_MIN};
        std::vector<TPoint> results = {vc.PctToScreen(far_point), vc.PctToScreen(low_point),
                                       vc.GridToScreen(far_point), vc.GridToScreen(low_point),
                                       vc.ScreenToGrid(far_point), vc.ScreenToPct(low_point),
                                       CVC::GridToPct(far_point),  CVC::GridToPct(low_point),
                                       CVC::PctToGrid(low_point)};
        for (const TPoint& p : results) {
            // Widened before taking the absolute value, because INT_MIN has no positive
            // counterpart in int.
            EXPECT_LE(std::abs(static_cast<long long>(p.x)), kCoordLimit) << c.text;
            EXPECT_LE(std::abs(static_cast<long long>(p.y)), kCoordLimit) << c.text;
        }

        ui::RecordingCanvas canvas;
        vc.PictDraw(&canvas, far, far_point, 1, true, 2, 0, 0, 0xFF);
        vc.TextDraw(&canvas, CirFont, low_point, 3, false, far_point, 1, "a\nb", 0, INT_MAX, true, 0);
        vc.TextDraw(&canvas, CirFont, far_point, 2, true, low_point, 3, "abc", 0, INT_MIN, true, -4);
        // The program gives 12 calls: one each for l, c, e, b, f, s and t, and five for r, a
        // MoveTo and four lines. The two-line text adds two and the one-line text adds one. A
        // command dropped for its far coordinates would lower the count.
        EXPECT_EQ(canvas.Calls().size(), 15u) << c.text;
        for (long long n : Numbers(canvas.Calls()))
            EXPECT_LE(std::llabs(n), kCoordLimit) << c.text;

        // The direction is chosen so that a step is left: in from 1, out from 128. Zooming in from
        // 1 gives 2, which in turn leaves room for the ZoomPoint outwards below.
        EXPECT_TRUE(vc.Zoom(vc.m_size < CVC::kMaxSize ? 1 : 0)) << c.text;
        EXPECT_TRUE(vc.ZoomPoint(false, TPoint{10, 10})) << c.text;
        EXPECT_TRUE(std::isfinite(vc.m_center_x) && std::isfinite(vc.m_center_y)) << c.text;
        // ShiftGridRect compares against the grid rectangle, which has to follow the zooms first.
        vc.UpdateVC(kScreen);
        EXPECT_TRUE(vc.ShiftGridRect(TPoint{INT_MIN, INT_MAX})) << c.text;
        EXPECT_TRUE(std::isfinite(vc.m_center_x) && std::isfinite(vc.m_center_y)) << c.text;
    }
}

// Pitch 32, so a pct unit is a pixel; the symbol's origin at 320, 240.
struct Symbol {
    int size = 32;
    int dir = 0;
    bool mirror = false;
    // In pct units, scaled with the pitch: 4 at pitch 16 gives a pen of 2 pixels, and 2 at pitch 1
    // gives 0.
    int width = 2;
};

// Draws a program on a fresh canvas and returns the recorded calls. The program has to end in 0,
// as PictDraw gets only a pointer and no length. The pen mode is set on the canvas beforehand,
// since PictDraw takes it from there and not as an argument.
Calls Draw(const std::vector<int>& program, const Symbol& s, ui::TPenMode mode = ui::TPenMode::Copy,
           TColor fill = 0xFF0000, TColor text = 0x00FF00)
{
    CVC vc = View(s.size, 0, 0, kScreen);
    ui::RecordingCanvas canvas;
    canvas.pen.mode = mode;
    vc.PictDraw(&canvas, program.data(), TPoint{0, 0}, s.dir, s.mirror, s.width, 0x0000FF, text, fill);
    return canvas.Calls();
}

TEST(VC, SymbolCommandsDrawTurnedAndScaled)
{
    const std::string pen = " pen=0000FF/2/Solid", line = " brush=0000FF/Solid";
    // A turn of 1 takes 32,0 to 0,32, and mirroring flips y. The origin is added before cutting to
    // pixels: -17 at pitch 16 is -8.5, so 240 becomes 231.5 and then 231. The small circle and
    // disc keep a radius of 2 and 1 pixels although theirs scales to less than one. With a pen of
    // 6, box sides of 1 and 2 are widened to 6, while a side of 3 is left: the turned box spans
    // 240 to 242 and is drawn from 238 to 244.
    const struct {
        const char* what;
        std::vector<int> program;
        Symbol s;
        Calls calls;
    } cases[] = {
        {"line", {'m', 0, 0, 'l', 32, 0, 0}, {}, {"MoveTo 320,240", "LineTo 352,240" + pen}},
        {"line turned", {'m', 0, 0, 'l', 32, 0, 0}, {32, 1, false, 2}, {"MoveTo 320,240", "LineTo 320,272" + pen}},
        {"line mirrored", {'l', 0, 32, 0}, {32, 0, true, 2}, {"LineTo 320,208" + pen}},
        {"line at pitch 16", {'l', 32, -17, 0}, {16, 0, false, 4}, {"LineTo 336,231 pen=0000FF/2/Solid"}},
        {"circle", {'c', 0, 0, 32, 0}, {}, {"Arc 288,208,352,272,288,208,288,208" + pen}},
        {"small circle", {'c', 0, 0, 1, 0}, {1, 0, false, 2},
         {"Arc 318,238,322,242,318,238,318,238 pen=0000FF/0/Solid"}},
        {"small disc", {'e', 0, 0, 1, 0}, {1, 0, false, 2},
         {"Ellipse 319,239,321,241 pen=0000FF/0/Solid" + line}},
        {"rect", {'r', 0, 0, 32, 16, 0}, {},
         {"MoveTo 352,256", "LineTo 320,256" + pen, "LineTo 320,240" + pen, "LineTo 352,240" + pen,
          "LineTo 352,256" + pen}},
        {"fill turned", {'f', 0, 0, 32, 32, 'e', 0, 0, 2, 0}, {32, 2, false, 2},
         {"FillRect 288,208,320,240 brush=FF0000/Solid", "Ellipse 318,238,322,242" + pen + line}},
        {"thin box", {'b', 0, 0, 1, 1, 0}, {32, 0, false, 6},
         {"Rectangle 317,237,323,243 pen=0000FF/6/Solid" + line}},
        {"box", {'b', 3, 40, 0, 0, 0}, {32, 0, false, 6}, {"Rectangle 320,240,323,280 pen=0000FF/6/Solid" + line}},
        {"thin box turned", {'b', 0, 0, 2, 40, 0}, {32, 1, false, 6},
         {"Rectangle 280,238,320,244 pen=0000FF/6/Solid" + line}},
        {"unknown code", {'z', 1, 2, 3, 4, 'l', 1, 1, 0}, {}, {"LineTo 321,241" + pen}},
        {"ends at 0", {'l', 1, 1, 0, 'l', 5, 5, 0}, {}, {"LineTo 321,241" + pen}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Draw(c.program, c.s), c.calls) << c.what;

    // A symbol without a program draws nothing, and the view needs no UpdateVC for that.
    ui::RecordingCanvas canvas;
    CVC().PictDraw(&canvas, nullptr, TPoint{0, 0}, 0, false, 2, 0, 0, 0);
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(VC, AnXorPenDrawsNoTextsOrFills)
{
    CirFontScope font;
    // A 0 ends the program only where a command is expected. Those further in are arguments or
    // close the text "ab", so the one-character s command after it still runs and makes the second
    // text.
    const std::vector<int> program = {'m', 0, 0,  'l', 32, 0,  'f', 0, 0, 32, 32, 't', 0,
                                      0,   8, 0,  'a', 'b', 0, 's', 0, 0, 8,  'x', 0};
    // The line is expected in every case. An Xor pen suppresses fills and texts together, while
    // kNoColor for one of them drops just that kind.
    const struct {
        ui::TPenMode mode;
        TColor fill, text;
        int fills, texts;
    } cases[] = {
        {ui::TPenMode::Copy, 0xFF0000, 0x00FF00, 1, 2},
        {ui::TPenMode::Xor, 0xFF0000, 0x00FF00, 0, 0},
        {ui::TPenMode::Copy, kNoColor, 0x00FF00, 0, 2},
        {ui::TPenMode::Copy, 0xFF0000, kNoColor, 1, 0},
    };
    for (const auto& c : cases) {
        int lines = 0, fills = 0, texts = 0;
        for (const std::string& call : Draw(program, Symbol{}, c.mode, c.fill, c.text)) {
            // With a start position of 0, rfind can match only at the beginning, so this counts
            // calls by their name.
            lines += call.rfind("LineTo", 0) == 0;
            fills += call.rfind("FillRect", 0) == 0;
            texts += call.rfind("TextOut", 0) == 0;
        }
        EXPECT_EQ(lines, 1) << static_cast<int>(c.mode);
        EXPECT_EQ(fills, c.fills) << static_cast<int>(c.mode) << " " << c.fill;
        EXPECT_EQ(texts, c.texts) << static_cast<int>(c.mode) << " " << c.text;
    }
}

TEST(VC, SymbolTextsReadFromTheLeftOrUpwards)
{
    CirFontScope font;
    // Size 8 of an 8-point font: cells 16 high, characters 8 wide; "ab"
    // centred on the origin.
    const struct {
        int rot, dir;
        const char* call;
    } cases[] = {
        {0, 0, R"(TextOut 312,232 "ab" font="MS Sans Serif"/8/16/00FF00 transparent)"},
        {1, 0, R"(TextOut 312,248 "ab" font="MS Sans Serif"/8/16/00FF00/turn=900 transparent)"},
        {0, 1, R"(TextOut 312,248 "ab" font="MS Sans Serif"/8/16/00FF00/turn=900 transparent)"},
        {2, 0, R"(TextOut 312,232 "ab" font="MS Sans Serif"/8/16/00FF00 transparent)"},
        {1, 1, R"(TextOut 312,232 "ab" font="MS Sans Serif"/8/16/00FF00 transparent)"},
        {3, 0, R"(TextOut 312,248 "ab" font="MS Sans Serif"/8/16/00FF00/turn=900 transparent)"},
        {-1, 0, R"(TextOut 312,248 "ab" font="MS Sans Serif"/8/16/00FF00/turn=900 transparent)"},
        {INT_MAX, 2, R"(TextOut 312,248 "ab" font="MS Sans Serif"/8/16/00FF00/turn=900 transparent)"},
    };
    for (const auto& c : cases) {
        // The text's point is turned with the symbol too: at 0, 0 it
        // stays on the origin.
        const Calls calls = Draw({'t', 0, 0, 8, c.rot, 'a', 'b', 0, 0}, Symbol{32, c.dir, false, 2});
        EXPECT_EQ(calls, Calls{c.call}) << c.rot << " " << c.dir;
    }
    // The s command draws one character from the low byte of its value, so 'x' + 256 is still "x".
    // It stays level although the symbol is turned. Size 16 doubles the cell to 32 high, centred
    // at 240 - 16 = 224.
    EXPECT_EQ(Draw({'s', 0, 0, 16, 'x' + 256, 0}, Symbol{32, 1, false, 2}),
              Calls{R"(TextOut 312,224 "x" font="MS Sans Serif"/8/32/00FF00 transparent)"});
}

TEST(VC, TextLinesAreLaidOutAboutTheAnchor)
{
    // An 8-point font at pitch 32: cells 16 high, characters 8 wide. The
    // anchor is the paint box's centre 320, 240 unless moved.
    const std::string font = R"( font="MS Sans Serif"/8/16/00FF00)", end = " transparent";
    const std::string lines = "x\r\nxxx\nxx";  // 8, 24 and 16 wide
    // Modes -2, -3 and -4 start "abcd" 8, 16 and 24 pixels before the anchor, and -9 acts as -2.
    // Modes -1, 0 and 1 centre the whole block and align its lines left, centred and right: the
    // block is 24 by 48 from 308,216, so in mode 1 "x" starts at 332 - 8 = 324. The offset turns
    // with dir but the text does not: position 1,2 is pixel 352,304, the offset 32,0 turned adds
    // 32 down, and the text starts at 344,328. A \r\n is one break, while \r\r leaves an empty
    // line that keeps its height.
    const struct {
        const char* text;
        int mode, textdir;
        TPoint pos, offset;
        int dir;
        bool mirror;
        Calls calls;
        TRect area;
    } cases[] = {
        {"abcd", -2, 0, {}, {}, 0, false, {R"(TextOut 312,232 "abcd")" + font + end}, {312, 232, 344, 248}},
        {"abcd", -3, 0, {}, {}, 0, false, {R"(TextOut 304,232 "abcd")" + font + end}, {304, 232, 336, 248}},
        {"abcd", -4, 0, {}, {}, 0, false, {R"(TextOut 296,232 "abcd")" + font + end}, {296, 232, 328, 248}},
        {"abcd", -9, 0, {}, {}, 0, false, {R"(TextOut 312,232 "abcd")" + font + end}, {312, 232, 344, 248}},
        {"abcd", -3, 1, {}, {}, 0, false, {R"(TextOut 328,224 "abcd")" + font + "/turn=2700" + end},
         {312, 224, 328, 256}},
        {"abcd", -3, 2, {}, {}, 0, false, {R"(TextOut 336,248 "abcd")" + font + "/turn=1800" + end},
         {304, 232, 336, 248}},
        {"abcd", -3, 3, {}, {}, 0, false, {R"(TextOut 312,256 "abcd")" + font + "/turn=900" + end},
         {312, 224, 328, 256}},
        {"abcd", -4, 1, {}, {}, 0, false, {R"(TextOut 328,216 "abcd")" + font + "/turn=2700" + end},
         {312, 216, 328, 248}},
        {"abcd", -2, 0, {1, 2}, {32, 0}, 1, false, {R"(TextOut 344,328 "abcd")" + font + end},
         {344, 328, 376, 344}},
        {"abcd", -2, 0, {}, {0, 16}, 0, true, {R"(TextOut 312,216 "abcd")" + font + end}, {312, 216, 344, 232}},
        {"abcd", 0, 0, {}, {}, 0, false, {R"(TextOut 304,232 "abcd")" + font + end}, {304, 232, 336, 248}},
        {"x\r\nxxx\nxx", 1, 0, {}, {}, 0, false,
         {R"(TextOut 324,216 "x")" + font + end, R"(TextOut 308,232 "xxx")" + font + end,
          R"(TextOut 316,248 "xx")" + font + end},
         {308, 216, 332, 264}},
        {"x\r\nxxx\nxx", 0, 0, {}, {}, 0, false,
         {R"(TextOut 316,216 "x")" + font + end, R"(TextOut 308,232 "xxx")" + font + end,
          R"(TextOut 312,248 "xx")" + font + end},
         {308, 216, 332, 264}},
        {"x\r\nxxx\nxx", -1, 0, {}, {}, 0, false,
         {R"(TextOut 308,216 "x")" + font + end, R"(TextOut 308,232 "xxx")" + font + end,
          R"(TextOut 308,248 "xx")" + font + end},
         {308, 216, 332, 264}},
        {"x\r\nxxx\nxx", 1, 1, {}, {}, 0, false,
         {R"(TextOut 344,244 "x")" + font + "/turn=2700" + end, R"(TextOut 328,228 "xxx")" + font + "/turn=2700" + end,
          R"(TextOut 312,236 "xx")" + font + "/turn=2700" + end},
         {296, 228, 344, 252}},
        {"x\r\nxxx\nxx", 0, 2, {}, {}, 0, false,
         {R"(TextOut 324,264 "x")" + font + "/turn=1800" + end, R"(TextOut 332,248 "xxx")" + font + "/turn=1800" + end,
          R"(TextOut 328,232 "xx")" + font + "/turn=1800" + end},
         {308, 216, 332, 264}},
        {"x\r\nxxx\nxx", 1, 3, {}, {}, 0, false,
         {R"(TextOut 296,236 "x")" + font + "/turn=900" + end, R"(TextOut 312,252 "xxx")" + font + "/turn=900" + end,
          R"(TextOut 328,244 "xx")" + font + "/turn=900" + end},
         {296, 228, 344, 252}},
        {"x\r\rxx", 1, 0, {}, {}, 0, false,
         {R"(TextOut 320,216 "x")" + font + end, R"(TextOut 328,232 "")" + font + end,
          R"(TextOut 312,248 "xx")" + font + end},
         {312, 216, 328, 264}},
    };
    ui::FontSpec spec;
    spec.size = 8;
    for (const auto& c : cases) {
        CVC vc = View(32, 0, 0, kScreen);
        ui::RecordingCanvas canvas;
        const TRect area = vc.TextDraw(&canvas, spec, c.pos, c.dir, c.mirror, c.offset, c.textdir, c.text, 0x00FF00,
                                       100, true, c.mode);
        // The calls check where each line starts and how it is turned; the returned area checks
        // the upright box around all lines, which for a turned block swaps width and height.
        EXPECT_EQ(canvas.Calls(), c.calls) << c.text << " " << c.mode << " " << c.textdir;
        EXPECT_EQ(Text(area), Text(c.area)) << c.text << " " << c.mode << " " << c.textdir;

        // Measuring only: the same area, nothing written, the font taken.
        ui::RecordingCanvas quiet;
        EXPECT_EQ(Text(vc.TextDraw(&quiet, spec, c.pos, c.dir, c.mirror, c.offset, c.textdir, c.text, 0x00FF00, 100,
                                   false, c.mode)),
                  Text(c.area));
        EXPECT_TRUE(quiet.Calls().empty());
        // A caller that only measures still gets the font set up on the canvas: 8 points at pitch
        // 32 and 100 percent make a cell of 16.
        EXPECT_EQ(quiet.font.height, 16);
        EXPECT_TRUE(quiet.transparentText);
    }
}

TEST(VC, TextCellsStayAtLeastOnePixelHigh)
{
    // At pitch 32 a cell is twice the point size, so 10 points at 50 percent give 10. A percentage
    // of zero or below, or a negative point size, ends at 1 and not at an empty or negative
    // height. Huge products stop at a common ceiling, the same for 72 points as for INT_MAX,
    // instead of overflowing.
    const struct {
        int size, points, percent, height;
    } cases[] = {
        {32, 8, 100, 16},  {32, 10, 50, 10}, {2, 8, 100, 2},  {1, 8, 100, 1},   {3, 10, 50, 1},
        {32, 8, 0, 1},     {32, 8, -100, 1}, {128, 72, INT_MAX, 171798692},
        {128, INT_MAX, INT_MAX, 171798692},  {128, INT_MIN, INT_MAX, 1},
    };
    for (const auto& c : cases) {
        CVC vc = View(c.size, 0, 0, kScreen);
        ui::RecordingCanvas canvas;
        ui::FontSpec font;
        font.size = c.points;
        const TRect area = vc.TextDraw(&canvas, font, {}, 0, false, {}, 0, "ab", 0, c.percent, true, -2);
        EXPECT_EQ(canvas.font.height, c.height) << c.size << " " << c.points << " " << c.percent;
        // The area has to keep some height too, as it is derived from the same cell.
        EXPECT_GE(area.bottom - area.top, 1);
    }
}

}  // namespace vc_test
