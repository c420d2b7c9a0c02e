// The transient window's fast display over an analog and a digital trace of
// 10^7 points each, drawn on a 1000 x 600 image: a repaint that rebuilds
// the column buffers, one that keeps them, and a live pass that enters
// 1000 new points per trace; a plain walk over every point for scale.

#include "AW.h"
#include "Data.h"
#include "Doc.h"
#include "FastDisplay.h"
#include "GuiBench.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kPoints = 10'000'000;
constexpr double kStep = 1e-6;
// At 1 us per point, one live pass adds 1 ms to each trace.
constexpr int kLivePoints = 1000;

struct Plot {
    std::unique_ptr<CGuiDoc> doc;
    std::unique_ptr<TTranWinForm> win;
    QImage image{1000, 600, QImage::Format_RGB32};
    CTrace* analog = nullptr;
    CTrace* digital = nullptr;
    double next = kPoints * kStep;  // time of the next live point

    // The id is taken before the trace joins the list, so it equals the trace's index there. The
    // digital trace changes level every 3000 points: 0 up to i = 2999, 1 from 3000 to 5999, and so
    // on.
    CTrace* Add(int mode)
    {
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        auto* t = new CTrace(traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->m_id = traces->GetSize();
        t->m_mode = mode;
        t->m_expr = "V(out)";
        traces->Add(t);
        CData* d = t->CreateRunData(true);
        for (int i = 0; i < kPoints; ++i) {
            const double x = i * kStep;
            d->AddDataPoint(x, mode == tmDigital ? (i / 3000) % 2 : std::sin(2 * M_PI * 1e3 * x));
        }
        return t;
    }

    Plot()
    {
        guibench::App();
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        doc = std::make_unique<CGuiDoc>();
        doc->m_doc->dc = false;
        win = std::make_unique<TTranWinForm>(nullptr, doc.get());
        // The document gets a plain pointer; Plot keeps ownership of the window.
        doc->m_tranWin = win.get();
        CAW* aw = doc->GetAW(0);
        aw->m_rect = {0, 100, 1000, 600};
        aw->m_gridHeight = 460;
        // The digital strip ends at 96, above the analog window's top at 100, so the two do not
        // overlap.
        win->m_digitalRect = {0, 0, 1000, 96};
        // The screen leaves room right of the data for the live points.
        doc->m_tranSettings->m_scale->m_start = 0;
        // 12 s against 10 s of data leaves 2 s free, enough for 2000 live passes.
        doc->m_tranSettings->m_scale->m_screen = 12;
        analog = Add(tmAnalog);
        digital = Add(tmDigital);
        digital->m_yOffset = 40;
        digital->m_yGain = -DigitalHeight;
        // A full repaint comes before live drawing is switched on, so the live calls below
        // continue a trace that has already been drawn.
        Draw();
        for (CTrace* t : {analog, digital}) {
            // The first live call records the window's place.
            t->m_liveDrawing = true;
            // Live drawing takes over at the last stored point, 9.999999 s; the first live point
            // follows at 10 s.
            t->m_lastDrawnX = t->m_data->GetLastTime();
            ui::QPainterCanvas canvas(&image);
            win->DisplayTraceLast(&canvas, t, false);
        }
    }

    void Draw()
    {
        ui::QPainterCanvas canvas(&image);
        for (CTrace* t : {analog, digital})
            win->DisplayTraceData(&canvas, t, t->m_data, 0);
        // Emptied after each repaint, so nothing gathered there can pile up over the iterations.
        win->m_calls.Clear();
    }
};

Plot& Shared()
{
    static auto* p = new Plot;
    return *p;
}

void BM_PlainWalk(benchmark::State& state)
{
    Plot& p = Shared();
    for (auto _ : state) {
        // The sum gives the reads a visible result; without it the compiler could drop the walk.
        double sum = 0;
        for (CTrace* t : {p.analog, p.digital}) {
            double x = 0, y = 0;
            for (int i = 0; i < t->m_data->m_count; ++i) {
                t->m_data->GetDataAt(i, &x, &y, true);
                sum += y;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_RepaintRebuilt(benchmark::State& state)
{
    Plot& p = Shared();
    for (auto _ : state) {
        // Without this the repaint would find the buffers of the previous one and measure the same
        // as BM_RepaintKept.
        for (CTrace* t : {p.analog, p.digital})
            t->m_data->m_fastDisplay.ClearFastDisplay();
        p.Draw();
    }
}
BENCHMARK(BM_RepaintRebuilt)->Unit(benchmark::kMillisecond);

void BM_RepaintKept(benchmark::State& state)
{
    Plot& p = Shared();
    // An untimed repaint first, so the timed ones find the buffers filled even if an earlier
    // benchmark cleared them or added points.
    p.Draw();
    for (auto _ : state)
        p.Draw();
}
BENCHMARK(BM_RepaintKept)->Unit(benchmark::kMillisecond);

// Lengthens the shared traces for good, so it is registered last: a benchmark run after it would
// work on more than 10^7 points.
void BM_LivePass(benchmark::State& state)
{
    Plot& p = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        for (CTrace* t : {p.analog, p.digital})
            for (int i = 0; i < kLivePoints; ++i) {
                const double x = p.next + i * kStep;
                t->m_data->AddDataPoint(x, t->m_mode == tmDigital ? (i / 300) % 2 : std::sin(x * 1e4));
            }
        // Advanced once both traces are filled, so they get the same times: the first pass covers
        // 10 s to 10.000999 s, the next starts at 10.001 s.
        p.next += kLivePoints * kStep;
        state.ResumeTiming();
        ui::QPainterCanvas canvas(&p.image);
        for (CTrace* t : {p.analog, p.digital}) {
            CData* d = t->m_data;
            // The new points are the last n of the data: with 10 001 000 points and n = 1000,
            // drawing starts at index 10 000 000.
            const int n = CFastDisplay::TakeLivePoints(t, d);
            for (int i = d->m_count - n; i < d->m_count; ++i) {
                // DisplayTraceLast is given no coordinates, so the point must be put into the
                // trace before the call.
                d->GetDataAt(i, &t->m_lastDrawnX, &t->m_lastDrawnY, true);
                p.win->DisplayTraceLast(&canvas, t, false);
            }
        }
    }
}
BENCHMARK(BM_LivePass)->Unit(benchmark::kMicrosecond);

}  // namespace
