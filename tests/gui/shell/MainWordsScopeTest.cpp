/*
 * Runs the scope words of the command console through Exec and checks the reply text, the state of
 * ScopeForm and the commands that reach a simulated instrument. SimBench names the simulated
 * library and a scenario file in environment variables; Play rewrites that file, so it has to come
 * before the word that opens the resource manager. What the instrument received is read back from
 * the log with Writes. Calls recorded by ScopeForm and a status text planted by the test show
 * whether a word got as far as the window.
 */
#include "CommandTest.h"
#include "GuiTest.h"

#include "CommandWords.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Scope.h"
#include "Data.h"
#include "GuiTran.h"
#include "Trace.h"
#include "Traces.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_words_scope_test {

using commandtest::Exec;

// The simulated instrument library as the program's, playing a scenario;
// its writes go to a log of the test's own.
class SimBench {
public:
    // The paths are member initialisers, so they are ready before the body passes them to setenv.
    SimBench()
    {
        setenv("ZQ9_VISA_LIBRARY", ZQ9_VISA_SIM_LIBRARY, 1);
        setenv("ZQ9_VISA_SIM", m_path.c_str(), 1);
    }
    // Without this a later test in the same process would still be directed to this bench's
    // scenario.
    ~SimBench()
    {
        unsetenv("ZQ9_VISA_LIBRARY");
        unsetenv("ZQ9_VISA_SIM");
    }
    // A copy would share the two files, and the first of the pair to be destroyed would unset the
    // variables for the other.
    SimBench(const SimBench&) = delete;
    SimBench& operator=(const SimBench&) = delete;
    // Read at the next resource-manager open, its counters afresh.
    void Play(const std::string& scenario)
    {
        // The last line carries a number that grows with each call, so playing the same scenario
        // twice still changes the file's text.
        guitest::WriteAll(m_path, "log " + m_log + "\n" + scenario + "\n# " + std::to_string(++m_plays) + "\n");
        // Emptied here so that Writes reports only what was sent since the latest Play.
        guitest::WriteAll(m_log, "");
    }
    // Keeps the log lines that start with "write " and cuts off those six characters: "write :RUN"
    // is returned as ":RUN". Other log lines are skipped, and an empty log gives an empty vector.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> out;
        std::istringstream in(guitest::ReadAll(m_log));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("write ", 0) == 0)
                out.push_back(line.substr(6));
        return out;
    }

private:
    // HOME has to be set, because a std::string cannot be built from the null pointer getenv
    // returns otherwise.
    std::string m_path = std::string(std::getenv("HOME")) + "/words-bench.txt";
    std::string m_log = std::string(std::getenv("HOME")) + "/words-bench.log";
    int m_plays = 0;
};

}  // namespace main_words_scope_test

TEST(MainWordsScope, WithoutInstrumentsTheIndexWordsReplyOrFail)
{
    guitest::WithProgram([] {
        using main_words_scope_test::Exec;
        guitest::FreshDocuments();
        main_words_scope_test::SimBench bench;
        // An empty scenario declares no resource, so the instrument list stays empty for the whole
        // test.
        bench.Play("");
        EXPECT_EQ(Exec(cmConsole, "scope.on"), "OK");
        EXPECT_TRUE(ScopeForm->isVisible());
        const std::string scanned = Exec(cmRemote, "scope.refresh");
        EXPECT_EQ(scanned, ScopeForm->StatusText().toStdString());
        // A bad index is a plain reply for scope.get but a failure for scope.select, so the
        // "fails: " prefix matters in each row.
        const struct {
            const char* line;
            const char* reply;
        } cases[] = {
            {"scope.getn", "0"},
            {"scope.get 0", "Wrong instrument index"},
            {"scope.get abc", "Wrong instrument index"},
            {"scope.get", "fails: Wrong number of parameters"},
            {"scope.select 0", "fails: Wrong instrument index"},
            {"scope.select 0, 1", "fails: Wrong number of parameters"},
            {"scope.wg.source 4", "fails: Wrong source number"},
            {"scope.wg.source -1", "fails: Wrong source number"},
            {"scope.wg.source x", "fails: Wrong source number"},
            {"scope.wg.source", "fails: Wrong number of parameters"},
            {"scope.clear", "No active window"},
        };
        for (const auto& k : cases)
            EXPECT_EQ(Exec(cmScript, k.line), k.reply) << k.line;
        ScopeForm->m_calls.Clear();
        // A planted text, so that the "ready" expected below can only be the status read back.
        ScopeForm->ScopeStatusBar->setText("ready");
        // Nothing is prepared from an empty list: the send says so.
        struct Reply {
            const char* line;
            const char* reply;
        } replies[] = {{"scope.wg.source 3", "ready"}, {"scope.wg.on", "OK"}, {"scope.wg.off", "OK"},
                       {"scope.wg.send", "No data to send"}, {"scope.status", "No data to send"}};
        // The order matters: scope.status comes last and finds the text that scope.wg.send left
        // behind. Source 3 is accepted here, while 4 was refused above.
        for (const Reply& r : replies)
            EXPECT_EQ(Exec(cmRemote, r.line), r.reply) << r.line;
        for (const char* call : {"WGSource 3", "WGState true", "WGState false", "WGSend"})
            EXPECT_TRUE(ScopeForm->m_calls.Has(call)) << call;
        ScopeForm->LogMemo->setPlainText("one\ntwo");
        EXPECT_EQ(Exec(cmConsole, "scope.log"), "one\ntwo");
        EXPECT_EQ(Exec(cmConsole, "scope.off"), "OK");
        EXPECT_FALSE(ScopeForm->isVisible());
    });
}

TEST(MainWordsScope, TheConsoleWordRepliesThisCommandsAnswerOnly)
{
    guitest::WithProgram([] {
        using main_words_scope_test::Exec;
        guitest::FreshDocuments();
        main_words_scope_test::SimBench bench;
        // The doubled backslash puts a literal \n into the scenario file as part of the reply; the
        // plain one after it ends the scenario line.
        const std::string keysight = "resource K::INSTR keysight\nreply :CHAN1:LAB? => \"VIN\"\\n\n";
        bench.Play(keysight);
        EXPECT_EQ(Exec(cmConsole, "scope.refresh"), "OK");
        EXPECT_EQ(Exec(cmConsole, "scope.getn"), "1");
        // rfind with position 0 is a prefix test, so whatever follows the resource name is left
        // open.
        EXPECT_EQ(Exec(cmConsole, "scope.get 0").rfind("K::INSTR", 0), 0u);
        EXPECT_EQ(Exec(cmConsole, "scope.select 0"), "OK");
        // Played again after the selection, so the commands below start with an empty log.
        bench.Play(keysight);
        EXPECT_EQ(Exec(cmRemote, "scope.cmd :CHAN1:LAB?"), "\"VIN\"");
        EXPECT_EQ(Exec(cmRemote, "scope.cmd :RUN"), "OK");
        EXPECT_EQ(Exec(cmRemote, "scope.cmd :CHAN1:LAB?"), "\"VIN\"");
        // A write that fails: its status, not the answer before it.
        bench.Play(keysight + "fail write 1\n");
        const std::string reply = Exec(cmRemote, "scope.cmd :CHAN1:LAB?");
        // The equality with the status below would not by itself exclude an old answer or a plain
        // success, so both are ruled out first.
        EXPECT_NE(reply, "\"VIN\"");
        EXPECT_NE(reply, "OK");
        EXPECT_EQ(reply, ScopeForm->StatusText().toStdString());
        // The failed write is logged exactly once: the command did reach the library and was not
        // sent a second time.
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":CHAN1:LAB?"});
    });
}

TEST(MainWordsScope, ActionsFromARunningScriptOnlyReplyTheStatus)
{
    guitest::WithProgram([] {
        using main_words_scope_test::Exec;
        guitest::FreshDocuments();
        main_words_scope_test::SimBench bench;
        bench.Play("resource K::INSTR keysight\n");
        EXPECT_EQ(Exec(cmConsole, "scope.refresh"), "OK");
        // Replayed to drop what the refresh may have logged; the empty log expected below then
        // speaks for the five actions alone.
        bench.Play("resource K::INSTR keysight\n");
        ScopeForm->m_calls.Clear();
        {
            // The flag has to be back at its old value after this block, since scope.run is
            // expected to act again there.
            guitest::Keep<bool> running(m_script_running);
            m_script_running = true;
            ScopeForm->ScopeStatusBar->setText("before");
            for (const char* line : {"scope.run", "scope.single", "scope.stop", "scope.read", "scope.image"})
                EXPECT_EQ(Exec(cmScript, line), "before") << line;
            EXPECT_TRUE(bench.Writes().empty());
            EXPECT_FALSE(ScopeForm->m_calls.Has("ReadData"));
        }
        // The same word outside a running script does send its command, which shows that the flag
        // alone held it back above.
        EXPECT_EQ(Exec(cmConsole, "scope.run"), "OK");
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":RUN"});
        // Read and image reach their handlers and reply the status without a box.
        guitest::ModalRecorder boxes;
        ScopeForm->ScopeStatusBar->setText("read");
        for (const char* line : {"scope.read", "scope.image"}) {
            const std::string reply = Exec(cmRemote, line);
            EXPECT_EQ(reply, ScopeForm->StatusText().toStdString()) << line;
        }
        EXPECT_TRUE(ScopeForm->m_calls.Has("ReadData"));
        EXPECT_TRUE(ScopeForm->m_calls.Has("ReadScreenshot"));
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

TEST(MainWordsScope, ClearEmptiesTheActiveViewsScopeTraces)
{
    guitest::WithProgram([] {
        using main_words_scope_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        // The run fills the trace with points; without them the emptiness check at the end would
        // prove nothing.
        EXPECT_EQ(Exec(cmScript, "tran 0, 1m, 10u"), "OK");
        CGuiTran* view = commandtest::ActiveTranView(doc);
        ASSERT_NE(view, nullptr);
        CTrace* trace = view->m_traces->At(0);
        ASSERT_GT(trace->m_data->m_count, 0);
        // Kept so that the trace can be turned back into what it was before the document goes
        // away.
        const int kind = trace->m_type, cmp = trace->m_cmpId;
        // The trace as the instrument window's read makes it.
        trace->m_type = ttScope;
        trace->m_cmpId = 0;
        {
            // Never refused while a run goes on.
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "scope.clear"), "OK");
        }
        // Only the points are gone. The trace object itself stays in the list, and the pointer is
        // still used below.
        EXPECT_EQ(trace->m_data->m_count, 0);
        trace->m_type = kind;
        trace->m_cmpId = cmp;
        doc->m_modified = false;
    });
}
