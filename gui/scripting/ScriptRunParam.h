#pragma once
// The exact state of the parameter a sweep changes, saved before the
// generated script runs and put back after it, however the run ends: a
// formula stays a formula. Qt-free.

#include "AnsiString.h"
#include "FormulaValue.h"

class CCmps;
class CExprDoc;

class CSweptParam {
public:
    // Saves the parameter the name addresses ("R1.R", or a variable's
    // name); false when it addresses none.
    bool Save(CCmps* cmps, const AnsiString& name);
    // Finds the parameter again by its name (the component may be gone)
    // and gives it the saved state.
    void Restore(CCmps* cmps, CExprDoc* doc) const;

private:
    AnsiString m_name;
    bool m_saved = false;
    bool m_formula = false;
    AnsiString m_formulaText;
    AnsiString m_typed;
    double m_value = 0;
    bool m_invalid = false;
    AnsiString m_text;
};
