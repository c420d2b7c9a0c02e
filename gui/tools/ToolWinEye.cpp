// The eye diagram: each shown transient trace folded at the window's
// width, successive periods over each other.
#include "ToolWin.h"

#include "Canvas.h"
#include "Data.h"
#include "Drawing.h"
#include "EyeFold.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "ScaleSteps.h"
#include "ToolPolyline.h"
#include "Trace.h"
#include "Traces.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The data set's points as the folding reads them.
class CEyeDataSource : public eyefold::ISource {
public:
    // The data set is borrowed, not copied; it must outlive the source, which DisplayEDTraceData
    // keeps only for the length of one fold.
    CEyeDataSource(const CData* data, bool logic) : m_data(data), m_logic(logic) {}
    int Count() const override { return m_data->m_count; }
    void At(int i, double& t, double& y) const override { m_data->GetDataAt(i, &t, &y, m_logic); }

private:
    const CData* m_data;
    bool m_logic;
};

// The folding drawn with the trace's style.
class CEyeCanvasSink : public eyefold::ISink {
public:
    CEyeCanvasSink(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace) : m_pen(canvas, advancedFormat, trace) {}
    void Move(int x, int y) override { m_pen.MoveTo(x, y); }
    void Line(int x, int y) override { m_pen.LineTo(x, y); }
    void Marker(int x, int y) override { m_pen.Marker(x, y); }
    bool Markers() const { return m_pen.Style().marker == 1; }

private:
    toolline::CStyledPen m_pen;
};

}  // namespace

// Runs either as a full pass, with background, grid, traces and texts, or as a cursor pass that
// changes only the cursor marks on the picture already there. Both passes set the plot size anew,
// since the mapping in DisplayEDTrace is derived from it.
void TToolWinForm::DrawEDToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly)
{
    PrepareToolCanvas(canvas, rect, !cursorOnly);
    if (!m_scale)
        return;
    const CScale& scale = *m_scale;
    const double T = scale.m_screen;
    // A width that is not positive comes only from a file: no folding.
    if (!(T > 0) || !std::isfinite(T)) {
        // The texts and the legend are still drawn in the full pass, so a window that cannot fold
        // is not left blank.
        if (!cursorOnly)
            DrawToolTexts(canvas, rect);
        return;
    }
    // The fold takes the full width, while the height gives up two text rows and 4 pixels: a
    // bottom of 300 with a font height of 14 leaves 268.
    m_plotWidth = std::max(1, rect.right);
    m_plotHeight = rect.bottom - (2 * m_fontHeight + 4);
    if (m_plotHeight <= 0)
        m_plotHeight = 1;
    if (!cursorOnly) {
        if (m_settings->m_horGrid && m_doc)
            m_doc->DrawTranGrid(canvas, rect, m_settings, -1, m_settings->m_numbers);
        // The step is sought for the time that TranVertSize pixels cover. If that were 50 on a
        // width of 500, a window of 1 ms would ask for 0.1 ms. Without a width the NAN fails the
        // test below and no lines are drawn.
        const double step = rect.right > 0 ? GetScaleStep(TranVertSize * T / rect.right) : NAN;
        if (m_settings->m_vertGrid && std::isfinite(step) && step > 0) {
            double v = 0;
            // The line limit ends the loop even when the step is tiny against the window's width.
            for (int lines = 0; v < T && lines < 100; ++lines, v += step) {
                const double value = IsTooSmall(v, step);
                const int x = toolline::Pixel(rect.right * value / T);
                if (x > 0)
                    DrawDotLine(canvas, x, rect.top, x, rect.bottom);
                if (!m_settings->m_numbers)
                    continue;
                const AnsiString label = sprintf3(value, 12);
                // A label that would run into the right edge is dropped, which also leaves room
                // there for the window's end value.
                if (x + canvas->TextWidth(label) < rect.right - 2)
                    canvas->TextOut(x + 4, rect.bottom - 2 - m_margin, label);
            }
        }
        if (m_settings->m_vertGrid && m_settings->m_numbers) {
            canvas->TextOut(4, rect.bottom - 2 - m_margin, "0");
            const AnsiString end = sprintf3(T, 10);
            canvas->TextOut(rect.right - 4 - canvas->TextWidth(end), rect.bottom - 2 - m_margin, end);
        }
    }
    // The full pass has no use for an instant, as DisplayEDTrace passes it on only to the cursor
    // drawing.
    const double instant = cursorOnly ? SelectedCursorAt() : 0;
    const double from = m_settings->m_left, to = m_settings->m_right;
    DrawToolTraces(
        canvas, cursorOnly, instant, [](const CTrace*) { return true; },
        [&](CTrace* t, double at) { DisplayEDTrace(canvas, t, from, to, cursorOnly, at); });
    if (!cursorOnly)
        FinishToolPlot(canvas, rect);
}

void TToolWinForm::DisplayEDTrace(ui::TCanvas* canvas, CTrace* trace, double from, double to, bool cursorOnly,
                                  double instant)
{
    if (cursorOnly && !m_settings->m_cursors)
        return;
    const CScale& scale = *m_scale;
    const double H = m_plotHeight;
    m_mapXScale = m_plotWidth / scale.m_screen;
    m_mapXOffset = 0;
    // The middle of the trace goes to the middle of the plot, shifted by m_ym. With H 200, margin
    // 16, scale 2, m_ys 4, m_ym 0 and a middle of 5, the factor is -12.5 and the offset 178.5: a
    // value of 5 lands on row 116, and 13 on row 16, the top.
    m_mapYScale = -0.5 * H / (trace->m_scale * scale.m_ys);
    m_mapYOffset = 0.5 * H * scale.m_ym + 0.5 * H + m_margin - m_mapYScale * trace->m_mid;
    ForEachToolData(canvas, trace, false, [&](CData* data) {
        if (cursorOnly)
            DisplayEDCurs(canvas, trace, data, instant);
        else
            DisplayEDTraceData(canvas, trace, data, from, to);
    });
}

// Folds one data set between from and to and then places its annotations. The mapping fields must
// already be set for this trace, as DisplayEDTrace does just before.
void TToolWinForm::DisplayEDTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data, double from, double to)
{
    const bool logic = trace->m_mode != tmAnalog;
    const bool advanced = m_doc && m_doc->m_advancedFormat;
    CEyeCanvasSink sink(canvas, advanced, trace);
    eyefold::SParams p;
    p.T = m_scale->m_screen;
    p.s = m_scale->m_start;
    p.kx = m_mapXScale;
    p.ky = m_mapYScale;
    p.oy = m_mapYOffset;
    p.W = m_plotWidth;
    p.markers = sink.Markers();
    p.markerSize = GetTraceMarkerSize(advanced, trace, false);
    p.to = to;
    const CEyeDataSource source(data, logic);
    // A negative index from Find is raised to 0, so the fold starts with the first point when the
    // interval begins ahead of the data.
    eyefold::Fold(p, source, std::max(0, data->Find(from)), sink);
    if (!data->m_annotations)
        return;
    const int place = CGuiTran::AnnotationPlace(4);
    for (int k = 0; k < data->m_annotations->GetAnnotationsSize(); ++k) {
        CAnnotation* a = data->m_annotations->GetAnnotationAt(k);
        // Cleared before the tests, so an annotation outside the interval or without a value there
        // does not stay visible at an old anchor.
        a->m_show[4] = false;
        double y;
        if (a->m_t < from || a->m_t > to || !data->GetDataPoint(a->m_t, &y, logic))
            continue;
        // Folded with the same start and width as the trace, so the anchor falls on the drawn
        // curve.
        const double d = eyefold::Folded(a->m_t, p.s, p.T);
        a->m_anchor[place] = {toolline::Pixel(p.kx * d), toolline::Pixel(p.ky * y + p.oy)};
        a->m_show[4] = true;
    }
}

// Works in pairs of calls made by DrawToolTraces. An infinite instant draws the mark once more at
// its stored place and forgets it; the call with the real instant then finds, stores and draws the
// new one.
void TToolWinForm::DisplayEDCurs(ui::TCanvas* canvas, CTrace* trace, CData* data, double instant)
{
    if (std::isinf(instant)) {
        if (data->m_edCursValid)
            DrawToolCursor(canvas, trace, data->m_edCursPos);
        data->m_edCursValid = false;
        return;
    }
    // Invalid until a value is found. If the lookup fails, the next infinite call has no mark to
    // draw.
    data->m_edCursValid = false;
    double y;
    if (!data->GetDataPoint(instant, &y, trace->m_mode != tmAnalog))
        return;
    const double d = eyefold::Folded(instant, m_scale->m_start, m_scale->m_screen);
    data->m_edCursPos = {toolline::Pixel(m_mapXScale * d), toolline::Pixel(m_mapYScale * y + m_mapYOffset)};
    data->m_edCursValid = true;
    DrawToolCursor(canvas, trace, data->m_edCursPos);
}
