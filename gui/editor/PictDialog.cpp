/*
 * Small helpers for the picture dialogs: building a tool button, keeping dependent check boxes in
 * step and refreshing the view after an edit.
 */
#include "PictDialog.h"

#include "CirWin.h"
#include "Curs.h"
#include "GuiDoc.h"
#include "Pict.h"

#include <QCheckBox>
#include <QToolBar>
#include <QToolButton>

QToolButton* NewPictToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

void PointerBoxesFollow(bool on, QCheckBox* arrow, QCheckBox* lock)
{
    arrow->setEnabled(on);
    arrow->setChecked(on);
    lock->setEnabled(on);
    // Switching the pointer on leaves the lock as it was.
    if (!on)
        lock->setChecked(false);
}

void RedrawPict(CGuiDoc* doc, CCurs* curs, ui::TCanvas* canvas, CVC* vc, const CPict* pict)
{
    if (doc && doc->m_cirWin)
        doc->m_cirWin->DrawCir();
    // The first DrawCurs call still needs the old m_frame, so the new rectangle is set after it.
    if (curs) {
        curs->DrawCurs(canvas, vc, false);
        curs->m_frame = pict->m_drawn_rect;
        curs->DrawCurs(canvas, vc, true);
    }
}
