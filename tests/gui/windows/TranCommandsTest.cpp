/*
 * Checks the commands of the transient window: which actions are enabled in which run state, what
 * the progress and status panels show, and what the popup items and storage deletion do. Most
 * tests use a TranFixture window and fake the run state with StateScope; one runs the RLC example
 * for real. Actions take their enabled state from an update pass, so ui::UpdateActionsNow has to
 * follow a change of state before an action is examined. Dialogs are answered by a handler given
 * to ui::Modal::SetHandler, which returns the previous one to be put back afterwards.
 */
#include "TranWinFixture.h"
#include "TraceSamples.h"

#include "Action.h"
#include "Annotation.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Event.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"
#include "StoreLock.h"
#include "TranText.h"
#include "TranThread.h"
#include "Tran.h"
#include "Utils.h"
#include "globals.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <cstdio>
#include <map>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_commands_test {

using guitest::TranFixture;
using guitest::WithProgram;

// The order is that of the columns in the strings of ActionsFollowTheRunState, and kStates is
// their number. A new state goes before kStates and needs one more character in each of those
// strings.
enum TState { sEmpty, sTraces, sRunning, sPaused, sSweep, sScript, kStates };

// The window's document put in a run state without running anything: a
// thread object never started, or a stand-in pointer only tested.
struct StateScope {
    // The thread is used for sRunning and sPaused only; in the other states the argument is
    // ignored and the document has no transient thread.
    StateScope(TranFixture& f, TState s, CTranThread* thread) : doc(f.doc)
    {
        // Running and paused both have a thread. Only m_tranRunning, set next, tells them apart.
        if (s == sRunning || s == sPaused)
            doc.m_tranThread = thread;
        doc.m_tranRunning = s == sRunning;
        if (s == sSweep)
            doc.m_freqSweepThread = guitest::IdleThread<CFreqSweepThread>(doc);
        // A global flag, not a member of the document, so without the destructor a script would
        // seem to run in the tests that follow.
        m_script_running = s == sScript;
    }
    // Resets everything whatever the state was. Declare the scope after the fixture and the
    // thread: it is then destroyed first, and the document lets go of the thread pointer before
    // the thread object is gone.
    ~StateScope()
    {
        m_script_running = false;
        doc.m_tranThread = nullptr;
        doc.m_tranRunning = false;
        doc.m_freqSweepThread = nullptr;
    }
    CGuiDoc& doc;
};

// A component's samples of the current run, selected, and a trace in a
// second pane, the panes maximized.
void Populate(TranFixture& f)
{
    CTrace* v = guitest::AddTrace(f.view, "V(R1)", 1);
    // Eleven points from 0 to 1 ms, with the index as value: i = 10 gives 10 at 1e-3 s, where
    // trace B ends too.
    for (int i = 0; i <= 10; ++i)
        v->CreateRunData(false)->AddDataPoint(i * 1e-4, i);
    v->m_selected = true;
    f.Curve("B", 0, 1e-3, 10, [](double t) { return t; }, 1);
    f.Panes(2);
    // This is why TranMaxActiveAction reads "011111" in the checked column: off in the empty
    // window and on in the five populated states.
    f.doc.m_awMaximized = true;
    // Last, so that the pass sees the traces, the panes and the maximized flag together.
    f.Pass();
}

// Every action's enabled and checked state after an update pass, in the
// states: idle without traces, idle with traces, running, paused, an AC
// sweep running, a script running. The columns read in that order.
TEST(TranCommands, ActionsFollowTheRunState)
{
    WithProgram([] {
        // For example, "001000" for TransientPauseAction means enabled only while running,
        // "000100" for TransientContinueAction only while paused, and "001100" for
        // TransientStopAction in both.
        const struct {
            const char* name;
            const char* enabled;
            const char* checked;
        } cases[] = {
            {"TranAddStorageAction", "010100", "000000"},
            {"TranAnnotateAction", "011100", "000000"},
            {"TranAnnotateAllTacesAction", "111100", "000000"},
            {"TranAnnotateDeleteAllAction", "000000", "000000"},
            {"TranCursHandAction", "111110", "000000"},
            {"TranCursMoveAction", "111110", "111111"},
            {"TranCursZoomAction", "111110", "000000"},
            {"TranDataCopyAction", "110100", "000000"},
            {"TranDataExportAction", "010100", "000000"},
            {"TranDataImportAction", "110100", "000000"},
            {"TranDataImportClipboardAction", "000000", "000000"},
            {"TranDataOpenAction", "110100", "000000"},
            {"TranDataPasteAction", "000000", "000000"},
            {"TranDataSaveAction", "010100", "000000"},
            {"TranDeleteStorageAction", "000000", "000000"},
            {"TranFitScreenAction", "111100", "000000"},
            {"TranHorMinusAction", "111100", "000000"},
            {"TranHorPlusAction", "111100", "000000"},
            {"TranHorScreenAction", "111100", "000000"},
            {"TranImageCopyAction", "110100", "000000"},
            {"TranMaxActiveAction", "011110", "011111"},
            {"TranPreferencesAction", "111110", "000000"},
            {"TranPrintAction", "110100", "000000"},
            {"TranRedoAction", "000000", "000000"},
            {"TranRemoveStorageAction", "110100", "000000"},
            {"TranRenameStorageAction", "000000", "000000"},
            {"TranSaveImageBmpAction", "110100", "000000"},
            {"TranSaveImageJpgAction", "110100", "000000"},
            {"TranSaveImagePngAction", "110100", "000000"},
            {"TranScreenToCursorsAction", "111100", "000000"},
            {"TranSeparateAction", "111110", "000000"},
            {"TranShow0StorageAction", "111110", "000000"},
            {"TranShow1StorageAction", "111110", "111111"},
            {"TranShow2StorageAction", "111110", "000000"},
            {"TranShowAnnotationsAction", "111110", "000000"},
            {"TranShowCursorsAction", "111111", "111111"},
            {"TranShowFloatingTableAction", "111110", "000000"},
            {"TranShowLabelsAction", "111110", "111111"},
            {"TranShowLegendAction", "111110", "000000"},
            {"TranShowSelectionAction", "111110", "000000"},
            {"TranShowTableAction", "111110", "000000"},
            {"TranTabAction", "111111", "000000"},
            {"TranToolsAmplAction", "111111", "000000"},
            {"TranToolsDCAction", "111111", "000000"},
            {"TranToolsEDAction", "111111", "000000"},
            {"TranToolsFFTAction", "111111", "000000"},
            {"TranToolsHistAction", "111111", "000000"},
            {"TranToolsPowerAction", "111111", "000000"},
            {"TranToolsXYAction", "111111", "000000"},
            {"TranUndoAction", "000000", "000000"},
            {"TranVertHomeAction", "111100", "000000"},
            {"TranVertMinusAction", "111100", "000000"},
            {"TranVertModeScreenAction", "111111", "000000"},
            {"TranVertModeSelectedAction", "111111", "000000"},
            {"TranVertModeTracesAction", "111111", "111111"},
            {"TranVertPlusAction", "111100", "000000"},
            {"TranVertScreenAction", "111100", "000000"},
            {"TransientContinueAction", "000100", "000000"},
            {"TransientLogAction", "111110", "000000"},
            {"TransientModeAllAction", "111100", "000000"},
            {"TransientModeContAction", "111100", "000000"},
            {"TransientModeScopeAction", "111100", "000000"},
            {"TransientModeScrollAction", "111100", "000000"},
            {"TransientModeSingleAction", "111100", "111111"},
            {"TransientPauseAction", "001000", "000000"},
            {"TransientSaveICAction", "000100", "000000"},
            {"TransientSettingsAction", "111110", "000000"},
            {"TransientStartAction", "110100", "000000"},
            {"TransientStopAction", "001100", "000000"},
            {"TransientSweepAction", "110100", "000000"},
            {"TransientToolsAction", "111111", "000000"},
            {"WinFloatAction", "111111", "111111"},
        };
        // Nothing to paste or import.
        QApplication::clipboard()->clear();
        // Each state appends one character under the action's name, so after the loop a string
        // holds the states in TState order and can be compared with the table directly.
        std::map<std::string, std::string> enabled, checked;
        for (int s = 0; s < kStates; ++s) {
            // A new window for each state, so no checked or enabled flag is carried over from the
            // state before.
            TranFixture f;
            if (s != sEmpty)
                Populate(f);
            // Built but not started. It stands between the fixture and the scope, so it outlives
            // the scope that lends it to the document.
            CTranThread thread(&f.doc);
            StateScope scope(f, TState(s), &thread);
            // Only after the scope has set the state; before this the actions still show the idle
            // window.
            ui::UpdateActionsNow();
            for (ui::TAction* a : f.win->Actions()) {
                enabled[a->objectName().toStdString()] += a->Enabled() ? '1' : '0';
                checked[a->objectName().toStdString()] += a->Checked() ? '1' : '0';
            }
        }
        // The number of actions is checked before the loop below, because operator[] adds an empty
        // string for an unknown name. A new action without a row changes this count, and a row
        // whose name no action has fails against its empty string.
        EXPECT_EQ(enabled.size(), 72u);
        EXPECT_EQ(std::size(cases), 72u);
        for (const auto& c : cases) {
            EXPECT_EQ(enabled[c.name], c.enabled) << c.name;
            EXPECT_EQ(checked[c.name], c.checked) << c.name;
        }
    });
}

// An action its update disabled does nothing when its execute handler is
// called anyway: nothing changes and no dialog opens.
TEST(TranCommands, DisabledActionsRefuseTheirExecute)
{
    WithProgram([] {
        for (const TState s : {sSweep, sScript}) {
            TranFixture f;
            Populate(f);
            CTranThread thread(&f.doc);
            StateScope scope(f, s, &thread);
            ui::UpdateActionsNow();
            // Gathers what the actions could change: time scale, cursor mode, display flags,
            // number of traces, history, and the scale and middle of each trace. An action that
            // changes something else is noticed only if that value is added here.
            auto state = [&f] {
                std::string st = std::to_string(f.scale->m_start) + " " + std::to_string(f.scale->m_screen) + " " +
                                 std::to_string(f.scale->m_vertMode) + " " + std::to_string(f.win->m_cursMode) + " " +
                                 std::to_string(f.doc.m_awMaximized) + std::to_string(f.doc.m_labelsShow) +
                                 std::to_string(f.doc.m_tranSelection) + std::to_string(f.settings->m_cursors) +
                                 std::to_string(f.settings->m_legend) + std::to_string(f.view->m_tableShown) + " " +
                                 std::to_string(f.traces->GetSize()) + " " +
                                 std::to_string(f.scale->m_history->Count());
                for (int i = 0; i < f.traces->GetSize(); ++i)
                    st += " " + std::to_string(f.traces->At(i)->m_scale) + "/" + std::to_string(f.traces->At(i)->m_mid);
                return st;
            };
            // Taken after the update pass, so that only the handlers called below can make a
            // difference.
            const std::string before = state();
            // An unexpected dialog fails the test by itself.
            int refused = 0;
            for (ui::TAction* a : f.win->Actions()) {
                if (a->Enabled())
                    continue;
                ++refused;
                // Calling the handler directly goes past the enabled flag, so the handler has to
                // test the run state itself.
                a->OnExecute(a);
            }
            // Keeps the test from passing emptily: if the update pass left the actions enabled,
            // the loop would call nothing and the state would of course be unchanged.
            EXPECT_GT(refused, 20) << s;
            EXPECT_EQ(state(), before) << s;
        }
    });
}

// The progress panel by run state: blinking lime and light green with the
// time while running, yellow while pausing or paused, the panel's own
// colour when stopped.
TEST(TranCommands, ProgressPanelShowsTheRunState)
{
    // RunStatus is called without a window, with plain values. The blink flag feeds itself: true
    // gives lime and returns false, the next call with false gives light green and returns true.
    // The states without blinking return true, so a run that starts from them begins with lime.
    // Pausing wins over running, as the third row sets both.
    const struct {
        bool thread, running, pause, blink;
        bool face;
        TColor color;
        const char* text;
        const char* hint;
        bool nextBlink;
    } cases[] = {
        {true, true, false, true, false, 0x00FF00, " t= 1.25e-3", "Running", false},
        {true, true, false, false, false, 0xCCFFCC, " t= 1.25e-3", "Running", true},
        {true, true, true, false, false, 0x00FFFF, "Pausing...", "Pausing...", true},
        {true, false, false, false, false, 0x00FFFF, " t= 1.25e-3", "Paused", true},
        {false, false, false, false, true, 0, "", "Stopped", true},
    };
    for (const auto& c : cases) {
        const TTranWinForm::SRunStatus s = TTranWinForm::RunStatus(c.thread, c.running, c.pause, c.blink, 1.25e-3);
        EXPECT_EQ(s.face, c.face) << c.hint;
        // With face set the panel keeps its own colour, so the 0 in the last row is only a filler
        // and is not compared.
        if (!c.face) {
            EXPECT_EQ(s.color, c.color) << c.hint;
        }
        EXPECT_EQ(s.text.str(), c.text) << c.hint;
        // The hint is a C string, so its characters are compared and not its address.
        EXPECT_STREQ(s.hint, c.hint);
        EXPECT_EQ(s.blink, c.nextBlink) << c.hint;
    }
    EXPECT_EQ(TTranWinForm::RunTimeText(0).str(), "00:00:00");
    // Seconds are cut, not rounded: 7.9 gives 07. Hours do not wrap at a day, as the 30 hours
    // below show.
    EXPECT_EQ(TTranWinForm::RunTimeText(3 * 3600 + 25 * 60 + 7.9).str(), "03:25:07");
    EXPECT_EQ(TTranWinForm::RunTimeText(30 * 3600).str(), "30:00:00");
}

// The cursor panels, the truncation note, the run time from the document
// and a status-menu click that toggles its panel.
TEST(TranCommands, StatusBarPanels)
{
    WithProgram([] {
        TranFixture f;
        TTranWinForm* w = f.win;
        // Six low bits set, which turns on the panels that the menu further down shows as checked.
        // The mask has to be set before the panels are created from it.
        f.view->m_statusPanels = 0x3F;
        w->CreateTranStatusPanels();
        f.view->m_cursor1->m_pos = 0.5e-3;
        f.view->m_cursor2->m_pos = 0.25e-3;
        // The interval is the second cursor minus the first: 0.25 ms - 0.5 ms = -0.25 ms, shown
        // with its sign.
        w->DisplayTranStatusCursors();
        EXPECT_EQ(w->TranLeftPanel->text().toStdString(), " " + sprintf3(0.5e-3, TableTimeDigits).str());
        EXPECT_EQ(w->TranIntervalPanel->text().toStdString(), " " + sprintf3(-0.25e-3, TableTimeDigits).str());
        // The second cursor is not right of the first: no frequency.
        EXPECT_TRUE(w->TranFreqPanel->text().isEmpty());
        // Now the second cursor is to the right: 1.5 ms - 0.5 ms = 1 ms, and 1 / 1 ms gives the
        // 1000 expected in the frequency panel.
        f.view->m_cursor2->m_pos = 1.5e-3;
        w->DisplayTranStatusCursors();
        EXPECT_EQ(w->TranFreqPanel->text().toStdString(), " " + sprintf3(1000, TableTimeDigits).str());

        // The run time is kept in days, hence the division by 86400. 3725 s are 1 hour, 2 minutes
        // and 5 seconds.
        f.doc.m_tranRunTime = 3725.0 / 86400;
        w->DisplayTranStatus();
        EXPECT_EQ(w->TranTimePanel->text().toStdString(), "01:02:05");
        EXPECT_EQ(w->TranProgressPanel->toolTip().toStdString(), "Stopped");
        {
            // The truncation flag is written under the store lock; the braces end the lock before
            // the status is displayed.
            const CStoreLock lock(f.doc.m_doc->m_tran);
            f.doc.m_doc->m_tran->m_truncated = true;
        }
        w->DisplayTranStatus();
        EXPECT_EQ(w->TranStatusPanel->text().toStdString(), " One or more traces have been truncated");

        // The menu shows the panels' state; a click takes the memory panel off.
        w->TranStatusPopupMenuPopup();
        QAction* memory = nullptr;
        for (QAction* a : w->TranStatusPopupMenu->actions()) {
            EXPECT_TRUE(a->isChecked()) << a->text().toStdString();
            if (a->text() == "Memory")
                memory = a;
        }
        // The pointer is used right away, so the test has to stop here if the menu has no such
        // item.
        ASSERT_NE(memory, nullptr);
        memory->trigger();
        // The memory panel is bit 1: 0x3F without 0x02 leaves 0x3D, and the other panels keep
        // their bits.
        EXPECT_EQ(f.view->m_statusPanels, 0x3F & ~(1 << 1));
        // Asks whether the panel would be seen if the window were shown, so the answer does not
        // depend on the window being on the screen.
        EXPECT_FALSE(w->TranMemoryPanel->isVisibleTo(w));
        // The check marks are brought up to date when the menu opens. The action found before is
        // read again, which relies on the popup handler keeping the menu's actions and not
        // building new ones.
        w->TranStatusPopupMenuPopup();
        EXPECT_FALSE(memory->isChecked());
    });
}

// A user's check on the example: F6 runs it (the progress panel green),
// it pauses at the screen end (yellow, " t= " and the time, the curve
// drawn), Space continues to the next screen, F7 stops it (grey,
// "Stopped"), and "Transient log..." shows the run's header.
TEST(TranCommands, StartPauseContinueStopAndLogOnTheRlcExample)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        CTrace* v = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(v, nullptr);
        doc->m_tranSettings->m_floating = true;
        doc->m_tranGuiTran->m_statusPanels |= 1;
        // In mode 0 the run pauses by itself at the screen end, which both waits below rely on.
        doc->m_tranMode = 0;
        doc->OpenTran(true, false);
        TTranWinForm* w = doc->m_tranWin;
        ASSERT_NE(w, nullptr);
        w->resize(800, 560);
        w->activateWindow();
        w->PaintBox->setFocus();
        // The first plot is finished before any key is sent, so that opening the window and
        // starting the run do not overlap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->PlotPending(); }, 2000));
        // Reads the palette anew at each call, since the panel changes colour during the run.
        auto colour = [w] { return w->TranProgressPanel->palette().color(QPalette::Window); };

        // The start action must be enabled by the time F6 arrives, and its state comes from this
        // pass. The same holds for the stop action before F7.
        ui::UpdateActionsNow();
        QTest::keyClick(w->PaintBox, Qt::Key_F6);
        ASSERT_NE(doc->m_tranThread, nullptr);
        // The panel blinks between two greens, and timing decides which one is met here.
        EXPECT_TRUE(colour() == QColor(0, 255, 0) || colour() == QColor(0xCC, 0xFF, 0xCC));
        EXPECT_EQ(w->TranProgressPanel->toolTip().toStdString(), "Running");
        // The screen end: paused, the curve drawn to 5 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->m_tranRunning && v->m_data && v->m_data->m_count > 100; },
                                    30000));
        // The running flag can drop before the window has shown the pause, so waiting events are
        // handled before the panel is read.
        QApplication::processEvents();
        EXPECT_EQ(colour(), QColor(255, 255, 0));
        EXPECT_EQ(w->TranProgressPanel->toolTip().toStdString(), "Paused");
        EXPECT_EQ(w->TranProgressPanel->text().left(4).toStdString(), " t= ");
        // Skips the four characters " t= " and reads the rest as a number of seconds.
        EXPECT_NEAR(std::stod(w->TranProgressPanel->text().mid(4).toStdString()), 5e-3, 1e-5);
        double last = 0, lastT = 0;
        ASSERT_TRUE(v->m_data->GetDataAt(v->m_data->m_count - 1, &lastT, &last, false));
        // The step that reached the screen end is kept.
        EXPECT_GE(lastT, 5e-3);
        // The last step may pass the screen end, but by less than 10 µs.
        EXPECT_LT(lastT, 5e-3 + 1e-5);

        // Space: on to the next screen end.
        const int count = v->m_data->m_count;
        QTest::keyClick(w->PaintBox, Qt::Key_Space);
        // Right after the key the run may still look paused, so the flag alone would end the wait
        // too early. More samples than before prove that the run went on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->m_tranRunning && v->m_data->m_count > count; }, 30000));
        ASSERT_TRUE(v->m_data->GetDataAt(v->m_data->m_count - 1, &lastT, &last, false));
        EXPECT_GE(lastT, 10e-3);
        EXPECT_LT(lastT, 10e-3 + 1e-5);

        ui::UpdateActionsNow();
        QTest::keyClick(w->PaintBox, Qt::Key_F7);
        // Stopping takes effect later than the key press: the document drops its thread when the
        // run has ended, and only then are the colour and text of the stopped state expected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_tranThread == nullptr; }, 10000));
        QApplication::processEvents();
        EXPECT_EQ(colour(), QApplication::palette().color(QPalette::Button));
        EXPECT_EQ(w->TranProgressPanel->toolTip().toStdString(), "Stopped");
        EXPECT_TRUE(w->TranProgressPanel->text().isEmpty());

        std::string shown;
        // The text is copied while the dialog is open, through the widget that the request
        // carries. A request without a widget or without a LogMemo leaves the string empty, which
        // the last check reports.
        const auto previous = ui::Modal::SetHandler([&](const ui::ModalRequest& r) {
            if (auto* memo = r.widget ? r.widget->findChild<QPlainTextEdit*>(QStringLiteral("LogMemo")) : nullptr)
                shown = memo->toPlainText().toStdString();
            return 2;
        });
        ui::UpdateActionsNow();
        ui::TAction* log = w->FindAction("TransientLogAction");
        ASSERT_TRUE(log->Enabled());
        log->OnExecute(log);
        // Put back at once, because the handler refers to local variables of this test.
        ui::Modal::SetHandler(previous);
        // rfind with position 0 looks at the beginning only. The start time that follows differs
        // from run to run and is not compared.
        EXPECT_EQ(shown.rfind("Transient log\nStarted : ", 0), 0u) << shown;
    });
}

// The text and annotation items act on what the right click found only
// while it is still there, and their dialogs run without the run-data lock.
TEST(TranCommands, TextAndAnnotationItemsFindTheirObjectAgain)
{
    WithProgram([] {
        TranFixture f;
        CTrace* a = f.Curve("A", 0, 1e-3, 10, [](double t) { return t * 1e3; });
        f.settings->m_annotations = true;
        auto* note = new CAnnotation(a->m_data);
        note->m_t = 0.5e-3;
        note->m_txt = "peak";
        a->m_data->m_annotations->AddAnnotation(note);
        CTranText* text = f.settings->InsertText({300, 200});
        f.Pass();
        TTranWinForm* w = f.win;
        CTran* tran = f.doc.m_doc->m_tran;

        // The lock depth seen inside each dialog is added up, so a sum of zero means that neither
        // dialog was opened under the lock.
        int dialogs = 0, lockedInDialog = 0;
        const auto previous = ui::Modal::SetHandler([&](const ui::ModalRequest&) {
            ++dialogs;
            lockedInDialog += tran->LockDepth();
            return 2;
        });
        // Does the work of the right click, which leaves the object it found here for the menu
        // items.
        w->m_popupText = text;
        w->EditTextPopupItemClick();
        EXPECT_EQ(dialogs, 1);
        w->m_popupAnnotation = note;
        w->EditAnnPopupItemClick();
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(lockedInDialog, 0);

        // Gone while the menu was open: the items do nothing.
        f.settings->DeleteText(text);
        // The window still holds the pointer to the deleted text. The handlers have to look for it
        // among the existing texts before using it, or they would read freed memory.
        w->EditTextPopupItemClick();
        w->DeleteTextPopupItemClick();
        w->CopyTextPopItemClick();
        a->m_data->DeleteAnnotation(note);
        // The same for the annotation: m_popupAnnotation was not cleared when the trace deleted
        // it.
        w->EditAnnPopupItemClick();
        w->RemoveAnnPopupItemClick();
        // Still the two dialogs from before the deletions.
        EXPECT_EQ(dialogs, 2);
        ui::Modal::SetHandler(previous);

        // Still there: Remove takes it away.
        auto* second = new CAnnotation(a->m_data);
        second->m_t = 0.2e-3;
        a->m_data->m_annotations->AddAnnotation(second);
        w->m_popupAnnotation = second;
        w->RemoveAnnPopupItemClick();
        // The first annotation was deleted above, so zero means that Remove took the second one.
        EXPECT_EQ(a->m_data->m_annotations->GetAnnotationsSize(), 0);
    });
}

// "Delete storage" asks first; No keeps every stored run.
TEST(TranCommands, DeleteStorageAsksFirst)
{
    WithProgram([] {
        TranFixture f;
        Populate(f);
        ASSERT_GE(f.view->AddRunToStorage(true, "Stored", true), 0);
        CTran* tran = f.doc.m_doc->m_tran;
        const int runs = tran->GetStorageSize();
        // At least two, so that there is a stored run to delete and the count can be seen to fall.
        ASSERT_GE(runs, 2);
        ui::UpdateActionsNow();
        ui::TAction* del = f.win->FindAction("TranDeleteStorageAction");
        ASSERT_TRUE(del->Enabled());
        // No comes first and must leave everything in place, so that Yes still has something to
        // delete in the same window.
        for (const int answer : {ui::mrNo, ui::mrYes}) {
            std::string asked;
            // Notes the question only if the dialog is a message box. Any other dialog leaves the
            // string empty and fails the comparison below.
            const auto previous = ui::Modal::SetHandler([&](const ui::ModalRequest& r) {
                if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                    asked = box->text().toStdString();
                return answer;
            });
            del->OnExecute(del);
            // Restored in each pass, because the handler refers to this pass's own string and
            // answer.
            ui::Modal::SetHandler(previous);
            EXPECT_EQ(asked, "Do you want to delete storage?");
            if (answer == ui::mrNo) {
                EXPECT_EQ(tran->GetStorageSize(), runs);
            } else {
                EXPECT_LT(tran->GetStorageSize(), runs);
            }
        }
    });
}

}  // namespace tran_commands_test
