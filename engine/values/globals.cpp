// Process globals, file names, text files, string lists and frequency tables.

#include "globals.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

thread_local AnsiString m_global_errstr;
thread_local bool random_function_used = false;
thread_local int C_error_position = 0;

int unique_id = 0;
int unique_handle = 0;

const char* const off_on_text[2] = {"Off", "On"};
const char* const low_high_text[2] = {"Low", "High"};
const char* const VarNames[16] = {
    "left", "right", "delta", "min", "max", "pp", "mean", "rms",
    "sd", "freq", "period", "slope", "integral", "margin", "margin_f", "cursor",
};

char dll_error_text[DLL_ERROR_TEXT_SIZE] = "OK";

namespace {

void copy_error_at(size_t pos, const char* text)
{
    if (!text)
        text = "";
    const size_t room = DLL_ERROR_TEXT_SIZE - 1 - pos;
    const size_t n = strnlen(text, room);
    std::memcpy(dll_error_text + pos, text, n);
    dll_error_text[pos + n] = 0;
}

bool is_separator(char c)
{
    return c == '/' || c == '\\' || c == ':';
}

}  // namespace

void dll_clear_error()
{
    std::strcpy(dll_error_text, "OK");
}

void dll_set_error(const char* text)
{
    copy_error_at(0, text);
}

void dll_add_error(const char* text)
{
    copy_error_at(strnlen(dll_error_text, DLL_ERROR_TEXT_SIZE - 1), text);
}

int GetUniqueID()
{
    return ++unique_id;
}

int GetUniqueHandle()
{
    // Never wraps: a handle is never given out twice, nor negative.
    if (unique_handle >= INT_MAX)
        return -1;
    return ++unique_handle;
}

AnsiString extract_file_path(const AnsiString& name)
{
    for (int i = name.Length(); i >= 2; --i)
        if (is_separator(name[i]))
            return name.SubString(1, i);
    return AnsiString();
}

AnsiString extract_file_ext(const AnsiString& name)
{
    for (int i = name.Length(); i >= 2; --i) {
        if (is_separator(name[i]))
            return AnsiString();
        if (name[i] == '.')
            return name.SubString(i, name.Length());
    }
    return AnsiString();
}

AnsiString change_file_ext(const AnsiString& name, const AnsiString& ext)
{
    AnsiString r = name;
    if (!r.IsEmpty() && r[r.Length()] == '.')
        r.SetLength(r.Length() - 1);
    r = r.Trim();
    if (ext.IsEmpty())
        return r;
    if (ext[1] != '.')
        r += '.';
    return r + ext;
}

bool LoadFromFile(TStringList* list, const char* file_name)
{
    if (!file_name || !*file_name) {
        m_global_errstr = "No file name";
        return false;
    }
    FILE* f = std::fopen(file_name, "rb");
    if (!f) {
        m_global_errstr = "Cannot open file";
        return false;
    }
    std::string line;
    char buf[32768];
    bool pending = false;  // line holds characters not yet added
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        size_t start = 0;
        for (size_t i = 0; i < n; ++i) {
            if (buf[i] != '\n')
                continue;
            line.append(buf + start, i - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            list->Add(AnsiString(std::move(line)));
            line.clear();
            pending = false;
            start = i + 1;
        }
        if (start < n) {
            line.append(buf + start, n - start);
            pending = true;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        m_global_errstr = "Error reading file";
        return false;
    }
    if (pending) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        list->Add(AnsiString(std::move(line)));
    }
    return true;
}

AnsiString GetStringListText(const TStringList* list)
{
    return list->Text();
}

void SetStringListText(TStringList* list, const AnsiString& text)
{
    list->SetText(text);
}

AnsiString get_line_number(const AnsiString& text, int position, int& line)
{
    line = 0;
    const std::string& s = text.str();
    if (position < 1 || position > text.Length())
        return AnsiString();
    size_t start = 0;
    int number = 1;
    for (;;) {
        size_t end = start;
        while (end < s.size() && s[end] != '\r' && s[end] != '\n')
            ++end;
        size_t next = end;
        if (next < s.size())
            next += (s[next] == '\r' && next + 1 < s.size() && s[next + 1] == '\n') ? 2 : 1;
        if (static_cast<size_t>(position) <= next || next >= s.size()) {
            line = number;
            return AnsiString(s.substr(start, end - start));
        }
        start = next;
        ++number;
    }
}

AnsiString GetStringListCommaText(const TStringList* list)
{
    return list->CommaText();
}

void SetStringListCommaText(TStringList* list, const AnsiString& text)
{
    list->SetCommaText(text);
}

bool GetInterpolatedFreqData(const double* table, int rows, bool linear, double f, double* re, double* im)
{
    if (!table || rows <= 0)
        return false;
    auto freq = [&](int r) { return table[3 * r]; };
    if ((f < freq(0) && CompareValues(f, freq(0)) != 0) ||
        (f > freq(rows - 1) && CompareValues(f, freq(rows - 1)) != 0) || std::isnan(f))
        return false;
    int lo = 0, hi = rows;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (f > freq(mid) || CompareValues(f, freq(mid)) == 0)
            lo = mid;
        else
            hi = mid;
    }
    const double* r0 = table + 3 * lo;
    double mag = r0[1];
    double phase = r0[2];
    if (hi < rows) {
        const double* r1 = r0 + 3;
        const double f0 = r0[0], f1 = r1[0], m0 = r0[1], m1 = r1[1];
        double t;
        if (linear) {
            t = f1 != f0 ? (f - f0) / (f1 - f0) : 0.0;
            mag = m0 + (m1 - m0) * t;
        } else {
            if (!(f0 > 0 && f1 > 0 && m0 > 0 && m1 > 0 && f > 0))
                return false;
            t = f1 != f0 ? std::log10(f / f0) / std::log10(f1 / f0) : 0.0;
            mag = std::pow(10.0, std::log10(m0) + std::log10(m1 / m0) * t);
        }
        phase = r0[2] + (r1[2] - r0[2]) * t;
    }
    const double rad = phase * 3.14159265358 / 180;
    *re = mag * std::cos(rad);
    *im = mag * std::sin(rad);
    return true;
}
