/*
 * Drives the piecewise-linear table editor without a window: a text is turned into rows, cells are
 * changed as a user would type them, and the resulting rows, messages and questions are compared.
 * CreateList fills the rows, UpdateList checks and normalises them, and a refused edit brings back
 * the last rows that passed, so tests usually start with Open and call UpdateList after a change.
 * Later tests fit rows to a function, add and remove points, and use table files. Slopes and
 * breakpoints are held against hand values, and the characteristic also against the engine's own
 * parser.
 */
#include "PWL.h"
#include "PWLTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace pwltable_test {

using pwl::CTable;

// A table whose boxes are recorded and whose questions get answer.
struct Recorded {
    CTable table;
    std::vector<std::string> errors;
    std::vector<std::string> captions;
    std::vector<std::string> questions;
    // Returned for each question; set it to false before the call to play a user who declines.
    bool answer = true;

    // The captions are more than labels here: with a value caption the table refuses infinite or
    // zero values, depending on inverse, and without one it accepts both.
    explicit Recorded(bool characteristic = false, bool inverse = false)
    {
        table.m_captions.x = "V";
        table.m_captions.value = characteristic ? "R" : "";
        table.m_captions.func = characteristic ? "R(V)" : "K(V)";
        table.m_captions.integral = characteristic ? "I(V)" : "";
        table.m_captions.inverse = inverse;
        // Both callbacks hold this, so a Recorded must stay where it was built; a copy would still
        // write into the first one's vectors. The tests keep it as a local.
        table.m_err = [this](const AnsiString& caption, const AnsiString& text) {
            captions.push_back(caption.str());
            errors.push_back(text.str());
        };
        table.m_ask = [this](const AnsiString& text) {
            questions.push_back(text.str());
            return answer;
        };
    }
    // UpdateList must follow CreateList: it checks the cells and makes them the valid table that a
    // later refused edit falls back to.
    void Open(const char* text)
    {
        table.CreateList(text);
        table.UpdateList();
    }
};

// Rows as "from|value|to".
std::vector<std::string> Rows(const CTable& t)
{
    std::vector<std::string> r;
    for (const pwl::SRow& row : t.m_rows)
        r.push_back(row.from.str() + "|" + row.value.str() + "|" + row.to.str());
    return r;
}

// std::stod also reads "inf", but throws on text that is no number, so use it on cells that are
// known to hold one.
double Num(const AnsiString& text)
{
    return std::stod(text.str());
}

// The engine's characteristic of a parsed CPWL at x: k x + u of the
// segment holding x.
double EngineAt(const CPWL& p, double x)
{
    // Segment 0 holds whatever lies left of m_x[1], so m_x[0] is never read. An x equal to a
    // breakpoint belongs to the segment on its right, as the comparison is <=.
    size_t s = 0;
    for (size_t i = 1; i < static_cast<size_t>(p.m_size); ++i)
        if (p.m_x[i] <= x)
            s = i;
    return p.m_k[s] * x + p.m_u[s];
}

// The breakpoints of the rows (all but the last To).
std::vector<double> Breakpoints(const CTable& t)
{
    std::vector<double> b;
    // Writing i + 1 < size, not i < size - 1, keeps the unsigned count from wrapping when there
    // are no rows.
    for (size_t i = 0; i + 1 < t.m_rows.size(); ++i)
        b.push_back(Num(t.m_rows[i].to));
    return b;
}

void ExpectStrictlyUp(const std::vector<double>& b)
{
    for (size_t i = 0; i < b.size(); ++i) {
        // An infinite last point would pass the greater-than check below, so finiteness is tested
        // on its own. Equal neighbours fail too, since two breakpoints must not coincide.
        EXPECT_TRUE(std::isfinite(b[i])) << i;
        if (i > 0) {
            EXPECT_GT(b[i], b[i - 1]) << i;
        }
    }
}

}  // namespace pwltable_test

TEST(PWLTable, TextsBecomeTables)
{
    using namespace pwltable_test;
    struct Case {
        const char* text;
        std::vector<std::string> rows;
        bool symmetric;
        const char* error;
    };
    // A text is pairs of value and To, closed by a lone value that runs to inf, so its count is
    // odd. "2,1,3,0,4" reads as 2 up to 1, 3 up to 0, then 4; sorting by To puts the 3 first. A
    // breakpoint at 0 makes the table non-symmetric, so its first row starts at -inf instead of 0.
    // A wrong count gives the default row.
    const Case cases[] = {
        {"1.0", {"0|1|inf"}, true, ""},
        {"2,1,3,0,4", {"-inf|3|0", "0|2|1", "1|4|inf"}, false, ""},
        {"1,2", {"0|1|inf"}, true, "Wrong number of PWL parameters"},
        {"", {"0|1|inf"}, true, "Wrong number of PWL parameters"},
        {"1, 2, 3", {"0|1|2", "2|3|inf"}, true, ""},
    };
    for (const Case& c : cases) {
        Recorded r;
        r.Open(c.text);
        EXPECT_EQ(Rows(r.table), c.rows) << c.text;
        EXPECT_EQ(r.table.m_symmetric, c.symmetric) << c.text;
        EXPECT_EQ(r.errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.text;
    }
}

TEST(PWLTable, TypedLastBreakpointAppendsARow)
{
    using namespace pwltable_test;
    Recorded r;
    r.Open("2");
    // The last row must run to inf, so a finite To there becomes a new breakpoint, and the
    // appended row takes over the value 2.
    r.table.m_rows[0].to = "5";
    EXPECT_TRUE(r.table.UpdateList());
    EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"0|2|5", "5|2|inf"}));
}

TEST(PWLTable, InfiniteAndZeroValuesFollowTheCaptions)
{
    using namespace pwltable_test;
    struct Case {
        bool characteristic;
        bool inverse;
        const char* value;
        const char* error;
    };
    // A characteristic needs finite slopes. The value is the slope itself, so inf is refused; with
    // inverse the slope is 1/value, so 0 is refused and inf gives a flat segment.
    const Case cases[] = {
        {true, false, "inf", "Infinite value not allowed"},
        {true, false, "0", ""},
        {true, true, "0", "Zero value not allowed"},
        {true, true, "inf", ""},
        {false, false, "inf", ""},
        {false, true, "0", ""},
        {false, false, "", "Empty cell"},
    };
    for (const Case& c : cases) {
        Recorded r(c.characteristic, c.inverse);
        r.Open("2,1,3");
        r.table.m_rows[1].value = c.value;
        const bool ok = r.table.UpdateList();
        EXPECT_EQ(ok, !*c.error) << c.value;
        if (*c.error) {
            EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.value;
            // The refused cell is not left standing: row 1 shows its earlier 3 again.
            EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"0|2|1", "1|3|inf"})) << "restored";
        } else {
            EXPECT_TRUE(r.errors.empty()) << c.value;
        }
    }
}

TEST(PWLTable, RefusedCellsBringBackTheLastValidTable)
{
    using namespace pwltable_test;
    Recorded r;
    r.Open("2,1,3");
    // Rows of a symmetric table start at 0, so a To below that leaves the first row no width.
    r.table.m_rows[0].to = "-1";
    EXPECT_FALSE(r.table.UpdateList());
    EXPECT_EQ(r.errors, std::vector<std::string>{"To <= 0"});
    EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"0|2|1", "1|3|inf"}));

    // An expression is evaluated; one the evaluator refuses names itself.
    r.errors.clear();
    r.table.m_rows[0].to = "1+1";
    EXPECT_TRUE(r.table.UpdateList());
    EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"0|2|2", "2|3|inf"}));
    r.table.m_rows[0].value = "nosuchname";
    EXPECT_FALSE(r.table.UpdateList());
    ASSERT_EQ(r.errors.size(), 1u);
    // Finding the text at position 0 is a prefix test; the evaluator's own wording after the
    // newline is left open.
    EXPECT_EQ(r.errors[0].rfind("nosuchname\n", 0), 0u) << r.errors[0];

    // A fresh showing without a valid table falls back to the default row.
    Recorded fresh;
    fresh.table.CreateList("2,abc,3");
    EXPECT_FALSE(fresh.table.UpdateList());
    EXPECT_EQ(Rows(fresh.table), (std::vector<std::string>{"0|1|inf"}));
}

TEST(PWLTable, SymmetricSwitchKeepsTheNegativeRows)
{
    using namespace pwltable_test;
    Recorded r;
    r.Open("5,-1,6,0,7,1,8");
    ASSERT_EQ(Rows(r.table), (std::vector<std::string>{"-inf|5|-1", "-1|6|0", "0|7|1", "1|8|inf"}));
    // Going symmetric hides the rows below 0 but keeps them stored, so switching back restores 5
    // and 6 instead of mirroring the positive side.
    r.table.SetSymmetric(true);
    EXPECT_TRUE(r.table.UpdateList());
    EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"0|7|1", "1|8|inf"}));
    r.table.SetSymmetric(false);
    EXPECT_TRUE(r.table.UpdateList());
    EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"-inf|5|-1", "-1|6|0", "0|7|1", "1|8|inf"}));
    // Without stored rows the first row is split at 0.
    Recorded s;
    s.Open("7,1,8");
    s.table.SetSymmetric(false);
    EXPECT_TRUE(s.table.UpdateList());
    EXPECT_EQ(Rows(s.table), (std::vector<std::string>{"-inf|7|0", "0|7|1", "1|8|inf"}));
}

TEST(PWLTable, RowCommands)
{
    using namespace pwltable_test;
    Recorded r;
    r.Open("5,-1,6,0,7,1,8");
    // A non-symmetric table keeps its breakpoint at 0, so Remove leaves this row alone and the
    // count stays 4.
    r.table.m_selRow = 1;  // the row ending at 0
    r.table.Remove();
    EXPECT_EQ(Rows(r.table).size(), 4u);
    // Removing 0|7|1 takes its breakpoint 1 along; after UpdateList the next row reaches back to 0
    // with its own value 8.
    r.table.m_selRow = 2;
    r.table.Remove();
    r.table.UpdateList();
    EXPECT_EQ(Rows(r.table), (std::vector<std::string>{"-inf|5|-1", "-1|6|0", "0|8|inf"}));

    struct Case {
        const char* text;
        int sel;
        std::vector<std::string> rows;
    };
    // A bounded row is split at its middle, 2 to 6 at 4. An unbounded one has no middle and is
    // split one unit from its finite end: 2 to inf at 3, -inf to 0 at -1. Both parts keep the
    // value.
    const Case cases[] = {
        {"4,2,9", 1, {"0|4|2", "2|9|3", "3|9|inf"}},
        {"4", 0, {"0|4|1", "1|4|inf"}},
        {"4,2,9", 0, {"0|4|1", "1|4|2", "2|9|inf"}},
        {"4,0,9", 0, {"-inf|4|-1", "-1|4|0", "0|9|inf"}},
        {"4,2,9,6,1", 1, {"0|4|2", "2|9|4", "4|9|6", "6|1|inf"}},
    };
    for (const Case& c : cases) {
        Recorded t;
        t.Open(c.text);
        t.table.m_selRow = c.sel;
        t.table.Split();
        t.table.UpdateList();
        EXPECT_EQ(Rows(t.table), c.rows) << c.text;
    }
}

TEST(PWLTable, CharacteristicAgreesWithHandValuesAndTheEngine)
{
    using namespace pwltable_test;
    struct Case {
        const char* text;
        bool inverse;
        std::vector<std::pair<double, double>> points;  // x, F(x)
    };
    // F is 0 at 0 and grows by slope times width. In the first case F(1) is 1, F(2) is 1 + 3 = 4
    // and F(4) is 4 + 2 * 0.5 = 5; negative x mirrors the sign. In the second, F(-3) is -1 - 2 * 2
    // = -5.
    const Case cases[] = {
        // Slopes 1 to 1, 3 to 2, then 0.5: odd.
        {"1,1,3,2,0.5", false, {{0.5, 0.5}, {1.5, 2.5}, {2, 4}, {4, 5}, {-1.5, -2.5}, {-4, -5}}},
        // Slope 2 left of -1, 1 to 0, 4 to 1, then 0.5.
        {"2,-1,1,0,4,1,0.5", false, {{-0.5, -0.5}, {-3, -5}, {0.5, 2}, {3, 5}, {1, 4}}},
        // Resistances 2 and 0.5: slopes 0.5 and 2.
        {"2,1,0.5", true, {{1, 0.5}, {2, 2.5}, {-2, -2.5}}},
    };
    for (const Case& c : cases) {
        Recorded r(true, c.inverse);
        r.Open(c.text);
        CPWL engine;
        // Captions, inverse flag and text must be in place before InitPWL, which parses the text
        // with them. The text comes from the table, so both sides compute from the same rows.
        engine.SetPWL("V", "R", "R(V)", "I(V)");
        engine.m_inverse = c.inverse;
        engine.m_pwl_text = r.table.Text();
        ASSERT_TRUE(engine.InitPWL(nullptr)) << c.text;
        for (const auto& [x, f] : c.points) {
            EXPECT_NEAR(r.table.get_PWL(x), f, 1e-12) << c.text << " at " << x;
            EXPECT_NEAR(EngineAt(engine, x), f, 1e-12) << c.text << " engine at " << x;
        }
    }
}

TEST(PWLTable, TextOfTheCellsAndTheEnginesCheck)
{
    using namespace pwltable_test;
    Recorded r(true, true);
    r.Open("2,1,3,0,4");
    // The text is written from the sorted rows, so the pair 3,0 now comes before 2,1 though it was
    // typed after it.
    EXPECT_EQ(r.table.Text().str(), "3,0,2,1,4");
    AnsiString error;
    EXPECT_TRUE(r.table.EngineAccepts(r.table.Text(), error));
    // The last value of this text is 0, which an inverse table cannot turn into a slope.
    EXPECT_FALSE(r.table.EngineAccepts("2,1,0", error));
    EXPECT_EQ(error.str(), "Zero value not allowed");
}

TEST(PWLTable, GridFits)
{
    struct Case {
        double lo, hi;
        bool symmetric;
        double xMin, xMax;
        int zero;
    };
    // The step is the span divided by 999 and the grid is 1000 steps wide, which leaves room to
    // put 0 exactly on a sample. From 0 to 5 the step is 0.005005, so the end lies one step past
    // 5. From -3 to 0, zero is sample 999 and one step follows it. From -1.1 to 1.1, zero is
    // sample 500 with 500 steps on each side.
    const Case cases[] = {
        {-1.1, 1.1, true, -1.1011011011, 1.1011011011, 500},
        {0, 5, false, 0, 5.005005005, 0},
        {-3, 0, false, -3, 0.003003003, 999},
    };
    for (const Case& c : cases) {
        pwl::CApprox a;
        ASSERT_TRUE(a.FitGrid(c.lo, c.hi, c.symmetric));
        EXPECT_NEAR(a.m_xMax, c.xMax, 1e-9) << c.hi;
        EXPECT_NEAR(a.m_xMin, c.xMin, 1e-9) << c.lo;
        EXPECT_EQ(a.m_zeroIndex, c.zero) << c.lo;
    }
    // A zero span is never fitted: the grid stays as it was.
    pwl::CApprox a;
    ASSERT_TRUE(a.FitGrid(0, 5, false));
    EXPECT_FALSE(a.FitGrid(0, 0, false));
    EXPECT_EQ(a.m_zeroIndex, 0);
    EXPECT_NEAR(a.m_xMax, 5.005005005, 1e-9);
}

TEST(PWLTable, ApproximationInARangeHasEqualErrors)
{
    using namespace pwltable_test;
    struct Case {
        const char* function;
        bool symmetric;
        const char* from;
        const char* to;
        const char* intervals;
        std::vector<double> breakpoints;
        std::vector<double> slopes;  // empty: not checked
    };
    // The continuous problem's equal-error breakpoints, worked out apart.
    const Case cases[] = {
        {"x*x*x", true, "0", "1", "10", {0.32926, 0.53500, 0.70673, 0.85965, 1},
         {0.10841, 0.57079, 1.16378, 1.84599, 2.59864}},
        {"exp(x)-1", false, "0", "2", "4", {0, 0.71425, 1.23984, 1.65578, 2}, {}},
        {"x*x", false, "-1", "1", "4", {-1, -0.5, 0, 0.5, 1}, {}},
    };
    for (const Case& c : cases) {
        Recorded r(true);
        // The text only chooses the kind of table: a breakpoint at 0 makes it non-symmetric. Its
        // rows are replaced below.
        r.Open(c.symmetric ? "1.0" : "1,0,1");
        pwl::SApprInput in;
        in.function = c.function;
        in.mode = 1;
        in.from = c.from;
        in.to = c.to;
        in.intervals = c.intervals;
        ASSERT_TRUE(r.table.ApproximateInRange(in)) << c.function;
        const double to = Num(in.to), from = Num(in.from);
        const double tol = c.symmetric ? to / 1001 : (to - from) * 0.5 / 1001;
        const std::vector<double> b = Breakpoints(r.table);
        ASSERT_EQ(b.size(), c.breakpoints.size()) << c.function;
        for (size_t i = 0; i < b.size(); ++i)
            EXPECT_NEAR(b[i], c.breakpoints[i], 2 * tol) << c.function << " point " << i;
        // Inner points may be off by the search tolerance, but the end of the range must be met
        // exactly.
        EXPECT_EQ(b.back(), to) << c.function;
        ExpectStrictlyUp(b);
        EXPECT_EQ(r.table.m_rows.front().from.str(), c.symmetric ? "0" : "-inf");
        EXPECT_EQ(r.table.m_rows.back().to.str(), "inf");
        for (size_t i = 0; i < c.slopes.size(); ++i)
            EXPECT_NEAR(Num(r.table.m_rows[i].value), c.slopes[i], 0.01) << c.function << " slope " << i;
        EXPECT_TRUE(r.errors.empty()) << c.function;
        // The fitted rows must also pass the check that typed cells go through.
        EXPECT_TRUE(r.table.UpdateList()) << c.function;
    }
}

TEST(PWLTable, NearLinearFunctionGivesEqualIntervals)
{
    using namespace pwltable_test;
    // A straight line has no chord error to balance between intervals, so the widths must come out
    // equal, 1/5 = 0.2 each. With inverse the cell holds the reciprocal of the slope 2.
    for (bool inverse : {false, true}) {
        Recorded r(true, inverse);
        r.Open("1.0");
        pwl::SApprInput in;
        in.function = "2*x";
        in.mode = 1;
        in.to = "1";
        ASSERT_TRUE(r.table.ApproximateInRange(in));
        ASSERT_EQ(r.table.Rows(), 6);
        for (int i = 0; i < 6; ++i) {
            if (i < 5) {
                EXPECT_NEAR(Num(r.table.m_rows[static_cast<size_t>(i)].to), 0.2 * (i + 1), 1e-12);
            }
            EXPECT_NEAR(Num(r.table.m_rows[static_cast<size_t>(i)].value), inverse ? 0.5 : 2, 1e-9) << i;
        }
    }
}

TEST(PWLTable, TwoIntervalsOfASquareSplitInTheMiddle)
{
    // The chord error of x*x over a width w is w*w/4 wherever it lies, so
    // the last point must be accepted at the end of the range.
    pwl::CApprox a;
    // The grid reaches past the range 0 to 1 on both sides. The range is then set by hand, because
    // GetAppr is called here without the table that would normally set it.
    ASSERT_TRUE(a.FitGrid(-0.25, 1.25, false));
    ASSERT_TRUE(a.CreateFunction("x*x", 1, false, false, nullptr));
    a.m_from = 0;
    a.m_to = 1;
    std::vector<double> x;
    const double tol = 0.5 / 1001;
    const double e = a.GetAppr(true, 2, x, tol);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[1], 0.5, 2 * tol);
    EXPECT_EQ(x[2], 1.0);
    // Each half is 0.5 wide, so the expected error is 0.5 * 0.5 / 4 = 0.0625.
    EXPECT_NEAR(e, 0.0625, 0.002);
    // Only the first two points are given. GetAllSteps continues from them, with the first
    // interval's error as its target, and must overwrite the last 0 with the end of the range.
    std::vector<double> direct{0, 0.5, 0};
    EXPECT_EQ(a.GetAllSteps(true, 2, direct, a.GetMaxError(0, 0.5), tol), 0);
    EXPECT_EQ(direct[2], 1.0);
}

TEST(PWLTable, RangeAndIntervalFields)
{
    using namespace pwltable_test;
    struct Case {
        const char* from;
        const char* to;
        const char* intervals;
        bool answer;
        const char* error;
        const char* question;
        int rows;  // 0: the table stays
    };
    // An unreadable interval count falls back to a default and a small one is raised, without a
    // message, while a bad range is refused with one. A count above 100 only asks, and a refusal
    // leaves the rows as they were.
    const Case cases[] = {
        {"0", "1", "abc", true, "", "", 6},    // 10 intervals: 5 on the positive side
        {"0", "1", "2", true, "", "", 6},      // at least 4 (non-symmetric)
        {"0", "1", "150", false, "", "Number of intervals > 100\nContinue?", 0},
        {"0", "0", "10", true, "To <= 0", "", 0},
        {"0", "-2", "10", true, "To <= 0", "", 0},
        {"2", "1", "10", true, "To < From", "", 0},
        {"0", "inf", "10", true, "To = infinite", "", 0},
        {"zz", "1", "10", true, "Invalid value\n", "", 0},
    };
    for (const Case& c : cases) {
        // Just the case with the unreadable count runs on a symmetric table.
        const bool symmetric = std::string(c.intervals) == "abc";
        Recorded r(true);
        r.answer = c.answer;
        r.Open(symmetric ? "1.0" : "1,0,1");
        const std::vector<std::string> before = Rows(r.table);
        pwl::SApprInput in;
        in.function = "x*x*x";
        in.mode = 1;
        in.from = c.from;
        in.to = c.to;
        in.intervals = c.intervals;
        const bool changed = r.table.ApproximateInRange(in);
        EXPECT_EQ(changed, c.rows != 0) << c.intervals << " " << c.to;
        if (c.rows)
            EXPECT_EQ(r.table.Rows(), c.rows) << c.intervals;
        else
            EXPECT_EQ(Rows(r.table), before) << c.to;
        if (*c.error) {
            ASSERT_EQ(r.errors.size(), 1u) << c.to;
            EXPECT_EQ(r.errors[0].rfind(c.error, 0), 0u) << r.errors[0];
        } else {
            EXPECT_TRUE(r.errors.empty()) << c.to;
        }
        EXPECT_EQ(r.questions, *c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    }
    // From 2 To 5 on a non-symmetric table: all intervals positive.
    Recorded r(true);
    r.Open("1,0,1");
    pwl::SApprInput in{"x*x", 1, "2", "5", "4"};
    ASSERT_TRUE(r.table.ApproximateInRange(in));
    const std::vector<double> b = Breakpoints(r.table);
    // The range starts at 2, yet 0 comes first: a non-symmetric table needs that breakpoint, so it
    // is added to the fitted points. For -3 to -1 below, it is added at the other end.
    EXPECT_EQ(b.front(), 0);
    EXPECT_EQ(b.back(), 5);
    ExpectStrictlyUp(b);
    in = {"x*x", 1, "-3", "-1", "4"};
    ASSERT_TRUE(r.table.ApproximateInRange(in));
    const std::vector<double> n = Breakpoints(r.table);
    EXPECT_EQ(n.front(), -3);
    EXPECT_EQ(n.back(), 0);
    ExpectStrictlyUp(n);
}

TEST(PWLTable, ExistingPointsGetChordSlopes)
{
    using namespace pwltable_test;
    Recorded r(true);
    // ApproximateFunction keeps the breakpoints and replaces the values by chord slopes. The range
    // fields do not limit it: the row from 1 to 2 gets (4 - 1) / 1 = 3 although To is 1.
    r.Open("1,1,1,2,1");
    pwl::SApprInput in{"x*x", 1, "0", "1", "10"};
    ASSERT_TRUE(r.table.ApproximateFunction(in));
    // Read from the samples: within a grid step's curvature.
    EXPECT_NEAR(Num(r.table.m_rows[0].value), 1, 1e-4);  // x*x from 0 to 1
    EXPECT_NEAR(Num(r.table.m_rows[1].value), 3, 1e-4);  // from 1 to 2
    EXPECT_TRUE(r.table.UpdateList());

    // The value function is integrated: 2x gives the same chords.
    Recorded v(true);
    v.Open("1,1,1,2,1");
    ASSERT_TRUE(v.table.ApproximateFunction({"2*x", 0, "0", "1", "10"}));
    EXPECT_NEAR(Num(v.table.m_rows[1].value), 3, 1e-4);

    // An infinite characteristic at one breakpoint: no row changes.
    Recorded inf(true);
    inf.Open("7,1,7,2,7");
    const std::vector<std::string> before = Rows(inf.table);
    // At 1 the result, e to the 500, still fits a double; at 2, e to the 1000 overflows to
    // infinity. The first chord could be computed, so unchanged rows show that nothing is written
    // until all chords are known.
    EXPECT_FALSE(inf.table.ApproximateFunction({"exp(500*x)", 1, "0", "1", "10"}));
    EXPECT_EQ(Rows(inf.table), before);
    EXPECT_TRUE(inf.errors.empty());
    // A breakpoint that does not read: its message, and no row changes.
    Recorded typo(true);
    typo.Open("7,1,7,2,7");
    // The cell is changed without UpdateList, so ApproximateFunction itself meets the bad text.
    typo.table.m_rows[1].to = "abc";
    EXPECT_FALSE(typo.table.ApproximateFunction({"x*x", 1, "0", "1", "10"}));
    EXPECT_EQ(typo.errors.size(), 1u);
    EXPECT_EQ(typo.table.m_rows[0].value.str(), "7");
    // A reciprocal table over a flat stretch: no row changes either.
    Recorded flat(true, true);
    flat.Open("7,1,7,2,7");
    // From 1 to 2 the function stays at 1, so the chord slope is 0 and has no finite reciprocal to
    // store.
    EXPECT_FALSE(flat.table.ApproximateFunction({"min(x,1)", 1, "0", "1", "10"}));
    EXPECT_EQ(Rows(flat.table), before);
}

TEST(PWLTable, FunctionErrorsAndEmptyFunctions)
{
    using namespace pwltable_test;
    Recorded r(true);
    r.Open("1,1,2");
    const std::vector<std::string> before = Rows(r.table);
    // The range begins at 0, where the logarithm has no value, so sampling fails and the message
    // names the function.
    pwl::SApprInput in{"log(x)", 1, "0", "1", "10"};
    EXPECT_FALSE(r.table.ApproximateInRange(in));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("Function 'log' : argument <= 0"), std::string::npos) << r.errors[0];
    EXPECT_EQ(Rows(r.table), before);
    // A failed function must leave no partly filled samples behind that could be taken for a
    // curve.
    for (double s : r.table.m_approx.m_charSamples)
        ASSERT_EQ(s, 0);
    EXPECT_FALSE(r.table.ApproximateFunction(in));
    EXPECT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(Rows(r.table), before);

    r.errors.clear();
    // Blanks alone count as no function. The two approximations then report no change and show no
    // message, while UpdateAll still succeeds with the rows it has.
    in.function = "  ";
    EXPECT_FALSE(r.table.ApproximateInRange(in));
    EXPECT_FALSE(r.table.ApproximateFunction(in));
    EXPECT_TRUE(r.table.UpdateAll(in, true));
    EXPECT_EQ(Rows(r.table), before);
    EXPECT_TRUE(r.errors.empty());
}

TEST(PWLTable, AddAndRemovePoints)
{
    using namespace pwltable_test;
    Recorded r;
    r.Open("1,0.5,2");
    // Eleven positions from 0 to 1 give ten breakpoints: 0 is the fixed start of a symmetric
    // table, and the existing 0.5 is not entered twice.
    ASSERT_TRUE(r.table.AddPoints("0", "1", ".1"));
    r.table.UpdateList();
    std::vector<double> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back(i / 10.0);
    const std::vector<double> b = Breakpoints(r.table);
    ASSERT_EQ(b.size(), expected.size());
    for (size_t i = 0; i < b.size(); ++i)
        EXPECT_NEAR(b[i], expected[i], 1e-12);

    Recorded n;
    n.Open("5,-1,6,0,7,1,8,2,9");
    // Both 1 and 2 lie in the range and go; 0 does too, but stays because the non-symmetric table
    // needs it.
    ASSERT_TRUE(n.table.RemovePoints("0", "10"));
    n.table.UpdateList();
    EXPECT_EQ(Breakpoints(n.table), (std::vector<double>{-1, 0}));

    struct Case {
        const char* from;
        const char* to;
        const char* step;
        const char* error;
    };
    const Case cases[] = {
        {"0", "1", "0", "Step <= 0"},
        {"0", "1", "inf", "Step = infinite"},
        {"0", "0", "1", "To <= 0"},
        {"1", "0.5", "1", "To < From"},
        {"x", "1", "1", "Invalid value\n"},
    };
    for (const Case& c : cases) {
        Recorded t;
        t.Open("1,0.5,2");
        EXPECT_FALSE(t.table.AddPoints(c.from, c.to, c.step)) << c.error;
        ASSERT_EQ(t.errors.size(), 1u) << c.error;
        EXPECT_EQ(t.errors[0].rfind(c.error, 0), 0u) << t.errors[0];
    }
    Recorded many;
    many.answer = false;
    many.Open("1");
    // The step would give about 10000 points, so the question comes up, and declining leaves the
    // single row.
    EXPECT_FALSE(many.table.AddPoints("0", "1", "0.0001"));
    EXPECT_EQ(many.questions, std::vector<std::string>{"Number of points >= 1000\nAdd points anyway?"});
    EXPECT_EQ(many.table.Rows(), 1);
}

TEST(PWLTable, TableFiles)
{
    using namespace pwltable_test;
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/pwltable_test.txt";
    Recorded r;
    r.Open("5,-1,6,0,7");
    ASSERT_TRUE(r.table.SaveFile(path.c_str()));
    Recorded back;
    back.Open("1");
    // The second table starts symmetric with one row, so equal rows afterwards prove that the file
    // alone carries the negative side.
    ASSERT_TRUE(back.table.LoadFile(path.c_str()));
    back.table.UpdateList();
    EXPECT_EQ(Rows(back.table), Rows(r.table));

    struct Case {
        std::vector<AnsiString> lines;
        const char* error;
        std::vector<std::string> rows;
    };
    // Each line holds a value and its To, and the last one may hold the value alone. Blank lines
    // are skipped. A To on the last line gives way to inf, as 7 does in the final case, but a
    // missing one on an earlier line is an error. A failed load keeps the old rows.
    const Case cases[] = {
        {{}, "Error: no data", {"0|3|2", "2|4|inf"}},
        {{"", "  "}, "Error: no data", {"0|3|2", "2|4|inf"}},
        {{"1,2", "5", "6"}, "Error: line 2 has no breakpoint", {"0|3|2", "2|4|inf"}},
        {{"1,2", "5"}, "", {"0|1|2", "2|5|inf"}},
        {{"1,0", "5,7", ""}, "", {"-inf|1|0", "0|5|inf"}},
    };
    for (const Case& c : cases) {
        Recorded t;
        t.Open("3,2,4");
        EXPECT_EQ(t.table.LoadLines(c.lines), !*c.error) << c.error;
        t.table.UpdateList();
        EXPECT_EQ(Rows(t.table), c.rows) << c.error;
        if (*c.error) {
            EXPECT_EQ(t.errors, std::vector<std::string>{c.error});
            EXPECT_EQ(t.captions, std::vector<std::string>{"Open PWL data"});
        }
    }
    Recorded missing;
    missing.Open("3,2,4");
    // The directory does not exist, so opening must fail; the reason after the prefix is not
    // compared.
    EXPECT_FALSE(missing.table.LoadFile((dir + "/no/such.txt").c_str()));
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].rfind("Error: ", 0), 0u);

    // A failed save reports the reason and leaves the old file whole.
    Recorded bad;
    bad.Open("3,2,4");
    EXPECT_FALSE(bad.table.SaveFile((dir + "/no/such/dir/x.txt").c_str()));
    ASSERT_EQ(bad.captions, std::vector<std::string>{"Save PWL data"});
    EXPECT_NE(bad.errors[0].find("cannot write file"), std::string::npos) << bad.errors[0];
    std::remove(path.c_str());
}
