// Assignments, increments and the circular-reference check of formulas.

#include "FormulaInternal.h"

#include "globals.h"

#include <cmath>
#include <unordered_set>
#include <vector>

using namespace formula_detail;

namespace {

// Steps the variable in its own kind, by +1 or -1. A complex number changes only in its real part,
// because im is left alone.
void bump(SNumber* n, int step)
{
    switch (n->kind) {
    case nkComplex:
    case nkDouble: n->value.d += step; break;
    case nkInt64: n->value.i64 = wrap_add64(n->value.i64, step, opAdd); break;
    case nkInt: n->value.i = wrap_add32(n->value.i, step, opAdd); break;
    default: break;  // bool and arrays do not count
    }
}

// The default covers acMod alone, so call this only for codes that calc_assignment_operator
// refuses: the bitwise ones and %=.
const char* assign_text(int code)
{
    switch (code) {
    case acOr: return "|=";
    case acXor: return "^=";
    case acAnd: return "&=";
    case acShr: return ">>=";
    case acShl: return "<<=";
    default: return "%=";
    }
}

bool is_bitwise(int code)
{
    return code == acOr || code == acXor || code == acAnd || code == acShr || code == acShl;
}

// Applies the operation to a in place. U is the unsigned type as wide as T and bits is that width.
// When it returns false, a still has its old value.
template <class T, class U>
bool integer_assign(int code, T& a, T b, int bits)
{
    switch (code) {
    case acOr: a |= b; break;
    case acXor: a ^= b; break;
    case acAnd: a &= b; break;
    // The mask keeps the count in 0..bits-1, since a larger or negative shift is undefined in C++.
    // With 32 bits a count of 33 shifts by 1 and -1 shifts by 31.
    case acShr: a >>= static_cast<int>(b & (bits - 1)); break;
    case acShl: a = static_cast<T>(static_cast<U>(a) << static_cast<int>(b & (bits - 1))); break;
    // Computing in U makes overflow wrap where signed arithmetic would be undefined: in 32 bits,
    // 2147483647 += 1 gives -2147483648.
    case acAdd: a = static_cast<T>(static_cast<U>(a) + static_cast<U>(b)); break;
    case acSub: a = static_cast<T>(static_cast<U>(a) - static_cast<U>(b)); break;
    case acMul: a = static_cast<T>(static_cast<U>(a) * static_cast<U>(b)); break;
    default:  // /= and %=
        if (b == 0)
            return fail("Division by zero");
        if (b == -1)  // MIN / -1 wraps to MIN, MIN % -1 is 0
            a = code == acDiv ? static_cast<T>(U{0} - static_cast<U>(a)) : 0;
        else
            a = code == acDiv ? a / b : a % b;
        break;
    }
    return true;
}

}  // namespace

// With an int variable of 5, code 1 leaves 6 in both numbers, while code 3 hands out 5 and leaves
// 6 in the variable.
void increment_copy_number(int code, SNumber* destination, SNumber* variable)
{
    if (code == 1 || code == 2) {
        bump(variable, code == 1 ? 1 : -1);
        *destination = *variable;
    } else if (code == 3 || code == 4) {
        *destination = *variable;
        bump(variable, code == 3 ? 1 : -1);
    } else {
        *destination = *variable;
    }
}

bool calc_assignment_operator(int code, SNumber* target, SNumber* value)
{
    // Unknown codes must stop here, because the default branches further down take whatever is
    // left as / or %.
    switch (code) {
    case acAssign:
    case acOr:
    case acXor:
    case acAnd:
    case acShr:
    case acShl:
    case acAdd:
    case acSub:
    case acMul:
    case acDiv:
    case acMod:
        break;
    default:
        return fail("Unknown operator");
    }
    if (!scalar(*target) || !scalar(*value))
        return false;
    if (code == acAssign) {
        AssignNumber(target, value);
        return true;
    }

    // The work is done on copies, so a refused operator or a zero divisor leaves both target and
    // value as they were.
    SNumber a = *target, b = *value;
    const int k = common_kind(a.kind, b.kind);
    ConvertNumber(&a, k);
    ConvertNumber(&b, k);
    switch (k) {
    case nkComplex: {
        if (is_bitwise(code) || code == acMod)
            return fail(AnsiString("Operator '") + assign_text(code) + "' : complex arguments not allowed");
        const double ar = a.value.d, ai = a.im, br = b.value.d, bi = b.im;
        // Purely real operands skip the cross terms, where infinity times a zero imaginary part
        // would turn the result into NaN.
        const bool real = ai == 0 && bi == 0;
        switch (code) {
        case acAdd: SetComplexNumber(&a, add_snap(ar, br), add_snap(ai, bi)); break;
        case acSub: SetComplexNumber(&a, sub_snap(ar, br), sub_snap(ai, bi)); break;
        case acMul:
            if (real)
                SetComplexNumber(&a, ar * br, 0.0);
            else
                SetComplexNumber(&a, ar * br - ai * bi, ar * bi + ai * br);
            break;
        default:
            if (real) {
                SetComplexNumber(&a, ar / br, 0.0);
            } else {
                // Multiplies by the conjugate of b over its squared magnitude: (1+2i)/(3+4i) has
                // inv = 1/25 and gives 0.44+0.08i.
                const double inv = 1.0 / (br * br + bi * bi);
                SetComplexNumber(&a, (ar * br + ai * bi) * inv, (ai * br - ar * bi) * inv);
            }
            break;
        }
        break;
    }
    case nkDouble:
        if (is_bitwise(code))
            return fail(AnsiString("Operator '") + assign_text(code) + "' : floating point arguments not allowed");
        switch (code) {
        case acAdd: a.value.d = add_snap(a.value.d, b.value.d); break;
        case acSub: a.value.d = sub_snap(a.value.d, b.value.d); break;
        case acMul: a.value.d *= b.value.d; break;
        // A zero divisor is no error here, unlike in the integer kinds: IEEE division gives
        // infinity or NaN, and fmod gives NaN.
        case acDiv: a.value.d /= b.value.d; break;
        default: a.value.d = std::fmod(a.value.d, b.value.d); break;
        }
        break;
    case nkInt64:
        if (!integer_assign<int64_t, uint64_t>(code, a.value.i64, b.value.i64, 64))
            return false;
        break;
    default:
        if (!integer_assign<int32_t, uint32_t>(code, a.value.i, b.value.i, 32))
            return false;
        break;
    }
    // Only now does the result return to the target's own kind, so intermediate precision of the
    // common kind is kept until the end.
    AssignNumber(target, &a);
    return true;
}

// Walks the references with a work list instead of recursion. If A is to become "B+1" and B holds
// "A*2", the name B queues "A*2", where A is found and the check fails.
bool check_circular_ref(CFormula* formula, const AnsiString& text, CExprCmps* components)
{
    if (!components || text.IsEmpty())
        return true;
    // Each parameter is walked once, so a cycle that avoids formula ends too.
    std::unordered_set<CFormula*> walked;
    std::vector<AnsiString> pending{text};
    while (!pending.empty()) {
        const AnsiString t = std::move(pending.back());
        pending.pop_back();
        int from = 1;
        for (;;) {
            int position = 0;
            const AnsiString name = find_name(t, from, position);
            if (name.IsEmpty())
                break;
            // Must move past the name before the continue below, or the same name would be found
            // forever.
            from = position + name.Length();
            AnsiString inner;
            CFormula* f = components->GetCmpFormula(name, inner);
            if (!f)
                continue;
            if (f == formula) {
                m_global_errstr = "Circular reference";
                return false;
            }
            // A parameter reached by several paths is queued only the first time.
            if (walked.insert(f).second && !inner.IsEmpty())
                pending.push_back(inner);
        }
    }
    return true;
}
