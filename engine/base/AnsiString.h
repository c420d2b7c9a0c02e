#pragma once
// The engine's 8-bit text. Positions in the interface count from 1, as in
// every text the engine parses. The bytes are kept in a std::string, so a
// text may hold NUL characters and its length is always known.

#include <cstdint>
#include <string>
#include <string_view>

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s) : m_s(s ? s : "") {}
    AnsiString(const char* s, int len) : m_s(s ? std::string(s, len > 0 ? len : 0) : std::string()) {}
    AnsiString(std::string s) : m_s(std::move(s)) {}
    AnsiString(std::string_view s) : m_s(s) {}
    explicit AnsiString(char c) : m_s(1, c) {}
    explicit AnsiString(int v) : m_s(std::to_string(v)) {}
    explicit AnsiString(long long v) : m_s(std::to_string(v)) {}

    AnsiString(const AnsiString&) = default;
    AnsiString(AnsiString&&) noexcept = default;
    AnsiString& operator=(const AnsiString&) = default;
    AnsiString& operator=(AnsiString&&) noexcept = default;
    AnsiString& operator=(const char* s) { m_s.assign(s ? s : ""); return *this; }

    int Length() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    // 1-based and unchecked, like the texts the engine was written against;
    // callers stay within 1..Length().
    char& operator[](int i);
    char operator[](int i) const;

    // At most count characters from 1-based position start.
    AnsiString SubString(int start, int count) const;
    // 1-based position of the first occurrence, 0 when absent.
    int Pos(const AnsiString& sub) const;
    // 1-based position of the last character that is one of delims, 0 when none.
    int LastDelimiter(const AnsiString& delims) const;

    // The library build strips blanks only; the program build strips every
    // character up to and including the blank (TAB, CR, LF too).
    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    // The part of s that Trim keeps, without a copy.
    static std::string_view TrimView(std::string_view s);
    AnsiString UpperCase() const;
    AnsiString LowerCase() const;

    // The decimal integer at the start (leading white space skipped, as the
    // C "%d" conversion reads it); ToInt gives 0 and ToIntDef the default when
    // there is none. Values beyond the int range saturate.
    int ToInt() const { return ToIntDef(0); }
    int ToIntDef(int def) const;

    // Pointer to the last character, null for an empty text.
    const char* AnsiLastChar() const { return m_s.empty() ? nullptr : &m_s.back(); }

    AnsiString& Delete(int index, int count);
    AnsiString& Insert(const AnsiString& s, int index);
    void SetLength(int len) { m_s.resize(len > 0 ? static_cast<size_t>(len) : 0); }

    // Case-insensitive (ASCII) three-way comparison.
    int AnsiCompareIC(const AnsiString& other) const;

    // printf-style formatting, always with "." as decimal point.
    AnsiString& sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    AnsiString& cat_sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    AnsiString& operator+=(const AnsiString& s) { m_s += s.m_s; return *this; }
    AnsiString& operator+=(const char* s) { if (s) m_s += s; return *this; }
    AnsiString& operator+=(char c) { m_s += c; return *this; }

    friend AnsiString operator+(const AnsiString& a, const AnsiString& b) { return AnsiString(a.m_s + b.m_s); }
    friend AnsiString operator+(const AnsiString& a, const char* b) { AnsiString r(a); r += b; return r; }
    friend AnsiString operator+(const char* a, const AnsiString& b) { AnsiString r(a); r += b; return r; }
    friend AnsiString operator+(const AnsiString& a, char b) { AnsiString r(a); r += b; return r; }

    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend auto operator<=>(const AnsiString& a, const AnsiString& b) { return a.m_s <=> b.m_s; }

private:
    std::string m_s;
};
