// Transmission lines X_Line: the type row, parameters and file form, the
// stamps of every form, the ideal line's reflections in time, the lossy line
// against the ideal one and against the lumped networks its sections are,
// AC transfers, the degenerate lines, initial conditions, the step limit and
// the memory of the histories.

#include "ElemLine.h"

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
namespace elem_line_test {

using elemtest::add;
using elemtest::CBench;
using elemtest::kInf;
using elemtest::make;
using elemtest::ramp;
using elemtest::set_param;

constexpr double kPi = 3.14159265358;  // the engine's pi
using Params = std::initializer_list<std::pair<const char*, const char*>>;

CElemLine* line_of(CCmp* c)
{
    return dynamic_cast<CElemLine*>(c);
}

// A source V1 on node 1 of the model and parameters, its resistance RS
// from node 1 to node 2 (port 1 of the line T1, against ground), port 2 on
// node 3 against ground (or grounded: a short), and a load RL on node 3
// unless load is empty (an open end).
struct SLineCircuit {
    CBench b;
    CCmp* v1;
    CElemLine* t1;

    SLineCircuit(int source_model, Params source, int line_model, Params line, const char* load,
                 const char* rs = "50", bool short_end = false)
    {
        v1 = add(b, "V_V", "V1", {0, 1}, {}, source_model);
        for (const auto& [p, text] : source)
            set_param(*v1, p, text);
        add(b, "R_R", "RS", {1, 2}, {{"R", rs}});
        const int p2 = short_end ? 0 : 3;
        t1 = line_of(add(b, "X_Line", "T1", {2, 0, p2, 0}, {}, line_model));
        for (const auto& [p, text] : line)
            set_param(*t1, p, text);
        if (*load)
            add(b, "R_R", "RL", {3, 0}, {{"R", load}});
    }
    double U1() const { return b.Volt(t1, 0) - b.Volt(t1, 1); }
    double U2() const { return b.Volt(t1, 2) - b.Volt(t1, 3); }
    double W1() const { return b.Extra(t1, 0); }
    double W2() const { return b.Extra(t1, 1); }
    int64_t Memory() const { return b.doc->m_tran->m_memory; }
};

// The pulse of the reflection tests: 0 to 2 V at 0.1 us, 10 ns edges,
// 0.2 us wide; through 50 Ohm into 50 Ohm it enters the line at half.
const Params kPulse = {{"V0", "0"}, {"V1", "2"}, {"Width", "0.2u"}, {"Rise", "10n"}, {"Fall", "10n"},
                       {"Delay", "0.1u"}};
double incident(double t)
{
    return ramp(t, 0.1e-6, 10e-9) - ramp(t, 0.3e-6, 10e-9);
}

// ---- rows, parameters, file form ----------------------------------------------------

TEST(ElemLineType, RowModelsAndPins)
{
    const SElemType* t = ElemSet.GetElemType(AnsiString("X_Line"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, &CElemLine::m_elemtype[0]);
    EXPECT_EQ(t->number, 84);
    EXPECT_EQ(t->pin_count, 4);
    EXPECT_STREQ(t->descr, "Transmission line");
    EXPECT_EQ(t->help, 10750);
    EXPECT_EQ(t->mirror, 1);
    EXPECT_EQ(t->body[0].x, 1);
    EXPECT_EQ(t->body[0].y, 0);
    EXPECT_EQ(t->body[1].x, 1);
    EXPECT_EQ(t->body[1].y, 1);
    EXPECT_EQ(elemtest::model_names(t->models), "Line,Lossy");
    EXPECT_EQ(t->models[0].number, mn_Line);
    EXPECT_EQ(t->models[1].number, mn_Lossy);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t->models[i].extra, 2);
        EXPECT_EQ(t->models[i].trace_flags & mtACSource, 0);
    }
    EXPECT_EQ(elemtest::param_rows(t->models[0].params), "t0:12:s,z0:12:Ohm,VIC:12:V,IIC:12:A");
    EXPECT_EQ(elemtest::param_rows(t->models[1].params),
              "t0:12:s,z0:12:Ohm,r:12:Ohm/ns,fr:12:MHz,G:12:1/Ohm/ns,fG:12:MHz,VIC:12:V,IIC:12:A");
    struct SPin {
        int x, y, dir;
        bool flag;
    };
    const SPin want[4] = {{0, 0, 0, false}, {0, 1, 0, false}, {2, 0, 2, true}, {2, 1, 2, false}};
    const CPin* pins = t->views[0].pins;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pins[i].m_pos.x, want[i].x) << i;
        EXPECT_EQ(pins[i].m_pos.y, want[i].y) << i;
        EXPECT_EQ(pins[i].m_dir, want[i].dir) << i;
        EXPECT_EQ(pins[i].m_cursor_pin, want[i].flag) << i;
    }
}

TEST(ElemLineParams, DefaultsAndBinding)
{
    auto l = make<CElemLine>("X_Line");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_model, mn_Line);
    EXPECT_EQ(l->m_t0.m_value, 1e-6);
    EXPECT_EQ(l->m_z0.m_value, 50);
    EXPECT_EQ(l->m_rs.m_value, 0);
    EXPECT_EQ(l->m_gp.m_value, 0);
    EXPECT_EQ(l->m_fr.m_value, 1);
    EXPECT_EQ(l->m_fg.m_value, kInf);
    EXPECT_TRUE(l->m_vic.IsFormulaEmpty());
    EXPECT_TRUE(l->m_iic.IsFormulaEmpty());
    ASSERT_NE(l->m_history, nullptr);
    EXPECT_EQ(l->m_history->Stride(), 3);
    ASSERT_NE(l->m_lossy, nullptr);
    EXPECT_EQ(l->m_lossy->m_owner, l.get());
    EXPECT_FALSE(l->m_ic_pending);
    EXPECT_EQ(l->m_case, 0);
    l->m_model = mn_Lossy;
    set_param(*l, "r", "0.1");
    set_param(*l, "fr", "10");
    set_param(*l, "G", "1u");
    set_param(*l, "fG", "20");
    set_param(*l, "VIC", "3");
    set_param(*l, "IIC", "2m");
    EXPECT_EQ(l->m_rs.m_value, 0.1);
    EXPECT_EQ(l->m_fr.m_value, 10);
    EXPECT_EQ(l->m_gp.m_value, 1e-6);
    EXPECT_EQ(l->m_fg.m_value, 20);
    EXPECT_EQ(l->m_vic.m_value, 3);
    EXPECT_EQ(l->m_iic.m_value, 2e-3);
    l->m_model = mn_Line;
    EXPECT_EQ(elemtest::param_texts(*l).size(), 4u);
}

TEST(ElemLineParams, Checks)
{
    using Case = elemtest::SCheckCase<CElemLine>;
    elemtest::expect_checks<CElemLine>({
        Case{"X_Line", mn_Line, [](CElemLine&) {}, ""},
        Case{"X_Line", mn_Lossy, [](CElemLine&) {}, ""},
        // Line takes a zero delay and a zero impedance (degenerate lines).
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_t0.SetFormulaVal(0); }, ""},
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_z0.SetFormulaVal(0); }, ""},
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_z0.SetFormulaVal(kInf); }, ""},
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_t0.SetFormulaVal(-1); }, "X1 : t < 0\n"},
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_t0.m_invalid = true; }, "X1 : t : formula error\n"},
        Case{"X_Line", mn_Line,
             [](CElemLine& l) {
                 l.m_t0.SetFormulaVal(-1);
                 l.m_t0.m_invalid = true;
             },
             "X1 : t : formula error\nX1 : t < 0\n"},
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_z0.SetFormulaVal(-50); }, "X1 : z0 < 0\n"},
        Case{"X_Line", mn_Line, [](CElemLine& l) { l.m_z0.m_invalid = true; }, "X1 : z0 : formula error\n"},
        // Line ignores the lossy parameters.
        Case{"X_Line", mn_Line,
             [](CElemLine& l) {
                 l.m_rs.SetFormulaVal(-1);
                 l.m_fr.SetFormulaVal(0);
                 l.m_gp.m_invalid = true;
             },
             ""},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_t0.SetFormulaVal(0); }, "X1 : t <= 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_t0.SetFormulaVal(-1); }, "X1 : t <= 0\n"},
        // Lossy refuses a zero impedance, which its stamps divide by; a
        // negative one keeps its own text.
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_z0.SetFormulaVal(0); }, "X1 : z0 <= 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_z0.SetFormulaVal(-1); }, "X1 : z0 < 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_rs.SetFormulaVal(-1); }, "X1 : r < 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_rs.m_invalid = true; }, "X1 : r : formula error\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_fr.SetFormulaVal(0); }, "X1 : fr <= 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_fr.m_invalid = true; }, "X1 : fr : formula error\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_gp.SetFormulaVal(-1); }, "X1 : G < 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_gp.m_invalid = true; }, "X1 : G : formula error\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_fg.SetFormulaVal(-2); }, "X1 : fG <= 0\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_fg.m_invalid = true; }, "X1 : fG : formula error\n"},
        Case{"X_Line", mn_Lossy, [](CElemLine& l) { l.m_vic.m_invalid = true; }, ""},  // not tested
        Case{"X_Line", mn_Lossy,
             [](CElemLine& l) {
                 l.m_t0.SetFormulaVal(0);
                 l.m_z0.SetFormulaVal(0);
                 l.m_rs.SetFormulaVal(-1);
                 l.m_fr.SetFormulaVal(0);
                 l.m_gp.SetFormulaVal(-1);
                 l.m_fg.SetFormulaVal(0);
             },
             "X1 : t <= 0\nX1 : z0 <= 0\nX1 : r < 0\nX1 : fr <= 0\nX1 : G < 0\nX1 : fG <= 0\n"},
    });
}

TEST(ElemLineXml, AllValuesInBothModels)
{
    for (int model : {mn_Line, mn_Lossy}) {
        SCOPED_TRACE(model);
        auto l = make<CElemLine>("X_Line", "T1");
        l->m_model = model;
        l->m_t0.SetFormulaVal(2e-9);
        l->m_z0.SetFormulaVal(75);
        l->m_rs.SetFormulaVal(0.5);
        l->m_gp.SetFormulaVal(1e-4);
        l->m_fr.SetFormulaVal(3);
        l->m_fg.SetFormulaVal(4);
        l->m_vic.SetFormulaVal(1.5);
        CXMLNode plain("Cmp");
        ASSERT_TRUE(l->SerializeCmp(&plain, false, false));
        for (const char* a : {"t", "z", "r", "g", "rf", "gf"})
            EXPECT_TRUE(plain.AttributeExists(a)) << a;
        EXPECT_FALSE(plain.AttributeExists("vic"));
        EXPECT_FALSE(plain.AttributeExists("iic"));
        auto back = elemtest::read_back<CElemLine>(*elemtest::written_node(*l));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_model, model);
        EXPECT_EQ(back->m_t0.m_value, 2e-9);
        EXPECT_EQ(back->m_z0.m_value, 75);
        EXPECT_EQ(back->m_rs.m_value, 0.5);
        EXPECT_EQ(back->m_gp.m_value, 1e-4);
        EXPECT_EQ(back->m_fr.m_value, 3);
        EXPECT_EQ(back->m_fg.m_value, 4);
        EXPECT_EQ(back->m_vic.m_value, 1.5);
        EXPECT_TRUE(back->m_iic.IsFormulaEmpty());
    }
    auto l = make<CElemLine>("X_Line");
    EXPECT_FALSE(l->SerializeCmp(nullptr, false, true));
}

// ---- stamps and modes ----------------------------------------------------------

// Builds the circuit and fills the matrix in the given phase.
struct SStampBench : SLineCircuit {
    using SLineCircuit::SLineCircuit;
    int n1 = 0, n3 = 0, x = 0;
    bool Prepare()
    {
        if (!b.Build())
            return false;
        n1 = t1->Node(0);
        n3 = t1->Node(2);
        x = t1->m_first_extra;
        return true;
    }
    bool Fill(int dynamic, bool transient, double omega = 0)
    {
        b.calc.dynamic = dynamic;
        b.calc.transient = transient;
        b.calc.omega = omega;
        return b.calc.FillMatr();
    }
    double B(int i, int j) const { return b.calc.B[i][j]; }
    double C(int i, int j) const { return b.calc.C[i][j]; }
};

TEST(ElemLineStamps, PortStampsAndTheFirstStaticFill)
{
    SStampBench s(mn_V, {{"V", "1"}}, mn_Line, {}, "50");
    ASSERT_TRUE(s.Prepare()) << s.b.Error();
    const double g = 1.0 / 50;
    const int n1 = s.n1, n3 = s.n3, x = s.x;
    EXPECT_TRUE(s.t1->m_ic_pending);
    EXPECT_EQ(s.t1->m_case, 0);
    // The first static fill: the initial-condition form, once.
    ASSERT_TRUE(s.Fill(0, true));
    EXPECT_FALSE(s.t1->m_ic_pending);
    EXPECT_EQ(s.B(n1, x), -1);
    EXPECT_EQ(s.B(n1, x + 1), 1);
    EXPECT_EQ(s.B(n3, x), 1);
    EXPECT_EQ(s.B(n3, x + 1), -1);
    EXPECT_EQ(s.B(x, n1), 1);  // u1 - u2 = 0
    EXPECT_EQ(s.B(x, n3), -1);
    EXPECT_EQ(s.B(x + 1, x), 1);  // w1 + w2 - u1/z0 = 0
    EXPECT_EQ(s.B(x + 1, x + 1), 1);
    EXPECT_DOUBLE_EQ(s.B(x + 1, n1), -g);
    EXPECT_EQ(s.b.calc.y_signal[x], 0);
    // Every later fill: the port stamps.
    for (int dynamic : {0, 1}) {
        ASSERT_TRUE(s.Fill(dynamic, true));
        EXPECT_DOUBLE_EQ(s.B(n1, n1), -1.0 / 50 + g);  // the source resistance and the port
        EXPECT_EQ(s.B(n1, x), -2);
        EXPECT_DOUBLE_EQ(s.B(x, n1), g);
        EXPECT_EQ(s.B(x, x), -1);
        EXPECT_EQ(s.B(x, x + 1), 0);
        EXPECT_EQ(s.B(n3, x + 1), -2);
        EXPECT_DOUBLE_EQ(s.B(x + 1, n3), g);
        EXPECT_EQ(s.B(x + 1, x + 1), -1);
        EXPECT_EQ(s.b.calc.y_signal[x], 1);
        EXPECT_EQ(s.b.calc.y_signal[x + 1], 1);
    }
    // AC with ω·t0 = π/2: B = -cos(π/2), about 0, and C = 1 between the
    // wave variables.
    const double omega = kPi / 2 / 1e-6;
    ASSERT_TRUE(s.Fill(1, false, omega));
    EXPECT_NEAR(s.B(x, x + 1), 0, 1e-11);
    EXPECT_NEAR(s.C(x, x + 1), 1, 1e-15);
    EXPECT_NEAR(s.B(x + 1, x), 0, 1e-11);
    EXPECT_NEAR(s.C(x + 1, x), 1, 1e-15);
    EXPECT_DOUBLE_EQ(s.B(x + 1, x), -std::cos(omega * 1e-6));
    // A lossy line without losses enters the same values, to rounding.
    s.t1->m_model = mn_Lossy;
    ASSERT_TRUE(s.Fill(1, false, omega));
    EXPECT_NEAR(s.B(x, x + 1), -std::cos(omega * 1e-6), 1e-15);
    EXPECT_NEAR(s.C(x, x + 1), std::sin(omega * 1e-6), 1e-15);
    EXPECT_EQ(s.B(x, x), -1);
    // Its static fills are always the initial-condition form.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(s.Fill(0, true));
        EXPECT_EQ(s.B(x, x), 0);
        EXPECT_EQ(s.B(x + 1, x), 1);
        EXPECT_EQ(s.b.calc.y_signal[x], 0);
    }
    // Pin groups: the ports apart.
    s.t1->CalcFunc(&s.b.calc, 14, 0);
    EXPECT_EQ(s.t1->m_nodes[4], 1);
    EXPECT_EQ(s.t1->m_nodes[5], 1);
    EXPECT_EQ(s.t1->m_nodes[6], 2);
    EXPECT_EQ(s.t1->m_nodes[7], 2);
}

TEST(ElemLineStamps, DegenerateCasesAndNoLimit)
{
    struct Case {
        const char* name;
        double t0, z0;
        int kase;
    };
    for (const Case c : {Case{"zero delay", 0, 50, 3}, Case{"zero delay, no z0", 0, 0, 3}, Case{"z0 0", 1e-6, 0, 1},
                         Case{"z0 infinite", 1e-6, kInf, 2}, Case{"t0 infinite", kInf, 50, 4},
                         Case{"regular", 1e-6, 50, 0}}) {
        SCOPED_TRACE(c.name);
        SStampBench s(mn_V, {{"V", "1"}}, mn_Line, {}, "150");
        s.t1->m_t0.SetFormulaVal(c.t0);
        s.t1->m_z0.SetFormulaVal(c.z0);
        ASSERT_TRUE(s.Prepare()) << s.b.Error();
        EXPECT_EQ(s.t1->m_case, c.kase);
        double next = 1, limit = 1, edge = 1;
        s.t1->CalcNewStep(&s.b.calc, 0, next, limit, edge);
        EXPECT_EQ(limit, c.kase == 0 ? 0.5e-6 : 1);
        EXPECT_EQ(next, 1);
        const int n1 = s.n1, n3 = s.n3, x = s.x;
        ASSERT_TRUE(s.Fill(1, true));
        switch (c.kase) {
        case 1:  // both ports shorted through x and x + 1
            EXPECT_EQ(s.B(n1, x), 1);
            EXPECT_EQ(s.B(x, n1), -1);
            EXPECT_EQ(s.B(n3, x + 1), 1);
            EXPECT_EQ(s.B(x + 1, n3), -1);
            break;
        case 2:  // both open
            EXPECT_EQ(s.B(n1, x), 1);
            EXPECT_EQ(s.B(x, x), 1);
            EXPECT_EQ(s.B(x, n1), 0);
            EXPECT_EQ(s.B(x + 1, x + 1), 1);
            break;
        case 3:  // u1 = u2, the current of pin 1 leaves at pin 3
            EXPECT_EQ(s.B(x, n1), -1);
            EXPECT_EQ(s.B(x, n3), 1);
            EXPECT_EQ(s.B(n1, x), -1);
            EXPECT_EQ(s.B(x + 1, x + 1), 1);
            EXPECT_EQ(s.B(x + 1, x), 1);
            EXPECT_EQ(s.B(n3, x + 1), -1);
            break;
        case 4:  // each port ends in z0; nothing on x
            EXPECT_DOUBLE_EQ(s.B(n3, n3), -1.0 / 150 - 1.0 / 50);
            EXPECT_EQ(s.B(x, x), 0);
            EXPECT_EQ(s.B(x + 1, x + 1), 0);
            EXPECT_EQ(s.B(n1, x), 0);
            break;
        default:
            EXPECT_EQ(s.B(n1, x), -2);
            break;
        }
    }
}

// CalcNewStep limits a Lossy line to half its delay whatever stamping case
// an earlier run as a degenerate Line left in the component.
TEST(ElemLineStamps, LossyLimitsTheStepAfterRunningAsADegenerateLine)
{
    SStampBench s(mn_V, {{"V", "1"}}, mn_Line, {{"z0", "0"}}, "50");
    s.b.doc->step = 1e-8;
    ASSERT_TRUE(s.Prepare()) << s.b.Error();
    ASSERT_EQ(s.t1->m_case, 1);
    double next = 0, limit = 1, edge = 0;
    s.t1->CalcNewStep(&s.b.calc, 0, next, limit, edge);
    EXPECT_EQ(limit, 1);
    s.b.calc.ClearCalc();

    s.t1->m_model = mn_Lossy;
    s.t1->m_z0.SetFormulaVal(50);
    ASSERT_TRUE(s.Prepare()) << s.b.Error();
    EXPECT_EQ(s.t1->m_case, 1);  // Lossy leaves the case alone
    limit = 1;
    s.t1->CalcNewStep(&s.b.calc, 0, next, limit, edge);
    EXPECT_EQ(limit, 0.5e-6);
    s.b.calc.ClearCalc();

    // And in a run: no step longer than half the delay.
    double last = 0, longest = 0;
    std::string err;
    ASSERT_TRUE(s.b.Run(1e-5, 5e-6, [&](double t) {
        longest = std::max(longest, t - last);
        last = t;
    }, err)) << err;
    EXPECT_LE(longest, 0.5e-6 * (1 + 1e-12));
    EXPECT_GE(longest, 0.5e-6 * (1 - 1e-9));
}

TEST(ElemLineModes, LossySignalsOnlyAfterTimeZero)
{
    SStampBench s(mn_V, {{"V", "1"}}, mn_Lossy, {{"t0", "1u"}}, "50");
    s.b.doc->step = 1e-7;
    ASSERT_TRUE(s.Prepare()) << s.b.Error();
    CLossyLine& l = *s.t1->m_lossy;
    ASSERT_EQ(l.m_sections, 10);
    l.WriteLineDelay(0, 0.25, 0.5);  // a_i = 0.25, b_i = 0.5
    CCalc& calc = s.b.calc;
    const int x = s.x;
    ASSERT_TRUE(s.Fill(1, true));
    calc.X[x] = calc.X[x + 1] = 7;
    ASSERT_TRUE(s.t1->CalcFunc(&calc, 7, 0));
    EXPECT_EQ(calc.X[x], 7);
    EXPECT_EQ(calc.X[x + 1], 7);
    ASSERT_TRUE(s.t1->CalcFunc(&calc, 7, 1e-9));
    EXPECT_EQ(calc.X[x], -0.5);      // port 1 gets the backward wave at end 1
    EXPECT_EQ(calc.X[x + 1], -0.25);  // port 2 the forward wave at end 2
}

// ---- the ideal line in time -------------------------------------------------------

struct SReflectionCase {
    const char* name;
    const char* load;
    bool short_end;
    double at_end;  // port 2 voltage per incident volt, t0 later
    double back;    // the wave back at port 1, 2 t0 later
};

TEST(ElemLineRun, IdealLineReflections)
{
    const double t0 = 1e-6;
    for (const SReflectionCase c : {SReflectionCase{"matched", "50", false, 1, 0},
                                    SReflectionCase{"open", "", false, 2, 1},
                                    SReflectionCase{"short", "", true, 0, -1},
                                    SReflectionCase{"150 Ohm", "150", false, 1.5, 0.5}}) {
        SCOPED_TRACE(c.name);
        SLineCircuit l(mn_Single, kPulse, mn_Line, {{"t0", "1u"}}, c.load, "50", c.short_end);
        double worst1 = 0, worst2 = 0, peak2 = 0, peak_back = 0;
        std::string err;
        ASSERT_TRUE(l.b.Run(1e-8, 3.5e-6, [&](double t) {
            const double u1 = incident(t) + c.back * incident(t - 2 * t0);
            const double u2 = c.at_end * incident(t - t0);
            worst1 = std::max(worst1, std::fabs(l.U1() - u1));
            worst2 = std::max(worst2, std::fabs(l.U2() - u2));
            if (t > 1.1e-6 && t < 1.4e-6)
                peak2 = std::max(peak2, std::fabs(l.U2()));
            if (t > 2.1e-6 && t < 2.4e-6)
                peak_back = std::max(peak_back, std::fabs(l.U1()));
        }, err, 0)) << err;
        EXPECT_LT(worst1, 1e-9);
        EXPECT_LT(worst2, 1e-9);
        // The pulse itself, where it belongs in time.
        EXPECT_NEAR(peak2, std::fabs(c.at_end), 1e-9);
        EXPECT_NEAR(peak_back, std::fabs(c.back), 1e-9);
    }
}

TEST(ElemLineRun, IdealLineNeverStepsLongerThanHalfItsDelay)
{
    SLineCircuit l(mn_Single, kPulse, mn_Line, {{"t0", "1u"}}, "50");
    double last = 0, longest = 0;
    std::string err;
    ASSERT_TRUE(l.b.Run(1e-5, 5e-6, [&](double t) {
        longest = std::max(longest, t - last);
        last = t;
    }, err)) << err;
    EXPECT_LE(longest, 0.5e-6 * (1 + 1e-12));
    EXPECT_GE(longest, 0.5e-6 * (1 - 1e-9));
    EXPECT_EQ(last, 5e-6);
}

// ---- the lossy line in time -------------------------------------------------------

struct SRecord {
    std::vector<double> t, u1, u2;
};

SRecord record(SLineCircuit& l, double step, double t_end, std::string& err, bool& ok)
{
    SRecord r;
    ok = l.b.Run(step, t_end, [&](double t) {
        r.t.push_back(t);
        r.u1.push_back(l.U1());
        r.u2.push_back(l.U2());
    }, err, 0);
    return r;
}

// Sections of one step each: with r = G = 0 the lossy line moves the waves
// as the ideal line delays them, point for point.
TEST(ElemLineRun, LosslessLossyLineEqualsTheIdealLine)
{
    for (const char* load : {"", "50", "20"}) {
        SCOPED_TRACE(load);
        SLineCircuit ideal(mn_Single, kPulse, mn_Line, {{"t0", "1u"}}, load);
        SLineCircuit lossy(mn_Single, kPulse, mn_Lossy, {{"t0", "1u"}, {"r", "0"}, {"G", "0"}}, load);
        std::string err;
        bool ok = false;
        const SRecord a = record(ideal, 1e-8, 3.5e-6, err, ok);
        ASSERT_TRUE(ok) << err;
        const SRecord b = record(lossy, 1e-8, 3.5e-6, err, ok);
        ASSERT_TRUE(ok) << err;
        ASSERT_EQ(a.t.size(), b.t.size());
        ASSERT_GT(a.t.size(), 300u);
        double worst = 0, peak = 0;
        for (size_t i = 0; i < a.t.size(); ++i) {
            EXPECT_EQ(a.t[i], b.t[i]);
            worst = std::max({worst, std::fabs(a.u1[i] - b.u1[i]), std::fabs(a.u2[i] - b.u2[i])});
            peak = std::max(peak, std::fabs(b.u2[i]));
        }
        EXPECT_LT(worst, 1e-9);
        EXPECT_GT(peak, 0.5);
    }
}

// A step into a matched lossy line: the front arrives one delay later
// scaled by each section's transmission, the series resistance of N - 1
// sections passing 2/(2 + Rs/z0) each and the shunt conductance 2/(2 + z0 Gs);
// the line then settles to its direct-current divider: N - 1 pi sections of
// Gs/2, Rs and Gs/2, the ladder and the shunt dependence adding nothing at
// rest.
TEST(ElemLineRun, LossyLineFrontAndSettledState)
{
    struct Case {
        const char* name;
        const char *r, *fr, *g, *fg;
    };
    const double z0 = 50, t0 = 1e-6, h = 1e-8;
    for (const Case c : {Case{"series", "0.01", "inf", "0", "inf"}, Case{"series with ladder", "0.01", "1", "0", "inf"},
                         Case{"shunt", "0", "inf", "10u", "inf"}, Case{"shunt with dependence", "0", "inf", "10u", "1"},
                         Case{"both", "0.01", "inf", "10u", "inf"}, Case{"all", "0.01", "1", "10u", "1"}}) {
        SCOPED_TRACE(c.name);
        SLineCircuit l(mn_Step, {{"V0", "0"}, {"V1", "2"}, {"Rise", "10n"}, {"Delay", "0.1u"}}, mn_Lossy,
                       {{"t0", "1u"}, {"r", c.r}, {"G", c.g}}, "50");
        const auto inf_or = [](CFormula& f, const char* text) {
            if (std::string(text) == "inf")
                f.SetFormulaVal(kInf);
            else
                f.SetFormulaTxt(text);
        };
        inf_or(l.t1->m_fr, c.fr);
        inf_or(l.t1->m_fg, c.fg);
        std::string err;
        bool ok = false;
        int sections = 0;
        int64_t bytes = 0;
        SRecord r;
        ok = l.b.Run(h, 15e-6, [&](double t) {
            sections = l.t1->m_lossy->m_sections;
            bytes = l.t1->m_lossy->m_bytes;
            r.t.push_back(t);
            r.u1.push_back(l.U1());
            r.u2.push_back(l.U2());
        }, err, 0);
        ASSERT_TRUE(ok) << err;
        ASSERT_EQ(sections, 100);
        const int N = sections;
        const double R = l.t1->m_rs.m_value * t0 * 1e9 / (N - 1);
        const double G = l.t1->m_gp.m_value * t0 * 1e9 / (N - 1);
        // The memory of the waves, the ladder stages and the shunt arrays.
        const int stages = R > 0 && std::isfinite(l.t1->m_fr.m_value) ? 2 : 0;
        const int shunt = G > 0 && std::isfinite(l.t1->m_fg.m_value) ? (R > 0 ? 2 : 1) : 0;
        EXPECT_EQ(bytes, 16 * N + 8 * (N - 1) * (stages + shunt));

        // The front: the first point at which port 1 leaves 0, and N steps
        // (one delay) later the first at port 2.
        size_t k0 = 0;
        while (k0 < r.t.size() && r.u1[k0] == 0)
            ++k0;
        ASSERT_LT(k0 + N, r.t.size());
        for (size_t k = 0; k < k0 + N; ++k)
            ASSERT_EQ(r.u2[k], 0) << r.t[k];
        EXPECT_NEAR(r.t[k0 + N] - r.t[k0], t0, 1e-15);
        if (stages == 0 && shunt == 0) {
            const double tau = R > 0 && G > 0 ? -1 : R > 0 ? 2 / (2 + R / z0) : 2 / (2 + z0 * G);
            // Each section's coefficients lose about three digits to
            // Ka² - 1 (a small difference of near 1): 99 of them leave 1e-10.
            if (tau > 0) {
                EXPECT_NEAR(r.u2[k0 + N] / r.u1[k0], std::pow(tau, N - 1), 1e-10);
            }
        }
        EXPECT_GT(r.u2[k0 + N], 0);

        // Settled: the cascade of N - 1 pi sections, driven through z0 into z0.
        double A = 1, B = 0, C = 0, D = 1;
        for (int i = 0; i < N - 1; ++i) {
            const double a = 1 + R * G / 2, b = R, cc = G + R * G * G / 4, d = a;
            const double A2 = A * a + B * cc, B2 = A * b + B * d, C2 = C * a + D * cc, D2 = C * b + D * d;
            A = A2;
            B = B2;
            C = C2;
            D = D2;
        }
        const double u2 = 2 / (A + B / z0 + C * z0 + D);
        const double u1 = 2 * (A * z0 + B) / (A * z0 + B + C * z0 * z0 + D * z0);
        EXPECT_NEAR(r.u2.back(), u2, 1e-6);
        EXPECT_NEAR(r.u1.back(), u1, 1e-6);
        // And it did lose something.
        EXPECT_LT(u2, 0.999);
    }
}

// ---- AC --------------------------------------------------------------------------

// Through z0 into a line ended in z0: port 1 is at half the source, port 2
// at e^(-γ) times port 1, γ = t0·sqrt((jω + a)(jω + b)), a from r (rising
// with the square root of f/fr), b from G (with f/fG).
TEST(ElemLineAC, TransferOfMatchedLines)
{
    struct Case {
        const char* name;
        int model;
        double r, fr, g, fg;
    };
    const double z0 = 50, t0 = 1e-6;
    for (const Case c : {Case{"ideal", mn_Line, 0, kInf, 0, kInf}, Case{"lossless", mn_Lossy, 0, kInf, 0, kInf},
                         Case{"series", mn_Lossy, 0.01, kInf, 0, kInf}, Case{"skin", mn_Lossy, 0.01, 0.5, 0, kInf},
                         Case{"shunt", mn_Lossy, 0, kInf, 1e-5, kInf}, Case{"dielectric", mn_Lossy, 0, kInf, 1e-5, 2},
                         Case{"all", mn_Lossy, 0.02, 1, 2e-5, 3}}) {
        SCOPED_TRACE(c.name);
        SLineCircuit l(mn_V, {{"V", "1"}}, c.model, {}, "50");
        l.t1->m_rs.SetFormulaVal(c.r);
        l.t1->m_fr.SetFormulaVal(c.fr);
        l.t1->m_gp.SetFormulaVal(c.g);
        l.t1->m_fg.SetFormulaVal(c.fg);
        ASSERT_TRUE(l.b.Build(false)) << l.b.Error();
        CCalc& calc = l.b.calc;
        ASSERT_TRUE(calc.Linearize());
        for (double f : {1e3, 1e5, 2.5e5, 1e6, 3.3e6}) {
            ASSERT_EQ(calc.CalcFreq(f, l.v1), 0) << calc.error.str();
            const auto at = [&](int n) {
                return std::complex<double>(calc.X[static_cast<size_t>(n)], calc.X_im[static_cast<size_t>(n)]);
            };
            const std::complex<double> u1 = at(l.t1->Node(0)), u2 = at(l.t1->Node(2));
            const double w = 2 * kPi * f;
            const double a = c.r * 1e9 / z0 * (std::isinf(c.fr) ? 1 : std::sqrt(1 + f / (c.fr * 1e6)));
            const double b = c.g * 1e9 * z0 * (std::isinf(c.fg) ? 1 : std::hypot(1, f / (c.fg * 1e6)));
            const std::complex<double> j(0, 1);
            const std::complex<double> H = std::exp(-t0 * std::sqrt((j * w + a) * (j * w + b)));
            EXPECT_NEAR(std::abs(u1 - 0.5), 0, 1e-12) << f;
            EXPECT_NEAR(std::abs(u2 / u1 - H), 0, 1e-9) << f;
            if (c.r > 0 || c.g > 0) {
                EXPECT_LT(std::abs(u2 / u1), 1) << f;
            } else {
                EXPECT_NEAR(std::abs(u2 / u1), 1, 1e-12) << f;
            }
        }
        calc.ClearCalc();
    }
}

// An attenuation past 100 nepers enters nothing between the wave
// variables: each port is a z0 termination.
TEST(ElemLineAC, HeavyLossLeavesTerminations)
{
    SLineCircuit l(mn_V, {{"V", "1"}}, mn_Lossy, {{"r", "200"}}, "50");
    double b = 1, c = 1;
    l.t1->LossyTransfer(2 * kPi * 1e6, b, c);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    ASSERT_TRUE(l.b.Build(false)) << l.b.Error();
    CCalc& calc = l.b.calc;
    ASSERT_TRUE(calc.Linearize());
    ASSERT_EQ(calc.CalcFreq(1e6, l.v1), 0) << calc.error.str();
    const int x = l.t1->m_first_extra;
    ASSERT_TRUE(calc.FillMatr());
    EXPECT_EQ(calc.B[x][x + 1], 0);
    EXPECT_EQ(calc.C[x][x + 1], 0);
    ASSERT_EQ(calc.CalcFreq(1e6, l.v1), 0);
    EXPECT_NEAR(calc.X[static_cast<size_t>(l.t1->Node(0))], 0.5, 1e-12);
    EXPECT_NEAR(calc.X[static_cast<size_t>(l.t1->Node(2))], 0, 1e-15);
    EXPECT_NEAR(calc.X_im[static_cast<size_t>(l.t1->Node(2))], 0, 1e-15);
    calc.ClearCalc();
}

// ---- degenerate lines and initial conditions ------------------------------------------

TEST(ElemLineRun, DegenerateLines)
{
    struct Case {
        const char* name;
        double t0, z0;
        double u1, u2;
    };
    // 2 V through 50 Ohm into port 1, 150 Ohm on port 2.
    for (const Case c : {Case{"z0 = 0 shorts both ports", 1e-6, 0, 0, 0},
                         Case{"infinite z0 opens them", 1e-6, kInf, 2, 0},
                         Case{"t0 = 0 joins them", 0, 50, 1.5, 1.5},
                         Case{"infinite t0 ends each in z0", kInf, 50, 1, 0}}) {
        SCOPED_TRACE(c.name);
        SLineCircuit l(mn_V, {{"V", "2"}}, mn_Line, {}, "150");
        l.t1->m_t0.SetFormulaVal(c.t0);
        l.t1->m_z0.SetFormulaVal(c.z0);
        ASSERT_TRUE(l.b.Static()) << l.b.Error();
        EXPECT_NEAR(l.U1(), c.u1, 1e-12);
        EXPECT_NEAR(l.U2(), c.u2, 1e-12);
        double last = 0, longest = 0;
        std::string err;
        ASSERT_TRUE(l.b.Run(1e-6, 1e-5, [&](double t) {
            longest = std::max(longest, t - last);
            last = t;
            EXPECT_NEAR(l.U1(), c.u1, 1e-12) << t;
            EXPECT_NEAR(l.U2(), c.u2, 1e-12) << t;
            EXPECT_EQ(l.t1->m_history->Count(), 0) << t;  // nothing recorded
        }, err)) << err;
        EXPECT_NEAR(longest, 1e-6, 1e-15);  // only the run's own step
    }
}

TEST(ElemLineIC, StaticSolutionAndTheHistoryItStarts)
{
    struct Case {
        const char* name;
        const char *vic, *iic;
        double u1, u2, w1, w2;
    };
    // 2 V through 50 Ohm into port 1, 150 Ohm on port 2, z0 = 50.
    for (int model : {mn_Line, mn_Lossy}) {
        for (const Case c : {Case{"none: joined ports", "", "", 1.5, 1.5, 0.02, 0.01},
                             Case{"VIC: the waves take it", "2", "", 1.5, 1.5, 0.025, 0.015},
                             Case{"IIC: a current source", "", "4m", 1.8, 0.6, 0.002, -0.002},
                             Case{"both", "1", "4m", 1.8, 0.6, 0.012, 0.008}}) {
            SCOPED_TRACE(std::string(c.name) + (model == mn_Line ? " Line" : " Lossy"));
            SLineCircuit l(mn_V, {{"V", "2"}}, model, {}, "150");
            if (*c.vic)
                set_param(*l.t1, "VIC", c.vic);
            if (*c.iic)
                set_param(*l.t1, "IIC", c.iic);
            ASSERT_TRUE(l.b.Static()) << l.b.Error();
            EXPECT_NEAR(l.U1(), c.u1, 1e-12);
            EXPECT_NEAR(l.U2(), c.u2, 1e-12);
            EXPECT_NEAR(l.W1(), c.w1, 1e-14);
            EXPECT_NEAR(l.W2(), c.w2, 1e-14);
            // The current from pin 1 to pin 3 is w1 - w2; w1 + w2 the port
            // voltage over z0 (VIC, 0 with IIC alone, else the solved one).
            EXPECT_NEAR(l.W1() - l.W2(), (2 - l.U1()) / 50, 1e-14);
        }
    }
    // Without initial conditions the line starts in its direct-current
    // state: the recorded waves keep both ports where they were until the
    // first delay has passed, and for ever after.
    for (int model : {mn_Line, mn_Lossy}) {
        SCOPED_TRACE(model);
        SLineCircuit l(mn_V, {{"V", "2"}}, model, {}, "150");
        std::string err;
        ASSERT_TRUE(l.b.Run(1e-7, 5e-6, [&](double t) {
            EXPECT_NEAR(l.U1(), 1.5, 1e-9) << t;
            EXPECT_NEAR(l.U2(), 1.5, 1e-9) << t;
        }, err, 0)) << err;
    }
}

// ---- memory --------------------------------------------------------------------------

TEST(ElemLineMemory, IdealLineHistoryInBlocks)
{
    SLineCircuit l(mn_Single, kPulse, mn_Line, {{"t0", "1u"}}, "50");
    int64_t last = -1;
    int grew = 0, shrank = 0, most = 0;
    bool exact = true;
    std::string err;
    // 1 ns steps: 1000 samples of 24 bytes in each delay interval.
    ASSERT_TRUE(l.b.Run(1e-9, 6e-6, [&](double t) {
        const int64_t held = l.Memory() - l.b.calc.mem_size;
        const int blocks = l.t1->m_history->Blocks();
        exact = exact && held == 24576 * static_cast<int64_t>(blocks);
        if (last >= 0 && held != last) {
            EXPECT_EQ(std::llabs(held - last), 24576) << t;
            (held > last ? grew : shrank)++;
        }
        last = held;
        most = std::max(most, blocks);
    }, err, 0)) << err;
    EXPECT_TRUE(exact);
    EXPECT_GE(grew, 5);
    EXPECT_GE(shrank, 3);
    EXPECT_LE(most, 3);
    EXPECT_EQ(l.Memory(), 0);
    EXPECT_EQ(l.t1->m_history->Blocks(), 0);
}

TEST(ElemLineMemory, LossyLineSectionsChargedForTheRun)
{
    SLineCircuit l(mn_Single, kPulse, mn_Lossy, {{"t0", "1u"}, {"r", "0.01"}, {"fr", "1"}}, "50");
    bool exact = true;
    int64_t bytes = 0;
    std::string err;
    ASSERT_TRUE(l.b.Run(1e-8, 2e-6, [&](double) {
        bytes = l.t1->m_lossy->m_bytes;
        exact = exact && l.Memory() - l.b.calc.mem_size == bytes;
    }, err, 0)) << err;
    EXPECT_TRUE(exact);
    // 100 points of two waves, 99 currents in each of two ladder stages.
    EXPECT_EQ(bytes, 16 * 100 + 2 * 8 * 99);
    EXPECT_EQ(l.Memory(), 0);
    EXPECT_EQ(l.t1->m_lossy->m_bytes, 0);
    EXPECT_EQ(l.t1->m_lossy->m_sections, 0);
}

// More sections than kMaxLineSections: refused at the run start with the
// memory message, nothing allocated or charged.
TEST(ElemLineMemory, TooManySectionsAreRefused)
{
    // 1e10 sections (more than an int counts), and 2^24 + 1: just above the bound.
    for (const double step : {1e-10, 1.0 / (kMaxLineSections + 0.5)}) {
        SLineCircuit l(mn_V, {{"V", "1"}}, mn_Lossy, {{"t0", "1"}}, "50");
        l.b.doc->step = step;
        EXPECT_FALSE(l.b.Build());
        EXPECT_EQ(l.b.Error(), "T1 : No enough memory\n");
        EXPECT_EQ(l.t1->m_lossy->m_sections, 0);
        std::string err;
        EXPECT_FALSE(l.b.Run(step, 10 * step, [](double) {}, err));
        EXPECT_NE(err.find("T1 : No enough memory"), std::string::npos) << err;
        EXPECT_EQ(l.Memory(), 0);
    }
    // A failed allocation gives the same.
    SLineCircuit a(mn_V, {{"V", "1"}}, mn_Lossy, {{"t0", "1u"}}, "50");
    a.b.doc->step = 1e-8;
    CDelayAllocLimit none(0);
    EXPECT_FALSE(a.b.Build());
    EXPECT_EQ(a.b.Error(), "T1 : No enough memory\n");
    EXPECT_EQ(a.Memory(), 0);
}

TEST(ElemLineMemory, NoMemoryForTheIdealHistoryStopsTheRun)
{
    SLineCircuit l(mn_V, {{"V", "1"}}, mn_Line, {}, "50");
    CDelayAllocLimit none(0);
    std::string err;
    EXPECT_FALSE(l.b.Run(1e-7, 1e-6, [](double) {}, err));
    EXPECT_NE(err.find("T1 : No enough memory"), std::string::npos) << err;
    EXPECT_EQ(l.Memory(), 0);
}

// The lossy tables are kept across a continued run's re-initialisation
// while the six line values stay, and rebuilt when one changes.
TEST(ElemLineModes, LossyTablesKeptWhileTheValuesStay)
{
    SStampBench s(mn_V, {{"V", "1"}}, mn_Lossy, {{"t0", "1u"}}, "50");
    s.b.doc->step = 1e-7;
    ASSERT_TRUE(s.Prepare()) << s.b.Error();
    CLossyLine& l = *s.t1->m_lossy;
    ASSERT_EQ(l.m_sections, 10);
    l.WriteLineDelay(0, 3, 3);
    s.t1->m_last_model = mn_Lossy;
    ASSERT_TRUE(s.t1->CalcFunc(&s.b.calc, 0, 0));
    double a = 0, b = 0;
    l.GetLine(&a, &b);
    EXPECT_EQ(a, 3);  // not rebuilt
    s.t1->m_rs.SetFormulaVal(0.001);
    ASSERT_TRUE(s.t1->CalcFunc(&s.b.calc, 0, 0));
    l.GetLine(&a, &b);
    EXPECT_EQ(a, 0);  // rebuilt
    EXPECT_GT(l.m_rs, 0);
    // Under the AC solver nothing is built.
    s.b.calc.ClearCalc();
    ASSERT_TRUE(s.b.Build(false)) << s.b.Error();
    EXPECT_EQ(l.m_sections, 0);
    s.b.calc.ClearCalc();
    EXPECT_EQ(s.Memory(), 0);
}

// ---- file ----------------------------------------------------------------------------

TEST(ElemLineFile, ReadsAndReflects)
{
    CBench b;
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/ElemLine_reflections.zq9").c_str()));
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    ASSERT_NE(doc_node, nullptr);
    ASSERT_TRUE(b.doc->SerializeDoc(doc_node, false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    auto* t1 = line_of(b.doc->m_cmps->GetCmp(AnsiString("T1")));
    auto* t2 = line_of(b.doc->m_cmps->GetCmp(AnsiString("T2")));
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->m_model, mn_Line);
    EXPECT_EQ(t2->m_model, mn_Lossy);
    EXPECT_EQ(t2->m_rs.m_value, 0.01);
    EXPECT_EQ(t2->m_fr.m_value, kInf);
    // T1: open at its end, the pulse comes back doubled at port 2 one
    // delay later and at port 1 two delays later. T2: matched, the front
    // arrives attenuated by its 99 sections of 10/99 Ohm.
    const double t0 = 1e-6, rho = 10.0 / 99 / 50;
    double worst = 0;
    std::vector<double> in2, out2;
    std::string err;
    ASSERT_TRUE(b.Run(1e-8, 3e-6, [&](double t) {
        const double u1 = b.Volt(t1, 0), u2 = b.Volt(t1, 2);
        worst = std::max(worst, std::fabs(u1 - incident(t) - incident(t - 2 * t0)));
        worst = std::max(worst, std::fabs(u2 - 2 * incident(t - t0)));
        in2.push_back(b.Volt(t2, 0));
        out2.push_back(b.Volt(t2, 2));
    }, err, 0)) << err;
    EXPECT_LT(worst, 1e-9);
    // T2's front: 100 steps after it entered, the 99 sections' share of it.
    size_t k0 = 0;
    while (k0 < in2.size() && in2[k0] == 0)
        ++k0;
    ASSERT_LT(k0 + 100, out2.size());
    EXPECT_EQ(out2[k0 + 99], 0);
    EXPECT_NEAR(out2[k0 + 100] / in2[k0], std::pow(2 / (2 + rho), 99), 1e-10);
}

}  // namespace elem_line_test
