#pragma once
// The one place where the program's 8-bit texts meet Qt's.

#include "AnsiString.h"

#include <QString>

namespace ui {

// UTF-8, or Latin-1 for bytes that are not UTF-8.
QString toQ(const AnsiString& s);
QString toQ(const char* s);
AnsiString fromQ(const QString& s);

// A multi-line edit holds lines separated by LF; the program's texts by
// CR LF. A lone CR reads as a line end too.
AnsiString FromMemo(const QString& text);
QString ToMemo(const AnsiString& text);

}  // namespace ui
