/*
 * Drives the trace export dialog as a user would and checks its table, its copied text and the
 * files it writes. Most tests build a TranDoc with known traces, open the dialog through Show and
 * pass a lambda that runs while the dialog is up. Inside it, Choose, Select and SetChecks set the
 * controls, and the rest compares rows, edits and recorded boxes. Two tests also call the script
 * export directly on the same form. The form and AppDelimiter are global, so settings can carry
 * over from one showing to the next.
 */
#include "ExportDialogTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranThread.h"
#include "ViewExportTraces.h"
#include "globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace view_export_traces_test {

using guitest::WithProgram;

// Transient traces of one run: the first y = 2t, the second y = 1 - t, at
// t = 0, 0.1, ... 1.
struct TranDoc {
    explicit TranDoc(const std::vector<std::string>& names = {"V(a)", "V(b)"}) : view(doc.m_tranGuiTran)
    {
        for (size_t n = 0; n < names.size(); ++n) {
            CData* d = exporttest::AddTrace(view, names[n].c_str());
            // Eleven points, as both ends are included. i * 0.1 is computed afresh for each point
            // instead of being summed, so rounding errors do not build up.
            for (int i = 0; i <= 10; ++i)
                d->AddDataPoint(i * 0.1, n == 0 ? 2 * i * 0.1 : 1 - i * 0.1);
        }
        // The run is created after the loop, when each trace already holds its points; the AC test
        // below keeps the same order.
        view->CreateRun();
    }
    // Must stay ahead of view: members are initialised in the order of their declaration, and view
    // is read out of doc.
    CGuiDoc doc;
    CGuiTran* view;
};

TViewExportTracesForm& Form()
{
    // The dialog is one global object that outlives a single showing, which is why a test can
    // still ask it for Success() after it has closed.
    return *ViewExportTracesForm;
}

// The dialog shown for view; user acts on it.
int Show(exporttest::Showing& s, CGuiTran* view, const std::function<void()>& user)
{
    // Run gets the opening call as a lambda rather than its result, since user has to act while
    // that call is still going on. The value returned is the one ViewExport gave, ui::mrOk after
    // an export.
    return s.Run(ViewExportTracesForm, [view] { return view->ViewExport(); }, user);
}

void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand. Handlers connected to it would otherwise not run.
    emit box->activated(index);
}

// "Selection" with the texts typed and Enter in the left edit.
void Select(const char* left, const char* right, const char* step = nullptr)
{
    TViewExportTracesForm& f = Form();
    // The interval kind is chosen before the texts are set, so nothing the choice does to the
    // edits can overwrite them.
    Choose(f.IntervalComboBox, 3);
    f.LeftEdit->setText(QString::fromUtf8(left));
    f.RightEdit->setText(QString::fromUtf8(right));
    // Without a step the edit keeps its text, as for the actual points and the frequency view,
    // where the step edit is hidden.
    if (step)
        f.StepEdit->setText(QString::fromUtf8(step));
    // One Enter in the left edit takes in all the edits together, so a case can give a bad right
    // end or step and still send a single key.
    QTest::keyClick(f.LeftEdit, Qt::Key_Return);
}

// checks must not be longer than the list, because item() returns null past its end. Entries
// beyond checks keep their state.
void SetChecks(const std::vector<bool>& checks)
{
    for (size_t i = 0; i < checks.size(); ++i)
        Form().TraceCheckListBox->item(static_cast<int>(i))->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
}

TEST(ViewExportTraces, ActualPointsNeedOneCheckedTraceAndCountThePointsInTheInterval)
{
    WithProgram([] {
        guitest::Keep keep(AppDelimiter);
        // 0 is the comma and 1 the tab, so the copied texts below hold commas.
        AppDelimiter = 0;
        // Both ends of the interval count: -1 to 0.1 takes in t = 0 and t = 0.1, two points, while
        // 0.05 to 0.35 takes in 0.1, 0.2 and 0.3. V(b) is 1 - t there, which gives 900e-3, 800e-3
        // and 700e-3.
        const struct {
            std::vector<bool> checks;
            const char* left;  // "Selection" from left to right; null: "All data"
            const char* right;
            int count;
            // Follows the number of checked traces, not the count: with one trace and an interval
            // without points the buttons stay enabled.
            bool enabled;
            // Null where the copied text is not compared.
            const char* copy;
        } cases[] = {
            {{true, false}, nullptr, nullptr, 11, true, nullptr},
            {{true, true}, nullptr, nullptr, 0, false, nullptr},
            {{false, false}, nullptr, nullptr, 0, false, nullptr},
            {{false, true}, "0.05", "0.35", 3, true,
             "\"time(s)\",\"V(b)\"\r\n100e-3,900e-3\r\n200e-3,800e-3\r\n300e-3,700e-3\r\n"},
            {{true, false}, "-1", "0.1", 2, true, "\"time(s)\",\"V(a)\"\r\n0,0\r\n100e-3,200e-3\r\n"},
            // No point in the interval: the empty table.
            {{true, false}, "2", "3", 0, true, "\"\",\"\"\r\n,\r\n"},
        };
        TranDoc d;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.checks[0] << c.checks[1] << " " << (c.left ? c.left : "all"));
            exporttest::Showing s;
            Show(s, d.view, [&] {
                TViewExportTracesForm& f = Form();
                // Index 1 is the view of the actual points. It is chosen in each case before the
                // checks are set, since the list is expected to come up with nothing checked.
                Choose(f.ViewComboBox, 1);
                // The actual points belong to one trace, so the box for all of them gives way to
                // CheckOneLabel, and as nothing is interpolated there is no step to type.
                EXPECT_TRUE(f.CheckAllCheckBox->isHidden());
                EXPECT_FALSE(f.CheckOneLabel->isHidden());
                EXPECT_TRUE(f.StepEdit->isHidden());
                for (int i = 0; i < f.TraceCheckListBox->count(); ++i)
                    EXPECT_EQ(f.TraceCheckListBox->item(i)->checkState(), Qt::Unchecked);
                SetChecks(c.checks);
                if (c.left)
                    Select(c.left, c.right);
                // The count, the label and the rows of the grid must agree. With two traces
                // checked, or none, all three fall to 0.
                EXPECT_EQ(f.PointCount(), c.count);
                EXPECT_EQ(f.DataPointsLabel->text().toStdString(), "Data points : " + std::to_string(c.count));
                EXPECT_EQ(f.Rows(), c.count);
                EXPECT_EQ(f.ExportBtn->isEnabled(), c.enabled);
                EXPECT_EQ(f.CopyBtn->isEnabled(), c.enabled);
                if (c.copy) {
                    EXPECT_EQ(exporttest::Copied(&f), c.copy);
                }
            });
            // No box came up, not even for an empty interval or for no checked trace.
            EXPECT_TRUE(s.shown.empty());
        }
        // Kept for the next opening, which starts with nothing checked.
        exporttest::Showing s;
        Show(s, d.view, [&] {
            EXPECT_EQ(Form().ViewComboBox->currentIndex(), 1);
            Choose(Form().ViewComboBox, 0);
            // Back in view 0 the rows no longer follow the 11 stored points: the table has 101
            // rows of its own.
            EXPECT_EQ(Form().Rows(), 101);
        });
    });
}

TEST(ViewExportTraces, AnIntervalThatIsRefusedKeepsTheStoredOne)
{
    WithProgram([] {
        // 1 / 1e-9 is a billion steps, while 1e300 / 1e-300 is beyond the range of a double, so
        // there the row count itself overflows. 1e308*10 becomes infinite only when it is
        // evaluated, as both factors are valid numbers. 2* is an unfinished expression.
        const struct {
            const char* left;
            const char* right;
            const char* step;
            const char* message;  // the start of the text
        } cases[] = {
            {"0", "1", "1e-9", "Too many rows"},
            {"0", "1e300", "1e-300", "Too many rows"},
            {"1e308*10", "1", "0.1", "Infinite value not allowed"},
            {"0", "-1e308*10", "0.1", "Infinite value not allowed"},
            {"0", "0.3", "1e308*10", "Infinite value not allowed"},
            {"0", "0.3", "0", "Step <= 0"},
            {"0", "0.3", "-0.1", "Step <= 0"},
            {"2*", "0.3", "0.1", "Invalid value\n"},
        };
        TranDoc d;
        exporttest::Showing s;
        Show(s, d.view, [&] {
            TViewExportTracesForm& f = Form();
            // The accepted interval that each refusal must fall back to. In doubles 0.3 / 0.1
            // comes out just under 3, so the four rows expected also show that the end row is not
            // lost by cutting off the quotient.
            Select("0", "0.3", "0.1");
            ASSERT_EQ(f.Rows(), 4);
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.step);
                // s records over the whole showing, so it is emptied before each entry; otherwise
                // the size check would count earlier boxes too.
                s.shown.clear();
                Select(c.left, c.right, c.step);
                ASSERT_EQ(s.shown.size(), 1u);
                // rfind from position 0 can match only at the start, which makes this a test for
                // the prefix.
                EXPECT_EQ(s.shown[0].text.toStdString().rfind(c.message, 0), 0u) << s.shown[0].text.toStdString();
                EXPECT_EQ(f.Rows(), 4);
                EXPECT_EQ(f.LeftEdit->text().toStdString(), "0");
                // The refused texts are replaced by the stored values in the program's number
                // format, so the 0.3 accepted first comes back as 300e-3.
                EXPECT_EQ(f.RightEdit->text().toStdString(), "300e-3");
                EXPECT_EQ(f.StepEdit->text().toStdString(), "100e-3");
                // GridText takes the column, then the row. The data starts at row 1, so row 4 is
                // the fourth time, 3 * 0.1.
                EXPECT_EQ(f.GridText(0, 4).toStdString(), "300e-3");
            }
            // Expressions are evaluated: 0.1 .. 0.4 in steps of 0.05.
            s.shown.clear();
            Select("2*0.05", "sqrt(0.09)+0.1", "0.1/2");
            EXPECT_TRUE(s.shown.empty());
            // 0.3 / 0.05 makes 6 steps and so 7 rows. The last one is at 0.4, where V(a) = 2t is
            // 0.8.
            EXPECT_EQ(f.Rows(), 7);
            EXPECT_EQ(f.LeftEdit->text().toStdString(), "100e-3");
            EXPECT_EQ(f.GridText(0, 7).toStdString(), "400e-3");
            EXPECT_EQ(f.GridText(1, 7).toStdString(), "800e-3");
        });
    });
}

TEST(ViewExportTraces, AnAcLeftOrRightOfZeroOrLessIsRefused)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_freqGuiTran;
        CData* d = exporttest::AddTrace(view, "V(a)");
        // One point every 10 from 10 to 1000, 100 in all.
        for (int f = 10; f <= 1000; f += 10)
            d->AddFreqDataPoint(f, 1, 0);
        view->CreateRun();
        exporttest::Showing s;
        Show(s, view, [&] {
            TViewExportTracesForm& f = Form();
            EXPECT_EQ(f.XDigitsLabel->text().toStdString(), "Frequency");
            // A frequency table is laid out by a number of points instead of a step, so one edit
            // shows in place of the other.
            EXPECT_TRUE(f.StepEdit->isHidden());
            EXPECT_FALSE(f.PointsEdit->isHidden());
            Select("10", "1000");
            ASSERT_TRUE(s.shown.empty());
            // Zero and a negative number are tried apart because the limit itself is refused as
            // well. Each time the left edit must return to 10.
            for (const char* left : {"0", "-10"}) {
                s.shown.clear();
                Select(left, "1000");
                ASSERT_EQ(s.shown.size(), 1u) << left;
                EXPECT_EQ(s.shown[0].text.toStdString(), "Frequency <= 0");
                EXPECT_EQ(f.LeftEdit->text().toStdString(), "10");
            }
            s.shown.clear();
            // The right end is checked on its own too: the left one is valid here. 1e+3 is the
            // stored 1000 in the program's format.
            Select("10", "0");
            ASSERT_EQ(s.shown.size(), 1u);
            EXPECT_EQ(s.shown[0].text.toStdString(), "Frequency <= 0");
            EXPECT_EQ(f.RightEdit->text().toStdString(), "1e+3");
            EXPECT_EQ(f.Rows(), 100);
        });
    });
}

// The bytes of an export through the file dialog, with the delimiter chosen
// in the dialog, names holding the delimiter or quotes, and a name typed
// without extension; the same under a comma-decimal locale.
TEST(ViewExportTraces, ExportWritesQuotedNamesAndPlainNumbersEndingEveryRowWithCrLf)
{
    WithProgram([] {
        // Both the cases and the dialog, when a delimiter is chosen in it, write to this global.
        guitest::Keep keep(AppDelimiter);
        const struct {
            int delimiter;
            const char* name;
            const char* header;
            // A name without extension gets .csv. A typed extension stays even where it does not
            // match the delimiter, as with the tab and out.csv.
            const char* typed;
            const char* written;
            bool commaLocale;
        } cases[] = {
            {0, "V(a)", "\"V(a)\"", "out", "out.csv", false},
            {1, "V(a)", "\"V(a)\"", "out.txt", "out.txt", false},
            {0, "V(a),V(c)", "\"V(a),V(c)\"", "out", "out.csv", false},
            {1, "say \"hi\"", "\"say \"\"hi\"\"\"", "out.csv", "out.csv", false},
            {0, "V(a)", "\"V(a)\"", "out", "out.csv", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.delimiter << " " << c.name << (c.commaLocale ? " de_DE" : ""));
            // setlocale returns null when the locale is not installed. The test of commaLocale
            // comes first, so the other cases do not touch the locale here.
            if (c.commaLocale && !std::setlocale(LC_ALL, "de_DE.UTF-8")) {
                // With LOCPATH set, locales were provided for the run and a missing one is a
                // failure; without it the case is left out.
                if (std::getenv("LOCPATH"))
                    ADD_FAILURE() << "de_DE.UTF-8 locale missing under LOCPATH";
                // A failed setlocale leaves the locale as it was, so nothing has to be reset
                // before the next case.
                continue;
            }
            guitest::TempFile tmp("doc.zq9");
            TranDoc d({c.name, "V(b)"});
            d.doc.m_doc->m_doc_file = tmp.path.c_str();
            // Starts from the other delimiter, 1 for 0 and 0 for 1, so that the choice made in the
            // dialog has to change the global for the check to pass.
            AppDelimiter = 1 - c.delimiter;
            exporttest::Showing s;
            s.file = tmp.folder + "/" + c.typed;
            const int result = Show(s, d.view, [&] {
                TViewExportTracesForm& f = Form();
                EXPECT_EQ(f.DelimiterComboBox->currentIndex(), 1 - c.delimiter);
                Choose(f.DelimiterComboBox, c.delimiter);
                EXPECT_EQ(AppDelimiter, c.delimiter);
                // The expected numbers have no decimal point, so the comma locale bears mainly on
                // reading these texts: a strtod bound to that locale would stop at the point and
                // take 0.3 for 0.
                Select("0", "0.3", "0.1");
                QTest::mouseClick(f.ExportBtn, Qt::LeftButton);
            });
            // Reset before the checks, because a failing ASSERT leaves the lambda at once and
            // would hand the comma locale on to later tests.
            std::setlocale(LC_ALL, "C");
            EXPECT_EQ(result, ui::mrOk);
            EXPECT_TRUE(Form().Success());
            // The one window recorded is the file dialog; an error box would make it two.
            ASSERT_EQ(s.shown.size(), 1u);
            EXPECT_EQ(s.shown[0].caption.toStdString(), "Export Traces");
            const std::string d_ = c.delimiter ? "\t" : ",";
            // Each row is t, 2t, 1 - t, so t = 0.1 gives 100e-3, 200e-3 and 900e-3. Names are
            // quoted, numbers are not.
            const std::string expected = "\"time(s)\"" + d_ + c.header + d_ + "\"V(b)\"\r\n" +  //
                                         "0" + d_ + "0" + d_ + "1\r\n" +                        //
                                         "100e-3" + d_ + "200e-3" + d_ + "900e-3\r\n" +         //
                                         "200e-3" + d_ + "400e-3" + d_ + "800e-3\r\n" +         //
                                         "300e-3" + d_ + "600e-3" + d_ + "700e-3\r\n";
            EXPECT_EQ(guitest::ReadAll(tmp.folder + "/" + c.written), expected);
        }
    });
}

TEST(ViewExportTraces, AFileThatCannotBeCreatedIsReportedAndTheDialogStays)
{
    WithProgram([] {
        guitest::TempFile tmp("doc.zq9");
        // A plain file in the place of a folder makes the creation fail whatever the user's
        // permissions are, with the system error whose text ends the message.
        guitest::WriteAll(tmp.folder + "/plain", "x");
        TranDoc d;
        exporttest::Showing s;
        s.file = tmp.folder + "/plain/out.csv";
        Show(s, d.view, [&] {
            QTest::mouseClick(Form().ExportBtn, Qt::LeftButton);
            // These checks run while the dialog is still up: it must stay open on its table, with
            // no success noted.
            EXPECT_TRUE(Form().isVisible());
            EXPECT_FALSE(Form().Success());
            EXPECT_EQ(Form().Page(), 0);
            EXPECT_FALSE(Form().Grid->isHidden());
        });
        // First the file dialog, then the error box.
        ASSERT_EQ(s.shown.size(), 2u);
        EXPECT_EQ(s.shown[1].caption.toStdString(), "Export");
        EXPECT_EQ(s.shown[1].text.toStdString(), "Error exporting to the file:\n" + s.file + " (Not a directory)");
        EXPECT_EQ(guitest::ReadAll(tmp.folder + "/plain"), "x");
    });
}

// Through the program: a run of the RC fixture, the data command's dialog
// and an export of 0 .. 5 ms in 0.1 ms steps; the script export of the same
// interval writes the same bytes and shows nothing.
TEST(ViewExportTracesProgram, AnRcRunExportsTheEnginesInterpolationOfTheCapacitorVoltage)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::Keep keep(AppDelimiter);
        AppDelimiter = 0;
        guitest::TempFile file("rc.zq9");
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
        CGuiTran* view = doc.m_tranGuiTran;
        doc.m_tranMode = 0;
        doc.StartTran(0, true);
        // Waits up to 20 seconds for the run to end while its thread object is still there and not
        // finished. qWaitFor keeps handling events meanwhile, which a plain sleep would not.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return doc.m_tranThread && !doc.m_tranRunning && !doc.m_tranThread->Finished(); }, 20000));
        {
            // The braces end this recorder's life before the dialog is shown through s.
            guitest::ModalRecorder boxes;
            doc.StopTran(true);
        }
        exporttest::Showing s;
        s.file = file.folder + "/rc.csv";
        // TranData returns a bool, turned into the int result that Run passes on.
        const int result = s.Run(ViewExportTracesForm, [view] { return view->TranData(true, 1) ? 1 : 0; }, [&] {
            // 5m is read as 5e-3; divided by 1e-4 it gives 50 steps and so 51 rows.
            Select("0", "5m", "1e-4");
            EXPECT_EQ(Form().Rows(), 51);
            QTest::mouseClick(Form().ExportBtn, Qt::LeftButton);
        });
        EXPECT_EQ(result, 1);
        ASSERT_EQ(s.shown.size(), 1u);
        const std::string bytes = guitest::ReadAll(s.file);
        std::istringstream lines(bytes);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        // getline takes off the line feed only, so the carriage return is still there and proves
        // the CrLf ending.
        EXPECT_EQ(line, "\"time(s)\",\"V(C1)\"\r");
        CData* samples = view->m_traces->At(0)->GetData(0);
        ASSERT_NE(samples, nullptr);
        int rows = 0;
        while (std::getline(lines, line)) {
            ASSERT_EQ(line.back(), '\r');
            const size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            const double t = StrToDouble(line.substr(0, comma).c_str());
            // The length leaves out the comma and the carriage return: for "0,0\r" the size is 4
            // and the comma is at 1, so one character remains.
            const double v = StrToDouble(line.substr(comma + 1, line.size() - comma - 2).c_str());
            EXPECT_NEAR(t, rows * 1e-4, 1e-12) << line;
            double engine = 0;
            // The engine is asked for the time the row ought to have, not for the one parsed from
            // the file, so a wrong time cannot hide a wrong value.
            ASSERT_TRUE(samples->GetDataPoint(rows * 1e-4, &engine, false)) << line;
            // Six significant digits.
            EXPECT_NEAR(v, engine, 5e-6 * std::fabs(engine) + 1e-12) << line;
            // An independent check against the charging curve with a time constant of 1 ms: at t =
            // 1 ms it is 1 - 1/e, about 0.632. The tolerance is wider here because the engine's
            // solution is itself approximate.
            EXPECT_NEAR(v, 1 - std::exp(-t / 1e-3), 0.002) << line;
            ++rows;
        }
        EXPECT_EQ(rows, 51);

        guitest::ModalRecorder nothing;
        // The script export is called directly on the form, so the view it reads from is set by
        // hand.
        ViewExportTracesForm->m_guiTran = view;
        const std::string script = file.folder + "/script.csv";
        EXPECT_TRUE(ViewExportTracesForm->DoScriptExport(script.c_str(), 0, 5e-3, 1e-4, 100, true));
        EXPECT_TRUE(nothing.Shown().empty());
        EXPECT_FALSE(ViewExportTracesForm->isVisible());
        EXPECT_EQ(guitest::ReadAll(script), bytes);
    });
}

TEST(ViewExportTraces, AScriptExportOfTooManyRowsFails)
{
    WithProgram([] {
        TranDoc d;
        guitest::TempFile tmp("out.csv");
        guitest::ModalRecorder boxes;
        // As above, the form needs its view before a script export, since no showing sets it here.
        ViewExportTracesForm->m_guiTran = d.view;
        EXPECT_FALSE(ViewExportTracesForm->DoScriptExport(tmp.path.c_str(), 0, 1, 1e-9, 100, true));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Too many rows");
        // The refusal must leave no partial output behind.
        EXPECT_EQ(guitest::ReadAll(tmp.path), "");
        // One step of 0.1 makes two rows, t = 0 and t = 0.1, holding 2t and 1 - t. The same form
        // accepts this right after the refusal.
        EXPECT_TRUE(ViewExportTracesForm->DoScriptExport(tmp.path.c_str(), 0, 0.1, 0.1, 100, true));
        EXPECT_EQ(guitest::ReadAll(tmp.path), "\"time(s)\",\"V(a)\",\"V(b)\"\r\n0,0,1\r\n100e-3,200e-3,900e-3\r\n");
    });
}

TEST(ViewExportTraces, ThePageBarShowsOnlyWithMoreThanOnePageAndClampsThePage)
{
    WithProgram([] {
        TranDoc d;
        exporttest::Showing s;
        Show(s, d.view, [&] {
            TViewExportTracesForm& f = Form();
            EXPECT_TRUE(f.PagePanel->isHidden());
            // 0 .. 2 in steps of 1e-4: 20001 rows, three pages.
            Select("0", "2", "1e-4");
            // A page holds 10000 rows, as the second page starts at t = 1 = 10000 * 1e-4; 20001
            // rows thus fill two pages and leave one row for the third.
            ASSERT_EQ(f.Rows(), 20001);
            EXPECT_EQ(f.Pages(), 3);
            EXPECT_FALSE(f.PagePanel->isHidden());
            EXPECT_EQ(f.PagesLabel->text().toStdString(), "of 3");
            // The steps build on each other: each starts from the page the one before it left, so
            // their order matters. Next on the last page stays there.
            const struct {
                QWidget* target;
                const char* typed;  // into the page edit, then Enter
                // Counted from 0, while the page edit counts from 1: typing 2 leads to page 1.
                int64_t page;
                const char* firstX;
            } steps[] = {
                {f.NextPageBtn, nullptr, 1, "1"},
                {f.LastPageBtn, nullptr, 2, "2"},
                {f.NextPageBtn, nullptr, 2, "2"},
                {f.PrevPageBtn, nullptr, 1, "1"},
                {f.FirstPageBtn, nullptr, 0, "0"},
                {f.PageEdit, "2", 1, "1"},
                {f.PageEdit, "99999999999999999999", 0, "0"},
                {f.PageEdit, "-5", 0, "0"},
                {f.PageEdit, "9223372036854775807", 2, "2"},
            };
            for (const auto& st : steps) {
                SCOPED_TRACE(st.typed ? st.typed : st.target->objectName().toStdString());
                if (st.typed) {
                    // Twenty nines do not fit into 64 bits and lead to the first page, whereas the
                    // largest 64-bit number is still read and is clamped to the last one.
                    f.PageEdit->setText(QString::fromLatin1(st.typed));
                    QTest::keyClick(f.PageEdit, Qt::Key_Return);
                } else {
                    QTest::mouseClick(st.target, Qt::LeftButton);
                }
                EXPECT_EQ(f.Page(), st.page);
                EXPECT_EQ(f.PageEdit->text().toStdString(), std::to_string(st.page + 1));
                EXPECT_EQ(f.GridText(0, 1).toStdString(), st.firstX);
            }
            // The last page holds the one row left.
            EXPECT_EQ(f.GridText(0, 2).toStdString(), "");
        });
    });
}

// Sixteen traces make the grid wider than the dialog: scrolled to the right
// by its scroll bar or by End, its first column, the times, stays at the
// left edge on its grey, and the traces' columns slide under it.
TEST(ViewExportTraces, TheTimeColumnStaysInViewWhileTheTracesScroll)
{
    WithProgram([] {
        std::vector<std::string> names;
        for (int i = 1; i <= 16; ++i)
            names.push_back("V(node" + std::to_string(i) + ")");
        TranDoc t(names);
        exporttest::Showing s;
        Show(s, t.view, [&] {
            TViewExportTracesForm& f = Form();
            // A fixed size, so that the columns exceed the width whatever size the dialog had
            // before.
            f.resize(600, 500);
            Choose(f.IntervalComboBox, 2);
            // Lets the pending layout take effect before widths and scroll ranges are read.
            QApplication::processEvents();
            QTableView* grid = f.Grid;
            QScrollBar* across = grid->horizontalScrollBar();
            ASSERT_GT(across->maximum(), 0);
            // grab takes coordinates of the grid itself, so the viewport's offset inside the grid
            // is added to reach the first column below the header.
            const QRect strip(grid->viewport()->x(), grid->viewport()->y(), grid->columnWidth(0),
                              grid->viewport()->height());
            // QRect::right() is the last pixel inside the rectangle, so the rest starts one
            // further on.
            const QRect rest(strip.right() + 1, strip.top(), grid->viewport()->width() - strip.width(),
                             strip.height());
            const QImage before = grid->grab(strip).toImage();
            const QImage restBefore = grid->grab(rest).toImage();
            const QRgb grey = QApplication::palette().color(QPalette::Button).rgb();
            // Run after each way of scrolling: the strip must equal its first picture pixel by
            // pixel, while the rest must differ, which shows that scrolling really took place.
            auto holds = [&](const char* how) {
                QApplication::processEvents();
                EXPECT_TRUE(grid->grab(strip).toImage() == before) << how;
                EXPECT_TRUE(grid->grab(rest).toImage() != restBefore) << how;
                // The times' background on the rows, a pixel in from the left.
                const QImage shown = grid->grab(strip).toImage();
                // The strip's top is the viewport's top, so a row position in the viewport can be
                // used in the picture as it is.
                EXPECT_EQ(shown.pixel(1, grid->rowViewportPosition(2) + 2), grey) << how;
            };
            across->setValue(across->maximum());
            holds("scroll bar");
            // Back to the left first, so that End has to do the scrolling itself.
            across->setValue(0);
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(2, 1));
            QTest::keyClick(grid, Qt::Key_End);
            EXPECT_EQ(across->value(), across->maximum());
            holds("End");
            EXPECT_EQ(f.GridText(0, 1).toStdString(), "0");
        });
    });
}

}  // namespace view_export_traces_test
