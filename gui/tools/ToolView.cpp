/*
 * Moves and resizes the visible range in a CScale for mouse drags, zoom rectangles, wheel, keys
 * and fits to data. The kind decides which fields count: plain ends, a scale with a centre counted
 * in units of that scale, or for charts one scale m_s with a centre in values. Where PushScale is
 * called it comes before the change, so that it meets the old range; Pan and the three ...Point
 * functions leave it to their caller. Ranges on a logarithmic axis are shifted in logarithms and
 * converted back.
 */
#include "ToolView.h"

#include "Scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace toolview {

namespace {

bool TvIs(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool TvFinite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// A NaN passes through the clamp, so callers have to test for it themselves.
double TvCentre(double v)
{
    return std::clamp(v, -1000.0, 1000.0);
}

double TvChartScale(double v)
{
    return std::clamp(v, 1e-6, 1e6);
}

// Also turns infinities into finite numbers, and leaves room for hi - lo not to overflow.
double TvExtreme(double v)
{
    return std::clamp(v, -1e300, 1e300);
}

// A span too small against its values to divide the screen.
bool TvTiny(double lo, double hi)
{
    // Relative to lo: 5 and 5 + 4e-9 count as one value, while with lo at 0 only hi at 0 does.
    return std::fabs(hi - lo) <= 1e-9 * std::fabs(lo);
}

// Maps a value to the unit in which equal pixels are equal steps; TvValue is the inverse. The base
// of the logarithm cancels out as long as both use the same one.
double TvAxis(double v, bool log)
{
    return log ? std::log(v) : v;
}

double TvValue(double v, bool log)
{
    return log ? std::exp(v) : v;
}

// Brings the start into [0, screen): with screen 4, 9 becomes 1 and -1 becomes 3. A screen that is
// not positive leaves it alone.
double TvWrapEye(double start, double screen)
{
    if (!(screen > 0) || !std::isfinite(start))
        return start;
    double r = std::fmod(start, screen);
    if (r < 0)
        r += screen;
    // Adding screen to a tiny negative remainder can round up to screen itself, which is the same
    // place as 0.
    return r < screen ? r : 0;
}

// Both ends are stored or neither, so a calculation that overflows leaves the old range whole.
void TvSetHor(CScale& s, double left, double right)
{
    if (TvFinite(left, right))
        s.m_left = left, s.m_right = right;
}

void TvSetVert(CScale& s, double top, double bottom)
{
    if (TvFinite(top, bottom))
        s.m_top = top, s.m_bot = bottom;
}

void TvSetMid(double& mid, double v)
{
    if (std::isfinite(v))
        mid = v;
}

// The value at row y of the rows from top to bottom (top row = hi).
double TvRowValue(double hi, double lo, bool log, double y, double top, double height)
{
    // Half way down from hi 100 to lo 1 this gives 10 on a logarithmic axis and 50.5 on a linear
    // one; rows outside the height extrapolate.
    const double a = TvAxis(hi, log), b = TvAxis(lo, log);
    return TvValue(a - (y - top) / height * (a - b), log);
}

// Scale and centre of an axis in divisions (XY, eye, DC sweep) from its
// extremes; a tiny span keeps the scale and centres the value.
bool TvFitDivisions(double& scale, double& mid, double lo, double hi)
{
    lo = TvExtreme(lo), hi = TvExtreme(hi);
    if (!(hi >= lo))
        return false;
    if (!TvTiny(lo, hi))
        scale = (hi - lo) / 2;
    // Guards the division below when a tiny span meets a stored scale of 0.
    if (scale == 0)
        scale = 1;
    // The axis shows mid - 1 to mid + 1 in units of scale: 2 to 10 gives scale 4 and mid 1.5, thus
    // 0.5 * 4 to 2.5 * 4.
    mid = (hi + lo) / 2 / scale;
    return true;
}

// The FFT's and the histograms' value range: the extremes, or a tiny
// span's value at the middle of the span shown.
void TvFitRange(CScale& s, double lo, double hi, bool log)
{
    if (!TvTiny(lo, hi)) {
        s.SetFreqVert(hi, lo);
        return;
    }
    // Keeps the span shown and only moves it: with a linear axis from 2 to 8, a constant value of
    // 20 is shown from 17 to 23.
    const double t = TvAxis(s.m_top, log), b = TvAxis(s.m_bot, log);
    const double half = (t - b) / 2, c = TvAxis((hi + lo) / 2, log);
    s.SetFreqVert(TvValue(c + half, log), TvValue(c - half, log));
}

}  // namespace

bool HasHorZoom(int kind)
{
    return TvIs(kind, {3, 5, 6, 14});
}

// Wider than HasHorZoom: it names the kinds whose horizontal axis stays fixed under a zoom, so the
// charts pass here although HorZoom refuses them.
bool ZoomsHor(int kind)
{
    return !TvIs(kind, {4, 7, 13});
}

bool IsChart(int kind)
{
    return kind == 11 || kind == 12;
}

// Shifts the range by the mouse's way from last to p, so the caller passes the previous position
// on each move. False means nothing changed: no plot area, no movement or an unknown kind.
bool Pan(CScale& s, int kind, const SGeom& g, TPoint last, TPoint p, bool inPhase)
{
    if (g.plotWidth <= 0 || g.plotHeight <= 0 || last == p)
        return false;
    const double dx = static_cast<double>(last.x - p.x) / g.plotWidth;
    const double dy = static_cast<double>(last.y - p.y) / g.plotHeight;
    switch (kind) {
    case 3:
        // The plot is two scale units high and wide, hence the factor 2: dragging right by a
        // quarter of the width lowers m_xm by 0.5.
        TvSetMid(s.m_ym, s.m_ym - 2 * dy);
        TvSetMid(s.m_xm, s.m_xm + 2 * dx);
        return true;
    case 4: {
        TvSetMid(s.m_ym, s.m_ym - 2 * dy);
        const double screen = s.m_screen;
        const double start = s.m_start + dx * screen;
        if (std::isfinite(start))
            s.m_start = TvWrapEye(start, screen);
        return true;
    }
    case 5: {
        // Both shifts are worked out from the old ends first, and each pair moves by one amount,
        // which keeps the span.
        const double h = dx * (s.m_right - s.m_left), v = dy * (s.m_top - s.m_bot);
        TvSetHor(s, s.m_left + h, s.m_right + h);
        TvSetVert(s, s.m_top - v, s.m_bot - v);
        return true;
    }
    case 7: {
        const double v = dy * (s.m_top - s.m_bot);
        TvSetVert(s, s.m_top - v, s.m_bot - v);
        return true;
    }
    case 6:
    case 13: {
        if (kind == 6) {
            // On a logarithmic axis the shift is added to the logarithms, which multiplies both
            // ends by the same factor.
            const double l = TvAxis(s.m_left, s.m_hlog), r = TvAxis(s.m_right, s.m_hlog);
            const double moved = s.m_hlog ? (last.x - p.x) * (r - l) / g.plotWidth
                                          : (r - l) * (last.x - p.x) / std::max(1, g.clientWidth);
            s.SetFreqHor(TvValue(l + moved, s.m_hlog), TvValue(r + moved, s.m_hlog));
        }
        // The content follows the mouse: dragging down shows higher values.
        if (kind == 6 && inPhase && g.PhasePane()) {
            // The phase pane has its own height, so the same drag is measured against that and not
            // against plotHeight.
            const double moved = (p.y - last.y) * (s.m_pht - s.m_phb) / (g.phaseBottom - g.phaseTop);
            s.SetFreqPhase(s.m_pht + moved, s.m_phb + moved);
        } else {
            const double t = TvAxis(s.m_top, s.m_vlog), b = TvAxis(s.m_bot, s.m_vlog);
            const double moved = (p.y - last.y) * (t - b) / g.plotHeight;
            s.SetFreqVert(TvValue(t + moved, s.m_vlog), TvValue(b + moved, s.m_vlog));
        }
        return true;
    }
    case 11:
    case 12:
        // One pixel is worth 2 * m_s / plotHeight in both directions, which is why the horizontal
        // shift below is divided by the height too.
        TvSetMid(s.m_ym, TvCentre(s.m_ym - 2 * dy * s.m_s));
        TvSetMid(s.m_xm, TvCentre(s.m_xm + 2 * s.m_s * (last.x - p.x) / g.plotHeight));
        return true;
    case 14: {
        const double h = dx * (s.m_right - s.m_left);
        TvSetHor(s, s.m_left + h, s.m_right + h);
        TvSetMid(s.m_ym, s.m_ym - 2 * dy);
        return true;
    }
    default: return false;
    }
}

// Bit 1 stands for horizontal and bit 2 for vertical. A drag of 20 right and 5 down gives 1; below
// 8 pixels both ways it gives 0, which ZoomRect refuses.
int ZoomAxes(int kind, TPoint down, TPoint p)
{
    int axes = 0;
    if (std::abs(p.x - down.x) >= 8 && ZoomsHor(kind))
        axes |= 1;
    if (std::abs(p.y - down.y) >= 8)
        axes |= 2;
    return axes;
}

TRect NormalRect(TPoint a, TPoint b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Makes the part of the plot inside r fill the plot, on the axes named by the bits. All refusals
// come before PushScale, so a false result has changed nothing.
bool ZoomRect(CScale& s, int kind, const SGeom& g, TRect r, int axes, bool inPhase)
{
    if (axes == 0 || !TvIs(kind, {3, 4, 5, 6, 7, 11, 12, 13, 14}) || g.plotWidth <= 0 || g.plotHeight <= 0)
        return false;
    const bool hor = (axes & 1) && ZoomsHor(kind), vert = (axes & 2) != 0;
    if (!hor && !vert)
        return false;
    const double m = g.margin, W = g.plotWidth, H = g.plotHeight;
    double x1 = r.left, x2 = r.right, y1 = r.top, y2 = r.bottom;
    s.PushScale(0);
    // XY, eye and DC sweep share the vertical axis in divisions.
    auto divisionsVert = [&] {
        if (y2 <= y1)
            return;
        // The new centre and scale come from the old ones and are stored together. With no margin,
        // H 200, m_ym 0 and m_ys 1, rows 0 to 100 give centre 1 and scale 0.5, which is 0 to 1,
        // the former upper half.
        const double ym = -((y1 - H + y2 - 2 * m) - H * s.m_ym) / (y2 - y1);
        const double ys = s.m_ys * (y2 - y1) / H;
        if (TvFinite(ym, ys))
            s.m_ym = ym, s.m_ys = ys;
    };
    auto spanHor = [&] {
        // Copies of the old span and end, as both new ends must be measured on the old range.
        const double span = s.m_right - s.m_left, left = s.m_left;
        TvSetHor(s, left + (x1 - m) / W * span, left + (x2 - m) / W * span);
    };
    auto spanVert = [&] {
        const double span = s.m_top - s.m_bot, top = s.m_top;
        TvSetVert(s, top - (y1 - m) / H * span, top - (y2 - m) / H * span);
    };
    auto freqVert = [&] {
        if (kind == 6 && inPhase && g.PhasePane()) {
            // The pane's margins are taken off at both ends, and the minimum of 1 prevents a
            // division by zero in a very low pane.
            const double top = g.phaseTop + m, h = std::max(1.0, g.phaseBottom - g.phaseTop - 2 * m);
            s.SetFreqPhase(TvRowValue(s.m_pht, s.m_phb, false, y1, top, h),
                           TvRowValue(s.m_pht, s.m_phb, false, y2, top, h));
        } else {
            s.SetFreqVert(TvRowValue(s.m_top, s.m_bot, s.m_vlog, y1, g.magTop + m, H),
                          TvRowValue(s.m_top, s.m_bot, s.m_vlog, y2, g.magTop + m, H));
        }
    };
    switch (kind) {
    case 3:
        // A rectangle without width would divide by zero.
        if (hor && x2 > x1) {
            const double xm = (W * s.m_xm + x1 - W + x2 - 2 * m) / (x2 - x1);
            const double xs = s.m_xs * (x2 - x1) / W;
            if (TvFinite(xm, xs))
                s.m_xm = xm, s.m_xs = xs;
        }
        if (vert)
            divisionsVert();
        break;
    case 4:
    case 14:
        if (hor)
            spanHor();
        if (vert)
            divisionsVert();
        break;
    case 5:
    case 7:
        if (hor)
            spanHor();
        if (vert)
            spanVert();
        break;
    case 6:
    case 13:
        if (hor)
            s.SetFreqHor(s.GetT(r.left - g.margin, g.plotWidth), s.GetT(r.right - g.margin, g.plotWidth));
        if (vert)
            freqVert();
        break;
    case 11:
    case 12: {
        // One axis alone spans the other one fully.
        if (!vert)
            y1 = 0, y2 = 2 * m + H;
        if (!hor)
            x1 = 0, x2 = 2 * m + W;
        if (y2 <= y1)
            break;
        // Value per pixel, the same for both axes. Only the height of the rectangle sets the new
        // scale; its width merely helps to place the centre.
        const double k = 2 * s.m_s / H;
        const double xm = s.m_xm + ((x1 + x2) / 2 - m - W / 2) * k;
        const double ym = s.m_ym - ((y1 + y2) / 2 - m - H / 2) * k;
        const double sc = s.m_s * (y2 - y1) / H;
        if (TvFinite(xm, ym) && std::isfinite(sc))
            s.m_xm = TvCentre(xm), s.m_ym = TvCentre(ym), s.m_s = TvChartScale(sc);
        break;
    }
    default: break;
    }
    return true;
}

// Brings the point p to the middle of the plot without changing the span. Kinds 7 and 13 are not
// served.
bool Centre(CScale& s, int kind, const SGeom& g, TPoint p, bool inPhase)
{
    if (!TvIs(kind, {3, 4, 5, 6, 11, 12, 14}) || g.plotWidth <= 0 || g.plotHeight <= 0)
        return false;
    const double m = g.margin, W = g.plotWidth, H = g.plotHeight;
    const double fx = (p.x - m) / W, fy = (p.y - m) / H;
    s.PushScale(0);
    switch (kind) {
    case 3:
        // fx runs from 0 to 1 across the plot, so 0.5 moves nothing and 0.75 raises m_xm by half a
        // unit.
        TvSetMid(s.m_xm, s.m_xm + 2 * fx - 1);
        TvSetMid(s.m_ym, s.m_ym - (2 * fy - 1));
        break;
    case 4: {
        TvSetMid(s.m_ym, s.m_ym - (2 * fy - 1));
        const double screen = s.m_screen;
        const double start = s.m_start + (fx - 0.5) * screen;
        if (std::isfinite(start))
            s.m_start = TvWrapEye(start, screen);
        break;
    }
    case 5: {
        const double h = (fx - 0.5) * (s.m_right - s.m_left), v = (fy - 0.5) * (s.m_top - s.m_bot);
        TvSetHor(s, s.m_left + h, s.m_right + h);
        TvSetVert(s, s.m_top - v, s.m_bot - v);
        break;
    }
    case 14: {
        const double h = (fx - 0.5) * (s.m_right - s.m_left);
        TvSetHor(s, s.m_left + h, s.m_right + h);
        TvSetMid(s.m_ym, s.m_ym - (2 * fy - 1));
        break;
    }
    case 6: {
        const double l = TvAxis(s.m_left, s.m_hlog), r = TvAxis(s.m_right, s.m_hlog);
        const double moved = (fx - 0.5) * (r - l);
        s.SetFreqHor(TvValue(l + moved, s.m_hlog), TvValue(r + moved, s.m_hlog));
        if (inPhase && g.PhasePane()) {
            const double h = std::max(1.0, g.phaseBottom - g.phaseTop - 2 * m);
            // The fraction grows downwards while values grow upwards, so the shift is subtracted
            // from both ends.
            const double f = (p.y - g.phaseTop - m) / h - 0.5, d = f * (s.m_pht - s.m_phb);
            s.SetFreqPhase(s.m_pht - d, s.m_phb - d);
        } else {
            const double t = TvAxis(s.m_top, s.m_vlog), b = TvAxis(s.m_bot, s.m_vlog);
            const double d = ((p.y - g.magTop - m) / H - 0.5) * (t - b);
            s.SetFreqVert(TvValue(t - d, s.m_vlog), TvValue(b - d, s.m_vlog));
        }
        break;
    }
    case 11:
    case 12: {
        const double k = 2 * s.m_s / H;
        TvSetMid(s.m_xm, TvCentre(s.m_xm + (p.x - m - W / 2) * k));
        TvSetMid(s.m_ym, TvCentre(s.m_ym - (p.y - m - H / 2) * k));
        break;
    }
    default: break;
    }
    return true;
}

// Zooms by one step about the middle of the plot. With push false the caller is responsible for
// PushScale, for example to join several changes.
bool HorZoom(CScale& s, int kind, bool in, bool push)
{
    if (!HasHorZoom(kind))
        return false;
    if (push)
        s.PushScale(0);
    // The fixed point is counted from 0 to 1 for kind 6 and from -1 to 1 for the others, so 0.5
    // and 0 both mean the middle.
    s.HorZoom(in, 1, kind == 6 ? 0.5 : 0);
    return true;
}

bool VertZoom(CScale& s, int kind, bool in, bool push)
{
    if (!TvIs(kind, {3, 4, 5, 6, 7, 13, 14}))
        return false;
    if (push)
        s.PushScale(0);
    // Same convention as in HorZoom, with kind 13 also counting from 0 to 1.
    s.VertZoom(in, 1, kind == 6 || kind == 13 ? 0.5 : 0);
    return true;
}

bool ChartZoom(CScale& s, int kind, bool in)
{
    if (!IsChart(kind))
        return false;
    s.PushScale(0);
    s.Zoom(in, 1, 0, 0);
    return true;
}

// Zooms about the pixel x. With margin 10 and width 400, x 310 becomes 0.5 on the -1 to 1 count
// and 0.75 on the 0 to 1 count of kind 6. Kinds not named are left alone.
void HorZoomPoint(CScale& s, int kind, const SGeom& g, bool in, int x, double steps)
{
    const double W = std::max(1, g.plotWidth);
    if (TvIs(kind, {3, 5, 14}))
        s.HorZoom(in, steps, 2 * (x - g.margin) / W - 1);
    else if (kind == 6)
        s.HorZoom(in, steps, (x - g.margin) / W);
}

void VertZoomPoint(CScale& s, int kind, const SGeom& g, bool in, int y, double steps, bool inPhase)
{
    const double H = std::max(1, g.plotHeight);
    if (TvIs(kind, {3, 4, 5, 7, 14})) {
        // Rows count downwards, so the sign is turned: the plot's top gives 1, its bottom -1.
        s.VertZoom(in, steps, 1 - 2 * (y - g.margin) / H);
    } else if (kind == 13) {
        s.VertZoom(in, steps, 1 - (y - g.margin) / H);
    } else if (kind == 6) {
        const bool phase = inPhase && g.PhasePane();
        const double top = phase ? g.phaseTop : g.magTop, bottom = phase ? g.phaseBottom : g.magBottom;
        // The distance from the pane's middle over its height without margins, plus 0.5: 1 at the
        // top and 0 at the bottom of the plot, in either pane.
        const double f = ((top + bottom) / 2 - y) / std::max(1.0, bottom - top - 2 * g.margin) + 0.5;
        if (phase)
            s.PhaseZoom(in, steps, f);
        else
            s.VertZoom(in, steps, f);
    }
}

void ChartZoomPoint(CScale& s, int kind, const SGeom& g, bool in, TPoint p, double steps)
{
    if (!IsChart(kind))
        return;
    const double H = std::max(1, g.plotHeight);
    // Both offsets are divided by half the height, because the scale of a chart belongs to the
    // height and applies to both axes.
    s.Zoom(in, steps, 2 * (p.x - g.margin - g.plotWidth / 2.0) / H, -2 * (p.y - g.margin - H / 2) / H);
}

bool Wheel(CScale& s, int kind, const SGeom& g, int action, int delta, TPoint p, bool invert, bool inPhase)
{
    if (delta == 0)
        return false;
    // One wheel notch is 120, so a delta of 240 makes two steps and a fine wheel's 60 half a step.
    const double steps = std::abs(delta) / 120.0;
    // A negative delta zooms in, and invert swaps the two directions.
    const bool in = (delta < 0) != invert;
    switch (action) {
    case whHorZoom:
        if (!ZoomsHor(kind))
            return false;
        // Each action and direction of the wheel passes its own number from 1 to 10, while the
        // other commands in this namespace pass 0.
        s.PushScale(in ? 1 : 2);
        HorZoomPoint(s, kind, g, in, p.x, steps);
        // The chart function ignores other kinds and HorZoomPoint ignores charts, so both can be
        // called and at most one acts.
        ChartZoomPoint(s, kind, g, in, p, steps);
        return true;
    case whVertZoom:
        s.PushScale(in ? 3 : 4);
        VertZoomPoint(s, kind, g, in, p.y, steps, inPhase);
        ChartZoomPoint(s, kind, g, in, p, steps);
        return true;
    case whZoom:
        s.PushScale(in ? 5 : 6);
        // Kinds with a fixed horizontal axis still zoom vertically here, whereas the purely
        // horizontal action refuses them.
        if (ZoomsHor(kind))
            HorZoomPoint(s, kind, g, in, p.x, steps);
        VertZoomPoint(s, kind, g, in, p.y, steps, inPhase);
        ChartZoomPoint(s, kind, g, in, p, steps);
        return true;
    case whHorScroll:
        s.PushScale(delta < 0 ? 7 : 8);
        s.HorScroll(delta > 0 ? scLineDown : scLineUp, steps);
        return true;
    case whVertScroll:
        s.PushScale(delta < 0 ? 9 : 10);
        if (inPhase && kind == 6 && g.PhasePane())
            s.PhaseScroll(delta < 0 ? scLineDown : scLineUp, 1);
        else
            s.VertScroll(delta < 0 ? scLineDown : scLineUp, 1);
        return true;
    default: return false;
    }
}

bool KeyScroll(CScale& s, int kind, bool horizontal, bool upOrLeft)
{
    if (!TvIs(kind, {3, 4, 5, 6, 7, 11, 12, 13, 14}))
        return false;
    s.PushScale(0);
    const TScrollCode code = upOrLeft ? scLineUp : scLineDown;
    if (horizontal)
        s.HorScroll(code, 1);
    else
        s.VertScroll(code, 1);
    return true;
}

// Fits the horizontal axis to the extremes of the data. Extremes that are not finite are refused,
// and so is a reversed range for kinds 3 and 6.
bool FitHor(CScale& s, int kind, double lo, double hi)
{
    if (!TvFinite(lo, hi))
        return false;
    lo = TvExtreme(lo), hi = TvExtreme(hi);
    switch (kind) {
    case 3: {
        // Tested again in TvFitDivisions, but it has to be known before PushScale is called.
        if (!(hi >= lo))
            return false;
        s.PushScale(0);
        return TvFitDivisions(s.m_xs, s.m_xm, lo, hi);
    }
    case 5:
        s.PushScale(0);
        // Without a positive span the range becomes one unit ending at lo: 5 and 5 give 4 to 5.
        if (lo >= hi)
            TvSetHor(s, lo - 1, lo);
        else
            TvSetHor(s, lo, hi);
        return true;
    case 6:
        if (!(hi > lo))
            return false;
        s.PushScale(0);
        s.SetFreqHor(lo, hi);
        return true;
    case 14:
        s.PushScale(0);
        // A single value gets one unit on either side, so 5 gives 4 to 6; extremes in the wrong
        // order are swapped.
        if (lo == hi)
            TvSetHor(s, lo - 1, lo + 1);
        else
            TvSetHor(s, std::min(lo, hi), std::max(lo, hi));
        return true;
    default: return false;
    }
}

bool FitVert(CScale& s, int kind, double lo, double hi)
{
    switch (kind) {
    case 3:
    case 4:
    case 14:
        // Kind 14 needs a real span, while 3 and 4 accept a single value, which is then centred
        // with the scale kept.
        if (!TvFinite(lo, hi) || !(kind == 14 ? hi > lo : hi >= lo))
            return false;
        s.PushScale(0);
        return TvFitDivisions(s.m_ys, s.m_ym, lo, hi);
    case 5:
        // Only hi is used, as the bottom is set to 0; lo may be anything, even NaN.
        if (!std::isfinite(hi) || hi < 0)
            return false;
        s.PushScale(0);
        // All zero data would give an empty range, so the top becomes 1.
        TvSetVert(s, hi == 0 ? 1 : TvExtreme(hi), 0);
        return true;
    case 6:
        if (!TvFinite(lo, hi) || hi < lo)
            return false;
        // Zero and negative values have no logarithm; raising them to 1e-30 keeps the axis finite.
        if (s.m_vlog)
            lo = std::max(lo, 1e-30), hi = std::max(hi, 1e-30);
        s.PushScale(0);
        TvFitRange(s, TvExtreme(lo), TvExtreme(hi), s.m_vlog);
        return true;
    case 7:
    case 13:
        if (!TvFinite(lo, hi) || hi < lo)
            return false;
        // On a logarithmic axis the extremes are taken as dB and become amplitude ratios: -20 and
        // 20 give 0.1 and 10.
        if (kind == 13 && s.m_vlog)
            lo = std::pow(10.0, lo / 20), hi = std::pow(10.0, hi / 20);
        s.PushScale(0);
        if (kind == 7) {
            if (TvTiny(lo, hi)) {
                // A constant value keeps the span shown and moves to its middle, as TvFitRange
                // does for the other kinds.
                const double half = (s.m_top - s.m_bot) / 2, c = (lo + hi) / 2;
                TvSetVert(s, c + half, c - half);
            } else {
                TvSetVert(s, TvExtreme(hi), TvExtreme(lo));
            }
        } else {
            TvFitRange(s, TvExtreme(lo), TvExtreme(hi), s.m_vlog);
        }
        return true;
    default: return false;
    }
}

bool FitChart(CScale& s, int kind, const SGeom& g, double xMin, double xMax, double yMin, double yMax)
{
    // Only NaN is refused; infinite extremes are cut to finite ones below.
    if (!IsChart(kind) || std::isnan(xMin) || std::isnan(xMax) || std::isnan(yMin) || std::isnan(yMax))
        return false;
    xMin = TvExtreme(xMin), xMax = TvExtreme(xMax), yMin = TvExtreme(yMin), yMax = TvExtreme(yMax);
    s.PushScale(0);
    const double hx = (xMax - xMin) / 2, hy = (yMax - yMin) / 2;
    if (kind == 11) {
        // The larger half span decides, so the data fit both ways, within a scale of 0.1 to 20.
        s.m_s = std::clamp(std::max(hx, hy), 0.1, 20.0);
    } else {
        // Converts the half width into the scale, which belongs to the height: hx 2 in a plot of
        // 400 by 200 needs only 1, since half the width then shows 2.
        const double wide = hx * g.plotHeight / std::max(1, g.plotWidth);
        s.m_s = TvChartScale(std::max(hy, wide));
    }
    s.m_xm = TvCentre((xMax + xMin) / 2);
    s.m_ym = TvCentre((yMax + yMin) / 2);
    return true;
}

}  // namespace toolview
