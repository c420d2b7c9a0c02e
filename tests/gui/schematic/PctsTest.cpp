/*
 * Checks a CPcts list as a whole: loading and storing, the order it keeps, inserting with undo,
 * selecting by index, rectangle and net, and drawing. Objects are told apart by their undo ids, so
 * a short string shows the order after an operation. That order puts texts, labels, dots and
 * grounds ahead of wires, and rectangles last; the list is drawn from its end, which leaves the
 * front on top. Tests that need undo, components or a second sheet use a CGuiDoc, the others a
 * null document. The first test paints a sheet from a file and reads pixels back.
 */
#include "Pcts.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Dot.h"
#include "Drawing.h"
#include "Element.h"
#include "Ground.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "LabelDot.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pict.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "RecordingCanvas.h"
#include "Sheet.h"
#include "Sheets.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace pcts_test {

using pcttest::Plus;
using pcttest::Text;

using PctsList = pcttest::DefaultPreferences;

// The undo identities in list order: they tell the objects apart.
std::string Ids(const CPcts& pcts)
{
    std::string s;
    for (CPct* p : pcts.m_list)
        s += (s.empty() ? "" : " ") + std::to_string(p->m_undo_id);
    return s;
}

// One digit an object in list order, so "010" means that the middle one of three is selected.
std::string Selected(const CPcts& pcts)
{
    std::string s;
    for (CPct* p : pcts.m_list)
        s += p->m_selected ? '1' : '0';
    return s;
}

// Records the order in which the list draws its objects.
class Probe : public CPct {
public:
    // Keeps a reference to the caller's vector, which therefore has to be declared before the list
    // that holds the probes.
    Probe(std::vector<int>& drawn, int tag) : m_drawn(drawn), m_tag(tag) {}
    void DrawPct(CGuiDoc*, ui::TCanvas*, CVC*, bool) override { m_drawn.push_back(m_tag); }

private:
    std::vector<int>& m_drawn;
    int m_tag;
};

// A hand-written RC sheet read against its components and drawn as the
// user sees it: pins, grounds, the label's ring and the three texts.
TEST(Pcts, TheRcSheetDrawsEveryPieceWhereItBelongs)
{
    CGuiDoc doc;
    const std::string path = guitest::Fixture("gui/rc_sheet.zq9");
    // The components must be loaded first, because the symbols and the label are matched with
    // m_cmps while they are read. The file is then read a second time as plain XML to get at its
    // "Pcts" node.
    ASSERT_TRUE(guitest::ReadEngine(doc, path));
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile(path.c_str()));
    CXMLNode* pctsNode = root.GetNode("Doc", 0)->GetNode("Sheet", 0)->GetNode("Pcts", 0);
    ASSERT_NE(pctsNode, nullptr);
    CPcts pcts(&doc);
    for (int i = 0; i < pctsNode->GetNodeCount(); ++i) {
        CXMLNode* child = pctsNode->GetNode(i);
        // m_store sets the direction of SerializePct: false reads the attributes into the object.
        child->m_store = false;
        CPct* p = pcts.NewPct(child->GetAttribute("type", ""));
        ASSERT_NE(p, nullptr) << i;
        ASSERT_TRUE(p->SerializePct(child, doc.m_doc->m_cmps, true)) << i;
        pcts.AddPct(p);
    }
    ASSERT_EQ(pcts.GetSize(), 10);

    const int pitch = 32;
    QImage image(11 * pitch, 8 * pitch, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(CirBckColor), GetGValue(CirBckColor), GetBValue(CirBckColor)));
    CVC vc;
    // The image is 11 by 8 grid steps with grid point 5,3.5 in the middle, so x from -0.5 to 10.5
    // and y from -0.5 to 7.5 is in view. UpdateVC comes after the fields it works from.
    vc.m_size = pitch;
    vc.m_center_x = 5;
    vc.m_center_y = 3.5;
    vc.UpdateVC({0, 0, image.width(), image.height()});
    {
    // The block around the canvas ends its life before the image is saved below.
    ui::QPainterCanvas canvas(&image);
    for (int i = 0; i < pcts.GetSize(); ++i)
        pcts.GetAt(i)->DrawPct(&doc, &canvas, &vc, true);
    // Takes pct units and reads the exact pixel, which suits straight leads and wires. Curved or
    // slanted outlines go through anyNear instead.
    const auto at = [&](TPoint pct) {
        const TPoint s = vc.PctToScreen(pct);
        return canvas.GetPixel(s.x, s.y);
    };
    // Outlines follow the canvas's rule that a shape's box excludes its
    // right and bottom edge, so a circle's right side lies a pixel or two
    // inside its radius.
    const auto anyNear = [&](TPoint pct, TColor c) {
        // Searches 5 by 5 pixels around the point, enough for the pixel or two an outline may be
        // off.
        const TPoint s = vc.PctToScreen(pct);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (canvas.GetPixel(s.x + dx, s.y + dy) == c)
                    return true;
        return false;
    };

    for (int i = 0; i < pcts.GetSize(); ++i) {
        CPct* p = pcts.GetAt(i);
        const TPoint own = CVC::GridToPct(p->m_p);
        switch (p->GetPctType()) {
        case PCT_CMP:
            // Just inside every pin its lead carries the symbol's colour.
            for (int k = 0; k < p->GetPctPinCount(); ++k) {
                const TPoint pin = CVC::GridToPct(p->GetPctPinPoint(k));
                // Dir turns the vector 4,0 into the pin's direction, so the probe lies 4 pct from
                // the pin along its lead, which is 4 pixels at this pitch.
                const TPoint in = Dir({4, 0}, p->GetPctPinDir(k), false);
                EXPECT_EQ(at(Plus(pin, in)), CirElemColor) << "pin " << k << " of " << i;
            }
            break;
        case PCT_GND:
            // The lead below the point, the triangle's flat side across it.
            EXPECT_EQ(at(Plus(own, {0, 14})), CirGroundColor) << i;
            EXPECT_TRUE(anyNear(Plus(own, {6, 28}), CirGroundColor)) << i;
            EXPECT_TRUE(anyNear(Plus(own, {-6, 28}), CirGroundColor)) << i;
            EXPECT_TRUE(anyNear(Plus(own, {0, 40}), CirGroundColor)) << i;
            break;
        case PCT_WIRE: {
            // Pin 1 of a wire is its second end; the pixel halfway between the ends must have the
            // wire's colour.
            const TPoint b = CVC::GridToPct(p->GetPctPinPoint(1));
            EXPECT_EQ(at({(own.x + b.x) / 2, (own.y + b.y) / 2}), CirWireColor) << i;
            break;
        }
        case PCT_LABEL: {
            // The ring grows with the dot: an m_width of 2 would put it at 2 * 2 + 6 = 10 pct from
            // the centre. It has the symbol's colour, the dot inside it the wire's.
            const int ring = 2 * p->m_width + 6;
            EXPECT_EQ(at(own), CirWireColor) << "label dot";
            for (const TPoint d : {TPoint{ring, 0}, TPoint{-ring, 0}, TPoint{0, ring}, TPoint{0, -ring}})
                EXPECT_TRUE(anyNear(Plus(own, d), CirElemColor)) << "label ring at " << Text(d);
            break;
        }
        default:
            // A kind without a check of its own fails the test, so an object added to the sheet
            // file cannot go unnoticed.
            ADD_FAILURE() << "unexpected kind " << p->GetPctType();
        }
    }

    // The names sit centred on their offsets.
    for (const char* name : {"R1", "C1", "OUT"}) {
        // OUT is found the same way as R1 and C1, because a label also refers to a component that
        // holds its name.
        CPct* p = nullptr;
        for (int i = 0; i < pcts.GetSize(); ++i)
            if (CCmp* cmp = pcts.GetAt(i)->m_cmp; cmp && cmp->m_name == name)
                p = pcts.GetAt(i);
        ASSERT_NE(p, nullptr) << name;
        // Filled in by DrawPct in screen pixels, so it can be read only after the drawing above.
        // An empty rectangle would mean that the name was not drawn.
        const TRect& r = p->m_textrect[0];
        ASSERT_LT(r.left, r.right) << name;
        ASSERT_LT(r.top, r.bottom) << name;
        // The text offset is relative to the object and turns and mirrors with it, so Dir has to
        // be applied before it is added to the position.
        const TPoint anchor = vc.PctToScreen(Plus(CVC::GridToPct(p->m_p), Dir(p->m_text0, p->m_dir, p->m_mir)));
        // One pixel is allowed because halving in integers drops a half: edges 10 and 15 give 12,
        // not 12.5.
        EXPECT_LE(std::abs((r.left + r.right) / 2 - anchor.x), 1) << name;
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - anchor.y), 1) << name;
    }

    }
    // The picture is kept for looking at, in the home folder or /tmp, and also in the folder
    // ZQ9_ARTEFACTS names if that is set and not empty. A folder that cannot be written to fails
    // the test.
    std::vector<std::string> folders = {getenv("HOME") ? getenv("HOME") : "/tmp"};
    if (const char* dir = getenv("ZQ9_ARTEFACTS"); dir && *dir)
        folders.push_back(dir);
    for (const std::string& folder : folders)
        EXPECT_TRUE(image.save(QString::fromStdString(folder + "/rc_sheet.png"), "PNG")) << folder;
}

TEST_F(PctsList, LoadingSortsByKindAndPlaceAndSkipsUnknownKinds)
{
    CGuiDoc doc;
    CXMLNode node("Pcts");
    ASSERT_GT(node.ExecuteNode("<Pcts>"
                               "<Pct type=\"pict_rect\" undo_id=\"1\"/>"
                               "<Pct type=\"pict_rect\" undo_id=\"2\"/>"
                               "<Pct type=\"wire\" p0=\"2,2\" p1=\"4,2\" undo_id=\"3\"/>"
                               "<Pct type=\"wire\" p0=\"2,2\" p1=\"2,4\" undo_id=\"4\"/>"
                               "<Pct type=\"wire\" p0=\"0,5\" p1=\"1,5\" undo_id=\"5\"/>"
                               "<Pct type=\"bogus\" undo_id=\"10\"/>"
                               "<Pct type=\"wire\" p0=\"0,1\" p1=\"0,3\" undo_id=\"6\"/>"
                               "<Pct type=\"dot\" p=\"2,2\" undo_id=\"7\"/>"
                               "<Pct type=\"cmp\" id=\"99\" p=\"0,0\" undo_id=\"11\"/>"
                               "<Pct type=\"gnd\" p=\"0,5\" dir=\"1\" undo_id=\"8\"/>"
                               "<Pct type=\"pict_text\" undo_id=\"9\"/>"
                               "</Pcts>",
                               1),
              0);
    node.m_store = false;
    CPcts pcts(&doc);
    // Wires are sorted by the y of their first end: 0,1 comes before 2,2 and that before 0,5,
    // though 0,5 has the smaller x. Of the eleven nodes nine become objects.
    ASSERT_TRUE(pcts.SerializePcts(&node, doc.m_doc->m_cmps, false));
    // Wires with one first end keep their file order, rectangles their
    // stacking; a symbol whose component is missing is left out.
    EXPECT_EQ(Ids(pcts), "9 7 8 6 3 4 5 1 2");
    // An unknown kind does not stop the load: the nodes after it are read, the call succeeds and
    // the message stays on the node.
    EXPECT_EQ(node.GetNodeError().str(), "Unknown schematic element : bogus");
    EXPECT_FALSE(pcts.SerializePcts(nullptr, nullptr, false));

    CXMLNode stored("Pcts");
    stored.m_store = true;
    ASSERT_TRUE(pcts.SerializePcts(&stored, nullptr, true));
    ASSERT_EQ(stored.GetNodeCount(), 9);
    // Storing follows the list, not the file read before: index 3 comes after text, dot and ground
    // and is the wire with id 6.
    EXPECT_EQ(stored.GetNode(3)->GetAttribute("type", "").str(), "wire");
    EXPECT_EQ(stored.GetNode(3)->GetAttributeInt("undo_id", 0), 6);
}

TEST_F(PctsList, InsertingKeepsTheOrderAndRecordsTheNewObject)
{
    CGuiDoc doc;
    CPcts pcts(&doc);
    pcts.AddPct(new CWire({2, 2}, {4, 2}));
    pcts.AddPct(new CGround({0, 0}, 1));
    // The ids are given by hand while the indexes are still those of adding. ArrangePcts then puts
    // the ground first, and m_last_undo_id = 2 makes the next new object number 3.
    pcts.m_list[0]->m_undo_id = 1;
    pcts.m_list[1]->m_undo_id = 2;
    pcts.ArrangePcts();
    pcts.m_last_undo_id = 2;
    const int steps = doc.m_undoCount;
    const int at = pcts.AddLine({2, 2}, {2, 6});
    // Before the wire with the same first end.
    EXPECT_EQ(at, 1);
    EXPECT_EQ(Ids(pcts), "2 3 1");
    // The new wire alone is selected.
    EXPECT_EQ(Selected(pcts), "010");
    EXPECT_EQ(doc.m_undoCount, steps + 1);
    ASSERT_EQ(doc.m_undoStep->GetNodeCount(), 1);
    EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_name.str(), "new_pct");
    EXPECT_EQ(doc.m_undoStep->GetNode(0)->GetAttributeInt("undo_id", 0), 3);

    // A dot goes where a dot or net label is not already.
    const int id = doc.m_doc->m_cmps->AddLabel("N1");
    const int label = pcts.AddLabelDot(doc.m_doc->m_cmps, id, {5, 5});
    // The label already marks this point, so no dot is added and the label's index comes back.
    EXPECT_EQ(pcts.AddDot({5, 5}), label);
    const int dot = pcts.AddDot({1, 1});
    EXPECT_EQ(pcts.GetAt(dot)->GetPctType(), PCT_DOT);
    EXPECT_EQ(pcts.AddDot({1, 1}), dot);
    pcts.AddLabelDot(doc.m_doc->m_cmps, doc.m_doc->m_cmps->AddLabel("N2"), {7, 7});
    // A second argument of -1 counts the labels of every component, an id those of one.
    EXPECT_EQ(pcts.GetCount(PCT_LABEL, -1), 2);
    EXPECT_EQ(pcts.GetCount(PCT_LABEL, id), 1);
    // GetUndoId takes an undo id and returns the index in the list. Two labels, a dot and the
    // ground fill 0 to 3, so the wire with id 3 is at 4. An id nobody has gives -1.
    EXPECT_EQ(pcts.GetUndoId(3), 4);  // labels, dot, ground, then the wires
    EXPECT_EQ(pcts.GetUndoId(99), -1);
}

TEST_F(PctsList, ChosenPicturesComeOnTopAndSelectedObjectsAreDrawnLast)
{
    CPcts pcts(nullptr);
    for (int i = 1; i <= 3; ++i) {
        auto* r = new CPict(PCT_PICT_RECT);
        // Inserting numbers the objects, so the rectangles start as "1 2 3".
        pcts.InsertPctAt(pcts.GetSize(), r);
    }
    // The chosen rectangle changes places with the first of its run; it is not moved in front of
    // the others. So "1 2 3" becomes "3 2 1" and not "3 1 2".
    pcts.Select(nullptr, nullptr, true, 2);
    EXPECT_EQ(Ids(pcts), "3 2 1");
    pcts.Select(nullptr, nullptr, false, -1);
    auto* text = new CPict(PCT_PICT_TEXT);
    pcts.InsertPctAt(0, text);  // 4 3 2 1
    // Index 3 is the rectangle with id 1. It changes places with id 3, the first rectangle, and
    // the text keeps the front.
    pcts.Select(nullptr, nullptr, true, 3);
    EXPECT_EQ(Ids(pcts), "4 1 2 3") << "the run of rectangles begins after the text";
    pcts.InsertPctAt(pcts.GetSize(), new CPict(PCT_PICT_VARS));
    // The last object changes places with the text at the front, past the rectangles in between:
    // "4 1 2 3 5" becomes "5 1 2 3 4".
    pcts.Select(nullptr, nullptr, true, 4);
    EXPECT_EQ(Ids(pcts), "5 1 2 3 4");

    std::vector<int> drawn;
    CPcts probes(nullptr);
    for (int i = 0; i < 3; ++i)
        probes.AddPct(new Probe(drawn, i));
    probes.GetAt(1)->m_selected = true;
    ui::RecordingCanvas canvas;
    CVC vc;
    // Unselected objects come first, from the end of the list to its front, so 2 and then 0. The
    // selected 1 follows and ends up on top.
    probes.DrawPcts(&canvas, &vc, -1, true);
    EXPECT_EQ(drawn, (std::vector<int>{2, 0, 1}));
}

TEST_F(PctsList, ARectangleSelectionCutsWiresAtItsBorder)
{
    CGuiDoc doc;
    CPcts pcts(&doc);
    pcts.AddPct(new CWire({0, 2}, {10, 2}));
    pcts.AddPct(new CWire({4, 0}, {4, 1}));
    pcts.AddPct(new CDot({3, 3}));
    CVC vc;
    // The long wire is cut at x = 2 and x = 6 and its middle piece selected. The short wire
    // touches the border at 4,1 but lies outside, so it stays unselected. The pieces stay together
    // in the list, which puts the dot at index 4.
    pcts.SelectInRect(nullptr, &vc, {2, 1, 6, 4}, false);
    std::string wires;
    for (CPct* p : pcts.m_list)
        if (p->GetPctType() == PCT_WIRE)
            wires += Text(p->m_p) + "-" + Text(static_cast<CWire*>(p)->m_p1) + (p->m_selected ? "* " : " ");
    EXPECT_EQ(wires, "0,2-2,2 2,2-6,2* 6,2-10,2 4,0-4,1 ");
    EXPECT_TRUE(pcts.GetAt(4)->m_selected) << "the dot inside";

    // Touching takes whatever meets the grown rectangle.
    pcts.Select(nullptr, nullptr, false, -1);
    // An empty rectangle at 4,0 still finds the wire that starts there, because it is grown first.
    // The wire along y = 2 is too far away.
    pcts.SelectInRect(nullptr, &vc, {4, 0, 4, 0}, true);
    EXPECT_EQ(pcts.GetSelectedCount(), 1);
    EXPECT_EQ(pcts.GetSelected(), 3);
}

TEST_F(PctsList, ANetSelectionStopsAtPinsAndCrossesSheetsByGrounds)
{
    CGuiDoc doc;
    doc.m_sheets->AddSheet("Two");
    CPcts* one = doc.m_sheets->GetSheet(0)->m_pcts;
    CPcts* two = doc.m_sheets->GetSheet(1)->m_pcts;
    CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
    // The symbol sits between left and right, so a net that ran through a body would reach the
    // wire at 4,2 as well.
    CElement* symbol = pcttest::Symbol(r, {2, 2});  // pins at (2,2) and (4,2)
    one->AddPct(symbol);
    auto* left = new CWire({0, 2}, {2, 2});
    auto* right = new CWire({4, 2}, {6, 2});
    auto* down = new CWire({0, 2}, {0, 4});
    auto* ground = new CGround({0, 4}, 1);
    one->AddPct(left);
    one->AddPct(right);
    one->AddPct(down);
    one->AddPct(ground);
    auto* far = new CGround({9, 9}, 1);
    auto* farWire = new CWire({9, 7}, {9, 9});
    // Crosses the place that the left wire takes up on the first sheet, at 1,2. Sharing
    // coordinates on different sheets must not connect them.
    auto* apart = new CWire({1, 1}, {1, 3});
    two->AddPct(far);
    two->AddPct(farWire);
    two->AddPct(apart);

    // With nothing selected there is no net to start from.
    EXPECT_FALSE(one->SelectPctNetCheck());
    left->m_selected = true;
    EXPECT_TRUE(one->SelectPctNetCheck());
    // The walk goes from left over 0,2 to down and its ground, from there to the ground on the
    // second sheet, and on to the wire that ends at 9,9.
    one->SelectPctNet();
    EXPECT_FALSE(symbol->m_selected);
    EXPECT_FALSE(right->m_selected);
    EXPECT_TRUE(down->m_selected && ground->m_selected);
    EXPECT_TRUE(far->m_selected && farWire->m_selected);
    EXPECT_FALSE(apart->m_selected);
    auto* pict = new CPict(PCT_PICT_LINE);
    pict->m_selected = true;
    one->AddPct(pict);
    // A picture among the selected wires rules out the net selection, and the wires in turn make
    // PictSelected false. With the picture alone selected it is true.
    EXPECT_FALSE(one->SelectPctNetCheck());
    EXPECT_FALSE(one->PictSelected());
    one->Select(nullptr, nullptr, false, -1);
    pict->m_selected = true;
    EXPECT_TRUE(one->PictSelected());
}

}  // namespace pcts_test
