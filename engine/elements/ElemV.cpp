// CElemV: voltage and current sources, plain and logic-controlled.

#include "ElemV.h"

#include "Calc.h"
#include "CirTools.h"
#include "Cmps.h"
#include "DocBase.h"
#include "Param.h"
#include "SText.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Pin 1 is at the right end (2, 0) and pin 2 at the origin. That is why the plus sign at x = 24
// and the arrow head at x = 22 both lie left of the circle's centre at x = 32, on pin 2's side.
CPin pin_v[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
CPin pin_c_v[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, 1}, 3, false)};

constexpr TPoint body_v[2] = {{0, 0}, {2, 0}};

// Drawing units are 1/32 of a grid unit. The + end of a voltage source is
// pin 2; a current source's arrow points from pin 1 to pin 2.
const int pict_v[] = {'m', 0, 0, 'l', 16, 0, 'c', 32, 0, 16, 'm', 48, 0, 'l', 64, 0, 's', 24, 0, 10, '+', 0};
const int pict_i[] = {'m', 0, 0, 'l', 16, 0, 'c', 32, 0, 16, 'm', 48, 0, 'l', 64, 0,
                      'm', 42, 0, 'l', 22, 0, 'l', 28, -5, 'm', 22, 0, 'l', 28, 5, 0};
// The control lead runs from (32, 32), which is the third pin's grid point (1, 1) times 32, up to
// the circle's lower edge at radius 16. Moving that pin means moving this line too.
const int pict_c[] = {'m', 32, 32, 'l', 32, 16, 0};

// The all-null entry ends the list of views.
const SElemView view_v[] = {{pin_v, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_c_v[] = {{pin_c_v, pict_c, nullptr}, {nullptr, nullptr, nullptr}};

// The choices of the waveform's Slope and sweep Type; GetParams points them
// at the component's own ints.
SText slope_choice_v{0, CSignal::m_signal_slope_text};
SText sweep_type_choice_v{0, CSignal::m_signal_sweep_type_text};

constexpr int kVAll = mtV | mtI | mtP;

}  // namespace

// The voltage and current tables differ only in the letter and the unit.
#define ZQ9_LEVELS(L, U) CParam(pkFormula, L "1", U), CParam(pkFormula, L "0", U)
#define ZQ9_SECONDS(name) CParam(pkFormula, name, "s")
#define ZQ9_SLOPE CParam(pkChoice, "Slope", nullptr)
// The argument k is pasted into the table names, while L is joined to a digit by literal
// concatenation, so "V" "1" gives "V1". These strings are also the lookup keys of Member, so a
// renamed parameter must be renamed there or in the signal's own lookup. The empty CParam() ends
// each table and stops the loop in GetParams.
#define ZQ9_SOURCE_PARAMS(k, L, U)                                                            \
    CParam CElemV::m_param_##k[] = {CParam(pkFormula, L, U), CParam()};                     \
    CParam CElemV::m_param_##k##_one[] = {ZQ9_LEVELS(L, U), ZQ9_SECONDS("Width"), CParam()}; \
    CParam CElemV::m_param_##k##_step[] = {                                                  \
        ZQ9_LEVELS(L, U), ZQ9_SLOPE, ZQ9_SECONDS("Rise"), ZQ9_SECONDS("Delay"), CParam()};  \
    CParam CElemV::m_param_##k##_single[] = {                                                \
        ZQ9_LEVELS(L, U),     ZQ9_SECONDS("Width"), ZQ9_SLOPE, ZQ9_SECONDS("Rise"),          \
        ZQ9_SECONDS("Fall"), ZQ9_SECONDS("Delay"), CParam()};                               \
    CParam CElemV::m_param_##k##_pulse[] = {                                                 \
        ZQ9_LEVELS(L, U),    ZQ9_SECONDS("Period"), ZQ9_SECONDS("Width"), ZQ9_SLOPE,         \
        ZQ9_SECONDS("Rise"), ZQ9_SECONDS("Fall"),   ZQ9_SECONDS("Delay"), CParam()};        \
    CParam CElemV::m_param_##k##_clock[] = {                                                 \
        ZQ9_LEVELS(L, U), ZQ9_SECONDS("Period"), ZQ9_SECONDS("Step"), ZQ9_SECONDS("Delay"),  \
        CParam()};                                                                          \
    CParam CElemV::m_param_##k##_sin[] = {                                                   \
        ZQ9_LEVELS(L, U), ZQ9_SECONDS("Period"), CParam(pkFormula, "Phase", "deg"),          \
        CParam(pkFormula, "Decay", "1/s"), ZQ9_SECONDS("Delay"), CParam()};                 \
    CParam CElemV::m_param_##k##_sweep[] = {                                                 \
        ZQ9_LEVELS(L, U), ZQ9_SECONDS("Width"), CParam(pkFormula, "F0", "Hz"),               \
        CParam(pkFormula, "F1", "Hz"), CParam(pkChoice, "Type", nullptr), ZQ9_SECONDS("Delay"), \
        CParam()};                                                                          \
    CParam CElemV::m_param_##k##_func[] = {CParam(2, "f", U), CParam()};

// Each expansion defines nine tables, from the constant model to Function.
ZQ9_SOURCE_PARAMS(v, "V", "V")
ZQ9_SOURCE_PARAMS(i, "I", "A")

CParam CElemV::m_param_list[] = {CParam(4, "List", nullptr), CParam(pkNoYes, "Cycle", ""), ZQ9_SECONDS("Delay"),
                                 CParam()};
// List and File have no level entry and so need no letter or unit; one table of each serves
// voltage and current sources alike.
CParam CElemV::m_param_file[] = {CParam(9, "File", nullptr), CParam(pkNoYes, "Cycle", ""), ZQ9_SECONDS("Delay"),
                                 CParam()};

#undef ZQ9_SOURCE_PARAMS
#undef ZQ9_SLOPE
#undef ZQ9_SECONDS
#undef ZQ9_LEVELS

// Every model but SubCir has one extra variable, the branch current. Only
// the plain sources may drive an AC analysis; a Clock offers no power.
#define ZQ9_SOURCE_MODELS(k, plain, clock)                                                       \
    {"Step", mn_Step, CElemV::m_param_##k##_step, -1, 1, plain, nullptr},                                 \
        {"Single", mn_Single, CElemV::m_param_##k##_single, -1, 1, plain, nullptr},                       \
        {"Pulse", mn_Pulse, CElemV::m_param_##k##_pulse, -1, 1, plain, nullptr},                          \
        {"Clock", mn_Clock, CElemV::m_param_##k##_clock, -1, 1, clock, nullptr},                          \
        {"Sin", mn_Sin, CElemV::m_param_##k##_sin, -1, 1, plain, nullptr},                                \
        {"Sweep", mn_Sweep, CElemV::m_param_##k##_sweep, -1, 1, plain, nullptr},                          \
        {"Function", mn_Function, CElemV::m_param_##k##_func, 0, 1, plain, nullptr},                      \
        {"List", mn_List, CElemV::m_param_list, -1, 1, plain, nullptr},                                   \
        {"File", mn_File, CElemV::m_param_file, 0, 1, plain, nullptr},                                    \
        {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}

// The expansion ends with its own comma, so it is written directly before ZQ9_SOURCE_MODELS
// without one between them.
#define ZQ9_ONE_SHOT(k, flags) {"One-shot", mn_OneShot, CElemV::m_param_##k##_one, 2, 1, flags, nullptr},

const SElemModel CElemV::m_models_v[] = {
    {"V", mn_V, m_param_v, 0, 1, kVAll | mtACSource, nullptr},
    ZQ9_SOURCE_MODELS(v, kVAll | mtACSource, mtV | mtACSource)};
const SElemModel CElemV::m_models_cv[] = {
    {"V", mn_V, m_param_v, 0, 1, kVAll, nullptr}, ZQ9_ONE_SHOT(v, kVAll) ZQ9_SOURCE_MODELS(v, kVAll, mtV)};
// The constant current model is named "I" but has the number mn_V, so every test for mn_V below
// covers constant current sources as well.
const SElemModel CElemV::m_models_i[] = {
    {"I", mn_V, m_param_i, 0, 1, kVAll | mtACSource, nullptr},
    ZQ9_SOURCE_MODELS(i, kVAll | mtACSource, mtV | mtI | mtACSource)};
const SElemModel CElemV::m_models_ci[] = {
    {"I", mn_V, m_param_i, 0, 1, kVAll, nullptr}, ZQ9_ONE_SHOT(i, kVAll) ZQ9_SOURCE_MODELS(i, kVAll, mtV | mtI)};

#undef ZQ9_ONE_SHOT
#undef ZQ9_SOURCE_MODELS

const SElemType CElemV::m_elemtype[4] = {
    {"V_V", tn_V_V, CElemV::createcmp, 2, body_v, pict_v, view_v, m_models_v, 1, "Voltage source",
     TextPosBeside(body_v, 16, 16), 10640},
    {"V_CV", tn_V_CV, CElemV::createcmp, 3, body_v, pict_v, view_c_v, m_models_cv, 1,
     "Logic controlled\nvoltage source", TextPosBeside(body_v, 16, 32), 10650},
    {"I_I", tn_I_I, CElemV::createcmp, 2, body_v, pict_i, view_v, m_models_i, 1, "Current source",
     TextPosBeside(body_v, 16, 16), 10290},
    {"I_CI", tn_I_CI, CElemV::createcmp, 3, body_v, pict_i, view_c_v, m_models_ci, 1,
     "Logic controlled\ncurrent source", TextPosBeside(body_v, 16, 32), 10300},
};

// The signal gets a pointer back to its component, and a new source starts as 10 V or 10 A.
CElemV::CElemV(const SElemType* type) : CCmp(type)
{
    m_signal.m_owner = this;
    m_v.SetFormulaVal(10);
    m_logic_state = 0;
}

CElemV::~CElemV() = default;

// Running out of memory is turned into a null result, so callers have to test the pointer. Other
// exceptions pass through.
CCmp* CElemV::createcmp(const SElemType* type)
{
    try {
        return new CElemV(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemV::IsCurrentSource() const
{
    return m_type_no == tn_I_I || m_type_no == tn_I_CI;
}

bool CElemV::IsLogicControlled() const
{
    return m_type_no == tn_V_CV || m_type_no == tn_I_CI;
}

// Constant, One-shot and SubCir are not waveforms: the first two stamp a constant that FillMatr
// picks. Function does count as one, although CheckParams and CalcNewStep treat it apart from the
// rest.
bool CElemV::IsWaveformModel() const
{
    switch (m_model) {
    case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock: case mn_Sin:
    case mn_Sweep: case mn_Function: case mn_List: case mn_File:
        return true;
    default:
        return false;
    }
}

// The constant value is serialized for every model, under "v" for current sources too, whereas the
// signal is handled only when the model is not the constant one. The initial-condition flag has no
// effect here.
bool CElemV::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("v", &m_v);
    if (m_model != mn_V)
        m_signal.SerializeSignal(node);
    return true;
}

// Maps a parameter name to the storage behind it. "V" and "I" share m_v. The two choices yield the
// address of a shared SText rather than of the int, so their targets must be set first, as
// GetParams does. Other names, such as "Width" or "V1", are left to the signal.
void* CElemV::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    const SEntry entries[] = {
        {"V", &m_v}, {"I", &m_v}, {"Slope", &slope_choice_v}, {"Type", &sweep_type_choice_v},
    };
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    return m_signal.SignalMember(name);
}

// The parameter tables and the two choice objects are static and shared by all sources, so each
// call points them at this component. A table obtained earlier for another source then refers to
// this one too; call again before using it for a different component. SubCir has no table, so the
// loop is skipped and null is returned.
CParam* CElemV::GetParams()
{
    CParam* params = GetModel()->params;
    slope_choice_v.target = &m_signal.m_slope;
    sweep_type_choice_v.target = &m_signal.m_sweep_type;
    for (CParam* p = params; p && p->m_name; ++p)
        p->m_ptr = Member(p->m_name);
    return params;
}

bool CElemV::CheckParams(CCalc* calc)
{
    bool ok = true;
    // With a calculation the error text is recorded there and its return value becomes the result.
    // Without one the text is dropped and only false remains.
    auto fail = [&](const AnsiString& text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    const AnsiString letter = IsCurrentSource() ? "I" : "V";
    auto level = [&](const CFormula& f, const AnsiString& name) {
        if (f.m_invalid)
            fail(name + " : formula error");
        else if (std::isinf(f.m_value))
            fail(name + " = infinite");
    };
    switch (m_model) {
    case mn_V:
        level(m_v, letter);
        break;
    case mn_OneShot: {
        level(m_signal.m_u0, letter + "0");
        level(m_signal.m_u1, letter + "1");
        const CFormula& w = m_signal.m_width;
        if (w.m_invalid) {
            fail("Width : formula error");
        } else {
            // A width of 0 is accepted. Infinity passes this test and is caught by the next one.
            if (!(w.m_value >= 0))  // NaN too
                fail("Width < 0");
            if (std::isinf(w.m_value))
                fail("Width = infinite");
        }
        break;
    }
    // The signal checks its own parameters for these models. Function and SubCir reach the default
    // branch and add no check here.
    case mn_Single: case mn_Pulse: case mn_Step: case mn_Sin:
    case mn_File: case mn_List: case mn_Clock: case mn_Sweep:
        ok = m_signal.CheckSignalParams(calc);
        break;
    default:
        break;
    }
    return ok;
}

// The index p counts from 0, so 2 is the control pin. It gets its own type only while the source
// is not a library input.
int CElemV::GetCmpPinType(int p)
{
    if (!m_is_input && IsLogicControlled() && p == 2)
        return 2;
    return 1;
}

// Stamps a value that stays fixed until the matrix is filled again. A current source puts it in
// its extra row x, and a voltage source fixes the difference between its two nodes, which SetV can
// refuse. The One-shot uses this too, so each change of its level needs a new stamp.
bool CElemV::StampValue(CCalc* calc, double value)
{
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    if (IsCurrentSource()) {
        calc->SetI(n1, n2, x, value);
        calc->SetYzConst(0, x, value);
        return true;
    }
    if (!calc->SetV(n1, n2, x, value))
        return calc->SetCmpError(this, static_cast<const char*>(nullptr));
    calc->SetYzConst(n1, n2, value);
    return true;
}

bool CElemV::FillMatr(CCalc* calc)
{
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    // A voltage source with one pin on ground drives the other node as an
    // ideal output; a second such driver is a short circuit.
    if (!IsCurrentSource() && (n1 == 0) != (n2 == 0) && !calc->CheckOut(n1 == 0 ? n2 : n1, this, -1))
        return false;
    if (m_is_input || IsWaveformModel()) {
        // The value of x comes from mode 7 in every step.
        calc->SetYsignal(x);
        // The 0 stamped here is a placeholder; the dependence on x is what carries the later
        // values, so a changing waveform needs no new stamp.
        if (IsCurrentSource()) {
            calc->SetI(n1, n2, x, 0);
            calc->SetYzSignal(0, x, x);
        } else {
            if (!calc->SetV(n1, n2, x, 0))
                return calc->SetCmpError(this, static_cast<const char*>(nullptr));
            calc->SetYzSignal(n1, n2, x);
        }
        return true;
    }
    if (m_model == mn_V)
        return StampValue(calc, m_v.m_value);
    if (m_model == mn_OneShot)
        return StampValue(calc, m_state ? m_signal.m_u1.m_value : m_signal.m_u0.m_value);
    return true;
}

unsigned CElemV::RunCalls() const
{
    // A constant source only stamps; the others write their values, watch
    // their clock or control, and plan their edges.
    if (m_model == mn_V && !m_is_input && !IsLogicControlled())
        return 0;
    return rc_known | rc_zone | rc_step;
}

// The key has to cover whatever FillMatr would stamp. Bit 0 marks a current source, bit 1 a signal
// row, and the model number starts at bit 2: a voltage waveform with model number 3 gives 3 * 4 +
// 2 = 14. Constant stamps add their value, so a One-shot's key follows m_state. SubCir returns
// false, having no value to describe.
bool CElemV::StampKey(CCalc*, std::vector<uint64_t>& key)
{
    // Inputs and waveforms stamp a signal row; their values come in mode 7.
    const bool signal = m_is_input || IsWaveformModel();
    key.push_back(static_cast<uint64_t>(m_model) << 2 | static_cast<uint64_t>(signal) << 1 |
                  static_cast<uint64_t>(IsCurrentSource()));
    if (signal)
        return true;
    if (m_model == mn_V)
        key.push_back(KeyWord(m_v.m_value));
    else if (m_model == mn_OneShot)
        key.push_back(KeyWord(m_state ? m_signal.m_u1.m_value : m_signal.m_u0.m_value));
    else
        return false;
    return true;
}

bool CElemV::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        if (IsLogicControlled()) {
            // A re-initialisation within the run keeps the running waveform
            // and the control state.
            if (m_model == m_last_model)
                return true;
            // Reached only when the model differs from the last one: the new waveform stays at
            // rest until CheckZone sees the control high.
            m_signal.m_enabled = 0;
        }
        if (m_model == mn_OneShot) {
            m_state = 0;
            m_oneShotEnd = 0;
            return true;
        }
        if (IsWaveformModel()) {
            if (!m_signal.CreateSignal(calc))
                return false;
            // Plain sources start running at once. Controlled ones pass false here, and CheckZone
            // initialises them again with true when the control rises.
            m_signal.InitSignal(calc, t, !IsLogicControlled());
        }
        return true;
    case 1:
        m_signal.ClearSignal();
        return true;
    // The source stamps in fill pass 0 only; later passes have nothing to add.
    case 5:
        return calc->fill_pass != 0 || FillMatr(calc);
    case 7:
        // An input value set from outside takes precedence over the component's own waveform.
        if (m_is_input)
            calc->SetY(m_first_extra, m_input_value);
        else if (IsWaveformModel())
            return m_signal.FillSignalY(calc, t, m_first_extra);
        return true;
    case 11:
        // A control input already high at the start triggers nothing.
        if (m_model == mn_OneShot && IsLogicControlled())
            m_logic_state = calc->GetLogical(Node(2)) ? 1 : 0;
        return true;
    // The group numbers go behind the node numbers in m_nodes, which must therefore hold twice
    // m_node_count entries. A controlled source gets 1, 1, 2: the control pin stands apart because
    // FillMatr connects only the first two nodes.
    case 14: {
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = i < 2 ? 1 : 2;
        return true;
    }
    default:
        return true;
    }
}

// With apply false this only reports through changed that a switch is due; with apply true it also
// carries it out. The flag is only ever set here, so the caller has to clear it beforehand.
bool CElemV::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    // A Clock's high phase lasts one accepted step.
    if (m_model == mn_Clock && m_signal.m_wave_state == 2) {
        changed = true;
        if (apply)
            m_signal.m_wave_state = 3;
    }
    if (!IsLogicControlled())
        return true;
    // A negative node number becomes a huge unsigned value, so the single range test below covers
    // it too.
    const size_t control = static_cast<size_t>(Node(2));
    if (control >= calc->Y.size())
        return true;  // no solution to read yet
    const double threshold = calc->doc ? calc->doc->thr : 2.5;  // the document's default
    // Exactly at the threshold neither branch applies and the state is kept. With a threshold of
    // 2.5, a control of 2.6 switches on, 2.4 switches off and 2.5 changes nothing.
    const double c = calc->Y[control] - threshold;
    if (m_model == mn_OneShot) {
        // m_logic_state turns the level into an edge: a control that stays high triggers once and
        // must fall before it can trigger again. With a Width of 2 ms, edges at 1 ms and 2 ms
        // first set the end to 3 ms and then move it to 4 ms, without a gap in the pulse.
        if (c > 0 && m_logic_state == 0) {
            changed = true;
            if (apply) {
                // Retriggerable: every rising edge starts a full pulse.
                m_logic_state = 1;
                m_state = 1;
                m_oneShotEnd = calc->t + m_signal.m_width.m_value;
            }
        } else if (c < 0 && m_logic_state == 1) {
            // The falling edge only rearms the trigger; the pulse runs on until m_oneShotEnd.
            changed = true;
            if (apply)
                m_logic_state = 0;
        }
    } else if (IsWaveformModel()) {
        // Waveforms compare the level with m_enabled instead of m_logic_state, so unlike the
        // One-shot, a control that is already high starts a disabled waveform at the first check.
        if (c > 0 && !m_signal.m_enabled) {
            changed = true;
            if (apply) {
                m_signal.m_enabled = 1;
                // The offset records when the edge was seen, and the signal is then initialised at
                // local time 0, so every enabling plays the waveform from its beginning.
                m_signal.m_time_offset = calc->t;
                m_signal.InitSignal(calc, 0, true);
            }
        } else if (c < 0 && m_signal.m_enabled) {
            changed = true;
            if (apply)
                m_signal.m_enabled = 0;
        }
    }
    return true;
}

// The limits are passed in and may only be tightened, since other components share them.
void CElemV::CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step)
{
    if (m_model == mn_OneShot) {
        if (!m_state)
            return;
        if (CompareValues(t, m_oneShotEnd) < 0) {
            // The negated comparison also replaces a NaN, which a plain "greater than" would leave
            // in place. A planned time of 5 ms with the pulse ending at 3 ms becomes 3 ms, so a
            // step lands on the falling edge.
            if (!(next_time <= m_oneShotEnd))
                next_time = m_oneShotEnd;
            // A quarter of the width bounds the step: a 2 ms pulse allows at most 0.5 ms, so it is
            // covered by at least four steps.
            const double limit = 0.25 * m_signal.m_width.m_value;
            if (!(max_step <= limit))
                max_step = limit;
        } else {
            // Clearing the flag ends the pulse: the next stamp and its key use the rest level U0
            // instead of U1.
            m_state = 0;
        }
        return;
    }
    if (IsWaveformModel() && m_model != mn_Function)
        m_signal.CalcSignalNewStep(calc, t, next_time, max_step, edge_step);
}

// Only plain sources with a model other than the constant one have a state to save; the rest
// return an empty string. When no calculation can be reached, NaN is passed as the time.
AnsiString CElemV::SaveIC(bool save)
{
    if ((m_type_no != tn_V_V && m_type_no != tn_I_I) || m_model == mn_V)
        return AnsiString();
    CCalc* calc = m_list && m_list->m_doc ? m_list->m_doc->m_calc : nullptr;
    return m_signal.SaveSignalIC(save, calc ? calc->t : std::nan(""));
}

// Logic-controlled sources are left out, and a null tools pointer does nothing.
void CElemV::CirTools(SCirTools* tools)
{
    if (tools && (m_type_no == tn_V_V || m_type_no == tn_I_I))
        m_signal.SignalCirTools(tools, m_model);
}
