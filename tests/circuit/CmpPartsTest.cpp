// The parts a component embeds or points to: the subcircuit texts and their
// parameter table, the waveform parameters and the characteristic's tables.

#include "PWL.h"
#include "Signal.h"
#include "SubCir.h"

#include "../TestUtil.h"
#include "../xml/XmlTestUtil.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Runs a serialize function on a new, named "Cmp" node, which makes it write, and returns the node
// as text. The same functions read when they get a parsed node.
std::string written_child(bool (*serialize)(void*, CXMLNode*), void* object)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(serialize(object, &node));
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}


// Gives the method the plain function form that written_child takes. The cast is unchecked, so p
// must point to a CSubCir.
bool serialize_subcir(void* p, CXMLNode* n)
{
    return static_cast<CSubCir*>(p)->SerializeSubCir(n);
}

// As above for the waveform parameters: p must point to a CSignal.
bool serialize_signal(void* p, CXMLNode* n)
{
    return static_cast<CSignal*>(p)->SerializeSignal(n);
}

// Shows a parameter table as "[name kind]" pairs. The walk ends at the row whose name is null, and
// a null table gives an empty text.
std::string rows(CParam* params)
{
    std::string r;
    for (int i = 0; params && params[i].m_name; ++i)
        r += "[" + std::string(params[i].m_name) + " " + std::to_string(params[i].m_kind) + "]";
    return r;
}

}  // namespace

// The table holds the file, one row per pin, then Cmd and IC. Before CreateSubCir the pin count is
// -1 and there is no table.
TEST(CmpSubCir, ParameterTableFollowsThePins)
{
    CSubCir s;
    EXPECT_EQ(s.m_pin_count, -1);
    EXPECT_EQ(s.GetParams(), nullptr);
    s.CreateSubCir(3);
    EXPECT_EQ(s.m_pin_count, 3);
    EXPECT_EQ(rows(s.GetParams()), "[File 8][Pin1 1][Pin2 1][Pin3 1][Cmd 3][IC 3]");
    CParam* p = s.GetParams();
    // The rows point at the members themselves. Row 0 is the file, so pin n has row n and label n
    // - 1: p[2] is Pin2 and points to m_labels[1]. Fetch the table again after CreateSubCir, which
    // replaces the labels.
    EXPECT_EQ(p[0].m_ptr, &s.m_file);
    EXPECT_EQ(p[2].m_ptr, &s.m_labels[1]);
    EXPECT_EQ(p[4].m_ptr, &s.m_cmd);
    EXPECT_EQ(p[5].m_ptr, &s.m_ic);
    EXPECT_EQ(p[6].m_kind, 0);

    // These values are left over from the first shape; building the second one must drop them all,
    // the label of the pin that remains included.
    s.m_labels[0] = "in";
    s.m_saved_nodes = {1, 2};
    s.m_loaded_file = "a.zq9";
    s.CreateSubCir(1);
    EXPECT_EQ(s.m_labels, (std::vector<AnsiString>{""}));
    EXPECT_TRUE(s.m_saved_nodes.empty());
    EXPECT_EQ(s.m_loaded_file, "");
    EXPECT_EQ(rows(s.GetParams()), "[File 8][Pin1 1][Cmd 3][IC 3]");

    // The flag only takes the label rows out of the table; the four labels themselves still exist.
    CSubCir whole;
    whole.m_no_label_params = true;
    whole.CreateSubCir(4);
    EXPECT_EQ(whole.m_labels.size(), 4u);
    EXPECT_EQ(rows(whole.GetParams()), "[File 8][Cmd 3][IC 3]");
}

TEST(CmpSubCir, WrittenAndReadBack)
{
    CSubCir s;
    s.CreateSubCir(2);
    s.m_file = "sub dir/filter.zq9";
    s.m_labels = {"in", "out"};
    s.m_cmd = "x=1,k[2]=\"a\"";
    s.m_ic = "C1.ic=2";
    const std::string text = written_child(serialize_subcir, &s);
    // In the safe form a blank becomes a plus and characters such as the slash, comma, equals sign
    // and quote become a percent sign with two hex digits, so no text can end its attribute early.
    EXPECT_EQ(text,
              "<Cmp><SubCir file=\"sub+dir%2ffilter.zq9\" label1=\"in\" label2=\"out\" "
              "cmd=\"x%3d1%2ck%5b2%5d%3d%22a%22\" ic=\"C1.ic%3d2\" /></Cmp>");

    CSubCir r;
    r.CreateSubCir(2);
    // The written node has an "ic" attribute, so this value must be replaced.
    r.m_ic = "kept";
    auto node = parsed(text);
    ASSERT_TRUE(r.SerializeSubCir(node.get()));
    EXPECT_EQ(r.m_file, s.m_file);
    EXPECT_EQ(r.m_labels, s.m_labels);
    EXPECT_EQ(r.m_cmd, s.m_cmd);
    EXPECT_EQ(r.m_ic, s.m_ic);

    // Missing attributes leave the texts as they are.
    CSubCir m;
    m.CreateSubCir(1);
    // Both texts would change if they were decoded, to "a b" and "pA". That they stay shows that
    // only values found in the node are decoded.
    m.m_cmd = "a+b";
    m.m_labels[0] = "p%41";
    auto bare = parsed("<Cmp><SubCir file=\"f\" /></Cmp>");
    ASSERT_TRUE(m.SerializeSubCir(bare.get()));
    EXPECT_EQ(m.m_file, "f");
    EXPECT_EQ(m.m_cmd, "a+b");
    EXPECT_EQ(m.m_labels[0], "p%41");

    auto none = parsed("<Cmp />");
    // Without a "SubCir" child, or without a node, the call returns false.
    EXPECT_FALSE(m.SerializeSubCir(none.get()));
    EXPECT_FALSE(m.SerializeSubCir(nullptr));
}

TEST(CmpSignal, Defaults)
{
    CSignal s;
    EXPECT_EQ(s.m_u0.m_value, 0);
    EXPECT_EQ(s.m_u1.m_value, 10);
    EXPECT_EQ(s.m_period.m_value, 1);
    EXPECT_EQ(s.m_width.m_value, 0.5);
    EXPECT_EQ(s.m_step.m_value, 0);
    EXPECT_EQ(s.m_slope, 0);
    EXPECT_EQ(s.m_delay.m_value, 0);
    EXPECT_EQ(s.m_function, "10");
    EXPECT_EQ(s.m_file, "");
    EXPECT_EQ(s.m_list_text, "0,0");
    EXPECT_EQ(s.m_cycle, 0);
    EXPECT_EQ(s.m_sweep_type, 0);
    EXPECT_EQ(s.m_f0.m_value, 100);
    EXPECT_EQ(s.m_f1.m_value, 10000);
    // A null pointer ends each caption table, so valid slopes are 0 to 2 and valid sweep types 0
    // to 1.
    EXPECT_STREQ(CSignal::m_signal_slope_text[2], "Exp");
    EXPECT_EQ(CSignal::m_signal_slope_text[3], nullptr);
    EXPECT_STREQ(CSignal::m_signal_sweep_type_text[1], "Exp");
    EXPECT_EQ(CSignal::m_signal_sweep_type_text[2], nullptr);
}

TEST(CmpSignal, WrittenOrderAndRoundTrip)
{
    CSignal s;
    s.m_u1.SetFormulaTxt("5");
    // Only the formula is set, so the value is still written as d="0" and the formula goes into a
    // separate "d_str". Parameters without a formula or text get no second attribute.
    s.m_delay.m_formula = "=T0";
    s.m_slope = 2;
    s.m_list_text = "0,1,1m,0";
    s.m_cycle = 1;
    s.m_sweep_type = 1;
    const std::string text = written_child(serialize_signal, &s);
    // Numbers are written with exponents in steps of three: 0.5 as 500e-3 and 10000 as 10e+3.
    EXPECT_EQ(text,
              "<Cmp><Signal u0=\"0\" u1=\"5\" u1_txt=\"5\" p=\"1\" w=\"500e-3\" cw=\"0\" s=\"2\" r=\"0\" f=\"0\" "
              "d=\"0\" d_str=\"%3dT0\" dec=\"0\" ph=\"0\" list=\"0%2c1%2c1m%2c0\" function=\"10\" file=\"\" c=\"1\" "
              "type=\"1\" f0=\"100\" f1=\"10e+3\" /></Cmp>");
    CSignal r;
    auto node = parsed(text);
    ASSERT_TRUE(r.SerializeSignal(node.get()));
    // Writing the copy again compares every written attribute at once, also those without a check
    // of their own.
    EXPECT_EQ(written_child(serialize_signal, &r), text);
    EXPECT_EQ(r.m_delay.m_formula, "=T0");
    EXPECT_EQ(r.m_list_text, "0,1,1m,0");
}

TEST(CmpSignal, MissingAttributesLeaveTheMembers)
{
    CSignal s;
    s.m_period.m_formula = "=P";
    s.m_period.m_value = 2;
    s.m_function = "sin(t)+1";
    s.m_slope = 1;
    auto node = parsed("<Cmp><Signal u0=\"3\" /></Cmp>");
    ASSERT_TRUE(s.SerializeSignal(node.get()));
    // Only u0 is in the node, so it alone changes; the formula, value, function and slope set
    // above must stay.
    EXPECT_EQ(s.m_u0.m_value, 3);
    EXPECT_EQ(s.m_period.m_formula, "=P");
    EXPECT_EQ(s.m_period.m_value, 2);
    EXPECT_EQ(s.m_function, "sin(t)+1");
    EXPECT_EQ(s.m_slope, 1);
    auto none = parsed("<Cmp />");
    EXPECT_FALSE(s.SerializeSignal(none.get()));
    EXPECT_FALSE(s.SerializeSignal(nullptr));
}

// The slope and the sweep type index their caption tables: an index from a
// file outside the table is refused with an error text.
TEST(CmpSignal, ChoiceIndexOutOfRangeIsRefused)
{
    CSignal s;
    // Both start at 1, so a refused index that keeps the member differs from one that resets it to
    // 0.
    s.m_slope = 1;
    s.m_sweep_type = 1;
    auto node = parsed("<Cmp><Signal s=\"3\" type=\"-1\" /></Cmp>");
    // A refused index does not fail the call: it returns true, and the messages gather on the
    // node, one per line.
    ASSERT_TRUE(s.SerializeSignal(node.get()));
    EXPECT_EQ(s.m_slope, 1);
    EXPECT_EQ(s.m_sweep_type, 1);
    EXPECT_EQ(node->GetNodeError(), "Signal : slope out of range = 3\nSignal : sweep type out of range = -1");
}

TEST(CmpPWL, ClearDropsTheParsedTablesOnly)
{
    CPWL p;
    EXPECT_EQ(p.m_pwl_text, "1.0");
    p.m_pwl_text = "1,2,3";
    p.m_approx_text = "x";
    p.m_parsed = "1,2,3";
    p.m_size = 3;
    // The tables are filled by hand with values that differ from the cleared state, so each check
    // below can fail.
    p.m_x = {0, -2, 2};
    p.m_k = {3, 1, 3};
    p.m_u = {0, 0, 0};
    p.m_first = -1;
    p.m_last = 1;
    p.ClearPWL();
    EXPECT_EQ(p.m_size, 0);
    EXPECT_TRUE(p.m_x.empty() && p.m_k.empty() && p.m_u.empty());
    EXPECT_EQ(p.m_first, 0);
    EXPECT_EQ(p.m_last, 0);
    // m_parsed is emptied together with the tables and so no longer equals m_pwl_text, while both
    // source texts stay.
    EXPECT_EQ(p.m_parsed, "");
    EXPECT_EQ(p.m_pwl_text, "1,2,3");
    EXPECT_EQ(p.m_approx_text, "x");
}
