// CElemLG: free-running and logic-, voltage- and current-controlled logic
// generators.

#include "ElemLG.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "DocBase.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Drives one logic output from a free-running waveform or from a controlled gate, one-shot or
// waveform. Control turns the sensed voltage or current into a signed number, positive above the
// threshold, and CheckZone compares it with zero to flip m_state, the one-shot latch or the
// waveform's enable flag. OutputLevel then combines that state with the drawing's inversion, and
// FillMatr stamps the result. CalcFunc sets the starting state in mode 0 and the latch in mode 11,
// which CheckZone relies on, while CalcNewStep limits the step and ends a one-shot pulse. The
// tables at the end tie each generator type to its pins, drawings, models and parameter rows.
void lower_lg(double& target, double value)
{
    // The negated comparison also replaces a NaN target, which a plain "target > value" would
    // leave in place.
    if (!(target <= value))
        target = value;
}

}  // namespace

CElemLG::CElemLG(const SElemType* type) : CCmp(type)
{
    m_threshold.SetFormulaVal(0);
    m_hysteresis.SetFormulaVal(0);
    m_signal.m_owner = this;
}

// Defaulted here, so the members are released by their own destructors; the waveform data can be
// dropped earlier through mode 1 of CalcFunc.
CElemLG::~CElemLG() = default;

// Factory shared by all four type records. Running out of memory gives a null pointer instead of
// an exception, so the caller has to test the result.
CCmp* CElemLG::createcmp(const SElemType* type)
{
    try {
        return new CElemLG(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// True for the models whose output comes from m_signal's waveform. The one-shot is left out on
// purpose: it borrows only m_signal.m_width and keeps its timing in m_oneshot_end.
bool CElemLG::IsWaveformModel() const
{
    switch (m_model) {
    case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock: case mn_List: case mn_File:
        return true;
    default:
        return false;
    }
}

bool CElemLG::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("thr", &m_threshold);
    node->SerializeFormula("hyst", &m_hysteresis);
    // A missing "Signal" child leaves the waveform's defaults.
    m_signal.SerializeSignal(node);
    // IC is written or read only on request, so a caller can handle the parameters without
    // touching the starting state.
    if (with_ic)
        SerializeIndex(node, "ic", m_ic, 2, m_name + " : IC");
    return true;
}

// Maps a parameter row's name to the address of the member holding its value; names not known here
// go to the waveform. The strings must match those in the m_param_ tables below, and the untyped
// pointer is only meaningful together with the row's kind.
void* CElemLG::Member(const char* name)
{
    if (std::strcmp(name, "Threshold") == 0)
        return &m_threshold;
    if (std::strcmp(name, "Hysteresis") == 0)
        return &m_hysteresis;
    if (std::strcmp(name, "IC") == 0)
        return &m_ic;
    return m_signal.SignalMember(name);
}

// The tables are static and shared by all generators, so their pointers belong to the component
// that called this last. Call it again before using rows for another component. Each table needs
// its closing empty CParam, since the loop stops at a null name.
CParam* CElemLG::GetParams()
{
    // Every table, so that a row read through another model's table never
    // points at a previous component.
    CParam* const tables[] = {m_param_clg_v,   m_param_vclg_v,  m_param_cclg_v, m_param_clg_one,
                              m_param_vclg_one, m_param_cclg_one, m_param_step,  m_param_single,
                              m_param_pulse,   m_param_clock,   m_param_list,   m_param_file};
    for (CParam* table : tables)
        for (CParam* p = table; p->m_name; ++p)
            p->m_ptr = Member(p->m_name);
    // Null for the High and Low models, which have no parameters.
    return GetModel()->params;
}

// Checks only what the selected model uses, so a bad Width does not stop a Gate. With a calc,
// SetCmpError reports the text and its return value becomes the result; without one, a failure
// simply gives false.
bool CElemLG::CheckParams(CCalc* calc)
{
    bool ok = true;
    auto fail = [&](const char* text) { ok = calc ? calc->SetCmpError(this, AnsiString(text)) : false; };
    const bool sensed = m_type_no == tn_Y_VCLG || m_type_no == tn_Y_CCLG;
    auto threshold = [&] {
        if (m_threshold.m_invalid)
            fail("Threshold : formula error");
        else if (std::isinf(m_threshold.m_value))
            fail("Threshold = infinite");
    };
    switch (m_model) {
    case mn_V:
        if (!sensed)
            break;
        threshold();
        if (m_hysteresis.m_invalid)
            fail("Hysteresis : formula error");
        else if (std::isinf(m_hysteresis.m_value))
            fail("Hysteresis = infinite");
        else if (!(m_hysteresis.m_value >= 0))  // NaN too
            fail("Hysteresis < 0");
        break;
    case mn_OneShot: {
        const CFormula& w = m_signal.m_width;
        if (w.m_invalid)
            fail("Width : formula error");
        else if (!(w.m_value >= 0))
            fail("Width < 0");
        else if (std::isinf(w.m_value))
            fail("Width = infinite");
        if (sensed)
            threshold();
        break;
    }
    default:
        if (IsWaveformModel() && !m_signal.CheckSignalParams(calc))
            ok = false;
        break;
    }
    return ok;
}

// Only the two pins of the sensed current path differ from the rest; they are the ones FillMatr
// joins with a short.
int CElemLG::GetCmpPinType(int pin)
{
    if (m_type_no == tn_Y_CCLG && (pin == 1 || pin == 2))
        return 1;
    return 2;
}

// Returns the distance from the switching point: positive asks for "on", negative for "off". For a
// voltage-controlled type with 3 V and 1 V on its pins and a threshold of 0.5 V the result is 1.5.
// Before a solution exists it is 0, which triggers neither direction.
double CElemLG::Control(const CCalc* calc) const
{
    if (!calc || calc->Y.empty())
        return 0;
    const auto at = [calc](int i) {
        return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0.0;
    };
    switch (m_type_no) {
    case tn_Y_CLG:
        // The logic-controlled type has no threshold of its own: it uses the document's, or 2.5
        // without a document.
        return at(Node(1)) - (calc->doc ? calc->doc->thr : 2.5);
    case tn_Y_VCLG:
        return at(Node(1)) - at(Node(2)) - m_threshold.m_value;
    case tn_Y_CCLG:
        // The sensed current is the extra variable of the short that FillMatr places between the
        // two control pins.
        return at(m_first_extra) - m_threshold.m_value;
    default:
        return 0;
    }
}

// Gives 0 or 1, or -1 for an unknown model, which makes FillMatr stamp no level. View 1 inverts
// the gate, one-shot and waveform results by XOR, but High and Low stay as named in both drawings.
int CElemLG::OutputLevel() const
{
    const int invert = m_view == 1 ? 1 : 0;
    switch (m_model) {
    case mn_On:
        return 1;
    case mn_Off:
        return 0;
    case mn_V:
    case mn_OneShot:
        return (m_state != 0 ? 1 : 0) ^ invert;
    default:
        if (IsWaveformModel())
            return m_signal.GetSignalState() ^ invert;
        return -1;
    }
}

bool CElemLG::FillMatr(CCalc* calc)
{
    const int n1 = Node(0);
    // The output node is checked before anything is stamped, so a refusal leaves no partial
    // entries from this component.
    if (!calc->CheckOut(n1, this, -1))
        return false;
    if (m_type_no == tn_Y_CCLG) {
        // The control path must carry current without a voltage drop, and its current must be an
        // unknown that Control can read; the short provides both.
        calc->SetShort(Node(2), Node(1), m_first_extra, 0);
        calc->SetYzShort(Node(2), Node(1));
    }
    const int level = OutputLevel();
    if (level >= 0)
        calc->SetLogical(n1, level);
    return true;
}

// Dispatches the solver's calls by mode number; modes not handled here succeed without doing
// anything.
bool CElemLG::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        if (m_model == mn_V) {
            // The state is preset only when the model has changed, so a rerun with the same Gate
            // keeps its state. IC means the output level: with IC High in view 1 the state becomes
            // 1 - 1 = 0, which OutputLevel inverts back to 1.
            if (m_last_model != mn_V)
                m_state = m_view == 1 ? 1 - m_ic : m_ic;
        } else if (m_model == mn_OneShot) {
            if (m_last_model != mn_OneShot) {
                m_state = 0;
                m_oneshot_end = 0;
            }
        } else if (IsWaveformModel()) {
            const bool controlled = m_type_no != tn_Y_LG;
            // With an unchanged model the logic-controlled waveform carries on as it is, instead
            // of being rebuilt and disabled.
            if (m_type_no == tn_Y_CLG && m_model == m_last_model)
                return true;
            // A controlled waveform starts disabled and is started by CheckZone once the control
            // turns positive; a free-running one is started by InitSignal below.
            if (controlled)
                m_signal.m_enabled = 0;
            if (!m_signal.CreateSignal(calc))
                return false;
            m_signal.InitSignal(calc, t, !controlled);
        }
        return true;
    case 1:
        m_signal.ClearSignal();
        return true;
    case 5:
        // The stamps go in on fill pass 1 only; repeating them on other passes would be redundant,
        // so those just report success.
        return calc->fill_pass != 1 || FillMatr(calc);
    case 7:
        // Kept in the waveform's own time, counted from its offset; SaveIC later turns it into a
        // Delay.
        m_signal.m_last_time = t - m_signal.m_time_offset;
        return true;
    case 11:
        // A control that is already positive sets the latch, so a one-shot does not fire at the
        // start but waits for the control to go negative and rise again.
        m_latch = m_type_no != tn_Y_LG && Control(calc) > 0 ? 1 : 0;
        return true;
    case 14: {
        // The group numbers occupy the second half of m_nodes, after the node numbers, so the
        // array must hold two entries per node.
        if (m_node_count < 1 || m_nodes.size() < 2 * static_cast<size_t>(m_node_count))
            return true;
        int* groups = m_nodes.data() + m_node_count;
        groups[0] = 0;
        if (m_node_count > 1)
            groups[1] = 1;
        // The current-controlled type's two control pins share group 1 because the short connects
        // them; voltage-sensing pins are in separate groups.
        if (m_node_count > 2)
            groups[2] = m_type_no == tn_Y_CCLG ? 1 : 2;
        return true;
    }
    default:
        return true;
    }
}

// Compares the solution with the present state. changed is set even when apply is false, so a
// caller can probe for a switch without committing it. A control of exactly zero changes nothing.
bool CElemLG::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    changed = false;
    if (m_type_no != tn_Y_LG && calc && !calc->Y.empty()) {
        const double c = Control(calc);
        // Half the hysteresis lies on each side of the threshold. With threshold 2 and hysteresis
        // 1, the gate turns on above 2.5 and off below 1.5, and holds its state between them.
        const double h = m_type_no == tn_Y_CLG ? 0 : m_hysteresis.m_value / 2;
        if (m_model == mn_V) {
            if (m_state == 1 && c + h < 0) {
                changed = true;
                if (apply)
                    m_state = 0;
            } else if (m_state == 0 && c - h > 0) {
                changed = true;
                if (apply)
                    m_state = 1;
            }
        } else if (m_model == mn_OneShot) {
            // The latch allows one trigger per rise. After the control has gone negative and risen
            // again, a new trigger during a running pulse moves its end to a full Width from now.
            if (m_latch == 0 && c > 0) {
                changed = true;
                if (apply) {
                    m_oneshot_end = calc->t + m_signal.m_width.m_value;
                    m_latch = 1;
                    m_state = 1;
                }
            } else if (m_latch == 1 && c < 0) {
                changed = true;
                if (apply)
                    m_latch = 0;
            }
        } else if (IsWaveformModel()) {
            if (!m_signal.m_enabled && c > 0) {
                changed = true;
                if (apply) {
                    m_signal.m_enabled = 1;
                    // The waveform restarts from its own time zero at the moment of switching,
                    // hence the offset of calc->t and the start time of 0.
                    m_signal.m_time_offset = calc->t;
                    m_signal.InitSignal(calc, 0, true);
                }
            } else if (m_signal.m_enabled && c < 0) {
                changed = true;
                if (apply)
                    m_signal.m_enabled = 0;
            }
        }
    }
    // A Clock's tick lasts one step; the next matrix fill shows its end.
    if (m_model == mn_Clock && apply && m_signal.m_wave_state == 2)
        m_signal.m_wave_state = 3;
    return true;
}

// Waveforms set their own limits. For a running one-shot the next time point must not pass the
// pulse end, and the limits are only ever lowered, so tighter ones already set by others remain.
void CElemLG::CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step)
{
    if (IsWaveformModel()) {
        m_signal.CalcSignalNewStep(calc, t, next_time, max_step, edge_step);
        return;
    }
    if (m_model != mn_OneShot || m_state != 1)
        return;
    if (CompareValues(t, m_oneshot_end) < 0) {
        lower_lg(next_time, m_oneshot_end);
        // Caps the step at a quarter of the pulse: a Width of 8 ms allows at most 2 ms.
        lower_lg(max_step, 0.25 * m_signal.m_width.m_value);
    } else {
        // The pulse ends here, not in CheckZone, once time has reached m_oneshot_end. A zero Width
        // therefore ends as soon as this is called after the trigger.
        m_state = 0;
    }
}

// With store false it returns only the name of the parameter that would be saved; with store true
// it updates the parameter and returns name and value. Models without a savable state give an
// empty string.
AnsiString CElemLG::SaveIC(bool store)
{
    AnsiString text;
    if (m_model == mn_V) {
        if (!store)
            return "IC";
        // IC is the output level (mode 0 inverts it back for view 1).
        m_ic = OutputLevel() == 1 ? 1 : 0;
        add_csv(text, "IC", m_ic ? "High" : "Low");
        return text;
    }
    // Only a free-running waveform can be resumed through Delay; a controlled one takes its time
    // origin from the control.
    if (m_type_no != tn_Y_LG || !IsWaveformModel())
        return text;
    if (!store)
        return "Delay";
    // Needs m_last_time from mode 7, and must run before m_delay is read for the text.
    m_signal.SaveSignalStateToIC(m_signal.m_last_time);
    add_csv_double(text, "Delay", m_signal.m_delay.m_value);
    return text;
}

// Whatever the trace arguments, the answer is node 0 and the output pin, with no extra variable
// and a zero factor.
bool CElemLG::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = 0;
    node_b = Node(0);
    extra = 0;
    factor = 0;
    return true;
}

// Applies circuit-wide edits: code 1 can clear the Delay, and code 3 sets a new period on Pulse
// and Clock generators when logic generators are included.
void CElemLG::CirTools(SCirTools* tools)
{
    if (!tools)
        return;
    CSignal& s = m_signal;
    if (tools->code == 1) {
        if (tools->delay == 0)
            s.m_delay.SetFormulaVal(0);
        return;
    }
    if (tools->code != 3 || !tools->logicGenerators || (m_model != mn_Pulse && m_model != mn_Clock))
        return;
    // The old period has to be read before it is overwritten, since the scale factor depends on
    // it.
    const double old = s.m_period.m_value, p = tools->period;
    s.m_period.SetFormulaVal(p);
    // A zero old period would divide by zero, and a zero new one would wipe out Width and Delay;
    // in both cases only the period changes.
    if (old == 0 || p == 0)
        return;
    // Width and Delay keep their proportion to the period.
    const double k = p / old;
    // Going from a period of 10 ms to 5 ms gives k = 0.5, so a Width of 4 ms becomes 2 ms and a
    // Delay of 1 ms becomes 0.5 ms.
    s.m_width.SetFormulaVal(s.m_width.m_value * k);
    s.m_delay.SetFormulaVal(s.m_delay.m_value * k);
}

// ---- type records -------------------------------------------------------------

namespace {

CPin pin_lg[1] = {CPin({2, 0}, 2, true)};
CPin pin_clg[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
// Pin order is fixed by the code above: index 0 is the output, and Control subtracts pin 2 from
// pin 1. Swapping the last two would reverse the control's sign.
CPin pin_vclg[3] = {CPin({2, 0}, 2, true), CPin({0, -1}, 1, false), CPin({0, 1}, 3, false)};

constexpr TPoint body_lg[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_vclg[2] = {{0, -1}, {2, 1}};

// Drawing units are 1/32 of a grid unit. A box with the output lead; the
// output drawing marks a plain (p) or inverted (n) output.
const int pict_lg[] = {'m', 16, -12, 'l', 48, -12, 'l', 48, 12, 'l', 16, 12, 'l', 16, -12,
                       'm', 22, 6, 'l', 30, 6, 'l', 30, -6, 'l', 38, -6, 'l', 38, 6, 'l', 44, 6, 0};
// A 0 ends the list only where a command letter is expected; as a coordinate it is ordinary data.
const int pict_clg[] = {'m', 16, -12, 'l', 48, -12, 'l', 48, 12, 'l', 16, 12, 'l', 16, -12,
                        'm', 0, 0, 'l', 16, 0, 'm', 22, 6, 'l', 30, 6, 'l', 30, -6, 'l', 38, -6, 0};
const int pict_vclg[] = {'m', 16, -24, 'l', 48, -24, 'l', 48, 24, 'l', 16, 24, 'l', 16, -24,
                         'm', 0, -32, 'l', 0, -16, 'l', 16, -16, 'm', 0, 32, 'l', 0, 16, 'l', 16, 16,
                         's', 8, -24, 10, '+', 0};
const int pict_cclg[] = {'m', 16, -24, 'l', 48, -24, 'l', 48, 24, 'l', 16, 24, 'l', 16, -24,
                         'm', 0, -32, 'l', 0, 32, 'm', 0, 4, 'l', -4, -4, 'm', 0, 4, 'l', 4, -4, 0};
// The lead runs from the box edge at 48 to 64, which is 2 grid units and so meets the output pin
// at x = 2. The inverted drawing puts a circle from 48 to 56 in between.
const int pict_lgp[] = {'m', 48, 0, 'l', 64, 0, 0};
const int pict_lgn[] = {'c', 52, 0, 4, 'm', 56, 0, 'l', 64, 0, 0};

// The position in the list is the m_view value, and OutputLevel inverts for view 1, so the
// inverted drawing must stay second. A row of nulls closes the list.
const SElemView view_lg[] = {{pin_lg, pict_lgp, nullptr}, {pin_lg, pict_lgn, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_clg[] = {{pin_clg, pict_lgp, nullptr}, {pin_clg, pict_lgn, nullptr},
                              {nullptr, nullptr, nullptr}};
const SElemView view_vclg[] = {{pin_vclg, pict_lgp, nullptr}, {pin_vclg, pict_lgn, nullptr},
                               {nullptr, nullptr, nullptr}};

}  // namespace

#define ZQ9_SECONDS(name) CParam(pkFormula, name, "s")
// The names in these tables are looked up by Member, so renaming a row without changing the lookup
// breaks its link to the value.
CParam CElemLG::m_param_clg_v[] = {CParam(pkLowHigh, "IC", nullptr), CParam()};
CParam CElemLG::m_param_vclg_v[] = {CParam(pkFormula, "Threshold", "V"), CParam(pkFormula, "Hysteresis", "V"),
                                    CParam(pkLowHigh, "IC", nullptr), CParam()};
CParam CElemLG::m_param_cclg_v[] = {CParam(pkFormula, "Threshold", "A"), CParam(pkFormula, "Hysteresis", "A"),
                                    CParam(pkLowHigh, "IC", nullptr), CParam()};
CParam CElemLG::m_param_clg_one[] = {ZQ9_SECONDS("Width"), CParam()};
CParam CElemLG::m_param_vclg_one[] = {CParam(pkFormula, "Threshold", "V"), ZQ9_SECONDS("Width"), CParam()};
CParam CElemLG::m_param_cclg_one[] = {CParam(pkFormula, "Threshold", "A"), ZQ9_SECONDS("Width"), CParam()};
CParam CElemLG::m_param_step[] = {ZQ9_SECONDS("Delay"), CParam()};
CParam CElemLG::m_param_single[] = {ZQ9_SECONDS("Width"), ZQ9_SECONDS("Delay"), CParam()};
CParam CElemLG::m_param_pulse[] = {ZQ9_SECONDS("Period"), ZQ9_SECONDS("Width"), ZQ9_SECONDS("Delay"), CParam()};
CParam CElemLG::m_param_clock[] = {ZQ9_SECONDS("Period"), ZQ9_SECONDS("Step"), ZQ9_SECONDS("Delay"), CParam()};
CParam CElemLG::m_param_list[] = {CParam(5, "List", nullptr), CParam(pkNoYes, "Cycle", ""), ZQ9_SECONDS("Delay"),
                                  CParam()};
CParam CElemLG::m_param_file[] = {CParam(9, "File", nullptr), CParam(pkNoYes, "Cycle", ""), ZQ9_SECONDS("Delay"),
                                  CParam()};
#undef ZQ9_SECONDS

// Shared rows for the waveform models. The macro ends in a comma, so ZQ9_END can follow it
// directly.
#define ZQ9_WAVES                                                         \
    {"Step", mn_Step, CElemLG::m_param_step, 0, 0, mtV, nullptr},         \
        {"Single", mn_Single, CElemLG::m_param_single, 0, 0, mtV, nullptr}, \
        {"Pulse", mn_Pulse, CElemLG::m_param_pulse, 0, 0, mtV, nullptr},   \
        {"Clock", mn_Clock, CElemLG::m_param_clock, 0, 0, mtV, nullptr},   \
        {"List", mn_List, CElemLG::m_param_list, -1, 0, mtV, nullptr},     \
        {"File", mn_File, CElemLG::m_param_file, 0, 0, mtV, nullptr},
#define ZQ9_END {nullptr, 0, nullptr, 0, 0, 0, nullptr}

const SElemModel CElemLG::m_models_lg[] = {
    {"Low", mn_Off, nullptr, -1, 0, mtV, nullptr}, {"High", mn_On, nullptr, -1, 0, mtV, nullptr}, ZQ9_WAVES ZQ9_END};
const SElemModel CElemLG::m_models_clg[] = {
    {"Gate", mn_V, m_param_clg_v, 0, 0, mtV, nullptr},
    {"Low", mn_Off, nullptr, -1, 0, mtV, nullptr},
    {"High", mn_On, nullptr, -1, 0, mtV, nullptr},
    {"One-shot", mn_OneShot, m_param_clg_one, 0, 0, mtV, nullptr},
    ZQ9_WAVES ZQ9_END};
// The voltage- and current-controlled types offer no waveform models, so of the controlled types
// only the logic-controlled one uses the waveform branches of CalcFunc and CheckZone.
const SElemModel CElemLG::m_models_vclg[] = {
    {"Gate", mn_V, m_param_vclg_v, 0, 0, mtV, nullptr},
    {"High", mn_On, nullptr, -1, 0, mtV, nullptr},
    {"Low", mn_Off, nullptr, -1, 0, mtV, nullptr},
    {"One-shot", mn_OneShot, m_param_vclg_one, 0, 0, mtV, nullptr},
    ZQ9_END};
// These rows have a 1 where the other tables have 0; this is the only type that uses an extra
// variable, for its sensed current.
const SElemModel CElemLG::m_models_cclg[] = {
    {"Gate", mn_V, m_param_cclg_v, 0, 1, mtV, nullptr},
    {"High", mn_On, nullptr, -1, 1, mtV, nullptr},
    {"Low", mn_Off, nullptr, -1, 1, mtV, nullptr},
    {"One-shot", mn_OneShot, m_param_cclg_one, 0, 1, mtV, nullptr},
    ZQ9_END};

#undef ZQ9_END
#undef ZQ9_WAVES

// All records use the same factory, and behaviour differs through m_type_no. The pin counts must
// match the pin arrays; the last two types share body and views and differ in symbol and models.
const SElemType CElemLG::m_elemtype[4] = {
    {"Y_LG", tn_Y_LG, CElemLG::createcmp, 1, body_lg, pict_lg, view_lg, m_models_lg, 0, "Logic generator",
     TextPosBeside(body_lg, 12, 12), 10890},
    {"Y_CLG", tn_Y_CLG, CElemLG::createcmp, 2, body_lg, pict_clg, view_clg, m_models_clg, 0,
     "Logic controlled\nlogic generator", TextPosBeside(body_lg, 12, 12), 10900},
    {"Y_VCLG", tn_Y_VCLG, CElemLG::createcmp, 3, body_vclg, pict_vclg, view_vclg, m_models_vclg, 0,
     "Voltage controlled\nlogic generator", TextPosBeside(body_vclg), 10910},
    {"Y_CCLG", tn_Y_CCLG, CElemLG::createcmp, 3, body_vclg, pict_cclg, view_vclg, m_models_cclg, 0,
     "Current controlled\nlogic generator", TextPosBeside(body_vclg), 10920},
};
