#include "GuiDoc.h"

void CGuiDoc::NewPrefs(bool flag)
{
    m_calls.Record(flag ? "NewPrefs true" : "NewPrefs false");
}

bool CGuiDoc::GuiDocMainCloseQuery()
{
    m_calls.Record("GuiDocMainCloseQuery");
    return m_closeAnswer;
}
