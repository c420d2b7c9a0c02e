// Controlled sources: type rows, the gains of the four kinds and their
// ideal forms, the function, oscillator and AC linearisation against hand
// values, the parameter checks, initial conditions and the file form.

#include "ElemVCVS.h"

#include "CirTools.h"
#include "ElemR.h"
#include "ElemTestUtil.h"
#include "ElemV.h"

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_vcvs_test {

using elemtest::kInf;
using elemtest::model_names;
using elemtest::param_rows;
using elemtest::set_param;

// Tests the four controlled-source types at three levels: their type tables, single components
// called directly, and small circuits that are built and solved. The circuits go through CBench,
// which puts components on schematic nodes and leaves the static, AC and time solutions to its
// base bench. The direct tests use make, whose component belongs to no list. Both take their types
// from one registry that lives until the program ends. The model has to be set before parameters
// are set by name, because a component offers only the parameters of its present model.
constexpr double kPi = 3.14159265358;  // the engine's pi

// The controlled sources are not in the global registry yet: a registry of
// their own with the resistor and the source their circuits need.
const CElemSet& registry()
{
    // The set gets no count, so the closing nullptr marks the end of the table.
    static const SElemType* const records[] = {&CElemVCVS::m_elemtype[0], &CElemVCVS::m_elemtype[1],
                                               &CElemVCVS::m_elemtype[2], &CElemVCVS::m_elemtype[3],
                                               &CElemR::m_elemtype[0],    &CElemV::m_elemtype[0],
                                               nullptr};
    // Built once, on the first call. It must be static: each CBench document keeps a pointer to
    // it.
    static const CElemSet set(records);
    return set;
}

// Makes a component with no owning list, so the unique_ptr owns it. Model 0 keeps the model the
// new component starts with. On an unknown id or a wrong class it records a failure and returns
// null, so the test runs on and a caller has to check before using the result.
std::unique_ptr<CElemVCVS> make(const char* id, int model = 0)
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* e = dynamic_cast<CElemVCVS*>(cmp);
    EXPECT_NE(e, nullptr) << id;
    // The cast also gives null for a component of another class, which would leak without the
    // delete; deleting a null cmp does nothing.
    if (!e) {
        delete cmp;
        return nullptr;
    }
    // The expected error texts begin with this name.
    e->m_name = "E1";
    if (model)
        e->m_model = model;
    return std::unique_ptr<CElemVCVS>(e);
}

using Params = std::vector<std::pair<const char*, const char*>>;

// Circuits on this file's registry rather than the global one. Output pins are 0 and 1, control
// pins 2 and 3, and the higher-numbered pin of each pair is the positive one: V(pin 1) - V(pin 0)
// = K * (V(pin 3) - V(pin 2)) for the voltage-controlled voltage source.
class CBench : public CRunBench {
public:
    // Reading a schematic into the document makes components by type id through this pointer, so
    // the fixture test needs it set before SerializeCmps.
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes, int model = 0,
              const Params& params = {})
    {
        // add_cmp sets the model first and the parameters after it; the other way round a name
        // such as V1 would be looked up in the wrong model.
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
    }
    // Pin 0 is on ground, so a positive value lifts the node above ground. The name is fixed at
    // V1, which the short-circuit message expects, so a bench takes one source.
    CCmp* Source(int node, const char* volts) { return Add("V_V", "V1", {0, node}, mn_V, {{"V", volts}}); }
    CCmp* Res(const char* name, int a, int b, const char* ohms) { return Add("R_R", name, {a, b}, mn_R, {{"R", ohms}}); }
};

// Small linear circuits solve to rounding.
constexpr double kTol = 1e-12;

// ---- rows ---------------------------------------------------------------------

TEST(ElemVCVSTypes, RowsModelsAndParameterSets)
{
    // The last three texts are the parameter descriptors expected in the Linear, VCO and PWM
    // models, in the name:kind:unit form of param_rows.
    struct SRow {
        const char* id;
        int number, help, extra;
        const char* descr;
        const char* models;
        const char* lin;
        const char* vco;
        const char* pwm;
    };
    // The rows must stand in the order of m_elemtype, as one index walks both. Names follow the
    // kind: the output quantity gives V1 or I1, the control quantity gives dFdV or dFdI and Vmax
    // or Imax.
    const SRow rows[] = {
        {"V_VCVS", 72, 10660, 1, "Voltage controlled\nvoltage source",
         "Linear,V,Function,PWL,VCO,One-shot,PWM,SubCir", "K:12:V/V",
         "V1:12:V,V0:12:V,dFdV:12:Hz/V,Type:13:-,Phase:12:deg", "V1:12:V,V0:12:V,F:12:Hz,Vmax:12:V,Phase:12:deg"},
        {"V_CCVS", 73, 10670, 2, "Current controlled\nvoltage source",
         "Linear,V,Function,PWL,CCO,One-shot,PWM,SubCir", "K:12:V/A",
         "V1:12:V,V0:12:V,dFdI:12:Hz/A,Type:13:-,Phase:12:deg", "V1:12:V,V0:12:V,F:12:Hz,Imax:12:A,Phase:12:deg"},
        {"I_VCCS", 33, 10310, 1, "Voltage controlled\ncurrent source",
         "Linear,I,Function,PWL,VCO,One-shot,PWM,SubCir", "K:12:A/V",
         "I1:12:A,I0:12:A,dFdV:12:Hz/V,Type:13:-,Phase:12:deg", "I1:12:A,I0:12:A,F:12:Hz,Vmax:12:V,Phase:12:deg"},
        {"I_CCCS", 34, 10320, 2, "Current controlled\ncurrent source",
         "Linear,I,Function,PWL,CCO,One-shot,PWM,SubCir", "K:12:A/A",
         "I1:12:A,I0:12:A,dFdI:12:Hz/A,Type:13:-,Phase:12:deg", "I1:12:A,I0:12:A,F:12:Hz,Imax:12:A,Phase:12:deg"},
    };
    // In the order of the model table, since entry m is compared with models[m].
    const int numbers[] = {mn_Linear, mn_V, mn_Function, mn_PWL, mn_VCO, mn_OneShot, mn_PWM, mn_SubCir};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SRow& r = rows[i];
        SCOPED_TRACE(r.id);
        const SElemType& t = CElemVCVS::m_elemtype[i];
        EXPECT_STREQ(t.id, r.id);
        EXPECT_EQ(t.number, r.number);
        EXPECT_EQ(t.pin_count, 4);
        EXPECT_EQ(t.help, r.help);
        EXPECT_STREQ(t.descr, r.descr);
        EXPECT_EQ(model_names(t.models), r.models);
        for (size_t m = 0; m < std::size(numbers); ++m) {
            EXPECT_EQ(t.models[m].number, numbers[m]);
            // Current-controlled types carry one extra variable more than voltage-controlled ones;
            // the SubCir model has none of its own.
            EXPECT_EQ(t.models[m].extra, numbers[m] == mn_SubCir ? 0 : r.extra);
        }
        auto e = make(r.id);
        // No model was passed to make, so this also shows that a new component starts as Linear.
        EXPECT_EQ(param_rows(e->GetParams()), r.lin);
        // GetParams follows m_model at each call, so one component serves for the three sets.
        e->m_model = mn_VCO;
        EXPECT_EQ(param_rows(e->GetParams()), r.vco);
        e->m_model = mn_PWM;
        EXPECT_EQ(param_rows(e->GetParams()), r.pwm);
        e->m_model = mn_SubCir;
        // Compared as a pointer because param_rows gives the same empty text for a null table and
        // an empty one.
        EXPECT_EQ(e->GetParams(), nullptr);
    }
}

// ---- gains --------------------------------------------------------------------

struct SGainCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // The third character selects the wiring in StaticOutput: C for current control, V for voltage
    // control.
    const char* id;
    int model;
    Params params;
    bool inverting;  // the infinite-gain topology
    double out;      // volts at node 3
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SGainCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SGainCase& c, std::ostream* os)
{
    *os << c.name;
}

// 1 V at node 1. Finite gains: voltage control from node 1 against ground,
// current control through 1k from node 1 into pin 3 (1 mA); the output on
// node 3 into 1k. Infinite gains: 1k from node 1 to the control node 2
// with 2k from there to the output node 3, so the ideal element holds
// node 2 at 0 V (or takes no control current) and node 3 goes to -2 V.
class ElemVCVSGain : public ::testing::TestWithParam<SGainCase> {};

TEST_P(ElemVCVSGain, StaticOutput)
{
    const SGainCase& c = GetParam();
    CBench b;
    b.Source(1, "1");
    const bool current_control = c.id[2] == 'C';
    if (c.inverting) {
        b.Res("R1", 1, 2, "1k");
        b.Res("R2", 2, 3, "2k");
        // The ideal cases check themselves by hand: with node 2 at 0 V, R1 carries 1 V / 1k = 1
        // mA, all of which must go on through R2, so node 3 is at -1 mA * 2k = -2 V. Voltage
        // control has its positive pin on ground and its negative pin on node 2.
        b.Add(c.id, "E1", current_control ? std::vector<int>{0, 3, 0, 2} : std::vector<int>{0, 3, 2, 0}, c.model,
              c.params);
    } else {
        if (current_control)
            b.Res("R1", 1, 2, "1k");
        // The current control sits between node 2 and ground without a voltage drop, so R1 alone
        // sets the current to 1 mA.
        b.Add(c.id, "E1", {0, 3, 0, current_control ? 2 : 1}, c.model, c.params);
        b.Res("R3", 3, 0, "1k");
    }
    ASSERT_TRUE(b.Static()) << b.Error();
    // Either resistor is read at its node 3 end, which is pin 1 of R2 but pin 0 of R3.
    const CCmp* probe = b.doc->m_cmps->GetCmp(AnsiString(c.inverting ? "R2" : "R3"));
    EXPECT_NEAR(b.Volt(probe, c.inverting ? 1 : 0), c.out, kTol);
}

// By hand: 500 V/A * 1 mA = 0.5 V; 2m A/V * 1 V into 1k = 2 V; 3 * 1 mA into 1k = 3 V; the
// constant -4 mA into 1k = -4 V. The constant sources keep the control wiring, which must not
// affect their output.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ElemVCVSGain,
    ::testing::Values(
        SGainCase{"VCVS_K3", "V_VCVS", mn_Linear, {{"K", "3"}}, false, 3},
        SGainCase{"CCVS_K500", "V_CCVS", mn_Linear, {{"K", "500"}}, false, 0.5},
        SGainCase{"VCCS_K2m", "I_VCCS", mn_Linear, {{"K", "2m"}}, false, 2},
        SGainCase{"CCCS_K3", "I_CCCS", mn_Linear, {{"K", "3"}}, false, 3},
        SGainCase{"VCVS_negative", "V_VCVS", mn_Linear, {{"K", "-0.5"}}, false, -0.5},
        SGainCase{"VCVS_ideal", "V_VCVS", mn_Linear, {{"K", "inf"}}, true, -2},
        SGainCase{"CCVS_ideal", "V_CCVS", mn_Linear, {{"K", "inf"}}, true, -2},
        SGainCase{"VCCS_ideal", "I_VCCS", mn_Linear, {{"K", "inf"}}, true, -2},
        SGainCase{"CCCS_ideal", "I_CCCS", mn_Linear, {{"K", "inf"}}, true, -2},
        SGainCase{"V_constant", "V_VCVS", mn_V, {{"V", "5"}}, false, 5},
        SGainCase{"I_constant", "I_CCCS", mn_V, {{"I", "-4m"}}, false, -4}),
    [](const ::testing::TestParamInfo<SGainCase>& i) { return std::string(i.param.name); });

TEST(ElemVCVSStamp, GroundedOutputOnADrivenNodeIsAShortCircuit)
{
    CBench b;
    b.Source(1, "1");
    // The output lies between ground and node 1, whose voltage V1 already fixes, so two sources
    // claim the same node.
    b.Add("V_VCVS", "E1", {0, 1, 0, 1});
    ASSERT_FALSE(b.Static());
    EXPECT_THAT(b.Error(), ::testing::HasSubstr("Short circuit: V1, E1"));
    // With both output pins off ground the output makes no claim.
    CBench f;
    f.Source(1, "1");
    f.Add("V_VCVS", "E1", {2, 1, 0, 1}, mn_Linear, {{"K", "2"}});
    // Gives node 2 its path to ground; its pin 0 reads V(2) = 1 - 2 = -1 V.
    f.Res("R2", 2, 0, "1k");
    ASSERT_TRUE(f.Static()) << f.Error();
    // V(1) - V(2) = 2 * 1 V.
    EXPECT_NEAR(f.Volt(f.doc->m_cmps->GetCmp(AnsiString("R2")), 0), -1, kTol);
}

// f = x*x at u = 3: the AC gain is the slope 6. The central difference
// step of 3e-6 leaves an error far below 1e-6 for a parabola (only
// rounding).
TEST(ElemVCVSAC, FunctionLinearisedAtTheOperatingPoint)
{
    CBench b;
    CCmp* v1 = b.Source(1, "3");
    CCmp* e1 = b.Add("V_VCVS", "E1", {0, 2, 0, 1}, mn_Function);
    // The function text is assigned to the field directly, and before Build, so that the solver
    // sees it.
    static_cast<CElemVCVS*>(e1)->m_func = "x*x";
    CCmp* r2 = b.Res("R2", 2, 0, "1k");
    // The steps are called one by one because their order matters: Linearize takes the slope at
    // the point calc_stat has found, and CalcFreq then uses that slope.
    ASSERT_TRUE(b.Build(false)) << b.Error();
    ASSERT_TRUE(b.calc.calc_stat()) << b.Error();
    ASSERT_TRUE(b.calc.Linearize()) << b.Error();
    EXPECT_NEAR(static_cast<CElemVCVS*>(e1)->m_g, 6, 1e-6);
    // V1 is the driving source with unit amplitude, so the result at a node is the gain itself. 0
    // means success.
    ASSERT_EQ(b.calc.CalcFreq(1e3, v1), 0) << b.Error();
    // The solver's index of the node, which need not equal the schematic number 2.
    const size_t n = static_cast<size_t>(b.Node(r2, 0));
    EXPECT_NEAR(b.calc.X[n], 6, 1e-6);
    // Nothing in the circuit stores energy, so the output has no phase shift.
    EXPECT_NEAR(b.calc.X_im[n], 0, 1e-12);
}

// ---- waveforms ------------------------------------------------------------------

TEST(ElemVCVSRun, FunctionFollowsItsInput)
{
    CBench b;
    b.Source(1, "1");
    // 7 is far from f(1) = 3, so the first point shows whether the initial condition was used.
    CCmp* e1 = b.Add("V_VCVS", "E1", {0, 2, 0, 1}, mn_Function, {{"IC", "7"}});
    static_cast<CElemVCVS*>(e1)->m_func = "2*x+1";
    CCmp* r2 = b.Res("R2", 2, 0, "1k");
    std::string err;
    std::vector<double> seen;
    ASSERT_TRUE(b.Run(1e-3, 5e-3, [&](double) { seen.push_back(b.Volt(r2, 0)); }, err)) << err;
    // Stops before front and back are called on an empty vector, and makes sure the first and last
    // points are different ones.
    ASSERT_GE(seen.size(), 3u);
    // The run starts from IC and then gives f(1) = 3.
    EXPECT_EQ(seen.front(), 7);
    EXPECT_NEAR(seen.back(), 3, kTol);
}

// V1 = 1, V0 = 0, dFdV = 1 at a 1 V control: a 1 Hz sine, from 0 or with
// Phase = 90 from 1. The phase accumulates (t - t_last) f exactly for a
// constant control, so only rounding of the sine remains.
TEST(ElemVCVSRun, OscillatorGivesTheSine)
{
    for (const char* phase : {"0", "90"}) {
        SCOPED_TRACE(phase);
        CBench b;
        b.Source(1, "1");
        // dFdV and Type are not set here: the test relies on their defaults being 1 Hz/V and the
        // sine.
        b.Add("V_VCVS", "E1", {0, 2, 0, 1}, mn_VCO, {{"V1", "1"}, {"V0", "0"}, {"Phase", phase}});
        CCmp* r2 = b.Res("R2", 2, 0, "1k");
        // Degrees to cycles: 90 / 360 = 0.25, which makes the expected value at t = 0 sin(pi / 2)
        // = 1.
        const double offset = std::stod(phase) / 360;
        std::string err;
        int points = 0;
        ASSERT_TRUE(b.Run(5e-3, 1.0,
                          [&](double t) {
                              EXPECT_NEAR(b.Volt(r2, 0), std::sin(2 * (t + offset) * kPi), 1e-9) << t;
                              ++points;
                          },
                          err))
            << err;
        // The comparisons sit in the callback, so a run that never called it would otherwise pass.
        EXPECT_GT(points, 100);
    }
}

// ---- checks -------------------------------------------------------------------

TEST(ElemVCVSChecks, MessagesByModel)
{
    struct SCase {
        const char* id;
        int model;
        // Breaks the fresh component; errors is then the complete text expected, one line for each
        // fault, in order.
        std::function<void(CElemVCVS&)> setup;
        const char* errors;
    };
    // Marks a formula as one that failed to evaluate, whatever value it holds.
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    const auto inf = [](CFormula& f) { f.SetFormulaVal(kInf); };
    // An infinite K passes in the Linear model since it is the ideal element, while an infinite V,
    // IC or Width is refused. K is checked in the V model too, but not in PWL or SubCir, where a
    // broken one gives no message.
    const std::vector<SCase> cases = {
        {"V_VCVS", mn_Linear, [](CElemVCVS&) {}, ""},
        {"V_VCVS", mn_Linear, [&](CElemVCVS& e) { bad(e.m_k); }, "E1 : K : formula error\n"},
        {"V_VCVS", mn_Linear, [&](CElemVCVS& e) { inf(e.m_k); }, ""},
        {"V_CCVS", mn_V, [&](CElemVCVS& e) { bad(e.m_v); bad(e.m_k); }, "E1 : V : formula error\nE1 : K : formula error\n"},
        {"I_VCCS", mn_V, [&](CElemVCVS& e) { inf(e.m_v); }, "E1 : I = infinite\n"},
        {"I_CCCS", mn_Function, [&](CElemVCVS& e) { bad(e.m_ic); }, "E1 : IC : formula error\n"},
        {"V_VCVS", mn_Function, [&](CElemVCVS& e) { inf(e.m_ic); }, "E1 : IC = infinite\n"},
        {"V_VCVS", mn_VCO,
         [&](CElemVCVS& e) {
             // Four faults at once show that checking goes on after the first one.
             bad(e.m_v0);
             inf(e.m_v1);
             inf(e.m_dfdv);
             bad(e.m_phase);
         },
         "E1 : V0 : formula error\nE1 : V1 = infinite\nE1 : dFdV = infinite\nE1 : Phase : formula error\n"},
        {"I_CCCS", mn_VCO,
         [&](CElemVCVS& e) {
             inf(e.m_v0);
             bad(e.m_v1);
             bad(e.m_dfdv);
             inf(e.m_phase);
         },
         "E1 : I0 = infinite\nE1 : I1 : formula error\nE1 : dFdI : formula error\nE1 : Phase = infinite\n"},
        {"V_CCVS", mn_OneShot, [&](CElemVCVS& e) { bad(e.m_width); }, "E1 : Width : formula error\n"},
        {"V_CCVS", mn_OneShot, [&](CElemVCVS& e) { e.m_width.SetFormulaVal(-1); }, "E1 : Width < 0\n"},
        {"I_VCCS", mn_OneShot, [&](CElemVCVS& e) { inf(e.m_width); }, "E1 : Width = infinite\n"},
        {"I_VCCS", mn_OneShot, [&](CElemVCVS& e) { e.m_width.SetFormulaVal(0); }, ""},
        {"V_VCVS", mn_PWM,
         [&](CElemVCVS& e) {
             // Zero is refused for Vmax, unlike Width, where zero passes and only a negative value
             // fails.
             e.m_max.SetFormulaVal(0);
             e.m_fpwm.SetFormulaVal(-1);
         },
         "E1 : Vmax <= 0\nE1 : F <= 0\n"},
        {"I_CCCS", mn_PWM,
         [&](CElemVCVS& e) {
             // The message for I0 comes first although it is broken last: the order is that of the
             // check, not of the setup.
             inf(e.m_max);
             bad(e.m_fpwm);
             bad(e.m_v0);
         },
         "E1 : I0 : formula error\nE1 : Imax = infinite\nE1 : F : formula error\n"},
        {"V_CCVS", mn_PWM,
         [&](CElemVCVS& e) {
             bad(e.m_max);
             inf(e.m_fpwm);
             inf(e.m_phase);
         },
         "E1 : Imax : formula error\nE1 : F = infinite\nE1 : Phase = infinite\n"},
        {"V_VCVS", mn_PWL, [&](CElemVCVS& e) { bad(e.m_k); }, ""},
        {"V_VCVS", mn_SubCir, [&](CElemVCVS& e) { bad(e.m_k); }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " " + c.errors);
        // A new document for each case, so that its error text starts empty.
        CDoc doc;
        auto e = make(c.id, c.model);
        ASSERT_TRUE(e);
        c.setup(*e);
        // The check must return true exactly when no message is expected.
        EXPECT_EQ(e->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- initial conditions ---------------------------------------------------------

TEST(ElemVCVSIC, SaveICTexts)
{
    struct SCase {
        int model;
        // Cycles for the oscillator, but the time of the period's end in seconds for the
        // modulator.
        double phi;
        const char* phase;
        double y;
        const char* names;  // SaveIC(false)
        const char* saved;  // SaveIC(true)
        // Null for models that have no state to save.
        const char* param;  // the parameter it set
        const char* value;
    };
    // Oscillator: 1.75 cycles + 30 degrees = 660 -> 300; -1.25 cycles ->
    // -450 -> -90 (the sign stays). Modulator: period end 2.5 s at 1 Hz ->
    // 900 -> 180.
    const SCase cases[] = {
        {mn_Function, 0, "0", 2.5, "IC", "IC=2.5", "IC", "2.5"},
        {mn_VCO, 1.75, "30", 0, "Phase", "Phase=300", "Phase", "300"},
        {mn_VCO, -1.25, "0", 0, "Phase", "Phase=-90", "Phase", "-90"},
        {mn_PWM, 2.5, "0", 0, "Phase", "Phase=180", "Phase", "180"},
        {mn_Linear, 0, "0", 0, "", "", nullptr, nullptr},
        {mn_OneShot, 0, "0", 0, "", "", nullptr, nullptr},
    };
    // The oscillator's first row in numbers: 1.75 * 360 + 30 = 660, less one full turn = 300. The
    // modulator row depends on F defaulting to 1 Hz.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        auto e = make("V_VCVS", c.model);
        e->m_phase.SetFormulaVal(std::stod(c.phase));
        e->m_phi = c.phi;
        e->m_y = c.y;
        // The names alone, without "=".
        EXPECT_EQ(e->SaveIC(false), AnsiString(c.names));
        // Asking for the names first also shows that this leaves Phase alone: a Phase already
        // changed to 300 would make this 630 + 300 = 930, saved as 210.
        EXPECT_EQ(e->SaveIC(true), AnsiString(c.saved));
        // Skips the null names, from which no string may be built. For the others, at throws if
        // the parameter is missing.
        if (c.param) {
            EXPECT_EQ(elemtest::param_texts(*e).at(c.param), c.value);
        }
    }
    SCirTools tools;
    tools.code = 1;
    auto f = make("I_VCCS", mn_Function);
    // A nonzero start, so that keeping the value and clearing it give different results.
    f->m_ic.SetFormulaVal(3);
    // With -1 the tool leaves the function's IC alone; with 0 it writes that value into it.
    tools.functions = -1;
    f->CirTools(&tools);
    EXPECT_EQ(f->m_ic.m_value, 3);
    tools.functions = 0;
    f->CirTools(&tools);
    EXPECT_EQ(f->m_ic.m_value, 0);
}

// ---- file form ------------------------------------------------------------------

std::string written_text(CCmp& cmp, bool with_ic)
{
    // The node decides the direction of SerializeCmp: one created by name is written to, one
    // filled by ExecuteNode is read from.
    CXMLNode node("Cmp");
    EXPECT_TRUE(cmp.SerializeCmp(&node, false, with_ic));
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

// Covers a full write and read, then a node with a value outside the allowed range, then a null
// node.
TEST(ElemVCVSFile, RoundTripAndRefusedType)
{
    auto e = make("V_CCVS", mn_VCO);
    // K, like the threshold, width, maximum, frequency and IC below, is not a VCO parameter, so
    // set_param would not find it by name. The file must still carry it, or switching models after
    // loading would lose the value.
    e->m_k.SetFormulaVal(2.5);
    // Holds a less-than sign and quotes, which have to be escaped in an attribute and restored on
    // reading.
    e->m_func = "x<1?\"a\":x";
    set_param(*e, "V0", "-1");
    set_param(*e, "V1", "4");
    set_param(*e, "dFdI", "100");
    e->m_vcotype = 3;
    set_param(*e, "Phase", "45");
    e->m_thr.SetFormulaVal(0.5);
    e->m_width.SetFormulaVal(2e-3);
    e->m_max.SetFormulaVal(3);
    e->m_fpwm.SetFormulaVal(1e3);
    e->m_ic.SetFormulaVal(6);
    const std::string with_ic = written_text(*e, true);
    // The leading space keeps the search from matching the end of a longer attribute name.
    EXPECT_NE(with_ic.find(" ic=\"6\""), std::string::npos) << with_ic;
    EXPECT_EQ(written_text(*e, false).find(" ic="), std::string::npos);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(with_ic, 1), 0);
    // Made without a model, so VCO below can only have come from the text.
    auto r = make("V_CCVS");
    ASSERT_TRUE(r->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(), AnsiString());
    EXPECT_EQ(r->m_model, mn_VCO);
    EXPECT_EQ(r->m_k.m_value, 2.5);
    EXPECT_EQ(r->m_func, e->m_func);
    EXPECT_EQ(r->m_v0.m_value, -1);
    EXPECT_EQ(r->m_v1.m_value, 4);
    EXPECT_EQ(r->m_dfdv.m_value, 100);
    EXPECT_EQ(r->m_vcotype, 3);
    EXPECT_EQ(r->m_phase.m_value, 45);
    EXPECT_EQ(r->m_thr.m_value, 0.5);
    EXPECT_EQ(r->m_width.m_value, 2e-3);
    EXPECT_EQ(r->m_max.m_value, 3);
    EXPECT_EQ(r->m_fpwm.m_value, 1e3);
    EXPECT_EQ(r->m_ic.m_value, 6);
    // Type 3 is the last waveform accepted; its name is available here because the model read back
    // is VCO.
    EXPECT_EQ(elemtest::param_texts(*r).at("Type"), "Sawtooth");

    // No such waveform: refused, the old Type kept.
    CXMLNode bad;
    ASSERT_GT(bad.ExecuteNode("<Cmp type=\"V_VCVS\" name=\"E2\" model=\"VCO\" vcotype=\"4\" />", 1), 0);
    auto b = make("V_VCVS");
    // Differs from the 4 in the node, so a kept value can be told from one taken over.
    b->m_vcotype = 2;
    // A value out of range is reported through the node and does not make the read fail. The
    // message says E2 rather than the E1 given by make, so the name is read before the type is
    // checked.
    EXPECT_TRUE(b->SerializeCmp(&bad, false, true));
    EXPECT_EQ(bad.GetNodeError(), AnsiString("E2 : Type out of range = 4"));
    EXPECT_EQ(b->m_vcotype, 2);
    EXPECT_FALSE(b->SerializeCmp(nullptr, false, true));
}

// Reads a stored schematic, compares its text after a second write, and solves that same loaded
// document.
TEST(ElemVCVSFile, FixtureReadsWritesBackAndSolves)
{
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/ElemVCVS_sources.zq9").c_str()));
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    // A missing level gives null here and is caught by the one assertion below.
    CXMLNode* cir = doc_node ? doc_node->GetNode("Cir", 0) : nullptr;
    CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
    ASSERT_NE(cmps, nullptr);
    AnsiString text;
    // The reference is the file's subtree written by the same writer, so spacing in the file
    // itself cannot cause a difference.
    cmps->WriteToString(text);
    CBench b;
    CXMLNode node;
    ASSERT_GT(node.ExecuteNode(text, 1), 0);
    ASSERT_TRUE(b.doc->m_cmps->SerializeCmps(&node));
    EXPECT_EQ(node.GetNodeError(), AnsiString());
    CXMLNode out("Cmps");
    ASSERT_TRUE(b.doc->m_cmps->SerializeCmps(&out));
    AnsiString written;
    out.WriteToString(written);
    EXPECT_EQ(written.str(), text.str());
    // 2 V at node 1; E1 doubles it to 4 V; G1 drives 4 V * 1m A/V through
    // 500 ohms (2 V) into F1's control short; F1 gives -0.5 * 4 mA into 1k.
    ASSERT_TRUE(b.Static()) << b.Error();
    // Each resistor is read at its pin 0. For R2 that is the full 2 V, because its other end is
    // held at 0 V by F1's control.
    const auto volt = [&](const char* name) { return b.Volt(b.doc->m_cmps->GetCmp(AnsiString(name)), 0); };
    EXPECT_NEAR(volt("R1"), 4, kTol);
    EXPECT_NEAR(volt("R2"), 2, kTol);
    EXPECT_NEAR(volt("R3"), -2, kTol);
}

}  // namespace elem_vcvs_test
