#include "ScaleSteps.h"

#include "../TestNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace scale_steps_test {

using guitest::kInf;
using guitest::kNaN;

// The steps are a few products of powers of ten: a few ulps of slack.
constexpr double kRel = 1e-12;

void ExpectNear(double expected, double got)
{
    EXPECT_NEAR(got, expected, std::abs(expected) * kRel);
}

TEST(ScaleStepsTest, StepRoundsUpToTwoFourFiveOrTen)
{
    const struct {
        double v, step;
    } cases[] = {{1, 2}, {3, 4}, {4.5, 5}, {6, 10}, {0.03, 0.04}, {2, 2}, {4, 4}, {5, 5}, {7.5e-7, 1e-6},
                 {10, 20}, {0.1, 0.2}, {1e-15, 2e-15}, {1e15, 2e15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        ExpectNear(c.step, GetScaleStep(c.v));
    }
}

TEST(ScaleStepsTest, EveryPowerOfTenGivesTwiceItself)
{
    for (int e = -300; e <= 300; ++e) {
        SCOPED_TRACE(e);
        const double v = std::pow(10.0, e);
        ExpectNear(2 * v, GetScaleStep(v));
        ExpectNear(v, GetResolution(v));
    }
}

TEST(ScaleStepsTest, ResolutionIsNearestOneTwoFive)
{
    const struct {
        double v, r;
    } cases[] = {{1.4, 1}, {2.5, 2}, {6.9, 5}, {8, 10}, {1.6, 2}, {3.1, 5}, {0.25, 0.2}, {7.1e3, 1e4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        ExpectNear(c.r, GetResolution(c.v));
    }
}

TEST(ScaleStepsTest, GridStepKeepsTwoStepsUnlessTooDense)
{
    const struct {
        double range;
        int pixels, spacing, minSpacing;
        double step;
    } cases[] = {
        {0, 500, 50, 20, 1},    {10, 0, 50, 20, 1},   {10, -3, 50, 20, 1},
        {10, 500, 50, 20, 2},   // 2 is not above half the range
        {10, 100, 80, 20, 5},   // 10 reduced to 5, 50 pixels apart
        {10, 100, 80, 60, 10},  // 5 would be 50 pixels apart
        {1, 1000, 900, 10, 0.5}, {3, 1000, 900, 10, 1},
        {1e-9, 400, 50, 20, 2e-10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " over " << c.pixels << " (" << c.spacing << ", "
                                        << c.minSpacing << ")");
        ExpectNear(c.step, GetScaleStep1(c.range, c.pixels, c.spacing, c.minSpacing));
    }
}

TEST(ScaleStepsTest, StartIsFirstMultipleAtOrAbove)
{
    const struct {
        double start, step, first;
    } cases[] = {{2.5, 1, 3}, {-2.5, 1, -2}, {3, 1, 3}, {-3, 1, -3}, {0.07, 0.05, 0.1}, {-7, 5, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.step);
        EXPECT_NEAR(GetScaleStart(c.start, c.step), c.first, 1e-12);
    }
}

// log10 of these is not a decade: the roundings answer NaN, which the
// painters skip.
TEST(ScaleStepsTest, NoDecadeGivesNaN)
{
    for (const double v : {kNaN, kInf, -kInf, 0.0, -1.0}) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(std::isnan(GetScaleStep(v)));
        EXPECT_TRUE(std::isnan(GetResolution(v)));
        EXPECT_TRUE(std::isnan(GetScaleStart(1, v)));
        if (v != 0) {
            EXPECT_TRUE(std::isnan(GetScaleStep1(v, 100, 50, 20)));
        }
    }
    for (const double s : {kNaN, kInf, -kInf})
        EXPECT_TRUE(std::isnan(GetScaleStart(s, 1)));
    // A spacing of 0 asks for a step of 0.
    EXPECT_TRUE(std::isnan(GetScaleStep1(10, 100, 0, 20)));
}

}  // namespace scale_steps_test
