// The buck converter of the switching tests (12 V, 100 kHz, duty 0.5,
// 100 uH, 10 uF, 10 Ohm), 5 ms through the library, with its accuracy:
// the mean output over the fifth millisecond against D * Vin = 6 V.

#include "zq9_dll.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_BuckConverter5ms(benchmark::State& state)
{
    const double step = state.range(0) * 1e-9;
    double mean = 0;
    int points = 0;
    for (auto _ : state) {
        const int doc = ZQ9_Open(ZQ9_BENCH_DATA "/Lib_buck.zq9");
        if (doc < 0 || ZQ9_SetStep(doc, step) < 0) {
            state.SkipWithError(ZQ9_GetError());
            return;
        }
        const int v = ZQ9_AddVTrace(doc, "C1");
        if (ZQ9_SimulateInterval(doc, 5e-3) < 0) {
            state.SkipWithError(ZQ9_GetError());
            return;
        }
        state.PauseTiming();
        points = ZQ9_GetDataSize(doc, v);
        double sum = 0, x0 = 0, y0 = 0;
        for (int i = 0; i < points; ++i) {
            double x, y;
            ZQ9_GetDataAt(doc, v, i, &x, &y);
            if (i > 0 && x > 4e-3)
                sum += (y + y0) / 2 * (x - std::max(x0, 4e-3));
            x0 = x;
            y0 = y;
        }
        mean = sum / 1e-3;
        ZQ9_Close(doc);
        state.ResumeTiming();
    }
    state.counters["points"] = points;
    state.counters["mean_V"] = mean;
    state.counters["error_pct"] = std::fabs(mean - 6) / 6 * 100;
}
BENCHMARK(BM_BuckConverter5ms)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
