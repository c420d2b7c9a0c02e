// One transient trace of 10^7 points (a sine sampled every 1 us) saved to
// and opened from a run-data file, copied to and pasted from the
// clipboard. Counter peak_MB: the process's peak resident memory so far
// (run one benchmark per process to read it per operation).

#include "Data.h"
#include "Doc.h"
#include "GuiBench.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>


namespace {

constexpr int kPoints = 10'000'000;

// The document is held by pointer so that it can be created after guibench::App() and the default
// preferences; a plain member would be constructed before the constructor's body runs.
struct Source {
    std::unique_ptr<CGuiDoc> doc;
    QTemporaryDir dir;
    std::string file;

    Source()
    {
        guibench::App();
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        doc = std::make_unique<CGuiDoc>();
        doc->m_doc->dc = false;
        CTraces* traces = doc->m_doc->m_tran->m_traces;
        auto* t = new CTrace(traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->m_expr = "V(out)";
        traces->Add(t);
        CData* d = t->CreateRunData(true);
        // Times come from the index, not from a running sum, so rounding errors do not build up
        // over 10^7 steps. The last point is at 9.999999 s, and each 1 ms period of the sine has
        // 1000 points.
        for (int i = 0; i < kPoints; ++i)
            d->AddDataPoint(i * 1e-6, std::sin(2 * M_PI * 1e3 * i * 1e-6));
        doc->m_tranGuiTran->CreateRun();
        file = dir.filePath(QStringLiteral("big.zqt")).toStdString();
        // Saving here gives BM_OpenRunData its file even when a filter runs that benchmark alone.
        doc->m_tranGuiTran->SaveTranTraces(file.c_str(), true);
    }
};

// Built on the first call and shared by the benchmarks below. It is never deleted, so none of its
// Qt objects is destroyed after main has returned.
Source& Shared()
{
    static auto* s = new Source;
    return *s;
}

void Empty(CGuiDoc& doc)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    // Relies on each removal shortening the list, which brings the next trace to index 0.
    while (traces->GetSize() > 0)
        traces->RemoveTraceAt(0);
}

void BM_SaveRunData(benchmark::State& state)
{
    Source& s = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.doc->m_tranGuiTran->SaveTranTraces(s.file.c_str(), true));
    state.counters["peak_MB"] = guibench::PeakMB();
}
BENCHMARK(BM_SaveRunData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenRunData(benchmark::State& state)
{
    Source& s = Shared();
    CGuiDoc target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.m_tranGuiTran->OpenTraces(s.file.c_str()));
        // What was opened is removed with the clock stopped: every pass starts from a document
        // without traces, and the removal is not timed.
        state.PauseTiming();
        Empty(target);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = guibench::PeakMB();
}
BENCHMARK(BM_OpenRunData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyTraces(benchmark::State& state)
{
    Source& s = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.doc->m_tranGuiTran->CopyTraces(true, true));
    state.counters["peak_MB"] = guibench::PeakMB();
}
BENCHMARK(BM_CopyTraces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteTraces(benchmark::State& state)
{
    Source& s = Shared();
    // Fills the clipboard outside the timed loop, so there is something to paste when this
    // benchmark runs alone.
    s.doc->m_tranGuiTran->CopyTraces(true, true);
    CGuiDoc target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.m_tranGuiTran->PasteTraces(true));
        state.PauseTiming();
        Empty(target);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = guibench::PeakMB();
}
BENCHMARK(BM_PasteTraces)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
