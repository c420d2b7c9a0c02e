/*
 * Builds a key press for each row of a table and checks the number that ui::KeyCode gives for it.
 * The expected numbers are Windows virtual-key codes, which tell the keypad from the main keys,
 * while Qt tells them apart by a modifier.
 */
#include "KeyCode.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(KeyCode, QtKeysGiveTheSystemsCodes)
{
    // The modifiers are part of the input because they can change the code: 7 gives '7', which is
    // 55, but 103 with KeypadModifier. On a letter they make no difference, so R and Shift+R both
    // give 'R'. A key without a code gives 0, as the last row has it.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int code;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Down, Qt::KeypadModifier, 40},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E},
        {Qt::Key_R, Qt::NoModifier, 'R'},
        {Qt::Key_R, Qt::ShiftModifier, 'R'},
        {Qt::Key_G, Qt::ControlModifier, 'G'},
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        // The pad's + and -, and the main keys that count as them.
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {Qt::Key_Plus, Qt::ShiftModifier, 0x6B},
        {Qt::Key_Equal, Qt::ShiftModifier, 0x6B},
        {Qt::Key_Equal, Qt::NoModifier, 0xBB},
        {Qt::Key_Plus, Qt::NoModifier, 0xBB},
        {Qt::Key_Minus, Qt::NoModifier, 0x6D},
        {Qt::Key_Underscore, Qt::ShiftModifier, 0xBD},
        {Qt::Key_Minus, Qt::ShiftModifier, 0xBD},
        // Both full stops.
        {Qt::Key_Period, Qt::NoModifier, 0xBE},
        {Qt::Key_Greater, Qt::ShiftModifier, 0xBE},
        {Qt::Key_Period, Qt::KeypadModifier, 0x6E},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " " << c.mods.toInt());
        // The event carries no text and no native key code, so the result can come only from the
        // Qt key and its modifiers.
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(ui::KeyCode(&e), c.code);
    }
}
