// Sample-and-hold and track-and-hold: type row, parameter checks, the file
// form, initial conditions, transient sampling of a sine by a clock and the
// AC delay of one clock period, against values worked out by hand.

#include "ElemSH.h"

#include "ElemTestUtil.h"
#include "ElemLabel.h"
#include "ElemV.h"
#include "globals.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_sh_test {

using elemtest::kInf;
using elemtest::kTwoPi;
using elemtest::set_param;

const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemSH::m_elemtype[0], &CElemV::m_elemtype[0],
                                               &CElemV::m_elemtype[1], nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemSH> make(const char* name = "X1")
{
    CCmp* cmp = registry().NewCmp("X_SH", nullptr);
    auto* s = dynamic_cast<CElemSH*>(cmp);
    EXPECT_NE(s, nullptr);
    if (!s) {
        delete cmp;
        return nullptr;
    }
    s->m_name = name;
    return std::unique_ptr<CElemSH>(s);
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
    CCmp* SH(int view, const char* ic = "0", std::vector<int> nodes = {1, 2, 3})
    {
        CCmp* s = Add("X_SH", "X1", nodes, 0, {}, view);
        if (s && ic)
            set_param(*s, "IC", ic);
        return s;
    }
    // 1 V sine of 1 ms on node 1.
    CCmp* Sine() { return Add("V_V", "VS", {0, 1}, mn_Sin, {{"V0", "0"}, {"V1", "1"}, {"Period", "1m"}, {"Phase", "0"}, {"Decay", "0"}, {"Delay", "0"}}); }
    // Clock on node 3: v0 to v1 from 50 us for 100 us, period 300 us, 1 us
    // edges; it crosses 2.5 V at 50.5 + 300 k us (rising) and 150.5 + 300 k us.
    CCmp* Clock(const char* v0 = "0", const char* v1 = "5", const char* period = "300u")
    {
        return Add("V_V", "VC", {0, 3}, mn_Pulse,
                   {{"V0", v0}, {"V1", v1}, {"Period", period}, {"Width", "100u"}, {"Rise", "1u"}, {"Fall", "1u"},
                    {"Delay", "50u"}});
    }
};

double sine(double t)
{
    return std::sin(kTwoPi * t / 1e-3);
}

// ---- row and parameters ----------------------------------------------------------------

TEST(ElemSHTypes, RowModelsParametersAndPins)
{
    const SElemType& t = CElemSH::m_elemtype[0];
    EXPECT_STREQ(t.id, "X_SH");
    EXPECT_EQ(t.number, 81);
    EXPECT_EQ(t.pin_count, 3);
    EXPECT_STREQ(t.descr, "Sample/hold");
    EXPECT_EQ(t.help, 10760);
    EXPECT_EQ(t.mirror, 0);
    int views = 0;
    while (t.views[views].pins)
        ++views;
    EXPECT_EQ(views, 4);
    const struct {
        const char* name;
        int number, main, extra, traces;
    } models[] = {{"SH", 43, -2, 1, mtV | mtI | mtP}, {"SubCir", 10, 0, 0, mtV}};
    for (size_t i = 0; i < std::size(models); ++i) {
        EXPECT_STREQ(t.models[i].name, models[i].name);
        EXPECT_EQ(t.models[i].number, models[i].number);
        EXPECT_EQ(t.models[i].main_param, models[i].main);
        EXPECT_EQ(t.models[i].extra, models[i].extra);
        EXPECT_EQ(t.models[i].trace_flags, models[i].traces);
    }
    EXPECT_EQ(t.models[2].name, nullptr);
    auto s = make();
    ASSERT_TRUE(s);
    const CParam* p = s->GetParams();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p[0].m_name, "IC");
    EXPECT_EQ(p[0].m_kind, pkFormula);
    EXPECT_STREQ(p[0].m_unit, "V");
    EXPECT_EQ(p[0].m_ptr, &s->m_ic);
    EXPECT_EQ(p[1].m_name, nullptr);
    EXPECT_EQ(s->m_ic.m_value, 0);
    EXPECT_EQ(s->m_logic_state, 0);
    for (int pin = 0; pin < 3; ++pin)
        EXPECT_EQ(s->GetCmpPinType(pin), pin == 2 ? 2 : 1);
    EXPECT_TRUE(t.views[0].pins[1].m_cursor_pin);
    EXPECT_EQ(t.views[0].pins[2].m_dir, 3);
}

TEST(ElemSHChecks, Messages)
{
    const struct {
        int model;
        std::function<void(CElemSH&)> setup;
        const char* errors;
    } cases[] = {
        {mn_SH, [](CElemSH&) {}, ""},
        {mn_SH, [](CElemSH& s) { s.m_ic.SetFormulaEmpty(); }, ""},
        {mn_SH, [](CElemSH& s) { s.m_ic.m_invalid = true; }, "X1 : IC : formula error\n"},
        {mn_SH, [](CElemSH& s) { s.m_ic.SetFormulaVal(-kInf); }, "X1 : IC = infinite\n"},
        {mn_SubCir, [](CElemSH& s) { s.m_ic.SetFormulaVal(kInf); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors);
        CDoc doc;
        auto s = make();
        s->m_model = c.model;
        c.setup(*s);
        EXPECT_EQ(s->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- transient ---------------------------------------------------------------------------

constexpr double kRise0 = 50.5e-6, kFall0 = 150.5e-6, kClock = 300e-6;

// What the output must be at t: the input (tracking), a held value, or
// nothing checked in the short window after an edge, where the point at
// which a change is found still holds the solution before it.
struct SWant {
    enum { skip, track, hold } kind;
    double value;
};

SWant expected(int view, double ic, double t)
{
    double held = ic;
    bool tracking = view == 3;  // view 3 tracks while the clock is low
    for (int k = 0; k < 10; ++k) {
        const double r = kRise0 + k * kClock, f = kFall0 + k * kClock;
        for (const double e : {r, f})
            if (t >= e && t < e + 10e-6)
                return {SWant::skip, 0};
        if (t < r)
            break;
        if (view != 1)
            held = sine(r);
        tracking = view == 2;
        if (t < f)
            break;
        if (view != 0)
            held = sine(f);
        tracking = view == 3;
    }
    return tracking ? SWant{SWant::track, 0} : SWant{SWant::hold, held};
}

TEST(ElemSHTran, SamplesOnTheChosenEdgeAndHolds)
{
    // View 0 takes the sine at the rising clock edges, view 1 at the
    // falling ones; view 2 follows it while the clock is high, view 3 while
    // it is low, each holding the value of the edge that ends tracking.
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE(view);
        CBench b;
        CCmp* vs = b.Sine();
        b.Clock();
        CCmp* s = b.SH(view, "0.25");
        int held = 0, tracked = 0;
        std::string err;
        ASSERT_TRUE(b.Run(5e-6, 1.2e-3, [&](double t) {
            const SWant want = expected(view, 0.25, t);
            const double out = b.Volt(s, 1);
            if (want.kind == SWant::track) {
                ++tracked;
                // Row x makes the output the input: rounding only.
                EXPECT_NEAR(out, b.Volt(vs, 1), 1e-12) << t;
            } else if (want.kind == SWant::hold) {
                ++held;
                // The bisection places an edge within a fraction of a
                // microsecond; the sine moves at most 6.3 mV/us.
                EXPECT_NEAR(out, want.value, 1e-3) << t;
            }
        }, err)) << err;
        EXPECT_GT(held, 50);
        EXPECT_EQ(tracked > 20, view >= 2);
    }
}

TEST(ElemSHTran, WithoutAHeldValueTheOutputFollowsTheInputUntilTheFirstSample)
{
    // IC without a value: a NaN constant would poison the solution; the
    // output follows the input until the first rising edge, then holds
    // until the second.
    CBench b;
    CCmp* vs = b.Sine();
    b.Clock();
    auto* s = dynamic_cast<CElemSH*>(b.SH(0, nullptr));
    ASSERT_NE(s, nullptr);
    s->m_ic.SetFormulaEmpty();
    int before = 0, after = 0;
    std::string err;
    ASSERT_TRUE(b.Run(5e-6, 0.3e-3, [&](double t) {
        const double out = b.Volt(s, 1);
        ASSERT_FALSE(std::isnan(out)) << t;
        if (t < kRise0) {
            ++before;
            EXPECT_NEAR(out, b.Volt(vs, 1), 1e-12) << t;
        } else if (t > kRise0 + 10e-6) {
            ++after;
            EXPECT_NEAR(out, sine(kRise0), 1e-3) << t;
        }
    }, err)) << err;
    EXPECT_GT(before, 5);
    EXPECT_GT(after, 50);
}

// ---- AC ------------------------------------------------------------------------------------

std::complex<double> at(const CCalc& c, int n)
{
    return {c.X[static_cast<size_t>(n)], c.X_im[static_cast<size_t>(n)]};
}

TEST(ElemSHAC, ClockedByAPulseSourceIsADelayOfOnePeriod)
{
    // T = 300 us: magnitude 1, phase -360 f T degrees.
    CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1}, mn_V, {{"V", "1"}});
    b.Clock();
    CCmp* s = b.SH(0);
    CCalc& c = b.calc;
    ASSERT_TRUE(b.Build(false)) << b.Error();
    EXPECT_EQ(dynamic_cast<CElemSH*>(s)->ClockPeriod(&c), 300e-6);
    ASSERT_TRUE(c.Linearize()) << b.Error();
    for (const double f : {100.0, 1000.0, 2500.0}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(c.CalcFreq(f, v1), 0) << b.Error();
        const std::complex<double> h = at(c, s->m_nodes[1]) / at(c, v1->m_nodes[1]);
        const std::complex<double> want = std::polar(1.0, -kTwoPi * f * 300e-6);
        // cos and sin of one argument: rounding only.
        EXPECT_NEAR(std::abs(h), 1, 1e-12);
        EXPECT_NEAR(std::abs(h - want), 0, 1e-12);
    }
    // 100 Hz: -10.8 degrees.
    ASSERT_EQ(c.CalcFreq(100, v1), 0);
    EXPECT_NEAR(std::arg(at(c, s->m_nodes[1]) / at(c, v1->m_nodes[1])) * 180 / 3.14159265358979, -10.8, 1e-6);
    c.ClearCalc();
}

TEST(ElemSHAC, WithoutAClockPeriodTheTransientFormApplies)
{
    // Levels 0 and 2 V both below the 2.5 V threshold: no period. The
    // clock is low at the operating point, so view 0 holds (no small
    // signal) and view 3 tracks (the input). A control on ground never
    // finds a period either.
    const struct {
        int view;
        const char* v1;
        std::vector<int> nodes;
        double gain;
    } cases[] = {{0, "2", {1, 2, 3}, 0}, {3, "2", {1, 2, 3}, 1}, {2, "5", {1, 2, 0}, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.view);
        CBench b;
        CCmp* v1 = b.Add("V_V", "V1", {0, 1}, mn_V, {{"V", "1"}});
        b.Clock("0", k.v1);
        auto* s = dynamic_cast<CElemSH*>(b.SH(k.view, "0.5", k.nodes));
        CCalc& c = b.calc;
        ASSERT_TRUE(b.Build(false)) << b.Error();
        EXPECT_EQ(s->ClockPeriod(&c), 0);
        ASSERT_TRUE(c.Linearize()) << b.Error();
        ASSERT_EQ(c.CalcFreq(1000, v1), 0) << b.Error();
        const std::complex<double> h = at(c, s->m_nodes[1]) / at(c, v1->m_nodes[1]);
        EXPECT_NEAR(std::abs(h - k.gain), 0, 1e-12);
        c.ClearCalc();
    }
}

TEST(ElemSHAC, ClockPeriodSearch)
{
    // The S/H control is node 3. Each case lists the components before it
    // in order: (type, model, pin nodes, V0, V1, Period).
    struct SDriver {
        const char* id;
        int model;
        std::vector<int> nodes;
        double v0, v1, period;
    };
    const struct {
        const char* name;
        std::vector<SDriver> drivers;
        double period;
    } cases[] = {
        {"source", {{"V_V", mn_Pulse, {0, 3}, 0, 5, 1e-3}}, 1e-3},
        {"source reversed", {{"V_V", mn_Clock, {3, 0}, 0, 5, 2e-3}}, 2e-3},
        {"levels not across the threshold", {{"V_V", mn_Pulse, {0, 3}, 5, 0, 1e-3}}, 0},
        {"other models and nodes passed over",
         {{"V_V", mn_Sin, {0, 3}, 0, 5, 5e-3}, {"V_V", mn_Pulse, {0, 4}, 0, 5, 5e-3},
          {"V_V", mn_Pulse, {4, 3}, 0, 5, 5e-3}, {"V_V", mn_Pulse, {0, 3}, 0, 5, 3e-3}},
         3e-3},
        {"label", {{"_label", mn_Pulse, {4}, 0, 5, 5e-3}, {"_label", mn_Clock, {3}, 0, 5, 4e-3}}, 4e-3},
        {"another type ends the search", {{"V_CV", mn_Pulse, {0, 4, 5}, 0, 5, 5e-3},
                                          {"V_V", mn_Pulse, {0, 3}, 0, 5, 1e-3}}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CBench b;
        for (const SDriver& d : k.drivers) {
            CCmp* c = std::string(d.id) == "_label" ? nullptr : b.Add(d.id, "P", d.nodes, d.model);
            if (!c) {
                c = new CElemLabel(&CElemLabel::m_elemtype);
                c->m_list = b.doc->m_cmps;
                c->m_model = d.model;
                c->m_nodes[0] = d.nodes[0];
                b.doc->m_cmps->Add(c);
            }
            CSignal* s = c->GetSignal();
            ASSERT_NE(s, nullptr);
            s->m_u0.SetFormulaVal(d.v0);
            s->m_u1.SetFormulaVal(d.v1);
            s->m_period.SetFormulaVal(d.period);
        }
        auto* sh = dynamic_cast<CElemSH*>(b.SH(0));
        ASSERT_NE(sh, nullptr);
        EXPECT_EQ(sh->ClockPeriod(&b.calc), k.period);
        sh->m_nodes[2] = 0;
        EXPECT_EQ(sh->ClockPeriod(&b.calc), 0);
    }
}

// ---- initial conditions, zones and file form --------------------------------------------------

TEST(ElemSHIC, SaveICStoresTheHeldValueAndTheNextRunStartsFromIt)
{
    CBench b;
    b.Sine();
    b.Clock();
    auto* s = dynamic_cast<CElemSH*>(b.SH(0));
    ASSERT_NE(s, nullptr);
    std::string err;
    ASSERT_TRUE(b.Run(5e-6, 0.1e-3, [](double) {}, err)) << err;
    EXPECT_NEAR(s->m_y, sine(kRise0), 1e-3);
    EXPECT_EQ(s->SaveIC(false).str(), "IC");
    s->m_y = 0.3125;
    EXPECT_EQ(s->SaveIC(true).str(), "IC=312.5e-3");
    EXPECT_EQ(s->m_ic.m_value, 0.3125);
    s->m_y = 1;
    s->m_last_model = 0;
    ASSERT_TRUE(s->CalcFunc(&b.calc, 0, 0));
    EXPECT_EQ(s->m_y, 0.3125);
    // Within a run the held value stays.
    s->m_last_model = mn_SH;
    s->m_y = 1;
    ASSERT_TRUE(s->CalcFunc(&b.calc, 0, 0));
    EXPECT_EQ(s->m_y, 1);
    // Nothing held: the IC has no value.
    s->m_y = NAN;
    EXPECT_EQ(s->SaveIC(true).str(), "IC=");
    EXPECT_TRUE(s->m_ic.IsFormulaEmpty());
}

TEST(ElemSHSolver, ZoneCheckTakesSamplesOnlyWithApply)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, mn_V, {{"V", "0.7"}});
    b.Add("V_V", "VC", {0, 3}, mn_V, {{"V", "5"}});
    auto* s = dynamic_cast<CElemSH*>(b.SH(1, "0.1"));
    ASSERT_TRUE(b.Static()) << b.Error();
    // View 1 is active low: the high control is inactive, no change.
    bool changed = false;
    ASSERT_TRUE(s->CheckZone(&b.calc, true, changed));
    EXPECT_FALSE(changed);
    s->m_view = 0;
    ASSERT_TRUE(s->CheckZone(&b.calc, false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(s->m_y, 0.1);
    EXPECT_EQ(s->m_logic_state, 0);
    ASSERT_TRUE(s->CheckZone(&b.calc, true, changed));
    EXPECT_EQ(s->m_y, 0.7);
    EXPECT_EQ(s->m_logic_state, 1);
    // Mode 11 takes the level without a sample.
    s->m_view = 1;
    s->m_y = 0.2;
    ASSERT_TRUE(s->CalcFunc(&b.calc, 11, 0));
    EXPECT_EQ(s->m_logic_state, 0);
    EXPECT_EQ(s->m_y, 0.2);
    ASSERT_TRUE(s->CalcFunc(&b.calc, 14, 0));
    EXPECT_EQ(std::vector<int>(s->m_nodes.begin() + 3, s->m_nodes.begin() + 6), (std::vector<int>{1, 0, 2}));
    int a = -1, n = -1, extra = -1;
    double r = -1;
    ASSERT_TRUE(s->GetTraceNodes(&b.calc, 1, a, n, extra, r));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(n, s->m_nodes[1]);
    EXPECT_EQ(extra, s->m_first_extra);
    EXPECT_EQ(r, 0);
}

TEST(ElemSHSolver, GroundedOutputStopsTheRun)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, mn_V, {{"V", "1"}});
    b.SH(0, "0", {1, 0, 3});
    EXPECT_FALSE(b.Static());
    EXPECT_EQ(b.Error(), "X1 : grounded output \n");
}

TEST(ElemSHXml, ComponentAndFileReadBackEqual)
{
    auto s = make();
    s->m_view = 3;
    s->m_ic.SetFormulaVal(-0.75);
    auto node = elemtest::written_node(*s);
    EXPECT_TRUE(node->AttributeExists("ic"));
    auto back = make();
    ASSERT_TRUE(back->SerializeCmp(node.get(), false, true));
    EXPECT_EQ(node->GetNodeError(), AnsiString());
    EXPECT_EQ(back->m_view, 3);
    EXPECT_EQ(back->m_ic.m_value, -0.75);
    CXMLNode plain("Cmp");
    ASSERT_TRUE(s->SerializeCmp(&plain, false, false));
    EXPECT_FALSE(plain.AttributeExists("ic"));
    EXPECT_FALSE(s->SerializeCmp(nullptr, false, true));

    CDoc doc;
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemSH_holds.zq9"));
    auto* x1 = dynamic_cast<CElemSH*>(doc.m_cmps->GetCmp(AnsiString("X1")));
    auto* x2 = dynamic_cast<CElemSH*>(doc.m_cmps->GetCmp(AnsiString("X2")));
    ASSERT_TRUE(x1 && x2);
    EXPECT_EQ(x1->m_view, 1);
    EXPECT_EQ(x1->m_ic.m_value, 1.25);
    EXPECT_EQ(x2->m_view, 2);
    EXPECT_EQ(x2->m_ic.m_value, -0.5);
}

}  // namespace elem_sh_test
