#pragma once
// CTraces: the trace list of one run data store.
//
// Until the traces themselves are read, the list keeps the "Traces" node of
// the schematic as it was read and writes it back unchanged, so that
// opening and saving a schematic never loses its trace descriptions.

#include "xml.h"

#include <memory>

class CTran;

class CTraces {
public:
    CTran* m_tran;

    explicit CTraces(CTran* tran) : m_tran(tran) {}
    CTraces(const CTraces&) = delete;
    CTraces& operator=(const CTraces&) = delete;
    virtual ~CTraces();

    // Reads or writes the children of node by its direction; flag asks for
    // the run data too (none is kept yet).
    bool SerializeTraces(CXMLNode* node, bool flag);

private:
    std::unique_ptr<CXMLNode> m_kept;  // the node as read
};
