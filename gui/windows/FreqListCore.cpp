/*
 * Does the frequency list's parsing, sorting, point generation and text conversion without
 * widgets. Fields go through ReadInterval to an SInterval, IntervalPoints turns that into numbers,
 * and SortLines brings a list of text lines into its final form. ListText and ListLines convert
 * between lines and the document's comma text. Failures come back as false with a message in
 * error; those of number parsing take their detail from m_global_errstr, which is cleared before
 * each parse so that no older message is shown.
 */
#include "FreqListCore.h"

#include "TStringList.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace freqlist {

namespace {

// Without the cast, bytes above 127 would be negative where char is signed and would count as
// blanks.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

bool WholeInt(const AnsiString& text, int& value)
{
    const std::string s = text.Trim().str();
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // A leftover character means that the text was not a whole number. The explicit int range is
    // needed where long is wider than int, and ERANGE catches what does not fit into long itself.
    // On failure value stays untouched.
    if (*end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool SortLines(Lines& lines, bool remove, double lo, double hi, AnsiString& error)
{
    if (lines.empty())
        return true;
    // The results gather here and lines is replaced at the end, so an error halfway leaves the
    // caller's lines as they were.
    std::vector<double> values;
    values.reserve(lines.size());
    for (const AnsiString& line : lines) {
        const AnsiString text = line.Trim();
        if (text.IsEmpty())
            continue;
        double v = 0;
        m_global_errstr = AnsiString();
        if (!indig(text, v)) {
            error = "Frequency list:\n" + line + "\n" + m_global_errstr;
            return false;
        }
        if (remove && lo <= v && v <= hi)
            continue;
        values.push_back(v);
    }
    std::sort(values.begin(), values.end());
    // unique drops neighbours only, so the sort has to come first.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    lines.clear();
    lines.reserve(values.size());
    for (double v : values)
        lines.push_back(sprintf3(v, 12));
    return true;
}

bool ReadInterval(const AnsiString& from, const AnsiString& to, const AnsiString& points, int scale,
                  SInterval& out, AnsiString& error)
{
    m_global_errstr = AnsiString();
    if (!indig(from, out.from) || !indig(to, out.to)) {
        error = "Invalid value\n" + m_global_errstr;
        return false;
    }
    if (out.from > out.to) {
        error = "To < From";
        return false;
    }
    out.scale = scale;
    // A logarithm needs a positive start. From is at most To by now, so this one test covers both
    // ends for IntervalPoints.
    if (scale == 0 && out.from <= 0) {
        error = "From <= 0";
        return false;
    }
    // A count that is no integer, such as an empty field or "1e3", becomes 10 points and no error.
    // Zero or a negative count passes and later yields no points.
    if (!WholeInt(points, out.points))
        out.points = 10;
    return true;
}

bool IntervalPoints(const SInterval& interval, std::vector<double>& out, AnsiString& error)
{
    const int n = interval.points;
    if (n > kMaxPoints) {
        error = "Too many points";
        return false;
    }
    if (n < 1)
        return true;
    out.reserve(out.size() + static_cast<size_t>(n));
    // One point is the start of the interval; the step below would divide by n - 1 = 0.
    if (n == 1) {
        out.push_back(interval.from);
        return true;
    }
    if (interval.scale != 0) {
        const double step = (interval.to - interval.from) / (n - 1);
        // Each point is computed from the start, so rounding does not add up along the list. From
        // 1 to 1000 with 4 points, the linear step is 333 and gives 1, 334, 667, 1000; the log
        // branch gives about 1, 10, 100, 1000.
        for (int i = 0; i < n; ++i)
            out.push_back(interval.from + i * step);
    } else {
        const double first = std::log(interval.from);
        const double step = (std::log(interval.to) - first) / (n - 1);
        for (int i = 0; i < n; ++i)
            out.push_back(std::exp(first + i * step));
    }
    return true;
}

AnsiString ListText(const Lines& lines)
{
    // The program's comma text quotes what needs it.
    TStringList list;
    for (const AnsiString& line : lines)
        list.Add(line);
    return list.CommaText();
}

// Reads the comma text back into lines. For example, 10,20 30, gives "10", "20", "30" and an empty
// item, and ,5 gives an empty item before "5".
Lines ListLines(const AnsiString& text)
{
    // Items end at a comma or at a blank outside quotes; blanks around a
    // comma belong to no item.
    Lines lines;
    const std::string& s = text.str();
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    while (i < s.size()) {
        std::string item;
        if (s[i] == '"') {
            ++i;
            while (i < s.size()) {
                if (s[i] == '"') {
                    // Inside quotes a doubled quote stands for one quote character; a single one
                    // ends the item.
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
        } else {
            while (i < s.size() && !IsBlank(s[i]) && s[i] != ',' && s[i] != '"')
                item += s[i++];
        }
        lines.emplace_back(std::move(item));
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i < s.size() && s[i] == ',') {
            ++i;
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            // A comma at the very end leaves one empty item after it.
            if (i == s.size())
                lines.emplace_back();
        }
    }
    return lines;
}

bool SaveLines(const AnsiString& path, const Lines& lines, AnsiString& error)
{
    std::string text;
    for (const AnsiString& line : lines) {
        text += line.str();
        text += "\r\n";
    }
    return ReplaceFileData(path, text, error);
}

}  // namespace freqlist
