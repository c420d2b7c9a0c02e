#pragma once
// Controls made with their object name (the name tests and scripts find
// them by) and, for kinds that take one, their caption.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace ui {

template <typename W>
W* NewNamed(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

template <typename W>
W* NewNamed(QWidget* parent, const char* name, const char* text)
{
    auto* w = new W(QString::fromLatin1(text), parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A flat tool button with a standard icon and a hint.
inline QToolButton* NewToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* hint)
{
    auto* button = NewNamed<QToolButton>(parent, name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    return button;
}

// A drop-down list of items with the first chosen.
inline QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = NewNamed<QComboBox>(parent, name);
    list->addItems(items);
    list->setCurrentIndex(0);
    return list;
}

// A window's fixed tool bar of 16-pixel buttons that never takes the focus;
// transparent lets the panel behind it show through.
inline QToolBar* NewToolBar(QWidget* parent, const char* name, Qt::Orientation orientation, bool transparent)
{
    auto* bar = NewNamed<QToolBar>(parent, name);
    bar->setOrientation(orientation);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setStyleSheet(transparent ? QStringLiteral("QToolBar { background: transparent; border: none; spacing: 0px; }")
                                   : QStringLiteral("QToolBar { border: none; spacing: 0px; }"));
    return bar;
}

// A panel that paints its own background.
inline QWidget* NewPanel(QWidget* parent, const char* name)
{
    auto* w = NewNamed<QWidget>(parent, name);
    w->setAutoFillBackground(true);
    return w;
}

// A status bar panel: sunken plain text, of a fixed width when width > 0.
inline QLabel* NewStatusPanel(QWidget* parent, const char* name, int width, const char* hint)
{
    auto* l = NewNamed<QLabel>(parent, name);
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    if (width > 0)
        l->setFixedWidth(width);
    if (hint)
        l->setToolTip(QString::fromLatin1(hint));
    return l;
}

}  // namespace ui
