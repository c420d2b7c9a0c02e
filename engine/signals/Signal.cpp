// CSignal: waveform parameters, their XML, checks and sample tables.

#include "Signal.h"

#include "CirTools.h"
#include "CmpXml.h"
#include "ElemSet.h"
#include "TStringList.h"
#include "globals.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

// A name added here needs the count 3 given for m_slope in SerializeSignal raised with it; the
// sweep names pair with the count 2 in the same way.
const char* const CSignal::m_signal_slope_text[] = {"Linear", "Cos", "Exp", nullptr};
const char* const CSignal::m_signal_sweep_type_text[] = {"Linear", "Exp", nullptr};

namespace {

// A stored node gets every formula, while a loaded one may lack some attributes; the field then
// keeps the value it had, such as a default from the constructor.
void serialize_formula(CXMLNode* node, const char* name, CFormula& f)
{
    if (node->m_store || node->AttributeExists(name))
        node->SerializeFormula(name, &f);
}


}  // namespace

CSignal::CSignal()
{
    m_u1.SetFormulaVal(10);
    m_period.SetFormulaVal(1);
    m_width.SetFormulaVal(0.5);
    m_f0.SetFormulaVal(100);
    m_f1.SetFormulaVal(10000);
    m_var_list.AddVar("t", 1, 0);
}

// Returns false and leaves the fields alone when there is no "Signal" node to work on.
bool CSignal::SerializeSignal(CXMLNode* node)
{
    if (!node)
        return false;
    CXMLNode* s = node->Node("Signal");
    if (!s)
        return false;
    serialize_formula(s, "u0", m_u0);
    serialize_formula(s, "u1", m_u1);
    serialize_formula(s, "p", m_period);
    serialize_formula(s, "w", m_width);
    serialize_formula(s, "cw", m_step);
    SerializeIndex(s, "s", m_slope, 3, "Signal : slope");
    serialize_formula(s, "r", m_rise);
    serialize_formula(s, "f", m_fall);
    serialize_formula(s, "d", m_delay);
    serialize_formula(s, "dec", m_decay);
    serialize_formula(s, "ph", m_phase);
    SerializeSafe(s, "list", m_list_text);
    SerializeSafe(s, "function", m_function);
    SerializeSafe(s, "file", m_file);
    m_cycle = s->AttributeInt("c", m_cycle);
    SerializeIndex(s, "type", m_sweep_type, 2, "Signal : sweep type");
    serialize_formula(s, "f0", m_f0);
    serialize_formula(s, "f1", m_f1);
    return true;
}

namespace {

bool is_inf(double v)
{
    return std::isinf(v);
}

// Appends "<what> : formula error" when the holder failed; true when it did.
bool formula_failed(CSignalSolver* calc, CCmp* owner, const CFormula& f, const AnsiString& what, bool& ok)
{
    if (!f.m_invalid)
        return false;
    if (calc)
        calc->SetCmpError(owner, what + " : formula error");
    ok = false;
    return true;
}

// Clears ok even without calc, so a check with no solver still gives the right result, only
// without messages.
void report(CSignalSolver* calc, CCmp* owner, const char* text, bool& ok)
{
    if (calc)
        calc->SetCmpError(owner, text);
    ok = false;
}

// For spans that must be finite and not negative. Infinity is tested first, as it would otherwise
// pass the >= 0 test.
void check_time(CSignalSolver* calc, CCmp* owner, const CFormula& f, const char* name, bool& ok)
{
    if (formula_failed(calc, owner, f, name, ok))
        return;
    if (is_inf(f.m_value))
        report(calc, owner, (std::string(name) + " = infinite").c_str(), ok);
    else if (!(f.m_value >= 0))  // NaN too
        report(calc, owner, (std::string(name) + " < 0").c_str(), ok);
}

}  // namespace

// Emptying m_loaded_file and m_count makes the next ListFromFile read the file again instead of
// reusing the samples.
void CSignal::ClearSignal()
{
    m_samples.clear();
    m_samples.shrink_to_fit();
    m_count = 0;
    m_index = 0;
    m_loaded_file = AnsiString();
}

// Tests the parameters that the owner's model uses and goes on after a fault, so one call can
// report several. Values are only judged here; CreateSignal then works with them without testing
// their ranges again.
bool CSignal::CheckSignalParams(CSignalSolver* calc)
{
    if (!m_owner)
        return false;
    CCmp* o = m_owner;
    const int model = o->m_model;
    bool ok = true;
    if (model == mn_Step || model == mn_Single || model == mn_Pulse || model == mn_Sin || model == mn_Clock ||
        model == mn_Sweep) {
        // The messages use the element's own parameter names: the letter V gives "V1" and "V0".
        const AnsiString letter(std::string(1, o->GetLetter()).c_str());
        const CFormula* levels[2] = {&m_u1, &m_u0};
        const char* digits[2] = {"1", "0"};
        for (int i = 0; i < 2; ++i) {
            const AnsiString name = letter + digits[i];
            if (!formula_failed(calc, o, *levels[i], name, ok) && is_inf(levels[i]->m_value))
                report(calc, o, (name + " : infinite").c_str(), ok);
        }
    }
    // An infinite Width passes on purpose, since CreateSignal turns such a pulse into a step.
    // Delay may have any sign, because a saved state is expressed as a negative one.
    auto width_rise_fall_delay = [&] {
        if (!formula_failed(calc, o, m_width, "Width", ok) && !(m_width.m_value >= 0))
            report(calc, o, "Width < 0", ok);
        check_time(calc, o, m_rise, "Rise", ok);
        check_time(calc, o, m_fall, "Fall", ok);
        formula_failed(calc, o, m_delay, "Delay", ok);
    };
    // A frequency of 0 is accepted; only negative, NaN and infinite values are refused.
    auto frequency = [&](const CFormula& f, const char* name) {
        if (formula_failed(calc, o, f, name, ok))
            return;
        if (is_inf(f.m_value))
            report(calc, o, (std::string(name) + " = infinite").c_str(), ok);
        else if (!(f.m_value >= 0))
            report(calc, o, (std::string(name) + " < 0").c_str(), ok);
    };
    switch (model) {
    case mn_Single:
        width_rise_fall_delay();
        break;
    case mn_Pulse:
        // Infinity passes this test and makes CreateSignal treat the pulse as a single one.
        if (!formula_failed(calc, o, m_period, "Period", ok) && !(m_period.m_value > 0))
            report(calc, o, "Period <= 0", ok);
        width_rise_fall_delay();
        break;
    case mn_Step:
        check_time(calc, o, m_rise, "Rise", ok);
        formula_failed(calc, o, m_delay, "Delay", ok);
        break;
    case mn_Sin:
        if (!formula_failed(calc, o, m_period, "Period", ok)) {
            // Unlike a pulse, a sine has no replacement kind for an infinite period, so it is
            // refused.
            if (is_inf(m_period.m_value))
                report(calc, o, "Period = infinite", ok);
            else if (!(m_period.m_value > 0))
                report(calc, o, "Period <= 0", ok);
        }
        formula_failed(calc, o, m_delay, "Delay", ok);
        if (!formula_failed(calc, o, m_phase, "Phase", ok) && is_inf(m_phase.m_value))
            report(calc, o, "Phase = infinite ", ok);
        if (!formula_failed(calc, o, m_decay, "Decay", ok)) {
            if (!(m_decay.m_value >= 0))
                report(calc, o, "Decay < 0", ok);
            else if (is_inf(m_decay.m_value))
                report(calc, o, "Decay = infinite ", ok);
        }
        break;
    case mn_Clock:
        formula_failed(calc, o, m_period, "Period", ok);
        if (!(m_period.m_value > 0))
            report(calc, o, "Period <= 0", ok);
        formula_failed(calc, o, m_delay, "Delay", ok);
        if (!formula_failed(calc, o, m_step, "Step", ok) && !(m_step.m_value >= 0))
            report(calc, o, "Step < 0", ok);
        break;
    case mn_Sweep:
        // Here an infinite Width is an error, in contrast to the pulse models.
        if (!formula_failed(calc, o, m_width, "Width", ok)) {
            if (is_inf(m_width.m_value))
                report(calc, o, "Width = infinite", ok);
            else if (!(m_width.m_value > 0))
                report(calc, o, "Width <= 0", ok);
        }
        frequency(m_f0, "F0");
        frequency(m_f1, "F1");
        formula_failed(calc, o, m_delay, "Delay", ok);
        break;
    // The samples themselves are checked while they are parsed in CreateSignal.
    case mn_List:
    case mn_File:
        formula_failed(calc, o, m_delay, "Delay", ok);
        break;
    default:
        break;
    }
    return ok;
}

// Settles m_wave_kind, which GetSignalState and SaveSignalStateToIC go by, so it has to run before
// them. The owner's m_model stays as chosen, and only m_wave_kind takes the simpler kind.
bool CSignal::CreateSignal(CSignalSolver* calc)
{
    if (!m_owner)
        return false;
    m_wave_kind = m_owner->m_model;
    if (m_wave_kind == mn_Single || m_wave_kind == mn_Pulse) {
        if (is_inf(m_period.m_value))
            m_wave_kind = mn_Single;
        // Tested last so that it wins when both are infinite: a pulse that never ends is a step,
        // whatever its period.
        if (is_inf(m_width.m_value))
            m_wave_kind = mn_Step;
        return true;
    }
    if (m_wave_kind == mn_List)
        return ListFromText(calc);
    if (m_wave_kind == mn_File)
        return ListFromFile(calc);
    return true;
}

// Reads the list as time, value pairs. m_count is set only after the last pair was read, so a
// failed parse leaves it at 0 and GetSignalState ignores what m_samples already holds.
bool CSignal::ListFromText(CSignalSolver* calc)
{
    TStringList items;
    parse_params(m_list_text, &items);
    m_samples.clear();
    m_count = 0;
    m_index = 0;
    if (items.Count() < 2)
        return false;
    // An odd item at the end is dropped: five items make two pairs.
    const int pairs = items.Count() / 2;
    try {
        m_samples.reserve(static_cast<size_t>(pairs));
    } catch (const std::bad_alloc&) {
        if (calc)
            calc->SetCmpError(m_owner, "No enough memory");
        return false;
    }
    for (int i = 0; i < pairs; ++i) {
        SSignalSample s{};
        if (!indig(items.Strings[2 * i], s.t) || !indig(items.Strings[2 * i + 1], s.v)) {
            // Only the first pair may be unreadable, so "t,V,0,1,2,3" gives the samples (0, 1) and
            // (2, 3).
            if (i == 0)
                continue;  // a header pair
            if (calc)
                calc->SetCmpError(m_owner, "Error: " + m_global_errstr);
            return false;
        }
        m_samples.push_back(s);
    }
    m_count = static_cast<int>(m_samples.size());
    return true;
}

// An attachment takes precedence over m_file and is parsed on each call. A named file is reused
// while its name is unchanged and samples are present, so new contents under the same name are
// read only after ClearSignal.
bool CSignal::ListFromFile(CSignalSolver* calc)
{
    auto fail = [&](const AnsiString& text) {
        if (calc)
            calc->SetCmpError(m_owner, text);
        return false;
    };
    const bool attached = !m_owner->m_attachment.IsEmpty();
    if (!attached) {
        if (m_file.IsEmpty())
            return fail("No file name");
        if (m_file == m_loaded_file && m_count > 0)
            return true;
    }
    // Cleared before anything can fail, so that an error below cannot leave the samples of the
    // previous source in use.
    ClearSignal();
    TStringList lines;
    if (attached) {
        SetStringListText(&lines, m_owner->m_attachment);
    } else {
        // Without calc there is nothing to resolve the name against, and it is used as entered.
        const AnsiString path = calc ? calc->GetFullFileName(m_file, AnsiString()) : m_file;
        if (path.IsEmpty())
            return fail("File not found");
        if (!LoadFromFile(&lines, path.c_str()))
            return fail(m_global_errstr);
    }
    // The line count is an upper limit, since blank, short and header lines add no sample.
    try {
        m_samples.reserve(static_cast<size_t>(lines.Count()));
    } catch (const std::bad_alloc&) {
        return fail("No enough memory");
    }
    bool first = true;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines.Strings[i].IsEmpty())
            continue;
        TStringList items;
        parse_params(lines.Strings[i], &items);
        // Short lines are skipped before first is touched, so a title of one word may stand above
        // the header line. Items after the second are ignored.
        if (items.Count() < 2)
            continue;
        SSignalSample s{};
        const bool read = indig(items.Strings[0], s.t) && indig(items.Strings[1], s.v);
        const bool was_first = first;
        first = false;
        if (!read) {
            if (was_first)
                continue;  // a header line
            m_samples.clear();
            return fail("Error: " + m_global_errstr);
        }
        m_samples.push_back(s);
    }
    m_count = static_cast<int>(m_samples.size());
    if (m_count == 0)
        return fail(attached ? AnsiString("Attachment is empty") : "Empty file '" + m_file + "'");
    // Left empty for an attachment, so its samples can't be taken for those of a file once the
    // attachment is removed.
    m_loaded_file = attached ? AnsiString() : m_file;
    return true;
}

// Reduces the waveform to 1 or 0. For sampled kinds it is 1 when the present sample is above 0; a
// negative m_index gives 0, and an index at or past the end uses the last sample. A single sample
// counts whatever the index is.
int CSignal::GetSignalState() const
{
    if (!m_enabled)
        return 0;
    if (m_wave_kind == mn_List || m_wave_kind == mn_File) {
        if (m_count < 1)
            return 0;
        if (m_count == 1)
            return m_samples[0].v > 0 ? 1 : 0;
        if (m_index < 0)
            return 0;
        if (m_index < m_count - 1)
            return m_samples[static_cast<size_t>(m_index)].v > 0 ? 1 : 0;
        return m_samples[static_cast<size_t>(m_count - 1)].v > 0 ? 1 : 0;
    }
    return m_wave_state == 2 ? 1 : 0;
}

// Rewrites Delay so that a run starting at 0 continues the waveform from time t. The new value
// replaces the old one, so a second call with the same t shifts again: Delay 5 at t = 8 becomes
// -3, then -11.
void CSignal::SaveSignalStateToIC(double t)
{
    m_last_time = t;
    const double d = m_delay.m_value;
    const double p = m_period.m_value;
    double nd;
    switch (m_wave_kind) {
    case mn_Single:
    case mn_Step:
    case mn_List:
    case mn_File:
    case mn_Sweep:
        nd = d - t;
        break;
    case mn_Pulse:
    case mn_Sin:
    case mn_Clock:
        // Before the first period starts, or without a finite one, the remaining delay is a plain
        // difference and must not be wrapped.
        if (t < d || !std::isfinite(p)) {
            nd = d - t;
        } else {
            // One fmod instead of stepping by whole periods: the steps never
            // end for a huge Delay or when x + P == x.
            double x = std::fmod(d - std::fmod(t, p), p);
            // Brings x into the range from -P up to but not including 0, a start inside a running
            // period. Delay 3, P = 4, t = 9: fmod(9, 4) = 1, x = 2, then -2, which matches the 2
            // units elapsed in the present period.
            if (x >= 0)
                x -= p;
            nd = IsTooSmall(x, p);
        }
        break;
    default:
        return;
    }
    // The formula and text are emptied as well, so that the number stands alone and no old
    // expression remains beside it.
    m_delay.SetFormulaVal(nd);
    m_delay.m_formula = AnsiString();
    m_delay.m_text = AnsiString();
}

// Without save it only names the parameter that carries the state. With save, a NaN time means
// that Delay is written as it is; otherwise the solver time is first made relative to
// m_time_offset.
AnsiString CSignal::SaveSignalIC(bool save, double solverTime)
{
    if (!save)
        return "Delay";
    if (!std::isnan(solverTime))
        SaveSignalStateToIC(solverTime - m_time_offset);
    AnsiString text;
    add_csv_double(text, "Delay", m_delay.m_value);
    return text;
}

// Applies a tool's request to this source: code 1 can reset Delay, code 3 sets a new period on the
// source kinds the tool selects. Other codes change nothing.
void CSignal::SignalCirTools(const SCirTools* tools, int model)
{
    if (!tools)
        return;
    if (tools->code == 1) {
        if (tools->delay == 0)
            m_delay.SetFormulaVal(0);
        return;
    }
    if (tools->code != 3)
        return;
    const bool sin = model == mn_Sin && tools->sineSources;
    const bool pulse = (model == mn_Pulse || model == mn_Clock) && tools->pulseSources;
    if (!sin && !pulse)
        return;
    // The old period is read before it is overwritten, as the scale factor needs both. If either
    // is 0 the period is still set, but the other times stay, which avoids a division by 0 or
    // shrinking them all to 0.
    const double old = m_period.m_value, P = tools->period;
    m_period.SetFormulaVal(P);
    if (old == 0 || P == 0)
        return;
    // The shape keeps its proportions to the period.
    const double k = P / old;
    // Going from period 2 to 1 gives k = 0.5, so a Delay of 0.4 becomes 0.2 and a pulse Width of 1
    // becomes 0.5.
    m_delay.SetFormulaVal(m_delay.m_value * k);
    if (pulse) {
        m_width.SetFormulaVal(m_width.m_value * k);
        m_rise.SetFormulaVal(m_rise.m_value * k);
        m_fall.SetFormulaVal(m_fall.m_value * k);
    }
}

namespace {

// A waveform parameter's name and the field it stands for.
struct SSignalMember {
    const char* name;
    // Returns an untyped pointer because the fields differ in type (formulas, texts, a number);
    // the caller must cast to the type that belongs to the name.
    void* (*field)(CSignal& signal);
};

const SSignalMember kSignalMembers[] = {
    {"V1", [](CSignal& s) -> void* { return &s.m_u1; }},
    {"I1", [](CSignal& s) -> void* { return &s.m_u1; }},
    {"V0", [](CSignal& s) -> void* { return &s.m_u0; }},
    {"I0", [](CSignal& s) -> void* { return &s.m_u0; }},
    {"Width", [](CSignal& s) -> void* { return &s.m_width; }},
    {"Period", [](CSignal& s) -> void* { return &s.m_period; }},
    {"Step", [](CSignal& s) -> void* { return &s.m_step; }},
    {"Rise", [](CSignal& s) -> void* { return &s.m_rise; }},
    {"Fall", [](CSignal& s) -> void* { return &s.m_fall; }},
    {"Delay", [](CSignal& s) -> void* { return &s.m_delay; }},
    {"Phase", [](CSignal& s) -> void* { return &s.m_phase; }},
    {"Decay", [](CSignal& s) -> void* { return &s.m_decay; }},
    {"F0", [](CSignal& s) -> void* { return &s.m_f0; }},
    {"F1", [](CSignal& s) -> void* { return &s.m_f1; }},
    {"f", [](CSignal& s) -> void* { return &s.m_function; }},
    {"List", [](CSignal& s) -> void* { return &s.m_list_text; }},
    {"File", [](CSignal& s) -> void* { return &s.m_file; }},
    {"Cycle", [](CSignal& s) -> void* { return &s.m_cycle; }},
};

}  // namespace

// The match is case-sensitive, which keeps "f" apart from "F0" and "F1". An unknown or empty name
// gives -1; name must not be null, as its first character is read.
int CSignal::SignalMemberIndex(const char* name)
{
    // The first letters sort out nearly every entry before a strcmp.
    for (size_t i = 0; i < std::size(kSignalMembers); ++i)
        if (kSignalMembers[i].name[0] == name[0] && std::strcmp(kSignalMembers[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

// The range test also takes the -1 of a failed search, which lets SignalMember chain the two
// calls. The pointer leads into this object and is valid only as long as it lives.
void* CSignal::SignalMemberAt(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= std::size(kSignalMembers))
        return nullptr;
    return kSignalMembers[index].field(*this);
}

// "Width" gives index 4 and so the address of m_width; an unknown name gives nullptr.
void* CSignal::SignalMember(const char* name)
{
    return SignalMemberAt(SignalMemberIndex(name));
}
