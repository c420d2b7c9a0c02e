// Undo and redo: each command opens a step and records every object as it
// was before the change; the first undo of a record keeps the later state
// beside it, so redo needs no second recording. While a step is replayed
// (m_updating) nothing records: the windows that the replay refreshes would
// otherwise add steps of their own, or write into the step being replayed.
#include "GuiDoc.h"

#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "FlagHold.h"
#include "FormulaValue.h"
#include "PWL.h"
#include "Param.h"
#include "Pct.h"
#include "Pcts.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"
#include "VC.h"
#include "xml.h"

#include <cstring>

namespace {

// Writes the objects selected on the sheet, so the caller has to select them first. ReadSelection
// passes the same arguments apart from the direction.
void WriteSelection(CSheet* sheet, CXMLNode* node)
{
    sheet->SerializeSelection(true, node, TPoint{0, 0}, false, TPoint{0, 0}, false, false);
}

void ReadSelection(CSheet* sheet, CXMLNode* node)
{
    sheet->SerializeSelection(false, node, TPoint{0, 0}, false, TPoint{0, 0}, false, false);
}

// A record's child for the state after the change, written on first undo.
CXMLNode* NewRedo(CXMLNode* record)
{
    CXMLNode* redo = record->CreateNode("redo");
    // The node has to be in store mode before a state is written into it; the callers switch it
    // back to reading once they are done.
    redo->m_store = true;
    return redo;
}

// The whole sheet as a selection, with its name, view and cursor.
void WriteSheet(CSheet* sheet, CXMLNode* node)
{
    // Everything is selected because the writer takes only selected objects. The selection the
    // user had is lost, as the sheet ends up with nothing selected.
    sheet->m_pcts->Select(nullptr, nullptr, true, -1);
    WriteSelection(sheet, node);
    sheet->m_pcts->Select(nullptr, nullptr, false, -1);
    node->CreateAttribute("name", sheet->m_name);
    sheet->m_vc->SerializeVC(node->CreateNode("VC"));
    sheet->m_curs->SerializeCurs(node->CreateNode("Curs"));
}

// Takes back what WriteSheet wrote. The node has to be in read mode already, or the same calls
// would write the empty new sheet over the saved one.
void ReadSheet(CSheet* sheet, CXMLNode* node)
{
    sheet->m_name = node->GetAttribute("name", "");
    sheet->m_vc->SerializeVC(node->GetNode("VC", 0));
    sheet->m_curs->SerializeCurs(node->GetNode("Curs", 0));
    ReadSelection(sheet, node);
}

// From the index down, the steps without a record go; the first with one
// becomes the step that records.
void DropEmptySteps(CGuiDoc& doc)
{
    while (doc.m_undoIndex >= 0) {
        CXMLNode* step = doc.m_undo->GetNode(doc.m_undoIndex);
        if (step && step->GetNodeCount() > 0)
            break;
        if (step)
            doc.m_undo->DeleteNode(doc.m_undoIndex);
        // Index and count fall together, and later steps move down by one. With three steps and an
        // empty one at index 1, index becomes 0 and count 2; the old step 2 is now step 1 and is
        // still next for redo.
        --doc.m_undoIndex;
        --doc.m_undoCount;
    }
    // With no step left the pointer is null, and AddUndo then ignores records until StartUndo
    // opens a new step.
    doc.m_undoStep = doc.m_undoIndex >= 0 ? doc.m_undo->GetNode(doc.m_undoIndex) : nullptr;
}

}  // namespace

void CGuiDoc::StartUndo()
{
    // A new step would drop the steps that can be redone.
    if (m_updating)
        return;
    // Deleting from the end keeps the remaining positions valid. With five steps and the index at
    // 2, steps 4 and 3 go, the new one becomes step 3 and the count is 4.
    for (int i = m_undo->GetNodeCount() - 1; i > m_undoIndex; --i)
        m_undo->DeleteNode(i);
    m_undo->m_store = true;
    m_undoStep = m_undo->CreateNode("data");
    ++m_undoIndex;
    m_undoCount = m_undoIndex + 1;
}

// Has to be called before the change, since it saves the state it finds. What p1 and p2 point to
// depends on the kind: p1 is a drawn object or a component, p2 a sheet or a parameter.
void CGuiDoc::AddUndo(const char* kind, void* p1, void* p2)
{
    // Without an open step there is nowhere to record, so the call is dropped silently.
    if (!m_undoStep || m_updating)
        return;
    const std::string k = kind;
    // An object's record may name its own sheet (the clean-up runs over
    // every sheet); else the active one.
    const bool ofPct = k == "del_sel" || k == "del_pct" || k == "edit_pct" || k == "new_pct";
    CSheet* sheet = ofPct && p2 ? static_cast<CSheet*>(p2) : m_sheets->GetSheet(-1);
    if (k == "edit_pct" && sheet && sheet->m_mouseMode == 3)
        return;
    m_undoStep->m_store = true;
    CXMLNode* r = m_undoStep->CreateNode(kind);
    // Both casts are made from the same pointer whatever the kind is; a branch may use only the
    // one that fits its kind.
    auto* pct = static_cast<CPct*>(p1);
    auto* cmp = static_cast<CCmp*>(p1);
    // With no sheet the number is 0, which UndoNode treats as no sheet at all.
    auto sheetId = [&] { r->CreateAttributeInt("sheet_id", sheet ? sheet->m_id : 0); };
    if (k == "edit_pct") {
        sheetId();
        // The view belongs to the component and not to the drawn object, so it is saved beside it
        // and put back separately.
        if (pct->m_cmp)
            r->CreateAttributeInt("view", pct->m_cmp->m_view);
        pct->SerializePct(r, m_doc->m_cmps, true);
    } else if (k == "del_sel") {
        sheetId();
        if (sheet)
            WriteSelection(sheet, r);
    } else if (k == "del_pct") {
        sheetId();
        pct->SerializePct(r, nullptr, true);
    } else if (k == "new_pct" || k == "45_on" || k == "45_off") {
        // The number is enough here: undo finds the object by it and saves the whole object just
        // before deleting it.
        sheetId();
        r->CreateAttributeInt("undo_id", pct->m_undo_id);
    } else if (k == "newl_sheet") {
        // A new sheet needs only its number as well; its contents are written when undo removes
        // it.
        sheetId();
    } else if (k == "del_sheet") {
        // The whole sheet is written because undo has to build it again from nothing.
        sheetId();
        if (sheet)
            WriteSheet(sheet, r);
    } else if (k == "rename_sheet") {
        sheetId();
        r->CreateAttribute("name", sheet ? sheet->m_name : AnsiString());
    } else if (k == "edit_cmp" || k == "del_var" || k == "set_group") {
        // These kinds save the complete component, including its number, by which the replay finds
        // it again.
        cmp->SerializeCmp(r, false, true);
    } else if (k == "model_cmp") {
        r->CreateAttributeInt("id", cmp->m_id);
        r->CreateAttributeInt("model", cmp->m_model);
    } else if (k == "rename_cmp") {
        r->CreateAttributeInt("id", cmp->m_id);
        r->CreateAttribute("name", cmp->m_name);
    } else if (k == "rename_description") {
        r->CreateAttributeInt("id", cmp->m_id);
        r->CreateAttribute("descr", cmp->m_descr);
    } else if (k == "rename_group") {
        r->CreateAttributeInt("id", cmp->m_id);
        r->CreateAttribute("group", cmp->m_group);
    } else if (k == "new_var") {
        r->CreateAttributeInt("id", cmp->m_id);
    } else if (k == "param_cmp") {
        auto* param = static_cast<CParam*>(p2);
        if (!param)
            return;
        r->CreateAttributeInt("id", cmp->m_id);
        // A parameter without a name is written as an empty text. For a variable the replay takes
        // the first parameter and does not look at the name.
        r->CreateAttribute("param", param->m_name ? param->m_name : "");
        if (param->m_kind == pkFormula)
            r->SerializeFormula("value", static_cast<CFormula*>(param->m_ptr));
        else if (param->m_kind == pkCode && param->m_ptr)
            // The code itself: the parameter's text is a one-line preview.
            r->CreateAttribute("value", *static_cast<const AnsiString*>(param->m_ptr));
        else
            r->CreateAttribute("value", param->GetParamText(true));
        // The PWL editor's function fields are saved with the table: one
        // step takes both back.
        if (const CPWL* pwl = cmp->GetParamPWL(param)) {
            r->CreateAttribute("pwlf", pwl->m_approx_text);
            r->CreateAttributeInt("pwlm", pwl->m_approx_mode);
        }
    } else if (k == "renumber") {
        // Renumbering can touch any component, so every name is saved with its number.
        for (int i = 0; i < m_doc->m_cmps->GetCount(); ++i) {
            CXMLNode* n = r->CreateNode("n");
            n->CreateAttributeInt("id", m_doc->m_cmps->GetAt(i)->m_id);
            n->CreateAttribute("name", m_doc->m_cmps->GetAt(i)->m_name);
        }
    }
}

// Meant for the end of a command: a step that was opened but got no record is removed, so undo
// never stops at a step that changes nothing.
void CGuiDoc::CleanUndo()
{
    if (!m_updating)
        DropEmptySteps(*this);
}

// Index -1 with count 0 fails the tests for both undo and redo.
void CGuiDoc::ClearUndo()
{
    m_undo->ClearNode();
    m_undoCount = 0;
    m_undoIndex = -1;
    m_undoStep = nullptr;
}

void CGuiDoc::UndoRemoveCursLine()
{
    // During a replay the last step is not a cancelled wire's.
    if (m_updating)
        return;
    if (m_undoCount > 0) {
        // Takes off the newest step with everything in it, on the understanding that it belongs to
        // the wire being cancelled.
        m_undo->DeleteNode(m_undoCount - 1);
        --m_undoCount;
        --m_undoIndex;
    }
    // Needed also because m_undoStep may still point at the node just deleted; DropEmptySteps sets
    // it to the step at the new index or to null.
    CleanUndo();
}

// Runs one step back or forward. With doIt false it only tells whether that is possible, so a menu
// can ask without changing anything.
bool CGuiDoc::Undo(bool doIt, bool undo)
{
    if (IsEditBlocked())
        return false;
    // m_undoIndex is the last step in force. With three steps and index 1, undo takes back step 1
    // and redo replays step 2; at index 2 there is nothing to redo.
    if (undo ? m_undoIndex < 0 : !(m_undoCount >= 1 && m_undoIndex < m_undoCount - 1))
        return false;
    CSheet* sheet = m_sheets->GetSheet(-1);
    if (!doIt)
        return true;
    // Up to the last refresh below: the windows it reaches record nothing.
    const ui::CFlagHold replaying(m_updating);
    if (sheet)
        sheet->UnselectAll(nullptr);
    if (undo) {
        CXMLNode* step = m_undo->GetNode(m_undoIndex);
        if (!step)
            return false;
        // Records were made in the order of the changes, so they are taken back last first: an
        // object placed on a new sheet has to go before the sheet does. Redo runs first to last
        // for the same reason.
        for (int i = step->GetNodeCount() - 1; i >= 0; --i)
            UndoNode(step->GetNode(i), true);
        --m_undoIndex;
        // Besides removing empty steps, this points m_undoStep at the step that is now the last
        // one in force.
        DropEmptySteps(*this);
    } else {
        // Raised first, so that the index names the step being redone.
        ++m_undoIndex;
        CXMLNode* step = m_undo->GetNode(m_undoIndex);
        if (!step)
            return false;
        for (int i = 0; i < step->GetNodeCount(); ++i)
            UndoNode(step->GetNode(i), false);
    }
    // Fetched again because a record may have made another sheet active or deleted the one fetched
    // above.
    sheet = m_sheets->GetSheet(-1);
    if (sheet)
        sheet->m_pcts->DeleteRubberLines();
    if (m_cirWin)
        CirView()->UpdateSheetTab();
    if (sheet) {
        sheet->SelectSelectedCmp();
        sheet->SheetIsModified(true);
    }
    // Done once after the whole step, when all parameters are back, and before anything is drawn
    // from the results.
    CalculateFormulas(true);
    SetTranContMode(4);
    CmpModified();
    if (m_cirWin)
        CirView()->DrawCir();
    DocViews().ElemUpdate();
    DocViews().ElemUpdateCmpList();
    DocViews().VarUpdateList();
    return true;
}

// Replays one record in either direction. Undo first saves the present state, as a "redo" child or
// an attribute starting with "re", and then puts the old one back; redo reads what undo saved. A
// record whose sheet, object or component cannot be found is passed over.
void CGuiDoc::UndoNode(CXMLNode* record, bool undo)
{
    if (!record)
        return;
    // Recording left the node in store mode; the serialize calls below would otherwise write the
    // present state over the saved one.
    record->m_store = false;
    const std::string kind = record->m_name.str();

    // The record's sheet, made active.
    CSheet* sheet = nullptr;
    // Kinds that record no sheet give -1 here and a record made without one gives 0; both leave
    // the sheet null.
    const int sheetId = record->GetAttributeInt("sheet_id", -1);
    if (sheetId > 0) {
        CSheet* active = m_sheets->GetSheet(-1);
        if (active && active->m_id == sheetId) {
            sheet = active;
        } else {
            for (int i = 0; i < m_sheets->GetCount(); ++i)
                if (m_sheets->GetSheet(i)->m_id == sheetId) {
                    // Switching matters beyond this method: GuiDeleteSheet is given no sheet and
                    // goes by the active one.
                    m_sheets->m_active = i;
                    sheet = m_sheets->GetSheet(i);
                    break;
                }
        }
    }
    CCmps* cmps = m_doc->m_cmps;
    auto recordCmp = [&] { return cmps->GetCmp(record->GetAttributeInt("id", 0)); };
    // Uses the sheet without a test, so a branch may call it only after its own check for null.
    auto findPct = [&](CXMLNode* node) { return sheet->m_pcts->GetUndoId(node->GetAttributeInt("undo_id", 0)); };

    if (kind == "del_sel") {
        if (!sheet)
            return;
        if (undo) {
            ReadSelection(sheet, record);
            return;
        }
        if (CXMLNode* pcts = record->GetNode("Pcts", 0))
            for (int i = 0; i < pcts->GetNodeCount(); ++i) {
                // Each object is looked up afresh, because every deletion shifts the positions
                // behind it.
                const int at = sheet->m_pcts->GetUndoId(pcts->GetNode(i)->GetAttributeInt("undo_id", -1));
                if (at >= 0)
                    sheet->DeletePct(at);
            }
    } else if (kind == "del_pct") {
        if (!sheet)
            return;
        if (undo) {
            // The saved type picks the class to create; the object joins the list before its state
            // is read into it.
            if (CPct* pct = sheet->m_pcts->NewPct(record->GetAttribute("type", ""))) {
                sheet->m_pcts->AddPct(pct);
                // A symbol or net label comes back linked to its component.
                pct->SerializePct(record, cmps, true);
            }
            return;
        }
        const int at = findPct(record);
        if (at >= 0)
            sheet->DeletePct(at);
    } else if (kind == "new_pct") {
        if (!sheet)
            return;
        if (undo) {
            const int at = findPct(record);
            if (at < 0)
                return;
            CPct* pct = sheet->GetPct(at);
            // Written on the first undo only; after a redo the object is the same again, so later
            // undos use the copy already there.
            if (!record->GetNode("redo", 0)) {
                CXMLNode* redo = NewRedo(record);
                // Objects of types 4 and 5 go through the selection writer instead of being saved
                // alone. The "sel" mark tells redo which reader has to take them back.
                if (pct->GetPctType() == 4 || pct->GetPctType() == 5) {
                    redo->CreateAttributeBool("sel", true);
                    // Emptied before and after, so the saved selection holds this object alone and
                    // nothing stays selected.
                    sheet->m_pcts->Select(nullptr, nullptr, false, -1);
                    pct->m_selected = true;
                    WriteSelection(sheet, redo);
                    sheet->m_pcts->Select(nullptr, nullptr, false, -1);
                } else {
                    pct->SerializePct(redo, nullptr, true);
                }
                redo->m_store = false;
            }
            sheet->DeletePct(at);
            return;
        }
        CXMLNode* redo = record->GetNode("redo", 0);
        if (!redo)
            return;
        if (redo->GetAttributeBool("sel", false)) {
            ReadSelection(sheet, redo);
        } else if (CPct* pct = sheet->m_pcts->NewPct(redo->GetAttribute("type", ""))) {
            sheet->m_pcts->AddPct(pct);
            pct->SerializePct(redo, cmps, true);
        }
    } else if (kind == "edit_pct") {
        if (!sheet)
            return;
        const int at = findPct(record);
        if (at < 0)
            return;
        CPct* pct = sheet->GetPct(at);
        CXMLNode* source = record;
        if (undo) {
            // The present state has to be saved before the lines below overwrite the object with
            // the old one.
            if (!record->GetNode("redo", 0)) {
                CXMLNode* redo = NewRedo(record);
                if (pct->m_cmp)
                    redo->CreateAttributeInt("view", pct->m_cmp->m_view);
                pct->SerializePct(redo, cmps, true);
                redo->m_store = false;
            }
        } else {
            source = record->GetNode("redo", 0);
            if (!source)
                return;
        }
        if (pct->m_cmp)
            pct->m_cmp->m_view = source->GetAttributeInt("view", 0);
        pct->SerializePct(source, cmps, true);
    } else if (kind == "newl_sheet") {
        if (undo) {
            if (!sheet)
                return;
            if (!record->GetNode("redo", 0)) {
                // The sheet may have been filled since it was added, so all of it is kept before
                // it is deleted.
                WriteSheet(sheet, NewRedo(record));
                record->GetNode("redo", 0)->m_store = false;
            }
            GuiDeleteSheet(true, true);
            return;
        }
        CXMLNode* redo = record->GetNode("redo", 0);
        CSheet* added = m_sheets->NewSheet();
        if (!added)
            return;
        // The sheet gets its old number back. Other records name their sheet by it, and with a
        // fresh number they would find none.
        added->m_id = sheetId;
        if (redo)
            ReadSheet(added, redo);
        if (m_cirWin)
            CirView()->UpdateSheetTab();
        return;
    } else if (kind == "del_sheet") {
        if (undo) {
            // Back at the end of the tabs, with its identity.
            CSheet* added = m_sheets->NewSheet();
            if (!added)
                return;
            // The old number is restored here too, so that earlier steps can still find the sheet.
            added->m_id = sheetId;
            ReadSheet(added, record);
            if (m_cirWin)
                CirView()->UpdateSheetTab();
            return;
        }
        // Nothing is saved for a later undo, since the record has held the whole sheet from the
        // time it was first deleted.
        if (sheet)
            GuiDeleteSheet(true, true);
        return;
    } else if (kind == "rename_sheet") {
        if (!sheet)
            return;
        if (undo) {
            // Set on every undo, so redo brings back the name that was in use just before the
            // undo.
            record->SetAttribute("rename", sheet->m_name);
            sheet->m_name = record->GetAttribute("name", "");
            return;
        }
        sheet->m_name = record->GetAttribute("rename", "");
    } else if (kind == "edit_cmp") {
        CCmp* cmp = recordCmp();
        if (!cmp)
            return;
        CXMLNode* source = record;
        if (undo) {
            if (!record->GetNode("redo", 0)) {
                cmp->SerializeCmp(NewRedo(record), false, true);
                record->GetNode("redo", 0)->m_store = false;
            }
        } else {
            source = record->GetNode("redo", 0);
            if (!source)
                return;
        }
        source->m_store = false;
        // Of the saved component only the custom element part is put back, and only while the
        // component still has one. UpdateCustom then brings the component in line with it.
        if (CXMLNode* custom = source->GetNode("Custom", 0); custom && cmp->m_custom) {
            cmp->m_custom->SerializeCustomElemType(custom);
            cmp->UpdateCustom();
        }
    } else if (kind == "model_cmp") {
        CCmp* cmp = recordCmp();
        if (!cmp)
            return;
        if (undo) {
            // Stored as text and read back as a number by the redo branch.
            record->SetAttribute("remodel", AnsiString(cmp->m_model));
            cmp->m_model = record->GetAttributeInt("model", 0);
        } else {
            cmp->m_model = record->GetAttributeInt("remodel", 0);
        }
        m_doc->UpdateGroup(cmp);
    } else if (kind == "45_on" || kind == "45_off") {
        if (!sheet)
            return;
        const int at = findPct(record);
        CPct* pct = at >= 0 ? sheet->GetPct(at) : nullptr;
        if (!pct || !pct->m_cmp)
            return;
        // Undo reverses the meaning of the kind: redoing "45_on" or undoing "45_off" gives true
        // and code 15; the other two cases give false and code 16.
        const bool on = (kind == "45_on") != undo;
        pct->m_cmp->CalcFunc(nullptr, on ? 15 : 16, 0);
    } else if (kind == "rename_cmp") {
        CCmp* cmp = recordCmp();
        if (!cmp)
            return;
        if (undo) {
            // The name in use is noted first, then the old one goes in through RenameCmpName, not
            // by plain assignment.
            record->SetAttribute("rename", cmp->m_name);
            RenameCmpName(cmp, record->GetAttribute("name", ""));
            return;
        }
        RenameCmpName(cmp, record->GetAttribute("rename", ""));
    } else if (kind == "rename_description") {
        CCmp* cmp = recordCmp();
        if (!cmp)
            return;
        if (undo) {
            record->SetAttribute("redescr", cmp->m_descr);
            cmp->m_descr = record->GetAttribute("descr", "");
        } else {
            cmp->m_descr = record->GetAttribute("redescr", "");
        }
        if (m_cirWin)
            CirView()->DrawCir();
        return;
    } else if (kind == "param_cmp") {
        CCmp* cmp = recordCmp();
        CParam* list = cmp ? cmp->GetParamsList() : nullptr;
        if (!list)
            return;
        CParam* param = nullptr;
        if (cmp->IsVariable()) {
            // A variable has its value in the first entry of the list, so no name is compared.
            param = list;
        } else {
            const AnsiString name = record->GetAttribute("param", "");
            // The list ends at the entry whose name is null; names are compared without regard to
            // case.
            for (CParam* p = list; p->m_name; ++p)
                if (name.AnsiCompareIC(p->m_name) == 0) {
                    param = p;
                    break;
                }
        }
        if (param && param->m_ptr) {
            if (param->m_kind == pkFormula) {
                auto* f = static_cast<CFormula*>(param->m_ptr);
                if (undo) {
                    // The order is vital: the present formula is written under "revalue" in store
                    // mode, and only then is the old one read into the same object. The other way
                    // round, redo would find the old formula.
                    record->m_store = true;
                    record->SerializeFormula("revalue", f);
                    record->m_store = false;
                    record->SerializeFormula("value", f);
                } else {
                    record->SerializeFormula("revalue", f);
                }
            } else if (param->m_kind == pkCode) {
                auto* code = static_cast<AnsiString*>(param->m_ptr);
                if (undo) {
                    record->SetAttribute("revalue", *code);
                    *code = record->GetAttribute("value", "");
                } else {
                    *code = record->GetAttribute("revalue", "");
                }
            } else {
                if (undo)
                    record->SetAttribute("revalue", param->GetParamText(true));
                bool ok = true;
                param->SetParamText(record->GetAttribute(undo ? "value" : "revalue", ""), m_doc, ok, nullptr);
            }
            // The attribute is there only when the parameter had a table at recording time. The
            // fields then change sides in the same way as the value.
            if (CPWL* pwl = record->AttributeExists("pwlf") ? cmp->GetParamPWL(param) : nullptr) {
                if (undo) {
                    record->SetAttribute("repwlf", pwl->m_approx_text);
                    record->SetAttributeInt("repwlm", pwl->m_approx_mode);
                }
                pwl->m_approx_text = record->GetAttribute(undo ? "pwlf" : "repwlf", "");
                pwl->m_approx_mode = record->GetAttributeInt(undo ? "pwlm" : "repwlm", 0);
            }
            if (!cmp->IsVariable())
                SelectCmp(cmp->m_id, true);
        }
        m_doc->UpdateGroup(cmp);
    } else if (kind == "new_var") {
        if (undo) {
            CCmp* cmp = recordCmp();
            if (!cmp)
                return;
            if (!record->GetNode("redo", 0)) {
                cmp->SerializeCmp(NewRedo(record), false, true);
                record->GetNode("redo", 0)->m_store = false;
            }
            // The variable is deleted by its number only after the "redo" child holds its state.
            cmps->DeleteCmp(cmp->m_id);
            return;
        }
        CXMLNode* redo = record->GetNode("redo", 0);
        if (!redo)
            return;
        CCmp* v = CElemSet::NewVariable();
        if (!v)
            return;
        cmps->Add(v);
        v->SerializeCmp(redo, false, true);
        // Arranged after the state is read, so that the order is made from the restored variable
        // and not from a blank one.
        cmps->ArrangeCmps();
    } else if (kind == "del_var") {
        if (undo) {
            CCmp* v = CElemSet::NewVariable();
            if (!v)
                return;
            cmps->Add(v);
            // The record itself holds the full state from before the deletion, so undo needs no
            // "redo" child.
            v->SerializeCmp(record, false, true);
            cmps->ArrangeCmps();
            return;
        }
        if (recordCmp())
            cmps->DeleteCmp(record->GetAttributeInt("id", 0));
    } else if (kind == "set_group") {
        CCmp* cmp = recordCmp();
        if (!cmp)
            return;
        if (undo) {
            record->SetAttribute("regroup", cmp->m_group);
            // Emptied before the read, so that the later group does not linger should the saved
            // state hold none.
            cmp->m_group = AnsiString();
            cmp->SerializeCmp(record, false, true);
            return;
        }
        SetGroup(cmp, record->GetAttribute("regroup", ""), true);
    } else if (kind == "rename_group") {
        CCmp* cmp = recordCmp();
        if (!cmp)
            return;
        if (undo) {
            record->SetAttribute("regroup", cmp->m_group);
            cmp->m_group = record->GetAttribute("group", "");
            return;
        }
        cmp->m_group = record->GetAttribute("regroup", "");
    } else if (kind == "renumber") {
        if (undo) {
            // The present names are written beside the old ones first. Each child then has both
            // "name" and "rename", and Renumber is told which of them to apply. Components that no
            // longer exist are skipped.
            for (int i = 0; i < record->GetNodeCount(); ++i) {
                CXMLNode* n = record->GetNode(i);
                if (CCmp* cmp = cmps->GetCmp(n->GetAttributeInt("id", 0)))
                    n->SetAttribute("rename", cmp->m_name);
            }
            Renumber(0, 0, record, "name");
        } else {
            Renumber(0, 0, record, "rename");
        }
    }
    // Redo ends with nothing selected. After an undo the selection is left as it is, for
    // SelectSelectedCmp in Undo to pick up.
    if (!undo && sheet)
        sheet->UnselectAll(nullptr);
}
