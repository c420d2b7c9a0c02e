/*
 * Checks the command words that move run data in and out of the program: savedata, export, store,
 * storetext, clear, import and logdata. A test body runs inside guitest::WithProgram, opens the
 * Lib_rc circuit, sends text through Exec in console, remote or script mode, and compares the
 * reply string. The effect is then looked up in files written to a temporary folder or in the
 * document's trace objects. The words act on whichever view is active, so a test activates the
 * view it means before it sends a line. The delimiter setting and the script file name are
 * program-wide, so the tests that change them hold them in guitest::Keep.
 */
#include "CommandTest.h"
#include "GuiTest.h"

#include "CommandWords.h"
#include "Doc.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "ImportTraces.h"
#include "Main.h"
#include "Preferences.h"
#include "RemoteModal.h"
#include "Script.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"
#include "import/WaveWriters.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_words_data_test {

using commandtest::Exec;

// Lib_rc after a 5 ms transient run of the script words, its transient
// view active.
CGuiDoc* RunLibRc()
{
    // A failed open is handed back as null, because the ASSERT macros cannot be used in a function
    // that returns a value. Callers test the result with ASSERT_NE before they touch the document.
    CGuiDoc* doc = commandtest::OpenLibRc(true);
    if (!doc)
        return nullptr;
    // Script mode matters: there tran comes back once the run has reached the end of its screen,
    // so the data is complete when this helper returns. In console mode the reply comes while the
    // run still goes on. 5 ms in steps of 10 us is 500 steps.
    EXPECT_EQ(Exec(cmScript, "tran 0, 5m, 10u"), "OK");
    // Words such as export, store and savedata look for an active graph window and refuse without
    // one.
    commandtest::ActiveTranView(doc);
    return doc;
}

// Splits at newlines. A final newline adds no empty entry, and an empty text gives an empty
// vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The rows of a CSV table whose first two cells are numbers.
std::vector<std::pair<double, double>> Rows(const std::string& path)
{
    std::vector<std::pair<double, double>> rows;
    for (const std::string& line : Lines(guitest::ReadAll(path))) {
        // strtod leaves end at p when no number starts the line, which drops the header. A number
        // followed by anything but a comma is dropped too, so a table written with another
        // delimiter gives no rows, and the row counts in the tests also prove the comma.
        const char* p = line.c_str();
        char* end = nullptr;
        const double t = std::strtod(p, &end);
        if (end == p || *end != ',')
            continue;
        const char* q = end + 1;
        const double y = std::strtod(q, &end);
        // Further columns are ignored: "0,1,2" gives the pair (0, 1).
        if (end != q)
            rows.emplace_back(t, y);
    }
    return rows;
}

// Names come in storage order. After a run the first is "Run", the current one, followed by the
// stored copies in the order they were made.
std::vector<std::string> StoredNames(CGuiTran* view)
{
    std::vector<std::string> names;
    for (int i = 0; i < view->m_tran->GetStorageSize(); ++i)
        names.push_back(view->m_tran->GetStorageAt(i)->name.str());
    return names;
}

}  // namespace main_words_data_test

// The name is given as results.txt, yet the file is results.zqt from the transient view and
// results.zqf from the frequency view: the active view picks the extension, and one already typed
// is replaced.
TEST(MainWordsData, SaveDataForcesTheRunDataExtension)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = main_words_data_test::RunLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile results("results.txt");
        EXPECT_EQ(Exec(cmConsole, "savedata " + results.path), "OK");
        EXPECT_NE(guitest::ReadAll(results.folder + "/results.zqt").find("C1"), std::string::npos);
        EXPECT_EQ(Exec(cmConsole, "savedata"), "fails: No file name");
        // The reply names the path with the extension already put on, not the text as typed.
        EXPECT_EQ(Exec(cmConsole, "savedata /nonexistent/zq9/r"),
                  "fails: Error writing to the file /nonexistent/zq9/r.zqt");
        doc->OpenFreq(true);
        MainForm->ActivateForm(true, doc, doc->m_freqSettings);
        // Must hold before the next savedata: with the transient view still active the word would
        // write the .zqt file again and the .zqf check would mean nothing.
        ASSERT_EQ(MainForm->GetActiveGuiTran(), doc->m_freqGuiTran);
        EXPECT_EQ(Exec(cmConsole, "savedata " + results.path), "OK");
        // No ac word has run here, so the test asks for some content and not for a trace name.
        EXPECT_TRUE(guitest::ReadAll(results.folder + "/results.zqf").size() > 0);
        MainForm->ActivateCircuit(doc);
        // Activating the circuit and zeroing the window kind leaves no graph for the word to act
        // on. savedata then answers with the "fails: " prefix, while export and the store words
        // give the bare message.
        MainForm->m_activeWinKind = 0;
        EXPECT_EQ(Exec(cmConsole, "savedata " + results.path), "fails: No active window");
        doc->m_modified = false;
    });
}

// The items after the name are start, end and step, and both ends are part of the table. Leaving
// items out falls back first to a computed step and then to the view's own interval.
TEST(MainWordsData, ExportWritesTheViewsTracesAsACommaTable)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        guitest::Keep<int> delimiter(AppDelimiter);
        CGuiDoc* doc = main_words_data_test::RunLibRc();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Exec(cmConsole, "export"), "fails: No file name");
        guitest::TempFile table("t.txt");
        // Starts from a non-zero setting, so that the 0 found after the export is the word's own
        // doing.
        AppDelimiter = 1;
        EXPECT_EQ(Exec(cmConsole, "export " + table.path + ", 1m, 3m, 0.5m"), "OK");
        EXPECT_EQ(AppDelimiter, 0);
        const auto rows = main_words_data_test::Rows(table.folder + "/t.csv");
        // 1 ms to 3 ms by 0.5 ms is 1, 1.5, 2, 2.5 and 3 ms. The count is asserted first, as the
        // loop below would pass on an empty table.
        ASSERT_EQ(rows.size(), 5u);
        for (size_t i = 0; i < rows.size(); ++i) {
            const double t = 1e-3 + 0.5e-3 * static_cast<double>(i);
            EXPECT_NEAR(rows[i].first, t, 1e-9);
            // The charging curve with RC = 1 ms: 0.632 at 1 ms and 0.950 at 3 ms.
            EXPECT_NEAR(rows[i].second, 1 - std::exp(-t / 1e-3), 2e-3) << t;
        }
        // Two items: a hundredth of the interval as the step.
        EXPECT_EQ(Exec(cmConsole, "export " + table.path + ", 0, 1m"), "OK");
        // 1 ms / 100 is a 10 us step, so there are 100 steps and 101 rows with both ends.
        EXPECT_EQ(main_words_data_test::Rows(table.folder + "/t.csv").size(), 101u);
        // Without an interval: the view's, here between the cursors.
        EXPECT_EQ(Exec(cmConsole, "cursors 2m, 4m"), "OK");
        // The value 0 selects the stretch between the cursors, set to 2 ms and 4 ms just above.
        // The script test further down uses 1 for the visible screen.
        doc->m_tranSettings->m_interval = 0;
        EXPECT_EQ(Exec(cmConsole, "export " + table.path), "OK");
        const auto between = main_words_data_test::Rows(table.folder + "/t.csv");
        ASSERT_EQ(between.size(), 101u);
        EXPECT_NEAR(between.front().first, 2e-3, 1e-9);
        EXPECT_NEAR(between.back().first, 4e-3, 1e-9);
        // A zero step is refused as an export error rather than replaced by the default hundredth,
        // which is used when the step is left out.
        EXPECT_EQ(Exec(cmConsole, "export " + table.path + ", 0, 1m, 0"),
                  "fails: Error exporting to the file " + table.folder + "/t.csv");
        doc->OpenFreq(true);
        MainForm->ActivateForm(true, doc, doc->m_freqSettings);
        // In the frequency view a fourth item names the scale. The first three are valid here, so
        // the failure can be put down to "sideways".
        EXPECT_EQ(Exec(cmConsole, "export " + table.path + ", 10, 1k, 5, sideways"), "fails: Wrong frequency scale");
        MainForm->ActivateCircuit(doc);
        MainForm->m_activeWinKind = 0;
        EXPECT_EQ(Exec(cmConsole, "export " + table.path), "No active window");
        doc->m_modified = false;
    });
}

// store evaluates its item and labels the run with the result, so 2*3 becomes "6"; storetext keeps
// the characters as typed. Neither may open a box, which the recorder proves at the end.
TEST(MainWordsData, StoreLabelsTheRunAndClearDeletesTheStoredRuns)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = main_words_data_test::RunLibRc();
        ASSERT_NE(doc, nullptr);
        CGuiTran* view = doc->m_tranGuiTran;
        guitest::ModalRecorder boxes;
        EXPECT_EQ(Exec(cmConsole, "store 2*3"), "OK");
        EXPECT_EQ(Exec(cmConsole, "storetext 2*3"), "OK");
        // substr(7) cuts off as many characters as "fails: " has, so the evaluator's own message
        // for the same broken expression is compared without being spelled out here.
        EXPECT_EQ(Exec(cmConsole, "store 1+"), "fails: " + Exec(cmConsole, "1+").substr(7));
        // Three names and no more: the store that failed has added no entry.
        EXPECT_EQ(main_words_data_test::StoredNames(view), (std::vector<std::string>{"Run", "6", "2*3"}));
        EXPECT_EQ(Exec(cmConsole, "clear"), "OK");
        // The current run stays.
        EXPECT_EQ(main_words_data_test::StoredNames(view), std::vector<std::string>{"Run"});
        EXPECT_TRUE(boxes.Shown().empty());
        MainForm->ActivateCircuit(doc);
        MainForm->m_activeWinKind = 0;
        for (const char* word : {"store 1", "storetext a", "clear"})
            EXPECT_EQ(Exec(cmConsole, word), "No active window") << word;
        doc->m_modified = false;
    });
}

// Writes one small file per format into a single folder and imports them in turn. New traces go to
// the end of the list and become the selection, and the ones before them lose it.
TEST(MainWordsData, ImportReadsEachKindOfFileAndSelectsItsTraces)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        guitest::TempFile isf("ch1.isf");
        const std::string dir = isf.folder + "/";
        guitest::WriteAll(isf.path, wavewriters::Isf(wavewriters::IsfItems(1, "MSB", 4), {10, 11, 12, 13}));
        // The upper-case name also checks that the format is found whatever the case of the
        // extension.
        wavewriters::SWfm w;
        w.postStart = 8;
        w.step = 1e-6;
        w.curve = wavewriters::Samples16({2, 4, 6, 8}, false);
        guitest::WriteAll(dir + "W.WFM", wavewriters::Wfm(w));
        wavewriters::SBinWave b;
        b.label = "bin";
        b.values = {1, 2, 3};
        guitest::WriteAll(dir + "b.bin", wavewriters::Bin({b}));
        wavewriters::STrc t;
        t.samples = {1, 2, 3};
        guitest::WriteAll(dir + "l.trc", wavewriters::Trc(t));
        guitest::WriteAll(dir + "a.csv", "t,a\n0,1\n1e-3,2\n2e-3,3\n");
        // Five columns with a one-line header. Starting at the third column and taking two gives q
        // and r.
        guitest::WriteAll(dir + "m.csv", "t,p,q,r,s\n0,1,2,3,4\n1e-3,5,6,7,8\n2e-3,9,10,11,12\n");
        CTraces* traces = doc->m_doc->m_tran->m_traces;
        // The order counts: the settings and the last trace's name checked after the loop are
        // those of the m.csv case, so that case has to stay last.
        const struct {
            std::string line;
            int added;
        } cases[] = {
            {"import " + isf.path, 1},
            {"import " + dir + "W.WFM", 1},
            {"import " + dir + "b.bin", 1},
            {"import " + dir + "l.trc", 1},
            {"import " + dir + "a.csv", 1},
            // Two columns from the third, rows from the second (x: the default).
            {"import " + dir + "m.csv, 3, 2, x, -1, 1, 1, 0.001", 2},
        };
        guitest::ModalRecorder boxes;
        for (const auto& k : cases) {
            const int before = traces->GetSize();
            EXPECT_EQ(Exec(cmConsole, k.line), "OK") << k.line;
            // The document opens with one trace, so the list grows from 1 through five single
            // imports to 6, and the last case brings it to 8. A wrong count stops the test, since
            // the index check below relies on it.
            ASSERT_EQ(traces->GetSize(), before + k.added) << k.line;
            // Index before is the first new trace. In the first case trace 0 must be unselected
            // and trace 1 selected.
            for (int i = 0; i < traces->GetSize(); ++i)
                EXPECT_EQ(traces->At(i)->m_selected, i >= before) << k.line << " trace " << i;
        }
        EXPECT_EQ(ImportTracesForm->Settings().firstRow, 2);
        EXPECT_EQ(ImportTracesForm->Settings().firstColumn, 3);
        CTrace* last = traces->At(traces->GetSize() - 1);
        EXPECT_EQ(last->m_name.str(), "r");
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(Exec(cmConsole, "import"), "fails: No file name");
        // A bare name and a name with seven more items are accepted above; a name with two more is
        // refused for its count.
        EXPECT_EQ(Exec(cmConsole, "import a.csv, 1, 2"), "fails: Wrong number of parameters");
        doc->m_modified = false;
    });
}

// Two failures, a damaged file and a missing one, must give the same reply form and leave the
// traces as they were. Where the reason is told depends on the origin of the command: a box for
// the console, the request's messages for the link.
TEST(MainWordsData, AReaderThatFailsFailsTheWord)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        guitest::TempFile bad("x.isf");
        // The header announces 100 points of 2 bytes, which is 200 bytes, and the data is one byte
        // short at 199.
        guitest::WriteAll(bad.path, wavewriters::Isf(wavewriters::IsfItems(2, "MSB", 100), std::string(199, 'x')));
        const std::string table = bad.folder + "/missing.csv";
        // The two spaces before the file name belong to the expected reply.
        const std::string prefix = "fails: Error importing transient data from  ";
        for (const std::string& name : {bad.path, table}) {
            // A fresh recorder for each name, so that the count of one box applies to that import
            // alone.
            guitest::ModalRecorder boxes;
            EXPECT_EQ(Exec(cmConsole, "import " + name), prefix + name);
            // The reader says why in its own box.
            EXPECT_EQ(boxes.Shown().size(), 1u) << name;
        }
        // Over the link its message goes into the reply instead.
        guitest::ModalRecorder boxes;
        {
            // The request has to be alive during Exec to collect the message. The recorder stands
            // outside this block so it can show afterwards that no box appeared.
            CRemoteRequest request;
            EXPECT_EQ(Exec(cmRemote, "import " + bad.path), prefix + bad.path);
            EXPECT_NE(request.Scope().Messages().str().find("Wrong curve length"), std::string::npos);
        }
        EXPECT_TRUE(boxes.Shown().empty());
        // Still the one trace the document opened with: none of the three failed imports has added
        // anything.
        EXPECT_EQ(doc->m_doc->m_tran->m_traces->GetSize(), 1);
        doc->m_modified = false;
    });
}

// The first call with items opens the file, keeps the expressions and writes them as the header;
// later calls evaluate them, append a line and reply with it. The file and its expressions live in
// MainForm until CloseDataLog. A leading "+" adds to an existing file.
TEST(MainWordsData, TheDataLogWritesAHeaderThenOneLinePerCall)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = main_words_data_test::RunLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile log("log.csv");
        const std::string base = log.folder + "/log";
        // The base name has no extension; the word adds .csv, which is why log.path can be read
        // below.
        EXPECT_EQ(Exec(cmConsole, "logdata " + base + ", R1.R"), "fails: Command 'logdata' not allowed");
        EXPECT_EQ(Exec(cmScript, "logdata " + base), "fails: No log parameters");
        EXPECT_EQ(Exec(cmScript, "logdata +, " + base), "fails: No log parameters");
        EXPECT_EQ(Exec(cmScript, "logdata " + base + ", R1.R, right"), "OK");
        // The log is still open at this point, so the header has to be in the file already and not
        // in a buffer.
        EXPECT_EQ(guitest::ReadAll(log.path), "R1.R,right\n");
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        // The expected line is built with the program's own formatter from the value of R1 and the
        // right position, so it does not depend on how many digits get printed.
        const std::string line = sprintf3(1000, 12).str() + "," + sprintf3(traces->m_right, 12).str();
        // Later items are ignored: the first call's quantities are logged.
        EXPECT_EQ(Exec(cmScript, "logdata other, 1"), line);
        EXPECT_EQ(Exec(cmScript, "logdata"), line);
        EXPECT_EQ(guitest::ReadAll(log.path), "R1.R,right\n" + line + "\n" + line + "\n");
        MainForm->CloseDataLog();
        EXPECT_EQ(MainForm->m_logFile, nullptr);
        // The expressions have to go together with the file, otherwise the bare logdata below
        // would still find something to log.
        EXPECT_TRUE(MainForm->m_logExpressions.IsEmpty());
        // Closed: nothing is written until a new log is named.
        EXPECT_EQ(Exec(cmScript, "logdata"), "fails: No log parameters");
        EXPECT_EQ(Exec(cmScript, "logdata +, " + base + ", 2*3"), "OK");
        EXPECT_EQ(Exec(cmScript, "logdata"), "6");
        MainForm->CloseDataLog();
        // Adding to a file that exists keeps the old lines and writes no second header: only the 6
        // follows them, not "2*3".
        EXPECT_EQ(guitest::ReadAll(log.path), "R1.R,right\n" + line + "\n" + line + "\n6\n");
        EXPECT_EQ(Exec(cmScript, "logdata +, " + log.folder + "/new.txt, 2*3, delta"), "OK");
        MainForm->CloseDataLog();
        // With "+" and a file that does not exist yet the header is written after all, and the
        // typed .txt has become .csv.
        EXPECT_EQ(guitest::ReadAll(log.folder + "/new.csv"), "2*3,delta\n");
        EXPECT_EQ(Exec(cmScript, "logdata /nonexistent/zq9/log, 1"),
                  "fails: Error opening log file /nonexistent/zq9/log.csv");
        doc->m_modified = false;
    });
}

// Limits the size of files to make writes fail at two moments, at the header and at a later line
// of values.
TEST(MainWordsData, ALogWriteThatFailsIsReportedAndAFailedHeaderLeavesNoLog)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile log("full.csv");
        {
            guitest::FileSizeLimit full(4);
            // The header "123456,2" with its newline is 9 bytes, more than the 4 allowed.
            EXPECT_EQ(Exec(cmScript, "logdata " + log.path + ", 123456, 2"), "fails: Error writing to log file");
        }
        // After a failed header no log may stay open; otherwise the next call would be taken as a
        // further line and its items ignored.
        EXPECT_EQ(MainForm->m_logFile, nullptr);
        EXPECT_EQ(Exec(cmScript, "logdata " + log.path + ", 123456"), "OK");
        {
            // The file already holds the 7 bytes of "123456" and its newline, past the limit of 4,
            // so the line of values cannot be added.
            guitest::FileSizeLimit full(4);
            EXPECT_EQ(Exec(cmScript, "logdata"), "fails: Error writing to log file");
        }
        // Closed here by hand, because the test does not rely on a failed line to close the log.
        MainForm->CloseDataLog();
        doc->m_modified = false;
    });
}

// Runs a whole script that names its files without a folder, then reads both results back: the
// table against the theory, the run data through a second document.
TEST(MainWordsData, AScriptExportsAndSavesTheRcChargeBesideItself)
{
    guitest::WithProgram([] {
        using main_words_data_test::Exec;
        CGuiDoc* doc = commandtest::OpenLibRc(true);
        ASSERT_NE(doc, nullptr);
        guitest::TempFile script("rc.txt");
        const std::string text = "tran 0, 5m, 10u;\nexport rc;\nsavedata rc;\n";
        guitest::WriteAll(script.path, text);
        guitest::Keep<AnsiString> scriptFile(ScriptForm->m_fileName);
        // The plain name rc in the script is resolved beside this file, so both results land in
        // the temporary folder.
        ScriptForm->m_fileName = script.path.c_str();
        // The view's data interval: the visible screen.
        doc->m_tranSettings->m_interval = 1;
        commandtest::RunScript(text.c_str());
        const auto rows = main_words_data_test::Rows(script.folder + "/rc.csv");
        // Guards the loop below, which would pass without checking anything if the table were
        // empty.
        ASSERT_GE(rows.size(), 50u);
        // RC = 1 ms: V(C1) = 1 - exp(-t / 1 ms) within 0.2 % of the 1 V step.
        for (const auto& [t, v] : rows)
            EXPECT_NEAR(v, 1 - std::exp(-t / 1e-3), 2e-3) << "t = " << t;
        // The run data opens again in a document of its own, the same trace.
        CTrace* saved = doc->m_tranGuiTran->m_traces->At(0);
        const std::string name = saved->GetTraceName().str();
        const std::string values = Exec(cmRemote, name + " 0, 5m, 1m");
        // A comma shows that a list of values came back. Without this check two equal error
        // replies would satisfy the comparison at the end.
        ASSERT_NE(values.find(','), std::string::npos) << values;
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* again = MainForm->m_activeGuiDoc;
        // The new document has to be another one, or the reopened data would be compared with
        // itself.
        ASSERT_NE(again, doc);
        ASSERT_TRUE(again->m_tranGuiTran->OpenTraces((script.folder + "/rc.zqt").c_str()));
        CTraces* reopened = again->m_tranGuiTran->m_traces;
        ASSERT_EQ(reopened->GetSize(), 1);
        const std::string copy = reopened->At(0)->GetTraceName().str();
        // The reopened trace may carry more than the original name, so the test looks for the name
        // inside it.
        EXPECT_NE(copy.find(name), std::string::npos) << copy;
        EXPECT_EQ(reopened->At(0)->GetMaxT(), saved->GetMaxT());
        // A query reads from the active view, so the new document's view must be active before its
        // trace is asked for.
        commandtest::ActiveTranView(again);
        // Sampling at the same times and comparing the reply text demands equality to the printed
        // digits, not within a tolerance.
        EXPECT_EQ(Exec(cmRemote, "\"" + copy + "\" 0, 5m, 1m"), values);
        doc->m_modified = false;
        again->m_modified = false;
    });
}
