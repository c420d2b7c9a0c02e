/*
 * Checks the text the transient view makes of its table, on the clipboard and in an exported file:
 * delimiters, line ends, quoting, digits and number format. Table opens a document and window with
 * chosen columns; a test then adds the traces it needs and calls InitTable to build the cells
 * before copying or exporting. A changed interval goes through UpdateInterval first. The delimiter
 * and the digits come from the globals AppDelimiter and TableDataDigits, which are read at the
 * copy, so tests may change them after InitTable.
 */
#include "GuiTest.h"

#include "Clipboard.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "TableGrid.h"
#include "TableItem.h"
#include "Trace.h"
#include "Traces.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QFileDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_table_export_test {

using guitest::Keep;
using guitest::WithProgram;

// The transient view of a document with its window open and the table
// shown, the cursors at 0.3 and 0.6; only the columns of kinds enabled.
class Table {
public:
    explicit Table(const std::vector<int>& kinds) : view(doc.m_tranGuiTran)
    {
        // The document only points at the window; win owns it.
        win = std::make_unique<TTranWinForm>(nullptr, &doc);
        doc.m_tranWin = win.get();
        win->TableGrid->SetCanvas(std::make_unique<ui::RecordingCanvas>());
        // Has to be done before InitTable lays out the columns: {tiLeft, tiRight} then gives
        // three, the name column and these two.
        for (int i = 0; i < view->GetTableCount(); ++i) {
            CTableItem* item = view->GetTableItem(i);
            item->m_enabled = std::find(kinds.begin(), kinds.end(), item->m_kind) != kinds.end();
        }
        view->m_tableShown = true;
        view->UpdateInterval(view->m_winSettings);
    }
    // win is the last member and is destroyed first, so the document's pointer is cleared before
    // it can outlive the window.
    ~Table() { doc.m_tranWin = nullptr; }

    // A trace named name holding value at t = 0 and t = 1.
    CTrace* AddTrace(const char* name, double value)
    {
        auto* t = new CTrace(view->m_traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->SetTraceExpr("a");
        // Set after the expression, so the name asked for replaces whatever that call left.
        t->m_name = name;
        view->m_traces->Add(t);
        CData* d = t->CreateRunData(true);
        d->AddDataPoint(0, value);
        d->AddDataPoint(1, value);
        return t;
    }
    // The marker text shows up in the result if TableCopy writes nothing, instead of an earlier
    // copy passing for a new one.
    std::string Copied()
    {
        ui::SetClipboardText("before");
        view->TableCopy();
        return ui::GetClipboardText().str();
    }

    CGuiDoc doc;
    CGuiTran* view;
    std::unique_ptr<TTranWinForm> win;
};

TEST(GuiTranTableExport, TabCopyStartsWithTheHeaderRowsAndEndsEveryRowWithCrLf)
{
    WithProgram([] {
        Keep keep(AppDelimiter);
        // Delimiter 1 is the tab, 0 the comma. Three columns take two delimiters a row, and
        // without traces there is one row of empty fields, which still ends with CR LF.
        const struct {
            int delimiter;
            const char* text;
        } cases[] = {
            {1, "\tleft\tright\r\nCursors\t300e-3\t600e-3\r\n\t\t\r\n"},
            {0, ",left,right\r\nCursors,300e-3,600e-3\r\n,,\r\n"},
        };
        for (const auto& c : cases) {
            Table t({tiLeft, tiRight});
            t.view->InitTable();
            ASSERT_EQ(t.view->m_cols, 3);
            AppDelimiter = c.delimiter;
            EXPECT_EQ(t.Copied(), c.text) << c.delimiter;
        }
    });
}

TEST(GuiTranTableExport, ANarrowCellIsCopiedWithAllItsDigits)
{
    WithProgram([] {
        Keep keepDigits(TableDataDigits);
        Keep keepDelimiter(AppDelimiter);
        AppDelimiter = 0;
        Table t({tiMean});
        t.AddTrace("V(a)", 1.23456789);
        t.view->m_winSettings->m_interval = 2;  // all data
        t.view->UpdateInterval(t.view->m_winSettings);
        t.view->InitTable();
        // Drawn 10 pixels wide the mean shows as "###".
        ui::RecordingCanvas canvas;
        t.view->TableDrawCell(&canvas, 1, 2, TRect{0, 0, 10, 22});
        // The short text now sits in the cell, so the copies below only succeed if the number is
        // formatted anew from the data.
        ASSERT_EQ(t.view->GetTableCell(1, 2)->text.str(), "###");
        const struct {
            int digits;
            const char* value;
        } cases[] = {{6, "1.23457"}, {9, "1.23456789"}, {2, "1.2"}};
        for (const auto& c : cases) {
            TableDataDigits = c.digits;
            EXPECT_EQ(t.Copied(), std::string(",mean\r\nAll data,\r\nV(a),") + c.value + "\r\n") << c.digits;
        }
    });
}

TEST(GuiTranTableExport, NamesHoldingTheDelimiterAQuoteOrALineBreakAreQuoted)
{
    WithProgram([] {
        Keep keep(AppDelimiter);
        // A field is quoted when it holds the delimiter in use, a quote, a CR or an LF, and quotes
        // inside are doubled: say "hi" becomes "say ""hi""". A tab is ordinary text under the
        // comma, and a comma under the tab.
        const struct {
            int delimiter;
            const char* name;
            const char* written;
        } cases[] = {
            {0, "V(a),V(b)", "\"V(a),V(b)\""},
            {0, "say \"hi\"", "\"say \"\"hi\"\"\""},
            {0, "two\nlines", "\"two\nlines\""},
            {0, "cr\rhere", "\"cr\rhere\""},
            {0, "tab\there", "tab\there"},
            {1, "tab\there", "\"tab\there\""},
            {1, "V(a),V(b)", "V(a),V(b)"},
            {0, "plain", "plain"},
        };
        for (const auto& c : cases) {
            Table t({tiMax});
            t.AddTrace(c.name, 2);
            t.view->m_winSettings->m_interval = 2;
            t.view->UpdateInterval(t.view->m_winSettings);
            t.view->InitTable();
            AppDelimiter = c.delimiter;
            const std::string d = c.delimiter ? "\t" : ",";
            EXPECT_EQ(t.Copied(), d + "max\r\nAll data" + d + "\r\n" + c.written + d + "2\r\n") << c.name;
        }
    });
}

TEST(GuiTranTableExport, NumbersKeepThePointUnderACommaLocale)
{
    WithProgram([] {
        Keep keep(AppDelimiter);
        AppDelimiter = 1;
        Table t({tiLeft, tiMean});
        t.AddTrace("V(a)", 1.5);
        t.view->m_winSettings->m_interval = 2;
        t.view->UpdateInterval(t.view->m_winSettings);
        t.view->InitTable();
        const std::string expected = "\tleft\tmean\r\nAll data\t0\t\r\nV(a)\t1.5\t1.5\r\n";
        EXPECT_EQ(t.Copied(), expected);
        // setlocale gives null where the locale is not installed. The test then ends quietly,
        // except when LOCPATH is set, which points at a folder of locales that should hold this
        // one.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            if (std::getenv("LOCPATH"))
                ADD_FAILURE() << "de_DE.UTF-8 locale missing under LOCPATH";
            return;
        }
        const std::string comma = t.Copied();
        // Back to "C" before comparing, so nothing later runs with the decimal comma.
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(comma, expected);
    });
}

TEST(GuiTranTableExport, ExportWritesTheCopiedBytesAndAddsCsvToANameWithoutExtension)
{
    WithProgram([] {
        Keep keep(AppDelimiter);
        AppDelimiter = 0;
        const struct {
            const char* typed;
            const char* written;
        } cases[] = {{"out", "out.csv"}, {"out.txt", "out.txt"}, {"out.csv", "out.csv"}};
        for (const auto& c : cases) {
            guitest::TempFile tmp("doc.zq9");
            Table t({tiLeft, tiRight});
            t.doc.m_doc->m_doc_file = tmp.path.c_str();
            t.AddTrace("V(a)", 1);
            t.view->InitTable();
            std::vector<guitest::ShownBox> shown;
            {
                ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                    shown.push_back({r.className, r.widget->windowTitle(), {}});
                    auto* dialog = qobject_cast<QFileDialog*>(r.widget);
                    // ASSERT_NE would return without a value, which this lambda cannot do, hence
                    // the separate null check.
                    EXPECT_NE(dialog, nullptr);
                    if (dialog) {
                        // The proposal is the document's path with its extension changed to csv:
                        // doc.zq9 gives doc.csv.
                        EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), tmp.folder + "/doc.csv");
                    }
                    return guitest::ChooseFile(r, tmp.folder + "/" + c.typed);
                });
                t.view->TableExport();
            }
            ASSERT_EQ(shown.size(), 1u) << c.typed;
            EXPECT_EQ(shown[0].className.toStdString(), "TSaveDialog");
            EXPECT_EQ(shown[0].caption.toStdString(), "Export table");
            EXPECT_EQ(guitest::ReadAll(tmp.folder + "/" + c.written), t.Copied()) << c.typed;
            // Comparing the file with the copy alone would pass if both were wrong alike, so the
            // text is pinned too.
            EXPECT_EQ(t.Copied(), ",left,right\r\nCursors,300e-3,600e-3\r\nV(a),1,1\r\n");
        }
    });
}

TEST(GuiTranTableExport, AFileThatCannotBeCreatedGivesTheMessageNamingIt)
{
    WithProgram([] {
        guitest::TempFile tmp("doc.zq9");
        // A folder that is a plain file: nothing can be made in it.
        guitest::WriteAll(tmp.folder + "/plain", "x");
        const std::string target = tmp.folder + "/plain/out.csv";
        Table t({tiLeft});
        t.view->InitTable();
        std::vector<guitest::ShownBox> shown;
        {
            // Answers two dialogs in turn, the file dialog with a path that cannot be opened and
            // then the message box; only the latter has a text to keep.
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                QString text;
                if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                    text = box->text();
                shown.push_back({r.className, r.widget->windowTitle(), text});
                if (qobject_cast<QFileDialog*>(r.widget))
                    return guitest::ChooseFile(r, target);
                // The cast keeps both returns of the lambda at one type, which its deduced return
                // type requires.
                return int(ui::mrOk);
            });
            t.view->TableExport();
        }
        // The checks below index shown[1], so a missing message box has to end the test here.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].caption.toStdString(), "Export table");
        EXPECT_EQ(shown[1].text.toStdString(), "Error exporting table to the file:\n" + target + " (Not a directory)");
        EXPECT_EQ(guitest::ReadAll(tmp.folder + "/plain"), "x");
    });
}

TEST(GuiTranTableExport, CancelOfTheFileDialogWritesNothing)
{
    WithProgram([] {
        Table t({tiLeft});
        t.view->InitTable();
        int asked = 0;
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                ++asked;
                return guitest::ChooseFile(r, "");
            });
            t.view->TableExport();
        }
        // One dialog only: a cancel brings no message box after it.
        EXPECT_EQ(asked, 1);
    });
}

}  // namespace gui_tran_table_export_test
