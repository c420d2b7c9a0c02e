#pragma once
// Runs a compiled script tree: declarations and control statements here,
// every other statement, condition, label and loop header through the
// command executor. Echoes what it runs unless m_script_silent is set.
// Failures (and the stop request, with an empty message) are
// std::runtime_error thrown out of the whole run.

#include "AnsiString.h"

class CScriptStop;
class CVarList;
class CXMLNode;
class IScriptConsole;
class IScriptExecutor;
struct SNumber;

// The outcome of a statement list.
enum ScriptExecResult { serNormal = 0, serContinue = 1, serBreak = 2, serReturn = 3 };

class CScriptInterpreter {
public:
    CScriptInterpreter(IScriptExecutor& executor, IScriptConsole& console, const CScriptStop& stop)
        : m_executor(executor), m_console(console), m_stop(stop)
    {
    }

    // The children of node from index from on; base is the variable count
    // when the innermost block began. A null node gives serNormal.
    int ExecuteScriptCode(CXMLNode* node, int from, CVarList* vars, int base);
    // One statement through the executor, echoed with its reply; an empty
    // text does nothing.
    void ExecuteScriptCommand(const AnsiString& text, CVarList* vars, SNumber* result);
    // A declaration's size or initial value, evaluated by the interpreter.
    void EvaluateScriptExpression(const AnsiString& text, CVarList* vars, SNumber* result);

private:
    void Echo(int delta, const AnsiString& text);
    // A condition or label through the executor into number, false first.
    bool Condition(const AnsiString& text, CVarList* vars, SNumber& number);
    int Value(const AnsiString& text, CVarList* vars, SNumber& number);
    void Declare(CXMLNode* node, int kind, CVarList* vars, int base);
    int Switch(CXMLNode* node, CVarList* vars, int base, SNumber& number);

    IScriptExecutor& m_executor;
    IScriptConsole& m_console;
    const CScriptStop& m_stop;
};
