#pragma once
// The C-like language of Code components and of the initial-condition texts
// of Code and DLL components.
//
// Parsing (CNode.cpp) splits a program text into a tree of CCNode; it does
// not look inside expressions. A node keeps the texts of its condition,
// expression or declarator as written, and `formula` evaluates them only
// when the node runs (CNodeExec.cpp):
//
//   root (kind 0)                  the top-level statements
//     block {..}                   its statements; opens a variable scope
//     declaration int|double|..    one declarator child per name (x, a[3]={1,2})
//     if                           the statement, then an optional else node
//     while / do / for             the body statement
//     switch                       labels and statements of the body, flat
//     init() / main()              the body statement
//     statement, break, ...        leaves
//
// Positions are 1-based and count in the text as the user wrote it:
// comments are blanked, never removed, so C_error_position always points
// into the user's own line.
//
// Running walks the tree against a variable table that belongs to the
// caller; a block cuts the table back to its size at entry when it ends.
// Loops look at the run's stop request and time-out every 100th cycle.
// Nesting (statements in statements, chained assignments) is bounded, so
// a text can never exhaust the stack.
//
// What a run needs of the solver, through CCodeCalc (CCalc implements it;
// the Code component hands its solver to the root):
//   SetError / ClearError  the solver's one error text, where every run-time
//                          error goes (replacing what was there)
//   CodeStopRequest        the run control's stop request (an atomic flag)
//   IsTimeout              whether the run has exceeded the document's
//                          time-out; measured on std::chrono::steady_clock,
//                          never true while the time-out setting is below 1
//   CodeDoc                the document `formula` evaluates in (keywords,
//                          logic levels, function cache); may be null
// The component list that expressions may name is a CExprCmps (CCmps
// implements it). The owner sets both on the root before parsing; every node
// copies them from its parent. A run uses those of the node it was started
// on. The variable table is an argument of every run: it belongs to the
// caller and keeps the top-level variables after the run.

#include "AnsiString.h"
#include "FormulaContext.h"
#include "VarList.h"

#include <memory>
#include <vector>

class CCodeCalc {
public:
    virtual void SetError(const AnsiString& text) = 0;
    virtual void ClearError() = 0;
    virtual bool CodeStopRequest() = 0;
    virtual bool IsTimeout() = 0;
    virtual CExprDoc* CodeDoc() = 0;

protected:
    ~CCodeCalc() = default;
};

enum CNodeKind {
    cnRoot = 0,
    cnBlock = 1,
    cnComplex = 2,  // declarations: kind - 2 is the SNumber kind
    cnDouble = 3,   // double and float
    cnInt64 = 4,
    cnInt = 5,
    cnBool = 6,
    cnDeclarator = 7,
    cnSwitch = 8,
    cnCase = 9,
    cnDefault = 10,
    cnIf = 11,
    cnElse = 12,
    cnWhile = 13,
    cnDo = 14,
    cnFor = 15,
    cnInit = 16,
    cnMain = 17,
    cnBreak = 18,
    cnContinue = 19,
    cnReturn = 20,
    cnStatement = 21,
};

enum CExecResult {
    erError = -1,  // message in the solver's error text; none for a stop
    erDone = 0,
    erContinue = 1,
    erBreak = 2,
    erReturn = 3,
};

// Modes of ExecuteCCode.
enum CExecMode {
    emList = 0,  // the children from the given index
    emInit = 1,  // the body of the first init block
    emMain = 2,  // the body of the first main block
};

class CCNode {
public:
    int kind = cnRoot;
    std::vector<std::unique_ptr<CCNode>> nodes;
    int pos = 0;
    AnsiString text1;  // condition, expression, declarator; for: initialisation
    AnsiString text2;  // for: condition
    AnsiString text3;  // for: step
    CExprCmps* cmps = nullptr;
    CCodeCalc* calc = nullptr;

    CCNode() = default;
    CCNode(const CCNode&) = delete;
    CCNode& operator=(const CCNode&) = delete;
    ~CCNode() = default;

    // ---- the tree ----------------------------------------------------------

    // Appends a child that takes cmps and calc from this node. Null with
    // "Syntax error: unknown C keyword" for kind 0, "No enough memory" when
    // memory runs out.
    CCNode* CreateCNode(int kind, int position);
    int GetCNodeCount() const { return static_cast<int>(nodes.size()); }
    CCNode* GetCNode(int i) const;
    CCNode* GetCNodeType(int kind) const;

    // ---- parsing (CNode.cpp) ---------------------------------------------

    // Appends the statements of a whole program to this node. False on the
    // first syntax error: message in m_global_errstr, position of the
    // failing statement in C_error_position; the children made so far stay.
    bool CreateCCode(const AnsiString& text);
    // The text with comments, tabs and line ends blanked, and three blanks
    // appended for look-ahead.
    static AnsiString RemoveCComments(const AnsiString& text);
    // The statements between positions start and end inclusive.
    bool ParseC(const AnsiString& text, int start, int end);
    // One statement from pos (blanks skipped); pos moves past it. With
    // no_block a brace block adds its statements to this node directly.
    bool ParseCStatement(const AnsiString& text, int& pos, int& end, bool no_block);
    // A text in open ... close (open 0: up to close); only parentheses nest.
    // On success start is its first position and end its last.
    static bool FindCExpression(const AnsiString& text, int& start, int& end, char open, char close);
    // The position of the "," or ";" that ends a declarator, end + 1 when none.
    static int FindCAssignment(const AnsiString& text, int start, int end);

    // ---- running (CNodeExec.cpp) --------------------------------------------

    // A CExecResult. scope is the index of the first variable of the
    // current block in vars.
    int ExecuteCCode(int first, CVarList* vars, int scope, int mode);
    // One assignment or expression; result gets the statement's value.
    bool ExecuteCCommand(const AnsiString& text, CVarList* vars, SNumber* result);
    // The variable of one declarator, of SNumber kind kind.
    bool CreateCVariable(const AnsiString& text, int kind, CVarList* vars, int scope);
    // text evaluated by `formula` with the tree's document, component list
    // and the solver's values, C integer arithmetic kept.
    bool formula_c(const AnsiString& text, CVarList* vars, SNumber* result);

private:
    bool parse_list(const AnsiString& text, int start, int end, int depth);
    bool parse_statement(const AnsiString& text, int& pos, int end, bool no_block, int depth);
};
