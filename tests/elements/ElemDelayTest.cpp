// The delay element X_Delay: its type row, parameters and file form, its
// stamps, and static, transient and AC circuits: the initial value held for
// the delay, the input replayed t0 later, the step limit, the phase -ωT, the
// memory of its history and the degenerate delays.

#include "ElemDelay.h"

#include "CirTools.h"
#include "ElemTestUtil.h"
#include "Tran.h"
#include "../DelayTestUtil.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_delay_test {

using elemtest::add;
using elemtest::CBench;
using elemtest::kInf;
using elemtest::kTwoPi;
using elemtest::make;
using elemtest::set_param;

CElemDelay* delay_of(CCmp* c)
{
    return dynamic_cast<CElemDelay*>(c);
}

// A source V1 on node 1 of the model and parameters, the delay X1 from
// node 1 to node 2 and a load R1 of 1k on node 2.
struct SDelayCircuit {
    CBench b;
    CCmp* v1;
    CElemDelay* x1;

    SDelayCircuit(int source_model, std::initializer_list<std::pair<const char*, const char*>> source,
                  std::initializer_list<std::pair<const char*, const char*>> delay)
    {
        v1 = add(b, "V_V", "V1", {0, 1}, {}, source_model);
        for (const auto& [p, text] : source)
            set_param(*v1, p, text);
        x1 = delay_of(add(b, "X_Delay", "X1", {1, 2}, delay));
        add(b, "R_R", "R1", {2, 0}, {{"R", "1k"}});
    }
    double In() const { return b.Volt(x1, 0); }
    double Out() const { return b.Volt(x1, 1); }
    int64_t Memory() const { return b.doc->m_tran->m_memory; }
};

// ---- rows, parameters, file form ----------------------------------------------------

TEST(ElemDelayType, RowModelsAndPins)
{
    const SElemType* t = ElemSet.GetElemType(AnsiString("X_Delay"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, &CElemDelay::m_elemtype[0]);
    EXPECT_EQ(t->number, 83);
    EXPECT_EQ(t->pin_count, 2);
    EXPECT_STREQ(t->descr, "Delay");
    EXPECT_EQ(t->help, 10740);
    EXPECT_EQ(elemtest::model_names(t->models), "Delay,SubCir");
    const SElemModel& m = t->models[0];
    EXPECT_EQ(m.number, mn_Delay);
    EXPECT_EQ(m.main_param, 0);
    EXPECT_EQ(m.extra, 1);
    EXPECT_EQ(m.trace_flags, mtV | mtI | mtP);
    EXPECT_EQ(elemtest::param_rows(m.params), "t0:12:s,IC:12:V");
    const SElemModel& s = t->models[1];
    EXPECT_EQ(s.number, mn_SubCir);
    EXPECT_EQ(s.params, nullptr);
    EXPECT_EQ(s.extra, 0);
    EXPECT_EQ(s.trace_flags, mtV);
    // Pin 1 the input on the left, pin 2 the output on the right with the
    // cursor; the body is the grid point between them.
    const CPin* pins = t->views[0].pins;
    EXPECT_EQ(pins[0].m_pos.x, 0);
    EXPECT_EQ(pins[0].m_pos.y, 0);
    EXPECT_EQ(pins[0].m_dir, 0);
    EXPECT_FALSE(pins[0].m_cursor_pin);
    EXPECT_EQ(pins[1].m_pos.x, 2);
    EXPECT_EQ(pins[1].m_pos.y, 0);
    EXPECT_EQ(pins[1].m_dir, 2);
    EXPECT_TRUE(pins[1].m_cursor_pin);
    EXPECT_EQ(t->body[0].x, 1);
    EXPECT_EQ(t->body[0].y, 0);
    EXPECT_EQ(t->views[1].pins, nullptr);
}

TEST(ElemDelayParams, DefaultsAndBinding)
{
    auto d = make<CElemDelay>("X_Delay");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_model, mn_Delay);
    EXPECT_EQ(d->m_t.m_value, 0);
    EXPECT_TRUE(d->m_ic.IsFormulaEmpty());
    EXPECT_TRUE(std::isnan(d->m_s));
    ASSERT_NE(d->m_buffer, nullptr);
    EXPECT_EQ(d->m_buffer->Stride(), 2);
    const auto texts = elemtest::param_texts(*d);
    EXPECT_EQ(texts.at("t0"), "0");
    EXPECT_EQ(texts.at("IC"), "");
    set_param(*d, "t0", "1m");
    set_param(*d, "IC", "2");
    EXPECT_EQ(d->m_t.m_value, 1e-3);
    EXPECT_EQ(d->m_ic.m_value, 2);
    d->m_model = mn_SubCir;
    EXPECT_EQ(d->GetParams(), nullptr);
}

TEST(ElemDelayParams, Checks)
{
    using Case = elemtest::SCheckCase<CElemDelay>;
    elemtest::expect_checks<CElemDelay>({
        Case{"X_Delay", mn_Delay, [](CElemDelay&) {}, ""},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_t.SetFormulaVal(kInf); }, ""},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_ic.SetFormulaVal(-3); }, ""},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_t.m_invalid = true; }, "X1 : t : formula error\n"},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_t.SetFormulaVal(-1); }, "X1 : t < 0\n"},
        // The value test runs beside the formula's.
        Case{"X_Delay", mn_Delay,
             [](CElemDelay& d) {
                 d.m_t.SetFormulaVal(-1);
                 d.m_t.m_invalid = true;
             },
             "X1 : t : formula error\nX1 : t < 0\n"},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_ic.m_invalid = true; }, "X1 : IC : formula error\n"},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_ic.SetFormulaVal(kInf); }, "X1 : IC = infinite\n"},
        Case{"X_Delay", mn_Delay, [](CElemDelay& d) { d.m_ic.SetFormulaVal(-kInf); }, "X1 : IC = infinite\n"},
        Case{"X_Delay", mn_Delay,
             [](CElemDelay& d) {
                 d.m_t.SetFormulaVal(-1);
                 d.m_ic.SetFormulaVal(kInf);
             },
             "X1 : t < 0\nX1 : IC = infinite\n"},
    });
}

TEST(ElemDelayXml, DelayAndInitialValue)
{
    auto d = make<CElemDelay>("X_Delay");
    set_param(*d, "t0", "1m");
    set_param(*d, "IC", "2");
    CXMLNode plain("Cmp");
    ASSERT_TRUE(d->SerializeCmp(&plain, false, false));
    EXPECT_TRUE(plain.AttributeExists("t"));
    EXPECT_FALSE(plain.AttributeExists("ic"));
    auto node = elemtest::written_node(*d);
    EXPECT_TRUE(node->AttributeExists("ic"));
    auto back = elemtest::read_back<CElemDelay>(*node);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_t.m_value, 1e-3);
    EXPECT_EQ(back->m_ic.m_value, 2);
    EXPECT_FALSE(back->m_ic.IsFormulaEmpty());
    // An empty IC stays empty.
    d->m_ic.SetFormulaEmpty();
    auto empty = elemtest::read_back<CElemDelay>(*elemtest::written_node(*d));
    EXPECT_TRUE(empty->m_ic.IsFormulaEmpty());
    EXPECT_FALSE(d->SerializeCmp(nullptr, false, true));
}

TEST(ElemDelayTools, InitialConditionsTool)
{
    auto d = make<CElemDelay>("X_Delay");
    d->m_ic.SetFormulaVal(5);
    SCirTools tools;
    tools.code = 1;
    tools.amplifiers = 1;
    d->CirTools(&tools);
    EXPECT_EQ(d->m_ic.m_value, 0);
    EXPECT_FALSE(d->m_ic.IsFormulaEmpty());
    tools.amplifiers = 0;
    d->CirTools(&tools);
    EXPECT_TRUE(d->m_ic.IsFormulaEmpty());
    d->m_ic.SetFormulaVal(5);
    tools.amplifiers = -1;  // leave
    d->CirTools(&tools);
    EXPECT_EQ(d->m_ic.m_value, 5);
    tools.code = 3;
    tools.amplifiers = 0;
    d->CirTools(&tools);
    EXPECT_EQ(d->m_ic.m_value, 5);
    d->CirTools(nullptr);
}

// ---- stamps and modes ----------------------------------------------------------

TEST(ElemDelayStamps, OutputSourceAndItsThreeForms)
{
    SDelayCircuit c(mn_V, {{"V", "1"}}, {{"t0", "1m"}});
    ASSERT_TRUE(c.b.Build()) << c.b.Error();
    CCalc& calc = c.b.calc;
    const int in = c.x1->Node(0), out = c.x1->Node(1), k = c.x1->m_first_extra;
    ASSERT_GT(k, 0);
    const auto stamp = [&](int dynamic, bool transient) {
        calc.dynamic = dynamic;
        calc.transient = transient;
        calc.omega = 1000;
        EXPECT_TRUE(calc.FillMatr()) << calc.error.str();
    };
    // Static without a state: out - in = 0.
    stamp(0, true);
    EXPECT_EQ(calc.B[out][k], 1);
    EXPECT_EQ(calc.B[k][out], 1);
    EXPECT_EQ(calc.B[k][in], -1);
    EXPECT_EQ(calc.y_signal[k], 1);
    EXPECT_EQ(calc.out_owner[out].cmp, c.x1);
    // A transient step: the output is the signal alone.
    stamp(1, true);
    EXPECT_EQ(calc.B[k][out], 1);
    EXPECT_EQ(calc.B[k][in], 0);
    // AC: out = e^(-jωT) in.
    stamp(1, false);
    EXPECT_DOUBLE_EQ(calc.B[k][in], -std::cos(1.0));
    EXPECT_DOUBLE_EQ(calc.C[k][in], std::sin(1.0));
    // Static with a state: the signal alone.
    c.x1->m_s = 0.5;
    stamp(0, true);
    EXPECT_EQ(calc.B[k][in], 0);
    // A delay of 0 is a buffer in every form.
    c.x1->m_t.SetFormulaVal(0);
    for (int dynamic : {0, 1})
        for (bool transient : {true, false}) {
            stamp(dynamic, transient);
            EXPECT_EQ(calc.B[k][in], -1) << dynamic << transient;
            EXPECT_EQ(calc.C[k][in], 0) << dynamic << transient;
        }
    calc.transient = true;

    // Pin groups: the input floats with its own group, the output is
    // grounded by its source.
    c.x1->CalcFunc(&calc, 14, 0);
    EXPECT_EQ(c.x1->m_nodes[2], 1);
    EXPECT_EQ(c.x1->m_nodes[3], 0);
    int a = -1, b2 = -1, x = -1;
    double factor = 7;
    EXPECT_TRUE(c.x1->GetTraceNodes(&calc, 0, a, b2, x, factor));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b2, out);
    EXPECT_EQ(x, k);
    EXPECT_EQ(factor, 7);  // not set
}

TEST(ElemDelayStamps, OutputMayNotBeGroundedOrDrivenTwice)
{
    CBench grounded;
    add(grounded, "V_V", "V1", {0, 1}, {{"V", "1"}});
    add(grounded, "X_Delay", "X1", {1, 0}, {{"t0", "1m"}});
    EXPECT_FALSE(grounded.Static());
    EXPECT_EQ(grounded.Error(), "X1 : grounded output \n");

    CBench twice;
    add(twice, "V_V", "V1", {0, 1}, {{"V", "1"}});
    add(twice, "X_Delay", "X1", {1, 2}, {{"t0", "1m"}});
    add(twice, "X_Delay", "X2", {1, 2}, {{"t0", "2m"}});
    add(twice, "R_R", "R1", {2, 0}, {{"R", "1k"}});
    EXPECT_FALSE(twice.Static());
    EXPECT_EQ(twice.Error(), "Short circuit: X1, X2");
}

TEST(ElemDelayModes, RunStartKeepsAContinuedHistory)
{
    CDoc doc;
    auto d = make<CElemDelay>("X_Delay");
    set_param(*d, "t0", "1m");
    set_param(*d, "IC", "2");
    CCalc& calc = *doc.m_calc;
    // A fresh start: the buffer belongs to the transient store and starts
    // with (0, IC).
    d->m_last_model = 0;
    ASSERT_TRUE(d->CalcFunc(&calc, 0, 0));
    EXPECT_EQ(d->m_buffer->GetMemOwner(), doc.m_tran);
    EXPECT_EQ(d->m_s, 2);
    EXPECT_EQ(d->m_buffer->Count(), 1);
    EXPECT_EQ(doc.m_tran->m_memory, 16384);
    ASSERT_TRUE(d->m_buffer->WriteDelay(1e-4, 7));
    // The same model again: a continued run keeps what was recorded.
    d->m_last_model = mn_Delay;
    ASSERT_TRUE(d->CalcFunc(&calc, 0, 0));
    EXPECT_EQ(d->m_buffer->Count(), 2);
    // Another model before: cleared, no IC sample.
    d->m_last_model = mn_SubCir;
    d->m_s = 9;
    ASSERT_TRUE(d->CalcFunc(&calc, 0, 0));
    EXPECT_EQ(d->m_buffer->Count(), 0);
    EXPECT_EQ(d->m_s, 9);
    EXPECT_EQ(doc.m_tran->m_memory, 0);
    // Without IC: s stays NaN, nothing recorded.
    d->m_ic.SetFormulaEmpty();
    d->m_last_model = 0;
    ASSERT_TRUE(d->CalcFunc(&calc, 0, 0));
    EXPECT_TRUE(std::isnan(d->m_s));
    EXPECT_EQ(d->m_buffer->Count(), 0);
    // Mode 1 clears.
    ASSERT_TRUE(d->m_buffer->WriteDelay(0, 1));
    ASSERT_TRUE(d->CalcFunc(&calc, 1, 0));
    EXPECT_EQ(d->m_buffer->Count(), 0);
    EXPECT_EQ(doc.m_tran->m_memory, 0);
    // Modes without work.
    for (int mode : {4, 6, 10, 11, 12, 13, 15, 16, 20})
        EXPECT_TRUE(d->CalcFunc(&calc, mode, 0)) << mode;
}

TEST(ElemDelayModes, StepLimitIsHalfTheDelay)
{
    auto d = make<CElemDelay>("X_Delay");
    struct Case {
        double T, limit;
    };
    for (const Case c : {Case{1e-3, 0.5e-3}, Case{2e-9, 1e-9}, Case{0, 7}, Case{kInf, 7}, Case{-1, 7}}) {
        d->m_t.SetFormulaVal(c.T);
        double next = 3, limit = 7, edge = 5;
        d->CalcNewStep(nullptr, 0, next, limit, edge);
        EXPECT_EQ(limit, c.limit) << c.T;
        EXPECT_EQ(next, 3);
        EXPECT_EQ(edge, 5);
    }
}

// ---- circuits ---------------------------------------------------------------------

// 1 ms with IC = 2 V on a ramp input: 2 V up to 1 ms, then the input of
// 1 ms before.
TEST(ElemDelayRun, InitialValueThenTheInputOneDelayLate)
{
    SDelayCircuit c(mn_Step, {{"V0", "0"}, {"V1", "1"}, {"Rise", "4m"}, {"Delay", "0"}},
                    {{"t0", "1m"}, {"IC", "2"}});
    ASSERT_TRUE(c.b.Static()) << c.b.Error();
    EXPECT_NEAR(c.Out(), 2, 1e-12);
    EXPECT_NEAR(c.In(), 0, 1e-12);
    int held = 0, replayed = 0;
    std::string err;
    ASSERT_TRUE(c.b.Run(1e-4, 3e-3, [&](double t) {
        const double in = std::min(t / 4e-3, 1.0);
        EXPECT_NEAR(c.In(), in, 1e-9) << t;
        if (t - 1e-3 <= 0) {
            EXPECT_NEAR(c.Out(), 2, 1e-12) << t;
            ++held;
        } else {
            EXPECT_NEAR(c.Out(), (t - 1e-3) / 4e-3, 1e-9) << t;
            ++replayed;
        }
    }, err)) << err;
    EXPECT_GT(held, 5);
    EXPECT_GT(replayed, 10);
}

// No IC: the static solution passes the input through, the transient holds
// that value for the delay, then replays the recorded input; no step is
// longer than half the delay, however long the run's step.
TEST(ElemDelayRun, NoInitialValueAndTheStepLimit)
{
    SDelayCircuit c(mn_Step, {{"V0", "1"}, {"V1", "3"}, {"Rise", "16m"}, {"Delay", "0"}}, {{"t0", "1m"}});
    ASSERT_TRUE(c.b.Static()) << c.b.Error();
    EXPECT_NEAR(c.Out(), 1, 1e-12);
    EXPECT_NEAR(c.In(), 1, 1e-12);
    const auto input = [](double t) { return 1 + 2 * t / 16e-3; };
    double last = 0, longest = 0;
    int points = 0;
    std::string err;
    ASSERT_TRUE(c.b.Run(10e-3, 6e-3, [&](double t) {
        longest = std::max(longest, t - last);
        last = t;
        ++points;
        EXPECT_NEAR(c.In(), input(t), 1e-9) << t;
        EXPECT_NEAR(c.Out(), t - 1e-3 <= 0 ? 1 : input(t - 1e-3), 1e-9) << t;
    }, err)) << err;
    EXPECT_LE(longest, 0.5e-3 * (1 + 1e-12));
    EXPECT_GE(longest, 0.5e-3 * (1 - 1e-9));  // the delay's limit is the one that binds
    EXPECT_EQ(last, 6e-3);
    EXPECT_GE(points, 12);
}

// A sine replayed: the recorded input, interpolated between the points.
TEST(ElemDelayRun, SineComesOutOneDelayLate)
{
    SDelayCircuit c(mn_Sin, {{"V0", "0"}, {"V1", "1"}, {"Period", "4m"}, {"Delay", "0"}}, {{"t0", "1m"}});
    std::vector<std::pair<double, double>> in_rec;
    double worst = 0, out_end = 0;
    std::string err;
    ASSERT_TRUE(c.b.Run(1e-6, 8e-3, [&](double t) {
        in_rec.emplace_back(t, c.In());
        out_end = c.Out();
        if (t <= 1e-3)
            return;
        // The input's value 1 ms before, from what the test recorded.
        const double tt = t - 1e-3;
        auto it = std::lower_bound(in_rec.begin(), in_rec.end(), std::pair{tt, -kInf});
        double want = it->second;
        if (it != in_rec.begin() && it->first > tt) {
            const auto& p = *(it - 1);
            want = p.second + (it->second - p.second) * (tt - p.first) / (it->first - p.first);
        }
        worst = std::max(worst, std::fabs(c.Out() - want));
    }, err, 0)) << err;
    EXPECT_LT(worst, 1e-12);
    // The run's last input against a sine of 4 ms, its output against the
    // sine 1 ms earlier.
    EXPECT_NEAR(in_rec.back().second, std::sin(kTwoPi * 8e-3 / 4e-3), 1e-6);
    EXPECT_NEAR(out_end, std::sin(kTwoPi * 7e-3 / 4e-3), 1e-6);
}

TEST(ElemDelayRun, ZeroDelayIsABufferWithoutHistory)
{
    SDelayCircuit c(mn_Step, {{"V0", "1"}, {"V1", "3"}, {"Rise", "2m"}, {"Delay", "0"}}, {{"t0", "0"}, {"IC", "5"}});
    ASSERT_TRUE(c.b.Static()) << c.b.Error();
    EXPECT_NEAR(c.Out(), 1, 1e-12);
    std::string err;
    double out_end = 0;
    ASSERT_TRUE(c.b.Run(1e-4, 3e-3, [&](double t) {
        out_end = c.Out();
        EXPECT_NEAR(c.Out(), c.In(), 1e-12) << t;
        // Only the IC sample of the start: nothing is recorded.
        EXPECT_LE(c.x1->m_buffer->Count(), 1) << t;
    }, err)) << err;
    EXPECT_NEAR(out_end, 3, 1e-9);
}

// An infinite delay: no step limit, nothing recorded, the output is the
// buffer's first sample for ever: the IC, or 0.
TEST(ElemDelayRun, InfiniteDelayHoldsTheFirstSample)
{
    for (bool ic : {true, false}) {
        SCOPED_TRACE(ic);
        SDelayCircuit c(mn_V, {{"V", "4"}}, {});
        c.x1->m_t.SetFormulaVal(kInf);
        if (ic)
            set_param(*c.x1, "IC", "3");
        ASSERT_TRUE(c.b.Static()) << c.b.Error();
        EXPECT_NEAR(c.Out(), ic ? 3 : 4, 1e-12);  // without IC the input passes
        double last = 0, longest = 0;
        std::string err;
        ASSERT_TRUE(c.b.Run(1e-3, 5e-3, [&](double t) {
            longest = std::max(longest, t - last);
            last = t;
            if (t > 0) {
                EXPECT_NEAR(c.Out(), ic ? 3 : 0, 1e-12) << t;
            }
            EXPECT_EQ(c.x1->m_buffer->Count(), ic ? 1 : 0) << t;
        }, err)) << err;
        EXPECT_NEAR(longest, 1e-3, 1e-12);  // the run's own step
    }
}

TEST(ElemDelayAC, UnitMagnitudeAndPhaseMinusOmegaT)
{
    for (const char* t0 : {"1m", "0"}) {
        SCOPED_TRACE(t0);
        SDelayCircuit c(mn_V, {{"V", "1"}}, {{"t0", t0}});
        ASSERT_TRUE(c.b.Build(false)) << c.b.Error();
        CCalc& calc = c.b.calc;
        ASSERT_TRUE(calc.Linearize());
        const double T = c.x1->m_t.m_value;
        for (double f : {10.0, 100.0, 300.0, 1000.0, 1234.5}) {
            ASSERT_EQ(calc.CalcFreq(f, c.v1), 0) << calc.error.str();
            const auto at = [&](int n) {
                return std::complex<double>(calc.X[static_cast<size_t>(n)], calc.X_im[static_cast<size_t>(n)]);
            };
            const std::complex<double> in = at(c.x1->Node(0)), out = at(c.x1->Node(1));
            EXPECT_NEAR(std::abs(in), 1, 1e-12);
            const std::complex<double> h = out / in;
            const double wt = kTwoPi * f * T;
            EXPECT_NEAR(std::abs(h), 1, 1e-12) << f;
            EXPECT_NEAR(h.real(), std::cos(wt), 1e-12) << f;
            EXPECT_NEAR(h.imag(), -std::sin(wt), 1e-12) << f;
            if (wt < 3) {
                EXPECT_NEAR(std::arg(h), -wt, 1e-12) << f;
            }
        }
        calc.ClearCalc();
    }
}

// The history is charged to the transient store: whole blocks of 1024
// samples of 16 bytes, released once they lie behind the delayed time, so
// that the memory stays within one delay's samples and a block or two.
TEST(ElemDelayMemory, BlocksComeAndGoInTheStoresCounter)
{
    SDelayCircuit c(mn_Sin, {{"V0", "0"}, {"V1", "1"}, {"Period", "1m"}, {"Delay", "0"}}, {{"t0", "1m"}});
    const int64_t base = c.Memory();
    int64_t last = -1;
    int grew = 0, shrank = 0, most = 0;
    bool exact = true;
    std::string err;
    // 0.5 us steps: 2000 samples in each delay interval.
    ASSERT_TRUE(c.b.Run(0.5e-6, 6e-3, [&](double t) {
        const int64_t held = c.Memory() - base - c.b.calc.mem_size;
        const int blocks = c.x1->m_buffer->Blocks();
        exact = exact && held == 16384 * static_cast<int64_t>(blocks);
        if (last >= 0 && held != last) {
            EXPECT_EQ(std::llabs(held - last), 16384) << t;
            (held > last ? grew : shrank)++;
        }
        last = held;
        most = std::max(most, blocks);
    }, err, 0)) << err;
    EXPECT_TRUE(exact);
    EXPECT_GE(grew, 8);      // 12000 samples written
    EXPECT_GE(shrank, 6);    // and all but the last delay's released
    EXPECT_LE(most, 3);      // 2000 samples span at most three blocks
    EXPECT_EQ(c.x1->m_buffer->Blocks(), 0);  // the run's end cleared it
    EXPECT_EQ(c.Memory(), base);
}

TEST(ElemDelayMemory, NoMemoryForTheHistoryStopsTheRun)
{
    // The first recorded point.
    {
        SDelayCircuit c(mn_V, {{"V", "1"}}, {{"t0", "1m"}});
        CDelayAllocLimit none(0);
        std::string err;
        EXPECT_FALSE(c.b.Run(1e-4, 1e-3, [](double) {}, err));
        EXPECT_NE(err.find("X1 : No enough memory"), std::string::npos) << err;
        EXPECT_EQ(c.Memory(), 0);
    }
    // The IC sample at the run start.
    {
        SDelayCircuit c(mn_V, {{"V", "1"}}, {{"t0", "1m"}, {"IC", "1"}});
        CDelayAllocLimit none(0);
        EXPECT_FALSE(c.b.Build());
        EXPECT_EQ(c.b.Error(), "X1 : No enough memory\n");
    }
}

// ---- file ----------------------------------------------------------------------------

TEST(ElemDelayFile, ReadsAndReplays)
{
    CBench b;
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/ElemDelay_replay.zq9").c_str()));
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    ASSERT_NE(doc_node, nullptr);
    ASSERT_TRUE(b.doc->SerializeDoc(doc_node, false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    auto* x1 = delay_of(b.doc->m_cmps->GetCmp(AnsiString("X1")));
    auto* x2 = delay_of(b.doc->m_cmps->GetCmp(AnsiString("X2")));
    ASSERT_TRUE(x1 && x2);
    EXPECT_EQ(x1->m_t.m_value, 1e-3);
    EXPECT_TRUE(x1->m_ic.IsFormulaEmpty());
    EXPECT_EQ(x2->m_t.m_value, 0.5e-3);
    EXPECT_EQ(x2->m_ic.m_value, -1);
    // V1 steps from 0 to 2 V at 0.2 ms (10 us rise); X1 delays it by
    // 1 ms, X2 the output of X1 by 0.5 ms, from -1 V.
    const auto step = [](double t) { return t <= 0.2e-3 ? 0 : t >= 0.21e-3 ? 2 : 2 * (t - 0.2e-3) / 1e-5; };
    std::string err;
    double out_end = 0;
    ASSERT_TRUE(b.Run(1e-5, 3e-3, [&](double t) {
        const double in = b.Volt(x1, 0), mid = b.Volt(x1, 1), out = b.Volt(x2, 1);
        out_end = out;
        EXPECT_NEAR(in, step(t), 1e-9) << t;
        EXPECT_NEAR(mid, t <= 1e-3 ? 0 : step(t - 1e-3), 1e-9) << t;
        EXPECT_NEAR(out, t <= 0.5e-3 ? -1 : t <= 1.5e-3 ? 0 : step(t - 1.5e-3), 1e-9) << t;
    }, err, 0)) << err;
    EXPECT_NEAR(out_end, 2, 1e-9);
}

}  // namespace elem_delay_test
