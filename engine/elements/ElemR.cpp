// CElemR: resistors, potentiometers and controlled resistors.

#include "ElemR.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "Param.h"
#include "globalsCipher.h"
#include "xml.h"

#include <cmath>
#include <new>

namespace {

// The plain "pwli" attribute ends at the next double quote; a text holding
// one goes in the safe form, as the base does for "pwl".
bool fits_plain_attribute_r(const AnsiString& s)
{
    return s.str().find('"') == std::string::npos;
}

CPin pin_R[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
CPin pin_R45[2] = {CPin({2, -1}, -1, false), CPin({0, 1}, -1, false)};
CPin pin_P[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, -1}, 1, false)};
// Both control views keep pins 1 and 2 in place and exchange only the positions of pins 3 and 4.
// Node(2) and Node(3) thus stay the same pins in every view, and FillMatr and CheckZone need not
// know which view is drawn.
CPin pin_cr1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};
CPin pin_cr2[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false)};

constexpr TPoint body_r[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_cr[2] = {{0, 0}, {2, 1}};

// Drawing units are 1/32 of a grid unit.
const int pict_R[] = {'m', 0, 0, 'l', 16, 0, 'r', 16, -6, 48, 6, 'm', 48, 0, 'l', 64, 0, 0};
// Each letter takes a fixed number of coordinates, two after 'm' and 'l', four after 'r', and a 0
// standing where a letter is due ends the list. A number too few or too many would shift
// everything behind it.
const int pict_R45[] = {'m', 0, 32, 'l', 20, 12, 'm', 24, 16, 'l', 48, -8, 'l', 40, -16, 'l', 16, 8,
                        'l', 24, 16, 'm', 44, -12, 'l', 64, -32, 0};
const int pict_P[] = {'m', 0, 0, 'l', 16, 0, 'r', 16, -6, 48, 6, 'm', 48, 0, 'l', 64, 0,
                      'm', 32, -32, 'l', 32, -8, 'l', 28, -14, 'm', 32, -8, 'l', 36, -14, 0};
// Control input: a sensed voltage (two open leads) or a sensed current
// (one lead through), with the + end marked.
const int pict_vc1_r[] = {'m', 64, 32, 'l', 44, 32, 'm', 0, 32, 'l', 20, 32, 's', 54, 24, 10, '+',
                          'm', 32, 28, 'l', 32, 8, 0};
const int pict_vc2_r[] = {'m', 64, 32, 'l', 44, 32, 'm', 0, 32, 'l', 20, 32, 's', 10, 24, 10, '+',
                          'm', 32, 28, 'l', 32, 8, 0};
const int pict_cc1_r[] = {'m', 0, 32, 'l', 64, 32, 'm', 40, 32, 'l', 34, 28, 'm', 40, 32, 'l', 34, 36,
                          'm', 32, 28, 'l', 32, 8, 0};
const int pict_cc2_r[] = {'m', 0, 32, 'l', 64, 32, 'm', 24, 32, 'l', 30, 28, 'm', 24, 32, 'l', 30, 36,
                          'm', 32, 28, 'l', 32, 8, 0};

const SElemView view_R[] = {{pin_R, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_R45[] = {{pin_R45, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_P[] = {{pin_P, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_vc_r[] = {{pin_cr1, pict_vc1_r, nullptr}, {pin_cr2, pict_vc2_r, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_cc_r[] = {{pin_cr1, pict_cc1_r, nullptr}, {pin_cr2, pict_cc2_r, nullptr}, {nullptr, nullptr, nullptr}};

// mtState is offered because these models have a state to show, the present segment of their
// table.
constexpr int kRPwlTraces = mtV | mtI | mtP | mtState;

}  // namespace

// The tables are static and so shared by all resistors. Their m_ptr fields hold whatever element
// last ran GetParams, so they must be bound again before they are used for another one.
CParam CElemR::m_param_r[] = {CParam(pkFormula, "R", "Ohm"), CParam()};
CParam CElemR::m_param_pwl[] = {CParam(pkPWL, "pwl", nullptr), CParam()};
CParam CElemR::m_param_P[] = {CParam(pkFormula, "R", "Ohm"), CParam(pkFormula, "Position", ""), CParam()};

// The fifth column is the number of extra solver variables, here the current x of the two PWL
// models. R and Potentiometer have 0 because their count depends on the parameter values and comes
// from CreateExtraNodes.
const SElemModel CElemR::m_models_R[] = {
    {"R", mn_R, m_param_r, 0, 0, mtV | mtI | mtP, nullptr},
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kRPwlTraces, nullptr},
    {"PWL-I", mn_PWL_I, m_param_pwl, -1, 1, kRPwlTraces, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemR::m_models_P[] = {
    {"Potentiometer", mn_Potentiometer, m_param_P, 0, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemR::m_models_vcr[] = {
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kRPwlTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// Two variables: x for the controlled branch and x + 1 for the sensed current, which CheckZone
// reads back.
const SElemModel CElemR::m_models_ccr[] = {
    {"PWL", mn_PWL, m_param_pwl, -1, 2, kRPwlTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

// The positions matter: CalcFunc passes entries 0 and 4 to Switch45 as the straight and the
// 45-degree resistor, so a new type must not be inserted between them without changing those
// indices.
const SElemType CElemR::m_elemtype[5] = {
    {"R_R", tn_R_R, CElemR::createcmp, 2, body_r, pict_R, view_R, m_models_R, 1, "Resistor",
     TextPosBeside(body_r, 6, 6), 10480},
    {"R_Pot", tn_R_Pot, CElemR::createcmp, 3, body_r, pict_P, view_P, m_models_P, 1, "Potentiometer",
     TextPosBeside(body_r, 32, 6), 10490},
    {"R_VCR", tn_R_VCR, CElemR::createcmp, 4, body_cr, pict_R, view_vc_r, m_models_vcr, 1,
       "Voltage controlled\nresistor", TextPosBeside(body_cr, 6), 10500},
    {"R_CCR", tn_R_CCR, CElemR::createcmp, 4, body_cr, pict_R, view_cc_r, m_models_ccr, 1,
       "Current controlled\nresistor", TextPosBeside(body_cr, 6, 4), 10510},
    {"_R_R45", tn_R_R45, CElemR::createcmp, 2, body_r, pict_R45, view_R45, m_models_R, 2, "Resistor",
     TextPosBeside(body_r, 32, 32), 10480},
};

CElemR::CElemR(const SElemType* type) : CCmp(type)
{
    m_pwl_i.m_owner = this;
    // With the alternative caption the plain resistor's values are the
    // slopes of a continuous curve through the origin; its I(V) table lists
    // resistances, hence inverted to conductances.
    if (IsPlain()) {
        m_pwl.SetPWL("V", "R, Ohm", "R(V)", "I(V)");
        m_pwl.m_inverse = true;
        m_pwl_i.SetPWL("I", "R, Ohm", "R(I)", "V(I)");
    } else if (m_type_no == tn_R_VCR) {
        m_pwl.SetPWL("V", "R, Ohm", "R(V)", "");
    } else if (m_type_no == tn_R_CCR) {
        m_pwl.SetPWL("A", "R, Ohm", "R(I)", "");
    }
    // The controlled resistors get no default here, as they take their resistance from the table
    // and not from m_r.
    if (m_type_no == tn_R_R || m_type_no == tn_R_R45 || m_type_no == tn_R_Pot)
        m_r.SetFormulaVal(1);
    if (m_type_no == tn_R_Pot)
        m_position.SetFormulaVal(0);
}

CElemR::~CElemR() = default;

CCmp* CElemR::createcmp(const SElemType* type)
{
    // Only a failed allocation turns into a null result; any other exception from the constructor
    // passes through to the caller.
    try {
        return new CElemR(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemR::IsPlain() const
{
    // These two types share m_models_R and differ in drawing only. The test also decides whether a
    // table's segment is a searched state (CheckState) or a zone (CheckZone).
    return m_type_no == tn_R_R || m_type_no == tn_R_R45;
}

bool CElemR::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (IsPlain()) {
        node->SerializeFormula("r", &m_r);
        // The V(I) table is written and read only while PWL-I is the selected model, so a table
        // left over from an earlier choice of model is not kept in the document.
        if (m_model == mn_PWL_I) {
            AnsiString& text = m_pwl_i.m_pwl_text;
            if (node->m_store)
                node->CreateAttribute("pwli", fits_plain_attribute_r(text) ? text : StrToSafe(text));
            else
                text = node->Attribute("pwli", text);
            SerializeSafe(node, "pwlif", m_pwl_i.m_approx_text);
            m_pwl_i.m_approx_mode = node->AttributeInt("pwlim", m_pwl_i.m_approx_mode);
        }
    } else if (m_type_no == tn_R_Pot) {
        node->SerializeFormula("r", &m_r);
        node->SerializeFormula("p", &m_position);
    }
    return true;
}

CParam* CElemR::GetParams()
{
    // One parameter row serves both table models, so its target follows the model. GetParamPWL
    // recognises the V(I) table by this very address; the two must be changed together.
    m_param_pwl[0].m_ptr = m_model == mn_PWL_I ? &m_pwl_i.m_pwl_text : &m_pwl.m_pwl_text;
    m_param_r[0].m_ptr = &m_r;
    m_param_P[0].m_ptr = &m_r;
    m_param_P[1].m_ptr = &m_position;
    return GetModel()->params;
}

bool CElemR::CheckParams(CCalc* calc)
{
    bool ok = true;
    // Without a calculation there is nowhere to report to, and a failure just gives false. With
    // one, the result is what SetCmpError returns, and a later failure replaces that of an earlier
    // one.
    auto fail = [&](const char* text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    if (m_model == mn_R || m_model == mn_Potentiometer) {
        if (m_r.m_invalid)
            fail("R : formula error");
    }
    // The limits 0 and 1 themselves are accepted; they put the wiper on an end pin, which
    // CreateExtraNodes and FillMatr treat as a short.
    if (m_model == mn_Potentiometer) {
        if (m_position.m_invalid)
            fail("Position : formula error");
        else if (!(m_position.m_value >= 0))  // NaN too
            fail("Position < 0");
        else if (!(m_position.m_value <= 1))
            fail("Position > 1");
    }
    return ok;
}

int CElemR::CreateExtraNodes(CCalc* calc, int first)
{
    // The count has to match the branches of FillMatr, which uses x and x + 1 without checking.
    // For a potentiometer R = 0 gives 2, R = 100 with position 1 gives 1, and R = 100 with
    // position 0.3 gives 0.
    int count;
    if (m_model == mn_R) {
        count = m_r.m_value == 0 ? 1 : 0;
    } else if (m_model == mn_Potentiometer) {
        const double p = m_position.m_value;
        count = m_r.m_value == 0 ? 2 : (p <= 0 || p >= 1) ? 1 : 0;
    } else {
        return CCmp::CreateExtraNodes(calc, first);
    }
    m_extra_count = count;
    // 0 stands for "no extra variable", so an index from a previous run with R = 0 cannot linger
    // after the value has changed.
    m_first_extra = count > 0 ? first : 0;
    return count;
}

bool CElemR::FillMatr(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    const double R = m_r.m_value;
    bool ok = true;
    if (m_model == mn_R) {
        // A zero resistance has no finite conductance, so it becomes a short whose current is the
        // unknown x. The comparison is exact: a tiny but non-zero R still goes through SetR and
        // has no x.
        if (R == 0) {
            calc->SetYzShort(n1, n2);
            calc->SetShort(n1, n2, x, 0);
        } else {
            ok = calc->SetR(n1, n2, R);
        }
    } else if (m_model == mn_Potentiometer) {
        const int n3 = Node(2);
        const double p = m_position.m_value;
        // A part of zero length is a short with its own current variable.
        if (R == 0) {
            // With R = 0 both parts are shorts whatever the position, hence this case comes before
            // the tests of p; x carries the current between pin 1 and the wiper, x + 1 that
            // between the wiper and pin 2.
            calc->SetYzShort(n1, n3);
            calc->SetShort(n1, n3, x, 0);
            calc->SetYzShort(n3, n2);
            calc->SetShort(n3, n2, x + 1, 0);
        } else if (p <= 0) {
            calc->SetYzShort(n1, n3);
            calc->SetShort(n1, n3, x, 0);
            ok = calc->SetR(n3, n2, R);
        } else if (p >= 1) {
            ok = calc->SetR(n1, n3, R);
            calc->SetYzShort(n3, n2);
            calc->SetShort(n3, n2, x, 0);
        } else {
            // The position is measured from pin 1: R = 1000 at 0.25 gives 250 ohms between pin 1
            // and the wiper and 750 between the wiper and pin 2. Neither part can be zero here, as
            // the ends were taken above.
            ok = calc->SetR(n1, n3, p * R) && calc->SetR(n3, n2, (1 - p) * R);
        }
    } else if (m_model == mn_PWL_I) {
        // V = k·I + u, I carried in x.
        double k = 0, u = 0;
        m_pwl_i.GetKU(&k, &u);
        // SetShort writes the row V = u and SetB adds -k x to it, giving V - k x = u. With k = 100
        // and u = 2, a current of 0.01 A means 3 V. A flat segment (k = 0) needs no special case.
        calc->SetShort(n1, n2, x, u);
        calc->SetB(x, x, -k);
    } else if (m_model == mn_PWL) {
        double k = 0, u = 0;
        m_pwl.GetKU(&k, &u);
        if (IsPlain()) {
            // I = k·V + u, I carried in x.
            ok = calc->SetVCCS(n2, n1, n1, n2, x, k);
            calc->SetU(x, u);
        } else {
            if (m_type_no == tn_R_CCR) {
                // The control lead is a short with zero voltage, there only to make the sensed
                // current a solver variable.
                calc->SetShort(Node(2), Node(3), x + 1, 0);
                calc->SetYzShort(Node(2), Node(3));
            }
            // For the controlled types the segment's k is the resistance itself; the offset u is
            // not stamped.
            calc->SetSwitchR(n1, n2, x, k);
        }
    }
    // The null text means that no message is added here for a stamp that was refused.
    return ok ? true : calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

unsigned CElemR::RunCalls() const
{
    // A plain resistor only stamps.
    return m_model == mn_R ? 0u : rc_all;
}

bool CElemR::StampKey(CCalc*, std::vector<uint64_t>& key)
{
    // The other models stamp their present segment.
    if (m_model != mn_R)
        return false;
    // Apart from its nodes, the value is all that this model's stamp depends on, so a key made of
    // it changes exactly when the stamp would.
    key.push_back(KeyWord(m_r.m_value));
    return true;
}

bool CElemR::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 0:
        // The state is a segment number of the old model's table and means nothing to another
        // model. With the same model it is kept, so a new run can start from the last segment.
        if (m_model != m_last_model)
            m_state = 0;
        if (m_model == mn_PWL_I) {
            if (m_last_model != mn_PWL_I)
                m_pwl_i.ClearPWL();
            return m_pwl_i.InitPWL(calc);
        }
        return true;
    case 1:
        m_pwl_i.ClearPWL();
        return true;
    case 5:
        // The whole stamp is made in pass 0; the other passes have nothing to add and report
        // success.
        return calc->fill_pass != 0 || FillMatr(calc);
    case 14: {
        // Pins with one non-zero group conduct to each other through the
        // element; the voltage-sensing control pins are each on their own.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        if (m_node_count >= 4 && m_type_no == tn_R_VCR) {
            groups[2] = 2;
            groups[3] = 3;
        } else if (m_node_count >= 4 && m_type_no == tn_R_CCR) {
            // The two sensing pins share a group because the current runs from one to the other,
            // yet they are separate from the resistor's own pins.
            groups[2] = 2;
            groups[3] = 2;
        }
        return true;
    }
    case 15:
    case 16:
        Switch45(mode, &m_elemtype[0], &m_elemtype[4]);
        return true;
    default:
        return true;
    }
}

double CElemR::SolutionAt(const CCalc* calc, int i)
{
    // An index outside the solution, as before the first solve, reads as 0 instead of running past
    // the vector.
    return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0;
}

bool CElemR::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    // The plain resistors leave here with changed untouched, since their segment is moved by
    // CheckState; handling it in both places would move it twice.
    if (m_model != mn_PWL || (m_type_no != tn_R_VCR && m_type_no != tn_R_CCR))
        return true;
    const double control = m_type_no == tn_R_VCR ? SolutionAt(calc, Node(3)) - SolutionAt(calc, Node(2))
                                                 : SolutionAt(calc, m_first_extra + 1);
    changed = m_pwl.CheckPWL(control, apply);
    return true;
}

bool CElemR::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = Node(0);
    node_b = Node(1);
    extra = m_first_extra;
    // For model R the factor is the resistance. It is 0 exactly when R is 0, and then
    // CreateExtraNodes has supplied the current variable in extra.
    factor = m_model == mn_R ? m_r.m_value : 0;
    return true;
}

void CElemR::CirTools(SCirTools* tools)
{
    if (!tools || m_model != mn_R)
        return;
    // Only the fixed resistor is rescaled, tables and potentiometers stay as they are. With R =
    // 1000 and freqRatio = 10, constant 2 gives 100 and constant 3 gives 10000; an impRatio of 2
    // gives 2000. The other codes return before the formula is overwritten.
    double r = m_r.m_value;
    if (tools->code == 4 && tools->constant == 2)
        r /= tools->freqRatio;
    else if (tools->code == 4 && tools->constant == 3)
        r *= tools->freqRatio;
    else if (tools->code == 5)
        r *= tools->impRatio;
    else
        return;
    m_r.SetFormulaVal(r);
}

bool CElemR::GetMinMaxState(int& min, int& max)
{
    if (!IsPlain() || (m_model != mn_PWL && m_model != mn_PWL_I))
        return false;
    const CPWL& pwl = m_model == mn_PWL_I ? m_pwl_i : m_pwl;
    min = pwl.m_first;
    max = pwl.m_last;
    // A table with a single segment leaves nothing to search, so it is reported as having no
    // states.
    return max > min;
}

bool CElemR::CheckState(CCalc* calc, bool apply)
{
    if (!IsPlain() || !calc)
        return false;
    // The I(V) table is looked up by the element voltage, pin 2 minus pin 1, and the V(I) table
    // below by the current in x; both must agree in sign with the rows FillMatr writes.
    if (m_model == mn_PWL)
        return m_pwl.CheckPWL(SolutionAt(calc, Node(1)) - SolutionAt(calc, Node(0)), apply);
    if (m_model == mn_PWL_I)
        return m_pwl_i.CheckPWL(SolutionAt(calc, m_first_extra), apply);
    return false;
}

CPWL* CElemR::GetParamPWL(const CParam* param)
{
    // This matches only after GetParams has bound the row to this element with model PWL-I; every
    // other row goes to the base class.
    if (param && param->m_kind == pkPWL && param->m_ptr == &m_pwl_i.m_pwl_text)
        return &m_pwl_i;
    return CCmp::GetParamPWL(param);
}
