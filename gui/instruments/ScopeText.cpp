/*
 * Turns numbers, channels and bus bit lists into text for the panels and the instruments. The
 * functions keep no state and send nothing: they return commands or headers, and an empty result
 * means that the maker has none. Maker numbers are those of CScopeSession::m_maker. Indexes come
 * in 0-based; analog channels and buses are numbered from 1 in the commands, digital channels from
 * 0. Bit lists go through ScopeBitItems, ScopeInsertBit and ScopeBitText for editing, and
 * ScopeBusBitsCommands turns the finished text into commands.
 */
#include "ScopeText.h"

#include "ScopeSamples.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

AnsiString ScopeInt(long long n)
{
    return AnsiString(n);
}

// "1e-07" as "1e-7", "1e+15" as "1e15".
std::string CompactExponent(std::string text)
{
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        negative = exponent[0] == '-';
        exponent.erase(0, 1);
    }
    // Stops at one digit, so that "e+00" becomes "e0" and not a bare "e".
    while (exponent.size() > 1 && exponent[0] == '0')
        exponent.erase(0, 1);
    return mantissa + "e" + (negative ? "-" : "") + exponent;
}

// A channel number after "D" ("D%d"); fallback when there is none.
int ScopeBitNumber(const AnsiString& name, int fallback)
{
    // "D12" gives 12, while "12" lacks the "D" and gives the fallback.
    int n = fallback;
    return std::sscanf(name.c_str(), "D%d", &n) == 1 ? n : fallback;
}

}  // namespace

AnsiString FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    char text[64] = {};
    // Tries ever more digits until the text reads back as the same number. 0.25 fails with one
    // digit and passes with two; 0.1 + 0.2 never matches within 15 and ends as "0.3". 100 already
    // matches at one digit as "1e+02" and so comes out as "1e2".
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    std::string s = text;
    // The locale's decimal point, whatever it is, becomes ".".
    const char* point = std::localeconv()->decimal_point;
    // This has to wait until the loop is done, because strtod expects the same locale's decimal
    // point that snprintf writes.
    if (point && *point && std::string(point) != ".") {
        const size_t at = s.find(point);
        if (at != std::string::npos)
            s.replace(at, std::string(point).size(), ".");
    }
    return AnsiString(CompactExponent(s));
}

// Index 0 switched on for maker 2 gives ":CHAN1:DISP 1" as an analog channel but ":DIG0:DISP 1" as
// a digital one. Maker 5 has commands for analog channels only, with ON and OFF in place of 1 and
// 0.
AnsiString ScopeDisplayCommand(int maker, ScopeChannel kind, int index, bool on)
{
    const AnsiString v = on ? "1" : "0";
    switch (kind) {
    case ScopeChannel::Analog:
        if (maker == 2)
            return ":CHAN" + ScopeInt(index + 1) + ":DISP " + v;
        if (maker == 3 || maker == 4)
            return ":SELECT:CH" + ScopeInt(index + 1) + " " + v;
        if (maker == 5)
            return "C" + ScopeInt(index + 1) + ":TRA " + (on ? "ON" : "OFF");
        return "";
    case ScopeChannel::Digital:
        if (maker == 2)
            return ":DIG" + ScopeInt(index) + ":DISP " + v;
        if (maker == 3 || maker == 4)
            return ":SELECT:D" + ScopeInt(index) + " " + v;
        return "";
    case ScopeChannel::Bus:
        if (maker == 2)
            return ":BUS" + ScopeInt(index + 1) + ":DISP " + v;
        if (maker == 3 || maker == 4)
            return ":SELECT:B" + ScopeInt(index + 1) + " " + v;
        return "";
    }
    return "";
}

std::vector<AnsiString> ScopeAllCommands(int maker, ScopeChannel kind, int count, bool on)
{
    std::vector<AnsiString> commands;
    const AnsiString v = on ? "1" : "0";
    // Digital channels are switched as whole groups, so count plays no part here.
    if (kind == ScopeChannel::Digital) {
        if (maker == 2)
            commands = {":POD1:DISP " + v, ":POD2:DISP " + v};
        else if (maker == 3 || maker == 4)
            commands = {":SELECT:DALL " + v};
        return commands;
    }
    // Kinds without a command give empty texts, which are left out; buses of maker 5 thus yield an
    // empty list.
    for (int i = 0; i < count; ++i) {
        if (kind == ScopeChannel::Analog && (maker == 3 || maker == 4))
            commands.push_back("SELECT:CH" + ScopeInt(i + 1) + " " + v);
        else if (const AnsiString c = ScopeDisplayCommand(maker, kind, i, on); !c.IsEmpty())
            commands.push_back(c);
    }
    return commands;
}

AnsiString ScopeLabelHeader(int maker, ScopeChannel kind, int index)
{
    switch (kind) {
    case ScopeChannel::Analog:
        if (maker == 2)
            return ":CHAN" + ScopeInt(index + 1) + ":LAB";
        if (maker == 3)
            return ":CH" + ScopeInt(index + 1) + ":LABEL";
        // Maker 4 differs from maker 3 for analog channels only; digital channels and buses share
        // one form.
        if (maker == 4)
            return ":CH" + ScopeInt(index + 1) + ":LABEL:NAME";
        return "";
    case ScopeChannel::Digital:
        if (maker == 2)
            return ":DIG" + ScopeInt(index) + ":LAB";
        if (maker == 3 || maker == 4)
            return ":D" + ScopeInt(index) + ":LABEL";
        return "";
    case ScopeChannel::Bus:
        if (maker == 2)
            return ":BUS" + ScopeInt(index + 1) + ":LAB";
        if (maker == 3 || maker == 4)
            return ":BUS:B" + ScopeInt(index + 1) + ":LABEL";
        return "";
    }
    return "";
}

// For makers 3 and 4 the offset of an analog channel goes by the name POSITION, the same word as
// for a digital channel; the prefix, CH or D, tells them apart.
AnsiString ScopeValueHeader(int maker, ScopeValue value, int index)
{
    const bool agilent = maker == 2, tektronix = maker == 3 || maker == 4;
    switch (value) {
    case ScopeValue::Scale:
        return agilent ? ":CHAN" + ScopeInt(index + 1) + ":SCAL"
                       : tektronix ? ":CH" + ScopeInt(index + 1) + ":SCALE" : AnsiString();
    case ScopeValue::Offset:
        return agilent ? ":CHAN" + ScopeInt(index + 1) + ":OFFS"
                       : tektronix ? ":CH" + ScopeInt(index + 1) + ":POSITION" : AnsiString();
    case ScopeValue::DigitalPosition:
        return agilent ? ":DIG" + ScopeInt(index) + ":POS"
                       : tektronix ? ":D" + ScopeInt(index) + ":POSITION" : AnsiString();
    }
    return "";
}

// Rebuilds each name from its channel number, keeping the listed order.
std::vector<AnsiString> ScopeBitItems(const AnsiString& bits)
{
    std::vector<AnsiString> items;
    for (int c : ScopeBusChannels(bits))
        items.push_back("D" + ScopeInt(c));
    return items;
}

AnsiString ScopeBitText(const std::vector<AnsiString>& items)
{
    AnsiString text;
    // The comma goes before each item but the first, so an empty list gives an empty text.
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "," : "") + items[i];
    return text;
}

void ScopeInsertBit(std::vector<AnsiString>& items, const AnsiString& name)
{
    const int c = ScopeBitNumber(name, 0);
    auto at = items.begin();
    // Inserting D5 into D7,D3,D1 passes D7 and stops at D3, giving D7,D5,D3,D1. An equal number is
    // passed as well, so a duplicate lands behind its twin and is not refused. A name without a
    // number counts as 0.
    while (at != items.end() && ScopeBitNumber(*at, 0) >= c)
        ++at;
    items.insert(at, name);
}

std::vector<AnsiString> ScopeBusBitsCommands(int maker, int index, const AnsiString& bits)
{
    const AnsiString b = ScopeInt(index + 1);
    // The mask holds the set of channels but not their order: "D3,D1" gives 8 + 2 = 10.
    if (maker == 2)
        return {":BUS" + b + ":MASK " + ScopeInt(ScopeBusMask(bits))};
    // The list goes out as it stands here, without the filter the other makers' commands apply.
    if (maker == 4)
        return {":BUS:B" + b + ":PARALLEL:SOURCES " + bits};
    if (maker != 3)
        return {};
    // Only the channels D0 to D15 take part.
    const std::vector<int> channels = ScopeBusChannels(bits);
    const int count = static_cast<int>(channels.size());
    std::vector<AnsiString> commands = {":BUS:B" + b + ":PARALLEL:WIDTH " + ScopeInt(count)};
    // The first item listed becomes the highest bit. "D3,D1" on bus index 0 gives WIDTH 2, then
    // BIT1 from D3 and BIT0 from D1.
    for (int j = 0; j < count; ++j)
        commands.push_back(":BUS:B" + b + ":PARALLEL:BIT" + ScopeInt(count - 1 - j) + ":SOURCE D" +
                           ScopeInt(channels[static_cast<size_t>(j)]));
    return commands;
}
