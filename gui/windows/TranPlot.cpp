// The transient plot in one pass: label column, preview strip, digital
// lanes and analog panes, their backgrounds, grids and texts, the traces of
// every shown run, annotations and legend. The pass touches no control: it
// leaves what the controls are to show in the form's fields.

#include "TranWin.h"

#include "AW.h"
#include "Data.h"
#include "Drawing.h"
#include "FastDisplay.h"
#include "Globals.h"
#include "PaintBox.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "ScaleSteps.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The largest bit count the painter computes: 32 bits and a sign.
constexpr int kTranPlotMaxBusBits = 33;
// Height a pane is never laid out below.
constexpr int kTranPlotMinPaneHeight = 42;

// A pixel coordinate within the screen limits; what is not finite goes to
// the low limit.
int ClampPixel(double v, int low, int high)
{
    // NaN and both infinities must be caught here, because std::clamp lets NaN through and casting
    // it to int is undefined.
    if (!std::isfinite(v))
        return low;
    // std::clamp needs low <= high, so limits that come in the wrong order collapse to the low
    // one.
    high = std::max(low, high);
    return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

// For the time grid and the cursors, which want whole pixels; a value that is not finite lands on
// ScreenMinX.
int ClampXTranPlot(double v)
{
    return ClampPixel(v, ScreenMinX, ScreenMaxX);
}

// Unlike ClampPixel it stays in double and hands a value that is not finite back unchanged, so
// that the caller can still test for it. DrawPreviewPlot relies on this to leave such points out
// of a line.
double ClampXd(double v)
{
    return std::isfinite(v) ? std::clamp(v, double(ScreenMinX), double(std::max(ScreenMinX, ScreenMaxX))) : v;
}

// The vertical counterpart of ClampXd, with the same rule for values that are not finite.
double ClampYd(double v)
{
    return std::isfinite(v) ? std::clamp(v, double(ScreenMinY), double(std::max(ScreenMinY, ScreenMaxY))) : v;
}

// A graph font: the pixel height twice the point size.
ui::FontSpec GraphFont(const ui::FontSpec& base, int size)
{
    ui::FontSpec f = base;
    f.height = 2 * size;
    f.color = _black_(base.color);
    return f;
}

// Sets all four pen properties, since drawing traces changes width, style and colour, and grid
// lines must not inherit them.
void GridPen(ui::TCanvas* canvas, ui::TPenStyle style)
{
    canvas->pen.color = _gray_(TranGridColor);
    canvas->pen.style = style;
    canvas->pen.width = 1;
    canvas->pen.mode = ui::TPenMode::Copy;
}

void LineTranPlot(ui::TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

bool Finite(double v)
{
    return std::isfinite(v);
}

// The bits a bus's values need; -1 when they are not finite. f maps a
// negative value to its magnitude less one, as two's complement does.
int ComputeBusBits(double a, double b)
{
    if (!Finite(a) || !Finite(b) || a > b)
        return -1;
    // With a = -8 and b = 7 both ends map to 7, which takes 3 bits, and the sign makes 4. With 0
    // and 5 the result is 3, and with 0 and 0 it is 0.
    auto f = [](double x) { return x >= 0 ? x : std::fabs(x) - 1; };
    const double m = std::max(f(a), f(b));
    // Tested before the cast below: for a smaller m, floor(m + 0.5) is at most 2147483647, which
    // an int still holds.
    if (m >= 2147483647.0)
        return 32;
    // The limit is -0.5 and not 0, so that a value such as -0.3, which rounds to zero, does not
    // cost a sign bit.
    const bool sign = a < -0.5 || b < -0.5;
    const int r = static_cast<int>(std::floor(m + 0.5));
    if (r < 0)
        return sign ? 33 : 32;
    int n = 0;
    for (unsigned v = static_cast<unsigned>(r); v; v >>= 1)
        ++n;
    return n + (sign ? 1 : 0);
}

// Where a pass puts each trace: in a shown pane (m_inAnalog) or in the
// digital area (m_inDigital). A pane index past the panes becomes 0.
void MarkTraces(CTraces* traces, int paneCount, bool maximized, int active)
{
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        // Both flags are cleared before the m_plot test, so a hidden trace ends up in neither area
        // and is passed over by the steps that go by these flags.
        t->m_inAnalog = t->m_inDigital = false;
        // The correction is written into the trace itself and outlives the pass; it is made for
        // hidden traces too.
        if (t->m_pane >= paneCount || t->m_pane < 0)
            t->m_pane = 0;
        if (!t->m_plot)
            continue;
        // Maximizing a pane hides the analog traces of the other panes only; digital and bus
        // traces stay in their area whatever pane they name.
        if (t->m_mode == tmAnalog)
            t->m_inAnalog = !maximized || t->m_pane == active;
        else if (t->m_mode == tmDigital || t->m_mode == tmBus)
            t->m_inDigital = true;
    }
}

// The active pane, within the panes there are.
int ActivePane(const CGuiDoc* doc)
{
    // With no panes the result is 0, an index without a pane, which is why the code that looks up
    // the active pane tests the pointer it gets.
    return std::clamp(doc->m_activeAW, 0, std::max(0, doc->GetAWSize() - 1));
}

// The traces of a pane this pass draws in analog, in list order.
std::vector<CTrace*> PaneTraces(CTraces* traces, int pane)
{
    // Relies on the flags MarkTraces has set: in maximized mode the list of each pane but the
    // active one is empty. The position in this list is also the trace's row number, so the steps
    // of a pass must see the same flags.
    std::vector<CTrace*> list;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        if (t->m_inAnalog && t->m_pane == pane)
            list.push_back(t);
    }
    return list;
}

// Dotted reference lines of a pane or band without a grid of its own.
void FallbackLines(ui::TCanvas* canvas, const TRect& r, int lineHeight)
{
    // With a line height of 20, a height up to 40 gets no line, 41 to 59 the middle one only, 60
    // to 79 the upper and lower ones, and 80 or more all three.
    const int h = r.bottom - r.top;
    if (h >= 3 * lineHeight) {
        DrawDotLine(canvas, r.left, r.top + lineHeight, r.right, r.top + lineHeight);
        DrawDotLine(canvas, r.left, r.bottom - lineHeight, r.right, r.bottom - lineHeight);
    }
    if (h >= 4 * lineHeight || (h > 2 * lineHeight && h < 3 * lineHeight)) {
        const int mid = (r.top + r.bottom) / 2;
        DrawDotLine(canvas, r.left, mid, r.right, mid);
    }
}

// What the steps of one pass share.
struct SPlotPass {
    // The pointers are borrowed for the length of one pass. DrawTranPlot fills this struct by
    // position, so a field added or moved here must be matched there.
    TTranWinForm* win;
    CGuiDoc* doc;
    CGuiTran* view;
    CTraces* traces;
    CWinSettings* settings;
    CScale* scale;
    TRect rect;
    int paneCount;
    bool maximized;
    int active;
    ui::FontSpec plotFont;
    // The plot's width, for splitter lines.
    TRect acrossPlot;
    // The traces of the digital area, in list order.
    std::vector<CTrace*> digital;
    // Steps that walk the panes ask this first, because a hidden pane has an empty rectangle and
    // keeps the grid values of an earlier layout.
    bool Visible(int i) const { return !maximized || i == active; }
};

// The lanes of the digital and bus traces and their area.
void PlaceDigital(ui::TCanvas* canvas, SPlotPass& p)
{
    TTranWinForm& win = *p.win;
    CGuiDoc* doc = p.doc;
    CGuiTran* view = p.view;
    CTraces* traces = p.traces;
    // Digital lanes; rows and baselines relative to the area's top first.
    const int di = DigitalInterval;
    // The running height of all lanes. With an interval of 10 and a lane height of 20, the first
    // lane has its row from 5 to 35 and its baseline at 30; the second row starts at 35, so rows
    // touch without a gap.
    int h = 0;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        if (!t->m_inDigital)
            continue;
        if (t->m_mode == tmDigital) {
            ++win.m_digitalCount;
            t->m_rowTop = h + di / 2;
            h += di + DigitalHeight;
            // Negative because pixels count downwards: the baseline is m_yOffset and the upper
            // edge of the lane is m_yOffset + m_yGain.
            t->m_yGain = -DigitalHeight;
            t->m_yOffset = h + win.m_digitalRect.top;
        } else if (t->m_mode == tmBus) {
            ++win.m_digitalCount;
            t->m_rowTop = h + di / 2;
            h += di + BusHeight;
            t->m_yGain = -BusHeight;
            t->m_yOffset = h + win.m_digitalRect.top;
            // Without a given bit count it is worked out from the values of the whole trace, which
            // CalcMinMaxY leaves in m_minY and m_maxY. When these are not usable, ComputeBusBits
            // gives -1 and the earlier automatic count stays.
            if (t->m_busBits <= 0) {
                view->CalcMinMaxY(t, t->GetMinT(), t->GetMaxT(), false, true);
                const int bits = ComputeBusBits(t->m_minY, t->m_maxY);
                if (bits >= 0)
                    t->m_autoBusBits = bits;
            }
            // A bus that shows its content gets one more lane for each bit below its own. They are
            // added before m_rowBottom is set, so the row of the bus, and with it the selection
            // background, covers them.
            if (t->m_busContent >= 0)
                h += TTranWinForm::BusLaneBits(t) * DigitalHeight;
        } else {
            continue;
        }
        t->m_rowBottom = h + di / 2;
        p.digital.push_back(t);
    }

    // Digital area.
    if (win.m_digitalCount > 0) {
        // One last interval below the lowest lane, counted in the height that can be scrolled.
        h += di;
        win.m_digitalShown = true;
        // The splitter stays at least 45 pixels below the preview's, or at 43 or more without a
        // preview. The limit from below is applied last and wins in a low window: with the bottom
        // at 600 the splitter is at 422 at most. The result goes back to the document, so the next
        // pass starts from it.
        int d = doc->m_digitalPosition;
        if (win.m_previewTrace)
            d = std::max(d, doc->m_previewPosition + 45);
        else if (d <= 42)
            d = 43;
        d = std::min(d, win.m_analogRect.bottom - 178);
        doc->m_digitalPosition = d;
        // The areas end and begin two pixels either side of the splitter's centre line.
        win.m_digitalRect.bottom = d - 2;
        win.m_panesRect.top = d + 2;
        DrawSplitter(canvas, p.acrossPlot, d);
        const int area = win.m_digitalRect.bottom - win.m_digitalRect.top;
        // The visible part is the smaller of area and content. With 300 pixels of lanes in an area
        // of 200, 200 are visible and the scroll offset below can run from 0 to 100.
        win.m_digitalVisible = std::max(0, std::min(area, h));
        win.m_digitalBarEnabled = h > area;
        win.m_digitalScroll = std::clamp(win.m_digitalScroll, 0, std::max(0, h - win.m_digitalVisible));
        // Done in a second loop because the scroll offset can be limited only once the total
        // height is known. The baselines already contain the top of the area, the rows do not,
        // hence the difference between the lines.
        for (CTrace* t : p.digital) {
            t->m_yOffset -= win.m_digitalScroll;
            t->m_rowTop += win.m_digitalRect.top - win.m_digitalScroll;
            t->m_rowBottom += win.m_digitalRect.top - win.m_digitalScroll;
        }
    } else {
        // Without lanes the digital area is empty and m_panesRect keeps the full analog area that
        // DrawTranPlot gave it.
        win.m_digitalRect.top = win.m_digitalRect.bottom = 0;
        win.m_digitalBarEnabled = false;
        win.m_digitalBarPosition = 0;
    }
    win.m_digitalHeight = h;
    // Uses the preview panel height, so the preview strip must have been laid out before this
    // step.
    win.m_digitalBarTop = win.m_previewPanelHeight + 1;
    win.m_digitalBarHeight = win.m_digitalRect.bottom - win.m_digitalRect.top;
    // Taken from the font selected in the canvas, so the plot font must be set when this step
    // runs. PlacePanes and the grid steps measure their text rows with it.
    win.m_lineHeight = std::abs(canvas->font.height) + 2;
}

// Pane heights (kept while the area keeps its height), rectangles, grid
// areas and trace rows.
void PlacePanes(SPlotPass& p)
{
    TTranWinForm& win = *p.win;
    CGuiDoc* doc = p.doc;
    CTraces* traces = p.traces;
    const int paneCount = p.paneCount;
    const bool maximized = p.maximized;
    const int active = p.active;
    const int lh = win.m_lineHeight;
    // Pane heights: recomputed when the area's height changed.
    const int panesHeight = win.m_panesRect.bottom - win.m_panesRect.top;
    // A single visible pane takes the whole area and leaves the ratios alone. Setting the layout
    // height to 0 makes the heights be worked out anew once several panes are shown again.
    if (win.m_visiblePanes == 1) {
        if (CAW* aw = doc->GetAW(active)) {
            aw->m_height = panesHeight;
            aw->m_rect = win.m_panesRect;
        }
        doc->m_awLayoutHeight = 0;
    } else if (panesHeight != doc->m_awLayoutHeight && paneCount > 0) {
        const int n = paneCount;
        // The height left for the panes after 3 pixels for each gap: three panes in 606 pixels
        // share 600.
        const int a = panesHeight - 3 * (n - 1);
        // Turns ratios into heights. The last pane takes what remains, so that pixels lost by
        // rounding down are not left over. That pane is not raised to the minimum here; the rounds
        // below look at it.
        auto heights = [&](bool floor42) {
            int used = 0;
            for (int i = 0; i < n - 1; ++i) {
                CAW* aw = doc->GetAW(i);
                // Rounds down, so a ratio made from exactly 42 pixels can come back as 41; the
                // floor then restores it.
                int ph = static_cast<int>(aw->m_ratio * a);
                if (floor42)
                    ph = std::max(kTranPlotMinPaneHeight, ph);
                aw->m_height = ph;
                used += ph;
            }
            doc->GetAW(n - 1)->m_height = a - used;
        };
        heights(false);
        // Low panes are raised to the minimum and the others shrink in proportion. With a = 200
        // and ratios 0.1 and 0.9 the heights are 20 and 180; the first becomes 42 and the ratios
        // 0.21 and 0.79, giving 42 and 158. Raising one pane may push another below the minimum,
        // hence several rounds. In an area too low for all panes this would not settle, so the
        // count is limited, and a > 0 protects the divisions.
        for (int round = 0; round < 8 && a > 0; ++round) {
            int c = 0;
            double sum = 0;
            for (int i = 0; i < n; ++i) {
                CAW* aw = doc->GetAW(i);
                if (aw->m_height < kTranPlotMinPaneHeight) {
                    aw->m_height = kTranPlotMinPaneHeight;
                    // Zero marks the pane as raised for the second loop and takes it out of the
                    // sum by which the others are scaled.
                    aw->m_ratio = 0;
                    ++c;
                }
                sum += aw->m_ratio;
            }
            // Reached before a ratio is touched, so a layout in which each pane is high enough
            // keeps its ratios exactly.
            if (c == 0)
                break;
            const double share = double(a - kTranPlotMinPaneHeight * c) / a;
            for (int i = 0; i < n; ++i) {
                CAW* aw = doc->GetAW(i);
                if (aw->m_ratio != 0)
                    aw->m_ratio = sum != 0 ? aw->m_ratio * share / sum : 0;
                else
                    aw->m_ratio = double(aw->m_height) / a;
            }
            heights(true);
        }
        // Remembered so that passes at the same height skip the computation and keep the heights
        // of the panes.
        doc->m_awLayoutHeight = panesHeight;
    }

    // Pane placement, grid areas and trace rows.
    const int labelRow = LabelsFontSize + LabelsFontSize / 3 + 9;
    // Starts 4 above the area so that the first pane begins at its top. With the top at 100 and a
    // height of 200 the pane runs from 100 to 299, and the next one starts at 303; rows 300 to 302
    // are left for the splitter.
    int previousBottom = win.m_panesRect.top - 4;
    for (int i = 0; i < paneCount; ++i) {
        CAW* aw = doc->GetAW(i);
        TRect r = win.m_panesRect;
        if (maximized) {
            if (i != active) {
                // A hidden pane gets a rectangle of no height, so that its old place does not
                // remain in the document.
                r.top = r.bottom = 0;
                aw->m_rect = r;
                continue;
            }
        } else {
            r.top = previousBottom + 4;
            r.bottom = previousBottom + aw->m_height + 3;
            previousBottom = r.bottom;
        }
        aw->m_rect = r;
        const int inner = r.bottom - r.top + 1;
        const std::vector<CTrace*> list = PaneTraces(traces, i);
        // A separated pane is cut into equal bands, with one text line kept free at the bottom.
        // With 200 pixels, a line height of 20 and three traces a band is 60 high. The empty list
        // is treated apart because the count is a divisor.
        if (aw->m_separated) {
            aw->m_traceCount = static_cast<int>(list.size());
            aw->m_gridHeight = list.empty() ? inner - lh : (inner - lh) / aw->m_traceCount;
            aw->m_gridTop = lh;
        } else if (r.bottom - r.top < 2 * lh) {
            aw->m_gridHeight = inner;
            aw->m_gridTop = 0;
        } else if (inner >= 4 * lh) {
            aw->m_gridHeight = inner - 2 * lh;
            aw->m_gridTop = lh;
        } else {
            aw->m_gridHeight = 2 * lh;
            aw->m_gridTop = (inner - 2 * lh) / 2;
        }
        // The grid height serves as a divisor in the scale computations, so it must not be zero or
        // negative.
        if (aw->m_gridHeight < 1)
            aw->m_gridHeight = 1;
        // The value grids read the grid height under their own name.
        aw->m_plotHeight = aw->m_gridHeight;
        for (size_t k = 0; k < list.size(); ++k) {
            CTrace* t = list[k];
            const int kk = static_cast<int>(k);
            // In a separated pane a row is the trace's whole band, its bottom being the last pixel
            // inside. In a plain pane the traces share the grid, and a row is only the line of the
            // trace's label.
            if (aw->m_separated) {
                t->m_rowTop = r.top + kk * aw->m_gridHeight;
                t->m_rowBottom = t->m_rowTop + aw->m_gridHeight - 1;
            } else {
                t->m_rowTop = r.top + kk * labelRow;
                t->m_rowBottom = t->m_rowTop + labelRow;
            }
        }
    }
}

// Selected rows and labels, splitters, the label column's edge and the
// pane strip.
void DrawBackgrounds(ui::TCanvas* canvas, const SPlotPass& p)
{
    TTranWinForm& win = *p.win;
    CGuiDoc* doc = p.doc;
    CTraces* traces = p.traces;
    const TRect& rect = p.rect;
    const int paneCount = p.paneCount;
    const int active = p.active;
    const int labelsRight = win.m_labelsRect.right;
    // Selected backgrounds.
    canvas->brush.color = _white_(TranBckSelectedColor);
    // Plain panes are left out here: their rows are label lines, and filling them across the plot
    // would mark no trace.
    if (doc->m_tranSelection) {
        {
            // Scrolled lanes may reach past the area, so their backgrounds are clipped. The inner
            // block ends this clip before the one for the panes starts.
            const CClipRegion clip(canvas, win.m_digitalRect);
            for (CTrace* t : p.digital)
                if (t->m_selected)
                    canvas->FillRect({labelsRight + 1, t->m_rowTop, rect.right, t->m_rowBottom});
        }
        const CClipRegion clip(canvas, win.m_panesRect);
        for (int i = 0; i < paneCount; ++i) {
            if (!p.Visible(i) || !doc->GetAW(i)->m_separated)
                continue;
            for (CTrace* t : PaneTraces(traces, i))
                if (t->m_selected)
                    canvas->FillRect({labelsRight + 1, t->m_rowTop, rect.right, t->m_rowBottom});
        }
    }
    if (doc->m_labelsShow) {
        {
            const TRect& d = win.m_digitalRect;
            const CClipRegion clip(canvas, {rect.left, d.top, d.right, d.bottom});
            for (CTrace* t : p.digital)
                if (t->m_selected)
                    canvas->FillRect({win.m_paneStripRect.left, t->m_rowTop, labelsRight, t->m_rowBottom});
        }
        // The label column is marked in plain panes too, since there the rows are exactly the
        // label lines.
        for (int i = 0; i < paneCount; ++i) {
            if (!p.Visible(i))
                continue;
            const TRect& pr = doc->GetAW(i)->m_rect;
            const CClipRegion clip(canvas, {rect.left, pr.top, pr.right, pr.bottom});
            for (CTrace* t : PaneTraces(traces, i))
                if (t->m_selected)
                    canvas->FillRect({win.m_labelsRect.left, t->m_rowTop, labelsRight, t->m_rowBottom});
        }
    }

    // Splitters between the panes.
    if (win.m_visiblePanes >= 2) {
        // Follows the same sum as PlacePanes: with the top at 100 and a first pane of 200, y goes
        // from 98 to 301, the middle of the gap from 300 to 302. Pane 0 has no splitter above it,
        // and its m_splitterY is left alone.
        int y = win.m_panesRect.top - 2;
        for (int i = 1; i < paneCount; ++i) {
            y += doc->GetAW(i - 1)->m_height + 3;
            doc->GetAW(i)->m_splitterY = y;
            DrawSplitter(canvas, p.acrossPlot, y);
        }
    }

    // The label column's edge and the pane strip.
    GridPen(canvas, ui::TPenStyle::Solid);
    LineTranPlot(canvas, labelsRight - 1, win.m_labelsRect.top, labelsRight - 1, win.m_labelsRect.bottom);
    if (win.m_visiblePanes >= 2) {
        if (CAW* aw = doc->GetAW(active)) {
            // The whole strip is filled below, and this clip cuts the fill down to the active
            // pane.
            const CClipRegion clip(canvas, {win.m_paneStripRect.left, aw->m_rect.top, win.m_paneStripRect.right,
                                            aw->m_rect.bottom});
            canvas->brush.color = _white_(TranBckSelectedColor);
            canvas->FillRect(win.m_paneStripRect);
        }
        const TRect& strip = win.m_paneStripRect;
        LineTranPlot(canvas, strip.right - 1, win.m_panesRect.top, strip.right - 1, strip.bottom);
    }
}

// Time texts, and the vertical grid through the digital area.
void DrawTimeAxis(ui::TCanvas* canvas, const SPlotPass& p)
{
    TTranWinForm& win = *p.win;
    CGuiDoc* doc = p.doc;
    CWinSettings* settings = p.settings;
    CScale* scale = p.scale;
    const int paneCount = p.paneCount;
    const int lh = win.m_lineHeight;
    // Time axis.
    const double s = scale->m_start, w = scale->m_screen;
    // Calls write with the y of the lowest text line for each visible pane whose grid is high
    // enough.
    auto textRows = [&](int minHeight, auto&& write) {
        for (int i = 0; i < paneCount; ++i) {
            const CAW* aw = doc->GetAW(i);
            if (p.Visible(i) && aw->m_gridHeight >= minHeight)
                write(aw->m_rect.bottom - lh - 1);
        }
    };
    // Without vertical lines the numbers give only the two ends of the visible time range.
    if (!settings->m_vertGrid && settings->m_numbers) {
        const CClipRegion clip(canvas, win.m_panesRect);
        const AnsiString first = sprintf3(s, 12), second = sprintf3(s + w, 12);
        const int w1 = canvas->TextWidth(first), w2 = canvas->TextWidth(second);
        // The right text is dropped when it would come too close to the left one. With two texts
        // of 60 pixels, a width of 200 gives 130 > 64 and both are written; a width of 130 gives
        // 60 > 64 and only the first is.
        const bool both = win.m_plotWidth - 10 - w2 > w1 + 4;
        textRows(2 * lh, [&](int y) {
            canvas->TextOut(win.m_analogRect.left + 4, y, first);
            if (both)
                canvas->TextOut(win.m_analogRect.left + win.m_plotWidth - 4 - w2, y, second);
        });
    } else if (settings->m_vertGrid && win.m_analogRect.right >= 3) {
        // A fixed grid is fixed to the screen: its lines stay at the same pixels while the plot
        // scrolls, and its numbers count from the left edge. With a start of 5 and a width of 10,
        // the line for 2 lies at two tenths of the plot. Otherwise v is the real time, and the
        // line for 6 lies at one tenth.
        const double o = settings->m_vertGridFixed ? 0 : s;
        // TranVertSize is a distance in pixels, converted here to time: 80 pixels of 800 over a
        // width of 10 ms ask for a step near 1 ms.
        const double step = GetScaleStep(TranVertSize * w / win.m_plotWidth);
        const double first = GetScaleStart(o, step);
        if (Finite(step) && Finite(first)) {
            auto column = [&](double v) { return ClampXTranPlot((v - o) * win.m_plotWidth / w); };
            {
                const CClipRegion clip(canvas, win.m_analogRect);
                double v = first;
                // The count ends the loop even when the step is too small to move v.
                for (int k = 0; k < 100 && v < o + w; ++k, v += step) {
                    v = IsTooSmall(v, step);
                    const int x = column(v);
                    // A line at x = 0 would fall on the edge of the label column and is left out;
                    // the loop for the numbers still writes its text.
                    if (x > 0)
                        DrawDotLine(canvas, win.m_analogRect.left + x, win.m_analogRect.top, win.m_analogRect.left + x,
                                    win.m_analogRect.bottom);
                }
            }
            if (settings->m_numbers) {
                const CClipRegion clip(canvas, win.m_panesRect);
                double v = first;
                for (int k = 0; k < 200 && v < o + w; ++k, v += step) {
                    v = IsTooSmall(v, step);
                    const int x = column(v);
                    if (x < 0)
                        continue;
                    const AnsiString text = sprintf3(v, 12);
                    const int tw = canvas->TextWidth(text);
                    const int ax = win.m_analogRect.left + x;
                    // The number stands right of its line unless it would cross the right edge.
                    // For a line at 780, a text of 40 and an edge at 800, it starts at 736 and
                    // ends 4 pixels before the line.
                    const int tx = ax + 2 + tw <= win.m_analogRect.right ? ax + 2 : ax - 4 - tw;
                    for (int i = 0; i < paneCount; ++i) {
                        const CAW* aw = doc->GetAW(i);
                        if (p.Visible(i) && aw->m_rect.bottom - aw->m_rect.top >= 2 * lh)
                            canvas->TextOut(tx, aw->m_rect.bottom - lh - 1, text);
                    }
                }
            }
        }
    }
}

// Value grids of plain panes and bands of separated ones.
void DrawPaneGrids(ui::TCanvas* canvas, const SPlotPass& p)
{
    TTranWinForm& win = *p.win;
    CGuiDoc* doc = p.doc;
    CTraces* traces = p.traces;
    CWinSettings* settings = p.settings;
    const int paneCount = p.paneCount;
    const int lh = win.m_lineHeight;
    const ui::FontSpec& plotFont = p.plotFont;
    // Pane grids.
    if (win.m_panesRect.right > win.m_panesRect.left && win.m_panesRect.bottom > win.m_panesRect.top) {
        const CClipRegion clip(canvas, win.m_panesRect);
        for (int i = 0; i < paneCount; ++i) {
            if (!p.Visible(i))
                continue;
            CAW* aw = doc->GetAW(i);
            const TRect pr = aw->m_rect;
            // Set again for each pane, because the bands of a separated pane leave a solid pen
            // behind.
            GridPen(canvas, ui::TPenStyle::Dot);
            if (!aw->m_separated) {
                // DrawTranGrid reports whether it drew a grid; if not, the plain reference lines
                // take its place.
                if (settings->m_horGrid && !doc->DrawTranGrid(canvas, pr, settings, i, settings->m_numbers))
                    FallbackLines(canvas, pr, lh);
                continue;
            }
            const std::vector<CTrace*> list = PaneTraces(traces, i);
            // A separated pane without traces has no band to take a scale from, so it gets three
            // lines without numbers.
            if (list.empty()) {
                const int mid = (pr.top + pr.bottom) / 2;
                DrawDotLine(canvas, pr.left, pr.top + lh, pr.right, pr.top + lh);
                DrawDotLine(canvas, pr.left, mid, pr.right, mid);
                DrawDotLine(canvas, pr.left, pr.bottom - lh, pr.right, pr.bottom - lh);
                continue;
            }
            const int band = aw->m_gridHeight;
            const int fh = std::abs(canvas->font.height);
            for (CTrace* t : list) {
                const TRect br{pr.left, t->m_rowTop, pr.right, t->m_rowBottom};
                if (!settings->m_gridSeparated) {
                    GridPen(canvas, ui::TPenStyle::Solid);
                    if (band > 30) {
                        const int mid = t->m_rowTop + band / 2;
                        // A sparse middle line, one pixel in twelve, drawn by hand so as to stay
                        // lighter than a dotted grid line.
                        for (int x = pr.left; x < pr.right; x += 12)
                            canvas->SetPixel(x, mid, canvas->pen.color);
                    }
                    LineTranPlot(canvas, pr.left, t->m_rowBottom, pr.right, t->m_rowBottom);
                    // Two numbers need a band of more than three font heights; the third, at the
                    // lower edge, is written only above five.
                    if (!settings->m_numbers || band <= 3 * fh)
                        continue;
                    double r = 0, c = 0;
                    // c is the value at the middle of the band and r the distance from there to
                    // either edge, as the three numbers below show.
                    settings->GetTraceScale(t, &r, &c);
                    // 2 * r / band is the value of one pixel, so the numbers are not written finer
                    // than the plot can show.
                    const double q = GetResolution(2 * r / band);
                    if (!Finite(q) || !Finite(r) || !Finite(c))
                        continue;
                    canvas->font.color = _black_(t->m_color);
                    auto write = [&](double value, int y) {
                        // Rounds to a multiple of q: with q = 0.01, 1.23456 becomes 1.23. If q is
                        // zero or tiny the quotient is huge or NaN, the comparison fails and the
                        // value is written as it is.
                        if (std::fabs(value / q) < 2e9)
                            value = std::round(value / q) * q;
                        const AnsiString text = sprintf3(value, 12);
                        const int x = TranLeftRight == 0 ? pr.left + 6 : pr.right - 4 - canvas->TextWidth(text);
                        canvas->TextOut(x, y, text);
                    };
                    write(c, t->m_rowTop + band / 2 - fh / 2);
                    write(c + r, t->m_rowTop);
                    if (band > 5 * fh)
                        write(c - r, t->m_rowTop + band - fh);
                    // The numbers took the trace's colour; texts of the next panes expect that of
                    // the plot font.
                    canvas->font.color = plotFont.color;
                } else if (settings->m_horGrid) {
                    GridPen(canvas, ui::TPenStyle::Dot);
                    if (!doc->DrawTranGridSeparated(canvas, br, settings, i, t, settings->m_numbers))
                        FallbackLines(canvas, br, lh);
                    // The grid was drawn dotted, and the line that closes the band is solid again.
                    GridPen(canvas, ui::TPenStyle::Solid);
                    LineTranPlot(canvas, pr.left, t->m_rowBottom, pr.right, t->m_rowBottom);
                }
            }
        }
    }
}

// The traces, digital area first, then their annotations.
void DrawPlotTraces(ui::TCanvas* canvas, const SPlotPass& p)
{
    TTranWinForm& win = *p.win;
    CGuiDoc* doc = p.doc;
    CGuiTran* view = p.view;
    CTraces* traces = p.traces;
    CWinSettings* settings = p.settings;
    const int paneCount = p.paneCount;
    // Traces, then their annotations.
    canvas->font = GraphFont(BusFont, BusFont.size);
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->brush.color = _white_(TranBckColor);
    canvas->transparentText = true;
    // Pane -1 tells DisplayTrace that the trace belongs to the digital area.
    if (win.m_digitalShown) {
        const CClipRegion clip(canvas, win.m_digitalRect);
        for (CTrace* t : p.digital)
            win.DisplayTrace(canvas, t, -1);
        if (settings->m_annotations)
            view->DrawAnnotations(canvas, settings, 2, 0, nullptr);
    }
    for (int i = 0; i < paneCount; ++i) {
        if (!p.Visible(i))
            continue;
        CAW* aw = doc->GetAW(i);
        const CClipRegion clip(canvas, aw->m_rect);
        const std::vector<CTrace*> list = PaneTraces(traces, i);
        if (aw->m_separated) {
            // Goes backwards, so that the first trace of the list is painted last and lies on top
            // where bands overlap.
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                // With clipping a trace stays in its own band; without it the trace may run over
                // its neighbours, as far as the edge of the pane. The bottom is one more than
                // m_rowBottom because that row still belongs to the band.
                if (settings->m_clipSeparated) {
                    const CClipRegion band(canvas, {aw->m_rect.left, (*it)->m_rowTop, aw->m_rect.right,
                                                    (*it)->m_rowBottom + 1});
                    win.DisplayTrace(canvas, *it, i);
                } else {
                    win.DisplayTrace(canvas, *it, i);
                }
            }
        } else {
            // Selected traces last, so that they lie on top.
            for (int pass = 0; pass < 2; ++pass)
                for (auto it = list.rbegin(); it != list.rend(); ++it)
                    if ((*it)->m_selected == (pass == 1))
                        win.DisplayTrace(canvas, *it, i);
        }
        if (settings->m_annotations)
            view->DrawAnnotations(canvas, settings, 1, i, aw->m_separated ? aw : nullptr);
    }
}

}  // namespace

// The number of bit lanes below a bus. PlaceDigital reserves their height with it and DrawLabels
// numbers them with it, so both must use this function. A given count wins over the computed one:
// 8 gives 8, 64 gives 33, and -3 with a computed 5 gives 5.
int TTranWinForm::BusLaneBits(const CTrace* trace)
{
    // A negative "bus_bits" from a file counts as none given.
    const int bits = trace->m_busBits > 0 ? trace->m_busBits : trace->m_autoBusBits;
    return std::clamp(bits, 0, kTranPlotMaxBusBits);
}

// The order is fixed by what each step leaves behind: the flags of the traces decide the width of
// the label column, that sets the left edge of all areas, the preview and then the digital lanes
// take their part from the top, and the panes share the rest. Only then are there rows for
// backgrounds and labels, and a plot width for grids and traces.
void TTranWinForm::DrawTranPlot(ui::TCanvas* canvas, const TRect& rect)
{
    m_calls.Record("DrawTranPlot");
    if (!canvas || !m_doc || !m_doc->m_tranGuiTran)
        return;
    CGuiTran* view = m_doc->m_tranGuiTran;
    CTraces* traces = view->m_traces;
    CWinSettings* settings = view->m_winSettings;
    CScale* scale = view->m_scale;
    if (!traces || !settings || !scale)
        return;
    const int paneCount = m_doc->GetAWSize();
    const bool maximized = m_doc->m_awMaximized;
    const int active = ActivePane(m_doc);

    // Counts and flags.
    m_visiblePanes = maximized ? 1 : paneCount;
    m_digitalCount = m_digitalHeight = m_digitalVisible = 0;
    m_digitalShown = false;
    m_plotRect = rect;
    m_previewTrace = traces->GetPreviewTrace();

    // Where each trace goes.
    for (int i = 0; i < traces->GetSize(); ++i)
        traces->At(i)->m_rowTop = traces->At(i)->m_rowBottom = 0;
    // Must come before the label column is measured, as only the names of traces that will be
    // drawn count for its width.
    MarkTraces(traces, paneCount, maximized, active);

    // Canvas set-up.
    const ui::FontSpec plotFont = GraphFont(TranFont, TranFont.size);
    canvas->brush.color = _white_(TranBckColor);
    canvas->brush.style = ui::TBrushStyle::Solid;
    GridPen(canvas, ui::TPenStyle::Solid);
    canvas->font = plotFont;
    canvas->transparentText = true;
    canvas->FillRect(m_plotRect);

    // Pane strip and label column.
    const int stripRight = m_visiblePanes >= 2 ? 16 : 0;
    m_paneStripRect = {0, rect.top, stripRight, rect.bottom};
    m_labelsRect = {stripRight, rect.top, stripRight, rect.bottom};
    if (m_doc->m_labelsShow) {
        // Names are measured at the height DrawLabels will write them with; the plot font is put
        // back afterwards because PlaceDigital takes the line height from it.
        canvas->font.height = 2 * LabelsFontSize;
        int w = canvas->TextWidth("V(R222)");
        for (int i = 0; i < traces->GetSize(); ++i) {
            CTrace* t = traces->At(i);
            if (t->m_inAnalog || t->m_inDigital)
                w = std::max(w, canvas->TextWidth(t->GetTraceName()));
        }
        // The column is as wide as its longest name plus 26 pixels, but a very long name must
        // leave 50 pixels for the plot.
        m_labelsRect.right = std::min(m_labelsRect.left + w + 26, rect.right - 50);
        canvas->font = plotFont;
    }
    const int labelsRight = m_labelsRect.right;
    m_labelPanelWidth = labelsRight;
    const TRect acrossPlot{rect.left, rect.top, rect.right, rect.bottom};

    // Preview strip.
    m_previewRect = {labelsRight, rect.top, rect.right, rect.bottom};
    m_analogRect = {labelsRight, rect.top, rect.right, rect.bottom};
    if (m_previewTrace) {
        // The upper limit is applied last and wins in a low window. Its 223 is the 178 pixels
        // PlaceDigital keeps below its splitter plus the 45 it keeps below this one, so both
        // conditions there can be met. Changing one of these numbers means changing the others.
        int p = m_doc->m_previewPosition;
        if (p <= 42)
            p = 43;
        if (p > m_analogRect.bottom - 223)
            p = m_analogRect.bottom - 223;
        m_doc->m_previewPosition = p;
        m_previewRect.bottom = p - 2;
        m_analogRect.top = p + 2;
        DrawSplitter(canvas, acrossPlot, p);
        canvas->font = GraphFont(BusFont, BusFont.size);
        canvas->transparentText = true;
        DrawPreviewPlot(canvas);
        m_previewPanelHeight = m_previewRect.bottom + 5 - m_previewRect.top;
        // PlaceDigital reads the canvas font, so the bus font of the preview must not stay
        // selected.
        canvas->font = plotFont;
    } else {
        // The empty rectangle also keeps DrawLabels from writing a name for the preview.
        m_previewRect.top = m_previewRect.bottom = 0;
        m_previewPanelHeight = 1;
    }
    // Both start as the full analog area; PlaceDigital moves the lower edge of the one and the
    // upper edge of the other to the splitter.
    m_digitalRect = m_panesRect = m_analogRect;

    SPlotPass pass{this, m_doc, view, traces, settings, scale, rect, paneCount, maximized, active, plotFont,
                   acrossPlot, {}};
    PlaceDigital(canvas, pass);
    PlacePanes(pass);
    DrawBackgrounds(canvas, pass);
    // Written over the selection backgrounds, with the rows placed above. It changes brush, font
    // and pen, which is why they are set again before the grids.
    DrawLabels(canvas);
    m_plotWidth = m_panesRect.right - m_panesRect.left;
    // The width is a divisor in the time axis, so it must not be zero even when the labels fill
    // the window.
    if (m_plotWidth <= 0)
        m_plotWidth = 1;
    canvas->brush.color = _white_(TranBckColor);
    canvas->font = plotFont;
    canvas->transparentText = true;
    GridPen(canvas, ui::TPenStyle::Dot);

    DrawTimeAxis(canvas, pass);
    DrawPaneGrids(canvas, pass);
    DrawPlotTraces(canvas, pass);

    // Table cursors, texts and legend.
    if (view->m_tableCursors)
        view->DrawTableCursors(canvas, m_analogRect, 0, 0, 0);
    // Texts and legend come after the traces so that they are not painted over.
    settings->DrawTexts(canvas);
    if (settings->m_legend)
        settings->DrawLegend(canvas, m_doc, m_plotRect, traces);
}

void TTranWinForm::DrawLabels(ui::TCanvas* canvas)
{
    if (!canvas || !m_doc || !m_doc->m_labelsShow || !m_doc->m_tranGuiTran)
        return;
    CTraces* traces = m_doc->m_tranGuiTran->m_traces;
    if (!traces)
        return;
    GridPen(canvas, ui::TPenStyle::Solid);
    canvas->font = GraphFont(TranFont, LabelsFontSize);
    canvas->brush.color = _white_(TranBckColor);
    canvas->transparentText = true;
    const int labelFont = 2 * LabelsFontSize;
    const int right = m_labelsRect.right;
    // Texts are set against the right edge of the column, 5 pixels in, so their x depends on the
    // font selected at the time of the call.
    auto write = [&](CTrace* t, int y, const AnsiString& text) {
        canvas->font.color = LabelsColorText ? _black_(t->m_color) : _gray_(TranGridColor);
        canvas->TextOut(right - 5 - canvas->TextWidth(text), y, text);
    };

    // The trace is looked up by its pointer before it is used, so one that is no longer in the
    // list is not touched.
    if (m_previewTrace && traces->IndexOfTrace(m_previewTrace) >= 0 && m_previewRect.bottom > m_previewRect.top) {
        const CClipRegion clip(canvas, {m_labelsRect.left, m_labelsRect.top, right, m_previewRect.bottom});
        write(m_previewTrace, m_previewRect.top + 4, m_previewTrace->GetTraceName());
    }

    if (m_digitalShown) {
        const CClipRegion clip(canvas, {m_labelsRect.left, m_digitalRect.top, right, m_digitalRect.bottom});
        for (int i = 0; i < traces->GetSize(); ++i) {
            CTrace* t = traces->At(i);
            if (!t->m_inDigital || (t->m_mode != tmDigital && t->m_mode != tmBus))
                continue;
            const AnsiString name = t->GetTraceName();
            // Centres the name in the lane. With a baseline at 130, a gain of -20 and a text 12
            // high, the text starts at 114 and ends at 126, in a lane from 110 to 130.
            write(t, static_cast<int>(t->m_yOffset + (t->m_yGain - canvas->TextHeight(name)) * 0.5), name);
            const int bits = t->m_mode == tmBus && t->m_busContent >= 0 ? BusLaneBits(t) : 0;
            if (bits == 0)
                continue;
            // Bit numbers are smaller than names; the label font is put back after the loop for
            // the next trace.
            canvas->font.height = static_cast<int>(LabelsFontSize * 1.6);
            // The highest bit is on top: for 4 bits, k = 1 writes 3 and k = 4 writes 0, each k
            // lanes below the bus itself.
            for (int k = 1; k <= bits; ++k) {
                const AnsiString text = std::to_string(bits - k);
                const double y = k * DigitalHeight + t->m_yOffset + (t->m_yGain - canvas->TextHeight(text)) * 0.5 + 2.0;
                write(t, ClampPixel(y, ScreenMinY, ScreenMaxY), text);
            }
            canvas->font.height = labelFont;
        }
    }

    for (int i = 0; i < m_doc->GetAWSize(); ++i) {
        if (m_doc->m_awMaximized && i != m_doc->m_activeAW)
            continue;
        const TRect& pr = m_doc->GetAW(i)->m_rect;
        const CClipRegion clip(canvas, {m_labelsRect.left, pr.top, right, pr.bottom});
        for (CTrace* t : PaneTraces(traces, i))
            write(t, t->m_rowTop + 2, t->GetTraceName());
    }
}

void TTranWinForm::DisplayTrace(ui::TCanvas* canvas, CTrace* trace, int pane)
{
    CGuiTran* view = m_doc->m_tranGuiTran;
    canvas->pen.width = trace->m_width;
    auto colour = [&](TColor c) {
        canvas->pen.color = c;
        canvas->font.color = c;
    };
    // Data found under -1 stand alone: they are drawn in the trace's colour, and the stored runs
    // are not looked at.
    if (CData* opened = trace->GetData(-1)) {
        colour(_black_(trace->m_color));
        DisplayTraceData(canvas, trace, opened, pane);
        return;
    }
    const int shown = view->m_shownRun;
    // Whether a run may be drawn: run 0 needs no m_storage on the trace, others do. A run without
    // a storage record counts as shown; one with a record follows its flag.
    auto drawn = [&](const CData* data) {
        if (data->m_runId != 0 && !trace->m_storage)
            return false;
        const SStorage* record = view->m_tran ? view->m_tran->GetStorage(data->m_runId) : nullptr;
        return !record || record->shown;
    };
    // The other runs are drawn before the shown one, so that it lies on top of them. Only the
    // dimmed mode takes their colour away.
    if (view->m_storageMode > smSelected) {
        for (int i = trace->GetDataSize() - 1; i >= 0; --i) {
            CData* data = trace->GetDataAt(i);
            if (!data || data->m_runId == shown || !drawn(data))
                continue;
            colour(view->m_storageMode == smDimmed ? _gray_(TranDimmedColor) : _black_(trace->m_color));
            DisplayTraceData(canvas, trace, data, pane);
        }
    }
    // The shown run is drawn in any storage mode, but it too is left out when its record hides it.
    CData* data = trace->GetData(shown);
    if (data && drawn(data)) {
        colour(_black_(trace->m_color));
        DisplayTraceData(canvas, trace, data, pane);
    }
}

void TTranWinForm::DrawTranPlotCursors(ui::TCanvas* canvas)
{
    m_calls.Record("DrawTranPlotCursors");
    if (!canvas || !m_doc || !m_doc->m_tranGuiTran)
        return;
    CGuiTran* view = m_doc->m_tranGuiTran;
    if (!view->m_winSettings || !view->m_winSettings->m_cursors || !view->m_scale)
        return;
    // Brings the cursors up to date before their positions are turned into pixels.
    view->UpdateCursorsScreenLocked();
    // Uses the analog area of the last DrawTranPlot, so the cursors fit the plot only after such a
    // pass.
    const int width = m_analogRect.right - m_analogRect.left;
    for (CTranCurs* c : {view->m_cursor1, view->m_cursor2})
        c->m_x = ClampXTranPlot(view->m_scale->GetCursX(c->m_pos, width));
    view->DrawTranCursors(canvas, m_analogRect);
}

void TTranWinForm::SetScrollBars()
{
    if (!m_doc || !m_doc->m_tranGuiTran || !m_doc->m_tranGuiTran->m_traces || !m_doc->m_tranGuiTran->m_scale)
        return;
    CGuiTran* view = m_doc->m_tranGuiTran;
    double a = view->m_traces->GetMinT(), b = view->m_traces->GetMaxT();
    // Without usable data the range is empty instead of NaN, which would spoil the position below.
    if (std::isnan(a) || std::isnan(b) || a > b)
        a = b = 0;
    const double s = view->m_scale->m_start, w = view->m_scale->m_screen;
    // Runs from 0, when the screen ends where the data begin, to 1000, when it starts where they
    // end. For data from 0 to 100 and a screen of 10, a start of 0 gives 90, a start of 100 gives
    // 1000 and a start of -10 gives 0.
    const double pos = (s - a + w) * 1000 / (b - a + w);
    // An empty range with a screen of zero width gives 0 / 0; the bar then stands in the middle.
    m_horBarPosition = !Finite(pos) ? 500 : static_cast<int>(std::clamp(pos, 0.0, 1000.0));
    m_analogBarPosition = 500;
    if (m_digitalBarEnabled) {
        const int range = m_digitalHeight - m_digitalVisible;
        // Lanes of 300 pixels with 200 visible and a scroll of 50 give 500. The product is taken
        // in 64 bits so that it cannot overflow an int.
        m_digitalBarPosition =
            range > 0 ? static_cast<int>(int64_t(m_digitalScroll) * 1000 / range) : 0;
    }
}

void TTranWinForm::UpdateStorageTab()
{
    m_calls.Record("UpdateStorageTab");
    // Without a document the call still goes out, with a null view.
    graphwin::StorageTabNames(m_doc ? m_doc->m_tranGuiTran : nullptr, m_storageTabNames, m_storageTabIndex);
}

// Repaints only the pane strip after a change of the active pane, using the pane rectangles of the
// last pass. With fewer than two visible panes there is no strip.
void TTranWinForm::DrawAWSelection(ui::TCanvas* canvas)
{
    if (!canvas || !m_doc || !m_doc->m_tranGuiTran || !m_doc->m_tranGuiTran->m_tran || m_visiblePanes < 2)
        return;
    const CStoreLock lock(m_doc->m_tranGuiTran->m_tran);
    canvas->brush.style = ui::TBrushStyle::Solid;
    for (int i = 0; i < m_doc->GetAWSize(); ++i) {
        const TRect& pr = m_doc->GetAW(i)->m_rect;
        // Leaves out the last column of the strip, where DrawBackgrounds has drawn its edge line;
        // the fill below covers the whole strip and would erase it.
        const CClipRegion clip(canvas, {m_paneStripRect.left, pr.top, m_paneStripRect.right - 1, pr.bottom - 1});
        canvas->brush.color = _white_(i == m_doc->m_activeAW ? TranBckSelectedColor : TranBckColor);
        canvas->FillRect(m_paneStripRect);
    }
}

void TTranWinForm::DrawLegend()
{
    m_calls.Record("DrawLegend");
    if (!PaintBox || !m_doc || !m_doc->m_tranGuiTran)
        return;
    const CWinSettings* settings = m_doc->m_tranGuiTran->m_winSettings;
    if (!settings || !settings->m_legend || IsScriptRunning() || m_doc->IsSimRunning(4))
        return;
    // Paints straight onto the control, outside a plot pass; the canvas is used only while this
    // object lives.
    ui::TPaintBox::Drawing drawing(*PaintBox);
    DrawLegend(&drawing.Canvas(), PaintBoxClientRect());
}

void TTranWinForm::DrawLegend(ui::TCanvas* canvas, const TRect& client)
{
    if (!canvas || !m_doc || !m_doc->m_tranGuiTran)
        return;
    CGuiTran* view = m_doc->m_tranGuiTran;
    if (!view->m_winSettings || !view->m_winSettings->m_legend || IsScriptRunning() || m_doc->IsSimRunning(4))
        return;
    // Traces added, hidden or moved since the last pass are listed as the
    // next pass will place them; their rows wait for that pass.
    if (view->m_traces)
        MarkTraces(view->m_traces, m_doc->GetAWSize(), m_doc->m_awMaximized, ActivePane(m_doc));
    view->m_winSettings->DrawLegend(canvas, m_doc, client, view->m_traces);
}

void TTranWinForm::DrawPreviewPlot(ui::TCanvas* canvas)
{
    if (!canvas || !m_doc || !m_doc->m_tranGuiTran)
        return;
    CGuiTran* view = m_doc->m_tranGuiTran;
    CTraces* traces = view->m_traces;
    CScale* scale = view->m_scale;
    if (!traces || !scale)
        return;
    // The trace: one chosen from the menu wins once.
    CTrace* trace = m_previewRequest ? m_previewRequest : m_previewTrace;
    // Cleared even if the trace turns out to be gone, so a request is tried only once.
    m_previewRequest = nullptr;
    if (trace && traces->IndexOfTrace(trace) < 0)
        trace = nullptr;

    // The time range of the whole run.
    double start = traces->GetMinT(), end = traces->GetMaxT();
    // When the run as a whole has no usable range, that of the trace itself is taken. If this is
    // no better, nothing is filled, painted or marked below.
    if ((std::isnan(start) || std::isnan(end) || !(start < end)) && trace) {
        start = trace->GetMinT();
        end = trace->GetMaxT();
    }
    const int width = m_previewRect.right - m_previewRect.left;
    const int height = m_previewRect.bottom - m_previewRect.top;

    // The buffer is kept unless the data grew or what it shows changed;
    // an empty one is filled below in any case.
    CFastDisplay* fd = m_previewFD;
    bool rebuild = false;
    // m_previewHighT is the largest end time seen so far, so a growing run refills the buffer each
    // time it has got longer.
    if (end > m_previewHighT) {
        m_previewHighT = end;
        rebuild = true;
    } else {
        // The buffer holds pixel positions, so a new size makes it stale just as a new trace or
        // time range does.
        rebuild = (fd && fd->m_trace != trace) || start != m_previewT0 || end != m_previewT1 ||
                  width != m_previewWidth || height != m_previewHeight;
    }
    if (rebuild) {
        m_previewT0 = start;
        m_previewT1 = end;
        m_previewWidth = width;
        m_previewHeight = height;
        if (fd)
            fd->ClearFastDisplay();
    }

    // Filling: the trace over the whole range, one record a column.
    if (fd && trace && start < end) {
        view->CalcMinMaxY(trace, start, end, false, true);
        double lo = trace->m_minY, hi = trace->m_maxY;
        CData* data = trace->GetData(-1);
        if (!data)
            data = trace->GetData(view->m_shownRun);
        // Only an empty buffer is filled. CreateFastDisplay stands last so that it is not called
        // unless there are data and a usable value range.
        if (Finite(lo) && Finite(hi) && lo <= hi && data && (!fd->m_records || fd->m_recordCount == 0) &&
            fd->CreateFastDisplay(trace, width)) {
            if (fd->m_drawStyle)
                DrawStyleInit(fd->m_drawStyle, m_doc->m_advancedFormat, trace, false);
            // A constant trace would give a range of zero and a division by it below; 5 to 5
            // becomes 4 to 6 and the line runs through the middle.
            if (lo == hi) {
                hi += 1;
                lo -= 1;
            }
            const bool bus = trace->m_mode == tmBus;
            const bool logic = trace->m_mode != tmAnalog;
            if (bus) {
                fd->m_laneHigh = fd->m_bandHigh = m_previewRect.top + DigitalInterval;
                fd->m_laneLow = fd->m_bandLow = m_previewRect.top + DigitalInterval + BusHeight;
            } else {
                // A line over the strip whatever the trace's mode.
                fd->m_digital = false;
            }
            // Half the range is widened by 1.5, so the trace takes the middle two thirds of the
            // strip. For values from 0 to 10 in a height of 90, c is 5 and r is 7.5; 10 lies 15
            // pixels below the top and 0 lies 75 below it.
            const double c = (hi + lo) / 2, r = 1.5 * (hi - lo) / 2;
            for (int i = 0; i < data->m_count; ++i) {
                double t, v;
                if (!data->GetDataAt(i, &t, &v, logic))
                    break;
                const double x = ClampXd((t - start) * width / (end - start));
                if (bus) {
                    // A bus passes its value instead of a y, as its lane is given by the edges set
                    // above.
                    AddFastDisplayPoint(fd, x, v, false, false);
                    continue;
                }
                const double y = ClampYd(m_previewRect.top + (c + r - v) * height / (2 * r));
                if (Finite(x) && Finite(y))
                    AddFastDisplayPoint(fd, x, y, true, false);
            }
        }
    }

    // Painting.
    if (fd && fd->m_records && fd->m_recordCount > 0 && start < end && trace) {
        // Painting uses whatever the buffer holds, so a pass in which nothing changed skips the
        // walk through the data.
        const CClipRegion clip(canvas, m_previewRect);
        canvas->pen.width = trace->m_width;
        canvas->pen.style = ui::TPenStyle::Solid;
        canvas->pen.color = _black_(trace->m_color);
        canvas->font.color = canvas->pen.color;
        m_fdArea = m_previewRect;
        DisplayFD(canvas, fd, nullptr);
        if (view->m_tableCursors)
            view->DrawTableCursors(canvas, m_previewRect, 1, start, end);
    }

    // The screen's place on the overview.
    if (!(start < end))
        return;
    const double sStart = scale->m_start, sWidth = scale->m_screen;
    const double span = end - start;
    // Rounds to a whole pixel, the 0.5 being added by the caller. A position an int cannot hold
    // leaves the marker where it was.
    auto mark = [](double x, CTranCurs* marker) {
        if (marker && Finite(x) && x > -2147483647.0 && x < 2147483647.0)
            marker->m_x = static_cast<int>(std::floor(x));
    };
    mark(width * (sStart - start) / span + 0.5, m_doc->m_previewLeft);
    mark(width * (sStart + sWidth - start) / span + 0.5, m_doc->m_previewRight);
    CTranCurs *left = m_doc->m_previewLeft, *right = m_doc->m_previewRight;
    // When zoomed in far the two markers would merge, so they are set one pixel either side of the
    // screen's centre. For a screen from 50 to 50.1 in a span of 100 on 500 pixels they fall on
    // 250 and 251; the centre is 250, and they move to 249 and 251. The difference is taken in 64
    // bits as the markers may lie far apart.
    if (left && right && int64_t(right->m_x) - left->m_x < 2) {
        const double xm = std::floor(width * (sStart + sWidth / 2 - start) / span + 0.5);
        // The limit is one lower than above, leaving room for the step of one pixel either way.
        if (Finite(xm) && std::fabs(xm) < 2147483646.0) {
            left->m_x = static_cast<int>(xm) - 1;
            right->m_x = static_cast<int>(xm) + 1;
        }
    }
    DrawPreviewCurs(left, canvas, m_previewRect);
    DrawPreviewCurs(right, canvas, m_previewRect);
}
