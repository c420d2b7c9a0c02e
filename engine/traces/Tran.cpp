#include "Tran.h"

#include "Traces.h"
#include "xml.h"

CTran::CTran(CDoc* doc, bool transient) : m_doc(doc), m_transient(transient), m_traces(new CTraces(this)) {}

CTran::~CTran()
{
    delete m_traces;
}

bool CTran::SerializeTran(CXMLNode* node, bool flag)
{
    if (!node)
        return false;
    CXMLNode* traces = node->Node("Traces");
    if (traces)
        m_traces->SerializeTraces(traces, flag);
    return true;
}

void CTran::Lock()
{
#ifdef ZQ9_PROGRAM_BUILD
    m_lock.Acquire();
#endif
}

void CTran::Unlock()
{
#ifdef ZQ9_PROGRAM_BUILD
    m_lock.Release();
#endif
}
