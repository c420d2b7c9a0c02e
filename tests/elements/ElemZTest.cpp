// Impedances: the polynomial form against an inductor in AC, the roots
// form's polynomials, a pole on the axis as an open circuit, and the
// parameter checks.

#include "ElemL.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemZ.h"
#include "ElemTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using elemtest::set_param;

namespace {

constexpr double kTwoPi = 6.28318530716;  // the engine's 2 pi

const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemZ::m_elemtype[0], &CElemL::m_elemtype[0],
                                               &CElemR::m_elemtype[0], &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

class CBench : public CRunBench {
public:
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, std::initializer_list<int> nodes, int model = 0,
              std::initializer_list<std::pair<const char*, const char*>> params = {})
    {
        CCmp* cmp = registry().NewCmp(id, doc->m_cmps);
        if (!cmp)
            return nullptr;
        cmp->m_name = name;
        if (model)
            cmp->m_model = model;
        size_t i = 0;
        for (int n : nodes)
            cmp->m_nodes[i++] = n;
        for (const auto& [p, text] : params)
            set_param(*cmp, p, text);
        doc->m_cmps->Add(cmp);
        return cmp;
    }
    std::complex<double> AC(int n) const
    {
        return {calc.X[static_cast<size_t>(n)], calc.X_im[static_cast<size_t>(n)]};
    }
};

// Poly1 with b1 = 1m, a0 = 1 is 1 mH: beside an L_L of 1 mH on the same
// 1 V source both carry 1/(j w L); exact to rounding.
TEST(ElemZAC, PolynomialInductorMatchesTheInductor)
{
    CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1}, 0, {{"V", "1"}});
    CCmp* z = b.Add("Z_Z", "Z1", {1, 0}, mn_Poly1, {{"b0", "0"}, {"b1", "1m"}, {"a0", "1"}, {"a1", "0"}});
    CCmp* l = b.Add("L_L", "L1", {1, 0}, 0, {{"L", "1m"}});
    ASSERT_TRUE(b.Build(false) && b.calc.Linearize()) << b.Error();
    for (double f : {50.0, 1e3, 1e5}) {
        ASSERT_EQ(b.calc.CalcFreq(f, v1), 0) << b.Error();
        const std::complex<double> iz = b.AC(z->m_first_extra), il = b.AC(l->m_first_extra);
        const double expected = 1 / (kTwoPi * f * 1e-3);
        EXPECT_NEAR(std::abs(iz), expected, 1e-12 * expected) << f;
        EXPECT_NEAR(std::abs(iz - il), 0, 1e-12 * expected) << f;
    }
    b.calc.ClearCalc();
}

// A pole on the axis: den = w0² + s² is exactly 0 at w0. At that AC point
// the element is open (1 V across it behind 1k, no current); at the
// operating point a capacitor-like Poly1 (a0 = 0) is a short.
TEST(ElemZAC, ZeroDenominatorIsOpenAtAFrequencyAndShortAtTheOperatingPoint)
{
    const double f = 1e3, w = kTwoPi * f;
    CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1}, 0, {{"V", "1"}});
    b.Add("R_R", "R1", {1, 2}, 0, {{"R", "1k"}});
    CCmp* z = b.Add("Z_Z", "Z1", {2, 0}, mn_Poly2, {{"b0", "1"}, {"a1", "0"}, {"a2", "1"}});
    static_cast<CElemZ*>(z)->m_a[0].SetFormulaVal(w * w);
    ASSERT_TRUE(b.Build(false) && b.calc.Linearize()) << b.Error();
    ASSERT_EQ(b.calc.CalcFreq(f, v1), 0) << b.Error();
    EXPECT_EQ(std::abs(b.AC(z->m_first_extra)), 0);
    EXPECT_NEAR(std::abs(b.AC(2)), 1, 1e-12);
    b.calc.ClearCalc();

    CBench op;
    op.Add("V_V", "V1", {0, 1}, 0, {{"V", "1"}});
    op.Add("R_R", "R1", {1, 2}, 0, {{"R", "1k"}});
    CCmp* c = op.Add("Z_Z", "Z1", {2, 0}, mn_Poly1, {{"b0", "1"}, {"a0", "0"}, {"a1", "1u"}});
    ASSERT_TRUE(op.Build(false)) << op.Error();
    op.calc.ResetTimeout();
    ASSERT_EQ(op.calc.calc_steady_state(), 0) << op.Error();
    EXPECT_NEAR(op.Volt(c, 0), 0, 1e-12);
    EXPECT_NEAR(std::fabs(op.Extra(c)), 1e-3, 1e-15);
    op.calc.ClearCalc();
}

TEST(ElemZRoots, PolynomialsFromZerosAndPoles)
{
    struct SCase {
        const char* roots;
        double gain;
        int order;
        std::vector<double> num, den;  // s^0 .. s^5
    };
    const SCase cases[] = {
        // 100·(s + 1000)/(s + 10)
        {"1,-1000,0,1,-10,0", 100, 1, {1e5, 100, 0, 0, 0, 0}, {10, 1, 0, 0, 0, 0}},
        // the pair -1 ± 5j: s² + 2s + 26
        {"0,2,-1,5,-1,-5", 1, 2, {1, 0, 0, 0, 0, 0}, {26, 2, 1, 0, 0, 0}},
        // too few items: the constant 1, gain not applied
        {"", 7, 0, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.roots);
        CElemZ z(&CElemZ::m_elemtype[0]);
        z.m_roots = c.roots;
        z.m_k.SetFormulaVal(c.gain);
        ASSERT_TRUE(z.RootsToPoly(nullptr));
        EXPECT_EQ(z.m_order, c.order);
        EXPECT_EQ(std::vector<double>(z.m_num, z.m_num + 6), c.num);
        EXPECT_EQ(std::vector<double>(z.m_den, z.m_den + 6), c.den);
    }
    // Six zeros overrun the six coefficients; a missing pole count fails.
    for (const char* bad : {"6,-1,0,-2,0,-3,0,-4,0,-5,0,-6,0,0", "1,-1,0", "1,x,0,0"}) {
        CDoc doc;
        CElemZ z(&CElemZ::m_elemtype[0]);
        z.m_name = "Z1";
        z.m_roots = bad;
        EXPECT_FALSE(z.RootsToPoly(doc.m_calc)) << bad;
        EXPECT_EQ(doc.m_calc->error.str(), "Z1 : Error converting roots to polynomials\n") << bad;
    }
}

TEST(ElemZChecks, Messages)
{
    struct SCase {
        int model;
        const char* param;
        double value;  // NaN: formula error
        const char* error;
    };
    const SCase cases[] = {
        {mn_Roots, "Z", NAN, "Z1 : K : formula error\n"},
        {mn_Roots, "Z", INFINITY, "Z1 : K = infinite\n"},
        {mn_Poly3, "b3", NAN, "Z1 : b3 : formula error\n"},
        {mn_Poly3, "a3", INFINITY, "Z1 : a3 = infinite\n"},
        {mn_Poly2, "a0", 0, "Z1 : zero denominator\n"},
        {mn_Table, "R", NAN, "Z1 : R : formula error\n"},
        {mn_Poly1, "b1", 2, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.error);
        CDoc doc;
        CElemZ z(&CElemZ::m_elemtype[0]);
        z.m_name = "Z1";
        z.m_model = c.model;
        CFormula* f = static_cast<CFormula*>(z.GetParameter(c.param)->m_ptr);
        if (std::isnan(c.value))
            f->m_invalid = true;
        else
            f->SetFormulaVal(c.value);
        EXPECT_EQ(z.CheckParams(doc.m_calc), *c.error == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.error);
    }
}

}  // namespace
