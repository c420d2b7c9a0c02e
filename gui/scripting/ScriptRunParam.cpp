/*
 * Keeps a swept parameter's state across a run. Save and Restore both resolve the name through
 * FindSweptParam, so no parameter pointer is held in between. A formula is copied field by field,
 * text and result alike, while other kinds travel as their parameter text.
 */
#include "ScriptRunParam.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Param.h"
#include "globals.h"

namespace {

CParam* FindSweptParam(CCmps* cmps, const AnsiString& name)
{
    if (!cmps)
        return nullptr;
    AnsiString first, rest;
    parse_name(name, first, rest);
    CCmp* cmp = first.IsEmpty() ? nullptr : cmps->GetCmp(first);
    // An encrypted component counts as not found, so Save returns false and nothing is restored
    // for it.
    if (!cmp || cmp->m_encrypted || cmp->m_encrypt)
        return nullptr;
    return cmp->GetParameter(rest);
}

}  // namespace

bool CSweptParam::Save(CCmps* cmps, const AnsiString& name)
{
    m_name = name;
    CParam* p = FindSweptParam(cmps, name);
    m_saved = p && p->m_ptr;
    if (!m_saved)
        return false;
    m_formula = p->m_kind == pkFormula;
    if (m_formula) {
        const auto* f = static_cast<const CFormula*>(p->m_ptr);
        m_formulaText = f->m_formula;
        m_typed = f->m_text;
        m_value = f->m_value;
        m_invalid = f->m_invalid;
    } else {
        m_text = p->GetParamText(false);
    }
    return true;
}

void CSweptParam::Restore(CCmps* cmps, CExprDoc* doc) const
{
    if (!m_saved)
        return;
    // The parameter tables are shared: look it up again.
    CParam* p = FindSweptParam(cmps, m_name);
    // If the parameter changed between formula and plain value during the run, the saved state no
    // longer fits its type and is not applied.
    if (!p || !p->m_ptr || (p->m_kind == pkFormula) != m_formula)
        return;
    if (m_formula) {
        auto* f = static_cast<CFormula*>(p->m_ptr);
        f->m_formula = m_formulaText;
        f->m_text = m_typed;
        f->m_value = m_value;
        f->m_invalid = m_invalid;
        return;
    }
    bool ok = false;
    p->SetParamText(m_text, doc, ok, nullptr);
}
