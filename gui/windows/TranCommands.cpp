// The transient window's commands: the update and execute handlers of its
// actions, the settings, text and annotation menu items and the status bar.

#include "TranWin.h"

#include "Action.h"
#include "Annotation.h"
#include "CirWin.h"
#include "Data.h"
#include "EditPreferences.h"
#include "Event.h"
#include "Guard.h"
#include "GraphControls.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "QtColor.h"
#include "QtText.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranText.h"
#include "TranThread.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "ViewCommands.h"
#include "WinSettings.h"
#include "globals.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// A TColor holds red in its lowest byte and blue in its highest, so 0x00FFFF is yellow; read as
// RGB it would be cyan.
constexpr TColor kLime = 0x00FF00;
constexpr TColor kLightGreen = 0xCCFFCC;
constexpr TColor kYellow = 0x00FFFF;

// With face set the colour argument is ignored and the panel takes the application's button
// colour, which follows the current theme.
void SetPanelColor(QLabel* panel, bool face, TColor color)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window,
                     face ? QApplication::palette().color(QPalette::Button) : ui::qcolor(color));
    panel->setPalette(palette);
}

}  // namespace

// ---- actions --------------------------------------------------------------------------

void TTranWinForm::WireCommands()
{
    // Handlers bound here serve both update and execute. With doIt false they only tell whether
    // the command is available and, through the bool pointer, whether it is checked; with doIt
    // true they also carry it out. A new handler must not change anything when doIt is false.
    auto command = [this](const char* name, ui::TCommand fn) { ui::BindCommand(FindAction(name), std::move(fn)); };
    // The view is looked up at each call instead of being captured once, because m_guiTran can be
    // null or change after the wiring. A null view makes the command unavailable.
    auto view = [this] { return m_guiTran; };
    BindViewCommands(this, "Tran", view);
    auto noScript = [] { return !IsScriptRunning(); };

    command("TranShowLabelsAction", [this](bool doIt, int, bool* c) { return TranShowLabels(doIt, c); });
    command("TranShowLegendAction",
            [view](bool doIt, int, bool* c) { return view() && view()->TranShowLegend(doIt, c); });
    command("TranShowSelectionAction", [this](bool doIt, int, bool* c) { return TranShowSelection(doIt, c); });
    command("TranMaxActiveAction", [this](bool doIt, int, bool* c) { return TranMaximize(doIt, c); });
    command("TranSeparateAction", [this](bool doIt, int, bool* c) { return TranSeparate(doIt, c); });
    // Actions that differ only in direction or mode share a handler and are told apart by the tag
    // passed to it.
    for (const char* name : {"TranHorPlusAction", "TranHorMinusAction", "TranHorScreenAction"})
        command(name, [this](bool doIt, int tag, bool*) { return TranZoomHor(doIt, tag); });
    for (const char* name : {"TranVertPlusAction", "TranVertMinusAction", "TranVertScreenAction"})
        command(name, [this](bool doIt, int tag, bool*) { return TranZoomVert(doIt, tag); });
    command("TranScreenToCursorsAction", [this](bool doIt, int, bool*) { return TranScreenToCursors(doIt); });
    command("TranFitScreenAction", [this](bool doIt, int, bool*) { return TranFitScreen(doIt); });
    command("TranVertHomeAction", [this](bool doIt, int, bool*) { return TranHome(doIt); });
    command("TranUndoAction", [this](bool doIt, int, bool*) { return TranUndo(doIt); });
    command("TranRedoAction", [this](bool doIt, int, bool*) { return TranRedo(doIt); });
    for (const char* name : {"TranVertModeTracesAction", "TranVertModeSelectedAction", "TranVertModeScreenAction"})
        command(name, [this](bool doIt, int tag, bool* c) { return TranVertMode(doIt, tag, c); });
    for (const char* name : {"TranCursMoveAction", "TranCursZoomAction", "TranCursHandAction"})
        command(name, [this](bool doIt, int tag, bool* c) { return TranCursMode(doIt, tag, c); });
    // Preferences need neither a view nor a document, so a running script is the only thing that
    // disables them.
    command("TranPreferencesAction", [noScript](bool doIt, int, bool*) {
        if (!noScript())
            return false;
        if (doIt)
            EditPreferences();
        return true;
    });
    for (const char* name : {"TranImageCopyAction", "TranSaveImageBmpAction", "TranSaveImageJpgAction",
                             "TranSaveImagePngAction", "TranPrintAction"})
        command(name, [this](bool doIt, int tag, bool*) { return SaveTranImage(doIt, tag); });
    command("TransientSettingsAction", [this, noScript](bool doIt, int, bool*) {
        if (!noScript())
            return false;
        // If the settings form does not exist, the command stays enabled and does nothing. Since
        // the form is shown without blocking and may already be open, it is also raised.
        if (doIt && SettingsForm) {
            SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->TranTabSheet);
            SettingsForm->show();
            SettingsForm->raise();
        }
        return true;
    });
    // Like the view above, the document is fetched when a command runs, so each handler checks it
    // for null first.
    auto doc = [this] { return m_doc; };
    command("TransientStartAction", [doc](bool doIt, int, bool*) { return doc() && doc()->TransientStart(doIt); });
    command("TransientStopAction", [doc](bool doIt, int, bool*) { return doc() && doc()->TransientStop(doIt); });
    command("TransientPauseAction", [doc](bool doIt, int, bool*) { return doc() && doc()->TransientPause(doIt); });
    command("TransientContinueAction",
            [doc](bool doIt, int, bool*) { return doc() && doc()->TransientContinue(doIt); });
    for (const char* name : {"TransientModeSingleAction", "TransientModeScopeAction", "TransientModeScrollAction",
                             "TransientModeAllAction", "TransientModeContAction"})
        command(name, [doc](bool doIt, int tag, bool* c) { return doc() && doc()->TransientMode(doIt, tag, c); });
    command("TransientSaveICAction", [doc](bool doIt, int, bool*) { return doc() && doc()->TransientSaveIC(doIt); });
    command("TransientLogAction", [doc](bool doIt, int, bool*) { return doc() && doc()->TransientLog(doIt); });
    command("TransientSweepAction", [doc](bool doIt, int, bool*) { return doc() && doc()->TransientSweep(doIt); });
    for (const char* name : {"TranToolsXYAction", "TranToolsEDAction", "TranToolsAmplAction", "TranToolsFFTAction",
                             "TranToolsHistAction", "TranToolsPowerAction", "TranToolsDCAction"})
        command(name, [doc](bool doIt, int tag, bool*) { return doc() && doc()->ToolExecute(doIt, tag); });

    // Always enabled: no update handler.
    ui::TAction* tab = FindAction("TranTabAction");
    // Called outside the update mechanism, so there is no checked state to report and null is
    // passed for it.
    tab->OnExecute = [this](ui::TAction*) { TranSeparate(true, nullptr); };
    tab->SetEnabled(true);
    ui::TAction* tools = FindAction("TransientToolsAction");
    tools->OnExecute = [this](ui::TAction*) { TransientToolsActionExecute(); };
    tools->SetEnabled(true);

    ui::Connect(ShowCirBtn, &QToolButton::clicked, this, [this] { graphwin::ShowSchematic(m_doc); });
    for (QLabel* panel : {TranProgressPanel, TranMemoryPanel, TranTimePanel, TranStatusPanel, TranLeftPanel,
                          TranRightPanel, TranIntervalPanel, TranFreqPanel}) {
        // Without this policy Qt would not emit customContextMenuRequested for the labels. The
        // signal gives a point relative to the panel, which is why it is mapped to the screen
        // before the menu opens.
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        ui::Connect(panel, &QWidget::customContextMenuRequested, this,
                    [this, panel](const QPoint& at) { TranStatusPopupMenu->popup(panel->mapToGlobal(at)); });
    }
}

// Opens the tools menu just below its toolbar button. When the action has no button, or the button
// is hidden, for example because the toolbar is too narrow, the menu opens at the mouse instead.
void TTranWinForm::TransientToolsActionExecute()
{
    QWidget* button = TranMenuToolBar->widgetForAction(FindAction("TransientToolsAction"));
    if (!button || !button->isVisible()) {
        TranToolsPopupMenu->popup(QCursor::pos());
        return;
    }
    TranToolsPopupMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Derives the panel's look from its arguments alone, so it can be used without a document. The
// cases go from most to least specific: running, asked to pause but still running, paused with the
// thread alive, and no thread at all.
TTranWinForm::SRunStatus TTranWinForm::RunStatus(bool thread, bool running, bool pauseRequested, bool blink,
                                                  double time)
{
    SRunStatus s;
    const AnsiString at = AnsiString(" t= ") + sprintf3(time, 6);
    if (thread && running && !pauseRequested) {
        s.color = blink ? kLime : kLightGreen;
        s.text = at;
        s.hint = "Running";
        // The flag is returned inverted and the caller hands it back next time, which makes the
        // colour alternate: false gives light green and returns true, then true gives lime and
        // returns false.
        s.blink = !blink;
    } else if (thread && running) {
        s.color = kYellow;
        s.text = "Pausing...";
        s.hint = "Pausing...";
    } else if (thread) {
        s.color = kYellow;
        s.text = at;
        s.hint = "Paused";
    } else {
        s.face = true;
        s.hint = "Stopped";
    }
    return s;
}

// Formats a duration as hours, minutes and whole seconds. 3661 gives 01:01:01, and 59.9999 becomes
// 60.0004 and so 00:01:00, while 59.9 stays at 00:00:59. Hours do not wrap at a day: 90000 gives
// 25:00:00. Zero, negative and non-finite input all give 00:00:00.
AnsiString TTranWinForm::RunTimeText(double seconds)
{
    // To the millisecond first: a day fraction rarely holds whole seconds.
    const long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds + 0.0005) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

// Refreshes the run panel, the elapsed time and the memory figure. Each call during a run advances
// the blinking by one step, so the rate of calls sets the blink rate.
void TTranWinForm::DisplayTranStatus()
{
    m_calls.Record("DisplayTranStatus");
    if (!m_doc)
        return;
    CTranThread* thread = m_doc->m_tranThread;
    const bool running = m_doc->IsTranRunning();
    // The pause event may not exist, which counts as no pause requested.
    const bool pause = m_doc->m_pauseEvent && m_doc->m_pauseEvent->IsSet();
    const SRunStatus s = RunStatus(thread != nullptr, running, pause, m_runBlink, thread ? thread->SimulatedTime() : 0);
    m_runBlink = s.blink;
    SetPanelColor(TranProgressPanel, s.face, s.color);
    TranProgressPanel->setText(ui::toQ(s.text));
    TranProgressPanel->setToolTip(QString::fromLatin1(s.hint));
    // isVisibleTo tells whether the panel is switched on even when the window itself is hidden; a
    // panel that is off is not worth formatting.
    if (TranTimePanel->isVisibleTo(this)) {
        // Run times are counted in days. The total of earlier stretches is in m_tranRunTime, and
        // while a run is active the time since its start is added; 0.5 day times 86400 is 43200
        // seconds, shown as 12:00:00.
        double days = m_doc->m_tranRunTime;
        if (m_doc->m_tranRunning)
            days += CGuiDoc::s_runClock() - m_doc->m_tranStartTime;
        TranTimePanel->setText(ui::toQ(RunTimeText(days * 86400.0)));
    }
    bool truncated = false;
    if (m_tran) {
        // The lock covers only the copying of the flag, so the text is displayed without holding
        // the store.
        const CStoreLock lock(m_tran);
        truncated = m_tran->m_truncated;
    }
    if (truncated)
        DisplayTranStatusText("");
    m_doc->UpdateMemoryStatus();
}

void TTranWinForm::DisplayTranStatusCursors()
{
    m_calls.Record("DisplayTranStatusCursors");
    if (!m_guiTran)
        return;
    // Each bit switches a panel, and bit 2 covers both cursor positions. A mask of 8 therefore
    // updates the interval alone, and 28 updates all four panels written here.
    const int bits = m_guiTran->m_statusPanels;
    const double a = m_guiTran->m_cursor1->m_pos, b = m_guiTran->m_cursor2->m_pos;
    auto number = [](double v) { return QStringLiteral(" ") + ui::toQ(sprintf3(v, TableTimeDigits)); };
    if (bits & (1 << 2)) {
        TranLeftPanel->setText(number(a));
        TranRightPanel->setText(number(b));
    }
    if (bits & (1 << 3))
        TranIntervalPanel->setText(number(b - a));
    if (bits & (1 << 4)) {
        const double d = b - a;
        // The frequency is the reciprocal of the cursor distance: 0.02 s gives 50. When the
        // cursors coincide or the second lies before the first the panel is cleared, which also
        // avoids dividing by zero.
        TranFreqPanel->setText(d <= 0 ? QString() : number(1 / d));
    }
}

// The tag is the bit number of a panel, so tag 5 flips the value 32 in the mask. The panels are
// then rebuilt from the new mask.
void TTranWinForm::TranStatusClick(int tag)
{
    if (!m_guiTran)
        return;
    m_guiTran->m_statusPanels ^= 1 << (tag % 32);
    CreateTranStatusPanels();
}

void TTranWinForm::TranStatusPopupMenuPopup()
{
    // These tags must agree with the menu items' data and with the bits tested in
    // DisplayTranStatusCursors. Tag 2 governs both cursor panels, so the left one stands for the
    // pair.
    const struct {
        int tag;
        QLabel* panel;
    } items[] = {{0, TranProgressPanel}, {1, TranMemoryPanel}, {5, TranTimePanel},
                 {2, TranLeftPanel},     {3, TranIntervalPanel}, {4, TranFreqPanel}};
    for (QAction* a : TranStatusPopupMenu->actions())
        for (const auto& i : items)
            if (a->data().toInt() == i.tag)
                a->setChecked(i.panel->isVisibleTo(this));
}

// ---- settings pages, labels and selected background ---------------------------------------

void TTranWinForm::TranSettingsItemClick(int tag)
{
    if (IsScriptRunning() || !SettingsForm)
        return;
    SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->SettingsPage(true, tag));
    SettingsForm->show();
    SettingsForm->raise();
}

namespace {

// A flag of the document shown by the window: flipped, the plot repainted.
bool FlipShown(TTranWinForm* w, bool& flag, bool doIt, bool* checked)
{
    // Reported before the script test, so the menu tick stays right while the command is disabled.
    if (checked)
        *checked = flag;
    if (IsScriptRunning())
        return false;
    if (!doIt)
        return true;
    {
        // The flag changes and the redraw is requested under one lock on the store. The lock ends
        // before the settings form is updated. Callers must have checked m_tran for null.
        const CStoreLock lock(w->m_tran);
        flag = !flag;
        w->FullRedraw();
    }
    if (SettingsForm)
        SettingsForm->UpdateTranScreen();
    return true;
}

}  // namespace

bool TTranWinForm::TranShowLabels(bool doIt, bool* checked)
{
    // Without a document or a transient there is no flag to refer to, so the item is shown
    // unchecked and disabled.
    if (!m_doc || !m_tran) {
        if (checked)
            *checked = false;
        return false;
    }
    // The flag is passed by reference, so FlipShown changes the document itself.
    return FlipShown(this, m_doc->m_labelsShow, doIt, checked);
}

bool TTranWinForm::TranShowSelection(bool doIt, bool* checked)
{
    if (!m_doc || !m_tran) {
        if (checked)
            *checked = false;
        return false;
    }
    return FlipShown(this, m_doc->m_tranSelection, doIt, checked);
}

// Asks the displayed traces, from last to first, to update their annotations and redraws at the
// first one that reports a change. The remaining traces are not asked in that call, so a call
// redraws at most once. Returns whether it redrew.
bool TTranWinForm::UpdateAnnotations()
{
    m_calls.Record("UpdateAnnotations");
    if (!m_winSettings || !m_winSettings->m_annotations || !m_traces)
        return false;
    for (int i = m_traces->GetSize() - 1; i >= 0; --i) {
        const CTrace* t = m_traces->At(i);
        if ((t->m_inAnalog || t->m_inDigital) && t->UpdateAnnotations()) {
            FullRedraw();
            return true;
        }
    }
    return false;
}

// ---- texts and annotations ----------------------------------------------------------------

graphwin::SPopupTarget TTranWinForm::PopupTarget()
{
    // Collected anew for each command, so the shared text functions get the window's current
    // pointers and what the popup menu was opened on. The values are matched by position, so their
    // order must follow SPopupTarget. The callback captures this window and must not outlive it.
    return {m_doc,      m_winSettings,     m_guiTran,    m_tran, m_traces, PaintBox, m_popupText,
            m_popupAnnotation, m_popupPoint, [this] { FullRedraw(); }};
}

// This and the handlers below only pass the popup's target to the shared functions in graphwin.
// The target is a temporary that ends with the call, so no reference to it may be kept.
void TTranWinForm::EditTextPopupItemClick()
{
    graphwin::EditText(PopupTarget());
}

void TTranWinForm::DeleteTextPopupItemClick()
{
    graphwin::DeleteText(PopupTarget());
}

void TTranWinForm::CopyTextPopItemClick()
{
    graphwin::CopyText(PopupTarget());
}

void TTranWinForm::TranInsertTextPopupItemClick()
{
    graphwin::InsertText(PopupTarget());
}

void TTranWinForm::TranPasteTextPopupItemClick()
{
    graphwin::PasteText(PopupTarget());
}

void TTranWinForm::EditAnnPopupItemClick()
{
    graphwin::EditAnnotation(PopupTarget());
}

void TTranWinForm::RemoveAnnPopupItemClick()
{
    graphwin::RemoveAnnotation(PopupTarget());
}
