// CElemC: capacitors, plain and controlled.

#include "ElemC.h"

#include "Calc.h"
#include "CirTools.h"
#include "ControlledZone.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <new>

// ---- type records -----------------------------------------------------------

namespace {

// Pin 1 comes first and sits on the right, pin 2 second on the left. In the solver code Node(0) is
// therefore pin 1 and Node(1) is pin 2.
CPin pin_C[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
CPin pin_C45[2] = {CPin({2, -1}, -1, false), CPin({0, 1}, -1, false)};
CPin pin_cc1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};
// Swaps the drawn places of pins 3 and 4 while their numbers keep their order, so the mirrored
// control needs its own pins and picture but no other solver code.
CPin pin_cc2[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false)};

constexpr TPoint body_c[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_cc[2] = {{0, 0}, {2, 1}};

// Drawing units are 1/32 of a grid unit; the plate at pin 2 (left) is the
// + end of V.
const int pict_C[] = {'m', 0, 0, 'l', 28, 0, 'm', 28, -12, 'l', 28, 12, 'm', 36, -12, 'l', 36, 12,
                      'm', 36, 0, 'l', 64, 0, 's', 18, -14, 8, '+', 0};
const int pict_C45[] = {'m', 0, 32, 'l', 26, 6, 'm', 18, -2, 'l', 34, 14, 'm', 30, -14, 'l', 46, 2,
                        'm', 38, -6, 'l', 64, -32, 0};
// Control input below the body: a sensed voltage (two open leads, + end
// marked) or a sensed current (one lead through, with its arrow).
const int pict_vc1[] = {'m', 0, 32, 'l', 16, 32, 'm', 48, 32, 'l', 64, 32, 's', 56, 22, 8, '+',
                        'm', 32, 12, 'l', 32, 28, 'l', 28, 22, 'm', 32, 28, 'l', 36, 22, 0};
const int pict_vc2[] = {'m', 0, 32, 'l', 16, 32, 'm', 48, 32, 'l', 64, 32, 's', 8, 22, 8, '+',
                        'm', 32, 12, 'l', 32, 28, 'l', 28, 22, 'm', 32, 28, 'l', 36, 22, 0};
const int pict_ic1[] = {'m', 0, 32, 'l', 64, 32, 'm', 38, 32, 'l', 30, 27, 'm', 38, 32, 'l', 30, 37,
                        'm', 32, 12, 'l', 32, 28, 0};
const int pict_ic2[] = {'m', 0, 32, 'l', 64, 32, 'm', 26, 32, 'l', 34, 27, 'm', 26, 32, 'l', 34, 37,
                        'm', 32, 12, 'l', 32, 28, 0};

const SElemView view_C[] = {{pin_C, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_C45[] = {{pin_C45, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_vc[] = {{pin_cc1, pict_vc1, nullptr}, {pin_cc2, pict_vc2, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_ic[] = {{pin_cc1, pict_ic1, nullptr}, {pin_cc2, pict_ic2, nullptr}, {nullptr, nullptr, nullptr}};

constexpr int kPwlTraces = mtV | mtI | mtP | mtState;

}  // namespace

// GetParams binds these entries by position: C must stay first and IC second, and likewise the
// curve and IC in the PWL table below.
CParam CElemC::m_param_c[] = {CParam(pkFormula, "C", "F"), CParam(pkFormula, "IC", "V"), CParam()};
CParam CElemC::m_param_pwl[] = {CParam(pkPWL, "pwl", nullptr), CParam(pkFormula, "IC", "V"), CParam()};

const SElemModel CElemC::m_models_c[] = {
    {"C", mn_C, m_param_c, 0, 1, mtV | mtI | mtP, nullptr},
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kPwlTraces, nullptr},
    {"SubCir", mn_SubCir, nullptr, -2, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemC::m_models_vcc[] = {
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kPwlTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// Two extra variables here against one above: x0 for the capacitor current and x1 for the control
// current that FillMatr and CheckZone address as m_first_extra + 1.
const SElemModel CElemC::m_models_ccc[] = {
    {"PWL", mn_PWL, m_param_pwl, -1, 2, kPwlTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

// The order matters: CalcFunc passes entries 0 and 3 to Switch45 as the straight and the 45-degree
// form of the same capacitor.
const SElemType CElemC::m_elemtype[4] = {
    {"C_C", tn_C_C, CElemC::createcmp, 2, body_c, pict_C, view_C, m_models_c, 1, "Capacitor",
     TextPosBeside(body_c, 18, 12), 10120},
    {"C_VCC", tn_C_VCC, CElemC::createcmp, 4, body_cc, pict_C, view_vc, m_models_vcc, 1,
     "Voltage controlled\ncapacitor", TextPosBeside(body_cc, 18), 10130},
    {"C_CCC", tn_C_CCC, CElemC::createcmp, 4, body_cc, pict_C, view_ic, m_models_ccc, 1,
     "Current controlled\ncapacitor", TextPosBeside(body_cc, 18, 5), 10140},
    {"_C_C45", tn_C_C45, CElemC::createcmp, 2, body_c, pict_C45, view_C45, m_models_c, 2, "Capacitor",
     TextPosBeside(body_c, 32, 32), 10120},
};

// ---- construction -----------------------------------------------------------

CElemC::CElemC(const SElemType* type) : CCmp(type), m_voltage(NAN)
{
    // An empty IC means no starting voltage: mode 0 of CalcFunc turns it into NaN, and the first
    // static solution then sees an open circuit. An IC of 0 would instead force 0 V.
    m_ic.SetFormulaEmpty();
    if (IsPlain()) {
        m_c.SetFormulaVal(1);
        // Capacitances integrated into a charge through the origin.
        m_pwl.SetPWL("V", "C, F", "C(V)", "Q(V)");
    } else if (m_type_no == tn_C_VCC) {
        m_pwl.SetPWL("V", "C, F", "C(V)", "");
    } else if (m_type_no == tn_C_CCC) {
        m_pwl.SetPWL("A", "C, F", "C(I)", "");
    }
}

CElemC::~CElemC() = default;

CCmp* CElemC::createcmp(const SElemType* type)
{
    try {
        return new CElemC(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemC::IsPlain() const
{
    return m_type_no == tn_C_C || m_type_no == tn_C_C45;
}

// Anything but model C reads the curve, also SubCir, so callers test the model first, as FillMatr
// and StampKey do.
double CElemC::Capacitance() const
{
    if (m_model == mn_C)
        return m_c.m_value;
    double k = 0;
    m_pwl.GetKU(&k, nullptr);
    return k;
}

// ---- parameters and file form -------------------------------------------------

bool CElemC::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (IsPlain())
        node->SerializeFormula("c", &m_c);
    if (with_ic)
        node->SerializeFormula("ic", &m_ic);
    return true;
}

// The parameter tables are static and shared by all capacitors. Each call points them at this
// object, so the returned table describes the component that asked last.
CParam* CElemC::GetParams()
{
    m_param_c[0].m_ptr = &m_c;
    m_param_c[1].m_ptr = &m_ic;
    m_param_pwl[0].m_ptr = &m_pwl.m_pwl_text;
    m_param_pwl[1].m_ptr = &m_ic;
    return GetModel()->params;
}

// Without a calc there is nowhere to report to, and the result is plain false.
bool CElemC::CheckParams(CCalc* calc)
{
    // An infinite C is allowed: the capacitor then holds its voltage.
    if (m_model == mn_C && m_c.m_invalid)
        return calc ? calc->SetCmpError(this, "C : formula error") : false;
    return true;
}

int CElemC::GetCmpPinType(int pin)
{
    if (pin < 2)
        return 5;
    return m_type_no == tn_C_VCC ? 2 : 1;
}

// ---- solver -----------------------------------------------------------------

bool CElemC::FillMatr(CCalc* calc)
{
    // The current-sensing path is stamped ahead of the model test, since the control current has
    // to flow whatever the capacitor itself does.
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    if (m_type_no == tn_C_CCC) {
        calc->SetShort(Node(2), Node(3), x + 1, 0);
        calc->SetYzShort(Node(2), Node(3));
    }
    if (m_model != mn_C && m_model != mn_PWL)
        return true;
    const double c = Capacitance();
    if (calc->dynamic) {
        if (std::isinf(c)) {
            calc->SetShort(n1, n2, x, m_voltage);
        } else {
            // x0 = C·dV/dt; in AC the derivative matrix is the imaginary part.
            const double g = calc->transient ? c : c * calc->omega;
            // Row x starts as x0 = 0, and the two derivative entries turn it into x0 + g·d(pin 1)
            // - g·d(pin 2) = 0, hence x0 = g·dV/dt. With 1 µF and V rising by 1 V per ms, x0 is 1
            // mA; in AC at omega = 1000 the same capacitor gets g = 0.001.
            calc->SetOpen(n1, n2, x, 0);
            calc->AddC(x, n1, g);
            calc->AddC(x, n2, -g);
        }
    } else if (!std::isnan(m_voltage)) {
        calc->SetShort(n1, n2, x, m_voltage);
        // A capacitance of 0 would divide by zero, so the entry is left out; an infinite one
        // simply gives 0.
        if (c != 0)
            calc->SetC(x, x, -1 / c);
    } else {
        calc->SetOpen(n1, n2, x, 0);
    }
    return true;
}

// After a static solution that left variables without solution: a recorded
// voltage whose current stays open is dropped, a capacitor without one on an
// undetermined node gets 0 V. False tells the solver that this changed.
bool CElemC::CheckIC(CCalc* calc)
{
    const auto status = [calc](int i) { return calc->status[static_cast<size_t>(i)]; };
    // Whichever branch acts, the next FillMatr stamps the opposite static form: NaN turns the
    // source into an open circuit, 0 turns the open circuit into a 0 V source.
    if (!std::isnan(m_voltage)) {
        if (status(m_first_extra) != 0) {
            m_voltage = NAN;
            calc->SetError(GetFullName() + " : IC removed");
            return false;
        }
    } else if (status(Node(0)) != 0 || status(Node(1)) != 0) {
        m_voltage = 0;
        calc->SetError(GetFullName() + " : IC added");
        return false;
    }
    return true;
}

unsigned CElemC::RunCalls() const
{
    // A plain capacitor takes over its voltage; the rest is its stamp.
    return m_model == mn_C ? static_cast<unsigned>(rc_take) : rc_all;
}

// The key takes the values that FillMatr branches on or stamps. A new input to the stamp belongs
// here too, or two different stamps would share one key. SubCir stamps no capacitance and enters
// 0.
bool CElemC::StampKey(CCalc* calc, std::vector<uint64_t>& key)
{
    const double c = m_model == mn_C || m_model == mn_PWL ? Capacitance() : 0.0;
    ReactiveKey(key, m_type_no, m_model, calc->dynamic != 0, calc->transient, c, m_voltage, calc->omega);
    return true;
}

bool CElemC::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 0:
        // Only a fresh calculation starts from IC; a re-initialisation
        // within a run keeps the recorded voltage.
        if (m_last_model == 0) {
            m_state = 0;
            // An IC of 5 makes the first static solution treat the capacitor as a 5 V source.
            m_voltage = m_ic.IsFormulaEmpty() ? NAN : m_ic.m_value;
        }
        return true;
    case 2:
        // Pin 2 minus pin 1, the sign that the static source in FillMatr and the IC use as well.
        m_voltage = calc->Y[static_cast<size_t>(Node(1))] - calc->Y[static_cast<size_t>(Node(0))];
        return true;
    case 4:
        return CheckIC(calc);
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 14: {
        // The group numbers lie in m_nodes directly behind the node numbers, so the array must
        // hold twice m_node_count entries.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        if (m_node_count >= 4) {
            // The voltage-controlled type ends with groups 1, 1, 2, 3, as its sense pins do not
            // conduct to each other; the current-controlled one with 1, 1, 2, 2, as its zero-volt
            // path joins them.
            groups[2] = 2;
            groups[3] = m_type_no == tn_C_VCC ? 3 : 2;
        }
        return true;
    }
    case 15:
    case 16:
        Switch45(mode, &m_elemtype[0], &m_elemtype[3]);
        return true;
    default:
        return true;
    }
}

bool CElemC::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (m_model != mn_PWL)
        return true;
    const auto Y = [calc](int i) { return calc->Y[static_cast<size_t>(i)]; };
    const double v = Y(Node(1)) - Y(Node(0));
    // Here the segment follows the capacitor's own voltage, which does not jump where two segments
    // meet, so neither m_voltage nor calc->restart is touched.
    if (IsPlain()) {
        if (m_pwl.CheckPWL(v, apply))
            changed = true;
        return true;
    }
    const double control = m_type_no == tn_C_VCC ? Y(Node(3)) - Y(Node(2)) : Y(m_first_extra + 1);
    double ratio = 1;
    // With an outside control, C can change while V stands still, so the voltage itself has to
    // jump. A capacitor at 10 V with a ratio of 0.5 is recorded at 5 V, and the restart makes the
    // solver go on from that value.
    if (CheckControlledZone(m_pwl, control, apply, changed, ratio)) {
        m_voltage = v * ratio;
        calc->restart = true;
    }
    return true;
}

// With store false this gives just the column name. With store true it also copies the recorded
// voltage into IC, so the next fresh calculation starts from it.
AnsiString CElemC::SaveIC(bool store)
{
    if (!store)
        return "IC";
    m_ic.SetFormulaVal(m_voltage);
    AnsiString text;
    add_csv_double(text, "IC", m_voltage);
    return text;
}

void CElemC::CirTools(SCirTools* tools)
{
    if (!tools)
        return;
    if (tools->code == 1) {
        if (tools->capacitors == 0)
            m_ic.SetFormulaEmpty();
        else if (tools->capacitors == 1)
            m_ic.SetFormulaVal(0);
        return;
    }
    if (m_model != mn_C)
        return;
    // With a ratio of 10, 1 µF becomes 100 nF by the plain division and 10 nF by the squared one.
    // The first shortens RC tenfold at unchanged R, the second does the same to the square root of
    // LC at unchanged L.
    double c = m_c.m_value;
    if (tools->code == 4 && tools->constant == 1)
        c /= tools->freqRatio;
    else if (tools->code == 4 && tools->constant == 3)
        c /= tools->freqRatio * tools->freqRatio;
    else if (tools->code == 5)
        c /= tools->impRatio;
    else
        return;
    m_c.SetFormulaVal(c);
}
