/*
 * Checks a table over two inputs, from its text form to its plot. CTable2 takes breakpoints and
 * values as text and gives them back as one list or as file lines. BuildPlot turns the cells into
 * numbers, curves and axis ranges, or into an error, and DrawTable2Plot paints that result onto a
 * recording canvas. Cells stay text until a plot is built, so an empty or unreadable cell can be
 * stored and saved.
 */
#include "Table2Model.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace table2_model_test {

using table2::CTable2;
using Lines = std::vector<std::string>;

// Cell takes the column first and then the row.
Lines Row(const CTable2& t, int r)
{
    Lines cells;
    for (int c = 0; c < t.Columns(); ++c)
        cells.push_back(t.Cell(c, r));
    return cells;
}

TEST(Table2Model, FillsTheGridRowByRowAndGivesEveryCellBack)
{
    CTable2 t;
    // Blanks separate items as well as commas do. The three values fill row 0, and the cells
    // without a value become "0".
    t.Fill("0, 1, 2", "0 10", "1,2,3");
    EXPECT_EQ(t.Columns(), 3);
    EXPECT_EQ(t.Rows(), 2);
    EXPECT_EQ(t.X(2), "2");
    EXPECT_EQ(t.Y(1), "10");
    EXPECT_EQ(Row(t, 0), (Lines{"1", "2", "3"}));
    EXPECT_EQ(Row(t, 1), (Lines{"0", "0", "0"}));
    EXPECT_EQ(t.Text().str(), "1,2,3,0,0,0");

    // More items than cells: the first ones, row by row.
    t.Fill("0,1", "0,1", "1,2,3,4,5,6");
    EXPECT_EQ(t.Text().str(), "1,2,3,4");

    // No breakpoints: one cell with empty headings.
    t.Fill("", "", "7");
    // Even without breakpoints the grid has a cell, so a lone value has a place.
    EXPECT_EQ(t.Columns(), 1);
    EXPECT_EQ(t.Rows(), 1);
    EXPECT_EQ(t.X(0), "");
    EXPECT_EQ(t.Text().str(), "7");
}

TEST(Table2Model, EmptyLeadingCellsKeepTheLaterValuesInTheirCells)
{
    CTable2 t;
    t.Fill("0,1,2", "0,1", "");
    t.SetCell(0, 0, "");
    t.SetCell(1, 0, "");
    t.SetCell(2, 0, "5");
    t.SetCell(0, 1, "6");
    t.SetCell(1, 1, "");
    t.SetCell(2, 1, "8");
    // An empty cell still writes its comma. Without the two leading ones the 5 would move to
    // column 0 when read back.
    EXPECT_EQ(t.Text().str(), ",,5,6,,8");
    EXPECT_EQ(t.SaveLines(), (Lines{",,5", "6,,8"}));

    CTable2 back;
    back.Fill("0,1,2", "0,1", t.Text());
    EXPECT_EQ(Row(back, 0), (Lines{"", "", "5"}));
    EXPECT_EQ(Row(back, 1), (Lines{"6", "", "8"}));

    CTable2 loaded;
    // Filled with ones first, so a load that skipped empty items would leave a 1 behind and fail.
    loaded.Fill("0,1,2", "0,1", "1,1,1,1,1,1");
    loaded.LoadLines(t.SaveLines());
    EXPECT_EQ(loaded.Text().str(), ",,5,6,,8");
}

TEST(Table2Model, FileLinesSeparatedByBlanksTabsOrCommasLoadAlike)
{
    // Blanks around a comma belong to that one separator and make no empty item. The last set has
    // a fourth item and a third line, both beyond the 3 by 2 grid and ignored.
    for (const Lines& lines : {Lines{"1,2,3", "4,5,6"}, Lines{"1 2 3", "4 5 6"}, Lines{"1\t2\t3", "4\t5\t6"},
                               Lines{" 1 , 2,3 ", "4, 5 ,6"}, Lines{"1,2,3,99", "4,5,6", "7,8,9"}}) {
        SCOPED_TRACE(lines[0]);
        CTable2 t;
        t.Fill("0,1,2", "0,1", "");
        t.LoadLines(lines);
        EXPECT_EQ(t.Text().str(), "1,2,3,4,5,6");
    }
    // A short line leaves the rest of its row.
    CTable2 t;
    t.Fill("0,1,2", "0,1", "9,9,9,9,9,9");
    t.LoadLines({"1"});
    EXPECT_EQ(t.Text().str(), "1,9,9,9,9,9");
}

TEST(Table2Model, PlotRangesAndCurvesOverEitherInput)
{
    CTable2 t;
    t.Fill("0,1,2", "0,10", "1,2,3,0,0,0");
    // With true the columns are the abscissae and each row is a curve. The curves follow one
    // another in x and y, and points tells where one ends: here every 3 entries.
    table2::SPlot x = table2::BuildPlot(t, true);
    EXPECT_EQ(x.error, "");
    EXPECT_EQ(x.x, (std::vector<double>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(x.y, (std::vector<double>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(x.points, 3);
    // The x range is widened by an eighth of its span on both sides, 2 / 8 = 0.25, and the y range
    // by a tenth, 3 / 10 = 0.3.
    EXPECT_DOUBLE_EQ(x.xMin, -0.25);
    EXPECT_DOUBLE_EQ(x.xMax, 2.25);
    EXPECT_DOUBLE_EQ(x.yMin, -0.3);
    EXPECT_DOUBLE_EQ(x.yMax, 3.3);

    table2::SPlot y = table2::BuildPlot(t, false);
    // Over the other input each column becomes a curve of two points, so the values are read down
    // the columns. The margin is 10 / 8 = 1.25.
    EXPECT_EQ(y.x, (std::vector<double>{0, 10, 0, 10, 0, 10}));
    EXPECT_EQ(y.y, (std::vector<double>{1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(y.points, 2);
    EXPECT_DOUBLE_EQ(y.xMin, -1.25);
    EXPECT_DOUBLE_EQ(y.xMax, 11.25);

    // All values 0, all abscissae equal.
    t.Fill("3", "0,1", "0,0");
    const table2::SPlot z = table2::BuildPlot(t, true);
    EXPECT_DOUBLE_EQ(z.yMin, -0.2);
    EXPECT_DOUBLE_EQ(z.yMax, 1.2);
    // Equal abscissae have no span, so the range first becomes 2 to 4 and then gets an eighth of
    // that, 0.25, on both sides.
    EXPECT_DOUBLE_EQ(z.xMin, 3 - 1 - 0.25);
    EXPECT_DOUBLE_EQ(z.xMax, 3 + 1 + 0.25);
    // One pair: no widening by the span.
    t.Fill("3", "0", "0");
    const table2::SPlot one = table2::BuildPlot(t, true);
    EXPECT_DOUBLE_EQ(one.xMin, 2);
    EXPECT_DOUBLE_EQ(one.xMax, 4);
}

TEST(Table2Model, ACellThatDoesNotReadDrawsTheFrameAndTheMessage)
{
    CTable2 t;
    t.Fill("0,1", "0,1", "1,2,oops,4");
    const table2::SPlot p = table2::BuildPlot(t, true);
    // An unreadable cell yields no points at all, not a partial curve.
    EXPECT_FALSE(p.error.empty());
    EXPECT_TRUE(p.x.empty());
    ui::RecordingCanvas canvas;
    table2::DrawTable2Plot(&canvas, 200, 100, t, {});
    const std::vector<std::string>& calls = canvas.Calls();
    ASSERT_FALSE(calls.empty());
    // The background comes first, as later calls paint over it; the plot keeps 5 pixels free on
    // all sides.
    EXPECT_EQ(calls[0].rfind("FillRect 5,5,195,95", 0), 0u) << calls[0];
    bool message = false;
    int lines = 0;
    for (const std::string& c : calls) {
        message = message || c.rfind("TextOut 10,10 \"Error: " + p.error + "\"", 0) == 0;
        lines += c.rfind("LineTo", 0) == 0;
    }
    EXPECT_TRUE(message);
    // The frame only.
    EXPECT_EQ(lines, 4);
}

TEST(Table2Model, TheHighlightedCurveIsDrawnLastInBlue)
{
    CTable2 t;
    t.Fill("0,1", "0,1", "0,1,2,3");
    ui::RecordingCanvas canvas;
    table2::SPlotOptions o;
    // With points, numbers and gridlines off, the lines of pen width 2 that remain are the curves,
    // which the filter below relies on.
    o.dataPoints = false;
    o.numbers = false;
    o.gridlines = false;
    o.selRow = 0;
    table2::DrawTable2Plot(&canvas, 210, 110, t, o);
    std::vector<std::string> curves;
    for (const std::string& c : canvas.Calls())
        if (c.find("/2/Solid") != std::string::npos)
            curves.push_back(c);
    // Rect 5..205 by 5..105; x -0.125..1.125, y -0.3..3.3. Row 1 (2, 3)
    // in grey first: from the left edge at 1.875 through (0, 2) and (1, 3)
    // to the right edge at 3.125; then row 0 (0, 1) in blue.
    ASSERT_EQ(curves.size(), 6u);
    // The x range of 1.25 covers 200 pixels, so x 0 lies at 5 + 0.125 / 1.25 * 200 = 25. The y
    // range of 3.6 covers 100 pixels upwards from 105, so 2 lies at 105 - 2.3 / 3.6 * 100, about
    // 41. Each curve is extended straight to both edges, which makes three segments of two points.
    EXPECT_EQ(curves, (Lines{"LineTo 25,41 pen=808080/2/Solid", "LineTo 185,13 pen=808080/2/Solid",
                             "LineTo 205,10 pen=808080/2/Solid", "LineTo 25,97 pen=FF0000/2/Solid",
                             "LineTo 185,69 pen=FF0000/2/Solid", "LineTo 205,65 pen=FF0000/2/Solid"}));
}

}  // namespace table2_model_test
