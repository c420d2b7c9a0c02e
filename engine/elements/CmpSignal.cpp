// CCmp::GetSignal lives with the element classes it names, so that the
// component base needs none of their headers.

#include "Cmp.h"
#include "ElemCS.h"
#include "ElemLG.h"
#include "ElemLabel.h"
#include "ElemS.h"
#include "ElemV.h"

CSignal* CCmp::GetSignal()
{
    // The one place that knows where each element class keeps its waveform:
    // sources (70, 71, 31, 32), waveform switches (57, 58, 65), logic
    // generators (108) and labels (5) add their case here with their class.
    switch (m_type_no) {
    case tn_V_V:
    case tn_V_CV:
    case tn_I_I:
    case tn_I_CI:
        if (auto* source = dynamic_cast<CElemV*>(this))
            return &source->m_signal;
        return nullptr;
    case tn_S_S:
    case tn_S_S3:
    case tn_S_S45:
        if (auto* sw = dynamic_cast<CElemS*>(this))
            return &sw->m_signal;
        return nullptr;
    case tn_S_LCS:
    case tn_S_LCS3:
        if (auto* cs = dynamic_cast<CElemCS*>(this))
            return &cs->m_signal;
        return nullptr;
    case tn_Y_LG:
    case tn_Y_CLG:
        if (auto* lg = dynamic_cast<CElemLG*>(this))
            return &lg->m_signal;
        return nullptr;
    case tn_label:
        if (auto* label = dynamic_cast<CElemLabel*>(this))
            return &label->m_signal;
        return nullptr;
    default:
        return nullptr;
    }
}
