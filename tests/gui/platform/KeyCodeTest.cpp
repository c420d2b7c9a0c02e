#include "KeyCode.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(KeyCode, QtKeysGiveTheSystemsCodes)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int code;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 27},    {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},  {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Home, Qt::NoModifier, 36},      {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_R, Qt::ShiftModifier, 'R'},     {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_7, Qt::KeypadModifier, 103},    {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},      {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},  {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Minus, Qt::NoModifier, 189},    {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13}, {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(ui::KeyCode(&e), c.code);
    }
}
