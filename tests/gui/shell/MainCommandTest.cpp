/*
 * Sends single command lines through Exec in console, script and remote mode and compares the
 * reply texts, since the same line may be allowed, refused or read differently in each mode. The
 * tests go from no document, through script variables and the active document's parameters, to
 * remote trace queries and a whole script. Most failures come back as text that starts with
 * "fails: ", though some replies carry the bare message. Tests that open a document clear
 * m_modified at their end, so that it doesn't count as changed when the program closes.
 */
#include "CommandTest.h"
#include "GuiTest.h"

#include "Calc.h"
#include "CommandWords.h"
#include "Data.h"
#include "Doc.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "MainScriptHost.h"
#include "Preferences.h"
#include "ScriptCompiler.h"
#include "ScriptConsole.h"
#include "ScriptInterpreter.h"
#include "ScriptStop.h"
#include "Trace.h"
#include "TranThread.h"
#include "VarList.h"
#include "globals.h"
#include "xml.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_command_test {

using commandtest::Exec;

// One exchange: the reply is compared as a whole, so it must hold the exact text with any "fails:
// " prefix.
struct Line {
    int mode;
    std::string line;
    std::string reply;
};

// The lines run in order and share their state, so a later reply may rest on an earlier
// assignment. A mismatch is reported with its mode and line, and the rest still run. Null vars
// means that no script variables are passed.
void ExpectReplies(const std::vector<Line>& lines, CVarList* vars = nullptr)
{
    for (const Line& l : lines)
        EXPECT_EQ(Exec(l.mode, l.line, vars), l.reply) << "mode " << l.mode << ": " << l.line;
}

}  // namespace main_command_test

TEST(MainCommand, LinesWithoutADocument)
{
    guitest::WithProgram([] {
        using main_command_test::Exec;
        guitest::FreshDocuments();
        ASSERT_EQ(MainForm->m_activeGuiDoc, nullptr);
        guitest::Keep<bool> allow(HTTPAllowRun);
        HTTPAllowRun = false;
        // The refusals differ by mode: logdata is barred from the console, while in a script it
        // gets as far as the check for a document; pause is the other way round.
        main_command_test::ExpectReplies({
            {cmConsole, "   ", ""},
            {cmConsole, "logdata x.csv, V(C1)", "fails: Command 'logdata' not allowed"},
            {cmScript, "logdata x.csv, V(C1)", "fails: No active document"},
            {cmScript, "pause", "fails: Command 'pause' not allowed"},
            {cmConsole, "pause", "fails: No active document"},
            {cmConsole, "close", "No active document"},
            {cmConsole, "clear", "fails: No document"},
            {cmConsole, "TRAN(1m)", "fails: No active document"},
            {cmRemote, "cmd ls", "fails: Command 'cmd' is not allowed"},
            {cmConsole, "1+2", "3"},
            {cmRemote, "2*(1+0.5)", "3"},
            {cmConsole, "x = 1", "fails: x not found"},
        });
        // Finding the prefix at position 0 is a starts-with test. The parser's wording is left
        // open, but there must be some after the prefix.
        EXPECT_EQ(Exec(cmConsole, "2*(1").rfind("fails: ", 0), 0u);
        EXPECT_GT(Exec(cmConsole, "2*(1").size(), std::string("fails: ").size());
        HTTPAllowRun = true;
        // Allowed, it runs the program by its path as given.
        EXPECT_EQ(Exec(cmRemote, "cmd /bin/true"), "OK");
    });
}

TEST(MainCommand, AssignmentsReachScriptVariables)
{
    guitest::WithProgram([] {
        using main_command_test::Exec;
        guitest::FreshDocuments();
        CVarList vars;
        // Five elements, so the valid indexes are 0 to 4; the size of 0 for n makes it a plain
        // variable.
        ASSERT_NE(vars.AddVar("x", nkDouble, 5), nullptr);
        ASSERT_NE(vars.AddVar("n", nkInt, 0), nullptr);
        // Each line builds on the ones before. x[4] goes from 7 to 7.5, so doubled it gives 15; n
        // becomes 3 and, shifted by two bits, 12. A bare x means element 0, which is why X[0] + n
        // is 2 + 12 = 14, and the capital X shows that case is ignored.
        main_command_test::ExpectReplies(
            {
                {cmScript, "x[5] = 1", "fails: x: array index too high"},
                {cmScript, "x[-1] = 1", "fails: x: negative array index"},
                {cmScript, "x[4] = 7", "7"},
                {cmScript, "x[2+2] += 0.5", "7.5"},
                {cmScript, "x = 2", "2"},
                {cmScript, "n = 7 / 2", "3"},
                {cmScript, "n <<= 2", "12"},
                {cmScript, "x[4] * 2", "15"},
                {cmScript, "X[0] + n", "14"},
            },
            &vars);
        SNumber got;
        // A value the command can't produce, so that the 13 below proves that the result was
        // written.
        SetDoubleNumber(&got, -1);
        EXPECT_EQ(Exec(cmScript, "n += 1", &vars, &got), "13");
        // The result may come back in another number kind, so it is converted before the double
        // member is read.
        ConvertNumber(&got, nkDouble);
        EXPECT_EQ(got.value.d, 13);
        // The console passes no variables.
        EXPECT_EQ(Exec(cmConsole, "n = 1"), "fails: n not found");
    });
}

TEST(MainCommand, ParametersOfTheActiveDocument)
{
    guitest::WithProgram([] {
        using main_command_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        // Both marks are cleared so that the assignment below is seen to set them.
        doc->m_modified = false;
        doc->m_doc->m_calc->cont_mask = 0;
        const std::string before = Exec(cmConsole, "R1.R");
        EXPECT_NE(before.rfind("fails", 0), 0u) << before;
        // Parameters reply in the engine's number text.
        EXPECT_EQ(Exec(cmConsole, "R1.R=2k"), "2e+3");
        EXPECT_EQ(Exec(cmConsole, "R1.R"), "2e+3");
        SNumber got;
        SetDoubleNumber(&got, 0);
        Exec(cmScript, "R1.R", nullptr, &got);
        EXPECT_DOUBLE_EQ(got.value.d, 2000);
        EXPECT_TRUE(doc->m_modified);
        // Only this bit is tested; the other bits of the mask are left open.
        EXPECT_EQ(doc->m_doc->m_calc->cont_mask & 4, 4);
        {
            // The document counts as running until the end of this block. Writing is refused but
            // reading still works, and the second reply shows that the refused 3k left no trace.
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "R1.R=3k"), "fails: Simulation is running");
            EXPECT_EQ(Exec(cmConsole, "R1.R"), "2e+3");
        }
        const std::string missing = Exec(cmConsole, "X9.R=1");
        EXPECT_EQ(missing.rfind("fails: ", 0), 0u) << missing;
        // The last 10 characters are exactly " not found"; what stands between prefix and ending
        // is left open.
        EXPECT_TRUE(missing.size() > 10 && missing.substr(missing.size() - 10) == " not found") << missing;
        // 2000 * 2 + 1 = 4001, again in the engine's number text.
        EXPECT_EQ(Exec(cmConsole, "R1.R * 2 + 1"), "4.001e+3");
        // The three spellings of one command reach the same word.
        for (const char* line : {"RUNUNTIL(t > 1m)", "rununtil t > 1m", "RunUntil \"t > 1m\""}) {
            // Emptied each time, so that a condition left by the previous spelling can't pass for
            // this one.
            doc->m_doc->pause_trigger_f = "";
            EXPECT_EQ(Exec(cmScript, line), "OK") << line;
            EXPECT_EQ(doc->m_doc->pause_trigger_f.str(), "t > 1m") << line;
        }
        // The command is accepted without a condition too.
        EXPECT_EQ(Exec(cmScript, "rununtil"), "OK");
        {
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmScript, "tran 1m"), "fails: Simulation is running");
            EXPECT_EQ(Exec(cmRemote, "ready"), "0");
        }
        doc->m_modified = false;
    });
}

TEST(MainCommand, RemoteTraceQueriesReplyValues)
{
    guitest::WithProgram([] {
        using main_command_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(commandtest::ActiveTranView(doc), nullptr);
        CTrace* trace = doc->HTTPAddTrace("V", "C1", true);
        ASSERT_NE(trace, nullptr);
        CData* data = trace->CreateRunData(true);
        // y = k at t = k * 0.1 ms.
        for (int k = 0; k <= 10; ++k)
            data->AddDataPoint(k * 1e-4, k);
        // The queries use the name the trace gives itself rather than a spelling fixed here.
        const std::string name = trace->GetTraceName().str();
        // The numbers are start, end and step, with both ends included: 0 to 5e-4 by 1e-4 makes
        // six values, each t / 1e-4.
        EXPECT_EQ(Exec(cmRemote, name + " 0, 5e-4, 1e-4"), "0,1,2,3,4,5");
        // A single number asks for the value at that one time.
        EXPECT_EQ(Exec(cmRemote, name + " 3e-4"), "3");
        EXPECT_EQ(Exec(cmRemote, "\"" + name + "\" 2e-4, 4e-4, 1e-4"), "2,3,4");
        const std::string all = Exec(cmRemote, name);
        // 100 commas mean 101 values, so a bare name replies with more than the 11 stored points.
        EXPECT_EQ(std::count(all.begin(), all.end(), ','), 100) << all;
        // A query that would build an endless text is refused first.
        EXPECT_EQ(Exec(cmRemote, name + " 0, 1, 1e-9"), "Number of points > 10000");
        EXPECT_EQ(Exec(cmRemote, name + " 0, 1e300, 1"), "Number of points > 10000");
        // Just over the limit: 1e-3 / 1e-7 is 10000 steps, which with both ends makes 10001
        // points.
        EXPECT_EQ(Exec(cmRemote, name + " 0, 1e-3, 1e-7"), "Number of points > 10000");
        // From the console the same line is an expression, not a query.
        const std::string console = Exec(cmConsole, name + " 0, 5e-4, 1e-4");
        EXPECT_NE(console, "0,1,2,3,4,5");
        // With "=" after the name it is an assignment.
        EXPECT_EQ(Exec(cmRemote, name + " = 1").rfind("fails: ", 0), 0u);
        doc->m_modified = false;
    });
}

TEST(MainCommand, RemoteACTraceQueriesTakeTheirScale)
{
    guitest::WithProgram([] {
        using main_command_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        doc->OpenFreq(true);
        ASSERT_NE(doc->m_freqGuiTran, nullptr);
        // The AC view has to be the active one for the queries below, which the next check
        // confirms.
        MainForm->ActivateForm(true, doc, doc->m_freqGuiTran->m_winSettings);
        ASSERT_EQ(MainForm->GetActiveGuiTran(), doc->m_freqGuiTran);
        CTrace* trace = doc->HTTPAddTrace("V", "C1", false);
        ASSERT_NE(trace, nullptr);
        CData* data = trace->CreateRunData(true);
        // Magnitude f / 10 and phase -f / 10 degrees at 10, 20, ... 100 Hz.
        for (int k = 1; k <= 10; ++k)
            data->AddFreqDataPoint(10.0 * k, k, -k);
        const std::string name = trace->GetTraceName().str();
        EXPECT_EQ(Exec(cmRemote, name + " 20"), "2");
        // Without a suffix the reply is the magnitude; ".phase" picks the phase, -3 at 30 Hz.
        EXPECT_EQ(Exec(cmRemote, name + ".phase 30"), "-3");
        EXPECT_EQ(Exec(cmRemote, name + " 10, 100, 10, lin"), "1,2,3,4,5,6,7,8,9,10");
        // Here the third number is the count of points, not a step as in transient queries. Two
        // points are just the ends, 10 and 100 Hz, with magnitudes 1 and 10. The scale word may be
        // in capitals.
        EXPECT_EQ(Exec(cmRemote, name + " 10, 100, 2, LOG"), "1,10");
        EXPECT_EQ(Exec(cmRemote, name + " 10, 100, 2, cubic"), "fails: Wrong frequency scale");
        EXPECT_EQ(Exec(cmRemote, name + " 10, 100, 20000, lin"), "Number of points > 10000");
        doc->m_modified = false;
    });
}

TEST(MainCommand, ScriptRunsThroughTheExecutor)
{
    guitest::WithProgram([] {
        using main_command_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        doc->m_modified = false;
        guitest::Keep<bool> silent(m_script_silent);
        m_script_silent = false;
        // The declaration and the script's own comment leave no line in the log expected below.
        const std::vector<std::string> lines =
            commandtest::RunScript("int n = 0;\nwhile (n < 3) n += 1; // count\nR1.R = 4k;\nC1.C = 470n;");
        EXPECT_EQ(Exec(cmConsole, "R1.R"), "4e+3");
        EXPECT_EQ(Exec(cmConsole, "C1.C"), "470e-9");
        SNumber r, c;
        SetDoubleNumber(&r, 0);
        SetDoubleNumber(&c, 0);
        Exec(cmScript, "R1.R", nullptr, &r);
        Exec(cmScript, "C1.C", nullptr, &c);
        // The tolerance is relative, one part in 1e12, to allow for rounding when 4k and 470n are
        // turned into doubles.
        EXPECT_NEAR(r.value.d, 4e3, 4e3 * 1e-12);
        EXPECT_NEAR(c.value.d, 470e-9, 470e-9 * 1e-12);
        EXPECT_TRUE(doc->m_modified);
        // The condition is logged four times, three times true and once false, and the body three
        // times with the new n. Lines from inside the loop are indented, and each assignment ends
        // with the value it stored.
        const std::vector<std::string> expected = {
            "<while>",       "  n < 3 :true", "  n += 1 :1",   "  n < 3 :true",     "  n += 1 :2",
            "  n < 3 :true", "  n += 1 :3",   "  n < 3 :false", "R1.R = 4k :4e+3", "C1.C = 470n :470e-9"};
        EXPECT_EQ(lines, expected);
        doc->m_modified = false;
    });
}
