// CElemVCVS: voltage- and current-controlled sources.

#include "ElemVCVS.h"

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


// Pins: the output 0 (+) and 1, the control 2 and 3; view 2 has the
// control pins exchanged.
CPin pin_1_vcvs[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};
// Only the positions of pins 2 and 3 are exchanged. Their numbers keep their meaning, so
// GetControl and the stamps need no case for the view.
CPin pin_2_vcvs[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false)};

constexpr TPoint body_vcvs[2] = {{1, 0}, {1, 1}};

// Drawing units are 1/32 of a grid unit: a diamond on the output, the
// sensed voltage or current below it.
#define ZQ9_DIAMOND 'm', 0, 0, 'l', 16, 0, 'l', 32, -16, 'l', 48, 0, 'l', 32, 16, 'l', 16, 0, 'm', 48, 0, 'l', 64, 0
const int pict_vs[] = {ZQ9_DIAMOND, 's', 40, -14, 8, '+', 0};
const int pict_cs[] = {ZQ9_DIAMOND, 'm', 40, 0, 'l', 24, 0, 'l', 29, -4, 'm', 24, 0, 'l', 29, 4, 0};
#undef ZQ9_DIAMOND
const int pict_vc1_vcvs[] = {'m', 0, 32, 'l', 20, 32, 'm', 44, 32, 'l', 64, 32, 's', 10, 40, 8, '+', 0};
const int pict_vc2_vcvs[] = {'m', 0, 32, 'l', 20, 32, 'm', 44, 32, 'l', 64, 32, 's', 54, 40, 8, '+', 0};
const int pict_cc1_vcvs[] = {'m', 0, 32, 'l', 64, 32, 'm', 22, 32, 'l', 28, 28, 'm', 22, 32, 'l', 28, 36, 0};
const int pict_cc2_vcvs[] = {'m', 0, 32, 'l', 64, 32, 'm', 42, 32, 'l', 36, 28, 'm', 42, 32, 'l', 36, 36, 0};

// A row of nulls ends each view table. Both views share the output diamond, and the second picture
// moves the plus sign or arrow to match the exchanged control pins.
const SElemView view_vc_vcvs[] = {{pin_1_vcvs, pict_vc1_vcvs, nullptr}, {pin_2_vcvs, pict_vc2_vcvs, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_cc_vcvs[] = {{pin_1_vcvs, pict_cc1_vcvs, nullptr}, {pin_2_vcvs, pict_cc2_vcvs, nullptr}, {nullptr, nullptr, nullptr}};

// The oscillator's Type; GetParams points it at the component's int.
SText vcotype_choice{0, CElemVCVS::m_vcotype_text};

constexpr int kVCVSVIP = mtV | mtI | mtP;

// Reads one entry of the solution, or 0 when the index is negative or past the end. GetControl can
// therefore be called with an empty solution and yields 0.
double at(const CCalc* calc, int i)
{
    return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0;
}

}  // namespace

// The position in this list is the number kept in m_vcotype and switched on in OscillatorOutput.
// SerializeCmp passes the count 4, so a new waveform needs a change in all three places.
const char* const CElemVCVS::m_vcotype_text[] = {"Sin", "Square", "Triangle", "Sawtooth", nullptr};

#define ZQ9_F(name, unit) CParam(pkFormula, name, unit)
// The name in each row is the key Member looks up, and the empty CParam ends the table because
// GetParams stops at a null name. A renamed row needs the same name in Member, or its pointer
// becomes null.
CParam CElemVCVS::m_param_v[] = {ZQ9_F("V", "V"), CParam()};
CParam CElemVCVS::m_param_i[] = {ZQ9_F("I", "A"), CParam()};
CParam CElemVCVS::m_param_vcvs_lin[] = {ZQ9_F("K", "V/V"), CParam()};
CParam CElemVCVS::m_param_ccvs_lin[] = {ZQ9_F("K", "V/A"), CParam()};
CParam CElemVCVS::m_param_vccs_lin[] = {ZQ9_F("K", "A/V"), CParam()};
CParam CElemVCVS::m_param_cccs_lin[] = {ZQ9_F("K", "A/A"), CParam()};
// "f" is the formula text in m_func, evaluated with t and x, while "IC" is the output the Function
// model starts from before f has been evaluated.
CParam CElemVCVS::m_param_v_func[] = {CParam(2, "f", "V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemVCVS::m_param_i_func[] = {CParam(2, "f", "A"), ZQ9_F("IC", "A"), CParam()};
CParam CElemVCVS::m_param_pwl[] = {CParam(pkPWL, "pwl", nullptr), CParam()};

// L the output letter and unit, C the control letter and unit.
#define ZQ9_CONTROLLED_PARAMS(k, L, LU, C, CU)                                                              \
    CParam CElemVCVS::m_param_##k##_vco[] = {ZQ9_F(L "1", LU), ZQ9_F(L "0", LU), ZQ9_F("dFd" C, "Hz/" CU),    \
                                             CParam(pkChoice, "Type", nullptr), ZQ9_F("Phase", "deg"),        \
                                             CParam()};                                                      \
    CParam CElemVCVS::m_param_##k##_one[] = {ZQ9_F(L "1", LU), ZQ9_F(L "0", LU), ZQ9_F("Width", "s"),         \
                                             ZQ9_F("Threshold", CU), CParam()};                              \
    CParam CElemVCVS::m_param_##k##_pwm[] = {ZQ9_F(L "1", LU), ZQ9_F(L "0", LU), ZQ9_F("F", "Hz"),            \
                                             ZQ9_F(C "max", CU), ZQ9_F("Phase", "deg"), CParam()};

// For vcvs this defines three tables: the oscillator with V1, V0, dFdV in Hz/V, Type and Phase,
// the one-shot with Width and Threshold, and the modulator with F and Vmax.
ZQ9_CONTROLLED_PARAMS(vcvs, "V", "V", "V", "V")
ZQ9_CONTROLLED_PARAMS(ccvs, "V", "V", "I", "A")
ZQ9_CONTROLLED_PARAMS(vccs, "I", "A", "V", "V")
ZQ9_CONTROLLED_PARAMS(cccs, "I", "A", "I", "A")
#undef ZQ9_CONTROLLED_PARAMS
#undef ZQ9_F

// x the extra variables: the output branch, and the control short of the
// current-controlled types.
#define ZQ9_MODELS(k, name, constant, func, vco, x)                                                 \
    {"Linear", mn_Linear, CElemVCVS::m_param_##k##_lin, 0, x, kVCVSVIP, nullptr},                        \
        {name, mn_V, CElemVCVS::constant, 0, x, kVCVSVIP, nullptr},                                     \
        {"Function", mn_Function, CElemVCVS::func, 0, x, kVCVSVIP, nullptr},                            \
        {"PWL", mn_PWL, CElemVCVS::m_param_pwl, -1, x, kVCVSVIP | mtState, nullptr},                    \
        {vco, mn_VCO, CElemVCVS::m_param_##k##_vco, -1, x, kVCVSVIP, nullptr},                          \
        {"One-shot", mn_OneShot, CElemVCVS::m_param_##k##_one, 2, x, kVCVSVIP, nullptr},                \
        {"PWM", mn_PWM, CElemVCVS::m_param_##k##_pwm, -1, x, kVCVSVIP, nullptr},                        \
        {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}

const SElemModel CElemVCVS::m_models_vcvs[] = {ZQ9_MODELS(vcvs, "V", m_param_v, m_param_v_func, "VCO", 1)};
// The current-controlled types take two extra variables, e for the output branch and e + 1 for the
// control current. The voltage-controlled types stop at e, so e + 1 must not be used for them.
const SElemModel CElemVCVS::m_models_ccvs[] = {ZQ9_MODELS(ccvs, "V", m_param_v, m_param_v_func, "CCO", 2)};
const SElemModel CElemVCVS::m_models_vccs[] = {ZQ9_MODELS(vccs, "I", m_param_i, m_param_i_func, "VCO", 1)};
const SElemModel CElemVCVS::m_models_cccs[] = {ZQ9_MODELS(cccs, "I", m_param_i, m_param_i_func, "CCO", 2)};
#undef ZQ9_MODELS

// The four types share one class and one factory. They differ in the type number, which
// IsVoltageOutput and IsCurrentControl test, and in the pictures and model tables.
const SElemType CElemVCVS::m_elemtype[4] = {
    {"V_VCVS", tn_V_VCVS, CElemVCVS::createcmp, 4, body_vcvs, pict_vs, view_vc_vcvs, m_models_vcvs, 1,
     "Voltage controlled\nvoltage source", TextPosBeside(body_vcvs, 18, 12), 10660},
    {"V_CCVS", tn_V_CCVS, CElemVCVS::createcmp, 4, body_vcvs, pict_vs, view_cc_vcvs, m_models_ccvs, 1,
     "Current controlled\nvoltage source", TextPosBeside(body_vcvs, 18, 4), 10670},
    {"I_VCCS", tn_I_VCCS, CElemVCVS::createcmp, 4, body_vcvs, pict_cs, view_vc_vcvs, m_models_vccs, 1,
     "Voltage controlled\ncurrent source", TextPosBeside(body_vcvs, 16, 12), 10310},
    {"I_CCCS", tn_I_CCCS, CElemVCVS::createcmp, 4, body_vcvs, pict_cs, view_cc_vcvs, m_models_cccs, 1,
     "Current controlled\ncurrent source", TextPosBeside(body_vcvs, 16, 4), 10320},
};

// ---- construction -------------------------------------------------------------

CElemVCVS::CElemVCVS(const SElemType* type) : CCmp(type)
{
    m_k.SetFormulaVal(1);
    m_ic.SetFormulaVal(0);
    m_v.SetFormulaVal(0);
    m_v0.SetFormulaVal(0);
    // The oscillator, one-shot and modulator start with levels 0 and 10. Vmax and F below start at
    // 1 because CheckParams refuses 0 for them and the modulator divides by both.
    m_v1.SetFormulaVal(10);
    m_dfdv.SetFormulaVal(1);
    m_thr.SetFormulaVal(0);
    m_width.SetFormulaVal(0.1);
    m_max.SetFormulaVal(1);
    m_fpwm.SetFormulaVal(1);
    m_phase.SetFormulaVal(0);
    // The function's two variables are created once here. Evaluate and mode 12 of CalcFunc find
    // them by name and overwrite their value, so the names must match those used in the formula
    // text.
    m_vars.AddVar("t", nkDouble, 0);
    m_vars.AddVar("x", nkDouble, 0);
    // The control unit and the labels of the piecewise-linear gain depend on the type, for
    // instance K in V/A for V_CCVS. The base constructor has to run first, as it supplies
    // m_type_no.
    switch (m_type_no) {
    case tn_V_CCVS: m_pwl.SetPWL("A", "K, V/A", "K(I)", "V(I)"); break;
    case tn_I_VCCS: m_pwl.SetPWL("V", "K, A/V", "K(V)", "I(V)"); break;
    case tn_I_CCCS: m_pwl.SetPWL("A", "K (A/A)", "K(I)", "I(I)"); break;
    default: m_pwl.SetPWL("V", "K, V/V", "K(V)", "V(V)"); break;
    }
    m_state = 0;
    m_logic_state = 0;
}

CElemVCVS::~CElemVCVS() = default;

// Running out of memory gives a null pointer instead of an exception, so the caller has to test
// the result.
CCmp* CElemVCVS::createcmp(const SElemType* type)
{
    try {
        return new CElemVCVS(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemVCVS::IsVoltageOutput() const
{
    return m_type_no == tn_V_VCVS || m_type_no == tn_V_CCVS;
}

bool CElemVCVS::IsCurrentControl() const
{
    return m_type_no == tn_V_CCVS || m_type_no == tn_I_CCCS;
}

double CElemVCVS::GetControl(const CCalc* calc) const
{
    // The control current is the branch variable of the short that FillMatr stamps between pins 2
    // and 3. For voltage control the sign is pin 3 minus pin 2: 5 V on pin 3 and 2 V on pin 2 give
    // 3.
    if (IsCurrentControl())
        return at(calc, m_first_extra + 1);
    return at(calc, Node(3)) - at(calc, Node(2));
}

// ---- parameters and file form -------------------------------------------------

bool CElemVCVS::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    // The common part goes first, and a null node or a failure there ends the call before any
    // field of this class is touched.
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // The values of all models are handled whatever the present model is, so the settings of the
    // other models survive saving and loading.
    node->SerializeFormula("k", &m_k);
    SerializeSafe(node, "f", m_func);
    node->SerializeFormula("v", &m_v);
    node->SerializeFormula("v0", &m_v0);
    node->SerializeFormula("v1", &m_v1);
    node->SerializeFormula("dfdv", &m_dfdv);
    // Only the four waveforms exist; another stored number is refused.
    SerializeIndex(node, "vcotype", m_vcotype, 4, m_name + " : Type");
    node->SerializeFormula("thr", &m_thr);
    node->SerializeFormula("width", &m_width);
    node->SerializeFormula("max", &m_max);
    node->SerializeFormula("fpwm", &m_fpwm);
    node->SerializeFormula("phase", &m_phase);
    // The initial condition is left out unless the caller asks for it, so m_ic then keeps the
    // value it had.
    if (with_ic)
        node->SerializeFormula("ic", &m_ic);
    return true;
}

// Maps a parameter name to the address of the field behind it. Voltage and current names share a
// field, as "V0" and "I0" both give m_v0. "Type" gives the shared choice object rather than
// m_vcotype itself.
void* CElemVCVS::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    const SEntry entries[] = {
        {"K", &m_k},          {"f", &m_func},        {"IC", &m_ic},       {"V", &m_v},
        {"I", &m_v},          {"V0", &m_v0},         {"I0", &m_v0},       {"V1", &m_v1},
        {"I1", &m_v1},        {"dFdV", &m_dfdv},     {"dFdI", &m_dfdv},   {"Type", &vcotype_choice},
        {"Threshold", &m_thr}, {"Width", &m_width},  {"Vmax", &m_max},    {"Imax", &m_max},
        {"F", &m_fpwm},       {"Phase", &m_phase},   {"pwl", &m_pwl.m_pwl_text},
    };
    // The whole name has to match, with its case, so "V" does not find "Vmax". An unknown name
    // gives null.
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    return nullptr;
}

CParam* CElemVCVS::GetParams()
{
    // The tables are static and shared by all components of the class, so every row is pointed at
    // this object on each call. The result describes this component just until GetParams runs on
    // another one; do not keep it across such calls.
    CParam* const tables[] = {
        m_param_v,        m_param_i,        m_param_vcvs_lin, m_param_ccvs_lin, m_param_vccs_lin, m_param_cccs_lin,
        m_param_v_func,   m_param_i_func,   m_param_pwl,      m_param_vcvs_vco, m_param_ccvs_vco, m_param_vccs_vco,
        m_param_cccs_vco, m_param_vcvs_one, m_param_ccvs_one, m_param_vccs_one, m_param_cccs_one, m_param_vcvs_pwm,
        m_param_ccvs_pwm, m_param_vccs_pwm, m_param_cccs_pwm};
    // The choice object is shared in the same way as the tables, so its target has to move to this
    // component before the rows are used.
    vcotype_choice.target = &m_vcotype;
    for (CParam* table : tables)
        for (CParam* p = table; p->m_name; ++p)
            p->m_ptr = Member(p->m_name);
    // The table of the present model is returned. It is null for SubCir, whose row in the model
    // table has no parameters.
    return GetModel()->params;
}

bool CElemVCVS::CheckParams(CCalc* calc)
{
    // With a null calc the checks still run and decide the result, but no message is stored.
    bool ok = true;
    const auto fail = [&](const AnsiString& text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    // The first failing condition of a value; a NaN fails the bound.
    const auto check = [&](const CFormula& f, const AnsiString& name, bool infinite, const char* bound) {
        // The tests form one chain, so a value gives at most one message. The bound "<" refuses
        // negative values and "<=" refuses 0 as well: a Width of 0 passes, an F of 0 does not. The
        // bounds are written negated because a comparison with NaN is false.
        if (f.m_invalid)
            fail(name + " : formula error");
        else if (bound && *bound == '<' && bound[1] == '=' && !(f.m_value > 0))
            fail(name + " <= 0");
        else if (bound && *bound == '<' && bound[1] != '=' && !(f.m_value >= 0))
            fail(name + " < 0");
        else if (infinite && std::isinf(f.m_value))
            fail(name + " = infinite");
    };
    // The letters build the names shown to the user, so V_CCVS reports "V1" for a level and "dFdI"
    // for the oscillator's slope.
    const AnsiString out = IsVoltageOutput() ? "V" : "I";
    const AnsiString ctl = IsCurrentControl() ? "I" : "V";
    const auto levels = [&]() {
        check(m_v0, out + "0", true, nullptr);
        check(m_v1, out + "1", true, nullptr);
    };
    switch (m_model) {
    case mn_V:
        check(m_v, out, true, nullptr);
        check(m_k, "K", false, nullptr);
        break;
    case mn_Linear:
        // An infinite gain is let through here, unlike the levels, so the gain stamp receives it
        // as it stands.
        check(m_k, "K", false, nullptr);
        break;
    case mn_Function:
        check(m_ic, "IC", true, nullptr);
        break;
    case mn_VCO:
        levels();
        check(m_dfdv, "dFd" + ctl, true, nullptr);
        check(m_phase, "Phase", true, nullptr);
        break;
    case mn_OneShot:
        levels();
        check(m_width, "Width", true, "<");
        break;
    case mn_PWM:
        levels();
        // Both values are divisors in CalcNewStep, and F also in mode 0 of CalcFunc, so 0 has to
        // be refused before a run.
        check(m_max, ctl + "max", true, "<=");
        check(m_fpwm, "F", true, "<=");
        check(m_phase, "Phase", true, nullptr);
        break;
    default:
        break;
    }
    return ok;
}

// ---- solver -------------------------------------------------------------------

bool CElemVCVS::StampGain(CCalc* calc, double k, bool report)
{
    // Variable e belongs to the output branch in all four types. The current-controlled stamps
    // also read e + 1, the current of the control short, which FillMatr must have stamped.
    const int n0 = Node(0), n1 = Node(1), e = m_first_extra;
    bool ok = true;
    switch (m_type_no) {
    case tn_V_VCVS: ok = calc->SetVCVS(n0, n1, Node(2), Node(3), e, k); break;
    case tn_V_CCVS: ok = calc->SetCCVS(n0, n1, e, e + 1, k); break;
    case tn_I_VCCS: ok = calc->SetVCCS(n0, n1, Node(2), Node(3), e, k); break;
    default: ok = calc->SetCCCS(n0, n1, e, e + 1, k); break;
    }
    // With report false a refused stamp counts as success and leaves no message. Otherwise the
    // result of SetCmpError is returned.
    return ok || !report || calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

bool CElemVCVS::StampLevel(CCalc* calc, double level)
{
    const int n0 = Node(0), n1 = Node(1), e = m_first_extra;
    // A current output is set without a result to test, whereas a voltage source can be refused by
    // the solver, and that is reported against this component.
    if (!IsVoltageOutput()) {
        calc->SetI(n0, n1, e, level);
        return true;
    }
    return calc->SetV(n0, n1, e, level) || calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

bool CElemVCVS::FillMatr(CCalc* calc)
{
    const int n0 = Node(0), n1 = Node(1), e = m_first_extra;
    // A voltage output with one pin on ground drives the other node.
    if (IsVoltageOutput() && (n0 == 0) != (n1 == 0) && !calc->CheckOut(n0 == 0 ? n1 : n0, this, -1))
        return false;
    // The short is stamped ahead of the model's own part and for each model alike, because
    // GetControl reads its current even where the output does not depend on it in the matrix.
    if (IsCurrentControl()) {
        calc->SetShort(Node(2), Node(3), e + 1, 0);
        calc->SetYzShort(Node(2), Node(3));
    }
    switch (m_model) {
    case mn_Linear:
        return StampGain(calc, m_k.m_value);
    case mn_PWL: {
        double k = 0, c = 0;
        // The present segment is a straight line with slope k and constant part c. The slope goes
        // in as an ordinary gain, and the constant is added on variable e afterwards.
        m_pwl.GetKU(&k, &c);
        if (!StampGain(calc, k))
            return false;
        calc->SetU(e, c);
        return true;
    }
    case mn_V:
        return StampLevel(calc, m_v.m_value);
    case mn_Function:
        // The linearised AC solution: the gain at the operating point.
        if (!calc->transient && calc->dynamic) {
            // The gain m_g comes from mode 12 of CalcFunc, which has to run before this stamp. A
            // refused stamp is not reported here.
            StampGain(calc, m_g, false);
            return true;
        }
        // The matrix gets a level of 0, and the value itself is written to variable e by mode 7 of
        // CalcFunc. The oscillator below works the same way.
        calc->SetYsignal(e);
        return StampLevel(calc, 0);
    case mn_VCO:
        calc->SetYsignal(e);
        return StampLevel(calc, 0);
    case mn_OneShot:
    case mn_PWM:
        calc->SetYsignal(e);
        // The level is picked at the moment of stamping. A change of m_state in CheckZone or
        // CalcNewStep therefore reaches the output when FillMatr runs again.
        return StampLevel(calc, m_state == 1 ? m_v1.m_value : m_v0.m_value);
    default:
        return true;
    }
}

bool CElemVCVS::Evaluate(CCalc* calc, double t, double x, double& y)
{
    // The variables are set anew before each evaluation, since m_vars keeps the values of the last
    // call.
    if (SVar* v = m_vars.FindVar("t"))
        SetDoubleNumber(&v->elements[0], t);
    if (SVar* v = m_vars.FindVar("x"))
        SetDoubleNumber(&v->elements[0], x);
    return formula(m_func_parsed, m_func, y, calc->GetExprDoc(), &m_vars, calc->GetExprCmps(this), true, nullptr, nullptr, false, 0,
                   false, nullptr);
}

bool CElemVCVS::CalculateY(CCalc* calc, double t)
{
    // The result goes to a local first, so a formula that fails leaves m_y at its last good value.
    double y = 0;
    if (!Evaluate(calc, t, GetControl(calc), y))
        return calc->SetCmpError(this, m_global_errstr);
    m_y = y;
    return true;
}

void CElemVCVS::OscillatorOutput(CCalc* calc, double t)
{
    // The frequency is the control times the slope: 5 V at 2 Hz/V is 10 Hz, and a step of 0.01 s
    // then adds 0.1 cycle. Summing cycles step by step keeps the phase continuous when the control
    // changes, which t * f would not.
    const double f = GetControl(calc) * m_dfdv.m_value;
    m_phi += (t - m_tlast) * f;
    // The time may move on only after the elapsed part has been added, or the step would count as
    // zero.
    m_tlast = t;
    // Phase is added at output and not stored in m_phi, so 90 degrees shifts the wave by 0.25
    // cycle without changing the sum.
    const double s = m_phi + m_phase.m_value / 360;
    // For a positive sum this is the fraction of the present cycle. With s = 2.75 and levels 0 and
    // 10, w is 0.75: the square gives 10, the triangle 5 and the sawtooth 7.5.
    const double w = std::fmod(s, 1.0);
    const double v0 = m_v0.m_value, v1 = m_v1.m_value;
    double out = 0;
    switch (m_vcotype) {
    // Here V0 is the offset and V1 the amplitude, not the two end levels as in the other
    // waveforms. Levels 0 and 10 swing from -10 to 10.
    case 0: out = v0 + v1 * std::sin(2 * s * kEnginePi); break;
    case 1: out = w >= 0.5 ? v1 : v0; break;
    case 2: out = w <= 0.5 ? v0 + 2 * w * (v1 - v0) : v0 + 2 * (1 - w) * (v1 - v0); break;
    case 3: out = v0 + w * (v1 - v0); break;
    default: return;
    }
    calc->SetY(m_first_extra, out);
}

bool CElemVCVS::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        // State is reset when the model differs from the last one run. With the same model the
        // call returns at once and the phase, timers and levels carry on.
        if (m_last_model == m_model)
            return true;
        switch (m_model) {
        case mn_Function:
            m_y = m_ic.m_value;
            break;
        case mn_VCO:
            // Starting the clock at t makes the first update add no phase.
            m_tlast = t;
            m_phi = 0;
            break;
        case mn_PWM:
            m_state = 0;
            // Phase delays the first period: 90 degrees at 1000 Hz gives 0.25 ms. Both times are
            // set to it, so CalcNewStep keeps the output low until then and opens the first period
            // there.
            m_phi = m_tlast = m_phase.m_value / 360 / m_fpwm.m_value;
            break;
        case mn_OneShot:
            m_state = 0;
            m_tlast = 0;
            break;
        default:
            break;
        }
        return true;
    case 5:
        // The stamp is made on pass 0 alone; further passes report success without adding it
        // twice.
        return calc->fill_pass != 0 || FillMatr(calc);
    case 6:
        // This mode just evaluates f into m_y. Mode 7 copies m_y to the output variable, so it has
        // to follow.
        return m_model != mn_Function || CalculateY(calc, t);
    case 7:
        if (m_model == mn_Function)
            calc->SetY(m_first_extra, m_y);
        else if (m_model == mn_VCO)
            OscillatorOutput(calc, t);
        return true;
    case 11:
        // Records whether the input is above the threshold already. CheckZone fires on a change
        // from 0 to 1, so an input that starts high gives no pulse until it has dropped below and
        // risen again.
        if (m_model == mn_OneShot)
            m_logic_state = GetControl(calc) - m_thr.m_value > 0 ? 1 : 0;
        return true;
    case 12: {
        if (m_model != mn_Function)
            return true;
        // df/dx at the operating point, at t = 0.
        m_g = 0;
        if (SVar* v = m_vars.FindVar("t"))
            SetDoubleNumber(&v->elements[0], 0);
        if (SVar* v = m_vars.FindVar("x"))
            SetDoubleNumber(&v->elements[0], GetControl(calc));
        // The derivative lands in m_g, which was cleared above, and FillMatr uses it as the gain
        // of the linearised solution.
        return calc->LinearizeFunction(m_func, calc->GetExprCmps(this), &m_vars, &m_g, 1);
    }
    case 14: {
        // The group numbers are kept in m_nodes directly behind the nodes, so the vector must hold
        // room for both.
        int* groups = m_nodes.data() + m_node_count;
        // The output pins form one group. The control pins are joined for current control, where a
        // short links them, and are two separate groups for voltage control, where no current
        // flows between them.
        const int g[4] = {1, 1, 2, IsCurrentControl() ? 2 : 3};
        for (int i = 0; i < m_node_count && i < 4; ++i)
            groups[i] = g[i];
        return true;
    }
    default:
        return true;
    }
}

bool CElemVCVS::GetMinMaxState(int& min, int& max)
{
    if (m_model != mn_PWL)
        return false;
    // The states are the segment numbers. With a single segment the limits are still filled in,
    // but the result is false as there is nothing to search.
    min = m_pwl.m_first;
    max = m_pwl.m_last;
    return max > min;
}

bool CElemVCVS::CheckState(CCalc* calc, bool apply)
{
    // Without a solution no segment can be chosen, so the state is reported as unchanged.
    if (!calc || m_model != mn_PWL || calc->Y.empty())
        return false;
    return m_pwl.CheckPWL(GetControl(calc), apply);
}

bool CElemVCVS::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!calc || calc->Y.empty())
        return true;  // no solution to read yet
    // The flag changed is set but not cleared here, so the caller has to clear it beforehand. With
    // apply false a change is reported and the state stays as it was.
    const double u = GetControl(calc);
    if (m_model == mn_PWL) {
        if (m_pwl.CheckPWL(u, apply))
            changed = true;
    } else if (m_model == mn_OneShot) {
        // An input exactly on the threshold changes nothing: the pulse starts strictly above it,
        // and the input is armed again strictly below it.
        const double d = u - m_thr.m_value;
        if (m_logic_state == 0 && d > 0) {
            changed = true;
            if (apply) {
                m_logic_state = 1;
                m_state = 1;
                // The pulse ends one width after the present time: fired at 2 s with a width of
                // 0.1 s, it ends at 2.1 s. A new rise at 2.05 s during the pulse moves the end to
                // 2.15 s.
                m_tlast = calc->t + m_width.m_value;
            }
        } else if (m_logic_state == 1 && d < 0) {
            // Falling below the threshold arms the next pulse and leaves m_state alone, so a
            // running pulse keeps its full width.
            changed = true;
            if (apply)
                m_logic_state = 0;
        }
    }
    return true;
}

void CElemVCVS::CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double&)
{
    if (m_model == mn_PWM) {
        // Nothing is due before the next switching time, so the step is merely asked to land on
        // it.
        if (CompareValues(t, m_tlast) < 0) {
            next_time = m_tlast;
            return;
        }
        if (m_state == 1) {
            // End of the high part: low until the period ends.
            const double low = m_phi - m_tlast;
            m_tlast = m_phi;
            next_time = m_phi;
            max_step = low * 0.25;
            m_state = 0;
            return;
        }
        const double T = 1 / m_fpwm.m_value;
        // The width is sampled once, at the start of the period. At 1000 Hz with a maximum of 1, a
        // control of 0.25 gives 0.25 ms high out of 1 ms. The limits below keep it within 0 and T,
        // and NaN becomes 0.
        double w = calc ? T * GetControl(calc) / m_max.m_value : 0;
        if (!(w > 0))
            w = 0;
        else if (w > T)
            w = T;
        // At this point m_phi is still the start of the new period, so the switching time must be
        // computed before T is added. A period starting at 2 ms with 0.25 ms high switches at 2.25
        // ms, and m_phi becomes 3 ms.
        m_tlast = m_phi + w;
        max_step = w * 0.25;
        m_phi += T;
        next_time = m_tlast;
        m_state = 1;
        return;
    }
    if (m_model == mn_OneShot && m_state == 1) {
        // While the pulse lasts, the step is led to its end and limited to a quarter of the width,
        // 0.025 s for 0.1 s. Once the end is reached the level drops.
        if (CompareValues(t, m_tlast) < 0) {
            next_time = m_tlast;
            max_step = m_width.m_value * 0.25;
        } else {
            m_state = 0;
        }
    }
}

AnsiString CElemVCVS::SaveIC(bool save)
{
    AnsiString text;
    switch (m_model) {
    case mn_Function:
        // With save false the name of the parameter that would be written is returned and nothing
        // is changed.
        if (!save)
            return "IC";
        // The last output becomes the initial condition, which mode 0 of CalcFunc loads into m_y
        // on a fresh start.
        m_ic.SetFormulaVal(m_y);
        add_csv_double(text, "IC", m_y);
        return text;
    case mn_VCO:
    case mn_PWM: {
        if (!save)
            return "Phase";
        // Oscillator: the accumulated cycles; modulator: the start of the
        // next period on the grid of F. Both keep their sign.
        const double degrees = m_model == mn_VCO ? m_phi * 360 + m_phase.m_value : m_phi * m_fpwm.m_value * 360;
        // Whole turns are dropped. An oscillator at 2.5 cycles with Phase 90 has 990 degrees and
        // stores 270; a modulator whose next period starts at 2.25 ms at 1000 Hz has 810 and
        // stores 90.
        const double phase = std::fmod(degrees, 360.0);
        m_phase.SetFormulaVal(phase);
        add_csv_double(text, "Phase", phase);
        return text;
    }
    default:
        return text;
    }
}

void CElemVCVS::CirTools(SCirTools* tools)
{
    // Clears the initial condition for this one request, with any other code or a null pointer
    // ignored.
    if (tools && tools->code == 1 && tools->functions == 0)
        m_ic.SetFormulaVal(0);
}
