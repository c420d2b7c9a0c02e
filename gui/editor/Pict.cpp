/*
 * Stores or loads a picture's common fields; the component list is not used.
 */
#include "Pict.h"

#include "xml.h"

bool CPict::SerializePct(CXMLNode* node, CCmps*, bool withUndoId)
{
    if (!node)
        return false;
    SerializeHead(node, withUndoId);
    node->AttributePoint("p", m_p);
    SerializeDisabled(node);
    return true;
}
