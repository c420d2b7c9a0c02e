/*
 * Turns a table description into text cells. X computes column 0 for a row, Cell looks up each
 * further column at that row or x, and both give NaN where there is no value. Page formats one
 * block of rows; WriteTable walks the blocks, joins the cells and hands each block's text to a
 * callback, and TableText runs the same walk into one string. The table holds plain pointers to
 * its data sets and value lists, so these must outlive it.
 */
#include "DataRows.h"

#include "Data.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace datarows {

namespace {
}

std::string QuoteCsvHeader(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string QuoteCsvText(const std::string& text, char delimiter)
{
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos)
        return text;
    return QuoteCsvHeader(text);
}

int64_t TranRows(double left, double right, double step)
{
    if (!(step > 0) || !std::isfinite(left) || !std::isfinite(right))
        return 0;
    // The small addend rescues a quotient that rounding left just under a whole number: 0 to 0.3
    // by 0.1 divides to 2.9999999999999996, which would lose the last row; with it q is 3 and the
    // result 4 rows.
    const double q = std::floor((right - left) / step + 1e-12);
    if (!(q >= 0))
        return 0;
    // Compared as a double because casting a huge or infinite q to an integer is undefined. q
    // counts steps, one fewer than the rows, so q = kMaxRows is already one row too many.
    if (q >= static_cast<double>(kMaxRows))
        return -1;
    return static_cast<int64_t>(q) + 1;
}

double STable::X(int64_t k) const
{
    const double kd = static_cast<double>(k);
    switch (xKind) {
    case xkTranStep:
        return left + kd * step;
    case xkFreqLin:
        return rows > 1 ? left + kd * (right - left) / static_cast<double>(rows - 1) : left;
    case xkFreqLog:
        if (!(left > 0) || !(right > 0))
            return kNaN;
        // Equal ratios between rows: 10 to 1000 in 3 rows gives 10, 100, 1000. A single row would
        // divide by zero, so it takes left.
        return rows > 1 ? left * std::exp(std::log(right / left) * kd / static_cast<double>(rows - 1)) : left;
    case xkActual: {
        double x = kNaN, y, m, p;
        if (!actual)
            return kNaN;
        const int i = first + static_cast<int>(k);
        if (actualFreq)
            actual->GetFreqDataAt(i, &x, &m, &p);
        else
            actual->GetDataAt(i, &x, &y, false);
        return x;
    }
    case xkBins:
        return kd * step;
    case xkSpan:
        // Divides by rows, not rows - 1, so each x is the left edge of its bin and right is not
        // reached: 0 to 10 in 5 rows gives 0, 2, 4, 6, 8.
        return rows > 0 ? left + (right - left) * kd / static_cast<double>(rows) : left;
    case xkSweep:
        return k == 0 || rows < 2 ? left : left + (right - left) * kd / static_cast<double>(rows - 1);
    }
    return kNaN;
}

std::vector<std::string> STable::Header() const
{
    if (rows <= 0)
        return {std::string(), std::string()};
    std::vector<std::string> header{xHeader};
    for (const SColumn& c : columns)
        header.push_back(c.kind == ckEmpty ? std::string() : c.header);
    return header;
}

namespace {

double ToDb(double magnitude)
{
    return 20 * std::log10(magnitude);
}

// The value of column c at row k (x its column-0 value); NaN for none.
double Cell(const STable& t, const SColumn& c, int64_t k, double x)
{
    double v = kNaN;
    switch (c.kind) {
    case ckTran:
        if (c.data && std::isfinite(x) && !c.data->GetDataPoint(x, &v, false))
            v = kNaN;
        return v;
    case ckFreq:
    case ckFreqPhase: {
        double value = kNaN, dB = kNaN, phase = kNaN;
        if (!c.data || !std::isfinite(x) || !c.data->GetFreqDataPoint(x, &value, &dB, &phase))
            return kNaN;
        return c.kind == ckFreqPhase ? phase : c.dB ? dB : value;
    }
    case ckActual:
    case ckActualPhase: {
        if (!c.data)
            return kNaN;
        // The same index as in X for xkActual, so column 0 and the values stay on one point: first
        // = 5 and k = 2 read point 7.
        const int i = t.first + static_cast<int>(k);
        double px, y = kNaN, m = kNaN, p = kNaN;
        if (!t.actualFreq)
            return c.data->GetDataAt(i, &px, &y, false) ? y : kNaN;
        if (!c.data->GetFreqDataAt(i, &px, &m, &p))
            return kNaN;
        if (c.kind == ckActualPhase)
            return p;
        return c.dB ? ToDb(m) : m;
    }
    case ckFftMag:
    case ckFftPhase: {
        if (!c.data || k >= c.data->m_fftSize)
            return kNaN;
        if (c.kind == ckFftPhase)
            return c.data->m_fftPhase ? c.data->m_fftPhase[k] : kNaN;
        if (!c.data->m_fftMag)
            return kNaN;
        const double m = c.data->m_fftMag[k];
        if (!c.dB)
            return m;
        return m <= 1e-30 ? kNaN : ToDb(m);
    }
    case ckValues:
        return c.values && k < static_cast<int64_t>(c.values->size()) ? (*c.values)[static_cast<size_t>(k)] : kNaN;
    }
    return kNaN;
}

}  // namespace

void STable::Page(int64_t page, std::vector<std::vector<std::string>>& cells) const
{
    cells.clear();
    if (rows <= 0) {
        cells.push_back({std::string(), std::string()});
        return;
    }
    const int64_t from = page * kPageSize;
    const int64_t to = std::min(rows, from + kPageSize);
    // k counts from the start of the table, not of the page: with 25000 rows, page 2 covers 20000
    // to 24999. A page past the end leaves cells empty.
    for (int64_t k = from; k < to; ++k) {
        std::vector<std::string> row;
        row.reserve(columns.size() + 1);
        const double x = X(k);
        row.push_back(sprintf3(x, xDigits).str());
        for (const SColumn& c : columns)
            row.push_back(sprintf3(Cell(*this, c, k, x), dataDigits).str());
        cells.push_back(std::move(row));
    }
}

bool WriteTable(const STable& table, char delimiter, const std::function<bool(const std::string&)>& write)
{
    std::string text;
    auto addRow = [&](const std::vector<std::string>& row, bool header) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                text += delimiter;
            text += header ? QuoteCsvHeader(row[i]) : row[i];
        }
        text += "\r\n";
    };
    addRow(table.Header(), true);
    std::vector<std::vector<std::string>> cells;
    for (int64_t page = 0; page < table.Pages(); ++page) {
        table.Page(page, cells);
        for (const auto& row : cells)
            addRow(row, false);
        // The header goes out together with the first page. Without rows Pages() is still 1, so
        // write is called once with the empty header and the empty row.
        if (!write(text))
            return false;
        text.clear();
    }
    return true;
}

std::string TableText(const STable& table, char delimiter)
{
    std::string all;
    WriteTable(table, delimiter, [&](const std::string& part) {
        all += part;
        return true;
    });
    return all;
}

}  // namespace datarows
