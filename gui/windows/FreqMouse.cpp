// The AC window's mouse, keys, wheel and scroll bars, and its zooms, fits
// and zoom history. No run-data lock is held between events, so AC points
// go on arriving during a drag; each handler locks around its own work.

#include "FreqWin.h"

#include "Annotation.h"
#include "Cursors.h"
#include "Data.h"
#include "EditPreferences.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranText.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Pointer numbers for SetMousePointer. HoverFeedback mixes them with ui::crSizeWE and
// ui::crVSplit, so they belong to the same numbering.
constexpr int kArrow = 10;
constexpr int kArrowSelect = 12;
constexpr int kHand = 14;
constexpr int kGrab = 15;
constexpr int kShowText = 25;
constexpr int kPoint = 36;

// The drags Esc and a lost release end without effect.
bool Cancellable(int state)
{
    // m_mouseState names the drag: 8 legend, 9 text box, 10 text tip, 14 divider, 18 annotation
    // text, 19 annotation pointer, 20 scrolling, 21 zoom range, 22 cursor, and 0 for none. States
    // 14, 20 and 22 take effect at each step, so there is nothing left to drop.
    return state == 9 || state == 10 || state == 18 || state == 19 || state == 21;
}

bool FrameState(int state)
{
    // The states that have a drag frame on the screen. The legend has one too, though Esc does not
    // end its drag.
    return state == 8 || Cancellable(state);
}

// A cursor's pixel column as the painter places it.
int CursorColumn(const CScale* scale, double f, int width)
{
    const double x = scale->GetCursX(f, width);
    if (!IsGood(x))
        return ScreenMinX;
    // Clamped before the cast, because converting a double outside the int range is undefined. The
    // inner max keeps the upper bound from falling below the lower one, which clamp requires.
    return static_cast<int>(std::clamp(std::trunc(x), double(ScreenMinX), double(std::max(ScreenMinX, ScreenMaxX))));
}

// The other cursor at the kept ratio (log axis) or difference from f.
double Kept(bool hlog, double f, double keep, bool after)
{
    // after tells that the other cursor lies to the right of f. With f = 100 on a log axis and
    // keep = 10 it lands on 1000, or on 10 if it lies to the left; on a linear axis with keep = 50
    // it lands on 150 or 50.
    if (hlog)
        return after ? f * keep : f / keep;
    return after ? f + keep : f - keep;
}

// Draws the frame of the current drag directly on the plot. A second call with the same drag data
// takes it off again, so each change of m_dragRect, m_dragPointer, m_zoomRect or m_mouseState has
// to stand between a call that removes the old frame and one that draws the new.
void ToggleFrame(TFreqWinForm& w)
{
    ui::TPaintBox::Drawing d(*w.PaintBox);
    w.DrawDragFrame(&d.Canvas());
}

}  // namespace

// ---- repaint and blocking -------------------------------------------------------

void TFreqWinForm::Repaint()
{
    {
        // The lock covers the painting; the settings form is updated after this scope. A caller
        // that holds its own lock keeps it through both.
        const CStoreLock lock(m_tran);
        FreqFormPaint();
    }
    if (SettingsForm)
        SettingsForm->UpdateFreqScreen();
}

bool TFreqWinForm::InputBlocked() const
{
    // A running script blocks the mouse and keys, a running simulation does not: the view can be
    // moved while points arrive.
    return IsScriptRunning();
}

bool TFreqWinForm::CommandBlocked() const
{
    // Stricter than InputBlocked. The null tests here also let the callers use m_scale, m_guiTran
    // and m_doc without testing them again.
    return IsScriptRunning() || !m_doc || !m_scale || !m_guiTran || m_doc->IsSimRunning(4);
}

// ---- zooms and fits ---------------------------------------------------------------

void TFreqWinForm::HorZoom(bool in)
{
    // During a drag the view must keep its scale, since the drag's start values were taken from
    // it.
    if (m_mouseDown || !m_scale || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        // The old scale goes into the history before the change, so that undo can bring it back.
        m_scale->PushScale(0);
        // The arguments are the number of steps and the place that the zoom is about, as a
        // fraction of the plot; 0.5 is the middle. The wheel passes the mouse position there.
        m_scale->HorZoom(in, 1.0, 0.5);
        Repaint();
    }
    // Told after the local lock has been released. Horizontal changes report 1, vertical ones -1,
    // and the steps of a running drag 0.
    m_guiTran->ScreenChanged(1);
}

void TFreqWinForm::VertZoom(bool in)
{
    if (m_mouseDown || !m_scale || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        m_scale->PushScale(0);
        m_scale->VertZoom(in, 1.0, 0.5);
        Repaint();
    }
    m_guiTran->ScreenChanged(-1);
}

// Zooms the active pane about the mouse position. It makes no history entry and does not repaint;
// the wheel handler does both around the call.
void TFreqWinForm::VertZoomPoint(bool in, TPoint p, double steps)
{
    if (m_mouseDown || !m_scale)
        return;
    const TRect& r = m_phaseActive ? m_phaseRect : m_magRect;
    // The position as a fraction of the plot height, counted from the bottom. With a pane from 0
    // to 220 and a line height of 10 the plot is 200 high, so y = 60 gives (110 - 60) / 200 + 0.5
    // = 0.75. The max prevents a division by zero in a pane too low for its margins.
    const double y = ((r.top + r.bottom) / 2.0 - p.y) / std::max(r.bottom - r.top - 2 * m_lineHeight, 1) + 0.5;
    if (m_phaseActive)
        m_scale->PhaseZoom(in, steps, y);
    else
        m_scale->VertZoom(in, steps, y);
}

void TFreqWinForm::HorFitScreen()
{
    m_calls.Record("HorFitScreen");
    if (m_mouseDown || !m_scale || !m_traces || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        const double hi = m_traces->GetMaxT(), lo = m_traces->GetMinT();
        // Without usable data the view stays as it is, and since this comes before PushScale, no
        // history entry is left behind.
        if (!IsGood(hi) || !IsGood(lo) || lo > hi)
            return;
        m_scale->PushScale(0);
        if (lo == hi) {
            // A single frequency has no extent to fit, so the present width is kept and centred on
            // it.
            const double w = m_scale->m_right - m_scale->m_left;
            if (w > 0)
                m_scale->SetFreqHor(lo - w / 2, lo + w / 2);
        } else {
            m_scale->SetFreqHor(lo, hi);
        }
        Repaint();
    }
    m_guiTran->ScreenChanged(1);
}

// Widens lo and hi to the values of the plotted traces within the visible frequencies. Both have
// to come in as NaN, which stands for nothing found yet. The result is false if no plotted trace
// gave a usable range.
bool TFreqWinForm::PlottedRange(bool phase, double& lo, double& hi)
{
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        if (!t->m_plot)
            continue;
        // Refreshes the trace's minimum and maximum members for the present view; they are read
        // right after it, so the order matters.
        m_guiTran->CalcMinMaxY(t, m_scale->m_left, m_scale->m_right, true, true);
        const double top = phase ? t->m_maxPhase : t->m_maxY, bottom = phase ? t->m_minPhase : t->m_minY;
        // The negated comparison is true when hi is still NaN, so the first good value is taken.
        // Written as top > hi it would fail for NaN and hi would stay unset.
        if (IsGood(top) && !(top <= hi))
            hi = top;
        if (IsGood(bottom) && !(bottom >= lo))
            lo = bottom;
    }
    return IsGood(lo) && IsGood(hi) && lo <= hi;
}

void TFreqWinForm::VertFitScreen()
{
    m_calls.Record("VertFitScreen");
    FitPlotted(false);
}

void TFreqWinForm::VertPhaseFitScreen()
{
    m_calls.Record("VertPhaseFitScreen");
    FitPlotted(true);
}

// Fits the vertical axis of the magnitude or the phase to what is visible. Traces that are not
// plotted are left out, and the horizontal range stays as it is.
void TFreqWinForm::FitPlotted(bool phase)
{
    if (m_mouseDown || !m_scale || !m_traces || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        double lo = NAN, hi = NAN;
        if (!PlottedRange(phase, lo, hi))
            return;
        m_scale->PushScale(0);
        double top = hi, bottom = lo;
        const double c = (lo + hi) / 2;
        if (phase) {
            // A phase range below 10 degrees is shown 10 degrees wide.
            if (std::abs(hi - lo) <= 10) {
                // From 42 to 48 degrees the centre is 45, and the axis runs from 40 to 50.
                top = c + 5;
                bottom = c - 5;
            }
        } else if (std::abs(hi - lo) <= std::abs(lo) * 1e-9) {
            // A flat result keeps the present span about its value.
            if (m_scale->m_vlog && c > 0 && m_scale->m_top > 0 && m_scale->m_bot > 0) {
                // Half the span in logarithms, so the ratio of top to bottom is kept. With an axis
                // from 1 to 100 and a flat value of 5, the new ends are 50 and 0.5.
                const double h = (std::log(m_scale->m_top) - std::log(m_scale->m_bot)) / 2;
                top = std::exp(std::log(c) + h);
                bottom = std::exp(std::log(c) - h);
            } else if (!m_scale->m_vlog) {
                // Half the present span on a linear axis: from 0 to 10 and a flat value of 7, the
                // new ends are 12 and 2.
                const double h = (m_scale->m_top - m_scale->m_bot) / 2;
                top = c + h;
                bottom = c - h;
            }
        }
        if (phase)
            m_scale->SetFreqPhase(top, bottom);
        else
            m_scale->SetFreqVert(top, bottom);
        Repaint();
    }
    m_guiTran->ScreenChanged(-1);
}

// ---- commands -------------------------------------------------------------------------

bool TFreqWinForm::FreqUndo(bool doIt)
{
    // CommandBlocked has to come first, since it is what rules out a null m_scale. The command is
    // disabled while the history holds nothing to undo.
    if (CommandBlocked() || !m_scale->CheckUndoScale())
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_scale->UndoScale();
        Repaint();
    }
    m_guiTran->ScreenChanged(1);
    return true;
}

bool TFreqWinForm::FreqRedo(bool doIt)
{
    // The mirror of FreqUndo, with the same order of tests and the same notice afterwards.
    if (CommandBlocked() || !m_scale->CheckRedoScale())
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_scale->RedoScale();
        Repaint();
    }
    m_guiTran->ScreenChanged(1);
    return true;
}

bool TFreqWinForm::FreqScreenToCursors(bool doIt)
{
    if (CommandBlocked() || !m_winSettings || !m_winSettings->m_cursors)
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_scale->PushScale(0);
        const double a = m_guiTran->m_cursor1->m_pos, b = m_guiTran->m_cursor2->m_pos;
        if (a != b) {
            // min and max spare any assumption about which cursor is the left one.
            m_scale->SetFreqHor(std::min(a, b), std::max(a, b));
        } else {
            // With both cursors on one frequency the view moves so that its middle m falls there.
            // A log axis multiplies both ends by a / m, which keeps their ratio: 10 to 1000 with a
            // = 50.5 has m = 505 and becomes 1 to 100.
            const double l = m_scale->m_left, r = m_scale->m_right, m = (l + r) / 2;
            if (m_scale->m_hlog)
                m_scale->SetFreqHor(l * a / m, r * a / m);
            else
                m_scale->SetFreqHor(l + a - m, r + a - m);
        }
        Repaint();
    }
    m_guiTran->ScreenChanged(1);
    return true;
}

bool TFreqWinForm::FreqZoomHor(bool doIt, int dir)
{
    if (CommandBlocked())
        return false;
    if (!doIt)
        return true;
    // dir is the action's tag. The fit and zoom functions lock, repaint and notify on their own.
    if (dir == 0)
        HorFitScreen();
    else
        HorZoom(dir > 0);
    return true;
}

bool TFreqWinForm::FreqZoomVert(bool doIt, int dir)
{
    if (CommandBlocked())
        return false;
    if (!doIt)
        return true;
    if (dir == 0)
        VertFitScreen();
    else
        VertZoom(dir > 0);
    return true;
}

bool TFreqWinForm::FreqCursUpdate(int tag, bool* checked) const
{
    if (checked) {
        // A held key overrides the chosen mode for as long as it is down, and the check mark shows
        // the mode in force. A stored mode other than 1 or 2 counts as 0.
        int mode = m_cursorMode == 1 || m_cursorMode == 2 ? m_cursorMode : 0;
        if (m_ctrlDown)
            mode = 1;
        else if (m_shiftDown)
            mode = 2;
        *checked = mode == tag;
    }
    return !IsScriptRunning();
}

void TFreqWinForm::FreqCursExecute(int tag)
{
    if (IsScriptRunning() || tag == m_cursorMode)
        return;
    m_cursorMode = tag;
    // The pointer and the status text change at once, without waiting for the mouse to move.
    UpdateMouseStatus(GetMousePos());
}

// ---- scroll bars -----------------------------------------------------------------------

void TFreqWinForm::HorScrollBarScroll(int code, int& pos)
{
    if (InputBlocked() || !m_scale || !m_guiTran || !m_traces)
        return;
    const CStoreLock lock(m_tran);
    switch (code) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown:
        m_scale->PushScale(0);
        m_scale->HorScroll(static_cast<TScrollCode>(code), 1.0);
        Repaint();
        // Read back after the repaint, so the caller gets the bar's present value and not the one
        // the event came with.
        pos = HorScrollBar->value();
        break;
    case scTrack: {
        // The first step of a thumb drag saves the scale and the later ones do not, so one undo
        // takes back the whole drag. The flag is cleared at scEndScroll or in EndScrollTracking.
        if (!m_scrollTracking)
            m_scale->PushScale(0);
        m_scrollTracking = true;
        double hi = m_traces->GetMaxT(), lo = m_traces->GetMinT();
        if (std::isnan(hi) || std::isnan(lo) || lo > hi)
            hi = lo = 0;
        if (m_scale->m_hlog) {
            // Logarithms need positive values. With no data lo and hi are both 0, and the drag
            // then leaves the view alone.
            if (lo < 1e-30 || hi > 1e300 || m_scale->m_left <= 0 || m_scale->m_right <= 0)
                return;
            const double Ll = std::log10(lo), Lh = std::log10(hi);
            const double a = std::log10(m_scale->m_left), w = std::log10(m_scale->m_right) - a;
            // R is the right edge, in decades. At pos 0 it sits on the lowest frequency and at
            // 1000 one view width past the highest, so the data can be scrolled just out of view
            // at either end.
            const double R = (Lh - Ll + w) * pos / 1000 + Ll;
            m_scale->SetFreqHor(std::pow(10.0, R - w), std::pow(10.0, R));
        } else {
            const double w = m_scale->m_right - m_scale->m_left;
            // The same on a linear axis: data from 0 to 900 and a view 100 wide at pos 500 give R
            // = 500, so 400 to 500 is shown.
            const double R = (hi - lo + w) * pos / 1000 + lo;
            m_scale->SetFreqHor(R - w, R);
        }
        Repaint();
        m_guiTran->ScreenChanged(0);
        break;
    }
    case scEndScroll:
        m_scrollTracking = false;
        m_guiTran->ScreenChanged(1);
        break;
    default: break;
    }
}

void TFreqWinForm::VertScrollBarScroll(int tag, int code, int& pos)
{
    if (InputBlocked() || !m_scale)
        return;
    const CStoreLock lock(m_tran);
    // Tag 1 is the phase pane's bar. The choice remains in force after the event, until a press,
    // the wheel or another bar sets it again.
    m_phaseActive = tag == 1;
    switch (code) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown:
        m_scale->PushScale(0);
        if (m_phaseActive)
            m_scale->PhaseScroll(static_cast<TScrollCode>(code), 1.0);
        else
            m_scale->VertScroll(static_cast<TScrollCode>(code), 1.0);
        Repaint();
        // The vertical bars have no absolute position: after a step or a drag the thumb returns to
        // the middle, which leaves room to move in both directions.
        pos = kScrollMax / 2;
        break;
    case scTrack:
        // The flag goes in as the state before this step and comes back as the new one, so the
        // scale can tell the first step of a drag from the later ones.
        m_scrollTracking = m_phaseActive ? m_scale->PhaseScrollTrack(m_scrollTracking, pos)
                                         : m_scale->VertScrollTrack(m_scrollTracking, pos);
        Repaint();
        break;
    case scEndScroll:
        if (m_scrollTracking) {
            m_scrollTracking = false;
            Repaint();
        }
        pos = kScrollMax / 2;
        break;
    default: break;
    }
}

void TFreqWinForm::EndScrollTracking()
{
    // Ends a thumb drag whose scEndScroll did not arrive. Without one in progress it does nothing,
    // so an extra call has no effect.
    if (!m_scrollTracking)
        return;
    m_scrollTracking = false;
    Repaint();
    if (m_guiTran)
        m_guiTran->ScreenChanged(1);
}

// ---- keys ---------------------------------------------------------------------------------

bool TFreqWinForm::FormKeyDown(int& key, ui::TShiftState shift)
{
    // Help is tested before the script check, so it also works while a script runs. Setting key to
    // 0 marks it as used.
    if (HelpKey(key, shift)) {
        key = 0;
        return true;
    }
    if (InputBlocked())
        return false;
    // DoKey reads the modifiers from the members, so they have to be current before it runs.
    SetCtrlKey(GetMousePos(), shift & ui::ssCtrl, shift & ui::ssShift);
    // While the button is held only Esc, which ends the drag.
    if (m_mouseDown && key != 27)
        return false;
    DoKey(key);
    // Used up even if DoKey has no case for it, so the key goes no further.
    key = 0;
    return true;
}

void TFreqWinForm::FormKeyUp(int&, ui::TShiftState shift)
{
    if (InputBlocked())
        return;
    // Releasing Ctrl or Shift changes what a click would do, so the pointer and the hint follow.
    SetCtrlKey(GetMousePos(), shift & ui::ssCtrl, shift & ui::ssShift);
}

void TFreqWinForm::SetCtrlKey(TPoint p, bool ctrl, bool shift)
{
    m_ctrlDown = ctrl;
    m_shiftDown = shift;
    UpdateMouseStatus(p);
}

TPoint TFreqWinForm::GetMousePos() const
{
    const TPoint m = ui::Mouse::Pos();
    // In the plot's own coordinates; the result may lie outside the plot, which the wheel handler
    // tests for.
    const QPoint p = PaintBox->mapFromGlobal(QPoint(m.x, m.y));
    return {p.x(), p.y()};
}

void TFreqWinForm::DoKey(int key)
{
    if (!m_doc || !m_scale || !m_guiTran || !m_winSettings)
        return;
    // The commands below lock again within this lock and so rely on its nesting.
    const CStoreLock lock(m_tran);
    const bool ctrl = m_ctrlDown, shift = m_shiftDown;
    switch (key) {
    // Goes through the command's own checks, so nothing is undone during a running simulation,
    // while the zooms below stay available.
    case 8: FreqUndo(true); break;
    case 27: CancelDrag(); break;
    case 33:
    case 34: {
        const bool in = key == 33;
        // Shift zooms both axes, Ctrl the horizontal one alone, and no modifier the vertical one
        // alone.
        if (shift) {
            VertZoom(in);
            HorZoom(in);
        } else if (ctrl) {
            HorZoom(in);
        } else {
            VertZoom(in);
        }
        break;
    }
    case 36:
        if (ctrl) {
            HorFitScreen();
        } else if (shift) {
            HorFitScreen();
            VertFitScreen();
        } else {
            VertFitScreen();
        }
        break;
    case 38:
    case 40:
        m_scale->PushScale(0);
        m_scale->VertScroll(key == 38 ? scLineUp : scLineDown, 1.0);
        Repaint();
        break;
    case 37:
    case 39: {
        // Without a modifier these keys scroll the view; with Ctrl or Shift they move the active
        // cursor instead.
        if (!ctrl && !shift) {
            m_scale->PushScale(0);
            m_scale->HorScroll(key == 37 ? scLineUp : scLineDown, 1.0);
            Repaint();
            m_guiTran->ScreenChanged(1);
            break;
        }
        if (!m_winSettings->m_cursors || m_guiTran->m_cursorsLocked || m_guiTran->m_screenLocked)
            break;
        CTranCurs* first = m_guiTran->m_cursor1;
        CTranCurs* second = m_guiTran->m_cursor2;
        // The first cursor is also taken when neither is active.
        CTranCurs* moved = second->m_active ? second : first;
        CTranCurs* other = moved == first ? second : first;
        const bool hlog = m_scale->m_hlog;
        // The step is a twentieth of the view, in decades on a log axis: a view from 1 to 10000
        // gives 4 / 20 = 0.2 decade. Shift makes it a tenth of that, and Ctrl with Shift a
        // hundredth.
        double g = hlog ? std::log10(m_scale->m_right / m_scale->m_left) / 20
                        : (m_scale->m_right - m_scale->m_left) / 20;
        if (shift)
            g /= 10;
        if (ctrl && shift)
            g /= 10;
        const bool right = key == 39;
        // Taken before the cursor moves. It is the other cursor relative to the moved one, so it
        // holds on either side: with the moved one at 100 and the other at 1000 keep is 10, and a
        // move to 200 puts the other at 2000.
        const double keep = hlog ? other->m_pos / moved->m_pos : other->m_pos - moved->m_pos;
        const double to = hlog ? (right ? moved->m_pos * std::pow(10.0, g) : moved->m_pos / std::pow(10.0, g))
                               : (right ? moved->m_pos + g : moved->m_pos - g);
        if (!IsGood(to))
            break;
        moved->m_pos = to;
        if (m_guiTran->m_intervalLocked) {
            const double o = hlog ? to * keep : to + keep;
            if (IsGood(o))
                other->m_pos = o;
        }
        // The moved cursor stays active and the first stays left.
        if (first->m_pos > second->m_pos) {
            std::swap(first->m_pos, second->m_pos);
            first->m_active = !first->m_active;
            second->m_active = !second->m_active;
        }
        // A key step is complete in itself, so it reports 1, as the release of a cursor drag does.
        m_guiTran->CursorsChanged(1);
        Repaint();
        break;
    }
    default: break;
    }
}

// ---- hover -----------------------------------------------------------------------------------

TFreqWinForm::SHover TFreqWinForm::HoverFeedback(TPoint p)
{
    // Finds the pointer and the hint for a position. It also notes the text or annotation under
    // the mouse in m_dragText or m_dragAnn.
    SHover h;
    auto set = [&h](int pointer, const char* text) {
        h.pointer = pointer;
        h.text = text;
        return h;
    };
    // During a drag the state alone decides. Hit tests would let the pointer change whenever the
    // mouse crosses another item, and could replace the item being dragged.
    switch (m_mouseState) {
    case 8: return set(kGrab, "Move legend");
    case 9: return set(kGrab, "Move text");
    case 10: return set(kPoint, "Move pointer");
    // The divider keeps the pointer that was set while hovering over it.
    case 14: return set(m_pointer, "Move divider");
    case 18: return set(kGrab, "Move annotation text");
    case 19: return set(ui::crSizeWE, "Move annotation pointer");
    case 20: return set(kGrab, "Scroll graph");
    case 21: return set(kArrow, "Select zooming range");
    case 22: return set(ui::crSizeWE, "Move cursor");
    default: break;
    }
    if (!m_doc || !m_winSettings || !m_guiTran)
        return h;
    // The tests follow the order in OnLButtonDown, so the hint matches what a press does there. A
    // change to one order has to be made in the other.
    if (m_winSettings->GetLegend(p)) {
        if (m_winSettings->GetLegendFrame(p))
            return set(kHand, "Click and drag to move legend");
        return set(kArrow, "Click to select trace");
    }
    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_dragText = text;
        return set(kShowText, inBox ? "Click and drag to move text" : "Click and drag to move pointer");
    }
    if (m_doc->m_freqPhase == 2 && std::abs(p.y - m_splitY) < 3)
        return set(ui::crVSplit, "Click and drag to move divider");
    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        // The pointer of a detached annotation cannot be dragged; such a hit falls through to the
        // plot's own actions.
        if (a && (onLabel || !a->m_detached)) {
            m_dragAnn = a;
            return set(kShowText,
                       onLabel ? "Click and drag to move annotation text" : "Click and drag to move annotation pointer");
        }
    }
    const char* scroll = "Click and drag to scroll graph";
    // Shift scrolls whatever the mode, Ctrl selects a range even in scroll mode, and after these
    // the chosen mode counts.
    if (m_shiftDown)
        return set(kHand, scroll);
    if (m_ctrlDown || m_cursorMode == 1)
        return set(kArrowSelect, "Click and drag to select zooming range");
    if (m_cursorMode == 2)
        return set(kHand, scroll);
    const bool shown = m_winSettings->m_cursors;
    if (shown && !m_guiTran->m_cursorsLocked && !m_guiTran->m_screenLocked) {
        const int x1 = m_guiTran->m_cursor1->m_x, x2 = m_guiTran->m_cursor2->m_x;
        const int mid = (x1 + x2) / 2;
        // Each cursor can be grabbed within about 8 pixels. For columns 100 and 200 these are the
        // pixels 92 to 107 and 193 to 208. When the cursors stand close together, mid divides the
        // overlap between them. The test takes the first cursor to be the left one.
        if (p.x >= x1 - 8 && p.x <= x2 + 8 && ((p.x < x1 + 8 && p.x < mid) || (p.x > x2 - 8 && p.x >= mid)))
            return set(ui::crSizeWE, "Click and drag to move cursor");
    }
    return set(kArrow, shown ? "Click to move cursor" : "Double-click to show cursors");
}

void TFreqWinForm::UpdateMouseStatus(TPoint p)
{
    const SHover h = HoverFeedback(p);
    SetMousePointer(h.pointer);
    DisplayFreqStatusText(h.text);
}

void TFreqWinForm::SetMousePointer(int cursor)
{
    // Remembered because HoverFeedback returns it again while the divider is dragged.
    m_pointer = cursor;
    ui::SetCursor(PaintBox, cursor);
}

// ---- press ------------------------------------------------------------------------------------

void TFreqWinForm::PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p)
{
    if (InputBlocked())
        return;
    // Set directly and not through SetCtrlKey, since OnLButtonDown updates the pointer itself with
    // the new values.
    m_ctrlDown = (shift & ui::ssCtrl) != 0;
    m_shiftDown = (shift & ui::ssShift) != 0;
    // Keys then reach the form and not the table grid.
    HorScrollBar->setFocus();
    // The double click has run for this press; it also ends the flag it set.
    if ((shift & ui::ssDouble) || m_ignoreNextDown) {
        m_ignoreNextDown = false;
        return;
    }
    if (button == ui::TMouseButton::Left) {
        // A press while one is held: the release of that one was lost.
        EndLostGesture();
        // Set after EndLostGesture, which clears it.
        m_mouseDown = true;
        OnLButtonDown(p);
    } else if (button == ui::TMouseButton::Right && !m_mouseDown) {
        OnRButtonDown(p);
    }
}

// Decides which drag begins. The first hit wins, in the order legend, text, divider, annotation
// and then the plot itself. A press that starts no drag leaves the state at 0, and the moves after
// it just update the pointer.
void TFreqWinForm::OnLButtonDown(TPoint p)
{
    m_mouseState = 0;
    const CStoreLock lock(m_tran);
    UpdateMouseStatus(p);
    m_phaseActive = false;
    if (!m_doc || !m_guiTran || !m_winSettings || !m_traces || !m_scale)
        return;
    auto begin = [&](int state) {
        // m_downPoint stays fixed for the total travel, while m_lastPoint follows the mouse for
        // the single steps.
        m_mouseState = state;
        m_downPoint = m_lastPoint = p;
    };

    if (m_winSettings->GetLegend(p)) {
        if (!m_winSettings->GetLegendFrame(p)) {
            // A click on a legend entry is complete at the press: it selects the trace and starts
            // no drag. Shift selects a range up to the entry, and Ctrl is handed on to the single
            // selection.
            const int i = m_winSettings->SelectLegendTrace(p, m_doc, m_traces);
            if (i >= 0 && SettingsForm) {
                if (m_shiftDown)
                    SettingsForm->SelectTraceRange(0, i, nullptr, -1);
                else
                    SettingsForm->SelectOneTrace(i, m_ctrlDown, 0, -1);
            }
            return;
        }
        begin(8);
        // The frame works on a copy. The legend itself is placed at the release, so a drag that is
        // lost changes nothing.
        m_dragRect = m_winSettings->m_legendHitRect;
        ToggleFrame(*this);
        UpdateMouseStatus(p);
        return;
    }

    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_dragText = text;
        m_winSettings->MoveTextToTop(text);
        begin(inBox ? 9 : 10);
        // Copies again: the text's own place and tip are changed at the release, which is what
        // lets Esc drop the drag.
        m_dragRect = text->m_rect;
        m_dragPointer = text->m_p;
        ToggleFrame(*this);
        UpdateMouseStatus(p);
        return;
    }

    if (m_doc->m_freqPhase == 2) {
        // The divider is tested before the pane is chosen, so a press on it does not make the
        // phase pane active.
        if (std::abs(p.y - m_splitY) <= 2) {
            begin(14);
            UpdateMouseStatus(p);
            return;
        }
        // The pane of the press stays active for the whole scroll or zoom range, even if the mouse
        // crosses the divider.
        m_phaseActive = p.y > m_splitY;
    }

    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        if (a && (onLabel || !a->m_detached)) {
            m_dragAnn = a;
            begin(onLabel ? 18 : 19);
            m_dragRect = a->m_rect[0];
            m_dragPointer = a->m_anchor[0];
            ToggleFrame(*this);
            UpdateMouseStatus(p);
            return;
        }
    }

    if (m_shiftDown || (m_cursorMode == 2 && !m_ctrlDown)) {
        begin(20);
        // One history entry for the whole scroll.
        m_scale->PushScale(0);
    } else if (m_ctrlDown || m_cursorMode == 1) {
        begin(21);
        // An empty rectangle at the press point. With kind 0 the release zooms nothing, so a plain
        // click in this mode leaves the scale alone.
        m_zoomRect = {p.x, p.y, p.x, p.y};
        m_zoomKind = 0;
        ToggleFrame(*this);
    } else {
        if (!m_winSettings->m_cursors || m_guiTran->m_cursorsLocked || m_guiTran->m_screenLocked)
            return;
        CTranCurs* c1 = m_guiTran->m_cursor1;
        CTranCurs* c2 = m_guiTran->m_cursor2;
        // The middle between the cursors before the move decides which one comes to the mouse: the
        // second if the press is to its right, else the first.
        const int mid = (c1->m_x + c2->m_x) / 2;
        begin(22);
        const bool hlog = m_scale->m_hlog;
        // The second cursor relative to the first, taken before either moves; with a locked
        // interval it places the other one.
        const double keep = hlog ? c2->m_pos / c1->m_pos : c2->m_pos - c1->m_pos;
        const double f = m_scale->GetT(p.x, m_plotWidth);
        const TRect client = PaintBoxClientRect();
        ui::TPaintBox::Drawing draw(*PaintBox);
        ui::TCanvas* canvas = &draw.Canvas();
        // Takes the old marks off; the call after the changes puts the new ones on. Both have to
        // use the same canvas, and the columns must not change before the first call.
        m_guiTran->DrawTranCursors(canvas, client);
        m_guiTran->UpdateCursorsScreenLocked();
        if (IsGood(f)) {
            const bool second = mid < p.x;
            CTranCurs* moved = second ? c2 : c1;
            CTranCurs* other = second ? c1 : c2;
            moved->m_active = true;
            other->m_active = false;
            moved->m_x = p.x;
            moved->m_pos = f;
            if (m_guiTran->m_intervalLocked && IsGood(keep)) {
                // The last argument is true when the first cursor was moved, because the other one
                // then lies to its right.
                other->m_pos = Kept(hlog, f, keep, !second);
                other->m_x = CursorColumn(m_scale, other->m_pos, m_plotWidth);
            }
        }
        m_guiTran->DrawTranCursors(canvas, client);
        // 0 reports a step of a drag in progress; the release reports 1.
        m_guiTran->CursorsChanged(0);
    }
    UpdateMouseStatus(p);
}

// ---- steps ------------------------------------------------------------------------------------

void TFreqWinForm::PaintBoxMouseMove(ui::TShiftState shift, TPoint p)
{
    if (InputBlocked())
        return;
    // The button went up where this window did not see it.
    if (m_mouseDown && !(shift & ui::ssLeft))
        EndLostGesture();
    const bool ctrl = (shift & ui::ssCtrl) != 0, sh = (shift & ui::ssShift) != 0;
    // Catches a modifier pressed or released while the keyboard focus was elsewhere and no key
    // event came here.
    if (ctrl != m_ctrlDown || sh != m_shiftDown)
        SetCtrlKey(GetMousePos(), ctrl, sh);
    OnMouseMove(p);
}

void TFreqWinForm::OnMouseMove(TPoint p)
{
    if (m_mouseState == 0) {
        UpdateMouseStatus(p);
        return;
    }
    // A cursor moves sideways only, so vertical travel is no step for it. The other drags skip a
    // repeated position.
    if (m_mouseState == 22 ? p.x == m_lastPoint.x : p == m_lastPoint)
        return;
    if (!m_doc || !m_guiTran || !m_winSettings || !m_scale)
        return;
    const CStoreLock lock(m_tran);
    const int dx = p.x - m_lastPoint.x, dy = p.y - m_lastPoint.y;
    const TRect client = PaintBoxClientRect();
    const int width = client.right - client.left;
    CScale* s = m_scale;

    switch (m_mouseState) {
    case 8:
    case 18:
        ToggleFrame(*this);
        // The box alone moves. For an annotation text m_dragPointer stays, so the frame still
        // points at the old anchor.
        m_dragRect = OffsetRect(m_dragRect, dx, dy);
        m_lastPoint = p;
        ToggleFrame(*this);
        break;
    case 9:
    case 10:
        ToggleFrame(*this);
        if (m_mouseState == 9)
            m_dragRect = OffsetRect(m_dragRect, dx, dy);
        // An unlocked text takes its tip along with the box, and a locked one leaves it in place.
        // In state 10 the tip moves and the box stays.
        if (m_mouseState == 10 || (m_dragText && !m_dragText->m_lock))
            m_dragPointer = {m_dragPointer.x + dx, m_dragPointer.y + dy};
        m_lastPoint = p;
        ToggleFrame(*this);
        break;
    case 14: {
        m_lastPoint = p;
        if (p.y == m_splitY)
            break;
        m_splitY = p.y;
        const int h = std::max(client.bottom - client.top, 1);
        // Kept between 0.2 and 0.8 so that neither pane vanishes: y = 40 in a height of 400 would
        // be 0.1 and becomes 0.2.
        m_doc->m_freqPhaseRatio = std::clamp(double(p.y) / h, 0.2, 0.8);
        Repaint();
        break;
    }
    case 19: {
        ToggleFrame(*this);
        const double f = s->GetT(p.x, width);
        double value = 0, dB = 0, phase = 0;
        CData* data = m_dragAnn ? m_dragAnn->m_data : nullptr;
        // The pointer runs along the curve: the mouse gives the frequency and the trace's data
        // give the height. Where the data have no value the frame stays at its last good place.
        if (data && data->m_trace && data->GetFreqDataPoint(f, &value, &dB, &phase)) {
            const CTrace* t = data->m_trace;
            // The trace's gain and offset turn the value into a pixel row; a log axis takes the
            // decibel value instead.
            const double y = std::trunc((s->m_vlog ? dB : value) * t->m_yGain + t->m_yOffset);
            if (IsGood(y)) {
                const int ny = static_cast<int>(std::clamp(y, -1e9, 1e9));
                // By the anchor's own move: after a stretch without value
                // the pointer has moved on without it.
                m_dragRect = OffsetRect(m_dragRect, p.x - m_dragPointer.x, ny - m_dragPointer.y);
                m_dragPointer = {p.x, ny};
            }
        }
        m_lastPoint = p;
        ToggleFrame(*this);
        break;
    }
    case 20: {
        // Dragging to the right makes d negative and lowers the shown frequencies, so the curve
        // moves with the mouse.
        const int d = m_lastPoint.x - p.x;
        if (s->m_hlog && s->m_left > 0 && s->m_right > 0) {
            // The shift is made in logarithms, which keeps the ratio of the ends. With 1 to 10000
            // over 400 pixels, a move of 100 pixels to the right is one decade and gives 0.1 to
            // 1000.
            const double l = std::log(s->m_left), r = std::log(s->m_right), k = d * (r - l) / m_plotWidth;
            s->SetFreqHor(std::exp(l + k), std::exp(r + k));
        } else if (!s->m_hlog) {
            const double k = d * (s->m_right - s->m_left) / std::max(width, 1);
            s->SetFreqHor(s->m_left + k, s->m_right + k);
        }
        const int e = m_lastPoint.y - p.y;
        if (m_phaseActive) {
            // Dragging down makes e and k negative, so both ends rise and the curve goes down with
            // the mouse.
            const double k = e * (s->m_pht - s->m_phb) / m_phaseHeight;
            s->SetFreqPhase(s->m_pht - k, s->m_phb - k);
        } else if (s->m_vlog && s->m_top > 0 && s->m_bot > 0) {
            const double t = std::log(s->m_top), b = std::log(s->m_bot), k = e * (t - b) / m_magHeight;
            s->SetFreqVert(std::exp(t - k), std::exp(b - k));
        } else if (!s->m_vlog) {
            const double k = e * (s->m_top - s->m_bot) / m_magHeight;
            s->SetFreqVert(s->m_top - k, s->m_bot - k);
        }
        m_lastPoint = p;
        Repaint();
        // The scale has already changed at this step. The closing notice with 1 comes from the
        // release or from EndLostGesture.
        m_guiTran->ScreenChanged(0);
        break;
    }
    case 21:
        ToggleFrame(*this);
        // Put in order from the press point and the mouse, so the range can be drawn in any
        // direction.
        m_zoomRect = {std::min(p.x, m_downPoint.x), std::min(p.y, m_downPoint.y), std::max(p.x, m_downPoint.x),
                      std::max(p.y, m_downPoint.y)};
        // Bit 1 selects the horizontal zoom and bit 2 the vertical one, each from 8 pixels of
        // travel. A range of 30 by 5 pixels gives 1 and leaves the vertical axis alone; 30 by 20
        // gives 3.
        m_zoomKind = (std::abs(p.x - m_downPoint.x) >= 8 ? 1 : 0) | (std::abs(p.y - m_downPoint.y) >= 8 ? 2 : 0);
        ToggleFrame(*this);
        m_lastPoint = p;
        break;
    case 22: {
        m_lastPoint = p;
        CTranCurs* c1 = m_guiTran->m_cursor1;
        CTranCurs* c2 = m_guiTran->m_cursor2;
        // The gap in pixels, taken with keep before the cursors move, for use with a locked
        // interval.
        const int span = c2->m_x - c1->m_x;
        const bool hlog = s->m_hlog;
        const double keep = hlog ? c2->m_pos / c1->m_pos : c2->m_pos - c1->m_pos;
        const double f = s->GetT(p.x, width);
        if (!IsGood(f))
            break;
        ui::TPaintBox::Drawing draw(*PaintBox);
        ui::TCanvas* canvas = &draw.Canvas();
        // The marks come off, the cursors move, the marks go on again.
        m_guiTran->DrawTranCursorsBar(canvas, client);
        m_guiTran->DrawTranCursors(canvas, client);
        // With the cursors at columns 100 and 200, dragging the first to 230 leaves the first at
        // 200 and the second, now active, at 230. The first thus stays the left one.
        if (c1->m_active && !c2->m_active && p.x > c2->m_x) {
            // Past the second: the moved cursor becomes the second.
            c1->m_x = c2->m_x;
            c1->m_pos = c2->m_pos;
            c1->m_active = false;
            c2->m_active = true;
            c2->m_x = p.x;
            c2->m_pos = f;
        } else if (c2->m_active && p.x < c1->m_x) {
            c2->m_x = c1->m_x;
            c2->m_pos = c1->m_pos;
            c2->m_active = false;
            c1->m_active = true;
            c1->m_x = p.x;
            c1->m_pos = f;
        } else {
            CTranCurs* moved = c2->m_active ? c2 : c1;
            moved->m_x = p.x;
            moved->m_pos = f;
        }
        // Runs after a possible exchange, so it starts from whichever cursor is at the mouse now
        // and overrides the place the other was just given.
        if (m_guiTran->m_intervalLocked && IsGood(keep)) {
            const bool firstAtMouse = c1->m_active && !c2->m_active;
            CTranCurs* at = firstAtMouse ? c1 : c2;
            CTranCurs* other = firstAtMouse ? c2 : c1;
            other->m_pos = Kept(hlog, at->m_pos, keep, firstAtMouse);
            // Taken from the pixel gap and not from the scale, so the distance does not waver by a
            // pixel through rounding.
            other->m_x = firstAtMouse ? at->m_x + span : at->m_x - span;
        }
        // The marks go on in the reverse order of their removal.
        m_guiTran->DrawTranCursors(canvas, client);
        m_guiTran->DrawTranCursorsBar(canvas, client);
        m_guiTran->CursorsChanged(0);
        break;
    }
    default: UpdateMouseStatus(p); break;
    }
}

// ---- release ----------------------------------------------------------------------------------

void TFreqWinForm::PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState, TPoint p)
{
    if (InputBlocked() || button != ui::TMouseButton::Left)
        return;
    // A release can also arrive with state 0, as after a double click or a click on a legend
    // entry. OnLButtonUp then just refreshes the pointer.
    m_mouseDown = false;
    OnLButtonUp(p);
}

void TFreqWinForm::OnLButtonUp(TPoint p)
{
    const CStoreLock lock(m_tran);
    const int state = m_mouseState;
    // The frame goes first and the state with it, so that the repaint
    // below does not draw the frame again.
    if (FrameState(state))
        ToggleFrame(*this);
    m_mouseState = 0;
    if (!m_doc || !m_guiTran || !m_winSettings || !m_scale) {
        UpdateMouseStatus(p);
        return;
    }
    // A press without travel changes no item. The total travel from the press is used because
    // items with a frame were not changed during the steps.
    const bool moved = !(p == m_downPoint);
    const int dx = p.x - m_downPoint.x, dy = p.y - m_downPoint.y;
    const TRect client = PaintBoxClientRect();
    CScale* s = m_scale;

    switch (state) {
    case 8:
        if (moved) {
            // The fractions place the drawn legend, as the transient window's.
            const TRect& r = m_winSettings->m_legendRect;
            const int W = client.right - client.left, H = client.bottom - client.top;
            // The horizontal fraction refers to the legend's right edge and the vertical one to
            // its top. With a width of 800, a right edge at 300 and a move of 100, it becomes 0.5.
            // If the legend is as wide or as high as the window, that fraction is left as it was.
            if (W > r.right - r.left)
                m_winSettings->m_legendX = double(r.right + dx) / W;
            if (H > r.bottom - r.top)
                m_winSettings->m_legendY = double(r.top + dy) / H;
            Repaint();
        }
        break;
    case 9:
    case 10:
        if (moved && m_dragText) {
            // A locked item keeps its tip; a dragged tip leaves the box in place.
            if (state == 9 && !m_dragText->m_lock) {
                // The box is placed relative to the tip, so moving the tip takes the box along.
                m_dragText->m_p = {m_dragText->m_p.x + dx, m_dragText->m_p.y + dy};
            } else if (state == 9) {
                m_dragText->m_offset = {m_dragText->m_offset.x + dx, m_dragText->m_offset.y + dy};
            } else {
                // The tip moves as its frame did, by the mouse's travel.
                m_dragText->m_p = {m_dragText->m_p.x + dx, m_dragText->m_p.y + dy};
                // The offset takes back what the tip gained: a tip at 100 with offset 20, moved by
                // 5, becomes 105 and 15, and the box stays at 120.
                m_dragText->m_offset = {m_dragText->m_offset.x - dx, m_dragText->m_offset.y - dy};
            }
            Repaint();
        }
        break;
    case 18:
        if (moved && m_dragAnn) {
            m_dragAnn->m_offset = {m_dragAnn->m_offset.x + dx, m_dragAnn->m_offset.y + dy};
            Repaint();
        }
        break;
    case 19:
        if (moved && m_dragAnn) {
            // Taken from the frame's pointer and not from the mouse, which may have been released
            // where the data have no value.
            const double f = s->GetT(m_dragPointer.x, client.right - client.left);
            double value = 0, dB = 0, phase = 0;
            if (m_dragAnn->m_data && m_dragAnn->m_data->GetFreqDataPoint(f, &value, &dB, &phase))
                m_dragAnn->m_t = f;
            Repaint();
            m_doc->DrawSmith(true);
            m_doc->DrawNy(true);
        }
        break;
    case 20: m_guiTran->ScreenChanged(1); break;
    case 21: {
        const TRect& r = m_zoomRect;
        // No history entry is made when the range was too small to zoom.
        if (m_zoomKind != 0) {
            s->PushScale(0);
            // Both frequencies are computed before the call changes the scale, so both refer to
            // the old view.
            if (m_zoomKind & 1)
                s->SetFreqHor(s->GetT(r.left, m_plotWidth), s->GetT(r.right, m_plotWidth));
            if (m_zoomKind & 2) {
                if (m_phaseActive) {
                    // The row as a fraction of the phase plot, 0 at its top and 1 at its bottom.
                    // With an axis from 180 down to -180, a fraction of 0.25 is 90 degrees.
                    auto q = [&](int y) { return double(y - m_phaseRect.top - m_lineHeight) / m_phaseHeight; };
                    const double pt = s->m_pht, pb = s->m_phb;
                    s->SetFreqPhase(pt + q(r.top) * (pb - pt), pt + q(r.bottom) * (pb - pt));
                } else {
                    auto q = [&](int y) { return double(y - m_lineHeight) / m_magHeight; };
                    if (s->m_vlog && s->m_top > 0 && s->m_bot > 0) {
                        const double t = std::log(s->m_top), b = std::log(s->m_bot);
                        // On a log axis the fraction divides the logarithms: from 1000 down to 1,
                        // a third of the way is 100.
                        s->SetFreqVert(std::exp(t + q(r.top) * (b - t)), std::exp(t + q(r.bottom) * (b - t)));
                    } else if (!s->m_vlog) {
                        const double t = s->m_top, b = s->m_bot;
                        s->SetFreqVert(t + q(r.top) * (b - t), t + q(r.bottom) * (b - t));
                    }
                }
            }
        }
        Repaint();
        m_guiTran->ScreenChanged(1);
        break;
    }
    // Closes the series of steps that reported 0; the cursors themselves are already in place.
    case 22: m_guiTran->CursorsChanged(1); break;
    default: break;
    }
    UpdateMouseStatus(p);
}

// ---- ends without a release -------------------------------------------------------------------

void TFreqWinForm::CancelDrag()
{
    if (!Cancellable(m_mouseState))
        return;
    const CStoreLock lock(m_tran);
    // The frame comes off while the state still tells which one it is; the state is cleared next,
    // and the repaint then sees no drag. m_mouseDown stays set until the button is released.
    ToggleFrame(*this);
    m_mouseState = 0;
    DisplayFreqStatusText("");
    Repaint();
}

void TFreqWinForm::EndLostGesture()
{
    if (!m_mouseDown)
        return;
    // Ends a drag whose release this window did not get; called at the next press or at a move
    // without the button.
    m_mouseDown = false;
    const CStoreLock lock(m_tran);
    const int state = m_mouseState;
    // What was applied step by step stays; a frame is dropped unapplied.
    if (FrameState(state))
        ToggleFrame(*this);
    m_mouseState = 0;
    if (m_guiTran) {
        // Scrolling and cursor drags have changed the view already, so they still owe the closing
        // notice with 1.
        if (state == 20)
            m_guiTran->ScreenChanged(1);
        else if (state == 22)
            m_guiTran->CursorsChanged(1);
    }
    Repaint();
    UpdateMouseStatus(GetMousePos());
}

void TFreqWinForm::DrawDragFrame(ui::TCanvas* canvas)
{
    if (!canvas)
        return;
    // Draws what belongs to the current state, and nothing for a state without a frame.
    // m_mouseState, the rectangles and the dragged item must therefore match whenever this is
    // called.
    switch (m_mouseState) {
    case 8:
        if (m_winSettings)
            m_winSettings->DrawDragLegendRect(canvas, m_dragRect);
        break;
    case 9:
    case 10:
        if (m_dragText)
            m_dragText->DrawDragTextRect(canvas, m_dragRect, m_dragPointer);
        break;
    case 18:
    case 19:
        if (m_dragAnn)
            DrawAnnotationRect(canvas, PaintBoxClientRect(), m_dragRect, m_dragPointer,
                               m_mouseState == 19 || !m_dragAnn->m_detached);
        break;
    case 21: DrawSelectionRect(canvas, PaintBoxClientRect(), m_downPoint, m_zoomRect, m_zoomKind); break;
    default: break;
    }
}

// ---- double click and right click ----------------------------------------------------------

void TFreqWinForm::PaintBoxDblClick()
{
    if (InputBlocked())
        return;
    // Makes PaintBoxMouseDown skip the press that belongs to the double click, which would
    // otherwise start a drag.
    m_ignoreNextDown = true;
    OnDblClick(GetMousePos());
}

void TFreqWinForm::OnDblClick(TPoint p)
{
    if (!m_doc || !m_winSettings || !m_guiTran || !m_scale)
        return;
    // The legend takes the double click even on its frame, where nothing opens, so the cursors
    // beneath it do not move.
    if (m_winSettings->GetLegend(p)) {
        if (!m_winSettings->GetLegendFrame(p) && SettingsForm) {
            SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->FreqTracesTabSheet);
            SettingsForm->show();
            SettingsForm->raise();
        }
        return;
    }
    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_popupText = text;
        // The dialog runs without the run-data lock: the sweep goes on.
        m_winSettings->EditText(m_doc, text);
        m_doc->Modified();
        Repaint();
        return;
    }
    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        if (a) {
            m_popupAnn = a;
            m_guiTran->EditAnnotation(a);
            return;
        }
    }
    // Taken from here on, after the branches that open a dialog have returned.
    const CStoreLock lock(m_tran);
    CScale* s = m_scale;
    if (m_ctrlDown || m_shiftDown || m_cursorMode == 1 || m_cursorMode == 2) {
        // The view centres on the point; no history entry.
        const double f50 = s->GetT(50, 100), f = s->GetT(p.x, m_plotWidth);
        if (s->m_hlog)
            s->SetFreqHor(s->m_left * f / f50, s->m_right * f / f50);
        else
            s->SetFreqHor(s->m_left + f - f50, s->m_right + f - f50);
        m_phaseActive = m_doc->m_freqPhase == 2 && p.y > m_splitY;
        if (m_phaseActive) {
            const double q = double(p.y - m_phaseRect.top - m_lineHeight) / m_phaseHeight;
            // v is the phase at the clicked height and c the middle of the axis; moving both ends
            // by v - c centres the point and keeps the span.
            const double v = s->m_pht + q * (s->m_phb - s->m_pht), c = (s->m_pht + s->m_phb) / 2;
            s->SetFreqPhase(s->m_pht + v - c, s->m_phb + v - c);
        } else {
            const double q = double(p.y - m_lineHeight) / m_magHeight;
            if (s->m_vlog) {
                if (s->m_top > 0 && s->m_bot > 0) {
                    const double t = std::log(s->m_top), b = std::log(s->m_bot);
                    // The same shift in logarithms: the level of the point less the middle of the
                    // two ends.
                    const double k = t + q * (b - t) - (t + b) / 2;
                    s->SetFreqVert(std::exp(t + k), std::exp(b + k));
                } else {
                    s->SetFreqVert(s->m_top, s->m_bot);
                }
            } else {
                const double v = s->m_top + q * (s->m_bot - s->m_top), c = (s->m_top + s->m_bot) / 2;
                s->SetFreqVert(s->m_top + v - c, s->m_bot + v - c);
            }
        }
        Repaint();
        m_guiTran->ScreenChanged(1);
        return;
    }
    const bool shown = m_winSettings->m_cursors;
    // The earlier state stays in shown, because it decides below whether old marks have to be
    // taken off.
    if (!shown)
        m_guiTran->Cursors(1);
    CTranCurs* first = m_guiTran->m_cursor1;
    CTranCurs* second = m_guiTran->m_cursor2;
    {
        const TRect client = PaintBoxClientRect();
        ui::TPaintBox::Drawing d(*PaintBox);
        // Hidden cursors have no marks to take off.
        if (shown)
            m_guiTran->DrawTranCursors(&d.Canvas(), client);
        // All three locks are released, since placing the cursors anew would contradict any of
        // them.
        m_guiTran->m_cursorsLocked = m_guiTran->m_intervalLocked = m_guiTran->m_screenLocked = false;
        const double f = s->GetT(p.x, m_plotWidth);
        if (IsGood(f)) {
            // Both cursors meet at the point, so the interval between them starts out empty and a
            // later drag opens it.
            first->m_pos = second->m_pos = f;
            first->m_x = second->m_x = p.x;
        }
        m_guiTran->DrawTranCursors(&d.Canvas(), client);
    }
    m_guiTran->CursorsChanged(1);
}

void TFreqWinForm::OnRButtonDown(TPoint p)
{
    if (!m_doc || !m_winSettings || !m_guiTran)
        return;
    // popup returns at once and the menu item runs later, so what was clicked is kept in members
    // before the menu opens. PopupTarget hands these on to the command.
    auto popup = [this, p](QMenu* menu) {
        if (menu)
            menu->popup(PaintBox->mapToGlobal(QPoint(p.x, p.y)));
    };
    if (m_winSettings->GetLegend(p)) {
        // Chooses the page on which the preferences will start if they are opened from this menu.
        if (EditPreferencesForm)
            EditPreferencesForm->m_startSheet = EditPreferencesForm->LegendTabSheet;
        popup(FreqLegendPopupMenu);
        return;
    }
    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_popupText = text;
        m_winSettings->MoveTextToTop(text);
        Repaint();
        popup(FreqTextPopupMenu);
        return;
    }
    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        // Detached annotations count here as well, unlike at a left press, because the menu acts
        // on the annotation and not on its pointer.
        if (CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel)) {
            m_popupAnn = a;
            popup(FreqAnnPopupMenu);
            return;
        }
    }
    m_popupPoint = p;
    if (EditPreferencesForm)
        EditPreferencesForm->m_startSheet = EditPreferencesForm->TranViewTabSheet;
    // The paste item is looked up by name and shown when PasteText, called with false as a mere
    // question, agrees to this place.
    if (FreqPopupMenu)
        if (QAction* paste = FreqPopupMenu->findChild<QAction*>(QStringLiteral("FreqPasteTextPopupItem")))
            paste->setVisible(m_winSettings->PasteText(false, m_doc, p));
    popup(FreqPopupMenu);
}

// ---- wheel ---------------------------------------------------------------------------------------

bool TFreqWinForm::FormMouseWheel(ui::TShiftState shift, int wheelDelta)
{
    if (InputBlocked() || !m_doc || !m_scale || !m_guiTran)
        return false;
    const bool ctrl = (shift & ui::ssCtrl) != 0, shiftKey = (shift & ui::ssShift) != 0;
    // The wheel can reach a window that is not active; it is then brought forward, except in the
    // middle of a drag.
    if (!isActiveWindow() && !m_mouseDown)
        ShowForm();
    // The held keys as the wheel saw them.
    if (ctrl != m_ctrlDown || shiftKey != m_shiftDown)
        SetCtrlKey(GetMousePos(), ctrl, shiftKey);
    const TPoint p = GetMousePos();
    const TRect r = PaintBoxClientRect();
    // Outside the plot the event is reported as unused.
    if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom)
        return false;
    // The 2 pixels below the divider are part of its grip and do not count as the phase pane.
    m_phaseActive = m_doc->m_freqPhase == 2 && p.y > m_splitY + 2;
    if (wheelDelta == 0)
        return false;
    const CStoreLock lock(m_tran);
    // Each combination of Ctrl and Shift has its own action in the preferences.
    const int action = m_ctrlDown ? (m_shiftDown ? TranWheelCtrlShift : TranWheelCtrl)
                                  : (m_shiftDown ? TranWheelShift : TranWheel);
    // A wheel notch is 120 units, so 240 gives 2 steps and a finer wheel's 30 gives a quarter
    // step.
    const double steps = std::abs(wheelDelta) / 120.0;
    const bool down = wheelDelta < 0;
    // z means zooming in. By default turning the wheel down zooms in, and the inverting preference
    // swaps the directions.
    const bool z = down != TranWheelInvertZoom;
    int notify = 0;
    switch (action) {
    case 1:
        // Each action and direction passes its own number: here 1 for in and 2 for out, then 3 and
        // 4 and so on, up to 9 and 10 for vertical scrolling. The other callers pass 0.
        m_scale->PushScale(2 - z);
        // The scale is called directly, without the test in the form's HorZoom, so a held button
        // has to be tested here. The position is the fraction of the plot at the mouse: column 100
        // of 400 gives 0.25.
        if (!m_mouseDown)
            m_scale->HorZoom(z, steps, double(p.x) / m_plotWidth);
        notify = 1;
        break;
    case 2:
        m_scale->PushScale(4 - z);
        // Tests for a held button itself and zooms the pane under the mouse, as m_phaseActive was
        // set above.
        VertZoomPoint(z, p, steps);
        notify = -1;
        break;
    case 3:
        m_scale->PushScale(6 - z);
        if (!m_mouseDown)
            m_scale->HorZoom(z, steps, double(p.x) / m_plotWidth);
        VertZoomPoint(z, p, steps);
        notify = 1;
        break;
    case 4:
        m_scale->PushScale(8 - down);
        m_scale->HorScroll(down ? scLineUp : scLineDown, steps);
        notify = 1;
        break;
    case 5:
        m_scale->PushScale(10 - down);
        if (m_phaseActive)
            m_scale->PhaseScroll(down ? scLineDown : scLineUp, steps);
        else
            m_scale->VertScroll(down ? scLineDown : scLineUp, steps);
        notify = -1;
        break;
    default: break;
    }
    // Also reached when the preference names no action; the event counts as used then too.
    Repaint();
    if (notify != 0)
        m_guiTran->ScreenChanged(notify);
    return true;
}
