// Editing a sheet with the keys: the cursor steps, wires drawn by arrow
// keys, moving a selection and the letter and command keys.

#include "Sheet.h"

#include "CirView.h"
#include "Curs.h"
#include "DocViews.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "Element.h"
#include "GuiDoc.h"
#include "Pct.h"
#include "Pcts.h"
#include "Utils.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <string>

namespace {

// Turns key presses into edits of a sheet. Key sends Enter, Escape, command keys and letters to
// their handlers, while SheetCursStep takes an arrow direction and scrolls the view, moves the
// element being placed, shifts the selection or hands over to WireStep. They share the cursor in
// m_curs and the object list in m_pcts, and hide the cursor before changing what it shows.
// Directions run from 0 to 3, even ones horizontal and odd ones vertical. In select and wire mode
// an arrow that differs from the cursor's direction just turns it, and the next press steps.
TPoint PlusSheetKeys(TPoint a, TPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kHome = 36;
constexpr int kDelete = 0x2E;
constexpr int kPadPlus = 0x6B;
constexpr int kPadMinus = 0x6D;
constexpr int kPadPeriod = 0x6E;
constexpr int kPeriod = 0xBE;

}  // namespace

bool CSheet::Key(ui::TCanvas* canvas, int code)
{
    m_calls.Record("Key " + std::to_string(code));
    // A running script owns the sheet, so the key is recorded but has no effect.
    if (IsScriptRunning())
        return false;
    switch (code) {
    case kEnter: return EnterKey(canvas);
    case kEscape: CancelKey(canvas); return false;
    case kHome:
        // The window repaints after the view changed.
        if (m_ctrl)
            return ZoomFitScreen(true, canvas, 0);
        if (m_shift)
            return ZoomFitScreen(true, canvas, 1);
        if (m_curs->m_mode != 0)
            return false;
        CursToCenter();
        return true;
    case kDelete:
    case kPeriod:
    case kPadPeriod: Connect(canvas); return false;
    // This case stands apart from the letters in default, so G never reaches PickElement, and it
    // works with Ctrl held too.
    case 'G': return Ground(canvas);
    case kPadPlus:
    case kPadMinus:
        if (!RefuseCommand())
            PlusMinus(canvas, code == kPadPlus ? 1 : -1);
        return false;
    default:
        if (code >= 'A' && code <= 'Z' && !m_ctrl)
            PickElement(canvas, static_cast<char>(code));
        return false;
    }
}

// The first match wins: an element being placed, then a kept selection rectangle, then the
// component or label at the cursor, then a selected component elsewhere. With none of these a
// label is made. Modes other than select (0) and wire (1) ignore the key.
bool CSheet::EnterKey(ui::TCanvas* canvas)
{
    const int mode = m_curs->m_mode;
    if (mode != 0 && mode != 1)
        return false;
    if (m_curs->m_elem) {
        m_doc->OutCirStatus("", false);
        return Place(canvas);
    }
    if (m_curs->m_keep_sel_frame) {
        HideCurs(canvas);
        Select(canvas, false, -1);
        m_curs->m_keep_sel_frame = false;
        ShowCurs(canvas);
        return true;
    }
    const TPoint p = m_curs->m_p;
    int at = m_pcts->GetBody(p, PCT_CMP, false);
    if (at < 0)
        at = m_pcts->GetLineGrid(p, PCT_LABEL, false);
    if (at >= 0) {
        // In wire mode an object at the cursor still ends the search, so Enter neither edits it
        // nor puts a label on top of it.
        if (mode == 0)
            DocViews().ElemEdit(GetPct(at)->m_id);
        return false;
    }
    const int sel = m_pcts->GetSelected();
    if (sel >= 0 && GetPct(sel)->GetPctType() == PCT_CMP) {
        DocViews().ElemEdit(GetPct(sel)->m_id);
        return false;
    }
    return Label(canvas);
}

// Ends whatever is under way and returns to select mode. With a kept rectangle and no gesture
// running it takes two presses to clear a selection: the first drops the rectangle and leaves the
// objects selected, the second finds no rectangle and unselects them.
void CSheet::CancelKey(ui::TCanvas* canvas)
{
    HideCurs(canvas);
    if (m_curs->m_elem) {
        m_curs->ClearElem();
        if (m_doc->m_cirWin)
            m_doc->CirView()->SelectCmpNew(nullptr);
        m_doc->OutCirStatus("", false);
    }
    switch (m_mouseMode) {
    case 0:
        if (!m_curs->m_keep_sel_frame)
            Select(canvas, false, -1);
        break;
    case 3: m_curs->m_line_started = false; break;
    case 5:
    case 7:
        // The cursor lets go of its drag before the tree that the drag was made from is deleted.
        m_curs->ClearDrag();
        delete m_dragTree;
        m_dragTree = nullptr;
        if (m_rubberDrag) {
            // The temporary wires leave the list before their undo step is taken away.
            m_pcts->DeleteRubberLines();
            m_rubberDrag = false;
            // The drag's step held only the temporary wires, now gone.
            if (m_undoOpen)
                m_doc->UndoRemoveCursLine();
        }
        m_undoOpen = false;
        break;
    default: break;
    }
    m_mouseMode = 0;
    m_curs->m_sel_moved = false;
    m_curs->m_show_frame = false;
    if (m_curs->m_keep_sel_frame) {
        m_curs->m_keep_sel_frame = false;
        m_pcts->CreateLinePoints();
        m_pcts->DrawLinePoints(canvas, m_vc, true);
    } else {
        m_pcts->DrawLinePoints(canvas, m_vc, false);
        m_pcts->ClearLinePoints();
    }
    m_wiresSplit = true;
    m_curs->m_mode = 0;
    m_doc->OutCirStatus("", false);
    m_curs->ClearPict();
    DrawSheet(canvas, -1, true);
    if (m_doc->m_cirWin)
        m_doc->CirView()->SetCirScrollBars();
    ShowCurs(canvas);
    UpdateMouseStatus(m_doc->m_cirWin ? m_doc->CirView()->GetMousePos() : TPoint{0, 0});
}

void CSheet::PickElement(ui::TCanvas* canvas, char letter)
{
    HideCurs(canvas);
    AnsiString name;
    // With an element in hand the search goes on from its type, so pressing the same letter again
    // steps through the types. Its place and direction are saved in the cursor first, because
    // SetElem replaces the element.
    if (const CElement* e = m_curs->m_elem) {
        // A variant step may have changed the type being placed.
        name = e->m_elem_type ? AnsiString(e->m_elem_type->id) : m_curs->m_elem_name;
        m_curs->m_p = e->m_p;
        m_curs->m_dir = e->m_dir;
    }
    name = ElemSet.FindNextType(letter, name);
    Select(canvas, false, -1);
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
    m_curs->m_keep_sel_frame = false;
    m_curs->SetElem(name);
    ShowCurs(canvas);
    if (m_doc->m_cirWin)
        m_doc->CirView()->SelectCmpNew(ElemSet.GetElemType(name));
}

bool CSheet::SheetCursStep(ui::TCanvas* canvas, int dir)
{
    // Dir turns the unit step (1, 0) by a quarter for each direction, so a value outside 0 to 3 is
    // turned away here.
    if (IsScriptRunning() || dir < 0 || dir > 3)
        return false;
    const TPoint step = Dir(TPoint{1, 0}, dir, false);
    CCurs& c = *m_curs;
    HideCurs(canvas);
    // Shift scrolls the view by one grid step and leaves the cursor and the selection alone,
    // whatever the tool mode.
    if (m_shift) {
        m_vc->m_center_x += step.x;
        m_vc->m_center_y += step.y;
        ShowCurs(canvas);
        return true;
    }
    // The first press in a new direction just turns the cursor inside the rectangle; the selection
    // moves when the same arrow is pressed again.
    if (c.m_keep_sel_frame && dir != c.m_dir) {
        c.m_dir = dir;
        ShowCurs(canvas);
        return true;
    }
    if (c.m_elem) {
        c.m_elem->MoveSelection(step);
        ShowCurs(canvas);
        return m_vc->ShiftGridRect(c.m_elem->m_p);
    }
    switch (c.m_mode) {
    case 0: {
        m_pcts->DrawLinePoints(canvas, m_vc, false);
        m_pcts->ClearLinePoints();
        // A press of the mouse may leave m_dir at -1, which matches no arrow, so the first arrow
        // after it turns the cursor without moving it.
        if (dir != c.m_dir) {
            c.m_dir = dir;
            Select(canvas, false, -1);
            SelectCurs(canvas);
            ShowCurs(canvas);
            return false;
        }
        if (c.m_keep_sel_frame) {
            // Refused, the cursor stays with the rectangle.
            if (!m_doc->IsSimRunning(-1))
                c.m_p = PlusSheetKeys(c.m_p, step);
            MoveSelection(canvas, step);
            ShowCurs(canvas);
            return true;
        }
        c.m_p = PlusSheetKeys(c.m_p, step);
        Select(canvas, false, -1);
        SelectCurs(canvas);
        ShowCurs(canvas);
        return m_vc->ShiftGridRect(c.m_p);
    }
    case 1: return WireStep(canvas, dir, step);
    case 2:
        m_vc->m_center_x += step.x;
        m_vc->m_center_y += step.y;
        ShowCurs(canvas);
        return true;
    default: ShowCurs(canvas); return m_vc->ShiftGridRect(c.m_p);
    }
}

// Draws with the arrows by stretching the selected wire when it ends at the cursor and lies along
// the step, or by adding a one-step wire otherwise. For a wire (2,5)-(6,5) with the cursor at
// (6,5), direction 0 moves that end to (7,5) and direction 2 pulls it back to (5,5).
bool CSheet::WireStep(ui::TCanvas* canvas, int dir, TPoint step)
{
    CCurs& c = *m_curs;
    // A wire just drawn with the mouse is unselected first, so the arrows start a new one and do
    // not stretch it.
    if (c.m_mouse_line) {
        Select(canvas, false, -1);
        c.m_mouse_line = false;
    }
    if (dir != c.m_dir) {
        c.m_dir = dir;
        ShowCurs(canvas);
        return false;
    }
    const TPoint p0 = c.m_p, p1 = PlusSheetKeys(p0, step);
    const int sel = m_pcts->GetSelected();
    auto* w = sel >= 0 ? dynamic_cast<CWire*>(GetPct(sel)) : nullptr;
    // Only a wire that ends at the cursor follows it.
    const bool atCursor = w && (w->m_p == p0 || w->m_p1 == p0);
    const bool along = w && (dir % 2 == 0 ? w->m_p.y == w->m_p1.y : w->m_p.x == w->m_p1.x);
    bool added = false;
    // Ctrl lets the end leave the wire's own line: (2,5)-(6,5) stepped in direction 1 becomes the
    // slanted (2,5)-(6,6).
    if (atCursor && (along || m_ctrl)) {
        if (!RefuseCommand()) {
            TPoint& end = w->m_p == p0 ? w->m_p : w->m_p1;
            const TPoint& other = &end == &w->m_p ? w->m_p1 : w->m_p;
            // Erased while it still has its old ends, because the next lines move one of them or
            // remove the wire.
            w->ErasePct(m_doc, canvas, m_vc);
            // The step would bring both ends together, as with (5,5)-(6,5) stepped back from
            // (6,5), so the wire is removed and not kept with no length.
            if (other == p1) {
                RemoveCursLine(sel);
            } else {
                end = p1;
                m_pcts->DrawPcts(canvas, m_vc, sel, true);
            }
        }
    } else {
        if (sel >= 0)
            Select(canvas, false, sel);
        if (!RefuseCommand()) {
            const int at = m_pcts->AddLine(p0, p1);
            if (at >= 0) {
                m_pcts->DrawPcts(canvas, m_vc, at, true);
                added = true;
            }
        }
    }
    // The cursor steps on even when the wire change was refused.
    c.m_p = p1;
    ShowCurs(canvas);
    if (added) {
        m_wiresSplit = true;
        SheetIsModified(false);
    }
    return m_vc->ShiftGridRect(p1);
}

void CSheet::RemoveCursLine(int index)
{
    CPct* w = GetPct(index);
    // The wire's own step goes with it only when it holds nothing else:
    // an edit made since (the wire still selected) keeps its step, and the
    // removal gets one of its own.
    CXMLNode* last = m_doc->m_undoIndex >= 0 && m_doc->m_undoIndex == m_doc->m_undoCount - 1
                               ? m_doc->m_undo->GetNode(m_doc->m_undoIndex)
                               : nullptr;
    CXMLNode* only = last && last->GetNodeCount() == 1 ? last->GetNode(0) : nullptr;
    const bool ownStep = only && only->m_name == "new_pct" &&
                         only->GetAttributeInt("undo_id", 0) == w->m_undo_id &&
                         only->GetAttributeInt("sheet_id", 0) == m_id;
    if (ownStep) {
        m_pcts->RemovePctAt(index);
        m_doc->UndoRemoveCursLine();
    } else {
        m_doc->StartUndo();
        // The wire is recorded while it still exists in the list; after RemovePctAt the pointer
        // must not be used.
        m_doc->AddUndo("del_pct", w, this);
        m_pcts->RemovePctAt(index);
        SheetIsModified(false);
    }
}

void CSheet::MoveSelection(ui::TCanvas* canvas, TPoint offset)
{
    if (IsScriptRunning() || RefuseCommand())
        return;
    m_doc->StartUndo();
    // Erasing, moving and drawing are separate passes, so that erasing one object cannot wipe out
    // another already drawn at its new place.
    for (CPct* p : m_pcts->m_list)
        if (p->m_selected)
            p->ErasePct(m_doc, canvas, m_vc);
    for (CPct* p : m_pcts->m_list)
        if (p->m_selected) {
            // Recorded before the move, so the undo step holds the old position.
            m_doc->AddUndo("edit_pct", p, this);
            p->MoveSelection(offset);
        }
    for (int i = 0; i < m_pcts->GetSize(); ++i)
        if (GetPct(i)->m_selected)
            m_pcts->DrawPcts(canvas, m_vc, i, true);
    m_pcts->ArrangePcts();
    // The rectangle's corners travel with the objects, since a later mouse press tests against
    // them to decide whether it grips the selection.
    m_curs->m_sel_p0 = PlusSheetKeys(m_curs->m_sel_p0, offset);
    m_curs->m_sel_p1 = PlusSheetKeys(m_curs->m_sel_p1, offset);
    SheetIsModified(false);
}
