/*
 * Routes the keys of watched line edits to the handlers supplied by the page. Watch gives each
 * edit an event filter and an entry in m_fields; eventFilter finds the entry again, calls refill
 * or apply, or marks the field as typed in. A mark is a dynamic property plus a palette colour,
 * and it stays until ClearMarks is called.
 */
#include "PageFields.h"

#include "QtColor.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace ui {

namespace {

constexpr TColor kTypedMark = 0xCCFFFF;
const char* const kMarkedProperty = "zq9PageFieldMarked";

}  // namespace

CPageFields::CPageFields(QObject* parent, SHandlers handlers) : QObject(parent), m_handlers(std::move(handlers)) {}

void CPageFields::Watch(QLineEdit* edit, bool readOnlyCounts)
{
    // Watching an edit twice would connect textEdited twice and report each change two times.
    if (!edit || Find(edit))
        return;
    m_fields.push_back({edit, readOnlyCounts});
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (m_handlers.changed)
            m_handlers.changed();
    });
    // Only the address is compared, because the line edit part of the object is already gone when
    // destroyed is emitted.
    connect(edit, &QObject::destroyed, this, [this, edit] {
        std::erase_if(m_fields, [edit](const SField& f) { return f.edit == edit; });
    });
}

void CPageFields::Watch(QComboBox* combo)
{
    if (!combo || !combo->lineEdit())
        return;
    Watch(combo->lineEdit(), false);
}

void CPageFields::ClearMarks()
{
    for (const SField& f : m_fields)
        Mark(f.edit, false);
}

bool CPageFields::IsMarked(const QWidget* field) const
{
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        field = combo->lineEdit();
    return field && field->property(kMarkedProperty).toBool();
}

const CPageFields::SField* CPageFields::Find(const QObject* o) const
{
    for (const SField& f : m_fields)
        if (f.edit == o)
            return &f;
    return nullptr;
}

void CPageFields::Mark(QLineEdit* edit, bool on)
{
    // An unset property reads as false, so ClearMarks leaves unmarked fields alone, including the
    // button colour given by SetFieldReadOnly.
    if (edit->property(kMarkedProperty).toBool() == on)
        return;
    edit->setProperty(kMarkedProperty, on);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, on ? qcolor(kTypedMark) : QPalette().color(QPalette::Base));
    edit->setPalette(p);
}

bool CPageFields::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const SField* f = Find(watched);
    // While blocked, the key still goes on to the edit; it just applies, refills and marks
    // nothing.
    if (!f || (m_handlers.blocked && m_handlers.blocked()))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (m_handlers.refill)
            m_handlers.refill();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_handlers.apply)
            m_handlers.apply();
        return true;
    default: break;
    }
    // Ctrl+A yields a control character and does not count as typing. Delete and Backspace are not
    // printable either, so they are named.
    const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint()) || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
    if (typing && !(f->readOnlyCounts && f->edit->isReadOnly()))
        Mark(f->edit, true);
    return QObject::eventFilter(watched, event);
}

void SetFieldReadOnly(QLineEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, QPalette().color(readOnly ? QPalette::Button : QPalette::Base));
    edit->setPalette(p);
}

}  // namespace ui
