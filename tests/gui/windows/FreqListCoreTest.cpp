/*
 * Tests the frequency list's functions without a window. An interval passes through ReadInterval,
 * which parses the fields, and IntervalPoints, which computes the values; SortLines then cleans
 * and orders the text lines. Further tests cover the one-line form used for storing a list and the
 * saved file. The helpers convert between Lines and standard strings so that results can be
 * compared and printed.
 */
#include "FreqListCore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using freqlist::Lines;

namespace {

std::vector<std::string> Str(const Lines& lines)
{
    std::vector<std::string> r;
    for (const AnsiString& l : lines)
        r.push_back(l.str());
    return r;
}

Lines Of(std::initializer_list<const char*> texts)
{
    Lines r;
    for (const char* t : texts)
        r.emplace_back(t);
    return r;
}

// The interval's points added to a list and sorted, as "Add interval" does.
std::vector<std::string> Added(const char* from, const char* to, const char* points, int scale, Lines start = {})
{
    // The checks in this helper are not fatal, because it returns a value; a failed step is
    // reported and the comparison in the caller fails as well.
    freqlist::SInterval interval;
    AnsiString error;
    EXPECT_TRUE(freqlist::ReadInterval(from, to, points, scale, interval, error)) << error.str();
    std::vector<double> values;
    EXPECT_TRUE(freqlist::IntervalPoints(interval, values, error)) << error.str();
    char buf[64];
    for (double v : values) {
        // Fifteen digits hide the rounding noise in the last places of a computed double.
        // SortLines rewrites the text in its own number form, so 1000 ends up as 1e+3.
        std::snprintf(buf, sizeof buf, "%.15g", v);
        start.emplace_back(buf);
    }
    EXPECT_TRUE(freqlist::SortLines(start, false, 0, 0, error)) << error.str();
    return Str(start);
}

}  // namespace

TEST(FreqListCore, SortDropsBlankLinesAndDuplicates)
{
    // The blanks around 10 are trimmed, and the order is by value.
    Lines lines = Of({"100", " 10 ", "", "100"});
    AnsiString error;
    ASSERT_TRUE(freqlist::SortLines(lines, false, 0, 0, error));
    EXPECT_EQ(Str(lines), (std::vector<std::string>{"10", "100"}));
}

TEST(FreqListCore, IntervalsAdded)
{
    using V = std::vector<std::string>;
    // Scale 0 is logarithmic and 1 linear. Four points from 1 to 1000 give a factor of 1000^(1/3)
    // = 10, and three from 0 to 10 a step of 10 / 2 = 5. One point yields From alone, equal ends
    // collapse to one line, and a count that is no number counts as 10.
    struct Case {
        const char *from, *to, *points;
        int scale;
        V want;
    } cases[] = {
        {"1", "1000", "4", 0, V{"1", "10", "100", "1e+3"}},
        {"0", "10", "3", 1, V{"0", "5", "10"}},
        {"5", "10", "1", 1, V{"5"}},
        {"1", "1", "5", 0, V{"1"}},
        {"0", "9", "ten", 1, V{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"1", "2", "0", 1, V{"3", "7"}},
    };
    // Points 0 adds nothing and still sorts the list.
    for (const Case& c : cases) {
        // Only the row with 0 points starts from a filled, unsorted list, to show the sort on its
        // own.
        Lines start = c.points[0] == '0' ? Of({"7", "3"}) : Lines{};
        EXPECT_EQ(Added(c.from, c.to, c.points, c.scale, start), c.want) << c.from << " " << c.points;
    }
}

TEST(FreqListCore, IntervalFieldErrors)
{
    // A logarithmic scale cannot start at 0 or below, so From <= 0 is refused there; the linear
    // rows above accept 0.
    struct Case {
        const char *from, *to;
        int scale;
        const char* error;
    } cases[] = {
        {"0", "10", 0, "From <= 0"},
        {"-1", "10", 0, "From <= 0"},
        {"10", "1", 1, "To < From"},
    };
    for (const Case& c : cases) {
        freqlist::SInterval interval;
        AnsiString error;
        EXPECT_FALSE(freqlist::ReadInterval(c.from, c.to, "3", c.scale, interval, error));
        EXPECT_EQ(error.str(), c.error);
    }
    freqlist::SInterval interval;
    AnsiString error;
    EXPECT_FALSE(freqlist::ReadInterval("x1", "10", "3", 1, interval, error));
    EXPECT_EQ(error.str().rfind("Invalid value\n", 0), 0u) << error.str();
    EXPECT_GT(error.str().size(), std::string("Invalid value\n").size());
}

TEST(FreqListCore, TooManyPoints)
{
    // The interval is built by hand, one point over the limit, so that IntervalPoints has to
    // refuse it itself. The vector must stay empty.
    freqlist::SInterval interval{1, 10, freqlist::kMaxPoints + 1, 1};
    std::vector<double> values;
    AnsiString error;
    EXPECT_FALSE(freqlist::IntervalPoints(interval, values, error));
    EXPECT_EQ(error.str(), "Too many points");
    EXPECT_TRUE(values.empty());
}

TEST(FreqListCore, RemoveIncludesBothEnds)
{
    Lines lines = Of({"5", "10", "50", "100", "200"});
    AnsiString error;
    // With true, the lines whose values lie in the closed range 10 to 100 are dropped; with false
    // the two bounds have no effect.
    ASSERT_TRUE(freqlist::SortLines(lines, true, 10, 100, error));
    EXPECT_EQ(Str(lines), (std::vector<std::string>{"5", "200"}));
}

TEST(FreqListCore, LineThatIsNoNumberStopsTheSort)
{
    Lines lines = Of({"20", " 1x2 ", "10"});
    AnsiString error;
    EXPECT_FALSE(freqlist::SortLines(lines, false, 0, 0, error));
    // On failure the list stays exactly as it was: not sorted, and the blanks around 1x2 not
    // trimmed.
    EXPECT_EQ(Str(lines), (std::vector<std::string>{"20", " 1x2 ", "10"}));
    const std::string head = "Frequency list:\n 1x2 \n";
    EXPECT_EQ(error.str().rfind(head, 0), 0u) << error.str();
    EXPECT_GT(error.str().size(), head.size());
}

TEST(FreqListCore, ListFormQuotesAndReadsBack)
{
    // An item with a blank, tab, comma or quote is put in quotes, and inner quotes are doubled.
    // The empty last line shows up only as a trailing comma and still reads back as a line, while
    // an empty text gives no lines at all.
    struct Case {
        Lines lines;
        std::string text;
    } cases[] = {
        {Of({"10", "100"}), "10,100"},
        {Of({"1 k", "a,b", "say \"x\"", ""}), "\"1 k\",\"a,b\",\"say \"\"x\"\"\","},
        {Of({"a\tb"}), "\"a\tb\""},
        {Lines{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freqlist::ListText(c.lines).str(), c.text);
        EXPECT_EQ(Str(freqlist::ListLines(c.text)), Str(c.lines)) << c.text;
    }
    // Blanks outside quotes separate too.
    EXPECT_EQ(Str(freqlist::ListLines(" 10, 20 30 ,,40")), (std::vector<std::string>{"10", "20", "30", "", "40"}));
}

TEST(FreqListCore, SavedFileEndsLinesWithCrLf)
{
    const std::string path = ::testing::TempDir() + "freqlist_save.txt";
    AnsiString error;
    ASSERT_TRUE(freqlist::SaveLines(path.c_str(), Of({"10", "1e+3"}), error)) << error.str();
    // Opened in binary mode so that the CR characters reach the comparison on platforms that would
    // translate line ends.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "10\r\n1e+3\r\n");
    std::remove(path.c_str());
    EXPECT_FALSE(freqlist::SaveLines("/nonexistent-folder/x.txt", Of({"1"}), error));
    EXPECT_FALSE(error.IsEmpty());
}
