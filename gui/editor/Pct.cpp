/*
 * Converts between an object's type number, its name in the file and its stored fields, with the
 * node's m_store flag choosing whether SerializePct writes or reads.
 */
#include "Pct.h"

#include "Cmps.h"
#include "xml.h"

const char* CPct::TypeName(int type)
{
    static const char* const names[] = {"",      "pict_vars", "pict_text", "pict_image", "cmp",      "label",
                                        "dot",   "gnd",       "wire",      "pict_line",  "pict_oval", "pict_rect"};
    return type >= 0 && type < 12 ? names[type] : "";
}

bool CPct::SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId)
{
    if (!node)
        return false;
    const int type = GetPctType();
    const AnsiString name = TypeName(type);
    // The base type 0 has an empty name: nothing is stored, yet the call succeeds.
    if (name.IsEmpty())
        return true;
    if (node->m_store) {
        node->CreateAttribute("type", name);
        if (withUndoId)
            node->CreateAttributeInt("undo_id", m_undo_id);
    } else {
        m_undo_id = node->GetAttributeInt("undo_id", m_undo_id);
    }
    const bool linked = type == 4 || type == 5;
    if (linked)
        m_id = node->AttributeInt("id", m_id);
    node->AttributePoint("p", m_p);
    if (node->m_store) {
        if (m_disabled)
            node->CreateAttributeBool("disabled", true);
        return true;
    }
    m_disabled = node->GetAttributeBool("disabled", false);
    // Without a list m_cmp stays unset and the caller links it, as CSheet::ReadSelection does
    // after translating ids.
    if (cmps && linked) {
        m_cmp = cmps->GetCmp(m_id);
        return m_cmp != nullptr;
    }
    return true;
}
