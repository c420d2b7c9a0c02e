#pragma once
// The solver's addition: x += v, where a result within the tolerance zero
// of the update is exactly 0, so that values that cancel in a circuit
// (a current that balances to nothing) are 0 and not rounding noise. The
// result tells whether x is non-zero.

#include <cmath>

inline bool ZeroSum(double& x, double v, double zero)
{
    if (v == 0)
        return x != 0;
    if (x == 0) {
        x = v;
        return true;
    }
    x += v;
    if (x == 0)
        return false;
    if (!std::isfinite(x))
        return true;
    if (std::fabs(v) * zero >= std::fabs(x)) {
        x = 0;
        return false;
    }
    return true;
}
