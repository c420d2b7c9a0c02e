#include "Traces.h"

#include <memory>

namespace {
// Appends copies of the children and attributes of from to to.
void copy_content(const CXMLNode& from, CXMLNode& to)
{
    AnsiString text;
    from.WriteToString(text);
    auto root = std::make_unique<CXMLNode>();
    if (root->ExecuteNode(text, 1) <= 0)
        return;
    for (int i = 0; root->m_attributes && i + 1 < root->m_attributes->Count(); i += 2)
        to.CreateAttribute(root->m_attributes->Strings[i], root->m_attributes->Strings[i + 1]);
    while (root->GetNodeCount() > 0)
        CXMLNode::MoveNode(root->GetNode(0), root.get(), &to);
    if (!root->GetData().IsEmpty())
        to.CreateData(root->GetData());
}
}  // namespace

CTraces::~CTraces() = default;

bool CTraces::SerializeTraces(CXMLNode* node, bool)
{
    if (!node)
        return false;
    if (node->m_store) {
        if (m_kept)
            copy_content(*m_kept, *node);
        return true;
    }
    m_kept = std::make_unique<CXMLNode>(node->m_name);
    copy_content(*node, *m_kept);
    return true;
}
