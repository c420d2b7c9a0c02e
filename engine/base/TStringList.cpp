/*
 * Holds the texts in one vector and turns them into a single text and back. The joins read the
 * vector in order, while the setters clear the list before they split. The comma forms exist in
 * two variants chosen by ZQ9_PROGRAM_BUILD: one quotes items, the other forwards to the plain join
 * and split. SaveToFile writes the same bytes that Text would return.
 */
#include "TStringList.h"

#include <cassert>
#include <cstdio>
#include <utility>

int TStringList::Add(const AnsiString& s)
{
    Strings.m_v.push_back(s);
    return Count() - 1;
}

int TStringList::Add(AnsiString&& s)
{
    Strings.m_v.push_back(std::move(s));
    return Count() - 1;
}

void TStringList::Insert(int i, const AnsiString& s)
{
    assert(i >= 0 && i <= Count());
    Strings.m_v.insert(Strings.m_v.begin() + i, s);
}

void TStringList::Delete(int i)
{
    assert(i >= 0 && i < Count());
    Strings.m_v.erase(Strings.m_v.begin() + i);
}

void TStringList::Exchange(int i, int j)
{
    std::swap(Strings[i], Strings[j]);
}

void TStringList::Clear()
{
    Strings.m_v.clear();
}

void TStringList::Reserve(int count)
{
    // A negative count cast to size_t would become a huge request, so it is ignored.
    if (count > 0)
        Strings.m_v.reserve(static_cast<size_t>(count));
}

int TStringList::IndexOf(const AnsiString& s) const
{
    for (size_t i = 0; i < Strings.m_v.size(); ++i)
        if (Strings.m_v[i] == s)
            return static_cast<int>(i);
    return -1;
}

AnsiString TStringList::Text() const
{
    return DelimitedText('\n');
}

void TStringList::SetText(const AnsiString& text)
{
    Clear();
    const std::string& s = text.str();
    size_t start = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {
            Strings.m_v.emplace_back(s.substr(start, i - start));
            // CR LF is one break: in "a\r\nb" the CR ends "a", the LF is stepped over and start
            // lands on "b".
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Adds a last line that has no break: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // one.
    if (start < s.size())
        Strings.m_v.emplace_back(s.substr(start));
}

AnsiString TStringList::DelimitedText(char c) const
{
    std::string r;
    for (size_t i = 0; i < Strings.m_v.size(); ++i) {
        r += Strings.m_v[i].str();
        // Items "a" and "b" give "a,b" with a comma but "a;b;" with a semicolon.
        if (c != ',' || i + 1 < Strings.m_v.size())
            r += c;
    }
    return AnsiString(std::move(r));
}

void TStringList::_SetText(const AnsiString& text, char separator)
{
    Clear();
    const std::string& s = text.str();
    // Without this test an empty text would reach the last statement and give one empty item.
    if (s.empty())
        return;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != separator)
            continue;
        Strings.m_v.emplace_back(s.substr(start, i - start));
        if (separator == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    Strings.m_v.emplace_back(s.substr(start));
}

#ifdef ZQ9_PROGRAM_BUILD

namespace {

bool needs_quotes(const std::string& s)
{
    // Compared as unsigned, so bytes from 0x80 up, as in UTF-8 letters, do not count as control
    // characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
            return true;
    return false;
}

}  // namespace

AnsiString TStringList::CommaText() const
{
    std::string r;
    for (size_t i = 0; i < Strings.m_v.size(); ++i) {
        if (i)
            r += ',';
        const std::string& s = Strings.m_v[i].str();
        if (!needs_quotes(s)) {
            r += s;
            continue;
        }
        r += '"';
        for (char c : s) {
            if (c == '"')
                r += '"';
            r += c;
        }
        r += '"';
    }
    return AnsiString(std::move(r));
}

void TStringList::SetCommaText(const AnsiString& text)
{
    Clear();
    const std::string& s = text.str();
    if (s.empty())
        return;
    size_t i = 0;
    // One item a turn. After a comma at the end one more turn runs, so "a," gives "a" and an empty
    // item.
    for (;;) {
        std::string item;
        if (i < s.size() && s[i] == '"') {
            ++i;
            while (i < s.size()) {
                if (s[i] == '"') {
                    // A doubled quote stands for one quote and a single one closes the item; an
                    // unclosed item runs to the end, commas included.
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
            // Anything between the closing quote and the next comma is kept.
            while (i < s.size() && s[i] != ',')
                item += s[i++];
        } else {
            while (i < s.size() && s[i] != ',')
                item += s[i++];
        }
        Strings.m_v.emplace_back(std::move(item));
        if (i >= s.size())
            break;
        ++i;  // the comma
    }
}

#else

AnsiString TStringList::CommaText() const
{
    return DelimitedText(',');
}

void TStringList::SetCommaText(const AnsiString& text)
{
    _SetText(text, ',');
}

#endif

bool TStringList::SaveToFile(const AnsiString& path) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (const AnsiString& line : Strings.m_v) {
        // An empty line writes 0 bytes, which equals its size and passes.
        if (std::fwrite(line.c_str(), 1, line.str().size(), f) != line.str().size() || std::fputc('\n', f) == EOF) {
            ok = false;
            break;
        }
    }
    // Buffered bytes may reach the file only in fclose, so its failure fails the save too.
    if (std::fclose(f) != 0)
        ok = false;
    return ok;
}
