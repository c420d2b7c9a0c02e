/*
 * Runs scripts, sweeps and optimizations from the script window to their end and checks the
 * console, the generated script, the circuit values and the page shown afterwards. RunAndWait
 * presses Run and lets the event loop work until m_script_running drops, and ExpectIdle then
 * checks that the run has released everything it held. Timers set before RunAndWait act in the
 * middle of a run, as a user would. After a run that ends well the starting page is shown again,
 * and after a failure the Console page stays.
 */
#include "GuiTest.h"

#include "Calc.h"
#include "CallLog.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Param.h"
#include "Script.h"
#include "Settings.h"
#include "Trace.h"
#include "Tran.h"
#include "Variable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdio>

#include <gtest/gtest.h>

namespace scriptrunform_test {

// Blank lines are dropped, so last() is the closing line of the run and the line before it is the
// last message.
QStringList Console()
{
    return ScriptForm->ConsoleMemo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Run pressed as the user presses it; true once the run has ended.
bool RunAndWait()
{
    ScriptForm->UpdateScriptButtons();
    if (!ScriptForm->RunBtn->isEnabled()) {
        ADD_FAILURE() << "Run is disabled";
        return false;
    }
    QTest::mouseClick(ScriptForm->RunBtn, Qt::LeftButton);
    // The click itself must set the flag. If it is still clear, the run was refused, and waiting
    // for its end would wrongly report success.
    if (!m_script_running)
        return false;
    // qWaitFor handles events while it waits, which the timers of a run need. It gives up after 20
    // seconds and returns false.
    return QTest::qWaitFor([] { return !m_script_running; }, 20000);
}

// The state after every end of a run.
void ExpectIdle()
{
    // Success, failure and Stop must all lead to this same state. A timer still active, a settings
    // window still locked or a log still open would carry over into the next run.
    EXPECT_FALSE(m_script_running);
    EXPECT_FALSE(ScriptForm->m_runOnShow);
    EXPECT_FALSE(ScriptForm->CaptionTimer->isActive());
    EXPECT_FALSE(ScriptForm->RunTimer->isActive());
    EXPECT_FALSE(ScriptForm->StopBtn->isEnabled());
    EXPECT_TRUE(ScriptForm->CmdLineComboBox->isEnabled());
    EXPECT_FALSE(SettingsForm->m_disabled);
    EXPECT_EQ(MainForm->m_logFile, nullptr);
    EXPECT_TRUE(MainForm->m_logExpressions.IsEmpty());
}

// Returns a pointer into the document, or null if R1 or its R is missing or R is not held as a
// formula. The kind is checked before the cast because m_ptr does not tell its type. The caller
// must not delete the result.
CFormula* R1Value(CGuiDoc* doc)
{
    CCmp* r1 = doc->m_doc->m_cmps->GetCmp("R1");
    CParam* p = r1 ? r1->GetParameter("R") : nullptr;
    return p && p->m_kind == pkFormula ? static_cast<CFormula*>(p->m_ptr) : nullptr;
}

}  // namespace scriptrunform_test

TEST(ScriptRunForm, ScriptRunsAndItsEnds)
{
    guitest::WithProgram([] {
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->ScriptTabSheet);
        f->ScriptMemo->setPlainText("int a = 2;\nint b;\nb = a * 3;");
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        QStringList lines = scriptrunform_test::Console();
        // At least three lines: the start, some echo of the statements and the end.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.first(), "<Script started>");
        EXPECT_EQ(lines.last(), "<Script completed OK>") << lines.join('|').toStdString();
        EXPECT_TRUE(lines.join('|').contains("b = a * 3")) << lines.join('|').toStdString();
        EXPECT_EQ(f->PageControl->currentWidget(), f->ScriptTabSheet);
        scriptrunform_test::ExpectIdle();

        // A syntax error: the compiler's text, and the Console page stays.
        f->ScriptMemo->setPlainText("if (a {");
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        lines = scriptrunform_test::Console();
        // Even a script that does not compile gets the closing line, with the compiler's text
        // between start and end.
        EXPECT_EQ(lines.last(), "<Script terminated>");
        EXPECT_GE(lines.size(), 3);
        EXPECT_EQ(f->PageControl->currentWidget(), f->ConsoleTabSheet);
        scriptrunform_test::ExpectIdle();

        // A failing statement, also into the open data log, which the end
        // closes and forgets.
        guitest::TempFile log("log.csv");
        // The open file is handed over to MainForm, and the end of the run closes it. The test
        // must not close it again, and ExpectIdle checks that the pointer is null.
        MainForm->m_logFile = std::fopen(log.path.c_str(), "w");
        MainForm->m_logExpressions = "V(C1)";
        ASSERT_NE(MainForm->m_logFile, nullptr);
        // The failed run before left the Console page in front, so the Script page has to be
        // selected again before Run.
        f->PageControl->setCurrentWidget(f->ScriptTabSheet);
        f->ScriptMemo->setPlainText("int b;\nb = nosuchfunction(2);\nb = 3;");
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        lines = scriptrunform_test::Console();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.last(), "<Script terminated>");
        // The error stands just before the closing line. The same text must be the whole content
        // of the log file.
        const QString message = lines[lines.size() - 2];
        // The statement after the failing one must not have run.
        EXPECT_FALSE(lines.join('|').contains("b = 3"));
        EXPECT_EQ(guitest::ReadAll(log.path), message.toStdString() + "\n");
        EXPECT_EQ(f->PageControl->currentWidget(), f->ConsoleTabSheet);
        scriptrunform_test::ExpectIdle();
        f->hide();
    });
}

TEST(ScriptRunForm, StopEndsARunningTran)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->ScriptTabSheet);
        f->ScriptMemo->setPlainText("tran 0, 100, 1u;");
        // Set before the run starts, the timer fires inside the waiting loop of RunAndWait. It
        // works only because a running simulation still lets events through.
        QTimer::singleShot(500, [f] {
            EXPECT_FALSE(f->RunBtn->isEnabled());
            EXPECT_FALSE(f->OpenBtn->isEnabled());
            EXPECT_FALSE(f->CmdLineComboBox->isEnabled());
            EXPECT_TRUE(SettingsForm->m_disabled);
            EXPECT_TRUE(f->CaptionTimer->isActive());
            // A second Run starts nothing.
            f->RunBtnClick();
            // Run is disabled, so a click would not reach it. The handler is called directly, and
            // it has to refuse by itself while a script is running.
            EXPECT_FALSE(f->RunTimer->isActive());
            QTest::mouseClick(f->StopBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        EXPECT_EQ(scriptrunform_test::Console().last(), "<Script terminated>");
        EXPECT_FALSE(doc->IsSimRunning(-1));
        // A time above 0 shows that the simulation had started, and one below 100 that Stop cut it
        // short and it did not reach its end.
        EXPECT_GT(doc->m_doc->m_calc->t, 0);
        EXPECT_LT(doc->m_doc->m_calc->t, 100);
        scriptrunform_test::ExpectIdle();
        doc->m_modified = false;
        f->hide();
    });
}

TEST(ScriptRunForm, SweepsGiveTheParameterItsStateBack)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        TScriptForm* f = ScriptForm;
        auto* r0 = static_cast<CVariable*>(doc->m_doc->m_cmps->GetCmp(doc->m_doc->m_cmps->AddVariable("R0")));
        ASSERT_NE(r0, nullptr);
        bool ok = false;
        AnsiString reply;
        // R0 becomes 500, so that the formula "=2*R0" set below agrees with the value 1000 stored
        // beside it.
        doc->m_doc->m_cmps->ExecuteCommandCmps(20, "R0", 0, "500", reply, ok, nullptr, nullptr);
        CFormula* r = scriptrunform_test::R1Value(doc);
        ASSERT_NE(r, nullptr);
        r->m_formula = "=2*R0";
        r->m_value = 1000;
        f->show();
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepNameComboBox->setEditText("R1.R");
        // With both analyses off, the generated script holds only assignments, which keeps this
        // test to the handling of the parameter.
        f->SweepTranCheckBox->setChecked(false);
        f->SweepFreqCheckBox->setChecked(false);

        // A list sweep that ends well, and one whose second value fails.
        f->SweepPageControl->setCurrentWidget(f->SweepListTabSheet);
        // The first list has stray blanks and a trailing line break. The second fails at its
        // second value, so the way back must not depend on reaching the end of the script.
        for (const char* list : {"1k\n 2k \n", "1k\nnosuchfunction(1)\n3k"}) {
            SCOPED_TRACE(list);
            f->SweepListMemo->setPlainText(list);
            f->PageControl->setCurrentWidget(f->SweepTabSheet);
            ASSERT_TRUE(scriptrunform_test::RunAndWait());
            // The formula is looked up again after each run and the earlier pointer is not reused.
            r = scriptrunform_test::R1Value(doc);
            ASSERT_NE(r, nullptr);
            // The closing line R1.R=1e+3 alone would leave a plain number. The formula text can
            // return only if the sweep saved it before the run.
            EXPECT_EQ(r->m_formula.str(), "=2*R0");
            EXPECT_EQ(r->m_value, 1000);
            // A list value goes into the script as typed, so "1k" stays "1k".
            EXPECT_TRUE(f->ScriptMemo->toPlainText().startsWith("R1.R=1k;\n")) << f->ScriptMemo->toPlainText().toStdString();
            // The closing line stays for the user to read.
            EXPECT_TRUE(f->ScriptMemo->toPlainText().endsWith("\nR1.R=1e+3;\n"))
                << f->ScriptMemo->toPlainText().toStdString();
            scriptrunform_test::ExpectIdle();
        }
        EXPECT_EQ(f->PageControl->currentWidget(), f->ConsoleTabSheet) << "after a failure";

        // A loop sweep whose runs fail to be stored ends with the state back too.
        f->SweepPageControl->setCurrentWidget(f->SweepLoopTabSheet);
        // The failed list sweep left the Console page in front, and Run acts on the page that is
        // selected.
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepFromEdit->setText("1k");
        f->SweepToEdit->setText("3k");
        f->SweepStepEdit->setText("1k");
        f->SweepStepComboBox->setCurrentIndex(0);
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        // From 1k to 3k by 1k gives three lines, and the fourth sets the old value 1000 again.
        // Loop values are calculated and so appear as 1e+3, not as typed.
        EXPECT_TRUE(f->ScriptMemo->toPlainText().startsWith("R1.R=1e+3;\nR1.R=2e+3;\nR1.R=3e+3;\nR1.R=1e+3;"))
            << f->ScriptMemo->toPlainText().toStdString();
        EXPECT_EQ(scriptrunform_test::Console().last(), "<Script completed OK>");
        EXPECT_EQ(f->PageControl->currentWidget(), f->SweepTabSheet);
        EXPECT_EQ(scriptrunform_test::R1Value(doc)->m_formula.str(), "=2*R0");

        // No name: nothing runs, the editor stays empty, the Sweep page shows.
        f->SweepNameComboBox->setEditText("");
        // A missing name is found only after the run has started, so RunAndWait still succeeds and
        // the message goes to the console, not into a box.
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        EXPECT_TRUE(scriptrunform_test::Console().contains("Name not defined"));
        EXPECT_TRUE(f->ScriptMemo->toPlainText().isEmpty());
        EXPECT_EQ(f->PageControl->currentWidget(), f->SweepTabSheet);

        // A factor of 1 is refused before the run.
        f->SweepNameComboBox->setEditText("R1.R");
        // Index 2 multiplies by the step. With a factor of 1 the value would stay at 1k and never
        // reach 3k.
        f->SweepStepComboBox->setCurrentIndex(2);
        f->SweepStepEdit->setText("1");
        {
            guitest::ModalRecorder boxes;
            // The click is made directly, since RunAndWait would return false for a run that is
            // refused.
            QTest::mouseClick(f->RunBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Wrong step");
        }
        EXPECT_FALSE(m_script_running);
        scriptrunform_test::ExpectIdle();
        doc->m_modified = false;
        f->hide();
    });
}

TEST(ScriptRunForm, OptimizationWritesItsRows)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->OptimizationTabSheet);
        f->OptTranCheckBox->setChecked(false);
        f->OptFreqCheckBox->setChecked(false);
        f->OptRunOnClickCheckBox->setChecked(true);
        // Rows 0 and 2 are filled and row 1 stays empty, so the script must skip the gap without a
        // clean-up.
        f->m_nameComboBox[0]->setEditText("R1.R");
        f->m_valueEdit[0]->setText("2k");
        f->m_nameComboBox[2]->setEditText("C1.C");
        f->m_valueEdit[2]->setText("2u");
        f->m_stepEdit[2]->setText("1u");
        // "+" runs at once with Run on click.
        QTest::mouseClick(f->m_plusBtn[2], Qt::LeftButton);
        // Nobody pressed Run here: the click on "+" must have started the script before it
        // returned.
        ASSERT_TRUE(m_script_running);
        ASSERT_TRUE(QTest::qWaitFor([] { return !m_script_running; }, 20000));
        // The stepped row is written with its new value, 2u + 1u = 3e-6, while the untouched row
        // keeps its text "2k".
        EXPECT_EQ(f->ScriptMemo->toPlainText(), "R1.R=2k;\nC1.C=3e-6;\n");
        EXPECT_EQ(scriptrunform_test::Console().last(), "<Script completed OK>");
        EXPECT_EQ(f->PageControl->currentWidget(), f->OptimizationTabSheet);
        // Unlike a sweep, an optimization run leaves its values in the circuit, so R1 stays at 2k.
        EXPECT_EQ(scriptrunform_test::R1Value(doc)->m_value, 2000);
        // The stepped value must also reach the document, or it would be missing when the document
        // is saved.
        EXPECT_EQ(doc->m_optValue[2].str(), "3e-6");
        scriptrunform_test::ExpectIdle();
        doc->m_modified = false;
        f->hide();
    });
}

TEST(ScriptRunForm, DisplayOffRepaintsTheSchematicAtTheEnd)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->m_cirWin, nullptr);
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->ScriptTabSheet);
        for (const bool off : {false, true}) {
            f->ScriptMemo->setPlainText(off ? "display off;" : "display on;");
            // The log is cleared before each run, so only calls made by this run are counted.
            doc->m_cirWin->m_calls.Clear();
            ASSERT_TRUE(scriptrunform_test::RunAndWait());
            EXPECT_EQ(scriptrunform_test::Console().last(), "<Script completed OK>");
            const std::vector<std::string> calls = doc->m_cirWin->m_calls.Calls();
            // The repaint is expected only after "display off". With the display on, the run must
            // not make this call at all.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawCir") > 0, off);
        }
        // The last script switched the display off, and the flag is global, so it is set back for
        // the tests that follow.
        m_script_display = true;
        f->hide();
    });
}

TEST(ScriptRunForm, ClearStorageDeletesTheTickedSidesRuns)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        // The transient and the AC side share one class, so the same marked run can be put into
        // both.
        for (CTran* tran : {doc->m_doc->m_tran, doc->m_doc->m_freq}) {
            auto* s = new SStorage;
            s->id = tran->GetNewStorageId();
            s->name = "kept?";
            // The object made with new is handed over here, and the test does not delete it.
            tran->AddStorage(s);
        }
        const int freqRuns = doc->m_doc->m_freq->GetStorageSize();
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepPageControl->setCurrentWidget(f->SweepListTabSheet);
        f->SweepNameComboBox->setEditText("R1.R");
        f->SweepListMemo->setPlainText("1k");
        // Only the transient box is ticked together with the clearing of the storage, so the AC
        // side has to keep its runs.
        f->SweepTranCheckBox->setChecked(true);
        f->SweepFreqCheckBox->setChecked(false);
        f->SweepClearStorageCheckBox->setChecked(true);
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        // For each value the script sets it, runs the analysis and stores the result. The stored
        // run gets its name from the swept parameter.
        EXPECT_TRUE(f->ScriptMemo->toPlainText().startsWith("R1.R=1k;\ntran;\nstore R1.R;\n"))
            << f->ScriptMemo->toPlainText().toStdString();
        // Counts by name, because the sweep stores a run of its own on the transient side and the
        // total would not show which one is gone.
        const auto named = [](CTran* tran) {
            int n = 0;
            for (int i = 0; i < tran->GetStorageSize(); ++i)
                n += tran->GetStorageAt(i)->name == "kept?" ? 1 : 0;
            return n;
        };
        EXPECT_EQ(named(doc->m_doc->m_tran), 0);
        EXPECT_EQ(named(doc->m_doc->m_freq), 1);
        // An equal total shows that nothing was added to the AC side either.
        EXPECT_EQ(doc->m_doc->m_freq->GetStorageSize(), freqRuns);
        scriptrunform_test::ExpectIdle();
        doc->m_modified = false;
        f->hide();
    });
}

TEST(ScriptRunForm, TheOldStateGoesBackToTheSweptDocument)
{
    guitest::WithProgram([] {
        CGuiDoc* first = guitest::OpenLibRc();
        ASSERT_NE(first, nullptr);
        guitest::TempFile copy("other.zq9");
        // A copy under another path gives a second document that can be open beside the first.
        guitest::WriteAll(copy.path, guitest::ReadAll(guitest::Fixture("Lib_rc.zq9")));
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepPageControl->setCurrentWidget(f->SweepListTabSheet);
        f->SweepNameComboBox->setEditText("R1.R");
        f->SweepTranCheckBox->setChecked(false);
        f->SweepFreqCheckBox->setChecked(false);
        // The value line waits, and meanwhile another document becomes
        // the active one.
        f->SweepListMemo->setPlainText("5k; sleep 300");
        first->m_doc->m_cmps->AddVariable("R0");
        bool ok = false;
        AnsiString reply;
        first->m_doc->m_cmps->ExecuteCommandCmps(20, "R0", 0, "500", reply, ok, nullptr, nullptr);
        // As in the sweep test above, the formula and its value 1000 agree with R0 = 500.
        scriptrunform_test::R1Value(first)->m_formula = "=2*R0";
        scriptrunform_test::R1Value(first)->m_value = 1000;
        CGuiDoc* second = nullptr;
        // The timer falls into the wait after the value was set, so the sweep begins with one
        // document active and ends with the other. Both captured variables live until the run is
        // over.
        QTimer::singleShot(100, [&second, &copy] {
            if (MainForm->OpenGuiDocMain(copy.path.c_str(), false))
                second = MainForm->m_activeGuiDoc;
        });
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        // Null here means that the second document was not opened during the run, and the checks
        // below would then prove nothing.
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        // The form already points to the second document, so the sweep must remember for itself
        // which document to restore.
        EXPECT_EQ(f->m_doc, second);
        // The swept document's R1 has its formula back.
        CFormula* r = scriptrunform_test::R1Value(first);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_formula.str(), "=2*R0");
        EXPECT_EQ(r->m_value, 1000);
        first->m_modified = false;
        second->m_modified = false;
        f->hide();
    });
}

TEST(ScriptRunForm, ALoopSweepStoresARunPerValue)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        // The trace has to exist before the sweep, because the stored runs are read back through
        // its data.
        CTrace* trace = doc->HTTPAddTrace("V", "C1", true);
        ASSERT_NE(trace, nullptr);
        // If R1 cannot be read, -1 stands in, and the comparison at the end fails unless R1 really
        // has that value.
        const double old = scriptrunform_test::R1Value(doc) ? scriptrunform_test::R1Value(doc)->m_value : -1;
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepPageControl->setCurrentWidget(f->SweepLoopTabSheet);
        f->SweepNameComboBox->setEditText("R1.R");
        f->SweepFromEdit->setText("1k");
        f->SweepToEdit->setText("2k");
        f->SweepStepEdit->setText("1k");
        f->SweepStepComboBox->setCurrentIndex(0);
        f->SweepTranCheckBox->setChecked(true);
        f->SweepFreqCheckBox->setChecked(false);
        f->SweepClearStorageCheckBox->setChecked(false);
        ASSERT_TRUE(scriptrunform_test::RunAndWait());
        EXPECT_EQ(scriptrunform_test::Console().last(), "<Script completed OK>")
            << ScriptForm->ConsoleMemo->toPlainText().toStdString();
        // V(C1) at 1 ms of each stored run against 1 - exp(-t/RC), C1 = 1 uF,
        // within 0.2 % of the 1 V step.
        CTran* tran = doc->m_doc->m_tran;
        // The stored runs are found by name, which is the swept value in its calculated form, such
        // as 1e+3 for 1k.
        for (const auto& [label, r] : {std::pair{"1e+3", 1e3}, std::pair{"2e+3", 2e3}}) {
            SCOPED_TRACE(label);
            const SStorage* run = nullptr;
            for (int i = 0; i < tran->GetStorageSize(); ++i)
                if (tran->GetStorageAt(i)->name == label)
                    run = tran->GetStorageAt(i);
            ASSERT_NE(run, nullptr);
            // The id of the stored run selects the matching curve of the trace.
            CData* d = trace->GetData(run->id);
            ASSERT_NE(d, nullptr);
            // Between the samples around 1 ms, on the straight line.
            double x0 = 0, y0 = 0, x = 0, y = 0, at = -1;
            // GetDataAt returns false past the last sample, and this ends the loop. If no pair of
            // samples encloses 1 ms, at stays -1 and the comparison below fails.
            for (int i = 0; d->GetDataAt(i, &x, &y, false); ++i) {
                if (i > 0 && x0 <= 1e-3 && x >= 1e-3) {
                    // Two samples may share the same time, and the test x > x0 then avoids a
                    // division by zero.
                    at = x > x0 ? y0 + (y - y0) * (1e-3 - x0) / (x - x0) : y;
                    break;
                }
                x0 = x;
                y0 = y;
            }
            // For 1k, RC is 1 ms and the expected value is 1 - exp(-1), about 0.632. For 2k it is
            // 1 - exp(-0.5), about 0.393. The two are far apart compared with the tolerance, so
            // runs stored under the wrong name would be noticed.
            EXPECT_NEAR(at, 1 - std::exp(-1e-3 / (r * 1e-6)), 2e-3);
        }
        ASSERT_NE(scriptrunform_test::R1Value(doc), nullptr);
        EXPECT_EQ(scriptrunform_test::R1Value(doc)->m_value, old);
        scriptrunform_test::ExpectIdle();
        doc->m_modified = false;
        f->hide();
    });
}
