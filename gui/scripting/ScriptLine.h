#pragma once
// The syntax of one command line of the command executor: a command word
// and its argument text, "tran(1m)", "tran 1m" and "tran \"1m\"" alike.

#include "AnsiString.h"

// The word (before the first blank or "(") and the argument text (without
// one pair of enclosing parentheses, then one pair of quotes); false, both
// empty, for a blank line.
bool SplitCommandLine(const AnsiString& line, AnsiString& word, AnsiString& args);

// Most values that a remote trace query replies.
constexpr int kMaxQueryPoints = 10000;
// A transient trace query from, to, step would reply more than that, or
// its step is not finite.
bool TraceQueryTooLong(double from, double to, double step);
