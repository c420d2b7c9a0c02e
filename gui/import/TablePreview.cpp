/*
 * Answers a grid's requests for single cells, so no full grid is built. The constructor fixes the
 * size from the settings. Cell then sorts a request into name row, marker row, time or table data,
 * and CellsOf splits the line needed and keeps it for the next request.
 */
#include "TablePreview.h"

#include "CommaCells.h"
#include "globals.h"

#include <algorithm>

CTablePreview::CTablePreview(const STableLines& table, const STableSettings& settings)
    : m_table(table), m_settings(settings)
{
    // With widest 5 and firstColumn 2, a count of -1 gives 5 + 1 - 2 = 4 table columns, and the
    // time column makes 5.
    const int columns = settings.columnCount >= 0 ? settings.columnCount : table.widest + 1 - settings.firstColumn;
    m_columns = std::max(columns + 1, 2);
    const int rows = settings.rowCount >= 0 ? settings.rowCount : table.lineCount + 1 - settings.firstRow;
    const int wanted = std::max(rows + 1, 2);
    // 200 data rows already count as more: wanted is 201, and the last row becomes the marker.
    m_more = wanted >= kMaxRows;
    m_rows = m_more ? kMaxRows : wanted;
}

const std::vector<AnsiString>& CTablePreview::CellsOf(int line) const
{
    // The reference returned is overwritten by the next call for another line.
    if (line != m_splitLine) {
        SplitCommaCells(m_table.Line(line), m_split);
        m_splitLine = line;
    }
    return m_split;
}

AnsiString CTablePreview::NameCell(int col) const
{
    const int header = m_settings.headerRow;
    if (header <= 0)
        return col == 0 ? AnsiString("time(s)") : "trace" + AnsiString(col);
    if (col == 0) {
        const int time = m_settings.timeColumn;
        if (time <= 0 || header > m_table.lineCount || static_cast<int>(CellsOf(header - 1).size()) < time)
            return AnsiString("time(s)");
        return m_table.HeaderCell(header - 1, time - 1);
    }
    return m_table.HeaderCell(header - 1, m_settings.firstColumn + col - 2);
}

AnsiString CTablePreview::Cell(int col, int row) const
{
    if (col < 0 || col >= m_columns || row < 0 || row >= m_rows)
        return AnsiString();
    if (row == 0)
        return NameCell(col);
    if (m_more && row == kMaxRows - 1)
        return col == 0 ? AnsiString("...more...") : AnsiString();
    const int line = m_settings.firstRow + row - 2;
    if (line < 0 || line >= m_table.lineCount)
        return AnsiString();
    const std::vector<AnsiString>& cells = CellsOf(line);
    const int time = m_settings.timeColumn;
    // A line too short to hold its time stays blank in the other columns too.
    if (time > 0 && static_cast<int>(cells.size()) < time)
        return AnsiString();
    if (col == 0) {
        if (time > 0)
            return cells[static_cast<size_t>(time - 1)];
        // The same sum the import forms, so both show one time.
        double t = 0;
        for (int k = 1; k < row; ++k)
            t += m_settings.timeStep;
        return sprintf3(t, 12);
    }
    const int index = m_settings.firstColumn + col - 2;
    return index >= 0 && index < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(index)] : AnsiString();
}
