// The expression evaluator: scanning, priorities, names, the conditional,
// increments, trace references, failures and threads.

#include "FormulaTestUtil.h"

#include <atomic>
#include <cstring>
#include <thread>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace formula_eval_test {

using namespace formula_test;

// Runs expression texts through the evaluator and compares kind, value and error text with the
// expected outcome. Table rows go through run_table or a loop inside the test: each row gets a
// fresh FormulaWorld, evaluate clears the error text and calls formula, and check_result judges
// the result. Some tests call formula directly to see what it does to arguments that already hold
// values. Two tests take the expected value from a second reading of the same text, by the number
// parser or by a small recursive reader. Random texts come from generators with fixed seeds, so a
// build repeats the same texts in each run.
struct EvalCase {
    const char* text;
    unsigned parts;
    Expected want;
};

// Solver, traces and integer arithmetic stay off, so this is not the whole set of bits in the
// enum.
constexpr unsigned kAll = kDoc | kCmps;

// A new world for each row keeps an increment in one text from changing the variables of the next.
// An ASSERT inside check_result returns from check_result alone, so the remaining rows still run.
void run_table(const EvalCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        FormulaWorld w;
        check_result(evaluate(w, cases[i].text, cases[i].parts), cases[i].want, cases[i].text);
    }
}

TEST(Formula, Evaluator)
{
    // Expected fields left out are zero, which makes tol 0 and the comparison exact. A lone
    // literal keeps its own kind, while 2*3 is a double because the rows leave int_arith off.
    // Priorities follow C: in 1 | 2 ^ 3 & 1, first 3 & 1 is 1, then 2 ^ 1 is 3, then 1 | 3 is 3;
    // strictly from left to right it would be 0.
    static const EvalCase cases[] = {
        // literals, the leading "=", the special texts
        {"", 0, {nkDouble, 0}},
        {"=2*3", 0, {nkDouble, 6}},
        {"4k7", 0, {nkDouble, 4700}},
        {"0x1F", 0, {nkInt, 31}},
        {"2j", 0, {nkComplex, 0, 2}},
        {"2147483648", 0, {nkInt64, 2147483648.0}},
        {"1.5(000000000000F83F)", 0, {nkDouble, 1.5}},
        {"1+1.5(000000000000F83F)", 0, {nkDouble, 2.5}},
        {"inf", 0, {nkDouble, INFINITY}},
        {"INF", 0, {nkDouble, INFINITY}},
        {"-Inf", 0, {nkDouble, -INFINITY}},
        {"1.2.3", 0, {kFails, 0, 0, "Wrong variable name or number format: '1.2.3'"}},
        // priorities and grouping
        {"1+2*3", 0, {nkDouble, 7}},
        {"(1+2)*3", 0, {nkDouble, 9}},
        {"[1+2]*3", 0, {nkDouble, 9}},
        {"10-4-3", 0, {nkDouble, 3}},
        {"max(1,2)+3", 0, {nkDouble, 5}},
        {"1+max(2,3)", 0, {nkDouble, 4}},
        {"max(1,2)", 0, {nkInt, 2}},
        {"1+(2,3)", 0, {nkDouble, 4}},
        {"2;", 0, {nkInt, 2}},
        {"(3)", 0, {nkInt, 3}},
        {"rand()", 0, {nkDouble, 0}},
        {"2 == 2", 0, {nkBool, 1}},
        {"1 | 2 ^ 3 & 1", 0, {nkInt, 3}},
        {"1 < 2 == 1", 0, {nkBool, 1}},
        // unary operators
        {"2*-3", 0, {kFails, 0, 0, "Syntax error"}},
        {"2+-3", 0, {kFails, 0, 0, "Syntax error"}},
        {"2*(-3)", 0, {nkDouble, -6}},
        {"-(-3)", 0, {nkInt, 3}},
        {"2<-3", 0, {nkBool, 0}},
        {"+5", 0, {nkInt, 5}},
        {"!0", 0, {nkBool, 1}},
        {"!!0", 0, {kFails, 0, 0, "Syntax error"}},
        {"-x*2", 0, {nkDouble, -5}},
        // casts
        {"(int)2.7", 0, {nkInt, 2}},
        {"(int)2.7*3", 0, {nkDouble, 6}},
        {"(int)(2.7+1)", 0, {nkInt, 3}},
        {"(float)1", 0, {nkDouble, 1}},
        {"(bool)2", 0, {nkBool, 1}},
        {"(int64)x", 0, {nkInt64, 2}},
        {"(complex)x", 0, {nkComplex, 2.5, 0}},
        {"(Int)2.7", 0, {kFails, 0, 0, "Wrong variable name or number format: 'Int'"}},
        // the conditional
        {"1 ? 2 : 1/0", 0, {nkInt, 2}},
        {"0 ? 1/0 : 2", 0, {nkInt, 2}},
        {"x > 2 ? x : -x", 0, {nkDouble, 2.5}},
        {"1 ? (0 ? 5 : 6) : 7", 0, {nkInt, 6}},
        {"0 ? (1 ? 2 : 3) : 4", 0, {nkInt, 4}},
        {"1 ? 2 : sqrt(-1)", 0, {nkInt, 2}},
        {"0 ? foo : 2", 0, {kFails, 0, 0, "Wrong variable name or number format: 'foo'"}},
        // mended: chained conditionals group from the right, as in C
        {"1 ? 5 : 0 ? 6 : 7", 0, {nkInt, 5}},
        {"0 ? 5 : 1 ? 6 : 7", 0, {nkInt, 6}},
        {"0 ? 5 : 0 ? 6 : 7", 0, {nkInt, 7}},
        {"n > 9 ? 1 : n > 4 ? 2 : 3", 0, {nkInt, 2}},
        {"0 ? 1 ? 2 : 3 : 4", 0, {nkInt, 4}},
        {"1 ? 0 ? 2 : 3 : 4", 0, {nkInt, 3}},
        {"0 ? 2 : 1 ? 3 : 1/0", 0, {nkInt, 3}},
        // names: keywords, variables, components, numbers
        {"true", 0, {nkBool, 1}},
        {"FALSE", 0, {nkBool, 0}},
        {"Pi", 0, {nkDouble, 3.14159265358}},
        {"rad", 0, {nkDouble, 57.295779513260925}},
        {"low", 0, {kFails, 0, 0, "Value 'low' : no active document"}},
        {"high", 0, {kFails, 0, 0, "Value 'high' : no active document"}},
        {"high", kDoc, {nkDouble, 5}},
        {"nan", 0, {kFails, 0, 0, "'NaN' not allowed in the expression"}},
        {"NaN", 0, {kFails, 0, 0, "'NaN' not allowed in the expression"}},
        {"x", 0, {nkDouble, 2.5}},
        {"X*n", 0, {nkDouble, 12.5}},
        {"z", 0, {nkComplex, 1, 2}},
        {"flag", 0, {nkBool, 1}},
        {"arr", 0, {nkArray}},
        {"arr[1]", 0, {nkInt, 2}},
        {"arr[2]*2", 0, {nkDouble, 18}},
        {"arr[n-3]", 0, {nkInt, 9}},
        {"arr[3]", 0, {kFails, 0, 0, "Array index too high"}},
        {"arr[-1]", 0, {kFails, 0, 0, "Negative array index"}},
        {"arr[z]", 0, {kFails, 0, 0, "Complex array index not allowed"}},
        {"x[0]", 0, {kFails, 0, 0, "Unknown array 'x'"}},
        {"arr + 1", 0, {kFails, 0, 0, "Missing index of array 'arr'"}},
        {"R1.R", kCmps, {nkDouble, 1000}},
        {"r1.r/4", kDoc, {nkDouble, 250}},
        {"X1.C2.C", kAll, {nkDouble, 2e-9}},
        {"Code1.k", kAll, {nkInt, 7}},
        {"Code1.buf[1]", kAll, {nkDouble, 2.5}},
        {"R1.R", 0, {kFails, 0, 0, "Wrong variable name or number format: 'R1.R'"}},
        {"R1.R++", kAll, {kFails, 0, 0, "Operator '++' not allowed for component parameter"}},
        {"--R1.R", kAll, {kFails, 0, 0, "Operator '--' not allowed for component parameter"}},
        {"foo", 0, {kFails, 0, 0, "Wrong variable name or number format: 'foo'"}},
        {"x y", 0, {kFails, 0, 0, "Wrong variable name or number format: 'x y'"}},
        // operators and characters that do not belong
        {"1 2", 0, {kFails, 0, 0, "Unknown operator '2'"}},
        {"2\t+3", 0, {kFails, 0, 0, "Unknown operator '\t'"}},
        {"(2)(3)", 0, {kFails, 0, 0, "Unknown operator '('"}},
        {"2 = 3", 0, {kFails, 0, 0, "Operator '=' not allowed"}},
        {"2 !3", 0, {kFails, 0, 0, "Unknown operator '!'"}},
        {"2*#", 0, {kFails, 0, 0, "Syntax error"}},
        {"1,2", 0, {kFails, 0, 0, "Syntax error"}},
        {"(1,2)", 0, {kFails, 0, 0, "Syntax error"}},
        {"1:2", 0, {kFails, 0, 0, "Expression error in '1:2'"}},
        {"(1+2", 0, {kFails, 0, 0, "Expression error in '(1+2'"}},
        {"2)", 0, {kFails, 0, 0, "Expression error in '2)'"}},
        {"{3}", 0, {kFails, 0, 0, "Syntax error"}},
        {"Sin(1)", 0, {kFails, 0, 0, "Unknown function Sin"}},
        {"sine(1)", 0, {kFails, 0, 0, "Unknown function sine"}},
        {"toolongname(1)", 0, {kFails, 0, 0, "Unknown function toolongname"}},
        {"V(R1)", kAll, {kFails, 0, 0, "Function V not allowed"}},
        {"S(R1)", 0, {kFails, 0, 0, "Function S not allowed"}},
        // mended: a text that ends where an operand is expected
        {"2+", 0, {kFails, 0, 0, "Syntax error"}},
        {"2+3*", 0, {kFails, 0, 0, "Syntax error"}},
        {"-", 0, {kFails, 0, 0, "Syntax error"}},
        {"+", 0, {kFails, 0, 0, "Syntax error"}},
        {" = + ", 0, {kFails, 0, 0, "Syntax error"}},
        {"1?2:", 0, {kFails, 0, 0, "Syntax error"}},
        {"(int)", 0, {kFails, 0, 0, "Syntax error"}},
        {"++", 0, {kFails, 0, 0, "Syntax error"}},
        // mended: the exact form needs 16 hex digits and ")"
        {"1.5(0000)", 0, {kFails, 0, 0, "Wrong variable name or number format: '1.5(0000)'"}},
        {"1.5(000000000000F83G)", 0, {kFails, 0, 0, "Wrong variable name or number format: '1.5(000000000000F83G)'"}},
        {"1.5(000000000000F83F", 0, {kFails, 0, 0, "Wrong variable name or number format: '1.5(000000000000F83F'"}},
        {"1.5(000000000000F83F0)", 0, {kFails, 0, 0, "Wrong variable name or number format: '1.5(000000000000F83F0'"}},
        {"2(", 0, {kFails, 0, 0, "Wrong variable name or number format: '2('"}},
    };
    run_table(cases, std::size(cases));
}

// The evaluator reads plain decimals itself; every literal must still give
// exactly what the number parser gives.
TEST(Formula, LiteralsAsTheNumberParserReadsThem)
{
    // The fixed texts sit on the edges: 2147483647 and 2147483648 lie on either side of the int
    // limit, 1e400 is too large for a double, 2.5e-320 is subnormal, and 007 and 010 show whether
    // a leading zero changes the base. 1.2.3 is no number, so refusals are compared too.
    std::vector<std::string> texts = {"0", "7", "10", "007", "010", "123456789", "2147483647", "2147483648",
                                      "99999999999", "0.5", ".5", "5.", "1e5", "1E-3", "6.28e3", "1e+308",
                                      "1e400", "2.5e-320", "0x1F", "0b101", "4k7", "1.5meg", "3i64", "2j",
                                      "1e", "1.2.3", "0.1", "123.456e-7"};
    unsigned seed = 3;
    // The state is unsigned, so its overflow wraps and is well defined. The shift drops the low
    // bits, which repeat after short periods in a generator of this kind.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 500; ++n) {
        std::string t;
        const int len = 1 + static_cast<int>(next() % 12);
        for (int i = 0; i < len; ++i)
            t += static_cast<char>('0' + next() % 10);
        // The position is below the size, so the point can stand first but not last: "12" becomes
        // ".12" or "1.2". The form with a trailing point is covered by "5." in the fixed list.
        if (next() % 2)
            t.insert(next() % t.size(), ".");
        // Exponents reach from -319 to 319, past both ends of the normal double range, so
        // infinities and subnormal values can come up as well.
        if (next() % 3 == 0)
            t += "e" + std::string(next() % 2 ? "-" : "") + std::to_string(next() % 320);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        SNumber want{};
        error_text() = "";
        const bool parsed = indig_number(AnsiString(t), &want, true);
        FormulaWorld w;
        const FormulaResult got = evaluate(w, t, 0);
        // Evaluator and parser must also agree on what they refuse. This ASSERT stands in the test
        // body, so the first text they disagree on ends the whole test.
        ASSERT_EQ(got.ok, parsed) << t;
        if (!parsed)
            continue;
        ASSERT_EQ(got.n.kind, want.kind) << t;
        // Comparing bytes instead of using == makes a difference in the last bit or in the sign of
        // a zero count.
        EXPECT_EQ(std::memcmp(&got.n.value, &want.value, sizeof want.value), 0) << t;
        // The imaginary part lies outside value, so the byte comparison does not cover it.
        if (want.kind == nkComplex) {
            EXPECT_EQ(got.n.im, want.im) << t;
        }
    }
}

TEST(Formula, FailureLeavesResultAndNumber)
{
    FormulaWorld w;
    // 42 and 7 are marks that the failing call must leave alone. The test calls formula itself
    // because evaluate starts from zeroed results, where an untouched result would look the same
    // as one set to 0.
    double r = 42;
    SNumber n;
    SetIntNumber(&n, 7);
    EXPECT_FALSE(formula("1/0", r, nullptr, &w.vars, nullptr, false, nullptr, &n, false, 0, false, nullptr));
    EXPECT_EQ(error_text(), "Division by zero");
    EXPECT_EQ(r, 42);
    EXPECT_EQ(n.kind, nkInt);
    EXPECT_EQ(n.value.i, 7);
    // Success leaves the error text as it was.
    error_text() = "earlier";
    // Every pointer is null here: literals need no document or variables, and the number result is
    // optional. Since success does not clear an old message, a caller has to go by the return
    // value; evaluate empties the text beforehand for the same reason.
    EXPECT_TRUE(formula("1+1", r, nullptr, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(error_text(), "earlier");
}

// The variable after an evaluation, for increments and skipped branches.
TEST(Formula, IncrementsAndSideEffects)
{
    // The field after is compared with value.i, so var must name an integer variable; index is 0
    // for a scalar. In n++ + n the left side gives 5 and leaves 6 for the right side, hence 11. In
    // ++arr[n-4] the index is 1, so arr[1] goes from 2 to 3 while n stays 5.
    struct {
        const char* text;
        Expected want;
        const char* var;
        int index;
        int after;
    } cases[] = {
        {"n++", {nkInt, 5}, "n", 0, 6},
        {"++n", {nkInt, 6}, "n", 0, 6},
        {"n--", {nkInt, 5}, "n", 0, 4},
        {"--n", {nkInt, 4}, "n", 0, 4},
        {"n++ + n", {nkDouble, 11}, "n", 0, 6},
        {"arr[1]++", {nkInt, 2}, "arr", 1, 3},
        {"++arr[1]", {nkInt, 3}, "arr", 1, 3},
        {"arr[1]-- * 2", {nkDouble, 4}, "arr", 1, 1},
        // a prefix increment belongs to the element, not to the index
        {"++arr[n-4]", {nkInt, 3}, "n", 0, 5},
        // the branch not taken has no side effects
        {"n > 3 ? n++ : n--", {nkInt, 5}, "n", 0, 6},
        {"n < 3 ? n++ : n--", {nkInt, 5}, "n", 0, 4},
        {"0 ? arr[0]++ : 1", {nkInt, 1}, "arr", 0, 4},
        {"1 ? n++ : 0 ? n-- : n--", {nkInt, 5}, "n", 0, 6},
        {"0 ? n++ : 1 ? n-- : n++", {nkInt, 5}, "n", 0, 4},
        // an increment stays when the text fails later
        {"n++ + foo", {kFails, 0, 0, "Wrong variable name or number format: 'foo'"}, "n", 0, 6},
    };
    for (const auto& c : cases) {
        FormulaWorld w;
        check_result(evaluate(w, c.text, 0), c.want, c.text);
        // This is checked for failing rows too: nothing is rolled back, so n++ + foo leaves n at 6
        // although the evaluation reports an error.
        EXPECT_EQ(w.var(c.var, c.index).value.i, c.after) << c.text;
    }
}

// A reference for texts of digits, "?", ":" and parentheses, read by
// recursive descent with C's grouping.
struct ConditionalReference {
    // Only a reference is held, so the text must outlive the reader.
    const std::string& s;
    // The next unread character. All the methods share it, and each leaves it just behind what it
    // has consumed.
    size_t i = 0;
    void blanks()
    {
        while (i < s.size() && s[i] == ' ')
            ++i;
    }
    // Takes one digit or one group in parentheses. It relies on well-formed text, as
    // random_conditional builds it: the character after a group is stepped over as ")" without
    // being looked at.
    int primary()
    {
        blanks();
        if (s[i] == '(') {
            ++i;
            const int v = conditional();
            blanks();
            ++i;  // ")"
            return v;
        }
        return s[i++] - '0';
    }
    // Both branches are read whatever c is, because i has to move past them. Reading the last
    // branch with conditional() rather than primary() is what groups from the right: for 0 ? 5 : 1
    // ? 6 : 7, c is 0, a is 5 and b is all of 1 ? 6 : 7, so the result is 6.
    int conditional()
    {
        const int c = primary();
        blanks();
        if (i < s.size() && s[i] == '?') {
            ++i;
            // The middle part may hold a whole conditional without parentheses: in 1 ? 0 ? 2 : 3 :
            // 4 this call reads 0 ? 2 : 3 and stops before the second ":", giving 3.
            const int a = conditional();
            blanks();
            ++i;  // ":"
            const int b = conditional();
            return c ? a : b;
        }
        return c;
    }
};

// The seed is passed by reference, so the nested calls advance one common sequence instead of
// repeating the same subtree. The depth bounds the text: depth 4 gives at most 81 digits.
std::string random_conditional(unsigned& seed, int depth)
{
    seed = seed * 1103515245u + 12345u;
    // Three draws in ten stop early, which mixes short and long branches. The digits are 0 to 3,
    // so a condition can be false as well as true.
    if (depth == 0 || (seed >> 16) % 10 < 3)
        return std::string(1, static_cast<char>('0' + (seed >> 8) % 4));
    // Drawn before the nested calls, because they change the seed.
    const bool paren = (seed >> 20) % 5 == 0;
    // Without parentheses a nested condition does not stay a unit: 0 ? 1 : 2 placed before ? 3 : 1
    // reads as 0 ? 1 : (2 ? 3 : 1). The expected value therefore has to come from reading the
    // finished text, not from the way it was built.
    std::string t = random_conditional(seed, depth - 1) + " ? " + random_conditional(seed, depth - 1) + " : " +
                    random_conditional(seed, depth - 1);
    return paren ? "(" + t + ")" : t;
}

TEST(Formula, NestedConditionalsGroupAsInC)
{
    unsigned seed = 7;
    for (int n = 0; n < 2000; ++n) {
        const std::string text = random_conditional(seed, 4);
        ConditionalReference ref{text};
        FormulaWorld w;
        // The branches are plain digits, so the result must stay an nkInt however deep the nesting
        // goes.
        check_result(evaluate(w, text, 0), {nkInt, static_cast<double>(ref.conditional())}, text);
    }
}

TEST(Formula, SkippedBranchComputesNothing)
{
    FormulaWorld w;
    // evaluate resets the error text but not this flag, so an earlier evaluation on this thread
    // could have left it set. The skipped case also has to come first, before the second one sets
    // the flag.
    random_used() = false;
    check_result(evaluate(w, "0 ? rand(1) : 2", 0), {nkInt, 2}, "rand skipped");
    EXPECT_FALSE(random_used());
    // The value is not known in advance; a tolerance of 1 around 0 checks the kind and accepts
    // anything from -1 to 1.
    check_result(evaluate(w, "1 ? rand(1) : 2", 0), {nkDouble, 0, 0, nullptr, 1.0}, "rand taken");
    EXPECT_TRUE(random_used());
}

TEST(Formula, FunctionCacheOfTheDocument)
{
    FormulaWorld w;
    // kDoc matters here: without it evaluate passes no document, and the cache under test would
    // stay out of play.
    check_result(evaluate(w, "sin(0)+cos(0)+sin(0)+sqrt(4)", kDoc), {nkDouble, 3}, "cached");
    // Names are counted by length, and a repeated name counts once: sin and cos make 2, while sqrt
    // is the one name of length 4.
    EXPECT_EQ(w.doc.funcs.Count(3), 2);
    EXPECT_EQ(w.doc.funcs.Count(4), 1);
    // Ten references per length at most; lookups beyond them still work.
    check_result(evaluate(w, "abs(1)+min(1)+max(1)+exp(0)+pow(1,1)+pwr(1,1)+sqr(1)+int(1)+log(1)+mag(1)+tan(0)", kDoc),
                 {nkDouble, 9}, "many names");
    // The text brings eleven new names of three letters on top of sin and cos, thirteen together,
    // yet the count stops at 10 and the sum is still right.
    EXPECT_EQ(w.doc.funcs.Count(3), 10);
    w.doc.funcs.Clear();
    EXPECT_EQ(w.doc.funcs.Count(3), 0);
    check_result(evaluate(w, "sum(1,2)", kDoc), {nkDouble, 3}, "after clearing");
    // Clearing makes room again, so sum is entered although the length was full before.
    EXPECT_EQ(w.doc.funcs.Count(3), 1);
}

TEST(Formula, TraceNamesAndValues)
{
    static const EvalCase cases[] = {
        {"left + 1", kTraces, {nkDouble, 1}},
        {"V(out)*2", kTraces, {nkDouble, 4}},
        {"V(out).rms", kTraces, {nkDouble, 1.5}},
        {"V(OUT).RMS", kTraces, {nkDouble, 1.5}},
        {"v(out)", kTraces, {kFails, 0, 0, "Unknown function v"}},
        {"V(out).(1m)", kTraces, {nkDouble, 0.25}},
        {"V(out).(0.5m*2) + 1", kTraces, {nkDouble, 1.25}},
        {"I(R1)", kTraces, {kFails, 0, 0, "Function I not allowed"}},  // only V( names a trace
        {"P(R1)", kTraces, {kFails, 0, 0, "Function P not allowed"}},
        {"S(R1)", kTraces, {kFails, 0, 0, "Function S not allowed"}},
        {"V(in)", kTraces, {kFails, 0, 0, "Wrong variable name or number format: 'V(in)'"}},
        {"V(out).(1/0)", kTraces, {kFails, 0, 0, "Division by zero"}},
        // trace references turn trace names off
        {"V(out)", kTraces | kTraceRefs, {kFails, 0, 0, "Function V not allowed"}},
        // mended: a trace value parenthesis that is never closed
        {"V(out).(1m", kTraces, {kFails, 0, 0, "Expression error in 'V(out).(1m'"}},
        {"V(out).((1m)+1", kTraces, {kFails, 0, 0, "Expression error in 'V(out).((1m)+1'"}},
    };
    for (const auto& c : cases) {
        FormulaWorld w;
        // One entry serves several spellings: V(out).rms and V(OUT).RMS both find v(out).rms. The
        // text in the last parentheses is computed before the lookup, so (1m) and (0.5m*2) both
        // arrive at the entry with 1e-3.
        w.traces.values = {{"left", {0, true}},         {"v(out)", {2, true}},
                           {"v(out).rms", {1.5, true}}, {"v(out).(1e-3)", {0.25, true}},
                           {"i(r1)", {7, false}}};
        bool uses = false;
        check_result(evaluate(w, c.text, c.parts, 0, &uses), c.want, c.text);
        // The flag must be set even for rows that fail, such as V(in) or I(R1): the text refers to
        // a trace whether or not a value is found.
        if (c.text[0] == 'V' || c.text[0] == 'I') {
            EXPECT_TRUE(uses) << c.text;
        }
    }
}

TEST(Formula, NestedTraceValuesAreBounded)
{
    FormulaWorld w;
    std::string text;
    // Each V(a).( opens another expression inside the previous one. The test demands an ordinary
    // failure with a message at 300 levels, not a result.
    for (int i = 0; i < 300; ++i)
        text += "V(a).(";
    text += "1";
    for (int i = 0; i < 300; ++i)
        text += ")";
    const FormulaResult r = evaluate(w, text, kTraces);
    EXPECT_FALSE(r.ok);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the quoted rest of the message is left open.
    EXPECT_EQ(r.err.rfind("Expression error in '", 0), 0u) << r.err;
}

TEST(Formula, LongTextsGrowTheTokenList)
{
    FormulaWorld w;
    std::string text;
    // No "+" has its right operand before the innermost 1 is read, so all 200 levels are open at
    // once. Each level then adds 1 to that 1, which gives 201.
    for (int i = 0; i < 200; ++i)
        text += "1+(";
    text += "1";
    text += std::string(200, ')');
    check_result(evaluate(w, text, 0), {nkDouble, 201}, "200 open parentheses");
}

TEST(Formula, TraceReferences)
{
    FakeData now, stored, ac;
    // The variable t is 0.5, half way between these two points, so this run reads 5. The stored
    // run is flat at 100, which makes it plain which of the two was read.
    now.xs = {0, 1};
    now.ys = {0, 10};
    stored.xs = {0, 1};
    stored.ys = {100, 100};
    ac.xs = {0, 1};
    ac.ys = {2, 2};          // magnitude
    ac.phases = {60, 60};    // degrees
    ac.log_frequency = true;
    FakeTrace tran, freq;
    tran.name = "V(out)";
    // The first number is the run index: {0.1} names run 1 in the text, while {0} with run_index 1
    // reaches the same data through the argument.
    tran.runs = {{0, &now}, {1, &stored}};
    freq.name = "V(ac)";
    freq.transient = false;
    freq.runs = {{0, &ac}};

    // The comparison is exact, so the row for {1} needs the same shortened factor as the
    // evaluator: 0.017453292519888888 is 3.14159265358 / 180, slightly less than the true pi /
    // 180.
    struct {
        const char* text;
        int run_index;
        Expected want;
    } cases[] = {
        {"{0}", 0, {nkDouble, 5}},  // at t = 0.5
        {"{{0}", 0, {nkDouble, 5}},
        {"{ 0 }*2", 0, {nkDouble, 10}},
        {"{0.1}", 0, {nkDouble, 100}},
        {"{0}", 1, {nkDouble, 100}},
        {"{0.7}", 0, {kFails, 0, 0, "_No data for trace V(out)"}},
        {"{0.-1}", 0, {kFails, 0, 0, "_No data for trace V(out)"}},
        {"{5}", 0, {kFails, 0, 0, "_No data for trace {5}"}},
        {"{0", 0, {kFails, 0, 0, "Expression error in '{0'"}},
        {"{x}", 0, {kFails, 0, 0, "Expression error in '{x}'"}},
        {"{1}", 0, {nkComplex, 2 * std::cos(60 * 0.017453292519888888), 2 * std::sin(60 * 0.017453292519888888)}},
    };
    for (const auto& c : cases) {
        FormulaWorld w;
        // The position in this list is the number in the braces: {0} is tran and {1} is freq. For
        // {5} there is no trace to name, so the message quotes the reference itself.
        w.traces.traces = {&tran, &freq};
        check_result(evaluate(w, c.text, kTraces | kTraceRefs, c.run_index), c.want, c.text);
    }
    // The log axis of the owner picks the logarithmic reading.
    EXPECT_EQ(ac.last_linear, 0);

    // A run index without data falls back to the data set -1.
    FakeData fallback;
    fallback.xs = {0, 1};
    fallback.ys = {-1, -1};
    // Added only after the table has run, so the rows above see a trace without a fallback.
    tran.runs[-1] = &fallback;
    FormulaWorld w;
    w.traces.traces = {&tran};
    check_result(evaluate(w, "{0}", kTraces | kTraceRefs, 3), {nkDouble, -1}, "fallback");

    // No data sets result and number to 0.
    double r = 42;
    SNumber n;
    SetIntNumber(&n, 7);
    // The trace has its data set -1 by now, yet {0.9} finds nothing: a run named in the text gets
    // no fallback, unlike the run index 3 above. This failure also overwrites the results with 0,
    // whereas 1/0 in FailureLeavesResultAndNumber leaves them alone.
    EXPECT_FALSE(formula("{0.9}", r, nullptr, &w.vars, nullptr, false, &w.traces, &n, true, 0, false, nullptr));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(n.kind, nkDouble);
    EXPECT_EQ(n.value.d, 0);
}

// Texts put together from fragments of the language, in every context: an
// evaluation either succeeds or fails with a message, and (in the sanitizer
// build) never reads or writes out of bounds.
TEST(Formula, RandomTextsFailCleanly)
{
    // Several fragments are cut off on purpose, such as "V(out).(" and "(00", so that texts also
    // end in the middle of a construct.
    static const char* const fragments[] = {
        "1", "0", "2.5", "1e-3", "4k7", "0x1F", "2j", "(", ")", "[", "]", "{", "}", "{0}", "{1.0}", "+", "-",
        "*", "/", "%", "<<", ">>", "<", "==", "!=", "&&", "||", "&", "|", "^", "!", "~", "?", ":", ",", ";",
        "=", "++", "--", " ", "x", "n", "arr", "z", "pi", "low", "R1.R", "Code1.buf", "V(", "V(R1)",
        "V(out).(", "sin(", "max(", "limit(", "(int)", "(complex)", "1.5(000000000000F83F)", "(00", "\t", "#"};
    FakeData data;
    data.xs = {0, 1};
    data.ys = {1, 2};
    data.phases = {0, 0};
    FakeTrace trace;
    trace.name = "V(out)";
    trace.runs = {{0, &data}};
    FakeComponent r1{"R1", 15, 0, true, 1, 0, 0, 1};
    // The loop takes these in turn, so each of the five contexts gets 4000 of the 20000 texts.
    static const unsigned contexts[] = {0, kDoc | kCmps, kDoc | kSolver, kTraces, kTraces | kTraceRefs | kIntArith};
    unsigned seed = 11;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int count = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < count; ++i)
            text += fragments[next() % std::size(fragments)];
        // A fresh world for each text, since the fragments include ++ and -- and could change the
        // variables.
        FormulaWorld w;
        w.cmps.AddComponent("R1", &r1);
        w.circuit.y = {0, 1};
        // The same trace is listed twice so that {1.0} finds data as well as {0}.
        w.traces.traces = {&trace, &trace};
        w.traces.values = {{"v(out)", {2, true}}};
        const FormulaResult r = evaluate(w, text, contexts[n % std::size(contexts)]);
        // No value is checked. evaluate emptied the error text beforehand, so a message found here
        // belongs to this text.
        EXPECT_TRUE(r.ok || !r.err.empty()) << text;
    }
}

TEST(Formula, ExceptionsBecomeErrors)
{
    // The name y is not among the variables of the world, so its lookup goes on to the trace list,
    // which throws.
    FormulaWorld w;
    w.traces.throw_std = true;
    check_result(evaluate(w, "y + 1", kTraces), {kFails, 0, 0, "trace list failed"}, "standard exception");
    w.traces.throw_std = false;
    w.traces.throw_other = true;
    // An exception outside std::exception has no what() to pass on, so a fixed message takes its
    // place.
    check_result(evaluate(w, "y + 1", kTraces), {kFails, 0, 0, "Formula error"}, "other exception");
}

// Each thread has its own error text and flags; the document's function
// cache is shared and cleared while they run.
TEST(Formula, TwoThreads)
{
    FakeDoc doc;
    // Both threads wait for this, so that their loops overlap instead of one finishing before the
    // other has started.
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    auto worker = [&](const char* good, double value, const char* bad, const char* message) {
        // Each thread has variables of its own; the document is the only evaluation argument they
        // share.
        CVarList vars;
        SetDoubleNumber(&vars.AddVar("x", nkDouble, 0)->elements[0], 0.5);
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
            double r = 0;
            if (!formula(good, r, &doc, &vars, nullptr, false, nullptr, nullptr, false, 0, false, nullptr) ||
                r != value)
                ++wrong;
            // Each thread provokes a different message, so a text that leaked over from the other
            // thread would be counted as wrong.
            if (formula(bad, r, &doc, &vars, nullptr, false, nullptr, nullptr, false, 0, false, nullptr) ||
                error_text() != message)
                ++wrong;
            // Each thread empties the shared cache 200 times, possibly while the other is looking
            // up a function.
            if (i % 100 == 0)
                doc.funcs.Clear();
        }
    };
    // With x = 0.5 this is 0.5*4 + 2 = 4, and the other text is sqrt(4) + 3 = 5. Both are exact in
    // a double, so the worker can compare with !=.
    std::thread a(worker, "max(x, 0.25)*4 + floor(2.5)", 4.0, "1/0", "Division by zero");
    std::thread b(worker, "sqrt(x*8) + limit(7, 0, 3)", 5.0, "sin(1, 2)", "Function 'sin' : wrong number of parameters");
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace formula_eval_test
