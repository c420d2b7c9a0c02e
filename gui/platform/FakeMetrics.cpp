/*
 * Computes text sizes by arithmetic alone: the cell height comes from the font's height or point
 * size, and the width from that height and the character count.
 */
#include "FakeMetrics.h"

#include "Utf8.h"

#include <algorithm>
#include <climits>

namespace ui {

namespace {

constexpr int maxCellHeight = 4096;

}  // namespace

int FakeMetrics::CellHeight(const FontSpec& font)
{
    if (font.height > 0)
        return std::min(font.height, maxCellHeight);
    const long long points = font.size >= 1 ? font.size : 8;
    // Adding 71 rounds the division up: 8 points give (768 + 71) / 72 = 11 pixels.
    return static_cast<int>(std::min<long long>((points * 96 + 71) / 72, maxCellHeight));
}

int FakeMetrics::CharCount(const AnsiString& text)
{
    const std::string& s = text.str();
    if (!IsUtf8(s))
        return static_cast<int>(s.size());
    // Continuation bytes are 10xxxxxx.
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int FakeMetrics::TextWidth(const FontSpec& font, const AnsiString& text) const
{
    // Multiplied as long long, since a long text could overflow an int before the cap below.
    const long long width = static_cast<long long>(CharCount(text)) * std::max(1, CellHeight(font) / 2);
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

int FakeMetrics::TextHeight(const FontSpec& font, const AnsiString&) const
{
    return CellHeight(font);
}

}  // namespace ui
