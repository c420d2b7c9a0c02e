// Logic generators: type, model and parameter rows, parameter checks, the
// file form, initial-condition texts and tools, and transient runs whose
// edges are worked out by hand.

#include "ElemLG.h"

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
namespace elem_lg_test {

using elemtest::kInf;
using elemtest::model_names;
using elemtest::model_rows;
using elemtest::param_rows;
using elemtest::param_texts;
using elemtest::set_param;

// The generators with the resistor and the sources their circuits need.
const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemLG::m_elemtype[0], &CElemLG::m_elemtype[1],
                                               &CElemLG::m_elemtype[2], &CElemLG::m_elemtype[3],
                                               &CElemR::m_elemtype[0],  &CElemV::m_elemtype[0],
                                               &CElemV::m_elemtype[2],  nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemLG> make(const char* id, int model = 0)
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* g = dynamic_cast<CElemLG*>(cmp);
    EXPECT_NE(g, nullptr) << id;
    if (!g) {
        delete cmp;
        return nullptr;
    }
    g->m_name = "G1";
    if (model)
        g->m_model = model;
    return std::unique_ptr<CElemLG>(g);
}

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

TEST(ElemLGTypes, RowsModelsAndTables)
{
    struct SRow {
        const char* id;
        int number, pins;
        const char* descr;
        int help;
        const char* models;
    };
    const SRow rows[] = {
        {"Y_LG", 108, 1, "Logic generator", 10890, "Low,High,Step,Single,Pulse,Clock,List,File"},
        {"Y_CLG", 109, 2, "Logic controlled\nlogic generator", 10900,
         "Gate,Low,High,One-shot,Step,Single,Pulse,Clock,List,File"},
        {"Y_VCLG", 110, 3, "Voltage controlled\nlogic generator", 10910, "Gate,High,Low,One-shot"},
        {"Y_CCLG", 111, 3, "Current controlled\nlogic generator", 10920, "Gate,High,Low,One-shot"},
    };
    for (int i = 0; i < 4; ++i) {
        const SElemType& t = CElemLG::m_elemtype[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(t.id, rows[i].id);
        EXPECT_EQ(t.number, rows[i].number);
        EXPECT_EQ(t.pin_count, rows[i].pins);
        EXPECT_STREQ(t.descr, rows[i].descr);
        EXPECT_EQ(t.help, rows[i].help);
        EXPECT_EQ(t.createcmp, &CElemLG::createcmp);
        EXPECT_EQ(model_names(t.models), rows[i].models);
        ASSERT_TRUE(t.views[0].pins && t.views[1].pins && !t.views[2].pins) << "two views";
        EXPECT_EQ(t.views[0].pins, t.views[1].pins) << "the same pins";
    }
    // Every model offers V only; the current type reserves its short's current.
    EXPECT_EQ(model_rows(CElemLG::m_models_vclg, false), "Gate:16:0:1\nHigh:70:0:1\nLow:71:0:1\nOne-shot:68:0:1\n");
    EXPECT_EQ(model_rows(CElemLG::m_models_cclg, false), "Gate:16:1:1\nHigh:70:1:1\nLow:71:1:1\nOne-shot:68:1:1\n");
    EXPECT_EQ(model_rows(CElemLG::m_models_lg, false),
              "Low:71:0:1\nHigh:70:0:1\nStep:5:0:1\nSingle:3:0:1\nPulse:4:0:1\nClock:62:0:1\nList:9:0:1\nFile:8:0:1\n");

    struct SCase {
        const CParam* table;
        const char* rows;
    };
    const SCase cases[] = {
        {CElemLG::m_param_clg_v, "IC:16:-"},
        {CElemLG::m_param_vclg_v, "Threshold:12:V,Hysteresis:12:V,IC:16:-"},
        {CElemLG::m_param_cclg_v, "Threshold:12:A,Hysteresis:12:A,IC:16:-"},
        {CElemLG::m_param_clg_one, "Width:12:s"},
        {CElemLG::m_param_vclg_one, "Threshold:12:V,Width:12:s"},
        {CElemLG::m_param_cclg_one, "Threshold:12:A,Width:12:s"},
        {CElemLG::m_param_step, "Delay:12:s"},
        {CElemLG::m_param_single, "Width:12:s,Delay:12:s"},
        {CElemLG::m_param_pulse, "Period:12:s,Width:12:s,Delay:12:s"},
        {CElemLG::m_param_clock, "Period:12:s,Step:12:s,Delay:12:s"},
        {CElemLG::m_param_list, "List:5:-,Cycle:15:,Delay:12:s"},
        {CElemLG::m_param_file, "File:9:-,Cycle:15:,Delay:12:s"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(param_rows(c.table), c.rows);
}

TEST(ElemLG, ParametersPinTypesGroupsAndTraceNodes)
{
    auto g = make("Y_VCLG");
    EXPECT_EQ(g->m_model, mn_V) << "Gate is the default";
    EXPECT_EQ(param_texts(*g),
              (std::map<std::string, std::string>{{"Threshold", "0"}, {"Hysteresis", "0"}, {"IC", "Low"}}));
    set_param(*g, "IC", "High");
    set_param(*g, "Threshold", "2.5");
    g->m_model = mn_OneShot;
    set_param(*g, "Width", "1m");
    EXPECT_EQ(g->m_ic, 1);
    EXPECT_EQ(g->m_threshold.m_value, 2.5);
    EXPECT_EQ(g->m_signal.m_width.m_value, 1e-3) << "the one-shot's Width is the waveform's";
    EXPECT_EQ(g->m_signal.m_owner, g.get());

    struct SCase {
        const char* id;
        std::vector<int> types, groups;
    };
    const SCase cases[] = {
        {"Y_LG", {2}, {0}},
        {"Y_CLG", {2, 2}, {0, 1}},
        {"Y_VCLG", {2, 2, 2}, {0, 1, 2}},
        {"Y_CCLG", {2, 1, 1}, {0, 1, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        auto x = make(c.id);
        std::vector<int> types;
        for (int p = 0; p < x->m_node_count; ++p)
            types.push_back(x->GetCmpPinType(p));
        EXPECT_EQ(types, c.types);
        EXPECT_TRUE(x->CalcFunc(nullptr, 14, 0));
        EXPECT_EQ(std::vector<int>(x->m_nodes.begin() + x->m_node_count, x->m_nodes.end()), c.groups);
        x->m_nodes[0] = 7;
        x->m_first_extra = 9;
        int a = 1, b = 0, e = 1;
        double f = 1;
        EXPECT_TRUE(x->GetTraceNodes(nullptr, 0, a, b, e, f));
        EXPECT_TRUE(a == 0 && b == 7 && e == 0 && f == 0);
    }
}

// ---- checks -----------------------------------------------------------------------

TEST(ElemLGChecks, MessagesByTypeAndModel)
{
    struct SCase {
        const char* id;
        int model;
        std::function<void(CElemLG&)> setup;
        const char* errors;
    };
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    const SCase cases[] = {
        {"Y_VCLG", mn_V, [](CElemLG&) {}, ""},
        {"Y_VCLG", mn_V, [&](CElemLG& g) { bad(g.m_threshold); bad(g.m_hysteresis); },
         "G1 : Threshold : formula error\nG1 : Hysteresis : formula error\n"},
        {"Y_CCLG", mn_V, [](CElemLG& g) { g.m_threshold.SetFormulaVal(kInf); g.m_hysteresis.SetFormulaVal(kInf); },
         "G1 : Threshold = infinite\nG1 : Hysteresis = infinite\n"},
        {"Y_CCLG", mn_V, [](CElemLG& g) { g.m_hysteresis.SetFormulaVal(-1); }, "G1 : Hysteresis < 0\n"},
        // The logic input has no Threshold or Hysteresis of its own.
        {"Y_CLG", mn_V, [](CElemLG& g) { g.m_hysteresis.SetFormulaVal(-1); }, ""},
        {"Y_CLG", mn_OneShot, [&](CElemLG& g) { bad(g.m_signal.m_width); }, "G1 : Width : formula error\n"},
        {"Y_CLG", mn_OneShot, [](CElemLG& g) { g.m_signal.m_width.SetFormulaVal(-1); }, "G1 : Width < 0\n"},
        {"Y_VCLG", mn_OneShot, [&](CElemLG& g) { g.m_signal.m_width.SetFormulaVal(kInf); bad(g.m_threshold); },
         "G1 : Width = infinite\nG1 : Threshold : formula error\n"},
        {"Y_CCLG", mn_OneShot, [](CElemLG& g) { g.m_threshold.SetFormulaVal(-kInf); }, "G1 : Threshold = infinite\n"},
        {"Y_VCLG", mn_OneShot, [](CElemLG& g) { g.m_hysteresis.SetFormulaVal(-1); }, ""},
        {"Y_VCLG", mn_On, [&](CElemLG& g) { bad(g.m_threshold); }, ""},
        // Waveform models: the waveform's own checks.
        {"Y_LG", mn_Pulse, [](CElemLG& g) { g.m_signal.m_period.SetFormulaVal(0); }, "G1 : Period <= 0\n"},
        {"Y_CLG", mn_Single, [](CElemLG& g) { g.m_signal.m_width.SetFormulaVal(-1); }, "G1 : Width < 0\n"},
        {"Y_LG", mn_Clock, [](CElemLG& g) { g.m_signal.m_step.SetFormulaVal(-1); }, "G1 : Step < 0\n"},
        {"Y_LG", mn_List, [&](CElemLG& g) { bad(g.m_signal.m_delay); }, "G1 : Delay : formula error\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto g = make(c.id, c.model);
        c.setup(*g);
        EXPECT_EQ(g->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

TEST(ElemLGChecks, GroundedOrSharedOutputFailsTheBuild)
{
    {
        CBench b;
        b.Add("Y_LG", "G1", {0}, mn_On);
        EXPECT_FALSE(b.Build() && b.calc.calc_stat());
        EXPECT_EQ(b.Error(), "G1 : grounded output \n");
    }
    CBench b;
    b.Add("Y_LG", "G1", {1}, mn_On);
    b.Add("Y_LG", "G2", {1}, mn_Off);
    EXPECT_FALSE(b.Build() && b.calc.calc_stat());
    EXPECT_NE(b.Error().find("Short circuit: "), std::string::npos) << b.Error();
}

// ---- file form ----------------------------------------------------------------------

std::unique_ptr<CElemLG> round_trip(CElemLG& g, bool with_ic, std::string* error = nullptr)
{
    auto fresh = make(g.m_type->id);
    elemtest::xml_copy(g, *fresh, with_ic, nullptr, error);
    return fresh;
}

TEST(ElemLGXml, EveryModelReadsBackEqual)
{
    for (int i = 0; i < 4; ++i) {
        const SElemType& t = CElemLG::m_elemtype[i];
        for (int k = 0; t.models[k].name; ++k) {
            SCOPED_TRACE(std::string(t.id) + " " + t.models[k].name);
            auto g = make(t.id, t.models[k].number);
            int n = 0;
            for (CParam* p = g->GetParams(); p && p->m_name; ++p, ++n) {
                const std::string num = "1." + std::to_string(n + 1) + "m";
                const char* text = p->m_kind == pkFormula  ? num.c_str()
                                 : p->m_kind == pkLowHigh ? "High"
                                 : p->m_kind == pkNoYes   ? "Yes"
                                 : p->m_kind == 5         ? "0,1,1m,0"
                                                          : "wave.csv";
                set_param(*g, p->m_name, text);
            }
            g->m_view = 1;
            auto back = round_trip(*g, true);
            EXPECT_EQ(back->m_model, g->m_model);
            EXPECT_EQ(back->m_view, 1);
            EXPECT_EQ(param_texts(*back), param_texts(*g));
        }
    }
    // IC travels only when asked for.
    auto g = make("Y_CCLG");
    g->m_ic = 1;
    EXPECT_EQ(round_trip(*g, false)->m_ic, 0);
    EXPECT_EQ(round_trip(*g, true)->m_ic, 1);
}

TEST(ElemLGXml, OutOfRangeICIsRefused)
{
    auto g = make("Y_VCLG");
    CXMLNode node("Cmp");
    ASSERT_TRUE(g->SerializeCmp(&node, false, true));
    node.SetAttributeInt("ic", 2);
    AnsiString text;
    node.WriteToString(text);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    auto fresh = make("Y_VCLG");
    fresh->m_ic = 1;
    EXPECT_TRUE(fresh->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(), AnsiString("G1 : IC out of range = 2"));
    EXPECT_EQ(fresh->m_ic, 1);
}

TEST(ElemLGXml, SchematicFileReadsAndWritesBackTheSame)
{
    CDoc doc;
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemLG_generators.zq9"));

    ASSERT_EQ(doc.m_cmps->GetCount(), 4);
    const auto get = [&](const char* name) { return dynamic_cast<CElemLG*>(doc.m_cmps->GetCmp(AnsiString(name))); };
    CElemLG *g1 = get("G1"), *g2 = get("G2"), *g3 = get("G3"), *g4 = get("G4");
    ASSERT_TRUE(g1 && g2 && g3 && g4);
    EXPECT_EQ(g1->m_model, mn_Pulse);
    EXPECT_EQ(g1->m_view, 1);
    EXPECT_EQ(g1->m_signal.m_period.m_value, 1e-3);
    EXPECT_EQ(g1->m_signal.m_width.m_value, 300e-6);
    EXPECT_EQ(g1->m_signal.m_delay.m_value, 200e-6);
    EXPECT_EQ(g2->m_model, mn_OneShot);
    EXPECT_EQ(g2->m_signal.m_width.m_value, 1e-3);
    EXPECT_EQ(g3->m_model, mn_V);
    EXPECT_EQ(g3->m_threshold.m_value, 2.5);
    EXPECT_EQ(g3->m_hysteresis.m_value, 1);
    EXPECT_EQ(g3->m_ic, 1);
    EXPECT_EQ(g4->m_model, mn_On);
    EXPECT_EQ(g4->m_threshold.m_value, 5e-3);
}

// ---- initial conditions and tools ---------------------------------------------------

TEST(ElemLGIC, SaveICTexts)
{
    struct SCase {
        const char* id;
        int model, view, state;
        const char* names;
        const char* values;
        int ic;  // m_ic afterwards
    };
    const SCase cases[] = {
        {"Y_VCLG", mn_V, 0, 1, "IC", "IC=High", 1},
        {"Y_CLG", mn_V, 0, 0, "IC", "IC=Low", 0},
        // View 1 shows the inverted state: IC is the output level.
        {"Y_CCLG", mn_V, 1, 0, "IC", "IC=High", 1},
        {"Y_CLG", mn_OneShot, 0, 1, "", "", -1},
        {"Y_CLG", mn_Pulse, 0, 1, "", "", -1},
        {"Y_VCLG", mn_On, 0, 1, "", "", -1},
        // No Delay to save in a fixed level.
        {"Y_LG", mn_Off, 0, 0, "", "", -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        auto g = make(c.id, c.model);
        g->m_view = c.view;
        g->m_state = c.state;
        g->m_ic = 7;
        EXPECT_EQ(g->SaveIC(false), AnsiString(c.names));
        EXPECT_EQ(g->m_ic, 7) << "names only: nothing taken over";
        EXPECT_EQ(g->SaveIC(true), AnsiString(c.values));
        EXPECT_EQ(g->m_ic, c.ic < 0 ? 7 : c.ic);
        if (c.ic < 0)
            continue;
        // The next run of a new model starts from the saved level.
        g->m_last_model = 0;
        g->m_state = 1 - c.state;
        ASSERT_TRUE(g->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(g->m_state, c.state);
        g->m_last_model = g->m_model;
        g->m_state = 1 - c.state;
        ASSERT_TRUE(g->CalcFunc(nullptr, 0, 0));
        EXPECT_EQ(g->m_state, 1 - c.state) << "kept within a calculation";
    }

    // A free-running Pulse (P 1 ms, Delay 0.2 ms) stopped at 0.5 ms: a
    // Delay of -0.3 ms continues the same phase from 0.
    auto g = make("Y_LG", mn_Pulse);
    set_param(*g, "Period", "1m");
    set_param(*g, "Delay", "0.2m");
    EXPECT_EQ(g->SaveIC(false), AnsiString("Delay"));
    ASSERT_TRUE(g->CalcFunc(nullptr, 0, 0));
    ASSERT_TRUE(g->CalcFunc(nullptr, 7, 0.5e-3));
    AnsiString want;
    add_csv_double(want, "Delay", -0.3e-3);
    EXPECT_EQ(g->SaveIC(true), want);
    EXPECT_NEAR(g->m_signal.m_delay.m_value, -0.3e-3, 1e-15);
    EXPECT_EQ(want.str().rfind("Delay=", 0), 0u) << want.str();
}

TEST(ElemLGIC, PeriodAndDelayTools)
{
    struct SCase {
        int model;
        int code;
        bool box;
        double period, width, delay;
    };
    // Period 1 ms, Width 0.3 ms, Delay 0.2 ms; the request asks for 2 ms.
    const SCase cases[] = {
        {mn_Pulse, 3, true, 2e-3, 0.6e-3, 0.4e-3}, {mn_Clock, 3, true, 2e-3, 0.6e-3, 0.4e-3},
        {mn_Pulse, 3, false, 1e-3, 0.3e-3, 0.2e-3}, {mn_Single, 3, true, 1e-3, 0.3e-3, 0.2e-3},
        {mn_Single, 1, false, 1e-3, 0.3e-3, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " code " + std::to_string(c.code));
        auto g = make("Y_CLG", c.model);
        g->m_signal.m_period.SetFormulaTxt("1m");
        g->m_signal.m_period.SetFormulaVal(1e-3);
        g->m_signal.m_width.SetFormulaVal(0.3e-3);
        g->m_signal.m_delay.SetFormulaVal(0.2e-3);
        SCirTools tools;
        tools.code = c.code;
        tools.logicGenerators = c.box;
        tools.pulseSources = !c.box;  // the sources' box leaves generators alone
        tools.period = 2e-3;
        g->CirTools(&tools);
        EXPECT_NEAR(g->m_signal.m_period.m_value, c.period, 1e-18);
        EXPECT_NEAR(g->m_signal.m_width.m_value, c.width, 1e-18);
        EXPECT_NEAR(g->m_signal.m_delay.m_value, c.delay, 1e-18);
    }
}

// ---- runs ---------------------------------------------------------------------------

struct SEdge {
    double t;
    int level;
};

// Each change of the recorded output matched to the expected one; a change
// comes after its instant by at most tol, never before.
void expect_edges(const std::vector<SEdge>& got, const std::vector<SEdge>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].level, want[i].level) << i;
        EXPECT_GE(got[i].t, want[i].t * (1 - 1e-12)) << i;
        EXPECT_LE(got[i].t, want[i].t + tol) << i;
    }
}

// Runs to t_end with the step 10 us on the document levels low -1 V, high
// 3.3 V, threshold 2 V and records the output's edges; every point must
// show one of the two levels exactly.
std::vector<SEdge> run_edges(CBench& b, CElemLG* g, double t_end, int rest)
{
    std::vector<SEdge> edges;
    int last = -1, wrong = 0;
    std::string err;
    EXPECT_TRUE(b.Run(10e-6, t_end, [&](double t) {
        const double v = b.Volt(g, 0);
        const int level = v == 3.3 ? 1 : 0;
        if (v != 3.3 && v != -1)
            ++wrong;
        if (last < 0)
            EXPECT_EQ(level, rest) << "at rest";
        else if (level != last)
            edges.push_back({t, level});
        last = level;
    }, err)) << err;
    EXPECT_EQ(wrong, 0);
    return edges;
}

void set_levels(CBench& b)
{
    b.doc->low = -1;
    b.doc->high = 3.3;
    b.doc->thr = 2;
}

TEST(ElemLGRun, FreePulseAtTheDocumentLevels)
{
    // Period 1 ms, Width 0.3 ms, Delay 0.2 ms: high 0.2-0.5 ms and 1.2-1.5
    // ms. View 1 inverts it; the load makes the output a matrix node.
    struct SCase {
        int view;
        bool load;
    };
    for (const SCase c : {SCase{0, false}, SCase{1, false}, SCase{0, true}, SCase{1, true}}) {
        SCOPED_TRACE(std::to_string(c.view) + (c.load ? " load" : ""));
        CBench b;
        set_levels(b);
        auto* g = dynamic_cast<CElemLG*>(
            b.Add("Y_LG", "G1", {1}, mn_Pulse, {{"Period", "1m"}, {"Width", "0.3m"}, {"Delay", "0.2m"}}));
        ASSERT_NE(g, nullptr);
        g->m_view = c.view;
        if (c.load)
            b.Add("R_R", "R1", {1, 0}, mn_R, {{"R", "1k"}});
        const int hi = 1 - c.view, lo = c.view;
        // The waveform's edges are break points: the first point at the new
        // level is one switching step (1/4 of the step) after them.
        expect_edges(run_edges(b, g, 2e-3, lo), {{0.2e-3, hi}, {0.5e-3, lo}, {1.2e-3, hi}, {1.5e-3, lo}}, 2.6e-6);
    }
}

TEST(ElemLGRun, ClockTickLastsOneStep)
{
    // Period 1 ms, Step 2 us, Delay 0.2 ms: a tick at 0.2 and 1.2 ms, high
    // for the one forced step after it.
    CBench b;
    set_levels(b);
    auto* g = dynamic_cast<CElemLG*>(
        b.Add("Y_LG", "G1", {1}, mn_Clock, {{"Period", "1m"}, {"Step", "2u"}, {"Delay", "0.2m"}}));
    ASSERT_NE(g, nullptr);
    std::vector<double> high;
    std::string err;
    ASSERT_TRUE(b.Run(10e-6, 2e-3, [&](double t) {
        if (b.Volt(g) == 3.3)
            high.push_back(t);
        else
            EXPECT_EQ(b.Volt(g), -1.0) << t;
    }, err)) << err;
    ASSERT_EQ(high.size(), 2u);
    EXPECT_NEAR(high[0], 0.2e-3 + 2e-6, 1e-12);
    EXPECT_NEAR(high[1], 1.2e-3 + 2e-6, 1e-12);
}

TEST(ElemLGRun, FixedLevelsIgnoreTheView)
{
    for (int model : {mn_On, mn_Off}) {
        CBench b;
        set_levels(b);
        auto* g = dynamic_cast<CElemLG*>(b.Add("Y_LG", "G1", {1}, model));
        g->m_view = 1;
        ASSERT_EQ(b.Solve(), 0) << b.Error();
        EXPECT_EQ(b.Volt(g), model == mn_On ? 3.3 : -1.0);
    }
}

struct SCase {
    const char* name;
    const char* id;
    int model;
    std::vector<std::pair<const char*, const char*>> params;
    std::vector<SEdge> edges;
    int rest;
};

void PrintTo(const SCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElemLGRunCase : public ::testing::TestWithParam<SCase> {};

// The control on node 11 rises linearly from 0 at 0 to its peak at 1 ms
// and falls back to 0 at 2 ms, and again from 2 ms: 5 V (logic and voltage
// types) or 10 mA (current type, into pin 2 and out of pin 3).
const SCase kCases[] = {
    // Threshold 2.5 V, Hysteresis 1 V: on above 3 V (0.6 ms), off below 2 V (1.6 ms).
    {"VoltageGate", "Y_VCLG", mn_V, {{"Threshold", "2.5"}, {"Hysteresis", "1"}},
     {{0.6e-3, 1}, {1.6e-3, 0}, {2.6e-3, 1}}, 0},
    // 5 mA, 2 mA: on above 6 mA (0.6 ms), off below 4 mA (1.6 ms).
    {"CurrentGate", "Y_CCLG", mn_V, {{"Threshold", "5m"}, {"Hysteresis", "2m"}},
     {{0.6e-3, 1}, {1.6e-3, 0}, {2.6e-3, 1}}, 0},
    // At the document's threshold 2 V: 0.4 ms up, 1.6 ms down.
    {"LogicGate", "Y_CLG", mn_V, {}, {{0.4e-3, 1}, {1.6e-3, 0}, {2.4e-3, 1}}, 0},
    // IC High starts the gate high; the low control turns it off in the
    // zone check of the first step (half the step setting), seen a point later.
    {"LogicGateHighIC", "Y_CLG", mn_V, {{"IC", "High"}}, {{5e-6, 0}, {0.4e-3, 1}, {1.6e-3, 0}, {2.4e-3, 1}}, 1},
    // Fired at 0.5 ms, ends at 2.2 ms: the fall at 1.5 ms re-arms it but
    // does not end the pulse; the rise at 2.5 ms fires it again.
    {"VoltageOneShot", "Y_VCLG", mn_OneShot, {{"Threshold", "2.5"}, {"Width", "1.7m"}},
     {{0.5e-3, 1}, {2.2e-3, 0}, {2.5e-3, 1}}, 0},
    // Width 0.2 ms, fired at 0.4 and 2.4 ms.
    {"LogicOneShot", "Y_CLG", mn_OneShot, {{"Width", "0.2m"}}, {{0.4e-3, 1}, {0.6e-3, 0}, {2.4e-3, 1}, {2.6e-3, 0}}, 0},
    // Above the threshold from the start: no firing at the start.
    {"OneShotAboveAtStart", "Y_VCLG", mn_OneShot, {{"Threshold", "-1"}, {"Width", "0.2m"}}, {}, 0},
    // Pulse 0.2 ms of 0.6 ms from each rise above 2 V (0.4 and 2.4 ms),
    // stopped by the fall at 1.6 ms: high 0.4-0.6 and 1.0-1.2 ms, then from
    // its beginning again 2.4-2.6 ms.
    {"LogicPulseRestarts", "Y_CLG", mn_Pulse, {{"Period", "0.6m"}, {"Width", "0.2m"}, {"Delay", "0"}},
     {{0.4e-3, 1}, {0.6e-3, 0}, {1.0e-3, 1}, {1.2e-3, 0}, {2.4e-3, 1}, {2.6e-3, 0}}, 0},
};

TEST_P(ElemLGRunCase, SwitchesAtTheCrossings)
{
    const SCase& c = GetParam();
    CBench b;
    set_levels(b);
    const int pins = registry().GetElemType(AnsiString(c.id))->pin_count;
    std::vector<int> nodes = {1, 11};
    if (pins == 3)
        nodes.push_back(0);
    auto* g = dynamic_cast<CElemLG*>(b.Add(c.id, "G1", nodes, c.model));
    ASSERT_NE(g, nullptr);
    for (const auto& [p, text] : c.params)
        set_param(*g, p, text);
    const bool current = g->m_type_no == tn_Y_CCLG;
    b.Add(current ? "I_I" : "V_V", "VC", {0, 11}, mn_List,
          {{"List", current ? "0,0,1m,10m,2m,0" : "0,0,1m,5,2m,0"}, {"Cycle", "Yes"}, {"Delay", "0"}});
    // The bisection stops within 1.5 detection steps (1/8 of the step
    // each) and the new level shows one switching step (1/4) later.
    const std::vector<SEdge> got = run_edges(b, g, 3e-3, c.rest);
    expect_edges(got, c.edges, 4.4e-6);
}

INSTANTIATE_TEST_SUITE_P(ElemLG, ElemLGRunCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& i) { return std::string(i.param.name); });

}  // namespace elem_lg_test
