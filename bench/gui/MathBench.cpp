// Math traces over two transient traces of n points (a 1 kHz sine and a
// cosine sampled every 1 us, the calculation step 1 us): a "Function" of
// both ("V(a)+2*V(b)", one evaluation per sample) and a moving RMS with a
// 1 ms window, each over all data, at 10^6 and 10^7 points.

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr double kStep = 1e-6;

struct Sources {
    CGuiDoc doc;
    CTraces* traces;

    explicit Sources(int points)
    {
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        doc.m_doc->step = kStep;
        doc.m_doc->dc = false;  // every output point stored
        traces = doc.m_doc->m_tran->m_traces;
        for (int k = 0; k < 2; ++k) {
            auto* t = new CTrace(traces);
            t->m_type = ttV;
            t->m_cmpId = k + 1;
            t->m_expr = k == 0 ? "V(a)" : "V(b)";
            traces->Add(t);
            CData* d = t->CreateRunData(true);
            for (int i = 0; i < points; ++i)
                d->AddDataPoint(i * kStep, std::sin(2 * M_PI * 1e3 * i * kStep + k * M_PI / 2));
        }
        doc.m_tranGuiTran->CreateRun();
    }

    CTrace* Math(int function, const char* expr)
    {
        while (traces->GetSize() > 2)
            traces->RemoveTraceAt(2);
        auto* t = new CTrace(traces);
        t->m_type = ttMath;
        t->m_cmpId = 0;
        t->m_name = "m";
        t->m_expr = expr;
        t->m_function = function;
        t->m_range = 2;
        t->m_window = 1e-3;
        traces->Add(t);
        return t;
    }
};

Sources& Shared(int points)
{
    static std::map<int, std::unique_ptr<Sources>> made;
    auto& s = made[points];
    if (!s) {
        made.clear();  // one size in memory at a time
        made[points] = std::make_unique<Sources>(points);
    }
    return *made[points];
}

void Run(benchmark::State& state, int function, const char* expr)
{
    Sources& s = Shared(static_cast<int>(state.range(0)));
    CTrace* math = s.Math(function, expr);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.doc.m_tranGuiTran->RecalcAllMath(true));
    const CData* d = math->GetDataSize() > 0 ? math->GetDataAt(0) : nullptr;
    state.counters["points_out"] = d ? d->m_count : 0;
}

void BM_MathFunctionOfTwoTraces(benchmark::State& state)
{
    Run(state, tfFunction, "V(a)+2*V(b)");
}
BENCHMARK(BM_MathFunctionOfTwoTraces)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MathMovingRms(benchmark::State& state)
{
    Run(state, tfMovRMS, "V(a)");
}
BENCHMARK(BM_MathMovingRms)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
