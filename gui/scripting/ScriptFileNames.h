#pragma once
// File names that script words and remote commands are given.

#include "AnsiString.h"

// A script statement's file name: without a folder part it is taken from
// the script file's folder (when the script has a file).
AnsiString CompleteScriptFileName(const AnsiString& name, const AnsiString& scriptFile);

// A file name that came over the HTTP link. With folder empty the name is
// used as given; otherwise it is taken relative to folder and must lie
// inside it once ".", ".." and symbolic links are resolved. A name holding
// a control byte is always refused, and a schematic save takes only names
// ending in ".zq9". Returns the name to use, or throws std::runtime_error
// "File name not allowed: " + name.
AnsiString RemoteFileName(const AnsiString& name, const AnsiString& folder, bool schematicSave);
