#pragma once
// The solver's addition: x += v, where a result within the tolerance zero
// of the update is exactly 0, so that values that cancel in a circuit
// (a current that balances to nothing) are 0 and not rounding noise. The
// result tells whether x is non-zero.

#include <cmath>
#include <limits>

inline bool ZeroSum(double& x, double v, double zero)
{
    if (v == 0)
        return x != 0;
    if (x == 0) {
        x = v;
        return true;
    }
    // One test for an exact 0 and for a finite sum within the tolerance:
    // an infinite or NaN sum fails |s| <= the largest double and stays.
    const double s = x + v;
    const double a = std::fabs(s);
    if (a <= std::fabs(v) * zero && a <= std::numeric_limits<double>::max()) {
        x = 0;
        return false;
    }
    x = s;
    return true;
}
