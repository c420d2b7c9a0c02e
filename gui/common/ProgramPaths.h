#pragma once
// Where the program keeps its user's files on Linux.

#include "AnsiString.h"

#include <string>

// $XDG_CONFIG_HOME/zq9, or $HOME/.config/zq9 when that variable is unset,
// empty or relative (the base directory rules allow only absolute paths).
AnsiString PreferencesFolder();

// Makes folder and its parents; the folder itself is private to the user
// (mode 0700). False when it cannot be made, with the system's reason in
// reason when given.
bool MakePrivateFolder(const AnsiString& folder, std::string* reason = nullptr);

// name made absolute (against the current folder) and canonical: links
// resolved as far as the path exists, "." and ".." taken out. Empty stays
// empty.
AnsiString CanonicalFileName(const AnsiString& name);
