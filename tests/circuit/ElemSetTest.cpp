// The element registry: its order, lookups by ID and index, FindNextType,
// NewCmp and the conversion of palette-only types.

#include "ElemSet.h"

#include "../TestUtil.h"
#include "CmpTestTypes.h"
#include "Cmp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace cmptest;

namespace {

// The registry order with each type's number, as the element library
// defines them.
struct SExpected {
    // Serves as the key for finding a registered record, so it must match the record's ID letter
    // for letter, a leading underscore included.
    const char* id;
    // Independent of the place in the table: R_R stands first with number 52, while C_C at index 5
    // has number 7.
    int number;
};
// The index of an entry is its place in the order. A new type has to be inserted where the
// registry has it, not appended, and kTypes raised with it.
const SExpected kOrder[] = {
    {"R_R", 52}, {"R_Pot", 53}, {"R_VCR", 54}, {"R_CCR", 55}, {"_R_R45", 56},
    {"C_C", 7}, {"C_VCC", 8}, {"C_CCC", 9}, {"_C_C45", 10},
    {"L_L", 35}, {"L_VCL", 38}, {"L_CCL", 39}, {"L_CL", 36}, {"L_CUSTOM", 37}, {"_L_L45", 40},
    {"D_D", 11}, {"D_Z", 12}, {"D_ZS", 13}, {"D_BR", 17}, {"D_RING", 18}, {"D_LCT", 16}, {"D_VCT", 14},
    {"D_CCT", 15}, {"_D_D45", 19}, {"_D_Z45", 20}, {"_D_ZS45", 21},
    {"V_V", 70}, {"V_CV", 71}, {"V_VCVS", 72}, {"V_CCVS", 73}, {"V_VM", 74},
    {"I_I", 31}, {"I_CI", 32}, {"I_VCCS", 33}, {"I_CCCS", 34},
    {"S_S", 57}, {"S_S3", 58}, {"_S_S45", 65}, {"S_LCS", 63}, {"S_VCS", 59}, {"S_CCS", 60}, {"S_LCS3", 64},
    {"S_VCS3", 61}, {"S_CCS3", 62},
    {"A_A", 6},
    {"O_O", 41}, {"O_O_COMP", 122}, {"O_OD", 42}, {"O_OD_COMP", 123}, {"O_REF", 51}, {"O_FD", 50},
    {"O_VC", 46}, {"O_VCD", 47}, {"O_CV", 48}, {"O_CC", 49}, {"O_OS", 43}, {"O_VCG", 44}, {"O_CCG", 45},
    {"T_TNPN", 66}, {"T_TPNP", 67}, {"T_NFET", 68}, {"T_PFET", 69},
    {"X_Delay", 83},
    {"F_1", 22}, {"F_1C", 23}, {"F_2", 24}, {"F_2C", 25}, {"F_CUSTOM", 26}, {"F_INT", 27}, {"F_INTR", 28},
    {"F_S", 29}, {"F_Z", 30},
    {"W_W", 75}, {"W_T2", 76}, {"W_T3", 77}, {"W_CUSTOM", 78}, {"W_WM", 79}, {"W_WMG", 80},
    {"Y_1", 94}, {"Y_1_NOT", 115}, {"Y_2_AND", 95}, {"Y_2_NAND", 116}, {"Y_2_OR", 96}, {"Y_2_NOR", 117},
    {"Y_2_XOR", 97}, {"Y_2_XNOR", 118}, {"Y_3_AND", 98}, {"Y_3_NAND", 119}, {"Y_3_OR", 99},
    {"Y_3_NOR", 120}, {"Y_3_XOR", 100}, {"Y_3_XNOR", 121}, {"Y_CUSTOM", 101}, {"Y_FUNCTION", 106},
    {"Y_FF", 102}, {"Y_RS", 103}, {"Y_JK", 104}, {"Y_ST", 105},
    {"Y_LG", 108}, {"Y_CLG", 109}, {"Y_VCLG", 110}, {"Y_CCLG", 111}, {"Y_BUS", 107},
    {"X_Line", 84}, {"X_SH", 81}, {"X_DC", 82},
    {"X_B2", 85}, {"X_B3", 86}, {"X_B4", 87}, {"X_B6", 88}, {"X_B8", 89}, {"X_CUSTOM", 90}, {"X_ZQ9", 91},
    {"X_C", 92}, {"X_DLL", 93},
    {"Z_Z", 112}, {"Z_ZMG", 114}, {"Z_ZM", 113},
};
constexpr int kTypes = 118;
// Ties kTypes to the table, because the loops and the end checks below index kOrder and the
// registry by kTypes alone.
static_assert(sizeof(kOrder) / sizeof(kOrder[0]) == kTypes);

// A createcmp that gives no component whatever type it is asked for, to see that NewCmp hands the
// null on to its caller.
CCmp* failing_factory(const SElemType*)
{
    return nullptr;
}

}  // namespace

// The registry holds the records of the element classes built so far: each
// must stand in the fixed order (a subsequence of it) with its number, and
// the complete registry is exactly that order.
TEST(ElemSetOrder, PresentRecordsFollowTheFixedOrder)
{
    // Maps each ID to its index in kOrder. An ID listed twice would overwrite its first entry and
    // leave the map smaller than kTypes, which the size check after the loop catches.
    std::map<std::string, int> position;
    for (int i = 0; i < kTypes; ++i)
        position[kOrder[i].id] = i;
    ASSERT_EQ(static_cast<int>(position.size()), kTypes);  // the table itself names each type once

    ASSERT_LE(ElemSet.GetCount(), kTypes);
    // Position of the previous record. It starts at -1 so that R_R at position 0 passes the strict
    // comparison. Records R_R, C_C give 0 and 5 and pass; a second R_R would compare 0 with 0 and
    // fail.
    int last = -1;
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->id, nullptr);
        SCOPED_TRACE(t->id);
        auto it = position.find(t->id);
        // Has to stop the test here, since the iterator is dereferenced below and end() must not
        // be.
        ASSERT_NE(it, position.end()) << "not a registry type";
        EXPECT_GT(it->second, last) << "out of order or twice";
        last = it->second;
        EXPECT_EQ(t->number, kOrder[it->second].number);
        EXPECT_NE(t->createcmp, nullptr);
        ASSERT_NE(t->models, nullptr);
        EXPECT_NE(t->models[0].name, nullptr) << "a type needs a first model";
        // Looking the ID up must lead back to this very record, compared by address. Two records
        // sharing an ID would fail, as one lookup can return only one of them.
        EXPECT_EQ(ElemSet.GetElemType(AnsiString(t->id)), t);
    }
    // With fewer records the first and last may be other types, so the ends are compared only when
    // the count is full.
    if (ElemSet.GetCount() == kTypes) {
        EXPECT_STREQ(ElemSet.GetElemType(0)->id, "R_R");
        EXPECT_STREQ(ElemSet.GetElemType(kTypes - 1)->id, "Z_ZM");
    }
    // Holds for a partial registry too: its count is at most kTypes, so this index is past the end
    // in either case.
    EXPECT_EQ(ElemSet.GetElemType(kTypes), nullptr);
}

// A component list can hold labels and variables, but they have no type record, so neither lookup
// nor creation by type ID may find them here.
TEST(ElemSetOrder, LabelsAndVariablesAreNotRegistered)
{
    EXPECT_EQ(ElemSet.GetElemType(AnsiString("label")), nullptr);
    EXPECT_EQ(ElemSet.GetElemType(AnsiString("var")), nullptr);
    EXPECT_EQ(ElemSet.NewCmp("label", nullptr), nullptr);
    EXPECT_EQ(ElemSet.NewCmp("var", nullptr), nullptr);
}

TEST(ElemSetLookup, TypeIdsCompareWithCase)
{
    // Uses the small set of test records, so the results do not depend on which element classes
    // the real registry holds.
    CElemSet set(test_registry);
    EXPECT_EQ(set.GetElemType(AnsiString("R_R")), &type_R_R);
    EXPECT_EQ(set.GetElemType(AnsiString("r_r")), nullptr);
    EXPECT_EQ(set.GetElemType(AnsiString("R_r")), nullptr);
    EXPECT_EQ(set.GetElemType(AnsiString("")), nullptr);
    // The ID is not trimmed before it is compared.
    EXPECT_EQ(set.GetElemType(AnsiString("R_R ")), nullptr);
    // An ID with a leading underscore is found when asked for by its full name, although
    // FindNextType passes over it.
    EXPECT_EQ(set.GetElemType(AnsiString("_R_R45")), &type_R_R45);
}

TEST(ElemSetLookup, ByIndex)
{
    CElemSet set(test_registry);
    const int n = set.GetCount();
    // Pins the size of test_registry. Adding a record there means changing this number, and the
    // last record expected below if the new one goes at the end.
    ASSERT_EQ(n, 17);
    EXPECT_EQ(set.GetElemType(0), &type_R_R);
    EXPECT_EQ(set.GetElemType(n - 1), &type_X_DLL);
    EXPECT_EQ(set.GetElemType(n), nullptr);
    EXPECT_EQ(set.GetElemType(-1), nullptr);
    // A null record array counts as an empty set, not as an error.
    CElemSet empty(nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetElemType(0), nullptr);
}

// The search begins after the current type, wraps at the end and returns the first ID starting
// with the letter. After "R_CCR" it passes "_R_R45", whose first character is an underscore, and
// comes round to "R_R".
TEST(ElemSetFindNext, Cases)
{
    CElemSet set(test_registry);
    struct Case {
        char letter;
        // Need not share the letter: looking for 'C' after "R_VCR" goes on from that record to
        // "C_C".
        const char* current;
        // Empty when no ID starts with the letter.
        const char* next;
    };
    const Case cases[] = {
        {'R', "R_CCR", "R_R"},   // wraps, past "_R_R45"
        {'R', "R_R", "R_Pot"},
        {'R', "", "R_R"},         // the first record itself
        {'C', "", "C_C"},
        {'Q', "", ""},
        {'Q', "R_R", ""},
        {'A', "A_A", "A_A"},     // the only type of its letter comes back
        {'R', "_R_R45", "R_R"},
        {'C', "R_VCR", "C_C"},
        {'X', "X_DLL", "X_C"},
        {'R', "Z_Q", "R_R"},     // an unknown current counts as none
        {'r', "", ""},           // letters compare with case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " after " + c.current);
        EXPECT_EQ(set.FindNextType(c.letter, c.current), c.next);
    }
    CElemSet empty(nullptr);
    // A search that wraps must still end when there is no record to come back to.
    EXPECT_EQ(empty.FindNextType('R', ""), "");
    EXPECT_EQ(empty.FindNextType('R', "R_R"), "");
}

TEST(ElemSetNewCmp, CreatesByTypeIdWithList)
{
    CElemSet set(test_registry);
    CCmps* list = reinterpret_cast<CCmps*>(0x1000);  // only carried, never used
    // The caller owns the new component, hence the smart pointer.
    std::unique_ptr<CCmp> cmp(set.NewCmp("R_Pot", list));
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(cmp->m_type, &type_R_Pot);
    EXPECT_EQ(cmp->m_type_no, tn_R_Pot);
    EXPECT_EQ(cmp->m_list, list);
    EXPECT_EQ(cmp->m_model, mn_R);
    EXPECT_EQ(cmp->m_node_count, 3);
    EXPECT_EQ(set.NewCmp("r_pot", list), nullptr);
    EXPECT_EQ(set.NewCmp("", list), nullptr);
    EXPECT_EQ(set.NewCmp("Q_Q", list), nullptr);

    // Works on copies, so the shared test records keep their factories for the other tests. The
    // copies keep the IDs "C_C" and "A_A".
    SElemType broken = type_C_C;
    broken.createcmp = failing_factory;
    SElemType no_factory = type_A_A;
    no_factory.createcmp = nullptr;
    // The null entry ends the array; CElemSet is given no length.
    const SElemType* records[] = {&broken, &no_factory, nullptr};
    CElemSet failing(records);
    EXPECT_EQ(failing.NewCmp("C_C", list), nullptr);
    EXPECT_EQ(failing.NewCmp("A_A", list), nullptr);
}

TEST(ElemSetConvert, InvertedGateBecomesPlainGateWithViewToggled)
{
    CElemSet set(test_registry);
    // Both starting views are tried because the conversion flips the view: 0 becomes 1 and 1
    // becomes 0. Setting it to a fixed value would pass only one round.
    for (int view : {0, 1}) {
        std::unique_ptr<CCmp> cmp(set.NewCmp("Y_2_NAND", nullptr));
        ASSERT_NE(cmp, nullptr);
        cmp->m_view = view;
        cmp->m_name = "Y1";
        cmp->m_nodes[0] = 4;
        // Converts the component in place, so the name and the node numbers set above must survive
        // the change of type.
        set.ConvertSelectionToCmp(cmp.get());
        EXPECT_EQ(cmp->m_type, &type_Y_2_AND);
        EXPECT_EQ(cmp->m_type_no, tn_Y_2_AND);
        EXPECT_EQ(cmp->m_view, 1 - view);
        EXPECT_EQ(cmp->m_name, "Y1");
        EXPECT_EQ(cmp->m_nodes[0], 4);
    }
}

TEST(ElemSetConvert, ComparatorBecomesAmplifierWithComparatorModel)
{
    CElemSet set(test_registry);
    std::unique_ptr<CCmp> cmp(set.NewCmp("O_O_COMP", nullptr));
    ASSERT_NE(cmp, nullptr);
    cmp->m_view = 0;
    set.ConvertSelectionToCmp(cmp.get());
    EXPECT_EQ(cmp->m_type, &type_O_O);
    EXPECT_EQ(cmp->m_type_no, tn_O_O);
    EXPECT_EQ(cmp->m_model, mn_Comparator);
    // Unlike the inverted gates, the comparator keeps its view; the model carries the difference.
    EXPECT_EQ(cmp->m_view, 0);
    EXPECT_STREQ(cmp->GetModel()->name, "Comparator");
}

TEST(ElemSetConvert, OtherTypesAndMissingBaseStayUnchanged)
{
    CElemSet set(test_registry);
    std::unique_ptr<CCmp> r(set.NewCmp("R_R", nullptr));
    set.ConvertSelectionToCmp(r.get());
    EXPECT_EQ(r->m_type, &type_R_R);
    EXPECT_EQ(r->m_view, 0);
    // A null selection is accepted and does nothing.
    set.ConvertSelectionToCmp(nullptr);

    // Without its base type a palette type is left alone, never pointed at
    // a record the registry does not hold.
    const SElemType* records[] = {&type_Y_2_NAND, nullptr};
    CElemSet partial(records);
    std::unique_ptr<CCmp> g(partial.NewCmp("Y_2_NAND", nullptr));
    partial.ConvertSelectionToCmp(g.get());
    EXPECT_EQ(g->m_type, &type_Y_2_NAND);
    EXPECT_EQ(g->m_type_no, tn_Y_2_NAND);
    // The view must stay as well: flipping it while the type remains Y_2_NAND would alter the gate
    // shown.
    EXPECT_EQ(g->m_view, 0);
}
