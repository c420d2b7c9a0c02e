/*
 * Checks the conversions between text and numeric graph data, from typed or tabulated input to
 * flat arrays and from expressions to generated lines. Points lie one after another with stride 2
 * (x, y) or 3 (x, magnitude, phase), and reading sorts them by x. Range checks come before
 * generation in the program's terms: they return an error text, empty when the range is accepted.
 * The generators append lines to a caller's list, and the two helpers here parse those lines back
 * so that values can be compared with tolerances.
 */
#include "DataStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace data_strings_test {

using namespace datastrings;

using Lines = std::vector<std::string>;

// Takes the text before the first comma. Without a comma, find gives npos and substr returns the
// whole line; text that is no number makes stod throw and fails the test.
double X(const std::string& line)
{
    return std::stod(line.substr(0, line.find(',')));
}

// The numbers of a generated line.
std::vector<double> Numbers(const std::string& line)
{
    std::vector<double> v;
    size_t from = 0;
    // For "5,1,0" the fields start at 0, 2 and 4. The <= lets a trailing comma through as an empty
    // last field, on which stod throws, so a malformed line cannot pass unnoticed.
    while (from <= line.size()) {
        const size_t comma = line.find(',', from);
        // In the last field comma is npos; the huge count that results is cut by substr at the end
        // of the line.
        v.push_back(std::stod(line.substr(from, comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return v;
}

TEST(DataStrings, TextLinesReadOnlyInTheirFormats)
{
    // A comma must directly follow its number, with blanks allowed only after it: "1, 2" reads and
    // "1 ,2" does not. Text after the last wanted number is ignored.
    const struct {
        const char* line;
        int stride;
        bool read;
        double a, b, c;
    } cases[] = {
        {"1,2", 2, true, 1, 2, 0},
        {"1, 2", 2, true, 1, 2, 0},
        {"1\t2", 2, true, 1, 2, 0},
        {"  1   \t 2", 2, true, 1, 2, 0},
        {"-1.5e-3 +2", 2, true, -1.5e-3, 2, 0},
        {"1,2 trailing text", 2, true, 1, 2, 0},
        {"1 ,2", 2, false, 0, 0, 0},
        {"1;2", 2, false, 0, 0, 0},
        {"1", 2, false, 0, 0, 0},
        {"", 2, false, 0, 0, 0},
        {"1k,2", 2, false, 0, 0, 0},  // suffixes belong to the table
        {"--1,2", 2, false, 0, 0, 0},
        {"10,0.5,-45", 3, true, 10, 0.5, -45},
        {"10 0.5\t-45", 3, true, 10, 0.5, -45},
        {"10,0.5", 3, false, 0, 0, 0},
        {"10,0.5 ,-45", 3, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Three slots serve both strides; with stride 2 the third is not compared.
        double v[3] = {};
        ASSERT_EQ(ReadLine(c.line, c.stride, v), c.read) << c.line;
        if (!c.read)
            continue;
        EXPECT_EQ(v[0], c.a) << c.line;
        EXPECT_EQ(v[1], c.b) << c.line;
        if (c.stride == 3) {
            EXPECT_EQ(v[2], c.c) << c.line;
        }
    }
}

TEST(DataStrings, TableCellsTakeNumbersOfTheExpressionLanguage)
{
    // Cells accept suffixes and hexadecimal, which plain lines refuse, and too few cells or a
    // blank one reject the row.
    const struct {
        std::vector<std::string> cells;
        bool read;
        double a, b;
    } cases[] = {
        {{"1k", "2m"}, true, 1000, 2e-3},
        {{"1.5u", "3"}, true, 1.5e-6, 3},
        {{"0x10", "-4"}, true, 16, -4},
        {{"1", "abc"}, false, 0, 0},
        {{"1", ""}, false, 0, 0},
        {{" ", "2"}, false, 0, 0},
        {{"1"}, false, 0, 0},
    };
    for (const auto& c : cases) {
        double v[2] = {};
        // The message uses the first cell, so each case needs at least one.
        ASSERT_EQ(ReadCells(c.cells, 2, v), c.read) << c.cells[0];
        if (c.read) {
            // Compared within a few units in the last place, since scaling by a suffix may round.
            EXPECT_DOUBLE_EQ(v[0], c.a) << c.cells[0];
            EXPECT_DOUBLE_EQ(v[1], c.b) << c.cells[0];
        }
    }
}

TEST(DataStrings, ReadingSortsByXStablyAndDropsUnreadableRows)
{
    // Rows with equal x must keep their input order: 30 stays before 31, and 10 before 11. "2m" in
    // the table is 0.002 and so sorts before 1, whereas "2,20" in the lines sorts between 1 and 3.
    const std::vector<double> fromLines = ReadLines({"3,30", "junk", "1,10", "3,31", "2,20", "1;5", "1,11"}, 2, false);
    const std::vector<double> fromRows =
        ReadRows({{"3", "30"}, {"x", "1"}, {"1", "10"}, {"3", "31"}, {"2m", "20"}, {"1", "11"}}, 2, false);
    EXPECT_EQ(fromLines, (std::vector<double>{1, 10, 1, 11, 2, 20, 3, 30, 3, 31}));
    EXPECT_EQ(fromRows, (std::vector<double>{2e-3, 20, 1, 10, 1, 11, 3, 30, 3, 31}));
    // Not-a-number x goes last and keeps the order total.
    EXPECT_EQ(ReadLines({"nan,1", "2,2", "1,3"}, 2, false).size(), 6u);
    // With two numbers a point, index 4 is the x of the third and last point.
    EXPECT_TRUE(std::isnan(ReadLines({"nan,1", "2,2", "1,3"}, 2, false)[4]));
}

TEST(DataStrings, DecibelsOfZeroComeBackAsZero)
{
    // A logarithm has no value for zero or negative magnitudes, so both map to kZeroDb.
    const struct {
        double magnitude, dB;
    } cases[] = {{10, 20}, {1, 0}, {0.1, -20}, {0, kZeroDb}, {-1, kZeroDb}};
    for (const auto& c : cases)
        EXPECT_NEAR(ToDb(c.magnitude), c.dB, 1e-12) << c.magnitude;
    // At kZeroDb and anything below it, the way back gives exactly 0, not a tiny power of ten.
    for (double dB : {kZeroDb, -1200.0, -1e300})
        EXPECT_EQ(FromDb(dB), 0) << dB;
    // Just above the limit the normal formula still holds. The result is near 1e-50, so the
    // tolerance has to be far smaller than that to prove anything.
    EXPECT_NEAR(FromDb(-999.9), std::pow(10.0, -999.9 / 20), 1e-60);

    const double sample[3] = {5, 0, 0};
    EXPECT_EQ(FormatLine(sample, 3, true), "5,-1000,0");
    EXPECT_EQ(ReadLines({FormatLine(sample, 3, true)}, 3, true), (std::vector<double>{5, 0, 0}));
    // Only the middle number is converted: 100 becomes 40 dB, while x and the phase stay as they
    // are.
    const double loud[3] = {5, 100, -90};
    EXPECT_EQ(FormatLine(loud, 3, true), "5,40,-90");
    EXPECT_EQ(FormatLine(loud, 3, false), "5,100,-90");
    EXPECT_DOUBLE_EQ(ReadLines({"5,40,-90"}, 3, true)[1], 100);
}

TEST(DataStrings, RangeChecksRefuseEndlessAndHugeGenerations)
{
    // From 1 to 1e7 by 1 is exactly 1e7 points, accepted alone but refused when one line already
    // exists. In the last case the quotient overflows to infinity and must still be refused as too
    // many.
    const struct {
        double from, to, step;
        int64_t existing;
        const char* error;
    } tran[] = {
        {0, 1, 0.1, 0, ""},
        {-1, 1, 0.1, 0, "From < 0"},
        {1, 0, 0.1, 0, "To < From"},
        {0, 1, -0.1, 0, "Step < 0"},
        {0, 1, 0, 0, "Step <= 0"},
        {0, 0, 0, 0, "Step <= 0"},
        {0, 1, 1e-7, 0, "Too many points"},
        {1, 1e7, 1, 0, ""},
        {1, 1e7, 1, 1, "Too many points"},
        {0, 1, 0.1, kMaxPoints - 5, "Too many points"},
        {0, 1e300, 1e-300, 0, "Too many points"},
    };
    for (const auto& c : tran)
        EXPECT_EQ(CheckTranRange(c.from, c.to, c.step, c.existing), c.error) << c.from << " " << c.to << " " << c.step;

    // From = 0 is fine for linear spacing, but logarithmic spacing multiplies its way up and needs
    // a positive start.
    const struct {
        double from, to;
        int64_t points;
        bool log;
        const char* error;
    } ac[] = {
        {0, 10, 100, false, ""},
        {-1, 10, 100, false, "From < 0"},
        {0, 10, 100, true, "From <= 0"},
        {10, 1, 100, true, "To < From"},
        {1, 10, 0, true, "Points <= 0"},
        {1, 10, kMaxPoints, true, ""},
        {1, 10, kMaxPoints + 1, true, "Too many points"},
    };
    for (const auto& c : ac)
        EXPECT_EQ(CheckACRange(c.from, c.to, c.points, c.log, 0), c.error) << c.from << " " << c.points;

    // Text that is not a whole number, or does not fit in 64 bits, counts as 1 point. Whole
    // numbers come back unchecked, even 0 and -3; judging them is the job of CheckACRange.
    const struct {
        const char* text;
        int64_t points;
    } points[] = {{"100", 100}, {" 7 ", 7}, {"0", 0}, {"-3", -3}, {"abc", 1}, {"1.5", 1}, {"", 1},
                  {"99999999999999999999999", 1}, {"20000000", 20000000}};
    for (const auto& c : points)
        EXPECT_EQ(ReadPoints(c.text), c.points) << c.text;
}

TEST(DataStrings, TransientGenerationEndsAtToDespiteRounding)
{
    // The line already present must survive, because generation appends: 1 old line and 11 points
    // make 12.
    Lines lines{"old"};
    std::string error;
    ASSERT_TRUE(GenerateTran("2*t+1", 0, 1, 0.1, nullptr, lines, error)) << error;
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "old");
    EXPECT_EQ(lines[1], "0,1");
    EXPECT_EQ(lines.back(), "1,3");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(Numbers(lines[i])[1], 2 * X(lines[i]) + 1, 1e-7) << lines[i];

    // A To a hair below From + 10 Step still takes the tenth step.
    lines.clear();
    // The quotient is about 9.9999999999999; simply cutting it to 9 steps would lose the last
    // point and give 10 lines.
    ASSERT_TRUE(GenerateTran("t", 0, 1 - 1e-14, 0.1, nullptr, lines, error));
    EXPECT_EQ(lines.size(), 11u);

    // A failing evaluation stops with the evaluator's text.
    lines.clear();
    // Cleared so that a text found afterwards can only come from the failing call.
    error.clear();
    EXPECT_FALSE(GenerateTran("t+nosuchname", 0, 1, 0.1, nullptr, lines, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(lines.empty());
}

TEST(DataStrings, ACGenerationSpacingMagnitudeAndPhase)
{
    Lines lines;
    std::string error;
    // One point lies at From.
    ASSERT_TRUE(GenerateAC("1", 5, 50, 1, true, false, false, nullptr, lines, error)) << error;
    EXPECT_EQ(lines, Lines{"5,1,0"});

    // Logarithmic: 0.1, 1, 10 Hz; 1/(1+s) by hand: |H| = 1/sqrt(1+w^2),
    // phase -atan(w).
    lines.clear();
    ASSERT_TRUE(GenerateAC("1/(1+s)", 0.1, 10, 3, true, false, false, nullptr, lines, error)) << error;
    ASSERT_EQ(lines.size(), 3u);
    const double fs[] = {0.1, 1, 10};
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> v = Numbers(lines[static_cast<size_t>(i)]);
        // At 1 Hz w is about 6.283, so the magnitude is about 0.1572 and the phase about -80.96
        // degrees. The shortened pi is far more exact than the tolerances.
        const double w = 2 * 3.14159265358 * fs[i];
        EXPECT_NEAR(v[0], fs[i], fs[i] * 1e-7);
        EXPECT_NEAR(v[1], 1 / std::sqrt(1 + w * w), 1e-7);
        EXPECT_NEAR(v[2], -std::atan(w) * 180 / 3.14159265358, 1e-5);
    }
    // Linear spacing, the magnitude in dB; zero magnitude gives -1000 and
    // phase 0.
    lines.clear();
    ASSERT_TRUE(GenerateAC("(f-1)*10", 0, 2, 3, false, true, false, nullptr, lines, error)) << error;
    // At f = 0 the value is -10: magnitude 10 is 20 dB, and the sign shows as phase 180.
    EXPECT_EQ(lines, (Lines{"0,20,180", "1,-1000,0", "2,20,0"}));
}

TEST(DataStrings, ContinuousPhaseCarriesOnAcross180)
{
    // Phase 170 degrees at 1 Hz and -170 at 2 Hz: s/w is j.
    const char* f = "-1+(1.5-f)*0.352654*s/w";
    // Half of 0.352654 is tan 10°, so f = 1 gives -1+0.176327j at 170 degrees and f = 2 its mirror
    // image at -170. Continuous phase adds 360 to the second, making 190.
    const struct {
        bool continuous;
        double second;
    } cases[] = {{false, -170}, {true, 190}};
    for (const auto& c : cases) {
        Lines lines;
        std::string error;
        ASSERT_TRUE(GenerateAC(f, 1, 2, 2, false, false, c.continuous, nullptr, lines, error)) << error;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(Numbers(lines[0])[2], 170, 1e-3) << c.continuous;
        EXPECT_NEAR(Numbers(lines[1])[2], c.second, 1e-3) << c.continuous;
    }
    // Both ways, point by point.
    CPhaseUnwrap up;
    std::vector<double> got;
    // A step of more than 180 between raw phases is taken the short way round. From 170 to -170 is
    // +20, giving 190; from 100 to -100 is +160, giving 620; from -100 to 170 is -90, giving 530.
    for (double p : {170.0, -170.0, -10.0, 100.0, -100.0, 170.0})
        got.push_back(up.Next(p));
    EXPECT_EQ(got, (std::vector<double>{170, 190, 350, 460, 620, 530}));
}

TEST(DataStrings, ValuesOfTheRangeEdits)
{
    double v = 0;
    std::string error;
    EXPECT_TRUE(EvalValue("1m*2", nullptr, v, error));
    EXPECT_DOUBLE_EQ(v, 2e-3);
    // A failed evaluation must leave the caller's value alone, so a recognisable 7 is put in
    // first.
    v = 7;
    EXPECT_FALSE(EvalValue("1e308*10", nullptr, v, error));
    EXPECT_EQ(error, "Infinite value not allowed");
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(EvalValue("2+", nullptr, v, error));
    // rfind from position 0 tests for a prefix. That prefix is 14 characters long, so a longer
    // text shows that the evaluator's own message follows.
    EXPECT_EQ(error.rfind("Invalid value\n", 0), 0u) << error;
    EXPECT_GT(error.size(), 14u);
}

}  // namespace data_strings_test
