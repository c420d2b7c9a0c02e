#pragma once
// The system's key codes (Escape 27, Page Up 33, 'A' 65, F1 112, the
// numeric pad's + 107, ...) of a Qt key event, for the editing code that
// takes keys by those numbers. 0 for a key without one. The one place
// where keys become codes: '=' with Shift gives the pad's + (107) and '-'
// without Shift the pad's - (109).

class QKeyEvent;

namespace ui {

int KeyCode(const QKeyEvent* event);

}  // namespace ui
