// Number texts must not follow the process locale: a GUI toolkit may switch
// the process to a comma-decimal locale, while files keep ".".

#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// Named: a fixture in an unnamed namespace warns in a combined build.
namespace locale_test {

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            // The test runner always provides the locale (LOCPATH); by hand it may be missing.
            if (!std::getenv("LOCPATH"))
                GTEST_SKIP() << "no de_DE.UTF-8 locale";
            FAIL() << "de_DE.UTF-8 locale missing under LOCPATH";
        }
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, NumberTextsKeepThePoint)
{
    EXPECT_EQ(sprintf3(1.5e-3, 12), "1.5e-3");
    EXPECT_EQ(DoubleToStr(0.25), "0.25");
    EXPECT_EQ(StrToDouble("2.5"), 2.5);
    double v = 0;
    ASSERT_TRUE(indig("4.7k", v));
    EXPECT_EQ(v, 4700.0);
    ASSERT_TRUE(indig("1.5", v));
    EXPECT_EQ(v, 1.5);
    AnsiString s;
    s.sprintf("%.2f", 3.25);
    EXPECT_EQ(s, "3.25");
    SNumber n;
    SetComplexNumber(&n, 0.5, -0.25);
    EXPECT_EQ(OutNumber(&n), "500e-3-250e-3j");
}

}  // namespace locale_test
