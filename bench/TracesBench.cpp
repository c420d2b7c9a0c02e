// Recording: appending samples to a data set, and one solver step into a
// store of several traces; reading: the vertical extent of a long trace.

#include "Calc.h"
#include "Data.h"
#include "Doc.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Times three operations on trace storage: one append, one solver step recorded into nine traces,
// and a search for the vertical range. Each benchmark sets up its own document and trace list
// before the timed loop. The two recording loops stop the clock to empty or renew their data once
// it reaches a fixed size, so memory stays bounded however many passes the library asks for.
static void BM_AddDataPoint(benchmark::State& state)
{
    CDoc doc;
    doc.dc = state.range(0) != 0;
    CTrace* t = new CTrace(doc.m_tran->m_traces);
    doc.m_tran->m_traces->Add(t);
    CData* d = t->CreateRunData(true);
    double x = 0;
    for (auto _ : state) {
        // Samples at x = 0, 7, 14 and so on get the value 1.0, the others get x itself, so the
        // values do not form one straight line.
        benchmark::DoNotOptimize(d->AddDataPoint(x, static_cast<int>(x) % 7 == 0 ? 1.0 : x));
        x += 1;
        if (d->m_count >= (1 << 22)) {
            state.PauseTiming();
            d->ClearData();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddDataPoint)->Arg(0)->Arg(1);

static void BM_AddTranPoint(benchmark::State& state)
{
    CDoc doc;
    doc.dc = false;
    CTraces& l = *doc.m_tran->m_traces;
    for (int i = 0; i < 8; ++i) {
        CTrace* t = new CTrace(&l);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->m_firstNode = 0;
        // The second node runs from 1 to 8, which stays below the 16 entries given to Y further
        // down.
        t->m_secondNode = 1 + i;
        l.Add(t);
    }
    CTrace* f = new CTrace(&l);
    f->m_type = ttFunction;
    f->m_cmpId = 0;
    f->m_expr = "{0}*2 + {1}";
    l.Add(f);
    // Runs after the function trace has joined the list, so the order and the run data cover all
    // nine traces.
    l.CreateRecalcOrder();
    l.CreateRunData(true);
    for (int i = 0; i < l.GetSize(); ++i)
        l.At(i)->m_calc = doc.m_calc;
    doc.m_calc->Y.assign(16, 1.0);
    double t = 0;
    for (auto _ : state) {
        doc.m_calc->t = t;
        benchmark::DoNotOptimize(doc.m_tran->AddTranPoint(false));
        t += 1e-6;
        // The count is read through the trace each time, so no data set pointer is held across
        // CreateRunData.
        if (l.At(0)->m_data->m_count >= (1 << 20)) {
            state.PauseTiming();
            l.CreateRunData(true);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddTranPoint);

// The extent of one data set of 10^7 analog points, over all of it (arg 0)
// or over 10 %..90 % (arg 1), as the vertical fit asks for it.
static void BM_CalcTraceMinMaxY(benchmark::State& state)
{
    constexpr int kPoints = 10000000;
    CDoc doc;
    doc.dc = false;
    CTrace* t = new CTrace(doc.m_tran->m_traces);
    doc.m_tran->m_traces->Add(t);
    CData* d = t->CreateRunData(true);
    for (int i = 0; i < kPoints; ++i)
        d->AddDataPoint(i * 1e-9, std::sin(i * 1e-4) + 1e-3 * (i % 17));
    // The last point has index kPoints - 1, so the span is just under 10 ms and the partial range
    // runs from about 1 ms to 9 ms.
    const double span = (kPoints - 1) * 1e-9;
    const bool part = state.range(0) != 0;
    const double x1 = part ? 0.1 * span : 0;
    const double x2 = part ? 0.9 * span : span;
    for (auto _ : state) {
        // Clears the results of the previous pass, so that no pass starts from a range already
        // found.
        t->m_minY = t->m_maxY = t->m_minPhase = t->m_maxPhase = std::nan("");
        t->CalcTraceMinMaxY(d, x1, x2, true, true);
        benchmark::DoNotOptimize(t->m_minY);
        benchmark::DoNotOptimize(t->m_maxY);
    }
}
BENCHMARK(BM_CalcTraceMinMaxY)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
