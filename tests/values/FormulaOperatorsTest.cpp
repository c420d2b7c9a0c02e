// Operators on typed numbers: kinds, tolerances, wrap-around and failures.

#include "FormulaTestUtil.h"

// Named, so that its helpers cannot meet another file's in a combined build.
namespace formula_operators_test {

using namespace formula_test;

// Without kIntArith, + - * / on two plain ints give a double, so 7/2 is 3.5 and 2147483647 + 1 is
// 2147483648; with it they stay int and wrap. Other operands do not need the switch: 5i64 / 2 and
// true / 2 stay integers without it, and % gives a double even with it. Integer division truncates
// toward zero, so -7/2 is -3.
TEST(FormulaOperators, Table)
{
    constexpr unsigned C = kIntArith;  // C-code integer arithmetic
    // Expected numbers are written as floating point. The smallest int64 fits a double exactly,
    // but 9223372036854775807 does not, so the wrap of the smallest value minus 1 is compared
    // inside the expression and yields a bool. Shift counts are reduced first: 1 << 33 uses 33 mod
    // 32 = 1 and gives 2, and -8i64 >> 65 uses 65 mod 64 = 1 and gives -4. The sign ^ is exclusive
    // or, not a power: 2^3 is binary 10 ^ 11 = 1.
    static const struct {
        const char* text;
        unsigned parts;
        // For kFails the two zeros are fillers and the text is the message. A zero divisor fails
        // for / and for integer %, while 1.0%0 is expected to be NAN.
        Expected want;
    } cases[] = {
        // + - * / and their kinds
        {"7/2", 0, {nkDouble, 3.5}},
        {"7/2", C, {nkInt, 3}},
        {"-7/2", C, {nkInt, -3}},
        {"7*2", 0, {nkDouble, 14}},
        {"7*2", C, {nkInt, 14}},
        {"true + true", 0, {nkInt, 2}},
        {"true / 2", 0, {nkInt, 0}},
        {"5i64 / 2", 0, {nkInt64, 2}},
        {"x + 1", 0, {nkDouble, 3.5}},
        {"z + 1", 0, {nkComplex, 2, 2}},
        {"z * z", 0, {nkComplex, -3, 4}},
        {"z / z", 0, {nkComplex, 1, 0}},
        {"z - z", 0, {nkComplex, 0, 0}},
        {"-z", 0, {nkComplex, -1, -2}},
        {"1/0", 0, {kFails, 0, 0, "Division by zero"}},
        {"1/0", C, {kFails, 0, 0, "Division by zero"}},
        {"1.0/0", 0, {kFails, 0, 0, "Division by zero"}},
        {"z/0", 0, {kFails, 0, 0, "Division by zero"}},
        {"5i64/0", 0, {kFails, 0, 0, "Division by zero"}},
        // the tolerance of sums and differences
        {"0.1+0.2-0.3", 0, {nkDouble, 0}},
        {"5+(-5.000000000001)", 0, {nkDouble, 0}},
        {"1e-20 - 1e-20", 0, {nkDouble, 0}},
        {"1 - 0.999999", 0, {nkDouble, 1 - 0.999999}},
        // overflow: int wraps under C arithmetic, literals beyond int are int64
        {"2147483647 + 1", C, {nkInt, -2147483648.0}},
        {"2147483647 + 1", 0, {nkDouble, 2147483648.0}},
        {"2147483647 + 2147483648", 0, {nkInt64, 4294967295.0}},
        {"2147483648 * 4", C, {nkInt64, 8589934592.0}},
        {"(-9223372036854775807i64 - 1) - 1 == 9223372036854775807i64", 0, {nkBool, 1}},
        // mended: MIN / -1 and -MIN wrap to MIN
        {"(-2147483647-1)/(-1)", C, {nkInt, -2147483648.0}},
        {"-(-2147483647-1)", C, {nkInt, -2147483648.0}},
        {"(-9223372036854775807i64-1)/(-1)", 0, {nkInt64, -9223372036854775808.0}},
        {"-(-9223372036854775807i64-1)", 0, {nkInt64, -9223372036854775808.0}},
        // % is taken in double
        {"7%2", 0, {nkDouble, 1}},
        {"7%2", C, {nkDouble, 1}},
        {"-7%2", 0, {nkDouble, -1}},
        {"7.5%2", 0, {nkDouble, 1.5}},
        {"1.0%0", 0, {nkDouble, NAN}},
        {"z%2", 0, {kFails, 0, 0, "Function 'fmod' : complex arguments not allowed"}},
        // mended: an integer remainder by zero
        {"1%0", 0, {kFails, 0, 0, "Division by zero"}},
        {"1%0", C, {kFails, 0, 0, "Division by zero"}},
        {"5i64%0", 0, {kFails, 0, 0, "Division by zero"}},
        {"true%false", 0, {kFails, 0, 0, "Division by zero"}},
        // bitwise operators
        {"2^3", 0, {nkInt, 1}},
        {"6&3", 0, {nkInt, 2}},
        {"6|3", 0, {nkInt, 7}},
        {"true | false", 0, {nkInt, 1}},
        {"0x100000000 | 1", 0, {nkInt64, 4294967297.0}},
        {"2.0^3", 0, {kFails, 0, 0, "Operator '^' : floating point arguments not allowed"}},
        {"1.5&1", 0, {kFails, 0, 0, "Operator '&' : floating point arguments not allowed"}},
        {"1|x", 0, {kFails, 0, 0, "Operator '|' : floating point arguments not allowed"}},
        {"z|1", 0, {kFails, 0, 0, "Operator '|' : complex arguments not allowed"}},
        {"z&1", 0, {kFails, 0, 0, "Operator '&' : complex arguments not allowed"}},
        {"z^1", 0, {kFails, 0, 0, "Operator '^' : complex arguments not allowed"}},
        // shifts: counts modulo the width, >> keeps the sign
        {"1 << 33", 0, {nkInt, 2}},
        {"int64(1) << 33", 0, {nkInt64, 8589934592.0}},
        {"1i64 << 64", 0, {nkInt64, 1}},
        {"1 << 31", 0, {nkInt, -2147483648.0}},
        {"-8 >> 1", 0, {nkInt, -4}},
        {"-8i64 >> 65", 0, {nkInt64, -4}},
        {"1 << 1.5", 0, {kFails, 0, 0, "Operator '<<' : floating point arguments not allowed"}},
        {"x >> 1", 0, {kFails, 0, 0, "Operator '>>' : floating point arguments not allowed"}},
        {"z << 1", 0, {kFails, 0, 0, "Operator '<<' : complex arguments not allowed"}},
        {"z >> 1", 0, {kFails, 0, 0, "Operator '>>' : complex arguments not allowed"}},
        // comparisons: doubles within 1e-12 are equal, zero equals only zero
        {"2 < 2.0000000000001", 0, {nkBool, 0}},
        {"2 <= 2.0000000000001", 0, {nkBool, 1}},
        {"2 == 2.0000000000001", 0, {nkBool, 1}},
        {"2 < 2.000001", 0, {nkBool, 1}},
        {"0 == 1e-300", 0, {nkBool, 0}},
        {"3 > 2", 0, {nkBool, 1}},
        {"3 >= 3i64", 0, {nkBool, 1}},
        {"5i64 != 5", 0, {nkBool, 0}},
        {"true == 1", 0, {nkBool, 1}},
        {"complex(1) == 1", 0, {nkBool, 1}},
        {"z != 1+2j", 0, {nkBool, 0}},
        {"complex(1) < 2", 0, {kFails, 0, 0, "Operator '<': complex arguments not allowed"}},
        {"complex(1) <= 2", 0, {kFails, 0, 0, "Operator '<=': complex arguments not allowed"}},
        {"complex(1) > 2", 0, {kFails, 0, 0, "Operator '>': complex arguments not allowed"}},
        {"complex(1) >= 2", 0, {kFails, 0, 0, "Operator '>=': complex arguments not allowed"}},
        // logic: both sides always evaluated
        {"3 && 0.0", 0, {nkBool, 0}},
        {"0 || 2", 0, {nkBool, 1}},
        {"z && 1", 0, {nkBool, 1}},
        {"0 && 1/0", 0, {kFails, 0, 0, "Division by zero"}},
        // unary operators
        {"!5", 0, {nkBool, 0}},
        {"!z", 0, {nkBool, 0}},
        {"~0", 0, {nkInt, -1}},
        {"~0i64", 0, {nkInt64, -1}},
        {"~true", 0, {nkInt, -2}},
        {"~1.5", 0, {kFails, 0, 0, "Operator '~' : floating point argument not allowed"}},
        {"~z", 0, {kFails, 0, 0, "Operator '~' : complex argument not allowed"}},
        {"-true", 0, {nkInt, -1}},
        {"-x", 0, {nkDouble, -2.5}},
    };
    for (const auto& c : cases) {
        // Rows share no world, so none can affect the next; in each one x is 2.5 and z is 1+2j.
        FormulaWorld w;
        // The expression doubles as the label, so a failing row can be told from the others.
        check_result(evaluate(w, c.text, c.parts), c.want, c.text);
    }
}

// Negating each part of 0+2j would give a real part of -0.0. The complex minus is expected to give
// +0.0 there, as 0 - 0 does, while a double negates its zero to -0.0; the two halves of the test
// hold these cases apart.
TEST(FormulaOperators, NegativeComplexKeepsPositiveZero)
{
    FormulaWorld w;
    // 0*z is 0+0j, and adding 2j gives 0+2j, so the operand's real part is a positive zero.
    const FormulaResult r = evaluate(w, "-(0*z + 2j)", 0);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.n.kind, nkComplex);
    EXPECT_EQ(r.n.value.d, 0.0);
    // The comparison above cannot tell the zeros apart, because -0.0 == 0.0 holds; the sign bit
    // can.
    EXPECT_FALSE(std::signbit(r.n.value.d));
    EXPECT_EQ(r.n.im, -2.0);
    // x is 2.5, so 0*x is +0.0 before the minus.
    const FormulaResult d = evaluate(w, "-(0*x)", 0);
    EXPECT_TRUE(std::signbit(d.n.value.d));  // a double is plainly negated
}

}  // namespace formula_operators_test
