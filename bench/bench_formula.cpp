// The expression evaluator: a parameter formula evaluated when a document
// recalculates, and a function-block formula evaluated at every solver step.

#include "Formula.h"
#include "globals.h"

#include <benchmark/benchmark.h>

namespace {

// One component parameter, as the component list answers it.
class BenchCmps : public CExprCmps {
public:
    // Knows a single parameter, R1.R, with the value 4700. For other names it returns false and
    // leaves value untouched.
    bool GetCmpParamValue(const AnsiString& name, SNumber* value) override
    {
        if (!IsSame(name, "R1.R"))
            return false;
        SetDoubleNumber(value, 4700);
        return true;
    }
    CCmp* GetCmpName(const AnsiString&) override { return nullptr; }
    SVar* GetCmpVar(const AnsiString&) override { return nullptr; }
    CFormula* GetCmpFormula(const AnsiString&, AnsiString&) override { return nullptr; }
};

// The least a document must supply to the evaluator: the one-parameter component list above, an
// empty function list and fixed logic levels of 0 and 5 with the threshold halfway. It has no
// circuit to offer.
class BenchDoc : public CExprDoc {
public:
    BenchCmps cmps;
    CFuncList funcs;
    CExprCmps* ExprCmps() override { return &cmps; }
    CExprCircuit* ExprCircuit() override { return nullptr; }
    double ExprLogicLow() override { return 0; }
    double ExprLogicHigh() override { return 5; }
    double ExprLogicThreshold() override { return 2.5; }
    CFuncList* ExprFuncList() override { return &funcs; }
};

}  // namespace

static void BM_FormulaParameter(benchmark::State& state)
{
    BenchDoc doc;
    // With R1.R answered as 4700 this is 314.159 * 4700 + 4700, about 1.48e6, so each pass
    // includes a lookup through BenchCmps.
    const AnsiString text = "=2*pi*50*R1.R + 4k7";
    double r = 0;
    for (auto _ : state) {
        formula(text, r, &doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaParameter);

static void BM_FormulaFunctionBlock(benchmark::State& state)
{
    BenchDoc doc;
    CVarList vars;
    SetDoubleNumber(&vars.AddVar("t", nkDouble, 0)->elements[0], 1e-3);
    SVar* x1 = vars.AddVar("x1", nkDouble, 0);
    SVar* x2 = vars.AddVar("x2", nkDouble, 0);
    SetDoubleNumber(&vars.AddVar("k", nkDouble, 0)->elements[0], 2.5);
    // For x1 = 0 and x2 = 1 the sum is -0.5 plus sin(6.28), about -0.503, and the condition adds
    // 0. For x1 = 1 and x2 = 0 it is about 2.497 plus 1. The limits of -10 and 10 are not reached.
    const AnsiString text = "limit(k*x1 - 0.5*x2 + sin(6.28e3*t), -10, 10) + (x1 > x2 ? 1 : 0)";
    double r = 0, v = 0;
    for (auto _ : state) {
        // x1 rises while x2 falls, and they cross at 0.5, so both outcomes of the condition occur
        // during the run.
        SetDoubleNumber(&x1->elements[0], v);
        SetDoubleNumber(&x2->elements[0], 1 - v);
        formula(text, r, &doc, &vars, nullptr, true, nullptr, nullptr, false, 0, false, nullptr);
        benchmark::DoNotOptimize(r);
        // A sawtooth from 0 to about 1 in steps of 0.001, then back to 0.
        v = v < 1 ? v + 1e-3 : 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaFunctionBlock);
