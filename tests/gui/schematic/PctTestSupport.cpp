/*
 * Reduces objects and sheets to strings and call lists that tests can compare directly. The short
 * overloads of Drawn and Written pass a null document or component list to the longer ones.
 * Written and Read both go through SerializePct, and Read clears the node's m_store to make it
 * load.
 */
#include "PctTestSupport.h"

#include "Cmp.h"
#include "Element.h"
#include "GuiDoc.h"
#include "ElemSet.h"
#include "Pct.h"
#include "RecordingCanvas.h"
#include "Sheet.h"
#include "xml.h"

#include <algorithm>

namespace pcttest {

void DefaultPreferences::SetUp()
{
    SetDefaultPreferences(0, 0);
    SetDefaultPreferences(1, 0);
}

bool Same(TPoint a, TPoint b)
{
    return a.x == b.x && a.y == b.y;
}

bool Same(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Empty(const TRect& r)
{
    return Same(r, TRect{});
}

std::string Text(TPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

TPoint Plus(TPoint a, TPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

CVC View(int size, int w, int h)
{
    CVC vc;
    vc.m_size = size;
    // Centres are in grid units and may be fractional: 640 wide at size 32 gives 10. Grid (0, 0)
    // thus falls on the window's top left corner.
    vc.m_center_x = w / 2.0 / size;
    vc.m_center_y = h / 2.0 / size;
    vc.UpdateVC({0, 0, w, h});
    return vc;
}

Calls Drawn(CPct& pct, CVC vc, bool draw)
{
    return Drawn(pct, nullptr, vc, draw);
}

Calls Drawn(CPct& pct, CGuiDoc* doc, CVC vc, bool draw)
{
    ui::RecordingCanvas canvas;
    pct.DrawPct(doc, &canvas, &vc, draw);
    return canvas.Calls();
}

std::string Written(CPct& pct, bool undo)
{
    return Written(pct, nullptr, undo);
}

std::string Written(CPct& pct, CCmps* cmps, bool undo, CXMLNode* keep)
{
    CXMLNode node("Pct");
    CXMLNode& n = keep ? *keep : node;
    EXPECT_TRUE(pct.SerializePct(&n, cmps, undo));
    AnsiString text;
    n.WriteToString(text);
    return text.str();
}

CElement* Symbol(CCmp* cmp, TPoint p, int dir)
{
    // The caller takes over this heap object. The direction indexes text_pos directly, so it must
    // be within that table.
    auto* e = new CElement;
    e->m_cmp = cmp;
    e->m_id = cmp->m_id;
    e->m_elem_type = cmp->m_type;
    e->m_p = p;
    e->m_dir = dir;
    e->m_text0 = cmp->m_type->text_pos[dir][0];
    e->m_text1 = cmp->m_type->text_pos[dir][1];
    return e;
}

std::string PctsXml(CSheet* sheet)
{
    CXMLNode root("Sheet");
    root.m_store = true;
    sheet->SerializeSheet(&root);
    CXMLNode* pcts = root.GetNode("Pcts", 0);
    std::vector<std::string> lines;
    for (int i = 0; pcts && i < pcts->GetNodeCount(); ++i) {
        AnsiString s;
        pcts->GetNode(i)->WriteToString(s);
        lines.push_back(s.str());
    }
    // Sorting keeps the comparison independent of the order in which the sheet stores its objects,
    // which undo may change.
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

void ExpectUndoAndRedo(CGuiDoc& doc, CSheet* sheet, const std::string& before, int undoCount, int steps)
{
    const std::string after = PctsXml(sheet);
    EXPECT_NE(after, before);
    EXPECT_EQ(doc.m_undoCount, undoCount + steps);
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(doc.Undo(true, true));
    EXPECT_EQ(PctsXml(sheet), before);
    // With false as its first argument, Undo only tells whether a redo is left; the call inside
    // the loop carries it out.
    while (doc.Undo(false, false))
        ASSERT_TRUE(doc.Undo(true, false));
    EXPECT_EQ(PctsXml(sheet), after);
}

bool Read(CPct& pct, const std::string& text, CCmps* cmps)
{
    CXMLNode node("Pct");
    EXPECT_GT(node.ExecuteNode(text, 1), 0) << text;
    node.m_store = false;
    return pct.SerializePct(&node, cmps, true);
}

}  // namespace pcttest
