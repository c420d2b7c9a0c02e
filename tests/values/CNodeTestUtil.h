#pragma once
// A solver stand-in for C-code runs, a readable form of parsed trees and
// variable tables, and the parse-and-run helpers of the C-code tests.

#include "CNode.h"
#include "FormulaTestUtil.h"
#include "globals.h"

#include <chrono>
#include <memory>
#include <string>

namespace cnode_test {

using formula_test::error_text;

// C_error_position is per thread; read through a pointer for the reason
// told at formula_test::error_text.
inline int& error_position()
{
    int* volatile p = &C_error_position;
    return *p;
}

// What the interpreter sees of a solver: its error text, a stop request and
// a time-out. The stop or time-out comes at the n-th look of a loop (0:
// never), and with a time limit once that much steady-clock time passed.
class FakeCodeCalc : public CCodeCalc {
public:
    std::string error;
    int stop_at_check = 0;
    int timeout_at_check = 0;
    std::chrono::milliseconds time_limit{0};
    CExprDoc* doc = nullptr;

    void SetError(const AnsiString& text) override { error = text.str(); }
    void ClearError() override { error.clear(); }
    bool CodeStopRequest() override
    {
        ++m_checks;
        return stop_at_check > 0 && m_checks >= stop_at_check;
    }
    bool IsTimeout() override
    {
        if (time_limit.count() > 0 && std::chrono::steady_clock::now() - m_start > time_limit)
            return true;
        return timeout_at_check > 0 && m_checks >= timeout_at_check;
    }
    CExprDoc* CodeDoc() override { return doc; }

    void Restart()
    {
        m_checks = 0;
        m_start = std::chrono::steady_clock::now();
    }

private:
    int m_checks = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

inline const char* kind_name(int kind)
{
    static const char* const names[] = {"root",  "block",   "complex", "double", "int64",    "int",    "bool", "decl",
                                        "switch", "case",   "default", "if",     "else",     "while",  "do",   "for",
                                        "init",   "main",   "break",   "continue", "return", "stmt"};
    return kind >= 0 && kind <= cnStatement ? names[kind] : "?";
}

// The children of n, one per word: kind<texts>{children}; a for shows its
// three texts separated by "|".
inline std::string dump(const CCNode& n)
{
    std::string r;
    for (int i = 0; i < n.GetCNodeCount(); ++i) {
        const CCNode* c = n.GetCNode(i);
        if (!r.empty())
            r += ' ';
        r += kind_name(c->kind);
        if (c->kind == cnFor)
            r.append("<").append(c->text1.str()).append("|").append(c->text2.str()).append("|")
                .append(c->text3.str()).append(">");
        else if (!c->text1.IsEmpty())
            r.append("<").append(c->text1.str()).append(">");
        if (c->GetCNodeCount() > 0)
            r.append("{").append(dump(*c)).append("}");
    }
    return r;
}

// Every variable from index from on, as name=value joined by ","; an array
// shows each element as name[i]=value.
inline std::string table(CVarList& vars, int from = 0)
{
    std::string r;
    for (int i = from; i < vars.Count(); ++i) {
        const SVar* v = vars.GetVar(i);
        for (int e = 0; e < (v->size > 0 ? v->size : 1); ++e) {
            if (!r.empty())
                r += ',';
            r += v->name;
            if (v->size > 0)
                r.append("[").append(std::to_string(e)).append("]");
            r.append("=").append(OutNumber(&v->elements[static_cast<size_t>(e)]).str());
        }
    }
    return r;
}

struct Parsed {
    std::unique_ptr<CCNode> root = std::make_unique<CCNode>();
    bool ok = false;
    std::string error;  // "" or the message and "\nLine n : text"
    int position = 0;
};

// The message as a Code component reports it: the text, then the line of
// the error position when that line has a number and a text.
inline std::string with_line(const std::string& message, const std::string& program, int position)
{
    int line = 0;
    const AnsiString text = get_line_number(AnsiString(program), position, line);
    std::string r = message;
    if (line > 0 && !text.IsEmpty())
        r.append("\nLine ").append(std::to_string(line)).append(" : ").append(text.str());
    return r;
}

inline Parsed parse(const std::string& program, CCodeCalc* calc = nullptr)
{
    Parsed p;
    p.root->calc = calc;
    error_text() = "";
    p.ok = p.root->CreateCCode(AnsiString(program));
    p.position = error_position();
    if (!p.ok)
        p.error = with_line(error_text().str(), program, p.position);
    return p;
}

struct Ran {
    bool parsed = false;
    int result = erError;
    std::string error;  // the solver's error text, with the line as above
    std::string vars;   // table(vars)
};

// Parses and runs program as a whole (mode 0, scope 0) against vars.
inline Ran run(const std::string& program, CVarList& vars, FakeCodeCalc& calc)
{
    Ran r;
    Parsed p = parse(program, &calc);
    r.parsed = p.ok;
    if (!p.ok) {
        r.error = p.error;
        return r;
    }
    calc.error.clear();
    calc.Restart();
    r.result = p.root->ExecuteCCode(0, &vars, 0, emList);
    if (!calc.error.empty())
        r.error = with_line(calc.error, program, error_position());
    r.vars = table(vars);
    return r;
}

inline Ran run(const std::string& program)
{
    CVarList vars;
    FakeCodeCalc calc;
    // Long enough for every test program, short enough for a runaway one.
    calc.timeout_at_check = 10000;
    return run(program, vars, calc);
}

}  // namespace cnode_test
