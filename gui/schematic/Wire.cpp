/*
 * Holds the geometry, storage, drawing and hit tests of a straight wire between two grid points.
 * The constructor and loading both pass the ends through Normalize, so whoever writes m_p or m_p1
 * directly has to call it again. IsLine works in grid units and accepts only points on the wire
 * itself, while IsLinePct widens a point to a square and leaves the decision to IsRectPct, which
 * works in Pct units.
 */
#include "Wire.h"

#include "Drawing.h"
#include "Preferences.h"
#include "Saturate.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

}  // namespace

CWire::CWire(TPoint a, TPoint b)
{
    m_p = a;
    m_p1 = b;
    Normalize();
}

// Fields are copied one by one, so a field added to the wire or its base has to be added here too,
// or copies keep its default. The caller owns the new wire.
CWire* CWire::Copy() const
{
    auto* w = new CWire;
    w->m_p = m_p;
    w->m_p1 = m_p1;
    w->m_dir = m_dir;
    w->m_default_width = m_default_width;
    w->m_normal_colors = m_normal_colors;
    w->m_width = m_width;
    w->m_fontsize = m_fontsize;
    w->m_line_color = m_line_color;
    w->m_ground_color = m_ground_color;
    w->m_elem_color = m_elem_color;
    w->m_fill_color = m_fill_color;
    w->m_font_color = m_font_color;
    w->m_solid_fill = m_solid_fill;
    w->m_selected = m_selected;
    w->m_format_mark = m_format_mark;
    w->m_drag_image = m_drag_image;
    w->m_disabled = m_disabled;
    w->m_rubber = m_rubber;
    return w;
}

// Ends (5,3) and (2,3) swap, ends (5,3) and (2,4) stay. Only the points move: a value tied to one
// end, such as m_rubber, has to be turned by the caller.
void CWire::Normalize()
{
    if (m_p1.y < m_p.y || (m_p1.y == m_p.y && m_p1.x < m_p.x))
        std::swap(m_p, m_p1);
}

void CWire::DrawPct(CGuiDoc*, ui::TCanvas* canvas, CVC* vc, bool draw)
{
    // Drawing writes the preferences into the wire, so one with default width or colour follows a
    // changed preference at its next draw.
    if (m_default_width)
        m_width = CirWireWidth;
    if (m_normal_colors)
        m_line_color = CirWireColor;
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->pen.color = _black_(GetColor(m_line_color, draw));
    canvas->pen.width = PenWidth(vc);
    // No visibility test: the canvas clips.
    const TPoint a = vc->GridToScreen(m_p), b = vc->GridToScreen(m_p1);
    canvas->MoveTo(a.x, a.y);
    canvas->LineTo(b.x, b.y);
}

bool CWire::SerializePct(CXMLNode* node, CCmps*, bool withUndoId)
{
    if (!node)
        return false;
    SerializeHead(node, withUndoId);
    node->AttributePoint("p0", m_p);
    node->AttributePoint("p1", m_p1);
    if (node->m_store) {
        if (m_rubber)
            node->CreateAttributeInt("rubber", m_rubber);
    } else {
        // The ends are limited before they are ordered, since a changed coordinate can alter which
        // end comes first.
        m_p = LimitGridPoint(m_p);
        m_p1 = LimitGridPoint(m_p1);
        m_rubber = node->GetAttributeInt("rubber", 0);
        if (m_rubber < 0 || m_rubber > 2)
            m_rubber = 0;
        // The hit tests rely on the order; the following end goes along.
        const TPoint first = m_p;
        Normalize();
        // A changed m_p shows that the ends were swapped; 3 - m_rubber then turns 1 into 2 and 2
        // into 1, while 0 stays.
        if ((first.x != m_p.x || first.y != m_p.y) && m_rubber)
            m_rubber = 3 - m_rubber;
    }
    SerializeDisabled(node);
    SerializeDefaults(node, "line");
    if (!m_normal_colors)
        m_line_color = node->AttributeColor("line", m_line_color);
    return true;
}

bool CWire::IsLine(TPoint grid)
{
    const bool straight = m_p.x == m_p1.x || m_p.y == m_p1.y;
    // A slanting wire is hit only at its two ends. For a straight one the box test below is exact,
    // as the box has no extent across the wire.
    if (!straight)
        return (grid.x == m_p.x && grid.y == m_p.y) || (grid.x == m_p1.x && grid.y == m_p1.y);
    return std::min(m_p.x, m_p1.x) <= grid.x && grid.x <= std::max(m_p.x, m_p1.x) &&
           std::min(m_p.y, m_p1.y) <= grid.y && grid.y <= std::max(m_p.y, m_p1.y);
}

bool CWire::IsLinePct(CVC* vc, TPoint, TPoint pct)
{
    return IsRectPct(vc, {SaturatedInt(int64_t(pct.x) - 6), SaturatedInt(int64_t(pct.y) - 6), SaturatedInt(int64_t(pct.x) + 6),
                          SaturatedInt(int64_t(pct.y) + 6)});
}

bool CWire::IsRectPct(CVC*, TRect r)
{
    const TPoint a = CVC::GridToPct(m_p), b = CVC::GridToPct(m_p1);
    // The comparisons are strict, so a rectangle that only touches the wire's box still counts.
    // For a straight wire this settles it; a slanting one can pass r by although the boxes
    // overlap.
    if (r.bottom < std::min(a.y, b.y) || r.top > std::max(a.y, b.y) || r.right < std::min(a.x, b.x) ||
        r.left > std::max(a.x, b.x))
        return false;
    if (a.x == b.x || a.y == b.y)
        return true;
    // The line passes through r when r's corners are not all on one side.
    // Pct points stay within ±2^30, so each product fits in 64 bits.
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    // The comparison tells on which side of the line a point lies. For a wire from (0,0) to
    // (10,10), corner (2,8) gives 20 > 80, false, and (8,2) gives 80 > 20, true, so a rectangle
    // with both corners is crossed.
    const auto above = [&](int x, int y) { return (int64_t(x) - a.x) * dy > (int64_t(y) - a.y) * dx; };
    const bool side = above(r.left, r.top);
    return above(r.right, r.top) != side || above(r.left, r.bottom) != side || above(r.right, r.bottom) != side;
}

// Directions are 0 for +x, 1 for +y, 2 for -x and 3 for -y, looking from the asked end to the
// other; 4 marks a slanting wire. A wire of no length gives 2 at its first end and 0 at its
// second.
int CWire::GetPctPinDir(int i)
{
    int d;
    if (m_p.y == m_p1.y)
        d = m_p1.x > m_p.x ? 0 : 2;
    else if (m_p.x == m_p1.x)
        d = m_p1.y > m_p.y ? 1 : 3;
    else
        return 4;
    return i ? (d + 2) % 4 : d;
}

// The rectangle is in grid units, unlike the one IsRectPct takes.
TRect CWire::GetPctSizeRect(CVC*)
{
    return {std::min(m_p.x, m_p1.x), std::min(m_p.y, m_p1.y), std::max(m_p.x, m_p1.x), std::max(m_p.y, m_p1.y)};
}
