// CTrace during a run: binding to the circuit, one value per step,
// frequency or sweep point, and the references that order the traces.

#include "Trace.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "DocBase.h"
#include "ElemSet.h"
#include "Formula.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <cmath>
#include <new>

namespace {

// Binds a trace to circuit nodes, takes one value from the solver per time step, sweep point or
// frequency, and turns references between traces into an evaluation order. InitTrace leaves either
// a bound component or node and current indexes, and the recording methods pick their source from
// that state. Transient and frequency points go to m_data, DC sweep values to m_dcValues, which
// CreateDCValues must size first. For the order, CreateTraceRecalcDependence fills m_depends and
// GetTraceCalculationOrder walks it depth first.
constexpr double kFastDegrees = 57.295779513260925;

// The solution of no solver.
const std::vector<double> kNoValues;

// A solver entry; indexes outside the vector read as 0.
double at(const std::vector<double>& x, int i)
{
    return i >= 0 && static_cast<size_t>(i) < x.size() ? x[static_cast<size_t>(i)] : 0.0;
}

// V, I and P from the bound nodes of the solution x, Var as bound. A DC
// sweep takes the node difference whatever the voltage mode.
double node_value(const CTrace& trace, const std::vector<double>& x, bool dc)
{
    const int first = trace.m_firstNode, second = trace.m_secondNode;
    // A DC sweep treats only -1 as unbound, while the other runs reject any negative index.
    const bool nodes = dc ? first != -1 && second != -1 : first >= 0 && second >= 0;
    // Second minus first: with 2 V on the first node and 5 V on the second, u is 3.
    const double u = at(x, second) - at(x, first);
    switch (trace.m_type) {
    case ttV:
        if (!nodes)
            return 0;
        if (!dc && trace.m_voltageMode == vmFirst)
            return at(x, first);
        if (!dc && trace.m_voltageMode == vmSecond)
            return at(x, second);
        return u;
    case ttI:
        if (!nodes)
            return 0;
        // A positive index means the current is itself an unknown of the solution. Otherwise it
        // comes from Ohm's law: u = 3 over 1.5 ohm gives 2.
        if (trace.m_currentIndex > 0)
            return at(x, trace.m_currentIndex);
        return trace.m_resistance != 0 ? u / trace.m_resistance : 0;
    case ttP:
        if (!nodes)
            return 0;
        if (trace.m_currentIndex > 0)
            return u * at(x, trace.m_currentIndex);
        // Without a current or a resistance there is no power to record.
        return trace.m_resistance != 0 ? u * u / trace.m_resistance : 0;
    case ttVar:
        // For this type m_resistance carries the value itself, so no nodes are needed.
        return trace.m_resistance;
    default:
        return 0;
    }
}

// The trace types that node_value answers.
bool is_node_type(int type)
{
    return type == ttV || type == ttI || type == ttP || type == ttVar;
}

double number_to_double_tracerecord(const SNumber& n)
{
    // A complex number contributes only its real part.
    switch (n.kind) {
    case nkComplex:
    case nkDouble: return n.value.d;
    case nkInt64: return static_cast<double>(n.value.i64);
    case nkInt: return n.value.i;
    case nkBool: return n.value.b ? 1.0 : 0.0;
    default: return 0.0;
    }
}

// Degrees of the angle of re + j im; 0 for a zero magnitude.
double angle(double re, double im, double factor)
{
    // atan2 of signed zeros can return plus or minus pi, so a zero magnitude is caught first.
    return re == 0 && im == 0 ? 0.0 : std::atan2(im, re) * factor;
}

bool is_ref_char(char c)
{
    return is_letter(static_cast<unsigned char>(c)) || is_digit(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

CCalc* CTrace::DocumentCalc() const
{
    const CDocBase* doc = m_owner && m_owner->m_tran ? m_owner->m_tran->m_doc : nullptr;
    return doc ? doc->m_calc : nullptr;
}

// ---- binding ------------------------------------------------------------------

void CTrace::InitTrace(CCalc* calc, CCmp* cmp, bool acSource)
{
    // Everything is reset before the early returns below, so a trace that finds no component keeps
    // nothing from an earlier run. Node -1 means unbound and current index 0 means no current
    // unknown.
    m_calc = calc;
    m_boundCmp = nullptr;
    m_firstNode = m_secondNode = -1;
    m_currentIndex = 0;
    m_resistance = 0;
    m_constant = nullptr;
    // A transient function needs no component, so it is settled here, before cmp is looked at.
    if (m_transient && m_type == ttFunction) {
        m_expr = m_expr.Trim();
        CDocBase* doc = m_owner && m_owner->m_tran ? m_owner->m_tran->m_doc : calc ? calc->doc : nullptr;
        CCmps* cmps = doc ? doc->m_cmps : nullptr;
        // A parameter is read once per run; a Code or DLL variable changes
        // during the run, so it is evaluated each step.
        if (cmps && !m_expr.IsEmpty() && !cmps->GetCmpVar(m_expr) && cmps->GetCmpParamValue(m_expr, &m_paramValue))
            m_constant = &m_paramValue;
        return;
    }
    if (!cmp)
        return;
    // An S trace reads the component's state directly and needs no nodes.
    if (m_type == ttS) {
        m_boundCmp = cmp;
        return;
    }
    // When the component supplies no nodes it is bound itself, and recording then asks it for
    // values instead of reading the solution vector.
    if (!cmp->GetTraceNodes(calc, m_type, m_firstNode, m_secondNode, m_currentIndex, m_resistance))
        m_boundCmp = cmp;
    // With the index cleared, the frequency code takes the impedance from the node voltages
    // instead of from the reciprocal of a current.
    if (acSource && cmp->m_type_no == tn_I_I)
        m_currentIndex = 0;
}

// ---- recording ----------------------------------------------------------------

// V, I, P, Var and Function values.
double CTrace::TranValue(bool dc, bool& record, bool& ok)
{
    // record = false means there is no value to store. ok then says whether that is harmless
    // (true) or an error to hand back to the caller.
    record = true;
    ok = true;
    CCalc* calc = Calc();
    if (is_node_type(m_type))
        return node_value(*this, calc ? calc->Y : kNoValues, dc);
    switch (m_type) {
    case ttFunction: {
        if (m_constant)
            return number_to_double_tracerecord(*m_constant);
        // Element 0 of the first variable is the time the formula sees, so it must be set before
        // the evaluation. A DC sweep leaves it as it was.
        if (!dc) {
            if (SVar* t = m_vars.GetVar(0))
                SetDoubleNumber(&t->elements[0], calc ? calc->t : 0);
        }
        CDocBase* doc = m_owner && m_owner->m_tran ? m_owner->m_tran->m_doc : calc ? calc->doc : nullptr;
        double v = 0;
        // m_calcExpr is the text with trace references replaced by indexes. It is empty when no
        // such text was built, and the expression as entered is used.
        const AnsiString& text = m_calcExpr.IsEmpty() ? m_expr : m_calcExpr;
        if (formula(text, v, doc, &m_vars, nullptr, true, m_owner, nullptr, true, 0, false, nullptr))
            return v;
        m_liveDrawing = false;
        record = false;
        // Strings count from 1, so this tests the first character. A message starting with an
        // underscore skips the sample without reporting an error; other messages reach
        // SetTraceError and make ok false.
        if (m_global_errstr.Length() > 0 && m_global_errstr[1] == '_')
            return 0;
        ok = false;
        if (calc)
            calc->SetTraceError(this, m_global_errstr.c_str());
        return 0;
    }
    case ttScope:
    case ttMath:
    case ttData:
        record = false;
        return 0;
    default:
        return 0;
    }
}

double CTrace::BoundValue(CCalc* calc)
{
    // Callers check m_boundCmp before calling; it is dereferenced here without a test.
    if (m_type == ttS)
        return m_boundCmp->m_state;
    double value = 0;
    m_boundCmp->GetTraceData(calc, m_type, &value, nullptr);
    return value;
}

bool CTrace::TraceAddTranPoint(bool replace)
{
    // A trace without a data set has nothing to record, which counts as success.
    if (!m_data)
        return true;
    CCalc* calc = Calc();
    const double t = calc ? calc->t : 0;
    double value = 0;
    if (m_boundCmp) {
        value = BoundValue(calc);
    } else if (is_node_type(m_type)) {
        value = node_value(*this, calc ? calc->Y : kNoValues, false);
    } else {
        if (m_type == ttFunction) {
            // A function trace whose stored data already reaches past t takes no point and skips
            // the evaluation. With a last time of 2 ms and t = 1.9 ms, the call returns true and
            // stores nothing.
            const double last = m_data->GetLastTime();
            if (!std::isnan(last) && last > t) {
                m_liveDrawing = false;
                return true;
            }
        }
        bool record, ok;
        value = TranValue(false, record, ok);
        if (!record)
            return ok;
    }
    // Replacing needs an existing point; on an empty data set the value is appended instead.
    if (replace && m_data->m_count > 0) {
        m_data->ReplaceDataPoint(t, value);
    } else if (!m_data->AddDataPoint(t, value)) {
        // A refused append marks the run as truncated but still returns true, so it is not
        // reported as a trace error.
        if (m_owner && m_owner->m_tran)
            m_owner->m_tran->m_truncated = true;
    }
    return true;
}

bool CTrace::TraceAddDCPoint(int i)
{
    // Unlike a transient point, a missing buffer is a failure here, as is an index outside it.
    if (m_dcValues.empty() || i < 0 || static_cast<size_t>(i) >= m_dcValues.size())
        return false;
    CCalc* calc = Calc();
    double value = 0;
    if (m_boundCmp) {
        value = BoundValue(calc);
    } else {
        bool record, ok;
        value = TranValue(true, record, ok);
        // A skipped value leaves the slot as it was, which is 0 after CreateDCValues.
        if (!record)
            return ok;
    }
    m_dcValues[static_cast<size_t>(i)] = value;
    return true;
}

bool CTrace::CreateDCValues(int points)
{
    m_dcValues.clear();
    // The old values are already gone at this point, so a refused size also leaves the buffer
    // empty and TraceAddDCPoint returns false.
    if (points < 1 || points > kMaxDCValues)
        return false;
    try {
        m_dcValues.assign(static_cast<size_t>(points), 0.0);
    } catch (const std::bad_alloc&) {
        m_dcValues.clear();
        return false;
    }
    return true;
}

bool CTrace::TraceAddFreqPoint(double f, bool& changed)
{
    if (!m_data)
        return true;
    CCalc* calc = Calc();
    CDocBase* doc = m_owner && m_owner->m_tran ? m_owner->m_tran->m_doc : calc ? calc->doc : nullptr;
    const std::vector<double>& xr = calc ? calc->X : kNoValues;
    const std::vector<double>& xi = calc ? calc->X_im : kNoValues;
    // Comparing the id of the driven source with the document's id separates the ordinary sweep
    // from an impedance sweep of one component.
    const int driven = calc && calc->ac_source ? calc->ac_source->m_id : 0;
    const int source = doc ? doc->id : 0;
    double mag = 0, phase = 0;
    auto set_z = [&](double re, double im) {
        mag = std::hypot(re, im);
        phase = angle(re, im, 180 / kEnginePi);
    };
    const double dr = at(xr, m_secondNode) - at(xr, m_firstNode);
    const double di = at(xi, m_secondNode) - at(xi, m_firstNode);

    if (driven != source) {
        // An impedance sweep of one component: only its own Z trace records.
        if (m_type != ttZ || m_cmpId != driven)
            return true;
        // The impedance is the reciprocal of the current: 0.02 at -30 degrees gives 50 at +30
        // degrees. A magnitude of 0 stays 0 instead of being divided.
        if (m_currentIndex >= 1) {
            const double cr = at(xr, m_currentIndex), ci = at(xi, m_currentIndex);
            double m = IsTooSmall(std::hypot(cr, ci), 1);
            if (m > 0)
                m = 1 / m;
            mag = m;
            phase = m == 0 ? 0 : -std::atan2(ci, cr) * kFastDegrees;
        }
    } else if (m_boundCmp) {
        // The component is asked with a fixed type of 1, whatever the trace's own type, and
        // answers with a real and an imaginary part.
        double re = 0, im = 0;
        m_boundCmp->GetTraceData(calc, 1, &re, &im);
        set_z(re, im);
        changed = true;
    } else {
        switch (m_type) {
        case ttV:
            changed = true;
            // An unbound trace still stores a point, with magnitude and phase 0.
            if (m_firstNode != -1)
                set_z(dr, di);
            break;
        case ttI:
            changed = true;
            if (m_firstNode == -1)
                break;
            if (m_currentIndex > 0) {
                set_z(at(xr, m_currentIndex), at(xi, m_currentIndex));
            } else if (m_resistance != 0) {
                // The resistance scales the magnitude only; the phase is that of the voltage.
                set_z(dr, di);
                mag /= m_resistance;
            }
            break;
        case ttFunction: {
            SNumber n;
            SetComplexNumber(&n, 0, 0);
            double v = 0;
            const AnsiString& text = m_calcExpr.IsEmpty() ? m_expr : m_calcExpr;
            if (!formula(text, v, doc, calc ? &calc->freq_vars : nullptr, nullptr, true, m_owner, &n, true, 0, false,
                         &changed)) {
                // As in TranValue, an underscore message drops the point without an error.
                // Returning here also leaves the phase unwrapping state untouched.
                if (m_global_errstr.Length() > 0 && m_global_errstr[1] == '_')
                    return true;
                if (calc)
                    calc->SetTraceError(this, m_global_errstr.c_str());
                return false;
            }
            // The result may be of another number kind, so it is converted before its real and
            // imaginary parts are read.
            ConvertNumber(&n, nkComplex);
            set_z(n.value.d, n.im);
            break;
        }
        case ttZ:
        case ttY:
        case ttGamma:
        case ttVSWR: {
            // Z, Y, Gamma and VSWR traces of a component take no point in the ordinary sweep; a
            // component's Z records in the branch for impedance sweeps above.
            if (m_cmpId > 0)
                return true;
            changed = true;
            if (m_firstNode == -1)
                break;
            double m, phi;
            // m and phi hold the impedance in polar form, from either the current or the node
            // voltages, and the four types below are derived from them.
            if (m_currentIndex >= 1) {
                const double cr = at(xr, m_currentIndex), ci = at(xi, m_currentIndex);
                m = IsTooSmall(std::hypot(cr, ci), 1);
                if (m > 0)
                    m = 1 / m;
                phi = -std::atan2(ci, cr);
            } else {
                m = std::hypot(dr, di);
                phi = std::atan2(di, dr);
            }
            if (m_type == ttZ) {
                mag = m;
                phase = m == 0 ? 0 : phi * kFastDegrees;
            } else if (m_type == ttY) {
                // Admittance inverts the magnitude and negates the angle: 50 at 30 degrees becomes
                // 0.02 at -30 degrees.
                mag = m > 0 ? 1 / m : m;
                phase = m == 0 ? 0 : -phi * kFastDegrees;
            } else if (m_type == ttVSWR) {
                mag = doc ? doc->VSWR(m * std::cos(phi), m * std::sin(phi)) : 0;
                phase = 0;
            } else {
                // Without a document, or when Gamma returns false, the impedance itself is
                // recorded.
                double gr = 0, gi = 0;
                if (doc && doc->Gamma(m * std::cos(phi), m * std::sin(phi), gr, gi)) {
                    mag = std::hypot(gr, gi);
                    phase = angle(gr, gi, kFastDegrees);
                } else {
                    mag = m;
                    phase = m == 0 ? 0 : phi * kFastDegrees;
                }
            }
            break;
        }
        case ttLoop: {
            changed = true;
            if (m_firstNode == -1)
                break;
            const double ar = at(xr, m_firstNode), ai = at(xi, m_firstNode);
            const double a = std::hypot(ar, ai);
            // A zero first node is a valid result and records 0, whereas a zero second node cannot
            // be divided by and is reported as an error.
            if (a == 0)
                break;
            const double br = at(xr, m_secondNode), bi = at(xi, m_secondNode);
            const double b = std::hypot(br, bi);
            if (b == 0) {
                if (calc)
                    calc->SetTraceError(this, "Wrong AC source location for open loop trace");
                return false;
            }
            // The loop gain is the negated first node over the second. With -10 on the first and 1
            // on the second, it is 10 at 0 degrees.
            mag = a / b;
            phase = (std::atan2(-ai, -ar) - std::atan2(bi, br)) * 180 / kEnginePi;
            break;
        }
        case ttMath:
            return true;
        default:
            break;
        }
    }
    // Phase unwrapping across the +-180 degree fold.
    if (m_data->m_count > 0) {
        // A previous phase of 170 followed by -175 adds 360 to the offset, so 185 is stored and
        // the curve stays continuous. The 90 degree limits keep smaller swings through zero from
        // counting as a fold. The first point has no predecessor and is not tested.
        if (phase < -90 && m_prevPhase > 90)
            m_phaseOffset += 360;
        else if (phase > 90 && m_prevPhase < -90)
            m_phaseOffset -= 360;
    }
    // The raw phase is kept, not the unwrapped one, because the fold test compares values within
    // +-180 degrees.
    m_prevPhase = phase;
    m_data->AddFreqDataPoint(f, mag, phase + m_phaseOffset);
    return true;
}

// ---- references ---------------------------------------------------------------

AnsiString find_trace_name(const AnsiString& text, int start, int* pos, bool* isCall)
{
    *isCall = false;
    // Scans from start for the next reference and returns its text, with its 1-based position in
    // pos. In "2e-3*V1" the number is passed over and V1 is found at position 6. An empty result
    // means no further reference.
    const int len = text.Length();
    if (start > len)
        return AnsiString();
    // The number state swallows literals with their suffix letters, so the k of 10k is not taken
    // for a name. Quote and name alternate, so a quoted part can belong to a longer name.
    enum { idle, name, quote, number } state = idle;
    int p = start;
    // The loop runs one position past the end with a blank in place of a character, so a name that
    // ends the text is closed by the same branch as any other.
    for (int i = start < 1 ? 1 : start; i <= len + 1; ++i) {
        const char c = i <= len ? text[i] : ' ';
        const unsigned char u = static_cast<unsigned char>(c);
        switch (state) {
        case idle:
            if (is_letter(u) || c == '_') {
                state = name;
                p = i;
            } else if (is_digit(u) || c == '.') {
                state = number;
            } else if (c == '"') {
                state = quote;
                p = i;
            }
            break;
        case number:
            if ((c == 'e' || c == 'E') && i < len && (text[i + 1] == '+' || text[i + 1] == '-')) {
                ++i;
            } else if (!(is_digit(u) || is_letter(u) || c == '.')) {
                state = idle;
                --i;  // the character may start a name
            }
            break;
        case quote:
            if (c == '"' && i <= len)
                state = name;
            break;
        case name:
            if (is_letter(u) || is_digit(u) || c == '_' || c == '.')
                break;
            if (c == '"' && i <= len) {
                state = quote;
                break;
            }
            if (c == '(' && i <= len) {
                const AnsiString fn = text.SubString(p, i - p);
                if (fn == "V" || fn == "v" || fn == "I" || fn == "i" || fn == "P" || fn == "p") {
                    // Pos counts from the opening parenthesis. In "V(R1)", p = 1, i = 2 and close
                    // = 4 give a length of 5. Without a closing parenthesis the rest of the text
                    // is taken.
                    const int close = text.SubString(i, len).Pos(")");
                    *pos = p;
                    *isCall = true;
                    return text.SubString(p, close ? i + close - p : len - p + 1);
                }
                // Only the function's name is dropped; its arguments are still scanned, so
                // "sin(V1)" yields V1.
                state = idle;  // a function name
                break;
            }
            *pos = p;
            return text.SubString(p, i - p);
        }
    }
    // An unclosed quote takes the rest of the text, including the opening quote.
    if (state == quote) {
        *pos = p;
        return text.SubString(p, len - p + 1);
    }
    return AnsiString();
}

// Rewrites m_expr into m_calcExpr with the found references as list indexes, and marks those
// traces in m_depends. If the trace at index 3 has the expression V(R1), "V(R1)*2" becomes
// "{3}*2". The indexes are positions in the owner's list, so a change to that list makes both
// results stale.
void CTrace::CreateTraceRecalcDependence()
{
    m_calcExpr = AnsiString();
    m_depends.clear();
    if (m_cmpId != 0 || (m_type != ttFunction && m_type != ttMath) || m_expr.IsEmpty() || !m_owner)
        return;
    const int n = m_owner->GetSize();
    try {
        // If this allocation fails, m_calcExpr stays empty and evaluation falls back to m_expr.
        m_depends.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        m_depends.clear();
        return;
    }
    const AnsiString& e = m_expr;
    const int len = e.Length();
    // For these math traces the entire expression is one trace name, so it is not scanned and may
    // contain spaces or operators.
    const bool whole = m_type == ttMath && m_function != tfFunction;
    const CTran* tran = m_owner->m_tran;
    AnsiString out;
    int p = 1;
    for (bool first = true;; first = false) {
        int pos = 0;
        bool call = false;
        AnsiString ref;
        if (whole) {
            // The second pass leaves ref empty, which copies any remaining text and ends the loop.
            if (first) {
                ref = e;
                pos = 1;
            }
        } else {
            ref = find_trace_name(e, p, &pos, &call);
        }
        if (ref.IsEmpty()) {
            out += e.SubString(p, len - p + 1);
            break;
        }
        out += e.SubString(p, pos - p);
        int after = pos + ref.Length();
        bool quoted = false;
        int k = -1;
        if (call) {
            // References such as V(R1) are matched against the expressions of component traces,
            // not against trace names.
            for (int j = 0; j < n && k < 0; ++j) {
                CTrace* other = m_owner->GetAt(j);
                if (other != this && other->m_cmpId > 0 && IsSame(ref, other->m_expr))
                    k = j;
            }
        } else {
            AnsiString name = ref;
            if (name[1] == '"') {
                quoted = true;
                name = name.SubString(2, name.Length() - 1);
                if (!name.IsEmpty() && name[name.Length()] == '"')
                    name.SetLength(name.Length() - 1);
            }
            for (int j = 0; j < n && k < 0; ++j) {
                CTrace* other = m_owner->GetAt(j);
                if (other == this)
                    continue;
                // This range test relies on the types from ttZ to ttLoop staying contiguous in
                // their enumeration.
                const bool source_trace = other->m_cmpId == 0 && other->m_type >= ttZ && other->m_type <= ttLoop;
                const AnsiString shown =
                    m_type == ttMath || source_trace ? other->GetTraceName() : other->m_name;
                if (IsSame(name, shown))
                    k = j;
            }
        }
        // An unmatched name may be a variable or parameter, so it stays in the text unchanged.
        if (k < 0) {
            out += ref;
            p = after;
            continue;
        }
        m_depends[static_cast<size_t>(k)] = 1;
        out += quoted ? "{{" : "{";
        out += AnsiString(k);
        // ".name" of a stored run right after the reference.
        if (tran && after <= len && e[after] == '.') {
            int s = after + 1, end = s;
            AnsiString run;
            if (s <= len && e[s] == '"') {
                // q counts from the character after the opening quote, so the run name has q - 1
                // characters and end lies just past the closing quote.
                const int q = e.SubString(s + 1, len).Pos("\"");
                if (q) {
                    run = e.SubString(s + 1, q - 1);
                    end = s + q + 1;
                }
            } else {
                while (end <= len && is_ref_char(e[end]))
                    ++end;
                run = e.SubString(s, end - s);
            }
            const SStorage* st = nullptr;
            for (int j = 0; !run.IsEmpty() && !st && j < tran->GetStorageSize(); ++j)
                if (tran->GetStorageAt(j)->name == run)
                    st = tran->GetStorageAt(j);
            // A known run adds its id: V(R1).old at index 2, with run id 3, becomes {2.3}. For an
            // unknown run, after does not move and the suffix stays as plain text.
            if (st) {
                out += "." + AnsiString(st->id);
                after = end;
            }
        }
        out += "}";
        p = after;
    }
    m_calcExpr = out;
}

bool CTrace::GetTraceCalculationOrder(CTrace* start, int& next)
{
    // A trace already placed is not visited again, so m_calcOrder must be negative before a new
    // ordering begins.
    if (m_calcOrder >= 0)
        return true;
    // The mark covers just the recursion below and is cleared on failure too, so a failed attempt
    // leaves no trace looking like part of a loop.
    m_onPath = true;
    const bool ok = PlaceAfterDependencies(start, next);
    m_onPath = false;
    if (!ok)
        return false;
    // The number is taken after the dependencies have theirs: if A uses B, B gets 0 and A gets 1.
    m_calcOrder = next++;
    return true;
}

bool CTrace::PlaceAfterDependencies(CTrace* start, int& next)
{
    if (!m_owner)
        return true;
    // The list may have changed size since m_depends was built, and m_depends may be empty, so the
    // smaller count limits the walk.
    const int n = std::min(static_cast<int>(m_depends.size()), m_owner->GetSize());
    for (int k = 0; k < n; ++k) {
        if (!m_depends[static_cast<size_t>(k)])
            continue;
        CTrace* d = m_owner->GetAt(k);
        // Reaching the start or a trace still on the path means a circular reference. Stopping
        // here is what keeps the recursion finite; traces placed before the failure keep their
        // numbers.
        if (d == start || d->m_onPath)
            return false;
        if (!d->GetTraceCalculationOrder(start, next))
            return false;
    }
    return true;
}
