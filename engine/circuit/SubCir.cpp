// CSubCir: the subcircuit texts of a component and their parameter table.

#include "SubCir.h"

#include "Cmp.h"
#include "CmpXml.h"
#include "Cmps.h"
#include "globals.h"
#include "xml.h"

#include <memory>
#include <new>
#include <utility>

CSubCir::~CSubCir()
{
    ClearSubCir();
}

// Drops only what loading produced. The file name, labels, Cmd and IC texts and the parameter
// table stay, so the subcircuit can be loaded again from them.
void CSubCir::ClearSubCir()
{
    delete m_cmps;
    m_cmps = nullptr;
    m_saved_nodes.clear();
    m_saved_nodes.shrink_to_fit();
    m_loaded_file = AnsiString();
    m_resolved_file = AnsiString();
    m_read_errors = AnsiString();
}

// Labels and pin names are complete before any row takes a pointer to them, because growing either
// vector afterwards could move its strings and leave the rows dangling. Existing label texts are
// discarded, and a negative pin count becomes 0.
void CSubCir::CreateSubCir(int pins)
{
    ClearSubCir();
    if (pins < 0)
        pins = 0;
    m_params.clear();
    m_pin_names.clear();
    m_labels.assign(static_cast<size_t>(pins), AnsiString());
    m_pin_count = pins;
    if (!m_no_label_params) {
        m_pin_names.reserve(static_cast<size_t>(pins));
        for (int j = 1; j <= pins; ++j)
            m_pin_names.push_back("Pin" + std::to_string(j));
    }
    // The 4 covers File, Cmd, IC and the closing empty row: two pins with label rows give 2 + 4 =
    // 6. Without label rows the labels still exist and are still serialized.
    m_params.reserve(m_pin_names.size() + 4);
    m_params.emplace_back(8, "File", "");
    m_params.back().m_ptr = &m_file;
    for (size_t j = 0; j < m_pin_names.size(); ++j) {
        m_params.emplace_back(1, m_pin_names[j].c_str(), "");
        m_params.back().m_ptr = &m_labels[j];
    }
    m_params.emplace_back(3, "Cmd", "");
    m_params.back().m_ptr = &m_cmd;
    m_params.emplace_back(3, "IC", "");
    m_params.back().m_ptr = &m_ic;
    m_params.emplace_back();
}

bool CSubCir::SerializeSubCir(CXMLNode* node)
{
    if (!node)
        return false;
    CXMLNode* sub = node->Node("SubCir");
    if (!sub)
        return false;
    SerializeSafe(sub, "file", m_file);
    // Before the first CreateSubCir m_pin_count is -1, so no label is read or written. Attribute
    // numbers start at 1 and vector indices at 0: "label1" is m_labels[0].
    for (int j = 1; j <= m_pin_count && j <= static_cast<int>(m_labels.size()); ++j)
        SerializeSafe(sub, "label" + AnsiString(j), m_labels[static_cast<size_t>(j - 1)]);
    SerializeSafe(sub, "cmd", m_cmd);
    SerializeSafe(sub, "ic", m_ic);
    return true;
}

bool CSubCir::LoadAttachment(CDocBase* doc)
{
    ClearSubCir();
    if (!m_owner || m_owner->m_attachment.IsEmpty())
        return false;
    CXMLNode root("ZQ9");
    const int p = CXMLNode::FindNode(m_owner->m_attachment, "ZQ9");
    if (p < 1 || root.ExecuteNode(m_owner->m_attachment, p) < 0)
        return false;
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    CXMLNode* cir = doc_node ? doc_node->GetNode("Cir", 0) : nullptr;
    CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
    if (!cmps)
        return false;
    m_cmps = new (std::nothrow) CCmps(doc);
    if (!m_cmps)
        return false;
    // The owner and the element set are assigned before SerializeCmps, so they are already in
    // place while the components are read.
    m_cmps->m_owner_sub = this;
    if (m_owner->m_list)
        m_cmps->m_elemset = m_owner->m_list->m_elemset;
    m_cmps->SerializeCmps(cmps);
    return true;
}

// Nested subcircuits are saved by recursion, and each level puts its component's name in front. An
// entry e of C1 inside X1 becomes "C1.e" in X1's text and "X1.C1.e" one level further out. With
// nothing loaded, m_ic is left empty.
AnsiString CSubCir::SaveSubCirIC()
{
    m_ic = AnsiString();
    if (!m_cmps)
        return m_ic;
    m_cmps->SaveCmpsIC();
    for (int i = 0; i < m_cmps->GetCount(); ++i) {
        CCmp* cmp = m_cmps->GetAt(i);
        if (cmp->IsDisabled())
            continue;
        const AnsiString text = cmp->m_model == mn_SubCir ? cmp->m_subcir.SaveSubCirIC() : cmp->SaveIC(true);
        if (text.IsEmpty())
            continue;
        for (int k = 0; k < get_csv_count(text); ++k)
            add_csv(m_ic, AnsiString(), cmp->m_name + "." + get_csv(text, k));
    }
    return m_ic;
}

size_t CSubCir::NodeTotal() const
{
    size_t total = 0;
    for (int i = 0; m_cmps && i < m_cmps->GetCount(); ++i)
        if (m_cmps->GetAt(i)->m_node_count > 0)
            total += static_cast<size_t>(m_cmps->GetAt(i)->m_node_count);
    return total;
}

void CSubCir::SwapLoadedNodes()
{
    // The sizes must agree before anything is exchanged, since j runs through m_saved_nodes
    // without a check of its own. NodeTotal skips components without a positive node count, just
    // as the inner loop does. Being a plain swap, a second call undoes the first.
    if (!m_cmps || m_saved_nodes.size() != NodeTotal())
        return;
    size_t j = 0;
    for (int i = 0; i < m_cmps->GetCount(); ++i) {
        CCmp* cmp = m_cmps->GetAt(i);
        for (int k = 0; k < cmp->m_node_count; ++k)
            std::swap(cmp->m_nodes[static_cast<size_t>(k)], m_saved_nodes[j++]);
    }
}
