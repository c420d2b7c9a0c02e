#pragma once
// What the tool page tests share: the panel bound to a window's page as
// the window's activation binds it, and lists moved as a user does.

#include "Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace pagetools_test {

inline void Bind(CGuiDoc& doc, CWinSettings* settings, QWidget* page)
{
    SettingsForm->InitSettings(&doc, settings, page);
    SettingsForm->show();
    QApplication::processEvents();
}

inline void Unbind()
{
    SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    SettingsForm->hide();
}

// Moves a closed list to text with the arrow keys.
inline void KeyTo(QComboBox* list, const char* text)
{
    const int want = list->findText(QString::fromLatin1(text));
    ASSERT_GE(want, 0) << text;
    list->setFocus();
    for (int guard = 0; list->currentIndex() != want && guard < 32; ++guard)
        QTest::keyClick(list, list->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), want);
}

}  // namespace pagetools_test
