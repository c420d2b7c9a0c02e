// CCustomElemType: pins from bit masks, views, and the "Custom" node.

#include "CustomElemType.h"

#include "CmpXml.h"
#include "globals.h"

#include <bit>
#include <cstring>

namespace {

// Index j names the mask of rows 32j to 32j + 31; the first name carries no digit.
const char* const kLeftNames[8] = {"l", "l1", "l2", "l3", "l4", "l5", "l6", "l7"};
const char* const kRightNames[8] = {"r", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};

bool is_one_of(const char* id, std::initializer_list<const char*> ids)
{
    // Compares characters rather than pointers. The id must not be null, which the constructor
    // ensures by using "" instead.
    for (const char* s : ids)
        if (std::strcmp(id, s) == 0)
            return true;
    return false;
}

int to_int(uint32_t mask)
{
    // A pin in row 31 alone, mask 0x80000000, is stored as -2147483648, and to_mask turns that
    // back into the same bits.
    return static_cast<int>(mask);  // bit 31 makes the stored number negative
}

uint32_t to_mask(int value)
{
    return static_cast<uint32_t>(value);
}

// A list of names as "parent" with one "child" per item, by direction.
void serialize_names(CXMLNode* node, const char* parent, const char* child, AnsiString& names)
{
    if (node->m_store) {
        CXMLNode* list_node = node->CreateNode(parent);
        TStringList items;
        // The list goes through comma text in both directions, so an item's own quoting is handled
        // by the string list and not by splitting at commas here.
        SetStringListCommaText(&items, names);
        for (int i = 0; i < items.Count(); ++i)
            list_node->CreateNode(child)->CreateAttributeSafe("name", items.Strings[i]);
        return;
    }
    // Without the parent node the names are left untouched; the caller empties them first so that
    // old ones do not survive a read.
    CXMLNode* list_node = node->Node(parent);
    if (!list_node)
        return;
    TStringList items;
    for (int i = 0; i < list_node->GetNodeCount(); ++i)
        items.Add(list_node->GetNode(i)->GetAttributeSafe("name", AnsiString()));
    names = GetStringListCommaText(&items);
}

}  // namespace

CCustomElemType::CCustomElemType(const char* type_id)
{
    // Only the pointer is kept, so the id text must outlive this object. The body pointer refers
    // to a member of this same object, one reason why copying is deleted.
    m_elemtype.id = type_id ? type_id : "";
    m_elemtype.body = m_body;
}

CCustomElemType::~CCustomElemType()
{
    ClearCustomElemType();
}

void CCustomElemType::ClearCustomElemType()
{
    m_pins.clear();
    m_picture.clear();
    m_views.clear();
    m_view_pictures.clear();
    // The embedded record points into the vectors just emptied, so its count and pointers are
    // reset with them.
    m_elemtype.pin_count = 0;
    m_elemtype.picture = nullptr;
    m_elemtype.views = nullptr;
}

// Pins are numbered left, right, top, bottom, each side by rising row or column. Changing this
// order would change the pin indexes and the winding each dot belongs to. Existing pictures are
// dropped by the clear, so they have to be set again afterwards.
void CCustomElemType::UpdateCustomElemType(int views)
{
    ClearCustomElemType();
    // Opposite corners of the body. For 3 x 2 they are (1,0) and (3,1), with left pins at x = 0,
    // right pins at x = 4, top pins at y = -1 and bottom pins at y = 2.
    m_body[0] = TPoint{1, 0};
    m_body[1] = TPoint{m_w, m_h - 1};
    m_dots = 0;

    int count = std::popcount(m_bottom) + std::popcount(m_top);
    for (int j = 0; j < 8; ++j)
        count += std::popcount(m_left[j]) + std::popcount(m_right[j]);
    m_pins.reserve(static_cast<size_t>(count));

    // m_dots has one bit per winding; pins beyond winding 31 carry none.
    auto mark_dot = [this](size_t pin) {
        if (pin / 2 < 32)
            m_dots |= 1u << (pin / 2);
    };
    // Mask 1 with value 5 has bits 0 and 2 set and gives pins at rows 32 and 34.
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 32; ++k)
            if (m_left[j] >> k & 1u) {
                // The dot masks cover just rows 0 to 31, hence j == 0. The pin is not added yet,
                // so the current size is its index; index 5 sets bit 2 of m_dots.
                if (j == 0 && (m_left_dots >> k & 1u))
                    mark_dot(m_pins.size());
                m_pins.emplace_back(TPoint{0, 32 * j + k}, 0, false);
            }
    // The last constructor argument is true for one pin alone, the first on the right side.
    bool first_right = true;
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 32; ++k)
            if (m_right[j] >> k & 1u) {
                if (j == 0 && (m_right_dots >> k & 1u))
                    mark_dot(m_pins.size());
                m_pins.emplace_back(TPoint{m_w + 1, 32 * j + k}, 2, first_right);
                first_right = false;
            }
    for (int k = 0; k < 32; ++k)
        if (m_top >> k & 1u)
            m_pins.emplace_back(TPoint{k + 1, -1}, 1, false);
    for (int k = 0; k < 32; ++k)
        if (m_bottom >> k & 1u)
            m_pins.emplace_back(TPoint{k + 1, m_h}, 3, false);
    m_elemtype.pin_count = count;

    if (views >= 1) {
        // Taken after the last pin is added, since growing the vector could move the pins.
        CPin* pins = m_pins.empty() ? nullptr : m_pins.data();
        m_views.assign(static_cast<size_t>(views), SElemView{pins, nullptr, nullptr});
        // The empty record ends the table. m_view_pictures has no entry for it, so the range check
        // in SetViewPicture also keeps it from being given a picture.
        m_views.push_back(SElemView{nullptr, nullptr, nullptr});
        m_view_pictures.resize(static_cast<size_t>(views));
        m_elemtype.views = m_views.data();
    }
}

void CCustomElemType::SetPicture(std::vector<int> program)
{
    m_picture = std::move(program);
    // The record borrows the vector's storage; an empty program is shown as null.
    m_elemtype.picture = m_picture.empty() ? nullptr : m_picture.data();
}

void CCustomElemType::SetViewPicture(int view, std::vector<int> program)
{
    // Views exist only after an update with a count of at least 1; a picture for any other index
    // is dropped.
    if (view < 0 || static_cast<size_t>(view) >= m_view_pictures.size())
        return;
    std::vector<int>& p = m_view_pictures[static_cast<size_t>(view)];
    p = std::move(program);
    m_views[static_cast<size_t>(view)].picture = p.empty() ? nullptr : p.data();
}

// Reading changes sizes, masks and names but builds no pins; UpdateCustomElemType must run
// afterwards to bring m_elemtype into line.
bool CCustomElemType::SerializeCustomElemType(CXMLNode* node)
{
    if (!node)
        return false;
    const bool store = node->m_store;
    if (store) {
        node->CreateAttributeInt("w", m_w);
        node->CreateAttributeInt("h", m_h);
    } else {
        // A missing attribute falls back to the present size. If either number is out of range
        // both are refused: 2000 x 4 leaves width and height as they were, records an error on the
        // node, and reading goes on.
        const int w = node->GetAttributeInt("w", m_w);
        const int h = node->GetAttributeInt("h", m_h);
        // A size outside the range would put pins and body out of any
        // drawable place (and overflow the coordinates).
        if (w < 1 || w > kMaxSize || h < 1 || h > kMaxSize) {
            AddNodeError(node, "Custom element size out of range = " + node->GetAttribute("w", "") + " x " +
                                   node->GetAttribute("h", ""));
        } else {
            m_w = w;
            m_h = h;
        }
        for (int j = 0; j < 8; ++j)
            m_left[j] = m_right[j] = 0;
    }
    for (int j = 0; j < 8; ++j) {
        if (store) {
            // Empty masks are left out of the node, and reading takes a missing one as 0.
            if (m_left[j])
                node->CreateAttributeInt(kLeftNames[j], to_int(m_left[j]));
        } else {
            m_left[j] = to_mask(node->GetAttributeInt(kLeftNames[j], 0));
        }
    }
    for (int j = 0; j < 8; ++j) {
        if (store) {
            if (m_right[j])
                node->CreateAttributeInt(kRightNames[j], to_int(m_right[j]));
        } else {
            m_right[j] = to_mask(node->GetAttributeInt(kRightNames[j], 0));
        }
    }
    m_bottom = to_mask(node->AttributeInt("b", to_int(m_bottom)));
    m_top = to_mask(node->AttributeInt("t", to_int(m_top)));

    const char* id = m_elemtype.id;
    // Winding dots are stored for these two types alone.
    if (is_one_of(id, {"L_CUSTOM", "W_CUSTOM"})) {
        m_left_dots = to_mask(node->AttributeInt("ldot", to_int(m_left_dots)));
        m_right_dots = to_mask(node->AttributeInt("rdot", to_int(m_right_dots)));
    }
    if (is_one_of(id, {"X_C", "X_DLL", "X_ZQ9", "Y_FUNCTION", "F_CUSTOM"})) {
        // serialize_names leaves its list alone when the parent node is missing, so old names are
        // emptied here.
        if (!store) {
            m_inputs = AnsiString();
            m_outputs = AnsiString();
            m_vars = AnsiString();
        }
        serialize_names(node, "Ins", "In", m_inputs);
        serialize_names(node, "Outs", "Out", m_outputs);
        serialize_names(node, "Vars", "Var", m_vars);
    }
    m_default_names = node->AttributeBool("d", m_default_names);
    return true;
}
