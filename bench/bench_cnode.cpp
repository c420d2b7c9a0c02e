// A Code component's program at every solver step: a PI controller with
// limits, about 30 lines, run as the component runs its main block.

#include "CNode.h"
#include "globals.h"

#include <benchmark/benchmark.h>

namespace {

// Runs a small control program in the interpreter, in a closed loop with a simple simulated
// process. The text is turned into a tree once, then a list pass and an init pass prepare the
// variables, and the timed loop executes the main pass once per step. The variables t, sp, pv and
// u are added first and are later reached by their positions 0 to 3, so their order must not
// change.
const char kProgram[] = R"(// PI controller with a limited integrator and output
double kp = 2.0, ki = 50.0;
double umin = -10, umax = 10;
double integ, last_t, e_last;
int steps, saturated;

init()
{
    integ = 0;
    last_t = 0;
}

main()
{
    double e = sp - pv;
    double dt = t - last_t;
    last_t = t;
    if (dt > 0)
        integ += ki * 0.5 * (e + e_last) * dt;   // trapezoidal rule
    e_last = e;
    if (integ > umax) integ = umax;
    else if (integ < umin) integ = umin;
    u = kp * e + integ;
    saturated = 0;
    if (u > umax) {
        u = umax;
        saturated = 1;
    } else if (u < umin) {
        u = umin;
        saturated = -1;
    }
    steps++;
}
)";

// The solver as the interpreter sees it: no stop, no time-out.
class BenchCalc : public CCodeCalc {
public:
    // Keeps the message, so that a failed pass can be reported through SkipWithError.
    void SetError(const AnsiString& text) override { error = text; }
    void ClearError() override { error = AnsiString(); }
    bool CodeStopRequest() override { return false; }
    bool IsTimeout() override { return false; }
    CExprDoc* CodeDoc() override { return nullptr; }
    AnsiString error;
};

}  // namespace

static void BM_CCodePIControllerStep(benchmark::State& state)
{
    BenchCalc calc;
    CCNode root;
    root.calc = &calc;
    if (!root.CreateCCode(kProgram)) {
        state.SkipWithError(m_global_errstr.c_str());
        return;
    }
    CVarList vars;
    vars.AddVar("t", nkDouble, 0);
    vars.AddVar("sp", nkDouble, 0);
    vars.AddVar("pv", nkDouble, 0);
    vars.AddVar("u", nkDouble, 0);
    // The second call reads vars.Count() only after the list pass has succeeded, since ||
    // evaluates from left to right, so the count includes whatever that pass added.
    if (root.ExecuteCCode(0, &vars, 0, emList) != erDone ||
        root.ExecuteCCode(0, &vars, vars.Count(), emInit) != erDone) {
        state.SkipWithError(calc.error.c_str());
        return;
    }
    double t = 0;
    for (auto _ : state) {
        t += 1e-4;
        SetDoubleNumber(&vars.GetVar(0)->elements[0], t);
        SetDoubleNumber(&vars.GetVar(1)->elements[0], 1.0);
        SNumber& pv = vars.GetVar(2)->elements[0];
        // The process is a first-order lag: pv closes 1 % of its distance to the u of the previous
        // step. With pv at 0 and u at 2, pv becomes 0.02.
        SetDoubleNumber(&pv, pv.value.d + 0.01 * (vars.GetVar(3)->elements[0].value.d - pv.value.d));
        const int k = vars.Count();
        if (root.ExecuteCCode(0, &vars, k, emMain) != erDone) {
            state.SkipWithError(calc.error.c_str());
            return;
        }
        // Cuts the list back to its length before the main pass, so variables added during one
        // step, such as locals, cannot pile up over the run.
        vars.SetSize(k);
    }
    // Guards the figure: every step ran the whole main block.
    const SVar* steps = vars.FindVar("steps");
    if (!steps || steps->elements[0].value.i != static_cast<int>(state.iterations()))
        state.SkipWithError("main did not run at every step");
    state.counters["u"] = vars.GetVar(3)->elements[0].value.d;
    state.SetItemsProcessed(state.iterations());  // steps per second
}
// The fixed count makes each run cover the same 10 s of program time, 100 000 steps of 0.1 ms, so
// the counter u is comparable between runs.
BENCHMARK(BM_CCodePIControllerStep)->Iterations(100000)->Unit(benchmark::kMillisecond);
