/*
 * Keeps the state of a schematic sheet's cursor and draws whatever hangs on it: the direction
 * mark, a selection frame, a dragged copy, an element to place, a rubber-band wire or a picture
 * being drawn. The Start, Move and End or Clear methods only change that state, and DrawCurs picks
 * from m_mode and the flags what to show. Drawing is in XOR, so the same draw repeated with
 * unchanged state erases the image; state should therefore change between an erase and the next
 * draw. The cursor owns its three band wires, the element and the dragged lists.
 */
#include "Curs.h"

#include "Canvas.h"
#include "Cmps.h"
#include "Drawing.h"
#include "Element.h"
#include "Pcts.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <algorithm>
#include <cstdint>

// Strokes are an operation with x and y, ended by pcEnd. This one is a chevron with its tip at
// (16, 0), so it points along +x, which is direction 0.
const int CCurs::CursPict[] = {pcMove, 2, -14, pcLine, 16, 0, pcMove, 16, 0, pcLine, 2, 14, pcEnd};
// A diamond, the same from all four sides, for direction -1.
const int CCurs::CursNoDirPict[] = {pcMove, 0,   -16, pcLine, 16, 0,  pcMove, 16, 0,  pcLine, 0,   16,
                                    pcMove, 0,   16,  pcLine, -16, 0, pcMove, -16, 0, pcLine, 0,   -16, pcEnd};
// A square of side 12 that DrawCurs adds around the mark in wire mode.
const int CCurs::CursLinePict[] = {pcMove, 6,  6,  pcLine, -6, 6,  pcMove, -6, 6,  pcLine, -6, -6,
                                   pcMove, -6, -6, pcLine, 6,  -6, pcMove, 6,  -6, pcLine, 6,  6,  pcEnd};
const int CCurs::CursNoText[] = {pcMove, 0, 12, pcLine, 0, -12, pcMove, 12, 0, pcLine, -12, 0, pcEnd};

namespace {

// Offsets come from the mouse and positions from files; neither may
// carry a point past the grid limits.
TPoint Moved(TPoint p, TPoint d)
{
    const auto add = [](int a, int b) {
        // Added in 64 bits, as two large ints such as 2000000000 twice would overflow before the
        // clamp could act.
        return static_cast<int>(std::clamp<int64_t>(int64_t(a) + b, -kGridLimit, kGridLimit));
    };
    return {add(p.x, d.x), add(p.y, d.y)};
}

// Of an axis-parallel segment; -1 for none.
int Direction(TPoint from, TPoint to)
{
    // 0 is +x, 1 is +y, 2 is -x and 3 is -y, the numbering of m_dir.
    if (to.x > from.x)
        return 0;
    if (to.y > from.y)
        return 1;
    if (to.x < from.x)
        return 2;
    if (to.y < from.y)
        return 3;
    return -1;
}

CWire* BandWire()
{
    // The caller owns the wire; the destructor of CCurs deletes all three.
    auto* w = new CWire;
    w->m_drag_image = true;
    return w;
}

TColor XorColor()
{
    // XOR over the background cancels the background part and leaves the cursor colour: FFFFFF ^
    // (FFFFFF ^ 0000FF) is 0000FF. Over other colours the result differs, but a second draw still
    // restores them.
    return CirBckColor ^ CirCursColor;
}

}  // namespace

CCurs::CCurs() : m_leg_a(BandWire()), m_leg_b(BandWire()), m_straight(BandWire()) {}

CCurs::~CCurs()
{
    ClearDrag();
    ClearElem();
    delete m_leg_a;
    delete m_leg_b;
    delete m_straight;
}

bool CCurs::SerializeCurs(CXMLNode* node)
{
    if (!node)
        return false;
    node->AttributePoint("p", m_p);
    m_dir = node->AttributeInt("dir", m_dir);
    // Only loaded values need checking. A direction of -1 is valid and means none, while 7, for
    // example, becomes 0.
    if (!node->m_store) {
        m_p = LimitGridPoint(m_p);
        if (m_dir < -1 || m_dir > 3)
            m_dir = 0;
    }
    return true;
}

// ---- drawing --------------------------------------------------------------------

void CCurs::DrawCurs(ui::TCanvas* canvas, CVC* view, bool draw)
{
    // Mode 2 shows no cursor, and the picture modes 3 to 5 show one only between StartPict and
    // ClearPict.
    if (!canvas || !view || m_mode == 2)
        return;
    if (m_mode >= 3 && m_mode <= 5 && !m_pict_drawing)
        return;
    const ui::TPen saved = canvas->pen;
    canvas->pen.color = XorColor();
    canvas->pen.width = 1;
    canvas->pen.mode = ui::TPenMode::Xor;
    // Drawing in any mode but 0 drops the kept frame for good, so it does not return when the mode
    // goes back to 0.
    if (m_mode != 0)
        m_keep_sel_frame = false;

    // -1 is no turn that PictDraw could be given, so the diamond is drawn with direction 0.
    const int dirMark = m_dir == -1 ? 0 : m_dir;
    const int* mark = m_dir == -1 ? CursNoDirPict : CursPict;
    // The first matching branch wins, so a picture band hides a frame, a frame hides a dragged
    // copy, and so on.
    if (m_pict_drawing) {
        DrawPictBand(canvas, view);
    } else if (m_mode == 6) {
        // A frame without width means that none has been drawn yet, and a cross marks the cursor
        // point instead.
        if (m_frame.left == m_frame.right)
            DrawMark(canvas, view, CursNoText, 0);
        else
            DrawRect(canvas, m_frame.left, m_frame.top, m_frame.right, m_frame.bottom);
    } else if (m_show_frame) {
        DrawRect(canvas, m_frame.left, m_frame.top, m_frame.right, m_frame.bottom);
    } else if (m_sel_moved) {
        DrawSelFrame(canvas, view);
    } else if (m_drag_pcts) {
        m_drag_pcts->DrawPcts(canvas, view, -1, true);
        if (m_keep_sel_frame)
            DrawSelFrame(canvas, view);
    } else if (m_elem) {
        m_elem->m_drag_image = true;
        m_elem->DrawPct(nullptr, canvas, view, draw);
    } else if (m_mode == 1) {
        // Taken anew at each draw, so the band follows a change of CirWireWidth.
        for (CWire* w : {m_leg_a, m_leg_b, m_straight})
            w->m_width = CirWireWidth;
        DrawMark(canvas, view, mark, dirMark);
        DrawMark(canvas, view, CursLinePict, 0);
        if (m_line_started) {
            if (m_straight_mode) {
                m_straight->DrawPct(nullptr, canvas, view, true);
            } else {
                m_leg_a->DrawPct(nullptr, canvas, view, true);
                // With a single leg the second wire has no length, so it is left out.
                if (!m_one_leg)
                    m_leg_b->DrawPct(nullptr, canvas, view, true);
            }
        }
    } else {
        DrawMark(canvas, view, mark, dirMark);
        if (m_keep_sel_frame)
            DrawSelFrame(canvas, view);
    }
    canvas->pen = saved;
}

void CCurs::DrawDragRect(ui::TCanvas* canvas, CVC* view)
{
    if (!canvas || !view)
        return;
    const ui::TPen saved = canvas->pen;
    // DrawSelFrame sets the pen's mode, style and width but not its colour, so here the frame has
    // the canvas's present colour, while DrawCurs has set XorColor before.
    DrawSelFrame(canvas, view);
    canvas->pen = saved;
}

void CCurs::DrawMark(ui::TCanvas* canvas, CVC* view, const int* drawing, int dir)
{
    view->PictDraw(canvas, drawing, m_p, dir, false, CirCursWidth, XorColor(), kNoColor, kNoColor);
}

void CCurs::DrawSelFrame(ui::TCanvas* canvas, CVC* view)
{
    canvas->pen.mode = ui::TPenMode::Xor;
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->pen.width = 1;
    // While the rectangle is being pulled the two points can lie in any order, hence the min and
    // max below.
    const TPoint a = view->GridToScreen(m_sel_p0), b = view->GridToScreen(m_sel_p1);
    // Out by a quarter step, so that the frame clears the objects on its
    // border.
    const int m = std::max(view->m_size, 0) / 4;
    DrawRect(canvas, std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m, std::max(a.y, b.y) + m);
}

void CCurs::DrawPictBand(ui::TCanvas* canvas, CVC* view)
{
    const TPoint a = view->PctToScreen(m_pict_p0), b = view->PctToScreen(m_pict_p1);
    if (m_mode == 3) {
        canvas->MoveTo(a.x, a.y);
        canvas->LineTo(b.x, b.y);
        return;
    }
    if (m_mode != 4 && m_mode != 5)
        return;
    // Before the first move there is no shape to show, so a cross 12 pixels wide marks the start.
    if (m_pict_p0 == m_pict_p1) {
        canvas->MoveTo(a.x - 6, a.y);
        canvas->LineTo(a.x + 6, a.y);
        canvas->MoveTo(a.x, a.y - 6);
        canvas->LineTo(a.x, a.y + 6);
    } else if (a.x == b.x || a.y == b.y) {
        // A flat outline is drawn as one line: going there and back over the same pixels in XOR
        // would erase it.
        canvas->MoveTo(a.x, a.y);
        canvas->LineTo(b.x, b.y);
    } else if (m_mode == 4) {
        const TPoint corners[] = {a, {a.x, b.y}, b, {b.x, a.y}, a};
        canvas->MoveTo(a.x, a.y);
        for (int i = 1; i < 5; ++i)
            canvas->LineTo(corners[i].x, corners[i].y);
    } else {
        // The rays to the top (or bottom) middle and just beside it: the
        // whole outline but for a sliver.
        const int m = static_cast<int>((int64_t(a.x) + b.x) / 2);
        // Corners at x 10 and 30 give m = 20, so the rays end at 20 and 21 when a is the upper
        // corner, and at 20 and 19 when it is the lower one.
        canvas->Arc(a.x, a.y, b.x, b.y, m, a.y, a.y < b.y ? m + 1 : m - 1, a.y);
    }
}

// ---- the element to place -------------------------------------------------------

void CCurs::SetElem(const AnsiString& name)
{
    // The old element goes first, so an empty or unknown name leaves the cursor without one.
    ClearElem();
    if (name.IsEmpty())
        return;
    // An element needs a real direction; m_dir stays 0 afterwards, even if the element cannot be
    // built.
    if (m_dir == -1)
        m_dir = 0;
    auto* elem = new CElement;
    if (!elem->SetCursElement(name, m_p, m_dir, 0)) {
        delete elem;
        return;
    }
    m_elem = elem;
    m_elem_name = name;
}

void CCurs::ClearElem()
{
    // m_elem_name is left as it was and still holds the name of the last element built.
    delete m_elem;
    m_elem = nullptr;
}

// ---- the selection rectangle ----------------------------------------------------

void CCurs::StartSelectionRect(TPoint p)
{
    m_sel_p0 = m_sel_p1 = p;
}

void CCurs::MoveSelectionRect(TPoint p)
{
    m_sel_p1 = p;
    // DrawCurs shows the frame only while this is set, so pulling back to the starting point hides
    // it again.
    m_sel_moved = m_sel_p0 != m_sel_p1;
}

TRect CCurs::EndSelectionRect()
{
    const TPoint a = m_sel_p0, b = m_sel_p1;
    // The sorted corners are kept as well as returned, since DrawSelFrame and OffsetSelection go
    // on using them. Pulling from (8, 2) to (3, 6) gives 3, 2, 8, 6.
    m_sel_p0 = {std::min(a.x, b.x), std::min(a.y, b.y)};
    m_sel_p1 = {std::max(a.x, b.x), std::max(a.y, b.y)};
    m_sel_moved = false;
    return {m_sel_p0.x, m_sel_p0.y, m_sel_p1.x, m_sel_p1.y};
}

// ---- the dragged copy -----------------------------------------------------------

void CCurs::CreateDrag(CXMLNode* node)
{
    // A second drag without ClearDrag would leak the first copy.
    ClearDrag();
    m_drag_pcts = new CPcts(nullptr);
    m_drag_cmps = new CCmps(nullptr);
    // Without a node the drag exists but is empty.
    if (!node)
        return;
    // The sheet hands over the tree it has just written, still storing.
    node->m_store = false;
    // Components are read before the objects, because SerializePcts is given the component list to
    // work with.
    m_drag_cmps->SerializeCmps(node->GetNode("Cmps", 0));
    m_drag_pcts->SerializePcts(node->GetNode("Pcts", 0), m_drag_cmps, true);
    for (CPct* p : m_drag_pcts->m_list) {
        p->m_drag_image = true;
        p->m_selected = true;
    }
}

void CCurs::OffsetSelection(TPoint d, bool onePoint, TPoint p)
{
    if (m_drag_pcts)
        m_drag_pcts->OffsetSelection(d, onePoint, p, false);
    // The cursor and the frame move even when nothing is dragged. Each point is clamped on its
    // own, so at the grid limit the frame can shrink.
    m_p = Moved(m_p, d);
    m_sel_p0 = Moved(m_sel_p0, d);
    m_sel_p1 = Moved(m_sel_p1, d);
}

void CCurs::OffsetPict(TPoint d, bool onePoint, TPoint p)
{
    // Unlike OffsetSelection, this leaves the cursor point and the selection frame in place.
    if (m_drag_pcts)
        m_drag_pcts->OffsetPict(d, onePoint, p, false);
}

void CCurs::ClearDrag()
{
    // The objects first: they point into the components.
    if (m_drag_pcts) {
        m_drag_pcts->ClearPcts();
        delete m_drag_pcts;
        m_drag_pcts = nullptr;
    }
    if (m_drag_cmps) {
        m_drag_cmps->ClearCmps();
        delete m_drag_cmps;
        m_drag_cmps = nullptr;
    }
}

// ---- the rubber-band wire -------------------------------------------------------

void CCurs::StartLine(TPoint p, bool straight)
{
    m_straight_mode = straight;
    m_one_leg = true;
    m_line_started = true;
    m_p = p;
    // All three wires start without length at p; MoveLine reads an empty first leg as "direction
    // still open".
    for (CWire* w : {m_leg_a, m_leg_b, m_straight})
        w->m_p = w->m_p1 = p;
}

void CCurs::MoveLine(TPoint q)
{
    // Not normalised: m_p stays the start, m_p1 the corner or the cursor.
    const TPoint a = m_leg_a->m_p;
    // A reference, so each assignment to b moves the corner stored in the first leg.
    TPoint& b = m_leg_a->m_p1;
    m_straight->m_p1 = q;
    if (m_one_leg) {
        // From (0, 0) a move to (3, 0) makes a horizontal leg. A further move to (3, 2) keeps the
        // corner at (3, 0), clears m_one_leg and adds a second leg down to the cursor.
        bool horizontal = a.y == b.y;
        // A fresh leg takes its way from the first step.
        if (a == b)
            horizontal = q.x != a.x;
        // A diagonal step (a mouse jump) at once bends the band, so that
        // it still reaches the cursor.
        if (horizontal) {
            b.x = q.x;
            if (q.y != b.y)
                m_one_leg = false;
        } else {
            b.y = q.y;
            if (q.x != b.x)
                m_one_leg = false;
        }
        // Jumped beside the start: one straight leg, not an empty one
        // followed by the whole way.
        if (!m_one_leg && a == b) {
            // For example, a leg from (0, 0) to (3, 0) with the cursor jumping to (0, 4): the
            // corner would fall on the start, so the leg turns vertical instead.
            b = q;
            m_one_leg = true;
        }
    } else if (q == b) {
        // The cursor is back on the corner, so the second leg has shrunk to nothing.
        m_one_leg = true;
    } else if (a.y == b.y) {
        // With a horizontal first leg the corner slides along it under the cursor: from (0, 0)
        // with corner (3, 0), a move to (5, 2) puts it at (5, 0). Above or below the start no
        // first leg remains, and one vertical leg takes over.
        if (q.x == a.x) {
            b = q;
            m_one_leg = true;
        } else {
            b.x = q.x;
        }
    } else {
        // The same with the axes exchanged, for a vertical first leg.
        if (q.y == a.y) {
            b = q;
            m_one_leg = true;
        } else {
            b.y = q.y;
        }
    }
    // A jump back onto the first leg's line leaves no second leg.
    if (!m_one_leg && q == b)
        m_one_leg = true;
    // Updated for a single leg too, so the second leg starts at the right corner when the band
    // bends again.
    m_leg_b->m_p = b;
    m_leg_b->m_p1 = q;
    m_p = q;
    // The mark points along the leg that ends at the cursor.
    m_dir = m_one_leg ? Direction(a, b) : Direction(b, q);
}

// ---- the picture being drawn ----------------------------------------------------

void CCurs::StartPict(TPoint p)
{
    // Both corners start at p, which DrawPictBand shows as a cross in modes 4 and 5.
    m_pict_p0 = m_pict_p1 = p;
    m_pict_drawing = true;
}

void CCurs::MovePict(TPoint p)
{
    m_pict_p1 = p;
}

void CCurs::ClearPict()
{
    // Only the flag is cleared; the two corners stay readable until the next StartPict.
    m_pict_drawing = false;
}
