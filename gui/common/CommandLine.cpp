/*
 * Sorts a command-line argument into a TArgKind, first by a leading dash, then by file extension.
 */
#include "CommandLine.h"

#include "globals.h"

TArgKind ClassifyArgument(const AnsiString& arg)
{
    // AnsiString counts from 1, and the length test must come before arg[1]. A dash settles the
    // kind: "-x.txt" is ignored, not taken as a script.
    if (arg.Length() > 0 && arg[1] == '-') {
        if (arg.SubString(2, 4).LowerCase() == "http")
            return TArgKind::Http;
        if (arg.SubString(2, 5).LowerCase() == "scope")
            return TArgKind::Scope;
        return TArgKind::Ignore;
    }
    const AnsiString ext = extract_file_ext(arg);
    const AnsiString lower = ext.LowerCase();
    if (lower == ".zq9" || lower == ".zq9~")
        return TArgKind::Schematic;
    if (lower == ".zqt")
        return TArgKind::TranData;
    if (lower == ".zqf")
        return TArgKind::FreqData;
    // Compares ext, not lower, so "A.ZQP" is ignored.
    if (ext == ".zqp")
        return TArgKind::Preferences;
    if (lower == ".txt")
        return TArgKind::Script;
    return TArgKind::Ignore;
}
