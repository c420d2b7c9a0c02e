/*
 * Draws and stores a ground symbol and tests hits on it. The connection point is m_p, and the body
 * is the single grid point one step away in m_dir, which BodyPoint works out for the body methods.
 */
#include "Ground.h"

#include "Drawing.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "Saturate.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// A lead to the triangle's base and the triangle, pointing to +x.
constexpr int kGroundProgram[] = {pcMove, 0, 0, pcLine, 28, 0, pcMove, 28, 12, pcLine, 40, 0,
                                  pcLine, 28, -12, pcLine, 28, 12, pcEnd};

// v within 6 of the range from a to b.
bool Near(int64_t v, int64_t a, int64_t b)
{
    return std::min(a, b) - 6 <= v && v <= std::max(a, b) + 6;
}

}  // namespace

// A ground at (5, 5) with direction 1 has its body at (5, 6). Saturation keeps a point at the
// integer limit from overflowing.
TPoint CGround::BodyPoint() const
{
    const TPoint d = Dir({1, 0}, m_dir, false);
    return {SaturatedInt(int64_t(m_p.x) + d.x), SaturatedInt(int64_t(m_p.y) + d.y)};
}

void CGround::DrawPct(CGuiDoc*, ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (m_default_width)
        m_width = CirWireWidth;
    if (m_normal_colors)
        m_ground_color = CirGroundColor;
    if (vc->OutsideGridRect(m_p, 2))
        return;
    vc->PictDraw(canvas, kGroundProgram, m_p, m_dir, false, DrawWidth(),
                 _black_(GetColor(m_ground_color, draw)), kNoColor, kNoColor);
}

bool CGround::SerializePct(CXMLNode* node, CCmps*, bool withUndoId)
{
    if (!node)
        return false;
    SerializeHead(node, withUndoId);
    node->AttributePoint("p", m_p);
    m_dir = node->AttributeInt("dir", m_dir);
    // Masking with 3 also folds negative values: -1 becomes 3 and 5 becomes 1.
    if (!node->m_store) {
        m_p = LimitGridPoint(m_p);
        // Only 0..3 are directions; anything else would read as a pin code.
        m_dir &= 3;
    }
    SerializeDisabled(node);
    SerializeDefaults(node, "ground");
    if (!m_normal_colors)
        m_ground_color = node->AttributeColor("ground", m_ground_color);
    return true;
}

bool CGround::IsBody(TPoint grid)
{
    const TPoint b = BodyPoint();
    return grid.x == b.x && grid.y == b.y;
}

TPoint CGround::GetBodyCenter(bool doubled)
{
    const TPoint b = BodyPoint();
    // The doubled form matches the elements whose centre may fall on a half unit; here it is
    // always even unless it saturates.
    return doubled ? TPoint{SaturatedInt(int64_t(b.x) * 2), SaturatedInt(int64_t(b.y) * 2)} : b;
}

TRect CGround::GetBody()
{
    const TPoint b = BodyPoint();
    return {b.x, b.y, b.x, b.y};
}

bool CGround::IsLinePct(CVC*, TPoint grid, TPoint pct)
{
    if (IsBody(grid))
        return true;
    if (grid.x != m_p.x || grid.y != m_p.y)
        return false;
    // The lead runs from 12 to 28 pct units out of m_p.
    const TPoint c = CVC::GridToPct(m_p);
    // For directions 2 and 3 the far end has the smaller coordinate, so Near orders the ends
    // itself. With m_p at pct (64, 32) and direction 0, x 70 to 98 and y 26 to 38 hit.
    const TPoint a = Dir({12, 0}, m_dir, false), b = Dir({28, 0}, m_dir, false);
    return Near(pct.x, int64_t(c.x) + a.x, int64_t(c.x) + b.x) && Near(pct.y, int64_t(c.y) + a.y, int64_t(c.y) + b.y);
}

TRect CGround::GetPctSizeRect(CVC*)
{
    // This covers the triangle's point only; the connection point m_p lies outside it.
    return GetBody();
}
