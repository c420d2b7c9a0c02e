#pragma once
// Conversion of a version-2 schematic tree into the version-3 layout, in
// place, before the document reads it. Element types, models and parameter
// names of the older program are rewritten; changes that may alter how the
// circuit behaves are collected as notes for the user.

#include "AnsiString.h"

class CXMLNode;

// After a failed ConvertToVer3 the error text; after a successful one the
// notes, one line each ending in "\n"; empty when there is nothing to say.
extern AnsiString ConvertToVer3_str;
// The last tree given to ConvertToVer3 was older than version 3.
extern bool is_ver2;

// True when root can now be read as version 3: converted, or version 3 or
// later already (then untouched). False with the reason in
// ConvertToVer3_str; the tree is then left as it was.
bool ConvertToVer3(CXMLNode* root);

// Each converts every child of its node and appends its notes to
// ConvertToVer3_str; true, also for a null node.
bool ConvertCmpsToVer3(CXMLNode* cmps);
bool ConvertPctsToVer3(CXMLNode* pcts);
// transient: the traces of the transient run data, else of the AC data.
bool ConvertTracesToVer3(CXMLNode* traces, bool transient);
