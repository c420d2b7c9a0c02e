// A result view over one transient trace of 10^7 points, a 1 kHz sine
// sampled every 1 us (10 s), with the cursors at 10 % and 90 %: the value
// table's measurement pass with and without the frequency search, the
// vertical range over all data, and one step of a cursor drag (the
// propagation and the measurement pass of the repaint that follows).

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "TableItem.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kPoints = 10'000'000;
constexpr double kStep = 1e-6;

struct View {
    CGuiDoc doc;
    CGuiTran* view;
    CTrace* trace;

    View()
    {
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        view = doc.m_tranGuiTran;
        CTraces* traces = doc.m_doc->m_tran->m_traces;
        trace = new CTrace(traces);
        trace->m_type = ttV;
        trace->m_cmpId = 1;
        trace->m_expr = "V(V1)";
        traces->Add(trace);
        CData* d = trace->CreateRunData(true);
        for (int i = 0; i < kPoints; ++i)
            d->AddDataPoint(i * kStep, std::sin(2 * M_PI * 1e3 * i * kStep));
        view->CreateRun();
        view->m_tableShown = true;
        view->m_winSettings->m_interval = 0;
        view->m_cursor1->m_pos = 0.1 * kPoints * kStep;
        view->m_cursor2->m_pos = 0.9 * kPoints * kStep;
        view->UpdateInterval(view->m_winSettings);
    }
};

View& Shared()
{
    static auto* v = new View;
    return *v;
}

void BM_RecalcTranTable(benchmark::State& state)
{
    View& v = Shared();
    const bool freq = state.range(0) != 0;
    v.view->GetTableVar(tiFreq)->m_enabled = freq;
    v.view->GetTableVar(tiPeriod)->m_enabled = freq;
    for (auto _ : state)
        v.view->RecalcTranTable(true);
    v.view->GetTableVar(tiFreq)->m_enabled = true;
    v.view->GetTableVar(tiPeriod)->m_enabled = true;
    state.SetLabel(freq ? "with freq" : "without freq");
}
BENCHMARK(BM_RecalcTranTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CalcMinMaxY(benchmark::State& state)
{
    View& v = Shared();
    for (auto _ : state) {
        v.view->CalcMinMaxY(v.trace, 0, kPoints * kStep, false, true);
        benchmark::DoNotOptimize(v.trace->m_maxY);
    }
}
BENCHMARK(BM_CalcMinMaxY)->Unit(benchmark::kMillisecond);

void BM_CursorsChangedDragStep(benchmark::State& state)
{
    View& v = Shared();
    double shift = 0;
    for (auto _ : state) {
        shift = shift > 0 ? 0 : 1e-4;
        v.view->m_cursor2->m_pos = 0.9 * kPoints * kStep + shift;
        v.view->CursorsChanged(0);
        v.view->CalcTran(false);  // what the repaint after the step does
    }
}
BENCHMARK(BM_CursorsChangedDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
