/*
 * Translates Qt input events into shift states, buttons, key codes and wheel deltas. The functions
 * keep no state; those that test an event answer false when it is not theirs. PreviewKey also
 * calls the given handlers, inside Guard.
 */
#include "GraphInput.h"

#include "Guard.h"
#include "KeyCode.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace ui {

TShiftState ShiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? ssShift : 0) | (m & Qt::ControlModifier ? ssCtrl : 0) |
           (m & Qt::AltModifier ? ssAlt : 0);
}

TShiftState ShiftOf(const QMouseEvent* e)
{
    TShiftState s = ShiftOf(e->modifiers());
    // buttons() is the state after the event: a press includes its own button, a release no longer
    // does.
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    if (e->type() == QEvent::MouseButtonDblClick)
        s |= ssDouble;
    return s;
}

bool ButtonOf(const QMouseEvent* e, TMouseButton& button)
{
    switch (e->button()) {
    case Qt::LeftButton: button = TMouseButton::Left; return true;
    case Qt::RightButton: button = TMouseButton::Right; return true;
    case Qt::MiddleButton: button = TMouseButton::Middle; return true;
    default: return false;
    }
}

bool PreviewKey(QWidget* form, QObject* watched, QEvent* event, const std::function<bool(int& key, TShiftState)>& down,
                const std::function<void(int& key, TShiftState)>& up, bool& handled)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // isAncestorOf counts only widgets in the same window, so a dialog opened from the form keeps
    // its own keys.
    if (w != form && !form->isAncestorOf(w))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = KeyCode(key);
    const TShiftState shift = ShiftOf(key->modifiers());
    // Set before Guard, so a handler that throws leaves the key unhandled. A release is never
    // reported as handled, and a press with code 0 does not reach down.
    handled = false;
    Guard([&] {
        if (type == QEvent::KeyPress)
            handled = code != 0 && down(code, shift);
        else
            up(code, shift);
    });
    return true;
}

bool WheelTurn(QEvent* event, int& delta, TShiftState& shift)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // An angle delta of (120, 0) gives 120 and (0, -120) gives -120; when both are set, the
    // vertical one counts.
    delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    shift = ShiftOf(wheel->modifiers()) & (ssShift | ssCtrl);
    return true;
}

bool GestureLost(QEvent* event)
{
    if (event->type() == QEvent::Hide)
        return true;
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Tab, a window change or a popup ends the gesture; a mouse click or a plain setFocus() does
    // not.
    return reason != Qt::OtherFocusReason && reason != Qt::MouseFocusReason;
}

}  // namespace ui
