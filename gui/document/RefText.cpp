#include "RefText.h"

#include "Cmp.h"
#include "Cmps.h"
#include "globals.h"

#include <string>

AnsiString RefToId(CCmps* cmps, const AnsiString& text, bool keepBareNames)
{
    AnsiString out;
    const int length = text.Length();
    int p = 1;
    for (;;) {
        int start = 0;
        const AnsiString name = find_name(text, p, start);
        if (name.IsEmpty() || start < p) {
            out += text.SubString(p, length - p + 1);
            return out;
        }
        out += text.SubString(p, start - p);
        AnsiString first, rest;
        parse_name(name, first, rest);
        CCmp* cmp = cmps ? cmps->GetCmp(first) : nullptr;
        if (!cmp || (rest.IsEmpty() && keepBareNames)) {
            out += name;
        } else {
            out += "[" + AnsiString(cmp->m_id) + "]";
            if (!rest.IsEmpty())
                out += "." + rest;
        }
        p = start + name.Length();
    }
}

namespace {

// Where RefToId can have written an id form: a name may begin there. A "["
// after one of these characters is an array index or part of a name.
bool NameCanBeginAfter(const std::string& s, size_t bracket)
{
    if (bracket == 0)
        return true;
    const unsigned char c = static_cast<unsigned char>(s[bracket - 1]);
    return !is_letter(c) && !is_digit(c) && c != '_' && c != '.' && c != ')' && c != ']' && c != '"';
}

// The component an id form "[digits]" at bracket names, or null. Only the
// digits RefToId writes count: no sign, no leading zero, no blank.
CCmp* NamedCmp(CCmps* cmps, const std::string& s, size_t bracket, size_t& close)
{
    close = s.find(']', bracket + 1);
    if (!cmps || close == std::string::npos || !NameCanBeginAfter(s, bracket))
        return nullptr;
    const size_t count = close - bracket - 1;
    if (count == 0 || count > 9 || s[bracket + 1] == '0')
        return nullptr;
    int id = 0;
    for (size_t i = bracket + 1; i < close; ++i) {
        if (!is_digit(static_cast<unsigned char>(s[i])))
            return nullptr;
        id = id * 10 + (s[i] - '0');
    }
    return cmps->GetCmp(id);
}

}  // namespace

AnsiString IdToRef(CCmps* cmps, const AnsiString& text)
{
    const std::string& s = text.str();
    std::string out;
    size_t i = 0;
    // Every bracket is passed once, so the scan always ends.
    while (i < s.size()) {
        const size_t bracket = s.find('[', i);
        if (bracket == std::string::npos) {
            out.append(s, i, std::string::npos);
            break;
        }
        out.append(s, i, bracket - i);
        size_t close = 0;
        if (CCmp* cmp = NamedCmp(cmps, s, bracket, close)) {
            out += cmp->m_name.str();
            i = close + 1;
        } else {
            out += '[';
            i = bracket + 1;
        }
    }
    return AnsiString(std::move(out));
}
