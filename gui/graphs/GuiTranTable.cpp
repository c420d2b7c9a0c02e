// The value table of a result view.

#include "GuiTran.h"

#include "Data.h"
#include "DocViews.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "Scale.h"
#include "TableGrid.h"
#include "TableItem.h"
#include "TranCurs.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Keeps the value table of a time or frequency view: a header, then a row for each listed trace
// and run, with a second row where phase applies. InitTable lays out m_cells from the table items,
// the traces and the runs TableRuns picks, has CalcTran compute the measurements and restores the
// highlighted cells. A cell holds a trace index, a run and a kind; drawing looks the number up in
// the run's data. InitTable must therefore run again when columns, traces or runs change, while
// new limits need only RecalcTranTable, or m_tableStale set for the next drawn cell to act on.
constexpr int kCursorsInterval = 0;

const char* IntervalName(int mode)
{
    switch (mode) {
    case 0: return "Cursors";
    case 1: return "Screen";
    case 2: return "All data";
    case 3: return "Selection";
    default: return "";
    }
}

// Formats without a colour of their own keep the row's colour, which the caller passes in.
TColor BusBackColor(int format, TColor row)
{
    switch (format) {
    case bfBin: return TableBinBckColor;
    case bfOct: return TableOctBckColor;
    case bfHex: return TableHexBckColor;
    case bfTxt: return TableTxtBckColor;
    default: return row;
    }
}

}  // namespace

// Gives null outside the list, so callers that take an index from elsewhere must check; the loops
// here stay below GetTableCount.
CTableItem* CGuiTran::GetTableItem(int i) const
{
    return i >= 0 && i < m_tableItems.Count() ? static_cast<CTableItem*>(m_tableItems.Items[i]) : nullptr;
}

CTableItem* CGuiTran::GetTableVar(int kind) const
{
    for (int i = 0; i < GetTableCount(); ++i)
        if (GetTableItem(i)->m_kind == kind)
            return GetTableItem(i);
    return nullptr;
}

bool CGuiTran::GetTableEnabled(int kind) const
{
    const CTableItem* item = GetTableVar(kind);
    return item && item->m_enabled;
}

CTableItem* CGuiTran::GetTableItemName(const AnsiString& name) const
{
    for (int i = 0; i < GetTableCount(); ++i)
        if (GetTableItem(i)->m_name == name)
            return GetTableItem(i);
    return nullptr;
}

// Cursors are numbered by their place among all cursor items, disabled ones included. With three
// cursors and the second disabled, the columns read t1 and t3, so a name does not shift when
// another column is hidden.
void CGuiTran::SetTableNames()
{
    int cursors = 0;
    for (int i = 0; i < GetTableCount(); ++i) {
        CTableItem* item = GetTableItem(i);
        if (item->m_kind == tiCursor)
            item->m_name = AnsiString(m_isTran ? "t" : "f") + AnsiString(++cursors);
        else if (item->m_kind >= 0 && item->m_kind < kMeasureCount)
            item->m_name = VarNames[item->m_kind];
    }
}

// Saves the grid's column widths in the items as multiples of the row height, so that they still
// fit after a change of font. A column of 45 pixels at a row height of 18 is kept as 2.5.
// InitTable does the reverse when m_applyItemWidths is set.
void CGuiTran::GetTableColumns(TTableGrid* grid)
{
    if (!grid || grid->RowCount() == 0)
        return;
    const int height = grid->RowHeight(0);
    // The height is the divisor below.
    if (height <= 0)
        return;
    // Column 0 holds the names, and disabled items have no column, so c advances for enabled items
    // only. InitTable numbers the columns the same way, and the two must agree.
    int c = 1;
    for (int i = 0; i < GetTableCount(); ++i) {
        CTableItem* item = GetTableItem(i);
        if (!item->m_enabled)
            continue;
        if (c < grid->ColCount())
            item->m_width = static_cast<double>(grid->ColWidth(c)) / height;
        ++c;
    }
}

// Cells lie row by row: with 5 columns, column 3 of row 2 is at index 13. The pointer is good only
// until InitTable rebuilds m_cells.
STableCell* CGuiTran::GetTableCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows || m_cells.empty())
        return nullptr;
    return &m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_cols) + static_cast<size_t>(col)];
}

// Null means the view has no window, and callers must expect it. The window is checked before the
// grid is asked for, in the separate table window as well as in the graph's own.
TTableGrid* CGuiTran::TableGrid() const
{
    if (m_isTran) {
        if (!m_doc->m_tranWin)
            return nullptr;
        if (m_tableSeparate)
            return DocViews().TableWinGrid(m_doc, true);
        return DocViews().GraphTableGrid(m_doc, true);
    }
    if (!m_doc->m_freqWin)
        return nullptr;
    if (m_tableSeparate)
        return DocViews().TableWinGrid(m_doc, false);
    return DocViews().GraphTableGrid(m_doc, false);
}

bool CGuiTran::PhaseRows(const CTrace* trace) const
{
    return !m_isTran && m_doc->m_freqPhase > 0 && trace->m_acOutput == acMagPhase && trace->m_type != ttVSWR;
}

// Picks the runs that get rows for a trace. Data under run -1 stands alone and hides the stored
// runs. Otherwise a trace with m_storage gets each shown run, or in smSelected mode just the
// selected one if it is shown. CalcTran follows the same order, so a change here needs one there.
void CGuiTran::TableRuns(const CTrace* trace, std::vector<std::pair<int, const SStorage*>>& runs) const
{
    runs.clear();
    if (const_cast<CTrace*>(trace)->GetData(-1)) {
        runs.emplace_back(-1, nullptr);
        return;
    }
    if (trace->m_storage && m_storageMode != smSelected) {
        for (int i = 0; i < m_tran->GetStorageSize(); ++i)
            if (const SStorage* s = m_tran->GetStorageAt(i); s->shown)
                runs.emplace_back(s->id, s);
    } else if (trace->m_storage) {
        if (const SStorage* s = m_tran->GetStorage(m_shownRun); s && s->shown)
            runs.emplace_back(s->id, s);
    }
    // A trace in the table keeps at least one row, under run 0, even when its runs are all hidden.
    if (runs.empty())
        runs.emplace_back(0, nullptr);
}

// Fills one row whose cells already carry the kinds InitTable set by column. False means the row
// was not used, and the caller then puts the next run there.
bool CGuiTran::AddTableRow(int row, int traceIndex, int run, const SStorage* record, bool phase)
{
    if (record && !record->shown)
        return false;
    CTrace* trace = m_traces->At(traceIndex);
    STableCell* name = GetTableCell(0, row);
    name->type = phase ? tcPhaseName : tcTraceName;
    name->trace = traceIndex;
    // The record's id wins over the run passed in; the value cells copy it from here, and drawing
    // finds the data by it.
    name->run = record ? record->id : run;
    if (phase)
        name->text = "Phase";
    else if (record && record->id > 0)
        name->text = trace->GetTraceName() + ":" + record->name;
    else
        name->text = trace->GetTraceName();
    name->traceColor = trace->m_color;
    name->textColor = phase ? TablePhaseColor : 0;
    // Phase rows exist only in the frequency view and the digital and bus colours only in the time
    // view, so the tests below never override a phase colour.
    TColor back = phase ? TablePhaseBckColor : TableBckColor;
    if (m_isTran && trace->m_mode == tmDigital)
        back = TableDigitalBckColor;
    else if (m_isTran && trace->m_mode == tmBus)
        back = TableBusBckColor;
    name->backColor = back;
    for (int c = 1; c < m_cols; ++c) {
        STableCell* cell = GetTableCell(c, row);
        // Kind -1 marks a column without an item, such as the filler column kept when no item is
        // enabled.
        if (cell->kind == -1) {
            cell->type = tcEmpty;
            cell->backColor = TableBckColor;
            cell->text = AnsiString();
            continue;
        }
        cell->type = phase ? tcPhaseValue : tcValue;
        cell->trace = traceIndex;
        cell->run = name->run;
        cell->textColor = name->textColor;
        cell->backColor = back;
        if (m_isTran && trace->m_mode == tmBus && IsBusValueKind(cell->kind))
            cell->backColor = BusBackColor(trace->m_busFormat, back);
    }
    return true;
}

void CGuiTran::InitTable()
{
    // The old layout goes before any early return, so that GetTableCell yields null instead of
    // cells that no longer match the traces.
    m_cells.clear();
    m_rows = m_cols = 0;
    TTableGrid* grid = TableGrid();
    if (grid && m_tableSeparate)
        DocViews().SetTableWinCaption(m_doc, m_isTran);
    if (!grid)
        return;
    ui::TCanvas* canvas = grid->Canvas();
    canvas->font = TableFont;
    const int fh = FontHeight(canvas);

    // With two header rows, the names stand in row 0 and the interval values in row 1. With one,
    // the interval columns show their value in place of their name.
    const int header = m_timeHeader ? 1 : 2;
    std::vector<std::pair<int, const SStorage*>> runs;
    // The rows are counted first and filled in a second pass further down. Both passes must use
    // the same tests: m_table, TableRuns and PhaseRows.
    int rows = header;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        const CTrace* trace = m_traces->At(i);
        if (!trace->m_table)
            continue;
        TableRuns(trace, runs);
        rows += static_cast<int>(runs.size()) * (PhaseRows(trace) ? 2 : 1);
    }
    // Leaves at least one row under the header, even with no trace in the table.
    rows = std::max(rows, header == 2 ? 3 : 2);
    int enabled = 0;
    for (int i = 0; i < GetTableCount(); ++i)
        enabled += GetTableItem(i)->m_enabled;
    const int cols = std::max(1 + enabled, 2);

    try {
        m_cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    } catch (const std::bad_alloc&) {
        // m_rows and m_cols are still 0 here, so after a failed allocation the drawing finds no
        // cell and returns.
        m_cells.clear();
        return;
    }
    m_rows = rows;
    m_cols = cols;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            STableCell* cell = GetTableCell(c, r);
            cell->type = r < header ? tcHeaderFiller : tcEmpty;
            cell->backColor = r < header ? TableHeaderBckColor : TableBckColor;
        }
    const int rowHeight = static_cast<int>(fh * 1.2 + 6);
    grid->SetSize(cols, rows, header);
    grid->SetRowHeights(rowHeight);

    STableCell* interval = GetTableCell(0, header == 2 ? 1 : 0);
    if (header == 2)
        GetTableCell(0, 0)->type = tcEmpty;
    interval->type = tcIntervalName;
    interval->text = IntervalName(m_winSettings->m_interval);
    int nameWidth = canvas->TextWidth(interval->text);

    int c = 1;
    for (int i = 0; i < GetTableCount(); ++i) {
        CTableItem* item = GetTableItem(i);
        if (!item->m_enabled)
            continue;
        // Too narrow a width is raised and applied on every rebuild, so that a column cannot
        // vanish: at a row height of 18 it gets 9 pixels. Other widths are applied only on
        // request, or a rebuild would undo what the user dragged in the grid.
        if (item->m_width <= 0.5) {
            item->m_width = 0.5;
            grid->SetColWidth(c, static_cast<int>(0.5 * rowHeight));
        } else if (m_applyItemWidths) {
            grid->SetColWidth(c, static_cast<int>(item->m_width * rowHeight));
        }
        // Header cells get the kind and position too, since the interval values are computed from
        // them when drawn.
        for (int r = 0; r < rows; ++r) {
            GetTableCell(c, r)->kind = item->m_kind;
            GetTableCell(c, r)->at = item->m_at;
        }
        STableCell* top = GetTableCell(c, 0);
        if (item->IsInterval() && header == 2) {
            top->type = tcColumnName;
            top->text = item->m_name;
            GetTableCell(c, 1)->type = tcIntervalValue;
            GetTableCell(c, 1)->backColor = TableBckColor;
        } else if (item->IsInterval()) {
            top->type = tcIntervalValue;
        } else {
            top->type = tcColumnName;
            top->text = item->m_name;
        }
        ++c;
    }
    m_applyItemWidths = false;

    int row = header;
    bool phaseRow = false;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        const CTrace* trace = m_traces->At(i);
        if (!trace->m_table)
            continue;
        TableRuns(trace, runs);
        const bool phase = PhaseRows(trace);
        for (const auto& [run, record] : runs) {
            if (row < rows && AddTableRow(row, i, run, record, false)) {
                nameWidth = std::max(nameWidth, canvas->TextWidth(GetTableCell(0, row)->text));
                ++row;
            }
            if (phase && row < rows && AddTableRow(row, i, run, record, true)) {
                phaseRow = true;
                ++row;
            }
        }
    }
    if (phaseRow)
        nameWidth = std::max(nameWidth, canvas->TextWidth("Phase"));
    // Two font heights are for the colour box, as the names are drawn that far from the left edge.
    grid->SetColWidth(0, nameWidth + 2 * fh + 6);
    grid->ClearSelection();
    RecalcTranTable(true);
    // The new cells start without highlight, so the saved keys must be applied first. Collecting
    // the keys again then drops those that no longer match a cell; in the other order the
    // highlight would be lost.
    SetTableInverted();
    GetTableInverted();
}

void CGuiTran::RecalcTranTable(bool full)
{
    if (!m_tableShown)
        return;
    const bool withFreq = (GetTableEnabled(tiFreq) || GetTableEnabled(tiPeriod)) && full;
    CalcTran(withFreq);
    RedrawTable();
}

// Computes the measurements between the window's limits for the traces in the table. It takes no
// lock itself; TableGridDrawCell calls it with the lock held.
void CGuiTran::CalcTran(bool withFreq)
{
    ++m_tableCalcs;
    m_tableStale = false;
    const double left = m_winSettings->m_left;
    const double right = m_winSettings->m_right;
    m_traces->m_left = left;
    m_traces->m_right = right;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* trace = m_traces->At(i);
        if (!trace->m_table)
            continue;
        // Results computed under the former mode are dropped for all runs, not just the shown
        // ones. The flag of a trace outside the table stays set until it is listed.
        if (trace->m_modeChanged) {
            for (int j = 0; j < trace->GetDataSize(); ++j)
                trace->GetDataAt(j)->ClearTranData();
            trace->m_modeChanged = false;
        }
        auto calc = [&](CData* data) {
            if (m_isTran)
                data->CalcTranData(withFreq, left, right);
            else
                data->CalcFreqData(withFreq, left, right);
        };
        if (CData* opened = trace->GetData(-1))
            calc(opened);
        else if (m_storageMode != smSelected)
            for (int j = 0; j < trace->GetDataSize(); ++j)
                calc(trace->GetDataAt(j));
        else if (CData* data = trace->GetData(m_shownRun))
            calc(data);
    }
}

// Drops digits until the text is narrower than the column. With 3 digits it tries 3, 2, 1 and 0,
// then gives "###", since a number cut off at the edge could be misread.
AnsiString CGuiTran::TableSprintf3Width(ui::TCanvas* canvas, int width, double value, int digits)
{
    for (int d = digits; d >= 0; --d) {
        AnsiString text = sprintf3(value, d);
        if (canvas->TextWidth(text) < width)
            return text;
    }
    return "###";
}

void CGuiTran::TableGridDrawCell(ui::TCanvas* canvas, int col, int row, const TRect& rect)
{
    // The lock for one cell only: a running simulation waits no longer.
    m_tran->Lock();
    // The first cell drawn after a change pays for the calculation; it clears the flag, so the
    // cells after it go straight to drawing.
    if (m_tableStale)
        CalcTran(false);
    TableDrawCell(canvas, col, row, rect);
    m_tran->Unlock();
}

void CGuiTran::TableDrawCell(ui::TCanvas* canvas, int col, int row, const TRect& rect)
{
    STableCell* cell = GetTableCell(col, row);
    if (!cell)
        return;
    canvas->font = TableFont;
    const int fh = FontHeight(canvas);
    const int w = rect.right - rect.left - 4;
    canvas->pen = ui::TPen{};
    canvas->pen.color = 0;
    canvas->brush.style = ui::TBrushStyle::Solid;
    // A highlighted cell swaps each colour for its complement: text 0x000000 becomes 0xFFFFFF.
    if (cell->inverted) {
        canvas->font.color = _white_(cell->textColor ^ 0xFFFFFF);
        canvas->brush.color = _black_(cell->backColor ^ 0xFFFFFF);
    } else {
        canvas->font.color = _black_(cell->textColor);
        canvas->brush.color = _white_(cell->backColor);
    }
    const int tx = rect.left + 4;
    const int ty = rect.top + 1;
    // The trace list can be shorter than when the cells were laid out, so the index is checked at
    // each draw. Without trace or data, a value cell is just filled.
    CTrace* trace = cell->trace >= 0 && cell->trace < m_traces->GetSize() ? m_traces->At(cell->trace) : nullptr;
    CData* data = trace ? trace->GetData(cell->run) : nullptr;
    switch (cell->type) {
    case tcEmpty:
    case tcHeaderFiller:
        canvas->FillRect(rect);
        break;
    case tcIntervalName:
    case tcColumnName:
        canvas->FillRect(rect);
        canvas->TextOut(tx, ty, cell->text);
        break;
    case tcTraceName: {
        canvas->FillRect(rect);
        canvas->TextOut(rect.left + 2 * fh, ty, cell->text);
        canvas->brush.color = _gray_(cell->traceColor);
        // At a font height of 10, the box runs from 2 to 18 pixels and the name starts at 20.
        const int o = fh / 5;
        canvas->Rectangle(rect.left + o, rect.top + o, rect.left + static_cast<int>(1.8 * fh), rect.top + o + fh + 3);
        break;
    }
    case tcPhaseName:
        canvas->FillRect(rect);
        canvas->TextOut(rect.left + 2 * fh, ty, cell->text);
        break;
    case tcIntervalValue: {
        // In cursor mode the left and right limits belong to the two cursors, and the value of the
        // active one is tinted.
        const bool marked = m_winSettings->m_interval == kCursorsInterval &&
                            ((cell->kind == tiLeft && m_cursor1->m_active) ||
                             (cell->kind == tiRight && m_cursor2->m_active));
        canvas->brush.color = _white_(marked ? RGB(221, 238, 255) : TableBckColor);
        canvas->FillRect(rect);
        const double value = IntervalCellValue(cell->kind, m_winSettings->m_left, m_winSettings->m_right, cell->at);
        cell->text = TableSprintf3Width(canvas, w, value, TableTimeDigits);
        canvas->TextOut(tx, ty, cell->text);
        break;
    }
    case tcValue: {
        canvas->FillRect(rect);
        if (!data)
            break;
        double value;
        cell->text = AnsiString();
        if (m_isTran) {
            if (data->GetDataVar(cell->kind, cell->at, &value)) {
                if (trace->m_mode == tmBus && IsBusValueKind(cell->kind)) {
                    // Rounds to the nearest whole number, halves upward: 2.5 gives 3 and -2.5
                    // gives -2. The clamp comes before the cast because converting a double
                    // outside the range of int is undefined.
                    const double rounded = std::clamp(std::floor(value + 0.5), -2147483648.0, 2147483647.0);
                    cell->text = trace->GetBusNumberString(static_cast<int>(rounded), BusPrefix);
                    // Digits of a bus number cannot be dropped as decimals can, so a text that is
                    // too wide is replaced as a whole.
                    if (canvas->TextWidth(cell->text) >= w)
                        cell->text = "###";
                } else {
                    cell->text = TableSprintf3Width(canvas, w, value, TableDataDigits);
                }
            }
        } else if (data->GetFreqDataVar(cell->kind, cell->at, &value, trace->m_vlog && trace->m_db)) {
            cell->text = TableSprintf3Width(canvas, w, value, TableDataDigits);
        }
        canvas->TextOut(rect.left + 2, ty, cell->text);
        break;
    }
    case tcPhaseValue: {
        canvas->FillRect(rect);
        if (!data)
            break;
        double value;
        cell->text = AnsiString();
        // A slope has no phase value here, and its cell stays blank.
        if (cell->kind != tiSlope && data->GetFreqDataVarPhase(cell->kind, cell->at, &value))
            cell->text = TableSprintf3Width(canvas, w, value, TableDataDigits);
        if (TablePhaseLeft == 1)
            canvas->TextOut(rect.right - 4 - canvas->TextWidth(cell->text), ty, cell->text);
        else
            canvas->TextOut(rect.left + 2, ty, cell->text);
        break;
    }
    default:
        break;
    }
}

void CGuiTran::RedrawTable()
{
    if (TTableGrid* grid = TableGrid())
        grid->Invalidate();
}

void CGuiTran::SetTableInverted()
{
    const int count = m_traces->GetSize();
    for (STableCell& cell : m_cells) {
        cell.inverted = false;
        if (cell.trace < 0 || cell.trace >= count)
            continue;
        for (const STableCell& key : m_inverted) {
            // A key from the file may name a trace that is not there.
            if (key.trace < 0 || key.trace >= count)
                continue;
            if (key.type == cell.type && key.kind == cell.kind && key.run == cell.run &&
                m_traces->At(key.trace)->m_id == m_traces->At(cell.trace)->m_id) {
                cell.inverted = true;
                break;
            }
        }
    }
}

// Keeps only what SetTableInverted compares, so the highlight outlives the cells it was taken
// from.
void CGuiTran::GetTableInverted()
{
    m_inverted.clear();
    for (const STableCell& cell : m_cells)
        if (cell.inverted) {
            STableCell key;
            key.type = cell.type;
            key.trace = cell.trace;
            key.run = cell.run;
            key.kind = cell.kind;
            m_inverted.push_back(key);
        }
}

// Draws a vertical line for each enabled cursor item. With a mode other than 0 the position is
// linear between from and to: 2.5 in 0 to 10 on a width of 200 gives 50.5, so pixel 50. Mode 0
// asks the view's scale.
void CGuiTran::DrawTableCursors(ui::TCanvas* canvas, const TRect& rect, int mode, double from, double to)
{
    const ui::TPen saved = canvas->pen;
    canvas->pen = ui::TPen{};
    canvas->pen.color = _black_(TableCursColor);
    canvas->pen.width = TableCursWidth;
    const int width = rect.right - rect.left;
    for (int i = 0; i < GetTableCount(); ++i) {
        const CTableItem* item = GetTableItem(i);
        if (!item->m_enabled || item->m_kind != tiCursor)
            continue;
        const double xd = mode != 0 ? (item->m_at - from) * width / (to - from) + 0.5
                                    : m_scale->GetCursX(item->m_at, width);
        // Equal limits can give 0/0, which no clamp would catch; an infinite result is caught by
        // the clamp below, before the cast to int.
        if (std::isnan(xd))
            continue;
        const int x = static_cast<int>(std::clamp(xd, -40000.0, 80000.0));
        if (x < 0)
            continue;
        const int cx = rect.left + x;
        if (TableCursStyle == 0) {
            canvas->MoveTo(cx, rect.top);
            canvas->LineTo(cx, rect.bottom);
            continue;
        }
        const int length = TableCursStyle == 1 ? 8 : 2;
        // The pen width is added so that thick lines keep their gaps: dashes of 8 at width 2
        // repeat every 17 pixels. Taking at least 0 keeps the step positive, without which the
        // loop would not end.
        const int step = (TableCursStyle == 1 ? 15 : 4) + std::max(TableCursWidth, 0);
        for (int y = rect.top; y < rect.bottom; y += step) {
            canvas->MoveTo(cx, y);
            canvas->LineTo(cx, y + length);
        }
    }
    canvas->pen = saved;
}
