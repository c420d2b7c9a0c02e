// Editing a sheet with the mouse: presses, moves, releases and double
// clicks of the left button, the right button, and the Ctrl and Shift
// state during a gesture.

#include "Sheet.h"

#include "CirView.h"
#include "Curs.h"
#include "DocViews.h"
#include "Element.h"
#include "GuiDoc.h"
#include "Pct.h"
#include "Pcts.h"
#include "Pict.h"
#include "Utils.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Runs mouse gestures on a sheet as a state machine kept in m_mouseMode. A press picks the state:
// 1 moves an element being placed, 2 a text, 3 draws a wire, 4 arms a selection drag that becomes
// 5 at the first grid step, 6 draws a picture, 7 drags pictures, 20 pans and 21 stretches the
// selection rectangle. Moves apply the difference from the last point, and the release returns to
// 0 and commits or drops the result. Dragged objects are held as a serialized copy in m_dragTree,
// so the sheet's own objects change at the release.
TPoint Minus(TPoint a, TPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

// The corners a and b may come in either order, and points on the border count as inside.
bool Inside(TPoint p, TPoint a, TPoint b)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

void Follow(CPct* p)
{
    if (p)
        DocViews().ElemSelect(p->m_id);
}

// Mouse points lie within the coordinate limits; their differences may
// not fit an int, so the constraints work wide and land within the pct
// limits.
TPoint Offset(TPoint s, int64_t ox, int64_t oy)
{
    // The sum is clamped while still 64 bits wide; narrowing it to int first could wrap to a point
    // on the far side of the sheet.
    const auto at = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kPctLimit, kPctLimit)); };
    return {at(s.x + ox), at(s.y + oy)};
}

}  // namespace

// Snaps a line to level, upright or diagonal, keeping the longer difference. From (0,0), the end
// (10,4) becomes (10,0), since 4 is not above half of 10, while (10,6) becomes (10,10). Exactly
// half, as in (10,5), still gives the straight line.
TPoint CSheet::GetRightAngle(TPoint s, TPoint e)
{
    const int64_t dx = int64_t(e.x) - s.x, dy = int64_t(e.y) - s.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    if (ax < ay)
        return Offset(s, dx > ay / 2 ? ay : dx < -(ay / 2) ? -ay : 0, dy);
    return Offset(s, dx, dy > ax / 2 ? ax : dy < -(ax / 2) ? -ax : 0);
}

// The longer side sets both, each with its own sign: from (0,0), the end (3,-8) becomes (8,-8). A
// zero difference counts as negative, so (0,5) becomes (-5,5).
TPoint CSheet::GetSquare(TPoint s, TPoint e)
{
    const int64_t dx = int64_t(e.x) - s.x, dy = int64_t(e.y) - s.y;
    const int64_t side = std::max(std::llabs(dx), std::llabs(dy));
    return Offset(s, dx > 0 ? side : -side, dy > 0 ? side : -side);
}

// Tool mode 3 draws lines, which snap in angle; the rectangle and oval modes snap to equal sides.
// Both measure from the press point.
TPoint CSheet::ConstrainedEnd(TPoint end) const
{
    return m_curs->m_mode == 3 ? GetRightAngle(m_pressPct, end) : GetSquare(m_pressPct, end);
}

// Setting m_refused holds the refusal message against RefreshStatus until the next press or the
// next move with no gesture running.
bool CSheet::RefusedWhileRunning()
{
    if (!RefuseCommand())
        return false;
    m_refused = true;
    return true;
}

void CSheet::RefreshStatus(TPoint mouse)
{
    // A refusal stays in the status line until the mouse moves on after
    // the gesture, rather than giving way to the hint at once.
    if (!m_refused)
        UpdateMouseStatus(mouse);
}

void CSheet::ExtentAndScrollBars()
{
    UpdateExtent();
    if (m_doc->m_cirWin)
        m_doc->CirView()->SetCirScrollBars();
}

// Reads a direction from where inside the grid cell the press fell, in picture units from the grid
// point. An offset of (8,2) gives 0 and (2,-8) gives 3, while (3,3) is too near and (8,8) too
// slanted, so both give -1, no direction. Callers use it when the press hits the cursor's own grid
// point.
void CSheet::DirectionFromPress()
{
    const TPoint at = CVC::GridToPct(m_mouseGrid);
    const int dx = m_mousePct.x - at.x, dy = m_mousePct.y - at.y;
    const bool level = std::abs(dy) <= 5, upright = std::abs(dx) <= 5;
    m_curs->m_dir = dx > 5 && level ? 0 : dy > 5 && upright ? 1 : dx < -5 && level ? 2 : dy < -5 && upright ? 3 : -1;
}

// Clearing m_wiresSplit records that the wires are merged; code that adds or drags wires sets it
// again.
void CSheet::UnselectAndMerge(ui::TCanvas* canvas)
{
    Select(canvas, false, -1);
    m_pcts->CompressLines();
    m_wiresSplit = false;
}

// Compares pointers and never reads through p, so it can be asked about an object that may have
// left the list; the answer is then -1.
int CSheet::IndexOfPct(const CPct* p) const
{
    for (int i = 0; i < m_pcts->GetSize(); ++i)
        if (GetPct(i) == p)
            return i;
    return -1;
}

// ---- the left button --------------------------------------------------------------

void CSheet::OnLButtonDown(ui::TCanvas* canvas, TPoint mouse)
{
    if (IsScriptRunning())
        return;
    m_calls.Record("OnLButtonDown");
    m_refused = false;
    UpdateMouseStatus(mouse);
    m_undoOpen = false;
    // Current, previous and press points all start equal, so the first move measures its
    // difference from the press and not from an older gesture.
    m_mouseGrid = m_pressGrid = m_prevGrid = m_vc->ScreenToGrid(mouse);
    m_mousePct = m_pictEnd = m_pressPct = m_prevPictEnd = m_rawPct = m_prevRawPct = m_vc->ScreenToPct(mouse);
    m_prevScreen = mouse;
    // Branches that start no gesture leave this at 0, and the release then has nothing to commit.
    m_mouseMode = 0;
    HideCurs(canvas);
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();

    const int mode = m_curs->m_mode;
    if (mode >= 3 && mode <= 5) {
        Select(canvas, false, -1);
        m_mouseMode = 6;
        m_curs->StartPict(m_pressPct);
        ShowCurs(canvas);
    } else if (mode == 2) {
        m_mouseMode = 20;
    } else if (CElement* e = m_curs->m_elem) {
        m_mouseMode = 1;
        // A press on the body keeps the grip where it is; a press elsewhere brings the element to
        // the mouse. With the mouse at (12,7) and the body centre at (10,10) it moves by (2,-3).
        if (!e->IsBody(m_mouseGrid))
            e->MoveSelection(Minus(m_mouseGrid, e->GetBodyCenter(false)));
        ShowCurs(canvas);
    } else if (mode == 1) {
        // A press on the cursor's own grid point sets the direction before StartLine begins the
        // wire.
        if (m_curs->m_p == m_mouseGrid)
            DirectionFromPress();
        if (RefusedWhileRunning()) {
            ShowCurs(canvas);
        } else {
            // WireStep reads this flag later and unselects the wire before an arrow key draws on.
            m_curs->m_mouse_line = true;
            m_mouseMode = 3;
            Select(canvas, false, -1);
            m_curs->m_straight_mode = m_ctrl;
            m_curs->StartLine(m_mouseGrid, m_ctrl);
            ShowCurs(canvas);
        }
    } else {
        SelectModePress(canvas, mouse);
        ShowCurs(canvas);
    }
    RefreshStatus(mouse);
}

// Tests in order: the kept rectangle, a handle, a text of a selected object, an object, and last
// the empty sheet. The earlier tests must return first, because a handle or a rectangle can lie
// over objects that would otherwise take the press.
void CSheet::SelectModePress(ui::TCanvas* canvas, TPoint mouse)
{
    const TPoint grid = m_mouseGrid;
    if (m_curs->m_keep_sel_frame) {
        // Anywhere inside the rectangle grips the whole selection, with no test for an object
        // under the mouse. State 4 is just armed; nothing is copied until the mouse reaches
        // another grid point.
        if (Inside(grid, m_curs->m_sel_p0, m_curs->m_sel_p1)) {
            m_curs->m_p = grid;
            m_curs->m_dir = -1;
            m_mouseMode = 4;
            m_rubberDrag = m_shift;
            m_pointDrag = false;
            return;
        }
        m_curs->m_keep_sel_frame = false;
        if (!m_ctrl)
            UnselectAndMerge(canvas);
    }
    if (m_handleKind == 1) {
        m_mouseMode = 4;
        m_rubberDrag = m_shift;
        m_curs->m_p = grid;
        m_curs->m_dir = -1;
        m_pointDrag = true;
        return;
    }
    if (m_handleKind == 2 || m_handleKind == 3) {
        // The snap shapes only the drawn copies: the sheet's pictures stay
        // as they are until the release records the change with undo.
        std::vector<std::pair<CPict*, std::pair<TPoint, TPoint>>> kept;
        for (CPct* q : m_pcts->m_list)
            if (q->m_selected && q->IsPict())
                kept.push_back({static_cast<CPict*>(q), {q->m_p, static_cast<CPict*>(q)->m_p1}});
        // The snap must come before StartPictDrag, which copies the selection as it stands at that
        // moment. The saved ends are put back right after, and EndDrag repeats the snap on the
        // real pictures.
        m_pcts->SnapPict(m_pressPct, m_pressPct);
        m_mouseMode = 7;
        StartPictDrag(canvas);
        for (const auto& [q, was] : kept) {
            q->m_p = was.first;
            q->m_p1 = was.second;
        }
        m_pointDrag = true;
        return;
    }

    m_hitObject = -1;
    TRect text{};
    int part = 0;
    m_textHit = m_pcts->GetTextRect(mouse, &part, &text, false);
    m_textPart = part;
    if (m_textHit >= 0 && GetPct(m_textHit)->m_selected) {
        // With one object selected its text moves alone. With several, the text stands for its
        // owner, so the whole selection is dragged.
        if (m_pcts->GetSelectedCount() < 2) {
            StartTextMove(canvas, GetPct(m_textHit), part, text);
            return;
        }
        m_hitObject = m_textHit;
    }
    m_textHit = -1;
    if (m_hitObject < 0)
        m_hitObject = m_pcts->GetPctWithPoint(m_vc, grid, m_mousePct);

    if (m_hitObject < 0) {
        // On the empty sheet Shift pans, Ctrl starts a rectangle and keeps the present selection,
        // and a plain press clears the selection first.
        if (m_shift) {
            m_mouseMode = 20;
            return;
        }
        if (!m_ctrl) {
            // Read before the selection is cleared, so the sheet is redrawn just when something
            // was selected.
            const bool any = m_pcts->GetSelectedCount() > 0;
            UnselectAndMerge(canvas);
            if (any) {
                DrawSheet(canvas, -1, true);
                ExtentAndScrollBars();
            }
        }
        m_mouseMode = 21;
        if (m_curs->m_p == grid) {
            DirectionFromPress();
        } else {
            m_curs->m_p = grid;
            m_curs->m_dir = -1;
        }
        m_curs->StartSelectionRect(grid);
        return;
    }

    m_curs->m_p = grid;
    m_curs->m_dir = -1;
    CPct* hit = GetPct(m_hitObject);
    Follow(hit);
    // An object that is already selected leaves the others selected, so a drag takes them all
    // along.
    if (hit->m_selected) {
        Select(canvas, true, m_hitObject);
    } else if (m_ctrl) {
        const int before = m_pcts->GetSelectedCount();
        Select(canvas, true, m_hitObject);
        // Ctrl on a further object just adds it to the selection: the state stays 0 and no drag
        // can follow. When nothing was selected before, the press goes on to arm a drag as usual.
        if (before > 0) {
            m_pointDrag = false;
            return;
        }
    } else {
        Select(canvas, false, -1);
        // Merging the wires may have reordered the list.
        m_hitObject = m_pcts->GetPctWithPoint(m_vc, grid, m_mousePct);
        Select(canvas, true, m_hitObject);
    }
    // Pictures move in picture units, finer than the grid, and their copy is made at the press.
    // Other objects wait in state 4 for a whole grid step.
    if (m_pcts->PictSelected()) {
        StartPictDrag(canvas);
        m_mouseMode = 7;
        m_pointDrag = false;
    } else {
        m_mouseMode = 4;
        m_rubberDrag = m_shift;
        m_pointDrag = false;
    }
}

void CSheet::StartTextMove(ui::TCanvas* canvas, CPct* owner, int part, TRect text)
{
    Select(canvas, false, -1);
    // Unselecting may reorder the list, so the owner is found again by its pointer. If it is gone,
    // the state stays 0 and the press ends here.
    const int at = IndexOfPct(owner);
    if (at < 0)
        return;
    Select(canvas, true, at);
    Follow(owner);
    m_curs->m_p = owner->GetBodyCenter(false);
    m_curs->m_dir = -1;
    m_mouseMode = 2;
    m_movedText = owner;
    m_movedTextPart = part;
    m_curs->m_show_frame = true;
    // The text's centre goes onto the picture grid, as it will be stored.
    const TPoint c{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    const TPoint s = m_vc->PctToScreen(m_vc->ScreenToPct(c));
    const TPoint d = Minus(s, c);
    // All four edges shift by the same amount, so the size is kept. A centre at (103,57) that
    // snaps to (104,56) moves the frame by (1,-1).
    m_curs->m_frame = {text.left + d.x, text.top + d.y, text.right + d.x, text.bottom + d.y};
}

bool CSheet::OnMouseMove(ui::TCanvas* canvas, TPoint mouse)
{
    if (IsScriptRunning())
        return false;
    m_mouseGrid = m_vc->ScreenToGrid(mouse);
    m_mousePct = m_pictEnd = m_rawPct = m_vc->ScreenToPct(mouse);
    // In the pan tool a move without a held button does nothing.
    if (m_curs->m_mode == 2 && m_mouseMode != 20)
        return false;
    if (m_mouseMode == 20) {
        if (mouse == m_prevScreen)
            return false;
        // The centre is kept in grid units, so pixels are divided by the grid pitch, held to at
        // least 1 to avoid dividing by zero. With a pitch of 10, a mouse moved 20 pixels right
        // takes the centre 2 units left, and the sheet follows the hand.
        const double pitch = std::max(m_vc->m_size, 1);
        m_vc->m_center_x += (double(m_prevScreen.x) - mouse.x) / pitch;
        m_vc->m_center_y += (double(m_prevScreen.y) - mouse.y) / pitch;
        m_prevScreen = mouse;
        return true;
    }

    const TPoint d = Minus(m_mouseGrid, m_prevGrid);
    const bool moved = d.x != 0 || d.y != 0;
    switch (m_mouseMode) {
    case 0:
        // The first move after a gesture lets the hint replace a refusal message.
        m_refused = false;
        UpdateMouseStatus(mouse);
        break;
    case 1:
        HideCurs(canvas);
        if (m_curs->m_elem)
            m_curs->m_elem->MoveSelection(d);
        ShowCurs(canvas);
        break;
    case 2:
        if (m_rawPct != m_prevRawPct) {
            HideCurs(canvas);
            // The frame is in screen units. Taking the difference of two converted picture points,
            // not of the raw mouse positions, keeps its centre on the picture grid.
            const TPoint s = Minus(m_vc->PctToScreen(m_rawPct), m_vc->PctToScreen(m_prevRawPct));
            TRect& f = m_curs->m_frame;
            f = {f.left + s.x, f.top + s.y, f.right + s.x, f.bottom + s.y};
            ShowCurs(canvas);
        }
        break;
    case 3:
        if (m_mouseGrid != m_curs->m_p) {
            HideCurs(canvas);
            m_curs->MoveLine(m_mouseGrid);
            ShowCurs(canvas);
        }
        break;
    case 4:
    case 5:
        // Leaves the switch and not the method, so the previous points below are still brought up
        // to date.
        if (RefusedWhileRunning())
            break;
        if (!moved)
            break;
        HideCurs(canvas);
        if (m_mouseMode == 4) {
            if (m_rubberDrag) {
                // The undo step opens before the temporary wires are made, so that it holds them.
                // m_undoOpen later tells EndDrag to add the move to this step, and DropDrag or
                // CancelKey to take the step away.
                m_doc->StartUndo();
                m_pcts->CreateRubberLines(m_pointDrag, m_prevGrid);
                m_undoOpen = true;
            }
            // Copied from m_prevGrid, the point before this step, so the offset applied just below
            // also covers the first step.
            StartSelectionDrag(canvas);
            m_mouseMode = 5;
        }
        m_curs->OffsetSelection(d, m_pointDrag, m_prevGrid);
        ShowCurs(canvas);
        break;
    case 6:
        // Constrained from the raw point at each move, so once Ctrl is let go the next move
        // follows the mouse again.
        if (m_ctrl)
            m_pictEnd = ConstrainedEnd(m_rawPct);
        if (m_pictEnd != m_prevPictEnd) {
            HideCurs(canvas);
            m_curs->MovePict(m_pictEnd);
            ShowCurs(canvas);
        }
        break;
    case 7:
        if (m_pictEnd != m_prevPictEnd) {
            HideCurs(canvas);
            m_curs->OffsetPict(Minus(m_pictEnd, m_prevPictEnd), m_pointDrag, m_prevPictEnd);
            ShowCurs(canvas);
        }
        break;
    case 21:
        HideCurs(canvas);
        m_curs->MoveSelectionRect(m_mouseGrid);
        ShowCurs(canvas);
        break;
    default:
        break;
    }
    // A move that left the switch by break ends here, including one that changed nothing, so the
    // next difference starts from this position.
    m_prevScreen = mouse;
    m_prevGrid = m_mouseGrid;
    m_prevPictEnd = m_pictEnd;
    m_prevRawPct = m_rawPct;
    return false;
}

bool CSheet::OnLButtonUp(ui::TCanvas* canvas, TPoint mouse, bool copy)
{
    if (IsScriptRunning())
        return false;
    m_mouseGrid = m_vc->ScreenToGrid(mouse);
    m_mousePct = m_pictEnd = m_vc->ScreenToPct(mouse);
    if (m_curs->m_mode == 2) {
        m_mouseMode = 0;
        RefreshStatus(mouse);
        return false;
    }
    const int ended = m_mouseMode;
    // Cleared before the work below, so the status hint is chosen as for an idle mouse.
    m_mouseMode = 0;
    switch (ended) {
    case 6: {
        HideCurs(canvas);
        const int mode = m_curs->m_mode;
        if (m_ctrl)
            m_pictEnd = ConstrainedEnd(m_mousePct);
        const int type = mode == 3 ? PCT_PICT_LINE : mode == 4 ? PCT_PICT_RECT : PCT_PICT_OVAL;
        // A line needs two different points, while a rectangle or oval needs both width and
        // height. From (0,0) to (0,30) a line is added, but no rectangle.
        const bool extent = type == PCT_PICT_LINE ? m_pictEnd != m_pressPct
                                                  : m_pictEnd.x != m_pressPct.x && m_pictEnd.y != m_pressPct.y;
        if (extent) {
            const int at = m_pcts->AddPict(type, m_pressPct, m_pictEnd);
            if (at >= 0)
                DrawSheet(canvas, at, true);
            ExtentAndScrollBars();
        }
        m_curs->ClearPict();
        ShowCurs(canvas);
        SheetIsModified(false);
        RefreshStatus(mouse);
        return false;
    }
    case 3: {
        HideCurs(canvas);
        m_curs->m_line_started = false;
        // The command may have become refused while the button was held, so it is asked again and
        // the drawn wire is dropped.
        if (RefusedWhileRunning()) {
            ShowCurs(canvas);
            return false;
        }
        auto add = [&](const CWire* w) {
            const int at = m_pcts->AddLine(w->m_p, w->m_p1);
            if (at < 0)
                return;
            DrawSheet(canvas, at, true);
            ExtentAndScrollBars();
            m_wiresSplit = true;
        };
        // A straight wire is a single piece from start to end. Otherwise the bend gives two legs,
        // and the second is left out when one leg already reaches the end.
        if (m_curs->m_straight_mode) {
            add(m_curs->m_straight);
        } else {
            add(m_curs->m_leg_a);
            if (!m_curs->m_one_leg)
                add(m_curs->m_leg_b);
        }
        if (m_pcts->InsertElements() && m_doc->m_cirWin)
            m_doc->CirView()->DrawCir();
        SheetIsModified(false);
        RefreshStatus(mouse);
        ShowCurs(canvas);
        return false;
    }
    case 2: {
        m_curs->m_show_frame = false;
        m_curs->m_sel_moved = false;
        CPct* owner = m_movedText;
        m_movedText = nullptr;
        // The list may have changed under the held button.
        if (owner && IndexOfPct(owner) >= 0) {
            m_doc->StartUndo();
            // Recorded before SetPctTextRect, so undo brings back the old text position.
            m_doc->AddUndo("edit_pct", owner, this);
            owner->SetPctTextRect(m_vc, m_movedTextPart, m_curs->m_frame);
            SheetIsModified(false);
        }
        RefreshStatus(mouse);
        return true;
    }
    case 5:
        // The press and release points decide, not the path: a drag that wandered off and came
        // back leaves the sheet as it was.
        if (m_mouseGrid == m_pressGrid) {
            DropDrag();
        } else {
            // EndDrag records the temporary wires in the undo step by their m_rubber flag, so they
            // may be deleted only after it.
            EndSelectionDrag(canvas, copy, m_pointDrag);
            EndRubberBands();
            m_pcts->InsertElements();
            SheetIsModified(copy);
            SelectSelectedCmp();
            m_wiresSplit = true;
            RefreshStatus(mouse);
        }
        m_undoOpen = false;
        if (!m_curs->m_keep_sel_frame)
            m_pcts->CreateLinePoints();
        return true;
    case 7:
        if (m_pictEnd == m_pressPct) {
            DropDrag();
        } else {
            EndPictDrag(canvas, copy, m_pointDrag);
            SheetIsModified(copy);
            RefreshStatus(mouse);
            m_curs->m_p = m_mouseGrid;
        }
        m_pcts->CreateLinePoints();
        m_pcts->DrawLinePoints(canvas, m_vc, true);
        return true;
    case 21: {
        HideCurs(canvas);
        const TRect r = m_curs->EndSelectionRect();
        // A rectangle with no extent is a plain click on the empty sheet; the press has already
        // dealt with the selection.
        if (r.left == r.right && r.top == r.bottom) {
            ShowCurs(canvas);
            RefreshStatus(mouse);
            return false;
        }
        m_pcts->SelectInRect(canvas, m_vc, r, false);
        // The rectangle stays as a grip for a later drag when it holds a selection. With Ctrl it
        // is not kept, since the press left earlier selected objects in place and they may lie
        // outside it.
        m_curs->m_keep_sel_frame = m_pcts->GetSelectedCount() > 0 && !m_ctrl;
        ShowCurs(canvas);
        RefreshStatus(mouse);
        return false;
    }
    // Ends the states with nothing to commit: an element moved but not yet placed, a drag that was
    // armed but never moved, a pan and a refused press.
    default:
        RefreshStatus(mouse);
        if (!m_curs->m_keep_sel_frame) {
            m_pcts->CreateLinePoints();
            m_pcts->DrawLinePoints(canvas, m_vc, true);
        }
        return false;
    }
}

// ---- drags ------------------------------------------------------------------------

void CSheet::StartDrag(TPoint start)
{
    delete m_dragTree;
    m_dragTree = new CXMLNode("ZQ9_drag");
    m_dragTree->m_store = true;
    CXMLNode* curs = m_dragTree->CreateNode("Curs");
    curs->m_store = true;
    curs->AttributePoint("p", start);
    SerializeSelection(true, m_dragTree, {0, 0}, false, {0, 0}, false, false);
    // The flag sets the direction of the tree's attribute calls, so it must be turned to reading
    // before CreateDrag.
    m_dragTree->m_store = false;
    m_curs->CreateDrag(m_dragTree);
}

void CSheet::StartSelectionDrag(ui::TCanvas*)
{
    StartDrag(m_prevGrid);
}

void CSheet::StartPictDrag(ui::TCanvas*)
{
    StartDrag(m_prevPictEnd);
}

// Gives back the point stored by StartDrag, or false when no drag was started. AttributePoint
// reads here because m_store is false, where the same call in StartDrag writes.
bool CSheet::DragStart(TPoint& p)
{
    if (!m_dragTree)
        return false;
    p = {0, 0};
    if (CXMLNode* curs = m_dragTree->GetNode("Curs", 0)) {
        curs->m_store = false;
        curs->AttributePoint("p", p);
    }
    return true;
}

void CSheet::EndDrag(ui::TCanvas* canvas, bool copy, bool point, bool pict)
{
    TPoint p;
    if (!DragStart(p))
        return;
    // One offset covers the whole gesture: a drag started at (4,4) and released at (9,6) gives
    // (5,2).
    const TPoint d = Minus(pict ? m_pictEnd : m_mouseGrid, p);
    // For a copy the originals are unselected and stay where they are, and the tree is read back
    // into the sheet with the offset applied.
    if (copy) {
        m_pcts->Select(canvas, m_vc, false, -1);
        SerializeSelection(false, m_dragTree, d, point, p, pict, true);
        m_doc->UpdatePictVars();
    } else {
        // A rubber-band drag opened its undo step at the first grid step:
        // the move belongs to that step, so that one undo takes it all.
        if (m_undoOpen && !pict)
            for (CPct* q : m_pcts->m_list)
                if (q->m_selected || q->m_rubber)
                    m_doc->AddUndo("edit_pct", q, this);
        if (pict && point) {
            // The handle was snapped onto the press point only in the copies.
            m_doc->StartUndo();
            for (CPct* q : m_pcts->m_list)
                if (q->m_selected && q->IsPict())
                    m_doc->AddUndo("edit_pct", q, this);
            m_pcts->SnapPict(p, p);
            // The last argument is false because the undo step was opened and filled just above.
            // In the calls below it is false only while a rubber-band step is already open.
            m_pcts->OffsetPict(d, point, p, false);
        } else if (pict) {
            m_pcts->OffsetPict(d, point, p, !m_undoOpen);
        } else {
            m_pcts->OffsetSelection(d, point, p, !m_undoOpen);
        }
        m_pcts->ArrangePcts();
    }
    m_curs->ClearDrag();
    delete m_dragTree;
    m_dragTree = nullptr;
    // Dragging a point can bring a wire's end onto its other end, and such a wire is removed.
    if (point)
        m_pcts->RemoveZeroLines();
    m_pcts->ArrangePcts();
}

void CSheet::EndSelectionDrag(ui::TCanvas* canvas, bool copy, bool point)
{
    EndDrag(canvas, copy, point, false);
}

void CSheet::EndPictDrag(ui::TCanvas* canvas, bool copy, bool point)
{
    EndDrag(canvas, copy, point, true);
}

void CSheet::DropDrag()
{
    m_curs->ClearDrag();
    delete m_dragTree;
    m_dragTree = nullptr;
    if (m_rubberDrag && m_undoOpen) {
        // Nothing moved: the step that only made the temporary wires goes
        // with them.
        m_pcts->DeleteRubberLines();
        m_doc->UndoRemoveCursLine();
    }
    EndRubberBands();
}

// Does nothing unless a rubber-band drag was asked for, so both ways of ending a drag can call it.
void CSheet::EndRubberBands()
{
    if (!m_rubberDrag)
        return;
    m_pcts->DeleteRubberLines();
    m_rubberDrag = false;
}

// ---- the right button and the double click ----------------------------------------

void CSheet::OnRButtonDown(ui::TCanvas* canvas, TPoint mouse)
{
    // Acts in select mode with no element in hand; a wire, a pan or a placement goes on untouched.
    if (IsScriptRunning() || m_curs->m_mode != 0 || m_curs->m_elem)
        return;
    m_doc->OutCirStatus("", false);
    m_mouseGrid = m_vc->ScreenToGrid(mouse);
    m_mousePct = m_vc->ScreenToPct(mouse);
    HideCurs(canvas);
    m_curs->m_dir = -1;
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
    // Inside the kept rectangle the whole selection stays; only the cursor moves to the mouse.
    if (m_curs->m_keep_sel_frame && Inside(m_mouseGrid, m_curs->m_sel_p0, m_curs->m_sel_p1)) {
        m_curs->m_p = m_mouseGrid;
        ShowCurs(canvas);
        return;
    }
    m_curs->m_keep_sel_frame = false;
    m_curs->m_p = m_mouseGrid;
    ShowCurs(canvas);

    int hit = m_pcts->GetPctWithPoint(m_vc, m_mouseGrid, m_mousePct);
    if (hit >= 0) {
        Follow(GetPct(hit));
        // An object that is already selected keeps the rest of the selection. An unselected one
        // replaces it, and its index is looked up again because unselecting may merge wires and
        // reorder the list.
        if (!GetPct(hit)->m_selected) {
            Select(canvas, false, -1);
            hit = m_pcts->GetPctWithPoint(m_vc, m_mouseGrid, m_mousePct);
        }
        Select(canvas, true, hit);
        Follow(GetPct(hit));
        return;
    }
    // Texts are tried after bodies, and a hit selects the owner and moves the cursor to the centre
    // of its body.
    const int text = m_pcts->GetTextRect(mouse, nullptr, nullptr, false);
    CPct* owner = text >= 0 ? GetPct(text) : nullptr;
    Select(canvas, false, -1);
    // Deselecting may merge wires: the owner is found again by pointer.
    const int at = owner ? IndexOfPct(owner) : -1;
    if (at < 0)
        return;
    Select(canvas, true, at);
    Follow(owner);
    HideCurs(canvas);
    m_curs->m_p = owner->GetBodyCenter(false);
    ShowCurs(canvas);
}

bool CSheet::OnDblClick(ui::TCanvas* canvas, TPoint)
{
    if (IsScriptRunning())
        return false;
    if (m_curs->m_elem) {
        m_doc->OutCirStatus("", false);
        return Place(canvas);
    }
    // Returns without an editor when a rectangle is kept or nothing is selected.
    if (m_curs->m_keep_sel_frame || m_pcts->GetSelectedCount() == 0)
        return true;
    const int one = m_pcts->GetSelected();
    if (one >= 0) {
        CPct* p = GetPct(one);
        const int type = p->GetPctType();
        if (type == PCT_CMP || type == PCT_LABEL) {
            DocViews().ElemEdit(p->m_id);
            return false;
        }
        // A single wire has nothing to edit here, while components and labels have already gone to
        // the element editor.
        if (!p->IsPict())
            return false;
        switch (type) {
        case PCT_PICT_VARS: ShowVars(true, canvas, 1); return false;
        case PCT_PICT_IMAGE: EnterImage(true, canvas, 1); return false;
        case PCT_PICT_TEXT: EnterText(true, canvas, 1); return false;
        default: break;
        }
    }
    // Reached by a selection with no single object, and by a single picture that is not variables,
    // an image or text, such as a line or an oval.
    DocViews().CirFormatModal(m_doc, this, true);
    m_wiresSplit = true;
    m_pcts->ClearLinePoints();
    UnselectAll(canvas);
    if (m_doc->m_cirWin)
        m_doc->CirView()->DrawCir();
    return false;
}

// ---- Ctrl and Shift ---------------------------------------------------------------

void CSheet::SetCtrlKey(ui::TCanvas* canvas, TPoint mouse, bool ctrl, bool shift)
{
    if (ctrl != m_ctrl) {
        m_ctrl = ctrl;
        UpdateMouseStatus(mouse);
        if (m_mouseMode == 3) {
            HideCurs(canvas);
            // Switches the wire being drawn between one straight piece and two legs; the release
            // reads the same flag to decide what to add.
            m_curs->m_straight_mode = ctrl;
            ShowCurs(canvas);
        } else if (m_mouseMode == 6) {
            HideCurs(canvas);
            if (ctrl)
                m_pictEnd = ConstrainedEnd(m_pictEnd);
            m_curs->MovePict(m_pictEnd);
            ShowCurs(canvas);
        }
    }
    // Shift changes just the hint at this point, because panning and rubber-band dragging read it
    // at the press.
    if (shift != m_shift) {
        m_shift = shift;
        UpdateMouseStatus(mouse);
    }
}
