// The expression evaluator: the scanner and the reduction of the token list.

#include "FormulaInternal.h"

#include "globals.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>

using namespace formula_detail;

namespace {

// Trace value expressions V(x).(expr) evaluate expr by a nested call; a text
// made of such nestings must not exhaust the stack.
constexpr int kFormulaMaxNesting = 100;
// Each nested formula call builds its own Evaluator, so the count has to live outside the object,
// one per thread.
thread_local int nesting = 0;

// 100 per open parenthesis; priorities must stay within an int.
constexpr int kMaxDepth = 100 * 1000000;

// Most texts need a handful of entries; the list lives on the stack until it
// outgrows this.
constexpr int kLocalTokens = 32;

// The stack of entries that wait for their operator to be applied. References from [] and back()
// end when the list grows, so they must not be held across a push.
class TokenList {
public:
    Token& operator[](int i) { return m_data[i]; }
    int size() const { return m_size; }
    Token& back() { return m_data[m_size - 1]; }
    // Sets the count without checking the capacity or clearing entries; reduce uses it to shrink
    // the list.
    void resize(int n) { m_size = n; }
    // t must not refer to an entry of this list: growing may free the block it lies in before it
    // is copied.
    void push(const Token& t)
    {
        if (m_size == m_cap)
            grow();
        m_data[m_size++] = t;
    }
    // A new last entry for the caller to fill in place.
    Token& push_slot()
    {
        if (m_size == m_cap)
            grow();
        // The slot may still hold an entry that resize cut off, so the caller has to set every
        // field.
        return m_data[m_size++];
    }

private:
    void grow()
    {
        // Doubles the room: 32 entries, then 64, then 128.
        const int cap = m_cap * 2;
        auto heap = std::make_unique<Token[]>(static_cast<size_t>(cap));
        // The copy must come before the move into m_heap, because m_data may point into the block
        // that the move frees. Copying bytes needs Token to be trivially copyable.
        std::memcpy(heap.get(), m_data, sizeof(Token) * static_cast<size_t>(m_size));
        m_heap = std::move(heap);
        m_data = m_heap.get();
        m_cap = cap;
    }

    Token m_local[kLocalTokens];
    std::unique_ptr<Token[]> m_heap;
    // Points into the object itself until the first growth, so a list must not be moved: the new
    // one would still use the old one's array.
    Token* m_data = m_local;
    int m_size = 0;
    int m_cap = kLocalTokens;
};

// Lowers the letters of a only, so b must be given in lower case. Only ASCII letters are folded,
// whatever the locale.
bool iequals(const AnsiString& a, const char* b)
{
    const std::string& s = a.str();
    const size_t n = std::strlen(b);
    if (s.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The function id of a cast name, 0 for any other name.
int cast_id(const AnsiString& name)
{
    // Cast names are compared exactly, unlike the keywords: (int) is a cast, while (Int) is looked
    // up as a name.
    const std::string& s = name.str();
    if (s == "int")
        return ffInt;
    if (s == "int64")
        return ffInt64;
    if (s == "double" || s == "float")
        return ffDouble;
    if (s == "complex")
        return ffComplex;
    if (s == "bool")
        return ffBool;
    return 0;
}

SNumber int_zero()
{
    SNumber z{};
    z.kind = nkInt;
    return z;
}

// Evaluates one text by operator precedence. Run pairs each operand with the operator behind it
// and appends both as one entry; reduce then applies the waiting entries whose priority isn't
// lower. For 2+3*4 the entries are 2 with + (12), 3 with * (13) and 4 with the end mark (-1): the
// end mark first makes 3*4 = 12, then 2+12 = 14. Calls, casts, unary operators and indexes are
// entries too, with a dummy number. The state isn't reset, so an object serves for one evaluation.
class Evaluator {
public:
    // The text is held by reference and must outlive the object. Names are looked up in cmps or,
    // when it is null, in the document's list.
    Evaluator(const AnsiString& text, CExprDoc* doc, CVarList* vars, CExprCmps* cmps, bool use_solver,
              CExprTraces* traces, bool trace_refs, int run_index, bool int_arith, bool* uses)
        : m_text(text), m_s(text.str()), m_len(text.Length()), m_doc(doc), m_vars(vars), m_cmps(cmps),
          m_list(cmps ? cmps : doc ? doc->ExprCmps() : nullptr), m_use_solver(use_solver), m_traces(traces),
          m_trace_refs(trace_refs), m_run_index(run_index), m_int_arith(int_arith), m_uses(uses)
    {
    }

    bool Run(SNumber& value);
    // Evaluates the steps a Run recorded for the same text and context.
    bool Replay(const std::vector<SFormulaStep>& steps, SNumber& value);

    // Set when a trace reference found no data: result and number become 0.
    bool m_zero_on_failure = false;
    // While set, Run records its steps here; m_replayable stays true while
    // every operand was a constant or one of the caller's variables.
    std::vector<SFormulaStep>* m_record = nullptr;
    bool m_replayable = true;

private:
    // Past the end a blank is returned, so looking one or two characters ahead needs no test, and
    // Run's last round sees a blank that ends the name or number being read.
    char at(int i) const { return i < m_len ? m_s[static_cast<size_t>(i)] : ' '; }
    AnsiString trimmed(int from, int to) const
    {
        return AnsiString(m_s.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))).Trim();
    }
    // Names and numbers hold no other white space than blanks.
    AnsiString name_text(int from, int to) const
    {
        while (from < to && m_s[static_cast<size_t>(from)] == ' ')
            ++from;
        while (to > from && m_s[static_cast<size_t>(to - 1)] == ' ')
            --to;
        return AnsiString(std::string_view(m_s).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    }
    bool expression_error() { return fail("Expression error in '" + m_text + "'"); }
    bool argument_error();
    // The evaluation still fails, but the flag makes give_failure write 0 into the caller's
    // result.
    bool no_data(const AnsiString& name)
    {
        m_zero_on_failure = true;
        return fail("_No data for trace " + name);
    }

    bool append(int op, int pri, const SNumber& n, CCmp* cmp = nullptr, SVar* arr = nullptr, int inc = 0)
    {
        // Every push is followed by reduce, which looks only at the last entry and what waits
        // before it. The initializers follow the field order of Token.
        m_toks.push(Token{n, op, pri, cmp, arr, inc});
        return reduce();
    }
    // An operator or call entry with no operand of its own.
    bool append_entry(int op, int pri, SVar* arr = nullptr, int inc = 0)
    {
        // Recorded before reduce can merge the entry away. Once m_replayable is false nothing more
        // is recorded, and formula drops the steps gathered so far.
        if (m_record && m_replayable) {
            SFormulaStep step;
            step.op = op;
            step.pri = pri;
            step.n = int_zero();
            step.arr = arr;
            step.arr_inc = inc;
            m_record->push_back(step);
        }
        return append(op, pri, int_zero(), nullptr, arr, inc);
    }
    // The operand just read, followed by its operator.
    bool append_operand(int op, int pri)
    {
        // Replay gives its entries no component, so an operand that names one can't be recorded.
        if (m_cur_cmp)
            m_replayable = false;
        if (m_record && m_replayable) {
            SFormulaStep step;
            step.op = op;
            step.pri = pri;
            // The source tells Replay whether n or var counts. After a constant, var and inc may
            // still be those of an earlier operand.
            step.source = m_cur_source;
            step.n = m_cur;
            step.var = m_cur_var;
            step.inc = m_cur_inc;
            m_record->push_back(step);
        }
        return append(op, pri, m_cur, m_cur_cmp);
    }
    // What the operand in m_cur came from.
    void constant_operand() { m_cur_source = SFormulaStep::kConst; }
    // Takes the increment code as written, even inside a branch not taken, because Replay decides
    // afresh whether it applies.
    void variable_operand(int source, SVar* v, int inc)
    {
        m_cur_source = source;
        m_cur_var = v;
        m_cur_inc = inc;
    }
    bool reduce();
    bool apply(int p, int l);
    bool index(Token& p, SNumber& b);
    void set_postfix(int code);

    bool call(int start, int& i, bool& stay_in_name);
    bool array(int start, int i);
    bool resolve(const AnsiString& name);
    bool keyword(const AnsiString& name, bool& found);
    bool number(int from, int to);
    bool exact_form(int start, int& i);
    bool brace(int& i);
    bool capture(int name_start, int sub_start, int close);

    const AnsiString& m_text;
    const std::string& m_s;
    const int m_len;
    CExprDoc* const m_doc;
    CVarList* const m_vars;
    CExprCmps* const m_cmps;  // as given, for nested evaluations
    CExprCmps* const m_list;  // the list names are looked up in
    const bool m_use_solver;
    CExprTraces* const m_traces;
    const bool m_trace_refs;
    const int m_run_index;
    const bool m_int_arith;
    bool* const m_uses;

    TokenList m_toks;
    SNumber m_cur{};          // the operand being read
    CCmp* m_cur_cmp = nullptr;
    int m_cur_source = SFormulaStep::kConst;
    SVar* m_cur_var = nullptr;
    int m_cur_inc = 0;
    // Added to each priority: 100 per open parenthesis or bracket, so whatever is inside outranks
    // what is outside. It has to be back at 0 at the end of the text.
    int m_depth = 0;
    // 1 and 2 are ++ and -- before a name, 3 and 4 are ++ and -- behind it.
    int m_inc = 0;            // pending increment code
    // While false, the text is still scanned and its entries merged, but operators, calls and
    // increments have no effect.
    bool m_taking = true;     // the conditional's taking flag
    bool m_unary = true;      // a unary operator may come next
    bool m_trace_name = false;  // inside the parentheses of a V(...) trace name
    // The argument of V, I, P or S with a solver: a bare component name.
    bool m_arg_open = false;   // the call's "(" comes next
    bool m_arg = false;        // the component name is awaited
    bool m_arg_close = false;  // its ")" is awaited
    // The depth inside the call's parenthesis, by which the matching ")" is recognized.
    int m_arg_depth = 0;
    int m_arg_start = 0;
};

bool Evaluator::argument_error()
{
    // The argument text runs to the call's closing parenthesis.
    int level = 1, i = m_arg_start;
    for (; i < m_len; ++i) {
        if (m_s[static_cast<size_t>(i)] == '(')
            ++level;
        else if (m_s[static_cast<size_t>(i)] == ')' && --level == 0)
            break;
    }
    return fail("Unknown name '" + trimmed(m_arg_start, i) + "'");
}

// Compares the last entry with the nearest one before it that isn't a comma or colon. If that
// one's priority isn't lower, it is applied and everything from it to the last entry becomes one
// entry, which may then be merged further left.
bool Evaluator::reduce()
{
    for (;;) {
        const int l = m_toks.size() - 1;
        if (l < 1)
            break;
        int p = -1, i = l - 1;
        for (; i >= 0; --i) {
            const Token& e = m_toks[i];
            // Commas and colons only separate operands, which wait until their call or "?" is
            // applied. A comma in the first entry has no call before it, as in "1,2".
            if (e.op == opComma) {
                if (i == 0)
                    return fail("Syntax error");
                continue;
            }
            if (e.op == opColon)
                continue;
            // The conditional groups from the right, as in C: a "?" waits for
            // a later "?" of its level (a ? b : c ? d : e), and a ":" first
            // completes a conditional already closed by its own ":"
            // (a ? b ? c : d : e).
            const Token& last = m_toks[l];
            if (e.op == opQuest || e.op == opNeutral) {
                if (last.op == opQuest && e.pri == last.pri)
                    break;
                // The priorities of "?" and ":" are 2 and 3 at equal depth, hence the + 1. A colon
                // right behind the "?" entry shows that this conditional already has both
                // branches.
                if (last.op == opColon && e.pri + 1 == last.pri && i + 1 < l && m_toks[i + 1].op == opColon) {
                    p = i;
                    break;
                }
            }
            // Strictly lower, so equal priorities group from the left: in 8-3-2 the second minus
            // finds 8-3 waiting and makes it 5, and the end leaves 3.
            if (e.pri < last.pri)
                break;
            p = i;
            break;
        }
        if (p < 0) {
            // Below 0 the search met only separators that belong to nothing. Otherwise the entry
            // at i simply waits for an operator of lower priority.
            if (i < 0)
                return expression_error();
            break;
        }
        if (!apply(p, l))
            return false;
        // Entry p now holds the result and takes over the operator of the last entry, whose
        // operand has been used up.
        Token& t = m_toks[p];
        t.op = m_toks[l].op;
        t.pri = m_toks[l].pri;
        t.cmp = nullptr;
        t.arr = nullptr;
        t.inc = 0;
        m_toks.resize(p + 1);
    }
    Token& last = m_toks.back();
    if (last.op == opColon) {
        if (m_toks.size() == 1)
            return expression_error();
        // The ":" of a live conditional switches between its branches. In 1 ? 2 : 3 the "?" sets
        // m_taking to true, the ":" makes it false for the 3, and the end picks the 2.
        if (m_toks[m_toks.size() - 2].op == opQuest)
            m_taking = !m_taking;
    } else if (last.op == opQuest) {
        if (!m_taking) {
            last.op = opNeutral;  // its ":" must flip nothing
        } else {
            if (!scalar(last.n))
                return false;
            // Converted as a copy; the entry keeps its number, which apply tests again when it
            // chooses the branch.
            SNumber c = last.n;
            ConvertNumber(&c, nkBool);
            m_taking = c.value.b != 0;
        }
    }
    return true;
}

// Entry p holds the operator, and entries p + 1 to l hold its operands. The result goes into entry
// p, and reduce removes the rest.
bool Evaluator::apply(int p, int l)
{
    Token& t = m_toks[p];
    const int op = t.op;
    if (op == opQuest) {
        if (!scalar(t.n))
            return false;
        SNumber c = t.n;
        ConvertNumber(&c, nkBool);
        // Both branches have been reduced to one entry each by now: the first is next to the "?",
        // the other is the last.
        t.n = c.value.b ? m_toks[p + 1].n : m_toks[l].n;
        // A "?" keeps its code only where m_taking was true, since reduce renames the others, so
        // true is the state to go back to.
        m_taking = true;
        return true;
    }
    if (!m_taking)
        return true;  // inside the branch not taken
    // The three range tests depend on the order of the enumerators; a new operator or function
    // must be placed inside its group to be applied.
    if (op >= opOr && op <= opMod)
        return apply_binary(op, t.n, m_toks[l].n, m_int_arith);
    if (op >= opNot && op <= opNeg)
        return apply_unary(op, t.n, m_toks[l].n);
    // Passes the first argument and the count: with the call at p and two arguments behind it, l -
    // p is 2.
    if (op >= ffFloor && op <= ffIsHigh)
        return apply_function(op, &m_toks[p + 1], l - p, t.n, m_doc);
    if (op == opIndex)
        return index(t, m_toks[l].n);
    return true;
}

bool Evaluator::index(Token& p, SNumber& b)
{
    if (!scalar(b))
        return false;
    // A complex index is refused before the conversion below could turn it into an int.
    if (b.kind == nkComplex)
        return fail("Complex array index not allowed");
    ConvertNumber(&b, nkInt);
    const int i = b.value.i;
    if (i < 0)
        return fail("Negative array index");
    SVar* a = p.arr;
    if (!a || i >= a->size || i >= static_cast<int>(a->elements.size()))
        return fail("Array index too high");
    // The element is read and, for codes 1 to 4, changed in this one step, once the index is known
    // to be in range. In a branch not taken apply returns earlier, so nothing is written.
    increment_copy_number(p.inc, &p.n, &a->elements[static_cast<size_t>(i)]);
    return true;
}

void Evaluator::set_postfix(int code)
{
    // A step of its own, recorded before the step of the index operand, which is appended only
    // with the operator that follows. The depth is saved because Replay reads no parentheses.
    if (m_record && m_replayable) {
        SFormulaStep step;
        step.kind = SFormulaStep::kPostfix;
        step.inc = code;
        step.depth = m_depth;
        m_record->push_back(step);
    }
    // The index entry just closed waits at the depth now reached.
    for (int i = m_toks.size() - 1; i >= 0; --i)
        if (m_toks[i].op == opIndex && m_toks[i].pri == 60 + m_depth) {
            m_toks[i].inc = code;
            return;
        }
}

// A name before "(": a function call, or the V(...) form of a trace name.
bool Evaluator::call(int start, int& i, bool& stay_in_name)
{
    stay_in_name = false;
    const AnsiString name = name_text(start, i);
    // The argument of V, I, P or S has to be a component name, so a call can't stand there.
    if (m_arg)
        return argument_error();
    // A function with a name of more than 7 letters could not be reached without raising this
    // limit.
    if (name.Length() > 7)
        return fail("Unknown function " + name);
    CFuncList* cache = m_doc ? m_doc->ExprFuncList() : nullptr;
    const SFuncName* f = cache ? cache->Lookup(name.str()) : find_formula_function(name.str());
    if (!f)
        return fail("Unknown function " + name);
    if (f->id >= ffV && f->id <= ffS) {
        // Set before the checks below, so it is reported even when the call is then refused.
        if (m_uses)
            *m_uses = true;
        if (m_doc && m_use_solver) {
            // The name becomes a call entry as usual, and Run's "(" branch then switches to
            // reading a bare component name.
            m_arg_open = true;
        } else if (f->id == ffV && m_traces && !m_trace_refs) {
            // Here V( is the start of a trace name. Stepping over the "(" and staying in the name
            // lets V(out) reach resolve as one name.
            m_trace_name = true;
            stay_in_name = true;
            ++i;
            return true;
        } else {
            // The order must follow the ids from ffV to ffS.
            static const char* const not_allowed[] = {"Function V not allowed", "Function I not allowed",
                                                      "Function P not allowed", "Function S not allowed"};
            return fail(not_allowed[f->id - ffV]);
        }
    }
    // 50 lies above the operators and below an index. The "(" is left for Run, which raises the
    // depth: in f(1+2) the + gets 112, so the call waits until the 3 is ready.
    return append_entry(f->id, 50 + m_depth);
}

bool Evaluator::array(int start, int i)
{
    const AnsiString name = name_text(start, i);
    if (m_arg)
        return argument_error();
    // The caller's variables come before component arrays of the same name. An array found
    // elsewhere must be looked up again at each reading, so it ends the recording.
    SVar* a = m_vars ? m_vars->FindVar(name) : nullptr;
    if (!a || a->size <= 0) {
        a = m_list ? m_list->GetCmpVar(name) : nullptr;
        if (a && a->size <= 0)
            a = nullptr;
        m_replayable = false;
    }
    if (!a)
        return fail("Unknown array '" + name + "'");
    // A prefix increment belongs to the element, not to names in the index.
    const int inc = m_inc;
    m_inc = 0;
    return append_entry(opIndex, 60 + m_depth, a, inc);
}

// False means an error, while a name that is no keyword gives true with found false. resolve asks
// here first, so a variable called pi is hidden by the constant.
bool Evaluator::keyword(const AnsiString& name, bool& found)
{
    found = true;
    // Setting bit 0x20 lowers an ASCII letter, so one switch on the first character rules out most
    // names without a full comparison.
    switch (name.IsEmpty() ? 0 : (name[1] | 0x20)) {
    case 't':
        if (iequals(name, "true")) {
            SetBoolNumber(&m_cur, true);
            return true;
        }
        break;
    case 'f':
        if (iequals(name, "false")) {
            SetBoolNumber(&m_cur, false);
            return true;
        }
        break;
    case 'p':
        if (iequals(name, "pi")) {
            SetDoubleNumber(&m_cur, kPi);
            return true;
        }
        break;
    case 'r':
        if (iequals(name, "rad")) {
            SetDoubleNumber(&m_cur, 57.295779513260925);
            return true;
        }
        break;
    case 'l':
        if (iequals(name, "low")) {
            // The level belongs to the document and may change between readings, so it can't be
            // recorded as a constant.
            m_replayable = false;
            if (!m_doc)
                return fail("Value 'low' : no active document");
            SetDoubleNumber(&m_cur, m_doc->ExprLogicLow());
            return true;
        }
        break;
    case 'h':
        if (iequals(name, "high")) {
            m_replayable = false;
            if (!m_doc)
                return fail("Value 'high' : no active document");
            SetDoubleNumber(&m_cur, m_doc->ExprLogicHigh());
            return true;
        }
        break;
    case 'n':
        if (iequals(name, "nan"))
            return fail("'NaN' not allowed in the expression");
        break;
    }
    found = false;
    return true;
}

// The first match wins: keyword, variable, trace, component parameter, then literal. As the
// argument of a component function only a component name is accepted.
bool Evaluator::resolve(const AnsiString& name)
{
    m_cur_cmp = nullptr;
    // Taken and cleared at once, so that an increment can't reach the operand after this one.
    const int inc = m_inc;
    m_inc = 0;

    bool found;
    constant_operand();
    if (!keyword(name, found))
        return false;
    // A keyword can't be the argument of a component function; a variable is refused in the same
    // way below.
    if (found)
        return m_arg ? argument_error() : true;

    if (m_vars) {
        if (SVar* v = m_vars->FindVar(name)) {
            if (v->size > 0) {
                m_cur.kind = nkArray;
                // The operand refers to the variable and holds no element values. Where a single
                // number is needed, scalar is asked first.
                m_cur.value.var = v;
                m_cur.im = 0;
                variable_operand(SFormulaStep::kVarArray, v, 0);
            } else {
                // No side effects in the branch not taken.
                increment_copy_number(m_taking ? inc : 0, &m_cur, &v->elements[0]);
                variable_operand(SFormulaStep::kVar, v, inc);
            }
            return m_arg ? argument_error() : true;
        }
    }
    // Components, traces and literal names are looked up at every reading.
    m_replayable = false;

    if (m_arg) {
        CCmp* c = m_list ? m_list->GetCmpName(name) : nullptr;
        if (!c)
            return argument_error();
        // The number is a dummy; the component travels in m_cur_cmp into the token. From here only
        // blanks and the closing parenthesis may follow.
        m_cur = int_zero();
        m_cur_cmp = c;
        m_arg = false;
        m_arg_close = true;
        return true;
    }

    if (m_traces && !m_trace_refs) {
        double v = 0;
        bool valid = false;
        if (m_traces->GetValue(name, &v, &valid)) {
            // A trace that is known but has no valid value counts as 0, and the evaluation goes
            // on.
            SetDoubleNumber(&m_cur, valid ? v : 0.0);
            return true;
        }
    }

    if (m_list) {
        SNumber n = int_zero();
        // n is a copy of the parameter, so an increment would have nowhere to be stored and is
        // refused.
        if (m_list->GetCmpParamValue(name, &n)) {
            if (inc == 1 || inc == 3)
                return fail("Operator '++' not allowed for component parameter");
            if (inc == 2 || inc == 4)
                return fail("Operator '--' not allowed for component parameter");
            m_cur = n;
            return true;
        }
    }

    if (!indig_number(name, &m_cur, true))
        return fail("Wrong variable name or number format: '" + name + "'");
    return true;
}

// Plain decimal literals (12, 0.5, 6.28e3) are read here directly, since
// element functions meet them at every solver step; everything else (unit
// prefixes, suffixes, hex, octal, binary, big integers) goes to indig_number.
bool plain_literal(std::string_view t, SNumber& out)
{
    const size_t n = t.size();
    size_t i = 0, digits = 0;
    while (i < n && is_digit(static_cast<unsigned char>(t[i])))
        ++i;
    digits = i;
    // Digits only make an int. Nine digits reach at most 999999999, which fits in 32 bits; "0" is
    // read here, while "017" is left to indig_number.
    if (i == n) {
        // A leading 0 makes an octal literal; ten digits may not fit.
        if (n == 0 || n > 9 || (t[0] == '0' && n > 1))
            return false;
        int v = 0;
        for (char c : t)
            v = v * 10 + (c - '0');
        SetIntNumber(&out, v);
        return true;
    }
    if (t[i] == '.') {
        ++i;
        const size_t from = i;
        while (i < n && is_digit(static_cast<unsigned char>(t[i])))
            ++i;
        // Counts the digits on both sides of the point, so "5." and ".5" are accepted and "."
        // alone is not.
        digits += i - from;
    }
    if (digits == 0)
        return false;
    // An exponent without digits, as in "2e", isn't a plain literal and goes to indig_number. On
    // every such return out is unchanged.
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        const size_t from = i;
        while (i < n && is_digit(static_cast<unsigned char>(t[i])))
            ++i;
        if (i == from)
            return false;
    }
    if (i != n)
        return false;
    double d;
    // from_chars doesn't depend on the locale, so the point stays the decimal sign. A value out of
    // range is reported in ec and left to indig_number.
    const auto r = std::from_chars(t.data(), t.data() + n, d);
    if (r.ec != std::errc() || r.ptr != t.data() + n)
        return false;
    SetDoubleNumber(&out, d);
    return true;
}

bool Evaluator::number(int from, int to)
{
    m_cur_cmp = nullptr;
    m_inc = 0;
    constant_operand();
    if (plain_literal(std::string_view(m_s).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), m_cur))
        return true;
    const AnsiString text = name_text(from, to);
    if (!indig_number(text, &m_cur, true))
        return fail("Wrong variable name or number format: '" + text + "'");
    return true;
}

// The exact form 1.5(000000000000F83F): the 8 bytes of a double, least
// significant first, two hex digits each, then ")".
bool Evaluator::exact_form(int start, int& i)
{
    // i stands on the "(": the 16 digits are at i + 1 to i + 16 and the ")" at i + 17. The decimal
    // number before the "(" isn't used for the value.
    bool ok = i + 17 < m_len && at(i + 17) == ')';
    uint64_t bits = 0;
    for (int b = 0; ok && b < 8; ++b) {
        const int hi = hex_value(at(i + 1 + 2 * b)), lo = hex_value(at(i + 2 + 2 * b));
        if (hi < 0 || lo < 0)
            ok = false;
        else
            bits |= static_cast<uint64_t>(hi * 16 + lo) << (8 * b);
    }
    if (!ok) {
        const int stop = i + 18 < m_len ? i + 18 : m_len;
        return fail("Wrong variable name or number format: '" + trimmed(start, stop) + "'");
    }
    double d;
    // The bits are moved as bytes, since reading an integer through a double pointer isn't allowed
    // in C++.
    std::memcpy(&d, &bits, sizeof d);
    SetDoubleNumber(&m_cur, d);
    constant_operand();
    m_cur_cmp = nullptr;
    m_inc = 0;
    // One "(", 16 digits and one ")".
    i += 18;
    return true;
}

// {n} or {n.m}: the value of trace n (run m) at the value of the first variable.
bool Evaluator::brace(int& i)
{
    // The value depends on trace data and on the first variable, so it is read anew at each
    // evaluation.
    m_replayable = false;
    int j = i + 1;
    if (j < m_len && m_s[static_cast<size_t>(j)] == '{')
        ++j;
    const size_t close = m_s.find('}', static_cast<size_t>(j));
    if (close == std::string::npos)
        return expression_error();
    const char* p = m_s.data() + j;
    const char* e = m_s.data() + close;
    while (p < e && *p == ' ')
        ++p;
    while (e > p && e[-1] == ' ')
        --e;
    const std::string_view content(p, static_cast<size_t>(e - p));
    int n = 0, m = 0;
    bool has_m = false;
    auto r = std::from_chars(p, e, n);
    if (r.ec != std::errc())
        return expression_error();
    if (r.ptr < e && *r.ptr == '.') {
        has_m = true;
        r = std::from_chars(r.ptr + 1, e, m);
        if (r.ec != std::errc())
            return expression_error();
    }
    // Whatever follows the numbers, as in {2x}, is an error.
    if (r.ptr != e)
        return expression_error();
    i = static_cast<int>(close) + 1;

    CExprTrace* t = m_traces && n >= 0 ? m_traces->GetAt(n) : nullptr;
    if (!t)
        return no_data("{" + AnsiString(content) + "}");
    CExprData* d = nullptr;
    if (has_m) {
        // Run -1 can't be asked for by name; it serves below as the fallback when the current run
        // has no data.
        if (m != -1)
            d = t->GetData(m);
    } else {
        d = t->GetData(m_run_index);
        if (!d)
            d = t->GetData(-1);
    }
    SVar* x0 = m_vars ? m_vars->GetVar(0) : nullptr;
    if (!d || !x0)
        return no_data(t->GetTraceName());
    // A copy, so that the conversion doesn't change the kind of the variable itself.
    SNumber xv = x0->elements[0];
    ConvertNumber(&xv, nkDouble);
    if (t->ExprTransient()) {
        double y = 0;
        if (!d->GetDataPoint(xv.value.d, &y, false))
            return no_data(t->GetTraceName());
        SetDoubleNumber(&m_cur, y);
    } else {
        // Outside transient data a point is a magnitude and a phase, which become the real part
        // mag * cos(a) and the imaginary part mag * sin(a).
        double mag = 0, phase = 0;
        if (!d->GetFreqDataPointFormula(xv.value.d, &mag, &phase, d->ExprLogFrequency() ? 0 : 1))
            return no_data(t->GetTraceName());
        const double a = phase * 0.017453292519888888;
        SetComplexNumber(&m_cur, mag * std::cos(a), mag * std::sin(a));
    }
    m_cur_cmp = nullptr;
    m_inc = 0;
    return true;
}

// V(out).(expr): expr is evaluated and the name becomes V(out).(value).
bool Evaluator::capture(int name_start, int sub_start, int close)
{
    m_replayable = false;
    if (nesting >= kFormulaMaxNesting)
        return expression_error();
    // skip
    double v = 0;
    SNumber inner{};
    ++nesting;
    // The inner text gets the same document, variables, components and traces, and its number
    // comes back in v. Its error message stands when it fails.
    const bool ok = formula(trimmed(sub_start, close), v, m_doc, m_vars, m_cmps, m_use_solver, m_traces, &inner,
                            false, 0, false, nullptr);
    --nesting;
    if (!ok)
        return false;
    // The part up to sub_start already ends with ".(", so only the value and a ")" are added
    // before the lookup.
    return resolve(trimmed(name_start, sub_start) + sprintf3(v, 12) + ")");
}

bool Evaluator::Run(SNumber& value)
{
    // sOperand waits for an operand, a prefix operator or "(", and sAfter for an operator or a
    // closing bracket; the others collect text. A "continue" that leaves i where it is hands the
    // same character to the new state.
    enum { sOperand, sAfter, sName, sNumber, sCapture } state = sOperand;
    int start = 0;         // start of the name or number being read
    bool radix = false;    // the number began with 0x or 0b
    int capture_depth = 0, capture_start = 0;

    int i = 0;
    // The round at i == m_len belongs to the scan: it ends an open name or number and appends the
    // last operand with the end mark.
    while (i <= m_len) {
        const char c = at(i);
        const bool end = i == m_len;
        switch (state) {
        case sCapture:
            if (!end && c == '(') {
                // Inner parentheses are counted so that only the one closing the expression ends
                // it. The count starts at 1 for the "(" already passed.
                ++capture_depth;
            } else if (!end && c == ')' && --capture_depth == 0) {
                if (!capture(start, capture_start, i))
                    return false;
                state = sAfter;
            }
            ++i;
            continue;

        case sNumber:
            if (!end && (is_digit(c) || c == '.' || is_letter(c))) {
                const char next = at(i + 1);
                // The sign of an exponent belongs to the number, so 1e+2 is one literal. In 0x1e+2
                // the e is a hex digit, and radix keeps the + as an operator.
                i += (c == 'e' || c == 'E') && !radix && (next == '+' || next == '-') && i + 1 < m_len ? 2 : 1;
                continue;
            }
            if (c == '(') {
                if (!exact_form(start, i))
                    return false;
            } else if (!number(start, i)) {
                return false;
            }
            state = sAfter;
            continue;

        case sName:
            // Blanks may stand inside a name, so a blank doesn't end it; name_text strips those at
            // either end.
            if (!end && (is_letter(c) || is_digit(c) || c == '_' || c == ' ')) {
                ++i;
                continue;
            }
            if (c == '.') {
                // A "." followed by "(" opens a value expression when trace names are allowed. Any
                // other point is part of the name.
                if (!m_arg && m_traces && !m_trace_refs && at(i + 1) == '(' && i + 1 < m_len) {
                    capture_depth = 1;
                    capture_start = i + 2;
                    state = sCapture;
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            }
            if (c == '(') {
                bool stay;
                if (!call(start, i, stay))
                    return false;
                if (!stay)
                    state = sOperand;
                continue;
            }
            if (c == '[') {
                if (!array(start, i))
                    return false;
                state = sOperand;
                continue;
            }
            if (c == ')') {
                // This ")" closes the V( that call() took into the name, so it stays in the name
                // and the depth doesn't change.
                if (m_trace_name) {
                    m_trace_name = false;
                    ++i;
                    continue;
                }
                const AnsiString name = name_text(start, i);
                if (const int cast = m_arg ? 0 : cast_id(name)) {
                    // The "(" before the type raised the depth, which is taken back before the
                    // entry is added. With priority 14, (int)x*2 casts x and then multiplies.
                    m_depth -= 100;
                    if (!append_entry(cast, 14 + m_depth))
                        return false;
                    m_unary = false;
                    state = sOperand;
                    ++i;
                    continue;
                }
                if (!resolve(name))
                    return false;
                state = sAfter;
                continue;
            }
            if ((c == '+' && at(i + 1) == '+') || (c == '-' && at(i + 1) == '-')) {
                if (m_arg)
                    return argument_error();
                // The codes for a postfix operator; resolve takes the code and clears it.
                m_inc = c == '+' ? 3 : 4;
                if (!resolve(name_text(start, i)))
                    return false;
                i += 2;
                state = sAfter;
                continue;
            }
            if (!resolve(name_text(start, i)))
                return false;
            state = sAfter;
            continue;

        case sOperand:
            if (m_arg) {
                if (c == ' ' || c == '\t') {
                    ++i;
                } else if (is_letter(c) || is_digit(c) || c == '_' || c == '.') {
                    start = i++;
                    state = sName;
                } else {
                    return argument_error();
                }
                continue;
            }
            switch (c) {
            case ' ':
            case '\t':
            // An "=" in front of an operand is skipped, so "=2+3" gives 5.
            case '=':
                ++i;
                continue;
            case '!':
            case '~':
                if (!m_unary)
                    return fail("Syntax error");
                if (!append_entry(c == '!' ? opNot : opCompl, 14 + m_depth))
                    return false;
                m_unary = false;
                ++i;
                continue;
            case '+':
                // Tested before the single sign, or ++x would be read as two plus signs.
                if (at(i + 1) == '+') {
                    m_inc = 1;
                    i += 2;
                    continue;
                }
                if (!m_unary)
                    return fail("Syntax error");
                m_unary = false;
                ++i;
                continue;
            case '-':
                if (at(i + 1) == '-') {
                    m_inc = 2;
                    i += 2;
                    continue;
                }
                if (!m_unary)
                    return fail("Syntax error");
                // A sign is an entry of priority 14, above * and /: in -2*3 the 2 is negated first
                // and then multiplied, giving -6.
                if (!append_entry(opNeg, 14 + m_depth))
                    return false;
                m_unary = false;
                ++i;
                continue;
            case '(':
            case '[':
                if (m_depth >= kMaxDepth)
                    return expression_error();
                // In 2*(3+4) the + gets 112 against 13 for the *, so 2* waits until the
                // parenthesis has become 7.
                m_depth += 100;
                m_unary = true;
                // The first "(" after a component function opens its argument; from here Run takes
                // a bare name only.
                if (m_arg_open && c == '(') {
                    m_arg_open = false;
                    m_arg = true;
                    m_arg_depth = m_depth;
                    m_arg_start = i + 1;
                }
                ++i;
                continue;
            case ')':
                m_cur = int_zero();  // empty parentheses: rand() is rand(0)
                constant_operand();
                m_cur_cmp = nullptr;
                m_inc = 0;
                if (m_depth <= -kMaxDepth)
                    return expression_error();
                m_depth -= 100;
                state = sAfter;
                ++i;
                continue;
            case '{':
                if (!m_trace_refs)
                    return fail("Syntax error");
                if (!brace(i))
                    return false;
                state = sAfter;
                continue;
            default:
                if (is_digit(c) || c == '.') {
                    start = i;
                    radix = c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X' || at(i + 1) == 'b' || at(i + 1) == 'B');
                    state = sNumber;
                    ++i;
                    continue;
                }
                if (is_letter(c) || c == '_') {
                    start = i++;
                    state = sName;
                    continue;
                }
                return fail("Syntax error");
            }

        case sAfter: {
            if (m_arg_close) {
                if (c == ' ' || end) {
                    ++i;  // an unclosed call is reported at the end
                    continue;
                }
                // The depth test makes sure that this ")" is the one of the call itself.
                if (c == ')' && m_depth == m_arg_depth) {
                    m_arg_close = false;
                    m_depth -= 100;
                    ++i;
                    continue;
                }
                return argument_error();
            }
            int op = 0, pri = 0, n = 1;
            const char next = at(i + 1);
            switch (c) {
            case ' ':
                // With the depth back at 0 the end mark has priority -1, below every operator, so
                // all waiting entries are merged into the first.
                if (end && !append_operand(opEnd, -1 + m_depth))
                    return false;
                ++i;
                continue;
            // Lets a statement keep its closing semicolon.
            case ';':
                ++i;
                continue;
            case ')':
            case ']':
                if (m_depth <= -kMaxDepth)
                    return expression_error();
                // The operand isn't appended yet. It gets the outer depth with its next operator,
                // and that lower priority is what makes the entries inside the brackets merge.
                m_depth -= 100;
                if (c == ')') {
                    ++i;
                    continue;
                }
                if ((next == '+' && at(i + 2) == '+') || (next == '-' && at(i + 2) == '-')) {
                    set_postfix(next == '+' ? 3 : 4);
                    i += 3;
                } else {
                    ++i;
                }
                continue;
            // The priorities run from 1 to 13 and follow the order of C. With 14 for unary
            // operators, 50 for calls and 60 for indexes they must stay below 100, the step
            // between two depths.
            case ',': op = opComma; pri = 1; break;
            case '?': op = opQuest; pri = 2; break;
            case ':': op = opColon; pri = 3; break;
            case '|':
                if (next == '|') { op = opOr; pri = 4; n = 2; }
                else { op = opBitOr; pri = 6; }
                break;
            case '&':
                if (next == '&') { op = opAnd; pri = 5; n = 2; }
                else { op = opBitAnd; pri = 8; }
                break;
            case '^': op = opXor; pri = 7; break;
            case '=':
                if (next != '=')
                    return fail("Operator '=' not allowed");
                op = opEq; pri = 9; n = 2;
                break;
            case '!':
                if (next != '=')
                    return fail("Unknown operator '!'");
                op = opNe; pri = 9; n = 2;
                break;
            case '<':
                if (next == '=') { op = opLe; pri = 10; n = 2; }
                else if (next == '<') { op = opShl; pri = 11; n = 2; }
                else { op = opLt; pri = 10; }
                break;
            case '>':
                if (next == '=') { op = opGe; pri = 10; n = 2; }
                else if (next == '>') { op = opShr; pri = 11; n = 2; }
                else { op = opGt; pri = 10; }
                break;
            case '+': op = opAdd; pri = 12; break;
            case '-': op = opSub; pri = 12; break;
            case '*': op = opMul; pri = 13; break;
            case '/': op = opDiv; pri = 13; break;
            case '%': op = opMod; pri = 13; break;
            default:
                return fail(AnsiString("Unknown operator '") + c + "'");
            }
            if (!append_operand(op, pri + m_depth))
                return false;
            // After + - * / % no sign may follow directly: 2*-3 is refused and has to be written
            // 2*(-3).
            m_unary = !(op >= opAdd && op <= opMod);
            state = sOperand;
            i += n;
            continue;
        }
        }
    }

    if (state == sCapture || m_depth != 0)
        return expression_error();
    // A text may not end where an operand is expected ("2+", "2+3*", "-").
    if (state == sOperand && (m_toks.size() > 0 || m_inc != 0 || !m_unary))
        return fail("Syntax error");
    // An empty or blank text is no error and gives 0.
    if (m_toks.size() == 0)
        SetDoubleNumber(&value, 0.0);
    else
        value = m_toks[0].n;
    return true;
}

// Appends the recorded entries and reduces them as the scan would, with variables read afresh, so
// conditionals may take another branch than before. The steps hold plain pointers, so the caller
// must have checked them with steps_hold.
bool Evaluator::Replay(const std::vector<SFormulaStep>& steps, SNumber& value)
{
    for (const SFormulaStep& step : steps) {
        if (step.kind == SFormulaStep::kPostfix) {
            // The recorded priorities contain their depth already; m_depth is needed here only for
            // the search in set_postfix.
            m_depth = step.depth;
            set_postfix(step.inc);
            continue;
        }
        // Filled in place: the entries are what the scan appends.
        Token& t = m_toks.push_slot();
        switch (step.source) {
        case SFormulaStep::kVar:
            // No side effects in the branch not taken.
            increment_copy_number(m_taking ? step.inc : 0, &t.n, &step.var->elements[0]);
            break;
        case SFormulaStep::kVarArray:
            // The slot may hold old data, so the whole number is cleared before its kind and
            // variable are set.
            t.n = SNumber{};
            t.n.kind = nkArray;
            t.n.value.var = step.var;
            break;
        default: t.n = step.n; break;
        }
        t.op = step.op;
        t.pri = step.pri;
        t.cmp = nullptr;
        t.arr = step.arr;
        t.inc = step.arr_inc;
        if (!reduce())
            return false;
    }
    if (m_toks.size() == 0)
        SetDoubleNumber(&value, 0.0);
    else
        value = m_toks[0].n;
    return true;
}

// The variables a recording points at must still be what they were: a
// scalar may have become an array since.
bool steps_hold(const std::vector<SFormulaStep>& steps)
{
    // Asked only when the table and its generation are unchanged, as the steps' pointers are
    // followed here. An index step needs its array to be an array still.
    for (const SFormulaStep& step : steps) {
        if (step.source == SFormulaStep::kVar && step.var->size > 0)
            return false;
        if (step.source == SFormulaStep::kVarArray && step.var->size <= 0)
            return false;
        if (step.arr && step.arr->size <= 0)
            return false;
    }
    return true;
}

bool special_value(const AnsiString& text, double& result, SNumber* number)
{
    // Only the whole text counts, without blanks around it; inside an expression inf isn't handled
    // here.
    if (!iequals(text, "inf") && !iequals(text, "-inf"))
        return false;
    const double v = text[1] == '-' ? -INFINITY : INFINITY;
    result = v;
    if (number)
        SetDoubleNumber(number, v);
    return true;
}

// The result of a successful Run or Replay handed out as formula does.
void give_result(SNumber& v, double& result, SNumber* number)
{
    // Copied before the conversion below, so number keeps the kind of the result, such as complex,
    // while result gets a double.
    if (number)
        *number = v;
    if (v.kind == nkArray) {
        result = NAN;  // a whole array has no single value
    } else {
        ConvertNumber(&v, nkDouble);
        result = v.value.d;
    }
}

void give_failure(const Evaluator& e, double& result, SNumber* number)
{
    // After other failures result and number keep what the caller had in them.
    if (e.m_zero_on_failure) {
        result = 0;
        if (number)
            SetDoubleNumber(number, 0.0);
    }
}

}  // namespace

// The first evaluation of a text records its steps, and later calls with the same inputs replay
// them without scanning. A text with operands that can't be recorded is marked kAlwaysRead and
// goes to the plain formula each time.
bool formula(CFormulaCache& cache, const AnsiString& text, double& result, CExprDoc* doc, CVarList* vars,
             CExprCmps* cmps, bool use_solver, CExprTraces* traces, SNumber* number, bool trace_refs, int run_index,
             bool int_arith, bool* uses_component_functions)
{
    // One bit for each switch: solver and integer arithmetic together give 5.
    const int flags = (use_solver ? 1 : 0) | (trace_refs ? 2 : 0) | (int_arith ? 4 : 0);
    // The steps point at variables of the table, so a new generation makes them unusable and leads
    // to a fresh Run.
    const uint64_t generation = vars ? vars->Generation() : 0;
    const bool same = cache.m_state != CFormulaCache::kEmpty && cache.m_doc == doc && cache.m_vars == vars &&
                      cache.m_generation == generation && cache.m_cmps == cmps && cache.m_traces == traces &&
                      cache.m_flags == flags && cache.m_run_index == run_index && cache.m_text == text;
    try {
        if (same && cache.m_state == CFormulaCache::kAlwaysRead)
            return formula(text, result, doc, vars, cmps, use_solver, traces, number, trace_refs, run_index,
                           int_arith, uses_component_functions);
        if (special_value(text, result, number))
            return true;
        Evaluator e(text, doc, vars, cmps, use_solver, traces, trace_refs, run_index, int_arith,
                    uses_component_functions);
        SNumber v{};
        if (same && steps_hold(cache.m_steps)) {
            // A failing replay keeps the recording, since other values of the variables may
            // succeed next time.
            if (!e.Replay(cache.m_steps, v)) {
                give_failure(e, result, number);
                return false;
            }
            give_result(v, result, number);
            return true;
        }
        // Run adds to m_steps, so the steps of an earlier text must be gone before it starts.
        cache.Clear();
        e.m_record = &cache.m_steps;
        if (!e.Run(v)) {
            // Drops the steps recorded up to the error; the next call scans the text again.
            cache.Clear();
            give_failure(e, result, number);
            return false;
        }
        cache.m_state = e.m_replayable ? CFormulaCache::kSteps : CFormulaCache::kAlwaysRead;
        if (!e.m_replayable)
            cache.m_steps.clear();
        // The inputs are stored for kAlwaysRead too, so that the next call recognizes the text and
        // skips the recording.
        cache.m_text = text;
        cache.m_doc = doc;
        cache.m_vars = vars;
        cache.m_generation = generation;
        cache.m_cmps = cmps;
        cache.m_traces = traces;
        cache.m_flags = flags;
        cache.m_run_index = run_index;
        give_result(v, result, number);
        return true;
    } catch (const std::exception& ex) {
        // An exception may leave the recording half done, so the cache is emptied before the
        // failure is returned.
        cache.Clear();
        m_global_errstr = ex.what();
        return false;
    } catch (...) {
        cache.Clear();
        m_global_errstr = "Formula error";
        return false;
    }
}

// text is passed by value, and the Evaluator refers to this copy, which lives until the return.
// Exceptions from the evaluation end here as false with a message.
bool formula(AnsiString text, double& result, CExprDoc* doc, CVarList* vars, CExprCmps* cmps, bool use_solver,
             CExprTraces* traces, SNumber* number, bool trace_refs, int run_index, bool int_arith,
             bool* uses_component_functions)
{
    try {
        if (special_value(text, result, number))
            return true;
        Evaluator e(text, doc, vars, cmps, use_solver, traces, trace_refs, run_index, int_arith,
                    uses_component_functions);
        SNumber v{};
        if (!e.Run(v)) {
            give_failure(e, result, number);
            return false;
        }
        give_result(v, result, number);
        return true;
    } catch (const std::exception& ex) {
        m_global_errstr = ex.what();
        return false;
    } catch (...) {
        m_global_errstr = "Formula error";
        return false;
    }
}
