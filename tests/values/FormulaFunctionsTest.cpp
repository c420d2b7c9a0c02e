// Built-in functions of the expression language, and V, I, P and S against
// a solver.

#include "FormulaTestUtil.h"

// Named, so that its helpers cannot meet another file's in a combined build.
namespace formula_functions_test {

using namespace formula_test;

struct FuncCase {
    const char* text;
    // Zero gives neither a document nor C integer arithmetic. islow and ishigh need kDoc for the
    // threshold, and the row that builds the smallest int from -2147483647-1 needs kIntArith to
    // keep it an int.
    unsigned parts;
    Expected want;
};

// Allowance for results that go through inexact library calls, such as the complex sqrt, exp and
// pow; rows without it rely on Expected's default.
constexpr double kEps = 1e-12;

// Pins down functions that are easy to mix up. sqr is a signed root, so -9 gives -3, while sq
// squares. pow(-8, 1.0/3) is NAN, while pwr keeps the sign and gives -2. floor(-2.5) goes down to
// -3, int(-2.9) cuts toward zero to -2, and round behaves as the floor of the value plus a half,
// so -2.5 gives -2; with a step, round(7, 5) is floor(7/5 + 0.5) * 5 = 5. In limit the lower bound
// has the last word, so limit(5, 10, 3) is 10.
TEST(FormulaFunctions, Table)
{
    // The inputs can be read off the rows: z is 1+2j, and arr has sum 15 and mean 5, hence three
    // elements. Messages may name another function than the alias typed, so tg reports 'tan' and
    // float reports 'double'. Names in an expression are case-sensitive: db works and dB is
    // unknown. min and max return the widest kind among the arguments, so min(1, 2.5) is the
    // double 1, whereas sum and mean turn even integers into doubles.
    static const FuncCase cases[] = {
        // rounding
        {"floor(2.7)", 0, {nkDouble, 2}},
        {"floor(-2.5)", 0, {nkDouble, -3}},
        {"ceil(2.1)", 0, {nkDouble, 3}},
        {"floor(z)", 0, {kFails, 0, 0, "Function 'floor' : complex argument not allowed"}},
        {"ceil(1,2)", 0, {kFails, 0, 0, "Function 'ceil' : wrong number of parameters"}},
        {"round(2.5)", 0, {nkDouble, 3}},
        {"round(-2.5)", 0, {nkDouble, -2}},
        {"round(7, 5)", 0, {nkDouble, 5}},
        {"round(7, 0)", 0, {nkDouble, 7}},
        {"round(z)", 0, {kFails, 0, 0, "Function 'round' : complex argument not allowed"}},
        {"round(1, z)", 0, {kFails, 0, 0, "Function 'round' : complex arguments not allowed"}},
        {"round(1,2,3)", 0, {kFails, 0, 0, "Function 'round' : wrong number of parameters"}},
        // trigonometry with the zero snapping at the engine's pi
        {"sin(pi)", 0, {nkDouble, 0}},
        {"tan(pi)", 0, {nkDouble, 0}},
        {"tg(-pi)", 0, {nkDouble, 0}},
        {"cos(pi/2)", 0, {nkDouble, 0}},
        {"cos(3*pi/2)", 0, {nkDouble, 0}},
        {"sin(3.141592653589793)", 0, {nkDouble, 1.2246467991473532e-16}},
        {"cos(0)", 0, {nkDouble, 1}},
        {"sin(z)", 0, {kFails, 0, 0, "Function 'sin' : complex argument not allowed"}},
        {"cos(1,2)", 0, {kFails, 0, 0, "Function 'cos' : wrong number of parameters"}},
        {"tg(1,2)", 0, {kFails, 0, 0, "Function 'tan' : wrong number of parameters"}},
        {"asin(1)", 0, {nkDouble, 1.5707963267948966}},
        {"asin(2)", 0, {nkDouble, NAN}},
        {"acos(1)", 0, {nkDouble, 0}},
        {"atan(z)", 0, {kFails, 0, 0, "Function 'atan' : complex argument not allowed"}},
        {"acos()", 0, {nkDouble, 1.5707963267948966}},  // empty parentheses are 0
        {"atan2(1)", 0, {nkDouble, 0.7853981633974483}},
        {"atan2(0, 0)", 0, {nkDouble, 0}},
        {"atan2(1, -1)", 0, {nkDouble, 2.356194490192345}},
        {"atan2(1, z)", 0, {kFails, 0, 0, "Function 'atan2' : complex arguments not allowed"}},
        {"atan2(1,2,3)", 0, {kFails, 0, 0, "Function 'atan2' : wrong number of parameters"}},
        {"phase(1j)", 0, {nkDouble, 1.5707963267948966}},
        {"phase(-1)", 0, {nkDouble, 3.141592653589793}},
        {"phase(0)", 0, {nkDouble, 0}},
        // roots and powers
        {"sqrt(4)", 0, {nkDouble, 2}},
        {"sqrt(-4)", 0, {kFails, 0, 0, "Function 'sqrt' : negative argument"}},
        {"sqrt(complex(-4))", 0, {nkComplex, 0, 2}},
        {"sqrt(complex(9))", 0, {nkComplex, 3, 0}},
        {"sqrt(-3-4j)", 0, {nkComplex, 1, -2, nullptr, kEps}},
        {"sqrt(2j)", 0, {nkComplex, 1, 1, nullptr, kEps}},
        {"sqrt(1,2)", 0, {kFails, 0, 0, "Function 'sqrt' : wrong number of parameters"}},
        {"sqr(-9)", 0, {nkDouble, -3}},
        {"sqr(16)", 0, {nkDouble, 4}},
        {"sqr(z)", 0, {kFails, 0, 0, "Function 'sqr' : complex argument not allowed"}},
        {"sq(complex(-4))", 0, {nkComplex, 16, 0}},
        {"sq(z)", 0, {nkComplex, -3, 4}},
        {"sq(3)", 0, {nkDouble, 9}},
        {"exp(-301)", 0, {nkDouble, 0}},
        {"exp(-300)", 0, {nkDouble, 5.148200222412013e-131}},
        {"exp(0)", 0, {nkDouble, 1}},
        {"exp(pi*1j)", 0, {nkComplex, -1, 0, nullptr, kEps}},
        {"exp(1,2)", 0, {kFails, 0, 0, "Function 'exp' : wrong number of parameters"}},
        {"pow(0, 0)", 0, {nkDouble, 0}},
        {"pow(2, 10)", 0, {nkDouble, 1024}},
        {"pow(-8, 1.0/3)", 0, {nkDouble, NAN}},
        {"pow(z, 2)", 0, {nkComplex, -3, 4, nullptr, kEps}},
        {"pow(0*z, 2)", 0, {nkComplex, 0, 0}},
        {"pow(2, z)", 0, {kFails, 0, 0, "Function 'pow' : complex power not allowed"}},
        {"pow(2)", 0, {kFails, 0, 0, "Function 'pow' : wrong number of parameters"}},
        {"pwr(-8, 1.0/3)", 0, {nkDouble, -2}},
        {"pwr(4, 0.5)", 0, {nkDouble, 2}},
        {"pwr(z, 2)", 0, {kFails, 0, 0, "Function 'pwr' : complex arguments not allowed"}},
        {"pwr(1)", 0, {kFails, 0, 0, "Function 'pwr' : wrong number of parameters"}},
        // logarithms and decibels
        {"log(8, 2)", 0, {nkDouble, 3}},
        {"ln(1)", 0, {nkDouble, 0}},
        {"log2(8)", 0, {nkDouble, 3}},
        {"lb(1024)", 0, {nkDouble, 10}},
        {"lg(1000)", 0, {nkDouble, 3, 0, nullptr, kEps}},
        {"log10(0.01)", 0, {nkDouble, -2, 0, nullptr, kEps}},
        {"log(-1j)", 0, {nkComplex, 0, -1.5707963267948966}},
        {"log(0)", 0, {kFails, 0, 0, "Function 'log' : argument <= 0"}},
        {"log10(-1)", 0, {kFails, 0, 0, "Function 'log' : argument <= 0"}},
        {"lb(0)", 0, {kFails, 0, 0, "Function 'log' : argument <= 0"}},
        {"log(1,2,3)", 0, {kFails, 0, 0, "Function 'log' : wrong number of parameters"}},
        {"ln(1,2,3)", 0, {kFails, 0, 0, "Function 'log' : wrong number of parameters"}},
        {"lg(1,2)", 0, {kFails, 0, 0, "Function 'log10' : wrong number of parameters"}},
        {"log2(1,2)", 0, {kFails, 0, 0, "Function 'log2' : wrong number of parameters"}},
        {"log(4, z)", 0, {kFails, 0, 0, "Function 'log' : complex base not allowed"}},
        {"db(10)", 0, {nkDouble, 20}},
        {"db(-10)", 0, {nkDouble, 20}},
        {"db(1, 10)", 0, {nkDouble, -20}},
        {"db(z)", 0, {kFails, 0, 0, "Function 'dB' : complex arguments not allowed"}},
        {"db(1,2,3)", 0, {kFails, 0, 0, "Function 'dB' : wrong number of parameters"}},
        {"dB(1)", 0, {kFails, 0, 0, "Unknown function dB"}},
        // magnitudes and signs keep the argument's kind
        {"abs(-3)", 0, {nkInt, 3}},
        {"abs(-2.5)", 0, {nkDouble, 2.5}},
        {"abs(3+4j)", 0, {nkDouble, 5}},
        {"abs(-5i64)", 0, {nkInt64, 5}},
        {"abs(true)", 0, {nkInt, 1}},
        {"mag(-1)", 0, {nkInt, 1}},
        {"abs(-2147483647-1)", kIntArith, {nkInt, -2147483648.0}},
        {"abs(1,2)", 0, {kFails, 0, 0, "Function 'abs' : wrong number of parameters"}},
        {"sign(-2.5)", 0, {nkInt, -1}},
        {"sign(0)", 0, {nkInt, 0}},
        {"sign(3i64)", 0, {nkInt, 1}},
        {"sign(z)", 0, {kFails, 0, 0, "Function 'sign' : complex argument not allowed"}},
        // kinds
        {"int(2.9)", 0, {nkInt, 2}},
        {"int(-2.9)", 0, {nkInt, -2}},
        {"int(z)", 0, {nkInt, 1}},
        {"int64(2.9)", 0, {nkInt64, 2}},
        {"double(3)", 0, {nkDouble, 3}},
        {"float(3)", 0, {nkDouble, 3}},
        {"complex(3)", 0, {nkComplex, 3, 0}},
        {"bool(0.0)", 0, {nkBool, 0}},
        {"bool(0.5)", 0, {nkBool, 1}},
        {"int(1,2)", 0, {kFails, 0, 0, "Function 'int' : wrong number of parameters"}},
        {"int64(1,2)", 0, {kFails, 0, 0, "Function 'int64' : wrong number of parameters"}},
        {"float(1,2)", 0, {kFails, 0, 0, "Function 'double' : wrong number of parameters"}},
        {"complex(1,2)", 0, {kFails, 0, 0, "Function 'complex' : wrong number of parameters"}},
        {"bool(1,2)", 0, {kFails, 0, 0, "Function 'bool' : wrong number of parameters"}},
        {"re(z)", 0, {nkDouble, 1}},
        {"im(z)", 0, {nkDouble, 2}},
        {"im(3)", 0, {nkDouble, 0}},
        {"re(1,2)", 0, {kFails, 0, 0, "Function 're' : wrong number of parameters"}},
        {"im(1,2)", 0, {kFails, 0, 0, "Function 'im' : wrong number of parameters"}},
        // aggregates over arguments and arrays
        {"min(1, 2.5)", 0, {nkDouble, 1}},
        {"max(2, 3)", 0, {nkInt, 3}},
        {"min(7, 3i64, 5)", 0, {nkInt64, 3}},
        {"min(true, false)", 0, {nkBool, 0}},
        {"max(true, false)", 0, {nkBool, 1}},
        {"min(arr)", 0, {nkInt, 2}},
        {"max(arr)", 0, {nkInt, 9}},
        {"min(z, 1)", 0, {kFails, 0, 0, "Functions 'min' and 'max' : complex arguments not allowed"}},
        {"min(arr, 1)", 0, {kFails, 0, 0, "Missing index of array 'arr'"}},
        {"mean(1, 2, 4)", 0, {nkDouble, 2.3333333333333335}},
        {"average(2, 4)", 0, {nkDouble, 3}},
        {"sum(1, 2)", 0, {nkDouble, 3}},
        {"sum(arr)", 0, {nkDouble, 15}},
        {"mean(arr)", 0, {nkDouble, 5}},
        {"sum(z, 1)", 0, {nkComplex, 2, 2}},
        {"mean(z, 3)", 0, {nkComplex, 2, 1}},
        {"par(2, 2)", 0, {nkDouble, 1}},
        {"par(4)", 0, {nkDouble, 4}},
        {"par(3, 6, 2)", 0, {nkDouble, 1}},
        {"par(1, -1)", 0, {nkDouble, -INFINITY}},
        {"par(2j, 2j)", 0, {nkComplex, 0, 1}},
        {"limit(5, 0, 3)", 0, {nkDouble, 3}},
        {"limit(-1, 0, 3)", 0, {nkDouble, 0}},
        {"limit(5, 10, 3)", 0, {nkDouble, 10}},
        {"lim(2, 0, 3)", 0, {nkDouble, 2}},
        {"lim(1, 2)", 0, {kFails, 0, 0, "Function 'limit' : wrong number of parameters"}},
        {"limit(z, 0, 1)", 0, {kFails, 0, 0, "Function 'limit' : complex arguments not allowed"}},
        // random numbers
        {"rand(0)", 0, {nkDouble, 0}},
        {"random(1,2)", 0, {kFails, 0, 0, "Function 'random' : wrong number of parameters"}},
        {"rand(z)", 0, {kFails, 0, 0, "Function 'random' : complex argument not allowed"}},
        {"gauss(3, 0)", 0, {nkDouble, 3}},
        {"gauss(1)", 0, {kFails, 0, 0, "Function 'gauss' : wrong number of parameters"}},
        {"gauss(z, 1)", 0, {kFails, 0, 0, "Function 'gauss' : complex arguments not allowed"}},
        // logic levels against the document's threshold 2.5
        {"islow(1)", kDoc, {nkBool, 1}},
        {"ishigh(1)", kDoc, {nkBool, 0}},
        {"islow(2.5)", kDoc, {nkBool, 0}},
        {"ishigh(2.5)", kDoc, {nkBool, 1}},
        {"islow(1)", 0, {kFails, 0, 0, "Function 'islow' : no active document"}},
        {"ishigh(1)", 0, {kFails, 0, 0, "Function 'ishigh' : no active document"}},
        {"ishigh(z)", kDoc, {kFails, 0, 0, "Function 'ishigh' : complex argument not allowed"}},
        {"islow(1,2)", kDoc, {kFails, 0, 0, "Function 'islow' : wrong number of parameters"}},
    };
    for (const auto& c : cases) {
        // A fresh world for each row keeps one expression from affecting the next.
        FormulaWorld w;
        check_result(evaluate(w, c.text, c.parts), c.want, c.text);
    }
}

// Random results cannot be compared with fixed numbers, so the test checks the range, the spread
// and the mean of 2000 draws. The limits are wide enough that chance hardly matters, yet tight
// enough to catch a generator that is stuck or has the wrong scale.
TEST(FormulaFunctions, RandomNumbers)
{
    FormulaWorld w;
    // The flag outlives a single evaluation, so it is cleared first; otherwise a random call made
    // earlier could make the check after the loop pass by itself.
    random_used() = false;
    double lo = 1e9, hi = -1e9, sum = 0;
    for (int i = 0; i < 2000; ++i) {
        const FormulaResult r = evaluate(w, "rand(2)", 0);
        ASSERT_TRUE(r.ok);
        lo = std::min(lo, r.r);
        hi = std::max(hi, r.r);
        sum += evaluate(w, "gauss(10, 1)", 0).r;
    }
    EXPECT_TRUE(random_used());
    EXPECT_GE(lo, 0.0);
    EXPECT_LE(hi, 2.0);
    EXPECT_GT(hi - lo, 1.5);                 // spread over the interval
    // With a deviation of 1, the mean of 2000 draws has a standard error of 1 / sqrt(2000), about
    // 0.0224, and 0.15 / 0.0224 is 6.7.
    EXPECT_NEAR(sum / 2000, 10.0, 0.15);     // 0.15 is about 7 standard errors
}

// A small circuit: node voltages y = {0, 5, 2, 0.25} in a transient run;
// AC solution x + j x_im = {0, 1+2j, 0.5+1j, 0.2+0.1j}. A component's
// voltage is its second node against its first, as its traces read it.
struct Circuit {
    // Nodes 2 and 1 with a factor of 1000: the voltage is y[1] - y[2] = 5 - 2 = 3, and the current
    // is the voltage over the factor, 3 / 1000 = 0.003.
    FakeComponent r1{"R1", 15, 0, true, 2, 1, 0, 1000};
    FakeComponent l1{"L1", 15, 0, true, 0, 1, 3, 0};
    FakeComponent d1{"D1", 15, 0, false, 0, 0, 0, 0, 0.7, 0.1};
    // A negative second node makes the voltage 0 as a whole; counting just that node as 0 would
    // give 0 - 2 = -2.
    FakeComponent g1{"G1", 15, 0, true, 2, -1, 0, 1};
    // Factor 0 with no extra entry: current and power must read 0 instead of dividing by the
    // factor.
    FakeComponent rz{"Rz", 15, 0, true, 2, 1, 0, 0};
    FakeComponent s1{"S1", 15, 2};
    // Flags of 0 make V, I, P and S each refuse this component. The dotted name shows that lookup
    // goes by K1 while the messages give the full X1.K1.
    FakeComponent k1{"X1.K1", 0};
    // Node 99 lies past the four solution entries and counts as 0, so V is 5 - 0 = 5.
    FakeComponent far{"F1", 15, 0, true, 99, 1, 0, 1};
    FakeComponent out{"OUT", 15, 0, true, 0, 2, 0, 0};  // a label: ground, then its net

    // The component list keeps pointers to these members, so the Circuit must stay alive and in
    // place as long as the world evaluates expressions.
    void install(FormulaWorld& w, bool transient)
    {
        for (FakeComponent* c : {&r1, &l1, &d1, &g1, &rz, &s1, &k1, &far, &out}) {
            const std::string& n = c->full_name;
            // Registers the part after the last dot: in X1.K1 the dot is at 2, so the name starts
            // at 3 and is K1. A name without a dot is taken whole.
            w.cmps.AddComponent(n.substr(n.rfind('.') == std::string::npos ? 0 : n.rfind('.') + 1), c);
        }
        w.circuit.transient = transient;
        // Needed in an AC run too: P(R1) is then still 3 * 0.003 = 0.009 from these values, not a
        // product of the AC voltage and current.
        w.circuit.y = {0, 5, 2, 0.25};
        w.circuit.x = {0, 1, 0.5, 0.2};
        w.circuit.x_im = {0, 2, 1, 0.1};
    }
};

// Runs V, I, P and S on the small circuit, with real results in a transient run and complex ones
// in AC. AC voltages are differences of complex entries, so V(R1) is (1+2j) - (0.5+1j) = 0.5+1j,
// and I(R1) is that over 1000. The argument is taken as text and not evaluated, hence V(2*R1)
// looks for a component called 2*R1 and fails.
TEST(FormulaFunctions, CircuitFunctions)
{
    constexpr unsigned kRun = kDoc | kSolver;
    struct {
        const char* text;
        bool transient;
        Expected want;
    } cases[] = {
        {"V(R1)", true, {nkDouble, 3}},
        {"V( R1 )*2", true, {nkDouble, 6}},
        {"I(R1)", true, {nkDouble, 0.003}},
        {"P(R1)", true, {nkDouble, 0.009}},
        {"V(L1)", true, {nkDouble, 5}},
        {"I(L1)", true, {nkDouble, 0.25}},
        {"P(L1)", true, {nkDouble, 1.25}},
        {"V(D1)", true, {nkDouble, 0.7}},
        {"V(G1)", true, {nkDouble, 0}},
        {"I(Rz) + P(Rz)", true, {nkDouble, 0}},
        {"S(S1)", true, {nkDouble, 2}},
        {"V(F1)", true, {nkDouble, 5}},  // a node outside the solution reads 0
        {"V(OUT)", true, {nkDouble, 2}},  // mended: the net's potential, not its negative
        {"V(OUT)", false, {nkComplex, 0.5, 1}},
        {"V(R1)", false, {nkComplex, 0.5, 1}},
        {"I(R1)", false, {nkComplex, 0.0005, 0.001}},
        {"I(L1)", false, {nkComplex, 0.2, 0.1}},
        {"P(R1)", false, {nkComplex, 0.009, 0}},
        {"I(D1)", false, {nkComplex, 0.7, 0.1}},
        {"P(D1)", false, {nkComplex, 0.7, 0}},
        {"S(S1)", false, {nkComplex, 2, 0}},
        {"V(K1)", true, {kFails, 0, 0, "V trace not supported by X1.K1"}},
        {"I(K1)", true, {kFails, 0, 0, "I trace not supported by X1.K1"}},
        {"P(K1)", true, {kFails, 0, 0, "P trace not supported by X1.K1"}},
        {"S(K1)", true, {kFails, 0, 0, "State trace not supported by X1.K1"}},
        {"0 ? V(K1) : 1", true, {nkInt, 1}},
        {"V(R9)", true, {kFails, 0, 0, "Unknown name 'R9'"}},
        {"V(R1", true, {kFails, 0, 0, "Expression error in 'V(R1'"}},
        // mended: the argument must be a bare component name
        {"V(2*R1)", true, {kFails, 0, 0, "Unknown name '2*R1'"}},
        {"V(1.5)", true, {kFails, 0, 0, "Unknown name '1.5'"}},
        {"V((R1))", true, {kFails, 0, 0, "Unknown name '(R1)'"}},
        {"V(R1+R2)", true, {kFails, 0, 0, "Unknown name 'R1+R2'"}},
        {"V(-R1)", true, {kFails, 0, 0, "Unknown name '-R1'"}},
        {"V()", true, {kFails, 0, 0, "Unknown name ''"}},
        {"V(sin(x))", true, {kFails, 0, 0, "Unknown name 'sin(x)'"}},
        {"V(x)", true, {kFails, 0, 0, "Unknown name 'x'"}},
        {"V(pi)", true, {kFails, 0, 0, "Unknown name 'pi'"}},
        {"V(R1++)", true, {kFails, 0, 0, "Unknown name 'R1++'"}},
    };
    for (const auto& c : cases) {
        FormulaWorld w;
        Circuit circuit;
        circuit.install(w, c.transient);
        bool uses = false;
        check_result(evaluate(w, c.text, kRun, 0, &uses), c.want, c.text);
        // Holds for the failing rows as well, and for 0 ? V(K1) : 1, where the refused call sits
        // in the branch not taken: its error is dropped, but the circuit function still counts as
        // used.
        EXPECT_TRUE(uses) << c.text;
    }

    // Without the solver flag V is not a call.
    FormulaWorld w;
    // The circuit is fully installed here, so the absent solver flag is the one cause left for the
    // refusal.
    Circuit circuit;
    circuit.install(w, true);
    check_result(evaluate(w, "V(R1)", kDoc), {kFails, 0, 0, "Function V not allowed"}, "no solver");
    bool uses = false;
    // The solver is on but the expression calls no circuit function, so the flag must stay false.
    check_result(evaluate(w, "sin(1)", kRun, 0, &uses), {nkDouble, std::sin(1.0)}, "no circuit function");
    EXPECT_FALSE(uses);
}

}  // namespace formula_functions_test
