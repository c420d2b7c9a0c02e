/*
 * Checks the sine and cosine tables and the screen limits, both kept in globals that a call must
 * fill first.
 */
#include "Globals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Globals, SinCosTablesBitForBit)
{
    FillSinCos();
    for (int i : {0, 15000, 59999}) {
        const double a = static_cast<double>(i) * 1.0471975511933334e-4;
        EXPECT_EQ(mysin[i], std::sin(a)) << i;
        EXPECT_EQ(mycos[i], std::cos(a)) << i;
    }
}

TEST(Globals, ScreenLimitsAreTenDesktopsAround)
{
    SetScreenLimits(0, 0, 800, 600);
    EXPECT_EQ(ScreenMinX, -8000);
    EXPECT_EQ(ScreenMaxX, 8000);
    EXPECT_EQ(ScreenMinY, -6000);
    EXPECT_EQ(ScreenMaxY, 6000);
    // The limits start from the desktop's origin: -1920 less ten widths of 3840 is -40320.
    SetScreenLimits(-1920, 100, 3840, 1080);
    EXPECT_EQ(ScreenMinX, -1920 - 38400);
    EXPECT_EQ(ScreenMaxY, 100 + 10800);
}

}  // namespace
