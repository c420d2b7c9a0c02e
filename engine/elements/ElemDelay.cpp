// CElemDelay: the pure time delay.

#include "ElemDelay.h"

#include "Calc.h"
#include "CirTools.h"
#include "DocBase.h"
#include "Param.h"
#include "xml.h"

#include <cmath>
#include <new>

// ---- type record --------------------------------------------------------------

namespace {

// Node(0) is the input and Node(1) the output throughout this class.
CPin pin_delay[2] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};
constexpr TPoint body_delay[2] = {{1, 0}, {1, 0}};

// Drawing units are 1/32 of a grid unit: a box with the input on the left,
// the output on the right.
const int pict[] = {'m', 0, 0, 'l', 12, 0, 'r', 12, -14, 52, 14, 'm', 52, 0, 'l', 64, 0,
                    's', 32, 0, 12, 'T', 0};
const SElemView view_delay[] = {{pin_delay, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

CParam CElemDelay::m_param[] = {CParam(pkFormula, "t0", "s"), CParam(pkFormula, "IC", "V"), CParam()};

const SElemModel CElemDelay::m_models_delay[] = {
    {"Delay", mn_Delay, m_param, 0, 1, mtV | mtI | mtP, nullptr},
    {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemDelay::m_elemtype[1] = {
    {"X_Delay", tn_X_Delay, CElemDelay::createcmp, 2, body_delay, pict, view_delay, m_models_delay, 1, "Delay",
     TextPosBeside(body_delay, 14, 14), 10740},
};

// ---- construction -------------------------------------------------------------

CElemDelay::CElemDelay(const SElemType* type) : CCmp(type), m_buffer(std::make_unique<CDelay>(false)), m_s(NAN)
{
    // A new delay is a plain buffer with no initial output until the user sets t0 or IC.
    m_t.SetFormulaVal(0);
    m_ic.SetFormulaEmpty();
}

CElemDelay::~CElemDelay() = default;

CCmp* CElemDelay::createcmp(const SElemType* type)
{
    try {
        return new CElemDelay(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- parameters and file form -----------------------------------------------------

bool CElemDelay::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("t", &m_t);
    // The IC is state rather than a parameter, so it is read or written only on request.
    if (with_ic)
        node->SerializeFormula("ic", &m_ic);
    return true;
}

CParam* CElemDelay::GetParams()
{
    // The static table serves every delay, so it is bound to this object's values on each call.
    m_param[0].m_ptr = &m_t;
    m_param[1].m_ptr = &m_ic;
    return GetModel()->params;
}

bool CElemDelay::CheckParams(CCalc* calc)
{
    bool ok = true;
    const auto fail = [&](const char* text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    if (m_t.m_invalid)
        fail("t : formula error");
    // An infinite delay passes this test; modes 9 and CalcNewStep therefore check for it
    // themselves.
    if (!(m_t.m_value >= 0))  // NaN too
        fail("t < 0");
    if (m_ic.m_invalid)
        fail("IC : formula error");
    else if (std::isinf(m_ic.m_value))
        fail("IC = infinite");
    return ok;
}

// ---- solver -------------------------------------------------------------------

bool CElemDelay::FillMatr(CCalc* calc)
{
    // The output is a voltage source whose row k starts as V(out) = signal. The branches below
    // only add an input term to that row, so a coefficient of -1 on the input makes it V(out) -
    // V(in) = 0.
    const int in = Node(0), out = Node(1), k = m_first_extra;
    if (!calc->CheckOut(out, this, -1))
        return false;
    if (!calc->SetV(0, out, k, 0))
        return calc->SetCmpError(this, nullptr);
    calc->SetYsignal(k);
    const double T = m_t.m_value;
    if (!(T > 0)) {
        // A delay of 0 is a buffer of the input.
        calc->AddB(k, in, -1);
    } else if (calc->dynamic) {
        // A transient step reads the output from the history (mode 7); AC
        // gives out = e^(-jωT)·in.
        if (!calc->transient) {
            // SetB takes the real and SetC the imaginary part of -e^(-jωT). For ωT = π/2 they are
            // 0 and 1, so the row reads out + j·in = 0 and the output lags by 90 degrees.
            calc->SetB(k, in, -std::cos(calc->omega * T));
            calc->SetC(k, in, std::sin(calc->omega * T));
        }
    } else if (std::isnan(m_s)) {
        // With a held output in m_s the row gets no input term, so the static solution does not
        // jump to the present input.
        calc->AddB(k, in, -1);
    }
    return true;
}

bool CElemDelay::CalcFunc(CCalc* calc, int mode, double t)
{
    const auto Y = [calc](int i) { return calc->Y[static_cast<size_t>(i)]; };
    switch (mode) {
    case 0:
        // This comes before the early return, so a continued run also gets its memory owner set.
        m_buffer->SetMemOwner(calc && calc->doc ? calc->doc->RunStore(true) : nullptr);
        // A continued run keeps its history.
        if (m_model == m_last_model)
            return true;
        m_buffer->ClearDelay();
        // After a change from another model the history is dropped, but m_s stays and the IC is
        // not applied again; the IC counts only for a fresh start.
        if (m_last_model != 0)
            return true;
        m_s = m_ic.IsFormulaEmpty() ? NAN : m_ic.m_value;
        if (std::isnan(m_s))
            return true;
        // The IC becomes the sample at time 0, which is what a read at t - t0 < 0 falls back on.
        if (!m_buffer->WriteDelay(0, m_s))
            return calc ? calc->SetCmpError(this, "No enough memory") : false;
        return true;
    case 1:
        m_buffer->ClearDelay();
        return true;
    case 2:
        // Keeps the present output as the state for a later static solution.
        m_s = Y(Node(1));
        return true;
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 7:
        // A delay of 0 was stamped as a buffer and must not get a signal as well. For t0 = 1 ms,
        // the point at t = 3 ms reads the history at 2 ms.
        if (m_model == mn_Delay && m_t.m_value > 0) {
            double v = 0;
            m_buffer->GetDelay(t - m_t.m_value, &v);
            calc->SetY(m_first_extra, v);
        }
        return true;
    case 9: {
        const double T = m_t.m_value;
        // A zero delay needs no history, and an infinite one would never read it back.
        if (T > 0 && std::isfinite(T) && !m_buffer->WriteDelay(t, Y(Node(0))))
            return calc->SetCmpError(this, "No enough memory");
        return true;
    }
    case 14:
        // The two groups lie behind the two pin nodes, hence the need for four entries.
        if (m_node_count >= 2 && m_nodes.size() >= 4) {
            m_nodes[2] = 1;  // the input
            m_nodes[3] = 0;  // the output is grounded
        }
        return true;
    default:
        return true;
    }
}

void CElemDelay::CalcNewStep(CCalc*, double, double&, double& max_step, double&)
{
    const double T = m_t.m_value;
    // At least two recorded points per delay interval.
    if (T > 0 && std::isfinite(T))
        max_step = T / 2;
}

bool CElemDelay::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double&)
{
    // The voltage is that of the output against ground; factor stays as the caller set it.
    node_a = 0;
    node_b = Node(1);
    extra = m_first_extra;
    return true;
}

void CElemDelay::CirTools(SCirTools* tools)
{
    // Only tool code 1 matters here: amplifiers = 0 removes the IC, 1 sets it to 0, and other
    // values leave it alone.
    if (!tools || tools->code != 1)
        return;
    if (tools->amplifiers == 0)
        m_ic.SetFormulaEmpty();
    else if (tools->amplifiers == 1)
        m_ic.SetFormulaVal(0);
}
