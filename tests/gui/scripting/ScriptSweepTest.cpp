/*
 * Checks the arithmetic behind a sweep before it runs: how many points From, To, Step and a mode
 * give, and whether the typed texts are usable at all. SweepPointsText takes the texts and answers
 * with a text for display, SweepPointCount takes numbers, and CheckSweepValues returns a message,
 * empty on success, along with the parsed numbers.
 */
#include "ScriptSweep.h"

#include <gtest/gtest.h>

namespace scriptsweep_test {

struct SPointsCase {
    const char* from;
    const char* to;
    const char* step;
    int mode;
    // A count, "> 100" for more points than that, or empty if an input is not a finite number.
    const char* points;
};

}  // namespace scriptsweep_test

TEST(ScriptSweep, PointsCounter)
{
    // From 1 to 2 by 0.3 the points 1, 1.3, 1.6 and 1.9 fall short of To, so a fifth is counted.
    const scriptsweep_test::SPointsCase cases[] = {
        {"1", "2", "0.3", smAdd, "5"},
        {"1", "1", "0.3", smAdd, "1"},
        {"1", "1", "10", smPercent, "1"},
        {"1", "1", "10", smFactor, "1"},
        {"1", "5", "0", smAdd, "1"},
        {"0", "1", "10", smPercent, "1"},
        {"1", "1000", "10", smFactor, "4"},
        {"1", "1000", "1", smFactor, "1"},
        {"0", "1", "1e-3", smAdd, "> 100"},
        {"-1", "1", "0.1", smAdd, "21"},
        {"1", "2", "-0.5", smAdd, "3"},
        {"10", "1", "3", smAdd, "4"},
        {"1", "2", "50", smPercent, "3"},
        // Down with a factor below 1 moves away from To.
        {"10", "1", "0.5", smFactor, "> 100"},
        {"1k", "2k", "1k", smAdd, "2"},
        {"abc", "1", "1", smAdd, ""},
        {"1e999", "1", "1", smAdd, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SweepPointsText(c.from, c.to, c.step, c.mode).str(), c.points)
            << c.from << " " << c.to << " " << c.step << " mode " << c.mode;
}

TEST(ScriptSweep, ZeroIsReachedExactly)
{
    // -1 ... 1 by 0.1 passes 0 exactly: the count ends on 1, not beyond.
    EXPECT_EQ(SweepPointCount(-1, 1, 0.1, smAdd), 21);
    // The step stays positive although the sweep runs down.
    EXPECT_EQ(SweepPointCount(1, -1, 0.1, smAdd), 21);
}

TEST(ScriptSweep, CheckBeforeALoopSweep)
{
    struct {
        const char* from;
        const char* to;
        const char* step;
        int mode;
        const char* message;
    } const cases[] = {
        {"1", "2", "0.3", smAdd, ""},
        {"1e999", "2", "1", smAdd, "From = infinite"},
        {"1", "1e999", "1", smAdd, "To = infinite"},
        {"1", "2", "-1e999", smAdd, "Step = infinite"},
        {"0", "1", "10", smPercent, "From <= 0"},
        {"1", "-1", "10", smPercent, "To <= 0"},
        {"0", "1", "10", smAdd, ""},
    };
    for (const auto& c : cases) {
        double f = 0, t = 0, s = 0;
        EXPECT_EQ(CheckSweepValues(c.from, c.to, c.step, c.mode, f, t, s).str(), c.message) << c.from << " " << c.to;
    }
    double f = 0, t = 0, s = 0;
    EXPECT_EQ(CheckSweepValues("1", "2", "-0.5", smAdd, f, t, s).str(), "");
    // The sign of the step is passed on as typed, not normalised.
    EXPECT_EQ(s, -0.5);
    const AnsiString bad = CheckSweepValues("1", "abc", "1", smAdd, f, t, s);
    // rfind from position 0 tests the start of the text; the prefix has 14 characters, so a longer
    // message must name more than the prefix.
    EXPECT_EQ(bad.str().rfind("Invalid value\n", 0), 0u) << bad.str();
    EXPECT_GT(bad.Length(), 14);
}
