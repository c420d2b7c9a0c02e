// CElemSH: sample-and-hold and track-and-hold.

#include "ElemSH.h"

#include "Calc.h"
#include "Cmps.h"
#include "DocBase.h"
#include "Param.h"
#include "Signal.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <new>

// Drives the output to a stored value m_y and renews that value from the input when the logic
// control changes. CalcFunc loads m_y from the initial condition at the start of a run, stamps the
// output through FillMatr in mode 5 and records the control level in mode 11. CheckZone compares
// the recorded level with the present solution and takes the sample on a change, which the next
// fill then stamps. Both FillMatr and CheckZone read the control through ControlLevel, so the
// active-low views need no branches of their own. SaveIC turns m_y back into an initial condition.
CElemSH::CElemSH(const SElemType* type) : CCmp(type)
{
    m_ic.SetFormulaVal(0);
    m_logic_state = 0;
}

CElemSH::~CElemSH() = default;

CCmp* CElemSH::createcmp(const SElemType* type)
{
    try {
        return new CElemSH(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- parameters and file form -------------------------------------------------

bool CElemSH::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (with_ic)
        node->SerializeFormula("ic", &m_ic);
    return true;
}

// m_param is one static table for all instances, so its pointer is bound to this element on each
// call. The result describes the element asked last and must be used before another one is asked.
CParam* CElemSH::GetParams()
{
    m_param[0].m_ptr = &m_ic;
    return GetModel()->params;
}

bool CElemSH::CheckParams(CCalc* calc)
{
    if (m_model != mn_SH)
        return true;
    const char* text = nullptr;
    // A NaN value without a formula error passes: it means that nothing is held yet, and FillMatr
    // has a branch for it.
    if (m_ic.m_invalid)
        text = "IC : formula error";
    else if (std::isinf(m_ic.m_value))
        text = "IC = infinite";
    if (!text)
        return true;
    return calc ? calc->SetCmpError(this, text) : false;
}

int CElemSH::GetCmpPinType(int pin_sh)
{
    return pin_sh == 2 ? 2 : 1;
}

// ---- solver -------------------------------------------------------------------

int CElemSH::ControlLevel(const CCalc* calc) const
{
    const int level = calc->GetLogical(Node(2)) ? 1 : 0;
    // Bit 0 of the view marks active low: in view 3 a logical 0 gives 1, in view 2 it gives 0.
    return (m_view & 1) ? 1 - level : level;
}

namespace {

// A waveform's Period: the embedded signal's, else the parameter's by name.
double period_of(CCmp* cmp)
{
    if (CSignal* s = cmp->GetSignal())
        return s->m_period.m_value;
    CParam* p = cmp->GetParameter("Period");
    // m_ptr carries no type of its own, so the kind must be pkFormula before the cast to CFormula.
    if (p && p->m_kind == pkFormula && p->m_ptr && p->m_name && AnsiString(p->m_name) == AnsiString("Period"))
        return static_cast<const CFormula*>(p->m_ptr)->m_value;
    return 0;
}

}  // namespace

double CElemSH::ClockPeriod(const CCalc* calc) const
{
    const int n3 = Node(2);
    if (n3 == 0 || !m_list)
        return 0;
    const double thr = calc && calc->doc ? calc->doc->thr : 2.5;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        CCmp* c = m_list->GetAt(i);
        if (!c || (c->m_model != mn_Pulse && c->m_model != mn_Clock))
            continue;
        if (c->m_type_no == tn_V_V) {
            if (!((c->Node(0) == n3 && c->Node(1) == 0) || (c->Node(0) == 0 && c->Node(1) == n3)))
                continue;
            const CSignal* s = c->GetSignal();
            if (!s)
                return 0;
            // The source clocks the control only if the logic threshold lies strictly between its
            // two levels. With a threshold of 2.5, levels 0 and 5 give the period; levels 0 and 2
            // give 0.
            return s->m_u0.m_value < thr && thr < s->m_u1.m_value ? s->m_period.m_value : 0;
        }
        if (c->m_type_no == tn_label || c->m_type_no == tn_Y_LG) {
            if (c->Node(0) != n3)
                continue;
            return period_of(c);
        }
        return 0;
    }
    return 0;
}

bool CElemSH::FillMatr(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    if (!calc->CheckOut(n2, this, -1))
        return false;
    const double period = ClockPeriod(calc);
    // A period that is not a finite positive time delays nothing.
    if (!calc->transient && period > 0 && std::isfinite(period)) {
        if (!calc->SetV(0, n2, x, 0))
            return calc->SetCmpError(this, static_cast<const char*>(nullptr));
        calc->SetYsignal(x);
        if (calc->dynamic) {
            // The row becomes V(N2) - (cos wT - j sin wT) V(N1) = 0, with B the real and C the
            // imaginary part. For wT = pi/2 it reads V(N2) = -j V(N1), a lag of 90 degrees.
            const double wt = calc->omega * period;
            calc->SetB(x, n1, -std::cos(wt));
            calc->SetC(x, n1, std::sin(wt));
        } else if (std::isnan(m_y)) {
            calc->AddB(x, n1, -1);
        }
        return true;
    }
    calc->SetB(n2, x, 1);
    calc->SetB(x, n2, 1);
    // Without a held value the output follows the input until the first
    // sample, as at the AC operating point; a NaN source would poison the run.
    if ((Tracks() && ControlLevel(calc) == 1) || std::isnan(m_y)) {
        calc->AddB(x, n1, -1);
        return true;
    }
    // With the 1 set in row x above, this row reads V(N2) = m_y; the input has no entry in it, so
    // it cannot disturb a held output.
    calc->SetU(x, m_y);
    calc->SetYzConst(0, n2, m_y);
    return true;
}

bool CElemSH::CalcFunc(CCalc* calc, int mode, double)
{
    if (mode > 14)
        return true;
    switch (mode) {
    case 0:
        // Only the start of a run loads the initial condition; a later initialisation keeps the
        // value sampled so far.
        if (m_last_model == 0)
            m_y = m_ic.m_value;
        return true;
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 11:
        // This is the reference for CheckZone: without it, the first comparison could take a
        // steady control level for an edge.
        m_logic_state = ControlLevel(calc);
        return true;
    case 14: {
        // The group numbers lie in m_nodes right behind the node numbers. The pins get three
        // different groups because no stamp passes current between them: the output is driven
        // against ground, and the input is only sensed.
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

bool CElemSH::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (m_model != mn_SH || !calc || calc->Y.empty())
        return true;
    const int c = ControlLevel(calc);
    if (c == m_logic_state)
        return true;
    // Either edge counts as a change, but a query (apply false) must leave m_y and m_logic_state
    // alone so that the applying call still sees the edge.
    changed = true;
    if (!apply)
        return true;
    // In view 0 a control going from 0 to 1 at an input of 3 V stores 3, and the way back to 0
    // keeps it. In view 2 the way back stores the input, which is the value held from then on; the
    // sample at the rising edge goes unused while the output tracks.
    if (Tracks() || c == 1)
        m_y = calc->Y[static_cast<size_t>(Node(0))];
    m_logic_state = c;
    return true;
}

AnsiString CElemSH::SaveIC(bool store)
{
    if (!store)
        return "IC";
    AnsiString text;
    // Nothing held yet: the IC stays without a value.
    if (std::isnan(m_y)) {
        m_ic.SetFormulaEmpty();
        add_csv(text, "IC", m_ic.OutFormulaVal());
        return text;
    }
    m_ic.SetFormulaVal(m_y);
    add_csv_double(text, "IC", m_y);
    return text;
}

bool CElemSH::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = 0;
    node_b = Node(1);
    extra = m_first_extra;
    factor = 0;
    return true;
}

// ---- type records -------------------------------------------------------------

namespace {

CPin pin_sh[3] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true), CPin({1, 1}, 3, false)};

constexpr TPoint body_sh[2] = {{0, 0}, {2, 0}};

// Drawing units are 1/32 of a grid unit: a box with a switch and a hold
// capacitor; the control lead from below, with a bar when active low and a
// straight wire through the switch for the track-and-hold.
#define ZQ9_SH_BOX 'm', 0, 0, 'l', 12, 0, 'm', 12, -16, 'l', 52, -16, 'l', 52, 16, 'l', 12, 16, 'l', 12, -16, \
    'm', 52, 0, 'l', 64, 0, 'm', 32, 32, 'l', 32, 16, 'm', 40, -6, 'l', 40, 6
const int pict_sh[] = {ZQ9_SH_BOX, 0};
const int pict_shp[] = {'m', 18, 0, 'l', 24, 0, 'l', 34, -6, 'm', 34, 0, 'l', 40, 0, 0};
const int pict_shn[] = {'m', 18, 0, 'l', 24, 0, 'l', 34, -6, 'm', 34, 0, 'l', 40, 0, 'm', 26, 22, 'l', 38, 22, 0};
const int pict_thp[] = {'m', 18, 0, 'l', 40, 0, 0};
const int pict_thn[] = {'m', 18, 0, 'l', 40, 0, 'm', 26, 22, 'l', 38, 22, 0};
#undef ZQ9_SH_BOX

// The order is fixed by the tests on m_view: the odd entries are active low, and entries 2 and 3
// track.
const SElemView view_sh[] = {{pin_sh, pict_shp, nullptr},
                          {pin_sh, pict_shn, nullptr},
                          {pin_sh, pict_thp, nullptr},
                          {pin_sh, pict_thn, nullptr},
                          {nullptr, nullptr, nullptr}};

}  // namespace

CParam CElemSH::m_param[] = {CParam(pkFormula, "IC", "V"), CParam()};

// The SH entry asks for one extra variable, the x that FillMatr stamps and GetTraceNodes reports.
const SElemModel CElemSH::m_models_sh[] = {
    {"SH", mn_SH, m_param, -2, 1, mtV | mtI | mtP, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemSH::m_elemtype[1] = {
    {"X_SH", tn_X_SH, CElemSH::createcmp, 3, body_sh, pict_sh, view_sh, m_models_sh, 0, "Sample/hold",
     TextPosBeside(body_sh, 16, 32), 10760},
};
