/*
 * Checks the dialog that shows a view's value table, copies it and exports it, against the exact
 * text expected in the grid, on the clipboard and in a file. One test looks at the controls alone;
 * the other three build a Table, a transient view with known numbers, and run the view's
 * TableCopyExport through CopyExport, whose callback acts on the shown form. They share the global
 * AppDelimiter, which picks the separator, and the clipboard, so each of them sets both before the
 * dialog opens.
 */
#include "GuiTest.h"

#include "Clipboard.h"
#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "TableGrid.h"
#include "TableItem.h"
#include "Trace.h"
#include "Traces.h"
#include "TranWin.h"
#include "ViewExportTable.h"
#include "WinSettings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace view_export_table_test {

using guitest::Keep;
using guitest::WithProgram;

// A transient view with its window open and a table of the columns left,
// right and mean over all data, with one trace.
struct Table {
    // view is read from doc in the initialiser list, which works because doc is declared first;
    // keep the members in this order.
    Table() : view(doc.m_tranGuiTran)
    {
        win = std::make_unique<TTranWinForm>(nullptr, &doc);
        doc.m_tranWin = win.get();
        win->TableGrid->SetCanvas(std::make_unique<ui::RecordingCanvas>());
        for (int i = 0; i < view->GetTableCount(); ++i) {
            CTableItem* item = view->GetTableItem(i);
            // Assigns every item, so columns that are enabled by default are switched off too.
            // Three columns plus the one for the row names make the four that the grid test
            // counts.
            item->m_enabled = item->m_kind == tiLeft || item->m_kind == tiRight || item->m_kind == tiMean;
        }
        auto* t = new CTrace(view->m_traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->SetTraceExpr("a");
        view->m_traces->Add(t);
        CData* d = t->CreateRunData(true);
        // The points are (0, 1) and (2, 2). Left and right therefore read 1 and 2 in the trace's
        // row, and the mean is (1 + 2) / 2 = 1.5.
        d->AddDataPoint(0, 1);
        d->AddDataPoint(2, 2);
        view->m_tableShown = true;
        view->m_winSettings->m_interval = 2;
        view->UpdateInterval(view->m_winSettings);
        view->InitTable();
    }
    // Members are destroyed in reverse order, win before doc, so without this doc would hold a
    // pointer to a deleted window during its own destruction.
    ~Table() { doc.m_tranWin = nullptr; }

    CGuiDoc doc;
    CGuiTran* view;
    std::unique_ptr<TTranWinForm> win;
};

// TableCopyExport with user acting on the shown dialog; file dialogs are
// answered with file. The dialog's modal result.
int CopyExport(Table& t, const std::function<void(TViewExportTableForm*)>& user, const std::string& file = "")
{
    TViewExportTableForm* form = ViewExportTableForm;
    // Stays -1 if TableCopyExport never brings up the form, so the caller can tell that from a
    // real modal result.
    int result = -1;
    // Entered a second time for an export: the file dialog opens from a click inside user, while
    // the outer call for the form is still running.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        if (qobject_cast<QFileDialog*>(r.widget))
            return guitest::ChooseFile(r, file);
        EXPECT_EQ(r.widget, form) << r.className.toStdString();
        // An unexpected box is recorded as a failure and cancelled, so the test goes on instead of
        // waiting for a user.
        if (r.widget != form)
            return int(ui::mrCancel);
        form->show();
        user(form);
        EXPECT_FALSE(form->isVisible());
        // The form is global and outlives this call. Should user leave it open, the line above
        // reports it and this one keeps it from staying visible in later tests.
        form->hide();
        result = form->ModalResult();
        return result;
    });
    t.view->TableCopyExport();
    return result;
}

// The grid's texts as the text table: tab between cells, CR LF after rows.
std::string GridText(const QTableWidget* grid)
{
    std::string text;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (c > 0)
                text += '\t';
            // QTableWidget returns null for a cell that was never set. Such a cell counts as empty
            // text, and its tab is already written, so the columns stay aligned.
            if (const QTableWidgetItem* item = grid->item(r, c))
                text += item->text().toStdString();
        }
        text += "\r\n";
    }
    return text;
}

// Empty cells keep their separators: the header starts with a tab for the blank corner, and the
// "All data" row ends with one because it has no mean.
const char kTabTable[] = "\tleft\tright\tmean\r\nAll data\t0\t2\t\r\nV(a)\t1\t2\t1.5\r\n";

TEST(ViewExportTableForm, ControlsByTheirNames)
{
    WithProgram([] {
        TViewExportTableForm* form = ViewExportTableForm;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QStringLiteral("ViewExportTableForm"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("View/Export"));
        // findChild goes by object name, and the tests below find their widgets by these same
        // names, so renaming one breaks them as well.
        auto* combo = form->findChild<QComboBox*>(QStringLiteral("ViewDelimiterComboBox"));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Comma"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Tab"));
        const struct {
            const char* name;
            const char* text;
            const char* hint;
        } buttons[] = {{"ViewCopyBtn", "Copy", "Export traces"},
                       {"ViewExportBtn", "Export...", "Export to file"},
                       {"CloseBtn", "Close", ""}};
        for (const auto& b : buttons) {
            auto* button = form->findChild<QPushButton*>(QString::fromLatin1(b.name));
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->text().toStdString(), b.text);
            EXPECT_EQ(button->toolTip().toStdString(), b.hint);
        }
        EXPECT_NE(form->findChild<QTableWidget*>(QStringLiteral("ViewStringGrid")), nullptr);
        EXPECT_EQ(form->Label1->text(), QStringLiteral("Delimiter"));
        EXPECT_EQ(form->Panel1->height(), 48);
    });
}

TEST(ViewExportTableForm, TheGridShowsTheCopiedTextsAndCloseStillCopies)
{
    WithProgram([] {
        // AppDelimiter is program-wide, so Keep has to take hold of it before the next line
        // changes it.
        Keep keep(AppDelimiter);
        // The value doubles as the index in the delimiter box: 0 is Comma, 1 is Tab.
        AppDelimiter = 1;
        Table t;
        // A marker text: if the dialog copied nothing, "before" would remain and the comparison
        // below would fail.
        ui::SetClipboardText("before");
        std::string shown;
        int index = -1;
        const int result = CopyExport(t, [&](TViewExportTableForm* form) {
            auto* grid = form->findChild<QTableWidget*>(QStringLiteral("ViewStringGrid"));
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->columnCount(), 4);
            EXPECT_EQ(grid->rowCount(), 3);
            shown = GridText(grid);
            index = form->findChild<QComboBox*>(QStringLiteral("ViewDelimiterComboBox"))->currentIndex();
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("CloseBtn")), Qt::LeftButton);
        });
        // Close reports mrCancel, yet the table is expected on the clipboard, so closing does not
        // mean that nothing was copied.
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(shown, kTabTable);
        EXPECT_EQ(ui::GetClipboardText().str(), kTabTable);
        EXPECT_EQ(AppDelimiter, 1);
    });
}

TEST(ViewExportTableForm, TheChosenDelimiterBecomesAppDelimiterForLaterCopies)
{
    WithProgram([] {
        Keep keep(AppDelimiter);
        AppDelimiter = 1;
        Table t;
        ui::SetClipboardText("before");
        const int result = CopyExport(t, [&](TViewExportTableForm* form) {
            auto* combo = form->findChild<QComboBox*>(QStringLiteral("ViewDelimiterComboBox"));
            combo->setFocus();
            // A real key press moves the box from Tab to Comma, index 1 to 0, the way a user
            // would. AppDelimiter must follow at once, before any button is clicked.
            QTest::keyClick(combo, Qt::Key_Up);
            EXPECT_EQ(combo->currentIndex(), 0);
            EXPECT_EQ(AppDelimiter, 0);
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("ViewCopyBtn")), Qt::LeftButton);
        });
        EXPECT_EQ(result, ui::mrOk);
        const std::string comma = ",left,right,mean\r\nAll data,0,2,\r\nV(a),1,2,1.5\r\n";
        EXPECT_EQ(ui::GetClipboardText().str(), comma);
        // Replaces the copied text, so the match after TableCopy proves a fresh copy, made without
        // the dialog and still with commas.
        ui::SetClipboardText("again");
        t.view->TableCopy();
        EXPECT_EQ(ui::GetClipboardText().str(), comma);
    });
}

TEST(ViewExportTableForm, ExportWritesTheFileClosesAndLeavesTheTableOnTheClipboard)
{
    WithProgram([] {
        Keep keep(AppDelimiter);
        AppDelimiter = 1;
        Table t;
        guitest::TempFile tmp("table.csv");
        ui::SetClipboardText("before");
        const int result = CopyExport(
            t,
            [&](TViewExportTableForm* form) {
                QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("ViewExportBtn")), Qt::LeftButton);
            },
            tmp.path);
        EXPECT_EQ(result, ui::mrOk);
        // File and clipboard must hold the same characters, tabs and CR LF included. The export
        // also closes the form, since user clicks nothing else and CopyExport expects it hidden.
        EXPECT_EQ(guitest::ReadAll(tmp.path), kTabTable);
        EXPECT_EQ(ui::GetClipboardText().str(), kTabTable);
    });
}

}  // namespace view_export_table_test
