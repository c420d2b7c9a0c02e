#pragma once
// The output table of a two-input function block as its editor keeps it,
// without widgets: the X and Y breakpoints of the block, the value cells
// row by row (one row per Y value, one column per X value), the value
// text and file lines they are read from and written to, and the plot of
// the table as curves over X or over Y.
//
// Every cell is one item of the value text, empty cells included, so a
// value keeps its cell through the text, the file and back.

#include "AnsiString.h"
#include "Canvas.h"

#include <string>
#include <vector>

namespace table2 {

class CTable2 {
public:
    // Breakpoints from the block's X and Y texts, the cells from the value
    // text row by row; cells the text does not reach get "0", items beyond
    // the grid are dropped.
    void Fill(const AnsiString& xText, const AnsiString& yText, const AnsiString& text);

    // Value columns and rows: at least one of each.
    int Columns() const { return static_cast<int>(m_x.size() > 0 ? m_x.size() : 1); }
    int Rows() const { return static_cast<int>(m_y.size() > 0 ? m_y.size() : 1); }
    // The breakpoint of a value column or row; empty without breakpoints.
    std::string X(int c) const;
    std::string Y(int r) const;
    const std::string& Cell(int c, int r) const;
    void SetCell(int c, int r, const std::string& text);

    // The value text: every cell row by row, a comma before each but the
    // first.
    AnsiString Text() const;
    // The file's lines: one per value row, its cells comma separated.
    std::vector<std::string> SaveLines() const;
    // Line k fills value row k from the left (items split at commas, blanks
    // or tabs); cells without an item keep their text, the rest is dropped.
    void LoadLines(const std::vector<std::string>& lines);

private:
    std::vector<std::string> m_x, m_y;
    // Rows() rows of Columns() cells.
    std::vector<std::vector<std::string>> m_cells;
};

// What the plot shows: the point pairs in reading order and their ranges,
// or the parser's message of the first item that does not read.
struct SPlot {
    std::vector<double> x, y;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // Points per curve.
    int points = 0;
    std::string error;
};

// Pairs over X (one curve per value row) or over Y (one per column); the
// abscissa of the very first pair may fail silently (it is skipped).
SPlot BuildPlot(const CTable2& table, bool xView);

struct SPlotOptions {
    bool xView = true;
    bool dataPoints = true;
    bool gridlines = true;
    bool numbers = true;
    // The highlighted value column (Y view) and row (X view).
    int selCol = 0;
    int selRow = 0;
};

// The whole plot in a box of width by height pixels; a table that does not
// read draws the frame and "Error: " with the message inside.
void DrawTable2Plot(ui::TCanvas* canvas, int width, int height, const CTable2& table, const SPlotOptions& options);

}  // namespace table2
