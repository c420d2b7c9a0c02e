// The amplitude histogram window's part of the tool window: its
// histograms, outlines, cursor markers, annotation anchors and automatic
// range.

#include "ToolWin.h"

#include "AHCalc.h"
#include "Canvas.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Scale.h"
#include "ToolRuns.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

ahcalc::SParams AHParamsOf(const CGuiDoc* doc)
{
    return {doc->m_ahBins, doc->m_ahFrom, doc->m_ahTo, doc->m_ahInterp};
}

// The data sets of a trace as the plot shows them; with forFit the trace's
// storage flag is not asked.
std::vector<toolruns::SShown> AHShownData(const CGuiTran* view, const CTran* tran, CTrace* t, bool forFit)
{
    return toolruns::ShownData(tran, t, view ? view->m_storageMode : smDimmed, view ? view->m_shownRun : 0, !forFit,
                               TranDimmedColor);
}

}  // namespace

void TToolWinForm::CalcAHAll()
{
    if (m_kind != 5 || !m_doc || !m_settings || !m_tran)
        return;
    ahcalc::CalcAHAll(m_tran, m_settings->m_left, m_settings->m_right, AHParamsOf(m_doc));
}

void TToolWinForm::ClearAH()
{
    if (m_kind == 5 && m_tran) {
        const CStoreLock lock(m_tran);
        ahcalc::ClearAH(m_tran);
    }
}

void TToolWinForm::CalcToolData(bool copyFFT)
{
    if (m_kind == 5) {
        CalcAHAll();
    } else if (m_kind == 6) {
        CalcFFTAll();
        if (copyFFT && m_doc && m_doc->m_fftCopy && m_doc->m_fftBins > 0)
            CopyFFTToAC();
    }
}

void TToolWinForm::DrawAHToolPlot(ui::TCanvas* canvas, const TRect&, bool cursorOnly)
{
    if (!canvas || !m_doc || !m_scale || !m_traces || !m_tran)
        return;
    if (cursorOnly && !m_settings->m_cursors)
        return;
    const ahcalc::SParams params = AHParamsOf(m_doc);
    ahcalc::SPlot plot;
    plot.margin = m_margin;
    plot.width = m_plotWidth;
    plot.height = m_plotHeight;
    plot.left = m_scale->m_left;
    plot.right = m_scale->m_right;
    plot.top = m_scale->m_top;
    plot.bottom = m_scale->m_bot;
    if (!(plot.left < plot.right) || plot.top == plot.bottom)
        return;
    const int place = CGuiTran::AnnotationPlace(5);
    const CTranCurs* curs = nullptr;
    if (m_doc->m_tranGuiTran)
        curs = m_doc->m_tranGuiTran->m_cursor1->m_active ? m_doc->m_tranGuiTran->m_cursor1
                                                          : m_doc->m_tranGuiTran->m_cursor2;
    const double at = curs ? curs->m_pos : std::numeric_limits<double>::quiet_NaN();
    const bool annotate = params.bins >= 1 && m_settings->m_left < m_settings->m_right;
    const ui::TPen pen = canvas->pen;
    canvas->pen.style = ui::TPenStyle::Solid;
    // A marker where the trace is at the cursor, and its place kept so that
    // the next move can erase it.
    // The window's own markers stay in its paint box's overlay across full
    // pictures: only there is the last one erased and the new one kept. A
    // picture or a page gets the marker alone.
    const bool onBox = [&] {
        ui::TPaintBox::Drawing box(*PaintBox);
        return canvas == static_cast<ui::TCanvas*>(&box.Canvas());
    }();
    // The top of the bin that holds the data's value at t; false when t or
    // the value lies outside.
    auto binPixel = [&](CData* d, double t, TPoint& p) {
        double v = 0;
        if (!ahcalc::ValueAt(d, t, params.interp, v))
            return false;
        const int k = ahcalc::BinOf(params, v);
        if (k < 0 || k >= static_cast<int>(d->m_ahData.size()))
            return false;
        p = ahcalc::PixelOf(plot, v, d->m_ahData[static_cast<size_t>(k)]);
        return true;
    };
    auto marker = [&](const CTrace* t, CData* d) {
        canvas->pen.color = _black_(t->m_color);
        if (onBox && d->m_ahCursValid)
            DrawToolCursor(canvas, t, d->m_ahCursPos);
        if (onBox)
            d->m_ahCursValid = false;
        TPoint p;
        if (!binPixel(d, at, p))
            return;
        if (onBox) {
            d->m_ahCursPos = p;
            d->m_ahCursValid = true;
        }
        DrawToolCursor(canvas, t, p);
    };
    auto outline = [&](CData* d) {
        if (d->m_ahData.empty())
            return;
        const std::vector<TPoint> points = ahcalc::Outline(d->m_ahData, params, plot);
        canvas->Polyline(points.data(), static_cast<int>(points.size()));
        if (!annotate || !d->m_annotations || place < 0)
            return;
        for (int i = 0; i < d->m_annotations->GetAnnotationsSize(); ++i) {
            CAnnotation* a = d->m_annotations->GetAnnotationAt(i);
            a->m_show[5] = false;
            if (a->m_t < m_settings->m_left || a->m_t > m_settings->m_right)
                continue;
            if (binPixel(d, a->m_t, a->m_anchor[place]))
                a->m_show[5] = true;
        }
    };
    if (!cursorOnly)
        m_valueMax = std::numeric_limits<double>::quiet_NaN();
    const CWinSettings* settings = m_settings;
    for (CTrace* t : toolruns::DrawOrder(m_traces, [settings](const CTrace* c) { return settings->ShowTrace(c); })) {
        canvas->pen.width = t->m_width;
        if (cursorOnly) {
            for (const toolruns::SShown& s : AHShownData(m_guiTran, m_tran, t, false))
                marker(t, s.data);
            continue;
        }
        for (const toolruns::SShown& s : AHShownData(m_guiTran, m_tran, t, false)) {
            canvas->pen.color = _black_(s.colour);
            outline(s.data);
        }
        // The fit: the bins on the screen of every run shown.
        const int n = std::max(1, params.bins);
        const double w = (params.to - params.from) / n;
        const int b1 = std::max(0, static_cast<int>(std::floor((plot.left - params.from) / w)));
        const int b2 = std::min(n - 1, static_cast<int>(std::floor((plot.right - params.from) / w)));
        for (const toolruns::SShown& s : AHShownData(m_guiTran, m_tran, t, true))
            for (int k = b1; k <= b2 && k < static_cast<int>(s.data->m_ahData.size()); ++k)
                if (!(m_valueMax >= s.data->m_ahData[static_cast<size_t>(k)]))
                    m_valueMax = s.data->m_ahData[static_cast<size_t>(k)];
    }
    canvas->pen = pen;
    if (!cursorOnly && m_settings->m_annotations && m_guiTran)
        m_guiTran->DrawAnnotations(canvas, m_settings, 0, 0, nullptr);
}

void TToolWinForm::AutoAH()
{
    if (m_kind != 5 || !m_doc || !m_tran || !m_settings)
        return;
    {
        const CStoreLock lock(m_tran);
        double from = m_doc->m_ahFrom, to = m_doc->m_ahTo;
        CGuiTran* view = m_guiTran;
        CWinSettings* settings = m_settings;
        if (view && ahcalc::AutorangeAH(
                        m_tran, m_doc->m_ahBins,
                        [view, settings](CTrace* t) { view->CalcMinMaxY(t, settings->m_left, settings->m_right, false, true); },
                        from, to)) {
            m_doc->m_ahFrom = from;
            m_doc->m_ahTo = to;
            m_doc->Modified();
        }
    }
    m_doc->CalcAH();
    m_doc->DrawAH(true);
    if (IsScriptRunning() || m_doc->IsSimRunning(4))
        return;
    HorFitScreen();
    VertFitScreen();
}
