// The solver on resistor ladders of 10, 100 and 1000 nodes: one static
// solution (matrix build and full elimination) and one trapezoidal step
// through the prepared matrix (a capacitor at every rung).

#include "../tests/solver/CalcTestElems.h"

#include <benchmark/benchmark.h>

namespace {

using calctest::BuildLadder;
using calctest::CCalcBench;

void BM_CalcStaticLadder(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    CCalcBench bench;
    BuildLadder(bench, nodes - 1, 1000);
    if (!bench.Build()) {
        state.SkipWithError(bench.calc.error.c_str());
        return;
    }
    for (auto _ : state) {
        bool ok = bench.calc.calc_stat();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(bench.calc.Y.data());
    }
    state.counters["N"] = bench.calc.size;
}

void BM_CalcPreparedStep(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    CCalcBench bench;
    BuildLadder(bench, nodes - 1, 1000, 1e-6);
    CCalc& calc = bench.calc;
    calc.h = 1e-6;
    if (!bench.Build() || !calc.calc_back() || !calc.calc_start_transient()) {
        state.SkipWithError(calc.error.c_str());
        return;
    }
    for (auto _ : state) {
        calc.Y_prev.swap(calc.Y);
        bool ok = calc.calc_transient();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(calc.Y.data());
    }
    state.counters["N"] = calc.size;
}

}  // namespace

BENCHMARK(BM_CalcStaticLadder)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcPreparedStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
