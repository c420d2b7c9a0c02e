/*
 * Walks a tree of statement nodes by recursion, the node's name deciding what is done.
 * ExecuteScriptCode runs a list of children and calls itself for blocks, branches and loop bodies.
 * The outcome of a list travels up as its return value: loops use up break and continue, a switch
 * uses up only break, and return ends the lists around it too. Statement texts go through
 * ExecuteScriptCommand to the executor, while sizes and initial values go to formula. The variable
 * list works as a stack that a block cuts back when it ends.
 */
#include "ScriptInterpreter.h"

#include "Formula.h"
#include "FreqListCore.h"
#include "Globals.h"
#include "ScriptConsole.h"
#include "ScriptExecutor.h"
#include "ScriptStop.h"
#include "VarList.h"
#include "globals.h"
#include "xml.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[noreturn]] void ScriptFails(const AnsiString& message)
{
    throw std::runtime_error(message.str());
}

}  // namespace

void CScriptInterpreter::Echo(int delta, const AnsiString& text)
{
    if (!m_script_silent)
        m_console.ConsoleOut(delta, text);
}

void CScriptInterpreter::ExecuteScriptCommand(const AnsiString& text, CVarList* vars, SNumber* result)
{
    const AnsiString line = text.Trim();
    // A blank text leaves result untouched, which is why Condition and Value preset their number
    // before they call.
    if (line.IsEmpty())
        return;
    const AnsiString reply = m_executor.ExecuteScriptLine(line, vars, result);
    Echo(0, line + " :" + reply);
}

void CScriptInterpreter::EvaluateScriptExpression(const AnsiString& text, CVarList* vars, SNumber* result)
{
    // Only there to satisfy the call; the typed value that callers use arrives through result.
    double value = 0;
    // Integer arithmetic stays integer, as in the C code of Code components.
    if (!formula(text, value, m_executor.ScriptDoc(), vars, nullptr, false, m_executor.ScriptTraces(), result, false, 0,
                 true, nullptr))
        ScriptFails(m_global_errstr);
}

bool CScriptInterpreter::Condition(const AnsiString& text, CVarList* vars, SNumber& number)
{
    // A text that gives no number (a command, an empty text) counts as false.
    SetBoolNumber(&number, false);
    ExecuteScriptCommand(text, vars, &number);
    ConvertNumber(&number, nkBool);
    return number.value.b != 0;
}

int CScriptInterpreter::Value(const AnsiString& text, CVarList* vars, SNumber& number)
{
    // A label that gives no number keeps this false and so counts as 0, which matches a switch on
    // 0.
    SetBoolNumber(&number, false);
    ExecuteScriptCommand(text, vars, &number);
    ConvertNumber(&number, nkInt);
    return number.value.i;
}

// Handles the items of one declaration from left to right. Each is added before its initial value
// is evaluated and before the next item is read, so a later item can use an earlier one, as in
// "a=2" followed by "b=a+1".
void CScriptInterpreter::Declare(CXMLNode* node, int kind, CVarList* vars, int base)
{
    if (!vars)
        ScriptFails("Can't create variable");
    for (int k = 0; k < node->GetNodeCount(); ++k) {
        CXMLNode* child = node->GetNode(k);
        if (child->m_name != "v")
            continue;
        const AnsiString item = child->GetAttributeSafe("v", "").Trim();
        if (item.IsEmpty())
            continue;
        AnsiString name, value, index;
        const int code = find_equal_sign(item, name, value, index);
        const bool hasList = code == acAssign && !value.IsEmpty() && value[1] == '{';
        std::vector<AnsiString> list;
        if (hasList)
            // Split as the platform's comma text splits a line: blanks
            // separate items as commas do.
            list = freqlist::ListLines(value.SubString(2, value.Length() - 2).Trim());
        // Stays 0 for an item without an index; AddVar is then given 0 as the size.
        int size = 0;
        if (!index.IsEmpty()) {
            SNumber n;
            SetIntNumber(&n, 0);
            EvaluateScriptExpression(index, vars, &n);
            ConvertNumber(&n, nkInt);
            size = n.value.i;
            // With a list, a negative size means "as many as listed": -1 with three values gives
            // 3. A list without items gives 0 and fails in the next check.
            if (hasList && size < 0)
                size = static_cast<int>(list.size());
            if (size < 1)
                ScriptFails("Array '" + name + "' : size <= 0");
        }
        // Has to come before AddVar, or the new variable would be found as its own duplicate. The
        // search is given base, the start of the innermost block.
        if (vars->FindVar(name, base))
            ScriptFails("Variable '" + name + "' already exists");
        if (!vars->AddVar(name.c_str(), kind, size))
            ScriptFails("Can't create variable");
        // Relies on AddVar putting the new variable at the end of the list.
        const int at = vars->Count() - 1;
        if (code != acAssign)
            continue;
        // A single value goes into element 0, also when the item has a size; the other elements
        // stay as AddVar left them.
        if (!hasList) {
            SNumber n;
            SetDoubleNumber(&n, 0);
            EvaluateScriptExpression(value, vars, &n);
            ConvertNumber(&n, kind);
            CopyNumber(&vars->GetVar(at)->elements[0], &n);
            continue;
        }
        // Stops at the shorter of list and size. With size 2 and three values the third is not
        // even evaluated; with size 3 and two values the last element stays as AddVar left it.
        for (int i = 0; i < static_cast<int>(list.size()) && i < size; ++i) {
            SNumber n;
            SetDoubleNumber(&n, 0);
            EvaluateScriptExpression(list[static_cast<size_t>(i)], vars, &n);
            ConvertNumber(&n, kind);
            CopyNumber(&vars->GetVar(at)->elements[static_cast<size_t>(i)], &n);
        }
    }
}

int CScriptInterpreter::Switch(CXMLNode* node, CVarList* vars, int base, SNumber& number)
{
    Echo(2, "<switch>");
    // Copied into a plain int because the labels below are evaluated into the same number.
    const int value = Value(node->GetAttributeSafe("e", ""), vars, number);
    int chosen = -1;
    for (int k = 0; k < node->GetNodeCount(); ++k) {
        CXMLNode* child = node->GetNode(k);
        // Labels are evaluated in order up to the first match, so later ones are not executed and
        // a duplicate label is never reached.
        if (child->m_name == "case" && Value(child->GetAttributeSafe("e", ""), vars, number) == value) {
            chosen = k;
            break;
        }
    }
    if (chosen >= 0) {
        Echo(0, "<case>");
    } else {
        // Looked for only after all the case labels have failed, so default may stand anywhere
        // among them.
        for (int k = 0; k < node->GetNodeCount() && chosen < 0; ++k)
            if (node->GetNode(k)->m_name == "default")
                chosen = k;
        if (chosen < 0) {
            Echo(-2, "");
            return serNormal;
        }
        Echo(0, "<default>");
    }
    // Starts after the chosen label and runs on to the end of the switch. Later "case" and
    // "default" nodes have no branch in ExecuteScriptCode and are passed over, which gives the
    // fall-through of C.
    const int r = ExecuteScriptCode(node, chosen + 1, vars, base);
    Echo(-2, "");
    // Break ends here; continue and return belong to a loop or list further out and are handed on.
    return r == serBreak ? serNormal : r;
}

// Node names "0" and "1" are a plain statement and a block, "v0" to "v4" a declaration whose digit
// is the number kind. Other names that match no branch, such as "else", "list" and "case", are
// skipped; their owners fetch them themselves.
int CScriptInterpreter::ExecuteScriptCode(CXMLNode* node, int from, CVarList* vars, int base)
{
    if (!node)
        return serNormal;
    SNumber number;
    SetBoolNumber(&number, false);
    for (int k = from; k < node->GetNodeCount(); ++k) {
        CXMLNode* c = node->GetNode(k);
        const AnsiString& name = c->m_name;
        int r = serNormal;
        if (name == "0") {
            m_stop.Check();
            ExecuteScriptCommand(c->GetAttributeSafe("v", ""), vars, nullptr);
        } else if (name == "1") {
            // The block's own base: names declared outside it lie below n, and cutting back to n
            // drops whatever the block declared.
            const int n = vars ? vars->Count() : 0;
            r = ExecuteScriptCode(c, 0, vars, n);
            if (vars)
                vars->SetSize(n);
        } else if (name.Length() == 2 && name[1] == 'v' && name[2] >= '0' && name[2] <= '4') {
            Declare(c, name[2] - '0', vars, base);
        } else if (name == "if") {
            Echo(0, "<if>");
            if (Condition(c->GetAttributeSafe("e", ""), vars, number)) {
                // Runs all the children of the "if" node; an "else" child among them is skipped by
                // its name.
                r = ExecuteScriptCode(c, 0, vars, base);
            } else if (CXMLNode* otherwise = c->GetNode("else", 0)) {
                Echo(0, "<else>");
                r = ExecuteScriptCode(otherwise, 0, vars, base);
            }
        } else if (name == "while") {
            Echo(2, "<while>");
            for (;;) {
                // Checked on each pass as well as before each plain statement, so a loop with an
                // empty body can be stopped too.
                m_stop.Check();
                if (!Condition(c->GetAttributeSafe("e", ""), vars, number))
                    break;
                // Continue needs no branch here: the body has already ended early, and the next
                // pass tests the condition again.
                const int body = ExecuteScriptCode(c, 0, vars, base);
                if (body == serReturn)
                    return serReturn;
                if (body == serBreak)
                    break;
            }
            Echo(-2, "");
        } else if (name == "do") {
            Echo(2, "<do>");
            for (;;) {
                m_stop.Check();
                const int body = ExecuteScriptCode(c, 0, vars, base);
                if (body == serBreak)
                    break;
                if (body == serReturn)
                    return serReturn;
                // Also reached after continue, so continue cannot bypass the test at the end of
                // the loop.
                if (!Condition(c->GetAttributeSafe("e", ""), vars, number))
                    break;
            }
            Echo(-2, "");
        } else if (name == "for") {
            Echo(2, "<for>");
            ExecuteScriptCommand(c->GetAttributeSafe("e1", ""), vars, nullptr);
            for (;;) {
                m_stop.Check();
                const AnsiString test = c->GetAttributeSafe("e2", "");
                // An empty test counts as true, unlike in Condition; such a loop ends by break,
                // return, a stop request or a failure.
                if (!test.Trim().IsEmpty() && !Condition(test, vars, number))
                    break;
                const int body = ExecuteScriptCode(c, 0, vars, base);
                if (body == serBreak)
                    break;
                if (body == serReturn)
                    return serReturn;
                // Runs after continue as well, so the counter still moves on; break leaves before
                // it.
                ExecuteScriptCommand(c->GetAttributeSafe("e3", ""), vars, nullptr);
            }
            Echo(-2, "");
        } else if (name == "foreach") {
            Echo(2, "<foreach>");
            const AnsiString loopName = c->GetAttributeSafe("name", "");
            CXMLNode* list = c->GetNode("list", 0);
            for (int i = 0; list && i < list->GetNodeCount(); ++i) {
                CXMLNode* item = list->GetNode(i);
                if (item->m_name != "c")
                    continue;
                m_stop.Check();
                // The assignment is built as text: name "R1" and item "10" run "R1=10". An item is
                // evaluated when its turn comes, so it sees what earlier passes changed.
                ExecuteScriptCommand(loopName + "=" + item->GetAttributeSafe("v", ""), vars, nullptr);
                const int body = ExecuteScriptCode(c, 0, vars, base);
                if (body == serBreak)
                    break;
                if (body == serReturn)
                    return serReturn;
            }
            Echo(-2, "");
        } else if (name == "switch") {
            r = Switch(c, vars, base, number);
        } else if (name == "break") {
            Echo(0, "<break>");
            r = serBreak;
        } else if (name == "continue") {
            Echo(0, "<continue>");
            r = serContinue;
        } else if (name == "return") {
            Echo(0, "<return>");
            r = serReturn;
        }
        // Ends this list at once; the statements after it do not run, and the caller decides what
        // the outcome means.
        if (r != serNormal)
            return r;
    }
    return serNormal;
}
