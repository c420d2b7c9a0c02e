#pragma once
// CFormula: a numeric parameter that is a number (4.7k, kept as typed), an
// expression evaluated once (2*pi*50) or a live formula that starts with "="
// and is evaluated again whenever the document recalculates its formulas.

#include "AnsiString.h"
#include "FormulaContext.h"
#include "VarList.h"

class CFormula {
public:
    AnsiString m_formula;  // not empty: a formula ("_str")
    AnsiString m_text;     // the number as typed ("_txt")
    double m_value = 0;
    bool m_invalid = false;  // the formula failed or refers to itself: "#VAL"
    bool m_empty = false;    // with a NaN value: left blank by the user
    int m_format = 0;        // 0 double, 1 int, 2 bin, 3 oct, 4 hex
    int m_bits = 32;         // 8, 16 or 32 for the integer formats

    CFormula() = default;
    CFormula(const CFormula&) = default;
    CFormula& operator=(const CFormula&) = default;
    virtual ~CFormula() = default;

    void SetFormulaVal(double value);
    // Reads a number literal; the typed text is kept when it reads.
    void SetFormulaTxt(const AnsiString& text);
    void SetFormulaEmpty();
    bool IsFormulaEmpty() const;
    void ClearFormula();
    bool IsFormula() const { return !m_formula.IsEmpty(); }

    // Evaluates the formula; the result is rounded to 12 significant digits.
    // A formula text without "=" turns into a plain value. changed tells
    // whether the value moved (never after a random function). False with
    // the message in m_global_errstr; the old value then stays.
    bool CalculateFormula(CExprDoc* doc, CVarList* vars, CExprCmps* cmps, bool& changed);

    // "" when empty, "#VAL" when invalid, else by format.
    AnsiString OutFormulaVal() const;
};
