// The DC sweep window's sweep and its plot: every shown transient trace
// against the swept parameter, the points equally spaced from the first
// value to the last.

#include "ToolWin.h"

#include "Calc.h"
#include "CirView.h"
#include "DCSweepThread.h"
#include "Doc.h"
#include "DocViews.h"
#include "Drawing.h"
#include "Event.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "StoreLock.h"
#include "ToolPolyline.h"
#include "ToolRuns.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// The program's side of a sweep: the window, the schematic and the
// components and variables windows of its document.
class CToolDCHost : public CDCSweepHost {
public:
    // The host keeps only a pointer to the document and owns nothing, so the document has to
    // outlive every call the sweep makes through it.
    explicit CToolDCHost(CGuiDoc* doc) : m_doc(doc) {}
    void DrawPlot() override
    {
        if (m_doc->m_dcWin)
            m_doc->m_dcWin->DrawPlot(true);
    }
    void DrawCir() override
    {
        if (m_doc->m_cirWin)
            m_doc->CirView()->DrawCir();
        // The element and parameter views are refreshed even when no schematic window is open,
        // since only the drawing depends on m_cirWin.
        DocViews().ElemUpdate();
        DocViews().ShownParamsAgain();
    }
    void VerifyNodes() override { m_doc->DoDotsVerifyNodes(1, true); }
    void ShowErr(const AnsiString& text) override { Err("DC sweep error", text); }
    void SetRunning(bool running) override { m_doc->SetDCSweepRunning(running); }

private:
    CGuiDoc* m_doc;
};

// Made before the thread that calls it, freed after it.
struct SToolDCHostHolder {
    // Being the first base of CToolDCThread, this member is built before CTranDCThread takes its
    // address and destroyed after that base is gone. As an ordinary member of CToolDCThread it
    // would be built too late and freed too early.
    CToolDCHost m_ownHost;
};

class CToolDCThread : private SToolDCHostHolder, public CTranDCThread {
public:
    CToolDCThread(CGuiDoc* doc, const SDCSweepJob& job)
        : SToolDCHostHolder{CToolDCHost(doc)}, CTranDCThread(doc->m_doc, &m_ownHost, job)
    {
    }
};

// The parameter value of point i of a sweep.
double DCPointX(const CGuiDoc* doc, int i)
{
    // With one point the divisor m_dcCount - 1 would be zero, so a single point or none stands at
    // the first value.
    if (doc->m_dcCount < 2)
        return doc->m_dcFirst;
    // Multiplies before dividing, in double. From 0 to 5 with 11 points, point 3 lies at 0 + 5 * 3
    // / 10 = 1.5; from 5 down to 0 the same point lies at 3.5.
    return doc->m_dcFirst + (doc->m_dcLast - doc->m_dcFirst) * i / (doc->m_dcCount - 1);
}

}  // namespace

// With doIt false it only answers whether a sweep could start now and changes nothing. Otherwise
// it stops the transient run, sets the horizontal scale, empties the old results and hands a job
// to a new thread, which EndDCSweep or HaltDCSweep later frees.
bool TToolWinForm::StartDCSweep(bool doIt)
{
    // A non-null m_dcThread means the last sweep has not been freed yet, so a second one cannot
    // start over it.
    if (IsScriptRunning() || !m_doc || !m_scale || m_kind != 14 || m_dcThread || m_doc->IsSimRunning(-1))
        return false;
    if (!doIt)
        return true;
    m_doc->StopTran(true);
    if (m_doc->m_dcName.IsEmpty()) {
        Err("DC sweep", "DC sweep parameter not defined");
        return false;
    }
    const double from = m_doc->m_dcFrom, to = m_doc->m_dcTo;
    // Equal ends would give an axis of no width, which DisplayDCTrace refuses to draw. A sweep
    // from 2 to 2 gets the axis 1.5 to 2.5.
    if (from == to) {
        m_scale->m_left = from - 0.5;
        m_scale->m_right = from + 0.5;
    } else {
        // The axis rises to the right whichever way the sweep runs. A sweep from 5 to 0 has the
        // axis 0 to 5 and its points come in from the right.
        m_scale->m_left = std::min(from, to);
        m_scale->m_right = std::max(from, to);
    }
    // The old values go before the redraw, so the plot does not show them against the new axis.
    ClearDC();
    DrawPlot(true);
    if (m_doc->m_finishedEvent)
        m_doc->m_finishedEvent->ResetEvent();
    if (m_guiTran)
        m_guiTran->StartLog();
    SDCSweepJob job;
    job.name = m_doc->m_dcName;
    job.from = from;
    job.to = to;
    job.points = m_doc->m_dcPoints;
    // The job carries the addresses of the document's own fields, the same three that DCPointX
    // reads to place a point, so the document must stay alive as long as the job is used.
    job.first = &m_doc->m_dcFirst;
    job.last = &m_doc->m_dcLast;
    job.count = &m_doc->m_dcCount;
    CTranDCThread* thread = new (std::nothrow) CToolDCThread(m_doc, job);
    if (!thread)
        return false;
    // The handler and m_dcThread are both in place before Start. A very short sweep could
    // otherwise end with no handler, or find m_dcThread null in EndDCSweep and leave the thread
    // unfreed.
    thread->OnEnded = [this] { EndDCSweep(); };
    m_dcThread = thread;
    m_doc->SetDCSweepRunning(true);
    thread->Start();
    return true;
}

// Takes down a sweep that ended by itself. It waits for the thread, so it has to run on a
// different one. Unlike HaltDCSweep it asks for no stop and leaves the running state alone.
void TToolWinForm::EndDCSweep()
{
    // If HaltDCSweep has already freed the thread, a late call ends here and nothing is deleted
    // twice.
    if (!m_dcThread)
        return;
    m_dcThread->WaitFor();
    delete m_dcThread;
    m_dcThread = nullptr;
    if (m_doc && m_doc->m_finishedEvent)
        m_doc->m_finishedEvent->SetEvent();
}

// With doIt false it only tells whether there is a sweep to stop. Otherwise it halts the sweep,
// signals the finish and redraws with the points calculated so far, since nothing here clears
// them.
bool TToolWinForm::StopDCSweep(bool doIt)
{
    if (IsScriptRunning() || !m_dcThread)
        return false;
    if (!doIt)
        return true;
    {
        CWaitCursor wait;
        HaltDCSweep();
    }
    // HaltDCSweep leaves the event unset, so it is set here; whoever waits for the end of the
    // sweep would otherwise go on waiting.
    if (m_doc && m_doc->m_finishedEvent)
        m_doc->m_finishedEvent->SetEvent();
    DrawPlot(true);
    return true;
}

// Stops the thread and frees it without a redraw and without setting the finished event;
// StopDCSweep adds both.
void TToolWinForm::HaltDCSweep()
{
    if (!m_dcThread)
        return;
    // The calculation's stop flag is raised before the wait below, because WaitFor comes back only
    // when the thread has finished its work.
    if (m_doc)
        m_doc->m_doc->m_calc->stop_request = true;
    m_dcThread->Terminate();
    // Serves the sweep's pending calls to the GUI thread while it waits.
    m_dcThread->WaitFor();
    delete m_dcThread;
    m_dcThread = nullptr;
    if (m_doc)
        m_doc->SetDCSweepRunning(false);
}

void TToolWinForm::ClearDC()
{
    if (!m_doc)
        return;
    {
        // The values and the count are emptied under one lock. DrawDCToolPlot holds the same lock,
        // so it cannot see a count from before the clearing with values from after it.
        const CStoreLock lock(m_tran);
        if (m_traces)
            for (int i = 0; i < m_traces->GetSize(); ++i)
                m_traces->At(i)->ClearDCValues();
        m_doc->m_dcCount = 0;
    }
    m_doc->UpdateMemoryStatus();
}

// Widens the range the caller passes in, so calling it for one trace after another gathers the
// extremes of them all. NaN in min or max means that no value has been found yet. Results are in
// divisions of the trace's scale, not in its units.
void TToolWinForm::CalcDCTraceMinMax(const CTrace* trace, double& min, double& max) const
{
    if (!trace || !m_doc || !m_scale || !(trace->m_scale != 0))
        return;
    // The point count and the trace's own values can differ in length, so the shorter one bounds
    // the walk: a count of 11 with 8 stored values gives 8 points.
    const int n = std::min<int>(m_doc->m_dcCount, static_cast<int>(trace->m_dcValues.size()));
    for (int i = 0; i < n; ++i) {
        const double x = DCPointX(m_doc, i);
        if (x < m_scale->m_left || x > m_scale->m_right)
            continue;
        // With the middle at 5 and a scale of 2 per division, a value of 7 becomes 1 division.
        const double d = (trace->m_dcValues[static_cast<size_t>(i)] - trace->m_mid) / trace->m_scale;
        if (!std::isfinite(d))
            continue;
        // A comparison with NaN is false, so the explicit test is what lets the first value in.
        if (std::isnan(min) || d < min)
            min = d;
        if (std::isnan(max) || d > max)
            max = d;
    }
}

void TToolWinForm::DrawDCToolPlot(ui::TCanvas* canvas, const TRect& rect)
{
    if (!m_traces || !m_doc)
        return;
    // Held for the whole pass, so the values and the point count stay together while they are
    // drawn and measured.
    const CStoreLock lock(m_tran);
    canvas->pen.style = ui::TPenStyle::Solid;
    m_valueMin = m_valueMax = std::numeric_limits<double>::quiet_NaN();
    const CWinSettings* settings = m_settings;
    for (CTrace* t : toolruns::DrawOrder(m_traces, [settings](const CTrace* c) { return settings->ShowTrace(c); })) {
        DisplayDCTrace(canvas, t, rect);
        CalcDCTraceMinMax(t, m_valueMin, m_valueMax);
    }
}

// Draws one trace as a polyline, leaving out points too close to the last drawn one. It relies on
// its caller for the store lock and for a valid m_doc.
void TToolWinForm::DisplayDCTrace(ui::TCanvas* canvas, CTrace* trace, const TRect&)
{
    const int n = std::min<int>(m_doc->m_dcCount, static_cast<int>(trace->m_dcValues.size()));
    if (n <= 0)
        return;
    double left, right, top, bottom;
    HorRange(left, right);
    VertRange(top, bottom);
    // The negated comparisons also turn away a NaN range, which a plain right <= left would let
    // through.
    if (!(right > left) || !(top > bottom) || !(trace->m_scale != 0))
        return;
    const bool advanced = m_doc->m_advancedFormat;
    SDrawStyle style;
    DrawStyleInit(&style, advanced, trace, false);
    const int markerSize = GetTraceMarkerSize(advanced, trace, false);
    const bool everyPoint = style.marker == 1;
    canvas->pen.width = trace->m_width;
    canvas->pen.color = _black_(trace->m_color);
    // Inside the plot's frame only.
    const TRect plot{m_margin, m_margin, m_margin + m_plotWidth + 1, m_margin + m_plotHeight + 1};
    const CClipRegion clip(canvas, plot);
    // Divisions of the trace's scale onto the plot's pixels.
    const double ky = -m_plotHeight / (top - bottom);
    // With top 4, bottom -4, a height of 400 and a margin of 10, ky is -50 and oy is 210, so 4
    // divisions land on row 10 and -4 on row 410.
    const double oy = m_margin + m_plotHeight * top / (top - bottom);
    int lastX = 0, lastY = 0, heldX = 0, heldY = 0;
    bool started = false, held = false;
    for (int i = 0; i < n; ++i) {
        const double v = (trace->m_dcValues[static_cast<size_t>(i)] - trace->m_mid) / trace->m_scale;
        // A point that is not finite is passed over without lifting the pen, so the line joins its
        // neighbours directly.
        if (!std::isfinite(v))
            continue;
        const int x = toolline::Pixel(m_margin + m_plotWidth * (DCPointX(m_doc, i) - left) / (right - left));
        const int y = toolline::Pixel(ky * v + oy);
        if (!started) {
            started = true;
            DrawStyleMoveTo(&style, canvas, x, y);
            if (everyPoint)
                DrawStyleMarker(&style, canvas, x, y);
            lastX = x;
            lastY = y;
            continue;
        }
        // With markers, a point is left out when it lies within a marker's size in both
        // directions. Without them the two distances must add up to less than 3: from (100, 50),
        // the point (101, 51) is held back and (102, 51) is drawn.
        const bool close = everyPoint ? std::abs(x - lastX) <= markerSize && std::abs(y - lastY) <= markerSize
                                      : std::abs(x - lastX) + std::abs(y - lastY) < 3;
        if (close) {
            // The latest point left out is remembered, so that the line can still end on it after
            // the loop.
            held = true;
            heldX = x;
            heldY = y;
            continue;
        }
        DrawStyleLineTo(&style, canvas, x, y);
        if (everyPoint)
            DrawStyleMarker(&style, canvas, x, y);
        lastX = x;
        lastY = y;
        held = false;
    }
    // Without this the trace would stop short of its last value whenever that value fell close to
    // the point drawn before it.
    if (held) {
        DrawStyleLineTo(&style, canvas, heldX, heldY);
        if (everyPoint)
            DrawStyleMarker(&style, canvas, heldX, heldY);
    }
    // A sweep of one point has only moved the pen, so the point is drawn on its own; -1 and 0 are
    // passed when the style has no markers.
    if (n == 1 && started)
        DrawDataPoint(canvas, lastX, lastY, trace->m_width, everyPoint ? style.markerStyle : -1,
                      everyPoint ? style.markerSize : 0);
}
