/*
 * Names a net and, when asked to, holds it at a value as a grounded voltage source, with one extra
 * variable x as the source's current. The model chosen from the table decides which formulas are
 * stored, checked and stamped, while a label used as an input ignores its model's value and drives
 * the value it is given. A run enters through CalcFunc: mode 0 builds the waveform, mode 5 stamps
 * the matrix, mode 7 supplies the waveform's value, and mode 1 releases it. CheckZone and
 * CalcNewStep advance the waveform between steps. The parameter tables and choice objects are
 * shared, so GetParams must bind them to a label before they are used.
 */
#include "ElemLabel.h"

#include "Calc.h"
#include "CirTools.h"
#include "Cmps.h"
#include "DocBase.h"
#include "ElemV.h"
#include "Param.h"
#include "SText.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstring>
#include <new>

// The unnamed last entry ends the table; the loop in GetParams stops on it.
CParam CElemLabel::m_param_ic[] = {CParam(pkFormula, "V", "V"), CParam(pkFormula, "R", "Ohm"), CParam()};

namespace {
// Clock spells out its own mask in the table because it lacks mtP.
constexpr int kDrive = mtV | mtI | mtP | mtACSource;

// A driving label's mark: a small circle off the dot, up and to the left,
// clear of the ring, of wires along the grid and of the texts on the
// right, holding a sketch of the source's kind.
#define ZQ9_AT(x, y) (x) - 20, (y) - 20
// Each mark opens with the circle of radius 8 and ends with a single 0. ZQ9_AT expands to two
// values, so ZQ9_AT(-4, 0) becomes -24, -20 and strokes can be written relative to the circle's
// centre.
#define ZQ9_MARK(name, ...) const int name[] = {'c', ZQ9_AT(0, 0), 8, __VA_ARGS__, 0};
ZQ9_MARK(mark_v, 'm', ZQ9_AT(-4, 0), 'l', ZQ9_AT(4, 0), 'm', ZQ9_AT(0, -4), 'l', ZQ9_AT(0, 4))
ZQ9_MARK(mark_step, 'm', ZQ9_AT(-5, 3), 'l', ZQ9_AT(0, 3), 'l', ZQ9_AT(0, -3), 'l', ZQ9_AT(5, -3))
ZQ9_MARK(mark_single, 'm', ZQ9_AT(-6, 3), 'l', ZQ9_AT(-2, 3), 'l', ZQ9_AT(-2, -3), 'l', ZQ9_AT(2, -3),
         'l', ZQ9_AT(2, 3), 'l', ZQ9_AT(6, 3))
// Narrow pulses for the pulse train, an even square wave for the clock.
ZQ9_MARK(mark_pulse, 'm', ZQ9_AT(-6, 3), 'l', ZQ9_AT(-4, 3), 'l', ZQ9_AT(-4, -3), 'l', ZQ9_AT(-2, -3),
         'l', ZQ9_AT(-2, 3), 'l', ZQ9_AT(2, 3), 'l', ZQ9_AT(2, -3), 'l', ZQ9_AT(4, -3), 'l', ZQ9_AT(4, 3),
         'l', ZQ9_AT(6, 3))
ZQ9_MARK(mark_clock, 'm', ZQ9_AT(-6, 3), 'l', ZQ9_AT(-3, 3), 'l', ZQ9_AT(-3, -3), 'l', ZQ9_AT(0, -3),
         'l', ZQ9_AT(0, 3), 'l', ZQ9_AT(3, 3), 'l', ZQ9_AT(3, -3), 'l', ZQ9_AT(6, -3))
ZQ9_MARK(mark_sin, 'm', ZQ9_AT(-6, 0), 'l', ZQ9_AT(-5, -2), 'l', ZQ9_AT(-3, -3), 'l', ZQ9_AT(-1, -2),
         'l', ZQ9_AT(1, 2), 'l', ZQ9_AT(3, 3), 'l', ZQ9_AT(5, 2), 'l', ZQ9_AT(6, 0))
// A swing that quickens: the frequency sweep.
ZQ9_MARK(mark_sweep, 'm', ZQ9_AT(-6, 0), 'l', ZQ9_AT(-4, -3), 'l', ZQ9_AT(-2, 3), 'l', ZQ9_AT(0, -3),
         'l', ZQ9_AT(1, 3), 'l', ZQ9_AT(2, -3), 'l', ZQ9_AT(3, 3), 'l', ZQ9_AT(4, -3), 'l', ZQ9_AT(5, 0))
ZQ9_MARK(mark_function, 'm', ZQ9_AT(3, -5), 'l', ZQ9_AT(1, -5), 'l', ZQ9_AT(0, -4), 'l', ZQ9_AT(0, 5),
         'm', ZQ9_AT(-2, -1), 'l', ZQ9_AT(3, -1))
ZQ9_MARK(mark_list, 'm', ZQ9_AT(-4, -3), 'l', ZQ9_AT(4, -3), 'm', ZQ9_AT(-4, 0), 'l', ZQ9_AT(4, 0),
         'm', ZQ9_AT(-4, 3), 'l', ZQ9_AT(4, 3))
// A page with a folded corner.
ZQ9_MARK(mark_file, 'm', ZQ9_AT(-3, -5), 'l', ZQ9_AT(1, -5), 'l', ZQ9_AT(4, -2), 'l', ZQ9_AT(4, 5),
         'l', ZQ9_AT(-3, 5), 'l', ZQ9_AT(-3, -5), 'm', ZQ9_AT(1, -5), 'l', ZQ9_AT(1, -2), 'l', ZQ9_AT(4, -2))
#undef ZQ9_MARK
#undef ZQ9_AT

// A driving label is a grounded voltage source: its tables are the source's.
const SElemModel m_models_label[] = {
    {"Label", mn_Label, nullptr, -2, 0, mtV, nullptr},
    {"V", mn_V, CElemV::m_param_v, 0, 1, kDrive, mark_v},
    {"Step", mn_Step, CElemV::m_param_v_step, -1, 1, kDrive, mark_step},
    {"Single", mn_Single, CElemV::m_param_v_single, -1, 1, kDrive, mark_single},
    {"Pulse", mn_Pulse, CElemV::m_param_v_pulse, -1, 1, kDrive, mark_pulse},
    {"Clock", mn_Clock, CElemV::m_param_v_clock, -1, 1, mtV | mtI | mtACSource, mark_clock},
    {"Sin", mn_Sin, CElemV::m_param_v_sin, -1, 1, kDrive, mark_sin},
    {"Sweep", mn_Sweep, CElemV::m_param_v_sweep, -1, 1, kDrive, mark_sweep},
    {"Function", mn_Function, CElemV::m_param_v_func, -1, 1, kDrive, mark_function},
    {"List", mn_List, CElemV::m_param_list, -1, 1, kDrive, mark_list},
    {"File", mn_File, CElemV::m_param_file, -1, 1, kDrive, mark_file},
    {"IC", mn_IC, CElemLabel::m_param_ic, 0, 1, mtV, nullptr},
    {"SubCir", mn_SubCir, nullptr, -2, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

// The Slope and sweep Type choices; GetParams points them at the label's
// own ints.
SText slope_choice_label{0, CSignal::m_signal_slope_text};
// One object serves all labels, so its target is the label whose GetParams ran last.
SText sweep_type_choice{0, CSignal::m_signal_sweep_type_text};
}  // namespace

SElemType CElemLabel::m_elemtype = {
    "label", tn_label, CElemLabel::createcmp, 1, nullptr, nullptr, nullptr, m_models_label, 0, "Label", {}, 10100,
};

// The signal gets a pointer back to this element, so a label must not be copied member by member
// without setting m_owner again.
CElemLabel::CElemLabel(const SElemType* type) : CCmp(type)
{
    m_v.SetFormulaVal(10);
    m_r.SetFormulaVal(0.001);
    m_signal.m_owner = this;
}

CElemLabel::~CElemLabel() = default;

CCmp* CElemLabel::createcmp(const SElemType* type)
{
    // A failed allocation gives null here instead of an exception.
    return new (std::nothrow) CElemLabel(type);
}

bool CElemLabel::IsLabel()
{
    return true;
}

// Storing, stamping, the mode 0 and 7 work, SaveIC and the step control all ask this, so a new
// waveform model has to be listed here as well as in the table.
bool CElemLabel::IsWaveformModel() const
{
    switch (m_model) {
    case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock: case mn_Sin:
    case mn_Sweep: case mn_Function: case mn_List: case mn_File:
        return true;
    default:
        return false;
    }
}

bool CElemLabel::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // Only the current model's own values go through the node; a plain Label has none beyond the
    // common part.
    if (m_model == mn_V) {
        node->SerializeFormula("v", &m_v);
    } else if (m_model == mn_IC) {
        node->SerializeFormula("r", &m_r);
        node->SerializeFormula("v", &m_v);
    } else if (IsWaveformModel()) {
        m_signal.SerializeSignal(node);
    }
    return true;
}

bool CElemLabel::Drives() const
{
    // IC is left out because it only pulls through R in the first static solve; mode 14 therefore
    // does not tie its net to ground.
    return m_is_input || m_model == mn_V || IsWaveformModel();
}

void* CElemLabel::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    // Built on each call because it holds addresses inside this label. Slope and Type lead to the
    // shared choice objects, not to the ints behind them; names not found here are left to the
    // signal.
    const SEntry entries[] = {
        {"V", &m_v}, {"R", &m_r}, {"Slope", &slope_choice_label}, {"Type", &sweep_type_choice},
    };
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    return m_signal.SignalMember(name);
}

CParam* CElemLabel::GetParams()
{
    // Null for Label and SubCir, which skips the loop and is returned as it is.
    CParam* params = GetModel()->params;
    slope_choice_label.target = &m_signal.m_slope;
    sweep_type_choice.target = &m_signal.m_sweep_type;
    for (CParam* p = params; p && p->m_name; ++p)
        p->m_ptr = Member(p->m_name);
    return params;
}

bool CElemLabel::CheckParams(CCalc* calc)
{
    bool ok = true;
    // With a calc the answer of SetCmpError becomes the result, so a later failure replaces an
    // earlier one; without a calc a failure is plainly false.
    auto fail = [&](const AnsiString& text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    switch (m_model) {
    case mn_V:
    case mn_IC:
        if (m_v.m_invalid)
            fail("V : formula error");
        else if (std::isinf(m_v.m_value))
            fail("V = infinite");
        // An infinite R is let through, since FillMatr then simply leaves the net unpulled.
        if (m_model == mn_IC && m_r.m_invalid)
            fail("R : formula error");
        break;
    case mn_Single: case mn_Pulse: case mn_Step: case mn_Sin:
    case mn_File: case mn_List: case mn_Clock: case mn_Sweep:
        ok = m_signal.CheckSignalParams(calc);
        break;
    default:
        break;
    }
    return ok;
}

int CElemLabel::GetCmpPinType(int)
{
    // A plain label only names its net: alone with logic pins the net stays
    // a function node.
    if (!m_is_input && m_model == mn_Label)
        return 2;
    return 1;
}

int CElemLabel::CreateExtraNodes(CCalc*, int first)
{
    // An input needs the current variable even when its model has none: a plain Label has extra 0
    // but gets 1 as an input. Without one, m_first_extra is 0.
    m_extra_count = m_is_input ? 1 : GetModel()->extra;
    m_first_extra = m_extra_count >= 1 ? first : 0;
    return m_extra_count;
}

bool CElemLabel::FillMatr(CCalc* calc, double t)
{
    const int n = Node(0), x = m_first_extra;
    if (m_is_input || IsWaveformModel()) {
        if (!calc->CheckOut(n, this, -1))
            return false;
        // The value of x comes from mode 7 in every step.
        if (!calc->SetV(0, n, x, 0))
            return calc->SetCmpError(this, static_cast<const char*>(nullptr));
        calc->SetYsignal(x);
        calc->SetYzSignal(0, n, x);
        return true;
    }
    if (m_model == mn_V) {
        if (!calc->CheckOut(n, this, -1))
            return false;
        if (!calc->SetV(0, n, x, m_v.m_value))
            return calc->SetCmpError(this, static_cast<const char*>(nullptr));
        calc->SetYzConst(0, n, m_v.m_value);
        return true;
    }
    if (m_model == mn_IC) {
        const double r = m_r.m_value;
        // The pull exists only in the static solve at the start, and only on a net that is not a
        // function node.
        if (t <= 0 && calc->dynamic == 0 && std::isfinite(r) && !calc->IsFunctionNode(n) && m_ic_active) {
            // The net pulled to V through R; x is the current into the net.
            calc->AddB(n, x, 1);
            // Row x reads V(n) + R*x = V. With V = 10 and R = 0.001, a net at 9.999 V gives x = 1
            // A.
            calc->AddB(x, n, 1);
            calc->AddB(x, x, r);
            calc->AddU(x, m_v.m_value);
        } else {
            // Row x still needs an equation when there is no pull, or the matrix would be
            // singular; this one makes x zero.
            calc->SetB(x, x, 1);
            calc->SetXzero(x);
        }
    }
    return true;
}

bool CElemLabel::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        // Arms the pull again after an earlier run may have dropped it.
        m_ic_active = true;
        if (IsWaveformModel()) {
            if (!m_signal.CreateSignal(calc))
                return false;
            m_signal.InitSignal(calc, t, true);
        }
        return true;
    case 1:
        m_signal.ClearSignal();
        return true;
    case 4:
        // A pull that leaves its own current undetermined conflicts with
        // the circuit: drop it once for this run.
        if (m_model == mn_IC && !m_is_input && m_ic_active &&
            calc->status[static_cast<size_t>(m_first_extra)] != 0) {
            // From here FillMatr takes the branch that holds x at zero, and this test cannot fire
            // again before the next mode 0.
            m_ic_active = false;
            calc->SetError(GetFullName() + " : IC removed");
            return false;
        }
        return true;
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc, t);
    case 7:
        // The input comes before the waveform, the same precedence as in FillMatr.
        if (m_is_input)
            calc->SetY(m_first_extra, m_input_value);
        else if (IsWaveformModel())
            return m_signal.FillSignalY(calc, t, m_first_extra);
        return true;
    case 14:
        // A driven net is tied to ground through the label.
        if (m_node_count >= 1)
            m_nodes[static_cast<size_t>(m_node_count)] = Drives() ? 0 : 1;
        return true;
    default:
        return true;
    }
}

AnsiString CElemLabel::SaveIC(bool save)
{
    if (!IsWaveformModel())
        return AnsiString();
    // Outside a document there is no time to give, and NaN stands for that.
    CCalc* calc = m_list && m_list->m_doc ? m_list->m_doc->m_calc : nullptr;
    return m_signal.SaveSignalIC(save, calc ? calc->t : std::nan(""));
}

bool CElemLabel::CheckZone(CCalc*, bool apply, bool& changed)
{
    // A Clock's high phase lasts one accepted step.
    if (m_model == mn_Clock && m_signal.m_wave_state == 2) {
        // Reported with or without apply, but the state moves only with apply, so a trial call can
        // be repeated with the same answer.
        changed = true;
        if (apply)
            m_signal.m_wave_state = 3;
    }
    return true;
}

void CElemLabel::CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step)
{
    // For Function and the models without a waveform the three step values stay as the caller set
    // them.
    if (IsWaveformModel() && m_model != mn_Function)
        m_signal.CalcSignalNewStep(calc, t, next_time, max_step, edge_step);
}

bool CElemLabel::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double&)
{
    // Ground comes first and the net second, the same order as in the source stamps.
    node_a = 0;
    node_b = Node(0);
    extra = m_first_extra;
    return true;
}

void CElemLabel::CirTools(SCirTools* tools)
{
    m_signal.SignalCirTools(tools, m_model);
}
