#pragma once
// The list editor's text, without widgets: a list value as lines of one
// point each (time and value, x and f(x), or frequency, magnitude and
// phase), their check and sort, the dB view of a frequency table, the
// table's cells and the plot's ranges.
//
// Kinds: 4 time list, 5 logic list, 6 function table, 20 frequency table.
// A list file may begin with a header line of words, kept on top.

#include "AnsiString.h"

#include <string>
#include <vector>

namespace listlines {

// Numbers of a point: 3 for a frequency table, else 2.
int Columns(int kind);

// Blanks, tabs and commas separate; runs of them count as one; the
// numbers are joined with single commas. "0 ,, 1" gives "0,1".
std::string CreateCsv(const std::string& line);

// The line as the point's numbers (plain literals, no formulas); false
// when it has another count or one does not read.
bool ReadPoint(const std::string& line, int columns, double* values);

// The value text as list lines. A parameter's text holds the numbers of
// every point in order (an incomplete last point is dropped); a list
// file's text (keepLines) holds whole lines. A frequency table is shown
// in dB when dB.
std::vector<std::string> ParamToList(const AnsiString& text, int kind, bool keepLines, bool dB);
// The list back as a value text: whole lines for a list file, else every
// number of every line joined with commas.
AnsiString ListToParam(const std::vector<std::string>& lines, bool keepLines);

// Normalises every line, drops empty ones and sorts the points by their
// first number (equal ones keep their order). With keepLines a first line
// that is no point stays on top as the header. A line that is no point
// leaves lines as they were and gives "Syntax error at row N:\n" and the
// normalised line (rows counted from 1, empty ones too).
bool FormatList(std::vector<std::string>& lines, int kind, bool keepLines, bool& hasHeader, std::string& error);

// The magnitude column of a frequency table to dB or back to linear; a
// magnitude <= 0 shows -1000 dB, which reads back as 0. Lines that are no
// frequency points stay as they are.
void SetListdB(std::vector<std::string>& lines, bool toDb);

// The points of the lines that read (a header or a bad line is skipped),
// sorted by their first number, magnitudes linear; Columns(kind) numbers
// a point.
std::vector<double> ListPoints(const std::vector<std::string>& lines, int kind, bool dB);

// Table rows to lines (cells joined with commas) and lines to rows of at
// most columns cells.
std::vector<std::string> TableToList(const std::vector<std::vector<std::string>>& rows);
std::vector<std::vector<std::string>> ListToTable(const std::vector<std::string>& lines, int columns);
// The table's header row for the kind.
std::vector<std::string> TableHeader(int kind, bool dB);

struct SRange {
    double low = 0;
    double high = 0;
};
// The plot's horizontal range of values: their extremes, x - 1 .. x + 1
// for one value, widened by an eighth of the span on each side for more.
SRange HorizontalRange(const std::vector<double>& values);
// The vertical range: the extremes and 0 widened by a tenth of the span;
// -0.2 .. 1.2 for a zero span and for logic levels.
SRange VerticalRange(const std::vector<double>& values, bool levels);

}  // namespace listlines
