#include "CSLayout.h"

#include <gtest/gtest.h>

#include <cmath>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cs_layout_test {

TEST(CSLayout, ColumnsTileTheWidthAndLinePointsSitAtTheirCentres)
{
    EXPECT_EQ(cslayout::ColumnLeft(400, 0, 3), 0);
    EXPECT_EQ(cslayout::ColumnLeft(400, 1, 3), 133);
    EXPECT_EQ(cslayout::ColumnLeft(400, 2, 3), 266);
    EXPECT_EQ(cslayout::ColumnLeft(400, 3, 3), 400);
    EXPECT_EQ(cslayout::LineX(400, 0, 3), 66);
    EXPECT_EQ(cslayout::LineX(400, 1, 3), 200);
    EXPECT_EQ(cslayout::LineX(400, 2, 3), 333);
    // A wide plot does not overflow the product.
    EXPECT_EQ(cslayout::ColumnLeft(2000000000, 1, 2), 1000000000);
    EXPECT_EQ(cslayout::ColumnLeft(400, 1, 0), 0);
}

TEST(CSLayout, ValuesOnTheLinearAndTheACAxis)
{
    // H = 200, m = 12, rect bottom = H + 2m.
    EXPECT_EQ(cslayout::ValueY(10, 10, 0, 200, 12), 12);
    EXPECT_EQ(cslayout::ValueY(0, 10, 0, 200, 12), 212);
    EXPECT_EQ(cslayout::ValueY(5, 10, 0, 200, 12), 112);
    EXPECT_EQ(cslayout::ValueYAC(10, 10, 0, 200, 224), 12);
    EXPECT_EQ(cslayout::ValueYAC(0, 10, 0, 200, 224), 212);
    // dB values of a logarithmic axis from 1 (0 dB) down to 1e-3 (-60 dB).
    EXPECT_EQ(cslayout::ValueYAC(20 * std::log10(1.0), 0, -60, 200, 224), 12);
    EXPECT_EQ(cslayout::ValueYAC(20 * std::log10(1e-3), 0, -60, 200, 224), 212);
    // Far outside: clamped, no overflow.
    EXPECT_LT(std::abs(cslayout::ValueY(1e300, 10, 0, 200, 12)), 2000000);
}

}  // namespace cs_layout_test
