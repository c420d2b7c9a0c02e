#include "ScriptLine.h"

#include <cmath>

namespace {

// Drops the first and last character of text when it is at least two long
// and begins with first.
AnsiString StripEnclosing(const AnsiString& text, char first)
{
    if (text.Length() >= 2 && text[1] == first)
        return text.SubString(2, text.Length() - 2).Trim();
    return text;
}

}  // namespace

bool SplitCommandLine(const AnsiString& line, AnsiString& word, AnsiString& args)
{
    word = AnsiString();
    args = AnsiString();
    const AnsiString t = line.Trim();
    if (t.IsEmpty())
        return false;
    const int blank = t.Pos(" ");
    const int paren = t.Pos("(");
    if (blank == 0 && paren == 0) {
        word = t;
        return true;
    }
    const int split = blank == 0 ? paren : paren == 0 ? blank : (blank < paren ? blank : paren);
    word = t.SubString(1, split - 1).Trim();
    args = StripEnclosing(StripEnclosing(t.SubString(split, t.Length() - split + 1).Trim(), '('), '"');
    return true;
}

bool TraceQueryTooLong(double from, double to, double step)
{
    if (!std::isfinite(step))
        return true;
    if (step <= 0)
        return false;  // a single value
    const double points = (to - from) / step + 1;
    return points > kMaxQueryPoints;
}
