#pragma once
// Context help of the code and script editors: the word at the caret and
// the help topic of a keyword of the languages.

#include "AnsiString.h"

#include <span>

struct SHelpKeyword {
    const char* word;  // lower case
    int topic;
};

// Function and type names of expressions, statements of the C-like
// language and script commands; each word once.
std::span<const SHelpKeyword> HelpKeywords();

// The word (ASCII letters, digits and dots) that touches the caret, caret
// being the number of characters left of it; empty when none does.
AnsiString FindHelpWord(const AnsiString& text, int caret);

// The topic of the keyword, compared without regard to ASCII case; -1 for
// an unknown or empty word.
int GetHelpContext(const AnsiString& word);
