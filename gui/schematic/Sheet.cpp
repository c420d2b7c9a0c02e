/*
 * Builds, stores, draws and empties one page of a schematic and keeps its selection. The work on
 * objects goes to m_pcts and the cursor's to m_curs, both drawn through m_vc; Select and DrawSheet
 * take an index below 0 for the whole list. SetSheetCursMode, SelectSheetAll and UnselectAll erase
 * the cursor before they change its state and draw it again afterwards. DeleteSelected and CleanUp
 * write an undo record before they remove anything, and DeletePct decides whether a component goes
 * with its symbol.
 */
#include "Sheet.h"

#include "CirView.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Cursors.h"
#include "Doc.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Pct.h"
#include "Pcts.h"
#include "Utils.h"
#include "VC.h"
#include "Wire.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <memory>
#include <string>

// The extern declaration in Sheet.h gives this constant external linkage; without it, const would
// keep the name private to this file.
const char* const kNotWhileRunning = "Operation is not allowed while simulation is running";

namespace {

// Grows r just enough to contain p: {0, 0, 10, 5} and (12, -3) give {0, -3, 12, 5}.
TRect Union(const TRect& r, TPoint p)
{
    return {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
}

void FollowInElemWin(CPct* p)
{
    if (p)
        DocViews().ElemSelect(p->m_id);
}

}  // namespace

CSheet* CreateSheet(CGuiDoc* doc)
{
    // Lack of memory becomes null; other exceptions pass through to the caller.
    try {
        return new CSheet(doc);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CSheet::CSheet(CGuiDoc* doc)
    : m_doc(doc), m_cmps(doc && doc->m_doc ? doc->m_doc->m_cmps : nullptr), m_vc(nullptr), m_curs(nullptr),
      m_pcts(new CPcts(doc)), m_id(GetUniqueHandle())
{
    m_pcts->m_sheet = this;
    // The destructor does not run when a constructor throws, so local owners hold the finished
    // parts until the last allocation has succeeded.
    std::unique_ptr<CPcts> pcts(m_pcts);
    m_curs = new CCurs;
    std::unique_ptr<CCurs> curs(m_curs);
    m_vc = new CVC;
    curs.release();
    pcts.release();
}

CSheet::~CSheet()
{
    // Goes through DeletePct so that components go too; m_doc and m_cmps must therefore still be
    // alive here.
    while (!m_pcts->IsEmpty())
        DeletePct(0);
    delete m_dragTree;
    delete m_pcts;
    delete m_curs;
    delete m_vc;
}

CPct* CSheet::GetPct(int index) const
{
    return m_pcts->GetAt(index);
}

bool CSheet::IsEmpty() const
{
    return m_pcts->IsEmpty();
}

void CSheet::DeletePct(int index)
{
    CPct* p = GetPct(index);
    if (!p)
        return;
    // Copied now, because p is gone after RemovePctAt. -1 marks an object without a component.
    const int id = p->m_cmp ? p->m_id : -1;
    // The label component of a net stays while another label shows it.
    const bool keep = p->GetPctType() == PCT_LABEL && m_doc && m_doc->CountLabels(id) >= 2;
    // The count is taken while this label is still in place: of two labels on a net, the first
    // deletion sees 2 and keeps the component, the second sees 1 and deletes it.
    if (id >= 0 && !keep && m_cmps)
        m_cmps->DeleteCmp(id);
    m_pcts->RemovePctAt(index);
}

bool CSheet::SerializeSheet(CXMLNode* node)
{
    if (!node)
        return false;
    m_name = node->AttributeSafe("name", m_name);
    // One routine serves both directions: storing creates the child nodes, loading looks them up
    // and may get null.
    CXMLNode* view = node->m_store ? node->CreateNode("VC") : node->GetNode("VC", 0);
    if (!node->m_store)
        m_fitView = view == nullptr;
    m_vc->SerializeVC(view);
    m_curs->SerializeCurs(node->m_store ? node->CreateNode("Curs") : node->GetNode("Curs", 0));
    CXMLNode* pcts = node->m_store ? node->CreateNode("Pcts") : node->GetNode("Pcts", 0);
    m_pcts->SerializePcts(pcts, m_cmps, false);
    if (!node->m_store) {
        m_pcts->DeleteRubberLines();
        // Loaded objects are numbered afresh in list order: three of them get 1, 2 and 3, and the
        // counter stays at 3.
        m_pcts->m_last_undo_id = 0;
        for (CPct* p : m_pcts->m_list)
            p->m_undo_id = ++m_pcts->m_last_undo_id;
    }
    return true;
}

void CSheet::UpdateExtent()
{
    // The cursor is included even when it stands outside all objects.
    m_extent = Union(m_pcts->GetMinMax(m_vc, m_curs->m_p), m_curs->m_p);
}

void CSheet::DrawSheet(ui::TCanvas* canvas, int index, bool draw)
{
    m_calls.Record("DrawSheet " + std::to_string(index));
    m_pcts->DrawPcts(canvas, m_vc, index, draw);
    UpdateExtent();
}

void CSheet::SheetIsModified(bool refresh)
{
    m_calls.Record(std::string("SheetIsModified ") + (refresh ? "true" : "false"));
    m_doc->Modified();
    m_doc->SetTranContMode(4);
    if (refresh) {
        DocViews().ElemUpdate();
        m_doc->CalculateFormulas(false);
        m_doc->CmpModified();
    }
}

void CSheet::SetMousePointer(int cursor)
{
    // The window is tested before its view is asked for, so a document without one leaves the
    // pointer alone.
    if (m_doc && m_doc->m_cirWin && m_doc->CirView()->CirPaintBox())
        ui::SetCursor(m_doc->CirView()->CirPaintBox(), cursor);
}

void CSheet::CursToCenter()
{
    m_vc->m_center_x = m_curs->m_p.x;
    m_vc->m_center_y = m_curs->m_p.y;
}

void CSheet::HideCurs(ui::TCanvas* canvas)
{
    m_curs->DrawCurs(canvas, m_vc, false);
}

void CSheet::ShowCurs(ui::TCanvas* canvas)
{
    m_curs->DrawCurs(canvas, m_vc, true);
}

bool CSheet::RefuseCommand()
{
    if (!m_doc->IsSimRunning(-1))
        return false;
    m_doc->OutCirStatus(kNotWhileRunning, true);
    return true;
}

bool CSheet::SetSheetCursMode(bool doIt, ui::TCanvas* canvas, TPoint mouse, int mode)
{
    if (IsScriptRunning() || m_curs->m_elem)
        return false;
    // Asking changes nothing; the answer is no just for a nonzero mode, -1 included, while a
    // selection rectangle is kept.
    if (!doIt)
        return !(mode != 0 && m_curs->m_keep_sel_frame);
    // -1 toggles: 0 becomes 1, anything else 0. The running check applies to the way into 1, so
    // toggling back to 0 still works during an analysis.
    if (mode == -1) {
        mode = m_curs->m_mode == 0 ? 1 : 0;
        if (mode == 1 && RefuseCommand())
            return false;
    }
    if (m_curs->m_mode == mode)
        return true;
    // The cursor is erased while its mode and rectangle flag are still those it was drawn with,
    // and the handles before their points are cleared.
    HideCurs(canvas);
    Select(canvas, false, -1);
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
    m_curs->m_mode = mode;
    m_curs->m_keep_sel_frame = false;
    ShowCurs(canvas);
    if (mode == 0)
        SelectCurs(canvas);
    UpdateMouseStatus(mouse);
    return true;
}

// ---- selection ----------------------------------------------------------------------

void CSheet::Select(ui::TCanvas* canvas, bool select, int index)
{
    m_pcts->Select(canvas, m_vc, select, index);
    if (select && index >= 0)
        FollowInElemWin(GetPct(index));
    // Split wires are merged when everything is deselected, not when one object is. Merging can
    // change the list, so look up indexes again afterwards.
    if (!select && index < 0 && m_wiresSplit) {
        m_pcts->CompressLines();
        m_wiresSplit = false;
    }
}

void CSheet::SelectCurs(ui::TCanvas* canvas)
{
    const TPoint p = m_curs->m_p;
    // The first hit wins: a body, then a label, a dot and last a wire, so a label on a wire is
    // chosen before the wire. Earlier selections stay.
    int i = m_pcts->GetBody(p, 0, false);
    for (const int type : {PCT_LABEL, PCT_DOT, PCT_WIRE})
        if (i < 0)
            i = m_pcts->GetLineGrid(p, type, false);
    if (i >= 0)
        Select(canvas, true, i);
}

bool CSheet::SelectSheetAll(bool doIt, ui::TCanvas* canvas)
{
    if (m_curs->m_mode != 0 || m_curs->m_elem || IsEmpty())
        return false;
    if (!doIt)
        return true;
    HideCurs(canvas);
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    Select(canvas, true, -1);
    m_curs->m_keep_sel_frame = false;
    // Handles are made from the selection, so this must follow Select.
    m_pcts->CreateLinePoints();
    m_pcts->DrawLinePoints(canvas, m_vc, true);
    ShowCurs(canvas);
    return true;
}

void CSheet::SelectCmp(ui::TCanvas* canvas, int id, bool select)
{
    m_calls.Record("SelectCmp " + std::to_string(id) + (select ? " true" : " false"));
    UnselectAll(canvas);
    if (!select)
        return;
    // The search goes on after a hit, since several labels of one net can share a component id.
    for (int i = 0; i < m_pcts->GetSize(); ++i)
        if (GetPct(i)->m_cmp && GetPct(i)->m_id == id)
            Select(canvas, true, i);
}

void CSheet::UnselectAll(ui::TCanvas* canvas)
{
    HideCurs(canvas);
    Select(canvas, false, -1);
    m_curs->m_keep_sel_frame = false;
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
    ShowCurs(canvas);
}

void CSheet::SelectSelectedCmp()
{
    for (CPct* p : m_pcts->m_list)
        if (p->m_selected) {
            // The first selected object decides: if it has no component, later ones are not tried.
            if (p->m_cmp)
                FollowInElemWin(p);
            return;
        }
}

void CSheet::SheetSelectNet(ui::TCanvas* canvas)
{
    m_pcts->DrawLinePoints(canvas, m_vc, false);
    m_pcts->ClearLinePoints();
    m_pcts->SelectPctNet();
}

void CSheet::DeleteSelected()
{
    if (IsScriptRunning() || RefuseCommand())
        return;
    m_doc->StartUndo();
    // The record must be made while the objects are still there and selected.
    m_doc->AddUndo("del_sel", nullptr, nullptr);
    // After a deletion the next object slides into slot i, so i advances just past objects that
    // stay.
    for (int i = 0; i < m_pcts->GetSize();)
        if (GetPct(i)->m_selected)
            DeletePct(i);
        else
            ++i;
    m_pcts->CompressLines();
    m_wiresSplit = false;
    m_curs->m_keep_sel_frame = false;
    m_pcts->CreateLinePoints();
    SheetIsModified(true);
}

void CSheet::CleanUp(bool unconnected, bool wires, bool pictures)
{
    // The records name this sheet, whichever is active: an undo puts the
    // objects back where they were.
    m_doc->DoDotsVerifyNodes(0, false);
    if (m_doc->m_cirWin)
        m_doc->CirView()->DrawCir();
    if (wires) {
        // Removing a wire can free the end of its neighbour, so passes repeat until one removes
        // nothing. With A on a pin, B on A, and C on B with a loose end, listed in that order, C
        // goes first, then B, then A.
        bool removed = true;
        while (removed) {
            removed = false;
            for (int i = 0; i < m_pcts->GetSize();) {
                auto* w = dynamic_cast<CWire*>(GetPct(i));
                auto held = [&](TPoint end) {
                    // Dots do not count as support, nor does the wire itself; a wire needs
                    // something at both ends to stay.
                    for (CPct* q : m_pcts->m_list)
                        if (q != w && q->GetPctType() != PCT_DOT && q->IsLine(end))
                            return true;
                    return false;
                };
                if (!w || (held(w->m_p) && held(w->m_p1))) {
                    ++i;
                    continue;
                }
                m_doc->AddUndo("del_pct", w, this);
                m_pcts->RemovePctAt(i);
                removed = true;
            }
        }
    }
    m_doc->DoDotsVerifyNodes(0, false);
    if (unconnected) {
        // The "del_sel" record below is given no object and goes by the selection, so nothing else
        // may be selected when each loose object is marked.
        Select(nullptr, false, -1);
        for (int i = 0; i < m_pcts->GetSize();) {
            CPct* p = GetPct(i);
            const int t = p->GetPctType();
            // Dots, wires and pictures are exempt here. For the rest, one pin touching another
            // object is enough; an object that reports no pins counts as loose.
            bool held = t == PCT_DOT || t == PCT_WIRE || p->IsPict();
            for (int k = 0; !held && k < p->GetPctPinCount(); ++k) {
                const TPoint pin = p->GetPctPinPoint(k);
                for (CPct* q : m_pcts->m_list)
                    if (q != p && q->IsLine(pin)) {
                        held = true;
                        break;
                    }
            }
            if (held) {
                ++i;
                continue;
            }
            p->m_selected = true;
            m_doc->AddUndo("del_sel", nullptr, this);
            DeletePct(i);
        }
    }
    if (pictures) {
        for (int i = 0; i < m_pcts->GetSize();) {
            if (GetPct(i)->IsPict()) {
                m_doc->AddUndo("del_pct", GetPct(i), this);
                // Pictures have no component, so removal from the list suffices.
                m_pcts->RemovePctAt(i);
            } else {
                ++i;
            }
        }
    }
}

// ---- the gestures (filled by the editing of a sheet) --------------------------------

