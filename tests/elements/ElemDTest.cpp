// Diodes and thyristors: type records, parameter checks, the file form,
// initial conditions, stamps, the state decisions of the switching search,
// and static and transient circuits against hand-worked results.

#include "ElemC.h"
#include "ElemD.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include "CirTools.h"
#include "Param.h"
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
namespace elem_d_test {

using elemtest::kPi;
using elemtest::model_names;
using elemtest::param_rows;
using elemtest::set_param;
using elemtest::set_params;

// The diode records are not in the global registry yet: the tests make
// components from a registry of their own with the elements around them.
const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemD::m_elemtype[0], &CElemD::m_elemtype[1], &CElemD::m_elemtype[2], &CElemD::m_elemtype[3],
        &CElemD::m_elemtype[4], &CElemD::m_elemtype[5], &CElemD::m_elemtype[6], &CElemD::m_elemtype[7],
        &CElemD::m_elemtype[8], &CElemD::m_elemtype[9], &CElemD::m_elemtype[10], &CElemR::m_elemtype[0],
        &CElemV::m_elemtype[0], &CElemV::m_elemtype[2], &CElemC::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemD> make(const char* id, const char* name = "D1")
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* d = dynamic_cast<CElemD*>(cmp);
    EXPECT_NE(d, nullptr) << id;
    if (!d) {
        delete cmp;
        return nullptr;
    }
    d->m_name = name;
    return std::unique_ptr<CElemD>(d);
}

using Params = std::initializer_list<std::pair<const char*, const char*>>;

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
    // V(pin b) - V(pin a), pins from 0.
    double Across(const CCmp* cmp, int a, int b) const { return Volt(cmp, b) - Volt(cmp, a); }

};

// A sine source V1 of 10 V peak at 50 Hz, + on node.
CCmp* add_sine(CBench& b, int node, int minus = 0)
{
    return b.Add("V_V", "V1", {minus, node},
                 {{"V0", "0"}, {"V1", "10"}, {"Period", "20m"}, {"Phase", "0"}, {"Decay", "0"}, {"Delay", "0"}},
                 mn_Sin);
}

double sine(double t)
{
    return 10 * std::sin(2 * kPi * 50 * t);
}

// ---- records ------------------------------------------------------------------

TEST(ElemDTypes, RecordsModelsAndParameters)
{
    struct SRow {
        const char* id;
        int number, pins, mirror, help;
        const char* descr;
        const char* models;
    };
    const SRow rows[] = {
        {"D_D", 11, 2, 1, 10150, "Diode", "Diode,PWL,Storage,Soft,SubCir"},
        {"D_Z", 12, 2, 1, 10160, "Zener", "Zener,PWL,SubCir"},
        {"D_ZS", 13, 2, 1, 10170, "Bidirectional\nzener", "Zener,PWL,SubCir"},
        {"D_VCT", 14, 4, 1, 10200, "Voltage controlled\nthyristor", "Thyristor,SubCir"},
        {"D_CCT", 15, 4, 1, 10210, "Current controlled\nthyristor", "Thyristor,SubCir"},
        {"D_LCT", 16, 3, 1, 10190, "Logic controlled\nthyristor", "Thyristor,SubCir"},
        {"D_BR", 17, 4, 1, 10180, "Bridge\nrectifier", "Diode"},
        {"D_RING", 18, 4, 1, 10181, "Diode ring", "Diode"},
        {"_D_D45", 19, 2, 2, 10150, "Diode", "Diode,PWL,Storage,Soft,SubCir"},
        {"_D_Z45", 20, 2, 2, 10160, "Zener", "Zener,PWL,SubCir"},
        {"_D_ZS45", 21, 2, 2, 10170, "Bidirectional\nzener", "Zener,PWL,SubCir"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SElemType& t = CElemD::m_elemtype[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(t.id, rows[i].id);
        EXPECT_EQ(t.number, rows[i].number);
        EXPECT_EQ(t.pin_count, rows[i].pins);
        EXPECT_EQ(t.mirror, rows[i].mirror);
        EXPECT_EQ(t.help, rows[i].help);
        EXPECT_STREQ(t.descr, rows[i].descr);
        EXPECT_EQ(model_names(t.models), rows[i].models);
        auto d = make(rows[i].id);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->m_node_count, rows[i].pins);
    }
    // Pins 3 and 4 change places between the two layouts of D_VCT and D_CCT.
    for (int t : {3, 4}) {
        const SElemView* v = CElemD::m_elemtype[t].views;
        EXPECT_EQ(v[0].pins[2].m_pos.x, v[1].pins[3].m_pos.x);
        EXPECT_EQ(v[0].pins[3].m_pos.x, v[1].pins[2].m_pos.x);
        EXPECT_EQ(v[2].pins, nullptr);
    }

    struct SModel {
        const SElemModel* table;
        int index, number, main, extra, traces;
        const char* params;
    };
    const int all = mtV | mtI | mtP | mtState;
    const SModel models[] = {
        {CElemD::m_models_d, 0, 15, 0, 1, all, "Vd:12:V,IC:14:-"},
        {CElemD::m_models_d, 1, 11, -1, 1, all, "pwl:17:-"},
        {CElemD::m_models_d, 2, 42, 0, 2, all, "Vd:12:V,t:12:s,IC:14:-,ICQ:12:A*s"},
        {CElemD::m_models_d, 3, 51, 0, 2, all, "Vd:12:V,t:12:s,ts:12:s,IC:14:-,ICQ:12:A*s"},
        {CElemD::m_models_d, 4, 10, -2, 0, mtV, ""},
        {CElemD::m_models_z, 0, 15, 0, 1, all, "V:12:V,Vd:12:V,IC:13:-"},
        {CElemD::m_models_zs, 0, 15, 0, 1, all, "V:12:V,IC:13:-"},
        {CElemD::m_models_br, 0, 15, 0, 4, mtP, "Vd:12:V"},
        {CElemD::m_models_vct, 0, 15, 0, 1, all, "Vd:12:V,Ihold:12:A,Threshold:12:V,IC:14:-"},
        {CElemD::m_models_cct, 0, 15, 0, 2, all, "Vd:12:V,Ihold:12:A,Threshold:12:A,IC:14:-"},
        {CElemD::m_models_lct, 0, 15, 0, 1, all, "Vd:12:V,Ihold:12:A,IC:14:-"},
    };
    for (const SModel& m : models) {
        const SElemModel& r = m.table[m.index];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.number, m.number);
        EXPECT_EQ(r.main_param, m.main);
        EXPECT_EQ(r.extra, m.extra);
        EXPECT_EQ(r.trace_flags, m.traces);
        EXPECT_EQ(param_rows(r.params), m.params);
    }
}

TEST(ElemDTypes, DefaultsPinTypesAndCharacteristic)
{
    auto z = make("D_Z");
    auto t = make("D_LCT");
    ASSERT_TRUE(z && t);
    EXPECT_EQ(elemtest::param_texts(*z), (std::map<std::string, std::string>{{"V", "8"}, {"Vd", "0"}, {"IC", "Off"}}));
    EXPECT_EQ(elemtest::param_texts(*t), (std::map<std::string, std::string>{{"Vd", "0"}, {"Ihold", "1"}, {"IC", "Off"}}));
    auto v = make("D_VCT");
    EXPECT_EQ(v->m_threshold.m_value, 5);
    EXPECT_EQ(t->GetCmpPinType(2), 2);
    EXPECT_EQ(t->GetCmpPinType(0), 1);
    EXPECT_EQ(v->GetCmpPinType(2), 1);
    EXPECT_EQ(z->m_pwl.m_pwl_text, AnsiString("1.0, 0.0, 1.0"));
    EXPECT_TRUE(z->m_pwl.m_inverse);
    EXPECT_EQ(z->m_pwl.m_int_caption, AnsiString("I(V)"));
    EXPECT_EQ(z->m_pwl.m_value_caption, AnsiString("R, Ohm"));
}

// ---- parameter checks -----------------------------------------------------------

TEST(ElemDParams, ChecksAndMessages)
{
    struct SCase {
        const char* id;
        int model;
        Params params;
        const char* errors;  // empty: the check passes
    };
    const SCase cases[] = {
        {"D_D", mn_Diode, {{"Vd", "0.7"}}, ""},
        {"D_D", mn_Diode, {{"Vd", "-1"}}, "D1 : Vd < 0\n"},
        {"D_D", mn_Diode, {{"Vd", "inf"}}, ""},  // an infinite Vd only keeps it off
        {"D_Z", mn_Diode, {{"V", "-5"}, {"Vd", "-1"}}, "D1 : Vd < 0\nD1 : V < 0\n"},
        {"D_ZS", mn_Diode, {{"V", "-5"}}, "D1 : V < 0\n"},
        {"D_VCT", mn_Diode, {{"Ihold", "-1"}, {"Threshold", "-inf"}}, "D1 : Ihold < 0\nD1 : Threshold = infinite\n"},
        {"D_CCT", mn_Diode, {{"Threshold", "-2"}}, ""},
        {"D_LCT", mn_Diode, {{"Ihold", "-1"}}, "D1 : Ihold < 0\n"},
        {"D_BR", mn_Diode, {{"Vd", "-1"}}, "D1 : Vd < 0\n"},
        {"D_D", mn_Storage, {{"t", "inf"}, {"ICQ", "-1"}}, "D1 : t = infinite\nD1 : ICQ < 0\n"},
        {"D_D", mn_Soft, {{"t", "-1"}, {"ts", "-1"}}, "D1 : t < 0\nD1 : tsr < 0\n"},
        {"D_D", mn_Soft, {{"ts", "inf"}, {"ICQ", "inf"}}, "D1 : ICQ = infinite\nD1 : tsr = infinite\n"},
        // The forward voltage of Soft is checked as for the other models.
        {"D_D", mn_Soft, {{"Vd", "-1"}}, "D1 : Vd < 0\n"},
        {"D_D", mn_PWL, {{"pwl", "x"}}, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto d = make(c.id);
        ASSERT_TRUE(d);
        d->m_model = c.model;
        set_params(*d, c.params);
        EXPECT_EQ(d->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
    // A formula that fails is named before any range test.
    const struct {
        const char* id;
        int model;
        CFormula CElemD::*member;
        const char* text;
    } invalid[] = {
        {"D_D", mn_Diode, &CElemD::m_vd, "D1 : Vd : formula error\n"},
        {"D_Z", mn_Diode, &CElemD::m_v, "D1 : V : formula error\n"},
        {"D_LCT", mn_Diode, &CElemD::m_ihold, "D1 : Ihold : formula error\n"},
        {"D_CCT", mn_Diode, &CElemD::m_threshold, "D1 : Threshold : formula error\n"},
        {"D_D", mn_Storage, &CElemD::m_t, "D1 : t : formula error\n"},
        {"D_D", mn_Storage, &CElemD::m_icq, "D1 : ICQ : formula error\n"},
        {"D_D", mn_Soft, &CElemD::m_ts, "D1 : tsr : formula error\n"},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.text);
        CDoc doc;
        auto d = make(c.id);
        d->m_model = c.model;
        ((*d).*(c.member)).m_invalid = true;
        ((*d).*(c.member)).m_value = -1;
        EXPECT_FALSE(d->CheckParams(doc.m_calc));
        EXPECT_EQ(doc.m_calc->error.str(), c.text);
    }
}

// ---- file form ------------------------------------------------------------------

std::unique_ptr<CElemD> round_trip(CElemD& d, bool with_ic, std::string* attributes = nullptr)
{
    auto fresh = make(d.m_type->id);
    CXMLNode node("Cmp");
    elemtest::xml_copy(d, *fresh, with_ic, &node);
    if (attributes)
        *attributes = elemtest::attribute_names(node);
    return fresh;
}

TEST(ElemDFile, EveryTypeReadsBackItsOwnAttributes)
{
    struct SCase {
        const char* id;
        int model;
        Params params;
        const char* own;  // the attributes after the common ones
    };
    const SCase cases[] = {
        {"D_D", mn_Storage, {{"Vd", "0.7"}, {"t", "2u"}, {"IC", "On"}, {"ICQ", "3n"}}, "vd,t,ts,ic,icq"},
        {"D_D", mn_Soft, {{"Vd", "0.6"}, {"t", "1u"}, {"ts", "50n"}, {"IC", "On"}, {"ICQ", "1n"}}, "vd,t,ts,ic,icq"},
        {"D_Z", mn_Diode, {{"V", "5.1"}, {"Vd", "0.65"}, {"IC", "Plus"}}, "v,vd,ic"},
        {"_D_ZS45", mn_Diode, {{"V", "12"}, {"IC", "Minus"}}, "v,ic"},
        {"D_VCT", mn_Diode, {{"Vd", "1.2"}, {"Ihold", "20m"}, {"Threshold", "2"}, {"IC", "On"}}, "vd,thr,hold,ic"},
        {"D_CCT", mn_Diode, {{"Vd", "1.1"}, {"Ihold", "5m"}, {"Threshold", "10m"}}, "vd,thr,hold,ic"},
        {"D_LCT", mn_Diode, {{"Vd", "1"}, {"Ihold", "30m"}, {"IC", "On"}}, "vd,thr,hold,ic"},
        {"D_RING", mn_Diode, {{"Vd", "0.3"}}, "vd"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        auto d = make(c.id);
        d->m_model = c.model;
        set_params(*d, c.params);
        std::string attrs;
        auto back = round_trip(*d, true, &attrs);
        // The typed texts ("_txt") travel beside their values.
        for (size_t at; (at = attrs.find("_txt")) != std::string::npos;)
            attrs.erase(attrs.rfind(',', at), at + 4 - attrs.rfind(',', at));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_model, c.model);
        EXPECT_EQ(elemtest::param_texts(*back), elemtest::param_texts(*d));
        const std::string tail = "," + std::string(c.own);
        EXPECT_EQ(attrs.substr(attrs.size() - std::min(attrs.size(), tail.size())), tail) << attrs;
    }
    // Without initial conditions the IC keeps its default.
    auto z = make("D_Z");
    set_param(*z, "IC", "Plus");
    EXPECT_EQ(round_trip(*z, false)->m_zener_ic, 1);
}

TEST(ElemDFile, BadStoredValuesAreRefusedOrCleared)
{
    struct SCase {
        const char* node;
        const char* error;  // the node's error text
        int ic, zener_ic;
        double icq;
    } cases[] = {
        {R"(<Cmp type="D_Z" name="D1" model="Zener" ic="7" />)", "Diode : ic out of range = 7", 0, 1, 0},
        {R"(<Cmp type="D_D" name="D1" model="Diode" ic="-1" />)", "Diode : ic out of range = -1", 0, 1, 0},
        // A charge that is not positive is stored as none.
        {R"(<Cmp type="D_D" name="D1" model="Diode" ic="1" icq="-2" />)", "", 1, 1, 0},
        {R"(<Cmp type="D_D" name="D1" model="Diode" icq="2e-9" />)", "", 0, 1, 2e-9},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.node);
        CXMLNode node;
        ASSERT_GT(node.ExecuteNode(c.node, 1), 0);
        auto d = make(node.GetAttribute("type", "").c_str());
        EXPECT_TRUE(d->SerializeCmp(&node, false, true));
        EXPECT_NE(node.GetNodeError().str().find(c.error), std::string::npos) << node.GetNodeError().str();
        if (!*c.error) {
            EXPECT_EQ(node.GetNodeError(), AnsiString());
        }
        EXPECT_EQ(d->m_ic, c.ic);
        EXPECT_EQ(d->m_zener_ic, c.zener_ic);
        EXPECT_EQ(d->m_icq.m_value, c.icq);
    }
}

// The half-wave fixture reads through the component list and writes the
// diode back as it was.
TEST(ElemDFile, SchematicFixtureReadsBack)
{
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/ElemD_diodes.zq9").c_str()));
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
    auto* z = dynamic_cast<CElemD*>(doc.m_cmps->GetCmp(AnsiString("Z1")));
    auto* t = dynamic_cast<CElemD*>(doc.m_cmps->GetCmp(AnsiString("T1")));
    ASSERT_TRUE(z && t);
    EXPECT_EQ(z->m_v.m_value, 5.1);
    EXPECT_EQ(z->m_zener_ic, 2);
    EXPECT_EQ(t->m_ihold.m_value, 0.02);
    EXPECT_EQ(t->m_ic, 1);
    CXMLNode out("Cmps");
    ASSERT_TRUE(doc.m_cmps->SerializeCmps(&out));
    AnsiString written;
    out.WriteToString(written);
    EXPECT_EQ(written, text);
}

// ---- initial conditions -------------------------------------------------------

TEST(ElemDIC, ModeZeroStartsFromTheInitialCondition)
{
    struct SCase {
        const char* id;
        int model;
        Params params;
        int state, substate;
        double charge;
    };
    const SCase cases[] = {
        {"D_D", mn_Diode, {{"IC", "On"}}, 1, 0, 0},
        {"D_D", mn_Diode, {{"IC", "On"}, {"Vd", "inf"}}, 0, 0, 0},
        {"D_Z", mn_Diode, {{"IC", "Minus"}}, -1, 0, 0},
        {"D_Z", mn_Diode, {{"IC", "Minus"}, {"V", "inf"}}, 0, 0, 0},
        {"D_Z", mn_Diode, {{"IC", "Plus"}, {"Vd", "inf"}}, 0, 0, 0},
        {"D_Z", mn_Diode, {{"IC", "Plus"}, {"V", "inf"}}, 1, 0, 0},
        {"D_ZS", mn_Diode, {{"IC", "Plus"}, {"V", "inf"}}, 0, 0, 0},
        {"D_ZS", mn_Diode, {{"IC", "Minus"}}, -1, 0, 0},
        {"D_VCT", mn_Diode, {{"IC", "On"}}, 1, 2, 0},
        {"D_LCT", mn_Diode, {{"IC", "On"}, {"Vd", "inf"}}, 0, 0, 0},
        {"D_CCT", mn_Diode, {{"IC", "Off"}}, 0, 0, 0},
        {"D_D", mn_Storage, {{"IC", "On"}, {"t", "1u"}, {"ICQ", "2n"}}, 1, 0, 2e-9},
        {"D_D", mn_Soft, {{"IC", "On"}, {"t", "0"}, {"ICQ", "2n"}}, 1, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        auto d = make(c.id);
        d->m_model = c.model;
        set_params(*d, c.params);
        d->m_state = 7;
        d->m_substate = 7;
        d->m_last_model = 0;
        ASSERT_TRUE(d->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(d->m_state, c.state);
        EXPECT_EQ(d->m_substate, c.substate);
        EXPECT_EQ(d->m_charge, c.charge);
        // Initialised with its model already: the state stays as it is.
        d->m_last_model = c.model;
        d->m_state = 5;
        d->CalcFunc(nullptr, 0, 0);
        EXPECT_EQ(d->m_state, 5);
    }
}

TEST(ElemDIC, SaveICTexts)
{
    struct SCase {
        const char* id;
        int model;
        int state;
        const char* stored;  // SaveIC(true)
        const char* names;   // SaveIC(false)
    };
    const SCase cases[] = {
        {"D_D", mn_Diode, 1, "IC=On", "IC"},
        {"D_D", mn_Diode, 0, "IC=Off", "IC"},
        {"D_Z", mn_Diode, -1, "IC=Minus", "IC"},
        {"D_ZS", mn_Diode, 1, "IC=Plus", "IC"},
        {"D_LCT", mn_Diode, 1, "IC=On", "IC"},
        {"D_D", mn_Storage, 1, "IC=On,ICQ=1.5e-9", "IC,ICQ"},
        {"D_D", mn_Soft, 0, "IC=Off,ICQ=1.5e-9", "IC,ICQ"},
        {"D_BR", mn_Diode, 5, "", ""},
        {"D_RING", mn_Diode, 15, "", ""},
        {"D_D", mn_PWL, 2, "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        auto d = make(c.id);
        d->m_model = c.model;
        d->m_state = c.state;
        d->m_charge = 1.5e-9;
        EXPECT_EQ(d->SaveIC(false).str(), c.names);
        EXPECT_EQ(d->m_ic, 0);
        EXPECT_EQ(d->SaveIC(true).str(), c.stored);
    }
    // Storing writes the parameters that the next run starts from.
    auto z = make("D_Z");
    z->m_state = -1;
    z->SaveIC(true);
    EXPECT_EQ(z->m_zener_ic, 0);
    auto s = make("D_D");
    s->m_model = mn_Storage;
    s->m_state = 1;
    s->m_charge = 4e-9;
    s->SaveIC(true);
    EXPECT_EQ(s->m_ic, 1);
    EXPECT_EQ(s->m_icq.m_value, 4e-9);
}

TEST(ElemDTools, InitialConditionsAndForwardVoltage)
{
    for (const char* id : {"D_D", "D_Z", "D_LCT", "D_BR"}) {
        SCOPED_TRACE(id);
        auto d = make(id);
        d->m_zener_ic = 2;
        SCirTools on;
        on.code = 1;
        on.diodes = 1;
        d->CirTools(&on);
        EXPECT_EQ(d->m_ic, std::string(id) == "D_BR" ? 0 : 1);
        SCirTools off;
        off.code = 1;
        off.diodes = 0;
        d->CirTools(&off);
        EXPECT_EQ(d->m_ic, 0);
        EXPECT_EQ(d->m_zener_ic, 1);
        SCirTools vd;
        vd.code = 2;
        vd.setVd = true;
        vd.voltage = 0.45;
        d->CirTools(&vd);
        const bool takes = std::string(id) == "D_D" || std::string(id) == "D_BR";
        EXPECT_EQ(d->m_vd.m_value, takes ? 0.45 : 0);
    }
}

// ---- modes --------------------------------------------------------------------

TEST(ElemDModes, GroupsAnd45DegreeTurn)
{
    const struct {
        const char* id;
        std::vector<int> groups;
    } cases[] = {
        {"D_D", {1, 1}}, {"D_VCT", {1, 1, 2, 3}}, {"D_CCT", {1, 1, 2, 2}}, {"D_LCT", {1, 1, 2}},
        {"D_BR", {1, 1, 1, 1}}, {"D_RING", {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto d = make(c.id);
        d->CalcFunc(nullptr, 14, 0);
        const std::vector<int> got(d->m_nodes.begin() + d->m_node_count, d->m_nodes.begin() + 2 * d->m_node_count);
        EXPECT_EQ(got, c.groups) << c.id;
    }
    const struct {
        const char* id;
        const char* angled;
        int model;
        const char* param;
    } turns[] = {{"D_D", "_D_D45", mn_Soft, "Vd"},
                 {"D_Z", "_D_Z45", mn_PWL, "pwl"},
                 {"D_ZS", "_D_ZS45", mn_Diode, "V"},
                 {"D_BR", "D_BR", mn_Diode, "Vd"}};
    for (const auto& c : turns) {
        auto d = make(c.id);
        d->m_model = c.model;
        set_param(*d, c.param, "0.35");
        const auto before = elemtest::param_texts(*d);
        d->CalcFunc(nullptr, 15, 0);
        EXPECT_STREQ(d->m_type->id, c.angled);
        EXPECT_EQ(d->m_type_no, d->m_type->number);
        d->CalcFunc(nullptr, 16, 0);
        EXPECT_STREQ(d->m_type->id, c.id);
        EXPECT_EQ(d->m_model, c.model);
        EXPECT_EQ(elemtest::param_texts(*d), before);
    }
}

// ---- stamps -------------------------------------------------------------------

// The stamp of each state: a 1 V source through 1k drives the diode's anode
// (node 2); V(anode) - V(cathode) and the current follow from the stamp.
TEST(ElemDStamps, EachStateStampsItsBranch)
{
    struct SCase {
        const char* id;
        Params params;
        int state, substate;
        bool x_zero;  // off: the current is forced to 0
        double v;     // V(pin 2) - V(pin 1) held when on
    };
    const SCase cases[] = {
        {"D_D", {{"Vd", "0.7"}}, 1, 0, false, 0.7},
        {"D_D", {{"Vd", "0.7"}}, 0, 0, true, 0},
        {"D_Z", {{"Vd", "0.6"}, {"V", "5"}}, -1, 0, false, -5},
        {"D_ZS", {{"V", "5"}}, 1, 0, false, 5},
        {"D_LCT", {{"Vd", "1"}}, 1, 0, true, 0},  // gate 0 blocks a conducting state
        {"D_LCT", {{"Vd", "1"}}, 1, 2, false, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.state));
        CBench b;
        b.Add("V_V", "V1", {0, 1}, {{"V", "10"}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        auto* d = b.Add<CElemD>(c.id, "D1", std::string(c.id) == "D_LCT" ? std::initializer_list<int>{0, 2, 0}
                                                                             : std::initializer_list<int>{0, 2},
                                c.params);
        ASSERT_TRUE(b.Build()) << b.Error();
        d->m_state = c.state;
        d->m_substate = c.substate;
        b.calc.dynamic = 0;
        ASSERT_TRUE(b.calc.FillMatr());
        const int x = d->m_first_extra;
        EXPECT_EQ(b.calc.x_zero[static_cast<size_t>(x)] != 0, c.x_zero);
        if (!c.x_zero) {
            // Row x: V(anode) - V(cathode) = v; the current enters the cathode.
            EXPECT_EQ(b.calc.B[x][b.Node(d, 1)], 1);
            EXPECT_EQ(b.calc.B[x][b.Node(d, 0)], -1);
            EXPECT_EQ(b.calc.U[static_cast<size_t>(x)], -c.v);
        }
    }
}

// Mode 13 puts 0.1/zero across the off diodes at a pin without an equation
// of its own, and nothing elsewhere.
TEST(ElemDStamps, EmptyRowRepairAtAnOpenBridgePin)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
    b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
    b.Add("R_R", "R2", {0, 3}, {{"R", "1k"}});
    // DC - on node 3, DC + on ground, AC pin 3 on node 2, AC pin 4 open (4).
    auto* br = b.Add<CElemD>("D_BR", "B1", {3, 0, 2, 4});
    ASSERT_TRUE(b.Build()) << b.Error();
    b.calc.dynamic = 0;
    ASSERT_TRUE(b.calc.FillMatr());
    const int n4 = b.Node(br, 3), n1 = b.Node(br, 0), n2 = b.Node(br, 1);
    const double g = 1e-11;  // 1 / (0.1 / 1e-12)
    // Diodes 1 (pin 1 -> pin 4) and 3 (pin 4 -> pin 2) touch pin 4.
    EXPECT_NEAR(b.calc.B[n4][n4], -2 * g, 1e-26);
    EXPECT_NEAR(b.calc.B[n4][n1], g, 1e-26);
    EXPECT_NEAR(b.calc.B[n1][n1], -1e-3 - g, 1e-18);
    EXPECT_EQ(n2, 0);
    // Every diode on: nothing to repair.
    br->m_state = 15;
    EXPECT_TRUE(br->CalcFunc(&b.calc, 13, 0));
}

// ---- state decisions ------------------------------------------------------------

// The gate's control value by type: D_LCT V(pin 3) - thr (2.5 V), D_CCT
// x1 - Threshold, D_VCT V(pin 4) - V(pin 3) - Threshold (both 5).
TEST(ElemDState, ThyristorGateByControlValue)
{
    struct SCase {
        const char* id;
        double v3, v4, x1, x0;
        int gate;
        bool changed;
        int gate_after;
    };
    const SCase cases[] = {
        {"D_LCT", 2.6, 0, 0, 0, 0, true, 1},
        {"D_LCT", 2.5, 0, 0, 0, 0, false, 0},
        {"D_LCT", 2.4, 0, 0, 2.0, 1, true, 2},  // falls away above Ihold: latched
        {"D_LCT", 2.4, 0, 0, 1.0, 1, true, 0},  // at Ihold: released
        {"D_CCT", 0, 0, 5.1, 0, 2, true, 1},
        {"D_CCT", 0, 0, 5.0, 3, 1, true, 2},
        {"D_VCT", 1, 6.5, 0, 0, 0, true, 1},
        {"D_VCT", 1, 5.5, 0, 0, 0, false, 0},
        {"D_VCT", 1, 6.5, 0, 0, 1, false, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " v3 " + std::to_string(c.v3) + " gate " + std::to_string(c.gate));
        CBench b;
        const bool three = std::string(c.id) == "D_LCT";
        auto* d = b.Add<CElemD>(c.id, "T1", three ? std::initializer_list<int>{1, 2, 3}
                                                   : std::initializer_list<int>{1, 2, 3, 4});
        b.Add("R_R", "R1", {1, 0});
        b.Add("R_R", "R2", {2, 0});
        b.Add("R_R", "R3", {3, 0});
        if (!three)
            b.Add("R_R", "R4", {4, 0});
        ASSERT_TRUE(b.Build()) << b.Error();
        b.calc.Y[static_cast<size_t>(b.Node(d, 2))] = c.v3;
        if (!three)
            b.calc.Y[static_cast<size_t>(b.Node(d, 3))] = c.v4;
        b.calc.Y[static_cast<size_t>(d->m_first_extra)] = c.x0;
        if (std::string(c.id) == "D_CCT")
            b.calc.Y[static_cast<size_t>(d->m_first_extra + 1)] = c.x1;
        d->m_substate = c.gate;
        bool changed = false;
        EXPECT_TRUE(d->CheckZone(&b.calc, false, changed));
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(d->m_substate, c.gate);
        changed = false;
        d->CheckZone(&b.calc, true, changed);
        EXPECT_EQ(d->m_substate, c.gate_after);
    }
}

// The bridge decides its diodes in order; under single_change (and when
// only testing) it stops at the first diode that changes.
TEST(ElemDState, BridgeDecidesDiodeByDiode)
{
    CBench b;
    auto* br = b.Add<CElemD>("D_BR", "B1", {1, 2, 3, 4}, {{"Vd", "0.5"}});
    for (int n = 1; n <= 4; ++n)
        b.Add("R_R", ("R" + std::to_string(n)).c_str(), {n, 0});
    ASSERT_TRUE(b.Build()) << b.Error();
    const auto y = [&](int pin, double v) { b.calc.Y[static_cast<size_t>(b.Node(br, pin))] = v; };
    // AC pin 3 at +2 V, pin 4 at -2 V, DC pins at 0: diodes 2 (3 -> 2) and
    // 1 (1 -> 4) are forward biased by 2 V each.
    y(0, 0);
    y(1, 0);
    y(2, 2);
    y(3, -2);
    br->m_state = 0;
    EXPECT_TRUE(br->CheckState(&b.calc, false));
    EXPECT_EQ(br->m_state, 0);
    b.calc.single_change = true;
    EXPECT_TRUE(br->CheckState(&b.calc, true));
    EXPECT_EQ(br->m_state, 2);
    b.calc.single_change = false;
    br->m_state = 0;
    EXPECT_TRUE(br->CheckState(&b.calc, true));
    EXPECT_EQ(br->m_state, 2 | 4);
    int lo = 0, hi = 0;
    EXPECT_TRUE(br->GetMinMaxState(lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 15);
}

TEST(ElemDState, StateRanges)
{
    struct SCase {
        const char* id;
        int model, state, substate;
        bool more;
        int lo, hi;
    };
    const SCase cases[] = {
        {"D_D", mn_Diode, 0, 0, true, 0, 1},      {"D_Z", mn_Diode, 0, 0, true, -1, 1},
        {"D_ZS", mn_Diode, 0, 0, true, -1, 1},    {"D_VCT", mn_Diode, 0, 0, false, 0, 0},
        {"D_VCT", mn_Diode, 0, 2, true, 0, 1},    {"D_RING", mn_Diode, 0, 0, true, 0, 15},
        {"D_D", mn_Storage, 0, 0, true, 0, 1},    {"D_D", mn_Soft, 0, 0, true, 0, 1},
        {"D_D", mn_Soft, 1, 0, false, 9, 9},      {"D_D", mn_SubCir, 0, 0, false, 9, 9},
    };
    for (const SCase& c : cases) {
        auto d = make(c.id);
        d->m_model = c.model;
        d->m_state = c.state;
        d->m_substate = c.substate;
        int lo = 9, hi = 9;
        EXPECT_EQ(d->GetMinMaxState(lo, hi), c.more) << c.id << " " << c.model;
        EXPECT_EQ(lo, c.lo) << c.id << " " << c.model;
        EXPECT_EQ(hi, c.hi) << c.id << " " << c.model;
    }
    // Storage with stored charge may conduct in reverse.
    auto s = make("D_D");
    s->m_model = mn_Storage;
    set_param(*s, "t", "1u");
    s->m_substate = 1;
    int lo = 9, hi = 9;
    EXPECT_TRUE(s->GetMinMaxState(lo, hi));
    EXPECT_EQ(lo, -1);
}

// ---- operating points -------------------------------------------------------------

// A source E through 1k into the element from node 2 to ground; the
// results follow by hand from the ideal switch with its voltages.
TEST(ElemDStatic, OperatingPoints)
{
    struct SCase {
        const char* name;
        const char* id;
        Params params;
        bool cathode_up;  // cathode on node 2 (anode grounded)
        double e;
        double v2;  // node 2
    };
    const SCase cases[] = {
        {"diode forward", "D_D", {{"Vd", "0.7"}}, false, 5, 0.7},
        {"ideal diode forward", "D_D", {}, false, 5, 0},
        {"diode reverse", "D_D", {{"Vd", "0.7"}}, false, -5, -5},
        {"diode below Vd", "D_D", {{"Vd", "0.7"}}, false, 0.5, 0.5},
        {"zener clamps", "D_Z", {{"V", "5.1"}, {"Vd", "0.7"}}, true, 20, 5.1},
        {"zener below V", "D_Z", {{"V", "5.1"}, {"Vd", "0.7"}}, true, 3, 3},
        {"zener forward", "D_Z", {{"V", "5.1"}, {"Vd", "0.7"}}, true, -20, -0.7},
        {"bidirectional +", "D_ZS", {{"V", "6"}}, true, 20, 6},
        {"bidirectional -", "D_ZS", {{"V", "6"}}, true, -20, -6},
        {"bidirectional inside", "_D_ZS45", {{"V", "6"}}, true, 4, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        b.Add("V_V", "V1", {0, 1}, {{"V", std::to_string(c.e).c_str()}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        auto* d = b.Add<CElemD>(c.id, "D1", c.cathode_up ? std::initializer_list<int>{2, 0}
                                                         : std::initializer_list<int>{0, 2},
                                c.params);
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        const double v2 = b.calc.Y[static_cast<size_t>(b.Node(d, c.cathode_up ? 0 : 1))];
        // The ideal switch solves exactly but for rounding.
        EXPECT_NEAR(v2, c.v2, 1e-12);
        // Kirchhoff: the element carries the resistor's current.
        const double i = (c.e - v2) / 1000;
        EXPECT_NEAR(b.Extra(d), c.cathode_up ? -i : i, 1e-12);
    }
}

// ---- transient runs -------------------------------------------------------------

// Half-wave: V1 10 V peak 50 Hz, Vd 0.7 V, R 1k: the output follows
// max(0, v - 0.7). Step 10 us: the switching step is bisected to the
// detection step, so the output lags v by far less than 0.5 % of the peak.
TEST(ElemDTran, HalfWaveRectifier)
{
    CBench b;
    add_sine(b, 1);
    auto* d = b.Add<CElemD>("D_D", "D1", {2, 1}, {{"Vd", "0.7"}});
    CCmp* r = b.Add("R_R", "R1", {2, 0}, {{"R", "1k"}});
    double worst = 0, lowest = 0;
    int points = 0, on = 0;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 40e-3, [&](double t) {
        const double out = b.Volt(r, 0);
        worst = std::max(worst, std::fabs(out - std::max(0.0, sine(t) - 0.7)));
        lowest = std::min(lowest, out);
        ++points;
        on += d->m_state == 1;
    }, err)) << err;
    EXPECT_GT(points, 3900);
    EXPECT_LT(worst, 0.005 * 10);
    EXPECT_GE(lowest, 0);
    // Conducting while v > 0.7: a share (pi - 2 asin(0.07)) / 2 pi = 0.4777.
    EXPECT_NEAR(static_cast<double>(on) / points, 0.4777, 0.01);
}

// The ripple of the ideal-diode model with C in parallel to R: the diode
// follows v - Vd until the capacitor current C dv/dt plus the load current
// would turn negative (t_off just after the peak), then the capacitor decays
// with RC until the falling exponential meets v - Vd again in the next
// cycle (t_on). Both instants are found by bisection here, independently of
// the solver. Steady from the second cycle on, since the source charges C
// without resistance. The step (20 us = 1/1000 period, trapezoidal) and
// the bisected switching keep the simulated ripple within 1 %.
double ripple_by_hand(double vp, double vd, double f, double r, double c, double& v_max)
{
    const double w = 2 * kPi * f, rc = r * c;
    const auto current = [&](double t) { return c * vp * w * std::cos(w * t) + (vp * std::sin(w * t) - vd) / r; };
    double lo = 0.25 / f, hi = 0.5 / f;  // the current turns negative after the peak
    for (int i = 0; i < 200; ++i)
        (current(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
    const double t_off = lo, v_off = vp * std::sin(w * t_off) - vd;
    const auto gap = [&](double t) { return v_off * std::exp(-(t - t_off) / rc) - (vp * std::sin(w * t) - vd); };
    lo = 1 / f;
    hi = 1.25 / f;  // the next rise meets the decay before the next peak
    for (int i = 0; i < 200; ++i)
        (gap(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
    v_max = v_off;
    return v_off - (vp * std::sin(w * lo) - vd);
}

TEST(ElemDTran, ReservoirCapacitorRipple)
{
    double v_max = 0;
    const double ripple = ripple_by_hand(10, 0.7, 50, 1000, 100e-6, v_max);
    // Sanity of the hand calculation: below the textbook Vmax / (f R C),
    // which lets C discharge for the whole period, and not far below it.
    const double textbook = v_max / (50 * 1000 * 100e-6);
    EXPECT_LT(ripple, textbook);
    EXPECT_GT(ripple, 0.75 * textbook);
    CBench b;
    add_sine(b, 1);
    b.Add("D_D", "D1", {2, 1}, {{"Vd", "0.7"}});
    CCmp* r = b.Add("R_R", "R1", {2, 0}, {{"R", "1k"}});
    b.Add("C_C", "C1", {0, 2}, {{"C", "100u"}, {"IC", "0"}});
    double hi = -1e9, lo = 1e9;
    std::string err;
    ASSERT_TRUE(b.Run(20e-6, 80e-3, [&](double t) {
        if (t >= 20e-3) {
            hi = std::max(hi, b.Volt(r, 0));
            lo = std::min(lo, b.Volt(r, 0));
        }
    }, err)) << err;
    EXPECT_NEAR(hi, v_max, 0.01 * v_max);
    EXPECT_NEAR(hi - lo, ripple, 0.01 * ripple);
}

// Full bridge: the source across the AC pins, 1k across the DC pins with
// DC - grounded; the output is max(0, |v| - 2 Vd) within 0.5 % of the peak.
TEST(ElemDTran, FullBridgeRectifier)
{
    CBench b;
    add_sine(b, 3, 4);
    auto* br = b.Add<CElemD>("D_BR", "B1", {0, 2, 3, 4}, {{"Vd", "0.7"}});
    CCmp* r = b.Add("R_R", "R1", {0, 2}, {{"R", "1k"}});
    double worst = 0, power = 0;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 40e-3, [&](double t) {
        const double out = b.Volt(r, 1);
        const double want = std::max(0.0, std::fabs(sine(t)) - 1.4);
        worst = std::max(worst, std::fabs(out - want));
        if (std::fabs(t - 5e-3) < 1e-9) {
            double p = 0;
            br->GetTraceData(&b.calc, 2, &p, nullptr);
            power = p;
        }
    }, err)) << err;
    EXPECT_LT(worst, 0.005 * 10);
    // At the peak two diodes conduct 8.6 mA at 0.7 V each.
    EXPECT_NEAR(power, 2 * 0.7 * 8.6e-3, 1e-9);
    int a = 0, bb = 0, x = 0;
    double f = 0;
    EXPECT_FALSE(br->GetTraceNodes(&b.calc, 2, a, bb, x, f));
}

// A voltage-controlled thyristor from the sine through 10 ohm, Vd 0.7 V,
// Ihold 0.2 A; a 1 ms gate pulse at 2 ms (10 V against Threshold 5 V). It
// blocks until the gate, follows i = (v - 0.7)/10 while on, stays latched
// after the gate falls at 3 ms (i = 0.74 A > Ihold) and releases when i
// falls to Ihold: sin(w t) = (2 + 0.7)/10, t = (pi - asin 0.27)/w = 9.130 ms.
// It then blocks for the rest of the period, also while forward biased.
// With constant 10 us steps an instant is seen at the end of its step and
// acted on in the next: each switching lands within two steps.
TEST(ElemDTran, ThyristorLatchesAndReleasesBelowHoldingCurrent)
{
    CBench b;
    add_sine(b, 1);
    b.Add("R_R", "R1", {1, 2}, {{"R", "10"}});
    auto* th = b.Add<CElemD>("D_VCT", "T1", {0, 2, 0, 3}, {{"Vd", "0.7"}, {"Ihold", "0.2"}, {"Threshold", "5"}});
    b.Add("V_V", "VG", {0, 3},
          {{"V0", "0"}, {"V1", "10"}, {"Period", "20m"}, {"Width", "1m"}, {"Rise", "0"}, {"Fall", "0"},
           {"Delay", "2m"}},
          mn_Pulse);
    const double step = 10e-6, w = 2 * kPi * 50, t_rel = (kPi - std::asin(0.27)) / w;
    const double window = 2 * step + 1e-12;
    double t_on = -1, t_off = -1, worst = 0;
    int latched = 0, blocked_forward = 0;
    std::string err;
    ASSERT_TRUE(b.Run(step, 20e-3, [&](double t) {
        const double i = b.Extra(th);
        if (t_on < 0 && i > 1e-9)
            t_on = t;
        if (t_on > 0 && t_off < 0 && i < 1e-9)
            t_off = t;
        latched += th->m_substate == 2;
        blocked_forward += t > t_rel + window && sine(t) > 1 && th->m_substate == 0;
        // Away from the switching instants the current is the hand value.
        const bool conducting = t > 2e-3 && t < t_rel;
        if (std::fabs(t - 2e-3) > window && std::fabs(t - t_rel) > window) {
            const double want = conducting ? (sine(t) - 0.7) / 10 : 0;
            worst = std::max(worst, std::fabs(i - want));
        }
    }, err)) << err;
    EXPECT_GT(t_on, 2e-3);
    EXPECT_LE(t_on, 2e-3 + window);
    EXPECT_GT(t_off, t_rel);
    EXPECT_LE(t_off, t_rel + window);
    // The ideal switch with its forward voltage: exact but for rounding.
    EXPECT_LT(worst, 1e-9);
    EXPECT_GT(latched, 500);
    EXPECT_GT(blocked_forward, 50);
    EXPECT_EQ(th->m_substate, 0);
}

// With IC On a thyristor starts latched; with IC Off it blocks while its
// gate stays below the threshold.
TEST(ElemDTran, ThyristorInitialCondition)
{
    for (const char* ic : {"On", "Off"}) {
        SCOPED_TRACE(ic);
        CBench b;
        b.Add("V_V", "V1", {0, 1}, {{"V", "10"}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "5"}});
        auto* th = b.Add<CElemD>("D_LCT", "T1", {0, 2, 3}, {{"Vd", "1"}, {"Ihold", "0.5"}, {"IC", ic}});
        b.Add("V_V", "VG", {0, 3}, {{"V", "0"}});
        const bool on = std::string(ic) == "On";
        double worst = 0;
        std::string err;
        ASSERT_TRUE(b.Run(1e-4, 2e-3, [&](double) {
            worst = std::max(worst, std::fabs(b.Extra(th) - (on ? 9.0 / 5 : 0)));
        }, err)) << err;
        EXPECT_LT(worst, 1e-12);
        EXPECT_EQ(th->m_substate, on ? 2 : 0);
    }
}

// Reverse recovery with stored charge: 10.7 V through 1k drives 10 mA
// forward (Vd 0.7 V), which stores q = I t = 10 nC with t = 1 us; at 20 us
// the source steps to -10 V. The reverse current Ir then drains the charge,
// dq/dt = -Ir - q/t, which reaches 0 after t ln(1 + 10 nC / (Ir t)); then
// the diode is off. Storage conducts in reverse as a short (Ir = 10 mA);
// Soft with ts = 0 never enters its recovery phase and holds Vd in reverse
// (Ir = 10.7 mA). Step 5 ns: the zone change lands within two steps.
TEST(ElemDTran, StoredChargeReverseRecovery)
{
    struct SCase {
        int model;
        double i_rev;
    } cases[] = {{mn_Storage, 10e-3}, {mn_Soft, 10.7e-3}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        CBench b;
        b.Add("V_V", "V1", {0, 1},
              {{"V0", "10.7"}, {"V1", "-10"}, {"Rise", "0"}, {"Delay", "20u"}, {"Slope", "Linear"}}, mn_Step);
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        auto* d = b.Add<CElemD>("D_D", "D1", {0, 2}, {{"Vd", "0.7"}, {"t", "1u"}}, c.model);
        if (c.model == mn_Soft)
            set_param(*d, "ts", "0");
        double t_end = -1, min_i = 0, q_before = 0;
        int recovery = 0;
        std::string err;
        ASSERT_TRUE(b.Run(5e-9, 25e-6, [&](double t) {
            if (t < 20e-6)
                q_before = b.Extra(d, 1);
            recovery += c.model == mn_Soft && d->m_substate == 1;
            min_i = std::min(min_i, b.Extra(d));
            if (t > 20e-6 && t_end < 0 && d->m_state == 0)
                t_end = t - 20e-6;
        }, err)) << err;
        EXPECT_NEAR(q_before, 10e-9, 1e-12);
        EXPECT_EQ(recovery, 0);
        EXPECT_NEAR(min_i, -c.i_rev, 1e-9);
        EXPECT_NEAR(t_end, 1e-6 * std::log(1 + 10e-9 / (c.i_rev * 1e-6)), 10e-9);
        EXPECT_EQ(d->m_state, 0);
        EXPECT_EQ(d->m_substate, 0);
    }
}

// A PWL diode of 1 Meg below 0.6 V and 1 ohm above (an integrated
// characteristic through the origin): 5 V through 1k meets it at
// (5 - V)/1k = 0.6 uA + (V - 0.6)/1, V = (605 - 0.0006)/1001. A ring with
// pin 1 driven through 1k and the others grounded conducts through diode 0
// (pin 1 -> pin 3) or, reversed, diode 1 (pin 4 -> pin 1).
TEST(ElemDStatic, PwlDiodeAndRing)
{
    {
        CBench b;
        b.Add("V_V", "V1", {0, 1}, {{"V", "5"}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        auto* d = b.Add<CElemD>("D_D", "D1", {0, 2}, {{"pwl", "1e6, 0.6, 1"}}, mn_PWL);
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        EXPECT_NEAR(b.Across(d, 0, 1), (605 - 0.0006) / 1001, 1e-12);
        EXPECT_EQ(d->m_state, 1);
        EXPECT_EQ(d->SaveIC(true).str(), "");
    }
    for (double e : {5.0, -5.0}) {
        SCOPED_TRACE(e);
        CBench b;
        b.Add("V_V", "V1", {0, 1}, {{"V", std::to_string(e).c_str()}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        auto* ring = b.Add<CElemD>("D_RING", "X1", {2, 0, 0, 0}, {{"Vd", "0.5"}});
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        EXPECT_NEAR(b.Volt(ring, 0), e > 0 ? 0.5 : -0.5, 1e-12);
        EXPECT_EQ(ring->m_state, e > 0 ? 1 : 2);
        EXPECT_NEAR(b.Extra(ring, e > 0 ? 0 : 1), 4.5e-3, 1e-12);
    }
}

}  // namespace elem_d_test
