// The sheet's commands that change the drawing without a gesture: placing,
// labels, dots and grounds, variants, views, turning and mirroring, the
// 45-degree drawing, enabling, pictures, formats, the AC source and zoom.

#include "Sheet.h"

#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "DocViews.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "Element.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Param.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "QtText.h"
#include "Utils.h"
#include "VC.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

// The element types drawn also at 45 degrees: plain type, angled type.
const char* const k45Types[][2] = {{"C_C", "_C_C45"}, {"D_D", "_D_D45"}, {"D_Z", "_D_Z45"}, {"D_ZS", "_D_ZS45"},
                                   {"L_L", "_L_L45"}, {"R_R", "_R_R45"}, {"S_S", "_S_S45"}};

// 0 no 45-degree drawing, 1 the plain type, 2 the angled one.
int Kind45(const CCmp* cmp)
{
    if (!cmp || !cmp->m_type || !cmp->m_type->id)
        return 0;
    // The column gives the answer: "R_R" is found at k 0 and returns 1, "_R_R45" at k 1 and
    // returns 2.
    for (const auto& pair : k45Types)
        for (int k = 0; k < 2; ++k)
            if (std::strcmp(cmp->m_type->id, pair[k]) == 0)
                return k + 1;
    return 0;
}

bool Is(const char* id, std::initializer_list<const char*> ids)
{
    for (const char* s : ids)
        if (std::strcmp(id, s) == 0)
            return true;
    return false;
}

// The pin record of the component's view, or null.
const CPin* ViewPin(const CCmp* cmp, int pin)
{
    const SElemType* type = cmp ? cmp->m_type : nullptr;
    if (!type || !type->views || pin < 0)
        return nullptr;
    int views = 0;
    // The view table has no stored length; an entry with null pins ends it.
    while (type->views[views].pins)
        ++views;
    if (views == 0)
        return nullptr;
    // A view number outside the table falls back to the first view. The pin is checked for being
    // negative but not against the view's pin count, so callers must pass a pin the element has.
    const int view = cmp->m_view >= 0 && cmp->m_view < views ? cmp->m_view : 0;
    return &type->views[view].pins[pin];
}

bool HasNoImage(const CPict* pict)
{
    return !pict->m_image || pict->m_image->Empty();
}

// One grid unit from p in the given direction. The sum is made in 64 bits and clamped to the grid
// limit before it is narrowed, so a point near the end of the int range cannot overflow.
TPoint Step(TPoint p, int dir)
{
    const TPoint d = Dir(TPoint{1, 0}, dir, false);
    return LimitGridPoint({static_cast<int>(std::clamp<int64_t>(int64_t(p.x) + d.x, -kGridLimit, kGridLimit)),
                           static_cast<int>(std::clamp<int64_t>(int64_t(p.y) + d.y, -kGridLimit, kGridLimit))});
}

}  // namespace

// ---- helpers --------------------------------------------------------------------------

void CSheet::CommandDraw(ui::TCanvas* canvas, int index, bool draw)
{
    // Scroll bars belong to the window, so a sheet without one is just drawn.
    DrawSheet(canvas, index, draw);
    if (m_doc->m_cirWin)
        m_doc->CirView()->SetCirScrollBars();
}

void CSheet::RepaintWindow()
{
    if (m_doc->m_cirWin)
        m_doc->CirView()->DrawCir();
}

int CSheet::CommandIndex(const CPct* p) const
{
    const auto& list = m_pcts->m_list;
    const auto it = std::find(list.begin(), list.end(), p);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Clears the frame flag, deselects and then removes the line points. These are drawn away before
// the list is cleared, as afterwards their positions would be gone.
void CSheet::DropSelection(ui::TCanvas* canvas)
{
    m_curs->m_keep_sel_frame = false;
    Select(canvas, false, -1);
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
}

// ---- placing ----------------------------------------------------------------------------

bool CSheet::Place(ui::TCanvas* canvas)
{
    if (IsScriptRunning() || !m_curs->m_elem)
        return false;
    if (RefuseCommand())
        return false;
    // The component is created before anything else is touched, so a failure here leaves the held
    // element on the cursor.
    CCmp* cmp = m_cmps ? m_cmps->AddCmp(m_curs->m_elem_name) : nullptr;
    if (!cmp)
        return false;
    HideCurs(canvas);
    // Position, direction, mirroring, texts and view are copied out of the held element, since
    // ClearElem below takes it off the cursor and it must not be read after that.
    const CElement* held = m_curs->m_elem;
    auto* e = new CElement;
    e->m_p = held->m_p;
    e->m_dir = held->m_dir;
    e->m_mir = held->m_mir;
    e->m_text0 = held->m_text0;
    e->m_text1 = held->m_text1;
    e->m_textdir = held->m_textdir;
    e->m_cmp = cmp;
    SetDefaultCmpValues(cmp);
    e->m_elem_type = cmp->m_type;
    e->m_id = cmp->m_id;
    cmp->m_view = held->m_view;
    ElemSet.ConvertSelectionToCmp(cmp);
    // Read a second time because ConvertSelectionToCmp works on the component after the first
    // assignment and may leave it with another type.
    e->m_elem_type = cmp->m_type;
    m_curs->ClearElem();
    if (m_doc->m_cirWin)
        m_doc->CirView()->SelectCmpNew(nullptr);

    const int at = m_pcts->AddElement(e);
    CommandDraw(canvas, at, true);
    // A full repaint draws the cursor as it then is: it waits for the end.
    const bool repaint = m_pcts->InsertElement(CommandIndex(e));

    // Finds the first pin marked as the cursor's. With none marked, pin stays -1, ViewPin answers
    // null and the cursor goes to the middle of the body instead.
    int pin = -1;
    for (int i = 0; i < e->GetPctPinCount(); ++i)
        if (const CPin* p = ViewPin(cmp, i); p && p->m_cursor_pin) {
            pin = i;
            break;
        }
    const CPin* marked = ViewPin(cmp, pin);
    if (marked && marked->m_dir >= 0) {
        m_curs->m_p = e->GetPctPinPoint(pin);
        // The sheet's direction of the pin points into the body.
        m_curs->m_dir = (e->GetPctPinDir(pin) + 2) % 4;
    } else {
        // Without a usable pin there is no direction to carry on in, so the cursor also drops back
        // to select mode and the status line is emptied.
        m_curs->m_dir = -1;
        m_curs->m_p = e->GetBodyCenter(false);
        m_curs->m_mode = 0;
        m_doc->OutCirStatus("", false);
    }
    m_wiresSplit = true;
    ShowCurs(canvas);
    const bool moved = m_vc->ShiftGridRect(m_curs->m_p);
    if (repaint)
        RepaintWindow();
    SheetIsModified(true);
    DocViews().ElemSelect(cmp->m_id);
    return moved;
}

// Gives a fresh component the default value text for its kind. A type in none of the lists leaves
// text null, so no parameters are fetched and the loop does not run.
void CSheet::SetDefaultCmpValues(CCmp* cmp)
{
    if (!cmp || !cmp->m_type || !cmp->m_type->id)
        return;
    const char* id = cmp->m_type->id;
    const AnsiString* text = nullptr;
    int count = 1;
    if (Is(id, {"C_C", "_C_C45"})) {
        text = &CirElemC;
    } else if (Is(id, {"D_D", "D_Z", "D_VCT", "D_CCT", "D_LCT", "D_BR", "D_RING", "_D_D45", "_D_Z45"})) {
        text = &CirElemVd;
    } else if (Is(id, {"L_L", "_L_L45"})) {
        text = &CirElemL;
    } else if (Is(id, {"L_CL"})) {
        text = &CirElemL;
        // This type has its first two parameters set, both from the same text; the other listed
        // types have one.
        count = 2;
    } else if (Is(id, {"R_R", "_R_R45"})) {
        text = &CirElemR;
    }
    CParam* params = text ? cmp->GetParamsList() : nullptr;
    // Stops at count or at the entry with a null name, whichever comes first. A parameter that is
    // not a formula is skipped but still uses up one of the count.
    for (int i = 0; params && i < count && params[i].m_name; ++i)
        if (params[i].m_kind == pkFormula && params[i].m_ptr)
            static_cast<CFormula*>(params[i].m_ptr)->SetFormulaTxt(*text);
}

// The common start of Label, Connect and Ground. On true the cursor is hidden and the selection
// gone, so the caller has to bring the cursor back. On false nothing has been drawn or deselected.
bool CSheet::BeginPointCommand(ui::TCanvas* canvas, bool freePoint)
{
    if (IsScriptRunning() || m_curs->m_elem || m_curs->m_keep_sel_frame)
        return false;
    const TPoint p = m_curs->m_p;
    // With freePoint set, a point inside a body or on a label is refused. Ground passes false and
    // skips this test.
    if (freePoint && (m_pcts->GetBody(p, 0, false) >= 0 || m_pcts->GetLineGrid(p, PCT_LABEL, false) >= 0))
        return false;
    if (RefuseCommand())
        return false;
    HideCurs(canvas);
    DropSelection(canvas);
    return true;
}

bool CSheet::Label(ui::TCanvas* canvas)
{
    if (!BeginPointCommand(canvas, true))
        return false;
    const TPoint p = m_curs->m_p;

    // An id of 0 means there is no label to place, as after a cancelled dialog or an empty name.
    // The code below still runs then, to redraw and to show the cursor again.
    int id = 0;
    AnsiString name;
    AnsiString description;
    if (m_cmps && DocViews().LabelNameModal(m_doc, name, description)) {
        // The dialog lets only a label's name through; anything else
        // would tie the new label to another component's life.
        if (CCmp* existing = name.IsEmpty() ? nullptr : m_cmps->GetCmp(name)) {
            if (existing->IsLabel() && existing->m_id >= 1)
                id = existing->m_id;
        } else if (!name.IsEmpty()) {
            // Only a label made here gets the description from the dialog; joining an existing one
            // leaves its description alone.
            id = m_cmps->AddLabel(name);
            if (CCmp* made = id >= 1 ? m_cmps->GetCmp(id) : nullptr)
                made->m_descr = description;
        }
    }
    const int at = id >= 1 ? m_pcts->AddLabelDot(m_cmps, id, p) : -1;
    CommandDraw(canvas, at, true);
    m_curs->m_mode = 0;
    ShowCurs(canvas);
    m_wiresSplit = true;
    SheetIsModified(true);
    if (id >= 1)
        DocViews().ElemSelect(id);
    return true;
}

bool CSheet::Connect(ui::TCanvas* canvas)
{
    if (!BeginPointCommand(canvas, true))
        return false;
    const TPoint p = m_curs->m_p;
    // The step is opened before AddDot so that whatever AddDot records falls into it.
    m_doc->StartUndo();
    const int at = m_pcts->AddDot(p);
    // A dot already there makes no step.
    m_doc->CleanUndo();
    CommandDraw(canvas, at, true);
    ShowCurs(canvas);
    m_wiresSplit = true;
    SheetIsModified(false);
    return false;
}

bool CSheet::Ground(ui::TCanvas* canvas)
{
    if (!BeginPointCommand(canvas, false))
        return false;
    // Kept in a local because the ground goes to the old position while the cursor moves one step
    // on.
    const TPoint p = m_curs->m_p;
    // A cursor without a direction, marked by -1, places the ground in direction 1, and the cursor
    // takes that direction over.
    const int dir = m_curs->m_dir >= 0 && m_curs->m_dir <= 3 ? m_curs->m_dir : 1;
    m_curs->m_dir = dir;
    m_curs->m_mode = 0;
    m_doc->OutCirStatus("", false);
    m_curs->m_p = Step(p, dir);
    const int at = m_pcts->AddGround(p, dir);
    CommandDraw(canvas, at, true);
    const bool repaint = m_pcts->InsertGround(at);
    m_wiresSplit = true;
    SheetIsModified(false);
    const bool moved = m_vc->ShiftGridRect(m_curs->m_p);
    // The cursor is drawn here only if the view stayed where it was. A shift is reported to the
    // caller through the return value.
    if (!moved)
        ShowCurs(canvas);
    if (repaint)
        RepaintWindow();
    return moved;
}

// ---- variants, views, turning ---------------------------------------------------------

bool CSheet::PlusMinus(ui::TCanvas* canvas, int step)
{
    if (IsScriptRunning())
        return false;
    // An element still held by the cursor is not part of the sheet yet, so it changes without an
    // undo record and without marking the sheet modified.
    if (CElement* e = m_curs->m_elem) {
        HideCurs(canvas);
        e->PlusMinus(step);
        ShowCurs(canvas);
        return true;
    }
    const int i = m_pcts->GetSelected();
    auto* e = dynamic_cast<CElement*>(GetPct(i));
    if (!e)
        return false;
    HideCurs(canvas);
    CommandDraw(canvas, i, false);
    // The record is taken before the change, while the object still has its old state; the other
    // edits below keep this order too.
    m_doc->StartUndo();
    m_doc->AddUndo("edit_pct", e, this);
    e->PlusMinus(step);
    CommandDraw(canvas, i, true);
    ShowCurs(canvas);
    SheetIsModified(false);
    return true;
}

bool CSheet::SheetNextView(bool doIt, ui::TCanvas* canvas)
{
    if (IsScriptRunning())
        return false;
    if (CElement* e = m_curs->m_elem) {
        // A step of 0 asks whether the element has another view to go to and is used as a test
        // here and below; a step of 1 makes the change.
        if (!e->PlusMinusView(0))
            return false;
        if (doIt) {
            HideCurs(canvas);
            e->PlusMinusView(1);
            ShowCurs(canvas);
        }
        return true;
    }
    const int i = m_pcts->GetSelected();
    auto* e = dynamic_cast<CElement*>(GetPct(i));
    if (!e || !e->PlusMinusView(0))
        return false;
    if (!doIt)
        return true;
    HideCurs(canvas);
    CommandDraw(canvas, i, false);
    m_doc->StartUndo();
    m_doc->AddUndo("edit_pct", e, this);
    e->PlusMinusView(1);
    CommandDraw(canvas, i, true);
    ShowCurs(canvas);
    SheetIsModified(false);
    return true;
}

bool CSheet::Rotate(bool doIt, ui::TCanvas* canvas, int turn)
{
    // Copied once, so that every object and the frame turn about the same point even if the cursor
    // is touched along the way.
    const TPoint c = m_curs->m_p;
    return TurnOrMirror(
        doIt, canvas, false, [&](CPct* p) { p->RotateRect(turn, c, nullptr); }, [&](CPct* p) { p->Rotate(turn); },
        [&] {
            // The selection frame is not an object, so a temporary CPct lends its RotateRect to
            // turn the rectangle about the same centre.
            TRect r{m_curs->m_sel_p0.x, m_curs->m_sel_p0.y, m_curs->m_sel_p1.x, m_curs->m_sel_p1.y};
            CPct frame;
            frame.RotateRect(turn, c, &r);
            m_curs->m_sel_p0 = {r.left, r.top};
            m_curs->m_sel_p1 = {r.right, r.bottom};
        });
}

bool CSheet::Mirror(bool doIt, ui::TCanvas* canvas, int axis)
{
    // Objects are mirrored within the frame's own rectangle, which therefore stays as it is; that
    // is why the last callback is empty.
    const TRect r{m_curs->m_sel_p0.x, m_curs->m_sel_p0.y, m_curs->m_sel_p1.x, m_curs->m_sel_p1.y};
    return TurnOrMirror(
        doIt, canvas, true, [&](CPct* p) { p->MirrorRect(axis, r); }, [&](CPct* p) { p->Mirror(axis); }, [] {});
}

// Shared by Rotate and Mirror, which pass in the geometry. An element held by the cursor or a
// single selected object goes to alone; with a selection frame each selected object goes to
// inFrame, and frame then adjusts the rectangle itself.
bool CSheet::TurnOrMirror(bool doIt, ui::TCanvas* canvas, bool mirror, const std::function<void(CPct*)>& inFrame,
                          const std::function<void(CPct*)>& alone, const std::function<void()>& frame)
{
    if (IsScriptRunning())
        return false;
    // Stays null when an element is held or a frame is shown, as those cases do not depend on the
    // type of one object.
    CPct* one = nullptr;
    if (!m_curs->m_elem && !m_curs->m_keep_sel_frame) {
        one = GetPct(m_pcts->GetSelected());
        const int t = one ? one->GetPctType() : PCT_BASE;
        // Grounds, variable lists and text pictures can be turned but not mirrored. With nothing
        // selected the type is PCT_BASE, which is refused.
        const bool allowed = t == PCT_CMP || t == PCT_LABEL ||
                             (!mirror && (t == PCT_GND || t == PCT_PICT_VARS || t == PCT_PICT_TEXT));
        if (!allowed)
            return false;
    }
    if (!doIt)
        return true;
    HideCurs(canvas);
    if (m_curs->m_elem) {
        alone(m_curs->m_elem);
    } else if (m_curs->m_keep_sel_frame) {
        // One step for the whole frame, so a single undo brings back every object in it.
        m_doc->StartUndo();
        for (int i = 0; i < m_pcts->GetSize(); ++i) {
            CPct* p = GetPct(i);
            if (!p->m_selected)
                continue;
            m_pcts->DrawPcts(canvas, m_vc, i, false);
            m_doc->AddUndo("edit_pct", p, this);
            inFrame(p);
        }
        // Redrawn in a second pass, after the last object has been erased and turned. In one pass,
        // erasing a later object could wipe out parts of one already redrawn.
        for (int i = 0; i < m_pcts->GetSize(); ++i)
            if (GetPct(i)->m_selected)
                m_pcts->DrawPcts(canvas, m_vc, i, true);
        // Waits until both loops are done, since they address the objects by index.
        m_pcts->ArrangePcts();
        frame();
    } else {
        m_doc->StartUndo();
        m_doc->AddUndo("edit_pct", one, this);
        alone(one);
    }
    ShowCurs(canvas);
    UpdateExtent();
    RepaintWindow();
    m_wiresSplit = true;
    SheetIsModified(false);
    return true;
}

bool CSheet::RotateText(bool doIt, ui::TCanvas* canvas)
{
    if (IsScriptRunning() || m_curs->m_elem || m_curs->m_keep_sel_frame)
        return false;
    const int i = m_pcts->GetSelectedElemLabel();
    if (i < 0)
        return false;
    if (!doIt)
        return true;
    CPct* p = GetPct(i);
    HideCurs(canvas);
    CommandDraw(canvas, i, false);
    m_doc->StartUndo();
    m_doc->AddUndo("edit_pct", p, this);
    // Flipping both low bits swaps 1 with 2 and 0 with 3, so a second call restores the first
    // direction.
    p->m_textdir ^= 3;
    CommandDraw(canvas, i, true);
    ShowCurs(canvas);
    SheetIsModified(false);
    return true;
}

bool CSheet::Set45degrees(bool doIt, ui::TCanvas* canvas, bool* checked)
{
    // Set at once so that each early return leaves a defined answer. The real state is stored
    // before doIt is looked at, so a mere query gets it as well.
    if (checked)
        *checked = false;
    if (IsScriptRunning() || m_curs->m_keep_sel_frame)
        return false;
    const int i = m_pcts->GetSelected();
    auto* e = dynamic_cast<CElement*>(GetPct(i));
    const int kind = e ? Kind45(e->m_cmp) : 0;
    if (kind == 0)
        return false;
    if (checked)
        *checked = kind == 2;
    if (!doIt)
        return true;
    HideCurs(canvas);
    m_doc->StartUndo();
    CommandDraw(canvas, i, false);
    m_doc->AddUndo(kind == 2 ? "45_off" : "45_on", e, this);
    e->m_cmp->CalcFunc(nullptr, kind == 2 ? 16 : 15, 0);
    // The element keeps its own copy of the type, which has to follow the component's after
    // CalcFunc.
    e->m_elem_type = e->m_cmp->m_type;
    CommandDraw(canvas, i, true);
    ShowCurs(canvas);
    m_wiresSplit = true;
    SheetIsModified(false);
    return true;
}

bool CSheet::Enable(bool doIt, ui::TCanvas* canvas, bool enable)
{
    if (IsScriptRunning())
        return false;
    bool change = false;
    for (CPct* p : m_pcts->m_list)
        change |= p->m_selected && !p->IsPict() && p->m_disabled == enable;
    if (!change)
        return false;
    if (!doIt)
        return true;
    m_doc->StartUndo();
    for (CPct* p : m_pcts->m_list)
        if (p->m_selected && !p->IsPict()) {
            m_doc->AddUndo("edit_pct", p, this);
            p->m_disabled = !enable;
        }
    m_wiresSplit = true;
    // Comes after the loop, which still needs m_selected to find its objects.
    UnselectAll(canvas);
    SheetIsModified(false);
    return true;
}

// ---- pictures ---------------------------------------------------------------------------

bool CSheet::EditPicture(bool doIt, ui::TCanvas* canvas, int type, int mode)
{
    if (IsScriptRunning() || m_curs->m_elem || m_curs->m_keep_sel_frame || (mode != 0 && mode != 1))
        return false;
    const int selected = m_pcts->GetSelected();
    // Mode 0 makes a new picture and needs an empty selection; mode 1 edits and needs the selected
    // picture to have the given type. The static_cast below relies on this test.
    if (mode == 0 ? selected >= 0 : !GetPct(selected) || GetPct(selected)->GetPctType() != type)
        return false;
    if (!doIt)
        return true;
    HideCurs(canvas);
    m_curs->m_mode = 6;
    CPict* pict;
    if (mode == 1) {
        pict = static_cast<CPict*>(GetPct(selected));
        // Image edits are undone as text edits are: the dialog may drop
        // the image, and the picture goes with it.
        m_doc->StartUndo();
        m_doc->AddUndo("edit_pct", pict, this);
        if (type == PCT_PICT_IMAGE)
            m_curs->m_p = CVC::PctToGrid(pict->m_p);
    } else {
        const TPoint q = CVC::GridToPct(m_curs->m_p);
        // Both corners start at the cursor, so the new picture has no size until it is drawn or
        // edited.
        pict = static_cast<CPict*>(GetPct(m_pcts->AddPict(type, q, q)));
        pict->m_pict_width = std::max(pict->m_pict_width, 1);
        // Drawn once, so that the text rectangle exists.
        if (canvas)
            pict->DrawPct(m_doc, canvas, m_vc, true);
    }
    CommandDraw(canvas, CommandIndex(pict), false);
    pict->m_selected = false;
    CommandDraw(canvas, CommandIndex(pict), true);

    if (type == PCT_PICT_TEXT || type == PCT_PICT_IMAGE)
        DocViews().EditPict(m_doc, pict, type == PCT_PICT_IMAGE, canvas, m_vc, m_curs);

    // A text picture without text or an image picture without an image would be an invisible
    // object on the sheet, so it is taken out again, for new and edited pictures alike.
    const bool empty = type == PCT_PICT_TEXT ? pict->m_text.IsEmpty() : HasNoImage(pict);
    if (empty) {
        // Recorded while the picture is still in the list. When editing, this joins the step
        // opened above, so one undo covers the edit and the removal.
        m_doc->AddUndo("del_pct", pict, this);
        m_pcts->RemovePctAt(CommandIndex(pict));
    }
    ShowCurs(canvas);
    // The window, if there is one, resets the cursor mode; otherwise the sheet does it itself.
    if (m_doc->m_cirWin)
        m_doc->CirView()->SetCirCursMode(true, 0, nullptr);
    else
        SetSheetCursMode(true, canvas, TPoint{0, 0}, 0);
    UpdateExtent();
    RepaintWindow();
    SheetIsModified(false);
    return true;
}

bool CSheet::EnterText(bool doIt, ui::TCanvas* canvas, int mode)
{
    return EditPicture(doIt, canvas, PCT_PICT_TEXT, mode);
}

bool CSheet::EnterImage(bool doIt, ui::TCanvas* canvas, int mode)
{
    return EditPicture(doIt, canvas, PCT_PICT_IMAGE, mode);
}

// Mode 1 needs a selected variable list and just opens the variables window, leaving the drawing
// alone. Mode 0 places a new list at the cursor and needs an empty selection.
bool CSheet::ShowVars(bool doIt, ui::TCanvas* canvas, int mode)
{
    if (IsScriptRunning())
        return false;
    const int selected = m_pcts->GetSelected();
    if (mode == 1) {
        CPct* p = GetPct(selected);
        if (!p || p->GetPctType() != PCT_PICT_VARS)
            return false;
        if (doIt)
            DocViews().VarShow();
        return true;
    }
    if (mode != 0 || m_curs->m_elem || m_curs->m_keep_sel_frame || selected >= 0)
        return false;
    if (!doIt)
        return true;
    HideCurs(canvas);
    m_curs->m_mode = 6;
    const TPoint q = CVC::GridToPct(m_curs->m_p);
    auto* pict = static_cast<CPict*>(GetPct(m_pcts->AddPict(PCT_PICT_VARS, q, q)));
    pict->m_pict_width = std::max(pict->m_pict_width, 1);
    // The list gets its contents before the first drawing, which uses them.
    m_doc->UpdatePictVars();
    if (canvas)
        pict->DrawPct(m_doc, canvas, m_vc, true);
    CommandDraw(canvas, CommandIndex(pict), false);
    pict->m_selected = false;
    CommandDraw(canvas, CommandIndex(pict), true);
    ShowCurs(canvas);
    if (m_doc->m_cirWin)
        m_doc->CirView()->SetCirCursMode(true, 0, nullptr);
    else
        SetSheetCursMode(true, canvas, TPoint{0, 0}, 0);
    RepaintWindow();
    SheetIsModified(false);
    return true;
}

// ---- dialogs, AC source, zoom -------------------------------------------------------

bool CSheet::CirSheetFormat(bool doIt, ui::TCanvas* canvas)
{
    if (IsScriptRunning() || m_curs->m_elem)
        return false;
    if (!doIt)
        return true;
    // The selection and its line points are dropped after the dialog closes, whatever the user
    // chose there.
    DocViews().CirFormatModal(m_doc, this, false);
    m_wiresSplit = true;
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
    UnselectAll(canvas);
    return true;
}

bool CSheet::SetSource(bool doIt, bool* state)
{
    // A running script is treated like an empty selection: the state is reported as false and the
    // command as unavailable.
    const int i = IsScriptRunning() ? -1 : m_pcts->GetSelectedElemLabel();
    if (i < 0) {
        if (state)
            *state = false;
        return false;
    }
    return m_doc->SetSource(doIt, GetPct(i)->m_id, state);
}

bool CSheet::ZoomFitScreen(bool doIt, ui::TCanvas*, int mode)
{
    if (IsEmpty() || (mode == 1 && !m_curs->m_keep_sel_frame))
        return false;
    if (!doIt)
        return true;
    if (mode == 1) {
        m_vc->ZoomRect({m_curs->m_sel_p0.x, m_curs->m_sel_p0.y, m_curs->m_sel_p1.x, m_curs->m_sel_p1.y});
        return true;
    }
    // The stored extent may be older than the last edit, so it is brought up to date before it is
    // read.
    UpdateExtent();
    const TRect& e = m_extent;
    // One unit of margin on each side: an extent from 0 to 20 is shown as -1 to 21, and a drawing
    // of no width still gives a rectangle 2 wide.
    m_vc->ZoomRect({e.left - 1, e.top - 1, e.right + 1, e.bottom + 1});
    return true;
}
