/*
 * Checks whether bytes are well-formed UTF-8 and cuts text by whole characters. SequenceLength
 * validates one sequence, and both public functions advance by its result. CutChars judges the
 * whole string first, so a single bad byte makes each byte count as one character.
 */
#include "Utf8.h"

namespace ui {

namespace {

// Length of the UTF-8 sequence that starts at s[i], 0 when it is not one.
size_t SequenceLength(const std::string& s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    // The smallest code point that needs n bytes: C0 80 decodes to 0, below 0x80, and is refused.
    unsigned min = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    // Keeps the lead byte's payload bits: for E2 82 AC the mask is 0x0F, and the result is 0x20AC.
    unsigned cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

bool IsUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

AnsiString CutChars(const AnsiString& s, int max_chars)
{
    const std::string& b = s.str();
    if (max_chars <= 0)
        return AnsiString();
    const bool utf8 = IsUtf8(b);
    size_t i = 0;
    // The step is never 0, as IsUtf8 has accepted every sequence.
    for (int count = 0; i < b.size() && count < max_chars; ++count)
        i += utf8 ? SequenceLength(b, i) : 1;
    return AnsiString(b.substr(0, i));
}

}  // namespace ui
