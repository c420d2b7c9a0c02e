// Variable components: read by name in formulas, checked before a run,
// kept in the schematic with their formulas.

#include "Variable.h"

#include "../TestUtil.h"
#include "Calc.h"
#include "../circuit/CmpTestTypes.h"
#include "Cmps.h"
#include "Doc.h"
#include "Formula.h"
#include "globals.h"
#include "xml.h"

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace variable_test {

using namespace cmptest;

// A text starting with '=' goes into m_formula unevaluated, so its value holds only after
// CalculateFormulas; other text goes through SetFormulaTxt and can be read at once.
CVariable* add_var(CDoc& doc, const char* name, const char* formula)
{
    auto* v = static_cast<CVariable*>(doc.m_cmps->GetCmp(doc.m_cmps->AddVariable(name)));
    if (formula[0] == '=')
        v->val.m_formula = formula;
    else
        v->val.SetFormulaTxt(formula);
    return v;
}

double eval(CDoc& doc, const char* text)
{
    // A failed evaluation does not end the test; -1 then normally comes back, which no caller
    // expects.
    double v = -1;
    EXPECT_TRUE(formula(text, v, &doc, nullptr, doc.m_cmps, false, nullptr, nullptr, false, 0, false, nullptr))
        << text << ": " << m_global_errstr.str();
    return v;
}

TEST(Variable, TypeRowAndParameter)
{
    CVariable v;
    EXPECT_TRUE(v.IsVariable());
    EXPECT_FALSE(v.IsLabel());
    EXPECT_STREQ(v.m_type->id, "var");
    EXPECT_EQ(v.m_type_no, tn_var);
    EXPECT_EQ(v.m_model, mn_Var);
    EXPECT_EQ(v.GetModel()->trace_flags, mtVar);
    EXPECT_EQ(v.m_node_count, 0);
    CParam* p = v.GetParams();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p[0].m_name, "Val");
    EXPECT_EQ(p[0].m_kind, pkFormula);
    EXPECT_EQ(p[0].m_ptr, &v.val);
    EXPECT_EQ(p[1].m_name, nullptr);
    // Starts at a value other than 3.5, so a call that leaves it alone is noticed.
    double value = -1;
    int a = 0, b = 0, extra = 0;
    v.val.SetFormulaVal(3.5);
    EXPECT_TRUE(v.GetTraceNodes(nullptr, 4, a, b, extra, value));
    EXPECT_EQ(value, 3.5);
}

TEST(Variable, FormulasReadItByName)
{
    CDoc doc;
    add_var(doc, "k", "2");
    EXPECT_EQ(eval(doc, "k*3"), 6);
    // The name matches in either case, and naming the parameter reads the same value as the bare
    // name: 2*3 = 6.
    EXPECT_EQ(eval(doc, "K.Val*3"), 6);
    add_var(doc, "m", "=k*10");
    doc.m_cmps->CalculateFormulas();
    // m takes its value from another variable: k*10 = 20, plus 1 gives 21.
    EXPECT_EQ(eval(doc, "m+1"), 21);
}

TEST(Variable, FailedFormulaStopsTheParameterCheck)
{
    CDoc doc;
    CVariable* v = add_var(doc, "m", "=missing*2");
    doc.m_cmps->CalculateFormulas();
    EXPECT_TRUE(v->val.m_invalid);
    CCalc calc(&doc);
    EXPECT_FALSE(v->CheckParams(&calc));
    EXPECT_EQ(calc.error, AnsiString("m : formula error\n"));
    CVariable fine;
    // calc still holds the error text of m, yet a variable without a failed formula passes: the
    // result depends on its own parameter.
    EXPECT_TRUE(fine.CheckParams(&calc));
}

TEST(Variable, KeepsFormulaAndValueInTheSchematic)
{
    CDoc doc;
    CVariable* v = add_var(doc, "m", "=2*pi");
    doc.m_cmps->CalculateFormulas();
    CXMLNode node("Cmp");
    // The same call with the same flags writes v into node here and fills read from back below.
    ASSERT_TRUE(v->SerializeCmp(&node, false, true));
    EXPECT_EQ(node.GetAttribute("type", ""), AnsiString("var"));
    AnsiString text;
    node.WriteToString(text);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    CVariable read;
    ASSERT_TRUE(read.SerializeCmp(&back, false, true));
    EXPECT_EQ(read.m_name, AnsiString("m"));
    // CalculateFormulas is not called for read, which belongs to no document here; the value
    // checked below is 2*3.14159265358.
    EXPECT_EQ(read.val.m_formula, AnsiString("=2*pi"));
    // pi is 3.14159265358 in formulas.
    EXPECT_EQ(read.val.m_value, 6.28318530716);
    EXPECT_FALSE(read.SerializeCmp(nullptr, false, true));
}

TEST(Variable, HasNoVoltageTrace)
{
    CDoc doc;
    add_var(doc, "k", "2");
    double v = 0;
    // Calls formula directly, since eval expects success; the sixth argument is also true here,
    // where eval passes false.
    EXPECT_FALSE(formula("V(k)", v, &doc, nullptr, doc.m_cmps, true, nullptr, nullptr, false, 0, false, nullptr));
    EXPECT_EQ(m_global_errstr, AnsiString("V trace not supported by k"));
}

}  // namespace variable_test
