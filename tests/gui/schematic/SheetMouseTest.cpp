/*
 * Drives a sheet's left and right button handlers with made-up mouse positions and checks what
 * becomes of the objects, the selection, the cursor state and the undo count. Most tests build a
 * Desk, set the tool in m_curs->m_mode and the keys with Keys(), then send a press, moves and a
 * release through Gesture() or by direct calls. The order matters: the tool comes before the
 * press, while the keys may change in mid-gesture. Changes are judged by comparing PctsXml texts
 * and undo counts taken before and after, so setting up a sheet does not disturb the results.
 */
#include "Sheet.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Pict.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Needed only by name, as the template argument of guitest::IdleThread in the test with a running
// analysis.
class CFreqThread;

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheet_mouse_test {

using guitest::WithProgram;
using pcttest::Text;

// The tests inside WithProgram run in lambdas without captures, so they cannot use members of this
// fixture; it supplies the setting up and the cleaning up around them.
class SheetMouse : public pcttest::DefaultPreferences {
protected:
    // The script flag outlives any Desk. Clearing it here keeps a test that ended early from
    // leaving the sheets of later tests without reaction.
    void TearDown() override { m_script_running = false; }
};

// Pixels: the view puts grid point (0, 0) at pixel (0, 0), 32 pixels a
// step, so that a pixel is a pct unit.
TPoint At(int gx, int gy, int dx = 0, int dy = 0)
{
    // For example At(3, 2, 12, 9) is pixel (108, 73), which is 12 right of and 9 below grid point
    // (3, 2).
    return {gx * 32 + dx, gy * 32 + dy};
}

// A document without window whose sheet takes gestures on a recording
// canvas.
struct Desk {
    // The document must be declared before the sheet pointer: members are initialised in this
    // order, and the constructor asks doc for its sheet.
    CGuiDoc doc;
    ui::RecordingCanvas canvas;
    CSheet* sheet;
    Desk() : sheet(doc.GetSheet(-1)) { *sheet->m_vc = pcttest::View(32); }

    // With an undo identity, as a loaded sheet gives it.
    void Own(CPct* p)
    {
        // Counting up first gives each object an id that differs from those handed out before it.
        // The pointer then goes to the sheet's list and is not deleted here.
        p->m_undo_id = ++sheet->m_pcts->m_last_undo_id;
        sheet->m_pcts->AddPct(p);
    }
    CCmp* Resistor(TPoint p, bool selected)
    {
        // The first resistor of a fresh document is found as R1, the name the tests look up. The
        // component is returned, not its symbol; for the symbol call Symbol("R1").
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        CElement* e = pcttest::Symbol(r, p);
        e->m_selected = selected;
        Own(e);
        sheet->m_pcts->ArrangePcts();
        return r;
    }
    CWire* Wire(TPoint a, TPoint b, bool selected = false)
    {
        auto* w = new CWire(a, b);
        w->m_selected = selected;
        Own(w);
        sheet->m_pcts->ArrangePcts();
        return w;
    }
    // The position passed here is a dummy. Keys in mid-gesture reshape from the last mouse
    // position, as the rectangle in CtrlDuringAGestureReshapesItAtOnce shows: it ends at
    // (110,110), not at a corner derived from (0,0).
    void Keys(bool ctrl, bool shift) { sheet->SetCtrlKey(&canvas, {0, 0}, ctrl, shift); }
    // Press at the first point, move through the others, release at the last.
    bool Gesture(const std::vector<TPoint>& path, bool copy = false)
    {
        // A path of one point is a plain click, since the loop then does not run. The path must
        // not be empty, because front() and back() need an element. With more points the last one
        // gets both a move and the release, as from a real mouse.
        sheet->OnLButtonDown(&canvas, path.front());
        for (size_t i = 1; i < path.size(); ++i)
            sheet->OnMouseMove(&canvas, path[i]);
        // The result is the release handler's own, which the tests read as whether the sheet needs
        // a repaint.
        return sheet->OnLButtonUp(&canvas, path.back(), copy);
    }
    std::vector<CPct*> OfType(int type)
    {
        // The pointers still belong to the sheet's list. Fetch them again after a gesture or an
        // undo that may replace objects.
        std::vector<CPct*> v;
        for (CPct* p : sheet->m_pcts->m_list)
            if (p->GetPctType() == type)
                v.push_back(p);
        return v;
    }
    CPct* Symbol(const char* name)
    {
        // Gives the first match, or null if no symbol has a component of that name, so callers
        // that cannot be sure of a match test the result before using it.
        for (CPct* p : OfType(PCT_CMP))
            if (p->m_cmp && p->m_cmp->m_name == name)
                return p;
        return nullptr;
    }
};

using pcttest::PctsXml;

TEST(SheetMouseConstraint, CtrlSnapsLinesToRightAnglesAndFramesToSquares)
{
    // A line snaps to an axis or to a diagonal, whichever is nearer: (10,3) becomes (10,0), but
    // (10,6) becomes (10,10). A square takes the longer side for both and keeps the signs, so
    // (5,-2) becomes (5,-5). With no height the square goes up, to negative y: (5,0) becomes
    // (5,-5).
    const struct {
        TPoint end, line, square;
    } cases[] = {
        {{10, 3}, {10, 0}, {10, 10}},  {{10, 6}, {10, 10}, {10, 10}},  {{3, 10}, {0, 10}, {10, 10}},
        {{-6, 10}, {-10, 10}, {-10, 10}}, {{5, -2}, {5, 0}, {5, -5}},  {{5, 0}, {5, 0}, {5, -5}},
        {{0, 0}, {0, 0}, {0, 0}},       {{-5, -9}, {-9, -9}, {-9, -9}}, {{-4, -9}, {0, -9}, {-9, -9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.end));
        EXPECT_EQ(Text(CSheet::GetRightAngle({0, 0}, c.end)), Text(c.line));
        EXPECT_EQ(Text(CSheet::GetSquare({0, 0}, c.end)), Text(c.square));
    }
    // Ends from far corners of the coordinates stay within the pct limits.
    const TPoint far = CSheet::GetSquare({-(1 << 30), 0}, {1 << 30, 0});
    // The two x values lie 2^31 apart, one more than the largest 32-bit int. As a flat end squares
    // upwards, the right and the upper limit are the ones at stake.
    EXPECT_LE(far.x, kPctLimit);
    EXPECT_GE(far.y, -kPctLimit);
}

// R1 at (2,2), its body between its pins (2,2) and (4,2), pressed at (3,2).
TEST_F(SheetMouse, PressDragAndCopyOfTheSelection)
{
    WithProgram([] {
        // The symbol moves by the difference of the grid points pressed and released: from (3,2)
        // to (5,4) is (2,2), which takes R1 from (2,2) to (4,4). Offsets of 12 or 14 pixels stay
        // below half a step of 32, so the first case does not move at all.
        const struct {
            const char* name;
            std::vector<TPoint> path;
            bool copy;
            const char* original;  // where R1 ends
            int symbols;
            int steps;
            // Also true for a drag back to the start, which adds no undo step but did move the
            // symbol on the way.
            bool repaint;
        } cases[] = {
            {"within a step", {At(3, 2), At(3, 2, 12, 9), At(3, 2, 14, -10)}, false, "2,2", 1, 0, false},
            {"drag", {At(3, 2), At(4, 2), At(5, 4)}, false, "4,4", 1, 1, true},
            {"drag back to the start", {At(3, 2), At(5, 4), At(3, 2)}, false, "2,2", 1, 0, true},
            {"ctrl copy", {At(3, 2), At(4, 3), At(5, 4)}, true, "2,2", 2, 1, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Desk d;
            CCmp* r1 = d.Resistor({2, 2}, true);
            // Taken after the resistor is in place, so that only the gesture's own steps count.
            const int steps = d.doc.m_undoCount;
            const bool repaint = d.Gesture(c.path, c.copy);
            EXPECT_EQ(d.sheet->m_mouseMode, 0);
            // The dragged objects are held in m_drag_pcts during a drag. It must be null after
            // every release, whether the drag moved, copied or changed nothing.
            EXPECT_EQ(d.sheet->m_curs->m_drag_pcts, nullptr);
            CPct* original = d.Symbol("R1");
            // A failed ASSERT returns from the lambda, which guards the dereferences below but
            // also skips the remaining cases.
            ASSERT_NE(original, nullptr);
            EXPECT_EQ(Text(original->m_p), c.original);
            EXPECT_EQ(static_cast<int>(d.OfType(PCT_CMP).size()), c.symbols);
            EXPECT_EQ(d.doc.m_undoCount - steps, c.steps);
            EXPECT_EQ(repaint, c.repaint);
            // A move keeps the selection on the original; a copy hands it over to the new symbol,
            // so that the next drag would take the copy.
            if (!c.copy) {
                EXPECT_TRUE(original->m_selected);
                continue;
            }
            EXPECT_FALSE(original->m_selected);
            CPct* copy = d.Symbol("R2");
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(copy->m_selected);
            EXPECT_EQ(Text(copy->m_p), "4,4");
            // The copy needs a component of its own. With a shared id, a change to R2 would also
            // change R1.
            EXPECT_NE(copy->m_id, r1->m_id);
            EXPECT_EQ(copy->m_cmp, d.doc.m_doc->m_cmps->GetCmp(copy->m_id));
        }
    });
}

// Two wires meet R1's right pin: a drag with Shift puts a temporary wire
// there at the first grid step, in a step of its own.
TEST_F(SheetMouse, ShiftDragsStretchRubberBandsThatVanishAtTheStart)
{
    WithProgram([] {
        Desk d;
        d.Resistor({2, 2}, true);
        d.Wire({4, 2}, {6, 2});
        d.Wire({4, 2}, {4, 5});
        const std::string before = PctsXml(d.sheet);
        const int steps = d.doc.m_undoCount;
        d.Keys(false, true);
        d.sheet->OnLButtonDown(&d.canvas, At(3, 2));
        // Ten pixels stay within the grid step, so neither a band nor an undo step may appear yet.
        d.sheet->OnMouseMove(&d.canvas, At(3, 2, 10, 0));
        EXPECT_EQ(d.doc.m_undoCount, steps);
        d.sheet->OnMouseMove(&d.canvas, At(3, 1));
        // One step up puts the pin at (4,1) while both wires still end at (4,2). A single band
        // bridges the gap for the two of them, hence three wires and not four. The undo step is
        // already made here, before the release.
        EXPECT_EQ(d.doc.m_undoCount, steps + 1);
        EXPECT_EQ(d.OfType(PCT_WIRE).size(), 3u);
        ASSERT_NE(d.sheet->m_curs->m_drag_pcts, nullptr);
        d.sheet->OnMouseMove(&d.canvas, At(3, 2));
        d.sheet->OnLButtonUp(&d.canvas, At(3, 2), false);
        // Back at the start the band has no length: it goes, and its undo step is withdrawn with
        // it. Otherwise the user would have an undo that does nothing.
        EXPECT_EQ(d.OfType(PCT_WIRE).size(), 2u);
        EXPECT_EQ(d.doc.m_undoCount, steps);
        EXPECT_EQ(PctsXml(d.sheet), before);

        // Released elsewhere the band stays as a wire, all in one step.
        d.Gesture({At(3, 2), At(3, 1), At(3, 0)});
        // Shift is still down from the first gesture. The symbol goes up by two, its pin to (4,0),
        // and the band grown on the way stays as the wire (4,0)-(4,2).
        EXPECT_EQ(d.doc.m_undoCount, steps + 1);
        EXPECT_EQ(Text(d.Symbol("R1")->m_p), "2,0");
        const std::string after = PctsXml(d.sheet);
        EXPECT_NE(after.find("p0=\"4,0\" p1=\"4,2\""), std::string::npos) << after;
        // With true as the second argument Undo takes a step back, with false it brings the step
        // again.
        ASSERT_TRUE(d.doc.Undo(true, true));
        EXPECT_EQ(PctsXml(d.sheet), before);
        ASSERT_TRUE(d.doc.Undo(true, false));
        EXPECT_EQ(PctsXml(d.sheet), after);
    });
}

// Mouse mode 2 moves the text alone, mode 4 drags the selected objects. Which one a press on the
// text starts depends on whether the symbol is the only selected object.
TEST_F(SheetMouse, APressOnTheTextOfTheOnlySelectedSymbolMovesTheText)
{
    WithProgram([] {
        for (const bool two : {false, true}) {
            SCOPED_TRACE(two ? "two selected" : "one selected");
            Desk d;
            d.Resistor({2, 2}, true);
            if (two)
                d.Wire({4, 2}, {6, 2}, true);
            // The text's rectangle is read after this drawing, and its centre serves as the place
            // to press. An empty rectangle would make the press miss, hence the ASSERT below.
            d.sheet->DrawSheet(&d.canvas, -1, true);
            CPct* r1 = d.Symbol("R1");
            const TRect t = r1->m_textrect[0];
            ASSERT_FALSE(pcttest::Empty(t));
            // The rectangle is in pct units, which can be used as pixels only because the view
            // maps them one to one.
            const TPoint press{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
            const TPoint text0 = r1->m_text0;
            const int steps = d.doc.m_undoCount;
            d.sheet->OnLButtonDown(&d.canvas, press);
            EXPECT_EQ(d.sheet->m_mouseMode, two ? 4 : 2);
            d.sheet->OnMouseMove(&d.canvas, pcttest::Plus(press, {32, 64}));
            EXPECT_TRUE(d.sheet->OnLButtonUp(&d.canvas, pcttest::Plus(press, {32, 64}), false));
            // Looked up again, since the gesture may have replaced the symbol.
            r1 = d.Symbol("R1");
            EXPECT_EQ(d.doc.m_undoCount, steps + 1);
            if (two) {
                // The offset (32,64) is one grid step right and two down, from (2,2) to (3,4).
                // m_text0 stays as it was, because it does not hold the text's place on the sheet
                // but follows the symbol.
                EXPECT_EQ(Text(r1->m_p), "3,4");
                EXPECT_EQ(Text(r1->m_text0), Text(text0));
            } else {
                EXPECT_EQ(Text(r1->m_p), "2,2");
                EXPECT_EQ(Text(r1->m_text0), Text(pcttest::Plus(text0, {32, 64})));
                EXPECT_FALSE(d.sheet->m_curs->m_show_frame);
                ASSERT_TRUE(d.doc.Undo(true, true));
                EXPECT_EQ(Text(d.Symbol("R1")->m_text0), Text(text0));
            }
        }
    });
}

TEST_F(SheetMouse, RectanglesSelectAndAPressInsideDragsAllTheySelected)
{
    WithProgram([] {
        for (const bool ctrl : {false, true}) {
            SCOPED_TRACE(ctrl ? "ctrl" : "plain");
            Desk d;
            d.Resistor({2, 2}, false);
            // Selected from the start and well outside the rectangle drawn below, so it shows
            // whether the old selection is dropped or kept.
            CWire* far = d.Wire({10, 10}, {12, 10}, true);
            d.Keys(ctrl, false);
            // The rectangle (1,0)-(5,4) starts on empty space and encloses R1's body from (2,2) to
            // (4,2).
            EXPECT_FALSE(d.Gesture({At(1, 0), At(3, 3), At(5, 4)}));
            CPct* r1 = d.Symbol("R1");
            EXPECT_TRUE(r1->m_selected);
            // A plain rectangle replaces the selection, one with Ctrl adds to it. Only the plain
            // one leaves its frame on the sheet, and the frame is what lets the next press inside
            // it drag everything.
            EXPECT_EQ(far->m_selected, ctrl);
            EXPECT_EQ(d.sheet->m_curs->m_keep_sel_frame, !ctrl);
            if (ctrl)
                continue;
            d.Keys(false, false);
            // On the frame's empty corner: everything selected moves.
            const int steps = d.doc.m_undoCount;
            // No object lies at (5,4), so only the kept frame can start this drag. The shift of
            // (2,1) takes R1 from (2,2) to (4,3).
            d.Gesture({At(5, 4), At(6, 4), At(7, 5)});
            EXPECT_EQ(Text(d.Symbol("R1")->m_p), "4,3");
            EXPECT_EQ(d.doc.m_undoCount, steps + 1);
        }
        // Over a single grid point nothing is selected and nothing shown.
        Desk d;
        d.Resistor({2, 2}, false);
        d.Gesture({At(8, 8), At(8, 8, 5, 5)});
        EXPECT_EQ(d.sheet->m_pcts->GetSelectedCount(), 0);
        EXPECT_FALSE(d.sheet->m_curs->m_keep_sel_frame);
    });
}

// Modes 3, 4 and 5 draw a line, a rectangle and an oval. Their points are pct units and do not
// snap to the grid.
TEST_F(SheetMouse, PicturesAreDrawnWithTheirCtrlConstraintsAndNoneWithoutExtent)
{
    WithProgram([] {
        // Rectangles and ovals are stored with the smaller coordinates first: an oval drawn from
        // (100,100) to (90,120) has the points (90,100) and (100,120). With Ctrl, the end (105,98)
        // is squared to (105,95), which gives (100,95)-(105,100). A rectangle or an oval lacking
        // either width or height is not added, even if it is 30 wide.
        const struct {
            int mode;
            bool ctrl;
            TPoint end;
            int type;  // 0: nothing added
            const char* p0;
            const char* p1;
        } cases[] = {
            {3, true, {110, 103}, PCT_PICT_LINE, "100,100", "110,100"},
            {3, true, {110, 106}, PCT_PICT_LINE, "100,100", "110,110"},
            {3, false, {110, 103}, PCT_PICT_LINE, "100,100", "110,103"},
            {4, true, {105, 98}, PCT_PICT_RECT, "100,95", "105,100"},
            {4, true, {105, 100}, PCT_PICT_RECT, "100,95", "105,100"},
            {5, false, {90, 120}, PCT_PICT_OVAL, "90,100", "100,120"},
            {3, false, {100, 100}, 0, "", ""},
            {4, false, {130, 100}, 0, "", ""},
            {5, false, {100, 80}, 0, "", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.mode) + " " + Text(c.end));
            Desk d;
            d.sheet->m_curs->m_mode = c.mode;
            d.Keys(c.ctrl, false);
            const int steps = d.doc.m_undoCount;
            // The point in the middle gives every picture some extent on the way, so the cases
            // that add nothing are decided by the release point and not by a missing movement.
            d.Gesture({{100, 100}, {104, 104}, c.end});
            EXPECT_FALSE(d.sheet->m_curs->m_pict_drawing);
            if (!c.type) {
                EXPECT_TRUE(d.sheet->IsEmpty());
                EXPECT_EQ(d.doc.m_undoCount, steps);
                continue;
            }
            // Must hold before GetPct(0) is used and cast below.
            ASSERT_EQ(d.sheet->m_pcts->GetSize(), 1);
            auto* pict = static_cast<CPict*>(d.sheet->GetPct(0));
            EXPECT_EQ(pict->GetPctType(), c.type);
            EXPECT_EQ(Text(pict->m_p), c.p0);
            EXPECT_EQ(Text(pict->m_p1), c.p1);
            EXPECT_TRUE(pict->m_selected);
            EXPECT_EQ(d.doc.m_undoCount, steps + 1);
        }
    });
}

// The cursor directions are 0 right, 1 down, 2 left and 3 up, with y growing downwards; -1 is
// none.
TEST_F(SheetMouse, AWirePressedRightOfTheCursorPointStartsTurnedRight)
{
    WithProgram([] {
        Desk d;
        d.sheet->m_curs->m_mode = 1;
        d.sheet->m_curs->m_p = {3, 3};
        d.sheet->m_curs->m_dir = 3;
        // Eight pixels right of the cursor point still belong to grid point (3,3), but the side
        // pressed turns the cursor from 3 to 0 before the wire starts.
        d.sheet->OnLButtonDown(&d.canvas, At(3, 3, 8, 0));
        EXPECT_EQ(d.sheet->m_curs->m_dir, 0);
        EXPECT_EQ(d.sheet->m_mouseMode, 3);
        EXPECT_TRUE(d.sheet->m_curs->m_line_started);
        d.sheet->OnMouseMove(&d.canvas, At(5, 3));
        d.sheet->OnMouseMove(&d.canvas, At(6, 5));
        // The start direction decides the first leg: right to (6,3), then down to (6,5). Starting
        // upwards, the wire could not have had these two legs.
        d.sheet->OnLButtonUp(&d.canvas, At(6, 5), false);
        std::vector<std::string> wires;
        for (CPct* w : d.OfType(PCT_WIRE))
            wires.push_back(Text(w->m_p) + "-" + Text(static_cast<CWire*>(w)->m_p1));
        // Sorted, so that the order in which the legs entered the list does not matter.
        std::sort(wires.begin(), wires.end());
        EXPECT_EQ(wires, (std::vector<std::string>{"3,3-6,3", "6,3-6,5"}));
        EXPECT_FALSE(d.sheet->m_curs->m_line_started);

        // Elsewhere in the cell, or off the cursor point, the direction stays.
        const struct {
            TPoint press;
            // Eight pixels off to one side choose that side's direction. A press towards a corner,
            // or only four pixels off, gives -1, and a press on another grid point ends with the 0
            // set beforehand.
            int dir;
        } cases[] = {{At(3, 3, 0, 8), 1}, {At(3, 3, -8, 0), 2}, {At(3, 3, 0, -8), 3}, {At(3, 3, 8, 8), -1},
                     {At(3, 3, 4, 0), -1}, {At(4, 3), 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(Text(c.press));
            Desk e;
            e.sheet->m_curs->m_mode = 1;
            e.sheet->m_curs->m_p = {3, 3};
            e.sheet->m_curs->m_dir = 0;
            e.sheet->OnLButtonDown(&e.canvas, c.press);
            EXPECT_EQ(e.sheet->m_curs->m_dir, c.dir);
            e.sheet->OnLButtonUp(&e.canvas, c.press, false);
        }
    });
}

TEST_F(SheetMouse, WhileAnAnalysisRunsChangingGesturesChangeNothing)
{
    WithProgram([] {
        using Run = std::function<void()>;
        // Each gesture receives the start of the analysis as a callback, so it can choose the
        // moment: before the press, or between the moves and the release.
        const std::vector<std::function<void(Desk&, const Run&)>> gestures = {
            [](Desk& d, const Run& run) {
                run();
                d.Gesture({At(3, 2), At(4, 3), At(5, 4)});
            },
            [](Desk& d, const Run& run) {
                run();
                d.sheet->m_curs->m_mode = 1;
                d.Gesture({At(8, 8), At(10, 8), At(10, 10)});
            },
            // The run starts while the wire is being drawn.
            [](Desk& d, const Run& run) {
                d.sheet->m_curs->m_mode = 1;
                d.sheet->OnLButtonDown(&d.canvas, At(8, 8));
                d.sheet->OnMouseMove(&d.canvas, At(10, 10));
                run();
                d.sheet->OnLButtonUp(&d.canvas, At(10, 10), false);
                // The release must drop the half-drawn wire, not just refuse to add it; otherwise
                // the next press would continue it.
                EXPECT_FALSE(d.sheet->m_curs->m_line_started);
            },
        };
        for (size_t i = 0; i < gestures.size(); ++i) {
            SCOPED_TRACE(i);
            Desk d;
            d.Resistor({2, 2}, true);
            const std::string before = PctsXml(d.sheet);
            const int steps = d.doc.m_undoCount;
            // A thread object in m_freqThread is what marks the analysis as running. It is taken
            // out again before the checks and before the Desk is destroyed.
            gestures[i](d, [&] { d.doc.m_freqThread = guitest::IdleThread<CFreqThread>(d.doc); });
            d.doc.m_freqThread = nullptr;
            EXPECT_EQ(PctsXml(d.sheet), before);
            EXPECT_EQ(d.doc.m_undoCount, steps);
            EXPECT_EQ(d.sheet->m_mouseMode, 0);
            EXPECT_EQ(d.sheet->m_curs->m_drag_pcts, nullptr);
        }
    });
}

TEST_F(SheetMouse, WhileAScriptRunsNothingReacts)
{
    WithProgram([] {
        Desk d;
        d.Resistor({2, 2}, false);
        const std::string before = PctsXml(d.sheet);
        m_script_running = true;
        // Without the script this would act on R1, the rectangle after it would enclose R1, and
        // the right button would select it. The selection count therefore covers all three.
        d.Gesture({At(3, 2), At(4, 3), At(5, 4)});
        d.Gesture({At(8, 8), At(1, 1)});
        d.sheet->OnRButtonDown(&d.canvas, At(3, 2));
        m_script_running = false;
        EXPECT_EQ(PctsXml(d.sheet), before);
        EXPECT_EQ(d.sheet->m_pcts->GetSelectedCount(), 0);
        // Nothing was drawn on this canvas beforehand, so an empty record proves that the handlers
        // did not draw either.
        EXPECT_TRUE(d.canvas.Calls().empty());
    });
}

// Every gesture on the example's sheet: one undo takes the sheet back, one
// redo brings the change again.
TEST_F(SheetMouse, UndoAndRedoOfEachGestureOnARealSheet)
{
    WithProgram([] {
        // R1 lies at (7,0) turned left: its body spans x 5..7 at y 0.
        const struct {
            const char* name;
            bool shift, ctrl;
            int mode;
            std::vector<TPoint> path;
            // A wire makes one step for each leg, hence 2 for the wire with a corner. Rubber bands
            // share the step of the drag that made them.
            int steps;
        } cases[] = {
            {"drag", false, false, 0, {At(6, 0), At(6, 1), At(6, 2)}, 1},
            {"ctrl copy", false, true, 0, {At(6, 0), At(7, 2), At(6, 3)}, 1},
            {"rubber bands", true, false, 0, {At(6, 0), At(6, -1), At(6, -2)}, 1},
            {"ctrl copy with rubber bands", true, true, 0, {At(6, 0), At(6, -1), At(6, -2)}, 1},
            {"wire of two legs", false, false, 1, {At(14, 0), At(16, 0), At(16, 3)}, 2},
            {"rectangle", false, false, 4, {At(14, 4), At(15, 5), At(16, 6)}, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            ASSERT_TRUE(doc.OpenGuiDoc((std::string(ZQ9_EXAMPLES) + "/rc_step.zq9").c_str(), true));
            ui::RecordingCanvas canvas;
            CSheet* sheet = doc.GetSheet(-1);
            *sheet->m_vc = pcttest::View(32);
            // Select R1 by a press of its own first.
            sheet->OnLButtonDown(&canvas, At(6, 0));
            sheet->OnLButtonUp(&canvas, At(6, 0), false);
            // Taken after the click that selects R1, so that this selection is part of the state
            // an undo must bring back.
            const std::string before = PctsXml(sheet);
            const int steps = doc.m_undoCount;
            sheet->m_curs->m_mode = c.mode;
            sheet->SetCtrlKey(&canvas, {0, 0}, false, c.shift);
            sheet->OnLButtonDown(&canvas, c.path.front());
            for (size_t i = 1; i < c.path.size(); ++i)
                sheet->OnMouseMove(&canvas, c.path[i]);
            // Shift must be down at the press to get rubber bands, while Ctrl goes down only
            // before the release, where it turns the drag into a copy.
            sheet->SetCtrlKey(&canvas, {0, 0}, c.ctrl, c.shift);
            sheet->OnLButtonUp(&canvas, c.path.back(), c.ctrl);
            pcttest::ExpectUndoAndRedo(doc, sheet, before, steps, c.steps);
        }
    });
}

// Mouse mode 20 scrolls. It needs a press on empty space; with Shift on a selected symbol the drag
// stretches rubber bands instead.
TEST_F(SheetMouse, ShiftOnEmptySpaceScrollsTheViewWithTheMouse)
{
    WithProgram([] {
        Desk d;
        const double x = d.sheet->m_vc->m_center_x, y = d.sheet->m_vc->m_center_y;
        d.Keys(false, true);
        d.sheet->OnLButtonDown(&d.canvas, At(5, 5));
        EXPECT_EQ(d.sheet->m_mouseMode, 20);
        // A move that stays on the pressed point reports false, as the view has not changed.
        EXPECT_FALSE(d.sheet->OnMouseMove(&d.canvas, At(5, 5)));
        EXPECT_TRUE(d.sheet->OnMouseMove(&d.canvas, At(7, 4)));
        // The sheet follows the hand: the centre goes the other way.
        EXPECT_DOUBLE_EQ(d.sheet->m_vc->m_center_x, x - 2);
        EXPECT_DOUBLE_EQ(d.sheet->m_vc->m_center_y, y + 1);
        d.sheet->OnLButtonUp(&d.canvas, At(7, 4), false);
        EXPECT_EQ(d.sheet->m_mouseMode, 0);
        EXPECT_TRUE(d.sheet->IsEmpty());
    });
}

TEST_F(SheetMouse, TheRightButtonSelectsWhatThePopUpMenuWillActOn)
{
    WithProgram([] {
        Desk d;
        d.Resistor({2, 2}, false);
        CWire* w = d.Wire({8, 8}, {10, 8}, true);
        // An unselected symbol becomes the only selection.
        d.sheet->OnRButtonDown(&d.canvas, At(3, 2));
        EXPECT_TRUE(d.Symbol("R1")->m_selected);
        EXPECT_FALSE(w->m_selected);
        // The press also puts the cursor on the grid point under the mouse, without a direction.
        EXPECT_EQ(Text(d.sheet->m_curs->m_p), "3,2");
        EXPECT_EQ(d.sheet->m_curs->m_dir, -1);
        // Inside a shown rectangle the selection stays.
        w->m_selected = true;
        // The frame is set by hand in grid units, (1,1)-(12,9). The press at (6,6) hits no object,
        // so only the frame can keep the two selected.
        d.sheet->m_curs->m_keep_sel_frame = true;
        d.sheet->m_curs->m_sel_p0 = {1, 1};
        d.sheet->m_curs->m_sel_p1 = {12, 9};
        d.sheet->OnRButtonDown(&d.canvas, At(6, 6));
        EXPECT_EQ(d.sheet->m_pcts->GetSelectedCount(), 2);
        EXPECT_TRUE(d.sheet->m_curs->m_keep_sel_frame);
        // Outside it on empty space: nothing stays selected.
        d.sheet->OnRButtonDown(&d.canvas, At(14, 14));
        EXPECT_EQ(d.sheet->m_pcts->GetSelectedCount(), 0);
        EXPECT_FALSE(d.sheet->m_curs->m_keep_sel_frame);
        // Not while an element waits to be placed.
        d.sheet->m_curs->SetElem("R_R");
        // Makes sure an element is really waiting. Otherwise the press on R1 would select it, as
        // at the top of this test.
        ASSERT_NE(d.sheet->m_curs->m_elem, nullptr);
        d.sheet->OnRButtonDown(&d.canvas, At(3, 2));
        EXPECT_EQ(d.sheet->m_pcts->GetSelectedCount(), 0);
    });
}

TEST_F(SheetMouse, CtrlDuringAGestureReshapesItAtOnce)
{
    WithProgram([] {
        Desk d;
        d.sheet->m_curs->m_mode = 1;
        d.sheet->OnLButtonDown(&d.canvas, At(2, 2));
        d.sheet->OnMouseMove(&d.canvas, At(5, 4));
        EXPECT_FALSE(d.sheet->m_curs->m_straight_mode);
        d.Keys(true, false);
        // The key alone switches to a straight wire, without another move. That is why a single
        // wire results, where the two legs of a bent one would count as two.
        EXPECT_TRUE(d.sheet->m_curs->m_straight_mode);
        d.sheet->OnLButtonUp(&d.canvas, At(5, 4), true);
        ASSERT_EQ(d.OfType(PCT_WIRE).size(), 1u);
        EXPECT_EQ(Text(d.OfType(PCT_WIRE)[0]->m_p), "2,2");

        Desk e;
        e.sheet->m_curs->m_mode = 4;
        e.sheet->OnLButtonDown(&e.canvas, {100, 100});
        e.sheet->OnMouseMove(&e.canvas, {110, 103});
        EXPECT_EQ(Text(e.sheet->m_curs->m_pict_p1), "110,103");
        e.Keys(true, false);
        // The width 10 is longer than the height 3, so the square's side is 10.
        EXPECT_EQ(Text(e.sheet->m_curs->m_pict_p1), "110,110");
        e.sheet->OnLButtonUp(&e.canvas, {110, 103}, true);
    });
}

// A selected rectangle pressed on its edge moves in pct units, or is copied.
TEST_F(SheetMouse, PicturesAreDraggedInPctUnits)
{
    WithProgram([] {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "copy" : "move");
            Desk d;
            // The new rectangle is already selected, so the drag can start without a click to
            // select it. A negative index means that nothing was added.
            const int at = d.sheet->m_pcts->AddPict(PCT_PICT_RECT, {100, 100}, {200, 200});
            ASSERT_GE(at, 0);
            const int steps = d.doc.m_undoCount;
            // The press is on the left edge. The shift of (30,20) is no multiple of the 32 units
            // of a grid step, so snapping to the grid would show in the result.
            EXPECT_TRUE(d.Gesture({{100, 150}, {110, 160}, {130, 170}}, copy));
            EXPECT_EQ(d.doc.m_undoCount, steps + 1);
            std::vector<std::string> picts;
            for (CPct* p : d.OfType(PCT_PICT_RECT))
                picts.push_back(Text(p->m_p) + "-" + Text(static_cast<CPict*>(p)->m_p1) +
                                (p->m_selected ? " selected" : ""));
            std::sort(picts.begin(), picts.end());
            if (copy)
                EXPECT_EQ(picts, (std::vector<std::string>{"100,100-200,200", "130,120-230,220 selected"}));
            else
                EXPECT_EQ(picts, (std::vector<std::string>{"130,120-230,220 selected"}));
            // Released where it was pressed, nothing changes.
            const std::string before = PctsXml(d.sheet);
            // In both cases x = 130 is now the left edge of the selected rectangle, moved or
            // copied. The move away and back must add no further undo step.
            d.Gesture({{130, 150}, {150, 150}, {130, 150}});
            EXPECT_EQ(PctsXml(d.sheet), before);
            EXPECT_EQ(d.doc.m_undoCount, steps + 1);
        }
    });
}

// The two points of a wire or a picture; a wire's in text order.
template <class T>
std::string Ends(CPct* p)
{
    // T must match the object's real type, since the cast is not checked. Text order compares
    // characters, so "10,2" comes before "2,2"; it only makes the result independent of which end
    // a wire stores first.
    std::string a = Text(p->m_p), b = Text(static_cast<T*>(p)->m_p1);
    if (std::is_same_v<T, CWire> && b < a)
        std::swap(a, b);
    return a + "-" + b;
}

// Works on its own copy, so the expected list of a case stays as written.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The wire (2,2)-(6,2) is the one selected object: its ends are handles.
TEST_F(SheetMouse, DraggingAWireEndHandleStretchesOnlyThatEnd)
{
    WithProgram([] {
        // The dragged end goes to the grid point under the mouse, even if the press was a few
        // pixels off: pressed at (2,2) plus (4,-3) and released at (2,5), the end is at (2,5). The
        // other end never moves.
        const struct {
            const char* name;
            std::vector<TPoint> path;
            bool copy;
            std::vector<std::string> wires;
            int steps;
        } cases[] = {
            {"first end", {At(2, 2), At(3, 3), At(2, 4)}, false, {"2,4-6,2"}, 1},
            {"first end, pressed off its point", {At(2, 2, 4, -3), At(2, 3), At(2, 5)}, false, {"2,5-6,2"}, 1},
            {"second end", {At(6, 2), At(7, 3), At(6, 5)}, false, {"2,2-6,5"}, 1},
            {"within the grid step", {At(6, 2), At(6, 2, 10, 8), At(6, 2, 12, -9)}, false, {"2,2-6,2"}, 0},
            {"back to the start", {At(6, 2), At(8, 4), At(6, 2)}, false, {"2,2-6,2"}, 0},
            {"ctrl copy", {At(6, 2), At(6, 3), At(6, 4)}, true, {"2,2-6,2", "2,2-6,4"}, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Desk d;
            d.Wire({2, 2}, {6, 2}, true);
            // A click on the selected wire shows its handles.
            d.Gesture({At(4, 2)});
            // The handles exist only after the click; without them the press below would drag the
            // whole wire.
            ASSERT_EQ(d.sheet->m_pcts->m_line_points.size(), 2u);
            const std::string before = PctsXml(d.sheet);
            const int steps = d.doc.m_undoCount;
            d.sheet->OnLButtonDown(&d.canvas, c.path.front());
            // The mode is the same as for dragging whole objects, so m_pointDrag is what tells the
            // two apart.
            EXPECT_EQ(d.sheet->m_mouseMode, 4);
            EXPECT_TRUE(d.sheet->m_pointDrag);
            for (size_t i = 1; i < c.path.size(); ++i)
                d.sheet->OnMouseMove(&d.canvas, c.path[i]);
            d.Keys(c.copy, false);
            d.sheet->OnLButtonUp(&d.canvas, c.path.back(), c.copy);
            EXPECT_EQ(d.sheet->m_mouseMode, 0);
            EXPECT_EQ(d.sheet->m_curs->m_drag_pcts, nullptr);
            std::vector<std::string> wires;
            for (CPct* w : d.OfType(PCT_WIRE))
                wires.push_back(Ends<CWire>(w));
            EXPECT_EQ(Sorted(wires), Sorted(c.wires));
            // Without a step of its own there is nothing to undo, so only the unchanged sheet and
            // count are checked.
            if (c.steps == 0) {
                EXPECT_EQ(PctsXml(d.sheet), before);
                EXPECT_EQ(d.doc.m_undoCount, steps);
                continue;
            }
            pcttest::ExpectUndoAndRedo(d.doc, d.sheet, before, steps, c.steps);
        }
    });
}

// The rectangle (100,100)-(200,200) is the one selected object: its
// corners are handles.
TEST_F(SheetMouse, DraggingACornerHandleStretchesAPicture)
{
    WithProgram([] {
        // The corner goes to the mouse point itself, and the offset of the press is not kept:
        // pressed at (103,196) and released at (83,226), it lies at (83,226). A release exactly
        // where the press was leaves the corner at (200,200), though, and does not pull it to
        // (203,197). Dragged across the opposite corner, the points are put in order again:
        // (100,100) taken to (250,150) gives (200,150)-(250,200).
        const struct {
            const char* name;
            TPoint press, end;
            bool copy;
            std::vector<std::string> picts;
            int steps;
        } cases[] = {
            {"corner p1", {200, 200}, {230, 250}, false, {"100,100-230,250"}, 1},
            {"corner x1 y0", {200, 100}, {220, 80}, false, {"100,80-220,200"}, 1},
            {"corner x0 y1, pressed off it", {103, 196}, {83, 226}, false, {"83,100-200,226"}, 1},
            {"across the opposite corner", {100, 100}, {250, 150}, false, {"200,150-250,200"}, 1},
            {"released where pressed", {200, 200}, {200, 200}, false, {"100,100-200,200"}, 0},
            {"released where pressed off the corner", {203, 197}, {203, 197}, false, {"100,100-200,200"}, 0},
            {"ctrl copy", {200, 200}, {230, 250}, true, {"100,100-200,200", "100,100-230,250"}, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Desk d;
            ASSERT_GE(d.sheet->m_pcts->AddPict(PCT_PICT_RECT, {100, 100}, {200, 200}), 0);
            // A click on the upper edge, away from the corners, brings up the four handles.
            d.Gesture({{150, 100}});
            ASSERT_EQ(d.sheet->m_pcts->m_line_points.size(), 4u);
            const std::string before = PctsXml(d.sheet);
            const int steps = d.doc.m_undoCount;
            d.sheet->OnLButtonDown(&d.canvas, c.press);
            // A picture's handle has mode 7, where a wire's end has mode 4.
            EXPECT_EQ(d.sheet->m_mouseMode, 7);
            EXPECT_TRUE(d.sheet->m_pointDrag);
            // Moves away first, so that the cases released where they were pressed also have a
            // change to take back.
            d.sheet->OnMouseMove(&d.canvas, {c.press.x + 5, c.press.y + 7});
            d.sheet->OnMouseMove(&d.canvas, c.end);
            d.Keys(c.copy, false);
            EXPECT_TRUE(d.sheet->OnLButtonUp(&d.canvas, c.end, c.copy));
            EXPECT_EQ(d.sheet->m_curs->m_drag_pcts, nullptr);
            std::vector<std::string> picts;
            for (CPct* p : d.OfType(PCT_PICT_RECT))
                picts.push_back(Ends<CPict>(p));
            EXPECT_EQ(Sorted(picts), Sorted(c.picts));
            if (c.steps == 0) {
                EXPECT_EQ(PctsXml(d.sheet), before);
                EXPECT_EQ(d.doc.m_undoCount, steps);
                continue;
            }
            pcttest::ExpectUndoAndRedo(d.doc, d.sheet, before, steps, c.steps);
        }
    });
}

}  // namespace sheet_mouse_test
