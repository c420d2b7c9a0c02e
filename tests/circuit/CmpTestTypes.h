/*
 * Lets tests build components from small static tables of pins, views and models. Each type record
 * names CTestCmp as its factory; the record supplies pins and models, and the class adds
 * parameters, the XML form and custom pins. CFakeSolver receives the errors and file lookups of a
 * component, and store_and_parse takes a component through its text into a node ready for loading.
 * The records are shared and can be modified, so a test that needs a different one should change a
 * copy.
 */
#pragma once
// A test-only element class with the type records the component tests use,
// a solver stand-in that records component errors, and XML text helpers.

#include "Cmp.h"
#include "CustomElemType.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "Param.h"
#include "TStringList.h"
#include "xml.h"

#include <string>
#include <vector>

namespace cmptest {

// One formula parameter "R" ("r" in the node) and, for types with a file
// model, the table text and file name ("table", "file"). Custom types get a
// 2 x 3 body with three pins on each side.
class CTestCmp : public CCmp {
public:
    CFormula m_r;

    // The base keeps the pointer, so the type record must outlive the component.
    explicit CTestCmp(const SElemType* type) : CCmp(type) { m_r.SetFormulaVal(1); }

    static CCmp* createcmp(const SElemType* type) { return new CTestCmp(type); }

    // The records of these four types have no pins and no views; their shape comes from
    // CreateCustom instead.
    static bool IsCustomType(int number)
    {
        return number == tn_X_C || number == tn_X_DLL || number == tn_L_CUSTOM || number == tn_F_CUSTOM;
    }

    void CreateCustom() override
    {
        if (!IsCustomType(m_type_no))
            return;
        // Must come first: m_custom is null after construction and the next lines write through
        // it.
        CreateCustomCmp();
        m_custom->m_w = 2;
        m_custom->m_h = 3;
        // 7 has its three lowest bits set, one for each of the three pins on a side.
        m_custom->m_left[0] = 7;
        m_custom->m_right[0] = 7;
    }

    void UpdateCustom() override
    {
        // m_custom stays null for the types that CreateCustom skips, so this can be called for any
        // type.
        if (m_custom)
            UpdateCustomCmp(m_type_no == tn_F_CUSTOM ? 2 : 1);
    }

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override
    {
        (void)with_ic;
        // A null node is a failure here, whereas the base version accepts one.
        if (!node)
            return false;
        // The common part goes first, and if it fails "r" is left untouched.
        if (!SerializeCmpCore(node, params_only))
            return false;
        // No direction is passed: the mode of the node decides whether the formula is stored or
        // loaded. The formula is handled whatever params_only says.
        node->SerializeFormula("r", &m_r);
        return true;
    }

    CParam* GetParams() override
    {
        // One array serves all instances, so each call binds the rows again to the calling
        // component, and a list fetched earlier then points to that one's fields. The empty last
        // row ends the list, and "R" must stay first because a lookup with an empty name returns
        // it.
        static CParam params[] = {CParam(12, "R", "Ohm"), CParam(1, "Table", ""), CParam()};
        params[0].m_ptr = &m_r;
        params[1].m_ptr = &m_table_param;
        return params;
    }
};

// The second number agrees with the direction steps of CCmp: from (2, 0) direction 2 leads to (1,
// 0), and so does direction 0 from (0, 0).
inline CPin pin_R[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
// The same two ends in reverse order, so pin 0 sits at the other side.
inline CPin pin_R2[2] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, true)};
inline CPin pin_P[3] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({1, -1}, 1, false)};
inline CPin pin_1[1] = {CPin({0, 0}, 0, true)};
inline const SElemView view_R[] = {{pin_R, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
// Three views before the null record, which is what the wrapping test counts on. The record ends
// the list, so it must stay last.
inline const SElemView view_3[] = {
    {pin_R, nullptr, nullptr}, {pin_R2, nullptr, nullptr}, {pin_R, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
inline const SElemView view_P[] = {{pin_P, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
inline const SElemView view_1[] = {{pin_1, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
inline const TPoint body[2] = {{0, 0}, {2, 0}};

// Order matters: a new component starts with the first model, and an unknown number falls back to
// it. The fifth value is the number of extra variables, 0 for "R" and 1 for "PWL".
inline const SElemModel models_R[] = {
    {"R", mn_R, nullptr, 0, 0, mtV | mtI | mtP, nullptr},
    {"PWL", mn_PWL, nullptr, 0, 1, mtV | mtI | mtP | mtState, nullptr},
    {"PWL-I", mn_PWL_I, nullptr, 0, 1, mtV | mtI | mtP | mtState, nullptr},
    {"SubCir", mn_SubCir, nullptr, -1, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline const SElemModel models_F_S[] = {
    {"Table", mn_Table, nullptr, -1, 0, mtV, nullptr},
    {"File", mn_File, nullptr, -1, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline const SElemModel models_V[] = {
    {"V", mn_V, nullptr, 0, 1, mtV | mtI | mtP, nullptr},
    {"List", mn_List, nullptr, -1, 1, mtV | mtI | mtP, nullptr},
    {"File", mn_File, nullptr, -1, 1, mtV | mtI | mtP, nullptr},
    {"SubCir", mn_SubCir, nullptr, -1, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline const SElemModel models_code[] = {
    {"C", mn_Code, nullptr, -1, 0, mtV, nullptr},
    {"File", mn_CodeFile, nullptr, -1, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline const SElemModel models_dll[] = {
    {"DLL", mn_DLL, nullptr, -1, 0, mtV, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline const SElemModel models_L[] = {
    {"L", mn_L, nullptr, 0, 1, mtV | mtI, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
// Shares the number mn_V with the first record of models_V. That works because a model number is
// looked up only in the table of the component's own type.
inline const SElemModel models_gate[] = {
    {"Gate", mn_V, nullptr, -2, 0, mtV, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
inline const SElemModel models_O[] = {
    {"OpAmp", mn_OpAmp, nullptr, -1, 1, mtV, nullptr},
    {"Comparator", mn_Comparator, nullptr, -1, 1, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
// Only the end record, for types without models; such a component starts with model 0.
inline const SElemModel models_none[] = {{nullptr, 0, nullptr, 0, 0, 0, nullptr}};

// Values are matched by position, so their order must follow SElemType. All types share the
// factory and the body, and the last value differs from type to type as long as the numbers do.
#define ZQ9_TEST_TYPE(id, number, pins, views, models) \
    SElemType{id, number, CTestCmp::createcmp, pins, body, nullptr, views, models, 1, id, {}, 10000 + number}

// An inline variable is one object for the whole program, however many sources include this
// header, so comparing type addresses works across them.
inline SElemType type_R_R = ZQ9_TEST_TYPE("R_R", tn_R_R, 2, view_R, models_R);
inline SElemType type_R_Pot = ZQ9_TEST_TYPE("R_Pot", tn_R_Pot, 3, view_P, models_R);
inline SElemType type_R_VCR = ZQ9_TEST_TYPE("R_VCR", tn_R_VCR, 2, view_3, models_R);
inline SElemType type_R_CCR = ZQ9_TEST_TYPE("R_CCR", tn_R_CCR, 2, view_R, models_R);
inline SElemType type_R_R45 = ZQ9_TEST_TYPE("_R_R45", tn_R_R45, 2, view_R, models_R);
inline SElemType type_C_C = ZQ9_TEST_TYPE("C_C", tn_C_C, 2, view_R, models_R);
inline SElemType type_A_A = ZQ9_TEST_TYPE("A_A", tn_A_A, 2, view_R, models_R);
inline SElemType type_F_S = ZQ9_TEST_TYPE("F_S", tn_F_S, 2, view_R, models_F_S);
inline SElemType type_V_V = ZQ9_TEST_TYPE("V_V", tn_V_V, 2, view_R, models_V);
inline SElemType type_X_C = ZQ9_TEST_TYPE("X_C", tn_X_C, 0, nullptr, models_code);
inline SElemType type_X_DLL = ZQ9_TEST_TYPE("X_DLL", tn_X_DLL, 0, nullptr, models_dll);
inline SElemType type_L_CUSTOM = ZQ9_TEST_TYPE("L_CUSTOM", tn_L_CUSTOM, 0, nullptr, models_L);
inline SElemType type_F_CUSTOM = ZQ9_TEST_TYPE("F_CUSTOM", tn_F_CUSTOM, 0, nullptr, models_none);
inline SElemType type_Y_2_AND = ZQ9_TEST_TYPE("Y_2_AND", tn_Y_2_AND, 3, view_3, models_gate);
inline SElemType type_Y_2_NAND = ZQ9_TEST_TYPE("Y_2_NAND", tn_Y_2_NAND, 3, view_3, models_gate);
inline SElemType type_O_O = ZQ9_TEST_TYPE("O_O", tn_O_O, 3, view_P, models_O);
inline SElemType type_O_O_COMP = ZQ9_TEST_TYPE("O_O_COMP", tn_O_O_COMP, 3, view_P, models_O);
inline SElemType type_label = ZQ9_TEST_TYPE("label", tn_label, 1, view_1, models_V);
// Like type_label, this record is not in test_registry, so a set built from that list contains
// neither.
inline SElemType type_nopins = ZQ9_TEST_TYPE("Q_0", 3, 0, nullptr, models_none);

#undef ZQ9_TEST_TYPE

// The records in registry order, for a registry built from them.
inline const SElemType* const test_registry[] = {
    &type_R_R, &type_R_Pot, &type_R_VCR, &type_R_CCR, &type_R_R45, &type_C_C, &type_V_V, &type_A_A,
    &type_F_S, &type_L_CUSTOM, &type_F_CUSTOM, &type_Y_2_AND, &type_Y_2_NAND, &type_O_O, &type_O_O_COMP,
    &type_X_C, &type_X_DLL, nullptr};

// One element set of the records, shared by the documents of a test program.
inline const CElemSet& test_types()
{
    // Built at the first call and kept until the program ends, so references to it stay valid
    // between tests.
    static CElemSet set(test_registry);
    return set;
}

// Records every component error; resolves names inside one folder.
class CFakeSolver : public CCmpSolver {
public:
    // Errors add up over the solver's life and are never cleared here, so a test expecting one
    // error also proves that earlier calls with the same solver reported none.
    std::vector<std::string> errors;
    std::string folder;

    bool SetCmpError(CCmp* cmp, const AnsiString& text) override
    {
        // Uses the full name, so a component R1 in X2 is reported as "X2.R1 : " and the text, and
        // an unnamed one starts with the separator.
        errors.push_back(cmp->GetFullName().str() + " : " + text.str());
        return false;
    }
    AnsiString GetFullFileName(const AnsiString& name, const AnsiString&) override
    {
        // An empty result means not found, and without a folder that is the answer for every name.
        if (folder.empty() || name.IsEmpty())
            return AnsiString();
        const std::string path = folder + "/" + name.str();
        // A missing file also gives an empty name, which the component reports as "File not
        // found".
        return FileExists(path.c_str()) ? AnsiString(path) : AnsiString();
    }
};

// The node in the file form, one line per element, LF after each.
inline std::string xml_lines(const CXMLNode& node)
{
    TStringList list;
    node.WriteToList(&list, 0);
    return list.Text().str();
}

// Writes cmp into a fresh "Cmp" node and parses its text back, as a file
// holds it; the result is in load mode.
inline void store_and_parse(CCmp& cmp, CXMLNode& out)
{
    CXMLNode node("Cmp");
    // The call is virtual, so "r" is written as well when cmp is a CTestCmp.
    cmp.SerializeCmp(&node, false, true);
    AnsiString text;
    node.WriteToString(text);
    // Parsing the text instead of handing over the node means that out holds only what the text
    // form carries.
    out.ExecuteNode(text, 1);
}

}  // namespace cmptest
