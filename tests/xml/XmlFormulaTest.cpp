// Value-or-formula holders stored as attribute groups.

#include "FormulaValue.h"
#include "xml.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(XmlFormula, StoreWritesTheGroupInOrder)
{
    // A fresh node is in store mode, so SerializeFormula writes. Stored texts are escaped: the
    // blank in "300 V" becomes "+" and "=" becomes "%3d". Format 4 is stored as the word "hex".
    CFormula f;
    f.m_value = 300;
    f.m_text = "300 V";
    f.m_formula = "=a*b";
    f.m_format = 4;
    f.m_bits = 8;
    CXMLNode n("Cmp");
    ASSERT_TRUE(n.SerializeFormula("u", &f));
    AnsiString text;
    n.WriteToString(text);
    EXPECT_EQ(text, "<Cmp u=\"300\" u_txt=\"300+V\" u_str=\"%3da*b\" u_format=\"hex\" u_bit=\"8\" />");

    // Format 0 writes neither format nor width, whatever the width.
    CFormula plain;
    // Values are written with an exponent in steps of three, so 4700 becomes "4.7e+3". Empty text
    // and formula add no attributes.
    plain.m_value = 4700;
    plain.m_bits = 16;
    CXMLNode m("Cmp");
    m.SerializeFormula("r", &plain);
    AnsiString t2;
    m.WriteToString(t2);
    EXPECT_EQ(t2, "<Cmp r=\"4.7e+3\" />");
    EXPECT_FALSE(n.SerializeFormula("x", nullptr));
}

TEST(XmlFormula, LoadRoundTripsAndResets)
{
    CFormula f;
    f.m_value = 0.5;
    f.m_text = "500m";
    // The plus sign must come back as itself although "+" stands for a blank in stored text, and
    // the quotes must not end the attribute early.
    f.m_formula = "=x+\"y\"";
    f.m_format = 2;
    f.m_bits = 16;
    CXMLNode n("Cmp");
    n.SerializeFormula("g", &f);

    // The same call loads once m_store is false.
    n.m_store = false;
    CFormula back;
    // A format other than the stored one, so the check for 2 below proves that loading overwrites
    // it.
    back.m_format = 3;
    ASSERT_TRUE(n.SerializeFormula("g", &back));
    EXPECT_EQ(back.m_value, 0.5);
    EXPECT_EQ(back.m_text, "500m");
    EXPECT_EQ(back.m_formula, "=x+\"y\"");
    EXPECT_EQ(back.m_format, 2);
    EXPECT_EQ(back.m_bits, 16);

    // A missing group: texts cleared, format 0 and width 32, the value kept,
    // or NaN for a holder marked empty.
    CXMLNode empty("Cmp");
    empty.m_store = false;
    back.m_value = 7;
    empty.SerializeFormula("g", &back);
    EXPECT_EQ(back.m_value, 7.0);
    EXPECT_EQ(back.m_text, "");
    EXPECT_EQ(back.m_formula, "");
    EXPECT_EQ(back.m_format, 0);
    EXPECT_EQ(back.m_bits, 32);
    back.m_empty = true;
    empty.SerializeFormula("g", &back);
    EXPECT_TRUE(back.IsFormulaEmpty());

    CXMLNode odd("Cmp");
    odd.CreateAttribute("k", "1");
    odd.CreateAttribute("k_format", "weird");
    odd.m_store = false;
    // An unknown format word counts as format 0 and does not stop the value from being read. The
    // holder was marked empty above, yet takes the stored 1.
    odd.SerializeFormula("k", &back);
    EXPECT_EQ(back.m_format, 0);
    EXPECT_EQ(back.m_value, 1.0);
}

// CreateAttribute does not replace an existing name, so duplicates can stand side by side. The
// order of the group does not matter either: "g_bit" comes before "g" here and is still found.
TEST(XmlFormula, LoadTakesTheFirstOfEachExactName)
{
    CXMLNode n("Cmp");
    n.CreateAttribute("gg", "9");
    n.CreateAttribute("g_s", "9");
    n.CreateAttribute("g_bit", "8");
    // Number reading stops at the bracket, which gives 2; the later "g" with 3 is ignored.
    n.CreateAttribute("g", "2(V)");
    n.CreateAttribute("g_str", "a%2bb");
    n.CreateAttribute("g_txt", "1+k");
    n.CreateAttribute("g", "3");
    n.CreateAttribute("g_bit", "4");
    n.CreateAttribute("g_format", "hex");
    n.CreateAttribute("g_format", "oct");
    n.m_store = false;
    CFormula f;
    ASSERT_TRUE(n.SerializeFormula("g", &f));
    EXPECT_EQ(f.m_value, 2.0);
    EXPECT_EQ(f.m_formula, "a+b");
    EXPECT_EQ(f.m_text, "1 k");
    EXPECT_EQ(f.m_format, 4);
    EXPECT_EQ(f.m_bits, 8);

    // A holder whose name another's attributes begin with reads its own only.
    ASSERT_TRUE(n.SerializeFormula("g_s", &f));
    // "g_str" begins with "g_s" and is the trap here. The group "g_s" holds a value alone, so the
    // formula, format 4 and width 8 left in f by the first load must fall back to empty, 0 and 32.
    EXPECT_EQ(f.m_value, 9.0);
    EXPECT_EQ(f.m_formula, "");
    EXPECT_EQ(f.m_format, 0);
    EXPECT_EQ(f.m_bits, 32);
}
