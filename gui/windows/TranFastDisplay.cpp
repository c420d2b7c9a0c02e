// The transient window's fast display: every data set is drawn from its
// column buffer (CFastDisplay), which is built once per view from the
// samples, or from the 256-point block summaries where a block falls into
// one column, and then grows point by point while a run draws live.

#include "TranWin.h"

#include "AW.h"
#include "Data.h"
#include "Drawing.h"
#include "FastDisplay.h"
#include "Globals.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Scale.h"
#include "Trace.h"
#include "WinSettings.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// BusBits holds both a set width and an automatic one to this, so a trace asking for 40 bits hands
// 33 to AddBitLanes.
constexpr int kMaxBusBits = 33;  // the widest bus the painter computes

// The screen limits, or the records' own until the desktop is measured.
double MinX()
{
    // MinX and MaxX test the same condition, so they switch to the record limits together. That
    // keeps the low bound at or under the high one, as std::clamp requires.
    return ScreenMinX < ScreenMaxX ? ScreenMinX : kFDMinPixel;
}

double MaxX()
{
    return ScreenMinX < ScreenMaxX ? ScreenMaxX : kFDMaxPixel;
}

double ClampPixelX(double x)
{
    // Infinity is pulled to a limit, but NaN passes through std::clamp unchanged, so a caller has
    // to test for it before the result is cast to int.
    return std::clamp(x, MinX(), MaxX());
}

double ClampPixelY(double y)
{
    if (ScreenMinY < ScreenMaxY)
        return std::clamp(y, static_cast<double>(ScreenMinY), static_cast<double>(ScreenMaxY));
    return std::clamp(y, static_cast<double>(kFDMinPixel), static_cast<double>(kFDMaxPixel));
}

int PixelXTranFastDisplay(double x)
{
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined. The cast drops the fraction towards zero, so -0.5 and 0.5 both give pixel 0.
    return static_cast<int>(ClampPixelX(x));
}

int PixelYTranFastDisplay(double y)
{
    return static_cast<int>(ClampPixelY(y));
}

// A canvas x for a record column: the area's left added in 64 bits.
int AreaX(const TRect& area, int x)
{
    // Records hold x relative to the plot's left edge, while their y is already a canvas row. That
    // is why there is an AreaX and no counterpart for y.
    return PixelXTranFastDisplay(static_cast<double>(area.left) + x);
}

int BusBits(const CTrace* trace)
{
    // A positive m_busBits wins; zero or less falls back to the automatic width, held to 0..33.
    if (trace->m_busBits > 0)
        return std::min(trace->m_busBits, kMaxBusBits);
    return std::clamp(trace->m_autoBusBits, 0, kMaxBusBits);
}

void StyleMoveTo(CFastDisplay* fd, ui::TCanvas* canvas, int x, int y)
{
    if (fd->m_drawStyle)
        DrawStyleMoveTo(fd->m_drawStyle, canvas, x, y);
    else
        canvas->MoveTo(x, y);
}

void StyleLineTo(CFastDisplay* fd, ui::TCanvas* canvas, int x, int y)
{
    if (fd->m_drawStyle)
        DrawStyleLineTo(fd->m_drawStyle, canvas, x, y);
    else
        canvas->LineTo(x, y);
}

void Line(ui::TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    // The pen is left at the end of this line. A caller in the middle of a trace's outline has to
    // save PenPos first and move back afterwards.
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Digital levels are the lane's two pixel rows; a record value counts as
// high when it lies nearer the high row.
bool IsHigh(const CFastDisplay* fd, int y)
{
    // The differences are taken in 64 bits so that two far apart ints can't overflow. A tie counts
    // as low: with high 10 and low 30, row 19 is high and row 20 is low.
    return std::abs(int64_t{y} - fd->m_laneHigh) < std::abs(int64_t{y} - fd->m_laneLow);
}

const CAW* Pane(const CGuiDoc* doc, int pane)
{
    return doc->GetAW(pane);
}

TRect PaneRect(const CGuiDoc* doc, int pane)
{
    const CAW* aw = Pane(doc, pane);
    // A pane that doesn't exist gives an empty rectangle, which FDLiveTrace recognises by its
    // equal top and bottom.
    return aw ? aw->m_rect : TRect{0, 0, 0, 0};
}

}  // namespace

// ---- entering points -------------------------------------------------------------------

bool TTranWinForm::AddFastDisplayPoint(CFastDisplay* buffer, double x, double y, bool analog, bool markers)
{
    // The result says whether the buffer took something new; the live methods use it to skip
    // painting when a point changed nothing.
    if (!buffer || !buffer->m_records || !std::isfinite(x) || !std::isfinite(y))
        return false;
    x = std::trunc(ClampPixelX(x));
    // The bus case must come before the clamp of y: here y is the bus value itself, not a pixel
    // row, and clamping it to the screen would change the number shown.
    if (buffer->m_bus) {
        const CTrace* trace = buffer->m_trace;
        if (trace && trace->m_busContent >= 0)
            buffer->AddBitLanes(x, y, BusBits(trace), buffer->m_bandLow, DigitalHeight,
                                std::min(DigitalInterval, DigitalHeight / 2));
        // Just the bus record decides the result; what happened in the bit lanes doesn't count.
        return buffer->AddBusRecord(x, y, BusTransition);
    }
    y = ClampPixelY(y);
    if (buffer->m_digital)
        return buffer->AddRecordPoint(x, y);
    // The flags work separately. With analog false and markers true a point adds its marker but no
    // curve record, which FillFastDisplay needs for points whose curve comes from a block summary.
    bool made = analog && buffer->AddRecordPoint(x, y);
    if (markers && buffer->m_markers && buffer->AddMarker(x, y))
        made = true;
    return made;
}

bool TTranWinForm::AddFastDisplayBlock(CFastDisplay* buffer, double x, double first, double last, double min,
                                       double max)
{
    if (!buffer || !buffer->m_records || !std::isfinite(x))
        return false;
    // One clamp is applied to the four rows, so min stays at or above max on the canvas and first
    // and last stay between them. FillFastDisplay has tested the rows for finiteness; here just x
    // is tested.
    return buffer->AddRecordBlock(std::trunc(ClampPixelX(x)), ClampPixelY(first), ClampPixelY(last), ClampPixelY(min), ClampPixelY(max));
}

// ---- building a data set's buffer --------------------------------------------------------

bool TTranWinForm::FDMarkers(const CTrace* trace) const
{
    // Markers belong to analog traces. Which setting turns them on depends on the document's
    // format, so the two fields must not be read interchangeably.
    if (!trace || trace->m_mode != tmAnalog)
        return false;
    return m_doc->m_advancedFormat ? trace->m_marker == 1 : trace->m_simpleDataPoints;
}

// Builds the buffer when it has no records, then paints it. A buffer that still holds records is
// painted as it is, so a new time range, trace scale or pane size shows only once the record count
// is back at 0.
void TTranWinForm::DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data, int pane)
{
    m_calls.Record("DisplayTraceData " + std::to_string(pane));
    if (!canvas || !trace || !data)
        return;
    const bool analog = trace->m_mode == tmAnalog;
    const TRect area = analog ? PaneRect(m_doc, pane) : m_digitalRect;
    // The painting methods take the plot's position from m_fdArea, not from an argument, so it has
    // to be set before DisplayFD and DisplayFDDataPoints run.
    m_fdArea = area;
    const bool markers = FDMarkers(trace);
    const bool adv = m_doc->m_advancedFormat;
    CFastDisplay* fd = &data->m_fastDisplay;
    const int width = std::max(area.right - area.left, 0);
    const CScale* scale = m_doc->m_tranSettings->m_scale;

    if (fd->m_recordCount == 0) {
        const double start = scale->m_start.load();
        const double screen = scale->m_screen.load();
        // Gain and offset turn a time into a column counted from the plot's left edge. With width
        // 800, start 2 and screen 4 the gain is 200 and the offset -400, so time 3 falls on column
        // 200.
        trace->m_xGain = width / screen;
        trace->m_xOffset = -trace->m_xGain * start;
        // Digital and bus traces skip this and go on with the m_yGain and m_yOffset they already
        // hold.
        if (analog) {
            double r = 1, c = 0;
            m_doc->m_tranSettings->GetTraceScale(trace, &r, &c);
            double k, middle;
            const CAW* aw = Pane(m_doc, pane);
            const int grid = aw ? aw->m_gridHeight : 0;
            if (aw && aw->m_separated) {
                // A trace with a row of its own gets a slightly smaller span: with a grid height
                // of 100 and a line width of 2, k is -95 instead of -100.
                k = 4 - grid + trace->m_width / 2;
                middle = (trace->m_rowTop + trace->m_rowBottom) / 2;
            } else {
                k = -grid;
                middle = area.top + (area.bottom - area.top) * 0.5;
            }
            // k is negative because canvas rows grow downwards. With k = -200, r = 5, c = 0 and
            // the middle at row 150 the gain is -20, so value 5 lands on row 50 and -5 on row 250.
            trace->m_yGain = k / r * 0.5;
            trace->m_yOffset = middle - c * trace->m_yGain;
        }
        fd->ClearFastDisplay();
        fd->CreateFastDisplay(trace, width);
        if (fd->m_drawStyle)
            DrawStyleInit(fd->m_drawStyle, adv, trace, false);
        if (markers)
            fd->CreateFastDisplayDataPoints(GetTraceMarkerSize(adv, trace, false), area.bottom);
        // The live pass goes on from the newest point held now.
        if (data == trace->m_data) {
            // Drawing another data set through the same trace leaves these two live counters
            // alone.
            trace->m_addedPoints = 0;
            trace->m_mergingAtDraw = data->m_merging;
        }
        // A zero screen width makes the gain infinite or NaN. The fill is then skipped, since no
        // point could be given a column.
        if (std::isfinite(trace->m_xGain) && std::isfinite(trace->m_xOffset))
            FillFastDisplay(trace, data, width, markers);
        // The anchors depend on the gains just worked out, so they are placed when the buffer is
        // built and not on each repaint.
        PlaceAnnotations(trace, data, area);
    }

    // The curve goes first so that markers and FFT points lie on top of it.
    DisplayFD(canvas, fd, trace);
    if (markers)
        DisplayFDDataPoints(canvas, fd, trace);
    DrawFFTPoints(canvas, trace, data, area);
}

// Walks the samples from just before the left edge to the first one at or past the right edge.
// That one is still added before the loop ends, so the curve runs on to the border instead of
// stopping short.
void TTranWinForm::FillFastDisplay(CTrace* trace, CData* data, int width, bool markers)
{
    CFastDisplay* fd = &data->m_fastDisplay;
    const double xg = trace->m_xGain, xo = trace->m_xOffset;
    const double yg = trace->m_yGain, yo = trace->m_yOffset;
    const double start = m_doc->m_tranSettings->m_scale->m_start.load();
    const int n = data->m_count;
    // One sample earlier than Find gives, so that the line enters from the left of the plot; the
    // max covers a result of 0.
    int i = std::max(0, data->Find(start) - 1);
    double t = 0, v = 0;

    if (trace->m_mode == tmBus) {
        for (; i < n; ++i) {
            data->GetDataAt(i, &t, &v, true);
            const double x = t * xg + xo;
            // The value goes in without gain or offset, as the bus branch of AddFastDisplayPoint
            // expects.
            AddFastDisplayPoint(fd, x, v, false, false);
            if (x >= width)
                break;
        }
        return;
    }

    const bool digital = trace->m_mode == tmDigital;
    // A digital block's extremes go through the threshold too. With a threshold of 2.5, a block
    // from 0.2 to 4.8 becomes levels 0 and 1, while one from 3 to 4.8 gives 1 twice and so shows
    // no edge.
    auto level = [&](double value) { return digital ? (value > trace->m_digThreshold ? 1.0 : 0.0) : value; };
    while (i < n) {
        // Summaries exist for whole blocks, so one can be used just at a block's first sample and
        // when its last sample is present. Starting at 300, samples up to 511 are walked singly,
        // and block 2 is tried at 512 if n is at least 768.
        if (i % kBlockPoints == 0 && i + kBlockPoints - 1 < n) {
            const CDataBlock* block = data->GetBlock(i / kBlockPoints);
            double t1 = 0, v1 = 0;
            data->GetDataAt(i, &t, &v, digital);
            data->GetDataAt(i + kBlockPoints - 1, &t1, &v1, digital);
            const double x0 = t * xg + xo, x1 = t1 * xg + xo;
            const double a = level(block->m_minY) * yg + yo, b = level(block->m_maxY) * yg + yo;
            const double y0 = v * yg + yo, y1 = v1 * yg + yo;
            // Only a block that stays in one column is taken from its
            // summary: one that crosses a column edge is walked, so that each
            // column keeps its own extremes.
            if (std::isfinite(x0) && std::isfinite(x1) && x0 > MinX() && x1 < MaxX() &&
                static_cast<int>(x0) == static_cast<int>(x1) && std::isfinite(a) && std::isfinite(b) &&
                std::isfinite(y0) && std::isfinite(y1)) {
                // A negative y gain turns the smallest value into the largest row, so the two are
                // sorted again as rows.
                const double lo = std::min(a, b), hi = std::max(a, b);
                if (markers)
                    for (int j = i; j < i + kBlockPoints; ++j) {
                        // The markers still need each sample's own place, which the summary
                        // doesn't hold, so the block is walked for them alone.
                        double tj = 0, vj = 0;
                        data->GetDataAt(j, &tj, &vj, false);
                        AddFastDisplayPoint(fd, tj * xg + xo, vj * yg + yo, false, true);
                    }
                // First and last go in beside the extremes because the painter joins neighbouring
                // columns through them.
                AddFastDisplayBlock(fd, x0, y0, y1, lo, hi);
                i += kBlockPoints;
                if (x1 >= width)
                    break;
                continue;
            }
        }
        // The index moves on before the finite test below, so a bad sample can't hold up the loop.
        // It also takes i off the block boundary, so the rest of a refused block is walked point
        // by point.
        data->GetDataAt(i++, &t, &v, digital);
        const double x = t * xg + xo, y = v * yg + yo;
        // A sample without a finite place is left out, and the curve joins the samples on either
        // side of it.
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        AddFastDisplayPoint(fd, x, y, true, markers);
        if (x >= width)
            break;
    }
}

void TTranWinForm::PlaceAnnotations(CTrace* trace, CData* data, const TRect& area)
{
    if (!data->m_annotations)
        return;
    const int kind = m_doc->m_tranSettings->m_kind;
    const bool logic = trace->m_mode != tmAnalog;
    for (int i = 0; i < data->m_annotations->GetAnnotationsSize(); ++i) {
        CAnnotation* a = data->m_annotations->GetAnnotationAt(i);
        // The window kind is used as an index into m_show, so a kind outside the array is skipped
        // here while the anchor is still placed.
        if (kind >= 0 && kind < kAnnotationWindowKinds)
            a->m_show[kind] = true;
        // The left edge is added for x but no top for y, because m_yOffset already leads to a
        // canvas row.
        const double x = a->m_t * trace->m_xGain + trace->m_xOffset + area.left;
        a->m_anchor[0].x = std::isfinite(x) ? PixelXTranFastDisplay(x) : static_cast<int>(MinX());
        double v = 0;
        if (!data->GetDataPoint(a->m_t, &v, logic)) {
            // When the data has no value at the annotation's time, the anchor keeps its old y and
            // has just its x renewed.
            a->m_detached = true;
            continue;
        }
        a->m_detached = false;
        // A bus value is a number and not a height, so the anchor goes to the row given by
        // m_yOffset alone.
        if (trace->m_mode == tmBus)
            v = 0;
        const double y = v * trace->m_yGain + trace->m_yOffset;
        // A huge negative number run through the clamp gives the top limit, whichever set of
        // limits is in force.
        a->m_anchor[0].y = std::isfinite(y) ? PixelYTranFastDisplay(y) : static_cast<int>(ClampPixelY(-1e300));
    }
}

// Marks the curve at 2^m_fftPow evenly spaced times between the left and right bounds of the FFT
// settings.
void TTranWinForm::DrawFFTPoints(ui::TCanvas* canvas, CTrace* trace, CData* data, const TRect& area)
{
    if (!m_doc->m_fftWin || !m_doc->m_fftTran || m_doc->m_fftPow == 31 || !m_doc->m_fftSettings)
        return;
    // Past this test the exponent is 0 to 30, which keeps the shift below valid and the loop
    // finite.
    if (m_doc->m_fftPow < 0 || m_doc->m_fftPow > 30)
        return;
    const double a = m_doc->m_fftSettings->m_left, b = m_doc->m_fftSettings->m_right;
    // Written as a negated comparison so that a NaN bound is turned away as well as an empty or
    // reversed range.
    if (!(a < b))
        return;
    const int64_t n = int64_t{1} << m_doc->m_fftPow;
    // The right bound itself gets no point: from 0 to 1 with 8 points the step is 0.125 and the
    // last point lies at 0.875.
    const double step = (b - a) / static_cast<double>(n);
    const int width = area.right - area.left;
    // Points left of the plot are not looked at: start at the first one
    // that can lie on it.
    int64_t k = 0;
    if (trace->m_xGain > 0) {
        // Solves for the time at column 0 and counts the steps to it. With gain 200, offset -400,
        // a = 0 and step 0.125 that time is 2 and k starts at 16. The floor may land one point
        // early; the x < 0 test below drops it.
        const double first = std::floor((-trace->m_xOffset / trace->m_xGain - a) / step);
        if (std::isfinite(first) && first > 0)
            k = first >= static_cast<double>(n) ? n : static_cast<int64_t>(first);
    }
    const bool logic = trace->m_mode != tmAnalog;
    for (; k < n; ++k) {
        const double t = a + static_cast<double>(k) * step;
        const double x = t * trace->m_xGain + trace->m_xOffset;
        // With a positive gain x grows with k, so the first point past the right edge ends the
        // loop.
        if (!std::isfinite(x) || x >= width)
            break;
        if (x < 0)
            continue;
        double v = 0;
        data->GetDataPoint(t, &v, logic);
        if (std::isnan(v))
            v = 0;
        const double y = v * trace->m_yGain + trace->m_yOffset;
        // The negated form drops a NaN row too, and what is left is in range for the cast to int.
        if (!(y >= 0 && y <= area.bottom))
            continue;
        DrawDataPoint(canvas, AreaX(area, static_cast<int>(x)), static_cast<int>(y), trace->m_width, -1, 0);
    }
}

// ---- painting --------------------------------------------------------------------------------

TColor TTranWinForm::GetBrushFillColor(ui::TCanvas* canvas, bool solid) const
{
    const TColor pen = canvas->pen.color;
    if (solid)
        return _black_(pen);
    const TColor bck = TranBckColor;
    // Averages one colour channel of pen and background and shifts it back into place: 0xFF and
    // 0x00 at shift 8 give 0x7F00. The division binds tighter than the shift, so no bits spill
    // into the next channel.
    auto mix = [&](int shift) { return (((pen >> shift) & 0xFF) + ((bck >> shift) & 0xFF)) / 2 << shift; };
    return _gray_(static_cast<TColor>(mix(0) | mix(8) | mix(16)));
}

void TTranWinForm::DisplayFD(ui::TCanvas* canvas, CFastDisplay* buffer, CTrace* trace)
{
    if (!canvas || !buffer || !buffer->m_records || buffer->m_recordCount <= 0)
        return;
    const SFDRecord* r = buffer->m_records;
    // The dash pattern starts afresh, so a repaint puts its dashes where the last one did.
    if (buffer->m_drawStyle)
        buffer->m_drawStyle->phase = 0;
    if (buffer->m_bus) {
        canvas->transparentText = true;
        // PaintBusRecord uses this width to decide whether a value has room for even one digit, so
        // it has to be measured before the records are painted.
        buffer->m_charWidth = canvas->TextWidth("0");
        canvas->brush.color = _white_(TranBckColor);
        canvas->brush.style = ui::TBrushStyle::Solid;
    } else if (buffer->m_digital) {
        // The record painter draws from the current pen position and from m_prevLevel and
        // m_highStart. The three are set from record 0 here, so its first step starts in its own
        // column and draws no stray line.
        canvas->MoveTo(AreaX(m_fdArea, r[0].x), r[0].first);
        buffer->m_prevLevel = r[0].first;
        buffer->m_highStart = r[0].x;
        canvas->brush.color = GetBrushFillColor(canvas, buffer->m_digStyle == 3);
        canvas->brush.style = ui::TBrushStyle::Solid;
    } else {
        StyleMoveTo(buffer, canvas, AreaX(m_fdArea, r[0].x), r[0].first);
    }
    // The order matters: digital records carry level and pulse start from one to the next.
    for (int i = 0; i < buffer->m_recordCount; ++i)
        DisplayFDNextPoint(canvas, buffer, i);

    if (!buffer->m_bus || !trace || trace->m_busContent < 0)
        return;
    canvas->brush.color = GetBrushFillColor(canvas, trace->m_busContent == 3);
    canvas->brush.style = ui::TBrushStyle::Solid;
    const int bottom = buffer->m_bandLow;
    // The lanes end at the first null entry or at the array's end.
    for (int k = 0; k < kFDBusBits && buffer->m_bits[k]; ++k) {
        CFastDisplay* lane = buffer->m_bits[k];
        // Lanes are stacked below the bus band. With the band's bottom at 100, a height of 20 and
        // an interval of 4, lane 0 spans rows 104 to 120 and lane 1 rows 124 to 140.
        // AddFastDisplayPoint passes the same gap to AddBitLanes, so change both together or
        // IsHigh will compare against the wrong rows.
        lane->m_laneHigh = bottom + k * DigitalHeight + std::min(DigitalHeight / 2, DigitalInterval);
        lane->m_laneLow = bottom + (k + 1) * DigitalHeight;
        lane->m_digStyle = trace->m_busContent;
        // The null trace makes the inner call return before this lane section, so the recursion
        // goes one level deep.
        DisplayFD(canvas, lane, nullptr);
    }
}

// Paints one record as a continuation of the one before it and leaves the pen at the record's last
// row, where the next one goes on.
void TTranWinForm::DisplayFDNextPoint(ui::TCanvas* canvas, CFastDisplay* buffer, int index)
{
    if (!canvas || !buffer || !buffer->m_records || index < 0 || index >= buffer->m_recordCapacity)
        return;
    const SFDRecord& r = buffer->m_records[index];
    const int X = AreaX(m_fdArea, r.x);

    if (buffer->m_bus) {
        PaintBusRecord(canvas, buffer, index);
        return;
    }

    if (!buffer->m_digital) {
        StyleLineTo(buffer, canvas, X, r.first);
        // Equal extremes mean the column holds a single row, which the line above has already
        // reached.
        if (r.low == r.high)
            return;
        // The cases below cover the column from low to high and end at last. Here first is one
        // end, so a single stroke covers it, and the pen then moves to last without drawing over
        // the same pixels.
        if (r.first == r.low) {
            StyleLineTo(buffer, canvas, X, r.high);
            if (r.last != r.high)
                StyleMoveTo(buffer, canvas, X, r.last);
        } else if (r.first == r.high) {
            StyleLineTo(buffer, canvas, X, r.low);
            if (r.last != r.low)
                StyleMoveTo(buffer, canvas, X, r.last);
        } else if (r.last == r.low) {
            // The stroke runs from the far end towards last, so the pen is already in place when
            // it ends.
            StyleMoveTo(buffer, canvas, X, r.high);
            StyleLineTo(buffer, canvas, X, r.low);
        } else {
            // With low 10, high 50, first 20 and last 30 the pen jumps to 10, draws to 50 and
            // comes back to 30.
            StyleMoveTo(buffer, canvas, X, r.low);
            StyleLineTo(buffer, canvas, X, r.high);
            if (r.last != r.high)
                StyleLineTo(buffer, canvas, X, r.last);
        }
        return;
    }

    const int P = buffer->m_prevLevel;
    const int style = buffer->m_digStyle;
    // Both levels occurred within this one column, even if it ended where it began.
    const bool changed = r.low != r.high;
    const bool wasHigh = IsHigh(buffer, P);
    const bool isHigh = IsHigh(buffer, r.last);
    // A pulse still high at the end of the buffer has no falling edge, so the last record closes
    // it.
    const bool lastRecord = index == buffer->m_recordCount - 1;
    const int high = buffer->m_laneHigh, low = buffer->m_laneLow;

    if ((style == 2 || style == 3) && wasHigh && (changed || !isHigh || lastRecord) &&
        r.x - buffer->m_highStart > 1) {
        // The pulse is filled first, so that its outline stays on top.
        const TPoint pos = canvas->PenPos();
        // The fill reaches back to the column where the pulse began and covers its rising edge,
        // which is therefore drawn again.
        const int left = AreaX(m_fdArea, buffer->m_highStart);
        canvas->FillRect(TRect{left, high, X, low + 1});
        Line(canvas, left, low, left, high);
        // The outline below goes on with LineTo, so the pen must be back where it stood.
        canvas->MoveTo(pos.x, pos.y);
    }

    // A style outside 0 to 3 joins the levels with a slanted line. The others go level to this
    // column first and then step upright.
    if ((style < 0 || style > 3) && r.last != P) {
        canvas->LineTo(X, r.last);
    } else {
        canvas->LineTo(X, P);
        if (r.last != P) {
            canvas->LineTo(X, r.last);
        } else if (changed) {
            // The column left level P and came back to it. The stroke goes to the other level and
            // back, so a glitch narrower than a pixel stays visible.
            canvas->LineTo(X, P == r.low ? r.high : r.low);
            canvas->LineTo(X, r.last);
        }
    }

    if (style == 1) {
        if (wasHigh && (!isHigh || lastRecord)) {
            const TPoint pos = canvas->PenPos();
            const int w = std::max(canvas->pen.width, 1);
            // A thin pen gets two extra lines under the high row and a thicker one gets one: width
            // 1 uses high + 1 and high + 2, width 3 just high + 3.
            const int lines = w <= 2 ? 2 : 1;
            const int left = AreaX(m_fdArea, buffer->m_highStart);
            for (int j = 1; j <= lines; ++j)
                Line(canvas, left, high + j * w, X, high + j * w);
            canvas->MoveTo(pos.x, pos.y);
        }
        if (!wasHigh && isHigh)
            buffer->m_highStart = r.x;
    } else if (style == 2 || style == 3) {
        // A column that toggled has already closed the pulse before it, so a new one starts here
        // even though the level was high on both sides.
        if (isHigh && (!wasHigh || changed))
            buffer->m_highStart = r.x;
    }
    // Set last, because the code above needs the level of the record before.
    buffer->m_prevLevel = r.last;
}

void TTranWinForm::PaintBusRecord(ui::TCanvas* canvas, CFastDisplay* buffer, int index)
{
    const SFDRecord& r = buffer->m_records[index];
    // A record's shape spans from its predecessor's x to its own, so record 0 has nothing to span.
    if (r.state < 0 || index == 0)
        return;
    const int64_t T = BusTransition;
    const int64_t p = buffer->m_records[index - 1].x;
    const int64_t x = r.x;
    const int t = buffer->m_bandHigh, b = buffer->m_bandLow;
    auto X = [&](int64_t v) { return PixelXTranFastDisplay(static_cast<double>(m_fdArea.left) + static_cast<double>(v)); };

    if (r.state == 0) {
        if (x <= p)
            return;
        Line(canvas, X(p), t, X(x), t);
        Line(canvas, X(p), b, X(x), b);
        // The text is centred in the visible part of the value, not in its full length. With p =
        // -50, x = 150 and T = 3 the part is 0 to 150 and the room 144, so a text 24 wide starts
        // at column 63.
        const int64_t a = std::max<int64_t>(0, p);
        const int64_t e = std::min<int64_t>(x, buffer->m_width);
        const int64_t room = e - a - 2 * T;
        if (room < buffer->m_charWidth)
            return;
        const AnsiString text = buffer->m_trace ? buffer->m_trace->GetBusNumberString(r.value, BusPrefix) : AnsiString();
        const int w = canvas->TextWidth(text);
        if (w < room) {
            canvas->TextOut(X(a + (e - a - w) / 2), t + 1, text);
        } else {
            // A value too wide for its room is replaced by a solid bar, built from upright lines
            // and kept clear of the rails and transitions.
            for (int64_t c = a + 2 + T; c <= e - 2 - T; ++c)
                Line(canvas, X(c), t + 3, X(c), b - 3);
        }
        return;
    }

    const int m = t + (b - t) / 2;
    // A change too short for two separate tips is drawn as one cross. With T = 3 and p = 100 that
    // holds up to x = 106; at 107 the tips stand at 103 and 104.
    if (x <= p + 2 * T) {
        Line(canvas, X(p), t, X(x), b);
        Line(canvas, X(x), t, X(p), b);
        return;
    }
    canvas->MoveTo(X(p), t);
    canvas->LineTo(X(p + T), m);
    canvas->LineTo(X(p), b);
    canvas->MoveTo(X(x), t);
    canvas->LineTo(X(x - T), m);
    canvas->LineTo(X(x), b);
    // The stretch between the tips is filled row by row, marking a span in which the value kept
    // changing.
    for (int y = t; y <= b; ++y)
        Line(canvas, X(p + T), y, X(x - T), y);
}

void TTranWinForm::DisplayFDDataPoints(ui::TCanvas* canvas, CFastDisplay* buffer, CTrace* trace)
{
    if (!canvas || !buffer || !buffer->m_markers)
        return;
    for (int i = 0; i < buffer->m_markerCount; ++i)
        DrawMarker(canvas, m_doc->m_advancedFormat, trace, AreaX(m_fdArea, buffer->m_markers[i].x),
                   buffer->m_markers[i].y);
}

// ---- live drawing ------------------------------------------------------------------------------

void TTranWinForm::DisplayFDLastPoint(ui::TCanvas* canvas, CFastDisplay* buffer, bool includeLast)
{
    if (!canvas || !buffer || !buffer->m_records)
        return;
    const int count = buffer->m_recordCount;
    // Without includeLast the newest record is held back, as later points may still widen it, so
    // at least two records are needed.
    if (count <= (includeLast ? 0 : 1))
        return;
    const SFDRecord* r = buffer->m_records;
    if (buffer->m_bus) {
        // For a bus up to three records at the end are painted again; with fewer in the buffer the
        // negative indices are passed over.
        for (int i = count - 3; i <= count - (includeLast ? 1 : 2); ++i)
            if (i >= 0)
                DisplayFDNextPoint(canvas, buffer, i);
        return;
    }
    // Just one record may be painted and it has no predecessor to join, so its own upright extent
    // is drawn.
    if (count == 2 - (includeLast ? 1 : 0)) {
        const int X = AreaX(m_fdArea, r[0].x);
        Line(canvas, X, r[0].low, X, r[0].high);
        return;
    }
    // With 5 records this is index 4 when the last one is included and 3 when it isn't.
    const int k = count - 2 + (includeLast ? 1 : 0);
    const int X = AreaX(m_fdArea, r[k - 1].x);
    if (buffer->m_digital) {
        canvas->MoveTo(X, r[k - 1].last);
        // DisplayFDNextPoint reads the previous level from the buffer, so it is set along with the
        // pen as if the record before had just been painted.
        buffer->m_prevLevel = r[k - 1].last;
    } else {
        StyleMoveTo(buffer, canvas, X, r[k - 1].last);
    }
    DisplayFDNextPoint(canvas, buffer, k);
}

TPoint TTranWinForm::FDWindowPos() const
{
    const QWidget* box = PaintBox ? static_cast<const QWidget*>(PaintBox) : this;
    const QPoint p = box->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

bool TTranWinForm::FDLiveTrace(const CTrace* trace) const
{
    if (!trace || trace->m_id < 0 || !trace->m_data || !trace->m_plot || trace->m_type == ttMath ||
        !trace->m_liveDrawing)
        return false;
    if (trace->m_mode == tmAnalog) {
        // FDPane turns an unknown pane into 0, so this catches a pane with no height or a document
        // where even pane 0 is missing.
        const TRect pane = PaneRect(m_doc, FDPane(trace));
        if (pane.top == pane.bottom)
            return false;
    }
    return true;
}

int TTranWinForm::FDPane(const CTrace* trace) const
{
    const int panes = m_doc->m_awList ? m_doc->m_awList->Count() : 0;
    return trace->m_pane >= 0 && trace->m_pane < panes ? trace->m_pane : 0;
}

TColor TTranWinForm::FDLiveColor(const CTrace* trace) const
{
    const CGuiTran* view = m_doc->m_tranGuiTran;
    // With a run other than 0 shown in dimmed mode, the live points take the dimmed colour instead
    // of the trace's own.
    if (view && view->m_shownRun != 0 && view->m_storageMode == smDimmed)
        return _black_(TranDimmedColor);
    return _black_(trace->m_color);
}

// Adds the newest sample and paints just the end of the curve. True means nothing was painted
// because the buffer is empty or the window has moved; false covers the other outcomes, painted or
// not.
bool TTranWinForm::DisplayTraceLast(ui::TCanvas* canvas, CTrace* trace, bool force)
{
    if (!canvas || !FDLiveTrace(trace))
        return false;
    CFastDisplay* fd = &trace->m_data->m_fastDisplay;
    if (fd->m_recordCount == 0)
        return true;
    const TPoint pos = FDWindowPos();
    if (pos.x != m_fdLivePos.x || pos.y != m_fdLivePos.y) {
        // The new position is kept at once, so a move is reported a single time.
        m_fdLivePos = pos;
        return true;
    }
    // Uses the gains left by the last build in DisplayTraceData, so the new point lines up with
    // the records already there.
    const double x = trace->m_lastDrawnX * trace->m_xGain + trace->m_xOffset;
    if (!std::isfinite(x))
        return false;

    bool made = false;
    if (trace->m_mode == tmAnalog) {
        const double y = trace->m_lastDrawnY * trace->m_yGain + trace->m_yOffset;
        if (std::isfinite(y))
            made = AddFastDisplayPoint(fd, x, y, true, false);
    } else if (trace->m_mode == tmDigital) {
        // A digital sample takes one of two rows: the offset for low, offset plus gain for a value
        // above 0.
        const double y = trace->m_yOffset + (trace->m_lastDrawnY > 0 ? trace->m_yGain : 0);
        made = AddFastDisplayPoint(fd, x, y, true, false);
    } else {
        made = AddFastDisplayPoint(fd, x, trace->m_lastDrawnY, false, false);
    }
    if (!made && !force)
        return false;

    // Pen, brush and font colour are put back at the end, since the canvas is shared with other
    // drawing.
    const ui::TPen pen = canvas->pen;
    const ui::TBrush brush = canvas->brush;
    const TColor fontColor = canvas->font.color;
    canvas->pen.color = FDLiveColor(trace);
    canvas->pen.width = trace->m_width;
    canvas->pen.style = ui::TPenStyle::Solid;
    m_fdArea = trace->m_mode == tmAnalog ? PaneRect(m_doc, FDPane(trace)) : m_digitalRect;
    canvas->PushClip(m_fdArea);
    // GetBrushFillColor starts from the canvas pen, so the brush can't be set before the pen has
    // its live colour.
    if (trace->m_mode == tmDigital)
        canvas->brush.color = GetBrushFillColor(canvas, trace->m_digStyle == 3);
    else if (trace->m_mode == tmBus) {
        canvas->brush.color = GetBrushFillColor(canvas, trace->m_busContent == 3);
        canvas->font.color = canvas->pen.color;
    }
    DisplayFDLastPoint(canvas, fd, force);
    canvas->PopClip();
    canvas->pen = pen;
    canvas->brush = brush;
    canvas->font.color = fontColor;
    return false;
}

void TTranWinForm::DisplayTraceLastDataPoint(ui::TCanvas* canvas, CTrace* trace, double time, double value)
{
    if (!canvas || !trace || !trace->m_data)
        return;
    const double x = time * trace->m_xGain + trace->m_xOffset;
    const double y = value * trace->m_yGain + trace->m_yOffset;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CFastDisplay* fd = &trace->m_data->m_fastDisplay;
    const TRect area = PaneRect(m_doc, FDPane(trace));
    // A refused marker ends the method before it touches the canvas.
    if (!AddFastDisplayPoint(fd, ClampPixelX(x), ClampPixelY(y), false, true))
        return;
    const ui::TPen pen = canvas->pen;
    canvas->pen.color = FDLiveColor(trace);
    canvas->PushClip(area);
    // The local pane rectangle is used here, so m_fdArea keeps the value the curve painting gave
    // it.
    DrawMarker(canvas, m_doc->m_advancedFormat, trace, AreaX(area, PixelXTranFastDisplay(x)), PixelYTranFastDisplay(y));
    canvas->PopClip();
    canvas->pen = pen;
}
