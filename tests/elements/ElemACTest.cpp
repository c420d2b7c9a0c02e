// Transfer-function blocks: records, parameter checks, roots to
// polynomials, transient and AC responses against their analytic values,
// initial conditions and the file form.

#include "ElemAC.h"
#include "ElemC.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_ac_test {

using elemtest::kTwoPi;
using elemtest::model_names;
using elemtest::param_rows;
using elemtest::set_param;

// The function-local statics are built on the first call and stay for the rest of the program, so
// the address that CBench stores in a document stays valid for every bench. The record array ends
// in nullptr because CElemSet gets no count with it.
const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemAC::m_elemtype[0], &CElemAC::m_elemtype[1],
                                               &CElemR::m_elemtype[0], &CElemV::m_elemtype[0], &CElemC::m_elemtype[0],
                                               nullptr};
    static const CElemSet set(records);
    return set;
}

// Makes a block outside any document and hands ownership to the caller. The name F1 matters, since
// the expected error texts begin with it. Model 0 means keep whatever NewCmp set. An id that does
// not give a CElemAC records a test failure and returns a null pointer.
std::unique_ptr<CElemAC> make(const char* id, int model = 0)
{
    auto* f = dynamic_cast<CElemAC*>(registry().NewCmp(id, nullptr));
    EXPECT_NE(f, nullptr) << id;
    if (f) {
        f->m_name = "F1";
        if (model)
            f->m_model = model;
    }
    return std::unique_ptr<CElemAC>(f);
}

using Params = std::vector<std::pair<const char*, const char*>>;

// A run bench whose document knows this test's registry. The circuits share one layout: V1 between
// nodes 0 and 1, the block from node 1 to node 2, and loads from node 2 to node 0. Pin 0 of the
// block is therefore its input and pin 1 its output.
class CBench : public CRunBench {
public:
    CBench()
    {
        doc->m_cmps->m_elemset = &registry();
        run_mode = 0;
    }
    // The node list gives one node number for each pin, in pin order. The component is added to
    // the document's own list, and the returned pointer is used by the tests to read voltages or
    // to name the AC source.
    CCmp* Add(const char* id, const char* name, std::initializer_list<int> nodes, const Params& params = {},
              int model = 0)
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
    }
    // H = V(out) / V(in) at the angular frequency w of an AC run from source.
    std::complex<double> Gain(CCmp* source, const CCmp* block, double w, int* result = nullptr)
    {
        // These steps build on each other: the components are initialised before the matrix is
        // created, and the steady state is found before Linearize, which needs an operating point
        // to work from.
        calc.InitCalc(false);
        calc.node_counter = 0;
        EXPECT_TRUE(calc.InitCmps(doc->m_cmps)) << Error();
        calc.NodeChange();
        EXPECT_TRUE(calc.CreateMatr()) << Error();
        calc.ResetTimeout();
        EXPECT_EQ(calc.calc_steady_state(), 0) << Error();
        EXPECT_TRUE(calc.Linearize()) << Error();
        // CalcFreq takes hertz, so w = 1 is passed as about 0.159.
        const int r = calc.CalcFreq(w / kTwoPi, source);
        if (result)
            *result = r;
        // The solution is held as two arrays, real parts in X and imaginary parts in X_im, both
        // indexed by node number.
        const auto at = [&](int n) {
            return std::complex<double>(calc.X[static_cast<size_t>(n)], calc.X_im[static_cast<size_t>(n)]);
        };
        // A nonzero code means there is no solution to read, so 0 is returned as a filler. A
        // caller that expects failure has to look at *result instead. The quotient is taken before
        // ClearCalc ends the calculation.
        const std::complex<double> h = r == 0 ? at(Node(block, 1)) / at(Node(block, 0)) : 0.0;
        calc.ClearCalc();
        return h;
    }
};

// With b for the numerator and a for the denominator in ascending powers of s, this is (1 + 0s) /
// (1 + 1s) = 1 / (s + 1).
const Params kLowPass = {{"b0", "1"}, {"b1", "0"}, {"a0", "1"}, {"a1", "1"}};

// ---- records ------------------------------------------------------------------

TEST(ElemAC, RecordsAndParameterTables)
{
    const SElemType& s = CElemAC::m_elemtype[0];
    const SElemType& z = CElemAC::m_elemtype[1];
    EXPECT_STREQ(s.id, "F_S");
    EXPECT_EQ(s.number, 29);
    EXPECT_EQ(s.help, 10270);
    EXPECT_STREQ(z.id, "F_Z");
    EXPECT_EQ(z.number, 30);
    EXPECT_EQ(z.help, 10280);
    // The z block stops at the polynomials: it has no Roots, Table or File model. Its parameter
    // rows below have no IC entry either.
    EXPECT_EQ(model_names(s.models), "Function,Poly1,Poly2,Poly3,Poly4,Poly5,Roots,Table,File");
    EXPECT_EQ(model_names(z.models), "Function,Poly1,Poly2,Poly3,Poly4,Poly5");
    EXPECT_EQ(param_rows(CElemAC::m_param_poly2s), "b0:12:-,b1:12:-,b2:12:-,a0:12:-,a1:12:-,a2:12:-,IC:1:-");
    EXPECT_EQ(param_rows(CElemAC::m_param_poly1z), "b0:12:-,b1:12:-,a0:12:-,a1:12:-");
    EXPECT_EQ(param_rows(CElemAC::m_param_roots), "K:12:-,Roots:19:-,IC:1:-");
    EXPECT_EQ(param_rows(CElemAC::m_param_table), "Table:20:-,K:12:-");
    EXPECT_EQ(param_rows(CElemAC::m_param_file), "File:9:-,K:12:-");
    auto f = make("F_S");
    EXPECT_EQ(f->GetCmpPinType(0), 5);
    // The default table is two triples of frequency, gain and phase in degrees, covering 1 to 10
    // Hz. ACRunFailures depends on this range.
    EXPECT_EQ(f->m_table_param.str(), "1,1,0,10,10,90");
    EXPECT_EQ(f->GetParameter("f")->GetParamText(false).str(), "1");
}

// ---- parameter checks -----------------------------------------------------------

TEST(ElemAC, ParameterChecks)
{
    // Each setup spoils a fresh block, and errors is the complete text expected afterwards. An
    // empty text means that the check must succeed.
    struct SCase {
        int model;
        std::function<void(CElemAC&)> setup;
        const char* errors;
    };
    const std::vector<SCase> cases = {
        {mn_Poly1, [](CElemAC&) {}, ""},
        {mn_Poly1, [](CElemAC& f) { f.m_a[0].SetFormulaVal(0); f.m_a[1].SetFormulaVal(0); },
         "F1 : zero denominator\n"},
        // Only the coefficients up to the degree count.
        {mn_Poly1, [](CElemAC& f) { f.m_a[0].SetFormulaVal(0); f.m_a[2].SetFormulaVal(1); },
         "F1 : zero denominator\n"},
        {mn_Poly2,
         [](CElemAC& f) {
             // Three faults at once show that checking goes on after the first. The expected text
             // also fixes the order: ascending index, and b before a at the same index, hence a1,
             // b2, a2.
             f.m_b[2].m_invalid = true;
             f.m_a[1].SetFormulaVal(INFINITY);
             f.m_a[2].SetFormulaVal(INFINITY);
         },
         "F1 : a1 = infinite\nF1 : b2 : formula error\nF1 : a2 = infinite\n"},
        {mn_Roots, [](CElemAC& f) { f.m_k.m_invalid = true; }, "F1 : K : formula error\n"},
        {mn_Roots, [](CElemAC& f) { f.m_k.SetFormulaVal(INFINITY); }, "F1 : K = infinite\n"},
        {mn_Table, [](CElemAC& f) { f.m_k.SetFormulaVal(-INFINITY); }, "F1 : K = infinite\n"},
        {mn_File, [](CElemAC& f) { f.m_k.m_invalid = true; }, "F1 : K : formula error\n"},
        {mn_Function, [](CElemAC& f) { f.m_k.m_invalid = true; }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.errors);
        // A new document for each case keeps the messages of one case out of the next comparison.
        CDoc doc;
        auto f = make("F_S", c.model);
        c.setup(*f);
        EXPECT_EQ(f->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
    // In an AC run a table needs its text; a file is not checked.
    CDoc doc;
    doc.m_calc->transient = false;
    doc.m_calc->dynamic = 1;
    auto t = make("F_S", mn_Table);
    t->m_table_param = "";
    // K is made invalid as well, yet the exact comparison below demands the table message alone.
    t->m_k.m_invalid = true;
    EXPECT_FALSE(t->CheckParams(doc.m_calc));
    EXPECT_EQ(doc.m_calc->error.str(), "F1 : No table data\n");
}

// ---- roots --------------------------------------------------------------------

TEST(ElemAC, RootsToPolynomials)
{
    struct SCase {
        // The list reads: number of zeros, a real and imaginary part for each, number of poles,
        // then their parts. So "1, -3, 0, 1, -1, 0" is one zero at -3 and one pole at -1, giving
        // (s + 3) / (s + 1), stored ascending as {3, 1} and {1, 1}.
        const char* roots;
        double k;
        // When false, only the return value and the message are tested; n, num and den of such a
        // case are placeholders.
        bool ok;
        int n;
        // K is multiplied into the numerator, so K = 2 with no zeros gives {2}. The too short list
        // is the exception: its K of 7 is dropped and the numerator is 1.
        std::vector<double> num, den;  // ascending, the rest 0
    };
    const std::vector<SCase> cases = {
        {"1,2", 7, true, 0, {1}, {1}},                   // too short: H = 1
        {"0, 0, 0", 3, true, 0, {3}, {1}},               // no roots: H = K
        {"0, 1, -1, 0", 2, true, 1, {2}, {1, 1}},        // 2 / (s + 1)
        {"1, -3, 0, 1, -1, 0", 1, true, 1, {3, 1}, {1, 1}},
        // A complex pole and its conjugate, skipped unread: s^2 + 2s + 5.
        {"0, 2, -1, 2, -1, -2", 1, true, 2, {1}, {5, 2, 1}},
        {"0, 2, -1, 2, x, y", 1, true, 2, {1}, {5, 2, 1}},
        // Counted once, the pair still has degree 2 and keeps it.
        {"0, 1, -1, 2, -1, -2", 1, true, 2, {1}, {5, 2, 1}},
        {"0, 2, -1, 0, -2, 0, 99", 1, true, 2, {1}, {2, 3, 1}},  // further items ignored
        {"0, 1, -1", 1, false, 0, {1}, {1}},             // missing imaginary part
        {"0, 1, a, 0", 1, false, 0, {1}, {1}},           // not a number
        {"0, 2, -1, 0", 1, false, 0, {1}, {1}},          // second pole missing
        {"0, 1, -1, 2", 1, false, 0, {1}, {1}},          // conjugate missing
        {"0, 6, -1,0,-1,0,-1,0,-1,0,-1,0,-1,0", 1, false, 0, {1}, {1}},  // degree 6
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.roots);
        CDoc doc;
        auto f = make("F_S", mn_Roots);
        f->m_roots = c.roots;
        f->m_k.SetFormulaVal(c.k);
        EXPECT_EQ(f->RootsToPoly(doc.m_calc), c.ok);
        if (!c.ok) {
            EXPECT_EQ(doc.m_calc->error.str(), "F1 : Error converting roots to polynomials\n");
            continue;
        }
        EXPECT_EQ(f->m_n, c.n);
        // Runs over all orders, not just up to n, so that unused coefficients are required to be
        // 0.
        for (int i = 0; i <= CElemAC::kMaxOrder; ++i) {
            const double num = i < static_cast<int>(c.num.size()) ? c.num[static_cast<size_t>(i)] : 0;
            const double den = i < static_cast<int>(c.den.size()) ? c.den[static_cast<size_t>(i)] : 0;
            EXPECT_DOUBLE_EQ(f->m_num[i], num) << i;
            EXPECT_DOUBLE_EQ(f->m_den[i], den) << i;
        }
    }
}

// ---- transient ----------------------------------------------------------------

// 1/(s+1) answers a unit step at t0 with 1 - exp(-(t - t0)). With 1 ms
// trapezoidal steps the discretisation error is about h^2/12 of the
// response, far inside the 0.1 % asked for. The capacitor on the driven
// output must not change it.
TEST(ElemAC, FirstOrderStepResponse)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, {{"V0", "0"}, {"V1", "1"}, {"Delay", "0.5"}, {"Rise", "0"}}, mn_Step);
    CCmp* f = b.Add("F_S", "F1", {1, 2}, kLowPass, mn_Poly1);
    b.Add("R_R", "R1", {2, 0}, {{"R", "1k"}});
    b.Add("C_C", "C1", {2, 0}, {{"C", "1m"}});
    double worst = 0, last = 0;
    int points = 0;
    std::string err;
    ASSERT_TRUE(b.Run(1e-3, 4, [&](double t) {
        // The point exactly at 0.5 s still expects 0, because the response is continuous and
        // starts from there.
        const double want = t <= 0.5 ? 0 : 1 - std::exp(-(t - 0.5));
        last = b.Volt(f, 1);
        worst = std::max(worst, std::fabs(last - want));
        ++points;
    }, err)) << err;
    // Four seconds in 1 ms steps make about 4000 points. Without this count, a run that hardly
    // called back would leave worst at 0 and pass.
    EXPECT_GT(points, 3000);
    EXPECT_LT(worst, 1e-3);
    // The run ends 3.5 s after the step, where the response is about 0.97. This shows that the
    // last point really is near the end.
    EXPECT_NEAR(last, 1 - std::exp(-3.5), 1e-3);
}

// The default block (f = "1"), a table and a z block pass the input on
// in a transient run (gain K for tables).
TEST(ElemAC, StaticGainsInTransient)
{
    struct SCase {
        const char* id;
        int model;
        Params params;
        // Output over input at every time point. "2+s" expects 2, its value at s = 0, with no
        // derivative term. The z cases expect 1 although b1 is 5 and f is 7, because a z block
        // ignores its function here.
        double gain;
    };
    const std::vector<SCase> cases = {
        {"F_S", mn_Function, {}, 1},
        {"F_S", mn_Function, {{"f", "2+s"}}, 2},
        {"F_S", mn_Function, {{"f", "1/("}}, 0},   // a failed formula gives 0
        {"F_S", mn_Table, {{"K", "3"}}, 3},
        {"F_Z", mn_Poly1, {{"b0", "0"}, {"b1", "5"}}, 1},
        {"F_Z", mn_Function, {{"f", "7"}}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + c.id);
        CBench b;
        // A z block needs a definition of z; ACRunFailures shows InitCmps refusing an empty one.
        // The expression itself does not enter the expected gains.
        b.doc->zparam = "exp(s)";
        b.Add("V_V", "V1", {0, 1}, {{"V0", "0"}, {"V1", "2"}, {"Period", "1"}, {"Phase", "0"}, {"Decay", "0"},
                                    {"Delay", "0"}}, mn_Sin);
        CCmp* f = b.Add(c.id, "F1", {1, 2}, c.params, c.model);
        std::string err;
        int points = 0;
        ASSERT_TRUE(b.Run(1e-2, 0.5, [&](double t) {
            // The source has amplitude 2 and a period of 1 s, hence 2 sin(2 pi t) times the gain.
            EXPECT_NEAR(b.Volt(f, 1), c.gain * 2 * std::sin(kTwoPi * t), 1e-9) << t;
            ++points;
        }, err)) << err;
        EXPECT_GT(points, 40);
    }
}

// An integrator (a0 = 0) starts from its stored output and integrates.
TEST(ElemAC, IntegratorHoldsStoredOutput)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, {{"V", "2"}});
    // A single IC item is enough: the first one is the output, as SaveICRestoresStates shows.
    auto* f = static_cast<CElemAC*>(b.Add("F_S", "F1", {1, 2}, {{"a0", "0"}, {"a1", "1"}, {"IC", "3"}}, mn_Poly1));
    std::string err;
    // With H = 1/s and a constant 2 V input the output rises by 2 V per second from 3 V.
    // Trapezoidal integration is exact for a constant input, which is why the tolerance can be
    // this tight.
    ASSERT_TRUE(b.Run(1e-2, 1, [&](double t) { EXPECT_NEAR(b.Volt(f, 1), 3 + 2 * t, 1e-9) << t; }, err)) << err;
}

// ---- AC -----------------------------------------------------------------------

TEST(ElemAC, ACGainAtUnitFrequency)
{
    using C = std::complex<double>;
    // At w = 1, s is j, so the low-pass gives 1 / (1 + j) = 0.5 - 0.5j.
    const C lp = 1.0 / C(1, 1);
    struct SCase {
        const char* id;
        int model;
        Params params;
        C h;
    };
    // For Poly2, 5 + 2s + s^2 at s = j is 4 + 2j. The table case is read at 0.159 Hz, between its
    // points at 0.1 and 0.2 Hz, which both hold gain 2 at 90 degrees, so the result is 2j. Roots
    // of "0,0" is too short a list and gives 1, not K.
    const std::vector<SCase> cases = {
        {"F_S", mn_Poly1, kLowPass, lp},
        {"F_S", mn_Function, {{"f", "1/(s+1)"}}, lp},
        {"F_S", mn_Function, {}, 1.0},
        {"F_S", mn_Roots, {{"K", "2"}, {"Roots", "0,1,-1,0"}}, 2.0 * lp},
        {"F_S", mn_Roots, {{"K", "2"}, {"Roots", "0,0"}}, 1.0},
        {"F_S", mn_Poly2, {{"b0", "5"}, {"a0", "5"}, {"a1", "2"}, {"a2", "1"}}, 5.0 / C(4, 2)},
        {"F_S", mn_Table, {{"Table", "0.1,2,90,0.2,2,90"}}, C(0, 2)},
        // z = s + 1, so 1/z is the low-pass again.
        {"F_Z", mn_Poly1, {{"b0", "0"}, {"b1", "1"}}, lp},
        {"F_Z", mn_Function, {{"f", "1/z"}}, lp},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + c.id);
        CBench b;
        b.doc->zparam = "s+1";
        CCmp* v = b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
        CCmp* f = b.Add(c.id, "F1", {1, 2}, c.params, c.model);
        b.Add("R_R", "R1", {2, 0}, {{"R", "1k"}});
        const C h = b.Gain(v, f, 1.0);
        // Rounding of a few complex operations only.
        EXPECT_NEAR(h.real(), c.h.real(), 1e-9);
        // The imaginary part carries the sign of the phase, so a conjugated result fails here even
        // though its magnitude is right.
        EXPECT_NEAR(h.imag(), c.h.imag(), 1e-9);
    }
}

// Two kinds of failure are told apart by the code of CalcFreq: 1 for a frequency that merely has
// no result, and -1 for an error that also leaves a message.
TEST(ElemAC, ACRunFailures)
{
    // Outside the table range the point has no result.
    {
        CBench b;
        CCmp* v = b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
        CCmp* f = b.Add("F_S", "F1", {1, 2}, {}, mn_Table);
        // Starts at a value that differs from the expected code, so a result that was not written
        // cannot pass.
        int r = -2;
        // Asks for 100 Hz, while the default table ends at 10 Hz.
        b.Gain(v, f, kTwoPi * 100, &r);
        EXPECT_EQ(r, 1);
    }
    // z = 0 at some frequency, and no z definition at all.
    {
        CBench b;
        b.doc->zparam = "s";
        CCmp* v = b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
        b.Add("F_Z", "F1", {1, 2}, {}, mn_Poly1);
        CCalc& c = b.calc;
        // The steps are spelled out instead of calling Gain, so that the message can be read
        // before ClearCalc and the refused initialisation can be tested by itself.
        c.InitCalc(false);
        c.node_counter = 0;
        ASSERT_TRUE(c.InitCmps(b.doc->m_cmps));
        c.NodeChange();
        ASSERT_TRUE(c.CreateMatr());
        // Frequency 0 makes s = 0, and with z defined as s also z = 0, where the powers of 1/z in
        // the polynomial have no value.
        EXPECT_EQ(c.CalcFreq(0, v), -1);
        EXPECT_EQ(b.Error(), "F1 : z = 0\n");
        c.ClearCalc();
        b.doc->zparam = "";
        // The old message has to go first, since the check below wants the new one at the very
        // start of the text.
        c.ClearError();
        c.InitCalc(false);
        EXPECT_FALSE(c.InitCmps(b.doc->m_cmps));
        // rfind with position 0 tests for a prefix, so further messages may follow this one.
        EXPECT_EQ(b.Error().rfind("F1 : z-parameter not defined\n", 0), 0u) << b.Error();
    }
}

// ---- initial conditions and the file form ----------------------------------------

TEST(ElemAC, SaveICRestoresStates)
{
    // SaveIC(false) returns just the parameter name, while SaveIC(true) writes the present state.
    // A table model has no state to save and returns an empty text.
    auto f = make("F_S", mn_Poly1);
    EXPECT_EQ(f->SaveIC(false).str(), "IC");
    EXPECT_EQ(make("F_S", mn_Table)->SaveIC(true).str(), "");
    // The saved list has eleven items: the output m_y, five of m_w, then five of m_x. Setting the
    // first and last of m_x pins down where that group begins and ends.
    f->m_y = 0.5;
    f->m_w[0] = -1;
    f->m_x[0] = 0.25;
    f->m_x[4] = 8;
    EXPECT_EQ(f->SaveIC(true).str(), "IC={500e-3,-1,0,0,0,0,250e-3,0,0,0,8}");
    // Saving also stores the bare list in the block's own m_ic, which is what the next run reads.
    EXPECT_EQ(f->m_ic.str(), "500e-3,-1,0,0,0,0,250e-3,0,0,0,8");
    // Read at the first initialisation of a run; extra items are ignored.
    auto g = make("F_S", mn_Poly1);
    g->m_ic = f->m_ic + ",99,98";
    CDoc doc;
    ASSERT_TRUE(g->CalcFunc(doc.m_calc, 0, 0));
    EXPECT_EQ(g->m_y, 0.5);
    EXPECT_EQ(g->m_w[0], -1);
    EXPECT_EQ(g->m_x[0], 0.25);
    EXPECT_EQ(g->m_x[4], 8);
    // A second initialisation with the same model keeps the state.
    g->m_last_model = mn_Poly1;
    // 4 differs from the 0.5 in the IC text, so reading the text again would be noticed.
    g->m_y = 4;
    ASSERT_TRUE(g->CalcFunc(doc.m_calc, 0, 0));
    EXPECT_EQ(g->m_y, 4);
}

TEST(ElemAC, FixtureRunsAndRoundTrips)
{
    CXMLNode root("ZQ9");
    const std::string path = std::string(ZQ9_TEST_DATA) + "/ElemAC_lowpass.zq9";
    ASSERT_TRUE(root.ReadFromFile(path.c_str())) << root.GetNodeError().str();
    CBench b;
    ASSERT_TRUE(b.doc->SerializeDoc(root.GetNode("Doc", 0), false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    auto* f = dynamic_cast<CElemAC*>(b.doc->m_cmps->GetCmp(AnsiString("F1")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_model, mn_Roots);
    EXPECT_EQ(f->m_roots.str(), "0,1,-1,0");
    // 2/(s+1) of 1 V, started by the IC with the output's derivative at
    // 1.75 V/s, that is from 0.25 V: 2 - 1.75 exp(-t).
    std::string err;
    // NAN marks that no point has been seen yet, which lets the callback catch the starting value.
    double last = 0, first = NAN;
    ASSERT_TRUE(b.Run(1e-3, 1, [&](double) {
        last = b.Volt(f, 1);
        if (std::isnan(first))
            first = last;
    }, err)) << err;
    // The block obeys y' + y = 2, so a derivative of 1.75 at the start means y = 0.25.
    EXPECT_NEAR(first, 0.25, 1e-5);
    EXPECT_NEAR(last, 2 - 1.75 * std::exp(-1.0), 1e-5);

    // The space and the angle brackets test the escaping in the file form. The table, file and b3
    // values do not belong to the Roots model in use, so they also show that a block saves the
    // parameters of its other models.
    f->m_f = "a b<c>";
    f->m_table_param = "1,2,3";
    f->m_file_param = "h.txt";
    f->m_b[3].SetFormulaVal(7);
    CXMLNode node("Cmp");
    ASSERT_TRUE(f->SerializeCmp(&node, false, true));
    // Going through text, rather than reading the same node back, puts the writer and the parser
    // into the test as well.
    AnsiString text;
    node.WriteToString(text);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0) << text.str();
    // The new block is made without a model, so Roots below has to come from the text.
    auto g = make("F_S");
    ASSERT_TRUE(g->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(), AnsiString());
    EXPECT_EQ(g->m_model, mn_Roots);
    EXPECT_EQ(g->m_f.str(), "a b<c>");
    EXPECT_EQ(g->m_roots.str(), "0,1,-1,0");
    EXPECT_EQ(g->m_table_param.str(), "1,2,3");
    EXPECT_EQ(g->m_file_param.str(), "h.txt");
    EXPECT_EQ(g->m_k.m_value, 2);
    EXPECT_EQ(g->m_b[3].m_value, 7);
    // Compared with f rather than a literal, because the IC text comes from the fixture.
    EXPECT_EQ(g->m_ic, f->m_ic);
    // Without the IC flag the IC stays out.
    CXMLNode plain("Cmp");
    ASSERT_TRUE(f->SerializeCmp(&plain, false, false));
    EXPECT_FALSE(plain.AttributeExists("ic"));
}

}  // namespace elem_ac_test
