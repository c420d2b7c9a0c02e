#pragma once
// A picture as plain pixels, without Qt: rows from the top, three bytes a
// pixel (red, green, blue), no padding.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

struct TBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    TBitmap() = default;
    // Black; a size below 1 gives an empty picture.
    TBitmap(int w, int h)
        : width(w > 0 && h > 0 ? w : 0), height(w > 0 && h > 0 ? h : 0),
          rgb(size_t(width) * size_t(height) * 3)
    {
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* Pixel(int x, int y) { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
    const uint8_t* Pixel(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

}  // namespace ui
