#pragma once
// The texts of the scope panels: numbers as the panels show them, the
// commands each maker takes for a channel, bus or segment setting, and
// the bit lists of buses. No Qt.

#include "AnsiString.h"

#include <vector>

// The shortest text of value that reads back as value, with at most 15
// significant digits and "." as the decimal point whatever the locale;
// exponents without "+" or leading zeros ("1e-7", "1e15").
AnsiString FloatToStr(double value);

enum class ScopeChannel { Analog, Digital, Bus };

// The command that shows or hides channel index (0-based) of a kind;
// empty when the maker has none.
AnsiString ScopeDisplayCommand(int maker, ScopeChannel kind, int index, bool on);
// "Check all" and "Uncheck all": for analog channels and buses one command
// per channel (count of them), for digital channels the group's commands.
std::vector<AnsiString> ScopeAllCommands(int maker, ScopeChannel kind, int count, bool on);
// The label command's header ("" when the maker has none).
AnsiString ScopeLabelHeader(int maker, ScopeChannel kind, int index);

enum class ScopeValue { Scale, Offset, DigitalPosition };
// The header of a value's setting and query ("" when the maker has none).
AnsiString ScopeValueHeader(int maker, ScopeValue value, int index);

// A bit list's items ("D3,D1" gives "D3", "D1"); names other than D0 to
// D15 are left out.
std::vector<AnsiString> ScopeBitItems(const AnsiString& bits);
AnsiString ScopeBitText(const std::vector<AnsiString>& items);
// Inserts name before the first item of a smaller channel number, so that
// a list sorted by falling number stays so.
void ScopeInsertBit(std::vector<AnsiString>& items, const AnsiString& name);
// The commands that define bus index (0-based) from its bit list.
std::vector<AnsiString> ScopeBusBitsCommands(int maker, int index, const AnsiString& bits);
