#pragma once
// Small helpers shared by the tests.

#include "AnsiString.h"
#include "TStringList.h"

#include <ostream>
#include <string>

// Lets test failures show texts instead of object bytes.
inline void PrintTo(const AnsiString& s, std::ostream* os)
{
    *os << '"' << s.str() << '"';
}

// The lines of a list as "[a][b]", so that empty lines show.
inline std::string bracketed(const TStringList& l)
{
    std::string r;
    for (int i = 0; i < l.Count(); ++i)
        r += "[" + l.Strings[i].str() + "]";
    return r;
}
