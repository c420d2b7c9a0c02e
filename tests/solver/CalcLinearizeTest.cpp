// The numeric linearisation of function formulas: a five-point central
// difference with the absolute step h = 0.01,
//     f'(x) ~ (8 (f(x + h) - f(x - h)) + f(x - 2h) - f(x + 2h)) / 12h,
// by every input variable of the list (entry 0, the time, is no input).

#include "../RunBench.h"
#include "Cmps.h"
#include "Formula.h"
#include "VarList.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double value_of(CVarList& vars, int i)
{
    SNumber n = vars.GetVar(i)->elements[0];
    ConvertNumber(&n, nkDouble);
    return n.value.d;
}

struct SCase {
    const char* name;
    const char* f;
    double x, y;
    std::vector<double> gains;  // one per input, n = their count
};

TEST(CalcLinearize, FivePointDifferenceByEveryInput)
{
    // The rule is exact for polynomials up to degree 4, so the smooth
    // cases give the derivatives; abs(x) at 5 mV lies within two steps of
    // its kink: (8 (0.015 - 0.005) + 0.015 - 0.025) / 0.12 = 7/12, not 1.
    // max(x, 0) there: (8 · 0.015 - 0.025) / 0.12 = 19/24.
    const SCase cases[] = {
        {"empty formula", "", 0.3, 2, {1, 1}},
        {"linear", "3*x - 2*y + 5", 0.7, -0.4, {3, -2}},
        {"bilinear and square", "x*x*y", 0.3, 2, {2 * 0.3 * 2, 0.3 * 0.3}},
        {"quartic", "x*x*x*x", 0.5, 0, {4 * 0.125}},
        {"abs near its kink", "abs(x)", 0.005, 0, {7.0 / 12}},
        {"max near its kink", "max(x, 0)", 0.005, 0, {19.0 / 24}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRunBench b;
        CVarList vars;
        vars.AddVar("t", nkDouble, 0);
        vars.AddVar("x", nkDouble, 0);
        vars.AddVar("y", nkDouble, 0);
        SetDoubleNumber(&vars.GetVar(0)->elements[0], 7);
        SetDoubleNumber(&vars.GetVar(1)->elements[0], c.x);
        SetDoubleNumber(&vars.GetVar(2)->elements[0], c.y);
        const int n = static_cast<int>(c.gains.size());
        std::vector<double> out(static_cast<size_t>(n), -99);
        ASSERT_TRUE(b.calc.LinearizeFunction(c.f, b.doc->m_cmps, &vars, out.data(), n)) << b.Error();
        for (int k = 0; k < n; ++k)
            // Differences of values near 0.01 divided by 0.12: rounding only.
            EXPECT_NEAR(out[static_cast<size_t>(k)], c.gains[static_cast<size_t>(k)], 1e-12) << k;
        // Every variable has its value back; the time is never touched.
        EXPECT_EQ(value_of(vars, 0), 7);
        EXPECT_EQ(value_of(vars, 1), c.x);
        EXPECT_EQ(value_of(vars, 2), c.y);
        EXPECT_TRUE(b.calc.error.IsEmpty());
    }
}

TEST(CalcLinearize, AFailingFormulaGivesTheEvaluatorsTextAndRestoresTheVariable)
{
    CRunBench b;
    CVarList vars;
    vars.AddVar("t", nkDouble, 0);
    vars.AddVar("x", nkDouble, 0);
    SetDoubleNumber(&vars.GetVar(1)->elements[0], 0.25);
    double gain = -99;
    EXPECT_FALSE(b.calc.LinearizeFunction("x + nosuchname", b.doc->m_cmps, &vars, &gain, 1));
    // The evaluator's own text, nothing added.
    double ignored = 0;
    ASSERT_FALSE(formula("x + nosuchname", ignored, b.doc.get(), &vars, b.doc->m_cmps, true, nullptr, nullptr, false, 0,
                         false, nullptr));
    EXPECT_EQ(b.Error(), m_global_errstr.str());
    EXPECT_NE(b.Error().find("nosuchname"), std::string::npos) << b.Error();
    // Not left at 0.25 - 0.02 for the element's next evaluation.
    EXPECT_EQ(vars.GetVar(1)->elements[0].kind, nkDouble);
    EXPECT_EQ(value_of(vars, 1), 0.25);
}

}  // namespace
