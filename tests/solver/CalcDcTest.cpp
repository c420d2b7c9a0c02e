// Static solutions of resistor networks against hand calculation, and the
// error texts of circuits that cannot be solved.

#include "CalcTestElems.h"
#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace calctest;

namespace {

// Resistor networks solve to rounding: 1e-12 relative leaves room for the
// few elimination steps of these circuits and nothing more.
constexpr double kRel = 1e-12;

struct SProbe {
    const char* cmp;
    int pin;  // -1: the component's current variable
    double expected;
};

struct SDcCase {
    const char* name;
    std::function<void(CCalcBench&)> build;
    std::vector<SProbe> probes;
};

void PrintTo(const SDcCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalcDc : public ::testing::TestWithParam<SDcCase> {};

TEST_P(CalcDc, MatchesHandCalculation)
{
    const SDcCase& c = GetParam();
    CCalcBench bench;
    c.build(bench);
    ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
    for (const SProbe& p : c.probes) {
        CCmp* cmp = bench.doc->m_cmps->GetCmp(AnsiString(p.cmp));
        ASSERT_NE(cmp, nullptr) << p.cmp;
        double v = p.pin < 0 ? bench.Current(cmp) : bench.Volt(cmp, p.pin);
        EXPECT_NEAR(v, p.expected, kRel * std::fabs(p.expected)) << p.cmp << " pin " << p.pin;
    }
    for (int i = 1; i < bench.calc.size; ++i)
        EXPECT_EQ(bench.calc.status[static_cast<size_t>(i)], 0) << i;
}

// Divider: 10 V over 1k + 3k gives 7.5 V and 2.5 mA.
// Bridge: 12 V at A; 1k A-B, 2k B-0, 3k A-C, 4k C-0, 5k B-C. Node equations
// (1/1k + 1/2k + 1/5k)B - C/5k = 12/1k and -B/5k + (1/3k + 1/4k + 1/5k)C =
// 12/3k give B = 1224/155 V, C = 1104/155 V and a source current of
// (12 - B)/1k + (12 - C)/3k = 111/19375 A.
// Current source: 2 mA into 4.7k gives 9.4 V.
INSTANTIATE_TEST_SUITE_P(
    Networks, CalcDc,
    ::testing::Values(
        SDcCase{"divider",
                [](CCalcBench& b) {
                    b.V("V1", 0, 1, 10);
                    b.R("R1", 1, 2, 1000);
                    b.R("R2", 2, 0, 3000);
                },
                {{"R2", 0, 7.5}, {"R1", 0, 10}, {"V1", -1, 2.5e-3}}},
        SDcCase{"bridge",
                [](CCalcBench& b) {
                    b.V("V1", 0, 10, 12);
                    b.R("R1", 10, 20, 1000);
                    b.R("R2", 20, 0, 2000);
                    b.R("R3", 10, 30, 3000);
                    b.R("R4", 30, 0, 4000);
                    b.R("R5", 20, 30, 5000);
                },
                {{"R2", 0, 1224.0 / 155}, {"R4", 0, 1104.0 / 155}, {"V1", 1, 12}, {"V1", -1, 111.0 / 19375}}},
        SDcCase{"current_source",
                [](CCalcBench& b) {
                    b.I("I1", 0, 1, 2e-3);
                    b.R("R1", 1, 0, 4700);
                },
                {{"R1", 0, 9.4}, {"I1", -1, 2e-3}}}),
    [](const ::testing::TestParamInfo<SDcCase>& info) { return std::string(info.param.name); });

struct SErrorCase {
    const char* name;
    std::function<void(CCalcBench&)> build;
    const char* error;
};

void PrintTo(const SErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalcDcError : public ::testing::TestWithParam<SErrorCase> {};

TEST_P(CalcDcError, FailsWithTheSystemText)
{
    const SErrorCase& c = GetParam();
    CCalcBench bench;
    c.build(bench);
    ASSERT_TRUE(bench.Build()) << bench.calc.error.str();
    EXPECT_FALSE(bench.calc.calc_stat());
    EXPECT_EQ(bench.calc.error, AnsiString(c.error));
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, CalcDcError,
    ::testing::Values(
        SErrorCase{"source_shorted_by_its_pins",
                   [](CCalcBench& b) {
                       b.V("V1", 1, 1, 5);
                       b.R("R1", 1, 0, 1000);
                   },
                   "V1 : Short circuit"},
        SErrorCase{"zero_resistance",
                   [](CCalcBench& b) {
                       b.V("V1", 0, 1, 5);
                       b.R("R1", 1, 0, 0);
                   },
                   "R1 : Zero resistance"},
        SErrorCase{"second_output_on_a_driven_node",
                   [](CCalcBench& b) {
                       b.Out("D1", 1, 1);
                       b.Out("D2", 1, 2);
                       b.R("R1", 1, 0, 1000);
                   },
                   "Short circuit: out of D1, out of D2"},
        SErrorCase{"output_on_ground",
                   [](CCalcBench& b) {
                       b.Out("D1", 0, 1);
                       b.R("R1", 1, 0, 1000);
                   },
                   "D1 : grounded output out\n"}),
    [](const ::testing::TestParamInfo<SErrorCase>& info) { return std::string(info.param.name); });

// 5 V and 3 V across the same nodes: the static solution itself succeeds,
// but both source currents are left without solution and named once each.
// The same with the matrix taken as large (sparse_min 1): the sparse
// factors leave the second source's row unmet, as the dense elimination
// does, and find the same statuses.
TEST(CalcDcInfinity, ParallelSourcesNameBothCurrents)
{
    std::vector<double> solution[2];
    std::vector<unsigned char> statuses[2];
    for (const int sparse_min : {40, 1}) {
        SCOPED_TRACE(sparse_min);
        CCalcBench bench;
        bench.calc.sparse_min = sparse_min;
        bench.V("V1", 0, 1, 5);
        bench.V("V2", 0, 1, 3);
        bench.R("R1", 1, 0, 1000);
        ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
        CCmp* v1 = bench.doc->m_cmps->GetCmp(AnsiString("V1"));
        CCmp* v2 = bench.doc->m_cmps->GetCmp(AnsiString("V2"));
        EXPECT_EQ(bench.calc.status[static_cast<size_t>(v1->m_first_extra)], 255);
        EXPECT_EQ(bench.calc.status[static_cast<size_t>(v2->m_first_extra)], 255);
        solution[sparse_min == 1] = bench.calc.Y;
        statuses[sparse_min == 1] = bench.calc.status;
        bench.calc.calc_infinity_error();
        const AnsiString expected("Infinite current : V1\nInfinite current : V2");
        EXPECT_EQ(bench.calc.error, expected);
        bench.calc.calc_infinity_error();
        EXPECT_EQ(bench.calc.error, expected);
    }
    EXPECT_EQ(solution[0], solution[1]);
    EXPECT_EQ(statuses[0], statuses[1]);
}

// A node that only ideal outputs and sources drive keeps its exact value,
// and a driven output follows it.
TEST(CalcDcOutputs, ConstantOutputIsExact)
{
    CCalcBench bench;
    CTestElem* d = bench.Out("D1", 1, 0.1);
    bench.R("R1", 1, 2, 3000);
    bench.R("R2", 2, 0, 7000);
    ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
    EXPECT_EQ(bench.Volt(d), 0.1);
    EXPECT_NEAR(bench.calc.Y[static_cast<size_t>(CCalcBench::Node(bench.doc->m_cmps->GetCmp(AnsiString("R2"))))],
                0.07, kRel * 0.07);
}

// N = 11181 is the first size whose matrix passes 999999999 bytes; extra
// variables beyond the int range must not wrap into a small size.
TEST(CalcDcSize, OversizedCircuitIsRefusedBeforeAllocation)
{
    for (std::vector<int> extras : {std::vector<int>{11179}, std::vector<int>{1500000000, 1500000000}}) {
        CCalcBench bench;
        for (int count : extras)
            bench.Add("X1", EKind::extras, 0, {1})->m_extras = count;
        EXPECT_FALSE(bench.Build());
        EXPECT_EQ(bench.calc.error, AnsiString("Schematic too big"));
        EXPECT_EQ(bench.calc.B, nullptr);
        EXPECT_EQ(bench.calc.size, 0);
        EXPECT_EQ(bench.doc->m_tran->m_memory.load(), 0);
    }
}

}  // namespace
