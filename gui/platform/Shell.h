#pragma once
// The shell's "open": a web address, a mail address or a file is handed
// to the desktop's default program.

#include "AnsiString.h"

#include <QUrl>

#include <functional>

namespace ui {

// An absolute path becomes a file address; text without a scheme is read
// as a web address. False when nothing could be opened.
bool ShellOpen(const AnsiString& target);

// A handler receives the address in place of the desktop (tests record
// it); an empty one restores the desktop. Returns the previous handler.
using ShellOpenHandler = std::function<bool(const QUrl&)>;
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

}  // namespace ui
