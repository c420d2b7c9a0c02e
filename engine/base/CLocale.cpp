#include "CLocale.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zq9 {

namespace {

locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the calling thread to the C locale for the scope.
class CLocaleScope {
public:
    CLocaleScope() : m_old(c_locale() ? uselocale(c_locale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope() { if (m_old) uselocale(m_old); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
private:
    locale_t m_old;
};

}  // namespace

double c_strtod(const char* s, char** end)
{
    // A plain decimal number reads the same through from_chars (both round
    // correctly) at a fraction of the cost; blanks, "+", hex, inf, nan and
    // values out of range take the full path.
    const char c = s[0] == '-' ? s[1] : s[0];
    if ((c >= '0' && c <= '9') || c == '.') {
        double v = 0;
        const auto [ptr, ec] = std::from_chars(s, s + std::strlen(s), v);
        if (ec == std::errc() && *ptr != 'x' && *ptr != 'X') {
            if (end)
                *end = const_cast<char*>(ptr);
            return v;
        }
    }
    if (locale_t loc = c_locale())
        return strtod_l(s, end, loc);
    return std::strtod(s, end);
}

void c_vappendf(std::string& out, const char* fmt, va_list ap)
{
    CLocaleScope scope;
    char buf[256];
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (n < 0) {
        va_end(ap2);
        return;
    }
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
    } else {
        size_t old = out.size();
        out.resize(old + static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[old], static_cast<size_t>(n) + 1, fmt, ap2);
        out.resize(old + static_cast<size_t>(n));
    }
    va_end(ap2);
}

}  // namespace zq9
