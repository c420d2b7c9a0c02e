/*
 * Adds imported traces to one result store and takes them back on request. NewDataTrace makes a
 * trace from the store's list before handing it to the document, and DropTrace removes it and
 * brings the settings window up to date.
 */
#include "DocTraceSink.h"

#include "DocViews.h"
#include "GuiDoc.h"
#include "SettingsView.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"


CTraces* CDocTraceSink::Traces()
{
    return m_store->m_traces;
}

CTrace* CDocTraceSink::NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text)
{
    CTrace* trace = NewImportTrace(m_store->m_traces, name, newMark);
    if (!trace)
        return nullptr;
    m_doc->AddTrace(trace, ttData, -1, text);
    return trace;
}

void CDocTraceSink::Refuse(const AnsiString& caption, const AnsiString& text)
{
    Err(caption, text);
}

void CDocTraceSink::DropTrace(CTrace* trace)
{
    // The index is looked up and used under one lock, so both steps see the same list.
    m_store->Lock();
    const int i = m_store->m_traces->IndexOfTrace(trace);
    if (i >= 0)
        m_store->m_traces->RemoveTraceAt(i);
    m_store->Unlock();
    // The settings window listed the trace when it was added.
    if (CSettingsView* settings = DocViews().Settings()) {
        if (m_store->m_transient)
            settings->UpdateTranTraces();
        else
            settings->UpdateFreqTraces();
    }
}
