// CElemLine: ideal and lossy transmission lines.

#include "ElemLine.h"

#include "Calc.h"
#include "DocBase.h"
#include "Param.h"
#include "xml.h"

#include <cmath>
#include <limits>
#include <new>

// ---- type record --------------------------------------------------------------

namespace {

// Pins 1 and 2 are the left port, pins 3 and 4 the right one. The stamps and the grouping in mode
// 14 rely on this order.
CPin pin_1_line[4] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 0}, 2, true), CPin({2, 1}, 2, false)};
constexpr TPoint body_line[2] = {{1, 0}, {1, 1}};

// Drawing units are 1/32 of a grid unit: the two conductors between the
// ports, the upper one drawn as a tube.
const int pict_line[] = {'m', 0, 0, 'l', 12, 0, 'r', 12, -6, 52, 6, 'm', 52, 0, 'l', 64, 0,
                    'm', 0, 32, 'l', 64, 32, 0};
const SElemView view_line[] = {{pin_1_line, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

// As a corner frequency, infinity switches the frequency dependence off in LossyTransfer.
const double kInf = std::numeric_limits<double>::infinity();

// atan2 taken as 0 when both arguments are 0.
double atan2z(double y, double x)
{
    // Both are 0 at omega = 0 when a loss term is 0. The magnitude in LossyTransfer is then 0 too,
    // so the angle chosen has no effect, and the result does not depend on how the library treats
    // that case.
    return y == 0 && x == 0 ? 0 : std::atan2(y, x);
}

}  // namespace

// GetParams binds this table and the lossy one by index, so a row moved or added here must be
// matched there.
CParam CElemLine::m_param_line[] = {CParam(pkFormula, "t0", "s"), CParam(pkFormula, "z0", "Ohm"),
                                    CParam(pkFormula, "VIC", "V"), CParam(pkFormula, "IIC", "A"), CParam()};
CParam CElemLine::m_param_lossy[] = {
    CParam(pkFormula, "t0", "s"),       CParam(pkFormula, "z0", "Ohm"), CParam(pkFormula, "r", "Ohm/ns"),
    CParam(pkFormula, "fr", "MHz"),     CParam(pkFormula, "G", "1/Ohm/ns"), CParam(pkFormula, "fG", "MHz"),
    CParam(pkFormula, "VIC", "V"),      CParam(pkFormula, "IIC", "A"),  CParam()};

// Both models take two extra variables, x and x + 1: the waves w1 and w2 launched into the line at
// the left and right port, scaled as currents.
const SElemModel CElemLine::m_models_Line[] = {
    {"Line", mn_Line, m_param_line, 0, 2, 0, nullptr},
    {"Lossy", mn_Lossy, m_param_lossy, 0, 2, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemLine::m_elemtype[1] = {
    {"X_Line", tn_X_Line, CElemLine::createcmp, 4, body_line, pict_line, view_line, m_models_Line, 1, "Transmission line",
     TextPosBeside(body_line, 6), 10750},
};

// ---- construction -------------------------------------------------------------

CElemLine::CElemLine(const SElemType* type)
    : CCmp(type), m_history(std::make_unique<CDelay>(true)), m_lossy(std::make_unique<CLossyLine>())
{
    m_t0.SetFormulaVal(1e-6);
    m_z0.SetFormulaVal(50);
    // Empty means not given, which ICStamps treats differently from a given 0.
    m_vic.SetFormulaEmpty();
    m_iic.SetFormulaEmpty();
    m_rs.SetFormulaVal(0);
    m_gp.SetFormulaVal(0);
    m_fr.SetFormulaVal(1);
    m_fg.SetFormulaVal(kInf);
    m_lossy->m_owner = this;
}

CElemLine::~CElemLine() = default;

CCmp* CElemLine::createcmp(const SElemType* type)
{
    // The constructor allocates the history and the lossy line with make_unique, which throws, so
    // a nothrow new alone would not turn each failure into null.
    try {
        return new CElemLine(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- parameters and file form -----------------------------------------------------

bool CElemLine::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // Both models store the loss values too, so an ideal line keeps them through a save.
    node->SerializeFormula("t", &m_t0);
    node->SerializeFormula("z", &m_z0);
    node->SerializeFormula("r", &m_rs);
    node->SerializeFormula("g", &m_gp);
    node->SerializeFormula("rf", &m_fr);
    node->SerializeFormula("gf", &m_fg);
    if (with_ic) {
        node->SerializeFormula("vic", &m_vic);
        node->SerializeFormula("iic", &m_iic);
    }
    return true;
}

CParam* CElemLine::GetParams()
{
    // The tables are static and shared by all lines: the pointers refer to this line only until
    // GetParams runs for another one. Both tables are bound whatever the model.
    m_param_line[0].m_ptr = &m_t0;
    m_param_line[1].m_ptr = &m_z0;
    m_param_line[2].m_ptr = &m_vic;
    m_param_line[3].m_ptr = &m_iic;
    m_param_lossy[0].m_ptr = &m_t0;
    m_param_lossy[1].m_ptr = &m_z0;
    m_param_lossy[2].m_ptr = &m_rs;
    m_param_lossy[3].m_ptr = &m_fr;
    m_param_lossy[4].m_ptr = &m_gp;
    m_param_lossy[5].m_ptr = &m_fg;
    m_param_lossy[6].m_ptr = &m_vic;
    m_param_lossy[7].m_ptr = &m_iic;
    return GetModel()->params;
}

bool CElemLine::CheckParams(CCalc* calc)
{
    bool ok = true;
    const auto fail = [&](const char* text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    const bool lossy = m_model == mn_Lossy;
    // Every check runs; a failed formula does not hide its value's test.
    // The bounds are written so that NaN fails them.
    if (m_t0.m_invalid)
        fail("t : formula error");
    // An ideal line may have zero delay, which mode 0 turns into a direct connection; a lossy one
    // may not.
    if (lossy ? !(m_t0.m_value > 0) : !(m_t0.m_value >= 0))
        fail(lossy ? "t <= 0" : "t < 0");
    if (m_z0.m_invalid)
        fail("z0 : formula error");
    if (!(m_z0.m_value >= 0))
        fail("z0 < 0");
    else if (lossy && m_z0.m_value == 0)
        fail("z0 <= 0");  // the lossy stamps divide by z0
    // The loss values are not used by the ideal line, so errors in them do not stop it.
    if (!lossy)
        return ok;
    if (m_rs.m_invalid)
        fail("r : formula error");
    if (!(m_rs.m_value >= 0))
        fail("r < 0");
    if (m_fr.m_invalid)
        fail("fr : formula error");
    // LossyTransfer divides by fr and fG, so 0 is refused; infinity passes and means no frequency
    // dependence.
    if (!(m_fr.m_value > 0))
        fail("fr <= 0");
    if (m_gp.m_invalid)
        fail("G : formula error");
    if (!(m_gp.m_value >= 0))
        fail("G < 0");
    if (m_fg.m_invalid)
        fail("fG : formula error");
    if (!(m_fg.m_value > 0))
        fail("fG <= 0");
    return ok;
}

// ---- stamps -------------------------------------------------------------------

void CElemLine::PortStamps(CCalc* calc)
{
    // With u1 = V(n1) - V(n2) and i1 the current into the left port, w1 = (u1/z0 + i1)/2. Rows n1
    // and n2 carry u1/z0 - 2*w1, which is -i1, with opposite signs. For u1 = 10, z0 = 50 and i1 =
    // 0.1, w1 is 0.15 and the row gets 0.2 - 0.3 = -0.1. The right port is the same with w2.
    const int n1 = Node(0), n2 = Node(1), n3 = Node(2), n4 = Node(3), x = m_first_extra;
    const double g = 1 / m_z0.m_value;
    calc->SetYsignal(x);
    calc->SetYsignal(x + 1);
    calc->AddB(n1, n1, g);
    calc->AddB(n1, n2, -g);
    calc->AddB(n1, x, -2);
    calc->AddB(n2, n1, -g);
    calc->AddB(n2, n2, g);
    calc->AddB(n2, x, 2);
    calc->AddB(n3, n3, g);
    calc->AddB(n3, n4, -g);
    calc->AddB(n3, x + 1, -2);
    calc->AddB(n4, n3, -g);
    calc->AddB(n4, n4, g);
    calc->AddB(n4, x + 1, 2);
    // Row x reads u1/z0 - w1 = the wave arriving from the other end, 0.2 - 0.15 = 0.05 in the
    // numbers above. Mode 7 supplies that wave in a transient; in a frequency analysis Transfer
    // couples it to the other port's variable.
    calc->AddB(x, n1, g);
    calc->AddB(x, n2, -g);
    calc->AddB(x, x, -1);
    calc->AddB(x + 1, n3, g);
    calc->AddB(x + 1, n4, -g);
    calc->AddB(x + 1, x + 1, -1);
}

void CElemLine::Transfer(CCalc* calc, double b, double c)
{
    const int x = m_first_extra;
    // b and c are the real and imaginary parts of the coupling, moved to the left side and hence
    // negated. The same pair serves both directions because the line is symmetrical.
    calc->SetB(x, x + 1, b);
    calc->SetC(x, x + 1, c);
    calc->SetB(x + 1, x, b);
    calc->SetC(x + 1, x, c);
}

void CElemLine::LossyTransfer(double omega, double& b_out, double& c_out) const
{
    const double z0 = m_z0.m_value;
    const double f = omega / (2 * kEnginePi);
    // r is per nanosecond of delay, so 1e9 makes it per second, and dividing by z0 leaves a rate:
    // r = 0.05 and z0 = 50 give a = 1e6 per second.
    double a = m_rs.m_value * 1e9 / z0;
    // The series loss grows with the root of the frequency: at f = 3 MHz with fr = 1 MHz, a
    // doubles.
    if (std::isfinite(m_fr.m_value))
        a *= std::sqrt(1 + std::fabs(f / (m_fr.m_value * 1e6)));
    double b = m_gp.m_value * 1e9 * z0;
    if (std::isfinite(m_fg.m_value)) {
        const double r = f / (m_fg.m_value * 1e6);
        b *= std::sqrt(1 + r * r);
    }
    // M and phi are the polar form of t0 * sqrt((a + j*omega) * (b + j*omega)). Without losses phi
    // is pi/2 and M is omega*t0, so alpha is practically 0, beta is omega*t0 and the result
    // matches the ideal line.
    const double phi = 0.5 * (atan2z(omega, a) + atan2z(omega, b));
    const double M = m_t0.m_value * std::pow((a * a + omega * omega) * (b * b + omega * omega), 0.25);
    const double alpha = M * std::cos(phi);
    const double beta = M * std::sin(phi);
    // Beyond 100 the remaining wave is below 1e-43 and is taken as 0.
    const double E = alpha > 100 ? 0 : std::exp(-alpha);
    b_out = -E * std::cos(beta);
    c_out = E * std::sin(beta);
}

// The line as a through connection carrying i = w1 - w2 from pin 1 to pin 3
// (and from pin 4 to pin 2), with the two equations VIC and IIC choose.
void CElemLine::ICStamps(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), n3 = Node(2), n4 = Node(3), x = m_first_extra;
    const double z0 = m_z0.m_value;
    calc->AddB(n1, x, -1);
    calc->AddB(n1, x + 1, 1);
    calc->AddB(n2, x, 1);
    calc->AddB(n2, x + 1, -1);
    calc->AddB(n3, x, 1);
    calc->AddB(n3, x + 1, -1);
    calc->AddB(n4, x, -1);
    calc->AddB(n4, x + 1, 1);
    const bool vic = !m_vic.IsFormulaEmpty(), iic = !m_iic.IsFormulaEmpty();
    // Row r: w1 + w2 = v, or w1 - w2 = v.
    const auto sum = [&](int r, double v) {
        calc->AddB(r, x, 1);
        calc->AddB(r, x + 1, 1);
        calc->SetU(r, v);
    };
    const auto difference = [&](int r, double v) {
        calc->AddB(r, x, 1);
        calc->AddB(r, x + 1, -1);
        calc->SetU(r, v);
    };
    // Row x: u1 - u2 = 0.
    const auto equal_ports = [&]() {
        calc->AddB(x, n1, 1);
        calc->AddB(x, n2, -1);
        calc->AddB(x, n3, -1);
        calc->AddB(x, n4, 1);
    };
    if (iic) {
        // With both given the waves are fixed: VIC = 5, IIC = 0.02 and z0 = 50 give w1 + w2 = 0.1
        // and w1 - w2 = 0.02, so w1 = 0.06 and w2 = 0.04. IIC alone counts as zero voltage.
        sum(x, vic ? m_vic.m_value / z0 : 0);
        difference(x + 1, m_iic.m_value);
    } else if (vic) {
        // VIC alone sets the sum of the waves, while the through current is left for the circuit
        // to decide.
        equal_ports();
        sum(x + 1, m_vic.m_value / z0);
    } else {
        // w1 + w2 = u1/z0.
        equal_ports();
        // With neither given, both sum and difference follow from the solved circuit, so the line
        // starts in its steady state.
        calc->AddB(x + 1, x, 1);
        calc->AddB(x + 1, x + 1, 1);
        calc->AddB(x + 1, n1, -1 / z0);
        calc->AddB(x + 1, n2, 1 / z0);
    }
}

bool CElemLine::FillMatr(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), n3 = Node(2), n4 = Node(3), x = m_first_extra;
    if (m_model == mn_Lossy) {
        // The lossy line uses this form in every static fill, unlike the ideal line, which uses it
        // once.
        if (!calc->dynamic) {
            ICStamps(calc);
            return true;
        }
        PortStamps(calc);
        if (!calc->transient && m_z0.m_value > 0) {
            double b = 0, c = 0;
            LossyTransfer(calc->omega, b, c);
            Transfer(calc, b, c);
        }
        return true;
    }
    if (m_model != mn_Line)
        return true;
    bool ok = true;
    switch (m_case) {
    case 0:
        if (!calc->dynamic && m_ic_pending) {
            ICStamps(calc);
            // Later static fills take the port form until mode 0 sees another model and sets the
            // flag again.
            m_ic_pending = false;
        } else {
            PortStamps(calc);
            if (!calc->transient) {
                // At omega = 0 this gives b = -1 and c = 0, so u1/z0 = w1 + w2 at both ends: a
                // plain through connection.
                const double wt = calc->omega * m_t0.m_value;
                Transfer(calc, -std::cos(wt), std::sin(wt));
            }
        }
        return true;
    case 1:
        // Zero impedance: each port is a short of its own.
        calc->SetShort(n1, n2, x, 0);
        calc->SetShort(n3, n4, x + 1, 0);
        return true;
    case 2:
        // Infinite impedance: each port is open.
        calc->SetOpen(n1, n2, x, 0);
        calc->SetOpen(n3, n4, x + 1, 0);
        return true;
    case 3:
        // Zero delay: the port voltages are made equal, and the current of one port is carried
        // over to the other.
        ok = calc->SetVCVS(n1, n2, n3, n4, x, 1) && calc->SetCCCS(n3, n4, x + 1, x, -1);
        break;
    case 4:
        // Infinite delay: no wave ever comes back, so each port looks like a resistor of z0.
        ok = calc->SetR(n1, n2, m_z0.m_value) && calc->SetR(n3, n4, m_z0.m_value);
        break;
    default:
        break;
    }
    return ok || calc->SetCmpError(this, nullptr);
}

// ---- solver -------------------------------------------------------------------

bool CElemLine::CalcFunc(CCalc* calc, int mode, double t)
{
    if (mode > 14)
        return true;
    const int x = m_first_extra;
    const double t0 = m_t0.m_value;
    switch (mode) {
    case 0: {
        CRunStore* store = calc && calc->doc ? calc->doc->RunStore(true) : nullptr;
        m_history->SetMemOwner(store);
        m_lossy->SetMemOwner(store);
        // The stored waves belong to one model; as long as it stays the same, they are kept from
        // one start to the next.
        if (m_model != m_last_model) {
            m_ic_pending = true;
            m_lossy->ClearLine();
            m_history->ClearDelay();
        }
        if (m_model == mn_Line) {
            const double z0 = m_z0.m_value;
            // The order decides when several limits meet: t0 = 0 with z0 = 0 gives case 3, not 1.
            m_case = t0 <= 0 ? 3 : z0 <= 0 ? 1 : std::isinf(z0) ? 2 : std::isinf(t0) ? 4 : 0;
            return true;
        }
        if (m_model != mn_Lossy)
            return true;
        CLossyLine& l = *m_lossy;
        // The sections are kept while none of the six values has changed since they were built.
        if (m_last_model == mn_Lossy && l.m_sections > 0 && l.m_t == t0 && l.m_z0 == m_z0.m_value &&
            l.m_r == m_rs.m_value && l.m_g == m_gp.m_value && l.m_fg == m_fg.m_value && l.m_fr == m_fr.m_value)
            return true;
        // Outside a transient the sections are not needed, as LossyTransfer works directly from
        // the formulas.
        if (!calc || !calc->transient)
            return true;
        // These copies are what the test above compares against at the next start, so a value
        // added to the line must be added in both places.
        l.m_t = t0;
        l.m_z0 = m_z0.m_value;
        l.m_r = m_rs.m_value;
        l.m_g = m_gp.m_value;
        l.m_fg = m_fg.m_value;
        l.m_fr = m_fr.m_value;
        return l.CreateLine(calc);
    }
    case 1:
        m_history->ClearDelay();
        m_lossy->ClearLine();
        return true;
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 7: {
        double a = 0, b = 0;
        if (m_model == mn_Line && m_case == 0) {
            // a and b are w1 and w2 as they were one delay ago.
            m_history->GetDelay(t - t0, &a, &b);
        } else if (m_model == mn_Lossy && t > 0 && calc->dynamic) {
            // The static form of the lossy line has no signal rows.
            m_lossy->GetLine(&a, &b);
        } else {
            return true;
        }
        // The waves cross over: what left the right port arrives at the left one, and the other
        // way round.
        calc->SetY(x, b);
        calc->SetY(x + 1, a);
        return true;
    }
    case 9: {
        // The solved waves at t are stored here for mode 7 to read back once the delay has passed.
        const double w1 = calc->Y[static_cast<size_t>(x)], w2 = calc->Y[static_cast<size_t>(x + 1)];
        if (m_model == mn_Line && m_case == 0) {
            if (!m_history->WriteDelay(t, w1, w2))
                return calc->SetCmpError(this, "No enough memory");
        } else if (m_model == mn_Lossy) {
            m_lossy->WriteLineDelay(t, w1, w2);
        }
        return true;
    }
    case 14:
        if (m_nodes.size() >= 8) {
            // Each port's two pins share a group, but the groups differ: the line does not tie one
            // port to the other.
            m_nodes[4] = m_nodes[5] = 1;
            m_nodes[6] = m_nodes[7] = 2;
        }
        return true;
    default:
        return true;
    }
}

void CElemLine::CalcNewStep(CCalc*, double, double&, double& max_step, double&)
{
    const double t0 = m_t0.m_value;
    // Written so that a NaN delay also leaves the step alone.
    if (!(t0 > 0))
        return;
    // The regular ideal line and every lossy line (whatever case an
    // earlier Line run left behind).
    if ((m_model == mn_Line && m_case == 0) || m_model == mn_Lossy)
        max_step = 0.5 * t0;
}
