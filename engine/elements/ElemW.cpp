// CElemW: windings and ideal transformers.

#include "ElemW.h"

#include "Calc.h"
#include "CustomElemType.h"
#include "PictProgram.h"
#include "xml.h"

#include <cmath>
#include <new>
#include <string>
#include <utility>

// ---- type records -----------------------------------------------------------

namespace {

// Pins 0 and 1 are the ends of the winding, and pin 2 is the magnetic connection that FillMatr
// uses as the core.
CPin pin_w_w[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, -1}, 1, false)};
// Pins 0 and 1 are the first winding, 2 and 3 the second. The other view exchanges the positions
// of 2 and 3, which turns the second winding round on the sheet while the equations stay the same.
CPin pin_T21[4] = {CPin({0, 2}, 0, false), CPin({0, 0}, 0, false), CPin({2, 2}, 2, false), CPin({2, 0}, 2, true)};
CPin pin_T22[4] = {CPin({0, 2}, 0, false), CPin({0, 0}, 0, false), CPin({2, 0}, 2, true), CPin({2, 2}, 2, false)};
// Pin 4 is the tap in the middle of the second winding. It lies between pins 2 and 3 in both
// views, so it does not move.
CPin pin_T31[5] = {CPin({0, 2}, 0, false), CPin({0, 0}, 0, false), CPin({2, 2}, 2, false), CPin({2, 0}, 2, true),
                   CPin({2, 1}, 2, false)};
CPin pin_T32[5] = {CPin({0, 2}, 0, false), CPin({0, 0}, 0, false), CPin({2, 0}, 2, true), CPin({2, 2}, 2, false),
                   CPin({2, 1}, 2, false)};

constexpr TPoint body_w[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_T2[2] = {{0, 0}, {2, 2}};
constexpr TPoint body_T3[2] = {{0, 0}, {2, 2}};
constexpr TPoint body_custom_w[2] = {{1, 0}, {1, 1}};

// Drawing units are 1/32 of a grid unit. Coils of four half-loops, the core
// as two lines between the coils of a transformer.
#define ZQ9_COIL_H 'm', 0, 0, 'l', 8, 0, 'l', 10, -7, 'l', 18, -7, 'l', 20, 0, 'l', 22, -7, 'l', 30, -7, \
    'l', 32, 0, 'l', 34, -7, 'l', 42, -7, 'l', 44, 0, 'l', 46, -7, 'l', 54, -7, 'l', 56, 0, 'l', 64, 0
// The side s mirrors the coil: 1 draws it to the right of x and -1 to the left. At x = 64 with s =
// -1 the corners fall on 54 and 47.
#define ZQ9_COIL_V(x, s) 'm', x, 0, 'l', x + 10 * (s), 0, 'l', x + 17 * (s), 12, 'l', x + 17 * (s), 20, \
    'l', x + 10 * (s), 32, 'l', x + 17 * (s), 44, 'l', x + 17 * (s), 52, 'l', x + 10 * (s), 64, 'l', x, 64
const int pict_w_w[] = {ZQ9_COIL_H, 'm', 4, -12, 'l', 60, -12, 'm', 32, -12, 'l', 32, -32, 'e', 58, 6, 2, 0};
const int pict_T2[] = {ZQ9_COIL_V(0, 1), ZQ9_COIL_V(64, -1), 'm', 28, 0, 'l', 28, 64, 'm', 36, 0, 'l', 36, 64, 0};
const int pict_T3[] = {ZQ9_COIL_V(0, 1), ZQ9_COIL_V(64, -1), 'm', 28, 0, 'l', 28, 64, 'm', 36, 0, 'l', 36, 64,
                       'm', 64, 32, 'l', 47, 32, 0};
#undef ZQ9_COIL_V
#undef ZQ9_COIL_H
// Dots at the pins marked as a winding's start.
const int pict_T21[] = {'e', 12, 4, 2, 'e', 52, 4, 2, 0};
// The right dot follows pin 3, which this view places at the bottom, so it moves from y = 4 to y =
// 60. The three-winding symbol shares both dot pictures.
const int pict_T22[] = {'e', 12, 4, 2, 'e', 52, 60, 2, 0};
// The palette's drawing of a custom transformer; components draw their own.
const int pict_custom_w[] = {'m', 28, -4, 'l', 28, 36, 'm', 36, -4, 'l', 36, 36, 'm', 0, 0, 'l', 10, 0, 'l', 22, 8,
                             'l', 10, 16, 'l', 22, 24, 'l', 10, 32, 'l', 0, 32, 'm', 64, 0, 'l', 54, 0, 'l', 42, 8,
                             'l', 54, 16, 'l', 42, 24, 'l', 54, 32, 'l', 64, 32, 0};

const SElemView view_w_w[] = {{pin_w_w, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_T2[] = {{pin_T21, pict_T21, nullptr}, {pin_T22, pict_T22, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_T3[] = {{pin_T31, pict_T21, nullptr}, {pin_T32, pict_T22, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

// These tables are shared by all components of the class, and GetParams fills in the pointers for
// the one being asked.
CParam CElemW::m_param_w[] = {CParam(pkFormula, "n", "turns"), CParam()};
CParam CElemW::m_param_t[] = {CParam(pkFormula, "n1", "turns"), CParam(pkFormula, "n2", "turns"), CParam()};

// The single extra variable is the winding's current. The core quantity needs none, since it is
// the node on pin 2.
const SElemModel CElemW::m_models_w[] = {
    {"Winding", mn_Winding, m_param_w, 0, 1, mtV | mtI | mtP, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// Three extra variables: the core at e and the two winding currents at e + 1 and e + 2. The table
// below has a fourth for the second half of the tapped winding.
const SElemModel CElemW::m_models_T2[] = {
    {"Transformer", mn_Winding, m_param_t, -2, 3, 0, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemW::m_models_T3[] = {
    {"Transformer", mn_Winding, m_param_t, -2, 4, 0, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// The custom transformer's table and variable count are its own.
const SElemModel CElemW::m_models_custom[] = {
    {"Transformer", mn_Winding, nullptr, -2, 0, 0, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

// The custom type has no pins and no views in its row, because each component brings its own
// through m_custom.
const SElemType CElemW::m_elemtype[4] = {
    {"W_W", tn_W_W, CElemW::createcmp, 3, body_w, pict_w_w, view_w_w, m_models_w, 1, "Winding",
     TextPosBeside(body_w, 32, 8), 10690},
    {"W_T2", tn_W_T2, CElemW::createcmp, 4, body_T2, pict_T2, view_T2, m_models_T2, 1, "Transformer",
     TextPosBeside(body_T2), 10700},
    {"W_T3", tn_W_T3, CElemW::createcmp, 5, body_T3, pict_T3, view_T3, m_models_T3, 1,
     "Differential\ntransformer", TextPosBeside(body_T3), 10710},
    {"W_CUSTOM", tn_W_CUSTOM, CElemW::createcmp, 0, body_custom_w, pict_custom_w, nullptr, m_models_custom, 0,
     "Custom\ntransformer", TextPosBeside(body_custom_w, 4, 4), 10720},
};

// ---- construction -----------------------------------------------------------

CElemW::CElemW(const SElemType* type) : CCmp(type)
{
    m_n.SetFormulaVal(1);
    m_n2.SetFormulaVal(1);
    // Marks the component as having its own shape. The type number has to be known by then, so
    // this relies on the base constructor.
    m_custom_shape = m_type_no == tn_W_CUSTOM;
}

CElemW::~CElemW() = default;

CCmp* CElemW::createcmp(const SElemType* type)
{
    // A failed allocation gives a null pointer, which the caller has to test.
    try {
        return new CElemW(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- custom type --------------------------------------------------------------

void CElemW::CreateCustom()
{
    if (m_type_no != tn_W_CUSTOM)
        return;
    // This has to come first, as the lines below write through m_custom.
    CreateCustomCmp();
    m_custom->m_w = 1;
    m_custom->m_h = 2;
    m_custom->m_left[0] = 3;
    m_custom->m_right[0] = 3;
}

void CElemW::UpdateCustom()
{
    if (m_type_no != tn_W_CUSTOM || !m_custom)
        return;
    // The pins are brought up to date first, since the swap, the picture and the winding count all
    // build on them.
    UpdateCustomCmp(1);
    // Two pins make one winding. An odd pin is dropped by the division, so 5 pins give 2 windings.
    const int n = m_custom->m_elemtype.pin_count / 2;
    // Each winding's first pin is its lower one.
    std::vector<CPin>& pins = m_custom->m_pins;
    // The swap must run once per layout, as a second pass over the same pins would undo it.
    for (int w = 0; w < n; ++w)
        std::swap(pins[static_cast<size_t>(2 * w)], pins[static_cast<size_t>(2 * w + 1)]);
    // Drawn after the swap because it takes the second pin of each pair as the upper one. The
    // turns below are rebuilt only for a new winding count, so a change of shape alone keeps the
    // entered values.
    BuildCustomPicture();
    if (n != m_windings)
        BuildCustomParams(n);
}

// The core, and per winding a coil from its second (upper) pin down to its
// first, its dot and, with several windings, its number.
void CElemW::BuildCustomPicture()
{
    const std::vector<CPin>& pins = m_custom->m_pins;
    const int n = static_cast<int>(pins.size()) / 2;
    // The core lines reach 4 units past the last row: a height of 2 gives 36, with the lower pin
    // at 32.
    const int bottom = 32 * m_custom->m_h - 28;
    std::vector<int> p = {pcMove, 28, -4, pcLine, 28, bottom, pcMove, 36, -4, pcLine, 36, bottom};
    for (int w = 0; w < n; ++w) {
        const CPin& first = pins[static_cast<size_t>(2 * w)];
        const CPin& second = pins[static_cast<size_t>(2 * w + 1)];
        // A pin facing left lets the coil grow to the right and the other way round, so the coil
        // points at the core from both sides.
        const int s = second.m_dir == 0 ? 1 : -1;
        // g is in drawing units, while h and o are grid rows, the upper and the lower pin, and are
        // multiplied by 32 where used.
        const int g = 32 * second.m_pos.x, h = second.m_pos.y, o = first.m_pos.y;
        p.insert(p.end(), {pcMove, g, 32 * h, pcLine, g + 10 * s, 32 * h});
        // Each half-loop is 16 units high, so there are two per grid row. With h = 0 and o = 1 the
        // loops end at 16 and 32, and the last one meets the lower pin's row.
        for (int i = 0, A = 32 * h + 10; i < 2 * (o - h); ++i, A += 16)
            p.insert(p.end(), {pcLine, g + 18 * s, A - 8, pcLine, g + 22 * s, A - 4, pcLine, g + 22 * s, A,
                               pcLine, g + 18 * s, A + 4, pcLine, g + 10 * s, A + 6});
        p.insert(p.end(), {pcLine, g, 32 * o});
        // The mask has 32 bits, so the index is tested before the shift. FillMatr uses the same
        // bit and the same limit, which keeps drawing and polarity in step.
        const bool dot = w < 32 && (m_custom->m_dots >> w & 1u);
        p.insert(p.end(), {pcDisc, g + 17 * s, dot ? 32 * h - 6 : 32 * o + 6, 2});
        if (n >= 2) {
            // The number stands halfway between the two pins. Its characters are stored in the
            // program itself, one per entry, and the 0 pushed after them ends the text.
            p.insert(p.end(), {pcText, g + 2 * s, 16 * (h + o), 8, 0});
            for (char c : std::to_string(w + 1))
                p.push_back(c);
            p.push_back(0);
        }
    }
    p.push_back(pcEnd);
    m_custom->SetPicture(std::move(p));
}

// n1 .. nk of 1 turn each; the rows point at the names kept beside them.
void CElemW::BuildCustomParams(int n)
{
    const size_t count = static_cast<size_t>(n > 0 ? n : 0);
    // The old rows hold pointers into the names and formulas, so they go before those are
    // replaced. Both vectors get their final size here, because growing them later would leave the
    // new rows pointing at freed memory.
    m_custom_params.clear();
    m_custom_names.assign(count, AnsiString());
    m_custom_formulas.assign(count, CFormula());
    m_custom_params.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        m_custom_names[i].sprintf("n%d", static_cast<int>(i) + 1);
        // Rebuilding discards earlier values, so a new number of windings puts all of them back to
        // 1 turn.
        m_custom_formulas[i].SetFormulaVal(1);
        m_custom_params.emplace_back(pkFormula, m_custom_names[i].c_str(), "turns");
        m_custom_params.back().m_ptr = &m_custom_formulas[i];
    }
    // The empty row ends the table. It also makes the vector non-empty with no windings, which
    // GetParams takes as a sign that the table has been built.
    m_custom_params.emplace_back();
    m_windings = n;
}

// ---- parameters and file form -------------------------------------------------

bool CElemW::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (m_type_no == tn_W_CUSTOM) {
        // The loop covers the windings that exist at the moment, so the shape must be in place
        // before turns are loaded. The attributes are n1, n2 and so on, as in the parameter table.
        for (size_t i = 0; i < m_custom_formulas.size(); ++i)
            node->SerializeFormula(m_custom_names[i], &m_custom_formulas[i]);
        return true;
    }
    // The attribute names differ from the parameter names: "w" holds n or n1, and "w1" holds n2,
    // which a single winding does not have.
    node->SerializeFormula("w", &m_n);
    if (m_type_no != tn_W_W)
        node->SerializeFormula("w1", &m_n2);
    return true;
}

CParam* CElemW::GetParams()
{
    if (m_type_no == tn_W_CUSTOM) {
        // There is no table before UpdateCustom has built one, and none for a subcircuit.
        if (m_custom_params.empty() || m_model == mn_SubCir)
            return nullptr;
        for (size_t i = 0; i < m_custom_formulas.size(); ++i)
            m_custom_params[i].m_ptr = &m_custom_formulas[i];
        return m_custom_params.data();
    }
    // The static rows are pointed at this component on each call, so the returned table is good
    // until another component is asked.
    m_param_w[0].m_ptr = &m_n;
    m_param_t[0].m_ptr = &m_n;
    m_param_t[1].m_ptr = &m_n2;
    return GetModel()->params;
}

bool CElemW::CheckParams(CCalc* calc)
{
    // The turns are used by the winding model alone, so they are not checked for a subcircuit.
    if (m_model != mn_Winding)
        return true;
    bool ok = true;
    const auto fail = [&](const AnsiString& text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    // Formula errors and infinite values are refused. Zero and negative turns pass, a negative
    // number acting as a reversed winding.
    const auto check = [&](const CFormula& f, const char* name) {
        if (f.m_invalid)
            fail(AnsiString(name) + " : formula error");
        else if (std::isinf(f.m_value))
            fail(AnsiString(name) + " = infinite");
    };
    if (m_type_no == tn_W_W) {
        check(m_n, "n");
    } else if (m_type_no != tn_W_CUSTOM) {
        check(m_n, "n1");
        check(m_n2, "n2");
    } else {
        for (size_t i = 0; i < m_custom_formulas.size(); ++i) {
            const CFormula& f = m_custom_formulas[i];
            // The two tests are independent here, so one value can give both messages.
            if (f.m_invalid)
                fail(m_custom_names[i] + " : formula error");
            if (std::isinf(f.m_value))
                fail(m_custom_names[i] + " : infinite");
        }
    }
    return ok;
}

int CElemW::CreateExtraNodes(CCalc* calc, int first)
{
    if (m_type_no != tn_W_CUSTOM || m_model != mn_Winding)
        return CCmp::CreateExtraNodes(calc, first);
    // One current per winding and one variable for the core: 3 windings take 4 variables, with the
    // currents at e to e + 2 and the core at e + 3. FillMatr relies on this order.
    m_extra_count = m_windings + 1;
    m_first_extra = first;
    return m_extra_count;
}

// ---- solver -----------------------------------------------------------------

void CElemW::StampWinding(CCalc* calc, int a, int b, int var, int core, double turns)
{
    // The short supplies the winding's current as var, and the two entries tie it to the core with
    // equal turns and opposite signs. Voltages then follow the turns and the ampere-turns on a
    // core sum to zero: 10 and 5 turns give voltages 2 to 1 and currents 1 to 2.
    calc->SetShort(a, b, var, 0);
    calc->AddB(core, var, turns);
    calc->AddB(var, core, -turns);
}

bool CElemW::FillMatr(CCalc* calc)
{
    const int e = m_first_extra;
    const double n1 = m_n.m_value, n2 = m_n2.m_value;
    switch (m_type_no) {
    case tn_W_W:
        // The magnetic node is the core quantity.
        StampWinding(calc, Node(0), Node(1), e, Node(2), n1);
        break;
    case tn_W_T2:
        // The core comes first at e and the currents follow, the reverse of the custom type, which
        // has its core last.
        StampWinding(calc, Node(0), Node(1), e + 1, e, n1);
        StampWinding(calc, Node(2), Node(3), e + 2, e, n2);
        break;
    case tn_W_T3:
        StampWinding(calc, Node(0), Node(1), e + 1, e, n1);
        // The two halves run in the same direction, from pin 2 to the tap and from the tap to pin
        // 3, with n2 turns each. With n1 = 10 and n2 = 5 each half has half the first winding's
        // voltage, and pins 2 and 3 together have all of it.
        StampWinding(calc, Node(2), Node(4), e + 2, e, n2);
        StampWinding(calc, Node(4), Node(3), e + 3, e, n2);
        break;
    default: {
        const int k = m_windings;
        for (int i = 0; i < k; ++i) {
            int a = Node(2 * i), b = Node(2 * i + 1);
            // A set dot bit puts the dot at the upper end in the picture, so the ends are
            // exchanged here to reverse the winding to match.
            if (m_custom && i < 32 && (m_custom->m_dots >> i & 1u))
                std::swap(a, b);
            StampWinding(calc, a, b, e + i, e + k, m_custom_formulas[static_cast<size_t>(i)].m_value);
        }
        break;
    }
    }
    return true;
}

bool CElemW::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 5:
        // The entries are added to the matrix, so they are made on pass 0 alone.
        return calc->fill_pass != 0 || FillMatr(calc);
    case 14: {
        // The groups lie behind the nodes in the same vector, which must have room for both.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i) {
            // Pins of one winding share a group, and separate windings get different ones since no
            // current passes between them. Pins 0 and 1 are group 1; in a custom transformer pins
            // 2 and 3 are group 2 and pins 4 and 5 group 3.
            int g = 1;
            if (i >= 2) {
                switch (m_type_no) {
                // The magnetic pin gets 0, apart from the electrical group of the winding.
                case tn_W_W: g = 0; break;
                case tn_W_T2: case tn_W_T3: g = 2; break;
                // An odd pin of a custom transformer belongs to no winding.
                default: g = i / 2 + 1; break;
                }
            }
            groups[i] = g;
        }
        return true;
    }
    default:
        return true;
    }
}
