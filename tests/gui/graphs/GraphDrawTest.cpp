/*
 * Checks the drawing routines through a canvas that records each call as text, such as "LineTo
 * 50,20 pen=000000/1/Solid", so no window is needed. Tests compare whole call lists, or pick
 * coordinates out of them. For styled lines the order is DrawStyleInit, DrawStyleMoveTo, then any
 * number of DrawStyleLineTo calls, with the SDrawStyle record carrying the pattern's position from
 * one to the next. Several tests change global colours or the print flag and restore them at their
 * end.
 */
#include "GraphDraw.h"

#include "../TestNumbers.h"
#include "Globals.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace graph_draw_test {

using guitest::kInf;
using guitest::kNaN;

using Calls = std::vector<std::string>;

struct Point {
    int x, y;
};

// The coordinates of every MoveTo and LineTo, in order.
std::vector<Point> PenPoints(const Calls& calls, const char* kind)
{
    std::vector<Point> points;
    for (const std::string& c : calls) {
        Point p;
        // The call must begin with kind; scanning starts right after it and stops at the pen text,
        // so "LineTo 104,100 pen=..." gives 104 and 100. Calls without two numbers are skipped.
        if (c.rfind(kind, 0) == 0 && std::sscanf(c.c_str() + std::string(kind).size(), " %d,%d", &p.x, &p.y) == 2)
            points.push_back(p);
    }
    return points;
}

int Count(const Calls& calls, const std::string& part)
{
    // Counts calls that contain the part, so a call containing it twice still adds one.
    int n = 0;
    for (const std::string& c : calls)
        n += c.find(part) != std::string::npos;
    return n;
}

TEST(GraphDrawTest, MarkerHalfExtents)
{
    const struct {
        int shape, width, size, r;
    } cases[] = {{2, 1, 1, 4}, {3, 1, 1, 4}, {4, 1, 1, 4}, {0, 1, 1, 3}, {1, 1, 1, 3},
                 {5, 1, 1, 3}, {0, 4, 2, 9}, {2, 4, 2, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " width " << c.width << " size " << c.size);
        EXPECT_EQ(GetMarkerSize(c.shape, c.width, c.size), c.r);
        // The symbol reaches r pixels from its point on every side (the
        // plus and the cross end one further, at their excluded end pixel).
        ui::RecordingCanvas canvas;
        DrawDataPoint(&canvas, 100, 50, c.width, c.shape, c.size);
        // Starting from the opposite extremes makes the first point set both minimum and maximum.
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        // MoveTo counts as well, since a symbol's outermost corner may be only the start of a
        // stroke.
        for (const char* kind : {"MoveTo", "LineTo"})
            for (const Point& p : PenPoints(canvas.Calls(), kind)) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        // Shapes 4 and 5 pass r by one pixel to the right and at the bottom, and shape 5 on the
        // left too; the top edge stays at r for all of them.
        const int far = c.shape >= 4 ? 1 : 0;
        EXPECT_EQ(100 - minX, c.r + (c.shape == 5 ? 1 : 0));
        EXPECT_EQ(maxX - 100, c.r + far);
        EXPECT_EQ(50 - minY, c.r);
        EXPECT_EQ(maxY - 50, c.r + far);
    }
}

TEST(GraphDrawTest, TraceMarkerSizeFollowsFormatting)
{
    CTrace trace(nullptr);
    // The two widths differ to show which one is used: the last argument selects m_phaseWidth.
    // With the first argument false, marker style and size are ignored and the size is the width
    // plus TranDataPointSize.
    trace.m_width = 1;
    trace.m_phaseWidth = 4;
    trace.m_markerStyle = 2;
    trace.m_markerSize = 1;
    EXPECT_EQ(GetTraceMarkerSize(true, &trace, false), 4);
    EXPECT_EQ(GetTraceMarkerSize(true, &trace, true), GetMarkerSize(2, 4, 1));
    EXPECT_EQ(GetTraceMarkerSize(false, &trace, false), 1 + TranDataPointSize);
    EXPECT_EQ(GetTraceMarkerSize(false, &trace, true), 4 + TranDataPointSize);
}

// Widths and sizes come from files: a width of 0 would make the filled
// shapes' fill step 0 and never end.
TEST(GraphDrawTest, OddWidthsAndSizesStayBounded)
{
    for (const int w : {0, -5, INT_MAX})
        for (const int n : {0, -1, INT_MAX})
            for (int shape = 0; shape <= 5; ++shape) {
                SCOPED_TRACE(testing::Message() << w << " " << n << " " << shape);
                const int r = GetMarkerSize(shape, w, n);
                // At least 1, so that a marker never vanishes, and bounded even for INT_MAX, where
                // unchecked arithmetic would overflow.
                EXPECT_GT(r, 0);
                EXPECT_LT(r, 10000);
                ui::RecordingCanvas canvas;
                canvas.pen.width = 7;
                DrawDataPoint(&canvas, 0, 0, w, shape, n);
                // Limits the work as well as the size: a huge marker must not turn into an endless
                // series of fill strokes.
                EXPECT_LT(canvas.Calls().size(), 30000u);
                EXPECT_EQ(canvas.pen.width, 7);
            }
    CTrace trace(nullptr);
    trace.m_width = 0;
    trace.m_line = 2;
    SDrawStyle style;
    DrawStyleInit(&style, true, &trace, false);
    // The width of 0 is raised to 1, which leaves this pattern at its period of 8.
    EXPECT_EQ(style.width, 1);
    EXPECT_EQ(style.period, 8);
    ui::RecordingCanvas canvas;
    // Being 100 pixels from the fresh record's (0, 0), this is a jump and starts a dash; 80 pixels
    // in periods of 8 then give 10 dashes.
    DrawStyleMoveTo(&style, &canvas, 0, 100);
    DrawStyleLineTo(&style, &canvas, 80, 100);
    EXPECT_EQ(Count(canvas.Calls(), "LineTo"), 10);
}

TEST(GraphDrawTest, InitTakesPatternAndWidens)
{
    CTrace trace(nullptr);
    trace.m_width = 3;
    trace.m_phaseWidth = 1;
    trace.m_line = 3;
    trace.m_marker = 4;
    trace.m_markerStyle = 5;
    trace.m_markerSize = 2;
    trace.m_simpleLine = false;
    trace.m_simpleDataPoints = true;
    // Width 3 stretches the period from 16 to 20 while the dash stays 8, so only the gap grows. In
    // the last row the advanced settings are off: line and marker come from m_simpleLine and
    // m_simpleDataPoints, and the trace's own pattern, shape and size are not used.
    const struct {
        bool advanced, phase;
        int line, marker, shape, size, width, dash, period, interval;
    } cases[] = {
        {true, false, 3, 4, 5, 2, 3, 8, 20, 6},
        {true, true, 3, 4, 5, 2, 1, 8, 16, 6},
        {false, false, 0, 1, 0, 0, 3, 32, 36, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.advanced << c.phase);
        SDrawStyle s;
        DrawStyleInit(&s, c.advanced, &trace, c.phase);
        EXPECT_EQ(s.line, c.line);
        EXPECT_EQ(s.marker, c.marker);
        EXPECT_EQ(s.markerStyle, c.shape);
        EXPECT_EQ(s.markerSize, c.size);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.dash, c.dash);
        EXPECT_EQ(s.period, c.period);
        EXPECT_EQ(s.markerInterval, c.interval);
        EXPECT_FALSE(s.inDash);
    }
    // Odd values go in first to prove that Init overwrites them; without a trace the result is a
    // plain line with no markers.
    SDrawStyle plain;
    plain.line = 4, plain.marker = 3;
    DrawStyleInit(&plain, true, nullptr, false);
    EXPECT_EQ(plain.line, 1);
    EXPECT_EQ(plain.marker, 0);
    // A missing record must be accepted without being written to.
    DrawStyleInit(nullptr, true, &trace, false);
}

// Pattern "2": dashes of 8 in periods of 16. A first piece of 4 pixels
// leaves the dash half drawn; a jump restarts it, a short move does not.
TEST(GraphDrawTest, OnlyAJumpRestartsThePattern)
{
    CTrace trace(nullptr);
    trace.m_line = 3;
    // The first piece uses 4 of the dash's 8 pixels. Moving by 4,4 is a jump: from x = 108 a full
    // dash runs to 116. The other moves keep the remaining 4 pixels, so 5,0 starts at 109 and ends
    // at 113.
    const struct {
        int dx, dy, dashEnd;
    } cases[] = {{4, 4, 116}, {5, 0, 113}, {0, 5, 108}, {3, 3, 111}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        SDrawStyle style;
        DrawStyleInit(&style, true, &trace, false);
        ui::RecordingCanvas canvas;
        DrawStyleMoveTo(&style, &canvas, 100, 100);  // far from (0, 0): starts at a dash
        DrawStyleLineTo(&style, &canvas, 104, 100);
        // The second MoveTo comes from the line itself, which positions the pen anew for its dash.
        EXPECT_EQ(canvas.Calls(), (Calls{"MoveTo 100,100", "MoveTo 100,100", "LineTo 104,100 pen=000000/1/Solid"}));
        canvas.ClearCalls();
        const int x = 104 + c.dx, y = 100 + c.dy;
        DrawStyleMoveTo(&style, &canvas, x, y);
        // Twelve pixels hold the 4 remaining and a gap of 8, or a full dash and part of its gap;
        // either way no second dash begins, hence the single LineTo below.
        DrawStyleLineTo(&style, &canvas, x + 12, y);
        const std::vector<Point> ends = PenPoints(canvas.Calls(), "LineTo");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].x, c.dashEnd);
    }
}

TEST(GraphDrawTest, FreshRecordStartsInTheGap)
{
    CTrace trace(nullptr);
    trace.m_line = 3;
    SDrawStyle style;
    DrawStyleInit(&style, true, &trace, false);
    ui::RecordingCanvas canvas;
    // Only 3 pixels from the fresh record's (0, 0), so this is no jump and the record's initial
    // state, outside a dash, holds. The dash then runs from 3 + 16 = 19 to 27.
    DrawStyleMoveTo(&style, &canvas, 3, 0);
    DrawStyleLineTo(&style, &canvas, 30, 0);
    // The gap of 16 pixels first, then a dash of 8.
    EXPECT_EQ(PenPoints(canvas.Calls(), "LineTo").size(), 1u);
    EXPECT_EQ(PenPoints(canvas.Calls(), "LineTo")[0].x, 27);
}

// Line "None", markers "2": a marker at the middle of every second period
// of 32 pixels, and no line at all.
TEST(GraphDrawTest, MarkersAlongAnInvisibleLine)
{
    CTrace trace(nullptr);
    trace.m_line = 0;
    trace.m_marker = 3;
    trace.m_markerStyle = 0;
    trace.m_markerSize = 1;
    SDrawStyle style;
    DrawStyleInit(&style, true, &trace, false);
    ui::RecordingCanvas canvas;
    DrawStyleMoveTo(&style, &canvas, 0, 100);
    // Drops the MoveTo of the line's start, which would otherwise be counted as a marker.
    canvas.ClearCalls();
    DrawStyleLineTo(&style, &canvas, 160, 100);
    // The line is split at 160, between the markers at 144 and 208, so their even spacing of 64
    // also shows that the count runs on across calls.
    DrawStyleLineTo(&style, &canvas, 320, 100);
    std::vector<int> centres;
    for (const Point& p : PenPoints(canvas.Calls(), "MoveTo"))
        centres.push_back(p.x + 3);  // squares of half extent 3 start at top-left
    EXPECT_EQ(centres, (std::vector<int>{16, 80, 144, 208, 272}));
    // The square's corners lie at y = 97 and 103, so a LineTo at y = 100 could only belong to the
    // trace's line.
    for (const Point& p : PenPoints(canvas.Calls(), "LineTo"))
        EXPECT_NE(p.y, 100) << "a line along the trace";
}

TEST(GraphDrawTest, SolidStyleDrawsAtOnce)
{
    SDrawStyle style;
    DrawStyleInit(&style, true, nullptr, false);
    ui::RecordingCanvas canvas;
    DrawStyleMoveTo(&style, &canvas, 10, 10);
    DrawStyleLineTo(&style, &canvas, 50, 20);
    // A solid line needs no pattern steps, so there is one LineTo and, unlike with dashes, no
    // second MoveTo.
    EXPECT_EQ(canvas.Calls(), (Calls{"MoveTo 10,10", "LineTo 50,20 pen=000000/1/Solid"}));
}

// The drawing buffer's record is allocated without throwing and may be
// missing: plain lines then.
TEST(GraphDrawTest, MissingRecordDrawsPlainLines)
{
    ui::RecordingCanvas canvas;
    DrawStyleMoveTo(nullptr, &canvas, 1, 2);
    DrawStyleLineTo(nullptr, &canvas, 30, 2);
    // Without a record there is no marker to choose, so this call must add nothing to the list.
    DrawStyleMarker(nullptr, &canvas, 30, 2);
    EXPECT_EQ(canvas.Calls(), (Calls{"MoveTo 1,2", "LineTo 30,2 pen=000000/1/Solid"}));
}

TEST(GraphDrawTest, SelectionBandsByMode)
{
    const TColor bck = TranBckColor, sel = TranSelColor;
    TranBckColor = 0xFFFFFF;
    TranSelColor = 0x00FF00;
    // The pen is the exclusive or of the two colours, 0xFFFFFF ^ 0x00FF00 = 0xFF00FF. Drawn in Xor
    // mode over the background it shows the selection colour, and drawn again it restores the
    // background.
    const std::string pen = " pen=FF00FF/1/Solid/Xor";
    // Modes 1 and 2 use the full height and width of the first rectangle, and mode 3 frames the
    // selection. Mode 0 ignores the selection and reaches 8 pixels each way from the point (5, 5),
    // even past the edge to -3.
    const struct {
        int mode;
        Calls calls;
    } cases[] = {
        {1, {"MoveTo 20,0", "LineTo 20,90" + pen, "MoveTo 60,0", "LineTo 60,90" + pen}},
        {2, {"MoveTo 0,30", "LineTo 120,30" + pen, "MoveTo 0,70", "LineTo 120,70" + pen}},
        {3, {"MoveTo 20,30", "LineTo 60,30" + pen, "LineTo 60,70" + pen, "LineTo 20,70" + pen, "LineTo 20,30" + pen}},
        {0, {"MoveTo 5,-3", "LineTo 5,13" + pen, "MoveTo -3,5", "LineTo 13,5" + pen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ui::RecordingCanvas canvas;
        // Every property differs from what the function sets, so a pen that is not fully restored
        // shows up.
        canvas.pen = {0x123456, 3, ui::TPenStyle::Dash, ui::TPenMode::Copy};
        DrawSelectionRect(&canvas, {0, 0, 120, 90}, {5, 5}, {20, 30, 60, 70}, c.mode);
        EXPECT_EQ(canvas.Calls(), c.calls);
        EXPECT_EQ(ui::RecordingCanvas::PenText(canvas.pen), "pen=123456/3/Dash");
        EXPECT_EQ(canvas.brush.color, 0x000000u);
    }
    // Reached even after a failed check, because the checks above are EXPECTs; an ASSERT would
    // return early and leave the changed colours to later tests.
    TranBckColor = bck, TranSelColor = sel;
}

TEST(GraphDrawTest, DotLineOnScreenAndOnPaper)
{
    const std::string dot = " pen=000000/1/Dot", solid = " pen=000000/1/Solid";
    // On paper the dots are solid strokes of 3 pixels in periods of 6, starting from the smaller
    // coordinate whichever way the line is given. A stroke must end before the far end: on a
    // length of 20 the one from 18 to 21 is left out, and a length of 3 draws nothing.
    const struct {
        bool print;
        int x1, y1, x2, y2;
        Calls calls;
    } cases[] = {
        {false, 20, 5, 0, 5, {"MoveTo 20,5", "LineTo 0,5" + dot}},
        {true, 20, 5, 0, 5, {"MoveTo 0,5", "LineTo 3,5" + solid, "MoveTo 6,5", "LineTo 9,5" + solid,
                             "MoveTo 12,5", "LineTo 15,5" + solid}},
        {true, 7, 10, 7, 0, {"MoveTo 7,0", "LineTo 7,3" + solid, "MoveTo 7,6", "LineTo 7,9" + solid}},
        {true, 0, 0, 3, 0, {}},
    };
    const bool printing = _is_print_;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.print << " " << c.x1 << "," << c.y1);
        _is_print_ = c.print;
        ui::RecordingCanvas canvas;
        canvas.pen.style = ui::TPenStyle::Dot;
        DrawDotLine(&canvas, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(canvas.Calls(), c.calls);
        // Printing switches to a solid pen for the strokes, so the caller's style has to be put
        // back.
        EXPECT_EQ(canvas.pen.style, ui::TPenStyle::Dot);
    }
    _is_print_ = printing;
}

TEST(GraphDrawTest, AnnotationFrameWithPointer)
{
    const TColor bck = TranBckColor, sel = TranSelColor;
    TranBckColor = 0xFFFFFF;
    TranSelColor = 0x00FF00;
    const std::string pen = " pen=FF00FF/1/Solid/Xor";
    const Calls frame{"MoveTo 20,30", "LineTo 61,30" + pen, "LineTo 61,71" + pen, "LineTo 20,71" + pen,
                      "LineTo 20,30" + pen};
    Calls pointer = frame;
    // The pointer goes from (5, 8) to the frame's centre, (20 + 61) / 2 = 40 and (30 + 71) / 2 =
    // 50 in whole numbers. Lines through (5, 8) then cross the 12 by 10 area in dashes of 2 every
    // 6 pixels: 0 to 2 and 6 to 8.
    for (const std::string& c : Calls{"MoveTo 5,8", "LineTo 40,50" + pen, "MoveTo 5,0", "LineTo 5,2" + pen,
                                 "MoveTo 5,6", "LineTo 5,8" + pen, "MoveTo 0,8", "LineTo 2,8" + pen,
                                 "MoveTo 6,8", "LineTo 8,8" + pen})
        pointer.push_back(c);
    for (const bool withPointer : {false, true}) {
        ui::RecordingCanvas canvas;
        canvas.pen.width = 4;
        DrawAnnotationRect(&canvas, {0, 0, 12, 10}, {20, 30, 61, 71}, {5, 8}, withPointer);
        EXPECT_EQ(canvas.Calls(), withPointer ? pointer : frame);
        EXPECT_EQ(ui::RecordingCanvas::PenText(canvas.pen), "pen=000000/4/Solid");
    }
    // A frame read from a file far out: its centre without overflow.
    ui::RecordingCanvas far;
    // Adding the two edges would exceed int. The empty area leaves no room for dashes through the
    // point, so the line to the centre is the last call.
    DrawAnnotationRect(&far, {0, 0, 0, 0}, {INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX}, {0, 0}, true);
    // The 28 characters cover the command and both coordinates and leave out the pen.
    EXPECT_EQ(far.Calls().back().substr(0, 28), "LineTo 2147483646,2147483646");
    TranBckColor = bck, TranSelColor = sel;
}

TEST(GraphDrawTest, EditorAxesHandWorked)
{
    // x 0..10 by y -1..1 in 100 x 100: the vertical step 1 (0.72 rounded
    // up), the horizontal 5 (4.6 rounded up); the axes cross at (0, 50).
    ui::RecordingCanvas canvas;
    DrawPWLAxes(&canvas, {0, 0, 100, 100}, 0, 10, -1, 1, true, false, true, false);
    const std::string pen = " pen=808080/1/Solid";
    // The value 5 of 10 falls on column 50 and 0 on row 50. The range ends -1, 1 and 10 get
    // neither tick nor label.
    const Calls expected{"MoveTo 100,50", "LineTo 0,50" + pen, "MoveTo 0,0", "LineTo 0,100" + pen,
                         "MoveTo -3,50", "LineTo 3,50" + pen, "TextOut 5,52 \"0\"", "TextOut 2,52 \"0\"",
                         "MoveTo 50,47", "LineTo 50,52" + pen, "TextOut 45,52 \"5\""};
    // An ASSERT, because the loop below indexes the recorded calls by the expected count.
    ASSERT_EQ(canvas.Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(canvas.Calls()[i].substr(0, expected[i].size()), expected[i]) << i;
}

TEST(GraphDrawTest, EditorAxesAtMost200ValuesPerAxis)
{
    // Step 1 over ±1e6 would be a million gridlines, all on row 500.
    ui::RecordingCanvas grid;
    DrawPWLAxes(&grid, {0, 0, 1000, 1000}, 0, 1, -1e6, 1e6, false, true, false, false);
    // One pixel row covers 2000 units, so 200 steps of 1 move only a tenth of a pixel and all land
    // on the same row.
    EXPECT_EQ(Count(grid.Calls(), ",500 pen=808080/1/Dot"), 200);
    // A range one ulp wide: value + step stays the value.
    ui::RecordingCanvas stuck;
    DrawPWLAxes(&stuck, {0, 0, 1000, 100}, 1e17, 1e17 + 16, 0, 1, true, false, false, false);
    // Doubles near 1e17 are 16 apart, so adding a smaller step changes nothing; only the limit on
    // the number of values ends the loop.
    EXPECT_EQ(Count(stuck.Calls(), "TextOut"), 200);
}

TEST(GraphDrawTest, EditorAxesDrawNothingForEmptyOrNonFiniteRange)
{
    // Covers empty, reversed and non-finite ranges. In the last case both ends are finite, but
    // their difference overflows to infinity.
    const struct {
        double x0, x1, y0, y1;
    } cases[] = {{0, 0, 0, 1},     {0, 1, 1, 1},      {1, 0, 0, 1},  {0, 1, 1, 0},         {kNaN, 1, 0, 1},
                 {0, kInf, 0, 1}, {0, 1, -kInf, 1}, {0, 1, 0, kNaN}, {-1e308, 1e308, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " " << c.x1 << " " << c.y0 << " " << c.y1);
        ui::RecordingCanvas canvas;
        DrawPWLAxes(&canvas, {0, 0, 100, 100}, c.x0, c.x1, c.y0, c.y1, true, true, true, true);
        EXPECT_TRUE(canvas.Calls().empty());
        // The pen already has the axes' grey although nothing was drawn, so callers cannot count
        // on keeping their own pen.
        EXPECT_EQ(ui::RecordingCanvas::PenText(canvas.pen), "pen=808080/1/Solid");
    }
}

}  // namespace graph_draw_test
