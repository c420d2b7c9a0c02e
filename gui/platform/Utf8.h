#pragma once
// Texts are UTF-8 inside the program; older files may carry 8-bit bytes
// that are not, which are then read as Latin-1 (one byte, one character).

#include "AnsiString.h"

namespace ui {

bool IsUtf8(const std::string& s);

// The first max_chars characters of s, never cut inside a multi-byte
// character.
AnsiString CutChars(const AnsiString& s, int max_chars);

}  // namespace ui
