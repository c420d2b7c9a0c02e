#pragma once
// The script interpreter's view of the main window: its command executor
// in script mode, and the active document and result view that script
// declarations evaluate against.

#include "ScriptExecutor.h"

class TMainForm;

class CMainScriptHost : public IScriptExecutor {
public:
    explicit CMainScriptHost(TMainForm& main) : m_main(main) {}
    AnsiString ExecuteScriptLine(const AnsiString& text, CVarList* vars, SNumber* result) override;
    CExprDoc* ScriptDoc() override;
    CExprTraces* ScriptTraces() override;

private:
    TMainForm& m_main;
};
