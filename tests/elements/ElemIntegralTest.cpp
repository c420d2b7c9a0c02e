// Integrators: type rows, parameter checks, the file form, initial
// conditions, and ramps, resets and the AC response against hand values.

#include "ElemIntegral.h"

#include "CirTools.h"
#include "ElemTestUtil.h"
#include "ElemV.h"
#include "globals.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_integral_test {

using elemtest::kInf;
using elemtest::set_param;

const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemIntegral::m_elemtype[0], &CElemIntegral::m_elemtype[1],
                                               &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemIntegral> make(const char* id, const char* name = "F1")
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* f = dynamic_cast<CElemIntegral*>(cmp);
    EXPECT_NE(f, nullptr) << id;
    if (!f) {
        delete cmp;
        return nullptr;
    }
    f->m_name = name;
    return std::unique_ptr<CElemIntegral>(f);
}

using Params = std::vector<std::pair<const char*, const char*>>;

class CBench : public CRunBench {
public:
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes, int model = 0,
              const Params& params = {}, int view = 0)
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params, view);
    }
    CCmp* Source(const char* name, int node, const char* volts)
    {
        return Add("V_V", name, {0, node}, mn_V, {{"V", volts}});
    }
    // A pulse on node: v0 to v1 from delay for width (rise and fall of 2 ms
    // included), every period.
    CCmp* Pulse(const char* name, int node, const char* v0, const char* v1, const char* period, const char* width,
                const char* delay)
    {
        return Add("V_V", name, {0, node}, mn_Pulse,
                   {{"V0", v0}, {"V1", v1}, {"Period", period}, {"Width", width}, {"Rise", "2m"}, {"Fall", "2m"},
                    {"Delay", delay}});
    }
};

// ---- rows and parameters ------------------------------------------------------------

TEST(ElemIntegralTypes, RowsModelsAndParameters)
{
    struct SRow {
        const char* id;
        int number, pins, views, help;
        const char* descr;
    };
    const SRow rows[] = {{"F_INT", 27, 2, 1, 10250, "Integral"}, {"F_INTR", 28, 3, 4, 10260, "Integral\nwith reset"}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SRow& r = rows[i];
        SCOPED_TRACE(r.id);
        const SElemType& t = CElemIntegral::m_elemtype[i];
        EXPECT_STREQ(t.id, r.id);
        EXPECT_EQ(t.number, r.number);
        EXPECT_EQ(t.pin_count, r.pins);
        EXPECT_EQ(t.help, r.help);
        EXPECT_EQ(t.mirror, 0);
        EXPECT_STREQ(t.descr, r.descr);
        EXPECT_STREQ(t.models[0].name, "Integral");
        EXPECT_EQ(t.models[1].name, nullptr);
        EXPECT_EQ(t.models[0].number, 55);
        EXPECT_EQ(t.models[0].extra, 1);
        EXPECT_EQ(t.models[0].trace_flags, mtV);
        int views = 0;
        while (t.views[views].pins)
            ++views;
        EXPECT_EQ(views, r.views);
        auto f = make(r.id);
        ASSERT_TRUE(f);
        const CParam* p = f->GetParams();
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p[0].m_name, "K");
        EXPECT_EQ(p[0].m_kind, pkFormula);
        EXPECT_STREQ(p[0].m_unit, "V/V");
        EXPECT_STREQ(p[1].m_name, "IC");
        EXPECT_EQ(p[1].m_kind, pkFormula);
        EXPECT_STREQ(p[1].m_unit, "V");
        EXPECT_EQ(p[2].m_name, nullptr);
        EXPECT_EQ(f->GetParameter("K")->m_ptr, &f->m_k);
        EXPECT_EQ(f->GetParameter("IC")->m_ptr, &f->m_ic);
        EXPECT_EQ(f->m_k.m_value, 1);
        EXPECT_EQ(f->m_ic.m_value, 0);
        EXPECT_EQ(f->m_y, 0);
        EXPECT_EQ(f->m_reset, 0);
        EXPECT_FALSE(f->m_reset_pending);
        for (int p = 0; p < r.pins; ++p)
            EXPECT_EQ(f->GetCmpPinType(p), p == 2 ? 2 : 1) << p;
    }
    // The output pin is the cursor pin, the reset lead points down.
    EXPECT_TRUE(CElemIntegral::m_elemtype[1].views[0].pins[1].m_cursor_pin);
    EXPECT_EQ(CElemIntegral::m_elemtype[1].views[0].pins[2].m_dir, 3);
}

TEST(ElemIntegralChecks, EveryFailureInItsOrder)
{
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    struct SCase {
        std::function<void(CElemIntegral&)> setup;
        const char* errors;
    };
    const SCase cases[] = {
        {[](CElemIntegral&) {}, ""},
        {[&](CElemIntegral& f) { bad(f.m_k); }, "F1 : K : formula error\n"},
        {[](CElemIntegral& f) { f.m_k.SetFormulaVal(-kInf); }, "F1 : K = infinite\n"},
        {[&](CElemIntegral& f) { bad(f.m_ic); }, "F1 : IC : formula error\n"},
        {[](CElemIntegral& f) { f.m_ic.SetFormulaVal(kInf); }, "F1 : IC = infinite\n"},
        {[&](CElemIntegral& f) { f.m_k.SetFormulaVal(kInf); bad(f.m_ic); },
         "F1 : K = infinite\nF1 : IC : formula error\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.errors);
        CDoc doc;
        auto f = make("F_INTR");
        c.setup(*f);
        EXPECT_EQ(f->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- transient -----------------------------------------------------------------------

struct SSample {
    double t;
    double out;
};

// Output of F1 against the expected values: at each listed time the nearest
// accepted point must be within one step of it and its value on the line
// through the expectation with the slope given.
void run_and_expect(CBench& b, const CCmp* f, double step, double t_end, double slope,
                    const std::vector<SSample>& want)
{
    std::vector<SSample> got;
    std::string err;
    ASSERT_TRUE(b.Run(step, t_end, [&](double t) { got.push_back({t, b.Volt(f, 1)}); }, err)) << err;
    for (const SSample& w : want) {
        SCOPED_TRACE(w.t);
        const SSample* best = nullptr;
        for (const SSample& g : got)
            if (!best || std::fabs(g.t - w.t) < std::fabs(best->t - w.t))
                best = &g;
        ASSERT_NE(best, nullptr);
        EXPECT_LE(std::fabs(best->t - w.t), step);
        // The trapezoidal rule integrates a constant input exactly:
        // only rounding is left, and the edge instants found by bisection.
        EXPECT_NEAR(best->out, w.out + slope * (best->t - w.t), 1e-9);
    }
}

TEST(ElemIntegralTran, RampsAtKTimesTheInputFromIC)
{
    // 1 V in, K = 2: 0.5 V + 2 V/s t. K = -3 on 0.5 V: 0 V - 1.5 V/s t.
    const struct {
        const char* k;
        const char* in;
        const char* ic;
        double start, slope;
    } cases[] = {{"2", "1", "0.5", 0.5, 2}, {"-3", "0.5", "0", 0, -1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        CBench b;
        b.Source("V1", 1, c.in);
        CCmp* f = b.Add("F_INT", "F1", {1, 2}, 0, {{"K", c.k}, {"IC", c.ic}});
        // The static solution holds the output at IC.
        ASSERT_TRUE(b.Static()) << b.Error();
        EXPECT_EQ(b.Volt(f, 1), c.start);
        CBench r;
        r.Source("V1", 1, c.in);
        f = r.Add("F_INT", "F1", {1, 2}, 0, {{"K", c.k}, {"IC", c.ic}});
        std::vector<SSample> want;
        for (double t : {0.0, 0.25, 0.5, 1.0})
            want.push_back({t, c.start + c.slope * t});
        run_and_expect(r, f, 0.01, 1.0, c.slope, want);
    }
}

TEST(ElemIntegralTran, ResetsByView)
{
    // 1 V in, K = 2. The reset pulse on node 3 starts at 0.5 s, period 1 s,
    // and crosses the 2.5 V threshold halfway through its 2 ms edges: active
    // at 0.501 s, inactive at 0.801 s, active again at 1.501 s.
    // Hold views 0 (active high) and 1 (active low, the pulse going low):
    // 2t up to 0.501, 0 while active, then 2 (t - 0.801).
    // One-shot views 2 and 3: cleared at 0.501 and 1.501, 2 (t - 0.501) between.
    const std::vector<SSample> hold = {{0.4, 0.8}, {0.6, 0}, {0.75, 0}, {1.2, 0.798}, {1.45, 1.298}};
    const std::vector<SSample> once = {{0.4, 0.8}, {0.7, 0.398}, {1.2, 1.398}, {1.45, 1.898}, {1.7, 0.398}};
    const struct {
        int view;
        const char* v0;
        const char* v1;
        const std::vector<SSample>& want;
    } cases[] = {{0, "0", "5", hold}, {1, "5", "0", hold}, {2, "0", "5", once}, {3, "5", "0", once}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        CBench b;
        b.Source("V1", 1, "1");
        b.Pulse("VR", 3, c.v0, c.v1, "1", "0.3", "0.5");
        CCmp* f = b.Add("F_INTR", "F1", {1, 2, 3}, 0, {{"K", "2"}}, c.view);
        std::vector<SSample> got;
        std::string err;
        ASSERT_TRUE(b.Run(0.01, 1.8, [&](double t) { got.push_back({t, b.Volt(f, 1)}); }, err)) << err;
        for (const SSample& w : c.want) {
            SCOPED_TRACE(w.t);
            const SSample* best = nullptr;
            for (const SSample& g : got)
                if (!best || std::fabs(g.t - w.t) < std::fabs(best->t - w.t))
                    best = &g;
            ASSERT_NE(best, nullptr);
            ASSERT_LE(std::fabs(best->t - w.t), 0.01);
            // Slope 2 V/s, or 0 while held.
            const double slope = w.out == 0 && c.view < 2 ? 0 : 2;
            // The solver's bisection places the threshold crossing within
            // 1/64 of the 10 ms step (156 us), 0.3 mV of output at 2 V/s.
            EXPECT_NEAR(best->out, w.out + slope * (best->t - w.t), 3e-4);
        }
    }
}

// ---- AC ------------------------------------------------------------------------------

TEST(ElemIntegralAC, KOverJOmega)
{
    // H = K / (j w): |H| = K / w, -90 degrees for K > 0.
    CBench b;
    CCmp* v1 = b.Source("V1", 1, "1");
    CCmp* f = b.Add("F_INT", "F1", {1, 2}, 0, {{"K", "1000"}});
    CCalc& c = b.calc;
    ASSERT_TRUE(b.Build(false)) << b.Error();
    ASSERT_TRUE(c.Linearize()) << b.Error();
    for (double freq : {10.0, 1000.0}) {
        SCOPED_TRACE(freq);
        ASSERT_EQ(c.CalcFreq(freq, v1), 0) << b.Error();
        const auto at = [&](int n) {
            return std::complex<double>(c.X[static_cast<size_t>(n)], c.X_im[static_cast<size_t>(n)]);
        };
        const std::complex<double> h = at(f->m_nodes[1]) / at(v1->m_nodes[1]);
        const double w = 6.28318530716 * freq;
        // One complex division: rounding only.
        EXPECT_NEAR(std::abs(h), 1000 / w, 1e-9 * 1000 / w);
        EXPECT_NEAR(std::arg(h) * 180 / 3.14159265358979, -90, 1e-9);
    }
    c.ClearCalc();
}

// ---- initial conditions, tools and zones -----------------------------------------------

TEST(ElemIntegralIC, SaveICTakesTheFinalOutputAndToolsClearIt)
{
    CBench b;
    b.Source("V1", 1, "1");
    auto* f = dynamic_cast<CElemIntegral*>(b.Add("F_INT", "F1", {1, 2}, 0, {{"K", "2"}, {"IC", "0.5"}}));
    ASSERT_NE(f, nullptr);
    std::string err;
    // The program takes the present state over before it saves it; the
    // last point's is 0.5 V + 2 V/s * 0.5 s.
    ASSERT_TRUE(b.Run(0.01, 0.5, [&](double t) { f->CalcFunc(&b.calc, 2, t); }, err)) << err;
    EXPECT_EQ(f->SaveIC(false).str(), "IC");
    EXPECT_NEAR(f->m_y, 1.5, 1e-9);
    f->m_y = 1.5;
    EXPECT_EQ(f->SaveIC(true).str(), "IC=1.5");
    EXPECT_EQ(f->m_ic.m_value, 1.5);
    SCirTools tools;
    tools.code = 1;
    tools.functions = -1;
    f->CirTools(&tools);
    EXPECT_EQ(f->m_ic.m_value, 1.5);
    tools.functions = 0;
    f->CirTools(&tools);
    EXPECT_EQ(f->m_ic.m_value, 0);
    tools.code = 4;
    f->m_ic.SetFormulaVal(2);
    f->CirTools(&tools);
    f->CirTools(nullptr);
    EXPECT_EQ(f->m_ic.m_value, 2);
}

TEST(ElemIntegralSolver, ModeZeroZonesGroupsAndTrace)
{
    CBench b;
    b.Source("V1", 1, "1");
    b.Source("VR", 3, "5");
    auto* f = dynamic_cast<CElemIntegral*>(b.Add("F_INTR", "F1", {1, 2, 3}, 0, {{"IC", "0.7"}}, 2));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_EQ(f->m_y, 0.7);
    EXPECT_EQ(b.Volt(f, 1), 0.7);
    // Within a run a re-initialisation keeps the output.
    f->m_last_model = mn_Integral;
    f->m_y = 3;
    ASSERT_TRUE(f->CalcFunc(&b.calc, 0, 0));
    EXPECT_EQ(f->m_y, 3);
    // A high reset in view 2: a zone change, applied only with apply.
    bool changed = false;
    ASSERT_TRUE(f->CheckZone(&b.calc, false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(f->m_reset, 0);
    EXPECT_EQ(f->m_y, 3);
    changed = false;
    ASSERT_TRUE(f->CheckZone(&b.calc, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(f->m_reset, 1);
    EXPECT_EQ(f->m_y, 0);
    EXPECT_TRUE(f->m_reset_pending);
    changed = false;
    ASSERT_TRUE(f->CheckZone(&b.calc, true, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(f->m_reset_pending);
    // Mode 11 of view 0 with the reset high holds the output at 0.
    f->m_view = 0;
    f->m_reset = 0;
    f->m_y = 4;
    ASSERT_TRUE(f->CalcFunc(&b.calc, 11, 0));
    EXPECT_EQ(f->m_reset, 1);
    EXPECT_EQ(f->m_y, 0);
    ASSERT_TRUE(f->CalcFunc(&b.calc, 14, 0));
    EXPECT_EQ(std::vector<int>(f->m_nodes.begin() + 3, f->m_nodes.begin() + 6), (std::vector<int>{1, 0, 2}));
    int a = -1, n = -1, extra = -1;
    double r = -1;
    ASSERT_TRUE(f->GetTraceNodes(&b.calc, 0, a, n, extra, r));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(n, f->m_nodes[1]);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(f->CalcFunc(&b.calc, 15, 0));
}

TEST(ElemIntegralSolver, GroundedOrDoublyDrivenOutputStopsTheRun)
{
    {
        CBench b;
        b.Source("V1", 1, "1");
        b.Add("F_INT", "F1", {1, 0});
        EXPECT_FALSE(b.Static());
        EXPECT_EQ(b.Error(), "F1 : grounded output \n");
    }
    CBench b;
    b.Source("V1", 1, "1");
    b.Add("F_INT", "F1", {1, 2});
    b.Add("F_INT", "F2", {1, 2});
    EXPECT_FALSE(b.Static());
    EXPECT_EQ(b.Error().rfind("Short circuit: ", 0), 0u) << b.Error();
}

// ---- file form -----------------------------------------------------------------------

TEST(ElemIntegralXml, ComponentReadsBackEqual)
{
    auto f = make("F_INTR");
    f->m_view = 3;
    f->m_k.SetFormulaVal(-2.5);
    f->m_ic.SetFormulaVal(0.25);
    auto node = elemtest::written_node(*f);
    EXPECT_TRUE(node->AttributeExists("k"));
    EXPECT_TRUE(node->AttributeExists("func_ic"));
    auto back = make("F_INTR");
    ASSERT_TRUE(back->SerializeCmp(node.get(), false, true));
    EXPECT_EQ(node->GetNodeError(), AnsiString());
    EXPECT_EQ(back->m_view, 3);
    EXPECT_EQ(back->m_k.m_value, -2.5);
    EXPECT_EQ(back->m_ic.m_value, 0.25);
    CXMLNode plain("Cmp");
    ASSERT_TRUE(f->SerializeCmp(&plain, false, false));
    EXPECT_FALSE(plain.AttributeExists("func_ic"));
    EXPECT_FALSE(f->SerializeCmp(nullptr, false, true));
}

TEST(ElemIntegralXml, SchematicFileReadsAndWritesBackTheSame)
{
    CDoc doc;
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemIntegral_integrators.zq9"));
    auto* f1 = dynamic_cast<CElemIntegral*>(doc.m_cmps->GetCmp(AnsiString("F1")));
    auto* f2 = dynamic_cast<CElemIntegral*>(doc.m_cmps->GetCmp(AnsiString("F2")));
    ASSERT_TRUE(f1 && f2);
    EXPECT_EQ(f1->m_k.m_value, 2);
    EXPECT_EQ(f1->m_ic.m_value, 0.5);
    EXPECT_EQ(f2->m_view, 3);
    EXPECT_EQ(f2->m_k.m_value, -1e3);
}

}  // namespace elem_integral_test
