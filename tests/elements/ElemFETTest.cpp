// FETs: type records, parameter checks, the file form, initial conditions,
// the region and body-diode decisions, and static and transient circuits
// against hand-worked results.

#include "ElemC.h"
#include "ElemD.h"
#include "ElemFET.h"
#include "ElemL.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include "CirTools.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_fet_test {

using elemtest::model_names;
using elemtest::param_rows;
using elemtest::param_texts;
using elemtest::set_param;
using elemtest::set_params;

// The FET records are not in the global registry yet: the tests make
// components from a registry of their own with the elements around them.
const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemFET::m_elemtype[0], &CElemFET::m_elemtype[1], &CElemR::m_elemtype[0], &CElemV::m_elemtype[0],
        &CElemC::m_elemtype[0],   &CElemL::m_elemtype[0],   &CElemD::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemFET> make(const char* id, int model = 0)
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* f = dynamic_cast<CElemFET*>(cmp);
    EXPECT_NE(f, nullptr) << id;
    if (!f) {
        delete cmp;
        return nullptr;
    }
    f->m_name = "M1";
    if (model)
        f->m_model = model;
    return std::unique_ptr<CElemFET>(f);
}

using Params = std::initializer_list<std::pair<const char*, const char*>>;

std::string num(double v)
{
    return DoubleToStr(v).str();
}

class CBench : public CRunBench {
public:
    CBench()
    {
        doc->m_cmps->m_elemset = &registry();
        run_mode = 0;  // constant steps
    }

    template <class T = CCmp>
    T* Add(const char* id, const char* name, std::initializer_list<int> nodes, Params params = {}, int model = 0)
    {
        return dynamic_cast<T*>(elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params));
    }
    CElemFET* Fet(const char* id, int model, std::initializer_list<int> nodes, Params params = {})
    {
        return Add<CElemFET>(id, "M1", nodes, params, model);
    }
    // A constant source from minus to plus.
    void Source(const char* name, int minus, int plus, double v)
    {
        Add("V_V", name, {minus, plus}, {{"V", num(v).c_str()}});
    }

};

// ---- records ------------------------------------------------------------------

TEST(ElemFETTypes, RecordsModelsAndParameters)
{
    const struct {
        const char* id;
        int number, help;
        const char* descr;
    } rows[] = {{"T_NFET", 68, 10620, "N-FET"}, {"T_PFET", 69, 10630, "P-FET"}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SElemType& t = CElemFET::m_elemtype[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(t.id, rows[i].id);
        EXPECT_EQ(t.number, rows[i].number);
        EXPECT_EQ(t.pin_count, 3);
        EXPECT_EQ(t.help, rows[i].help);
        EXPECT_STREQ(t.descr, rows[i].descr);
        EXPECT_EQ(model_names(t.models), "Linear,Switch,Switch-D,FET,FET-D,SubCir");
        auto f = make(rows[i].id);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->m_node_count, 3);
        EXPECT_EQ(f->m_model, mn_Linear);
        EXPECT_TRUE(std::isnan(f->m_current));
    }
    // Only the body-diode models draw differently for N and P.
    for (int m = 0; m < 6; ++m)
        EXPECT_EQ(CElemFET::m_models_n[m].picture != CElemFET::m_models_p[m].picture, m == 2 || m == 4) << m;

    const int all = mtV | mtI | mtP | mtState;
    const struct {
        int index, number, main, extra, traces;
        const char* params;
        std::map<std::string, std::string> defaults;
    } models[] = {
        {0, 18, 0, 1, mtV | mtI | mtP, "S:12:A/V,f1:12:Hz,IC:12:A", {{"S", "1"}, {"f1", "inf"}, {"IC", ""}}},
        {1, 17, -1, 1, all, "Vth:12:V,IC:14:-", {{"Vth", "0"}, {"IC", "Off"}}},
        {2, 74, -1, 2, all, "Vth:12:V,Vd:12:V,IC:13:-", {{"Vth", "0"}, {"Vd", "700e-3"}, {"IC", "Off"}}},
        {3, 23, -1, 1, all, "S:12:A/V,Vth:12:V,Rdson:12:Ohm,IC:13:-",
         {{"S", "1"}, {"Vth", "0"}, {"Rdson", "1"}, {"IC", "Off"}}},
        {4, 57, -1, 1, all, "S:12:A/V,Vth:12:V,Rdson:12:Ohm,Vd:12:V,IC:13:-",
         {{"S", "1"}, {"Vth", "0"}, {"Rdson", "1"}, {"Vd", "700e-3"}, {"IC", "Off"}}},
        {5, 10, -2, 0, mtV, "", {}},
    };
    for (const auto& m : models) {
        const SElemModel& r = CElemFET::m_models_n[m.index];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.number, m.number);
        EXPECT_EQ(r.main_param, m.main);
        EXPECT_EQ(r.extra, m.extra);
        EXPECT_EQ(r.trace_flags, m.traces);
        EXPECT_EQ(param_rows(r.params), m.params);
        auto f = make("T_PFET", r.number);
        EXPECT_EQ(param_texts(*f), m.defaults);
    }
    auto f = make("T_NFET", mn_FET_D);
    EXPECT_EQ(f->m_f1.m_value, INFINITY);
    // The IC choices list the states in order.
    set_param(*f, "IC", "Diode");
    EXPECT_EQ(f->m_fetd_ic, 4);
}

// ---- parameter checks -----------------------------------------------------------

TEST(ElemFETParams, ChecksAndMessages)
{
    struct SCase {
        const char* id;
        int model;
        std::function<void(CElemFET&)> setup;
        const char* errors;  // empty: the check passes
    };
    const auto bad = [](CFormula CElemFET::*member) {
        return [member](CElemFET& f) {
            (f.*member).m_invalid = true;
            (f.*member).m_value = -1;
        };
    };
    const auto with = [](Params p) {
        const std::vector<std::pair<const char*, const char*>> v(p);
        return [v](CElemFET& f) {
            for (const auto& [n, t] : v)
                set_params(f, {{n, t}});
        };
    };
    const SCase cases[] = {
        {"T_NFET", mn_FET, with({}), ""},
        {"T_NFET", mn_FET, bad(&CElemFET::m_s), "M1 : S : formula error\n"},
        {"T_NFET", mn_FET, with({{"S", "-1"}}), "M1 : S < 0\n"},
        {"T_NFET", mn_FET, with({{"S", "inf"}}), "M1 : S = infinite\n"},
        {"T_PFET", mn_FET, bad(&CElemFET::m_vth), "M1 : Vth : formula error\n"},
        {"T_PFET", mn_FET, with({{"Vth", "-inf"}}), "M1 : Vth = infinite\n"},
        {"T_NFET", mn_FET, bad(&CElemFET::m_rdson), "M1 : Rdson : formula error\n"},
        {"T_NFET", mn_FET, with({{"Rdson", "-2"}}), "M1 : Rdson < 0\n"},
        // Vd is no parameter of FET: not checked.
        {"T_NFET", mn_FET,
         [](CElemFET& f) {
             f.m_rdson.SetFormulaVal(INFINITY);
             f.m_vd.SetFormulaVal(-1);
         },
         "M1 : Rdson = infinite\n"},
        {"T_NFET", mn_FET_D, with({{"S", "-1"}, {"Vth", "inf"}, {"Rdson", "-1"}, {"Vd", "-1"}}),
         "M1 : S < 0\nM1 : Vth = infinite\nM1 : Rdson < 0\nM1 : Vd < 0\n"},
        {"T_PFET", mn_FET_D, bad(&CElemFET::m_vd), "M1 : Vd : formula error\n"},
        {"T_NFET", mn_FET_D, with({{"Vd", "inf"}, {"Rdson", "0"}}), ""},
        {"T_NFET", mn_Switch, bad(&CElemFET::m_vth), "M1 : Vth : formula error\n"},
        {"T_NFET", mn_Switch, with({{"Vth", "inf"}}), "M1 : Vth = infinite\n"},
        {"T_NFET", mn_Switch, with({{"Vth", "-3"}}), ""},
        {"T_PFET", mn_Switch_D, with({{"Vth", "-inf"}, {"Vd", "-0.1"}}), "M1 : Vth = infinite\nM1 : Vd < 0\n"},
        {"T_PFET", mn_Switch_D, bad(&CElemFET::m_vd), "M1 : Vd : formula error\n"},
        {"T_NFET", mn_Linear, bad(&CElemFET::m_s), "M1 : S : formula error\n"},
        {"T_NFET", mn_Linear, with({{"S", "-inf"}, {"f1", "0"}}), ""},
        {"T_NFET", mn_Linear, bad(&CElemFET::m_f1), "M1 : f1 : formula error\n"},
        {"T_NFET", mn_Linear, with({{"f1", "-1"}}), "M1 : f1 < 0\n"},
        {"T_NFET", mn_SubCir, bad(&CElemFET::m_s), ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto f = make(c.id, c.model);
        ASSERT_TRUE(f);
        c.setup(*f);
        EXPECT_EQ(f->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- file form ------------------------------------------------------------------

std::unique_ptr<CElemFET> round_trip(CElemFET& f, bool with_ic, std::string* attributes = nullptr)
{
    auto fresh = make(f.m_type->id);
    CXMLNode node("Cmp");
    elemtest::xml_copy(f, *fresh, with_ic, &node);
    if (attributes)
        *attributes = elemtest::attribute_names(node, "_txt");
    return fresh;
}

TEST(ElemFETFile, EveryModelsParametersTravel)
{
    auto f = make("T_PFET", mn_FET_D);
    set_params(*f, {{"S", "2.5"}, {"Vth", "-1.5"}, {"Rdson", "50m"}, {"Vd", "0.6"}, {"IC", "Minus"}});
    f->m_model = mn_Linear;
    set_params(*f, {{"f1", "1Meg"}, {"IC", "0.25"}});
    f->m_model = mn_Switch;
    set_params(*f, {{"IC", "On"}});
    f->m_model = mn_Switch_D;
    set_params(*f, {{"IC", "Diode"}});
    f->m_model = mn_FET;
    set_params(*f, {{"IC", "R"}});
    std::string attrs;
    auto back = round_trip(*f, true, &attrs);
    ASSERT_TRUE(back);
    const std::string own = ",k,f1,vth,rdson,vd,ic,s_ic,sd_ic,fet_ic,fetd_ic";
    EXPECT_EQ(attrs.substr(attrs.size() - std::min(attrs.size(), own.size())), own) << attrs;
    EXPECT_EQ(back->m_model, mn_FET);
    for (int m : {mn_Linear, mn_Switch, mn_Switch_D, mn_FET, mn_FET_D}) {
        f->m_model = back->m_model = m;
        EXPECT_EQ(param_texts(*back), param_texts(*f)) << m;
    }
    EXPECT_EQ(back->m_ic.m_value, 0.25);
    EXPECT_EQ(back->m_fetd_ic, 3);
    // Without initial conditions the ICs keep their defaults.
    auto plain = round_trip(*f, false);
    EXPECT_TRUE(plain->m_ic.IsFormulaEmpty());
    EXPECT_EQ(plain->m_s_ic + plain->m_sd_ic + plain->m_fet_ic + plain->m_fetd_ic, 0);
    EXPECT_EQ(plain->m_vth.m_value, -1.5);
}

// A stored state index outside its list would name no state: refused with a
// node error, the old value kept.
TEST(ElemFETFile, OutOfRangeStatesAreRefused)
{
    const struct {
        const char* attr;
        const char* value;
        int CElemFET::*member;
    } cases[] = {
        {"s_ic", "2", &CElemFET::m_s_ic},       {"sd_ic", "3", &CElemFET::m_sd_ic},
        {"fet_ic", "4", &CElemFET::m_fet_ic},   {"fetd_ic", "5", &CElemFET::m_fetd_ic},
        {"fetd_ic", "-1", &CElemFET::m_fetd_ic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attr);
        const std::string text =
            std::string(R"(<Cmp type="T_NFET" name="M1" model="FET" )") + c.attr + "=\"" + c.value + "\" />";
        CXMLNode node;
        ASSERT_GT(node.ExecuteNode(text.c_str(), 1), 0);
        auto f = make("T_NFET");
        (*f).*(c.member) = 1;
        EXPECT_TRUE(f->SerializeCmp(&node, false, true));
        EXPECT_EQ(node.GetNodeError().str().find(std::string("M1 : ") + c.attr + " out of range = " + c.value),
                  0u)
            << node.GetNodeError().str();
        EXPECT_EQ((*f).*(c.member), 1);
    }
}

// The fixture's two FETs read through the component list and write back
// as they were.
TEST(ElemFETFile, SchematicFixtureReadsBack)
{
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/ElemFET_fets.zq9").c_str()));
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
    auto* n = dynamic_cast<CElemFET*>(doc.m_cmps->GetCmp(AnsiString("M1")));
    auto* p = dynamic_cast<CElemFET*>(doc.m_cmps->GetCmp(AnsiString("M2")));
    ASSERT_TRUE(n && p);
    EXPECT_EQ(n->m_model, mn_FET_D);
    EXPECT_EQ(n->m_rdson.m_value, 0.05);
    EXPECT_EQ(n->m_fetd_ic, 4);
    EXPECT_EQ(p->m_model, mn_Switch_D);
    EXPECT_EQ(p->m_vth.m_value, -2);
    EXPECT_EQ(p->m_sd_ic, 1);
    CXMLNode out("Cmps");
    ASSERT_TRUE(doc.m_cmps->SerializeCmps(&out));
    AnsiString written;
    out.WriteToString(written);
    EXPECT_EQ(written, text);
}

// ---- initial conditions -------------------------------------------------------

TEST(ElemFETIC, ModeZeroStartsFromTheInitialCondition)
{
    const struct {
        int model;
        Params params;
        int state;
    } cases[] = {
        {mn_Switch, {{"IC", "On"}}, 1},        {mn_Switch, {{"IC", "Off"}}, 0},
        {mn_Switch_D, {{"IC", "Diode"}}, 2},   {mn_Switch_D, {{"IC", "On"}}, 1},
        {mn_FET, {{"IC", "Minus"}}, 3},        {mn_FET_D, {{"IC", "Diode"}}, 4},
        {mn_FET_D, {{"IC", "R"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto f = make("T_NFET", c.model);
        set_params(*f, c.params);
        f->m_state = 7;
        f->m_last_model = 0;
        ASSERT_TRUE(f->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(f->m_state, c.state);
        // Initialised with this model already: the state stays.
        f->m_last_model = c.model;
        f->m_state = 0;
        f->CalcFunc(nullptr, 0, 0);
        EXPECT_EQ(f->m_state, 0);
    }
    // Linear: the IC only when never initialised; empty means none.
    auto f = make("T_NFET", mn_Linear);
    f->CalcFunc(nullptr, 0, 0);
    EXPECT_TRUE(std::isnan(f->m_current));
    set_params(*f, {{"IC", "0.5"}});
    f->CalcFunc(nullptr, 0, 0);
    EXPECT_EQ(f->m_current, 0.5);
    f->m_current = 2;
    f->m_last_model = mn_Linear;
    f->CalcFunc(nullptr, 0, 0);
    EXPECT_EQ(f->m_current, 2);
}

TEST(ElemFETIC, SaveICTexts)
{
    const struct {
        const char* id;
        int model, state;
        double current;
        const char* stored;
    } cases[] = {
        {"T_NFET", mn_Switch, 1, 0, "IC=On"},
        {"T_PFET", mn_Switch, 0, 0, "IC=Off"},
        {"T_NFET", mn_Switch_D, 2, 0, "IC=Diode"},
        {"T_NFET", mn_FET, 3, 0, "IC=Minus"},
        {"T_PFET", mn_FET_D, 4, 0, "IC=Diode"},
        {"T_NFET", mn_FET_D, 1, 0, "IC=R"},
        {"T_NFET", mn_Linear, 0, 1.0 / 3, "IC=333.333333333e-3"},
        // No recorded current: the IC becomes empty rather than "nan".
        {"T_NFET", mn_Linear, 0, NAN, "IC="},
        {"T_NFET", mn_SubCir, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto f = make(c.id, c.model);
        f->m_state = c.state;
        f->m_current = c.current;
        EXPECT_EQ(f->SaveIC(false).str(), c.model == mn_SubCir ? "" : "IC");
        EXPECT_EQ(f->SaveIC(true).str(), c.stored);
        // What was stored is the IC parameter that the next run starts from.
        if (c.model != mn_SubCir) {
            EXPECT_EQ("IC=" + param_texts(*f)["IC"], c.stored);
        }
    }
    auto f = make("T_NFET", mn_Linear);
    f->m_current = 0.125;
    f->SaveIC(true);
    EXPECT_EQ(f->m_ic.m_value, 0.125);
}

TEST(ElemFETIC, CircuitToolsSetTheLinearAndSwitchICs)
{
    auto f = make("T_NFET");
    f->m_fet_ic = 2;
    SCirTools on;
    on.code = 1;
    on.amplifiers = 1;
    on.diodes = 1;
    f->CirTools(&on);
    EXPECT_EQ(f->m_ic.m_value, 0);
    EXPECT_FALSE(f->m_ic.IsFormulaEmpty());
    EXPECT_EQ(f->m_s_ic, 1);
    SCirTools off;
    off.code = 1;
    f->CirTools(&off);
    EXPECT_TRUE(f->m_ic.IsFormulaEmpty());
    EXPECT_EQ(f->m_s_ic, 0);
    EXPECT_EQ(f->m_fet_ic, 2);
}

// ---- operating points -------------------------------------------------------------

// Source grounded, the gate held by VG, the drain fed by E through R: the
// results follow by hand from each model's branch (S 1 A/V, Vth 1 V or
// -1 V for P, Rdson 1 Ohm, Vd 0.7 V, so |Vov| = 2 V gives I0 = 2 A and
// Vsat = 2 V). Id is the drain current into the drain pin.
TEST(ElemFETStatic, OperatingPoints)
{
    struct SCase {
        const char* name;
        const char* type;
        int model;
        Params params;
        double vg, e, r;
        double vds, id;
        int state;
    };
    const Params n_fet = {{"S", "1"}, {"Vth", "1"}, {"Rdson", "1"}};
    const Params p_fet = {{"S", "1"}, {"Vth", "-1"}, {"Rdson", "1"}};
    const SCase cases[] = {
        {"switch on", "T_NFET", mn_Switch, {{"Vth", "1"}}, 3, 10, 10, 0, 1, 1},
        {"switch off", "T_NFET", mn_Switch, {{"Vth", "1"}, {"IC", "On"}}, 0.5, 10, 10, 10, 0, 0},
        {"P switch on", "T_PFET", mn_Switch, {{"Vth", "-1"}}, -3, -10, 10, 0, -1, 1},
        {"P switch off at Vov 0", "T_PFET", mn_Switch, {{"Vth", "-1"}, {"IC", "On"}}, -1, -10, 10, -10, 0, 0},
        {"switch-D on", "T_NFET", mn_Switch_D, {{"Vth", "1"}}, 3, 10, 10, 0, 1, 1},
        {"switch-D blocks", "T_NFET", mn_Switch_D, {{"Vth", "1"}}, 0, 10, 10, 10, 0, 0},
        {"switch-D body diode", "T_NFET", mn_Switch_D, {{"Vth", "1"}}, 0, -10, 10, -0.7, -0.93, 2},
        {"P switch-D body diode", "T_PFET", mn_Switch_D, {{"Vth", "-1"}}, 0, 10, 10, 0.7, 0.93, 2},
        {"FET off", "T_NFET", mn_FET, n_fet, 0.5, 10, 10, 10, 0, 0},
        {"FET R", "T_NFET", mn_FET, n_fet, 3, 10, 10, 10.0 / 11, 10.0 / 11, 1},
        {"FET Plus", "T_NFET", mn_FET, n_fet, 3, 10, 1, 8, 2, 2},
        {"FET Minus", "T_NFET", mn_FET, n_fet, 3, -10, 1, -8, -2, 3},
        {"P FET Minus", "T_PFET", mn_FET, p_fet, -3, -10, 1, -8, -2, 3},
        {"P FET R", "T_PFET", mn_FET, p_fet, -3, -10, 10, -10.0 / 11, -10.0 / 11, 1},
        {"FET-D R reverse", "T_NFET", mn_FET_D, n_fet, 3, -1, 1, -0.5, -0.5, 1},
        {"FET-D diode, gate on", "T_NFET", mn_FET_D, n_fet, 3, -10, 1, -0.7, -9.3, 4},
        {"FET-D diode, gate off", "T_NFET", mn_FET_D, n_fet, 0, -10, 10, -0.7, -0.93, 4},
        {"FET-D Plus", "T_NFET", mn_FET_D, n_fet, 3, 10, 1, 8, 2, 2},
        {"P FET-D diode", "T_PFET", mn_FET_D, p_fet, 0, 10, 10, 0.7, 0.93, 4},
        {"P FET-D R", "T_PFET", mn_FET_D, p_fet, -3, -10, 10, -10.0 / 11, -10.0 / 11, 1},
        // S 2 A/V: 2 A per volt of V(gate) - V(source), drain to source.
        {"Linear", "T_NFET", mn_Linear, {{"S", "2"}}, 1.5, 10, 1, 7, 3, 0},
        {"P Linear", "T_PFET", mn_Linear, {{"S", "2"}}, -1.5, -10, 1, -7, -3, 0},
        // No transconductance, or a limit at 0 Hz: no current.
        {"Linear S 0", "T_NFET", mn_Linear, {{"S", "0"}}, 1.5, 10, 1, 10, 0, 0},
        {"Linear f1 0", "T_NFET", mn_Linear, {{"f1", "0"}}, 1.5, 10, 1, 10, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        b.Source("VG", 0, 1, c.vg);
        b.Source("E", 0, 2, c.e);
        b.Add("R_R", "R1", {2, 3}, {{"R", num(c.r).c_str()}});
        auto* f = b.Fet(c.type, c.model, {1, 0, 3}, c.params);
        ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
        // Ideal branches solve exactly but for rounding.
        EXPECT_NEAR(b.Volt(f, 2) - b.Volt(f, 1), c.vds, 1e-12);
        EXPECT_NEAR((c.e - b.Volt(f, 2)) / c.r, c.id, 1e-12);
        EXPECT_EQ(f->m_state, c.state);
        double id = 0;
        int na = 0, nb = 0, x = 0;
        double factor = 1;
        if (f->GetTraceNodes(&b.calc, 1, na, nb, x, factor)) {
            EXPECT_EQ(na, b.Node(f, 1));
            EXPECT_EQ(nb, b.Node(f, 2));
            EXPECT_EQ(factor, 0);
            id = b.calc.Y[static_cast<size_t>(x)];
        } else {
            f->GetTraceData(&b.calc, 1, &id, nullptr);
            double p = 0;
            f->GetTraceData(&b.calc, 2, &p, nullptr);
            EXPECT_NEAR(p, c.vds * c.id, 1e-12);
        }
        EXPECT_NEAR(id, c.id, 1e-12);
    }
}

// The FET's four regions against I(Vds) = 0 when off, Vds / Rdson below
// Vsat, +-I0 beyond, with the drain driven by a source: S 0.5, Vth 1,
// Rdson 2, Vgs 5, so I0 = 2 A and Vsat = 4 V. FET-D adds the diode at
// Vds <= -Vd (0.7 V), where the source's current is whatever it takes.
TEST(ElemFETStatic, FourRegions)
{
    const struct {
        int model;
        double vgs, vds, id;
        int state;
    } cases[] = {
        {mn_FET, 0.5, 6, 0, 0},    {mn_FET, 5, 6, 2, 2},     {mn_FET, 5, 4.5, 2, 2},  {mn_FET, 5, 3, 1.5, 1},
        {mn_FET, 5, 0.1, 0.05, 1}, {mn_FET, 5, -3.9, -1.95, 1}, {mn_FET, 5, -4.5, -2, 3}, {mn_FET, 5, -8, -2, 3},
        {mn_FET_D, 5, 3, 1.5, 1},  {mn_FET_D, 5, 6, 2, 2},   {mn_FET_D, 5, -0.6, -0.3, 1},
        {mn_FET_D, 0, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " vgs " + num(c.vgs) + " vds " + num(c.vds));
        CBench b;
        b.Source("VG", 0, 1, c.vgs);
        b.Source("VD", 0, 2, c.vds);
        auto* f = b.Fet("T_NFET", c.model, {1, 0, 2}, {{"S", "0.5"}, {"Vth", "1"}, {"Rdson", "2"}});
        ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
        EXPECT_NEAR(b.Extra(f), c.id, 1e-12);
        EXPECT_EQ(f->m_state, c.state);
    }
    // A source below -Vd on the drain with the gate off: the diode clamps
    // through 1 Ohm, I = -(3 - 0.7) / 1.
    CBench b;
    b.Source("VG", 0, 1, 0);
    b.Source("VD", 0, 2, -3);
    b.Add("R_R", "R1", {2, 3}, {{"R", "1"}});
    auto* f = b.Fet("T_NFET", mn_FET_D, {1, 0, 3}, {{"S", "0.5"}, {"Vth", "1"}, {"Rdson", "2"}});
    ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
    EXPECT_NEAR(b.Extra(f), -2.3, 1e-12);
    EXPECT_EQ(f->m_state, 4);
}

// ---- state decisions ------------------------------------------------------------

// One decision at a time from a set solution: gate, source and drain
// voltages, the channel current and the state before; what a test (not
// applying) answers and the state after applying. Vth 0, S 1, Rdson 1 but
// where stated, Vd 0.7.
TEST(ElemFETState, DecisionsFromASolution)
{
    struct SCase {
        const char* name;
        const char* id;
        int model;
        double rdson, vg, vds, i;
        int before;
        bool change;
        int after;
    };
    const SCase cases[] = {
        {"N FET off at Vov 0 turns on, Plus", "T_NFET", mn_FET, 1, 0, 1, 0, 0, true, 2},
        {"N FET off, gate below", "T_NFET", mn_FET, 1, -0.1, 1, 0, 0, false, 0},
        {"N FET Vds 0 goes to R", "T_NFET", mn_FET, 1, 2, 0, 0, 0, true, 1},
        {"P FET on at Vov 0", "T_PFET", mn_FET, 1, 0, -1, 0, 0, true, 3},
        {"P FET-D needs Vov < 0", "T_PFET", mn_FET_D, 1, 0, -0.5, 0, 0, false, 0},
        {"P FET turning on with Vds > 0 is Plus", "T_PFET", mn_FET, 1, -2, 1, 0, 0, true, 2},
        {"gate off leaves Plus", "T_NFET", mn_FET, 1, -1, 5, 2, 2, true, 0},
        {"R to Plus beyond Vsat", "T_NFET", mn_FET, 1, 2, 2.5, 2.5, 1, true, 2},
        {"R to Minus beyond -Vsat", "T_NFET", mn_FET, 1, 2, -2.5, -2.5, 1, true, 3},
        {"R stays within Vsat", "T_NFET", mn_FET, 1, 2, 1.5, 1.5, 1, false, 1},
        {"Plus back to R", "T_NFET", mn_FET, 1, 2, 1.5, 2, 2, true, 1},
        {"Minus back to R", "T_NFET", mn_FET, 1, 2, -1.5, -2, 3, true, 1},
        {"Rdson 0: short up to I0", "T_NFET", mn_FET, 0, 2, 0, 1.9, 1, false, 1},
        {"Rdson 0: above I0 to Plus", "T_NFET", mn_FET, 0, 2, 0, 2.1, 1, true, 2},
        {"Rdson 0: below -I0 to Minus", "T_NFET", mn_FET, 0, 2, 0, -2.1, 1, true, 3},
        {"FET-D Rdson 0: above I0 to Plus", "T_NFET", mn_FET_D, 0, 2, 0, 2.1, 1, true, 2},
        {"FET-D off, body forward", "T_NFET", mn_FET_D, 1, -1, -0.8, 0, 0, true, 4},
        {"FET-D off, body below Vd", "T_NFET", mn_FET_D, 1, -1, -0.6, 0, 0, false, 0},
        {"FET-D R, body forward", "T_NFET", mn_FET_D, 1, 0.5, -0.8, -0.8, 1, true, 4},
        {"N FET-D Minus, body forward", "T_NFET", mn_FET_D, 1, 2, -2.5, -2, 3, true, 4},
        {"P FET-D Plus, body forward", "T_PFET", mn_FET_D, 1, -2, 2.5, 2, 2, true, 4},
        {"N FET-D Plus, no body check", "T_NFET", mn_FET_D, 1, 2, 2.5, 2, 2, false, 2},
        {"diode, gate off, current reverses", "T_NFET", mn_FET_D, 1, -1, -0.7, 0.1, 4, true, 0},
        {"diode, gate off, conducting", "T_NFET", mn_FET_D, 1, -1, -0.7, -1, 4, false, 4},
        {"diode, Vd > Vsat, |I| < I0 to Minus", "T_NFET", mn_FET_D, 1, 0.5, -0.7, -0.3, 4, true, 3},
        {"diode, Vd > Vsat, |I| > I0 stays", "T_NFET", mn_FET_D, 1, 0.5, -0.7, -0.6, 4, false, 4},
        {"diode, Vd <= Vsat, I above Vds/R to R", "T_NFET", mn_FET_D, 1, 2, -0.7, -0.5, 4, true, 1},
        {"diode, Vd <= Vsat, I below Vds/R stays", "T_NFET", mn_FET_D, 1, 2, -0.7, -5, 4, false, 4},
        {"P diode, gate off, current reverses", "T_PFET", mn_FET_D, 1, 1, 0.7, -0.1, 4, true, 0},
        {"Switch-D body forward", "T_NFET", mn_Switch_D, 1, -1, -0.8, 0, 0, true, 2},
        {"Switch-D on: the gate decides", "T_NFET", mn_Switch_D, 1, -1, -0.8, 0, 1, false, 1},
        {"P Switch-D body forward", "T_PFET", mn_Switch_D, 1, 1, 0.8, 0, 0, true, 2},
        {"Switch: no state search", "T_NFET", mn_Switch, 1, 5, 1, 0, 0, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        auto* f = b.Fet(c.id, c.model, {1, 2, 3});
        f->m_rdson.SetFormulaVal(c.rdson);
        for (int n = 1; n <= 3; ++n)
            b.Add("R_R", ("R" + std::to_string(n)).c_str(), {n, 0});
        ASSERT_TRUE(b.Build()) << b.Error();
        b.calc.status.assign(b.calc.status.size(), 0);
        const double vs = 0.25;  // off ground, so that the source counts
        b.calc.Y[static_cast<size_t>(b.Node(f, 0))] = c.vg + vs;
        b.calc.Y[static_cast<size_t>(b.Node(f, 1))] = vs;
        b.calc.Y[static_cast<size_t>(b.Node(f, 2))] = c.vds + vs;
        // Switch-D's test reads the body diode's current, x1.
        b.calc.Y[static_cast<size_t>(f->m_first_extra + (c.model == mn_Switch_D))] = c.i;
        f->m_state = c.before;
        EXPECT_EQ(f->CheckState(&b.calc, false), c.change);
        EXPECT_EQ(f->m_state, c.before);
        EXPECT_EQ(f->CheckState(&b.calc, true), c.change);
        EXPECT_EQ(f->m_state, c.after);
    }
}

// An undetermined drain moves an off FET-D to its diode when applying; a
// diode state whose current has no solution leaves it.
TEST(ElemFETState, UndeterminedNodesWhenApplying)
{
    CBench b;
    auto* f = b.Fet("T_NFET", mn_FET_D, {1, 2, 3});
    for (int n = 1; n <= 3; ++n)
        b.Add("R_R", ("R" + std::to_string(n)).c_str(), {n, 0});
    ASSERT_TRUE(b.Build()) << b.Error();
    b.calc.Y[static_cast<size_t>(b.Node(f, 0))] = -1;
    b.calc.status[static_cast<size_t>(b.Node(f, 2))] = 1;
    EXPECT_FALSE(f->CheckState(&b.calc, false));
    EXPECT_TRUE(f->CheckState(&b.calc, true));
    EXPECT_EQ(f->m_state, 4);
    b.calc.Y[static_cast<size_t>(f->m_first_extra)] = -1;
    b.calc.status[static_cast<size_t>(f->m_first_extra)] = 255;
    EXPECT_FALSE(f->CheckState(&b.calc, false));
    EXPECT_TRUE(f->CheckState(&b.calc, true));
    EXPECT_EQ(f->m_state, 0);
}

TEST(ElemFETState, ZoneChecksAndRanges)
{
    const struct {
        const char* id;
        int model;
        double vov;
        int before;
        bool change;
        int after;
    } zones[] = {
        {"T_NFET", mn_Switch, 0.1, 0, true, 1},    {"T_NFET", mn_Switch, 0, 1, true, 0},
        {"T_NFET", mn_Switch, 0, 0, false, 0},     {"T_NFET", mn_Switch_D, 0.1, 2, true, 1},
        {"T_NFET", mn_Switch_D, -1, 2, false, 2},  {"T_PFET", mn_Switch, -0.1, 0, true, 1},
        {"T_PFET", mn_Switch, 0, 1, true, 0},      {"T_PFET", mn_Switch_D, 0, 2, false, 2},
        {"T_NFET", mn_FET, 5, 0, false, 0},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(std::string(z.id) + " " + std::to_string(z.model) + " vov " + num(z.vov));
        CBench b;
        auto* f = b.Fet(z.id, z.model, {1, 2, 3}, {{"Vth", "0.5"}});
        for (int n = 1; n <= 3; ++n)
            b.Add("R_R", ("R" + std::to_string(n)).c_str(), {n, 0});
        ASSERT_TRUE(b.Build()) << b.Error();
        b.calc.Y[static_cast<size_t>(b.Node(f, 0))] = 1.5 + z.vov;
        b.calc.Y[static_cast<size_t>(b.Node(f, 1))] = 1;
        f->m_state = z.before;
        bool changed = false;
        EXPECT_TRUE(f->CheckZone(&b.calc, false, changed));
        EXPECT_EQ(changed, z.change);
        EXPECT_EQ(f->m_state, z.before);
        EXPECT_TRUE(f->CheckZone(&b.calc, true, changed));
        EXPECT_EQ(f->m_state, z.after);
    }
    const struct {
        int model;
        bool more;
        int hi;
    } ranges[] = {{mn_FET, true, 3}, {mn_FET_D, true, 4}, {mn_Switch_D, true, 2}, {mn_Switch, false, 9},
                  {mn_Linear, false, 9}};
    for (const auto& r : ranges) {
        auto f = make("T_PFET", r.model);
        int lo = 9, hi = 9;
        EXPECT_EQ(f->GetMinMaxState(lo, hi), r.more) << r.model;
        if (r.more) {
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, r.hi);
        }
    }
    auto f = make("T_NFET");
    f->CalcFunc(nullptr, 14, 0);
    EXPECT_EQ(std::vector<int>(f->m_nodes.begin() + 3, f->m_nodes.begin() + 6), (std::vector<int>{1, 1, 1}));
}

// ---- Linear ---------------------------------------------------------------------

// Linear with f1: c dI/dt + I = S Vgs with c = |S| / (2 pi f1), so the
// corner lies at f1 / |S| (f1 is where the transconductance has fallen to
// about 1 A/V). S 2, f1 1 kHz: tau = 2 / (2 pi 1000) = 318.3 us. A 1 V gate step
// at t = 0 from an IC of 0 A: I = 2 (1 - exp(-t / tau)). Step 1 us
// trapezoidal: within 1e-4 A of the exponential.
TEST(ElemFETLinear, FirstOrderLimitAndInitialCurrent)
{
    CBench b;
    b.Source("VG", 0, 1, 1);
    b.Source("E", 0, 2, 10);
    auto* f = b.Fet("T_NFET", mn_Linear, {1, 0, 2}, {{"S", "2"}, {"f1", "1k"}, {"IC", "0"}});
    const double tau = 2 / (2 * 3.14159265358 * 1000);
    double worst = 0;
    std::string err;
    ASSERT_TRUE(b.Run(1e-6, 1e-3, [&](double t) {
        worst = std::max(worst, std::fabs(b.Extra(f) - 2 * (1 - std::exp(-t / tau))));
    }, err)) << err;
    EXPECT_LT(worst, 1e-4);
}

// A recorded drain current on a node without any other path is removed,
// reported, and the operating point solved without it.
TEST(ElemFETLinear, InitialCurrentOnAnOpenDrainIsRemoved)
{
    CBench b;
    b.Source("VG", 0, 1, 1);
    auto* f = b.Fet("T_NFET", mn_Linear, {1, 0, 2}, {{"f1", "1k"}, {"IC", "0.5"}});
    b.Add("C_C", "C1", {0, 2}, {{"C", "1u"}});
    ASSERT_TRUE(b.Build()) << b.Error();
    b.calc.status.assign(b.calc.status.size(), 0);
    EXPECT_TRUE(f->CalcFunc(&b.calc, 4, 0));
    b.calc.status[static_cast<size_t>(b.Node(f, 2))] = 1;
    b.calc.ClearError();
    EXPECT_FALSE(f->CalcFunc(&b.calc, 4, 0));
    EXPECT_EQ(b.Error(), "M1 : IC removed");
    EXPECT_TRUE(std::isnan(f->m_current));
    EXPECT_TRUE(f->CalcFunc(&b.calc, 4, 0));
}

// S infinite: the drain current holds V(gate) = V(source). With gate and
// drain fed together by 5 V through 1k and the source grounded, the node
// sits at 0 V and the FET takes the 5 mA.
TEST(ElemFETLinear, InfiniteTransconductanceHoldsTheGateAtTheSource)
{
    CBench b;
    b.Source("E", 0, 1, 5);
    b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
    auto* f = b.Fet("T_NFET", mn_Linear, {2, 0, 2}, {{"S", "inf"}});
    ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
    EXPECT_NEAR(b.Volt(f, 0), 0, 1e-15);
    EXPECT_NEAR(b.Extra(f), 5e-3, 1e-15);
}

// AC: the limit's derivative term becomes omega c, c = |S| / (2 pi f1);
// the Switch-D drain current combines channel and body diode, negated for
// the P-FET.
TEST(ElemFETLinear, AcStampAndSwitchDCurrent)
{
    CBench b;
    b.Source("VG", 0, 1, 1);
    b.Add("R_R", "R1", {2, 0}, {{"R", "1"}});
    auto* f = b.Fet("T_NFET", mn_Linear, {1, 0, 2}, {{"S", "-4"}, {"f1", "1k"}});
    ASSERT_TRUE(b.Build(false)) << b.Error();
    b.calc.dynamic = 1;
    b.calc.transient = false;
    b.calc.omega = 100;
    ASSERT_TRUE(b.calc.FillMatr());
    const int x = f->m_first_extra;
    EXPECT_NEAR(b.calc.C[x][x], 100 * 4 / (2 * 3.14159265358 * 1000), 1e-15);
    // The row x - S (V(gate) - V(source)) = 0.
    EXPECT_EQ(b.calc.B[x][x], 1);
    EXPECT_EQ(b.calc.B[x][b.Node(f, 0)], 4);

    for (const char* id : {"T_NFET", "T_PFET"}) {
        SCOPED_TRACE(id);
        const bool p = std::string(id) == "T_PFET";
        CBench d;
        d.Add("R_R", "R1", {1, 0});
        d.Add("R_R", "R2", {2, 0});
        d.Add("R_R", "R3", {3, 0});
        auto* m = d.Fet(id, mn_Switch_D, {1, 2, 3});
        ASSERT_TRUE(d.Build(false)) << d.Error();
        const auto at = [&](std::vector<double>& v, int i, double value) { v[static_cast<size_t>(i)] = value; };
        at(d.calc.X, m->m_first_extra, 3);
        at(d.calc.X, m->m_first_extra + 1, 1);
        at(d.calc.X_im, m->m_first_extra, 0.5);
        at(d.calc.X_im, m->m_first_extra + 1, 0.25);
        d.calc.transient = false;
        double re = 0, im = 0;
        m->GetTraceData(&d.calc, 1, &re, &im);
        EXPECT_EQ(re, p ? -4 : 2);
        EXPECT_EQ(im, p ? -0.75 : 0.25);
        int na = 0, nb = 0, k = 0;
        double factor = 0;
        EXPECT_FALSE(m->GetTraceNodes(&d.calc, 2, na, nb, k, factor));
        EXPECT_TRUE(m->GetTraceNodes(&d.calc, 0, na, nb, k, factor));
    }
}

// ---- transient runs -------------------------------------------------------------

// A gate pulse of 10 V from 20 us to 50 us (period 100 us, no rise) on each
// switching model, drain fed by 10 V through 10 Ohm: the current is 1 A
// (FET: Vov 9.5 V, Rdson 1, in R: 10 / 11 A) while the FET conducts, else 0,
// exactly at every accepted point. Fixed 1 us steps land on the edges; the
// point at an edge still has the gate's old level. The state search of FET
// and FET-D redoes the step after an edge in the new region, so they
// conduct from that step on; the switch models follow the gate at the zone
// check after a point, so they conduct from the next step on.
TEST(ElemFETTran, GatePulseSwitchesAtTheEdges)
{
    const struct {
        const char* id;
        int model;
        double on_current;
        int lag;  // steps after the one that follows the edge
    } cases[] = {
        {"T_NFET", mn_Switch, 1, 1},       {"T_NFET", mn_Switch_D, 1, 1},     {"T_NFET", mn_FET, 10.0 / 11, 0},
        {"T_NFET", mn_FET_D, 10.0 / 11, 0}, {"T_PFET", mn_Switch, -1, 1},      {"T_PFET", mn_Switch_D, -1, 1},
        {"T_PFET", mn_FET, -10.0 / 11, 0}, {"T_PFET", mn_FET_D, -10.0 / 11, 0},
    };
    const double step = 1e-6;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        const double s = std::string(c.id) == "T_PFET" ? -1 : 1;
        CBench b;
        b.Add("V_V", "VG", {0, 1},
              {{"V0", "0"}, {"V1", num(10 * s).c_str()}, {"Period", "100u"}, {"Width", "30u"}, {"Rise", "0"},
               {"Fall", "0"}, {"Delay", "20u"}},
              mn_Pulse);
        b.Source("E", 0, 2, 10 * s);
        CCmp* r = b.Add("R_R", "R1", {2, 3}, {{"R", "10"}});
        b.Fet(c.id, c.model, {1, 0, 3}, {{"Vth", num(0.5 * s).c_str()}});
        const double on = 20e-6 + c.lag * step, off = 50e-6 + c.lag * step;
        double t_on = -1, t_off = -1, worst = 0;
        int points = 0;
        std::string err;
        ASSERT_TRUE(b.Run(step, 90e-6, [&](double t) {
            const double i = (b.Volt(r, 0) - b.Volt(r, 1)) / 10;
            if (i != 0 && t_on < 0)
                t_on = t;
            if (i == 0 && t_on >= 0 && t_off < 0)
                t_off = t;
            const bool want = t > on + 1e-12 && t < off + 1e-12;
            worst = std::max(worst, std::fabs(i - (want ? c.on_current : 0)));
            ++points;
        }, err)) << err;
        EXPECT_GT(points, 85);
        // Step times are sums of 1 us steps: equal to 1e-12 s.
        EXPECT_NEAR(t_on, on + step, 1e-12);
        EXPECT_NEAR(t_off, off + step, 1e-12);
        // Ideal branches: exact but for rounding.
        EXPECT_LT(worst, 1e-12);
    }
}

// Buck converter: 12 V, 100 kHz, duty 0.5, 100 uH, 10 uF, 10 Ohm. A high
// side N-FET switch driven from its source with an ideal freewheeling diode,
// or a half bridge of two Switch-D FETs driven in antiphase. In continuous
// conduction (ripple 0.3 A against 0.6 A load) the mean output is D Vin =
// 6 V. The LC filter rings down with 2RC = 200 us; after 3 ms (15 time
// constants) the mean over the last 1 ms (100 periods), integrated over the
// accepted points, is within 1 %: the step after each edge integrates the
// jump of the switching node over a fraction of a step, which with 50 ns steps
// costs about 0.5 % of the on-time.
TEST(ElemFETTran, BuckConverterMeanIsDutyTimesInput)
{
    for (const bool half_bridge : {false, true}) {
        SCOPED_TRACE(half_bridge ? "half bridge" : "switch and diode");
        CBench b;
        b.Source("VIN", 0, 1, 12);
        const auto pulse = [&](const char* name, int minus, int plus, const char* delay) {
            b.Add("V_V", name, {minus, plus},
                  {{"V0", "0"}, {"V1", "10"}, {"Period", "10u"}, {"Width", "5u"}, {"Rise", "0"}, {"Fall", "0"},
                   {"Delay", delay}},
                  mn_Pulse);
        };
        // Node 2 is the switching node, 3 the high gate, 4 the low gate.
        pulse("VGH", 2, 3, "0");
        if (half_bridge) {
            b.Add("T_NFET", "MH", {3, 2, 1}, {{"Vth", "1"}, {"Vd", "0"}}, mn_Switch_D);
            pulse("VGL", 0, 4, "5u");
            b.Add("T_NFET", "ML", {4, 0, 2}, {{"Vth", "1"}, {"Vd", "0"}}, mn_Switch_D);
        } else {
            b.Add("T_NFET", "MH", {3, 2, 1}, {{"Vth", "1"}}, mn_Switch);
            b.Add("D_D", "D1", {2, 0}, {{"Vd", "0"}});
        }
        b.Add("L_L", "L1", {2, 5}, {{"L", "100u"}, {"IC", "0"}});
        b.Add("C_C", "C1", {0, 5}, {{"C", "10u"}, {"IC", "0"}});
        CCmp* r = b.Add("R_R", "RL", {5, 0}, {{"R", "10"}});
        double area = 0, span = 0, t_prev = -1, v_prev = 0;
        std::string err;
        ASSERT_TRUE(b.Run(0.05e-6, 3e-3, [&](double t) {
            const double v = b.Volt(r, 0);
            if (t_prev >= 2e-3) {
                area += 0.5 * (v + v_prev) * (t - t_prev);
                span += t - t_prev;
            }
            t_prev = t;
            v_prev = v;
        }, err)) << err;
        ASSERT_GT(span, 0.99e-3);
        EXPECT_NEAR(area / span, 6, 0.01 * 6);
    }
}

}  // namespace elem_fet_test
