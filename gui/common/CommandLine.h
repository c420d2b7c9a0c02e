#pragma once
// What one argument of the program's command line asks for.

#include "AnsiString.h"

enum class TArgKind { Ignore, Http, Scope, Schematic, TranData, FreqData, Preferences, Script };

// A switch starts with "-" only (a leading "/" is a path): "-http…" and
// "-scope…", in any case and with any letters after them. Files go by
// their extension: .zq9 and .zq9~ schematics, .zqt and .zqf run data and
// .txt scripts in any case, .zqp preferences only in lower case.
TArgKind ClassifyArgument(const AnsiString& arg);
