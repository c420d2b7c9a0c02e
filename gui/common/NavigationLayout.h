#pragma once
// Where the navigation bar puts its items: one per open document, the
// name, one 22-pixel icon per open window (the schematic's always) and a
// close box, 8 pixels apart, in bar pixels before scrolling. The bar
// scrolls by whole items, so the offset is clamped so that no empty space
// shows right of the last item.

#include "Types.h"

#include <vector>

class CWinSettings;

// Window kinds 0 (schematic) to 14 (DC sweep).
constexpr int kNavKinds = 15;

// What the bar laid out for one document, valid until the next layout.
struct SNavigationBar {
    TRect m_itemRect{};
    TRect m_closeRect{};
    // The settings of each window shown as an icon, by kind; null where
    // the document has no such window.
    CWinSettings* m_items[kNavKinds] = {};
};

namespace nav {

constexpr int kIconWidth = 22;
constexpr int kItemGap = 8;
// From the item's left to its name, and from the name's end to the
// schematic icon.
constexpr int kNameLeft = 8;
constexpr int kNameGap = 18;

struct DocInput {
    int nameWidth = 0;
    // Kinds 1..14 with an open window; kind 0 counts as open always.
    bool open[kNavKinds] = {};
};

struct DocLayout {
    TRect item{};
    TRect close{};
    TRect icons[kNavKinds] = {};
    bool present[kNavKinds] = {};
};

struct Layout {
    std::vector<DocLayout> docs;
    int width = 0;
    int offset = 0;
};

// active: the active document's index or -1; boxWidth and boxHeight: the
// bar's client size; with keep the active item is scrolled into view.
Layout LayOut(const std::vector<DocInput>& docs, int active, int boxWidth, int boxHeight, bool keep, int offset);

// The offset after one press of a scroll button: the next item beyond
// the right edge comes fully into view, or the one before the left edge.
// Unchanged when the bar cannot scroll that way.
int ScrollOffset(const Layout& layout, int boxWidth, bool right);

}  // namespace nav
