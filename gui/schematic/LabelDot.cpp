#include "LabelDot.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "Saturate.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

// An int key written only when it differs from def, read with def.
void OptionalInt(CXMLNode* node, const char* key, int& value, int def)
{
    if (!node->m_store)
        value = node->GetAttributeInt(key, def);
    else if (value != def)
        node->CreateAttributeInt(key, value);
}

}  // namespace

CLabelDot::CLabelDot(CCmps* cmps, int id, TPoint p)
{
    m_id = id;
    m_p = p;
    m_cmp = cmps ? cmps->GetCmp(id) : nullptr;
    m_text0 = {16, -24};
    m_text1 = {16, 24};
    m_textdir = 0;
}

void CLabelDot::DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (m_default_width)
        m_width = CirWireWidth;
    if (m_normal_colors) {
        m_line_color = CirWireColor;
        m_font_color = CirFont.color;
        m_elem_color = CirElemColor;
    }
    // Whatever is not drawn now cannot be picked.
    m_textrect[0] = m_textrect[1] = TRect{};
    if (vc->OutsideGridRect(m_p, 2))
        return;

    // A width from a file may be anything; the pen takes the same bound.
    const int width = DrawWidth();
    const int dot[] = {pcDisc, 0, 0, width + 4, pcEnd};
    const int ring[] = {pcCircle, 0, 0, 2 * width + 6, pcEnd};
    const TColor elem = _black_(GetColor(m_elem_color, draw));
    vc->PictDraw(canvas, dot, m_p, 0, false, 1, _black_(GetColor(m_line_color, draw)), kNoColor, kNoColor);
    vc->PictDraw(canvas, ring, m_p, 0, false, width, elem, kNoColor, kNoColor);
    // Too small to read: only the dot and the ring.
    if (std::clamp(vc->m_size, CVC::kMinSize, CVC::kMaxSize) <= 7 || !m_cmp)
        return;

    // A source label shows its source's symbol.
    const SElemModel* model = m_cmp->GetModel();
    if (model && model->picture)
        vc->PictDraw(canvas, model->picture, m_p, m_dir, m_mir, width, elem, elem, kNoColor);
    if (!doc)
        return;

    const TColor text = _black_(GetColor(m_font_color, draw));
    // A drag copy only measures its texts and frames them.
    DrawTexts(doc, canvas, vc, text, !m_drag_image);
    if (!m_drag_image)
        return;
    canvas->pen.color = text;
    canvas->pen.width = 1;
    for (const TRect& r : m_textrect)
        if (r.left || r.top || r.right || r.bottom)
            DrawRect(canvas, r.left, r.top, r.right, r.bottom);
}

bool CLabelDot::SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId)
{
    if (!node)
        return false;
    SerializeHead(node, withUndoId);
    m_id = node->AttributeInt("id", m_id);
    m_dir = node->AttributeInt("dir", m_dir);
    m_mir = node->AttributeInt("mir", m_mir ? 1 : 0) != 0;
    node->AttributePoint("p", m_p);
    node->AttributePoint("text0", m_text0);
    node->AttributePoint("text1", m_text1);
    m_textdir = node->AttributeInt("textdir", m_textdir);
    if (!node->m_store) {
        m_p = LimitGridPoint(m_p);
        m_text0 = LimitPctPoint(m_text0);
        m_text1 = LimitPctPoint(m_text1);
        // Only 0..3 are directions; anything else would read as a pin code.
        m_dir &= 3;
        m_textdir &= 3;
        if (cmps)
            m_cmp = cmps->GetCmp(m_id);
        else if (m_cmp && m_cmp->m_id != m_id)
            m_cmp = nullptr;
        // A label without its component names no net: it is dropped.
        if (cmps && !m_cmp)
            return false;
    }
    SerializeDisabled(node);
    OptionalInt(node, "name_format", m_name_format, 0);
    OptionalInt(node, "param_format", m_param_format, 0);
    OptionalInt(node, "params", m_params, 0);
    OptionalInt(node, "value_formula", m_value_formula, 0);
    OptionalInt(node, "fontsize", m_fontsize, node->m_store ? 100 : m_fontsize);
    SerializeDefaults(node, "line");
    if (!m_normal_colors) {
        m_line_color = node->AttributeColor("line", m_line_color);
        m_elem_color = node->AttributeColor("elem", m_elem_color);
        m_font_color = node->AttributeColor("font", m_font_color);
    }
    return true;
}

TPoint CLabelDot::GetBodyCenter(bool doubled)
{
    return doubled ? TPoint{SaturatedInt(int64_t(m_p.x) * 2), SaturatedInt(int64_t(m_p.y) * 2)} : m_p;
}

bool CLabelDot::IsLinePct(CVC*, TPoint, TPoint pct)
{
    const TPoint c = CVC::GridToPct(m_p);
    return std::llabs(int64_t(pct.x) - c.x) <= 12 && std::llabs(int64_t(pct.y) - c.y) <= 12;
}
