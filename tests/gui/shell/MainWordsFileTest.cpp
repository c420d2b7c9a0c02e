/*
 * Checks the command words that deal with documents, files and outside programs: open, save,
 * close, exit, saveic and cmd. Lines go through Exec in console, remote or script mode; replies
 * are compared in full, or by their opening words where the rest varies. The words work on
 * MainForm's active document, so a test opens one or clears them all first. Closing and exiting
 * may finish after the reply has come back, so those tests keep serving events until the documents
 * are gone.
 */
#include "CommandTest.h"
#include "GuiTest.h"

#include "CallLog.h"
#include "Cmp.h"
#include "Cmps.h"
#include "CommandWords.h"
#include "Doc.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Param.h"
#include "Preferences.h"
#include "RemoteModal.h"
#include "Script.h"
#include "TList.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_words_file_test {

using commandtest::Exec;

// Looks for the entry in MainForm's call log, which gathers calls over time. Clear the log before
// the action under test, or an earlier save is found.
bool SavedPreferences()
{
    return MainForm->m_calls->Has("save " + m_prefFileName.str() + " windows");
}

}  // namespace main_words_file_test

TEST(MainWordsFile, OpenAndSaveNameTheirFilesAndFailures)
{
    guitest::WithProgram([] {
        using main_words_file_test::Exec;
        guitest::FreshDocuments();
        EXPECT_EQ(Exec(cmConsole, "open"), "fails: No file name");
        EXPECT_EQ(Exec(cmConsole, "open /nonexistent/zq9/none.zq9"),
                  "fails: Error opening file /nonexistent/zq9/none.zq9");
        guitest::TempFile copy("copy.zq9");
        // Works on a copy, since the test saves over the document's own file and would otherwise
        // change the fixture.
        guitest::WriteAll(copy.path, guitest::ReadAll(guitest::Fixture("Lib_rc.zq9")));
        {
            guitest::ModalRecorder boxes;
            EXPECT_EQ(Exec(cmConsole, "open " + copy.path), "OK");
            EXPECT_TRUE(boxes.Shown().empty());
        }
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        // The document remembers where it came from; the nameless save below depends on it.
        EXPECT_EQ(doc->m_doc->m_doc_file.str(), copy.path);
        // Without a name the document goes to its own file.
        guitest::WriteAll(copy.path, "");
        // The file has just been emptied, so an R1 found in it can come only from the next save.
        // Modified sets the flag that a successful save has to clear.
        doc->Modified();
        EXPECT_EQ(Exec(cmConsole, "save"), "OK");
        EXPECT_FALSE(doc->m_modified);
        EXPECT_NE(guitest::ReadAll(copy.path).find("R1"), std::string::npos);
        const std::string other = copy.folder + "/other.zq9";
        // No CRemoteRequest is alive here, and a remote line may name a full path. The next test
        // holds one and sets HTTPFolder, and full paths are then refused.
        EXPECT_EQ(Exec(cmRemote, "save " + other), "OK");
        EXPECT_NE(guitest::ReadAll(other).find("R1"), std::string::npos);
        EXPECT_EQ(Exec(cmConsole, "save /nonexistent/zq9/x.zq9"), "fails: Error saving file /nonexistent/zq9/x.zq9");
        {
            // While this object lives the document counts as simulating, and save refuses even
            // though a file name is known.
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "save"), "fails: Simulation is running");
        }
        doc->m_modified = false;
    });
}

// With a request alive and HTTPFolder set, a plain name is looked up in that folder. Names that
// lead out of it by a full path or by "..", and names with a foreign extension, are refused before
// the word does its work.
TEST(MainWordsFile, OverTheLinkNamesStayInsideTheLinksFolder)
{
    guitest::WithProgram([] {
        using main_words_file_test::Exec;
        // HTTPFolder belongs to the whole program, so its value is held while the test points it
        // at a temporary folder.
        guitest::Keep<AnsiString> folder(HTTPFolder);
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        commandtest::ActiveTranView(doc);
        guitest::TempFile inside("in.zq9");
        HTTPFolder = inside.folder.c_str();
        CRemoteRequest request;
        EXPECT_EQ(Exec(cmRemote, "save in.zq9"), "OK");
        EXPECT_NE(guitest::ReadAll(inside.path).find("R1"), std::string::npos);
        // rfind with position 0 tests whether the reply begins with the text, leaving the rest of
        // the message open.
        EXPECT_EQ(Exec(cmRemote, "save ../out.zq9").rfind("fails: File name not allowed: ", 0), 0u);
        // This name stays inside the folder; its extension alone is the reason for the refusal.
        EXPECT_EQ(Exec(cmRemote, "save in.txt").rfind("fails: File name not allowed: ", 0), 0u);
        for (const char* line : {"open /etc/passwd", "savedata ../run", "export /tmp/table", "import ../../a.isf"})
            EXPECT_EQ(Exec(cmRemote, line).rfind("fails: File name not allowed: ", 0), 0u) << line;
        EXPECT_EQ(Exec(cmRemote, "open in.zq9"), "OK");
        // The name in.zq9 has been completed with the folder, and the document keeps the full
        // path.
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_file.str(), inside.path);
        doc->m_modified = false;
    });
}

TEST(MainWordsFile, CloseDiscardsChangesWithoutAQuestion)
{
    guitest::WithProgram([] {
        using main_words_file_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        {
            commandtest::RunningTran running(doc);
            EXPECT_EQ(Exec(cmConsole, "close"), "fails: Simulation is running");
        }
        // Marks the document as changed, so that a question would be due if the word did not
        // suppress it.
        doc->Modified();
        guitest::ModalRecorder boxes;
        EXPECT_EQ(Exec(cmScript, "close"), "OK");
        // The reply may come before the document is gone, so the test serves events for up to 5 s
        // until the count is 0.
        EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->m_guiDocs->Count() == 0; }, 5000));
        EXPECT_TRUE(boxes.Shown().empty());
        // The flag must be down again after the close, or a later close by the user would also
        // skip its question.
        EXPECT_FALSE(MainForm->m_closeByCommand);
        EXPECT_EQ(Exec(cmConsole, "close"), "No active document");
    });
}

TEST(MainWordsFile, ExitClosesEverythingAndKeepsThePreferencesFile)
{
    // Exit takes the whole program down, so each mode gets a program of its own.
    for (const int mode : {cmConsole, cmRemote}) {
        guitest::WithProgram([mode] {
            using main_words_file_test::Exec;
            CGuiDoc* doc = commandtest::OpenLibRc();
            ASSERT_NE(doc, nullptr);
            doc->Modified();
            // A close of the window would save them now.
            ASSERT_TRUE(MainForm->m_startupLoaded);
            // Drops saves logged during the start, so that the last check sees only what exit
            // itself does.
            MainForm->m_calls->Clear();
            guitest::ModalRecorder boxes;
            EXPECT_EQ(Exec(mode, "exit"), "OK");
            // Over the link the window closes once the reply is on its way.
            EXPECT_EQ(MainForm->isVisible(), mode == cmRemote);
            EXPECT_TRUE(QTest::qWaitFor(
                [] { return !MainForm->isVisible() && MainForm->m_guiDocs->Count() == 0; }, 5000));
            EXPECT_EQ(MainForm->m_guiDocs->Count(), 0);
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_FALSE(main_words_file_test::SavedPreferences());
        });
    }
}

TEST(MainWordsFile, SaveICNeedsAPausedRun)
{
    guitest::WithProgram([] {
        using main_words_file_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Exec(cmConsole, "saveic"), "fails: No paused transient");
        // The run stops at 1 ms, which is one time constant of the circuit, so C1 stands at 1 -
        // 0.368 = 0.632 V.
        EXPECT_EQ(Exec(cmScript, "tran 0, 1m, 10u"), "OK");
        ASSERT_TRUE(guitest::Paused(*doc));
        EXPECT_EQ(Exec(cmConsole, "saveic"), "OK");
        // Saving the initial conditions also ends the paused run.
        EXPECT_EQ(doc->m_tranThread, nullptr);
        // C1 keeps the paused voltage, 1 - exp(-1) of the 1 V step.
        CCmp* c1 = doc->m_doc->m_cmps->GetCmp("C1");
        ASSERT_NE(c1, nullptr);
        CParam* ic = c1->GetParameter("IC");
        ASSERT_NE(ic, nullptr);
        // atof reads the leading number and ignores what follows, so a value written with a
        // suffix, such as 632m, would read as 632 and fail here.
        EXPECT_NEAR(std::atof(ic->GetParamText(false).c_str()), 1 - std::exp(-1.0), 2e-3);
        doc->m_modified = false;
    });
}

// The program is started directly with its items as arguments. An exit code of 0 gives OK, another
// code or a signal is named in the reply, and a failed start gives the system's error text.
TEST(MainWordsFile, CmdRunsTheProgramWithItsItemsAsGiven)
{
    guitest::WithProgram([] {
        using main_words_file_test::Exec;
        guitest::FreshDocuments();
        guitest::TempFile script("args.sh");
        const std::string out = script.folder + "/args.txt";
        // The script takes its first argument as the output file and writes the others one per
        // line, so an argument that was split or expanded shows up as different lines.
        guitest::WriteAll(script.path,
                          "#!/bin/sh\nout=$1\nshift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n");
        // Without the execute permission the script could not be started by its path.
        ASSERT_EQ(chmod(script.path.c_str(), 0700), 0);
        const struct {
            std::string line, reply;
        } cases[] = {
            {"cmd /bin/true", "OK"},
            {"cmd /bin/sh, -c, exit 3", "Return code 3"},
            {"cmd /bin/sh, -c, kill -9 $$", "Signal 9"},
            {"cmd /nonexistent/zq9/program", "No such file or directory"},
            // No search path: a bare name is not looked up.
            {"cmd true", "No such file or directory"},
            {"cmd", "fails: No file name"},
            {"cmd " + script.path + ", " + out + ", \"a b\", $HOME, *, ;ls", "OK"},
        };
        for (const auto& k : cases)
            EXPECT_EQ(Exec(cmScript, k.line), k.reply) << k.line;
        // "a b" has lost its quotes but is still one argument, and $HOME, * and ;ls arrive as
        // typed because no shell has handled them.
        EXPECT_EQ(guitest::ReadAll(out), "a b\n$HOME\n*\n;ls\n");
    });
}

TEST(MainWordsFile, CmdServesTheWindowsWhileItWaitsAndStopEndsIt)
{
    guitest::WithProgram([] {
        using main_words_file_test::Exec;
        guitest::FreshDocuments();
        // Counts timer ticks of 20 ms. In 0.3 s about 15 are due, and asking for more than 3
        // leaves room for a slow machine.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        EXPECT_EQ(Exec(cmScript, "cmd /bin/sh, -c, sleep 0.3"), "OK");
        EXPECT_GT(ticks, 3) << "events were served during the wait";
        // Stop pressed while the program runs: it is ended, the statement
        // fails as a stop does.
        ScriptForm->StopBtn->setEnabled(true);
        // This fires only because cmd serves events while it waits; a blocking wait would hold it
        // back until the program had ended.
        QTimer::singleShot(100, [] { ScriptForm->StopBtn->setChecked(true); });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Exec(cmScript, "cmd /bin/sleep, 30"), "fails: ");
        // The program would sleep for 30 s, so coming back within 10 s shows it was ended early.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // The button belongs to the shared script window, so it is released again here.
        ScriptForm->StopBtn->setChecked(false);
        ScriptForm->UpdateScriptButtons();
    });
}
