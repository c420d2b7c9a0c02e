// Moving the selection and the grab handles of the selected objects.

#include "Pcts.h"

#include "Drawing.h"
#include "GuiDoc.h"
#include "Pict.h"
#include "Preferences.h"
#include "VC.h"
#include "Wire.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The tolerance of picture points, pct units, in x and in y.
constexpr int64_t kNear = 6;

bool Near(int a, int b)
{
    // Widened before subtracting, because the difference of two far-apart ints would overflow. A
    // difference of 6 still matches, 7 does not.
    const int64_t d = int64_t(a) - b;
    return d >= -kNear && d <= kNear;
}

bool Near(TPoint a, TPoint b)
{
    // The tolerance is a square, not a circle: a point 6 off in both x and y still counts as near.
    return Near(a.x, b.x) && Near(a.y, b.y);
}

TPoint Plus(TPoint a, TPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

bool IsPointer(int type)
{
    // For these kinds m_p1 is the tip that points at something and m_p the place of the picture
    // itself, so the two may move apart.
    return type == PCT_PICT_VARS || type == PCT_PICT_TEXT || type == PCT_PICT_IMAGE;
}

bool IsFrame(int type)
{
    // Stored as two opposite corners; the other two are mixed from them, x of one with y of the
    // other.
    return type == PCT_PICT_OVAL || type == PCT_PICT_RECT;
}

// The points of candidates that match one of offered (near: within the
// picture tolerance, else exactly).
void Narrow(std::vector<TPoint>& candidates, const std::vector<TPoint>& offered, bool near)
{
    // A survivor keeps its own coordinates, so with the tolerance the result is still a point of
    // the first object. Repeated for one object after another, this leaves what they have in
    // common.
    std::erase_if(candidates, [&](TPoint c) {
        return std::none_of(offered.begin(), offered.end(),
                            [&](TPoint o) { return near ? Near(o, c) : o == c; });
    });
}

// Pixels every step along [from, to), those outside [lo, hi] left out so
// that a huge frame far off the view costs nothing.
template <typename Put>
void Dotted(int from, int to, int step, int lo, int hi, Put put)
{
    // The skip is rounded up to whole steps so that the dots stay in the same raster: from 0 with
    // step 6 and lo 20 the first one is 24. 64 bits keep v from overflowing near the int limits.
    int64_t v = from;
    if (lo > v)
        v += (int64_t(lo) - v + step - 1) / step * step;
    // to is excluded but hi is still a visible pixel, hence the 1 added.
    const int64_t end = std::min<int64_t>(to, int64_t(hi) + 1);
    for (; v < end; v += step)
        put(static_cast<int>(v));
}

}  // namespace

// Rubber-band ends move by their mark, the rest by its selection. The marks come from
// CreateRubberLines, so that has to run before the first move.
void CPcts::OffsetSelection(TPoint d, bool onePoint, TPoint p, bool undo)
{
    if (undo && m_doc)
        m_doc->StartUndo();
    const TPoint to = Plus(p, d);
    for (CPct* pct : m_list) {
        if (!pct->m_selected && !pct->m_rubber)
            continue;
        // Recorded while the object still has its old position.
        if (undo)
            Undo("edit_pct", pct);
        auto* wire = dynamic_cast<CWire*>(pct);
        // A rubber-band end follows even when its wire is selected too.
        if (pct->m_rubber) {
            // The ends are not put in order here: a swap would leave m_rubber naming the wrong end
            // for the next move. DeleteRubberLines does it afterwards.
            if (pct->m_rubber == 1)
                pct->m_p = Plus(pct->m_p, d);
            else if (pct->m_rubber == 2 && wire)
                wire->m_p1 = Plus(wire->m_p1, d);
            continue;
        }
        if (!onePoint) {
            pct->MoveSelection(d);
            continue;
        }
        const int type = pct->GetPctType();
        if (wire) {
            // Both ends are compared before either moves, so a zero-length wire at p moves whole.
            const bool first = wire->m_p == p, second = wire->m_p1 == p;
            if (first)
                wire->m_p = to;
            if (second)
                wire->m_p1 = to;
            // The moved end may have passed the other one.
            wire->Normalize();
        } else if (type == PCT_LABEL || type == PCT_DOT || type == PCT_GND) {
            // These kinds have a single point and go along without a look at p; other kinds, such
            // as symbols, stay put in this mode.
            pct->m_p = Plus(pct->m_p, d);
        }
    }
}

void CPcts::OffsetPict(TPoint d, bool onePoint, TPoint p, bool undo)
{
    if (undo && m_doc)
        m_doc->StartUndo();
    const TPoint to = Plus(p, d);
    for (CPct* pct : m_list) {
        if (!pct->m_selected || !pct->IsPict())
            continue;
        auto* pict = dynamic_cast<CPict*>(pct);
        if (!pict)
            continue;
        if (undo)
            Undo("edit_pct", pict);
        const int type = pict->GetPctType();
        if (!onePoint) {
            pict->m_p = Plus(pict->m_p, d);
            // A locked pointer keeps pointing at what it points at.
            if (!(IsPointer(type) && pict->m_lock))
                pict->m_p1 = Plus(pict->m_p1, d);
            continue;
        }
        TPoint& a = pict->m_p;
        TPoint& b = pict->m_p1;
        if (type == PCT_PICT_LINE) {
            if (a == p)
                a = to;
            else if (b == p)
                b = to;
            else
                continue;
            pict->Normalize();
        } else if (IsFrame(type)) {
            if (a == p) {
                a = to;
            } else if (b == p) {
                b = to;
            } else if (b.x == p.x && a.y == p.y) {
                // The corner with b's x and a's y: a frame (0,0)-(40,30) dragged at (40,0) by
                // (5,-2) becomes (0,-2)-(45,30).
                b.x = to.x;
                a.y = to.y;
            } else if (a.x == p.x && b.y == p.y) {
                a.x = to.x;
                b.y = to.y;
            } else {
                continue;
            }
            pict->Normalize();
        } else if (IsPointer(type)) {
            // Just the tip follows; the text or image stays where it is.
            b = Plus(b, d);
        }
    }
}

// from is matched with the tolerance but to is stored as given, so the point lands exactly. The
// first match wins, and no undo record is taken here.
void CPcts::SnapPict(TPoint from, TPoint to)
{
    for (CPct* pct : m_list) {
        if (!pct->m_selected || !pct->IsPict())
            continue;
        auto* pict = dynamic_cast<CPict*>(pct);
        if (!pict)
            continue;
        const int type = pict->GetPctType();
        TPoint& a = pict->m_p;
        TPoint& b = pict->m_p1;
        if (type == PCT_PICT_LINE) {
            if (Near(a, from))
                a = to;
            else if (Near(b, from))
                b = to;
        } else if (IsFrame(type)) {
            if (Near(a, from)) {
                a = to;
            } else if (Near(b, from)) {
                b = to;
            } else if (Near(a.x, from.x) && Near(b.y, from.y)) {
                a.x = to.x;
                b.y = to.y;
            } else if (Near(a.y, from.y) && Near(b.x, from.x)) {
                // With a frame (0,0)-(40,30), from (38,3) and to (36,0) end up here: the frame
                // becomes (0,0)-(36,30).
                a.y = to.y;
                b.x = to.x;
            }
        }
    }
}

void CPcts::CreateLinePoints()
{
    ClearLinePoints();
    std::vector<CPct*> selected;
    for (CPct* pct : m_list)
        if (pct->m_selected)
            selected.push_back(pct);
    if (selected.empty())
        return;

    if (selected.size() == 1) {
        CPct* pct = selected.front();
        const int type = pct->GetPctType();
        if (auto* wire = dynamic_cast<CWire*>(pct)) {
            // Wires are kept in grid units but handles in pct units, so that IsLinePoint can
            // compare them all alike.
            m_line_points = {CVC::GridToPct(wire->m_p), CVC::GridToPct(wire->m_p1)};
            m_line_point_kind = 1;
            return;
        }
        auto* pict = pct->IsPict() ? dynamic_cast<CPict*>(pct) : nullptr;
        if (!pict)
            return;
        const TPoint a = pict->m_p, b = pict->m_p1;
        if (type == PCT_PICT_LINE) {
            m_line_points = {a, b};
            m_line_point_kind = 2;
        } else if ((type == PCT_PICT_TEXT || type == PCT_PICT_IMAGE) && pict->m_pointer) {
            m_line_points = {b};
            m_line_point_kind = 2;
        } else if (IsFrame(type)) {
            // The corners go round from a, so 0 and 2 are opposite ones; DrawLinePoints relies on
            // that.
            m_line_points = {a, {b.x, a.y}, b, {a.x, b.y}};
            m_line_point_kind = type == PCT_PICT_OVAL ? 3 : 2;
        }
        return;
    }

    // One point that every selected object offers: wires, dots and net
    // labels exactly (group 1), line pictures within the tolerance (2).
    const auto group = [](CPct* pct) {
        const int type = pct->GetPctType();
        if (type == PCT_WIRE || type == PCT_DOT || type == PCT_LABEL)
            return 1;
        return type == PCT_PICT_LINE && pct->IsPict() ? 2 : 0;
    };
    const auto offered = [](CPct* pct) -> std::vector<TPoint> {
        if (auto* wire = dynamic_cast<CWire*>(pct))
            return {wire->m_p, wire->m_p1};
        if (auto* pict = dynamic_cast<CPict*>(pct))
            return {pict->m_p, pict->m_p1};
        return {pct->m_p};
    };
    const int kind = group(selected.front());
    if (kind == 0)
        return;
    std::vector<TPoint> candidates;
    // A zero-length wire or line offers one point, not two.
    for (TPoint c : offered(selected.front()))
        if (std::none_of(candidates.begin(), candidates.end(), [&](TPoint o) { return o == c; }))
            candidates.push_back(c);
    for (size_t i = 1; i < selected.size() && !candidates.empty(); ++i) {
        // Objects of different groups share no handle; the coordinates of group 1 are grid units,
        // those of group 2 pct units.
        if (group(selected[i]) != kind)
            return;
        Narrow(candidates, offered(selected[i]), kind == 2);
    }
    // Wires (0,0)-(5,0) and (5,0)-(5,4) leave (5,0), which becomes the handle. Two lines with the
    // same two ends leave two points, and then there is none.
    if (candidates.size() != 1)
        return;
    m_line_points = {kind == 1 ? CVC::GridToPct(candidates.front()) : candidates.front()};
    m_line_point_kind = kind == 1 ? 1 : 2;
}

void CPcts::DrawLinePoints(ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (!canvas || !vc)
        return;
    canvas->pen.width = 1;
    // A dashed picture drawn before must not dash the handles.
    canvas->pen.style = ui::TPenStyle::Solid;
    // Erasing paints the same spots in the background colour, so it has to come before the handles
    // or the view change.
    canvas->pen.color = draw ? CirSelColor : CirBckColor;
    const int pitch = std::clamp(vc->m_size, CVC::kMinSize, CVC::kMaxSize);
    // This is the step of the dotted frame too, so the minimum of 2 also keeps Dotted from
    // dividing by zero. A pitch of 32 gives 6; a pitch of 8 would give 1.
    const int s = std::max(pitch * 6 / 32, 2);
    for (TPoint q : m_line_points) {
        const TPoint c = vc->PctToScreen(q);
        DrawRect(canvas, c.x, c.y, s);
    }
    // Kind 3 gets a dotted frame as well, since an oval does not pass through its own corners.
    if (m_line_point_kind != 3 || m_line_points.size() < 3)
        return;
    const TPoint a = vc->PctToScreen(m_line_points[0]);
    const TPoint b = vc->PctToScreen(m_line_points[2]);
    // Only the view's pixels; the whole frame while the view has no size.
    TRect clip = vc->m_screen_rect;
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        clip = {a.x, a.y, b.x, b.y};
    Dotted(a.x, b.x, s, clip.left, clip.right, [&](int x) {
        DrawPixel(canvas, x, a.y);
        DrawPixel(canvas, x, b.y);
    });
    Dotted(a.y, b.y, s, clip.top, clip.bottom, [&](int y) {
        DrawPixel(canvas, a.x, y);
        DrawPixel(canvas, b.x, y);
    });
}

int CPcts::IsLinePoint(TPoint pct) const
{
    for (TPoint q : m_line_points)
        if (Near(q, pct))
            return m_line_point_kind;
    return 0;
}
