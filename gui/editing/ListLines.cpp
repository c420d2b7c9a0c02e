/*
 * Turns list text into lines of one point each and back, and checks, sorts and converts those
 * lines. CreateCsv brings a line to single commas, Fields cuts it and ReadPoint reads the numbers;
 * the functions that check or convert points build on these. Nothing is kept between calls, so
 * callers hold the lines and pass the same kind each time. A bad line stops FormatList, while
 * ListPoints skips it and SetListdB leaves it alone.
 */
#include "ListLines.h"

#include "DataStrings.h"
#include "FreqListCore.h"
#include "TStringList.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace listlines {

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// An empty text gives no fields, but an empty field between or after commas is kept: "1,,2" gives
// three and "1," gives two, which lets ReadPoint refuse them.
std::vector<std::string> Fields(const std::string& csv)
{
    std::vector<std::string> fields;
    if (csv.empty())
        return fields;
    size_t start = 0;
    for (size_t i = 0; i <= csv.size(); ++i)
        if (i == csv.size() || csv[i] == ',') {
            fields.push_back(csv.substr(start, i - start));
            start = i + 1;
        }
    return fields;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            text += ',';
        text += items[i];
    }
    return text;
}

}  // namespace

int Columns(int kind)
{
    return kind == 20 ? 3 : 2;
}

std::string CreateCsv(const std::string& line)
{
    std::string out;
    bool pending = false;
    for (char c : line) {
        // A line read from a CR LF file keeps its CR; it separates too.
        if (IsSeparator(c) || c == '\r') {
            // The comma is only owed here and is written before the next kept character, so
            // leading and trailing separators leave nothing: " 1 , 2 , " gives "1,2".
            pending = !out.empty();
            continue;
        }
        if (pending)
            out += ',';
        pending = false;
        out += c;
    }
    return out;
}

// values needs room for columns numbers. On false it may already hold the fields before the bad
// one, so use it only on true.
bool ReadPoint(const std::string& line, int columns, double* values)
{
    const std::vector<std::string> fields = Fields(line);
    if (static_cast<int>(fields.size()) != columns)
        return false;
    for (int i = 0; i < columns; ++i)
        if (fields[static_cast<size_t>(i)].empty() || !indig(AnsiString(fields[static_cast<size_t>(i)]), values[i]))
            return false;
    return true;
}

std::vector<std::string> ParamToList(const AnsiString& text, int kind, bool keepLines, bool dB)
{
    std::vector<std::string> lines;
    if (keepLines) {
        TStringList list;
        SetStringListCommaText(&list, text);
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list.Strings[i].str());
    } else {
        // Commas and white space separate, double quotes group.
        std::vector<std::string> items;
        for (const AnsiString& item : freqlist::ListLines(text))
            items.push_back(item.str());
        const size_t n = static_cast<size_t>(Columns(kind));
        // With two numbers a point, "0,1,2,3,4" gives the lines "0,1" and "2,3"; the test on i + n
        // drops the lone 4.
        for (size_t i = 0; i + n <= items.size(); i += n)
            lines.push_back(Join(std::vector<std::string>(items.begin() + static_cast<std::ptrdiff_t>(i),
                                                          items.begin() + static_cast<std::ptrdiff_t>(i + n))));
    }
    if (kind == 20 && dB)
        SetListdB(lines, true);
    return lines;
}

AnsiString ListToParam(const std::vector<std::string>& lines, bool keepLines)
{
    TStringList list;
    for (const std::string& line : lines) {
        if (keepLines) {
            list.Add(AnsiString(line));
            continue;
        }
        for (const std::string& field : Fields(CreateCsv(line)))
            list.Add(AnsiString(field));
    }
    return GetStringListCommaText(&list);
}

bool FormatList(std::vector<std::string>& lines, int kind, bool keepLines, bool& hasHeader, std::string& error)
{
    hasHeader = false;
    const int n = Columns(kind);
    // sorted and keys run in parallel, each insert going to the same index in both. lines is
    // swapped only at the end, which is why an error leaves it untouched.
    std::vector<std::string> sorted;
    std::vector<double> keys;
    size_t first = 0;
    double v[3] = {};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = CreateCsv(lines[i]);
        if (line.empty())
            continue;
        if (!ReadPoint(line, n, v)) {
            // Only row 1 can be the header; after a blank first row, words on row 2 are an error.
            // The key 0 is a filler that keeps both lists in step, and first = 1 stops the walk
            // below before it.
            if (i == 0 && keepLines) {
                sorted.insert(sorted.begin(), line);
                keys.insert(keys.begin(), 0);
                hasHeader = true;
                first = 1;
                continue;
            }
            error = "Syntax error at row " + std::to_string(i + 1) + ":\n" + line;
            hasHeader = false;
            return false;
        }
        // Walked back from the end: equal first values keep their order.
        size_t at = sorted.size();
        // "2,5", "1,7", "2,3" end as "1,7", "2,5", "2,3": the strict < stops behind an equal key.
        while (at > first && v[0] < keys[at - 1])
            --at;
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), line);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), v[0]);
    }
    lines.swap(sorted);
    error.clear();
    return true;
}

void SetListdB(std::vector<std::string>& lines, bool toDb)
{
    for (std::string& line : lines) {
        std::vector<std::string> fields = Fields(CreateCsv(line));
        double m = 0;
        // A header or incomplete line fails here and keeps even its spacing; a converted line
        // comes back normalised, its first and third fields as typed.
        if (fields.size() != 3 || !indig(AnsiString(fields[1]), m))
            continue;
        fields[1] = DoubleToStr8(toDb ? datastrings::ToDb(m) : datastrings::FromDb(m)).str();
        line = Join(fields);
    }
}

std::vector<double> ListPoints(const std::vector<std::string>& lines, int kind, bool dB)
{
    const int n = Columns(kind);
    std::vector<double> points;
    double v[3] = {};
    for (const std::string& line : lines) {
        if (!ReadPoint(CreateCsv(line), n, v))
            continue;
        if (kind == 20 && dB)
            v[1] = datastrings::FromDb(v[1]);
        points.insert(points.end(), v, v + n);
    }
    datastrings::SortSamples(points, n);
    return points;
}

std::vector<std::string> TableToList(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const auto& row : rows)
        lines.push_back(Join(row));
    return lines;
}

// An empty line still gives a row, without cells, so row numbers match line numbers. Short rows
// are not padded.
std::vector<std::vector<std::string>> ListToTable(const std::vector<std::string>& lines, int columns)
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines) {
        std::vector<std::string> fields = Fields(CreateCsv(line));
        if (static_cast<int>(fields.size()) > columns)
            fields.resize(static_cast<size_t>(columns));
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::vector<std::string> TableHeader(int kind, bool dB)
{
    if (kind == 20)
        return {"freq(Hz)", dB ? "mag(dB)" : "mag", "phase"};
    if (kind == 6)
        return {"x", "f(x)"};
    return {"time(s)", "value"};
}

SRange HorizontalRange(const std::vector<double>& values)
{
    SRange r;
    bool any = false;
    for (double x : values) {
        if (!std::isfinite(x))
            continue;
        // any keeps the zero defaults out of the extremes, so 5 and 6 do not pull the range down
        // to 0.
        r.low = any ? std::min(r.low, x) : x;
        r.high = any ? std::max(r.high, x) : x;
        any = true;
    }
    // Also taken when no value is finite: low and high are then still 0, giving -1 .. 1.
    if (r.low == r.high) {
        const double x = r.low;
        return {x - 1, x + 1};
    }
    if (values.size() >= 2) {
        const double d = (r.high - r.low) / 8;
        r.low -= d;
        r.high += d;
    }
    return r;
}

SRange VerticalRange(const std::vector<double>& values, bool levels)
{
    if (levels)
        return {-0.2, 1.2};
    // Starting at 0 .. 0 is what puts 0 in the range: a lone 5 gives 0 .. 5, then -0.5 .. 5.5.
    SRange r;
    for (double y : values)
        if (std::isfinite(y)) {
            r.low = std::min(r.low, y);
            r.high = std::max(r.high, y);
        }
    const double d = (r.high - r.low) / 10;
    if (d == 0)
        return {-0.2, 1.2};
    return {r.low - d, r.high + d};
}

}  // namespace listlines
