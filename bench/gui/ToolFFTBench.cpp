// The FFT and amplitude histogram windows over one transient trace of 10^7
// points (a 1 kHz sine sampled every 1 us): the spectra at 2^17 samples
// padded "X 4" with the Hanning window, the histograms in 1000 bins with
// interpolation, and one full repaint of each window on a 1000 x 600
// image (which draws what was computed, never computing again).

#include "AHCalc.h"
#include "Data.h"
#include "Doc.h"
#include "FFTCalc.h"
#include "Globals.h"
#include "GuiBench.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "Scale.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kToolPoints = 10'000'000;
constexpr double kToolStep = 1e-6;
constexpr double kToolEnd = kToolPoints * kToolStep;

struct SToolBench {
    std::unique_ptr<CGuiDoc> doc;
    CTran* tran = nullptr;
    CTrace* trace = nullptr;
    QImage image{1000, 600, QImage::Format_RGB32};

    SToolBench()
    {
        guibench::App();
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        // A 1920 x 1080 desktop, as the program finds it.
        SetScreenLimits(0, 0, 1920, 1080);
        doc = std::make_unique<CGuiDoc>();
        tran = doc->m_doc->m_tran;
        trace = new CTrace(tran->m_traces);
        trace->m_expr = "V(out)";
        tran->m_traces->Add(trace);
        CData* d = trace->CreateRunData(true);
        for (int i = 0; i < kToolPoints; ++i)
            d->AddDataPoint(i * kToolStep, std::sin(2 * M_PI * 1e3 * i * kToolStep));
        doc->m_tranGuiTran->m_shownRun = 0;
        for (CWinSettings* s : {doc->m_fftSettings, doc->m_ahSettings}) {
            s->m_interval = 3;
            s->m_left = 0;
            s->m_right = kToolEnd;
        }
    }

    // A window of the kind, its data computed, drawn once per call.
    void Repaint(TToolWinForm& win)
    {
        ui::QPainterCanvas canvas(&image);
        win.DrawToolPlot(&canvas, {0, 0, image.width(), image.height()}, false);
    }
};

SToolBench& ToolShared()
{
    static auto* b = new SToolBench;
    return *b;
}

void BM_CalcFFTAll(benchmark::State& state)
{
    SToolBench& b = ToolShared();
    for (auto _ : state)
        benchmark::DoNotOptimize(fftcalc::CalcFFTAll(b.tran, 0, kToolEnd, {17, 2, 1}).bins);
}
BENCHMARK(BM_CalcFFTAll)->Unit(benchmark::kMillisecond);

void BM_CalcAHAll(benchmark::State& state)
{
    SToolBench& b = ToolShared();
    for (auto _ : state)
        ahcalc::CalcAHAll(b.tran, 0, kToolEnd, {1000, -1, 1, true});
}
BENCHMARK(BM_CalcAHAll)->Unit(benchmark::kMillisecond);

void BM_FFTRepaint(benchmark::State& state)
{
    SToolBench& b = ToolShared();
    b.doc->m_fftPow = 17;
    b.doc->m_fftZp = 2;
    b.doc->m_fftWindow = 1;
    TToolWinForm win(nullptr, b.doc.get(), b.doc->m_fftSettings);
    win.CalcFFTAll();
    win.m_scale->m_hlog = false;
    win.m_scale->m_left = 0;
    win.m_scale->m_right = 5000;
    for (auto _ : state)
        b.Repaint(win);
}
BENCHMARK(BM_FFTRepaint)->Unit(benchmark::kMillisecond);

void BM_AHRepaint(benchmark::State& state)
{
    SToolBench& b = ToolShared();
    b.doc->m_ahBins = 1000;
    b.doc->m_ahInterp = true;
    TToolWinForm win(nullptr, b.doc.get(), b.doc->m_ahSettings);
    win.CalcAHAll();
    for (auto _ : state)
        b.Repaint(win);
}
BENCHMARK(BM_AHRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
