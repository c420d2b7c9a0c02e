// The AC window's actions: their update and execute handlers.

#include "FreqWin.h"

#include "Action.h"
#include "EditPreferences.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Utils.h"
#include "ViewCommands.h"

#include <QMenu>
#include <QToolBar>

#include <utility>

// Binds the window's actions by name to handlers. Each handler is called with doIt false to ask
// whether the command is enabled, and to set the check mark where it has one, and with doIt true
// to run it. The refusal tests therefore stand before the doIt test, so that one set of conditions
// governs both calls.
void TFreqWinForm::WireCommands()
{
    auto command = [this](const char* name, ui::TCommand fn) {
        // An action that FindAction does not know is skipped, so a name without an action leaves
        // the other bindings intact.
        if (ui::TAction* a = FindAction(name))
            ui::BindCommand(a, std::move(fn));
    };
    // view and doc read the members when a command runs, not when it is bound, so the bindings
    // stay right if m_guiTran or m_doc is set or replaced later.
    auto view = [this] { return m_guiTran; };
    BindViewCommands(this, "Freq", view);
    auto doc = [this] { return m_doc; };

    command("FreqLegendAction", [view](bool doIt, int, bool* c) { return view() && view()->TranShowLegend(doIt, c); });
    // The three actions share a handler and differ by tag: FreqZoomHor fits at 0, zooms in above
    // it and out below it.
    for (const char* name : {"FreqHorPlusAction", "FreqHorMinusAction", "FreqHorScreenAction"})
        command(name, [this](bool doIt, int tag, bool*) { return FreqZoomHor(doIt, tag); });
    for (const char* name : {"FreqVertPlusAction", "FreqVertMinusAction", "FreqVertScreenAction"})
        command(name, [this](bool doIt, int tag, bool*) { return FreqZoomVert(doIt, tag); });
    command("FreqFitScreenAction", [this](bool doIt, int, bool*) {
        if (IsScriptRunning() || !m_doc || m_doc->IsSimRunning(4))
            return false;
        if (doIt && m_tran) {
            // Held over both fits so that the run data cannot change between them. Each fit locks
            // m_tran again, so the lock has to nest within one thread.
            const CStoreLock lock(m_tran);
            HorFitScreen();
            VertFitScreen();
        }
        return true;
    });
    command("FreqScreenToCursorsAction", [this](bool doIt, int, bool*) { return FreqScreenToCursors(doIt); });
    command("FreqUndoAction", [this](bool doIt, int, bool*) { return FreqUndo(doIt); });
    command("FreqRedoAction", [this](bool doIt, int, bool*) { return FreqRedo(doIt); });
    for (const char* name : {"FreqMagAction", "FreqMagAndPhaseAction", "FreqMagPhaseAction"})
        command(name, [this](bool doIt, int tag, bool* c) { return FreqPhase(doIt, tag, c); });
    command("FreqPreferencesAction", [](bool doIt, int, bool*) {
        if (IsScriptRunning())
            return false;
        if (doIt)
            EditPreferences();
        return true;
    });
    for (const char* name : {"FreqCursMoveAction", "FreqCursZoomAction", "FreqCursHandAction"})
        command(name, [this](bool doIt, int tag, bool* c) {
            // The update call goes to FreqCursUpdate, which also sets the check mark.
            // FreqCursExecute returns nothing, so the lambda itself reports the command as done.
            if (!doIt)
                return FreqCursUpdate(tag, c);
            FreqCursExecute(tag);
            return true;
        });
    command("ACStartAction", [doc](bool doIt, int, bool*) { return doc() && doc()->ACStart(doIt); });
    command("ACStopAction", [doc](bool doIt, int, bool*) { return doc() && doc()->ACStop(doIt); });
    command("ACSettingsAction", [this](bool doIt, int, bool*) {
        if (IsScriptRunning())
            return false;
        if (doIt && SettingsForm) {
            SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->FreqTabSheet);
            SettingsForm->show();
            SettingsForm->raise();
        }
        return true;
    });
    command("ACSweepAction", [doc](bool doIt, int, bool*) { return doc() && doc()->ACSweep(doIt); });
    command("ACLogAction", [doc](bool doIt, int, bool*) { return doc() && doc()->ACLog(doIt); });
    for (const char* name : {"FreqImageCopyAction", "FreqSaveImageBmpAction", "FreqSaveImageJpgAction",
                             "FreqSaveImagePngAction", "FreqPrintAction"})
        command(name, [this](bool doIt, int tag, bool*) { return SaveFreqImage(doIt, tag); });
    for (const char* name : {"ACToolsSmithAction", "ACToolsNyAction", "ACToolsHistAction"})
        command(name, [doc](bool doIt, int tag, bool*) { return doc() && doc()->ToolExecute(doIt, tag); });

    // Always enabled: no update handler.
    if (ui::TAction* tab = FindAction("FreqTabAction")) {
        // Set directly on the action and not through BindCommand, so the enabled state has to be
        // set here as well.
        tab->OnExecute = [this](ui::TAction*) { FreqShowPhase(true); };
        tab->SetEnabled(true);
    }
    if (ui::TAction* tools = FindAction("ACToolsPopupAction")) {
        tools->OnExecute = [this, tools](ui::TAction*) {
            // The menu opens under its tool button. With no visible button, as when the action has
            // no widget in the bar, it opens at the mouse pointer instead.
            QWidget* button = FreqMenuToolBar->widgetForAction(tools);
            ACToolsPopupMenu->popup(button && button->isVisible() ? button->mapToGlobal(QPoint(0, button->height()))
                                                                  : QCursor::pos());
        };
        tools->SetEnabled(true);
    }
}
