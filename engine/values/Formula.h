#pragma once
// The expression evaluator behind every parameter field, element function,
// trace expression, sweep and script of the simulator.
//
// How it works: one pass over the text, no syntax tree. Each operand together
// with the operator that follows it becomes an entry of a token list; after
// every append the list is reduced by priority (entries of lower priority
// wait, entries of equal or higher priority are applied). Parentheses and
// brackets make no entries: they add 100 per level to the priority of what
// is read inside them. Functions, casts, unary operators and array indexes
// are entries that apply to the entries after them. The conditional operator
// keeps a taking flag: while it is off, operators, functions and increments
// of the branch not taken are skipped.
//
// Names resolve, in this order, against keywords, the caller's variables,
// trace measurement values and component parameters before they are read as
// number literals. On failure the message is in m_global_errstr (per thread).
//
// The document, component list and trace list are reached through the
// interfaces of FormulaContext.h, so a CDoc*, CCmps* or CTraces* is passed
// where the arguments below name CExprDoc*, CExprCmps* or CExprTraces*.

#include "AnsiString.h"
#include "FormulaContext.h"
#include "VarList.h"

#include <cstdint>
#include <vector>

// Function ids of the expression language (the operator id of a call entry).
enum FormulaFuncId {
    ffFloor = 36,
    ffCeil = 37,
    ffRound = 38,
    ffSin = 39,
    ffCos = 40,
    ffTan = 41,
    ffAsin = 42,
    ffAcos = 43,
    ffAtan = 44,
    ffAtan2 = 45,
    ffPhase = 46,
    ffSqrt = 47,
    ffSqr = 48,
    ffSq = 49,
    ffExp = 50,
    ffLog = 51,
    ffLog10 = 52,
    ffLog2 = 53,
    ffPow = 54,
    ffPwr = 55,
    ffAbs = 56,
    ffSign = 57,
    ffDb = 58,
    ffMin = 59,
    ffMax = 60,
    ffMean = 61,
    ffSum = 62,
    ffInt = 63,
    ffInt64 = 64,
    ffDouble = 65,
    ffFloat = 66,
    ffComplex = 67,
    ffBool = 68,
    ffV = 69,
    ffI = 70,
    ffP = 71,
    ffS = 72,
    ffRe = 73,
    ffIm = 74,
    ffRandom = 75,
    ffGauss = 76,
    ffPar = 77,
    ffLimit = 78,
    ffIsLow = 79,
    ffIsHigh = 80,
};

// Evaluates text. True on success: result gets the value as a double (the
// real part of a complex value; NaN for a whole array) and number, when
// given, the typed value. On failure result and number are left alone,
// except that a trace reference without data sets both to 0.
//
//   doc        gives the component list when cmps is null, the solver for
//              use_solver, the logic levels and the function lookup cache
//   vars       variables to read (and to change by ++ and --)
//   use_solver V, I, P and S read the document's solver
//   traces     trace measurement values, V(x) trace names and {n.m} references
//   trace_refs allows {n} and {n.m}; turns off trace-name lookup
//   run_index  the stored run a reference without .m reads
//   int_arith  int + - * / stay int (C semantics)
//   uses_component_functions set to true when the text calls V, I, P or S
bool formula(AnsiString text, double& result, CExprDoc* doc, CVarList* vars, CExprCmps* cmps, bool use_solver,
             CExprTraces* traces, SNumber* number, bool trace_refs, int run_index, bool int_arith,
             bool* uses_component_functions);

// The scanned form of one expression, for texts evaluated again and again
// (element functions at every solver step): the operands, operators and
// priorities in the order the scanner hands them to the reduction, so that
// an evaluation replays them without reading the text. A text whose names
// reach anything but constants and the caller's variables (component
// parameters, traces, V(...), the logic levels) is always read afresh.
struct SFormulaStep {
    enum EKind { kAppend, kPostfix };
    enum ESource { kConst, kVar, kVarArray };
    int kind = kAppend;
    int op = 0, pri = 0;
    int source = kConst;
    SNumber n{};           // kConst
    SVar* var = nullptr;   // kVar (read with inc) and kVarArray
    int inc = 0;
    SVar* arr = nullptr;   // an index entry's array, with its increment
    int arr_inc = 0;
    int depth = 0;         // kPostfix: the scanner's depth; inc holds the code
};

class CFormulaCache {
public:
    void Clear() { m_state = kEmpty; m_steps.clear(); }

private:
    friend bool formula(CFormulaCache&, const AnsiString&, double&, CExprDoc*, CVarList*, CExprCmps*, bool,
                        CExprTraces*, SNumber*, bool, int, bool, bool*);
    enum { kEmpty, kSteps, kAlwaysRead } m_state = kEmpty;
    AnsiString m_text;
    CExprDoc* m_doc = nullptr;
    CVarList* m_vars = nullptr;
    uint64_t m_generation = 0;
    CExprCmps* m_cmps = nullptr;
    CExprTraces* m_traces = nullptr;
    int m_flags = 0;
    int m_run_index = 0;
    std::vector<SFormulaStep> m_steps;
};

// formula through a cache owned by the caller: the same result, the text
// scanned only when it or the context changed.
bool formula(CFormulaCache& cache, const AnsiString& text, double& result, CExprDoc* doc, CVarList* vars,
             CExprCmps* cmps, bool use_solver, CExprTraces* traces, SNumber* number, bool trace_refs, int run_index,
             bool int_arith, bool* uses_component_functions);

// An assignment (code 20, acAssign) or a compound assignment (the other
// EAssignCode values) of value into target. Code 20 converts value in place
// to the target's kind. On failure the target is unchanged.
bool calc_assignment_operator(int code, SNumber* target, SNumber* value);

// Copies variable into destination while applying an increment: 0 none,
// 1 prefix ++, 2 prefix --, 3 postfix ++, 4 postfix --.
void increment_copy_number(int code, SNumber* destination, SNumber* variable);

// False with "Circular reference" when text, the candidate formula of
// formula, leads back to formula through formula parameters of components.
bool check_circular_ref(CFormula* formula, const AnsiString& text, CExprCmps* components);

// The function table entry of a name (letter case counts), or null.
const SFuncName* find_formula_function(std::string_view name);
