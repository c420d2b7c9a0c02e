// Net labels: parameter tables and checks, pin types and extra variables,
// naming without loading, driving with a constant, a waveform or a library
// input, the initial-condition pull, initial-condition texts and the
// schematic tools.

#include "ElemLabel.h"

#include "CirTools.h"
#include "ElemCLTestBench.h"
#include "globals.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_label_test {

using elemtest::ramp;
using elemtest::set_param;

using CBench = cltest::CBench;

// A label of the model on the schematic node, in the bench's list.
CElemLabel* add_label(CBench& b, const char* name, int node, int model,
                      std::initializer_list<std::pair<const char*, const char*>> params = {})
{
    auto* l = new CElemLabel(&CElemLabel::m_elemtype);
    l->m_name = name;
    l->m_nodes[0] = node;
    l->m_model = model;
    b.doc->m_cmps->Add(l);
    for (const auto& [p, text] : params)
        set_param(*l, p, text);
    return l;
}

CCmp* add(CBench& b, const char* id, const char* name, std::initializer_list<int> nodes,
          std::initializer_list<std::pair<const char*, const char*>> params)
{
    CCmp* c = b.Add(id, name, nodes);
    for (const auto& [p, text] : params)
        set_param(*c, p, text);
    return c;
}

// Resistive solutions: rounding of a few elimination steps only.
constexpr double kRel = 1e-12;

TEST(ElemLabel, ModelTablesAreBoundToTheLabel)
{
    struct SCase {
        int model;
        const char* rows;
    };
    const SCase cases[] = {
        {mn_Label, ""},
        {mn_V, "V:12:V"},
        {mn_Step, "V1:12:V,V0:12:V,Slope:13:-,Rise:12:s,Delay:12:s"},
        {mn_Single, "V1:12:V,V0:12:V,Width:12:s,Slope:13:-,Rise:12:s,Fall:12:s,Delay:12:s"},
        {mn_Pulse, "V1:12:V,V0:12:V,Period:12:s,Width:12:s,Slope:13:-,Rise:12:s,Fall:12:s,Delay:12:s"},
        {mn_Clock, "V1:12:V,V0:12:V,Period:12:s,Step:12:s,Delay:12:s"},
        {mn_Sin, "V1:12:V,V0:12:V,Period:12:s,Phase:12:deg,Decay:12:1/s,Delay:12:s"},
        {mn_Sweep, "V1:12:V,V0:12:V,Width:12:s,F0:12:Hz,F1:12:Hz,Type:13:-,Delay:12:s"},
        {mn_Function, "f:2:V"},
        {mn_List, "List:4:-,Cycle:15:,Delay:12:s"},
        {mn_File, "File:9:-,Cycle:15:,Delay:12:s"},
        {mn_IC, "V:12:V,R:12:Ohm"},
        {mn_SubCir, ""},
    };
    CElemLabel l(&CElemLabel::m_elemtype);
    EXPECT_EQ(l.m_model, mn_Label) << "the default model";
    EXPECT_EQ(l.m_v.m_value, 10);
    EXPECT_EQ(l.m_r.m_value, 0.001);
    EXPECT_EQ(l.m_signal.m_owner, &l);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rows);
        l.m_model = c.model;
        CParam* params = l.GetParams();
        EXPECT_EQ(params, l.GetModel()->params);
        EXPECT_EQ(elemtest::param_rows(params), c.rows);
        for (CParam* p = params; p && p->m_name; ++p)
            EXPECT_NE(p->m_ptr, nullptr) << p->m_name;
    }
    const std::pair<int, std::vector<std::pair<const char*, const void*>>> members[] = {
        {mn_V, {{"V", &l.m_v}}},
        {mn_IC, {{"V", &l.m_v}, {"R", &l.m_r}}},
        {mn_Pulse, {{"V1", &l.m_signal.m_u1}, {"Width", &l.m_signal.m_width}, {"Delay", &l.m_signal.m_delay}}},
        {mn_Function, {{"f", &l.m_signal.m_function}}},
        {mn_File, {{"File", &l.m_signal.m_file}, {"Cycle", &l.m_signal.m_cycle}}},
    };
    for (const auto& [model, rows] : members) {
        l.m_model = model;
        for (const auto& [name, member] : rows)
            EXPECT_EQ(l.GetParameter(name)->m_ptr, member) << name;
    }
    // The choices write the waveform's own ints.
    l.m_model = mn_Step;
    set_param(l, "Slope", "Exp");
    EXPECT_EQ(l.m_signal.m_slope, 2);
    l.m_model = mn_Sweep;
    set_param(l, "Type", "Exp");
    EXPECT_EQ(l.m_signal.m_sweep_type, 1);
}

TEST(ElemLabel, PinTypesExtraVariablesAndPinGroups)
{
    struct SCase {
        int model;
        bool input;
        int pin_type, extra, group;
    };
    const SCase cases[] = {
        {mn_Label, false, 2, 0, 1}, {mn_Label, true, 1, 1, 0}, {mn_V, false, 1, 1, 0},
        {mn_Pulse, false, 1, 1, 0}, {mn_Function, false, 1, 1, 0}, {mn_IC, false, 1, 1, 1},
        {mn_IC, true, 1, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + (c.input ? " input" : ""));
        CElemLabel l(&CElemLabel::m_elemtype);
        l.m_model = c.model;
        l.m_is_input = c.input;
        EXPECT_EQ(l.GetCmpPinType(0), c.pin_type);
        EXPECT_EQ(l.CreateExtraNodes(nullptr, 7), c.extra);
        EXPECT_EQ(l.m_extra_count, c.extra);
        EXPECT_EQ(l.m_first_extra, c.extra ? 7 : 0);
        EXPECT_TRUE(l.CalcFunc(nullptr, 14, 0));
        EXPECT_EQ(l.m_nodes[1], c.group);
        EXPECT_TRUE(l.CalcFunc(nullptr, 15, 0)) << "no solver past mode 14";
    }
}

// 10 V over 1k + 3k: 7.5 V at the middle, whatever senses it.
TEST(ElemLabel, PlainLabelNeitherLoadsNorDrives)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
    CCmp* r2 = add(b, "R_R", "R2", {2, 0}, {{"R", "3k"}});
    CElemLabel* l = add_label(b, "", 2, mn_Label);
    EXPECT_TRUE(l->m_name.IsEmpty());
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_EQ(l->m_extra_count, 0);
    EXPECT_EQ(b.Volt(l, 0), b.Volt(r2, 0));
    EXPECT_NEAR(b.Volt(l, 0), 7.5, 7.5 * kRel);
}

// 5 V on top of 1k + 1k: 2.5 V in the middle, 2.5 mA out of the label
// into its net; a second driver on the net is a short circuit.
TEST(ElemLabel, ConstantHoldsItsNet)
{
    CBench b;
    CElemLabel* l = add_label(b, "TOP", 1, mn_V, {{"V", "5"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
    CCmp* r2 = add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_NEAR(b.Volt(l, 0), 5, 5 * kRel);
    EXPECT_NEAR(b.Volt(r2, 0), 2.5, 2.5 * kRel);
    EXPECT_NEAR(b.Extra(l), 2.5e-3, 2.5e-3 * kRel);

    // The trace reads the net against ground and the label's current;
    // the resistance stays the caller's.
    int a = -1, n = -1, k = -1;
    double factor = 7;
    EXPECT_TRUE(l->GetTraceNodes(&b.calc, 0, a, n, k, factor));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(n, l->m_nodes[0]);
    EXPECT_EQ(k, l->m_first_extra);
    EXPECT_EQ(factor, 7);

    CBench twice;
    add_label(twice, "A", 1, mn_V, {{"V", "5"}});
    add(twice, "R_R", "R1", {1, 0}, {{"R", "1k"}});
    add_label(twice, "B", 1, mn_Pulse);
    EXPECT_FALSE(twice.Static());
    EXPECT_EQ(twice.Error(), "Short circuit: A, B");
}

// 2 V behind 1 mOhm onto 1k || 1 uF: 2 * 1000 / 1000.001 in the
// initial-condition solution; afterwards the label lets go and the RC
// discharges as 2 e^(-t/RC) (backward and trapezoidal steps of RC/100
// stay well within 0.5 %).
TEST(ElemLabel, InitialConditionPullsOnlyTheStaticSolution)
{
    CBench b;
    CElemLabel* l = add_label(b, "IC1", 1, mn_IC, {{"V", "2"}, {"R", "0.001"}});
    add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
    CCmp* c1 = add(b, "C_C", "C1", {1, 0}, {{"C", "1u"}});
    const double rc = 1e-3, v0 = 2 * 1000 / 1000.001;
    double first = -1, worst = 0, worst_current = 0;
    int points = 0;
    std::string err;
    ASSERT_TRUE(cltest::run(b, rc / 100, 3 * rc, [&](double t) {
        if (t == 0) {
            first = b.Volt(c1, 0);
            return;
        }
        ++points;
        const double want = 2 * std::exp(-t / rc);
        worst = std::max(worst, std::fabs(b.Volt(c1, 0) - want) / want);
        worst_current = std::max(worst_current, std::fabs(b.Extra(l)));
    }, err)) << err;
    EXPECT_NEAR(first, v0, v0 * kRel);
    EXPECT_GT(points, 100);
    EXPECT_LT(worst, 5e-3);
    EXPECT_EQ(worst_current, 0) << "no current once the run moves";
}

// With R = 0 the pull contradicts a source on the same net: its current
// has no solution, the label drops the pull and the source's 5 V stand.
TEST(ElemLabel, ConflictingInitialConditionIsRemoved)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "5"}});
    add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
    CElemLabel* l = add_label(b, "IC1", 1, mn_IC, {{"V", "2"}, {"R", "0"}});
    ASSERT_TRUE(b.Build()) << b.Error();
    ASSERT_TRUE(b.calc.calc_stat());
    ASSERT_NE(b.calc.status[static_cast<size_t>(l->m_first_extra)], 0);
    EXPECT_FALSE(l->CalcFunc(&b.calc, 4, 0));
    EXPECT_EQ(b.Error(), "IC1 : IC removed");
    EXPECT_FALSE(l->m_ic_active);
    EXPECT_TRUE(l->CalcFunc(&b.calc, 4, 0)) << "asks once";

    b.calc.ClearError();
    l->m_ic_active = true;
    b.calc.ResetTimeout();
    EXPECT_EQ(b.calc.calc_ic(false), 0) << b.Error();
    EXPECT_FALSE(l->m_ic_active);
    EXPECT_NEAR(b.Volt(l, 0), 5, 5 * kRel);
}

bool has_time(const std::vector<double>& times, double t)
{
    for (double x : times)
        if (std::fabs(x - t) <= 1e-15 * t)
            return true;
    return false;
}

// A Pulse label into 1k and 1 uF: V0 0, V1 1, Period 400u, Width 200u
// from the start of a 10u rise, a 20u fall, first rise at 100u. The net
// holds the pulse exactly at every accepted point; its edges are steps.
TEST(ElemLabel, PulseDrivesAnRc)
{
    CBench b;
    CElemLabel* l = add_label(b, "P", 1, mn_Pulse,
                              {{"V0", "0"}, {"V1", "1"}, {"Period", "400u"}, {"Width", "200u"}, {"Rise", "10u"},
                               {"Fall", "20u"}, {"Delay", "100u"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
    add(b, "C_C", "C1", {2, 0}, {{"C", "1u"}, {"IC", "0"}});
    const auto pulse = [](double t) {
        double v = 0;
        for (double c = 100e-6; c < 1e-3; c += 400e-6)
            v += ramp(t, c, 10e-6) - ramp(t, c + 200e-6, 20e-6);
        return v;
    };
    std::vector<double> times;
    double worst = 0, worst_t = 0;
    std::string err;
    ASSERT_TRUE(cltest::run(b, 10e-6, 1e-3, [&](double t) {
        times.push_back(t);
        const double e = std::fabs(b.Volt(l, 0) - pulse(t));
        if (e > worst) {
            worst = e;
            worst_t = t;
        }
    }, err, 2)) << err;
    EXPECT_GT(times.size(), 100u);
    EXPECT_LT(worst, 1e-6) << "at " << worst_t;
    for (double e : {100e-6, 110e-6, 300e-6, 320e-6, 500e-6, 510e-6, 700e-6, 720e-6})
        EXPECT_TRUE(has_time(times, e)) << e;
}

// A library input over 1k + 1k: the middle is half the input value, from
// the first point after every change of it, in a run and in the next one.
TEST(ElemLabel, LibraryInputDrivesItsValue)
{
    CBench b;
    CElemLabel* l = add_label(b, "IN", 1, mn_Label);
    l->m_is_input = true;
    l->m_input_value = 3;
    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
    CCmp* r2 = add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_NEAR(b.Volt(r2, 0), 1.5, 1.5 * kRel);

    std::vector<std::pair<double, double>> seen;  // (the value set, middle)
    std::string err;
    ASSERT_TRUE(cltest::run(b, 1e-4, 1e-3, [&](double t) {
        seen.emplace_back(l->m_input_value, b.Volt(r2, 0));
        if (t >= 5e-4)
            l->m_input_value = 8;
    }, err, 0)) << err;
    ASSERT_GT(seen.size(), 7u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i].second, seen[i].first / 2, seen[i].first * kRel) << i;
    EXPECT_EQ(seen.back().first, 8);

    l->m_input_value = -4;
    double first = 0;
    bool got = false;
    ASSERT_TRUE(cltest::run(b, 1e-4, 2e-4, [&](double) {
        if (!got)
            first = b.Volt(r2, 0);
        got = true;
    }, err, 0)) << err;
    EXPECT_NEAR(first, -2, 2 * kRel);
}

TEST(ElemLabel, ParameterChecksAndTheirMessages)
{
    const double inf = INFINITY;
    struct SCase {
        int model;
        std::function<void(CElemLabel&)> setup;
        const char* errors;
    };
    const SCase cases[] = {
        {mn_V, [](CElemLabel&) {}, ""},
        {mn_V, [](CElemLabel& l) { l.m_v.m_invalid = true; }, "S.L1 : V : formula error\n"},
        {mn_V, [&](CElemLabel& l) { l.m_v.SetFormulaVal(-inf); }, "S.L1 : V = infinite\n"},
        {mn_IC, [&](CElemLabel& l) { l.m_v.SetFormulaVal(inf); }, "S.L1 : V = infinite\n"},
        {mn_IC,
         [](CElemLabel& l) {
             l.m_v.m_invalid = true;
             l.m_r.m_invalid = true;
         },
         "S.L1 : V : formula error\nS.L1 : R : formula error\n"},
        {mn_IC, [&](CElemLabel& l) { l.m_r.SetFormulaVal(inf); }, ""},
        {mn_V, [](CElemLabel& l) { l.m_r.m_invalid = true; }, ""},
        {mn_Pulse, [](CElemLabel& l) { l.m_signal.m_period.SetFormulaVal(0); }, "S.L1 : Period <= 0\n"},
        {mn_Function, [](CElemLabel& l) { l.m_v.m_invalid = true; }, ""},
        {mn_Label, [](CElemLabel& l) { l.m_v.m_invalid = true; }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        CElemLabel l(&CElemLabel::m_elemtype);
        l.m_name = "L1";
        l.m_path = "S";
        l.m_model = c.model;
        c.setup(l);
        EXPECT_EQ(l.CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

TEST(ElemLabel, PeriodToolScalesPulseAndSinTimes)
{
    struct SCase {
        int model;
        bool sines, pulses;
        double p, w, r, f, d;  // afterwards
    };
    // Before: Period 1m, Width 0.2m, Rise 10u, Fall 10u, Delay 0.1m; 2 ms requested.
    const SCase cases[] = {
        {mn_Pulse, false, true, 2e-3, 0.4e-3, 20e-6, 20e-6, 0.2e-3},
        {mn_Clock, false, true, 2e-3, 0.4e-3, 20e-6, 20e-6, 0.2e-3},
        {mn_Sin, true, false, 2e-3, 0.2e-3, 10e-6, 10e-6, 0.2e-3},
        {mn_Sin, false, true, 1e-3, 0.2e-3, 10e-6, 10e-6, 0.1e-3},
        {mn_Pulse, true, false, 1e-3, 0.2e-3, 10e-6, 10e-6, 0.1e-3},
        {mn_V, true, true, 1e-3, 0.2e-3, 10e-6, 10e-6, 0.1e-3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        CElemLabel l(&CElemLabel::m_elemtype);
        l.m_model = c.model;
        CSignal& s = l.m_signal;
        s.m_period.m_formula = "=1m";  // a live formula, replaced by the tool's number
        s.m_period.m_value = 1e-3;
        s.m_width.SetFormulaVal(0.2e-3);
        s.m_rise.SetFormulaVal(10e-6);
        s.m_fall.SetFormulaVal(10e-6);
        s.m_delay.SetFormulaVal(0.1e-3);
        SCirTools tools;
        tools.code = 3;
        tools.sineSources = c.sines;
        tools.pulseSources = c.pulses;
        tools.period = 2e-3;
        l.CirTools(&tools);
        EXPECT_DOUBLE_EQ(s.m_period.m_value, c.p);
        EXPECT_DOUBLE_EQ(s.m_width.m_value, c.w);
        EXPECT_DOUBLE_EQ(s.m_rise.m_value, c.r);
        EXPECT_DOUBLE_EQ(s.m_fall.m_value, c.f);
        EXPECT_DOUBLE_EQ(s.m_delay.m_value, c.d);
        EXPECT_EQ(s.m_period.IsFormula(), c.p == 1e-3) << "changed values are plain numbers";
    }
    // The initial-condition request clears the Delay when asked to.
    for (int option : {0, -1}) {
        CElemLabel l(&CElemLabel::m_elemtype);
        l.m_model = mn_V;
        l.m_signal.m_delay.SetFormulaVal(5e-3);
        SCirTools tools;
        tools.code = 1;
        tools.delay = option;
        l.CirTools(&tools);
        EXPECT_EQ(l.m_signal.m_delay.m_value, option == 0 ? 0 : 5e-3) << option;
    }
}

TEST(ElemLabel, SaveICNamesTheDelayOfWaveforms)
{
    for (int model : {mn_Step, mn_Single, mn_Pulse, mn_Clock, mn_Sin, mn_Sweep, mn_Function, mn_List, mn_File}) {
        CElemLabel l(&CElemLabel::m_elemtype);
        l.m_model = model;
        EXPECT_EQ(l.SaveIC(false), AnsiString("Delay")) << model;
    }
    for (int model : {mn_Label, mn_V, mn_IC, mn_SubCir}) {
        CElemLabel l(&CElemLabel::m_elemtype);
        l.m_model = model;
        EXPECT_EQ(l.SaveIC(false), AnsiString()) << model;
        EXPECT_EQ(l.SaveIC(true), AnsiString()) << model;
    }
    // In a run 0.3 periods into a sine: started with Delay -0.3 s it stands
    // there at time 0.
    CBench b;
    CElemLabel* l = add_label(b, "S", 1, mn_Sin);
    l->m_list = b.doc->m_cmps;
    ASSERT_TRUE(l->CalcFunc(&b.calc, 0, 0));
    b.calc.t = 0.3;
    AnsiString expected;
    add_csv_double(expected, "Delay", -0.3);
    EXPECT_EQ(l->SaveIC(true), expected);
    EXPECT_NEAR(l->m_signal.m_delay.m_value, -0.3, 1e-15);
}

}  // namespace elem_label_test
