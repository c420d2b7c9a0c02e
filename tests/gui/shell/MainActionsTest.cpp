/*
 * Checks the main window's commands by triggering its named actions and reading back their state,
 * the windows and the menu bar. Each test runs inside WithProgram and begins with FreshDocuments,
 * so that windows and documents from elsewhere don't count. Action states are refreshed with
 * UpdateActionsNow before most checks of Enabled or Checked, because a change to a document or
 * window is not itself the refresh. The tests cover the Window menu's list, saving while a
 * simulation runs, the window toggles under a running script, and the merging of a document
 * window's menus.
 */
#include "GuiTest.h"

#include "Action.h"
#include "DocForm.h"
#include "Doc.h"
#include "ElemWin.h"
#include "FreqThread.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Preferences.h"
#include "Script.h"
#include "TranThread.h"
#include "CirWin.h"
#include "FreqWin.h"
#include "Globals.h"
#include "MenuMerger.h"
#include "ToolWin.h"
#include "TranWin.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_actions_test {

using guitest::WithProgram;


// The name must belong to an existing action: a failed lookup is reported with the name, but null
// is still returned and the callers use it at once.
ui::TAction* Action(const char* name)
{
    ui::TAction* a = MainForm->FindAction(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// The '&' that marks a menu's access key is taken out of a copy of the text, so the menus keep
// theirs.
std::vector<QString> BarTitles(QMenuBar* bar)
{
    std::vector<QString> titles;
    for (QAction* a : bar->actions())
        titles.push_back(a->text().remove('&'));
    return titles;
}

// The captions the Window menu lists, and whether "More Windows..." shows.
std::vector<QString> WindowList(bool& more)
{
    // The list is built on request, so it has to be rebuilt before the items Win1 to Win9 are
    // read.
    MainForm->CreateWindowList();
    std::vector<QString> captions;
    for (int k = 1; k <= 9; ++k) {
        ui::TAction* item = Action(QStringLiteral("Win%1").arg(k).toLatin1().constData());
        if (item->Visible())
            captions.push_back(item->Caption());
    }
    more = Action("WinMore")->Visible();
    return captions;
}

TEST(MainActions, TheWindowListHoldsNineAndThenMore)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // Starts as true, so that the false expected below must have been written by WindowList.
        bool more = true;
        EXPECT_TRUE(WindowList(more).empty());
        EXPECT_FALSE(more);
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* a = MainForm->m_activeGuiDoc;
        // The windows are opened in another order than the list shows them, which tells sorting by
        // kind from sorting by time of opening.
        a->OpenFreq(true);
        a->OpenXY(true);
        a->OpenTran(true, false);
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* b = MainForm->m_activeGuiDoc;
        b->OpenSmith(true);
        b->OpenTran(true, false);
        b->OpenFFT(true);
        b->OpenFreq(true);
        // Documents in order, each by window kind.
        std::vector<ui::TDocForm*> expected = {a->m_cirWin, a->m_tranWin, a->m_xyWin,  a->m_freqWin, b->m_cirWin,
                                               b->m_tranWin, b->m_fftWin, b->m_freqWin, b->m_smithWin};
        std::vector<QString> captions;
        for (ui::TDocForm* f : expected)
            captions.push_back(f->Caption());
        EXPECT_EQ(WindowList(more), captions);
        EXPECT_FALSE(more);
        // This is the tenth window: the nine captions stay as they were and only "More Windows..."
        // appears.
        b->OpenNy(true);
        EXPECT_EQ(WindowList(more), captions);
        EXPECT_TRUE(more);

        // Numbers count from 1, so 2 is the second entry of expected. Number 10 has no menu item
        // of its own but still reaches the tenth window.
        MainForm->ShowWindowList(2);
        EXPECT_EQ(MainForm->MdiArea()->activeSubWindow(), a->m_tranWin->SubWindow());
        MainForm->ShowWindowList(10);
        EXPECT_EQ(MainForm->MdiArea()->activeSubWindow(), b->m_nyWin->SubWindow());
    });
}

TEST(MainActions, SavingFollowsTheRunningState)
{
    WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* a = MainForm->m_activeGuiDoc;
        guitest::TempFile fa("a.zq9");
        a->m_doc->m_doc_file = fa.path.c_str();
        ui::UpdateActionsNow();
        EXPECT_TRUE(Action("FileSaveDocAction")->Enabled());
        EXPECT_FALSE(Action("FileSaveAllAction")->Enabled());

        // Ctrl+S during a run: disabled, and its execution does nothing.
        a->m_freqThread = guitest::IdleThread<CFreqThread>(*a);
        ui::UpdateActionsNow();
        EXPECT_FALSE(Action("FileSaveDocAction")->Enabled());
        {
            guitest::ModalRecorder none;
            // Execute must refuse by itself, without a message box, and the file checked below
            // must not appear.
            EXPECT_FALSE(Action("FileSaveDocAction")->Execute());
            EXPECT_TRUE(none.Shown().empty());
        }
        EXPECT_FALSE(std::filesystem::exists(fa.path));

        // Save all passes over the running document.
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* b = MainForm->m_activeGuiDoc;
        guitest::TempFile fb("b.zq9");
        b->m_doc->m_doc_file = fb.path.c_str();
        ui::UpdateActionsNow();
        // Save All was disabled with the first document alone; with a second one that can be saved
        // it is enabled, although the first is still running.
        EXPECT_TRUE(Action("FileSaveAllAction")->Enabled());
        EXPECT_TRUE(Action("FileSaveAllAction")->Execute());
        EXPECT_FALSE(std::filesystem::exists(fa.path));
        EXPECT_TRUE(std::filesystem::exists(fb.path));
        // Takes the idle thread off again, so that the document no longer counts as running when
        // the test ends.
        a->m_freqThread = nullptr;
    });
}

TEST(MainActions, WindowTogglesAndTheScriptLock)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // Hidden first, so that the first toggle is known to show the window and the second to
        // hide it.
        ElemWinForm->hide();
        ASSERT_TRUE(Action("WindowElemAction")->Execute());
        EXPECT_TRUE(ElemWinForm->isVisible());
        ASSERT_TRUE(Action("WindowElemAction")->Execute());
        EXPECT_FALSE(ElemWinForm->isVisible());
        // The flag is program-wide. It has to be cleared again before the next commands, which
        // must succeed.
        m_script_running = true;
        EXPECT_FALSE(Action("WindowElemAction")->Execute());
        EXPECT_FALSE(ElemWinForm->isVisible());
        m_script_running = false;

        // The script pages: exactly the shown one is checked.
        ASSERT_TRUE(Action("ToolsSweepAction")->Execute());
        ui::UpdateActionsNow();
        // Listed in the order of the pages, so index 2 is both the sweep action and the current
        // page of PageControl.
        const char* tools[] = {"ToolsScriptAction", "ToolsConsoleAction", "ToolsSweepAction",
                               "ToolsOptimizationAction"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Action(tools[i])->Checked(), i == 2) << tools[i];
        EXPECT_EQ(ScriptForm->PageControl->currentIndex(), 2);
        // A hidden window shows no page, so even the sweep action loses its check mark.
        ScriptForm->hide();
        ui::UpdateActionsNow();
        for (const char* t : tools)
            EXPECT_FALSE(Action(t)->Checked()) << t;

        // The Show commands need an active document.
        const char* shows[] = {"WindowShowCirAction", "WindowShowTranAction", "WindowShowACAction"};
        ui::UpdateActionsNow();
        for (const char* s : shows)
            EXPECT_FALSE(Action(s)->Enabled()) << s;
        ASSERT_TRUE(MainForm->FileNewDoc());
        ui::UpdateActionsNow();
        for (const char* s : shows)
            EXPECT_TRUE(Action(s)->Enabled()) << s;
        ASSERT_TRUE(Action("WindowShowTranAction")->Execute());
        EXPECT_NE(MainForm->m_activeGuiDoc->m_tranWin, nullptr);
    });
}

TEST(MainActions, ADockedWindowsMenusMergeIntoTheBar)
{
    WithProgram([] {
        guitest::FreshDocuments();
        QMenuBar* bar = MainForm->menuBar();
        const std::vector<QString> own = {"File", "Tools", "Window", "Help"};
        EXPECT_EQ(BarTitles(bar), own);

        auto* w = new ui::TDocForm(nullptr, "TestWin", "Test");
        // Added from group 7 down to 2, so the rising order on the bar must come from the group
        // numbers. They land between File and Tools, giving 4 + 6 = 10 titles.
        for (int g = 7; g >= 2; --g)
            w->AddMenu(QStringLiteral("G%1").arg(g), g);
        w->Dock(MainForm->MdiArea());
        w->ShowForm();
        EXPECT_EQ(BarTitles(bar),
                  (std::vector<QString>{"File", "G2", "G3", "G4", "G5", "G6", "G7", "Tools", "Window", "Help"}));
        // A menu of group 1 takes the place of File.
        w->AddMenu("MyFile", 1);
        // The menu was added after the window was shown, so the bar is merged again by hand. File
        // is replaced, not joined, and the count stays at 10.
        MainForm->m_menuMerger->Merge(w);
        EXPECT_EQ(BarTitles(bar).front(), "MyFile");
        EXPECT_EQ(BarTitles(bar).size(), 10u);

        // Floating: its own bar, and the main bar is the main window's.
        w->Dock(nullptr);
        w->ShowForm();
        MainForm->m_menuMerger->Merge(nullptr);
        EXPECT_EQ(BarTitles(bar), own);
        auto* ownBar = w->findChild<QMenuBar*>("OwnMenuBar");
        ASSERT_NE(ownBar, nullptr);
        // G2 to G7 and MyFile; the main window's menus are not among them.
        EXPECT_EQ(BarTitles(ownBar).size(), 7u);

        // Docked again and closed: the bar goes back.
        w->Dock(MainForm->MdiArea());
        w->ShowForm();
        EXPECT_EQ(BarTitles(bar).size(), 10u);
        ASSERT_TRUE(w->CloseForm());
        EXPECT_EQ(BarTitles(bar), own);
    });
}

}  // namespace main_actions_test
