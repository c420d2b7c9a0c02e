// The import command and the table dialogs, driven as a user does: the
// file dialog answered, the column dialogs' controls picked and their
// buttons clicked, message boxes read.
#include "ACTable.h"
#include "Calc.h"
#include "Clipboard.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "GuiTran.h"
#include "ImportACTraces.h"
#include "ImportProgramTest.h"
#include "ImportTestSink.h"
#include "ImportTraces.h"
#include "Scale.h"
#include "TableImport.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace importtraces_test {

// What the modals of one command showed, and how each was answered.
struct Session {
    std::vector<std::string> shown;     // class names, in order
    std::vector<std::string> messages;  // "caption / text" of message boxes
    std::vector<std::string> files;     // answer of the next file dialog (full paths)
    // Runs on the shown column dialog before its button is clicked; empty means the defaults are
    // left as they are.
    std::function<void(TImportTracesForm*)> onTable;
    std::function<void(TImportACTracesForm*)> onAC;
    int tableResult = ui::mrOk;  // the column dialog: OK or Cancel clicked
    int acResult = ui::mrOk;

    // Builds the function that answers each modal: it records the class name, then answers by
    // kind. Message boxes get OK, the file dialog the session's files, a column dialog its user
    // function and button. The lambda holds this, so the session must outlive it, and it reads the
    // fields at each call, so a test may change them between two commands.
    ui::Modal::Handler Handler()
    {
        return [this](const ui::ModalRequest& r) {
            shown.push_back(r.className.toStdString());
            if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                messages.push_back(box->windowTitle().toStdString() + " / " + box->text().toStdString());
                return ui::mrOk;
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(r.widget))
                return importprogram::AnswerFiles(dialog, files);
            // The column dialogs are recognised by their global form pointers, compared with the
            // widget of the request.
            if (r.widget == ImportTracesForm)
                return Answer(ImportTracesForm, onTable, tableResult);
            if (r.widget == ImportACTracesForm)
                return Answer(ImportACTracesForm, onAC, acResult);
            // An unforeseen modal fails the test, and Cancel still lets the command return.
            ADD_FAILURE() << "unexpected " << r.className.toStdString();
            return ui::mrCancel;
        };
    }

    // Stands for the modal loop: shows the form, lets the user function work on it and clicks the
    // real button. It returns the form's own ModalResult, not result, so a button that is wired
    // wrongly shows up in the command's answer.
    template <class Form>
    int Answer(Form* form, const std::function<void(Form*)>& user, int result)
    {
        form->show();
        if (user)
            user(form);
        QTest::mouseClick(result == ui::mrOk ? form->OkBtn : form->CancelBtn, Qt::LeftButton);
        // The click must close the form by itself; the hide after it keeps a failure here from
        // leaving the form open for later tests.
        EXPECT_FALSE(form->isVisible());
        form->hide();
        return form->ModalResult();
    }
};

// Takes the column first, while the model's index takes the row first. Row 0 is the header line.
QString GridText(QTableView* grid, int col, int row)
{
    return grid->model()->index(row, col).data().toString();
}

std::string Write(guitest::TempFile& file, const std::string& text)
{
    guitest::WriteAll(file.path, text);
    return file.path;
}

std::vector<std::pair<double, double>> Points(CTrace* trace)
{
    return importprogram::Points(trace);
}

// Reads m_name as stored, in the store's order; for a trace recorded by a run it is empty, unlike
// GetTraceName.
std::vector<std::string> Names(CTran* store)
{
    std::vector<std::string> names;
    for (int i = 0; i < store->m_traces->GetSize(); ++i)
        names.push_back(store->m_traces->At(i)->m_name.str());
    return names;
}

// Two traces of two points each. With Add header picked they are called trace1 and trace2 instead
// of a and b.
const char* const kSmallTable = "time,a,b\n0,1,2\n1e-3,3,4\n";

}  // namespace importtraces_test

// The file has 501 lines: a header and the rows i = 0 to 499, each i * 1e-3 and 3 * i. The preview
// is cut, the import is not.
TEST(ImportTracesForm, PreviewsAtMost199RowsAndOkImportsAll)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("many.csv");
        std::string text = "t,v\n";
        for (int i = 0; i < 500; ++i)
            text += std::to_string(i) + "e-3," + std::to_string(3 * i) + "\n";
        importtraces_test::Write(file, text);
        CGuiDoc doc;
        importtraces_test::Session session;
        session.onTable = [](TImportTracesForm* form) {
            for (const char* name : {"StringGrid", "Panel1", "InfoLabel", "Label1", "GroupBox1", "ColStartComboBox",
                                     "ColCountComboBox", "RowStartComboBox", "RowCountComboBox", "RowHeaderComboBox",
                                     "ColTimeComboBox", "TimeStepEdit", "TimeStepLabel", "OkBtn", "CancelBtn",
                                     "ApplyBtn"})
                guitest::Child<QWidget>(form, name);
            QTableView* grid = guitest::Child<QTableView>(form, "StringGrid");
            // 201 rows are the header, 199 data rows and the ...more... line. Row 199 therefore
            // holds i = 198 and shows 3 * 198 = 594.
            ASSERT_EQ(grid->model()->rowCount(), 201);
            ASSERT_EQ(grid->model()->columnCount(), 2);
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 0), "t");
            EXPECT_EQ(importtraces_test::GridText(grid, 1, 199), "594");
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 200), "...more...");
            EXPECT_EQ(form->InfoLabel->text(), "There are  2  columns and  501  rows in the file.");
            // With the time taken from the file there is no step to type, and with nothing changed
            // there is nothing to apply.
            EXPECT_FALSE(form->TimeStepEdit->isVisible());
            EXPECT_FALSE(form->ApplyBtn->isEnabled());
        };
        ui::ScopedModalHandler handler(session.Handler());
        // The last two arguments are false to show the column dialog and 0 for the first file of a
        // selection.
        EXPECT_TRUE(doc.ImportTracesTran(doc.m_doc->m_tran, file.path.c_str(), false, 0));
        EXPECT_EQ(session.shown, std::vector<std::string>{"TImportTracesForm"});
        EXPECT_EQ(ImportTracesForm->windowTitle().toStdString(), "Import data from: " + file.path);
        ASSERT_EQ(doc.m_doc->m_tran->m_traces->GetSize(), 1);
        CTrace* trace = doc.m_doc->m_tran->m_traces->At(0);
        EXPECT_EQ(trace->m_name.str(), "v");
        EXPECT_EQ(trace->m_type, ttData);
        const auto points = importtraces_test::Points(trace);
        ASSERT_EQ(points.size(), 500u);
        EXPECT_DOUBLE_EQ(points[499].first, 0.499);
        EXPECT_DOUBLE_EQ(points[499].second, 1497);
    });
}

// Changes in the dialog take effect in two ways, and the grid tells them apart. Picking a mode,
// such as Add time or a number in place of All, redraws it at once. A number replacing a number
// only enables Apply, and Apply, Enter or OK then puts it into force.
TEST(ImportTracesForm, SwitchesReanalyseAtOnceNumbersWaitForApplyOrEnter)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("switch.csv");
        importtraces_test::Write(file, "t,a,b,c\n0,1,2,3\n1,4,5,6\n2,7,8,9\n");
        CGuiDoc doc;
        importtraces_test::Session session;
        session.onTable = [](TImportTracesForm* form) {
            QTableView* grid = form->StringGrid;
            // "Add time": the time column is generated at once.
            guitest::Pick(form->ColTimeComboBox, "Add time");
            EXPECT_TRUE(form->TimeStepEdit->isVisible());
            EXPECT_EQ(form->TimeStepEdit->text(), "1e-3");
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 0), "time(s)");
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 2), "1e-3");
            EXPECT_FALSE(form->ApplyBtn->isEnabled());
            // A typed step waits for Enter.
            form->TimeStepEdit->selectAll();
            QTest::keyClicks(form->TimeStepEdit, "0.5");
            EXPECT_TRUE(form->ApplyBtn->isEnabled());
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 2), "1e-3");
            QTest::keyClick(form->TimeStepEdit, Qt::Key_Return);
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 2), "500e-3");
            // Enter must not reach the OK button and close the dialog.
            EXPECT_TRUE(form->isVisible());
            // "All" to a number at once, a number to another waits for Apply.
            guitest::Pick(form->ColCountComboBox, "1");
            EXPECT_EQ(grid->model()->columnCount(), 2);
            guitest::Pick(form->ColCountComboBox, "2");
            EXPECT_EQ(grid->model()->columnCount(), 2);
            EXPECT_TRUE(form->ApplyBtn->isEnabled());
            QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
            EXPECT_EQ(grid->model()->columnCount(), 3);
            // A first column waits too; Enter in its box applies it.
            guitest::Pick(form->ColStartComboBox, "3");
            // Still a's first value. Columns count from 1 with t included, so 3 is b, and after
            // Enter the cell changes from 1 to 2.
            EXPECT_EQ(importtraces_test::GridText(grid, 1, 1), "1");
            QTest::keyClick(form->ColStartComboBox->lineEdit(), Qt::Key_Return);
            EXPECT_EQ(importtraces_test::GridText(grid, 1, 1), "2");
            EXPECT_EQ(importtraces_test::GridText(grid, 1, 0), "b");
            // Back to a time column: at once again.
            guitest::Pick(form->ColTimeComboBox, "1");
            EXPECT_FALSE(form->TimeStepEdit->isVisible());
            // Now t's own second value instead of a multiple of the step.
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 2), "1");
            guitest::Pick(form->ColTimeComboBox, "Add time");
            // A number typed and not applied still counts at OK.
            guitest::Pick(form->RowCountComboBox, "2");
            // The pick of 2 replaced All and was applied; this 1 replaces a number and is left
            // waiting, so the single point imported below can only come from OK applying it.
            guitest::Pick(form->RowCountComboBox, "1");
        };
        ui::ScopedModalHandler handler(session.Handler());
        ASSERT_TRUE(doc.ImportTracesTran(doc.m_doc->m_tran, file.path.c_str(), false, 0));
        // b and c remain from first column 3 and column count 2; the one point is the generated
        // time 0 with b's first value 2.
        EXPECT_EQ(importtraces_test::Names(doc.m_doc->m_tran), (std::vector<std::string>{"b", "c"}));
        const auto points = importtraces_test::Points(doc.m_doc->m_tran->m_traces->At(0));
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], std::make_pair(0.0, 2.0));
    });
}

// The last argument is the file's place in the selection. At 0 the column dialog is shown; at 1
// the settings from the first file are used without asking, even those picked in a dialog that was
// cancelled.
TEST(ImportTracesForm, CancelImportsNothingAndLaterFilesKeepTheSettings)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile a("a.csv");
        guitest::TempFile c("c.csv");
        importtraces_test::Write(a, importtraces_test::kSmallTable);
        importtraces_test::Write(c, importtraces_test::kSmallTable);
        CGuiDoc doc;
        CTran* store = doc.m_doc->m_tran;
        importtraces_test::Session session;
        session.tableResult = ui::mrCancel;
        session.onTable = [](TImportTracesForm* form) { guitest::Pick(form->RowHeaderComboBox, "Add header"); };
        ui::ScopedModalHandler handler(session.Handler());
        EXPECT_FALSE(doc.ImportTracesTran(store, a.path.c_str(), false, 0));
        EXPECT_EQ(store->m_traces->GetSize(), 0);
        // The second file of that selection: no dialog, the settings it left.
        EXPECT_TRUE(doc.ImportTracesTran(store, c.path.c_str(), false, 1));
        EXPECT_EQ(session.shown, std::vector<std::string>{"TImportTracesForm"});
        EXPECT_EQ(importtraces_test::Names(store), (std::vector<std::string>{"trace1", "trace2"}));
        // Without the dialog, as a script asks.
        EXPECT_TRUE(doc.ImportTracesTran(store, c.path.c_str(), true, 0));
        // The names are taken by the import before, so each trace gets the next free one, with (2)
        // added.
        EXPECT_EQ(importtraces_test::Names(store),
                  (std::vector<std::string>{"trace1", "trace2", "trace1(2)", "trace2(2)"}));
        EXPECT_EQ(session.shown.size(), 1u);
    });
}

// Four calls, four messages in the same order. A missing file gives the same text for both kinds,
// an empty one a different text for each; the calls answer false throughout.
TEST(ImportTracesForm, FilesThatGiveNothingAnswerFalse)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile empty("empty.csv");
        importtraces_test::Write(empty, "");
        CGuiDoc doc;
        importtraces_test::Session session;
        ui::ScopedModalHandler handler(session.Handler());
        EXPECT_FALSE(doc.ImportTracesTran(doc.m_doc->m_tran, "/nonexistent/zq9/missing.csv", false, 0));
        EXPECT_FALSE(doc.ImportTracesTran(doc.m_doc->m_tran, empty.path.c_str(), false, 0));
        EXPECT_FALSE(doc.ImportTracesAC(doc.m_doc->m_freq, "/nonexistent/zq9/missing.csv", true));
        EXPECT_FALSE(doc.ImportTracesAC(doc.m_doc->m_freq, empty.path.c_str(), true));
        EXPECT_EQ(session.messages,
                  (std::vector<std::string>{"Import / Error: Cannot open file", "Import / No data in the selected file",
                                            "Import / Error: Cannot open file", "Import / No data to import"}));
    });
}

TEST(ImportTracesClipboard, TabsAndEmptyLinesImportAsCommaText)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTran* store = doc.m_doc->m_tran;
        importtraces_test::Session session;
        QString preview;
        session.onTable = [&](TImportTracesForm* form) {
            preview = importtraces_test::GridText(form->StringGrid, 1, 0);
            EXPECT_EQ(form->InfoLabel->text(), "There are  2  columns and  3  rows in the file.");
        };
        ui::ScopedModalHandler handler(session.Handler());
        // Five lines of which two are empty: those do not count, so the dialog reports 3 rows.
        ui::SetClipboardText("t\tv\r\n\r\n0\t1\r\n\r\n1e-3\t2\r\n");
        doc.ImportTracesFromClipboard(store);
        EXPECT_EQ(ImportTracesForm->windowTitle(), "Import data from clipboard");
        EXPECT_EQ(preview, "v");
        ASSERT_EQ(importtraces_test::Names(store), std::vector<std::string>{"v"});
        EXPECT_EQ(importtraces_test::Points(store->m_traces->At(0)),
                  (std::vector<std::pair<double, double>>{{0, 1}, {0.001, 2}}));
        EXPECT_NE(doc.m_tranWin, nullptr);
        EXPECT_TRUE(doc.m_modified);

        // A lone line end is text without data and gives the message.
        ui::SetClipboardText("\r\n");
        doc.ImportTracesFromClipboard(store);
        ui::SetClipboardText("");
        // An empty name and false ask for the clipboard; empty, it gives false without a message
        // or dialog. The two modals counted below are the column dialog and the box of the imports
        // before.
        EXPECT_FALSE(doc.ImportTracesAC(doc.m_doc->m_freq, "", false));
        EXPECT_EQ(session.messages, std::vector<std::string>{"Import from clipboard / No data in the clipboard"});
        EXPECT_EQ(session.shown.size(), 2u);
    });
}

// The table has a comment line, a header and 1000 rows at 10 to 10000, each with -3 and -45. One
// session covers three showings: OK after changes, Cancel, and OK with the defaults.
TEST(ImportACTracesForm, ShowsItsDefaultsAndImportsTheTable)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        std::string text = "; exported\nf,V,phase\n";
        for (int i = 1; i <= 1000; ++i)
            text += std::to_string(i * 10) + ",-3,-45\n";
        guitest::TempFile file("bode.csv");
        importtraces_test::Write(file, text);
        CGuiDoc doc;
        importtraces_test::Session session;
        session.onAC = [](TImportACTracesForm* form) {
            for (const char* name : {"StringGrid", "Panel1", "SkipLinesCheckBox", "SkipLinesEdit",
                                     "SkipColumnsCheckBox", "SkipColumnsEdit", "HeaderCheckBox", "LogCheckBox", "OkBtn",
                                     "CancelBtn"})
                guitest::Child<QWidget>(form, name);
            EXPECT_TRUE(form->LogCheckBox->isChecked());
            EXPECT_FALSE(form->HeaderCheckBox->isChecked());
            QTableView* grid = form->StringGrid;
            // 202 rows are the header, 200 data rows and the ...more... line; row 200 holds i =
            // 200 and so shows 2000. The line starting with a semicolon is not among them.
            EXPECT_EQ(grid->model()->rowCount(), 202);
            EXPECT_EQ(importtraces_test::GridText(grid, 2, 0), "phase");
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 200), "2000");
            EXPECT_EQ(importtraces_test::GridText(grid, 0, 201), "...more...");
            // Typed rows count once Enter is pressed.
            QTest::mouseClick(form->SkipLinesCheckBox, Qt::LeftButton);
            form->SkipLinesEdit->selectAll();
            QTest::keyClicks(form->SkipLinesEdit, "1");
            QTest::keyClick(form->SkipLinesEdit, Qt::Key_Return);
            EXPECT_TRUE(form->isVisible());
            // Skipping one line costs neither the header nor a data row: V still heads its column
            // and 1000 points arrive below.
            EXPECT_EQ(importtraces_test::GridText(grid, 1, 0), "V");
        };
        ui::ScopedModalHandler handler(session.Handler());
        CTran* freq = doc.m_doc->m_freq;
        EXPECT_TRUE(doc.ImportTracesAC(freq, file.path.c_str(), true));
        ASSERT_EQ(importtraces_test::Names(freq), std::vector<std::string>{"V"});
        CData* data = freq->m_traces->At(0)->GetData(-1);
        ASSERT_EQ(data->m_count, 1000);
        double f = 0, mag = 0, phase = 0;
        data->GetFreqDataAt(999, &f, &mag, &phase);
        EXPECT_DOUBLE_EQ(f, 10000);
        // With the log box checked the column is in decibels: 10^(-3 / 20) = 0.70795. The phase is
        // taken as it stands.
        EXPECT_NEAR(mag, 0.70795, 1e-5);
        EXPECT_DOUBLE_EQ(phase, -45);

        // Cancel: nothing; a second showing starts from the defaults again.
        session.acResult = ui::mrCancel;
        // The line skipped in the first showing must not be remembered, unlike the table dialog's
        // settings for later files.
        session.onAC = [](TImportACTracesForm* form) {
            EXPECT_FALSE(form->SkipLinesCheckBox->isChecked());
            EXPECT_EQ(form->SkipLinesEdit->text(), "0");
        };
        EXPECT_FALSE(doc.ImportTracesAC(freq, file.path.c_str(), true));
        EXPECT_EQ(freq->m_traces->GetSize(), 1);

        // A line without its phase stops there with a message.
        guitest::TempFile broken("broken.csv");
        importtraces_test::Write(broken, "f,V,phase\n1,0,10\n2,0\n3,0,30\n");
        session.acResult = ui::mrOk;
        session.onAC = nullptr;
        EXPECT_TRUE(doc.ImportTracesAC(freq, broken.path.c_str(), true));
        EXPECT_EQ(session.messages, std::vector<std::string>{"Import / Missing phase in line 3"});
        ASSERT_EQ(freq->m_traces->GetSize(), 2);
        EXPECT_EQ(freq->m_traces->At(1)->GetData(-1)->m_count, 1);
    });
}

// The import command's dispatch over the reader stand-ins' records.
TEST(ImportTracesCommand, FilesGoToTheReaderOfTheirExtension)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile folder("a.csv");
        const std::string dir = folder.folder + "/";
        for (const char* name : {"WAVE.ISF", "b.isf", "w.wfm", "w.bin", "w.trc", "w.wdf", "w.raw", "w.qraw"})
            guitest::WriteAll(dir + name, "x");
        guitest::WriteAll(dir + "a.csv", importtraces_test::kSmallTable);
        guitest::WriteAll(dir + "c.csv", importtraces_test::kSmallTable);
        guitest::WriteAll(dir + "wave.isf2", importtraces_test::kSmallTable);
        // s_readerStandIn is static and shared by all documents, and each case points it at a
        // lambda that refers to its own c, so it must not stay set after the test.
        guitest::Keep<std::function<bool(const std::string&)>> keep(CGuiDoc::s_readerStandIn);

        struct Case {
            bool tran;
            std::vector<std::string> files;
            bool readers;  // what the stand-ins answer
            std::vector<std::string> calls;
            int dialogs;  // column dialogs shown
            std::vector<std::string> messages;
            std::vector<std::string> names;
            bool refreshed;
        };
        // Files are taken in order until one ends the command. A reader answering false stops it:
        // c.csv is not imported, the traces of a.csv stay and there is no refresh. A WDF file ends
        // it even with true, and an AC refusal ends it before any reader is called. Two tables in
        // one command share one column dialog.
        const Case cases[] = {
            {true, {"WAVE.ISF"}, true, {"ISF " + dir + "WAVE.ISF"}, 0, {}, {}, true},
            {true, {"wave.isf2"}, true, {}, 1, {}, {"trace1", "trace2"}, true},
            {true, {"a.csv", "b.isf", "c.csv"}, true, {"ISF " + dir + "b.isf"}, 1, {},
             {"trace1", "trace2", "trace1(2)", "trace2(2)"}, true},
            {true, {"a.csv", "b.isf", "c.csv"}, false, {"ISF " + dir + "b.isf"}, 1, {}, {"trace1", "trace2"}, false},
            {true, {"w.wfm", "w.bin", "w.trc"}, true, {"WFM " + dir + "w.wfm", "BIN " + dir + "w.bin",
                                                      "TRC " + dir + "w.trc"}, 0, {}, {}, true},
            {true, {"w.wdf", "a.csv"}, true, {"WDF " + dir + "w.wdf"}, 0, {}, {}, false},
            {true, {"w.raw", "w.qraw"}, true, {"RAW tran " + dir + "w.raw", "QRAW tran " + dir + "w.qraw"}, 0, {}, {},
             true},
            {false, {"b.isf", "a.csv"}, true, {}, 0, {"Import ISF / ISF file format is not supported for AC"}, {}, false},
            {false, {"w.wfm"}, true, {}, 0, {"Import WFM / WFM file format is not supported for AC"}, {}, false},
            {false, {"w.bin"}, true, {}, 0, {"Import BIN / BIN file format is not supported for AC"}, {}, false},
            {false, {"w.trc"}, true, {}, 0, {"Import TRC / TRC file format is not supported for AC"}, {}, false},
            {false, {"w.wdf"}, true, {}, 0, {"Import WDF / WDF file format is not supported for AC"}, {}, false},
            {false, {"w.raw", "a.csv"}, false, {"RAW AC " + dir + "w.raw"}, 0, {}, {}, false},
            {false, {"w.qraw"}, false, {"QRAW AC " + dir + "w.qraw"}, 0, {}, {}, false},
        };
        for (const Case& c : cases) {
            const std::string what = std::string(c.tran ? "tran " : "AC ") + c.files[0];
            CGuiDoc doc;
            CTran* store = c.tran ? doc.m_doc->m_tran : doc.m_doc->m_freq;
            CGuiDoc::s_readerStandIn = [&c](const std::string&) { return c.readers; };
            importtraces_test::Session session;
            for (const std::string& f : c.files)
                session.files.push_back(dir + f);
            // Shows in the names that the setting reached the second table as well: its traces are
            // trace1(2) and trace2(2), not a and b.
            session.onTable = [](TImportTracesForm* form) { guitest::Pick(form->RowHeaderComboBox, "Add header"); };
            {
                ui::ScopedModalHandler handler(session.Handler());
                doc.ImportTraces(store);
            }
            EXPECT_EQ(doc.m_calls.Calls(), c.calls) << what;
            int dialogs = 0;
            // shown also holds the file dialog and any message box, so only the two column dialogs
            // are counted.
            for (const std::string& s : session.shown)
                dialogs += s == "TImportTracesForm" || s == "TImportACTracesForm";
            EXPECT_EQ(dialogs, c.dialogs) << what;
            EXPECT_EQ(session.messages, c.messages) << what;
            EXPECT_EQ(importtraces_test::Names(store), c.names) << what;
            // m_modified tells whether the refresh at the end of the command ran.
            EXPECT_EQ(doc.m_modified, c.refreshed) << what;
        }
    });
}

// An exception is not the same as a reader answering false: it becomes a message box, and the
// refresh still runs afterwards. The command must let nothing escape to its caller.
TEST(ImportTracesCommand, AThrowingReaderIsReportedAndTheRefreshRuns)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("bad.isf");
        guitest::WriteAll(file.path, "x");
        guitest::Keep<std::function<bool(const std::string&)>> keep(CGuiDoc::s_readerStandIn);
        CGuiDoc::s_readerStandIn = [](const std::string&) -> bool { throw std::runtime_error("bad header"); };
        CGuiDoc doc;
        importtraces_test::Session session;
        session.files = {file.path};
        ui::ScopedModalHandler handler(session.Handler());
        doc.ImportTraces(doc.m_doc->m_tran);
        EXPECT_EQ(session.messages, std::vector<std::string>{"Import / Error: bad header"});
        EXPECT_TRUE(doc.m_modified);
        EXPECT_TRUE(doc.m_doc->m_calc->cont_mask & 2);
        // Cancelling the file choice does nothing at all.
        CGuiDoc untouched;
        // Without files the file dialog is answered with Cancel. A document of its own is used
        // because the first one is already modified.
        session.files.clear();
        untouched.ImportTraces(untouched.m_doc->m_tran);
        EXPECT_FALSE(untouched.m_modified);
        EXPECT_EQ(untouched.m_tranWin, nullptr);
    });
}

// Fitting depends on the store being empty before the import, not on the window: the same file is
// imported twice into one open window, and only the first import may move the axes.
TEST(ImportTracesCommand, AnEmptyResultSetGetsItsAxesFittedAFilledOneKeepsThem)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("fit.csv");
        importtraces_test::Write(file, "t,v\n0,1\n2,3\n4,5\n");
        CGuiDoc doc;
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        CScale* scale = doc.m_tranSettings->m_scale;
        // 100 and 7 are marks that fitting the times 0 to 4 replaces. They are set again before
        // the second import, since the first has overwritten them.
        scale->m_start = 100;
        scale->m_screen = 7;
        importtraces_test::Session session;
        session.files = {file.path};
        ui::ScopedModalHandler handler(session.Handler());
        doc.ImportTraces(doc.m_doc->m_tran);
        EXPECT_NE(scale->m_start.load(), 100);
        EXPECT_NE(scale->m_screen.load(), 7);
        EXPECT_TRUE(doc.m_modified);
        scale->m_start = 100;
        scale->m_screen = 7;
        doc.ImportTraces(doc.m_doc->m_tran);
        EXPECT_EQ(doc.m_doc->m_tran->m_traces->GetSize(), 2);
        EXPECT_EQ(scale->m_start.load(), 100);
        EXPECT_EQ(scale->m_screen.load(), 7);
    });
}

TEST(TableImportLocale, ACommaDecimalLocaleReadsTheSamePoints)
{
    // A comma-decimal locale would make strtod and its like stop at the point in 0.5 and read 0.
    // setlocale answers null when the locale is not installed: the test is then skipped, or fails
    // if LOCPATH is set.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        if (!std::getenv("LOCPATH"))
            GTEST_SKIP() << "no de_DE.UTF-8 locale";
        FAIL() << "de_DE.UTF-8 locale missing under LOCPATH";
    }
    const TStringList lines = importtest::LinesOf({"time,a", "0.5,1.25", "1e-3,2.5e3"});
    importtest::StoreSink sink(true);
    const int made = ImportTableTraces(AnalyseTableLines(lines), STableSettings{}, sink);
    // Reset before the first ASSERT, which leaves the test on failure and would pass the German
    // locale on to later tests.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(made, 1);
    EXPECT_EQ(sink.Points(0), (std::vector<std::pair<double, double>>{{0.5, 1.25}, {0.001, 2500}}));
}

// A run's own export read back: the column dialog's defaults give the
// trace the next free name and the file's points bit for bit.
TEST(ImportTracesProgram, ARunsTableComesBackThroughTheDataMenu)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
        doc.m_tranMode = 0;
        doc.StartTran(0, true);
        // qWaitFor keeps the event loop going while it waits, 20 seconds at most.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guitest::Paused(doc); }, 20000));
        {
            guitest::ModalRecorder boxes;
            doc.StopTran(true);
        }
        CTrace* run = doc.m_doc->m_tran->m_traces->At(0);
        // Run 0 holds the points of the run, while an imported trace keeps its points under run
        // -1.
        CData* data = run->GetData(0);
        ASSERT_NE(data, nullptr);
        // Guards the comparison below from passing on an empty run.
        ASSERT_GT(data->m_count, 10);
        std::string text = "time," + run->GetTraceName().str() + "\n";
        std::vector<std::pair<double, double>> written;
        for (int k = 0; k < data->m_count; ++k) {
            double x = 0, y = 0;
            data->GetDataAt(k, &x, &y, false);
            char line[80];
            // 17 significant digits bring each double back exactly, so the points are compared
            // with == and not with a tolerance. A line needs at most 50 characters, within the 80.
            std::snprintf(line, sizeof line, "%.17g,%.17g\n", x, y);
            text += line;
            written.emplace_back(x, y);
        }
        guitest::TempFile file("rc.csv");
        importtraces_test::Write(file, text);
        doc.OpenTran(true, false);
        importtraces_test::Session session;
        session.files = {file.path};
        {
            ui::ScopedModalHandler handler(session.Handler());
            ASSERT_TRUE(doc.m_tranGuiTran->TranData(true, 3));
        }
        EXPECT_EQ(session.shown, (std::vector<std::string>{"TOpenDialog", "TImportTracesForm"}));
        // The run's m_name is empty and only GetTraceName gives V(C1); the import still treats
        // that name as taken and adds (2).
        ASSERT_EQ(importtraces_test::Names(doc.m_doc->m_tran), (std::vector<std::string>{"", "V(C1)(2)"}));
        CTrace* imported = doc.m_doc->m_tran->m_traces->At(1);
        EXPECT_EQ(imported->GetTraceName().str(), "V(C1)(2)");
        EXPECT_EQ(importtraces_test::Points(imported), written);
        EXPECT_TRUE(doc.m_modified);
    });
}

TEST(ImportTracesProgram, TheACWindowTakesATableFromTheClipboard)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.OpenFreq(true);
        ui::SetClipboardText("f\tV\tphase\r\n10\t-3\t-45\r\n100\t-6\t-90\r\n");
        importtraces_test::Session session;
        {
            ui::ScopedModalHandler handler(session.Handler());
            ASSERT_TRUE(doc.m_freqGuiTran->TranData(true, 4));
        }
        EXPECT_EQ(session.shown, std::vector<std::string>{"TImportACTracesForm"});
        CTran* freq = doc.m_doc->m_freq;
        ASSERT_EQ(importtraces_test::Names(freq), std::vector<std::string>{"V"});
        CData* data = freq->m_traces->At(0)->GetData(-1);
        ASSERT_EQ(data->m_count, 2);
        // The dialog's defaults read the column as decibels: 10^(-3 / 20) = 0.70795 and 10^(-6 /
        // 20) = 0.50119.
        const double want[2][3] = {{10, 0.70795, -45}, {100, 0.50119, -90}};
        for (int k = 0; k < 2; ++k) {
            double f = 0, mag = 0, phase = 0;
            data->GetFreqDataAt(k, &f, &mag, &phase);
            EXPECT_DOUBLE_EQ(f, want[k][0]);
            EXPECT_NEAR(mag, want[k][1], 1e-5);
            EXPECT_DOUBLE_EQ(phase, want[k][2]);
        }
        EXPECT_TRUE(doc.m_modified);
    });
}

TEST(ImportByteHelpers, TheDocumentsByteRotationReversesInPlace)
{
    unsigned char bytes[] = {1, 2, 3, 4};
    CGuiDoc::RotateBytes(bytes, 4);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
    // Lengths 1 and 0 have nothing to swap and must leave the bytes as they are.
    CGuiDoc::RotateBytes(bytes, 1);
    CGuiDoc::RotateBytes(bytes, 0);
    EXPECT_EQ(bytes[0], 4);
}
