// CElemS: the time-driven switches, single-pole, 45-degree and SPDT.

#include "ElemS.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cstring>
#include <vector>

namespace {

// Pin 2 is the common terminal, pin 1 the contact of state 1, pin 3 the
// SPDT's contact of state 0.
CPin pin_sw[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
CPin pin_45[2] = {CPin({2, -1}, -1, false), CPin({0, 1}, -1, false)};
CPin pin_3_sw[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, -1}, 2, false)};
// Pins 1 and 3 keep their roles in the second view; pin 1 has moved to (2, -1) and pin 3 to (2,
// 0), so FillMatr works unchanged.
CPin pin_3_1[3] = {CPin({2, -1}, 2, false), CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};

constexpr TPoint body_sw[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_3_sw[2] = {{0, -1}, {2, 0}};

// Drawing units are 1/32 of a grid unit. The type's picture draws the leads
// and the contact points; the view's drawings the blade, open or closed.
const int pict_s_sw[] = {'m', 0, 0, 'l', 16, 0, 'e', 16, 0, 3, 'm', 48, 0, 'l', 64, 0, 'e', 48, 0, 3, 0};
// In a view the open drawing comes first and the closed one second. For the SPDT switch, "open" is
// the blade on pin 3 and "closed" the blade on pin 1.
const int pict_sw[] = {'m', 16, 0, 'l', 45, -16, 0};
const int pict_on[] = {'m', 16, 0, 'l', 48, 0, 0};

const int pict_s3[] = {'m', 0, 0, 'l', 16, 0, 'e', 16, 0, 3, 'm', 48, 0, 'l', 64, 0, 'e', 48, 0, 3,
                       'm', 48, -32, 'l', 64, -32, 'e', 48, -32, 3, 0};
// View 1: contact 1 at (2, 0), contact 3 at (2, -1); view 2 the other way.
const int pict_3_s[] = {'m', 16, 0, 'l', 48, -32, 0};
const int pict_3_on[] = {'m', 16, 0, 'l', 48, 0, 0};
const int pict_3_1[] = {'m', 16, 0, 'l', 48, 0, 0};
const int pict_3_1_on[] = {'m', 16, 0, 'l', 48, -32, 0};

const int pict_s_45[] = {'m', 0, 32, 'l', 12, 20, 'e', 12, 20, 3, 'm', 52, -20, 'l', 64, -32, 'e', 52, -20, 3, 0};
const int pict_45[] = {'m', 12, 20, 'l', 36, -24, 0};
const int pict_on_45[] = {'m', 12, 20, 'l', 52, -20, 0};

const SElemView view_sw[] = {{pin_sw, pict_sw, pict_on}, {nullptr, nullptr, nullptr}};
const SElemView view_3_sw[] = {{pin_3_sw, pict_3_s, pict_3_on}, {pin_3_1, pict_3_1, pict_3_1_on}, {nullptr, nullptr, nullptr}};
const SElemView view_45[] = {{pin_45, pict_45, pict_on_45}, {nullptr, nullptr, nullptr}};

constexpr int kSwitchTraces = mtV | mtI | mtP | mtState;

}  // namespace

// These macros serve the parameter tables only and are undefined after them. The row names matter
// beyond display, as GetParams finds the field by name.
#define ZQ9_SECONDS(name) CParam(pkFormula, name, "s")
#define ZQ9_ACTIVE CParam(pkOffOn, "Active", nullptr)
CParam CElemS::m_param_step[] = {ZQ9_SECONDS("Delay"), ZQ9_ACTIVE, CParam()};
CParam CElemS::m_param_single[] = {ZQ9_SECONDS("Width"), ZQ9_SECONDS("Delay"), ZQ9_ACTIVE, CParam()};
CParam CElemS::m_param_pulse[] = {ZQ9_SECONDS("Period"), ZQ9_SECONDS("Width"), ZQ9_SECONDS("Delay"), ZQ9_ACTIVE,
                                  CParam()};
CParam CElemS::m_param_clock[] = {ZQ9_SECONDS("Period"), ZQ9_SECONDS("Step"), ZQ9_SECONDS("Delay"), ZQ9_ACTIVE,
                                  CParam()};
CParam CElemS::m_param_list[] = {CParam(5, "List", nullptr), CParam(pkNoYes, "Cycle", ""), ZQ9_SECONDS("Delay"),
                                 CParam()};
CParam CElemS::m_param_file[] = {CParam(9, "File", nullptr), CParam(pkNoYes, "Cycle", ""), ZQ9_SECONDS("Delay"),
                                 CParam()};
#undef ZQ9_ACTIVE
#undef ZQ9_SECONDS

// The single-pole switch carries the current of its contact; the SPDT one
// per contact and offers its state only. SubCir stamps nothing.
#define ZQ9_SWITCH_MODELS(extra, traces, clock, subcir)                         \
    {"Off", mn_Off, nullptr, -1, extra, traces, nullptr},                        \
        {"On", mn_On, nullptr, -1, extra, traces, nullptr},                      \
        {"Step", mn_Step, CElemS::m_param_step, -1, extra, traces, nullptr},     \
        {"Single", mn_Single, CElemS::m_param_single, -1, extra, traces, nullptr}, \
        {"Pulse", mn_Pulse, CElemS::m_param_pulse, -1, extra, traces, nullptr},  \
        {"Clock", mn_Clock, CElemS::m_param_clock, -1, extra, clock, nullptr},   \
        {"List", mn_List, CElemS::m_param_list, -1, extra, traces, nullptr},     \
        {"File", mn_File, CElemS::m_param_file, 0, extra, traces, nullptr},      \
        {"SubCir", mn_SubCir, nullptr, 0, 0, subcir, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}

// Clock offers neither current nor power, unlike the other switching models. The first argument is
// the number of extra variables, one for each contact that FillMatr stamps.
const SElemModel CElemS::m_models_s[] = {ZQ9_SWITCH_MODELS(1, kSwitchTraces, mtV | mtState, mtV)};
const SElemModel CElemS::m_models_s3[] = {ZQ9_SWITCH_MODELS(2, mtState, mtState, 0)};
#undef ZQ9_SWITCH_MODELS

// CalcFunc passes entries 0 and 2 to Switch45, so the order is part of the code's logic.
const SElemType CElemS::m_elemtype[3] = {
    {"S_S", tn_S_S, CElemS::createcmp, 2, body_sw, pict_s_sw, view_sw, m_models_s, 1, "Switch",
     TextPosBeside(body_sw, 16, 3), 10520},
    {"S_S3", tn_S_S3, CElemS::createcmp, 3, body_3_sw, pict_s3, view_3_sw, m_models_s3, 0, "SPDT switch",
     TextPosBeside(body_3_sw, 3, 3), 10560},
    {"_S_S45", tn_S_S45, CElemS::createcmp, 2, body_sw, pict_s_45, view_45, m_models_s, 2, "Switch",
     TextPosBeside(body_sw, 32, 32), 10520},
};

CElemS::CElemS(const SElemType* type) : CCmp(type)
{
    // A new switch follows its waveform directly; with 0 it would be inverted.
    m_active = 1;
    m_signal.m_owner = this;
}

CElemS::~CElemS() = default;

CCmp* CElemS::createcmp(const SElemType* type)
{
    try {
        return new CElemS(type);
    } catch (...) {
        return nullptr;
    }
}

// The list decides which models use m_signal. Creation, checks, time steps and SaveIC all ask
// here, so a new timed model has to be added to it.
bool CElemS::IsWaveformModel() const
{
    switch (m_model) {
    case mn_Single: case mn_Pulse: case mn_Step: case mn_File: case mn_List: case mn_Clock:
        return true;
    default:
        return false;
    }
}

bool CElemS::IsSpdt() const
{
    return m_type_no == tn_S_S3;
}

bool CElemS::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // Every model reads and writes every waveform field, on the node itself.
    m_active = node->AttributeInt("a", m_active);
    node->SerializeFormula("p", &m_signal.m_period);
    node->SerializeFormula("w", &m_signal.m_width);
    node->SerializeFormula("cw", &m_signal.m_step);
    node->SerializeFormula("d", &m_signal.m_delay);
    SerializeSafe(node, "list", m_signal.m_list_text);
    SerializeSafe(node, "file", m_signal.m_file);
    m_signal.m_cycle = node->AttributeInt("c", m_signal.m_cycle);
    return true;
}

CParam* CElemS::GetParams()
{
    // The order of the tables fixes the order of the entries in fields; the two loops below must
    // walk them alike.
    static CParam* const tables[] = {m_param_step, m_param_single, m_param_pulse,
                                     m_param_clock, m_param_list,   m_param_file};
    // The rows' names never change, so each is looked up once; a listing
    // only binds the fields of this switch.
    constexpr int kActive = -2;
    // A static local is built at the first call only. Active is a member of the switch and not of
    // the signal, so it gets the mark -2 in place of a member index.
    static const std::vector<int> fields = [] {
        std::vector<int> f;
        for (const CParam* table : tables)
            for (const CParam* p = table; p->m_name; ++p)
                f.push_back(std::strcmp(p->m_name, "Active") == 0 ? kActive : CSignal::SignalMemberIndex(p->m_name));
        return f;
    }();
    // i runs on across the tables and is not reset for each. Step fills entries 0 and 1, so Width
    // of Single is entry 2. Each table ends at its row without a name. The tables are static, so
    // the pointers hold for this switch until another one binds them.
    size_t i = 0;
    for (CParam* table : tables)
        for (CParam* p = table; p->m_name; ++p, ++i)
            p->m_ptr = fields[i] == kActive ? static_cast<void*>(&m_active) : m_signal.SignalMemberAt(fields[i]);
    return GetModel()->params;
}

bool CElemS::CheckParams(CCalc* calc)
{
    // On, Off and SubCir have no parameters that could be wrong.
    return IsWaveformModel() ? m_signal.CheckSignalParams(calc) : true;
}

bool CElemS::FollowWaveform()
{
    if (IsWaveformModel()) {
        // The state is fetched anew from the signal on each call and then inverted if Active is
        // off, so repeated calls do not flip it back and forth.
        m_state = m_signal.GetSignalState();
        if (m_active == 0)
            m_state = 1 - m_state;
        return true;
    }
    // On and Off keep the state set at the start of the run. A false result means that the model
    // stamps nothing, which FillMatr and StampKey both rely on.
    return m_model == mn_On || m_model == mn_Off;
}

bool CElemS::FillMatr(CCalc* calc)
{
    if (!FollowWaveform())
        return true;
    const int x = m_first_extra;
    // The contact is closed in state 1. x is the first of the variables reserved by the model
    // table, and it is stamped in both states, so the size of the system does not change when the
    // switch moves.
    bool ok = calc->SetSwitch(Node(0), Node(1), x, m_state != 0);
    // The second contact has the opposite condition, so one of the two is closed at any time and
    // never both. It uses x + 1, which only the SPDT models reserve.
    if (ok && IsSpdt())
        ok = calc->SetSwitch(Node(2), Node(1), x + 1, m_state == 0);
    return ok ? true : calc->SetCmpError(this, static_cast<const char*>(nullptr));
}

unsigned CElemS::RunCalls() const
{
    return rc_known | rc_zone | rc_step;
}

bool CElemS::StampKey(CCalc*, std::vector<uint64_t>& key)
{
    // 0 for a model that stamps nothing.
    key.push_back(FollowWaveform() ? static_cast<uint64_t>(m_state != 0) << 1 | 1 : 0);
    return true;
}

bool CElemS::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        if (IsWaveformModel()) {
            // The signal has to be created before it can be started at t, and a failure ends the
            // start of the run. m_state is not set here; FollowWaveform derives it at the first
            // stamp.
            if (!m_signal.CreateSignal(calc))
                return false;
            m_signal.InitSignal(calc, t, true);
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
        // Both contacts are stamped in pass 0, so later passes just succeed.
        return calc->fill_pass != 0 || FillMatr(calc);
    case 7:
        // The waveform's present time, from which SaveIC continues.
        m_signal.m_last_time = t - m_signal.m_time_offset;
        return true;
    case 14: {
        // Both contacts conduct to the common terminal.
        int* groups = m_nodes.data() + m_node_count;
        // The groups do not depend on the state: an open contact counts as connected too, as it
        // may close during the run.
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        return true;
    }
    case 15:
    case 16:
        Switch45(mode, &m_elemtype[0], &m_elemtype[2]);
        return true;
    default:
        return true;
    }
}

AnsiString CElemS::SaveIC(bool set)
{
    // Only the waveform models have a Delay to continue from.
    if (!IsWaveformModel())
        return AnsiString();
    // The first form names the column and the second delivers its value, so the two must list the
    // same fields in the same order.
    if (!set)
        return "Delay";
    // This call has to come before the value is read, because the text is taken from m_delay
    // afterwards.
    m_signal.SaveSignalStateToIC(m_signal.m_last_time);
    AnsiString text;
    add_csv_double(text, "Delay", m_signal.m_delay.m_value);
    return text;
}

bool CElemS::CheckZone(CCalc*, bool apply, bool& changed)
{
    // A Clock's closed phase lasts one accepted step.
    if (m_model == mn_Clock && m_signal.m_wave_state == 2) {
        // The change is reported in either case, but the phase moves on from 2 to 3 only with
        // apply set; a mere test leaves the signal as it was.
        changed = true;
        if (apply)
            m_signal.m_wave_state = 3;
    }
    return true;
}

void CElemS::CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step)
{
    // On, Off and SubCir have no edges to meet and leave the step limits as they came in.
    if (IsWaveformModel())
        m_signal.CalcSignalNewStep(calc, t, next_time, max_step, edge_step);
}

bool CElemS::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = Node(0);
    node_b = Node(1);
    // The current is a solver variable of its own, so no factor is needed to derive it from the
    // voltage. For the SPDT switch this describes the contact of pin 1 only, but its models offer
    // nothing except the state trace.
    extra = m_first_extra;
    factor = 0;
    return true;
}

void CElemS::CirTools(SCirTools* tools)
{
    if (!tools)
        return;
    CSignal& s = m_signal;
    // Code 1 touches the delay only, and does so for every model, since the field is kept even
    // where it is not shown.
    if (tools->code == 1) {
        if (tools->delay == 0)
            s.m_delay.SetFormulaVal(0);
        return;
    }
    if (tools->code != 3 || !tools->periodSwitches || m_model != mn_Pulse)
        return;
    // The old period must be read before it is overwritten, as the ratio depends on it.
    const double old = s.m_period.m_value, P = tools->period;
    s.m_period.SetFormulaVal(P);
    // Without a usable ratio only the period is set; this also avoids a division by zero.
    if (old == 0 || P == 0)
        return;
    // Width and delay keep their share of the period. Going from a period of 10 us to 20 us gives
    // k = 2, so a width of 4 us becomes 8 us and a delay of 2 us becomes 4 us.
    const double k = P / old;
    s.m_width.SetFormulaVal(s.m_width.m_value * k);
    s.m_delay.SetFormulaVal(s.m_delay.m_value * k);
}

bool CElemS::GetCmpPicts()
{
    // The result depends on the settings and not on m_state, so the drawing does not move during a
    // run. An inverted waveform counts as closed, because signal state 0 then means a closed
    // contact.
    switch (m_model) {
    case mn_On:
        return true;
    case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock:
        return m_active == 0;
    default:
        return false;
    }
}
