#pragma once
// Numbers and a phase helper that the program's tests share; no Qt, so
// that the core tests take them too.

#include <limits>
#include <numbers>

namespace guitest {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The phase in degrees, wrapped into (-180, 180].
inline double Wrap(double deg)
{
    while (deg > 180)
        deg -= 360;
    while (deg <= -180)
        deg += 360;
    return deg;
}

}  // namespace guitest
