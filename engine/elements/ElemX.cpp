// CElemX: blocks of two to eight pins, custom blocks and circuit blocks.

#include "ElemX.h"

#include "CustomElemType.h"
#include "PictProgram.h"
#include "xml.h"

#include <new>

// Supplies the block symbols: fixed types draw from constant pin and picture tables, while
// tn_X_CUSTOM and tn_X_ZQ9 get their picture at run time. CreateCustom sets the starting size,
// edges and name lists in m_custom, and UpdateCustom turns them into a drawing program.
// UpdateCustom must run again after a change to m_custom, since the picture and m_pin_names are
// derived from it. No solver code is found here, as the single model row stands for a subcircuit.
CElemX::CElemX(const SElemType* type) : CCmp(type)
{
    // Every block's body takes the schematic's solid-fill format.
    m_fillable = true;
    // The circuit block's subcircuit offers no per-pin label entries.
    if (m_type_no == tn_X_ZQ9)
        m_subcir.m_no_label_params = true;
}

CElemX::~CElemX() = default;

// Turns a failed allocation into a null result, so the caller has to test the pointer before using
// it.
CCmp* CElemX::createcmp(const SElemType* type)
{
    try {
        return new CElemX(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- custom types -------------------------------------------------------------

void CElemX::CreateCustom()
{
    // The fixed blocks leave here without an m_custom, which is why UpdateCustom tests that
    // pointer before reading it.
    if (m_type_no != tn_X_CUSTOM && m_type_no != tn_X_ZQ9)
        return;
    CreateCustomCmp();
    if (m_type_no != tn_X_ZQ9)
        return;
    // These defaults have to agree with each other: 7 has three bits set on the left and on the
    // right, matching the three input and three output names. Width 2 and height 3 give the box
    // 16, -16 to 80, 80, the same one pict_zq9 draws.
    CCustomElemType& c = *m_custom;
    c.m_w = 2;
    c.m_h = 3;
    c.m_left[0] = 7;
    c.m_right[0] = 7;
    c.m_bottom = 0;
    c.m_top = 0;
    c.m_inputs = "x1,x2,x3";
    c.m_outputs = "y1,y2,y3";
    c.m_default_names = false;
}

void CElemX::AddPinLeads(std::vector<int>& p) const
{
    for (const CPin& pin : m_custom->m_pins) {
        // Grid positions become drawing units by a factor of 32, and the lead covers the 16 units
        // between pin and box. A pin at {0, 1} therefore starts at 0, 32. An unknown direction is
        // read as 0, which keeps the index inside cmp_dirx and cmp_diry.
        const int x = 32 * pin.m_pos.x, y = 32 * pin.m_pos.y;
        const int d = pin.m_dir >= 0 && pin.m_dir < 4 ? pin.m_dir : 0;
        p.insert(p.end(), {pcMove, x, y, pcLine, x + 16 * cmp_dirx[d], y + 16 * cmp_diry[d]});
    }
}

namespace {

// The comma list's items in order; an empty text has none.
std::vector<AnsiString> split_names(const AnsiString& text)
{
    std::vector<AnsiString> names;
    const std::string s = text.str();
    if (s.empty())
        return names;
    size_t start = 0;
    for (;;) {
        // Empty items are kept so that later names stay on their own pins: "a,,b" gives "a", ""
        // and "b", and a trailing comma adds one empty name. Spaces are not trimmed.
        const size_t comma = s.find(',', start);
        names.emplace_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str());
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

}  // namespace

void CElemX::UpdateCustom()
{
    if (!m_custom || (m_type_no != tn_X_CUSTOM && m_type_no != tn_X_ZQ9))
        return;
    // Has to come before the reads of m_pins and m_node_count below, so that leads and names
    // follow the updated type.
    UpdateCustomCmp(1);
    const int w = 32 * m_custom->m_w, h = 32 * m_custom->m_h;
    const size_t pins = m_custom->m_pins.size();
    std::vector<int> p;
    if (m_type_no == tn_X_CUSTOM) {
        p.reserve(42 + 6 * pins);
        // The fill precedes the strokes. The front corner lies 2 units inside 16, -16 and the rear
        // corner 2 units outside it, so the leads, which end at 16, meet the raised edge.
        p.insert(p.end(), {pcFill, 18, -14, w + 16, h - 16, pcMove, 14, -18, pcLine, 18, -14, pcRect, 18, -14,
                           w + 16, h - 16});
        // A second outline up and to the left, its corners joined to the
        // body, so that the block looks raised.
        p.insert(p.end(), {pcMove, 18, h - 16, pcLine, 14, h - 20, pcLine, 14, -18, pcLine, w + 12, -18, pcLine,
                           w + 16, -14});
    } else {
        // Starts from empty names, which drops those of an earlier shape. The test for a positive
        // count matters because a negative one cast to size_t would ask for a huge vector.
        m_pin_names.assign(static_cast<size_t>(m_node_count > 0 ? m_node_count : 0), AnsiString());
        // Names are handed out by pin number, inputs before outputs. With the defaults x1 to x3 go
        // to pins 0 to 2 and y1 to y3 to pins 3 to 5.
        std::vector<AnsiString> names = split_names(m_custom->m_inputs);
        for (const AnsiString& n : split_names(m_custom->m_outputs))
            names.push_back(n);
        // Surplus names are dropped, and pins beyond the last name keep an empty one.
        for (size_t i = 0; i < names.size() && i < m_pin_names.size(); ++i)
            m_pin_names[i] = names[i];
        p.reserve(31 + 6 * pins);
        p.insert(p.end(), {pcFill, 16, -16, w + 16, h - 16, pcMove, 16, -16, pcLine, w + 16, -16, pcLine, w + 16,
                           h - 16, pcLine, 16, h - 16, pcLine, 16, -16});
    }
    AddPinLeads(p);
    // The end mark must be the last entry, after the leads. The vector is then moved away and may
    // not be read again.
    p.push_back(pcEnd);
    m_custom->SetPicture(std::move(p));
}

// ---- parameters and file form -------------------------------------------------

bool CElemX::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    // The third argument has no effect, as a block adds no start values of its own. A null node
    // gives false before the core routine is reached.
    return node && SerializeCmpCore(node, params_only);
}

CParam* CElemX::GetParams()
{
    return nullptr;
}

// UpdateCustom fills the list for tn_X_ZQ9 alone, so a pin of another type, or one out of range,
// yields an empty name.
AnsiString CElemX::GetPinName(int pin)
{
    return pin >= 0 && static_cast<size_t>(pin) < m_pin_names.size() ? m_pin_names[static_cast<size_t>(pin)]
                                                                     : AnsiString();
}

// ---- type records -------------------------------------------------------------

namespace {

// A pin's index in its table is its pin number, so reordering entries would reconnect existing
// schematics. Left pins come first from top to bottom, then the right ones.
CPin pin_2_x[2] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};
CPin pin_3_x[3] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true), CPin({1, 1}, 3, false)};
CPin pin_4[4] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 0}, 2, true), CPin({2, 1}, 2, false)};
CPin pin_6[6] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({0, 2}, 0, false),
                 CPin({2, 0}, 2, true),  CPin({2, 1}, 2, false), CPin({2, 2}, 2, false)};
CPin pin_8[8] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({0, 2}, 0, false), CPin({0, 3}, 0, false),
                 CPin({2, 0}, 2, true),  CPin({2, 1}, 2, false), CPin({2, 2}, 2, false), CPin({2, 3}, 2, false)};

// Two corners in grid units that enclose the pins: three rows of pins, 0 to 2, give {2, 2}.
constexpr TPoint body_2_x[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_3_x[2] = {{0, 0}, {2, 1}};
constexpr TPoint body_4_x[2] = {{0, 0}, {2, 1}};
constexpr TPoint body_6[2] = {{0, 0}, {2, 2}};
constexpr TPoint body_8[2] = {{0, 0}, {2, 3}};
constexpr TPoint body_custom_x[2] = {{0, 0}, {2, 2}};
constexpr TPoint body_zq9[2] = {{0, 0}, {3, 4}};

// Drawing units are 1/32 of a grid unit: a filled box one grid unit wide
// between the leads.
#define ZQ9_BOX(h) 'f', 16, -16, 48, 32 * (h) - 16, 'r', 16, -16, 48, 32 * (h) - 16
// The box macro takes the number of pin rows: one row ends at 32 - 16 = 16, four rows at 128 - 16
// = 112. Leads must start at the matching pin table's positions times 32, and the final 0 ends the
// program.
const int pict_2_x[] = {ZQ9_BOX(1), 'm', 0, 0, 'l', 16, 0, 'm', 48, 0, 'l', 64, 0, 0};
const int pict_3_x[] = {ZQ9_BOX(1), 'm', 0, 0, 'l', 16, 0, 'm', 48, 0, 'l', 64, 0, 'm', 32, 32, 'l', 32, 16, 0};
const int pict_4_x[] = {ZQ9_BOX(2), 'm', 0, 0, 'l', 16, 0, 'm', 0, 32, 'l', 16, 32, 'm', 48, 0, 'l', 64, 0,
                        'm', 48, 32, 'l', 64, 32, 0};
const int pict_6[] = {ZQ9_BOX(3), 'm', 0, 0, 'l', 16, 0, 'm', 0, 32, 'l', 16, 32, 'm', 0, 64, 'l', 16, 64,
                      'm', 48, 0, 'l', 64, 0, 'm', 48, 32, 'l', 64, 32, 'm', 48, 64, 'l', 64, 64, 0};
const int pict_8[] = {ZQ9_BOX(4), 'm', 0, 0, 'l', 16, 0, 'm', 0, 32, 'l', 16, 32, 'm', 0, 64, 'l', 16, 64,
                      'm', 0, 96, 'l', 16, 96, 'm', 48, 0, 'l', 64, 0, 'm', 48, 32, 'l', 64, 32,
                      'm', 48, 64, 'l', 64, 64, 'm', 48, 96, 'l', 64, 96, 0};
#undef ZQ9_BOX
// Replaced by UpdateCustom with the custom type's outline.
const int pict_custom_x[] = {'r', 16, -16, 80, 48, 0};
const int pict_zq9[] = {'r', 16, -16, 80, 80, 0};

// Each view list ends with a row whose pin table is null. Here the single view adds no picture
// because the type's own picture is complete.
const SElemView view_2_x[] = {{pin_2_x, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_3_x[] = {{pin_3_x, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_4[] = {{pin_4, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_6[] = {{pin_6, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_8[] = {{pin_8, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

const SElemModel CElemX::m_models[] = {
    {"SubCir", mn_SubCir, nullptr, 0, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

// Pin count, body, picture and views of a row have to describe the same shape. The last two rows
// carry 0 pins and no views because those come from m_custom.
const SElemType CElemX::m_elemtype[7] = {
    {"X_B2", tn_X_B2, CElemX::createcmp, 2, body_2_x, pict_2_x, view_2_x, m_models, 0, "Block-2",
     TextPosBeside(body_2_x, 16, 16), 10780},
    {"X_B3", tn_X_B3, CElemX::createcmp, 3, body_3_x, pict_3_x, view_3_x, m_models, 1, "Block-3",
     TextPosBeside(body_3_x, 16), 10780},
    {"X_B4", tn_X_B4, CElemX::createcmp, 4, body_4_x, pict_4_x, view_4, m_models, -1, "Block-4",
     TextPosBeside(body_4_x, 16, 16), 10780},
    {"X_B6", tn_X_B6, CElemX::createcmp, 6, body_6, pict_6, view_6, m_models, -1, "Block-6",
     TextPosBeside(body_6, 16, 16), 10780},
    {"X_B8", tn_X_B8, CElemX::createcmp, 8, body_8, pict_8, view_8, m_models, -1, "Block-8",
     TextPosBeside(body_8, 16, 16), 10780},
    {"X_CUSTOM", tn_X_CUSTOM, CElemX::createcmp, 0, body_custom_x, pict_custom_x, nullptr, m_models, 0, "Custom block",
     TextPosBeside(body_custom_x, 16), 10790},
    {"X_ZQ9", tn_X_ZQ9, CElemX::createcmp, 0, body_zq9, pict_zq9, nullptr, m_models, 0, "ZQ9 circuit",
     TextPosBeside(body_zq9, 16), 10800},
};
