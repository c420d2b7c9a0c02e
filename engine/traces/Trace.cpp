/*
 * Builds a trace, composes its display names and owns its data sets. The sets live in m_dataList,
 * and m_data points at the current run's set, which CreateData puts first while other runs are
 * appended. CreateRunData prepares the current set for a run, and AddTraceRunToStorage later
 * copies it under another run id. Deletion goes through DeleteData, which also resets m_data, so
 * that pointer and list stay in step.
 */
#include "Trace.h"

#include "DocBase.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <cmath>
#include <limits>
#include <new>

namespace {
}

// Rows are looked up by id, not by position: Integral has id 3 but stands twelfth. The row with id
// -1 must stay last, as it ends the search.
const STraceFunction CTrace::TranTraceFunction[] = {
    {tfFunction, "Function", ""},
    {tfMin, "Min", ""},
    {tfMax, "Max", ""},
    {tfMean, "Mean", ""},
    {tfRMS, "RMS", ""},
    {tfSD, "SD", ""},
    {tfLPF, "LPF", ""},
    {tfHPF, "HPF", ""},
    {tfMovAver, "Moving Average", ""},
    {tfMovRMS, "Moving RMS", ""},
    {tfMovSD, "Moving SD", ""},
    {tfIntegral, "Integral", ""},
    {tfRegression, "Regression", ""},
    {tfCounter, "Counter", ""},
    {tfFVConverter, "F-V converter", ""},
    {tfTVConverter, "T-V converter", ""},
    {-1, nullptr, nullptr},
};

// An id found only in the transient table, such as Mean, makes GetTraceExpr answer "Unknown
// function of" for an AC trace.
const STraceFunction CTrace::FreqTraceFunction[] = {
    {tfFunction, "Function", ""},
    {tfMin, "Min", ""},
    {tfMax, "Max", ""},
    {-1, nullptr, nullptr},
};

CTrace::CTrace(CTraces* owner)
    : m_owner(owner),
      m_transient(owner && owner->m_tran ? owner->m_tran->m_transient : true),
      m_id(GetUniqueID()),
      m_handle(GetUniqueHandle()),
      m_minY(kNaN),
      m_maxY(kNaN),
      m_minPhase(kNaN),
      m_maxPhase(kNaN),
      m_annotations(new (std::nothrow) CAnnotations(nullptr))
{
    // Without an owner or its store the trace counts as transient and the threshold falls back to
    // 2.5.
    const CDocBase* doc = owner && owner->m_tran ? owner->m_tran->m_doc : nullptr;
    m_digThreshold = doc ? doc->thr : 2.5;
    if (m_transient)
        m_vars.AddVar("t", nkDouble, 0);
}

CTrace::~CTrace()
{
    // The data sets go first, because deleting the current one hands its annotations back to the
    // trace, whose container must still exist.
    DeleteAllData();
    delete m_annotations;
}

// ---- names ------------------------------------------------------------------

AnsiString CTrace::GetTraceName()
{
    const AnsiString s = m_name.IsEmpty() ? GetTraceExpr() : m_name;
    if (m_acOutput == acReal)
        return "Re of " + s;
    if (m_acOutput == acImag)
        return "Im of " + s;
    return s;
}

AnsiString CTrace::GetTraceExpr() const
{
    // Only a Math trace with a real function gets a prefix: Mean over V(1) reads "Mean of V(1)". A
    // trace with a negative component id keeps its expression as it stands.
    if (m_type != ttMath || m_cmpId < 0 || m_function == tfFunction)
        return m_expr;
    const STraceFunction* f = GetTraceFunction(m_transient ? TranTraceFunction : FreqTraceFunction, m_function);
    if (!f)
        return "Unknown function of " + m_expr;
    return AnsiString(f->name) + " of " + m_expr;
}

void CTrace::SetTraceExpr(const AnsiString& name)
{
    switch (m_type) {
    case ttV: m_expr = "V(" + name + ")"; break;
    case ttI: m_expr = "I(" + name + ")"; break;
    case ttP: m_expr = "P(" + name + ")"; break;
    case ttS: m_expr = "S(" + name + ")"; break;
    case ttZ: m_expr = "Z(" + name + ")"; break;
    case ttVar: m_expr = name; break;
    default: break;
    }
}

const STraceFunction* CTrace::GetTraceFunction(const STraceFunction* table, int id)
{
    for (; table && table->id != -1; ++table)
        if (table->id == id)
            return table;
    return nullptr;
}

// ---- data sets ----------------------------------------------------------------

CData* CTrace::CreateData(int run)
{
    CData* d = new (std::nothrow) CData(this);
    if (!d)
        return nullptr;
    d->m_runId = run;
    // Run 0 becomes current at once, ahead of the stored runs. An earlier run 0 set is not removed
    // here, which is why CreateRunData reuses an existing m_data.
    if (run == 0) {
        if (d->m_annotations && m_annotations)
            d->m_annotations->CopyAnnotations(m_annotations);
        m_dataList.Insert(0, d);
        m_data = d;
    } else {
        m_dataList.Add(d);
    }
    return d;
}

CData* CTrace::CreateRunData(bool clear)
{
    if (!m_data) {
        if (!CreateData(0))
            return nullptr;
    } else if (clear) {
        m_data->ClearData();
    }
    // These restart even when the samples are kept; a leftover count would make TakeLivePoints
    // report points from before this run.
    m_prevPhase = 0;
    m_phaseOffset = 0;
    m_addedPoints = 0;
    m_mergingAtDraw = false;
    return m_data;
}

CData* CTrace::GetData(int run)
{
    if (run == 0 && m_data)
        return m_data;
    for (int i = 0; i < m_dataList.Count(); ++i) {
        CData* d = GetDataAt(i);
        if (d->m_runId == run)
            return d;
    }
    return nullptr;
}

CData* CTrace::GetDataAt(int index) const
{
    return index >= 0 && index < m_dataList.Count() ? static_cast<CData*>(m_dataList.Items[index]) : nullptr;
}

void CTrace::DeleteData(int run)
{
    // Walks backwards because removing an entry shifts the ones after it.
    for (int i = m_dataList.Count() - 1; i >= 0; --i) {
        CData* d = GetDataAt(i);
        // From -1 upwards the id must match exactly; -2 takes ids of 1 and more, so runs 0 and -1
        // survive.
        const bool match = run >= -1 ? d->m_runId == run : run == -2 ? d->m_runId >= 1 : true;
        if (!match)
            continue;
        // Deleted while still current, so that its annotations go back to
        // the trace.
        const bool current = d == m_data;
        delete d;
        if (current)
            m_data = nullptr;
        m_dataList.Delete(i);
    }
}

void CTrace::DeleteAllData()
{
    DeleteData(-3);
}

void CTrace::AddTraceRunToStorage(int storageId)
{
    if (!m_data)
        return;
    // The id must not be 0, since CreateData would then make the new empty set current and it
    // would be copied from itself.
    CData* d = CreateData(storageId);
    if (!d)
        return;
    d->Duplicate(m_data);
    d->m_runId = storageId;
    if (m_annotations && d->m_annotations)
        m_annotations->CopyAnnotations(d->m_annotations);
    // Copies lose the windows' marks, so the source tells which labels
    // had no point to stand on; the stored run leaves those out.
    const CAnnotations* src = m_data->m_annotations;
    CAnnotations* dst = d->m_annotations;
    // Labels are paired by index, so nothing is removed unless both lists have the same size.
    // Going backwards keeps the pairs aligned: with labels 0 and 2 detached, 2 goes first, then 0,
    // and label 1 stays.
    if (src && dst && src->GetAnnotationsSize() == dst->GetAnnotationsSize())
        for (int i = dst->GetAnnotationsSize() - 1; i >= 0; --i)
            if (src->GetAnnotationAt(i)->m_detached)
                dst->RemoveAnnotationAt(i);
}

void CTrace::ClearTraceFastDisplay()
{
    // Stored runs are included, and their samples are untouched.
    for (int i = 0; i < m_dataList.Count(); ++i)
        GetDataAt(i)->m_fastDisplay.ClearFastDisplay();
}
