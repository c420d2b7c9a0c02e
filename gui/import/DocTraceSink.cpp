#include "DocTraceSink.h"

#include "GuiDoc.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"

#include <new>

CTraces* CDocTraceSink::Traces()
{
    return m_store->m_traces;
}

CTrace* CDocTraceSink::NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text)
{
    auto* trace = new (std::nothrow) CTrace(m_store->m_traces);
    if (!trace)
        return nullptr;
    // The data set first: a trace that cannot hold points is not added.
    if (!trace->CreateData(-1)) {
        delete trace;
        return nullptr;
    }
    trace->m_name = name;
    trace->m_new = newMark;
    m_doc->AddTrace(trace, ttData, -1, text);
    return trace;
}

void CDocTraceSink::Refuse(const AnsiString& caption, const AnsiString& text)
{
    Err(caption, text);
}
