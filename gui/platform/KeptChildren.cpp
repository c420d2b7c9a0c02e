/*
 * Keeps chosen child nodes as text on a load and rebuilds them under the node on a store.
 */
#include "KeptChildren.h"

#include "xml.h"

#include <algorithm>

namespace ui {

void CKeptChildren::Serialize(CXMLNode* node)
{
    if (!node)
        return;
    if (!node->m_store) {
        // A new load replaces what an earlier one kept.
        m_kept.clear();
        for (int i = 0; i < node->GetNodeCount(); ++i) {
            CXMLNode* child = node->GetNode(i);
            if (std::find(m_names.begin(), m_names.end(), child->m_name.str()) == m_names.end())
                continue;
            AnsiString text;
            child->WriteToString(text);
            m_kept.push_back(text);
        }
        return;
    }
    for (const AnsiString& text : m_kept) {
        CXMLNode copy;
        if (copy.ExecuteNode(text, 1) <= 0)
            continue;
        CXMLNode* child = node->CreateNode(copy.m_name);
        // Names and values alternate in one list: four strings make the pairs 0, 1 and 2, 3.
        for (int i = 0; copy.m_attributes && i + 1 < copy.m_attributes->Count(); i += 2)
            child->CreateAttribute(copy.m_attributes->Strings[i], copy.m_attributes->Strings[i + 1]);
        child->m_data = copy.m_data;
        // Takes index 0 each time, since every move shortens the list of copy.
        while (copy.GetNodeCount() > 0)
            CXMLNode::MoveNode(copy.GetNode(0), &copy, child);
    }
}

}  // namespace ui
