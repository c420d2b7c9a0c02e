/*
 * Holds the behaviour shared by the objects on a sheet: turning, mirroring, moving, erasing,
 * choosing colours, storing common keys and drawing the name and value texts. The virtual methods
 * give the defaults of an object that is a single point, and derived kinds replace what differs.
 * The geometry works on m_p, m_dir and m_mir and reaches into CWire and CPict for their second
 * point m_p1, with picture points scaled by 32. Erasing relies on m_textrect from the last drawing
 * and on m_erasing, which makes the list's repaint skip the object.
 */
#include "Pct.h"

#include "Cmp.h"
#include "Doc.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "Pict.h"
#include "Preferences.h"
#include "PrintLayout.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Adding 4 brings a negative remainder into range: -1 % 4 is -1, and (-1 + 4) % 4 gives 3. The
// 64-bit parameter lets callers negate or add int directions without overflow.
int Mod4(int64_t v)
{
    return static_cast<int>((v % 4 + 4) % 4);
}

// q turned by n quarter turns about c.
TPoint TurnAbout(TPoint q, TPoint c, int n)
{
    const TPoint t = Dir({q.x - c.x, q.y - c.y}, n, false);
    return {c.x + t.x, c.y + t.y};
}

}  // namespace

CPct::CPct()
    : m_width(CirWireWidth), m_line_color(CirWireColor), m_ground_color(CirGroundColor), m_elem_color(CirElemColor),
      m_fill_color(CirSolidFillColor), m_font_color(CirFont.color)
{
}

const char* CPct::TypeName(int type)
{
    // Indexed by PCT_TYPE, so the order and the bound of 12 must follow the enum. CPcts::NewPct
    // turns these names back into objects, five of them through literals of its own, so a name
    // changed here must change there too.
    static const char* const names[] = {"",      "pict_vars", "pict_text", "pict_image", "cmp",      "label",
                                        "dot",   "gnd",       "wire",      "pict_line",  "pict_oval", "pict_rect"};
    return type >= 0 && type < 12 ? names[type] : "";
}

void CPct::DrawPct(CGuiDoc*, ui::TCanvas*, CVC*, bool) {}

bool CPct::SerializePct(CXMLNode* node, CCmps*, bool)
{
    return node != nullptr;
}

bool CPct::IsBody(TPoint)
{
    return false;
}

TPoint CPct::GetBodyCenter(bool doubled)
{
    return doubled ? TPoint{m_p.x * 2, m_p.y * 2} : m_p;
}

TRect CPct::GetBody()
{
    return {};
}

bool CPct::IsLinePct(CVC*, TPoint, TPoint)
{
    return false;
}

// Edges count as meeting, so an object whose extent is a single point is still hit when that point
// lies inside. The extents are widened before the scaling by 32 so that large grid values do not
// overflow.
bool CPct::IsRectPct(CVC* vc, TRect pct)
{
    const TRect s = GetPctSizeRect(vc);
    const int64_t l = int64_t(s.left) * 32, t = int64_t(s.top) * 32;
    const int64_t r = int64_t(s.right) * 32, b = int64_t(s.bottom) * 32;
    return l <= pct.right && r >= pct.left && t <= pct.bottom && b >= pct.top;
}

TPoint CPct::GetPctPinPoint(int)
{
    return m_p;
}

int CPct::GetPctPinDir(int)
{
    return 0;
}

TRect CPct::GetPctSizeRect(CVC*)
{
    return {m_p.x, m_p.y, m_p.x, m_p.y};
}

void CPct::ErasePct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc)
{
    if (!canvas || !vc)
        return;
    // The grid extent reaches the pins' centres; a step around it holds
    // the strokes, arcs and pin marks, the texts have rectangles of their
    // own.
    const TRect g = GetPctSizeRect(vc);
    const TPoint a = vc->GridToScreen({g.left, g.top}), b = vc->GridToScreen({g.right, g.bottom});
    // One grid step plus the pen width, held in 64 bits so that adding it to a screen coordinate
    // near the int limits cannot wrap.
    const long long m = std::clamp(vc->m_size, 4, 1024) + PenWidth(vc);
    // Limiting each edge to half the int range keeps right minus left within an int.
    auto edge = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
    TRect r{edge(std::min(a.x, b.x) - m), edge(std::min(a.y, b.y) - m), edge(std::max(a.x, b.x) + m + 1),
            edge(std::max(a.y, b.y) + m + 1)};
    for (const TRect& t : m_textrect) {
        // An undrawn text has an all-zero rectangle; joining it would stretch the area to the
        // screen origin.
        if (t.right <= t.left || t.bottom <= t.top)
            continue;
        r = {std::min(r.left, t.left - 2), std::min(r.top, t.top - 2), std::max(r.right, t.right + 2),
             std::max(r.bottom, t.bottom + 2)};
    }
    // CPcts::DrawPcts skips an object with this flag. It is cleared straight after the repaint, or
    // the object would stay missing from later ones.
    m_erasing = true;
    const bool restored = canvas->Restore(r);
    m_erasing = false;
    if (!restored)
        DrawPct(doc, canvas, vc, false);
}

TColor CPct::GetColor(TColor c, bool draw) const
{
    if (!draw)
        return CirBckColor;
    if (m_drag_image)
        return CirBckColor ^ CirCursColor;
    if (m_selected)
        return CirSelColor;
    if (m_disabled)
        return CirDisabledColor;
    return c;
}

// Inverts the placing of a text. The rectangle's centre becomes an offset from m_p, then the turn
// is undone and last the mirroring, because drawing mirrors first and turns second. With m_dir 1
// the offset turns by Mod4(-1) = 3, which completes a full turn.
void CPct::SetPctTextRect(CVC* vc, int i, TRect r)
{
    const TPoint centre{static_cast<int>((int64_t(r.left) + r.right) / 2),
                        static_cast<int>((int64_t(r.top) + r.bottom) / 2)};
    const TPoint q = vc->ScreenToPct(centre);
    const TPoint own = CVC::GridToPct(m_p);
    const TPoint rel = LimitPctPoint({static_cast<int>(std::clamp<int64_t>(int64_t(q.x) - own.x, -kPctLimit, kPctLimit)),
                                      static_cast<int>(std::clamp<int64_t>(int64_t(q.y) - own.y, -kPctLimit, kPctLimit))});
    TPoint t = Dir(rel, Mod4(-int64_t(m_dir)), false);
    if (m_mir)
        t.y = -t.y;
    (i ? m_text1 : m_text0) = t;
}

void CPct::Mirror(int axis)
{
    if (IsPict())
        return;
    const TPoint c = GetBodyCenter(true);
    // MirrorRect uses only the sums of opposite edges, so a rectangle from 0 to the doubled centre
    // mirrors about that centre without halving it. With a centre at 5.5, c.x is 11 and a point at
    // 4 goes to 7.
    MirrorRect(axis, {0, 0, c.x, c.y});
}

void CPct::MirrorRect(int axis, TRect r)
{
    // Twice the centre; a coordinate x mirrors to s.x - x. For edges 2 and 8, s.x is 10 and 3
    // becomes 7.
    const TPoint s{r.left + r.right, r.top + r.bottom};
    if (IsPict()) {
        // A picture keeps its own frame; its points flip.
        auto* pict = dynamic_cast<CPict*>(this);
        for (TPoint* q : {&m_p, pict ? &pict->m_p1 : nullptr}) {
            if (!q)
                continue;
            if (axis)
                q->x = s.x * 32 - q->x;
            else
                q->y = s.y * 32 - q->y;
        }
        if (pict)
            pict->Normalize();
        return;
    }
    if (axis) {
        // A left-right flip equals an up-down flip plus a half turn, hence the 2 here and its
        // absence in the other branch. Directions 0 and 2 swap while 1 and 3 stay; up-down does
        // the reverse.
        m_dir = Mod4(2 - int64_t(m_dir));
        m_p.x = s.x - m_p.x;
    } else {
        m_dir = Mod4(-int64_t(m_dir));
        m_p.y = s.y - m_p.y;
    }
    if (auto* wire = dynamic_cast<CWire*>(this)) {
        if (axis)
            wire->m_p1.x = s.x - wire->m_p1.x;
        else
            wire->m_p1.y = s.y - wire->m_p1.y;
        wire->Normalize();
    }
    m_mir = !m_mir;
}

void CPct::MoveSelection(TPoint d)
{
    if (IsPict()) {
        // The shift comes in grid steps, so a picture moves 32 units for each.
        m_p = {m_p.x + d.x * 32, m_p.y + d.y * 32};
        if (auto* pict = dynamic_cast<CPict*>(this))
            pict->m_p1 = {pict->m_p1.x + d.x * 32, pict->m_p1.y + d.y * 32};
        return;
    }
    m_p = {m_p.x + d.x, m_p.y + d.y};
    if (auto* wire = dynamic_cast<CWire*>(this))
        wire->m_p1 = {wire->m_p1.x + d.x, wire->m_p1.y + d.y};
}

void CPct::Rotate(int n)
{
    if (IsPict()) {
        // Only texts and variables lists turn.
        const int type = GetPctType();
        if (type == PCT_PICT_TEXT || type == PCT_PICT_VARS)
            m_dir = Mod4(int64_t(m_dir) + n);
        return;
    }
    m_p = TurnAbout(m_p, GetBodyCenter(false), n);
    m_dir = Mod4(int64_t(m_dir) + n);
}

void CPct::RotateRect(int n, TPoint c, TRect* r)
{
    if (r) {
        // A quarter turn moves the corners to other corners, so the edges are picked anew to keep
        // left below right and top below bottom. For {0, 0, 4, 2} about the origin, one turn gives
        // a = (0, 0) and b = (-2, 4), hence {-2, 0, 0, 4}.
        const TPoint a = TurnAbout({r->left, r->top}, c, n);
        const TPoint b = TurnAbout({r->right, r->bottom}, c, n);
        switch (Mod4(n)) {
        case 1: *r = {b.x, a.y, a.x, b.y}; break;
        case 3: *r = {a.x, b.y, b.x, a.y}; break;
        default: break;
        }
        return;
    }
    if (IsPict()) {
        m_p = TurnAbout(m_p, {c.x * 32, c.y * 32}, n);
        m_dir = Mod4(int64_t(m_dir) + n);
        if (auto* pict = dynamic_cast<CPict*>(this)) {
            pict->m_p1 = TurnAbout(pict->m_p1, {c.x * 32, c.y * 32}, n);
            pict->Normalize();
        }
        return;
    }
    m_p = TurnAbout(m_p, c, n);
    // A net label keeps its direction as its net turns around it.
    if (GetPctType() != PCT_LABEL)
        m_dir = Mod4(int64_t(m_dir) + n);
    if (auto* wire = dynamic_cast<CWire*>(this)) {
        wire->m_p1 = TurnAbout(wire->m_p1, c, n);
        wire->Normalize();
    }
}

void CPct::SerializeHead(CXMLNode* node, bool withUndoId)
{
    if (node->m_store) {
        node->CreateAttribute("type", TypeName(GetPctType()));
        if (withUndoId)
            node->CreateAttributeInt("undo_id", m_undo_id);
    } else {
        // Without the key the present id stays.
        m_undo_id = node->GetAttributeInt("undo_id", m_undo_id);
    }
}

void CPct::SerializeDisabled(CXMLNode* node)
{
    if (node->m_store) {
        if (m_disabled)
            node->CreateAttributeBool("disabled", true);
    } else {
        m_disabled = node->GetAttributeBool("disabled", false);
    }
}

void CPct::SerializeDefaults(CXMLNode* node, const char* firstColorKey)
{
    if (!node->m_store) {
        m_default_width = !node->AttributeExists("width");
        m_normal_colors = !node->AttributeExists(firstColorKey);
    }
    if (!m_default_width)
        m_width = node->AttributeInt("width", m_width);
}

int CPct::DrawWidth() const
{
    return std::clamp(m_width, 0, 1 << 16);
}

int CPct::PenWidth(const CVC* vc) const
{
    // Widths are given for pitch 32, so a width of 2 at pitch 64 draws as 2 * 64 / 32 = 4.
    return printlayout::MulDiv(DrawWidth(), std::clamp(vc->m_size, CVC::kMinSize, CVC::kMaxSize), 32);
}

// Needs a document and a linked component. A text that is not shown leaves its m_textrect entry
// untouched, so the caller must clear both entries first, as CLabelDot::DrawPct does. Display mode
// 1 shows names, 3 values and 2 both; a nonzero format shows its text in every mode.
void CPct::DrawTexts(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, TColor color, bool write)
{
    const int mode = doc->m_displayMode;
    if (mode == 1 || mode == 2 || m_name_format != 0) {
        // Id 0 is excluded, so a component with that id never matches a document whose id is also
        // 0.
        const bool acSource = doc->m_doc && m_cmp->m_id != 0 && doc->m_doc->id == m_cmp->m_id;
        m_textrect[0] = vc->TextDraw(canvas, CirFont, m_p, m_dir, m_mir, m_text0, m_textdir,
                                     doc->GetNameToDisplay(m_cmp, m_name_format, acSource), color, m_fontsize, write,
                                     -1);
    }
    if (mode == 2 || mode == 3 || m_param_format != 0)
        m_textrect[1] = vc->TextDraw(canvas, CirFont, m_p, m_dir, m_mir, m_text1, m_textdir,
                                     doc->GetValueToDisplay(m_cmp, m_param_format, m_params, m_value_formula), color,
                                     m_fontsize, write, -1);
}
