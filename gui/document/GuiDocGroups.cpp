// Named groups of components of one type that share their parameters.
#include "GuiDoc.h"

#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocViews.h"
#include "Modal.h"
#include "Pct.h"
#include "Pcts.h"
#include "QtText.h"
#include "Sheet.h"
#include "Sheets.h"

#include <vector>
#include <QComboBox>

// Lets the user name the group of cmp and applies the choice through SetGroup. An encrypted
// component or a cancelled dialog changes nothing and still returns true; false is left for a null
// cmp or a name SetGroup refuses.
bool CGuiDoc::GroupCmp(CCmp* cmp)
{
    if (!cmp)
        return false;
    if (cmp->m_encrypted || cmp->m_encrypt)
        return true;
    // The groups of components of this type, offered once each.
    std::vector<AnsiString> names;
    CCmps* cmps = m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* c = cmps->GetAt(i);
        if (c->m_type_no == cmp->m_type_no)
            names.push_back(c->m_group);
    }
    AnsiString proposal = cmp->m_group;
    // Counts up to the first unused name: if Group1 and Group2 have members, Group3 is proposed. A
    // component already in a group keeps its name as the proposal.
    for (int n = 1; proposal.IsEmpty(); ++n)
        if (!FindGroup("Group" + AnsiString(n)))
            proposal = "Group" + AnsiString(n);
    AnsiString text;
    const int result = DocViews().GroupModal("Group " + cmp->m_name, names, proposal, text);
    if (result == ui::mrYes) {
        DocViews().CirSettingsModal(this, 3);
        return true;
    }
    if (result != ui::mrOk)
        return true;
    StartUndo();
    // Recorded before SetGroup changes the component, so that undo has the old state.
    AddUndo(text.IsEmpty() ? "rename_group" : "set_group", cmp, nullptr);
    return SetGroup(cmp, text, false);
}

// A component that joins an existing group takes over the parameters of its first member, not the
// other way round. A group of another type is refused with an error and cmp stays unchanged. quiet
// leaves out redraw and recalculation.
bool CGuiDoc::SetGroup(CCmp* cmp, const AnsiString& name, bool quiet)
{
    if (name.IsEmpty()) {
        cmp->m_group = AnsiString();
        cmp->m_group_ic = false;
        return true;
    }
    CCmp* member = FindGroup(name);
    // If cmp itself is the member found, neither branch applies and it keeps its parameters.
    if (member && member != cmp) {
        if (member->m_type_no != cmp->m_type_no) {
            SetGuiDocError(name + " : group name is used by different type of component");
            return false;
        }
        cmp->CopyGroupParams(member, member->m_group_ic);
        cmp->m_group = name;
        cmp->m_group_ic = member->m_group_ic;
    } else if (!member) {
        cmp->m_group = name;
        cmp->m_group_ic = false;
    }
    if (!quiet) {
        Modified();
        if (m_cirWin)
            CirView()->DrawCir();
        CalculateFormulas(false);
        SetTranContMode(4);
    }
    return true;
}

CCmp* CGuiDoc::FindGroup(const AnsiString& name)
{
    // Components without a group have an empty m_group, so an empty name must not match them.
    if (name.IsEmpty())
        return nullptr;
    for (int i = 0; i < m_doc->m_cmps->GetCount(); ++i)
        if (m_doc->m_cmps->GetAt(i)->m_group == name)
            return m_doc->m_cmps->GetAt(i);
    return nullptr;
}

int CGuiDoc::GetGroupCount(const AnsiString& name)
{
    if (name.IsEmpty())
        return 0;
    int n = 0;
    for (int i = 0; i < m_doc->m_cmps->GetCount(); ++i)
        n += m_doc->m_cmps->GetAt(i)->m_group == name ? 1 : 0;
    return n;
}

void CGuiDoc::SelectGroup(const AnsiString& name)
{
    CSheet* sheet = m_sheets->GetSheet(-1);
    if (!sheet)
        return;
    for (int i = 0; i < sheet->m_pcts->GetSize(); ++i) {
        CPct* p = sheet->GetPct(i);
        if (!p->m_cmp)
            continue;
        // An empty name deselects the components; elements without one keep their selection.
        const bool in = !name.IsEmpty() && p->m_cmp->m_group == name;
        if (p->m_selected != in) {
            p->m_selected = in;
            sheet->DrawSheet(nullptr, i, true);
        }
    }
}
