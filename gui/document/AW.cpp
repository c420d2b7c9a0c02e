/*
 * Reads or writes a pane's two saved settings; absent nodes change nothing.
 */
#include "AW.h"

#include "xml.h"

void CAW::SerializeAW(CXMLNode* node)
{
    if (!node)
        return;
    m_ratio = node->AttributeDouble("ratio", m_ratio);
    m_separated = node->AttributeBool("separated", m_separated);
}
