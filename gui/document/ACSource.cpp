/*
 * Checks the sweep settings and prepares the source for the analysis. SweepSourceSignal supplies
 * the record whose offset SetSweepOffset then fills in from the source's own model.
 */
#include "ACSource.h"

#include "Cmp.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Signal.h"

const char* SweepSettingsFault(const CDoc* doc, double listLow)
{
    if (doc->id <= 0)
        return "No AC source";
    if (doc->faf.Trim().IsEmpty())
        return "AC ampl not defined";
    if (doc->type != 0) {
        if (doc->list.Trim().IsEmpty())
            return "Frequency list is empty";
        // Written as a negation so that NaN is refused too.
        if (!(listLow > 0))
            return "From <= 0";
    } else if (doc->from > doc->to) {
        return "To < From";
    } else if (!(doc->from > 0)) {
        return "From <= 0";
    } else if (!(doc->to > 0)) {
        return "To <= 0";
    }
    if (!(doc->step > 0))
        return "Step <= 0";
    return nullptr;
}

CSignal* SweepSourceSignal(CCmp* source)
{
    const int type = source ? source->m_type_no : 0;
    if (type != tn_V_V && type != tn_I_I && type != tn_label)
        return nullptr;
    return source->GetSignal();
}

void SetSweepOffset(CCmp* source, CSignal* signal, int ownModel)
{
    if (ownModel == mn_Pulse || ownModel == mn_Step || ownModel == mn_Sin)
        return;
    // If the cast fails, dc is null and the offset becomes 0, just as for the models without a DC
    // value.
    const auto* dc = ownModel == mn_V ? dynamic_cast<const CElemV*>(source) : nullptr;
    signal->m_u0.SetFormulaVal(dc ? dc->m_v.m_value : 0);
}
