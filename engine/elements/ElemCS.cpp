// CElemCS: logic-, voltage- and current-controlled switches, single and
// change-over.

#include "ElemCS.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "DocBase.h"
#include "Param.h"
#include "SText.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {


// The Slope of "Steps"; GetParams points it at the component's own int.
SText slope_choice{0, CElemCS::m_slope_text};

// Lowers target to value and leaves a smaller target alone. The negated comparison also replaces a
// target that is NaN, which a plain "value < target" would keep.
void lower(double& target, double value)
{
    if (!(target <= value))
        target = value;
}

}  // namespace

// The position in this list is the number kept in m_slope: StepResistance switches on it,
// CheckParams tests for 2 (Log), and SerializeCmp passes 3 as the count. New entries go before the
// closing nullptr, and those places must follow.
const char* const CElemCS::m_slope_text[] = {"Linear", "Cos", "Log", nullptr};

// ---- solver -------------------------------------------------------------------

CElemCS::CElemCS(const SElemType* type) : CCmp(type)
{
    // These defaults pass CheckParams for Switch, One-shot and Steps in all slopes, as Roff and
    // Ron are above 0. The logic types do not offer Threshold, so theirs stays 0 and Control
    // compares with the document's level instead.
    m_threshold.SetFormulaVal(0);
    m_hysteresis.SetFormulaVal(0);
    m_width.SetFormulaVal(0.1);
    m_roff.SetFormulaVal(1000);
    m_ron.SetFormulaVal(1);
    m_steps.SetFormulaVal(10);
    m_ramp.SetFormulaVal(0.1);
    m_signal.m_owner = this;
    m_logic_state = 0;
}

CElemCS::~CElemCS() = default;

CCmp* CElemCS::createcmp(const SElemType* type)
{
    try {
        return new CElemCS(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemCS::IsLogic() const
{
    return m_type_no == tn_S_LCS || m_type_no == tn_S_LCS3;
}

bool CElemCS::IsVoltage() const
{
    return m_type_no == tn_S_VCS || m_type_no == tn_S_VCS3;
}

bool CElemCS::IsCurrent() const
{
    return m_type_no == tn_S_CCS || m_type_no == tn_S_CCS3;
}

bool CElemCS::IsSpdt() const
{
    return m_type_no == tn_S_LCS3 || m_type_no == tn_S_VCS3 || m_type_no == tn_S_CCS3;
}

// The models whose timing comes from m_signal. FillMatr, CalcFunc, CheckZone and CalcNewStep all
// branch on this test, while CheckParams repeats the list as case labels, so a new waveform model
// has to be added in both places.
bool CElemCS::IsWaveformModel() const
{
    switch (m_model) {
    case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock: case mn_List: case mn_File:
        return true;
    default:
        return false;
    }
}

// Index of the second throw's pin, which is the last one of its type. The logic type has one
// control pin at index 2, so the throw is 3; the others have two, at 2 and 3, so it is 4.
int CElemCS::SecondThrow() const
{
    return m_type_no == tn_S_LCS3 ? 3 : 4;
}

// The current-controlled type already uses m_first_extra + 1 for its control current, which moves
// the second throw's variable to + 2. The extra-variable counts in the model tables, 3 for this
// type and 2 for the other change-over types, must match.
int CElemCS::SecondThrowVar() const
{
    return m_first_extra + (m_type_no == tn_S_CCS3 ? 2 : 1);
}

// Active is handled for every model, the rest by model. IC is touched only when with_ic asks for
// it, so a caller can move parameters without the starting state.
bool CElemCS::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    SerializeIndex(node, "a", m_active, 2, m_name + " : Active");
    switch (m_model) {
    case mn_OneShot:
        node->SerializeFormula("thr", &m_threshold);
        node->SerializeFormula("width", &m_width);
        break;
    case mn_Switch:
        node->SerializeFormula("thr", &m_threshold);
        node->SerializeFormula("hyst", &m_hysteresis);
        if (with_ic)
            SerializeIndex(node, "ic", m_ic, 2, m_name + " : IC");
        break;
    case mn_Steps:
        node->SerializeFormula("thr", &m_threshold);
        node->SerializeFormula("hyst", &m_hysteresis);
        node->SerializeFormula("roff", &m_roff);
        node->SerializeFormula("ron", &m_ron);
        node->SerializeFormula("steps", &m_steps);
        SerializeIndex(node, "slope", m_slope, 3, m_name + " : Slope");
        // The file calls this value steps_width, while the parameter table calls it Ramp; both
        // mean m_ramp.
        node->SerializeFormula("steps_width", &m_ramp);
        if (with_ic)
            SerializeIndex(node, "ic", m_ic, 2, m_name + " : IC");
        break;
    default:
        // A missing "Signal" child leaves the waveform's defaults.
        m_signal.SerializeSignal(node);
        break;
    }
    return true;
}

// Finds the variable behind a parameter name. The names must match the parameter tables letter for
// letter; one that is not found here is passed on to the waveform, which is how Delay, Period and
// the like are resolved.
void* CElemCS::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    // Slope yields the shared slope_choice and not m_slope itself, because a choice needs its
    // texts along with the number. It is valid for this component after GetParams has set its
    // target.
    const SEntry entries[] = {
        {"Threshold", &m_threshold}, {"Hysteresis", &m_hysteresis}, {"Active", &m_active},
        {"IC", &m_ic},               {"Roff", &m_roff},             {"Ron", &m_ron},
        {"Slope", &slope_choice},    {"Ramp", &m_ramp},             {"Steps", &m_steps},
    };
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    // The one-shot's Width is the switch's own; Single's and Pulse's are
    // the waveform's.
    if (m_model == mn_OneShot && std::strcmp(name, "Width") == 0)
        return &m_width;
    return m_signal.SignalMember(name);
}

CParam* CElemCS::GetParams()
{
    CParam* params = GetModel()->params;
    // The tables and slope_choice are shared by all switches and are bound anew at each call, so
    // the result describes the component that asked last. On, Off and SubCir have no table: the
    // loop does not run and null is returned.
    slope_choice.target = &m_slope;
    for (CParam* p = params; p && p->m_name; ++p)
        p->m_ptr = Member(p->m_name);
    return params;
}

bool CElemCS::CheckParams(CCalc* calc)
{
    // Checking goes on after a failure, so a component with several bad values gets a message for
    // each of them.
    bool ok = true;
    auto fail = [&](const AnsiString& text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    // Formula error, then infinite, then a value below the range (bound
    // included when strict); the bounds are written so that NaN fails them.
    auto check = [&](const CFormula& f, const char* name, bool strict) {
        const AnsiString n(name);
        if (f.m_invalid)
            fail(n + " : formula error");
        else if (std::isinf(f.m_value))
            fail(n + " = infinite");
        else if (strict && !(f.m_value > 0))
            fail(n + " <= 0");
        else if (!(f.m_value >= 0))
            fail(n + " < 0");
    };
    // Tested ahead of the switch and thus for all models. Unlike the values below, Threshold may
    // be negative.
    if (m_threshold.m_invalid)
        fail("Threshold : formula error");
    else if (std::isinf(m_threshold.m_value))
        fail("Threshold = infinite");
    switch (m_model) {
    case mn_Switch:
        check(m_hysteresis, "Hysteresis", false);
        break;
    case mn_OneShot:
        if (m_width.m_invalid) {
            fail("Width : formula error");
        } else {
            if (!(m_width.m_value >= 0))
                fail("Width < 0");
            if (std::isinf(m_width.m_value))
                fail("Width = infinite");
        }
        break;
    case mn_Steps: {
        // The Log slope takes logarithms of Roff and of Ron / Roff, so both must be above 0.
        // Linear and Cos accept 0: Ron = 0 passes with them and fails with Log as "Ron <= 0".
        const bool log = m_slope == 2;
        check(m_hysteresis, "Hysteresis", false);
        check(m_roff, "Roff", log);
        check(m_ron, "Ron", log);
        check(m_ramp, "Width", false);
        check(m_steps, "Steps", false);
        // N must be a whole number the step index can count to.
        if (!m_steps.m_invalid && std::isfinite(m_steps.m_value) && m_steps.m_value >= 0 &&
            DoubleToInt(m_steps.m_value + 1.5) < 0)
            fail("Steps too large");
        break;
    }
    // The result only clears ok, so an error found earlier is not lost when the waveform's own
    // values are fine.
    case mn_Single: case mn_Pulse: case mn_Step: case mn_Clock: case mn_List: case mn_File:
        if (!m_signal.CheckSignalParams(calc))
            ok = false;
        break;
    default:
        break;
    }
    return ok;
}

// Pins that merely sense a voltage get 2, everything that can carry current gets 1. Index 3 is a
// sense pin of the voltage types but the second throw of S_LCS3, so the index alone does not
// decide.
int CElemCS::GetCmpPinType(int pin)
{
    if (IsLogic() && pin == 2)
        return 2;
    if (IsVoltage() && (pin == 2 || pin == 3))
        return 2;
    return 1;
}

// Resistance at position k of the ramp: Roff at 0, Ron at m_step_count. With Roff 1000, Ron 1 and
// m_step_count 10, position 1 gives 900.1 for Linear and about 975.6 for Cos, which starts and
// ends gently; position 5 gives 500.5 for both.
double CElemCS::StepResistance(int k) const
{
    const double roff = m_roff.m_value, ron = m_ron.m_value;
    const int n = m_step_count;
    // With a single jump there is nothing between the two ends, and a count of 0 must not reach
    // the division below.
    if (n < 2)
        return k != 0 ? ron : roff;
    const double q = static_cast<double>(k) / n;
    switch (m_slope) {
    case 1:
        return roff + (ron - roff) * 0.5 * (1 - std::cos(kEnginePi * q));
    case 2:
        // Interpolates the exponent, so each step changes the resistance by the same factor.
        // Between 1000 and 1 with a count of 10, position 5 is 10^(3 - 1.5), about 31.6.
        return std::pow(10.0, k * std::log10(ron / roff) / n + std::log10(roff));
    default:
        return roff + (ron - roff) * q;
    }
}

// CheckZone makes the first jump the moment the control crosses, so the remaining m_step_count - 1
// jumps share the ramp time. A count of 11 and a Ramp of 0.1 s give 0.01 s, and the last jump
// falls exactly one Ramp after the crossing.
double CElemCS::StepSpacing() const
{
    return m_step_count >= 2 ? m_ramp.m_value / (m_step_count - 1) : 0;
}

bool CElemCS::FillMatr(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    if (IsCurrent()) {
        // A zero-volt path whose current, the variable x + 1, is what Control reads. It is stamped
        // before any model test because several branches below return early.
        calc->SetShort(Node(2), Node(3), x + 1, 0);
        calc->SetYzShort(Node(2), Node(3));
    }
    if (m_model == mn_Steps) {
        calc->SetSwitchR(n1, n2, x, StepResistance(m_step_index));
        // The second throw runs the same ramp backwards: at position 3 of 11 the first throw is at
        // step 3 and the second at step 8, so one reaches Ron as the other reaches Roff.
        if (IsSpdt())
            calc->SetSwitchR(Node(SecondThrow()), n2, SecondThrowVar(), StepResistance(m_step_count - m_step_index));
        return true;
    }
    if (IsWaveformModel()) {
        const int s = m_signal.GetSignalState();
        // Waveform models get their m_state here, at the stamp; for the other models CalcFunc,
        // CheckZone and CalcNewStep have set it before. Active off inverts the waveform: a signal
        // state of 1 opens the first throw.
        m_state = m_active ? s : 1 - s;
    } else if (m_model != mn_Switch && m_model != mn_OneShot && m_model != mn_On && m_model != mn_Off) {
        return true;
    }
    bool ok = calc->SetSwitch(n1, n2, x, m_state != 0);
    // The call stands before "&& ok" so that the second throw is stamped even if the first one
    // failed.
    if (IsSpdt())
        ok = calc->SetSwitch(Node(SecondThrow()), n2, SecondThrowVar(), m_state == 0) && ok;
    return ok ? true : calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

bool CElemCS::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        if (m_model == mn_Steps) {
            // Done on every initialisation, before the early return below, because Steps may have
            // changed within a run. One is added to Steps, and the further half guards against a
            // value just below a whole number. The minimum of 1 leaves a direct jump from Roff to
            // Ron.
            m_step_count = DoubleToInt(m_steps.m_value + 1.5);
            if (m_step_count < 1)
                m_step_count = 1;
            // A re-initialisation with fewer steps keeps the index on the
            // ramp: past N the resistance would leave Roff..Ron.
            if (m_step_index > m_step_count)
                m_step_index = m_step_count;
            if (m_step_index < 0)
                m_step_index = 0;
        }
        // The same model as before means a re-initialisation within a run: switch position,
        // pending event and waveform state carry on. What follows is for a fresh start or a
        // changed model.
        if (m_model == m_last_model)
            return true;
        if (m_model == mn_Steps) {
            m_state = m_ic;
            // IC on starts with the ramp already finished at Ron, IC off at Roff, so no jump is
            // pending at the start.
            m_step_index = m_ic ? m_step_count : 0;
            m_event = 0;
        } else if (IsWaveformModel()) {
            // A logic-controlled waveform waits for its control: CheckZone enables it and starts
            // its time when the level is crossed. The flag is cleared before the signal is created
            // and initialised.
            if (IsLogic())
                m_signal.m_enabled = 0;
            if (!m_signal.CreateSignal(calc))
                return false;
            m_signal.InitSignal(calc, t, false);
        } else if (m_model == mn_Switch) {
            m_state = m_ic;
        } else if (m_model == mn_OneShot) {
            m_logic_state = 0;
            m_state = 0;
            m_event = 0;
        } else if (m_model == mn_On) {
            m_state = 1;
        } else if (m_model == mn_Off) {
            m_state = 0;
        }
        return true;
    case 1:
        m_signal.ClearSignal();
        return true;
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 11:
        // Records whether the control is already high, so that a level present at this point does
        // not count as a rising edge and CheckZone does not fire the one-shot.
        if (m_model == mn_OneShot && calc && !calc->Y.empty())
            m_logic_state = Control(calc) > 0 ? 1 : 0;
        return true;
    case 14: {
        // Pins 1, 2 and the throws conduct to each other; a sensed voltage
        // has its pins apart, a sensed current one path.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        // Results by type: S_VCS3 gets 1, 1, 2, 3, 1 and S_CCS3 gets 1, 1, 2, 2, 1. The logic
        // types are kept out of the second test because node 3 of S_LCS3 is its second throw and
        // belongs to group 1.
        if (m_node_count > 2)
            groups[2] = 2;
        if (m_node_count > 3 && !IsLogic())
            groups[3] = IsVoltage() ? 3 : 2;
        return true;
    }
    default:
        return true;
    }
}

// Distance of the control from its switching level, positive above it, so CheckZone can compare
// with 0 whatever the type. A logic pin at 5 V against a level of 2.5 V gives 2.5.
double CElemCS::Control(const CCalc* calc) const
{
    // An index outside the solution reads as 0 V or 0 A instead of running past the vector.
    const auto at = [calc](int i) {
        return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0.0;
    };
    if (IsVoltage())
        return at(Node(3)) - at(Node(2)) - m_threshold.m_value;
    if (IsCurrent())
        return at(m_first_extra + 1) - m_threshold.m_value;
    const double thr = calc->doc ? calc->doc->thr : 2.5;  // the document's default
    return at(Node(2)) - thr;
}

// Sets changed when the control asks for another state, but alters the component only with apply.
// The solver can thus ask first and switch later, and any new branch must keep its writes behind
// apply.
bool CElemCS::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!calc || calc->Y.empty())
        return true;  // no solution to read yet
    const double c = Control(calc);
    const double h = m_hysteresis.m_value;
    switch (m_model) {
    case mn_Switch:
        // The hysteresis lies half on each side of the threshold. With Threshold 5 and Hysteresis
        // 2 the switch goes active above 6 and inactive below 4; between them it keeps its state,
        // which prevents chattering around one level.
        if (m_state == m_active && c + h / 2 < 0) {
            changed = true;
            if (apply)
                m_state = 1 - m_active;
        } else if (m_state != m_active && c - h / 2 > 0) {
            changed = true;
            if (apply)
                m_state = m_active;
        }
        break;
    case mn_OneShot:
        // m_logic_state remembers that the control is high, so a steady level fires once and a new
        // pulse needs a fall below the threshold first. A second rising edge during a pulse sets
        // m_event again and so prolongs it. The end of the pulse is left to CalcNewStep.
        if (m_logic_state == 0 && c > 0) {
            changed = true;
            if (apply) {
                m_logic_state = 1;
                m_state = m_active;
                m_event = calc->t + m_width.m_value;
            }
        } else if (m_logic_state == 1 && c < 0) {
            changed = true;
            if (apply)
                m_logic_state = 0;
        }
        break;
    case mn_Steps:
        // For Steps, m_state is the direction of travel, 1 towards Ron and 0 towards Roff, not an
        // open or closed contact. A reversal halfway goes on from the present position: at step 4
        // it drops to 3 at once and takes the next step one spacing later.
        if (m_state == 1 && c + h / 2 < 0) {
            changed = true;
            if (apply) {
                m_state = 0;
                if (m_step_index >= 1)
                    --m_step_index;
                // An event is set only while steps remain; at the end of the ramp CalcNewStep
                // ignores the old m_event.
                if (m_step_index > 0)
                    m_event = calc->t + StepSpacing();
            }
        } else if (m_state == 0 && c - h / 2 > 0) {
            changed = true;
            if (apply) {
                m_state = 1;
                if (m_step_index < m_step_count)
                    ++m_step_index;
                if (m_step_index < m_step_count)
                    m_event = calc->t + StepSpacing();
            }
        }
        break;
    default:
        if (!IsWaveformModel())
            break;
        if (!m_signal.m_enabled && c > 0) {
            changed = true;
            if (apply) {
                m_signal.m_enabled = 1;
                // The waveform's time counts from the moment of enabling, so the offset is stored
                // first and the signal then initialised at its own time 0. Falling below the level
                // merely disables it, and the next crossing starts it from the beginning.
                m_signal.m_time_offset = calc->t;
                m_signal.InitSignal(calc, 0, true);
            }
        } else if (m_signal.m_enabled && c < 0) {
            changed = true;
            if (apply)
                m_signal.m_enabled = 0;
        }
        // A Clock's tick lasts one accepted step.
        if (m_model == mn_Clock && m_signal.m_wave_state == 2) {
            changed = true;
            if (apply)
                m_signal.m_wave_state = 3;
        }
        break;
    }
    return true;
}

// Moves time-driven states on and limits the coming step. The limits are lowered and not assigned,
// since other components may already have asked for less.
void CElemCS::CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step)
{
    if (IsWaveformModel()) {
        m_signal.CalcSignalNewStep(calc, t, next_time, max_step, edge_step);
        return;
    }
    if (m_model == mn_OneShot) {
        if (m_state != m_active)
            return;
        // Once the end of the pulse is reached, the switch returns to rest and asks for no further
        // limits.
        if (CompareValues(t, m_event) >= 0) {
            m_state = 1 - m_active;
            return;
        }
        // The next step is to land on the end of the pulse, and until then steps stay within a
        // quarter of Width: 0.1 s allows 0.025 s. A Width of 0 sets no such limit, as a largest
        // step of 0 would bring time to a halt.
        lower(next_time, m_event);
        const double limit = m_width.m_value * 0.25;
        if (limit > 0)
            lower(max_step, limit);
        return;
    }
    if (m_model != mn_Steps)
        return;
    // At most one of the two holds, as they need opposite values of m_state. Neither holds once
    // the ramp has reached its end, and the step size is then left alone.
    const bool up = m_state == 1 && m_step_index < m_step_count;
    const bool down = m_state == 0 && m_step_index >= 1;
    if (!up && !down)
        return;
    const double spacing = StepSpacing();
    if (CompareValues(t, m_event) >= 0) {
        // One jump per call. The next event is counted from the previous one and not from t, so a
        // step that lands slightly late does not shift the rest of the ramp.
        m_step_index += up ? 1 : -1;
        if (up ? m_step_index < m_step_count : m_step_index > 0) {
            m_event += spacing;
            lower(next_time, m_event);
        }
    } else {
        lower(next_time, m_event);
    }
    const double limit = spacing * 0.25;
    if (limit > 0)
        lower(max_step, limit);
}

// Switch and Steps are the models with an IC; the rest return empty text and get no column. For
// Steps the direction is stored, not the position: a ramp caught at step 4 on its way up is saved
// as on, and a fresh start begins at Ron.
AnsiString CElemCS::SaveIC(bool store)
{
    if (m_model != mn_Switch && m_model != mn_Steps)
        return AnsiString();
    if (!store)
        return "IC";
    m_ic = m_state ? 1 : 0;
    AnsiString text;
    add_csv_offon(text, "IC", m_ic != 0);
    return text;
}

// Reports the first contact: pins 1 and 2 and the variable x that FillMatr stamps for it. The
// second throw has no trace of its own, in line with the change-over models offering State alone.
bool CElemCS::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = Node(0);
    node_b = Node(1);
    extra = m_first_extra;
    factor = 0;
    return true;
}

// Sets all switch ICs to off or on as the tool asks; any other value of switches leaves them as
// they are.
void CElemCS::CirTools(SCirTools* tools)
{
    if (!tools || tools->code != 1)
        return;
    if (tools->switches == 0)
        m_ic = 0;
    else if (tools->switches == 1)
        m_ic = 1;
}

// True selects the second picture of the view, the closed one. With Active off the resting state
// is 1 - 0 = 1, so the switch is drawn closed. Steps, List, File and Off are drawn open.
bool CElemCS::GetCmpPicts()
{
    switch (m_model) {
    case mn_On:
        return true;
    case mn_Switch: case mn_OneShot: case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock:
        return m_active == 0;
    default:
        return false;
    }
}

// ---- type records -------------------------------------------------------------

namespace {

// Single switches: the blade between pin 2 (left) and pin 1 (right); the
// control below. Change-over: common pin 2, the throws on the right, the
// second one a grid unit above the first unless the view swaps them.
CPin pin_lcs[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false)};
CPin pin_c1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};
CPin pin_c2[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false)};
// The second throw is listed last in all change-over tables, which SecondThrow relies on. The
// second logic view exchanges the places of pin 1 and this throw, not their numbers.
CPin pin_lcs3_1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false),
                      CPin({2, -1}, 2, false)};
CPin pin_lcs3_2[4] = {CPin({2, -1}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false),
                      CPin({2, 0}, 2, false)};
// Four views from two independent swaps: tables 2 and 4 exchange the sense pins, tables 3 and 4
// exchange the two throws.
CPin pin_c3_1[5] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false),
                    CPin({2, -1}, 2, false)};
CPin pin_c3_2[5] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false),
                    CPin({2, -1}, 2, false)};
CPin pin_c3_3[5] = {CPin({2, -1}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false),
                    CPin({2, 0}, 2, false)};
CPin pin_c3_4[5] = {CPin({2, -1}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false),
                    CPin({2, 0}, 2, false)};

constexpr TPoint body_cs[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_c_cs[2] = {{0, 0}, {2, 1}};
constexpr TPoint body_lcs3[2] = {{0, -1}, {2, 0}};
// Reaches one row up for the second throw and one row down for the control pins, where the logic
// version above needs just the upper row.
constexpr TPoint body_c3[2] = {{0, -1}, {2, 1}};

// Drawing units are 1/32 of a grid unit.
#define ZQ9_LEADS 'm', 0, 0, 'l', 16, 0, 'm', 48, 0, 'l', 64, 0
// These pieces are joined by commas inside the picture arrays, so none may end in a comma or carry
// the closing 0, which the arrays add themselves.
#define ZQ9_OPEN 'm', 16, 0, 'l', 46, -14
#define ZQ9_CLOSED 'm', 16, 0, 'l', 48, 0
#define ZQ9_THROWS 'm', 0, 0, 'l', 16, 0, 'm', 48, 0, 'l', 64, 0, 'm', 48, -32, 'l', 64, -32
#define ZQ9_TO_LOW 'm', 16, 0, 'l', 48, 0
#define ZQ9_TO_HIGH 'm', 16, 0, 'l', 48, -32
// Control: a logic lead, a sensed voltage (+ at pin 4) or a sensed current
// (arrow from pin 4 to pin 3), with the link to the blade.
#define ZQ9_LOGIC 'm', 32, 32, 'l', 32, 6
#define ZQ9_V1 'm', 64, 32, 'l', 44, 32, 'm', 0, 32, 'l', 20, 32, 's', 10, 24, 10, '+', 'm', 32, 28, 'l', 32, 6
#define ZQ9_V2 'm', 64, 32, 'l', 44, 32, 'm', 0, 32, 'l', 20, 32, 's', 54, 24, 10, '+', 'm', 32, 28, 'l', 32, 6
#define ZQ9_I1 'm', 0, 32, 'l', 64, 32, 'm', 40, 32, 'l', 34, 28, 'm', 40, 32, 'l', 34, 36, 'm', 32, 28, 'l', 32, 6
#define ZQ9_I2 'm', 0, 32, 'l', 64, 32, 'm', 24, 32, 'l', 30, 28, 'm', 24, 32, 'l', 30, 36, 'm', 32, 28, 'l', 32, 6

// The fixed leads are the type's base picture. The view pictures below add the control and the
// blade, the parts that change with view and state.
const int pict_leads[] = {ZQ9_LEADS, 0};
const int pict_throws[] = {ZQ9_THROWS, 0};
const int pict_l_open[] = {ZQ9_LOGIC, ZQ9_OPEN, 0};
const int pict_l_closed[] = {ZQ9_LOGIC, ZQ9_CLOSED, 0};
const int pict_v1_open[] = {ZQ9_V1, ZQ9_OPEN, 0};
const int pict_v1_closed[] = {ZQ9_V1, ZQ9_CLOSED, 0};
const int pict_v2_open[] = {ZQ9_V2, ZQ9_OPEN, 0};
const int pict_v2_closed[] = {ZQ9_V2, ZQ9_CLOSED, 0};
const int pict_i1_open[] = {ZQ9_I1, ZQ9_OPEN, 0};
const int pict_i1_closed[] = {ZQ9_I1, ZQ9_CLOSED, 0};
const int pict_i2_open[] = {ZQ9_I2, ZQ9_OPEN, 0};
const int pict_i2_closed[] = {ZQ9_I2, ZQ9_CLOSED, 0};
// Change-over: "open" has the blade on the second throw.
const int pict_l3_low[] = {ZQ9_LOGIC, ZQ9_TO_LOW, 0};
const int pict_l3_high[] = {ZQ9_LOGIC, ZQ9_TO_HIGH, 0};
const int pict_v31_low[] = {ZQ9_V1, ZQ9_TO_LOW, 0};
const int pict_v31_high[] = {ZQ9_V1, ZQ9_TO_HIGH, 0};
const int pict_v32_low[] = {ZQ9_V2, ZQ9_TO_LOW, 0};
const int pict_v32_high[] = {ZQ9_V2, ZQ9_TO_HIGH, 0};
const int pict_i31_low[] = {ZQ9_I1, ZQ9_TO_LOW, 0};
const int pict_i31_high[] = {ZQ9_I1, ZQ9_TO_HIGH, 0};
const int pict_i32_low[] = {ZQ9_I2, ZQ9_TO_LOW, 0};
const int pict_i32_high[] = {ZQ9_I2, ZQ9_TO_HIGH, 0};

#undef ZQ9_I2
#undef ZQ9_I1
#undef ZQ9_V2
#undef ZQ9_V1
#undef ZQ9_LOGIC
#undef ZQ9_TO_HIGH
#undef ZQ9_TO_LOW
#undef ZQ9_THROWS
#undef ZQ9_CLOSED
#undef ZQ9_OPEN
#undef ZQ9_LEADS

// Each view: the open picture, then the closed one (first throw closed).
const SElemView view_lcs[] = {{pin_lcs, pict_l_open, pict_l_closed}, {nullptr, nullptr, nullptr}};
const SElemView view_vcs[] = {{pin_c1, pict_v1_open, pict_v1_closed},
                              {pin_c2, pict_v2_open, pict_v2_closed},
                              {nullptr, nullptr, nullptr}};
const SElemView view_ccs[] = {{pin_c1, pict_i1_open, pict_i1_closed},
                              {pin_c2, pict_i2_open, pict_i2_closed},
                              {nullptr, nullptr, nullptr}};
// Swapping the throws also swaps the pictures: in the first view the second throw is the upper
// one, so "open" shows the blade up; in the second view it is the lower one, so "open" shows the
// blade down.
const SElemView view_lcs3[] = {{pin_lcs3_1, pict_l3_high, pict_l3_low},
                               {pin_lcs3_2, pict_l3_low, pict_l3_high},
                               {nullptr, nullptr, nullptr}};
// Views 3 and 4 have the throws exchanged, hence their low picture comes first.
const SElemView view_vcs3[] = {{pin_c3_1, pict_v31_high, pict_v31_low},
                               {pin_c3_2, pict_v32_high, pict_v32_low},
                               {pin_c3_3, pict_v31_low, pict_v31_high},
                               {pin_c3_4, pict_v32_low, pict_v32_high},
                               {nullptr, nullptr, nullptr}};
const SElemView view_ccs3[] = {{pin_c3_1, pict_i31_high, pict_i31_low},
                               {pin_c3_2, pict_i32_high, pict_i32_low},
                               {pin_c3_3, pict_i31_low, pict_i31_high},
                               {pin_c3_4, pict_i32_low, pict_i32_high},
                               {nullptr, nullptr, nullptr}};

constexpr int kAll = mtV | mtI | mtP | mtState;

}  // namespace

#define ZQ9_SECONDS(name) CParam(pkFormula, name, "s")
#define ZQ9_ACTIVE CParam(pkOffOn, "Active", nullptr)
#define ZQ9_IC CParam(pkOffOn, "IC", nullptr)
// Shared by the logic and the controlled Steps tables. The names are looked up by Member, so
// renaming one here means renaming it there.
#define ZQ9_RAMP                                                                                              \
    CParam(pkFormula, "Roff", "Ohm"), CParam(pkFormula, "Ron", "Ohm"), CParam(pkChoice, "Slope", nullptr), \
        ZQ9_SECONDS("Ramp"), CParam(pkFormula, "Steps", nullptr)
// Builds the Switch, One-shot and Steps tables for one control type, with U as the unit of
// Threshold and Hysteresis. Threshold stays first because the model records refer to the main
// value by its index.
#define ZQ9_CONTROLLED_PARAMS(k, U)                                                                         \
    CParam CElemCS::m_param_##k##_switch[] = {CParam(pkFormula, "Threshold", U),                          \
                                              CParam(pkFormula, "Hysteresis", U), ZQ9_ACTIVE, ZQ9_IC,     \
                                              CParam()};                                                  \
    CParam CElemCS::m_param_##k##_one[] = {CParam(pkFormula, "Threshold", U), ZQ9_SECONDS("Width"),       \
                                           ZQ9_ACTIVE, CParam()};                                         \
    CParam CElemCS::m_param_##k##_steps[] = {CParam(pkFormula, "Threshold", U),                           \
                                             CParam(pkFormula, "Hysteresis", U), ZQ9_RAMP, ZQ9_IC, CParam()};

ZQ9_CONTROLLED_PARAMS(vcs, "V")
ZQ9_CONTROLLED_PARAMS(ccs, "A")

CParam CElemCS::m_param_lcs_switch[] = {ZQ9_ACTIVE, ZQ9_IC, CParam()};
CParam CElemCS::m_param_lcs_one[] = {ZQ9_SECONDS("Width"), ZQ9_ACTIVE, CParam()};
// No Threshold or Hysteresis here: the level comes from the document through Control.
CParam CElemCS::m_param_lcs_steps[] = {ZQ9_RAMP, ZQ9_IC, CParam()};
CParam CElemCS::m_param_lcs_step[] = {ZQ9_SECONDS("Delay"), ZQ9_ACTIVE, CParam()};
// In this table and the next, Width belongs to the waveform, while in the One-shot table above the
// same name leads to m_width; Member tells them apart by the model.
CParam CElemCS::m_param_lcs_single[] = {ZQ9_SECONDS("Width"), ZQ9_SECONDS("Delay"), ZQ9_ACTIVE, CParam()};
CParam CElemCS::m_param_lcs_pulse[] = {ZQ9_SECONDS("Period"), ZQ9_SECONDS("Width"), ZQ9_SECONDS("Delay"), ZQ9_ACTIVE,
                                       CParam()};
CParam CElemCS::m_param_lcs_clock[] = {ZQ9_SECONDS("Period"), ZQ9_SECONDS("Step"), ZQ9_SECONDS("Delay"), ZQ9_ACTIVE,
                                       CParam()};
CParam CElemCS::m_param_lcs_list[] = {CParam(5, "List", nullptr), CParam(pkNoYes, "Cycle", ""),
                                      ZQ9_SECONDS("Delay"), CParam()};
CParam CElemCS::m_param_lcs_file[] = {CParam(9, "File", nullptr), CParam(pkNoYes, "Cycle", ""),
                                      ZQ9_SECONDS("Delay"), CParam()};

#undef ZQ9_CONTROLLED_PARAMS
#undef ZQ9_RAMP
#undef ZQ9_IC
#undef ZQ9_ACTIVE
#undef ZQ9_SECONDS

// The change-over switches offer only the State trace; their SubCir none.
#define ZQ9_HEAD(k, main_one, x, tr)                                                 \
    {"Switch", mn_Switch, CElemCS::m_param_##k##_switch, main_one - 1, x, tr, nullptr}, \
        {"Off", mn_Off, nullptr, -1, x, mtState, nullptr},                           \
        {"On", mn_On, nullptr, -1, x, mtState, nullptr},                             \
        {"One-shot", mn_OneShot, CElemCS::m_param_##k##_one, main_one, x, tr, nullptr},
// Like ZQ9_HEAD this ends with a comma and ZQ9_TAIL does not, so the three can follow one another
// in a table without separators. The tail must come last, as it brings the closing null record.
#define ZQ9_WAVES(x, tr, clock)                                                   \
    {"Step", mn_Step, CElemCS::m_param_lcs_step, -1, x, tr, nullptr},             \
        {"Single", mn_Single, CElemCS::m_param_lcs_single, -1, x, tr, nullptr},   \
        {"Pulse", mn_Pulse, CElemCS::m_param_lcs_pulse, -1, x, tr, nullptr},      \
        {"Clock", mn_Clock, CElemCS::m_param_lcs_clock, -1, x, clock, nullptr},   \
        {"List", mn_List, CElemCS::m_param_lcs_list, -1, x, tr, nullptr},         \
        {"File", mn_File, CElemCS::m_param_lcs_file, 0, x, tr, nullptr},
#define ZQ9_TAIL(k, main, x, tr, sub)                                         \
    {"Steps", mn_Steps, CElemCS::m_param_##k##_steps, main, x, tr, nullptr}, \
        {"SubCir", mn_SubCir, nullptr, -2, 0, sub, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}

// The main value is Threshold of the controlled types (One-shot: Width
// after it), nothing of the logic types' Switch.
const SElemModel CElemCS::m_models_lcs[] = {
    {"Switch", mn_Switch, m_param_lcs_switch, -1, 1, kAll, nullptr},
    {"Off", mn_Off, nullptr, -1, 1, mtState, nullptr},
    {"On", mn_On, nullptr, -1, 1, mtState, nullptr},
    {"One-shot", mn_OneShot, m_param_lcs_one, 0, 1, kAll, nullptr},
    ZQ9_WAVES(1, kAll, mtV | mtState) ZQ9_TAIL(lcs, -1, 1, kAll, mtV)};
// With main_one = 1, One-shot takes parameter 1, Width, as its main value and Switch takes
// parameter 0, Threshold.
const SElemModel CElemCS::m_models_vcs[] = {ZQ9_HEAD(vcs, 1, 1, kAll) ZQ9_TAIL(vcs, 0, 1, kAll, mtV)};
// Two extra variables: the contact and the control current. The change-over version below needs a
// third for its second throw.
const SElemModel CElemCS::m_models_ccs[] = {ZQ9_HEAD(ccs, 1, 2, kAll) ZQ9_TAIL(ccs, 0, 2, kAll, mtV)};
const SElemModel CElemCS::m_models_lcs3[] = {
    {"Switch", mn_Switch, m_param_lcs_switch, -1, 2, mtState, nullptr},
    {"Off", mn_Off, nullptr, -1, 2, mtState, nullptr},
    {"On", mn_On, nullptr, -1, 2, mtState, nullptr},
    {"One-shot", mn_OneShot, m_param_lcs_one, 0, 2, mtState, nullptr},
    ZQ9_WAVES(2, mtState, mtState) ZQ9_TAIL(lcs, 0, 2, mtState, 0)};
const SElemModel CElemCS::m_models_vcs3[] = {ZQ9_HEAD(vcs, 1, 2, mtState) ZQ9_TAIL(vcs, 0, 2, mtState, 0)};
const SElemModel CElemCS::m_models_ccs3[] = {ZQ9_HEAD(ccs, 1, 3, mtState) ZQ9_TAIL(ccs, 0, 3, mtState, 0)};

#undef ZQ9_TAIL
#undef ZQ9_WAVES
#undef ZQ9_HEAD

// The pin counts must agree with the pin tables and with SecondThrow: 4 pins put the second throw
// of S_LCS3 at index 3, 5 pins put that of the other two at index 4.
const SElemType CElemCS::m_elemtype[6] = {
    {"S_LCS", tn_S_LCS, CElemCS::createcmp, 3, body_cs, pict_leads, view_lcs, m_models_lcs, 1,
     "Logic controlled\nswitch", TextPosBeside(body_cs, 14, 32), 10530},
    {"S_VCS", tn_S_VCS, CElemCS::createcmp, 4, body_c_cs, pict_leads, view_vcs, m_models_vcs, 1,
     "Voltage controlled\nswitch", TextPosBeside(body_c_cs, 14), 10540},
    {"S_CCS", tn_S_CCS, CElemCS::createcmp, 4, body_c_cs, pict_leads, view_ccs, m_models_ccs, 1,
     "Current controlled\nswitch", TextPosBeside(body_c_cs, 14, 4), 10550},
    {"S_LCS3", tn_S_LCS3, CElemCS::createcmp, 4, body_lcs3, pict_throws, view_lcs3, m_models_lcs3, 1,
     "SPDT logic\ncontrolled switch", TextPosBeside(body_lcs3, 0, 32), 10570},
    {"S_VCS3", tn_S_VCS3, CElemCS::createcmp, 5, body_c3, pict_throws, view_vcs3, m_models_vcs3, 1,
     "SPDT voltage\ncontrolled switch", TextPosBeside(body_c3), 10580},
    {"S_CCS3", tn_S_CCS3, CElemCS::createcmp, 5, body_c3, pict_throws, view_ccs3, m_models_ccs3, 1,
     "SPDT current\ncontrolled switch", TextPosBeside(body_c3, 0, 4), 10590},
};
