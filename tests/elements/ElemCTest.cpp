// Capacitors: type records, parameters and their checks, the file form,
// initial conditions, schematic tools, the stamps of every kind of solution,
// static solutions and the zone changes of the PWL model.

#include "ElemCLTestBench.h"

#include "CirTools.h"
#include "Param.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_c_test {

using namespace cltest;
using elemtest::kInf;
using elemtest::param_texts;
using elemtest::set_param;

// ---- records ------------------------------------------------------------------

TEST(ElemCTypes, RecordsAsRegistered)
{
    // The rows stand in the order of CElemC::m_elemtype, since one index walks both tables. The
    // number and pin count are checked a second time on a component made from the id.
    const STypeRow rows[] = {
        {"C_C", 7, 2, "Capacitor", 10120, 1, "C,PWL,SubCir"},
        {"C_VCC", 8, 4, "Voltage controlled\ncapacitor", 10130, 1, "PWL"},
        {"C_CCC", 9, 4, "Current controlled\ncapacitor", 10140, 1, "PWL"},
        {"_C_C45", 10, 2, "Capacitor", 10120, 2, "C,PWL,SubCir"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        ExpectTypeRow(CElemC::m_elemtype[i], rows[i]);
        auto cmp = make<CElemC>(rows[i].id);
        ASSERT_TRUE(cmp);
        EXPECT_EQ(cmp->m_type_no, rows[i].number);
        EXPECT_EQ(cmp->m_node_count, rows[i].pins);
    }
    // The controlled capacitors swap pins 3 and 4 in their second layout.
    for (int t : {1, 2}) {
        // Pins count from 0 here, so pins[2] is pin 3. The unequal x positions in view 0 give the
        // swap check its meaning: with equal ones a second layout that swaps nothing would pass
        // too. The null pins of views[2] mark the end after two layouts.
        const SElemView* v = CElemC::m_elemtype[t].views;
        EXPECT_EQ(v[0].pins[2].m_pos.x, v[1].pins[3].m_pos.x);
        EXPECT_EQ(v[0].pins[3].m_pos.x, v[1].pins[2].m_pos.x);
        EXPECT_NE(v[0].pins[2].m_pos.x, v[0].pins[3].m_pos.x);
        EXPECT_EQ(v[2].pins, nullptr);
    }
    // The search wraps round to C_C and passes over _C_C45, although that one follows C_CCC in the
    // table: the 45 degree form is not offered as a type of its own.
    EXPECT_EQ(registry().FindNextType('C', "C_CCC"), AnsiString("C_C"));
}

TEST(ElemCTypes, ModelsAndParameterTables)
{
    // The flags shared by the PWL rows. They differ from those of model C by mtState, as PWL has a
    // zone to report.
    const int pwl = mtV | mtI | mtP | mtState;
    const SModelRow rows[] = {
        {CElemC::m_models_c, 0, "C", 13, 0, 1, mtV | mtI | mtP, "C:12:F,IC:12:V"},
        {CElemC::m_models_c, 1, "PWL", 11, -1, 1, pwl, "pwl:17:-,IC:12:V"},
        {CElemC::m_models_c, 2, "SubCir", 10, -2, 0, mtV, ""},
        {CElemC::m_models_vcc, 0, "PWL", 11, -1, 1, pwl, "pwl:17:-,IC:12:V"},
        {CElemC::m_models_ccc, 0, "PWL", 11, -1, 2, pwl, "pwl:17:-,IC:12:V"},
    };
    for (const SModelRow& row : rows)
        ExpectModelRow(row);
}

TEST(ElemCTypes, DefaultsAndCaptions)
{
    // c is the value a fresh component holds in m_c, captions the PWL captions joined by bars. The
    // controlled types start with C = 0 and have no Q(V) caption.
    struct SCase {
        const char* id;
        double c;
        const char* captions;
    };
    const SCase cases[] = {
        {"C_C", 1, "V|C, F|C(V)|Q(V)"},
        {"_C_C45", 1, "V|C, F|C(V)|Q(V)"},
        {"C_VCC", 0, "V|C, F|C(V)|"},
        {"C_CCC", 0, "A|C, F|C(I)|"},
    };
    for (const SCase& c : cases) {
        auto cmp = make<CElemC>(c.id);
        ASSERT_TRUE(cmp);
        EXPECT_EQ(cmp->m_c.m_value, c.c) << c.id;
        EXPECT_TRUE(cmp->m_ic.IsFormulaEmpty()) << c.id;
        EXPECT_TRUE(std::isnan(cmp->m_voltage)) << c.id;
        EXPECT_EQ(captions(cmp->m_pwl), c.captions);
    }
    auto c = make<CElemC>("C_C");
    const std::map<std::string, std::string> texts = {{"C", "1"}, {"IC", ""}};
    EXPECT_EQ(param_texts(*c), texts);
    // The parameter list follows m_model at once: the same component now shows its pwl text in
    // place of C, while IC belongs to both models.
    c->m_model = mn_PWL;
    EXPECT_EQ(param_texts(*c), (std::map<std::string, std::string>{{"pwl", "1.0"}, {"IC", ""}}));
}

TEST(ElemCTypes, PinTypes)
{
    // Capacitor pins carry the capacitor bit; the voltage-sensing control
    // pins only sense, the current-sensing ones conduct.
    struct SCase {
        const char* id;
        std::vector<int> types;
    };
    // 5 is the conducting bit 1 plus the capacitor bit 4; 2 is a pin that senses without
    // conducting. So C_CCC has plain conducting control pins, C_VCC has not.
    for (const SCase& c : {SCase{"C_C", {5, 5}}, SCase{"C_VCC", {5, 5, 2, 2}}, SCase{"C_CCC", {5, 5, 1, 1}}}) {
        auto cmp = make<CElemC>(c.id);
        ASSERT_TRUE(cmp);
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(cmp->GetCmpPinType(static_cast<int>(i)), c.types[i]) << c.id << " pin " << i;
    }
}

// ---- parameter checks -----------------------------------------------------------

TEST(ElemCParams, ChecksOnlyTheFormulaOfModelC)
{
    struct SCase {
        const char* name;
        // Changes the freshly added component just before CheckParams runs on it.
        std::function<void(CElemC&)> setup;
        const char* error;  // empty: passes
    };
    const SCase cases[] = {
        {"default", [](CElemC&) {}, ""},
        {"formula_error", [](CElemC& c) { c.m_c.m_invalid = true; }, "C1 : C : formula error\n"},
        {"infinite_allowed", [](CElemC& c) { c.m_c.SetFormulaVal(INFINITY); }, ""},
        {"pwl_ignores_c",
         [](CElemC& c) {
             // The bad C formula stays in place while the model is PWL, so a check that looked at
             // m_c without asking for the model would report it here.
             c.m_model = mn_PWL;
             c.m_c.m_invalid = true;
         },
         ""},
        {"ic_not_checked", [](CElemC& c) { c.m_ic.m_invalid = true; }, ""},
    };
    for (const SCase& c : cases) {
        CBench bench;
        CElemC* cap = bench.Add<CElemC>("C_C", "C1", {1, 0});
        c.setup(*cap);
        // An empty error text stands for the result true, so one field gives both the return value
        // and the message expected.
        EXPECT_EQ(cap->CheckParams(&bench.calc), c.error[0] == 0) << c.name;
        EXPECT_EQ(bench.calc.error, AnsiString(c.error)) << c.name;
    }
}

// ---- file form ------------------------------------------------------------------

TEST(ElemCFile, EveryTypeAndModelReadsBack)
{
    struct SCase {
        const char* id;
        int model;
        // The attribute names in the order they are written. C_C with PWL still stores the value c
        // but not its text c_txt; the controlled types store neither.
        const char* attributes;
    };
    const SCase cases[] = {
        {"C_C", mn_C, "type,id,name,descr,view,node0,node1,model,c,c_txt,ic,ic_txt"},
        {"C_C", mn_PWL, "type,id,name,descr,view,node0,node1,model,pwl,pwlf,pwlm,c,ic,ic_txt"},
        {"_C_C45", mn_C, "type,id,name,descr,view,node0,node1,model,c,c_txt,ic,ic_txt"},
        {"C_VCC", mn_PWL, "type,id,name,descr,view,node0,node1,node2,node3,model,pwl,pwlf,pwlm,ic,ic_txt"},
        {"C_CCC", mn_PWL, "type,id,name,descr,view,node0,node1,node2,node3,model,pwl,pwlf,pwlm,ic,ic_txt"},
    };
    for (const SCase& c : cases) {
        auto cap = make<CElemC>(c.id, "C7");
        ASSERT_TRUE(cap);
        cap->m_model = c.model;
        cap->m_nodes[1] = 3;
        set_param(*cap, "IC", "2.5");
        if (c.model == mn_C)
            set_param(*cap, "C", "47u");
        else
            set_param(*cap, "pwl", "1u,2,3u");
        // Puts a value in memory that the file form leaves out. If it were written after all, the
        // attribute list and the C read back below would both differ.
        if (cap->m_type_no == tn_C_VCC || cap->m_type_no == tn_C_CCC)
            cap->m_c.SetFormulaTxt("47u");  // not stored for these types
        EXPECT_EQ(attribute_names(*cap), c.attributes) << c.id;

        auto back = round_trip<CElemC>(*cap);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_model, c.model);
        EXPECT_EQ(back->m_nodes[1], 3);
        EXPECT_EQ(back->m_ic.m_value, 2.5) << c.id;
        if (c.model == mn_PWL)
            EXPECT_EQ(back->m_pwl.m_pwl_text, AnsiString("1u,2,3u"));
        else
            EXPECT_EQ(back->m_c.m_text, AnsiString("47u"));
        // What C must be after reading: 0 for the controlled types, whose 47u was not stored,
        // 47e-6 for model C, and 1 for C_C with PWL, where the untouched default went through the
        // attribute c.
        EXPECT_DOUBLE_EQ(back->m_c.m_value, cap->m_type_no == tn_C_VCC || cap->m_type_no == tn_C_CCC ? 0
                                            : c.model == mn_C                                          ? 47e-6
                                                                                                       : 1)
            << c.id;
    }
}

TEST(ElemCFile, EmptyICStaysEmptyAndGroupsLeaveIt)
{
    auto cap = make<CElemC>("C_C");
    // An empty IC must not come back as 0: empty means no starting voltage, an open capacitor in
    // the static solution, while 0 would hold it at 0 V.
    auto back = round_trip<CElemC>(*cap);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_ic.IsFormulaEmpty());

    // A group copy without initial conditions carries C, never IC.
    auto source = make<CElemC>("C_C", "C1");
    auto member = make<CElemC>("C_C", "C2");
    source->m_c.SetFormulaVal(2e-6);
    source->m_ic.SetFormulaVal(3);
    // The call with false has to come first. The call with true fills the member's IC, after which
    // a check for an empty one could no longer show anything.
    member->CopyGroupParams(source.get(), false);
    EXPECT_EQ(member->m_c.m_value, 2e-6);
    EXPECT_TRUE(member->m_ic.IsFormulaEmpty());
    member->CopyGroupParams(source.get(), true);
    EXPECT_EQ(member->m_ic.m_value, 3);
}

TEST(ElemCFile, SchematicFileReadsAndWritesBackTheSame)
{
    const std::string text = cmps_text_of("ElemC_types.zq9");
    std::string written;
    auto doc = doc_of(text, written);
    // The text must match character for character, so names, order and number forms written as
    // 1e-6 have to survive reading. The casts below also prove that the reader made objects of
    // class CElemC.
    EXPECT_EQ(written, text);
    ASSERT_EQ(doc->m_cmps->GetCount(), 4);
    auto* c1 = dynamic_cast<CElemC*>(doc->m_cmps->GetCmp(AnsiString("C1")));
    auto* c2 = dynamic_cast<CElemC*>(doc->m_cmps->GetCmp(AnsiString("C2")));
    auto* c3 = dynamic_cast<CElemC*>(doc->m_cmps->GetCmp(AnsiString("C3")));
    ASSERT_TRUE(c1 && c2 && c3);
    EXPECT_DOUBLE_EQ(c1->m_c.m_value, 47e-6);
    EXPECT_EQ(c1->m_ic.m_value, 2.5);
    EXPECT_EQ(c2->m_type_no, tn_C_C45);
    EXPECT_EQ(c2->m_model, mn_PWL);
    EXPECT_EQ(c2->m_pwl.m_pwl_text, AnsiString("1e-6,2,3e-6"));
    EXPECT_TRUE(c2->m_ic.IsFormulaEmpty());
    EXPECT_EQ(c3->m_view, 1);
    EXPECT_EQ(c3->m_ic.m_value, -3);
}

// ---- initial conditions and tools -----------------------------------------------------

TEST(ElemCIC, SaveICTakesTheRecordedVoltage)
{
    auto cap = make<CElemC>("C_CCC");
    // With false SaveIC returns just the parameter's name. With true it moves m_voltage into m_ic
    // and returns the assignment as text.
    EXPECT_EQ(cap->SaveIC(false), AnsiString("IC"));
    cap->m_voltage = -1.25;
    EXPECT_EQ(cap->SaveIC(true), AnsiString("IC=-1.25"));
    EXPECT_EQ(cap->m_ic.m_value, -1.25);
    EXPECT_FALSE(cap->m_ic.IsFormulaEmpty());
    // No recorded voltage: IC becomes empty again.
    cap->m_voltage = NAN;
    EXPECT_EQ(cap->SaveIC(true), AnsiString("IC="));
    EXPECT_TRUE(cap->m_ic.IsFormulaEmpty());
}

TEST(ElemCIC, ModeZeroStartsFromICOnlyInAFreshCalculation)
{
    auto cap = make<CElemC>("C_C");
    // A zone left over from earlier, to show that mode 0 sets the state back to 0. This mode works
    // without a calculation, hence the null pointer.
    cap->m_state = 3;
    cap->m_ic.SetFormulaVal(4);
    EXPECT_TRUE(cap->CalcFunc(nullptr, 0, 0));
    EXPECT_EQ(cap->m_voltage, 4);
    EXPECT_EQ(cap->m_state, 0);

    // A re-initialisation within the run keeps what the run recorded.
    cap->m_last_model = mn_C;
    cap->m_voltage = 1.5;
    cap->m_ic.SetFormulaEmpty();
    EXPECT_TRUE(cap->CalcFunc(nullptr, 0, 0));
    EXPECT_EQ(cap->m_voltage, 1.5);

    // Last model 0 marks a fresh calculation again: the voltage now comes from IC, and the empty
    // one gives NaN.
    cap->m_last_model = 0;
    EXPECT_TRUE(cap->CalcFunc(nullptr, 0, 0));
    EXPECT_TRUE(std::isnan(cap->m_voltage));
}

TEST(ElemCTools, InitialConditionsAndScaling)
{
    // Expected values follow from 8 uF. Doubling the frequency with R constant halves C (RC), with
    // L constant it quarters C (LC), giving 4 uF and 2 uF. Four times the impedance divides C by
    // 4, giving 2 uF.
    struct SCase {
        const char* name;
        int model;
        SCirTools tools;
        double c;   // C afterwards, from 8 uF
        double ic;  // IC afterwards, from 2 V (NaN: empty)
    };
    // Code 1 sets initial conditions: capacitors 0 empties IC, 1 makes it zero, -1 leaves it. Code
    // 4 scales the frequency, with constant 1, 2 or 3 holding R, C or L; code 5 scales the
    // impedance.
    auto tools = [](int code, int constant, double freq, double imp, int caps) {
        SCirTools t;
        t.code = code;
        t.constant = constant;
        t.freqRatio = freq;
        t.impRatio = imp;
        t.capacitors = caps;
        return t;
    };
    const SCase cases[] = {
        {"ic_empty", mn_C, tools(1, 0, 0, 0, 0), 8e-6, NAN},
        {"ic_zero", mn_C, tools(1, 0, 0, 0, 1), 8e-6, 0},
        {"ic_leave", mn_C, tools(1, 0, 0, 0, -1), 8e-6, 2},
        {"ic_pwl_too", mn_PWL, tools(1, 0, 0, 0, 1), 8e-6, 0},
        {"freq_r_const", mn_C, tools(4, 1, 2, 0, -1), 4e-6, 2},
        {"freq_c_const", mn_C, tools(4, 2, 2, 0, -1), 8e-6, 2},
        {"freq_l_const", mn_C, tools(4, 3, 2, 0, -1), 2e-6, 2},
        {"impedance", mn_C, tools(5, 0, 0, 4, -1), 2e-6, 2},
        {"pwl_not_scaled", mn_PWL, tools(5, 0, 0, 4, -1), 8e-6, 2},
    };
    for (const SCase& c : cases) {
        auto cap = make<CElemC>("C_C");
        cap->m_model = c.model;
        cap->m_c.SetFormulaVal(8e-6);
        cap->m_ic.SetFormulaVal(2);
        // CirTools takes a pointer it may write through, so it gets a copy of the constant case.
        SCirTools t = c.tools;
        cap->CirTools(&t);
        EXPECT_DOUBLE_EQ(cap->m_c.m_value, c.c) << c.name;
        // NaN compares unequal to itself, so the empty IC needs a check of its own.
        if (std::isnan(c.ic))
            EXPECT_TRUE(cap->m_ic.IsFormulaEmpty()) << c.name;
        else
            EXPECT_EQ(cap->m_ic.m_value, c.ic) << c.name;
    }
}

TEST(ElemCModes, GroupsAnd45DegreeTurn)
{
    struct SCase {
        const char* id;
        std::vector<int> groups;
    };
    // Pins with the same number are connected through the component. The sensing pins of C_VCC
    // stand alone as 2 and 3, while those of C_CCC share group 2 because its control current flows
    // between them.
    for (const SCase& c : {SCase{"C_C", {1, 1}}, SCase{"C_VCC", {1, 1, 2, 3}}, SCase{"C_CCC", {1, 1, 2, 2}}}) {
        auto cap = make<CElemC>(c.id);
        EXPECT_TRUE(cap->CalcFunc(nullptr, 14, 0));
        // Mode 14 writes the groups into m_nodes behind the pins' own nodes. Comparing up to the
        // end also checks that there is exactly one group per pin.
        const std::vector<int> groups(cap->m_nodes.begin() + cap->m_node_count, cap->m_nodes.end());
        EXPECT_EQ(groups, c.groups) << c.id;
    }

    auto cap = make<CElemC>("C_C");
    cap->m_c.SetFormulaVal(33e-9);
    cap->m_ic.SetFormulaVal(1);
    // Mode 15 turns C_C into its 45 degree type and mode 16 turns it back. The type record and
    // m_type_no must change together, and the parameters must come through both turns.
    EXPECT_TRUE(cap->CalcFunc(nullptr, 15, 0));
    EXPECT_STREQ(cap->m_type->id, "_C_C45");
    EXPECT_EQ(cap->m_type_no, tn_C_C45);
    EXPECT_TRUE(cap->CalcFunc(nullptr, 15, 0));  // already turned
    EXPECT_STREQ(cap->m_type->id, "_C_C45");
    EXPECT_TRUE(cap->CalcFunc(nullptr, 16, 0));
    EXPECT_STREQ(cap->m_type->id, "C_C");
    EXPECT_EQ(cap->m_c.m_value, 33e-9);
    EXPECT_EQ(cap->m_ic.m_value, 1);

    auto vcc = make<CElemC>("C_VCC");
    // C_VCC has no 45 degree form, so the request succeeds and changes nothing.
    EXPECT_TRUE(vcc->CalcFunc(nullptr, 15, 0));
    EXPECT_STREQ(vcc->m_type->id, "C_VCC");
}

TEST(ElemCModes, TraceNodes)
{
    CBench bench;
    CElemC* cap = bench.Add<CElemC>("C_C", "C1", {2, 1});
    ASSERT_TRUE(bench.Build());
    // Starting values that no right answer has, so an output left unwritten shows up.
    int a = -1, b = -1, x = -1;
    double r = -1;
    EXPECT_TRUE(cap->GetTraceNodes(&bench.calc, 1, a, b, x, r));
    EXPECT_EQ(a, cap->m_nodes[0]);
    EXPECT_EQ(b, cap->m_nodes[1]);
    // The capacitor's current is an unknown of its own, so the trace reads it from that row and
    // needs no resistance: r is 0.
    EXPECT_EQ(x, cap->m_first_extra);
    EXPECT_GT(x, 0);
    EXPECT_EQ(r, 0);
}

// ---- stamps -----------------------------------------------------------------------

struct SStampCase {
    // One component, the kind of solution it is stamped for, and the full list of cells it may
    // leave in the matrices.
    const char* name;
    const char* id;
    int model;
    // Gives the static diagonal cell: 2e-6 yields -1/2e-6 = -5e5 and 4e-6 yields -2.5e5. For C = 0
    // that cell is left out, as the quotient does not exist.
    double c;        // C, or the PWL text's single value
    // Used by the static kinds, and by an infinite C, which keeps its voltage even in a transient.
    // A finite C in a dynamic kind does not stamp it: the transient case records 4 V and has no U
    // cell.
    double voltage;  // recorded voltage (NaN: none)
    int dynamic;
    bool transient;
    // Angular frequency of the AC case, where the dynamic cells become 2e-6 * 1e4 = 2e-2. It is 0
    // elsewhere.
    double omega;
    // Each cell is matrix, row, column and value. U is the right-hand side, so its column is 0.
    std::vector<SCell> cells;
};

// GoogleTest finds this by its name and prints the case's name in failure messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const SStampCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElemCStamps : public ::testing::TestWithParam<SStampCase> {};

TEST_P(ElemCStamps, WriteExactlyTheirCells)
{
    const SStampCase& c = GetParam();
    CBench bench;
    const bool four = registry().GetElemType(c.id)->pin_count == 4;
    CElemC* cap = four ? bench.Add<CElemC>(c.id, "C1", {1, 2, 3, 4}) : bench.Add<CElemC>(c.id, "C1", {1, 2});
    ASSERT_NE(cap, nullptr);
    cap->m_model = c.model;
    // The same number goes into C and into the PWL text, so m_model alone decides which of them is
    // stamped. A single PWL value means one slope without breakpoints.
    cap->m_c.SetFormulaVal(c.c);
    cap->m_pwl.m_pwl_text.sprintf("%.12g", c.c);
    ASSERT_TRUE(bench.Build(c.transient)) << bench.calc.error.str();
    // Set after Build, because a fresh start in mode 0 would replace it with the empty IC, that is
    // NaN.
    cap->m_voltage = c.voltage;
    ASSERT_TRUE(bench.Stamp(c.dynamic, c.omega)) << bench.calc.error.str();
    bench.ExpectCells(cap, c.cells);
}

// Open: x0 = 0 in its own row, entering pin 1's node and leaving pin 2's.
// Dynamic: x0 = C·(dV2 − dV1)/dt, times omega in AC. A recorded voltage is
// a source V2 − V1 = V; statically with −1/C on the diagonal of C.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ElemCStamps,
    ::testing::Values(
        SStampCase{"static_open", "C_C", mn_C, 2e-6, NAN, 0, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, X0, 1}}},
        SStampCase{"static_recorded", "C_C", mn_C, 2e-6, 4, 0, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, N1, -1}, {'B', X0, N2, 1}, {'U', X0, 0, 4},
                    {'C', X0, X0, -5e5}}},
        SStampCase{"static_recorded_zero_c", "C_C", mn_C, 0, 4, 0, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, N1, -1}, {'B', X0, N2, 1}, {'U', X0, 0, 4}}},
        SStampCase{"transient", "C_C", mn_C, 2e-6, 4, 1, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, X0, 1}, {'C', X0, N1, 2e-6}, {'C', X0, N2, -2e-6}}},
        SStampCase{"ac", "C_C", mn_C, 2e-6, NAN, 1, false, 1e4,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, X0, 1}, {'C', X0, N1, 2e-2}, {'C', X0, N2, -2e-2}}},
        SStampCase{"infinite_holds_voltage", "C_C", mn_C, kInf, 4, 1, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, N1, -1}, {'B', X0, N2, 1}, {'U', X0, 0, 4}}},
        SStampCase{"pwl_slope", "C_C", mn_PWL, 3e-6, NAN, 1, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, X0, 1}, {'C', X0, N1, 3e-6}, {'C', X0, N2, -3e-6}}},
        SStampCase{"pwl_static_recorded", "_C_C45", mn_PWL, 4e-6, -2, 0, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, N1, -1}, {'B', X0, N2, 1}, {'U', X0, 0, -2},
                    {'C', X0, X0, -2.5e5}}},
        // The sensing path of C_CCC: V4 − V3 = 0 through x1, in every kind.
        SStampCase{"ccc_sense_static", "C_CCC", mn_PWL, 1e-6, NAN, 0, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, X0, 1}, {'B', N3, X1, 1}, {'B', N4, X1, -1},
                    {'B', X1, N3, -1}, {'B', X1, N4, 1}}},
        SStampCase{"ccc_sense_transient", "C_CCC", mn_PWL, 1e-6, NAN, 1, true, 0,
                   {{'B', N1, X0, 1}, {'B', N2, X0, -1}, {'B', X0, X0, 1}, {'C', X0, N1, 1e-6}, {'C', X0, N2, -1e-6},
                    {'B', N3, X1, 1}, {'B', N4, X1, -1}, {'B', X1, N3, -1}, {'B', X1, N4, 1}}}),
    [](const ::testing::TestParamInfo<SStampCase>& info) { return std::string(info.param.name); });

TEST(ElemCStampsPass, SecondPassAndSubCirStampNothing)
{
    CBench bench;
    CElemC* cap = bench.Add<CElemC>("C_C", "C1", {1, 2});
    ASSERT_TRUE(bench.Build());
    // Starts from empty matrices, so that any cell found afterwards comes from the direct call of
    // mode 5.
    bench.calc.ZeroMatr();
    bench.calc.fill_pass = 1;
    EXPECT_TRUE(cap->CalcFunc(&bench.calc, 5, 0));
    bench.ExpectCells(cap, {});
    // Back in the first pass, where model C would stamp. The empty result can then be due to
    // nothing but the SubCir model.
    bench.calc.fill_pass = 0;
    cap->m_model = mn_SubCir;
    EXPECT_TRUE(cap->CalcFunc(&bench.calc, 5, 0));
    bench.ExpectCells(cap, {});
}

TEST(ElemCStampsPass, CccSenseIsAShortInTheNodeGraph)
{
    CBench bench;
    CElemC* cap = bench.Add<CElemC>("C_CCC", "C1", {1, 2, 3, 4});
    ASSERT_TRUE(bench.Build());
    ASSERT_TRUE(bench.Stamp(1));
    // The entry belongs to the node of pin 4 and must point to the node of pin 3, so that the two
    // count as joined without a resistance.
    const SYz& yz = bench.calc.Yz[static_cast<size_t>(cap->m_nodes[3])];
    EXPECT_EQ(yz.kind, yz_short);
    EXPECT_EQ(yz.link, cap->m_nodes[2]);
}

// ---- static solutions ----------------------------------------------------------------

// 10 V through 1 kOhm into the capacitor: with IC 4 V the capacitor holds
// its node at 4 V and takes (10 − 4)/1k = 6 mA; without IC it is open.
TEST(ElemCStatic, RecordedVoltageIsASourceElseOpen)
{
    for (bool with_ic : {true, false}) {
        CBench bench;
        set_param(*bench.Add("V_V", "V1", {0, 1}), "V", "10");
        set_param(*bench.Add("R_R", "R1", {1, 2}), "R", "1k");
        // Pin 1 is at ground, so V2 - V1 is the voltage of node 2 itself, and a positive x0 runs
        // from that node through the capacitor to ground.
        CElemC* cap = bench.Add<CElemC>("C_C", "C1", {0, 2});
        if (with_ic)
            cap->m_ic.SetFormulaVal(4);
        ASSERT_TRUE(bench.Static()) << bench.Error();
        EXPECT_NEAR(bench.Volt(cap, 1), with_ic ? 4.0 : 10.0, 1e-12);
        EXPECT_NEAR(bench.Extra(cap), with_ic ? 6e-3 : 0.0, 1e-15);
        // Mode 2 records the solved voltage in m_voltage. Without IC this replaces the NaN by 10
        // V, from which a following transient can start.
        cap->CalcFunc(&bench.calc, 2, 0);
        EXPECT_NEAR(cap->m_voltage, with_ic ? 4.0 : 10.0, 1e-12);
    }
}

TEST(ElemCStatic, UndeterminedNodeAddsAnIC)
{
    // 1 mA into an open capacitor: the static solution has no voltage for
    // its node until the capacitor takes 0 V.
    CBench bench;
    set_param(*bench.Add("I_I", "I1", {0, 1}), "I", "1m");
    CElemC* cap = bench.Add<CElemC>("C_C", "C1", {0, 1});
    ASSERT_TRUE(bench.Static()) << bench.Error();
    // A status other than 0 marks an unknown that the solver could not determine, although the
    // solution as a whole succeeded.
    ASSERT_NE(bench.calc.status[static_cast<size_t>(cap->m_nodes[1])], 0);
    // Mode 4 judges the static solution. False means that the component changed its own condition
    // and the circuit has to be solved again; here the NaN voltage became 0, which turns the open
    // capacitor into a source.
    EXPECT_FALSE(cap->CalcFunc(&bench.calc, 4, 0));
    EXPECT_EQ(bench.Error(), "C1 : IC added");
    EXPECT_EQ(cap->m_voltage, 0);

    bench.calc.ClearError();
    ASSERT_TRUE(bench.calc.calc_stat());
    EXPECT_TRUE(cap->CalcFunc(&bench.calc, 4, 0));
    EXPECT_EQ(bench.Volt(cap, 1), 0);
    // The source now has a path, so the full 1 mA runs through the capacitor.
    EXPECT_NEAR(bench.Extra(cap), 1e-3, 1e-18);
}

TEST(ElemCStatic, UndeterminedCurrentRemovesTheIC)
{
    // Two capacitors side by side with 5 V and 3 V: no current solves that.
    CBench bench;
    CElemC* c1 = bench.Add<CElemC>("C_C", "C1", {0, 1});
    CElemC* c2 = bench.Add<CElemC>("C_C", "C2", {0, 1});
    c1->m_ic.SetFormulaVal(5);
    c2->m_ic.SetFormulaVal(3);
    set_param(*bench.Add("R_R", "R1", {1, 0}), "R", "1k");
    ASSERT_TRUE(bench.Static()) << bench.Error();
    // Here the undetermined unknown is the current x0 of C1, not a node voltage as in the test
    // above. That is what makes mode 4 drop a voltage instead of adding one.
    ASSERT_NE(bench.calc.status[static_cast<size_t>(c1->m_first_extra)], 0);
    // C1 alone is asked before the next solution. Its giving way is enough, as the 3 V of C2 then
    // has no rival.
    EXPECT_FALSE(c1->CalcFunc(&bench.calc, 4, 0));
    EXPECT_EQ(bench.Error(), "C1 : IC removed");
    EXPECT_TRUE(std::isnan(c1->m_voltage));

    // Solved again C1 is open and C2 alone holds the node, feeding R1: its
    // current runs from pin 1 to pin 2, against the direction of x0.
    bench.calc.ClearError();
    ASSERT_TRUE(bench.calc.calc_stat());
    EXPECT_TRUE(c1->CalcFunc(&bench.calc, 4, 0));
    EXPECT_TRUE(c2->CalcFunc(&bench.calc, 4, 0));
    EXPECT_NEAR(bench.Volt(c2, 1), 3, 1e-12);
    // 3 V across 1 kOhm takes 3 mA out of C2, hence the negative sign.
    EXPECT_NEAR(bench.Extra(c2), -3e-3, 1e-15);
}

// ---- zones ---------------------------------------------------------------------------

TEST(ElemCZone, PlainCapacitorFollowsItsVoltage)
{
    CBench bench;
    CElemC* cap = bench.Add<CElemC>("C_C", "C1", {1, 2});
    cap->m_model = mn_PWL;
    cap->m_pwl.m_pwl_text = "1u,2,3u";  // -1: V < -2, 0: |V| < 2, 1: V >= 2
    ASSERT_TRUE(bench.Build()) << bench.Error();
    // The voltage is V2 - V1 = 4 - 1 = 3, beyond the breakpoint 2, so the right zone is 1 while
    // the state still stands at 0.
    bench.SetY(cap->m_nodes[0], 1);
    bench.SetY(cap->m_nodes[1], 4);
    bool changed = false;
    // With false CheckZone reports that the zone would change but leaves m_state alone; with true
    // it also takes the step.
    EXPECT_TRUE(cap->CheckZone(&bench.calc, false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(cap->m_state, 0);
    changed = false;
    EXPECT_TRUE(cap->CheckZone(&bench.calc, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(cap->m_state, 1);
    ASSERT_TRUE(bench.Stamp(1));
    // The stamp must follow the new state: the slope is 3u, no longer the 1u of zone 0.
    EXPECT_EQ(bench.calc.C[cap->m_first_extra][cap->m_nodes[0]], 3e-6);
    changed = false;
    // At an unchanged voltage the next check must be quiet, or repeating solutions until no zone
    // changes would not end.
    EXPECT_TRUE(cap->CheckZone(&bench.calc, true, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(bench.calc.restart);

    // Model C has no zones.
    cap->m_model = mn_C;
    // -40 V would be far inside zone -1 of the table, so no change here is due to the model alone.
    bench.SetY(cap->m_nodes[1], -40);
    EXPECT_TRUE(cap->CheckZone(&bench.calc, true, changed));
    EXPECT_FALSE(changed);
}

TEST(ElemCZone, ControlledCapacitorKeepsItsCharge)
{
    // C is 2 uF below a control of 1 and 1 uF above: crossing into the half
    // capacitance at 3 V doubles the voltage and asks for a restart.
    struct SCase {
        const char* id;
        const char* table;
        // From Q = C * V: 2 uF at 3 V hold 6 uC, which on 1 uF makes 6 V. With 0 as the new
        // capacitance there is no such quotient, so 3 V stays.
        double voltage_after;
    };
    for (const SCase& c : {SCase{"C_VCC", "2u,1,1u", 6}, SCase{"C_CCC", "2u,1,1u", 6}, SCase{"C_VCC", "2u,1,0", 3}}) {
        CBench bench;
        CElemC* cap = bench.Add<CElemC>(c.id, "C1", {0, 1, 2, 3});
        cap->m_pwl.m_pwl_text = c.table;
        ASSERT_TRUE(bench.Build()) << bench.Error();
        bench.SetY(cap->m_nodes[1], 3);
        cap->m_voltage = 3;
        // C_VCC is controlled by the voltage at its sensing pins, C_CCC by the current in its
        // second extra unknown x1. Both get 1.5, above the breakpoint 1, which leads to zone 1.
        if (cap->m_type_no == tn_C_VCC)
            bench.SetY(cap->m_nodes[3], 1.5);
        else
            bench.SetY(cap->m_first_extra + 1, 1.5);
        bool changed = false;
        EXPECT_TRUE(cap->CheckZone(&bench.calc, false, changed));
        EXPECT_TRUE(changed) << c.id;
        EXPECT_EQ(cap->m_state, 0);
        // The trial call must leave the voltage as well as the state alone. Converting here
        // already would make the real step double it a second time.
        EXPECT_EQ(cap->m_voltage, 3);
        changed = false;
        EXPECT_TRUE(cap->CheckZone(&bench.calc, true, changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(cap->m_state, 1);
        // A zero capacitance after the step leaves the voltage as it was.
        EXPECT_DOUBLE_EQ(cap->m_voltage, c.voltage_after) << c.id << " " << c.table;
        // A restart is due exactly when the voltage jumped, so an expected voltage other than the
        // starting 3 V doubles as the expected flag.
        EXPECT_EQ(bench.calc.restart, c.voltage_after != 3) << c.id << " " << c.table;
    }
}

}  // namespace elem_c_test
