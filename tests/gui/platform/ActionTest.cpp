#include "GuiTest.h"

#include "Action.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using ui::ActionPass;
using ui::ActionUpdatePasses;
using ui::TAction;

// Counts the key presses that reach a widget; QTest also presses the
// modifier keys, which are not counted.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget* w) { w->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
                ++presses;
        }
        return false;
    }
};

// A shown, active window with two edits, focus in the first.
struct Window {
    QWidget w;
    QLineEdit* edit = new QLineEdit(&w);
    QLineEdit* other = new QLineEdit(&w);

    Window()
    {
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(edit);
        layout->addWidget(other);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
};

// An action of the window enabled while `allowed`, counting its runs.
struct RuledAction {
    TAction action;
    bool allowed = false;
    int updates = 0;
    int executed = 0;

    explicit RuledAction(QWidget* owner) : action(owner, "TestAction", "Test")
    {
        owner->addAction(&action);
        action.OnUpdate = [this](TAction* a) {
            ++updates;
            a->SetEnabled(allowed);
        };
        action.OnExecute = [this](TAction*) { ++executed; };
    }
};

struct KeyCase {
    const char* name;
    QKeyCombination key;
    bool editClaimsIt;  // a QLineEdit takes the key for itself
};

TEST(Action, ADisabledShortcutLeavesTheKeyToTheFocusWidget)
{
    const KeyCase cases[] = {
        {"letter", QKeyCombination(Qt::Key_A), true},
        {"Ctrl+A", QKeyCombination(Qt::ControlModifier, Qt::Key_A), true},
        {"F5", QKeyCombination(Qt::Key_F5), false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window win;
        KeyCounter keys(win.edit);
        RuledAction r(&win.w);
        r.action.SetShortCut(QKeySequence(c.key));
        ui::UpdateActionsNow();
        ASSERT_FALSE(r.action.Enabled());
        const auto press = [&] { QTest::keyClick(win.edit, c.key.key(), c.key.keyboardModifiers()); };

        press();
        EXPECT_EQ(r.executed, 0);
        EXPECT_EQ(keys.presses, 1);

        // The rule allows it now, though no pass has run since: the key
        // refreshes the action before the shortcut is looked up.
        r.allowed = true;
        press();
        EXPECT_TRUE(r.action.Enabled());
        EXPECT_EQ(r.executed, c.editClaimsIt ? 0 : 1);
        EXPECT_EQ(keys.presses, c.editClaimsIt ? 2 : 1);

        // And the other way: the stale enabled state neither runs the
        // command nor swallows the key.
        r.allowed = false;
        const int before = keys.presses;
        press();
        EXPECT_FALSE(r.action.Enabled());
        EXPECT_EQ(r.executed, c.editClaimsIt ? 0 : 1);
        EXPECT_EQ(keys.presses, before + 1);
    }
}

TEST(Action, DocumentShortcutsBelongToTheDocumentWithFocus)
{
    Window win;
    RuledAction first(win.edit);
    RuledAction second(win.other);
    EXPECT_EQ(first.action.shortcutContext(), Qt::WindowShortcut);
    for (RuledAction* r : {&first, &second}) {
        r->allowed = true;
        r->action.SetShortCut(QKeySequence(Qt::Key_F6));
        r->action.SetDocShortcutContext();
    }
    ui::UpdateActionsNow();
    QTest::keyClick(win.edit, Qt::Key_F6);
    EXPECT_EQ(first.executed, 1);
    EXPECT_EQ(second.executed, 0);
    win.other->setFocus();
    QTest::keyClick(win.other, Qt::Key_F6);
    EXPECT_EQ(first.executed, 1);
    EXPECT_EQ(second.executed, 1);
}

struct EventCase {
    const char* name;
    std::function<void(Window&, TAction&)> send;
};

TEST(Action, EventsBetweenTwoTurnsOfTheLoopMakeOnePass)
{
    const EventCase cases[] = {
        {"key burst",
         [](Window& win, TAction&) {
             for (int i = 0; i < 5; ++i)
                 QTest::keyClick(win.edit, Qt::Key_X);
         }},
        {"mouse release",
         [](Window& win, TAction&) {
             QTest::mousePress(win.edit, Qt::LeftButton);
             EXPECT_FALSE(ui::ActionUpdatePending()) << "a press alone";
             QTest::mouseRelease(win.edit, Qt::LeftButton);
         }},
        {"wheel",
         [](Window& win, TAction&) {
             for (int i = 0; i < 3; ++i) {
                 QWheelEvent wheel(QPointF(5, 5), win.edit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(win.edit, &wheel);
             }
         }},
        {"focus change", [](Window& win, TAction&) { win.other->setFocus(); }},
        {"command", [](Window&, TAction& a) { a.trigger(); }},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window win;
        RuledAction r(&win.w);
        r.allowed = true;
        ASSERT_TRUE(QTest::qWaitFor([] { return !ui::ActionUpdatePending(); }));
        const int passes = ActionUpdatePasses(ActionPass::Event);
        const int updates = r.updates;

        c.send(win, r.action);
        EXPECT_TRUE(ui::ActionUpdatePending());
        EXPECT_EQ(ActionUpdatePasses(ActionPass::Event), passes);
        ASSERT_TRUE(QTest::qWaitFor([] { return !ui::ActionUpdatePending(); }));
        EXPECT_EQ(ActionUpdatePasses(ActionPass::Event), passes + 1);
        EXPECT_GT(r.updates, updates);
        EXPECT_TRUE(r.action.Enabled());
    }
}

TEST(Action, AnOpeningMenuAndTheHeartbeatRefreshTheActions)
{
    Window win;
    RuledAction r(&win.w);
    QMenu menu(&win.w);
    menu.addAction(&r.action);
    ui::UpdateActionsNow();

    r.allowed = true;
    const int menuPasses = ActionUpdatePasses(ActionPass::Menu);
    menu.popup(win.w.mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(ActionUpdatePasses(ActionPass::Menu), menuPasses + 1);
    EXPECT_TRUE(r.action.Enabled());
    menu.close();

    r.allowed = false;
    const int beats = ActionUpdatePasses(ActionPass::Heartbeat);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActionUpdatePasses(ActionPass::Heartbeat) > beats; }));
    EXPECT_FALSE(r.action.Enabled());
}

// A box shown while the program's windows are made runs an event loop:
// no pass may reach handlers of windows not made yet, and one runs after.
TEST(Action, NoPassRunsWhileUpdatesAreHeld)
{
    Window win;
    RuledAction r(&win.w);
    const int updates = r.updates;
    {
        const ui::ActionUpdatesHeld held;
        QTest::keyClick(win.edit, Qt::Key_A);
        ui::UpdateActionsNow();
        // The heartbeat fires twice meanwhile.
        QTest::qWait(600);
        EXPECT_EQ(r.updates, updates);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.updates > updates; }, 1000));
}

TEST(Action, UpdateActionsNowRefreshesEveryLiveActionAtOnce)
{
    bool on = false;
    TAction kept(nullptr, "Kept", "Kept");
    kept.OnUpdate = [&](TAction* a) {
        a->SetEnabled(on);
        a->SetChecked(on);
        a->SetCaption(on ? "On" : "Off");
    };
    // One handler deletes another action during the pass; a deleted
    // action is never called again.
    auto* doomed = new TAction(nullptr);
    auto* victim = new TAction(nullptr);
    int victimUpdates = 0;
    victim->OnUpdate = [&](TAction*) { ++victimUpdates; };
    doomed->OnUpdate = [&](TAction*) {
        delete victim;
        victim = nullptr;
    };
    const int passes = ActionUpdatePasses();

    ui::UpdateActionsNow();
    EXPECT_FALSE(kept.Enabled());
    EXPECT_FALSE(kept.Checked());
    EXPECT_EQ(kept.Caption(), "Off");
    on = true;
    ui::UpdateActionsNow();
    EXPECT_TRUE(kept.Enabled());
    EXPECT_TRUE(kept.Checked());
    EXPECT_TRUE(kept.isChecked());
    EXPECT_EQ(kept.Caption(), "On");
    EXPECT_EQ(ActionUpdatePasses(), passes + 2);
    EXPECT_EQ(victimUpdates, 0);
    delete doomed;

    // A click does not toggle the checked state: the handlers own it.
    int runs = 0;
    kept.OnUpdate = nullptr;
    kept.OnExecute = [&](TAction*) { ++runs; };
    kept.trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(kept.Checked());
    EXPECT_TRUE(kept.isChecked());
}

TEST(Action, AThrowingHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    guitest::ModalRecorder boxes;
    TAction failing(nullptr, "Failing", "Fail");
    failing.OnExecute = [](TAction*) { throw std::runtime_error("execute failed"); };
    TAction fine(nullptr, "Fine", "Fine");
    int runs = 0;
    fine.OnExecute = [&](TAction*) { ++runs; };

    failing.trigger();
    fine.trigger();
    // The box comes from the event loop once the handler has unwound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown().empty(); }, 2000));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "ZQ9 Circuit Simulator");
    EXPECT_EQ(boxes.Shown()[0].text, "execute failed");
    EXPECT_EQ(runs, 1);

    // An update handler runs at every pass: its error shows once until it
    // succeeds again, and an action whose update failed does not execute.
    bool fail = true;
    failing.OnUpdate = [&](TAction*) {
        if (fail)
            throw std::runtime_error("update failed");
    };
    ui::UpdateActionsNow();
    ui::UpdateActionsNow();
    failing.trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "update failed");
    fail = false;
    ui::UpdateActionsNow();
    fail = true;
    ui::UpdateActionsNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Shown().size(), 3u);
}

}  // namespace
