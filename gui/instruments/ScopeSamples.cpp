/*
 * Turns what an oscilloscope sends or describes into plain values: bus channel lists, signed or
 * unsigned bus numbers, the samples where a bus is steady, a time in seconds, and the sample
 * coding for three makes. The functions share no state and talk to no instrument, so apart from
 * the bus mask, which builds on the channel list, they can be called in any order. Text or formats
 * that can't be used give a false result or are skipped.
 */
#include "ScopeSamples.h"

#include "WaveDesc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

// Channels keep the order of the reply, and items that don't fit are skipped: "D3, d0,X,D3" gives
// 3, 0.
std::vector<int> ScopeBusChannels(const AnsiString& bits)
{
    std::vector<int> channels;
    const std::string& text = bits.str();
    size_t start = 0;
    // The last item sets start to size + 1, which ends the loop; empty text still makes one pass,
    // with an empty item.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front())))
            item.erase(0, 1);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back())))
            item.pop_back();
        // "D" and one or two digits, the number 0 to 15.
        if (item.size() >= 2 && item.size() <= 3 && (item[0] == 'D' || item[0] == 'd')) {
            bool digits = true;
            for (size_t i = 1; i < item.size(); ++i)
                digits = digits && std::isdigit(static_cast<unsigned char>(item[i]));
            const int n = digits ? std::atoi(item.c_str() + 1) : -1;
            // Each channel once: a reply that repeats one must not widen
            // the bus past 16 bits.
            if (n >= 0 && n <= 15 && std::find(channels.begin(), channels.end(), n) == channels.end())
                channels.push_back(n);
        }
        start = end + 1;
    }
    return channels;
}

int ScopeBusMask(const AnsiString& bits)
{
    int mask = 0;
    for (int n : ScopeBusChannels(bits))
        mask |= 1 << n;
    return mask;
}

// Two's complement over width bits: raw 14 at width 4 has half 8, so it gives 14 - 16 = -2, or 14
// when unsigned.
int64_t ScopeBusValue(uint32_t raw, int width, bool isUnsigned)
{
    if (width <= 0)
        return 0;
    // Shifting a 32-bit value by 32 is undefined, so full width skips the mask.
    if (width < 32)
        raw &= (uint32_t(1) << width) - 1;
    const int64_t value = raw;
    // A single signed bit would read 1 as -1, so width 1 stays 0 or 1.
    if (isUnsigned || width == 1)
        return value;
    const int64_t half = int64_t(1) << (width - 1);
    return value >= half ? value - 2 * half : value;
}

// Keeps the indices of samples that equal a neighbour: 5,5,5,7,8,8 gives 0,1,2,4,5, dropping the
// lone 7. Fewer than two samples give an empty result.
std::vector<size_t> ScopeBusKept(const std::vector<int64_t>& values)
{
    std::vector<size_t> kept;
    bool inRun = false;
    for (size_t k = 1; k < values.size(); ++k) {
        if (values[k] != values[k - 1]) {
            inRun = false;
            continue;
        }
        // The first sample of a run is added only once its second one matches.
        if (!inRun)
            kept.push_back(k - 1);
        kept.push_back(k);
        inRun = true;
    }
    return kept;
}

bool ScopeTimeBetween(const AnsiString& reply, double& seconds)
{
    const char* text = reply.c_str();
    while (*text == '"' || *text == ' ')
        ++text;
    int t[7] = {};
    // All seven numbers must parse, else seconds is left untouched. The groups after the point are
    // milli, micro, nano and picoseconds: "0:01:02.003 004 000 000" gives 62.003004.
    if (std::sscanf(text, "%d:%d:%d.%d %d %d %d", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]) != 7)
        return false;
    seconds = t[0] * 3600.0 + t[1] * 60.0 + t[2] + t[3] / 1e3 + t[4] / 1e6 + t[5] / 1e9 + t[6] / 1e12;
    return true;
}

bool AgilentScopeCoding(const AnsiString& format, bool isUnsigned, double xInc, float yInc, float yOrigin,
                        int yRef, SScopeCoding& coding)
{
    if (format.AnsiCompareIC("BYTE") == 0) {
        coding.kind = isUnsigned ? 2 : 1;
        coding.size = 1;
    } else if (format.AnsiCompareIC("WORD") == 0) {
        coding.kind = isUnsigned ? 4 : 3;
        coding.size = 2;
    } else {
        return false;
    }
    coding.dt = xInc;
    coding.yScale = yInc;
    coding.yZero = yOrigin;
    coding.yOffset = yRef;
    return true;
}

SScopeCoding TektronixScopeCoding(double xInc, float yMult, float yZero, float yOff)
{
    SScopeCoding coding;
    coding.kind = 3;
    coding.size = 2;
    coding.dt = xInc;
    coding.yScale = yMult;
    coding.yZero = yZero;
    coding.yOffset = yOff;
    return coding;
}

bool LeCroyScopeCoding(const SWaveDesc& desc, SScopeCoding& coding)
{
    if (desc.commType == 0) {
        coding.kind = 1;
        coding.size = 1;
    } else if (desc.commType == 1) {
        coding.kind = 3;
        coding.size = 2;
    } else {
        return false;
    }
    coding.dt = desc.interval;
    coding.yScale = desc.gain;
    // The descriptor's offset is subtracted from the scaled sample, hence the sign change.
    coding.yZero = -static_cast<double>(desc.offset);
    coding.yOffset = 0;
    return true;
}
