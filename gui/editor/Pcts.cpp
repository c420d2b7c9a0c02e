/*
 * Keeps a sheet's drawing objects in one vector that owns them and offers lookup, selection and
 * deletion by index. NewPct makes an empty object from its stored type name, and AddPct takes
 * ownership and settles its undo identity. Indices hold only until an object is deleted, whereas
 * the undo identity stays with the object.
 */
#include "Pcts.h"

#include "Dot.h"
#include "Element.h"
#include "Ground.h"
#include "LabelDot.h"
#include "Pct.h"
#include "Pict.h"
#include "Wire.h"

#include <algorithm>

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
    // Identities stay unique within the list; a read object keeps its own.
    if (pct->m_undo_id <= 0 || GetUndoId(pct->m_undo_id) >= 0)
        pct->m_undo_id = m_nextUndoId;
    // Stays above the identity just added: with the counter at 4, an object that keeps 9 moves it
    // to 10, and one that arrives with 0 gets 4 and moves it to 5.
    m_nextUndoId = std::max(m_nextUndoId, pct->m_undo_id) + 1;
    m_items.push_back(pct);
}

int CPcts::GetCount(int type, int id) const
{
    int n = 0;
    for (CPct* p : m_items)
        n += p->GetPctType() == type && (id < 0 || p->m_id == id) ? 1 : 0;
    return n;
}

CPct* CPcts::NewPct(const AnsiString& type)
{
    if (type == "wire")
        return new CWire;
    if (type == "dot")
        return new CDot;
    if (type == "gnd")
        return new CGround;
    if (type == "cmp")
        return new CElement;
    if (type == "label")
        return new CLabelDot;
    // These kinds share one class and differ by the type number passed to it.
    for (const int t : {9, 11, 10, 2, 1, 3})
        if (type == CPct::TypeName(t))
            return new CPict(t);
    return nullptr;
}

int CPcts::GetUndoId(int undoId) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[static_cast<size_t>(i)]->m_undo_id == undoId)
            return i;
    return -1;
}

void CPcts::DeletePct(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    delete m_items[static_cast<size_t>(index)];
    // Later objects move down one index, so a loop that deletes several must run from the end.
    m_items.erase(m_items.begin() + index);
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
        // A second selected object of any kind ends the search: a symbol selected together with a
        // wire gives -1.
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

void CPcts::Select(ui::TCanvas*, CVC*, bool select, int index)
{
    if (index < 0)
        Select(select);
    else if (CPct* p = GetPct(index))
        p->m_selected = select;
}

void CPcts::SelectInRect(ui::TCanvas*, CVC*, const TRect& rect, bool add)
{
    SelectInRect(rect, add);
}

void CPcts::DeleteRubberLines()
{
    for (CPct* p : m_items)
        p->m_rubber = 0;
}

void CPcts::SelectInRect(const TRect& rect, bool add)
{
    // The edges count as inside, and a rectangle with left greater than right holds nothing. With
    // add, objects outside keep their state.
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
    m_checkThreads.push_back(std::this_thread::get_id());
    // With firstNode 5 and m_nodeCount 3 the next sheet starts at 8.
    return firstNode + m_nodeCount;
}
