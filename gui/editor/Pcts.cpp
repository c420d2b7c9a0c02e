#include "Pcts.h"

#include "Pct.h"

CPcts::~CPcts()
{
    for (CPct* p : m_items)
        delete p;
}

CPct* CPcts::GetPct(int i) const
{
    return i >= 0 && i < GetCount() ? m_items[static_cast<size_t>(i)] : nullptr;
}

void CPcts::AddPct(CPct* pct)
{
    m_items.push_back(pct);
}

int CPcts::GetSelectedCount() const
{
    int n = 0;
    for (CPct* p : m_items)
        n += p->m_selected ? 1 : 0;
    return n;
}

int CPcts::GetSelectedElemLabel() const
{
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        CPct* p = m_items[static_cast<size_t>(i)];
        if (!p->m_selected)
            continue;
        if (found >= 0 || (p->GetPctType() != 4 && p->GetPctType() != 5))
            return -1;
        found = i;
    }
    return found;
}

void CPcts::Select(bool select)
{
    for (CPct* p : m_items)
        p->m_selected = select;
}

void CPcts::SelectInRect(const TRect& rect, bool add)
{
    for (CPct* p : m_items) {
        const bool inside = p->m_p.x >= rect.left && p->m_p.x <= rect.right && p->m_p.y >= rect.top &&
                            p->m_p.y <= rect.bottom;
        if (inside)
            p->m_selected = true;
        else if (!add)
            p->m_selected = false;
    }
}

int CPcts::DotsVerifyNodes(int mode, int firstNode, int sheetIndex, bool clear)
{
    m_checks.push_back(std::to_string(mode) + " " + std::to_string(firstNode) + " " + std::to_string(sheetIndex) +
                       (clear ? " true" : " false"));
    return firstNode + m_nodeCount;
}
