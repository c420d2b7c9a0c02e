/*
 * Runs the words that act on a document's windows (cursors, traces, show, display and silent) and
 * checks both the reply and the state they leave behind. Most tests open the RC circuit with
 * OpenLibRc, get its transient view and then read cursors, trace flags or window pointers
 * directly. Window and script flags are shared program state, so the order of commands within a
 * test matters, and later checks build on earlier ones. The last test runs a whole script and
 * compares the simulated charge curve with the formula.
 */
#include "CommandTest.h"
#include "GuiTest.h"

#include "CommandWords.h"
#include "Doc.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "MainScriptHost.h"
#include "Scope.h"
#include "ScriptCompiler.h"
#include "ScriptConsole.h"
#include "ScriptInterpreter.h"
#include "ScriptStop.h"
#include "Settings.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranThread.h"
#include "Traces.h"
#include "VarList.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_words_view_test {

using commandtest::Exec;

// Polls for up to five seconds while events are processed, as windows may open or close only after
// the command has replied. Both pointers must match at the same moment; a timeout returns false.
bool WindowsSettled(CGuiDoc* doc, bool tran, bool freq)
{
    return QTest::qWaitFor([=] { return (doc->m_tranWin != nullptr) == tran && (doc->m_freqWin != nullptr) == freq; },
                           5000);
}

}  // namespace main_words_view_test

TEST(MainWordsView, CursorsArePlacedInOrderAndShown)
{
    guitest::WithProgram([] {
        using main_words_view_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        MainForm->ActivateCircuit(doc);
        // With no active window kind the word is refused even though a document is open and
        // active.
        MainForm->m_activeWinKind = 0;
        EXPECT_EQ(Exec(cmConsole, "cursors 1m, 2m"), "No active window");
        CGuiTran* view = commandtest::ActiveTranView(doc);
        ASSERT_NE(view, nullptr);
        // Switched off first, so that placing the cursors has to turn them on.
        view->m_winSettings->m_cursors = false;
        // The positions come in falling order and are sorted: 5m, 1m puts the first cursor at 1 ms
        // and the second at 5 ms.
        EXPECT_EQ(Exec(cmConsole, "cursors 5m, 1m"), "OK");
        EXPECT_TRUE(view->m_winSettings->m_cursors);
        EXPECT_DOUBLE_EQ(view->m_cursor1->m_pos, 1e-3);
        EXPECT_DOUBLE_EQ(view->m_cursor2->m_pos, 5e-3);
        // The rows build on each other: shown is the state after the line, and a refused line
        // keeps the state of the row before. The "cursors off" ahead of the last row makes it
        // visible if the broken expression switched the cursors on.
        const struct {
            const char* line;
            const char* reply;
            bool shown;
        } cases[] = {
            {"cursors OFF", "OK", false},
            {"cursors On", "OK", true},
            {"cursors maybe", "fails: Wrong command data", true},
            {"cursors 1m, 2m, 3m", "fails: Wrong number of parameters", true},
            {"cursors", "fails: Wrong number of parameters", true},
            {"cursors off", "OK", false},
            {"cursors 1m, 2*(", nullptr, false},
        };
        // A null reply means that the error text is left open and only the "fails: " prefix is
        // required.
        for (const auto& k : cases) {
            const std::string reply = Exec(cmRemote, k.line);
            if (k.reply)
                EXPECT_EQ(reply, k.reply) << k.line;
            else
                EXPECT_EQ(reply.rfind("fails: ", 0), 0u) << k.line << ": " << reply;
            EXPECT_EQ(view->m_winSettings->m_cursors, k.shown) << k.line;
        }
        // A failed item moved nothing.
        EXPECT_DOUBLE_EQ(view->m_cursor1->m_pos, 1e-3);
        {
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "cursors on"), "fails: Simulation is running");
        }
        doc->m_modified = false;
    });
}

TEST(MainWordsView, TracesSetTheShownFlagsInListOrder)
{
    guitest::WithProgram([] {
        using main_words_view_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        // These two join the trace the document already has, which gives the three expected below.
        ASSERT_NE(doc->HTTPAddTrace("V", "R1", true), nullptr);
        ASSERT_NE(doc->HTTPAddTrace("I", "R1", true), nullptr);
        CGuiTran* view = commandtest::ActiveTranView(doc);
        ASSERT_NE(view, nullptr);
        CTraces* traces = view->m_traces;
        ASSERT_EQ(traces->GetSize(), 3);
        // The first two flags are the opposite of what "traces 1, 0" asks for, so both have to
        // change.
        const bool before[] = {false, true, false};
        for (int i = 0; i < 3; ++i) {
            traces->At(i)->m_plot = before[i];
            traces->At(i)->m_selected = i == 2;
        }
        SettingsForm->m_calls.Clear();
        ScopeForm->m_calls.Clear();
        EXPECT_EQ(Exec(cmConsole, "traces 1, 0"), "OK");
        EXPECT_TRUE(traces->At(0)->m_plot);
        EXPECT_FALSE(traces->At(1)->m_plot);
        // No item was given for the third trace, and it stays hidden.
        EXPECT_FALSE(traces->At(2)->m_plot);
        EXPECT_TRUE(SettingsForm->m_calls.Has("SetTraceCheckList"));
        // The one selected trace goes to the instrument window.
        EXPECT_TRUE(ScopeForm->m_calls.Has("SetTrace"));
        // Any text but 0 shows; items past the last trace are left out.
        EXPECT_EQ(Exec(cmConsole, "traces 0, yes, \" 0 \", 1, 1"), "OK");
        // Item by item: 0 hides the first trace, yes shows the second, and the quoted 0 hides the
        // third in spite of its blanks. The last two items have no trace to go to.
        EXPECT_FALSE(traces->At(0)->m_plot);
        EXPECT_TRUE(traces->At(1)->m_plot);
        EXPECT_FALSE(traces->At(2)->m_plot);
        traces->At(2)->m_selected = false;
        ScopeForm->m_calls.Clear();
        // Without items the word still succeeds and passes the selection on; as nothing is
        // selected now, the instrument window gets null.
        EXPECT_EQ(Exec(cmConsole, "traces"), "OK");
        EXPECT_TRUE(ScopeForm->m_calls.Has("SetTrace null"));
        MainForm->m_activeWinKind = 0;
        EXPECT_EQ(Exec(cmConsole, "traces 1"), "No active window");
        doc->m_modified = false;
    });
}

TEST(MainWordsView, ShowOpensTheNamedWindow)
{
    guitest::WithProgram([] {
        using main_words_view_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        // Must be null beforehand, or the check after "show FFT" could pass without the word
        // opening anything.
        ASSERT_EQ(doc->m_fftWin, nullptr);
        EXPECT_EQ(Exec(cmConsole, "show FFT"), "OK");
        EXPECT_NE(doc->m_fftWin, nullptr);
        EXPECT_EQ(Exec(cmConsole, "show Ac"), "OK");
        EXPECT_NE(doc->m_freqWin, nullptr);
        // Cleared so that the recorded ToolExecute can only stem from "show th".
        doc->m_calls.Clear();
        EXPECT_EQ(Exec(cmConsole, "show th"), "OK");
        EXPECT_TRUE(doc->m_calls.Has("ToolExecute 7"));
        EXPECT_EQ(Exec(cmConsole, "show scope"), "fails: Wrong command data");
        EXPECT_EQ(Exec(cmConsole, "show"), "fails: Wrong number of parameters");
        EXPECT_EQ(Exec(cmConsole, "show xy, ed"), "fails: Wrong number of parameters");
        {
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "show xy"), "fails: Simulation is running");
        }
        doc->m_modified = false;
    });
}

TEST(MainWordsView, DisplayClosesAndReopensTheWindowsItClosed)
{
    guitest::WithProgram([] {
        using main_words_view_test::Exec;
        // These flags are globals shared with other tests, and every one of them may be changed
        // below.
        guitest::Keep<bool> display(m_script_display), tran(m_script_display_tran), ac(m_script_display_ac),
            silent(m_script_silent);
        guitest::FreshDocuments();
        EXPECT_EQ(Exec(cmConsole, "silent on"), "fails: No document");
        EXPECT_EQ(Exec(cmConsole, "display on"), "fails: No document");
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        doc->OpenTran(true, false);
        doc->OpenFreq(false);
        ASSERT_TRUE(main_words_view_test::WindowsSettled(doc, true, false));
        // A stale value on purpose: the AC window is not open, so "display off" has to overwrite
        // this with false instead of leaving it.
        m_script_display_ac = true;
        EXPECT_EQ(Exec(cmScript, "display OFF"), "OK");
        EXPECT_FALSE(m_script_display);
        EXPECT_TRUE(m_script_display_tran);
        EXPECT_FALSE(m_script_display_ac);
        EXPECT_TRUE(main_words_view_test::WindowsSettled(doc, false, false));
        // Only the transient window comes back, because it is the only one noted as closed by the
        // word.
        EXPECT_EQ(Exec(cmScript, "display on"), "OK");
        EXPECT_TRUE(m_script_display);
        EXPECT_TRUE(main_words_view_test::WindowsSettled(doc, true, false));
        EXPECT_EQ(Exec(cmScript, "display maybe"), "fails: Wrong command data");
        EXPECT_EQ(Exec(cmScript, "display"), "fails: Wrong number of parameters");
        {
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "display off"), "fails: Simulation is running");
            // Unlike display, silent is accepted while a simulation runs.
            EXPECT_EQ(Exec(cmConsole, "silent on"), "OK");
        }
        // The refused "display off" must not have touched the flag.
        EXPECT_TRUE(m_script_display);
        EXPECT_TRUE(m_script_silent);
        EXPECT_EQ(Exec(cmConsole, "silent OFF"), "OK");
        EXPECT_FALSE(m_script_silent);
        EXPECT_EQ(Exec(cmConsole, "silent loud"), "fails: Wrong command data");
        EXPECT_EQ(Exec(cmConsole, "silent on, off"), "fails: Wrong number of parameters");
        doc->m_modified = false;
    });
}

TEST(MainWordsView, AScriptRunsTheRcChargeAndPlacesTheCursors)
{
    guitest::WithProgram([] {
        using main_words_view_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        guitest::Keep<bool> silent(m_script_silent);
        m_script_silent = false;
        // The cursors line needs the view that the tran line before it produces, so this also
        // checks that the statements run in order.
        commandtest::RunScript("tran 0, 5m, 10u;\ncursors 1m, 4m;");
        CGuiTran* view = doc->m_tranGuiTran;
        ASSERT_EQ(MainForm->GetActiveGuiTran(), view);
        EXPECT_TRUE(view->m_winSettings->m_cursors);
        EXPECT_DOUBLE_EQ(view->m_cursor1->m_pos, 1e-3);
        EXPECT_DOUBLE_EQ(view->m_cursor2->m_pos, 4e-3);
        CTrace* trace = view->m_traces->At(0);
        ASSERT_NE(trace, nullptr);
        const std::string name = trace->GetTraceName().str();
        // RC = 1 ms: V(C1) = 1 - exp(-t / 1 ms) within 0.2 % of the 1 V step.
        for (int k = 1; k <= 4; ++k) {
            const double t = k * 1e-3;
            // A trace name followed by a time replies the value there. std::to_string writes six
            // decimals, enough for whole milliseconds: 0.001000.
            const std::string got = Exec(cmRemote, name + " " + std::to_string(t));
            char* end = nullptr;
            const double v = std::strtod(got.c_str(), &end);
            // The whole reply has to be a number; an error text or trailing characters stop the
            // test here instead of being compared as 0.
            ASSERT_TRUE(end && *end == '\0' && end != got.c_str()) << got;
            // The expected values run from about 0.632 at 1 ms to about 0.982 at 4 ms.
            EXPECT_NEAR(v, 1 - std::exp(-t / 1e-3), 2e-3) << "t = " << t;
        }
        doc->m_modified = false;
    });
}
