/*
 * Exercises copy and paste of selections and whole sheets by going through the real clipboard
 * text. A test fills a document with selected objects, copies them, then pastes into the same or a
 * second document and compares objects, components and undo steps. The clipboard is shared by the
 * documents of a test, and that is how a selection gets from one to the other. Pasted objects land
 * shifted by the distance the cursor moved since the copy, so the cursor has to be set before both
 * calls.
 */
#include "Sheet.h"

#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "LabelDot.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Sheets.h"
#include "Wire.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheet_clipboard_test {

using guitest::WithProgram;

// A resistor R1 at (2,2) with a wire to its right, selected.
CCmp* PlaceResistor(CGuiDoc& doc)
{
    CSheet* sheet = doc.GetSheet(-1);
    CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
    CElement* e = pcttest::Symbol(r, {2, 2});
    e->m_selected = true;
    sheet->m_pcts->AddPct(e);
    // The resistor reaches from (2,2) to (4,2), so the wire starts on its right pin. These two
    // objects are what the size checks below count.
    auto* w = new CWire({4, 2}, {6, 2});
    w->m_selected = true;
    sheet->m_pcts->AddPct(w);
    return r;
}

// Names come in list order, so comparing the whole vector also catches an extra component or a
// changed order.
std::vector<std::string> CmpNames(CGuiDoc& doc)
{
    std::vector<std::string> names;
    for (int i = 0; i < doc.m_doc->m_cmps->GetCount(); ++i)
        names.push_back(doc.m_doc->m_cmps->GetAt(i)->m_name.str());
    return names;
}

TEST(SheetClipboard, APastedCopyTakesAFreeNameAndIdWhereTheyClash)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r1 = PlaceResistor(doc);
        CSheet* sheet = doc.GetSheet(-1);
        sheet->m_curs->m_p = {10, 10};
        ASSERT_TRUE(sheet->CopySelection(false));
        ASSERT_TRUE(sheet->CopySelection(true));
        // Pos counts from 1 and returns 0 when the text is absent, so anything but 0 means the
        // root element was written.
        EXPECT_NE(ui::GetClipboardText().Pos("<ZQ9_selection"), 0);

        // Into the same document, the cursor moved by (5, 2).
        sheet->m_pcts->Select(nullptr, nullptr, false, -1);
        // The originals are deselected by now, so what is selected after the paste can only be the
        // copy.
        sheet->m_curs->m_p = {15, 12};
        const int steps = doc.m_undoCount;
        ASSERT_TRUE(sheet->PasteSelection(true));
        EXPECT_EQ(CmpNames(doc), (std::vector<std::string>{"R1", "R2"}));
        EXPECT_EQ(r1->m_name.str(), "R1");
        CCmp* r2 = doc.m_doc->m_cmps->GetCmp("R2");
        ASSERT_NE(r2, nullptr);
        // Drawn objects refer to their component by id. With a shared id the pasted symbol could
        // not be told from one of R1.
        EXPECT_NE(r2->m_id, r1->m_id);
        // The copy was taken at (10,10) and the cursor is now at (15,12): the symbol goes from 2,2
        // to 7,4 and the wire's start from 4,2 to 9,4.
        std::string placed;
        for (CPct* p : sheet->m_pcts->m_list)
            if (p->m_selected)
                placed += pcttest::Text(p->m_p) + " ";
        EXPECT_EQ(placed, "7,4 9,4 ");
        EXPECT_EQ(doc.m_undoCount, steps + 1);

        // A second paste is a second step; undoing it takes only its own.
        ASSERT_TRUE(sheet->PasteSelection(true));
        EXPECT_EQ(doc.m_undoCount, steps + 2);
        // Two originals and two pasted pairs make 6. Undoing the last paste leaves 4 and must also
        // remove the component it added, so the names are back to R1 and R2.
        EXPECT_EQ(sheet->m_pcts->GetSize(), 6);
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(sheet->m_pcts->GetSize(), 4);
        EXPECT_EQ(CmpNames(doc), (std::vector<std::string>{"R1", "R2"}));

        // Into another document without clashes name and id stay.
        CGuiDoc other;
        ASSERT_TRUE(other.GetSheet(-1)->PasteSelection(true));
        ASSERT_NE(other.m_doc->m_cmps->GetCmp("R1"), nullptr);
        EXPECT_EQ(other.m_doc->m_cmps->GetCmp("R1")->m_id, r1->m_id);
    });
}

TEST(SheetClipboard, APastedLabelJoinsItsNetAndAShownRectangleMoves)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmps* cmps = doc.m_doc->m_cmps;
        CSheet* sheet = doc.GetSheet(-1);
        // AddLabel returns the id of the net's component, which label objects carry and by which
        // they are counted below.
        const int out = cmps->AddLabel("OUT");
        auto* label = new CLabelDot(cmps, out, {3, 3});
        label->m_selected = true;
        sheet->m_pcts->AddPct(label);
        sheet->m_curs->m_keep_sel_frame = true;
        sheet->m_curs->m_sel_p0 = {2, 2};
        sheet->m_curs->m_sel_p1 = {4, 4};
        ASSERT_TRUE(sheet->CopySelection(true));
        // The frame is switched off before pasting, so finding it on afterwards proves that the
        // paste restored it.
        sheet->m_curs->m_keep_sel_frame = false;
        sheet->m_curs->m_p = {1, 0};
        ASSERT_TRUE(sheet->PasteSelection(true));
        // A label is not renamed on a clash as a resistor is: both label objects share the one
        // component OUT.
        EXPECT_EQ(cmps->GetCount(), 1);
        EXPECT_EQ(sheet->m_pcts->GetCount(PCT_LABEL, out), 2);
        EXPECT_TRUE(sheet->m_curs->m_keep_sel_frame);
        // Both corners move by (1,0), from (2,2) to (3,2) and from (4,4) to (5,4). This counts on
        // a new sheet's cursor starting at the origin.
        EXPECT_EQ(pcttest::Text(sheet->m_curs->m_sel_p0), "3,2");
        EXPECT_EQ(pcttest::Text(sheet->m_curs->m_sel_p1), "5,4");
    });
}

TEST(SheetClipboard, OnlyWholeTextsOfTheRightRootPaste)
{
    WithProgram([] {
        CGuiDoc doc;
        PlaceResistor(doc);
        CSheet* sheet = doc.GetSheet(-1);
        ASSERT_TRUE(sheet->CopySelection(true));
        const std::string whole = ui::GetClipboardText().str();
        const int size = sheet->m_pcts->GetSize();
        // Each text fails for its own reason. The first half is broken off XML, the second has a
        // root name that merely starts with the right letters, and the third has a valid root
        // followed by another element, so the reader must check up to the end.
        const std::vector<std::string> texts = {whole.substr(0, whole.size() / 2), "<ZQ9_selectionX p=\"0,0\"/>",
                                                "<ZQ9_selection p=\"0,0\"/><x/>", "ZQ9_selection", ""};
        for (const std::string& text : texts) {
            ui::SetClipboardText(text);
            EXPECT_FALSE(sheet->PasteSelection(true)) << text;
        }
        // Measured after the whole loop, so a refused text that still left some of its objects
        // behind would show here.
        EXPECT_EQ(sheet->m_pcts->GetSize(), size);
    });
}

TEST(SheetClipboard, ASheetTravelsWithItsNameAndDeselected)
{
    WithProgram([] {
        CGuiDoc doc;
        PlaceResistor(doc);
        CSheet* sheet = doc.GetSheet(-1);
        // A quote and an ampersand have to be escaped in an XML attribute, so this name shows
        // whether it survives the trip both ways.
        sheet->m_name = "A\"B&C";
        ASSERT_TRUE(doc.GuiCopySheet(true));
        // Copying a sheet clears the selection in the source as well, not just in the copied text.
        EXPECT_EQ(sheet->m_pcts->GetSelectedCount(), 0);
        ASSERT_TRUE(doc.GuiPasteSheet(true));
        ASSERT_EQ(doc.GetSheetCount(), 2);
        CSheet* pasted = doc.GetSheet(1);
        EXPECT_EQ(pasted->m_pcts->GetSize(), 2);
        EXPECT_EQ(pasted->m_pcts->GetSelectedCount(), 0);
        // The name clashes, so the document names the copy.
        EXPECT_EQ(pasted->m_name.str(), "Sheet1");
        // Renaming the source frees the copied name, so the next paste can keep it instead of
        // getting a generated one.
        sheet->m_name = "Other";
        ui::SetClipboardText(ui::GetClipboardText());
        ASSERT_TRUE(doc.GuiPasteSheet(true));
        EXPECT_EQ(doc.GetSheet(2)->m_name.str(), "A\"B&C");
    });
}

TEST(SheetClipboard, AnEncipheredComponentTravelsEnciphered)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmp* r1 = PlaceResistor(doc);
        r1->m_encrypt = true;
        r1->m_descr = "secret-text";
        CSheet* sheet = doc.GetSheet(-1);
        ASSERT_TRUE(sheet->CopySelection(true));
        const AnsiString text = ui::GetClipboardText();
        // Neither the description nor the name attribute may be readable in the clipboard text. A
        // result of 0 means not found.
        EXPECT_EQ(text.Pos("secret-text"), 0);
        EXPECT_EQ(text.Pos("name=\"R1\""), 0);
        CGuiDoc other;
        ASSERT_TRUE(other.GetSheet(-1)->PasteSelection(true));
        CCmp* back = other.m_doc->m_cmps->GetCmp("R1");
        ASSERT_NE(back, nullptr);
        // The paste deciphers on its own: the other document gets the description back in clear
        // without being told anything.
        EXPECT_EQ(back->m_descr.str(), "secret-text");
    });
}

TEST(SheetClipboard, AForeignTextWithADllComponentAsksFirst)
{
    WithProgram([] {
        CGuiDoc source;
        CSheet* from = source.GetSheet(-1);
        CCmp* dll = source.m_doc->m_cmps->AddCmp("X_DLL");
        ASSERT_NE(dll, nullptr);
        // The model kind is what makes this a DLL component for the paste.
        dll->m_model = mn_DLL;
        CElement* e = pcttest::Symbol(dll, {2, 2});
        e->m_selected = true;
        from->m_pcts->AddPct(e);
        ASSERT_TRUE(from->CopySelection(true));
        const AnsiString text = ui::GetClipboardText();

        // Copied here: no question.
        {
            // The recorder would answer No, so a question asked here would both be recorded and
            // make the paste fail. The block ends its life before the second recorder is set up.
            guitest::ModalRecorder boxes(ui::mrNo);
            CGuiDoc here;
            EXPECT_TRUE(here.GetSheet(-1)->PasteSelection(true));
            EXPECT_TRUE(boxes.Shown().empty());
        }
        // The same text from elsewhere: asked, and No pastes nothing.
        ui::SetClipboardText(text + " ");
        guitest::ModalRecorder boxes(ui::mrNo);
        CGuiDoc there;
        EXPECT_FALSE(there.GetSheet(-1)->PasteSelection(true));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "DLL component");
        // The question has to come before anything is added, since No must leave neither objects
        // nor components.
        EXPECT_EQ(there.GetSheet(-1)->m_pcts->GetSize(), 0);
        EXPECT_EQ(there.m_doc->m_cmps->GetCount(), 0);
    });
}

}  // namespace sheet_clipboard_test
