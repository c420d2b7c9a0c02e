/*
 * Draws a component symbol, reads and stores it, and answers hit tests and pin queries, with or
 * without a component behind it. Geometry starts in the type's own frame: the body record and the
 * view's pins are turned by m_dir and m_mir and shifted by m_p to reach the sheet. Type and View
 * give access to that data, because a component can change its type record at any time. DrawPct
 * lays the type's, the view's and the model's pictures over each other and then adds pin names and
 * texts.
 */
#include "Element.h"

#include "Cmp.h"
#include "Cmps.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "VC.h"
#include "xml.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The unit step of direction codes 0..3.
const TPoint kStep[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// Brings any integer into 0..3, negative ones too: -1 gives 3 and 5 gives 1. The 64-bit parameter
// lets a caller add two ints without overflow.
int Quarter(int64_t d)
{
    return static_cast<int>((d % 4 + 4) % 4);
}

// Turning or mirroring can swap the corners of a rectangle, so they are put in order again before
// a range test uses them.
TRect Normalised(TPoint a, TPoint b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The views array carries no length; an entry with null pins ends it. A null type or one without
// views counts 0, which callers must check before indexing.
int ViewCount(const SElemType* type)
{
    int n = 0;
    if (type && type->views)
        while (type->views[n].pins)
            ++n;
    return n;
}

// Where a pin's name goes, by the pin's direction on the sheet.
struct SPinText {
    TPoint offset;
    int textdir;
    int anchor;
};

// A pin without direction gets its text below the pin, centred, as a pin
// number's text is.
const SPinText kUndirectedPin{{0, 6}, 0, -3};

// Numbers stay horizontal and centred on every side; only real names take the text direction and
// anchor that suit the pin's side.
SPinText SubcircuitPinText(int d, bool numbered)
{
    static const SPinText texts[4] = {{{0, 6}, 0, -4}, {{6, 0}, 3, -2}, {{0, 6}, 0, -2}, {{6, 0}, 3, -4}};
    if (d < 0 || d > 3)
        return kUndirectedPin;
    SPinText t = texts[d];
    if (numbered) {
        t.textdir = 0;
        t.anchor = -3;
    }
    return t;
}

SPinText CustomPinText(int d)
{
    static const SPinText texts[4] = {{{30, 0}, 0, -2}, {{0, 30}, 3, -4}, {{-30, 0}, 0, -4}, {{0, -30}, 3, -2}};
    return d < 0 || d > 3 ? kUndirectedPin : texts[d];
}

// The items of a comma list; an empty list has none.
void AppendItems(const AnsiString& list, std::vector<std::string>& items)
{
    const std::string& s = list.str();
    if (s.empty())
        return;
    size_t start = 0;
    for (;;) {
        // Empty items are kept, so that later names stay with their pins: "a,,b" gives "a", "" and
        // "b", and "a," gives "a" and "".
        const size_t comma = s.find(',', start);
        items.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return;
        start = comma + 1;
    }
}

// These types take their pin names from the input and output lists of the component's custom data.
// DrawPinNames still checks that this data exists.
bool HasCustomPinNames(int typeNo)
{
    switch (typeNo) {
    case tn_X_ZQ9:
    case tn_X_C:
    case tn_X_DLL:
    case tn_Y_FUNCTION:
    case tn_Y_BUS:
    case tn_F_CUSTOM:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Refreshes m_elem_type as a side effect, so code that reads the field directly must have called
// this first. Without a component the type set earlier stays.
const SElemType* CElement::Type()
{
    // A placed symbol follows its component, whose record a view step, a
    // change to the 45-degree type or a rebuilt custom type may replace.
    if (m_cmp)
        m_elem_type = m_cmp->m_type;
    return m_elem_type;
}

const SElemView* CElement::View()
{
    const SElemType* type = Type();
    const int count = ViewCount(type);
    if (count == 0)
        return nullptr;
    const int view = m_cmp ? m_cmp->m_view : m_view;
    // A view index out of range draws the first view.
    return &type->views[view >= 0 && view < count ? view : 0];
}

TPoint CElement::Turned(TPoint p) const
{
    const TPoint t = Dir(p, m_dir, m_mir);
    return {m_p.x + t.x, m_p.y + t.y};
}

// The corners come out unordered, since turning can swap them. Callers that need a proper
// rectangle pass them through Normalised.
void CElement::BodyCorners(TPoint& a, TPoint& b)
{
    const SElemType* type = Type();
    const TPoint* body = type ? type->body : nullptr;
    a = Turned(body ? body[0] : TPoint{0, 0});
    b = Turned(body ? body[1] : TPoint{0, 0});
}

// Dropping the component first makes Type and View use this object's own type and view. An unknown
// name returns false with the type null, but position, direction and view are already changed. The
// view is stored unchecked because View falls back to the first one.
bool CElement::SetCursElement(const AnsiString& typeName, TPoint p, int dir, int view)
{
    m_cmp = nullptr;
    m_p = p;
    m_dir = Quarter(dir);
    m_view = view;
    m_elem_type = ElemSet.GetElemType(typeName);
    if (!m_elem_type)
        return false;
    // The default text positions depend on the direction, so m_dir must already be reduced to 0..3
    // here.
    m_text0 = m_elem_type->text_pos[m_dir][0];
    m_text1 = m_elem_type->text_pos[m_dir][1];
    return true;
}

bool CElement::StepView(int delta, bool& wrapped)
{
    wrapped = false;
    const int count = ViewCount(Type());
    if (count == 0)
        return false;
    // A delta of 0 is a question, not a step: nothing changes, and the answer is whether a second
    // view exists.
    if (delta == 0)
        return count > 1;
    // A component keeps its own view index, so the step is left to it. Type is called afterwards
    // because the step may have replaced the type record that m_elem_type points to.
    if (m_cmp) {
        wrapped = m_cmp->PlusMinusView(delta);
        Type();
        return true;
    }
    // A step past either end lands on the opposite end, however large it is. With 3 views, 2 plus
    // 1 gives 0, 0 minus 1 gives 2, and 1 plus 5 gives 0, each with wrapped set. The sum is 64-bit
    // so that a huge delta cannot overflow.
    const int64_t view = int64_t(m_view) + delta;
    wrapped = view < 0 || view >= count;
    m_view = view < 0 ? count - 1 : view >= count ? 0 : static_cast<int>(view);
    return true;
}

bool CElement::PlusMinusView(int delta)
{
    bool wrapped;
    return StepView(delta, wrapped);
}

void CElement::PlusMinus(int delta)
{
    bool wrapped;
    // The orientation changes only once the views are used up. With a single view each nonzero
    // step of a cursor element wraps, so each one changes the orientation.
    if (delta == 0 || !StepView(delta, wrapped) || !wrapped)
        return;
    const int dir = Quarter(m_dir);
    // The type's mirror value picks the variant. StepView has just refreshed m_elem_type, so the
    // field can be read directly. Values -1 and 1 pass opposite arguments to Mirror: for direction
    // 1 they are 1 and 0.
    switch (m_elem_type ? m_elem_type->mirror : 0) {
    case -1:
        Mirror(dir % 2);
        break;
    case 1:
        Mirror(1 - dir % 2);
        break;
    case 2: {
        // The eight positions of a 45-degree drawing, by (dir, mirror).
        static const struct {
            int dir;
            bool mir;
            TPoint move;
        } next[4][2] = {
            {{1, true, {1, -1}}, {3, false, {1, 1}}},
            {{2, true, {1, 1}}, {0, false, {-1, 1}}},
            {{3, true, {-1, 1}}, {1, false, {-1, -1}}},
            {{0, true, {-1, -1}}, {2, false, {1, -1}}},
        };
        // The entries pair up, so a second wrap undoes the first: (0, false) goes to (1, true)
        // with move (1, -1), and (1, true) goes back with (-1, 1). A changed entry needs its
        // partner changed too. At the edge of the grid the limit can cut a move short, and then
        // the way back does not end at the starting point.
        const auto& n = next[dir][m_mir ? 1 : 0];
        m_dir = n.dir;
        m_mir = n.mir;
        m_p = LimitGridPoint({m_p.x + n.move.x, m_p.y + n.move.y});
        break;
    }
    default:
        break;
    }
}

// One routine serves both directions, with the node's m_store telling storing from reading. Keep
// the attribute names the same for both.
bool CElement::SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId)
{
    if (!node)
        return false;
    const bool store = node->m_store;
    SerializeHead(node, withUndoId);
    m_id = node->AttributeInt("id", m_id);
    node->AttributePoint("p", m_p);
    m_dir = node->AttributeInt("dir", m_dir);
    m_mir = node->AttributeInt("mir", m_mir ? 1 : 0) != 0;
    node->AttributePoint("text0", m_text0);
    node->AttributePoint("text1", m_text1);
    m_textdir = node->AttributeInt("textdir", m_textdir);
    // Values read may be anything, so they are bounded before use; m_dir in particular indexes
    // tables of four.
    if (!store) {
        m_p = LimitGridPoint(m_p);
        m_dir = Quarter(m_dir);
        m_text0 = LimitPctPoint(m_text0);
        m_text1 = LimitPctPoint(m_text1);
        // The id links the symbol to its component. If the list has none with that id, reading
        // stops with false, and the attributes below keep their old values. Without a list the
        // link is left as it was.
        if (cmps) {
            m_cmp = cmps->GetCmp(m_id);
            if (!m_cmp)
                return false;
            m_elem_type = m_cmp->m_type;
        }
    }
    SerializeDisabled(node);
    // Written only when they differ from the defaults.
    auto optionalInt = [&](const char* key, int& field, int def) {
        if (!store)
            field = node->GetAttributeInt(key, def);
        else if (field != def)
            node->CreateAttributeInt(key, field);
    };
    auto optionalBool = [&](const char* key, bool& field, bool def) {
        if (!store)
            field = node->GetAttributeBool(key, def);
        else if (field != def)
            node->CreateAttributeBool(key, field);
    };
    // The last argument is also what a missing attribute reads as. Changing one would alter the
    // meaning of stored documents that left the attribute out.
    optionalInt("name_format", m_name_format, 0);
    optionalInt("param_format", m_param_format, 0);
    optionalInt("params", m_params, 0);
    optionalInt("value_formula", m_value_formula, 0);
    optionalBool("subcir", m_subcir, true);
    optionalInt("fontsize", m_fontsize, 100);
    optionalBool("solid_fill", m_solid_fill, false);
    SerializeDefaults(node, "elem");
    // Colours are exchanged only when the symbol has its own; otherwise DrawPct takes them from
    // the preferences.
    if (!m_normal_colors) {
        m_elem_color = node->AttributeColor("elem", m_elem_color);
        m_font_color = node->AttributeColor("font", m_font_color);
        m_fill_color = node->AttributeColor("solidfill", m_fill_color);
    }
    return true;
}

// Only an exact pin position counts as a line hit, since wires join a symbol at its pins.
bool CElement::IsLine(TPoint grid)
{
    const int n = GetPctPinCount();
    for (int i = 0; i < n; ++i)
        if (GetPctPinPoint(i) == grid)
            return true;
    return false;
}

bool CElement::IsBody(TPoint grid)
{
    const TRect r = GetBody();
    return grid.x >= r.left && grid.x <= r.right && grid.y >= r.top && grid.y <= r.bottom;
}

TPoint CElement::GetBodyCenter(bool doubled)
{
    TPoint a, b;
    BodyCorners(a, b);
    // The sum of the corners is twice the centre, which keeps a half grid unit that an integer
    // centre would lose.
    if (doubled)
        return {a.x + b.x, a.y + b.y};
    const SElemType* type = Type();
    const TPoint* body = type ? type->body : nullptr;
    // Halving happens before turning, so the rounding turns with the symbol. A body from x 0 to 3
    // has its centre at 1; placed at x 10 and facing left, that is 9, whereas averaging the sheet
    // corners 10 and 7 would give 8.
    return body ? Turned({(body[0].x + body[1].x) / 2, (body[0].y + body[1].y) / 2}) : m_p;
}

TRect CElement::GetBody()
{
    // The types' body records reach onto the pins on their border; the
    // body proper lies between them, else every wire at a pin would
    // overlap the symbol and a click on a pin would take the body.
    const SElemType* type = Type();
    const TPoint* body = type ? type->body : nullptr;
    // The shrinking works in the type's own frame, where the pin positions and directions are
    // given, and the result is turned only at the end.
    TRect r = Normalised(body ? body[0] : TPoint{0, 0}, body ? body[1] : TPoint{0, 0});
    if (const SElemView* view = View()) {
        const int n = GetPctPinCount();
        for (int i = 0; i < n; ++i) {
            const CPin& pin = view->pins[i];
            const TPoint p = pin.m_pos;
            const bool row = p.y >= r.top && p.y <= r.bottom;
            const bool column = p.x >= r.left && p.x <= r.right;
            // A pin on an edge and pointing inward moves that edge in by one. Further pins on the
            // old edge no longer match, so they do not move it again. For x 0 to 2 with pins at
            // both ends, the body becomes 1 to 1; the size check keeps an edge from crossing the
            // opposite one.
            if (pin.m_dir == 0 && row && p.x == r.left && r.left < r.right)
                ++r.left;
            else if (pin.m_dir == 2 && row && p.x == r.right && r.left < r.right)
                --r.right;
            else if (pin.m_dir == 1 && column && p.y == r.top && r.top < r.bottom)
                ++r.top;
            else if (pin.m_dir == 3 && column && p.y == r.bottom && r.top < r.bottom)
                --r.bottom;
        }
    }
    return Normalised(Turned({r.left, r.top}), Turned({r.right, r.bottom}));
}

// Unlike GetBody, this keeps the full record, so the pins on the border stay inside.
TRect CElement::GetPctSizeRect(CVC*)
{
    TPoint a, b;
    BodyCorners(a, b);
    return Normalised(a, b);
}

bool CElement::IsLinePct(CVC*, TPoint grid, TPoint pct)
{
    if (IsBody(grid))
        return true;
    const int n = GetPctPinCount();
    for (int i = 0; i < n; ++i) {
        const TPoint pin = GetPctPinPoint(i);
        const int d = GetPctPinDir(i);
        // A lead can be hit only from the grid point of its own pin, and a pin without a direction
        // in 0..3 has no lead to test.
        if (pin != grid || d < 0 || d > 3)
            continue;
        // The lead runs 12 to 28 pct units from the pin into the body.
        const int64_t px = int64_t(pin.x) * 32, py = int64_t(pin.y) * 32;
        const int64_t x1 = px + 12 * kStep[d].x, y1 = py + 12 * kStep[d].y;
        const int64_t x2 = px + 28 * kStep[d].x, y2 = py + 28 * kStep[d].y;
        // The margin is 6 on every side. A pin at grid (2, 1) with direction 0 has its lead at x
        // 76 to 92, y 32, so x 70 to 98 and y 26 to 38 hit.
        if (pct.x >= std::min(x1, x2) - 6 && pct.x <= std::max(x1, x2) + 6 && pct.y >= std::min(y1, y2) - 6 &&
            pct.y <= std::max(y1, y2) + 6)
            return true;
    }
    return false;
}

int CElement::GetPctPinCount()
{
    const SElemType* type = Type();
    return type && type->pin_count > 0 ? type->pin_count : 0;
}

TPoint CElement::GetPctPinPoint(int i)
{
    const SElemView* view = View();
    // Without a view the answer is the sheet's origin, while a bad index gives the symbol's own
    // position. Neither is a real pin, so callers should stay below GetPctPinCount.
    if (!view)
        return {0, 0};
    if (i < 0 || i >= GetPctPinCount())
        return m_p;
    return Turned(view->pins[i].m_pos);
}

int CElement::GetPctPinDir(int i)
{
    const SElemView* view = View();
    if (!view || i < 0 || i >= GetPctPinCount())
        return 0;
    int code = view->pins[i].m_dir;
    // Negative codes mean no direction and must pass unturned, or Quarter would make a real
    // direction of them.
    if (code < 0)
        return code;
    // Mirroring swaps down and up and has to come before the turn. Code 1, mirrored with m_dir 1,
    // becomes 3 and then 0; turning first would give 2.
    if (m_mir && (code == 1 || code == 3))
        code = 4 - code;
    return Quarter(int64_t(code) + m_dir);
}

// Needs a component: m_cmp is used without a check, and DrawPct returns earlier when there is
// none.
void CElement::DrawPinNames(ui::TCanvas* canvas, CVC* vc, TColor color)
{
    CCmp* cmp = m_cmp;
    const int pins = GetPctPinCount();
    if (cmp->m_model == mn_SubCir && cmp->m_type_no != tn_X_ZQ9 && m_subcir) {
        for (int i = 0; i < pins; ++i) {
            AnsiString name = cmp->GetPinName(i);
            // A pin without a name shows its number counted from 1, so index 0 reads "(1)".
            const bool numbered = name.IsEmpty();
            if (numbered)
                name = "(" + AnsiString(std::to_string(i + 1)) + ")";
            const SPinText t = SubcircuitPinText(GetPctPinDir(i), numbered);
            vc->TextDraw(canvas, CirFont, GetPctPinPoint(i), 0, false, t.offset, t.textdir, name, color, 75, true,
                         t.anchor);
        }
    }
    if (HasCustomPinNames(cmp->m_type_no) && cmp->m_custom) {
        std::vector<std::string> names;
        // Inputs go before outputs because the position in the joined list is the pin index.
        AppendItems(cmp->m_custom->m_inputs, names);
        AppendItems(cmp->m_custom->m_outputs, names);
        // With m_bottom set, the last pin gets no name: 5 pins take at most 4 names. Surplus names
        // are dropped.
        const int count = static_cast<int>(
            std::min<int64_t>(int64_t(names.size()), pins - (cmp->m_custom->m_bottom ? 1 : 0)));
        for (int i = 0; i < count; ++i) {
            const std::string& name = names[static_cast<size_t>(i)];
            const SPinText t = CustomPinText(GetPctPinDir(i));
            // Only the part before "=" is shown, so "a=1" reads "a"; an item without "=" is shown
            // whole.
            vc->TextDraw(canvas, CirFont, GetPctPinPoint(i), 0, false, t.offset, t.textdir,
                         AnsiString(name.substr(0, name.find('='))), color, 100, true, t.anchor);
        }
    }
}

void CElement::DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw)
{
    if (m_default_width)
        m_width = CirWireWidth;
    if (m_normal_colors) {
        m_font_color = CirFont.color;
        m_elem_color = CirElemColor;
        m_fill_color = CirSolidFillColor;
    }
    const SElemType* type = Type();
    // A symbol out of view clears its text rectangles too, so a click cannot find texts from an
    // earlier drawing.
    if (!type || !canvas || !vc || vc->OutsideGridRect(GetBody(), 2)) {
        m_textrect[0] = m_textrect[1] = TRect{};
        return;
    }
    // A width read from a file may be anything; the pen takes a sane one.
    const int width = DrawWidth();

    TColor line = _black_(GetColor(m_elem_color, draw));
    const TColor text = _black_(GetColor(m_font_color, draw));
    TColor pictText = line;
    // Erasing fills in the background, so that no fill is left behind.
    TColor fill = !m_solid_fill ? kNoColor : draw ? _white_(m_fill_color) : CirBckColor;
    // The drag image uses the cursor overlay's XOR colour, so that a second drawing removes it.
    // Picture texts get a plain colour instead, chosen by draw, and there is no fill.
    if (m_drag_image) {
        line = CirBckColor ^ CirCursColor;
        pictText = draw ? CirCursColor : CirBckColor;
        fill = kNoColor;
    }

    vc->PictDraw(canvas, type->picture, m_p, m_dir, m_mir, width, line, pictText, fill);
    if (const SElemView* view = View()) {
        // The "on" picture needs a component that reports it; a cursor element shows the plain
        // one.
        const int* picture = m_cmp && m_cmp->GetCmpPicts() ? view->picture_on : view->picture;
        vc->PictDraw(canvas, picture, m_p, m_dir, m_mir, width, line, pictText, fill);
    }

    const int pitch = vc->m_size;
    if (m_drag_image && pitch >= 8) {
        // The diamond marks the symbol's origin and scales with the grid: a pitch of 32 pixels
        // puts its corners 8 pixels out.
        const int q = pitch / 4;
        const TPoint s = vc->GridToScreen(m_p);
        canvas->pen.color = line;
        canvas->MoveTo(s.x, s.y - q);
        canvas->LineTo(s.x + q, s.y);
        canvas->LineTo(s.x, s.y + q);
        canvas->LineTo(s.x - q, s.y);
        canvas->LineTo(s.x, s.y - q);
    }
    // Below 8 pixels per grid unit, texts and the model's picture are left out. This return also
    // guards the uses of m_cmp that follow.
    if (pitch < 8 || !m_cmp) {
        m_textrect[0] = m_textrect[1] = TRect{};
        return;
    }

    vc->PictDraw(canvas, m_cmp->GetModel()->picture, m_p, m_dir, m_mir, width, line, pictText, fill);
    if (!global_preview && !m_drag_image)
        DrawPinNames(canvas, vc, line);

    // Without a document there are no texts; both rectangles are cleared
    // so that no stale one can be picked.
    m_textrect[0] = m_textrect[1] = TRect{};
    if (!doc)
        return;
    DrawTexts(doc, canvas, vc, text, !m_drag_image);
}
