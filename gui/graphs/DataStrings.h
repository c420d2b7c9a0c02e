#pragma once
// The arithmetic of the trace data editor, without widgets: sample lines
// and table cells read and written, AC magnitudes in dB, and samples made
// from a function of t or of the AC variables.
//
// Samples are flat: (x, y) pairs of a transient trace (stride 2) or
// (frequency, magnitude, phase in degrees) triples of an AC trace (stride
// 3), the magnitude always linear.

#include <cstdint>
#include <string>
#include <vector>

class CExprDoc;

namespace datastrings {

// More lines than this in one generation are refused.
constexpr int64_t kMaxPoints = 10000000;
// A zero magnitude in dB; a dB value at or below it reads back as 0.
constexpr double kZeroDb = -1000;

double ToDb(double magnitude);
double FromDb(double dB);

// A text line: the stride's numbers separated by commas directly after each
// number (blanks may follow a comma), or by blanks and tabs. Text after the
// last number is ignored. Numbers are read as C reads them, whatever the
// locale.
bool ReadLine(const std::string& line, int stride, double* values);
// A table row: every cell a number of the expression language (engineering
// suffixes too); false when a cell is missing or does not parse.
bool ReadCells(const std::vector<std::string>& cells, int stride, double* values);

// The readable lines or rows as samples (magnitudes back from dB when dB),
// sorted by x; unreadable ones are dropped.
std::vector<double> ReadLines(const std::vector<std::string>& lines, int stride, bool dB);
std::vector<double> ReadRows(const std::vector<std::vector<std::string>>& rows, int stride, bool dB);
// Ascending x; samples of equal x keep their order.
void SortSamples(std::vector<double>& samples, int stride);

// "%.8g" numbers, the magnitude in dB when dB.
std::vector<std::string> FormatCells(const double* sample, int stride, bool dB);
std::string FormatLine(const double* sample, int stride, bool dB);
std::vector<std::string> FormatLines(const std::vector<double>& samples, int stride, bool dB);

// Unwraps a phase across ±180 degrees, point by point.
class CPhaseUnwrap {
public:
    double Next(double raw);

private:
    bool m_started = false;
    double m_previous = 0;
    double m_offset = 0;
};

// A From, To or Step text evaluated in doc; false with the message
// ("Invalid value\n" and the evaluator's text, or "Infinite value not
// allowed").
bool EvalValue(const std::string& text, CExprDoc* doc, double& value, std::string& error);
// The Points text; text that is no integer counts as 1.
int64_t ReadPoints(const std::string& text);

// The range checks of a generation: the message of the first failure, empty
// when it may run. existing: lines already there that the new ones join.
std::string CheckTranRange(double from, double to, double step, int64_t existing);
std::string CheckACRange(double from, double to, int64_t points, bool log, int64_t existing);
// Frequency i of an AC generation.
double ACFrequency(int64_t i, double from, double to, int64_t points, bool log);

// Appends a line "t,value" for t = from, from + step, ... up to to (within
// the comparison tolerance). A failing evaluation stops with its message in
// error; the lines added before it stay. The range must have passed
// CheckTranRange.
bool GenerateTran(const std::string& function, double from, double to, double step, CExprDoc* doc,
                  std::vector<std::string>& lines, std::string& error);
// Appends a line "f,magnitude,phase" per frequency; the range must have
// passed CheckACRange.
bool GenerateAC(const std::string& function, double from, double to, int64_t points, bool log, bool dB,
                bool continuousPhase, CExprDoc* doc, std::vector<std::string>& lines, std::string& error);

}  // namespace datastrings
