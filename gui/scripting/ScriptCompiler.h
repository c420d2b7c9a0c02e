#pragma once
// The script compiler: a script text into a tree of statement nodes that
// the interpreter walks. Conditions, labels, loop headers and plain
// statements stay texts; nothing is evaluated here. Positions are 1-based,
// as in AnsiString. On failure the message is in m_global_errstr.

#include "AnsiString.h"

class CXMLNode;

// Deepest nesting of statements inside statements that compiles; deeper
// scripts fail instead of exhausting the stack.
constexpr int kMaxScriptNesting = 500;

// Appends the top-level statements of source to root (a store-mode node
// made by the caller). On failure the nodes made so far stay in root.
bool CreateScriptCode(CXMLNode* root, const AnsiString& source);

// Parses the one statement at or after pos (not beyond end) of a prepared
// text into parent and leaves pos after it; nothing is appended when only
// blanks remain. inline_block puts a block's statements into parent itself
// (the body of a switch).
bool ParseScriptStatement(CXMLNode* parent, const AnsiString& text, int& pos, int& end, bool inline_block);

// The piece between open (0: none) and close, parentheses nested; on
// success pos is its first and end its last character (close stands at
// end + 1). On failure both stay and the message names the missing
// character.
bool FindScriptExpression(const AnsiString& text, int& pos, int& end, char open, char close);

// The position of the "," or ";" that ends the declaration item starting
// at from; to when the walk reaches to.
int FindScriptAssignment(const AnsiString& text, int from, int to);
