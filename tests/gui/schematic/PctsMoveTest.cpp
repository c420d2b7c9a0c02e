/*
 * Checks how a CPcts list moves its selection and how it finds, hits and draws grab handles. The
 * builders put hand-made objects into a list, an operation runs, and the outcome is compared with
 * a table of cases, for the larger tables as a string. Wires, dots, symbols and grounds lie on
 * grid points; pictures and handles are in pct units, 32 to a grid step. Hitting and drawing work
 * on the m_line_points that CreateLinePoints leaves behind, so that call has to come first. Lists
 * get no document except in the undo test, where the steps are counted.
 */
#include "Pcts.h"

#include "Dot.h"
#include "Element.h"
#include "Ground.h"
#include "GuiDoc.h"
#include "LabelDot.h"
#include "PctTestSupport.h"
#include "Pict.h"
#include "Pixels.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace pcts_move_test {

using guitest::Hex;

using pcttest::Text;
using pcttest::View;

using PctsMove = pcttest::DefaultPreferences;

// ---- building lists -----------------------------------------------------------

CPct* Put(CPcts& pcts, CPct* pct, bool selected = true)
{
    // Sets the flag directly instead of calling Select, which may reorder pictures. The list keeps
    // this very object, so a case can still change m_rubber, m_lock or m_pointer through the
    // returned pointer.
    pct->m_selected = selected;
    pcts.AddPct(pct);
    return pct;
}

CWire* Wire(CPcts& pcts, TPoint a, TPoint b, bool selected = true)
{
    auto* w = new CWire;
    w->m_p = a;  // as given: rubber-band ends are kept apart
    w->m_p1 = b;
    Put(pcts, w, selected);
    return w;
}

// Takes pct units, unlike Wire and Dot: {32, 32} here is the place of grid point {1, 1}.
CPict* Pict(CPcts& pcts, int type, TPoint a, TPoint b, bool selected = true)
{
    auto* p = new CPict(type);
    p->m_p = a;
    p->m_p1 = b;
    Put(pcts, p, selected);
    return p;
}

CPct* Dot(CPcts& pcts, TPoint p, bool selected = true)
{
    return Put(pcts, new CDot(p), selected);
}

CPct* Label(CPcts& pcts, TPoint p, bool selected = true)
{
    auto* l = new CLabelDot;
    l->m_p = p;
    return Put(pcts, l, selected);
}

// Every object as "kind first [second]", in list order.
std::string Dump(const CPcts& pcts)
{
    std::string s;
    for (int i = 0; i < pcts.GetSize(); ++i) {
        CPct* pct = pcts.GetAt(i);
        if (!s.empty())
            s += "; ";
        s += std::string(CPct::TypeName(pct->GetPctType())) + " " + Text(pct->m_p);
        // The second point is a member of the derived classes, so it takes a cast to reach it. A
        // kind without one, such as a dot or ground, prints a single point.
        if (auto* w = dynamic_cast<CWire*>(pct))
            s += " " + Text(w->m_p1);
        if (auto* p = dynamic_cast<CPict*>(pct))
            s += " " + Text(p->m_p1);
    }
    return s;
}

// The handle kind, a colon, then the points in list order: "1: 32,32 96,32" for a wire from 1,1 to
// 3,1, and a bare "0:" when there is no handle.
std::string Handles(const CPcts& pcts)
{
    std::string s = std::to_string(pcts.m_line_point_kind) + ":";
    for (TPoint p : pcts.m_line_points)
        s += " " + Text(p);
    return s;
}

using Build = std::function<void(CPcts&)>;

// ---- moving -------------------------------------------------------------------

TEST_F(PctsMove, OffsetSelectionMovesWholeObjectsOrStretchesOnePoint)
{
    const std::string wire = CPct::TypeName(PCT_WIRE), dot = CPct::TypeName(PCT_DOT),
                      line = CPct::TypeName(PCT_PICT_LINE), text = CPct::TypeName(PCT_PICT_TEXT),
                      gnd = CPct::TypeName(PCT_GND);
    const struct {
        const char* name;
        Build build;
        TPoint d;
        bool onePoint;
        TPoint p;
        std::string expected;
    } cases[] = {
        {"whole objects; pictures by whole grid steps, a lock notwithstanding",
         [](CPcts& l) {
             // The offset {2, 1} counts grid steps, so the text moves by 64,32 pct: 32,32 becomes
             // 96,64. Its locked second point moves along, from 64,64 to 128,96, whereas
             // OffsetPict would leave it in place. The unselected wire stays.
             Wire(l, {1, 1}, {3, 1});
             Dot(l, {3, 1});
             Pict(l, PCT_PICT_TEXT, {32, 32}, {64, 64})->m_lock = true;
             Wire(l, {5, 5}, {6, 5}, false);
         },
         {2, 1}, false, {0, 0},
         wire + " 3,2 5,2; " + dot + " 5,2; " + text + " 96,64 128,96; " + wire + " 5,5 6,5"},
        {"the point where two wires end stretches both; the far ends stay",
         [](CPcts& l) {
             // Grid point 3,1 plus {1, -2} is 4,-1. The first wire comes out with its ends
             // swapped, the moved one now having the smaller y. The ground has no second end to
             // hold back and moves whole although it is not at 3,1; the wire and the line without
             // an end there stay as they are.
             Wire(l, {1, 1}, {3, 1});
             Wire(l, {3, 1}, {3, 4});
             Dot(l, {3, 1});
             Wire(l, {5, 5}, {6, 5});
             Put(l, new CGround({7, 7}, 0));
             Pict(l, PCT_PICT_LINE, {0, 0}, {32, 0});
         },
         {1, -2}, true, {3, 1},
         wire + " 4,-1 1,1; " + wire + " 4,-1 3,4; " + dot + " 4,-1; " + wire + " 5,5 6,5; " + gnd + " 8,5; " +
             line + " 0,0 32,0"},
        {"rubber-band ends follow alone, selected or not",
         [](CPcts& l) {
             // m_rubber names the end that follows, 1 for m_p and 2 for m_p1, and it overrides the
             // selection both ways: the unselected wire moves one end and the selected one does
             // not move whole. The ends are not put in order afterwards, as 1,3 before 4,1 shows.
             Wire(l, {1, 1}, {4, 1}, false)->m_rubber = 1;
             Wire(l, {4, 1}, {4, 5}, true)->m_rubber = 2;
             Wire(l, {4, 5}, {4, 9}, false);
         },
         {0, 2}, false, {0, 0}, wire + " 1,3 4,1; " + wire + " 4,1 4,7; " + wire + " 4,5 4,9"},
    };
    for (const auto& c : cases) {
        CPcts pcts(nullptr);
        c.build(pcts);
        pcts.OffsetSelection(c.d, c.onePoint, c.p, true);  // no document: no undo, no harm
        EXPECT_EQ(Dump(pcts), c.expected) << c.name;
    }
}

// OffsetPict adds the offset in pct units, with no grid step: 10,10 plus {5, -3} is 15,7. For a
// whole move of a text or image, m_lock holds the second point, where the pointer ends.
TEST_F(PctsMove, OffsetPictMovesPicturesAndStretchesTheirPoints)
{
    const struct {
        const char* name;
        int type;
        bool lock;
        TPoint a, b;
        TPoint d;
        bool onePoint;
        // The point to stretch must match exactly: 64,33 misses a line end at 64,32. A rectangle
        // or oval also has the two corners it does not store, and moving one changes a coordinate
        // of both points: top right 64,0 plus {10, -5} turns 0,0 64,32 into 0,-5 74,32. A text
        // ignores p and moves its pointer end.
        TPoint p;
        // Expected points after sorting. The line end 64,32 plus {-100, -100} is -36,-68 and
        // becomes the first point, ahead of 0,0.
        TPoint a1, b1;
    } cases[] = {
        {"locked text: the pointer stays", PCT_PICT_TEXT, true, {10, 10}, {90, 90}, {5, -3}, false, {}, {15, 7}, {90, 90}},
        {"locked image", PCT_PICT_IMAGE, true, {10, 10}, {90, 90}, {5, -3}, false, {}, {15, 7}, {90, 90}},
        {"text", PCT_PICT_TEXT, false, {10, 10}, {90, 90}, {5, -3}, false, {}, {15, 7}, {95, 87}},
        {"a lock means nothing to a line", PCT_PICT_LINE, true, {0, 0}, {64, 32}, {5, -3}, false, {}, {5, -3}, {69, 29}},
        {"line end, then normalised", PCT_PICT_LINE, false, {0, 0}, {64, 32}, {-100, -100}, true, {64, 32},
         {-36, -68}, {0, 0}},
        {"line without an end there", PCT_PICT_LINE, false, {0, 0}, {64, 32}, {9, 9}, true, {64, 33}, {0, 0}, {64, 32}},
        {"rect first corner", PCT_PICT_RECT, false, {0, 0}, {64, 32}, {4, 2}, true, {0, 0}, {4, 2}, {64, 32}},
        {"rect corner dragged past the opposite one", PCT_PICT_RECT, false, {0, 0}, {64, 32}, {100, 50}, true, {0, 0},
         {64, 32}, {100, 50}},
        {"oval top-right corner", PCT_PICT_OVAL, false, {0, 0}, {64, 32}, {10, -5}, true, {64, 0}, {0, -5}, {74, 32}},
        {"rect bottom-left corner", PCT_PICT_RECT, false, {0, 0}, {64, 32}, {-8, 3}, true, {0, 32}, {-8, 0}, {64, 35}},
        {"oval without a corner there", PCT_PICT_OVAL, false, {0, 0}, {64, 32}, {1, 1}, true, {32, 0}, {0, 0}, {64, 32}},
        {"text: the pointer end wherever p is", PCT_PICT_TEXT, true, {10, 10}, {90, 90}, {-4, 6}, true, {500, 500},
         {10, 10}, {86, 96}},
    };
    for (const auto& c : cases) {
        CPcts pcts(nullptr);
        CPict* pict = Pict(pcts, c.type, c.a, c.b);
        pict->m_lock = c.lock;
        // An unselected twin at the same place shows that lying on p is not enough to be moved,
        // and the selected wire that OffsetPict leaves other kinds alone.
        CPict* other = Pict(pcts, c.type, c.a, c.b, false);
        CWire* wire = Wire(pcts, {1, 1}, {2, 1});
        pcts.OffsetPict(c.d, c.onePoint, c.p, false);
        EXPECT_EQ(Text(pict->m_p) + " " + Text(pict->m_p1), Text(c.a1) + " " + Text(c.b1)) << c.name;
        EXPECT_EQ(Text(other->m_p) + " " + Text(other->m_p1), Text(c.a) + " " + Text(c.b)) << c.name;
        EXPECT_EQ(Text(wire->m_p) + " " + Text(wire->m_p1), "1,1 2,1") << c.name;
    }
}

// SnapPict puts a point exactly onto the target when from is at most 6 pct away on both axes; 6,-6
// from 0,0 still counts, 57,32 from 64,32 does not. A corner that is not stored takes one
// coordinate of each point: bottom left 0,32 sent to 100,200 gives 100,0 64,200.
TEST_F(PctsMove, SnapPictPutsTheNearPointOntoTheTarget)
{
    const TPoint to{100, 200};
    const struct {
        const char* name;
        int type;
        bool selected;
        TPoint a, b, from;
        // Not sorted after the snap, unlike the result of OffsetPict: a first point at 100,200
        // stays ahead of 64,32.
        TPoint a1, b1;
    } cases[] = {
        {"line first end 6 off, left unnormalised", PCT_PICT_LINE, true, {0, 0}, {64, 32}, {6, -6}, {100, 200}, {64, 32}},
        {"line second end", PCT_PICT_LINE, true, {0, 0}, {64, 32}, {60, 27}, {0, 0}, {100, 200}},
        {"line 7 off", PCT_PICT_LINE, true, {0, 0}, {64, 32}, {57, 32}, {0, 0}, {64, 32}},
        {"both ends near: the first wins", PCT_PICT_LINE, true, {0, 0}, {4, 4}, {2, 2}, {100, 200}, {4, 4}},
        {"rect first corner", PCT_PICT_RECT, true, {0, 0}, {64, 32}, {1, 1}, {100, 200}, {64, 32}},
        {"rect second corner", PCT_PICT_RECT, true, {0, 0}, {64, 32}, {63, 33}, {0, 0}, {100, 200}},
        {"oval bottom-left corner", PCT_PICT_OVAL, true, {0, 0}, {64, 32}, {-2, 30}, {100, 0}, {64, 200}},
        {"oval top-right corner", PCT_PICT_OVAL, true, {0, 0}, {64, 32}, {66, 3}, {0, 200}, {100, 32}},
        {"rect: nothing near", PCT_PICT_RECT, true, {0, 0}, {64, 32}, {32, 16}, {0, 0}, {64, 32}},
        {"not selected", PCT_PICT_LINE, false, {0, 0}, {64, 32}, {0, 0}, {0, 0}, {64, 32}},
        {"a text's pointer does not snap", PCT_PICT_TEXT, true, {0, 0}, {64, 32}, {64, 32}, {0, 0}, {64, 32}},
    };
    for (const auto& c : cases) {
        CPcts pcts(nullptr);
        CPict* pict = Pict(pcts, c.type, c.a, c.b, c.selected);
        pcts.SnapPict(c.from, to);
        EXPECT_EQ(Text(pict->m_p) + " " + Text(pict->m_p1), Text(c.a1) + " " + Text(c.b1)) << c.name;
    }
}

TEST_F(PctsMove, AnOffsetWithUndoRecordsEveryMovedObjectInOneStep)
{
    CGuiDoc doc;
    CPcts pcts(&doc);
    Wire(pcts, {1, 1}, {3, 1});
    // Not selected, yet it moves by its rubber end and so needs a record of its own.
    Wire(pcts, {3, 1}, {3, 5}, false)->m_rubber = 1;
    Wire(pcts, {7, 7}, {8, 7}, false);
    CPict* text = Pict(pcts, PCT_PICT_TEXT, {0, 0}, {32, 32});  // moved a grid step at a time

    const int steps = doc.m_undoCount;
    pcts.OffsetSelection({1, 0}, false, {0, 0}, true);
    // Three objects move but the count goes up by one, so a single undo takes the whole move back.
    ASSERT_EQ(doc.m_undoCount, steps + 1);
    ASSERT_NE(doc.m_undoStep, nullptr);
    std::vector<std::string> records;
    for (int i = 0; i < doc.m_undoStep->GetNodeCount(); ++i) {
        CXMLNode* r = doc.m_undoStep->GetNode(i);
        records.push_back(r->m_name.str() + " " + r->GetAttribute("p0", "").str());
    }
    // Written before the move.
    const std::vector<std::string> expected = {"edit_pct 1,1", "edit_pct 3,1", "edit_pct 0,0"};
    EXPECT_EQ(records, expected);

    // The wires are still selected, but the step holds one record because OffsetPict changes the
    // picture alone.
    pcts.OffsetPict({3, 3}, false, {0, 0}, true);
    ASSERT_EQ(doc.m_undoCount, steps + 2);
    ASSERT_EQ(doc.m_undoStep->GetNodeCount(), 1);
    EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_name.str(), "edit_pct");

    // With the last argument false the objects still move, but neither a new step nor a further
    // record in the current one may appear.
    pcts.OffsetSelection({1, 0}, false, {0, 0}, false);
    pcts.OffsetPict({1, 0}, false, {0, 0}, false);
    EXPECT_EQ(doc.m_undoCount, steps + 2);
    EXPECT_EQ(doc.m_undoStep->GetNodeCount(), 1);
    // The sum of the four moves: x is 32 + 3 + 32 + 1 = 68, as OffsetSelection counts in grid
    // steps and OffsetPict in pct, and y is 3.
    EXPECT_EQ(Text(text->m_p), "68,3");
}

// ---- grab handles -------------------------------------------------------------

TEST_F(PctsMove, HandlesOfOneObjectOrThePointTheSelectionShares)
{
    // One selected object gives its own handles. Several give the single point where they meet, or
    // none. The kind before the colon is 1 for wires, 3 for an oval alone, 2 for the other
    // pictures and 0 for no handle.
    const struct {
        const char* name;
        Build build;
        std::string expected;
    } cases[] = {
        {"a wire: its ends", [](CPcts& l) { Wire(l, {1, 1}, {3, 1}); }, "1: 32,32 96,32"},
        {"a line", [](CPcts& l) { Pict(l, PCT_PICT_LINE, {5, 6}, {70, 80}); }, "2: 5,6 70,80"},
        {"a text with a pointer: its tip",
         [](CPcts& l) { Pict(l, PCT_PICT_TEXT, {5, 6}, {70, 80})->m_pointer = true; }, "2: 70,80"},
        {"an image with a pointer",
         [](CPcts& l) { Pict(l, PCT_PICT_IMAGE, {5, 6}, {70, 80})->m_pointer = true; }, "2: 70,80"},
        {"a text without a pointer", [](CPcts& l) { Pict(l, PCT_PICT_TEXT, {5, 6}, {70, 80}); }, "0:"},
        {"a rectangle: its corners", [](CPcts& l) { Pict(l, PCT_PICT_RECT, {0, 0}, {64, 32}); },
         "2: 0,0 64,0 64,32 0,32"},
        {"an oval", [](CPcts& l) { Pict(l, PCT_PICT_OVAL, {0, 0}, {64, 32}); }, "3: 0,0 64,0 64,32 0,32"},
        {"a symbol", [](CPcts& l) { Put(l, new CElement); }, "0:"},
        {"a dot alone", [](CPcts& l) { Dot(l, {2, 2}); }, "0:"},
        {"nothing selected", [](CPcts& l) { Wire(l, {1, 1}, {3, 1}, false); }, "0:"},
        {"a wire and a dot at its end",
         [](CPcts& l) {
             Wire(l, {1, 1}, {3, 1});
             Dot(l, {3, 1});
             Wire(l, {9, 9}, {9, 12}, false);
         },
         "1: 96,32"},
        {"a wire and a dot at its middle",
         [](CPcts& l) {
             // Lying on the wire is not enough; the dot has to be at an end.
             Wire(l, {1, 1}, {3, 1});
             Dot(l, {2, 1});
         },
         "0:"},
        {"a label first, two wires meeting there",
         [](CPcts& l) {
             // The label has no handles of its own, so the shared point has to come from the wires
             // even though the label is first in the list.
             Label(l, {3, 1});
             Wire(l, {1, 1}, {3, 1});
             Wire(l, {3, 1}, {3, 4});
         },
         "1: 96,32"},
        {"a zero-length wire and a dot on it",
         [](CPcts& l) {
             // Both ends fit, but they are the same point, so it counts once.
             Wire(l, {3, 1}, {3, 1});
             Dot(l, {3, 1});
         },
         "1: 96,32"},
        {"two wires with the same ends",
         [](CPcts& l) {
             // Two points are shared, so there is no single one to drag and no handle.
             Wire(l, {1, 1}, {3, 1});
             Wire(l, {1, 1}, {3, 1});
         },
         "0:"},
        {"two lines 5 apart: the first line's end",
         [](CPcts& l) {
             // Picture ends meet within the tolerance of 6: 69,27 is 5 off 64,32 on both axes. The
             // handle is the first line's point, not one in between.
             Pict(l, PCT_PICT_LINE, {0, 0}, {64, 32});
             Pict(l, PCT_PICT_LINE, {69, 27}, {200, 200});
         },
         "2: 64,32"},
        {"two lines 7 apart",
         [](CPcts& l) {
             Pict(l, PCT_PICT_LINE, {0, 0}, {64, 32});
             Pict(l, PCT_PICT_LINE, {71, 32}, {200, 200});
         },
         "0:"},
        {"a line and a wire do not mix",
         [](CPcts& l) {
             // The wire's end 2,1 is 64,32 in pct units, exactly where the line starts, and still
             // gives no handle.
             Wire(l, {0, 0}, {2, 1});
             Pict(l, PCT_PICT_LINE, {64, 32}, {200, 200});
         },
         "0:"},
        {"a wire and a symbol",
         [](CPcts& l) {
             Wire(l, {1, 1}, {3, 1});
             Put(l, new CElement)->m_p = {3, 1};
         },
         "0:"},
    };
    for (const auto& c : cases) {
        CPcts pcts(nullptr);
        // Leftovers that CreateLinePoints must clear. If it did not, a case expecting "0:" would
        // show "2: 1000,1000".
        pcts.m_line_points = {{1000, 1000}};  // the last selection's
        pcts.m_line_point_kind = 2;
        c.build(pcts);
        pcts.CreateLinePoints();
        EXPECT_EQ(Handles(pcts), c.expected) << c.name;
    }
}

// The distance is taken on each axis by itself: 70,-6 hits the corner 64,0 although it is 6 off
// both ways, while 71,32 and 0,39 are 7 off on one axis.
TEST_F(PctsMove, AHandleIsHitWithinSixPctUnits)
{
    CPcts pcts(nullptr);
    Pict(pcts, PCT_PICT_OVAL, {0, 0}, {64, 32});
    pcts.CreateLinePoints();
    const struct {
        TPoint probe;
        int kind;
    } cases[] = {
        {{0, 0}, 3}, {{70, -6}, 3}, {{-6, 38}, 3}, {{71, 32}, 0}, {{0, 39}, 0}, {{32, 16}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pcts.IsLinePoint(c.probe), c.kind) << Text(c.probe);
    pcts.ClearLinePoints();
    EXPECT_EQ(pcts.IsLinePoint({0, 0}), 0);
}

// "SetPixel x,y" of the calls, in order, and the colour of every one.
std::vector<std::string> Pixels(const pcttest::Calls& calls, std::vector<std::string>* colours)
{
    std::vector<std::string> pixels;
    for (const std::string& c : calls)
        if (c.rfind("SetPixel ", 0) == 0) {
            // The colour follows the last space of the call. It is appended to colours, which must
            // not be null and is not cleared here, so callers pass a new vector.
            const size_t space = c.rfind(' ');
            pixels.push_back(c.substr(0, space));
            colours->push_back(c.substr(space + 1));
        }
    return pixels;
}

TEST_F(PctsMove, HandlesAreSquaresAndAnOvalsFrameIsDotted)
{
    CPcts pcts(nullptr);
    Pict(pcts, PCT_PICT_OVAL, {0, 0}, {64, 32});
    pcts.CreateLinePoints();
    // Without a canvas and a view the call has to return without using either.
    pcts.DrawLinePoints(nullptr, nullptr, true);

    // Grid (0, 0) at pixel (0, 0) and one pct a pixel: s is 6.
    CVC vc = View(32);
    // Passing false erases: the same calls are expected in the background colour.
    for (bool draw : {true, false}) {
        ui::RecordingCanvas canvas;
        // A pen left over from other drawing. The squares must still come out one pixel wide and
        // solid.
        canvas.pen.style = ui::TPenStyle::Dash;
        canvas.pen.width = 3;
        pcts.DrawLinePoints(&canvas, &vc, draw);
        const std::string colour = Hex(draw ? CirSelColor : CirBckColor);
        const pcttest::Calls& calls = canvas.Calls();
        // Four corners at five calls each make 20. This has to stop the test when there are fewer,
        // since the iterators below reach up to call 15.
        ASSERT_GE(calls.size(), 20u);
        const std::string pen = " pen=" + colour + "/1/Solid";
        // The third square, around corner 64,32 with half-size 6, so x runs from 58 to 70 and y
        // from 26 to 38.
        const pcttest::Calls square = {"MoveTo 58,26", "LineTo 70,26" + pen, "LineTo 70,38" + pen,
                                       "LineTo 58,38" + pen, "LineTo 58,26" + pen};
        EXPECT_EQ(pcttest::Calls(calls.begin() + 10, calls.begin() + 15), square) << draw;

        std::vector<std::string> colours;
        const std::vector<std::string> pixels = Pixels(calls, &colours);
        std::vector<std::string> expected;
        // Dots come in pairs on opposite edges, 6 pixels apart: 11 pairs for x from 0 to 60, then
        // 6 pairs for y from 0 to 30. That makes 34 dots, and 54 calls with the squares.
        for (int x = 0; x < 64; x += 6) {
            expected.push_back("SetPixel " + std::to_string(x) + ",0");
            expected.push_back("SetPixel " + std::to_string(x) + ",32");
        }
        for (int y = 0; y < 32; y += 6) {
            expected.push_back("SetPixel 0," + std::to_string(y));
            expected.push_back("SetPixel 64," + std::to_string(y));
        }
        EXPECT_EQ(pixels, expected) << draw;
        EXPECT_EQ(calls.size(), 20 + expected.size()) << draw;
        EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [&](const std::string& c) { return c == colour; }));
    }

    // Below pitch 11 the squares keep a half-size of 2.
    vc = View(8);
    ui::RecordingCanvas small;
    pcts.DrawLinePoints(&small, &vc, true);
    EXPECT_EQ(small.Calls().front(), "MoveTo -2,-2");
    // At pitch 8 the corner 64,0 lies at pixel 64 * 8 / 32 = 16, so its square starts at 14.
    EXPECT_EQ(small.Calls()[5], "MoveTo 14,-2");
}

TEST_F(PctsMove, AHugeOvalDotsOnlyTheViewInStep)
{
    // Far larger than the view: the dots keep their step from the corner
    // and stay inside the paint box.
    const int half = 1 << 28;
    CPcts pcts(nullptr);
    // The edges are 2^29 pct long. Dotting them from end to end would take some 89 million steps
    // an edge, so the loop has to begin and end at the paint box.
    Pict(pcts, PCT_PICT_OVAL, {-half, -half}, {half, half});
    pcts.CreateLinePoints();
    CVC vc = View(32);
    ui::RecordingCanvas canvas;
    pcts.DrawLinePoints(&canvas, &vc, true);
    std::vector<std::string> colours;
    const std::vector<std::string> pixels = Pixels(canvas.Calls(), &colours);
    ASSERT_FALSE(pixels.empty());
    // About 107 dots fit along 640 pixels and 80 along 480, twice each, well below the limit.
    EXPECT_LT(pixels.size(), 700u);
    for (const std::string& p : pixels) {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(p.c_str(), "SetPixel %d,%d", &x, &y), 2) << p;
        // The coordinate along the edge is clipped, the one across it is not: the dots keep y or x
        // at plus or minus half, outside the box.
        const bool horizontal = y == -half || y == half;
        const int along = horizontal ? x : y;
        EXPECT_GE(along, 0) << p;
        EXPECT_LE(along, horizontal ? 640 : 480) << p;
        // Clipping must not restart the pattern at 0. As 2^28 leaves 4 when divided by 6, the
        // first dot in view is at 2, then 8, 14 and so on.
        EXPECT_EQ((int64_t(along) + half) % 6, 0) << p;
    }
}

}  // namespace pcts_move_test
