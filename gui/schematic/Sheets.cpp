#include "Sheets.h"

#include "Pcts.h"
#include "Sheet.h"
#include "xml.h"

CSheets::CSheets(CGuiDoc* doc) : m_doc(doc), m_sheets(new TList) {}

CSheets::~CSheets()
{
    // Each leaves the list once destroyed: the sheets before it count
    // labels over the list when they go.
    for (int i = m_sheets->Count() - 1; i >= 0; --i) {
        delete static_cast<CSheet*>(m_sheets->Items[i]);
        m_sheets->Delete(i);
    }
    delete m_sheets;
}

CSheet* CSheets::GetSheet(int index) const
{
    const int i = index < 0 ? m_active : index;
    return i >= 0 && i < m_sheets->Count() ? static_cast<CSheet*>(m_sheets->Items[i]) : nullptr;
}

CSheet* CSheets::NewSheet()
{
    CSheet* sheet = CreateSheet(m_doc);
    if (!sheet)
        return nullptr;
    sheet->m_name = "Sheet1";
    m_active = m_sheets->Add(sheet);
    return sheet;
}

void CSheets::AddSheet(const AnsiString& name)
{
    if (CSheet* sheet = NewSheet())
        sheet->m_name = name;
}

void CSheets::MoveSheet(bool left)
{
    const int other = m_active + (left ? -1 : 1);
    if (!GetSheet(-1) || other < 0 || other >= GetCount())
        return;
    m_sheets->Exchange(m_active, other);
    m_active = other;
}

void CSheets::DeleteSheet()
{
    CSheet* sheet = GetSheet(-1);
    if (!sheet)
        return;
    // Destroyed while still listed: its labels count when it decides which
    // net components go with it.
    delete sheet;
    m_sheets->Delete(m_active);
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
    // A value outside the list would leave no sheet to draw or edit.
    m_active = node->GetAttributeInt("activeSheet", 0);
    if (m_active < 0 || m_active >= GetCount())
        m_active = GetCount() > 0 ? 0 : -1;
    return true;
}
