/*
 * Checks the table of the graph views, transient and AC: which cells are built, what is drawn in
 * them, column widths, inverted marks and the lines of the cursor columns. Table opens a document
 * with one graph window and recording canvases for the drawing. The usual path is to add traces
 * and samples, set the view's options, call InitTable to build the cells, and then look at them
 * with Cell or Drawn. Names are read straight from the cells, while measured values are taken from
 * Drawn, as their text depends on the width drawn into.
 */
#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "TableGrid.h"
#include "TableItem.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranWin.h"
#include "WinSettings.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_table_test {

using guitest::Keep;
using guitest::WithProgram;

// TableFont is 10 points: the fake metrics give a 14 pixel font, 7 pixels a
// character, and rows int(14 * 1.2 + 6) = 22 high.
constexpr int kFontHeight = 14;
constexpr int kCharWidth = 7;
constexpr int kRowHeight = 22;

// A document whose transient or AC view has its graph window open and the
// table shown; the docked grid measures with the fake metrics.
class Table {
public:
    explicit Table(bool tran) : view(tran ? doc.m_tranGuiTran : doc.m_freqGuiTran)
    {
        // Only one window is opened; the document's pointer for the other view is not set.
        if (tran) {
            tranWin = std::make_unique<TTranWinForm>(nullptr, &doc);
            doc.m_tranWin = tranWin.get();
            grid = tranWin->TableGrid;
        } else {
            freqWin = std::make_unique<TFreqWinForm>(nullptr, &doc);
            doc.m_freqWin = freqWin.get();
            grid = freqWin->TableGrid;
        }
        grid->SetCanvas(std::make_unique<ui::RecordingCanvas>());
        // The test's own canvas needs the table's font, or text drawn through it would not measure
        // the 7 pixels a character the widths below count on.
        canvas.font = TableFont;
        view->m_tableShown = true;
        view->UpdateInterval(view->m_winSettings);
    }
    ~Table()
    {
        // The windows are declared after doc and are destroyed before it, so its pointers to them
        // must not stay set.
        doc.m_tranWin = nullptr;
        doc.m_freqWin = nullptr;
    }

    CTrace* AddTrace(const char* node, int type = ttV)
    {
        auto* t = new CTrace(view->m_traces);
        t->m_type = type;
        t->m_cmpId = 1;
        t->SetTraceExpr(node);
        view->m_traces->Add(t);
        return t;
    }
    // Adds the record alone. The samples of a run are copied separately with AddTraceRunToStorage.
    void AddRun(int id, const char* name)
    {
        auto* s = new SStorage;
        s->id = id;
        s->name = name;
        view->m_tran->AddStorage(s);
    }
    STableCell* Cell(int col, int row) { return view->GetTableCell(col, row); }
    // The cell drawn into a rect width pixels wide; its text as drawn.
    std::string Drawn(int col, int row, int width = 300)
    {
        // Leaves only this cell's calls, so the tests can take Calls()[0] as its background fill.
        canvas.ClearCalls();
        view->TableDrawCell(&canvas, col, row, TRect{0, 0, width, kRowHeight});
        const STableCell* cell = Cell(col, row);
        return cell ? cell->text.str() : "<none>";
    }
    // Column 0 of every row, header rows included. InitTable must have run, as the cells are used
    // without a null check.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int r = 0; r < view->m_rows; ++r)
            names.push_back(Cell(0, r)->text.str());
        return names;
    }
    // The grid column of the first enabled item of kind.
    int Column(int kind)
    {
        // Column 0 holds the names, so the items start at 1, and a disabled item takes no column.
        // -1 means there is no enabled item of this kind.
        int c = 1;
        for (int i = 0; i < view->GetTableCount(); ++i) {
            const CTableItem* item = view->GetTableItem(i);
            if (!item->m_enabled)
                continue;
            if (item->m_kind == kind)
                return c;
            ++c;
        }
        return -1;
    }

    CGuiDoc doc;
    CGuiTran* view;
    std::unique_ptr<TTranWinForm> tranWin;
    std::unique_ptr<TFreqWinForm> freqWin;
    TTableGrid* grid = nullptr;
    ui::RecordingCanvas canvas;
};

void FillSine(CData* d, double f, double a, int periods, int perPeriod)
{
    // The end point is included: 2 periods of 1000 steps at 1000 Hz give 2001 samples, 1 us apart,
    // from 0 to 2 ms.
    for (int i = 0; i <= periods * perPeriod; ++i) {
        const double t = i / (f * perPeriod);
        d->AddDataPoint(t, a * std::sin(2 * std::numbers::pi * f * t));
    }
}

TEST(GuiTranTable, DefaultColumnsWithoutTraces)
{
    WithProgram([] {
        Table t(true);
        t.view->InitTable();
        // The name column and twelve enabled items. The three rows are the column names, the
        // interval and one empty row in place of traces.
        ASSERT_EQ(t.view->m_cols, 13);
        ASSERT_EQ(t.view->m_rows, 3);
        EXPECT_EQ(t.grid->ColCount(), 13);
        EXPECT_EQ(t.grid->RowCount(), 3);
        EXPECT_EQ(t.grid->FixedRows(), 2);
        EXPECT_EQ(t.grid->RowHeight(2), kRowHeight);
        // Column 0: "Cursors" plus two font heights and 6.
        EXPECT_EQ(t.grid->ColWidth(0), 7 * kCharWidth + 2 * kFontHeight + 6);
        EXPECT_EQ(t.Cell(0, 0)->type, tcEmpty);
        EXPECT_EQ(t.Cell(0, 1)->type, tcIntervalName);
        EXPECT_EQ(t.Cell(0, 1)->text.str(), "Cursors");
        // Cursors at 0.3 and 0.6 give the interval values.
        const struct {
            int kind;
            const char* name;
            const char* value;
        } intervals[] = {{tiLeft, "left", "300e-3"}, {tiRight, "right", "600e-3"}, {tiDelta, "delta", "300e-3"}};
        for (const auto& c : intervals) {
            const int col = t.Column(c.kind);
            EXPECT_EQ(t.Cell(col, 0)->type, tcColumnName) << c.name;
            EXPECT_EQ(t.Cell(col, 0)->text.str(), c.name);
            EXPECT_EQ(t.Cell(col, 1)->type, tcIntervalValue) << c.name;
            EXPECT_EQ(t.Drawn(col, 1), c.value);
        }
        // The end of the active cursor is marked.
        t.Drawn(t.Column(tiLeft), 1);
        EXPECT_EQ(t.canvas.Calls()[0], "FillRect 0,0,300,22 brush=FFEEDD/Solid");
        t.Drawn(t.Column(tiRight), 1);
        EXPECT_EQ(t.canvas.Calls()[0], "FillRect 0,0,300,22 brush=FFFFFF/Solid");
        const int pp = t.Column(tiPP);
        EXPECT_EQ(t.Cell(pp, 0)->text.str(), "pp");
        // This column has no figure of the interval to show, so its second header cell is plain
        // filler in the header colour.
        EXPECT_EQ(t.Cell(pp, 1)->type, tcHeaderFiller);
        EXPECT_EQ(t.Cell(pp, 1)->backColor, TableHeaderBckColor);
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(t.Cell(c, 2)->type, tcEmpty) << c;
        EXPECT_EQ(t.Cell(13, 0), nullptr);
        EXPECT_EQ(t.Cell(0, 3), nullptr);
    });
}

TEST(GuiTranTable, OneHeaderRowWithTimeHeader)
{
    WithProgram([] {
        Table t(true);
        // Has to be set before InitTable. The two header rows become one: an interval column such
        // as right shows its value there, a column such as rms its name, and the rows below move
        // up by one.
        t.view->m_timeHeader = true;
        t.view->InitTable();
        ASSERT_EQ(t.view->m_rows, 2);
        EXPECT_EQ(t.grid->FixedRows(), 1);
        EXPECT_EQ(t.Cell(0, 0)->type, tcIntervalName);
        EXPECT_EQ(t.Cell(0, 0)->text.str(), "Cursors");
        const int right = t.Column(tiRight);
        EXPECT_EQ(t.Cell(right, 0)->type, tcIntervalValue);
        EXPECT_EQ(t.Drawn(right, 0), "600e-3");
        const int rms = t.Column(tiRMS);
        EXPECT_EQ(t.Cell(rms, 0)->type, tcColumnName);
        EXPECT_EQ(t.Cell(rms, 0)->text.str(), "rms");
        EXPECT_EQ(t.Cell(0, 1)->type, tcEmpty);
    });
}

TEST(GuiTranTable, ACPhaseRows)
{
    WithProgram([] {
        // A phase row needs all three together: type ttV rather than ttVSWR, phaseDisplay 2 rather
        // than 0, and the acMagPhase output. Each row after the first changes one of them and
        // loses the phase row; acReal also changes the name.
        const struct {
            int type;
            int phaseDisplay;
            int acOutput;
            std::vector<std::string> names;
        } cases[] = {
            {ttV, 2, acMagPhase, {"", "Cursors", "V(a)", "Phase"}},
            {ttVSWR, 2, acMagPhase, {"", "Cursors", "VSWR"}},
            {ttV, 0, acMagPhase, {"", "Cursors", "V(a)"}},
            {ttV, 2, acReal, {"", "Cursors", "Re of V(a)"}},
        };
        for (const auto& c : cases) {
            Table t(false);
            t.doc.m_freqPhase = c.phaseDisplay;
            CTrace* trace = t.AddTrace("a", c.type);
            trace->m_acOutput = c.acOutput;
            if (c.type == ttVSWR)
                trace->m_name = "VSWR";
            trace->CreateRunData(true)->AddFreqDataPoint(100, 1, 0);
            t.view->InitTable();
            EXPECT_EQ(t.Names(), c.names) << c.type << " " << c.phaseDisplay;
            if (c.names.back() == "Phase") {
                EXPECT_EQ(t.Cell(0, 3)->type, tcPhaseName);
                EXPECT_EQ(t.Cell(0, 3)->textColor, TablePhaseColor);
                EXPECT_EQ(t.Cell(t.Column(tiMax), 3)->type, tcPhaseValue);
                EXPECT_EQ(t.Cell(t.Column(tiMax), 3)->trace, 0);
            }
        }
    });
}

TEST(GuiTranTable, StoredRunsInStorageOrder)
{
    WithProgram([] {
        Table t(true);
        CTrace* a = t.AddTrace("a");
        CTrace* b = t.AddTrace("b");
        // b takes no part in stored runs, so it keeps a single row for the current run in every
        // mode.
        b->m_storage = false;
        t.AddRun(0, "Run");
        t.AddRun(2, "Run2");
        t.AddRun(1, "Run1");
        t.AddRun(3, "Run3");
        // Hidden, so it gets no row; at the end it serves as a selection that cannot be shown.
        t.view->m_tran->GetStorage(3)->shown = false;
        t.view->m_tran->ExchangeStorage(1, 2);  // storage order: Run, Run1, Run2, Run3
        a->CreateRunData(true)->AddDataPoint(0, 1);
        // Copies the current samples, so they must be added first.
        a->AddTraceRunToStorage(1);
        a->AddTraceRunToStorage(2);
        const struct {
            int mode;
            std::vector<std::string> names;
            std::vector<int> runs;
        } cases[] = {
            {smAll, {"", "Cursors", "V(a)", "V(a):Run1", "V(a):Run2", "V(b)"}, {0, 0, 0, 1, 2, 0}},
            {smDimmed, {"", "Cursors", "V(a)", "V(a):Run1", "V(a):Run2", "V(b)"}, {0, 0, 0, 1, 2, 0}},
            {smSelected, {"", "Cursors", "V(a)", "V(b)"}, {0, 0, 0, 0}},
        };
        for (const auto& c : cases) {
            t.view->m_storageMode = c.mode;
            t.view->m_shownRun = 0;
            t.view->InitTable();
            EXPECT_EQ(t.Names(), c.names) << c.mode;
            std::vector<int> runs;
            for (int r = 0; r < t.view->m_rows; ++r)
                runs.push_back(t.Cell(t.Column(tiMean), r)->run);
            EXPECT_EQ(runs, c.runs) << c.mode;
        }
        // "Selected only" shows the selected run; a hidden one falls back to
        // the current run.
        t.view->m_shownRun = 2;
        // The mode is still smSelected from the last row of the table above.
        t.view->InitTable();
        EXPECT_EQ(t.Names(), (std::vector<std::string>{"", "Cursors", "V(a):Run2", "V(b)"}));
        t.view->m_shownRun = 3;
        t.view->InitTable();
        EXPECT_EQ(t.Names(), (std::vector<std::string>{"", "Cursors", "V(a)", "V(b)"}));
    });
}

TEST(GuiTranTable, CursorColumnsRenumberAfterARemoval)
{
    WithProgram([] {
        Table t(false);
        const int first = t.view->m_tableItems.Add(new CTableItem(tiCursor));
        t.view->m_tableItems.Add(new CTableItem(tiCursor));
        t.view->SetTableNames();
        EXPECT_EQ(t.view->GetTableItem(first)->m_name.str(), "f1");
        EXPECT_EQ(t.view->GetTableItem(first + 1)->m_name.str(), "f2");
        // The test frees the item itself and then takes its slot out, which moves the second
        // cursor to first. The name follows the place among the cursors, so "f2" becomes "f1" and
        // "f2" is no longer found.
        delete t.view->GetTableItem(first);
        t.view->m_tableItems.Delete(first);
        t.view->SetTableNames();
        EXPECT_EQ(t.view->GetTableItem(first)->m_name.str(), "f1");
        EXPECT_EQ(t.view->GetTableItemName("f2"), nullptr);
        EXPECT_EQ(t.view->GetTableItem(0)->m_name.str(), VarNames[t.view->GetTableItem(0)->m_kind]);
    });
}

TEST(GuiTranTable, NumbersTakeTheDigitsThatFit)
{
    WithProgram([] {
        Table t(true);
        // sprintf3(1.23456789, d): "1", "1", "1.2", "1.23", "1.235", "1.2346",
        // "1.23457"; a text fits when it is narrower than the width.
        const struct {
            // At 7 pixels a character "1.23" takes 28: a width of 28 is not enough and 29 is. In
            // the same way "1.23457" takes 49 and needs 50. digits caps how many are tried, so 3
            // gives "1.23" even at 500 pixels, and where no text fits or is allowed the result is
            // "###".
            int width, digits;
            const char* text;
        } cases[] = {
            {7, 6, "###"},     {8, 6, "1"},         {22, 6, "1.2"},        {28, 6, "1.2"},
            {29, 6, "1.23"},   {49, 6, "1.2346"},   {50, 6, "1.23457"},    {500, 6, "1.23457"},
            {500, 3, "1.23"},  {500, -1, "###"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(t.view->TableSprintf3Width(&t.canvas, c.width, 1.23456789, c.digits).str(), c.text)
                << c.width << " " << c.digits;

        // Through a value cell: w is the rect width less 4.
        CTrace* trace = t.AddTrace("a");
        CData* d = trace->CreateRunData(true);
        d->AddDataPoint(0, 1.23456789);
        d->AddDataPoint(1, 1.23456789);
        t.view->m_winSettings->m_interval = 2;  // all data
        t.view->UpdateInterval(t.view->m_winSettings);
        t.view->InitTable();
        const int mean = t.Column(tiMean);
        // 10 less 4 leaves 6 pixels, too few for one digit; 33 less 4 leaves 29, just enough for
        // "1.23".
        EXPECT_EQ(t.Drawn(mean, 2, 10), "###");
        EXPECT_EQ(t.Drawn(mean, 2, 33), "1.23");
        EXPECT_EQ(t.Drawn(mean, 2, 400), "1.23457");
        Keep keep(TableDataDigits);
        // No InitTable follows, so the digits are read at drawing.
        TableDataDigits = 2;
        EXPECT_EQ(t.Drawn(mean, 2, 400), "1.2");
    });
}

TEST(GuiTranTable, NarrowWidthsBecomeHalfARow)
{
    WithProgram([] {
        Table t(true);
        // Item widths count in row heights of 22 pixels: 0.3 is raised to 0.5, or 11 pixels, and 2
        // gives 44.
        t.view->GetTableVar(tiMin)->m_width = 0.3;
        t.view->GetTableVar(tiMax)->m_width = 2;
        // As read from a file before the window built the table.
        t.view->m_applyItemWidths = true;
        t.view->InitTable();
        EXPECT_DOUBLE_EQ(t.view->GetTableVar(tiMin)->m_width, 0.5);
        EXPECT_EQ(t.grid->ColWidth(t.Column(tiMin)), kRowHeight / 2);
        EXPECT_EQ(t.grid->ColWidth(t.Column(tiMax)), 2 * kRowHeight);
        // Item widths are applied once; later the grid keeps what the user
        // dragged, and closing stores it back.
        t.grid->SetColWidth(t.Column(tiMax), 99);
        t.view->InitTable();
        EXPECT_EQ(t.grid->ColWidth(t.Column(tiMax)), 99);
        // Reads the widths back from the grid: 99 pixels become 4.5 row heights.
        t.view->GetTableColumns(t.grid);
        EXPECT_DOUBLE_EQ(t.view->GetTableVar(tiMax)->m_width, 99.0 / kRowHeight);
    });
}

TEST(GuiTranTable, InvertedMarksFollowTheirTrace)
{
    WithProgram([] {
        Table t(true);
        t.AddTrace("a")->CreateRunData(true)->AddDataPoint(0, 1);
        t.view->InitTable();
        const int rms = t.Column(tiRMS);
        // The flag lives in the cell, and GetTableInverted saves it as a key in m_inverted, so
        // that it outlasts the cells when InitTable builds new ones.
        t.Cell(rms, 2)->inverted = true;
        t.view->GetTableInverted();
        ASSERT_EQ(t.view->m_inverted.size(), 1u);

        t.AddTrace("b")->CreateRunData(true)->AddDataPoint(0, 1);
        t.view->InitTable();
        ASSERT_EQ(t.view->m_rows, 4);
        // The mark is found again by its key, so it comes back in one cell only, not in the next
        // row or column.
        EXPECT_TRUE(t.Cell(rms, 2)->inverted);
        EXPECT_FALSE(t.Cell(rms, 3)->inverted);
        EXPECT_FALSE(t.Cell(rms - 1, 2)->inverted);
        EXPECT_EQ(t.view->m_inverted.size(), 1u);

        // Drawn inverted: the white background turns black.
        t.Drawn(rms, 2);
        ASSERT_FALSE(t.canvas.Calls().empty());
        EXPECT_EQ(t.canvas.Calls()[0], "FillRect 0,0,300,22 brush=000000/Solid");
    });
}

TEST(GuiTranTable, AKeyOutsideTheTraceListMatchesNothing)
{
    WithProgram([] {
        Table t(true);
        t.AddTrace("a");
        // A key made by hand. One trace exists, at index 0, so neither 5 nor -3 may be used to
        // index the list.
        STableCell key;
        key.type = tcValue;
        key.trace = 5;
        key.run = 0;
        key.kind = tiRMS;
        t.view->m_inverted.push_back(key);
        key.trace = -3;
        t.view->m_inverted.push_back(key);
        t.view->InitTable();
        for (const STableCell& cell : t.view->m_cells)
            EXPECT_FALSE(cell.inverted);
        // With cells built, keys that match none of them are dropped; with the window closed, as
        // in the next test, they are kept.
        EXPECT_TRUE(t.view->m_inverted.empty());
    });
}

TEST(GuiTranTable, AClosedWindowLeavesNoCellsAndKeepsTheKeys)
{
    WithProgram([] {
        Table t(true);
        t.AddTrace("a");
        t.view->InitTable();
        t.Cell(t.Column(tiMax), 2)->inverted = true;
        t.view->GetTableInverted();
        // tranWin still owns the window; for the view it counts as closed once the document's
        // pointer is null.
        t.doc.m_tranWin = nullptr;
        t.view->InitTable();
        EXPECT_EQ(t.view->m_rows, 0);
        EXPECT_EQ(t.Cell(0, 0), nullptr);
        // Drawing must cope with having no cells, and makes no call on the canvas.
        EXPECT_EQ(t.Drawn(0, 0), "<none>");
        EXPECT_TRUE(t.canvas.Calls().empty());
        // InitTable must not take a table without cells for a table without marks, or the key
        // would be lost.
        ASSERT_EQ(t.view->m_inverted.size(), 1u);
        t.doc.m_tranWin = t.tranWin.get();
        t.view->InitTable();
        EXPECT_TRUE(t.Cell(t.Column(tiMax), 2)->inverted);
    });
}

TEST(GuiTranTable, SineMeasurementsAreTheEngines)
{
    WithProgram([] {
        Table t(true);
        CTrace* trace = t.AddTrace("a");
        CData* d = trace->CreateRunData(true);
        FillSine(d, 1000, 1, 2, 1000);
        auto* peak = new CTableItem(tiCursor);
        // A quarter of the 1 ms period, which falls on sample 250, so the sine is at 1 there.
        peak->m_at = 0.25e-3;
        t.view->m_tableItems.Add(peak);
        t.view->m_winSettings->m_interval = 2;  // all data: 0 .. 2 ms
        t.view->UpdateInterval(t.view->m_winSettings);
        t.view->InitTable();
        EXPECT_EQ(t.Cell(0, 1)->text.str(), "All data");
        EXPECT_DOUBLE_EQ(t.view->m_traces->m_right, 2e-3);
        // For the rms the error given below is about 3.3e-6 relative, or 2.3e-6 on 0.707, well
        // within the 1e-5 allowed.
        const struct {
            int kind;
            double expected, tolerance;
        } cases[] = {
            {tiPP, 2, 1e-9},       // the peaks lie on samples
            {tiMean, 0, 1e-9},     // two whole periods
            // the engine squares the line between samples: low by about
            // (2 pi / 1000)^2 / 12 relative
            {tiRMS, std::sqrt(0.5), 1e-5},
            {tiFreq, 1000, 0.5},   // zero crossings found between samples
            {tiMax, 1, 1e-9},
            {tiMin, -1, 1e-9},
        };
        for (const auto& c : cases) {
            double value = 0;
            // The data set is asked directly and the cell must show the same number, which ties
            // the table's figures to the engine's.
            ASSERT_TRUE(d->GetDataVar(c.kind, 0, &value)) << VarNames[c.kind];
            EXPECT_NEAR(value, c.expected, c.tolerance) << VarNames[c.kind];
            EXPECT_EQ(t.Drawn(t.Column(c.kind), 2), sprintf3(value, TableDataDigits).str()) << VarNames[c.kind];
        }
        EXPECT_EQ(t.Drawn(t.Column(tiFreq), 2), "1e+3");
        // A table cursor at the first peak.
        const int cursor = t.Column(tiCursor);
        EXPECT_EQ(t.Drawn(cursor, 1), "250e-6");
        EXPECT_EQ(t.Drawn(cursor, 2), "1");
    });
}

TEST(GuiTranTable, BusTraceInHex)
{
    WithProgram([] {
        Table t(true);
        Keep hex(TableHexBckColor), busBack(TableBusBckColor);
        Keep prefix(BusPrefix);
        // Two unlike colours, so a cell that takes the wrong one, or a default, is seen.
        TableHexBckColor = 0x123456;
        TableBusBckColor = 0x654321;
        BusPrefix = 1;
        CTrace* bus = t.AddTrace("a");
        bus->m_mode = tmBus;
        bus->m_busFormat = bfHex;
        CData* d = bus->CreateRunData(true);
        d->AddDataPoint(0, 171);
        d->AddDataPoint(1, 171);
        t.view->InitTable();
        EXPECT_EQ(t.Cell(0, 2)->backColor, 0x654321);
        // left and max are values of the bus itself and appear in its format: 171 is 10 * 16 + 11,
        // "0xAB" with the prefix on. The mean need not be a bus value and stays decimal on the
        // ordinary bus colour. "0xAB" is 28 pixels wide, and as a text must be narrower than its
        // space, the 28 left in the last check are not enough.
        const struct {
            int kind;
            TColor back;
            const char* text;
        } cases[] = {
            {tiLeft, 0x123456, "0xAB"},
            {tiMax, 0x123456, "0xAB"},
            {tiMean, 0x654321, "171"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(t.Cell(t.Column(c.kind), 2)->backColor, c.back) << VarNames[c.kind];
            EXPECT_EQ(t.Drawn(t.Column(c.kind), 2), c.text) << VarNames[c.kind];
        }
        // Bus notation too wide for the column.
        EXPECT_EQ(t.Drawn(t.Column(tiLeft), 2, 4 + 4 * kCharWidth), "###");
    });
}

TEST(GuiTranTable, CursorColumnsOnTheGraph)
{
    WithProgram([] {
        Table t(true);
        Keep style(TableCursStyle), width(TableCursWidth);
        TableCursStyle = 0;
        TableCursWidth = 1;
        const double positions[] = {-0.5, 0.5, 1e6};
        for (double at : positions) {
            auto* item = new CTableItem(tiCursor);
            item->m_at = at;
            t.view->m_tableItems.Add(item);
        }
        // Inside the plot, at pixel 35, so only m_enabled keeps it from being drawn.
        auto* disabled = new CTableItem(tiCursor);
        disabled->m_at = 0.25;
        disabled->m_enabled = false;
        t.view->m_tableItems.Add(disabled);
        // rect 100 wide from x 10, x range 0 .. 1: 0.5 at column 50, -0.5
        // left of the plot, 1e6 at the clamp 80000.
        t.canvas.ClearCalls();
        // 0.5 lands at 10 + 50 = 60 and 1e6 at 10 + 80000 = 80010, both starting at the top of the
        // rect, 5. Without the clamp 1e6 would ask for column 100000000.
        t.view->DrawTableCursors(&t.canvas, TRect{10, 5, 110, 55}, 1, 0, 1);
        std::vector<std::string> moves;
        for (const std::string& call : t.canvas.Calls())
            if (call.rfind("MoveTo", 0) == 0)
                moves.push_back(call);
        EXPECT_EQ(moves, (std::vector<std::string>{"MoveTo 60,5", "MoveTo 80010,5"}));
    });
}

}  // namespace gui_tran_table_test
