// The live feed of a running simulation. The transient thread only raises
// a notice after each step; the GUI thread then draws every trace's new
// points into the transient window's picture under the run data's lock.
// The AC thread stores its points itself and asks for redraws.

#include "GuiTran.h"

#include "Data.h"
#include "DocViews.h"
#include "Drawing.h"
#include "FastDisplay.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranThread.h"
#include "Traces.h"
#include "Tran.h"

#include <chrono>

namespace {

// The two passes of a live drawing over the traces with an id: the
// unselected ones, then the selected ones over them. The bus font goes on
// once, at the first shown bus. With stop the walk ends at the first trace
// that answers true.
template <class Draw>
bool LivePasses(CTraces* traces, ui::TCanvas* canvas, bool stop, Draw draw)
{
    bool full = false;
    bool busFont = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < traces->GetSize(); ++i) {
            CTrace* trace = traces->At(i);
            if (!trace || trace->m_id < 0)
                continue;
            if (canvas && !busFont && trace->m_mode == tmBus && trace->m_plot) {
                busFont = true;
                canvas->font = BusFont;
                canvas->font.height = 2 * BusFont.size;
                canvas->font.color = _black_(BusFont.color);
                canvas->brush.color = _white_(TranBckColor);
                canvas->brush.style = ui::TBrushStyle::Solid;
                canvas->transparentText = true;
            }
            if (trace->m_selected != (pass == 1))
                continue;
            if (draw(trace)) {
                full = true;
                if (stop)
                    return true;
            }
        }
    }
    return full;
}

}  // namespace

// ---- transient -----------------------------------------------------------------------

bool CGuiTran::DrawLastTran(bool hold)
{
    // No call record: this runs on the transient thread, which never paints.
    m_liveHold = hold;
    ++m_newPointsRaised;
    m_newPoints.Raise();
    return true;
}

void CGuiTran::DrawLastTranNow()
{
    ++m_newPointsDrawn;
    if (!m_isTran || !m_doc->m_tranWin)
        return;
    CDocViews& views = DocViews();
    // A box without a picture draws nothing: the points wait for a step
    // that can draw them.
    ui::TPaintBox* box = m_liveHold ? nullptr : views.LivePaintBox(m_doc);
    if (box) {
        bool full = false;
        {
            const CStoreLock lock(m_tran);
            // The box shows the picture again when the block ends.
            ui::TPaintBox::Drawing drawing(*box);
            ui::TCanvas* canvas = &drawing.Canvas();
            full = LivePasses(m_traces, canvas, false,
                              [&](CTrace* trace) { return DisplayLastTranTrace(trace, canvas); });
        }
        // Rebuilt buffers: a point the window answered for without
        // entering it (a move) is not lost.
        if (full)
            views.DrawPlot(m_doc, true, true);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now > m_statusTime) {
        // One interval on, not to the present: a late step is caught up by
        // the following ones.
        m_statusTime += std::chrono::milliseconds(TranUpdateStatusTimer);
        views.DisplayStatus(m_doc, true);
    }
}

bool CGuiTran::DisplayLastTranTrace(CTrace* trace, ui::TCanvas* canvas)
{
    CData* data = trace ? trace->GetData(0) : nullptr;
    if (!data || data->m_count <= 0)
        return false;
    const int count = CFastDisplay::TakeLivePoints(trace, data);
    CDocViews& views = DocViews();
    const bool drawn = m_isTran && m_doc->m_tranWin && canvas &&
                       (m_shownRun == 0 || m_storageMode == smDimmed || m_storageMode == smAll);
    const bool markers = drawn && trace->m_plot && trace->m_type != ttMath && views.LiveMarkers(m_doc, trace);
    bool full = false;
    const int last = data->m_count - 1;
    for (int i = data->m_count - count; i <= last; ++i) {
        double t = 0, v = 0;
        data->GetDataAt(i, &t, &v, true);
        trace->m_lastDrawnX = t;
        trace->m_lastDrawnY = v;
        trace->m_liveDrawing = true;
        if (!drawn)
            continue;
        // Any point that asks for a full pass gets it: a moved window
        // answers so once, whichever point comes first.
        if (views.DisplayTraceLast(m_doc, canvas, trace, false))
            full = true;
        // A point still being changed in place gets its marker once it is
        // final.
        if (markers && !(i == last && data->m_merging))
            views.DisplayTraceLastDataPoint(m_doc, canvas, trace, t, v);
    }
    return full;
}

void CGuiTran::FlushLastTran()
{
    m_calls.Record("FlushLastTran");
    if (!m_isTran || !m_doc->m_tranWin)
        return;
    CDocViews& views = DocViews();
    if (m_doc->m_tranThread && m_doc->m_tranThread->m_hold) {
        views.DrawPlot(m_doc, true, true);
        return;
    }
    const CStoreLock lock(m_tran);
    bool full = false;
    if (ui::TPaintBox* box = views.LivePaintBox(m_doc)) {
        ui::TPaintBox::Drawing drawing(*box);
        ui::TCanvas* canvas = &drawing.Canvas();
        // Points the notice has not drawn yet come first.
        full = LivePasses(m_traces, canvas, false, [&](CTrace* trace) { return DisplayLastTranTrace(trace, canvas); });
        full = FlushLastTranTrace(canvas) || full;
    }
    if (full)
        views.DrawPlot(m_doc, true, true);
    else
        views.SetPlotGeometry(m_doc);
}

bool CGuiTran::FlushLastTranTrace(ui::TCanvas* canvas)
{
    if (!m_isTran || !m_doc->m_tranWin || !canvas)
        return false;
    CDocViews& views = DocViews();
    return LivePasses(m_traces, canvas, true,
                      [&](CTrace* trace) { return views.DisplayTraceLast(m_doc, canvas, trace, true); });
}

// ---- AC ----------------------------------------------------------------------------------

bool CGuiTran::AddFreqPoint(double f, bool& redraw, bool& pointFlag)
{
    redraw = false;
    bool all = true;
    m_tran->Lock();
    for (int j = 0; j < m_traces->GetSize(); ++j) {
        CTrace* trace = m_traces->GetTraceAtCalcOrder(j);
        if (trace && trace->m_cmpId >= 0 && !trace->TraceAddFreqPoint(f, pointFlag))
            all = false;
    }
    m_tran->Unlock();
    // Without an AC window there is nothing to redraw and no schedule.
    if (!m_acWindowOpen)
        return all;
    const auto now = std::chrono::steady_clock::now();
    if (now > m_statusTime) {
        m_statusTime += std::chrono::milliseconds(TranUpdateStatusTimer);
        redraw = true;
    }
    return all;
}
