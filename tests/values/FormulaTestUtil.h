#pragma once
// A small world of variables, components, a solver and traces for the
// evaluator tests, and one checker for table rows.

#include "FormulaFakes.h"
#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Named apart, so that other tests of the same program may have fakes of
// their own.
namespace formula_test {

// Which parts of the world an evaluation gets.
enum : unsigned {
    kDoc = 1,        // the document (logic levels, function cache, its list)
    kCmps = 2,       // the component list passed directly
    kSolver = 4,     // use_solver
    kTraces = 8,     // the trace list
    kTraceRefs = 16, // trace_refs
    kIntArith = 32,  // int_arith
};

// The per-thread error text and random flag of the evaluations.
inline AnsiString& error_text()
{
    return m_global_errstr;
}

inline bool& random_used()
{
    return random_function_used;
}

struct FormulaWorld {
    CVarList vars;
    FakeCmps cmps;
    FakeCircuit circuit;
    FakeDoc doc;
    FakeTraces traces;

    FormulaWorld()
    {
        SetDoubleNumber(&vars.AddVar("t", nkDouble, 0)->elements[0], 0.5);
        SetDoubleNumber(&vars.AddVar("x", nkDouble, 0)->elements[0], 2.5);
        SetIntNumber(&vars.AddVar("n", nkInt, 0)->elements[0], 5);
        SVar* arr = vars.AddVar("arr", nkInt, 3);
        SetIntNumber(&arr->elements[0], 4);
        SetIntNumber(&arr->elements[1], 2);
        SetIntNumber(&arr->elements[2], 9);
        SetComplexNumber(&vars.AddVar("z", nkComplex, 0)->elements[0], 1, 2);
        SetBoolNumber(&vars.AddVar("flag", nkBool, 0)->elements[0], true);

        SNumber v;
        SetDoubleNumber(&v, 1000);
        cmps.AddParam("R1.R", v);
        SetDoubleNumber(&v, 2e-9);
        cmps.AddParam("X1.C2.C", v);
        SetIntNumber(&cmps.AddVar("Code1.k", nkInt, 0)->elements[0], 7);
        SVar* buf = cmps.AddVar("Code1.buf", nkDouble, 2);
        SetDoubleNumber(&buf->elements[0], 1.5);
        SetDoubleNumber(&buf->elements[1], 2.5);

        doc.cmps = &cmps;
        doc.circuit = &circuit;
    }

    SNumber& var(const char* name, int i = 0) { return vars.FindVar(name)->elements[static_cast<size_t>(i)]; }
};

struct FormulaResult {
    bool ok = false;
    SNumber n{};
    double r = 0;
    std::string err;
};

inline FormulaResult evaluate(FormulaWorld& w, const std::string& text, unsigned parts, int run_index = 0,
                              bool* uses = nullptr)
{
    FormulaResult res;
    error_text() = "";
    res.ok = formula(AnsiString(text), res.r, (parts & kDoc) ? &w.doc : nullptr, &w.vars,
                     (parts & kCmps) ? &w.cmps : nullptr, (parts & kSolver) != 0,
                     (parts & kTraces) ? &w.traces : nullptr, &res.n, (parts & kTraceRefs) != 0, run_index,
                     (parts & kIntArith) != 0, uses);
    res.err = error_text().str();
    return res;
}

constexpr int kFails = -1;

// One expected outcome: a kind with its value, or kFails with the message.
struct Expected {
    int kind;
    double re = 0;
    double im = 0;
    const char* error = nullptr;
    double tol = 0;  // 0: exact
};

inline void expect_same(double got, double want, double tol, const std::string& what)
{
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << what << " gives " << got;
    else if (tol > 0)
        EXPECT_NEAR(got, want, tol) << what;
    else
        EXPECT_EQ(got, want) << what;
}

inline void check_result(const FormulaResult& r, const Expected& e, const std::string& what)
{
    if (e.kind == kFails) {
        EXPECT_FALSE(r.ok) << what;
        EXPECT_EQ(r.err, e.error) << what;
        return;
    }
    ASSERT_TRUE(r.ok) << what << ": " << r.err;
    ASSERT_EQ(r.n.kind, e.kind) << what;
    switch (e.kind) {
    case nkBool: EXPECT_EQ(r.n.value.b != 0, e.re != 0) << what; break;
    case nkInt: EXPECT_EQ(r.n.value.i, static_cast<int32_t>(e.re)) << what; break;
    case nkInt64: EXPECT_EQ(r.n.value.i64, static_cast<int64_t>(e.re)) << what; break;
    case nkDouble: expect_same(r.n.value.d, e.re, e.tol, what); break;
    case nkComplex:
        expect_same(r.n.value.d, e.re, e.tol, what + " (re)");
        expect_same(r.n.im, e.im, e.tol, what + " (im)");
        break;
    default: return;
    }
    // The double result is the value's real part.
    SNumber d = r.n;
    ConvertNumber(&d, nkDouble);
    expect_same(r.r, d.value.d, 0, what + " (result)");
}

}  // namespace formula_test
