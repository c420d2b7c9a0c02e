#pragma once
// The application's message box: application-modal, plain text, the
// application name as caption when the caption is empty. Flags as the
// system's message-box flags; the result is 1 for OK, 6 for Yes, 7 for
// No, 2 when the box was closed otherwise.

#include <QString>

#include <functional>

namespace ui {

constexpr unsigned kMbOk = 0x00;
constexpr unsigned kMbYesNoCancel = 0x03;
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconExclamation = 0x30;
constexpr unsigned kMbIconInformation = 0x40;

int MessageBox(const QString& caption, const QString& text, unsigned flags);

// The platform beep; a handler replaces it (tests count beeps).
void Beep();
std::function<void()> SetBeepHandler(std::function<void()> handler);

}  // namespace ui
