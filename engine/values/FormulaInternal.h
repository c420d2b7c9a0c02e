#pragma once
// Shared by the Formula*.cpp files: token entries, operator ids and the
// operator and function kernels. Not for use outside the evaluator.

#include "Formula.h"
#include "globals.h"

namespace formula_detail {

// The engine's pi and half pi (stored results depend on these values).
constexpr double kPi = kEnginePi;
constexpr double kHalfPi = 1.57079632679;

enum OpId {
    opEnd = -1,
    opNone = 0,
    opComma = 10,
    opQuest = 11,
    opNeutral = 13,  // a "?" read while the branch is not taken
    opColon = 14,
    opOr = 15,
    opAnd = 16,
    opBitOr = 17,
    opXor = 18,
    opBitAnd = 19,
    opEq = 20,
    opNe = 21,
    opLe = 22,
    opLt = 23,
    opGe = 24,
    opGt = 25,
    opShr = 26,
    opShl = 27,
    opAdd = 28,
    opSub = 29,
    opMul = 30,
    opDiv = 31,
    opMod = 32,
    opNot = 33,
    opCompl = 34,
    opNeg = 35,
    opIndex = 81,
};

// One entry of the token list: an operand and the operator that follows it.
struct Token {
    SNumber n;
    int op;
    int pri;    // operator priority plus 100 per open parenthesis
    CCmp* cmp;  // the component a V, I, P or S argument named
    SVar* arr;  // the array an index entry applies to
    int inc;    // increment code for the indexed element
};

bool fail(const char* message);
bool fail(const AnsiString& message);

// Fails unless n is a plain number (an array reference needs an index).
bool scalar(const SNumber& n);

// The common kind of two operands: the smaller kind number, bool as int.
inline int common_kind(int a, int b)
{
    if (a == nkBool)
        a = nkInt;
    if (b == nkBool)
        b = nkInt;
    return a < b ? a : b;
}

// Sums and differences that cancel within the comparison tolerance are 0.
double add_snap(double a, double b);
double sub_snap(double a, double b);

// Integer arithmetic with wrap-around, computed unsigned. Division and
// remainder expect a nonzero divisor; MIN / -1 gives MIN and MIN % -1 gives 0.
int32_t wrap_add32(int32_t a, int32_t b, int op);
int64_t wrap_add64(int64_t a, int64_t b, int op);
int32_t div32(int32_t a, int32_t b, bool remainder);
int64_t div64(int64_t a, int64_t b, bool remainder);

// a = a op b (binary operators), a = op b (unary operators).
bool apply_binary(int op, SNumber& a, SNumber& b, bool int_arith);
bool apply_unary(int op, SNumber& a, SNumber& b);

// A built-in function of the k argument entries args[0..k-1] into out.
bool apply_function(int id, Token* args, int k, SNumber& out, CExprDoc* doc);

}  // namespace formula_detail
