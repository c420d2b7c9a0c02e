// Amplifiers, op-amps and comparators: type rows, parameter checks, the
// file form, initial conditions, and static, transient and AC circuits
// against results worked out by hand.

#include "ElemO.h"

#include "CirTools.h"
#include "ElemR.h"
#include "ElemTestUtil.h"
#include "ElemV.h"
#include "globals.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_o_test {

using elemtest::kInf;
using elemtest::kPi;
using elemtest::model_names;
using elemtest::param_rows;
using elemtest::set_param;

// The amplifiers with the resistor and the sources their circuits need.
const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemO::m_elemtype[0], &CElemO::m_elemtype[1],  &CElemO::m_elemtype[2],  &CElemO::m_elemtype[3],
        &CElemO::m_elemtype[4], &CElemO::m_elemtype[5],  &CElemO::m_elemtype[6],  &CElemO::m_elemtype[7],
        &CElemO::m_elemtype[8], &CElemO::m_elemtype[9],  &CElemO::m_elemtype[10], &CElemO::m_elemtype[11],
        &CElemO::m_elemtype[12], &CElemR::m_elemtype[0], &CElemV::m_elemtype[0],  &CElemV::m_elemtype[2],
        nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemO> make(const char* id, int model = 0, const char* name = "O1")
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* o = dynamic_cast<CElemO*>(cmp);
    EXPECT_NE(o, nullptr) << id;
    if (!o) {
        delete cmp;
        return nullptr;
    }
    o->m_name = name;
    if (model)
        o->m_model = model;
    return std::unique_ptr<CElemO>(o);
}

using Params = std::vector<std::pair<const char*, const char*>>;

// By name; "inf" gives an infinite value, which no typed number does.
void set_params(CCmp& cmp, const Params& params)
{
    for (const auto& [p, text] : params) {
        CParam* param = cmp.GetParameter(p);
        if (std::string(text) == "inf" && param && param->m_kind == pkFormula)
            static_cast<CFormula*>(param->m_ptr)->SetFormulaVal(kInf);
        else
            set_param(cmp, p, text);
    }
}

class CBench : public CRunBench {
public:
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes, int model = 0,
              const Params& params = {})
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
    }
    CCmp* Source(const char* name, int node, const char* volts)
    {
        return Add("V_V", name, {0, node}, mn_V, {{"V", volts}});
    }
    CCmp* Res(const char* name, int a, int b, const char* ohms) { return Add("R_R", name, {a, b}, mn_R, {{"R", ohms}}); }
    double At(int i) const { return calc.Y[static_cast<size_t>(i)]; }

};

// ---- rows ---------------------------------------------------------------------

TEST(ElemOTypes, RowsAndPerTypeSettings)
{
    struct SRow {
        const char* id;
        int number, pins, mirror, help;
        const char* descr;
        const char* models;
        bool volt_in, volt_out;
        int in2, out_kind, model;
        double k;
    };
    const char* all = "Linear,OpAmp,Comparator,Function,PWL,SubCir";
    const SRow rows[] = {
        {"O_O", 41, 2, 0, 10380, "Amplifier", all, true, true, 0, 0, mn_Linear, 1},
        {"O_O_COMP", 122, 2, 0, 10380, "Comparator", all, true, true, 0, 0, mn_Comparator, 1},
        {"O_OD", 42, 3, -1, 10390, "Differential\namplifier", all, true, true, -1, 0, mn_Linear, kInf},
        {"O_OD_COMP", 123, 3, -1, 10390, "Differential\ncomparator", all, true, true, -1, 0, mn_Comparator, kInf},
        {"O_REF", 51, 4, -1, 10400, "Differential amplifier\nwith reference", all, true, true, -1, 1, mn_Linear, kInf},
        {"O_FD", 50, 5, -1, 10410, "Fully differential\namplifier", all, true, true, -1, 2, mn_Linear, kInf},
        {"O_VC", 46, 3, -1, 10420, "Differential amplifier\nwith current output", all, true, false, -1, 0, mn_Linear,
         kInf},
        {"O_CV", 48, 3, -1, 10430, "Current amplifier", all, false, true, -1, 0, mn_Linear, kInf},
        {"O_CC", 49, 3, -1, 10440, "Current amplifier\nwith current output", all, false, false, -1, 0, mn_Linear,
         kInf},
        {"O_OS", 43, 3, 0, 10450, "Summing\namplifier", "Linear,OpAmp,Function,PWL,SubCir", true, true, 1, 0,
         mn_Linear, kInf},
        {"O_VCG", 44, 4, -1, 10460, "Voltage controlled\namplifier", "PWL", true, true, 0, 0, mn_PWL, kInf},
        {"O_CCG", 45, 4, -1, 10470, "Current controlled\namplifier", "PWL", true, true, 0, 0, mn_PWL, kInf},
        {"O_VCD", 47, 4, -1, 10425, "Differential amplifier\nwith differential current output", all, true, false, -1,
         0, mn_Linear, kInf},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SRow& r = rows[i];
        SCOPED_TRACE(r.id);
        const SElemType& t = CElemO::m_elemtype[i];
        EXPECT_STREQ(t.id, r.id);
        EXPECT_EQ(t.number, r.number);
        EXPECT_EQ(t.pin_count, r.pins);
        EXPECT_EQ(t.mirror, r.mirror);
        EXPECT_EQ(t.help, r.help);
        EXPECT_STREQ(t.descr, r.descr);
        EXPECT_EQ(model_names(t.models), r.models);
        auto o = make(r.id);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->m_voltIn, r.volt_in);
        EXPECT_EQ(o->m_voltOut, r.volt_out);
        EXPECT_EQ(o->m_in2, r.in2);
        EXPECT_EQ(o->m_outKind, r.out_kind);
        EXPECT_EQ(o->m_model, r.model);
        EXPECT_EQ(o->m_k.m_value, r.k);
        EXPECT_EQ(o->m_hi.m_value, r.volt_out ? 15 : 1);
        EXPECT_EQ(o->m_lo.m_value, r.volt_out ? -15 : -1);
        EXPECT_TRUE(std::isnan(o->m_y));
    }
}

TEST(ElemOTypes, ParameterTablesByType)
{
    struct SRow {
        const char* id;
        int model;
        const char* params;
    };
    const SRow rows[] = {
        {"O_O", mn_Linear, "K:12:V/V,f1:12:Hz,IC:12:V"},
        {"O_OD", mn_OpAmp, "K:12:V/V,f1:12:Hz,Vhi:12:V,Vlo:12:V,IC:12:V"},
        {"O_OD", mn_Comparator, "Hysteresis:12:V,Vhi:12:V,Vlo:12:V,Delay:12:s,IC:16:-"},
        {"O_O", mn_Function, "f:2:V,IC:12:V"},
        {"O_VC", mn_OpAmp, "K:12:A/V,f1:12:Hz,Ihi:12:A,Ilo:12:A,IC:12:A"},
        {"O_VCD", mn_Comparator, "Hysteresis:12:V,Ihi:12:A,Ilo:12:A,Delay:12:s,IC:16:-"},
        {"O_VC", mn_Function, "f:2:A,IC:12:A"},
        {"O_CV", mn_Linear, "K:12:V/A,f1:12:Hz,IC:12:V"},
        {"O_CV", mn_Comparator, "Hysteresis:12:A,Vhi:12:V,Vlo:12:V,Delay:12:s,IC:16:-"},
        {"O_CV", mn_Function, "f:2:V,IC:12:V"},
        {"O_CC", mn_OpAmp, "K:12:A/A,f1:12:Hz,Ihi:12:A,Ilo:12:A,IC:12:A"},
        {"O_CC", mn_Comparator, "Hysteresis:12:A,Ihi:12:A,Ilo:12:A,Delay:12:s,IC:16:-"},
        {"O_CC", mn_Function, "f:2:A,IC:12:A"},
        {"O_CCG", mn_PWL, "pwl:17:-"},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(std::string(r.id) + " " + std::to_string(r.model));
        auto o = make(r.id, r.model);
        ASSERT_TRUE(o);
        EXPECT_EQ(param_rows(o->GetParams()), r.params);
    }
    // Each model's IC is its own member.
    auto o = make("O_OD");
    const std::pair<int, void*> ics[] = {{mn_Linear, &o->m_icLin},
                                         {mn_OpAmp, &o->m_icOpAmp},
                                         {mn_Comparator, &o->m_icComp},
                                         {mn_Function, &o->m_icFunc}};
    for (const auto& [model, member] : ics) {
        o->m_model = model;
        ASSERT_NE(o->GetParameter("IC"), nullptr);
        EXPECT_EQ(o->GetParameter("IC")->m_ptr, member) << model;
    }
    o->m_model = mn_OpAmp;
    ASSERT_NE(o->GetParameter("Vhi"), nullptr);
    EXPECT_EQ(o->GetParameter("Vhi")->m_ptr, &o->m_hi);
    // The characteristic's captions follow the input and output kinds.
    EXPECT_EQ(make("O_CC")->m_pwl.m_int_caption, AnsiString("I(I)"));
    EXPECT_EQ(make("O_VCG")->m_pwl.m_int_caption, AnsiString());
    EXPECT_EQ(make("O_CCG")->m_pwl.m_x_caption, AnsiString("A"));
}

TEST(ElemOTypes, PaletteComparatorsBecomeAmplifiersWithTheComparatorModel)
{
    for (const auto& [palette, base, number] :
         {std::tuple{"O_O_COMP", "O_O", tn_O_O}, std::tuple{"O_OD_COMP", "O_OD", tn_O_OD}}) {
        auto o = make(palette);
        ASSERT_TRUE(o);
        registry().ConvertSelectionToCmp(o.get());
        EXPECT_STREQ(o->m_type->id, base);
        EXPECT_EQ(o->m_type_no, number);
        EXPECT_EQ(o->m_model, mn_Comparator);
    }
}

// ---- parameter checks ---------------------------------------------------------------

TEST(ElemOChecks, MessagesInTheirOrder)
{
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    using Setup = std::function<void(CElemO&)>;
    struct SCase {
        const char* id;
        int model;
        Setup setup;
        const char* errors;
    };
    const SCase cases[] = {
        {"O_O", mn_Linear, [](CElemO&) {}, ""},
        {"O_O", mn_Linear, [&](CElemO& o) { bad(o.m_k); bad(o.m_f1); }, "O1 : K : formula error\nO1 : f1 : formula error\n"},
        {"O_O", mn_Linear, [](CElemO& o) { o.m_f1.SetFormulaVal(-1); }, "O1 : f1 < 0\n"},
        // The Linear IC is not checked; the OpAmp's limits are.
        {"O_O", mn_Linear, [&](CElemO& o) { bad(o.m_icLin); o.m_hi.SetFormulaVal(kInf); }, ""},
        {"O_OD", mn_OpAmp, [](CElemO& o) { o.m_hi.SetFormulaVal(kInf); o.m_lo.SetFormulaVal(-kInf); },
         "O1 : Vhi = infinite\nO1 : Vlo = infinite\n"},
        {"O_OD", mn_OpAmp, [&](CElemO& o) { bad(o.m_hi); bad(o.m_lo); bad(o.m_icOpAmp); },
         "O1 : Vhi : formula error\nO1 : Vlo : formula error\nO1 : IC : formula error\n"},
        {"O_OD", mn_OpAmp, [](CElemO& o) { o.m_hi.SetFormulaVal(-1); o.m_lo.SetFormulaVal(1); }, "O1 : Vhi < Vlo\n"},
        // A limit that failed leaves out the comparison.
        {"O_OD", mn_OpAmp, [&](CElemO& o) { bad(o.m_hi); o.m_lo.SetFormulaVal(20); }, "O1 : Vhi : formula error\n"},
        {"O_VC", mn_OpAmp, [&](CElemO& o) { bad(o.m_k); o.m_hi.SetFormulaVal(kInf); bad(o.m_lo); },
         "O1 : K : formula error\nO1 : Ihi = infinite\nO1 : Ilo : formula error\n"},
        {"O_CC", mn_Comparator, [](CElemO& o) { o.m_hi.SetFormulaVal(-2); }, "O1 : Ihi < Ilo\n"},
        {"O_O", mn_Comparator, [](CElemO& o) { o.m_hyst.SetFormulaVal(-0.1); o.m_delay.SetFormulaVal(-1); },
         "O1 : Hysteresis < 0\nO1 : Delay < 0\n"},
        {"O_O", mn_Comparator, [](CElemO& o) { o.m_hyst.SetFormulaVal(kInf); o.m_delay.SetFormulaVal(kInf); },
         "O1 : Hysteresis = infinite\nO1 : Delay = infinite\n"},
        {"O_O", mn_Comparator, [&](CElemO& o) { bad(o.m_hyst); bad(o.m_hi); bad(o.m_delay); },
         "O1 : Hysteresis : formula error\nO1 : Vhi : formula error\nO1 : Delay : formula error\n"},
        {"O_O", mn_Function, [](CElemO& o) { o.m_icFunc.SetFormulaVal(kInf); }, "O1 : IC = infinite\n"},
        {"O_O", mn_Function, [&](CElemO& o) { bad(o.m_icFunc); }, "O1 : IC : formula error\n"},
        {"O_O", mn_PWL, [&](CElemO& o) { bad(o.m_k); }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto o = make(c.id, c.model);
        ASSERT_TRUE(o);
        c.setup(*o);
        EXPECT_EQ(o->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- static circuits ------------------------------------------------------------------

struct SDc {
    const char* name;
    std::function<void(CBench&)> build;
    int node;
    double expected;
};

void PrintTo(const SDc& c, std::ostream* os)
{
    *os << c.name;
}

class ElemODc : public ::testing::TestWithParam<SDc> {};

// Sources: 0.3 V on node 1, 0.2 V on node 2. Every amplifier drives node 5.
const SDc kDc[] = {
    // Ideal (infinite K) differential amplifier, 1k in, 10k feedback on
    // pin 3: -10 times the input.
    {"IdealInverting", [](CBench& b) {
         b.Add("O_OD", "O1", {0, 5, 3});
         b.Res("Rin", 1, 3, "1k");
         b.Res("Rf", 3, 5, "10k");
     }, 5, -3},
    {"SingleInputGain", [](CBench& b) { b.Add("O_O", "O1", {1, 5}, mn_Linear, {{"K", "-10"}}); }, 5, -3},
    {"Difference", [](CBench& b) { b.Add("O_OD", "O1", {1, 5, 2}, mn_Linear, {{"K", "5"}}); }, 5, 0.5},
    {"Sum", [](CBench& b) { b.Add("O_OS", "O1", {1, 5, 2}, mn_Linear, {{"K", "2"}}); }, 5, 1.0},
    // Pin 4 at 2.5 V rides under the amplified difference.
    {"Reference", [](CBench& b) {
         b.Source("VR", 4, "2.5");
         b.Add("O_REF", "O1", {1, 5, 2, 4}, mn_Linear, {{"K", "2"}});
     }, 5, 2.7},
    // 1 mA/V of 0.1 V into 1k.
    {"CurrentOutput", [](CBench& b) {
         b.Add("O_VC", "O1", {1, 5, 2}, mn_Linear, {{"K", "1m"}});
         b.Res("RL", 5, 0, "1k");
     }, 5, 0.1},
    // The current leaves pin 2 and returns into pin 4 (node 6): all of it
    // through R56, none through R60.
    {"DifferentialCurrentOutput", [](CBench& b) {
         b.Add("O_VCD", "O1", {1, 5, 2, 6}, mn_Linear, {{"K", "1m"}});
         b.Res("R56", 5, 6, "1k");
         b.Res("R60", 6, 0, "1k");
     }, 5, 0.1},
    // 1 mA into pin 1, out of pin 3: 1 V at 1k V/A. PWL senses the
    // current the other way round.
    {"CurrentInputLinear", [](CBench& b) {
         b.Add("I_I", "I1", {0, 7}, mn_V, {{"I", "1m"}});
         b.Add("O_CV", "O1", {7, 5, 0}, mn_Linear, {{"K", "1k"}});
     }, 5, 1},
    {"CurrentInputPwl", [](CBench& b) {
         b.Add("I_I", "I1", {0, 7}, mn_V, {{"I", "1m"}});
         b.Add("O_CV", "O1", {7, 5, 0}, mn_PWL, {{"pwl", "1000"}});
     }, 5, -1},
    {"CurrentToCurrent", [](CBench& b) {
         b.Add("I_I", "I1", {0, 7}, mn_V, {{"I", "1m"}});
         b.Add("O_CC", "O1", {7, 5, 0}, mn_Linear, {{"K", "2"}});
         b.Res("RL", 5, 0, "1k");
     }, 5, 2},
    // One segment of gain 3 whatever the control.
    {"VoltageControlledGain", [](CBench& b) {
         b.Add("O_VCG", "O1", {1, 5, 0, 2}, mn_PWL, {{"pwl", "3.0"}});
     }, 5, 0.9},
    {"CurrentControlledGain", [](CBench& b) {
         b.Add("O_CCG", "O1", {1, 5, 2, 6}, mn_PWL, {{"pwl", "3.0"}});
         b.Res("RC", 6, 0, "1k");
     }, 5, 0.9},
    // Linear with the pole: the static solution is the plain gain.
    {"LinearWithPoleStatic", [](CBench& b) { b.Add("O_O", "O1", {1, 5}, mn_Linear, {{"K", "4"}, {"f1", "1k"}}); }, 5, 1.2},
};

TEST_P(ElemODc, StaticGain)
{
    const SDc& c = GetParam();
    CBench b;
    b.Source("V1", 1, "0.3");
    b.Source("V2", 2, "0.2");
    c.build(b);
    ASSERT_TRUE(b.Static()) << b.Error();
    // A handful of eliminations: rounding only.
    const CCmp* o = b.doc->m_cmps->GetCmp(AnsiString("O1"));
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(b.Volt(o, 1), c.expected, 1e-12 * std::fabs(c.expected));
}

INSTANTIATE_TEST_SUITE_P(ElemO, ElemODc, ::testing::ValuesIn(kDc),
                         [](const ::testing::TestParamInfo<SDc>& i) { return std::string(i.param.name); });

TEST(ElemOStatic, FullyDifferentialOutputAroundItsCommonMode)
{
    // in = 1 V, K 2: x = 2 V, pin 5 at 1 V: pin 2 at 0 V, pin 4 at 2 V.
    CBench b;
    b.Source("V1", 1, "1");
    b.Source("VC", 3, "1");
    CCmp* o = b.Add("O_FD", "O1", {1, 5, 0, 6, 3}, mn_Linear, {{"K", "2"}});
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_NEAR(b.Volt(o, 1), 0, 1e-12);
    EXPECT_NEAR(b.Volt(o, 3), 2, 1e-12);
    int a = -1, bb = -1, extra = -1;
    double r = -1;
    ASSERT_TRUE(o->GetTraceNodes(&b.calc, 0, a, bb, extra, r));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(bb, o->m_first_extra);
    EXPECT_NEAR(b.At(bb) - b.At(a), 2, 1e-12);
}

TEST(ElemOStatic, IdealOpAmpWithoutFeedbackGoesToALimit)
{
    for (const auto& [vin, vout] : {std::pair{"1", 15.0}, std::pair{"-1", -15.0}}) {
        SCOPED_TRACE(vin);
        CBench b;
        b.Source("V1", 1, vin);
        CCmp* o = b.Add("O_OD", "O1", {1, 5, 0}, mn_OpAmp);
        b.Res("RL", 5, 0, "1k");
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        EXPECT_EQ(b.Volt(o, 1), vout);
        EXPECT_EQ(o->m_state, vout > 0 ? 1 : -1);
    }
}

TEST(ElemOStatic, StaticOpAmpSettlesInTheLinearRangeOrAtTheLimit)
{
    // K 10 with 1 V: 10 V inside the limits; 2 V would give 20 V, held at 15.
    for (const auto& [vin, vout, state] : {std::tuple{"1", 10.0, 0}, std::tuple{"2", 15.0, 1},
                                           std::tuple{"-2", -15.0, -1}}) {
        SCOPED_TRACE(vin);
        CBench b;
        b.Source("V1", 1, vin);
        CCmp* o = b.Add("O_O", "O1", {1, 5}, mn_OpAmp, {{"K", "10"}});
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        EXPECT_NEAR(b.Volt(o, 1), vout, 1e-12 * 15);
        EXPECT_EQ(o->m_state, state);
    }
}

// ---- transient -----------------------------------------------------------------------

CCmp* add_sine(CBench& b, int node, const char* amplitude, const char* period)
{
    return b.Add("V_V", "VS", {0, node}, mn_Sin,
                 {{"V0", "0"}, {"V1", amplitude}, {"Period", period}, {"Phase", "0"}, {"Decay", "0"}, {"Delay", "0"}});
}

TEST(ElemOTran, IdealInvertingAmplifierFollowsTheInput)
{
    CBench b;
    CCmp* vs = add_sine(b, 1, "1", "1m");
    CCmp* o = b.Add("O_OD", "O1", {0, 5, 3});
    b.Res("Rin", 1, 3, "1k");
    b.Res("Rf", 3, 5, "10k");
    int points = 0;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 2e-3, [&](double) {
        ++points;
        worst = std::max(worst, std::fabs(b.Volt(o, 1) + 10 * b.Volt(vs, 1)));
    }, err)) << err;
    EXPECT_GT(points, 100);
    // No dynamics: every point is the static gain to rounding.
    EXPECT_LT(worst, 1e-12);
}

struct SEdge {
    double t;
    int state;
};

// Each recorded change against the expected one: never early, late by at
// most tol (the solver halves its step to find a crossing).
void expect_edges(const std::vector<SEdge>& got, const std::vector<SEdge>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].state, want[i].state) << i;
        EXPECT_GE(got[i].t, want[i].t * (1 - 1e-9)) << i;
        EXPECT_LE(got[i].t, want[i].t + tol) << i;
    }
}

TEST(ElemOTran, OpAmpSaturatesAndRecovers)
{
    // K 10, f1 10 MHz: the pole at 1 MHz, tau = K / (2 pi f1) = 0.16 us.
    // Input 2 V at 1 kHz, so K in peaks at 20 V. It enters a limit when
    // the lagging output passes 15 V and leaves it when in passes 1.5 V;
    // both at |in| = 1.5 V.
    CBench b;
    CCmp* vs = add_sine(b, 1, "2", "1m");
    auto* o = dynamic_cast<CElemO*>(b.Add("O_O", "O1", {1, 5}, mn_OpAmp, {{"K", "10"}, {"f1", "10M"}}));
    ASSERT_NE(o, nullptr);
    const double t1 = std::asin(0.75) / (2 * kPi) * 1e-3, t2 = 0.5e-3 - t1;
    const std::vector<SEdge> want = {{t1, 1}, {t2, 0}, {0.5e-3 + t1, -1}, {1e-3 - t1, 0}};
    std::vector<SEdge> edges;
    int last = 0, wrong_hold = 0;
    double worst_linear = 0;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 1e-3, [&](double t) {
        const double out = b.Volt(o, 1), in = b.Volt(vs, 1);
        // The point at which a change is found still holds the solution
        // before it; from the next one on the limit holds exactly.
        const bool settled = o->m_state == last;
        if (!settled)
            edges.push_back({t, o->m_state});
        last = o->m_state;
        if (settled && o->m_state != 0 && out != (o->m_state > 0 ? 15.0 : -15.0))
            ++wrong_hold;
        // Away from the limits the output lags K in by slope * tau, at
        // most 1.26e5 V/s * 0.16 us = 0.02 V; trapezoidal steps add little.
        if (settled && o->m_state == 0 && std::fabs(10 * in) < 14 && t > 20e-6)
            worst_linear = std::max(worst_linear, std::fabs(out - 10 * in));
    }, err)) << err;
    EXPECT_EQ(wrong_hold, 0);
    EXPECT_LT(worst_linear, 0.03);
    // Entering comes after the crossing by the lag (0.02 V / 1.26e5 V/s
    // ~ 0.16 us) plus the bisection, leaving by the bisection only.
    expect_edges(edges, want, 4.4e-6 + 0.2e-6);
}

TEST(ElemOTran, ComparatorSwitchesAtHalfItsHysteresisAndAfterItsDelay)
{
    // -0.2 V to 0.2 V over 10 us and back by 20 us: +0.05 V at 6.25 us,
    // -0.05 V at 16.25 us. Vhi 5, Vlo 0.
    struct SCase {
        const char* delay;
        const char* list;
        std::vector<SEdge> edges;
    };
    const SCase cases[] = {
        {"0", "0,-0.2,10u,0.2,20u,-0.2", {{6.25e-6, 1}, {16.25e-6, 0}}},
        {"1u", "0,-0.2,10u,0.2,20u,-0.2", {{7.25e-6, 1}, {17.25e-6, 0}}},
        // Above +0.05 V for 0.3 us only: the crossing back cancels the change.
        {"1u", "0,0,10u,0,10.2u,0.2,10.4u,0,20u,0", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.delay) + " " + c.list);
        CBench b;
        b.Add("V_V", "VC", {0, 1}, mn_List, {{"List", c.list}, {"Cycle", "No"}, {"Delay", "0"}});
        auto* o = dynamic_cast<CElemO*>(b.Add("O_O_COMP", "O1", {1, 5}, 0,
                                             {{"Hysteresis", "0.1"}, {"Vhi", "5"}, {"Vlo", "0"}, {"Delay", c.delay}}));
        ASSERT_NE(o, nullptr);
        std::vector<SEdge> edges;
        int last = -1, wrong = 0, armed = 0;
        std::string err;
        ASSERT_TRUE(b.Run(0.1e-6, 20e-6, [&](double t) {
            if (o->m_pendState != o->m_state)
                ++armed;
            const double v = b.Volt(o, 1);
            const int s = v > 2.5 ? 1 : 0;
            if (v != (s ? 5.0 : 0.0))
                ++wrong;
            if (last >= 0 && s != last)
                edges.push_back({t, s});
            last = s;
        }, err)) << err;
        EXPECT_EQ(wrong, 0);
        // Every case with a delay has a change waiting at some point.
        EXPECT_EQ(armed > 0, std::string(c.delay) != "0");
        // The crossing is found within the step of 0.1 us; a delayed change
        // follows at its event time, so the delay shows in full.
        expect_edges(edges, c.edges, 0.1e-6);
    }
}

TEST(ElemOTran, FunctionOfTheInput)
{
    // f = 2 x + 1 of a constant 0.3 V: 1.6 V at every step.
    CBench b;
    b.Source("V1", 1, "0.3");
    auto* o = dynamic_cast<CElemO*>(b.Add("O_O", "O1", {1, 5}, mn_Function, {{"f", "2*x+1"}}));
    ASSERT_NE(o, nullptr);
    int points = 0, wrong = 0;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 100e-6, [&](double t) {
        if (t <= 0)
            return;
        ++points;
        if (std::fabs(b.Volt(o, 1) - 1.6) > 1e-12)
            ++wrong;
    }, err)) << err;
    EXPECT_GT(points, 5);
    EXPECT_EQ(wrong, 0);
}

TEST(ElemOTran, ComparatorDelayMovesTheStateAtItsEventTime)
{
    auto o = make("O_O", mn_Comparator);
    o->m_delay.SetFormulaVal(1e-6);
    o->m_state = 0;
    o->m_pendState = 1;
    o->m_pendTime = 5e-6;
    double next = 1, limit = 1, edge = 0;
    o->CalcNewStep(nullptr, 4.5e-6, next, limit, edge);
    EXPECT_EQ(next, 5e-6);
    EXPECT_EQ(limit, 1e-6);
    EXPECT_EQ(o->m_state, 0);
    o->CalcNewStep(nullptr, 5e-6, next, limit, edge);
    EXPECT_EQ(o->m_state, 1);
}

// ---- AC ------------------------------------------------------------------------------

TEST(ElemOAC, OpAmpPoleAtGainBandwidthOverGain)
{
    // K 1e5, f1 1 MHz: H = K / (1 + j f K / f1), -3 dB at f1 / K = 10 Hz,
    // |H| = 1 at 1 MHz (to 5e-11).
    CBench b;
    CCmp* v1 = b.Source("V1", 1, "1");
    CCmp* o = b.Add("O_O", "O1", {1, 5}, mn_OpAmp, {{"K", "100k"}, {"f1", "1M"}});
    CCalc& c = b.calc;
    ASSERT_TRUE(b.Build(false)) << b.Error();
    ASSERT_TRUE(c.Linearize()) << b.Error();
    const auto h = [&](double f) {
        EXPECT_EQ(c.CalcFreq(f, v1), 0) << b.Error();
        const auto at = [&](int n) {
            return std::complex<double>(c.X[static_cast<size_t>(n)], c.X_im[static_cast<size_t>(n)]);
        };
        return at(o->m_nodes[1]) / at(v1->m_nodes[1]);
    };
    const std::complex<double> h3 = h(10);
    EXPECT_NEAR(std::abs(h3), 1e5 / std::sqrt(2.0), 1e-6 * 1e5);
    EXPECT_NEAR(std::arg(h3) * 180 / kPi, -45, 1e-6);
    EXPECT_NEAR(std::abs(h(1e6)), 1, 1e-6);
    EXPECT_NEAR(std::abs(h(0.01)), 1e5, 1e-3 * 1e5 * 1e-3);
    c.ClearCalc();
}

TEST(ElemOAC, FunctionLinearisedAtTheOperatingPoint)
{
    // f = x^2 at 0.3 V: the small-signal gain 2 x = 0.6 at every frequency
    // (the central difference is exact for a parabola up to rounding).
    CBench b;
    CCmp* v1 = b.Source("V1", 1, "0.3");
    CCmp* o = b.Add("O_O", "O1", {1, 5}, mn_Function, {{"f", "x*x"}});
    CCalc& c = b.calc;
    ASSERT_TRUE(b.Build(false)) << b.Error();
    ASSERT_TRUE(c.calc_stat()) << b.Error();
    ASSERT_TRUE(c.Linearize()) << b.Error();
    for (double f : {1.0, 1e6}) {
        ASSERT_EQ(c.CalcFreq(f, v1), 0) << b.Error();
        const size_t n1 = static_cast<size_t>(v1->m_nodes[1]), n2 = static_cast<size_t>(o->m_nodes[1]);
        const std::complex<double> h = std::complex<double>(c.X[n2], c.X_im[n2]) / std::complex<double>(c.X[n1], c.X_im[n1]);
        EXPECT_NEAR(h.real(), 0.6, 1e-8) << f;
        EXPECT_NEAR(h.imag(), 0, 1e-12) << f;
    }
    c.ClearCalc();
}

// ---- initial conditions and tools -----------------------------------------------------

TEST(ElemOIC, SaveICTextsByModel)
{
    // After a static solution of a follower on 0.25 V, m_y holds the output.
    const struct {
        int model;
        const char* saved;
    } cases[] = {{mn_Linear, "IC=250e-3"}, {mn_OpAmp, "IC=250e-3"}, {mn_Comparator, "IC=High"}, {mn_PWL, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        CBench b;
        b.Source("V1", 1, "0.25");
        auto* o = dynamic_cast<CElemO*>(b.Add("O_O", "O1", {1, 5}, c.model));
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        if (c.model == mn_Comparator)
            o->m_state = 1;
        o->CalcFunc(&b.calc, 2, 0);
        EXPECT_EQ(o->SaveIC(false).str(), c.model == mn_PWL ? "" : "IC");
        EXPECT_EQ(o->SaveIC(true).str(), c.saved);
    }
    auto o = make("O_O", mn_Comparator);
    o->m_state = 0;
    o->m_icComp = 1;
    EXPECT_EQ(o->SaveIC(true).str(), "IC=Low");
    EXPECT_EQ(o->m_icComp, 0);
    // Before any solution there is no output: the IC is kept.
    auto f = make("O_O", mn_OpAmp);
    f->m_icOpAmp.SetFormulaVal(3);
    EXPECT_EQ(f->SaveIC(true).str(), "IC=3");
    EXPECT_EQ(f->m_icOpAmp.m_value, 3);
    f->m_model = mn_Linear;
    EXPECT_EQ(f->SaveIC(true).str(), "IC=");
    EXPECT_TRUE(f->m_icLin.IsFormulaEmpty());
}

TEST(ElemOIC, ToolOptionsAndModeZero)
{
    auto o = make("O_O");
    SCirTools tools;
    tools.code = 1;
    tools.amplifiers = 1;
    tools.functions = -1;
    o->m_icOpAmp.SetFormulaVal(4);
    o->m_icFunc.SetFormulaVal(4);
    o->m_icComp = 1;
    o->CirTools(&tools);
    EXPECT_EQ(o->m_icLin.m_value, 0);
    EXPECT_EQ(o->m_icOpAmp.m_value, 0);
    EXPECT_EQ(o->m_icFunc.m_value, 4);
    tools.amplifiers = 0;
    tools.functions = 0;
    o->m_icOpAmp.SetFormulaVal(4);
    o->CirTools(&tools);
    EXPECT_TRUE(o->m_icLin.IsFormulaEmpty());
    EXPECT_EQ(o->m_icOpAmp.m_value, 4);
    EXPECT_EQ(o->m_icFunc.m_value, 0);
    EXPECT_EQ(o->m_icComp, 1);

    // An OpAmp IC beyond a limit starts the run at that limit.
    CDoc doc;
    o->m_model = mn_OpAmp;
    o->m_icOpAmp.SetFormulaVal(20);
    o->m_last_model = 0;
    ASSERT_TRUE(o->CalcFunc(doc.m_calc, 0, 0));
    EXPECT_EQ(o->m_state, 1);
    EXPECT_EQ(o->m_y, 15);
    // Within the run it keeps what it has.
    o->m_last_model = mn_OpAmp;
    o->m_icOpAmp.SetFormulaVal(-20);
    ASSERT_TRUE(o->CalcFunc(doc.m_calc, 0, 0));
    EXPECT_EQ(o->m_state, 1);
}

TEST(ElemOSolver, LinearDropsAnUnsolvableInitialCondition)
{
    CBench b;
    b.Source("V1", 1, "1");
    auto* o = dynamic_cast<CElemO*>(b.Add("O_O", "O1", {1, 5}, mn_Linear, {{"f1", "1k"}, {"IC", "2"}}));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(b.Build()) << b.Error();
    EXPECT_EQ(o->m_y, 2);
    EXPECT_TRUE(o->CalcFunc(&b.calc, 4, 0));
    b.calc.status[static_cast<size_t>(o->m_first_extra)] = 255;
    EXPECT_FALSE(o->CalcFunc(&b.calc, 4, 0));
    EXPECT_TRUE(std::isnan(o->m_y));
    EXPECT_EQ(b.Error(), "O1 : IC removed");
    // Once removed it asks no more.
    EXPECT_TRUE(o->CalcFunc(&b.calc, 4, 0));
}

TEST(ElemOSolver, FullyDifferentialOpAmpLimitsItsDifferentialOutput)
{
    // The limits clamp x, so x is what the zone check compares: x = 16 V
    // with pin 2 at -7 V is above Vhi 15.
    CBench b;
    b.Source("V1", 1, "1");
    b.Source("VC", 3, "1");
    auto* o = dynamic_cast<CElemO*>(b.Add("O_FD", "O1", {1, 5, 0, 6, 3}, mn_OpAmp, {{"K", "10"}, {"f1", "1M"}}));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(b.Build()) << b.Error();
    b.calc.Y[static_cast<size_t>(o->m_first_extra)] = 16;
    b.calc.Y[static_cast<size_t>(o->m_nodes[1])] = -7;
    bool changed = false;
    EXPECT_TRUE(o->CheckZone(&b.calc, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(o->m_state, 1);
    // Back inside when in < Vhi / K = 1.5 V; it is 1 V.
    changed = false;
    EXPECT_TRUE(o->CheckZone(&b.calc, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(o->m_state, 0);
}

TEST(ElemOSolver, PinGroupsOfTheFloatingCheck)
{
    const std::pair<const char*, std::vector<int>> rows[] = {
        {"O_O", {1, 0}},          {"O_OD", {1, 0, 2}},       {"O_OS", {1, 0, 2}},    {"O_VC", {1, 0, 2}},
        {"O_REF", {1, 0, 2, 3}},  {"O_VCG", {1, 0, 2, 3}},   {"O_CCG", {1, 0, 2, 2}}, {"O_VCD", {1, 3, 2, 3}},
        {"O_CV", {1, 0, 1}},      {"O_CC", {1, 0, 1}},       {"O_FD", {1, 0, 2, 0, 3}},
    };
    for (const auto& [id, groups] : rows) {
        auto o = make(id);
        ASSERT_TRUE(o->CalcFunc(nullptr, 14, 0));
        const std::vector<int> got(o->m_nodes.begin() + o->m_node_count, o->m_nodes.begin() + 2 * o->m_node_count);
        EXPECT_EQ(got, groups) << id;
    }
}

// ---- file form -----------------------------------------------------------------------

TEST(ElemOXml, ComponentReadsBackEqual)
{
    auto o = make("O_OD", mn_Comparator);
    set_params(*o, {{"Hysteresis", "20m"}, {"Vhi", "5"}, {"Vlo", "-5"}, {"Delay", "1u"}, {"IC", "High"}});
    o->m_k.SetFormulaVal(kInf);
    o->m_f1.SetFormulaVal(2e6);
    o->m_func = "2*x+t";
    o->m_icOpAmp.SetFormulaVal(1.5);
    o->m_icFunc.SetFormulaVal(-2);
    o->m_icLin.SetFormulaVal(0.5);
    auto node = elemtest::written_node(*o);
    for (const char* a : {"k", "f1", "hi", "lo", "hyst", "f", "delay", "comp_ic", "func_ic", "opamp_ic", "ic"})
        EXPECT_TRUE(node->AttributeExists(a)) << a;
    auto back = make("O_OD");
    ASSERT_TRUE(back->SerializeCmp(node.get(), false, true));
    EXPECT_EQ(node->GetNodeError(), AnsiString());
    EXPECT_EQ(back->m_model, mn_Comparator);
    EXPECT_EQ(back->m_k.m_value, kInf);
    EXPECT_EQ(back->m_f1.m_value, 2e6);
    EXPECT_EQ(back->m_hyst.m_value, 20e-3);
    EXPECT_EQ(back->m_hi.m_value, 5);
    EXPECT_EQ(back->m_lo.m_value, -5);
    EXPECT_EQ(back->m_delay.m_value, 1e-6);
    EXPECT_EQ(back->m_func, AnsiString("2*x+t"));
    EXPECT_EQ(back->m_icComp, 1);
    EXPECT_EQ(back->m_icOpAmp.m_value, 1.5);
    EXPECT_EQ(back->m_icFunc.m_value, -2);
    EXPECT_EQ(back->m_icLin.m_value, 0.5);

    // Without initial conditions none are written.
    CXMLNode plain("Cmp");
    ASSERT_TRUE(o->SerializeCmp(&plain, false, false));
    for (const char* a : {"comp_ic", "func_ic", "opamp_ic", "ic"})
        EXPECT_FALSE(plain.AttributeExists(a)) << a;
    // O_VCG writes only the attributes every component has, O_CCG all.
    for (const auto& [id, has] : {std::pair{"O_VCG", false}, std::pair{"O_CCG", true}}) {
        auto g = make(id);
        CXMLNode n("Cmp");
        ASSERT_TRUE(g->SerializeCmp(&n, false, true));
        EXPECT_EQ(n.AttributeExists("k"), has) << id;
        EXPECT_EQ(n.AttributeExists("comp_ic"), has) << id;
    }
    EXPECT_FALSE(o->SerializeCmp(nullptr, false, true));
}

TEST(ElemOXml, SchematicFileReadsAndWritesBackTheSame)
{
    CDoc doc;
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemO_amplifiers.zq9"));

    ASSERT_EQ(doc.m_cmps->GetCount(), 3);
    const auto get = [&](const char* name) { return dynamic_cast<CElemO*>(doc.m_cmps->GetCmp(AnsiString(name))); };
    CElemO *o1 = get("O1"), *o2 = get("O2"), *o3 = get("O3");
    ASSERT_TRUE(o1 && o2 && o3);
    EXPECT_EQ(o1->m_model, mn_OpAmp);
    EXPECT_EQ(o1->m_k.m_value, 1e5);
    EXPECT_EQ(o1->m_hi.m_value, 12);
    EXPECT_TRUE(o1->m_icLin.IsFormulaEmpty());
    EXPECT_EQ(o2->m_model, mn_Comparator);
    EXPECT_EQ(o2->m_f1.m_value, kInf);
    EXPECT_EQ(o2->m_delay.m_value, 1e-6);
    EXPECT_EQ(o2->m_icComp, 1);
    EXPECT_EQ(o3->m_model, mn_PWL);
    EXPECT_EQ(o3->m_view, 1);
    EXPECT_EQ(o3->m_pwl.m_pwl_text, AnsiString("3.0"));
}

TEST(ElemOXml, OutOfRangeComparatorStateIsRefused)
{
    auto o = make("O_O", mn_Comparator);
    auto node = elemtest::written_node(*o);
    node->SetAttributeInt("comp_ic", 2);
    auto back = make("O_O");
    back->m_icComp = 1;
    ASSERT_TRUE(back->SerializeCmp(node.get(), false, true));
    EXPECT_EQ(back->m_icComp, 1);
    EXPECT_EQ(node->GetNodeError(), AnsiString("O1 : IC out of range = 2"));
}

}  // namespace elem_o_test
