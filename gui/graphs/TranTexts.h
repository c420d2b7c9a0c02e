#pragma once
// The free texts of one graph window as a stack: index 0 is the top, drawn
// last over the others. The list owns its items.

#include "Types.h"

#include <memory>
#include <vector>

class CTranText;
class CXMLNode;

class CTranTexts {
public:
    std::vector<std::unique_ptr<CTranText>> m_items;

    CTranTexts();
    CTranTexts(const CTranTexts&) = delete;
    CTranTexts& operator=(const CTranTexts&) = delete;
    virtual ~CTranTexts();

    int GetSize() const { return int(m_items.size()); }
    // Null outside the list.
    CTranText* GetAt(int i) const;
    // Appends item, taking it over.
    void Add(CTranText* item);
    // Destroys the item at i; nothing outside the list.
    void RemoveAt(int i);
    void ClearTexts();
    // -1 when item is not in the list.
    int IndexOf(const CTranText* item) const;
    // Exchanges item with the top one.
    void MoveToTop(CTranText* item);
    // Load mode appends an item for every child, store mode writes a
    // "Text" child per item; null does nothing.
    void SerializeTexts(CXMLNode* node);
    // From the bottom of the stack up: the first item whose box holds p
    // (inBox true) or whose anchor lies within 8 pixels (inBox false).
    CTranText* GetText(TPoint p, bool& inBox) const;
};
