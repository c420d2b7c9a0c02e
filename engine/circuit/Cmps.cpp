/*
 * Keeps the components of one schematic or subcircuit in a list it owns, sorted for display and
 * numbered by id, and finds them by id, name or path. A path is cut by parse_name into a first
 * part, looked up here, and a rest, which is a parameter, a variable or a name inside a
 * subcircuit, where the same lookup runs again on the nested list. New components, whether made
 * here or read from XML, enter through Add and are then ordered by ArrangeCmps. The remaining code
 * walks the whole list to settle formulas, renumber nodes, save and restore them, and collect
 * initial conditions.
 */
#include "Cmps.h"

#include "Cmp.h"
#include "DocBase.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

CCmps::CCmps(CDocBase* doc) : m_doc(doc), m_elemset(&ElemSet), m_list(new TList) {}

CCmps::~CCmps()
{
    // Has to run before the list object goes, since it walks m_list to free the components.
    ClearCmps();
    delete m_list;
}

void CCmps::ClearCmps()
{
    for (int i = 0; i < m_list->Count(); ++i)
        delete static_cast<CCmp*>(m_list->Items[i]);
    m_list->Clear();
}

bool CCmps::IsEmpty() const
{
    return m_list->Count() == 0;
}

int CCmps::GetCount() const
{
    return m_list->Count();
}

CCmp* CCmps::GetAt(int i) const
{
    return static_cast<CCmp*>(m_list->Items[i]);
}

// The list owns the component from here on, as ClearCmps and DeleteCmp delete it, so the same
// pointer must not be added twice. Neither name, id nor order is looked after here; callers set
// the first two and run ArrangeCmps afterwards.
void CCmps::Add(CCmp* cmp)
{
    cmp->m_list = this;
    m_list->Add(cmp);
}

// Hands ownership back to the caller without deleting. A component that is not in this list keeps
// its m_list.
void CCmps::Extract(CCmp* cmp)
{
    if (m_list->Remove(cmp) >= 0)
        cmp->m_list = nullptr;
}

void CCmps::DeleteCmp(int id)
{
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        if (cmp->m_id == id) {
            // The entry leaves the list before the object is freed, so the list never holds a dead
            // pointer. The return matters too: the indices have shifted, and only the first match
            // is removed.
            m_list->Delete(i);
            delete cmp;
            return;
        }
    }
}

CCmp* CCmps::GetCmp(int id) const
{
    // 0 is the id of a component that has not been numbered yet; GetNewCmpId starts at 1.
    if (id == 0)
        return nullptr;
    for (int i = 0; i < m_list->Count(); ++i)
        if (GetAt(i)->m_id == id)
            return GetAt(i);
    return nullptr;
}

// Ignores case, and with duplicate names, as labels may have, the first in list order wins. An
// empty name finds nothing, even if a component has no name.
CCmp* CCmps::GetCmp(const AnsiString& name) const
{
    if (name.IsEmpty())
        return nullptr;
    for (int i = 0; i < m_list->Count(); ++i)
        if (GetAt(i)->m_name.AnsiCompareIC(name) == 0)
            return GetAt(i);
    return nullptr;
}

CCmp* CCmps::GetCmpName(const AnsiString& name)
{
    AnsiString first, rest;
    parse_name(name, first, rest);
    CCmp* cmp = GetCmp(first);
    if (!cmp || rest.IsEmpty())
        return cmp;
    // Descends only into a subcircuit whose components are already loaded; it does not load the
    // attachment, so a path into an unloaded one gives null.
    if (cmp->m_model == mn_SubCir && cmp->m_subcir.m_cmps)
        return cmp->m_subcir.m_cmps->GetCmpName(rest);
    return nullptr;
}

CParam* CCmps::GetCmpParam(const AnsiString& name, CCmp** found)
{
    if (found)
        *found = nullptr;
    if (name.IsEmpty())
        return nullptr;
    AnsiString first, rest;
    parse_name(name, first, rest);
    if (first.IsEmpty())
        return nullptr;
    CCmp* cmp = GetCmp(first);
    if (!cmp)
        return nullptr;
    if (found)
        *found = cmp;
    // The component's own parameters come before those inside the subcircuit, and an empty rest
    // selects the first row. When no row matches, found may still hold the component reached, so a
    // caller must test the returned row. That row belongs to a shared table and has to be used
    // before the next GetParams.
    CParam* param = cmp->GetParameter(rest);
    if (!param && cmp->m_model == mn_SubCir && cmp->m_subcir.m_cmps)
        return cmp->m_subcir.m_cmps->GetCmpParam(rest, found);
    return param;
}

CVarList* CCmps::CmpVars(CCmp* cmp) const
{
    if (cmp->m_type_no != tn_X_C && cmp->m_type_no != tn_X_DLL)
        return nullptr;
    CCmpVars* vars = dynamic_cast<CCmpVars*>(cmp);
    return vars ? vars->GetCmpVars() : nullptr;
}

// Tries the component's own parameter first, then the inside of a subcircuit, then the variables
// of the two code types. Unlike GetCmpParam it yields a value and no pointer, so it can also look
// into a subcircuit that is loaded just for this call.
bool CCmps::GetCmpParamValue(const AnsiString& name, SNumber* value)
{
    if (name.IsEmpty())
        return false;
    AnsiString first, rest;
    parse_name(name, first, rest);
    CCmp* cmp = GetCmp(first);
    if (!cmp)
        return false;
    if (CParam* param = cmp->GetParameter(rest)) {
        SetDoubleNumber(value, param->GetParamDouble());
        return true;
    }
    if (cmp->m_model == mn_SubCir) {
        CSubCir& sub = cmp->m_subcir;
        if (sub.m_cmps)
            return sub.m_cmps->GetCmpParamValue(rest, value);
        if (cmp->m_attachment.IsEmpty() || !sub.LoadAttachment(m_doc))
            return false;
        // The result is held in a local so that the temporary load is undone on success and
        // failure alike.
        const bool result = sub.m_cmps->GetCmpParamValue(rest, value);
        sub.ClearSubCir();
        return result;
    }
    if (CVarList* vars = CmpVars(cmp)) {
        SVar* var = vars->FindVar(rest);
        if (!var)
            return false;
        CopyNumber(value, &var->elements[0]);
        return true;
    }
    return false;
}

SVar* CCmps::GetCmpVar(const AnsiString& name)
{
    AnsiString first, rest;
    parse_name(name, first, rest);
    CCmp* cmp = GetCmp(first);
    if (!cmp || rest.IsEmpty())
        return nullptr;
    if (cmp->m_model == mn_SubCir)
        return cmp->m_subcir.m_cmps ? cmp->m_subcir.m_cmps->GetCmpVar(rest) : nullptr;
    CVarList* vars = CmpVars(cmp);
    return vars ? vars->FindVar(rest) : nullptr;
}

// The formula still belongs to the component; only its text is copied out. On a null return the
// text argument is left as it was.
CFormula* CCmps::GetCmpFormula(const AnsiString& name, AnsiString& text)
{
    CParam* param = GetCmpParam(name, nullptr);
    if (!param || param->m_kind != pkFormula || !param->m_ptr)
        return nullptr;
    CFormula* f = static_cast<CFormula*>(param->m_ptr);
    text = f->m_formula;
    return f;
}

// Takes the lowest free number: with R1 and R3 present, prefix R gives R2. Since GetCmp ignores
// case, an existing r2 would block R2 as well.
AnsiString CCmps::GetNewName(const AnsiString& prefix) const
{
    for (int n = 1;; ++n) {
        const AnsiString name = prefix + AnsiString(n);
        if (!GetCmp(name))
            return name;
    }
}

AnsiString CCmps::GetNewName(char letter) const
{
    return GetNewName(AnsiString(std::string(1, letter)));
}

// One above the highest id in use, so gaps stay unfilled: ids 1, 2 and 5 give 6, and an empty list
// gives 1.
int CCmps::GetNewCmpId() const
{
    int id = 0;
    for (int i = 0; i < m_list->Count(); ++i)
        if (GetAt(i)->m_id > id)
            id = GetAt(i)->m_id;
    return id + 1;
}

CCmp* CCmps::AddCmp(const AnsiString& type_id)
{
    CCmp* cmp = m_elemset ? m_elemset->NewCmp(type_id, this) : nullptr;
    if (!cmp)
        return nullptr;
    // Name and id are chosen before Add, while the list holds only the other components, and
    // ArrangeCmps needs the name to place the new one. CreateCustom and UpdateCustom run last, on
    // a component that already has its list, name and id.
    cmp->m_name = GetNewName(cmp->GetLetter());
    cmp->m_id = GetNewCmpId();
    Add(cmp);
    ArrangeCmps();
    cmp->CreateCustom();
    cmp->UpdateCustom();
    return cmp;
}

// Does not check that the name is free, so several labels can share one. Returns the new id, or -1
// when there is no component to add.
int CCmps::AddNamed(CCmp* cmp, const AnsiString& name)
{
    if (!cmp)
        return -1;
    cmp->m_name = name;
    cmp->m_id = GetNewCmpId();
    Add(cmp);
    ArrangeCmps();
    return cmp->m_id;
}

int CCmps::AddLabel(const AnsiString& name)
{
    return AddNamed(CElemSet::NewLabel(), name);
}

int CCmps::AddVariable(const AnsiString& name)
{
    return AddNamed(CElemSet::NewVariable(), name);
}

// Reading appends to whatever the list already holds. A component that cannot be read is skipped
// with an error text on its own node and the rest still load, so true does not mean that every
// component arrived; false only means a null node.
bool CCmps::SerializeCmps(CXMLNode* node)
{
    if (!node)
        return false;
    if (node->m_store) {
        for (int i = 0; i < m_list->Count(); ++i) {
            CCmp* cmp = GetAt(i);
            CXMLNode* child = node->CreateNode("Cmp");
            cmp->SerializeCmp(child, false, true);
            if (cmp->m_encrypted || cmp->m_encrypt)
                child->M(nullptr);
        }
        return true;
    }
    for (int i = 0; i < node->GetNodeCount(); ++i) {
        CXMLNode* child = node->GetNode(i);
        bool enciphered = false;
        if (child->AttributeExists("Encr1")) {
            // Never build a component from a node that did not decipher.
            if (!child->N(nullptr)) {
                if (!global_preview)
                    child->m_error = "Encrypted component: wrong key or damaged data";
                continue;
            }
            enciphered = true;
        }
        const AnsiString type = child->GetAttribute("type", "");
        CCmp* cmp = nullptr;
        if (type == "label")
            cmp = CElemSet::NewLabel();
        else if (type == "var")
            cmp = CElemSet::NewVariable();
        else if (m_elemset)
            cmp = m_elemset->NewCmp(type, this);
        if (!cmp) {
            if (!global_preview)
                child->m_error = "Unknown component type = " + type;
            continue;
        }
        // Set ahead of Add so that the component already knows its list while it reads its node.
        cmp->m_list = this;
        cmp->SerializeCmp(child, false, true);
        Add(cmp);
        // Set after SerializeCmp, so the node's own form decides. With both flags set, a later
        // store treats the component as enciphered again.
        cmp->m_encrypted = enciphered;
        cmp->m_encrypt = enciphered;
    }
    ArrangeCmps();
    return true;
}

namespace {
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// "%d" from the 1-based position: optional sign and digits, saturating.
long long name_number(const AnsiString& s, int from)
{
    const std::string& t = s.str();
    size_t i = static_cast<size_t>(from - 1);
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    long long v = 0;
    // Past the limit v stays at LLONG_MAX / 10, which the test catches again on each further
    // digit, so the multiplication cannot overflow. The next step cuts to INT_MAX: 99999999999
    // becomes 2147483647, and all larger numbers compare equal.
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
        v = v > (LLONG_MAX - 9) / 10 ? LLONG_MAX / 10 : v * 10 + (t[i] - '0');
    v = v > INT_MAX ? INT_MAX : v;
    return negative ? -v : v;
}

char char_at(const AnsiString& s, int i)
{
    return i <= s.Length() ? s[i] : '\0';
}
}  // namespace

// Ordinary components come first, then labels, then variables. Ordinary ones go by first
// character, with case, then by number, so R2 precedes R10 where plain text order would reverse
// them.
int CCmps::Compare(CCmp* a, CCmp* b)
{
    const bool va = a->IsVariable(), vb = b->IsVariable();
    if (va != vb)
        return va ? 1 : -1;
    if (va)
        return sign(a->m_name.AnsiCompareIC(b->m_name));
    const bool la = a->IsLabel(), lb = b->IsLabel();
    if (la != lb)
        return la ? 1 : -1;
    if (la)
        return sign(a->m_name.AnsiCompareIC(b->m_name));
    // Signed on every platform: bytes above 127 count as negative and sort before the ASCII
    // letters. An empty name counts as 0.
    const signed char ca = static_cast<signed char>(char_at(a->m_name, 1));
    const signed char cb = static_cast<signed char>(char_at(b->m_name, 1));
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (a->m_name.Length() < 2 || b->m_name.Length() < 2)
        return 0;
    if (std::isdigit(static_cast<unsigned char>(a->m_name[2])) &&
        std::isdigit(static_cast<unsigned char>(b->m_name[2]))) {
        // Only the digits count here; R2a and R2b are equal and keep their present order.
        const long long na = name_number(a->m_name, 2), nb = name_number(b->m_name, 2);
        return na < nb ? -1 : (na > nb ? 1 : 0);
    }
    return sign(a->m_name.AnsiCompareIC(b->m_name));
}

// A bubble sort with early exit: equal components keep their order.
// When every ordinary component has a name of two characters or more,
// Compare is a strict weak order, and a stable sort reaches the same order
// in n log n instead of n^2 exchanges for a list read from a file. A name
// of one character equals every other name of its letter (R equals R2
// and R10, which differ), so such a list keeps the exchange of neighbours.
void CCmps::ArrangeCmps()
{
    const int n = m_list->Count();
    bool ordered = true;
    for (int i = 0; i < n && ordered; ++i) {
        CCmp* cmp = GetAt(i);
        ordered = cmp->IsVariable() || cmp->IsLabel() || cmp->m_name.Length() >= 2;
    }
    if (ordered) {
        std::vector<CCmp*> items(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            items[static_cast<size_t>(i)] = GetAt(i);
        std::stable_sort(items.begin(), items.end(), [](CCmp* a, CCmp* b) { return Compare(a, b) < 0; });
        for (int i = 0; i < n; ++i)
            m_list->Items[i] = items[static_cast<size_t>(i)];
        return;
    }
    for (int p = 0; p < n; ++p) {
        bool swapped = false;
        // Runs from the end so that a low entry can travel all the way to p in one pass. A pass
        // without an exchange means no neighbours from p on are out of order.
        for (int i = n - 1; i > p; --i) {
            if (Compare(GetAt(i), GetAt(i - 1)) < 0) {
                m_list->Exchange(i, i - 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

bool CCmps::HasInvalidFormula() const
{
    for (int i = 0; i < m_list->Count(); ++i) {
        CParam* list = GetAt(i)->GetParamsList();
        for (int k = 0; list && list[k].m_name; ++k)
            if (list[k].m_kind == pkFormula && list[k].m_ptr && static_cast<CFormula*>(list[k].m_ptr)->m_invalid)
                return true;
    }
    return false;
}

bool CCmps::CalculateFormulas()
{
    // Parameter rows are re-bound on every GetParams, so each pass lists
    // them anew.
    size_t count = 0;
    for (int i = 0; i < m_list->Count(); ++i) {
        CParam* list = GetAt(i)->GetParamsList();
        for (int k = 0; list && list[k].m_name; ++k)
            if (list[k].m_kind == pkFormula && list[k].m_ptr)
                ++count;
    }
    // In the worst order each pass settles one more link of a chain. Three formulas that each
    // depend on a later one need three passes and a fourth that sees no change, hence count + 1.
    const int limit = static_cast<int>(count) + 1;
    m_formula_error = AnsiString();
    bool first_changed = false;
    std::vector<char> changed_last;
    for (int pass = 0; pass < limit; ++pass) {
        bool any = false;
        changed_last.assign(count, 0);
        size_t idx = 0;
        for (int i = 0; i < m_list->Count(); ++i) {
            CCmp* cmp = GetAt(i);
            CParam* list = cmp->GetParamsList();
            for (int k = 0; list && list[k].m_name; ++k) {
                if (list[k].m_kind != pkFormula || !list[k].m_ptr)
                    continue;
                CFormula* f = static_cast<CFormula*>(list[k].m_ptr);
                bool changed = false;
                bool change = false;
                if (f->CalculateFormula(m_doc, nullptr, this, changed)) {
                    // A formula that becomes valid again counts as a change even if its value is
                    // the same, because others may depend on it. One that stays invalid does not
                    // count, or a single bad formula would keep the loop going to its limit.
                    change = f->m_invalid || changed;
                    f->m_invalid = false;
                } else if (!f->m_invalid) {
                    f->m_invalid = true;
                    change = true;
                }
                if (change) {
                    any = true;
                    if (idx < changed_last.size())
                        changed_last[idx] = 1;
                }
                ++idx;
            }
        }
        if (pass == 0)
            first_changed = any;
        if (!any)
            return first_changed;
    }
    // Still moving after the last pass: formulas that feed each other
    // without settling.
    AnsiString names;
    // Must advance exactly as in the passes above, once per formula row, for the flags to match
    // their formulas.
    size_t idx = 0;
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        CParam* list = cmp->GetParamsList();
        for (int k = 0; list && list[k].m_name; ++k) {
            if (list[k].m_kind != pkFormula || !list[k].m_ptr)
                continue;
            if (idx < changed_last.size() && changed_last[idx]) {
                static_cast<CFormula*>(list[k].m_ptr)->m_invalid = true;
                add_csv(names, AnsiString(), cmp->GetFullName() + "." + list[k].m_name);
            }
            ++idx;
        }
    }
    // The return value does not tell this failure apart from an ordinary change; m_formula_error,
    // emptied at the start of each call, does.
    m_formula_error = "Formulas do not settle: " + names;
    m_global_errstr = m_formula_error;
    return first_changed;
}

// Shifts a list's nodes clear of those already used and returns the highest number reached, which
// can serve as the next offset. With offset 10, nodes 1 and 3 become 11 and 13 and the result is
// 13. Ground (0) and unconnected pins (negative) stay, and without positive nodes the offset
// itself comes back.
int CCmps::CreateNewNodes(int offset)
{
    int top = offset;
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        for (int k = 0; k < cmp->m_node_count; ++k) {
            int& node = cmp->m_nodes[static_cast<size_t>(k)];
            if (node > 0) {
                // Many nested instances can pass the int range: held at
                // its end rather than wrapped.
                node = static_cast<int>(std::min<int64_t>(int64_t{node} + offset, INT_MAX));
                if (node > top)
                    top = node;
            }
        }
    }
    return top;
}

// Joins one node to another on the pins of this list; components inside nested subcircuits are not
// visited.
void CCmps::ChangeCmpNode(int from, int to)
{
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        for (int k = 0; k < cmp->m_node_count; ++k)
            if (cmp->m_nodes[static_cast<size_t>(k)] == from)
                cmp->m_nodes[static_cast<size_t>(k)] = to;
    }
}

// Stores the pin nodes flat, in list and pin order, with no component marks. RestoreNodes
// therefore needs the same components, order and pin counts: no adding, deleting or sorting in
// between. Null means the allocation failed, and RestoreNodes then changes nothing.
std::unique_ptr<int[]> CCmps::SaveNodes() const
{
    size_t total = 0;
    for (int i = 0; i < m_list->Count(); ++i)
        if (GetAt(i)->m_node_count > 0)
            total += static_cast<size_t>(GetAt(i)->m_node_count);
    std::unique_ptr<int[]> nodes(new (std::nothrow) int[total + 1]);
    if (!nodes)
        return nullptr;
    size_t j = 0;
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        for (int k = 0; k < cmp->m_node_count; ++k)
            nodes[j++] = cmp->m_nodes[static_cast<size_t>(k)];
    }
    return nodes;
}

void CCmps::RestoreNodes(const int* nodes)
{
    if (!nodes)
        return;
    size_t j = 0;
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        for (int k = 0; k < cmp->m_node_count; ++k)
            cmp->m_nodes[static_cast<size_t>(k)] = nodes[j++];
    }
}

AnsiString CCmps::SaveCmpsIC()
{
    AnsiString result;
    for (int i = 0; i < m_list->Count(); ++i) {
        CCmp* cmp = GetAt(i);
        if (cmp->IsDisabled())
            continue;
        AnsiString text;
        if (cmp->m_model == mn_SubCir) {
            text = cmp->m_subcir.SaveSubCirIC();
        } else {
            // SaveIC has to come before UpdateGroup, as it is what takes the present state as the
            // initial condition that the group update should see.
            text = cmp->SaveIC(true);
            if (cmp->m_group_ic && m_doc)
                m_doc->UpdateGroup(cmp);
        }
        add_csv(result, AnsiString(), text);
    }
    return result;
}
