/*
 * Checks the frequency window's actions against the state of the document's runs. The first test
 * fakes five run states one after another, forces an action update in each and appends one
 * character per action to two maps, so the finished strings can be compared with a table. The
 * second test executes the Tab action repeatedly and follows the document's phase mode. Both open
 * a floating window through OpenFreq and close it again before the document is destroyed.
 */
#include "GuiTest.h"
#include "TraceSamples.h"

#include "Action.h"
#include "Data.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "TranThread.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_commands_test {

using guitest::WithProgram;

// The order is also the column order of the table's strings; kStates is the number of states and
// must stay last. A new state needs one more character in both strings of every row.
enum TState { sIdle, sAC, sSweep, sTran, sScript, kStates };

// Every action's enabled and checked state after an update pass, in the
// states: idle with a run, small-signal AC running, AC sweep running,
// transient running, script running. The columns read in that order.
TEST(FreqCommands, ActionsFollowTheRunState)
{
    // Example: "11010" means enabled when idle, during small-signal AC and during a transient run,
    // but disabled during an AC sweep and a script. The five characters come from five separate
    // documents.
    const struct {
        const char* name;
        const char* enabled;
        const char* checked;
    } cases[] = {
            {"ACLogAction", "11110", "00000"},
            {"ACSettingsAction", "11110", "00000"},
            {"ACStartAction", "10000", "00000"},
            {"ACStopAction", "01100", "00000"},
            {"ACSweepAction", "10000", "00000"},
            {"ACToolsHistAction", "11111", "00000"},
            {"ACToolsNyAction", "11111", "00000"},
            {"ACToolsPopupAction", "11111", "00000"},
            {"ACToolsSmithAction", "11111", "00000"},
            {"FreqAddStorageAction", "10000", "00000"},
            {"FreqAnnotateAction", "00000", "00000"},
            {"FreqAnnotateAllTacesAction", "11010", "00000"},
            {"FreqAnnotateDeleteAllAction", "00000", "00000"},
            {"FreqCursHandAction", "11110", "00000"},
            {"FreqCursMoveAction", "11110", "11111"},
            {"FreqCursZoomAction", "11110", "00000"},
            {"FreqDataCopyAction", "10000", "00000"},
            {"FreqDataExportAction", "10000", "00000"},
            {"FreqDataImportAction", "10000", "00000"},
            {"FreqDataImportClipboardAction", "00000", "00000"},
            {"FreqDataOpenAction", "10000", "00000"},
            {"FreqDataPasteAction", "00000", "00000"},
            {"FreqDataSaveAction", "10000", "00000"},
            {"FreqDeleteStorageAction", "00000", "00000"},
            {"FreqFitScreenAction", "11010", "00000"},
            {"FreqHorMinusAction", "11010", "00000"},
            {"FreqHorPlusAction", "11010", "00000"},
            {"FreqHorScreenAction", "11010", "00000"},
            {"FreqImageCopyAction", "10000", "00000"},
            {"FreqLegendAction", "11110", "11111"},
            {"FreqMagAction", "11110", "00000"},
            {"FreqMagAndPhaseAction", "11110", "00000"},
            {"FreqMagPhaseAction", "11110", "11111"},
            {"FreqPreferencesAction", "11110", "00000"},
            {"FreqPrintAction", "10000", "00000"},
            {"FreqRedoAction", "00000", "00000"},
            {"FreqRemoveStorageAction", "10000", "00000"},
            {"FreqRenameStorageAction", "00000", "00000"},
            {"FreqSaveImageBmpAction", "10000", "00000"},
            {"FreqSaveImageJpgAction", "10000", "00000"},
            {"FreqSaveImagePngAction", "10000", "00000"},
            {"FreqScreenToCursorsAction", "11010", "00000"},
            {"FreqShow0StorageAction", "11110", "00000"},
            {"FreqShow1StorageAction", "11110", "11111"},
            {"FreqShow2StorageAction", "11110", "00000"},
            {"FreqShowAnnotationsAction", "11110", "00000"},
            {"FreqShowCursorsAction", "11111", "11111"},
            {"FreqShowFloatingTableAction", "11110", "00000"},
            {"FreqShowTableAction", "11110", "00000"},
            {"FreqTabAction", "11111", "00000"},
            {"FreqUndoAction", "00000", "00000"},
            {"FreqVertMinusAction", "11010", "00000"},
            {"FreqVertPlusAction", "11010", "00000"},
            {"FreqVertScreenAction", "11010", "00000"},
            {"WinFloatAction", "11111", "11111"},
    };
    WithProgram([&] {
        guitest::StopStartUpTimers();
        // The paste and clipboard import rows expect disabled actions, so the result must not
        // depend on what the clipboard held before.
        QApplication::clipboard()->clear();
        std::map<std::string, std::string> enabled, checked;
        for (int s = 0; s < kStates; ++s) {
            // A fresh document per state keeps one state's settings out of the next.
            CGuiDoc doc;
            // Declared after the document, so it is destroyed before it. The document's pointer to
            // it therefore has to be cleared before the end of the loop body.
            CTranThread thread(&doc);
            // One trace with data and one run, since some actions in the idle column depend on
            // there being a run.
            CTrace* t = guitest::AddTrace(doc.m_freqGuiTran, "V(C1)", 1);
            guitest::Fill(t->CreateRunData(true), 10, 1);
            doc.m_freqGuiTran->CreateRun();
            doc.m_freqSettings->m_floating = true;
            doc.OpenFreq(true);
            TFreqWinForm* w = doc.m_freqWin;
            // The thread object only has to exist for the document to count as running; no
            // analysis is needed. At most one of the four conditions below holds in a pass, and
            // none does for sIdle.
            if (s == sAC)
                doc.m_freqThread = guitest::IdleThread<CFreqThread>(doc);
            if (s == sSweep)
                doc.m_freqSweepThread = guitest::IdleThread<CFreqSweepThread>(doc);
            if (s == sTran) {
                doc.m_tranThread = &thread;
                doc.m_tranRunning = true;
            }
            // This flag is not part of the document and would outlive it, so it is reset right
            // after the states have been read.
            m_script_running = s == sScript;
            // Runs the update pass now, so that the states read below belong to the flags just
            // set.
            ui::UpdateActionsNow();
            for (ui::TAction* a : w->Actions()) {
                enabled[a->objectName().toStdString()] += a->Enabled() ? '1' : '0';
                checked[a->objectName().toStdString()] += a->Checked() ? '1' : '0';
            }
            m_script_running = false;
            // The document is put back to idle before its window is closed, and no pointer to the
            // local thread stays behind.
            doc.m_freqThread = nullptr;
            doc.m_freqSweepThread = nullptr;
            doc.m_tranThread = nullptr;
            doc.m_tranRunning = false;
            doc.OpenFreq(false);
        }
        // Catches an action that was added to the window but not to the table. It has to come
        // before the loop, because operator[] inserts an empty entry for an unknown name; that
        // empty string then fails the comparison for a row without an action.
        EXPECT_EQ(enabled.size(), std::size(cases));
        for (const auto& c : cases) {
            EXPECT_EQ(enabled[c.name], c.enabled) << c.name;
            EXPECT_EQ(checked[c.name], c.checked) << c.name;
        }
    });
}

// Tab cycles the phase display: magnitude only, phase over it, phase in a
// pane of its own, and round again.
TEST(FreqCommands, TabCyclesThePhaseModes)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_freqSettings->m_floating = true;
        doc.OpenFreq(true);
        TFreqWinForm* w = doc.m_freqWin;
        // Starts from magnitude only, whatever the document's default is. The fourth step, from 0
        // to 1 again, shows that the cycle goes on after wrapping round.
        doc.m_freqPhase = 0;
        ui::TAction* tab = w->FindAction("FreqTabAction");
        for (const int next : {1, 2, 0, 1}) {
            tab->OnExecute(tab);
            EXPECT_EQ(doc.m_freqPhase, next);
        }
        doc.OpenFreq(false);
    });
}

}  // namespace freq_commands_test
