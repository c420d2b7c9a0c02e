#pragma once
// Rewriting component references in texts (formulas, trace expressions,
// scripts) between names and the id form "[id]" or "[id].rest", so that a
// rename or renumbering can change names and let every reference follow.

#include "AnsiString.h"

class CCmps;

// Every name that starts a reference to a component of cmps becomes its id
// form; with keepBareNames, a reference without a dotted part stays as it is.
AnsiString RefToId(CCmps* cmps, const AnsiString& text, bool keepBareNames);

// The id forms of text back into the components' present names.
AnsiString IdToRef(CCmps* cmps, const AnsiString& text);
