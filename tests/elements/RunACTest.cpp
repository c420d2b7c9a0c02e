// AC analysis of an RC low-pass against its transfer function
// 1 / (1 + j w RC).

#include "ElemCLTestBench.h"

#include <cmath>
#include <complex>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace run_ac_test {

using elemtest::kTwoPi;

struct SAcPoint {
    double f_ratio;  // f / fc
    double mag;
    double phase_deg;
};

TEST(RunAC, RcLowPass)
{
    cltest::CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1});
    CCmp* r1 = b.Add("R_R", "R1", {1, 2});
    CCmp* c1 = b.Add("C_C", "C1", {2, 0});
    ASSERT_TRUE(v1 && r1 && c1);
    elemtest::set_param(*v1, "V", "1");
    elemtest::set_param(*r1, "R", "1k");
    elemtest::set_param(*c1, "C", "1u");
    CCalc& c = b.calc;
    c.InitCalc(false);
    c.ResetTimeout();
    c.node_counter = 0;
    ASSERT_TRUE(c.InitCmps(b.doc->m_cmps)) << c.error.str();
    c.NodeChange();
    ASSERT_TRUE(c.CreateMatr()) << c.error.str();
    ASSERT_TRUE(c.Linearize()) << c.error.str();
    const double fc = 1 / (kTwoPi * 1e-3);
    // At fc 1/sqrt 2 and -45 degrees; a decade and two above, close to
    // -20 and -40 dB with the phase near -90.
    const SAcPoint points[] = {{1, 1 / std::sqrt(2.0), -45},
                               {10, 1 / std::sqrt(101.0), -std::atan(10.0) * 180 / 3.14159265358979},
                               {100, 1 / std::sqrt(10001.0), -std::atan(100.0) * 180 / 3.14159265358979}};
    double last_db = 0;
    for (const SAcPoint& p : points) {
        SCOPED_TRACE(p.f_ratio);
        ASSERT_EQ(c.CalcFreq(p.f_ratio * fc, v1), 0) << c.error.str();
        const auto at = [&](int n) { return std::complex<double>(c.X[static_cast<size_t>(n)], c.X_im[static_cast<size_t>(n)]); };
        const std::complex<double> h = at(c1->m_nodes[0]) / at(v1->m_nodes[1]);
        EXPECT_NEAR(std::abs(h), p.mag, 1e-5 * p.mag);
        EXPECT_NEAR(std::arg(h) * 180 / 3.14159265358979, p.phase_deg, 1e-3);
        const double db = 20 * std::log10(std::abs(h));
        if (p.f_ratio >= 100) {
            EXPECT_NEAR(db - last_db, -20, 0.05);
        }
        last_db = db;
    }
    // Without a source nothing is excited.
    ASSERT_EQ(c.CalcFreq(fc, nullptr), 0);
    for (int i = 0; i < c.size; ++i)
        EXPECT_EQ(c.X[static_cast<size_t>(i)], 0) << i;
    c.ClearCalc();
}

}  // namespace run_ac_test
