// The element registry's operations. Its contents, the type records of every
// element class, are listed in ElemSetList.cpp beside the element classes.

#include "ElemSet.h"

#include "Cmp.h"
#include "TList.h"

namespace {

// Palette-only types and what they become: inverted gates are the plain
// gates with view 1 (the inverted output), comparators are the amplifiers
// with the Comparator model.
struct SPaletteType {
    int number;
    const char* base_id;
    int base_number;
    bool flip_view;
    int model;  // 0: keep
};

const SPaletteType kPaletteTypes[] = {
    {tn_Y_1_NOT, "Y_1", tn_Y_1, true, 0},
    {tn_Y_2_NAND, "Y_2_AND", tn_Y_2_AND, true, 0},
    {tn_Y_2_NOR, "Y_2_OR", tn_Y_2_OR, true, 0},
    {tn_Y_2_XNOR, "Y_2_XOR", tn_Y_2_XOR, true, 0},
    {tn_Y_3_NAND, "Y_3_AND", tn_Y_3_AND, true, 0},
    {tn_Y_3_NOR, "Y_3_OR", tn_Y_3_OR, true, 0},
    {tn_Y_3_XNOR, "Y_3_XOR", tn_Y_3_XOR, true, 0},
    {tn_O_O_COMP, "O_O", tn_O_O, false, mn_Comparator},
    {tn_O_OD_COMP, "O_OD", tn_O_OD, false, mn_Comparator},
};

}  // namespace

CElemSet::CElemSet(const SElemType* const* records) : m_types(new TList)
{
    if (!records)
        return;
    for (int i = 0; records[i]; ++i)
        m_types->Add(const_cast<SElemType*>(records[i]));
}

CElemSet::~CElemSet()
{
    delete m_types;
}

int CElemSet::GetCount() const
{
    return m_types->Count();
}

const SElemType* CElemSet::GetElemType(int index) const
{
    if (index < 0 || index >= m_types->Count())
        return nullptr;
    return static_cast<const SElemType*>(m_types->Items[index]);
}

int CElemSet::IndexOf(const AnsiString& id) const
{
    if (id.IsEmpty())
        return -1;
    // The first letter passes over most records without a full compare.
    const char first = id[1];
    const int count = m_types->Count();
    for (int i = 0; i < count; ++i) {
        const char* type_id = static_cast<const SElemType*>(m_types->Items[i])->id;
        if (type_id && type_id[0] == first && id == type_id)
            return i;
    }
    return -1;
}

const SElemType* CElemSet::GetElemType(const AnsiString& id) const
{
    return GetElemType(IndexOf(id));
}

AnsiString CElemSet::FindNextType(char letter, const AnsiString& current) const
{
    const int count = m_types->Count();
    if (count == 0)
        return AnsiString();
    auto begins = [&](int i) { return GetElemType(i)->id[0] == letter; };
    int start = IndexOf(current);
    if (start < 0) {
        if (begins(0))
            return GetElemType(0)->id;
        start = 0;
    }
    int i = start;
    for (;;) {
        i = (i + 1) % count;
        if (begins(i))
            return GetElemType(i)->id;
        if (i == start || current == GetElemType(i)->id)
            return AnsiString();
    }
}

CCmp* CElemSet::NewCmp(const AnsiString& id, CCmps* list) const
{
    const SElemType* type = GetElemType(id);
    if (!type || !type->createcmp)
        return nullptr;
    CCmp* cmp = type->createcmp(type);
    if (!cmp)
        return nullptr;
    cmp->m_list = list;
    return cmp;
}

void CElemSet::ConvertSelectionToCmp(CCmp* cmp) const
{
    if (!cmp)
        return;
    for (const SPaletteType& p : kPaletteTypes) {
        if (cmp->m_type_no != p.number)
            continue;
        // Without its base type in the registry the component stays a
        // palette type rather than pointing at a record that is not there.
        const SElemType* base = GetElemType(p.base_id);
        if (!base)
            return;
        cmp->m_type = base;
        cmp->m_type_no = p.base_number;
        if (p.flip_view)
            cmp->m_view = 1 - cmp->m_view;
        if (p.model)
            cmp->m_model = p.model;
        return;
    }
}
