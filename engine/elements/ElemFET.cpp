// CElemFET: N- and P-channel FETs.

#include "ElemFET.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <new>

namespace {


// An index attribute; a stored value outside 0 .. count - 1 would name no
// state, so it is refused with an error text and the member keeps its value.
void serialize_index(CXMLNode* node, const CCmp& cmp, const char* name, int& member, int count)
{
    // Storing writes the raw index without a range check, so the limits below apply only to
    // reading.
    if (node->m_store) {
        node->CreateAttributeInt(name, member);
        return;
    }
    // A missing attribute is no error: the member keeps the value it had.
    if (!node->AttributeExists(name))
        return;
    const int v = node->GetAttributeInt(name, member);
    // With count 4, a stored 3 is taken while 4 and -1 are refused. A preview load refuses them as
    // well, but adds no error text.
    if (v >= 0 && v < count)
        member = v;
    else if (!global_preview)
        AddNodeError(node, cmp.m_name + " : " + name + " out of range = " + node->GetAttribute(name, ""));
}

// The models that run on m_state. Linear is left out because it carries a recorded current in
// m_current instead.
bool is_switching(int model)
{
    return model == mn_Switch || model == mn_Switch_D || model == mn_FET || model == mn_FET_D;
}

}  // namespace

// The position of a name in these three lists is the state number that FillMatr and the Check
// methods use and that the IC attributes store, so reordering names would change the meaning of
// saved circuits. The null entry ends each list.
const char* const CElemFET::m_sd_names[] = {"Off", "On", "Diode", nullptr};
const char* const CElemFET::m_fet_names[] = {"Off", "R", "Plus", "Minus", nullptr};
const char* const CElemFET::m_fetd_names[] = {"Off", "R", "Plus", "Minus", "Diode", nullptr};

// ---- construction -----------------------------------------------------------

CElemFET::CElemFET(const SElemType* type) : CCmp(type), m_current(NAN)
{
    // An infinite f1 is the default because FillLinear then takes the plain controlled source,
    // with no bandwidth limit.
    m_s.SetFormulaVal(1);
    m_f1.SetFormulaVal(INFINITY);
    m_vth.SetFormulaVal(0);
    m_rdson.SetFormulaVal(1);
    m_vd.SetFormulaVal(0.7);
    m_ic.SetFormulaEmpty();
    // Each choice text is tied to a name list and to an int member of this same object. A
    // memberwise copy would still point at the members of the object it was copied from.
    m_sd_ic_text.texts = m_sd_names;
    m_sd_ic_text.target = &m_sd_ic;
    m_fet_ic_text.texts = m_fet_names;
    m_fet_ic_text.target = &m_fet_ic;
    m_fetd_ic_text.texts = m_fetd_names;
    m_fetd_ic_text.target = &m_fetd_ic;
    m_state = 0;
}

CElemFET::~CElemFET() = default;

// Only running out of memory becomes a null result; any other exception from the constructor
// passes through to the caller.
CCmp* CElemFET::createcmp(const SElemType* type)
{
    try {
        return new CElemFET(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Reads one entry of the solution Y. An index that is negative or past the end gives 0, so callers
// need no check of their own.
double CElemFET::At(const CCalc* calc, int i)
{
    return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0;
}

// Gate overdrive Vg - Vs - Vth, added term by term through the tolerant sum. With Vg = 5, Vs = 0
// and Vth = 3 it is 2. A P-FET conducts on negative values, so callers test the sign by channel
// type.
double CElemFET::Vov(const CCalc* calc) const
{
    double v = At(calc, Node(0));
    calc->sum_new(v, -At(calc, Node(1)));
    calc->sum_new(v, -m_vth.m_value);
    return v;
}

// Drain minus source for both channel types; it is not mirrored for the P-FET.
double CElemFET::Vds(const CCalc* calc) const
{
    double v = At(calc, Node(2));
    calc->sum_new(v, -At(calc, Node(1)));
    return v;
}

// ---- parameters and file form -------------------------------------------------

bool CElemFET::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // Every model's parameters travel, so that a model change keeps them.
    node->SerializeFormula("k", &m_s);
    node->SerializeFormula("f1", &m_f1);
    node->SerializeFormula("vth", &m_vth);
    node->SerializeFormula("rdson", &m_rdson);
    node->SerializeFormula("vd", &m_vd);
    if (with_ic) {
        node->SerializeFormula("ic", &m_ic);
        // The counts 2, 3, 4 and 5 are the numbers of states of the four switching models and must
        // match the name lists and the limits in InitialState.
        serialize_index(node, *this, "s_ic", m_s_ic, 2);
        serialize_index(node, *this, "sd_ic", m_sd_ic, 3);
        serialize_index(node, *this, "fet_ic", m_fet_ic, 4);
        serialize_index(node, *this, "fetd_ic", m_fetd_ic, 5);
    }
    return true;
}

// The parameter tables are static and shared by all FETs, so each call points them at this
// object's members. The returned table describes this component only until another FET calls
// GetParams. The indexes must follow the order of the entries in the m_param arrays.
CParam* CElemFET::GetParams()
{
    m_param_lin[0].m_ptr = &m_s;
    m_param_lin[1].m_ptr = &m_f1;
    m_param_lin[2].m_ptr = &m_ic;
    m_param_s[0].m_ptr = &m_vth;
    m_param_s[1].m_ptr = &m_s_ic;
    m_param_sd[0].m_ptr = &m_vth;
    m_param_sd[1].m_ptr = &m_vd;
    m_param_sd[2].m_ptr = &m_sd_ic_text;
    m_param_fet[0].m_ptr = &m_s;
    m_param_fet[1].m_ptr = &m_vth;
    m_param_fet[2].m_ptr = &m_rdson;
    m_param_fet[3].m_ptr = &m_fet_ic_text;
    m_param_fetd[0].m_ptr = &m_s;
    m_param_fetd[1].m_ptr = &m_vth;
    m_param_fetd[2].m_ptr = &m_rdson;
    m_param_fetd[3].m_ptr = &m_vd;
    m_param_fetd[4].m_ptr = &m_fetd_ic_text;
    // All five tables are bound, whatever the model, and the model record then selects one. SubCir
    // has no table, so its result is null.
    return GetModel()->params;
}

bool CElemFET::CheckParams(CCalc* calc)
{
    bool ok = true;
    // One message per parameter: the first failing condition. A NaN fails
    // the bound.
    const auto check = [&](const CFormula& f, const char* name, bool infinite, bool negative) {
        const char* what = nullptr;
        // A formula error is tested first because the value of a failed formula says nothing about
        // its range.
        if (f.m_invalid)
            what = " : formula error";
        else if (negative && !(f.m_value >= 0))
            what = " < 0";
        else if (infinite && std::isinf(f.m_value))
            what = " = infinite";
        if (!what)
            return;
        ok = false;
        // Without a calc the parameters are still checked, but the result is the only report.
        if (calc)
            calc->SetCmpError(this, AnsiString(name) + what);
    };
    switch (m_model) {
    case mn_FET:
    case mn_FET_D:
        // The FET models need a finite S because FillMatr multiplies it by Vth and the state
        // checks multiply it by the overdrive and by Rdson.
        check(m_s, "S", true, true);
        check(m_vth, "Vth", true, false);
        check(m_rdson, "Rdson", true, true);
        if (m_model == mn_FET_D)
            check(m_vd, "Vd", false, true);
        break;
    case mn_Switch:
        check(m_vth, "Vth", true, false);
        break;
    case mn_Switch_D:
        check(m_vth, "Vth", true, false);
        check(m_vd, "Vd", false, true);
        break;
    case mn_Linear:
        // Linear accepts a negative or infinite S and an infinite f1, each of which FillLinear
        // handles; a formula error or a negative f1 is refused.
        check(m_s, "S", false, false);
        check(m_f1, "f1", false, true);
        break;
    default:
        break;
    }
    return ok;
}

// ---- solver -----------------------------------------------------------------

int CElemFET::InitialState() const
{
    // An index outside the model's states starts the component in state 0, which is Off.
    const auto pick = [](int ic, int count) { return ic >= 0 && ic < count ? ic : 0; };
    switch (m_model) {
    case mn_Switch: return m_s_ic != 0 ? 1 : 0;
    case mn_Switch_D: return pick(m_sd_ic, 3);
    case mn_FET: return pick(m_fet_ic, 4);
    case mn_FET_D: return pick(m_fetd_ic, 5);
    default: return 0;
    }
}

bool CElemFET::FillLinear(CCalc* calc)
{
    const int g = Node(0), s = Node(1), d = Node(2), x0 = m_first_extra;
    const double S = m_s.m_value, f1 = m_f1.m_value;
    // Zero gain, or an f1 that is zero or NaN, leaves no controlled source. The row of the extra
    // unknown then gets only its own coefficient, which keeps the row from being empty. The test
    // is written as a negation so that a NaN f1 is caught as well.
    if (S == 0 || !(f1 > 0)) {
        calc->SetB(x0, x0, 1);
        return true;
    }
    // With S infinite SetVCCS is the nullor: V(gate) = V(source) and the
    // drain-source branch carries whatever current that takes.
    if (std::isinf(f1))
        return calc->SetVCCS(d, s, s, g, x0, S);
    if (calc->dynamic == 1) {
        if (!calc->SetVCCS(d, s, s, g, x0, S))
            return false;
        // The bandwidth term is |S| / (2 * pi * f1). With S = 2 and f1 = 1 MHz it is about
        // 3.18e-7. An infinite S is left out of the product, which would otherwise be infinite.
        double c = 0.5 / f1 / kEnginePi;
        if (std::isfinite(S))
            c *= std::fabs(S);
        // Outside a transient the term is scaled by omega, as a frequency-domain solution needs.
        if (!calc->transient)
            c *= calc->omega;
        calc->SetC(x0, x0, c);
        return true;
    }
    // In the static solution a known m_current holds the branch at that current, so the gate has
    // no influence. NaN means that no current is set, and the controlled source is used instead.
    if (!std::isnan(m_current)) {
        calc->SetOpen(s, d, x0, m_current);
        return true;
    }
    return calc->SetVCCS(d, s, s, g, x0, S);
}

// Writes the equations of the present model and state. The state numbers must mean the same here
// as in the Check methods, which judge the solution these equations give. Only Switch-D uses the
// second unknown x1, for its body diode.
bool CElemFET::FillMatr(CCalc* calc)
{
    const int g = Node(0), s = Node(1), d = Node(2), x0 = m_first_extra, x1 = x0 + 1;
    // The sign flip makes S * (Vgs - Vth) positive for a conducting P-FET too. With S = 2, Vth =
    // -3 and Vgs = -5 it is -2 * -2 = 4 A, so state 2 means positive drain current for both
    // channel types. FillLinear reads m_s itself and does not flip it.
    const double S = IsP() ? -m_s.m_value : m_s.m_value;
    const double vth = m_vth.m_value, vd = m_vd.m_value;
    bool ok = true;
    switch (m_model) {
    case mn_Linear:
        ok = FillLinear(calc);
        break;
    case mn_Switch:
        ok = calc->SetSwitch(s, d, x0, m_state == 1);
        break;
    case mn_Switch_D:
        ok = calc->SetSwitch(s, d, x0, m_state == 1);
        // The body diode: anode at the source of an N-FET, at the drain of
        // a P-FET.
        if (ok)
            ok = IsP() ? calc->SetD(s, d, x1, m_state == 2, vd, false)
                       : calc->SetD(d, s, x1, m_state == 2, vd, false);
        break;
    case mn_FET:
    case mn_FET_D:
        switch (m_state) {
        case 1:
            // The ohmic region: the channel is a plain resistor and the gate matters only through
            // the state checks.
            calc->SetSwitchR(s, d, x0, m_rdson.m_value);
            break;
        case 2:
            // Saturation with positive Vds: the source gives S * Vgs and the offset takes off S *
            // Vth. With S = 2, Vth = 3 and Vgs = 5 that is 10 - 6 = 4 A.
            ok = calc->SetVCCS(d, s, s, g, x0, S);
            calc->SetU(x0, -S * vth);
            break;
        case 3:
            // Saturation with negative Vds: both signs are reversed, so the same example gives -4
            // A.
            ok = calc->SetVCCS(d, s, s, g, x0, -S);
            calc->SetU(x0, S * vth);
            break;
        case 4:
            if (m_model == mn_FET_D) {
                // The conducting body diode fixes Vds at -Vd for an N-FET and at +Vd for a P-FET;
                // with Vd = 0.7 an N-FET sits at -0.7 V.
                const double v = IsP() ? vd : -vd;
                calc->SetShort(s, d, x0, v);
                if (v == 0)
                    calc->SetYzShort(s, d);
                else
                    calc->SetYzConst(s, d, v);
                break;
            }
            // State 4 has no meaning for the FET without a diode, so it is treated as off.
            [[fallthrough]];
        default:
            calc->SetOpen(s, d, x0, 0);
            calc->SetXzero(x0);
            break;
        }
        break;
    default:
        break;
    }
    // A failed matrix entry is passed to SetCmpError without a text, and what that returns becomes
    // the result.
    return ok ? true : calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

bool CElemFET::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    // A switching model takes its IC whenever the model differs from the last one, so a continued
    // run keeps its state. Linear loads its IC only when there is no last model at all.
    case 0:
        if (is_switching(m_model)) {
            if (m_model != m_last_model)
                m_state = InitialState();
        } else if (m_model == mn_Linear && m_last_model == 0) {
            // An empty IC formula becomes NaN, the mark for "no current set" that FillLinear, mode
            // 4 and SaveIC test.
            m_current = m_ic.IsFormulaEmpty() ? NAN : m_ic.m_value;
        }
        return true;
    case 2:
        if (calc)
            m_current = At(calc, m_first_extra);
        return true;
    case 4: {
        // Only a Linear FET that is holding a current has something to give up here.
        if (!calc || m_model != mn_Linear || std::isnan(m_current))
            return true;
        const auto status = [calc](int i) { return calc->status[static_cast<size_t>(i)]; };
        // The held current stays while source and drain both have status 0. Otherwise it is
        // dropped with a message, and the next FillLinear uses the controlled source; false tells
        // the caller that something changed.
        if (status(Node(1)) == 0 && status(Node(2)) == 0)
            return true;
        calc->SetError(GetFullName() + " : IC removed");
        m_current = NAN;
        return false;
    }
    case 5:
        // The equations go in on fill pass 0 only; later passes would enter them a second time.
        return !calc || calc->fill_pass != 0 || FillMatr(calc);
    case 14: {
        // The group numbers lie in m_nodes directly behind the node numbers, so the array must
        // hold at least twice m_node_count entries. All pins get group 1.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        return true;
    }
    default:
        return true;
    }
}

// Gate control of the two switch models. The FET models test their gate in CheckState.
bool CElemFET::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!calc || (m_model != mn_Switch && m_model != mn_Switch_D))
        return true;
    const double vov = At(calc, Node(0)) - At(calc, Node(1)) - m_vth.m_value;
    // The comparison is strict for both types: an overdrive of exactly 0 means off.
    const bool on = IsP() ? vov < 0 : vov > 0;
    int next = m_state;
    // A closing gate overrides a conducting diode, 2 to 1. An opening gate leads to 0, not 2;
    // whether the diode then conducts is decided by CheckSwitchD.
    if (on && m_state != 1)
        next = 1;
    else if (!on && m_state == 1)
        next = 0;
    if (next != m_state) {
        // The flag is only ever set here, never cleared, so the caller must clear it before the
        // first component. It is also set on a trial call, which leaves m_state alone.
        changed = true;
        if (apply)
            m_state = next;
    }
    return true;
}

// Tests the body diode while the switch is open. A closed switch skips the test, since state 1
// leaves no room for a conducting diode.
bool CElemFET::CheckSwitchD(CCalc* calc, bool apply)
{
    if (m_state == 1)
        return false;
    const int s = Node(1), d = Node(2), x1 = m_first_extra + 1;
    int diode = m_state == 2 ? 1 : 0;
    // The node order and x1 must match the SetD calls in FillMatr, or the diode would be judged
    // with the wrong polarity.
    const bool change = IsP() ? calc->CheckDState(apply, diode, s, d, x1, m_vd.m_value, 0, false)
                              : calc->CheckDState(apply, diode, d, s, x1, m_vd.m_value, 0, false);
    if (apply)
        m_state = diode ? 2 : 0;
    return change;
}

// Comparisons of the N-FET go through the tolerant sum, those of the P-FET
// directly.
bool CElemFET::CheckFet(CCalc* calc, bool apply)
{
    const bool p = IsP();
    const double vov = Vov(calc), vds = Vds(calc);
    // i0 is the saturation current and vsat the Vds at which the ohmic channel reaches it. With S
    // = 2, an overdrive of 2 V and Rdson = 0.5 they are 4 A and 2 V.
    const double i0 = std::fabs(m_s.m_value * vov), vsat = i0 * m_rdson.m_value, i = At(calc, m_first_extra);
    const auto sum = [&](double a, double b) {
        if (p)
            return a + b;
        calc->sum_new(a, b);
        return a;
    };
    const bool gate_on = p ? vov <= 0 : vov >= 0;
    // Returns true even when apply is false, so a trial call reports the pending change without
    // making it.
    const auto go = [&](int s) {
        if (apply)
            m_state = s;
        return true;
    };
    // Losing the gate ends every conducting state before any region test.
    if (m_state != 0 && !gate_on)
        return go(0);
    switch (m_state) {
    case 0:
        if (!gate_on)
            return false;
        // Turning on goes by the sign of Vds: saturation in that direction, or the ohmic state at
        // exactly 0. If saturation is the wrong guess, the next check moves it to state 1.
        return go(vds > 0 ? 2 : vds < 0 ? 3 : 1);
    case 1:
        // With Rdson = 0 the ohmic state holds Vds at 0, so the limit can be seen only in the
        // current, compared with i0.
        if (m_rdson.m_value == 0) {
            if (i > i0)
                return go(2);
            if (i < -i0)
                return go(3);
        }
        if (sum(vds, -vsat) > 0)
            return go(2);
        if (sum(vds, vsat) < 0)
            return go(3);
        return false;
    case 2:
        // The way back uses the same limit as the way out but the opposite strict comparison. With
        // vsat = 2 V, a Vds of exactly 2 V changes neither state, which prevents flipping between
        // them.
        return sum(vds, -vsat) < 0 ? go(1) : false;
    case 3:
        return sum(vds, vsat) > 0 ? go(1) : false;
    default:
        return go(0);
    }
}

// Extends the FET's states by state 4, the conducting body diode. The solver equations allow one
// branch at a time, so state 4 stands for channel and diode together, and leaving it depends on
// what the channel alone could carry.
bool CElemFET::CheckFetD(CCalc* calc, bool apply)
{
    const bool p = IsP();
    const double vov = Vov(calc), vds = Vds(calc), vd = m_vd.m_value, rdson = m_rdson.m_value;
    const double i0 = std::fabs(m_s.m_value * vov), vsat = i0 * rdson, i = At(calc, m_first_extra);
    const auto sum = [&](double a, double b) {
        if (p)
            return a + b;
        calc->sum_new(a, b);
        return a;
    };
    const bool gate_on = p ? vov < 0 : vov >= 0;
    // The diode limit is crossed when Vds falls below -Vd for N or rises above Vd for P.
    const bool body_fet = p ? sum(vds, -vd) > 0 : sum(vds, vd) < 0;
    const auto go = [&](int s) {
        if (apply)
            m_state = s;
        return true;
    };
    const auto status = [calc](int n) { return calc->status[static_cast<size_t>(n)]; };
    switch (m_state) {
    case 0:
        if (gate_on)
            return go(vds > 0 ? 2 : vds < 0 ? 3 : 1);
        if (body_fet)
            return go(4);
        // Different status values at drain and source also turn the diode on, but only on an
        // applying call; a trial call does not report it.
        if (apply && status(Node(2)) != status(Node(1)))
            return go(4);
        return false;
    case 1:
        if (!gate_on)
            return go(0);
        // A zero Rdson holds Vds at 0, so only the current can tell that
        // the channel saturates.
        if (rdson == 0) {
            if (i > i0)
                return go(2);
            if (i < -i0)
                return go(3);
        }
        if (sum(vds, -vsat) > 0)
            return go(2);
        // The diode is tested before reverse saturation, so a Vds beyond both limits goes straight
        // to state 4.
        if (body_fet)
            return go(4);
        if (sum(vds, vsat) < 0)
            return go(3);
        return false;
    case 2:
        if (!gate_on)
            return go(0);
        // State 2 has positive Vds, where only the P-FET's diode can conduct; state 3 is the
        // mirror case for the N-FET.
        if (p && body_fet)
            return go(4);
        return sum(vds, -vsat) < 0 ? go(1) : false;
    case 3:
        if (!gate_on)
            return go(0);
        if (!p && body_fet)
            return go(4);
        return sum(vds, vsat) > 0 ? go(1) : false;
    case 4:
        if (!gate_on) {
            // With the gate off the whole current is the diode's, so a reversed sign means it has
            // stopped conducting.
            if (p ? i < 0 : i > 0)
                return go(0);
        } else if (vd > vsat) {
            // Here the channel saturates before the diode voltage is reached. For N with i0 = 0.5
            // A, vsat = 0.5 V and Vd = 0.7 V, a current of -0.3 A is less than the channel alone
            // can carry, so the diode share is gone and state 3 follows.
            if (p ? i < i0 : i > -i0)
                return go(p ? 2 : 3);
        } else if (rdson > 0) {
            // Here the channel is still ohmic at the diode voltage. For N with Vds = -0.7 V and
            // Rdson = 0.5 it carries -1.4 A by itself, so a total of -1 A leaves nothing for the
            // diode and state 1 follows.
            if (p ? i < vds / rdson : i > vds / rdson)
                return go(1);
        }
        if (apply && status(m_first_extra) != 0)
            return go(0);
        return false;
    default:
        return go(0);
    }
}

// Returns whether the state has to change. A plain Switch gives false because its only condition,
// the gate, is handled in CheckZone.
bool CElemFET::CheckState(CCalc* calc, bool apply)
{
    if (!calc)
        return false;
    switch (m_model) {
    case mn_FET: return CheckFet(calc, apply);
    case mn_FET_D: return CheckFetD(calc, apply);
    case mn_Switch_D: return CheckSwitchD(calc, apply);
    default: return false;
    }
}

// The range of m_state for the models that CheckState handles. For the others the result is false
// and max stays untouched.
bool CElemFET::GetMinMaxState(int& min, int& max)
{
    min = 0;
    switch (m_model) {
    case mn_FET: max = 3; return true;
    case mn_FET_D: max = 4; return true;
    case mn_Switch_D: max = 2; return true;
    default: return false;
    }
}

AnsiString CElemFET::SaveIC(bool store)
{
    AnsiString text;
    if (m_model == mn_SubCir)
        return text;
    // Without store only the "IC" label is returned and no member changes.
    if (!store) {
        add_csv(text, AnsiString(), "IC");
        return text;
    }
    switch (m_model) {
    case mn_Switch:
        // The present state becomes the new IC, so a later start resumes from it. A conducting
        // state other than 1 counts as off.
        m_s_ic = m_state == 1 ? 1 : 0;
        add_csv_offon(text, "IC", m_s_ic != 0);
        break;
    case mn_Linear:
        // Without a recorded current the IC becomes empty, not "nan".
        if (std::isnan(m_current)) {
            m_ic.SetFormulaEmpty();
            add_csv(text, "IC", AnsiString());
        } else {
            m_ic.SetFormulaVal(m_current);
            add_csv_double(text, "IC", m_current);
        }
        break;
    case mn_Switch_D:
        // The index must be set before the text is added, because the choice text reads its name
        // through a pointer to this member.
        m_sd_ic = m_state >= 0 && m_state < 3 ? m_state : 0;
        add_csv_text(text, "IC", &m_sd_ic_text);
        break;
    case mn_FET:
        m_fet_ic = m_state >= 0 && m_state < 4 ? m_state : 0;
        add_csv_text(text, "IC", &m_fet_ic_text);
        break;
    case mn_FET_D:
        m_fetd_ic = m_state >= 0 && m_state < 5 ? m_state : 0;
        add_csv_text(text, "IC", &m_fetd_ic_text);
        break;
    default:
        break;
    }
    return text;
}

bool CElemFET::GetTraceNodes(CCalc*, int kind, int& node_a, int& node_b, int& extra, double& factor)
{
    // The drain current of Switch-D adds the body diode's: computed below.
    if (m_model == mn_Switch_D && (kind == 1 || kind == 2))
        return false;
    node_a = Node(1);
    node_b = Node(2);
    extra = m_first_extra;
    factor = 0;
    return true;
}

void CElemFET::GetTraceData(CCalc* calc, int kind, double* value, double* value2)
{
    // Both results are cleared before the early returns, so a caller never reads an unset value.
    if (value2)
        *value2 = 0;
    if (!value)
        return;
    *value = 0;
    if (!calc || m_model != mn_Switch_D)
        return;
    const int x0 = m_first_extra, x1 = x0 + 1;
    const auto drain = [&](const std::vector<double>& v) {
        const auto at = [&](int i) { return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0.0; };
        // The diode current is counted along the diode, from source to drain in an N-FET and from
        // drain to source in a P-FET. It is therefore subtracted for N and added for P to get the
        // drain current.
        return IsP() ? at(x0) + at(x1) : at(x0) - at(x1);
    };
    if (kind == 1) {
        if (calc->transient) {
            *value = drain(calc->Y);
        } else {
            const double sign = IsP() ? -1 : 1;
            *value = sign * drain(calc->X);
            if (value2)
                *value2 = sign * drain(calc->X_im);
        }
        return;
    }
    *value = (At(calc, Node(2)) - At(calc, Node(1))) * drain(calc->Y);
}

void CElemFET::CirTools(SCirTools* tools)
{
    if (!tools || tools->code != 1)
        return;
    // Values other than 0 and 1 leave the IC as it is. An empty IC lets the static solution find
    // the current, while 0 holds the branch at zero current.
    if (tools->amplifiers == 0)
        m_ic.SetFormulaEmpty();
    else if (tools->amplifiers == 1)
        m_ic.SetFormulaVal(0);
    if (tools->diodes == 0)
        m_s_ic = 0;
    else if (tools->diodes == 1)
        m_s_ic = 1;
}

// ---- type records -----------------------------------------------------------

namespace {

// Gate on the left, drain at the top, source at the bottom.
CPin pin_fet[3] = {CPin({0, 1}, 0, true), CPin({2, 2}, 3, false), CPin({2, 0}, 1, false)};

// Two by two grid units, which is 64 by 64 in the drawing units of the pictures below.
constexpr TPoint body_fet[2] = {{0, 0}, {2, 2}};

// Drawing units are 1/32 of a grid unit: gate plate, channel, drain and
// source leads; the arrow on the source lead points in for N, out for P.
const int pict_n[] = {'m', 0, 32, 'l', 24, 32, 'm', 24, 16, 'l', 24, 48, 'm', 32, 12, 'l', 32, 52,
                      'm', 32, 16, 'l', 64, 16, 'l', 64, 0, 'm', 32, 48, 'l', 64, 48, 'l', 64, 64,
                      'm', 32, 48, 'l', 40, 44, 'm', 32, 48, 'l', 40, 52, 0};
// Differs from the N picture only in the arrow, whose tip is at x = 40 instead of 32. The closing
// 0 ends the list, but coordinates can be 0 too, so the list must be read as a letter with its two
// numbers.
const int pict_p[] = {'m', 0, 32, 'l', 24, 32, 'm', 24, 16, 'l', 24, 48, 'm', 32, 12, 'l', 32, 52,
                      'm', 32, 16, 'l', 64, 16, 'l', 64, 0, 'm', 32, 48, 'l', 64, 48, 'l', 64, 64,
                      'm', 40, 48, 'l', 32, 44, 'm', 40, 48, 'l', 32, 52, 0};
// The body diode between drain and source: cathode at the drain for N, at
// the source for P.
const int pict_diode_n[] = {'m', 64, 16, 'l', 80, 16, 'l', 80, 48, 'l', 64, 48, 'm', 74, 28, 'l', 86, 28,
                            'm', 74, 38, 'l', 86, 38, 'l', 80, 28, 'l', 74, 38, 0};
// The bar lies at y = 38, on the source side, with the triangle's tip touching it. The drawing
// reaches x = 86, beyond the body rectangle.
const int pict_diode_p[] = {'m', 64, 16, 'l', 80, 16, 'l', 80, 48, 'l', 64, 48, 'm', 74, 38, 'l', 86, 38,
                            'm', 74, 28, 'l', 86, 28, 'l', 80, 38, 'l', 74, 28, 0};

const SElemView view_fet[] = {{pin_fet, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

// Linear and SubCir do not use this set, as they have no state to plot.
constexpr int kFETTraces = mtV | mtI | mtP | mtState;

}  // namespace

CParam CElemFET::m_param_lin[] = {CParam(pkFormula, "S", "A/V"), CParam(pkFormula, "f1", "Hz"),
                                  CParam(pkFormula, "IC", "A"), CParam()};
CParam CElemFET::m_param_s[] = {CParam(pkFormula, "Vth", "V"), CParam(pkOffOn, "IC", nullptr), CParam()};
CParam CElemFET::m_param_sd[] = {CParam(pkFormula, "Vth", "V"), CParam(pkFormula, "Vd", "V"),
                                 CParam(pkChoice, "IC", nullptr), CParam()};
CParam CElemFET::m_param_fet[] = {CParam(pkFormula, "S", "A/V"), CParam(pkFormula, "Vth", "V"),
                                  CParam(pkFormula, "Rdson", "Ohm"), CParam(pkChoice, "IC", nullptr), CParam()};
CParam CElemFET::m_param_fetd[] = {CParam(pkFormula, "S", "A/V"), CParam(pkFormula, "Vth", "V"),
                                   CParam(pkFormula, "Rdson", "Ohm"), CParam(pkFormula, "Vd", "V"),
                                   CParam(pkChoice, "IC", nullptr), CParam()};

// The number after the parameter table's index column is the count of extra unknowns: 2 for
// Switch-D, whose switch and diode need x0 and x1, and 0 for SubCir. The empty record ends the
// table.
#define ZQ9_FET_MODELS(diode)                                                  \
    {"Linear", mn_Linear, CElemFET::m_param_lin, 0, 1, mtV | mtI | mtP, nullptr}, \
        {"Switch", mn_Switch, CElemFET::m_param_s, -1, 1, kFETTraces, nullptr},   \
        {"Switch-D", mn_Switch_D, CElemFET::m_param_sd, -1, 2, kFETTraces, diode}, \
        {"FET", mn_FET, CElemFET::m_param_fet, -1, 1, kFETTraces, nullptr},       \
        {"FET-D", mn_FET_D, CElemFET::m_param_fetd, -1, 1, kFETTraces, diode},    \
        {"SubCir", mn_SubCir, nullptr, -2, 0, mtV, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}
const SElemModel CElemFET::m_models_n[] = {ZQ9_FET_MODELS(pict_diode_n)};
const SElemModel CElemFET::m_models_p[] = {ZQ9_FET_MODELS(pict_diode_p)};
#undef ZQ9_FET_MODELS

// Both types share pins, body and view and differ in picture and model table.
const SElemType CElemFET::m_elemtype[2] = {
    {"T_NFET", tn_T_NFET, CElemFET::createcmp, 3, body_fet, pict_n, view_fet, m_models_n, 1, "N-FET", TextPosBeside(body_fet),
     10620},
    {"T_PFET", tn_T_PFET, CElemFET::createcmp, 3, body_fet, pict_p, view_fet, m_models_p, 1, "P-FET", TextPosBeside(body_fet),
     10630},
};
