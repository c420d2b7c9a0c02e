#pragma once
// The input a graph window takes from Qt events in its event filter: the
// form's key preview, the wheel and the end of a gesture whose release
// will not come.

#include "MouseInput.h"

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace ui {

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
