#pragma once
// What the whole-run benchmarks share: a timed run of a fixed number of
// solver steps and the steps-per-second counter.

#include "Calc.h"

#include <benchmark/benchmark.h>

namespace benchutil {

// Starts the run untimed, times steps solver steps (the phases from the
// first step on) and stops the run untimed again: the timer is paused on
// entry and on return. False, with the benchmark skipped, on a failure.
inline bool timed_steps(benchmark::State& state, CCalc& calc, int steps)
{
    calc.sim_start();
    state.ResumeTiming();
    int done = 0;
    while (done < steps) {
        const int before = calc.phase;
        if (!calc.sim_execute()) {
            state.SkipWithError(calc.error.c_str());
            return false;
        }
        if (before >= 3)
            ++done;
    }
    benchmark::DoNotOptimize(calc.Y.data());
    state.PauseTiming();
    calc.sim_stop();
    return true;
}

inline void steps_per_second(benchmark::State& state, int steps)
{
    state.counters["steps/s"] = benchmark::Counter(
        static_cast<double>(steps) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace benchutil
