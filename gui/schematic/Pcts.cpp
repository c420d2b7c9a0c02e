/*
 * Keeps the objects of one sheet in an owning, ordered list and adds, loads, draws, finds and
 * selects them. Kinds stand in type order, and placed kinds by y and then x; drawing runs from the
 * end to the front, so a lower index lies on top. New objects pass through AddOnePct, which finds
 * their place, gives them an undo id and records the undo entry. Selection lives in each object's
 * m_selected, which the net search also uses as its visited mark. Indexes hold only until the list
 * changes, and choosing a picture can reorder it.
 */
#include "Pcts.h"

#include "Cmp.h"
#include "Dot.h"
#include "Element.h"
#include "Globals.h"
#include "Ground.h"
#include "GuiDoc.h"
#include "LabelDot.h"
#include "Pict.h"
#include "Preferences.h"
#include "Sheet.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <algorithm>
#include <utility>

namespace {

// These kinds are sorted by position. The remaining ones, variables lists, texts, images and
// rectangles, have a stacking order instead that sorting must not disturb.
bool Placed(int type)
{
    return type >= PCT_CMP && type <= PCT_PICT_OVAL;
}

bool Contains(const TRect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

CPcts::CPcts(CGuiDoc* doc) : m_doc(doc) {}

CPcts::~CPcts()
{
    ClearPcts();
}

void CPcts::ClearPcts()
{
    for (CPct* p : m_list)
        delete p;
    m_list.clear();
}

void CPcts::ClearLinePoints()
{
    m_line_points.clear();
    m_line_point_kind = 0;
}

// Gives null for an index out of range, which DrawPcts and Select rely on.
CPct* CPcts::GetAt(int i) const
{
    return i >= 0 && i < GetSize() ? m_list[static_cast<size_t>(i)] : nullptr;
}

// A negative id counts objects of the type whatever their id.
int CPcts::GetCount(int type, int id) const
{
    int n = 0;
    for (CPct* p : m_list)
        n += p->GetPctType() == type && (id < 0 || p->m_id == id) ? 1 : 0;
    return n;
}

// Returns the index in the list, not the id, or -1 when no object carries it.
int CPcts::GetUndoId(int undoId) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_list[static_cast<size_t>(i)]->m_undo_id == undoId)
            return i;
    return -1;
}

int CPcts::IndexOf(const CPct* pct) const
{
    const auto it = std::find(m_list.begin(), m_list.end(), pct);
    return it == m_list.end() ? -1 : static_cast<int>(it - m_list.begin());
}

void CPcts::Undo(const char* kind, CPct* pct)
{
    if (m_doc)
        m_doc->AddUndo(kind, pct, m_sheet);
}

// Takes ownership but neither sorts the object in nor gives it an undo id.
void CPcts::AddPct(CPct* pct)
{
    m_list.push_back(pct);
}

// An index out of range is clamped, so a large one appends. The list takes ownership, and the
// object gets the next undo id, replacing the one it had.
int CPcts::InsertPctAt(int i, CPct* pct)
{
    i = std::clamp(i, 0, GetSize());
    m_list.insert(m_list.begin() + i, pct);
    pct->m_undo_id = ++m_last_undo_id;
    return pct->m_undo_id;
}

// Deletes the object as well, so pointers to it die here and later indexes drop by one.
void CPcts::RemovePctAt(int i)
{
    if (i < 0 || i >= GetSize())
        return;
    delete m_list[static_cast<size_t>(i)];
    m_list.erase(m_list.begin() + i);
}

// The caller owns the result. An unknown or empty name gives null, which SerializePcts reports on
// the node.
CPct* CPcts::NewPct(const AnsiString& typeName)
{
    if (typeName == "wire")
        return new CWire;
    if (typeName == "dot")
        return new CDot;
    if (typeName == "gnd")
        return new CGround;
    if (typeName == "cmp")
        return new CElement;
    if (typeName == "label")
        return new CLabelDot;
    for (const int t : {9, 11, 10, 2, 1, 3})
        if (typeName == CPct::TypeName(t))
            return new CPict(t);
    return nullptr;
}

// Type decides first, then y, then x: a wire at (5, 2) comes before one at (1, 3). Two unplaced
// objects of one type compare equal, which leaves their order to the stable sort.
int CPcts::ComparePct(CPct* a, CPct* b)
{
    const int ta = a->GetPctType(), tb = b->GetPctType();
    if (ta != tb)
        return ta < tb ? -1 : 1;
    if (!Placed(ta))
        return 0;
    if (a->m_p.y != b->m_p.y)
        return a->m_p.y < b->m_p.y ? -1 : 1;
    if (a->m_p.x != b->m_p.x)
        return a->m_p.x < b->m_p.x ? -1 : 1;
    return 0;
}

void CPcts::ArrangePcts()
{
    // Stable, so that equal objects keep their order: pictures their
    // stacking and wires with one first end their file order.
    std::stable_sort(m_list.begin(), m_list.end(), [](CPct* a, CPct* b) { return ComparePct(a, b) < 0; });
}

// Takes ownership, selects the new object and returns its index. It assumes that the list is
// already in ComparePct order and stops at the first object the new one must precede.
int CPcts::AddOnePct(CPct* pct, bool startUndo)
{
    const int type = pct->GetPctType();
    int at = GetSize();
    for (int i = 0; i < GetSize(); ++i) {
        CPct* o = m_list[static_cast<size_t>(i)];
        const int t = o->GetPctType();
        const bool sameType = t == type;
        // A new stacked object goes before the first of its type and so is painted over it.
        const bool stacked = sameType && (type < PCT_CMP || type == PCT_PICT_RECT);
        // Equal positions count too, so a new object goes ahead of its equals. With wires at (1,
        // 2), (4, 2) and (0, 5), another at (4, 2) gets index 1.
        const bool atOrAfter = sameType && ((o->m_p.y == pct->m_p.y && o->m_p.x >= pct->m_p.x) || o->m_p.y > pct->m_p.y);
        if (ComparePct(pct, o) < 0 || stacked || atOrAfter) {
            at = i;
            break;
        }
    }
    // Inserted before the undo entry is made, so that the object already has its undo id when it
    // is recorded.
    InsertPctAt(at, pct);
    pct->m_selected = true;
    if (startUndo && m_doc)
        m_doc->StartUndo();
    Undo("new_pct", pct);
    return at;
}

// Loading adds to what the list already holds. An unknown type or an object that fails to read is
// left out while the rest still loads, so true does not mean that every node became an object.
bool CPcts::SerializePcts(CXMLNode* node, CCmps* cmps, bool withUndoIds)
{
    if (!node)
        return false;
    if (node->m_store) {
        for (CPct* p : m_list)
            p->SerializePct(node->CreateNode("Pct"), cmps, withUndoIds);
        return true;
    }
    for (int i = 0; i < node->GetNodeCount(); ++i) {
        CXMLNode* child = node->GetNode(i);
        const AnsiString type = child->GetAttribute("type", "");
        // Holds the object until it has been read; one that is refused is deleted at the end of
        // the turn.
        std::unique_ptr<CPct> pct(NewPct(type));
        if (!pct) {
            child->m_error = "Unknown schematic element : " + type;
            continue;
        }
        if (pct->SerializePct(child, cmps, true))
            m_list.push_back(pct.release());
    }
    // Nodes may come in any order, while AddOnePct needs a sorted list.
    ArrangePcts();
    return true;
}

// A nonnegative index draws or erases that object alone. Otherwise the whole list is painted and
// draw has no effect.
void CPcts::DrawPcts(ui::TCanvas* canvas, CVC* vc, int index, bool draw)
{
    if (!canvas)
        return;
    if (index >= 0) {
        if (CPct* p = GetAt(index)) {
            if (draw)
                p->DrawPct(m_doc, canvas, vc, true);
            else
                p->ErasePct(m_doc, canvas, vc);
        }
        return;
    }
    // Two passes put the selected objects over the others whatever their index. Within a pass the
    // walk runs backwards, so the front of the list ends on top.
    for (const bool selected : {false, true})
        for (int i = GetSize() - 1; i >= 0; --i) {
            CPct* p = m_list[static_cast<size_t>(i)];
            // ErasePct sets m_erasing while the canvas repaints; skipping the object here is what
            // takes it off the picture.
            if (p->m_selected == selected && !p->m_erasing)
                p->DrawPct(m_doc, canvas, vc, true);
        }
}

// An empty list gives the point pt as a rectangle without size.
TRect CPcts::GetMinMax(CVC* vc, TPoint pt)
{
    if (m_list.empty())
        return {pt.x, pt.y, pt.x, pt.y};
    bool first = true;
    TRect r{};
    for (CPct* p : m_list) {
        const int t = p->GetPctType();
        TRect s;
        // In a preview these three kinds count with their anchor point alone, converted from pct
        // units to the grid.
        if (global_preview && t >= PCT_PICT_VARS && t <= PCT_PICT_IMAGE) {
            const TPoint g = CVC::PctToGrid(p->m_p);
            s = {g.x, g.y, g.x, g.y};
        } else {
            s = p->GetPctSizeRect(vc);
        }
        // Starting from the first extent rather than from zeros keeps the origin out of the
        // result.
        if (first) {
            r = s;
            first = false;
            continue;
        }
        r.left = std::min(r.left, s.left);
        r.top = std::min(r.top, s.top);
        r.right = std::max(r.right, s.right);
        r.bottom = std::max(r.bottom, s.bottom);
    }
    return r;
}

// ---- placing single objects -------------------------------------------------------

int CPcts::AddLine(TPoint a, TPoint b)
{
    // A line without length makes no object and no undo step.
    if (a == b)
        return -1;
    return AddOnePct(new CWire(a, b), true);
}

// A dot or net label already at the point serves as the junction, and its index is returned. A new
// dot opens no undo step of its own, so it is recorded in the one already under way.
int CPcts::AddDot(TPoint p)
{
    for (int i = 0; i < GetSize(); ++i) {
        CPct* o = m_list[static_cast<size_t>(i)];
        const int t = o->GetPctType();
        if ((t == PCT_DOT || t == PCT_LABEL) && o->m_p == p)
            return i;
    }
    return AddOnePct(new CDot(p), false);
}

int CPcts::AddGround(TPoint p, int dir)
{
    return AddOnePct(new CGround(p, dir), true);
}

// The list owns the element from here on.
int CPcts::AddElement(CElement* element)
{
    return AddOnePct(element, true);
}

int CPcts::AddLabelDot(CCmps* cmps, int id, TPoint p)
{
    return AddOnePct(new CLabelDot(cmps, id, p), true);
}

int CPcts::AddPict(int type, TPoint a, TPoint b)
{
    auto* pict = new CPict(type);
    pict->m_p = a;
    pict->m_p1 = b;
    if (type == PCT_PICT_VARS) {
        pict->m_pict_color = CirElemColor;
        pict->m_pict_width = CirWireWidth;
        pict->m_outline = false;
    }
    // Comes before AddOnePct, which sorts lines and ovals by m_p and so needs the final ends.
    pict->Normalize();
    return AddOnePct(pict, true);
}

// ---- searches -----------------------------------------------------------------------

int CPcts::GetBody(TPoint grid, int type, bool skipSelected)
{
    // Type 0 matches every kind. The first hit wins, which is the lowest index.
    for (int i = 0; i < GetSize(); ++i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        if ((type == 0 || p->GetPctType() == type) && !(skipSelected && p->m_selected) && p->IsBody(grid))
            return i;
    }
    return -1;
}

int CPcts::GetLineGrid(TPoint grid, int type, bool skipSelected)
{
    for (int i = 0; i < GetSize(); ++i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        if ((type == 0 || p->GetPctType() == type) && !(skipSelected && p->m_selected) && p->IsLine(grid))
            return i;
    }
    return -1;
}

// A selected object under the mouse wins over an unselected one, even one nearer the front. With
// an unselected hit at 2 and a selected one at 7 the result is 7, so the loop cannot stop at the
// first unselected hit.
int CPcts::GetPctWithPoint(CVC* vc, TPoint grid, TPoint pct)
{
    int unselected = -1;
    for (int i = 0; i < GetSize(); ++i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        if (p->m_selected) {
            if (p->IsLinePct(vc, grid, pct))
                return i;
        } else if (unselected < 0 && p->IsLinePct(vc, grid, pct)) {
            unselected = i;
        }
    }
    return unselected;
}

int CPcts::GetTextRect(TPoint screen, int* which, TRect* rect, bool selectedOnly)
{
    for (int i = 0; i < GetSize(); ++i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        if (selectedOnly && !p->m_selected)
            continue;
        for (int k = 0; k < 2; ++k) {
            const TRect& r = p->m_textrect[k];
            // An all-zero rectangle means that the text is not shown. Contains includes the edges,
            // so without this test such a text would be found at screen point (0, 0).
            if ((r.left | r.top | r.right | r.bottom) == 0 || !Contains(r, screen.x, screen.y))
                continue;
            if (which)
                *which = k;
            if (rect)
                *rect = r;
            return i;
        }
    }
    return -1;
}

// ---- selection ----------------------------------------------------------------------

int CPcts::GetSelectedCount() const
{
    int n = 0;
    for (CPct* p : m_list)
        n += p->m_selected ? 1 : 0;
    return n;
}

// Gives an index only when exactly one object is selected; none and several both give -1.
int CPcts::GetSelected() const
{
    int found = -1;
    for (int i = 0; i < GetSize(); ++i) {
        if (!m_list[static_cast<size_t>(i)]->m_selected)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

int CPcts::GetSelectedElemLabel() const
{
    const int i = GetSelected();
    if (i < 0)
        return -1;
    const int t = m_list[static_cast<size_t>(i)]->GetPctType();
    return t == PCT_CMP || t == PCT_LABEL ? i : -1;
}

// False as well when nothing is selected.
bool CPcts::PictSelected() const
{
    bool any = false;
    for (CPct* p : m_list) {
        if (!p->m_selected)
            continue;
        if (!p->IsPict())
            return false;
        any = true;
    }
    return any;
}

// A negative index sets every object and keeps the order. Without a canvas only the flags and the
// order change, and nothing is painted.
void CPcts::Select(ui::TCanvas* canvas, CVC* vc, bool sel, int index)
{
    if (index < 0) {
        for (CPct* p : m_list) {
            if (p->m_selected == sel)
                continue;
            if (canvas)
                p->ErasePct(m_doc, canvas, vc);
            p->m_selected = sel;
            if (canvas)
                p->DrawPct(m_doc, canvas, vc, true);
        }
        return;
    }
    CPct* p = GetAt(index);
    if (!p || p->m_selected == sel)
        return;
    if (canvas)
        p->ErasePct(m_doc, canvas, vc);
    p->m_selected = sel;
    if (sel && index >= 1) {
        const int t = p->GetPctType();
        const auto at = static_cast<size_t>(index);
        if (t >= PCT_PICT_VARS && t <= PCT_PICT_IMAGE) {
            // A picture chosen goes on top of the others.
            std::swap(m_list[at], m_list[0]);
        } else if (t == PCT_PICT_RECT && m_list[at - 1]->GetPctType() == PCT_PICT_RECT) {
            // Finds the first rectangle of the run, the one painted last, and trades places with
            // it. With rectangles at 5, 6 and 7, choosing 7 swaps it with 5.
            size_t first = at - 1;
            while (first > 0 && m_list[first - 1]->GetPctType() == PCT_PICT_RECT)
                --first;
            std::swap(m_list[at], m_list[first]);
        }
    }
    // After a swap the index names another object, so the drawing goes through p.
    if (canvas)
        p->DrawPct(m_doc, canvas, vc, true);
}

// Adds to the selection and deselects nothing. With touch an object only has to meet the
// rectangle; otherwise its whole extent must lie inside, edges included.
void CPcts::SelectInRect(ui::TCanvas* canvas, CVC* vc, TRect r, bool touch)
{
    if (!touch)
        SplitLines(r);
    // The grid rectangle in pct units, widened by a quarter of a step on each side: edges 2 and 4
    // become 56 and 136.
    const TRect pr{r.left * 32 - 8, r.top * 32 - 8, r.right * 32 + 8, r.bottom * 32 + 8};
    for (int i = 0; i < GetSize(); ++i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        bool in;
        if (touch) {
            in = p->IsRectPct(vc, pr);
        } else {
            const TRect s = p->GetPctSizeRect(vc);
            in = s.left >= r.left && s.top >= r.top && s.right <= r.right && s.bottom <= r.bottom;
        }
        // Select may swap entry i with an earlier one. That one has already been tested, so the
        // loop misses nothing.
        if (in)
            Select(canvas, vc, true, i);
    }
}

// True when something is selected and all of it is symbols, labels, dots, grounds or wires; one
// selected picture makes it false.
bool CPcts::SelectPctNetCheck() const
{
    bool any = false;
    for (CPct* p : m_list) {
        if (!p->m_selected)
            continue;
        const int t = p->GetPctType();
        if (t < PCT_CMP || t > PCT_WIRE)
            return false;
        any = true;
    }
    return any;
}

void CPcts::SelectPctNet()
{
    // The starting objects are collected first because the walk selects further ones, which would
    // otherwise become starts themselves.
    std::vector<CPct*> selected;
    for (CPct* p : m_list)
        if (p->m_selected)
            selected.push_back(p);
    for (CPct* p : selected)
        SelectNetPct(p);
}

void CPcts::SelectNetPct(CPct* pct)
{
    if (pct)
        SelectNetWalk(pct);
}

namespace {

// Component symbols are left out, so the walk does not run through a component into the nets on
// its other pins. A symbol can still be the start.
bool NetKind(int t)
{
    return t == PCT_LABEL || t == PCT_DOT || t == PCT_GND || t == PCT_WIRE;
}

// The net objects of one list by their connection points, made when the
// walk first enters that list.
struct NetIndex {
    std::unordered_map<uint64_t, std::vector<CPct*>> at;
    explicit NetIndex(const std::vector<CPct*>& list)
    {
        for (CPct* q : list) {
            if (!NetKind(q->GetPctType()))
                continue;
            for (int k = 0; k < q->GetPctPinCount(); ++k) {
                std::vector<CPct*>& v = at[PctPointKey(q->GetPctPinPoint(k))];
                // An object whose pins share a point is listed once there. Objects are entered one
                // after another, so a repeat can only be the last entry.
                if (v.empty() || v.back() != q)
                    v.push_back(q);
            }
        }
    }
};

}  // namespace

// Selects whatever is joined to start. An object already selected is not entered again, which ends
// the walk on loops; start is followed whether it is selected or not.
void CPcts::SelectNetWalk(CPct* start)
{
    // The lists a label or ground reaches: every sheet's, and this one.
    std::vector<CPcts*> lists;
    if (m_doc)
        for (int s = 0; CSheet* sheet = m_doc->GetSheet(s); ++s)
            lists.push_back(sheet->m_pcts);
    // This list may belong to no sheet of the document, or there may be no document.
    if (std::find(lists.begin(), lists.end(), this) == lists.end())
        lists.push_back(this);
    std::unordered_map<CPcts*, std::unique_ptr<NetIndex>> indexes;
    auto indexOf = [&](CPcts* list) -> NetIndex& {
        std::unique_ptr<NetIndex>& ix = indexes[list];
        if (!ix)
            ix = std::make_unique<NetIndex>(list->m_list);
        return *ix;
    };

    // A stack rather than recursion: a chain of wires may be very long.
    std::vector<std::pair<CPcts*, CPct*>> stack{{this, start}};
    while (!stack.empty()) {
        // Copied out, since pop_back destroys the entry and the pushes below may move the stack.
        auto [list, pct] = stack.back();
        stack.pop_back();
        const int type = pct->GetPctType();
        // Labels with the same component id form one net on all sheets, and so do all grounds, so
        // these jump across lists without a shared point.
        if (type == PCT_LABEL || type == PCT_GND)
            for (CPcts* other : lists)
                for (CPct* q : other->m_list)
                    if (q != pct && !q->m_selected && q->GetPctType() == type &&
                        (type != PCT_LABEL || q->m_id == pct->m_id)) {
                        // Marked when pushed rather than when popped, so that no object gets onto
                        // the stack twice through different neighbours.
                        q->m_selected = true;
                        stack.emplace_back(other, q);
                    }
        // Points are looked up only in the object's own list, because equal grid points on two
        // sheets are not connected.
        NetIndex& ix = indexOf(list);
        for (int k = 0; k < pct->GetPctPinCount(); ++k) {
            const auto it = ix.at.find(PctPointKey(pct->GetPctPinPoint(k)));
            if (it == ix.at.end())
                continue;
            for (CPct* q : it->second)
                if (!q->m_selected) {
                    q->m_selected = true;
                    stack.emplace_back(list, q);
                }
        }
    }
}
