// Renaming and renumbering components. Every reference to a component in
// the document's texts is first rewritten into the id form, then the names
// change, then the id forms are written back with the new names.
#include "GuiDoc.h"

#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocViews.h"
#include "FormulaValue.h"
#include "Param.h"
#include "Pct.h"
#include "Pcts.h"
#include "RefText.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"
#include "xml.h"

#include <string>

namespace {

constexpr int kSymbolPct = 4;

// Names such as R12: a letter, then digits only.
bool IsNumericName(const AnsiString& name)
{
    const std::string& s = name.str();
    if (s.size() < 2 || !is_letter(static_cast<unsigned char>(s[0])))
        return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!is_digit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// A new name of the component's letter; "X" when that letter cannot begin
// a name, so that no component is left with an invalid one.
AnsiString NewNameFor(CCmps* cmps, CCmp* cmp)
{
    char letter = cmp->GetLetter();
    if (is_valid_name(AnsiString(letter).c_str()) < 0)
        letter = 'X';
    return cmps->GetNewName(letter);
}

// Whether a lies before b in the numbering order: rows first for order 0,
// columns first for order 1.
bool ComesBefore(const TPoint& a, const TPoint& b, int order)
{
    if (order == 1)
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

// One sheet: the unnamed components of its symbols get the first free
// names of their letters, letter by letter in the order their first
// symbols come, each letter's symbols by position.
void NumberSheet(CCmps* cmps, CPcts* pcts, int order)
{
    auto unnamed = [](CPct* pct) {
        return pct && pct->GetPctType() == kSymbolPct && pct->m_cmp && pct->m_cmp->m_name.IsEmpty();
    };
    for (;;) {
        CPct* first = nullptr;
        for (int i = 0; i < pcts->GetSize() && !first; ++i)
            if (unnamed(pcts->GetAt(i)))
                first = pcts->GetAt(i);
        if (!first)
            return;
        const char letter = first->m_cmp->GetLetter();
        CPct* best = nullptr;
        TPoint bestAt{0, 0};
        for (int i = 0; i < pcts->GetSize(); ++i) {
            CPct* pct = pcts->GetAt(i);
            if (!unnamed(pct) || pct->m_cmp->GetLetter() != letter)
                continue;
            const TPoint at = pct->GetBodyCenter(true);
            // Of two at one point, the later in the sheet's order.
            if (!best || !ComesBefore(bestAt, at, order)) {
                best = pct;
                bestAt = at;
            }
        }
        best->m_cmp->m_name = NewNameFor(cmps, best->m_cmp);
    }
}

}  // namespace

bool CGuiDoc::RenameCmp(CCmp* cmp, const AnsiString& newName)
{
    if (cmp) {
        StartUndo();
        AddUndo("rename_cmp", cmp, nullptr);
        RenameCmpName(cmp, newName);
        CalculateFormulas(false);
        Modified();
    }
    return true;
}

void CGuiDoc::RenameCmpName(CCmp* cmp, const AnsiString& newName)
{
    if (!cmp)
        return;
    ChangeAllRefToIdDoc(true);
    cmp->m_name = newName;
    if (ChangeAllRefToIdDoc(false)) {
        NewTrace(true);
        NewTrace(false);
    }
    SetTranContMode(4);
    m_doc->m_cmps->ArrangeCmps();
    if (m_cirWin)
        CirView()->DrawCir();
}

bool CGuiDoc::RenameDescription(CCmp* cmp, const AnsiString& text)
{
    if (cmp) {
        StartUndo();
        AddUndo("rename_description", cmp, nullptr);
        RenameDescriptionName(cmp, text);
        Modified();
    }
    return true;
}

void CGuiDoc::RenameDescriptionName(CCmp* cmp, const AnsiString& text)
{
    if (!cmp)
        return;
    cmp->m_descr = text;
    if (m_cirWin)
        CirView()->DrawCir();
}

void CGuiDoc::Renumber(int order, int numericOnly, CXMLNode* record, const AnsiString& attribute)
{
    CCmps* cmps = m_doc->m_cmps;
    ChangeAllRefToIdDoc(true);
    if (!record) {
        StartUndo();
        AddUndo("renumber", nullptr, nullptr);
        for (int i = 0; i < cmps->GetCount(); ++i) {
            CCmp* cmp = cmps->GetAt(i);
            if (cmp->IsLabel() || cmp->IsVariable())
                continue;
            if (numericOnly == 0 || IsNumericName(cmp->m_name))
                cmp->m_name = AnsiString();
        }
        for (int s = 0; s < m_sheets->GetCount(); ++s)
            if (CSheet* sheet = m_sheets->GetSheet(s))
                NumberSheet(cmps, sheet->m_pcts, order);
    } else {
        for (int i = 0; i < record->GetNodeCount(); ++i) {
            CXMLNode* n = record->GetNode(i);
            if (!n || n->m_name != "n")
                continue;
            if (CCmp* cmp = cmps->GetCmp(n->GetAttributeInt("id", 0)))
                cmp->m_name = n->GetAttribute(attribute, "");
        }
    }
    // A component without a symbol on any sheet gets a unique valid name of
    // its letter rather than a shared invalid one, and gets it before the
    // references are written back, which would otherwise lose them.
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->m_name.IsEmpty())
            cmp->m_name = NewNameFor(cmps, cmp);
    }
    // The rewrite back also rebuilds the component traces from the names.
    ChangeAllRefToIdDoc(false);
    cmps->ArrangeCmps();
    NewTrace(true);
    NewTrace(false);
    SetTranContMode(4);
    if (m_cirWin)
        CirView()->DrawCir();
    Modified();
}

bool CGuiDoc::ChangeAllRefToIdDoc(bool toId)
{
    ChangeAllCmpsRefToId(toId);
    AnsiString& trigger = m_doc->pause_trigger_f;
    trigger = toId ? ChangeRefToId(trigger, false) : ChangeIdToRef(trigger);
    const bool tran = ChangeAllTracesRefToId(m_doc->m_tran, toId);
    const bool freq = ChangeAllTracesRefToId(m_doc->m_freq, toId);
    DocViews().ChangeAllRefToIdScript(toId);
    return !toId && (tran || freq);
}

void CGuiDoc::ChangeAllCmpsRefToId(bool toId)
{
    CCmps* cmps = m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        // The rows are shared by all components of a type: used at once.
        CParam* params = cmps->GetAt(i)->GetParamsList();
        if (!params)
            continue;
        for (CParam* p = params; p->m_name; ++p) {
            if (!p->m_ptr)
                continue;
            if (p->m_kind == pkFormula) {
                auto* f = static_cast<CFormula*>(p->m_ptr);
                if (f->IsFormula())
                    f->m_formula = toId ? ChangeRefToId(f->m_formula, false) : ChangeIdToRef(f->m_formula);
            } else if (p->m_kind == 2) {
                auto* text = static_cast<AnsiString*>(p->m_ptr);
                *text = toId ? ChangeRefToId(*text, true) : ChangeIdToRef(*text);
            }
        }
    }
}

AnsiString CGuiDoc::ChangeRefToId(const AnsiString& text, bool keepBareNames)
{
    return RefToId(m_doc->m_cmps, text, keepBareNames);
}

AnsiString CGuiDoc::ChangeIdToRef(const AnsiString& text)
{
    return IdToRef(m_doc->m_cmps, text);
}

bool CGuiDoc::ChangeAllTracesRefToId(CTran* store, bool toId)
{
    if (!store || !store->m_traces)
        return false;
    bool rebuilt = false;
    store->Lock();
    CTraces* traces = store->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        const bool expression = (t->m_type == ttFunction || t->m_type == ttMath) && t->m_cmpId == 0;
        if (toId) {
            if (expression)
                t->m_calcExpr = ChangeRefToId(t->m_expr, false);
        } else if (expression) {
            t->m_expr = ChangeIdToRef(t->m_calcExpr);
        } else if (t->m_cmpId > 0) {
            if (CCmp* cmp = m_doc->m_cmps->GetCmp(t->m_cmpId)) {
                t->SetTraceExpr(cmp->m_name);
                rebuilt = true;
            }
        }
    }
    store->Unlock();
    return rebuilt;
}
