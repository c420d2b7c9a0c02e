// Piecewise-linear characteristics: parsing and mirroring, segment numbers,
// the integrated form through the origin and segment tracking.

#include "PWL.h"

#include "../TestUtil.h"
#include "../circuit/CmpTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace cmptest;

namespace {

// A component with its piecewise-linear table and a solver that collects the errors. The reference
// pwl binds to cmp.m_pwl, so cmp has to be declared before it. The segment number itself lives in
// cmp.m_state, not in the table.
struct Owner {
    CTestCmp cmp{&type_R_R};
    CFakeSolver solver;
    CPWL& pwl = cmp.m_pwl;
    Owner() { cmp.m_name = "R1"; }
    bool init(const char* text, bool integrating = false, bool inverse = false)
    {
        pwl.m_pwl_text = text;
        pwl.SetPWL("V", "C, F", "C(V)", integrating ? "Q(V)" : "");
        pwl.m_inverse = inverse;
        solver.errors.clear();
        return pwl.InitPWL(&solver);
    }
    // The segment number of input x, as a zone check would move to it one
    // step at a time.
    int segment(double x)
    {
        // CheckPWL returns true as long as it has to move, so the loop ends on the first false.
        // The guard turns a search that never settles into a wrong segment instead of a hang.
        for (int guard = 0; guard < 100 && pwl.CheckPWL(x, true); ++guard) {
        }
        return cmp.m_state;
    }
    double y(double x)
    {
        segment(x);
        // NAN makes a value that GetKU leaves unset fail the comparison.
        double k = NAN, u = NAN;
        pwl.GetKU(&k, &u);
        return k * x + u;
    }
};

TEST(PWL, SegmentsOfPlainAndMirroredTables)
{
    // The text alternates slope, breakpoint, slope. A positive first breakpoint mirrors the table:
    // "1,2,3" becomes breakpoints -2 and 2 with slopes 3, 1, 3 and segments -1 to 1. A first
    // breakpoint of zero or below leaves it as entered, as in "1,0,3".
    struct Case {
        const char* text;
        int first, last;
        std::vector<double> x;  // from index 1
        std::vector<double> k;
    } cases[] = {
        {"1.0", 0, 0, {}, {1}},
        {"1,2,3", -1, 1, {-2, 2}, {3, 1, 3}},
        {"1, 0, 3", 0, 1, {0}, {1, 3}},
        {"5,1,6,2,7", -2, 2, {-2, -1, 1, 2}, {7, 6, 5, 6, 7}},
        {"1,-2,2,0,3", -1, 1, {-2, 0}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Owner o;
        ASSERT_TRUE(o.init(c.text)) << c.text;
        EXPECT_EQ(o.pwl.m_first, c.first) << c.text;
        EXPECT_EQ(o.pwl.m_last, c.last) << c.text;
        EXPECT_EQ(o.pwl.m_size, static_cast<int>(c.k.size())) << c.text;
        EXPECT_EQ(std::vector<double>(o.pwl.m_k.begin(), o.pwl.m_k.end()), c.k) << c.text;
        // Index 0 of m_x is no breakpoint, yet it must exist even for a single slope, or begin() +
        // 1 would run past the end.
        EXPECT_EQ(std::vector<double>(o.pwl.m_x.begin() + 1, o.pwl.m_x.end()), c.x) << c.text;
    }
}

TEST(PWL, InputOnABreakpointBelongsToTheRight)
{
    Owner o;
    ASSERT_TRUE(o.init("1,2,3"));
    struct Case {
        double x;
        int segment;
    } cases[] = {{-5, -1}, {-2, 0}, {0, 0}, {1.999, 0}, {2, 1}, {9, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(o.segment(c.x), c.segment) << c.x;
    Owner z;
    ASSERT_TRUE(z.init("1,0,3"));
    EXPECT_EQ(z.segment(0), 1);
    EXPECT_EQ(z.segment(-1e-9), 0);
}

TEST(PWL, CrossingTheOriginStopsAtSegmentZero)
{
    Owner o;
    ASSERT_TRUE(o.init("1,1,2,2,3"));
    // Breakpoints are -2, -1, 1, 2. With false the check only reports that 5 lies elsewhere; with
    // true it moves, first from -2 to 0, then from 0 to 2, so one move may skip a segment but not
    // the origin.
    o.cmp.m_state = -2;
    EXPECT_TRUE(o.pwl.CheckPWL(5, false));
    EXPECT_EQ(o.cmp.m_state, -2);
    EXPECT_TRUE(o.pwl.CheckPWL(5, true));
    EXPECT_EQ(o.cmp.m_state, 0);
    EXPECT_TRUE(o.pwl.CheckPWL(5, true));
    EXPECT_EQ(o.cmp.m_state, 2);
    EXPECT_FALSE(o.pwl.CheckPWL(5, true));
}

TEST(PWL, IntegratedFormPassesThroughTheOrigin)
{
    // Slopes 2 and 4 beyond |x| = 1: y = 2x inside, 4x - 2 and 4x + 2 outside.
    Owner o;
    ASSERT_TRUE(o.init("2,1,4", true));
    struct Case {
        double x, y;
    } cases[] = {{0, 0}, {0.5, 1}, {-0.5, -1}, {1, 2}, {3, 10}, {-3, -10}};
    for (const Case& c : cases)
        EXPECT_NEAR(o.y(c.x), c.y, 1e-15) << c.x;
    // Not mirrored, origin inside the second segment of three.
    Owner n;
    ASSERT_TRUE(n.init("1,-1,2,0,3", true));
    // Slope 2 from 0 back to -1 gives -2, then slope 1 down to -2 gives another -1, together -3.
    EXPECT_NEAR(n.y(-2), -3, 1e-15);
    EXPECT_NEAR(n.y(-0.5), -1, 1e-15);
    EXPECT_NEAR(n.y(2), 6, 1e-15);
    // Entered as resistances: the slopes are conductances.
    Owner r;
    ASSERT_TRUE(r.init("4", true, true));
    EXPECT_EQ(r.pwl.m_k[0], 0.25);
    EXPECT_EQ(r.y(2), 0.5);
}

TEST(PWL, ErrorsLeaveNoTables)
{
    // The count has to be odd, one slope more than breakpoints. The zero is refused where the
    // values are inverted, and a lone negative breakpoint gets the same error as a falling pair.
    struct Case {
        const char* text;
        bool integrating, inverse;
        const char* error;
    } cases[] = {
        {"", false, false, "Wrong number of PWL parameters"},
        {"1,2", false, false, "Wrong number of PWL parameters"},
        {"1,x,3", false, false, "PWL error: "},
        {"1,2,zz", false, false, "PWL error: "},
        {"0,1,2", true, true, "Zero value not allowed"},
        {"inf", true, false, "Infinite value not allowed"},
        {"1,2,3,1,5", false, false, "PWL error: breakpoints not in increasing order"},
        {"1,-2,3", false, false, "PWL error: breakpoints not in increasing order"},
    };
    for (const Case& c : cases) {
        Owner o;
        EXPECT_FALSE(o.init(c.text, c.integrating, c.inverse)) << c.text;
        ASSERT_EQ(o.solver.errors.size(), 1u) << c.text;
        // rfind with position 0 tests for a prefix, so the text after it may vary.
        EXPECT_EQ(o.solver.errors[0].rfind("R1 : " + std::string(c.error), 0), 0u) << o.solver.errors[0];
        EXPECT_EQ(o.pwl.m_size, 0);
        EXPECT_TRUE(o.pwl.m_x.empty());
        // Asking again parses again and fails again, never answers from the
        // half-built tables.
        EXPECT_FALSE(o.pwl.InitPWL(&o.solver)) << c.text;
    }
}

TEST(PWL, UnchangedTextKeepsTheTables)
{
    Owner o;
    ASSERT_TRUE(o.init("1,2,3"));
    // A state other than 0 shows whether InitPWL parsed again: the same text keeps segment 1, a
    // new text puts it back to 0.
    o.cmp.m_state = 1;
    EXPECT_TRUE(o.pwl.InitPWL(&o.solver));
    EXPECT_EQ(o.cmp.m_state, 1);
    o.pwl.m_pwl_text = "1,4,3";
    EXPECT_TRUE(o.pwl.InitPWL(&o.solver));
    EXPECT_EQ(o.cmp.m_state, 0);
    EXPECT_EQ(o.pwl.m_x[2], 4);
}

}  // namespace
