#include "DocTraceSink.h"

#include "GuiDoc.h"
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
