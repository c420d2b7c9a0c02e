/*
 * Integer attributes are limited through one table searched by node and attribute, while the DC
 * point count and the Power trace position have their own rules; no state is kept.
 */
#include "ToolLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct SToolLimit {
    const char* node;
    const char* attribute;
    int lo, hi;
};

constexpr SToolLimit kToolLimits[] = {
    {"FFT", "pow", 8, 17},   {"FFT", "zp", 0, 4},        {"FFT", "win", 0, 9}, {"FFT", "phase", 0, 2},
    {"Smith", "grid", 0, 3}, {"AH", "bins", 1, 1000000}, {"Power", "nh", 1, 40},
};

}  // namespace

int LimitToolAttribute(const char* node, const char* attribute, int value)
{
    for (const SToolLimit& l : kToolLimits)
        if (std::strcmp(l.node, node) == 0 && std::strcmp(l.attribute, attribute) == 0)
            return std::clamp(value, l.lo, l.hi);
    return value;
}

int LimitDcPoints(double value, int current)
{
    if (std::isnan(value))
        return current;
    const double n = std::trunc(value);
    if (n < 1)
        return 2;
    // Compared while still a double, because casting a value beyond int's range is undefined;
    // 25000 and infinity both give 10000.
    return n > 10000 ? 10000 : static_cast<int>(n);
}

ETraceRef PowerTraceRef(int position, int traceCount)
{
    if (position < 0)
        return ETraceRef::keep;
    return position >= traceCount ? ETraceRef::none : ETraceRef::select;
}
