#pragma once
// The DC sweep's parameter values and the swept parameter's state, which
// the sweep puts back as it was, formula and all.

#include "AnsiString.h"
#include "FormulaValue.h"

class CCmps;

namespace dcsweep {

// The step between points, 0 below two points.
double Step(double from, double to, int points);
// The value after prev toward to, not beyond it; false when prev already
// reached to (within 1e-12) or the sweep has no step.
bool Next(double from, double to, double step, double prev, double& value);

}  // namespace dcsweep

class CSavedParam {
public:
    // Reads the parameter "component.name" through the component list's
    // query; false, with the command's reply, when it cannot be read.
    bool Save(CCmps* cmps, const AnsiString& name, AnsiString& reply);
    // Puts the state back; nothing before a Save succeeded.
    void Restore(CCmps* cmps) const;

private:
    bool m_saved = false;
    AnsiString m_name;
    // The query's reply: what other kinds of parameter get back.
    AnsiString m_text;
    // A value-or-formula parameter comes back whole.
    bool m_isFormula = false;
    CFormula m_formula;
};
