/*
 * Checks that start-up keeps a decimal point in printed and parsed numbers under a comma locale,
 * and that the application carries its names.
 */
#include "App.h"

#include "AnsiString.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

// The user's comma-decimal locale reaches the program through QApplication;
// number texts must still use ".".
TEST(App, NumbersKeepThePointUnderACommaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // A set LOCPATH promises the locale, so its absence is a failure here and not a skip.
        if (!std::getenv("LOCPATH"))
            GTEST_SKIP() << "no de_DE.UTF-8 locale";
        FAIL() << "de_DE.UTF-8 locale missing under LOCPATH";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ui::InitApplication();
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(AnsiString().sprintf("%g", 2.5), "2.5");
    // With a comma as the point, strtod would stop after the 2 and return 2.0.
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
    // The locale belongs to the whole process, so it is put back for later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(App, Identity)
{
    EXPECT_EQ(QApplication::applicationName(), "ZQ9 Circuit Simulator");
    EXPECT_TRUE(QApplication::applicationDisplayName() == QApplication::applicationName());
    EXPECT_EQ(QGuiApplication::desktopFileName(), "zq9");
}

}  // namespace
