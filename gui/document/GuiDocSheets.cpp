// The document's small commands over variables, sheets and the selection.
#include "GuiDoc.h"

#include "CirTools.h"
#include "CirView.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "DocForm.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "Modal.h"
#include "Pct.h"
#include "Pcts.h"
#include "Sheet.h"
#include "xml.h"
#include "Sheets.h"
#include "Utils.h"

#include <QLineEdit>

namespace {

// "Sheet%d" with the smallest number no sheet bears.
AnsiString FreeSheetName(CSheets* sheets)
{
    // Some number is always free, since the sheets are finite. With Sheet1 and Sheet3 present the
    // result is Sheet2.
    for (int n = 1;; ++n) {
        const AnsiString name = "Sheet" + AnsiString(n);
        bool used = false;
        for (int i = 0; i < sheets->GetCount() && !used; ++i)
            used = sheets->GetSheet(i)->m_name == name;
        if (!used)
            return name;
    }
}

// Strips spaces only, not tabs or line breaks. Text of nothing but spaces becomes empty, which the
// sheet commands refuse as a name.
AnsiString Trimmed(const AnsiString& text)
{
    const std::string& s = text.str();
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return AnsiString();
    const size_t last = s.find_last_not_of(' ');
    return AnsiString(s.substr(first, last - first + 1).c_str());
}

}  // namespace

// ---- variables ---------------------------------------------------------------------

int CGuiDoc::AddVariable(const AnsiString& name)
{
    // A negative id means that no variable was added, so nothing is recorded or marked as
    // modified. The undo entry follows the creation because it needs the new component.
    const int id = m_doc->m_cmps->AddVariable(name);
    if (id < 0)
        return -1;
    m_doc->m_cmps->CalculateFormulas();
    SetTranContMode(4);
    StartUndo();
    AddUndo("new_var", m_doc->m_cmps->GetCmp(id), nullptr);
    Modified();
    UpdatePictVars();
    if (m_cirWin)
        CirView()->DrawCir();
    return id;
}

void CGuiDoc::RemoveVariable(CCmp* variable)
{
    if (!variable)
        return;
    StartUndo();
    // The entry is recorded while the component still exists; after DeleteCmp the pointer must not
    // be used.
    AddUndo("del_var", variable, nullptr);
    m_doc->m_cmps->DeleteCmp(variable->m_id);
    VariablesRemoved();
}

void CGuiDoc::DeleteVariables()
{
    StartUndo();
    CCmps* cmps = m_doc->m_cmps;
    // Variables sort last.
    while (cmps->GetCount() > 0 && cmps->GetAt(cmps->GetCount() - 1)->IsVariable()) {
        // Taking the last component each time keeps the indexes valid while the list shrinks, and
        // the loop ends at the first one that is not a variable. A single StartUndo covers them
        // all.
        CCmp* v = cmps->GetAt(cmps->GetCount() - 1);
        AddUndo("del_var", v, nullptr);
        cmps->DeleteCmp(v->m_id);
    }
    VariablesRemoved();
}

void CGuiDoc::VariablesRemoved()
{
    CalculateFormulas(false);
    Modified();
    CmpModified();
    SetTranContMode(4);
    UpdatePictVars();
    if (m_cirWin)
        CirView()->DrawCir();
}

bool CGuiDoc::CalculateFormulas(bool force)
{
    // The formulas are recalculated in every case. An invalid one only holds back the refresh of
    // the views and the true result, and force overrides that.
    m_doc->m_cmps->CalculateFormulas();
    if (!force && m_doc->m_cmps->HasInvalidFormula())
        return false;
    DocViews().ShownParamsAgain();
    UpdatePictVars();
    if (m_cirWin)
        CirView()->DrawCir();
    return true;
}

// ---- sheets --------------------------------------------------------------------------

bool CGuiDoc::IsEditBlocked()
{
    // Editing is refused while a script or simulation runs, and also while the active sheet's
    // cursor holds an element that is not yet placed. Index -1 asks for the active sheet.
    if (IsScriptRunning() || IsSimRunning(-1))
        return true;
    CSheet* active = m_sheets->GetSheet(-1);
    return active && active->m_curs->m_elem;
}

int CGuiDoc::GetSheetCount() const
{
    return m_sheets->GetCount();
}

CSheet* CGuiDoc::GetSheet(int index) const
{
    return m_sheets->GetSheet(index);
}

int CGuiDoc::GetActiveSheetIndex() const
{
    return m_sheets->m_active;
}

bool CGuiDoc::GuiInsertSheet(bool doIt)
{
    // With doIt false the sheet commands only answer whether they are possible now, without a
    // dialog or a change. The tests therefore come before the doIt check.
    if (IsEditBlocked())
        return false;
    if (!doIt)
        return true;
    AnsiString typed;
    if (DocViews().RenameModal("Sheet", "Add new sheet", "Enter sheet name:", FreeSheetName(m_sheets), typed) != ui::mrOk)
        return false;
    const AnsiString name = Trimmed(typed);
    if (name.IsEmpty())
        return false;
    m_sheets->AddSheet(name);
    StartUndo();
    AddUndo("newl_sheet", nullptr, nullptr);
    // Closing must ask before a new sheet is lost.
    Modified();
    if (m_cirWin)
        CirView()->UpdateSheetTab();
    return true;
}

bool CGuiDoc::GuiDeleteSheet(bool doIt, bool noUndo)
{
    // The last sheet cannot be deleted, so the document keeps at least one.
    if (IsEditBlocked() || m_sheets->GetCount() < 2 || !m_sheets->GetSheet(-1))
        return false;
    if (!doIt)
        return true;
    if (!noUndo) {
        StartUndo();
        // The entry must precede DeleteSheet, while the sheet's content is still there to record.
        AddUndo("del_sheet", nullptr, nullptr);
    }
    m_sheets->DeleteSheet();
    if (m_cirWin)
        CirView()->UpdateSheetTab();
    CalculateFormulas(false);
    Modified();
    CmpModified();
    DocViews().ElemUpdate();
    SetTranContMode(4);
    return true;
}

bool CGuiDoc::GuiRenameSheet(bool doIt)
{
    CSheet* active = m_sheets->GetSheet(-1);
    if (IsEditBlocked() || !active)
        return false;
    if (!doIt)
        return true;
    AnsiString typed;
    if (DocViews().RenameModal("Sheet", "Rename sheet " + active->m_name, "Enter new sheet name:", active->m_name, typed) !=
        ui::mrOk)
        return false;
    const AnsiString name = Trimmed(typed);
    if (name.IsEmpty())
        return false;
    StartUndo();
    // Recorded before the name changes, so that the old one can be restored.
    AddUndo("rename_sheet", nullptr, nullptr);
    active->m_name = name;
    if (m_cirWin)
        CirView()->UpdateSheetTab();
    Modified();
    return true;
}

bool CGuiDoc::GuiCopySheet(bool doIt)
{
    // Unlike the commands that alter sheets, copying is allowed while the cursor holds an element,
    // so IsEditBlocked is not used.
    if (IsScriptRunning() || IsSimRunning(-1))
        return false;
    CSheet* active = m_sheets->GetSheet(-1);
    return active && active->CopySheet(doIt);
}

bool CGuiDoc::GuiPasteSheet(bool doIt)
{
    if (IsEditBlocked())
        return false;
    // A cheap look at the start of the clipboard decides whether pasting is possible, before the
    // whole text is parsed. The tag is expected after one leading character: 1 + 9 gives the
    // minimum of 10, which also keeps compare within the string.
    const std::string head = ui::GetClipboardText().str().substr(0, 30);
    if (head.size() < 10 || head.compare(1, 9, "ZQ9_sheet") != 0)
        return false;
    if (!doIt)
        return true;
    CXMLNode root("ZQ9_sheet");
    if (!ParseClipboardTree("ZQ9_sheet", root) || !PasteAllowed(this, root))
        return false;
    CSheet* sheet = m_sheets->NewSheet();
    if (!sheet)
        return false;
    sheet->PasteSheet(root);
    // A pasted sheet whose name another sheet bears gets the first free one: pasting Sheet1 beside
    // Sheet1 and Sheet2 gives Sheet3. A name not in use is kept.
    for (int i = 0; i < m_sheets->GetCount(); ++i) {
        CSheet* other = m_sheets->GetSheet(i);
        if (other != sheet && other->m_name == sheet->m_name) {
            sheet->m_name = AnsiString();
            sheet->m_name = FreeSheetName(m_sheets);
            break;
        }
    }
    StartUndo();
    AddUndo("newl_sheet", nullptr, nullptr);
    Modified();
    if (m_cirWin)
        CirView()->UpdateSheetTab();
    SetTranContMode(4);
    return true;
}

int CGuiDoc::CountLabels(int componentId)
{
    int n = 0;
    // Counts over all sheets, since one component can have labels on several of them.
    for (int i = 0; i < m_sheets->GetCount(); ++i)
        n += m_sheets->GetSheet(i)->m_pcts->GetCount(5, componentId);
    return n;
}

// ---- selection and finding -----------------------------------------------------------

bool CGuiDoc::DeleteSelected(bool doIt)
{
    if (IsScriptRunning() || IsSimRunning(-1))
        return false;
    CSheet* sheet = m_sheets->GetSheet(-1);
    if (!sheet)
        return false;
    // An element held by the cursor takes precedence: key 27 goes to the sheet and the selection
    // is left alone.
    if (sheet->m_curs->m_elem) {
        if (doIt)
            sheet->Key(nullptr, 27);
        return true;
    }
    if (!doIt)
        return sheet->m_pcts->GetSelectedCount() > 0;
    sheet->DeleteSelected();
    if (m_cirWin)
        CirView()->DrawCir();
    return true;
}

CCmp* CGuiDoc::GetOneSelectedCmp()
{
    CSheet* sheet = m_sheets->GetSheet(-1);
    // The index is -1 without an active sheet, so the sheet is dereferenced only when it exists.
    const int i = sheet ? sheet->m_pcts->GetSelectedElemLabel() : -1;
    return i >= 0 ? sheet->GetPct(i)->m_cmp : nullptr;
}

void CGuiDoc::FindCmp(int componentId)
{
    const int active = m_sheets->m_active;
    CSheet* activeSheet = m_sheets->GetSheet(-1);
    const TPoint c = activeSheet ? activeSheet->m_curs->m_p : TPoint{};
    int targetSheet = -1;
    CPct* target = nullptr;
    // A label is accepted only after one on the active sheet has been met exactly at the cursor;
    // other symbols are accepted at once. As the cursor is moved to each find, repeated calls step
    // through a component's labels.
    bool seeking = true;
    for (int s = 0; s < m_sheets->GetCount() && !target; ++s) {
        CPcts* pcts = m_sheets->GetSheet(s)->m_pcts;
        for (int i = 0; i < pcts->GetSize() && !target; ++i) {
            CPct* p = pcts->GetAt(i);
            if (!p->m_cmp || p->m_id != componentId)
                continue;
            const bool label = p->GetPctType() == 5;
            if (s == active) {
                if (!seeking || !label) {
                    target = p;
                } else {
                    const TPoint centre = p->GetBodyCenter(false);
                    if (centre.x == c.x && centre.y == c.y)
                        seeking = false;
                }
            } else if (!seeking || !label) {
                target = p;
            }
            if (target)
                targetSheet = s;
        }
    }
    // Nothing followed the label at the cursor, or none was there, so the search wraps to the
    // first match. With labels A, B and C on one sheet and the cursor on C, this finds A.
    for (int s = 0; s < m_sheets->GetCount() && !target; ++s) {
        CPcts* pcts = m_sheets->GetSheet(s)->m_pcts;
        for (int i = 0; i < pcts->GetSize() && !target; ++i) {
            CPct* p = pcts->GetAt(i);
            if (p->m_cmp && p->m_id == componentId) {
                target = p;
                targetSheet = s;
            }
        }
    }
    if (!target)
        return;
    if (targetSheet != active) {
        m_sheets->m_active = targetSheet;
        if (m_cirWin)
            CirView()->UpdateSheetTab();
    }
    CSheet* sheet = m_sheets->GetSheet(targetSheet);
    // The new cursor position is also the starting point from which the next call looks for a
    // further label.
    sheet->m_curs->m_p = target->GetBodyCenter(false);
    sheet->CursToCenter();
    for (int i = 0; i < sheet->m_pcts->GetSize(); ++i)
        if (sheet->GetPct(i) == target)
            sheet->Select(nullptr, true, i);
    if (m_cirWin) {
        CirView()->Form()->show();
        CirView()->DrawCir();
    }
}

void CGuiDoc::SetDisplayMode(int mode)
{
    // A negative mode steps through 0 to 3 and wraps: from 3, (3 + 1) % 4 gives 0. Other values
    // are taken as they are.
    m_displayMode = mode < 0 ? (m_displayMode + 1) % 4 : mode;
    if (m_cirWin)
        CirView()->DrawCir();
}

void CGuiDoc::ExecuteCirTools(SCirTools* request)
{
    StartUndo();
    for (int i = 0; i < m_doc->m_cmps->GetCount(); ++i)
        m_doc->m_cmps->GetAt(i)->CirTools(request);
    // The elements record nothing: these changes are not undone.
    CleanUndo();
    CalculateFormulas(false);
    if (m_cirWin)
        CirView()->DrawCir();
    Modified();
    SetTranContMode(4);
}

bool CGuiDoc::HTTPEnableCmp(const AnsiString& name, bool enable)
{
    // The document's own list only: a path into a subcircuit names an inner
    // component that has no drawing objects here.
    CCmp* cmp = m_doc->m_cmps->GetCmp(name);
    if (!cmp)
        return false;
    // A component may be drawn by several objects on several sheets, so each one that points to it
    // gets the flag.
    for (int s = 0; s < m_sheets->GetCount(); ++s) {
        CPcts* pcts = m_sheets->GetSheet(s)->m_pcts;
        for (int i = 0; i < pcts->GetSize(); ++i)
            if (pcts->GetAt(i)->m_cmp == cmp)
                pcts->GetAt(i)->m_disabled = !enable;
    }
    if (m_cirWin)
        CirView()->DrawCir();
    return true;
}

void CGuiDoc::SetGuiDocError(const AnsiString& text)
{
    if (text.IsEmpty())
        return;
    // Errors gather one per line: "a" and then "b" give a two-line text. Empty text is ignored and
    // so adds no blank line.
    if (!m_error.IsEmpty())
        m_error += "\n";
    m_error += text;
}
