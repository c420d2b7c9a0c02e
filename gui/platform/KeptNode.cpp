/*
 * Keeps a window's saved XML as text: a node without a store is written into m_text, and any other
 * node gets that text parsed back into its attributes, data and children.
 */
#include "KeptNode.h"

#include "xml.h"

namespace ui {

void CKeptNode::Serialize(CXMLNode* node)
{
    if (!node)
        return;
    if (!node->m_store) {
        m_text = AnsiString();
        node->WriteToString(m_text);
        return;
    }
    if (m_text.IsEmpty())
        return;
    CXMLNode copy;
    if (copy.ExecuteNode(m_text, 1) <= 0)
        return;
    // Names and values alternate, so i steps by two.
    for (int i = 0; copy.m_attributes && i + 1 < copy.m_attributes->Count(); i += 2)
        node->CreateAttribute(copy.m_attributes->Strings[i], copy.m_attributes->Strings[i + 1]);
    if (!copy.m_data.IsEmpty())
        node->m_data = copy.m_data;
    while (copy.GetNodeCount() > 0)
        CXMLNode::MoveNode(copy.GetNode(0), &copy, node);
}

}  // namespace ui
