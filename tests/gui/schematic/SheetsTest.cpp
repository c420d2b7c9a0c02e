/*
 * Checks a document's sheet list by its names, its active index and its stored text: reading from
 * XML, moving and deleting, the fate of a label's component, and a round trip through text. The
 * tests work on the m_sheets of a fresh CGuiDoc and set m_active directly, because MoveSheet and
 * DeleteSheet take no index and act on the active sheet. The helpers turn the list into one
 * comparable string and fill it from XML text.
 */
#include "Sheets.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Element.h"
#include "LabelDot.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Sheet.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheets_test {

using SheetList = pcttest::DefaultPreferences;

std::string Names(const CSheets& sheets)
{
    std::string s;
    for (int i = 0; i < sheets.GetCount(); ++i)
        s += (i ? " " : "") + sheets.GetSheet(i)->m_name.str();
    return s;
}

// SerializeSheets works in both directions and m_store picks one, so it is cleared after parsing
// to make the call read. A parse error is reported with the text, but the read still goes ahead.
bool Read(CSheets& sheets, const std::string& text)
{
    CXMLNode node("Sheets");
    EXPECT_GT(node.ExecuteNode(text, 1), 0) << text;
    node.m_store = false;
    return sheets.SerializeSheets(&node);
}

TEST_F(SheetList, ReadingReplacesTheFirstSheetAndKeepsTheActiveOneInRange)
{
    const std::string three = "<Pcts><Pct type=\"wire\" p0=\"0,0\" p1=\"2,0\"/>"
                              "<Pct type=\"dot\" p=\"5,5\"/><Pct type=\"wire\" p0=\"0,1\" p1=\"0,3\"/></Pcts>";
    // An index inside the three sheets is kept; 99 and -7 fall back to 0. The empty entry leaves
    // the attribute out altogether, which also gives 0.
    const struct {
        const char* active;
        int expected;
    } cases[] = {{"2", 2}, {"99", 0}, {"-7", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        CGuiDoc doc;
        CSheets& sheets = *doc.m_sheets;
        const std::string attribute = *c.active ? std::string(" activeSheet=\"") + c.active + "\"" : "";
        // The middle sheet has no name and is expected to come back as Sheet1.
        ASSERT_TRUE(Read(sheets, "<Sheets" + attribute + "><Sheet name=\"A\">" + three +
                                     "</Sheet><Sheet></Sheet><Sheet name=\"C\"/></Sheets>"));
        EXPECT_EQ(Names(sheets), "A Sheet1 C");
        EXPECT_EQ(sheets.m_active, c.expected);
        // An index of -1 asks for the active sheet, so this fails if m_active is left outside the
        // list.
        ASSERT_NE(sheets.GetSheet(-1), nullptr);
        // Undo identities 1..n in list order.
        CPcts* first = sheets.GetSheet(0)->m_pcts;
        ASSERT_EQ(first->GetSize(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(first->GetAt(i)->m_undo_id, i + 1);
        EXPECT_EQ(first->m_last_undo_id, 3);
    }
    CGuiDoc doc;
    EXPECT_FALSE(doc.m_sheets->SerializeSheets(nullptr));
}

TEST_F(SheetList, DeletingAndMovingKeepTheRightSheetActive)
{
    CGuiDoc doc;
    CSheets& sheets = *doc.m_sheets;
    sheets.GetSheet(0)->m_name = "A";
    sheets.AddSheet("B");
    sheets.AddSheet("C");
    sheets.m_active = 1;
    // True moves the active sheet one place towards the front, and m_active goes with it: B goes
    // from index 1 to 0.
    sheets.MoveSheet(true);
    EXPECT_EQ(Names(sheets), "B A C");
    EXPECT_EQ(sheets.m_active, 0);
    sheets.MoveSheet(true);  // no neighbour: nothing
    EXPECT_EQ(Names(sheets), "B A C");
    sheets.MoveSheet(false);
    EXPECT_EQ(Names(sheets), "A B C");
    EXPECT_EQ(sheets.m_active, 1);

    sheets.m_active = 0;
    sheets.DeleteSheet();
    EXPECT_EQ(Names(sheets), "B C");
    // The index stays at 0, so B, which moved up into A's place, is now the active sheet.
    EXPECT_EQ(sheets.m_active, 0);
    sheets.m_active = 5;
    EXPECT_EQ(sheets.GetSheet(-1), nullptr);
}

TEST_F(SheetList, AnOtherSheetsLabelKeepsTheNetsComponent)
{
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "labelled elsewhere" : "last label");
        CGuiDoc doc;
        CCmps* cmps = doc.m_doc->m_cmps;
        const int out = cmps->AddLabel("OUT");
        CSheets& sheets = *doc.m_sheets;
        sheets.GetSheet(0)->m_pcts->AddPct(new CLabelDot(cmps, out, {1, 1}));
        sheets.AddSheet("Two");
        // Sheet 0 is the one deleted below. The component of OUT has to survive if the second
        // sheet still carries a label for it, and has to go with the last label otherwise.
        if (elsewhere)
            sheets.GetSheet(1)->m_pcts->AddPct(new CLabelDot(cmps, out, {3, 3}));
        sheets.m_active = 0;
        sheets.DeleteSheet();
        EXPECT_EQ(cmps->GetCmp(out) != nullptr, elsewhere);
    }
}

TEST_F(SheetList, AStoredSheetReadsBackTheSame)
{
    CGuiDoc doc;
    CCmps* cmps = doc.m_doc->m_cmps;
    CCmp* r = cmps->AddCmp("R_R");
    const int net = cmps->AddLabel("N1");
    CSheet* sheet = doc.m_sheets->GetSheet(0);
    // Quotes, angle brackets and an ampersand have to be escaped on writing and restored on
    // reading.
    sheet->m_name = "Main \"1\" <&>";
    sheet->m_pcts->AddPct(pcttest::Symbol(r, {2, 2}));
    sheet->m_pcts->AddPct(new CLabelDot(cmps, net, {4, 2}));
    CXMLNode first("Sheets");
    first.m_store = true;
    ASSERT_TRUE(doc.m_sheets->SerializeSheets(&first));
    AnsiString text;
    first.WriteToString(text);

    CGuiDoc other;
    // The components are carried over before the sheets, so that the symbol and the label find
    // theirs in the other document when they are read.
    CXMLNode cmpsNode("Cmps");
    cmpsNode.m_store = true;
    cmps->SerializeCmps(&cmpsNode);
    cmpsNode.m_store = false;
    other.m_doc->m_cmps->SerializeCmps(&cmpsNode);
    CXMLNode read("Sheets");
    ASSERT_GT(read.ExecuteNode(text, 1), 0);
    read.m_store = false;
    ASSERT_TRUE(other.m_sheets->SerializeSheets(&read));
    EXPECT_EQ(other.m_sheets->GetSheet(0)->m_name, sheet->m_name);
    EXPECT_EQ(other.m_sheets->GetSheet(0)->m_pcts->GetSize(), 2);
    CXMLNode second("Sheets");
    second.m_store = true;
    other.m_sheets->SerializeSheets(&second);
    AnsiString again;
    second.WriteToString(again);
    // Comparing the text of a second store also covers what the name and the object count above
    // don't show.
    EXPECT_EQ(again, text);
}

}  // namespace sheets_test
