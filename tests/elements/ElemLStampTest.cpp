// Inductors in the solver: the stamps of every kind of solution, static
// solutions with and without known currents, the initial-condition retry
// and the zone changes of the PWL models.

#include "ElemCLTestBench.h"

#include "CustomElemType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_l_stamp_test {

using namespace cltest;
using elemtest::kInf;
using elemtest::set_param;

struct SStampCase {
    const char* name;
    const char* id;
    std::function<void(CElemL&)> setup;  // after the build, before the stamps
    int dynamic;
    bool transient;
    double omega;
    std::vector<SCell> cells;
};

void PrintTo(const SStampCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElemLStamps : public ::testing::TestWithParam<SStampCase> {};

TEST_P(ElemLStamps, WriteExactlyTheirCells)
{
    const SStampCase& c = GetParam();
    CBench bench;
    const SElemType* type = registry().GetElemType(c.id);
    CElemL* l = nullptr;
    if (type->pin_count == 2) {
        l = bench.Add<CElemL>(c.id, "L1", {1, 2});
    } else if (type->pin_count == 4) {
        l = bench.Add<CElemL>(c.id, "L1", {1, 2, 3, 4});
    } else {
        l = bench.Add<CElemL>(c.id, "L1", {1, 2, 3, 4, 5, 6}, three_windings);
    }
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(bench.Build(c.transient)) << bench.Error();
    c.setup(*l);
    ASSERT_TRUE(bench.Stamp(c.dynamic, c.omega)) << bench.Error();
    bench.ExpectCells(l, c.cells);
}

// A short over a winding: V(second) − V(first) = 0 in the winding's row,
// its current entering the first node and leaving the second.
std::vector<SCell> shorted(int a, int b, int x)
{
    return {{'B', a, x, 1}, {'B', b, x, -1}, {'B', x, a, -1}, {'B', x, b, 1}};
}

std::vector<SCell> operator+(std::vector<SCell> a, const std::vector<SCell>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A current source of I: the current in its own row, into the first node.
std::vector<SCell> source(int a, int b, int x, double I)
{
    return {{'B', a, x, 1}, {'B', b, x, -1}, {'B', x, x, 1}, {'U', x, 0, I}};
}

// The flux form of a known current: L·x = L·I.
std::vector<SCell> flux(int a, int b, int x, double L, double I)
{
    return {{'B', a, x, 1}, {'B', b, x, -1}, {'B', x, x, L}, {'U', x, 0, L * I}};
}

void plain(CElemL& l, double L, double I)
{
    l.m_l.SetFormulaVal(L);
    l.m_i = I;
}

// L1 = 1 mH, L2 = 4 mH, K = 0.5: M = 0.5·sqrt(4e-6) = 1 mH.
void pair(CElemL& l, double i1, double i2)
{
    l.m_l.SetFormulaVal(1e-3);
    l.m_l2.SetFormulaVal(4e-3);
    l.m_k.SetFormulaVal(0.5);
    l.m_i = i1;
    l.m_i2 = i2;
}

// 1, 4 and 9 mH with K12 = 0.5, K13 = 0.25 and K23 = -0.5: M12 = 1 mH,
// M13 = 0.75 mH, M23 = -3 mH.
void triple(CElemL& l, std::vector<double> currents)
{
    const char* names[] = {"L1", "L2", "L3", "K12", "K13", "K23"};
    const double values[] = {1e-3, 4e-3, 9e-3, 0.5, 0.25, -0.5};
    for (int i = 0; i < 6; ++i)
        static_cast<CFormula*>(l.GetParameter(names[i])->m_ptr)->SetFormulaVal(values[i]);
    l.m_custom_currents = currents;
}

INSTANTIATE_TEST_SUITE_P(
    Plain, ElemLStamps,
    ::testing::Values(
        SStampCase{"static_short", "L_L", [](CElemL& l) { plain(l, 1e-3, NAN); }, 0, true, 0, shorted(N1, N2, X0)},
        SStampCase{"static_source", "L_L", [](CElemL& l) { plain(l, 1e-3, 2); }, 0, true, 0,
                   source(N1, N2, X0, 2) + std::vector<SCell>{{'C', X0, N1, 1000}, {'C', X0, N2, -1000}}},
        SStampCase{"static_source_zero_l", "L_L", [](CElemL& l) { plain(l, 0, 2); }, 0, true, 0,
                   source(N1, N2, X0, 2)},
        SStampCase{"transient", "L_L", [](CElemL& l) { plain(l, 1e-3, 2); }, 1, true, 0,
                   shorted(N1, N2, X0) + std::vector<SCell>{{'C', X0, X0, -1e-3}}},
        SStampCase{"ac", "_L_L45", [](CElemL& l) { plain(l, 1e-3, NAN); }, 1, false, 1e4,
                   shorted(N1, N2, X0) + std::vector<SCell>{{'C', X0, X0, -10}}},
        SStampCase{"infinite_freezes_current", "L_L", [](CElemL& l) { plain(l, kInf, 3); }, 1, true, 0,
                   source(N1, N2, X0, 3)},
        SStampCase{"pwl_segment", "L_L",
                   [](CElemL& l) {
                       l.m_model = mn_PWL;
                       l.m_pwl.m_pwl_text = "2e-3";
                       l.m_pwl.InitPWL(nullptr);
                   },
                   1, true, 0, shorted(N1, N2, X0) + std::vector<SCell>{{'C', X0, X0, -2e-3}}},
        SStampCase{"vcl_static_source", "L_VCL",
                   [](CElemL& l) {
                       l.m_pwl.m_pwl_text = "5e-3";
                       l.m_pwl.InitPWL(nullptr);
                       l.m_i = -1;
                   },
                   0, true, 0, source(N1, N2, X0, -1) + std::vector<SCell>{{'C', X0, N1, 200}, {'C', X0, N2, -200}}},
        SStampCase{"ccl_sense_and_transient", "L_CCL",
                   [](CElemL& l) {
                       l.m_pwl.m_pwl_text = "5e-3";
                       l.m_pwl.InitPWL(nullptr);
                   },
                   1, true, 0, shorted(N1, N2, X0) + shorted(N3, N4, X1) + std::vector<SCell>{{'C', X0, X0, -5e-3}}},
        SStampCase{"ccl_sense_static", "L_CCL", [](CElemL&) {}, 0, true, 0,
                   shorted(N1, N2, X0) + shorted(N3, N4, X1)}),
    [](const ::testing::TestParamInfo<SStampCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Coupled, ElemLStamps,
    ::testing::Values(
        SStampCase{"pair_transient", "L_CL", [](CElemL& l) { pair(l, NAN, NAN); }, 1, true, 0,
                   shorted(N1, N2, X0) + shorted(N3, N4, X1) +
                       std::vector<SCell>{
                           {'C', X0, X0, -1e-3}, {'C', X0, X1, -1e-3}, {'C', X1, X0, -1e-3}, {'C', X1, X1, -4e-3}}},
        SStampCase{"pair_ac", "L_CL", [](CElemL& l) { pair(l, 1, 1); }, 1, false, 100,
                   shorted(N1, N2, X0) + shorted(N3, N4, X1) +
                       std::vector<SCell>{
                           {'C', X0, X0, -0.1}, {'C', X0, X1, -0.1}, {'C', X1, X0, -0.1}, {'C', X1, X1, -0.4}}},
        // Statically each winding is on its own: no mutual term.
        SStampCase{"pair_static", "L_CL", [](CElemL& l) { pair(l, 1, NAN); }, 0, true, 0,
                   flux(N1, N2, X0, 1e-3, 1) + shorted(N3, N4, X1)},
        SStampCase{"pair_static_known", "L_CL", [](CElemL& l) { pair(l, 1, -0.5); }, 0, true, 0,
                   flux(N1, N2, X0, 1e-3, 1) + flux(N3, N4, X1, 4e-3, -0.5)},
        SStampCase{"custom_transient", "L_CUSTOM", [](CElemL& l) { triple(l, {0, 0, 0}); }, 1, true, 0,
                   shorted(N1, N2, X0) + shorted(N3, N4, X1) + shorted(N5, N6, X2) +
                       std::vector<SCell>{{'C', X0, X0, -1e-3},
                                          {'C', X1, X1, -4e-3},
                                          {'C', X2, X2, -9e-3},
                                          {'C', X0, X1, -1e-3},
                                          {'C', X1, X0, -1e-3},
                                          {'C', X0, X2, -0.75e-3},
                                          {'C', X2, X0, -0.75e-3},
                                          {'C', X1, X2, 3e-3},
                                          {'C', X2, X1, 3e-3}}},
        // A dot on the second winding (right pin of row 0) reverses it.
        SStampCase{"custom_dot_reverses", "L_CUSTOM",
                   [](CElemL& l) {
                       l.m_custom->m_right_dots = 1;
                       l.UpdateCustom();
                       triple(l, {0, 0, 0});
                   },
                   1, false, 1000,
                   shorted(N1, N2, X0) + shorted(N4, N3, X1) + shorted(N5, N6, X2) +
                       std::vector<SCell>{{'C', X0, X0, -1},
                                          {'C', X1, X1, -4},
                                          {'C', X2, X2, -9},
                                          {'C', X0, X1, -1},
                                          {'C', X1, X0, -1},
                                          {'C', X0, X2, -0.75},
                                          {'C', X2, X0, -0.75},
                                          {'C', X1, X2, 3},
                                          {'C', X2, X1, 3}}},
        // Known windings 1 and 3 and an unknown second: the mutual flux of
        // winding 1 enters winding 3's row together with its known part.
        SStampCase{"custom_static", "L_CUSTOM", [](CElemL& l) { triple(l, {1, NAN, 2}); }, 0, true, 0,
                   flux(N1, N2, X0, 1e-3, 1) + shorted(N3, N4, X1) + flux(N5, N6, X2, 9e-3, 2) +
                       std::vector<SCell>{{'B', X2, X0, 0.75e-3}, {'U', X2, 0, 0.75e-3}}}),
    [](const ::testing::TestParamInfo<SStampCase>& info) { return std::string(info.param.name); });

TEST(ElemLStampsPass, SecondPassAndSubCirStampNothing)
{
    CBench bench;
    CElemL* l = bench.Add<CElemL>("L_CCL", "L1", {1, 2, 3, 4});
    l->m_pwl.m_pwl_text = "1e-3";
    ASSERT_TRUE(bench.Build()) << bench.Error();
    bench.calc.ZeroMatr();
    bench.calc.fill_pass = 1;
    EXPECT_TRUE(l->CalcFunc(&bench.calc, 5, 0));
    bench.ExpectCells(l, {});

    CBench sub;
    CElemL* cl = sub.Add<CElemL>("L_CL", "L2", {1, 2, 3, 4});
    cl->m_model = mn_SubCir;
    ASSERT_TRUE(sub.Build()) << sub.Error();
    EXPECT_EQ(cl->m_extra_count, 0);
    ASSERT_TRUE(sub.Stamp(1));
    sub.ExpectCells(cl, {});
}

// ---- static solutions ------------------------------------------------------------

// IC 2 A into 5 Ohm gives 10 V; without IC the inductor shorts a 1 A
// source, which then flows through it from pin 1 to pin 2 (x = -1 A).
TEST(ElemLStatic, KnownCurrentIsASourceElseAShort)
{
    for (bool with_ic : {true, false}) {
        CBench bench;
        CElemL* l = bench.Add<CElemL>("L_L", "L1", {1, 0});
        set_param(*bench.Add("R_R", "R1", {1, 0}), "R", "5");
        if (with_ic)
            set_param(*l, "IC", "2");
        else
            set_param(*bench.Add("I_I", "I1", {0, 1}), "I", "1");
        ASSERT_TRUE(bench.Static()) << bench.Error();
        EXPECT_NEAR(bench.Volt(l, 0), with_ic ? 10.0 : 0.0, 1e-12);
        EXPECT_NEAR(bench.Extra(l), with_ic ? 2.0 : -1.0, 1e-12);
        for (int i = 1; i < bench.calc.size; ++i)
            EXPECT_EQ(bench.calc.status[static_cast<size_t>(i)], 0) << i;
    }
}

// Each known winding keeps its own current however the windings couple:
// 1 A, 2 A and -3 A into 1 Ohm each give 1 V, 2 V and -3 V.
TEST(ElemLStatic, CoupledKnownCurrentsHoldTheirICs)
{
    for (const char* id : {"L_CL", "L_CUSTOM"}) {
        CBench bench;
        CElemL* l = nullptr;
        if (std::string(id) == "L_CL") {
            l = bench.Add<CElemL>(id, "L1", {1, 0, 2, 0});
            set_param(*l, "K12", "0.9");
            set_param(*l, "L2", "4m");
            set_param(*l, "IC1", "1");
            set_param(*l, "IC2", "2");
        } else {
            l = bench.Add<CElemL>(id, "L1", {1, 0, 2, 0, 3, 0}, three_windings);
            ASSERT_NE(l, nullptr);
            triple(*l, {0, 0, 0});
            for (const char* k : {"K12", "K13", "K23"})
                set_param(*l, k, "0.9");
            set_param(*l, "IC1", "1");
            set_param(*l, "IC2", "2");
            set_param(*l, "IC3", "-3");
            set_param(*bench.Add("R_R", "R3", {3, 0}), "R", "1");
        }
        set_param(*bench.Add("R_R", "R1", {1, 0}), "R", "1");
        set_param(*bench.Add("R_R", "R2", {2, 0}), "R", "1");
        ASSERT_TRUE(bench.Static()) << bench.Error();
        const int windings = std::string(id) == "L_CL" ? 2 : 3;
        const double want[] = {1, 2, -3};
        for (int w = 0; w < windings; ++w) {
            EXPECT_NEAR(bench.Extra(l, w), want[w], 1e-12) << id << " winding " << w;
            EXPECT_NEAR(bench.Volt(l, 2 * w), want[w], 1e-12) << id << " winding " << w;
        }
    }
}

TEST(ElemLStatic, UndeterminedCurrentAddsAnIC)
{
    // 5 V across an inductor without IC: the short and the source disagree.
    CBench bench;
    set_param(*bench.Add("V_V", "V1", {0, 1}), "V", "5");
    CElemL* l = bench.Add<CElemL>("L_L", "L1", {1, 0});
    ASSERT_TRUE(bench.Static()) << bench.Error();
    ASSERT_NE(bench.calc.status[static_cast<size_t>(l->m_first_extra)], 0);
    EXPECT_FALSE(l->CalcFunc(&bench.calc, 4, 0));
    EXPECT_EQ(bench.Error(), "L1 : IC added");
    EXPECT_EQ(l->m_i, 0);

    bench.calc.ClearError();
    ASSERT_TRUE(bench.calc.calc_stat());
    EXPECT_TRUE(l->CalcFunc(&bench.calc, 4, 0));
    EXPECT_EQ(bench.Extra(l), 0);
    EXPECT_NEAR(bench.Volt(l, 0), 5, 1e-12);
}

TEST(ElemLStatic, UndeterminedNodeRemovesTheIC)
{
    // 1 A and 2 A in series: the node between the windings has no solution.
    CBench bench;
    CElemL* l1 = bench.Add<CElemL>("L_L", "L1", {1, 2});
    CElemL* l2 = bench.Add<CElemL>("L_CL", "L2", {2, 0, 1, 0});
    set_param(*l1, "IC", "1");
    set_param(*l2, "IC1", "2");
    set_param(*bench.Add("R_R", "R1", {1, 0}), "R", "10");
    ASSERT_TRUE(bench.Static()) << bench.Error();
    ASSERT_NE(bench.calc.status[static_cast<size_t>(l1->m_nodes[1])], 0);
    EXPECT_FALSE(l1->CalcFunc(&bench.calc, 4, 0));
    EXPECT_EQ(bench.Error(), "L1 : IC removed");
    EXPECT_TRUE(std::isnan(l1->m_i));

    bench.calc.ClearError();
    ASSERT_TRUE(bench.calc.calc_stat());
    for (CElemL* l : {l1, l2})
        EXPECT_TRUE(l->CalcFunc(&bench.calc, 4, 0)) << l->m_name.str();
    // L2's 2 A now runs through the short L1 from node 2 to node 1, and back
    // to ground through L2's shorted second winding.
    EXPECT_NEAR(bench.Extra(l2), 2, 1e-12);
    EXPECT_NEAR(bench.Extra(l1), 2, 1e-12);
    EXPECT_NEAR(bench.Extra(l2, 1), -2, 1e-12);
}

// ---- zones -----------------------------------------------------------------------

// 2 mH for controls within ±1, 1 mH beyond: at 3 A crossing to 1.5 keeps
// the flux 2 mH · 3 A, so the current becomes 6 A.
TEST(ElemLZone, ControlledInductorKeepsItsFlux)
{
    for (const char* id : {"L_VCL", "L_CCL"}) {
        CBench bench;
        CElemL* l = bench.Add<CElemL>(id, "L1", {1, 0, 2, 3});
        l->m_pwl.m_pwl_text = "2m,1,1m";
        ASSERT_TRUE(bench.Build()) << bench.Error();
        l->m_i = 3;
        bench.SetY(l->m_first_extra, 3);
        if (l->m_type_no == tn_L_VCL)
            bench.SetY(l->m_nodes[3], 1.5);
        else
            bench.SetY(l->m_first_extra + 1, 1.5);
        bool changed = false;
        EXPECT_TRUE(l->CheckZone(&bench.calc, false, changed));
        EXPECT_TRUE(changed) << id;
        EXPECT_EQ(l->m_state, 0);
        EXPECT_EQ(l->m_i, 3);
        EXPECT_FALSE(bench.calc.restart);
        changed = false;
        EXPECT_TRUE(l->CheckZone(&bench.calc, true, changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(l->m_state, 1);
        EXPECT_DOUBLE_EQ(l->m_i, 6) << id;
        EXPECT_TRUE(bench.calc.restart);
        changed = false;
        EXPECT_TRUE(l->CheckZone(&bench.calc, true, changed));
        EXPECT_FALSE(changed);
    }
}

TEST(ElemLZone, PlainInductorFollowsItsCurrent)
{
    CBench bench;
    CElemL* l = bench.Add<CElemL>("L_L", "L1", {1, 0});
    l->m_model = mn_PWL;
    l->m_pwl.m_pwl_text = "1m,2,3m";  // -1: I < -2, 0: |I| < 2, 1: I >= 2
    ASSERT_TRUE(bench.Build()) << bench.Error();
    bench.SetY(l->m_first_extra, -2.5);
    bool changed = false;
    EXPECT_TRUE(l->CheckZone(&bench.calc, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(l->m_state, -1);
    EXPECT_FALSE(bench.calc.restart);
    ASSERT_TRUE(bench.Stamp(1));
    EXPECT_EQ(bench.calc.C[l->m_first_extra][l->m_first_extra], -3e-3);

    // Model L and the coupled windings have no zones.
    l->m_model = mn_L;
    bench.SetY(l->m_first_extra, 0);
    changed = false;
    EXPECT_TRUE(l->CheckZone(&bench.calc, true, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(l->m_state, -1);
}

}  // namespace elem_l_stamp_test
