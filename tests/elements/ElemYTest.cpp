// Logic gates, the custom gate, the logical function, flip-flops and the
// Schmitt trigger: records, truth tables at the document's logic levels,
// clocked runs, thresholds, parameter checks, initial conditions and the
// file form.

#include "ElemR.h"
#include "ElemV.h"
#include "ElemY.h"
#include "ElemTestUtil.h"

#include "CustomElemType.h"
#include "Param.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_y_test {

using elemtest::model_names;
using elemtest::set_param;
using elemtest::view_count;

// The digital records with the resistor and the source their circuits need.
const CElemSet& registry()
{
    // The twenty digital rows are listed one by one, so a record added to m_elemtype has to be
    // added here before make or Add can create it by id.
    static const SElemType* const records[] = {
        &CElemY::m_elemtype[0],  &CElemY::m_elemtype[1],  &CElemY::m_elemtype[2],  &CElemY::m_elemtype[3],
        &CElemY::m_elemtype[4],  &CElemY::m_elemtype[5],  &CElemY::m_elemtype[6],  &CElemY::m_elemtype[7],
        &CElemY::m_elemtype[8],  &CElemY::m_elemtype[9],  &CElemY::m_elemtype[10], &CElemY::m_elemtype[11],
        &CElemY::m_elemtype[12], &CElemY::m_elemtype[13], &CElemY::m_elemtype[14], &CElemY::m_elemtype[15],
        &CElemY::m_elemtype[16], &CElemY::m_elemtype[17], &CElemY::m_elemtype[18], &CElemY::m_elemtype[19],
        &CElemR::m_elemtype[0],  &CElemV::m_elemtype[0],  nullptr};
    static const CElemSet set(records);
    return set;
}

std::unique_ptr<CElemY> make(const char* id, int model = 0, const char* name = "Y1")
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* y = dynamic_cast<CElemY*>(cmp);
    EXPECT_NE(y, nullptr) << id;
    if (!y) {
        delete cmp;
        return nullptr;
    }
    y->m_name = name;
    // Model 0 keeps the model the component was created with. Another one is set before the custom
    // shape is built, so the build already sees the final model.
    if (model)
        y->m_model = model;
    y->CreateCustom();
    y->UpdateCustom();
    return std::unique_ptr<CElemY>(y);
}

// Joins the shared circuit bench to this file's registry. Tests add sources, the element and its
// loads, and then either solve once, run in time, or build and drive the element's methods
// directly.
class CBench : public CRunBench {
public:
    CBench()
    {
        // The component list needs its element set before the first Add, as the elements are
        // created and looked up by id.
        doc->m_cmps->m_elemset = &registry();
        run_mode = 0;  // constant steps
    }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes, int model = 0,
              std::initializer_list<std::pair<const char*, const char*>> params = {})
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
    }
    // A constant source of v volts on node, against ground.
    void Source(const char* name, int node, double v)
    {
        // Twelve significant digits keep the small offsets the tests use: 2.5 + 1e-9 becomes
        // 2.500000001, whereas the default six digits would round it to 2.5.
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", v);
        Add("V_V", name, {0, node}, mn_V, {{"V", text}});
    }
    // A pulse on node: 0 to 5 V from delay on for width, 1 us edges; it
    // crosses 2.5 V 0.5 us into each edge.
    void Pulse(const char* name, int node, const char* period, const char* width, const char* delay)
    {
        // Width is the flat top without the edges. With delay 50u and width 100u the pulse rises
        // from 50 to 51 us, stays up until 151 us and crosses 2.5 V on the way down at 151.5 us.
        Add("V_V", name, {0, node}, mn_Pulse,
            {{"V0", "0"}, {"V1", "5"}, {"Period", period}, {"Width", width}, {"Rise", "1u"}, {"Fall", "1u"},
             {"Delay", delay}});
    }
};

// ---- records ------------------------------------------------------------------

TEST(ElemYTypes, RowsModelsAndParameters)
{
    struct SRow {
        const char* id;
        int number, pins, views, help;
        const char* descr;
        const char* models;
    };
    const SRow rows[] = {
        {"Y_1", 94, 2, 2, 10830, "Gate", "Logic,Delay,Delay2"},
        {"Y_1_NOT", 115, 2, 2, 10830, "NOT-gate", "Logic,Delay,Delay2"},
        {"Y_2_AND", 95, 3, 2, 10830, "AND gate", "Logic,Delay,Delay2"},
        {"Y_2_NAND", 116, 3, 2, 10830, "NAND gate", "Logic,Delay,Delay2"},
        {"Y_2_OR", 96, 3, 2, 10830, "OR gate", "Logic,Delay,Delay2"},
        {"Y_2_NOR", 117, 3, 2, 10830, "NOR gate", "Logic,Delay,Delay2"},
        {"Y_2_XOR", 97, 3, 2, 10830, "XOR gate", "Logic,Delay,Delay2"},
        {"Y_2_XNOR", 118, 3, 2, 10830, "XNOR gate", "Logic,Delay,Delay2"},
        {"Y_3_AND", 98, 4, 2, 10830, "AND gate", "Logic,Delay,Delay2"},
        {"Y_3_NAND", 119, 4, 2, 10830, "NAND gate", "Logic,Delay,Delay2"},
        {"Y_3_OR", 99, 4, 2, 10830, "OR gate", "Logic,Delay,Delay2"},
        {"Y_3_NOR", 120, 4, 2, 10830, "NOR gate", "Logic,Delay,Delay2"},
        {"Y_3_XOR", 100, 4, 2, 10830, "XOR gate", "Logic,Delay,Delay2"},
        {"Y_3_XNOR", 121, 4, 2, 10830, "XNOR gate", "Logic,Delay,Delay2"},
        {"Y_CUSTOM", 101, 0, 0, 10830, "Custom gate", "Logic,Delay,Delay2"},
        {"Y_FUNCTION", 106, 0, 0, 10840, "Logical function", "Logic,Delay,Delay2"},
        {"Y_FF", 102, 4, 4, 10850, "D flip-flop", "Logic,Delay,Delay2"},
        {"Y_RS", 103, 6, 8, 10860, "SR trigger", "Logic,Delay,Delay2"},
        {"Y_JK", 104, 7, 8, 10870, "JK trigger", "Logic,Delay,Delay2"},
        {"Y_ST", 105, 2, 2, 10880, "Schmitt trigger", "Logic,Delay,Delay2"},
    };
    // Both arrays are indexed by the same i below, so the sizes must agree before the loop starts.
    // A new record without a row here fails at this point.
    ASSERT_EQ(std::size(rows), std::size(CElemY::m_elemtype));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SElemType& t = CElemY::m_elemtype[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(t.id, rows[i].id);
        EXPECT_EQ(t.number, rows[i].number);
        EXPECT_EQ(t.pin_count, rows[i].pins);
        EXPECT_EQ(view_count(t), rows[i].views);
        EXPECT_EQ(t.help, rows[i].help);
        EXPECT_STREQ(t.descr, rows[i].descr);
        EXPECT_EQ(model_names(t.models), rows[i].models);
        // The model list ends at an entry with a null name.
        for (int m = 0; t.models[m].name; ++m)
            EXPECT_EQ(t.models[m].trace_flags, mtV);
    }
    // Model numbers and the parameter names of each set.
    const struct {
        const SElemModel* models;
        const char* names[3];
        int main[3];
    } sets[] = {
        {CElemY::m_models, {"IC", "Delay,IC", "Up,Down,IC"}, {-2, 0, -2}},
        {CElemY::m_models_function, {"f,IC", "f,Delay,IC", "f,Up,Down,IC"}, {0, 0, 0}},
        {CElemY::m_models_rs, {"Dominance,IC", "Delay,Dominance,IC", "Up,Down,Dominance,IC"}, {-2, 0, -2}},
        {CElemY::m_models_st, {"Hysteresis,IC", "Hysteresis,Delay,IC", "Hysteresis,Up,Down,IC"}, {-2, 1, 1}},
    };
    // Each set keeps its models in this order, and the columns of names and main above follow it.
    const int numbers[3] = {mn_Logic, mn_Delay, mn_Delay2};
    for (const auto& s : sets) {
        for (int m = 0; m < 3; ++m) {
            std::string names;
            // Joining the names up to the null entry checks the order of the parameters as well as
            // their presence.
            for (const CParam* p = s.models[m].params; p->m_name; ++p)
                names += (names.empty() ? "" : ",") + std::string(p->m_name);
            EXPECT_EQ(names, s.names[m]);
            EXPECT_EQ(s.models[m].number, numbers[m]);
            EXPECT_EQ(s.models[m].main_param, s.main[m]) << s.names[m];
            EXPECT_EQ(s.models[m].extra, 0);
        }
    }
    auto ff = make("Y_FF");
    EXPECT_EQ(ff->GetPinName(2), AnsiString("Q"));
    EXPECT_EQ(ff->GetPinName(3), AnsiString("-Q"));
    EXPECT_EQ(ff->GetPinName(0), AnsiString());
    EXPECT_EQ(ff->GetCmpPinType(0), 2);
    // The custom types' own shapes.
    auto g = make("Y_CUSTOM");
    // Four inputs and one output by default, which is why the custom gate's truth tables have 16
    // digits.
    EXPECT_EQ(g->m_node_count, 5);
    auto f = make("Y_FUNCTION");
    // Three inputs and one output by default. A new function passes its first input on, as the
    // table 00001111 for "b1" shows.
    EXPECT_EQ(f->m_node_count, 4);
    EXPECT_EQ(f->m_f, AnsiString("b1"));
}

// ---- truth tables -------------------------------------------------------------

// Static solutions at the document's levels -1 V / 3.3 V with threshold
// 1.2 V: the output node sits exactly on the level of the gate's result.
TEST(ElemYLogic, TruthTablesAtTheDocumentLevels)
{
    struct SCase {
        const char* id;
        int view;
        int kind;               // custom gate kind
        const char* f;          // logical function
        const char* table;      // the output for inputs 0..2^n-1, input 0 the high bit
    };
    // View 1 inverts a gate, so its table is the digit-by-digit complement of view 0. The custom
    // gate's kinds 0, 1 and 2 behave as AND, OR and XOR; the third custom row is the XOR seen
    // through view 1. For "b1 && !b3" row 4 is 100 and gives 1, while row 5 is 101 and gives 0.
    const SCase cases[] = {
        {"Y_1", 0, 0, nullptr, "01"},         {"Y_1", 1, 0, nullptr, "10"},
        {"Y_2_AND", 0, 0, nullptr, "0001"},   {"Y_2_AND", 1, 0, nullptr, "1110"},
        {"Y_2_OR", 0, 0, nullptr, "0111"},    {"Y_2_OR", 1, 0, nullptr, "1000"},
        {"Y_2_XOR", 0, 0, nullptr, "0110"},   {"Y_2_XOR", 1, 0, nullptr, "1001"},
        {"Y_3_AND", 0, 0, nullptr, "00000001"}, {"Y_3_AND", 1, 0, nullptr, "11111110"},
        {"Y_3_OR", 0, 0, nullptr, "01111111"},  {"Y_3_OR", 1, 0, nullptr, "10000000"},
        {"Y_3_XOR", 0, 0, nullptr, "01101001"}, {"Y_3_XOR", 1, 0, nullptr, "10010110"},
        {"Y_CUSTOM", 0, 0, nullptr, "0000000000000001"},
        {"Y_CUSTOM", 0, 1, nullptr, "0111111111111111"},
        {"Y_CUSTOM", 1, 2, nullptr, "1001011001101001"},
        {"Y_FUNCTION", 0, 0, "b1", "00001111"},
        {"Y_FUNCTION", 0, 0, "b1 && !b3", "00001010"},
    };
    // These differ from the 0 V, 5 V and 2.5 V that the other tests rely on, so an output that
    // ignored the document's levels would miss the expected voltage.
    const double lo = -1, hi = 3.3;
    for (const SCase& c : cases) {
        // The number of inputs comes from the table's length: 2, 4, 8 or 16 digits stand for 1, 2,
        // 3 or 4 inputs. A table of another length would be taken for four inputs.
        const int n = static_cast<int>(std::string(c.table).size()) == 2 ? 1
                      : std::string(c.table).size() == 4                ? 2
                      : std::string(c.table).size() == 8                ? 3
                                                                        : 4;
        for (int row = 0; row < (1 << n); ++row) {
            SCOPED_TRACE(std::string(c.id) + " view " + std::to_string(c.view) + " row " + std::to_string(row));
            CBench b;
            b.doc->low = lo;
            b.doc->high = hi;
            b.doc->thr = 1.2;
            std::vector<int> nodes;
            for (int i = 0; i < n; ++i) {
                // Input 0 takes the highest bit. With n = 3, row 4 is 100, so input 0 is high and
                // inputs 1 and 2 are low.
                const bool one = (row >> (n - 1 - i)) & 1;
                b.Source(("V" + std::to_string(i)).c_str(), i + 1, one ? hi : lo);
                nodes.push_back(i + 1);
            }
            // The output comes after the inputs in pin order. Node 10 is clear of the input nodes,
            // which reach 4 at most.
            nodes.push_back(10);
            auto* y = dynamic_cast<CElemY*>(b.Add(c.id, "Y1", nodes));
            ASSERT_NE(y, nullptr);
            // View, kind and function are set on the component after Add but before the solve,
            // which has to see them.
            y->m_view = c.view;
            if (y->m_type_no == tn_Y_CUSTOM)
                y->m_logic_state = c.kind;
            if (c.f)
                y->m_f = c.f;
            b.Add("R_R", "RL", {10, 0}, mn_R, {{"R", "1k"}});
            ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
            const int want = c.table[row] - '0';
            // The logical state and the node voltage are checked separately: the first can be
            // right while the output stage puts out the wrong level.
            EXPECT_EQ(y->m_state, want);
            EXPECT_NEAR(b.Volt(y, y->OutPin()), want ? hi : lo, 1e-12);
        }
    }
}

// An input exactly at the threshold reads low; just above, high.
TEST(ElemYLogic, InputAtTheThresholdIsLow)
{
    // The threshold here is 2.5 V without any setting. An input counts as high only when it is
    // strictly above it, so equality must give 0.
    for (const auto& [v, want] : {std::pair{2.5, 0}, std::pair{2.5 + 1e-9, 1}}) {
        CBench b;
        b.Source("V0", 1, v);
        auto* y = dynamic_cast<CElemY*>(b.Add("Y_1", "Y1", {1, 2}));
        b.Add("R_R", "RL", {2, 0}, mn_R, {{"R", "1k"}});
        ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
        EXPECT_EQ(y->m_state, want) << v;
        EXPECT_NEAR(b.Volt(y, 1), want ? 5.0 : 0.0, 1e-12);
    }
}

// The palette's inverted gates become the plain gate in view 1.
TEST(ElemYLogic, PaletteInvertedGatesBecomeThePlainGateInView1)
{
    const std::pair<const char*, int> rows[] = {{"Y_1_NOT", tn_Y_1},       {"Y_2_NAND", tn_Y_2_AND},
                                                {"Y_2_NOR", tn_Y_2_OR},    {"Y_2_XNOR", tn_Y_2_XOR},
                                                {"Y_3_NAND", tn_Y_3_AND},  {"Y_3_NOR", tn_Y_3_OR},
                                                {"Y_3_XNOR", tn_Y_3_XOR}};
    for (const auto& [id, base] : rows) {
        auto y = make(id);
        // The conversion changes the component in place. Type number, type record and view have to
        // move together, since a record left behind would still describe the inverted gate.
        registry().ConvertSelectionToCmp(y.get());
        EXPECT_EQ(y->m_type_no, base) << id;
        EXPECT_EQ(y->m_view, 1) << id;
        EXPECT_EQ(y->m_type->number, base) << id;
    }
}

// ---- clocked runs -------------------------------------------------------------

struct SEdge {
    // A change of the output: the time it was first seen or is expected, and the level after it.
    double t;
    int q;
};

// Clock on node 2: rising at 50.5 + 200k us, falling at 151.5 + 200k us.
// D on node 1: high from 300.5 us to 801.5 us, away from every clock edge.
TEST(ElemYClocked, OutputsChangeOnlyAtTheActiveClockEdge)
{
    struct SCase {
        const char* id;
        int view;
        std::vector<SEdge> edges;
    };
    // Only clock edges that find a different D leave a trace. For the flip-flop in view 0 the edge
    // at 250.5 us still finds D low and the one at 650.5 us still finds it high, so 450.5 and
    // 850.5 us remain.
    const SCase cases[] = {
        // The first rising edge with D high is 450.5 us, with D low again
        // 850.5 us.
        {"Y_FF", 0, {{450.5e-6, 1}, {850.5e-6, 0}}},
        // View 2 clocks on the falling edge: 351.5 and 951.5 us.
        {"Y_FF", 2, {{351.5e-6, 1}, {951.5e-6, 0}}},
        // J = K = 1 toggles on every rising edge.
        {"Y_JK", 0, {{50.5e-6, 1}, {250.5e-6, 0}, {450.5e-6, 1}, {650.5e-6, 0}, {850.5e-6, 1}}},
        // The SR trigger samples D like the flip-flop.
        {"Y_RS", 0, {{450.5e-6, 1}, {850.5e-6, 0}}},
    };
    // A step is longer than the 1 us edges of the pulses, so a crossing can lie between two
    // solutions and is seen only at a later one. The time tolerance below is therefore given in
    // steps.
    const double step = 2e-6;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " view " + std::to_string(c.view));
        CBench b;
        b.Pulse("VC", 2, "200u", "100u", "50u");
        // Pins 0 to 3 are the data input, the clock, Q and -Q. The longer lists put pins 4 and 5
        // on ground, and for the JK trigger node 1 feeds pin 0 and pin 6, so J and K are both at 5
        // V.
        std::vector<int> nodes = {1, 2, 3, 4};
        if (std::string(c.id) == "Y_JK") {
            b.Source("VJ", 1, 5);
            nodes = {1, 2, 3, 4, 0, 0, 1};
        } else {
            // The period of 2 ms is longer than the run of 1 ms, so D has a single pulse.
            b.Pulse("VD", 1, "2m", "500u", "300u");
            if (std::string(c.id) == "Y_RS")
                nodes = {1, 2, 3, 4, 0, 0};
        }
        auto* y = dynamic_cast<CElemY*>(b.Add(c.id, "Y1", nodes));
        ASSERT_NE(y, nullptr);
        y->m_view = c.view;
        b.Add("R_R", "R1", {3, 0}, mn_R, {{"R", "1k"}});
        b.Add("R_R", "R2", {4, 0}, mn_R, {{"R", "1k"}});
        std::vector<SEdge> edges;
        // The -1 keeps the first solution from counting as a change of the output.
        int last = -1, wrong = 0;
        std::string err;
        ASSERT_TRUE(b.Run(step, 1e-3, [&](double t) {
            const int q = b.Volt(y, 2) > 2.5 ? 1 : 0;
            // Counts each point where Q is not exactly at 0 V or 5 V or -Q is not its opposite.
            // One counter gives one failure at the end instead of one for each time point.
            if (std::fabs(b.Volt(y, 2) - 5 * q) > 1e-12 || std::fabs(b.Volt(y, 3) - 5 * (1 - q)) > 1e-12)
                ++wrong;
            if (last >= 0 && q != last)
                edges.push_back({t, q});
            last = q;
        }, err)) << err;
        EXPECT_EQ(wrong, 0);
        // The sizes must match before the loop reads c.edges by the index of edges.
        ASSERT_EQ(edges.size(), c.edges.size());
        // The first solution after the edge comes within two steps.
        for (size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i].q, c.edges[i].q) << i;
            EXPECT_NEAR(edges[i].t, c.edges[i].t, 2 * step) << i;
            // The output may lag the clock by up to two steps but must not lead it. The 1e-9 s
            // only covers rounding of the time.
            EXPECT_GE(edges[i].t, c.edges[i].t - 1e-9) << i;
        }
    }
}

// Set and reset both active with Dominance None: Q and -Q both high; when
// released the trigger goes to Q = 0, -Q = 1.
TEST(ElemYClocked, SetAndResetTogetherThenReleased)
{
    CBench b;
    b.Source("VS", 5, 5);
    // Node 5 drives pins 4 and 5, set and reset, together. The data and clock pins are on ground,
    // so no clock edge can take part.
    auto* y = dynamic_cast<CElemY*>(b.Add("Y_RS", "Y1", {0, 0, 3, 4, 5, 5}));
    b.Add("R_R", "R1", {3, 0}, mn_R, {{"R", "1k"}});
    b.Add("R_R", "R2", {4, 0}, mn_R, {{"R", "1k"}});
    ASSERT_EQ(b.SolveSettled(), 0) << b.Error();
    EXPECT_NEAR(b.Volt(y, 2), 5, 1e-12);
    EXPECT_NEAR(b.Volt(y, 3), 5, 1e-12);
    EXPECT_EQ(y->m_last_clock, -1);
    // Released: both inputs low.
    b.calc.Y[static_cast<size_t>(CRunBench::Node(y, 4))] = 0;
    // The inputs are changed in the solution vector itself, without a new solve. Pins 4 and 5
    // share node 5, so both writes reach the same entry.
    b.calc.Y[static_cast<size_t>(CRunBench::Node(y, 5))] = 0;
    bool changed = false;
    // The return value reports success; that the outputs moved is told only by changed, which is
    // why it starts as false.
    EXPECT_TRUE(y->CheckZone(&b.calc, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(y->m_q, 0);
    EXPECT_EQ(y->m_nq, 1);
}

// With the Delay model a pulse shorter than Delay never reaches the output;
// a longer one arrives Delay later.
TEST(ElemYClocked, DelaySwallowsShortPulses)
{
    struct SCase {
        const char* width;
        std::vector<SEdge> edges;
    };
    // With width 20u the input is above 2.5 V from 50.5 to 71.5 us, 21 us in all and less than the
    // delay of 30 us, so no edge is expected. With 100u the edges come at 80.5 and 181.5 us.
    const SCase cases[] = {{"20u", {}}, {"100u", {{50.5e-6 + 30e-6, 1}, {151.5e-6 + 30e-6, 0}}}};
    const double step = 2e-6;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.width);
        CBench b;
        // A period of 1 s leaves one pulse in the 300 us of the run.
        b.Pulse("VI", 1, "1", c.width, "50u");
        auto* y = dynamic_cast<CElemY*>(b.Add("Y_1", "Y1", {1, 2}, mn_Delay, {{"Delay", "30u"}}));
        b.Add("R_R", "R1", {2, 0}, mn_R, {{"R", "1k"}});
        std::vector<SEdge> edges;
        int last = -1;
        std::string err;
        ASSERT_TRUE(b.Run(step, 300e-6, [&](double t) {
            const int q = b.Volt(y, 1) > 2.5 ? 1 : 0;
            if (last >= 0 && q != last)
                edges.push_back({t, q});
            last = q;
        }, err)) << err;
        // For the short pulse both lists are empty, so this comparison is the whole check and the
        // loop below does not run.
        ASSERT_EQ(edges.size(), c.edges.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i].q, c.edges[i].q);
            EXPECT_NEAR(edges[i].t, c.edges[i].t, 2 * step);
        }
    }
}

// ---- Schmitt trigger ----------------------------------------------------------

// Threshold 2.5 V: with Hysteresis 0.1 up above 2.55 V, down below 2.45 V;
// inverted in view 1; Hysteresis 0 switches at the threshold both ways.
TEST(ElemYSchmitt, ThresholdsOfTheHysteresis)
{
    struct SCase {
        int view;
        const char* hyst;
        std::vector<std::pair<double, int>> steps;  // input, state afterwards
    };
    // Hysteresis is the full width, so 0.1 puts the limits 0.05 V either side of 2.5 V. Each step
    // starts from the state the one before it left, so the order matters: between the limits 2.54
    // V keeps a 0 and 2.46 V keeps a 1. With Hysteresis 0 an input of exactly 2.5 V also keeps the
    // state it finds.
    const SCase cases[] = {
        {0, "0.1", {{2.54, 0}, {2.551, 1}, {2.46, 1}, {2.451, 1}, {2.449, 0}, {2.54, 0}}},
        {1, "0.1", {{2.46, 0}, {2.449, 1}, {2.54, 1}, {2.551, 0}}},
        {0, "0", {{2.5, 0}, {2.501, 1}, {2.5, 1}, {2.499, 0}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.view) + " " + c.hyst);
        CBench b;
        b.Source("V0", 1, 0);
        auto* y = dynamic_cast<CElemY*>(b.Add("Y_ST", "Y1", {1, 2}, 0, {{"Hysteresis", c.hyst}}));
        y->m_view = c.view;
        b.Add("R_R", "R1", {2, 0}, mn_R, {{"R", "1k"}});
        ASSERT_TRUE(b.Build());
        y->m_state = y->m_q = c.view == 1 ? 0 : 0;
        for (const auto& [v, want] : c.steps) {
            // The input is put straight into the solution vector and the element is asked to judge
            // it. No solve lies between, so the value is exact and the state depends on this step
            // and the last state alone.
            b.calc.Y[static_cast<size_t>(CRunBench::Node(y, 0))] = v;
            bool changed = false;
            EXPECT_TRUE(y->CheckZone(&b.calc, true, changed));
            EXPECT_EQ(y->m_state, want) << v;
            EXPECT_EQ(y->m_q, want) << v;
        }
    }
}

// ---- parameter checks ---------------------------------------------------------

TEST(ElemYParams, ChecksAndTheirMessages)
{
    // Marks a formula as one that could not be evaluated, without having to write a faulty text.
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    struct SCase {
        const char* id;
        int model;
        std::function<void(CElemY&)> setup;
        const char* errors;
    };
    // Cases with an empty text show that a bad value is ignored when the type or model does not
    // use it, such as Down under Delay or Hysteresis on a plain gate. The field m_delay serves two
    // models and is reported as Delay in one and as Up in the other.
    const SCase cases[] = {
        {"Y_2_AND", mn_Logic, [](CElemY& y) { y.m_delay.SetFormulaVal(-1); }, ""},
        {"Y_ST", mn_Logic, [&](CElemY& y) { bad(y.m_hysteresis); }, "Y1 : Hysteresis : formula error\n"},
        {"Y_ST", mn_Logic, [](CElemY& y) { y.m_hysteresis.SetFormulaVal(INFINITY); }, "Y1 : Hysteresis = infinite\n"},
        {"Y_ST", mn_Logic, [](CElemY& y) { y.m_hysteresis.SetFormulaVal(-0.1); }, "Y1 : Hysteresis < 0\n"},
        {"Y_1", mn_Logic, [](CElemY& y) { y.m_hysteresis.SetFormulaVal(-0.1); }, ""},
        {"Y_1", mn_Delay, [&](CElemY& y) { bad(y.m_delay); }, "Y1 : Delay : formula error\n"},
        {"Y_FF", mn_Delay, [](CElemY& y) { y.m_delay.SetFormulaVal(INFINITY); }, "Y1 : Delay = infinite\n"},
        {"Y_RS", mn_Delay, [](CElemY& y) { y.m_delay.SetFormulaVal(-1e-9); }, "Y1 : Delay < 0\n"},
        {"Y_JK", mn_Delay, [](CElemY& y) { y.m_down.SetFormulaVal(-1); }, ""},
        {"Y_2_OR", mn_Delay2, [&](CElemY& y) { bad(y.m_delay); }, "Y1 : Up : formula error\n"},
        {"Y_2_OR", mn_Delay2, [](CElemY& y) { y.m_down.SetFormulaVal(INFINITY); }, "Y1 : Down = infinite\n"},
        {"Y_ST", mn_Delay2,
         [](CElemY& y) {
             // Three bad values at once: the check goes on after the first and reports them in the
             // order Hysteresis, Up, Down.
             y.m_hysteresis.SetFormulaVal(-1);
             y.m_delay.SetFormulaVal(-1);
             y.m_down.SetFormulaVal(-1);
         },
         "Y1 : Hysteresis < 0\nY1 : Up < 0\nY1 : Down < 0\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.errors);
        CBench b;
        // The pin count comes from the type record, so one line fits each type. All pins go to
        // ground, which is enough as the circuit is never solved.
        auto* y = dynamic_cast<CElemY*>(b.Add(c.id, "Y1", std::vector<int>(static_cast<size_t>(
                                                  registry().GetElemType(AnsiString(c.id))->pin_count), 0),
                                              c.model));
        ASSERT_NE(y, nullptr);
        c.setup(*y);
        // Cleared just before the check, so the text compared below comes from CheckParams alone.
        b.calc.ClearError();
        EXPECT_EQ(y->CheckParams(&b.calc), std::string(c.errors).empty());
        EXPECT_EQ(b.Error(), c.errors);
    }
}

// Two outputs on one node: the solver's short-circuit text.
TEST(ElemYParams, TwoOutputsOnOneNodeFailTheBuild)
{
    CBench b;
    b.Add("Y_1", "Y1", {0, 2});
    b.Add("Y_1", "Y2", {0, 2});
    // The conflict may be reported by either step. FillMatr runs only when Build has succeeded,
    // and the test passes if one of them fails.
    EXPECT_FALSE(b.Build() && b.calc.FillMatr());
    EXPECT_NE(b.Error().find("Short circuit: "), std::string::npos) << b.Error();
}

// ---- initial conditions, view keys --------------------------------------------

// Without store the names only: "IC", not "IC=".
TEST(ElemYIC, SaveICTexts)
{
    auto y = make("Y_FF");
    EXPECT_EQ(y->SaveIC(false), AnsiString("IC"));
    // With true the current state is stored in m_ic as well as put into the text. Going to 1 and
    // then back to 0 shows that the stored value is overwritten both ways.
    y->m_state = 1;
    EXPECT_EQ(y->SaveIC(true), AnsiString("IC=High"));
    EXPECT_EQ(y->m_ic, 1);
    y->m_state = 0;
    EXPECT_EQ(y->SaveIC(true), AnsiString("IC=Low"));
    EXPECT_EQ(y->m_ic, 0);
}

TEST(ElemYIC, ModeZeroStartsFromIC)
{
    auto y = make("Y_JK");
    y->m_ic = 1;
    // A clock level left from an earlier run, which mode 0 must discard: m_last_clock is expected
    // to be -1 afterwards.
    y->m_last_clock = 1;
    // Mode 0 needs no calculator, so null is passed. It copies m_ic to the state and Q and gives
    // -Q and its target the opposite value.
    EXPECT_TRUE(y->CalcFunc(nullptr, 0, 0));
    EXPECT_EQ(y->m_state, 1);
    EXPECT_EQ(y->m_q, 1);
    EXPECT_EQ(y->m_nq, 0);
    EXPECT_EQ(y->m_nq_target, 0);
    EXPECT_EQ(y->m_last_clock, -1);
    EXPECT_EQ(y->m_q_time, -999);
}

TEST(ElemYIC, PlusMinusViewCyclesTheGateKinds)
{
    struct SCase {
        const char* id;
        int view, step;
        int type, new_view;
        bool wrapped;
    };
    // The two-input gates run through AND, OR and XOR, each in view 0 and then view 1. One step
    // back from AND in view 0 therefore gives XOR in view 1, and going round that ring still
    // returns false. Types outside it only cycle their views and return true on wrapping: view 3
    // plus 1 is 0 for the four views of Y_FF.
    const SCase cases[] = {
        {"Y_2_AND", 1, 1, tn_Y_2_OR, 0, false},  {"Y_2_AND", 0, -1, tn_Y_2_XOR, 1, false},
        {"Y_3_XOR", 1, 1, tn_Y_3_AND, 0, false}, {"Y_2_AND", 0, 1, tn_Y_2_AND, 1, false},
        {"Y_FF", 3, 1, tn_Y_FF, 0, true},        {"Y_JK", 0, -1, tn_Y_JK, 7, true},
    };
    for (const SCase& c : cases) {
        auto y = make(c.id);
        y->m_view = c.view;
        EXPECT_EQ(y->PlusMinusView(c.step), c.wrapped) << c.id;
        EXPECT_EQ(y->m_type_no, c.type) << c.id;
        EXPECT_EQ(y->m_type->number, c.type) << c.id;
        EXPECT_EQ(y->m_view, c.new_view) << c.id;
    }
    auto g = make("Y_CUSTOM");
    g->m_view = 1;
    // The custom gate keeps its type and changes its kind in m_logic_state instead, so stepping on
    // from view 1 gives the next kind in view 0.
    EXPECT_FALSE(g->PlusMinusView(1));
    EXPECT_EQ(g->m_logic_state, 1);
    EXPECT_EQ(g->m_view, 0);
}

// ---- file form ----------------------------------------------------------------

TEST(ElemYXml, SchematicFileReadsAndWritesBackTheSame)
{
    CDoc doc;
    // Without the wrapper a fatal failure in the helper would return here and the test would go on
    // with a document that was not read.
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemY_logic.zq9"));

    const auto get = [&](const char* name) { return dynamic_cast<CElemY*>(doc.m_cmps->GetCmp(AnsiString(name))); };
    CElemY *g = get("Y1"), *rs = get("Y2"), *st = get("Y3"), *c = get("Y4"), *f = get("Y5");
    ASSERT_TRUE(g && rs && st && c && f);
    EXPECT_EQ(g->m_model, mn_Delay);
    EXPECT_EQ(g->m_view, 1);
    EXPECT_EQ(g->m_delay.m_value, 1e-6);
    EXPECT_EQ(rs->m_model, mn_Delay2);
    EXPECT_EQ(rs->m_dominance, 2);
    EXPECT_EQ(rs->m_down.m_value, 2e-6);
    EXPECT_EQ(rs->m_ic, 1);
    EXPECT_EQ(st->m_hysteresis.m_value, 0.2);
    EXPECT_EQ(c->m_logic_state, 2);
    EXPECT_EQ(f->m_f, AnsiString("b1 && b2"));
}

// Values that would give an impossible state are refused; the old stay.
TEST(ElemYXml, OutOfRangeValuesAreRefused)
{
    auto y = make("Y_RS");
    CXMLNode node("Cmp");
    ASSERT_TRUE(y->SerializeCmp(&node, false, true));
    AnsiString written;
    node.WriteToString(written);
    std::string text = written.str();
    // The values are changed in text the component wrote itself, so the rest of the node stays
    // valid. The search must succeed, or the refusal below would be tested on unchanged input.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"dominance=\"0\"", "dominance=\"5\""},
                                   {"ic=\"0\"", "ic=\"2\""}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(AnsiString(text.c_str()), 1), 0);
    auto fresh = make("Y_RS");
    // Set to 1 to differ from both the written 0 and the refused 5, so that a kept value can be
    // told from a reset one.
    fresh->m_dominance = 1;
    // A refused value does not make reading fail: the call returns true and the messages are
    // gathered in the node's error, separated by line breaks.
    EXPECT_TRUE(fresh->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(), AnsiString("Y1 : Dominance out of range = 5\nY1 : IC out of range = 2"));
    EXPECT_EQ(fresh->m_dominance, 1);
    EXPECT_EQ(fresh->m_ic, 0);
}

}  // namespace elem_y_test
