#include "GuiTran.h"

#include "Doc.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

CGuiTran::CGuiTran(CGuiDoc* doc, bool isTran)
    : m_doc(doc),
      m_tran(isTran ? doc->m_doc->m_tran : doc->m_doc->m_freq),
      m_traces(m_tran->m_traces),
      m_isTran(isTran),
      m_winSettings(isTran ? doc->m_tranSettings : doc->m_freqSettings),
      m_cursor1(new CTranCurs(true)),
      m_cursor2(new CTranCurs(false))
{
    m_scale = m_winSettings->m_scale;
    m_cursor1->m_active = true;
    m_cursor1->m_pos = isTran ? 0.3 : 100;
    m_cursor2->m_pos = isTran ? 0.6 : 10000;
}

CGuiTran::~CGuiTran()
{
    delete m_cursor1;
    delete m_cursor2;
}

void CGuiTran::NewPrefs(bool recolour)
{
    m_calls.Record(recolour ? "NewPrefs true" : "NewPrefs false");
    if (!recolour)
        return;
    m_tran->Lock();
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_color = TranTraceColor[static_cast<size_t>(i % 8)];
    m_tran->Unlock();
}

bool CGuiTran::SerializeGuiTran(CXMLNode* node)
{
    if (!node)
        return false;
    m_kept.Serialize(node);
    return true;
}

void CGuiTran::DrawTran(bool full)
{
    m_calls.Record(full ? "DrawTran true" : "DrawTran false");
}

bool CGuiTran::RecalcMath()
{
    m_calls.Record("RecalcMath");
    return m_recalcAnswer;
}

void CGuiTran::DataChanged()
{
    m_calls.Record("DataChanged");
}
