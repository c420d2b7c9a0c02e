// CElemO: amplifiers, op-amps and comparators.

#include "ElemO.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "Formula.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {


// Lowers target to value. The negated comparison also holds for a NaN target, so a bound that was
// never set is replaced as well.
void lower_o(double& target, double value)
{
    if (!(target <= value))
        target = value;
}

// The comparator's initial state. Any other stored value is no state of
// the output, so it is refused with an error text and the member kept.
void serialize_state(CXMLNode* node, const CCmp& cmp, int& member)
{
    // Storing writes the member as it stands. On loading, a missing attribute leaves the member
    // alone, and a value such as 2 is refused; during a preview the refusal adds no error text.
    if (node->m_store) {
        node->CreateAttributeInt("comp_ic", member);
        return;
    }
    if (!node->AttributeExists("comp_ic"))
        return;
    const int v = node->GetAttributeInt("comp_ic", member);
    if (v == 0 || v == 1)
        member = v;
    else if (!global_preview)
        AddNodeError(node, cmp.m_name + " : IC out of range = " + node->GetAttribute("comp_ic", ""));
}

}  // namespace

// ---- construction -------------------------------------------------------------

CElemO::CElemO(const SElemType* type) : CCmp(type), m_y(NAN)
{
    // m_in2 is the factor of pin 3 in the input V(pin 1) + m_in2·V(pin 3) that GetInput and SetK
    // form. With 3 V and 1 V it gives 3 V for 0, 4 V for 1 and 2 V for -1. O_VCG and O_CCG need 0
    // because their pins 3 and 4 belong to the control side.
    switch (m_type_no) {
    case tn_O_O:
    case tn_O_O_COMP:
    case tn_O_VCG:
    case tn_O_CCG:
        m_in2 = 0;
        break;
    case tn_O_OS:
        m_in2 = 1;
        break;
    default:
        m_in2 = -1;
        break;
    }
    // With m_voltIn false the input is the current held in the extra variable x + 1. With
    // m_voltOut false the extra variable x is itself the output quantity, a current.
    m_voltIn = m_type_no != tn_O_CV && m_type_no != tn_O_CC;
    m_voltOut = m_type_no != tn_O_VC && m_type_no != tn_O_VCD && m_type_no != tn_O_CC;
    // A non-zero kind means that x holds an output difference and that FillMatr rewrites the rows
    // of the output pins: 1 relates pin 2 to pin 4, 2 places pins 2 and 4 around pin 5.
    m_outKind = m_type_no == tn_O_REF ? 1 : m_type_no == tn_O_FD ? 2 : 0;
    // The palette's comparators are the amplifiers with that model.
    if (m_type_no == tn_O_O_COMP || m_type_no == tn_O_OD_COMP)
        m_model = mn_Comparator;

    // An infinite K is a regular value here: SetK turns it into the condition that the input is
    // zero. The single-input types start with a gain of 1 instead.
    m_k.SetFormulaVal(m_type_no == tn_O_O || m_type_no == tn_O_O_COMP ? 1 : INFINITY);
    m_f1.SetFormulaVal(INFINITY);
    m_hi.SetFormulaVal(m_voltOut ? 15 : 1);
    m_lo.SetFormulaVal(m_voltOut ? -15 : -1);
    m_hyst.SetFormulaVal(0.1);
    m_delay.SetFormulaVal(0);
    // An empty IC differs from 0. Mode 0 turns it into a NaN m_y, which lets a Linear with a
    // finite f1 start from its plain gain, while an IC of 0 holds its output at 0 for the static
    // solution.
    m_icLin.SetFormulaEmpty();
    m_icOpAmp.SetFormulaVal(0);
    m_icFunc.SetFormulaVal(0);
    // These are the names a function text can use. CalculateY and mode 12 look them up by name and
    // write the time and the input into them before each evaluation.
    m_vars.AddVar("t", nkDouble, 0);
    m_vars.AddVar("x", nkDouble, 0);

    // The units follow the input and output quantities. O_VCG and O_CCG pass an empty last text
    // because their curve yields a gain for the path from pin 1 to pin 2, not an output value.
    switch (m_type_no) {
    case tn_O_VCG:
        m_pwl.SetPWL("V", "K, V/V", "K(V)", "");
        break;
    case tn_O_CCG:
        m_pwl.SetPWL("A", "K, V/V", "K(I)", "");
        break;
    case tn_O_VC:
    case tn_O_VCD:
        m_pwl.SetPWL("V", "K, A/V", "K(V)", "I(V)");
        break;
    case tn_O_CV:
        m_pwl.SetPWL("A", "K, V/A", "K(I)", "V(I)");
        break;
    case tn_O_CC:
        m_pwl.SetPWL("A", "K, A/A", "K(I)", "I(I)");
        break;
    default:
        m_pwl.SetPWL("V", "K, V/V", "K(V)", "V(V)");
        break;
    }
    m_state = 0;
}

CElemO::~CElemO() = default;

// Running out of memory becomes a null result here, so that exception does not reach the caller.
// The element is not kept anywhere in this function.
CCmp* CElemO::createcmp(const SElemType* type)
{
    try {
        return new CElemO(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// For these two types the PWL curve supplies the gain and the control quantity selects its
// segment. FillMatr and CheckZone therefore branch on this before they look at m_model.
bool CElemO::IsGainControlled() const
{
    return m_type_no == tn_O_VCG || m_type_no == tn_O_CCG;
}

// Without a pole the output follows the input at once, so CheckState moves the limit state.
// IsDynamicOpAmp excludes this case and leaves it to CheckZone; the two are never both true. A K
// of 0 belongs to neither, since its output is a constant 0.
bool CElemO::IsStaticOpAmp() const
{
    return m_model == mn_OpAmp && m_k.m_value != 0 && std::isinf(m_f1.m_value);
}

bool CElemO::IsDynamicOpAmp() const
{
    const double f1 = m_f1.m_value;
    return m_model == mn_OpAmp && m_k.m_value != 0 && f1 > 0 && std::isfinite(f1);
}

// The unknown that row x determines: the voltage of pin 2 for a plain voltage output, otherwise x
// itself, as an output current or as the output difference of O_REF and O_FD. The limits and the
// initial condition apply to this same variable.
int CElemO::OutVar() const
{
    return m_voltOut && m_outKind == 0 ? Node(1) : m_first_extra;
}

// An index outside the solution vector reads as 0, so the callers need no check of their own
// before the first solution or for a negative index.
double CElemO::At(const CCalc* calc, int i)
{
    return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0;
}

double CElemO::GetInput(const CCalc* calc) const
{
    if (!m_voltIn)
        return At(calc, m_first_extra + 1);
    double v = At(calc, Node(0));
    if (m_in2 != 0)
        v += m_in2 * At(calc, Node(2));
    return v;
}

// ---- parameters and file form -------------------------------------------------

bool CElemO::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // The common part is all that O_VCG stores; none of the attributes below are read or written
    // for it.
    if (m_type_no == tn_O_VCG)
        return true;
    node->SerializeFormula("k", &m_k);
    node->SerializeFormula("f1", &m_f1);
    node->SerializeFormula("hi", &m_hi);
    node->SerializeFormula("lo", &m_lo);
    node->SerializeFormula("hyst", &m_hyst);
    SerializeSafe(node, "f", m_func);
    node->SerializeFormula("delay", &m_delay);
    // The initial conditions of all the models are handled together, whatever model is selected,
    // so switching the model does not lose the others.
    if (with_ic) {
        serialize_state(node, *this, m_icComp);
        node->SerializeFormula("func_ic", &m_icFunc);
        node->SerializeFormula("opamp_ic", &m_icOpAmp);
        node->SerializeFormula("ic", &m_icLin);
    }
    return true;
}

// Translates a parameter name from the tables at the end into the address of this object's member.
// Vhi and Ihi lead to the same field, as do Vlo and Ilo. IC depends on the current model and is an
// int for the comparator but a formula for the others. A name unknown here yields null, so a new
// table entry needs an entry here too.
void* CElemO::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    const SEntry entries[] = {
        {"K", &m_k},           {"f1", &m_f1},       {"Vhi", &m_hi},      {"Ihi", &m_hi},
        {"Vlo", &m_lo},        {"Ilo", &m_lo},      {"Hysteresis", &m_hyst},
        {"Delay", &m_delay},   {"f", &m_func},      {"pwl", &m_pwl.m_pwl_text},
    };
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    if (std::strcmp(name, "IC") != 0)
        return nullptr;
    switch (m_model) {
    case mn_OpAmp: return &m_icOpAmp;
    case mn_Comparator: return &m_icComp;
    case mn_Function: return &m_icFunc;
    default: return &m_icLin;
    }
}

CParam* CElemO::GetParams()
{
    // The parameter tables are static and shared by all CElemO objects, so every call points them
    // at this object. The pointers serve this object only until GetParams runs on another one, and
    // the IC pointer goes stale when the model changes. Each table ends at the entry without a
    // name.
    CParam* const tables[] = {m_param_lin,    m_param_opamp,    m_param_comp,    m_param_func,   m_param_pwl,
                              m_param_lin_vc, m_param_opamp_vc, m_param_comp_vc, m_param_func_c, m_param_lin_cv,
                              m_param_opamp_cv, m_param_comp_cv, m_param_lin_cc, m_param_opamp_cc,
                              m_param_comp_cc};
    for (CParam* table : tables)
        for (CParam* p = table; p->m_name; ++p)
            p->m_ptr = Member(p->m_name);
    return GetModel()->params;
}

bool CElemO::CheckParams(CCalc* calc)
{
    // Checking goes on after a failure, so several parameters can be reported in one call. Without
    // a calc the result is still correct, but no text is set.
    bool ok = true;
    const auto fail = [&](const AnsiString& text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    // One text per parameter: its first failing condition. A NaN fails the
    // bound.
    const auto check = [&](const CFormula& f, const char* name, bool infinite, bool negative) {
        const AnsiString n(name);
        if (f.m_invalid)
            fail(n + " : formula error");
        else if (infinite && std::isinf(f.m_value))
            fail(n + " = infinite");
        else if (negative && !(f.m_value >= 0))
            fail(n + " < 0");
    };
    // The order of the two limits is compared only when both formulas are valid, so a formula
    // error does not cause a second, misleading text. Equal limits pass; a NaN in either fails.
    const auto limits = [&]() {
        const char* hi = m_voltOut ? "Vhi" : "Ihi";
        const char* lo = m_voltOut ? "Vlo" : "Ilo";
        check(m_hi, hi, true, false);
        check(m_lo, lo, true, false);
        if (!m_hi.m_invalid && !m_lo.m_invalid && !(m_lo.m_value <= m_hi.m_value))
            fail(AnsiString(hi) + " < " + lo);
    };
    switch (m_model) {
    case mn_Linear:
    case mn_OpAmp:
        // K may be infinite or negative. f1 may be infinite, meaning no pole, or 0, which
        // FillModel treats as a constant zero output.
        check(m_k, "K", false, false);
        check(m_f1, "f1", false, true);
        if (m_model == mn_OpAmp) {
            limits();
            check(m_icOpAmp, "IC", false, false);
        }
        break;
    case mn_Comparator:
        check(m_hyst, "Hysteresis", true, true);
        limits();
        check(m_delay, "Delay", true, true);
        break;
    case mn_Function:
        check(m_icFunc, "IC", true, false);
        break;
    default:
        break;
    }
    return ok;
}

// ---- solver -------------------------------------------------------------------

void CElemO::SetK(CCalc* calc, double k)
{
    // Builds row x as out - K·in = 0. An infinite K drops the output term and leaves -in = 0, the
    // ideal op-amp's condition; the sign of an infinite K then matters only in LeavesLimit.
    const int x = m_first_extra;
    if (std::isfinite(k))
        calc->SetB(x, OutVar(), 1);
    const double c = std::isinf(k) ? -1 : -k;
    // The inputs are added on top of the output term because they may share its node. With K =
    // 1000 and pin 3 tied to the output, that node collects 1 + 1000 = 1001 and pin 1 gets -1000,
    // so out = 1000/1001·V(pin 1).
    if (m_voltIn) {
        calc->AddB(x, Node(0), c);
        if (m_in2 != 0)
            calc->AddB(x, Node(2), c * m_in2);
    } else {
        calc->AddB(x, x + 1, c);
    }
}

bool CElemO::FillMatr(CCalc* calc)
{
    const int n2 = Node(1), x = m_first_extra;
    const bool first = calc->fill_pass == 0;
    // The gain-controlled types are stamped completely in the first pass. K comes from the curve
    // segment that CheckZone selected last; the offset u is not used because the curve is a gain.
    if (IsGainControlled()) {
        if (!first)
            return true;
        double k = 0, u = 0;
        m_pwl.GetKU(&k, &u);
        SetK(calc, k);
        if (!calc->CheckOut(n2, this, -1))
            return false;
        calc->SetB(n2, x, 1);
        // The control current of O_CCG flows through a short between pins 3 and 4. Its value
        // appears as x + 1, where CheckZone reads it.
        if (m_type_no == tn_O_CCG) {
            calc->SetShort(Node(2), Node(3), x + 1, 0);
            calc->SetYzShort(Node(2), Node(3));
        }
        return true;
    }
    if (m_outKind == 0) {
        // x is the output current and enters the equation of pin 2. A voltage output also has to
        // pass CheckOut, as it fixes the node's potential; a current output does not fix it. For
        // O_VCD the same current returns through pin 4, hence the opposite sign.
        if (first) {
            if (m_voltOut && !calc->CheckOut(n2, this, -1))
                return false;
            calc->SetB(n2, x, 1);
            if (m_type_no == tn_O_VCD)
                calc->SetB(Node(3), x, -1);
        }
    } else if (!first) {
        // The output rows replace the nodes' equations after every other
        // stamp.
        const int n4 = Node(3);
        if (m_outKind == 1) {
            if (!calc->CheckOut(n2, this, -1))
                return false;
            // The potential of pin 2 is tied to that of pin 4 plus the difference x. Writing this
            // row in the first pass would let later stamps of other elements add to it.
            calc->ClearB(n2);
            calc->AddB(n2, n4, -1);
            calc->AddB(n2, x, -1);
        } else {
            const int n5 = Node(4);
            if (!calc->CheckOut(n2, this, -1) || !calc->CheckOut(n4, this, -1))
                return false;
            // Each output takes half of x, with opposite signs, so x cancels in the sum of both
            // rows and pin 5 alone sets the common level of pins 2 and 4.
            calc->ClearB(n2);
            calc->AddB(n2, n5, -1);
            calc->AddB(n2, x, 0.5);
            calc->ClearB(n4);
            calc->AddB(n4, n5, -1);
            calc->AddB(n4, x, -0.5);
        }
    }
    // The model's own row x is written once, in the first pass; later passes touch only the output
    // rows above.
    return first ? FillModel(calc) : true;
}

bool CElemO::FillModel(CCalc* calc)
{
    const int n1 = Node(0), n3 = Node(2), x = m_first_extra, out = OutVar();
    const double hi = m_hi.m_value, lo = m_lo.m_value;
    switch (m_model) {
    case mn_Function:
        if (!m_voltIn) {
            calc->SetShort(n3, n1, x + 1, 0);
            calc->SetYzShort(n3, n1);
        }
        calc->SetB(x, out, 1);
        // In AC the function is replaced by its slope m_gainLin, so mode 12 has to run before this
        // fill. Otherwise row x is a signal row with out as its unknown, and mode 7 supplies the
        // value.
        if (!calc->transient && calc->dynamic)
            SetK(calc, m_gainLin);
        else
            calc->SetYsignal(x);
        return true;
    case mn_PWL: {
        if (!m_voltIn) {
            calc->SetShort(n1, n3, x + 1, 0);
            calc->SetYzShort(n1, n3);
        }
        // The active segment gives out = k·in + u. With k = 2 and u = 1, an input of 3 yields 7;
        // the row holds out - 2·in on the left and 1 on the right.
        double k = 0, u = 0;
        m_pwl.GetKU(&k, &u);
        SetK(calc, k);
        calc->SetU(x, u);
        return true;
    }
    case mn_Linear:
    case mn_OpAmp: {
        if (!m_voltIn) {
            if (!calc->SetV(n1, n3, x + 1, 0))
                return calc->SetCmpError(this, static_cast<const char*>(nullptr));
            calc->SetYzShort(n1, n3);
        }
        // Only the op-amp has limits; a Linear taken over from an op-amp
        // within a run must not stay clamped.
        const int state = m_model == mn_OpAmp ? m_state : 0;
        const double k = m_k.m_value, f1 = m_f1.m_value;
        // At a limit the output is a fixed source and the input no longer enters the row. The
        // input then has to be watched by LeavesLimit, since the output can no longer show that
        // the limit has ended.
        if (state != 0) {
            calc->SetB(x, out, 1);
            calc->SetU(x, state > 0 ? hi : lo);
        } else if (k == 0 || f1 <= 0) {
            calc->SetB(x, out, 1);
        } else if (std::isinf(f1)) {
            SetK(calc, k);
        } else if (!calc->dynamic) {
            // A static solution with a finite f1 holds the output at m_y, the initial condition or
            // the last solved value. NaN means that nothing is prescribed, and the steady state
            // out = K·in applies.
            if (std::isnan(m_y)) {
                SetK(calc, k);
            } else {
                calc->SetB(x, out, 1);
                calc->SetU(x, m_y);
            }
        } else {
            // out + c dout/dt = K in: the pole at f1 / |K|.
            double c = 0.5 / f1 / kEnginePi;
            if (std::isfinite(k))
                c *= std::fabs(k);
            // In AC the derivative becomes a factor jω, so the stamp needs ω·c in place of c.
            if (!calc->transient)
                c *= calc->omega;
            SetK(calc, k);
            calc->SetC(x, out, c);
        }
        return true;
    }
    case mn_Comparator:
        if (!m_voltIn) {
            calc->SetShort(n1, n3, x + 1, 0);
            calc->SetYzShort(n1, n3);
        }
        calc->SetB(x, out, 1);
        // Between switching events the output is a constant source and the input has no influence
        // on the matrix. CheckZone and CalcNewStep are what change m_state.
        calc->SetU(x, m_state == 1 ? hi : lo);
        return true;
    default:
        return true;
    }
}

// Evaluates the function text at time t and input x and leaves the result in y. A failed
// evaluation is reported on this element with the text from m_global_errstr.
bool CElemO::CalculateY(CCalc* calc, double t, double x, double& y)
{
    if (SVar* v = m_vars.FindVar("t"))
        SetDoubleNumber(&v->elements[0], t);
    if (SVar* v = m_vars.FindVar("x"))
        SetDoubleNumber(&v->elements[0], x);
    if (formula(m_func_parsed, m_func, y, calc->GetExprDoc(), &m_vars, calc->GetExprCmps(this), true, nullptr, nullptr, false, 0,
                false, nullptr))
        return true;
    return calc->SetCmpError(this, m_global_errstr);
}

bool CElemO::CalcFunc(CCalc* calc, int mode, double t)
{
    // The modes are stages of one calculation that share m_y, m_state and m_gainLin: 0 sets the
    // start values, 5 stamps the matrix, 6 and 7 supply the function's value, 2 takes over the
    // solved output. Modes not handled here succeed without doing anything.
    if (mode > 14)
        return true;
    const double hi = m_hi.m_value, lo = m_lo.m_value;
    switch (mode) {
    case 0:
        switch (m_model) {
        case mn_Function:
            // If the previous model was already a function, its last value is kept; otherwise the
            // function starts from its own IC.
            if (m_last_model != mn_Function)
                m_y = m_icFunc.m_value;
            break;
        case mn_Linear:
            // The IC counts only when there was no model before. A Linear or op-amp that replaces
            // another model continues from the m_y already stored.
            if (m_last_model == 0) {
                m_state = 0;
                m_y = m_icLin.IsFormulaEmpty() ? NAN : m_icLin.m_value;
            }
            break;
        case mn_OpAmp:
            if (m_last_model == 0) {
                m_state = 0;
                m_y = m_icOpAmp.m_value;
                if (std::isnan(m_y))
                    break;
                // An IC on or beyond a limit starts clamped there: with Vhi = 15 an IC of 20 gives
                // state 1 and an output of 15. A NaN IC has left the switch before this test and
                // starts in the linear state.
                if (CompareValues(m_y, lo) <= 0) {
                    m_state = -1;
                    m_y = lo;
                } else if (CompareValues(m_y, hi) >= 0) {
                    m_state = 1;
                    m_y = hi;
                }
            }
            break;
        case mn_Comparator:
            if (m_last_model != mn_Comparator) {
                // Equal actual and pending states mean that no change is waiting, so CalcNewStep
                // has nothing to schedule at the start.
                m_pendTime = 0;
                m_pendState = m_state = m_icComp;
            }
            break;
        default:
            break;
        }
        return true;
    case 2:
        // The function is left out because its m_y is the source of the output and not a reading
        // of it.
        if (m_model != mn_Function && calc)
            m_y = At(calc, OutVar());
        return true;
    case 4:
        // When the solver marks row x with status 255, the prescribed output of a Linear is given
        // up. With m_y at NaN the next static fill uses the plain gain; the false result and the
        // text report the change.
        if (m_model == mn_Linear && !std::isnan(m_y) && static_cast<size_t>(m_first_extra) < calc->status.size() &&
            calc->status[static_cast<size_t>(m_first_extra)] == 255) {
            m_y = NAN;
            calc->SetError(GetFullName() + " : IC removed");
            return false;
        }
        return true;
    case 5:
        return FillMatr(calc);
    case 6:
        // Mode 6 computes the value from the input in the present solution and mode 7 writes it to
        // the signal row, so 6 has to come first.
        return m_model != mn_Function || CalculateY(calc, t, GetInput(calc), m_y);
    case 7:
        if (m_model == mn_Function)
            calc->SetY(m_first_extra, m_y);
        return true;
    case 12: {
        // Finds the slope of the function at the present input, so the operating point must
        // already be in the solution when this mode runs.
        if (m_model != mn_Function)
            return true;
        m_gainLin = 0;
        if (SVar* v = m_vars.FindVar("t"))
            SetDoubleNumber(&v->elements[0], t);
        if (SVar* v = m_vars.FindVar("x"))
            SetDoubleNumber(&v->elements[0], GetInput(calc));
        return calc->LinearizeFunction(m_func, calc->GetExprCmps(this), &m_vars, &m_gainLin, 1);
    }
    case 14: {
        // The group numbers are stored behind the node numbers in m_nodes, which therefore needs
        // room for twice m_node_count. Pins joined by a current path share a number: 1 and 3 of a
        // current input, 3 and 4 of O_CCG, 2 and 4 of O_VCD. Outputs that work against ground get
        // 0.
        int* groups = m_nodes.data() + m_node_count;
        static const int kGroups[][5] = {{1, 0, 0, 0, 0}, {1, 0, 2, 0, 0}, {1, 0, 2, 3, 0}, {1, 0, 2, 2, 0},
                                         {1, 3, 2, 3, 0}, {1, 0, 1, 0, 0}, {1, 0, 2, 0, 3}};
        int row = 0;
        switch (m_type_no) {
        case tn_O_OD: case tn_O_OD_COMP: case tn_O_OS: case tn_O_VC: row = 1; break;
        case tn_O_REF: case tn_O_VCG: row = 2; break;
        case tn_O_CCG: row = 3; break;
        case tn_O_VCD: row = 4; break;
        case tn_O_CV: case tn_O_CC: row = 5; break;
        case tn_O_FD: row = 6; break;
        default: break;
        }
        for (int i = 0; i < m_node_count && i < 5; ++i)
            groups[i] = kGroups[row][i];
        return true;
    }
    default:
        return true;
    }
}

// Tells whether the input has come back far enough for a clamped op-amp to be linear again. With K
// = 1000 and Vhi = 15 the upper limit ends below 15 mV. A negative K reverses the comparison, and
// an infinite K leaves just the sign of the input to test. An input exactly on the boundary stays
// clamped.
bool CElemO::LeavesLimit(double in) const
{
    const double k = m_k.m_value;
    if (std::isinf(k)) {
        const bool up = m_state > 0;
        return (k > 0) == up ? in < 0 : in > 0;
    }
    if (k > 0)
        return m_state > 0 ? in < m_hi.m_value / k : in > m_lo.m_value / k;
    if (k < 0)
        return m_state > 0 ? in > m_hi.m_value / k : in < m_lo.m_value / k;
    return false;
}

bool CElemO::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    // changed is raised but never cleared, so one flag can collect the results of several calls;
    // the caller has to reset it. With apply false the element's own state stays as it is.
    if (!calc || calc->Y.empty())
        return true;  // no solution to read yet
    if (IsGainControlled()) {
        const double c = m_type_no == tn_O_VCG ? At(calc, Node(3)) - At(calc, Node(2)) : At(calc, m_first_extra + 1);
        if (m_pwl.CheckPWL(c, apply))
            changed = true;
        return true;
    }
    const double in = GetInput(calc);
    switch (m_model) {
    case mn_PWL:
        if (m_pwl.CheckPWL(in, apply))
            changed = true;
        break;
    case mn_Comparator: {
        const double h = m_hyst.m_value;
        int s = m_state;
        // The band is centered on zero. A hysteresis of 0.1 switches to high above 0.05 and to low
        // below -0.05; in between, the current state remains.
        if (m_state == 0 && in - h / 2 > 0)
            s = 1;
        else if (m_state == 1 && in + h / 2 < 0)
            s = 0;
        // The comparison is with the pending state, so a change already waiting is neither
        // reported again nor given a later switching time.
        if (s == m_pendState)
            break;
        changed = true;
        if (!apply)
            break;
        // A crossing back before the delay ends re-arms the old state.
        m_pendState = s;
        // With a delay, m_state and thus the output keep their value until CalcNewStep reaches
        // m_pendTime. Without one, the new state applies at once.
        if (m_delay.m_value > 0)
            m_pendTime = calc->t + m_delay.m_value;
        else
            m_state = s;
        break;
    }
    case mn_OpAmp: {
        if (!IsDynamicOpAmp())
            break;
        // The limits clamp the output variable, so that is what is tested
        // (for O_FD the differential output, not pin 2's voltage).
        if (m_state != 0) {
            // Leaving a limit is judged by the input and entering one by the output, because a
            // clamped output always sits at its limit.
            if (LeavesLimit(in)) {
                changed = true;
                if (apply)
                    m_state = 0;
            }
            break;
        }
        const double out = At(calc, OutVar());
        double d = out;
        calc->sum_new(d, -m_hi.m_value);
        if (d > 0) {
            changed = true;
            if (apply)
                m_state = 1;
            break;
        }
        d = out;
        calc->sum_new(d, -m_lo.m_value);
        if (d < 0) {
            changed = true;
            if (apply)
                m_state = -1;
        }
        break;
    }
    default:
        break;
    }
    return true;
}

bool CElemO::CheckState(CCalc* calc, bool apply)
{
    if (!calc || !IsStaticOpAmp() || calc->Y.empty())
        return false;
    const int out = OutVar();
    // A linear output beyond a limit is clamped there, and a clamped one is released by its input.
    // Each call makes at most one move, so going from one limit to the other through these tests
    // takes a new solution in between.
    if (m_state == 0) {
        double d = At(calc, out);
        calc->sum_new(d, -m_hi.m_value);
        if (d > 0) {
            if (apply)
                m_state = 1;
            return true;
        }
        d = At(calc, out);
        calc->sum_new(d, -m_lo.m_value);
        if (d < 0) {
            if (apply)
                m_state = -1;
            return true;
        }
    } else if (LeavesLimit(GetInput(calc))) {
        if (apply)
            m_state = 0;
        return true;
    }
    // The step below is a forced move and not a test, so a call without apply ends here and
    // reports no change.
    if (!apply)
        return false;
    // If the solver marks the output variable with status 255, the state is moved although no
    // limit test asked for it: 0 and -1 go to 1, and 1 goes to -1.
    if (out > 0 && out < calc->size && calc->status[static_cast<size_t>(out)] == 255) {
        m_state = m_state == 1 ? -1 : 1;
        return true;
    }
    return false;
}

// Offers the range -1 to 1 for the op-amp whose state CheckState manages. For everything else the
// result is false and min and max are left untouched.
bool CElemO::GetMinMaxState(int& min, int& max)
{
    if (!IsStaticOpAmp())
        return false;
    min = -1;
    max = 1;
    return true;
}

void CElemO::CalcNewStep(CCalc*, double t, double& next_time, double& max_step, double&)
{
    const double d = m_delay.m_value;
    if (m_model != mn_Comparator || !(d > 0))
        return;
    // The waiting state takes effect at the first step that reaches m_pendTime. If nothing is
    // waiting, both states are equal and the assignment changes nothing.
    if (CompareValues(t, m_pendTime) >= 0) {
        m_state = m_pendState;
        return;
    }
    // While a change is waiting, the next time point is pulled forward to the switching time so
    // that a step does not run past it, and no step may be longer than the delay.
    if (m_state != m_pendState) {
        lower_o(next_time, m_pendTime);
        lower_o(max_step, d);
    }
}

// With store false the result just tells whether the model has an initial condition; PWL and
// SubCir return an empty text. With store true the IC is overwritten by the present output, so a
// formula entered there becomes a plain number.
AnsiString CElemO::SaveIC(bool store)
{
    AnsiString text;
    CFormula* ic = nullptr;
    switch (m_model) {
    case mn_Linear: ic = &m_icLin; break;
    case mn_OpAmp: ic = &m_icOpAmp; break;
    case mn_Function: ic = &m_icFunc; break;
    case mn_Comparator:
        if (!store)
            return "IC";
        // The state in force is saved, not the pending one, so a change still waiting for its
        // delay is not part of the stored IC.
        m_icComp = m_state == 1 ? 1 : 0;
        add_csv(text, "IC", m_icComp ? "High" : "Low");
        return text;
    default:
        return text;
    }
    if (!store)
        return "IC";
    // Before any solution there is no output to keep: the IC stays.
    if (std::isnan(m_y)) {
        add_csv(text, "IC", ic->OutFormulaVal());
        return text;
    }
    ic->SetFormulaVal(m_y);
    add_csv_double(text, "IC", m_y);
    return text;
}

bool CElemO::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    // The voltage is measured from node 0 to pin 2, even for a current output, where OutVar would
    // name x instead. For O_REF and O_FD the variable x takes the place of a node, so the trace
    // shows the output difference.
    node_a = 0;
    node_b = m_outKind == 0 ? Node(1) : m_first_extra;
    extra = m_first_extra;
    factor = 0;
    return true;
}

void CElemO::CirTools(SCirTools* tools)
{
    if (!tools || tools->code != 1)
        return;
    // The two settings act independently. With amplifiers at 0 just the Linear's IC is removed and
    // the op-amp keeps its own; other values than 0 and 1 leave both as they are.
    if (tools->amplifiers == 0) {
        m_icLin.SetFormulaEmpty();
    } else if (tools->amplifiers == 1) {
        m_icLin.SetFormulaVal(0);
        m_icOpAmp.SetFormulaVal(0);
    }
    if (tools->functions == 0)
        m_icFunc.SetFormulaVal(0);
}

// ---- type records -------------------------------------------------------------

namespace {

// The position in each array is the pin number less one, which is also the index passed to Node().
// Alternative layouts may move a pin on the drawing but must keep this order, because the stamps
// rely on it.
CPin pin_2_o[2] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};
CPin pin_3[3] = {CPin({0, 0}, 0, false), CPin({3, 1}, 2, true), CPin({0, 2}, 0, false)};
CPin pin_ref_0[4] = {CPin({0, 0}, 0, false), CPin({3, 1}, 2, true), CPin({0, 2}, 0, false), CPin({2, 3}, 3, false)};
// The mirrored layout exchanges the places of pins 1 and 3; pin 1 is still the first entry.
CPin pin_ref_1[4] = {CPin({0, 2}, 0, false), CPin({3, 1}, 2, true), CPin({0, 0}, 0, false), CPin({2, 3}, 3, false)};
CPin pin_fd_0[5] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true), CPin({0, 2}, 0, false), CPin({3, 2}, 2, false),
                    CPin({0, 1}, 0, false)};
CPin pin_fd_1[5] = {CPin({0, 0}, 0, false), CPin({3, 2}, 2, true), CPin({0, 2}, 0, false), CPin({3, 0}, 2, false),
                    CPin({0, 1}, 0, false)};
CPin pin_vcd_0[4] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true), CPin({0, 2}, 0, false), CPin({3, 2}, 2, false)};
CPin pin_vcd_1[4] = {CPin({0, 0}, 0, false), CPin({3, 2}, 2, true), CPin({0, 2}, 0, false), CPin({3, 0}, 2, false)};
CPin pin_4_0[4] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false)};
CPin pin_4_1[4] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};

// Opposite corners in grid units, also used to place the texts. The width of 3 in body_3
// corresponds to 96 drawing units.
constexpr TPoint body_2_o[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_3[2] = {{0, 0}, {3, 2}};
constexpr TPoint body_4[2] = {{0, 0}, {3, 3}};

// Drawing units are 1/32 of a grid unit. The triangle points at the
// output; "+" marks pin 1, "-" pin 3.
#define ZQ9_TRI2 'm', 0, 0, 'l', 16, 0, 'm', 16, -16, 'l', 48, 0, 'l', 16, 16, 'l', 16, -16, 'm', 48, 0, 'l', 64, 0
// The line ends must meet the pins of pin_3: (0, 64) is pin 3 at grid {0, 2} and (96, 32) is pin 2
// at {3, 1}. The macros end without a comma, and each picture adds the closing 0 itself.
#define ZQ9_TRI3                                                                                           \
    'm', 0, 0, 'l', 16, 0, 'm', 0, 64, 'l', 16, 64, 'm', 16, -8, 'l', 80, 32, 'l', 16, 72, 'l', 16, -8, 'm', \
        80, 32, 'l', 96, 32, 's', 24, 0, 8, '+'
#define ZQ9_MINUS 's', 24, 64, 8, '-'
#define ZQ9_PLUS3 's', 24, 64, 8, '+'
#define ZQ9_CURRENT_OUT 'm', 88, 28, 'l', 94, 32, 'l', 88, 36
#define ZQ9_CURRENT_IN 'm', 4, 28, 'l', 4, 36

const int pict_2_o[] = {ZQ9_TRI2, 0};
const int pict_2_comp[] = {ZQ9_TRI2, 'm', 24, 4, 'l', 30, 4, 'l', 30, -4, 'l', 36, -4, 0};
const int pict_3[] = {ZQ9_TRI3, ZQ9_MINUS, 0};
const int pict_3_comp[] = {ZQ9_TRI3, ZQ9_MINUS, 'm', 36, 36, 'l', 44, 36, 'l', 44, 28, 'l', 52, 28, 0};
const int pict_3s[] = {ZQ9_TRI3, ZQ9_PLUS3, 0};
const int pict_ref[] = {ZQ9_TRI3, ZQ9_MINUS, 'm', 64, 40, 'l', 64, 96, 0};
const int pict_fd[] = {'m', 0, 0, 'l', 16, 0, 'm', 0, 64, 'l', 16, 64, 'm', 0, 32, 'l', 16, 32, 'm', 16, -8,
                       'l', 80, 32, 'l', 16, 72, 'l', 16, -8, 'm', 60, 20, 'l', 96, 0, 'm', 60, 44, 'l', 96, 64, 0};
const int pict_vc[] = {ZQ9_TRI3, ZQ9_MINUS, ZQ9_CURRENT_OUT, 0};
const int pict_cv[] = {ZQ9_TRI3, ZQ9_CURRENT_IN, 0};
const int pict_cc[] = {ZQ9_TRI3, ZQ9_CURRENT_IN, ZQ9_CURRENT_OUT, 0};
const int pict_4[] = {ZQ9_TRI2, 'm', 0, 32, 'l', 64, 32, 'm', 32, 32, 'l', 32, 10, 0};
const int pict_vcd[] = {'m', 0, 0, 'l', 16, 0, 'm', 0, 64, 'l', 16, 64, 'm', 16, -8, 'l', 80, 32, 'l', 16, 72,
                        'l', 16, -8, 'm', 60, 20, 'l', 96, 0, 'm', 60, 44, 'l', 96, 64, ZQ9_MINUS, 0};
// Model pictures: a step for the comparator, "f" for the function.
const int pict_comp2[] = {'m', 24, 4, 'l', 30, 4, 'l', 30, -4, 'l', 36, -4, 0};
const int pict_f2[] = {'s', 28, 0, 8, 'f', 0};
const int pict_comp3[] = {'m', 36, 36, 'l', 44, 36, 'l', 44, 28, 'l', 52, 28, 0};
const int pict_f3[] = {'s', 40, 32, 8, 'f', 0};

#undef ZQ9_CURRENT_IN
#undef ZQ9_CURRENT_OUT
#undef ZQ9_PLUS3
#undef ZQ9_MINUS
#undef ZQ9_TRI3
#undef ZQ9_TRI2

// Each list ends with an entry of three null pointers. A second entry is the mirrored layout with
// its own pin array.
const SElemView view_2_o[] = {{pin_2_o, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_3[] = {{pin_3, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_ref[] = {{pin_ref_0, nullptr, nullptr}, {pin_ref_1, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_fd[] = {{pin_fd_0, nullptr, nullptr}, {pin_fd_1, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_vcd[] = {{pin_vcd_0, nullptr, nullptr}, {pin_vcd_1, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const int pict_vcg_0[] = {'s', 8, 40, 6, '+', 0};
const int pict_vcg_1[] = {'s', 56, 40, 6, '+', 0};
const int pict_ccg_0[] = {'m', 36, 32, 'l', 30, 28, 'm', 36, 32, 'l', 30, 36, 0};
const int pict_ccg_1[] = {'m', 28, 32, 'l', 34, 28, 'm', 28, 32, 'l', 34, 36, 0};
const SElemView view_vcg[] = {{pin_4_0, pict_vcg_0, nullptr}, {pin_4_1, pict_vcg_1, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_ccg[] = {{pin_4_0, pict_ccg_0, nullptr}, {pin_4_1, pict_ccg_1, nullptr}, {nullptr, nullptr, nullptr}};

// kVIPS adds the state trace for models that have a limit state, a switching state or a curve
// segment.
constexpr int kVIP = mtV | mtI | mtP;
constexpr int kVIPS = mtV | mtI | mtP | mtState;

}  // namespace

#define ZQ9_FORMULA(name, unit) CParam(pkFormula, name, unit)
// k is the suffix pasted onto the table names. The limits and the IC carry the output unit OU, the
// hysteresis the input unit HU. The names have to be ones that Member knows, or the parameter is
// left with a null pointer.
#define ZQ9_AMP_PARAMS(k, KU, HI, LO, OU, HU)                                                                  \
    CParam CElemO::m_param_lin##k[] = {ZQ9_FORMULA("K", KU), ZQ9_FORMULA("f1", "Hz"), ZQ9_FORMULA("IC", OU),   \
                                       CParam()};                                                             \
    CParam CElemO::m_param_opamp##k[] = {ZQ9_FORMULA("K", KU), ZQ9_FORMULA("f1", "Hz"), ZQ9_FORMULA(HI, OU),   \
                                         ZQ9_FORMULA(LO, OU), ZQ9_FORMULA("IC", OU), CParam()};               \
    CParam CElemO::m_param_comp##k[] = {ZQ9_FORMULA("Hysteresis", HU), ZQ9_FORMULA(HI, OU), ZQ9_FORMULA(LO, OU), \
                                        ZQ9_FORMULA("Delay", "s"), CParam(pkLowHigh, "IC", nullptr), CParam()};

// The empty first argument produces the tables without a suffix, such as m_param_lin.
ZQ9_AMP_PARAMS(, "V/V", "Vhi", "Vlo", "V", "V")
ZQ9_AMP_PARAMS(_vc, "A/V", "Ihi", "Ilo", "A", "V")
ZQ9_AMP_PARAMS(_cv, "V/A", "Vhi", "Vlo", "V", "A")
ZQ9_AMP_PARAMS(_cc, "A/A", "Ihi", "Ilo", "A", "A")

CParam CElemO::m_param_func[] = {CParam(2, "f", "V"), ZQ9_FORMULA("IC", "V"), CParam()};
CParam CElemO::m_param_func_c[] = {CParam(2, "f", "A"), ZQ9_FORMULA("IC", "A"), CParam()};
// One table serves all types because units and axis names are set per object by SetPWL in the
// constructor.
CParam CElemO::m_param_pwl[] = {CParam(pkPWL, "pwl", nullptr), CParam()};

#undef ZQ9_AMP_PARAMS
#undef ZQ9_FORMULA

// Linear, OpAmp, Comparator, Function, PWL, SubCir; x the extra variables,
// lin / dyn the traces of the plain and of the state models.
#define ZQ9_LINEAR(k, x, lin) {"Linear", mn_Linear, CElemO::m_param_lin##k, 0, x, lin, nullptr}
#define ZQ9_OPAMP(k, x, dyn) {"OpAmp", mn_OpAmp, CElemO::m_param_opamp##k, 0, x, dyn, nullptr}
#define ZQ9_COMP(k, x, dyn, pict) {"Comparator", mn_Comparator, CElemO::m_param_comp##k, -1, x, dyn, pict}
#define ZQ9_FUNC(f, x, lin, pict) {"Function", mn_Function, CElemO::f, 0, x, lin, pict}
#define ZQ9_PWL(x, dyn) {"PWL", mn_PWL, CElemO::m_param_pwl, -1, x, dyn, nullptr}
#define ZQ9_SUBCIR {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr}
#define ZQ9_END {nullptr, 0, nullptr, 0, 0, 0, nullptr}

const SElemModel CElemO::m_models_o[] = {ZQ9_LINEAR(, 1, kVIP), ZQ9_OPAMP(, 1, kVIPS),
                                         ZQ9_COMP(, 1, kVIPS, pict_comp2), ZQ9_FUNC(m_param_func, 1, kVIP, pict_f2),
                                         ZQ9_PWL(1, kVIPS), ZQ9_SUBCIR, ZQ9_END};
const SElemModel CElemO::m_models_od[] = {ZQ9_LINEAR(, 1, kVIP), ZQ9_OPAMP(, 1, kVIPS),
                                          ZQ9_COMP(, 1, kVIPS, pict_comp3), ZQ9_FUNC(m_param_func, 1, kVIP, pict_f3),
                                          ZQ9_PWL(1, kVIPS), ZQ9_SUBCIR, ZQ9_END};
// The summing amplifier offers no comparator model.
const SElemModel CElemO::m_models_os[] = {ZQ9_LINEAR(, 1, kVIP), ZQ9_OPAMP(, 1, kVIPS),
                                          ZQ9_FUNC(m_param_func, 1, kVIP, nullptr), ZQ9_PWL(1, kVIPS), ZQ9_SUBCIR,
                                          ZQ9_END};
// Here x is a voltage difference and not the output current, so current and power traces are not
// offered.
const SElemModel CElemO::m_models_ref[] = {ZQ9_LINEAR(, 1, mtV), ZQ9_OPAMP(, 1, mtV | mtState),
                                           ZQ9_COMP(, 1, mtV | mtState, nullptr),
                                           ZQ9_FUNC(m_param_func, 1, mtV, nullptr), ZQ9_PWL(1, mtV | mtState),
                                           ZQ9_SUBCIR, ZQ9_END};
const SElemModel CElemO::m_models_fd[] = {ZQ9_LINEAR(, 1, mtV), ZQ9_OPAMP(, 1, mtV | mtState),
                                          ZQ9_COMP(, 1, mtV | mtState, nullptr),
                                          ZQ9_FUNC(m_param_func, 1, mtV, nullptr), ZQ9_PWL(1, mtV | mtState),
                                          ZQ9_SUBCIR, ZQ9_END};
const SElemModel CElemO::m_models_vc[] = {ZQ9_LINEAR(_vc, 1, kVIP), ZQ9_OPAMP(_vc, 1, kVIPS),
                                          ZQ9_COMP(_vc, 1, kVIPS, pict_comp3),
                                          ZQ9_FUNC(m_param_func_c, 1, kVIP, pict_f3), ZQ9_PWL(1, kVIPS), ZQ9_SUBCIR,
                                          ZQ9_END};
// The output current flows between pins 2 and 4, so no single output voltage goes with it and just
// the current is offered.
const SElemModel CElemO::m_models_vcd[] = {ZQ9_LINEAR(_vc, 1, mtI), ZQ9_OPAMP(_vc, 1, mtI | mtState),
                                           ZQ9_COMP(_vc, 1, mtI | mtState, nullptr),
                                           ZQ9_FUNC(m_param_func_c, 1, mtI, nullptr), ZQ9_PWL(1, mtI | mtState),
                                           ZQ9_SUBCIR, ZQ9_END};
// Current inputs need a second extra variable, x + 1, for the input current. Stamping x + 1 with a
// count of 1 would go beyond the variables this element has requested.
const SElemModel CElemO::m_models_cv[] = {ZQ9_LINEAR(_cv, 2, kVIP), ZQ9_OPAMP(_cv, 2, kVIPS),
                                          ZQ9_COMP(_cv, 2, kVIPS, pict_comp3),
                                          ZQ9_FUNC(m_param_func, 2, kVIP, pict_f3), ZQ9_PWL(2, kVIPS), ZQ9_SUBCIR,
                                          ZQ9_END};
const SElemModel CElemO::m_models_cc[] = {ZQ9_LINEAR(_cc, 2, kVIP), ZQ9_OPAMP(_cc, 2, kVIPS),
                                          ZQ9_COMP(_cc, 2, kVIPS, pict_comp3),
                                          ZQ9_FUNC(m_param_func_c, 2, kVIP, pict_f3), ZQ9_PWL(2, kVIPS), ZQ9_SUBCIR,
                                          ZQ9_END};
// These types offer the PWL model alone, which FillMatr relies on when it reads the gain from the
// curve. O_CCG counts two extra variables, the second for its control current.
const SElemModel CElemO::m_models_vcg[] = {ZQ9_PWL(1, kVIPS), ZQ9_END};
const SElemModel CElemO::m_models_ccg[] = {ZQ9_PWL(2, kVIPS), ZQ9_END};

#undef ZQ9_END
#undef ZQ9_SUBCIR
#undef ZQ9_PWL
#undef ZQ9_FUNC
#undef ZQ9_COMP
#undef ZQ9_OPAMP
#undef ZQ9_LINEAR

namespace {
// A comparator shows its model name, some 100 pct wide: beside a vertical
// symbol that stands further out than a short value.
constexpr STextPos WideValue(STextPos t, int extra)
{
    // d runs over 1 and 3, the two vertical positions. The shift is turned by 4 - d quarter turns,
    // which undoes the d turns of the symbol, so the offset comes out sideways on the drawing.
    for (int d = 1; d < 4; d += 2) {
        const TPoint s = text_pos_detail::Turn({-extra, 0}, 4 - d);
        t[d][1] = {t[d][1].x + s.x, t[d][1].y + s.y};
    }
    return t;
}
}  // namespace

// The pin count in each row must match its pin arrays and the group row chosen in mode 14. A
// comparator entry shares the model list of its amplifier and differs in picture and text
// position; the constructor selects its model.
const SElemType CElemO::m_elemtype[13] = {
    {"O_O", tn_O_O, CElemO::createcmp, 2, body_2_o, pict_2_o, view_2_o, m_models_o, 0, "Amplifier",
     TextPosBeside(body_2_o, 16, 16), 10380},
    {"O_O_COMP", tn_O_O_COMP, CElemO::createcmp, 2, body_2_o, pict_2_comp, view_2_o, m_models_o, 0, "Comparator",
     WideValue(TextPosBeside(body_2_o, 16, 16), 32), 10380},
    {"O_OD", tn_O_OD, CElemO::createcmp, 3, body_3, pict_3, view_3, m_models_od, -1, "Differential\namplifier",
     TextPosBeside(body_3, 8, 8), 10390},
    {"O_OD_COMP", tn_O_OD_COMP, CElemO::createcmp, 3, body_3, pict_3_comp, view_3, m_models_od, -1,
     "Differential\ncomparator", WideValue(TextPosBeside(body_3, 8, 8), 32), 10390},
    {"O_REF", tn_O_REF, CElemO::createcmp, 4, body_4, pict_ref, view_ref, m_models_ref, -1,
     "Differential amplifier\nwith reference", TextPosBeside(body_4, 8), 10400},
    {"O_FD", tn_O_FD, CElemO::createcmp, 5, body_3, pict_fd, view_fd, m_models_fd, -1,
     "Fully differential\namplifier", TextPosBeside(body_3, 8, 8), 10410},
    {"O_VC", tn_O_VC, CElemO::createcmp, 3, body_3, pict_vc, view_3, m_models_vc, -1,
     "Differential amplifier\nwith current output", TextPosBeside(body_3, 8, 8), 10420},
    {"O_CV", tn_O_CV, CElemO::createcmp, 3, body_3, pict_cv, view_3, m_models_cv, -1, "Current amplifier",
     TextPosBeside(body_3, 8, 8), 10430},
    {"O_CC", tn_O_CC, CElemO::createcmp, 3, body_3, pict_cc, view_3, m_models_cc, -1,
     "Current amplifier\nwith current output", TextPosBeside(body_3, 8, 8), 10440},
    {"O_OS", tn_O_OS, CElemO::createcmp, 3, body_3, pict_3s, view_3, m_models_os, 0, "Summing\namplifier",
     TextPosBeside(body_3, 8, 8), 10450},
    {"O_VCG", tn_O_VCG, CElemO::createcmp, 4, body_2_o, pict_4, view_vcg, m_models_vcg, -1,
     "Voltage controlled\namplifier", TextPosBeside(body_2_o, 16, 43), 10460},
    {"O_CCG", tn_O_CCG, CElemO::createcmp, 4, body_2_o, pict_4, view_ccg, m_models_ccg, -1,
     "Current controlled\namplifier", TextPosBeside(body_2_o, 16, 36), 10470},
    {"O_VCD", tn_O_VCD, CElemO::createcmp, 4, body_3, pict_vcd, view_vcd, m_models_vcd, -1,
     "Differential amplifier\nwith differential current output", TextPosBeside(body_3, 8, 8), 10425},
};
