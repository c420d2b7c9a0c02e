// Controlled switches: type and model rows, parameter checks, the file form,
// initial-condition texts and tools, and transient runs whose switching
// instants and resistance steps are worked out by hand.

#include "ElemCS.h"

#include "CirTools.h"
#include "ElemR.h"
#include "ElemTestUtil.h"
#include "ElemV.h"
#include "globals.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_cs_test {

using elemtest::kInf;
using elemtest::kPi;
using elemtest::model_names;
using elemtest::model_rows;
using elemtest::param_rows;
using elemtest::param_texts;
using elemtest::set_param;
using elemtest::view_count;

// The switches with the resistor and the sources their circuits need.
const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemCS::m_elemtype[0], &CElemCS::m_elemtype[1], &CElemCS::m_elemtype[2], &CElemCS::m_elemtype[3],
        &CElemCS::m_elemtype[4], &CElemCS::m_elemtype[5], &CElemR::m_elemtype[0],  &CElemV::m_elemtype[0],
        &CElemV::m_elemtype[2],  nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemCS> make(const char* id, int model = 0, const char* name = "S1")
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* s = dynamic_cast<CElemCS*>(cmp);
    EXPECT_NE(s, nullptr) << id;
    if (!s) {
        delete cmp;
        return nullptr;
    }
    s->m_name = name;
    if (model)
        s->m_model = model;
    return std::unique_ptr<CElemCS>(s);
}

// A document on the test registry, run as the program runs it.
class CBench : public CRunBench {
public:
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes, int model = 0,
              std::initializer_list<std::pair<const char*, const char*>> params = {})
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
    }

};

// ---- rows -------------------------------------------------------------------------

TEST(ElemCSTypes, RowsModelsAndViews)
{
    struct SRow {
        const char* id;
        int number, pins;
        const char* descr;
        int help, views;
        const char* models;
    };
    const char* logic = "Switch,Off,On,One-shot,Step,Single,Pulse,Clock,List,File,Steps,SubCir";
    const char* controlled = "Switch,Off,On,One-shot,Steps,SubCir";
    const SRow rows[] = {
        {"S_LCS", 63, 3, "Logic controlled\nswitch", 10530, 1, logic},
        {"S_VCS", 59, 4, "Voltage controlled\nswitch", 10540, 2, controlled},
        {"S_CCS", 60, 4, "Current controlled\nswitch", 10550, 2, controlled},
        {"S_LCS3", 64, 4, "SPDT logic\ncontrolled switch", 10570, 2, logic},
        {"S_VCS3", 61, 5, "SPDT voltage\ncontrolled switch", 10580, 4, controlled},
        {"S_CCS3", 62, 5, "SPDT current\ncontrolled switch", 10590, 4, controlled},
    };
    for (int i = 0; i < 6; ++i) {
        const SElemType& t = CElemCS::m_elemtype[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(t.id, rows[i].id);
        EXPECT_EQ(t.number, rows[i].number);
        EXPECT_EQ(t.pin_count, rows[i].pins);
        EXPECT_STREQ(t.descr, rows[i].descr);
        EXPECT_EQ(t.help, rows[i].help);
        EXPECT_EQ(t.createcmp, &CElemCS::createcmp);
        EXPECT_EQ(view_count(t), rows[i].views);
        EXPECT_EQ(model_names(t.models), rows[i].models);
        for (int v = 0; v < view_count(t); ++v)
            EXPECT_TRUE(t.views[v].picture && t.views[v].picture_on) << "open and closed drawing, view " << v;
    }
    // Views exchange the control pins and (change-over) the throws.
    const CPin* a = CElemCS::m_elemtype[4].views[0].pins;
    const CPin* b = CElemCS::m_elemtype[4].views[3].pins;
    const auto same = [](const CPin& p, const CPin& q) { return p.m_pos.x == q.m_pos.x && p.m_pos.y == q.m_pos.y; };
    EXPECT_TRUE(same(a[2], b[3]) && same(a[3], b[2]) && same(a[0], b[4]) && same(a[4], b[0]) && same(a[1], b[1]));
}

TEST(ElemCSTypes, ModelTables)
{
    // Single switches offer V I P State (15), change-over ones State (8).
    EXPECT_EQ(model_rows(CElemCS::m_models_lcs),
              "Switch:17:-1:1:15\nOff:71:-1:1:8\nOn:70:-1:1:8\nOne-shot:68:0:1:15\nStep:5:-1:1:15\n"
              "Single:3:-1:1:15\nPulse:4:-1:1:15\nClock:62:-1:1:9\nList:9:-1:1:15\nFile:8:0:1:15\n"
              "Steps:69:-1:1:15\nSubCir:10:-2:0:1\n");
    EXPECT_EQ(model_rows(CElemCS::m_models_lcs3),
              "Switch:17:-1:2:8\nOff:71:-1:2:8\nOn:70:-1:2:8\nOne-shot:68:0:2:8\nStep:5:-1:2:8\n"
              "Single:3:-1:2:8\nPulse:4:-1:2:8\nClock:62:-1:2:8\nList:9:-1:2:8\nFile:8:0:2:8\n"
              "Steps:69:0:2:8\nSubCir:10:-2:0:0\n");
    const auto controlled = [](int extra, int traces, int sub) {
        const std::string x = std::to_string(extra), tr = std::to_string(traces);
        return "Switch:17:0:" + x + ":" + tr + "\nOff:71:-1:" + x + ":8\nOn:70:-1:" + x + ":8\nOne-shot:68:1:" + x +
               ":" + tr + "\nSteps:69:0:" + x + ":" + tr + "\nSubCir:10:-2:0:" + std::to_string(sub) + "\n";
    };
    EXPECT_EQ(model_rows(CElemCS::m_models_vcs), controlled(1, 15, 1));
    EXPECT_EQ(model_rows(CElemCS::m_models_ccs), controlled(2, 15, 1));
    EXPECT_EQ(model_rows(CElemCS::m_models_vcs3), controlled(2, 8, 0));
    EXPECT_EQ(model_rows(CElemCS::m_models_ccs3), controlled(3, 8, 0));
    EXPECT_EQ(CElemCS::m_models_vcs3[0].params, CElemCS::m_param_vcs_switch) << "SPDT shares the tables";
    EXPECT_EQ(CElemCS::m_models_ccs3[4].params, CElemCS::m_param_ccs_steps);
}

TEST(ElemCSTypes, ParameterTables)
{
    struct SCase {
        const CParam* table;
        const char* rows;
    };
    const SCase cases[] = {
        {CElemCS::m_param_vcs_switch, "Threshold:12:V,Hysteresis:12:V,Active:14:-,IC:14:-"},
        {CElemCS::m_param_vcs_one, "Threshold:12:V,Width:12:s,Active:14:-"},
        {CElemCS::m_param_vcs_steps,
         "Threshold:12:V,Hysteresis:12:V,Roff:12:Ohm,Ron:12:Ohm,Slope:13:-,Ramp:12:s,Steps:12:-,IC:14:-"},
        {CElemCS::m_param_ccs_switch, "Threshold:12:A,Hysteresis:12:A,Active:14:-,IC:14:-"},
        {CElemCS::m_param_ccs_one, "Threshold:12:A,Width:12:s,Active:14:-"},
        {CElemCS::m_param_ccs_steps,
         "Threshold:12:A,Hysteresis:12:A,Roff:12:Ohm,Ron:12:Ohm,Slope:13:-,Ramp:12:s,Steps:12:-,IC:14:-"},
        {CElemCS::m_param_lcs_switch, "Active:14:-,IC:14:-"},
        {CElemCS::m_param_lcs_one, "Width:12:s,Active:14:-"},
        {CElemCS::m_param_lcs_steps, "Roff:12:Ohm,Ron:12:Ohm,Slope:13:-,Ramp:12:s,Steps:12:-,IC:14:-"},
        {CElemCS::m_param_lcs_step, "Delay:12:s,Active:14:-"},
        {CElemCS::m_param_lcs_single, "Width:12:s,Delay:12:s,Active:14:-"},
        {CElemCS::m_param_lcs_pulse, "Period:12:s,Width:12:s,Delay:12:s,Active:14:-"},
        {CElemCS::m_param_lcs_clock, "Period:12:s,Step:12:s,Delay:12:s,Active:14:-"},
        {CElemCS::m_param_lcs_list, "List:5:-,Cycle:15:,Delay:12:s"},
        {CElemCS::m_param_lcs_file, "File:9:-,Cycle:15:,Delay:12:s"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(param_rows(c.table), c.rows);
}

// ---- members --------------------------------------------------------------------

TEST(ElemCS, DefaultsAndParametersByName)
{
    auto s = make("S_VCS");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_model, mn_Switch) << "first model is the default";
    s->m_model = mn_Steps;
    EXPECT_EQ(param_texts(*s), (std::map<std::string, std::string>{{"Threshold", "0"}, {"Hysteresis", "0"},
                                                                    {"Roff", "1e+3"}, {"Ron", "1"},
                                                                    {"Slope", "Linear"}, {"Ramp", "100e-3"},
                                                                    {"Steps", "10"}, {"IC", "Off"}}));
    set_param(*s, "Slope", "Log");
    set_param(*s, "IC", "On");
    EXPECT_EQ(s->m_slope, 2);
    EXPECT_EQ(s->m_ic, 1);
    EXPECT_EQ(s->m_active, 1);
    EXPECT_EQ(s->m_signal.m_owner, s.get());

    // The one-shot's Width is the switch's own; Pulse's is the waveform's.
    auto l = make("S_LCS", mn_OneShot);
    EXPECT_EQ(param_texts(*l), (std::map<std::string, std::string>{{"Width", "100e-3"}, {"Active", "On"}}));
    set_param(*l, "Width", "2m");
    l->m_model = mn_Pulse;
    set_param(*l, "Width", "3m");
    set_param(*l, "Period", "7m");
    EXPECT_EQ(l->m_width.m_value, 2e-3);
    EXPECT_EQ(l->m_signal.m_width.m_value, 3e-3);
    EXPECT_EQ(l->m_signal.m_period.m_value, 7e-3);
    l->m_model = mn_Clock;
    set_param(*l, "Step", "1u");
    EXPECT_EQ(l->m_signal.m_step.m_value, 1e-6);
}

TEST(ElemCS, PinTypesGroupsAndTraceNodes)
{
    struct SCase {
        const char* id;
        std::vector<int> types, groups;
    };
    const SCase cases[] = {
        {"S_LCS", {1, 1, 2}, {1, 1, 2}},
        {"S_VCS", {1, 1, 2, 2}, {1, 1, 2, 3}},
        {"S_CCS", {1, 1, 1, 1}, {1, 1, 2, 2}},
        {"S_LCS3", {1, 1, 2, 1}, {1, 1, 2, 1}},
        {"S_VCS3", {1, 1, 2, 2, 1}, {1, 1, 2, 3, 1}},
        {"S_CCS3", {1, 1, 1, 1, 1}, {1, 1, 2, 2, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        auto s = make(c.id);
        std::vector<int> types;
        for (int p = 0; p < s->m_node_count; ++p)
            types.push_back(s->GetCmpPinType(p));
        EXPECT_EQ(types, c.types);
        EXPECT_TRUE(s->CalcFunc(nullptr, 14, 0));
        EXPECT_EQ(std::vector<int>(s->m_nodes.begin() + s->m_node_count, s->m_nodes.end()), c.groups);
        s->m_nodes[0] = 7;
        s->m_nodes[1] = 8;
        s->m_first_extra = 9;
        int a = 0, b = 0, x = 0;
        double f = 1;
        EXPECT_TRUE(s->GetTraceNodes(nullptr, 1, a, b, x, f));
        EXPECT_TRUE(a == 7 && b == 8 && x == 9 && f == 0);
    }
}

TEST(ElemCS, PicturesShowTheRestPosition)
{
    struct SCase {
        int model, active;
        bool closed;
    };
    const SCase cases[] = {
        {mn_On, 1, true},      {mn_Off, 0, false},    {mn_Switch, 1, false}, {mn_Switch, 0, true},
        {mn_OneShot, 0, true}, {mn_Pulse, 0, true},   {mn_Clock, 1, false},  {mn_List, 0, false},
        {mn_Steps, 0, false},  {mn_Step, 0, true},
    };
    for (const SCase& c : cases) {
        auto s = make("S_LCS", c.model);
        s->m_active = c.active;
        EXPECT_EQ(s->GetCmpPicts(), c.closed) << c.model << " " << c.active;
    }
}

// ---- checks ----------------------------------------------------------------------

TEST(ElemCSChecks, MessagesInTheirOrder)
{
    struct SCase {
        const char* id;
        int model;
        std::function<void(CElemCS&)> setup;
        const char* errors;
    };
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    const SCase cases[] = {
        {"S_VCS", mn_Switch, [](CElemCS&) {}, ""},
        {"S_VCS", mn_Switch, [&](CElemCS& s) { bad(s.m_threshold); }, "S1 : Threshold : formula error\n"},
        {"S_LCS", mn_On, [](CElemCS& s) { s.m_threshold.SetFormulaVal(kInf); }, "S1 : Threshold = infinite\n"},
        {"S_CCS", mn_Switch, [&](CElemCS& s) { bad(s.m_hysteresis); }, "S1 : Hysteresis : formula error\n"},
        {"S_CCS", mn_Switch, [](CElemCS& s) { s.m_hysteresis.SetFormulaVal(kInf); }, "S1 : Hysteresis = infinite\n"},
        {"S_VCS3", mn_Switch, [](CElemCS& s) { s.m_hysteresis.SetFormulaVal(-1); }, "S1 : Hysteresis < 0\n"},
        {"S_VCS", mn_OneShot, [](CElemCS& s) { s.m_hysteresis.SetFormulaVal(-1); }, ""},
        {"S_VCS", mn_OneShot, [&](CElemCS& s) { bad(s.m_width); }, "S1 : Width : formula error\n"},
        {"S_LCS", mn_OneShot, [](CElemCS& s) { s.m_width.SetFormulaVal(-1); }, "S1 : Width < 0\n"},
        {"S_LCS", mn_OneShot, [](CElemCS& s) { s.m_width.SetFormulaVal(kInf); }, "S1 : Width = infinite\n"},
        {"S_LCS", mn_OneShot, [](CElemCS& s) { s.m_width.SetFormulaVal(0); }, ""},
        // Steps: every parameter in table order, each message once.
        {"S_VCS", mn_Steps,
         [&](CElemCS& s) {
             s.m_hysteresis.SetFormulaVal(-1);
             s.m_roff.SetFormulaVal(-1);
             s.m_ron.SetFormulaVal(kInf);
             s.m_ramp.SetFormulaVal(-1);
             bad(s.m_steps);
         },
         "S1 : Hysteresis < 0\nS1 : Roff < 0\nS1 : Ron = infinite\nS1 : Width < 0\nS1 : Steps : formula error\n"},
        {"S_LCS", mn_Steps,
         [&](CElemCS& s) {
             bad(s.m_roff);
             bad(s.m_ron);
             s.m_ramp.SetFormulaVal(kInf);
             s.m_steps.SetFormulaVal(-1);
         },
         "S1 : Roff : formula error\nS1 : Ron : formula error\nS1 : Width = infinite\nS1 : Steps < 0\n"},
        {"S_LCS", mn_Steps, [&](CElemCS& s) { bad(s.m_ramp); s.m_steps.SetFormulaVal(kInf); },
         "S1 : Width : formula error\nS1 : Steps = infinite\n"},
        // Log needs both resistances above 0; Linear takes a zero one.
        {"S_CCS3", mn_Steps, [](CElemCS& s) { s.m_slope = 2; s.m_roff.SetFormulaVal(0); }, "S1 : Roff <= 0\n"},
        {"S_CCS3", mn_Steps, [](CElemCS& s) { s.m_slope = 2; s.m_ron.SetFormulaVal(-2); }, "S1 : Ron <= 0\n"},
        {"S_CCS3", mn_Steps, [](CElemCS& s) { s.m_roff.SetFormulaVal(0); s.m_ron.SetFormulaVal(0); }, ""},
        {"S_LCS", mn_Steps, [](CElemCS& s) { s.m_steps.SetFormulaVal(3e9); }, "S1 : Steps too large\n"},
        // Waveform models: the waveform's own checks.
        {"S_LCS", mn_Pulse, [](CElemCS& s) { s.m_signal.m_period.SetFormulaVal(0); }, "S1 : Period <= 0\n"},
        {"S_LCS3", mn_Single, [](CElemCS& s) { s.m_signal.m_width.SetFormulaVal(-1); }, "S1 : Width < 0\n"},
        {"S_LCS", mn_Single, [](CElemCS& s) { s.m_width.SetFormulaVal(-1); }, ""},
        {"S_LCS", mn_List, [&](CElemCS& s) { bad(s.m_signal.m_delay); }, "S1 : Delay : formula error\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto s = make(c.id, c.model);
        c.setup(*s);
        EXPECT_EQ(s->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- file form ---------------------------------------------------------------------

std::string attribute_names(CCmp& cmp, bool with_ic)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(cmp.SerializeCmp(&node, false, with_ic));
    std::string r;
    for (int i = 0; node.m_attributes && i < node.m_attributes->Count(); i += 2)
        r += (r.empty() ? "" : ",") + node.m_attributes->Strings[i].str();
    if (node.GetNode("Signal", 0))
        r += ",<Signal>";
    return r;
}

TEST(ElemCSXml, AttributesByModel)
{
    const std::string core = "type,id,name,descr,view,node0,node1,node2,node3,model,";
    struct SCase {
        int model;
        bool with_ic;
        const char* own;
    };
    const SCase cases[] = {
        {mn_Switch, true, "a,thr,hyst,ic"},
        {mn_Switch, false, "a,thr,hyst"},
        {mn_OneShot, true, "a,thr,width"},
        {mn_Steps, true, "a,thr,hyst,roff,ron,steps,slope,steps_width,ic"},
        {mn_Steps, false, "a,thr,hyst,roff,ron,steps,slope,steps_width"},
        {mn_On, true, "a,<Signal>"},
        {mn_Off, false, "a,<Signal>"},
    };
    for (const SCase& c : cases) {
        auto s = make("S_VCS", c.model);
        EXPECT_EQ(attribute_names(*s, c.with_ic), core + c.own) << c.model;
    }
    auto l = make("S_LCS3", mn_Pulse);
    EXPECT_EQ(attribute_names(*l, true), core + "a,<Signal>");
}

// A node written by one component and read into a fresh one of its type.
std::unique_ptr<CElemCS> round_trip(CElemCS& s, std::string* error = nullptr)
{
    auto fresh = make(s.m_type->id);
    elemtest::xml_copy(s, *fresh, true, nullptr, error);
    return fresh;
}

TEST(ElemCSXml, EveryModelReadsBackEqual)
{
    for (int i = 0; i < 6; ++i) {
        const SElemType& t = CElemCS::m_elemtype[i];
        for (int k = 0; t.models[k].name; ++k) {
            SCOPED_TRACE(std::string(t.id) + " " + t.models[k].name);
            auto s = make(t.id, t.models[k].number);
            int n = 0;
            for (CParam* p = s->GetParams(); p && p->m_name; ++p, ++n) {
                const std::string num = "1." + std::to_string(n + 1) + "m";
                const char* text = p->m_kind == pkFormula ? num.c_str()
                                 : p->m_kind == pkChoice  ? "Cos"
                                 : p->m_kind == pkOffOn   ? (p->GetParamText(false) == "On" ? "Off" : "On")
                                 : p->m_kind == pkNoYes   ? "Yes"
                                 : p->m_kind == 5         ? "0,1,1m,0"
                                                          : "wave.csv";
                set_param(*s, p->m_name, text);
            }
            s->m_view = view_count(t) - 1;
            auto back = round_trip(*s);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->m_model, s->m_model);
            EXPECT_EQ(back->m_view, s->m_view);
            EXPECT_EQ(param_texts(*back), param_texts(*s));
        }
    }
}

TEST(ElemCSXml, OutOfRangeFlagsAndSlopeAreRefused)
{
    // Active 5 would close both throws, slope 7 names no curve: each is
    // reported and the member keeps its value.
    auto s = make("S_VCS3", mn_Steps);
    CXMLNode node("Cmp");
    ASSERT_TRUE(s->SerializeCmp(&node, false, true));
    node.SetAttributeInt("a", 5);
    node.SetAttributeInt("slope", 7);
    node.SetAttributeInt("ic", -1);
    AnsiString text;
    node.WriteToString(text);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    auto fresh = make("S_VCS3");
    fresh->m_active = 0;
    EXPECT_TRUE(fresh->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(),
              AnsiString("S1 : Active out of range = 5\nS1 : Slope out of range = 7\nS1 : IC out of range = -1"));
    EXPECT_EQ(fresh->m_active, 0);
    EXPECT_EQ(fresh->m_slope, 0);
    EXPECT_EQ(fresh->m_ic, 0);
}

TEST(ElemCSXml, SchematicFileReadsAndWritesBackTheSame)
{
    CDoc doc;
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemCS_switches.zq9"));

    ASSERT_EQ(doc.m_cmps->GetCount(), 4);
    const auto get = [&](const char* name) { return dynamic_cast<CElemCS*>(doc.m_cmps->GetCmp(AnsiString(name))); };
    CElemCS *s1 = get("S1"), *s2 = get("S2"), *s3 = get("S3"), *s4 = get("S4");
    ASSERT_TRUE(s1 && s2 && s3 && s4);
    EXPECT_EQ(s1->m_model, mn_Switch);
    EXPECT_EQ(s1->m_threshold.m_value, 5);
    EXPECT_EQ(s1->m_hysteresis.m_value, 2);
    EXPECT_EQ(s1->m_ic, 1);
    EXPECT_EQ(s2->m_model, mn_Steps);
    EXPECT_EQ(s2->m_slope, 2);
    EXPECT_EQ(s2->m_ramp.m_value, 4e-4);
    EXPECT_EQ(s2->m_steps.m_value, 4);
    EXPECT_EQ(s2->m_view, 3);
    EXPECT_EQ(s3->m_model, mn_Pulse);
    EXPECT_EQ(s3->m_active, 0);
    EXPECT_EQ(s3->m_signal.m_period.m_value, 1e-3);
    EXPECT_EQ(s3->m_signal.m_width.m_value, 5e-4);
    EXPECT_EQ(s4->m_model, mn_OneShot);
    EXPECT_EQ(s4->m_width.m_value, 2e-4);
}

// ---- initial conditions and tools ---------------------------------------------------

TEST(ElemCSIC, SaveICTextsAndTool)
{
    struct SCase {
        int model;
        int state;
        const char* names;
        const char* values;
    };
    const SCase cases[] = {
        {mn_Switch, 1, "IC", "IC=On"}, {mn_Switch, 0, "IC", "IC=Off"}, {mn_Steps, 1, "IC", "IC=On"},
        {mn_OneShot, 1, "", ""},       {mn_Pulse, 1, "", ""},          {mn_On, 1, "", ""},
    };
    for (const SCase& c : cases) {
        auto s = make("S_CCS3", 0);
        s->m_model = c.model;
        s->m_ic = 1 - c.state;
        s->m_state = c.state;
        EXPECT_EQ(s->SaveIC(false), AnsiString(c.names)) << c.model;
        EXPECT_EQ(s->m_ic, 1 - c.state) << "names only: nothing taken over";
        EXPECT_EQ(s->SaveIC(true), AnsiString(c.values)) << c.model;
        EXPECT_EQ(s->m_ic, *c.values ? c.state : 1 - c.state) << c.model;
    }
    auto s = make("S_LCS");
    for (int choice : {1, -1, 0, -1}) {
        const int before = s->m_ic;
        SCirTools tools;
        tools.code = 1;
        tools.switches = choice;
        s->CirTools(&tools);
        EXPECT_EQ(s->m_ic, choice < 0 ? before : choice);
    }
    SCirTools other;
    other.code = 3;
    other.switches = 1;
    s->CirTools(&other);
    EXPECT_EQ(s->m_ic, 0) << "only the initial-condition tool";
}

TEST(ElemCSIC, ModeZeroSetsThePositionOnlyForANewModel)
{
    struct SCase {
        int model, ic, state, index;
    };
    // Steps 10 -> N = 11: IC On starts at Ron (k = N).
    const SCase cases[] = {
        {mn_Switch, 1, 1, 0}, {mn_Switch, 0, 0, 0}, {mn_Steps, 1, 1, 11},
        {mn_Steps, 0, 0, 0},  {mn_On, 0, 1, 0},     {mn_Off, 1, 0, 0}, {mn_OneShot, 1, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        auto s = make("S_VCS", c.model);
        s->m_ic = c.ic;
        s->m_state = 7;
        ASSERT_TRUE(s->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(s->m_state, c.state);
        EXPECT_EQ(s->m_step_index, c.index);
        s->m_last_model = s->m_model;
        s->m_state = 1 - c.state;
        ASSERT_TRUE(s->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(s->m_state, 1 - c.state) << "kept within a run";
    }
}

// ---- the "Steps" resistance ------------------------------------------------------------

TEST(ElemCSSteps, StepCountAndResistanceCurves)
{
    // N is Steps rounded to a whole number, plus one.
    struct SCount {
        double steps;
        int n;
    };
    for (const SCount& c : {SCount{0, 1}, SCount{0.4, 1}, SCount{0.6, 2}, SCount{4, 5}, SCount{10, 11}}) {
        auto s = make("S_LCS", mn_Steps);
        s->m_steps.SetFormulaVal(c.steps);
        ASSERT_TRUE(s->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(s->m_step_count, c.n) << c.steps;
    }
    // Roff 1000, Ron 10, N 4, by hand: Linear 1000 - 990 k/4; Cos with
    // (1 - cos(pi k/4))/2 = 0, 0.1464466, 0.5, 0.8535534, 1; Log
    // 10^(3 - k/4). N 1: Roff at k 0, else Ron. 1e-9 relative covers the
    // 12-digit pi of the engine in the Cos row.
    struct SCurve {
        int slope, n;
        std::vector<double> r;
    };
    const double c1 = (1 - std::cos(kPi / 4)) / 2, c3 = (1 - std::cos(3 * kPi / 4)) / 2;
    const SCurve curves[] = {
        {0, 4, {1000, 752.5, 505, 257.5, 10}},
        {1, 4, {1000, 1000 - 990 * c1, 505, 1000 - 990 * c3, 10}},
        {2, 4, {1000, std::pow(10, 2.5), 100, std::pow(10, 1.5), 10}},
        {2, 1, {1000, 10}},
    };
    for (const SCurve& c : curves) {
        auto s = make("S_VCS", mn_Steps);
        s->m_roff.SetFormulaVal(1000);
        s->m_ron.SetFormulaVal(10);
        s->m_slope = c.slope;
        s->m_step_count = c.n;
        for (size_t k = 0; k < c.r.size(); ++k)
            EXPECT_NEAR(s->StepResistance(static_cast<int>(k)), c.r[k], 1e-9 * c.r[k]) << c.slope << " k " << k;
    }
}

TEST(ElemCSSteps, ReInitialisationKeepsTheIndexOnTheRamp)
{
    // Fewer steps within a run: k past N would give R outside Roff..Ron
    // (here a negative resistance), so it stops at N.
    auto s = make("S_VCS", mn_Steps);
    ASSERT_TRUE(s->CalcFunc(nullptr, 0, 0));
    s->m_last_model = mn_Steps;
    s->m_step_index = 11;
    s->m_steps.SetFormulaVal(2);
    ASSERT_TRUE(s->CalcFunc(nullptr, 0, 0));
    EXPECT_EQ(s->m_step_count, 3);
    EXPECT_EQ(s->m_step_index, 3);
    EXPECT_EQ(s->StepResistance(s->m_step_index), 1);
}

// ---- transient runs ---------------------------------------------------------------------

// The instants at which a recorded position changes: (time, new position).
struct SEdge {
    double t;
    int state;
};

// Matches each change of the recorded positions to the expected one; a
// change may come late by up to tol (the solver finds a crossing by
// halving its step), never early.
void expect_edges(const std::vector<SEdge>& got, const std::vector<SEdge>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].state, want[i].state) << i;
        EXPECT_GE(got[i].t, want[i].t * (1 - 1e-12)) << i;
        EXPECT_LE(got[i].t, want[i].t + tol) << i;
    }
}

// A switch whose pin 1 hangs on 1 V through 1k, pin 2 on ground; the
// change-over's second throw likewise. So a throw's node is 0 V closed and
// 1 V open.
struct SCase {
    const char* name;
    const char* id;
    int model;
    std::vector<std::pair<const char*, const char*>> params;
    // Adds the control source on node 11.
    std::function<void(CBench&)> control;
    std::vector<SEdge> edges;
    int rest;  // position before the first edge
};

void PrintTo(const SCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElemCSRunCase : public ::testing::TestWithParam<SCase> {};

// Sine 10 V, 1 ms: 10 sin(2 pi t / 1m) passes 6 V rising at asin(0.6)/2pi
// ms and 4 V falling at (pi - asin(0.4))/2pi ms. The ramps are List
// sources, linear between their samples.
const double kUp6 = std::asin(0.6) / (2 * kPi) * 1e-3;
const double kDown4 = (kPi - std::asin(0.4)) / (2 * kPi) * 1e-3;
const double kUp5 = std::asin(0.5) / (2 * kPi) * 1e-3;

void sine(CBench& b)
{
    b.Add("V_V", "VC", {0, 11}, mn_Sin,
          {{"V0", "0"}, {"V1", "10"}, {"Period", "1m"}, {"Phase", "0"}, {"Decay", "0"}, {"Delay", "0"}});
}

// 0 at 0, peak at 1 ms, 0 again at 2 ms.
void triangle(CBench& b, const char* id, const char* peak)
{
    b.Add(id, "VC", {0, 11}, mn_List,
          {{"List", (std::string("0,0,1m,") + peak + ",2m,0").c_str()}, {"Cycle", "No"}, {"Delay", "0"}});
}

const SCase kCases[] = {
    // Threshold 5, Hysteresis 2: closed above 6, open below 4.
    {"VoltageSine", "S_VCS", mn_Switch, {{"Threshold", "5"}, {"Hysteresis", "2"}}, sine,
     {{kUp6, 1}, {kDown4, 0}, {1e-3 + kUp6, 1}, {1e-3 + kDown4, 0}}, 0},
    // Active Off: the same levels move it the other way.
    {"VoltageSineActiveOff", "S_VCS3", mn_Switch,
     {{"Threshold", "5"}, {"Hysteresis", "2"}, {"Active", "Off"}, {"IC", "On"}}, sine,
     {{kUp6, 0}, {kDown4, 1}, {1e-3 + kUp6, 0}, {1e-3 + kDown4, 1}}, 1},
    // 0 to 10 mA and back over 2 ms, current from pin 4 to pin 3: above
    // 6 mA at 0.6 ms, below 4 mA at 1.6 ms.
    {"CurrentRamp", "S_CCS", mn_Switch, {{"Threshold", "5m"}, {"Hysteresis", "2m"}},
     [](CBench& b) { triangle(b, "I_I", "10m"); }, {{0.6e-3, 1}, {1.6e-3, 0}}, 0},
    {"CurrentRampSpdt", "S_CCS3", mn_Switch, {{"Threshold", "5m"}, {"Hysteresis", "0"}},
     [](CBench& b) { triangle(b, "I_I", "10m"); }, {{0.5e-3, 1}, {1.5e-3, 0}}, 0},
    // Logic input 0 to 5 V and back: the document's threshold 2.5 V at 0.5
    // and 1.5 ms.
    {"LogicRampSpdt", "S_LCS3", mn_Switch, {}, [](CBench& b) { triangle(b, "V_V", "5"); },
     {{0.5e-3, 1}, {1.5e-3, 0}}, 0},
    // One-shot: closed for Width from the rising crossing of 5 V.
    {"VoltageOneShot", "S_VCS", mn_OneShot, {{"Threshold", "5"}, {"Width", "0.2m"}}, sine,
     {{kUp5, 1}, {kUp5 + 0.2e-3, 0}, {1e-3 + kUp5, 1}, {1e-3 + kUp5 + 0.2e-3, 0}}, 0},
    // Pulse 0.2 ms of 0.6 ms, started when the input passes 2.5 V at 0.5
    // ms, open before; stopped (open) at 1.5 ms, while it is open.
    // Active Off: closed before, then the inverse.
    {"LogicPulse", "S_LCS", mn_Pulse, {{"Period", "0.6m"}, {"Width", "0.2m"}, {"Delay", "0"}},
     [](CBench& b) { triangle(b, "V_V", "5"); }, {{0.5e-3, 1}, {0.7e-3, 0}, {1.1e-3, 1}, {1.3e-3, 0}}, 0},
    {"LogicPulseActiveOff", "S_LCS", mn_Pulse,
     {{"Period", "0.6m"}, {"Width", "0.2m"}, {"Delay", "0"}, {"Active", "Off"}},
     [](CBench& b) { triangle(b, "V_V", "5"); }, {{0.5e-3, 0}, {0.7e-3, 1}, {1.1e-3, 0}, {1.3e-3, 1}}, 1},
};

TEST_P(ElemCSRunCase, SwitchesAtTheCrossings)
{
    const SCase& c = GetParam();
    CBench b;
    b.Add("V_V", "VS", {0, 1}, mn_V, {{"V", "1"}});
    b.Add("R_R", "R1", {1, 2}, mn_R, {{"R", "1k"}});
    // Pin 1 on node 2, pin 2 on ground, the control on node 11 (against
    // ground), the second throw on node 3.
    const SElemType* type = registry().GetElemType(AnsiString(c.id));
    ASSERT_NE(type, nullptr);
    std::vector<int> nodes = {2, 0};
    if (type->number != tn_S_LCS && type->number != tn_S_LCS3)
        nodes.push_back(0);
    nodes.push_back(11);
    if (static_cast<int>(nodes.size()) < type->pin_count)
        nodes.push_back(3);
    auto* s = dynamic_cast<CElemCS*>(b.Add(c.id, "S1", nodes, c.model));
    ASSERT_NE(s, nullptr);
    const int n = s->m_node_count;
    if (s->IsSpdt())
        b.Add("R_R", "R2", {1, 3}, mn_R, {{"R", "1k"}});
    for (const auto& [p, text] : c.params)
        set_param(*s, p, text);
    c.control(b);

    std::vector<SEdge> edges;
    int last = -1, wrong = 0;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 2e-3, [&](double t) {
        // The position the solution shows: a throw's node is 0 V closed and
        // 1 V open, to the rounding of the solution; the other throw the
        // reverse.
        const double v1 = b.Volt(s, 0);
        const int pos = v1 < 0.5 ? 1 : 0;
        if (std::fabs(v1 - (pos ? 0 : 1)) > 1e-12)
            ++wrong;
        if (s->IsSpdt() && std::fabs(b.Volt(s, n - 1) - (pos ? 1 : 0)) > 1e-12)
            ++wrong;
        if (last < 0) {
            EXPECT_EQ(pos, c.rest) << "at rest";
            EXPECT_EQ(s->m_state, c.rest);
        } else if (pos != last) {
            edges.push_back({t, pos});
        }
        last = pos;
    }, err)) << err;
    EXPECT_EQ(wrong, 0);
    // The step setting 10 us: the bisection stops within 1.5 detection
    // steps (1/8 of the step each), and the first solution in the new
    // position comes one switching step (1/4 of the step) later, so it
    // lies at most 4.375 us after the instant.
    expect_edges(edges, c.edges, 4.4e-6);
}

INSTANTIATE_TEST_SUITE_P(ElemCS, ElemCSRunCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& i) { return std::string(i.param.name); });

TEST(ElemCSRun, StepsRampBothThrowsBetweenRoffAndRon)
{
    // S_VCS3 Steps: Roff 1000, Ron 10, Steps 4 (N 5), Ramp 0.4 ms; the
    // control is 10 V from 1 ms to 2 ms. Up: k = 1 at the crossing, then
    // every 0.1 ms to k = 5 at 1.4 ms; down from 2 ms to k = 0 at 2.4 ms.
    // The second throw has R(N - k).
    CBench b;
    b.Add("V_V", "VS", {0, 1}, mn_V, {{"V", "1"}});
    b.Add("R_R", "R1", {1, 2}, mn_R, {{"R", "1k"}});
    b.Add("R_R", "R2", {1, 3}, mn_R, {{"R", "1k"}});
    auto* s = dynamic_cast<CElemCS*>(b.Add("S_VCS3", "S1", {2, 0, 0, 11, 3}, mn_Steps,
                                           {{"Threshold", "5"}, {"Roff", "1k"}, {"Ron", "10"},
                                            {"Ramp", "0.4m"}, {"Steps", "4"}}));
    ASSERT_NE(s, nullptr);
    b.Add("V_V", "VC", {0, 11}, mn_Single,
          {{"V0", "0"}, {"V1", "10"}, {"Width", "1m"}, {"Rise", "0"}, {"Fall", "0"}, {"Delay", "1m"}});
    // Hand values of the Linear ramp, k = 0 .. 5.
    const double r[] = {1000, 802, 604, 406, 208, 10};
    // k by hand: the steps land at event times, so away from them by
    // 5 us (the crossing's own tolerance) the index is known.
    const auto k_at = [](double t) -> int {
        if (t < 1e-3)
            return 0;
        if (t < 2e-3)
            return std::min(5, 1 + static_cast<int>(std::floor((t - 1e-3) / 0.1e-3)));
        return std::max(0, 4 - static_cast<int>(std::floor((t - 2e-3) / 0.1e-3)));
    };
    const auto near_event = [](double t) {
        const double x = t / 0.1e-3;
        return std::fabs(x - std::round(x)) * 0.1e-3 < 5e-6;
    };
    int checked = 0, bad = 0;
    std::vector<int> seen;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 3e-3, [&](double t) {
        if (seen.empty() || seen.back() != s->m_step_index)
            seen.push_back(s->m_step_index);
        if (near_event(t))
            return;
        const int k = k_at(t);
        // A throw of R under 1k from 1 V: V = R / (R + 1k).
        const double want1 = r[k] / (r[k] + 1000), want2 = r[5 - k] / (r[5 - k] + 1000);
        ++checked;
        if (std::fabs(b.Volt(s, 0) - want1) > 1e-12 || std::fabs(b.Volt(s, 4) - want2) > 1e-12) {
            ++bad;
            ADD_FAILURE() << "t " << t << " k " << s->m_step_index << " want " << k;
        }
    }, err)) << err;
    EXPECT_GT(checked, 100);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}));
}

}  // namespace elem_cs_test
