#pragma once
// What the script interpreter needs of the program: the command executor
// for every statement, condition and label, and what declarations are
// evaluated against. Failures are std::runtime_error with the message; a
// stop request is one with an empty message.

#include "AnsiString.h"

class CExprDoc;
class CExprTraces;
class CVarList;
struct SNumber;

class IScriptExecutor {
public:
    virtual ~IScriptExecutor() = default;
    // One script statement (the executor's script mode): its reply. When
    // result is given, the value of an expression or assignment goes into
    // it; command words leave it alone.
    virtual AnsiString ExecuteScriptLine(const AnsiString& text, CVarList* vars, SNumber* result) = 0;
    // The active document's engine document and the active result view's
    // trace list; null when there is none.
    virtual CExprDoc* ScriptDoc() = 0;
    virtual CExprTraces* ScriptTraces() = 0;
};
