/*
 * Forwards script lines to the main window's command executor in script mode, and looks up the
 * active document and view afresh at each call, giving nullptr when there is none.
 */
#include "MainScriptHost.h"

#include "CommandWords.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Traces.h"

AnsiString CMainScriptHost::ExecuteScriptLine(const AnsiString& text, CVarList* vars, SNumber* result)
{
    return m_main.ExecuteCommand(cmScript, text, vars, result);
}

CExprDoc* CMainScriptHost::ScriptDoc()
{
    return m_main.m_activeGuiDoc ? m_main.m_activeGuiDoc->m_doc : nullptr;
}

CExprTraces* CMainScriptHost::ScriptTraces()
{
    CGuiTran* view = m_main.GetActiveGuiTran();
    return view ? view->m_traces : nullptr;
}
