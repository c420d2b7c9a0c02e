/*
 * Turns comma-separated text lines into frequency traces, with a preview that decides where the
 * table starts. CACPreview finds the header and the first data line and serves cells on demand;
 * ImportACTable takes its row and column offsets from it, so both need the same lines and the same
 * SACChoice. After the skipped columns the first one is the frequency, and a column headed "phase"
 * belongs to the trace before it.
 */
#include "ACTable.h"

#include "CommaCells.h"
#include "Data.h"
#include "ImportSink.h"
#include "Trace.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

void ACCellsOf(const AnsiString& line, int skip, std::vector<AnsiString>& cells)
{
    SplitCommaCells(line, cells);
    // A skip beyond the cells empties the list, and a negative one counts as 0.
    const size_t drop = std::min(cells.size(), static_cast<size_t>(std::max(skip, 0)));
    cells.erase(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(drop));
}

CACPreview::CACPreview(const TStringList& lines, const SACChoice& choice) : m_lines(lines)
{
    const int count = lines.Count();
    std::vector<AnsiString> cells;
    if (choice.skipRows) {
        m_rowsToSkip = choice.skipRowsText.ToIntDef(0);
    } else {
        // Starting at count means that without a line of two cells nothing is left to preview.
        m_rowsToSkip = count;
        for (int i = 0; i < count; ++i) {
            const AnsiString& line = lines.Strings[i];
            if (line.IsEmpty() || line[1] == ';')
                continue;
            SplitCommaCells(line, cells);
            if (cells.size() >= 2) {
                m_rowsToSkip = i;
                break;
            }
        }
    }
    m_columnsToSkip = choice.skipColumns ? choice.skipColumnsText.ToIntDef(0) : 0;
    m_rowsToSkip = std::clamp(m_rowsToSkip, 0, count);
    m_columnsToSkip = std::max(m_columnsToSkip, 0);
    int n = count - m_rowsToSkip;
    if (n == 0)
        return;
    ACCellsOf(lines.Strings[m_rowsToSkip], m_columnsToSkip, cells);
    if (cells.size() < 2)
        return;
    if (choice.insertHeader) {
        m_headerInserted = true;
        m_header.push_back("f(Hz)");
        for (size_t c = 1; c < cells.size(); ++c)
            m_header.push_back("trace" + AnsiString(static_cast<int>(c)));
    } else {
        m_header = cells;
        // m_rowsToSkip now names the first data line; ImportACTable relies on this and reads the
        // header from the line before it.
        ++m_rowsToSkip;
        --n;
    }
    m_columns = static_cast<int>(m_header.size());
    if (n == 0)
        return;
    m_more = n > kMaxDataRows;
    m_dataRows = std::min(n, kMaxDataRows);
    // One row goes to the header, and with m_more another to the "...more..." mark, hence + 2
    // rather than + 1.
    m_rows = m_more ? kMaxDataRows + 2 : n + 1;
}

AnsiString CACPreview::Cell(int col, int row) const
{
    if (col < 0 || col >= m_columns || row < 0 || row >= m_rows)
        return AnsiString();
    if (row == 0)
        return col < static_cast<int>(m_header.size()) ? m_header[static_cast<size_t>(col)] : AnsiString();
    if (row > m_dataRows)
        return m_more && col == 0 ? AnsiString("...more...") : AnsiString();
    std::vector<AnsiString> cells;
    ACCellsOf(m_lines.Strings[m_rowsToSkip + row - 1], m_columnsToSkip, cells);
    return col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)] : AnsiString();
}

namespace {

AnsiString BareFileName(const AnsiString& path)
{
    const std::string& s = path.str();
    const size_t slash = s.find_last_of('/');
    std::string name = slash == std::string::npos ? s : s.substr(slash + 1);
    // Cuts only the last extension: "/data/amp.v2.csv" gives "amp.v2". A dot in first place is
    // kept, so ".csv" does not become an empty name.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return AnsiString(name);
}

// A cell read as a number, 0 when it does not read.
double ACNumber(const AnsiString& cell)
{
    double value = 0;
    if (!cell.IsEmpty() && !indig(cell, value))
        value = 0;
    return value;
}

}  // namespace

SACImport ImportACTable(const TStringList& lines, const CACPreview& preview, const SACChoice& choice,
                        const AnsiString& fileName, CImportSink& sink)
{
    SACImport result;
    const int first = preview.RowsToSkip();
    const int skip = preview.ColumnsToSkip();
    std::vector<AnsiString> header;
    if (choice.insertHeader) {
        if (first >= lines.Count()) {
            result.error = "No header line";
            return result;
        }
        std::vector<AnsiString> cells;
        // This line serves only to count the columns; the data loop starts at it again.
        ACCellsOf(lines.Strings[first], skip, cells);
        header.push_back("freq");
        for (size_t c = 1; c < cells.size(); ++c)
            header.push_back("trace" + AnsiString(static_cast<int>(c)));
    } else {
        if (first < 1 || first > lines.Count()) {
            result.error = "No header line";
            return result;
        }
        ACCellsOf(lines.Strings[first - 1], skip, header);
    }
    bool lastMade = false;
    for (size_t c = 1; c < header.size(); ++c) {
        if (header[c].AnsiCompareIC("phase") == 0) {
            // Without lastMade a table whose first trace column is headed "phase" would call
            // back() on an empty list.
            if (lastMade)
                result.phase.back() = true;
            continue;
        }
        const AnsiString name = header[c].IsEmpty() ? BareFileName(fileName) : header[c];
        CTrace* trace = sink.NewDataTrace(name, false, "Text import");
        lastMade = trace != nullptr;
        if (trace) {
            result.traces.push_back(trace);
            result.phase.push_back(false);
        }
    }
    std::vector<AnsiString> cells;
    for (int line = first; line < lines.Count(); ++line) {
        ACCellsOf(lines.Strings[line], skip, cells);
        // A line with no cells after the skipped columns ends the import, while one whose first
        // cell is no number is only passed over.
        if (cells.empty())
            break;
        double f = 0;
        // A text frequency would put its points at the line before's.
        if (!indig(cells[0], f))
            continue;
        size_t c = 1;
        for (size_t k = 0; k < result.traces.size(); ++k) {
            double mag = 0;
            if (c < cells.size())
                mag = ACNumber(cells[c++]);
            if (choice.dB)
                mag = std::pow(10.0, mag / 20);
            double phase = 0;
            if (result.phase[k]) {
                // A missing magnitude is let through, but a missing phase stops the import. The
                // traces made and the points added up to here stay, so the caller gets them along
                // with the error.
                if (c >= cells.size()) {
                    result.error = "Missing phase in line " + AnsiString(line + 1);
                    return result;
                }
                phase = ACNumber(cells[c++]);
            }
            if (CData* data = result.traces[k]->GetData(-1))
                data->AddFreqDataPoint(f, mag, phase);
        }
    }
    return result;
}
