// The value table as text: copied to the clipboard, written to a file and
// shown in the View/Export dialog, all at the full digit counts.

#include "GuiTran.h"

#include "Clipboard.h"
#include "Data.h"
#include "DataRows.h"
#include "Doc.h"
#include "DocHost.h"
#include "DocViews.h"
#include "FileDialogs.h"
#include "FileName.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "QtText.h"
#include "TableItem.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"


#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

char TableDelimiter()
{
    // Only 0 selects the comma; every other setting gives a tab.
    return AppDelimiter == 0 ? ',' : '\t';
}

// One row of the text table, CR LF included; the cells' texts are
// recomputed first.
AnsiString TableLine(CGuiTran& view, int row, char delimiter)
{
    AnsiString line;
    for (int c = 0; c < view.m_cols; ++c) {
        if (c > 0)
            line += delimiter;
        // TableExportCell writes its result into the cell itself, so it has to run before the text
        // is read. It also reads the simulation's samples, which is why the callers hold the
        // m_tran lock around this function. A position without a cell still gets its delimiter,
        // which keeps the later columns in place.
        view.TableExportCell(c, row);
        if (const STableCell* cell = view.GetTableCell(c, row))
            line += datarows::QuoteCsvText(cell->text.str(), delimiter);
    }
    line += "\r\n";
    return line;
}

// The name the save dialog proposes: the document's file (or the name of
// a new document) with the table's extension, never the schematic itself.
AnsiString ProposedName(const CGuiDoc* doc, const AnsiString& ext)
{
    if (!doc || !doc->m_doc)
        return AnsiString();
    const AnsiString& file = doc->m_doc->m_doc_file.IsEmpty() ? doc->m_doc->m_doc_name : doc->m_doc->m_doc_file;
    if (file.IsEmpty())
        return AnsiString();
    // The extension comes in without its dot: "csv" is passed on as ".csv".
    return ui::ReplaceExtension(file, "." + ext);
}

}  // namespace

// Rewrites the text of one cell at the export digit counts, choosing the source by the cell's
// type. Types without a case, such as captions, keep the text they have.
void CGuiTran::TableExportCell(int col, int row)
{
    STableCell* cell = GetTableCell(col, row);
    if (!cell)
        return;
    // A trace index outside the list gives a null trace and so null data; the two data cases below
    // then leave the old text alone.
    CTrace* trace = cell->trace >= 0 && cell->trace < m_traces->GetSize() ? m_traces->At(cell->trace) : nullptr;
    CData* data = trace ? trace->GetData(cell->run) : nullptr;
    double value = 0;
    switch (cell->type) {
    case tcIntervalValue:
        cell->text = sprintf3(IntervalCellValue(cell->kind, m_winSettings->m_left, m_winSettings->m_right, cell->at),
                              TableTimeDigits);
        break;
    case tcValue:
        if (!data)
            break;
        // Blanked first, so that a measurement that fails leaves an empty cell and not the value
        // of an earlier state.
        cell->text = AnsiString();
        if (m_isTran) {
            if (data->GetDataVar(cell->kind, cell->at, &value)) {
                if (trace->m_mode == tmBus && IsBusValueKind(cell->kind)) {
                    // Rounds halves upwards and limits the result to the range of int, since
                    // converting a larger double to int is undefined. 2.5 gives 3, -2.5 gives -2
                    // and 1e12 gives 2147483647.
                    const double rounded = std::clamp(std::floor(value + 0.5), -2147483648.0, 2147483647.0);
                    cell->text = trace->GetBusNumberString(static_cast<int>(rounded), BusPrefix);
                } else {
                    cell->text = sprintf3(value, TableDataDigits);
                }
            }
        } else if (data->GetFreqDataVar(cell->kind, cell->at, &value, trace->m_vlog && trace->m_db)) {
            cell->text = sprintf3(value, TableDataDigits);
        }
        break;
    case tcPhaseValue:
        if (!data)
            break;
        cell->text = AnsiString();
        // A slope has no phase value here, so its cell stays blank.
        if (cell->kind != tiSlope && data->GetFreqDataVarPhase(cell->kind, cell->at, &value))
            cell->text = sprintf3(value, TableDataDigits);
        break;
    default:
        break;
    }
}

void CGuiTran::TableCopy()
{
    const char delimiter = TableDelimiter();
    AnsiString text;
    // A running simulation appends to the samples the values are read from.
    m_tran->Lock();
    // One lock spans all rows, so the copied table shows a single state of the samples. It is
    // released before the clipboard is touched.
    for (int r = 0; r < m_rows; ++r)
        text += TableLine(*this, r, delimiter);
    m_tran->Unlock();
    ui::SetClipboardText(text);
}

void CGuiTran::TableExport()
{
    if (!DocHost())
        return;
    ui::TSaveDialog& dialog = DocHost()->TableExportDialog();
    dialog.FileName = ProposedName(m_doc, "csv");
    if (!dialog.Execute())
        return;
    AnsiString fileName = dialog.FileName;
    // Only a name without an extension is completed: "result" becomes "result.csv", while
    // "result.txt" stays as typed.
    if (extract_file_ext(fileName).IsEmpty())
        fileName += ".csv";
    const char delimiter = TableDelimiter();
    AnsiString error;
    // A new file renamed over the old one only when every row was written.
    const bool ok = ReplaceFileWith(
        fileName,
        [&](std::FILE* file) {
            for (int r = 0; r < m_rows; ++r) {
                // Locked for one row at a time and released before the write, so a slow disk does
                // not hold the lock. The price is that rows written during a running simulation
                // can come from different moments.
                m_tran->Lock();
                const AnsiString line = TableLine(*this, r, delimiter);
                m_tran->Unlock();
                if (std::fwrite(line.c_str(), 1, static_cast<size_t>(line.Length()), file) !=
                    static_cast<size_t>(line.Length()))
                    return false;
            }
            return true;
        },
        error);
    if (!ok)
        Err("Export table", WithWriteReason("Error exporting table to the file:\n" + fileName, error));
}

void CGuiTran::TableCopyExport()
{
    if (DocViews().HasViewExportTable()) {
        // The texts are stored row by row, so cell (c, r) is at r * m_cols + c: with 3 columns,
        // column 1 of row 2 is at 7. They are copied under the lock and the modal dialog opens
        // after it is released, since the lock would otherwise be held for as long as the dialog
        // stays open.
        std::vector<AnsiString> texts;
        texts.reserve(m_cells.size());
        m_tran->Lock();
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c) {
                TableExportCell(c, r);
                texts.push_back(GetTableCell(c, r)->text);
            }
        m_tran->Unlock();
        DocViews().ViewExportTableModal(this, m_cols, m_rows, texts);
    }
    TableCopy();
}
