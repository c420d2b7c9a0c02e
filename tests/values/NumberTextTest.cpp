// Engineering notation, number literals and the tolerant comparisons.

#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

// Fixed tables and single checks pin how numbers become text, how text becomes numbers, how values
// compare with a tolerance, and how characters are classed. Expected texts are compared in full,
// so a change in rounding or in the wording of a message shows up here. The literal parser reports
// through three channels: its return value, the SNumber it fills, and the shared text
// m_global_errstr. Because that text outlives a call, the table loop empties it before parsing a
// row. The indig checks then cover the simpler entry point, which hands back one double.
TEST(NumberText, Sprintf3)
{
    // n counts significant digits, and the exponent is a multiple of three, left out when it is 0.
    // Rounding comes before the exponent is settled: 999700 at 3 digits becomes 1000e+3 and so
    // prints as 1e+6. Digits that n does not cover become zeros, so 456e3 at 2 digits gives
    // 460e+3. Without an engineering exponent the plain two-digit form appears instead: 123 at 2
    // digits gives 1.2e+02. NaN gives an empty text.
    struct { double v; int n; const char* text; } cases[] = {
        {1500, 12, "1.5e+3"},
        {1000, 12, "1e+3"},
        {0.0022, 12, "2.2e-3"},
        {-0.001, 12, "-1e-3"},
        {47, 12, "47"},
        {0, 12, "0"},
        {-2.5e-7, 12, "-250e-9"},
        {999.9999999999999, 12, "1e+3"},
        {999700, 3, "1e+6"},
        {1e12, 12, "1e+12"},
        {123, 2, "1.2e+02"},
        {12, 1, "1e+01"},
        {12345, 2, "12e+3"},
        {0.000999999, 3, "1e-3"},
        {999.7, 1, "1e+3"},
        {-9.96e-3, 2, "-10e-3"},
        {707.1e-3, 2, "710e-3"},
        {-123e-6, 1, "-100e-6"},
        {456e3, 2, "460e+3"},
        {INFINITY, 12, "inf"},
        {-INFINITY, 12, "-inf"},
        {NAN, 12, ""},
        {1.0 / 3.0, 12, "333.333333333e-3"},
        {5e-324, 12, "4.94065645841e-324"},
        {1.7976931348623157e308, 6, "179.769e+306"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprintf3(c.v, c.n), c.text) << c.v << " n=" << c.n;
}

TEST(NumberText, DoubleToStrAndStrToDouble)
{
    // Twelve significant digits here, eight for DoubleToStr8. The exponent is not engineering
    // notation: 1e20 keeps 20, which is no multiple of three.
    EXPECT_EQ(DoubleToStr(1.0 / 3.0), "0.333333333333");
    EXPECT_EQ(DoubleToStr8(1.0 / 3.0), "0.33333333");
    EXPECT_EQ(DoubleToStr(1e20), "1e+20");
    // An empty text gives NaN while text that is no number gives 0, so the two can be told apart
    // by the result.
    EXPECT_TRUE(std::isnan(StrToDouble("")));
    EXPECT_EQ(StrToDouble("inf"), INFINITY);
    EXPECT_EQ(StrToDouble("-inf"), -INFINITY);
    // Leading blanks are skipped and reading stops at the first character that does not fit: 2.5e3
    // is used, xyz is dropped.
    EXPECT_EQ(StrToDouble("  2.5e3xyz"), 2500.0);
    EXPECT_EQ(StrToDouble("Infinity"), INFINITY);
    EXPECT_EQ(StrToDouble("abc"), 0.0);
}

namespace {

// One row of the literal table. A row with kind -1 is checked against error only, so error must be
// set there; other rows are checked against kind and re.
struct LiteralCase {
    const char* text;
    int kind;        // expected kind, or -1 for a failure
    double re;       // value (imaginary part for a pure imaginary literal)
    const char* error;
};

}  // namespace

TEST(NumberText, Literals)
{
    // A scale letter may stand in place of the decimal point, so 4k7 is 4.7 * 1000. Letters after
    // the scale are a unit and are ignored, which is why 1meg reads as 1m, 0.001. After an
    // exponent a letter is a unit too: 1e3k stays 1000. Plain digits give nkInt up to 2147483647
    // and nkInt64 above it; a sign turns a decimal literal into nkDouble, but -0x10 stays an
    // integer.
    const LiteralCase cases[] = {
        {"4.7k", nkDouble, 4700, nullptr},
        {"4k7", nkDouble, 4700, nullptr},
        {"10u", nkDouble, 1e-5, nullptr},
        {"1.5kOhm", nkDouble, 1500, nullptr},
        {"1kOhm", nkDouble, 1000, nullptr},
        {"2k2", nkDouble, 2200, nullptr},
        {"1e3k", nkDouble, 1000, nullptr},
        {"1meg", nkDouble, 0.001, nullptr},
        {"1m", nkDouble, 0.001, nullptr},
        {"1M", nkDouble, 1e6, nullptr},
        {"3T", nkDouble, 3e12, nullptr},
        {"5G", nkDouble, 5e9, nullptr},
        {"2n", nkDouble, 2e-9, nullptr},
        {"7p", nkDouble, 7e-12, nullptr},
        {"1f", nkDouble, 1e-15, nullptr},
        {"0x1F", nkInt, 31, nullptr},
        {"0XfF", nkInt, 255, nullptr},
        {"0b101", nkInt, 5, nullptr},
        {"017", nkInt, 15, nullptr},
        {"5i64", nkInt64, 5, nullptr},
        {"2j", nkComplex, 2, nullptr},
        {"1.5kj", nkComplex, 1500, nullptr},
        {"INF", nkDouble, INFINITY, nullptr},
        {"inf", nkDouble, INFINITY, nullptr},
        {"-inf", nkDouble, -INFINITY, nullptr},
        {"Infinity", nkDouble, INFINITY, nullptr},
        {"1 000", nkInt, 1000, nullptr},
        {"", nkInt, 0, nullptr},
        {"-5", nkDouble, -5, nullptr},
        {"+5", nkDouble, 5, nullptr},
        {"5", nkInt, 5, nullptr},
        {"-0x10", nkInt, -16, nullptr},
        {"2147483647", nkInt, 2147483647, nullptr},
        {"2147483648", nkInt64, 2147483648.0, nullptr},
        {"0xFFFFFFFF", nkInt64, 4294967295.0, nullptr},
        {"4611686018427387904", nkInt64, 4611686018427387904.0, nullptr},
        {"9223372036854775808", -1, 0, "Syntax error: '9223372036854775808' is too big for 64 bit integer"},
        {"0x8000000000000000", nkInt64, -9223372036854775808.0, nullptr},  // hex keeps the bit pattern
        {"1.2e-3V", nkDouble, 1.2e-3, nullptr},
        {"08", -1, 0, "Syntax error: '8' is not a valid octal value"},
        {"0x1G", -1, 0, "Syntax error: 'G' is not a valid hex value"},
        {"0b102", -1, 0, "Syntax error: '0b102' is not a valid binary value"},
        {"0x12345678901234567", -1, 0, "Syntax error: '0x12345678901234567' is too big for 64 bit integer"},
        {"18446744073709551616", -1, 0, "Syntax error: '18446744073709551616' is too big for 64 bit integer"},
        {"99999999999999999999", -1, 0, "Syntax error: '99999999999999999999' is too big for 64 bit integer"},
        {"02000000000000000000000", -1, 0, "Syntax error: '02000000000000000000000' is too big for 64 bit integer"},
        {"nan", -1, 0, "Syntax error: '.e-9 is invalid number"},
        {"1.2.3", -1, 0, "Syntax error: '1.2.3 is invalid number"},
        {"abc", -1, 0, "Syntax error: 'abc is invalid number"},
        {"-", -1, 0, "Syntax error: '- is invalid number"},
        // An exponent or a base prefix with no digit after it is no whole
        // literal; a letter after a whole exponent is still a unit, and so
        // is one that goes on after the e.
        {"1e", -1, 0, "Syntax error: '1e is invalid number"},
        {"2.5E", -1, 0, "Syntax error: '2.5E is invalid number"},
        {"+1e", -1, 0, "Syntax error: '+1e is invalid number"},
        {"1ej", -1, 0, "Syntax error: '1e is invalid number"},
        {"1e+", -1, 0, "Syntax error: '1e+ is invalid number"},
        {"2.5E-", -1, 0, "Syntax error: '2.5E- is invalid number"},
        {"0x", -1, 0, "Syntax error: '0x is invalid number"},
        {"0X", -1, 0, "Syntax error: '0X is invalid number"},
        {"0b", -1, 0, "Syntax error: '0b is invalid number"},
        {"-0x", -1, 0, "Syntax error: '-0x is invalid number"},
        {"1e3e", nkDouble, 1000, nullptr},
        {"1eV", nkDouble, 1, nullptr},
        {"00", nkInt, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SNumber n;
        // No row expects kind 99, so a parser that returned without writing the number would be
        // noticed.
        n.kind = 99;
        // Emptied so that a message from an earlier row cannot satisfy this one.
        m_global_errstr = "";
        const bool ok = indig_number(c.text, &n, true);
        if (c.kind < 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(m_global_errstr, c.error);
            EXPECT_EQ(n.kind, nkInt);  // left as the integer 0
            EXPECT_EQ(n.value.i, 0);
            continue;
        }
        // ASSERT_TRUE leaves the whole test function, so rows after a wrongly refused literal do
        // not run.
        ASSERT_TRUE(ok) << m_global_errstr.c_str();
        EXPECT_EQ(n.kind, c.kind);
        switch (n.kind) {
        case nkComplex:
            // For an imaginary literal the re column holds the imaginary part, and the real part
            // has to be 0.
            EXPECT_EQ(n.value.d, 0.0);
            EXPECT_DOUBLE_EQ(n.im, c.re);
            break;
        // Compares within a few units in the last place, since scaling 10 by a micro factor need
        // not hit the same bits as 1e-5.
        case nkDouble: EXPECT_DOUBLE_EQ(n.value.d, c.re); break;
        // The expected value travels through a double, so large rows must be exactly representable
        // there. 4611686018427387904 is 2^62 and -9223372036854775808 is -2^63, and both survive
        // the cast.
        case nkInt64: EXPECT_EQ(n.value.i64, static_cast<int64_t>(c.re)); break;
        case nkInt: EXPECT_EQ(n.value.i, static_cast<int>(c.re)); break;
        }
    }
}

TEST(NumberText, LiteralLimitsAndPlainDecimal)
{
    SNumber n;
    // The limit lies between 127 and 128 characters. The length alone decides here: the 127 blanks
    // below are accepted.
    EXPECT_FALSE(indig_number(std::string(128, '1'), &n, true));
    EXPECT_EQ(m_global_errstr, "Syntax error: number string is too long");
    EXPECT_TRUE(indig_number(std::string(127, ' ') , &n, true));
    // Sixteen hex digits fill all 64 bits, and the pattern is taken as signed, hence -1.
    EXPECT_TRUE(indig_number("0x" + std::string(16, 'F'), &n, true));
    EXPECT_EQ(n.kind, nkInt64);
    EXPECT_EQ(n.value.i64, -1);

    // Checked outside the table because 2^63 - 1 has no exact double: it would round to 2^63,
    // which no longer fits int64_t.
    ASSERT_TRUE(indig_number("9223372036854775807", &n, true));
    EXPECT_EQ(n.kind, nkInt64);
    EXPECT_EQ(n.value.i64, INT64_MAX);

    // Without prefixes leading zeros are decimal and 0x is a C hex float.
    ASSERT_TRUE(indig_number("017", &n, false));
    EXPECT_EQ(n.kind, nkInt);
    EXPECT_EQ(n.value.i, 17);
    ASSERT_TRUE(indig_number("0x1F", &n, false));
    EXPECT_EQ(n.kind, nkDouble);
    EXPECT_EQ(n.value.d, 31.0);
}

TEST(NumberText, Indig)
{
    // 42 is a value no literal here produces, so a call that does not write v stands out.
    double v = 42;
    EXPECT_TRUE(indig("4k7", v));
    EXPECT_EQ(v, 4700.0);
    EXPECT_TRUE(indig("0x10", v));
    EXPECT_EQ(v, 16.0);
    EXPECT_TRUE(indig("3j", v));
    EXPECT_EQ(v, 0.0);  // the real part
    // Set again because the imaginary literal has just left 0 in v.
    v = 42;
    EXPECT_FALSE(indig("08", v));
    EXPECT_EQ(v, 42.0);  // untouched on failure
}

TEST(NumberText, Comparisons)
{
    // 0 means equal within a relative tolerance, -1 that the first value is smaller, 1 that it is
    // larger. A difference of 1e-13 is absorbed, one of 1e-11 is not.
    EXPECT_EQ(CompareValues(1, 1 + 1e-13), 0);
    EXPECT_EQ(CompareValues(1, 1 + 1e-11), -1);
    EXPECT_EQ(CompareValues(1 + 1e-11, 1), 1);
    EXPECT_EQ(CompareValues(0, 0), 0);
    EXPECT_EQ(CompareValues(0, 1e-300), -1);  // zero differs from anything non-zero
    EXPECT_EQ(CompareValues(-1e-300, 0), -1);
    // The caller passes the tolerance: 100 and 101 differ by about 1 percent, under the 0.02
    // given, while 100 and 103 differ by about 3 percent.
    EXPECT_EQ(CompareValuesRes(100, 101, 0.02), 0);
    EXPECT_EQ(CompareValuesRes(100, 103, 0.02), -1);
    // A NaN or an infinite difference is never equal.
    EXPECT_EQ(CompareValues(NAN, 0), 1);
    // With a NaN on either side the result is 1, so swapping the arguments does not flip the sign
    // as it does for ordinary numbers.
    EXPECT_EQ(CompareValues(0, NAN), 1);
    EXPECT_EQ(CompareValues(INFINITY, INFINITY), 1);
    EXPECT_EQ(CompareValues(1, INFINITY), -1);

    // CompareDouble answers only whether two values match, and its special cases differ from
    // CompareValues: two NaNs match, and so do two infinities, even of opposite sign.
    EXPECT_TRUE(CompareDouble(NAN, NAN));
    EXPECT_FALSE(CompareDouble(NAN, 1));
    EXPECT_FALSE(CompareDouble(1, NAN));
    EXPECT_TRUE(CompareDouble(INFINITY, -INFINITY));
    EXPECT_FALSE(CompareDouble(INFINITY, 1e308));
    EXPECT_TRUE(CompareDouble(3, 3 + 3e-13));
    EXPECT_FALSE(CompareDouble(3, 3.001));

    // The result is the first argument, or 0 when it is negligible beside the second. Magnitudes
    // count, so -1e-13 against -1 also becomes 0.
    EXPECT_EQ(IsTooSmall(1e-13, 1.0), 0.0);
    EXPECT_EQ(IsTooSmall(1e-11, 1.0), 1e-11);
    EXPECT_EQ(IsTooSmall(-1e-13, -1.0), 0.0);
    EXPECT_TRUE(IsGood(1.0));
    EXPECT_FALSE(IsGood(NAN));
    EXPECT_FALSE(IsGood(-INFINITY));
}

TEST(NumberText, CharacterClasses)
{
    // A local array can be changed in place, unlike a string literal. Tabs and line breaks are
    // removed as well as blanks.
    char text[] = " a\tb\nc d ";
    EXPECT_STREQ(remove_spaces(text), "abcd");
    EXPECT_TRUE(is_digit('7'));
    EXPECT_FALSE(is_digit('a'));
    EXPECT_TRUE(is_letter('Z'));
    EXPECT_FALSE(is_letter('_'));
    EXPECT_FALSE(is_letter(0xE4));  // ASCII letters only
    EXPECT_TRUE(is_underscore('_'));
}
