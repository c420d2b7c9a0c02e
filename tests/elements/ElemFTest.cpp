// Function blocks: records, parameter checks, every model's value and AC
// gains against hand-worked results, clocked sampling, custom and bus
// blocks, table set-up errors and the file form.

#include "ElemF.h"
#include "ElemAC.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include "CirTools.h"
#include "CustomElemType.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_f_test {

using elemtest::kTwoPi;
using elemtest::model_names;
using elemtest::param_rows;
using elemtest::set_param;

// Builds function blocks one at a time or wires them into small circuits, and compares their
// records, checks, outputs, AC gains and file form with results worked out by hand. Set-up and
// check tests take a loose block from make and call its methods directly. Value tests wire blocks
// and sources into a CBench, run it and read pin voltages inside the callback for each accepted
// point. Both routes draw on this one set, built on first use from a null-terminated list of
// records, so a type missing from the list cannot be created here.
const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemF::m_elemtype[0], &CElemF::m_elemtype[1], &CElemF::m_elemtype[2], &CElemF::m_elemtype[3],
        &CElemF::m_elemtype[4], &CElemF::m_elemtype[5], &CElemAC::m_elemtype[0], &CElemR::m_elemtype[0],
        &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

// Returns a block that belongs to the caller and to no document. A failed creation is only
// recorded and gives a null pointer. The name F1 matters, because the expected error texts begin
// with it.
std::unique_ptr<CElemF> make(const char* id, int model = 0)
{
    auto* f = dynamic_cast<CElemF*>(registry().NewCmp(id, nullptr));
    EXPECT_NE(f, nullptr) << id;
    if (f) {
        f->m_name = "F1";
        // Zero keeps the model the block was created with. The choice is made before the two
        // custom calls, so they run on a block whose model is settled.
        if (model)
            f->m_model = model;
        f->CreateCustom();
        f->UpdateCustom();
    }
    return std::unique_ptr<CElemF>(f);
}

using Params = std::vector<std::pair<const char*, const char*>>;

class CBench : public CRunBench {
public:
    CBench()
    {
        // The document needs the set as well: the fixture test loads a whole schematic through it,
        // not through Add.
        doc->m_cmps->m_elemset = &registry();
        run_mode = 0;
    }
    // Nodes are listed in pin order and node 0 is ground. An omitted model is passed on as 0.
    CCmp* Add(const char* id, const char* name, std::initializer_list<int> nodes, const Params& params = {},
              int model = 0)
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
    }
    // Pin 0 is grounded and pin 1 drives the node, so a positive v gives a positive node voltage.
    CCmp* Source(const char* name, int node, const char* v) { return Add("V_V", name, {0, node}, {{"V", v}}); }
    // The block's output over a short run; NaN when the run fails.
    double Output(const CCmp* f, std::string& err)
    {
        double v = NAN;
        // The callback overwrites v at each accepted point, so the last one is returned. The pin
        // follows from the node count: two nodes read pin 1, three read pin 2, and with four or
        // more it is the pin before the last.
        if (!Run(1e-3, 3e-3, [&](double) { v = Volt(f, f->m_node_count - 1 - (f->m_node_count > 3 ? 1 : 0)); },
                 err))
            return NAN;
        return v;
    }
};

// ---- records ------------------------------------------------------------------

TEST(ElemF, RecordsAndParameterTables)
{
    // The three arrays run in step with m_elemtype, so a reordered or inserted record fails at its
    // index.
    const char* ids[] = {"F_1", "F_1C", "F_2", "F_2C", "F_CUSTOM", "Y_BUS"};
    const int numbers[] = {22, 23, 24, 25, 26, 107};
    const int helps[] = {10220, 10225, 10230, 10235, 10240, 10930};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(CElemF::m_elemtype[i].id, ids[i]);
        EXPECT_EQ(CElemF::m_elemtype[i].number, numbers[i]);
        EXPECT_EQ(CElemF::m_elemtype[i].help, helps[i]);
    }
    EXPECT_EQ(model_names(CElemF::m_models_1), "Function,Pwr,Abs,Int,Lim,Table,SubCir");
    EXPECT_EQ(model_names(CElemF::m_models_2), "Function,Mul,Div,Sum,Sub,Max,Min,Pwr,Mag,Phase,GT,LT,Table,SubCir");
    EXPECT_EQ(param_rows(CElemF::m_param_int), "resolution:12:V,K:12:V/V,IC:12:V");
    EXPECT_EQ(param_rows(CElemF::m_param_table_2), "X:3:-,Y:3:-,Table:7:-,IC:12:V");
    EXPECT_EQ(param_rows(CElemF::m_param_bus), "Format:13:-,IC:12:V");
    auto c = make("F_CUSTOM");
    EXPECT_EQ(c->m_f.str(), "x1");
    EXPECT_EQ(c->InputCount(), 3);
    EXPECT_EQ(c->GetCmpPinType(0), 2);
    auto bus = make("Y_BUS");
    // The bus lists its inputs from the highest number down, which goes with the first pin
    // carrying the highest weight. Three inputs and the output make the four nodes checked next.
    EXPECT_EQ(bus->m_custom->m_inputs.str(), "2,1,0");
    EXPECT_EQ(bus->m_node_count, 4);
}

// ---- parameter checks -----------------------------------------------------------

TEST(ElemF, ParameterChecks)
{
    // Each setup spoils fields of a fresh block after it is made. The errors text is the complete
    // expected report, in order, and an empty text means that the check must pass.
    struct SCase {
        const char* id;
        int model;
        std::function<void(CElemF&)> setup;
        const char* errors;
    };
    // The cases with two spoiled fields show how far checking goes on. Pwr, Div and the infinite
    // Max report both faults, while Max < Min is reported without the invalid IC. Min equal to
    // Max, 10 and 10, is accepted. A bad K is ignored by SubCir and by the bus.
    const std::vector<SCase> cases = {
        {"F_1", mn_Function, [](CElemF&) {}, ""},
        {"F_1", mn_Function, [](CElemF& f) { f.m_ic.m_invalid = true; }, "F1 : IC : formula error\n"},
        {"F_1", mn_Table, [](CElemF& f) { f.m_ic.SetFormulaVal(INFINITY); }, "F1 : IC = infinite\n"},
        {"F_1", mn_Pwr,
         [](CElemF& f) {
             f.m_k.SetFormulaVal(INFINITY);
             f.m_pow.m_invalid = true;
         },
         "F1 : K = infinite\nF1 : power : formula error\n"},
        {"F_1", mn_Int, [](CElemF& f) { f.m_res.SetFormulaVal(-1); }, "F1 : Resolution < 0\n"},
        {"F_1", mn_Int, [](CElemF& f) { f.m_res.SetFormulaVal(INFINITY); }, "F1 : Resolution = infinite\n"},
        {"F_1", mn_Int, [](CElemF& f) { f.m_res.m_invalid = true; }, "F1 : Resolution : formula error\n"},
        {"F_1", mn_Lim, [](CElemF& f) { f.m_min.SetFormulaVal(11); f.m_ic.m_invalid = true; }, "F1 : Max < Min\n"},
        {"F_1", mn_Lim, [](CElemF& f) { f.m_min.SetFormulaVal(10); }, ""},
        {"F_1", mn_Lim, [](CElemF& f) { f.m_max.SetFormulaVal(INFINITY); f.m_min.m_invalid = true; },
         "F1 : Max = infinite\nF1 : Min : formula error\n"},
        {"F_2", mn_Div, [](CElemF& f) { f.m_k.m_invalid = true; f.m_ic.m_invalid = true; },
         "F1 : K : formula error\nF1 : IC : formula error\n"},
        {"F_2", mn_GT, [](CElemF& f) { f.m_k.m_invalid = true; }, "F1 : K : formula error\n"},
        {"F_2", mn_SubCir, [](CElemF& f) { f.m_k.m_invalid = true; }, ""},
        {"Y_BUS", mn_Bus, [](CElemF& f) { f.m_k.m_invalid = true; f.m_ic.m_invalid = true; },
         "F1 : IC : formula error\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.errors);
        // A new document for each case starts with an empty error text, so the comparison below
        // sees this case's messages only.
        CDoc doc;
        auto f = make(c.id, c.model);
        c.setup(*f);
        EXPECT_EQ(f->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// ---- values -------------------------------------------------------------------

// Each model's output for constant inputs x (node 1) and y (node 2), worked
// out by hand; the arithmetic is exact or nearly so.
TEST(ElemF, ModelValues)
{
    // An empty y stands for a block with one input. Parameters not listed keep the values the
    // block starts with.
    struct SCase {
        const char* id;
        int model;
        const char* x;
        const char* y;
        Params params;
        double want;
    };
    // Pwr keeps the sign of x: -3 with power 2 and K 2 gives -(9) * 2 = -18. Int rounds to the
    // nearest step: 0.74 / 0.5 = 1.48 gives one step, 0.75 / 0.5 = 1.5 gives two, and resolution 0
    // skips the rounding. Division by zero gives 0. A one-input table extends its end segments, so
    // x = 3 on slope 2 gives 6. In a two-input table x runs fastest, and a single Y row ignores y:
    // 4 + 0.25 * 4 = 5.
    const std::vector<SCase> cases = {
        {"F_1", mn_Function, "3", "", {}, 3},
        {"F_1", mn_Function, "3", "", {{"f", "x*x"}}, 9},
        {"F_2", mn_Function, "3", "4", {}, 3},
        {"F_2", mn_Function, "3", "4", {{"f", "x*y-1"}}, 11},
        {"F_1", mn_Pwr, "-3", "", {{"power", "2"}, {"K", "2"}}, -18},
        {"F_1", mn_Pwr, "-3", "", {{"power", "0"}}, -1},
        {"F_1", mn_Pwr, "0", "", {{"power", "-1"}}, 0},
        {"F_1", mn_Pwr, "4", "", {{"power", "0.5"}}, 2},
        {"F_2", mn_Pwr, "-2", "3", {}, -8},
        {"F_1", mn_Abs, "-3", "", {{"K", "2"}}, 6},
        {"F_1", mn_Int, "0.74", "", {{"resolution", "0.5"}}, 0.5},
        {"F_1", mn_Int, "0.75", "", {{"resolution", "0.5"}}, 1.0},
        {"F_1", mn_Int, "0.74", "", {{"resolution", "0"}, {"K", "2"}}, 1.48},
        {"F_1", mn_Lim, "12", "", {}, 10},
        {"F_1", mn_Lim, "-12", "", {}, -10},
        {"F_1", mn_Lim, "4", "", {}, 4},
        {"F_2", mn_Mul, "3", "-4", {{"K", "2"}}, -24},
        {"F_2", mn_Div, "3", "0", {}, 0},
        {"F_2", mn_Div, "3", "4", {{"K", "2"}}, 1.5},
        {"F_2", mn_Sum, "3", "4", {}, 7},
        {"F_2", mn_Sub, "3", "4", {}, -1},
        {"F_2", mn_Max, "3", "4", {}, 4},
        {"F_2", mn_Min, "3", "4", {}, 3},
        {"F_2", mn_Mag, "3", "4", {}, 5},
        {"F_2", mn_Phase, "1", "0", {{"K", "2"}}, 2 * std::atan2(1.0, 0.0) * 180 / 3.14159265358},
        {"F_2", mn_Phase, "0", "0", {}, 0},
        {"F_2", mn_GT, "3", "2", {}, 5},
        {"F_2", mn_LT, "3", "2", {}, 0},
        {"F_1", mn_Table, "3", "", {{"Table", "0,0,1,2"}}, 6},
        {"F_1", mn_Table, "-1", "", {{"Table", "0,0,1,2,2,0"}}, -2},
        {"F_1", mn_Table, "1.5", "", {{"Table", "0,0,1,2,2,0"}}, 1},
        {"F_1", mn_Table, "3", "", {}, 0},
        {"F_2", mn_Table, "0.5", "0.5", {{"X", "0,1"}, {"Y", "0,1"}, {"Table", "0,1,2,3"}}, 1.5},
        {"F_2", mn_Table, "1", "0", {{"X", "0,1"}, {"Y", "0,1"}, {"Table", "0,1,2,3"}}, 1},
        {"F_2", mn_Table, "0.25", "9", {{"X", "0,1"}, {"Y", "5"}, {"Table", "4,8"}}, 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " x " + c.x);
        CBench b;
        b.Source("V1", 1, c.x);
        CCmp* f;
        // The output sits on node 3 in both forms; only the number of pins changes.
        if (*c.y) {
            b.Source("V2", 2, c.y);
            f = b.Add(c.id, "F1", {1, 2, 3}, c.params, c.model);
        } else {
            f = b.Add(c.id, "F1", {1, 3}, c.params, c.model);
        }
        std::string err;
        // A failed run returns NaN, which is near no number, so it fails here too and prints the
        // solver's message.
        EXPECT_NEAR(b.Output(f, err), c.want, 1e-12) << err;
    }
}

// A multiplier fed by a sine and a constant, a square and a custom block of
// three inputs, evaluated at every accepted point. Each block computes its
// output from the inputs at the start of the step, so it shows the inputs
// of the point before; the custom block reads the multiplier's output and
// so sees the sine two points back.
TEST(ElemF, EvaluatesEveryStep)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, {{"V0", "0"}, {"V1", "2"}, {"Period", "1"}, {"Phase", "0"}, {"Decay", "0"},
                                {"Delay", "0"}}, mn_Sin);
    b.Source("V2", 2, "3");
    // With K = 0.5 and 3 V on the second input the product is 1.5 times the sine, the factor used
    // in the expectations below.
    CCmp* mul = b.Add("F_2", "F1", {1, 2, 3}, {{"K", "0.5"}}, mn_Mul);
    CCmp* sq = b.Add("F_1", "F2", {1, 4}, {{"f", "x*x+t"}});
    CCmp* cu = b.Add("F_CUSTOM", "F3", {1, 2, 3, 5}, {{"f", "x1+2*x2-x3"}});
    b.Add("R_R", "R1", {5, 0}, {{"R", "1k"}});
    std::vector<double> ts;
    std::string err;
    ASSERT_TRUE(b.Run(1e-2, 1, [&](double t) {
        ts.push_back(t);
        const size_t k = ts.size() - 1;
        // The custom block's expectation needs the two points before this one, so the first two
        // points are only recorded.
        if (k < 2)
            return;
        const auto x = [](double at) { return 2 * std::sin(kTwoPi * at); };
        const double t1 = ts[k - 1], t2 = ts[k - 2];
        EXPECT_NEAR(b.Volt(mul, 2), 1.5 * x(t1), 1e-9) << t;
        EXPECT_NEAR(b.Volt(sq, 1), x(t1) * x(t1) + t1, 1e-9) << t;
        // The constant 6 is 2 * 3 V from x2. The x3 term uses t2 because the multiplier's output,
        // read at t1, was itself computed from the sine at t2.
        EXPECT_NEAR(b.Volt(cu, 3), x(t1) + 6 - 1.5 * x(t2), 1e-9) << t;
    }, err)) << err;
    // A 1 s run in steps of 10 ms gives about 100 points. The bound makes sure that the checks
    // inside the callback really ran.
    EXPECT_GT(ts.size(), 90u);
}

// A sample-and-hold of a sine: IC until the active clock edge at 0.25 s.
// The edge is seen at the first point after it, which samples the input
// there; the held value drives the output from the next step on and stays
// while the input moves.
TEST(ElemF, ClockedBlockSamplesOnItsEdgeOnly)
{
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE(view);
        CBench b;
        CCmp* v1 = b.Add("V_V", "V1", {0, 1}, {{"V0", "0"}, {"V1", "2"}, {"Period", "1"}, {"Phase", "0"},
                                               {"Decay", "0"}, {"Delay", "0"}}, mn_Sin);
        // View 0 samples on the rising edge, view 1 on the falling one.
        b.Add("V_V", "V2", {0, 2}, {{"V0", view ? "5" : "0"}, {"V1", view ? "0" : "5"}, {"Delay", "0.25"},
                                    {"Rise", "0"}}, mn_Step);
        // The pins are input, output and clock, so the clock on node 2 comes last and the output
        // is pin 1.
        CCmp* f = b.Add("F_1C", "F1", {1, 3, 2}, {{"IC", "0.7"}});
        // The view selects the active edge, so it has to be set before the run starts.
        f->m_view = view;
        std::string err;
        double sampled = NAN, sample_time = NAN, last_in = NAN, last_t = NAN;
        int before = 0, after = 0;
        ASSERT_TRUE(b.Run(1e-2, 1, [&](double t) {
            const double v = b.Volt(f, 1);
            // The first value other than IC marks the capture. It shows one step late, so the
            // sample's time and input are those stored at the previous point, and the two must
            // match exactly.
            if (std::isnan(sampled) && v != 0.7) {
                sampled = v;
                sample_time = last_t;
                EXPECT_EQ(v, last_in);
            }
            // Stored after the comparison above; moved ahead of it, they would describe the
            // present point and not the one that was sampled.
            last_in = b.Volt(v1, 1);
            last_t = t;
            if (std::isnan(sampled))
                ++before;
            else
                ++after;
            if (!std::isnan(sampled)) {
                EXPECT_EQ(v, sampled) << t;
            }
        }, err)) << err;
        // The edge at 0.25 s must be caught within one 10 ms step, with a little room for rounding
        // in the time.
        EXPECT_GE(sample_time, 0.25);
        EXPECT_LE(sample_time, 0.26 + 1e-9);
        // About 25 points come before the edge and 75 after it. The bounds show that both the
        // waiting and the holding phase were observed.
        EXPECT_GT(before, 20);
        EXPECT_GT(after, 70);
    }
}

// Levels 1, 0, 1 from the first pin on: 4 + 1 unsigned, -4 + 1 signed.
TEST(ElemF, BusValues)
{
    for (int format = 0; format < 2; ++format) {
        CBench b;
        b.Source("V1", 1, "5");
        b.Source("V2", 2, "0");
        b.Source("V3", 3, "4");
        auto* bus = static_cast<CElemF*>(b.Add("Y_BUS", "B1", {1, 2, 3, 4}));
        // Format 0 reads the levels as unsigned and 1 as signed. Both 5 V and 4 V count as a high
        // level.
        bus->m_format = format;
        std::string err;
        double v = NAN;
        ASSERT_TRUE(b.Run(1e-3, 3e-3, [&](double) { v = b.Volt(bus, 3); }, err)) << err;
        EXPECT_EQ(v, format ? -3 : 5);
    }
}

// A block that drives a transfer-function input gets an extra unknown and
// drives it through a source.
TEST(ElemF, DrivesTransferBlockThroughExtraUnknown)
{
    CBench b;
    b.Source("V1", 1, "2");
    // 2 V in gives 3 * 2 = 6 V, and the transfer block, left at its starting parameters, passes
    // that on unchanged.
    CCmp* f = b.Add("F_1", "F1", {1, 2}, {{"f", "3*x"}});
    CCmp* s = b.Add("F_S", "S1", {2, 3});
    std::string err;
    double v = NAN;
    ASSERT_TRUE(b.Run(1e-3, 3e-3, [&](double) { v = b.Volt(s, 1); }, err)) << err;
    // Checked after the run, since the extra unknown depends on what the output is connected to.
    EXPECT_EQ(f->m_extra_count, 1);
    EXPECT_EQ(v, 6);
}

// ---- table set-up ---------------------------------------------------------------

TEST(ElemF, TableErrors)
{
    struct SCase {
        const char* id;
        Params params;
        const char* error;
    };
    // A one-input table holds x, y pairs, so three numbers cannot be split up. A two-input table
    // needs one value for each X and Y pair: 2 * 2 = 4, not 3. Empty lists are refused as well.
    const std::vector<SCase> cases = {
        {"F_1", {{"Table", "0,1,2"}}, "F1 : Wrong number of Table parameters\n"},
        {"F_2", {{"X", "0,1"}, {"Y", "0,1"}, {"Table", "0,1,2"}}, "F1 : Wwrong number of Table parameters\n"},
        {"F_2", {{"X", ""}, {"Y", ""}, {"Table", ""}}, "F1 : Wwrong number of Table parameters\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.error);
        CDoc doc;
        auto f = make(c.id, mn_Table);
        for (const auto& [p, text] : c.params)
            set_param(*f, p, text);
        // Mode 0 sets the block up, and that is where the table text is read. No circuit is needed
        // to reach these errors.
        EXPECT_FALSE(f->CalcFunc(doc.m_calc, 0, 0));
        EXPECT_EQ(doc.m_calc->error.str(), c.error);
    }
    CDoc doc;
    auto f = make("F_1", mn_Table);
    f->m_table_param = "0,1,zz,2";
    EXPECT_FALSE(f->CalcFunc(doc.m_calc, 0, 0));
    EXPECT_EQ(doc.m_calc->error.str().rfind("F1 : ", 0), 0u);
    // The prefix takes five characters and a line end one more, so a longer text proves that there
    // is an actual message without fixing its wording.
    EXPECT_GT(doc.m_calc->error.str().size(), 6u);
}

// ---- AC -----------------------------------------------------------------------

// Gains at the operating point x = 3, y = 2, seen as V(out) / V(x) with the
// AC source on x: the partial derivative over x.
TEST(ElemF, ACGains)
{
    struct SCase {
        int model;
        Params params;
        double gain;
    };
    // For Mul the gain is K * y = 2 * 2 = 4, for Div 1 / y = 0.5 and for Mag x / sqrt(x * x + y *
    // y). GT is flat away from its threshold. The table rises by 1 per volt at y = 0 and by 2 at y
    // = 4, so by 1.5 halfway between.
    const std::vector<SCase> cases = {
        {mn_Mul, {{"K", "2"}}, 4},
        {mn_Div, {}, 0.5},
        {mn_Sub, {}, 1},
        {mn_Mag, {}, 3 / std::sqrt(13.0)},
        {mn_GT, {}, 0},
        {mn_Table, {{"X", "0,4"}, {"Y", "0,4"}, {"Table", "0,4,0,8"}}, 1.5},
        // The formula through central differences: exact for a product up
        // to rounding of the step.
        {mn_Function, {{"f", "x*y"}}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        CBench b;
        CCmp* v = b.Source("V1", 1, "3");
        b.Source("V2", 2, "2");
        CCmp* f = b.Add("F_2", "F1", {1, 2, 3}, c.params, c.model);
        CCalc& calc = b.calc;
        // The steps are taken one by one because Run only does a transient. The order matters:
        // components are set up before the matrix is created, and the steady state must be found
        // before Linearize, since the gains are slopes at that point.
        calc.InitCalc(false);
        calc.node_counter = 0;
        ASSERT_TRUE(calc.InitCmps(b.doc->m_cmps)) << b.Error();
        calc.NodeChange();
        ASSERT_TRUE(calc.CreateMatr()) << b.Error();
        EXPECT_EQ(f->m_extra_count, 1);
        calc.ResetTimeout();
        ASSERT_EQ(calc.calc_steady_state(), 0) << b.Error();
        ASSERT_TRUE(calc.Linearize()) << b.Error();
        ASSERT_EQ(calc.CalcFreq(1, v), 0) << b.Error();
        const size_t out = static_cast<size_t>(b.Node(f, 2)), in = static_cast<size_t>(b.Node(f, 0));
        // Dividing by the input makes the result independent of the source's AC amplitude. The
        // zero imaginary part below shows that the block adds no phase shift.
        EXPECT_NEAR(calc.X[out] / calc.X[in], c.gain, 1e-6);
        EXPECT_EQ(calc.X_im[out], 0);
        calc.ClearCalc();
    }
}

// ---- initial conditions and the file form ----------------------------------------

TEST(ElemF, SaveICAndCirTools)
{
    auto f = make("F_1");
    // Without saving, only the parameter's name is returned. With true, the present output is
    // copied into IC and the text carries its value.
    EXPECT_EQ(f->SaveIC(false).str(), "IC");
    f->m_yout = 2.5;
    EXPECT_EQ(f->SaveIC(true).str(), "IC=2.5");
    EXPECT_EQ(f->m_ic.m_value, 2.5);
    SCirTools tools;
    tools.code = 1;
    // A functions value of -1 leaves the block alone, while 0 with the same code sets IC back to
    // 0.
    tools.functions = -1;
    f->CirTools(&tools);
    EXPECT_EQ(f->m_ic.m_value, 2.5);
    tools.functions = 0;
    f->CirTools(&tools);
    EXPECT_EQ(f->m_ic.m_value, 0);
}

TEST(ElemF, FixtureRunsAndRoundTrips)
{
    CXMLNode root("ZQ9");
    const std::string path = std::string(ZQ9_TEST_DATA) + "/ElemF_blocks.zq9";
    ASSERT_TRUE(root.ReadFromFile(path.c_str())) << root.GetNodeError().str();
    CBench b;
    ASSERT_TRUE(b.doc->SerializeDoc(root.GetNode("Doc", 0), false, false));
    // Problems met while reading are collected in the node, so a true return alone does not prove
    // that the file was read without complaint.
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    auto* t = dynamic_cast<CElemF*>(b.doc->m_cmps->GetCmp(AnsiString("F1")));
    auto* bus = dynamic_cast<CElemF*>(b.doc->m_cmps->GetCmp(AnsiString("B1")));
    ASSERT_TRUE(t && bus);
    EXPECT_EQ(bus->m_format, 1);
    EXPECT_EQ(bus->InputCount(), 3);
    std::string err;
    double vt = NAN, vb = NAN;
    ASSERT_TRUE(b.Run(1e-3, 3e-3, [&](double) {
        vt = b.Volt(t, 2);
        vb = b.Volt(bus, 3);
    }, err)) << err;
    EXPECT_EQ(vt, 1.5);
    EXPECT_EQ(vb, -3);

    for (CElemF* f : {t, bus}) {
        SCOPED_TRACE(f->m_name.str());
        // 0.125 is exact in binary and survives the text form unchanged. It also differs from the
        // starting value 0, so the comparison at the end can tell whether IC was stored.
        f->m_ic.SetFormulaVal(0.125);
        CXMLNode node("Cmp");
        ASSERT_TRUE(f->SerializeCmp(&node, false, true));
        AnsiString text;
        node.WriteToString(text);
        CXMLNode back;
        // The same SerializeCmp call writes into the named node above and reads from this parsed
        // one. Going through text tests what a file would really hold.
        ASSERT_GT(back.ExecuteNode(text, 1), 0) << text.str();
        std::unique_ptr<CElemF> g(dynamic_cast<CElemF*>(registry().NewCmp(f->m_type->id, nullptr)));
        ASSERT_TRUE(g->SerializeCmp(&back, false, true));
        EXPECT_EQ(back.GetNodeError(), AnsiString());
        EXPECT_EQ(g->m_model, f->m_model);
        EXPECT_EQ(g->m_format, f->m_format);
        EXPECT_EQ(g->m_x, f->m_x);
        EXPECT_EQ(g->m_y, f->m_y);
        EXPECT_EQ(g->m_table_param, f->m_table_param);
        EXPECT_EQ(g->InputCount(), f->InputCount());
        // The bus keeps only its format.
        EXPECT_EQ(g->m_ic.m_value, f == bus ? 0 : 0.125);
    }

    // A stored format that is no choice is refused, the old one kept.
    CXMLNode bad("Cmp");
    // A valid record is written first and a single attribute is then changed, so nothing else can
    // cause the error.
    ASSERT_TRUE(bus->SerializeCmp(&bad, false, true));
    bad.SetAttribute("format", "2");
    CXMLNode back;
    AnsiString text;
    bad.WriteToString(text);
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    std::unique_ptr<CElemF> g(dynamic_cast<CElemF*>(registry().NewCmp("Y_BUS", nullptr)));
    g->m_name = "B1";
    // Reading still succeeds as a whole; the refusal shows only in the node's error text. The
    // format that stays is the new block's own 0, not the 1 of the bus that was written.
    ASSERT_TRUE(g->SerializeCmp(&back, false, true));
    EXPECT_EQ(g->m_format, 0);
    EXPECT_EQ(back.GetNodeError().str(), "B1 : Format out of range = 2");
}

}  // namespace elem_f_test
