#pragma once
// CTran: the run data store of one result set (transient or AC) of a
// document: its trace list, its lock and its memory counter.

#include "TCriticalSection.h"

#include <atomic>
#include <cstdint>

class CDoc;
class CTraces;
class CXMLNode;

class CTran {
public:
    CDoc* m_doc;
    bool m_transient;
    CTraces* m_traces;
    // Bytes of run memory: matrices, delay buffers, line histories.
    std::atomic<int64_t> m_memory{0};

    CTran(CDoc* doc, bool transient);
    CTran(const CTran&) = delete;
    CTran& operator=(const CTran&) = delete;
    virtual ~CTran();

    // Hands the child "Traces" to the trace list; true also when a node
    // being read has none. False for a null node.
    bool SerializeTran(CXMLNode* node, bool flag);

    // Re-entrant on one thread.
    void Lock();
    void Unlock();

private:
    TCriticalSection m_lock;
};
