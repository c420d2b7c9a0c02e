/*
 * Checks the undo history of CGuiDoc. A command opens a step with StartUndo, AddUndo records the
 * state under a kind name, and then the document is changed. Undo(true, true) goes one step back
 * and Undo(true, false) redoes it, while false as the first argument only asks whether that is
 * possible. Steps are nodes below m_undo: m_undoIndex is the one in effect, -1 for none, and
 * m_undoCount is their number. Snapshot turns the document into text and Store the history, so
 * that two states can be compared as a whole.
 */
#include "GuiTest.h"

#include "schematic/PctTestSupport.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "Element.h"
#include "FlagHold.h"
#include "FormulaValue.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Param.h"
#include "Pcts.h"
#include "Rename.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Variable.h"
#include "xml.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_undo_test {

using guitest::WithProgram;

// Everything an undo may touch outside the drawing objects.
std::string Snapshot(CGuiDoc& doc)
{
    // Components, sheets in their order and the active index all go into one tree, so a sheet that
    // comes back at another place or is no longer active makes the text differ.
    CXMLNode root("s");
    root.m_store = true;
    doc.m_doc->m_cmps->SerializeCmps(root.CreateNode("Cmps"));
    for (int i = 0; i < doc.GetSheetCount(); ++i) {
        CXMLNode* s = root.CreateNode("Sheet");
        s->CreateAttribute("name", doc.GetSheet(i)->m_name);
        s->CreateAttributeInt("id", doc.GetSheet(i)->m_id);
    }
    root.CreateAttributeInt("active", doc.GetActiveSheetIndex());
    AnsiString text;
    root.WriteToString(text);
    return text.str();
}

// Walks the component's parameter array up to the entry whose name is null. An unknown name gives
// null, and the callers use the result unchecked, so pass only names that the component has.
CParam* Param(CCmp* cmp, const char* name)
{
    for (CParam* p = cmp->GetParamsList(); p && p->m_name; ++p)
        if (AnsiString(p->m_name) == name)
            return p;
    return nullptr;
}

// One command as the windows do it: a step, its record, the change.
void Recorded(CGuiDoc& doc, const char* kind, void* p1, void* p2, const std::function<void()>& change)
{
    // The record must come before the change, because it keeps the value to go back to. p1 is the
    // component, and p2 is the parameter for param_cmp and null for the other kinds used here.
    doc.StartUndo();
    doc.AddUndo(kind, p1, p2);
    change();
}

void SetText(CGuiDoc& doc, CCmp* cmp, const char* param, const char* text)
{
    // SetParamText reports a refused text through ok. The assertion leaves only this helper, not
    // the test that called it.
    bool ok = true;
    Param(cmp, param)->SetParamText(text, doc.m_doc, ok, nullptr);
    ASSERT_TRUE(ok) << text;
}

// Runs each command on a document with the same contents and compares the text before, after, and
// through two rounds of undo and redo. The first word of kind is the name expected on the record,
// and the words after it only tell the cases apart.
TEST(GuiDocUndo, EveryKindWithoutObjectsUndoesAndRedoes)
{
    WithProgram([] {
        // Forty lines with CR LF ends, to see that a long text with line breaks returns from the
        // history unchanged.
        std::string code;
        for (int i = 0; i < 40; ++i)
            code += "y = x * " + std::to_string(i) + ";\r\n";
        const struct {
            const char* kind;
            std::function<void(CGuiDoc&)> command;
        } cases[] = {
            {"edit_cmp",
             [](CGuiDoc& d) {
                 // L1 is the L_CUSTOM component of the setup below, so its m_custom can be written
                 // to.
                 CCmp* l = d.m_doc->m_cmps->GetCmp("L1");
                 Recorded(d, "edit_cmp", l, nullptr, [&] {
                     l->m_custom->m_left_dots = 1;
                     l->m_custom->m_right_dots = 2;
                 });
             }},
            {"model_cmp",
             [](CGuiDoc& d) {
                 CCmp* r = d.m_doc->m_cmps->GetCmp("R1");
                 Recorded(d, "model_cmp", r, nullptr, [&] { r->m_model = mn_PWL; });
             }},
            {"rename_cmp",
             [](CGuiDoc& d) {
                 CCmp* r = d.m_doc->m_cmps->GetCmp("R1");
                 Recorded(d, "rename_cmp", r, nullptr, [&] { d.RenameCmpName(r, "Rin"); });
             }},
            {"rename_description",
             [](CGuiDoc& d) {
                 CCmp* r = d.m_doc->m_cmps->GetCmp("R1");
                 Recorded(d, "rename_description", r, nullptr, [&] { r->m_descr = "load"; });
             }},
            {"param_cmp formula",
             [](CGuiDoc& d) {
                 CCmp* r = d.m_doc->m_cmps->GetCmp("R1");
                 // The formula uses k, the variable that the setup adds.
                 Recorded(d, "param_cmp", r, Param(r, "R"), [&] { SetText(d, r, "R", "=2*k"); });
             }},
            {"param_cmp code",
             [&code](CGuiDoc& d) {
                 CCmp* x = d.m_doc->m_cmps->GetCmp("X1");
                 CParam* p = Param(x, "Code");
                 // Writes past SetParamText, straight into the value. The cast holds only for a
                 // parameter whose m_ptr points to an AnsiString, as Code does.
                 Recorded(d, "param_cmp", x, p, [&] { *static_cast<AnsiString*>(p->m_ptr) = code.c_str(); });
             }},
            {"param_cmp other kind",
             [](CGuiDoc& d) {
                 CCmp* x = d.m_doc->m_cmps->GetCmp("X1");
                 Recorded(d, "param_cmp", x, Param(x, "IC"), [&] { SetText(d, x, "IC", "y=1"); });
             }},
            {"param_cmp variable",
             [](CGuiDoc& d) {
                 // Variables are found among the components by name, hence the cast. GetParamsList
                 // points to the first entry, which is the parameter recorded here.
                 auto* k = static_cast<CVariable*>(d.m_doc->m_cmps->GetCmp("k"));
                 Recorded(d, "param_cmp", k, k->GetParamsList(), [&] { k->val.SetFormulaTxt("7"); });
             }},
            {"new_var", [](CGuiDoc& d) { d.AddVariable("gain"); }},
            {"del_var", [](CGuiDoc& d) { d.RemoveVariable(d.m_doc->m_cmps->GetCmp("k")); }},
            {"set_group",
             [](CGuiDoc& d) {
                 // R9 starts without a group and joins the one that R1 is in.
                 CCmp* r = d.m_doc->m_cmps->GetCmp("R9");
                 Recorded(d, "set_group", r, nullptr, [&] { d.SetGroup(r, "Loads", false); });
             }},
            {"rename_group",
             [](CGuiDoc& d) {
                 // An empty group name, on the component that the setup has put into Loads.
                 CCmp* r = d.m_doc->m_cmps->GetCmp("R1");
                 Recorded(d, "rename_group", r, nullptr, [&] { d.SetGroup(r, "", false); });
             }},
            {"renumber", [](CGuiDoc& d) { d.Renumber(0, 0, nullptr, ""); }},
            {"rename_sheet", [](CGuiDoc& d) {
                 // The sheet commands open their own step, so they do not go through Recorded. The
                 // handler answers the name dialog in place of a user and lasts until the end of
                 // this lambda.
                 ui::ScopedModalHandler name([](const ui::ModalRequest&) {
                     RenameForm->Edit->setText("Power");
                     return ui::mrOk;
                 });
                 ASSERT_TRUE(d.GuiRenameSheet(true));
             }},
            {"newl_sheet", [](CGuiDoc& d) {
                 // Accepts the dialog with whatever name it offers.
                 ui::ScopedModalHandler name([](const ui::ModalRequest&) { return ui::mrOk; });
                 ASSERT_TRUE(d.GuiInsertSheet(true));
             }},
            // The last sheet: a restored sheet comes back at the end.
            {"del_sheet", [](CGuiDoc& d) { ASSERT_TRUE(d.GuiDeleteSheet(true, false)); }},
        };
        // A fresh document for each case keeps the history down to the one step that is counted at
        // the end.
        for (const auto& c : cases) {
            CGuiDoc doc;
            CCmps* cmps = doc.m_doc->m_cmps;
            // The components get their names by letter and number: R1 and R2, then L1 and X1. The
            // commands above look them up by these names.
            CCmp* r1 = cmps->AddCmp("R_R");
            r1->m_group = "Loads";
            cmps->AddCmp("R_R");
            cmps->AddCmp("L_CUSTOM");
            CCmp* x = cmps->AddCmp("X_C");
            *static_cast<AnsiString*>(Param(x, "Code")->m_ptr) = "y = x;";
            doc.AddVariable("k");
            doc.m_sheets->AddSheet("Second");
            // Without symbols each gets the first free name of its letter.
            cmps->GetCmp("R2")->m_name = "R9";
            // The setup has left steps of its own, since AddVariable records one. Without this
            // call the count of 1 at the end would not hold.
            doc.ClearUndo();
            // Undo ends with the formulas evaluated again.
            doc.CalculateFormulas(true);

            const std::string before = Snapshot(doc);
            c.command(doc);
            doc.CalculateFormulas(true);
            const std::string after = Snapshot(doc);
            // If the command had changed nothing, the undo checks below would pass without proving
            // anything.
            ASSERT_NE(after, before) << c.kind;
            ASSERT_NE(doc.m_undoStep, nullptr) << c.kind;
            // "param_cmp formula" is cut at the blank to "param_cmp". A kind without a blank is
            // kept whole, because find then returns npos.
            EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_name.str(), std::string(c.kind).substr(0, std::string(c.kind).find(' ')))
                << c.kind;
            // The second round shows that a redo leaves the step fit to be undone again.
            for (int cycle = 0; cycle < 2; ++cycle) {
                ASSERT_TRUE(doc.Undo(true, true)) << c.kind;
                EXPECT_EQ(Snapshot(doc), before) << c.kind << " undo " << cycle;
                ASSERT_TRUE(doc.Undo(true, false)) << c.kind;
                EXPECT_EQ(Snapshot(doc), after) << c.kind << " redo " << cycle;
            }
            // Going back and forth reuses the step and adds none.
            EXPECT_EQ(doc.m_undoCount, 1) << c.kind;
        }
    });
}

// One step with three records of the same field, so the order of replay decides the result.
TEST(GuiDocUndo, AStepReplaysBackwardsAndForwards)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        doc.StartUndo();
        // Each record is made before its change, so the three hold "", "a" and "b". Replayed from
        // last to first they end at the empty text.
        for (const char* text : {"a", "b", "c"}) {
            doc.AddUndo("rename_description", r, nullptr);
            r->m_descr = text;
        }
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(r->m_descr.str(), "");  // forwards would leave "b"
        // After the undo the records hold the new values "a", "b" and "c", so the redo has to run
        // from first to last to end at "c".
        ASSERT_TRUE(doc.Undo(true, false));
        EXPECT_EQ(r->m_descr.str(), "c");  // backwards would leave "a"
    });
}

// Takes one document through the life of its history. Each part builds on the count and index that
// the part before has left, so the order of the parts matters.
TEST(GuiDocUndo, TheStepStore)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        EXPECT_FALSE(doc.Undo(false, true));
        EXPECT_FALSE(doc.Undo(false, false));
        Recorded(doc, "rename_description", r, nullptr, [&] { r->m_descr = "one"; });

        // An empty step on top: nothing visible, and it stays for redo.
        doc.StartUndo();
        ASSERT_EQ(doc.m_undoCount, 2);
        // Undoes just the empty step: the index goes from 1 to 0, and the step with "one" stays in
        // effect.
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(r->m_descr.str(), "one");
        EXPECT_EQ(doc.m_undoIndex, 0);
        EXPECT_EQ(doc.m_undoCount, 2);
        EXPECT_TRUE(doc.Undo(false, false));

        // A new command drops the redo steps.
        Recorded(doc, "rename_description", r, nullptr, [&] { r->m_descr = "two"; });
        // The step in effect plus the new one. The empty step that could have been redone is gone,
        // so nothing is left to redo.
        EXPECT_EQ(doc.m_undoCount, 2);
        EXPECT_FALSE(doc.Undo(false, false));

        // Refused while a script or a run is active or an element waits to
        // be placed.
        m_script_running = true;
        EXPECT_FALSE(doc.Undo(false, true));
        m_script_running = false;
        // The thread is idle. That one is attached to the document is enough to refuse an undo.
        doc.m_freqSweepThread = guitest::IdleThread<CFreqSweepThread>(doc);
        EXPECT_FALSE(doc.Undo(true, true));
        doc.m_freqSweepThread = nullptr;
        CCurs* curs = doc.GetSheet(-1)->m_curs;
        // The sheet's cursor now carries an element. ClearElem below drops it, so that later undos
        // are accepted again.
        curs->m_elem = new CElement;
        curs->m_elem->m_cmp = r;
        EXPECT_FALSE(doc.Undo(false, true));
        curs->ClearElem();
        // The refused calls have left the document alone, including the one that asked for a real
        // undo.
        EXPECT_EQ(r->m_descr.str(), "two");

        // A cancelled wire: its step goes, with the empty ones below it.
        doc.StartUndo();
        doc.StartUndo();
        doc.AddUndo("rename_description", r, nullptr);
        ASSERT_EQ(doc.m_undoCount, 4);
        // Removes the step with the record and the empty one below it, 4 down to 2. The index and
        // m_undoStep must then name the topmost step that is left.
        doc.UndoRemoveCursLine();
        EXPECT_EQ(doc.m_undoCount, 2);
        EXPECT_EQ(doc.m_undoIndex, 1);
        EXPECT_EQ(doc.m_undoStep, doc.m_undo->GetNode(1));

        // No parameter: an empty record that replays as nothing.
        doc.StartUndo();
        // The record is still added under its kind name, but without attributes, and the replay
        // must cope with that.
        doc.AddUndo("param_cmp", r, nullptr);
        EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_name.str(), "param_cmp");
        EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_attributes, nullptr);
        EXPECT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(r->m_descr.str(), "two");

        doc.ClearUndo();
        EXPECT_EQ(doc.m_undoCount, 0);
        EXPECT_EQ(doc.m_undoIndex, -1);
        EXPECT_EQ(doc.m_undoStep, nullptr);
    });
}

// Deletes the first of three sheets. Undo puts it back at the end, at index 2 instead of 0, but
// with its old name and id, and makes it active.
TEST(GuiDocUndo, ARestoredSheetComesBackLastWithItsIdentity)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->AddSheet("Two");
        doc.m_sheets->AddSheet("Three");
        // GuiDeleteSheet works on the active sheet, so this picks the one to delete.
        doc.m_sheets->m_active = 0;
        CSheet* first = doc.GetSheet(0);
        // Read now, because the sheet is deleted before the id is compared.
        const int id = first->m_id;
        first->m_curs->m_p = {7, 9};
        ASSERT_TRUE(doc.GuiDeleteSheet(true, false));
        ASSERT_EQ(doc.GetSheetCount(), 2);
        ASSERT_TRUE(doc.Undo(true, true));
        ASSERT_EQ(doc.GetSheetCount(), 3);
        EXPECT_EQ(doc.GetSheet(2)->m_name.str(), "Sheet1");
        EXPECT_EQ(doc.GetSheet(2)->m_id, id);
        EXPECT_EQ(doc.GetActiveSheetIndex(), 2);
        const int steps = doc.m_undoCount;
        ASSERT_TRUE(doc.Undo(true, false));
        EXPECT_EQ(doc.GetSheetCount(), 2);
        // The redo deletes the sheet again without recording a step of its own.
        EXPECT_EQ(doc.m_undoCount, steps);
    });
}

// The history as text: its steps, records and their attributes.
std::string Store(CGuiDoc& doc)
{
    // Index and count are appended so that a mere move within the history changes the text too.
    AnsiString text;
    doc.m_undo->WriteToString(text);
    return text.str() + " index " + std::to_string(doc.m_undoIndex) + " count " + std::to_string(doc.m_undoCount);
}

// While a step is replayed the commands still change the document but
// record nothing: no step opened (which would drop the step to redo), no
// record added, no empty step cleaned up, no last step removed. Outside a
// replay the same calls change the history.
TEST(GuiDocUndo, WhileAStepIsReplayedNothingRecords)
{
    WithProgram([] {
        using Doc = std::function<void(CGuiDoc&, CCmp*)>;
        // One step in effect and one to redo.
        const Doc toRedo = [](CGuiDoc& d, CCmp* r) {
            // After the undo the description is "one", with index 0 and count 2: one step to undo
            // and one to redo.
            Recorded(d, "rename_description", r, nullptr, [&] { r->m_descr = "one"; });
            Recorded(d, "rename_description", r, nullptr, [&] { r->m_descr = "two"; });
            ASSERT_TRUE(d.Undo(true, true));
        };
        const struct {
            const char* name;
            Doc history;
            Doc command;
            // Tells whether the command has changed the document. Null for the two commands that
            // only tidy the history.
            std::function<bool(CGuiDoc&, CCmp*)> done;
        } cases[] = {
            {"renaming a description", toRedo, [](CGuiDoc& d, CCmp* r) { d.RenameDescription(r, "new"); },
             [](CGuiDoc&, CCmp* r) { return r->m_descr == "new"; }},
            {"deleting the selection", toRedo,
             [](CGuiDoc& d, CCmp*) {
                 // Selects the symbol that the loop below has put on the sheet.
                 d.GetSheet(-1)->m_pcts->Select(nullptr, nullptr, true, -1);
                 ASSERT_TRUE(d.DeleteSelected(true));
             },
             [](CGuiDoc& d, CCmp*) { return d.GetSheet(-1)->m_pcts->GetSize() == 0; }},
            // A command that opened a step and recorded nothing.
            {"cleaning up",
             [](CGuiDoc& d, CCmp* r) {
                 Recorded(d, "rename_description", r, nullptr, [&] { r->m_descr = "one"; });
                 // Leaves an empty step on top, which CleanUndo removes outside a replay.
                 d.StartUndo();
             },
             [](CGuiDoc& d, CCmp*) { d.CleanUndo(); }, nullptr},
            {"a cancelled wire",
             [](CGuiDoc& d, CCmp* r) {
                 Recorded(d, "rename_description", r, nullptr, [&] { r->m_descr = "one"; });
                 Recorded(d, "rename_description", r, nullptr, [&] { r->m_descr = "two"; });
             },
             [](CGuiDoc& d, CCmp*) { d.UndoRemoveCursLine(); }, nullptr},
        };
        for (const auto& c : cases) {
            // Each command runs on a fresh document, once as if within a replay and once normally.
            // The normal run proves that the command does alter the history, so the unchanged text
            // of the other run means something.
            for (bool replaying : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (replaying ? " replaying" : ""));
                CGuiDoc doc;
                CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
                doc.GetSheet(-1)->m_pcts->AddPct(pcttest::Symbol(r, {4, 4}));
                c.history(doc, r);
                const std::string before = Store(doc);
                // Asked before the command runs. It is true just for the rows that start from
                // toRedo.
                const bool redo = doc.Undo(false, false);
                {
                    // Holds m_updating for the length of this block if replaying, and otherwise
                    // stays empty. The flag must be released before the checks below, which ask
                    // Undo again.
                    std::optional<ui::CFlagHold> held;
                    if (replaying)
                        held.emplace(doc.m_updating);
                    c.command(doc, r);
                }
                EXPECT_FALSE(doc.m_updating);
                if (c.done) {
                    EXPECT_TRUE(c.done(doc, r));
                }
                // The history must be the same text when replaying and a different one when not.
                EXPECT_EQ(Store(doc) == before, replaying);
                if (redo) {
                    // The step to redo survives a replay, while a normal command opens a new step
                    // and drops it.
                    EXPECT_EQ(doc.Undo(false, false), replaying);
                }
            }
        }
    });
}

}  // namespace gui_doc_undo_test
