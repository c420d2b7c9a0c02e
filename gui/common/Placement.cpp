#include "Placement.h"

#include "xml.h"

#include <algorithm>

void SerializeFont(CXMLNode* node, ui::FontSpec& font)
{
    if (!node)
        return;
    if (node->m_store) {
        node->AttributeSafe("name", font.name);
        node->AttributeInt("size", font.size);
        node->AttributeColor("color", font.color);
        node->AttributeBool("bold", font.bold);
        node->AttributeBool("italic", font.italic);
        return;
    }
    // Older files wrote the same keys capitalised.
    const bool old = node->AttributeExists("Name");
    // Only a present name is decoded: the safe form would alter a kept one.
    const char* nameKey = old ? "Name" : "name";
    if (node->AttributeExists(nameKey))
        font.name = node->GetAttributeSafe(nameKey, AnsiString()).str();
    font.size = node->AttributeInt(old ? "Size" : "size", font.size);
    // The size read is the font's size now; a pixel height would win over it.
    font.height = 0;
    font.color = node->AttributeColor(old ? "Color" : "color", font.color);
    font.bold = node->AttributeBool(old ? "Bold" : "bold", false);
    font.italic = node->AttributeBool(old ? "Italic" : "italic", false);
    font.underline = false;
    font.strikeout = false;
}

int PlacementMonitor(int index, int count)
{
    return index >= 0 && index < count ? index : 0;
}

namespace {

// Sizes come from files; bounding them keeps every edge in the int range.
constexpr long long kMaxSize = 1 << 24;

// topGap: where a window above the monitor's top is put, below that top.
TRect Place(const TRect& b, int left, int top, int width, int height, int topGap)
{
    const long long w = std::clamp<long long>(width, 0, kMaxSize);
    const long long h = std::clamp<long long>(height, 0, kMaxSize);
    long long x = static_cast<long long>(b.left) + left;
    long long y = static_cast<long long>(b.top) + top;
    // At least 100 pixels of the window stay on the monitor, and its top
    // edge, where it is dragged, stays reachable.
    if (y < b.top)
        y = static_cast<long long>(b.top) + topGap;
    if (y > b.bottom - 100LL)
        y = b.bottom - 100LL;
    if (x + w < b.left + 100LL)
        x = b.left + 100LL - w;
    if (x > b.right - 100LL)
        x = b.right - 100LL;
    return TRect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h)};
}

}  // namespace

TRect PlaceWindow(const TRect& bounds, int left, int top, int width, int height)
{
    return Place(bounds, left, top, width, height, 10);
}

TRect PlaceMainWindow(const TRect& bounds, int left, int top, int width, int height)
{
    return Place(bounds, left, top, width, height, 0);
}
