/*
 * Checks that changing a component's name carries through to the places that refer to it, and that
 * the change can be taken back. References are set up in formulas, a transfer function, the pause
 * trigger, traces and the script window, then compared after a rename. Descriptions are changed in
 * the same manner, and renumbering derives new names from symbol positions on several sheets. The
 * undo record is read from the document's open step, so it has to be examined before another step
 * replaces it.
 */
#include "GuiTest.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "Param.h"
#include "Pcts.h"
#include "Pict.h"
#include "Script.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Variable.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <map>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_names_test {

using guitest::WithProgram;

CFormula* FirstFormula(CCmp* cmp)
{
    // The cast is unchecked, so the component's first parameter has to be a formula. It is for the
    // resistors used here; the F_1 component keeps a plain string there, which its test casts
    // separately.
    return static_cast<CFormula*>(cmp->GetParamsList()[0].m_ptr);
}

CTrace* AddTrace(CTran* store, int type, int cmpId, const char* expr)
{
    // The trace is created for the same list it is added to, which may be that of m_tran or
    // m_freq.
    auto* t = new CTrace(store->m_traces);
    t->m_type = type;
    t->m_cmpId = cmpId;
    t->m_expr = expr;
    store->m_traces->Add(t);
    return t;
}

CCmp* Add(CGuiDoc& doc, const char* type, const char* name)
{
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp(type);
    cmp->m_name = name;
    return cmp;
}

// The record of the open undo step with that name.
CXMLNode* StepRecord(CGuiDoc& doc, const char* kind)
{
    // Null while no undo step is open or the step has no such record, so the tests assert before
    // reading from it.
    return doc.m_undoStep ? doc.m_undoStep->GetNode(kind, 0) : nullptr;
}

TEST(GuiDocNames, ARenameRewritesEveryReference)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r1 = Add(doc, "R_R", "R1");
        CCmp* r2 = Add(doc, "R_R", "R2");
        // Makes Code1 a real component, so the formula below mixes a name that must stay with one
        // that must change.
        Add(doc, "X_C", "Code1");
        CCmp* f1 = Add(doc, "F_1", "F1");
        FirstFormula(r2)->m_formula = "=2*R1.R";
        auto* x1 = static_cast<CVariable*>(doc.m_doc->m_cmps->GetCmp(doc.m_doc->m_cmps->AddVariable("X1")));
        x1->val.m_formula = "=Code1.buf[2]*R1";
        auto* transfer = static_cast<AnsiString*>(f1->GetParamsList()[0].m_ptr);
        *transfer = "R1.V*R1";
        // The brackets are no part of the name and have to come through unchanged.
        doc.m_doc->pause_trigger_f = "R1.V]>[2";
        // A function trace has no component id here, so its text alone tells that it refers to R1.
        CTrace* function = AddTrace(doc.m_doc->m_tran, ttFunction, 0, "V(R1)*2");
        CTrace* voltage = AddTrace(doc.m_doc->m_tran, ttV, r1->m_id, "V(R1)");
        // No component has id 999, so this text stays as it is, although it names R1 just like the
        // trace before it.
        CTrace* gone = AddTrace(doc.m_doc->m_tran, ttV, 999, "V(R1)");
        CTrace* math = AddTrace(doc.m_doc->m_freq, ttMath, 0, "R1.V");
        // The script window's parameter names follow the rename.
        ScriptForm->NewDoc(&doc);
        ScriptForm->SweepNameComboBox->setEditText("R1.R");
        ScriptForm->m_nameComboBox[1]->setEditText("R1.R");
        // Cleared so that bit 4, tested after the rename, can be credited to the rename.
        doc.m_doc->m_calc->cont_mask = 0;

        EXPECT_TRUE(doc.RenameCmp(r1, "Rin"));

        EXPECT_EQ(r1->m_name.str(), "Rin");
        EXPECT_EQ(FirstFormula(r2)->m_formula.str(), "=2*Rin.R");
        EXPECT_EQ(x1->val.m_formula.str(), "=Code1.buf[2]*Rin");
        // Bare names stay in transfer functions.
        EXPECT_EQ(transfer->str(), "Rin.V*R1");
        EXPECT_EQ(doc.m_doc->pause_trigger_f.str(), "Rin.V]>[2");
        EXPECT_EQ(function->m_expr.str(), "V(Rin)*2");
        EXPECT_EQ(voltage->m_expr.str(), "V(Rin)");
        EXPECT_EQ(gone->m_expr.str(), "V(R1)");
        EXPECT_EQ(math->m_expr.str(), "Rin.V");
        EXPECT_EQ(ScriptForm->SweepNameComboBox->currentText(), "Rin.R");
        EXPECT_EQ(ScriptForm->m_nameComboBox[1]->currentText(), "Rin.R");
        // The script window outlives this document and must not keep pointing to it.
        ScriptForm->NewDoc(nullptr);
        CXMLNode* record = StepRecord(doc, "rename_cmp");
        ASSERT_NE(record, nullptr);
        // The record identifies the component by id, which a rename leaves alone, and keeps the
        // old name for undo.
        EXPECT_EQ(record->GetAttributeInt("id", 0), r1->m_id);
        EXPECT_EQ(record->GetAttribute("name", "").str(), "R1");
        EXPECT_TRUE(doc.m_modified);
        EXPECT_EQ(doc.m_doc->m_calc->cont_mask & 4, 4);

        const int steps = doc.m_undoCount;
        // A null component is accepted as done, without adding an undo step.
        EXPECT_TRUE(doc.RenameCmp(nullptr, "Rx"));
        EXPECT_EQ(doc.m_undoCount, steps);
    });
}

TEST(GuiDocNames, ADescriptionChangeIsOneStep)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r1 = Add(doc, "R_R", "R1");
        r1->m_descr = "old";
        EXPECT_TRUE(doc.RenameDescription(r1, "load"));
        EXPECT_EQ(r1->m_descr.str(), "load");
        CXMLNode* record = StepRecord(doc, "rename_description");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetAttributeInt("id", 0), r1->m_id);
        // The record holds the description from before the change, which is what undo needs.
        EXPECT_EQ(record->GetAttribute("descr", "").str(), "old");
        EXPECT_TRUE(doc.m_modified);
        EXPECT_TRUE(doc.RenameDescription(nullptr, "x"));
    });
}

TEST(GuiDocNames, RenumberingByPosition)
{
    WithProgram([] {
        // Sheet 1: Rload, R7, R3, R12, C2, C9; sheet 2: R5 and R6 at one
        // point; R8 and R9 have no symbol.
        const struct {
            int order;
            int numericOnly;
            std::map<std::string, std::string> names;  // old to new
            // Names have to be exchanged together. In the last case R7 becomes R2 and R8 becomes
            // R7; replacing R8 first and then R7 would turn both references into R2.
            const char* formula;                       // "=R7.R+R8.R" after
        } cases[] = {
            {0, 1,
             {{"Rload", "Rload"}, {"R7", "R1"}, {"R12", "R2"}, {"R3", "R3"}, {"C2", "C1"}, {"C9", "C2"},
              {"R6", "R4"}, {"R5", "R5"}, {"R8", "R6"}, {"R9", "R7"}, {"V1", "V1"}},
             "=R1.R+R6.R"},
            {1, 1,
             {{"Rload", "Rload"}, {"R3", "R1"}, {"R7", "R2"}, {"R12", "R3"}, {"C2", "C1"}, {"C9", "C2"},
              {"R6", "R4"}, {"R5", "R5"}, {"R8", "R6"}, {"R9", "R7"}, {"V1", "V1"}},
             "=R2.R+R6.R"},
            {0, 0,
             {{"Rload", "R1"}, {"R7", "R2"}, {"R12", "R3"}, {"R3", "R4"}, {"C2", "C1"}, {"C9", "C2"},
              {"R6", "R5"}, {"R5", "R6"}, {"R8", "R7"}, {"R9", "R8"}, {"V1", "V1"}},
             "=R2.R+R7.R"},
        };
        for (const auto& c : cases) {
            CGuiDoc doc;
            doc.m_sheets->AddSheet("Sheet2");
            std::map<std::string, CCmp*> cmps;
            auto symbol = [&](int sheet, const char* type, const char* name, TPoint at) {
                CCmp* cmp = Add(doc, type, name);
                // Kept under the old name, so the component can still be found after it has been
                // renamed.
                cmps[name] = cmp;
                auto* pct = new CPict(4);
                pct->m_cmp = cmp;
                pct->m_id = cmp->m_id;
                pct->m_p = at;
                doc.m_sheets->GetSheet(sheet)->m_pcts->AddPct(pct);
            };
            symbol(0, "R_R", "Rload", {0, 0});
            symbol(0, "R_R", "R7", {10, 0});
            symbol(0, "R_R", "R3", {0, 5});
            symbol(0, "C_C", "C2", {5, 0});
            symbol(0, "R_R", "R12", {30, 0});
            symbol(0, "C_C", "C9", {5, 5});
            symbol(1, "R_R", "R5", {0, 0});
            symbol(1, "R_R", "R6", {0, 0});
            cmps["R8"] = Add(doc, "R_R", "R8");
            cmps["R9"] = Add(doc, "R_R", "R9");
            cmps["V1"] = doc.m_doc->m_cmps->GetCmp(doc.m_doc->m_cmps->AddVariable("V1"));
            FirstFormula(cmps["Rload"])->m_formula = "=R7.R+R8.R";
            // Sorted by the names given, so R8 comes before R9.
            doc.m_doc->m_cmps->ArrangeCmps();

            // Without a record the new names are worked out from the positions.
            doc.Renumber(c.order, c.numericOnly, nullptr, "");

            for (const auto& [before, after] : c.names)
                EXPECT_EQ(cmps[before]->m_name.str(), after) << c.order << c.numericOnly << " " << before;
            EXPECT_EQ(FirstFormula(cmps["Rload"])->m_formula.str(), c.formula);
            EXPECT_TRUE(doc.m_modified);

            // The step keeps every name as it was, which brings them back.
            CXMLNode* record = StepRecord(doc, "renumber");
            ASSERT_NE(record, nullptr);
            // All components are recorded, also those that kept their name, such as V1; here that
            // makes eleven entries.
            EXPECT_EQ(record->GetNodeCount(), doc.m_doc->m_cmps->GetCount());
            // Given a record, the names are taken from its "name" attribute instead of being
            // counted anew, and the formula has to follow them back.
            doc.Renumber(0, 0, record, "name");
            for (const auto& [before, after] : c.names)
                EXPECT_EQ(cmps[before]->m_name.str(), before);
            EXPECT_EQ(FirstFormula(cmps["Rload"])->m_formula.str(), "=R7.R+R8.R");
        }
    });
}

}  // namespace gui_doc_names_test
