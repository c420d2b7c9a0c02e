/*
 * Checks the command words that start, steer, await and end analyses: tran, ready, cont, stop, ac,
 * rununtil and sleep, and the wait they rest on. In script mode a run word returns once the run
 * has paused, ended or failed; in console mode it replies at once, and ready tells the outcome
 * later. The waits serve the event loop, and several tests rely on that: a timer set before the
 * statement presses Stop, ends the analysis or closes the document while Exec is still waiting.
 * Runs are followed through the document's thread pointers and the calculator's time.
 */
#include "CommandTest.h"
#include "GuiTest.h"

#include "Calc.h"
#include "CommandWords.h"
#include "Doc.h"
#include "Event.h"
#include "FreqThread.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Scale.h"
#include "Script.h"
#include "Trace.h"
#include "TranThread.h"
#include "WinSettings.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_words_run_test {

using commandtest::Exec;

// Until the document's transient thread is gone (ended and joined).
bool TranEnded(CGuiDoc* doc)
{
    // Serves events while it polls and gives false after 10 s, so callers assert the result.
    return QTest::qWaitFor([doc] { return !doc->m_tranThread; }, 10000);
}

// Processor time of the calling thread, not time on the clock: a sleeping thread adds nothing. The
// difference of two calls made on the same thread tells how busy it was in between.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The script window's stop button, pressed as the user presses it.
void PressStop()
{
    // A click passes through the button's own event handling and is ignored while the button is
    // disabled, so the button has to be enabled beforehand.
    QTest::mouseClick(ScriptForm->StopBtn, Qt::LeftButton);
}

}  // namespace main_words_run_test

TEST(MainWordsRun, AFailedTranFailsTheStatementOrLaterReady)
{
    guitest::WithProgram([] {
        using main_words_run_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        const std::string error = "Transient error: step <= 0 or infinite";
        EXPECT_EQ(Exec(cmScript, "tran 0, 5m, 0"), "fails: " + error);
        // The items are stored in the document although the run failed, and the bare tran below
        // reuses them, zero step included.
        EXPECT_EQ(doc->m_doc->start, 0);
        EXPECT_DOUBLE_EQ(doc->m_doc->screen, 5e-3);
        EXPECT_EQ(doc->m_doc->step, 0);
        // The failed thread has to be gone before the next tran, so that a new run starts.
        ASSERT_TRUE(main_words_run_test::TranEnded(doc));
        {
            // The console's run shows its error box as a run of the window.
            guitest::ModalRecorder boxes;
            // The console gets OK because the run has merely been started; the same error is
            // reported later through ready.
            EXPECT_EQ(Exec(cmConsole, "tran"), "OK");
            ASSERT_TRUE(main_words_run_test::TranEnded(doc));
            EXPECT_EQ(Exec(cmConsole, "ready"), "fails: " + error);
            // Asking does not use the error up: the second ready, from another mode, gets it as
            // well.
            EXPECT_EQ(Exec(cmRemote, "ready"), "fails: " + error);
        }
        // A run that goes on answers 0 until it has ended.
        EXPECT_EQ(Exec(cmConsole, "tran 0, 5m, 10u"), "OK");
        EXPECT_EQ(Exec(cmConsole, "ready"), "0");
        EXPECT_TRUE(QTest::qWaitFor([doc] { return !doc->IsSimRunning(-1); }, 10000));
        EXPECT_EQ(Exec(cmConsole, "ready"), "1");
        EXPECT_EQ(Exec(cmConsole, "stop"), "OK");
        EXPECT_EQ(doc->m_tranThread, nullptr);
        // A stop with nothing left to stop is still answered with OK.
        EXPECT_EQ(Exec(cmConsole, "stop"), "OK");
        doc->m_modified = false;
    });
}

TEST(MainWordsRun, SleepWaitsWhileTheProgramRuns)
{
    guitest::WithProgram([] {
        using main_words_run_test::Exec;
        guitest::FreshDocuments();
        bool queued = false;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(20);
        // A queued call runs when events are next served, so the flag tells whether a statement
        // has entered the event loop.
        QMetaObject::invokeMethod(qApp, [&queued] { queued = true; }, Qt::QueuedConnection);
        // No wait: nothing pending runs.
        EXPECT_EQ(Exec(cmScript, "sleep 0"), "OK");
        EXPECT_EQ(Exec(cmScript, "sleep -5"), "OK");
        EXPECT_EQ(Exec(cmScript, "sleep"), "OK");
        // Zero, a negative time and a missing one all return without serving a single event.
        EXPECT_FALSE(queued);
        const auto start = std::chrono::steady_clock::now();
        // 250 ms is 2.5 tenths and becomes 3, so at least 300 ms must pass.
        EXPECT_EQ(Exec(cmScript, "sleep 250"), "OK");
        const auto waited = std::chrono::steady_clock::now() - start;
        // Whole tenths of a second, rounded up.
        EXPECT_GE(waited, std::chrono::milliseconds(300));
        EXPECT_TRUE(queued);
        // About 15 ticks of 20 ms fit into 300 ms; more than 2 is enough to show that timers ran
        // during the wait.
        EXPECT_GT(ticks, 2);
        EXPECT_EQ(Exec(cmConsole, "sleep 250"), "fails: Command 'sleep' is not allowed");
        EXPECT_EQ(Exec(cmRemote, "sleep 250"), "fails: Command 'sleep' is not allowed");
        // The item is evaluated as an expression, and a broken one fails with the evaluator's own
        // message. substr(7) removes the prefix from the reply used for comparison.
        EXPECT_EQ(Exec(cmScript, "sleep 1+"), "fails: " + Exec(cmConsole, "1+").substr(7));
    });
}

// The items of cont are the new screen length and the step. The screen starts where the last one
// ended, and a step that differs from the current one sets bit 0 of cont_mask.
TEST(MainWordsRun, ContMovesTheScreenAndMarksAChangedStep)
{
    guitest::WithProgram([] {
        using main_words_run_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Exec(cmConsole, "cont"), "fails: Cannot continue: not running");
        // A script's run pauses at the end of its screen.
        EXPECT_EQ(Exec(cmScript, "tran 0, 5m, 10u"), "OK");
        ASSERT_TRUE(guitest::Paused(*doc));
        CScale* scale = doc->m_tranSettings->m_scale;
        EXPECT_EQ(scale->m_start, 0);
        EXPECT_DOUBLE_EQ(scale->m_screen, 5e-3);
        // Cleared first, so that the bit tested after each cont was set by that cont.
        doc->m_doc->m_calc->cont_mask = 0;
        EXPECT_EQ(Exec(cmScript, "cont 2m, 10u"), "OK");
        // The old screen ended at 5 ms, so the new one runs from 5 ms to 7 ms, where the run
        // pauses again.
        EXPECT_DOUBLE_EQ(scale->m_start, 5e-3);
        EXPECT_DOUBLE_EQ(scale->m_screen, 2e-3);
        // The step was given but is still 10 us, so it does not count as a change.
        EXPECT_EQ(doc->m_doc->m_calc->cont_mask & 1, 0);
        ASSERT_TRUE(guitest::Paused(*doc));
        EXPECT_NEAR(doc->m_doc->m_calc->t, 7e-3, 1e-5);
        EXPECT_EQ(Exec(cmConsole, "cont 1m, 20u"), "OK");
        EXPECT_DOUBLE_EQ(doc->m_doc->step, 20e-6);
        // 20 us differs from the 10 us in use, so this time the bit is set.
        EXPECT_EQ(doc->m_doc->m_calc->cont_mask & 1, 1);
        EXPECT_EQ(Exec(cmRemote, "stop"), "OK");
        EXPECT_EQ(doc->m_tranThread, nullptr);
        doc->m_modified = false;
    });
}

TEST(MainWordsRun, ACStoresItsItemsAndWaitsInAScript)
{
    guitest::WithProgram([] {
        using main_words_run_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->HTTPAddTrace("V", "C1", false), nullptr);
        CDoc* d = doc->m_doc;
        EXPECT_EQ(Exec(cmScript, "ac"), "fails: AC error:\nf = 1\nNo AC source");
        d->id = 1;
        // type and scale start from values the word has to change: type goes from 1 to 0, and lin
        // turns scale from 0 to 1.
        d->type = 1;
        d->scale = 0;
        EXPECT_EQ(Exec(cmScript, "ac 10, 1k, 21, lin"), "OK");
        EXPECT_EQ(d->type, 0);
        EXPECT_EQ(d->from, 10);
        EXPECT_EQ(d->to, 1000);
        EXPECT_EQ(d->points, 21);
        EXPECT_EQ(d->scale, 1);
        // The statement came back once the analysis had ended.
        EXPECT_FALSE(doc->IsFreqRunning());
        // "linear" is not accepted for lin. The scale is checked after the numbers have been
        // stored, so from, to and points change all the same, and 31.9 points are cut to 31, while
        // the scale keeps its 1.
        EXPECT_EQ(Exec(cmScript, "ac 20, 2k, 31.9, linear"), "fails: Wrong frequency scale");
        EXPECT_EQ(d->from, 20);
        EXPECT_EQ(d->to, 2000);
        EXPECT_EQ(d->points, 31);
        EXPECT_EQ(d->scale, 1);
        // Upper case is accepted for the scale names.
        EXPECT_EQ(Exec(cmScript, "ac 20, 2k, 31, LOG"), "OK");
        EXPECT_EQ(d->scale, 0);
        EXPECT_EQ(Exec(cmConsole, "stop"), "OK");
        doc->m_modified = false;
    });
}

// rununtil stores its text as the condition and switches it on; without text it clears both. It
// starts no run itself.
TEST(MainWordsRun, RunUntilSetsOrClearsThePauseCondition)
{
    guitest::WithProgram([] {
        using main_words_run_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        CDoc* d = doc->m_doc;
        // The whole text, commas and all.
        EXPECT_EQ(Exec(cmConsole, "rununtil max(t, 0) > 2m"), "OK");
        EXPECT_TRUE(d->pause_trigger);
        EXPECT_EQ(d->pause_trigger_f.str(), "max(t, 0) > 2m");
        EXPECT_EQ(doc->m_tranThread, nullptr);
        // The next run pauses where the condition turns true.
        EXPECT_EQ(Exec(cmScript, "tran 0, 5m, 10u"), "OK");
        ASSERT_TRUE(guitest::Paused(*doc));
        // The condition is t > 2 ms, so the pause comes just after 2 ms, within two steps of 10
        // us.
        EXPECT_NEAR(d->m_calc->t, 2e-3, 2e-5);
        EXPECT_EQ(Exec(cmConsole, "stop"), "OK");
        EXPECT_EQ(Exec(cmConsole, "rununtil"), "OK");
        EXPECT_FALSE(d->pause_trigger);
        EXPECT_EQ(d->pause_trigger_f.str(), "");
        doc->m_modified = false;
    });
}

TEST(MainWordsRun, TheStopButtonEndsAWaitingTran)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        // The Stop button can be pressed while a script runs.
        guitest::Keep<bool> running(m_script_running);
        m_script_running = true;
        ScriptForm->UpdateScriptButtons();
        // The click arrives while tran is waiting, which works because the wait serves events.
        QTimer::singleShot(500, [] { main_words_run_test::PressStop(); });
        // The message is empty: the user stopped the script.
        EXPECT_EQ(main_words_run_test::Exec(cmScript, "tran 0, 100, 1u"), "fails: ");
        // The ended run updated the script window, which releases the button.
        EXPECT_FALSE(ScriptForm->StopBtn->isChecked());
        // The run was stopped, not left going.
        EXPECT_EQ(doc->m_tranThread, nullptr);
        EXPECT_FALSE(doc->IsSimRunning(-1));
        // Shows that the run had really begun, and was not refused before its first step.
        EXPECT_GT(doc->m_doc->m_calc->t, 0);
        ScriptForm->StopBtn->setChecked(false);
        doc->m_modified = false;
    });
}

// Measures the processor time the GUI thread spends in WaitForReady. A wait that polls without
// pause would pass every other test here but fail this one.
TEST(MainWordsRun, WaitsSleepInTheEventLoop)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        ScriptForm->StopBtn->setChecked(false);
        // An analysis that posts nothing while it goes on, ended after 2 s:
        // the wait itself must leave the processor alone meanwhile.
        doc->m_freqThread = guitest::IdleThread<CFreqThread>(*doc);
        QTimer::singleShot(2000, [doc] {
            // The pointer is cleared before the event is set, so the woken wait finds no analysis
            // any more and ends.
            doc->m_freqThread = nullptr;
            doc->m_finishedEvent->SetEvent();
        });
        // The first wait lasts until the timer above drops the analysis after 2 s. By the second
        // the pointer is null, so the time it takes must come from the value 2000 itself.
        for (int what : {-2, 2000}) {
            const double cpu = main_words_run_test::ThreadSeconds();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_NO_THROW(MainForm->WaitForReady(what, doc->m_doc->m_handle));
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double used = main_words_run_test::ThreadSeconds() - cpu;
            // Waited, not returned at once (coarse timers may fire 5 % early).
            EXPECT_GE(wall, 1.0) << what;
            // For a 2 s wait the limit is 0.2 s of processor time; a busy loop would use close to
            // the full 2 s.
            EXPECT_LT(used, wall / 10) << what << ": GUI thread " << used << " s of " << wall << " s";
        }
        // The event set by the timer must have been reset; left set, it could wake a later wait at
        // once.
        EXPECT_FALSE(doc->m_finishedEvent->IsSet());
    });
}

TEST(MainWordsRun, AWaitEndsWhenANestedCommandClosesTheDocument)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        ScriptForm->StopBtn->setChecked(false);
        doc->m_modified = false;
        bool closed = false;
        // As a console line or a request arrives while the statement waits.
        QTimer::singleShot(300, [&closed] {
            // The flag is raised for this one call and lowered right after it, as the close
            // happens in the middle of another statement.
            MainForm->m_closeByCommand = true;
            MainForm->CloseGuiDocMain(true);
            MainForm->m_closeByCommand = false;
            closed = true;
        });
        // The document is gone when this returns, so doc must not be used below; the checks go
        // through MainForm. The waiting statement has to notice the loss and reply, not go on with
        // the run.
        EXPECT_EQ(main_words_run_test::Exec(cmScript, "tran 0, 100, 1u"), "fails: No active document");
        EXPECT_TRUE(closed);
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
        EXPECT_EQ(MainForm->m_activeGuiDoc, nullptr);
    });
}

// ArmStopAC is given a document's handle, and its timer must stop that document's analysis even
// when another document is active, and do nothing if the document has been closed meanwhile.
TEST(MainWordsRun, TheRemoteACStopReachesTheDocumentThatAskedForIt)
{
    guitest::WithProgram([] {
        using main_words_run_test::Exec;
        CGuiDoc* a = commandtest::OpenLibRc(true);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("Lib_rc.zq9").c_str(), false));
        CGuiDoc* b = MainForm->m_activeGuiDoc;
        // The same fixture is opened twice, and the test needs two separate documents.
        ASSERT_NE(b, a);
        // A long analysis, so that it still runs when the timer fires.
        guitest::ModalRecorder boxes;
        for (CGuiDoc* doc : {a, b}) {
            doc->m_doc->alg = 0;
            doc->m_doc->id = 1;
        }
        MainForm->ActivateCircuit(a);
        // The ac word acts on the active document, so the pointer is set to a and then to b before
        // each start.
        MainForm->m_activeGuiDoc = a;
        // Console mode replies at once, so both analyses can run side by side; 3000000 points keep
        // them busy beyond the timer's tick.
        EXPECT_EQ(Exec(cmConsole, "ac 1, 1e6, 3000000, log"), "OK");
        MainForm->m_activeGuiDoc = b;
        EXPECT_EQ(Exec(cmConsole, "ac 1, 1e6, 3000000, log"), "OK");
        ASSERT_TRUE(a->IsFreqRunning());
        ASSERT_TRUE(b->IsFreqRunning());

        // b is the active document here while the handle is a's, so a stop aimed at the active
        // document would show up in the two checks below.
        MainForm->ArmStopAC(a->m_doc->m_handle);
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainForm->HTTPTimer->isActive(); }, 5000));
        EXPECT_FALSE(a->IsFreqRunning());
        EXPECT_TRUE(b->IsFreqRunning());

        // Armed for a document that is closed before the tick.
        MainForm->m_activeGuiDoc = a;
        // Armed again for a, which is closed before the tick. The handle then matches no open
        // document, and b, now the only one left, must keep running.
        MainForm->ArmStopAC(a->m_doc->m_handle);
        a->m_modified = false;
        MainForm->CloseGuiDocMain(true);
        ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->GetGuiDocCount() == 1; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainForm->HTTPTimer->isActive(); }, 5000));
        ASSERT_EQ(MainForm->GetGuiDoc(0), b);
        EXPECT_TRUE(b->IsFreqRunning());
        // b is still computing its long analysis, so it is stopped by hand before the test ends.
        b->StopFreq();
        b->m_modified = false;
        // Adds a failure with caption and text for every box shown, which tells more than a check
        // for an empty list.
        for (const guitest::ShownBox& box : boxes.Shown())
            ADD_FAILURE() << box.caption.toStdString() << ": " << box.text.toStdString();
    });
}
