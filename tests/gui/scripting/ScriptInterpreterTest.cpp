/*
 * Runs compiled scripts through the interpreter and checks their variables, the executed lines,
 * the console echo and the error message. Run ties the parts together: Go compiles the source,
 * hands the tree to a CScriptInterpreter, and keeps the executor, console, stop object and
 * variables for inspection afterwards. FakeExecutor records each line it receives and evaluates
 * expressions and assignments with the real formula code. The echo depends on the global
 * m_script_silent, so each test that runs a script guards it with KeepSilent.
 */
#include "ScriptInterpreter.h"

#include "Formula.h"
#include "Globals.h"
#include "ScriptCompiler.h"
#include "ScriptConsole.h"
#include "ScriptExecutor.h"
#include "ScriptStop.h"
#include "VarList.h"
#include "globals.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace script_interpreter_test {

// Stands in for the command executor: the words below reply "OK" and leave
// the number alone; "silent on" sets the flag; everything else is an
// expression or an assignment to a script variable.
class FakeExecutor : public IScriptExecutor {
public:
    std::vector<std::string> m_lines;
    static const std::set<std::string>& Words()
    {
        static const std::set<std::string> words = {"a", "b", "c", "d", "e", "tran"};
        return words;
    }
    AnsiString ExecuteScriptLine(const AnsiString& text, CVarList* vars, SNumber* result) override
    {
        // The line is recorded before it is evaluated, so one that fails appears in the list too.
        // Conditions arrive here as well as statements.
        m_lines.push_back(text.str());
        // Returning here leaves result untouched, which is how a command used as a condition comes
        // to count as false.
        if (Words().count(text.str()))
            return "OK";
        if (text == "silent on") {
            m_script_silent = true;
            return "OK";
        }
        AnsiString target, value, index;
        // The line is split into target, operator and value: s += k gives the target s, the value
        // k and the code of the operator. acNone means there is no assignment and the whole text
        // is an expression.
        const int code = find_equal_sign(text, target, value, index);
        SNumber n;
        double d = 0;
        if (code == acNone) {
            if (!formula(text, d, nullptr, vars, nullptr, false, nullptr, &n, false, 0, false, nullptr))
                throw std::runtime_error(m_global_errstr.str());
        } else {
            // Without a table, or with an unknown name, the assignment fails; variables are not
            // created here but by declarations in the interpreter.
            SVar* var = vars ? vars->FindVar(target, 0) : nullptr;
            if (!var)
                throw std::runtime_error(target.str() + " not found");
            if (!formula(value, d, nullptr, vars, nullptr, false, nullptr, &n, false, 0, false, nullptr) ||
                !calc_assignment_operator(code, &var->elements[0], &n))
                throw std::runtime_error(m_global_errstr.str());
            // n takes the variable's new value, so reply and result show the outcome and not the
            // right-hand side. With s = 1 and k = 2, s += k first puts 2 into n, then s becomes 3
            // and n follows.
            CopyNumber(&n, &var->elements[0]);
        }
        if (result)
            CopyNumber(result, &n);
        return OutNumber(&n);
    }
    CExprDoc* ScriptDoc() override { return nullptr; }
    CExprTraces* ScriptTraces() override { return nullptr; }
};

struct Run {
    FakeExecutor executor;
    CScriptConsoleLines console;
    CScriptStop stop;
    CVarList vars;
    std::string error;
    // Kept apart from the message because a stop request fails with an empty one.
    bool failed = false;

    // Lets a test set the stop hooks before it calls Go.
    Run() = default;
    explicit Run(const std::string& source) { Go(source); }

    // ASSERT_TRUE returns from the function it stands in, which works in a void function but not
    // in a constructor, so the work is done here. If compiling fails, only Go ends, and failed
    // stays false.
    void Go(const std::string& source)
    {
        CXMLNode root("C");
        ASSERT_TRUE(CreateScriptCode(&root, source.c_str())) << m_global_errstr.str();
        CScriptInterpreter interpreter(executor, console, stop);
        try {
            interpreter.ExecuteScriptCode(&root, 0, &vars, 0);
        } catch (const std::runtime_error& e) {
            failed = true;
            error = e.what();
        }
    }
    double Value(const char* name, int i = 0)
    {
        SVar* v = vars.FindVar(name, 0);
        // A missing variable gives a huge negative number, so a comparison such as Value("n") >= 3
        // is false before n is declared.
        if (!v)
            return -1e300;
        // The conversion works on a copy, so reading an int as a double does not change its type
        // in the script's table.
        SNumber n = v->elements[static_cast<size_t>(i)];
        ConvertNumber(&n, nkDouble);
        return n.value.d;
    }
    // The lines that were words of the fake, in order.
    std::vector<std::string> Words() const
    {
        std::vector<std::string> w;
        for (const std::string& l : executor.m_lines)
            if (FakeExecutor::Words().count(l))
                w.push_back(l);
        return w;
    }
};

// Puts the silent flag back after a test.
struct KeepSilent {
    // The flag is read when the object is made, so it must be declared before the test sets the
    // flag.
    bool saved = m_script_silent;
    ~KeepSilent() { m_script_silent = saved; }
};

}  // namespace script_interpreter_test

TEST(ScriptInterpreter, WhileEchoesItsConditionsAndStatementsIndented)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = false;
    script_interpreter_test::Run run("int i = 0; while (i < 3) i = i + 1;");
    ASSERT_FALSE(run.failed) << run.error;
    const std::vector<std::string>& lines = run.console.m_lines;
    // One header, four conditions for i = 0, 1, 2 and 3, and three assignments make 8 lines; the
    // declaration is not echoed.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "<while>");
    int conditions = 0, assignments = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("  ", 0), 0u) << lines[i];
        // Together with the check above, this demands an indent of exactly two blanks.
        EXPECT_NE(lines[i][2], ' ') << lines[i];
        conditions += lines[i].rfind("  i < 3 :", 0) == 0;
        assignments += lines[i].rfind("  i = i + 1 :", 0) == 0;
    }
    EXPECT_EQ(conditions, 4);
    EXPECT_EQ(assignments, 3);
    EXPECT_EQ(lines.back(), "  i < 3 :false");
    EXPECT_EQ(run.console.Indent(), 0);
    EXPECT_EQ(run.Value("i"), 3);
}

TEST(ScriptInterpreter, DeclarationsFollowTheirScopeAndSizes)
{
    // A variable lasts until its block ends, so a may be declared again after it, but not twice in
    // one scope. An empty size takes the length of the list; a longer size is filled with zeros,
    // and surplus items are dropped. Values are converted to the declared type, so 7 / 2 is stored
    // as 3 in an int and 2 as 1 in a bool.
    const struct {
        const char* source;
        const char* error;  // empty: runs
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"{ int a = 1; } int a = 2;", "", "a", {2}},
        {"int a; int a;", "Variable 'a' already exists", nullptr, {}},
        {"int a; { int A = 3; }", "", "a", {0}},
        {"double v[] = {1, 2, 3};", "", "v", {1, 2, 3}},
        {"double v[] ;", "Array 'v' : size <= 0", nullptr, {}},
        {"double v[0];", "Array 'v' : size <= 0", nullptr, {}},
        {"double v[5] = {1, 2};", "", "v", {1, 2, 0, 0, 0}},
        {"double v[2] = {1, 2, 3};", "", "v", {1, 2}},
        // Blanks separate items as commas do.
        {"double v[3] = {4 5,  6};", "", "v", {4, 5, 6}},
        {"double v[2] = {1 + 1, 2};", "Syntax error", nullptr, {}},
        // A size the table refuses is a message, not an exhausted machine.
        {"double v[100000000];", "Can't create variable", nullptr, {}},
        {"int k = 7 / 2;", "", "k", {3}},
        {"double x = 2; double y = x * 1.5;", "", "y", {3}},
        {"bool b = 2;", "", "b", {1}},
        {"int z = 1; z += 4;", "", "z", {5}},
    };
    for (const auto& c : cases) {
        script_interpreter_test::KeepSilent keep;
        m_script_silent = true;
        script_interpreter_test::Run run(c.source);
        if (*c.error) {
            EXPECT_TRUE(run.failed) << c.source;
            // The expected text has only to begin the message, so the table can leave out what
            // follows it.
            EXPECT_EQ(run.error.rfind(c.error, 0), 0u) << c.source << " -> " << run.error;
            continue;
        }
        ASSERT_FALSE(run.failed) << c.source << " -> " << run.error;
        SVar* v = run.vars.FindVar(c.name, 0);
        ASSERT_NE(v, nullptr) << c.source;
        // The sizes must agree before the loop, since Value indexes the elements without a range
        // check.
        ASSERT_EQ(v->elements.size(), c.values.size()) << c.source;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(run.Value(c.name, static_cast<int>(i)), c.values[i]) << c.source << " [" << i << "]";
    }
}

TEST(ScriptInterpreter, ControlStatementsRunWhatTheySelect)
{
    // A matching case runs on into the next one until a break, so switch (2) gives b and c.
    // Outside a loop or switch, break ends the script, and return does so from inside a block. In
    // the while case, i = 1 and 3 print a, 2 is skipped and 4 breaks. In the for case, continue
    // still runs i += 1, or the loop would hang at 1.
    const struct {
        const char* source;
        std::vector<std::string> words;
    } cases[] = {
        {"switch (2) { case 1: a; case 2: b; case 3: c; break; default: d; } e;", {"b", "c", "e"}},
        {"switch (7) { case 1: a; case 2: b; case 3: c; break; default: d; } e;", {"d", "e"}},
        {"switch (5) { case 1: a; } e;", {"e"}},
        {"switch (1) { case 1: a; } e;", {"a", "e"}},
        {"a; break; b;", {"a"}},
        {"a; { b; return; c; } d;", {"a", "b"}},
        {"int i = 0; if (i == 0) a; else b;", {"a"}},
        {"int i = 1; if (i == 0) a; else if (i == 1) b; else c;", {"b"}},
        // A command gives no number: false, even after a true condition.
        {"if (1) a; if (tran) b; else c;", {"a", "tran", "c"}},
        {"int i = 0; while (i < 5) { i += 1; if (i == 2) continue; if (i == 4) break; a; }", {"a", "a"}},
        {"int i = 0; do { a; i += 1; } while (i < 2);", {"a", "a"}},
        {"int i; for (i = 0; i < 3; i += 1) { if (i == 1) continue; a; }", {"a", "a"}},
        {"int i = 0; for (;;) { i += 1; if (i > 2) break; b; }", {"b", "b"}},
    };
    for (const auto& c : cases) {
        script_interpreter_test::KeepSilent keep;
        m_script_silent = true;
        script_interpreter_test::Run run(c.source);
        ASSERT_FALSE(run.failed) << c.source << " -> " << run.error;
        EXPECT_EQ(run.Words(), c.words) << c.source;
    }
}

TEST(ScriptInterpreter, ListLoopAssignsEachItemBeforeTheBody)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = true;
    script_interpreter_test::Run run("int k = 0; int s = 0; for (k = 1, 2, 5) s += k;");
    ASSERT_FALSE(run.failed) << run.error;
    // The sum is 1 + 2 + 5 = 8.
    EXPECT_EQ(run.Value("s"), 8);
    // The declarations are evaluated by the interpreter, not the executor.
    EXPECT_EQ(run.executor.m_lines,
              (std::vector<std::string>{"k=1", "s += k", "k=2", "s += k", "k=5", "s += k"}));
    // Each item is assigned by an executor line such as k=1, so an undeclared loop variable fails
    // at the first item, before the body runs.
    script_interpreter_test::Run missing("for (k = 1, 2) a;");
    EXPECT_TRUE(missing.failed);
    EXPECT_EQ(missing.error, "k not found");
}

TEST(ScriptInterpreter, SilentOnStopsTheEcho)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = false;
    script_interpreter_test::Run run("silent on; a; while (0) b; switch (1) { case 1: c; }");
    ASSERT_FALSE(run.failed) << run.error;
    // Even the line that sets the flag is not echoed, so the flag has to be looked at after the
    // line has run.
    EXPECT_TRUE(run.console.m_lines.empty());
    EXPECT_EQ(run.Words(), (std::vector<std::string>{"a", "c"}));
}

TEST(ScriptInterpreter, SwitchAndKeywordsEcho)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = false;
    script_interpreter_test::Run run("switch (2) { case 1: a; case 2: b; break; } if (0) a; else c;");
    ASSERT_FALSE(run.failed) << run.error;
    // The selector is echoed first, then each case value up to the match, and the statements
    // follow after the case line. A switch indents its contents, whereas the condition and branch
    // of an if stay at the outer level.
    EXPECT_EQ(run.console.m_lines, (std::vector<std::string>{"<switch>", "  2 :2", "  1 :1", "  2 :2", "  <case>",
                                                             "  b :OK", "  <break>", "<if>", "0 :0", "<else>",
                                                             "c :OK"}));
}

TEST(ScriptInterpreter, StopRequestEndsALoopWithTheEmptyMessage)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = true;
    script_interpreter_test::Run run;
    int pumps = 0;
    run.stop.m_pump = [&] { ++pumps; };
    // The hooks refer to run itself, so they are set after it is built and before Go. The request
    // comes true once n reaches 3, and the check below that n is still 3 shows that no further
    // pass was made.
    run.stop.m_requested = [&] { return run.Value("n") >= 3; };
    run.Go("int n = 0; while (1) n = n + 1;");
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.Value("n"), 3);
    EXPECT_GT(pumps, 0);
}

TEST(ScriptInterpreter, AFailedStatementEndsTheScriptWithItsMessage)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = true;
    script_interpreter_test::Run run("a; nosuch = 1; b;");
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.error, "nosuch not found");
    // The failing line is not one of the fake's words, so it is absent here; the missing b shows
    // that nothing ran after it.
    EXPECT_EQ(run.Words(), std::vector<std::string>{"a"});
}

TEST(ScriptInterpreter, WithoutAVariableTableDeclarationsFail)
{
    script_interpreter_test::KeepSilent keep;
    m_script_silent = true;
    // The parts are set up by hand because Run passes its own variable table to the interpreter,
    // and this test needs a null one.
    script_interpreter_test::FakeExecutor executor;
    CScriptConsoleLines console;
    CScriptStop stop;
    CScriptInterpreter interpreter(executor, console, stop);
    CXMLNode root("C");
    ASSERT_TRUE(CreateScriptCode(&root, "{ a; } int n;"));
    try {
        interpreter.ExecuteScriptCode(&root, 0, nullptr, 0);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't create variable");
    }
    // The block before the declaration ran, so a missing table matters only once a variable has to
    // be created.
    EXPECT_EQ(executor.m_lines, std::vector<std::string>{"a"});
}
