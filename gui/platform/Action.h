#pragma once
// The program's commands: a QAction with an execute and an update handler.
// OnUpdate states whether the command can run now (Enabled, Checked,
// Visible, Caption). Update passes run it for every live action: soon
// after each key press, mouse release, wheel turn, focus change and
// command (many events between two turns of the event loop make one
// pass), at once when a menu holding an action opens, on a 250 ms
// heartbeat for changes no input causes, and through UpdateActionsNow().
//
// Shortcuts: a pressed key first runs the update of the actions whose
// shortcut starts with it, so a stale state neither fires a command its
// rule forbids nor swallows the key: a disabled action's key goes to the
// focus widget, and so does a key the focus widget claims for itself
// (letters and Ctrl+A in an edit). Program-wide forms use window
// shortcuts; document windows call SetDocShortcutContext, so two docked
// documents never make a key ambiguous. A shortcut works once the action
// is added to a widget of the window.
//
// Every trigger (menu, tool button, shortcut, Execute) runs the action's
// own update before OnExecute and skips OnExecute when it disables the
// action. State can still change in between (a thread ends, a modal
// runs): execute handlers repeat their test and do nothing when it fails.
//
// Handlers run inside Guard: an exception shows the error box and the
// program goes on. An update handler that keeps throwing shows its box
// once, not at every pass, until it succeeds again.

#include "AnsiString.h"

#include <QAction>
#include <QKeySequence>

#include <functional>

namespace ui {

class TAction : public QAction {
    Q_OBJECT
public:
    explicit TAction(QObject* parent, const QString& objectName = QString(), const QString& caption = QString());
    ~TAction() override;

    std::function<void(TAction*)> OnExecute;
    std::function<void(TAction*)> OnUpdate;
    int Tag = 0;
    int ImageIndex = -1;  // into the owner's image list; -1 none

    void SetEnabled(bool on);
    bool Enabled() const { return isEnabled(); }
    // Checked is the handlers' state: a click does not toggle it.
    void SetChecked(bool on);
    bool Checked() const { return m_checked; }
    void SetVisible(bool on);
    bool Visible() const { return isVisible(); }
    void SetCaption(const QString& caption);
    void SetCaption(const AnsiString& caption);
    void SetCaption(const char* caption);
    QString Caption() const { return text(); }
    void SetShortCut(const QKeySequence& key);
    QKeySequence ShortCut() const { return shortcut(); }
    // The shortcut works while focus is inside a widget that holds the
    // action (a document window), not anywhere in its top-level window.
    void SetDocShortcutContext();

    // Runs OnUpdate once, guarded; false when it threw.
    bool Update();
    // Update, then OnExecute when the action is still enabled; true when
    // OnExecute ran. Exceptions of OnExecute reach the caller.
    bool Execute();

private:
    void Triggered();

    bool m_checked = false;
    bool m_updateFailed = false;
};

// Runs every live action's OnUpdate now.
void UpdateActionsNow();

// True while an action's handler runs for its menu item, button or key:
// the menu or tool bar that sent it is still in its handler then, so a
// window it closes must go only after it (TDocForm::CloseForm).
bool InActionTrigger();

// While one lives, no update pass runs: a box shown while the program's
// windows are being made runs an event loop, and the handlers would reach
// windows not made yet. The first pass runs on the loop's next turn after.
class ActionUpdatesHeld {
public:
    ActionUpdatesHeld();
    ~ActionUpdatesHeld();
    ActionUpdatesHeld(const ActionUpdatesHeld&) = delete;
    ActionUpdatesHeld& operator=(const ActionUpdatesHeld&) = delete;
};

// A command in the doIt pattern behind an action: the update asks it (doIt
// false) for the enabled state and the checked state it fills in, the
// execute runs it with the action's tag.
using TCommand = std::function<bool(bool doIt, int tag, bool* checked)>;
void BindCommand(TAction* action, TCommand command);

// What started an update pass.
enum class ActionPass { Now, Event, Menu, Heartbeat };

// Passes run so far, in all and by cause; for tests and diagnostics.
int ActionUpdatePasses();
int ActionUpdatePasses(ActionPass cause);
// True while an event's pass waits for the event loop's next turn.
bool ActionUpdatePending();

}  // namespace ui
