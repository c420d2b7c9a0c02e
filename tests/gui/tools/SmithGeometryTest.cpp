#include "SmithGeometry.h"

#include "Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace smith_geometry_test {

struct SGammaCase {
    int type;
    double mag, phase;
    bool ok;
    double re, im;
};

TEST(SmithGeometry, GammaOfImpedanceAdmittanceAndReflectionPoints)
{
    const double third = 1.0 / 3;
    const SGammaCase cases[] = {
        {ttZ, 50, 0, true, 0, 0},
        {ttZ, 100, 0, true, third, 0},
        {ttZ, 25, 0, true, -third, 0},
        {ttZ, std::sqrt(5000.0), 45, true, 0.2, 0.4},
        {ttZ, 0, 0, true, -1, 0},
        {ttY, 0.02, 0, true, 0, 0},
        {ttY, 0.01, -45, true, 0.383219, 0.361302},
        {ttGamma, 1, 90, true, 0, 1},
        // Voltages count as impedances; -Z0 has no reflection coefficient.
        {ttV, 50, 0, true, 0, 0},
        {ttZ, 50, 180, false, 0, 0},
    };
    for (const SGammaCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.mag) + " " + std::to_string(c.phase));
        double re = 9, im = 9;
        ASSERT_EQ(smith::Gamma(c.type, c.mag, c.phase, 50, re, im), c.ok);
        if (!c.ok)
            continue;
        EXPECT_NEAR(re, c.re, 1e-6);
        EXPECT_NEAR(im, c.im, 1e-6);
    }
    // VSWR of 50 + j50 against 50 ohms.
    double re, im;
    smith::Gamma(ttZ, std::sqrt(5000.0), 45, 50, re, im);
    const double g = std::hypot(re, im);
    EXPECT_NEAR((1 + g) / (1 - g), 2.618034, 1e-6);
}

TEST(SmithGeometry, TheChartSquareAndItsPixels)
{
    const smith::SSquare q = smith::Square({0, 0, 400, 300}, 1.5, 0, 0);
    EXPECT_EQ(q.D, 200);
    EXPECT_EQ(q.left, 100);
    EXPECT_EQ(q.top, 50);
    EXPECT_EQ(smith::Point(q, 0, 0), (TPoint{200, 150}));
    EXPECT_EQ(smith::Point(q, 1, 0), (TPoint{300, 150}));
    EXPECT_EQ(smith::Point(q, 0, 1), (TPoint{200, 50}));
    double re, im;
    smith::GammaAt(q, 300, 50, re, im);
    EXPECT_DOUBLE_EQ(re, 1);
    EXPECT_DOUBLE_EQ(im, 1);
    // Too small a rectangle: no chart; a far zoom stays within int.
    EXPECT_EQ(smith::Square({0, 0, 1, 1}, 1.5, 0, 0).D, 0);
    const smith::SSquare far = smith::Square({0, 0, 400, 300}, 1e-9, 1e9, 0);
    EXPECT_GT(far.D, 0);
    EXPECT_LE(std::abs(smith::Point(far, 1e9, 0).x), 1000000);
}

TEST(SmithGeometry, VswrCirclesAroundTheCentreAndAroundAPoint)
{
    const smith::SSquare q = smith::Square({0, 0, 400, 300}, 1.5, 0, 0);
    for (const auto& [S, radius] : {std::pair{2.0, 1.0 / 3}, {3.0, 0.5}, {5.0, 2.0 / 3}}) {
        smith::SVswrCircle c;
        ASSERT_TRUE(smith::VswrCircle(q, S, 1, 0, c));
        EXPECT_NEAR(c.c, 0, 1e-12);
        EXPECT_NEAR(std::fabs(c.r), radius, 1e-12);
        EXPECT_FALSE(c.cross);
        // The box in normal order around the chart's centre.
        EXPECT_LT(c.box.left, c.box.right);
        EXPECT_LT(c.box.top, c.box.bottom);
        EXPECT_NEAR((c.box.left + c.box.right) / 2.0, 200, 1);
        EXPECT_NEAR(c.box.right - c.box.left, 2 * radius * 100, 1);
    }
    smith::SVswrCircle c;
    ASSERT_TRUE(smith::VswrCircle(q, 2, 3, 0, c));  // |Γ0| = 0.5
    EXPECT_NEAR(c.c, 0.457143, 1e-6);
    EXPECT_NEAR(std::fabs(c.r), 0.257143, 1e-6);
    ASSERT_TRUE(smith::VswrCircle(q, 1, 1, 0, c));
    EXPECT_TRUE(c.cross);
    EXPECT_EQ(c.crossAt, (TPoint{200, 150}));
    EXPECT_FALSE(smith::VswrCircle(q, 0, 1, 0, c));
    EXPECT_FALSE(smith::VswrCircle(q, -1, 1, 0, c));
}

TEST(SmithGeometry, StatusTextsAtAPointAtTheOpenEndAndNearTheRim)
{
    const smith::SSquare q = smith::Square({0, 0, 400, 400}, 1, 0, 0);
    ASSERT_EQ(q.D, 400);
    // Γ = 0.2 + j0.4 lies at (240, 120).
    smith::SStatus s = smith::StatusAt(q, 240, 120, 50);
    EXPECT_EQ(smith::StatusTexts(s, 63, false, 0),
              (std::vector<std::string>{"R=50", "X=50", "Z=70.71", "Ph=45", "G=447.2e-3", "VSWR=2.62"}));
    // Γ = 1: no impedance.
    s = smith::StatusAt(q, 400, 200, 50);
    EXPECT_EQ(smith::StatusTexts(s, 1 | 8 | 32, true, 1500),
              (std::vector<std::string>{"F=1.5e+3", "R=n/a", "Ph=n/a", "VSWR=n/a"}));
    // |Γ| = 0.998 (x = 200 + 0.998 * 200 = 399.6): the VSWR is not shown.
    smith::SSquare big = smith::Square({0, 0, 1000, 1000}, 1, 0, 0);
    s = smith::StatusAt(big, 999, 500, 50);
    EXPECT_EQ(smith::StatusTexts(s, 32, false, 0), (std::vector<std::string>{"VSWR=n/a"}));
    s = smith::StatusAt(big, 500, 500, 50);
    EXPECT_EQ(smith::StatusTexts(s, 63, false, 0),
              (std::vector<std::string>{"R=50", "X=0", "Z=50", "Ph=0", "G=0", "VSWR=1"}));
    const auto layout = smith::StatusLayout(63, true);
    ASSERT_EQ(layout.size(), 7u);
    EXPECT_EQ(layout[0], (std::pair<std::string, int>{"F=", 100}));
    EXPECT_EQ(layout[4], (std::pair<std::string, int>{"Ph=", 78}));
    EXPECT_EQ(layout[6], (std::pair<std::string, int>{"VSWR=", 92}));
}

TEST(SmithGeometry, TheGridArcsEndOnTheUnitCircle)
{
    // Every arc's ends, except the reactance arcs' far ends and the angle
    // arcs, lie on |Γ| = 1 or on the real axis.
    for (const smith::SLine& l : smith::Lines()) {
        SCOPED_TRACE(l.kind);
        ASSERT_TRUE(std::isfinite(l.r) && std::isfinite(l.t1) && std::isfinite(l.t2));
        EXPECT_LT(l.t1, l.t2);
        if (l.kind == 1) {
            // Constant R circles touch Γ = 1.
            EXPECT_NEAR(l.cx + l.r, 1, 1e-12);
            // At t1 the reactance is b: Γ there is (z - 1) / (z + 1) of z = a + jb.
            const double re = l.cx + l.r * std::cos(l.t1), im = l.r * std::sin(l.t1);
            const double zr = l.a, zx = l.b, n = (zr + 1) * (zr + 1) + zx * zx;
            EXPECT_NEAR(re, (zr * zr + zx * zx - 1) / n, 1e-9);
            EXPECT_NEAR(im, 2 * zx / n, 1e-9);
        }
    }
}

}  // namespace smith_geometry_test
