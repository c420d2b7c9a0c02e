// Number text: engineering notation, number literals, comparisons.

#include "globals.h"

#include "CLocale.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// Relative tolerance that CompareDouble and IsTooSmall multiply by the size of their operands, so
// around 1000 two values may differ by about 1e-9 and still match. It is a plain mutable global,
// and a new value changes both functions at once.
double DoubleResolution = 1e-12;

int DoubleToInt(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(v);
}

int64_t DoubleToInt64(double v)
{
    // Here the lower bound is inclusive: doubles of this size are more than 1 apart, so none lies
    // between -2^63 - 1 and -2^63. The upper limit is exactly 2^63, the first value that no longer
    // fits.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

namespace {

// printf "%.*g" in the C locale.
std::string format_g(double v, int digits)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    if (r.ec != std::errc())
        return std::string();
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace

// Engineering notation: the value is scaled by thousands into 1 to below 1000, printed with the
// given number of significant digits, and followed by an exponent that is a multiple of 3. With 12
// digits 4700 becomes 4.7e+3, while 47 stays 47 without an exponent. NaN becomes empty text, which
// StrToDouble turns back into NaN.
AnsiString sprintf3(double value, int digits)
{
    if (std::isnan(value))
        return AnsiString();
    // Infinity has to leave before the scaling, since dividing it by 1000 leaves it infinite and
    // the second loop would not end.
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (digits < 0)
        digits = 6;
    // The cap keeps the longest result, with sign, point and exponent, inside the 64 characters of
    // format_g.
    if (digits > 30)
        digits = 30;
    double x = value;
    int e = 0;
    // Zero skips the scaling, because multiplying it by 1000 would keep it below 1 for ever.
    if (x != 0) {
        while (std::fabs(x) < 1) {
            x *= 1000;
            e -= 3;
        }
        while (std::fabs(x) >= 1000) {
            x /= 1000;
            e += 3;
        }
    }
    std::string s = format_g(x, digits);
    // Rounding may carry the mantissa up to 1000: with one digit from 950 on.
    if (std::fabs(x) >= 950 && std::fabs(zq9::c_strtod(s.c_str(), nullptr)) >= 1000) {
        // Example: 999.7 with 3 digits prints as 1e+03, which reads back as 1000. So x becomes
        // 0.9997 and e becomes 3, the second print gives 1, and the result is 1e+3.
        x /= 1000;
        e += 3;
        s = format_g(x, digits);
    }
    if (e != 0) {
        // Fewer digits than the mantissa's integer part: %g gave it an
        // exponent of its own, and a second one would misread as 1000
        // times too small.
        if (s.find_first_of("eE") != std::string::npos) {
            // Example: 123456 with 2 digits has the mantissa 123.456, printed as 1.2e+02.
            // Rewritten as 120 it gives 120e+3. The value is below 1000 here, so the small buffer
            // is enough.
            char fixed[32];
            std::snprintf(fixed, sizeof fixed, "%.0f", zq9::c_strtod(s.c_str(), nullptr));
            s = fixed;
        }
        s += 'e';
        s += e > 0 ? '+' : '-';
        s += std::to_string(e > 0 ? e : -e);
    }
    return AnsiString(std::move(s));
}

// Plain %g style, without the thousands steps of sprintf3: 4700 stays 4700. NaN is not turned into
// empty text here.
AnsiString DoubleToStr(double value)
{
    return AnsiString(format_g(value, 12));
}

AnsiString DoubleToStr8(double value)
{
    return AnsiString(format_g(value, 8));
}

// Reads back what sprintf3 writes, including its empty text for NaN and its two infinity texts,
// which must match exactly. No end pointer is passed on, so a caller cannot learn whether
// something was left over after the number; indig does report that.
double StrToDouble(const AnsiString& text)
{
    if (text.IsEmpty())
        return NAN;
    if (text == "inf")
        return INFINITY;
    if (text == "-inf")
        return -INFINITY;
    return zq9::c_strtod(text.c_str(), nullptr);
}

// Accepts the literals of indig_number with base prefixes on, and delivers them as a double. On
// failure value keeps its old content and the reason is in m_global_errstr.
bool indig(const AnsiString& text, double& value)
{
    SNumber n;
    if (!indig_number(text, &n, true))
        return false;
    ConvertNumber(&n, nkDouble);
    value = n.value.d;
    return true;
}

namespace {

// Returns false in every case, so that a parser can record its message and fail in one return
// statement. A later successful parse does not clear the message.
bool number_fail(const std::string& msg)
{
    m_global_errstr = AnsiString(msg);
    return false;
}

bool too_big(const std::string& literal)
{
    return number_fail("Syntax error: '" + literal + "' is too big for 64 bit integer");
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an unsigned literal after its sign. The digits are accumulated in
// 64 unsigned bits; a value that does not fit is refused, never wrapped.
bool read_integer(const std::string& lit, const AnsiString& original, bool prefixes, uint64_t& v)
{
    v = 0;
    // No digits at all count as 0, which makes a blank text the int 0 in indig_number.
    if (lit.empty())
        return true;
    if (prefixes && lit[0] == '0' && lit.size() >= 2) {
        const char c = lit[1];
        if (c == 'x' || c == 'X') {
            // 0x and 16 digits, 18 characters, fill the 64 bits. The limit is on length, not
            // value, so leading zeros count against it as well.
            if (lit.size() >= 19)
                return too_big(lit);
            for (size_t i = 2; i < lit.size(); ++i) {
                int d = hex_digit(lit[i]);
                if (d < 0)
                    return number_fail(std::string("Syntax error: '") + lit[i] + "' is not a valid hex value");
                v = v * 16 + static_cast<uint64_t>(d);
            }
            return true;
        }
        if (c == 'b' || c == 'B') {
            // The same limit for binary: 0b and 64 digits are 66 characters.
            if (lit.size() >= 67)
                return too_big(lit);
            for (size_t i = 2; i < lit.size(); ++i) {
                if (lit[i] != '0' && lit[i] != '1')
                    return number_fail("Syntax error: '" + original.str() + "' is not a valid binary value");
                v = v * 2 + static_cast<uint64_t>(lit[i] - '0');
            }
            return true;
        }
        // A leading zero followed by a digit means octal: 017 is 15 and 08 is refused. With
        // prefixes off, this block is skipped and 017 is the decimal 17.
        if (is_digit(static_cast<unsigned char>(c))) {
            if (lit.size() >= 24)
                return too_big(lit);
            for (size_t i = 1; i < lit.size(); ++i) {
                if (lit[i] < '0' || lit[i] > '7')
                    return number_fail(std::string("Syntax error: '") + lit[i] + "' is not a valid octal value");
                // A v above this limit has one of its top three bits set, and the multiplication
                // by 8 would push that bit out. The length test alone is not enough, since 22
                // octal digits can hold 66 bits.
                if (v > (UINT64_MAX >> 3))
                    return too_big(lit);
                v = v * 8 + static_cast<uint64_t>(lit[i] - '0');
            }
            return true;
        }
    }
    // A decimal literal has no bit pattern to keep: above the int64 range it
    // is too big rather than negative.
    for (char ch : lit) {
        if (!is_digit(static_cast<unsigned char>(ch)))
            return number_fail(std::string("Syntax error: '") + ch + "' is invalid character");
        const uint64_t d = static_cast<uint64_t>(ch - '0');
        // This is v * 10 + d > INT64_MAX, rearranged so that nothing can overflow before the test.
        // With v = 922337203685477580 a digit 7 passes and gives INT64_MAX, a digit 8 is refused.
        if (v > (static_cast<uint64_t>(INT64_MAX) - d) / 10)
            return too_big(lit);
        v = v * 10 + d;
    }
    return true;
}

// The power of ten of a unit prefix, or 0 when c is none.
int prefix_power(char c)
{
    // Case matters: M is 10^6 and m is 10^-3. Only k may be written either way.
    switch (c) {
    case 'T': return 12;
    case 'G': return 9;
    case 'M': return 6;
    case 'k':
    case 'K': return 3;
    case 'm': return -3;
    case 'u': return -6;
    case 'n': return -9;
    case 'p': return -12;
    case 'f': return -15;
    default: return 0;
    }
}

// Only a is folded to lower case, so b has to be given in lower case.
bool iequals(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

}  // namespace

// Drops white space, then takes one of two ways: a base prefix or a text of digits alone goes to
// read_integer, anything else is read as floating point with an optional unit prefix. A trailing
// i64 asks for the 64-bit kind, a trailing j for an imaginary number. *out is set to the int 0
// first and keeps that on failure; out may be null when only the validity matters.
bool indig_number(const AnsiString& text, SNumber* out, bool prefixes)
{
    SNumber result{};
    result.kind = nkInt;
    if (out)
        *out = result;
    if (text.Length() >= 128)
        return number_fail("Syntax error: number string is too long");

    std::string s;
    s.reserve(text.str().size());
    for (char c : text.str())
        if (!std::isspace(static_cast<unsigned char>(c)))
            s += c;

    bool neg = false;
    size_t start = 0;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        start = 1;
    }

    bool integer = false;
    bool mark64 = false;
    bool imaginary = false;
    // Base prefixes are recognised before the suffixes are looked at, so i64 is not taken off such
    // a literal: in 0x10i64 the i is refused as a hex digit.
    if (prefixes && s.size() >= start + 2 && s[start] == '0' &&
        (s[start + 1] == 'x' || s[start + 1] == 'X' || s[start + 1] == 'b' || s[start + 1] == 'B')) {
        integer = true;
    } else {
        if (start < s.size() && s[start] == 'i' && iequals(s.substr(start), "inf")) {
            SetDoubleNumber(&result, neg ? -INFINITY : INFINITY);
            if (out)
                *out = result;
            return true;
        }
        if (s.size() >= 4 && s.compare(s.size() - 3, 3, "i64") == 0) {
            s.resize(s.size() - 3);
            mark64 = true;
        } else if (!s.empty() && s.back() == 'j') {
            s.pop_back();
            imaginary = true;
        }
        // An imaginary literal such as 4j goes the floating way even when it has only digits,
        // because the result holds 0 and 4 as a complex number.
        integer = !imaginary;
        for (char c : s)
            if (!is_digit(static_cast<unsigned char>(c)))
                integer = false;
    }

    // A base prefix with no digit after it is no number: 0x is not 0.
    if (integer && prefixes && s.size() == start + 2 && s[start] == '0' &&
        is_letter(static_cast<unsigned char>(s[start + 1])))
        return number_fail("Syntax error: '" + s + " is invalid number");
    if (integer) {
        uint64_t v;
        if (!read_integer(s.substr(start < s.size() ? start : s.size()), text, prefixes, v))
            return false;
        // Above 2^63 - 1 (hex, binary, octal) only the 64-bit pattern is
        // meaningful: 0xFFFFFFFFFFFFFFFF is the int64 -1.
        const bool wide = v > static_cast<uint64_t>(INT64_MAX);
        // Negating in unsigned arithmetic wraps modulo 2^64 and is defined for any pattern: for
        // -0x1 it gives the bits of the int64 -1.
        if (neg)
            v = 0 - v;
        const int64_t iv = static_cast<int64_t>(v);
        // The wide flag is needed beside the range test: 0xFFFFFFFFFFFFFFFF gives iv = -1, which
        // would fit an int and lose its 64-bit kind.
        if (mark64 || wide || iv < INT_MIN || iv > INT_MAX)
            SetInt64Number(&result, iv);
        else
            SetIntNumber(&result, static_cast<int>(iv));
        if (out)
            *out = result;
        return true;
    }

    // Floating point with an optional unit prefix: 4k7 -> 4.7e3, 1.5kOhm -> 1.5e3.
    bool dot = false;
    // The first letter decides. If a point came before it, the text is cut there; otherwise the
    // letter becomes the point and the unit behind it is dropped. So 10kOhm turns into 10. and
    // then 10.e3, which reads as 10000.
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            dot = true;
            continue;
        }
        if (!is_letter(static_cast<unsigned char>(c)))
            continue;
        const int p = prefix_power(c);
        // A letter that is no unit prefix ends the search with the text unchanged. This leaves the
        // e of 1e3 to c_strtod and the V of 5V to the unit check below.
        if (p == 0)
            break;
        if (dot) {
            s.resize(i);
        } else {
            s[i] = '.';
            while (!s.empty() && is_letter(static_cast<unsigned char>(s.back())))
                s.pop_back();
        }
        s += 'e';
        s += std::to_string(p);
        break;
    }
    char* end = nullptr;
    const double d = zq9::c_strtod(s.c_str(), &end);
    // Something must have been read, and what remains may consist of letters only: 5V is accepted
    // as 5, 5V2 is refused.
    bool ok = end != s.c_str();
    for (const char* q = end; ok && *q; ++q)
        if (!is_letter(static_cast<unsigned char>(*q)))
            ok = false;
    // A lone e after a mantissa without exponent is an exponent cut short
    // (1e), not a unit; after a whole exponent (1e3e) it stays a unit.
    if (ok && (*end == 'e' || *end == 'E') && end[1] == 0 &&
        std::none_of(s.c_str(), static_cast<const char*>(end), [](char c) { return c == 'e' || c == 'E'; }))
        ok = false;
    if (!ok)
        return number_fail("Syntax error: '" + s + " is invalid number");
    if (imaginary)
        SetComplexNumber(&result, 0.0, d);
    else
        SetDoubleNumber(&result, d);
    if (out)
        *out = result;
    return true;
}

// The tolerance is taken from the smaller magnitude, so zero equals only zero, however tiny the
// other value is. Unlike with ==, two NaNs count as equal here.
bool CompareDouble(double a, double b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb)
        return na && nb;
    if (std::isinf(a) && std::isinf(b))
        return true;
    return std::fabs(a - b) <= std::fmin(std::fabs(a), std::fabs(b)) * DoubleResolution;
}

// Returns the value itself or 0.0, not a flag. It removes rounding residue: 1e-15 against a
// reference of 5 is below 5e-12 and becomes 0. A reference of zero leaves the value as it is.
double IsTooSmall(double value, double reference)
{
    return std::fabs(value) < std::fabs(reference) * DoubleResolution ? 0.0 : value;
}

bool IsGood(double value)
{
    return std::isfinite(value);
}

// Works in place: w never gets ahead of r, so no character is overwritten before it is read. The
// buffer must be writable, and the pointer returned is the one passed in.
char* remove_spaces(char* text)
{
    if (!text)
        return text;
    char* w = text;
    for (char* r = text; *r; ++r)
        if (!std::isspace(static_cast<unsigned char>(*r)))
            *w++ = *r;
    *w = 0;
    return text;
}
