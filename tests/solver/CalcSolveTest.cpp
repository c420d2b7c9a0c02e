// Time steps and the complex elimination against their closed forms, and
// the prepared trapezoidal matrix against full elimination.

#include "CalcTestElems.h"
#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <vector>

using namespace calctest;

namespace {

// Relative agreement of two computations of the same value; the absolute
// floor covers values that one path cancels to exactly 0.
void ExpectClose(double a, double b, double rel, const char* what, int i)
{
    EXPECT_NEAR(a, b, rel * std::max(std::fabs(a), std::fabs(b)) + 1e-18) << what << " " << i;
}

// 1 V, 1k into 1µF: RC = 1 ms, step 0.1 ms.
constexpr double kR = 1000, kC = 1e-6, kH = 1e-4;

void BuildRc(CCalcBench& b)
{
    b.V("V1", 0, 1, 1);
    b.R("R1", 1, 2, kR);
    b.Cap("C1", 2, 0, kC);
}

void NextPoint(CCalc& calc)
{
    calc.Y_prev = calc.Y;
    calc.X_prev = calc.X;
}

// Backward Euler from 0: v1 = a/(1 + a), a = h/RC. Trapezoidal steps then
// follow v' = v(1 − b)/(1 + b) + 2b/(1 + b), b = h/2RC.
TEST(CalcSteps, RcFollowsTheClosedForms)
{
    CCalcBench bench;
    BuildRc(bench);
    ASSERT_TRUE(bench.Build());
    CCalc& calc = bench.calc;
    CCmp* cap = bench.doc->m_cmps->GetCmp(AnsiString("C1"));
    calc.h = kH;
    ASSERT_TRUE(calc.calc_back()) << calc.error.str();
    const double a = kH / (kR * kC);
    double v = a / (1 + a);
    EXPECT_NEAR(bench.Volt(cap), v, 1e-14);
    NextPoint(calc);

    ASSERT_TRUE(calc.calc_start_transient());
    const double b = kH / (2 * kR * kC);
    for (int step = 0; step < 10; ++step) {
        ASSERT_TRUE(calc.calc_transient()) << calc.error.str();
        v = v * (1 - b) / (1 + b) + 2 * b / (1 + b);
        EXPECT_NEAR(bench.Volt(cap), v, 1e-12 * v) << step;
        NextPoint(calc);
    }
}

// Five RC sections: the prepared matrix and full elimination give the same
// points, step after step.
TEST(CalcSteps, PreparedMatrixEqualsFullElimination)
{
    CCalcBench full;
    CCalcBench prepared;
    for (CCalcBench* b : {&full, &prepared}) {
        BuildLadder(*b, 5, 1000, 1e-6);
        ASSERT_TRUE(b->Build());
        b->calc.h = kH;
        ASSERT_TRUE(b->calc.calc_back());
        NextPoint(b->calc);
    }
    ASSERT_TRUE(prepared.calc.calc_start_transient());
    for (int step = 0; step < 8; ++step) {
        ASSERT_TRUE(full.calc.calc_1_transient()) << full.calc.error.str();
        ASSERT_TRUE(prepared.calc.calc_transient()) << prepared.calc.error.str();
        ASSERT_EQ(full.calc.size, prepared.calc.size);
        for (int i = 1; i < full.calc.size; ++i)
            ExpectClose(prepared.calc.Y[static_cast<size_t>(i)], full.calc.Y[static_cast<size_t>(i)], 1e-12,
                        "step variable", step * 100 + i);
        NextPoint(full.calc);
        NextPoint(prepared.calc);
    }
    // The last ladder node has moved, so the comparison was not of zeros.
    EXPECT_GT(full.calc.Y[static_cast<size_t>(full.calc.node_count)], 1e-4);
}

// Unit excitation of the source at omega = 1000 (omega·RC = 1).
// One section: v2 = 1/(1 + j) = 0.5 − 0.5j, source current (1 − v2)/R.
// Two sections: v3 = v2/(1 + j) and (1 − v2) − j·v2 − (v2 − v3) = 0 give
// v2 = (1 − j)/3, v3 = −j/3, source current (2 + j)/3 mA.
struct SAcCase {
    int sections;
    std::vector<std::complex<double>> nodes;  // nodes 2, 3, ...
    std::complex<double> current;
};

class CalcComplex : public ::testing::TestWithParam<SAcCase> {};

TEST_P(CalcComplex, RcSectionsMatchHandCalculation)
{
    const SAcCase& c = GetParam();
    CCalcBench bench;
    CTestElem* src = bench.V("V1", 0, 1, 0);
    std::vector<CTestElem*> caps;
    for (int s = 1; s <= c.sections; ++s) {
        bench.R("R", s, s + 1, kR);
        caps.push_back(bench.Cap("C", s + 1, 0, kC));
    }
    ASSERT_TRUE(bench.Build(false));
    CCalc& calc = bench.calc;
    calc.omega = 1000;
    calc.dynamic = 1;
    ASSERT_TRUE(calc.FillMatr());
    std::fill(calc.X.begin(), calc.X.end(), 0.0);
    std::fill(calc.X_im.begin(), calc.X_im.end(), 0.0);
    calc.X[static_cast<size_t>(src->m_first_extra)] = -1;
    calc.gauss_complex(calc.X.data(), calc.X_im.data());
    for (size_t s = 0; s < caps.size(); ++s) {
        const size_t n = static_cast<size_t>(CCalcBench::Node(caps[s]));
        EXPECT_NEAR(calc.X[n], c.nodes[s].real(), 1e-12) << s;
        EXPECT_NEAR(calc.X_im[n], c.nodes[s].imag(), 1e-12) << s;
    }
    const size_t k = static_cast<size_t>(src->m_first_extra);
    EXPECT_NEAR(calc.X[k], c.current.real(), 1e-15);
    EXPECT_NEAR(calc.X_im[k], c.current.imag(), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, CalcComplex,
    ::testing::Values(SAcCase{1, {{0.5, -0.5}}, {0.5e-3, 0.5e-3}},
                      SAcCase{2, {{1.0 / 3, -1.0 / 3}, {0, -1.0 / 3}}, {2.0 / 3 * 1e-3, 1.0 / 3 * 1e-3}}));

// A node between two capacitors has an empty row in the static solution:
// no pivot, no right-hand side, so it is taken as 0 and counts as solved.
TEST(CalcGauss, EmptyRowGivesZeroAndSolved)
{
    CCalcBench bench;
    bench.V("V1", 0, 1, 5);
    CTestElem* c1 = bench.Cap("C1", 1, 2, kC);
    bench.Cap("C2", 2, 0, kC);
    ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
    const size_t mid = static_cast<size_t>(CCalcBench::Node(c1, 1));
    EXPECT_EQ(bench.calc.Y[mid], 0.0);
    EXPECT_EQ(bench.calc.status[mid], 0);
    EXPECT_EQ(bench.Volt(c1), 5.0);
}

}  // namespace

namespace calcsolve_singular_test {

// A circuit whose static matrix has a variable without pivot, built into
// a bench.
struct SSingularCase {
    const char* name;
    void (*build)(CCalcBench&);
    bool unsolved;  // some variable without solution (status 255)
};

const SSingularCase kSingularCases[] = {
    // Nodes 2 and 3 joined by a resistor and nothing else: the later one
    // is taken as 0, and so is the other.
    {"floating section",
     [](CCalcBench& b) {
         b.V("V1", 0, 1, 5);
         b.R("R1", 1, 0, 1000);
         b.R("R2", 2, 3, 1000);
     },
     false},
    // The same with a current source across it: 2 mA through 1k.
    {"floating section with its own current",
     [](CCalcBench& b) {
         b.V("V1", 0, 1, 5);
         b.R("R1", 1, 0, 1000);
         b.R("R2", 2, 3, 1000);
         b.I("I1", 3, 2, 2e-3);
     },
     false},
    // A current into the floating section has nowhere to go.
    {"current into a floating section",
     [](CCalcBench& b) {
         b.V("V1", 0, 1, 5);
         b.R("R1", 1, 0, 1000);
         b.R("R2", 2, 3, 1000);
         b.I("I1", 0, 3, 2e-3);
     },
     true},
    // Three sources round a loop that agree: the loop current is free.
    {"loop of sources that agree",
     [](CCalcBench& b) {
         b.V("V1", 0, 1, 5);
         b.V("V2", 2, 1, 2);
         b.V("V3", 0, 2, 3);
         b.R("R1", 2, 0, 1000);
     },
     false},
    {"loop of sources that disagree",
     [](CCalcBench& b) {
         b.V("V1", 0, 1, 5);
         b.V("V2", 2, 1, 2);
         b.V("V3", 0, 2, 4);
         b.R("R1", 2, 0, 1000);
     },
     true},
    // Two floating sections, one of them fed: two variables without pivot.
    {"two floating sections",
     [](CCalcBench& b) {
         b.V("V1", 0, 1, 5);
         b.R("R1", 1, 0, 1000);
         b.R("R2", 2, 3, 1000);
         b.R("R3", 4, 5, 1000);
         b.R("R4", 5, 6, 1000);
         b.I("I1", 0, 5, 1e-3);
     },
     true},
};

}  // namespace calcsolve_singular_test

// The sparse factors (the matrix taken as large) solve every singular
// static matrix without the dense elimination, with the dense one's
// statuses and the same values: the variables it takes as 0 are 0, and
// where rows contradict each other the same rows are met.
TEST(CalcGauss, SparseSingularSolutionsMatchTheDenseOnes)
{
    for (const calcsolve_singular_test::SSingularCase& c : calcsolve_singular_test::kSingularCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y[2];
        std::vector<unsigned char> st[2];
        for (const int sparse_min : {INT_MAX, 1}) {
            CCalcBench bench;
            bench.calc.sparse_min = sparse_min;
            c.build(bench);
            ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
            const bool sparse = sparse_min == 1;
            EXPECT_EQ(bench.calc.dense_solutions, sparse ? 0 : 1);
            EXPECT_EQ(bench.calc.sparse_solutions, sparse ? 1 : 0);
            y[sparse] = bench.calc.Y;
            st[sparse] = bench.calc.status;
        }
        EXPECT_EQ(st[0], st[1]);
        EXPECT_EQ(std::count(st[0].begin(), st[0].end(), 255) > 0, c.unsolved);
        ASSERT_EQ(y[0].size(), y[1].size());
        for (size_t i = 0; i < y[0].size(); ++i) {
            ExpectClose(y[0][i], y[1][i], 1e-12, "variable", static_cast<int>(i));
            EXPECT_EQ(y[0][i] == 0, y[1][i] == 0) << i;
        }
    }
}

// By hand: the floating section's later node is 0, so the earlier one
// sits at the resistor's drop; the free loop current is 0, so V3 carries
// the load's 3 mA and V1 none.
TEST(CalcGauss, SparseSingularSolutionsByHand)
{
    {
        CCalcBench bench;
        bench.calc.sparse_min = 1;
        bench.V("V1", 0, 1, 5);
        bench.R("R1", 1, 0, 1000);
        CTestElem* r2 = bench.R("R2", 2, 3, 1000);
        bench.I("I1", 3, 2, 2e-3);
        ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
        EXPECT_EQ(bench.Volt(r2, 1), 0.0);
        ExpectClose(bench.Volt(r2, 0), 2.0, 1e-12, "V(2)", 2);
    }
    {
        CCalcBench bench;
        bench.calc.sparse_min = 1;
        CTestElem* v1 = bench.V("V1", 0, 1, 5);
        CTestElem* v2 = bench.V("V2", 2, 1, 2);
        CTestElem* v3 = bench.V("V3", 0, 2, 3);
        bench.R("R1", 2, 0, 1000);
        ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
        ExpectClose(bench.Volt(v2, 0), 3.0, 1e-12, "V(2)", 2);
        const double currents[3] = {bench.Extra(v1), bench.Extra(v2), bench.Extra(v3)};
        // One of the loop's currents is free and taken as 0: the last one,
        // V3's; the load's current then runs through V1 and V2.
        EXPECT_EQ(currents[2], 0.0);
        ExpectClose(std::fabs(currents[0]), 3e-3, 1e-12, "I(V1)", 1);
        ExpectClose(std::fabs(currents[1]), 3e-3, 1e-12, "I(V2)", 2);
    }
}
