/*
 * Paints a junction dot, passes it through an XML node and tests whether a point hits it, all from
 * the single grid point m_p.
 */
#include "Dot.h"

#include "Drawing.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void CDot::DrawPct(CGuiDoc*, ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (m_default_width)
        m_width = CirWireWidth;
    if (m_normal_colors)
        m_line_color = CirWireColor;
    if (vc->OutsideGridRect(m_p, 2))
        return;
    // A width from a file may be anything; the pen takes the same bound.
    const int radius = DrawWidth() + 4;
    const int program[] = {pcDisc, 0, 0, radius, pcEnd};
    vc->PictDraw(canvas, program, m_p, 0, false, 1, _black_(GetColor(m_line_color, draw)), kNoColor, kNoColor);
}

bool CDot::SerializePct(CXMLNode* node, CCmps*, bool withUndoId)
{
    if (!node)
        return false;
    SerializeHead(node, withUndoId);
    node->AttributePoint("p", m_p);
    // Only a point just read is limited; storing leaves m_p alone.
    if (!node->m_store)
        m_p = LimitGridPoint(m_p);
    SerializeDisabled(node);
    SerializeDefaults(node, "line");
    if (!m_normal_colors)
        m_line_color = node->AttributeColor("line", m_line_color);
    return true;
}

bool CDot::IsLinePct(CVC*, TPoint, TPoint pct)
{
    // The hit area is a square, edges included: a centre at pct x 64 takes 58 to 70. The 64-bit
    // differences cannot overflow for far-off points.
    const TPoint c = CVC::GridToPct(m_p);
    return std::llabs(int64_t(pct.x) - c.x) <= 6 && std::llabs(int64_t(pct.y) - c.y) <= 6;
}
