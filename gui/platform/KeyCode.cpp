#include "KeyCode.h"

#include <QKeyEvent>

namespace ui {

int KeyCode(const QKeyEvent* event)
{
    const int key = event->key();
    const bool pad = event->modifiers() & Qt::KeypadModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return pad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return pad ? 106 : 56;
    // The main block's keys give the code of the key, whatever shift made
    // of it; but '=' with Shift and '-' without it count as the pad's + and
    // -, so that both keyboards step a symbol's variant.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return pad || shift ? 107 : 187;
    case Qt::Key_Minus: return pad || !shift ? 109 : 189;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return pad ? 110 : 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return pad ? 111 : 191;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    default: return 0;
    }
}

}  // namespace ui
