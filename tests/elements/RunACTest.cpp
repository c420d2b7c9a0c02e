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
    ASSERT_TRUE(b.LinearizeAC()) << c.error.str();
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

// A current source into a circuit that gives its current no way: no
// solution, an error naming the nodes' components as the transient does,
// never a response of 0. A singular system whose free rows carry nothing
// (a capacitor left floating) still solves, with 0 there. The source
// runs as the AC drivers run it, as a sine.
TEST(RunAC, SingularPointsAreErrors)
{
    const struct {
        const char* name;
        bool cap;       // C1 of 1 uF across the source
        bool floating;  // C2 between two nodes of its own
        double f;
        const char* error;  // nullptr: solved
    } cases[] = {
        {"into C1", true, false, 1e3, nullptr},
        {"into C1 and a floating capacitor", true, true, 1e3, nullptr},
        {"into an open circuit", false, false, 1e3, "Infinite voltage : I1"},
        {"into C1 at 0 Hz", true, false, 0, "Infinite voltage : I1, C1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cltest::CBench b;
        CCmp* i1 = b.Add("I_I", "I1", {0, 1});
        ASSERT_TRUE(i1);
        i1->m_model = mn_Sin;
        if (c.cap) {
            CCmp* c1 = b.Add("C_C", "C1", {1, 0});
            ASSERT_TRUE(c1);
            elemtest::set_param(*c1, "C", "1u");
        }
        if (c.floating) {
            CCmp* c2 = b.Add("C_C", "C2", {2, 3});
            ASSERT_TRUE(c2);
            elemtest::set_param(*c2, "C", "1u");
        }
        CCalc& calc = b.calc;
        ASSERT_TRUE(b.LinearizeAC()) << calc.error.str();
        const int r = calc.CalcFreq(c.f, i1);
        if (c.error) {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(calc.error.str(), c.error);
        } else {
            ASSERT_EQ(r, 0) << calc.error.str();
            // 1 A into 1 uF: |V| = 1 / (w C), w with the solver's pi.
            const size_t n = static_cast<size_t>(i1->m_nodes[1]);
            const double mag = std::hypot(calc.X[n], calc.X_im[n]);
            const double want = 1 / (2 * 3.14159265358 * c.f * 1e-6);
            EXPECT_NEAR(mag, want, 1e-9 * want);
        }
        calc.ClearCalc();
    }
}

}  // namespace run_ac_test
