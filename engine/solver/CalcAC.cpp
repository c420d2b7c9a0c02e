// AC small-signal analysis: linearisation at the operating point and the
// complex solution at one frequency. The driver owns the frequency loop.

#include "Calc.h"

#include "ElemSet.h"

#include <cmath>

bool CCalc::Linearize()
{
    for (CCmp* cmp : run_list)
        if (!cmp->IsDisabled() && cmp->m_model != mn_SubCir && !cmp->CalcFunc(this, 12, t))
            return false;
    return true;
}

int CCalc::CalcFreq(double f, CCmp* source)
{
    omega = (f + f) * 3.14159265358;
    dynamic = 1;
    ac_source = source;
    ac_solve = true;
    SetFreqVarlist(f);
    t = f;
    if (!FillMatr())
        return -1;
    if (!ac_solve)
        return 1;
    for (int i = 0; i < size; ++i)
        X[static_cast<size_t>(i)] = X_im[static_cast<size_t>(i)] = 0;
    if (source && source->m_node_count > 0 && source->m_nodes[0] >= 0) {
        const int k = source->m_first_extra;
        if (k > 0 && k < size)
            X[static_cast<size_t>(k)] = -1;
    }
    gauss_complex(X.data(), X_im.data());
    for (int i = 0; i < size; ++i)
        if (!std::isfinite(X[static_cast<size_t>(i)]) || !std::isfinite(X_im[static_cast<size_t>(i)])) {
            SetError("Infinite or invalid solution");
            return -1;
        }
    return 0;
}
