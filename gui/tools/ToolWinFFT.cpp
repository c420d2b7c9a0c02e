// The FFT window's part of the tool window: its spectra, their copies in
// the AC results, the panes of magnitude and phase and the drawing of each
// style.

#include "ToolWin.h"

#include "Canvas.h"
#include "Doc.h"
#include "Drawing.h"
#include "FFTCalc.h"
#include "FFTPlotMap.h"
#include "GraphDraw.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "StoreLock.h"
#include "ToolRuns.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Asks for the runs to draw and their colours by the transient view's storage mode and selected
// run. Without a view it falls back to the dimmed mode with run 0 as the selected one.
std::vector<toolruns::SShown> FFTShownData(const CGuiTran* view, const CTran* tran, CTrace* t)
{
    return toolruns::ShownData(tran, t, view ? view->m_storageMode : smDimmed, view ? view->m_shownRun : 0, false,
                               TranDimmedColor);
}

fftplot::SLimits FFTLimits()
{
    fftplot::SLimits l;
    // The screen's bounds are used only if they span an area in both directions; otherwise the
    // limits keep the defaults of SLimits.
    if (ScreenMaxX > ScreenMinX && ScreenMaxY > ScreenMinY)
        l = {double(ScreenMinX), double(ScreenMaxX), double(ScreenMinY), double(ScreenMaxY)};
    return l;
}

// A pane with a pixel more on each side, so that lines cut to it end past
// its clip.
TRect Around(const TRect& r)
{
    return {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

void DrawStrokes(ui::TCanvas* canvas, const std::vector<fftplot::Stroke>& strokes)
{
    // A stroke of one point has no segment for a polyline to draw, so it is sent as a line from
    // the point to itself.
    for (const fftplot::Stroke& s : strokes)
        if (s.size() == 1) {
            canvas->MoveTo(s[0].x, s[0].y);
            canvas->LineTo(s[0].x, s[0].y);
        } else {
            canvas->Polyline(s.data(), static_cast<int>(s.size()));
        }
}

}  // namespace

// Calculates the spectra of the transient data between the window's left and right bounds, then
// keeps the bin count, bin width and highest frequency in the document. Other kinds of tool window
// return at once.
void TToolWinForm::CalcFFTAll()
{
    if (m_kind != 6 || !m_doc || !m_settings || !m_tran)
        return;
    const fftcalc::SResult r = fftcalc::CalcFFTAll(m_tran, m_settings->m_left, m_settings->m_right,
                                                   {m_doc->m_fftPow, m_doc->m_fftZp, m_doc->m_fftWindow});
    m_doc->m_fftBins = r.bins;
    m_doc->m_fftBinWidth = r.binWidth;
    m_doc->m_fftMaxFreq = r.maxFreq;
}

void TToolWinForm::ClearFFT()
{
    if (m_kind != 6 || !m_tran)
        return;
    // The bin count is zeroed under the same lock that covers the clearing, so the two change
    // together for anyone who takes it.
    const CStoreLock lock(m_tran);
    fftcalc::ClearFFT(m_tran);
    if (m_doc)
        m_doc->m_fftBins = 0;
}

void TToolWinForm::CopyFFTToAC()
{
    if (m_kind != 6 || !m_doc || !m_doc->m_doc || !m_tran || !m_doc->m_doc->m_freq)
        return;
    fftcalc::SRuns runs;
    // Without a transient view the copy runs with the defaults of SRuns.
    if (m_guiTran) {
        runs.storageMode = m_guiTran->m_storageMode;
        runs.shownRun = m_guiTran->m_shownRun;
    }
    fftcalc::CopyFFTToAC(m_tran, m_doc->m_doc->m_freq, runs, TranDimmedColor);
    // The AC view recalculates its math before it redraws, so the picture is made after the new
    // copies have been taken into account.
    if (CGuiTran* ac = m_doc->m_freqGuiTran) {
        ac->RecalcAllMath(false);
        ac->DrawTran(true);
    }
}

// Divides the window between magnitude and phase. It has to run before DrawFFTToolPlot, which
// reads both panes, the split row and the plot height from here.
void TToolWinForm::SetFFTPanes(const TRect& rect)
{
    // Unless the phase has its own pane, both rectangles stay equal to the whole window, and the
    // phase is drawn over the magnitude.
    m_fftMagRect = m_fftPhaseRect = rect;
    m_phaseSplitY = -1;
    if (!m_doc || m_doc->m_fftPhase != 2)
        return;
    m_phaseSplitY = fftplot::SplitRow(rect.bottom, m_doc->m_fftPhaseRatio);
    // The split row belongs to neither pane. With the split at 200, the magnitude ends at 199 and
    // the phase starts at 201.
    m_fftMagRect.bottom = m_phaseSplitY - 1;
    m_fftPhaseRect.top = m_phaseSplitY + 1;
    // The frame's grids and box cover the magnitude pane.
    m_plotHeight = std::max(1, m_fftMagRect.bottom - 2 * m_margin);
}

// Draws the phase frame and grid first and then the spectra of each shown trace, run by run. On
// the way it gathers the smallest and largest magnitude in view into m_valueMin and m_valueMax.
void TToolWinForm::DrawFFTToolPlot(ui::TCanvas* canvas, const TRect& rect)
{
    if (!canvas || !m_doc || !m_scale || !m_traces || !m_tran)
        return;
    const int mode = m_doc->m_fftPhase;
    // The caller's pen is kept whole and put back at the end, since colour, style and width all
    // change below.
    const ui::TPen pen = canvas->pen;
    if (mode == 2) {
        DrawSplitter(canvas, rect, m_phaseSplitY);
        canvas->pen.color = _gray_(TranGridColor);
        canvas->pen.style = ui::TPenStyle::Solid;
        // With a clear brush the rectangle is only an outline; a solid one would paint over what
        // lies inside it.
        canvas->brush.style = ui::TBrushStyle::Clear;
        canvas->Rectangle(m_margin, m_fftPhaseRect.top + m_margin, m_margin + m_plotWidth,
                          std::max(m_fftPhaseRect.top + m_margin + 1, m_fftPhaseRect.bottom - m_margin));
        canvas->brush.style = ui::TBrushStyle::Solid;
    }
    if (m_settings->m_horGrid && mode > 0) {
        canvas->pen.color = _gray_(TranGridColor);
        canvas->pen.style = ui::TPenStyle::Dot;
        m_doc->DrawACPhaseGrid(canvas, m_fftPhaseRect, m_settings, mode, m_settings->m_numbers);
    }
    canvas->pen.style = ui::TPenStyle::Solid;

    fftplot::SAxes axes;
    axes.left = m_scale->m_left;
    axes.right = m_scale->m_right;
    axes.top = m_scale->m_top;
    axes.bottom = m_scale->m_bot;
    axes.phaseTop = m_scale->m_pht;
    axes.phaseBottom = m_scale->m_phb;
    axes.hlog = m_scale->m_hlog;
    axes.vlog = m_scale->m_vlog;
    const fftplot::SPane mag{m_margin, m_plotWidth, m_fftMagRect.top, m_plotHeight};
    // In the overlaid mode this pane starts at the window's top and takes the window's height less
    // two margins; in the split mode it covers just the lower part.
    const fftplot::SPane phase{m_margin, m_plotWidth, m_fftPhaseRect.top,
                               std::max(1, m_fftPhaseRect.bottom - m_fftPhaseRect.top - 2 * m_margin)};
    const fftplot::SLimits limits = FFTLimits();
    // NaN stands for no value yet and remains if no bin is in view.
    m_valueMin = m_valueMax = std::numeric_limits<double>::quiet_NaN();
    const CWinSettings* settings = m_settings;
    for (CTrace* t : toolruns::DrawOrder(m_traces, [settings](const CTrace* c) { return settings->ShowTrace(c); })) {
        canvas->pen.width = t->m_width;
        for (const toolruns::SShown& s : FFTShownData(m_guiTran, m_tran, t)) {
            const CData* d = s.data;
            // A run without a calculated spectrum is passed over, so the reads of m_fftMag below
            // have an array behind them.
            if (!d->m_fftMag)
                continue;
            canvas->pen.color = _black_(s.colour);
            const fftplot::SStrokes strokes =
                fftplot::SpectrumStrokes({d->m_fftMag, d->m_fftPhase, d->m_fftSize, d->m_fftStep},
                                         m_doc->m_fftType, axes, mag, mode > 0 ? &phase : nullptr, limits,
                                         t->m_width);
            {
                // Strokes are cut a little outside the pane and the canvas clips at its edge, so
                // the cut ends do not show. The block ends the clip before the phase sets its own.
                const CClipRegion clip(canvas, m_fftMagRect);
                DrawStrokes(canvas, fftplot::ClipStrokes(strokes.lines, Around(m_fftMagRect)));
                DrawStrokes(canvas, fftplot::ClipStrokes(strokes.bars, Around(m_fftMagRect)));
                DrawStrokes(canvas, fftplot::ClipStrokes(strokes.steps, Around(m_fftMagRect)));
                for (const TPoint& p : strokes.points)
                    DrawMarker(canvas, m_doc->m_advancedFormat, t, p.x, p.y);
            }
            if (mode > 0) {
                const CClipRegion clip(canvas, m_fftPhaseRect);
                DrawStrokes(canvas, fftplot::ClipStrokes(strokes.phaseLines, Around(m_fftPhaseRect)));
            }
            // The extremes on the screen, for the vertical fit.
            for (int k = 1; k < d->m_fftSize; ++k) {
                // Starts at bin 1, so the bin at zero frequency does not affect the fit. With a
                // step of 50, a left of 100 and a right of 1000, bins 2 to 20 count.
                const double f = k * d->m_fftStep, v = d->m_fftMag[k];
                if (f < axes.left)
                    continue;
                // Frequencies rise with k, so for a positive step no later bin can come back into
                // view.
                if (f > axes.right)
                    break;
                // A logarithmic axis has no place for zero or less, and such a value would spoil
                // the lower bound of the fit.
                if (axes.vlog && v <= 0)
                    continue;
                // Written as a negation so that the first value replaces the NaN, for which the
                // inner comparison is false.
                if (!(m_valueMax >= v))
                    m_valueMax = v;
                if (!(m_valueMin <= v))
                    m_valueMin = v;
            }
        }
    }
    canvas->pen = pen;
}
