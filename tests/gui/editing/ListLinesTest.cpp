/*
 * Checks the conversions between the forms a point list takes: parameter text, one text line a
 * point, table rows and a flat vector of numbers, plus the axis ranges for its plot. The number
 * passed as the kind decides how many numbers make a point: 4, 5 and 6 take two, 20 takes three.
 * The flag beside it tells whether the text is a list file, whose lines stay whole and may begin
 * with a header. The tests share no state, so each can run alone.
 */
#include "ListLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace list_lines_test {

using Lines = std::vector<std::string>;

TEST(ListLines, SeparatorsOfALineBecomeSingleCommas)
{
    const struct {
        const char* line;
        const char* csv;
    } cases[] = {
        {"0 1", "0,1"},         {"0\t1", "0,1"},     {"0 ,, 1", "0,1"},    {" ,0,,\t1, ", "0,1"},
        {"1e-3,2k", "1e-3,2k"}, {" \t,, ", ""},      {"", ""},             {"0,1\r", "0,1"},
        {"freq mag phase", "freq,mag,phase"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listlines::CreateCsv(c.line), c.csv) << c.line;
}

TEST(ListLines, AParameterTextBecomesOneLineAPoint)
{
    // A point ends once it has its two or three numbers, whatever separators or line ends stood
    // between them: seven numbers of kind 20 give two lines and the last 3 is left over. A lone 7
    // fills no point and gives an empty list.
    const struct {
        const char* text;
        int kind;
        Lines lines;
    } cases[] = {
        {"0,1,2,3", 4, {"0,1", "2,3"}},
        // An incomplete last point is dropped.
        {"0,1,2,3,4", 4, {"0,1", "2,3"}},
        {"0 1\t2\n3", 5, {"0,1", "2,3"}},
        {"1,0.5,-10,2,0.25,-20,3", 20, {"1,0.5,-10", "2,0.25,-20"}},
        {"\"0\",\"1\"", 6, {"0,1"}},
        {"", 4, {}},
        {"7", 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listlines::ParamToList(AnsiString(c.text), c.kind, false, false), c.lines) << c.text;
}

TEST(ListLines, AListFileTextKeepsWholeLinesBothWays)
{
    const Lines lines = {"time value", "0,1", "1,2"};
    // Quotes hold a line together, so the blank in the header and the commas inside the points
    // survive the trip back.
    const AnsiString text = listlines::ListToParam(lines, true);
    EXPECT_EQ(text.str(), "\"time value\",\"0,1\",\"1,2\"");
    EXPECT_EQ(listlines::ParamToList(text, 4, true, false), lines);
    // A parameter's text is every number in order.
    EXPECT_EQ(listlines::ListToParam({"0,1", "2 3", "", "4,5"}, false).str(), "0,1,2,3,4,5");
}

TEST(ListLines, CheckSortsStablyAndNormalises)
{
    Lines lines = {"3 30", "1,10", "", "3,31", "2\t20", "1,11"};
    // Both outputs start with wrong values, so the checks below fail unless FormatList resets them
    // on success.
    bool header = true;
    std::string error = "x";
    ASSERT_TRUE(listlines::FormatList(lines, 4, false, header, error));
    // Lines with an equal first number keep their order of entry, 3,30 before 3,31.
    EXPECT_EQ(lines, (Lines{"1,10", "1,11", "2,20", "3,30", "3,31"}));
    EXPECT_FALSE(header);
    EXPECT_TRUE(error.empty());
}

TEST(ListLines, AHeaderStaysOnTopOnlyInAListFile)
{
    Lines file = {"time value", "2,1", "1,0"};
    bool header = false;
    std::string error;
    ASSERT_TRUE(listlines::FormatList(file, 4, true, header, error));
    EXPECT_TRUE(header);
    // A point smaller than every other never moves above the header.
    EXPECT_EQ(file, (Lines{"time,value", "1,0", "2,1"}));

    // Without the list file flag the same first line is an error. The message quotes it in comma
    // form, while the caller's line keeps its blank.
    Lines param = {"time value", "2,1"};
    EXPECT_FALSE(listlines::FormatList(param, 4, false, header, error));
    EXPECT_EQ(error, "Syntax error at row 1:\ntime,value");
    EXPECT_EQ(param, (Lines{"time value", "2,1"}));
}

TEST(ListLines, ABadLineNamesItsRowCountingEmptyOnes)
{
    const struct {
        Lines lines;
        int kind;
        bool keepLines;
        const char* error;
    } cases[] = {
        {{"0,1", "", "1,2,3"}, 4, false, "Syntax error at row 3:\n1,2,3"},
        {{"0,1", "x,2"}, 4, false, "Syntax error at row 2:\nx,2"},
        {{"1,2"}, 20, false, "Syntax error at row 1:\n1,2"},
        // Plain literals only: no formulas.
        {{"1+1,2"}, 6, false, "Syntax error at row 1:\n1+1,2"},
        // Only the first line may be a list file's header.
        {{"0,1", "time,value"}, 4, true, "Syntax error at row 2:\ntime,value"},
        {{"", "time,value"}, 4, true, "Syntax error at row 2:\ntime,value"},
    };
    for (const auto& c : cases) {
        Lines lines = c.lines;
        bool header = false;
        std::string error;
        EXPECT_FALSE(listlines::FormatList(lines, c.kind, c.keepLines, header, error));
        EXPECT_EQ(error, c.error);
        // A refused list comes back exactly as typed, empty lines included, so the row number in
        // the message still fits it.
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ListLines, MagnitudesInDbComeBackIncludingZero)
{
    Lines lines = {"freq,mag,phase", "1,0.5,-10", "2,0,0", "3,2,45"};
    listlines::SetListdB(lines, true);
    // 20*log10(0.5) is about -6.0206. Zero has no logarithm, so -1000 stands for it and turns back
    // into 0; header, frequency and phase pass unchanged.
    EXPECT_EQ(lines, (Lines{"freq,mag,phase", "1,-6.0205999,-10", "2,-1000,0", "3,6.0205999,45"}));
    listlines::SetListdB(lines, false);
    EXPECT_EQ(lines, (Lines{"freq,mag,phase", "1,0.5,-10", "2,0,0", "3,2,45"}));
    // Shown in dB from the value text, the plot's points are linear again.
    const Lines dB = listlines::ParamToList(AnsiString("2,0,0,1,0.5,-10"), 20, false, true);
    // ParamToList keeps the order of the text, 2 before 1. ListPoints below sorts, so the point at
    // 1 fills indices 0 to 2 and the zero magnitude lands at index 4.
    EXPECT_EQ(dB, (Lines{"2,-1000,0", "1,-6.0205999,-10"}));
    const std::vector<double> points = listlines::ListPoints(dB, 20, true);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0], 1);
    EXPECT_NEAR(points[1], 0.5, 1e-8);
    EXPECT_EQ(points[3], 2);
    EXPECT_EQ(points[4], 0);
}

TEST(ListLines, PointsSkipLinesThatAreNoPoints)
{
    // The header, "bad" and "3," do not hold two readable numbers and drop out without an error.
    const std::vector<double> points = listlines::ListPoints({"time,value", "2,5", "bad", "1 4", "3,"}, 4, false);
    EXPECT_EQ(points, (std::vector<double>{1, 4, 2, 5}));
}

TEST(ListLines, TableRowsAndLinesConvert)
{
    // The column count cuts a long line, so "2 3 4" loses its 4, but a short line is not padded.
    const std::vector<std::vector<std::string>> rows = listlines::ListToTable({"0,1", "2 3 4", "5"}, 2);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"0", "1"}, {"2", "3"}, {"5"}}));
    // Empty cells keep their comma, unlike in CreateCsv, so the number of columns survives.
    EXPECT_EQ(listlines::TableToList({{"0", "1"}, {"2", ""}, {"", ""}}), (Lines{"0,1", "2,", ","}));
    EXPECT_EQ(listlines::TableHeader(20, true), (Lines{"freq(Hz)", "mag(dB)", "phase"}));
    EXPECT_EQ(listlines::TableHeader(20, false)[1], "mag");
    EXPECT_EQ(listlines::TableHeader(6, false), (Lines{"x", "f(x)"}));
    EXPECT_EQ(listlines::TableHeader(5, false), (Lines{"time(s)", "value"}));
}

TEST(ListLines, PlotRanges)
{
    // These ranges end one unit outside the data on both sides, so a single or repeated value
    // still gets some width. No data counts like a point at 0.
    const struct {
        std::vector<double> x;
        double low, high;
    } hor[] = {
        {{3}, 2, 4},
        {{}, -1, 1},
        {{0, 8}, -1, 9},
        {{2, 2}, 1, 3},
    };
    for (const auto& c : hor) {
        const listlines::SRange r = listlines::HorizontalRange(c.x);
        EXPECT_DOUBLE_EQ(r.low, c.low);
        EXPECT_DOUBLE_EQ(r.high, c.high);
    }
    // Zero is taken into the range before a tenth of the span is added at each end: -20 to 0 spans
    // 20, giving -22 to 2. All zeros have no span and get -0.2 to 1.2, which the levels flag gives
    // even for 5 and 7.
    const struct {
        std::vector<double> y;
        bool levels;
        double low, high;
    } vert[] = {
        {{0, 0, 0}, false, -0.2, 1.2},
        {{5}, false, -0.5, 5.5},
        {{-10, -20}, false, -22, 2},
        {{5, 7}, true, -0.2, 1.2},
    };
    for (const auto& c : vert) {
        const listlines::SRange r = listlines::VerticalRange(c.y, c.levels);
        EXPECT_DOUBLE_EQ(r.low, c.low);
        EXPECT_DOUBLE_EQ(r.high, c.high);
    }
}

}  // namespace list_lines_test
