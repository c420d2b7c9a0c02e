/*
 * Puts imported traces into a CTran's trace list and takes them out again, each under the store's
 * lock, and collects refusals as text.
 */
#include "StoreImportSink.h"

#include "Trace.h"
#include "Traces.h"
#include "Tran.h"


CTraces* CStoreImportSink::Traces()
{
    return m_store.m_traces;
}

CTrace* CStoreImportSink::NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text)
{
    CTrace* trace = NewImportTrace(m_store.m_traces, name, newMark);
    if (!trace)
        return nullptr;
    m_store.Lock();
    m_store.AddTranTrace(trace, ttData, -1, text, 0);
    m_store.Unlock();
    return trace;
}

void CStoreImportSink::Refuse(const AnsiString& caption, const AnsiString& text)
{
    refusals.push_back(caption.str() + ": " + text.str());
}

void CStoreImportSink::DropTrace(CTrace* trace)
{
    m_store.Lock();
    // Looked up under the lock, so the index still fits at the removal.
    const int i = m_store.m_traces->IndexOfTrace(trace);
    if (i >= 0)
        m_store.m_traces->RemoveTraceAt(i);
    m_store.Unlock();
}
