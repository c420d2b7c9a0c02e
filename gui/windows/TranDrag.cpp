// The transient window's left-button drags: the press picks what is
// dragged, each move makes one step, the release finishes. No run-data
// lock is held between the events, so a running simulation keeps drawing
// while the button is down; each handler locks around its own work only.

#include "TranWin.h"

#include "AW.h"
#include "Data.h"
#include "Drawing.h"
#include "Globals.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "globals.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranText.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Height in pixels below which MoveDivider takes nothing from a pane. A pane that is already lower
// keeps its height and simply gives nothing.
constexpr int kMinPaneHeight = 42;

// A pixel coordinate truncated toward zero; NaN when there is none, and
// far values kept within what an int holds.
double TruncPixel(double v)
{
    // The clamp comes before the cast that callers make to int: 1e9 fits in an int, while casting
    // a larger double would be undefined. Truncation goes toward zero, so both 3.7 and -3.7 lose
    // their fraction and become 3 and -3.
    return IsGood(v) ? std::trunc(std::clamp(v, -1e9, 1e9)) : kNaN;
}

// The column of a cursor at time t, as the painter places it.
int CursorColumnTranDrag(const CScale* scale, double t, int width)
{
    const double x = scale->GetCursX(t, width);
    if (!IsGood(x))
        return ScreenMinX;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return static_cast<int>(std::clamp(x, double(ScreenMinX), double(std::max(ScreenMinX, ScreenMaxX))));
}

// The states that have an overlay frame. The list must match the cases of DrawDragFrame: a state
// missing here would leave its frame on the overlay after the release.
bool FrameStateTranDrag(int state)
{
    return state == 8 || state == 9 || state == 10 || state == 18 || state == 19 || state == 21;
}

// The drag frame on the box's overlay: drawn once it shows, twice it is gone.
void ToggleFrame(TTranWinForm& w)
{
    // What is drawn depends on m_mouseState and on the drag rectangle, pointer or zoom fields. A
    // caller therefore sets them before the first call and leaves them alone until the second call
    // has removed the frame.
    ui::TPaintBox::Drawing d(*w.PaintBox);
    w.DrawDragFrame(&d.Canvas());
}

// A divider moved by dy pixels: panes on the far side give what they have
// above the minimum height, nearest first, and the pane on the near side
// takes it.
void MoveDivider(CGuiDoc* doc, int pane, int dy)
{
    // The pane index must be from 1 to n - 1, since both it and the pane before it are touched.
    // With heights 100, 80 and 200, pane 1 and dy 50, pane 1 gives 38 and stops at 42, pane 2
    // gives the other 12 and becomes 188, and pane 0 grows to 150. The total stays 380.
    const int n = doc->GetAWSize();
    const int need = std::abs(dy);
    int taken = 0;
    auto give = [&](CAW* aw) {
        const int rest = need - taken;
        if (aw->m_height >= rest + kMinPaneHeight) {
            aw->m_height -= rest;
            taken = need;
            return true;
        }
        // The pane cannot cover the rest alone, so it gives its surplus and the false result sends
        // the loop on to the next pane.
        if (aw->m_height > kMinPaneHeight) {
            taken += aw->m_height - kMinPaneHeight;
            aw->m_height = kMinPaneHeight;
        }
        return false;
    };
    if (dy > 0) {
        for (int j = pane; j < n && !give(doc->GetAW(j)); ++j) {
        }
        // Only what was really taken is added. When the panes run out of surplus, taken is less
        // than need and the divider stops short of the pointer.
        doc->GetAW(pane - 1)->m_height += taken;
    } else {
        for (int j = pane - 1; j >= 0 && !give(doc->GetAW(j)); --j) {
        }
        doc->GetAW(pane)->m_height += taken;
    }
}


// The zoom rectangle's rows fill the active pane (in a separated pane the
// band of its one selected trace).
void ZoomVertically(TTranWinForm& w, const TRect& rect)
{
    CGuiDoc* doc = w.m_doc;
    CScale* scale = w.m_scale;
    const CAW* aw = doc->GetActiveAW();
    if (!aw || aw->m_gridHeight <= 0)
        return;
    const double h = aw->m_gridHeight;
    int top = aw->m_rect.top, bottom = aw->m_rect.bottom;
    std::vector<CTrace*> targets;
    if (aw->m_separated) {
        // Without a trace from GetOneSelected there is no row to measure against, so nothing
        // changes.
        CTrace* one = w.m_traces->GetOneSelected(doc->m_activeAW);
        if (!one)
            return;
        top = one->m_rowTop;
        bottom = one->m_rowBottom;
        targets.push_back(one);
    } else if (scale->m_vertMode == 2) {
        // Here one scale serves the pane, so m_ym and m_ys change and the target list stays empty.
        // For a pane from 100 to 300 with grid height 200 and a rectangle from 120 to 180, c is
        // 300 - 400 = -100. The middle rises by half of m_ys, and m_ys shrinks to 60 / 200 = 0.3
        // of itself.
        const double c = double(rect.top) - (top + bottom) + rect.bottom;
        const double ym = scale->m_ym - c * scale->m_ys / h;
        const double ys = (rect.bottom - rect.top) * scale->m_ys / h;
        if (IsGood(ym))
            scale->m_ym = ym;
        if (IsGood(ys))
            scale->m_ys = ys;
    } else {
        targets = w.TargetTraces();
    }
    // Twice the rectangle's centre below the pane's middle, in pixels.
    const double c = double(rect.top) - (top + bottom) + rect.bottom;
    for (CTrace* t : targets) {
        // The new middle needs the old m_scale, so it is worked out before the scale is replaced
        // below.
        const double mid = t->m_mid - c * t->m_scale / h;
        if (IsGood(mid))
            t->m_mid = mid;
        const double s = (rect.bottom - rect.top) * t->m_scale / h;
        // A zero scale would flatten the trace and could not be zoomed back by multiplying, so the
        // old one is kept.
        if (IsGood(s) && s != 0)
            t->m_scale = s;
    }
    if (SettingsForm)
        SettingsForm->UpdateTranTraces();
}

}  // namespace

// ---- press ---------------------------------------------------------------------------

void TTranWinForm::PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p)
{
    if (InputBlocked())
        return;
    // The keys held as the press saw them: they may have gone down while
    // another window had the keyboard.
    m_ctrlKey = (shift & ui::ssCtrl) != 0;
    m_shiftKey = (shift & ui::ssShift) != 0;
    // Keys then reach the form and not the table grid.
    HorScrollBar->setFocus();
    // The double click has run for this press; it also ends the flag it set.
    if ((shift & ui::ssDouble) || m_ignoreMouseDown) {
        m_ignoreMouseDown = false;
        return;
    }
    if (button == ui::TMouseButton::Left) {
        // A press while one is held: the release of that one was lost.
        EndLostGesture();
        // Set before the handler runs, and even if the press starts no drag. EndLostGesture does
        // nothing without it, and a right press is ignored while it is set.
        m_mouseDown = true;
        OnLButtonDown(p);
    } else if (button == ui::TMouseButton::Right && !m_mouseDown) {
        OnRButtonDown(p);
    }
}

// Tries the targets in a fixed order: legend, text items, dividers, label column, preview strip,
// annotations, then the plot itself. The first match takes the press. A drag starts through begin,
// whose state number OnMouseMove, OnLButtonUp and DrawDragFrame switch on; a press that only
// selects leaves the state at 0.
void TTranWinForm::OnLButtonDown(TPoint p)
{
    // Cleared before the early returns, so that a press which starts nothing cannot go on with the
    // state of an earlier drag.
    m_mouseState = 0;
    const CStoreLock lock(m_tran);
    UpdateMouseStatus(p);
    if (!m_doc || !m_guiTran || !m_winSettings || !m_traces || !m_scale)
        return;
    // Column counted from the left edge of the plot, the form that GetT and the cursor columns
    // use. It is zero or negative over the label column.
    const int x = p.x - m_analogRect.left;
    auto begin = [&](int state) {
        // m_startPoint stays fixed and gives the total distance at the release; m_lastPoint
        // advances with each step and gives the increments.
        m_mouseState = state;
        m_startPoint = m_lastPoint = p;
    };

    // Legend: a click selects, its frame band drags it.
    if (m_winSettings->GetLegend(p)) {
        if (!m_winSettings->GetLegendFrame(p)) {
            const int i = m_winSettings->SelectLegendTrace(p, m_doc, m_traces);
            if (i >= 0 && SettingsForm) {
                if (m_shiftKey)
                    SettingsForm->SelectTraceRange(0, i, nullptr, -1);
                else
                    SettingsForm->SelectOneTrace(i, m_ctrlKey, 0, -1);
            }
            return;
        }
        // The state must be set before ToggleFrame, which draws nothing for state 0.
        begin(8);
        m_dragRect = m_winSettings->m_legendHitRect;
        ToggleFrame(*this);
        UpdateMouseStatus(p);
        return;
    }

    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_text = text;
        m_winSettings->MoveTextToTop(text);
        // State 9 drags the box and state 10 only the tip. The frame works on copies of the
        // rectangle and tip, so the item itself does not change until the release.
        begin(inBox ? 9 : 10);
        m_dragRect = text->m_rect;
        m_dragPointer = text->m_p;
        ToggleFrame(*this);
        UpdateMouseStatus(p);
        return;
    }

    // Dividers.
    int divider = 0;
    // A divider catches the press within two pixels on either side. The tests run from preview to
    // digital to pane dividers, so where bands overlap the earlier one wins.
    if (m_previewTrace && std::abs(p.y - m_doc->m_previewPosition) < 3) {
        divider = 15;
    } else if (m_digitalShown && std::abs(p.y - m_doc->m_digitalPosition) < 3) {
        divider = 16;
    } else if (m_visiblePanes >= 2 && m_doc->GetAWSize() >= 2) {
        // Starts at 1 because m_splitterY of pane i is the divider above that pane, and nothing
        // can be resized above pane 0.
        for (int i = 1; i < m_doc->GetAWSize(); ++i)
            if (std::abs(p.y - m_doc->GetAW(i)->m_splitterY) < 3) {
                divider = 17;
                m_dividerPane = i;
                break;
            }
    }
    if (divider) {
        begin(divider);
        UpdateMouseStatus(p);
        return;
    }


    ActivateAW(p);
    // The two pixels next to the divider were taken by the divider test above, so the strip begins
    // beyond them.
    const bool inPreview = m_previewTrace && p.y < m_doc->m_previewPosition - 2;

    // The label column selects.
    if (x < 1) {
        if (!SettingsForm)
            return;
        if (inPreview) {
            SettingsForm->SelectOneTrace(m_traces->IndexOfTrace(m_previewTrace), m_ctrlKey, 0, -1);
            return;
        }
        // Takes the first trace in list order whose row holds the pointer. The row alone is not
        // enough: the point must also lie inside the digital area or the trace's own pane, because
        // a row can reach outside the visible part.
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            const CTrace* t = m_traces->At(i);
            if (!(t->m_inDigital || t->m_inAnalog) || p.y <= t->m_rowTop || p.y >= t->m_rowBottom)
                continue;
            if (t->m_inDigital) {
                if (p.y <= m_digitalRect.top || p.y >= m_digitalRect.bottom || p.x <= m_paneStripRect.left ||
                    p.x >= m_labelsRect.right)
                    continue;
            } else {
                const CAW* aw = m_doc->GetAW(t->m_pane);
                if (!aw || p.y <= aw->m_rect.top || p.y >= aw->m_rect.bottom || p.x <= m_labelsRect.left ||
                    p.x >= m_labelsRect.right)
                    continue;
            }
            if (m_shiftKey)
                SettingsForm->SelectTraceRange(t->m_inDigital ? 2 : 1, i, nullptr, t->m_pane);
            else
                SettingsForm->SelectOneTrace(i, m_ctrlKey, 0, -1);
            return;
        }
        return;
    }

    // The preview strip: its handles, the screen's band, or a jump there.
    if (inPreview) {
        CTranCurs* left = m_doc->m_previewLeft;
        CTranCurs* right = m_doc->m_previewRight;
        // An empty preview time span or a missing edge cursor leaves the state at 0, so the moves
        // that follow only refresh the status.
        if (m_previewT0 >= m_previewT1 || !left || !right)
            return;
        const int L = left->m_x, R = right->m_x;
        const int c = (m_previewRect.bottom - m_previewRect.top) / 2;
        const bool handleRow = p.y >= c - 10 && p.y <= c + 10;
        // Each handle is 20 columns wide and lies outside the band: with L at 100 the left one
        // covers columns 79 to 98. Column 98 also belongs to the band test below, so the handle
        // has to be tested first.
        if (handleRow && x >= L - 21 && x <= L - 2) {
            begin(11);
        } else if (handleRow && x >= R + 2 && x <= R + 21) {
            begin(12);
        } else if (x >= L - 2 && x <= R + 2 && p.y >= 0 && p.y <= m_previewRect.bottom) {
            begin(13);
        } else {
            // Centres the band on the pointer with its width kept. With L 100, R 140 and a press
            // at 200 the shift is 80, giving 180 and 220. Only the start time changes, and state
            // 13 lets the same press go on dragging the band.
            const int shift = x - (L + R) / 2;
            left->m_x += shift;
            right->m_x += shift;
            if (m_previewWidth > 0)
                m_scale->SetTranTime(m_previewT0 + (m_previewT1 - m_previewT0) * left->m_x / m_previewWidth,
                                     m_scale->m_screen.load());
            FullRedraw();
            begin(13);
        }
        UpdateMouseStatus(p);
        return;
    }

    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        // A press on the label is accepted for each annotation found, but one on the anchor only
        // while the annotation is not detached.
        if (a && (onLabel || !a->m_detached) && CheckAnnotationPoint(a, p)) {
            m_annotation = a;
            begin(onLabel ? 18 : 19);
            m_dragRect = a->m_rect[0];
            m_dragPointer = a->m_anchor[0];
            // Starts from the stored time, so a drag that finds no new point writes the same time
            // back at the release.
            m_annotationTime = a->m_t;
            ToggleFrame(*this);
            UpdateMouseStatus(p);
            return;
        }
    }

    // Mode 3 comes first, so Shift and Ctrl do not alter it. In the other modes Shift scrolls even
    // with Ctrl held, and Ctrl alone turns the scrolling of mode 2 into a zoom.
    if (m_cursMode == 3) {
        begin(23);
        // The steps compute each shift from this saved value plus the total distance, so rounding
        // does not build up over a long drag.
        for (int i = 0; i < m_traces->GetSize(); ++i)
            m_traces->At(i)->m_savedShift = m_traces->At(i)->m_shift;
    } else if (m_shiftKey || (m_cursMode == 2 && !m_ctrlKey)) {
        begin(20);
        // One history entry for the whole scroll.
        PushScale(0);
    } else if (m_cursMode == 1 || m_ctrlKey) {
        begin(21);
        // The rectangle starts empty with no zoom bits set, so a click without a move changes
        // neither the time range nor the vertical scale.
        m_zoomRect = {p.x, p.y, p.x, p.y};
        m_zoomMode = 0;
        ToggleFrame(*this);
    } else {
        CTranCurs* c1 = m_guiTran->m_cursor1;
        CTranCurs* c2 = m_guiTran->m_cursor2;
        if (!m_winSettings->m_cursors || m_guiTran->m_cursorsLocked || m_guiTran->m_screenLocked)
            return;
        begin(22);
        // The distance between the cursors is read before either moves, since a locked interval is
        // rebuilt from it below.
        const double d = c2->m_pos - c1->m_pos;
        const double t = m_scale->GetT(x, m_plotWidth);
        const int mid = (c1->m_x + c2->m_x) / 2;
        ui::TPaintBox::Drawing draw(*PaintBox);
        ui::TCanvas* canvas = &draw.Canvas();
        // Drawn once at the old positions and again at the new ones, so the changes have to stay
        // between the two calls.
        m_guiTran->DrawTranCursors(canvas, m_analogRect);
        m_guiTran->UpdateCursorsScreenLocked();
        if (IsGood(t)) {
            // The nearer cursor jumps to the pointer: with columns 100 and 300 the middle is 200,
            // so a press at 200 moves the first and one at 201 the second.
            const bool second = x > mid;
            CTranCurs* moved = second ? c2 : c1;
            CTranCurs* other = second ? c1 : c2;
            moved->m_active = true;
            other->m_active = false;
            moved->m_x = x;
            moved->m_pos = t;
            if (m_guiTran->m_intervalLocked) {
                // With cursors at times 2 and 5, d is 3; a press at time 7 on the right puts the
                // second at 7 and the first at 4. The other cursor may then fall outside the
                // screen, so its column goes through the clamping helper.
                other->m_pos = second ? t - d : t + d;
                other->m_x = CursorColumnTranDrag(m_scale, other->m_pos, m_plotWidth);
            }
        }
        m_guiTran->DrawTranCursors(canvas, m_analogRect);
        m_guiTran->CursorsChanged(0);
    }
    UpdateMouseStatus(p);
}

// ---- steps ---------------------------------------------------------------------------

void TTranWinForm::PaintBoxMouseMove(ui::TShiftState shift, TPoint p)
{
    if (InputBlocked())
        return;
    // The button went up where this window did not see it.
    if (m_mouseDown && !(shift & ui::ssLeft))
        EndLostGesture();
    const bool ctrl = (shift & ui::ssCtrl) != 0, sh = (shift & ui::ssShift) != 0;
    if (ctrl != m_ctrlKey || sh != m_shiftKey)
        SetCtrlKey(GetMousePos(), ctrl, sh);
    OnMouseMove(p);
}

// Makes one step of the running drag. Steps that add up increments must store p in m_lastPoint
// before the next move, otherwise the same distance would be counted twice.
void TTranWinForm::OnMouseMove(TPoint p)
{
    if (m_mouseState == 0 || m_mouseState == 14) {
        UpdateMouseStatus(p);
        return;
    }
    // Cursors move only along the time axis, so a purely vertical move needs no step.
    if (m_mouseState == 22 ? p.x == m_lastPoint.x : p == m_lastPoint)
        return;
    if (!m_doc || !m_guiTran || !m_winSettings || !m_traces || !m_scale)
        return;
    const CStoreLock lock(m_tran);
    const int x = p.x - m_analogRect.left;
    const int dx = p.x - m_lastPoint.x, dy = p.y - m_lastPoint.y;
    const double start = m_scale->m_start.load(), screen = m_scale->m_screen.load();

    switch (m_mouseState) {
    case 8:
    case 9:
    case 10:
    case 18:
        ToggleFrame(*this);
        // States 8, 9 and 18 move the rectangle. The tip goes along only for an unlocked text box,
        // moves alone in state 10, and stays put for a locked text or an annotation label.
        if (m_mouseState != 10)
            m_dragRect = OffsetRect(m_dragRect, dx, dy);
        if (m_mouseState == 10 || (m_mouseState == 9 && m_text && !m_text->m_lock))
            m_dragPointer = {m_dragPointer.x + dx, m_dragPointer.y + dy};
        m_lastPoint = p;
        ToggleFrame(*this);
        return;

    case 11:
    case 12:
    case 13: {
        CTranCurs* left = m_doc->m_previewLeft;
        CTranCurs* right = m_doc->m_previewRight;
        if (!left || !right || m_previewWidth <= 0)
            return;
        // References, so the edits below move the preview's edge cursors themselves.
        int& L = left->m_x;
        int& R = right->m_x;
        const double D = m_previewT1 - m_previewT0;
        if (m_mouseState == 13) {
            L += dx;
            R += dx;
            m_scale->SetTranTime(start + dx * D / m_previewWidth, screen);
        } else {
            if (m_mouseState == 11) {
                L += dx;
                // An edge pushed against the other one pushes it along, keeping two columns
                // between them so that the screen time cannot reach zero. With L 100, R 110 and dx
                // 15, L becomes 115 and R 117.
                if (L > R - 2)
                    R = L + 2;
            } else {
                R += dx;
                if (L > R - 2)
                    L = R - 2;
            }
            // Both the start and the length are derived again from the columns, so the time range
            // matches the band as drawn.
            m_scale->SetTranTime(m_previewT0 + L * D / m_previewWidth, (R - L) * D / m_previewWidth);
        }
        FullRedraw();
        m_lastPoint = p;
        return;
    }

    case 15:
    case 16: {
        int& position = m_mouseState == 15 ? m_doc->m_previewPosition : m_doc->m_digitalPosition;
        m_lastPoint = p;
        if (p.y == position)
            return;
        // The painter keeps the position within its limits.
        position = p.y;
        FullRedraw();
        return;
    }

    case 17: {
        m_lastPoint = p;
        const int n = m_doc->GetAWSize();
        if (m_dividerPane < 1 || m_dividerPane >= n)
            return;
        // Measured from the divider's real position and not from the last pointer position. A
        // divider held back by the minimum heights thus waits until the pointer comes back past
        // it.
        const int delta = p.y - m_doc->GetAW(m_dividerPane)->m_splitterY;
        if (delta == 0)
            return;
        MoveDivider(m_doc, m_dividerPane, delta);
        m_doc->GetAW(0)->m_splitterY = m_panesRect.top - 2;
        // Positions follow from the new heights, with three pixels for each divider. The loop must
        // run upward because each position builds on the one before.
        for (int j = 1; j < n; ++j)
            m_doc->GetAW(j)->m_splitterY = m_doc->GetAW(j - 1)->m_splitterY + m_doc->GetAW(j - 1)->m_height + 3;
        // Ratios are shares of the height left after the dividers. For a layout height of 606 and
        // three panes H is 600, so heights 150 and 180 give 0.25 and 0.3. The last pane takes the
        // remaining 0.45, which makes the sum 1 whatever the rounding.
        const double H = m_doc->m_awLayoutHeight - 3.0 * (n - 1);
        if (H > 0) {
            double sum = 0;
            for (int j = 0; j < n - 1; ++j) {
                m_doc->GetAW(j)->m_ratio = m_doc->GetAW(j)->m_height / H;
                sum += m_doc->GetAW(j)->m_ratio;
            }
            m_doc->GetAW(n - 1)->m_ratio = 1 - sum;
        }
        FullRedraw();
        return;
    }

    case 19: {
        ToggleFrame(*this);
        CData* data = m_annotation ? m_annotation->m_data : nullptr;
        CTrace* trace = data ? data->m_trace : nullptr;
        if (trace) {
            const double t = m_scale->GetT(x, m_plotWidth);
            double v = kNaN;
            // On an analog trace the anchor goes to the nearest point of the curve in both
            // directions. On others it follows the pointer's time, and where there is no data it
            // goes to the first or last time, or keeps its previous time.
            if (trace->m_mode == tmAnalog) {
                m_annotationTime = FindNearestTimeAnnotation(m_annotation, {x, p.y}, m_panesRect, m_scale);
            } else if (data->GetDataPoint(t, &v, true)) {
                m_annotationTime = t;
            } else {
                const double first = trace->GetMinT(), last = trace->GetMaxT();
                if (IsGood(first) && t <= first)
                    m_annotationTime = first;
                else if (IsGood(last) && t >= last)
                    m_annotationTime = last;
            }
            // A bus gets no value looked up; zero puts the anchor at the trace's vertical offset.
            if (trace->m_mode == tmBus)
                v = 0;
            else if (!data->GetDataPoint(m_annotationTime, &v, true))
                v = kNaN;
            const double ax = TruncPixel(m_annotationTime * trace->m_xGain + m_analogRect.left + trace->m_xOffset);
            const double ay = TruncPixel(v * trace->m_yGain + trace->m_yOffset);
            // Without a point the anchor stays where it was.
            if (IsGood(ax) && IsGood(ay)) {
                const TPoint anchor{static_cast<int>(ax), static_cast<int>(ay)};
                // The label moves by the same amount as its anchor, so the distance between them
                // is kept.
                m_dragRect = OffsetRect(m_dragRect, anchor.x - m_dragPointer.x, anchor.y - m_dragPointer.y);
                m_dragPointer = anchor;
            }
        }
        m_lastPoint = p;
        ToggleFrame(*this);
        return;
    }

    case 20: {
        // The area where the press began decides what scrolls, so crossing into another area
        // during the drag does not switch it.
        const bool inDigital = m_digitalRect.top < m_startPoint.y && m_startPoint.y < m_digitalRect.bottom;
        if (inDigital) {
            // The part of the digital rows that does not fit. With 500 pixels of rows in a 300
            // pixel area the scroll stays between 0 and 200; when everything fits it is left
            // alone.
            const int range = m_digitalHeight - (m_digitalRect.bottom - m_digitalRect.top);
            if (range > 0)
                m_digitalScroll = std::clamp(m_digitalScroll + m_lastPoint.y - p.y, 0, range);
        } else if (const CAW* aw = m_doc->GetActiveAW(); aw && aw->m_gridHeight > 0) {
            ShiftView((m_lastPoint.y - p.y) * -2.0 / aw->m_gridHeight);
            if (SettingsForm)
                SettingsForm->UpdateTranTraces();
        }
        // The content follows the pointer: dragging 25 pixels to the right on a 500 pixel plot
        // showing 10 time units moves the start back by 0.5.
        m_scale->SetTranTime(start + (m_lastPoint.x - p.x) * screen / m_plotWidth, screen);
        m_lastPoint = p;
        m_doc->NewTrace(true);
        FullRedraw();
        m_guiTran->ScreenChanged(0);
        return;
    }

    case 21: {
        ToggleFrame(*this);
        m_zoomRect = {std::min(m_startPoint.x, p.x), std::min(m_startPoint.y, p.y), std::max(m_startPoint.x, p.x),
                      std::max(m_startPoint.y, p.y)};
        // Bit 1 zooms time and bit 2 zooms vertically, each from eight pixels of travel. A
        // rectangle 40 wide and 5 high changes time only.
        m_zoomMode = std::abs(p.x - m_startPoint.x) >= 8 ? 1 : 0;
        const bool tall = std::abs(p.y - m_startPoint.y) >= 8;
        if (m_startPoint.y >= m_panesRect.top - 1) {
            // Above the panes, in the digital area, only time zooms.
            const int pane = m_doc->m_activeAW;
            const CAW* aw = m_doc->GetActiveAW();
            const bool separated = aw && aw->m_separated;
            // A separated pane needs exactly one selected trace, because ZoomVertically measures
            // the rectangle against that trace's row.
            if (tall && (!separated || (m_scale->m_vertMode == 1 && m_traces->GetSelectedCount(pane) == 1)))
                m_zoomMode |= 2;
        }
        m_lastPoint = p;
        ToggleFrame(*this);
        return;
    }

    case 22: {
        const double t = m_scale->GetT(x, m_plotWidth);
        if (!IsGood(t))
            return;
        CTranCurs* c1 = m_guiTran->m_cursor1;
        CTranCurs* c2 = m_guiTran->m_cursor2;
        // Both gaps are read before the cursors move; after that the locked interval could no
        // longer be restored.
        const int cdx = c2->m_x - c1->m_x;
        const double cdt = c2->m_pos - c1->m_pos;
        const bool firstActive = !c2->m_active;
        ui::TPaintBox::Drawing draw(*PaintBox);
        ui::TCanvas* canvas = &draw.Canvas();
        const CClipRegion clip(canvas, m_analogRect);
        m_guiTran->DrawTranCursorsBar(canvas, m_analogRect);
        m_guiTran->DrawTranCursor(c1, canvas, m_analogRect);
        m_guiTran->DrawTranCursor(c2, canvas, m_analogRect);
        // The cursor dragged past the other takes its place and the other
        // goes on, so the first never lies right of the second.
        if (firstActive) {
            // With cursors at 100 and 200, dragging the first to 230 leaves the first at 200 and
            // makes the second active at 230.
            if (x <= c2->m_x) {
                c1->m_x = x;
                c1->m_pos = t;
            } else {
                c1->m_x = c2->m_x;
                c1->m_pos = c2->m_pos;
                c1->m_active = false;
                c2->m_active = true;
                c2->m_x = x;
                c2->m_pos = t;
            }
        } else {
            if (x >= c1->m_x) {
                c2->m_x = x;
                c2->m_pos = t;
            } else {
                c2->m_x = c1->m_x;
                c2->m_pos = c1->m_pos;
                c2->m_active = false;
                c1->m_active = true;
                c1->m_x = x;
                c1->m_pos = t;
            }
        }
        // The saved gap is laid off again from the cursor that was active when the step began.
        // With a gap of 100 columns, moving the first from 100 to 130 puts the second at 230.
        if (m_guiTran->m_intervalLocked) {
            if (firstActive) {
                c2->m_x = c1->m_x + cdx;
                c2->m_pos = c1->m_pos + cdt;
            } else {
                c1->m_x = c2->m_x - cdx;
                c1->m_pos = c2->m_pos - cdt;
            }
        }
        m_guiTran->DrawTranCursor(c1, canvas, m_analogRect);
        m_guiTran->DrawTranCursor(c2, canvas, m_analogRect);
        m_guiTran->DrawTranCursorsBar(canvas, m_analogRect);
        m_lastPoint = p;
        m_guiTran->CursorsChanged(0);
        return;
    }

    case 23: {
        // The whole distance since the press, turned into time: 30 pixels on a 600 pixel plot
        // showing 2 time units give 0.1.
        const double shift = (p.x - m_startPoint.x) * screen / m_plotWidth;
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            if (t->m_plot && t->m_selected && IsGood(t->m_savedShift + shift))
                t->m_shift = t->m_savedShift + shift;
        }
        m_lastPoint = p;
        if (SettingsForm)
            SettingsForm->UpdateTranTraces();
        m_doc->NewTrace(true);
        FullRedraw();
        m_guiTran->ScreenChanged(0);
        return;
    }

    default: UpdateMouseStatus(p); return;
    }
}

// ---- release -------------------------------------------------------------------------

void TTranWinForm::PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState, TPoint p)
{
    if (InputBlocked() || button != ui::TMouseButton::Left)
        return;
    m_mouseDown = false;
    OnLButtonUp(p);
}

// Finishes the drag. Frame drags are written to their objects only here, from the total distance
// since the press, while the other drags have already been applied by their steps.
void TTranWinForm::OnLButtonUp(TPoint p)
{
    const CStoreLock lock(m_tran);
    const int state = m_mouseState;
    // The frame goes first and the state with it, so that the repaint
    // below does not draw the frame again.
    if (FrameStateTranDrag(state))
        ToggleFrame(*this);
    m_mouseState = 0;
    if (!m_doc || !m_guiTran || !m_winSettings || !m_traces || !m_scale) {
        UpdateMouseStatus(p);
        return;
    }
    const bool moved = !(p == m_startPoint);
    const int dx = p.x - m_startPoint.x, dy = p.y - m_startPoint.y;

    switch (state) {
    case 8:
        if (moved) {
            // The fractions place the drawn legend, not its hit rectangle.
            const TRect& r = m_winSettings->m_legendRect;
            const TRect client = PaintBoxClientRect();
            const int W = client.right - client.left, H = client.bottom - client.top;
            // The horizontal fraction refers to the legend's right edge and the vertical one to
            // its top. A right edge at 600 dragged by 40 in a client width of 800 gives 0.8. A
            // legend as wide or as high as the client keeps its old fraction in that direction.
            if (W > r.right - r.left)
                m_winSettings->m_legendX = double(r.right + dx) / W;
            if (H > r.bottom - r.top)
                m_winSettings->m_legendY = double(r.top + dy) / H;
            FullRedraw();
        }
        break;
    case 9:
    case 10:
        if (moved && m_text) {
            // A locked item keeps its tip; a dragged tip leaves the box in place.
            if (state == 9 && !m_text->m_lock) {
                m_text->m_p = {m_text->m_p.x + dx, m_text->m_p.y + dy};
            } else if (state == 9) {
                m_text->m_offset = {m_text->m_offset.x + dx, m_text->m_offset.y + dy};
            } else {
                // What the tip gains the offset loses: a tip at 50 with offset 20, dragged by 10,
                // becomes 60 with offset 10, and the sum stays 70.
                m_text->m_p = {m_text->m_p.x + dx, m_text->m_p.y + dy};
                m_text->m_offset = {m_text->m_offset.x - dx, m_text->m_offset.y - dy};
            }
            FullRedraw();
        }
        break;
    case 11:
    case 12:
    case 13:
    // The steps have already changed the time range, so only the closing call with 1 is left.
    case 20: m_guiTran->ScreenChanged(1); break;
    case 18:
        if (moved && m_annotation) {
            m_annotation->m_offset = {m_annotation->m_offset.x + dx, m_annotation->m_offset.y + dy};
            FullRedraw();
        }
        break;
    case 19:
        if (moved && m_annotation) {
            m_annotation->m_t = m_annotationTime;
            FullRedraw();
            m_doc->DrawXY(true);
            m_doc->DrawED(true);
            m_doc->DrawAH(true);
        }
        break;
    case 21: {
        const int left = m_zoomRect.left - m_analogRect.left, right = m_zoomRect.right - m_analogRect.left;
        const double start = m_scale->m_start.load(), screen = m_scale->m_screen.load();
        // Saved before the range changes, so that the history entry holds the view from before the
        // zoom.
        PushScale(0);
        if (m_zoomMode & 1)
            m_scale->SetTranTime(start + left * screen / m_plotWidth, (right - left) * screen / m_plotWidth);
        if (m_zoomMode & 2)
            ZoomVertically(*this, m_zoomRect);
        m_doc->NewTrace(true);
        FullRedraw();
        m_guiTran->ScreenChanged(1);
        break;
    }
    case 22: m_guiTran->CursorsChanged(1); break;
    // Divider moves and trace shifts, states 15, 16, 17 and 23, need nothing more.
    default: break;
    }
    UpdateMouseStatus(p);
}

// ---- ends without a release ----------------------------------------------------------

void TTranWinForm::CancelDrag()
{
    // Acts only on drags that are still just a frame, so nothing has to be undone. m_mouseDown
    // stays set; the later release finds state 0 and applies nothing.
    if (m_mouseState != 9 && m_mouseState != 10 && m_mouseState != 18 && m_mouseState != 19 && m_mouseState != 21)
        return;
    const CStoreLock lock(m_tran);
    ToggleFrame(*this);
    m_mouseState = 0;
    DisplayTranStatusText("");
    FullRedraw();
}

// Ends a drag whose release did not arrive, called from the next press or from a move without the
// left button. It makes the same closing calls as a release for the time range and the cursors.
void TTranWinForm::EndLostGesture()
{
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    const CStoreLock lock(m_tran);
    const int state = m_mouseState;
    // What was applied step by step stays; a frame is dropped unapplied.
    if (FrameStateTranDrag(state))
        ToggleFrame(*this);
    m_mouseState = 0;
    if (m_guiTran) {
        if (state == 11 || state == 12 || state == 13 || state == 20)
            m_guiTran->ScreenChanged(1);
        else if (state == 22)
            m_guiTran->CursorsChanged(1);
    }
    FullRedraw();
    UpdateMouseStatus(GetMousePos());
}

void TTranWinForm::DrawDragFrame(ui::TCanvas* canvas)
{
    if (!canvas)
        return;
    switch (m_mouseState) {
    case 8:
        if (m_winSettings)
            m_winSettings->DrawDragLegendRect(canvas, m_dragRect);
        break;
    case 9:
    case 10:
        if (m_text)
            m_text->DrawDragTextRect(canvas, m_dragRect, m_dragPointer);
        break;
    case 18:
    case 19:
        if (m_annotation)
            DrawAnnotationRect(canvas, PaintBoxClientRect(), m_dragRect, m_dragPointer,
                               m_mouseState == 19 || !m_annotation->m_detached);
        break;
    case 21: DrawSelectionRect(canvas, PaintBoxClientRect(), m_startPoint, m_zoomRect, m_zoomMode); break;
    default: break;
    }
}

// ---- snapping an anchor to an analog trace -------------------------------------------

// p is measured from the left of the time axis; r is the plot's rectangle,
// whose width maps p.x to the time the curve's pixels were drawn for.
double TTranWinForm::FindNearestTimeAnnotation(CAnnotation* a, TPoint p, TRect r, CScale* s)
{
    CData* data = a ? a->m_data : nullptr;
    if (!data || !data->m_trace || data->m_count <= 0 || !s)
        return 0;
    // The walk starts at the segment under p, so that it may stop at the
    // first segment that lies wholly farther off than the best point.
    const double t0 = s->GetT(p.x, r.right - r.left);
    // The index is raised to 0 when Find gives a negative one, so both walks begin at a valid
    // point.
    const int i0 = std::max(0, data->Find(t0));
    // NaN marks that there is no best yet. Comparisons with it are false, so the first segment
    // cannot trigger the early stop. If no segment gives a point, the time under the pointer is
    // returned.
    double best = kNaN, result = t0;
    auto take = [&](int i, int j) {
        // d carries the best distance in and this segment's distance out. A result of -1 ends the
        // walk in that direction, while NaN only skips the segment.
        double d = best;
        const double t = FindNearestTimePointAnnotation(a, p, i, j, d);
        if (d == -1)
            return false;
        if (IsGood(t) && IsGood(d) && (std::isnan(best) || d < best)) {
            best = d;
            result = t;
        }
        return true;
    };
    for (int i = i0; i <= data->m_count - 2 && take(i, i + 1); ++i) {
    }
    // The walk to the left starts with the best distance found on the right, so it can stop
    // sooner.
    for (int i = i0; i >= 1 && take(i - 1, i); --i) {
    }
    return result;
}

// Returns the time of the point on the segment from i to j that is nearest to p, and puts its
// squared pixel distance in best. On entry best holds the distance to beat.
double TTranWinForm::FindNearestTimePointAnnotation(CAnnotation* a, TPoint p, int i, int j, double& best)
{
    CData* data = a ? a->m_data : nullptr;
    const CTrace* trace = data ? data->m_trace : nullptr;
    double ti = 0, vi = 0, tj = 0, vj = 0;
    if (!trace || !data->GetDataAt(i, &ti, &vi, true) || !data->GetDataAt(j, &tj, &vj, true)) {
        best = kNaN;
        return kNaN;
    }
    const double xs = trace->m_xGain, xo = trace->m_xOffset, ys = trace->m_yGain, yo = trace->m_yOffset;
    const double ix = TruncPixel(ti * xs + xo), iy = TruncPixel(vi * ys + yo);
    const double jx = TruncPixel(tj * xs + xo), jy = TruncPixel(vj * ys + yo);
    const double px = p.x, py = p.y;
    // The segment lies farther left or right than the best point so far.
    if ((ix - px) * (ix - px) > best && (jx - px) * (jx - px) > best) {
        best = -1;
        return 0;
    }
    const double di = (ix - px) * (ix - px) + (iy - py) * (iy - py);
    const double dj = (jx - px) * (jx - px) + (jy - py) * (jy - py);
    if (ix != jx) {
        const double k = (jy - iy) / (jx - ix);
        // The foot of the perpendicular from p to the line. For a segment from (0,0) to (10,10)
        // and p at (10,0), k is 1 and the foot is (5,5), at a squared distance of 50.
        const double yf = (k * k * py + k * (px - ix) + iy) / (k * k + 1);
        const double xf = px - k * (yf - py);
        const bool rightward = jx > ix;
        // A foot beyond an end of the segment is replaced by that end, j here and i below.
        if (rightward ? xf >= jx : xf <= jx) {
            best = dj;
            return tj;
        }
        if (rightward ? xf <= ix : xf >= ix) {
            best = di;
            return ti;
        }
        best = (xf - px) * (xf - px) + (yf - py) * (yf - py);
        // The fraction is taken along the longer side. That avoids dividing by zero on a flat
        // segment and keeps more pixel steps on a steep one.
        const double f = std::fabs(jy - iy) <= std::fabs(jx - ix) ? (xf - ix) / (jx - ix) : (yf - iy) / (jy - iy);
        return ti + (tj - ti) * f;
    }
    // A vertical edge.
    if (iy != jy && (jy > iy ? py >= jy : py <= jy)) {
        best = dj;
        return tj;
    }
    // Both ends may fall on the same pixel, which leaves no length to divide by, so the first
    // point stands for the segment.
    if (iy == jy || (jy > iy ? py <= iy : py >= iy)) {
        best = di;
        return ti;
    }
    // p lies between the ends in height, so the distance is purely horizontal. The times can still
    // differ within one pixel column, so they are interpolated by height: with ends at 100 and 200
    // and p at 150 the result is halfway.
    best = (px - ix) * (px - ix);
    return ti + (py - iy) * (tj - ti) / (jy - iy);
}
