/*
 * Starts, pauses, continues and stops transient and AC runs through text commands, and checks the
 * replies together with the document fields and run objects behind them. A transient is absent,
 * active or paused, and the state decides which commands are accepted, so the order of the calls
 * is part of each test. Runs go on while the test proceeds; it waits with QTest::qWaitFor, which
 * keeps the event loop turning, before it looks at a result. The commands act on MainForm's active
 * document, which the last test uses to steer them to one of two documents.
 */
#include "RemoteTest.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Scale.h"
#include "TranThread.h"
#include "WinSettings.h"
#include "globals.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace main_remote_runs_test {

// A run far longer than any test: it stays active until paused.
const char* const kLongRun = "ZQ9_Start,start=0,screen=100,step=1e-6";

// The time of a paused run's IsRunning reply, NaN for another reply.
double PausedAt()
{
    // A paused run replies "0," and its time, an active one "1," and more, and without a transient
    // the reply is a bare "0". Looking for "0," at the start rejects the last two, and the NaN
    // they yield fails any EXPECT_NEAR.
    const std::string reply = remotetest::Http("ZQ9_IsRunning");
    return reply.rfind("0,", 0) == 0 ? std::stod(reply.substr(2)) : NAN;
}

// Gives up after 10 s and returns false, so callers must assert on the result before they read the
// state of a paused run.
bool PausedSoon(CGuiDoc* doc)
{
    return QTest::qWaitFor([doc] { return guitest::Paused(*doc); }, 10000);
}

}  // namespace main_remote_runs_test

TEST(MainRemoteRuns, TheTransientStateTable)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        CDoc* d = doc->m_doc;
        // Cleared first, so that the check after the table shows whether a refused command set it.
        doc->m_modified = false;

        // No run: what each command says, and failing items change nothing.
        struct Case {
            const char* line;
            const char* reply;
        } none[] = {
            {"ZQ9_Pause", "-1,simulation not running"},
            {"ZQ9_Continue", "-1,no running transient"},
            {"ZQ9_Stop", "-1,no active transient"},
            {"ZQ9_SaveIC", "-1,no active transient"},
            {"ZQ9_IsRunning", "0"},
            {"ZQ9_Start,screen=0", "-1,screen <= 0"},
            {"ZQ9_Start,start=1,step=-1e-6", "-1,step <= 0"},
            {"ZQ9_Start,screen=", "-1,invalid value"},
            {"ZQ9_Start,step=inf", "-1,invalid value format"},
            {"ZQ9_Start,width=1", "-1,invalid name"},
        };
        for (const Case& c : none)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        // start=1 was valid in itself but came with a bad step, and start is still 0: Start takes
        // over none of its items unless all of them pass.
        EXPECT_EQ(d->start, 0);
        EXPECT_EQ(d->screen, 10e-3);
        EXPECT_EQ(d->step, 10e-6);
        EXPECT_FALSE(doc->m_modified);
        // A refused start creates no thread either.
        EXPECT_EQ(doc->m_tranThread, nullptr);

        // Active.
        ASSERT_EQ(Http(main_remote_runs_test::kLongRun), "0");
        EXPECT_EQ(d->screen, 100);
        EXPECT_EQ(d->step, 1e-6);
        EXPECT_TRUE(doc->m_modified);
        EXPECT_NE(doc->m_tranWin, nullptr);
        ASSERT_TRUE(doc->IsTranRunning());
        // While the run is active these commands are refused, and the run goes on. Pause is the
        // way out of this state.
        for (const char* line : {"ZQ9_Start", "ZQ9_Continue", "ZQ9_Stop", "ZQ9_SaveIC"})
            EXPECT_EQ(Http(line), "-1,simulation is running") << line;
        EXPECT_EQ(Http("ZQ9_IsRunning").rfind("1,", 0), 0u);

        // Paused: the time the thread published.
        ASSERT_TRUE(QTest::qWaitFor([doc] { return doc->m_tranThread->SimulatedTime() > 0; }, 10000));
        EXPECT_EQ(Http("ZQ9_Pause"), "0");
        ASSERT_TRUE(main_remote_runs_test::PausedSoon(doc));
        // Read after the pause, when the time stands still; during the run it could move on
        // between this read and the reply compared with it.
        const double t = doc->m_tranThread->SimulatedTime();
        EXPECT_GT(t, 0);
        EXPECT_EQ(Http("ZQ9_IsRunning"), "0," + DoubleToStr(t).str());
        // A paused run does not count as running, so a second Pause is refused.
        EXPECT_EQ(Http("ZQ9_Pause"), "-1,simulation not running");

        // Continued with another step: marked for the run, not for the file.
        doc->m_modified = false;
        // With the marks cleared, the new step can reach max_step further down only through a mark
        // that this Continue sets.
        d->m_calc->cont_mask = 0;
        EXPECT_EQ(Http("ZQ9_Continue,step=2e-6"), "0");
        EXPECT_EQ(d->step, 2e-6);
        EXPECT_FALSE(doc->m_modified);
        EXPECT_TRUE(doc->IsTranRunning());
        EXPECT_EQ(doc->m_tranThread->m_mode, 3);
        EXPECT_EQ(Http("ZQ9_Stop"), "-1,simulation is running");
        // The time has to pass the old pause at t first, so that the run has really calculated
        // with the new step before it is paused again.
        ASSERT_TRUE(QTest::qWaitFor([doc, t] { return doc->m_tranThread->SimulatedTime() > t; }, 10000));
        EXPECT_EQ(Http("ZQ9_Pause"), "0");
        ASSERT_TRUE(main_remote_runs_test::PausedSoon(doc));
        // The run took the new step: the change was marked for it.
        EXPECT_EQ(d->m_calc->max_step, 2e-6);
        // A start while paused begins a new run.
        EXPECT_EQ(Http("ZQ9_Start"), "0");
        EXPECT_TRUE(doc->IsTranRunning());
        EXPECT_EQ(Http("ZQ9_Pause"), "0");
        ASSERT_TRUE(main_remote_runs_test::PausedSoon(doc));
        // Both commands are refused, the second because Continue knows no start item, and the run
        // must still be paused afterwards.
        EXPECT_EQ(Http("ZQ9_Continue,screen=0"), "-1,screen <= 0");
        EXPECT_EQ(Http("ZQ9_Continue,start=0"), "-1,invalid name");
        EXPECT_TRUE(guitest::Paused(*doc));
        // Stop is accepted now that the run is paused. It removes the thread, and IsRunning then
        // replies "0" without a time, which tells no run from a paused one.
        EXPECT_EQ(Http("ZQ9_Stop"), "0");
        EXPECT_EQ(doc->m_tranThread, nullptr);
        EXPECT_EQ(Http("ZQ9_IsRunning"), "0");
        remotetest::Finish(doc, boxes);
    });
}

TEST(MainRemoteRuns, ContinueMovesTheScreenAndSaveICKeepsTheEndState)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        // The window pauses at the end of each screen.
        ASSERT_EQ(Http("ZQ9_Start,screen=1e-3,step=1e-5"), "0");
        ASSERT_TRUE(main_remote_runs_test::PausedSoon(doc));
        CScale* scale = doc->m_tranSettings->m_scale;
        // The solver may end its screen within a step past it.
        EXPECT_NEAR(main_remote_runs_test::PausedAt(), 1e-3, 1e-5);
        // The screen is a length, not an end time: 2 ms from the old end at 1 ms makes the next
        // pause fall at 3 ms.
        EXPECT_EQ(Http("ZQ9_Continue,screen=2e-3"), "0");
        // The new start is exactly the end of the old screen, although the solver may have paused
        // slightly later.
        EXPECT_DOUBLE_EQ(scale->m_start, 1e-3);
        EXPECT_DOUBLE_EQ(scale->m_screen, 2e-3);
        ASSERT_TRUE(main_remote_runs_test::PausedSoon(doc));
        EXPECT_NEAR(main_remote_runs_test::PausedAt(), 3e-3, 1e-5);
        // C1 charged to 1 - exp(-3) of the step.
        EXPECT_EQ(Http("ZQ9_SaveIC"), "0");
        // SaveIC also ends the run, as the missing thread shows.
        EXPECT_EQ(doc->m_tranThread, nullptr);
        AnsiString reply;
        bool ok = false;
        // Reads the stored initial condition back as text through the component command, so the
        // saved value itself is checked and not just the reply of SaveIC.
        ASSERT_NE(doc->m_doc->m_cmps->ExecuteCommandCmps(0, "C1.IC", 0, AnsiString(), reply, ok, nullptr, nullptr),
                  nullptr);
        // The run ended at 3 ms, three time constants of 1 ms, so the expected voltage is 1 -
        // 0.0498, about 0.950.
        EXPECT_NEAR(std::stod(reply.str()), 1 - std::exp(-3.0), 2e-3);
        remotetest::Finish(doc, boxes);
    });
}

TEST(MainRemoteRuns, StartACChecksItsItemsAndSetsTheSource)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        CDoc* d = doc->m_doc;
        ASSERT_EQ(d->scale, 0);
        // Looked up before the commands run, to compare with the id that a source item stores in
        // the document.
        const int v1 = d->m_cmps->GetCmp("V1")->m_id;
        // With from=-10 and to=-1 both limits are negative, and the reply names from.
        struct Case {
            const char* line;
            const char* reply;
        } cases[] = {
            {"ZQ9_StartAC,from=0,to=1e6", "-1,from <= 0"},
            {"ZQ9_StartAC,from=10,to=1", "-1,to < from"},
            {"ZQ9_StartAC,from=-10,to=-1", "-1,from <= 0"},
            {"ZQ9_StartAC,source=R1", "-1,component R1 cannot be set as AC source"},
            {"ZQ9_StartAC,source=X9", "-1,component X9 not found"},
            {"ZQ9_StartAC,source=", "-1,invalid value"},
            {"ZQ9_StartAC,points=", "-1,invalid value"},
            {"ZQ9_StartAC,from=abc", "-1,invalid value format"},
            {"ZQ9_StartAC,alg=1", "-1,invalid name"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        // None of the refused items has left a trace: range, point count, source id and the
        // modified flag are as they were.
        EXPECT_EQ(d->from, 1);
        EXPECT_EQ(d->to, 1e6);
        EXPECT_EQ(d->points, 61);
        EXPECT_EQ(d->id, 0);
        EXPECT_FALSE(doc->m_modified);

        // A source set before a failing check stays set.
        EXPECT_EQ(Http("ZQ9_StartAC,source=v1,from=0"), "-1,from <= 0");
        // The command said v1 and the id is that of V1, so the component name is matched without
        // regard to case.
        EXPECT_EQ(d->id, v1);
        EXPECT_FALSE(doc->IsFreqRunning());

        // No source is given, so the run uses the V1 kept from the refused command. A point count
        // of 0 is raised to 1 instead of being refused.
        EXPECT_EQ(Http("ZQ9_StartAC,from=10,to=1e3,points=0"), "0");
        EXPECT_EQ(d->points, 1);
        EXPECT_EQ(d->from, 10);
        EXPECT_EQ(d->to, 1e3);
        EXPECT_TRUE(doc->m_modified);
        EXPECT_TRUE(QTest::qWaitFor([doc] { return !doc->IsFreqRunning(); }, 10000));
        EXPECT_EQ(Http("ZQ9_IsRunning"), "0");
        remotetest::Finish(doc, boxes);
    });
}

// The deferred stop reaches the document of the request, not the one that
// is active when the timer fires.
TEST(MainRemoteRuns, StopACStopsTheAnalysisOfItsOwnDocument)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* a = guitest::OpenLibRc();
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("Lib_rc.zq9").c_str(), false));
        CGuiDoc* b = MainForm->m_activeGuiDoc;
        // Both documents come from the same file but must be separate objects, or stopping one
        // could not be told from stopping the other.
        ASSERT_NE(b, a);
        guitest::ModalRecorder boxes;
        for (CGuiDoc* doc : {a, b}) {
            // The commands carry no document name, so the active document is switched to choose
            // which one starts its analysis.
            MainForm->m_activeGuiDoc = doc;
            // Long enough that it still runs when the timer fires.
            EXPECT_EQ(Http("ZQ9_StartAC,source=V1,points=3000000"), "0");
            ASSERT_TRUE(doc->IsFreqRunning());
            EXPECT_EQ(Http("ZQ9_IsRunning"), "1");
        }
        MainForm->m_activeGuiDoc = a;
        EXPECT_EQ(Http("ZQ9_StopAC"), "0");
        // Nothing stops inside the request.
        EXPECT_TRUE(a->IsFreqRunning());
        EXPECT_TRUE(MainForm->HTTPTimer->isActive());
        // Switched before control returns to the event loop, so the timer cannot have fired yet
        // and must do so while b is active.
        MainForm->m_activeGuiDoc = b;
        // The wait runs the event loop, which lets the timer fire. Afterwards a has stopped and b
        // still runs.
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainForm->HTTPTimer->isActive(); }, 5000));
        EXPECT_FALSE(a->IsFreqRunning());
        EXPECT_TRUE(b->IsFreqRunning());
        b->StopFreq();
        // Without an analysis nothing happens.
        EXPECT_EQ(Http("ZQ9_StopAC"), "0");
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainForm->HTTPTimer->isActive(); }, 5000));
        EXPECT_FALSE(b->IsFreqRunning());
        a->m_modified = false;
        b->m_modified = false;
        // A message box that appeared during the test counts as a failure and is reported with its
        // caption and text.
        for (const guitest::ShownBox& box : boxes.Shown())
            ADD_FAILURE() << box.caption.toStdString() << ": " << box.text.toStdString();
    });
}
