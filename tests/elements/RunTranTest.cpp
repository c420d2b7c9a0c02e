// Transient runs of hand-written and built circuits against their
// analytical responses.

#include "ElemCLTestBench.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using elemtest::set_param;

namespace {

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

constexpr double kPi = 3.14159265358979;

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

// Initial conditions the static solution cannot meet are dropped or added
// by the search: a recorded voltage across a source is removed, a
// capacitor on an undetermined node gets 0 V.
TEST(RunIC, CapacitorAddsOrRemovesIC)
{
    struct Case {
        const char* name;
        const char* ic;  // null: none
        bool parallel_source;
        double expected;  // |V(C1)|
    } cases[] = {
        {"IC across a source removed", "3", true, 5},
        {"no IC on a floating node added", nullptr, false, 0},
        {"IC kept where it fits", "3", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        add(b, "V_V", "V1", {0, 1}, {{"V", "5"}});
        add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
        CCmp* c1 = add(b, "C_C", "C1", {c.parallel_source ? 1 : 2, 0}, {{"C", "1u"}});
        if (c.ic)
            set_param(*c1, "IC", c.ic);
        if (!c.parallel_source)
            add(b, "C_C", "C2", {2, 3}, {{"C", "1u"}, {"IC", "0"}});
        ASSERT_TRUE(b.Build()) << b.calc.error.str();
        b.calc.ResetTimeout();
        EXPECT_EQ(b.calc.calc_steady_state(), 0) << b.calc.error.str();
        EXPECT_NEAR(std::fabs(b.Volt(c1, 1) - b.Volt(c1, 0)), c.expected, 1e-9);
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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace
