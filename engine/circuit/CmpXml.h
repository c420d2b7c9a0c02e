#pragma once
// Attribute helpers of the component serializers.

#include "Cmp.h"
#include "globalsCipher.h"
#include "xml.h"

// A safe-form text attribute by the node's direction. Reading a missing
// attribute leaves the member as it is (CXMLNode::AttributeSafe would pass
// the member through the safe decoding instead).
inline void SerializeSafe(CXMLNode* node, const AnsiString& name, AnsiString& member)
{
    if (node->m_store)
        node->CreateAttributeSafe(name, member);
    else if (const AnsiString* value = node->FindAttributeValue(name))
        member = SafeToStr(*value);
}

// Adds one line to a node's error text.
inline void AddNodeError(CXMLNode* node, const AnsiString& text)
{
    if (!node->m_error.IsEmpty())
        node->m_error += '\n';
    node->m_error += text;
}

// An index attribute by the node's direction. A stored value outside
// 0 .. count - 1 would give the element a state it cannot be in, so it is
// refused with the text who + " out of range = " + the value, and the
// member keeps its value. A missing attribute leaves it too.
inline void SerializeIndex(CXMLNode* node, const char* name, int& member, int count, const AnsiString& who)
{
    if (node->m_store) {
        node->CreateAttributeInt(name, member);
        return;
    }
    const AnsiString* text = node->FindAttributeValue(name);
    if (!text)
        return;
    const int v = text->IsEmpty() ? member : text->ToInt();
    if (v >= 0 && v < count)
        member = v;
    else if (!global_preview)
        AddNodeError(node, who + " out of range = " + *text);
}
