// Assignments and compound assignments, increments, and the check that a
// parameter formula does not lead back to itself.

#include "FormulaTestUtil.h"

#include <climits>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace formula_assign_test {

using namespace formula_test;

// D, I, L, B and C build a number of one kind each for the tables below. The braces clear all
// fields first, so parts that a kind does not use hold zero and not leftovers.
SNumber D(double v)
{
    SNumber n{};
    SetDoubleNumber(&n, v);
    return n;
}

SNumber I(int v)
{
    SNumber n{};
    SetIntNumber(&n, v);
    return n;
}

SNumber L(int64_t v)
{
    SNumber n{};
    SetInt64Number(&n, v);
    return n;
}

SNumber B(bool v)
{
    SNumber n{};
    SetBoolNumber(&n, v);
    return n;
}

// The real part goes to value.d, the field a double uses as well, and the imaginary part to im.
SNumber C(double re, double im)
{
    SNumber n{};
    SetComplexNumber(&n, re, im);
    return n;
}

// The kind must match exactly, so an int 3 is not accepted for a double 3. The ASSERT leaves only
// this helper, which keeps the switch from reading a field the number does not use, and the
// calling loop goes on with its next row.
void expect_number(const SNumber& got, const SNumber& want, const std::string& what)
{
    ASSERT_EQ(got.kind, want.kind) << what;
    switch (want.kind) {
    case nkComplex:
        EXPECT_EQ(got.value.d, want.value.d) << what;
        EXPECT_EQ(got.im, want.im) << what;
        break;
    case nkDouble:
        // NaN is unequal to itself, so an expected NaN needs its own test.
        if (std::isnan(want.value.d))
            EXPECT_TRUE(std::isnan(got.value.d)) << what;
        else
            EXPECT_EQ(got.value.d, want.value.d) << what;
        break;
    case nkInt64: EXPECT_EQ(got.value.i64, want.value.i64) << what; break;
    case nkInt: EXPECT_EQ(got.value.i, want.value.i) << what; break;
    // Booleans are compared as true or false, so any nonzero byte counts as true.
    default: EXPECT_EQ(got.value.b != 0, want.value.b != 0) << what; break;
    }
}

// An operator works on the two kinds together and then stores the result in the target's kind. For
// int 3 += 2.7 the sum is 5.7 and 5 is stored; a true bool += 1 gives 2, which is stored as true;
// int 2 *= i gives 2i, of which only the real part 0 is kept.
TEST(FormulaAssign, AssignmentOperators)
{
    // Int shifts use the count modulo 32, so 1 << 33 is 1 << 1 = 2, while an int64 target really
    // reaches 2^33. Integer overflow wraps around. A double sum that nearly cancels becomes
    // exactly zero: 0.1 - 0.1000000000000001 would leave about -1e-16, but 0 is expected.
    const struct {
        SNumber target;
        // 0 and 21 stand for codes that belong to no operator and must be refused.
        int code;
        SNumber value;
        SNumber want;      // the target afterwards
        const char* error; // or the message, the target then unchanged
    } cases[] = {
        {I(5), acAssign, D(2.9), I(2), nullptr},
        {D(1), acAssign, I(3), D(3), nullptr},
        {I(7), acDiv, I(2), I(3), nullptr},
        {I(7), acDiv, D(2.0), I(3), nullptr},  // 3.5 in double, stored as int
        {I(-7), acDiv, I(2), I(-3), nullptr},
        {I(6), acMod, I(4), I(2), nullptr},
        {I(-7), acMod, I(2), I(-1), nullptr},
        {I(5), acOr, I(2), I(7), nullptr},
        {I(5), acXor, I(1), I(4), nullptr},
        {I(6), acAnd, I(3), I(2), nullptr},
        {I(1), acShl, I(33), I(2), nullptr},
        {L(1), acShl, I(33), L(8589934592LL), nullptr},
        {I(-8), acShr, I(1), I(-4), nullptr},
        {I(INT_MAX), acAdd, I(1), I(INT_MIN), nullptr},
        {I(INT_MIN), acSub, I(1), I(INT_MAX), nullptr},
        {L(INT64_MAX), acMul, L(2), L(-2), nullptr},
        {I(3), acAdd, D(2.7), I(5), nullptr},
        {D(0.3), acSub, D(0.3 + 1e-17), D(0), nullptr},
        {D(0.1), acAdd, D(-0.1000000000000001), D(0), nullptr},
        {D(1.5), acMul, I(2), D(3), nullptr},
        {D(1), acDiv, D(0), D(INFINITY), nullptr},  // no zero test for doubles
        {D(5), acMod, D(3), D(2), nullptr},
        {D(5), acMod, D(0), D(NAN), nullptr},
        {B(true), acAdd, I(1), B(true), nullptr},
        {B(true), acSub, I(1), B(false), nullptr},
        {C(1, 2), acSub, C(0.5, 0.5), C(0.5, 1.5), nullptr},
        {C(1, 2), acAdd, C(-1, -2), C(0, 0), nullptr},
        {C(1, 1), acMul, C(1, -1), C(2, 0), nullptr},
        {C(4, 0), acDiv, C(2, 0), C(2, 0), nullptr},
        {C(1, 0), acDiv, C(0, 0), C(INFINITY, 0), nullptr},  // the real quotient, no zero test
        {C(2, 4), acDiv, C(1, 1), C(3, 1), nullptr},
        {I(2), acMul, C(0, 1), I(0), nullptr},
        {D(1.5), acOr, I(1), D(1.5), "Operator '|=' : floating point arguments not allowed"},
        {I(1), acXor, D(1.5), I(1), "Operator '^=' : floating point arguments not allowed"},
        {D(1.5), acAnd, I(1), D(1.5), "Operator '&=' : floating point arguments not allowed"},
        {D(1.5), acShr, I(1), D(1.5), "Operator '>>=' : floating point arguments not allowed"},
        {D(1.5), acShl, I(1), D(1.5), "Operator '<<=' : floating point arguments not allowed"},
        {C(1, 2), acOr, I(1), C(1, 2), "Operator '|=' : complex arguments not allowed"},
        {C(1, 2), acShl, I(1), C(1, 2), "Operator '<<=' : complex arguments not allowed"},
        {C(1, 2), acMod, C(1, 0), C(1, 2), "Operator '%=' : complex arguments not allowed"},
        {I(1), 21, I(1), I(1), "Unknown operator"},
        {I(1), 0, I(1), I(1), "Unknown operator"},
        // mended: integer division and remainder by zero, and MIN by -1
        {I(7), acDiv, I(0), I(7), "Division by zero"},
        {I(7), acMod, I(0), I(7), "Division by zero"},
        {L(7), acDiv, L(0), L(7), "Division by zero"},
        {L(7), acMod, I(0), L(7), "Division by zero"},
        {B(true), acDiv, B(false), B(true), "Division by zero"},
        {I(INT_MIN), acDiv, I(-1), I(INT_MIN), nullptr},
        {I(INT_MIN), acMod, I(-1), I(0), nullptr},
        {L(INT64_MIN), acDiv, L(-1), L(INT64_MIN), nullptr},
        {L(INT64_MIN), acMod, I(-1), L(0), nullptr},
    };
    for (const auto& c : cases) {
        // Copies, because the call writes to the target and may convert the value, while the row
        // is still needed for the message and the comparison.
        SNumber target = c.target, value = c.value;
        // The error text outlives a call, so it is emptied to keep a message from an earlier row
        // from passing for this one.
        error_text() = "";
        const std::string what = "code " + std::to_string(c.code) + " on " + OutNumber(&c.target).str() +
                                 " with " + OutNumber(&c.value).str();
        const bool ok = calc_assignment_operator(c.code, &target, &value);
        EXPECT_EQ(ok, c.error == nullptr) << what;
        if (c.error) {
            EXPECT_EQ(error_text(), c.error) << what;
        }
        // Runs after a failure as well: want then repeats the original target, which shows that a
        // refused operation stored nothing.
        expect_number(target, c.want, what);
    }
}

TEST(FormulaAssign, PlainAssignmentConvertsTheValue)
{
    // Plain assignment first converts the value to the target's kind, in the caller's own number.
    // A caller that needs the 2.9 afterwards must keep a copy.
    SNumber target = I(0), value = D(2.9);
    EXPECT_TRUE(calc_assignment_operator(acAssign, &target, &value));
    expect_number(value, I(2), "value converted in place");
    // A compound assignment leaves the value alone.
    target = I(1);
    value = D(2.5);
    EXPECT_TRUE(calc_assignment_operator(acAdd, &target, &value));
    expect_number(value, D(2.5), "value kept");
    // 1 + 2.5 = 3.5, cut to 3 for the int target.
    expect_number(target, I(3), "target");
}

TEST(FormulaAssign, ArrayReferenceIsNoValue)
{
    CVarList vars;
    SVar* a = vars.AddVar("a", nkInt, 3);
    SNumber target = I(1), value{};
    // A number of this kind only points to the array variable and holds no value to calculate
    // with. The variable is needed for the name in the message.
    value.kind = nkArray;
    value.value.var = a;
    EXPECT_FALSE(calc_assignment_operator(acAdd, &target, &value));
    EXPECT_EQ(error_text(), "Missing index of array 'a'");
    expect_number(target, I(1), "target unchanged");
}

TEST(FormulaAssign, Increments)
{
    // Codes 1 and 2 change the variable first and copy the new value, as ++x and --x do; 3 and 4
    // copy the old value and then change it, as x++ and x-- do. Codes 0 and 5 only copy. With 5 in
    // the variable, code 3 gives copy 5 and variable 6, where code 1 gives 6 for both.
    const struct {
        int code;
        // The kind stays as it is: a true bool remains true after ++, a complex number changes in
        // its real part only, and integers wrap at their limits.
        SNumber var;
        SNumber copy;
        SNumber after;
    } cases[] = {
        {0, I(5), I(5), I(5)},
        {1, I(5), I(6), I(6)},
        {2, I(5), I(4), I(4)},
        {3, I(5), I(5), I(6)},
        {4, I(5), I(5), I(4)},
        {5, I(5), I(5), I(5)},
        {1, B(true), B(true), B(true)},
        {3, D(1.5), D(1.5), D(2.5)},
        {1, C(1, 2), C(2, 2), C(2, 2)},
        {2, L(0), L(-1), L(-1)},
        {1, I(INT_MAX), I(INT_MIN), I(INT_MIN)},
        {4, L(INT64_MIN), L(INT64_MIN), L(INT64_MAX)},
    };
    for (const auto& c : cases) {
        // The copy starts as zero, so its kind and value must both come from the call.
        SNumber var = c.var, copy{};
        increment_copy_number(c.code, &copy, &var);
        const std::string what = "code " + std::to_string(c.code) + " on " + OutNumber(&c.var).str();
        expect_number(copy, c.copy, what + " (copy)");
        expect_number(var, c.after, what + " (variable)");
    }
}

TEST(FormulaAssign, CircularReferences)
{
    FakeCmps cmps;
    FakeFormula* a = cmps.AddFormula("A.x", "=B.y*2");
    cmps.AddFormula("B.y", "=A.x+1");
    cmps.AddFormula("C.v", "");  // a plain number
    FakeFormula* d = cmps.AddFormula("D.d", "=C.v+1");
    FakeFormula* e = cmps.AddFormula("E.e", "=\"Q 1\".b");

    error_text() = "";
    // The text passed in is the formula to be tried for A.x. It names B.y, whose own formula names
    // A.x, so the walk arrives back at the start.
    EXPECT_FALSE(check_circular_ref(as_formula(a), "=B.y*2", &cmps));
    EXPECT_EQ(error_text(), "Circular reference");
    // A direct reference to itself is refused without any step in between.
    EXPECT_FALSE(check_circular_ref(as_formula(a), "=A.x", &cmps));
    // Naming C.v twice is no cycle; what counts is whether the walk reaches the checked formula.
    EXPECT_TRUE(check_circular_ref(as_formula(d), "=C.v*2+sin(C.v)", &cmps));
    EXPECT_TRUE(check_circular_ref(as_formula(a), "=C.v+D.d", &cmps));
    EXPECT_TRUE(check_circular_ref(as_formula(a), "", &cmps));
    // The same text was refused above. Without components no name can be followed, so nothing
    // leads back.
    EXPECT_TRUE(check_circular_ref(as_formula(a), "=B.y", nullptr));
    // Function names are no references.
    EXPECT_TRUE(check_circular_ref(as_formula(a), "=x(1)", &cmps));
    // A quoted component name.
    cmps.AddFormula("\"Q 1\".b", "=E.e");
    // The walk goes from "Q 1".b to E.e, the checked formula. The quotes keep the blank inside one
    // component name.
    EXPECT_FALSE(check_circular_ref(as_formula(e), "=\"Q 1\".b", &cmps));
}

// Mended: a cycle that avoids the checked formula ends the walk instead of
// recursing without end.
TEST(FormulaAssign, CycleAvoidingTheCheckedFormulaEnds)
{
    // P.a and Q.b name each other, and R.c names Q.b, but none of them names D.d.
    FakeCmps cmps;
    cmps.AddFormula("P.a", "=Q.b");
    cmps.AddFormula("Q.b", "=P.a+R.c");
    cmps.AddFormula("R.c", "=Q.b");
    FakeFormula* d = cmps.AddFormula("D.d", "");
    // True means only that D.d is not reached. It does not say that the formulas passed on the way
    // are free of cycles among themselves.
    EXPECT_TRUE(check_circular_ref(as_formula(d), "=P.a+1", &cmps));
    // The bound leaves some room for how names are looked up, but would be passed quickly by a
    // walk that kept circling.
    EXPECT_LT(cmps.formula_lookups, 20);  // each parameter walked once
}

TEST(FormulaAssign, LongChainLeadsBack)
{
    FakeCmps cmps;
    // Long enough to show up a walk that nests one call for each link and runs out of stack.
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // Builds P0.v as "=P1.v*2" and so on up to P19999.v, which names P20000.v.
        std::string name = "P", next = "=P";
        name += std::to_string(i);
        next += std::to_string(i + 1);
        cmps.AddFormula(name + ".v", next + ".v*2");
    }
    // The end of the chain is the checked formula, so the walk must follow all 20000 links before
    // it finds the way back.
    FakeFormula* last = cmps.AddFormula("P" + std::to_string(n) + ".v", "");
    EXPECT_FALSE(check_circular_ref(as_formula(last), "=P0.v", &cmps));
    EXPECT_EQ(error_text(), "Circular reference");
}

}  // namespace formula_assign_test
