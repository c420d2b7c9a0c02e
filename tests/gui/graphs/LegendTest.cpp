/*
 * Draws legends through CWinSettings::DrawLegend onto a recording canvas and checks the recorded
 * calls as text, along with the rectangles the drawing leaves in the settings object. A test
 * usually adds traces to the fixture, draws once, then compares positions relative to
 * m_legendRect, so the box itself may sit anywhere. Hit tests and row selection read the geometry
 * of the last drawing, which is why Draw comes before them. The appearance settings are globals
 * shared by the whole test program, so the fixture replaces them with fixed values and puts the
 * old ones back.
 */
#include "WinSettings.h"

#include "GuiDoc.h"
#include "GuiTest.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Trace.h"
#include "Traces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace legend_test {

using guitest::Starting;

using Calls = std::vector<std::string>;

// One horizontal stroke from a to b, in pixels from the left edge of the box. The defaulted
// comparison lets whole vectors of pieces be checked in one expectation.
struct Seg {
    int a, b;
    bool operator==(const Seg&) const = default;
};

// GoogleTest finds this operator through the namespace of Seg and prints failed pieces as [3,7]
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Seg& s)
{
    return os << "[" << s.a << "," << s.b << "]";
}

// Horizontal pieces drawn with a pen of colour hex, from x0, at row y.
std::vector<Seg> Pieces(const Calls& calls, const std::string& hex, int x0, int y)
{
    std::vector<Seg> pieces;
    // The pen position is carried from call to call, because a recorded LineTo names only its end
    // point. MoveTo 307,25 followed by LineTo 311,25 with x0 = 304 gives the piece {3, 7}.
    int mx = 0, my = 0;
    for (const std::string& c : calls) {
        int x1, y1;
        if (std::sscanf(c.c_str(), "MoveTo %d,%d", &x1, &y1) == 2) {
            mx = x1, my = y1;
        } else if (std::sscanf(c.c_str(), "LineTo %d,%d", &x1, &y1) == 2 &&
                   c.find("pen=" + hex + "/") != std::string::npos) {
            // Both ends must lie on row y, so slanted or vertical strokes in the trace's colour
            // add no piece, though they still move the tracked position.
            if (my == y && y1 == y)
                pieces.push_back({mx - x0, x1 - x0});
            mx = x1, my = y1;
        }
    }
    return pieces;
}

// x, y of the TextOut of text.
std::pair<int, int> TextAt(const Calls& calls, const std::string& text)
{
    for (const std::string& c : calls) {
        int x, y;
        if (c.find(" \"" + text + "\" ") != std::string::npos && std::sscanf(c.c_str(), "TextOut %d,%d", &x, &y) == 2)
            return {x, y};
    }
    // A position no legend can have, so a missing text fails the comparison of coordinates without
    // a separate check.
    return {-1000000, -1000000};
}

// Compares only the beginning of a call, so start may stop before the pen, brush or font. The
// result points into calls, so the vector must be kept in a variable while the pointer is used.
const std::string* Call(const Calls& calls, const std::string& start)
{
    for (const std::string& c : calls)
        if (c.rfind(start, 0) == 0)
            return &c;
    return nullptr;
}

// Fixed metrics: at LegendFontSize 8 the names are 16 high, 8 a character.
class LegendTest : public ::testing::Test {
protected:
    // Saves the globals before overwriting them. The colours used here read the same with red and
    // blue swapped, so the expected hex strings do not depend on the byte order of TColor.
    void SetUp() override
    {
        m_size = LegendFontSize, m_frame = LegendFrameWidth;
        m_colorText = LegendColorText, m_colorBox = LegendColorBox;
        m_colors[0] = LegendTextColor, m_colors[1] = LegendBckColor, m_colors[2] = LegendTextSelectedColor;
        m_colors[3] = LegendBckSelectedColor, m_colors[4] = LegendFrameColor;
        LegendFontSize = 8;
        LegendFrameWidth = 2;
        LegendColorText = false;
        LegendColorBox = false;
        LegendTextColor = 0x111111;
        LegendBckColor = 0xEEEEEE;
        LegendTextSelectedColor = 0x222222;
        LegendBckSelectedColor = 0xDDDDDD;
        LegendFrameColor = 0x333333;
    }
    void TearDown() override
    {
        // The order of m_colors must match SetUp, or a later test in the same program would start
        // with exchanged colours.
        LegendFontSize = m_size, LegendFrameWidth = m_frame;
        LegendColorText = m_colorText, LegendColorBox = m_colorBox;
        LegendTextColor = m_colors[0], LegendBckColor = m_colors[1], LegendTextSelectedColor = m_colors[2];
        LegendBckSelectedColor = m_colors[3], LegendFrameColor = m_colors[4];
    }

    // Appends a trace that the legend lists by default. m_inAnalog is set because a transient
    // legend (kind 1) leaves out an analog trace without it; tests that need an unlisted or
    // differently drawn trace change the returned object before drawing.
    CTrace* Add(const char* name, int mode = tmAnalog)
    {
        auto* t = new CTrace(&traces);
        t->m_name = name;
        t->m_mode = mode;
        t->m_color = 0x00AA00;
        t->m_inAnalog = true;
        traces.Add(t);
        return t;
    }

    // Takes the settings by reference, since the drawing stores m_legendRect and m_legendHitRect
    // there for the caller to read. The calls are returned by value, because the canvas ends with
    // this function.
    Calls Draw(CWinSettings& ws, TRect plot = {0, 0, 400, 300})
    {
        ui::RecordingCanvas canvas;
        ws.DrawLegend(&canvas, &doc, plot, &traces);
        return canvas.Calls();
    }

    CGuiDoc doc;
    CTraces traces{nullptr};
    int m_size = 0, m_frame = 0;
    bool m_colorText = false, m_colorBox = false;
    TColor m_colors[5] = {};
};

TEST_F(LegendTest, RowsAndSamplesFollowTheFontSizeAndTheSampleKind)
{
    const struct {
        bool colorBox, advanced;
        // sample is the expected width of the column before the names. A styled line widens it to
        // 60 for kind 1 but not for kind 5, and the colour box sets 34 whatever the line style.
        int line, kind, sample;
    } cases[] = {
        {false, false, 3, 1, 40},  // 2 x (8 + 2) + 20
        {true, false, 1, 1, 34},   // 1.7 x 20
        {false, true, 3, 1, 60},   // styled lines: three rows
        {false, true, 1, 1, 40},   {false, true, 3, 5, 40}, {true, true, 3, 9, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorBox << c.advanced << " line " << c.line << " kind " << c.kind);
        traces.ClearTraces();
        Add("V(a)");
        // Only the second trace gets the line style under test, yet both names are expected at the
        // same x: one styled line widens the column for all rows.
        Add("V(bb)")->m_line = c.line;
        LegendColorBox = c.colorBox;
        doc.m_advancedFormat = c.advanced;
        CWinSettings ws(c.kind);
        const Calls calls = Draw(ws);
        EXPECT_EQ(ws.m_legendRowHeight, 20);
        const TRect& r = ws.m_legendRect;
        // Five characters of 8 make the 40. With a plain sample the box is 40 + 40 + 4 = 84 wide.
        EXPECT_EQ(r.right - r.left, 40 + c.sample + 4);  // the widest name, 40
        EXPECT_EQ(r.bottom - r.top, 2 * 20 + 4);
        EXPECT_EQ(TextAt(calls, "V(a)"), std::make_pair(r.left + c.sample, r.top + 2));
        EXPECT_EQ(TextAt(calls, "V(bb)"), std::make_pair(r.left + c.sample, r.top + 22));
        const std::string* name = Call(calls, "TextOut");
        ASSERT_NE(name, nullptr);
        EXPECT_NE(name->find("/16/111111 transparent"), std::string::npos) << *name;
        if (c.colorBox) {
            char fill[80];
            // The colour box is 30 wide and 17 high, set one pixel in from the corner of the box,
            // and is filled with the trace's own colour.
            std::snprintf(fill, sizeof fill, "FillRect %d,%d,%d,%d brush=00AA00/Solid", r.left + 1, r.top + 1,
                          r.left + 31, r.top + 18);
            EXPECT_NE(Call(calls, fill), nullptr) << fill;
        }
    }
}

TEST_F(LegendTest, TheBoxStaysWithinReachOfThePlot)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Two rows: 76 wide, 40 high; only the plot's size counts.
    const struct {
        int width, height;
        // The fractions place the right edge and the top: 0.95 x 400 = 380 and 0.05 x 300 = 15.
        // The left edge follows from the width, 380 - 76 = 304. The other cases push a fraction
        // far enough that a limit takes over, and NaN ends at the left and top limits.
        double x, y;
        TRect rect;
    } cases[] = {
        {400, 300, 0.95, 0.05, {304, 15, 380, 59}},
        {20, 300, 0.95, 0.05, {-46, 15, 30, 59}},   // right edge 30 from the left
        {400, 300, 1.5, 0.05, {370, 15, 446, 59}},  // left edge 30 before the right
        {400, 200, 0.95, 0.99, {304, 170, 380, 214}},  // top 30 above the bottom
        {400, 300, 0.95, -1, {304, -14, 380, 30}},     // the last row still 26 down
        {400, 300, kNaN, kNaN, {-46, 0, 30, 44}},
    };
    Add("V(a)");
    Add("V(b)");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        CWinSettings ws(9);
        ws.m_legendX = c.x;
        ws.m_legendY = c.y;
        // The plot starts at 100, 50, but the expected rectangles do not contain that offset: the
        // legend is placed in coordinates that begin at the plot's corner.
        const Calls calls = Draw(ws, {100, 50, 100 + c.width, 50 + c.height});
        const TRect& r = ws.m_legendRect;
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
        // The hit rectangle is 4 pixels larger on each side, which gives the pointer some room
        // around a thin frame.
        const TRect& h = ws.m_legendHitRect;
        EXPECT_EQ((std::vector<int>{h.left, h.top, h.right, h.bottom}),
                  (std::vector<int>{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4}));
        // The frame: the box grown by half its width, in its colour.
        char frame[80];
        std::snprintf(frame, sizeof frame, "MoveTo %d,%d", r.left - 1, r.top - 1);
        EXPECT_NE(Call(calls, frame), nullptr) << frame;
        EXPECT_NE(Call(calls, "LineTo " + std::to_string(r.right + 1) + "," + std::to_string(r.top - 1) +
                                  " pen=333333/2/Solid"),
                  nullptr);
        EXPECT_NE(Call(calls, "FillRect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                  std::to_string(r.right) + "," + std::to_string(r.bottom) + " brush=EEEEEE/Solid"),
                  nullptr);
    }
}

TEST_F(LegendTest, HitTestsCoverTheBoxAndItsFrameBand)
{
    Add("V(a)");
    CWinSettings ws(9);
    ws.m_legend = true;
    Draw(ws);
    const TRect r = ws.m_legendRect;  // 304, 15, 380, 39
    const struct {
        TPoint p;
        // legend is the expected answer of GetLegend and frame that of GetLegendFrame. The second
        // is also true outside the hit rectangle, as at left - 5, so it tells a frame from the
        // inside only together with the first. The inside begins 2 pixels from the left and top
        // edges and still includes right - 2 and bottom - 2.
        bool legend, frame;
    } cases[] = {
        {{r.left - 4, r.top - 4}, true, true},  {{r.left - 5, r.top}, false, true},
        {{r.right + 4, r.bottom + 4}, true, true}, {{r.right + 4, r.bottom + 5}, false, true},
        {{r.left + 1, r.top + 10}, true, true},  {{r.left + 2, r.top + 2}, true, false},
        {{r.right - 2, r.bottom - 2}, true, false}, {{r.right - 1, r.top + 10}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(ws.GetLegend(c.p), c.legend);
        EXPECT_EQ(ws.GetLegendFrame(c.p), c.frame);
    }
    // The rectangles of the earlier drawing are still there, so the two refusals below come from
    // the switch alone.
    ws.m_legend = false;
    EXPECT_FALSE(ws.GetLegend({r.left + 5, r.top + 5}));
    EXPECT_FALSE(ws.GetLegendFrame({r.left, r.top}));
}

TEST_F(LegendTest, WithoutListedTracesTheBoxSaysSoAndSelectsNothing)
{
    const struct {
        const char* name;
        // The cases are an empty list, a trace that is not plotted, and a plotted trace that a
        // transient legend skips because m_inAnalog is false.
        bool plotted;
        int kind;
    } cases[] = {{nullptr, false, 9}, {"V(a)", false, 9}, {"V(a)", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : "none") << c.plotted << " kind " << c.kind);
        traces.ClearTraces();
        if (c.name) {
            CTrace* t = Add(c.name);
            t->m_plot = c.plotted;
            t->m_inAnalog = false;  // the transient painter left it out
        }
        CWinSettings ws(c.kind);
        const Calls calls = Draw(ws);
        const TRect& r = ws.m_legendRect;
        // The message has 9 characters of 8 pixels plus a margin of 6 on both sides, 84 in all. It
        // takes the height of one row, 20 + 4.
        EXPECT_EQ(r.right - r.left, 9 * 8 + 12);
        EXPECT_EQ(r.bottom - r.top, 24);
        EXPECT_EQ(TextAt(calls, "No traces"), std::make_pair(r.left + 6, r.top + 2));
        // The first point lies inside the box, where a listed trace would be found; here no row
        // stands behind it.
        for (const TPoint p : {TPoint{r.left + 5, r.top + 5}, TPoint{0, 0}, TPoint{r.left, r.top - 10}})
            EXPECT_EQ(ws.SelectLegendTrace(p, &doc, &traces), -1);
    }
}

TEST_F(LegendTest, RowsSelectTheirTraceByHeightOnly)
{
    Add("V(a)");
    Add("V(b)")->m_plot = false;
    Add("V(c)");
    CWinSettings ws(9);
    // The same point would hit the first row after drawing, since the box then covers 304 to 380
    // and starts at 15. Without a drawing there are no rows to search.
    EXPECT_EQ(ws.SelectLegendTrace({330, 20}, &doc, &traces), -1);  // never drawn
    Draw(ws);
    const int top = ws.m_legendRect.top;
    const struct {
        // index counts in the trace list, not in the rows: V(b) is not plotted, so the second row,
        // y 20 to 39, answers 2. At 40 the rows are over, although the box goes on for 4 more
        // pixels.
        int y, index;
    } cases[] = {{0, 0}, {19, 0}, {20, 2}, {39, 2}, {40, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        // The x of -500 is far outside the box and must make no difference.
        EXPECT_EQ(ws.SelectLegendTrace({-500, top + c.y}, &doc, &traces), c.index);
    }
}

TEST_F(LegendTest, LineStylesDrawTheirDashPieces)
{
    // Styled (advanced) samples are 60 wide: 54 pixels of pattern from 3.
    const struct {
        int line;
        std::vector<Seg> pieces;  // all, or first and last when longer
        size_t count;
    } cases[] = {
        {0, {}, 0},
        {1, {{4, 36}}, 1},  // plain: a 40 sample
        {2, {{3, 7}, {52, 57}}, 7},
        {3, {{3, 9}, {15, 21}, {27, 33}, {39, 45}, {51, 57}}, 5},
        {4, {{3, 13}, {24, 35}, {46, 57}}, 3},
        {5, {{3, 13}, {21, 39}, {46, 57}}, 3},
        {6, {{3, 8}, {13, 46}, {51, 57}}, 3},
    };
    doc.m_advancedFormat = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        traces.ClearTraces();
        Add("V(a)")->m_line = c.line;
        CWinSettings ws(9);
        const Calls calls = Draw(ws);
        // The sample runs along the middle of the first row, 10 below the top for a row height of
        // 20.
        std::vector<Seg> pieces = Pieces(calls, "00AA00", ws.m_legendRect.left, ws.m_legendRect.top + 10);
        EXPECT_EQ(pieces.size(), c.count);
        if (pieces.size() > c.pieces.size() && c.pieces.size() == 2)
            pieces = {pieces.front(), pieces.back()};
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST_F(LegendTest, TransientDigitalAndBusTracesGetTheirOwnSamples)
{
    // Sample 40: d = 11, pulse 4 either side of the row's middle.
    using Points = std::vector<std::pair<int, int>>;
    const struct {
        int kind, mode;
        // y is measured from the middle of the row and grows downwards, so 4 is the low level and
        // -4 the high one. The digital pulse steps at 14 and 25, 11 apart. The bus is two
        // outlines, the second being the first with y negated, which cross between 10 and 14 and
        // again between 25 and 29.
        std::vector<Points> polylines;
        std::vector<Seg> lines;
    } cases[] = {
        {1, tmDigital, {{{4, 4}, {14, 4}, {14, -4}, {25, -4}, {25, 4}, {36, 4}}}, {}},
        {1, tmBus,
         {{{4, 4}, {10, 4}, {14, -4}, {25, -4}, {29, 4}, {36, 4}},
          {{4, -4}, {10, -4}, {14, 4}, {25, 4}, {29, -4}, {36, -4}}},
         {}},
        // Elsewhere they draw as lines, and never with markers.
        {9, tmDigital, {}, {{4, 36}}},
        {9, tmBus, {}, {{4, 36}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode);
        traces.ClearTraces();
        CTrace* t = Add("D", c.mode);
        t->m_inAnalog = false;
        // Data points are switched on although no marker is expected; the count of calls below
        // would show one.
        t->m_simpleDataPoints = true;
        CWinSettings ws(c.kind);
        const Calls calls = Draw(ws);
        const int x0 = ws.m_legendRect.left, ym = ws.m_legendRect.top + 10;
        std::vector<Points> polylines;
        for (const std::string& call : Starting(calls, "Polyline")) {
            EXPECT_NE(call.find("pen=00AA00/1/Solid"), std::string::npos) << call;
            Points points;
            // Starts behind the word Polyline and its separator. %n reports how many characters a
            // pair took without counting as a converted item, so the result stays 2, and the loop
            // ends at the first text that is not a pair.
            size_t at = 9;
            int x, y, n;
            while (std::sscanf(call.c_str() + at, " %d,%d%n", &x, &y, &n) == 2) {
                points.push_back({x - x0, y - ym});
                at += size_t(n);
            }
            polylines.push_back(points);
        }
        EXPECT_EQ(polylines, c.polylines);
        EXPECT_EQ(Pieces(calls, "00AA00", x0, ym), c.lines);
        int traceCalls = 0;
        for (const std::string& call : calls)
            traceCalls += call.find("00AA00") != std::string::npos;
        // Counts whatever was drawn in the trace's colour, so a marker or a stray stroke outside
        // the expected shapes fails here.
        EXPECT_EQ(traceCalls, int(c.polylines.size() + c.lines.size()));
    }
    // An analog trace with data points gets its marker in the middle.
    traces.ClearTraces();
    Add("A")->m_simpleDataPoints = true;
    CWinSettings ws(9);
    const Calls calls = Draw(ws);
    int traceCalls = 0;
    for (const std::string& call : calls)
        traceCalls += call.find("00AA00") != std::string::npos;
    // A plain line makes exactly one call in the trace's colour, as the kind 9 cases above show,
    // so a second one must belong to the marker.
    EXPECT_GT(traceCalls, 1);
}

TEST_F(LegendTest, SelectedRowsAndColourTextTakeTheirColours)
{
    const struct {
        bool colorText, selected;
        // The font colour as it stands in the recorded call, with its separators. The trace's own
        // colour takes precedence over the colour for selected text, while the selected background
        // is filled in either case.
        const char* font;
        bool fill;
    } cases[] = {
        {false, false, "/111111 ", false},
        {false, true, "/222222 ", true},
        {true, false, "/00AA00 ", false},
        {true, true, "/00AA00 ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorText << c.selected);
        traces.ClearTraces();
        Add("V(a)")->m_selected = c.selected;
        LegendColorText = c.colorText;
        CWinSettings ws(9);
        const Calls calls = Draw(ws);
        const TRect& r = ws.m_legendRect;
        const std::string* name = Call(calls, "TextOut");
        ASSERT_NE(name, nullptr);
        EXPECT_NE(name->find(c.font), std::string::npos) << *name;
        // The selected background covers the full width of the box and exactly one row, 20 pixels
        // from the top edge.
        const std::string row = "FillRect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                std::to_string(r.right) + "," + std::to_string(r.top + 20) + " brush=DDDDDD/Solid";
        EXPECT_EQ(Call(calls, row) != nullptr, c.fill) << row;
    }
}

}  // namespace legend_test
