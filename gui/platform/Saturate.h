#pragma once
// Pixel and grid arithmetic in 64 bits, brought back into int range.

#include <algorithm>
#include <climits>
#include <cstdint>

inline int SaturatedInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
