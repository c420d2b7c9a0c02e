// Bipolar transistors: type records, parameter checks, the file form,
// initial conditions, and common-emitter stages solved statically, in
// transient runs and in AC against hand-worked results.

#include "ElemR.h"
#include "ElemT.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include "CirTools.h"
#include "Param.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_t_test {

using elemtest::kTwoPi;
using elemtest::model_names;
using elemtest::param_rows;
using elemtest::set_param;
using elemtest::set_params;

// The transistor records are not in the global registry yet: the tests use
// a registry of their own with the elements around them.
const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemT::m_elemtype[0], &CElemT::m_elemtype[1],
                                               &CElemR::m_elemtype[0], &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemT> make(const char* id, int model = 0)
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* t = dynamic_cast<CElemT*>(cmp);
    EXPECT_NE(t, nullptr) << id;
    if (!t) {
        delete cmp;
        return nullptr;
    }
    t->m_name = "T1";
    if (model)
        t->m_model = model;
    return std::unique_ptr<CElemT>(t);
}

using Params = std::initializer_list<std::pair<const char*, const char*>>;

class CBench : public CRunBench {
public:
    CBench()
    {
        doc->m_cmps->m_elemset = &registry();
        run_mode = 0;  // constant steps
    }

    CCmp* Add(const char* id, const char* name, std::initializer_list<int> nodes, Params params = {}, int model = 0)
    {
        return (elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params));
    }

};

// The collector current into the collector pin, as its I trace reads it.
double collector_current(CBench& b, CElemT* t)
{
    int na = 0, nb = 0, extra = 0;
    double r = 0;
    if (t->GetTraceNodes(&b.calc, 1, na, nb, extra, r))
        return b.calc.Y[static_cast<size_t>(extra)];
    double v = 0;
    t->GetTraceData(&b.calc, 1, &v, nullptr);
    return v;
}

// The common-emitter stage: Vcc on node 1, the base source Vs on node 2,
// Rb 10k into the base (node 3), Rc 1k from Vcc to the collector (node 4),
// the emitter grounded.
struct SStage {
    CBench b;
    CCmp* vs;
    CElemT* t;
    SStage(const char* id, int model, Params params, double vcc, double v_base, int vs_model = 0,
           Params vs_params = {})
    {
        b.Add("V_V", "Vcc", {0, 1}, {{"V", std::to_string(vcc).c_str()}});
        vs = b.Add("V_V", "Vs", {0, 2}, vs_params, vs_model);
        if (!vs_model)
            set_param(*vs, "V", std::to_string(v_base).c_str());
        b.Add("R_R", "Rb", {2, 3}, {{"R", "10k"}});
        b.Add("R_R", "Rc", {1, 4}, {{"R", "1k"}});
        t = dynamic_cast<CElemT*>(b.Add(id, "T1", {3, 0, 4}, params, model));
    }
};

// The ideal-junction solution is exact but for the rounding of a few
// eliminations.
void expect_exact(double value, double expected, const char* what)
{
    EXPECT_NEAR(value, expected, 1e-12 + 1e-9 * std::fabs(expected)) << what;
}

// ---- records ------------------------------------------------------------------

TEST(ElemTTypes, RecordsModelsAndDefaults)
{
    const char* ids[] = {"T_TNPN", "T_TPNP"};
    const int numbers[] = {66, 67}, helps[] = {10600, 10610};
    const char* descr[] = {"NPN transistor", "PNP transistor"};
    for (int i = 0; i < 2; ++i) {
        const SElemType& r = CElemT::m_elemtype[i];
        SCOPED_TRACE(ids[i]);
        EXPECT_STREQ(r.id, ids[i]);
        EXPECT_EQ(r.number, numbers[i]);
        EXPECT_EQ(r.pin_count, 3);
        EXPECT_EQ(r.mirror, -1);
        EXPECT_EQ(r.help, helps[i]);
        EXPECT_STREQ(r.descr, descr[i]);
        EXPECT_EQ(model_names(r.models), "Linear,Switch,Transistor,SubCir");
        const CPin* p = r.views[0].pins;
        EXPECT_EQ(p[0].m_pos.x, 0);
        EXPECT_EQ(p[1].m_pos.y, 1);
        EXPECT_EQ(p[1].m_dir, 3);
        EXPECT_TRUE(p[1].m_cursor_pin);
        EXPECT_EQ(p[2].m_pos.y, -1);
        EXPECT_EQ(p[2].m_dir, 1);
        EXPECT_EQ(r.views[1].pins, nullptr);
    }
    struct SModel {
        int number, main, extra, traces;
        const char* params;
    };
    const SModel models[] = {
        {18, 0, 2, mtV | mtI | mtP, "B:12:A/A,f1:12:Hz,IC:12:A"},
        {17, -2, 2, mtV | mtI | mtP | mtState, "Vbe:12:V,IC:14:-"},
        {22, -2, 3, mtV | mtI | mtP | mtState,
         "B:12:A/A,f1:12:Hz,Vbe:12:V,Vsat:12:V,IC:12:A,ICbe:14:-,ICbc:14:-"},
        {10, 0, 0, mtV, ""},
    };
    for (size_t i = 0; i < std::size(models); ++i) {
        const SElemModel& m = CElemT::m_models[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.number, models[i].number);
        EXPECT_EQ(m.main_param, models[i].main);
        EXPECT_EQ(m.extra, models[i].extra);
        EXPECT_EQ(m.trace_flags, models[i].traces);
        EXPECT_EQ(param_rows(m.params), models[i].params);
    }
    // A new transistor: Linear, B 1, f1 infinite, no initial current.
    auto t = make("T_TNPN");
    EXPECT_EQ(t->m_model, mn_Linear);
    EXPECT_EQ(t->m_b.m_value, 1);
    EXPECT_TRUE(std::isinf(t->m_f1.m_value));
    EXPECT_EQ(t->m_vbe.m_value, 0.7);
    EXPECT_EQ(t->m_vsat.m_value, 0);
    EXPECT_TRUE(t->m_ic.IsFormulaEmpty());
    EXPECT_TRUE(std::isnan(t->m_y));
}

// ---- parameter checks -----------------------------------------------------------

TEST(ElemTParams, ChecksAndMessages)
{
    struct SCase {
        int model;
        std::function<void(CElemT&)> setup;
        const char* errors;  // empty: the check passes
    };
    const auto invalid = [](CFormula& f) {
        f.m_invalid = true;
        f.m_value = -1;
    };
    const SCase cases[] = {
        {mn_Linear, [](CElemT&) {}, ""},
        {mn_Linear, [](CElemT& t) { t.m_b.SetFormulaVal(0); t.m_f1.SetFormulaVal(0); }, ""},
        {mn_Linear, [](CElemT& t) { t.m_b.SetFormulaVal(-5); t.m_vbe.SetFormulaVal(-1); }, ""},
        {mn_Linear, [](CElemT& t) { t.m_f1.SetFormulaVal(-1); }, "T1 : f1 < 0\n"},
        {mn_Linear, [&](CElemT& t) { invalid(t.m_b); invalid(t.m_f1); },
         "T1 : B : formula error\nT1 : f1 : formula error\n"},
        {mn_Transistor, [](CElemT& t) { t.m_b.SetFormulaVal(100); t.m_vsat.SetFormulaVal(0.2); }, ""},
        {mn_Transistor, [](CElemT& t) { t.m_b.SetFormulaVal(0); }, "T1 : B <= 0\n"},
        {mn_Transistor, [](CElemT& t) { t.m_b.SetFormulaVal(INFINITY); }, "T1 : B = infinite\n"},
        {mn_Transistor, [](CElemT& t) { t.m_f1.SetFormulaVal(0); }, "T1 : f1 <= 0\n"},
        {mn_Transistor, [](CElemT& t) { t.m_vsat.SetFormulaVal(0.8); }, "T1 : Vsat > Vbe\n"},
        {mn_Transistor, [](CElemT& t) { t.m_vsat.SetFormulaVal(-0.1); }, "T1 : Vsat < 0\n"},
        {mn_Transistor, [](CElemT& t) { t.m_vbe.SetFormulaVal(-1); }, "T1 : Vbe < 0\nT1 : Vsat > Vbe\n"},
        {mn_Transistor, [](CElemT& t) { t.m_vbe.SetFormulaVal(INFINITY); t.m_vsat.SetFormulaVal(INFINITY); },
         "T1 : Vbe = infinite\nT1 : Vsat = infinite\n"},
        {mn_Transistor, [&](CElemT& t) { invalid(t.m_b); invalid(t.m_f1); invalid(t.m_vbe); invalid(t.m_vsat); },
         "T1 : B : formula error\nT1 : f1 : formula error\nT1 : Vbe : formula error\nT1 : Vsat : formula error\n"},
        {mn_Switch, [](CElemT& t) { t.m_vbe.SetFormulaVal(INFINITY); }, "T1 : Vbe = infinite\n"},
        {mn_Switch, [](CElemT& t) { t.m_vbe.SetFormulaVal(-1); }, "T1 : Vbe < 0\n"},
        {mn_Switch, [&](CElemT& t) { invalid(t.m_vbe); }, "T1 : Vbe : formula error\n"},
        {mn_SubCir, [&](CElemT& t) { invalid(t.m_vbe); t.m_b.SetFormulaVal(0); }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto t = make("T_TNPN", c.model);
        c.setup(*t);
        EXPECT_EQ(t->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- file form ------------------------------------------------------------------

std::unique_ptr<CElemT> round_trip(CElemT& t, bool with_ic, std::string* written = nullptr)
{
    auto fresh = make(t.m_type->id);
    CXMLNode node("Cmp");
    elemtest::xml_copy(t, *fresh, with_ic, &node);
    if (written) {
        AnsiString text;
        node.WriteToString(text);
        *written = text.str();
    }
    return fresh;
}

TEST(ElemTFile, RoundTripAndRefusedStates)
{
    auto t = make("T_TPNP", mn_Transistor);
    set_params(*t, {{"B", "150"}, {"f1", "250Meg"}, {"Vbe", "0.65"}, {"Vsat", "0.1"}, {"IC", "-2m"},
                    {"ICbe", "On"}, {"ICbc", "On"}});
    t->m_icSwitch = 1;
    std::string text;
    auto back = round_trip(*t, true, &text);
    for (const char* a : {" k=", " f1=", " vbe=", " vsat=", " ic=", " s_ic=\"1\"", " be_ic=\"1\"", " bc_ic=\"1\""})
        EXPECT_NE(text.find(a), std::string::npos) << a << " in " << text;
    EXPECT_EQ(back->m_model, mn_Transistor);
    EXPECT_EQ(elemtest::param_texts(*back), elemtest::param_texts(*t));
    EXPECT_EQ(back->m_icSwitch, 1);
    // Without initial conditions they keep their defaults.
    auto plain = round_trip(*t, false);
    EXPECT_TRUE(plain->m_ic.IsFormulaEmpty());
    EXPECT_EQ(plain->m_icBE + plain->m_icBC + plain->m_icSwitch, 0);
    EXPECT_EQ(plain->m_b.m_value, 150);
    // The default f1 is infinite and reads back so.
    auto fresh = make("T_TNPN");
    EXPECT_TRUE(std::isinf(round_trip(*fresh, true)->m_f1.m_value));

    // A stored state other than 0 or 1 is no state: refused, value kept.
    CXMLNode node;
    ASSERT_GT(node.ExecuteNode(R"(<Cmp type="T_TNPN" name="T1" model="Transistor" s_ic="1" be_ic="2" bc_ic="-1" />)", 1),
              0);
    auto r = make("T_TNPN");
    r->m_icBC = 1;
    EXPECT_TRUE(r->SerializeCmp(&node, false, true));
    EXPECT_EQ(node.GetNodeError().str(), "T1 : be_ic out of range = 2\nT1 : bc_ic out of range = -1");
    EXPECT_EQ(r->m_icSwitch, 1);
    EXPECT_EQ(r->m_icBE, 0);
    EXPECT_EQ(r->m_icBC, 1);
    EXPECT_FALSE(r->SerializeCmp(nullptr, false, true));
}

// The fixture reads through the component list and writes back as it was.
TEST(ElemTFile, SchematicFixtureReadsBack)
{
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/ElemT_transistors.zq9").c_str()));
    CXMLNode* cmps = root.GetNode("Doc", 0)->GetNode("Cir", 0)->GetNode("Cmps", 0);
    ASSERT_NE(cmps, nullptr);
    AnsiString text;
    cmps->WriteToString(text);
    CDoc doc;
    doc.m_cmps->m_elemset = &registry();
    CXMLNode in;
    ASSERT_GT(in.ExecuteNode(text, 1), 0);
    ASSERT_TRUE(doc.m_cmps->SerializeCmps(&in));
    EXPECT_EQ(in.GetNodeError(), AnsiString());
    auto* q1 = dynamic_cast<CElemT*>(doc.m_cmps->GetCmp(AnsiString("Q1")));
    auto* q2 = dynamic_cast<CElemT*>(doc.m_cmps->GetCmp(AnsiString("Q2")));
    ASSERT_TRUE(q1 && q2);
    EXPECT_EQ(q1->m_model, mn_Transistor);
    EXPECT_EQ(q1->m_b.m_value, 100);
    EXPECT_EQ(q1->m_vsat.m_value, 0.2);
    EXPECT_EQ(q1->m_icBE, 1);
    EXPECT_EQ(q2->m_model, mn_Linear);
    EXPECT_EQ(q2->m_f1.m_value, 1e8);
    EXPECT_EQ(q2->m_ic.m_value, 0.002);
    CXMLNode out("Cmps");
    ASSERT_TRUE(doc.m_cmps->SerializeCmps(&out));
    AnsiString written;
    out.WriteToString(written);
    EXPECT_EQ(written, text);
}

// ---- initial conditions and tools ------------------------------------------------

TEST(ElemTIC, ModeZeroAndSaveIC)
{
    struct SCase {
        int model;
        int state, sw;
        double y;
        const char* stored;  // SaveIC(true)
        const char* names;   // SaveIC(false)
    };
    const SCase cases[] = {
        {mn_Switch, 1, 1, NAN, "IC=On", "IC"},
        {mn_Switch, 1, 0, NAN, "IC=Off", "IC"},
        {mn_Linear, 0, 0, 0.0025, "IC=2.5e-3", "IC"},
        {mn_Linear, 0, 0, NAN, "IC=", "IC"},
        {mn_Transistor, 3, 0, 0.0098, "IC=9.8e-3,ICbe=On,ICbc=On", "IC,ICbe,ICbc"},
        {mn_Transistor, 1, 0, -0.005, "IC=-5e-3,ICbe=On,ICbc=Off", "IC,ICbe,ICbc"},
        {mn_SubCir, 3, 1, 1, "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " " + c.stored);
        auto t = make("T_TNPN", c.model);
        t->m_state = c.state;
        t->m_switch = c.sw;
        t->m_y = c.y;
        EXPECT_EQ(t->SaveIC(false).str(), c.names);
        EXPECT_EQ(t->SaveIC(true).str(), c.stored);
        // What was stored is what the next run starts from.
        t->m_state = t->m_switch = 7;
        t->m_y = 1234;
        t->m_last_model = 0;
        ASSERT_TRUE(t->CalcFunc(nullptr, 0, 0));
        if (c.model == mn_Switch) {
            EXPECT_EQ(t->m_state, c.sw);
            EXPECT_EQ(t->m_switch, c.sw);
        } else if (c.model != mn_SubCir) {
            EXPECT_EQ(std::isnan(t->m_y), std::isnan(c.y));
            if (!std::isnan(c.y)) {
                EXPECT_EQ(t->m_y, c.y);
            }
        }
        if (c.model == mn_Transistor) {
            EXPECT_EQ(t->m_state, c.state);
        }
        // A re-initialisation within the run keeps the present state.
        t->m_last_model = c.model;
        t->m_state = 2;
        t->m_y = 5;
        t->CalcFunc(nullptr, 0, 0);
        EXPECT_EQ(t->m_state, 2);
        EXPECT_EQ(t->m_y, 5);
    }
}

TEST(ElemTTools, InitialConditionsAndVbe)
{
    auto t = make("T_TNPN");
    SCirTools ic;
    ic.code = 1;
    ic.amplifiers = 1;
    ic.diodes = 1;
    t->CirTools(&ic);
    EXPECT_EQ(t->m_ic.m_value, 0);
    EXPECT_EQ(t->m_icSwitch, 1);
    ic.amplifiers = 0;
    ic.diodes = -1;
    t->CirTools(&ic);
    EXPECT_TRUE(t->m_ic.IsFormulaEmpty());
    EXPECT_EQ(t->m_icSwitch, 1);
    SCirTools v;
    v.code = 2;
    v.voltage = 0.6;
    t->CirTools(&v);
    EXPECT_EQ(t->m_vbe.m_value, 0.7);  // the transistors flag is not set
    v.setVbe = true;
    t->CirTools(&v);
    EXPECT_EQ(t->m_vbe.m_value, 0.6);
    t->CirTools(nullptr);
}

// ---- operating points -------------------------------------------------------------

TEST(ElemTStatic, CommonEmitterStage)
{
    // By hand, Rb 10k, Rc 1k, Vcc 10 V, Vbe 0.7 V, Vsat 0.2 V: on, Ib =
    // (Vs - Vbe) / Rb; active Ic = B Ib; saturated Ic = (Vcc - Vsat) / Rc;
    // cut off no current. Linear shorts base and emitter: Ib = Vs / Rb.
    // The PNP rows are the NPN ones with every sign turned.
    struct SCase {
        const char* name;
        int model;
        Params params;
        double vs, v_base, ib, ic;
        int state;
    };
    const Params bjt = {{"B", "100"}, {"Vbe", "0.7"}, {"Vsat", "0.2"}};
    const SCase cases[] = {
        {"transistor active", mn_Transistor, bjt, 1.2, 0.7, 50e-6, 5e-3, 1},
        {"transistor saturated", mn_Transistor, bjt, 5, 0.7, 430e-6, 9.8e-3, 3},
        {"transistor cut off", mn_Transistor, bjt, 0.5, 0.5, 0, 0, 0},
        {"transistor reverse base", mn_Transistor, bjt, -3, -3, 0, 0, 0},
        {"linear new", mn_Linear, {}, 0.5, 0, 50e-6, 50e-6, 0},
        {"linear B 100", mn_Linear, {{"B", "100"}}, 0.5, 0, 50e-6, 5e-3, 0},
        {"linear B 0", mn_Linear, {{"B", "0"}}, 0.5, 0, 50e-6, 0, 0},
        {"linear pole, no IC", mn_Linear, {{"B", "100"}, {"f1", "100Meg"}}, 0.5, 0, 50e-6, 5e-3, 0},
        {"linear pole, IC", mn_Linear, {{"B", "100"}, {"f1", "100Meg"}, {"IC", "2m"}}, 0.5, 0, 50e-6, 2e-3, 0},
        {"switch on", mn_Switch, {{"Vbe", "0.7"}}, 1.2, 0.7, 50e-6, 10e-3, 1},
        {"switch off", mn_Switch, {{"Vbe", "0.7"}}, 0.5, 0.5, 0, 0, 0},
    };
    for (const char* id : {"T_TNPN", "T_TPNP"}) {
        const double s = std::string(id) == "T_TNPN" ? 1 : -1;
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(id) + " " + c.name);
            SStage st(id, c.model, c.params, s * 10, s * c.vs);
            if (c.name == std::string("linear pole, IC"))
                set_param(*st.t, "IC", s > 0 ? "2m" : "-2m");
            ASSERT_EQ(st.b.SolveSettled(), 0) << st.b.Error();
            const CCalc& k = st.b.calc;
            const double vb = k.Y[static_cast<size_t>(st.t->Node(0))];
            const double vc = k.Y[static_cast<size_t>(st.t->Node(2))];
            expect_exact(vb, s * c.v_base, "base voltage");
            expect_exact((s * c.vs - vb) / 10e3, s * c.ib, "base current");
            expect_exact(vc, s * (10 - 1e3 * c.ic), "collector voltage");
            expect_exact(collector_current(st.b, st.t), s * c.ic, "collector current trace");
            EXPECT_EQ(st.t->m_state, c.state);
            if (c.model == mn_Switch) {
                EXPECT_EQ(st.t->m_switch, c.state);
            }
            if (c.name == std::string("transistor saturated")) {
                expect_exact(vc, s * 0.2, "Vce = Vsat");
            }
            // Mode 2 keeps the collector source's current alpha Ie, which
            // the base-collector junction lowers in saturation, with the
            // collector's sign.
            st.t->CalcFunc(&st.b.calc, 2, 0);
            if (c.model == mn_Transistor) {
                expect_exact(st.t->m_y, s * 100.0 / 101.0 * (c.ib + c.ic), "stored collector current");
            }
            // The power trace: what the element takes from both ports.
            double p = 0;
            st.t->GetTraceData(&st.b.calc, 2, &p, nullptr);
            expect_exact(p, vc * s * c.ic + vb * s * c.ib, "power");
        }
    }
}

// ---- transient runs -------------------------------------------------------------

// A base pulse 0 -> 5 V with 100 us edges switches the stage through
// cut-off, the active region and saturation and back. Without f1 every
// accepted point is the static solution at the source's present value (the
// hand formula below) to rounding; the switching instants are bisected,
// so only points within about one step (0.05 V of Vs) of a threshold may
// lag.
TEST(ElemTTran, BasePulseSwitchesTheStage)
{
    struct SCase {
        const char* id;
        int model;
        Params params;
        std::function<double(double)> vc;  // the collector voltage at Vs (NPN signs)
        double window;  // how far from a threshold Vs may be for a lagging point
    };
    const SCase cases[] = {
        {"T_TNPN", mn_Transistor, {{"B", "100"}, {"Vsat", "0.2"}},
         [](double vs) { return 10 - 1e3 * std::min(100 * std::max(0.0, vs - 0.7) / 10e3, 9.8e-3); }, 0.02},
        {"T_TPNP", mn_Transistor, {{"B", "100"}, {"Vsat", "0.2"}},
         [](double vs) { return 10 - 1e3 * std::min(100 * std::max(0.0, vs - 0.7) / 10e3, 9.8e-3); }, 0.02},
        // The switch closes one accepted point after its diode: 1 us later.
        {"T_TNPN", mn_Switch, {}, [](double vs) { return vs > 0.7 ? 0.0 : 10.0; }, 0.06},
    };
    const auto pulse = [](double t) {
        const double c = std::fmod(t - 100e-6, 1e-3);
        if (t < 100e-6 || c >= 600e-6)
            return 0.0;
        return c < 100e-6 ? 5 * c / 100e-6 : c < 400e-6 ? 5.0 : 5 * (1 - (c - 400e-6) / 100e-6);
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        const double s = std::string(c.id) == "T_TNPN" ? 1 : -1;
        const std::string v1 = std::to_string(5 * s);
        SStage st(c.id, c.model, c.params, 10 * s, 0, mn_Pulse,
                  {{"V0", "0"}, {"V1", v1.c_str()}, {"Period", "1m"}, {"Width", "400u"}, {"Rise", "100u"},
                   {"Fall", "100u"}, {"Delay", "100u"}});
        double worst = 0;
        int transitions = 0, last_state = 0, saturated = 0, points = 0;
        std::string err;
        ASSERT_TRUE(st.b.Run(1e-6, 2e-3, [&](double t) {
            const double vc = s * st.b.calc.Y[static_cast<size_t>(st.t->Node(2))];
            const double vs = pulse(t);
            // Off the thresholds the point must match exactly.
            const bool near_edge = std::fabs(vs - 0.7) < c.window || std::fabs(vs - 1.68) < c.window;
            if (!near_edge)
                worst = std::max(worst, std::fabs(vc - c.vc(vs)));
            transitions += st.t->m_state != last_state;
            last_state = st.t->m_state;
            saturated += st.t->m_state == 3;
            ++points;
        }, err)) << err;
        EXPECT_LT(worst, 1e-9);
        EXPECT_GT(points, 2000);
        if (c.model == mn_Transistor) {
            // Per pulse: off -> active -> saturated -> active -> off.
            EXPECT_EQ(transitions, 8);
            EXPECT_GT(saturated, 2 * 300);
        } else {
            EXPECT_EQ(transitions, 4);
            EXPECT_EQ(st.t->m_switch, st.t->m_state);
        }
    }
}

// Linear with B 100 and f1 100 kHz behind a base current step: the
// collector current follows B Ib (1 - exp(-t / tau)), tau = B / (2 pi f1).
// Steps of tau / 160: the backward steps the solver takes after the edge
// are each off by (h / tau)^2 / 2 = 2e-5 of the final value, the
// trapezoidal ones far less.
TEST(ElemTTran, LinearPoleStepResponse)
{
    SStage st("T_TNPN", mn_Linear, {{"B", "100"}, {"f1", "100k"}}, 10, 0, mn_Step,
              {{"V0", "0"}, {"V1", "0.5"}, {"Rise", "0"}, {"Delay", "100u"}});
    const double tau = 100 / (kTwoPi * 1e5), final_ic = 5e-3;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(st.b.Run(1e-6, 1.5e-3, [&](double t) {
        const double expected = t <= 100e-6 ? 0 : final_ic * (1 - std::exp(-(t - 100e-6) / tau));
        worst = std::max(worst, std::fabs(collector_current(st.b, st.t) - expected));
    }, err)) << err;
    EXPECT_LT(worst, 1e-4 * final_ic);
}

// ---- AC -------------------------------------------------------------------------

// Linear with B 100 and f1 100 MHz: the gain Ic / Ib = B / (1 + j f / fp)
// with the pole fp = f1 / B = 1 MHz, 100 at low frequency and through 1 at
// f1. Measured as -Vc / Vs · Rb / Rc on the stage; the AC solution is exact
// but for rounding.
TEST(ElemTAC, LinearGainAndPole)
{
    SStage st("T_TNPN", mn_Linear, {{"B", "100"}, {"f1", "100Meg"}}, 0, 1);
    CCalc& c = st.b.calc;
    c.InitCalc(false);
    c.ResetTimeout();
    c.node_counter = 0;
    ASSERT_TRUE(c.InitCmps(st.b.doc->m_cmps)) << c.error.str();
    c.NodeChange();
    ASSERT_TRUE(c.CreateMatr()) << c.error.str();
    ASSERT_TRUE(c.Linearize()) << c.error.str();
    for (double f : {1e3, 1e6, 1e8}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(c.CalcFreq(f, st.vs), 0) << c.error.str();
        const auto at = [&](int n) { return std::complex<double>(c.X[static_cast<size_t>(n)], c.X_im[static_cast<size_t>(n)]); };
        const std::complex<double> gain = -at(st.t->Node(2)) / at(st.vs->m_nodes[1]) * 10.0;
        const std::complex<double> expected = 100.0 / std::complex<double>(1, f / 1e6);
        EXPECT_NEAR(std::abs(gain - expected), 0, 1e-9 * std::abs(expected));
    }
    c.ClearCalc();
}

// ---- state search and failures ------------------------------------------------------

TEST(ElemTState, RangesZonesAndGroups)
{
    auto t = make("T_TNPN");
    int lo = -1, hi = -1;
    EXPECT_FALSE(t->GetMinMaxState(lo, hi));
    t->m_model = mn_Switch;
    ASSERT_TRUE(t->GetMinMaxState(lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    t->m_model = mn_Transistor;
    ASSERT_TRUE(t->GetMinMaxState(lo, hi));
    EXPECT_EQ(hi, 3);
    // The switch follows its diode one zone step later.
    t->m_model = mn_Switch;
    t->m_state = 1;
    bool changed = false;
    EXPECT_TRUE(t->CheckZone(nullptr, false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(t->m_switch, 0);
    changed = false;
    t->CheckZone(nullptr, true, changed);
    EXPECT_EQ(t->m_switch, 1);
    changed = false;
    t->CheckZone(nullptr, true, changed);
    EXPECT_FALSE(changed);
    // Mode 14 puts all three pins in one group.
    t->CreateCmpNodes(3);
    t->m_nodes.resize(6, 0);
    ASSERT_TRUE(t->CalcFunc(nullptr, 14, 0));
    EXPECT_EQ(std::vector<int>(t->m_nodes.begin() + 3, t->m_nodes.end()), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(t->CalcFunc(nullptr, 15, 0));
}

// A stored collector current on a collector that nothing else holds leaves
// it without solution: the solver drops the IC and solves again.
TEST(ElemTState, UnsolvableICIsRemoved)
{
    CBench b;
    b.Add("V_V", "Vs", {0, 1}, {{"V", "1"}});
    b.Add("R_R", "Rb", {1, 2}, {{"R", "10k"}});
    auto* t = dynamic_cast<CElemT*>(b.Add("T_TNPN", "T1", {2, 0, 3}, {{"B", "100"}, {"f1", "1Meg"}, {"IC", "1m"}}));
    b.Add("V_V", "Vc", {0, 3}, {{"V", "5"}});
    ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
    EXPECT_NEAR(b.calc.Y[static_cast<size_t>(t->m_first_extra)], 1e-3, 1e-15);
    b.calc.status.assign(b.calc.status.size(), 0);
    b.calc.status[static_cast<size_t>(t->Node(2))] = 255;
    EXPECT_FALSE(t->CalcFunc(&b.calc, 4, 0));
    EXPECT_EQ(b.Error(), "T1 : IC removed");
    EXPECT_TRUE(std::isnan(t->m_y));
    EXPECT_TRUE(t->CalcFunc(&b.calc, 4, 0));
}

}  // namespace elem_t_test
