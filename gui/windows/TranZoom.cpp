// The transient window's zooms, fits, scroll bars and zoom history.

#include "TranWin.h"

#include "AW.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The window is bound to a document's run data.
bool Bound(const TTranWinForm* w)
{
    // m_winSettings and the cursors are not covered here; TranScreenToCursors tests its settings
    // itself.
    return w->m_doc && w->m_guiTran && w->m_tran && w->m_traces && w->m_scale;
}

// The commands wait for a script and for an AC sweep or chirp.
bool Refused(const TTranWinForm* w)
{
    // Bound comes first, so the commands can use m_scale and m_guiTran without another test once
    // this has returned false.
    return !Bound(w) || w->InputBlocked();
}

void TracesChanged()
{
    if (SettingsForm)
        SettingsForm->UpdateTranTraces();
}

// A vertical scale zoomed by f (in: divided); the old one where the
// result would be no number or zero.
double Zoomed(double scale, bool in, double f)
{
    // A scale of 10 zoomed in by 2 becomes 5, zoomed out 20. A zero must not get in: multiplying
    // or dividing it by a later factor would leave it zero for good. The sign survives, so an
    // upside-down trace stays upside down.
    const double s = in ? scale / f : scale * f;
    return IsGood(s) && s != 0 ? s : scale;
}

// The start of every bar event: a drag still marked on another bar lost
// its end; a refused event does nothing, but an end-scroll still ends the
// drag it belongs to. True when the event is to be handled.
bool BeginBarEvent(TTranWinForm* w, const QScrollBar* bar, int code, bool refused)
{
    // This comes before the refusal test, so the other bar's drag is closed even when the present
    // event is turned down.
    if (w->m_scrollTracking && w->m_trackingBar != bar)
        w->EndScrollTracking();
    if (!refused)
        return true;
    // By now a drag still marked can only belong to this bar, and with no drag the call does
    // nothing.
    if (code == scEndScroll)
        w->EndScrollTracking();
    return false;
}

}  // namespace

void TTranWinForm::FullRedraw()
{
    // Without run data there is no store to lock and no fast display to drop, so the window is
    // just painted.
    if (!m_tran || !m_traces) {
        TranFormPaint();
        return;
    }
    // Callers such as HorZoom already hold this lock when they get here, so it has to allow
    // nesting on one thread.
    const CStoreLock lock(m_tran);
    m_traces->ClearTracesFastDisplay();
    m_previewHighT = 0;
    // Cleared before the paint, so a request raised by the paint itself is not lost.
    m_passPending = false;
    TranFormPaint();
    if (SettingsForm)
        SettingsForm->UpdateTranHor();
}

// Unlike FullRedraw this keeps the traces' fast display and m_previewHighT. EndScrollTracking uses
// it after a drag on a vertical bar, where the last track event has already made a full redraw.
void TTranWinForm::PlainRedraw()
{
    const CStoreLock lock(m_tran);
    m_passPending = false;
    TranFormPaint();
    if (SettingsForm)
        SettingsForm->UpdateTranHor();
}

// Gives the traces a vertical change applies to: the analog ones of the active pane. The pointers
// are borrowed from m_traces, so use the list at once and under the store lock. Without run data
// the list is empty and the callers' loops do nothing.
std::vector<CTrace*> TTranWinForm::TargetTraces() const
{
    std::vector<CTrace*> list;
    if (!m_traces || !m_doc || !m_scale)
        return list;
    const int pane = m_doc->m_activeAW;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        if (t->m_mode != tmAnalog || t->m_pane != pane)
            continue;
        // In mode 1 a trace must be both shown and selected. In the other modes hidden traces come
        // along too, so they keep their place relative to the shown ones.
        if (m_scale->m_vertMode == 1 && !(t->m_plot && t->m_selected))
            continue;
        list.push_back(t);
    }
    return list;
}

// Moves the view by d scales: with a scale of 10, d = 0.1 raises the offset by 1. From the drag
// start the saved offset is the base, so track events do not add up: 0.2 followed by 0.4 ends 4
// above the start, not 6.
void TTranWinForm::ShiftView(double d, bool fromDragStart)
{
    if (!m_scale)
        return;
    if (m_scale->m_vertMode == 2) {
        // Mode 2 has one offset and scale for the whole view, so the traces' own values stay
        // untouched.
        const double ym = (fromDragStart ? m_savedYm : m_scale->m_ym) + d * m_scale->m_ys;
        if (IsGood(ym))
            m_scale->m_ym = ym;
        return;
    }
    for (CTrace* t : TargetTraces()) {
        const double mid = (fromDragStart ? t->m_savedMid : t->m_mid) + d * t->m_scale;
        // An offset that is no number is dropped for this trace alone; the others still move.
        if (IsGood(mid))
            t->m_mid = mid;
    }
}

bool TTranWinForm::InputBlocked() const
{
    // Without a document only a running script blocks the input.
    return IsScriptRunning() || (m_doc && m_doc->IsSimRunning(4));
}

void TTranWinForm::PushScale(int action)
{
    if (m_doc)
        m_doc->TranPushScale(action);
}

bool TTranWinForm::CheckPushScale(int action) const
{
    // Action 0 may always push. Another action may push only when it differs from the last one, so
    // a run of equal steps needs a single history entry: after action 3, another 3 gives false and
    // 5 gives true. Undo and redo set m_lastPush to 0, which lets the next step push again.
    return action == 0 || !m_scale || action != m_scale->m_lastPush;
}

// ---- zooms and fits -------------------------------------------------------------

void TTranWinForm::HorZoom(bool in)
{
    // While a mouse button is held the zoom is ignored, so the scale does not change under a drag.
    if (m_mouseDown || !Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        // Pushed before the change, because the history has to hold the view that an undo returns
        // to.
        PushScale(0);
        // The 0.5 is the fixed point as a fraction of the screen width, here its middle;
        // HorZoomPoint passes the mouse position instead.
        m_scale->HorZoom(in, 1, 0.5);
        FullRedraw();
    }
    // Called after the block has released the lock. The argument is 1 for a finished change and 0
    // for the steps of a running drag, as in HorScrollBarScroll.
    m_guiTran->ScreenChanged(1);
}

void TTranWinForm::VertZoom(bool in)
{
    if (m_mouseDown || !Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        PushScale(0);
        if (m_scale->m_vertMode == 2) {
            // Halving m_ys from 1 to 0.5 magnifies all the traces at once, with their own scales
            // left alone.
            m_scale->m_ys = Zoomed(m_scale->m_ys, in, 2);
        } else {
            // The offsets stay: each trace keeps its value at the middle.
            for (CTrace* t : TargetTraces())
                t->m_scale = Zoomed(t->m_scale, in, 2);
        }
        TracesChanged();
    }
    // The lock is released by now; FullRedraw takes it again for the paint.
    m_doc->NewTrace(true);
    FullRedraw();
}

void TTranWinForm::HorFitScreen()
{
    if (m_mouseDown || !Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        const double a = m_traces->GetMinT(), b = m_traces->GetMaxT();
        // Without usable data times the view stays, and leaving before PushScale keeps an entry
        // that changes nothing out of the history.
        if (std::isnan(a) || std::isnan(b) || a > b)
            return;
        PushScale(0);
        const double w = m_scale->m_screen.load();
        // SetTranTime takes a start and a width. Data from 2 to 10 gives start 2 and width 8. A
        // single time 5 on a screen 2 wide gives start 4, as a width of zero could not be drawn.
        if (b != a)
            m_scale->SetTranTime(a, b - a);
        else
            m_scale->SetTranTime(a - 0.5 * w, w);  // one time: centred, width kept
        FullRedraw();
    }
    m_guiTran->ScreenChanged(1);
}

void TTranWinForm::VertFitScreen()
{
    if (m_mouseDown || !Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        PushScale(0);
        // Only the part of the traces within the shown time counts, so a horizontal fit has to
        // come before this one when both are wanted.
        const double t0 = m_scale->m_start.load(), t1 = t0 + m_scale->m_screen.load();
        const int pane = m_doc->m_activeAW;
        auto fitted = [pane](const CTrace* t) { return t->m_plot && t->m_mode == tmAnalog && t->m_pane == pane; };
        const int mode = m_scale->m_vertMode;
        if (mode == 1) {
            for (int i = 0; i < m_traces->GetSize(); ++i) {
                CTrace* t = m_traces->At(i);
                if (!fitted(t) || !t->m_selected)
                    continue;
                // Here the range comes in the trace's own units and can go straight into m_mid and
                // m_scale; the other modes pass true to get it relative to the trace's present
                // offset and scale.
                m_guiTran->CalcMinMaxY(t, t0, t1, false, true);
                const double lo = t->m_minY, hi = t->m_maxY;
                if (!IsGood(lo) || !IsGood(hi) || lo > hi)
                    continue;
                // A nearly flat trace keeps its scale and is only centred, since fitting would
                // blow up rounding noise. At 5 the limit is a spread of 5e-9. A trace that is
                // exactly zero is not caught by this test, but its half of 0 is refused below. A
                // range of 2 to 6 gives half 2 and mid 4.
                const bool tiny = std::fabs(hi - lo) < std::fabs(lo) * 1e-9;
                const double half = tiny ? 0 : (hi - lo) * 0.5;
                // A trace drawn upside down stays so.
                if (IsGood(half) && half != 0)
                    t->m_scale = std::copysign(half, t->m_scale);
                const double mid = tiny ? lo : (lo + hi) * 0.5;
                if (IsGood(mid))
                    t->m_mid = mid;
            }
        } else if (mode == 0 || mode == 2) {
            // One normalised range over the pane's shown traces.
            double lo = NAN, hi = NAN;
            for (int i = 0; i < m_traces->GetSize(); ++i) {
                CTrace* t = m_traces->At(i);
                if (!fitted(t))
                    continue;
                m_guiTran->CalcMinMaxY(t, t0, t1, true, true);
                // NaN marks a bound not yet found, so the first good value is taken as it is.
                // Traces without a good extreme do not spoil the common range.
                if (IsGood(t->m_maxY) && (std::isnan(hi) || hi < t->m_maxY))
                    hi = t->m_maxY;
                if (IsGood(t->m_minY) && (std::isnan(lo) || lo > t->m_minY))
                    lo = t->m_minY;
            }
            // Still NaN when no shown trace had data in this time span; the scales then stay as
            // they are.
            if (!IsGood(hi) || !IsGood(lo) || lo > hi)
                return;
            // The same flatness limit as in mode 1: a half of 0 means centre without zooming.
            const double half = std::fabs(hi - lo) < std::fabs(lo) * 1e-9 ? 0 : (hi - lo) * 0.5;
            const double m = (lo + hi) * 0.5;
            if (IsGood(half) && IsGood(m)) {
                if (mode == 2) {
                    // Mode 2 displays in normalised units, so the range is used directly: -0.5 to
                    // 1.5 gives offset 0.5 and scale 1.
                    m_scale->m_ym = m;
                    if (half != 0)
                        m_scale->m_ys = half;
                } else {
                    // Hidden traces of the pane are changed as well, though they had no part in
                    // the range, so that the traces stay aligned with each other.
                    for (int i = 0; i < m_traces->GetSize(); ++i) {
                        CTrace* t = m_traces->At(i);
                        if (t->m_mode != tmAnalog || t->m_pane != pane)
                            continue;
                        // The offset must be worked out before the scale changes, because m is
                        // measured in the old scale. With mid 0, scale 10 and a range of 0 to 1,
                        // half and m are 0.5: mid becomes 5 and scale 5, which shows 0 to 10.
                        const double mid = t->m_mid + m * t->m_scale;
                        if (IsGood(mid))
                            t->m_mid = mid;
                        const double scale = t->m_scale * half;
                        if (half != 0 && IsGood(scale) && scale != 0)
                            t->m_scale = scale;
                    }
                }
            }
        }
        TracesChanged();
    }
    m_doc->NewTrace(true);
    FullRedraw();
}

void TTranWinForm::HorScreenPosition(int where)
{
    if (m_mouseDown || !Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        const double a = m_traces->GetMinT(), b = m_traces->GetMaxT();
        if (std::isnan(a) || std::isnan(b) || a > b)
            return;
        // Puts the middle (0), the first (-1) or otherwise the last data time at the centre of the
        // screen. With data from 0 to 10 and a width of 4 the screen starts at 3, -2 or 8.
        const double x = where == 0 ? (a + b) * 0.5 : where == -1 ? a : b;
        const double w = m_scale->m_screen.load();
        const double s = x - 0.5 * w;
        // Tested before the push, so a refused move leaves no history entry.
        if (!IsGood(s))
            return;
        PushScale(0);
        m_scale->SetTranTime(s, w);
        FullRedraw();
    }
    m_guiTran->ScreenChanged(1);
}

void TTranWinForm::VertReset()
{
    if (!Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        // Mode 2 resets the shared values alone. In the other modes an offset of 0 and a scale of
        // 10 make the band run from -10 to 10.
        if (m_scale->m_vertMode == 2) {
            m_scale->m_ym = 0;
            m_scale->m_ys = 1;
        } else {
            for (CTrace* t : TargetTraces()) {
                t->m_mid = 0;
                t->m_scale = 10;
            }
        }
        TracesChanged();
    }
    m_doc->NewTrace(true);
    FullRedraw();
}

// Zooms around the mouse, keeping the time under it in place. It neither pushes history nor
// redraws; both are left to the caller, which may send several small steps.
void TTranWinForm::HorZoomPoint(bool in, TPoint p, double steps)
{
    if (m_mouseDown || !Bound(this))
        return;
    // The point as a fraction of the plot width; the cast keeps integer division from cutting it
    // to 0.
    double x = static_cast<double>(p.x) / m_plotWidth;
    const CTranCurs *left = m_doc->m_previewLeft, *right = m_doc->m_previewRight;
    if (m_previewTrace && p.y < m_doc->m_previewPosition) {
        // Over the preview the screen lies between its two markers.
        x = 0.5;
        // With markers at 100 and 300 a point at 150 gives 0.25. Outside the markers, or without a
        // proper pair of them, the zoom is centred.
        if (left && right && left->m_x < right->m_x && left->m_x <= p.x && p.x <= right->m_x)
            x = static_cast<double>(p.x - left->m_x) / (right->m_x - left->m_x);
    }
    const CStoreLock lock(m_tran);
    m_scale->HorZoom(in, steps, x);
}

// The vertical counterpart of HorZoomPoint, likewise without history entry or redraw.
void TTranWinForm::VertZoomPoint(bool in, TPoint p, double steps)
{
    if (m_mouseDown || !Bound(this))
        return;
    // The preview has no vertical zoom, so points over it are ignored.
    if (m_previewTrace && p.y < m_doc->m_previewPosition)
        return;
    const CAW* aw = m_doc->GetActiveAW();
    // One step doubles, half a step is a factor of about 1.41. Extreme step counts overflow or
    // reach 0 and are refused by the test below.
    const double f = std::exp2(steps);
    if (!aw || !IsGood(f) || f == 0)
        return;
    {
        const CStoreLock lock(m_tran);
        // r: the point's height in the band, +1 at its top edge, -1 at the
        // bottom; the value at r stays where it is.
        auto shift = [&](CTrace* t, double r) {
            const double scale = Zoomed(t->m_scale, in, f);
            // Solves mid + scale * r for an unchanged value. With mid 0, scale 10 and r 0.5 the
            // point shows 5; zoomed in by 2 the scale is 5 and mid 2.5, and 2.5 + 0.5 * 5 is 5
            // again. Offset and scale are set together or not at all, or the point would slip.
            const double mid = t->m_mid + (t->m_scale - scale) * r;
            if (IsGood(mid)) {
                t->m_mid = mid;
                t->m_scale = scale;
            }
        };
        // With separated traces each has its own row, so the height must be measured in the row of
        // the one selected trace; without such a trace there is nothing to zoom.
        if (aw->m_separated) {
            CTrace* t = m_traces->GetOneSelected(m_doc->m_activeAW);
            if (!t || m_scale->m_vertMode != 1 || t->m_mode != tmAnalog)
                return;
            const int top = t->m_rowTop, h = t->m_rowBottom - t->m_rowTop;
            if (h <= 0)
                return;
            // For a row 100 high starting at 20, a point at 45 lies 25 above the middle and gives
            // r = 0.5.
            shift(t, 2.0 * (0.5 * h - (p.y - top)) / h);
        } else {
            const TRect& rect = aw->m_rect;
            // Measured from the middle of the pane but in units of the grid height. A grid height
            // of 0 gives no finite r and is caught by the next test.
            const double r = 2.0 * ((rect.bottom - rect.top) * 0.5 - (p.y - rect.top)) / aw->m_gridHeight;
            if (!IsGood(r))
                return;
            if (m_scale->m_vertMode == 2) {
                const double ys = Zoomed(m_scale->m_ys, in, f);
                // The same fixed-point rule as in shift, applied to the shared offset and scale of
                // mode 2.
                const double ym = m_scale->m_ym + r * (m_scale->m_ys - ys);
                if (IsGood(ym)) {
                    m_scale->m_ym = ym;
                    m_scale->m_ys = ys;
                }
            } else {
                for (CTrace* t : TargetTraces())
                    shift(t, r);
            }
        }
    }
    TracesChanged();
}

// ---- zoom history -----------------------------------------------------------------

void TTranWinForm::UndoScale()
{
    if (!Bound(this))
        return;
    {
        const CStoreLock lock(m_tran);
        // Makes the next repeated action push again instead of being taken as a continuation of
        // the one before the undo.
        m_scale->m_lastPush = 0;
        // At the live end the shown state, with the trace scales, becomes
        // the entry a redo comes back to.
        if (m_scale->m_historyIndex == -1) {
            PushScale(0);
            // Entry 0 is the state just pushed, so the step below goes on to the older entry 1 and
            // a redo can return to 0.
            m_scale->m_historyIndex = 0;
        }
        const int before = m_scale->m_historyIndex;
        m_scale->UndoScale();
        const int index = m_scale->m_historyIndex;
        // Higher indexes are older. An unchanged index means there was nothing older, and the
        // traces then keep their scales.
        if (index != before && index >= 0 && index < m_scale->m_history->Count())
            m_traces->SetTraceScales(static_cast<const CScale*>(m_scale->m_history->Items[index])->m_traceScales);
        FullRedraw();
    }
    TracesChanged();
    m_guiTran->ScreenChanged(1);
}

void TTranWinForm::RedoScale()
{
    if (!Bound(this))
        return;
    m_scale->m_lastPush = 0;
    // A redo goes one entry newer, from 2 to 1 for example. At the live end (-1) or at entry 0 the
    // result is negative and nothing happens.
    const int index = m_scale->m_historyIndex - 1;
    if (index < 0 || index >= m_scale->m_history->Count())
        return;
    {
        const CStoreLock lock(m_tran);
        // Before the step: reaching the live end frees entry 0.
        m_traces->SetTraceScales(static_cast<const CScale*>(m_scale->m_history->Items[index])->m_traceScales);
        m_scale->RedoScale();
        FullRedraw();
    }
    TracesChanged();
    m_guiTran->ScreenChanged(1);
}

// ---- commands ----------------------------------------------------------------------

bool TTranWinForm::TranZoomHor(bool doIt, int dir)
{
    if (Refused(this))
        return false;
    if (doIt) {
        if (dir == 0)
            HorFitScreen();
        else
            HorZoom(dir > 0);
    }
    return true;
}

bool TTranWinForm::TranZoomVert(bool doIt, int dir)
{
    if (Refused(this))
        return false;
    if (doIt) {
        if (dir == 0)
            VertFitScreen();
        else
            VertZoom(dir > 0);
    }
    return true;
}

bool TTranWinForm::TranFitScreen(bool doIt)
{
    if (Refused(this))
        return false;
    if (doIt) {
        // Horizontal first: VertFitScreen measures the traces within the time span that is set at
        // that moment.
        HorFitScreen();
        VertFitScreen();
    }
    return true;
}

bool TTranWinForm::TranHome(bool doIt)
{
    if (Refused(this))
        return false;
    if (doIt)
        VertReset();
    return true;
}

bool TTranWinForm::TranScreenToCursors(bool doIt)
{
    if (Refused(this) || !m_winSettings || !m_winSettings->m_cursors)
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        PushScale(0);
        // Either cursor may be the left one.
        const double a = m_guiTran->m_cursor1->m_pos, b = m_guiTran->m_cursor2->m_pos;
        // Cursors at 8 and 3 give start 3 and width 5. Both at 4 would give width 0, so the
        // present width is kept around them: 3 to 5 for a width of 2.
        const double l = std::min(a, b), r = std::max(a, b);
        if (r == l)
            m_scale->SetTranTime(l - 0.5 * m_scale->m_screen.load(), m_scale->m_screen.load());
        else
            m_scale->SetTranTime(l, r - l);
        FullRedraw();
    }
    m_guiTran->ScreenChanged(1);
    return true;
}

bool TTranWinForm::TranUndo(bool doIt)
{
    // Refused has to be evaluated first, as it ensures that m_scale exists.
    if (Refused(this) || !m_scale->CheckUndoScale())
        return false;
    if (doIt)
        UndoScale();
    return true;
}

bool TTranWinForm::TranRedo(bool doIt)
{
    if (Refused(this) || !m_scale->CheckRedoScale())
        return false;
    if (doIt)
        RedoScale();
    return true;
}

// Does not wait for scripts or sweeps and always returns true. The check mark is filled after the
// switch and so shows the new mode at once.
bool TTranWinForm::TranVertMode(bool doIt, int mode, bool* checked)
{
    if (doIt && Bound(this) && mode != m_scale->m_vertMode) {
        PushScale(0);
        const CStoreLock lock(m_tran);
        m_scale->m_vertMode = mode;
        // The shared offset and scale start afresh, so mode 2 never opens with values left from an
        // earlier use.
        m_scale->m_ys = 1;
        m_scale->m_ym = 0;
        FullRedraw();
    }
    if (checked)
        *checked = m_scale && m_scale->m_vertMode == mode;
    return true;
}

// ---- scroll bars ---------------------------------------------------------------------

void TTranWinForm::HorScrollBarScroll(int code, int& pos)
{
    if (!BeginBarEvent(this, HorScrollBar, code, Refused(this)))
        return;
    switch (code) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown: {
        {
            const CStoreLock lock(m_tran);
            PushScale(0);
            // Steps do not report ScreenChanged here; the bar's end-scroll event does that.
            m_scale->HorScroll(static_cast<TScrollCode>(code), 1.0);
            FullRedraw();
        }
        // The pass placed the thumb.
        pos = HorScrollBar->value();
        break;
    }
    case scTrack: {
        {
            const CStoreLock lock(m_tran);
            // Tested before the flag is set, so a drag makes one history entry at its first event
            // however many follow.
            if (!m_scrollTracking)
                PushScale(0);
            m_scrollTracking = true;
            m_trackingBar = HorScrollBar;
            double a = m_traces->GetMinT(), b = m_traces->GetMaxT();
            // Without data both ends become 0, which lets the thumb move the screen between -w and
            // 0.
            if (std::isnan(a) || std::isnan(b) || a > b)
                a = b = 0;
            // The inverse of the thumb placement: 0 ends the screen at the
            // first data time, 1000 starts it at the last.
            const double w = m_scale->m_screen.load();
            // With data from 0 to 10 and a width of 2, position 500 gives 12 * 0.5 - 2 = 4, a
            // screen from 4 to 6; position 0 starts at -2 and 1000 at 10.
            m_scale->SetTranTime((b - a + w) * (pos / 1000.0) - w + a, w);
            FullRedraw();
        }
        m_guiTran->ScreenChanged(0);
        break;
    }
    case scEndScroll:
        m_scrollTracking = false;
        m_trackingBar = nullptr;
        m_guiTran->ScreenChanged(1);
        break;
    default:
        break;
    }
}

void TTranWinForm::AnalogScrollBarScroll(int code, int& pos)
{
    // Only a script or missing run data refuses this bar; unlike the horizontal one it works
    // during a sweep or chirp.
    if (!BeginBarEvent(this, AnalogScrollBar, code, IsScriptRunning() || !Bound(this)))
        return;
    switch (code) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown: {
        {
            const CStoreLock lock(m_tran);
            PushScale(0);
            // Up raises the traces, by a twentieth of the band for a line and a quarter for a
            // page, as the band is two scales high.
            ShiftView(code == scLineUp ? 0.1 : code == scLineDown ? -0.1 : code == scPageUp ? 0.5 : -0.5);
            TracesChanged();
        }
        // The offset has no limits a thumb could show, so the thumb goes back to the middle after
        // each step.
        pos = kScrollMax / 2;
        m_doc->NewTrace(true);
        FullRedraw();
        break;
    }
    case scTrack: {
        {
            const CStoreLock lock(m_tran);
            if (!m_scrollTracking) {
                PushScale(0);
                // Every trace's start: the mode and the active pane are
                // read again at each event.
                for (int i = 0; i < m_traces->GetSize(); ++i)
                    m_traces->At(i)->m_savedMid = m_traces->At(i)->m_mid;
                m_savedYm = m_scale->m_ym;
            }
            // The thumb at the top raises the traces by a pane's height.
            ShiftView((pos - kScrollMax / 2) / -250.0, true);
            TracesChanged();
            m_scrollTracking = true;
            m_trackingBar = AnalogScrollBar;
        }
        m_doc->NewTrace(true);
        FullRedraw();
        break;
    }
    case scEndScroll:
        // The redraw for the end of the drag is made here; the thumb then returns to the middle,
        // leaving the offset as dragged.
        EndScrollTracking();
        pos = kScrollMax / 2;
        break;
    default:
        break;
    }
}

void TTranWinForm::DigitalScrollBarScroll(int code, int& pos)
{
    // The pixels of the lanes that do not fit. When everything fits there is nothing to scroll,
    // and dividing by this range would fail.
    const int range = m_digitalHeight - m_digitalVisible;
    if (!BeginBarEvent(this, DigitalScrollBar, code, IsScriptRunning() || range <= 0))
        return;
    switch (code) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown: {
        // Pixels, down being positive. The lane scroll makes no history entry, unlike the scales.
        m_digitalScroll += code == scLineUp ? -10 : code == scLineDown ? 10 : code == scPageUp ? -50 : 50;
        // The pass keeps the scroll within the lanes.
        FullRedraw();
        // Read again because the pass may have laid the lanes out anew; a range that is now 0 must
        // not be divided by.
        const int after = m_digitalHeight - m_digitalVisible;
        if (after > 0)
            pos = static_cast<int>(std::lround(double(m_digitalScroll) * kScrollMax / after));
        break;
    }
    case scTrack:
        m_scrollTracking = true;
        m_trackingBar = DigitalScrollBar;
        // With 500 pixels of lanes and 300 visible the range is 200, so a thumb at the middle
        // scrolls by 100. The product is formed in double and cannot overflow an int.
        m_digitalScroll = static_cast<int>(std::lround(double(pos) * range / kScrollMax));
        FullRedraw();
        break;
    case scEndScroll:
        EndScrollTracking();
        break;
    default:
        break;
    }
}

void TTranWinForm::EndScrollTracking()
{
    if (!m_scrollTracking)
        return;
    const QScrollBar* bar = m_trackingBar;
    // The state is cleared before the calls below, so a nested call to this method returns at
    // once. The bar is remembered first to tell which ending applies.
    m_scrollTracking = false;
    m_trackingBar = nullptr;
    // What the bar's end-scroll event would have sent.
    if (bar == HorScrollBar) {
        // Tested because BeginBarEvent also ends drags when the window has lost its run data.
        if (m_guiTran)
            m_guiTran->ScreenChanged(1);
    } else {
        PlainRedraw();
    }
}
