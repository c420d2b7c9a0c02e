/*
 * Checks which simulation commands a CGuiDoc allows in each run state, and what several of them do
 * when carried out. Most commands take a bool first: false asks whether the command is possible,
 * true performs it, and the result tells whether it was allowed. CStateDoc sets up a run state
 * through flags and pointers, and Commands() lists the queries in the order that the rows of Y and
 * N letters follow. Forms, the script flag and the reminder preference are program-wide, so tests
 * put them back or hide them when done.
 */
#include "GuiTest.h"

#include "Calc.h"
#include "CirSettings.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "Event.h"
#include "FreqThread.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "MessagesWin.h"
#include "Preferences.h"
#include "Script.h"
#include "Sheet.h"
#include "Sheets.h"
#include "ToolWin.h"
#include "TranThread.h"
#include "TranWin.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_commands_test {

using guitest::WithProgram;

enum TState { sIdle, sPaused, sStepping, sAC, sDCSweep, sScript };

// The document in a run state without running anything: threads never
// started or stand-in pointers the commands only test.
class CStateDoc {
public:
    // The window and the thread are built from m_doc, which therefore has to be declared, and so
    // constructed, before them.
    explicit CStateDoc(TState state) : m_dcWin(nullptr, &m_doc, m_doc.m_dcSettings), m_thread(&m_doc)
    {
        // Paused and stepping both have a transient thread; what separates them is m_tranRunning,
        // set below for stepping alone.
        if (state == sPaused || state == sStepping)
            m_doc.m_tranThread = &m_thread;
        m_doc.m_tranRunning = state == sStepping;
        if (state == sAC)
            m_doc.m_freqThread = guitest::IdleThread<CFreqThread>(m_doc);
        if (state == sDCSweep) {
            m_doc.m_dcWin = &m_dcWin;
            m_dcWin.m_dcThread = guitest::IdleThread<CTranDCThread>(m_doc);
        }
        // Not a member of this class but shared by the whole program, so the destructor must reset
        // it or the next state would also look like a running script.
        m_script_running = state == sScript;
    }
    ~CStateDoc()
    {
        m_script_running = false;
        m_doc.m_tranThread = nullptr;
        m_doc.m_freqThread = nullptr;
        m_doc.m_dcWin = nullptr;
        m_dcWin.m_dcThread = nullptr;
    }
    // A copy would hold pointers to the first object's window and thread.
    CStateDoc(const CStateDoc&) = delete;
    CStateDoc& operator=(const CStateDoc&) = delete;

    CGuiDoc m_doc;

private:
    TToolWinForm m_dcWin;
    CTranThread m_thread;
};

struct SCommand {
    const char* name;
    std::function<bool(CGuiDoc&)> possible;
};

// The order is part of the contract with the state table: inserting or moving an entry shifts the
// meaning of the letters in its rows.
const std::vector<SCommand>& Commands()
{
    static const std::vector<SCommand> commands = {
        {"CirSettings", [](CGuiDoc& d) { return d.CirSettings(false); }},
        {"CirSheets", [](CGuiDoc& d) { return d.CirSheets(false); }},
        {"CirCheck", [](CGuiDoc& d) { return d.CirCheck(false); }},
        {"TransientStart", [](CGuiDoc& d) { return d.TransientStart(false); }},
        {"TransientStop", [](CGuiDoc& d) { return d.TransientStop(false); }},
        {"TransientPause", [](CGuiDoc& d) { return d.TransientPause(false); }},
        {"TransientContinue", [](CGuiDoc& d) { return d.TransientContinue(false); }},
        {"TransientMode", [](CGuiDoc& d) { return d.TransientMode(false, 1, nullptr); }},
        {"TransientSaveIC", [](CGuiDoc& d) { return d.TransientSaveIC(false); }},
        {"TransientLog", [](CGuiDoc& d) { return d.TransientLog(false); }},
        {"TransientSweep", [](CGuiDoc& d) { return d.TransientSweep(false); }},
        {"ACStart", [](CGuiDoc& d) { return d.ACStart(false); }},
        {"ACStop", [](CGuiDoc& d) { return d.ACStop(false); }},
        {"ACLog", [](CGuiDoc& d) { return d.ACLog(false); }},
        {"ACSweep", [](CGuiDoc& d) { return d.ACSweep(false); }},
    };
    return commands;
}

TEST(GuiDocCommands, WhatEachRunStateAllows)
{
    WithProgram([] {
        // One row per state, one letter per command in the order above.
        const struct {
            TState state;
            const char* name;
            // Needs one letter for each entry of Commands(), 15 in all, since the loop indexes it
            // by command. For example, the sixth letter is TransientPause and the seventh
            // TransientContinue: stepping has Y then N, paused has N then Y.
            const char* allowed;
        } rows[] = {
            {sIdle, "idle", "YYYYNNNYNYYYNYY"},
            {sPaused, "paused", "YYYYYNYYYYYYNYY"},
            {sStepping, "stepping", "NNNNYYNYNYNNNYN"},
            {sAC, "AC running", "NNNNNNNNNYNNYYN"},
            {sDCSweep, "DC sweep running", "NNNNNNNNNYNNNYN"},
            {sScript, "script running", "NNNNNNNNNNNNNNN"},
        };
        for (const auto& row : rows) {
            // A new object for each row, so that nothing set for one state reaches the next.
            CStateDoc s(row.state);
            for (size_t i = 0; i < Commands().size(); ++i)
                EXPECT_EQ(Commands()[i].possible(s.m_doc), row.allowed[i] == 'Y')
                    << row.name << ": " << Commands()[i].name;
        }
    });
}

TEST(GuiDocCommands, TheTableEdgeCases)
{
    WithProgram([] {
        {
            // A second pause before the thread acted on the first.
            CStateDoc s(sStepping);
            // The first call leaves a request pending, and while it is pending both asking and
            // pausing again are refused. No thread runs here to take the request, so the test
            // withdraws it by hand.
            EXPECT_TRUE(s.m_doc.TransientPause(true));
            EXPECT_FALSE(s.m_doc.TransientPause(false));
            EXPECT_FALSE(s.m_doc.TransientPause(true));
            s.m_doc.m_doc->m_calc->pause_request = false;
        }
        {
            // The display mode is reported whatever else forbids the command.
            CStateDoc s(sAC);
            // The current mode is 2, so asking about 2 reports true and asking about 3 reports
            // false, although both calls are refused while AC runs. The refused call must leave
            // m_tranMode at 2.
            s.m_doc.m_tranMode = 2;
            bool isMode = false;
            EXPECT_FALSE(s.m_doc.TransientMode(true, 2, &isMode));
            EXPECT_TRUE(isMode);
            EXPECT_FALSE(s.m_doc.TransientMode(false, 3, &isMode));
            EXPECT_FALSE(isMode);
            EXPECT_EQ(s.m_doc.m_tranMode, 2);
        }
        {
            CStateDoc s(sIdle);
            // The output pointer is optional; null is passed when the caller just wants to set the
            // mode.
            EXPECT_TRUE(s.m_doc.TransientMode(true, 4, nullptr));
            EXPECT_EQ(s.m_doc.m_tranMode, 4);
            // A running flag left behind by a thread that is gone.
            s.m_doc.m_tranRunning = true;
            // Even the plain query has an effect here: finding the flag set but no thread, it
            // clears the flag and then allows the command.
            EXPECT_TRUE(s.m_doc.CirSettings(false));
            EXPECT_FALSE(s.m_doc.m_tranRunning);
        }
        {
            // An element hanging at the cursor, a drag in progress.
            CStateDoc s(sIdle);
            CCurs* curs = s.m_doc.GetSheet(-1)->m_curs;
            // An element at the cursor blocks the sheets and check commands but not the settings.
            curs->m_elem = new CElement;
            EXPECT_FALSE(s.m_doc.CirSheets(false));
            EXPECT_FALSE(s.m_doc.CirCheck(false));
            EXPECT_TRUE(s.m_doc.CirSettings(false));
            // Removed before the mode is set, so that the refusal below is due to the drag alone.
            // A drag blocks the check but still allows the sheets.
            curs->ClearElem();
            curs->m_mode = 2;
            EXPECT_TRUE(s.m_doc.CirSheets(false));
            EXPECT_FALSE(s.m_doc.CirCheck(false));
            curs->m_mode = 0;
        }
    });
}

TEST(GuiDocCommands, ACheckWithoutRepairsLeavesNoUndoStepAndShowsTheMessages)
{
    WithProgram([] {
        CGuiDoc doc;
        MessagesWinForm->hide();
        // Taken before the check, because a check that repaired nothing must not leave the user an
        // empty undo step.
        const int steps = doc.m_undoCount;
        ASSERT_TRUE(doc.CirCheck(true));
        EXPECT_EQ(doc.m_undoCount, steps);
        EXPECT_EQ(doc.GetMessagesCount(), 0);
        // The window was hidden beforehand, so it is the check that opened it, even with no
        // messages to list.
        EXPECT_TRUE(MessagesWinForm->isVisible());
        EXPECT_EQ(MessagesWinForm->m_doc, &doc);
        EXPECT_TRUE(doc.m_doc->m_calc->cont_mask & 4);
        MessagesWinForm->hide();
    });
}

TEST(GuiDocCommands, TheLogicLevelsReminder)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // The preference outlives this test, so it is kept here, forced on for the cases and put
        // back at the end.
        const bool saved = AppLogicalLevelsReminder;
        AppLogicalLevelsReminder = true;
        int shown = 0;
        bool doNotShow = false;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            // Other modals are cancelled and not counted, so shown counts reminders alone.
            if (r.widget != CirSettingsForm)
                return ui::mrCancel;
            ++shown;
            // The handler answers in place of a real display, so the form's show code has to be
            // called by hand before its pages can be checked.
            CirSettingsForm->FormShow();  // what showing it runs
            // The form itself is not on screen, so the question is whether the panel would be
            // visible if the form were.
            EXPECT_TRUE(CirSettingsForm->LogicalPanel->isVisibleTo(CirSettingsForm));
            EXPECT_EQ(CirSettingsForm->SettingsPageControl->currentWidget(), CirSettingsForm->LogicalTabSheet);
            CirSettingsForm->LogicalLevelsReminderCheckBox->setChecked(doNotShow);
            return ui::mrOk;
        });
        // Stops the run again after checking that it began, so that the same document can be
        // started a second time.
        const auto start = [](CGuiDoc& doc) {
            ASSERT_TRUE(doc.TransientStart(true));
            ASSERT_NE(doc.m_tranThread, nullptr) << "the run starts however the reminder closed";
            doc.StopTran(true);
        };
        {
            // Without a logic component: no reminder.
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
            start(doc);
            EXPECT_EQ(shown, 0);
        }
        {
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("ElemY_logic.zq9")));
            start(doc);
            start(doc);
            // Two starts of one document raise the count from 0 to 1: the second start stays
            // silent although the preference is still on.
            EXPECT_EQ(shown, 1) << "once per document";
            EXPECT_TRUE(AppLogicalLevelsReminder);
        }
        // The handler holds this by reference, so the next reminder is closed with the box ticked.
        doNotShow = true;
        // Two new documents, so the once-per-document rule cannot hide a reminder. The first
        // brings the count to 2 and turns the preference off; the second must leave it at 2.
        for (int i = 0; i < 2; ++i) {
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("ElemY_logic.zq9")));
            start(doc);
        }
        EXPECT_EQ(shown, 2) << "never again after \"Do not show this reminder\"";
        EXPECT_FALSE(AppLogicalLevelsReminder);
        AppLogicalLevelsReminder = saved;
    });
}

TEST(GuiDocCommands, TheSweepPage)
{
    WithProgram([] {
        CGuiDoc doc;
        for (const bool tran : {true, false}) {
            SCOPED_TRACE(tran);
            // Cleared first, so that finding it ticked shows that the command did it.
            ScriptForm->SweepClearStorageCheckBox->setChecked(false);
            ASSERT_TRUE(tran ? doc.TransientSweep(true) : doc.ACSweep(true));
            EXPECT_TRUE(ScriptForm->isVisible());
            EXPECT_EQ(ScriptForm->PageControl->currentWidget(), ScriptForm->SweepTabSheet);
            EXPECT_EQ(ScriptForm->SweepPageControl->currentWidget(), ScriptForm->SweepLoopTabSheet);
            EXPECT_TRUE(ScriptForm->SweepClearStorageCheckBox->isChecked());
            // The two analysis boxes must be opposite. The second pass reuses the form as the
            // first left it, so ACSweep also has to clear the transient box.
            EXPECT_EQ(ScriptForm->SweepTranCheckBox->isChecked(), tran);
            EXPECT_EQ(ScriptForm->SweepFreqCheckBox->isChecked(), !tran);
        }
        ScriptForm->hide();
    });
}

}  // namespace gui_doc_commands_test
