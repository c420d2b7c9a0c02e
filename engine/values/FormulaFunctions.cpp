// Built-in functions of the expression language, their name table and the
// document's lookup cache.

#include "FormulaInternal.h"

#include "globals.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace formula_detail;

namespace {

// Grouped by name length; letter case counts. Several names share an id.
const SFuncName kLen1[] = {{ffV, "V"}, {ffI, "I"}, {ffP, "P"}, {ffS, "S"}, {0, nullptr}};
// The name maps only to an id, so aliases behave identically: "lg" is the base-10 logarithm, "ln"
// the natural one and "lb" the base-2 one. "sq" is the square; the similar "sqr" in the next table
// is a signed square root.
const SFuncName kLen2[] = {{ffSq, "sq"}, {ffLog10, "lg"}, {ffLog, "ln"}, {ffLog2, "lb"}, {ffTan, "tg"},
                           {ffDb, "db"}, {ffRe, "re"},    {ffIm, "im"},  {0, nullptr}};
// "log" is the natural logarithm here, sharing its id with "ln", so both also accept a second
// argument as the base. This group has more names than CFuncList can remember for one length.
const SFuncName kLen3[] = {{ffAbs, "abs"}, {ffMin, "min"}, {ffMax, "max"}, {ffExp, "exp"}, {ffPow, "pow"},
                           {ffPwr, "pwr"}, {ffSqr, "sqr"}, {ffInt, "int"}, {ffLog, "log"}, {ffAbs, "mag"},
                           {ffSin, "sin"}, {ffCos, "cos"}, {ffTan, "tan"}, {ffPar, "par"}, {ffLimit, "lim"},
                           {ffSum, "sum"}, {0, nullptr}};
const SFuncName kLen4[] = {{ffSqrt, "sqrt"}, {ffBool, "bool"}, {ffSign, "sign"}, {ffLog2, "log2"},
                           {ffAsin, "asin"}, {ffAcos, "acos"}, {ffAtan, "atan"}, {ffCeil, "ceil"},
                           {ffMean, "mean"}, {ffRandom, "rand"}, {0, nullptr}};
const SFuncName kLen5[] = {{ffInt64, "int64"}, {ffRound, "round"}, {ffIsLow, "islow"}, {ffLog10, "log10"},
                           {ffPhase, "phase"}, {ffAtan2, "atan2"}, {ffFloat, "float"}, {ffFloor, "floor"},
                           {ffLimit, "limit"}, {ffGauss, "gauss"}, {0, nullptr}};
const SFuncName kLen6[] = {{ffDouble, "double"}, {ffIsHigh, "ishigh"}, {ffRandom, "random"}, {0, nullptr}};
// "average" shares its id with "mean", so its error messages speak of 'mean'.
const SFuncName kLen7[] = {{ffComplex, "complex"}, {ffMean, "average"}, {0, nullptr}};

// Indexed directly by name length. Slot 0 is null and must not be walked, so find_formula_function
// rejects the empty name first. Each other group ends at a null name, which stops the scan.
const SFuncName* const kGroups[8] = {nullptr, kLen1, kLen2, kLen3, kLen4, kLen5, kLen6, kLen7};

// Compares b.size() bytes and does not look for a terminator, so both names must have the same
// length. The callers ensure this by picking the table or cache row by length; otherwise a prefix
// would count as a match.
bool same(const char* a, std::string_view b)
{
    return std::memcmp(a, b.data(), b.size()) == 0;
}

// ---- messages ---------------------------------------------------------------

bool wrong_count(const char* name)
{
    return fail(AnsiString("Function '") + name + "' : wrong number of parameters");
}

// The message helpers return the result of fail, so a kernel can report and leave in one return
// statement.
bool complex_argument(const char* name)
{
    return fail(AnsiString("Function '") + name + "' : complex argument not allowed");
}

bool complex_arguments(const char* name)
{
    return fail(AnsiString("Function '") + name + "' : complex arguments not allowed");
}

// ---- helpers ----------------------------------------------------------------

double real(SNumber& n)
{
    // Converts in place: afterwards the caller's argument itself is a double and its former kind
    // is lost. Test for nkComplex before calling this.
    ConvertNumber(&n, nkDouble);
    return n.value.d;
}

bool any_complex(const Token* args, int k)
{
    for (int i = 0; i < k; ++i)
        if (args[i].n.kind == nkComplex)
            return true;
    return false;
}

// A sine part is exactly 0 at multiples of the engine's pi, a cosine part at
// odd multiples of half of it.
double snap_sin(double angle, double v)
{
    // cos and sin of rounded angles leave tiny residues where the exact value is zero. Only an
    // angle whose remainder lies within 1e-15 of zero is snapped; other values pass unchanged.
    return std::fabs(std::fmod(angle, kPi)) < 1e-15 ? 0.0 : v;
}

double snap_cos(double angle, double v)
{
    // Shifting by half pi turns the zeros of the cosine into multiples of pi, so the same
    // remainder test works: an angle of kHalfPi becomes twice kHalfPi.
    return std::fabs(std::fmod(angle + kHalfPi, kPi)) < 1e-15 ? 0.0 : v;
}

// Builds a complex number from modulus and angle in radians. Snapping keeps results on an axis
// free of a residue in the other part, for example a quarter turn gets a real part of exactly 0.
void set_polar(SNumber& out, double r, double angle)
{
    SetComplexNumber(&out, r * snap_cos(angle, std::cos(angle)), r * snap_sin(angle, std::sin(angle)));
}

double modulus(const SNumber& z)
{
    return std::sqrt(z.value.d * z.value.d + z.im * z.im);
}

// Inputs are taken by value, here and in complex_div, so the outputs may be the same variables the
// inputs came from. The parallel loop relies on this when it writes back into re and im.
void complex_mul(double ar, double ai, double br, double bi, double& r, double& i)
{
    r = ar * br - ai * bi;
    i = ar * bi + ai * br;
}

// No zero test: a zero divisor gives infinite or NaN parts.
void complex_div(double ar, double ai, double br, double bi, double& r, double& i)
{
    const double inv = 1.0 / (br * br + bi * bi);
    r = (ar * br + ai * bi) * inv;
    i = (ai * br - ar * bi) * inv;
}

// The values an aggregate runs over: its arguments, or the elements of one
// array argument.
struct Values {
    // Exactly one source is used: elements when it is set, otherwise args. With count 0 neither
    // may be read, so users check the count before indexing.
    Token* args = nullptr;
    SNumber* elements = nullptr;
    int count = 0;
    SNumber& operator[](int i) { return elements ? elements[i] : args[i].n; }
    int kind()
    {
        // A smaller kind number is the wider type, so the minimum over all values is the kind that
        // can hold them all. Starting from nkBool leaves an all-bool list as bool, unlike
        // common_kind, which raises bool to int.
        int k = nkBool;
        for (int i = 0; i < count; ++i)
            if ((*this)[i].kind < k)
                k = (*this)[i].kind;
        return k;
    }
};

bool min_max(int id, Values& v, SNumber& out)
{
    if (v.count < 1)
        return fail("Functions 'min' and 'max' : wrong number of parameters");
    // The comparison runs in the common kind, so two int64 values are compared exactly and not
    // through double. The result has that kind too: min(1, 2.5) gives the double 1.
    const int k = v.kind();
    if (k == nkComplex)
        return fail("Functions 'min' and 'max' : complex arguments not allowed");
    const bool is_min = id == ffMin;
    // Works on copies. The values may be the elements of a script array, and converting them in
    // place would change the kinds stored in the variable.
    SNumber r = v[0];
    ConvertNumber(&r, k);
    for (int i = 1; i < v.count; ++i) {
        SNumber x = v[i];
        ConvertNumber(&x, k);
        switch (k) {
        case nkDouble:
            if (is_min ? x.value.d < r.value.d : x.value.d > r.value.d)
                r.value.d = x.value.d;
            break;
        case nkInt64:
            if (is_min ? x.value.i64 < r.value.i64 : x.value.i64 > r.value.i64)
                r.value.i64 = x.value.i64;
            break;
        case nkInt:
            if (is_min ? x.value.i < r.value.i : x.value.i > r.value.i)
                r.value.i = x.value.i;
            break;
        default:
            // For bools the minimum is the logical and, the maximum the logical or.
            r.value.b = is_min ? (r.value.b && x.value.b) : (r.value.b || x.value.b);
            break;
        }
    }
    out = r;
    return true;
}

bool mean_sum(int id, Values& v, SNumber& out)
{
    if (v.count < 1)
        return fail("Functions 'mean' and 'sum' : wrong number of parameters");
    // One complex value makes the whole sum complex; otherwise everything is added as double.
    // Integers and bools therefore also give a double: sum(1, 2) is 3.0 and mean(1, 2) is 1.5.
    const bool cplx = v.kind() == nkComplex;
    double re = 0, im = 0;
    for (int i = 0; i < v.count; ++i) {
        // A copy again, so that array elements keep their own kind.
        SNumber x = v[i];
        ConvertNumber(&x, cplx ? nkComplex : nkDouble);
        re += x.value.d;
        if (cplx)
            im += x.im;
    }
    if (id == ffMean) {
        re /= v.count;
        im /= v.count;
    }
    if (cplx)
        SetComplexNumber(&out, re, im);
    else
        SetDoubleNumber(&out, re);
    return true;
}

// Folds the list pairwise with a*b/(a+b): par(6, 3, 2) first gives 18/9 = 2, then 4/4 = 1. A
// single argument is returned as it is. There is no zero test, so a pair whose sum is 0 divides by
// zero.
bool parallel(Values& v, SNumber& out)
{
    if (v.count < 1)
        return wrong_count("par");
    if (v.kind() == nkComplex) {
        SNumber r = v[0];
        ConvertNumber(&r, nkComplex);
        double re = r.value.d, im = r.im;
        for (int i = 1; i < v.count; ++i) {
            SNumber b = v[i];
            ConvertNumber(&b, nkComplex);
            double pr, pi;
            complex_mul(re, im, b.value.d, b.im, pr, pi);
            complex_div(pr, pi, re + b.value.d, im + b.im, re, im);
        }
        SetComplexNumber(&out, re, im);
        return true;
    }
    double r = real(v[0]);
    for (int i = 1; i < v.count; ++i) {
        const double b = real(v[i]);
        r = r * b / (r + b);
    }
    SetDoubleNumber(&out, r);
    return true;
}

// Computes ln(x) / d, where d is the natural logarithm of the base. For log(8, 2) that is 2.079 /
// 0.693 = 3. Only the ffLog id takes the optional base.
bool logarithm(int id, Token* args, int k, SNumber& out)
{
    if (id == ffLog ? (k != 1 && k != 2) : k != 1)
        return wrong_count(id == ffLog ? "log" : id == ffLog10 ? "log10" : "log2");
    // Stays 1 for the natural logarithm, so the division below has no effect.
    double d = 1.0;
    if (id == ffLog10)
        d = 2.302585092994046;
    else if (id == ffLog2)
        d = 0.6931471805599453;
    else if (k == 2) {
        if (args[1].n.kind == nkComplex)
            return fail("Function 'log' : complex base not allowed");
        d = std::log(real(args[1].n));
    }
    SNumber& x = args[0].n;
    // A complex argument gives ln|z| + i*angle, both parts divided by d. The positivity test below
    // does not apply here, so a complex -1 has a logarithm while a real -1 fails.
    if (x.kind == nkComplex) {
        SetComplexNumber(&out, std::log(modulus(x)) / d, std::atan2(x.im, x.value.d) / d);
        return true;
    }
    const double v = real(x);
    // Written as a negation so that NaN fails as well; v <= 0 would let it through.
    if (!(v > 0))
        return fail("Function 'log' : argument <= 0");
    SetDoubleNumber(&out, std::log(v) / d);
    return true;
}

bool random_number(int id, Token* args, int k, SNumber& out)
{
    if (id == ffRandom) {
        if (k != 1)
            return wrong_count("random");
        if (args[0].n.kind == nkComplex)
            return complex_argument("random");
        // Set only after the arguments passed their checks, so a rejected call leaves the flag
        // alone. Nothing here clears it.
        random_function_used = true;
        // The product is formed in double from left to right, so it cannot overflow an integer.
        // The result runs from 0 to the argument, both ends included.
        SetDoubleNumber(&out, real(args[0].n) * std::rand() / RAND_MAX);
        return true;
    }
    if (k != 2)
        return wrong_count("gauss");
    if (any_complex(args, 2))
        return complex_arguments("gauss");
    random_function_used = true;
    const double mean = real(args[0].n), sd = real(args[1].n);
    // The polar method; a working generator needs a few tries, a broken one
    // must not hang the solver.
    for (int tries = 0; tries < 1000; ++tries) {
        // u and v are uniform in -1 to 1. Points outside the unit circle are rejected, which keeps
        // about 79 percent of the tries.
        const double u = 2.0 * std::rand() / RAND_MAX - 1;
        const double v = 2.0 * std::rand() / RAND_MAX - 1;
        const double s = u * u + v * v;
        // s must be above 0 because the logarithm and the division below need it, and below 1 so
        // that the root's argument is positive. The method yields a second sample from v, which is
        // not used.
        if (s < 1 && s > 0) {
            SetDoubleNumber(&out, mean + sd * u * std::sqrt(-2 * std::log(s) / s));
            return true;
        }
    }
    return fail("Function 'gauss' : no random sample");
}

// Reads V, I, P or S of one component. It either asks the component for its value or forms it from
// the two node potentials, and returns a double in a transient run and a complex number otherwise.
bool circuit_function(int id, const Token& arg, CExprDoc* doc, SNumber& out)
{
    static const char* const not_allowed[] = {"Function V not allowed", "Function I not allowed",
                                              "Function P not allowed", "Function S not allowed"};
    static const char* const not_supported[] = {"V trace not supported by ", "I trace not supported by ",
                                                "P trace not supported by ", "State trace not supported by "};
    // Requires the ids of V, I, P and S to be consecutive in this order. w then indexes both
    // message tables, selects the flag bit 1 << w (1, 2, 4, 8) and serves as the kind argument of
    // the trace calls.
    const int w = id - ffV;
    CExprCircuit* c = doc ? doc->ExprCircuit() : nullptr;
    if (!c)
        return fail(not_allowed[w]);
    if (!arg.cmp)
        return fail("Unknown name ''");
    if (!(c->ExprTraceFlags(arg.cmp) & (1 << w)))
        return fail(not_supported[w] + c->ExprFullName(arg.cmp));
    const SExprSolution s = c->ExprSolution();
    double re = 0, im = 0;
    if (w == 3) {
        re = c->ExprState(arg.cmp);
    } else {
        int a = 0, b = 0, m = 0;
        double r = 0;
        if (!c->ExprTraceNodes(arg.cmp, w, a, b, m, r)) {
            double v = 0, v2 = 0;
            c->ExprTraceData(arg.cmp, w, &v, &v2);
            re = v;
            if (!s.transient && w != 2)
                im = v2;
        } else if (a >= 0 && b >= 0) {
            // Indices outside the solution read as 0.
            auto y = [&](int i) { return s.y && i >= 0 && i < s.y_count ? s.y[i] : 0.0; };
            auto x = [&](int i) { return s.x && i >= 0 && i < s.x_count ? s.x[i] : 0.0; };
            auto xi = [&](int i) { return s.x_im && i >= 0 && i < s.x_count ? s.x_im[i] : 0.0; };
            // In the AC analysis V and I read the AC solution, P the real one.
            // The second node against the first, as the traces read them:
            // V(label) is the net's potential, V(C1) the capacitor's voltage.
            const bool ac = !s.transient && w != 2;
            // The difference is second node minus first. Swapping the two would flip the sign of V
            // and of a current computed from r; power computed as dr * dr / r would not change.
            const double dr = ac ? x(b) - x(a) : y(b) - y(a);
            const double di = ac ? xi(b) - xi(a) : 0.0;
            if (w == 0) {
                re = dr;
                im = di;
            } else if (w == 1) {
                // An m of 1 or more is the index of an unknown that holds the current directly.
                // Otherwise the current follows from voltage over r, and with r equal to 0 it
                // stays 0, which also avoids the division.
                if (m >= 1) {
                    re = ac ? x(m) : y(m);
                    im = ac ? xi(m) : 0.0;
                } else if (r != 0) {
                    re = dr / r;
                    im = di / r;
                }
            } else {
                // Power is voltage times the current unknown, or the squared voltage over r: 10 V
                // across r = 50 gives 100/50 = 2.
                if (m >= 1)
                    re = dr * y(m);
                else if (r != 0)
                    re = dr * dr / r;
            }
        }
    }
    // The kind depends on the run, not on the function. Outside a transient run P and S are also
    // complex, with imaginary part 0, so functions that refuse complex arguments refuse them
    // there.
    if (s.transient)
        SetDoubleNumber(&out, re);
    else
        SetComplexNumber(&out, re, im);
    return true;
}

// Functions of one real argument with the plain "argument" message.
bool real_function(int id, Token* args, int k, SNumber& out)
{
    // The name is chosen before any check because the error messages need it. The default case
    // stands for sign in both switches, so an id routed here without its own case would act as
    // sign.
    const char* name;
    switch (id) {
    case ffFloor: name = "floor"; break;
    case ffCeil: name = "ceil"; break;
    case ffSin: name = "sin"; break;
    case ffCos: name = "cos"; break;
    case ffTan: name = "tan"; break;
    case ffAsin: name = "asin"; break;
    case ffAcos: name = "acos"; break;
    case ffAtan: name = "atan"; break;
    case ffSqr: name = "sqr"; break;
    default: name = "sign"; break;
    }
    if (k != 1)
        return wrong_count(name);
    if (args[0].n.kind == nkComplex)
        return complex_argument(name);
    const double x = real(args[0].n);
    double r;
    switch (id) {
    case ffFloor: r = std::floor(x); break;
    case ffCeil: r = std::ceil(x); break;
    case ffSin: r = snap_sin(x, std::sin(x)); break;
    case ffCos: r = snap_cos(x, std::cos(x)); break;
    // The tangent is zero where the sine is, so the sine's snap applies. Its poles are not treated
    // specially.
    case ffTan: r = snap_sin(x, std::tan(x)); break;
    case ffAsin: r = std::asin(x); break;
    case ffAcos: r = std::acos(x); break;
    case ffAtan: r = std::atan(x); break;
    // A signed square root that is defined for negative input too: sqr(-9) gives -3. The function
    // sqrt fails there.
    case ffSqr: r = x >= 0 ? std::sqrt(x) : -std::sqrt(-x); break;
    default:
        // sign returns an int, not a double, and so leaves before the common SetDoubleNumber
        // below.
        SetIntNumber(&out, x > 0 ? 1 : x == 0 ? 0 : -1);
        return true;
    }
    SetDoubleNumber(&out, r);
    return true;
}

bool cast_function(int id, Token* args, int k, SNumber& out)
{
    static const char* const names[] = {"int", "int64", "double", "double", "complex", "bool"};
    // Both tables follow the order of the ids from ffInt to ffBool, which must stay consecutive.
    // float is an alias of double in kind and in its error message.
    static const int kinds[] = {nkInt, nkInt64, nkDouble, nkDouble, nkComplex, nkBool};
    const int i = id - ffInt;
    if (k != 1)
        return wrong_count(names[i]);
    out = args[0].n;
    ConvertNumber(&out, kinds[i]);
    return true;
}

}  // namespace

const SFuncName* find_formula_function(std::string_view name)
{
    // The upper limit keeps the length within kGroups. A longer name group needs a new table, a
    // larger limit here and a larger kLengths in CFuncList.
    if (name.empty() || name.size() > 7)
        return nullptr;
    for (const SFuncName* e = kGroups[name.size()]; e->name; ++e)
        if (same(e->name, name))
            return e;
    return nullptr;
}

const SFuncName* CFuncList::Lookup(std::string_view name)
{
    // Tested before the length is used as an index into m_count and m_refs.
    if (name.size() >= kLengths)
        return nullptr;
    const size_t len = name.size();
    // Held across both the scan and the insertion, so two threads missing the same name cannot
    // enter it twice. find_formula_function reads only constant tables and takes no lock, so
    // calling it under this one cannot deadlock.
    std::lock_guard<std::mutex> lock(m_lock);
    for (int i = 0; i < m_count[len]; ++i)
        if (same(m_refs[len][i]->name, name))
            return m_refs[len][i];
    const SFuncName* e = find_formula_function(name);
    // A full row is no error: the entry found in the table is still returned, and that name is
    // searched anew each time. Unknown names are not remembered.
    if (e && m_count[len] < kPerLength)
        m_refs[len][m_count[len]++] = e;
    return e;
}

void CFuncList::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Resetting the counts is enough, since the pointers beyond a count are never read. Entries
    // handed out earlier stay valid because they point into the static tables.
    for (int& c : m_count)
        c = 0;
}

int CFuncList::Count(int length) const
{
    if (length < 0 || length >= kLengths)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count[length];
}

namespace formula_detail {

bool apply_function(int id, Token* args, int k, SNumber& out, CExprDoc* doc)
{
    // An array is accepted only as the sole argument of min, max, mean or sum. This must come
    // before the scalar check below, which fails on array references.
    const bool over_array = (id == ffMin || id == ffMax || id == ffMean || id == ffSum) && k == 1 &&
                            args[0].n.kind == nkArray && args[0].n.value.var;
    if (over_array) {
        SVar* var = args[0].n.value.var;
        Values v;
        v.elements = var->elements.data();
        // The smaller of the declared size and the stored element count, so the loops never run
        // past the vector. An empty array gives 0, which min_max and mean_sum report as a wrong
        // number of parameters.
        v.count = var->size < static_cast<int>(var->elements.size()) ? var->size
                                                                     : static_cast<int>(var->elements.size());
        return id == ffMin || id == ffMax ? min_max(id, v, out) : mean_sum(id, v, out);
    }
    for (int i = 0; i < k; ++i)
        if (!scalar(args[i].n))
            return false;

    switch (id) {
    case ffFloor:
    case ffCeil:
    case ffSin:
    case ffCos:
    case ffTan:
    case ffAsin:
    case ffAcos:
    case ffAtan:
    case ffSqr:
    case ffSign:
        return real_function(id, args, k, out);
    case ffRound: {
        if (k == 1) {
            if (args[0].n.kind == nkComplex)
                return complex_argument("round");
            // Halves go upwards, not away from zero: round(2.5) is 3 and round(-2.5) is -2.
            SetDoubleNumber(&out, std::floor(real(args[0].n) + 0.5));
            return true;
        }
        if (k != 2)
            return wrong_count("round");
        if (any_complex(args, 2))
            return complex_arguments("round");
        const double x = real(args[0].n), y = real(args[1].n);
        // Rounds to a multiple of y: round(7.3, 0.5) is 0.5 * floor(14.6 + 0.5) = 7.5. A step of
        // zero or less returns x unchanged, which also avoids dividing by zero.
        SetDoubleNumber(&out, y > 0 ? y * std::floor(x / y + 0.5) : x);
        return true;
    }
    case ffAtan2: {
        if (k != 1 && k != 2)
            return wrong_count("atan2");
        if (any_complex(args, k))
            return complex_arguments("atan2");
        const double x = real(args[0].n);
        // With one argument the second defaults to 1, which makes the result the plain arc
        // tangent.
        const double y = k == 2 ? real(args[1].n) : 1.0;
        // The explicit zero case gives 0 whatever the signs of the zeros; std::atan2 can return pi
        // for a negative zero.
        SetDoubleNumber(&out, x == 0 && y == 0 ? 0.0 : std::atan2(x, y));
        return true;
    }
    case ffPhase: {
        if (k != 1)
            return wrong_count("phase");
        SNumber& z = args[0].n;
        ConvertNumber(&z, nkComplex);
        // The angle is in radians. A real argument was converted first, so a negative one has the
        // phase pi and a positive one 0.
        SetDoubleNumber(&out, z.value.d == 0 && z.im == 0 ? 0.0 : std::atan2(z.im, z.value.d));
        return true;
    }
    case ffSqrt: {
        if (k != 1)
            return wrong_count("sqrt");
        SNumber& z = args[0].n;
        if (z.kind == nkComplex) {
            // On the real axis the root is taken directly, giving exact parts: a complex -4
            // becomes 0 + 2i. Elsewhere the modulus is rooted and the angle halved.
            if (z.im == 0) {
                if (z.value.d >= 0)
                    SetComplexNumber(&out, std::sqrt(z.value.d), 0.0);
                else
                    SetComplexNumber(&out, 0.0, std::sqrt(-z.value.d));
            } else {
                set_polar(out, std::sqrt(modulus(z)), std::atan2(z.im, z.value.d) / 2);
            }
            return true;
        }
        const double x = real(z);
        // The negated test also rejects NaN.
        if (!(x >= 0))
            return fail("Function 'sqrt' : negative argument");
        SetDoubleNumber(&out, std::sqrt(x));
        return true;
    }
    case ffSq: {
        if (k != 1)
            return wrong_count("sq");
        SNumber& z = args[0].n;
        if (z.kind == nkComplex) {
            // (a + bi) squared is a*a - b*b + 2abi: 1 + 2i gives -3 + 4i.
            SetComplexNumber(&out, z.value.d * z.value.d - z.im * z.im, 2 * z.value.d * z.im);
            return true;
        }
        const double x = real(z);
        SetDoubleNumber(&out, x * x);
        return true;
    }
    case ffExp: {
        if (k != 1)
            return wrong_count("exp");
        SNumber& z = args[0].n;
        if (z.kind == nkComplex) {
            set_polar(out, std::exp(z.value.d), z.im);
            return true;
        }
        const double x = real(z);
        // Exponents below -300 give exactly 0 instead of a vanishingly small number. The complex
        // branch has no such cut.
        SetDoubleNumber(&out, x >= -300 ? std::exp(x) : 0.0);
        return true;
    }
    case ffLog:
    case ffLog10:
    case ffLog2:
        return logarithm(id, args, k, out);
    case ffPow: {
        if (k != 2)
            return wrong_count("pow");
        if (args[1].n.kind == nkComplex)
            return fail("Function 'pow' : complex power not allowed");
        const double y = real(args[1].n);
        SNumber& z = args[0].n;
        // A complex base is raised in polar form: the modulus to the power y and the angle times
        // y. Zero is handled apart, in line with the real branch.
        if (z.kind == nkComplex) {
            if (z.value.d == 0 && z.im == 0)
                SetComplexNumber(&out, 0.0, 0.0);
            else
                set_polar(out, std::pow(modulus(z), y), std::atan2(z.im, z.value.d) * y);
            return true;
        }
        const double x = real(z);
        // A zero base gives 0 for whatever power, so pow(0, 0) is 0 and not the 1 of std::pow.
        SetDoubleNumber(&out, x == 0 ? 0.0 : std::pow(x, y));
        return true;
    }
    case ffPwr: {
        if (k != 2)
            return wrong_count("pwr");
        if (any_complex(args, 2))
            return complex_arguments("pwr");
        const double x = real(args[0].n), y = real(args[1].n);
        // Keeps the sign of the base: pwr(-2, 2) is -4, and a fractional power of a negative
        // number is defined.
        SetDoubleNumber(&out, x > 0 ? std::pow(x, y) : -std::pow(-x, y));
        return true;
    }
    case ffAbs: {
        if (k != 1)
            return wrong_count("abs");
        SNumber& z = args[0].n;
        switch (z.kind) {
        case nkInt64:
            // Negating through unsigned avoids signed overflow. The most negative value has no
            // positive counterpart and comes back unchanged.
            SetInt64Number(&out, z.value.i64 < 0 ? static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(z.value.i64))
                                                 : z.value.i64);
            return true;
        case nkDouble: SetDoubleNumber(&out, std::fabs(z.value.d)); return true;
        case nkComplex: SetDoubleNumber(&out, modulus(z)); return true;
        default:
            // Bools end up here with the ints, so abs of a bool is an int.
            ConvertNumber(&z, nkInt);
            SetIntNumber(&out, z.value.i < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(z.value.i)) : z.value.i);
            return true;
        }
    }
    case ffDb: {
        if (k != 1 && k != 2)
            return wrong_count("dB");
        if (any_complex(args, k))
            return complex_arguments("dB");
        const double x = real(args[0].n);
        // 20 * log10 of the absolute value, or of the ratio when a reference is given: db(100, 10)
        // is 20. A value of 0 gives minus infinity, not an error.
        SetDoubleNumber(&out, 20 * std::log10(std::fabs(k == 2 ? x / real(args[1].n) : x)));
        return true;
    }
    case ffMin:
    case ffMax:
    case ffMean:
    case ffSum: {
        Values v;
        v.args = args;
        v.count = k;
        return id == ffMin || id == ffMax ? min_max(id, v, out) : mean_sum(id, v, out);
    }
    case ffPar: {
        Values v;
        v.args = args;
        v.count = k;
        return parallel(v, out);
    }
    case ffInt:
    case ffInt64:
    case ffDouble:
    case ffFloat:
    case ffComplex:
    case ffBool:
        return cast_function(id, args, k, out);
    case ffV:
    case ffI:
    case ffP:
    case ffS:
        return circuit_function(id, args[0], doc, out);
    case ffRe:
    case ffIm: {
        if (k != 1)
            return wrong_count(id == ffRe ? "re" : "im");
        SNumber& z = args[0].n;
        // Converting first lets real arguments through: re returns the value, im returns 0.
        ConvertNumber(&z, nkComplex);
        SetDoubleNumber(&out, id == ffRe ? z.value.d : z.im);
        return true;
    }
    case ffRandom:
    case ffGauss:
        return random_number(id, args, k, out);
    case ffLimit: {
        if (k != 3)
            return wrong_count("limit");
        if (any_complex(args, 3))
            return complex_arguments("limit");
        const double x = real(args[0].n), lo = real(args[1].n), hi = real(args[2].n);
        // The lower bound is tested first, so it wins for an x below lo even when lo is greater
        // than hi.
        SetDoubleNumber(&out, x < lo ? lo : x > hi ? hi : x);
        return true;
    }
    case ffIsLow:
    case ffIsHigh: {
        const char* name = id == ffIsLow ? "islow" : "ishigh";
        if (k != 1)
            return wrong_count(name);
        if (args[0].n.kind == nkComplex)
            return complex_argument(name);
        if (!doc)
            return fail(AnsiString("Function '") + name + "' : no active document");
        const double x = real(args[0].n), thr = doc->ExprLogicThreshold();
        // A value exactly at the threshold counts as high, so for any number exactly one of islow
        // and ishigh is true; for NaN both are false.
        SetBoolNumber(&out, id == ffIsLow ? x < thr : x >= thr);
        return true;
    }
    default:
        return true;
    }
}

}  // namespace formula_detail
