#pragma once
// Small records and helpers that drawing data and file code share.

#include <cstdint>

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TRect&) const = default;
};

constexpr TRect OffsetRect(TRect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Colours are 0x00BBGGRR.
using TColor = uint32_t;
constexpr uint32_t RGB(unsigned r, unsigned g, unsigned b) { return (r & 255u) + (g & 255u) * 256u + (b & 255u) * 65536u; }
constexpr unsigned GetRValue(uint32_t c) { return c & 255u; }
constexpr unsigned GetGValue(uint32_t c) { return (c >> 8) & 255u; }
constexpr unsigned GetBValue(uint32_t c) { return (c >> 16) & 255u; }

// True when the file system can give the status of path (a folder counts).
bool FileExists(const char* path);
