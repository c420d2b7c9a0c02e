#include "Action.h"

#include "Guard.h"
#include "Modal.h"
#include "QtText.h"

#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <vector>

namespace ui {

namespace {

// Never freed: an action destroyed during static destruction still finds
// it.
std::vector<TAction*>& LiveActions()
{
    static auto* live = new std::vector<TAction*>;
    return *live;
}

std::array<int, 4> g_passes{};
bool g_inPass = false;
int g_held = 0;
int g_triggers = 0;

// Handlers may delete actions, their own included.
std::vector<QPointer<TAction>> Snapshot()
{
    const std::vector<TAction*>& live = LiveActions();
    return std::vector<QPointer<TAction>>(live.begin(), live.end());
}

void RunPass(ActionPass cause);

// The one application event filter and the timers of the update passes.
class ActionHub : public QObject {
public:
    ActionHub() : QObject(qApp)
    {
        m_soon.setSingleShot(true);
        m_soon.setInterval(0);
        connect(&m_soon, &QTimer::timeout, this, [] { RunPass(ActionPass::Event); });
        m_heartbeat.setInterval(250);
        connect(&m_heartbeat, &QTimer::timeout, this, [] { RunPass(ActionPass::Heartbeat); });
        connect(qApp, &QApplication::focusChanged, this, [this] { Soon(); });
        qApp->installEventFilter(this);
    }

    void Soon()
    {
        if (!m_soon.isActive())
            m_soon.start();
    }
    bool Pending() const { return m_soon.isActive(); }
    void PassRan() { m_soon.stop(); }
    // Nothing to refresh while no action lives.
    void Beat(bool on)
    {
        if (!on)
            m_heartbeat.stop();
        else if (!m_heartbeat.isActive())
            m_heartbeat.start();
    }
    void MenuAboutToShow() { RunPass(ActionPass::Menu); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Sent before the shortcut map is searched; the first receiver
            // is the focus object, the rest are its parents.
            if (watched == QGuiApplication::focusObject())
                RefreshShortcutsOf(static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::Wheel:
            Soon();
            break;
        case QEvent::ActionAdded:
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                if (qobject_cast<TAction*>(static_cast<QActionEvent*>(event)->action()))
                    connect(menu, &QMenu::aboutToShow, this, &ActionHub::MenuAboutToShow, Qt::UniqueConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void RefreshShortcutsOf(int key)
    {
        if (g_held > 0)
            return;
        for (const QPointer<TAction>& action : Snapshot()) {
            if (!action || !action->OnUpdate)
                continue;
            const QList<QKeySequence> keys = action->shortcuts();
            if (std::any_of(keys.begin(), keys.end(), [key](const QKeySequence& k) {
                    return !k.isEmpty() && k[0].key() == key;
                }))
                action->Update();
        }
    }

    QTimer m_soon;
    QTimer m_heartbeat;
};

// Made with the first action; it goes with the application.
ActionHub* Hub(bool make = true)
{
    static QPointer<ActionHub> hub;
    if (!hub && make && qApp)
        hub = new ActionHub;
    return hub;
}

void SchedulePass()
{
    if (ActionHub* hub = Hub())
        hub->Soon();
}

void RunPass(ActionPass cause)
{
    AssertGuiThread();
    // An error box shown by a handler runs an event loop; its heartbeat
    // must not start a pass inside the pass.
    if (g_inPass || g_held > 0)
        return;
    g_inPass = true;
    struct Reset {
        ~Reset() { g_inPass = false; }
    } reset;
    if (ActionHub* hub = Hub())
        hub->PassRan();
    for (const QPointer<TAction>& action : Snapshot()) {
        if (action)
            action->Update();
    }
    ++g_passes[static_cast<std::size_t>(cause)];
}

}  // namespace

TAction::TAction(QObject* parent, const QString& objectName, const QString& caption)
    : QAction(caption, parent)
{
    AssertGuiThread();
    setObjectName(objectName);
    connect(this, &QAction::triggered, this, &TAction::Triggered);
    LiveActions().push_back(this);
    if (ActionHub* hub = Hub())
        hub->Beat(true);
}

TAction::~TAction()
{
    std::vector<TAction*>& live = LiveActions();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (live.empty()) {
        if (ActionHub* hub = Hub(false))
            hub->Beat(false);
    }
}

void TAction::SetEnabled(bool on)
{
    setEnabled(on);
}

void TAction::SetChecked(bool on)
{
    m_checked = on;
    // Checkable only while checked: an unchecked item looks like a plain
    // one instead of showing an empty box.
    setCheckable(on);
    setChecked(on);
}

void TAction::SetVisible(bool on)
{
    setVisible(on);
}

void TAction::SetCaption(const QString& caption)
{
    setText(caption);
}

void TAction::SetCaption(const AnsiString& caption)
{
    setText(toQ(caption));
}

void TAction::SetCaption(const char* caption)
{
    setText(toQ(caption));
}

void TAction::SetShortCut(const QKeySequence& key)
{
    setShortcut(key);
}

void TAction::SetDocShortcutContext()
{
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

bool TAction::Update()
{
    if (!OnUpdate)
        return true;
    if (!m_updateFailed) {
        m_updateFailed = !Guard([this] { OnUpdate(this); });
        return !m_updateFailed;
    }
    // Its box was shown already; the heartbeat would show it four times a
    // second.
    try {
        OnUpdate(this);
        m_updateFailed = false;
    } catch (...) {
    }
    return !m_updateFailed;
}

bool TAction::Execute()
{
    AssertGuiThread();
    if (!Update() || !isEnabled() || !OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TAction::Triggered()
{
    // A click toggles a checkable QAction; the handlers own the state.
    if (isChecked() != m_checked)
        setChecked(m_checked);
    // The handler may delete this action: nothing of it is used after.
    ++g_triggers;
    struct Done {
        ~Done() { --g_triggers; }
    } done;
    Guard([this] { Execute(); });
    SchedulePass();
}

bool InActionTrigger()
{
    return g_triggers > 0;
}

void UpdateActionsNow()
{
    RunPass(ActionPass::Now);
}

ActionUpdatesHeld::ActionUpdatesHeld()
{
    AssertGuiThread();
    ++g_held;
}

ActionUpdatesHeld::~ActionUpdatesHeld()
{
    if (--g_held == 0)
        SchedulePass();
}

int ActionUpdatePasses()
{
    int all = 0;
    for (int n : g_passes)
        all += n;
    return all;
}

int ActionUpdatePasses(ActionPass cause)
{
    return g_passes[static_cast<std::size_t>(cause)];
}

bool ActionUpdatePending()
{
    ActionHub* hub = Hub(false);
    return hub && hub->Pending();
}

void BindCommand(TAction* action, TCommand command)
{
    action->OnUpdate = [command](TAction* a) {
        bool checked = false;
        a->SetEnabled(command(false, a->Tag, &checked));
        a->SetChecked(checked);
    };
    action->OnExecute = [command](TAction* a) { command(true, a->Tag, nullptr); };
    action->SetEnabled(true);
}

}  // namespace ui
