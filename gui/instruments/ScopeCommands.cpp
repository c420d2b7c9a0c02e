/*
 * Keeps the differences between makers in functions without state. DecideScopeMaker turns the
 * identity reply into a code, AcquisitionCommands turns that code and an action into the texts to
 * send, and the other functions take replies apart. The number parsers write their output only on
 * success, so a caller can preload a default.
 */
#include "ScopeCommands.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

int DecideScopeMaker(const AnsiString& idn, AnsiString& name)
{
    const std::string& s = idn.str();
    const auto has = [&](const char* text) { return s.find(text) != std::string::npos; };
    if (has("AGILENT")) {
        name = "AGILENT";
        return 2;
    }
    if (has("KEYSIGHT")) {
        name = "KEYSIGHT";
        return 2;
    }
    if (has("TEKTRONIX")) {
        name = "TEKTRONIX";
        // The first family found decides; only its digit after it counts.
        for (const char* family : {"MSO", "MDO", "DPO"}) {
            const size_t at = s.find(family);
            if (at == std::string::npos)
                continue;
            const size_t next = at + 3;
            // "TEKTRONIX,MSO58" has a 5 after the family and gives 4; "TEKTRONIX,DPO4104" gives 3,
            // and so does a reply that ends right after the family.
            return next < s.size() && (s[next] == '5' || s[next] == '7') ? 4 : 3;
        }
        return 3;
    }
    if (has("LECROY")) {
        name = "LECROY";
        return 5;
    }
    name = "UNKNOWN";
    return 1;
}

std::vector<const char*> AcquisitionCommands(int maker, ScopeAcquisition action, bool autoMode)
{
    switch (maker) {
    case 2:
        switch (action) {
        case ScopeAcquisition::Run: return {":RUN"};
        case ScopeAcquisition::Single: return {":SING"};
        case ScopeAcquisition::Stop: return {":STOP"};
        }
        break;
    case 3:
    case 4:
        switch (action) {
        case ScopeAcquisition::Run: return {":ACQUIRE:STOPAFTER RUNSTOP", ":ACQUIRE:STATE 1"};
        case ScopeAcquisition::Single: return {":ACQUIRE:STOPAFTER SEQUENCE", ":ACQUIRE:STATE 1"};
        case ScopeAcquisition::Stop: return {":ACQUIRE:STATE 0"};
        }
        break;
    case 5:
        switch (action) {
        case ScopeAcquisition::Run: return {autoMode ? "TRMD AUTO" : "TRMD NORMAL"};
        case ScopeAcquisition::Single: return {"TRMD SINGLE", "ARM", "FRTR"};
        case ScopeAcquisition::Stop: return {"STOP"};
        }
        break;
    default:
        break;
    }
    return {};
}

AnsiString ScopeLabelOf(const AnsiString& reply)
{
    // Strips by position, counting from 1: a quoted CLK has length 5, and the 3 characters from
    // the second on are kept.
    const int length = reply.Length();
    return length > 2 ? reply.SubString(2, length - 2) : AnsiString();
}

AnsiString ScopeMaskBits(long long mask)
{
    AnsiString bits;
    // Runs from the top so that the most significant channel comes first: 5 gives "D2,D0".
    for (int bit = 15; bit >= 0; --bit) {
        if (!(mask & (1LL << bit)))
            continue;
        if (!bits.IsEmpty())
            bits += ",";
        bits += "D" + AnsiString(bit);
    }
    return bits;
}

bool ScopeReplyInt(const AnsiString& reply, long long& value)
{
    const char* text = reply.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    value = v;
    return true;
}

bool ScopeReplyReal(const AnsiString& reply, double& value)
{
    const char* text = reply.c_str();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow; none of these may
    // reach a setting.
    if (end == text || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
