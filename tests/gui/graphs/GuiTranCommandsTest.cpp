/*
 * Drives the menu commands and the log of a document's two graph views, transient and AC, and
 * checks the results in fields, dialogs and recorded calls. A command's first argument decides
 * what happens: false only asks whether it is possible and fills the checked mark, true carries it
 * out. The state tests put a document in a run state and ask, while the later ones execute and
 * then read the call logs of the view, its window or the settings form. The clipboard, the forms
 * and the script flag are shared by the whole program, so a test sets or clears those it depends
 * on first. The log tests come last and include one with two writing threads.
 */
#include "GuiTest.h"
#include "TraceSamples.h"

#include "Clipboard.h"
#include "Doc.h"
#include "FreqSweepThread.h"
#include "FreqWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "SaveTraces.h"
#include "Settings.h"
#include "TableGrid.h"
#include "Trace.h"
#include "TranThread.h"
#include "TranWin.h"
#include "Traces.h"
#include "ViewExportTraces.h"
#include "WinSettings.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_commands_test {

using guitest::AddTrace;
using guitest::ModalRecorder;
using guitest::WithProgram;

// A document is in exactly one of these states at a time. Running and paused both have a transient
// thread object and differ only in m_tranRunning.
enum TState { sIdle, sRunning, sPaused, sSweep, sScript };

// The document in a run state without running anything: a thread object
// never started, or stand-in pointers that the commands only test.
class CStateDoc {
public:
    // Passing &m_doc to the thread here works because members are built in the order of their
    // declaration, and m_doc is declared before m_thread.
    explicit CStateDoc(TState state) : m_thread(&m_doc)
    {
        // A paused transient keeps its thread pointer with m_tranRunning false. For sIdle nothing
        // is attached, so the pointers stay as CGuiDoc made them.
        if (state == sRunning || state == sPaused)
            m_doc.m_tranThread = &m_thread;
        m_doc.m_tranRunning = state == sRunning;
        if (state == sSweep)
            m_doc.m_freqSweepThread = guitest::IdleThread<CFreqSweepThread>(m_doc);
        // The script flag does not belong to the document. It is written for every state, so a
        // case without a script also turns off a flag left on earlier.
        m_script_running = state == sScript;
    }
    // The body runs before the members are destroyed, so m_doc no longer points to the thread
    // objects when its own destructor runs. Without this it would hold a pointer to m_thread,
    // which is destroyed first, and the script flag would stay on for later tests.
    ~CStateDoc()
    {
        m_script_running = false;
        m_doc.m_tranThread = nullptr;
        m_doc.m_freqSweepThread = nullptr;
    }
    // A copy's m_doc.m_tranThread would point into the source's m_thread, and whichever object
    // died first would clear the script flag for both.
    CStateDoc(const CStateDoc&) = delete;
    CStateDoc& operator=(const CStateDoc&) = delete;

    // Must stay declared before m_thread, which takes its address when built and is destroyed
    // before it.
    CGuiDoc m_doc;

private:
    CTranThread m_thread;
};

struct SCommand {
    const char* name;
    // Asks with false as the first argument, so calling it carries nothing out. The view is a
    // parameter, which lets one list serve both views of any document.
    std::function<bool(CGuiTran*)> possible;
};

// In the order of the letters of the tables below.
const std::vector<SCommand>& Commands()
{
    // Built on the first call and shared afterwards. Adding, removing or moving an entry shifts
    // the letters, so each expected string in WhatEachStateAllows has to change with it.
    static const std::vector<SCommand> commands = {
        {"Save...", [](CGuiTran* v) { return v->TranData(false, 0); }},
        {"View/Export...", [](CGuiTran* v) { return v->TranData(false, 1); }},
        {"Open...", [](CGuiTran* v) { return v->TranData(false, 2); }},
        {"Import from file...", [](CGuiTran* v) { return v->TranData(false, 3); }},
        {"Import from clipboard...", [](CGuiTran* v) { return v->TranData(false, 4); }},
        {"All traces", [](CGuiTran* v) { return v->TranAnnotate(false, 0); }},
        {"Selected traces", [](CGuiTran* v) { return v->TranAnnotate(false, 1); }},
        {"Selected and dimmed", [](CGuiTran* v) { return v->TranShowStorage(false, 1, nullptr); }},
        {"Annotations", [](CGuiTran* v) { return v->TranAnnotateShow(false, nullptr); }},
        {"Cursors", [](CGuiTran* v) { return v->TranShowCursors(false, nullptr); }},
        {"Table", [](CGuiTran* v) { return v->TranShowTable(false, false, nullptr); }},
        {"Floating table", [](CGuiTran* v) { return v->TranShowTable(false, true, nullptr); }},
        {"Legend", [](CGuiTran* v) { return v->TranShowLegend(false, nullptr); }},
    };
    return commands;
}

// Gives one letter per command, so a failed comparison shows by its position which command
// differs. In "NNYYYYNYYYYYY" the letters 1, 2 and 7 are N: "Save...", "View/Export..." and
// "Selected traces" are refused.
std::string Letters(CGuiTran* view)
{
    std::string got;
    for (const SCommand& c : Commands())
        got += c.possible(view) ? 'Y' : 'N';
    return got;
}

// A line break at the very end adds no empty line, but two breaks in a row do: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives an empty vector, so a caller that uses back() needs some text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(GuiTranCommands, WhatEachStateAllows)
{
    WithProgram([] {
        // One letter per command in the order of Commands().
        const struct {
            // The run state belongs to the document, so one expected string holds for both views:
            // a running AC sweep also blocks the data and annotate commands of the transient view.
            // A running transient blocks only the five data commands, a script blocks all
            // thirteen.
            TState state;
            const char* name;
            bool traces, selected, clipText;
            const char* expected;
        } cases[] = {
            {sIdle, "idle", true, true, true, "YYYYYYYYYYYYY"},
            {sIdle, "idle, no traces", false, false, true, "NNYYYYNYYYYYY"},
            {sIdle, "idle, nothing selected, empty clipboard", true, false, false, "YYYYNYNYYYYYY"},
            {sRunning, "transient running", true, true, true, "NNNNNYYYYYYYY"},
            {sPaused, "transient paused", true, true, true, "YYYYYYYYYYYYY"},
            {sSweep, "AC sweep running", true, true, true, "NNNNNNNYYYYYY"},
            {sScript, "script running", true, true, true, "NNNNNNNNNNNNN"},
        };
        for (const auto& c : cases) {
            // The clipboard outlives the document, so each case sets it, also to empty. The text
            // is one row of two numbers separated by a tab, enough for "Import from clipboard..."
            // to be offered.
            ui::SetClipboardText(c.clipText ? "1\t2" : "");
            // A new document per case keeps traces from adding up, and its destructor takes the
            // state back before the next case.
            CStateDoc s(c.state);
            for (CGuiTran* view : {s.m_doc.m_tranGuiTran, s.m_doc.m_freqGuiTran}) {
                // The selection is written in both directions, so the case does not depend on what
                // AddTrace leaves. Without traces nothing can be selected either, which is why
                // "Selected traces" is also N there.
                if (c.traces)
                    AddTrace(view, "A")->m_selected = c.selected;
                EXPECT_EQ(Letters(view), c.expected) << c.name << (view->m_isTran ? ", transient" : ", AC");
            }
        }
    });
}

// The checked marks are filled before the decision, so a disabled item
// shows the state; a refused command changes nothing.
TEST(GuiTranCommands, CheckedMarksFollowTheStateWhileAScriptRuns)
{
    WithProgram([] {
        // The same fields are expected to give the same marks in both states. Only the return
        // value differs: true when idle, false while a script runs.
        for (const TState state : {sIdle, sScript}) {
            CStateDoc s(state);
            CGuiTran* view = s.m_doc.m_tranGuiTran;
            view->m_storageMode = smDimmed;
            view->m_winSettings->m_annotations = true;
            view->m_winSettings->m_cursors = false;
            view->m_winSettings->m_legend = true;
            view->m_tableShown = true;
            view->m_tableSeparate = true;
            const bool allowed = state == sIdle;
            for (int mode = 0; mode < 3; ++mode) {
                // Starts as the opposite of the expected mark, so a call that leaves it untouched
                // fails. For smDimmed it starts false and must become true, for the other two
                // modes the reverse.
                bool checked = !(mode == smDimmed);
                EXPECT_EQ(view->TranShowStorage(false, mode, &checked), allowed);
                EXPECT_EQ(checked, mode == smDimmed) << mode;
            }
            // These too start opposite to what is expected. The table has two items for two
            // fields: with m_tableShown and m_tableSeparate both true, "Floating table" is checked
            // and "Table" is not.
            bool annotations = false, cursors = true, legend = false, docked = true, floating = false;
            EXPECT_EQ(view->TranAnnotateShow(false, &annotations), allowed);
            EXPECT_EQ(view->TranShowCursors(false, &cursors), allowed);
            EXPECT_EQ(view->TranShowLegend(false, &legend), allowed);
            EXPECT_EQ(view->TranShowTable(false, false, &docked), allowed);
            EXPECT_EQ(view->TranShowTable(false, true, &floating), allowed);
            EXPECT_TRUE(annotations);
            EXPECT_FALSE(cursors);
            EXPECT_TRUE(legend);
            EXPECT_FALSE(docked);
            EXPECT_TRUE(floating);
            // Each refused command would have changed something if carried out: another storage
            // mode, annotations off, the table docked. The unchanged fields therefore prove that
            // nothing was done before the refusal.
            if (state == sScript) {
                EXPECT_FALSE(view->TranShowStorage(true, smAll, nullptr));
                EXPECT_FALSE(view->TranAnnotateShow(true, nullptr));
                EXPECT_FALSE(view->TranShowTable(true, false, nullptr));
                EXPECT_EQ(view->m_storageMode, smDimmed);
                EXPECT_TRUE(view->m_winSettings->m_annotations);
                EXPECT_TRUE(view->m_tableShown && view->m_tableSeparate);
            }
        }
    });
}

// Each data command reaches what it binds: the two dialogs bound to the
// view, the file choice of "Open...", the importers of its kind.
TEST(GuiTranCommands, DataCommandsReachTheirDialogsAndImporters)
{
    WithProgram([] {
        // Needed for command 4, which is refused with an empty clipboard. The trace added below is
        // needed in the same way for commands 0 and 1.
        ui::SetClipboardText("1\t2");
        CGuiDoc doc;
        for (CGuiTran* view : {doc.m_tranGuiTran, doc.m_freqGuiTran}) {
            const bool tran = view->m_isTran;
            AddTrace(view, "A");
            // The two forms are shared, and the pass for the first view leaves them bound to it.
            // Clearing them shows that this pass did the binding.
            SaveTracesForm->m_guiTran = nullptr;
            ViewExportTracesForm->m_guiTran = nullptr;
            std::vector<std::string> shown;
            // Stands in for the user: notes class and title of each dialog in the order of
            // appearance and cancels it, so no file is chosen and no import is confirmed.
            ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
                shown.push_back(r.className.toStdString() + " " + r.widget->windowTitle().toStdString());
                return ui::mrCancel;
            });
            doc.m_calls.Clear();
            // The commands return true although their dialogs are cancelled, so the result does
            // not tell whether data was saved or loaded. Six commands give five dialogs: command 5
            // adds none.
            for (int command = 0; command < 6; ++command)
                EXPECT_TRUE(view->TranData(true, command)) << command;
            EXPECT_EQ(SaveTracesForm->m_guiTran, view);
            EXPECT_EQ(ViewExportTracesForm->m_guiTran, view);
            ASSERT_EQ(shown.size(), 5u);
            // rfind with position 0 tests for a prefix. The space after the class name ends it, so
            // a longer name with the same beginning would not match, and the title stays open.
            EXPECT_EQ(shown[0].rfind("TSaveTracesForm ", 0), 0u) << shown[0];
            EXPECT_EQ(shown[1].rfind("TViewExportTracesForm ", 0), 0u) << shown[1];
            EXPECT_NE(shown[2].find(tran ? "Open transient data" : "Open AC data"), std::string::npos) << shown[2];
            // The import's file choice, then the clipboard's table in the dialog of the view's kind.
            EXPECT_EQ(shown[3], "TOpenDialog Import Data");
            EXPECT_EQ(shown[4], tran ? "TImportTracesForm Import data from clipboard"
                                     : "TImportACTracesForm Import data from clipboard");
            // After the cancelled dialogs the document has recorded no call, so cancelling left it
            // alone.
            EXPECT_TRUE(doc.m_calls.Calls().empty());
        }
    });
}

// Asking for the placement the table has toggles it; the other placement
// moves a shown table or shows a hidden one there. The window stores the
// columns first and places the table.
TEST(GuiTranCommands, TableMovesBetweenDockedFloatingAndHidden)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.OpenTran(true, false);
        doc.OpenFreq(true);
        ASSERT_TRUE(doc.m_tranWin && doc.m_freqWin);
        const struct {
            // With shown true and asked equal to separate, the table is hidden and keeps its
            // placement: {true, true, true} gives {false, true}. Otherwise it ends up shown at the
            // asked placement: {false, true, false} gives {true, false}.
            bool shown, separate, asked;
            bool newShown, newSeparate;
        } cases[] = {
            {true, false, true, true, true},     // docked, "Floating table": floats
            {true, true, false, true, false},    // floating, "Table": docked again
            {true, false, false, false, false},  // docked, "Table": hidden
            {false, false, true, true, true},    // hidden, "Floating table": floats
            {true, true, true, false, true},     // floating, "Floating table": hidden
            {false, true, false, true, false},   // hidden floating, "Table": docked
        };
        for (CGuiTran* view : {doc.m_tranGuiTran, doc.m_freqGuiTran}) {
            ui::CCallLog& win = view->m_isTran ? doc.m_tranWin->m_calls : doc.m_freqWin->m_calls;
            TTableGrid* grid = view->m_isTran ? doc.m_tranWin->TableGrid : doc.m_freqWin->TableGrid;
            for (const auto& c : cases) {
                // The start state is written straight into the fields, so a row does not depend on
                // the result of the row before it.
                view->m_tableShown = c.shown;
                view->m_tableSeparate = c.separate;
                // Both logs are cleared after the setup, so they hold only what this one command
                // causes.
                win.Clear();
                SettingsForm->m_calls.Clear();
                ASSERT_TRUE(view->TranShowTable(true, c.asked, nullptr));
                EXPECT_EQ(view->m_tableShown, c.newShown) << c.shown << c.separate << c.asked;
                EXPECT_EQ(view->m_tableSeparate, c.newSeparate) << c.shown << c.separate << c.asked;
                // Asks for the placement the table now has. For a hidden table the mark must be
                // false even though m_tableSeparate still matches.
                bool checked = false;
                view->TranShowTable(false, c.newSeparate, &checked);
                EXPECT_EQ(checked, c.newShown);
                QWidget* form = view->m_isTran ? static_cast<QWidget*>(doc.m_tranWin) : doc.m_freqWin;
                // isVisibleTo asks whether the grid would be seen if the form were, so the check
                // does not depend on the window being on screen. A floating table must leave the
                // docked grid hidden.
                EXPECT_EQ(grid->isVisibleTo(form), c.newShown && !c.newSeparate);
                // The whole list is compared, so the order counts and a second repaint would fail
                // as well.
                EXPECT_EQ(win.Calls(), (std::vector<std::string>{
                                           view->m_isTran ? "GetTranTableSettings" : "GetFreqTableSettings",
                                           "ShowTable", "DrawPlot true"}));
                // The window refreshes the table page again and its scale
                // page with its repaint.
                const auto& pages = SettingsForm->m_calls.Calls();
                ASSERT_FALSE(pages.empty());
                EXPECT_EQ(pages.front(), "UpdateTable");
                EXPECT_EQ(pages.back(), view->m_isTran ? "UpdateTranHor" : "UpdateFreqScreen");
            }
        }
        doc.OpenTran(false, true);
        doc.OpenFreq(false);
    });
}

// "Annotate" works while a transient runs, turns the annotations on once
// and annotates the selected or all plotted traces; the switches flip
// their attribute and repaint.
TEST(GuiTranCommands, AnnotateAndSwitches)
{
    WithProgram([] {
        CStateDoc s(sRunning);
        CGuiTran* view = s.m_doc.m_tranGuiTran;
        // The annotations are read back from run 0, so the view is set to show that run and both
        // traces get run data before the first command.
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        CTrace* a = AddTrace(view, "A");
        CTrace* b = AddTrace(view, "B");
        for (CTrace* t : {a, b})
            t->CreateRunData(true);
        b->m_selected = true;
        // Off at the start, so the first "Annotate" has to turn them on and the second finds them
        // on. That is why a single "UpdateTranScreen" is expected after two commands.
        view->m_winSettings->m_annotations = false;
        SettingsForm->m_calls.Clear();
        ASSERT_TRUE(view->TranAnnotate(true, 1));
        EXPECT_TRUE(view->m_winSettings->m_annotations);
        // Annotating adds to what is there. Mode 1 touches only the selected b (a 0, b 1), then
        // mode 0 adds one to each (a 1, b 2).
        EXPECT_EQ(a->GetData(0)->m_annotations->GetAnnotationsSize(), 0);
        EXPECT_EQ(b->GetData(0)->m_annotations->GetAnnotationsSize(), 1);
        ASSERT_TRUE(view->TranAnnotate(true, 0));
        EXPECT_EQ(a->GetData(0)->m_annotations->GetAnnotationsSize(), 1);
        EXPECT_EQ(b->GetData(0)->m_annotations->GetAnnotationsSize(), 2);
        EXPECT_EQ(SettingsForm->m_calls.Calls(), std::vector<std::string>{"UpdateTranScreen"})
            << "the screen page is refreshed only when the annotations came on";
        EXPECT_FALSE(view->TranData(true, 2)) << "the data commands refuse during a run";

        const struct {
            const char* name;
            std::function<bool(bool*)> command;
            // Returns a reference, so the loop can both set the start value and read the result
            // through it.
            std::function<bool&()> attribute;
        } switches[] = {
            {"Annotations", [&](bool* c) { return view->TranAnnotateShow(true, c); },
             [&]() -> bool& { return view->m_winSettings->m_annotations; }},
            {"Legend", [&](bool* c) { return view->TranShowLegend(true, c); },
             [&]() -> bool& { return view->m_winSettings->m_legend; }},
            {"Cursors", [&](bool* c) { return view->TranShowCursors(true, c); },
             [&]() -> bool& { return view->m_winSettings->m_cursors; }},
        };
        for (const auto& sw : switches) {
            for (const bool before : {false, true}) {
                sw.attribute() = before;
                view->m_calls.Clear();
                bool checked = !before;
                ASSERT_TRUE(sw.command(&checked)) << sw.name;
                // When a switch is carried out, the mark reports the state before the change,
                // while the attribute already holds the new one. With before false, checked ends
                // false and the attribute true.
                EXPECT_EQ(checked, before) << sw.name;
                EXPECT_EQ(sw.attribute(), !before) << sw.name;
                const auto& calls = view->m_calls.Calls();
                const bool repainted = std::find(calls.begin(), calls.end(), "DrawTran true") != calls.end();
                // A "DrawTran true" is demanded of "Annotations" and "Legend" only. The cursors go
                // through the settings window, which the next test follows.
                EXPECT_TRUE(repainted || std::string(sw.name) == "Cursors") << sw.name;
            }
        }
    });
}

// The cursors switch hands the change to the settings window and then
// propagates the cursors (now on) or the screen (now off).
TEST(GuiTranCommands, CursorsSwitchGoesThroughTheSettingsWindow)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        for (const bool before : {false, true}) {
            view->m_winSettings->m_cursors = before;
            SettingsForm->m_calls.Clear();
            ASSERT_TRUE(view->TranShowCursors(true, nullptr));
            const auto& calls = SettingsForm->m_calls.Calls();
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), before ? "SetCursors false" : "SetCursors true");
            // Switching on must propagate the cursors exactly once, switching off not at all.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdateCursors"), before ? 0 : 1);
        }
    });
}

// A new log names its kind, the start and the file; lines follow it and
// the next start replaces the whole log.
TEST(GuiTranLog, StartAndAdd)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_doc->m_doc_file = "/tmp/folder/rc.zq9";
        for (CGuiTran* view : {doc.m_tranGuiTran, doc.m_freqGuiTran}) {
            // Left in the log on purpose: if StartLog kept it, the line count and the first line
            // below would be wrong.
            view->AddLog("old run");
            view->StartLog();
            view->AddLog("first");
            // One call with a line break inside counts as two lines, so the log has six: three of
            // the header, "first", "two" and "lines".
            view->AddLog("two\nlines");
            const std::vector<std::string> lines = Lines(view->GetLog().str());
            ASSERT_EQ(lines.size(), 6u);
            EXPECT_EQ(lines[0], view->m_isTran ? "Transient log" : "AC log");
            EXPECT_EQ(lines[1].rfind("Started : ", 0), 0u);
            EXPECT_GT(lines[1].size(), std::string("Started : ").size() + 8) << "a date and a time";
            EXPECT_EQ(lines[2], "File : /tmp/folder/rc.zq9");
            EXPECT_EQ(lines[3], "first");
            EXPECT_EQ(lines[4], "two");
            EXPECT_EQ(lines[5], "lines");
        }
        CGuiDoc unsaved;
        unsaved.m_tranGuiTran->StartLog();
        // Without a file name the line is still written, with nothing after the colon.
        EXPECT_EQ(Lines(unsaved.m_tranGuiTran->GetLog().str()).back(), "File : ");
    });
}

// Two threads append while the GUI thread reads the log and clears what
// it read (as the log window's Clear does): every line arrives whole,
// exactly once and in its thread's order, either in a cleared part or in
// the log at the end.
TEST(GuiTranLog, ThreadsAppendWhileTheGuiThreadReadsAndClears)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->SetLog("Transient log");
        constexpr int kLines = 3000;
        std::atomic<int> finished{0};
        auto writer = [&](char name) {
            for (int i = 0; i < kLines; ++i)
                view->AddLog(std::string(1, name) + " " + std::to_string(i));
            // Counted up after the writer's last line, so once the GUI thread sees 2, every line
            // has been appended.
            ++finished;
        };
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        std::string cleared;
        int replacements = 0;
        // Both writers may be done before the first check, so the second condition forces at least
        // one clear. Lines added after the last clear are still in the log and are read at the
        // end.
        while (finished < 2 || replacements == 0) {
            const AnsiString shown = view->GetLog();
            // Clearing takes the line break after the copy too.
            cleared += shown.str() + "\n";
            view->ClearShownLog(shown);
            ++replacements;
        }
        // The writers use view, finished and kLines of this scope, and a thread that is still
        // joinable when destroyed ends the program, so both are joined before the log is read for
        // the last time.
        a.join();
        b.join();
        const std::string all = cleared + view->GetLog().str();
        // The number expected next from each writer, index 0 for A and 1 for B. If next[0] is 4,
        // "A 5" means that a line was lost and "A 3" that one came twice.
        std::vector<int> next(2, 0);
        int header = 0;
        for (const std::string& line : Lines(all)) {
            // The break added after each copy can leave empty lines, for instance when the log was
            // empty at that moment. They carry no information.
            if (line.empty())
                continue;
            if (line == "Transient log") {
                ++header;
                continue;
            }
            ASSERT_TRUE(line.size() > 2 && (line[0] == 'A' || line[0] == 'B') && line[1] == ' ') << line;
            int& expected = next[static_cast<size_t>(line[0] - 'A')];
            ASSERT_EQ(line.substr(2), std::to_string(expected)) << "a line lost, torn or repeated";
            ++expected;
        }
        EXPECT_EQ(header, 1);
        // The order check cannot notice lines missing at the end, the final counts can: each
        // writer must have reached 3000.
        EXPECT_EQ(next, (std::vector<int>{kLines, kLines}));
    });
}

}  // namespace gui_tran_commands_test
