// CElemA: amperemeter, voltmeter, wattmeters and Z-meters.

#include "ElemA.h"

#include "Calc.h"

#include <new>

namespace {

// Provides six meter types through one class: each type is a table row of pins, picture and
// models, and m_type_no picks what the class does with it. CalcFunc drives the work: mode 5 stamps
// the current path through FillMatr, and mode 14 sorts the pins into groups. GetTraceNodes hands
// out the same extra current unknown that FillMatr stamped, so the two must agree on m_first_extra
// and on the pins.
CPin pin[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
CPin pin_w[3] = {CPin({1, 1}, 3, false), CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};
CPin pin_z[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};

constexpr TPoint body[2] = {{1, 0}, {1, 0}};
constexpr TPoint body_z[2] = {{1, 0}, {1, 1}};

// Drawing units are 1/32 of a grid unit: leads to a circle with the
// meter's letter.
#define ZQ9_METER(letter) {'m', 0, 0, 'l', 20, 0, 'm', 44, 0, 'l', 64, 0, 'c', 32, 0, 12, 's', 32, 0, 14, letter, 0}
const int pict_a[] = ZQ9_METER('A');
const int pict_vm[] = ZQ9_METER('V');
const int pict_wg[] = ZQ9_METER('W');
const int pict_zg[] = ZQ9_METER('Z');
#undef ZQ9_METER
// The added stroke ends at (32, 32), which is the sense pin: pin_w places it at grid (1, 1), and a
// grid unit is 32 drawing units.
const int pict_w[] = {'m', 0, 0, 'l', 20, 0, 'm', 44, 0, 'l', 64, 0, 'c', 32, 0, 12, 's', 32, 0, 14, 'W',
                      'm', 32, 12, 'l', 32, 32, 0};
const int pict_z[] = {'m', 0, 0, 'l', 64, 0, 'm', 0, 32, 'l', 64, 32, 'r', 20, -8, 44, 40, 's', 32, 16, 14, 'Z', 0};

const SElemView view[] = {{pin, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_w[] = {{pin_w, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_z[] = {{pin_z, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

constexpr int kTraces = mtV | mtI | mtP;

}  // namespace

const SElemModel CElemA::m_models_a[] = {
    {"Amperemeter", mn_Amperemeter, nullptr, -2, 1, kTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemA::m_models_vm[] = {
    {"Voltmeter", mn_V, nullptr, -2, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemA::m_models_w[] = {
    {"Wattmeter", mn_Wattmeter, nullptr, -2, 1, kTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// The 2 matches the two current unknowns that FillMatr uses for Z_ZM, k and k + 1; the Z_ZMG row
// below has 1, as that type uses k alone.
const SElemModel CElemA::m_models_zm[] = {
    {"Z-meter", mn_Z_meter, nullptr, -2, 2, kTraces | mtZ, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemA::m_models_zmg[] = {
    {"Z-meter", mn_Z_meter, nullptr, -2, 1, kTraces | mtZ, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemA::m_elemtype[6] = {
    {"A_A", tn_A_A, CElemA::createcmp, 2, body, pict_a, view, m_models_a, 1, "Amperemeter",
     TextPosBeside(body, 12, 12), 10110},
    {"V_VM", tn_V_VM, CElemA::createcmp, 2, body, pict_vm, view, m_models_vm, 1, "Voltmeter",
     TextPosBeside(body, 12, 12), 10680},
    {"W_WM", tn_W_WM, CElemA::createcmp, 3, body, pict_w, view_w, m_models_w, 1, "Wattmeter",
     TextPosBeside(body, 12, 32), 10730},
    {"W_WMG", tn_W_WMG, CElemA::createcmp, 2, body, pict_wg, view, m_models_w, 1, "Wattmeter",
     TextPosBeside(body, 12, 12), 10730},
    {"Z_ZM", tn_Z_ZM, CElemA::createcmp, 4, body_z, pict_z, view_z, m_models_zm, 1, "Z-meter",
     TextPosBeside(body_z, 8, 8), 10735},
    {"Z_ZMG", tn_Z_ZMG, CElemA::createcmp, 2, body, pict_zg, view, m_models_zmg, 1, "Z-meter",
     TextPosBeside(body, 12, 12), 10735},
};

CElemA::CElemA(const SElemType* type) : CCmp(type) {}

CElemA::~CElemA() = default;

CCmp* CElemA::createcmp(const SElemType* type)
{
    // Callers must expect null when memory runs out; other exceptions pass through.
    try {
        return new CElemA(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemA::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    // The with_ic flag is ignored because a meter has no initial state to save.
    return node && SerializeCmpCore(node, params_only);
}

int CElemA::GetCmpPinType(int)
{
    // The voltmeter is the exception here as in FillMatr, where it is the one type without a
    // stamp.
    return m_type_no == tn_V_VM ? 2 : 1;
}

bool CElemA::FillMatr(CCalc* calc)
{
    const int p0 = Node(0), p1 = Node(1), k = m_first_extra;
    // Only the Z-meter driving the present AC point is a source; in every
    // other case its current path is a short.
    const bool source = !calc->transient && calc->ac_source == this;
    switch (m_type_no) {
    case tn_A_A:
    case tn_W_WMG:
        calc->SetYzShort(p0, p1);
        calc->SetShort(p0, p1, k, 0.0);
        return true;
    case tn_W_WM: {
        const int p2 = Node(2);
        // The current path runs from pin 2 to pin 1. Pin 0 only senses voltage and gets no stamp.
        calc->SetYzShort(p2, p1);
        calc->SetShort(p2, p1, k, 0.0);
        return true;
    }
    case tn_Z_ZMG:
        if (!source) {
            calc->SetYzShort(p0, p1);
            calc->SetShort(p0, p1, k, 0.0);
        } else {
            // As the source, the meter drives pin 0 against node 0 and reuses unknown k, so the
            // traces find the current in the same place in both cases.
            if (!calc->SetV(0, p0, k, 0.0))
                return calc->SetCmpError(this, static_cast<const char*>(nullptr));
            calc->SetYzConst(0, p0, 0.0);
        }
        return true;
    case tn_Z_ZM: {
        const int p2 = Node(2), p3 = Node(3);
        if (!source) {
            calc->SetYzShort(p0, p1);
            calc->SetShort(p0, p1, k, 0.0);
        } else {
            // The source replaces the short between pins 0 and 1 and connects pin 2 to pin 0
            // instead.
            if (!calc->SetV(p2, p0, k, 0.0))
                return calc->SetCmpError(this, static_cast<const char*>(nullptr));
            calc->SetYzConst(p2, p0, 0.0);
        }
        // The second path is a short in either case and needs its own unknown, k + 1.
        calc->SetYzShort(p2, p3);
        calc->SetShort(p2, p3, k + 1, 0.0);
        return true;
    }
    default:
        return true;
    }
}

bool CElemA::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 5:
        // The stamp belongs to pass 0 alone; repeating it in another pass would enter the meter
        // twice.
        return calc->fill_pass != 0 || FillMatr(calc);
    case 14: {
        // The group numbers lie behind the node numbers in m_nodes, so the array must hold 2 ×
        // m_node_count entries. Z_ZM ends up with 1, 1, 2, 2 and W_WM with 2, 1, 1.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        if (m_type_no == tn_Z_ZM && m_node_count >= 4)
            groups[2] = groups[3] = 2;
        else if (m_type_no == tn_W_WM && m_node_count >= 3)
            // The current path is pins 2 and 1; pin 0 only senses.
            groups[0] = 2;
        return true;
    }
    default:
        return true;
    }
}

bool CElemA::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double&)
{
    node_b = Node(1);
    // Both wattmeters share one model, as do both Z-meters, so the type has to decide whether
    // node_a is a pin or node 0. The voltmeter leaves extra as the caller set it.
    switch (m_model) {
    case mn_V:
        node_a = Node(0);
        break;
    case mn_Amperemeter:
        node_a = 0;
        extra = m_first_extra;
        break;
    case mn_Wattmeter:
        node_a = m_type_no == tn_W_WM ? Node(0) : 0;
        extra = m_first_extra;
        break;
    case mn_Z_meter:
        node_a = m_type_no == tn_Z_ZM ? Node(2) : 0;
        extra = m_first_extra;
        break;
    default:
        break;
    }
    return true;
}
