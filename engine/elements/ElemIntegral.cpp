// CElemIntegral: integrators with and without reset.

#include "ElemIntegral.h"

#include "Calc.h"
#include "CirTools.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <new>

// Models an integrator block with one extra unknown x, the current its output supplies. CalcFunc
// dispatches on the solver's mode number: mode 0 loads the IC into m_y, mode 5 stamps the
// equations through FillMatr, mode 7 supplies m_y for static solutions and mode 2 records the
// solved output back into it. For the type with a reset, CheckZone compares the pin's level with
// the stored m_reset, and the one-shot views hand their clearing to the next FillMatr through
// m_reset_pending.
CElemIntegral::CElemIntegral(const SElemType* type) : CCmp(type)
{
    m_k.SetFormulaVal(1);
    m_ic.SetFormulaVal(0);
}

CElemIntegral::~CElemIntegral() = default;

CCmp* CElemIntegral::createcmp(const SElemType* type)
{
    try {
        // Only an allocation failure becomes a null result, so callers have to test for it; other
        // exceptions pass through.
        return new CElemIntegral(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- parameters and file form -------------------------------------------------

bool CElemIntegral::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("k", &m_k);
    if (with_ic)
        node->SerializeFormula("func_ic", &m_ic);
    return true;
}

CParam* CElemIntegral::GetParams()
{
    // The table is static and shared by both types and their instances, so the rows are pointed at
    // this component's formulas on each call and stay valid only until another integrator calls
    // GetParams.
    m_param[0].m_ptr = &m_k;
    m_param[1].m_ptr = &m_ic;
    return GetModel()->params;
}

bool CElemIntegral::CheckParams(CCalc* calc)
{
    bool ok = true;
    const auto check = [&](const CFormula& f, const char* name) {
        const AnsiString n(name);
        const char* text = nullptr;
        // The formula error is tested first because the value of an invalid formula means nothing.
        // With a null calc the check still returns false but reports no text.
        if (f.m_invalid)
            text = " : formula error";
        else if (std::isinf(f.m_value))
            text = " = infinite";
        if (!text)
            return;
        ok = false;
        if (calc)
            calc->SetCmpError(this, n + text);
    };
    check(m_k, "K");
    check(m_ic, "IC");
    return ok;
}

int CElemIntegral::GetCmpPinType(int pin_integral)
{
    return pin_integral == 2 ? 2 : 1;
}

// ---- solver -------------------------------------------------------------------

int CElemIntegral::ResetLevel(const CCalc* calc) const
{
    const int level = calc->GetLogical(Node(2)) ? 1 : 0;
    // Views 1 and 3 invert: a low pin gives level 0 and is returned as 1, active.
    return (m_view & 1) ? 1 - level : level;
}

bool CElemIntegral::FillMatr(CCalc* calc)
{
    const int in = Node(0), out = Node(1), x = m_first_extra;
    if (!calc->CheckOut(out, this, -1))
        return false;
    calc->SetB(out, x, 1);
    if (!calc->dynamic) {
        calc->SetB(x, out, 1);
        calc->SetYsignal(x);
        return true;
    }
    if (Holds() && m_reset == 1) {
        m_y = 0;
        return true;
    }
    if (HasReset() && m_reset_pending) {
        // A one-shot reset rewrites both the present and the previous solution, so the integration
        // goes on from 0 and not from the old output.
        for (const int i : {x, out}) {
            calc->Y[static_cast<size_t>(i)] = 0;
            calc->Y_prev[static_cast<size_t>(i)] = 0;
        }
    }
    // Row x reads dV(OUT)/dt - K V(IN) = 0. With K = 1000 and 1 V at the input the output rises by
    // 1000 V per second; in AC the derivative entry is omega instead of 1.
    calc->AddB(x, in, -m_k.m_value);
    calc->SetC(x, out, calc->transient ? 1 : calc->omega);
    return true;
}

bool CElemIntegral::CalcFunc(CCalc* calc, int mode, double)
{
    if (mode > 14)
        return true;
    switch (mode) {
    case 0:
        if (m_last_model == 0)
            m_y = m_ic.m_value;
        return true;
    case 2:
        m_y = Holds() && m_reset == 1 ? 0 : calc->Y[static_cast<size_t>(Node(1))];
        return true;
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 7:
        if (!calc->dynamic)
            calc->SetY(m_first_extra, m_y);
        return true;
    case 11:
        // Takes over the present level without raising m_reset_pending, so a one-shot reset that
        // is already active here does not count as a new edge in CheckZone.
        if (HasReset()) {
            m_reset = ResetLevel(calc);
            if (Holds() && m_reset == 1)
                m_y = 0;
        }
        return true;
    case 14: {
        int* groups = m_nodes.data() + m_node_count;
        static const int kGroups[3] = {1, 0, 2};
        for (int i = 0; i < m_node_count && i < 3; ++i)
            groups[i] = kGroups[i];
        return true;
    }
    default:
        return true;
    }
}

bool CElemIntegral::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!HasReset())
        return true;
    // The request lasts from one zone check to the next; left set, it would clear the integral
    // again at later fills.
    m_reset_pending = false;
    const int level = ResetLevel(calc);
    if (level == m_reset)
        return true;
    changed = true;
    // A trial call only reports the change. m_reset must keep its old value then, or the applying
    // call would find no difference and skip the reset.
    if (!apply)
        return true;
    m_reset = level;
    if (level == 1) {
        m_y = 0;
        if (!Holds())
            m_reset_pending = true;
    }
    return true;
}

AnsiString CElemIntegral::SaveIC(bool store)
{
    if (!store)
        return "IC";
    m_ic.SetFormulaVal(m_y);
    AnsiString text;
    add_csv_double(text, "IC", m_y);
    return text;
}

bool CElemIntegral::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = 0;
    node_b = Node(1);
    extra = 0;
    factor = 0;
    return true;
}

void CElemIntegral::CirTools(SCirTools* tools)
{
    if (tools && tools->code == 1 && tools->functions == 0)
        m_ic.SetFormulaVal(0);
}

// ---- type records -------------------------------------------------------------

namespace {

CPin pin_integral[2] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true)};
CPin pin_c[3] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true), CPin({2, 1}, 3, false)};

constexpr TPoint body_integral[2] = {{0, 0}, {3, 0}};

// Drawing units are 1/32 of a grid unit: a box with an integral sign;
// the reset lead enters from below, with a bar for an active-low input
// and a step for the one-shot kind.
const int pict_integral[] = {'m', 0, 0, 'l', 16, 0, 'm', 16, -16, 'l', 80, -16, 'l', 80, 16, 'l', 16, 16, 'l', 16, -16,
                             'm', 80, 0, 'l', 96, 0, 'm', 52, -10, 'l', 48, -12, 'l', 46, 10, 'l', 42, 12, 0};
const int pict_cp[] = {'m', 64, 32, 'l', 64, 16, 0};
const int pict_cn[] = {'m', 64, 32, 'l', 64, 16, 'm', 58, 22, 'l', 70, 22, 0};
const int pict_clp[] = {'m', 64, 32, 'l', 64, 16, 'm', 58, 30, 'l', 62, 30, 'l', 62, 24, 'l', 66, 24, 0};
const int pict_cln[] = {'m', 64, 32, 'l', 64, 16, 'm', 58, 22, 'l', 70, 22, 'm', 58, 30, 'l', 62, 30, 'l', 62,
                        24, 'l', 66, 24, 0};

const SElemView view_integral[] = {{pin_integral, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
// The row index is m_view, and the code relies on this order: Holds takes rows 0 and 1, ResetLevel
// inverts the odd rows. Each lead starts at (64, 32), which is pin 3 at grid (2, 1) times 32.
const SElemView view_c[] = {{pin_c, pict_cp, nullptr},
                            {pin_c, pict_cn, nullptr},
                            {pin_c, pict_clp, nullptr},
                            {pin_c, pict_cln, nullptr},
                            {nullptr, nullptr, nullptr}};

}  // namespace

CParam CElemIntegral::m_param[] = {CParam(pkFormula, "K", "V/V"), CParam(pkFormula, "IC", "V"), CParam()};

const SElemModel CElemIntegral::m_models[] = {
    {"Integral", mn_Integral, m_param, 0, 1, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemIntegral::m_elemtype[2] = {
    {"F_INT", tn_F_INT, CElemIntegral::createcmp, 2, body_integral, pict_integral, view_integral, m_models, 0, "Integral",
     TextPosBeside(body_integral, 16, 16), 10250},
    {"F_INTR", tn_F_INTR, CElemIntegral::createcmp, 3, body_integral, pict_integral, view_c, m_models, 0, "Integral\nwith reset",
     TextPosBeside(body_integral, 16, 32), 10260},
};
