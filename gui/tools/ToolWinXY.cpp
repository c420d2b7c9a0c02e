// The XY diagram: every shown transient trace against the X trace, at the
// X trace's sample instants.
#include "ToolWin.h"

#include "Canvas.h"
#include "Data.h"
#include "Doc.h"
#include "Drawing.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scale.h"
#include "ScaleSteps.h"
#include "ToolPolyline.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The X trace's data: its opened data, else the shown run's.
CData* XYXData(CTrace* x, const CGuiTran* view)
{
    if (CData* opened = x->GetData(-1))
        return opened;
    // Null without a view; DrawXYToolPlot then draws the grid and texts but no curves.
    return view ? x->GetData(view->m_shownRun) : nullptr;
}

}  // namespace

void TToolWinForm::DrawXYToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly)
{
    PrepareToolCanvas(canvas, rect, !cursorOnly);
    // A font height of 12 takes 28 pixels off each direction. The width is kept at 1 or more
    // because the grid below divides by it.
    m_plotWidth = std::max(1, rect.right - (2 * m_fontHeight + 4));
    m_plotHeight = rect.bottom - (2 * m_fontHeight + 4);
    CTrace* xTrace = m_traces ? m_traces->GetXYTrace() : nullptr;
    if (!xTrace || !m_scale) {
        if (!cursorOnly)
            DrawToolTexts(canvas, rect);
        return;
    }
    const CScale& scale = *m_scale;
    if (!cursorOnly) {
        if (m_doc && m_doc->m_doc) {
            const CDocBase* d = m_doc->m_doc;
            AnsiString text = " ";
            text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
            text += " - XY diagram: X=";
            text += xTrace->GetTraceName();
            ui::TDocForm::SetCaption(ui::toQ(text));
        }
        if (m_settings->m_horGrid && m_doc)
            m_doc->DrawTranGrid(canvas, rect, m_settings, -1, m_settings->m_numbers);
        if (m_settings->m_vertGrid) {
            const int width = rect.right - rect.left;
            // s is the X value span of half the window. The trace mapping spreads m_scale * m_xs
            // over half of m_plotWidth, so the span is widened by width / m_plotWidth: 10 units
            // with 628 and 600 pixels give about 10.47.
            const double s = xTrace->m_scale * scale.m_xs * width / m_plotWidth;
            const double a = std::fabs(s);
            // The X value at the middle of the window, the same centre that DisplayXYTrace maps
            // to.
            double c = xTrace->m_scale * scale.m_xs * scale.m_xm + xTrace->m_mid;
            // A negative scale runs the axis backwards. The loop then works on negated values,
            // which still rise from left to right, and the label turns the sign back.
            if (s < 0)
                c = -c;
            // 2 * a / width is the value of one pixel, so the step is chosen for TranHorSize
            // pixels. NaN marks an unusable step and keeps the loop from starting.
            const double step = width > 0 && a > 0 ? GetScaleStep(2.0 * TranHorSize * a / width) : NAN;
            double value = std::isfinite(step) && step > 0 ? GetScaleStart(c - a, step) : NAN;
            // The limit of 200 also ends the loop when the step is too small to change value in
            // double precision.
            for (int lines = 0; std::isfinite(value) && value < c + a && lines < 200; ++lines, value += step) {
                const double v = IsTooSmall(value, step);
                const int x = toolline::Pixel(width * (v - c) * 0.5 / a + width / 2 + rect.left);
                DrawDotLine(canvas, x, rect.top, x, rect.bottom);
                if (!m_settings->m_numbers || x > rect.right)
                    continue;
                const AnsiString label = sprintf3(s < 0 ? -v : v, 10);
                const int w = canvas->TextWidth(label);
                // A label that would cross the right edge goes to the left of its line: with the
                // edge at 400, x = 380 and w = 30, 412 is too far and the text starts at 346.
                canvas->TextOut(x + 2 + w > rect.right ? x - 4 - w : x + 2, rect.bottom - 2 - m_margin, label);
            }
        }
    }
    const double instant = cursorOnly ? SelectedCursorAt() : 0;
    CData* xData = XYXData(xTrace, m_guiTran);
    if (xData && xData->m_count > 0) {
        const double from = m_settings->m_left, to = m_settings->m_right;
        int firstX = 0;
        double t0, v0;
        xData->GetDataAt(0, &t0, &v0, false);
        // Skips the samples before the window's left time. DisplayXYTraceData checks just the
        // upper limit while it walks the samples, so the lower one has to be settled here.
        if (t0 < from)
            firstX = std::max(0, xData->Find(from) + 1);
        // The X trace is left out, since against itself it would give a straight line.
        DrawToolTraces(
            canvas, cursorOnly, instant, [xTrace](const CTrace* t) { return t != xTrace; },
            [&](CTrace* t, double at) { DisplayXYTrace(canvas, t, xTrace, xData, from, to, firstX, cursorOnly, at); });
    }
    if (!cursorOnly)
        FinishToolPlot(canvas, rect);
}

// Computes the value to pixel mapping for one Y trace into the m_map members, then hands each of
// its data sets to the curve or cursor method. Both read those members, so they must run before
// the next trace overwrites them.
void TToolWinForm::DisplayXYTrace(ui::TCanvas* canvas, CTrace* yTrace, CTrace* xTrace, CData* xData, double from,
                                  double to, int firstX, bool cursorOnly, double instant)
{
    if (cursorOnly && !m_settings->m_cursors)
        return;
    const CScale& scale = *m_scale;
    const double W = m_plotWidth, H = m_plotHeight, m = m_margin;
    // With W = 600, m = 14, a scale product of 10 and zero mids, m_mapXScale is 30 and the offset
    // 314, so X = 5 lands on pixel 464.
    m_mapXScale = 0.5 * W / (xTrace->m_scale * scale.m_xs);
    m_mapXOffset = 0.5 * (W + 2 * m) - m_mapXScale * xTrace->m_mid - 0.5 * W * scale.m_xm;
    m_mapYScale = 0.5 * H / (yTrace->m_scale * scale.m_ys);
    // Y is subtracted from this offset when drawn, because pixels count downwards.
    m_mapYOffset = m_mapYScale * yTrace->m_mid + 0.5 * (H + 2 * m) + 0.5 * H * scale.m_ym;
    ForEachToolData(canvas, yTrace, true, [&](CData* yData) {
        if (cursorOnly)
            DisplayXYCurs(canvas, yTrace, xData, yData, instant);
        else
            DisplayXYTraceData(canvas, yTrace, xData, from, to, yData, firstX);
    });
}

// Time is the hidden parameter: each X sample gives an instant, and Y is looked up at that
// instant. Changes of Y between two X samples therefore do not show.
void TToolWinForm::DisplayXYTraceData(ui::TCanvas* canvas, CTrace* yTrace, CData* xData, double from, double to,
                                      CData* yData, int firstX)
{
    toolline::CToolPolyline line(canvas, m_doc && m_doc->m_advancedFormat, yTrace);
    const bool logic = yTrace->m_mode != tmAnalog;
    for (int i = firstX; i < xData->m_count; ++i) {
        double t, x, y;
        xData->GetDataAt(i, &t, &x, false);
        // Relies on the X samples being in time order.
        if (t > to)
            break;
        // An instant without a Y value adds no point.
        if (!yData->GetDataPoint(t, &y, logic))
            continue;
        line.Add({toolline::Pixel(m_mapXScale * x + m_mapXOffset), toolline::Pixel(m_mapYOffset - m_mapYScale * y)});
    }
    line.Finish();
    if (!yData->m_annotations)
        return;
    for (int k = 0; k < yData->m_annotations->GetAnnotationsSize(); ++k) {
        CAnnotation* a = yData->m_annotations->GetAnnotationAt(k);
        // Hidden first, so an annotation outside the time range or without an X or Y value does
        // not stay at an earlier anchor.
        a->m_show[3] = false;
        double x, y;
        if (a->m_t < from || a->m_t > to || !xData->GetDataPoint(a->m_t, &x, false) ||
            !yData->GetDataPoint(a->m_t, &y, logic))
            continue;
        a->m_anchor[CGuiTran::AnnotationPlace(3)] = {toolline::Pixel(m_mapXScale * x + m_mapXOffset), toolline::Pixel(m_mapYOffset - m_mapYScale * y)};
        a->m_show[3] = true;
    }
}

void TToolWinForm::DisplayXYCurs(ui::TCanvas* canvas, CTrace* yTrace, CData* xData, CData* yData, double instant)
{
    // An infinite instant means no new position: the cursor is drawn once more at the stored
    // place, which is then forgotten. A finite instant drops the old place without drawing there,
    // so a caller that needs that drawing must pass infinity first.
    if (std::isinf(instant)) {
        if (yData->m_xyCursValid)
            DrawToolCursor(canvas, yTrace, yData->m_xyCursPos);
        yData->m_xyCursValid = false;
        return;
    }
    yData->m_xyCursValid = false;
    double x, y;
    if (!xData->GetDataPoint(instant, &x, false) || !yData->GetDataPoint(instant, &y, yTrace->m_mode != tmAnalog))
        return;
    yData->m_xyCursPos = {toolline::Pixel(m_mapXScale * x + m_mapXOffset), toolline::Pixel(m_mapYOffset - m_mapYScale * y)};
    yData->m_xyCursValid = true;
    DrawToolCursor(canvas, yTrace, yData->m_xyCursPos);
}
