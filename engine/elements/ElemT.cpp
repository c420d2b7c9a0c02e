// CElemT: bipolar transistors.

#include "ElemT.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {


// A 0/1 state attribute. Any other stored value is no junction or switch
// state, so it is refused with an error text and the member keeps its value.
void serialize_flag(CXMLNode* node, const CCmp& cmp, const char* name, int& member)
{
    if (node->m_store) {
        node->CreateAttributeInt(name, member);
        return;
    }
    // An absent attribute is no error; the member keeps the value it had before loading.
    if (!node->AttributeExists(name))
        return;
    const int v = node->GetAttributeInt(name, member);
    if (v == 0 || v == 1)
        member = v;
    else if (!global_preview)
        AddNodeError(node, cmp.m_name + " : " + name + " out of range = " + node->GetAttribute(name, ""));
}

}  // namespace

// ---- construction -----------------------------------------------------------

CElemT::CElemT(const SElemType* type) : CCmp(type), m_y(NAN)
{
    // An infinite f1 means no pole, and the empty IC together with the NaN in m_y means no
    // prescribed collector current. The fill methods test for both.
    m_b.SetFormulaVal(1);
    m_f1.SetFormulaVal(INFINITY);
    m_vbe.SetFormulaVal(0.7);
    m_vsat.SetFormulaVal(0);
    m_ic.SetFormulaEmpty();
    m_state = 0;
}

CElemT::~CElemT() = default;

CCmp* CElemT::createcmp(const SElemType* type)
{
    try {
        return new CElemT(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemT::IsNPN() const
{
    return m_type_no == tn_T_TNPN;
}

// Reads one entry of the solution and gives 0 without a calculation or for an index outside the
// vector, so traces can be asked for before anything is solved.
double CElemT::At(const CCalc* calc, int i)
{
    return calc && i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0;
}

// ---- parameters and file form -------------------------------------------------

bool CElemT::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("k", &m_b);
    node->SerializeFormula("f1", &m_f1);
    node->SerializeFormula("vbe", &m_vbe);
    node->SerializeFormula("vsat", &m_vsat);
    if (with_ic) {
        node->SerializeFormula("ic", &m_ic);
        serialize_flag(node, *this, "s_ic", m_icSwitch);
        serialize_flag(node, *this, "be_ic", m_icBE);
        serialize_flag(node, *this, "bc_ic", m_icBC);
    }
    return true;
}

// The tables are static and shared by all transistors, so the pointers are bound to this element
// on each call, whichever model is set. The indices must follow the order of the CParam tables
// below. B, f1, Vbe and IC sit in more than one table with the same member behind them, so they
// survive a change of model.
CParam* CElemT::GetParams()
{
    m_param_lin[0].m_ptr = &m_b;
    m_param_lin[1].m_ptr = &m_f1;
    m_param_lin[2].m_ptr = &m_ic;
    m_param_s[0].m_ptr = &m_vbe;
    m_param_s[1].m_ptr = &m_icSwitch;
    m_param_t[0].m_ptr = &m_b;
    m_param_t[1].m_ptr = &m_f1;
    m_param_t[2].m_ptr = &m_vbe;
    m_param_t[3].m_ptr = &m_vsat;
    m_param_t[4].m_ptr = &m_ic;
    m_param_t[5].m_ptr = &m_icBE;
    m_param_t[6].m_ptr = &m_icBC;
    return GetModel()->params;
}

bool CElemT::CheckParams(CCalc* calc)
{
    bool ok = true;
    const auto fail = [&](const char* text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    const double b = m_b.m_value, f1 = m_f1.m_value, vbe = m_vbe.m_value, vsat = m_vsat.m_value;
    // The bounds are written so that NaN fails them.
    switch (m_model) {
    case mn_Linear:
        if (m_b.m_invalid)
            fail("B : formula error");
        // Zero is allowed here, unlike in the Transistor model: FillLinear leaves the collector
        // without current then and never divides by f1.
        if (m_f1.m_invalid)
            fail("f1 : formula error");
        else if (!(f1 >= 0))
            fail("f1 < 0");
        break;
    case mn_Transistor:
        if (m_b.m_invalid)
            fail("B : formula error");
        else if (!(b > 0))
            fail("B <= 0");
        else if (std::isinf(b))
            fail("B = infinite");
        if (m_f1.m_invalid)
            fail("f1 : formula error");
        else if (!(f1 > 0))
            fail("f1 <= 0");
        if (m_vbe.m_invalid)
            fail("Vbe : formula error");
        else if (!(vbe >= 0))
            fail("Vbe < 0");
        else if (std::isinf(vbe))
            fail("Vbe = infinite");
        // Vsat may not exceed Vbe because the base-collector junction gets the threshold Vbe -
        // Vsat: 0.7 and 0.2 give 0.5. An infinite Vsat with a finite Vbe is already caught as
        // "Vsat > Vbe", so the last test is reached only when both are infinite.
        if (m_vsat.m_invalid)
            fail("Vsat : formula error");
        else if (!(vsat >= 0))
            fail("Vsat < 0");
        else if (!(vsat <= vbe))
            fail("Vsat > Vbe");
        else if (std::isinf(vsat))
            fail("Vsat = infinite");
        break;
    case mn_Switch:
        if (m_vbe.m_invalid)
            fail("Vbe : formula error");
        else if (std::isinf(vbe))
            fail("Vbe = infinite");
        else if (!(vbe >= 0))
            fail("Vbe < 0");
        break;
    default:
        break;
    }
    return ok;
}

// ---- solver -----------------------------------------------------------------

bool CElemT::FillLinear(CCalc* calc)
{
    // x is the collector current and x + 1 the base current, which flows through a short between
    // base and emitter.
    const int nb = Node(0), ne = Node(1), nc = Node(2), x = m_first_extra;
    calc->SetYzShort(ne, nb);
    calc->SetShort(ne, nb, x + 1, 0);
    const double b = m_b.m_value, f1 = m_f1.m_value;
    // Without gain or bandwidth the row of x reads x = 0. The row must still be written, as an
    // empty one would leave the matrix singular.
    if (b == 0 || f1 <= 0) {
        calc->SetB(x, x, 1);
        return true;
    }
    if (std::isinf(f1))
        return calc->SetCCCS(nc, ne, x, x + 1, b);
    // The collector current lags the base current with the time constant c = B / (2 pi f1). For B
    // = 100 and f1 = 1 MHz, c is 15.9 us and the pole lies at 10 kHz.
    if (calc->dynamic) {
        if (!calc->SetCCCS(nc, ne, x, x + 1, b))
            return false;
        // The pole at f1 / B; with an infinite B the collector current
        // integrates the base current to unity gain at f1.
        double c = 0.5 / f1 / kEnginePi * (std::isfinite(b) ? std::fabs(b) : 1);
        // In AC the derivative becomes a factor jw, so w goes into the coefficient here; in a
        // transient the plain time constant is passed.
        if (!calc->transient)
            c *= calc->omega;
        calc->SetC(x, x, c);
        return true;
    }
    // In a static solution a stored current takes the place of the controlled source. An infinite
    // f1 has returned above, so the initial condition acts only when the transistor has a pole.
    if (!std::isnan(m_y)) {
        calc->SetOpen(ne, nc, x, m_y);
        return true;
    }
    return calc->SetCCCS(nc, ne, x, x + 1, b);
}

bool CElemT::FillSwitch(CCalc* calc)
{
    // x is the current of the collector-emitter switch and x + 1 that of the base diode. The diode
    // is stamped from m_state and the switch from m_switch, which may differ until CheckZone
    // brings them together.
    const int nb = Node(0), ne = Node(1), nc = Node(2), x = m_first_extra;
    const bool diode = IsNPN() ? calc->SetD(ne, nb, x + 1, m_state != 0, m_vbe.m_value, false)
                               : calc->SetD(nb, ne, x + 1, m_state != 0, m_vbe.m_value, false);
    return diode && calc->SetSwitch(ne, nc, x, m_switch != 0);
}

bool CElemT::FillTransistor(CCalc* calc)
{
    // x is the base-emitter junction current, x + 2 the base-collector junction current, and x + 1
    // the current that x transfers to the collector. Bit 0 of m_state tells whether the first
    // junction conducts, bit 1 the second.
    const int nb = Node(0), ne = Node(1), nc = Node(2), x = m_first_extra;
    const bool npn = IsNPN();
    // Every junction and the collector source run the other way in a PNP.
    const auto junction = [&](int a, int b, int k, bool on, double v) {
        return npn ? calc->SetD(a, b, k, on, v, false) : calc->SetD(b, a, k, on, v, false);
    };
    const auto source = [&](double alpha) {
        return npn ? calc->SetCCCS(nc, nb, x + 1, x, alpha) : calc->SetCCCS(nb, nc, x + 1, x, alpha);
    };
    const double b = m_b.m_value, f1 = m_f1.m_value, vbe = m_vbe.m_value;
    // The source is controlled by the emitter junction current, so B turns into alpha: 99 gives
    // 0.99. An infinite B is taken separately because inf / inf would be NaN.
    const double alpha = std::isinf(b) ? 1 : b / (1 + b);
    if (!junction(ne, nb, x, (m_state & 1) != 0, vbe) ||
        !junction(nc, nb, x + 2, (m_state & 2) != 0, vbe - m_vsat.m_value))
        return false;
    if (std::isinf(f1))
        return source(alpha);
    if (calc->dynamic) {
        if (!source(alpha))
            return false;
        // The lag sits on the transferred current, yet it puts the pole of the current gain at f1
        // / B: seen from the base, c is divided by 1 - alpha. For B = 99 and f1 = 1 MHz, c = 0.158
        // us becomes 15.8 us, a pole at 10.1 kHz.
        double c = alpha * 0.5 / f1 / kEnginePi;
        if (!calc->transient)
            c *= calc->omega;
        calc->SetC(x + 1, x + 1, c);
        return true;
    }
    if (std::isnan(m_y))
        return source(alpha);
    // m_y counts the collector current with one sign for both polarities, while x + 1 runs the
    // other way in a PNP. Mode 2 of CalcFunc negates it likewise: 2 mA in x + 1 is stored as -2 mA
    // and handed back here as 2 mA.
    if (npn)
        calc->SetOpen(nb, nc, x + 1, m_y);
    else
        calc->SetOpen(nc, nb, x + 1, -m_y);
    return true;
}

// Drops the prescribed current when the emitter or collector node has a nonzero status. Only the
// run's m_y is cleared, so FillLinear stamps the controlled source at the next fill, while the
// parameter m_ic stays as entered. The false result tells the caller that something changed.
bool CElemT::CheckIC(CCalc* calc)
{
    if (std::isnan(m_y))
        return true;
    const auto unsolved = [calc](int n) {
        return n >= 0 && static_cast<size_t>(n) < calc->status.size() && calc->status[static_cast<size_t>(n)] != 0;
    };
    if (!unsolved(Node(1)) && !unsolved(Node(2)))
        return true;
    m_y = NAN;
    calc->SetError(GetFullName() + " : IC removed");
    return false;
}

bool CElemT::CalcFunc(CCalc* calc, int mode, double)
{
    if (mode > 14)
        return true;
    // An empty formula must become NaN, as that is what the fill methods and CheckIC take for no
    // stored current.
    const double ic = m_ic.IsFormulaEmpty() ? NAN : m_ic.m_value;
    switch (mode) {
    case 0:
        // A re-initialisation within the run keeps the present state.
        if (m_model == mn_Switch) {
            // Unlike the other models, Switch also reloads its state when the model was changed
            // within the run: a Transistor leaves m_state between 0 and 3, and here only 0 and 1
            // have a meaning.
            if (m_last_model != mn_Switch)
                m_switch = m_state = m_icSwitch;
        } else if (m_model == mn_Transistor) {
            if (m_last_model == 0) {
                m_y = ic;
                // Both junction flags share m_state: ICbe on and ICbc off give 1, both on give 3.
                m_state = 2 * m_icBC + m_icBE;
            }
        } else if (m_model == mn_Linear) {
            if (m_last_model == 0)
                m_y = ic;
        }
        return true;
    case 2:
        // Keeps the solved collector current for later static fills and for SaveIC, with the sign
        // of x + 1 turned for a PNP.
        if (m_model == mn_Transistor)
            m_y = IsNPN() ? At(calc, m_first_extra + 1) : -At(calc, m_first_extra + 1);
        else
            m_y = At(calc, m_first_extra);
        return true;
    case 4:
        return m_model != mn_Linear || CheckIC(calc);
    case 5: {
        if (calc->fill_pass != 0)
            return true;
        bool ok = true;
        if (m_model == mn_Linear)
            ok = FillLinear(calc);
        else if (m_model == mn_Switch)
            ok = FillSwitch(calc);
        else if (m_model == mn_Transistor)
            ok = FillTransistor(calc);
        if (!ok)
            calc->SetCmpError(this, nullptr);
        return ok;
    }
    case 14: {
        // The group numbers follow the node numbers in m_nodes. All three pins share one group,
        // since the stamps tie base, emitter and collector together.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        return true;
    }
    default:
        return true;
    }
}

// Tests the junctions against the present solution and returns whether one has to change state.
// The nodes, current indices and thresholds must be the same as in FillSwitch and FillTransistor,
// or a junction would be judged by another one's voltage or current.
bool CElemT::CheckState(CCalc* calc, bool apply)
{
    if (!calc)
        return false;
    const int nb = Node(0), ne = Node(1), nc = Node(2), x = m_first_extra;
    const bool npn = IsNPN();
    const double vbe = m_vbe.m_value;
    if (m_model == mn_Switch)
        return npn ? calc->CheckDState(apply, m_state, ne, nb, x + 1, vbe, 0, false)
                   : calc->CheckDState(apply, m_state, nb, ne, x + 1, vbe, 0, false);
    if (m_model != mn_Transistor)
        return false;
    // CheckDState works on one 0/1 state, so the two bits are split off and joined again
    // afterwards: with be = 1, a bc going from 0 to 1 takes m_state from 1 to 3.
    int be = m_state & 1, bc = (m_state >> 1) & 1;
    const bool be_changed = npn ? calc->CheckDState(apply, be, ne, nb, x, vbe, 0, false)
                                : calc->CheckDState(apply, be, nb, ne, x, vbe, 0, false);
    // Written back before the early return, which would otherwise lose an applied change of the
    // base-emitter junction.
    m_state = 2 * bc + be;
    // A query or the single-change attempt needs only the first change.
    if (be_changed && (!apply || calc->single_change))
        return true;
    const double vbc = vbe - m_vsat.m_value;
    const bool bc_changed = npn ? calc->CheckDState(apply, bc, nc, nb, x + 2, vbc, 0, false)
                                : calc->CheckDState(apply, bc, nb, nc, x + 2, vbc, 0, false);
    m_state = 2 * bc + be;
    return be_changed || bc_changed;
}

bool CElemT::CheckZone(CCalc*, bool apply, bool& changed)
{
    // The switch follows its diode one zone step later.
    if (m_model == mn_Switch && m_switch != m_state) {
        changed = true;
        if (apply)
            m_switch = m_state;
    }
    return true;
}

// Gives the range of m_state for the models that have one: a single diode in Switch, two junction
// bits in Transistor. Linear has no state and returns false.
bool CElemT::GetMinMaxState(int& min, int& max)
{
    min = 0;
    if (m_model == mn_Switch) {
        max = 1;
        return true;
    }
    if (m_model == mn_Transistor) {
        max = 3;
        return true;
    }
    max = 0;
    return false;
}

// ---- initial conditions, traces, tools ------------------------------------------

AnsiString CElemT::SaveIC(bool store)
{
    // Without store the result holds the column titles, with store the values, which also go into
    // the initial-condition members. Both must list IC, ICbe and ICbc in the same order.
    AnsiString text;
    switch (m_model) {
    case mn_Switch:
        if (!store)
            return "IC";
        // The switch position is saved rather than the diode state; at the next start CalcFunc
        // sets both from it.
        m_icSwitch = m_switch != 0;
        add_csv_offon(text, "IC", m_switch != 0);
        return text;
    case mn_Linear:
    case mn_Transistor:
        if (!store) {
            add_csv(text, AnsiString(), "IC");
            if (m_model == mn_Transistor) {
                add_csv(text, AnsiString(), "ICbe");
                add_csv(text, AnsiString(), "ICbc");
            }
            return text;
        }
        // No stored current is no initial condition rather than a NaN one.
        if (std::isnan(m_y)) {
            m_ic.SetFormulaEmpty();
            add_csv(text, "IC", AnsiString());
        } else {
            m_ic.SetFormulaVal(m_y);
            add_csv_double(text, "IC", m_y);
        }
        if (m_model == mn_Transistor) {
            m_icBE = m_state & 1;
            m_icBC = (m_state >> 1) & 1;
            add_csv_offon(text, "ICbe", m_icBE != 0);
            add_csv_offon(text, "ICbc", m_icBC != 0);
        }
        return text;
    default:
        return text;
    }
}

bool CElemT::GetTraceNodes(CCalc*, int kind, int& node_a, int& node_b, int& extra, double& factor)
{
    // A false result means that no single extra variable carries the quantity and GetTraceData
    // must compute it. This holds for the power (kind 2) in all three models and for the
    // Transistor's collector current (kind 1), as x is its emitter junction current there.
    if (kind == 2 && (m_model == mn_Linear || m_model == mn_Switch))
        return false;
    if ((kind == 1 || kind == 2) && m_model == mn_Transistor)
        return false;
    node_a = Node(1);
    node_b = Node(2);
    extra = m_first_extra;
    factor = 0;
    return true;
}

void CElemT::GetTraceData(CCalc* calc, int kind, double* value, double* value2)
{
    if (value2)
        *value2 = 0;
    if (!value)
        return;
    *value = 0;
    if (!calc)
        return;
    const int nb = Node(0), ne = Node(1), nc = Node(2), x = m_first_extra;
    const double sign = IsNPN() ? 1 : -1;
    const auto v = [calc](int i) { return At(calc, i); };
    // The collector current is the transferred current less that of the base-collector junction,
    // turned for a PNP so that both types count it in the same direction.
    if (m_model == mn_Transistor && kind == 1) {
        // In AC the current comes from the complex solution.
        if (value2) {
            const auto in = [](const std::vector<double>& s, int i) {
                return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0;
            };
            *value = sign * (in(calc->X, x + 1) - in(calc->X, x + 2));
            *value2 = sign * (in(calc->X_im, x + 1) - in(calc->X_im, x + 2));
        } else {
            *value = sign * (v(x + 1) - v(x + 2));
        }
        return;
    }
    if (kind != 2)
        return;
    switch (m_model) {
    // Base and emitter are shorted in this model, so the base current adds no power.
    case mn_Linear:
        *value = (v(nc) - v(ne)) * v(x);
        break;
    case mn_Switch:
        // The PNP's diode current flows from emitter to base.
        *value = (v(nc) - v(ne)) * v(x) + sign * (v(nb) - v(ne)) * v(x + 1);
        break;
    // Sums the power between collector and base and that of the emitter junction. An NPN at 5 V,
    // 0.7 V and 0 V (collector, base, emitter) with 10 mA in the collector and 10.1 mA in the
    // emitter gives 0.01 * 4.3 + 0.0101 * 0.7 = 50.07 mW, the same as Vce * Ic + Vbe * Ib.
    case mn_Transistor:
        *value = sign * ((v(x + 1) - v(x + 2)) * (v(nc) - v(nb)) + v(x) * (v(nb) - v(ne)));
        break;
    default:
        break;
    }
}

void CElemT::CirTools(SCirTools* tools)
{
    if (!tools)
        return;
    // Code 1 presets initial conditions and code 2 the junction voltage, whatever the present
    // model. Settings other than 0 and 1 leave the member as it is.
    if (tools->code == 1) {
        if (tools->amplifiers == 0)
            m_ic.SetFormulaEmpty();
        else if (tools->amplifiers == 1)
            m_ic.SetFormulaVal(0);
        if (tools->diodes == 0 || tools->diodes == 1)
            m_icSwitch = tools->diodes;
    } else if (tools->code == 2 && tools->setVbe) {
        m_vbe.SetFormulaVal(tools->voltage);
    }
}

// ---- type records -----------------------------------------------------------

namespace {

// Base on the left, emitter below, collector above.
CPin pin_t[3] = {CPin({0, 0}, 0, false), CPin({1, 1}, 3, true), CPin({1, -1}, 1, false)};

constexpr TPoint body_t[2] = {{0, -1}, {1, 1}};

// Drawing units are 1/32 of a grid unit: the base bar and the two leads,
// the emitter's arrow outwards (NPN) or inwards (PNP).
const int pict_t[] = {'m', 0, 0, 'l', 14, 0, 'm', 14, -12, 'l', 14, 12, 'm', 14, -6, 'l', 32, -20,
                      'l', 32, -32, 'm', 14, 6, 'l', 32, 20, 'l', 32, 32, 0};
const int pict_npn[] = {'m', 32, 20, 'l', 22, 18, 'm', 32, 20, 'l', 28, 11, 0};
const int pict_pnp[] = {'m', 14, 6, 'l', 24, 8, 'm', 14, 6, 'l', 18, 15, 0};

// Both types share the strokes of pict_t; the view adds just the arrow that tells them apart.
const SElemView view_tnpn[] = {{pin_t, pict_npn, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_tpnp[] = {{pin_t, pict_pnp, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

CParam CElemT::m_param_lin[] = {CParam(pkFormula, "B", "A/A"), CParam(pkFormula, "f1", "Hz"),
                                CParam(pkFormula, "IC", "A"), CParam()};
CParam CElemT::m_param_s[] = {CParam(pkFormula, "Vbe", "V"), CParam(pkOffOn, "IC", nullptr), CParam()};
// GetParams binds these entries by index, so a new or moved entry needs the same change there.
CParam CElemT::m_param_t[] = {CParam(pkFormula, "B", "A/A"),    CParam(pkFormula, "f1", "Hz"),
                              CParam(pkFormula, "Vbe", "V"),    CParam(pkFormula, "Vsat", "V"),
                              CParam(pkFormula, "IC", "A"),     CParam(pkOffOn, "ICbe", nullptr),
                              CParam(pkOffOn, "ICbc", nullptr), CParam()};

// The extra-variable counts 2, 2 and 3 must cover the indices the fill methods use: x and x + 1 in
// Linear and Switch, up to x + 2 in Transistor.
const SElemModel CElemT::m_models[] = {
    {"Linear", mn_Linear, m_param_lin, 0, 2, mtV | mtI | mtP, nullptr},
    {"Switch", mn_Switch, m_param_s, -2, 2, mtV | mtI | mtP | mtState, nullptr},
    {"Transistor", mn_Transistor, m_param_t, -2, 3, mtV | mtI | mtP | mtState, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

namespace {
// Leads leave at the top, bottom and left, so the texts stack past the
// body's right edge (unturned) in every direction, name first.
constexpr STextPos TextPosOppositeBase(const TPoint (&body_t)[2])
{
    using text_pos_detail::Turn;
    STextPos t{};
    for (int d = 0; d < 4; ++d) {
        // The corners are scaled to drawing units and turned first; a turn can swap them, hence
        // the minima and maxima below. For d = 0 the box runs from (0, -32) to (32, 32), which
        // puts the texts at (60, -12) and (60, 12).
        const TPoint a = Turn({body_t[0].x * 32, body_t[0].y * 32}, d), b = Turn({body_t[1].x * 32, body_t[1].y * 32}, d);
        const int l = std::min(a.x, b.x), r = std::max(a.x, b.x), u = std::min(a.y, b.y), w = std::max(a.y, b.y);
        const int cx = (l + r) / 2, cy = (u + w) / 2;
        const TPoint at[4][2] = {{{r + 28, cy - 12}, {r + 28, cy + 12}},
                                 {{cx, w + 16}, {cx, w + 36}},
                                 {{l - 28, cy - 12}, {l - 28, cy + 12}},
                                 {{cx, u - 36}, {cx, u - 16}}};
        // The positions were chosen in the turned picture, so they are turned on by the remaining
        // 4 - d quarter turns to store them relative to the unturned body.
        t[d][0] = Turn(at[d][0], 4 - d);
        t[d][1] = Turn(at[d][1], 4 - d);
    }
    return t;
}
}  // namespace

// The registry picks these records by index, NPN first. They share models and parameter tables;
// the solver tells the polarity from the type number through IsNPN.
const SElemType CElemT::m_elemtype[2] = {
    {"T_TNPN", tn_T_TNPN, CElemT::createcmp, 3, body_t, pict_t, view_tnpn, m_models, -1, "NPN transistor",
     TextPosOppositeBase(body_t), 10600},
    {"T_TPNP", tn_T_TPNP, CElemT::createcmp, 3, body_t, pict_t, view_tpnp, m_models, -1, "PNP transistor",
     TextPosOppositeBase(body_t), 10610},
};
