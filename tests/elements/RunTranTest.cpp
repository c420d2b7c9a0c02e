// Transient runs of hand-written and built circuits against their
// analytical responses.

#include "ElemCLTestBench.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace run_tran_test {

using elemtest::kPi;
using elemtest::set_param;

// The capacitors and inductors are not in the global registry yet: the
// bench's document reads and makes components from the test registry.
using CBench = cltest::CBench;

CCmp* add(CBench& b, const char* id, const char* name, std::initializer_list<int> nodes,
          std::initializer_list<std::pair<const char*, const char*>> params = {})
{
    CCmp* c = b.Add(id, name, nodes);
    if (c)
        for (const auto& [p, text] : params)
            set_param(*c, p, text);
    return c;
}

std::vector<std::string> notes(const CCalc& c)
{
    std::vector<std::string> r;
    for (const AnsiString& n : c.m_notes)
        r.push_back(n.str());
    return r;
}

using cltest::run;

void load(CBench& b, const char* file)
{
    CXMLNode root("ZQ9");
    const std::string path = std::string(ZQ9_TEST_DATA) + "/" + file;
    ASSERT_TRUE(root.ReadFromFile(path.c_str())) << root.GetNodeError().str();
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    ASSERT_NE(doc_node, nullptr);
    ASSERT_TRUE(b.doc->SerializeDoc(doc_node, false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
}

double node_v(CBench& b, const char* cmp, int pin)
{
    return b.Volt(b.doc->m_cmps->GetCmp(AnsiString(cmp)), pin);
}

// 1 V through 1k into 1 uF from 0 V: v = 1 - exp(-t/RC); step RC/1000.
TEST(RunTran, RcChargeFromFile)
{
    CBench b;
    load(b, "Run_rc.zq9");
    const double rc = 1e-3;
    int points = 0;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(run(b, rc / 1000, 5 * rc, [&](double t) {
        const double want = 1 - std::exp(-t / rc);
        worst = std::max(worst, std::fabs(node_v(b, "C1", 0) - want) / want);
        ++points;
    }, err)) << err;
    EXPECT_GT(points, 4900);
    EXPECT_LT(worst, 1e-3);
    // The run ends exactly on the stop time.
    EXPECT_EQ(b.calc.t, 5 * rc);
}

// A charged 1 uF (IC 1 V) into 1k: v = exp(-t/RC).
TEST(RunTran, RcDischarge)
{
    CBench b;
    add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
    CCmp* c1 = add(b, "C_C", "C1", {0, 1}, {{"C", "1u"}, {"IC", "1"}});
    const double rc = 1e-3;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(run(b, rc / 1000, 5 * rc, [&](double t) {
        const double want = std::exp(-t / rc);
        worst = std::max(worst, std::fabs(std::fabs(b.Volt(c1, 1)) - want) / want);
    }, err)) << err;
    EXPECT_LT(worst, 1e-3);
}

// 10 V, 10 ohm, 10 mH from 0 A: i = V/R (1 - exp(-tR/L)).
TEST(RunTran, RlStep)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "10"}});
    CCmp* l1 = add(b, "L_L", "L1", {2, 0}, {{"L", "10m"}, {"IC", "0"}});
    const double tau = 1e-3;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(run(b, tau / 1000, 5 * tau, [&](double t) {
        const double want = 1 - std::exp(-t / tau);
        // The resistor's current from the drop across it.
        const double i = (b.Volt(l1, 0)) / 10;
        worst = std::max(worst, std::fabs((1 - i) - want) / want);
    }, err)) << err;
    EXPECT_LT(worst, 1e-3);
}

// 1 V step into R = 20, L = 10 mH, C = 1 uF: alpha = R/2L = 1000,
// w0 = 1e4, wd = sqrt(w0^2 - alpha^2); vc = 1 - e^(-at)(cos wd t +
// a/wd sin wd t); first peak at pi/wd with height 1 + e^(-a pi/wd).
TEST(RunTran, RlcUnderdamped)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "1"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "20"}});
    add(b, "L_L", "L1", {2, 3}, {{"L", "10m"}, {"IC", "0"}});
    CCmp* c1 = add(b, "C_C", "C1", {3, 0}, {{"C", "1u"}, {"IC", "0"}});
    const double a = 1000, w0 = 1e4, wd = std::sqrt(w0 * w0 - a * a);
    const double t_peak = kPi / wd, v_peak = 1 + std::exp(-a * kPi / wd);
    double worst = 0, peak = 0, peak_t = 0;
    std::string err;
    ASSERT_TRUE(run(b, 1e-7, 2e-3, [&](double t) {
        const double want = 1 - std::exp(-a * t) * (std::cos(wd * t) + a / wd * std::sin(wd * t));
        const double v = b.Volt(c1, 0);
        worst = std::max(worst, std::fabs(v - want));
        if (v > peak) {
            peak = v;
            peak_t = t;
        }
    }, err)) << err;
    // 0.5 % of the final value.
    EXPECT_LT(worst, 5e-3);
    EXPECT_NEAR(peak, v_peak, 5e-3 * v_peak);
    EXPECT_NEAR(peak_t, t_peak, 5e-3 * t_peak);
}

// Coupled inductors L1 = 10 mH, L2 = 40 mH, K = 0.25: M = K sqrt(L1 L2)
// = 5 mH; with the secondary open (1 Meg) its voltage is M/L1 = 0.5 of
// the primary's, and the primary current rises with L1 alone.
TEST(RunTran, CoupledInductorsVoltageRatio)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "1"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "10"}});
    CCmp* k = add(b, "L_CL", "K1", {2, 0, 3, 0}, {{"L1", "10m"}, {"L2", "40m"}, {"K12", "0.25"}, {"IC1", "0"}, {"IC2", "0"}});
    add(b, "R_R", "R2", {3, 0}, {{"R", "1Meg"}});
    double worst = 0;
    std::string err;
    ASSERT_TRUE(run(b, 1e-6, 2e-3, [&](double t) {
        const double v1 = b.Volt(k, 0), v2 = b.Volt(k, 2);
        // The static point at 0 has no induced voltage yet, and the first
        // backward step after the switch-on is still settling.
        if (t > 1e-5) {
            worst = std::max(worst, std::fabs(std::fabs(v2) - 0.5 * std::fabs(v1)));
            EXPECT_NEAR(std::fabs(v1), std::exp(-t * 10 / 10e-3), 1e-3) << t;
        }
    }, err)) << err;
    EXPECT_LT(worst, 1e-3);
}

// Constant steps: every accepted step is the step, and the last one is cut
// to land on the stop time.
TEST(RunTran, ConstantStepLandsOnStopTime)
{
    CBench b;
    load(b, "Run_rc.zq9");
    std::vector<double> times;
    std::string err;
    ASSERT_TRUE(run(b, 1e-5, 1.234e-4, [&](double t) { times.push_back(t); }, err)) << err;
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i + 1 < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 1e-5, 1e-15) << i;
    EXPECT_EQ(times.back(), 1.234e-4);
}

// A failing phase ends the run with the time in front of the text.
TEST(RunTran, ErrorCarriesTime)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "1"}});
    add(b, "V_V", "V2", {0, 1}, {{"V", "2"}});
    std::string err;
    EXPECT_FALSE(run(b, 1e-3, 1e-2, [](double) {}, err));
    EXPECT_EQ(err.rfind("Transient error:\nt=0\n", 0), 0u) << err;
}

// A largest step a run cannot be made of is refused by the start and by
// the set-up, before anything is set up, and the text stays as it is.
TEST(RunGuards, UnusableStepsFailAtOnce)
{
    const std::string text = "Transient error: step <= 0 or infinite";
    for (double step : {0.0, -1e-5, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(step);
        CBench b;
        load(b, "Run_rc.zq9");
        b.doc->step = step;
        EXPECT_FALSE(b.calc.sim_start());
        EXPECT_EQ(b.calc.error.str(), text);
        EXPECT_FALSE(b.calc.sim_execute());
        EXPECT_EQ(b.calc.error.str(), text);
        EXPECT_TRUE(b.calc.run_list.empty());
        EXPECT_EQ(b.calc.size, 0);
        b.calc.sim_stop();
        EXPECT_EQ(b.calc.error.str(), text);
    }
}

// Steps that do not move t beyond the resolution at the run's end or at t
// (1e-12 of the larger) fail the 10 001st in a row; set-up and initial
// conditions are no steps. At t = 1 ms a step of 1e-30 s is lost in the
// rounding (the spacing of doubles there is 2e-19 s); from 0, steps of
// 1e-300 s stay below 1e-15 s, the resolution at an end of 1 ms, but each
// is far above the resolution at t itself. The refusal of an end before a
// run (RunEndFault) draws the same line for steps of the largest size.
TEST(RunGuards, StepsThatDoNotAdvanceFailTheRun)
{
    const struct {
        const char* name;
        double first;  // run to this time with steps of 10 us first; 0: none
        double step;
        double run_end;
        bool fails;
    } cases[] = {
        {"lost in the rounding of t", 1e-3, 1e-30, 0, true},
        {"below the resolution at the end", 0, 1e-300, 1e-3, true},
        {"above the resolution at t", 0, 1e-300, 0, false},
        {"just below the resolution at the end", 0, 0.999e-15, 1e-3, true},
        {"just above the resolution at the end", 0, 1.001e-15, 1e-3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        load(b, "Run_rc.zq9");
        CCalc& calc = b.calc;
        b.doc->step_mode = 0;
        b.doc->step = c.first > 0 ? 1e-5 : c.step;
        ASSERT_TRUE(calc.sim_start()) << calc.error.str();
        if (c.first > 0) {
            calc.stop_at = true;
            calc.stop_time = c.first;
            for (int guard = 0; guard < 1000 && calc.t < c.first; ++guard)
                ASSERT_TRUE(calc.sim_execute()) << calc.error.str();
            ASSERT_EQ(calc.t, c.first);
            calc.stop_at = false;
            // As a new step is set between steps: the next call sets up again.
            b.doc->step = c.step;
            calc.cont_mask |= 4 | 2;
        }
        calc.run_end = c.run_end;
        if (c.first == 0 && c.run_end > 0) {
            EXPECT_EQ(CCalc::RunEndFault(c.run_end, c.step).IsEmpty(), !c.fails);
        }
        int steps = 0;
        bool failed = false;
        for (int call = 0; call < 30000 && !failed && steps < 20000; ++call) {
            const bool step = calc.phase >= 3 && calc.cont_mask == 0;
            if (!calc.sim_execute())
                failed = true;
            else if (step)
                ++steps;
        }
        EXPECT_EQ(failed, c.fails) << calc.error.str();
        if (c.fails) {
            EXPECT_EQ(steps, 10000);
            // The failing step is the 10 001st taken.
            const double t = c.first > 0 ? c.first : 10001 * c.step;
            EXPECT_NEAR(calc.t, t, 1e-9 * t);
            calc.sim_stop();
            EXPECT_EQ(calc.error.str(), "Transient error: time does not advance, step too small");
        } else {
            EXPECT_EQ(steps, 20000);
            EXPECT_NEAR(calc.t, 20000 * c.step, 1e-9 * 20000 * c.step);
        }
    }
}

// Initial conditions the static solution cannot meet are dropped or added
// by the search, and the run's log keeps what changed: a recorded voltage
// whose current no solution has (across the source, or in a loop with it)
// is removed, a capacitor on a node no solution has a voltage for (1 mA
// into it) gets 0 V, and one that fits is kept. Without ICs the middle
// node of two capacitors across a source is left at 0 V, so no IC is
// needed there.
TEST(RunIC, CapacitorAddsOrRemovesIC)
{
    struct SPart {
        const char* type;
        const char* name;
        int a, b;
        const char* param;
        const char* value;
        const char* ic;  // null: none
    };
    struct Case {
        const char* name;
        std::vector<SPart> parts;
        double v1, v2;  // |V(C1)|, |V(C2)| (0 without C2)
        const char* note;
    } cases[] = {
        {"IC across a source removed",
         {{"V_V", "V1", 0, 1, "V", "5", nullptr}, {"R_R", "R1", 1, 0, "R", "1k", nullptr},
          {"C_C", "C1", 1, 0, "C", "1u", "3"}},
         5, 0, "C1 : IC removed"},
        // 5 V = 4 V + 1 V once C1 drops its 1 V.
        {"ICs in a loop with the source: the first removed",
         {{"V_V", "V1", 0, 1, "V", "5", nullptr}, {"C_C", "C1", 1, 2, "C", "1u", "1"},
          {"C_C", "C2", 0, 2, "C", "1u", "1"}},
         4, 1, "C1 : IC removed"},
        {"a current into an open capacitor: IC added",
         {{"I_I", "I1", 0, 1, "I", "1m", nullptr}, {"C_C", "C1", 0, 1, "C", "1u", nullptr}}, 0, 0,
         "C1 : IC added"},
        {"IC kept where it fits",
         {{"V_V", "V1", 0, 1, "V", "5", nullptr}, {"R_R", "R1", 1, 0, "R", "1k", nullptr},
          {"C_C", "C1", 2, 0, "C", "1u", "3"}, {"C_C", "C2", 2, 3, "C", "1u", "0"}},
         3, 0, nullptr},
        {"no ICs in series across the source",
         {{"V_V", "V1", 0, 1, "V", "5", nullptr}, {"C_C", "C1", 1, 2, "C", "1u", nullptr},
          {"C_C", "C2", 2, 0, "C", "1u", nullptr}},
         5, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        for (const SPart& p : c.parts) {
            CCmp* cmp = add(b, p.type, p.name, {p.a, p.b}, {{p.param, p.value}});
            ASSERT_NE(cmp, nullptr);
            if (p.ic)
                set_param(*cmp, "IC", p.ic);
        }
        ASSERT_TRUE(b.Build()) << b.calc.error.str();
        b.calc.ResetTimeout();
        EXPECT_EQ(b.calc.calc_steady_state(), 0) << b.calc.error.str();
        EXPECT_EQ(b.calc.error, AnsiString());
        const auto across = [&b](const char* name) {
            CCmp* cmp = b.doc->m_cmps->GetCmp(AnsiString(name));
            return cmp ? std::fabs(b.Volt(cmp, 1) - b.Volt(cmp, 0)) : 0.0;
        };
        EXPECT_NEAR(across("C1"), c.v1, 1e-9);
        EXPECT_NEAR(across("C2"), c.v2, 1e-9);
        EXPECT_EQ(notes(b.calc), c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    }
}

// 10 V through 1k into a resistor of 1k below 2 V and 100 ohm slope
// beyond (through the origin): 10 - V = 1000 (0.002 + (V - 2) / 100),
// V = 28 / 11.
constexpr double kPwlV = 28.0 / 11;

TEST(RunPwl, OperatingPointMovesSegments)
{
    CBench b;
    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
    CCmp* p = b.Add("R_R", "P1", {2, 0});
    p->m_model = mn_PWL;
    p->m_pwl.m_pwl_text = "1000,2,100";
    ASSERT_TRUE(b.Build()) << b.calc.error.str();
    b.calc.ResetTimeout();
    EXPECT_EQ(b.calc.calc_steady_state(), 0) << b.calc.error.str();
    EXPECT_EQ(std::abs(p->m_state), 1);
    EXPECT_NEAR(b.Volt(p, 1) - b.Volt(p, 0), -kPwlV, 1e-9);
}

// The same resistor across a charging 1 uF in the switching step mode: the
// step that crosses 2 V is rejected and bisected, the segment moves and the
// run settles on the operating point.
TEST(RunPwl, TransientCrossesBreakpoint)
{
    for (int mode : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(mode);
        CBench b;
        add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
        add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
        add(b, "C_C", "C1", {2, 0}, {{"C", "1u"}, {"IC", "0"}});
        CCmp* p = b.Add("R_R", "P1", {2, 0});
        p->m_model = mn_PWL;
        p->m_pwl.m_pwl_text = "1000,2,100";
        int state = 0;
        double v = 0, t_switch = -1;
        std::string err;
        ASSERT_TRUE(run(b, 1e-5, 3e-3, [&](double t) {
            v = std::fabs(b.Volt(p, 1) - b.Volt(p, 0));
            if (p->m_state != state && t_switch < 0)
                t_switch = t;
            state = p->m_state;
            // Below the breakpoint while in segment 0 (with the rounding
            // of one detection step).
            if (state == 0) {
                EXPECT_LT(v, 2.01) << t;
            }
        }, err, mode)) << err;
        EXPECT_EQ(std::abs(state), 1);
        EXPECT_NEAR(v, kPwlV, 1e-6);
        // In segment 0: v = 5 (1 - exp(-t/0.5ms)) reaches 2 V at 0.5ms ln(5/3).
        EXPECT_NEAR(t_switch, 0.5e-3 * std::log(5.0 / 3), 2e-5);
    }
}

CTrace* add_trace(CBench& b, int type, int cmp_id, const char* expr, const char* name)
{
    CTraces* traces = b.doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_type = type;
    t->m_cmpId = cmp_id;
    t->m_expr = expr;
    t->m_name = name;
    traces->Add(t);
    return t;
}

// V, I, P and function traces record the run's values: 1 V into 1k and 1 uF.
TEST(RunTran, TracesRecordDuringTheRun)
{
    CBench b;
    load(b, "Run_rc.zq9");
    b.doc->dc = false;
    // Listed before the trace it reads: the order records vc first.
    CTrace* f = add_trace(b, ttFunction, 0, "vc*2", "f");
    CTrace* v = add_trace(b, ttV, 3, "V(C1)", "vc");
    CTrace* i = add_trace(b, ttI, 2, "I(R1)", "ir");
    CTrace* p = add_trace(b, ttP, 2, "P(R1)", "pr");
    const double rc = 1e-3;
    std::string err;
    ASSERT_TRUE(run(b, rc / 1000, 5 * rc, [](double) {}, err)) << err;
    ASSERT_NE(v->m_data, nullptr);
    for (double t : {0.5e-3, 1e-3, 2.5e-3, 4e-3}) {
        const double vc = 1 - std::exp(-t / rc);
        const double ir = (1 - vc) / 1000;
        double y = 0;
        // The step is RC/1000, so the recorded samples hold the exact values
        // to 0.1 %.
        ASSERT_TRUE(v->m_data->GetDataPoint(t, &y, false)) << t;
        EXPECT_NEAR(std::fabs(y), vc, 1e-3 * vc) << t;
        ASSERT_TRUE(i->m_data->GetDataPoint(t, &y, false)) << t;
        EXPECT_NEAR(std::fabs(y), ir, 1e-3 * ir) << t;
        ASSERT_TRUE(p->m_data->GetDataPoint(t, &y, false)) << t;
        EXPECT_NEAR(std::fabs(y), ir * ir * 1000, 2e-3 * ir * ir * 1000) << t;
        double fy = 0;
        ASSERT_TRUE(f->m_data->GetDataPoint(t, &fy, false)) << t;
        ASSERT_TRUE(v->m_data->GetDataPoint(t, &y, false));
        EXPECT_DOUBLE_EQ(fy, 2 * y) << t;
    }
}

// A large zero tolerance still solves the initial state: the search runs
// its strategies once at that tolerance instead of giving up untried.
TEST(RunTran, LargeZeroToleranceStillSolves)
{
    CBench b;
    load(b, "Run_rc.zq9");
    b.doc->zero = 1e-7;
    const double rc = 1e-3;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(run(b, rc / 1000, 2 * rc, [&](double t) {
        const double want = 1 - std::exp(-t / rc);
        worst = std::max(worst, std::fabs(node_v(b, "C1", 0) - want) / want);
    }, err)) << err;
    EXPECT_LT(worst, 1e-3);
}

// What reading a subcircuit's file reported is noted at every run, the
// reused components' too, and once a run: setting the run up again after
// the log took the notes adds nothing.
TEST(RunNotes, SubcircuitReadErrorsAreNotedOnceEveryRun)
{
    CBench b;
    CCmp* x = b.Add("R_R", "X1", {0, 0});
    ASSERT_NE(x, nullptr);
    x->m_model = mn_SubCir;
    x->m_subcir.m_file = ZQ9_TEST_DATA "/Lib_open_unknown_model.zq9";
    const std::vector<std::string> note{"X1 : R1 : unknown model = Resistor"};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        bool taken = false;
        std::string err;
        ASSERT_TRUE(run(b, 1e-5, 1e-4, [&](double) {
            if (pass == 0 || taken)
                return;
            EXPECT_EQ(notes(b.calc), note);
            b.calc.m_notes.clear();
            b.calc.cont_mask |= 4;
            taken = true;
        }, err)) << err;
        EXPECT_EQ(notes(b.calc), pass == 0 ? note : std::vector<std::string>{});
        EXPECT_EQ(pass == 1, taken);
    }
}

}  // namespace run_tran_test
