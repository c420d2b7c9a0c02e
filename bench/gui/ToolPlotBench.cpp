// One full repaint of the XY and eye diagram windows over transient
// traces of 10^6 and 10^7 points (a 1 kHz sine and cosine sampled evenly
// over 10 ms … 10 s, every point inside the interval), and of the Smith
// chart over an AC trace of 10^5 points, each drawn on a 1000 x 600 image.

#include "Data.h"
#include "GuiBench.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "Scale.h"
#include "StoreLock.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "WinSettings.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The window is declared after the document it points to, so it is destroyed first.
struct SToolPlot {
    std::unique_ptr<CGuiDoc> doc;
    std::unique_ptr<TToolWinForm> win;
    QImage image{1000, 600, QImage::Format_RGB32};

    CTrace* Add(CGuiTran* view, bool transient)
    {
        auto* t = new CTrace(view->m_traces);
        t->m_type = transient ? ttV : ttZ;
        t->m_cmpId = 1;
        t->m_transient = transient;
        t->m_expr = "V(out)";
        t->m_scale = 1;
        view->m_traces->Add(t);
        return t;
    }

    SToolPlot(int kind, int points)
    {
        guibench::App();
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        doc = std::make_unique<CGuiDoc>();
        const bool ac = kind == 11;
        CGuiTran* view = ac ? doc->m_freqGuiTran : doc->m_tranGuiTran;
        view->CreateRun();
        // The span is 10 s whatever the count: 10^6 points give a step of 10 us (100 per period of
        // the sine), 10^7 points 1 us (1000 per period).
        const double step = 1e-6 * 1e7 / points;
        if (ac) {
            CData* d = Add(view, false)->CreateRunData(true);
            for (int i = 0; i < points; ++i) {
                // Evenly spaced on a log scale from 10 Hz to just under 1 MHz: with 10^5 points,
                // 20 000 per decade.
                const double f = 10.0 * std::pow(10, 5.0 * i / points);
                // A series RLC: 10 ohms, 1 mH, 10 uF.
                const double x = 2 * M_PI * f * 1e-3 - 1 / (2 * M_PI * f * 1e-5);
                // Stored as magnitude and phase in degrees. At 10 Hz the capacitor dominates: x is
                // about -1591.5, so about 1591.5 ohms at -89.6 degrees. Near 1592 Hz x passes
                // through 0, leaving 10 ohms at 0 degrees.
                d->AddFreqDataPoint(f, std::hypot(10, x), std::atan2(x, 10) * 180 / M_PI);
            }
        } else {
            CTrace* x = Add(view, true);
            CTrace* y = Add(view, true);
            // Only the XY window marks its first trace this way; sine against cosine then gives a
            // unit circle, run through 10 000 times.
            x->m_xy = kind == 3;
            CData* dx = x->CreateRunData(true);
            CData* dy = y->CreateRunData(true);
            for (int i = 0; i < points; ++i) {
                const double t = i * step;
                dx->AddDataPoint(t, std::sin(2 * M_PI * 1e3 * t));
                dy->AddDataPoint(t, std::cos(2 * M_PI * 1e3 * t));
            }
        }
        CWinSettings* settings = kind == 3 ? doc->m_xySettings : kind == 4 ? doc->m_edSettings : doc->m_smithSettings;
        win = std::make_unique<TToolWinForm>(nullptr, doc.get(), settings);
        settings->m_left = ac ? 1 : 0;
        settings->m_right = ac ? 1e7 : points * step;
        // One screen is 1 ms, a single period of the 1 kHz signals, so successive periods fall on
        // top of each other.
        if (kind == 4)
            settings->m_scale->m_screen = 1e-3;
    }

    void Draw()
    {
        ui::QPainterCanvas canvas(&image);
        // Held for the whole draw and released before the canvas is destroyed.
        const CStoreLock lock(win->m_tran);
        win->DrawToolPlot(&canvas, {0, 0, image.width(), image.height()}, false);
    }
};

void BM_ToolPlotRepaint(benchmark::State& state)
{
    // Built before the loop, so filling the traces is not timed, and freed on return, before the
    // next pair of arguments builds its own.
    SToolPlot plot(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        plot.Draw();
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

BENCHMARK(BM_ToolPlotRepaint)
    ->ArgNames({"kind", "points"})
    ->Args({3, 1'000'000})
    ->Args({3, 10'000'000})
    ->Args({4, 1'000'000})
    ->Args({4, 10'000'000})
    ->Args({11, 100'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
