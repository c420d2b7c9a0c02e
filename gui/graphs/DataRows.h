#pragma once
// The rows of the data view and export dialogs, without widgets: one page
// of cells at a time for the grid, and the whole table walked page by page
// for a file or the clipboard, so a long interval never sits in memory.
// Numbers are printed by sprintf3 (a "." whatever the locale).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CData;

namespace datarows {

constexpr int64_t kPageSize = 10000;
// More rows than this are refused ("Too many rows").
constexpr int64_t kMaxRows = 100000000;

// A header cell: enclosed in double quotes, inner quotes doubled.
std::string QuoteCsvHeader(const std::string& text);
// A table text: quoted with its quotes doubled when it holds the
// delimiter, a quote, CR or LF; otherwise unchanged.
std::string QuoteCsvText(const std::string& text, char delimiter);

// Rows of a transient interval at even steps; -1 when more than kMaxRows,
// 0 for an empty or undefined interval.
int64_t TranRows(double left, double right, double step);

// How column 0 is made from the row number k.
enum XKind : int {
    xkTranStep,  // left + k * step
    xkFreqLin,   // left + k * (right - left) / (rows - 1)
    xkFreqLog,   // left * exp(ln(right / left) * k / (rows - 1)); empty unless both > 0
    xkActual,    // x of point first + k of the actual data set
    xkBins,      // k * step (FFT bins)
    xkSpan,      // left + (right - left) * k / rows (histogram bins)
    xkSweep,     // left, then left + (right - left) * k / (rows - 1)
};

// What a value column shows of its source at row k.
enum CellKind : int {
    ckTran,        // interpolated y at x
    ckFreq,        // AC value at x (dB when dB)
    ckFreqPhase,   // AC phase at x
    ckActual,      // y of the actual point (AC: magnitude, dB when dB)
    ckActualPhase, // AC phase of the actual point
    ckFftMag,      // FFT magnitude of bin k (dB: empty at 1e-30 or less)
    ckFftPhase,    // FFT phase of bin k
    ckValues,      // values[k] (histogram counts, DC sweep values)
    ckEmpty,       // a position without header and values
};

struct SColumn {
    std::string header;
    int kind = ckEmpty;
    CData* data = nullptr;
    const std::vector<double>* values = nullptr;
    bool dB = false;
};

struct STable {
    std::string xHeader;
    int xKind = xkTranStep;
    int64_t rows = 0;
    double left = 0, right = 0, step = 0;
    CData* actual = nullptr;  // xkActual: the data set and its first point
    int first = 0;
    bool actualFreq = false;  // the actual data set is AC
    int xDigits = 6;
    int dataDigits = 6;
    std::vector<SColumn> columns;

    int64_t Pages() const { return rows <= 0 ? 1 : (rows - 1) / kPageSize + 1; }
    // The header row; without rows two empty cells.
    std::vector<std::string> Header() const;
    // The cells of rows page * kPageSize on (one empty row of two cells
    // without rows).
    void Page(int64_t page, std::vector<std::vector<std::string>>& cells) const;
    double X(int64_t k) const;
};

// The whole table as text: quoted header cells, data cells as they stand,
// joined by the delimiter, CR LF after every row. write gets one page at a
// time and answers false on a write error, which ends the walk (false).
bool WriteTable(const STable& table, char delimiter, const std::function<bool(const std::string&)>& write);
std::string TableText(const STable& table, char delimiter);

}  // namespace datarows
