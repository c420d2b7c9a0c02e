// What the XY, eye, Smith, Nyquist and histogram plots share: the canvas
// they start from, the data sets of a trace they draw and the view's
// selected cursor.
#include "ToolWin.h"

#include "Canvas.h"
#include "Data.h"
#include "GraphDraw.h"
#include "ToolPolyline.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "SmithGeometry.h"
#include "ToolRuns.h"
#include "Trace.h"
#include "Traces.h"
#include "TranCurs.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Gives every plot the same font, pen and brush, and measures the font. Callers work out their
// plot sizes from m_fontHeight and m_margin, so it has to come first in a pass; the font is set
// before it is measured.
void TToolWinForm::PrepareToolCanvas(ui::TCanvas* canvas, const TRect& rect, bool fill)
{
    canvas->font = TranFont;
    canvas->font.height = 2 * TranFont.size;
    canvas->font.color = _black_(TranFont.color);
    canvas->pen.color = _gray_(TranGridColor);
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Dot;
    canvas->pen.mode = ui::TPenMode::Copy;
    canvas->brush.color = _white_(TranBckColor);
    canvas->brush.style = ui::TBrushStyle::Solid;
    if (fill)
        canvas->FillRect(rect);
    canvas->transparentText = true;
    // At least 1, so that the sizes derived from it stay positive. A height of 14 gives a margin
    // of 16.
    m_fontHeight = std::max(1, canvas->TextHeight("0"));
    m_margin = m_fontHeight + 2;
}

void TToolWinForm::DrawToolTexts(ui::TCanvas* canvas, const TRect& rect)
{
    // The pen may still be dotted from PrepareToolCanvas or the grid, so solid styles are set
    // again for the texts and the legend.
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->brush.style = ui::TBrushStyle::Solid;
    m_settings->DrawTexts(canvas);
    if (m_settings->m_legend && m_doc && m_traces)
        m_settings->DrawLegend(canvas, m_doc, rect, m_traces);
}

// Cursor 1 counts if it is active; in every other case the answer is cursor 2's position, without
// a check that it is active. Without a view the result is 0.
double TToolWinForm::SelectedCursorAt() const
{
    if (!m_guiTran)
        return 0;
    return m_guiTran->m_cursor1->m_active ? m_guiTran->m_cursor1->m_pos : m_guiTran->m_cursor2->m_pos;
}

// Calls display for each trace that both the window and the caller's own test let through, in the
// order DrawOrder gives.
void TToolWinForm::DrawToolTraces(ui::TCanvas* canvas, bool cursorOnly, double at,
                                  const std::function<bool(const CTrace*)>& shown,
                                  const std::function<void(CTrace*, double)>& display)
{
    canvas->pen.style = ui::TPenStyle::Solid;
    const CWinSettings* settings = m_settings;
    for (CTrace* t : toolruns::DrawOrder(m_traces, [&](const CTrace* c) { return settings->ShowTrace(c) && shown(c); })) {
        // In a cursor pass each trace gets two calls. The infinite one deals with the mark stored
        // by the pass before, while its position is still known; the second places the new mark
        // and overwrites that position.
        if (cursorOnly)
            display(t, std::numeric_limits<double>::infinity());
        display(t, at);
    }
}

void TToolWinForm::FinishToolPlot(ui::TCanvas* canvas, const TRect& rect)
{
    // Comes after the traces because their drawing sets the anchors and show flags of the
    // annotations.
    if (m_settings->m_annotations && m_guiTran)
        m_guiTran->DrawAnnotations(canvas, m_settings, 0, -1, nullptr);
    DrawToolTexts(canvas, rect);
}

// Drops the stored cursor marks of every data set without drawing. The next infinite call then
// finds nothing valid and draws no mark from an earlier picture.
void TToolWinForm::ForgetToolMarks()
{
    if (!m_traces)
        return;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        const CTrace* t = m_traces->At(i);
        for (int k = 0; t && k < t->GetDataSize(); ++k)
            if (CData* d = t->GetDataAt(k))
                d->m_xyCursValid = d->m_edCursValid = d->m_ahCursValid = d->m_nyCursValid = d->m_smithCursValid = false;
    }
}

// A cursor pass notes the cursor's position in m_toolCursorAt and returns it. A full pass resets
// the chart extremes to NaN for ChartWiden to fill and returns 0, which its drawing does not use.
double TToolWinForm::StartChartPass(bool cursorOnly)
{
    if (cursorOnly)
        return m_toolCursorAt = SelectedCursorAt();
    m_chartXMin = m_chartXMax = m_chartYMin = m_chartYMax = std::numeric_limits<double>::quiet_NaN();
    return 0;
}

// Picks the data sets of a trace to draw and sets the canvas colour for each before calling draw.
// Other runs come first and the selected run last, so that it lies on top.
void TToolWinForm::ForEachToolData(ui::TCanvas* canvas, CTrace* trace, bool lastFirst,
                                   const std::function<void(CData*)>& draw)
{
    canvas->pen.width = trace->m_width;
    // The font takes the colour too, so text written by the callback matches its trace.
    auto colour = [canvas](TColor c) {
        canvas->pen.color = c;
        canvas->font.color = c;
    };
    // A data set under the id -1 is drawn alone and without regard to the runs, even when there is
    // no view.
    if (CData* opened = trace->GetData(-1)) {
        colour(_black_(trace->m_color));
        draw(opened);
        return;
    }
    if (!m_guiTran)
        return;
    const int shown = m_guiTran->m_shownRun;
    auto drawn = [&](const CData* data) {
        // Runs other than 0 need a trace that has m_storage set; a run without a storage record
        // counts as shown.
        if (data->m_runId != 0 && !trace->m_storage)
            return false;
        const SStorage* record = m_tran ? m_tran->GetStorage(data->m_runId) : nullptr;
        return !record || record->shown;
    };
    if (m_guiTran->m_storageMode > smSelected) {
        const int n = trace->GetDataSize();
        for (int k = 0; k < n; ++k) {
            // For three data sets lastFirst visits 2, 1, 0 instead of 0, 1, 2, which decides which
            // of the other runs ends up on top.
            CData* data = trace->GetDataAt(lastFirst ? n - 1 - k : k);
            if (!data || data->m_runId == shown || data->m_runId < 0 || !drawn(data))
                continue;
            colour(m_guiTran->m_storageMode == smDimmed ? _black_(TranDimmedColor) : _black_(trace->m_color));
            draw(data);
        }
    }
    CData* data = trace->GetData(shown);
    if (data && drawn(data)) {
        colour(_black_(trace->m_color));
        draw(data);
    }
}

namespace {

// The index a chart's walk starts at: the point at or before from; -1 when
// nothing lies in the interval.
int ChartFirstIndex(const CData* data, double from)
{
    if (data->m_count <= 0)
        return -1;
    const int i = std::max(0, data->Find(from));
    double f, m, ph;
    data->GetFreqDataAt(i, &f, &m, &ph);
    // The last point lies before the interval, so there is nothing to walk. With points at 1, 10
    // and 100, a from of 200 gives -1, while 50 starts at the point at 10, so that the line enters
    // from outside.
    if (i == data->m_count - 1 && f < from)
        return -1;
    return i;
}

// NaN in lo or hi means no value yet, and the explicit tests let the first one in; plain
// comparisons with NaN would keep it out for good.
void ChartWiden(double& lo, double& hi, double v)
{
    if (std::isnan(lo) || v < lo)
        lo = v;
    if (std::isnan(hi) || v > hi)
        hi = v;
}

}  // namespace

namespace {

using ChartComplex = std::function<bool(double mag, double phaseDeg, double& re, double& im)>;
using ChartPlane = std::function<TPoint(double re, double im)>;

// Draws one data set as a line through the complex plane, widens the window's chart extremes and
// places the annotations. The complex function turns magnitude and phase into a point and may
// refuse; pixel maps that point to the canvas.
void ChartData(TToolWinForm* w, ui::TCanvas* canvas, CTrace* trace, double from, double to, CData* data, int kind,
               const ChartComplex& complex, const ChartPlane& pixel)
{
    const int first = ChartFirstIndex(data, from);
    if (first < 0)
        return;
    const bool advanced = w->m_doc && w->m_doc->m_advancedFormat;
    toolline::CToolPolyline line(canvas, advanced, trace);
    TPoint last{};
    for (int i = first; i < data->m_count; ++i) {
        double f, mag, ph, re, im;
        data->GetFreqDataAt(i, &f, &mag, &ph);
        // The walk ends at the first point past to, so unlike at the left end the line does not
        // run beyond the interval.
        if (f > to)
            break;
        if (!complex(mag, ph, re, im)) {
            // The line is interrupted at a point without a usable value, so its neighbours are not
            // joined across the gap.
            line.Break();
            continue;
        }
        ChartWiden(w->m_chartXMin, w->m_chartXMax, re);
        ChartWiden(w->m_chartYMin, w->m_chartYMax, im);
        last = pixel(re, im);
        line.Add(last);
    }
    line.Finish();
    // A set of one point makes no segment, so it is drawn as a dot or with the trace's marker.
    // Finish comes first, so that the number of points drawn is final.
    if (data->m_count == 1 && line.Drawn() == 1) {
        if (advanced && trace->m_marker > 0)
            DrawDataPoint(canvas, last.x, last.y, trace->m_width, trace->m_markerStyle, trace->m_markerSize);
        else
            DrawDataPoint(canvas, last.x, last.y, trace->m_phaseWidth, -1, 0);
    }
    if (!data->m_annotations)
        return;
    const int place = CGuiTran::AnnotationPlace(kind);
    for (int k = 0; k < data->m_annotations->GetAnnotationsSize(); ++k) {
        CAnnotation* a = data->m_annotations->GetAnnotationAt(k);
        // Hidden until all tests pass, so an annotation outside the interval or without a usable
        // value does not keep showing at an old anchor.
        a->m_show[kind] = false;
        double mag, phase, re, im;
        if (a->m_t < from || a->m_t > to || !data->GetFreqDataPointFormula(a->m_t, &mag, &phase, 1) ||
            !complex(mag, phase, re, im))
            continue;
        a->m_anchor[place] = pixel(re, im);
        a->m_show[kind] = true;
    }
}

// Follows the same pair of calls as the eye diagram's cursor: an infinite frequency redraws the
// stored mark and drops it, a finite one places a new mark. Both valid and pos refer to fields of
// the data set, which carry the mark over to the next pass.
void ChartCurs(TToolWinForm* w, ui::TCanvas* canvas, CTrace* trace, CData* data, double freq, bool& valid, TPoint& pos,
               const ChartComplex& complex, const ChartPlane& pixel)
{
    if (std::isinf(freq)) {
        if (valid)
            w->DrawToolCursor(canvas, trace, pos);
        valid = false;
        return;
    }
    valid = false;
    const int i = data->Find(freq);
    if (i < 0)
        return;
    double f, mag, ph, re, im;
    data->GetFreqDataAt(i, &f, &mag, &ph);
    // The mark sits on a stored point and is not interpolated. Past the last one there is none:
    // with data up to 100, a cursor at 150 gets no mark.
    if ((i == data->m_count - 1 && freq > f) || !complex(mag, ph, re, im))
        return;
    pos = pixel(re, im);
    valid = true;
    w->DrawToolCursor(canvas, trace, pos);
}

}  // namespace

// Serves both the Smith and the Nyquist chart. It picks the conversion and the pixel mapping by
// the kind of window and leaves the walk and the cursor to the shared functions.
void TToolWinForm::DisplayChartTrace(ui::TCanvas* canvas, CTrace* trace, double from, double to, bool cursorOnly,
                                     double freq)
{
    if (cursorOnly && !m_settings->m_cursors)
        return;
    const bool smithChart = m_kind == 11;
    // Without a document the Smith chart takes 50 as its reference impedance.
    const double z0 = m_doc ? m_doc->m_smithZ0 : 50;
    const int type = trace->m_type;
    const ChartComplex complex = [smithChart, type, z0](double mag, double ph, double& re, double& im) {
        if (smithChart)
            return smith::Gamma(type, mag, ph, z0, re, im);
        // Phase comes in degrees. Magnitude 2 at 90 degrees gives 0 and 2; magnitude 1 at 180
        // degrees gives -1 and 0, the critical point of the Nyquist plot.
        const double a = ph * smith::kPi / 180;
        re = mag * std::cos(a);
        im = mag * std::sin(a);
        return std::isfinite(re) && std::isfinite(im);
    };
    const ChartPlane pixel = [this, smithChart](double re, double im) {
        return smithChart ? SmithPoint(re, im) : NyPoint(re, im);
    };
    ForEachToolData(canvas, trace, false, [&](CData* data) {
        // Taken as references, so that ChartCurs writes the mark back into the data set, in fields
        // kept apart for the two charts.
        bool& valid = smithChart ? data->m_smithCursValid : data->m_nyCursValid;
        TPoint& pos = smithChart ? data->m_smithCursPos : data->m_nyCursPos;
        if (cursorOnly)
            ChartCurs(this, canvas, trace, data, freq, valid, pos, complex, pixel);
        else
            ChartData(this, canvas, trace, from, to, data, m_kind, complex, pixel);
    });
}
