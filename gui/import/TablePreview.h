#pragma once
// The preview of a transient table import as a grid whose cells are
// computed when asked for: column 0 the time, column c table column
// firstColumn + c - 1; row 0 the names, then at most 199 data rows and a
// last row "...more..." when the selection is longer.

#include "AnsiString.h"
#include "TableLines.h"
#include "TableSettings.h"

#include <vector>

class CTablePreview {
public:
    static constexpr int kMaxRows = 201;

    CTablePreview(const STableLines& table, const STableSettings& settings);

    int ColumnCount() const { return m_columns; }
    int RowCount() const { return m_rows; }
    bool More() const { return m_more; }
    AnsiString Cell(int col, int row) const;

private:
    const std::vector<AnsiString>& CellsOf(int line) const;
    AnsiString NameCell(int col) const;

    const STableLines& m_table;
    STableSettings m_settings;
    int m_columns = 2;
    int m_rows = 2;
    bool m_more = false;
    mutable int m_splitLine = -1;
    mutable std::vector<AnsiString> m_split;
};
