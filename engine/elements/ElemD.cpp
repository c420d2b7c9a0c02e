// CElemD: diodes, zeners, bridge, ring and thyristors.

#include "ElemD.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "DocBase.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <new>

namespace {

// Diode k of the bridge and the ring, pins from 0.
const int br_anode[4] = {0, 0, 2, 3};
// Read column by column with br_anode: diodes 0 and 1 lead from pin 0 to pins 2 and 3, diodes 2
// and 3 from pins 2 and 3 to pin 1. Current therefore leaves the bridge at pin 1 and returns at
// pin 0.
const int br_cathode[4] = {2, 3, 1, 1};
const int ring_anode[4] = {0, 3, 2, 1};
// With ring_anode this gives 0 to 2, 3 to 0, 2 to 1 and 1 to 3, a closed loop 0, 2, 1, 3, 0 with
// the diodes all facing the same way round.
const int ring_cathode[4] = {2, 0, 1, 3};


}  // namespace

// ---- construction -----------------------------------------------------------

const char* const CElemD::m_zic_names[] = {"Minus", "Off", "Plus", nullptr};

CElemD::CElemD(const SElemType* type) : CCmp(type)
{
    m_v.SetFormulaVal(8);
    m_threshold.SetFormulaVal(5);
    m_ihold.SetFormulaVal(1);
    m_zic_text.texts = m_zic_names;
    // The choice writes through this pointer into m_zener_ic, whose values 0, 1 and 2 are
    // positions in m_zic_names. Init turns them into the states -1, 0 and 1.
    m_zic_text.target = &m_zener_ic;
    // Entered values are resistances; integrated they give the current.
    m_pwl.SetPWL("V", "R, Ohm", "R(V)", "I(V)");
    m_pwl.m_inverse = true;
    m_pwl.m_pwl_text = "1.0, 0.0, 1.0";
    m_state = 0;
}

CElemD::~CElemD() = default;

// The caller receives a raw pointer to a new object. Running out of memory becomes a null return
// instead of an exception, so the result has to be tested.
CCmp* CElemD::createcmp(const SElemType* type)
{
    try {
        return new CElemD(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// These kinds carry a gate, and m_substate is their gate state: 0 blocked, 1 gate on, 2 latched
// with the gate off. In the Storage and Soft models the same field means something else, so test
// the model as well.
bool CElemD::IsThyristor() const
{
    const EKind k = Kind();
    return k == kVCT || k == kCCT || k == kLCT;
}

bool CElemD::IsFourDiodes() const
{
    return Kind() == kBridge || Kind() == kRing;
}

// Returns a pin index, not a node, so callers wrap it in Node(). k has to be 0 to 3, as nothing
// checks it, and a kind other than the ring gets the bridge table.
int CElemD::Cathode(int k) const
{
    return Kind() == kRing ? ring_cathode[k] : br_cathode[k];
}

int CElemD::Anode(int k) const
{
    return Kind() == kRing ? ring_anode[k] : br_anode[k];
}

// Reads a solver variable, a node voltage or an extra variable, and gives 0 for an index outside
// Y, so callers need no range check of their own.
double CElemD::At(const CCalc* calc, int i)
{
    return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0;
}

// Anode minus cathode, so a forward voltage is positive.
double CElemD::Volt21(const CCalc* calc) const
{
    return At(calc, Node(1)) - At(calc, Node(0));
}

// ---- parameters and file form -------------------------------------------------

bool CElemD::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // The choice goes by kind and not by model: a diode writes t and ts even while its plain Diode
    // model is selected, so they survive a change of model.
    switch (Kind()) {
    case kDiode:
        node->SerializeFormula("vd", &m_vd);
        node->SerializeFormula("t", &m_t);
        node->SerializeFormula("ts", &m_ts);
        if (with_ic) {
            SerializeIndex(node, "ic", m_ic, 2, "Diode : ic");
            node->SerializeFormula("icq", &m_icq);
            // Applies on loading only. Written as a negated comparison so that NaN is replaced by
            // 0 as well as a negative charge.
            if (!node->m_store && !(m_icq.m_value > 0))
                m_icq.SetFormulaVal(0);
        }
        break;
    case kZener:
        node->SerializeFormula("v", &m_v);
        node->SerializeFormula("vd", &m_vd);
        if (with_ic)
            SerializeIndex(node, "ic", m_zener_ic, 3, "Diode : ic");
        break;
    case kZenerS:
        node->SerializeFormula("v", &m_v);
        if (with_ic)
            SerializeIndex(node, "ic", m_zener_ic, 3, "Diode : ic");
        break;
    case kVCT:
    case kCCT:
    case kLCT:
        node->SerializeFormula("vd", &m_vd);
        node->SerializeFormula("thr", &m_threshold);
        node->SerializeFormula("hold", &m_ihold);
        if (with_ic)
            SerializeIndex(node, "ic", m_ic, 2, "Diode : ic");
        break;
    // No initial condition is written here even when with_ic is set; Init starts these kinds with
    // the four diodes off.
    case kBridge:
    case kRing:
        node->SerializeFormula("vd", &m_vd);
        break;
    }
    return true;
}

// The parameter tables are static and shared by the objects of this class, so each call points
// them at this object. The returned table is good only until another CElemD calls GetParams. The
// indices have to follow the order of the table definitions near the end.
CParam* CElemD::GetParams()
{
    m_param_d[0].m_ptr = &m_vd;
    m_param_d[1].m_ptr = &m_ic;
    m_param_br[0].m_ptr = &m_vd;
    m_param_dstor[0].m_ptr = &m_vd;
    m_param_dstor[1].m_ptr = &m_t;
    m_param_dstor[2].m_ptr = &m_ic;
    m_param_dstor[3].m_ptr = &m_icq;
    m_param_dsoft[0].m_ptr = &m_vd;
    m_param_dsoft[1].m_ptr = &m_t;
    m_param_dsoft[2].m_ptr = &m_ts;
    m_param_dsoft[3].m_ptr = &m_ic;
    m_param_dsoft[4].m_ptr = &m_icq;
    m_param_z[0].m_ptr = &m_v;
    m_param_z[1].m_ptr = &m_vd;
    m_param_z[2].m_ptr = &m_zic_text;
    m_param_zs[0].m_ptr = &m_v;
    m_param_zs[1].m_ptr = &m_zic_text;
    m_param_pwl[0].m_ptr = &m_pwl.m_pwl_text;
    // The two tables list their entries in the same order and differ only in the unit of the
    // threshold, which is why one loop can bind both.
    for (CParam* p : {m_param_vct, m_param_cct}) {
        p[0].m_ptr = &m_vd;
        p[1].m_ptr = &m_ihold;
        p[2].m_ptr = &m_threshold;
        p[3].m_ptr = &m_ic;
    }
    m_param_lct[0].m_ptr = &m_vd;
    m_param_lct[1].m_ptr = &m_ihold;
    m_param_lct[2].m_ptr = &m_ic;
    return GetModel()->params;
}

// Checks go on after a failure, so several bad parameters are each reported in one call. With a
// null calc nothing is reported and only the result tells.
bool CElemD::CheckParams(CCalc* calc)
{
    bool ok = true;
    const auto fail = [&](const char* name, const char* what) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, AnsiString(name) + what);
    };
    // One check per parameter: the first failing condition is reported. A
    // NaN fails the bound.
    const auto check = [&](const CFormula& f, const char* name, bool infinite, bool negative) {
        if (f.m_invalid)
            fail(name, " : formula error");
        else if (infinite && std::isinf(f.m_value))
            fail(name, " = infinite");
        else if (negative && !(f.m_value >= 0))
            fail(name, " < 0");
    };
    const EKind kind = Kind();
    // Soft checks Vd too: a negative forward voltage is no diode either.
    if (m_model == mn_Diode || m_model == mn_Storage || m_model == mn_Soft) {
        // The bidirectional zener has no Vd parameter, V serving for both directions. An infinite
        // Vd passes and means a diode that does not conduct forward; Init relies on this.
        if (kind != kZenerS)
            check(m_vd, "Vd", false, true);
    }
    if (m_model == mn_Diode) {
        if (kind == kZener || kind == kZenerS)
            check(m_v, "V", false, true);
        // The holding current must not be negative, while a threshold may be, as long as it is
        // finite. The logic controlled kind has no threshold here because CheckZone takes the
        // document's level.
        if (IsThyristor()) {
            check(m_ihold, "Ihold", false, true);
            if (kind != kLCT)
                check(m_threshold, "Threshold", true, false);
        }
    }
    // Both must be finite and not negative. t = 0 is accepted and switches charge storage off.
    if (m_model == mn_Storage || m_model == mn_Soft) {
        check(m_t, "t", true, true);
        check(m_icq, "ICQ", true, true);
    }
    if (m_model == mn_Soft)
        check(m_ts, "tsr", true, true);
    return ok;
}

int CElemD::GetCmpPinType(int pin)
{
    return Kind() == kLCT && pin == 2 ? 2 : 1;
}

// ---- solver -----------------------------------------------------------------

void CElemD::Init()
{
    // Sets the starting state from the entered initial conditions. A state whose voltage is
    // infinite is refused, since stamping it would put an infinite source into the equations.
    m_state = 0;
    m_substate = 0;
    m_recovery = 0;
    if (m_model == mn_Diode) {
        const bool vd_inf = std::isinf(m_vd.m_value);
        switch (Kind()) {
        // An infinite Vd overrules IC, so such a diode starts off.
        case kDiode:
            m_state = vd_inf ? 0 : m_ic != 0;
            break;
        case kZener:
        case kZenerS: {
            // Maps 0, 1, 2 to -1, 0, 1 and clamps the rest: -4 gives -1 and 7 gives 1.
            const int s = m_zener_ic < 0 ? -1 : m_zener_ic > 2 ? 1 : m_zener_ic - 1;
            // The zener's forward voltage is Vd, the bidirectional one's V.
            const bool fwd_inf = Kind() == kZener ? vd_inf : std::isinf(m_v.m_value);
            if ((s > 0 && !fwd_inf) || (s < 0 && !std::isinf(m_v.m_value)))
                m_state = s;
            break;
        }
        case kVCT:
        case kCCT:
        case kLCT:
            // IC on starts the thyristor latched, so it conducts without a gate signal until
            // CheckState finds the current too low or the voltage reversed.
            if (m_ic && !vd_inf) {
                m_state = 1;
                m_substate = 2;
            }
            break;
        default:
            break;
        }
    } else if (m_model == mn_Storage || m_model == mn_Soft) {
        m_state = m_ic != 0;
        // ICQ counts only together with IC on and a positive t; otherwise the run starts without
        // charge.
        m_charge = m_t.m_value > 0 && m_ic ? m_icq.m_value : 0;
    }
}

// A blocked thyristor is stamped as open although m_state may still be 1 from its last conduction.
// m_state keeps that value, so the stamping code has to ask here and not read m_state directly.
int CElemD::StampState() const
{
    if (IsThyristor() && m_substate == 0)
        return 0;
    return m_state;
}

// Enters the equations for the present state, with the diode current in variable x0. It reads the
// states and changes none of them; CheckState and CheckZone do the switching.
bool CElemD::FillMatr(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), x0 = m_first_extra;
    const bool leak = m_leak;
    bool ok = true;
    switch (m_model) {
    // Only the active segment is stamped, as a straight line with factor k and offset u. CheckPWL,
    // called from CheckState, moves to another segment.
    case mn_PWL: {
        double k = 0, u = 0;
        m_pwl.GetKU(&k, &u);
        ok = calc->SetVCCS(n2, n1, n1, n2, x0, k);
        calc->SetU(x0, u);
        break;
    }
    case mn_Storage:
        ok = FillStorage(calc);
        break;
    case mn_Soft:
        ok = FillSoft(calc);
        break;
    case mn_Diode:
        switch (Kind()) {
        // Bit k of m_state belongs to diode k, whose current is variable x0 + k. In the bridge
        // m_state = 9, binary 1001, means that diodes 0 and 3 conduct: current enters at pin 3,
        // leaves at pin 1, returns at pin 0 and leaves at pin 2.
        case kBridge:
        case kRing:
            for (int k = 0; k < 4 && ok; ++k)
                ok = calc->SetD(Node(Cathode(k)), Node(Anode(k)), x0 + k, (m_state >> k) & 1, m_vd.m_value, leak);
            break;
        // State 1 holds the forward voltage Vd and state -1 the breakdown voltage -V. With V = 8
        // and Vd = 0.7 the conducting voltages are 0.7 and -8.
        case kZener:
            ok = calc->SetD(n1, n2, x0, m_state != 0, m_state < 0 ? -m_v.m_value : m_vd.m_value, leak);
            break;
        case kZenerS:
            ok = calc->SetD(n1, n2, x0, m_state != 0, m_state < 0 ? -m_v.m_value : m_v.m_value, leak);
            break;
        // The gate is a short of 0 V between pins 2 and 3, which makes the gate current variable
        // x0 + 1. CheckZone compares that variable with the threshold.
        case kCCT:
            calc->SetShort(Node(2), Node(3), x0 + 1, 0);
            calc->SetYzShort(Node(2), Node(3));
            ok = calc->SetD(n1, n2, x0, StampState() != 0, m_vd.m_value, leak);
            break;
        default:
            ok = calc->SetD(n1, n2, x0, StampState() != 0, m_vd.m_value, leak);
            break;
        }
        break;
    default:
        break;
    }
    return ok ? true : calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

// Stamps the diode in x0 and the stored charge q in x1. The charge does not act on the diode
// equation directly; it lets CheckZone set m_substate, which permits the reverse state -1.
bool CElemD::FillStorage(CCalc* calc)
{
    const int x0 = m_first_extra, x1 = x0 + 1;
    // Reverse conduction while charge is stored is a short.
    const double v = m_state == -1 ? 0 : m_vd.m_value;
    if (!calc->SetD(Node(0), Node(1), x0, m_state != 0, v, false))
        return false;
    if (!calc->transient)
        return true;
    const double t = m_t.m_value;
    // Without dynamics the charge cannot be integrated, so its row simply states q = m_charge, the
    // value last taken in mode 2 of CalcFunc or set by Init.
    if (calc->dynamic == 0) {
        calc->SetB(x1, x1, 1);
        calc->SetU(x1, m_charge);
    } else if (!(t > 0)) {
        // No storage: the row reads -q = 0, which pins q to 0 and keeps the row from being empty.
        calc->SetB(x1, x1, -1);
    } else {
        // dq/dt = I - q/t
        calc->SetB(x1, x0, 1);
        if (!std::isinf(t))
            calc->SetB(x1, x1, -1 / t);
        // The derivative moves to the same side as the other terms, so the row reads I - q/t -
        // dq/dt = 0. At a steady 2 A and t = 1e-6 s the charge settles at 2e-6 A*s.
        calc->SetC(x1, x1, -1);
    }
    return true;
}

// Has three forms: a plain switch without charge, the storage phase (m_substate 0) and the
// recovery (m_substate 1). Each fills both rows x0 and x1, so that q is determined in whichever
// form is active.
bool CElemD::FillSoft(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), x0 = m_first_extra, x1 = x0 + 1;
    const double t = m_t.m_value, ts = m_ts.m_value;
    // Off, or with no t to store charge, the part is an ordinary ideal diode and q is held at 0.
    if (!calc->transient || !(t > 0) || m_state == 0) {
        if (!calc->SetD(n1, n2, x0, m_state != 0, m_vd.m_value, false))
            return false;
        calc->SetB(x1, x1, -1);
        calc->SetU(x1, 0);
        return true;
    }
    // Recovery needs a positive ts; CheckZone never enters it otherwise.
    if (m_substate == 1 && ts > 0) {
        // I = -q/ts - offset
        if (!calc->SetVCCS(n2, n1, x1, 0, x0, 1 / ts))
            return false;
        // The offset is fixed when CheckZone enters the recovery and stays constant during it.
        calc->SetU(x0, -m_recovery);
        if (calc->dynamic == 0) {
            calc->SetB(x1, x1, 1);
            calc->SetU(x1, m_charge);
        } else {
            // During recovery the charge decays by itself, dq/dt = -q/ts, and the diode current
            // follows from it. In the storage phase it is the other way round: the current drives
            // the charge.
            calc->SetB(x1, x1, -1 / ts);
            calc->SetC(x1, x1, -1);
        }
        return true;
    }
    // Storage phase: the diode holds Vd in both directions.
    calc->SetShort(n1, n2, x0, m_vd.m_value);
    if (calc->dynamic == 0) {
        calc->SetB(x1, x1, 1);
        calc->SetU(x1, m_charge);
    } else {
        calc->SetB(x1, x0, 1);
        if (!std::isinf(t))
            calc->SetB(x1, x1, -1 / t);
        calc->SetC(x1, x1, -1);
    }
    return true;
}

// Looks for nodes left without an equation by an open diode and ties them across that diode with a
// very large resistor. True means that nothing had to be added.
bool CElemD::RepairRows(CCalc* calc)
{
    const double zero = calc->doc ? calc->doc->zero : 1e-12;
    // With the fallback of 1e-12 this is 1e11 ohms, large enough to carry hardly any current yet
    // enough to define the node's voltage.
    const double r = 0.1 / zero;
    // Ground needs no equation of its own.
    const auto has_row = [calc](int n) {
        // A negative node or one beyond the matrix counts as having no row, and the range is
        // tested before B_nz is indexed.
        return n == 0 || (n > 0 && n < calc->size && calc->B_nz[n][0]);
    };
    bool stamped = false;
    const auto repair = [&](int a, int b) {
        // One empty row among the two is enough to need the resistor.
        if (has_row(a) && has_row(b))
            return;
        calc->SetR(a, b, r);
        stamped = true;
    };
    if (IsFourDiodes()) {
        // Conducting diodes are passed over, since each already ties its two nodes together.
        for (int k = 0; k < 4; ++k)
            if (!((m_state >> k) & 1))
                repair(Node(Cathode(k)), Node(Anode(k)));
    } else if (StampState() == 0) {
        repair(Node(0), Node(1));
    }
    return !stamped;
}

unsigned CElemD::RunCalls() const
{
    // An ideal diode or bridge only decides its state.
    if (m_model == mn_Diode && !IsThyristor())
        return rc_state;
    // Thyristors need the zone check to follow their gate, and the storage models need it to
    // follow their charge; neither can be handled by CheckState alone.
    return rc_take | rc_state | rc_zone;
}

// Describes the stamp by the values it depends on. Whatever FillMatr newly reads in the Diode
// model has to be added here too, or two different stamps would get the same key.
bool CElemD::StampKey(CCalc* calc, std::vector<uint64_t>& key)
{
    // The other models stamp charges and segments.
    if (m_model != mn_Diode)
        return false;
    // Bit 0 is the solver's leak flag, bit 1 this component's own, and the kind starts at bit 2,
    // so the three do not overlap.
    key.push_back(static_cast<uint64_t>(Kind()) << 2 | static_cast<uint64_t>(m_leak) << 1 |
                  static_cast<uint64_t>(calc->leak));
    // Both states go through uint32_t because -1 would otherwise be sign-extended, and the lower
    // half would overwrite the upper one. A blocked thyristor with m_state 1 gives 1 above and 0
    // below.
    key.push_back(static_cast<uint64_t>(static_cast<uint32_t>(m_state)) << 32 |
                  static_cast<uint32_t>(StampState()));
    key.push_back(KeyWord(m_vd.m_value));
    key.push_back(KeyWord(m_v.m_value));
    return true;
}

// One entry point for the solver's requests, chosen by mode. Modes not handled here return true,
// so they do not count as failures.
bool CElemD::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 0:
        // While the model is still m_last_model, state and charge are left as they are instead of
        // being set from the initial conditions.
        if (m_model != m_last_model)
            Init();
        return true;
    case 2:
        if (m_model == mn_Storage || m_model == mn_Soft) {
            // Takes the charge over from the solution for later stamps. A slightly negative result
            // of the integration, or NaN, becomes 0, as a charge below 0 has no meaning here.
            const double q = At(calc, m_first_extra + 1);
            m_charge = q > 0 ? q : 0;
        }
        return true;
    case 5:
        return calc->fill_pass == 1 || FillMatr(calc);
    case 13:
        return m_model != mn_Diode || RepairRows(calc);
    case 14: {
        // The group numbers lie in m_nodes right behind the node numbers, so that array must hold
        // at least twice m_node_count entries.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        const EKind kind = Kind();
        // The voltage gate is only measured, so its two pins are separate from the diode and from
        // each other. The current gate joins its pins by a short, and they share group 2.
        if (kind == kVCT && m_node_count >= 4) {
            groups[2] = 2;
            groups[3] = 3;
        } else if (kind == kCCT && m_node_count >= 4) {
            groups[2] = 2;
            groups[3] = 2;
        } else if (kind == kLCT && m_node_count >= 3) {
            groups[2] = 2;
        }
        return true;
    }
    case 15:
    case 16:
        // Pairs each upright type with its 45-degree form, 0 with 8, 1 with 9 and 2 with 10. The
        // indices depend on the order of m_elemtype.
        Switch45(mode, &m_elemtype[0], &m_elemtype[8]);
        Switch45(mode, &m_elemtype[1], &m_elemtype[9]);
        Switch45(mode, &m_elemtype[2], &m_elemtype[10]);
        return true;
    default:
        return true;
    }
}

// Tells whether the state disagrees with the solution. With apply false it only tests and must
// leave the members untouched; with apply true it also switches.
bool CElemD::CheckState(CCalc* calc, bool apply)
{
    if (!calc || m_model == mn_SubCir)
        return false;
    const int n1 = Node(0), n2 = Node(1), x0 = m_first_extra;
    const double vd = m_vd.m_value;
    if (m_model == mn_PWL)
        return m_pwl.CheckPWL(Volt21(calc), apply);
    if (m_model == mn_Storage)
        return calc->CheckDState(apply, m_state, n1, n2, x0, vd, 0, m_substate != 0);
    if (m_model == mn_Soft) {
        // While charge is stored, voltage and current do not decide the state. The conducting
        // phase is ended by CheckZone alone.
        if (m_state != 0 && m_t.m_value > 0)
            return false;
        if (apply)
            m_substate = 0;
        return calc->CheckDState(apply, m_state, n1, n2, x0, vd, 0, false);
    }
    if (m_model != mn_Diode)
        return false;
    switch (Kind()) {
    case kDiode:
        return calc->CheckDState(apply, m_state, n1, n2, x0, vd, 0, false);
    case kZener:
        return calc->CheckDState(apply, m_state, n1, n2, x0, vd, -m_v.m_value, true);
    case kZenerS:
        return calc->CheckDState(apply, m_state, n1, n2, x0, m_v.m_value, -m_v.m_value, true);
    case kBridge:
    case kRing: {
        // Checked at every step: the pins' tables are looked up once.
        const bool ring = Kind() == kRing;
        const int* cathode = ring ? ring_cathode : br_cathode;
        const int* anode = ring ? ring_anode : br_anode;
        const int pin_node[4] = {Node(0), Node(1), Node(2), Node(3)};
        // The test alone is done for the four diodes in one call, with the whole bit mask and the
        // nodes listed per diode.
        if (!apply) {
            const int c[4] = {pin_node[cathode[0]], pin_node[cathode[1]], pin_node[cathode[2]], pin_node[cathode[3]]};
            const int a[4] = {pin_node[anode[0]], pin_node[anode[1]], pin_node[anode[2]], pin_node[anode[3]]};
            return calc->DiodesChange(m_state, c, a, x0, 4, vd);
        }
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            const int bit = 1 << k;
            // Works on a copy because CheckDState writes the new state into its argument, and
            // m_state holds the four diodes packed together.
            int s = (m_state & bit) ? 1 : 0;
            if (!calc->CheckDState(true, s, pin_node[cathode[k]], pin_node[anode[k]], x0 + k, vd, 0, false))
                continue;
            // Only this diode's bit changes: if diode 0 turns off at m_state = 9, the result is 8.
            m_state = s ? (m_state | bit) : (m_state & ~bit);
            // In this mode a call switches one diode at most; the others are looked at again in a
            // later call, after a new solution.
            if (calc->single_change)
                return true;
            any = true;
        }
        return any;
    }
    // The thyristors. Blocked, they wait for CheckZone to see the gate; with the gate on they
    // behave as a plain diode; latched, they may also lose the latch.
    default: {
        if (m_substate == 0)
            return false;
        const bool changed = calc->CheckDState(apply, m_state, n1, n2, x0, vd, 0, false);
        if (m_substate == 1)
            return changed;
        // Latched: it holds while the current stays above Ihold and the
        // anode above the cathode.
        if (At(calc, x0) <= m_ihold.m_value || Volt21(calc) < 0) {
            if (apply)
                m_substate = 0;
            return true;
        }
        return false;
    }
    }
}

// Follows the gate of the thyristors and the charge of the storage models. changed is only ever
// set to true here, so the caller must clear it beforehand. As in CheckState, members are altered
// only with apply.
bool CElemD::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    const int x0 = m_first_extra, x1 = x0 + 1;
    if (m_model == mn_Diode && IsThyristor()) {
        // The gate signal minus its threshold, so that c > 0 means gate on for the three kinds
        // alike. The source is a node voltage, a gate current or a voltage between pins 3 and 2.
        double c;
        if (Kind() == kLCT)
            c = At(calc, Node(2)) - (calc->doc ? calc->doc->thr : 0);
        else if (Kind() == kCCT)
            c = At(calc, x1) - m_threshold.m_value;
        else
            c = At(calc, Node(3)) - At(calc, Node(2)) - m_threshold.m_value;
        if (m_substate == 1) {
            if (c <= 0) {
                changed = true;
                // The gate has gone off. With Ihold = 1 a current of 3 A keeps the thyristor on as
                // latched, while 0.5 A blocks it.
                if (apply)
                    m_substate = At(calc, x0) > m_ihold.m_value ? 2 : 0;
            }
        } else if (c > 0) {
            changed = true;
            // Reached from both blocked and latched, so a gate pulse during latched conduction
            // takes over again. m_state is not touched; CheckState decides it afterwards.
            if (apply)
                m_substate = 1;
        }
        return true;
    }
    const double t = m_t.m_value;
    if (m_model == mn_Storage && t > 0) {
        // A charge of exactly 0 triggers neither change below, so the substate does not flip back
        // and forth at the boundary.
        const double q = At(calc, x1);
        if (m_substate == 0 && q > 0) {
            changed = true;
            if (apply)
                m_substate = 1;
        } else if (m_substate == 1 && q < 0) {
            changed = true;
            if (apply) {
                // Once the charge is gone, reverse conduction has nothing to sustain it and ends
                // with the substate. A forward state stays as it is.
                m_substate = 0;
                if (m_state == -1)
                    m_state = 0;
            }
        }
        return true;
    }
    if (m_model == mn_Soft && m_state != 0 && t > 0) {
        const double q = At(calc, x1), i = At(calc, x0);
        if (q <= 0) {
            // Exhausted charge ends conduction in both phases and is tested first, so the tests
            // below can rely on q > 0.
            changed = true;
            if (apply)
                m_state = 0;
        } else if (m_substate == 0) {
            // The reverse current would remove the charge within ts.
            if (-i * m_ts.m_value >= q) {
                // Not reached with ts = 0, as the product is then 0 and q is positive. With ts =
                // 1e-7 s and q = 2e-6 A*s the reverse current has to reach 20 A.
                changed = true;
                if (apply) {
                    m_substate = 1;
                    // i is negative here, and so is the offset. With i = -10 A, ts = 1e-6 s and q
                    // = 1e-5 A*s the current restarts at -10 + 0.1 = -9.9 A and reaches 0 when q
                    // has fallen to 1e-7 A*s, after about 4.6 ts.
                    m_recovery = 0.01 * i;
                }
            }
        } else if (Volt21(calc) >= m_vd.m_value) {
            // The circuit drives the diode forward again before the recovery is over, so it
            // returns to the storage phase with the charge that is left.
            changed = true;
            if (apply)
                m_substate = 0;
        } else if (i >= 0) {
            // The charge only decays towards 0; the offset brings the
            // reverse current to 0 in finite time, which ends the recovery.
            changed = true;
            if (apply)
                m_state = 0;
        }
    }
    return true;
}

// With store set, the present state becomes the initial condition that Init reads, and the text
// reports it. Otherwise the members stay unchanged and the same names are added with empty values.
AnsiString CElemD::SaveIC(bool store)
{
    AnsiString text;
    const EKind kind = Kind();
    // Only the switch models have a diode state; a PWL zone or a
    // subcircuit is no initial condition of the diode.
    if (IsFourDiodes() || (m_model != mn_Diode && m_model != mn_Storage && m_model != mn_Soft))
        return text;
    if (kind == kZener || kind == kZenerS) {
        if (store) {
            // The reverse of the mapping in Init: -1, 0, 1 become 0, 1, 2.
            m_zener_ic = m_state < 0 ? 0 : m_state > 0 ? 2 : 1;
            add_csv_text(text, "IC", &m_zic_text);
        } else {
            add_csv(text, AnsiString(), "IC");
        }
    } else if (store) {
        // IC knows only off and on, so the reverse state -1 of the Storage model is saved as off.
        m_ic = m_state > 0 ? 1 : 0;
        add_csv_offon(text, "IC", m_ic != 0);
    } else {
        add_csv(text, AnsiString(), "IC");
    }
    if (m_model == mn_Storage || m_model == mn_Soft) {
        if (store) {
            m_icq.SetFormulaVal(m_charge);
            add_csv_double(text, "ICQ", m_charge);
        } else {
            add_csv(text, AnsiString(), "ICQ");
        }
    }
    return text;
}

// The four-diode kinds have no single voltage and current to trace, so they decline here and get
// their power from GetTraceData.
bool CElemD::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    if (IsFourDiodes())
        return false;
    node_a = Node(0);
    node_b = Node(1);
    extra = m_first_extra;
    factor = 0;
    return true;
}

// The outputs are set to 0 before the early returns, so a request not served here still yields a
// defined value.
void CElemD::GetTraceData(CCalc* calc, int kind, double* value, double* value2)
{
    if (value2)
        *value2 = 0;
    if (!value)
        return;
    *value = 0;
    if (!calc || !IsFourDiodes() || kind != 2)
        return;
    // Sums voltage times current over the diodes. Two of them conducting 3 A at 0.7 V and two off
    // without leakage give 4.2 W.
    for (int k = 0; k < 4; ++k)
        *value += (At(calc, Node(Anode(k))) - At(calc, Node(Cathode(k)))) * At(calc, m_first_extra + k);
}

void CElemD::CirTools(SCirTools* tools)
{
    if (!tools)
        return;
    if (tools->code == 1) {
        // Sets the initial conditions to off; for the zeners that is index 1, the middle choice.
        if (tools->diodes == 0) {
            m_ic = 0;
            m_zener_ic = 1;
        } else if (tools->diodes == 1 && !IsFourDiodes()) {
            // A zener's own choice in m_zener_ic is left as it is, since the kinds that use it do
            // not read m_ic.
            m_ic = 1;
        }
    } else if (tools->code == 2 && tools->setVd && (Kind() == kDiode || IsFourDiodes())) {
        // Zeners and thyristors are left out and keep the Vd entered for them.
        m_vd.SetFormulaVal(tools->voltage);
    }
}

// Gives the range of states open to this component at present; false means that there is no choice
// to make.
bool CElemD::GetMinMaxState(int& min, int& max)
{
    switch (m_model) {
    case mn_PWL:
        min = m_pwl.m_first;
        max = m_pwl.m_last;
        return max > min;
    case mn_Diode:
        min = 0;
        max = 1;
        switch (Kind()) {
        case kZener:
        case kZenerS: min = -1; break;
        case kBridge:
        // Four bits, one per diode, so 0 to 15 covers the combinations.
        case kRing: max = 15; break;
        case kVCT:
        case kCCT:
        case kLCT:
            // A blocked thyristor has only state 0, and the comparison below then returns false.
            if (m_substate == 0)
                max = 0;
            break;
        default: break;
        }
        return max > min;
    case mn_Storage:
        // The reverse state is open only while charge is stored, the same condition CheckState
        // uses.
        min = m_t.m_value > 0 && m_substate > 0 ? -1 : 0;
        max = 1;
        return true;
    case mn_Soft:
        // While conducting, the charge governs this model and not a choice of state.
        if (m_state != 0)
            return false;
        min = 0;
        max = 1;
        return true;
    default:
        return false;
    }
}

// ---- type records -----------------------------------------------------------

namespace {

// Pin 1 (cathode) on the right, pin 2 (anode) on the left.
CPin pin_D[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
// Grid units: pin 2 at (0, 1) and pin 1 at (2, -1) are the ends (0, 32) and (64, -32) of the
// 45-degree drawings.
CPin pin_D45[2] = {CPin({2, -1}, -1, false), CPin({0, 1}, -1, false)};
CPin pin_T1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false), CPin({2, 1}, 2, false)};
// The second view swaps the places of the two gate pins but not their numbers, so the solver code
// works the same for both views.
CPin pin_T2[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({1, 1}, 3, false)};
CPin pin_LCT[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false)};
// DC - left, DC + right, the AC pins top and bottom.
CPin pin_BR[4] = {CPin({0, 1}, 0, false), CPin({2, 1}, 2, true), CPin({1, 0}, 1, false), CPin({1, 2}, 3, false)};

constexpr TPoint body_d[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_T[2] = {{0, 0}, {2, 1}};
constexpr TPoint body_BR[2] = {{0, 0}, {2, 2}};

// Drawing units are 1/32 of a grid unit.
const int pict_D[] = {'m', 0, 0, 'l', 22, 0, 'm', 22, -10, 'l', 22, 10, 'l', 42, 0, 'l', 22, -10,
                      'm', 42, -10, 'l', 42, 10, 'm', 42, 0, 'l', 64, 0, 0};
// A letter is followed by its own fixed number of values and a final 0 ends the list. Since 0 is
// also a valid coordinate, the end can be recognised only where a letter is due.
const int pict_Z[] = {'m', 0, 0, 'l', 22, 0, 'm', 22, -10, 'l', 22, 10, 'l', 42, 0, 'l', 22, -10,
                      'm', 38, -14, 'l', 42, -10, 'l', 42, 10, 'l', 46, 14, 'm', 42, 0, 'l', 64, 0, 0};
const int pict_ZS[] = {'m', 0, 0, 'l', 12, 0, 'm', 12, -10, 'l', 12, 10, 'l', 32, 0, 'l', 12, -10,
                       'm', 52, -10, 'l', 52, 10, 'l', 32, 0, 'l', 52, -10, 'm', 28, -14, 'l', 32, -10,
                       'l', 32, 10, 'l', 36, 14, 'm', 52, 0, 'l', 64, 0, 0};
// The 45-degree drawings run from pin 2 (0, 32) to pin 1 (64, -32).
const int pict_D45[] = {'m', 0, 32, 'l', 22, 10, 'm', 14, 2, 'l', 30, 18, 'l', 36, -4, 'l', 14, 2,
                        'm', 28, -12, 'l', 44, 4, 'm', 36, -4, 'l', 64, -32, 0};
const int pict_Z45[] = {'m', 0, 32, 'l', 22, 10, 'm', 14, 2, 'l', 30, 18, 'l', 36, -4, 'l', 14, 2,
                        'm', 24, -12, 'l', 28, -12, 'l', 44, 4, 'l', 44, 8, 'm', 36, -4, 'l', 64, -32, 0};
const int pict_ZS45[] = {'m', 0, 32, 'l', 14, 18, 'm', 6, 10, 'l', 22, 26, 'l', 32, 0, 'l', 6, 10,
                         'm', 58, -10, 'l', 42, -26, 'l', 32, 0, 'l', 58, -10, 'm', 20, -8, 'l', 24, -8,
                         'l', 40, 8, 'l', 40, 12, 'm', 50, -18, 'l', 64, -32, 0};
// Thyristors: the diode with a gate lead from the cathode side.
const int pict_T[] = {'m', 0, 0, 'l', 22, 0, 'm', 22, -10, 'l', 22, 10, 'l', 42, 0, 'l', 22, -10,
                      'm', 42, -10, 'l', 42, 10, 'm', 42, 0, 'l', 64, 0, 'm', 42, 6, 'l', 32, 16, 0};
// The plus sign stands on the side of the pin with index 3, whose voltage CheckZone takes as
// positive; the second view moves it along with the pin.
const int pict_VCT1[] = {'m', 32, 16, 'l', 32, 32, 'm', 32, 24, 'l', 64, 24, 'l', 64, 32, 's', 56, 14, 8, '+', 0};
const int pict_VCT2[] = {'m', 32, 16, 'l', 32, 32, 'm', 32, 24, 'l', 64, 24, 'l', 64, 32, 's', 24, 40, 8, '+', 0};
// The arrow points from the pin with index 2 to the one with index 3, and is turned round in the
// second view, where those pins change places.
const int pict_CCT1[] = {'m', 32, 16, 'l', 32, 32, 'm', 32, 24, 'l', 64, 24, 'l', 64, 32, 'm', 48, 24,
                         'l', 42, 20, 'm', 48, 24, 'l', 42, 28, 0};
const int pict_CCT2[] = {'m', 32, 16, 'l', 32, 32, 'm', 32, 24, 'l', 64, 24, 'l', 64, 32, 'm', 48, 24,
                         'l', 54, 20, 'm', 48, 24, 'l', 54, 28, 0};
const int pict_LCT[] = {'m', 0, 0, 'l', 22, 0, 'm', 22, -10, 'l', 22, 10, 'l', 42, 0, 'l', 22, -10,
                        'm', 42, -10, 'l', 42, 10, 'm', 42, 0, 'l', 64, 0, 'm', 42, 6, 'l', 32, 16, 'l', 32, 32, 0};
// The bridge's diamond with its four diodes as arrows towards pin 2, the
// ring's square.
const int pict_BR[] = {'m', 0, 32, 'l', 32, 0, 'l', 64, 32, 'l', 32, 64, 'l', 0, 32, 'm', 12, 12, 'l', 20, 12,
                       'l', 20, 20, 'm', 44, 12, 'l', 52, 20, 'm', 12, 52, 'l', 20, 44, 'l', 20, 52,
                       'm', 44, 52, 'l', 52, 44, 'l', 52, 52, 0};
const int pict_RING[] = {'m', 0, 32, 'l', 12, 32, 'm', 52, 32, 'l', 64, 32, 'm', 32, 0, 'l', 32, 12,
                         'm', 32, 52, 'l', 32, 64, 'r', 12, 12, 52, 52, 'm', 20, 12, 'l', 28, 8, 'l', 28, 16,
                         'm', 52, 20, 'l', 48, 28, 'l', 56, 28, 'm', 44, 52, 'l', 36, 48, 'l', 36, 56,
                         'm', 12, 44, 'l', 8, 36, 'l', 16, 36, 0};

const SElemView view_D[] = {{pin_D, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_D45[] = {{pin_D45, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
// The gate leads depend on the view and are drawn here, while pict_T holds the part common to both
// views. An entry of null pointers ends the list.
const SElemView view_VCT[] = {{pin_T1, pict_VCT1, nullptr}, {pin_T2, pict_VCT2, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_CCT[] = {{pin_T1, pict_CCT1, nullptr}, {pin_T2, pict_CCT2, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_LCT[] = {{pin_LCT, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_BR[] = {{pin_BR, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

constexpr int kDTraces = mtV | mtI | mtP | mtState;

}  // namespace

// The tables carry no addresses yet; GetParams fills them in by index, so an entry added or moved
// here needs the same change there. An empty CParam ends each table.
CParam CElemD::m_param_d[] = {CParam(pkFormula, "Vd", "V"), CParam(pkOffOn, "IC", nullptr), CParam()};
CParam CElemD::m_param_br[] = {CParam(pkFormula, "Vd", "V"), CParam()};
CParam CElemD::m_param_dstor[] = {CParam(pkFormula, "Vd", "V"), CParam(pkFormula, "t", "s"),
                                  CParam(pkOffOn, "IC", nullptr), CParam(pkFormula, "ICQ", "A*s"), CParam()};
// ts is inserted at index 2, so IC and ICQ stand one place later than in the Storage table.
CParam CElemD::m_param_dsoft[] = {CParam(pkFormula, "Vd", "V"), CParam(pkFormula, "t", "s"),
                                  CParam(pkFormula, "ts", "s"), CParam(pkOffOn, "IC", nullptr),
                                  CParam(pkFormula, "ICQ", "A*s"), CParam()};
CParam CElemD::m_param_z[] = {CParam(pkFormula, "V", "V"), CParam(pkFormula, "Vd", "V"),
                              CParam(pkChoice, "IC", nullptr), CParam()};
CParam CElemD::m_param_zs[] = {CParam(pkFormula, "V", "V"), CParam(pkChoice, "IC", nullptr), CParam()};
CParam CElemD::m_param_pwl[] = {CParam(pkPWL, "pwl", nullptr), CParam()};
CParam CElemD::m_param_vct[] = {CParam(pkFormula, "Vd", "V"), CParam(pkFormula, "Ihold", "A"),
                                CParam(pkFormula, "Threshold", "V"), CParam(pkOffOn, "IC", nullptr), CParam()};
CParam CElemD::m_param_cct[] = {CParam(pkFormula, "Vd", "V"), CParam(pkFormula, "Ihold", "A"),
                                CParam(pkFormula, "Threshold", "A"), CParam(pkOffOn, "IC", nullptr), CParam()};
CParam CElemD::m_param_lct[] = {CParam(pkFormula, "Vd", "V"), CParam(pkFormula, "Ihold", "A"),
                                CParam(pkOffOn, "IC", nullptr), CParam()};

#define ZQ9_SUBCIR {"SubCir", mn_SubCir, nullptr, -2, 0, mtV, nullptr}
#define ZQ9_END {nullptr, 0, nullptr, 0, 0, 0, nullptr}
const SElemModel CElemD::m_models_d[] = {
    {"Diode", mn_Diode, m_param_d, 0, 1, kDTraces, nullptr},
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kDTraces, nullptr},
    {"Storage", mn_Storage, m_param_dstor, 0, 2, kDTraces, nullptr},
    {"Soft", mn_Soft, m_param_dsoft, 0, 2, kDTraces, nullptr},
    ZQ9_SUBCIR,
    ZQ9_END,
};
// The zener's switch model also carries mn_Diode, so tests for that model include the zeners, and
// Kind() has to tell them apart.
const SElemModel CElemD::m_models_z[] = {
    {"Zener", mn_Diode, m_param_z, 0, 1, kDTraces, nullptr},
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kDTraces, nullptr},
    ZQ9_SUBCIR,
    ZQ9_END,
};
const SElemModel CElemD::m_models_zs[] = {
    {"Zener", mn_Diode, m_param_zs, 0, 1, kDTraces, nullptr},
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kDTraces, nullptr},
    ZQ9_SUBCIR,
    ZQ9_END,
};
// The only model of the bridge and the ring, with four extra variables for the diode currents. It
// offers the power trace alone, matching GetTraceNodes and GetTraceData.
const SElemModel CElemD::m_models_br[] = {
    {"Diode", mn_Diode, m_param_br, 0, 4, mtP, nullptr},
    ZQ9_END,
};
const SElemModel CElemD::m_models_vct[] = {
    {"Thyristor", mn_Diode, m_param_vct, 0, 1, kDTraces, nullptr},
    ZQ9_SUBCIR,
    ZQ9_END,
};
// The second extra variable is the gate current; the other two thyristors sense a voltage and need
// only one.
const SElemModel CElemD::m_models_cct[] = {
    {"Thyristor", mn_Diode, m_param_cct, 0, 2, kDTraces, nullptr},
    ZQ9_SUBCIR,
    ZQ9_END,
};
const SElemModel CElemD::m_models_lct[] = {
    {"Thyristor", mn_Diode, m_param_lct, 0, 1, kDTraces, nullptr},
    ZQ9_SUBCIR,
    ZQ9_END,
};
#undef ZQ9_END
#undef ZQ9_SUBCIR

// The order matters, as CalcFunc refers to entries 0 to 2 and 8 to 10 by index. The 45-degree
// entries share the model tables of their upright partners, so switching between them keeps the
// models valid.
const SElemType CElemD::m_elemtype[11] = {
    {"D_D", tn_D_D, CElemD::createcmp, 2, body_d, pict_D, view_D, m_models_d, 1, "Diode",
     TextPosBeside(body_d, 10, 10), 10150},
    {"D_Z", tn_D_Z, CElemD::createcmp, 2, body_d, pict_Z, view_D, m_models_z, 1, "Zener",
     TextPosBeside(body_d, 14, 14), 10160},
    {"D_ZS", tn_D_ZS, CElemD::createcmp, 2, body_d, pict_ZS, view_D, m_models_zs, 1, "Bidirectional\nzener",
     TextPosBeside(body_d, 14, 14), 10170},
    {"D_VCT", tn_D_VCT, CElemD::createcmp, 4, body_T, pict_T, view_VCT, m_models_vct, 1,
     "Voltage controlled\nthyristor", TextPosBeside(body_T, 10), 10200},
    {"D_CCT", tn_D_CCT, CElemD::createcmp, 4, body_T, pict_T, view_CCT, m_models_cct, 1,
     "Current controlled\nthyristor", TextPosBeside(body_T, 10), 10210},
    {"D_LCT", tn_D_LCT, CElemD::createcmp, 3, body_T, pict_LCT, view_LCT, m_models_lct, 1,
     "Logic controlled\nthyristor", TextPosBeside(body_T, 10), 10190},
    {"D_BR", tn_D_BR, CElemD::createcmp, 4, body_BR, pict_BR, view_BR, m_models_br, 1, "Bridge\nrectifier",
     TextPosBeside(body_BR), 10180},
    {"D_RING", tn_D_RING, CElemD::createcmp, 4, body_BR, pict_RING, view_BR, m_models_br, 1, "Diode ring",
     TextPosBeside(body_BR), 10181},
    {"_D_D45", tn_D_D45, CElemD::createcmp, 2, body_d, pict_D45, view_D45, m_models_d, 2, "Diode",
     TextPosBeside(body_d, 32, 32), 10150},
    {"_D_Z45", tn_D_Z45, CElemD::createcmp, 2, body_d, pict_Z45, view_D45, m_models_z, 2, "Zener",
     TextPosBeside(body_d, 32, 32), 10160},
    {"_D_ZS45", tn_D_ZS45, CElemD::createcmp, 2, body_d, pict_ZS45, view_D45, m_models_zs, 2,
     "Bidirectional\nzener", TextPosBeside(body_d, 32, 32), 10170},
};
