#include "GuiTest.h"

#include "Doc.h"
#include "FreqWin.h"
#include "Action.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Preferences.h"
#include "Print.h"
#include "QtColor.h"
#include "Screens.h"
#include "TableGrid.h"
#include "TranTable.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_table_test {

using guitest::Keep;
using guitest::WithProgram;

// A document with its transient window shown floating and its AC window
// open.
struct Windows {
    Windows()
    {
        guitest::StopStartUpTimers();
        doc.m_tranSettings->m_floating = true;
        doc.OpenTran(true, false);
        win = doc.m_tranWin;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->TranWinShowTimer->isActive(); }, 2000));
        doc.OpenFreq(true);
    }
    ~Windows()
    {
        doc.OpenFreq(false);
        doc.OpenTran(false, true);
    }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // The transient table floated by its command.
    TTranTableForm* TranTable()
    {
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_tableShown = false;
        view->m_tableSeparate = true;
        EXPECT_TRUE(view->TranShowTable(true, true, nullptr));
        TTranTableForm* table = doc.m_tranTableWin;
        EXPECT_NE(table, nullptr);
        if (table) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
        }
        return table;
    }

    // The AC table, bound to the AC window as that window binds it.
    TTranTableForm* FreqTable()
    {
        auto* table = new TTranTableForm(nullptr, &doc, doc.m_freqTableSettings);
        TFreqWinForm* freq = doc.m_freqWin;
        table->OnGridDrawCell = [freq](TTableGrid* sender, ui::TCanvas* canvas, int col, int row,
                                       const TRect& rect) { freq->TableGridDrawCell(sender, canvas, col, row, rect); };
        table->OnGridMouseDown = [freq](TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                                        int y) { freq->TableGridMouseDown(sender, button, shift, x, y); };
        doc.m_freqTableWin = table;
        doc.m_freqGuiTran->m_tableShown = true;
        doc.m_freqGuiTran->m_tableSeparate = true;
        doc.PlaceWindow(table, doc.m_freqTableSettings);
        table->ShowForm();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
        return table;
    }

    CGuiDoc doc;
    TTranWinForm* win = nullptr;
};

// Every cell of the view's table one colour, on a grid of cols x rows.
void FillCells(CGuiTran* view, TTableGrid* grid, TColor back, int cols = 3, int rows = 4)
{
    view->m_cols = cols;
    view->m_rows = rows;
    view->m_cells.assign(static_cast<size_t>(cols * rows), STableCell{});
    for (STableCell& cell : view->m_cells)
        cell.backColor = back;
    view->m_tableStale = false;
    grid->SetSize(cols, rows, 0);
}

QRgb Pixel(TTableGrid* grid, int x, int y)
{
    return grid->viewport()->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

// Monitors for one block; the screens again after it.
struct TestMonitors {
    ~TestMonitors() { ui::SetMonitorsForTest({}); }
};

void Wheel(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent turn(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &turn);
}

// Both tables paint their own view's cells through their graph window,
// with the other result set's window open beside them.
TEST(TranTable, CellsAreDrawnThroughTheGraphWindowOfTheirResultSet)
{
    WithProgram([] {
        Windows w;
        TTranTableForm* tran = w.TranTable();
        TTranTableForm* freq = w.FreqTable();
        ASSERT_TRUE(tran && freq);
        EXPECT_TRUE(tran->m_transient);
        EXPECT_FALSE(freq->m_transient);
        FillCells(w.doc.m_tranGuiTran, tran->TableGrid, RGB(200, 40, 40));
        FillCells(w.doc.m_freqGuiTran, freq->TableGrid, RGB(40, 40, 200));
        EXPECT_EQ(Pixel(tran->TableGrid, 5, 5), ui::qcolor(RGB(200, 40, 40)).rgb() & 0xFFFFFF);
        EXPECT_EQ(Pixel(freq->TableGrid, 5, 5), ui::qcolor(RGB(40, 40, 200)).rgb() & 0xFFFFFF);
    });
}

// A click goes to the graph window with the floating grid and the point;
// while a script runs it goes nowhere.
TEST(TranTable, ClicksGoToTheGraphWindowUnlessAScriptRuns)
{
    WithProgram([] {
        Windows w;
        TTranTableForm* table = w.FreqTable();
        TTableGrid* sender = nullptr;
        const auto forward = table->OnGridMouseDown;
        table->OnGridMouseDown = [&](TTableGrid* grid, ui::TMouseButton b, ui::TShiftState s, int x, int y) {
            sender = grid;
            forward(grid, b, s, x, y);
        };
        FillCells(w.doc.m_freqGuiTran, table->TableGrid, RGB(255, 255, 255));
        const struct {
            Qt::MouseButton button;
            bool script;
            const char* expected;
        } cases[] = {
            {Qt::LeftButton, false, "TableGridMouseDown 20 7"},
            {Qt::RightButton, false, "TableGridMouseDown 20 7"},
            {Qt::LeftButton, true, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.script);
            Keep<bool> script(m_script_running);
            m_script_running = c.script;
            w.doc.m_freqWin->m_calls.Clear();
            sender = nullptr;
            QTest::mouseClick(table->TableGrid->viewport(), c.button, {}, QPoint(20, 7));
            const auto& calls = w.doc.m_freqWin->m_calls.Calls();
            if (c.expected) {
                EXPECT_EQ(calls, std::vector<std::string>{c.expected});
                EXPECT_EQ(sender, table->TableGrid);
            } else {
                EXPECT_TRUE(calls.empty());
                EXPECT_EQ(sender, nullptr);
            }
        }
    });
}

// Closed, the window goes with its document pointer and hides the table;
// opened again it comes back where it was, on its monitor, within the
// monitor's clamps.
TEST(TranTable, PlacementSurvivesClosingAndReopening)
{
    WithProgram([] {
        const TRect first{0, 0, 800, 600}, second{800, 0, 1824, 768};
        const struct {
            const char* name;
            std::vector<TRect> closedOn, reopenedOn;
            QRect left, expected;
        } cases[] = {
            {"the same place", {first, second}, {first, second}, QRect(120, 90, 300, 200), QRect(120, 90, 300, 200)},
            {"the second monitor", {first, second}, {first, second}, QRect(900, 60, 300, 200),
             QRect(900, 60, 300, 200)},
            {"its monitor gone", {first, second}, {first}, QRect(900, 60, 300, 200), QRect(100, 60, 300, 200)},
            {"past the right edge", {first}, {first}, QRect(790, 60, 300, 200), QRect(700, 60, 300, 200)},
            {"above the top", {first}, {first}, QRect(120, -80, 300, 200), QRect(120, 10, 300, 200)},
        };
        Windows w;
        TestMonitors monitors;
        CGuiTran* view = w.doc.m_tranGuiTran;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ui::SetMonitorsForTest(c.closedOn);
            QPointer<TTranTableForm> table = w.TranTable();
            ASSERT_TRUE(table);
            table->setGeometry(c.left);
            table->close();
            EXPECT_EQ(w.doc.m_tranTableWin, nullptr);
            EXPECT_FALSE(view->m_tableShown);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(table.isNull()) << "freed on close";
            ui::SetMonitorsForTest(c.reopenedOn);
            table = w.TranTable();
            ASSERT_TRUE(table);
            EXPECT_TRUE(view->m_tableShown);
            EXPECT_EQ(table->geometry(), c.expected);
            table->close();
            // Freed before the document goes, not in a later test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
}

// The caption names the document by its full file name only when asked
// to and when there is one; the icon is the kind's.
TEST(TranTable, CaptionAndIcon)
{
    WithProgram([] {
        Keep<bool> full(DocShowFullPath);
        Windows w;
        TTranTableForm* tran = w.TranTable();
        TTranTableForm* freq = w.FreqTable();
        ASSERT_TRUE(tran && freq);
        const struct {
            bool full;
            const char* file;
            const char* tranCaption;
            const char* freqCaption;
        } cases[] = {
            {true, "", " zq7 - Transient table", " zq7 - AC table"},
            {true, "/tmp/x/zq7.zq9", " /tmp/x/zq7.zq9 - Transient table", " /tmp/x/zq7.zq9 - AC table"},
            {false, "/tmp/x/zq7.zq9", " zq7 - Transient table", " zq7 - AC table"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            DocShowFullPath = c.full;
            w.doc.m_doc->m_doc_name = "zq7";
            w.doc.m_doc->m_doc_file = c.file;
            w.doc.SetCaptions();
            EXPECT_EQ(tran->windowTitle().toStdString(), c.tranCaption);
            EXPECT_EQ(freq->windowTitle().toStdString(), c.freqCaption);
        }
        EXPECT_EQ(tran->windowIcon().cacheKey(), MainForm->NBImageList.Icon(2).cacheKey());
        EXPECT_EQ(freq->windowIcon().cacheKey(), MainForm->NBImageList.Icon(10).cacheKey());
    });
}

// The picture commands bind the print form to the table's kind, with the
// mode in the sender's tag.
TEST(TranTable, PicturesGoThroughThePrintForm)
{
    WithProgram([] {
        Windows w;
        TTranTableForm* tran = w.TranTable();
        TTranTableForm* freq = w.FreqTable();
        ASSERT_TRUE(tran && freq);
        ui::TAction action(nullptr);
        action.Tag = 3;
        QAction item;
        item.setData(1);
        std::vector<std::vector<int>> shown;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, PrintForm);
            EXPECT_EQ(PrintForm->m_doc, &w.doc);
            shown.push_back({PrintForm->m_winKind, PrintForm->m_action});
            return ui::mrCancel;
        });
        tran->CopyImage(&action);
        freq->CopyImage(&item);
        tran->SaveTableImage(4);
        EXPECT_EQ(shown, (std::vector<std::vector<int>>{{2, 3}, {10, 1}, {2, 4}}));
    });
}

// After each activation the wheel leaves the grid where it is, over the
// cells and over its bar, until a key is pressed in the grid.
TEST(TranTable, TheWheelScrollsOnlyAfterAKeyInTheGrid)
{
    WithProgram([] {
        Windows w;
        TTranTableForm* table = w.TranTable();
        ASSERT_TRUE(table);
        TTableGrid* grid = table->TableGrid;
        FillCells(w.doc.m_tranGuiTran, grid, RGB(255, 255, 255), 3, 200);
        QScrollBar* bar = grid->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // Away and back: a fresh activation.
            w.win->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.win));
            table->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(table));
            bar->setValue(0);
            Wheel(grid->viewport());
            Wheel(bar);
            EXPECT_EQ(bar->value(), 0);
            QTest::keyClick(grid, Qt::Key_Control);
            Wheel(grid->viewport());
            EXPECT_GT(bar->value(), 0);
        }
    });
}

}  // namespace tran_table_test
