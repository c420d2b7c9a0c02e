/*
 * Checks the cursor object of the schematic sheet: what it saves, how the rubber-band wire bends,
 * what it draws in its modes and how it carries a dragged copy. Drawing is tested through Overlay,
 * which runs DrawCurs on a recording canvas and returns the calls as text; Shapes strips the pens
 * where only the geometry matters. The last test draws each kind of overlay twice and expects the
 * second drawing to cancel the first. The four fixture names stand for one class and sort the
 * tests into suites.
 */
#include "Curs.h"

#include "Cmps.h"
#include "Element.h"
#include "PaintBox.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace curs_test {

using pcttest::Calls;
using pcttest::Same;
using pcttest::Text;
using pcttest::View;

using CursXml = pcttest::DefaultPreferences;
using CursLine = pcttest::DefaultPreferences;
using CursDraw = pcttest::DefaultPreferences;
using CursDrag = pcttest::DefaultPreferences;

// At pitch 32 with grid (0, 0) at pixel (0, 0) a pct point is its pixel.
CVC Pitch32()
{
    // Grid points are multiplied by 32: grid (5, 5), where the marks are tested, is pixel (160,
    // 160).
    return View(32, 320, 240);
}

// XOR with this colour turns the background into the cursor's colour, as bck ^ (bck ^ curs) =
// curs. A second XOR with it gives bck again.
TColor XorColor()
{
    return CirBckColor ^ CirCursColor;
}

// Takes the view by value, so a temporary can be passed although DrawCurs wants a pointer. Each
// call records on a fresh canvas and returns one drawing only.
Calls Overlay(CCurs& curs, CVC vc, bool draw = true)
{
    ui::RecordingCanvas canvas;
    curs.DrawCurs(&canvas, &vc, draw);
    return canvas.Calls();
}

// The calls without their pens.
Calls Shapes(const Calls& calls)
{
    // A call without a pen comes out whole: find then returns npos, and substr takes everything.
    Calls out;
    for (const std::string& c : calls)
        out.push_back(c.substr(0, c.find(" pen=")));
    return out;
}

// The pen text as the recorder writes it, so a test can search for it in a call without spelling
// out its format.
std::string XorPen(int width)
{
    return ui::RecordingCanvas::PenText({XorColor(), width, ui::TPenStyle::Solid, ui::TPenMode::Xor});
}

// ---- "Curs" -------------------------------------------------------------------

TEST_F(CursXml, PositionAndDirectionRoundTrip)
{
    CCurs curs;
    curs.m_p = {7, -3};
    curs.m_dir = -1;
    // Set to show that the mode is not saved: the text must not mention it, and the cursor read
    // back keeps mode 0.
    curs.m_mode = 4;
    CXMLNode node("Curs");
    // A newly made node stores, so this call writes into it. The same method reads once m_store is
    // false.
    ASSERT_TRUE(curs.SerializeCurs(&node));
    AnsiString text;
    node.WriteToString(text);
    EXPECT_EQ(text.str().find("mode"), std::string::npos) << text.str();

    CXMLNode back;
    // ExecuteNode gives a positive number on success; the checks after it make sense only then.
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    back.m_store = false;
    CCurs read;
    // A direction other than the saved one, so that the -1 found afterwards must come from the
    // node.
    read.m_dir = 2;
    ASSERT_TRUE(read.SerializeCurs(&back));
    EXPECT_TRUE(Same(read.m_p, {7, -3}));
    EXPECT_EQ(read.m_dir, -1);
    EXPECT_EQ(read.m_mode, 0);
    // Without a node there is nothing to read or write, and the call reports false.
    EXPECT_FALSE(read.SerializeCurs(nullptr));
}

TEST_F(CursXml, BadValuesReadAsSaneOnes)
{
    // A direction out of range or too large for an int becomes 0, and a missing or unreadable
    // coordinate becomes 0 as well. Coordinates beyond the grid are cut to kGridLimit with their
    // sign kept. An attribute that is absent altogether changes nothing.
    struct Case {
        const char* text;
        TPoint p;
        int dir;
    } cases[] = {
        {"<Curs />", {1, 2}, 3},  // nothing there: kept
        {"<Curs p=\"4,5\" dir=\"7\" />", {4, 5}, 0},
        {"<Curs p=\"4\" dir=\"-2\" />", {4, 0}, 0},
        {"<Curs p=\"x,y\" dir=\"up\" />", {0, 0}, 0},
        {"<Curs p=\"2000000000,-2000000000\" dir=\"99999999999\" />", {kGridLimit, -kGridLimit}, 0},
    };
    for (const Case& c : cases) {
        CXMLNode node;
        ASSERT_GT(node.ExecuteNode(c.text, 1), 0) << c.text;
        node.m_store = false;
        CCurs curs;
        // Starting values that differ from the results of the other cases, so a value that was
        // kept can be told from one that was replaced.
        curs.m_p = {1, 2};
        curs.m_dir = 3;
        EXPECT_TRUE(curs.SerializeCurs(&node));
        EXPECT_TRUE(Same(curs.m_p, c.p)) << c.text << " -> " << Text(curs.m_p);
        EXPECT_EQ(curs.m_dir, c.dir) << c.text;
    }
}

// ---- the rubber-band wire -----------------------------------------------------

TEST_F(CursLine, LegsFollowTheCursor)
{
    // What is expected after one move to q. dir is the direction in which the band arrives at the
    // cursor: 0 right, 1 down, 3 up, and -1 when it is back on its start.
    struct Step {
        TPoint q;
        bool oneLeg;
        TPoint corner;
        int dir;
    };
    // The first leg keeps its axis once it is bent. From (2, 2) through (5, 2) to (5, 4) the
    // corner is (5, 2); moving on to (1, 4) shifts it along row 2 to (1, 2). A band that reaches
    // the start's row or column again becomes one leg.
    struct Case {
        const char* name;
        TPoint start;
        std::vector<Step> steps;
    } cases[] = {
        {"right, then up, then back onto the corner",
         {2, 2},
         {{{3, 2}, true, {3, 2}, 0}, {{5, 2}, true, {5, 2}, 0}, {{5, 1}, false, {5, 2}, 3}, {{5, 0}, false, {5, 2}, 3},
          {{5, 2}, true, {5, 2}, 0}}},
        {"straight down first", {2, 2}, {{{2, 5}, true, {2, 5}, 1}, {{2, 7}, true, {2, 7}, 1}}},
        {"horizontal, bent, then to the start's column",
         {2, 2},
         {{{5, 2}, true, {5, 2}, 0}, {{5, 4}, false, {5, 2}, 1}, {{2, 4}, true, {2, 4}, 1}}},
        {"vertical, bent, then to the start's row",
         {2, 2},
         {{{2, 5}, true, {2, 5}, 1}, {{4, 5}, false, {2, 5}, 0}, {{4, 2}, true, {4, 2}, 0}}},
        {"the corner follows the cursor along the first leg",
         {2, 2},
         {{{5, 2}, true, {5, 2}, 0}, {{5, 4}, false, {5, 2}, 1}, {{1, 4}, false, {1, 2}, 1}}},
        {"back onto the start", {2, 2}, {{{6, 2}, true, {6, 2}, 0}, {{2, 2}, true, {2, 2}, -1}}},
        // Mouse jumps the text leaves open: the band still ends at the cursor.
        {"a diagonal jump bends at once", {0, 0}, {{{3, 2}, false, {3, 0}, 1}}},
        {"a jump beside the start", {0, 0}, {{{4, 0}, true, {4, 0}, 0}, {{0, 3}, true, {0, 3}, 1}}},
        {"a jump back onto the first leg's row",
         {0, 0},
         {{{4, 0}, true, {4, 0}, 0}, {{4, 3}, false, {4, 0}, 1}, {{6, 0}, true, {6, 0}, 0}}},
    };
    for (const Case& c : cases) {
        CCurs curs;
        curs.StartLine(c.start, false);
        EXPECT_TRUE(curs.m_line_started && curs.m_one_leg) << c.name;
        // The moves build on each other, because the shape depends on the way taken: (4, 5) bends
        // at (2, 5) when the band first went down, and not at (4, 2).
        for (const Step& s : c.steps) {
            curs.MoveLine(s.q);
            const std::string at = std::string(c.name) + " at " + Text(s.q);
            EXPECT_EQ(curs.m_one_leg, s.oneLeg) << at;
            // The first leg runs from the start to the corner; with one leg the corner is the
            // cursor itself.
            EXPECT_TRUE(Same(curs.m_leg_a->m_p, c.start)) << at;
            EXPECT_TRUE(Same(curs.m_leg_a->m_p1, s.corner)) << at << " corner " << Text(curs.m_leg_a->m_p1);
            EXPECT_EQ(curs.m_dir, s.dir) << at;
            EXPECT_TRUE(Same(curs.m_p, s.q)) << at;
            // The straight line from start to cursor is kept up to date as well, though this wire
            // was started with legs.
            EXPECT_TRUE(Same(curs.m_straight->m_p, c.start) && Same(curs.m_straight->m_p1, s.q)) << at;
            // The second leg has a meaning only while the band is bent, so it is not looked at
            // otherwise.
            if (!s.oneLeg) {
                EXPECT_TRUE(Same(curs.m_leg_b->m_p, s.corner) && Same(curs.m_leg_b->m_p1, s.q)) << at;
            }
        }
    }
}

TEST_F(CursDraw, WireToolShowsItsMarksThenTheBand)
{
    struct Case {
        bool straight;
        TPoint to;
        Calls lines;  // after the direction mark and the square
    } cases[] = {
        {false, {6, 2}, {"MoveTo 64,64", "LineTo 192,64"}},
        {false, {6, 4}, {"MoveTo 64,64", "LineTo 192,64", "MoveTo 192,64", "LineTo 192,128"}},
        {true, {6, 4}, {"MoveTo 64,64", "LineTo 192,128"}},
    };
    for (const Case& c : cases) {
        CCurs curs;
        curs.m_mode = 1;
        // Switched on beforehand, so that the check after the drawing can show that it was
        // switched off.
        curs.m_keep_sel_frame = true;
        curs.StartLine({2, 2}, c.straight);
        // A first move to the right makes the first leg horizontal. The next move then decides the
        // shape: (6, 4) bends at (6, 2), pixel (192, 64), and goes down to (192, 128).
        curs.MoveLine({6, 2});
        curs.MoveLine(c.to);
        const Calls calls = Overlay(curs, Pitch32());
        const Calls shapes = Shapes(calls);
        EXPECT_FALSE(curs.m_keep_sel_frame);
        // Chevron (4 calls) and square (8), then the wires.
        ASSERT_EQ(calls.size(), 12 + c.lines.size()) << Text(c.to);
        // Skips the 12 calls of the marks, whose shapes have a test of their own.
        EXPECT_EQ(Calls(shapes.begin() + 12, shapes.end()), c.lines) << Text(c.to);
        const int wire = CirWireWidth;
        // Calls alternate between MoveTo and LineTo, so from 13 every second one is a line of the
        // wire; these must have the wire's width and not the cursor's.
        for (size_t i = 13; i < calls.size(); i += 2)
            EXPECT_NE(calls[i].find(XorPen(wire)), std::string::npos) << calls[i];
    }
}

// ---- marks, frames and pictures -----------------------------------------------

TEST_F(CursDraw, MarksAtTheCursor)
{
    // Half a grid step, 16 pixels, to each side of (160, 160).
    const Calls diamond = {"MoveTo 160,144", "LineTo 176,160", "MoveTo 176,160", "LineTo 160,176",
                           "MoveTo 160,176", "LineTo 144,160", "MoveTo 144,160", "LineTo 160,144"};
    // 6 pixels to each side of the centre.
    const Calls square = {"MoveTo 166,166", "LineTo 154,166", "MoveTo 154,166", "LineTo 154,154",
                          "MoveTo 154,154", "LineTo 166,154", "MoveTo 166,154", "LineTo 166,166"};
    Calls diamondSquare = diamond;
    diamondSquare.insert(diamondSquare.end(), square.begin(), square.end());
    // A direction leaves two sides of the diamond, meeting in a tip on that side: for 0 the tip is
    // at (176, 160), for 3 at (160, 144). The text cross of mode 6 reaches 12 pixels each way, and
    // modes 2, 3 and 5 have no mark.
    struct Case {
        int mode, dir;
        Calls shapes;
    } cases[] = {
        {0, -1, diamond},
        {0, 0, {"MoveTo 162,146", "LineTo 176,160", "MoveTo 176,160", "LineTo 162,174"}},
        {0, 3, {"MoveTo 146,158", "LineTo 160,144", "MoveTo 160,144", "LineTo 174,158"}},
        {1, -1, diamondSquare},
        {6, 0, {"MoveTo 160,172", "LineTo 160,148", "MoveTo 172,160", "LineTo 148,160"}},
        {2, 0, {}},
        {3, 0, {}},
        {5, 0, {}},
    };
    for (const Case& c : cases) {
        CCurs curs;
        curs.m_p = {5, 5};
        curs.m_mode = c.mode;
        curs.m_dir = c.dir;
        const Calls calls = Overlay(curs, Pitch32());
        EXPECT_EQ(Shapes(calls), c.shapes) << c.mode << " " << c.dir;
        // Only the LineTo calls are searched for the pen, as a MoveTo draws nothing.
        for (const std::string& call : calls)
            if (call.rfind("LineTo", 0) == 0) {
                EXPECT_NE(call.find(XorPen(CirCursWidth)), std::string::npos) << call;
            }
    }
    CCurs curs;
    curs.DrawCurs(nullptr, nullptr, true);  // no canvas: nothing
}

TEST_F(CursDraw, ChoosingAnElementGivesTheDiamondADirection)
{
    CCurs curs;
    curs.m_p = {5, 5};
    curs.m_dir = -1;
    // An unknown name gives no element but still turns a missing direction into 0, whereas the
    // empty name leaves the direction at -1.
    curs.SetElem("NO_SUCH");
    EXPECT_EQ(curs.m_elem, nullptr);
    EXPECT_EQ(curs.m_dir, 0);
    curs.m_dir = -1;
    curs.SetElem("");
    EXPECT_EQ(curs.m_dir, -1);

    curs.SetElem("R_R");
    ASSERT_NE(curs.m_elem, nullptr);
    EXPECT_EQ(curs.m_dir, 0);
    EXPECT_EQ(curs.m_elem_name.str(), "R_R");
    EXPECT_TRUE(Same(curs.m_elem->m_p, {5, 5}));

    // The element shows instead of the mark, as a drag image.
    CElement want;
    // The expected drawing is made by the element's own code on a second canvas, so this test does
    // not depend on how the symbol looks, only on place, direction and pen.
    ASSERT_TRUE(want.SetCursElement("R_R", {5, 5}, 0, 0));
    want.m_drag_image = true;
    ui::RecordingCanvas canvas;
    // The pen must be set before DrawPct, since the calls are compared together with their pens.
    canvas.pen = {XorColor(), 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
    CVC vc = Pitch32();
    want.DrawPct(nullptr, &canvas, &vc, true);
    EXPECT_EQ(Overlay(curs, Pitch32()), canvas.Calls());
    EXPECT_TRUE(curs.m_elem->m_drag_image);

    // After a failed choice the old element is gone, but the name of the last one found stays.
    curs.SetElem("NO_SUCH");
    EXPECT_EQ(curs.m_elem, nullptr);
    EXPECT_EQ(curs.m_elem_name.str(), "R_R");
}

TEST_F(CursDraw, PictureBeingDrawn)
{
    // Mode 3 draws a line, 4 a rectangle and 5 an oval. Without any size, 4 and 5 show a cross of
    // 6 pixels each way, and with no width or no height a single line.
    struct Case {
        int mode;
        TPoint p0, p1;
        Calls shapes;
    } cases[] = {
        {4, {100, 80}, {100, 80}, {"MoveTo 94,80", "LineTo 106,80", "MoveTo 100,74", "LineTo 100,86"}},
        {5, {100, 80}, {100, 80}, {"MoveTo 94,80", "LineTo 106,80", "MoveTo 100,74", "LineTo 100,86"}},
        {4, {100, 80}, {160, 80}, {"MoveTo 100,80", "LineTo 160,80"}},
        {5, {100, 80}, {100, 30}, {"MoveTo 100,80", "LineTo 100,30"}},
        {3, {100, 80}, {160, 120}, {"MoveTo 100,80", "LineTo 160,120"}},
        {4,
         {100, 80},
         {160, 120},
         {"MoveTo 100,80", "LineTo 100,120", "LineTo 160,120", "LineTo 160,80", "LineTo 100,80"}},
        {5, {100, 80}, {160, 120}, {"Arc 100,80,160,120,130,80,131,80"}},
        {5, {100, 120}, {161, 80}, {"Arc 100,120,161,80,130,120,129,120"}},
        {0, {100, 80}, {160, 120}, {}},
    };
    // For the oval, the arc starts in the middle of the edge at p0, at x = (100 + 160) / 2 = 130.
    // It ends one pixel beside that, right on the top edge and left on the bottom edge, so drawn
    // counterclockwise it covers almost the whole oval. The corners are passed on unsorted.
    for (const Case& c : cases) {
        CCurs curs;
        curs.m_mode = c.mode;
        curs.StartPict(c.p0);
        curs.MovePict(c.p1);
        const Calls calls = Overlay(curs, Pitch32());
        EXPECT_EQ(Shapes(calls), c.shapes) << c.mode << " " << Text(c.p1);
        // Lines and arcs name the pen here, and it is one pixel wide.
        for (const std::string& call : calls)
            if (call.rfind("MoveTo", 0) != 0) {
                EXPECT_NE(call.find(XorPen(1)), std::string::npos) << call;
            }
    }
    CCurs curs;
    curs.m_mode = 4;
    curs.StartPict({1, 1});
    // With the picture cleared, mode 4 has nothing left to draw, not even a mark.
    curs.ClearPict();
    EXPECT_TRUE(Overlay(curs, Pitch32()).empty());
}

TEST_F(CursDraw, FramesWidenedByAQuarterStep)
{
    // The selection (1, 2) to (4, 3) widened by 32 / 4 = 8 pixels: 32 - 8 = 24, 64 - 8 = 56, 128 +
    // 8 = 136 and 96 + 8 = 104.
    const Calls frame = {"MoveTo 24,56", "LineTo 136,56", "LineTo 136,104", "LineTo 24,104", "LineTo 24,56"};
    CCurs curs;
    curs.StartSelectionRect({4, 3});
    // Staying on the starting point does not count as a move.
    curs.MoveSelectionRect({4, 3});
    EXPECT_FALSE(curs.m_sel_moved);
    // Moves up and to the left of the start, so the corners are in reverse order until
    // EndSelectionRect sorts them.
    curs.MoveSelectionRect({1, 2});
    EXPECT_TRUE(curs.m_sel_moved);
    // Before the mark, whatever the mode.
    curs.m_mode = 1;
    EXPECT_EQ(Shapes(Overlay(curs, Pitch32())), Shapes(frame));
    curs.m_mode = 0;
    // At pitch 16 the quarter step is 4 pixels, so the margin grows with the view: 16 - 4 = 12 and
    // 64 + 4 = 68.
    const Calls calls = Overlay(curs, View(16));
    EXPECT_EQ(Shapes(calls), (Calls{"MoveTo 12,28", "LineTo 68,28", "LineTo 68,52", "LineTo 12,52", "LineTo 12,28"}));
    EXPECT_NE(calls[1].find(XorPen(1)), std::string::npos);

    const TRect r = curs.EndSelectionRect();
    EXPECT_TRUE(Same(r, {1, 2, 4, 3}));
    EXPECT_TRUE(Same(curs.m_sel_p0, {1, 2}) && Same(curs.m_sel_p1, {4, 3}));
    // Only the flag is reset. The corners stay, and DrawDragRect uses them below.
    EXPECT_FALSE(curs.m_sel_moved);

    // The frame alone, in the pen the caller set, and that pen kept.
    ui::RecordingCanvas canvas;
    // Differs from the frame's pen in width, style and mode, so it shows both what is taken over,
    // the colour alone, and that the rest is put back.
    canvas.pen = {0x123456, 3, ui::TPenStyle::Dot, ui::TPenMode::Copy};
    CVC vc = Pitch32();
    curs.DrawDragRect(&canvas, &vc);
    EXPECT_EQ(Shapes(canvas.Calls()), Shapes(frame));
    EXPECT_NE(canvas.Calls()[1].find("pen=123456/1/Solid/Xor"), std::string::npos) << canvas.Calls()[1];
    EXPECT_EQ(ui::RecordingCanvas::PenText(canvas.pen), "pen=123456/3/Dot");

    // An object frame, and mode 6's box of the text to place.
    curs.m_frame = {10, 20, 50, 40};
    const Calls box = {"MoveTo 10,20", "LineTo 50,20", "LineTo 50,40", "LineTo 10,40", "LineTo 10,20"};
    curs.m_show_frame = true;
    EXPECT_EQ(Shapes(Overlay(curs, Pitch32())), box);
    curs.m_show_frame = false;
    // Once a frame is set, mode 6 draws this box in place of the text cross.
    curs.m_mode = 6;
    EXPECT_EQ(Shapes(Overlay(curs, Pitch32())), box);
}

// ---- the dragged copy ---------------------------------------------------------

// A drag document of a wire and a resistor symbol, as the sheet writes it.
void WriteDrag(CXMLNode& root, TPoint symbolAt)
{
    CCmps cmps(nullptr);
    CCmp* r = cmps.AddCmp("R_R");
    // An ASSERT in a helper leaves the helper only; the calling test would go on with an
    // unfinished document.
    ASSERT_NE(r, nullptr);
    CPcts pcts(nullptr);
    pcts.AddPct(new CWire({1, 1}, {4, 1}));
    pcts.AddPct(pcttest::Symbol(r, symbolAt));
    root.CreateNode("Curs")->CreateAttributePoint("p", {1, 1});
    cmps.SerializeCmps(root.CreateNode("Cmps"));
    // Gets cmps too, so that the symbol can be tied to its component; on reading, it must find
    // that component again.
    pcts.SerializePcts(root.CreateNode("Pcts"), &cmps, true);
}

TEST_F(CursDrag, CopyIsReadMovedAndDropped)
{
    CXMLNode root("ZQ9_drag");
    WriteDrag(root, {6, 3});
    CCurs curs;
    curs.m_p = {1, 1};
    curs.StartSelectionRect({0, 0});
    curs.MoveSelectionRect({7, 4});
    curs.EndSelectionRect();
    curs.CreateDrag(&root);
    ASSERT_NE(curs.m_drag_pcts, nullptr);
    ASSERT_NE(curs.m_drag_cmps, nullptr);
    ASSERT_EQ(curs.m_drag_pcts->GetSize(), 2);
    EXPECT_EQ(curs.m_drag_cmps->GetCount(), 1);
    for (CPct* p : curs.m_drag_pcts->m_list) {
        EXPECT_TRUE(p->m_drag_image && p->m_selected);
        if (p->GetPctType() == PCT_CMP) {
            // The symbol must refer to the copy's own component, as the one in WriteDrag is gone
            // by now.
            EXPECT_EQ(p->m_cmp, curs.m_drag_cmps->GetAt(0));
        }
    }

    // One call moves everything by (2, 3): the cursor from (1, 1) to (3, 4), the selection from
    // (0, 0)-(7, 4) to (2, 3)-(9, 7), and the wire to (3, 4)-(6, 4).
    curs.OffsetSelection({2, 3}, false, {});
    EXPECT_TRUE(Same(curs.m_p, {3, 4}));
    EXPECT_TRUE(Same(curs.m_sel_p0, {2, 3}) && Same(curs.m_sel_p1, {9, 7}));
    CWire* wire = nullptr;
    // Looked up by type, so the order of the copied list does not matter.
    for (CPct* p : curs.m_drag_pcts->m_list)
        if (p->GetPctType() == PCT_WIRE)
            wire = static_cast<CWire*>(p);
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(Same(wire->m_p, {3, 4}) && Same(wire->m_p1, {6, 4}));

    // Drawn in the cursor's colour, the selection frame after it on request.
    curs.m_keep_sel_frame = true;
    const Calls calls = Overlay(curs, Pitch32());
    // The moved selection with its margin of 8 pixels: 2 * 32 - 8 = 56, 3 * 32 - 8 = 88, 9 * 32 +
    // 8 = 296 and 7 * 32 + 8 = 232.
    const Calls frame = {"MoveTo 56,88", "LineTo 296,88", "LineTo 296,232", "LineTo 56,232", "LineTo 56,88"};
    const Calls shapes = Shapes(calls);
    ASSERT_GT(shapes.size(), frame.size());
    EXPECT_EQ(Calls(shapes.end() - 5, shapes.end()), frame);
    int wireLines = 0;
    // Matches the whole call: the wire's end (6, 4) is pixel (192, 128), and it must be drawn
    // once, in the XOR pen of the wire's width.
    for (const std::string& c : calls)
        wireLines += c == "LineTo 192,128 " + XorPen(CirWireWidth);
    EXPECT_EQ(wireLines, 1);

    // A second drag replaces the first; an empty document gives an empty copy.
    CXMLNode empty("ZQ9_drag");
    curs.CreateDrag(&empty);
    ASSERT_NE(curs.m_drag_pcts, nullptr);
    EXPECT_TRUE(curs.m_drag_pcts->IsEmpty());
    curs.ClearDrag();
    EXPECT_EQ(curs.m_drag_pcts, nullptr);
    EXPECT_EQ(curs.m_drag_cmps, nullptr);
    // Clearing again with nothing to clear must do no harm.
    curs.ClearDrag();
}

// ---- XOR: a second drawing takes the overlay away -------------------------------

TEST_F(CursDraw, DrawingTwiceCancels)
{
    struct Case {
        const char* name;
        std::function<void(CCurs&)> set;
    } cases[] = {
        {"mark", [](CCurs& c) { c.m_p = {4, 3}; }},
        {"no direction",
         [](CCurs& c) {
             c.m_p = {4, 3};
             c.m_dir = -1;
         }},
        {"wire",
         [](CCurs& c) {
             c.m_mode = 1;
             c.StartLine({2, 2}, false);
             c.MoveLine({6, 2});
             c.MoveLine({6, 5});
         }},
        {"text cross",
         [](CCurs& c) {
             c.m_p = {4, 3};
             c.m_mode = 6;
         }},
        {"selection",
         [](CCurs& c) {
             c.StartSelectionRect({1, 1});
             c.MoveSelectionRect({5, 4});
         }},
        {"rectangle",
         [](CCurs& c) {
             c.m_mode = 4;
             c.StartPict({40, 40});
             c.MovePict({200, 150});
         }},
        {"oval",
         [](CCurs& c) {
             c.m_mode = 5;
             c.StartPict({40, 40});
             c.MovePict({200, 150});
         }},
        {"element",
         [](CCurs& c) {
             c.m_p = {4, 3};
             c.SetElem("R_R");
         }},
        {"drag copy",
         [](CCurs& c) {
             // This document ends with the lambda, before anything is drawn, so the copy must not
             // depend on it.
             CXMLNode root("ZQ9_drag");
             WriteDrag(root, {6, 3});
             c.CreateDrag(&root);
             c.m_sel_p0 = {1, 1};
             c.m_sel_p1 = {7, 4};
             c.m_keep_sel_frame = true;
         }},
    };
    for (const Case& c : cases) {
        CCurs curs;
        c.set(curs);

        // Shown, then hidden as the sheet does (draw false): a recording
        // holds the same XOR primitives twice.
        ui::RecordingCanvas rec;
        CVC vc = Pitch32();
        curs.DrawCurs(&rec, &vc, true);
        // A copy of the calls, which the second drawing does not lengthen.
        const Calls once = rec.Calls();
        curs.DrawCurs(&rec, &vc, false);
        // Without this, an overlay that draws nothing would pass the comparison.
        ASSERT_FALSE(once.empty()) << c.name;
        // The calls after the first drawing must repeat it exactly: XOR restores a pixel only if
        // the same primitives in the same pen hit it twice.
        EXPECT_EQ(Calls(rec.Calls().begin() + once.size(), rec.Calls().end()), once) << c.name;
        for (const std::string& call : once)
            if (call.find("pen=") != std::string::npos) {
                EXPECT_NE(call.find("/Xor"), std::string::npos) << c.name << ": " << call;
            }

        // On a paint box it goes into the overlay only, and out again.
        ui::TPaintBox box;
        // The same size as the view, so that the overlays fall inside the box.
        box.resize(320, 240);
        box.SetColor(CirBckColor);
        box.Clear();
        const QImage before = box.Composed(box.rect());
        {
            ui::TPaintBox::Drawing d(box);
            curs.DrawCurs(&d.Canvas(), &vc, true);
        }
        // While the cursor shows, the box's own image is untouched and only the composed picture
        // differs.
        EXPECT_FALSE(box.Overlays().Empty()) << c.name;
        EXPECT_EQ(box.Image(), before) << c.name;
        EXPECT_NE(box.Composed(box.rect()), before) << c.name;
        {
            ui::TPaintBox::Drawing d(box);
            curs.DrawCurs(&d.Canvas(), &vc, false);
        }
        // The second drawing must also empty the overlay, not merely make it invisible.
        EXPECT_TRUE(box.Overlays().Empty()) << c.name;
        EXPECT_EQ(box.Composed(box.rect()), before) << c.name;
    }
}

}  // namespace curs_test
