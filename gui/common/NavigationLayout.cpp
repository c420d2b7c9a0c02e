/*
 * Computes the navigation bar's geometry without drawing. LayOut places the items left to right in
 * unscrolled pixels and settles the scroll offset; ScrollOffset derives the next offset from that
 * result. That offset belongs in a LayOut call with keep off, since keep would pull the active
 * item back into view.
 */
#include "NavigationLayout.h"

#include <algorithm>

namespace nav {

namespace {

TRect IconAt(int x, const TRect& item)
{
    return TRect{x, item.top + 2, x + kIconWidth, item.bottom - 2};
}

}  // namespace

Layout LayOut(const std::vector<DocInput>& docs, int active, int boxWidth, int boxHeight, bool keep, int offset)
{
    const int w = std::max(boxWidth, 0);
    Layout out;
    out.docs.resize(docs.size());
    int x = 0;
    int activeLeft = 0, activeRight = 0;
    bool hasActive = false;
    // Name widths 50 and 30 with no further windows give items from 0 to 112 and 120 to 212.
    for (std::size_t i = 0; i < docs.size(); ++i) {
        DocLayout& d = out.docs[i];
        const int x0 = x + (i > 0 ? kItemGap : 0);
        d.item = TRect{x0, 2, x0, boxHeight - 1};
        const int nameWidth = std::max(docs[i].nameWidth, 0);
        int c = x0 + nameWidth + kNameGap;
        for (int kind = 0; kind < kNavKinds; ++kind) {
            if (kind > 0 && !docs[i].open[kind])
                continue;
            d.present[kind] = true;
            d.icons[kind] = IconAt(c, d.item);
            c += kIconWidth;
        }
        d.close = IconAt(c, d.item);
        d.item.right = c + kIconWidth;
        x = d.item.right;
        if (static_cast<int>(i) == active) {
            hasActive = true;
            activeLeft = d.item.left;
            activeRight = d.item.right;
        }
    }
    out.width = x;

    if (keep && hasActive) {
        // The left edge is checked second, so it wins when both cannot fit. With those two items,
        // w = 100 and the second active, offset 0 becomes 112.
        if (activeRight - offset > w)
            offset = activeRight - w;
        // An item wider than the bar shows its start.
        if (offset > activeLeft)
            offset = activeLeft;
    }
    if (offset < 0)
        offset = 0;
    if (out.width <= w)
        offset = 0;
    else if (out.width - offset < w)
        offset = out.width - w;
    out.offset = offset;
    return out;
}

int ScrollOffset(const Layout& layout, int boxWidth, bool right)
{
    const int w = std::max(boxWidth, 0);
    const int offset = layout.offset;
    if (right) {
        if (layout.width - offset <= w)
            return offset;
        // Items run left to right, so the first hit is the nearest: at offset 0 with w = 100, an
        // item ending at 112 gives 12.
        for (const DocLayout& d : layout.docs)
            if (d.item.right > offset + w)
                return d.item.right - w;
        return offset;
    }
    if (offset <= 0)
        return offset;
    // Searching from the end finds the nearest item that starts before the left edge, even one
    // partly in view.
    for (auto d = layout.docs.rbegin(); d != layout.docs.rend(); ++d)
        if (d->item.left < offset)
            return d->item.left;
    return offset;
}

}  // namespace nav
