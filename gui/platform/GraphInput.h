#pragma once
// The input a graph window takes from Qt events: the shift state and
// button of an event, and in its event filter the form's key preview, the
// wheel and the end of a gesture whose release will not come.

#include "MouseInput.h"

#include <QtCore/qnamespace.h>

#include <functional>

class QEvent;
class QMouseEvent;
class QObject;
class QWidget;

namespace ui {

// The keys held, as a shift state.
TShiftState ShiftOf(Qt::KeyboardModifiers m);
// A mouse event's keys and buttons held, with ssDouble for a double click.
TShiftState ShiftOf(const QMouseEvent* e);
// The button a press or release is of; false for one the windows ignore.
bool ButtonOf(const QMouseEvent* e, TMouseButton& button);

// A key press or release meant for form or one of its controls goes to
// down or up first; true (and handled set) when the event was one.
bool PreviewKey(QWidget* form, QObject* watched, QEvent* event, const std::function<bool(int& key, TShiftState)>& down,
                const std::function<void(int& key, TShiftState)>& up, bool& handled);
// A wheel event's turn: the vertical delta, or the horizontal one when
// that is all there is (Shift+wheel may arrive turned).
bool WheelTurn(QEvent* event, int& delta, TShiftState& shift);
// The box hidden, or the focus gone elsewhere than by the window's own
// moves: the button's release will not reach it.
bool GestureLost(QEvent* event);

}  // namespace ui
