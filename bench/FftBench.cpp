// The FFT tool's transform over blocks of 2^10 to 2^20 points, and one
// window over 2^16 samples.
//
// Each transform grows the values by about sqrt(N), so every iteration
// starts from a fresh copy of the input. The copy is kept out of the figure
// by timing only the call by hand, which costs far less than the
// PauseTiming pair would at the small sizes.

#include "_fft.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> test_signal(int count, double phase)
{
    std::vector<double> v(count);
    for (int k = 0; k < count; ++k)
        v[k] = std::sin(0.001 * k * k + phase) + 0.25 * std::cos(0.37 * k);
    return v;
}

void BM_Fft(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int count = 1 << n;
    const std::vector<double> re0 = test_signal(count, 0), im0 = test_signal(count, 1);
    std::vector<double> re, im;
    for (auto _ : state) {
        re = re0;
        im = im0;
        const auto start = Clock::now();
        _fft(n, re.data(), im.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    benchmark::DoNotOptimize(re.data());
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_FftWindow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int window = static_cast<int>(state.range(1));
    const int count = 1 << n;
    const std::vector<double> d0 = test_signal(count, 0);
    std::vector<double> d;
    for (auto _ : state) {
        d = d0;  // repeated factors below 1 would run into subnormals
        const auto start = Clock::now();
        _fft_window(n, window, d.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    benchmark::DoNotOptimize(d.data());
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(fft_window_names[window]);
}

}  // namespace

BENCHMARK(BM_Fft)
    ->DenseRange(10, 20, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Complexity([](benchmark::IterationCount count) {
        return static_cast<double>(count) * std::log2(static_cast<double>(count));
    });
BENCHMARK(BM_FftWindow)->Args({16, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);
