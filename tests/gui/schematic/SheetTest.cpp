#include "Sheet.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "Ground.h"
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

#include <algorithm>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheet_test {

using guitest::WithProgram;

CCmp* Resistor(CGuiDoc& doc, int sheet, TPoint p)
{
    CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
    doc.GetSheet(sheet)->m_pcts->AddPct(pcttest::Symbol(r, p));
    return r;
}

void Add(CGuiDoc& doc, int sheet, CPct* p)
{
    doc.GetSheet(sheet)->m_pcts->AddPct(p);
}

// Sorted: an undo may bring objects back in another order.
std::string Wires(CSheet* sheet)
{
    std::vector<std::string> w;
    for (CPct* p : sheet->m_pcts->m_list)
        if (p->GetPctType() == PCT_WIRE)
            w.push_back(pcttest::Text(p->m_p) + "-" + pcttest::Text(static_cast<CWire*>(p)->m_p1));
    std::sort(w.begin(), w.end());
    std::string s;
    for (const std::string& x : w)
        s += (s.empty() ? "" : " ") + x;
    return s;
}

// R1 on the first sheet and R2 on the second, joined by the net OUT and
// grounded on the first: one node for OUT across both sheets.
TEST(Sheet, LabelsOfOneNameJoinNetsAcrossSheets)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->AddSheet("Two");
        CCmps* cmps = doc.m_doc->m_cmps;
        const int out = cmps->AddLabel("OUT");
        cmps->GetCmp(out)->CreateCmpNodes(1);
        CCmp* r1 = Resistor(doc, 0, {2, 2});  // pins (4,2) and (2,2)
        CCmp* r2 = Resistor(doc, 1, {2, 2});
        Add(doc, 0, new CLabelDot(cmps, out, {4, 2}));
        Add(doc, 0, new CGround({2, 2}, 1));
        Add(doc, 1, new CLabelDot(cmps, out, {2, 2}));
        for (int s : {0, 1})
            doc.GetSheet(s)->m_pcts->ArrangePcts();
        doc.DoDotsVerifyNodes(0, true);
        EXPECT_EQ(r1->m_nodes[1], 0);
        EXPECT_GT(r1->m_nodes[0], 0);
        EXPECT_EQ(r2->m_nodes[1], r1->m_nodes[0]);
        // The second sheet numbers on from the first: R2's free pin takes
        // a number above those.
        EXPECT_GT(r2->m_nodes[0], r1->m_nodes[0]);
    });
}

TEST(Sheet, DeletingTheSelectionIsUndoneOnItsOwnSheet)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->AddSheet("Two");
        CCmp* r = Resistor(doc, 1, {2, 2});
        const int id = r->m_id;
        CSheet* two = doc.GetSheet(1);
        two->m_pcts->GetAt(0)->m_selected = true;
        two->DeleteSelected();
        EXPECT_TRUE(two->IsEmpty());
        EXPECT_EQ(doc.m_doc->m_cmps->GetCmp(id), nullptr);
        EXPECT_TRUE(doc.m_modified);

        doc.m_sheets->m_active = 0;
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(two->m_pcts->GetSize(), 1);
        EXPECT_NE(doc.m_doc->m_cmps->GetCmp(id), nullptr);
        EXPECT_TRUE(doc.GetSheet(0)->IsEmpty());
        ASSERT_TRUE(doc.Undo(true, false));
        EXPECT_TRUE(two->IsEmpty());
        EXPECT_EQ(doc.m_doc->m_cmps->GetCmp(id), nullptr);
    });
}

// The clean-up runs while the first sheet is active; what it removes from
// the second comes back there.
TEST(Sheet, CleanUpRemovesDanglingWiresAndLoneSymbolsAndOneUndoRestoresThem)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->AddSheet("Two");
        doc.m_sheets->m_active = 0;
        const int lone = Resistor(doc, 0, {2, 2})->m_id;
        const int held = Resistor(doc, 1, {2, 2})->m_id;
        CSheet* two = doc.GetSheet(1);
        // A wire from each pin of R2 to a ground, and a chain of three that
        // hangs free at its far end.
        Add(doc, 1, new CWire({4, 2}, {4, 4}));
        Add(doc, 1, new CGround({4, 4}, 1));
        Add(doc, 1, new CWire({2, 2}, {2, 4}));
        Add(doc, 1, new CGround({2, 4}, 1));
        Add(doc, 1, new CWire({4, 2}, {6, 2}));
        Add(doc, 1, new CWire({6, 2}, {8, 2}));
        Add(doc, 1, new CWire({8, 2}, {8, 0}));
        two->m_pcts->ArrangePcts();
        const std::string before = Wires(two);

        doc.StartUndo();
        for (int s = 0; s < doc.GetSheetCount(); ++s)
            doc.GetSheet(s)->CleanUp(true, true, false);
        EXPECT_EQ(Wires(two), "2,2-2,4 4,2-4,4");
        EXPECT_TRUE(doc.GetSheet(0)->IsEmpty());
        EXPECT_EQ(doc.m_doc->m_cmps->GetCmp(lone), nullptr);
        EXPECT_NE(doc.m_doc->m_cmps->GetCmp(held), nullptr);

        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(Wires(two), before);
        EXPECT_EQ(doc.GetSheet(0)->m_pcts->GetSize(), 1);
        EXPECT_EQ(doc.GetSheet(0)->m_pcts->GetCount(PCT_CMP, -1), 1);
    });
}

TEST(Sheet, TheToolModeSwitchesUnlessARunForbidsWires)
{
    WithProgram([] {
        CGuiDoc doc;
        CSheet* sheet = doc.GetSheet(-1);
        EXPECT_TRUE(sheet->SetSheetCursMode(true, nullptr, {0, 0}, -1));
        EXPECT_EQ(sheet->m_curs->m_mode, 1);
        EXPECT_TRUE(sheet->SetSheetCursMode(true, nullptr, {0, 0}, -1));
        EXPECT_EQ(sheet->m_curs->m_mode, 0);
        sheet->m_curs->m_keep_sel_frame = true;
        EXPECT_FALSE(sheet->SetSheetCursMode(false, nullptr, {0, 0}, 3));
        EXPECT_TRUE(sheet->SetSheetCursMode(false, nullptr, {0, 0}, 0));
    });
}

}  // namespace sheet_test
