// Time-driven switches: type rows and tables, defaults, parameter binding
// and checks, the file form, initial-condition texts, schematic tools,
// drawings, pin groups, the 45-degree switch, stamps, static solutions and
// transient runs whose switchings land exactly on the waveform's edges.

#include "ElemS.h"

#include "CirTools.h"
#include "ElemTestUtil.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_s_test {

using namespace elemtest;

CElemS* as_switch(CCmp* c)
{
    return dynamic_cast<CElemS*>(c);
}

// ---- type rows and tables ---------------------------------------------------

TEST(ElemSTypes, RowsInTheirOrder)
{
    struct SRow {
        const char* id;
        int number, pins;
        const char* descr;
        const SElemModel* models;
        int mirror, help;
        const char* pins_text;
    };
    const SRow rows[] = {
        {"S_S", 57, 2, "Switch", CElemS::m_models_s, 1, 10520, "(2,0)2* (0,0)0"},
        {"S_S3", 58, 3, "SPDT switch", CElemS::m_models_s3, 0, 10560,
         "(2,0)2* (0,0)0 (2,-1)2|(2,-1)2 (0,0)0 (2,0)2*"},
        {"_S_S45", 65, 2, "Switch", CElemS::m_models_s, 2, 10520, "(2,-1)-1 (0,1)-1"},
    };
    for (int i = 0; i < 3; ++i) {
        const SElemType& t = CElemS::m_elemtype[i];
        const SRow& e = rows[i];
        SCOPED_TRACE(e.id);
        EXPECT_STREQ(t.id, e.id);
        EXPECT_EQ(t.number, e.number);
        EXPECT_EQ(t.pin_count, e.pins);
        EXPECT_STREQ(t.descr, e.descr);
        EXPECT_EQ(t.models, e.models);
        EXPECT_EQ(t.mirror, e.mirror);
        EXPECT_EQ(t.help, e.help);
        EXPECT_EQ(t.createcmp, &CElemS::createcmp);
        EXPECT_NE(t.picture, nullptr);
        EXPECT_NE(t.body, nullptr);
        EXPECT_EQ(view_pins(t), e.pins_text);
        // Every view has its open and its closed drawing.
        for (int v = 0; t.views[v].pins; ++v) {
            EXPECT_NE(t.views[v].picture, nullptr) << v;
            EXPECT_NE(t.views[v].picture_on, nullptr) << v;
        }
        EXPECT_EQ(ElemSet.GetElemType(AnsiString(e.id)), &t) << "registered";
    }
    // Registry order: right after the last current source, S_S, S_S3, _S_S45.
    int at_ci = -1, at[3] = {-1, -1, -1};
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        if (std::string(ElemSet.GetElemType(i)->id) == "I_CCCS")
            at_ci = i;
        for (int k = 0; k < 3; ++k)
            if (ElemSet.GetElemType(i) == &CElemS::m_elemtype[k])
                at[k] = i;
    }
    EXPECT_TRUE(at_ci >= 0 && at[0] == at_ci + 1 && at[1] == at[0] + 1 && at[2] == at[1] + 1);
    // The 45-degree row begins with "_" and is never a letter's next type.
    EXPECT_EQ(ElemSet.FindNextType('S', "S_S"), AnsiString("S_S3"));
    const AnsiString after = ElemSet.FindNextType('S', "S_S3");
    EXPECT_EQ(after.str().substr(0, 1), "S") << "S_S again, or the next S type of another class";
    EXPECT_NE(after, AnsiString("_S_S45"));
}

TEST(ElemSTypes, ModelTables)
{
    // Every stamping model of S_S carries the contact current (a Clock
    // offers V and S only); the SPDT one variable per contact and its state.
    EXPECT_EQ(model_rows(CElemS::m_models_s, false), "Off:71:1:15\nOn:70:1:15\nStep:5:1:15\nSingle:3:1:15\n"
                                              "Pulse:4:1:15\nClock:62:1:9\nList:9:1:15\nFile:8:1:15\n"
                                              "SubCir:10:0:1\n");
    EXPECT_EQ(model_rows(CElemS::m_models_s3, false), "Off:71:2:8\nOn:70:2:8\nStep:5:2:8\nSingle:3:2:8\n"
                                               "Pulse:4:2:8\nClock:62:2:8\nList:9:2:8\nFile:8:2:8\n"
                                               "SubCir:10:0:0\n");
    for (const SElemModel* m : {CElemS::m_models_s, CElemS::m_models_s3})
        for (int k = 0; m[k].name; ++k) {
            const bool none = m[k].number == mn_On || m[k].number == mn_Off || m[k].number == mn_SubCir;
            EXPECT_EQ(m[k].params == nullptr, none) << m[k].name;
        }
}

TEST(ElemSTypes, ParameterTables)
{
    EXPECT_EQ(param_rows(CElemS::m_param_step), "Delay:12:s,Active:14:-");
    EXPECT_EQ(param_rows(CElemS::m_param_single), "Width:12:s,Delay:12:s,Active:14:-");
    EXPECT_EQ(param_rows(CElemS::m_param_pulse), "Period:12:s,Width:12:s,Delay:12:s,Active:14:-");
    EXPECT_EQ(param_rows(CElemS::m_param_clock), "Period:12:s,Step:12:s,Delay:12:s,Active:14:-");
    EXPECT_EQ(param_rows(CElemS::m_param_list), "List:5:-,Cycle:15:,Delay:12:s");
    EXPECT_EQ(param_rows(CElemS::m_param_file), "File:9:-,Cycle:15:,Delay:12:s");
    const std::pair<const SElemModel*, const CParam*> by_model[] = {
        {&CElemS::m_models_s[2], CElemS::m_param_step},  {&CElemS::m_models_s[3], CElemS::m_param_single},
        {&CElemS::m_models_s[4], CElemS::m_param_pulse}, {&CElemS::m_models_s[5], CElemS::m_param_clock},
        {&CElemS::m_models_s[6], CElemS::m_param_list},  {&CElemS::m_models_s[7], CElemS::m_param_file},
    };
    for (const auto& [model, params] : by_model) {
        EXPECT_EQ(model->params, params) << model->name;
        const int k = static_cast<int>(model - CElemS::m_models_s);
        EXPECT_EQ(CElemS::m_models_s3[k].params, params) << model->name;
    }
}

// ---- defaults and parameters ------------------------------------------------

TEST(ElemS, Defaults)
{
    for (const char* id : {"S_S", "S_S3", "_S_S45"}) {
        SCOPED_TRACE(id);
        auto s = make<CElemS>(id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_model, mn_Off) << "Off is the default model";
        EXPECT_EQ(s->m_active, 1);
        EXPECT_EQ(s->m_signal.m_owner, s.get());
        EXPECT_EQ(s->GetSignal(), &s->m_signal);
        EXPECT_EQ(s->m_state, 0);
        EXPECT_EQ(s->GetParams(), nullptr) << "Off has no parameters";
        EXPECT_EQ(s->m_signal.m_period.m_value, 1);
        EXPECT_EQ(s->m_signal.m_width.m_value, 0.5);
        EXPECT_EQ(s->m_signal.m_delay.m_value, 0);
    }
}

TEST(ElemS, ParametersBindToTheirMembers)
{
    auto a = make<CElemS>("S_S", "A");
    auto b = make<CElemS>("S_S3", "B");
    CSignal& s = a->m_signal;
    const std::pair<int, std::vector<std::pair<const char*, const void*>>> cases[] = {
        {mn_Step, {{"Delay", &s.m_delay}, {"Active", &a->m_active}}},
        {mn_Single, {{"Width", &s.m_width}, {"Delay", &s.m_delay}, {"Active", &a->m_active}}},
        {mn_Pulse, {{"Period", &s.m_period}, {"Width", &s.m_width}, {"Delay", &s.m_delay}, {"Active", &a->m_active}}},
        {mn_Clock, {{"Period", &s.m_period}, {"Step", &s.m_step}, {"Delay", &s.m_delay}, {"Active", &a->m_active}}},
        {mn_List, {{"List", &s.m_list_text}, {"Cycle", &s.m_cycle}, {"Delay", &s.m_delay}}},
        {mn_File, {{"File", &s.m_file}, {"Cycle", &s.m_cycle}, {"Delay", &s.m_delay}}},
    };
    for (const auto& [model, members] : cases) {
        a->m_model = model;
        for (const auto& [name, member] : members) {
            SCOPED_TRACE(std::to_string(model) + " " + name);
            CParam* p = a->GetParameter(name);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_ptr, member);
        }
    }
    for (int model : {mn_On, mn_Off, mn_SubCir}) {
        a->m_model = model;
        EXPECT_EQ(a->GetParams(), nullptr) << model;
    }

    // Each component's own fields, through the shared rows.
    a->m_model = b->m_model = mn_Pulse;
    set_param(*a, "Active", "Off");
    set_param(*b, "Period", "2m");
    set_param(*a, "Period", "1m");
    EXPECT_EQ(a->m_active, 0);
    EXPECT_EQ(b->m_active, 1);
    EXPECT_EQ(a->m_signal.m_period.m_value, 1e-3);
    EXPECT_EQ(b->m_signal.m_period.m_value, 2e-3);
    EXPECT_EQ(a->GetParameter("active")->GetParamText(false), AnsiString("Off"));
    EXPECT_EQ(b->GetParameter("Active")->GetParamText(false), AnsiString("On"));
    a->m_model = mn_List;
    set_param(*a, "Cycle", "Yes");
    set_param(*a, "List", "0,0,1m,1");
    EXPECT_EQ(a->m_signal.m_cycle, 1);
    EXPECT_EQ(a->m_signal.m_list_text, AnsiString("0,0,1m,1"));
}

TEST(ElemS, ParameterChecksAndTheirMessages)
{
    const double inf = INFINITY;
    expect_checks<CElemS>({
        {"S_S", mn_Pulse, [](CElemS&) {}, ""},
        {"S_S", mn_Pulse, [](CElemS& s) { s.m_signal.m_period.SetFormulaVal(0); }, "X1 : Period <= 0\n"},
        {"S_S3", mn_Pulse,
         [](CElemS& s) {
             s.m_signal.m_period.m_invalid = true;
             s.m_signal.m_width.SetFormulaVal(-1);
             s.m_signal.m_delay.m_invalid = true;
         },
         "X1 : Period : formula error\nX1 : Width < 0\nX1 : Delay : formula error\n"},
        {"S_S", mn_Single, [](CElemS& s) { s.m_signal.m_width.m_invalid = true; }, "X1 : Width : formula error\n"},
        {"_S_S45", mn_Single, [](CElemS& s) { s.m_signal.m_width.SetFormulaVal(-1e-3); }, "X1 : Width < 0\n"},
        {"S_S", mn_Step, [](CElemS& s) { s.m_signal.m_delay.m_invalid = true; }, "X1 : Delay : formula error\n"},
        {"S_S", mn_Step, [&](CElemS& s) { s.m_signal.m_delay.SetFormulaVal(inf); }, ""},
        {"S_S", mn_Clock, [](CElemS& s) { s.m_signal.m_step.SetFormulaVal(-1); }, "X1 : Step < 0\n"},
        {"S_S3", mn_Clock, [](CElemS& s) { s.m_signal.m_period.SetFormulaVal(-1); }, "X1 : Period <= 0\n"},
        {"S_S", mn_List, [](CElemS& s) { s.m_signal.m_delay.m_invalid = true; }, "X1 : Delay : formula error\n"},
        {"S_S", mn_File, [](CElemS& s) { s.m_signal.m_delay.m_invalid = true; }, "X1 : Delay : formula error\n"},
        // The fixed models check nothing.
        {"S_S", mn_On, [](CElemS& s) { s.m_signal.m_period.SetFormulaVal(0); }, ""},
        {"S_S3", mn_Off, [](CElemS& s) { s.m_signal.m_delay.m_invalid = true; }, ""},
        {"S_S", mn_SubCir, [](CElemS& s) { s.m_signal.m_period.SetFormulaVal(0); }, ""},
    });
}

TEST(ElemS, WaveformsThatCannotBeBuiltFailTheRunStart)
{
    struct SCase {
        int model;
        const char* file;
        const char* list;
        const char* error;
    };
    const SCase cases[] = {
        {mn_File, "", "0,0", "S1 : No file name\n"},
        {mn_File, "/nonexistent/zq9_no_such_switch_table.txt", "0,0", "S1 : File not found\n"},
        {mn_List, "", "0,0,x,1", "S1 : Error: "},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.error);
        CBench bench;
        CCmp* s = add(bench, "S_S", "S1", {1, 0}, {}, c.model);
        as_switch(s)->m_signal.m_file = c.file;
        as_switch(s)->m_signal.m_list_text = c.list;
        add(bench, "R_R", "R1", {1, 0});
        EXPECT_FALSE(bench.Build());
        EXPECT_EQ(bench.Error().rfind(c.error, 0), 0u) << bench.Error();
    }
}

// ---- the file form ----------------------------------------------------------

TEST(ElemSXml, EveryFieldIsAnAttributeOfTheComponentInEveryModel)
{
    for (int model : {mn_Off, mn_On, mn_Pulse, mn_File}) {
        auto s = make<CElemS>("S_S");
        s->m_model = model;
        auto node = written_node(*s);
        EXPECT_EQ(node->GetNode("Signal", 0), nullptr) << model;
        for (const char* name : {"a", "p", "w", "cw", "d", "list", "file", "c"})
            EXPECT_TRUE(node->AttributeExists(name)) << model << " " << name;
        EXPECT_EQ(node->GetAttributeInt("a", -1), 1);
        EXPECT_EQ(node->GetAttributeDouble("p", 0), 1);
        EXPECT_EQ(node->GetAttributeDouble("w", 0), 0.5);
        EXPECT_EQ(node->GetAttributeSafe("list", ""), AnsiString("0,0"));
    }
}

TEST(ElemSXml, EveryModelOfEveryTypeReadsBackEqual)
{
    for (const char* id : {"S_S", "S_S3", "_S_S45"}) {
        const SElemType* t = ElemSet.GetElemType(AnsiString(id));
        ASSERT_NE(t, nullptr);
        for (int k = 0; t->models[k].name; ++k) {
            SCOPED_TRACE(std::string(id) + " " + t->models[k].name);
            auto s = make<CElemS>(id, "S7");
            s->m_model = t->models[k].number;
            s->m_view = s->m_type->views[1].pins ? 1 : 0;
            // Every field away from its default, formulas and texts that
            // need the safe form among them.
            CSignal& g = s->m_signal;
            s->m_active = 0;
            g.m_period.SetFormulaTxt("2.5m");
            g.m_width.SetFormulaVal(1.25e-3);
            g.m_step.SetFormulaVal(1e-6);
            g.m_delay.m_formula = "=T0*2";
            g.m_delay.m_value = 3e-4;
            g.m_list_text = "0,0,\"1m\",1 <&>";
            g.m_file = "dir/wave \"a\".csv";
            g.m_cycle = 1;
            auto node = written_node(*s);
            auto back = read_back<CElemS>(*node);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->m_type, s->m_type);
            EXPECT_EQ(back->m_name, AnsiString("S7"));
            EXPECT_EQ(back->m_model, s->m_model);
            EXPECT_EQ(back->m_view, s->m_view);
            EXPECT_EQ(back->m_active, 0);
            const CSignal& h = back->m_signal;
            EXPECT_EQ(h.m_period.m_value, 2.5e-3);
            EXPECT_EQ(h.m_period.m_text, AnsiString("2.5m"));
            EXPECT_EQ(h.m_width.m_value, 1.25e-3);
            EXPECT_EQ(h.m_step.m_value, 1e-6);
            EXPECT_EQ(h.m_delay.m_value, 3e-4);
            EXPECT_EQ(h.m_delay.m_formula, AnsiString("=T0*2"));
            EXPECT_EQ(h.m_list_text, g.m_list_text);
            EXPECT_EQ(h.m_file, g.m_file);
            EXPECT_EQ(h.m_cycle, 1);
            EXPECT_EQ(param_texts(*back), param_texts(*s));
            // Written again, the same text.
            AnsiString first, second;
            node->WriteToString(first);
            written_node(*back)->WriteToString(second);
            EXPECT_EQ(second, first);
        }
    }
}

TEST(ElemSXml, MissingAttributesKeepTheDefaults)
{
    CXMLNode node;
    ASSERT_GT(node.ExecuteNode("<Cmp type=\"S_S\" id=\"2\" name=\"S1\" descr=\"\" view=\"0\" node0=\"1\" "
                               "node1=\"2\" model=\"Pulse\" a=\"0\" p=\"10e-6\" w=\"5e-6\" d=\"0\" />",
                               1),
              0);
    auto s = read_back<CElemS>(node);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_model, mn_Pulse);
    EXPECT_EQ(s->m_active, 0);
    EXPECT_EQ(s->m_signal.m_period.m_value, 10e-6);
    EXPECT_EQ(s->m_signal.m_width.m_value, 5e-6);
    EXPECT_EQ(s->m_signal.m_step.m_value, 0);
    EXPECT_EQ(s->m_signal.m_list_text, AnsiString("0,0"));
    EXPECT_EQ(s->m_signal.m_file, AnsiString());
    EXPECT_EQ(s->m_signal.m_cycle, 0);
}

// ---- initial conditions, tools, drawings, pins ---------------------------------

TEST(ElemS, SaveICTextsByModel)
{
    for (const char* id : {"S_S", "S_S3", "_S_S45"}) {
        const SElemType* t = ElemSet.GetElemType(AnsiString(id));
        for (int k = 0; t->models[k].name; ++k) {
            const int model = t->models[k].number;
            SCOPED_TRACE(std::string(id) + " " + t->models[k].name);
            auto s = make<CElemS>(id);
            s->m_model = model;
            s->m_signal.m_delay.SetFormulaVal(2e-3);
            const bool waveform = model != mn_On && model != mn_Off && model != mn_SubCir;
            EXPECT_EQ(s->SaveIC(false), AnsiString(waveform ? "Delay" : ""));
            // Before any run the present Delay is the initial condition.
            AnsiString text;
            if (waveform)
                add_csv_double(text, "Delay", 2e-3);
            EXPECT_EQ(s->SaveIC(true), text);
            EXPECT_EQ(s->m_signal.m_delay.m_value, 2e-3);
        }
    }
    AnsiString text;
    add_csv_double(text, "Delay", -1.25e-4);
    EXPECT_EQ(text, AnsiString("Delay=-125e-6")) << "12 significant digits, engineering notation";
}

TEST(ElemS, PeriodToolScalesAPulseSwitchOnly)
{
    struct SCase {
        const char* id;
        int model;
        bool switches;
        double old_period, period;
        double want_p, want_w, want_d;
    };
    // Before: Width 0.25 ms, Delay 0.1 ms.
    const SCase cases[] = {
        {"S_S", mn_Pulse, true, 1e-3, 2e-3, 2e-3, 0.5e-3, 0.2e-3},
        {"S_S3", mn_Pulse, true, 1e-3, 0.5e-3, 0.5e-3, 0.125e-3, 0.05e-3},
        {"_S_S45", mn_Pulse, true, 1e-3, 2e-3, 2e-3, 0.5e-3, 0.2e-3},
        {"S_S", mn_Pulse, true, 0, 2e-3, 2e-3, 0.25e-3, 0.1e-3},
        {"S_S", mn_Pulse, true, 1e-3, 0, 0, 0.25e-3, 0.1e-3},
        {"S_S", mn_Pulse, false, 1e-3, 2e-3, 1e-3, 0.25e-3, 0.1e-3},
        {"S_S", mn_Step, true, 1e-3, 2e-3, 1e-3, 0.25e-3, 0.1e-3},
        {"S_S", mn_Clock, true, 1e-3, 2e-3, 1e-3, 0.25e-3, 0.1e-3},
        {"S_S", mn_On, true, 1e-3, 2e-3, 1e-3, 0.25e-3, 0.1e-3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model) + " " + std::to_string(c.old_period));
        auto s = make<CElemS>(c.id);
        s->m_model = c.model;
        CSignal& g = s->m_signal;
        g.m_period.m_formula = "=1m";  // a live formula, replaced by the tool's number
        g.m_period.m_value = c.old_period;
        g.m_width.SetFormulaVal(0.25e-3);
        g.m_delay.SetFormulaVal(0.1e-3);
        SCirTools tools;
        tools.code = 3;
        tools.periodSwitches = c.switches;
        tools.sineSources = tools.pulseSources = tools.logicGenerators = true;
        tools.period = c.period;
        s->CirTools(&tools);
        EXPECT_DOUBLE_EQ(g.m_period.m_value, c.want_p);
        EXPECT_DOUBLE_EQ(g.m_width.m_value, c.want_w);
        EXPECT_DOUBLE_EQ(g.m_delay.m_value, c.want_d);
        const bool changed = c.model == mn_Pulse && c.switches;
        EXPECT_EQ(g.m_period.IsFormula(), !changed) << "new values are plain numbers";
    }
    auto none = make<CElemS>("S_S");
    none->CirTools(nullptr);
}

TEST(ElemS, InitialConditionToolClearsTheDelayInEveryModel)
{
    for (int delay_option : {0, -1}) {
        for (const char* id : {"S_S", "S_S3", "_S_S45"}) {
            for (int model : {mn_Off, mn_On, mn_Step, mn_Single, mn_Pulse, mn_Clock, mn_List, mn_File}) {
                auto s = make<CElemS>(id);
                s->m_model = model;
                s->m_signal.m_delay.m_formula = "=2*T0";
                s->m_signal.m_delay.m_value = 5e-3;
                SCirTools tools;
                tools.code = 1;
                tools.delay = delay_option;
                s->CirTools(&tools);
                const bool cleared = delay_option == 0;
                EXPECT_EQ(s->m_signal.m_delay.m_value, cleared ? 0 : 5e-3) << id << " " << model;
                EXPECT_EQ(s->m_signal.m_delay.IsFormula(), !cleared) << id << " " << model;
            }
        }
    }
}

TEST(ElemS, DrawnClosedForOnAndForInvertedTimeWaveforms)
{
    struct SCase {
        int model;
        int active;
        bool closed;
    };
    const SCase cases[] = {
        {mn_On, 1, true},      {mn_On, 0, true},      {mn_Off, 1, false},    {mn_Off, 0, false},
        {mn_Step, 1, false},   {mn_Step, 0, true},    {mn_Single, 1, false}, {mn_Single, 0, true},
        {mn_Pulse, 1, false},  {mn_Pulse, 0, true},   {mn_Clock, 1, false},  {mn_Clock, 0, true},
        {mn_List, 0, false},   {mn_File, 0, false},   {mn_SubCir, 0, false},
    };
    for (const char* id : {"S_S", "S_S3", "_S_S45"})
        for (const SCase& c : cases) {
            auto s = make<CElemS>(id);
            s->m_model = c.model;
            s->m_active = c.active;
            EXPECT_EQ(s->GetCmpPicts(), c.closed) << id << " " << c.model << " " << c.active;
        }
}

TEST(ElemS, PinGroupsOfTheFloatingNodeCheck)
{
    for (const auto& [id, groups] : {std::pair<const char*, std::vector<int>>{"S_S", {1, 1}},
                                     {"_S_S45", {1, 1}},
                                     {"S_S3", {1, 1, 1}}}) {
        auto s = make<CElemS>(id);
        EXPECT_TRUE(s->CalcFunc(nullptr, 14, 0));
        EXPECT_EQ(std::vector<int>(s->m_nodes.begin() + s->m_node_count, s->m_nodes.end()), groups) << id;
    }
}

TEST(ElemS, FortyFiveDegreeSwitchChangesOnlyTheTypeRecord)
{
    auto s = make<CElemS>("S_S");
    s->m_model = mn_Pulse;
    s->m_signal.m_width.SetFormulaVal(0.1);
    EXPECT_TRUE(s->CalcFunc(nullptr, 16, 0));
    EXPECT_EQ(s->m_type, &CElemS::m_elemtype[0]) << "16 on a straight switch: nothing";
    EXPECT_TRUE(s->CalcFunc(nullptr, 15, 0));
    EXPECT_EQ(s->m_type, &CElemS::m_elemtype[2]);
    EXPECT_EQ(s->m_type_no, tn_S_S45);
    EXPECT_EQ(s->m_model, mn_Pulse);
    EXPECT_EQ(s->m_signal.m_width.m_value, 0.1);
    EXPECT_TRUE(s->CalcFunc(nullptr, 15, 0));
    EXPECT_EQ(s->m_type_no, tn_S_S45);
    EXPECT_TRUE(s->CalcFunc(nullptr, 16, 0));
    EXPECT_EQ(s->m_type, &CElemS::m_elemtype[0]);
    EXPECT_EQ(s->m_type_no, tn_S_S);

    auto spdt = make<CElemS>("S_S3");
    EXPECT_TRUE(spdt->CalcFunc(nullptr, 15, 0));
    EXPECT_TRUE(spdt->CalcFunc(nullptr, 16, 0));
    EXPECT_EQ(spdt->m_type, &CElemS::m_elemtype[1]) << "the SPDT has no 45-degree row";
    EXPECT_TRUE(spdt->CalcFunc(nullptr, 17, 0));
}

TEST(ElemS, TraceNodesAreContactOne)
{
    auto s = make<CElemS>("S_S3");
    s->m_nodes[0] = 4;
    s->m_nodes[1] = 2;
    s->m_nodes[2] = 3;
    s->m_first_extra = 9;
    int a = -1, b = -1, x = -1;
    double r = 7;
    EXPECT_TRUE(s->GetTraceNodes(nullptr, 1, a, b, x, r));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(r, 0);
}

TEST(ElemS, ClockClosedPhaseIsOneZoneChange)
{
    auto s = make<CElemS>("S_S");
    bool changed = false;
    for (int model : {mn_Pulse, mn_Step, mn_On}) {
        s->m_model = model;
        s->m_signal.m_wave_state = 2;
        EXPECT_TRUE(s->CheckZone(nullptr, true, changed));
        EXPECT_FALSE(changed) << model;
        EXPECT_EQ(s->m_signal.m_wave_state, 2);
    }
    s->m_model = mn_Clock;
    EXPECT_TRUE(s->CheckZone(nullptr, false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(s->m_signal.m_wave_state, 2) << "found, not applied";
    changed = false;
    EXPECT_TRUE(s->CheckZone(nullptr, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(s->m_signal.m_wave_state, 3);
    changed = false;
    EXPECT_TRUE(s->CheckZone(nullptr, true, changed));
    EXPECT_FALSE(changed);
}

// ---- stamps and static solutions -------------------------------------------

// The switch's rows and columns of B after one matrix build: a closed
// contact is a short carried in its variable, an open one forces it to 0.
void expect_contact(const CCalc& c, int a, int b, int x, bool closed)
{
    SCOPED_TRACE(std::string(closed ? "closed" : "open") + " x " + std::to_string(x));
    EXPECT_EQ(c.B[x][a], closed ? -1 : 0);
    EXPECT_EQ(c.B[x][b], closed ? 1 : 0);
    EXPECT_EQ(c.B[a][x], closed ? 1 : 0);
    EXPECT_EQ(c.B[b][x], closed ? -1 : 0);
    EXPECT_EQ(c.B[x][x], closed ? 0 : 1);
    EXPECT_EQ(c.x_zero[static_cast<size_t>(x)], closed ? 0 : 1);
    EXPECT_EQ(c.U[static_cast<size_t>(x)], 0);
}

TEST(ElemSStamps, OnShortsOffOpensAndTheSpdtHasBoth)
{
    for (const char* id : {"S_S", "_S_S45", "S_S3"}) {
        for (int model : {mn_On, mn_Off}) {
            SCOPED_TRACE(std::string(id) + " " + std::to_string(model));
            CBench bench;
            const bool spdt = std::string(id) == "S_S3";
            CCmp* s = spdt ? add(bench, id, "S1", {2, 1, 3}, {}, model) : add(bench, id, "S1", {2, 1}, {}, model);
            add(bench, "V_V", "V1", {0, 1}, {{"V", "10"}});
            add(bench, "R_R", "R1", {2, 0});
            if (spdt)
                add(bench, "R_R", "R2", {3, 0});
            ASSERT_TRUE(bench.Build()) << bench.Error();
            EXPECT_EQ(s->m_extra_count, spdt ? 2 : 1);
            ASSERT_TRUE(bench.calc.FillMatr()) << bench.Error();
            const CCalc& c = bench.calc;
            const int n1 = s->m_nodes[0], n2 = s->m_nodes[1], x = s->m_first_extra;
            EXPECT_EQ(s->m_state, model == mn_On ? 1 : 0);
            expect_contact(c, n1, n2, x, model == mn_On);
            if (spdt)
                expect_contact(c, s->m_nodes[2], n2, x + 1, model == mn_Off);
        }
    }
}

TEST(ElemSStamps, SubCircuitModelStampsNothing)
{
    // A solver without matrices: any stamp would write through null rows.
    CDoc doc;
    CCalc& calc = *doc.m_calc;
    calc.fill_pass = 0;
    auto s = make<CElemS>("S_S3");
    s->m_model = mn_SubCir;
    EXPECT_TRUE(s->CalcFunc(&calc, 0, 0));
    EXPECT_TRUE(s->CalcFunc(&calc, 5, 0));
    EXPECT_EQ(calc.error, AnsiString());
    // Nor does any model in the second pass.
    s->m_model = mn_On;
    calc.fill_pass = 1;
    EXPECT_TRUE(s->CalcFunc(&calc, 5, 0));
}

class ElemSDc : public ::testing::TestWithParam<SDcCase> {};

TEST_P(ElemSDc, MatchesHandCalculation)
{
    expect_dc(GetParam());
}

// 10 V over R1 = 1k and R2 = 1k, a switch across R2 (pin 1 on the divider,
// pin 2 on ground): closed 0 V and 10 mA through it from pin 1 to pin 2,
// i.e. -10 mA in its variable; open 5 V and no current. The SPDT's common
// terminal on 10 V, contact 1 into 1k, contact 3 into 2k. A Pulse before
// its Delay is low; with Active Off that closes the switch.
INSTANTIATE_TEST_SUITE_P(
    ElemSSwitches, ElemSDc,
    ::testing::Values(
        SDcCase{"On shorts R2",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
                    add(b, "S_S", "S1", {2, 0}, {}, mn_On);
                },
                {{"R2", 0, 0}, {"S1", -1, -10e-3}, {"R1", 0, 10}}},
        SDcCase{"Off leaves the divider",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
                    add(b, "S_S", "S1", {2, 0}, {}, mn_Off);
                },
                {{"R2", 0, 5}}},
        SDcCase{"45-degree On",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
                    add(b, "_S_S45", "S1", {2, 0}, {}, mn_On);
                },
                {{"R2", 0, 0}, {"S1", -1, -10e-3}}},
        SDcCase{"SPDT Off connects contact 3",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "S_S3", "S1", {2, 1, 3}, {}, mn_Off);
                    add(b, "R_R", "R1", {2, 0}, {{"R", "1k"}});
                    add(b, "R_R", "R3", {3, 0}, {{"R", "2k"}});
                },
                {{"R1", 0, 0}, {"R3", 0, 10}, {"S1", -2, 5e-3}}},
        SDcCase{"SPDT On connects contact 1",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "S_S3", "S1", {2, 1, 3}, {}, mn_On);
                    add(b, "R_R", "R1", {2, 0}, {{"R", "1k"}});
                    add(b, "R_R", "R3", {3, 0}, {{"R", "2k"}});
                },
                {{"R1", 0, 10}, {"R3", 0, 0}, {"S1", -1, 10e-3}}},
        SDcCase{"Pulse before its delay is open",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
                    add(b, "S_S", "S1", {2, 0}, {{"Delay", "1m"}}, mn_Pulse);
                },
                {{"R2", 0, 5}}},
        SDcCase{"inverted Pulse before its delay is closed",
                [](CBench& b) {
                    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
                    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
                    add(b, "S_S", "S1", {2, 0}, {{"Delay", "1m"}, {"Active", "Off"}}, mn_Pulse);
                },
                {{"R2", 0, 0}, {"S1", -1, -10e-3}}}));

// ---- transient runs ---------------------------------------------------------

// Runs the bench's document from its static point to t_end in the given
// step mode and calls probe at every accepted point; false with the error
// text when a phase fails.
bool run(CBench& b, double step, double t_end, const std::function<void(double)>& probe, std::string& err,
         int mode = 2)
{
    b.doc->step = step;
    b.doc->step_mode = mode;
    CCalc& c = b.calc;
    c.sim_start();
    c.stop_at = true;
    c.stop_time = t_end;
    double last = -1;
    for (int guard = 0; guard < 10000000 && c.t < t_end; ++guard) {
        if (!c.sim_execute()) {
            c.sim_stop();
            err = c.error.str();
            return false;
        }
        if (c.phase >= 3 && c.t != last) {
            last = c.t;
            probe(c.t);
        }
    }
    err.clear();
    return c.sim_stop() && c.error.IsEmpty();
}

// Whether an accepted time lies on t within 1e-12 relative.
bool has_time(const std::vector<double>& times, double t)
{
    return std::any_of(times.begin(), times.end(), [&](double x) { return std::fabs(x - t) <= 1e-12 * t; });
}

// An edge takes effect at the first matrix fill after it, so the point at
// an edge still shows the old position and the next one the new: the
// position at an accepted time is the waveform's level just before it.
// "Just before" allows for the rounding of an edge time computed as
// Delay + k Period.
double just_before(double t)
{
    return t - 1e-11 * std::fabs(t) - 1e-18;
}

struct SWave {
    double p, w, d;  // a Pulse; p infinite: a Single; w infinite: a Step
    // The level: high from each period's start for Width.
    bool Level(double x) const
    {
        if (x < d)
            return false;
        if (std::isinf(w))
            return true;
        return (std::isinf(p) ? x - d : std::fmod(x - d, p)) < w;
    }
    bool High(double t) const { return Level(just_before(t)); }
};

// 10 V over R1 = 1k into R2 = 1k with the switch across R2.
struct SDivider {
    CBench b;
    CCmp* s;
    CCmp* r2;
    SDivider(const char* id, int model, std::initializer_list<std::pair<const char*, const char*>> params)
    {
        add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
        add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
        r2 = add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
        s = add(b, id, "S1", {2, 0}, params, model);
    }
    double Vout() const { return b.Volt(r2, 0); }
    double Current() const { return b.Extra(s); }
};

struct SRunCase {
    const char* name;
    int model;
    std::vector<std::pair<const char*, const char*>> params;
    std::function<bool(double)> closed;  // by hand, over the half-open stretches
    std::vector<double> edges;           // switchings
    std::vector<double> boundaries = {}; // further times that must be accepted ones
};

void PrintTo(const SRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElemSRunDivider : public ::testing::TestWithParam<SRunCase> {};

// At every accepted point the divider shows exactly the position the
// waveform gives: 0 V and -10 mA closed, 5 V and no current open; every
// edge is an accepted time, and the switching shows from the next point on.
TEST_P(ElemSRunDivider, PositionFollowsTheWaveformExactlyAtItsEdges)
{
    const SRunCase& rc = GetParam();
    std::vector<double> times_of[2];
    std::vector<double> vout_of[2];
    for (int k = 0; k < 2; ++k) {
        const char* id = k == 0 ? "S_S" : "_S_S45";
        SCOPED_TRACE(id);
        SDivider d(id, rc.model, {});
        for (const auto& [p, text] : rc.params)
            set_param(*d.s, p, text);
        std::vector<double> times;
        int wrong = 0;
        double first_wrong = -1;
        std::string err;
        ASSERT_TRUE(run(d.b, 10e-6, 2.2e-3, [&](double t) {
            times.push_back(t);
            vout_of[k].push_back(d.Vout());
            const bool closed = rc.closed(t);
            const bool ok = closed ? std::fabs(d.Vout()) <= 1e-12 && std::fabs(d.Current() + 10e-3) <= 1e-14
                                   : std::fabs(d.Vout() - 5) <= 5e-12 && d.Current() == 0;
            EXPECT_EQ(d.s->m_state, closed ? 1 : 0) << "at " << t;
            if (!ok && wrong++ == 0)
                first_wrong = t;
        }, err)) << err;
        EXPECT_EQ(wrong, 0) << "first at " << first_wrong;
        EXPECT_GT(times.size(), 200u);
        for (double e : rc.edges) {
            EXPECT_TRUE(has_time(times, e)) << e;
            // Points close after the edge, on both sides of it.
            const auto after = std::upper_bound(times.begin(), times.end(), e * (1 + 1e-12));
            ASSERT_NE(after, times.end()) << e;
            EXPECT_NE(rc.closed(*after), rc.closed(e)) << "switched right after " << e;
            EXPECT_LT(*after - e, 0.5 * 10e-6) << "a short step after the switching " << e;
        }
        for (double e : rc.boundaries)
            EXPECT_TRUE(has_time(times, e)) << e;
        times_of[k] = times;
    }
    // The 45-degree switch is the same switch: the same run to the bit.
    EXPECT_EQ(times_of[1], times_of[0]);
    EXPECT_EQ(vout_of[1], vout_of[0]);
}

const SWave kPulse{1e-3, 0.25e-3, 0.1e-3};
const SWave kSingle{INFINITY, 0.3e-3, 0.5e-3};
const SWave kStep{INFINITY, INFINITY, 0.7e-3};

INSTANTIATE_TEST_SUITE_P(
    ElemSModels, ElemSRunDivider,
    ::testing::Values(
        SRunCase{"Pulse",
                 mn_Pulse,
                 {{"Period", "1m"}, {"Width", "250u"}, {"Delay", "100u"}},
                 [](double t) { return kPulse.High(t); },
                 {100e-6, 350e-6, 1.1e-3, 1.35e-3, 2.1e-3}},
        SRunCase{"Pulse Active Off",
                 mn_Pulse,
                 {{"Period", "1m"}, {"Width", "250u"}, {"Delay", "100u"}, {"Active", "Off"}},
                 [](double t) { return !kPulse.High(t); },
                 {100e-6, 350e-6, 1.1e-3, 1.35e-3, 2.1e-3}},
        SRunCase{"Single",
                 mn_Single,
                 {{"Width", "300u"}, {"Delay", "500u"}},
                 [](double t) { return kSingle.High(t); },
                 {500e-6, 800e-6}},
        SRunCase{"Step",
                 mn_Step,
                 {{"Delay", "700u"}},
                 [](double t) { return kStep.High(t); },
                 {700e-6}},
        SRunCase{"Step Active Off",
                 mn_Step,
                 {{"Delay", "700u"}, {"Active", "Off"}},
                 [](double t) { return !kStep.High(t); },
                 {700e-6}},
        // Closed from the sample of 1 at 200 us to the sample of 0 at
        // 900 us, delayed by 100 us.
        SRunCase{"List",
                 mn_List,
                 {{"List", "0,0,200u,1,600u,1,900u,0"}, {"Cycle", "No"}, {"Delay", "100u"}},
                 [](double t) { return just_before(t) >= 300e-6 && just_before(t) < 1e-3; },
                 {300e-6, 1e-3},
                 {100e-6, 700e-6}},
        SRunCase{"On", mn_On, {}, [](double) { return true; }, {}},
        SRunCase{"Off", mn_Off, {}, [](double) { return false; }, {}}));

// A Clock switch closes for exactly one step of Step length at each tick:
// the point at tick + Step is the only closed one.
TEST(ElemSRun, ClockClosesForOneStepAtEachTick)
{
    SDivider d("S_S", mn_Clock, {{"Period", "200u"}, {"Step", "1u"}, {"Delay", "100u"}});
    std::vector<double> times, closed_at;
    std::string err;
    ASSERT_TRUE(run(d.b, 10e-6, 1e-3, [&](double t) {
        times.push_back(t);
        if (d.s->m_state)
            closed_at.push_back(t);
        if (d.s->m_state) {
            EXPECT_NEAR(d.Vout(), 0, 1e-12) << t;
        } else {
            EXPECT_NEAR(d.Vout(), 5, 5e-12) << t;
        }
    }, err)) << err;
    const std::vector<double> ticks = {100e-6, 300e-6, 500e-6, 700e-6, 900e-6};
    ASSERT_EQ(closed_at.size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_TRUE(has_time(times, ticks[i])) << ticks[i];
        EXPECT_NEAR(closed_at[i], ticks[i] + 1e-6, 1e-12 * ticks[i]) << i;
    }
}

// The SPDT: the common terminal on 10 V, contact 1 into 1k, contact 3 into
// 2k. Exactly one contact carries the 10 V at every point, changing over at
// the Pulse's edges; each variable carries its contact's current.
TEST(ElemSRun, SpdtChangesOverAtThePulseEdges)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
    CCmp* s = add(b, "S_S3", "S1", {2, 1, 3}, {{"Period", "1m"}, {"Width", "250u"}, {"Delay", "100u"}}, mn_Pulse);
    CCmp* r1 = add(b, "R_R", "R1", {2, 0}, {{"R", "1k"}});
    CCmp* r3 = add(b, "R_R", "R3", {3, 0}, {{"R", "2k"}});
    std::vector<double> times;
    int closed_points = 0, open_points = 0;
    std::string err;
    ASSERT_TRUE(run(b, 10e-6, 2.2e-3, [&](double t) {
        times.push_back(t);
        const bool closed = kPulse.High(t);
        (closed ? closed_points : open_points)++;
        EXPECT_EQ(s->m_state, closed ? 1 : 0) << t;
        EXPECT_NEAR(b.Volt(r1, 0), closed ? 10 : 0, 1e-11) << t;
        EXPECT_NEAR(b.Volt(r3, 0), closed ? 0 : 10, 1e-11) << t;
        EXPECT_NEAR(b.Extra(s, 0), closed ? 10e-3 : 0, 1e-14) << t;
        EXPECT_NEAR(b.Extra(s, 1), closed ? 0 : 5e-3, 1e-14) << t;
    }, err)) << err;
    EXPECT_GT(closed_points, 20);
    EXPECT_GT(open_points, 20);
    for (double e : {100e-6, 350e-6, 1.1e-3, 1.35e-3, 2.1e-3})
        EXPECT_TRUE(has_time(times, e)) << e;
}

// 10 V through the switch and R1 = 1k into C1 = 1u with R2 = 1k across it:
// closed the capacitor charges towards 5 V with tau 0.5 ms, open it
// discharges through R2 with tau 1 ms. The edges are accepted times and the
// voltage follows the exponentials from edge to edge within 0.5 mV (the
// largest error is that of the first backward steps after a switching).
TEST(ElemSRun, PulseSwitchChargesAndReleasesAnRc)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
    CCmp* s = add(b, "S_S", "S1", {2, 1}, {{"Period", "1m"}, {"Width", "250u"}, {"Delay", "100u"}}, mn_Pulse);
    add(b, "R_R", "R1", {2, 3}, {{"R", "1k"}});
    CCmp* c1 = add(b, "C_C", "C1", {3, 0}, {{"C", "1u"}, {"IC", "0"}});
    add(b, "R_R", "R2", {3, 0}, {{"R", "1k"}});
    ASSERT_TRUE(s && c1);
    const std::vector<double> edges = {100e-6, 350e-6, 1.1e-3, 1.35e-3, 2.1e-3, 2.35e-3};
    // The capacitor voltage by hand, stretch by stretch.
    const auto vc = [&](double t) {
        double v = 0, from = 0;
        for (double e : edges) {
            if (e >= t)
                break;
            const bool closed = kPulse.High(0.5 * (from + e));
            v = closed ? 5 + (v - 5) * std::exp(-(e - from) / 0.5e-3) : v * std::exp(-(e - from) / 1e-3);
            from = e;
        }
        const bool closed = kPulse.High(t);
        return closed ? 5 + (v - 5) * std::exp(-(t - from) / 0.5e-3) : v * std::exp(-(t - from) / 1e-3);
    };
    std::vector<double> times;
    double worst = 0, worst_t = 0, peak = 0;
    std::string err;
    ASSERT_TRUE(run(b, 10e-6, 2.5e-3, [&](double t) {
        times.push_back(t);
        const double e = std::fabs(b.Volt(c1, 0) - vc(t));
        if (e > worst) {
            worst = e;
            worst_t = t;
        }
        peak = std::max(peak, b.Volt(c1, 0));
        // Open, the switch carries nothing; closed, its pins are one node.
        if (!kPulse.High(t)) {
            EXPECT_EQ(b.Extra(s), 0) << t;
        } else {
            EXPECT_EQ(b.Volt(s, 0), b.Volt(s, 1)) << t;
        }
    }, err)) << err;
    for (double e : edges)
        EXPECT_TRUE(has_time(times, e)) << e;
    EXPECT_LT(worst, 5e-4) << "at " << worst_t;
    // 5 (1 - e^-0.5) after the first closing, a little more after the second.
    EXPECT_GT(peak, 5 * (1 - std::exp(-0.5)));
}

// SaveIC after a run: the Delay continues the Pulse's phase where the run
// stopped (1.5 ms: 0.4 ms into the period that began at 1.1 ms), and a new
// run from 0 with that Delay switches at the continued edges.
TEST(ElemSRun, SaveICContinuesThePulseWhereTheRunStopped)
{
    SDivider d("S_S", mn_Pulse, {{"Period", "1m"}, {"Width", "250u"}, {"Delay", "100u"}});
    std::string err;
    ASSERT_TRUE(run(d.b, 10e-6, 1.5e-3, [](double) {}, err)) << err;
    CElemS* s = as_switch(d.s);
    EXPECT_NEAR(s->m_signal.m_last_time, 1.5e-3, 1e-15) << "the waveform's present time from mode 7";
    EXPECT_EQ(s->SaveIC(false), AnsiString("Delay"));
    const AnsiString text = s->SaveIC(true);
    EXPECT_NEAR(s->m_signal.m_delay.m_value, -0.4e-3, 1e-15);
    AnsiString expected;
    add_csv_double(expected, "Delay", s->m_signal.m_delay.m_value);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text, AnsiString("Delay=-400e-6"));

    // The continued run, in a fresh circuit whose switch takes the saved
    // parameters: the next rising edge 0.6 ms in, falling at 0.85 ms.
    SDivider next("S_S", mn_Pulse, {});
    next.s->CopyGroupParams(s, true);
    EXPECT_EQ(as_switch(next.s)->m_signal.m_delay.m_value, s->m_signal.m_delay.m_value);
    const SWave continued{1e-3, 0.25e-3, -0.4e-3};
    std::vector<double> times;
    ASSERT_TRUE(run(next.b, 10e-6, 1e-3, [&](double t) {
        times.push_back(t);
        EXPECT_EQ(next.s->m_state, continued.High(t) ? 1 : 0) << t;
    }, err)) << err;
    EXPECT_TRUE(has_time(times, 0.6e-3));
    EXPECT_TRUE(has_time(times, 0.85e-3));
}

// The file form: a schematic of switches read, solved and written back.
// S1 (On) shorts R2 of a 10 V, 1k + 1k divider; the SPDT S2 in Off puts 10 V
// on contact 3; the 45-degree S3 (Pulse before its Delay, Active Off) is
// closed and shorts R5 of a second divider.
TEST(ElemSFile, SchematicReadsSolvesAndWritesBack)
{
    CXMLNode root("ZQ9");
    const std::string path = std::string(ZQ9_TEST_DATA) + "/ElemS_switches.zq9";
    ASSERT_TRUE(root.ReadFromFile(path.c_str())) << root.GetNodeError().str();
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    ASSERT_NE(doc_node, nullptr);
    CBench bench;
    ASSERT_TRUE(bench.doc->SerializeDoc(doc_node, false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    CCmps& cmps = *bench.doc->m_cmps;
    CElemS* s1 = as_switch(cmps.GetCmp(AnsiString("S1")));
    CElemS* s2 = as_switch(cmps.GetCmp(AnsiString("S2")));
    CElemS* s3 = as_switch(cmps.GetCmp(AnsiString("S3")));
    ASSERT_TRUE(s1 && s2 && s3);
    EXPECT_EQ(s1->m_model, mn_On);
    EXPECT_EQ(s2->m_type_no, tn_S_S3);
    EXPECT_EQ(s2->m_view, 1);
    EXPECT_EQ(s3->m_type_no, tn_S_S45);
    EXPECT_EQ(s3->m_active, 0);
    EXPECT_EQ(s3->m_signal.m_delay.m_value, 1e-3);
    EXPECT_EQ(s3->m_signal.m_period.m_text, AnsiString("2m"));
    ASSERT_TRUE(bench.Static()) << bench.Error();
    expect_probes(bench, {{"R2", 0, 0}, {"S1", -1, -10e-3}, {"R3", 0, 0}, {"R4", 0, 10}, {"S2", -2, 5e-3},
                          {"R5", 0, 0}});
    EXPECT_TRUE(s3->GetCmpPicts());

    // Every switch written and read back gives the same node text.
    for (CElemS* s : {s1, s2, s3}) {
        SCOPED_TRACE(s->m_name.str());
        auto node = written_node(*s);
        auto back = read_back<CElemS>(*node);
        ASSERT_NE(back, nullptr);
        AnsiString a, b;
        node->WriteToString(a);
        written_node(*back)->WriteToString(b);
        EXPECT_EQ(b, a);
        EXPECT_EQ(param_texts(*back), param_texts(*s));
    }
}

}  // namespace elem_s_test
