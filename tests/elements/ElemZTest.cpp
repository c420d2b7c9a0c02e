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

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_z_test {

using elemtest::kTwoPi;
using elemtest::set_param;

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
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params);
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

// The same 1 mH as Poly1 and as an inductor, each behind 10 ohm on a 1 V
// source that starts at 0.1 ms: both currents rise as (1 - exp(-t R/L)) / R.
TEST(ElemZTran, PolynomialInductorMatchesTheInductor)
{
    CBench b;
    b.Add("V_V", "V1", {0, 1}, mn_Step, {{"V0", "0"}, {"V1", "1"}, {"Delay", "100u"}, {"Rise", "0"}});
    b.Add("R_R", "R1", {1, 2}, 0, {{"R", "10"}});
    CCmp* z = b.Add("Z_Z", "Z1", {2, 0}, mn_Poly1, {{"b0", "0"}, {"b1", "1m"}, {"a0", "1"}, {"a1", "0"}});
    b.Add("R_R", "R2", {1, 3}, 0, {{"R", "10"}});
    CCmp* l = b.Add("L_L", "L1", {3, 0}, 0, {{"L", "1m"}});
    double worst_z = 0, worst_l = 0;
    std::string err;
    ASSERT_TRUE(b.Run(1e-6, 1e-3, [&](double t) {
        const double want = t <= 100e-6 ? 0 : (1 - std::exp(-(t - 100e-6) * 10 / 1e-3)) / 10;
        worst_z = std::max(worst_z, std::fabs(std::fabs(b.Extra(z)) - want));
        worst_l = std::max(worst_l, std::fabs(std::fabs(b.Extra(l)) - want));
    }, err)) << err;
    // The trapezoidal rule at 1/100 of L/R: within 1e-5 A of 0.1 A.
    EXPECT_LT(worst_l, 1e-5);
    EXPECT_LT(worst_z, 1e-5);
}

// A table of (f, |Z|, phase) rows: exact at its rows, and a frequency
// outside them gives no point (the analysis skips it) rather than a value.
TEST(ElemZAC, TableIsExactAtItsRowsAndMarksPointsOutside)
{
    CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1}, 0, {{"V", "1"}});
    CCmp* z = b.Add("Z_Z", "Z1", {1, 0}, mn_Table, {{"Table", "1,1,0,10,10,90"}});
    ASSERT_TRUE(b.Build(false) && b.calc.Linearize()) << b.Error();
    struct Case {
        double f, mag, phase;
    } rows[] = {{1, 1, 0}, {10, 0.1, -90}};
    // The current variable counts the other way round, so phases are
    // compared with the first row's.
    std::complex<double> first;
    for (const Case& c : rows) {
        ASSERT_EQ(b.calc.CalcFreq(c.f, v1), 0) << b.Error();
        const std::complex<double> i = b.AC(z->m_first_extra);
        if (c.f == 1)
            first = i;
        EXPECT_NEAR(std::abs(i), c.mag, 1e-12) << c.f;
        EXPECT_NEAR(std::arg(i / first) * 180 / 3.14159265358979, c.phase, 1e-9) << c.f;
    }
    // Between the rows the magnitude lies between theirs.
    ASSERT_EQ(b.calc.CalcFreq(3, v1), 0) << b.Error();
    const double mid = std::abs(b.AC(z->m_first_extra));
    EXPECT_GT(mid, 0.1);
    EXPECT_LT(mid, 1);
    EXPECT_EQ(b.calc.CalcFreq(100, v1), 1);
    EXPECT_EQ(b.calc.CalcFreq(0.5, v1), 1);
    b.calc.ClearCalc();
}

}  // namespace elem_z_test
