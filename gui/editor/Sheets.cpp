/*
 * Owns a document's sheets in a TList and tracks the active one by its index. A new sheet becomes
 * active as soon as it is added. GetSheet serves the other methods: a negative index means the
 * active sheet, and an index outside the list gives null.
 */
#include "Sheets.h"

#include "Pcts.h"
#include "Sheet.h"
#include "xml.h"

CSheets::CSheets(CGuiDoc* doc) : m_doc(doc), m_sheets(new TList) {}

CSheets::~CSheets()
{
    for (int i = m_sheets->Count() - 1; i >= 0; --i)
        delete static_cast<CSheet*>(m_sheets->Items[i]);
    delete m_sheets;
}

CSheet* CSheets::GetSheet(int index) const
{
    const int i = index < 0 ? m_active : index;
    return i >= 0 && i < m_sheets->Count() ? static_cast<CSheet*>(m_sheets->Items[i]) : nullptr;
}

CSheet* CSheets::NewSheet()
{
    auto* sheet = new CSheet(m_doc);
    sheet->m_name = "Sheet1";
    m_active = m_sheets->Add(sheet);
    return sheet;
}

void CSheets::AddSheet(const AnsiString& name)
{
    NewSheet()->m_name = name;
}

void CSheets::DeleteSheet()
{
    CSheet* sheet = GetSheet(-1);
    if (!sheet)
        return;
    m_sheets->Delete(m_active);
    delete sheet;
    // The next sheet has already moved into the freed slot, so at index 0 the index stays;
    // GetSheet gives null once the list is empty.
    if (m_active > 0)
        --m_active;
}

bool CSheets::SerializeSheets(CXMLNode* node)
{
    if (!node)
        return false;
    if (node->m_store) {
        node->CreateAttributeInt("activeSheet", m_active);
        for (int i = 0; i < GetCount(); ++i)
            GetSheet(i)->SerializeSheet(node->CreateNode("Sheet"));
        return true;
    }
    DeleteSheet();
    for (int i = 0; i < node->GetNodeCount(); ++i) {
        CXMLNode* child = node->GetNode(i);
        if (child->m_name == "Sheet")
            NewSheet()->SerializeSheet(child);
    }
    m_active = node->GetAttributeInt("activeSheet", 0);
    return true;
}
