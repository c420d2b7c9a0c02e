// Operators of the expression language on typed numbers.

#include "FormulaInternal.h"

#include "globals.h"

#include <cmath>

namespace formula_detail {

// The message replaces whatever m_global_errstr held. Returning false lets a caller store the text
// and leave with a single return fail(...).
bool fail(const char* message)
{
    m_global_errstr = message;
    return false;
}

bool fail(const AnsiString& message)
{
    m_global_errstr = message;
    return false;
}

// Guards the operators against operands that are not plain numbers. The range test needs nkComplex
// to nkBool to stay contiguous in the enum, with no array kind between them.
bool scalar(const SNumber& n)
{
    if (n.kind >= nkComplex && n.kind <= nkBool)
        return true;
    // Reading an array reference as a number would read its pointer.
    if (n.kind == nkArray && n.value.var)
        return fail("Missing index of array '" + AnsiString(n.value.var->name) + "'");
    return fail("Missing index of array");
}

// When CompareValues finds a equal to -b, the sum is exactly 0.0 instead of the rounding residue
// that a + b could leave.
double add_snap(double a, double b)
{
    return CompareValues(a, -b) == 0 ? 0.0 : a + b;
}

double sub_snap(double a, double b)
{
    return CompareValues(a, b) == 0 ? 0.0 : a - b;
}

// Multiplies as well: any op other than opAdd and opSub reaches the product, so division must be
// sorted out by the caller. The work is done unsigned because signed overflow is undefined;
// 2147483647 + 1 becomes -2147483648.
int32_t wrap_add32(int32_t a, int32_t b, int op)
{
    const uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
    switch (op) {
    case opAdd: return static_cast<int32_t>(x + y);
    case opSub: return static_cast<int32_t>(x - y);
    default: return static_cast<int32_t>(x * y);
    }
}

int64_t wrap_add64(int64_t a, int64_t b, int op)
{
    const uint64_t x = static_cast<uint64_t>(a), y = static_cast<uint64_t>(b);
    switch (op) {
    case opAdd: return static_cast<int64_t>(x + y);
    case opSub: return static_cast<int64_t>(x - y);
    default: return static_cast<int64_t>(x * y);
    }
}

// The caller must rule out b == 0 first. Otherwise C++ rules apply and the quotient is cut toward
// zero: -7 and 2 give -3, with remainder -1.
int32_t div32(int32_t a, int32_t b, bool remainder)
{
    // MIN / -1 does not fit: it wraps like the other operators.
    if (b == -1)
        return remainder ? 0 : static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    return remainder ? a % b : a / b;
}

int64_t div64(int64_t a, int64_t b, bool remainder)
{
    // The remainder needs this branch too: MIN % -1 is undefined in C++, although its mathematical
    // result is 0.
    if (b == -1)
        return remainder ? 0 : static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(a));
    return remainder ? a % b : a / b;
}

namespace {

// Brings both operands to their common kind and leaves the result in a. b is converted in place,
// so its old kind is lost, and after a failure a may already be converted as well.
bool arithmetic(int op, SNumber& a, SNumber& b, bool int_arith)
{
    // Without int_arith, 7 / 2 gives 3.5; with it, 3. The switch to double covers all four
    // operators, so 2147483647 + 1 does not wrap in this mode. An nkInt64 operand keeps the pair
    // out of this branch.
    if (!int_arith && a.kind == nkInt && b.kind == nkInt) {
        ConvertNumber(&a, nkDouble);
        ConvertNumber(&b, nkDouble);
    }
    const int k = common_kind(a.kind, b.kind);
    ConvertNumber(&a, k);
    ConvertNumber(&b, k);
    switch (k) {
    case nkComplex: {
        const double ar = a.value.d, ai = a.im, br = b.value.d, bi = b.im;
        switch (op) {
        case opAdd: SetComplexNumber(&a, add_snap(ar, br), add_snap(ai, bi)); break;
        case opSub: SetComplexNumber(&a, sub_snap(ar, br), sub_snap(ai, bi)); break;
        case opMul: SetComplexNumber(&a, ar * br - ai * bi, ar * bi + ai * br); break;
        default: {
            // Division multiplies by the conjugate of b and divides by its squared magnitude. For
            // (1+2j)/(3+4j), d is 25, the real part 11/25 = 0.44 and the imaginary part 2/25 =
            // 0.08.
            const double d = br * br + bi * bi;
            if (d == 0)
                return fail("Division by zero");
            SetComplexNumber(&a, (ar * br + ai * bi) / d, (ai * br - ar * bi) / d);
            break;
        }
        }
        return true;
    }
    case nkDouble: {
        const double x = a.value.d, y = b.value.d;
        switch (op) {
        case opAdd: a.value.d = add_snap(x, y); break;
        case opSub: a.value.d = sub_snap(x, y); break;
        case opMul: a.value.d = x * y; break;
        default:
            if (y == 0)
                return fail("Division by zero");
            a.value.d = x / y;
            break;
        }
        return true;
    }
    case nkInt64:
        if (op == opDiv) {
            if (b.value.i64 == 0)
                return fail("Division by zero");
            a.value.i64 = div64(a.value.i64, b.value.i64, false);
        } else {
            a.value.i64 = wrap_add64(a.value.i64, b.value.i64, op);
        }
        return true;
    default:
        if (op == opDiv) {
            if (b.value.i == 0)
                return fail("Division by zero");
            a.value.i = div32(a.value.i, b.value.i, false);
        } else {
            a.value.i = wrap_add32(a.value.i, b.value.i, op);
        }
        return true;
    }
}

// Supplies the operator sign for error messages. opEq and opNe have no entry because compare
// accepts them for complex operands and so never quotes them.
const char* op_text(int op)
{
    switch (op) {
    case opBitOr: return "|";
    case opXor: return "^";
    case opBitAnd: return "&";
    case opShl: return "<<";
    case opShr: return ">>";
    case opLt: return "<";
    case opLe: return "<=";
    case opGt: return ">";
    case opGe: return ">=";
    default: return "?";
    }
}

// Complex is tested first, so a complex and double pair is reported as complex. The integer kinds
// and nkBool pass.
bool integer_only(int op, const SNumber& a, const SNumber& b)
{
    if (a.kind == nkComplex || b.kind == nkComplex)
        return fail(AnsiString("Operator '") + op_text(op) + "' : complex arguments not allowed");
    if (a.kind == nkDouble || b.kind == nkDouble)
        return fail(AnsiString("Operator '") + op_text(op) + "' : floating point arguments not allowed");
    return true;
}

bool bitwise(int op, SNumber& a, SNumber& b)
{
    if (!integer_only(op, a, b))
        return false;
    // One 64-bit operand widens the other, and a negative nkInt keeps its sign: -1 fills the upper
    // 32 bits with ones. Without a 64-bit operand the result is nkInt, even for two nkBool
    // operands.
    if (a.kind == nkInt64 || b.kind == nkInt64) {
        ConvertNumber(&a, nkInt64);
        ConvertNumber(&b, nkInt64);
        const int64_t x = a.value.i64, y = b.value.i64;
        a.value.i64 = op == opBitOr ? (x | y) : op == opXor ? (x ^ y) : (x & y);
    } else {
        ConvertNumber(&a, nkInt);
        ConvertNumber(&b, nkInt);
        const int32_t x = a.value.i, y = b.value.i;
        a.value.i = op == opBitOr ? (x | y) : op == opXor ? (x ^ y) : (x & y);
    }
    return true;
}

// The left operand alone sets the width of the result; a 64-bit count does not widen a 32-bit
// value.
bool shift(int op, SNumber& a, SNumber& b)
{
    if (!integer_only(op, a, b))
        return false;
    // A 64-bit count loses its upper half here, which changes nothing because the masks below use
    // only the low 5 or 6 bits.
    ConvertNumber(&b, nkInt);
    const int count = b.value.i;
    if (a.kind == nkInt64) {
        const int c = count & 63;
        if (op == opShl)
            a.value.i64 = static_cast<int64_t>(static_cast<uint64_t>(a.value.i64) << c);
        else
            a.value.i64 >>= c;
    } else {
        ConvertNumber(&a, nkInt);
        // Shifting by a negative count or by the full width is undefined, so the count is taken
        // modulo 32: 1 << 33 shifts by 1 and gives 2. The left shift runs unsigned, the right
        // shift on the signed value.
        const int c = count & 31;
        if (op == opShl)
            a.value.i = static_cast<int32_t>(static_cast<uint32_t>(a.value.i) << c);
        else
            a.value.i >>= c;
    }
    return true;
}

// Converts both operands to the widest kind present, reduces them to a three-way result c, and
// overwrites a with an nkBool.
bool compare(int op, SNumber& a, SNumber& b)
{
    int c;
    if (a.kind == nkComplex || b.kind == nkComplex) {
        ConvertNumber(&a, nkComplex);
        ConvertNumber(&b, nkComplex);
        // A real operand has been given an imaginary part of 0, so 3 equals 3+0j. Complex numbers
        // have no order, hence the refusal of the other operators below.
        const bool eq = CompareValues(a.value.d, b.value.d) == 0 && CompareValues(a.im, b.im) == 0;
        if (op == opEq || op == opNe) {
            SetBoolNumber(&a, op == opEq ? eq : !eq);
            return true;
        }
        return fail(AnsiString("Operator '") + op_text(op) + "': complex arguments not allowed");
    }
    if (a.kind == nkDouble || b.kind == nkDouble) {
        ConvertNumber(&a, nkDouble);
        ConvertNumber(&b, nkDouble);
        // This is the test sub_snap uses, so whenever a == b holds for doubles, a - b is exactly
        // 0.
        c = CompareValues(a.value.d, b.value.d);
    } else if (a.kind == nkInt64 || b.kind == nkInt64) {
        ConvertNumber(&a, nkInt64);
        ConvertNumber(&b, nkInt64);
        // Compared directly and not by the sign of a difference, which could overflow for operands
        // far apart.
        c = a.value.i64 < b.value.i64 ? -1 : a.value.i64 > b.value.i64 ? 1 : 0;
    } else {
        ConvertNumber(&a, nkInt);
        ConvertNumber(&b, nkInt);
        c = a.value.i < b.value.i ? -1 : a.value.i > b.value.i ? 1 : 0;
    }
    bool r;
    switch (op) {
    case opEq: r = c == 0; break;
    case opNe: r = c != 0; break;
    case opLt: r = c < 0; break;
    case opLe: r = c <= 0; break;
    case opGt: r = c > 0; break;
    default: r = c >= 0; break;
    }
    SetBoolNumber(&a, r);
    return true;
}

}  // namespace

// Entry point for two-operand operators: the result goes to a, and b serves as scratch space. Both
// operands pass scalar before any conversion, so a refused array reference is still intact.
bool apply_binary(int op, SNumber& a, SNumber& b, bool int_arith)
{
    if (!scalar(a) || !scalar(b))
        return false;
    switch (op) {
    case opAdd:
    case opSub:
    case opMul:
    case opDiv:
        return arithmetic(op, a, b, int_arith);
    case opMod: {
        if (a.kind == nkComplex || b.kind == nkComplex)
            return fail("Function 'fmod' : complex arguments not allowed");
        // The remainder is taken in double, but an integer divisor of 0 is
        // a division by zero, not a NaN.
        const bool integers = a.kind >= nkInt64 && b.kind >= nkInt64;
        // The integers flag had to be taken before these conversions, which turn both kinds into
        // nkDouble. The result stays nkDouble even for two integers, and its sign follows the
        // dividend: -7 and 3 give -1.
        ConvertNumber(&a, nkDouble);
        ConvertNumber(&b, nkDouble);
        if (integers && b.value.d == 0)
            return fail("Division by zero");
        a.value.d = std::fmod(a.value.d, b.value.d);
        return true;
    }
    case opBitOr:
    case opXor:
    case opBitAnd:
        return bitwise(op, a, b);
    case opShl:
    case opShr:
        return shift(op, a, b);
    case opEq:
    case opNe:
    case opLt:
    case opLe:
    case opGt:
    case opGe:
        return compare(op, a, b);
    case opOr:
    case opAnd: {
        // Both operands arrive already evaluated, so there is no short circuit at this point.
        ConvertNumber(&a, nkBool);
        ConvertNumber(&b, nkBool);
        const bool x = a.value.b != 0, y = b.value.b != 0;
        SetBoolNumber(&a, op == opOr ? (x || y) : (x && y));
        return true;
    }
    // An op without a case leaves a unchanged and counts as success.
    default:
        return true;
    }
}

// The operand is b and the result goes to a, whose earlier content is not read.
bool apply_unary(int op, SNumber& a, SNumber& b)
{
    if (!scalar(b))
        return false;
    switch (op) {
    case opNot:
        ConvertNumber(&b, nkBool);
        SetBoolNumber(&a, b.value.b == 0);
        return true;
    case opCompl:
        if (b.kind == nkInt64) {
            SetInt64Number(&a, ~b.value.i64);
            return true;
        }
        if (b.kind == nkDouble)
            return fail("Operator '~' : floating point argument not allowed");
        if (b.kind == nkComplex)
            return fail("Operator '~' : complex argument not allowed");
        ConvertNumber(&b, nkInt);
        SetIntNumber(&a, ~b.value.i);
        return true;
    // Any op other than opNot and opCompl is taken as a minus sign.
    default:  // unary minus
        switch (b.kind) {
        case nkInt64:
            // Negated unsigned, so the smallest int64 wraps to itself instead of overflowing.
            SetInt64Number(&a, static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(b.value.i64)));
            return true;
        case nkDouble:
            SetDoubleNumber(&a, -b.value.d);
            return true;
        case nkComplex:
            // A zero real part becomes +0.0, so negating 0+2j does not produce a real part of
            // -0.0.
            SetComplexNumber(&a, b.value.d == 0 ? 0.0 : -b.value.d, -b.im);
            return true;
        default:
            // nkBool comes here too: minus true is the nkInt -1.
            ConvertNumber(&b, nkInt);
            SetIntNumber(&a, static_cast<int32_t>(0u - static_cast<uint32_t>(b.value.i)));
            return true;
        }
    }
}

}  // namespace formula_detail
