// The value grids and axis labels of the graph windows.

#include "AW.h"
#include "Canvas.h"
#include "Drawing.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "ScaleSteps.h"
#include "Trace.h"
#include "Traces.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Truncation of a pixel coordinate; far-off values stay where int holds
// them.
int Pixel(double v)
{
    // 1 << 30 is 1073741824, so 5e12 ends there. The clamp has to come before the conversion,
    // which is undefined for a double outside int, and it leaves callers room to add a few pixels.
    constexpr double kLimit = 1 << 30;
    return DoubleToInt(std::clamp(v, -kLimit, kLimit));
}

// Whether the plot shows the trace: a transient pane its analog traces
// shown in the plot, the XY diagram its tool traces but the x axis, other
// tool windows the traces with their kind's bit.
bool InPlot(const CTrace* trace, int kind, int pane)
{
    if (pane >= 0)
        return trace->m_plot && trace->m_mode == tmAnalog && trace->m_pane == pane;
    // kind is a bit number in m_tools: kind 3 tests the bit with value 8. The range check keeps
    // the shift within a positive int.
    if (kind < 0 || kind > 30 || !((trace->m_tools >> kind) & 1))
        return false;
    return kind != 3 || !trace->m_xy;
}

bool Differs(double a, double b)
{
    // The tolerance keeps rounding noise between two trace scales from counting as a disagreement.
    return CompareValuesRes(a, b, 1e-6) != 0;
}

// Negating 0 would print "-0".
double Shown(double v, bool negated)
{
    return negated && v != 0 ? -v : v;
}

void DotRow(ui::TCanvas* canvas, int y, int width)
{
    // One dot every 8 pixels, the fainter mark the decade grids use for lines without a label.
    for (int x = 0; x < width; x += 8)
        DrawPixel(canvas, x, y);
}

void DotColumn(ui::TCanvas* canvas, int x, int height)
{
    for (int y = 0; y < height; y += 8)
        DrawPixel(canvas, x, y);
}

// Horizontal value lines from start while below end, a label under each
// line down to labelBottom.
void ValueLines(ui::TCanvas* canvas, const TRect& r, double start, double step, double c, double a, bool negated,
                bool numbers, int labelBottom)
{
    const int h = r.bottom - r.top;
    double v = start;
    // The cap ends the loop even when step is too small against v for the addition to change it.
    for (int n = 0; n < 200 && v < c + a; ++n, v += step) {
        v = IsTooSmall(v, step);
        // c is the value at mid-height and a half the visible range, so c + a lies at the top and
        // c - a at the bottom. With a height of 200, c = 0 and a = 5, the value 2.5 lands 50
        // pixels below the top.
        const int y = Pixel(r.top + h / 2 - (h / 2.0) * (v - c) / a);
        DrawDotLine(canvas, r.left, y, r.right, y);
        // Lines start at the low end, so the first ones may lie too deep for a label under them;
        // they are still drawn, without their number.
        if (!numbers || y > labelBottom)
            continue;
        const AnsiString text = sprintf3(Shown(v, negated), 10);
        const int x = TranLeftRight == 1 ? r.right - 4 - canvas->TextWidth(text) : r.left + 6;
        canvas->TextOut(x, y + 1, text);
    }
}

// A magnitude label beside its line; near the bottom it stands above it,
// and over the frequency labels' strip it is left out.
void MagnitudeLabel(ui::TCanvas* canvas, int y, const AnsiString& text, int bottom, int width, bool bottomStrip)
{
    const int fh = FontHeight(canvas);
    const int m = fh + 2;
    const int p = bottom - 2 * fh - 4;
    bool raised;
    if (bottomStrip) {
        // With font height 12 and bottom 300, m is 14 and p is 272. Above the strip a line lower
        // than 286 gets no label, one between 273 and 286 has it above, and others below. Without
        // the strip just those lower than 286 are raised.
        if (y > bottom - m)
            return;
        raised = y > p;
    } else {
        raised = y > bottom - m;
    }
    const int x = TranLeftRight == 1 ? width - 4 - canvas->TextWidth(text) : 6;
    canvas->TextOut(x, raised ? y - 1 - fh : y + 1, text);
}

}  // namespace

// Draws one grid for the traces that share the plot, which works only if they agree on scale and
// middle. False means no common grid is possible; true means the scale was usable, even if there
// was no room or no line in range. A pane of 0 or more is a transient pane, a negative one a tool
// window whose m_kind picks the traces.
bool CGuiDoc::DrawTranGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, int pane, bool numbers)
{
    if (!canvas || !settings || !settings->m_scale || !m_tranGuiTran || !m_tranGuiTran->m_traces)
        return false;
    CScale* scale = settings->m_scale;
    CAW* aw = nullptr;
    if (pane >= 0) {
        aw = GetAW(pane);
        if (!aw)
            return false;
    }
    // The common scale: the first trace, or the first selected one, which
    // then alone decides.
    CTraces* traces = m_tranGuiTran->m_traces;
    const CTrace* reference = nullptr;
    double refScale = 0, refOffset = 0;
    bool refSelected = false, disagree = false;
    for (int i = 0; i < traces->GetSize(); ++i) {
        const CTrace* t = traces->At(i);
        if (!t || !InPlot(t, settings->m_kind, pane))
            continue;
        double s = t->m_scale, offset = t->m_mid;
        // In a pane GetTraceScale is asked for the values; a tool window takes the trace's own and
        // applies its zoom further down.
        if (aw)
            settings->GetTraceScale(t, &s, &offset);
        // The first selected trace replaces an unselected reference and wipes the disagreement
        // found so far. With unselected scales 1 and 2 followed by a selected 5, the grid is drawn
        // for 5.
        if (!reference || (t->m_selected && !refSelected)) {
            reference = t;
            refScale = s, refOffset = offset;
            refSelected = t->m_selected;
            disagree = false;
            continue;
        }
        if (refSelected && !t->m_selected)
            continue;
        if (Differs(s, refScale) || Differs(offset, refOffset)) {
            // Two selected traces that differ settle the matter at once. Among unselected ones the
            // difference is just noted, because a selected trace may still follow and decide.
            if (refSelected)
                return false;
            disagree = true;
        }
    }
    if (!reference || disagree)
        return false;

    const int fh = FontHeight(canvas);
    const int h = rect.bottom - rect.top;
    // A tool window keeps two label rows and 4 pixels out of the scaled height: 300 with font
    // height 12 leaves 272.
    const int bandHeight = aw ? aw->m_plotHeight : h - 2 * fh - 4;
    // Too little room is not a disagreement of scales, hence true with nothing drawn.
    if (bandHeight <= 0 || h < 2 * fh)
        return true;
    // m_ys and m_ym are the tool window's own stretch and shift; a pane uses the neutral 1 and 0.
    const double f = aw ? 1 : scale->m_ys, o = aw ? 0 : scale->m_ym;
    const double s = refScale * f;
    // The scale applies to bandHeight, but the lines cover the whole rectangle, so it is extended
    // in proportion: scale 5 over 272 pixels becomes 300 * 5 / 272, about 5.51.
    const double v = h * s / bandHeight;
    const double a = std::fabs(v);
    const double step = GetScaleStep1(a, h, 2 * TranHorSize, 2 * fh);
    double c = refOffset + s * o;
    // A negative scale turns the axis upside down. The lines are then worked out on mirrored
    // values and their labels negated back: with v = -5 and c = 2 the range is -7 to 3, and the
    // line at -5 is labelled 5.
    const bool negated = v < 0;
    if (negated)
        c = -c;
    const double start = GetScaleStart(c - a, step);
    if (!IsGood(step) || !IsGood(start))
        return false;
    // No line lies in range, which still counts as a usable scale. Written as a negation so that a
    // NaN ends here as well.
    if (!(c + a > start))
        return true;
    ValueLines(canvas, rect, start, step, c, a, negated, numbers, aw ? rect.bottom - 2 * fh : rect.bottom - fh);
    return true;
}

// The grid of one trace in a band of its own, so no common scale has to be found. The scale covers
// the full band height, without the extension DrawTranGrid needs. The result has the same meaning:
// false for unusable input, true even if no line falls into the band.
bool CGuiDoc::DrawTranGridSeparated(ui::TCanvas* canvas, const TRect& band, CWinSettings* settings, int pane,
                                    CTrace* trace, bool numbers)
{
    if (!canvas || !settings || !settings->m_scale || !trace || trace->m_mode != tmAnalog)
        return false;
    // For a pane just m_plot is tested, not m_pane; choosing a trace that belongs to the pane is
    // left to the caller.
    if (pane >= 0 ? !trace->m_plot : !InPlot(trace, settings->m_kind, pane))
        return false;
    const int h = band.bottom - band.top;
    if (h <= 0)
        return false;
    CScale* scale = settings->m_scale;
    double s, offset;
    settings->GetTraceScale(trace, &s, &offset);
    const double f = pane >= 0 ? 1 : scale->m_ys, o = pane >= 0 ? 0 : scale->m_ym;
    const double v = s * f;
    const bool negated = v < 0;
    const double a = std::fabs(v);
    double c = offset + s * f * o;
    // Mirrored as in DrawTranGrid; ValueLines turns the sign of the labels back.
    if (negated)
        c = -c;
    const double step = GetScaleStep1(a, h, 2 * TranHorSize, 0);
    const double start = GetScaleStart(c - a, step);
    if (!IsGood(step) || !IsGood(start))
        return false;
    if (!(c + a > start))
        return true;
    const int fh = FontHeight(canvas);
    ValueLines(canvas, band, start, step, c, a, negated, numbers, pane >= 0 ? band.bottom - fh : band.bottom);
    return true;
}

// Draws the magnitude lines in one of three ways: even steps for a linear or dB axis, even steps
// placed logarithmically for a short logarithmic axis, and decades with dots between them for a
// long one. In each case the axis is first widened by a label row at both ends.
void CGuiDoc::DrawACGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, bool bottomStrip,
                         bool numbers)
{
    if (!canvas || !settings || !settings->m_scale)
        return;
    const CScale* scale = settings->m_scale;
    const int fh = FontHeight(canvas);
    const int bottom = rect.bottom, width = rect.right;
    const int m = fh + 2;
    const int p = bottom - 2 * fh - 4;
    // Needs more than two label rows of height; this also keeps the divisor of the padding
    // positive.
    if (p <= 0)
        return;
    double top = scale->m_top, bot = scale->m_bot;
    auto line = [&](int y, double value, const char* unit) {
        DrawDotLine(canvas, 0, y, width, y);
        if (numbers)
            MagnitudeLabel(canvas, y, sprintf3(value, 12) + unit, bottom, width, bottomStrip);
    };

    // m_db counts on a logarithmic axis only. Limits of 10 and 0.1 then become 20 and -20 dB, and
    // the steps are even in dB.
    if (!scale->m_vlog || scale->m_db) {
        const bool db = scale->m_vlog;
        if (db) {
            top = 20 * std::log10(top);
            bot = 20 * std::log10(bot);
        }
        // bottom equals p + 2 * m, so this puts the scale's own limits m pixels inside both edges.
        // With bottom 300, m 14 and p 272, a range of 40 is padded by about 2.06 at each end.
        const double pad = m * (top - bot) / p;
        top += pad;
        bot -= pad;
        const double range = top - bot;
        const double step = GetScaleStep1(range, bottom, TranHorSize, 2 * fh);
        const double start = GetScaleStart(bot, step);
        if (!IsGood(step) || !IsGood(start) || !(top > start))
            return;
        double v = start;
        for (int n = 0; n < 200 && v < top; ++n, v += step) {
            v = IsTooSmall(v, step);
            const int y = Pixel(bottom - bottom * (v - bot) / range);
            if (y <= bottom)
                line(y, v, db ? " dB" : "");
        }
        return;
    }

    double lt = std::log10(top), lb = std::log10(bot);
    const double pad = m * (lt - lb) / p;
    lt += pad;
    lb -= pad;
    const double topValue = std::pow(10.0, lt), botValue = std::pow(10.0, lb);
    // A limit of 0 or less has no finite logarithm, and the widened limits can overflow in pow, so
    // both forms are checked before use.
    if (!IsGood(lt) || !IsGood(lb) || !IsGood(topValue) || !IsGood(botValue))
        return;
    if (25 * botValue > topValue) {
        // Less than a factor 25: even steps, placed logarithmically.
        const double step = GetScaleStep1(topValue - botValue, bottom, TranHorSize, 2 * fh);
        const double start = GetScaleStart(botValue, step);
        if (!IsGood(step) || !IsGood(start) || !(topValue > start))
            return;
        double v = start;
        for (int n = 0; n < 200 && v < topValue; ++n, v += step) {
            // Steps that are even in value crowd towards the top. On an axis from 1 to 10 with
            // bottom 300, the values 2, 4, 6 and 8 land at 209, 119, 66 and 29.
            const int y = Pixel(bottom - bottom * (std::log10(v) - lb) / (lt - lb));
            if (y <= bottom)
                line(y, v, "");
        }
        return;
    }
    const double decades = lt - lb;
    const double k = GetScaleStep1(decades, bottom, TranHorSize, 2 * fh);
    const double s0 = GetScaleStart(lb, 1);
    if (!IsGood(k) || !IsGood(s0))
        return;
    // Decades per TranHorSize pixels, the measure of crowding: with TranHorSize 50, 3 decades on
    // 300 pixels give 0.5. Below 0.6 the dots stand at 2 to 9, below 0.9 at 2, 4, 6 and 8, and
    // from there on they are left out.
    const double d = TranHorSize * decades / bottom;
    // A whole number of decades, at least 1, between labelled lines. With kk = 2 the lines at 1,
    // 100 and 10000 have labels, while 10 and 1000 become dot rows.
    const double kk = std::max(1.0, std::floor(k));
    const int subStep = d < 0.6 ? 1 : 2;
    // floor makes e a whole exponent, which the fmod test below relies on.
    double e = std::floor(s0) - 1;
    for (int n = 0; n < 101; ++n, e += 1) {
        const int y = Pixel(bottom - bottom * (e - lb) / decades);
        if (y < rect.top)
            break;
        // The partial decade below the lowest line gets no sub-decade dots.
        if (y > bottom)
            continue;
        if (std::fmod(e, kk) != 0)
            DotRow(canvas, y, width);
        else
            line(y, std::pow(10.0, e), "");
        if (d < 0.9)
            for (int i = 2; i < 10; i += subStep) {
                const int ys = Pixel(bottom - bottom * (std::log10(i * std::pow(10.0, e)) - lb) / decades);
                if (ys >= rect.top)
                    DotRow(canvas, ys, width);
            }
    }
}

// Mode 1 draws short ticks at the edge, mode 2 dotted lines across; other modes draw nothing. The
// phase axis may run either way, with m_pht above or below m_phb. Labels stand on the side
// opposite the magnitude labels.
void CGuiDoc::DrawACPhaseGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, int phaseMode,
                              bool numbers)
{
    if (!canvas || !settings || !settings->m_scale || (phaseMode != 1 && phaseMode != 2))
        return;
    const CScale* scale = settings->m_scale;
    const int fh = FontHeight(canvas);
    const int m = fh + 2;
    const int h = rect.bottom - rect.top;
    // No room for two label rows: no division count that keeps them apart.
    if (h < 2 * m)
        return;
    double pt = scale->m_pht, pb = scale->m_phb;
    if (pt == pb)
        pt = pb + 360;
    // pt == pb is tested again because adding 360 to a very large phase can leave it unchanged,
    // and the difference is a divisor below.
    if (!IsGood(pt) || !IsGood(pb) || pt == pb)
        return;
    if (phaseMode == 1)
        canvas->pen.style = ui::TPenStyle::Solid;
    const int p = std::max(1, h - 2 * fh - 4);
    // With font height 12, m is 14: a height of 300 gives 7 divisions. At 60 the minimum of 3
    // would need 84 pixels, so it falls back to 60 / 2 / 14 = 2.
    int divisions = std::max(3, h / 3 / m);
    if ((2 * fh + 4) * divisions > h)
        divisions = h / 2 / m;
    divisions = std::max(1, divisions);
    const double s = std::fabs(pt - pb) / divisions;
    double step = 0;
    // The smallest listed step that is not finer than s: 360 degrees in 7 divisions is 51.4, which
    // gives 90.
    for (double candidate : {1.0, 2.0, 5.0, 15.0, 45.0, 90.0, 180.0, 360.0})
        if (candidate >= s) {
            step = candidate;
            break;
        }
    // Beyond the list the step is a whole number of turns above s: 800 gives (2 + 1) * 360 = 1080.
    if (step == 0)
        step = (std::trunc(s / 360) + 1) * 360;
    const double a = std::trunc(pt / step), b = std::trunc(pb / step);
    // One multiple beyond each end, whichever way the axis runs.
    const double first = pt > pb ? b - 1 : b + 1;
    const double last = pt > pb ? a + 1 : a - 1;
    const double dir = pt > pb ? 1 : -1;

    const ui::FontSpec savedFont = canvas->font;
    canvas->font.italic = true;
    // dir lets one loop serve both directions. The multiples beyond the ends are dropped by the
    // position test below, and the second condition bounds the number of passes.
    for (double i = first; dir * (last - i) >= 0 && dir * (i - first) <= divisions + 3; i += dir) {
        const double v = i * step;
        const int y = Pixel((rect.bottom - m) - (v - pb) * p / (pt - pb));
        if (y < rect.top + 2 || y > rect.bottom - m)
            continue;
        if (phaseMode == 1) {
            const int x0 = TranLeftRight == 0 ? rect.right - 10 : 0;
            canvas->MoveTo(x0, y);
            canvas->LineTo(x0 + 10, y);
        } else {
            DrawDotLine(canvas, 0, y, rect.right, y);
        }
        if (!numbers)
            continue;
        char text[24];
        std::snprintf(text, sizeof text, "%i", DoubleToInt(v));
        const int x = TranLeftRight == 0 ? rect.right - 10 - canvas->TextWidth(text) : 10;
        // The label stands above its line unless that would cross the top of the rectangle.
        canvas->TextOut(x, y - m < rect.top ? y + 2 : y - m, text);
    }
    canvas->font = savedFont;
    // The font is put back, but the pen is left dotted whatever its style was before.
    canvas->pen.style = ui::TPenStyle::Dot;
}

// Draws the frequency lines over the full height, with labels in a row at the bottom and, if
// separatorY is above 0, in a second row over the separator. It can change the scale it is given,
// see the empty logarithmic axis below.
void CGuiDoc::DrawACVertGrid(ui::TCanvas* canvas, const TRect& rect, CWinSettings* settings, int separatorY,
                             bool numbers)
{
    if (!canvas || !settings || !settings->m_scale || rect.right < 2)
        return;
    CScale* scale = settings->m_scale;
    const int fh = FontHeight(canvas);
    const int width = rect.right, bottom = rect.bottom;
    const int row1 = bottom - 4 - fh, row2 = separatorY > 0 ? separatorY - 4 - fh : 0;
    auto label = [&](int x, double value) {
        if (!numbers)
            return;
        const AnsiString text = sprintf3(value, 12);
        // A label that would reach the right edge is left out; its line is drawn all the same.
        if (x + canvas->TextWidth(text) >= width - 2)
            return;
        canvas->TextOut(x + 4, row1, text);
        if (separatorY > 0)
            canvas->TextOut(x + 4, row2, text);
    };
    double left = scale->m_left, right = scale->m_right;
    // An empty or reversed logarithmic axis is reset to six decades in the scale itself, so 1
    // becomes 1 to 1000000. The limits are read back and tested again, because a left limit of 0
    // stays 0 when multiplied.
    if (scale->m_hlog && !(left < right)) {
        scale->SetFreqHor(left, left * 1000000);
        left = scale->m_left, right = scale->m_right;
        if (!(left < right))
            return;
    }

    // A logarithmic axis spanning less than a factor 20 holds too few decade lines, so it gets
    // even steps: 10 to 100 does, as 20 * 10 is above 100. GetCursX then places them
    // logarithmically.
    if (!scale->m_hlog || 20 * left > right) {
        const double range = right - left;
        const double step = GetScaleStep(TranVertSize * range / width);
        const double start = GetScaleStart(left, step);
        if (!IsGood(step) || !IsGood(start) || !(right > start))
            return;
        double v = start;
        for (int n = 0; n < 100 && v < right; ++n, v += step) {
            v = IsTooSmall(v, step);
            const int x = scale->m_hlog ? Pixel(scale->GetCursX(v, width)) : Pixel(width * (v - left) / range);
            // At the left edge just the label is drawn, not the line.
            if (x > 0)
                DrawDotLine(canvas, x, 0, x, bottom);
            label(x, v);
        }
        return;
    }

    const double l0 = std::log10(left);
    const double decades = std::log10(right) - l0;
    const double d = TranVertSize * decades / width;
    const double k = GetScaleStep(d);
    const double s0 = GetScaleStart(l0, 1);
    if (!IsGood(k) || !IsGood(s0))
        return;
    const double kk = std::max(1.0, std::floor(k));
    const int subStep = d < 0.6 ? 1 : 2;
    int labelled = 0;
    double e = std::floor(s0) - 1;
    // A finite axis has at most some 600 decades; the pass cap is a guard.
    for (int n = 0; n < 1000 && labelled < 101; ++n, e += 1) {
        const int x = Pixel(width * (e - l0) / decades);
        if (x >= width)
            break;
        if (x >= 0) {
            if (std::fmod(e, kk) != 0) {
                // With more than 19 decades between labelled lines, the dot columns of the others
                // are dropped.
                if (kk <= 19)
                    DotColumn(canvas, x, bottom);
            } else {
                if (x > 0)
                    DrawDotLine(canvas, x, 0, x, bottom);
                label(x, std::pow(10.0, e));
                ++labelled;
            }
        }
        // Also the partial decade left of the first line.
        if (d < 0.9)
            for (int i = 2; i < 10; i += subStep) {
                const int xs = Pixel(scale->GetCursX(i * std::pow(10.0, e), width));
                if (xs >= 0 && xs < width)
                    DotColumn(canvas, xs, bottom);
            }
    }
}
