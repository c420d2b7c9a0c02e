// An RC low-pass drawn in code as a user would draw it: the junction check
// must number the pins as a hand netlist does, and the library must run the
// engine's document written from that numbering into V(C1) = 1 - exp(-t / RC).
//
//   (0,0) +----+ R1 +----+ (6,0) -----+ (8,0)
//         |                |
//         V1 (+ at top)    C1 (+ at top)
//         |                |
//        GND              GND

#include "Pcts.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Element.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Wire.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace pcts_rc_test {

class PctsRc : public pcttest::DefaultPreferences {};

// A component of the document with its model and values as a file gives
// them.
CCmp* AddCmp(CGuiDoc& doc, const char* type, const std::vector<std::pair<const char*, const char*>>& values)
{
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp(type);
    if (!cmp)
        return nullptr;
    CXMLNode node("Cmp");
    for (const auto& [key, value] : values)
        node.CreateAttribute(key, value);
    node.m_store = false;
    cmp->SerializeCmp(&node, true, true);
    return cmp;
}

// Its symbol at p, turned dir quarter turns.
int Place(CPcts& pcts, CCmp* cmp, TPoint p, int dir)
{
    return pcts.AddElement(pcttest::Symbol(cmp, p, dir));
}

// Grid point p lies on the wire (both are axis-parallel here).
bool OnWire(CWire* w, TPoint p)
{
    return p.x >= std::min(w->m_p.x, w->m_p1.x) && p.x <= std::max(w->m_p.x, w->m_p1.x) &&
           p.y >= std::min(w->m_p.y, w->m_p1.y) && p.y <= std::max(w->m_p.y, w->m_p1.y) &&
           (w->m_p.x == w->m_p1.x || w->m_p.y == w->m_p1.y);
}

std::vector<CWire*> Wires(CPcts& pcts)
{
    std::vector<CWire*> wires;
    for (int i = 0; i < pcts.GetSize(); ++i)
        if (pcts.GetAt(i)->GetPctType() == PCT_WIRE)
            wires.push_back(static_cast<CWire*>(pcts.GetAt(i)));
    return wires;
}

bool Covered(const std::vector<CWire*>& wires, TPoint p)
{
    return std::any_of(wires.begin(), wires.end(), [&](CWire* w) { return OnWire(w, p); });
}

TEST_F(PctsRc, TheDrawnLowPassNumbersLikeItsNetlistAndRunsAsAnRc)
{
    CGuiDoc doc;
    // A DC source: the run starts from the capacitor's initial condition,
    // not from an operating point, so 1 V at t = 0 is the step.
    CCmp* v1 = AddCmp(doc, "V_V", {{"model", "V"}, {"v", "1"}});
    CCmp* r1 = AddCmp(doc, "R_R", {{"model", "R"}, {"r", "1e+3"}});
    CCmp* c1 = AddCmp(doc, "C_C", {{"model", "C"}, {"c", "1e-6"}, {"ic", "0"}});
    ASSERT_TRUE(v1 && r1 && c1);
    ASSERT_EQ(v1->m_name.str(), "V1");
    ASSERT_EQ(r1->m_name.str(), "R1");
    ASSERT_EQ(c1->m_name.str(), "C1");

    CPcts pcts(&doc);
    // Pin 1 is a source's + end; pin 0 of R1 faces V1.
    ASSERT_GE(Place(pcts, v1, {0, 2}, 1), 0);  // + (0,2), - (0,4)
    ASSERT_GE(Place(pcts, r1, {4, 0}, 2), 0);  // pin 0 (2,0), pin 1 (4,0)
    ASSERT_GE(Place(pcts, c1, {6, 2}, 1), 0);  // pin 1 (6,2), pin 0 (6,4)
    ASSERT_GE(pcts.AddGround({0, 4}, 1), 0);
    ASSERT_GE(pcts.AddGround({6, 4}, 1), 0);
    // Each of these runs through a symbol, as a wire drawn over it does.
    ASSERT_GE(pcts.AddLine({0, 0}, {0, 4}), 0);
    ASSERT_GE(pcts.AddLine({0, 0}, {8, 0}), 0);
    ASSERT_GE(pcts.AddLine({6, 0}, {6, 4}), 0);
    pcts.InsertElements();
    // As the editor ends a placement: the T at (6,0) lands on the middle of
    // a wire, which the canonical form splits there.
    pcts.Select(nullptr, nullptr, false, -1);
    pcts.CompressLines();

    // Nothing is left across a body; every lead outside one still is wire.
    std::vector<CWire*> wires = Wires(pcts);
    for (const TPoint inside : {TPoint{0, 3}, TPoint{3, 0}, TPoint{6, 3}})
        EXPECT_FALSE(Covered(wires, inside)) << pcttest::Text(inside);
    for (const TPoint lead : {TPoint{0, 1}, TPoint{1, 0}, TPoint{5, 0}, TPoint{7, 0}, TPoint{6, 1}})
        EXPECT_TRUE(Covered(wires, lead)) << pcttest::Text(lead);
    int length = 0;
    for (CWire* w : wires)
        length += std::abs(w->m_p1.x - w->m_p.x) + std::abs(w->m_p1.y - w->m_p.y);
    EXPECT_EQ(length, 2 + 2 + 4 + 2);

    for (CCmp* cmp : {v1, r1, c1}) {
        ASSERT_EQ(cmp->m_node_count, 2) << cmp->m_name.str();
        std::fill(cmp->m_nodes.begin(), cmp->m_nodes.end(), -1);
    }
    // Placed objects stay selected; the program's check drops the selection
    // first.
    pcts.Select(nullptr, nullptr, false, -1);
    const int next = pcts.DotsVerifyNodes(0, 1, 0, true);

    // The T at (6,0) is the only junction.
    EXPECT_EQ(pcts.GetCount(PCT_DOT, -1), 1);
    for (int i = 0; i < pcts.GetSize(); ++i) {
        if (pcts.GetAt(i)->GetPctType() == PCT_DOT) {
            EXPECT_TRUE(pcttest::Same(pcts.GetAt(i)->m_p, {6, 0})) << pcttest::Text(pcts.GetAt(i)->m_p);
        }
    }

    // The netlist: V1 - and C1 - on ground, V1 + = R1 pin 0 = in, R1 pin 1 =
    // C1 + = out, two nets apart from ground.
    const int in = v1->m_nodes[1], out = r1->m_nodes[1];
    EXPECT_EQ(v1->m_nodes[0], 0);
    EXPECT_EQ(c1->m_nodes[0], 0);
    EXPECT_EQ(r1->m_nodes[0], in);
    EXPECT_EQ(c1->m_nodes[1], out);
    EXPECT_NE(in, out);
    EXPECT_GT(in, 0);
    EXPECT_GT(out, 0);
    EXPECT_GT(next, std::max(in, out));

    // The engine's document alone, as the library reads it.
    guitest::TempFile file("rc.zq9");
    {
        CXMLNode root("ZQ9");
        ASSERT_TRUE(doc.m_doc->SerializeDoc(root.CreateNode("Doc"), false, false));
        ASSERT_TRUE(root.WriteToFile(file.path.c_str()));
    }
    guitest::ExpectRcCharge(file.path);
}

}  // namespace pcts_rc_test
