// The component base: construction, names, models, parameters, nodes,
// views and the default virtual operations.

#include "Cmp.h"

#include "../TestUtil.h"
#include "CirTools.h"
#include "CmpTestTypes.h"
#include "Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace cmptest;

TEST(CmpBase, ConstructedForItsType)
{
    CTestCmp c(&type_R_Pot);
    EXPECT_EQ(c.m_type, &type_R_Pot);
    EXPECT_EQ(c.m_type_no, tn_R_Pot);
    EXPECT_EQ(c.m_model, mn_R);  // the first model
    EXPECT_EQ(c.m_node_count, 3);
    // Two entries for each pin, so three pins give six, all starting at 0.
    ASSERT_EQ(c.m_nodes.size(), 6u);
    for (int n : c.m_nodes)
        EXPECT_EQ(n, 0);
    EXPECT_EQ(c.m_view, 0);
    EXPECT_EQ(c.m_id, 0);
    EXPECT_EQ(c.m_list, nullptr);
    EXPECT_EQ(c.m_custom, nullptr);
    EXPECT_EQ(c.m_pwl.m_pwl_text, "1.0");
    // The embedded parts point back to the component that holds them.
    EXPECT_EQ(c.m_pwl.m_owner, &c);
    EXPECT_EQ(c.m_subcir.m_owner, &c);
    EXPECT_EQ(c.m_subcir.m_pin_count, 3);
    EXPECT_EQ(c.m_table_rows, 0);
    EXPECT_TRUE(c.m_table.empty());

    CTestCmp none(&type_nopins);
    EXPECT_EQ(none.m_node_count, 0);
    EXPECT_TRUE(none.m_nodes.empty());
    EXPECT_EQ(none.m_model, 0);  // an empty model table
    // The model table holds only its end record, and GetModel returns that record instead of null,
    // so callers can read its fields but must expect a null name.
    EXPECT_EQ(none.GetModel()->name, nullptr);
    EXPECT_EQ(none.m_subcir.m_pin_count, 0);
}

TEST(CmpBase, LetterSkipsLeadingUnderscore)
{
    struct Case {
        const char* id;
        char letter;
    };
    for (const Case& c : {Case{"_C_C45", 'C'}, Case{"R_R", 'R'}, Case{"_R_R45", 'R'}, Case{"A_A", 'A'}, Case{"", 0}}) {
        // Works on a copy, since the records are shared by all tests. The copy is declared before
        // the component because the component keeps a pointer to its type.
        SElemType t = type_R_R;
        t.id = c.id;
        CTestCmp cmp(&t);
        EXPECT_EQ(cmp.GetLetter(), c.letter) << c.id;
    }
}

TEST(CmpBase, FullNameCarriesTheSubcircuitPath)
{
    CTestCmp c(&type_R_R);
    c.m_name = "R1";
    // Without a path there is no leading dot.
    EXPECT_EQ(c.GetFullName(), "R1");
    c.m_path = "X2";
    EXPECT_EQ(c.GetFullName(), "X2.R1");
    c.m_path = "X1.X2";
    EXPECT_EQ(c.GetFullName(), "X1.X2.R1");
}

TEST(CmpBase, ModelRecordByNumberElseFirst)
{
    CTestCmp c(&type_R_R);
    for (int m : {mn_R, mn_PWL, mn_PWL_I, mn_SubCir}) {
        c.m_model = m;
        EXPECT_EQ(c.GetModel()->number, m);
    }
    // This number is not in the type's model table, so the lookup falls back to the first record.
    c.m_model = mn_Sin;
    EXPECT_STREQ(c.GetModel()->name, "R");
}

TEST(CmpBase, AttachableModels)
{
    CTestCmp c(&type_V_V);
    // Asks for every number from 0 to 80, far more than the type has models, so a number that
    // becomes attachable or stops being so is noticed.
    for (int m = 0; m <= 80; ++m) {
        c.m_model = m;
        EXPECT_EQ(c.CanAttach(), m == 8 || m == 10 || m == 50 || m == 56) << m;
    }
}

TEST(CmpBase, ParameterByNameWithoutCase)
{
    CTestCmp c(&type_R_R);
    // An empty name stands for the first row of the table.
    CParam* first = c.GetParameter("");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->m_name, "R");
    EXPECT_EQ(first->m_ptr, &c.m_r);
    EXPECT_EQ(c.GetParameter("r"), first);
    CParam* table = c.GetParameter("TABLE");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_ptr, &c.m_table_param);
    EXPECT_EQ(c.GetParameter("x"), nullptr);
    // Case is ignored, but blanks are not trimmed.
    EXPECT_EQ(c.GetParameter("R "), nullptr);

    // Every call binds the shared rows to the calling component.
    CTestCmp other(&type_R_R);
    // The rows lie in one static array, so after this call the pointers fetched from c above lead
    // to the fields of other. Use a returned row before asking another component.
    EXPECT_EQ(other.GetParameter("R")->m_ptr, &other.m_r);
}

TEST(CmpBase, EncipheredComponentsOfferNoParameters)
{
    CTestCmp c(&type_R_R);
    // Each flag is tested alone, because either one is enough to hide the table, even from the
    // lookup with an empty name.
    c.m_encrypted = true;
    EXPECT_EQ(c.GetParamsList(), nullptr);
    EXPECT_EQ(c.GetParameter(""), nullptr);
    c.m_encrypted = false;
    c.m_encrypt = true;
    EXPECT_EQ(c.GetParameter("R"), nullptr);
}

TEST(CmpBase, SubcircuitModelOffersTheSubcircuitTable)
{
    CTestCmp c(&type_R_R);
    c.m_model = mn_SubCir;
    CParam* list = c.GetParamsList();
    ASSERT_NE(list, nullptr);
    // The model decides which table is offered: the list now comes from the embedded subcircuit,
    // so "R" is no longer found.
    EXPECT_EQ(list, c.m_subcir.GetParams());
    EXPECT_STREQ(c.GetParameter("")->m_name, "File");
    // Pin names count from 1 and the labels from 0, so "pin2" is bound to label 1.
    EXPECT_EQ(c.GetParameter("pin2")->m_ptr, &c.m_subcir.m_labels[1]);
    EXPECT_EQ(c.GetParameter("ic")->m_ptr, &c.m_subcir.m_ic);
    EXPECT_EQ(c.GetParameter("R"), nullptr);
}

TEST(CmpBase, NoParametersWithoutTable)
{
    // Uses the base class itself, which has no table of its own; the lookups then return null.
    CCmp c(&type_R_R);
    EXPECT_EQ(c.GetParamsList(), nullptr);
    EXPECT_EQ(c.GetParameter(""), nullptr);
    EXPECT_EQ(c.GetParameter("R"), nullptr);
}

TEST(CmpBase, DisabledWhenNoPinIsConnected)
{
    struct Case {
        int n0, n1;
        bool disabled;
    };
    // A node of -1 means not connected, while 0 is a valid connection. One connected pin is enough
    // to keep the component enabled.
    for (const Case& k : {Case{-1, -1, true}, Case{0, -1, false}, Case{-1, 3, false}, Case{2, 3, false}}) {
        CTestCmp c(&type_R_R);
        c.m_nodes[0] = k.n0;
        c.m_nodes[1] = k.n1;
        EXPECT_EQ(c.IsDisabled(), k.disabled) << k.n0 << "," << k.n1;
        // The flag wins over connected pins.
        c.m_disabled = true;
        EXPECT_TRUE(c.IsDisabled());
    }
    CTestCmp none(&type_nopins);
    // No pins at all does not count as unconnected; only the negative count below does.
    EXPECT_FALSE(none.IsDisabled());
    none.m_node_count = -1;  // never allocated
    EXPECT_TRUE(none.IsDisabled());
}

TEST(CmpBase, NodeArrayFollowsThePinCount)
{
    CTestCmp c(&type_R_R);
    c.m_nodes = {5, 6, 7, 8};
    c.m_subcir.m_labels[0] = "in";
    c.CreateCmpNodes(2);  // unchanged: nothing happens
    EXPECT_EQ(c.m_nodes, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(c.m_subcir.m_labels[0], "in");
    // A new count discards everything tied to the old pins: the node numbers return to 0 and the
    // label "in" is lost.
    c.CreateCmpNodes(3);
    EXPECT_EQ(c.m_node_count, 3);
    EXPECT_EQ(c.m_nodes, (std::vector<int>(6, 0)));
    EXPECT_EQ(c.m_subcir.m_pin_count, 3);
    EXPECT_EQ(c.m_subcir.m_labels, (std::vector<AnsiString>(3)));
    c.CreateCmpNodes(0);
    EXPECT_EQ(c.m_node_count, 0);
    EXPECT_TRUE(c.m_nodes.empty());
    EXPECT_EQ(c.m_subcir.m_pin_count, 0);
    // A negative count is treated as 0.
    c.CreateCmpNodes(-4);
    EXPECT_EQ(c.m_node_count, 0);
}

TEST(CmpBase, PlusMinusViewWraps)
{
    struct Case {
        int view, step, result;
        bool wrapped;
    };
    // With three views the sum of view and step decides: above 2 it becomes 0, below 0 it becomes
    // 2. So 7 + 1 = 8 gives 0 and -5 + 1 = -4 gives 2, both reported as wrapped.
    const Case cases[] = {
        {0, -1, 2, true}, {2, 1, 0, true}, {0, 1, 1, false}, {1, 1, 2, false}, {2, -1, 1, false},
        {7, 1, 0, true},   // a view beyond the table never reads past it
        {-5, 1, 2, true},
    };
    for (const Case& k : cases) {
        CTestCmp c(&type_R_VCR);  // three views
        c.m_view = k.view;
        EXPECT_EQ(c.PlusMinusView(k.step), k.wrapped) << k.view << " " << k.step;
        EXPECT_EQ(c.m_view, k.result);
    }
    CTestCmp one(&type_R_R);
    // With a single view each step in either direction lands on view 0 again and counts as a wrap.
    EXPECT_TRUE(one.PlusMinusView(-1));
    EXPECT_EQ(one.m_view, 0);
    EXPECT_TRUE(one.PlusMinusView(1));
    EXPECT_EQ(one.m_view, 0);
    CTestCmp none(&type_X_C);  // no view table
    EXPECT_FALSE(none.PlusMinusView(1));
    EXPECT_EQ(none.m_view, 0);
}

TEST(CmpBase, ExtraVariablesFromTheModelRecord)
{
    CTestCmp c(&type_R_R);
    // The record "R" asks for no extra variable, so the offered number 17 is not stored. "PWL"
    // asks for one and takes it.
    EXPECT_EQ(c.CreateExtraNodes(nullptr, 17), 0);
    EXPECT_EQ(c.m_extra_count, 0);
    EXPECT_EQ(c.m_first_extra, 0);
    c.m_model = mn_PWL;
    EXPECT_EQ(c.CreateExtraNodes(nullptr, 17), 1);
    EXPECT_EQ(c.m_extra_count, 1);
    EXPECT_EQ(c.m_first_extra, 17);
    EXPECT_EQ(c.GetExtraNode(0), 17);
    // The index is simply added to the first number: 17 + 2 = 19.
    EXPECT_EQ(c.GetExtraNode(2), 19);
}

TEST(CmpBase, TraceNodesOfTheFirstTwoPins)
{
    CTestCmp c(&type_R_Pot);
    c.m_nodes = {4, 9, 2, 0, 0, 0};
    c.m_first_extra = 12;
    // Start values that no result has, so an output left unwritten fails the checks.
    int a = -7, b = -7, x = -7;
    double f = 5;
    EXPECT_TRUE(c.GetTraceNodes(nullptr, 0, a, b, x, f));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(f, 0.0);
}

// The base reads pin 0 and pin 1 whatever the type has: a one-pin label or a
// component without pins would be read past its nodes. Missing pins read as
// ground.
TEST(CmpBase, TraceNodesOfMissingPinsReadGround)
{
    CTestCmp label(&type_label);
    label.m_nodes[0] = 6;
    label.m_nodes[1] = 99;  // the pin group half, not a pin
    int a = -7, b = -7, x = -7;
    double f = 5;
    EXPECT_TRUE(label.GetTraceNodes(nullptr, 0, a, b, x, f));
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 0);
    CTestCmp none(&type_nopins);
    // a still holds 6 from the label, so reading 0 shows that it was written again.
    EXPECT_TRUE(none.GetTraceNodes(nullptr, 1, a, b, x, f));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST(CmpBase, DefaultOperations)
{
    // The base class itself, because CTestCmp overrides some of these operations.
    CCmp c(&type_R_R);
    EXPECT_FALSE(c.IsLabel());
    EXPECT_FALSE(c.IsVariable());
    EXPECT_TRUE(c.SerializeCmp(nullptr, false, false));
    EXPECT_TRUE(c.CheckParams(nullptr));
    EXPECT_EQ(c.GetCmpPinType(0), 1);
    EXPECT_EQ(c.GetPinName(0), "");
    for (int mode = 0; mode <= 16; ++mode)
        EXPECT_TRUE(c.CalcFunc(nullptr, mode, 0.0));
    EXPECT_EQ(c.SaveIC(true), "");
    bool changed = false;
    EXPECT_TRUE(c.CheckZone(nullptr, true, changed));
    EXPECT_FALSE(changed);
    // A step proposal the base must leave alone. NaN compares unequal to everything, itself
    // included, so the check needs isnan.
    double next = NAN, limit = 1, edge = 0;
    c.CalcNewStep(nullptr, 0, next, limit, edge);
    EXPECT_TRUE(std::isnan(next));
    EXPECT_EQ(limit, 1);
    EXPECT_EQ(edge, 0);
    double v = 3, v2 = 4;
    c.GetTraceData(nullptr, 0, &v, &v2);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(v2, 0.0);
    // The second output is optional and may be null.
    v = 3;
    c.GetTraceData(nullptr, 0, &v, nullptr);
    EXPECT_EQ(v, 0.0);
    SCirTools tools;
    tools.code = 1;
    // Only checks that the call returns.
    c.CirTools(&tools);
    int lo = 5, hi = 6;
    EXPECT_FALSE(c.GetMinMaxState(lo, hi));
    c.SetStartState(3);
    EXPECT_EQ(c.m_state, 0);
    EXPECT_FALSE(c.CheckState(nullptr, true));
    EXPECT_FALSE(c.GetCmpPicts());
    EXPECT_EQ(c.GetSignal(), nullptr);
}

TEST(CmpBase, ClearReleasesRunDataOnly)
{
    CTestCmp c(&type_R_R);
    c.m_pwl.m_pwl_text = "1,2,3";
    // Texts set by the user must survive clearing, while whatever was derived from them must go.
    // Every derived field gets a value other than its cleared one, so a missed reset shows.
    c.m_pwl.m_parsed = "1,2,3";
    c.m_pwl.m_size = 3;
    c.m_pwl.m_k = {1, 2, 3};
    c.m_pwl.m_first = -1;
    c.m_subcir.m_file = "sub.zq9";
    c.m_subcir.m_loaded_file = "sub.zq9";
    c.m_subcir.m_saved_nodes = {1, 2};
    c.ClearCmp();
    EXPECT_EQ(c.m_pwl.m_size, 0);
    EXPECT_EQ(c.m_pwl.m_parsed, "");
    EXPECT_TRUE(c.m_pwl.m_k.empty());
    EXPECT_EQ(c.m_pwl.m_first, 0);
    EXPECT_EQ(c.m_pwl.m_pwl_text, "1,2,3");
    EXPECT_EQ(c.m_subcir.m_loaded_file, "");
    EXPECT_TRUE(c.m_subcir.m_saved_nodes.empty());
    EXPECT_EQ(c.m_subcir.m_file, "sub.zq9");
}

TEST(CmpBase, DirectionStepsPointIntoTheBody)
{
    // From pins at the four sides of a body around (1, 1), one step
    // towards the body lands on it.
    const TPoint pins[4] = {{0, 1}, {1, 0}, {2, 1}, {1, 2}};
    // Reaching (1, 1) from each pin fixes the steps as (1, 0), (0, 1), (-1, 0) and (0, -1) for
    // directions 0 to 3.
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(pins[d].x + CCmp::cmp_dirx[d], 1) << d;
        EXPECT_EQ(pins[d].y + CCmp::cmp_diry[d], 1) << d;
    }
}
