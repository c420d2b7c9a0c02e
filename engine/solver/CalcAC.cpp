// AC small-signal analysis: the driver's set-up and end, linearisation at
// the operating point and the complex solution at one frequency. The driver
// owns its settings checks and the frequency loop.

#include "Calc.h"

#include "Cmps.h"
#include "DocBase.h"
#include "ElemSet.h"
#include "Formula.h"
#include "RunStore.h"
#include "globals.h"

#include <cmath>

void CCalc::ac_start()
{
    InitCalc(false);
    ResetTimeout();
    // The operating point is that of the start of a run, whatever time an
    // earlier run left behind.
    t = 0;
}

bool CCalc::ac_init(CRunStore* store)
{
    node_counter = 0;
    if (!InitCmps(doc ? doc->m_cmps : nullptr))
        return false;
    NodeChange();
    if (!CreateMatr())
        return false;
    if (store) {
        const AnsiString text = store->BindTraces(this);
        if (!text.IsEmpty()) {
            SetError(text);
            return false;
        }
    }
    if (dcop) {
        // The variables were reserved in AC mode: an element whose transient
        // form needs others stamps its AC form at frequency 0 (ac_op).
        ac_op = transient = true;
        const int r = calc_steady_state();
        transient = ac_op = false;
        if (r != 0)
            return false;
    }
    return Linearize();
}

void CCalc::ac_stop()
{
    if (doc && doc->m_cmps)
        for (int i = 0; i < doc->m_cmps->GetCount(); ++i) {
            CCmp* cmp = doc->m_cmps->GetAt(i);
            cmp->ClearCmp();
            cmp->CalcFunc(this, 1, 0);
        }
    ClearCalc();
}

bool CCalc::ac_check()
{
    const char* fault = nullptr;
    if (ac_type != 0) {
        if (ac_list.Trim().IsEmpty())
            fault = "Frequency list is empty";
    } else if (ac_from > ac_to) {
        fault = "To < From";
    } else if (ac_scale == 0 && ac_from <= 0) {
        fault = "From <= 0";
    } else if (ac_scale == 0 && ac_to <= 0) {
        fault = "To < = 0";
    }
    if (fault)
        SetError(fault);
    return !fault;
}

double CCalc::ac_frequency(int i) const
{
    if (ac_points <= 1)
        return ac_from;
    const double k = static_cast<double>(i) / (ac_points - 1);
    if (ac_scale != 0)
        return ac_from + k * (ac_to - ac_from);
    return std::exp(std::log(ac_from) + k * (std::log(ac_to) - std::log(ac_from)));
}

const char* CCalc::ac_source_fault(const CCmp* source)
{
    if (!source)
        return "No AC source";
    // A source taken out by ZQ9_DisableCmp keeps its nodes.
    if (source->IsDisabled() || source->m_nodes.empty() || source->m_nodes[0] < 0)
        return "AC source is disabled";
    return nullptr;
}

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
    // A singular system with no solution: named as the transient names it.
    for (int i = 1; i < size; ++i)
        if (status[static_cast<size_t>(i)] == 255) {
            calc_infinity_error();
            return -1;
        }
    for (int i = 0; i < size; ++i)
        if (!std::isfinite(X[static_cast<size_t>(i)]) || !std::isfinite(X_im[static_cast<size_t>(i)])) {
            SetError("Infinite or invalid solution");
            return -1;
        }
    return 0;
}

bool CCalc::LinearizeFunction(const AnsiString& f, CExprCmps* cmps, CVarList* vars, double* out, int n)
{
    if (f.IsEmpty()) {
        for (int k = 0; k < n; ++k)
            out[k] = 1;
        return true;
    }
    // In the order the values are taken: x - 2h, x - h, x + h, x + 2h.
    static const double kOffsets[4] = {-0.02, -0.01, 0.01, 0.02};
    for (int k = 1; k <= n; ++k) {
        SVar* var = vars ? vars->GetVar(k) : nullptr;
        if (!var || var->elements.empty()) {
            out[k - 1] = 0;  // no such variable: the formula cannot depend on it
            continue;
        }
        const SNumber saved = var->elements[0];
        SNumber value = saved;
        ConvertNumber(&value, nkDouble);
        const double x = value.value.d;
        double y[4];
        for (int i = 0; i < 4; ++i) {
            SetDoubleNumber(&var->elements[0], x + kOffsets[i]);
            if (!formula(f, y[i], GetExprDoc(), vars, cmps, true, nullptr, nullptr, false, 0, false, nullptr)) {
                var->elements[0] = saved;
                SetError(m_global_errstr);
                return false;
            }
        }
        var->elements[0] = saved;
        out[k - 1] = ((y[2] - y[1]) * 8 + (y[0] - y[3])) / 12 / 0.01;
    }
    return true;
}
