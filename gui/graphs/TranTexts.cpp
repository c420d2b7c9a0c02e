/*
 * Keeps a graph window's texts in a vector whose order decides which one a point lookup finds
 * first. Lookups hand out plain pointers, valid only until the item is removed or the list is
 * cleared or destroyed. An XML node fills the list or is filled from it, depending on the node's
 * m_store.
 */
#include "TranTexts.h"

#include "TranText.h"
#include "xml.h"

#include <cstdint>
#include <utility>

CTranTexts::CTranTexts() = default;

// Defined here, where CTranText is complete, because unique_ptr needs the full type to destroy an
// item.
CTranTexts::~CTranTexts() = default;

CTranText* CTranTexts::GetAt(int i) const
{
    return i >= 0 && i < GetSize() ? m_items[size_t(i)].get() : nullptr;
}

void CTranTexts::Add(CTranText* item)
{
    if (item)
        m_items.emplace_back(item);
}

void CTranTexts::RemoveAt(int i)
{
    if (i >= 0 && i < GetSize())
        m_items.erase(m_items.begin() + i);
}

void CTranTexts::ClearTexts()
{
    m_items.clear();
}

int CTranTexts::IndexOf(const CTranText* item) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[size_t(i)].get() == item)
            return i;
    return -1;
}

void CTranTexts::MoveToTop(CTranText* item)
{
    const int i = IndexOf(item);
    // With A, B, C in the list, moving C gives C, B, A: the old top takes the vacated place.
    if (i > 0)
        std::swap(m_items[0], m_items[size_t(i)]);
}

void CTranTexts::SerializeTexts(CXMLNode* node)
{
    if (!node)
        return;
    if (node->m_store) {
        for (const auto& item : m_items)
            item->SerializeText(node->CreateNode("Text"));
        return;
    }
    for (int i = 0; i < node->GetNodeCount(); ++i) {
        CXMLNode* child = node->GetNode(i);
        // The direction is set on the child itself before the item reads from it; the child's name
        // is not checked.
        child->m_store = false;
        auto item = std::make_unique<CTranText>();
        item->SerializeText(child);
        m_items.push_back(std::move(item));
    }
}

CTranText* CTranTexts::GetText(TPoint p, bool& inBox) const
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        CTranText* t = m_items[size_t(i)].get();
        const TRect& r = t->m_rect;
        // An item never drawn has no box yet, only its anchor.
        if (r.left < r.right && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) {
            inBox = true;
            return t;
        }
        // The differences are taken in 64 bits because two int coordinates of opposite sign can
        // overflow an int.
        const int64_t dx = int64_t(p.x) - t->m_p.x, dy = int64_t(p.y) - t->m_p.y;
        if (dx >= -8 && dx <= 8 && dy >= -8 && dy <= 8) {
            inBox = false;
            return t;
        }
    }
    return nullptr;
}
