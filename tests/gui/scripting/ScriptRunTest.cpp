/*
 * Checks how a sweep is expanded into values and then into script statements. LoopSweepValues and
 * ListSweepValues fill a vector or refuse with false, CheckSweepValues turns typed texts into
 * numbers or a message, and SweepScriptLines and OptScriptLines build the statements. Results are
 * joined into one string, so a whole sequence is compared at once.
 */
#include "ScriptRun.h"

#include "ScriptSweep.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <string>

namespace scriptrun_test {

std::string Joined(const std::vector<double>& values)
{
    std::string s;
    for (double v : values)
        s += (s.empty() ? "" : " ") + sprintf3(v, 12).str();
    return s;
}

// Statements contain blanks themselves, hence the bar between them. An empty string at the front
// adds no bar and would not show in the result.
std::string Joined(const std::vector<AnsiString>& lines)
{
    std::string s;
    for (const AnsiString& l : lines)
        s += (s.empty() ? "" : "|") + l.str();
    return s;
}

}  // namespace scriptrun_test

TEST(ScriptRun, LoopSweepSequences)
{
    struct {
        double from, to, step;
        int mode;
        const char* values;
    } const cases[] = {
        {1, 10, 3, smAdd, "1 4 7 10"},
        {1, 10, 0, smAdd, "1"},
        {10, 1, 3, smAdd, "10 7 4 1"},
        {10, 1, -3, smAdd, "10 7 4 1"},
        {1, 1000, 10, smFactor, "1 10 100 1e+3"},
        {1, 1000, 0.1, smFactor, "1 10 100 1e+3"},
        {1000, 1, 10, smFactor, "1e+3 100 10 1"},
        {1, 2, 50, smPercent, "1 1.5 2"},
        {5, 5, 1, smAdd, "5"},
    };
    for (const auto& c : cases) {
        std::vector<double> values;
        // The ends set the direction: 10 to 1 runs down for a step of 3 and of -3, and a factor of
        // 0.1 climbs from 1 to 1000 just as 10 does.
        ASSERT_TRUE(LoopSweepValues(c.from, c.to, c.step, c.mode, values));
        EXPECT_EQ(scriptrun_test::Joined(values), c.values) << c.from << " " << c.to << " " << c.step;
    }
    std::vector<double> values;
    ASSERT_TRUE(LoopSweepValues(-1, 1, 0.1, smAdd, values));
    ASSERT_EQ(values.size(), 21u);
    EXPECT_EQ(values[10], 0.0) << "exactly 0, not a rounding rest";
    EXPECT_EQ(values[20], 1.0);
}

TEST(ScriptRun, EndlessSweepsAreRefused)
{
    // Before the run: a factor that cannot reach the end.
    double f = 0, t = 0, s = 0;
    // Multiplying by 1 changes nothing, 0 stays 0 when multiplied, and repeated division never
    // arrives at 0.
    EXPECT_EQ(CheckSweepValues("1", "10", "1", smFactor, f, t, s).str(), "Wrong step");
    EXPECT_EQ(CheckSweepValues("0", "10", "2", smFactor, f, t, s).str(), "Wrong step");
    EXPECT_EQ(CheckSweepValues("1", "0", "2", smFactor, f, t, s).str(), "Wrong step");
    EXPECT_EQ(CheckSweepValues("1", "10", "2", smFactor, f, t, s).str(), "");
    // The bound on the values holds whatever slips through.
    std::vector<double> values;
    EXPECT_FALSE(LoopSweepValues(0, 1, 1, smFactor, values));
    EXPECT_FALSE(LoopSweepValues(0, 1, 1e-6, smAdd, values));
    EXPECT_TRUE(LoopSweepValues(0, 1, 1e-4, smAdd, values));
    // 1 / 1e-4 is 10000 steps plus the start; nothing from the refused calls on the same vector is
    // left in it.
    EXPECT_EQ(values.size(), 10001u);
    std::string many;
    for (int i = 0; i <= kMaxSweepValues; ++i)
        many += "1\n";
    std::vector<AnsiString> list;
    EXPECT_FALSE(ListSweepValues(many.c_str(), list));
}

TEST(ScriptRun, GeneratedStatements)
{
    std::vector<AnsiString> list;
    ASSERT_TRUE(ListSweepValues(" 1k \n\n  \n2k", list));
    // The first flag puts ac ahead of tran if both run, the second asks for tran, the third for
    // ac.
    EXPECT_EQ(scriptrun_test::Joined(SweepScriptLines("R1.R", list, false, true, true)),
              "R1.R=1k;|tran;|store R1.R;|ac;|store R1.R;|R1.R=2k;|tran;|store R1.R;|ac;|store R1.R;");
    EXPECT_EQ(scriptrun_test::Joined(SweepScriptLines("R1.R", {"1"}, true, true, true)),
              "R1.R=1;|ac;|store R1.R;|tran;|store R1.R;");
    EXPECT_EQ(scriptrun_test::Joined(SweepScriptLines("R1.R", {"1"}, true, true, false)), "R1.R=1;|tran;|store R1.R;");
    EXPECT_EQ(scriptrun_test::Joined(SweepScriptLines("X", {"1"}, false, false, false)), "X=1;");
    // Rows with an empty name or a blank value are dropped, the rest are trimmed.
    EXPECT_EQ(scriptrun_test::Joined(OptScriptLines({{"R1.R", " 2k "}, {"", "5"}, {" C1.C ", "1u"}, {"L1.L", " "}},
                                                    true, false)),
              "R1.R=2k;|C1.C=1u;|tran;");
    EXPECT_EQ(scriptrun_test::Joined(OptScriptLines({}, false, true)), "ac;");
}
