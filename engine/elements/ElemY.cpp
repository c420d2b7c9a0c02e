// CElemY: logic gates, custom gate, logical function, flip-flops and the
// Schmitt trigger.

#include "ElemY.h"

#include "Calc.h"
#include "CmpXml.h"
#include "CustomElemType.h"
#include "DocBase.h"
#include "Formula.h"
#include "Param.h"
#include "PictProgram.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Computes logic levels from the pins and drives the outputs, at once or after a delay. CalcFunc
// mode 0 sets the start state, CheckZone decides new levels, CalcNewStep releases pending changes
// when their time comes, and CalcFunc mode 5 puts the results on the output nodes. The decided
// levels, m_state and m_nq_target, are kept apart from the levels in force, m_q and m_nq, and
// differ from them while a change is pending. m_q_time and m_nq_time hold the due times; kNone is
// negative because a pending change is recognised by a time of at least 0.
constexpr double kNone = -999;

bool IsTwoInput(int n) { return n == tn_Y_2_AND || n == tn_Y_2_OR || n == tn_Y_2_XOR; }
bool IsThreeInput(int n) { return n == tn_Y_3_AND || n == tn_Y_3_OR || n == tn_Y_3_XOR; }

// A level change through one delay: a pending change is dropped when the
// level is already there.
void Delayed(int& out, double& time, int y, double delay, double t)
{
    // With out 0, y 1, a delay of 1 ms and t at 2 ms, out stays 0 and time becomes 3 ms. If y
    // falls back to 0 before that, the other branch clears the time, so a pulse shorter than the
    // delay never reaches the output.
    if (out != y && delay > 0) {
        time = t + delay;
    } else {
        out = y;
        time = kNone;
    }
}

// The same with the rise and fall delays.
void Delayed2(int& out, double& time, int y, double up, double down, double t)
{
    if (out == y) {
        time = kNone;
        return;
    }
    // The new level picks the delay: up for a change to 1, down for a change to 0. With up 2 and
    // down 5, a fall at t = 10 is due at 15. A zero delay switches immediately.
    const double d = y ? up : down;
    if (d > 0) {
        time = t + d;
    } else {
        out = y;
        time = kNone;
    }
}

}  // namespace

// The position in this list is the value of m_dominance that CheckTrigger compares with 0, 1 and
// 2, so the order may not change. The null entry ends the list.
const char* const CElemY::m_dom_text[] = {"None", "Set", "Reset", nullptr};

// Delays start at 0, so a delay model acts like plain logic until a value is set. The choice
// parameter keeps the address of this object's own m_dominance and is therefore bound to this one
// element.
CElemY::CElemY(const SElemType* type) : CCmp(type)
{
    m_delay.SetFormulaVal(0);
    m_down.SetFormulaVal(0);
    m_hysteresis.SetFormulaVal(0.1);
    m_dom_choice.texts = m_dom_text;
    m_dom_choice.target = &m_dominance;
    m_logic_state = 0;
    if (m_type_no == tn_Y_CUSTOM || m_type_no == tn_Y_FUNCTION)
        m_custom_shape = true;
}

CElemY::~CElemY() = default;

// A failed allocation becomes a null pointer, which the caller must test for.
CCmp* CElemY::createcmp(const SElemType* type)
{
    try {
        return new CElemY(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CElemY::InputCount() const
{
    // A logical function has one output and, if clocked, one clock pin: five nodes with a clock
    // leave 5 - 1 - 1 = 3 inputs. The lower limit of 0 covers an element whose nodes are not set
    // up yet.
    if (m_type_no == tn_Y_FUNCTION)
        return std::max(0, m_node_count - 1 - (m_clocked ? 1 : 0));
    return std::max(0, m_node_count - 1);
}

int CElemY::OutPin() const
{
    if (IsFlipFlop())
        return 2;
    if (m_type_no == tn_Y_1 || m_type_no == tn_Y_ST)
        return 1;
    // A function's pins run inputs, output, clock, so the output follows the last input and is the
    // last pin only without a clock. The other gates have their output last.
    if (m_type_no == tn_Y_FUNCTION)
        return InputCount();
    return m_node_count - 1;
}

// ---- custom types -------------------------------------------------------------

void CElemY::CreateCustom()
{
    if (m_type_no != tn_Y_CUSTOM && m_type_no != tn_Y_FUNCTION)
        return;
    CreateCustomCmp();
    // The edge values are bit sets of rows: 2 puts the output in row 1, 15 gives the custom gate
    // four inputs in rows 0 to 3, and 7 gives the function three. The placeholder pictures
    // pict_custom_y and pict_function draw the same layout.
    m_custom->m_right[0] = 2;
    m_custom->m_bottom = 0;
    m_custom->m_top = 0;
    if (m_type_no == tn_Y_CUSTOM) {
        m_custom->m_w = 1;
        m_custom->m_h = 4;
        m_custom->m_left[0] = 15;
        m_logic_state = 0;
    } else {
        m_custom->m_w = 2;
        m_custom->m_h = 3;
        m_custom->m_left[0] = 7;
        // The three names pair with the three left pins, and the default formula "b1" uses one of
        // them, so a new element can be evaluated as it stands.
        m_custom->m_inputs = "b1,b2,b3";
        m_custom->m_outputs = "f";
        m_f = "b1";
    }
}

void CElemY::UpdateCustom()
{
    if (!m_custom)
        return;
    if (m_type_no == tn_Y_CUSTOM) {
        UpdateCustomCmp(2);
        BuildPicture();
        return;
    }
    // A pin on the bottom edge is the clock. The flag must be set before the calls below, because
    // InputCount and BuildPicture read it to tell the clock from the inputs.
    m_clocked = m_custom->m_bottom != 0;
    UpdateCustomCmp(m_clocked ? 2 : 1);
    BuildPicture();
    // The list is rebuilt in a fixed order, t at index 0 and input i at index i + 1, since
    // GateLevel writes the values by index and not by name.
    m_vars.ClearVarList();
    m_vars.AddVar("t", nkDouble, 0);
    const int inputs = InputCount();
    for (int i = 0; i < inputs; ++i) {
        const AnsiString name = get_csv(m_custom->m_inputs, i).Trim();
        // Stops at the first blank name instead of skipping it, as skipping would shift later
        // variables onto the wrong pins. "b1,,b3" defines t and b1 only, and a formula that uses
        // b3 finds no variable of that name here.
        if (name.IsEmpty())
            break;
        m_vars.AddVar(name.c_str(), nkBool, 0);
    }
}

void CElemY::BuildPicture()
{
    const int w = 32 * m_custom->m_w, h = 32 * m_custom->m_h;
    const std::vector<CPin>& pins = m_custom->m_pins;
    // The clock is the last pin, as InputCount assumes. It is recognised by address below, so pins
    // has to remain a reference to the stored vector and not become a copy.
    const CPin* clock = m_clocked && !pins.empty() ? &pins.back() : nullptr;
    std::vector<int> p = {pcMove, 16, -16, pcLine, w + 16, -16, pcLine, w + 16, h - 16,
                          pcLine, 16, h - 16, pcLine, 16, -16};
    if (m_type_no == tn_Y_CUSTOM) {
        // The kind's label: "&", "1" or "=1".
        const int labels[3] = {'&', '1', '='};
        // An unknown kind falls back to the first label, which keeps the index within the array.
        const int k = m_logic_state >= 0 && m_logic_state < 3 ? m_logic_state : 0;
        p.insert(p.end(), {'s', 32, 16, 8, labels[k]});
    }
    const int out = m_type_no == tn_Y_CUSTOM ? static_cast<int>(pins.size()) - 1 : InputCount();
    for (int i = 0; i < static_cast<int>(pins.size()); ++i) {
        const CPin& pin = pins[static_cast<size_t>(i)];
        const int x = 32 * pin.m_pos.x, y = 32 * pin.m_pos.y;
        if (&pin == clock) {
            // The clock pin gets a 10 unit lead and a triangle with its tip 20 units above the
            // pin, in place of the ordinary lead.
            p.insert(p.end(), {pcMove, x, y, pcLine, x, y - 10, pcMove, x, y - 20, pcLine, x + 6, y - 10,
                               pcLine, x - 6, y - 10, pcLine, x, y - 20});
            continue;
        }
        if (i == out && m_type_no == tn_Y_CUSTOM)
            continue;  // drawn by the view: plain or with the bubble
        const int d = pin.m_dir >= 0 && pin.m_dir < 4 ? pin.m_dir : 0;
        p.insert(p.end(), {pcMove, x, y, pcLine, x + 16 * cmp_dirx[d], y + 16 * cmp_diry[d]});
    }
    p.push_back(pcEnd);
    m_custom->SetPicture(std::move(p));
    // The view pictures below belong to the custom gate alone. Without pins out is -1, and leaving
    // here avoids indexing the empty vector.
    if (m_type_no != tn_Y_CUSTOM || out < 0)
        return;
    const CPin& o = pins[static_cast<size_t>(out)];
    const int x = 32 * o.m_pos.x, y = 32 * o.m_pos.y;
    // The picture index is the m_view value: 0 draws a plain 16 unit lead, 1 a shorter lead with a
    // wedge, matching the inversion GateLevel applies. Both run to the left of the pin, so the
    // output is expected on the right edge.
    m_custom->SetViewPicture(0, {pcMove, x, y, pcLine, x - 16, y, pcEnd});
    m_custom->SetViewPicture(1, {pcMove, x, y, pcLine, x - 8, y, pcMove, x - 8, y - 4, pcLine, x - 16, y,
                                 pcLine, x - 8, y + 4, pcEnd});
}

// ---- parameters and file form -------------------------------------------------

bool CElemY::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // Both delays are stored whatever the model, so switching models does not lose a value in the
    // file. "delay" also serves as the rise delay.
    node->SerializeFormula("delay", &m_delay);
    node->SerializeFormula("down", &m_down);
    switch (m_type_no) {
    case tn_Y_CUSTOM:
        if (node->m_store) {
            static const char* const kinds[] = {"and", "or", "xor"};
            // A kind out of range writes no attribute, and reading a missing or unknown one gives
            // "and".
            if (m_logic_state >= 0 && m_logic_state < 3)
                node->CreateAttribute("custom_type", kinds[m_logic_state]);
        } else {
            const AnsiString kind = node->GetAttribute("custom_type", "and");
            m_logic_state = kind == "or" ? 1 : kind == "xor" ? 2 : 0;
            // Must follow the assignment of m_logic_state, because the label in the rebuilt
            // picture depends on it.
            UpdateCustom();
        }
        break;
    case tn_Y_RS:
    case tn_Y_JK:
        SerializeIndex(node, "dominance", m_dominance, 3, m_name + " : Dominance");
        break;
    case tn_Y_ST:
        node->SerializeFormula("hyst", &m_hysteresis);
        break;
    case tn_Y_FUNCTION:
        SerializeSafe(node, "func", m_f);
        // After loading, the clock flag, pins, picture and formula variables are derived again
        // from the custom type. Storing changes none of these and needs no rebuild.
        if (!node->m_store)
            UpdateCustom();
        break;
    default:
        break;
    }
    if (with_ic)
        SerializeIndex(node, "ic", m_ic, 2, m_name + " : IC");
    return true;
}

void* CElemY::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    // "Delay" and "Up" share m_delay, so a value entered for one model appears in the other. The
    // names must equal those in the parameter tables; one that is not listed here gets a null
    // pointer.
    const SEntry entries[] = {{"Delay", &m_delay},           {"Up", &m_delay},
                              {"Down", &m_down},             {"Hysteresis", &m_hysteresis},
                              {"Dominance", &m_dom_choice},  {"f", &m_f},
                              {"IC", &m_ic}};
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    return nullptr;
}

CParam* CElemY::GetParams()
{
    // The tables are static and shared by all elements of this class, so their pointers are aimed
    // at this object on each call. A returned table is valid for this element only until GetParams
    // runs for another one. Each table ends at an entry without a name.
    CParam* const sets[] = {m_param,    m_param_delay,    m_param_delay2,    m_param_f,
                            m_param_f_delay, m_param_f_delay2, m_param_rs,  m_param_rs_delay,
                            m_param_rs_delay2, m_param_st,  m_param_st_delay, m_param_st_delay2};
    for (CParam* set : sets)
        for (CParam* p = set; p->m_name; ++p)
            p->m_ptr = Member(p->m_name);
    return GetModel()->params;
}

bool CElemY::CheckParams(CCalc* calc)
{
    bool ok = true;
    auto fail = [&](const AnsiString& text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    // Zero is accepted, and the formula error is tested first because the value of a broken
    // formula means nothing. Without a calc the failure is still returned, just without a message.
    auto check = [&](const CFormula& f, const char* name) {
        const AnsiString n(name);
        if (f.m_invalid)
            fail(n + " : formula error");
        else if (std::isinf(f.m_value))
            fail(n + " = infinite");
        else if (!(f.m_value >= 0))  // NaN too
            fail(n + " < 0");
    };
    if (m_type_no == tn_Y_ST)
        check(m_hysteresis, "Hysteresis");
    // Only the delays the chosen model uses are tested, so a bad m_down does not block a circuit
    // that uses the single delay.
    if (m_model == mn_Delay) {
        check(m_delay, "Delay");
    } else if (m_model == mn_Delay2) {
        check(m_delay, "Up");
        check(m_down, "Down");
    }
    return ok;
}

int CElemY::GetCmpPinType(int)
{
    return 2;
}

AnsiString CElemY::GetPinName(int pin)
{
    if (IsFlipFlop() && pin == 2)
        return "Q";
    if (IsFlipFlop() && pin == 3)
        return "-Q";
    return AnsiString();
}

AnsiString CElemY::SaveIC(bool store)
{
    // Without store only the names, as every element lists them.
    if (!store)
        return "IC";
    // Takes the decided level, not the one on the output. If a rise is still pending, High is
    // saved, and a restart from it begins with the output already high.
    m_ic = m_state ? 1 : 0;
    AnsiString text;
    add_csv(text, "IC", m_ic ? "High" : "Low");
    return text;
}

bool CElemY::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    // Traces the output against node 0. For a flip-flop OutPin gives 2, so the trace shows Q and
    // not -Q.
    node_a = 0;
    node_b = Node(OutPin());
    extra = 0;
    factor = 0;
    return true;
}

// ---- solver -------------------------------------------------------------------

bool CElemY::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 0:
        // With an unchanged model the present state is kept, so the start level is not applied
        // again.
        if (m_model == m_last_model)
            return true;
        // A start level of 1 gives m_state and m_q 1 and both -Q values 0, with nothing pending.
        // The clock value -1 means no level seen yet, so the first reading is remembered and does
        // not count as an edge.
        m_state = m_q = m_ic ? 1 : 0;
        m_nq_target = m_nq = 1 - m_state;
        m_q_time = m_nq_time = kNone;
        m_last_clock = -1;
        return true;
    case 5: {
        // The outputs are set in fill pass 1 only; other passes succeed without doing anything.
        // CheckOut goes first, and its failure keeps SetLogical from being called for that node.
        if (calc->fill_pass != 1)
            return true;
        if (IsFlipFlop()) {
            if (!calc->CheckOut(Node(2), this, 2) || !calc->SetLogical(Node(2), m_q))
                return false;
            return calc->CheckOut(Node(3), this, 3) && calc->SetLogical(Node(3), m_nq);
        }
        const int out = Node(OutPin());
        return calc->CheckOut(out, this, -1) && calc->SetLogical(out, m_q);
    }
    case 14: {
        const size_t count = static_cast<size_t>(m_node_count);
        // The second half of m_nodes holds one group number for each pin, behind the node numbers.
        // If that half is absent there is nothing to fill in.
        if (m_nodes.size() < 2 * count)
            return true;
        int* g = m_nodes.data() + count;
        for (size_t i = 0; i < count; ++i)
            g[i] = static_cast<int>(i) + 1;
        if (IsFlipFlop()) {
            // D/J 1, clock 2, Q and -Q 0, set 3, reset 4, K 5
            const int groups[] = {1, 2, 0, 0, 3, 4, 5};
            for (size_t i = 0; i < count && i < 7; ++i)
                g[i] = groups[i];
        } else {
            // The output takes group 0 and the inputs keep 1 upwards. A clocked function with
            // three inputs has the groups 1, 2, 3, 0, 4: the clock gets InputCount() + 1 so that
            // the output leaves no gap in the numbering.
            g[OutPin()] = 0;
            if (m_type_no == tn_Y_FUNCTION && m_clocked && m_node_count > 0)
                g[count - 1] = InputCount() + 1;
        }
        return true;
    }
    default:
        return true;
    }
}

int CElemY::Level(const CCalc* calc, int pin) const
{
    const int n = Node(pin);
    // A pin on node 0, without a node, or beyond the solution vector reads as low, so callers need
    // no checks of their own.
    if (n <= 0 || static_cast<size_t>(n) >= calc->Y.size())
        return 0;
    return calc->GetLogical(n) ? 1 : 0;
}

void CElemY::Drive(double t, int y, bool apply, bool& changed)
{
    // Compares with the decided level and not with m_q, so repeated calls do not restart a running
    // delay. With 1 ms and a change at 2 ms, a call at 2.1 ms finds y equal to m_state and leaves
    // the due time at 3 ms.
    if (y == m_state)
        return;
    changed = true;
    if (!apply)
        return;
    // From here the change is committed. If y returns to its old value while a delay runs, m_state
    // goes back as well and Delayed cancels the pending change, because m_q never moved.
    m_state = y;
    if (m_model == mn_Delay) {
        Delayed(m_q, m_q_time, y, m_delay.m_value, t);
    } else if (m_model == mn_Delay2) {
        Delayed2(m_q, m_q_time, y, m_delay.m_value, m_down.m_value, t);
    } else {
        m_q = y;
        m_q_time = kNone;
    }
}

void CElemY::CheckFlipFlop(CCalc* calc, bool apply, bool& changed)
{
    const int d = Level(calc, 0), c = Level(calc, 1);
    // The first reading only sets the reference level. Taking it as an edge would clock in data at
    // the start of a run.
    if (m_last_clock == -1) {
        m_last_clock = c;
        return;
    }
    if (c == m_last_clock)
        return;
    // Either clock edge is reported, even the inactive one, since m_last_clock has to be brought
    // up to date by a call with apply before the next active edge can be seen.
    changed = true;
    if (!apply)
        return;
    m_last_clock = c;
    // Views 2 and 3 react to the falling edge. For them the new clock level must be 0, for views 0
    // and 1 it must be 1. Data equal to the stored state changes nothing.
    const bool falling = (m_view & 2) != 0;
    if (c != (falling ? 0 : 1) || d == m_state)
        return;
    const double t = calc->t;
    m_state = d;
    m_nq_target = 1 - d;
    if (m_model == mn_Delay) {
        // With a single delay both outputs switch together, so m_q_time serves for the pair and
        // CalcNewStep copies m_nq_target along with m_q. If Q is already at d, the pending change
        // is cancelled instead.
        if (m_q != d && m_delay.m_value > 0) {
            m_q_time = t + m_delay.m_value;
        } else {
            m_q_time = kNone;
            m_q = d;
            m_nq = 1 - d;
        }
    } else if (m_model == mn_Delay2) {
        // Q and -Q move in opposite directions and so need separate timers. With up 2 and down 5,
        // a rise of Q at t = 10 is due at 12 and the fall of -Q at 15.
        Delayed2(m_q, m_q_time, d, m_delay.m_value, m_down.m_value, t);
        Delayed2(m_nq, m_nq_time, 1 - d, m_delay.m_value, m_down.m_value, t);
    } else {
        m_q = d;
        m_nq = 1 - d;
    }
}

bool CElemY::CheckTrigger(CCalc* calc, bool apply, bool& changed)
{
    // Views 4 to 7 have active-low set and reset inputs. Flipping both levels here lets the rest
    // of the method treat 1 as active.
    const int inv = m_view > 3 ? 1 : 0;
    const int a = Level(calc, 4) ^ inv, b = Level(calc, 5) ^ inv, c = Level(calc, 1);
    if (m_last_clock == -1)
        m_last_clock = c;
    const int old = m_state;
    int q = old, nq = m_nq_target;
    // True when set or reset is active, which overrides the clock. Dropping the clock reference
    // means the level is read afresh after release, so clock changes during set or reset do not
    // count as edges.
    if (a != b || a == 1) {
        if (apply)
            m_last_clock = -1;
        if (a && !b) {
            q = 1;
            nq = 0;
        } else if (!a && b) {
            q = 0;
            nq = 1;
        } else if (m_dominance == 0) {
            // Both inputs active without dominance raise Q and -Q together, so the two outputs are
            // not always complements and m_nq_target has to be tracked on its own.
            q = nq = 1;
        } else if (m_dominance == 1) {
            q = 1;
            nq = 0;
        } else if (m_dominance == 2) {
            q = 0;
            // Equal outputs remain from set and reset both having been active. Once both are
            // released the pair settles at Q low and -Q high, before any clock edge is considered.
            nq = 1;
        }
    } else if (old == nq) {
        q = 0;
        nq = 1;
    } else {
        q = old;
        nq = 1 - old;
        if (c != m_last_clock) {
            const bool falling = (m_view & 2) != 0;
            // On the active edge tn_Y_RS takes the level of pin 0. For the other type different J
            // and K levels copy J, both high toggle the state, and both low keep it.
            if (c == (falling ? 0 : 1)) {
                if (m_type_no == tn_Y_RS) {
                    q = Level(calc, 0);
                } else {
                    const int j = Level(calc, 0), k = Level(calc, 6);
                    if (j != k)
                        q = j;
                    else if (j)
                        q = 1 - old;
                }
                nq = 1 - q;
            }
            // Set for the inactive edge too, so that the caller applies the check and the new
            // clock level is stored.
            changed = true;
            if (apply)
                m_last_clock = c;
        }
    }
    const double t = calc->t;
    if (m_state != q) {
        changed = true;
        if (apply) {
            m_state = q;
            if (m_model == mn_Delay)
                Delayed(m_q, m_q_time, q, m_delay.m_value, t);
            else if (m_model == mn_Delay2)
                Delayed2(m_q, m_q_time, q, m_delay.m_value, m_down.m_value, t);
            else
                m_q = q;
        }
    }
    // -Q is scheduled apart from Q with its own timer. Testing against the target and not m_nq
    // keeps a pending change from being delayed again by later calls.
    if (m_nq_target != nq) {
        changed = true;
        if (apply) {
            m_nq_target = nq;
            if (m_model == mn_Delay)
                Delayed(m_nq, m_nq_time, nq, m_delay.m_value, t);
            else if (m_model == mn_Delay2)
                Delayed2(m_nq, m_nq_time, nq, m_delay.m_value, m_down.m_value, t);
            else
                m_nq = nq;
        }
    }
    return true;
}

bool CElemY::GateLevel(CCalc* calc, int& y)
{
    const auto L = [&](int pin) { return Level(calc, pin); };
    const int n = m_type_no;
    if (n == tn_Y_ST) {
        // Reads the voltage itself, since a logic level would hide where it lies within the
        // hysteresis band. Without a document the threshold is 2.5.
        const double v = Node(0) > 0 && static_cast<size_t>(Node(0)) < calc->Y.size()
                             ? calc->Y[static_cast<size_t>(Node(0))]
                             : 0.0;
        const double u = v - (calc->doc ? calc->doc->thr : 2.5);
        // Half the hysteresis lies on each side of the threshold. With 2.5 and 0.1 the plain view
        // rises above 2.55 and, once high, holds down to 2.45. View 1 drops above 2.55 and rises
        // below 2.45. Between the limits the state is kept.
        const double h = m_hysteresis.m_value / 2;
        if (m_view != 1)
            y = m_state ? (u >= -h) : (u > h);
        else
            y = m_state ? (u <= h) : (u < -h);
        return true;
    }
    if (n == tn_Y_FUNCTION) {
        // Starts from the present state, so the early returns below mean no change to Drive.
        y = m_state;
        if (m_clocked) {
            // View 1 inverts the clock, which lets the single test for 1 below serve the falling
            // edge as well. Without a new active edge the formula is not evaluated.
            const int c = L(m_node_count - 1) ^ (m_view == 1 ? 1 : 0);
            if (m_last_clock == -1) {
                m_last_clock = c;
                return true;
            }
            if (c == m_last_clock)
                return true;
            m_last_clock = c;
            if (c != 1)
                return true;
        }
        // Values go in by position: t first, then input k at k + 1. The null tests cover inputs
        // that got no variable because UpdateCustom stopped at a blank name.
        if (SVar* v = m_vars.GetVar(0))
            SetDoubleNumber(&v->elements[0], calc->t);
        const int inputs = InputCount();
        for (int k = 0; k < inputs; ++k)
            if (SVar* v = m_vars.GetVar(k + 1))
                SetBoolNumber(&v->elements[0], L(k) != 0);
        double r = 0;
        if (!formula(m_f_parsed, m_f, r, calc->GetExprDoc(), &m_vars, calc->GetExprCmps(this), true, nullptr, nullptr, false,
                     0, false, nullptr))
            return calc->SetCmpError(this, m_global_errstr);
        // The formula yields a number, so it is passed through the number type's own conversion to
        // bool to get a level of 0 or 1.
        SNumber num;
        SetDoubleNumber(&num, r);
        ConvertNumber(&num, nkBool);
        y = num.value.b != 0 ? 1 : 0;
        return true;
    }
    if (n == tn_Y_1) {
        y = L(0);
    } else if (IsTwoInput(n) || IsThreeInput(n)) {
        const int pins = IsTwoInput(n) ? 2 : 3;
        y = L(0);
        // Folds the inputs one after another. For three inputs XOR therefore means an odd number
        // of ones: 1, 1, 1 gives 1, and 1, 1, 0 gives 0.
        for (int i = 1; i < pins; ++i) {
            const int l = L(i);
            y = n == tn_Y_2_AND || n == tn_Y_3_AND ? (y & l) : n == tn_Y_2_OR || n == tn_Y_3_OR ? (y | l) : (y ^ l);
        }
    } else if (n == tn_Y_CUSTOM) {
        y = 0;
        // At least one input and one output are needed; with fewer nodes the level before
        // inversion is 0. The loop stops short of the last pin, which is the output.
        if (m_node_count >= 2) {
            y = L(0);
            for (int i = 1; i < m_node_count - 1; ++i)
                y = m_logic_state == 0 ? (y & L(i)) : m_logic_state == 1 ? (y | L(i)) : (y ^ L(i));
        }
    } else {
        y = 0;
    }
    // A nonzero view inverts the result. The Schmitt trigger and the logical function have
    // returned by now, as they use the view in their own way.
    if (m_view != 0)
        y = 1 - y;
    return true;
}

// With apply false it reports through changed whether a new level is due; with apply true it also
// commits the output state. The flip-flops handle two outputs and have their own methods, the rest
// go through GateLevel and Drive. False is returned when the formula fails, and then Drive is not
// reached.
bool CElemY::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!calc || calc->Y.empty())
        return true;  // no solution to read yet
    if (m_type_no == tn_Y_FF) {
        CheckFlipFlop(calc, apply, changed);
        return true;
    }
    if (m_type_no == tn_Y_RS || m_type_no == tn_Y_JK)
        return CheckTrigger(calc, apply, changed);
    if (apply)
        m_nq = m_nq_target;
    int y = 0;
    if (!GateLevel(calc, y))
        return false;
    Drive(calc->t, y, apply, changed);
    return true;
}

void CElemY::CalcNewStep(CCalc*, double t, double& next_time, double& max_step, double&)
{
    if (m_model != mn_Delay && m_model != mn_Delay2)
        return;
    // Gives the delay that belongs to a change towards level: the fall delay for 0 in the
    // two-delay model, otherwise m_delay.
    const auto in_force = [&](int level) {
        return m_model == mn_Delay2 && level == 0 ? m_down.m_value : m_delay.m_value;
    };
    if (m_q_time >= 0) {
        // While the change lies ahead, its due time is offered as the next time point and the step
        // is limited to the delay. Once the time is reached, the decided level goes into force and
        // the timer is cleared.
        if (CompareValues(t, m_q_time) < 0) {
            next_time = m_q_time;
            max_step = in_force(m_state);
        } else {
            m_q = m_state;
            m_q_time = kNone;
            // This type has one timer for both outputs under the single delay, so -Q must switch
            // here or it would keep its old level.
            if (m_type_no == tn_Y_FF && m_model == mn_Delay)
                m_nq = m_nq_target;
        }
    }
    if (m_nq_time >= 0) {
        if (CompareValues(t, m_nq_time) < 0) {
            // The earlier due time wins, and NaN means none was set. With Q due at 12 and -Q at
            // 15, next_time stays 12. The negated comparison for max_step also replaces a NaN.
            if (std::isnan(next_time) || m_nq_time < next_time)
                next_time = m_nq_time;
            const double d = in_force(m_nq_target);
            if (!(max_step <= d))
                max_step = d;
        } else {
            m_nq = m_nq_target;
            m_nq_time = kNone;
        }
    }
}

// Returns false while there is a further variant to show and true when the element has gone round
// or has no views, so the caller can tell when the cycle is finished.
bool CElemY::PlusMinusView(int step)
{
    int views = 0;
    for (const SElemView* v = m_type->views; v && v->pins && views < 64; ++v)
        ++views;
    if (views <= 0)
        return true;
    m_view += step;
    if (m_view >= 0 && m_view < views)
        return false;
    // Past the last view it wraps to the first, and before the first to the last. For the gates
    // below this goes with a change of kind.
    m_view = m_view < 0 ? views - 1 : 0;
    // Plain gates in the order AND, OR, XOR of their record rows.
    static const int rows2[] = {2, 4, 6}, rows3[] = {8, 10, 12};
    const int* rows = IsTwoInput(m_type_no) ? rows2 : IsThreeInput(m_type_no) ? rows3 : nullptr;
    if (rows) {
        int k = 0;
        for (int i = 0; i < 3; ++i)
            if (m_elemtype[rows[i]].number == m_type_no)
                k = i;
        // Adding 2 steps back by one without a negative remainder. Going back from AND, 0 becomes
        // 2, which is XOR, and with the last view selected it shows as XNOR.
        k = step > 0 ? (k + 1) % 3 : (k + 2) % 3;
        m_type = &m_elemtype[rows[k]];
        m_type_no = m_type->number;
        return false;
    }
    if (m_type_no == tn_Y_CUSTOM) {
        m_logic_state = (m_logic_state + 1) % 3;
        if (m_logic_state < 0)
            m_logic_state = 0;
        // The kind is part of the picture, so the label has to be redrawn.
        UpdateCustom();
        return false;
    }
    return true;
}

// ---- type records -------------------------------------------------------------

namespace {

// A pin's index is the number the solver code uses, so the order must agree with OutPin and with
// the fixed pin numbers in CheckFlipFlop and CheckTrigger.
CPin pin_1_y[] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};
CPin pin_2_y[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 0}, 2, true)};
CPin pin_3_y[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({0, 2}, 0, false), CPin({2, 1}, 2, true)};
CPin pin_ff0[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 0}, 2, true), CPin({2, 1}, 2, false)};
// The second table swaps the places of pins 2 and 3 but not their numbers, so Q is still pin 2 and
// the logic does not notice the move.
CPin pin_ff1[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false), CPin({2, 0}, 2, true)};
CPin pin_rs0[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 0}, 2, true),
                  CPin({2, 1}, 2, false), CPin({1, -1}, 1, false), CPin({1, 2}, 3, false)};
CPin pin_rs1[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false),
                  CPin({2, 0}, 2, true),  CPin({1, -1}, 1, false), CPin({1, 2}, 3, false)};
// Set and reset are pins 4 and 5, as in the tables above, so CheckTrigger can share its code. K
// comes last as pin 6 although it is drawn on the left.
CPin pin_jk0[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false),  CPin({3, 0}, 2, true), CPin({3, 2}, 2, false),
                  CPin({2, -1}, 1, false), CPin({2, 3}, 3, false), CPin({0, 2}, 0, false)};
CPin pin_jk1[] = {CPin({0, 0}, 0, false), CPin({0, 1}, 0, false),  CPin({3, 2}, 2, false), CPin({3, 0}, 2, true),
                  CPin({2, -1}, 1, false), CPin({2, 3}, 3, false), CPin({0, 2}, 0, false)};

constexpr TPoint body_1_y[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_2_y[2] = {{0, 0}, {2, 1}};
constexpr TPoint body_3_y[2] = {{0, 0}, {2, 2}};
constexpr TPoint body_ff[2] = {{0, 0}, {2, 1}};
// Starts in row -1 because the set pin lies above the data row.
constexpr TPoint body_rs[2] = {{0, -1}, {2, 2}};
constexpr TPoint body_jk[2] = {{0, -1}, {3, 3}};
constexpr TPoint body_custom_y[2] = {{0, 0}, {2, 2}};

// Leads and bodies; the views add the gate's mark and, inverted, a bubble.
#define ZQ9_BOX(x0, y0, x1, y1) 'm', x0, y0, 'l', x1, y0, 'l', x1, y1, 'l', x0, y1, 'l', x0, y0
const int pict_1_y[] = {'m', 0, 0, 'l', 16, 0, 'm', 48, 0, 'l', 64, 0, 0};
const int pict_2_y[] = {'m', 0, 0, 'l', 16, 0, 'm', 0, 32, 'l', 16, 32, 'm', 48, 0, 'l', 64, 0, 0};
const int pict_3_y[] = {'m', 0, 0, 'l', 16, 0, 'm', 0, 32, 'l', 16, 32, 'm', 0, 64, 'l', 16, 64,
                        'm', 48, 32, 'l', 64, 32, 0};
// Flip-flops: a lead to every pin and the input letters; D, C (and J, K)
// on the left, Q and -Q on the right, set on top and reset below.
#define ZQ9_LEAD(x0, y0, x1, y1) 'm', x0, y0, 'l', x1, y1
#define ZQ9_LETTER(x, y, c) 's', x, y, 6, c
const int pict_ff[] = {ZQ9_BOX(16, -16, 48, 48), ZQ9_LEAD(0, 0, 16, 0), ZQ9_LEAD(0, 32, 16, 32),
                       ZQ9_LEAD(64, 0, 48, 0), ZQ9_LEAD(64, 32, 48, 32), ZQ9_LETTER(24, 0, 'D'), 0};
const int pict_rs[] = {ZQ9_BOX(16, -16, 48, 48), ZQ9_LEAD(0, 0, 16, 0), ZQ9_LEAD(0, 32, 16, 32),
                       ZQ9_LEAD(64, 0, 48, 0), ZQ9_LEAD(64, 32, 48, 32), ZQ9_LEAD(32, -32, 32, -16),
                       ZQ9_LEAD(32, 64, 32, 48), ZQ9_LETTER(24, 0, 'D'), ZQ9_LETTER(32, -8, 'S'),
                       ZQ9_LETTER(32, 40, 'R'), 0};
const int pict_jk[] = {ZQ9_BOX(16, -16, 80, 80), ZQ9_LEAD(0, 0, 16, 0), ZQ9_LEAD(0, 32, 16, 32),
                       ZQ9_LEAD(0, 64, 16, 64), ZQ9_LEAD(96, 0, 80, 0), ZQ9_LEAD(96, 64, 80, 64),
                       ZQ9_LEAD(64, -32, 64, -16), ZQ9_LEAD(64, 96, 64, 80), ZQ9_LETTER(24, 0, 'J'),
                       ZQ9_LETTER(24, 64, 'K'), ZQ9_LETTER(64, -8, 'S'), ZQ9_LETTER(64, 72, 'R'), 0};
#undef ZQ9_LETTER
// What a new custom gate and a new logical function build (BuildPicture),
// for the palette and the element being placed.
const int pict_custom_y[] = {ZQ9_BOX(16, -16, 48, 112), 's', 32, 16, 8, '&', ZQ9_LEAD(0, 0, 16, 0),
                             ZQ9_LEAD(0, 32, 16, 32), ZQ9_LEAD(0, 64, 16, 64), ZQ9_LEAD(0, 96, 16, 96),
                             ZQ9_LEAD(64, 32, 48, 32), 0};
// The same box BuildPicture makes for width 2 and height 3: 2 * 32 + 16 = 80 and 3 * 32 - 16 = 80.
// A change to the defaults in CreateCustom has to be repeated here.
const int pict_function[] = {ZQ9_BOX(16, -16, 80, 80), ZQ9_LEAD(0, 0, 16, 0), ZQ9_LEAD(0, 32, 16, 32),
                             ZQ9_LEAD(0, 64, 16, 64), ZQ9_LEAD(96, 32, 80, 32), 0};
#undef ZQ9_LEAD
const int pict_buf1[] = {'m', 16, -16, 'l', 48, 0, 'l', 16, 16, 'l', 16, -16, 0};
// The triangle ends at 44 instead of 48, leaving 4 units for the inversion mark before the output
// lead.
const int pict_n1[] = {'m', 16, -16, 'l', 44, 0, 'l', 16, 16, 'l', 16, -16, 'm', 44, -4, 'l', 48, 0, 'l', 44, 4, 0};
const int pict_buf1_st[] = {'m', 16, -16, 'l', 48, 0, 'l', 16, 16, 'l', 16, -16, 's', 26, 0, 6, 'S', 0};
const int pict_n1_st[] = {'m', 16, -16, 'l', 44, 0, 'l', 16, 16, 'l', 16, -16, 's', 26, 0, 6, 'S',
                          'm', 44, -4, 'l', 48, 0, 'l', 44, 4, 0};
// The bubble argument is either empty or a list that brings its own trailing comma, so the closing
// 0 follows correctly in both cases.
#define ZQ9_GATE(name, h, y, mark, bubble) \
    const int name[] = {ZQ9_BOX(16, -16, 48, h), 's', 32, y, 8, mark, bubble 0};
#define ZQ9_BUBBLE(y) 'm', 48, y - 4, 'l', 52, y, 'l', 48, y + 4,
// Two-input gates reach down to 48 and have their output in row 0; three-input gates reach 80 with
// the output at 32. The bubble has to sit at the same height as the output lead.
ZQ9_GATE(pict_and2, 48, 16, '&', )
ZQ9_GATE(pict_nand2, 48, 16, '&', ZQ9_BUBBLE(0))
ZQ9_GATE(pict_or2, 48, 16, '1', )
ZQ9_GATE(pict_nor2, 48, 16, '1', ZQ9_BUBBLE(0))
ZQ9_GATE(pict_xor2, 48, 16, '=', )
ZQ9_GATE(pict_xnor2, 48, 16, '=', ZQ9_BUBBLE(0))
ZQ9_GATE(pict_and3, 80, 32, '&', )
ZQ9_GATE(pict_nand3, 80, 32, '&', ZQ9_BUBBLE(32))
ZQ9_GATE(pict_or3, 80, 32, '1', )
ZQ9_GATE(pict_nor3, 80, 32, '1', ZQ9_BUBBLE(32))
ZQ9_GATE(pict_xor3, 80, 32, '=', )
ZQ9_GATE(pict_xnor3, 80, 32, '=', ZQ9_BUBBLE(32))
#undef ZQ9_BUBBLE
#undef ZQ9_GATE
#undef ZQ9_BOX
// The flip-flops' view marks: the clock edge (a second chevron outside for
// the falling one), a bubble on the -Q output, which the second pin table
// moves to the other row, and bubbles on set and reset when active low.
#define ZQ9_RISE 'm', 16, 26, 'l', 22, 32, 'l', 16, 38
#define ZQ9_FALL ZQ9_RISE, 'm', 10, 28, 'l', 14, 32, 'l', 10, 36
#define ZQ9_NOT_Q(x, y) 'm', x, y - 4, 'l', x + 4, y, 'l', x, y + 4
#define ZQ9_LOW(x, top, bottom) \
    'm', x - 4, top, 'l', x, top - 4, 'l', x + 4, top, 'm', x - 4, bottom, 'l', x, bottom + 4, 'l', x + 4, bottom
const int pict_ff_r0[] = {ZQ9_RISE, ZQ9_NOT_Q(48, 32), 0};
// The names ending in 1 go with the second pin table, where -Q is in the upper row, so the bubble
// moves from 32 to 0.
const int pict_ff_r1[] = {ZQ9_RISE, ZQ9_NOT_Q(48, 0), 0};
const int pict_ff_f0[] = {ZQ9_FALL, ZQ9_NOT_Q(48, 32), 0};
const int pict_ff_f1[] = {ZQ9_FALL, ZQ9_NOT_Q(48, 0), 0};
// Named by clock edge and set/reset polarity (p plain, m inverted), then
// the pin table.
#define ZQ9_MARKS(k, q, q0, q1, x, top, bottom)                                      \
    const int pict_##k##pp0[] = {ZQ9_RISE, ZQ9_NOT_Q(q, q0), 0};                      \
    const int pict_##k##pp1[] = {ZQ9_RISE, ZQ9_NOT_Q(q, q1), 0};                      \
    const int pict_##k##mp0[] = {ZQ9_FALL, ZQ9_NOT_Q(q, q0), 0};                      \
    const int pict_##k##mp1[] = {ZQ9_FALL, ZQ9_NOT_Q(q, q1), 0};                      \
    const int pict_##k##pm0[] = {ZQ9_RISE, ZQ9_NOT_Q(q, q0), ZQ9_LOW(x, top, bottom), 0}; \
    const int pict_##k##pm1[] = {ZQ9_RISE, ZQ9_NOT_Q(q, q1), ZQ9_LOW(x, top, bottom), 0}; \
    const int pict_##k##mm0[] = {ZQ9_FALL, ZQ9_NOT_Q(q, q0), ZQ9_LOW(x, top, bottom), 0}; \
    const int pict_##k##mm1[] = {ZQ9_FALL, ZQ9_NOT_Q(q, q1), ZQ9_LOW(x, top, bottom), 0};
// The arguments are the box's right edge, the height of -Q in either pin table, the column of set
// and reset, and the box's top and bottom. They must match the box in pict_rs and pict_jk.
ZQ9_MARKS(rs, 48, 32, 0, 32, -16, 48)
ZQ9_MARKS(jk, 80, 64, 0, 64, -16, 80)
#undef ZQ9_MARKS
#undef ZQ9_LOW
#undef ZQ9_NOT_Q
#undef ZQ9_FALL
#undef ZQ9_RISE

#define ZQ9_PAIR(name, pins, a, b) const SElemView name[] = {{pins, a, nullptr}, {pins, b, nullptr}, {nullptr, nullptr, nullptr}};
ZQ9_PAIR(view_1_y, pin_1_y, pict_buf1, pict_n1)
ZQ9_PAIR(view_1_not, pin_1_y, pict_n1, pict_buf1)
ZQ9_PAIR(view_st, pin_1_y, pict_buf1_st, pict_n1_st)
ZQ9_PAIR(view_2_and, pin_2_y, pict_and2, pict_nand2)
ZQ9_PAIR(view_2_nand, pin_2_y, pict_nand2, pict_and2)
ZQ9_PAIR(view_2_or, pin_2_y, pict_or2, pict_nor2)
ZQ9_PAIR(view_2_nor, pin_2_y, pict_nor2, pict_or2)
ZQ9_PAIR(view_2_xor, pin_2_y, pict_xor2, pict_xnor2)
ZQ9_PAIR(view_2_xnor, pin_2_y, pict_xnor2, pict_xor2)
ZQ9_PAIR(view_3_and, pin_3_y, pict_and3, pict_nand3)
ZQ9_PAIR(view_3_nand, pin_3_y, pict_nand3, pict_and3)
ZQ9_PAIR(view_3_or, pin_3_y, pict_or3, pict_nor3)
ZQ9_PAIR(view_3_nor, pin_3_y, pict_nor3, pict_or3)
ZQ9_PAIR(view_3_xor, pin_3_y, pict_xor3, pict_xnor3)
ZQ9_PAIR(view_3_xnor, pin_3_y, pict_xnor3, pict_xor3)
#undef ZQ9_PAIR
const SElemView view_ff[] = {{pin_ff0, pict_ff_r0, nullptr}, {pin_ff1, pict_ff_r1, nullptr},
                             {pin_ff0, pict_ff_f0, nullptr}, {pin_ff1, pict_ff_f1, nullptr},
                             {nullptr, nullptr, nullptr}};
// The order of the eight views is a code the solver reads: an odd view has -Q in the upper row,
// bit 2 selects the falling edge, and views above 3 have active-low set and reset. View 6, for
// example, is falling edge, active low, with the first pin table.
#define ZQ9_EIGHT(k)                                                                                       \
    const SElemView view_##k[] = {{pin_##k##0, pict_##k##pp0, nullptr}, {pin_##k##1, pict_##k##pp1, nullptr}, \
                                  {pin_##k##0, pict_##k##mp0, nullptr}, {pin_##k##1, pict_##k##mp1, nullptr}, \
                                  {pin_##k##0, pict_##k##pm0, nullptr}, {pin_##k##1, pict_##k##pm1, nullptr}, \
                                  {pin_##k##0, pict_##k##mm0, nullptr}, {pin_##k##1, pict_##k##mm1, nullptr}, \
                                  {nullptr, nullptr, nullptr}};
ZQ9_EIGHT(rs)
ZQ9_EIGHT(jk)
#undef ZQ9_EIGHT

}  // namespace

// The names in these macros are the keys Member searches for. Renaming one here alone would leave
// the parameter with a null pointer.
#define ZQ9_S(name) CParam(pkFormula, name, "s")
#define ZQ9_IC CParam(pkLowHigh, "IC", nullptr)
#define ZQ9_F CParam(2, "f", nullptr)
#define ZQ9_DOM CParam(pkChoice, "Dominance", nullptr)
#define ZQ9_HYST CParam(pkFormula, "Hysteresis", "V")
// The empty entry at the end is required, as GetParams walks each table until it meets a null
// name.
CParam CElemY::m_param[] = {ZQ9_IC, CParam()};
CParam CElemY::m_param_delay[] = {ZQ9_S("Delay"), ZQ9_IC, CParam()};
CParam CElemY::m_param_delay2[] = {ZQ9_S("Up"), ZQ9_S("Down"), ZQ9_IC, CParam()};
CParam CElemY::m_param_f[] = {ZQ9_F, ZQ9_IC, CParam()};
CParam CElemY::m_param_f_delay[] = {ZQ9_F, ZQ9_S("Delay"), ZQ9_IC, CParam()};
CParam CElemY::m_param_f_delay2[] = {ZQ9_F, ZQ9_S("Up"), ZQ9_S("Down"), ZQ9_IC, CParam()};
// Twelve tables in all, three for each group of types. A new table must also be added to the list
// in GetParams, or its entries are never bound to an element.
CParam CElemY::m_param_rs[] = {ZQ9_DOM, ZQ9_IC, CParam()};
CParam CElemY::m_param_rs_delay[] = {ZQ9_S("Delay"), ZQ9_DOM, ZQ9_IC, CParam()};
CParam CElemY::m_param_rs_delay2[] = {ZQ9_S("Up"), ZQ9_S("Down"), ZQ9_DOM, ZQ9_IC, CParam()};
CParam CElemY::m_param_st[] = {ZQ9_HYST, ZQ9_IC, CParam()};
CParam CElemY::m_param_st_delay[] = {ZQ9_HYST, ZQ9_S("Delay"), ZQ9_IC, CParam()};
CParam CElemY::m_param_st_delay2[] = {ZQ9_HYST, ZQ9_S("Up"), ZQ9_S("Down"), ZQ9_IC, CParam()};
#undef ZQ9_HYST
#undef ZQ9_DOM
#undef ZQ9_F
#undef ZQ9_IC
#undef ZQ9_S

// Pastes _delay and _delay2 onto the table name, so each parameter set needs all three variants.
// The null row ends the model list.
#define ZQ9_MODELS(name, p, m1, m2, m3)                                                                    \
    const SElemModel CElemY::name[] = {{"Logic", mn_Logic, CElemY::p, m1, 0, mtV, nullptr},               \
                                       {"Delay", mn_Delay, CElemY::p##_delay, m2, 0, mtV, nullptr},       \
                                       {"Delay2", mn_Delay2, CElemY::p##_delay2, m3, 0, mtV, nullptr},    \
                                       {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
// Also used by the D flip-flop, which has neither dominance nor hysteresis and so needs no set of
// its own.
ZQ9_MODELS(m_models, m_param, -2, 0, -2)
ZQ9_MODELS(m_models_function, m_param_f, 0, 0, 0)
ZQ9_MODELS(m_models_rs, m_param_rs, -2, 0, -2)
ZQ9_MODELS(m_models_st, m_param_st, -2, 1, 1)
#undef ZQ9_MODELS

#define ZQ9_ROW(id, pins, body, pict, views, models, descr, help, ...) \
    {#id, tn_##id, CElemY::createcmp, pins, body, pict, views, models, 0, descr, TextPosBeside(body, __VA_ARGS__), help}
const SElemType CElemY::m_elemtype[20] = {
    ZQ9_ROW(Y_1, 2, body_1_y, pict_1_y, view_1_y, m_models, "Gate", 10830, 16, 16),
    ZQ9_ROW(Y_1_NOT, 2, body_1_y, pict_1_y, view_1_not, m_models, "NOT-gate", 10830, 16, 16),
    ZQ9_ROW(Y_2_AND, 3, body_2_y, pict_2_y, view_2_and, m_models, "AND gate", 10830, 16, 16),
    ZQ9_ROW(Y_2_NAND, 3, body_2_y, pict_2_y, view_2_nand, m_models, "NAND gate", 10830, 16, 16),
    ZQ9_ROW(Y_2_OR, 3, body_2_y, pict_2_y, view_2_or, m_models, "OR gate", 10830, 16, 16),
    ZQ9_ROW(Y_2_NOR, 3, body_2_y, pict_2_y, view_2_nor, m_models, "NOR gate", 10830, 16, 16),
    ZQ9_ROW(Y_2_XOR, 3, body_2_y, pict_2_y, view_2_xor, m_models, "XOR gate", 10830, 16, 16),
    ZQ9_ROW(Y_2_XNOR, 3, body_2_y, pict_2_y, view_2_xnor, m_models, "XNOR gate", 10830, 16, 16),
    ZQ9_ROW(Y_3_AND, 4, body_3_y, pict_3_y, view_3_and, m_models, "AND gate", 10830, 16, 16),
    ZQ9_ROW(Y_3_NAND, 4, body_3_y, pict_3_y, view_3_nand, m_models, "NAND gate", 10830, 16, 16),
    ZQ9_ROW(Y_3_OR, 4, body_3_y, pict_3_y, view_3_or, m_models, "OR gate", 10830, 16, 16),
    ZQ9_ROW(Y_3_NOR, 4, body_3_y, pict_3_y, view_3_nor, m_models, "NOR gate", 10830, 16, 16),
    ZQ9_ROW(Y_3_XOR, 4, body_3_y, pict_3_y, view_3_xor, m_models, "XOR gate", 10830, 16, 16),
    ZQ9_ROW(Y_3_XNOR, 4, body_3_y, pict_3_y, view_3_xnor, m_models, "XNOR gate", 10830, 16, 16),
    ZQ9_ROW(Y_CUSTOM, 0, body_custom_y, pict_custom_y, nullptr, m_models, "Custom gate", 10830, 16, 48),
    ZQ9_ROW(Y_FUNCTION, 0, body_custom_y, pict_function, nullptr, m_models_function, "Logical function", 10840, 16, 16),
    ZQ9_ROW(Y_FF, 4, body_ff, pict_ff, view_ff, m_models, "D flip-flop", 10850, 16, 16),
    ZQ9_ROW(Y_RS, 6, body_rs, pict_rs, view_rs, m_models_rs, "SR trigger", 10860, 0, 0),
    ZQ9_ROW(Y_JK, 7, body_jk, pict_jk, view_jk, m_models_rs, "JK trigger", 10870, 0, 0),
    ZQ9_ROW(Y_ST, 2, body_1_y, pict_1_y, view_st, m_models_st, "Schmitt trigger", 10880, 16, 16),
};
#undef ZQ9_ROW
