// Node numbering, matrix memory, error texts, the time-out, the
// cancellation rule, the node-connection graph and the diode decision.

#include "CalcTestElems.h"
#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

using namespace calctest;

namespace {

TEST(CalcNodes, MergesKeepTheSmallerNumberInOrder)
{
    CCalcBench bench;
    CTestElem* r1 = bench.R("R1", 5, 9, 1);
    CTestElem* r2 = bench.R("R2", 7, 3, 1);
    bench.calc.InitCalc(true);
    ASSERT_TRUE(bench.calc.InitCmps(bench.doc->m_cmps));
    EXPECT_TRUE(bench.calc.AddNodeChange(5, 3));
    EXPECT_TRUE(bench.calc.AddNodeChange(5, 7));
    EXPECT_TRUE(bench.calc.AddNodeChange(-1, 9));  // ignored
    bench.calc.NodeChange();
    EXPECT_EQ(r1->m_nodes[0], 3);
    EXPECT_EQ(r1->m_nodes[1], 9);
    EXPECT_EQ(r2->m_nodes[0], 3);
    EXPECT_EQ(r2->m_nodes[1], 3);
    EXPECT_TRUE(bench.calc.node_changes.empty());
}

// Matrix nodes first in node order, then the extra variables, then the
// function nodes; in AC every node is a matrix node.
struct SNumberCase {
    bool transient;
    int node_count, extra_count, func_count;
    int logic_index, source_extra;
};

class CalcNumbering : public ::testing::TestWithParam<SNumberCase> {};

TEST_P(CalcNumbering, OrdersIndices)
{
    const SNumberCase& c = GetParam();
    CCalcBench bench;
    CTestElem* r = bench.R("R1", 10, 20, 1);
    CTestElem* logic = bench.Add("L1", EKind::extras, 0, {30});
    logic->m_pin_type = 2;
    CTestElem* v = bench.V("V1", 0, 10, 1);
    ASSERT_TRUE(bench.Build(c.transient));
    const CCalc& calc = bench.calc;
    EXPECT_EQ(calc.node_count, c.node_count);
    EXPECT_EQ(calc.extra_count, c.extra_count);
    EXPECT_EQ(calc.func_count, c.func_count);
    EXPECT_EQ(calc.size, c.node_count + c.extra_count + 1);
    EXPECT_EQ(calc.total, calc.size + c.func_count);
    EXPECT_EQ(CCalcBench::Node(r, 0), 1);
    EXPECT_EQ(CCalcBench::Node(r, 1), 2);
    EXPECT_EQ(CCalcBench::Node(logic), c.logic_index);
    EXPECT_EQ(v->m_first_extra, c.source_extra);
    EXPECT_EQ(CCalcBench::Node(v, 0), 0);
    EXPECT_EQ(calc.IsFunctionNode(CCalcBench::Node(logic)), c.transient);
}

INSTANTIATE_TEST_SUITE_P(Modes, CalcNumbering,
                         ::testing::Values(SNumberCase{true, 2, 1, 1, 4, 3}, SNumberCase{false, 3, 1, 0, 3, 4}));

TEST(CalcNodes, GroundOnlyCircuitSolvesTrivially)
{
    CCalcBench bench;
    bench.R("R1", 0, 0, 1);
    ASSERT_TRUE(bench.Static()) << bench.calc.error.str();
    EXPECT_EQ(bench.calc.size, 1);
    EXPECT_EQ(bench.calc.total, 1);
}

// mem_size = 18·N² + 67·N + 80·M, charged to the store of the run's mode
// and refunded to that same store, also when the next run has the other
// mode.
TEST(CalcMemory, RefundGoesToTheChargedStore)
{
    CCalcBench bench;
    bench.R("R1", 1, 2, 1);
    bench.V("V1", 0, 1, 1);
    ASSERT_TRUE(bench.Build(false));
    const int64_t n = 4;
    EXPECT_EQ(bench.calc.mem_size, 18 * n * n + 67 * n + 80 * n);
    EXPECT_EQ(bench.doc->m_freq->m_memory.load(), bench.calc.mem_size);
    EXPECT_EQ(bench.doc->m_tran->m_memory.load(), 0);
    bench.calc.InitCalc(true);
    EXPECT_EQ(bench.doc->m_freq->m_memory.load(), 0);
    EXPECT_EQ(bench.doc->m_tran->m_memory.load(), 0);
    ASSERT_TRUE(bench.Build(true));
    EXPECT_EQ(bench.doc->m_tran->m_memory.load(), bench.calc.mem_size);
    bench.calc.ClearCalc();
    EXPECT_EQ(bench.doc->m_tran->m_memory.load(), 0);
    EXPECT_EQ(bench.calc.mem_size, 0);
}

class CFakeTrace : public CExprTrace {
public:
    CExprData* GetData(int) override { return nullptr; }
    AnsiString GetTraceName() override { return "V(R1)"; }
    bool ExprTransient() override { return true; }
};

TEST(CalcErrors, TextsAreComposedAsTheSystemShowsThem)
{
    CCalcBench bench;
    CTestElem* r = bench.R("R1", 1, 0, 1);
    r->m_path = "X1";
    CCalc& calc = bench.calc;
    EXPECT_EQ(calc.GetError(), nullptr);
    calc.SetCmpError(r, nullptr);
    EXPECT_EQ(calc.error, AnsiString("X1.R1 : "));
    calc.ClearError();
    calc.SetError("Zero resistance");
    calc.SetCmpError(r, nullptr);
    EXPECT_EQ(calc.error, AnsiString("X1.R1 : Zero resistance"));
    calc.SetUnknownError(ue_mode0);
    EXPECT_EQ(calc.error, AnsiString("X1.R1 : Zero resistance"));
    calc.ClearError();
    calc.switching_error = true;
    calc.SetUnknownError(ue_mode0);
    EXPECT_EQ(calc.error, AnsiString("Unknown error 1027"));
    EXPECT_FALSE(calc.switching_error);
    calc.AddError("second");
    EXPECT_STREQ(calc.GetError(), "Unknown error 1027\nsecond");
    calc.ClearError();
    CFakeTrace trace;
    EXPECT_FALSE(calc.SetTraceError(&trace, "no data"));
    EXPECT_EQ(calc.error, AnsiString("Trace V(R1) : no data\n"));
}

// Node numbers that would pass the int range stop the set-up instead of
// merging nodes.
TEST(CalcInit, NodeNumbersBeyondTheIntRangeAreRefused)
{
    CCalcBench bench;
    bench.R("R1", 1, 0, 1);
    bench.calc.node_counter = INT_MAX - 1;
    EXPECT_FALSE(bench.calc.InitCmps(bench.doc->m_cmps));
    EXPECT_EQ(bench.calc.error, AnsiString("Schematic too big"));
}

// A subcircuit without a file stops the set-up with its reason.
TEST(CalcInit, SubcircuitWithoutAFileStopsTheSetUp)
{
    CCalcBench bench;
    bench.R("R1", 1, 0, 1)->m_model = mn_SubCir;
    EXPECT_FALSE(bench.Build());
    EXPECT_EQ(bench.calc.error, AnsiString("R1 : No file name\n"));
}

// A table that does not parse stops the set-up with the table's message;
// one that parses is set up.
TEST(CalcInit, SetsUpPiecewiseLinearTables)
{
    for (auto [text, error] : {std::pair{"1,2", "R1 : Wrong number of PWL parameters"}, std::pair{"1,2,3", ""}}) {
        CCalcBench bench;
        CCmp* r = bench.R("R1", 1, 0, 1);
        r->m_model = mn_PWL;
        r->m_pwl.m_pwl_text = text;
        const bool built = bench.calc.InitCmps(bench.doc->m_cmps);
        EXPECT_EQ(built, *error == 0) << text;
        EXPECT_EQ(bench.calc.error.str().rfind(error, 0), 0u) << bench.calc.error.str();
        EXPECT_EQ(r->m_pwl.m_size > 0, built) << text;
    }
}

TEST(CalcTimeout, SettingBelowOneNeverTimesOut)
{
    CCalcBench bench;
    CCalc& calc = bench.calc;
    calc.ResetTimeout();
    calc.clock_start -= std::chrono::seconds(3);
    bench.doc->timeout = 0;
    EXPECT_FALSE(calc.IsTimeout());
    bench.doc->timeout = 2;
    EXPECT_TRUE(calc.IsTimeout());
    bench.doc->timeout = 3;  // whole seconds must exceed the setting
    EXPECT_FALSE(calc.IsTimeout());
}

TEST(CalcFlags, RunControlFlagsAreAtomic)
{
    static_assert(std::is_same_v<decltype(CCalc::stop_request), std::atomic<bool>>);
    static_assert(std::is_same_v<decltype(CCalc::pause_request), std::atomic<bool>>);
    static_assert(std::is_same_v<decltype(CCalc::cont_mask), std::atomic<int>>);
    CCalcBench bench;
    EXPECT_EQ(bench.doc->ExprCircuit(), static_cast<CExprCircuit*>(&bench.calc));
    std::thread control([&] { bench.calc.stop_request = true; });
    control.join();
    EXPECT_TRUE(bench.calc.CodeStopRequest());
    bench.calc.InitCalc(true);
    EXPECT_FALSE(bench.calc.CodeStopRequest());
}

// A resistor that marks a change, or fails, while the run is set up.
class CMarkingElem : public CTestElem {
public:
    int mark = 0;
    bool fail = false;
    CMarkingElem() : CTestElem(EKind::resistor, 1e3, 2, 0) { m_name = "R2"; }
    bool CalcFunc(CCalc* calc, int mode, double t) override
    {
        if (mode == 0) {
            calc->cont_mask |= mark;
            if (fail)
                return false;
        }
        return CTestElem::CalcFunc(calc, mode, t);
    }
};

// The marks the program sets at any time are taken once each: a set-up
// that fails keeps them all (the next call sets up again), and a mark set
// during the set-up stays for the next call (2: the traces are bound).
TEST(CalcFlags, ChangeMarksAreTakenOnce)
{
    CCalcBench bench;
    bench.V("V1", 0, 1, 1);
    auto* r = new CMarkingElem;
    r->m_nodes[0] = 1;
    bench.doc->m_cmps->Add(r);
    bench.doc->step = 1e-5;
    CCalc& calc = bench.calc;
    ASSERT_TRUE(calc.sim_start());
    EXPECT_EQ(calc.cont_mask, 65535);

    r->fail = true;
    EXPECT_FALSE(calc.sim_execute());
    EXPECT_EQ(calc.cont_mask, 65535);
    EXPECT_EQ(calc.error, AnsiString("Unknown error 1027"));

    r->fail = false;
    r->mark = 2;
    ASSERT_TRUE(calc.sim_execute()) << calc.error.str();
    EXPECT_EQ(calc.phase, 1);
    EXPECT_EQ(calc.cont_mask, 2);
    ASSERT_TRUE(calc.sim_execute()) << calc.error.str();
    EXPECT_EQ(calc.cont_mask, 0);
    EXPECT_EQ(calc.phase, 3);
    // 1 V across 1k.
    EXPECT_NEAR(bench.Current(bench.doc->m_cmps->GetCmp(AnsiString("V1"))), 1e-3, 1e-15);
    calc.sim_stop();
}

struct SSumCase {
    double x, v;
    double result;
    bool nonzero;
};

class CalcSumNew : public ::testing::TestWithParam<SSumCase> {};

TEST_P(CalcSumNew, CancelsWithinZero)
{
    const SSumCase& c = GetParam();
    CCalcBench bench;  // "zero" 1e-12
    double x = c.x;
    EXPECT_EQ(bench.calc.sum_new(x, c.v), c.nonzero);
    if (std::isnan(c.result))
        EXPECT_TRUE(std::isnan(x));
    else if (c.result == 0 || std::isinf(c.result))
        EXPECT_EQ(x, c.result);
    else
        EXPECT_NEAR(x, c.result, 1e-3 * std::fabs(c.result));
}

INSTANTIATE_TEST_SUITE_P(Cases, CalcSumNew,
                         ::testing::Values(SSumCase{1 + 1e-13, -1, 0, false}, SSumCase{1 + 1e-11, -1, 1e-11, true},
                                           SSumCase{0, 5, 5, true}, SSumCase{3, 0, 3, true},
                                           SSumCase{0, 0, 0, false}, SSumCase{1, -1, 0, false},
                                           // Sums that are no number stay, whatever the tolerance.
                                           SSumCase{1, INFINITY, INFINITY, true}, SSumCase{-INFINITY, 1, -INFINITY, true},
                                           SSumCase{INFINITY, -INFINITY, NAN, true}, SSumCase{1, NAN, NAN, true}));

class CalcYz : public ::testing::Test {
protected:
    CCalcBench bench;
    CCalc& calc = bench.calc;
    void SetUp() override
    {
        bench.R("R1", 1, 2, 1);
        bench.R("R2", 2, 3, 1);
        bench.R("R3", 3, 0, 1);
        ASSERT_TRUE(bench.Build());
        calc.ZeroMatr();
    }
};

TEST_F(CalcYz, RingIsRefused)
{
    calc.SetYzShort(1, 2);
    calc.SetYzShort(2, 3);
    EXPECT_FALSE(calc._setYz(yz_short, 3, 1, 0, 0));
    EXPECT_EQ(calc.Yz[1].kind, yz_free);
}

TEST_F(CalcYz, ChainToGroundCannotBeReversed)
{
    calc.SetYzConst(0, 1, 2.5);
    calc.SetYzShort(1, 2);
    EXPECT_FALSE(calc._setYz(yz_short, 0, 2, 0, 0));
    EXPECT_EQ(calc.Yz[2].kind, yz_short);
    EXPECT_EQ(calc.Yz[2].link, 1);
}

// 2 = 1, then 2 = 1.5 V: the chain is reversed (1 follows 2) and both
// nodes take the value exactly, whatever the solution said.
TEST_F(CalcYz, ReversedChainGivesExactValues)
{
    calc.SetYzShort(1, 2);
    ASSERT_TRUE(calc._setYz(yz_const, 0, 2, 0, 1.5));
    EXPECT_EQ(calc.Yz[1].kind, yz_short);
    EXPECT_EQ(calc.Yz[1].link, 2);
    EXPECT_TRUE(calc.Yz[1].inverted);
    calc.SetYzConst(1, 3, -0.25);  // 3 = 1 − 0.25
    calc.CreateYz();
    calc.Y[1] = calc.Y[2] = calc.Y[3] = 7;
    ASSERT_TRUE(calc.AdjustX());
    EXPECT_EQ(calc.Y[2], 1.5);
    EXPECT_EQ(calc.Y[1], 1.5);
    EXPECT_EQ(calc.Y[3], 1.25);
    calc.yz_order.clear();
    // Only values without a finite number are refused, whatever their sign.
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const double v : {double(NAN), -double(NAN), inf, -inf, max, -max, tiny, -0.0}) {
        SCOPED_TRACE(v);
        calc.error = "";
        calc.Y[1] = v;
        EXPECT_EQ(calc.AdjustX(), std::isfinite(v));
        EXPECT_EQ(calc.error, AnsiString(std::isfinite(v) ? "" : "Infinite or invalid solution"));
    }
}

// Two capacitors joined only through themselves float in a static
// solution; the check gives the section one tiny conductance at its lowest
// node.
TEST(CalcFloating, SectionGetsOneConductance)
{
    CCalcBench bench;
    bench.Cap("C1", 1, 2, 1e-6)->m_group = 1;
    bench.Cap("C2", 2, 3, 1e-6)->m_group = 1;
    ASSERT_TRUE(bench.Build());
    bench.calc.floating = true;
    bench.calc.dynamic = 0;
    ASSERT_TRUE(bench.calc.FillMatr());
    EXPECT_EQ(bench.calc.B[1][1], -10 * bench.doc->zero);
    EXPECT_EQ(bench.calc.B[2][2], 0.0);
    EXPECT_EQ(bench.calc.B[3][3], 0.0);
}

// Branch from node a = 1 to b = 2 with current variable k = 3.
struct SDiodeCase {
    const char* name;
    int state;
    double ya, yb, yk;
    unsigned char status_a, status_k;
    bool apply;
    bool result;
    int new_state;
};

class CalcDiode : public ::testing::TestWithParam<SDiodeCase> {};

TEST_P(CalcDiode, DecidesTheState)
{
    const SDiodeCase& c = GetParam();
    CCalcBench bench;
    bench.R("R1", 1, 2, 1);
    bench.V("V1", 0, 1, 1);  // extra variable 3
    ASSERT_TRUE(bench.Build());
    CCalc& calc = bench.calc;
    calc.Y[1] = c.ya;
    calc.Y[2] = c.yb;
    calc.Y[3] = c.yk;
    calc.status[1] = c.status_a;
    calc.status[3] = c.status_k;
    int state = c.state;
    EXPECT_EQ(calc.CheckDState(c.apply, state, 1, 2, 3, 0.7, -5, true), c.result);
    EXPECT_EQ(state, c.new_state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcDiode,
    ::testing::Values(SDiodeCase{"forward_bias_turns_on", 0, 0, 1, 0, 0, 0, true, true, 1},
                      SDiodeCase{"without_apply_state_kept", 0, 0, 1, 0, 0, 0, false, true, 0},
                      SDiodeCase{"below_von_stays_off", 0, 0, 0.5, 0, 0, 0, true, false, 0},
                      SDiodeCase{"reverse_breakdown", 0, 0, -6, 0, 0, 0, true, true, -1},
                      SDiodeCase{"negative_current_leaves", 1, 0, 0.7, -1e-3, 0, 0, true, true, 0},
                      SDiodeCase{"conducting_unsolved_current", 1, 0, 0.7, 1e-3, 0, 1, true, true, 0},
                      SDiodeCase{"blocking_nodes_differ", 0, 0, 0, 0, 1, 0, true, true, 1},
                      SDiodeCase{"blocking_nodes_differ_no_apply", 0, 0, 0, 0, 1, 0, false, false, 0}),
    [](const ::testing::TestParamInfo<SDiodeCase>& info) { return std::string(info.param.name); });

}  // namespace
