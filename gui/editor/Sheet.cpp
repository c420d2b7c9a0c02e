#include "Sheet.h"

#include "Curs.h"
#include "Pct.h"
#include "Pcts.h"
#include "VC.h"
#include "globals.h"
#include "xml.h"

CSheet::CSheet(CGuiDoc* doc)
    : m_doc(doc), m_vc(new CVC), m_curs(new CCurs), m_pcts(new CPcts(doc)), m_id(GetUniqueHandle())
{
}

CSheet::~CSheet()
{
    delete m_pcts;
    delete m_curs;
    delete m_vc;
}

CPct* CSheet::GetPct(int index) const
{
    return m_pcts->GetPct(index);
}

void CSheet::SelectCmp(TCanvas*, int id, bool select)
{
    m_calls.Record("SelectCmp " + std::to_string(id) + (select ? " true" : " false"));
    m_pcts->Select(false);
    if (!select)
        return;
    for (int i = 0; i < m_pcts->GetCount(); ++i) {
        CPct* p = m_pcts->GetPct(i);
        if (p->m_cmp && p->m_id == id)
            p->m_selected = true;
    }
}

void CSheet::UnselectAll(TCanvas*)
{
    m_pcts->Select(false);
}

void CSheet::CursToCenter()
{
    ++m_vc->m_centred;
}

bool CSheet::SerializeSheet(CXMLNode* node)
{
    if (!node)
        return false;
    m_kept.Serialize(node);
    if (node->m_store)
        node->SetAttribute("name", m_name);
    else
        m_name = node->GetAttribute("name", "Sheet1");
    return true;
}
