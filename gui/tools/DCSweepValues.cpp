/*
 * Supplies the values a sweep visits and keeps the swept parameter's state across it. Save records
 * the parameter's text and, for a directly addressed formula, a copy of the whole object; Restore
 * prefers that copy and falls back to assigning the text. Both look the formula up by name, so no
 * pointer into the component list is kept meanwhile.
 */
#include "DCSweepValues.h"

#include "Cmp.h"
#include "Cmps.h"
#include "ElemSet.h"
#include "Param.h"
#include "globals.h"

#include <algorithm>

namespace {

// The value-or-formula parameter that the name addresses directly, or null
// (variables, subcircuits' inner parameters and texts are set by text).
CFormula* SweptFormula(CCmps* cmps, const AnsiString& name)
{
    AnsiString first, rest;
    parse_name(name, first, rest);
    CCmp* cmp = first.IsEmpty() ? nullptr : cmps->GetCmp(first);
    if (!cmp || cmp->m_model == mn_SubCir || rest.IsEmpty())
        return nullptr;
    CParam* p = cmp->GetParameter(rest);
    return p && p->m_kind == pkFormula ? static_cast<CFormula*>(p->m_ptr) : nullptr;
}

}  // namespace

namespace dcsweep {

double Step(double from, double to, int points)
{
    // From 0 to 10 in 11 points gives 10 / 10 = 1; the divisor counts gaps, not points.
    return points >= 2 ? (to - from) / (points - 1) : 0;
}

bool Next(double from, double to, double step, double prev, double& value)
{
    if (step == 0)
        return false;
    if (from > to) {
        if (CompareValues(prev, to) != 1)
            return false;
        // The step is negative here: from 1.5 by -1 toward 1 gives 1, not 0.5.
        value = std::max(prev + step, to);
        return true;
    }
    if (CompareValues(prev, to) != -1)
        return false;
    value = std::min(prev + step, to);
    return true;
}

}  // namespace dcsweep

bool CSavedParam::Save(CCmps* cmps, const AnsiString& name, AnsiString& reply)
{
    // Cleared first, so a failed Save also discards an earlier state.
    m_saved = false;
    bool ok = true;
    reply = AnsiString();
    cmps->ExecuteCommandCmps(acNone, name, 0, AnsiString(), reply, ok, nullptr, nullptr);
    if (!ok)
        return false;
    m_name = name;
    m_text = reply;
    const CFormula* f = SweptFormula(cmps, name);
    m_isFormula = f != nullptr;
    if (f)
        m_formula = *f;
    m_saved = true;
    return true;
}

void CSavedParam::Restore(CCmps* cmps) const
{
    if (!m_saved)
        return;
    if (m_isFormula) {
        if (CFormula* f = SweptFormula(cmps, m_name)) {
            *f = m_formula;
            return;
        }
    }
    AnsiString reply;
    bool ok = true;
    cmps->ExecuteCommandCmps(acAssign, m_name, 0, m_text, reply, ok, nullptr, nullptr);
}
