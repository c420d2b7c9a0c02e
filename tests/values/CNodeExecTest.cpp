// Running C code: statements, scopes, loops, switch, arrays, assignments,
// init and main, run-time errors with their lines, stop and time-out.

#include "CNodeTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cnode_exec_test {

using namespace cnode_test;

// Runs small C programs and compares the result code, the error text and the whole variable table
// with what is expected. A program is parsed into a tree of CCNode, and ExecuteCCode then runs it
// from a given child index, with a variable table, the index where the current scope starts, and a
// mode: emList for the top level, emInit or emMain for those blocks. Errors are left in the solver
// object, here a FakeCodeCalc that can also force a stop or a time-out at a chosen check. Later
// tests call the tree directly where they need control over these arguments.
struct RunCase {
    const char* program;
    const char* vars;  // the whole table after the run
    int result = erDone;
};

// The whole table is compared, so a variable that should have gone with its block, or one declared
// too often, fails a case just as a wrong value does. Variables start at 0 when they have no
// initialiser, which many programs rely on.
TEST(CNodeExec, StatementsLeaveTheirVariables)
{
    // Some results worked out: in the do loop with continue, s = 1 + 3 + 4 = 8, and the condition
    // is still tested after the continue. An inner break leaves only the inner loop, so s = 3 * 2
    // = 6. In switch (9) no case matches, default sets 5 and falls through into case 3, giving 6.
    // In switch (3) the matching case wins although default stands first. A continue inside a
    // switch belongs to the loop around it: s = 0 + 2 + 3 = 5.
    const RunCase cases[] = {
        // Loops.
        {"double s; int i; for (i=0; i<3; i++) { if (i==1) continue; s+=i; }", "s=2,i=3"},
        {"int n; while (n < 5) n++;", "n=5"},
        {"int n; while (1) { n++; if (n == 7) break; }", "n=7"},
        {"int n; do n++; while (n < 0);", "n=1"},
        {"int n, s; do { n++; if (n == 2) continue; s += n; } while (n < 4);", "n=4,s=8"},
        {"int n; do { n++; if (n == 3) break; } while (1);", "n=3"},
        {"int i; for (;;) { i++; if (i >= 4) break; }", "i=4"},
        {"int i, j, s; for (i = 0; i < 3; i++) for (j = 0; j < 10; j++) { if (j == 2) break; s++; }", "i=3,j=2,s=6"},
        {"int i; while (1) { i++; if (i == 3) return; } i = 100;", "i=3", erReturn},
        {"int i; for (i = 0; i < 250; i++) ;", "i=250"},
        // switch: fall-through, break, default anywhere, no match.
        {"int a; switch (2) { case 1: a=1; case 2: a=2; case 3: a=3; } a = a * 10;", "a=30"},
        {"int a; switch (5) { case 1: a=1; }", "a=0"},
        {"int a, n = 1; switch (n) { case 1: a = 1; break; case 2: a = 2; }", "a=1,n=1"},
        {"int a; switch (9) { case 1: a = 1; break; default: a = 5; case 3: a += 1; }", "a=6"},
        {"int a; switch (3) { default: a = 5; break; case 3: a = 3; }", "a=3"},
        {"int i, s; for (i = 0; i < 4; i++) { switch (i) { case 1: continue; default: s += i; } }", "i=4,s=5"},
        {"int a; switch (2.9) { case 2: a = 2; }", "a=2"},
        // Scopes: blocks open one, switch, if and loops do not.
        {"double y; int x = 1; { int x = 2; y = x; }", "y=2,x=1"},
        {"switch (1) { case 1: int k = 4; } k++;", "k=5"},
        {"if (1) int k = 3; k++;", "k=4"},
        {"int a; { int a = 2; }", "a=0"},
        {"int n; { int k; { int m; } n = 1; }", "n=1"},
        // Declarations and arrays.
        {"int a[3] = {1, 2, 3, 4};", "a[0]=1,a[1]=2,a[2]=3"},
        {"int a[] = {5, 6};", "a[0]=5,a[1]=6"},
        {"int a[4] = {5, 6};", "a[0]=5,a[1]=6,a[2]=0,a[3]=0"},
        {"int a[2] = 7;", "a[0]=7,a[1]=0"},
        {"int n = 2; double v[n + 1];", "n=2,v[0]=0,v[1]=0,v[2]=0"},
        {"int a,b,c=2;", "a=0,b=0,c=2"},
        {"double v[]={1,2,3}, w = 1.5;", "v[0]=1,v[1]=2,v[2]=3,w=1.5"},
        {"int a += 3;", "a=0"},
        {"float f = 2.5; double d = f * 2;", "f=2.5,d=5"},
        {"complex z = 1; z *= 2;", "z=2"},
        {"int64 k = 1; k <<= 40;", "k=1099511627776"},
        {"bool f = 5; bool g = 0;", "f=true,g=false"},
        {"int i = 2.9; int j = -2.9;", "i=2,j=-2"},
        {"int a[3]; int i = 1; a[i] = a[0] = 4;", "a[0]=4,a[1]=4,a[2]=0,i=1"},
        {"int a[3]; a[1]++; ++a[2]; a[2] += a[1];", "a[0]=0,a[1]=1,a[2]=2"},
        // Assignments and the operators of the expression language.
        {"double x, y; x = y = 2;", "x=2,y=2"},
        {"double x = 2; x == 2;", "x=2"},
        {"int a = 7; a += 3; a -= 1; a *= 2; a /= 4; a %= 3;", "a=1"},
        {"int b = 12; b |= 3; b &= 10; b ^= 1; b <<= 2; b >>= 1;", "b=22"},
        {"int a = 1, b = 2; a += b *= 3;", "a=7,b=6"},
        {"int a = 7 / 2; double d = 7 / 2; double e = 7.0 / 2;", "a=3,d=3,e=3.5"},
        {"int a = -7 % 3; int b = 1 << 4 | 1;", "a=-1,b=17"},
        {"double x = 2; double y = x > 1 ? sqrt(16) : 0;", "x=2,y=4"},
        {"int a = 3, b; b = a++ + a; a--;", "a=3,b=7"},
        {"bool f = 1 < 2 && !(3 <= 2);", "f=true"},
        {"double d = 1; d /= 0;", "d=inf"},
        {"int m = -2147483648; m /= -1;", "m=-2147483648"},
        // break and return end the program's list; return ends main only.
        {"double x; break; x = 1;", "x=0", erBreak},
        {"double x; return; x = 1;", "x=0", erReturn},
        {"double x; continue; x = 1;", "x=0", erContinue},
        {"double x; { x = 1; break; x = 2; } x = 3;", "x=1", erBreak},
    };
    // For the operators: 12 | 3 = 15, & 10 = 10, ^ 1 = 11, << 2 = 44, >> 1 = 22. The chain on 7
    // goes 10, 9, 18, 4, 1, with the division cut to an integer. In a++ + a the left side gives 3
    // and the right side already 4, so b = 7. An assignment inside another runs first: b *= 3
    // gives 6, then a = 1 + 6. In "double d = 7 / 2" the division is done on integers before the
    // conversion, hence 3.
    for (const RunCase& c : cases) {
        const Ran r = run(c.program);
        // A program that does not parse has no run to judge, so the test stops here and shows the
        // parser's text.
        ASSERT_TRUE(r.parsed) << c.program << ": " << r.error;
        EXPECT_EQ(r.error, "") << c.program;
        // A break, continue or return outside a loop or main is no error. It ends the list and
        // comes back as its own code, and the statements after it do not run.
        EXPECT_EQ(r.result, c.result) << c.program;
        // A block removes its variables at its end, so an inner x hides the outer one only for
        // that time. Switch, if and loops open no scope, which is why k in "if (1) int k = 3;
        // k++;" is still there afterwards.
        EXPECT_EQ(r.vars, c.vars) << c.program;
    }
}

// The error holds the message, a line break and the source line with its number. The table shows
// how far the program got, since nothing is rolled back.
struct FailCase {
    const char* program;
    const char* error;  // the solver's text, then the line of the error position
    const char* vars;   // the table after the failure
};

// A failing statement must not write its target: after "a /= 0" the old value is still there. What
// ran before it stays, as in the loop that fills a[0] to a[2] and stops at i = 3 before a write
// past the end.
TEST(CNodeExec, RunTimeErrorsNameTheirLine)
{
    // Integer division by zero is an error here, while a double gives inf. A loop body opens no
    // scope, so "int k = i++" fails in the second cycle, and before its initialiser runs: i stays
    // 1. Case labels are evaluated in order until one matches, so a bad label q fails even if a
    // later "case 0" would match. Names are found without regard to case, but the message uses the
    // declared spelling, "A" for a[2].
    const FailCase cases[] = {
        {"{ int x = 1; } x = 2;", "Variable 'x' not found\nLine 1 : { int x = 1; } x = 2;", ""},
        {"int a[0];", "Array 'a' : size <= 0\nLine 1 : int a[0];", ""},
        {"int a[];", "Array 'a' : size <= 0\nLine 1 : int a[];", ""},
        {"int a[] = {};", "Array 'a' : size <= 0\nLine 1 : int a[] = {};", ""},
        {"int a[-2];", "Array 'a' : size <= 0\nLine 1 : int a[-2];", ""},
        {"int a[3];\na[3] = 1;", "a: array index too high\nLine 2 : a[3] = 1;", "a[0]=0,a[1]=0,a[2]=0"},
        {"int a[3];\na[-1] = 1;", "a: negative array index\nLine 2 : a[-1] = 1;", "a[0]=0,a[1]=0,a[2]=0"},
        {"int a[3];\na[] = 1;", "a: negative array index\nLine 2 : a[] = 1;", "a[0]=0,a[1]=0,a[2]=0"},
        {"double x;\nx[0] = 1;", "x: array index too high\nLine 2 : x[0] = 1;", "x=0"},
        {"int A[2];\na[2] = 1;", "A: array index too high\nLine 2 : a[2] = 1;", "A[0]=0,A[1]=0"},
        // An index that runs out of the array in a loop stops the run
        // before the write.
        {"int a[3]; int i;\nfor (i = 0; i < 5; i++)\n  a[i] = i + 1;",
         "a: array index too high\nLine 3 :   a[i] = i + 1;", "a[0]=1,a[1]=2,a[2]=3,i=3"},
        // An initialiser list without its "}" loses no value silently.
        {"int a[2] = {1, 2;", "Syntax error: '}' not found\nLine 1 : int a[2] = {1, 2;", ""},
        {"int a; int a;", "Variable 'a' already exists\nLine 1 : int a; int a;", "a=0"},
        {"int i;\nwhile (i < 2)\n  int k = i++;", "Variable 'k' already exists\nLine 3 :   int k = i++;", "i=1,k=0"},
        {"y = 1;", "Variable 'y' not found\nLine 1 : y = 1;", ""},
        {"double x;\nx = 1;\ny = 2;\n", "Variable 'y' not found\nLine 3 : y = 2;", "x=1"},
        {"int a = 1;\na /= 0;", "Division by zero\nLine 2 : a /= 0;", "a=1"},
        {"int a = 5;\na %= 0;", "Division by zero\nLine 2 : a %= 0;", "a=5"},
        {"int64 a = 5;\na /= 0;", "Division by zero\nLine 2 : a /= 0;", "a=5"},
        {"int a = 1, b;\nb = a / 0;", "Division by zero\nLine 2 : b = a / 0;", "a=1,b=0"},
        {"int a = 1, b;\nb = a % (a - 1);", "Division by zero\nLine 2 : b = a % (a - 1);", "a=1,b=0"},
        {"int a = 1 / 0;", "Division by zero\nLine 1 : int a = 1 / 0;", "a=0"},
        {"int a[2];\nif (a) a[0] = 1;", "Missing index of array 'a'\nLine 2 : if (a) a[0] = 1;", "a[0]=0,a[1]=0"},
        {"int a[2];\ndouble x = a;", "Missing index of array 'a'\nLine 2 : double x = a;", "a[0]=0,a[1]=0,x=0"},
        {"int a[2]; double x;\nx = a;", "Missing index of array 'a'\nLine 2 : x = a;", "a[0]=0,a[1]=0,x=0"},
        {"int a[2];\nswitch (a) { }", "Missing index of array 'a'\nLine 2 : switch (a) { }", "a[0]=0,a[1]=0"},
        {"double x = 1.5;\nx |= 1;", "Operator '|=' : floating point arguments not allowed\nLine 2 : x |= 1;",
         "x=1.5"},
        {"int n;\nswitch (n) {\n  case 1: n = 1;\n  case q: n = 2;\n}",
         "Wrong variable name or number format: 'q'\nLine 4 :   case q: n = 2;", "n=0"},
        {"int n;\nswitch (n) {\n  case q: n = 2;\n  case 0: n = 1;\n}",
         "Wrong variable name or number format: 'q'\nLine 3 :   case q: n = 2;", "n=0"},
        // A condition that fails in a later cycle names its loop's line.
        {"int a[3]; int i;\nwhile (a[i] < 1)\n{\n  i++;\n}", "Array index too high\nLine 2 : while (a[i] < 1)",
         "a[0]=0,a[1]=0,a[2]=0,i=3"},
        {"int a[3]; int i;\ndo {\n  i++;\n} while (a[i] < 1);", "Array index too high\nLine 2 : do {",
         "a[0]=0,a[1]=0,a[2]=0,i=3"},
        {"int a[3]; int i;\nfor (i = 0; a[i] < 1;\n     i++)\n{\n  i = i;\n}", "Array index too high\nLine 2 : for (i = 0; a[i] < 1;",
         "a[0]=0,a[1]=0,a[2]=0,i=3"},
    };
    for (const FailCase& c : cases) {
        const Ran r = run(c.program);
        ASSERT_TRUE(r.parsed) << c.program << ": " << r.error;
        // Parsing has succeeded for each of these programs, so the error comes from the run. That
        // includes the initialiser list without its closing brace, which is noticed only when the
        // declaration is executed.
        EXPECT_EQ(r.result, erError) << c.program;
        // A loop condition that fails after some cycles is reported at the line where the loop
        // starts. For the do loop this is the line with "do {" and not the later one with the
        // condition.
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(r.vars, c.vars) << c.program;
    }
}

TEST(CNodeExec, ReturnWithAValueFailsWhenItRuns)
{
    const Ran r = run("return 0;");
    EXPECT_EQ(r.result, erError);
    // Only the position part of the text is fixed. The message in front of it may have any wording
    // but must not be empty, hence the check that the offset is above 0.
    const size_t line = r.error.find("\nLine 1 : return 0;");
    ASSERT_NE(line, std::string::npos) << r.error;
    EXPECT_GT(line, 0u);
    EXPECT_EQ(line + 19, r.error.size());
}

struct LoopCase {
    const char* program;
    const char* message;
};

const LoopCase kEndlessLoops[] = {
    {"while (1) {}", "'while' loop time-out at cycle "},
    {"int n; do { n++; } while (1);", "'do' loop time-out at cycle "},
    {"for (;;) ;", "'for' loop time-out at cycle "},
    {"int i; for (i = 0; i >= 0; i += 0) { continue; }", "'for' loop time-out at cycle "},
};

TEST(CNodeExec, EndlessLoopsEndWithTheTimeOut)
{
    for (const LoopCase& c : kEndlessLoops) {
        CVarList vars;
        FakeCodeCalc calc;
        // Loops ask the solver once in 100 cycles, so a time-out at the third check is reported at
        // cycle 300.
        calc.timeout_at_check = 3;
        const Ran r = run(c.program, vars, calc);
        EXPECT_EQ(r.result, erError) << c.program;
        EXPECT_EQ(r.error, std::string(c.message) + "300\nLine 1 : " + c.program) << c.program;
    }
}

TEST(CNodeExec, TimeOutOnTheSteadyClock)
{
    for (const LoopCase& c : kEndlessLoops) {
        CVarList vars;
        FakeCodeCalc calc;
        // Here real time decides. The number of cycles reached in 20 ms depends on the machine, so
        // only its form can be tested.
        calc.time_limit = std::chrono::milliseconds(20);
        const Ran r = run(c.program, vars, calc);
        EXPECT_EQ(r.result, erError) << c.program;
        const std::string prefix = c.message;
        ASSERT_EQ(r.error.compare(0, prefix.size(), prefix), 0) << r.error;
        // The cycle number stands right after the message, and stoll stops at the line break
        // behind it.
        const long long cycle = std::stoll(r.error.substr(prefix.size()));
        EXPECT_GT(cycle, 0);
        // A time-out can be noticed only at a check, so the number is a multiple of 100.
        EXPECT_EQ(cycle % 100, 0) << r.error;
    }
}

TEST(CNodeExec, StopRequestEndsQuietly)
{
    for (const LoopCase& c : kEndlessLoops) {
        CVarList vars;
        FakeCodeCalc calc;
        // Both events fall on the same check, which makes the order in which the loop looks at
        // them visible.
        calc.stop_at_check = 2;
        calc.timeout_at_check = 2;  // the stop is looked at first
        Parsed p = parse(c.program, &calc);
        ASSERT_TRUE(p.ok);
        // Set after parsing, so that only the run can have cleared it. A stop returns erError like
        // a failure, and the empty text is what tells the two apart.
        calc.error = "left over";
        EXPECT_EQ(p.root->ExecuteCCode(0, &vars, 0, emList), erError) << c.program;
        EXPECT_EQ(calc.error, "") << c.program;
    }
}

TEST(CNodeExec, InitAndMainBlocks)
{
    CVarList vars;
    // The variables t and y1 are in the table before the program runs, as main assigns y1 without
    // declaring it.
    SetDoubleNumber(&vars.AddVar("t", nkDouble, 0)->elements[0], 0);
    vars.AddVar("y1", nkDouble, 0);
    FakeCodeCalc calc;
    Parsed p = parse("int n = 10;\ninit() { n = 100; }\nmain() { n++; y1 = n; if (n > 101) return; y1 = -1; }", &calc);
    ASSERT_TRUE(p.ok) << p.error;
    CCNode& root = *p.root;

    // The top level declares the globals and passes over init and main.
    EXPECT_EQ(root.ExecuteCCode(0, &vars, 0, emList), erDone);
    EXPECT_EQ(table(vars), "t=0,y1=0,n=10");
    // Passing the current count as the scope start puts anything the block declares into a new
    // scope behind the globals.
    EXPECT_EQ(root.ExecuteCCode(0, &vars, vars.Count(), emInit), erDone);
    EXPECT_EQ(table(vars), "t=0,y1=0,n=100");
    // n goes from 100 to 101, which is not above 101, so main runs to its end and sets y1 to -1.
    // In the next call n is 102, and the return leaves y1 at 102.
    EXPECT_EQ(root.ExecuteCCode(0, &vars, vars.Count(), emMain), erDone);
    EXPECT_EQ(table(vars), "t=0,y1=-1,n=101");
    // return ends main and is no error.
    EXPECT_EQ(root.ExecuteCCode(0, &vars, vars.Count(), emMain), erDone);
    EXPECT_EQ(table(vars), "t=0,y1=102,n=102");
    // An unknown mode runs nothing. Had the top level run again, declaring n a second time in
    // scope 0 would have been an error.
    EXPECT_EQ(root.ExecuteCCode(0, &vars, 0, 7), erDone);

    Parsed none = parse("x = 1;", &calc);
    // A program without these blocks is accepted, and its top level is not run instead: x is not
    // in the table, so "x = 1" would fail.
    EXPECT_EQ(none.root->ExecuteCCode(0, &vars, 0, emMain), erDone);
    EXPECT_EQ(none.root->ExecuteCCode(0, &vars, 0, emInit), erDone);
}

TEST(CNodeExec, RunsFromAChildIndex)
{
    const Ran all = run("int a; a = 1; a += 10;");
    EXPECT_EQ(all.vars, "a=11");
    CVarList vars;
    FakeCodeCalc calc;
    Parsed p = parse("int a; a = 1; a += 10;", &calc);
    // Child 0, the declaration, is skipped by starting at 2, so the variable has to be put into
    // the table by hand.
    vars.AddVar("a", nkInt, 0);
    // Only "a += 10" runs, on a value of 0. The result 10 instead of 11 shows that "a = 1" was
    // passed over.
    EXPECT_EQ(p.root->ExecuteCCode(2, &vars, 0, emList), erDone);
    EXPECT_EQ(table(vars), "a=10");
}

TEST(CNodeExec, ErrorPositionLocatesTheInnermostNode)
{
    CVarList vars;
    FakeCodeCalc calc;
    const std::string program = "int a;\nif (a == 0)\n{\n  a = 1;\n}";
    Parsed p = parse(program, &calc);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.root->ExecuteCCode(0, &vars, 0, emList), erDone);
    // The position counts from 1 while find counts from 0, hence the + 1. It is kept after a
    // successful run too and points at the last statement executed, not at the if or the block
    // around it.
    EXPECT_EQ(error_position(), static_cast<int>(program.find("a = 1")) + 1);
}

TEST(CNodeExec, CommandAndDeclaratorEntryPoints)
{
    CVarList vars;
    FakeCodeCalc calc;
    // These entry points need no parsed program: an empty root with a solver is enough.
    CCNode root;
    root.calc = &calc;
    ASSERT_TRUE(root.CreateCVariable("x = 2", nkInt, &vars, 0));
    // Blank text is accepted and adds no variable, as the table below confirms.
    ASSERT_TRUE(root.CreateCVariable("  ", nkInt, &vars, 0));
    ASSERT_TRUE(root.CreateCVariable("v[2] = {1.5, 2}", nkDouble, &vars, 0));

    SNumber r{};
    // The result takes the kind of the expression: x * 5 stays an int, v[1] += x gives the double
    // 2 + 10 = 12, and a comparison gives a bool.
    ASSERT_TRUE(root.ExecuteCCommand("x = x * 5", &vars, &r));
    EXPECT_EQ(r.kind, nkInt);
    EXPECT_EQ(r.value.i, 10);
    ASSERT_TRUE(root.ExecuteCCommand("v[1] += x", &vars, &r));
    EXPECT_EQ(r.kind, nkDouble);
    EXPECT_EQ(r.value.d, 12);
    ASSERT_TRUE(root.ExecuteCCommand("x > 3", &vars, &r));
    EXPECT_EQ(r.kind, nkBool);
    // An empty command succeeds, and the result pointer may be null.
    EXPECT_TRUE(root.ExecuteCCommand("", &vars, nullptr));
    ASSERT_TRUE(root.formula_c("v[0] * 2", &vars, &r));
    EXPECT_EQ(r.value.d, 3);
    EXPECT_EQ(table(vars), "x=10,v[0]=1.5,v[1]=12");

    // A new scope may hide x; the old one refuses a second x.
    EXPECT_FALSE(root.CreateCVariable("x", nkInt, &vars, 0));
    EXPECT_EQ(calc.error, "Variable 'x' already exists");
    EXPECT_TRUE(root.CreateCVariable("x", nkBool, &vars, vars.Count()));
    // 9 is not a kind that can be created, and this is reported instead of adding a variable.
    EXPECT_FALSE(root.CreateCVariable("k", 9, &vars, 0));
    EXPECT_EQ(calc.error, "Can't create variable");

    EXPECT_FALSE(root.formula_c("1 +", &vars, &r));
    EXPECT_EQ(calc.error, "Syntax error");
}

TEST(CNodeExec, ExpressionsSeeTheComponentsAndTheDocument)
{
    formula_test::FormulaWorld world;
    CVarList vars;
    FakeCodeCalc calc;
    // The solver gives access to the document, which supplies "high". The components behind R1.R
    // and Code1.k are reached through the list set on the root below.
    calc.doc = &world.doc;
    Parsed p = parse("double r = R1.R * 2; int k = Code1.k; double h = high;", &calc);
    p.root->cmps = &world.cmps;
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.root->ExecuteCCode(0, &vars, 0, emList), erDone) << calc.error;
    // The table writes 2000 as 2e+3.
    EXPECT_EQ(table(vars), "r=2e+3,k=7,h=5");
}

TEST(CNodeExec, NoSolverIsAnErrorNotAnEndlessLoop)
{
    CVarList vars;
    CCNode root;
    ASSERT_TRUE(root.CreateCCode("while (1) ;"));
    // Without a solver there is no object to take the message, so it goes to the global error
    // text, which is emptied first.
    error_text() = "";
    EXPECT_EQ(root.ExecuteCCode(0, &vars, 0, emList), erError);
    EXPECT_EQ(error_text(), "C code run without a solver or variable table");
    FakeCodeCalc calc;
    root.calc = &calc;
    // With a solver but no variable table the same message goes to the solver.
    EXPECT_EQ(root.ExecuteCCode(0, nullptr, 0, emList), erError);
    EXPECT_EQ(calc.error, "C code run without a solver or variable table");

    // The loop node was made before the root had its solver; the run uses
    // the root's, so the loop still ends.
    calc.timeout_at_check = 1;
    EXPECT_EQ(root.ExecuteCCode(0, &vars, 0, emList), erError);
    EXPECT_EQ(calc.error, "'while' loop time-out at cycle 100");
}

// Builds nested assignments to x: chain(2) is "x = x = 1;".
std::string chain(int assignments)
{
    std::string s;
    for (int i = 0; i < assignments; ++i)
        s += "x = ";
    return s + "1;";
}

TEST(CNodeExec, ChainedAssignmentsAreBoundedAt500)
{
    // 500 is the last depth that works and 501 the first that fails. The limit keeps the recursion
    // from using up the stack.
    const Ran ok = run("double x; " + chain(500));
    EXPECT_EQ(ok.result, erDone);
    EXPECT_EQ(ok.vars, "x=1");
    const Ran deep = run("double x; " + chain(501));
    EXPECT_EQ(deep.result, erError);
    // The first 31 characters are the message with its line break. The source line behind it is
    // very long and is not compared.
    EXPECT_EQ(deep.error.substr(0, 31), "Syntax error: nesting too deep\n");
}

TEST(CNodeExec, TheDeepestProgramsRun)
{
    // Blocks nested exactly to the limit must still run and not merely parse.
    const std::string blocks = std::string(500, '{') + "x = 1;" + std::string(500, '}');
    EXPECT_EQ(run("double x; " + blocks).vars, "x=1");
    std::string chain = "int a; double x; ";
    // Every else holds the next if, so the tree gets 500 levels deep. As a is 0, the run goes down
    // through all of them to the last else.
    for (int i = 0; i < 500; ++i)
        chain += "if (a) x = 1; else ";
    EXPECT_EQ(run(chain + "x = 2;").vars, "a=0,x=2");
}

TEST(CNodeExec, HandMadeTreesAreBoundedToo)
{
    FakeCodeCalc calc;
    CCNode root;
    root.calc = &calc;
    CCNode* n = &root;
    // The tree is made without the parser, so its depth limit cannot help here. 600 levels are
    // past 500, and the run has to check the depth itself.
    for (int i = 0; i < 600; ++i)
        n = n->CreateCNode(cnBlock, 1);
    n->CreateCNode(cnStatement, 1)->text1 = "x = 1";
    CVarList vars;
    EXPECT_EQ(root.ExecuteCCode(0, &vars, 0, emList), erError);
    // No source text belongs to this tree, and the message comes without a line.
    EXPECT_EQ(calc.error, "Syntax error: nesting too deep");
}

TEST(CNodeExec, LfAndCrLfFilesRunAlike)
{
    std::string results[2];
    const char* files[2] = {"cnode_pi_lf.txt", "cnode_pi_crlf.txt"};
    for (int f = 0; f < 2; ++f) {
        // Binary mode keeps the CR characters. A text stream could turn CR LF into LF on some
        // platforms, and both files would then be the same input.
        std::ifstream in(std::string(ZQ9_TEST_DATA) + "/" + files[f], std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        CVarList vars;
        // The order of these calls matters: the loop below reaches t, pv and u by their indexes 0,
        // 2 and 3.
        SVar* t = vars.AddVar("t", nkDouble, 0);
        SetDoubleNumber(&vars.AddVar("sp", nkDouble, 0)->elements[0], 1.0);
        vars.AddVar("pv", nkDouble, 0);
        vars.AddVar("u", nkDouble, 0);
        FakeCodeCalc calc;
        Parsed p = parse(s.str(), &calc);
        ASSERT_TRUE(p.ok) << p.error;
        // The top level declares the program's globals behind the four variables, then init sets
        // them up once, and main runs for each step.
        ASSERT_EQ(p.root->ExecuteCCode(0, &vars, 0, emList), erDone) << calc.error;
        ASSERT_EQ(p.root->ExecuteCCode(0, &vars, vars.Count(), emInit), erDone) << calc.error;
        for (int step = 1; step <= 50; ++step) {
            // Looked up again for each step, since the table changes its size between the runs.
            t = vars.GetVar(0);
            SetDoubleNumber(&t->elements[0], step * 1e-3);
            // The plant: pv follows u with a first-order lag.
            SNumber& pv = vars.GetVar(2)->elements[0];
            // Each step moves pv a tenth of the way to u. With u held at 1 it would go 0, 0.1,
            // 0.19 and so on. This uses the u that the previous run of main left.
            pv.value.d += 0.1 * (vars.GetVar(3)->elements[0].value.d - pv.value.d);
            const int k = vars.Count();
            ASSERT_EQ(p.root->ExecuteCCode(0, &vars, k, emMain), erDone) << calc.error;
            // Cuts off the variables main has declared. Without this they would pile up and the
            // count k would grow with each step.
            vars.SetSize(k);
        }
        results[f] = table(vars);
    }
    EXPECT_EQ(results[0], results[1]);
    // Two equal tables could also come from programs that did nothing. The count of 50 shows that
    // main did its work in each step.
    EXPECT_NE(results[0].find("steps=50"), std::string::npos) << results[0];
}

}  // namespace cnode_exec_test
