/*
 * Converts trace samples between text and flat number arrays and generates new sample lines from a
 * formula. Reading goes from a line or a row of cells through ReadLine or ReadCells into one
 * array, which Finish turns back to linear magnitudes and sorts by x. Formatting runs the other
 * way and applies dB only as the text is made. The generators evaluate their formula point by
 * point and append text lines, not samples. Evaluation messages arrive through the global
 * m_global_errstr, which is cleared before each formula call so that an older message can't be
 * reported.
 */
#include "DataStrings.h"

#include "Formula.h"
#include "VarList.h"
#include "globals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace datastrings {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One number as C's "%lg" reads it: blanks skipped, an optional sign, then
// a decimal number, "inf" or "nan". pos moves past it.
bool ScanNumber(const std::string& s, size_t& pos, double& value)
{
    // Works on a copy of the position: pos and value change only when a whole number was read.
    size_t p = pos;
    while (p < s.size() && IsBlank(s[p]))
        ++p;
    // The sign is taken here because from_chars accepts a minus but no plus.
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        negative = s[p] == '-';
        ++p;
    }
    // A second sign is no number.
    if (p >= s.size() || s[p] == '+' || s[p] == '-')
        return false;
    double v = 0;
    const char* first = s.data() + p;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
    if (end == first)
        return false;
    // Out of range: as strtod, infinity or zero with the sign.
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched when out of range, so strtod decides which end it was:
        // 1e999 becomes infinity, 1e-999 becomes 0.
        const std::string digits(first, end);
        v = std::fabs(std::strtod(digits.c_str(), nullptr));
    } else if (ec != std::errc()) {
        return false;
    }
    value = negative ? -v : v;
    pos = static_cast<size_t>(end - s.data());
    return true;
}

bool ScanWith(const std::string& line, int stride, bool commas, double* values)
{
    size_t pos = 0;
    for (int i = 0; i < stride; ++i) {
        // A comma must follow the number at once, as a literal of a scanf
        // format does.
        if (i > 0 && commas) {
            if (pos >= line.size() || line[pos] != ',')
                return false;
            ++pos;
        }
        if (!ScanNumber(line, pos, values[i]))
            return false;
    }
    return true;
}

std::vector<double> Finish(std::vector<double> samples, int stride, bool dB)
{
    // Only AC triples carry a magnitude, at index 1 of each three; x and phase are left alone.
    if (dB && stride == 3)
        for (size_t i = 1; i < samples.size(); i += 3)
            samples[i] = FromDb(samples[i]);
    SortSamples(samples, stride);
    return samples;
}

}  // namespace

double ToDb(double magnitude)
{
    // Zero, negative and NaN magnitudes all take the floor value, as the logarithm has no finite
    // result for them. FromDb maps the floor back to 0, so a zero survives the round trip.
    return magnitude > 0 ? 20 * std::log10(magnitude) : kZeroDb;
}

double FromDb(double dB)
{
    return dB <= kZeroDb ? 0 : std::pow(10.0, dB / 20);
}

bool ReadLine(const std::string& line, int stride, double* values)
{
    // The second try starts again at the beginning of the line and overwrites what the first one
    // stored. After a false result, values may hold a partial sample and must not be used.
    return ScanWith(line, stride, true, values) || ScanWith(line, stride, false, values);
}

bool ReadCells(const std::vector<std::string>& cells, int stride, double* values)
{
    if (static_cast<int>(cells.size()) < stride)
        return false;
    for (int i = 0; i < stride; ++i) {
        const std::string& cell = cells[static_cast<size_t>(i)];
        // The language reads a blank as 0; an empty cell is no sample.
        if (std::all_of(cell.begin(), cell.end(), IsBlank))
            return false;
        double v = 0;
        if (!indig(AnsiString(cell), v))
            return false;
        values[i] = v;
    }
    return true;
}

std::vector<double> ReadLines(const std::vector<std::string>& lines, int stride, bool dB)
{
    std::vector<double> samples;
    // Room for the largest stride, 3. A rejected line may leave numbers here, but the next
    // accepted one overwrites all that are copied.
    double v[3] = {};
    for (const std::string& line : lines)
        if (ReadLine(line, stride, v))
            samples.insert(samples.end(), v, v + stride);
    return Finish(std::move(samples), stride, dB);
}

std::vector<double> ReadRows(const std::vector<std::vector<std::string>>& rows, int stride, bool dB)
{
    std::vector<double> samples;
    double v[3] = {};
    for (const auto& row : rows)
        if (ReadCells(row, stride, v))
            samples.insert(samples.end(), v, v + stride);
    return Finish(std::move(samples), stride, dB);
}

void SortSamples(std::vector<double>& samples, int stride)
{
    const size_t s = static_cast<size_t>(stride);
    const size_t n = samples.size() / s;
    // Sorts sample numbers instead of the values, so that each x keeps its own y or magnitude and
    // phase: x values 3, 1, 2 give the order 1, 2, 0. An incomplete sample at the end is not
    // counted in n and drops out.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // NaN sorts last, so that the order stays a strict weak one.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double xa = samples[a * s], xb = samples[b * s];
        if (std::isnan(xa) || std::isnan(xb))
            return !std::isnan(xa) && std::isnan(xb);
        return xa < xb;
    });
    std::vector<double> sorted;
    sorted.reserve(n * s);
    for (size_t i : order)
        sorted.insert(sorted.end(), samples.begin() + static_cast<std::ptrdiff_t>(i * s),
                      samples.begin() + static_cast<std::ptrdiff_t>((i + 1) * s));
    samples.swap(sorted);
}

std::vector<std::string> FormatCells(const double* sample, int stride, bool dB)
{
    std::vector<std::string> cells;
    for (int i = 0; i < stride; ++i) {
        const double v = stride == 3 && i == 1 && dB ? ToDb(sample[i]) : sample[i];
        cells.push_back(DoubleToStr8(v).str());
    }
    return cells;
}

std::string FormatLine(const double* sample, int stride, bool dB)
{
    std::string line;
    for (const std::string& cell : FormatCells(sample, stride, dB)) {
        if (!line.empty())
            line += ',';
        line += cell;
    }
    return line;
}

std::vector<std::string> FormatLines(const std::vector<double>& samples, int stride, bool dB)
{
    std::vector<std::string> lines;
    const size_t s = static_cast<size_t>(stride);
    lines.reserve(samples.size() / s);
    for (size_t i = 0; i + s <= samples.size(); i += s)
        lines.push_back(FormatLine(samples.data() + i, stride, dB));
    return lines;
}

double CPhaseUnwrap::Next(double raw)
{
    // A jump between above 90 and below -90 counts as a wrap: raw 170, -170, -160 comes out as
    // 170, 190, 200. The test needs the previous raw phase, not the unwrapped one, which may lie
    // far outside ±180. The first point passes unchanged.
    if (m_started) {
        if (m_previous > 90 && raw < -90)
            m_offset += 360;
        else if (m_previous < -90 && raw > 90)
            m_offset -= 360;
    }
    m_started = true;
    m_previous = raw;
    return raw + m_offset;
}

bool EvalValue(const std::string& text, CExprDoc* doc, double& value, std::string& error)
{
    double v = 0;
    m_global_errstr = AnsiString();
    if (!formula(AnsiString(text), v, doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr)) {
        error = "Invalid value\n" + m_global_errstr.str();
        return false;
    }
    if (!IsGood(v)) {
        error = "Infinite value not allowed";
        return false;
    }
    // Stored only on success, so after a failure the caller's value is as it was.
    value = v;
    return true;
}

int64_t ReadPoints(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    if (first < last && text[first] == '+')
        ++first;
    int64_t n = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last;
    const auto [ptr, ec] = std::from_chars(begin, end, n);
    // The whole text must be consumed, so "10.5" gives 1, as do an empty text and a number too
    // large for int64_t. A negative number is returned as it is, and CheckACRange refuses it.
    if (ec != std::errc() || ptr != end || begin == end)
        return 1;
    return n;
}

std::string CheckTranRange(double from, double to, double step, int64_t existing)
{
    if (from < 0)
        return "From < 0";
    if (to < from)
        return "To < From";
    if (step < 0)
        return "Step < 0";
    // A zero step would never reach To.
    if (step == 0)
        return "Step <= 0";
    const double lines = (to - from) / step + 1;
    // Written as a negated comparison so that NaN is refused as well. The count stays a double,
    // since a tiny step may give more lines than an integer holds.
    if (!(lines <= static_cast<double>(kMaxPoints - std::max<int64_t>(existing, 0))))
        return "Too many points";
    return std::string();
}

std::string CheckACRange(double from, double to, int64_t points, bool log, int64_t existing)
{
    if (!log && from < 0)
        return "From < 0";
    // A logarithmic sweep takes the logarithm of both ends; with the next check, From above 0 also
    // keeps To above 0.
    if (log && from <= 0)
        return "From <= 0";
    if (to < from)
        return "To < From";
    if (points < 1)
        return "Points <= 0";
    // existing is subtracted from the limit, not added to points, because that sum could overflow
    // for a huge Points entry.
    if (points > kMaxPoints - std::max<int64_t>(existing, 0))
        return "Too many points";
    return std::string();
}

double ACFrequency(int64_t i, double from, double to, int64_t points, bool log)
{
    // Gives the first frequency exactly, without a trip through log and exp, and keeps a single
    // point from dividing by zero. For 10 to 1000 in 3 logarithmic points, i = 1 has k = 0.5 and
    // gives about 100.
    if (i == 0 || points < 2)
        return from;
    const double k = static_cast<double>(i) / static_cast<double>(points - 1);
    if (log)
        return std::exp(std::log(from) + k * (std::log(to) - std::log(from)));
    return from + k * (to - from);
}

bool GenerateTran(const std::string& function, double from, double to, double step, CExprDoc* doc,
                  std::vector<std::string>& lines, std::string& error)
{
    CVarList vars;
    SVar* t = vars.AddVar("t", nkDouble, 0);
    if (!t) {
        error = "Out of memory";
        return false;
    }
    // Declared outside the loop so that all points share it; the text stays the same and only t
    // changes.
    CFormulaCache cache;
    const AnsiString text(function);
    // The range passed its check, so the count is bounded; the bound also
    // ends the loop should rounding keep t at To.
    for (int64_t i = 0; i <= kMaxPoints; ++i) {
        // Multiplied, not summed, so that rounding does not pile up.
        const double x = from + static_cast<double>(i) * step;
        if (CompareValues(x, to) > 0)
            break;
        SetDoubleNumber(&t->elements[0], x);
        double value = 0;
        m_global_errstr = AnsiString();
        if (!formula(cache, text, value, doc, &vars, nullptr, false, nullptr, nullptr, false, 0, false, nullptr)) {
            error = m_global_errstr.str();
            return false;
        }
        lines.push_back(DoubleToStr8(x).str() + "," + DoubleToStr8(value).str());
    }
    return true;
}

bool GenerateAC(const std::string& function, double from, double to, int64_t points, bool log, bool dB,
                bool continuousPhase, CExprDoc* doc, std::vector<std::string>& lines, std::string& error)
{
    CVarList vars;
    // The variables are created once here; SetFreqVarlist then gives them each point's frequency
    // before the formula runs.
    vars.CreateFreqVarlist();
    CFormulaCache cache;
    CPhaseUnwrap unwrap;
    const AnsiString text(function);
    for (int64_t i = 0; i < points && i <= kMaxPoints; ++i) {
        const double f = ACFrequency(i, from, to, points, log);
        if (CompareValues(f, to) > 0)
            break;
        vars.SetFreqVarlist(f);
        double value = 0;
        SNumber number{};
        m_global_errstr = AnsiString();
        if (!formula(cache, text, value, doc, &vars, nullptr, false, nullptr, &number, false, 0, false, nullptr)) {
            error = m_global_errstr.str();
            return false;
        }
        // Made complex first, so that real and complex results take the same path: 3 + 4i gives
        // magnitude 5 and a phase of about 53.13 degrees.
        ConvertNumber(&number, nkComplex);
        const double re = number.value.d, im = number.im;
        const double m = std::sqrt(re * re + im * im);
        double p = m == 0 ? 0 : std::atan2(im, re) * 180 / kEnginePi;
        if (continuousPhase)
            p = unwrap.Next(p);
        // m stays linear here because FormatLine does the dB conversion; converting earlier would
        // apply it twice.
        const double sample[3] = {f, m, p};
        lines.push_back(FormatLine(sample, 3, dB));
    }
    return true;
}

}  // namespace datastrings
