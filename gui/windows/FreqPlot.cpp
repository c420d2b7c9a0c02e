// The AC plot in one pass: the magnitude pane and, by the document's phase
// mode, the phase in it or in a pane of its own below a divider; grids,
// the traces of every shown run point by point, annotations, texts and the
// legend. The pass touches no control: it leaves what the controls are to
// show in the form's fields.

#include "FreqWin.h"

#include "Annotation.h"
#include "Data.h"
#include "Drawing.h"
#include "Globals.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Scale.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The phase's degrees-to-radians constant as the AC window has always used it.
constexpr double kPhasePi = 3.14159265358;
// Values a logarithmic axis cannot show.
constexpr double kLogFloor = 1e-30;
// Index of this window's entry in an annotation's m_show array. SaveFreqImage hands the same
// number to the print form as m_winKind.
constexpr int kWindowKind = 9;

// A finite pixel coordinate within the screen limits, clamped before the
// conversion.
int Pixel(double v, int low, int high)
{
    // The clamp runs in double because converting a double outside the range of int is undefined.
    // std::max(low, high) keeps the rule of std::clamp that its lower bound is not above the
    // upper. A NaN would pass straight through, so callers test for it first.
    return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(std::max(low, high))));
}

// NaN and infinities land on the left screen limit here, while DrawCurve drops such points before
// it calls Pixel itself.
int PixelX(double v)
{
    return std::isfinite(v) ? Pixel(v, ScreenMinX, ScreenMaxX) : ScreenMinX;
}

int PixelY(double v)
{
    return std::isfinite(v) ? Pixel(v, ScreenMinY, ScreenMaxY) : ScreenMinY;
}

}  // namespace

// ---- geometry and mappings ----------------------------------------------------------------

namespace freqplot {

SLayout Layout(const TRect& rect, int phaseMode, double ratio, int panelHeight)
{
    SLayout l;
    l.magRect = l.phaseRect = rect;
    if (phaseMode == 2) {
        // A ratio from a file that is no number puts the divider at the top.
        const double y = std::isfinite(ratio) ? std::clamp(rect.bottom * ratio, 0.0, double(rect.bottom)) : 0.0;
        l.splitY = static_cast<int>(y);
        // The divider's own row belongs to neither pane. At ratio 0 the magnitude pane ends at -1,
        // which is why DrawFreqPlot forces its heights to at least 1.
        l.magRect.bottom = l.splitY - 1;
        l.phaseRect.top = l.splitY + 1;
        l.vertTop = 0;
        l.vertHeight = l.splitY;
        l.phaseTop = l.splitY;
        l.phaseHeight = std::max(0, panelHeight - l.splitY);
        l.phaseEnabled = true;
    } else {
        l.vertTop = 0;
        l.vertHeight = panelHeight;
        l.phaseTop = panelHeight;
        l.phaseHeight = 0;
        l.phaseEnabled = false;
    }
    return l;
}

// Solves x = gain * u + offset so that the left edge falls on 0 and the right edge on the given
// pixel; u is log10(f) on a logarithmic axis. For 10 to 1000 over 800 pixels the gain is 400 and
// the offset -400, so 100 lands at 400. On false the map is untouched, and the caller goes on with
// the mapping it had.
bool FreqMap(const CScale& scale, int right, SMap& map)
{
    if (scale.m_left == scale.m_right)
        return false;
    if (scale.m_hlog) {
        map.gain = right / (std::log10(scale.m_right) - std::log10(scale.m_left));
        map.offset = -map.gain * std::log10(scale.m_left);
    } else {
        map.gain = right / (scale.m_right - scale.m_left);
        map.offset = -map.gain * scale.m_left;
    }
    return true;
}

// Puts the middle of the scale at bottom / 2 and spreads the range over h, leaving the rest of the
// pane as margin for text. The gain is negative because pixels grow downwards.
bool MagMap(const CScale& scale, int h, int bottom, SMap& map)
{
    if (scale.m_top == scale.m_bot)
        return false;
    // The limits are plain values but the curve arrives in dB, hence the factor 20. With top 10,
    // bottom 0.1, h 400 and a pane bottom of 440 the gain is -10 pixels per dB and the offset 220,
    // so 20 dB lands at 20 and -20 dB at 420.
    if (scale.m_vlog) {
        map.gain = (-h / 20.0) / (std::log10(scale.m_top) - std::log10(scale.m_bot));
        map.offset = bottom / 2.0 - 20 * (std::log10(scale.m_top) + std::log10(scale.m_bot)) * map.gain / 2;
    } else {
        map.gain = -h / (scale.m_top - scale.m_bot);
        map.offset = bottom / 2.0 - (scale.m_top + scale.m_bot) * map.gain / 2;
    }
    return true;
}

// Works like MagMap but centres on the pane's own top and bottom, because in mode 2 the pane
// starts below the divider. For 180 to -180 degrees, h 180 and a pane from 301 to 500 the gain is
// -0.5 and the offset 400.5.
bool PhaseMap(const CScale& scale, int h, const TRect& pane, SMap& map)
{
    // As the other mappings: no division by a range of zero width.
    if (scale.m_pht == scale.m_phb)
        return false;
    map.gain = -h / (scale.m_pht - scale.m_phb);
    map.offset = (pane.top + pane.bottom) / 2.0 - (scale.m_pht + scale.m_phb) * map.gain / 2;
    return true;
}

// Gives 0 when the view ends where the data begins and 1000 when it starts where the data ends.
// Data from 0 to 100 seen from 40 to 60 gives 1000 * 60 / (100 + 20) = 500. On false the position
// is left as it was.
bool HorBarPosition(const CScale& scale, double lo, double hi, int& position)
{
    // An unordered or NaN range counts as empty. The branches below then widen it, to six decades
    // above kLogFloor or to one unit, so the divisor does not lose its data part.
    if (std::isnan(lo) || std::isnan(hi) || lo > hi)
        lo = hi = 0;
    double p = 0;
    if (scale.m_hlog) {
        const double low = std::max(kLogFloor, lo);
        const double high = hi > low ? hi : low * 1e6;
        if (scale.m_left <= 0 || scale.m_right <= 0)
            return false;
        const double a = std::log10(scale.m_left), b = std::log10(scale.m_right);
        p = 1000 * (b - std::log10(low)) / ((std::log10(high) - std::log10(low)) + (b - a));
    } else {
        const double high = hi > lo ? hi : lo + 1;
        p = 1000 * (scale.m_right - lo) / ((high - lo) + (scale.m_right - scale.m_left));
    }
    if (!std::isfinite(p))
        return false;
    // Far outside the bar's range it shows the nearer end all the same.
    position = static_cast<int>(std::clamp(p, -1e9, 1e9));
    return true;
}

}  // namespace freqplot

// ---- the pass -------------------------------------------------------------------------------

void TFreqWinForm::DrawFreqPlot(ui::TCanvas* canvas, const TRect& rect)
{
    m_calls.Record("DrawFreqPlot");
    // The plot needs the document, view, settings, scale and traces together, so one null pointer
    // ends the pass before anything is drawn.
    if (!canvas || !m_doc || !m_guiTran || !m_winSettings || !m_scale || !m_traces)
        return;
    CWinSettings* settings = m_winSettings;
    m_magRect = m_phaseRect = rect;

    canvas->pen.color = _gray_(TranGridColor);
    canvas->pen.width = 1;
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->pen.mode = ui::TPenMode::Copy;
    canvas->brush.color = _white_(TranBckColor);
    canvas->brush.style = ui::TBrushStyle::Solid;
    canvas->transparentText = true;
    canvas->FillRect(rect);

    ui::FontSpec font = TranFont;
    font.color = _black_(TranFont.color);
    // The line height follows from this: a size of 8 gives a font height of 16 and a line height
    // of 18. Two such lines are kept out of the height that traces may use.
    font.height = 2 * TranFont.size;
    canvas->font = font;
    m_lineHeight = std::abs(font.height) + 2;

    const int mode = m_doc->m_freqPhase;
    // The bars are measured against VertPanel rather than the canvas rectangle, because they stand
    // in that panel. ApplyPlotGeometry moves the real bars later from the fields filled here.
    const freqplot::SLayout l = freqplot::Layout(rect, mode, m_doc->m_freqPhaseRatio, VertPanel->height());
    m_magRect = l.magRect;
    m_phaseRect = l.phaseRect;
    m_splitY = l.splitY;
    m_vertBarTop = l.vertTop;
    m_vertBarHeight = l.vertHeight;
    m_phaseBarTop = l.phaseTop;
    m_phaseBarHeight = l.phaseHeight;
    m_phaseBarEnabled = l.phaseEnabled;
    if (mode == 2)
        DrawSplitter(canvas, rect, m_splitY);

    canvas->pen.style = ui::TPenStyle::Dot;
    canvas->pen.color = _gray_(TranGridColor);
    // At least 1, so that a pane squeezed to nothing still has a usable height.
    m_magHeight = std::max(m_magRect.bottom - m_magRect.top - 2 * m_lineHeight, 1);
    m_phaseHeight = std::max(m_phaseRect.bottom - m_phaseRect.top - 2 * m_lineHeight, 1);
    m_plotWidth = std::max(rect.right - rect.left, 1);

    if (settings->m_horGrid) {
        // The frequency labels stand at the magnitude area's foot in every
        // mode (in mode 2 above the divider): its labels keep clear of them.
        m_doc->DrawACGrid(canvas, m_magRect, settings, true, settings->m_numbers);
        m_doc->DrawACPhaseGrid(canvas, m_phaseRect, settings, mode, settings->m_numbers);
    }
    if (settings->m_vertGrid)
        m_doc->DrawACVertGrid(canvas, rect, settings, mode == 2 ? m_magRect.bottom : -1, settings->m_numbers);

    // The grids were drawn with a dotted pen, so the solid style is put back before the curves.
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->brush.color = _white_(TranBckColor);
    canvas->transparentText = true;

    // Selected traces last, so that they lie on top; within each group the
    // first of the list.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = m_traces->GetSize() - 1; i >= 0; --i) {
            CTrace* t = m_traces->At(i);
            // Pass 0 takes the unselected traces and pass 1 the selected ones. The list is walked
            // backwards because what is drawn later covers what came before.
            if (t->m_plot && t->m_selected == (pass == 1))
                DisplayTrace(canvas, t);
        }

    if (settings->m_annotations) {
        const CClipRegion clip(canvas, m_magRect);
        m_guiTran->DrawAnnotations(canvas, settings, 0, 0, nullptr);
    }
    if (m_guiTran->m_tableCursors)
        m_guiTran->DrawTableCursors(canvas, rect, 0, 0, 0);
    // DisplayTrace changes the font colour to that of each trace it draws, so the plot's font is
    // set again for texts and legend.
    canvas->font = font;
    settings->DrawTexts(canvas);
    if (settings->m_legend)
        settings->DrawLegend(canvas, m_doc, rect, m_traces);
}

void TFreqWinForm::DisplayTrace(ui::TCanvas* canvas, CTrace* trace)
{
    m_calls.Record("DisplayTrace");
    if (!canvas || !trace || !m_scale || !m_guiTran)
        return;
    trace->m_hlog = m_scale->m_hlog;
    trace->m_vlog = m_scale->m_vlog;
    trace->m_db = m_scale->m_db;
    canvas->pen.width = trace->m_width;
    auto colour = [&](TColor c) {
        canvas->pen.color = c;
        canvas->font.color = c;
    };
    // Data held under -1 replaces the runs: it is drawn alone, without looking at the storage
    // mode.
    if (CData* opened = trace->GetData(-1)) {
        colour(_black_(trace->m_color));
        DisplayTraceData(canvas, trace, opened);
        return;
    }
    const CGuiTran* view = m_guiTran;
    const int shown = view->m_shownRun;
    // A run other than 0 is drawn only for a trace with m_storage set. If the run has a storage
    // record, its shown flag decides as well; a run without a record is drawn.
    auto drawn = [&](const CData* data) {
        if (data->m_runId != 0 && !trace->m_storage)
            return false;
        const SStorage* record = m_tran ? m_tran->GetStorage(data->m_runId) : nullptr;
        return !record || record->shown;
    };
    // The other runs come first and the shown run is skipped here, so that it is drawn once,
    // afterwards, on top of them.
    if (view->m_storageMode > smSelected) {
        for (int i = trace->GetDataSize() - 1; i >= 0; --i) {
            CData* data = trace->GetDataAt(i);
            if (!data || data->m_runId == shown || !drawn(data))
                continue;
            colour(view->m_storageMode == smDimmed ? _black_(TranDimmedColor) : _black_(trace->m_color));
            DisplayTraceData(canvas, trace, data);
        }
    }
    CData* data = trace->GetData(shown);
    if (data && drawn(data)) {
        colour(_black_(trace->m_color));
        DisplayTraceData(canvas, trace, data);
    }
}

void TFreqWinForm::DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data)
{
    m_calls.Record("DisplayTraceData");
    if (!canvas || !trace || !data || !m_scale || !m_doc)
        return;
    const CScale& scale = *m_scale;
    // A height of 0 is allowed here: the gain becomes 0 and the curve collapses onto the pane's
    // middle line.
    const int h = std::max(m_magRect.bottom - m_magRect.top - 2 * m_lineHeight, 0);

    // Starts from the trace's last mapping, which survives if the scale's two limits are equal.
    freqplot::SMap x{trace->m_xGain, trace->m_xOffset};
    freqplot::FreqMap(scale, m_magRect.right, x);
    trace->m_xGain = x.gain;
    trace->m_xOffset = x.offset;
    freqplot::SMap y{trace->m_yGain, trace->m_yOffset};
    freqplot::MagMap(scale, h, m_magRect.bottom, y);
    trace->m_yGain = y.gain;
    trace->m_yOffset = y.offset;
    // Starts one point before the one found for the left edge, so that the line can enter the pane
    // from outside; the index does not go below 0.
    const int start = std::max(data->Find(scale.m_left) - 1, 0);

    {
        const CClipRegion clip(canvas, m_magRect);
        DrawCurve(canvas, trace, data, start, false);
    }

    // Annotation anchors, for drawing and dragging them.
    if (data->m_annotations) {
        for (int i = 0; i < data->m_annotations->GetAnnotationsSize(); ++i) {
            CAnnotation* a = data->m_annotations->GetAnnotationAt(i);
            a->m_show[kWindowKind] = true;
            const double u = scale.m_hlog ? std::log10(a->m_t) : a->m_t;
            a->m_anchor[0].x = PixelX(x.gain * u + x.offset);
            double value = 0, dB = 0, phase = 0;
            // The x of the anchor is already set at this point. Without a value at that frequency
            // y keeps its former position and the annotation is marked detached.
            if (!data->GetFreqDataPoint(a->m_t, &value, &dB, &phase)) {
                a->m_detached = true;
                continue;
            }
            a->m_detached = false;
            const double w = scale.m_vlog ? dB : value;
            a->m_anchor[0].y = PixelY(y.gain * w + y.offset);
        }
    }

    // Phase is drawn only for magnitude-and-phase output and not for VSWR. The mapping is kept in
    // the form rather than the trace, as the traces share one phase scale.
    if (m_doc->m_freqPhase > 0 && trace->m_type != ttVSWR && trace->m_acOutput == acMagPhase) {
        canvas->pen.width = trace->m_phaseWidth;
        const CClipRegion clip(canvas, m_phaseRect);
        freqplot::SMap p{m_phaseGain, m_phaseOffset};
        freqplot::PhaseMap(scale, m_phaseHeight, m_phaseRect, p);
        m_phaseGain = p.gain;
        m_phaseOffset = p.offset;
        DrawCurve(canvas, trace, data, start, true);
        canvas->pen.width = trace->m_width;
    }
}

// Walks the samples from start, turns them into pixels and joins them, leaving out points too
// close to the last one drawn. A point held back this way is drawn only if the piece ends with it.
void TFreqWinForm::DrawCurve(ui::TCanvas* canvas, CTrace* trace, CData* data, int start, bool phase)
{
    const bool advanced = m_doc->m_advancedFormat;
    SDrawStyle style;
    DrawStyleInit(&style, advanced, trace, phase);
    const int m = GetTraceMarkerSize(advanced, trace, phase);
    const bool everyPoint = style.marker == 1;
    const double xg = trace->m_xGain, xo = trace->m_xOffset;
    const double yg = phase ? m_phaseGain : trace->m_yGain, yo = phase ? m_phaseOffset : trace->m_yOffset;
    const bool hlog = m_scale->m_hlog, vlog = m_scale->m_vlog && !phase;
    const int out = trace->m_acOutput;
    const int right = m_magRect.right;
    const int n = data->m_count;

    bool pieceStart = true, pending = false;
    int px = 0, py = 0, qx = 0, qy = 0;
    auto closePending = [&] {
        if (!pending)
            return;
        DrawStyleLineTo(&style, canvas, qx, qy);
        if (everyPoint)
            DrawStyleMarker(&style, canvas, qx, qy);
        pending = false;
    };
    double f = 0, mag = 0, ph = 0;
    for (int i = start; data->GetFreqDataAt(i, &f, &mag, &ph); ++i) {
        double v = mag;
        // The stored pair is magnitude and degrees: magnitude 2 at 60 degrees gives a real part of
        // about 1 and an imaginary part of about 1.73.
        if (!phase && out == acReal)
            v = mag * std::cos(ph * kPhasePi / 180);
        else if (!phase && out == acImag)
            v = mag * std::sin(ph * kPhasePi / 180);
        double u = f;
        if (hlog) {
            // Left out; the line runs on to the next point.
            if (!(f >= kLogFloor))
                continue;
            u = std::log10(f);
        }
        double w = phase ? ph : v;
        if (vlog) {
            // A gap: the next point starts a new piece. A held-back point
            // closes the piece before it.
            if (!(v >= kLogFloor)) {
                // The held-back point belongs to the piece before the gap. Were it still pending
                // later, a line would run back to it from the new piece.
                closePending();
                pieceStart = true;
                continue;
            }
            w = 20 * std::log10(v);
        }
        const double x = xg * u + xo, y = yg * w + yo;
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const int ix = Pixel(x, ScreenMinX, ScreenMaxX), iy = Pixel(y, ScreenMinY, ScreenMaxY);
        // A single sample makes no line, so it is drawn as a dot, or as a marker in the advanced
        // format.
        if (n == 1) {
            if (advanced && style.marker > 0)
                DrawDataPoint(canvas, ix, iy, style.width, style.markerStyle, style.markerSize);
            else
                DrawDataPoint(canvas, ix, iy, phase ? trace->m_phaseWidth : trace->m_width, -1, 0);
            return;
        }
        if (pieceStart) {
            if (everyPoint)
                DrawStyleMarker(&style, canvas, ix, iy);
            DrawStyleMoveTo(&style, canvas, ix, iy);
            px = ix;
            py = iy;
            pieceStart = false;
            if (x > right)
                break;
            continue;
        }
        // Without markers a point counts once it is 3 pixels away, both directions added: from
        // (100, 50) the point (101, 51) is held back and (102, 51) is drawn. With a marker at each
        // point, it must be further than the marker size in one direction.
        const bool far = everyPoint ? std::abs(ix - px) > m || std::abs(iy - py) > m
                                    : std::abs(ix - px) + std::abs(iy - py) >= 3;
        if (!far) {
            pending = true;
            qx = ix;
            qy = iy;
            continue;
        }
        DrawStyleLineTo(&style, canvas, ix, iy);
        if (everyPoint) {
            DrawStyleMarker(&style, canvas, ix, iy);
            DrawStyleMoveTo(&style, canvas, ix, iy);
        }
        px = ix;
        py = iy;
        pending = false;
        // The first point beyond the right edge is still drawn, so that the line reaches the edge;
        // the clip region cuts off the rest.
        if (x > right)
            break;
    }
    closePending();
}

// ---- cursors, bars and tabs -------------------------------------------------------------

void TFreqWinForm::DrawFreqPlotCursors(ui::TCanvas* canvas)
{
    DrawFreqPlotCursors(canvas, PaintBoxClientRect());
}

void TFreqWinForm::DrawFreqPlotCursors(ui::TCanvas* canvas, const TRect& rect)
{
    m_calls.Record("DrawFreqPlotCursors");
    if (!canvas || !m_guiTran || !m_winSettings || !m_winSettings->m_cursors || !m_scale)
        return;
    m_guiTran->UpdateCursorsScreenLocked();
    // Turns each cursor's place on the scale into a pixel. PixelX clamps it, so a cursor far
    // outside the view still has a valid coordinate.
    for (CTranCurs* c : {m_guiTran->m_cursor1, m_guiTran->m_cursor2})
        c->m_x = PixelX(m_scale->GetCursX(c->m_pos, rect.right - rect.left));
    m_guiTran->DrawTranCursors(canvas, rect);
}

void TFreqWinForm::SetScrollBars()
{
    if (!m_traces || !m_scale)
        return;
    int position = 0;
    // If no position can be computed, the bar keeps the last one. Only the field changes;
    // ApplyPlotGeometry moves the bar.
    if (freqplot::HorBarPosition(*m_scale, m_traces->GetMinT(), m_traces->GetMaxT(), position))
        m_horBarPosition = position;
}

void TFreqWinForm::UpdateStorageTab()
{
    m_calls.Record("UpdateStorageTab");
    graphwin::StorageTabNames(m_guiTran, m_storageTabNames, m_storageTabIndex);
}
