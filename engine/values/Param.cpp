/*
 * Reads and writes a component's member through the untyped m_ptr, with m_kind choosing the cast,
 * so the two must agree. One group of methods serves typed input and returns error texts; the DLL
 * group returns codes and hands its messages to dll_add_error. Both set live formulas through
 * set_live_formula and look up choices through find_choice, but they differ in how much input they
 * accept and in what a failure leaves behind.
 */
#include "Param.h"

#include "Formula.h"
#include "FormulaValue.h"
#include "SText.h"
#include "globals.h"

#include <cctype>
#include <cmath>

namespace {

// The texts of the flag kinds 14 to 16: [kind - 14][value].
const char* const flag_text[3][2] = {{"Off", "On"}, {"No", "Yes"}, {"Low", "High"}};

// Also keeps the index kind - pkOffOn within the three rows of flag_text.
bool is_flag_kind(int kind) { return kind >= pkOffOn && kind <= pkLowHigh; }

CExprCmps* doc_cmps(CExprDoc* doc) { return doc ? doc->ExprCmps() : nullptr; }

// The value of an expression typed where a choice or flag was expected.
bool evaluate(const AnsiString& text, CExprDoc* doc, CVarList* vars, double& v)
{
    return formula(text, v, doc, vars, nullptr, false, nullptr, nullptr, false, 0, false, nullptr);
}

// Circular and failed are kept apart because SetParamText marks the holder invalid only for the
// first; DLLSetParamText refuses both alike.
enum ELiveFormula { lfOk, lfCircular, lfFailed };

// Sets a live formula: the circular-reference check, then one evaluation.
ELiveFormula set_live_formula(CFormula* f, const AnsiString& text, CExprDoc* doc)
{
    // Stored before the check because CalculateFormula evaluates m_formula, not the argument.
    // After a failure the new text is still in f, and undoing it is up to the caller.
    f->m_formula = text;
    if (!check_circular_ref(f, text, doc_cmps(doc)))
        return lfCircular;
    bool changed = false;
    return f->CalculateFormula(doc, nullptr, doc_cmps(doc), changed) ? lfOk : lfFailed;
}

// The first match wins. A missing table or an unknown text gives -1, which callers must test
// before using the index.
int find_choice(const SText* choice, const AnsiString& text)
{
    for (int i = 0; choice->texts && choice->texts[i]; ++i)
        if (IsSame(text, choice->texts[i]))
            return i;
    return -1;
}

AnsiString code_preview(const AnsiString& code)
{
    if (code.IsEmpty())
        return "<no code>";
    AnsiString r;
    int taken = 0;
    const std::string& s = code.str();
    for (size_t i = 0; i + 1 < s.size() && taken < 33; ++i) {
        // The unsigned cast keeps bytes above 127 from turning negative. They are dropped, as are
        // line breaks and tabs, which keeps the preview on one line.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 30 && c <= 127) {
            r += static_cast<char>(c);
            ++taken;
        }
    }
    if (taken == 33)
        r += "...";
    return r;
}

}  // namespace

bool CParam::IsTextKind() const
{
    return (m_kind >= 1 && m_kind <= 11) || m_kind == pkPWL || m_kind == pkCode || m_kind == pkRoots ||
           m_kind == pkTable2;
}

AnsiString CParam::GetParamText(bool formatted) const
{
    if (!m_ptr)
        return AnsiString();
    // Must come before the IsTextKind test, which also accepts pkCode and would return the whole
    // text.
    if (m_kind == pkCode)
        return code_preview(*static_cast<const AnsiString*>(m_ptr));
    if (IsTextKind())
        return *static_cast<const AnsiString*>(m_ptr);
    if (m_kind == pkFormula) {
        const CFormula* f = static_cast<const CFormula*>(m_ptr);
        if (m_formula_shown)
            return f->m_formula;
        // The typed text is returned only for an unformatted request with format 0. So 4k7 comes
        // back as typed there, while any other case prints the stored value.
        if (formatted || f->m_text.IsEmpty() || f->m_format != 0)
            return f->OutFormulaVal();
        return f->m_text;
    }
    if (m_kind == pkChoice)
        return static_cast<const SText*>(m_ptr)->GetText();
    if (is_flag_kind(m_kind))
        return flag_text[m_kind - pkOffOn][*static_cast<const int*>(m_ptr) ? 1 : 0];
    return AnsiString();
}

double CParam::GetParamDouble() const
{
    if (!m_ptr)
        return 0;
    if (m_kind == pkFormula) {
        const CFormula* f = static_cast<const CFormula*>(m_ptr);
        // An invalid formula reads as 0 here, the same as a true zero; callers that must tell them
        // apart check m_invalid themselves.
        return f->m_invalid ? 0 : f->m_value;
    }
    if (m_kind == pkChoice)
        return static_cast<const SText*>(m_ptr)->Get();
    if (is_flag_kind(m_kind))
        return *static_cast<const int*>(m_ptr) ? 1 : 0;
    return 0;
}

AnsiString CParam::SetParamText(const AnsiString& typed, CExprDoc* doc, bool& ok, CVarList* vars)
{
    if (!m_ptr)
        return AnsiString();
    // Surrounding blanks are removed for the text kinds too, whereas DLLSetParamText stores such a
    // text exactly as given.
    const AnsiString text = typed.Trim();
    if (IsTextKind()) {
        *static_cast<AnsiString*>(m_ptr) = text;
        return AnsiString();
    }
    if (m_kind == pkFormula) {
        CFormula* f = static_cast<CFormula*>(m_ptr);
        // The old text and formula go before the input is read, but m_value stays. After a failed
        // expression the holder therefore shows its previous number, no longer the text once typed
        // for it.
        f->m_invalid = false;
        f->m_text = AnsiString();
        f->m_formula = AnsiString();
        // Only a holder already marked m_empty can be blanked again. For others an empty input
        // goes on to be read as a number or expression.
        if (f->m_empty && text.IsEmpty()) {
            f->SetFormulaVal(NAN);
        } else if (text.IsEmpty() || text[1] != '=') {
            double v = 0;
            if (indig(text, v)) {
                f->m_value = v;
                f->m_text = text;
                ok = true;
            } else {
                // An expression, evaluated once and kept as its value.
                double rounded = 0;
                // evaluate must run first, since it fills the v that is then printed and read
                // back. The round trip limits the value to 12 digits, as in CalculateFormula: 1/3
                // is kept as 0.333333333333.
                ok = evaluate(text, doc, vars, v) && indig(sprintf3(v, 12), rounded);
                if (ok)
                    f->m_value = std::isnan(v) ? v : rounded;
            }
        } else {
            // Only a circular reference marks the holder: a formula that
            // fails to evaluate keeps its old value.
            const ELiveFormula r = set_live_formula(f, text, doc);
            ok = r == lfOk;
            f->m_invalid = r == lfCircular;
        }
        if (!ok)
            return "Error : " + m_global_errstr;
        return AnsiString();
    }
    if (m_kind == pkChoice) {
        SText* choice = static_cast<SText*>(m_ptr);
        // A text that names no entry is evaluated as an index: 1+1 selects entry 2. An index
        // outside the table selects entry 0 without an error, while an expression that fails
        // leaves the choice alone.
        int i = find_choice(choice, text);
        if (i < 0) {
            double v = 0;
            if (!evaluate(text, doc, vars, v)) {
                ok = false;
                return "Error : " + m_global_errstr;
            }
            i = DoubleToInt(v);
            if (i < 0 || i >= choice->Count())
                i = 0;
        }
        choice->Set(i);
        return AnsiString();
    }
    if (is_flag_kind(m_kind)) {
        int* flag = static_cast<int*>(m_ptr);
        // The words are not tied to the flag's kind, so Yes also switches on an Off/On flag. Other
        // input is evaluated, and a result of 1 or more means on.
        if (IsSame(text, "On") || IsSame(text, "Yes") || IsSame(text, "High")) {
            *flag = 1;
        } else if (IsSame(text, "Off") || IsSame(text, "No") || IsSame(text, "Low")) {
            *flag = 0;
        } else {
            double v = 0;
            if (!evaluate(text, doc, vars, v)) {
                ok = false;
                return "Error : " + m_global_errstr;
            }
            *flag = DoubleToInt(v) >= 1 ? 1 : 0;
        }
    }
    return AnsiString();
}

int CParam::DLLGetParamText(AnsiString& text) const
{
    if (m_ptr && (IsTextKind() || m_kind == pkChoice || is_flag_kind(m_kind))) {
        // Code is returned in full, because GetParamText would give only the shortened preview.
        text = m_kind == pkCode ? *static_cast<const AnsiString*>(m_ptr) : GetParamText(false);
        return 0;
    }
    if (m_ptr && m_kind == pkFormula) {
        const CFormula* f = static_cast<const CFormula*>(m_ptr);
        // Typed text and number format are ignored here: the caller gets the formula itself or the
        // value to 12 digits.
        text = f->IsFormula() ? f->m_formula : sprintf3(f->m_value, 12);
        return 0;
    }
    dll_add_error("parameter type not supported");
    return -1;
}

int CParam::DLLSetParamText(const AnsiString& text, CExprDoc* doc)
{
    if (!m_ptr) {
        dll_add_error("parameter type not supported");
        return -1;
    }
    if (IsTextKind()) {
        *static_cast<AnsiString*>(m_ptr) = text;
        return 1;
    }
    if (m_kind == pkFormula) {
        CFormula* f = static_cast<CFormula*>(m_ptr);
        // A lone "=" is sent to the number branch, where single is false, so it is refused like
        // any other malformed number.
        const AnsiString trimmed = text.Trim();
        // A caller's number is one literal, read as formulas read literals
        // ("4k7" is 4700); anything else is refused, never taken in part.
        if (trimmed.IsEmpty() || trimmed[1] != '=' || trimmed.Length() == 1) {
            double value = 0;
            bool single = !trimmed.IsEmpty() && trimmed[1] != '=';
            for (int i = 1; single && i <= trimmed.Length(); ++i)
                single = !std::isspace(static_cast<unsigned char>(trimmed[i]));
            // The test for single comes first, so an input with inner blanks such as "10 20" is
            // refused before indig sees it.
            if (!single || !indig(trimmed, value)) {
                dll_add_error(("Wrong variable name or number format: '" + text + "'").c_str());
                return -1;
            }
            if (std::isnan(value)) {
                dll_add_error("not a number");
                return -1;
            }
            const double old = f->m_value;
            // The typed text goes too, so that the new value is what shows.
            f->SetFormulaVal(value);
            // CompareDouble is true for equal values, so setting the same number again returns 0.
            return CompareDouble(f->m_value, old) ? 0 : 1;
        }
        // A refused formula leaves the parameter as it was.
        const CFormula before = *f;
        if (set_live_formula(f, text, doc) == lfOk) {
            // set_live_formula does not touch this flag, so without this line a holder once marked
            // circular would go on showing "#VAL".
            f->m_invalid = false;
            return 1;
        }
        const AnsiString reason = m_global_errstr;
        *f = before;
        dll_add_error(("error in formula " + text + " : " + reason).c_str());
        return -1;
    }
    if (m_kind == pkChoice) {
        SText* choice = static_cast<SText*>(m_ptr);
        // Only an entry's own text is accepted, with no evaluation as in SetParamText. A miss
        // falls through to the shared message at the end.
        const int i = find_choice(choice, text);
        if (i >= 0) {
            choice->Set(i);
            return 1;
        }
    } else if (is_flag_kind(m_kind)) {
        // Just the two words of this flag's own kind count here, and the position of the match, 0
        // or 1, is the value stored.
        const char* const* names = flag_text[m_kind - pkOffOn];
        for (int v = 0; v < 2; ++v) {
            if (IsSame(text, names[v])) {
                *static_cast<int*>(m_ptr) = v;
                return 1;
            }
        }
    } else {
        dll_add_error("parameter type not supported");
        return -1;
    }
    dll_add_error(("text " + text + " not supported").c_str());
    return -1;
}

int CParam::DLLGetParamValue(double* value) const
{
    if (!value) {
        dll_add_error("NULL pointer to value");
        return -1;
    }
    // Without this check GetParamDouble would report 0 for an invalid formula and the call would
    // look successful.
    if (m_ptr && m_kind == pkFormula && static_cast<const CFormula*>(m_ptr)->m_invalid) {
        dll_add_error("formula error");
        return -1;
    }
    if (m_ptr && (m_kind == pkFormula || m_kind == pkChoice || is_flag_kind(m_kind))) {
        *value = GetParamDouble();
        return 0;
    }
    dll_add_error("parameter type not supported");
    return -1;
}

int CParam::DLLSetParamValue(double value)
{
    // NaN is refused before anything is written: it has no index or flag value, and in a formula
    // holder it could read as blank. Unsupported kinds skip this test and get the type message.
    if (m_ptr && (m_kind == pkFormula || m_kind == pkChoice || is_flag_kind(m_kind)) && std::isnan(value)) {
        dll_add_error("not a number");
        return -1;
    }
    if (m_ptr && m_kind == pkFormula) {
        CFormula* f = static_cast<CFormula*>(m_ptr);
        const double old = f->m_value;
        // This also drops the typed text and any live formula, so the parameter is a plain number
        // from here on.
        f->SetFormulaVal(value);
        return CompareDouble(f->m_value, old) ? 0 : 1;
    }
    if (m_ptr && m_kind == pkChoice) {
        SText* choice = static_cast<SText*>(m_ptr);
        // The 0.1 makes up for a value that fell just short of a whole number: 2.9999999 becomes
        // 3.0999999 and selects entry 3.
        int i = DoubleToInt(value + 0.1);
        if (i < 0 || i >= choice->Count())
            i = 0;  // never an index outside the table
        // Compared before Set, which overwrites the old index.
        const bool changed = choice->Get() != i;
        choice->Set(i);
        return changed ? 1 : 0;
    }
    if (m_ptr && is_flag_kind(m_kind)) {
        int* flag = static_cast<int*>(m_ptr);
        const int v = DoubleToInt(value + 0.1) >= 1 ? 1 : 0;
        const bool changed = *flag != v;
        *flag = v;
        return changed ? 1 : 0;
    }
    dll_add_error("parameter type not supported");
    return -1;
}
