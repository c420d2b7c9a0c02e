/*
 * Joins a sheet's drawing objects with the document's component list, so that selecting, deleting,
 * copying and pasting treat the two together. The sheet owns its objects, view and cursor, and
 * reaches the components through m_doc. Copying goes through SerializeSelection, which writes the
 * selected objects and their components to a node. Pasting goes through ReadSelection, which
 * creates the components first and then the objects that refer to them by id. Several methods also
 * record their call in m_calls.
 */
#include "Sheet.h"

#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "GuiDoc.h"
#include "Pct.h"
#include "Pcts.h"
#include "VC.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <string>

CSheet::CSheet(CGuiDoc* doc)
    : m_doc(doc), m_vc(new CVC), m_curs(new CCurs), m_pcts(new CPcts(doc)), m_id(GetUniqueHandle())
{
}

CSheet::~CSheet()
{
    delete m_pcts;
    delete m_curs;
    delete m_vc;
}

CPct* CSheet::GetPct(int index) const
{
    return m_pcts->GetAt(index);
}

void CSheet::SelectCmp(ui::TCanvas*, int id, bool select)
{
    m_calls.Record("SelectCmp " + std::to_string(id) + (select ? " true" : " false"));
    m_pcts->Select(nullptr, nullptr, false, -1);
    if (!select)
        return;
    for (int i = 0; i < m_pcts->GetSize(); ++i) {
        CPct* p = m_pcts->GetAt(i);
        // The m_cmp test matters because objects without a component still have an m_id, 0 by
        // default, that could equal the wanted one.
        if (p->m_cmp && p->m_id == id)
            p->m_selected = true;
    }
}

void CSheet::UnselectAll(ui::TCanvas*)
{
    m_pcts->Select(nullptr, nullptr, false, -1);
}

void CSheet::CursToCenter()
{
    m_vc->m_center_x = m_curs->m_p.x;
    m_vc->m_center_y = m_curs->m_p.y;
}

bool CSheet::SerializeSheet(CXMLNode* node)
{
    if (!node)
        return false;
    m_kept.Serialize(node);
    if (node->m_store)
        node->SetAttribute("name", m_name);
    else
        m_name = node->GetAttribute("name", "Sheet1");
    return true;
}

void CSheet::Select(ui::TCanvas* canvas, bool select, int index)
{
    // index < 0: every object.
    m_pcts->Select(canvas, m_vc, select, index);
}

// The first selected object with a component decides; later ones are ignored, even when there is
// no element window to tell.
void CSheet::SelectSelectedCmp()
{
    for (int i = 0; i < m_pcts->GetSize(); ++i) {
        CPct* p = GetPct(i);
        if (p->m_selected && p->m_cmp) {
            if (ElemWinForm)
                ElemWinForm->SelectElem(p->m_id);
            return;
        }
    }
}

void CSheet::DeletePct(int index)
{
    CPct* p = GetPct(index);
    if (!p)
        return;
    // Type, id and component are copied now because p must not be used once it is removed.
    const int type = p->GetPctType();
    const int id = p->m_id;
    CCmp* cmp = p->m_cmp;
    m_pcts->RemovePctAt(index);
    if (!cmp || id < 0)
        return;
    // Several net labels can share one component, which goes with the last of them. The count is
    // taken after the removal: of two labels, deleting the first leaves 1 and keeps the component,
    // deleting the second leaves 0 and drops it.
    if (type == 5 && m_doc->CountLabels(id) >= 1)
        return;
    m_doc->m_doc->m_cmps->DeleteCmp(id);
}

void CSheet::DeleteSelected()
{
    m_doc->StartUndo();
    // Recorded while the selected objects still exist.
    m_doc->AddUndo("del_sel", nullptr, nullptr);
    // Runs from the end, so a removal does not shift the indices still to be visited.
    for (int i = m_pcts->GetSize() - 1; i >= 0; --i)
        if (GetPct(i)->m_selected)
            DeletePct(i);
    // One notification covers the whole deletion, so formulas are calculated once.
    SheetIsModified(true, false);
}

// The write argument picks the direction. Reading adds to the sheet, and recordUndo has an effect
// there alone; the caller must have started the undo step.
bool CSheet::SerializeSelection(bool write, CXMLNode* node, TPoint offset, bool, TPoint, bool, bool recordUndo)
{
    if (!node)
        return false;
    if (!write) {
        const std::vector<CPct*> added = ReadSelection(node, offset);
        if (recordUndo)
            for (CPct* p : added)
                m_doc->AddUndo("new_pct", p, nullptr);
        return true;
    }
    CXMLNode* pcts = node->CreateNode("Pcts");
    CXMLNode* cmps = node->CreateNode("Cmps");
    std::vector<CCmp*> written;
    for (int i = 0; i < m_pcts->GetSize(); ++i) {
        CPct* p = GetPct(i);
        if (!p->m_selected)
            continue;
        p->SerializePct(pcts->CreateNode("Pct"), m_doc->m_doc->m_cmps, true);
        // A component shared by several selected labels is written once, while each label still
        // gets its own node.
        if (!p->m_cmp || std::find(written.begin(), written.end(), p->m_cmp) != written.end())
            continue;
        written.push_back(p->m_cmp);
        CXMLNode* child = cmps->CreateNode("Cmp");
        p->m_cmp->SerializeCmp(child, false, true);
        if (p->m_cmp->m_encrypted || p->m_cmp->m_encrypt)
            child->M(nullptr);
    }
    return true;
}

// Adds the node's components and objects to what is already there and returns the new objects,
// selected and moved by offset. Components come first, since the objects need the table of changed
// ids to find them.
std::vector<CPct*> CSheet::ReadSelection(CXMLNode* node, TPoint offset)
{
    CCmps* list = m_doc->m_doc->m_cmps;
    std::vector<std::pair<int, int>> ids;  // id in the node, id in the list
    if (CXMLNode* cmps = node->GetNode("Cmps", 0)) {
        for (int i = 0; i < cmps->GetNodeCount(); ++i) {
            CXMLNode* child = cmps->GetNode(i);
            // The child may still be set to store, and SerializeCmp has to read here.
            child->m_store = false;
            bool enciphered = false;
            if (child->AttributeExists("Encr1")) {
                if (!child->N(nullptr))
                    continue;
                enciphered = true;
            }
            const AnsiString type = child->GetAttribute("type", "");
            CCmp* cmp = type == "label" ? CElemSet::NewLabel()
                        : type == "var" ? CElemSet::NewVariable()
                                        : (list->m_elemset ? list->m_elemset->NewCmp(type, list) : nullptr);
            if (!cmp)
                continue;
            cmp->m_list = list;
            cmp->SerializeCmp(child, false, true);
            cmp->m_encrypted = cmp->m_encrypt = enciphered;
            // Pasting R1 into a document that has an R1 gives the copy a new name.
            if (cmp->m_name.IsEmpty() || list->GetCmp(cmp->m_name))
                cmp->m_name = list->GetNewName(cmp->GetLetter());
            // Remembered before a clash changes it: if id 3 is taken and the copy becomes 12, the
            // pair 3, 12 later leads its symbol to the copy.
            const int stored = cmp->m_id;
            if (list->GetCmp(cmp->m_id))
                cmp->m_id = list->GetNewCmpId();
            ids.emplace_back(stored, cmp->m_id);
            list->Add(cmp);
        }
        list->ArrangeCmps();
    }
    std::vector<CPct*> added;
    if (CXMLNode* pcts = node->GetNode("Pcts", 0)) {
        for (int i = 0; i < pcts->GetNodeCount(); ++i) {
            CXMLNode* child = pcts->GetNode(i);
            child->m_store = false;
            CPct* p = m_pcts->NewPct(child->GetAttribute("type", ""));
            if (!p)
                continue;
            // No list is passed, because the id is still the one from the node and could link the
            // object to an older component with that id.
            p->SerializePct(child, nullptr, true);
            for (const auto& [stored, now] : ids)
                if (p->m_id == stored) {
                    p->m_id = now;
                    // Stopping at the first match keeps an id from being translated twice: with
                    // the pairs 3, 5 and 5, 9, an object with id 3 must end at 5, not 9.
                    break;
                }
            if (p->GetPctType() == 4 || p->GetPctType() == 5) {
                p->m_cmp = list->GetCmp(p->m_id);
                // A symbol or label without its component is dropped. It is not in the list yet,
                // so it has to be freed here.
                if (!p->m_cmp) {
                    delete p;
                    continue;
                }
            }
            p->m_p = TPoint{p->m_p.x + offset.x, p->m_p.y + offset.y};
            p->m_selected = true;
            // A paste takes fresh undo identities: the text may come from
            // another sheet.
            m_pcts->InsertPctAt(m_pcts->GetSize(), p);
            added.push_back(p);
        }
    }
    return added;
}

void CSheet::PasteSelectionNode(CXMLNode* node)
{
    if (!node)
        return;
    TPoint p;
    node->GetAttributePoint("p", p);
    // Clears the old selection so that the pasted objects are the selected ones afterwards.
    m_pcts->Select(nullptr, nullptr, false, -1);
    m_doc->StartUndo();
    // The offset brings the stored reference point to the cursor: from 10, 20 to a cursor at 15,
    // 18 it is 5, -2. StartUndo comes first because this call adds the undo entries.
    SerializeSelection(false, node, TPoint{m_curs->m_p.x - p.x, m_curs->m_p.y - p.y}, false, TPoint{}, false, true);
    m_doc->Modified();
}

// With doIt false it just answers that copying is possible and leaves the clipboard alone.
bool CSheet::CopySheet(bool doIt)
{
    if (!doIt)
        return true;
    CXMLNode root("ZQ9_sheet");
    root.m_store = true;
    root.CreateAttribute("name", m_name);
    m_vc->SerializeVC(root.CreateNode("VC"));
    m_curs->SerializeCurs(root.CreateNode("Curs"));
    // SerializeSelection writes selected objects only, so all are selected for the call and the
    // user's selection is put back by index afterwards.
    std::vector<bool> selected;
    for (int i = 0; i < m_pcts->GetSize(); ++i) {
        selected.push_back(GetPct(i)->m_selected);
        GetPct(i)->m_selected = true;
    }
    SerializeSelection(true, &root, TPoint{}, false, TPoint{}, false, false);
    for (int i = 0; i < m_pcts->GetSize(); ++i)
        GetPct(i)->m_selected = selected[static_cast<size_t>(i)];
    AnsiString text;
    root.WriteToString(text);
    ui::SetClipboardText(text);
    return true;
}

void CSheet::PasteSheet()
{
    CXMLNode root("ZQ9_sheet");
    const AnsiString text = ui::GetClipboardText();
    const int at = CXMLNode::FindNode(text, "ZQ9_sheet");
    // Text without a readable sheet node leaves the sheet unchanged.
    if (at <= 0 || root.ExecuteNode(text, at) <= 0)
        return;
    root.m_store = false;
    m_name = root.GetAttribute("name", m_name);
    m_vc->SerializeVC(root.GetNode("VC", 0));
    m_curs->SerializeCurs(root.GetNode("Curs", 0));
    // Name, view and cursor are replaced, but the objects join those already present, at their
    // stored positions.
    ReadSelection(&root, TPoint{});
    m_doc->Modified();
    m_doc->SetTranContMode(4);
}

// Reports a change to the document; components also refreshes the element window and the formulas.
// The value of second is recorded and has no other effect.
void CSheet::SheetIsModified(bool components, bool second)
{
    m_calls.Record(std::string("SheetIsModified ") + (components ? "true" : "false") + (second ? " true" : " false"));
    m_doc->Modified();
    m_doc->SetTranContMode(4);
    if (components) {
        if (ElemWinForm)
            ElemWinForm->Update();
        m_doc->CalculateFormulas(false);
        m_doc->CmpModified();
    }
}

bool CSheet::Key(ui::TCanvas*, int code)
{
    m_calls.Record("Key " + std::to_string(code));
    if (code != 27)
        return false;
    m_curs->m_elem = nullptr;
    m_curs->m_mode = 0;
    // Tested before the mode is reset: Escape during a mouse action ends the action and keeps the
    // selection, and pressing it again clears the selection.
    if (m_mouseMode == 0)
        m_pcts->Select(nullptr, nullptr, false, -1);
    m_pcts->DeleteRubberLines();
    m_mouseMode = 0;
    return false;
}

// Reports the option as off and unavailable in both uses, query and command.
bool CSheet::Set45degrees(bool doIt, ui::TCanvas*, bool* checked)
{
    if (doIt)
        m_calls.Record("Set45degrees");
    if (checked)
        *checked = false;
    return false;
}

void CSheet::DrawSheet(ui::TCanvas*, int index, bool)
{
    m_calls.Record("DrawSheet " + std::to_string(index));
}
