/*
 * Tests sheet, variable, formula and display-mode operations by driving CGuiDoc directly and
 * reading back sheet names, ids, undo counts and the modified flag. Where repainting matters,
 * WindowedDoc attaches a schematic window whose recorded calls are counted as draws. Name dialogs
 * are answered by a scoped handler that fills in the shared rename form first. State carries over
 * between the steps of a test, so a later count or name order depends on the steps before it.
 */
#include "GuiTest.h"

#include "CirTools.h"
#include "CirWin.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Param.h"
#include "Pct.h"
#include "Pcts.h"
#include "Rename.h"
#include "Sheet.h"
#include "Sheets.h"
#include "xml.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_sheets_test {

using guitest::WithProgram;

// The document with a schematic window whose calls the test reads.
struct WindowedDoc {
    // Declared before win, whose initializer takes its address; it is also destroyed last, after
    // the destructor body has detached and deleted the window.
    CGuiDoc doc;
    TCirWinForm* win = new TCirWinForm(nullptr, &doc);
    WindowedDoc() { doc.m_cirWin = win; }
    ~WindowedDoc()
    {
        // Detached before the delete, so that the document never holds a pointer to a destroyed
        // window while its own destructor runs.
        doc.m_cirWin = nullptr;
        delete win;
    }
    // Counts exact matches since the last Clear of the log; an entry with anything after the name
    // would not count.
    int Draws() const
    {
        int n = 0;
        for (const std::string& c : win->m_calls.Calls())
            n += c == "DrawCir" ? 1 : 0;
        return n;
    }
};

// Lists the names in index order, so a comparison with it checks the order of the sheets as well
// as their names.
std::vector<std::string> SheetNames(CGuiDoc& doc)
{
    std::vector<std::string> names;
    for (int i = 0; i < doc.GetSheetCount(); ++i)
        names.push_back(doc.GetSheet(i)->m_name.str());
    return names;
}

TEST(GuiDocSheets, Variables)
{
    WithProgram([] {
        WindowedDoc w;
        CGuiDoc& doc = w.doc;
        CCmps* cmps = doc.m_doc->m_cmps;
        cmps->AddCmp("R_R");
        const int a = doc.AddVariable("a");
        const int b = doc.AddVariable("b");
        int largest = 0;
        // Skips b itself, since otherwise the largest id would be b's own and the check for one
        // above it could not hold.
        for (int i = 0; i < cmps->GetCount(); ++i)
            if (cmps->GetAt(i) != cmps->GetCmp(b))
                largest = std::max(largest, cmps->GetAt(i)->m_id);
        EXPECT_EQ(b, largest + 1);
        EXPECT_GT(b, a);

        doc.DeleteVariables();
        EXPECT_EQ(cmps->GetCmp("a"), nullptr);
        EXPECT_EQ(cmps->GetCmp("b"), nullptr);
        ASSERT_NE(cmps->GetCmp("R1"), nullptr);
        // The second argument chooses the direction: true undoes, false redoes. One undo has to
        // bring back both variables, so their deletion is a single step.
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_NE(cmps->GetCmp("a"), nullptr);
        EXPECT_NE(cmps->GetCmp("b"), nullptr);

        // Without variables: an empty step, nothing deleted, still modified.
        CGuiDoc plain;
        plain.m_doc->m_cmps->AddCmp("R_R");
        // Drops the steps of the setup, so that the step examined below can only come from
        // DeleteVariables.
        plain.ClearUndo();
        plain.m_modified = false;
        plain.DeleteVariables();
        ASSERT_NE(plain.m_undoStep, nullptr);
        EXPECT_EQ(plain.m_undoStep->GetNodeCount(), 0);
        EXPECT_EQ(plain.m_doc->m_cmps->GetCount(), 1);
        EXPECT_TRUE(plain.m_modified);
    });
}

TEST(GuiDocSheets, AFailingFormulaRefreshesNothing)
{
    WithProgram([] {
        WindowedDoc w;
        CCmp* r = w.doc.m_doc->m_cmps->AddCmp("R_R");
        bool ok = true;
        // No R9 exists in this document, so the formula cannot be evaluated.
        r->GetParamsList()->SetParamText("=2*R9", w.doc.m_doc, ok, nullptr);
        w.win->m_calls.Clear();
        EXPECT_FALSE(w.doc.CalculateFormulas(false));
        EXPECT_EQ(w.Draws(), 0);
        // With true the same unresolved formula no longer counts as a failure. The log was not
        // cleared in between, so a total of one draw means the failed call gave none.
        EXPECT_TRUE(w.doc.CalculateFormulas(true));
        EXPECT_EQ(w.Draws(), 1);

        // This formula refers to no other component, so it passes even with false.
        r->GetParamsList()->SetParamText("=2*3", w.doc.m_doc, ok, nullptr);
        EXPECT_TRUE(w.doc.CalculateFormulas(false));
    });
}

TEST(GuiDocSheets, InsertRenameAndDelete)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->GetSheet(0)->m_name = "Sheet1";
        doc.m_sheets->AddSheet("Sheet3");
        doc.ClearUndo();
        std::string proposal;
        {
            // Runs in place of the dialog. The proposal is read before the text is overwritten;
            // with Sheet1 and Sheet3 taken it has to be the gap, Sheet2. The blanks around "Power"
            // must be gone from the stored name.
            ui::ScopedModalHandler dialog([&](const ui::ModalRequest&) {
                proposal = RenameForm->Edit->text().toStdString();
                RenameForm->Edit->setText("  Power ");
                return ui::mrOk;
            });
            doc.m_modified = false;
            ASSERT_TRUE(doc.GuiInsertSheet(true));
        }
        // Closing asks before the new sheet is lost.
        EXPECT_TRUE(doc.m_modified);
        EXPECT_EQ(proposal, "Sheet2");
        EXPECT_EQ(SheetNames(doc), (std::vector<std::string>{"Sheet1", "Sheet3", "Power"}));

        // A cancelled or empty name changes nothing.
        for (const int answer : {ui::mrCancel, ui::mrOk}) {
            // Only blanks are entered, which count as an empty name once trimmed, so even OK is
            // refused.
            ui::ScopedModalHandler dialog([&](const ui::ModalRequest&) {
                RenameForm->Edit->setText("   ");
                return answer;
            });
            EXPECT_FALSE(doc.GuiRenameSheet(true));
            EXPECT_FALSE(doc.GuiInsertSheet(true));
        }
        EXPECT_EQ(doc.GetSheetCount(), 3);

        // An undone deletion comes back at the end with its id and name; the
        // redo deletes it again without a new step.
        doc.m_sheets->m_active = 0;
        // Read before the deletion, because index 0 is Sheet3 afterwards.
        const int id = doc.GetSheet(0)->m_id;
        ASSERT_TRUE(doc.GuiDeleteSheet(true, false));
        EXPECT_EQ(SheetNames(doc), (std::vector<std::string>{"Sheet3", "Power"}));
        // Taken after the deletion has added its step; the undo and redo that follow must end at
        // the same count.
        const int steps = doc.m_undoCount;
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(SheetNames(doc), (std::vector<std::string>{"Sheet3", "Power", "Sheet1"}));
        EXPECT_EQ(doc.GetSheet(2)->m_id, id);
        ASSERT_TRUE(doc.Undo(true, false));
        EXPECT_EQ(SheetNames(doc), (std::vector<std::string>{"Sheet3", "Power"}));
        EXPECT_EQ(doc.m_undoCount, steps);

        while (doc.GetSheetCount() > 1)
            ASSERT_TRUE(doc.GuiDeleteSheet(true, true));
        // The last sheet can be neither offered for deletion nor deleted, so a document keeps at
        // least one.
        EXPECT_FALSE(doc.GuiDeleteSheet(false, false));
        EXPECT_FALSE(doc.GuiDeleteSheet(true, false));
        EXPECT_EQ(doc.GetSheetCount(), 1);
    });
}

TEST(GuiDocSheets, CopyAndPaste)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->GetSheet(0)->m_name = "Sheet1";
        doc.m_sheets->AddSheet("Sheet3");
        doc.m_sheets->AddSheet("Power");

        // A taken name gives the first free "Sheet%d".
        doc.m_sheets->m_active = 0;
        ASSERT_TRUE(doc.GuiCopySheet(true));
        // With false the call only tells whether a paste is possible. Had it inserted a sheet,
        // that one would have taken "Sheet2" and the real paste below would end as "Sheet4".
        ASSERT_TRUE(doc.GuiPasteSheet(false));
        doc.m_modified = false;
        ASSERT_TRUE(doc.GuiPasteSheet(true));
        EXPECT_TRUE(doc.m_modified);
        EXPECT_EQ(doc.GetSheet(doc.GetSheetCount() - 1)->m_name.str(), "Sheet2");

        // A unique name stays.
        doc.m_sheets->m_active = 2;
        ASSERT_TRUE(doc.GuiCopySheet(true));
        // Renames the original after the copy, which frees "Power"; the clipboard still holds the
        // name from the time of copying.
        doc.GetSheet(2)->m_name = "Input";
        ASSERT_TRUE(doc.GuiPasteSheet(true));
        EXPECT_EQ(doc.GetSheet(doc.GetSheetCount() - 1)->m_name.str(), "Power");

        const int count = doc.GetSheetCount();
        // Nothing, a bare word, a tag cut short, the word only as an attribute value, and a
        // different element: each must be refused both when asking and when pasting.
        for (const char* text : {"", "ZQ9_sheet", "<ZQ9_shee", "<circuit name=\"ZQ9_sheet\">", "<ZQ9_schematic>"}) {
            ui::SetClipboardText(text);
            EXPECT_FALSE(doc.GuiPasteSheet(false)) << text;
            EXPECT_FALSE(doc.GuiPasteSheet(true)) << text;
        }
        EXPECT_EQ(doc.GetSheetCount(), count);
    });
}

TEST(GuiDocSheets, DisplayModesToolsAndRemoteEnable)
{
    WithProgram([] {
        WindowedDoc w;
        CGuiDoc& doc = w.doc;
        // An argument of -1 steps to the next mode, and 3 wraps round to 0.
        for (const auto& [from, to] : std::vector<std::pair<int, int>>{{3, 0}, {1, 2}, {0, 1}}) {
            doc.m_displayMode = from;
            doc.SetDisplayMode(-1);
            EXPECT_EQ(doc.m_displayMode, to) << from;
        }
        doc.SetDisplayMode(3);
        EXPECT_EQ(doc.m_displayMode, 3);

        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        auto* symbol = new CPct;
        symbol->m_cmp = r;
        symbol->m_id = r->m_id;
        doc.GetSheet(0)->m_pcts->AddPct(symbol);
        w.win->m_calls.Clear();
        // An unknown name, a path through an X1 that does not exist here, and an empty name; none
        // may cause a redraw.
        for (const char* name : {"R7", "X1.R1", ""})
            EXPECT_FALSE(doc.HTTPEnableCmp(name, false)) << name;
        EXPECT_EQ(w.Draws(), 0);
        // The argument means enabled while the symbol stores the opposite, so false sets
        // m_disabled.
        EXPECT_TRUE(doc.HTTPEnableCmp("R1", false));
        EXPECT_TRUE(symbol->m_disabled);
        EXPECT_EQ(w.Draws(), 1);
        EXPECT_TRUE(doc.HTTPEnableCmp("R1", true));
        EXPECT_FALSE(symbol->m_disabled);

        doc.ClearUndo();
        SCirTools request;
        request.code = 1;
        // This request must leave no undo step behind, so asking whether an undo is possible also
        // answers no.
        doc.ExecuteCirTools(&request);
        EXPECT_EQ(doc.m_undoCount, 0);
        EXPECT_FALSE(doc.Undo(false, true));
    });
}

}  // namespace gui_doc_sheets_test
