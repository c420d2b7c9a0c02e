#pragma once
// Attribute helpers of the component serializers.

#include "xml.h"

// A safe-form text attribute by the node's direction. Reading a missing
// attribute leaves the member as it is (CXMLNode::AttributeSafe would pass
// the member through the safe decoding instead).
inline void SerializeSafe(CXMLNode* node, const AnsiString& name, AnsiString& member)
{
    if (node->m_store)
        node->CreateAttributeSafe(name, member);
    else if (node->AttributeExists(name))
        member = node->GetAttributeSafe(name, AnsiString());
}

// Adds one line to a node's error text.
inline void AddNodeError(CXMLNode* node, const AnsiString& text)
{
    if (!node->m_error.IsEmpty())
        node->m_error += '\n';
    node->m_error += text;
}
