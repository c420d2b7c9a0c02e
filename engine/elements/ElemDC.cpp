// CElemDC: the directional coupler.

#include "ElemDC.h"

#include "Calc.h"
#include "Param.h"
#include "xml.h"

#include <cmath>
#include <new>

namespace {

// The order sets the Node index that FillMatr uses: entry 0 is the right end of the main line,
// entry 1 the left end, entries 2 and 3 the coupled outputs.
CPin pin_DC[4] = {CPin({3, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false), CPin({2, -1}, 1, false)};

constexpr TPoint body_DC[2] = {{1, 0}, {2, 0}};

// Drawing units are 1/32 of a grid unit: the main line, the coupled line
// beside it and its two ports.
const int pict_DC[] = {'m', 0, 0, 'l', 96, 0, 'm', 32, 12, 'l', 64, 12, 'm', 32, 12, 'l', 32, 32,
                       'm', 64, 12, 'l', 64, -32, 0};

const SElemView view_DC[] = {{pin_DC, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

CParam CElemDC::m_param_dc[] = {CParam(pkFormula, "z0", "Ohm"), CParam(pkFormula, "CF", "dB"), CParam()};

const SElemModel CElemDC::m_models_DC[] = {
    {"Coupler", mn_Coupler, m_param_dc, 0, 3, mtV | mtI | mtP, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemDC::m_elemtype[1] = {
    {"X_DC", tn_X_DC, CElemDC::createcmp, 4, body_DC, pict_DC, view_DC, m_models_DC, 1, "Directional coupler",
     TextPosBeside(body_DC, 32, 32), 10770},
};

CElemDC::CElemDC(const SElemType* type) : CCmp(type)
{
    m_z0.SetFormulaVal(50);
    m_cf.SetFormulaVal(0);
}

CElemDC::~CElemDC() = default;

CCmp* CElemDC::createcmp(const SElemType* type)
{
    try {
        return new CElemDC(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemDC::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("z", &m_z0);
    node->SerializeFormula("cf", &m_cf);
    return true;
}

CParam* CElemDC::GetParams()
{
    // The table is static and shared by all couplers, so its pointers must be bound again to this
    // object before each use.
    m_param_dc[0].m_ptr = &m_z0;
    m_param_dc[1].m_ptr = &m_cf;
    return GetModel()->params;
}

bool CElemDC::CheckParams(CCalc* calc)
{
    bool ok = true;
    // Without a calc the failure shows only in the result; with one, the result of SetCmpError is
    // passed on.
    auto fail = [&](const char* text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    if (m_z0.m_invalid)
        fail("z0 : formula error");
    else if (!(m_z0.m_value >= 0))  // NaN too
        fail("z0 < 0");
    else if (std::isinf(m_z0.m_value))
        fail("z0 = infinite");
    if (m_cf.m_invalid)
        fail("CF : formula error");
    else if (std::isinf(m_cf.m_value))
        fail("CF = infinite");
    return ok;
}

void CElemDC::FillMatr(CCalc* calc)
{
    // Row k forces V1 = V2, and its variable is the line current I. Rows k+1 and k+2 set the two
    // outputs, whose currents are the variables of the same numbers. With CF = 20 dB, c = 0.1; for
    // z0 = 50, V1 = 1 V and I = 20 mA, pin 3 gets 0.05 + 2.5·0.02 = 0.1 V and pin 4 gets 0.05 -
    // 0.05 = 0 V, a matched line without reflection.
    const int p1 = Node(0), p2 = Node(1), p3 = Node(2), p4 = Node(3), k = m_first_extra;
    const double c = std::pow(10.0, -m_cf.m_value / 20);
    const double z0 = m_z0.m_value;
    calc->AddB(p1, k, 1);
    calc->AddB(p2, k, -1);
    calc->AddB(k, p1, -1);
    calc->AddB(k, p2, 1);
    calc->SetB(p3, k + 1, 1);
    calc->SetB(p4, k + 2, 1);
    calc->SetB(k + 1, p1, c / 2);
    calc->SetB(k + 1, k, z0 * c / 2);
    calc->SetB(k + 1, p3, -1);
    calc->SetB(k + 2, p1, c / 2);
    calc->SetB(k + 2, k, -z0 * c / 2);
    calc->SetB(k + 2, p4, -1);
}

bool CElemDC::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 5:
        // The stamps are constant, so the first pass alone enters them.
        if (calc->fill_pass == 0)
            FillMatr(calc);
        return true;
    case 14: {
        // The groups follow the pin nodes in m_nodes. Pins 1 and 2 share one because the line
        // joins them; each output has its own.
        int* groups = m_nodes.data() + m_node_count;
        if (m_node_count >= 4) {
            groups[0] = groups[1] = 1;
            groups[2] = 2;
            groups[3] = 3;
        }
        return true;
    }
    default:
        return true;
    }
}

bool CElemDC::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    // The voltage is taken from ground to pin 2, the current from the line's variable k.
    node_a = 0;
    node_b = Node(1);
    extra = m_first_extra;
    factor = 0;
    return true;
}
