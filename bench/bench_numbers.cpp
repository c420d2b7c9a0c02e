// Number text: the printing and parsing behind every parameter field.

#include "globals.h"

#include <benchmark/benchmark.h>

// Times printing one number and parsing one text per pass.
static void BM_sprintf3(benchmark::State& state)
{
    double v = 1.2345678e-7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sprintf3(v, 12));
        // Growing by 0.01 % doubles v in about 6900 passes, so digits and magnitude keep changing.
        v *= 1.0001;
    }
}
BENCHMARK(BM_sprintf3);

static void BM_indig_number(benchmark::State& state)
{
    static const char* const texts[] = {"4k7", "10u", "1.5e-3", "0x1F", "2200", "-3.3"};
    SNumber n;
    size_t i = 0;
    for (auto _ : state) {
        // Cycles through the six forms, so the time is their average.
        benchmark::DoNotOptimize(indig_number(texts[i++ % 6], &n, true));
    }
}
BENCHMARK(BM_indig_number);
