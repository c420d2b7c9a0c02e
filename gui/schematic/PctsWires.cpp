// Wires in canonical form, rubber bands and the junction check.

#include "Pcts.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Dot.h"
#include "ElemSet.h"
#include "Element.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Pict.h"
#include "Preferences.h"
#include "Wire.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace {

CWire* AsWire(CPct* p)
{
    // The cast is unchecked and relies on the kind code alone. Null for other kinds, which callers
    // use as their filter.
    return p->GetPctType() == PCT_WIRE ? static_cast<CWire*>(p) : nullptr;
}

bool Meets(const TRect& a, const TRect& b)
{
    // Borders count: rectangles that share just an edge or a corner meet.
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

bool Inside(const TRect& r, TPoint p)
{
    // The border belongs to the rectangle, so a pin exactly on the edge of a body is inside.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Before along a normalised wire: smaller y, at equal y smaller x.
bool Before(TPoint a, TPoint b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Straight wires by row and column and everything else by its points, for
// "does another object connect here" without a walk over the whole list.
class ConnectionIndex {
public:
    // Keeps plain pointers into the list, so no object may be removed while the index is in use.
    explicit ConnectionIndex(const std::vector<CPct*>& list)
    {
        for (CPct* q : list) {
            if (CWire* w = AsWire(q)) {
                // A straight wire connects along its whole length, so it is filed by row or
                // column; a slanting one connects at its two ends only. A zero-length wire counts
                // as horizontal and vertical and goes to the rows.
                if (w->IsHorizontal())
                    m_rows[w->m_p.y].push_back(w);
                else if (w->IsVertical())
                    m_columns[w->m_p.x].push_back(w);
                else
                    for (const TPoint& e : {w->m_p, w->m_p1})
                        Add(e, q);
                continue;
            }
            if (q->IsPict())
                continue;
            for (int k = 0; k < q->GetPctPinCount(); ++k)
                Add(q->GetPctPinPoint(k), q);
        }
    }

    // self is left out among the points but not among the straight wires: asked for such a wire,
    // the answer would be the wire itself. DotsVerifyNodes asks just for symbols, labels and
    // grounds.
    bool Connected(TPoint p, const CPct* self) const
    {
        if (const auto it = m_points.find(PctPointKey(p)); it != m_points.end())
            for (CPct* q : it->second)
                if (q != self)
                    return true;
        if (const auto it = m_rows.find(p.y); it != m_rows.end())
            for (CWire* w : it->second)
                if (w->IsLine(p))
                    return true;
        if (const auto it = m_columns.find(p.x); it != m_columns.end())
            for (CWire* w : it->second)
                if (w->IsLine(p))
                    return true;
        return false;
    }

private:
    std::unordered_map<uint64_t, std::vector<CPct*>> m_points;
    std::unordered_map<int, std::vector<CWire*>> m_rows, m_columns;

    void Add(TPoint p, CPct* q)
    {
        // An object whose successive points coincide is entered once; looking at the last entry is
        // enough, as objects are added one after the other.
        std::vector<CPct*>& v = m_points[PctPointKey(p)];
        if (v.empty() || v.back() != q)
            v.push_back(q);
    }
};

// The objects an overlap test may find near a rectangle, by cells of the
// grid: a pass over the whole list for every symbol would cost its square.
class NearIndex {
public:
    // types, bodies and pins run parallel to list; bodies and pins are read for symbols and
    // grounds only. The index stores positions in the list, so the list must not change while it
    // is used.
    NearIndex(const std::vector<CPct*>& list, const std::vector<int>& types, const std::vector<TRect>& bodies,
              const std::vector<std::vector<TPoint>>& pins)
        : m_stamps(list.size(), 0)
    {
        for (size_t j = 0; j < list.size(); ++j) {
            TRect b;
            switch (types[j]) {
            case PCT_LABEL:
                b = {list[j]->m_p.x, list[j]->m_p.y, list[j]->m_p.x, list[j]->m_p.y};
                break;
            case PCT_WIRE: {
                const auto* w = static_cast<const CWire*>(list[j]);
                // The ends of a slanting wire may run either way in x, so the box is built from
                // minimum and maximum.
                b = {std::min(w->m_p.x, w->m_p1.x), std::min(w->m_p.y, w->m_p1.y), std::max(w->m_p.x, w->m_p1.x),
                     std::max(w->m_p.y, w->m_p1.y)};
                break;
            }
            case PCT_CMP:
            case PCT_GND:
                b = bodies[j];
                // Pins may stick out of the body. Without them in the box, a pin inside a distant
                // symbol's body would be missed.
                for (const TPoint& p : pins[j])
                    b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
                break;
            // Dots and pictures take no part in the overlap tests.
            default:
                continue;
            }
            // A box of x 0 to 20 and y 0 to 7 covers columns 0 to 2 and row 0, so 3 cells.
            const int64_t cells = (Cell(b.right) - Cell(b.left) + 1) * (Cell(b.bottom) - Cell(b.top) + 1);
            // A long wire or a huge body would fill a great many cells; it goes to m_big instead
            // and is offered to every query.
            if (cells > kMaxCells) {
                m_big.push_back(j);
                continue;
            }
            for (int64_t y = Cell(b.top); y <= Cell(b.bottom); ++y)
                for (int64_t x = Cell(b.left); x <= Cell(b.right); ++x)
                    m_cells[Key(x, y)].push_back(j);
        }
    }

    // In list order, without self; a superset of what meets r.
    std::vector<size_t> Near(const TRect& r, size_t self) const
    {
        // A new number per query marks what has been taken, so an object lying in several cells is
        // found once and the stamps need no clearing. It starts at 1, as the stamps begin at 0.
        // Since a const call writes here, two threads must not share an index.
        ++m_query;
        std::vector<size_t> found;
        auto take = [&](size_t j) {
            if (j != self && m_stamps[j] != m_query) {
                m_stamps[j] = m_query;
                found.push_back(j);
            }
        };
        for (const size_t j : m_big)
            take(j);
        // For a large query rectangle, walking the cells that exist is bounded by their number,
        // while walking the rectangle is not.
        const int64_t cells = (Cell(r.right) - Cell(r.left) + 1) * (Cell(r.bottom) - Cell(r.top) + 1);
        if (cells > kMaxCells) {
            for (const auto& [key, list] : m_cells)
                for (const size_t j : list)
                    take(j);
        } else {
            for (int64_t y = Cell(r.top); y <= Cell(r.bottom); ++y)
                for (int64_t x = Cell(r.left); x <= Cell(r.right); ++x)
                    if (const auto it = m_cells.find(Key(x, y)); it != m_cells.end())
                        for (const size_t j : it->second)
                            take(j);
        }
        // The cells come in no useful order; sorting the positions gives findings in list order,
        // the same from run to run.
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    static constexpr int64_t kMaxCells = 64;
    std::unordered_map<uint64_t, std::vector<size_t>> m_cells;
    std::vector<size_t> m_big;
    mutable std::vector<unsigned> m_stamps;
    mutable unsigned m_query = 0;

    static int64_t Cell(int v) { return v >> 3; }  // floor, for negative ones too
    static uint64_t Key(int64_t x, int64_t y)
    {
        // Cell numbers of an int coordinate fit into 32 bits, so the narrowing loses nothing and
        // negative cells get keys of their own.
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }
};

const char* const kNotConnected = "Not connected";
const char* const kFloatingPin = "Floating pin";

}  // namespace

// ---- canonical wires ----------------------------------------------------------------

void CPcts::CompressLines()
{
    // What follows leans on the order: duplicates stand side by side, and the wires form one run
    // sorted by their first ends.
    ArrangePcts();

    // Duplicate dots, then duplicate grounds; the walk ends where a dot or
    // ground is followed by another kind.
    for (size_t i = 0; i + 1 < m_list.size();) {
        CPct* a = m_list[i];
        CPct* b = m_list[i + 1];
        const int ta = a->GetPctType(), tb = b->GetPctType();
        if (ta != PCT_DOT && ta != PCT_GND) {
            ++i;
            continue;
        }
        if (tb != ta)
            break;
        // Grounds at one point that face different ways are both kept. After a removal i stays, so
        // a third duplicate is caught as well.
        if (a->m_p == b->m_p && (ta == PCT_DOT || a->m_dir == b->m_dir)) {
            // The undo record comes first, because RemovePctAt frees the object.
            Undo("del_pct", b);
            RemovePctAt(static_cast<int>(i + 1));
        } else {
            ++i;
        }
    }

    // A net label is a junction of its own.
    std::unordered_set<uint64_t> labels;
    for (CPct* p : m_list)
        if (p->GetPctType() == PCT_LABEL)
            labels.insert(PctPointKey(p->m_p));
    // Backwards, so that a removal does not shift the objects still to be visited.
    for (int i = GetSize() - 1; i >= 0 && !labels.empty(); --i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        if (p->GetPctType() == PCT_DOT && labels.count(PctPointKey(p->m_p))) {
            Undo("del_pct", p);
            RemovePctAt(i);
        }
    }

    // Merging: the list is sorted by first ends, so the wires a wire may
    // take follow it.
    for (size_t i = 0; i < m_list.size(); ++i) {
        CWire* a = AsWire(m_list[i]);
        if (!a || !(a->IsHorizontal() || a->IsVertical()))
            continue;
        // A zero-length wire is horizontal and vertical at once and takes just its own kind, while
        // a longer wire may swallow a zero-length one that it touches.
        const bool zero = a->IsHorizontal() && a->IsVertical();
        const bool horizontal = a->IsHorizontal();
        bool merged = true;
        // After each merge the search starts again behind a, because the longer wire may now reach
        // others.
        while (merged) {
            merged = false;
            for (size_t j = i + 1; j < m_list.size(); ++j) {
                // Sorted: the wires are one run, by first end; past a's row
                // (or a's lower end) none can join it.
                CWire* b = AsWire(m_list[j]);
                if (!b || (horizontal ? b->m_p.y != a->m_p.y : b->m_p.y > a->m_p1.y))
                    break;
                const bool bZero = b->IsHorizontal() && b->IsVertical();
                if (zero ? !bZero : !(horizontal ? b->IsHorizontal() : b->IsVertical()))
                    continue;
                if (horizontal) {
                    // Touching is enough: (0,0)-(4,0) takes (4,0)-(9,0) and becomes (0,0)-(9,0).
                    // With a gap the search ends, as the following wires of the row start even
                    // further right.
                    if (b->m_p.y != a->m_p.y || a->m_p1.x < b->m_p.x)
                        break;
                    if (b->m_disabled != a->m_disabled || b->m_width != a->m_width ||
                        b->m_line_color != a->m_line_color)
                        break;
                } else {
                    if (a->m_p1.y < b->m_p.y)
                        break;
                    // Wires of other columns may stand between two of this column, since the order
                    // goes by y first; hence on to the next, not out.
                    if (b->m_p.x != a->m_p.x)
                        continue;
                    // Wires that differ in being disabled never merge: that
                    // would connect or cut off part of the circuit.
                    if (b->m_disabled != a->m_disabled)
                        break;
                    if (a->m_p1.y == b->m_p.y &&
                        (a->m_default_width != b->m_default_width ||
                         (!a->m_default_width && (a->m_width != b->m_width || a->m_line_color != b->m_line_color))))
                        break;
                }
                // A wire that lies wholly within a is just removed; a is then unchanged and gets
                // no undo record.
                if (Before(a->m_p1, b->m_p1)) {
                    Undo("edit_pct", a);
                    a->m_p1 = b->m_p1;
                }
                Undo("del_pct", b);
                RemovePctAt(static_cast<int>(j));
                merged = true;
                break;
            }
        }
    }

    // Split at every connection point. The points are those of the objects
    // before the splits: a new piece brings none that is not there already.
    std::vector<TPoint> points;
    for (CPct* p : m_list)
        for (int k = 0; k < p->GetPctPinCount(); ++k)
            points.push_back(p->GetPctPinPoint(k));
    // Zero-length wires are left out, as no point can lie strictly inside them. The lists hold
    // pointers, which stay good while the splits shift positions.
    std::unordered_map<int, std::vector<CWire*>> rows, columns;
    for (CPct* p : m_list)
        if (CWire* w = AsWire(p)) {
            if (w->IsHorizontal() && !w->IsVertical())
                rows[w->m_p.y].push_back(w);
            else if (w->IsVertical() && !w->IsHorizontal())
                columns[w->m_p.x].push_back(w);
        }
    std::vector<CWire*> hits;
    for (const TPoint& p : points) {
        // Selected wires are left whole. The comparisons are strict, so a wire is not split at its
        // own ends.
        hits.clear();
        if (const auto it = rows.find(p.y); it != rows.end())
            for (CWire* w : it->second)
                if (!w->m_selected && w->m_p.x < p.x && p.x < w->m_p1.x)
                    hits.push_back(w);
        if (const auto it = columns.find(p.x); it != columns.end())
            for (CWire* w : it->second)
                if (!w->m_selected && w->m_p.y < p.y && p.y < w->m_p1.y)
                    hits.push_back(w);
        if (hits.empty())
            continue;
        // Positions are looked up just for points that hit something, because IndexOf has to
        // search the list. They are sorted so that the shift below holds.
        std::vector<std::pair<int, CWire*>> ordered;
        for (CWire* w : hits)
            ordered.emplace_back(IndexOf(w), w);
        std::sort(ordered.begin(), ordered.end());
        // Each split moves the wires behind it by one. With hits at 3 and 7 the first piece goes
        // in at 4; the second wire is then at 8 and its piece goes in at 9.
        int shift = 0;
        for (auto [index, w] : ordered) {
            SplitLine(index + shift + 1, w, p);
            // The piece must join its row or column too, or a later point that falls on it would
            // not split it.
            CWire* piece = AsWire(m_list[static_cast<size_t>(index + shift + 1)]);
            (w->IsHorizontal() ? rows[p.y] : columns[p.x]).push_back(piece);
            ++shift;
        }
    }
}

void CPcts::SplitLines(TPoint p)
{
    for (int i = 0; i < GetSize(); ++i) {
        CWire* w = AsWire(m_list[static_cast<size_t>(i)]);
        if (!w || w->m_selected)
            continue;
        // An end at p does not count: splitting there would leave a piece without length.
        const bool inside = (w->IsHorizontal() && w->m_p.y == p.y && w->m_p.x < p.x && p.x < w->m_p1.x) ||
                            (w->IsVertical() && w->m_p.x == p.x && w->m_p.y < p.y && p.y < w->m_p1.y);
        if (inside) {
            SplitLine(i + 1, w, p);
            ++i;  // the new piece is not looked at again
        }
    }
}

void CPcts::SplitLine(int index, CWire* w, TPoint p)
{
    // The two parts meet at p, so the connection is kept.
    CutLine(index, w, p, p);
}

void CPcts::CutLine(int index, CWire* w, TPoint end, TPoint start)
{
    // Copied before w is shortened: the copy brings the old second end and the look of the wire.
    CWire* piece = w->Copy();
    Undo("edit_pct", w);
    piece->m_p = start;
    w->m_p1 = end;
    // Inserted before it is recorded, because InsertPctAt gives the piece its undo identity. An
    // index at or before w moves w one further.
    InsertPctAt(index, piece);
    Undo("new_pct", piece);
}

// Selected wires are cut as well here, unlike in the split at a point.
void CPcts::SplitLines(TRect r)
{
    for (int i = 0; i < GetSize(); ++i) {
        CWire* w = AsWire(m_list[static_cast<size_t>(i)]);
        if (!w)
            continue;
        if (w->IsVertical() && !w->IsHorizontal() && r.left <= w->m_p.x && w->m_p.x <= r.right) {
            CWire* lower = w;
            int at = i;
            // Example: top 2 and bottom 8 with a wire (3,0)-(3,10). The first cut leaves
            // (3,0)-(3,2), the second divides the rest into (3,2)-(3,8) and (3,8)-(3,10).
            if (w->m_p.y < r.top && w->m_p1.y > r.top) {
                SplitLine(i + 1, w, {w->m_p.x, r.top});
                // The second cut belongs to the piece past the first border. The walk meets the
                // new pieces later, but they end on the border and are not cut again.
                lower = AsWire(m_list[static_cast<size_t>(++at)]);
            }
            if (lower->m_p.y < r.bottom && lower->m_p1.y > r.bottom)
                SplitLine(at + 1, lower, {w->m_p.x, r.bottom});
        } else if (w->IsHorizontal() && !w->IsVertical() && r.top <= w->m_p.y && w->m_p.y <= r.bottom) {
            CWire* right = w;
            int at = i;
            if (w->m_p.x < r.left && w->m_p1.x > r.left) {
                SplitLine(i + 1, w, {r.left, w->m_p.y});
                right = AsWire(m_list[static_cast<size_t>(++at)]);
            }
            if (right->m_p.x < r.right && right->m_p1.x > r.right)
                SplitLine(at + 1, right, {r.right, w->m_p.y});
        }
    }
}

// Run after steps that collapse wires on purpose: InsertElement and the rubber bands mark a wire
// for removal by letting its ends coincide. Lines, ovals and rectangles without extent go too.
void CPcts::RemoveZeroLines()
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        const int t = p->GetPctType();
        TPoint second;
        if (t == PCT_WIRE)
            second = static_cast<CWire*>(p)->m_p1;
        else if (t == PCT_PICT_LINE || t == PCT_PICT_OVAL || t == PCT_PICT_RECT)
            second = static_cast<CPict*>(p)->m_p1;
        else
            continue;
        if (p->m_p == second) {
            Undo("del_pct", p);
            RemovePctAt(i);
        }
    }
}

// Frees the ground's body from a wire that runs in through its connection point. It changes the
// first such wire and returns whether there was one.
bool CPcts::InsertGround(int index)
{
    CPct* g = GetAt(index);
    if (!g || g->GetPctType() != PCT_GND)
        return false;
    const TPoint p = g->m_p;
    const TPoint c = g->GetBodyCenter(false);
    for (CPct* q : m_list) {
        CWire* w = AsWire(q);
        // The wire has to contain both the connection point and the centre of the body; one that
        // merely ends at the ground or passes across it is left alone.
        if (!w || !w->IsLine(p) || !w->IsLine(c))
            continue;
        Undo("edit_pct", w);
        // The part on the body's side goes: with p (4,4) and c (4,5), a wire (4,0)-(4,9) is left
        // as (4,0)-(4,4).
        if (p.y < c.y || p.x < c.x)
            w->m_p1 = p;
        else
            w->m_p = p;
        // The wire may have started at p and is then freed here. The list has changed under the
        // loop, so returning at once is essential.
        RemoveZeroLines();
        return true;
    }
    return false;
}

// Positions are stale after a true result, since wires may be gone and the list sorted again;
// InsertElements looks each one up anew.
bool CPcts::InsertElement(int index)
{
    CPct* e = GetAt(index);
    if (!e || e->GetPctType() != PCT_CMP)
        return false;
    const int pins = e->GetPctPinCount();
    bool changed = false;
    for (int i = 0; i < GetSize(); ++i) {
        CWire* w = AsWire(m_list[static_cast<size_t>(i)]);
        if (!w)
            continue;
        int count = 0, kA = -1;
        TPoint a{}, b{};
        // Three pins on one wire are enough to stop counting: such a wire is left as it is.
        for (int k = 0; k < pins && count < 3; ++k) {
            const TPoint pin = e->GetPctPinPoint(k);
            if (!w->IsLine(pin))
                continue;
            if (count == 0) {
                a = pin;
                kA = k;
            } else if (count == 1) {
                b = pin;
            }
            ++count;
        }
        // Two pins on the wire with body between them mean that it runs across the symbol and
        // would short the pins.
        if (count == 2 && e->IsBody({(a.x + b.x) / 2, (a.y + b.y) / 2})) {
            if ((w->m_p == a && w->m_p1 == b) || (w->m_p == b && w->m_p1 == a)) {
                Undo("edit_pct", w);
                // Made zero-length instead of removed, so that the positions of this loop stay
                // valid; RemoveZeroLines takes it away at the end.
                w->m_p1 = w->m_p;
                changed = true;
                continue;
            }
            // With pins at (4,2) and (8,2) a wire (0,2)-(12,2) becomes (0,2)-(4,2) and
            // (8,2)-(12,2). A wire that began at the first pin is left without length and goes at
            // the end.
            CutLine(i, w, Before(a, b) ? a : b, Before(a, b) ? b : a);
            changed = true;
            // The walk goes on with the cut wire itself, now one further.
            continue;
        }
        if (count != 1)
            continue;
        const int d = e->GetPctPinDir(kA);
        if (d < 0)
            continue;
        // The pin direction tells which part stays. Along x, code 2 keeps the part with larger x
        // and code 0 the one with smaller x; along y, codes 3 and 1 do the same. With code 0 at
        // (4,2), a wire (0,2)-(6,2) is cut back to (0,2)-(4,2). A pin at right angles to the wire
        // changes nothing.
        TPoint* end = nullptr;
        if (w->IsHorizontal())
            end = d == 2 ? &w->m_p : d == 0 ? &w->m_p1 : nullptr;
        else if (w->IsVertical())
            end = d == 3 ? &w->m_p : d == 1 ? &w->m_p1 : nullptr;
        // A wire that already ends at the pin must not count as changed, nor leave an undo record.
        if (end && *end != a) {
            Undo("edit_pct", w);
            *end = a;
            changed = true;
        }
    }
    // Moved first ends break the order of the list, which CompressLines and the searches by
    // position build on.
    if (changed) {
        RemoveZeroLines();
        ArrangePcts();
    }
    return changed;
}

bool CPcts::InsertElements()
{
    // The objects are gathered by pointer first, because every insertion may remove wires and sort
    // the list. Symbols and grounds themselves are never removed by it, so the pointers stay good.
    std::vector<CPct*> placed;
    for (CPct* p : m_list)
        if (p->GetPctType() == PCT_CMP || p->GetPctType() == PCT_GND)
            placed.push_back(p);
    bool changed = false;
    for (CPct* p : placed) {
        const int i = IndexOf(p);
        // The call stands on the right of |=, so it runs even when changed is already true.
        changed |= p->GetPctType() == PCT_CMP ? InsertElement(i) : InsertGround(i);
    }
    return changed;
}

// ---- rubber bands -------------------------------------------------------------------

void CPcts::CreateRubberLines(bool onePoint, TPoint p)
{
    struct Point {
        // Counts per point, in the order met; at maps a point to its place in points.
        TPoint point;
        int selected = 0, unselected = 0, unselectedWires = 0;
    };
    std::vector<Point> points;
    std::unordered_map<uint64_t, size_t> at;
    for (CPct* q : m_list) {
        // Marks of an earlier move are dropped first.
        q->m_rubber = 0;
        for (int k = 0; k < q->GetPctPinCount(); ++k) {
            const TPoint pt = q->GetPctPinPoint(k);
            const auto [it, added] = at.emplace(PctPointKey(pt), points.size());
            if (added)
                points.push_back({pt});
            Point& r = points[it->second];
            if (q->m_selected) {
                ++r.selected;
            } else {
                ++r.unselected;
                r.unselectedWires += q->GetPctType() == PCT_WIRE ? 1 : 0;
            }
        }
    }
    for (const Point& r : points) {
        // A band is needed only where something that moves touches something that stays.
        if (r.selected == 0 || r.unselected == 0 || (onePoint && r.point != p))
            continue;
        // A lone unselected wire can simply stretch, so it needs no new object.
        if (r.unselected == 1 && r.unselectedWires == 1) {
            for (CPct* q : m_list)
                if (CWire* w = AsWire(q); w && !w->m_selected && (w->m_p == r.point || w->m_p1 == r.point)) {
                    w->m_rubber = w->m_p == r.point ? 1 : 2;
                    break;
                }
            continue;
        }
        // Otherwise a new zero-length wire bridges the gap: after a move of (3,3) by (2,0) its
        // first end is at (5,3) and the second still at (3,3). It belongs to the list.
        auto* w = new CWire(r.point, r.point);
        AddOnePct(w, false);
        // AddOnePct leaves it selected, which would make it part of the user's selection.
        w->m_selected = false;
        w->m_rubber = 1;
    }
}

void CPcts::DeleteRubberLines()
{
    for (CPct* q : m_list) {
        if (!q->m_rubber)
            continue;
        // The moving end may have passed the fixed one, and the wire code expects ordered ends.
        if (CWire* w = AsWire(q))
            w->Normalize();
        q->m_rubber = 0;
    }
    // Bands that were never stretched have no length and disappear here.
    RemoveZeroLines();
}

// ---- the junction check -------------------------------------------------------------

int CPcts::GetPointDirections(TPoint p) const
{
    if (!m_nodes)
        return 0;
    const auto it = m_nodes->at.find(PctPointKey(p));
    return it == m_nodes->at.end() ? 0 : m_nodes->records[static_cast<size_t>(it->second)].directions;
}

namespace {

// One finding: a message when the preferences ask for it, a log line always.
void Report(CGuiDoc* doc, const AnsiString& name, const char* text, int sheetIndex, const TRect* place,
            bool warn, AnsiString& log)
{
    if (doc && CirWarnings && warn) {
        if (place)
            doc->AddMessage(name, text, sheetIndex, *place);
        else
            doc->AddMessage(text);
    }
    log += name + " : " + text + "\n";
}

AnsiString NameOf(CPct* p)
{
    // A ground is reported under a fixed name; a part without a component gets an empty one.
    if (p->GetPctType() == PCT_GND)
        return "Ground";
    return p->m_cmp ? p->m_cmp->m_name : AnsiString();
}

TRect BodyOf(CPct* p)
{
    // A label is reduced to its connection point, so the reported place does not depend on its
    // text.
    return p->GetPctType() == PCT_LABEL ? TRect{p->m_p.x, p->m_p.y, p->m_p.x, p->m_p.y} : p->GetBody();
}

// A label that is a source, or an element that ties the circuit to ground
// on its own.
bool RefersToGround(CCmp* cmp)
{
    if (cmp->m_type_no == tn_label) {
        const SElemModel* m = cmp->GetModel();
        const AnsiString model = m && m->name ? m->name : "";
        return model != "Label" && model != "IC";
    }
    if (cmp->m_type_no == tn_X_SH || cmp->m_type_no == tn_X_Delay)
        return true;
    const char letter = cmp->GetLetter();
    return letter == 'F' || letter == 'O' || letter == 'Y';
}

}  // namespace

// Order matters here: the records of step 1 decide the dots of steps 2 and 3, the indexes of step
// 4 need a list that no longer changes, and step 6 walks by the updated directions. m_nodes exists
// only for the length of this call.
int CPcts::DotsVerifyNodes(int logMode, int firstNode, int sheetIndex, bool numberNodes)
{
    // The walk edits objects that painting reads: never off the GUI thread.
    ui::AssertGuiThread();
    m_nodes = std::make_unique<NodeList>();
    NodeList& nodes = *m_nodes;
    // The reference is good until the next new point, as the vector may then move.
    auto record = [&](TPoint p) -> SPctNode& {
        const auto [it, added] = nodes.at.emplace(PctPointKey(p), static_cast<int>(nodes.records.size()));
        if (added)
            nodes.records.push_back({p, 0, 0});
        return nodes.records[static_cast<size_t>(it->second)];
    };

    // 1. A record per connection point.
    for (CPct* p : m_list) {
        if (p->m_disabled)
            continue;
        for (int k = 0; k < p->GetPctPinCount(); ++k) {
            SPctNode& r = record(p->GetPctPinPoint(k));
            const int d = p->GetPctPinDir(k);
            // A negative code means no direction and sets no bit, but still counts as a connection
            // below.
            if (d >= 0)
                r.directions |= 1 << d;
            // Codes 5 and 6 are a dot and a net label: they mark a point as joined without being
            // connections themselves.
            if (d < 5)
                ++r.count;
        }
    }

    // 2. Dots where fewer than three connections meet go.
    bool removed = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
        CPct* p = m_list[static_cast<size_t>(i)];
        if (p->GetPctType() != PCT_DOT || p->m_disabled)
            continue;
        SPctNode& r = record(p->m_p);
        if (r.count >= 3)
            continue;
        Undo("del_pct", p);
        RemovePctAt(i);
        // Keeps the record in step with the list, so that the later steps do not see a dot that is
        // gone.
        r.directions &= ~(1 << 5);
        removed = true;
    }
    // Without the dot, two wires in line can become one again.
    if (removed)
        CompressLines();

    // 3. Dots where three or more meet, but not at a plain crossing. In an
    // arranged list a dot's place is found by halving, as AddDot would
    // find it by walking.
    const bool arranged =
        std::is_sorted(m_list.begin(), m_list.end(), [](CPct* a, CPct* b) { return ComparePct(a, b) < 0; });
    // Includes disabled dots, which left no bit in the records; without this a second dot would be
    // put on top of them.
    std::unordered_set<uint64_t> marked;
    for (CPct* p : m_list)
        if (p->GetPctType() == PCT_DOT || p->GetPctType() == PCT_LABEL)
            marked.insert(PctPointKey(p->m_p));
    for (SPctNode& r : nodes.records) {
        // A dot or label already joins the point, and 15 means all four straight directions, a
        // plain crossing. A T with directions 0, 1 and 2 gives 7 and three connections, so it gets
        // a dot.
        if (r.count < 3 || (r.directions & ((1 << 5) | (1 << 6))) || r.directions == 15)
            continue;
        r.directions |= 1 << 5;
        if (!arranged || marked.count(PctPointKey(r.point))) {
            AddDot(r.point);
            continue;
        }
        const TPoint at = r.point;
        // Finds the first object that sorts after a dot at this point. Inserting there keeps the
        // list arranged, so the next search is valid too.
        const auto place = std::partition_point(m_list.begin(), m_list.end(), [at](CPct* o) {
            const int t = o->GetPctType();
            return t < PCT_DOT || (t == PCT_DOT && (o->m_p.y < at.y || (o->m_p.y == at.y && o->m_p.x < at.x)));
        });
        auto* dot = new CDot(at);
        InsertPctAt(static_cast<int>(place - m_list.begin()), dot);
        // Selected and recorded just as a dot placed by AddDot is meant to be.
        dot->m_selected = true;
        Undo("new_pct", dot);
    }

    // 4. Unconnected and overlapping parts.
    AnsiString log;
    // Built after the last change to the list; from here to the end nothing is added or removed.
    const ConnectionIndex connections(m_list);
    // What the overlap tests ask of every pair, asked once per object.
    std::vector<int> types(m_list.size());
    std::vector<TRect> bodies(m_list.size());
    std::vector<std::vector<TPoint>> pins(m_list.size());
    for (size_t i = 0; i < m_list.size(); ++i) {
        types[i] = m_list[i]->GetPctType();
        if (types[i] != PCT_CMP && types[i] != PCT_GND)
            continue;
        bodies[i] = m_list[i]->GetBody();
        for (int k = 0; k < m_list[i]->GetPctPinCount(); ++k)
            pins[i].push_back(m_list[i]->GetPctPinPoint(k));
    }
    const NearIndex near(m_list, types, bodies, pins);
    for (size_t i = 0; i < m_list.size(); ++i) {
        CPct* p = m_list[i];
        const int t = types[i];
        if (p->m_disabled || (t != PCT_CMP && t != PCT_LABEL && t != PCT_GND))
            continue;
        const TRect r = BodyOf(p);
        const AnsiString name = NameOf(p);
        const int pinCount = p->GetPctPinCount();
        int connected = 0;
        for (int k = 0; k < pinCount; ++k)
            connected += connections.Connected(p->GetPctPinPoint(k), p) ? 1 : 0;
        // One finding per part at most: with one of three pins connected it is a floating pin,
        // with none the part is not connected. A part without pins gets neither.
        if (pinCount > 0 && connected == 0)
            Report(m_doc, name, kNotConnected, sheetIndex, &r, CirWarning[0], log);
        else if (connected < pinCount)
            Report(m_doc, name, kFloatingPin, sheetIndex, &r, CirWarning[2], log);
        if (t == PCT_LABEL)
            continue;
        const bool symbol = t == PCT_CMP;
        // The index may return too much, so each candidate is still tested below.
        for (const size_t j : near.Near(r, i)) {
            CPct* q = m_list[j];
            const int tq = types[j];
            if (tq == PCT_LABEL) {
                if (Inside(r, q->m_p)) {
                    if (symbol)
                        Report(m_doc, name + " , " + NameOf(q), "Overlapping component and label", sheetIndex, &r,
                               CirWarning[1], log);
                    else
                        Report(m_doc, NameOf(q), "Overlapping label and ground", sheetIndex, &r, CirWarning[1], log);
                }
            } else if (tq == PCT_WIRE) {
                auto* w = static_cast<CWire*>(q);
                const bool straight = w->IsHorizontal() || w->IsVertical();
                // Works because a straight wire has its smaller coordinates in m_p. A slanting one
                // is judged by its ends alone, since its box would cover far more than the wire.
                const bool over = straight ? w->m_p.x <= r.right && w->m_p1.x >= r.left && w->m_p.y <= r.bottom &&
                                                 w->m_p1.y >= r.top
                                           : Inside(r, w->m_p) || Inside(r, w->m_p1);
                if (over) {
                    Report(m_doc, name, symbol ? "Overlapping component and wire" : "Overlapping ground and wire",
                           sheetIndex, &r, CirWarning[1], log);
                    break;
                }
            } else if (tq == PCT_CMP || tq == PCT_GND) {
                // Whether bodies meet is the same from both sides and is asked from the earlier
                // object only. A pin of q inside this body is not symmetric, so that is asked in
                // either order.
                bool over = j > i && Meets(bodies[j], r);
                for (size_t k = 0; !over && k < pins[j].size(); ++k)
                    over = Inside(r, pins[j][k]);
                if (!over)
                    continue;
                const bool qSymbol = tq == PCT_CMP;
                if (symbol && qSymbol)
                    Report(m_doc, name + " , " + NameOf(q), "Overlapping components", sheetIndex, &r, CirWarning[1],
                           log);
                else if (symbol || qSymbol)
                    Report(m_doc, symbol ? name : NameOf(q), "Overlapping component and ground", sheetIndex, &r,
                           CirWarning[1], log);
                else
                    Report(m_doc, "Ground", "Overlapping grounds", sheetIndex, &r, CirWarning[1], log);
            }
        }
    }

    // 5. Something on this sheet ties it to ground besides a ground symbol.
    bool grounded = false;
    for (CPct* p : m_list)
        if (!p->m_disabled && p->m_cmp && RefersToGround(p->m_cmp)) {
            grounded = true;
            break;
        }

    // 6. Node numbers into the pins.
    int counter = firstNode;
    if (numberNodes) {
        for (CPct* p : m_list) {
            // The walk passes over visited wires, so marks of an earlier run have to go first.
            p->m_visited = false;
            if (p->m_disabled || p->IsPict())
                continue;
            const int t = p->GetPctType();
            if (t != PCT_WIRE && t != PCT_CMP && t != PCT_LABEL && t != PCT_GND)
                continue;
            // Files each object under its pins' points, so that the walk finds its neighbours
            // without a search. Dots are left out: their effect is in the direction bits.
            for (int k = 0; k < p->GetPctPinCount(); ++k)
                nodes.links[PctPointKey(p->GetPctPinPoint(k))].emplace_back(p, k);
        }
        for (CPct* p : m_list) {
            const int t = p->GetPctType();
            if (p->m_disabled || (t != PCT_CMP && t != PCT_LABEL) || !p->m_cmp)
                continue;
            CCmp* cmp = p->m_cmp;
            for (int k = 0; k < p->GetPctPinCount() && k < cmp->m_node_count; ++k) {
                int& pin = cmp->m_nodes[static_cast<size_t>(k)];
                // -1 stands for not numbered yet. Other values come from a walk that reached this
                // pin before, or were there at the start.
                if (pin == -1) {
                    // Set before the walk, so that when the walk lowers the number this pin is
                    // changed along with the others.
                    pin = counter;
                    FindNextNode(p->GetPctPinPoint(k), p->GetPctPinDir(k), counter);
                    // Advances even if the walk ended in ground or a lower number, so gaps are
                    // possible but a number is not handed out twice.
                    ++counter;
                } else {
                    // A numbered pin is walked from as well: its wires may not have been followed
                    // yet. Wires already visited cost next to nothing.
                    FindNextNode(p->GetPctPinPoint(k), p->GetPctPinDir(k), pin);
                }
            }
        }
    }

    // 7. No ground anywhere in sight.
    if (!grounded && m_doc) {
        // Looks at the whole document, not just this sheet: a node 0 anywhere will do.
        CCmps* cmps = m_doc->m_doc->m_cmps;
        bool anyGround = false;
        for (int c = 0; c < cmps->GetCount() && !anyGround; ++c) {
            CCmp* cmp = cmps->GetAt(c);
            for (int k = 0; k < cmp->m_node_count && !anyGround; ++k)
                anyGround = cmp->m_nodes[static_cast<size_t>(k)] == 0;
        }
        // An empty document is no floating schematic.
        if (cmps->GetCount() > 0 && !anyGround) {
            if (CirWarnings && CirWarning[3])
                m_doc->AddMessage("Possibly floating schematic (no ground)");
            log += "Possibly floating schematic\n";
        }
    }

    // 8.
    m_nodes.reset();
    // From here on GetPointDirections returns 0 again, as the records are gone.
    if (logMode != 0 && !log.IsEmpty() && m_doc) {
        CGuiTran* view = logMode == 1 ? m_doc->m_tranGuiTran : m_doc->m_freqGuiTran;
        // Each finding ends in a line break; the last one is cut off.
        if (view)
            view->AddLog(log.SubString(1, log.Length() - 1));
    }
    return counter;
}

// Spreads node over everything joined to p, lowering it whenever a smaller number turns up. It
// stops at component pins, whose other pins are nodes of their own.
int CPcts::FindNextNode(TPoint p, int dir, int node)
{
    if (!m_nodes)
        return node;
    CCmps* cmps = m_doc ? m_doc->m_doc->m_cmps : nullptr;
    // With a document the change goes through its component list, otherwise through the objects of
    // this list.
    auto renumber = [&](int from, int to) {
        if (cmps)
            cmps->ChangeCmpNode(from, to);
        else
            for (CPct* q : m_list)
                if (q->m_cmp)
                    for (int& n : q->m_cmp->m_nodes)
                        n = n == from ? to : n;
    };
    // A stack of (point, direction of the arrival) rather than recursion:
    // a chain of wires may be very long.
    std::vector<std::pair<TPoint, int>> stack{{p, dir}};
    while (!stack.empty()) {
        // Copied, because the entry is popped before use.
        const auto [at, from] = stack.back();
        stack.pop_back();
        const auto links = m_nodes->links.find(PctPointKey(at));
        if (links == m_nodes->links.end())
            continue;
        // Four straight connections without a dot cross without joining.
        const bool crossing = GetPointDirections(at) == 15;
        // The opposite direction: 0 gives 2, 1 gives 3, 3 gives 1. Adding 6 instead of 2 keeps the
        // result from going negative for a code of -1.
        const int straightOn = ((from % 4) + 6) % 4;
        for (const auto& [q, k] : links->second) {
            // At a crossing the walk goes straight on and ignores the wires across it.
            if (crossing && q->GetPctPinDir(k) != straightOn)
                continue;
            switch (q->GetPctType()) {
            case PCT_GND:
                // Ground is 0, the smallest number, so whatever the walk meets afterwards is drawn
                // to 0 by the comparison below.
                renumber(node, 0);
                node = 0;
                break;
            case PCT_WIRE:
                if (!q->m_visited) {
                    // Following each wire once also ends the walk in closed loops.
                    q->m_visited = true;
                    // A wire has pins 0 and 1, so 1 - k is its far end.
                    stack.emplace_back(q->GetPctPinPoint(1 - k), q->GetPctPinDir(1 - k));
                }
                break;
            default: {
                if (!q->m_cmp || k >= q->m_cmp->m_node_count)
                    break;
                // The smaller number wins. A walk with node 7 that meets a pin numbered 3 turns
                // all 7s into 3 and goes on as 3; a pin numbered 5 met after that becomes 3 as
                // well.
                const int m = q->m_cmp->m_nodes[static_cast<size_t>(k)];
                if (m < 0) {
                    q->m_cmp->m_nodes[static_cast<size_t>(k)] = node;
                } else if (m > node) {
                    renumber(m, node);
                } else if (m < node) {
                    renumber(node, m);
                    node = m;
                }
            }
            }
        }
    }
    return node;
}
