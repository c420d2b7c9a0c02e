#pragma once
// The AC table import: the rows and columns its dialog skips, the preview
// of what is left (the header row, at most 200 data rows, "...more..."),
// and the import of frequency, magnitude and phase columns into traces.

#include "AnsiString.h"
#include "TStringList.h"

#include <vector>

class CImportSink;
class CTrace;

// The dialog's choices.
struct SACChoice {
    bool skipRows = false;
    AnsiString skipRowsText = "0";
    bool skipColumns = false;
    AnsiString skipColumnsText = "0";
    bool insertHeader = false;
    bool dB = true;
};

class CACPreview {
public:
    static constexpr int kMaxDataRows = 200;

    CACPreview(const TStringList& lines, const SACChoice& choice);

    // The first data line (from 0) and the leading cells dropped from every
    // line: what the import takes.
    int RowsToSkip() const { return m_rowsToSkip; }
    int ColumnsToSkip() const { return m_columnsToSkip; }
    int ColumnCount() const { return m_columns; }
    int RowCount() const { return m_rows; }
    AnsiString Cell(int col, int row) const;

private:
    const TStringList& m_lines;
    int m_rowsToSkip = 0;
    int m_columnsToSkip = 0;
    int m_columns = 2;
    int m_rows = 2;
    bool m_headerInserted = false;
    std::vector<AnsiString> m_header;  // the fixed row, when filled
    int m_dataRows = 0;                // shown
    bool m_more = false;
};

// A line's cells less up to skip leading ones.
void ACCellsOf(const AnsiString& line, int skip, std::vector<AnsiString>& cells);

struct SACImport {
    std::vector<CTrace*> traces;  // made, in header order
    std::vector<bool> phase;      // whether a phase column follows each
    AnsiString error;             // why the import stopped, or empty
};

// Imports lines as the preview left them; fileName names traces whose
// header cell is empty (empty from the clipboard).
SACImport ImportACTable(const TStringList& lines, const CACPreview& preview, const SACChoice& choice,
                        const AnsiString& fileName, CImportSink& sink);
