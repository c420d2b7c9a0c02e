#pragma once
// What the text and picture dialogs share: their tool buttons, the pointer
// boxes and the live redraw of the picture they edit.

#include <QString>

class CCurs;
class CGuiDoc;
class CPict;
class CVC;
class QCheckBox;
class QToolBar;
class QToolButton;

namespace ui {
class TCanvas;
}

QToolButton* NewPictToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint);

// The arrow box follows the pointer box; the lock is only offered with a
// pointer and goes off with it.
void PointerBoxesFollow(bool on, QCheckBox* arrow, QCheckBox* lock);

// The sheet drawn again and the cursor's frame moved onto the picture.
void RedrawPict(CGuiDoc* doc, CCurs* curs, ui::TCanvas* canvas, CVC* vc, const CPict* pict);
