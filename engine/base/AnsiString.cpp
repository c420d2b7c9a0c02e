/*
 * Implements searching, cutting, trimming, case folding, number reading and formatting for a byte
 * string whose positions count from 1. Each method shifts its position by one on the way into the
 * std::string and back, which frees 0 to mean "not found". Positions and counts outside the text
 * are clipped or ignored in the cutting and editing methods, while operator[] leaves the range to
 * its caller. Trimming and case folding each rest on one character helper, so their rules are set
 * in one place.
 */
#include "AnsiString.h"

#include "CLocale.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdarg>

namespace {

bool is_trimmed_char(char c)
{
#ifdef ZQ9_PROGRAM_BUILD
    // The cast keeps bytes from 0x80 up, negative where char is signed, from being taken for
    // blanks.
    return static_cast<unsigned char>(c) <= ' ';
#else
    return c == ' ';
#endif
}

// Bytes outside a-z pass unchanged whatever the locale, so multi-byte characters survive.
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

char& AnsiString::operator[](int i)
{
    assert(i >= 1 && i <= Length());
    return m_s[static_cast<size_t>(i - 1)];
}

char AnsiString::operator[](int i) const
{
    assert(i >= 1 && i <= Length());
    return m_s[static_cast<size_t>(i - 1)];
}

AnsiString AnsiString::SubString(int start, int count) const
{
    // Positions before the text use up part of the count: SubString(-1, 4) covers -1 to 2 and
    // yields characters 1 and 2.
    if (start < 1) {
        count += start - 1;
        start = 1;
    }
    if (count <= 0 || start > Length())
        return AnsiString();
    return AnsiString(m_s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const
{
    // find would report an empty text at the first position; here it counts as absent.
    if (sub.IsEmpty())
        return 0;
    size_t p = m_s.find(sub.m_s);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int AnsiString::LastDelimiter(const AnsiString& delims) const
{
    size_t p = m_s.find_last_of(delims.m_s);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString AnsiString::Trim() const
{
    return AnsiString(TrimView(m_s));
}

std::string_view AnsiString::TrimView(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && is_trimmed_char(s[b]))
        ++b;
    size_t e = s.size();
    // Stopping at b makes a text of blanks come out empty. The result points into the caller's
    // bytes and must not outlive them.
    while (e > b && is_trimmed_char(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

AnsiString AnsiString::TrimLeft() const
{
    size_t b = 0;
    while (b < m_s.size() && is_trimmed_char(m_s[b]))
        ++b;
    return AnsiString(m_s.substr(b));
}

AnsiString AnsiString::TrimRight() const
{
    size_t e = m_s.size();
    while (e > 0 && is_trimmed_char(m_s[e - 1]))
        --e;
    return AnsiString(m_s.substr(0, e));
}

AnsiString AnsiString::UpperCase() const
{
    std::string r(m_s);
    for (char& c : r)
        c = ascii_upper(c);
    return AnsiString(std::move(r));
}

AnsiString AnsiString::LowerCase() const
{
    std::string r(m_s);
    for (char& c : r)
        c = ascii_lower(c);
    return AnsiString(std::move(r));
}

int AnsiString::ToIntDef(int def) const
{
    size_t i = 0;
    while (i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[i])))
        ++i;
    bool neg = false;
    if (i < m_s.size() && (m_s[i] == '+' || m_s[i] == '-')) {
        neg = m_s[i] == '-';
        ++i;
    }
    // A lone sign or a text without leading digits gives the default; "12abc" gives 12.
    if (i >= m_s.size() || !std::isdigit(static_cast<unsigned char>(m_s[i])))
        return def;
    long long v = 0;
    for (; i < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[i])); ++i) {
        // Once past 2147483648 further digits are skipped, so v cannot overflow: "99999999999"
        // stops at 9999999999 and is then cut to INT_MAX.
        if (v <= static_cast<long long>(INT_MAX) + 1)
            v = v * 10 + (m_s[i] - '0');
    }
    if (neg)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

AnsiString& AnsiString::Delete(int index, int count)
{
    // A position outside the text changes nothing; a count past the end removes the rest.
    if (index >= 1 && index <= Length() && count > 0)
        m_s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
    return *this;
}

AnsiString& AnsiString::Insert(const AnsiString& s, int index)
{
    if (index < 1)
        index = 1;
    if (index > Length() + 1)
        index = Length() + 1;
    m_s.insert(static_cast<size_t>(index - 1), s.m_s);
    return *this;
}

int AnsiString::AnsiCompareIC(const AnsiString& other) const
{
    size_t n = std::min(m_s.size(), other.m_s.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII.
        unsigned char a = static_cast<unsigned char>(ascii_upper(m_s[i]));
        unsigned char b = static_cast<unsigned char>(ascii_upper(other.m_s[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_s.size() == other.m_s.size())
        return 0;
    return m_s.size() < other.m_s.size() ? -1 : 1;
}

// Both format into a text of their own first: an argument may point into
// this very string.
AnsiString& AnsiString::sprintf(const char* fmt, ...)
{
    std::string out;
    va_list ap;
    va_start(ap, fmt);
    zq9::c_vappendf(out, fmt, ap);
    va_end(ap);
    m_s = std::move(out);
    return *this;
}

AnsiString& AnsiString::cat_sprintf(const char* fmt, ...)
{
    std::string out;
    va_list ap;
    va_start(ap, fmt);
    zq9::c_vappendf(out, fmt, ap);
    va_end(ap);
    // Appending last lets s.cat_sprintf("%s", s.c_str()) double the text.
    m_s += out;
    return *this;
}
