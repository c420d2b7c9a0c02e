/*
 * Keeps a parameter's value, typed text and formula in step, and evaluates and prints it. The
 * setters replace all three together, so no text outlives the value it belonged to.
 * CalculateFormula runs the stored formula and reports whether the value moved, while
 * OutFormulaVal prints from the value alone.
 */
#include "FormulaValue.h"

#include "Formula.h"
#include "globals.h"

#include <cmath>
#include <cstdint>

void CFormula::SetFormulaVal(double value)
{
    m_value = value;
    m_formula = AnsiString();
    m_text = AnsiString();
    m_invalid = false;
}

void CFormula::SetFormulaTxt(const AnsiString& text)
{
    m_formula = AnsiString();
    m_value = 0;
    m_invalid = false;
    double v = 0;
    if (indig(text, v)) {
        m_value = v;
        m_text = text;
    } else {
        m_text = AnsiString();
    }
}

void CFormula::SetFormulaEmpty()
{
    m_empty = true;
    SetFormulaVal(NAN);
}

bool CFormula::IsFormulaEmpty() const
{
    // m_empty stays set when a number is stored later, so only the NaN tells a blank holder from a
    // filled one.
    return m_empty && std::isnan(m_value);
}

void CFormula::ClearFormula()
{
    m_formula = AnsiString();
    if (m_invalid)
        SetFormulaVal(0);
}

bool CFormula::CalculateFormula(CExprDoc* doc, CVarList* vars, CExprCmps* cmps, bool& changed)
{
    changed = false;
    const double old = m_value;
    // Cleared first, so that the test after the evaluation cannot see a flag left by an earlier
    // formula.
    random_function_used = false;
    if (IsFormula()) {
        double v = 0;
        if (!formula(m_formula, v, doc, vars, cmps, false, nullptr, nullptr, false, 0, false, nullptr))
            return false;
        m_text = AnsiString();
        if (std::isnan(v)) {
            m_value = v;
        } else {
            // Every formula value is kept to 12 significant digits.
            double rounded = 0;
            if (!indig(sprintf3(v, 12), rounded))
                return false;
            m_value = rounded;
        }
        // AnsiString counts from 1, so this is the first character; IsFormula has ruled out an
        // empty text.
        if (m_formula[1] != '=')
            m_formula = AnsiString();
    }
    if (!random_function_used)
        changed = !CompareDouble(m_value, old);
    random_function_used = false;
    return true;
}

AnsiString CFormula::OutFormulaVal() const
{
    if (IsFormulaEmpty())
        return AnsiString();
    if (m_invalid)
        return "#VAL";
    if (m_format >= 1 && m_format <= 4) {
        uint32_t v = static_cast<uint32_t>(DoubleToInt(m_value));
        if (m_bits == 16)
            v &= 0xFFFFu;
        else if (m_bits == 8)
            v &= 0xFFu;
        // Zero must leave here: the search for the top bit below ends only at a set bit.
        if (v == 0)
            return "0";
        AnsiString s;
        switch (m_format) {
        case 1: s.sprintf("%i", static_cast<int32_t>(v)); break;
        case 2: {
            s = "0b";
            int top = 31;
            while (!(v >> top & 1u))
                --top;
            for (int b = top; b >= 0; --b)
                s += (v >> b & 1u) ? '1' : '0';
            break;
        }
        case 3: s.sprintf("0%o", v); break;
        case 4: s.sprintf("0x%X", v); break;
        }
        return s;
    }
    return sprintf3(m_value, 12);
}
