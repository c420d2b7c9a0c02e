/*
 * Runs transient simulations through a GUI document on their worker thread and checks the results
 * against the exact charging curve of an RC circuit. A run is started, waited for with the event
 * loop turning, then continued, paused or stopped, and the samples, log, message boxes and flags
 * are compared. Further tests call the thread object's methods directly without starting it, for
 * screen steps and error boxes. Clock, message handler and autosave flag are shared by the whole
 * program, so a test that replaces one puts it back.
 */
#include "GuiTest.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "CustomError.h"
#include "Data.h"
#include "Doc.h"
#include "Event.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Modal.h"
#include "Param.h"
#include "Preferences.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranAdvanced.h"
#include "TranThread.h"
#include "TranWin.h"
#include "WinSettings.h"
#include "xml.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_run_test {

using guitest::Paused;
using guitest::WithProgram;

void ReadEngine(CGuiDoc& doc, const std::string& path)
{
    // ASSERT_TRUE can be used just in functions returning void. A failure here leaves this helper,
    // not the test that called it.
    ASSERT_TRUE(guitest::ReadEngine(doc, path));
}

using guitest::Fixture;

// Lib_rc: 1 V into 1 kOhm and 1 uF; a 10 ms screen in 10 us steps.
void RcDoc(CGuiDoc& doc)
{
    ReadEngine(doc, Fixture("Lib_rc.zq9"));
    // This becomes the document's first trace, the one Samples reads.
    ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
}

bool WaitUntil(const std::function<bool()>& done)
{
    // The wait keeps handling events, which calls queued from the run's thread need in order to
    // arrive. It gives up with false after 20 seconds, so a hanging run fails the test instead of
    // blocking it.
    return QTest::qWaitFor(done, 20000);
}

CData* Samples(CGuiDoc& doc)
{
    // Needs at least one trace; the data may be null, which WorstRcError allows for.
    return doc.m_doc->m_tran->m_traces->At(0)->m_data;
}

// The largest distance of V(C1) from 1 - exp(-t/RC), over t from..to.
double WorstRcError(CGuiDoc& doc, double from, double to, double v0, double t0, double tau)
{
    // Null data or no samples between from and to gives 0, which looks like a perfect match. The
    // first test therefore also checks the number of samples.
    CData* d = Samples(doc);
    double worst = 0;
    for (int i = 0; d && i < d->m_count; ++i) {
        double t = 0, v = 0;
        d->GetDataAt(i, &t, &v, false);
        if (t < from || t > to)
            continue;
        // The curve starts from v0 at t0 and approaches 1 V. With v0 = 0, t0 = 0 and tau = 1 ms, t
        // = 1 ms gives 1 - 1/e, about 0.632.
        const double exact = 1 + (v0 - 1) * std::exp(-(t - t0) / tau);
        worst = std::max(worst, std::fabs(v - exact));
    }
    return worst;
}

CParam* Param(CCmp* cmp, const char* name)
{
    return cmp->GetParameter(name);
}

// Qt's warnings of widgets or timers touched from a worker thread.
std::vector<std::string> g_threadWarnings;

TEST(GuiDocRun, ARunToTheScreenEndFollowsTheTimeConstant)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        g_threadWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.contains(QStringLiteral("thread"), Qt::CaseInsensitive))
                g_threadWarnings.push_back(m.toStdString());
        });
        CGuiDoc doc;
        RcDoc(doc);
        // Mode 0 is Single: the run pauses at the end of each screen.
        doc.m_tranMode = 0;
        doc.StartTran(0, true);
        ASSERT_NE(doc.m_tranThread, nullptr);
        EXPECT_TRUE(doc.m_tranRunning);
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // Single mode: paused at the end of the first 10 ms screen.
        EXPECT_NEAR(doc.m_doc->m_calc->t, 10e-3, 1e-5);
        // A 10 ms screen in 10 us steps is about 1000 samples; 900 leaves some room.
        ASSERT_GT(Samples(doc)->m_count, 900);
        EXPECT_LT(WorstRcError(doc, 0, 10e-3, 0, 0, 1e-3), 0.002);

        // Continuing draws the next screen and pauses at its end.
        ASSERT_TRUE(doc.ContinueTran(true));
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // The view has moved on by one screen width, from 0 to 10 ms, while the earlier samples
        // are kept and still fit the curve from 0.
        EXPECT_NEAR(doc.m_tranSettings->m_scale->m_start.load(), 10e-3, 1e-9);
        EXPECT_NEAR(doc.m_doc->m_calc->t, 20e-3, 1e-5);
        EXPECT_LT(WorstRcError(doc, 0, 20e-3, 0, 0, 1e-3), 0.002);

        guitest::ModalRecorder boxes;
        EXPECT_TRUE(doc.StopTran(true));
        EXPECT_EQ(doc.m_tranThread, nullptr);
        EXPECT_FALSE(doc.m_tranRunning);
        // With the thread gone there is nothing left to stop, which is answered with false and
        // without a box.
        EXPECT_FALSE(doc.StopTran(true));
        EXPECT_TRUE(boxes.Shown().empty());
        // Searching backwards from position 0 can match at the very start only, so this tests how
        // the log begins.
        EXPECT_EQ(doc.m_tranGuiTran->m_log.str().rfind("Transient log", 0), 0u);
        EXPECT_GT(doc.m_tranGuiTran->m_newPointsDrawn, 0);
        // The thread raises new points and the window draws them; several raised notices may be
        // drawn as one, but never more than were raised.
        EXPECT_LE(doc.m_tranGuiTran->m_newPointsDrawn, doc.m_tranGuiTran->m_newPointsRaised.load());
        // Closed while the handler is still installed, so thread warnings raised by closing the
        // window are collected too.
        doc.OpenTran(false, true);
        qInstallMessageHandler(previous);
        // The message is built just when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(g_threadWarnings.empty()) << g_threadWarnings.front();
    });
}

TEST(GuiDocRun, TheSolversNotesReachTheRunLog)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // A current into a capacitor alone: the initial state needs an
        // initial condition added.
        guitest::TempFile file("open.zq9");
        guitest::WriteAll(file.path,
                          "<?xml version=\"1.0\"?>\n<ZQ9>\n<Doc>\n<Cir><Cmps>"
                          "<Cmp type=\"I_I\" id=\"1\" name=\"I1\" node0=\"0\" node1=\"1\" model=\"I\" i=\"1m\" />"
                          "<Cmp type=\"C_C\" id=\"2\" name=\"C1\" node0=\"0\" node1=\"1\" model=\"C\" c=\"1e-6\" />"
                          "</Cmps></Cir>\n<Tran><Settings start=\"0\" screen=\"1e-3\" step=\"10e-6\" /></Tran>\n"
                          "</Doc>\n</ZQ9>\n");
        CGuiDoc doc;
        ReadEngine(doc, file.path);
        doc.m_tranMode = 0;
        // The log is read after StopTran, when no thread is left that could still write to it.
        doc.StartTran(3, false);
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        doc.StopTran(true);
        const std::string log = doc.m_tranGuiTran->m_log.str();
        // The line break before C1 makes sure that the note starts a line of its own.
        EXPECT_NE(log.find("\nC1 : IC added"), std::string::npos) << log;
    });
}

TEST(GuiDocRun, RunControlStates)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // The run time is the sum of the stepping stretches.
        double now = 1.0;
        const auto saved = CGuiDoc::s_runClock;
        // The replaced clock reads the local variable, so it must be put back before this test
        // ends. Time passes here just when the test sets it.
        CGuiDoc::s_runClock = [&] { return now; };
        {
            CGuiDoc doc;
            // Running from 1.0 to 1.5 and from 3.0 to 3.25 gives 0.5 + 0.25 = 0.75. The pause
            // between does not count, and the second false at 4 adds nothing.
            for (const auto& [at, running] :
                 std::vector<std::pair<double, bool>>{{1.0, true}, {1.5, false}, {3.0, true}, {3.25, false}, {4, false}}) {
                now = at;
                doc.SetTranRunning(running);
            }
            EXPECT_DOUBLE_EQ(doc.m_tranRunTime, 0.75);
        }
        CGuiDoc::s_runClock = saved;

        CGuiDoc doc;
        RcDoc(doc);
        // No run has been started yet, so there is nothing to continue.
        EXPECT_FALSE(doc.ContinueTran(true));
        doc.PauseTran();  // nothing to pause
        // A pause event left set here would pause the next run at its start.
        EXPECT_FALSE(doc.m_pauseEvent->IsSet());

        // A pause trigger that never fires still starts in Scope mode.
        doc.m_doc->pause_trigger = true;
        doc.m_doc->pause_trigger_f = "0";
        doc.m_tranMode = 3;
        // One second in 10 us steps is about 100000 steps, which keeps the run busy while the
        // checks below are made.
        doc.m_doc->screen = 1;
        doc.StartTran(3, false);
        // Started with mode 3, a run with a pause trigger switches to mode 1.
        EXPECT_EQ(doc.m_tranMode.load(), 1);
        // Kept to show that the second start below leaves the same thread in place.
        CTranThread* first = doc.m_tranThread;
        ASSERT_NE(first, nullptr);
        // While it steps: a second start, a continue and a queued call.
        doc.StartTran(3, false);
        EXPECT_EQ(doc.m_tranThread, first);
        EXPECT_FALSE(doc.ContinueTran(false));
        bool queued = false;
        // A call queued for the main thread has to get its turn while the run keeps sending points
        // to draw; otherwise the window would seem frozen.
        QMetaObject::invokeMethod(qApp, [&] { queued = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(WaitUntil([&] { return queued && doc.m_tranGuiTran->m_newPointsDrawn > 0; }));
        EXPECT_TRUE(doc.m_tranRunning);

        doc.PauseTran();
        // PauseTran just asks for the pause; the thread takes notice later, so the flag has to be
        // waited for.
        ASSERT_TRUE(WaitUntil([&] { return !doc.m_tranRunning; }));
        doc.PauseTran();  // paused already: nothing
        EXPECT_FALSE(doc.m_pauseEvent->IsSet());

        // Starting while paused keeps the earlier run and starts anew.
        doc.m_tranGuiTran->m_calls.Clear();
        doc.m_tranGuiTran->m_storeLast = true;
        doc.m_doc->pause_trigger = false;
        doc.m_tranMode = 0;
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        guitest::ModalRecorder boxes;
        doc.StartTran(3, false);
        EXPECT_TRUE(doc.m_tranGuiTran->m_calls.Has("StoreLastRun"));
        EXPECT_EQ(doc.m_tranWin, nullptr);  // closed without asking
        EXPECT_TRUE(boxes.Shown().empty());
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // The new run pauses at the end of its own first screen, 1 s. Had it gone on from the
        // earlier run's time, it would not begin at 0.
        EXPECT_NEAR(doc.m_doc->m_calc->t, 1.0, 1e-4);  // from the initial state again
        doc.StopTran(true);
    });
}

TEST(GuiDocRun, TheNextScreenByDisplayMode)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // This thread is never started. SyncCreateNextScreen is called directly, so view, mode and
        // time can be set without a run changing them.
        CTranThread thread(&doc);
        CScale* view = doc.m_tranSettings->m_scale;
        // Each case sets the mode, the view's start s and width w, and the time t. For mode 1, t =
        // 2.5 moves the start from 0 to 2, as the screen from 2 to 3 holds t; at t = 150 it jumps
        // to 150 - 2 = 148. Scroll gives 3 - 0.99 = 2.01. All keeps the start at 0 and widens the
        // view to 3 * 1.01 = 3.03.
        const struct {
            int mode;
            double s, w, t;
            double start, width;  // the view's afterwards
        } cases[] = {
            {1, 0, 1, 1, 1, 1},        // one width on
            {1, 0, 1, 2.5, 2, 1},      // whole widths while t is past the end
            {1, 0, 1, 150, 148, 1},    // far behind: two widths before t
            {1, 0, 1, 5000, 5000, 1},  // very far: at t
            {0, 4, 1, 5, 5, 1},
            {1, 0, 0, 0, 0, 0},        // no width and no start: at t, no hang
            {2, 0, 1, 3, 2.01, 1},     // Scroll: t at 99 %
            {3, 0, 1, 3, 0, 3.03},     // All: 101 % of the elapsed time
            {3, 5, 1, 5, 5, 1},        // nothing elapsed: the width stays
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.mode) + " t=" + std::to_string(c.t));
            doc.m_tranMode = c.mode;
            view->m_start = c.s;
            view->m_screen = c.w;
            doc.m_doc->m_calc->t = c.t;
            thread.SyncCreateNextScreen();
            EXPECT_NEAR(view->m_start.load(), c.start, 1e-12);
            EXPECT_NEAR(view->m_screen.load(), c.width, 1e-12);
        }
        // A zero width is taken as 1e-9 of the start.
        doc.m_tranMode = 1;
        view->m_start = 2;
        view->m_screen = 0;
        doc.m_doc->m_calc->t = 1;
        thread.SyncCreateNextScreen();
        // The start is 2, so the width becomes 2 * 1e-9; a width of 0 would give steps that never
        // reach t.
        EXPECT_DOUBLE_EQ(thread.m_screenWidth, 2e-9);
    });
}

TEST(GuiDocRun, Triggers)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        {
            // Already true at the first step: the screen starts there.
            CGuiDoc doc;
            RcDoc(doc);
            doc.m_doc->start_trigger = true;
            // The condition turns true at 3 ms, so the screen starts there and Single mode pauses
            // at 3 + 10 = 13 ms. The tolerances allow two or three steps of 10 us.
            doc.m_doc->start_trigger_f = "t>=3m";
            doc.m_tranMode = 0;
            doc.StartTran(3, false);
            ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
            EXPECT_NEAR(doc.m_tranSettings->m_scale->m_start.load(), 3e-3, 2e-5);
            EXPECT_NEAR(doc.m_doc->m_calc->t, 13e-3, 3e-5);
            doc.StopTran(true);
        }
        {
            // A pause trigger pauses once per rising edge, then Single mode
            // gives no screen-end pauses.
            CGuiDoc doc;
            RcDoc(doc);
            doc.m_doc->pause_trigger = true;
            // After 2 ms the condition stays true, so there is no second rising edge and
            // continuing must not pause again.
            doc.m_doc->pause_trigger_f = "t>2m";
            doc.StartTran(3, false);
            ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
            EXPECT_NEAR(doc.m_doc->m_calc->t, 2e-3, 2e-5);
            EXPECT_EQ(doc.m_tranMode.load(), 0);
            ASSERT_TRUE(doc.ContinueTran(false));
            // By 25 ms the run has passed the ends of two 10 ms screens. Waiting for a pause as
            // well makes a wrong one show at once in the next check, instead of after the timeout.
            ASSERT_TRUE(WaitUntil([&] { return doc.m_tranThread->SimulatedTime() > 25e-3 || Paused(doc); }));
            EXPECT_TRUE(doc.m_tranRunning);
            doc.StopTran(true);
        }
        for (const char* which : {"Start", "Pause"}) {
            CGuiDoc doc;
            RcDoc(doc);
            // The first letter tells which trigger gets the bad function; the same word begins the
            // expected error text.
            const bool start = which[0] == 'S';
            (start ? doc.m_doc->start_trigger : doc.m_doc->pause_trigger) = true;
            (start ? doc.m_doc->start_trigger_f : doc.m_doc->pause_trigger_f) = "nothing(1)";
            guitest::ModalRecorder boxes;
            doc.StartTran(3, false);
            // An unknown function ends the run by itself, and the thread pointer is cleared
            // without a call to StopTran.
            ASSERT_TRUE(WaitUntil([&] { return doc.m_tranThread == nullptr; }));
            // No box is expected for a run started with 3; if one does appear, its class, caption
            // and text are reported to explain the failure.
            for (const auto& b : boxes.Shown())
                ADD_FAILURE() << b.className.toStdString() << "|" << b.caption.toStdString() << "|" << b.text.toStdString();
            const std::string expected = std::string(which) + " trigger function: ";
            EXPECT_NE(doc.m_doc->m_calc->error.str().find(expected), std::string::npos) << doc.m_doc->m_calc->error.str();
            EXPECT_NE(doc.m_tranGuiTran->m_log.str().find(expected), std::string::npos);
        }
    });
}

TEST(GuiDocRun, PausingAndStopping)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // A pause asked for before the initial state is known: nothing drawn.
        CGuiDoc doc;
        RcDoc(doc);
        const auto saved = CGuiDoc::s_runClock;
        // The last thing before the thread starts: its clock reading.
        CGuiDoc::s_runClock = [&] {
            doc.m_pauseEvent->SetEvent();
            return 0.0;
        };
        doc.StartTran(3, false);
        // The replaced clock sets the pause event each time it is read, so it has to go before the
        // run continues.
        CGuiDoc::s_runClock = saved;
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // Paused before the initial state was found, the run has neither stored a sample nor
        // announced a point.
        EXPECT_EQ(Samples(doc)->m_count, 0);
        EXPECT_EQ(doc.m_tranGuiTran->m_newPointsRaised.load(), 0);
        guitest::ModalRecorder boxes;
        EXPECT_TRUE(doc.StopTran(true));
        EXPECT_TRUE(boxes.Shown().empty());

        // A run that ends by itself while it is being stopped, many times.
        for (int i = 0; i < 300; ++i) {
            doc.m_doc->start_trigger = true;
            doc.m_doc->start_trigger_f = "nothing(1)";
            doc.StartTran(3, false);
            if (i % 3 == 0)
                QCoreApplication::processEvents();
            doc.StopTran(i % 2 == 0);
        }
        EXPECT_EQ(doc.m_tranThread, nullptr);
        // A pending end notice of a stopped thread does nothing.
        QCoreApplication::processEvents();
        EXPECT_EQ(doc.m_tranThread, nullptr);
    });
}

TEST(GuiDocRun, ErrorsByWhoStartedTheRun)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // The value tells who started the run. With 0 the error is shown in a box, with 4 the
        // notify event is set, and with 3 neither happens; error text and log are filled in all
        // three.
        for (const int mode : {0, 3, 4}) {
            SCOPED_TRACE(mode);
            CGuiDoc doc;
            RcDoc(doc);
            // A step of 0 makes the run fail with a known message.
            doc.m_doc->step = 0;
            guitest::ModalRecorder boxes;
            // Reset first, so that an event found set afterwards was set by this run.
            doc.m_notifyEvent->ResetEvent();
            doc.StartTran(mode, false);
            ASSERT_TRUE(WaitUntil([&] { return doc.m_tranThread == nullptr; }));
            const std::string error = doc.m_doc->m_calc->error.str();
            EXPECT_NE(error.find("Transient error: step <= 0 or infinite"), std::string::npos) << error;
            EXPECT_NE(doc.m_tranGuiTran->m_log.str().find("step <= 0 or infinite"), std::string::npos);
            ASSERT_EQ(boxes.Shown().size(), mode == 0 ? 1u : 0u);
            if (mode == 0) {
                EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Transient error");
                EXPECT_EQ(boxes.Shown()[0].text.toStdString(), error);
            }
            EXPECT_EQ(doc.m_notifyEvent->IsSet(), mode == 4);
        }

        // An unresolved switching: the custom box, and its button opens the
        // advanced settings on their transient page.
        CGuiDoc doc;
        // Not started either: the error and the switching flag are set by hand, and SyncShowErr is
        // called as the thread would call it.
        CTranThread thread(&doc);
        doc.m_doc->m_calc->error = "Transient error:\nno solution";
        doc.m_doc->m_calc->switching_error = true;
        std::vector<std::string> shown;
        // Answers each modal request in place of a user. mrOther from the error box acts as its
        // settings button, which leads to the second request; cancelling that one ends the
        // sequence.
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            shown.push_back(r.className.toStdString());
            if (r.widget == CustomErrorForm) {
                EXPECT_TRUE(CustomErrorForm->AdvancedSettingsBtn->isVisibleTo(CustomErrorForm));
                EXPECT_NE(CustomErrorForm->CustomErrorMemo->toPlainText().toStdString().find(
                              "no solution\n\nCheck and modify schematic to resolve switching\nOR\n"
                              "select 'Ignore No solution error' in Advanced settings."),
                          std::string::npos);
                return ui::mrOther;
            }
            if (r.widget == TranAdvancedForm) {
                // The request is answered without a real modal display, so the form is shown here
                // to see which page it opens on.
                TranAdvancedForm->show();
                EXPECT_EQ(TranAdvancedForm->PageControl->currentWidget(), TranAdvancedForm->TranTabSheet);
                TranAdvancedForm->hide();
                return ui::mrCancel;
            }
            return ui::mrOk;
        });
        // Started on another page, so that finding the transient page proves that it was switched
        // to.
        TranAdvancedForm->PageControl->setCurrentWidget(TranAdvancedForm->ACTabSheet);
        thread.SyncShowErr();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(TranAdvancedForm->m_doc, &doc);
        EXPECT_EQ(TranAdvancedForm->m_page.str(), "Transient");
        // Button and flag are reset after use, so the next error does not offer the advanced
        // settings by mistake.
        EXPECT_FALSE(CustomErrorForm->AdvancedSettingsBtn->isVisibleTo(CustomErrorForm));
        EXPECT_FALSE(doc.m_doc->m_calc->switching_error);
        // The form outlives this document and must not keep its pointer.
        TranAdvancedForm->m_doc = nullptr;
    });
}

TEST(GuiDocRun, InitialConditions)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        // Without a run there is no state that could be saved as initial conditions.
        EXPECT_FALSE(doc.SaveGuiDocIC());
        doc.m_tranMode = 0;
        doc.StartTran(3, false);
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        CCmp* c1 = doc.m_doc->m_cmps->GetCmp("C1");
        const std::string before = Param(c1, "IC")->GetParamText(false).str();
        const int steps = doc.m_undoCount;
        ASSERT_TRUE(doc.SaveGuiDocIC());
        // Saving the conditions ends the paused run.
        EXPECT_EQ(doc.m_tranThread, nullptr);
        const double ic = std::atof(Param(c1, "IC")->GetParamText(false).c_str());
        // After 10 ms, ten time constants, the capacitor is at 1 - e^-10, about 0.99995 V.
        EXPECT_NEAR(ic, 1 - std::exp(-10.0), 0.002);
        // The change of conditions is a single undo step, so one Undo brings the old text back.
        EXPECT_EQ(doc.m_undoCount, steps + 1);
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(Param(c1, "IC")->GetParamText(false).str(), before);
    });
}

TEST(GuiDocRun, ContinuingAfterAnEdit)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        doc.m_tranMode = 0;
        doc.StartTran(3, false);
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // Half the resistor: from 10 ms on the capacitor charges with 0.5 ms.
        CCmp* r1 = doc.m_doc->m_cmps->GetCmp("R1");
        bool ok = true;
        // 500 Ohm and 1 uF give 0.5 ms instead of 1 ms.
        Param(r1, "R")->SetParamText("500", doc.m_doc, ok, nullptr);
        ASSERT_TRUE(ok);
        // Marks the change before continuing, so the paused run takes up the new value instead of
        // going on with the old one.
        doc.SetTranContMode(4);
        const double v10 = 1 - std::exp(-10.0);
        ASSERT_TRUE(doc.ContinueTran(false));
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // The exact curve starts anew at 10 ms from the voltage reached there. Samples before that
        // time are left out, as they followed the old time constant.
        EXPECT_LT(WorstRcError(doc, 10e-3, 20e-3, v10, 10e-3, 0.5e-3), 0.002);
        doc.StopTran(true);
    });
}

// The editor's reload of a subcircuit changed on disk: its present state
// kept as pending initial conditions, the component marked, change mark 4.
TEST(GuiDocRun, ContinuingAfterASubcircuitReload)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Builds the same subcircuit with just the resistor's value open, so the file written
        // later differs in nothing else. Its capacitor has an initial condition of 0 V.
        const auto sub = [](const char* r) {
            return std::string("<?xml version=\"1.0\"?>\n<ZQ9>\n<Doc>\n<Cir><Cmps>"
                               "<Cmp type=\"R_R\" id=\"1\" name=\"R1\" node0=\"1\" node1=\"2\" model=\"R\" r=\"") +
                   r +
                   "\" /><Cmp type=\"C_C\" id=\"2\" name=\"C1\" node0=\"0\" node1=\"2\" model=\"C\" c=\"1e-6\" ic=\"0\" />"
                   "<Cmp type=\"label\" id=\"3\" name=\"IN\" node0=\"1\" model=\"Label\" />"
                   "<Cmp type=\"label\" id=\"4\" name=\"OUT\" node0=\"2\" model=\"Label\" />"
                   "<Cmp type=\"label\" id=\"5\" name=\"GND\" node0=\"0\" model=\"Label\" />"
                   "</Cmps></Cir>\n</Doc>\n</ZQ9>\n";
        };
        guitest::TempFile subFile("sub_rc.zq9");
        guitest::WriteAll(subFile.path, sub("1e3"));
        // R2 only gives the output a trace; 1 TOhm leaves the time constant alone.
        guitest::TempFile file("reload.zq9");
        // The main circuit names the subcircuit by the path of the temporary file, so that file
        // has to exist before this one is read.
        guitest::WriteAll(file.path,
                          "<?xml version=\"1.0\"?>\n<ZQ9>\n<Doc>\n<Cir><Cmps>"
                          "<Cmp type=\"V_V\" id=\"1\" name=\"V1\" node0=\"0\" node1=\"1\" model=\"V\" v=\"1\" />"
                          "<Cmp type=\"X_B3\" id=\"2\" name=\"X1\" node0=\"1\" node1=\"2\" node2=\"0\" model=\"SubCir\">"
                          "<SubCir file=\"" + subFile.path + "\" label1=\"IN\" label2=\"OUT\" label3=\"GND\" cmd=\"\" ic=\"\" />"
                          "</Cmp><Cmp type=\"R_R\" id=\"3\" name=\"R2\" node0=\"0\" node1=\"2\" model=\"R\" r=\"1e12\" />"
                          "</Cmps></Cir>\n<Tran><Settings start=\"0\" screen=\"10e-3\" step=\"10e-6\" /></Tran>\n"
                          "</Doc>\n</ZQ9>\n");
        CGuiDoc doc;
        ReadEngine(doc, file.path);
        ASSERT_NE(doc.HTTPAddTrace("V", "R2", true), nullptr);
        doc.m_tranMode = 0;
        doc.StartTran(3, false);
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // An error would also leave the run paused or ended, so it is ruled out before the samples
        // are judged.
        ASSERT_EQ(doc.m_tranThread->m_calc->error, AnsiString());
        EXPECT_LT(WorstRcError(doc, 0, 10e-3, 0, 0, 1e-3), 0.002);
        guitest::WriteAll(subFile.path, sub("500"));
        CCmp* x1 = doc.m_doc->m_cmps->GetCmp("X1");
        // The state has to be taken before the run continues, as the reload reads the capacitor's
        // 0 V from the file. The saved conditions let it go on from the voltage it had reached.
        x1->m_subcir.m_pending_ic = x1->m_subcir.SaveSubCirIC();
        x1->m_reload = true;
        doc.SetTranContMode(4);
        ASSERT_TRUE(doc.ContinueTran(false));
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        // From 1 - e^-10 on, not from the file's 0 V, with 0.5 ms.
        EXPECT_LT(WorstRcError(doc, 10e-3, 20e-3, 1 - std::exp(-10.0), 10e-3, 0.5e-3), 0.002);
        doc.StopTran(true);
    });
}

TEST(GuiDocRun, AutosaveOnlyForWindowStartedRuns)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Shared by the whole program, so it is switched off again at the end of the test.
        DocAutoSaveOnStart = true;
        for (const int mode : {0, 3}) {
            CGuiDoc doc;
            RcDoc(doc);
            // Marked as changed, so that there is something to save when the run starts.
            doc.m_modified = true;
            guitest::TempFile file("auto.zq9");
            doc.m_doc->m_doc_file = file.path.c_str();
            doc.m_tranMode = 0;
            doc.StartTran(mode, false);
            // Asked right after StartTran, so the file has to be written before that call returns;
            // a start with 3 must leave no file.
            EXPECT_EQ(std::filesystem::exists(file.path), mode == 0) << mode;
            doc.StopTran(true);
        }
        DocAutoSaveOnStart = false;
    });
}

// A document that goes while its run is paused or running stops the run
// first: its thread never waits on the document's freed events.
TEST(GuiDocRun, ADocumentGoingStopsItsRun)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        for (const bool pause : {true, false}) {
            // Held by pointer, so the test chooses the moment at which the document goes.
            auto doc = std::make_unique<CGuiDoc>();
            RcDoc(*doc);
            doc->m_tranMode = 0;
            // A screen of 1 s keeps the run from reaching its own pause in the case where it is to
            // be still running.
            doc->m_doc->screen = 1;
            doc->StartTran(3, false);
            ASSERT_NE(doc->m_tranThread, nullptr);
            if (pause) {
                doc->PauseTran();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->m_tranRunning; }, 20000));
            }
            // Destroying the document has to end the thread in both states: waiting for a
            // continue, or in the middle of its steps.
            doc.reset();
            // What a thread left behind would run now.
            QTest::qWait(200);
        }
    });
}

}  // namespace gui_doc_run_test
