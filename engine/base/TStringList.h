#pragma once
// An ordered list of texts, owned by the list.
//
// Text forms:
//   Text()          every line followed by LF, the last one included
//   SetText()       split at CR LF, LF or CR; a final line break adds no line
//   _SetText(t, c)  split at every c; the piece after the last c is a line
//                   too, even when empty; with c = CR a LF right after it is
//                   part of the break
//   CommaText()     library build: a plain join with ","; program build:
//                   items holding blanks, commas, quotes or control
//                   characters are double-quoted, inner quotes doubled
//   SetCommaText()  the inverse of CommaText() of the same build

#include "AnsiString.h"

#include <cassert>
#include <cstddef>
#include <vector>

class TStringList {
public:
    class _CStrings {
    public:
        // Inline: the XML lookups go through these in their inner loops.
        AnsiString& operator[](int i)
        {
            assert(i >= 0 && static_cast<size_t>(i) < m_v.size());
            return m_v[static_cast<size_t>(i)];
        }
        const AnsiString& operator[](int i) const
        {
            assert(i >= 0 && static_cast<size_t>(i) < m_v.size());
            return m_v[static_cast<size_t>(i)];
        }
    private:
        friend class TStringList;
        std::vector<AnsiString> m_v;
    };

    TStringList() = default;
    TStringList(const TStringList& other) = default;
    TStringList& operator=(const TStringList& other) = default;
    virtual ~TStringList() = default;

    _CStrings Strings;

    int Count() const { return static_cast<int>(Strings.m_v.size()); }
    int Add(const AnsiString& s);
    int Add(AnsiString&& s);
    void Insert(int i, const AnsiString& s);
    void Delete(int i);
    void Exchange(int i, int j);
    void Clear();
    // Room for count texts in all, so that adding up to there allocates no more.
    void Reserve(int count);
    // Exact (case-sensitive) match; -1 when absent.
    int IndexOf(const AnsiString& s) const;

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);
    // Every line followed by c, except that with "," the last has none.
    AnsiString DelimitedText(char c) const;
    void _SetText(const AnsiString& text, char separator);

    // Writes every line followed by LF; false when the file cannot be
    // written completely.
    bool SaveToFile(const AnsiString& path) const;
};
