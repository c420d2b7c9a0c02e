// Number reading in the C locale, whatever the process locale is.

#include "CLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

// Every text must read as strtod in the "C" locale reads it: the same value
// bits and the same end position.
TEST(CLocale, StrtodMatchesTheCLibrary)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_TRUE(c);
    const std::string long_digits = "0." + std::string(400, '3') + "e1";
    const char* const texts[] = {
        "0", "-0", "1", "-1", "10e-6", "1000e-6", "20e-3", "4700", "1.5", "-.5", ".5", "1.", "5.e3",
        "1e", "1e+", "2e-", "1E5", "1e+05", "12.5kOhm", "3(V)", "1,5", "1.5.3",
        "0.1", "0.30000000000000004", "9007199254740993", "2.2250738585072011e-308",  // halfway, subnormal edge
        "4.9e-324", "2e-324", "1e-400", "1.7976931348623157e308", "1.8e308", "1e400", "-1e400",
        "0x1A", "0X10", "0x1p3", "0x", "-0x8", "0xg", "inf", "-inf", "infinity", "nan", "-nan", "nan(1)",
        " 1", "\t2", "+1", "+.5", "-", ".", "-.", "", "e5", "--1", "- 1", "1 2", long_digits.c_str(),
    };
    for (const char* t : texts) {
        char* want_end = nullptr;
        const double want = strtod_l(t, &want_end, c);
        char* end = nullptr;
        const double got = zq9::c_strtod(t, &end);
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << '"' << t << '"';
        else
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '"' << t << "\": " << got << " vs " << want;
        EXPECT_EQ(end - t, want_end - t) << '"' << t << '"';
        const double again = zq9::c_strtod(t, nullptr);
        EXPECT_EQ(std::memcmp(&again, &got, sizeof got), 0) << '"' << t << '"';
    }
    freelocale(c);
}
