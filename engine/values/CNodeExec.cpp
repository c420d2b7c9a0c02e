// Running a C-code tree against a variable table.

#include "CNode.h"

#include "Formula.h"
#include "TStringList.h"
#include "globals.h"

#include <cstdint>
#include <exception>
#include <new>

namespace {

// As deep as the parser goes; chained assignments count too.
constexpr int kCNodeExecMaxNesting = 500;
// Loops look at the stop request and the clock this often.
constexpr int64_t kCheckCycles = 100;

const char kTooDeep[] = "Syntax error: nesting too deep";

// One run: the table and the world that every evaluation of it uses.
class CRun {
public:
    // The document comes from the solver, so it is null whenever the solver is.
    CRun(const CCNode& start, CVarList* vars)
        : m_vars(vars), m_calc(start.calc), m_cmps(start.cmps), m_doc(start.calc ? start.calc->CodeDoc() : nullptr)
    {
    }

    // ExecuteCCode, ExecuteCCommand and CreateCVariable ask this first, because command and
    // declare use m_vars and loop_check uses m_calc without testing for null.
    bool ready()
    {
        // Without a solver there is no stop request and no time-out, so a
        // loop could never be ended.
        if (!m_calc || !m_vars)
            return fail("C code run without a solver or variable table");
        return true;
    }

    // Gives erDone when the children ran through. erBreak, erContinue and erReturn travel outwards
    // until a loop, a switch or the caller takes them.
    int list(const CCNode& n, int first, int scope, int depth);
    // Here depth counts chained assignments, not statements, so list() starts each text at 0.
    // result may be null.
    bool command(const AnsiString& text, SNumber* result, int depth);
    bool declare(const AnsiString& text, int kind, int scope);
    bool eval(const AnsiString& text, SNumber* result)
    {
        // r is dropped: the typed value goes to result, which may be null. The call allows
        // component functions, passes no traces and asks for integer arithmetic.
        double r;
        if (!formula(text, r, m_doc, m_vars, m_cmps, true, nullptr, result, false, 0, true, nullptr))
            return fail(m_global_errstr);
        return true;
    }

    // Returns false in every case, so that callers can write "return fail(...)".
    bool fail(const AnsiString& message)
    {
        if (&message != &m_global_errstr)
            m_global_errstr = message;
        if (m_calc)
            m_calc->SetError(message);
        return false;
    }

private:
    bool scalar(SNumber& n, int kind)
    {
        if (n.kind < nkComplex || n.kind > nkBool) {
            if (n.kind == nkArray && n.value.var)
                return fail("Missing index of array '" + AnsiString(n.value.var->name) + "'");
            return fail("Missing index of array");
        }
        ConvertNumber(&n, kind);
        return true;
    }
    bool command_int(const AnsiString& text, int& out)
    {
        // Goes through command and not eval, so a switch value may itself be an assignment, as in
        // switch (a = 3).
        SNumber n{};
        if (!command(text, &n, 0) || !scalar(n, nkInt))
            return false;
        out = n.value.i;
        return true;
    }
    bool condition(const AnsiString& text, bool& out)
    {
        SNumber n{};
        if (!command(text, &n, 0) || !scalar(n, nkBool))
            return false;
        out = n.value.b != 0;
        return true;
    }
    // An index or a size goes straight to eval, so it can't be an assignment with "=".
    bool eval_int(const AnsiString& text, int& out)
    {
        SNumber n{};
        if (!eval(text, &n) || !scalar(n, nkInt))
            return false;
        out = n.value.i;
        return true;
    }
    bool loop_check(const char* word, int64_t cycle);
    int run_switch(const CCNode& c, int scope, int depth);

    CVarList* m_vars;
    CCodeCalc* m_calc;
    CExprCmps* m_cmps;
    CExprDoc* m_doc;
};

// False makes the loop return erError, for a stop as for a time-out. The stop is asked for first,
// so when both hold no time-out is reported.
bool CRun::loop_check(const char* word, int64_t cycle)
{
    if (m_calc->CodeStopRequest()) {
        m_calc->ClearError();  // a quiet stop
        return false;
    }
    if (!m_calc->IsTimeout())
        return true;
    AnsiString text;
    text.sprintf("'%s' loop time-out at cycle %lld", word, static_cast<long long>(cycle));
    return fail(text);
}

// Two searches set entry, the index of the label to start from, and list() runs the children
// behind it. erBreak ends here, while erContinue and erReturn go on to the enclosing statements.
int CRun::run_switch(const CCNode& c, int scope, int depth)
{
    int value;
    if (!command_int(c.text1, value))
        return erError;
    int entry = -1;
    // Ends at the first match, so later labels aren't evaluated. With labels 1, 2, 2 at indexes 0,
    // 1, 2 and the value 2, entry becomes 1.
    for (int i = 0; i < c.GetCNodeCount() && entry < 0; ++i) {
        const CCNode* label = c.GetCNode(i);
        if (!label || label->kind != cnCase)
            continue;
        C_error_position = label->pos;
        int v;
        if (!command_int(label->text1, v))
            return erError;
        if (v == value)
            entry = i;
    }
    // The default label counts only after every case has failed, wherever it stands among them.
    for (int i = 0; i < c.GetCNodeCount() && entry < 0; ++i) {
        const CCNode* label = c.GetCNode(i);
        if (label && label->kind == cnDefault) {
            C_error_position = label->pos;
            entry = i;
        }
    }
    if (entry < 0)
        return erDone;
    // The labels after the entry are passed over: fall-through.
    const int r = list(c, entry + 1, scope, depth + 1);
    return r == erBreak ? erDone : r;
}

// depth counts the statements that enclose n's children.
int CRun::list(const CCNode& n, int first, int scope, int depth)
{
    if (depth > kCNodeExecMaxNesting) {
                 fail(kTooDeep);
        return erError;
    }
    // A negative first is taken as 0. One past the end runs nothing and gives erDone, as when the
    // matching label is the last child of its switch.
    for (int i = first < 0 ? 0 : first; i < n.GetCNodeCount(); ++i) {
        const CCNode* c = n.GetCNode(i);
        if (!c)
            continue;
        C_error_position = c->pos;
        switch (c->kind) {
        case cnBlock: {
            // k is both the scope for declarations inside the block and the size the table is cut
            // back to. With 3 variables on entry and 2 declared inside, the table grows to 5 and
            // returns to 3.
            const int k = m_vars->Count();
            const int r = list(*c, 0, k, depth + 1);
            if (r == erError)
                return r;
            // Comes before the test of r, so that break, continue and return drop the block's
            // variables too. After an error the table stays as it is.
            m_vars->SetSize(k);
            if (r != erDone)
                return r;
            break;
        }
        case cnComplex:
        case cnDouble:
        case cnInt64:
        case cnInt:
        case cnBool:
            for (int j = 0; j < c->GetCNodeCount(); ++j) {
                const CCNode* d = c->GetCNode(j);
                // The node kinds lie 2 above the matching number kinds, so both enumerations must
                // keep the same order.
                if (d && !declare(d->text1, c->kind - 2, scope))
                    return erError;
            }
            break;
        case cnSwitch: {
            const int r = run_switch(*c, scope, depth);
            if (r != erDone)
                return r;
            break;
        }
        case cnIf: {
            bool b;
            if (!condition(c->text1, b))
                return erError;
            int r = erDone;
            if (b) {
                // The else part is a child of the same node; when this branch runs, the default
                // case below passes over it.
                r = list(*c, 0, scope, depth + 1);
            } else if (const CCNode* other = c->GetCNodeType(cnElse)) {
                C_error_position = other->pos;
                r = list(*other, 0, scope, depth + 1);
            }
            if (r != erDone)
                return r;
            break;
        }
        // A loop's condition and step belong to the loop: an error in them
        // names the loop's line, not the body's last statement.
        case cnWhile:
            // Counting from 1 puts the first loop_check at cycle 100. erContinue from the body
            // needs no test of its own: it just leads to the next cycle.
            for (int64_t cycle = 1;; ++cycle) {
                C_error_position = c->pos;
                if (cycle % kCheckCycles == 0 && !loop_check("while", cycle))
                    return erError;
                bool b;
                if (!condition(c->text1, b))
                    return erError;
                if (!b)
                    break;
                const int r = list(*c, 0, scope, depth + 1);
                if (r == erError || r == erReturn)
                    return r;
                if (r == erBreak)
                    break;
            }
            break;
        case cnDo:
            for (int64_t cycle = 1;; ++cycle) {
                if (cycle % kCheckCycles == 0) {
                    C_error_position = c->pos;
                    if (!loop_check("do", cycle))
                        return erError;
                }
                const int r = list(*c, 0, scope, depth + 1);
                if (r == erError || r == erReturn)
                    return r;
                if (r == erBreak)
                    break;
                // Reached after erContinue as well, so continue goes on to the condition, as in C.
                C_error_position = c->pos;
                bool b;
                if (!condition(c->text1, b))
                    return erError;
                if (!b)
                    break;
            }
            break;
        case cnFor:
            if (!command(c->text1, nullptr, 0))
                return erError;
            for (int64_t cycle = 1;; ++cycle) {
                C_error_position = c->pos;
                if (cycle % kCheckCycles == 0 && !loop_check("for", cycle))
                    return erError;
                // Without a condition the loop runs until a break, a return, an error, a stop or
                // the time-out.
                if (!c->text2.IsEmpty()) {
                    bool b;
                    if (!condition(c->text2, b))
                        return erError;
                    if (!b)
                        break;
                }
                const int r = list(*c, 0, scope, depth + 1);
                if (r == erError || r == erReturn)
                    return r;
                if (r == erBreak)
                    break;
                // continue arrives here too, so the step runs before the next condition.
                C_error_position = c->pos;
                if (!command(c->text3, nullptr, 0))
                    return erError;
            }
            break;
        case cnBreak: return erBreak;
        case cnContinue: return erContinue;
        case cnReturn: return erReturn;
        case cnStatement:
            if (!command(c->text1, nullptr, 0))
                return erError;
            break;
        default: break;  // declarators, labels, else, init, main
        }
    }
    return erDone;
}

bool CRun::command(const AnsiString& text, SNumber* result, int depth)
{
    if (depth > kCNodeExecMaxNesting)
        return fail(kTooDeep);
    const AnsiString t = text.Trim();
    // The empty parts of a for statement end here as successes, and result keeps what the caller
    // put into it.
    if (t.IsEmpty())
        return true;
    AnsiString name, value, index;
    const int code = find_equal_sign(t, name, value, index);
    if (code == acNone)
        return eval(t, result);

    // Looked up before the right side is evaluated, so an unknown target fails before the right
    // side can change anything.
    SVar* var = m_vars->FindVar(name, 0);
    if (!var)
        return fail("Variable '" + name + "' not found");
    // An index, not a pointer, is kept across the evaluations below. The subtraction needs the
    // variables to lie in one contiguous array.
    const int slot = static_cast<int>(var - m_vars->GetVar(0));

    // a = b = 5 assigns b first.
    SNumber v{};
    // This 0.0 is what gets assigned when the right side is empty.
    SetDoubleNumber(&v, 0.0);
    if (!command(value, &v, depth + 1))
        return false;

    int element = 0;
    // The index is read after the right side: with i at 0, a[i] = i = 2 first sets i to 2 and then
    // writes a[2].
    if (!index.IsEmpty()) {
        if (!eval_int(index, element))
            return false;
    }
    var = m_vars->GetVar(slot);
    if (!var)
        return fail("Variable '" + name + "' not found");
    if (element < 0)
        return fail(AnsiString(var->name) + ": negative array index");
    // The index must lie inside both the declared size and the storage that exists. Negative
    // values are gone by now, so the cast to size_t can't wrap.
    if (!index.IsEmpty() && (element >= var->size || static_cast<size_t>(element) >= var->elements.size()))
        return fail(AnsiString(var->name) + ": array index too high");
    SNumber* target = &var->elements[static_cast<size_t>(element)];
    if (!calc_assignment_operator(code, target, &v))
        return fail(m_global_errstr);
    // Hands out the target after the operation, not v: with a at 3, b = a += 2 gives b the value
    // 5.
    if (result)
        *result = *target;
    return true;
}

bool CRun::declare(const AnsiString& text, int kind, int scope)
{
    const AnsiString t = text.Trim();
    if (t.IsEmpty())
        return true;
    if (kind < nkComplex || kind > nkBool)
        return fail("Can't create variable");
    AnsiString name, value, index;
    const int code = find_equal_sign(t, name, value, index);

    TStringList list;
    // AnsiString counts characters from 1, so value[1] is the first one and must not be read from
    // an empty string.
    const bool has_list = code == acAssign && !value.IsEmpty() && value[1] == '{';
    if (has_list) {
        // Cutting off the last character would otherwise drop a value.
        if (value[value.Length()] != '}')
            return fail("Syntax error: '}' not found");
        // For "{1, 2, 3}", 9 characters long, SubString(2, 7) leaves "1, 2, 3".
        SetStringListCommaText(&list, value.SubString(2, value.Length() - 2).Trim());
    }

    int size = 0;
    if (!index.IsEmpty()) {
        if (!eval_int(index, size))
            return false;
        // A negative size asks for the length of the list: a[-1] = {1, 2, 3} gets 3 elements.
        if (size < 0 && has_list)
            size = list.Count();
        if (size < 1)
            return fail("Array '" + name + "' : size <= 0");
    }
    if (m_vars->FindVar(name, scope))
        return fail("Variable '" + name + "' already exists");
    if (!m_vars->AddVar(name.c_str(), kind, size))
        return fail("Can't create variable");
    if (code != acAssign)
        return true;  // a compound operator in a declarator is ignored

    const int slot = m_vars->Count() - 1;
    // Surplus list values are ignored and missing ones leave their elements untouched: {1, 2, 3}
    // fills both elements of a[2] and the first 3 of a[5].
    const int count = has_list ? (list.Count() < size ? list.Count() : size) : 1;
    for (int i = 0; i < count; ++i) {
        SNumber n{};
        if (!eval(has_list ? list.Strings[i] : value, &n) || !scalar(n, kind))
            return false;
        m_vars->GetVar(slot)->elements[static_cast<size_t>(i)] = n;
    }
    return true;
}

// emList runs the node's own children from first; emInit and emMain pick a child block and ignore
// first. Other modes do nothing and succeed.
int run_guarded(CRun& run, const CCNode& node, int first, int scope, int mode)
{
    if (!run.ready())
        return erError;
    if (mode == emList)
        return run.list(node, first, scope, 0);
    if (mode != emInit && mode != emMain)
        return erDone;
    const CCNode* block = node.GetCNodeType(mode == emInit ? cnInit : cnMain);
    if (!block)
        return erDone;
    C_error_position = block->pos;
    // break, continue and return all just end the block.
    return run.list(*block, 0, scope, 1) == erError ? erError : erDone;
}

// Memory can run out in any text operation of a run.
template <class F>
auto guarded(CRun& run, F f, decltype(f()) failed)
{
    // bad_alloc derives from std::exception, so its handler has to come first.
    try {
        return f();
    } catch (const std::bad_alloc&) {
        run.fail("No enough memory");
    } catch (const std::exception& e) {
        run.fail(e.what());
    }
    return failed;
}

}  // namespace

int CCNode::ExecuteCCode(int first, CVarList* vars, int scope, int mode)
{
    // Clears the position of an earlier run, so that a failure before the first statement doesn't
    // point at an old one.
    C_error_position = 0;
    CRun run(*this, vars);
    return guarded(run, [&] { return run_guarded(run, *this, first, scope, mode); }, static_cast<int>(erError));
}

bool CCNode::ExecuteCCommand(const AnsiString& text, CVarList* vars, SNumber* result)
{
    CRun run(*this, vars);
    return guarded(run, [&] { return run.ready() && run.command(text, result, 0); }, false);
}

bool CCNode::CreateCVariable(const AnsiString& text, int kind_, CVarList* vars, int scope)
{
    CRun run(*this, vars);
    // kind_ is a number kind already, without the shift by 2 that list() applies to node kinds.
    return guarded(run, [&] { return run.ready() && run.declare(text, kind_, scope); }, false);
}

bool CCNode::formula_c(const AnsiString& text, CVarList* vars, SNumber* result)
{
    CRun run(*this, vars);
    // ready() isn't asked, since formula accepts a null document and a null table.
    return guarded(run, [&] { return run.eval(text, result); }, false);
}
