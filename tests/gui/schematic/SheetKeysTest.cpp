/*
 * Drives a schematic sheet by key codes, arrow steps and a few mouse events, without a window. A
 * Desk holds a document, its sheet and a canvas that stands in for the screen; tests put objects
 * on the sheet, send keys, and compare short strings from Objects and Placing with the expected
 * ones. Most also check m_undoCount, since an edit must be right both in its result and in the
 * number of undo steps it leaves. Ctrl and Shift are state of the sheet: set through Mods, they
 * hold until the next call.
 */
#include "Sheet.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "ElemWin.h"
#include "Element.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "KeyCode.h"
#include "LabelDot.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheet_keys_test {

using guitest::WithProgram;
using pcttest::Text;

class SheetKeys : public pcttest::DefaultPreferences {
protected:
    // The flag is global. Resetting it here keeps an early end of the script test from leaving the
    // keys dead for the tests after it.
    void TearDown() override { m_script_running = false; }
};

// Windows virtual-key codes, the numbering that CSheet::Key takes.
constexpr int kEnter = 13, kEsc = 27, kDelete = 0x2E;
// The order gives the numbers stored in m_dir: 0 right, 1 down, 2 left, 3 up. Grid y grows
// downwards, so a step down from 2,2 leads to 2,3.
enum { kRight, kDown, kLeft, kUp };

// A document without window whose sheet takes keys on a recording canvas;
// the cursor at (2, 2) facing right.
struct Desk {
    // Must stay declared before sheet: members are initialized in this order, and sheet is a
    // pointer fetched from doc. Nothing here deletes the sheet.
    CGuiDoc doc;
    ui::RecordingCanvas canvas;
    CSheet* sheet;
    // With View(32) a grid step is 32 canvas pixels and grid 0,0 lies at pixel 0,0, so the mouse
    // tests reach grid 6,0 at {6 * 32, 0}.
    Desk() : sheet(doc.GetSheet(-1))
    {
        *sheet->m_vc = pcttest::View(32);
        sheet->m_curs->m_p = {2, 2};
        sheet->m_curs->m_dir = kRight;
    }
    bool Key(int code) { return sheet->Key(&canvas, code); }
    bool Step(int dir) { return sheet->SheetCursStep(&canvas, dir); }
    void Mods(bool ctrl, bool shift) { sheet->SetCtrlKey(&canvas, {0, 0}, ctrl, shift); }
    // Puts an object straight into the sheet's list with a fresh undo id. No undo step is opened,
    // so m_undoCount stays 0 and counts only what the keys do later. The pointer is handed over to
    // the list; callers do not delete it.
    void Own(CPct* p)
    {
        p->m_undo_id = ++sheet->m_pcts->m_last_undo_id;
        sheet->m_pcts->AddPct(p);
        sheet->m_pcts->ArrangePcts();
    }
    // Adds the component to the document first and then its symbol to the sheet, since the symbol
    // is made from the component. The body covers two grid steps to the right of p: placed at 7,4
    // it reaches from x 7 to 9, with 8,4 in its middle.
    CCmp* Resistor(TPoint p, bool selected, const char* type = "R_R")
    {
        CCmp* r = doc.m_doc->m_cmps->AddCmp(type);
        CElement* e = pcttest::Symbol(r, p);
        e->m_selected = selected;
        Own(e);
        return r;
    }
    CWire* Wire(TPoint a, TPoint b, bool selected = false)
    {
        auto* w = new CWire(a, b);
        w->m_selected = selected;
        Own(w);
        return w;
    }
};

// The sheet's objects, sorted, selected ones marked with '*'.
std::string Objects(CSheet* sheet)
{
    std::vector<std::string> v;
    for (CPct* p : sheet->m_pcts->m_list) {
        std::string s = CPct::TypeName(p->GetPctType());
        s += " " + Text(p->m_p);
        // Only wires have a second end to show: a wire reads "wire 2,2-3,2", a component just "cmp
        // 8,8".
        if (auto* w = dynamic_cast<CWire*>(p))
            s += "-" + Text(w->m_p1);
        v.push_back(s + (p->m_selected ? "*" : ""));
    }
    // Sorting makes the result independent of the order in the list, which edits may change. It
    // compares text, not numbers, so x 10 would come before x 2. An empty sheet gives "".
    std::sort(v.begin(), v.end());
    std::string all;
    for (const std::string& s : v)
        all += (all.empty() ? "" : ", ") + s;
    return all;
}

using pcttest::PctsXml;

// Describes the element that hangs on the cursor and is not yet on the sheet, as type, point and
// direction: "R_R 2,2 1" is an R_R at 2,2 facing down. Gives "" when nothing is being placed.
std::string Placing(CSheet* sheet)
{
    const CElement* e = sheet->m_curs->m_elem;
    if (!e)
        return "";
    return std::string(e->m_elem_type ? e->m_elem_type->id : "?") + " " + Text(e->m_p) + " " +
           std::to_string(e->m_dir);
}

// Builds a real Qt key event and lets ui::KeyCode translate it, so that a test using this covers
// the translation as well as the sheet's answer.
int Code(int key, Qt::KeyboardModifiers mods)
{
    const QKeyEvent e(QEvent::KeyPress, key, mods);
    return ui::KeyCode(&e);
}

TEST_F(SheetKeys, LettersCycleThroughTheTypesKeepingWhereTheElementStands)
{
    WithProgram([] {
        Desk d;
        d.sheet->m_curs->m_dir = kDown;
        EXPECT_FALSE(d.Key('R'));
        EXPECT_EQ(Placing(d.sheet), "R_R 2,2 1");
        // Moved by the arrows, the element keeps its place while its type
        // changes.
        EXPECT_FALSE(d.Step(kDown));
        // Four types in a ring: the first R gave R_R, the next three give the others, and the
        // fourth returns to R_R. Point and direction stay at 2,3 and 1 throughout.
        const char* const cycle[] = {"R_Pot 2,3 1", "R_VCR 2,3 1", "R_CCR 2,3 1", "R_R 2,3 1"};
        for (const char* expected : cycle) {
            d.Key('R');
            EXPECT_EQ(Placing(d.sheet), expected);
        }
        // Ctrl letters are the window's; a letter without a type places
        // nothing.
        d.Mods(true, false);
        // Without Ctrl this letter would put another element on the cursor, so an unchanged R_R
        // shows that the sheet left the key alone.
        d.Key('C');
        EXPECT_EQ(Placing(d.sheet), "R_R 2,3 1");
        d.Mods(false, false);
        // The resistor that was being placed goes as well: the result is "", not the old R_R.
        d.Key('J');
        EXPECT_EQ(Placing(d.sheet), "");
        // An element on the cursor is not an edit yet, so neither an undo step nor an object may
        // exist.
        EXPECT_EQ(d.doc.m_undoCount, 0);
        EXPECT_TRUE(d.sheet->IsEmpty());
    });
}

// Wire mode, facing right from an empty point.
TEST_F(SheetKeys, ArrowsDrawOneWireAndShortenItAwayWithItsStep)
{
    WithProgram([] {
        Desk d;
        d.sheet->m_curs->m_mode = 1;
        // Three presses to the right lengthen one wire within one undo step. The fourth press only
        // turns the cursor to the left, so wire and cursor stay as they were. The next two shorten
        // the wire, and the last takes away both the wire and its step, bringing the count back to
        // 0.
        const struct {
            int dir;
            const char* objects;
            const char* cursor;
            int steps;
        } presses[] = {
            {kRight, "wire 2,2-3,2*", "3,2", 1}, {kRight, "wire 2,2-4,2*", "4,2", 1},
            {kRight, "wire 2,2-5,2*", "5,2", 1}, {kLeft, "wire 2,2-5,2*", "5,2", 1},
            {kLeft, "wire 2,2-4,2*", "4,2", 1},  {kLeft, "wire 2,2-3,2*", "3,2", 1},
            {kLeft, "", "2,2", 0},
        };
        for (const auto& p : presses) {
            SCOPED_TRACE(p.objects);
            d.Step(p.dir);
            EXPECT_EQ(Objects(d.sheet), p.objects);
            EXPECT_EQ(Text(d.sheet->m_curs->m_p), p.cursor);
            EXPECT_EQ(d.doc.m_undoCount, p.steps);
        }
        EXPECT_FALSE(d.doc.Undo(false, true));
    });
}

TEST_F(SheetKeys, CtrlLengthensTheSelectedWireOffItsAxisAndATurnStartsANewWire)
{
    WithProgram([] {
        Desk d;
        d.sheet->m_curs->m_mode = 1;
        d.Step(kRight);
        d.Step(kDown);  // turns only
        EXPECT_EQ(Objects(d.sheet), "wire 2,2-3,2*");
        d.Mods(true, false);
        // With Ctrl the selected wire's free end moves from 3,2 to 3,3, so the wire becomes a
        // diagonal and no second undo step appears.
        d.Step(kDown);
        EXPECT_EQ(Objects(d.sheet), "wire 2,2-3,3*");
        EXPECT_EQ(d.doc.m_undoCount, 1);
        d.Mods(false, false);
        // The cursor already faces down, so this press draws at once. Without Ctrl it cannot
        // continue the diagonal, so a new wire starts at 3,3 with a step of its own and takes over
        // the selection.
        d.Step(kDown);
        EXPECT_EQ(Objects(d.sheet), "wire 2,2-3,3, wire 3,3-3,4*");
        EXPECT_EQ(d.doc.m_undoCount, 2);
    });
}

// The wire stays selected while a parameter is changed elsewhere: that
// step stays, and taking the wire away is a step of its own.
TEST_F(SheetKeys, ShorteningAWireToNothingAfterAnotherEditKeepsThatEditUndoable)
{
    WithProgram([] {
        Desk d;
        CCmp* r = d.Resistor({8, 8}, false);
        d.sheet->m_curs->m_mode = 1;
        d.Step(kRight);
        // The old state is recorded before the name changes; recorded afterwards, undo would have
        // nothing to go back to.
        d.doc.StartUndo();
        d.doc.AddUndo("rename_cmp", r, nullptr);
        const AnsiString name = r->m_name;
        r->m_name = "Rx";
        // The first press to the left only turns the cursor; the second shortens the wire from
        // length 1 to nothing.
        d.Step(kLeft);
        d.Step(kLeft);
        EXPECT_EQ(Objects(d.sheet), "cmp 8,8");
        // The steps are drawing the wire, renaming, and taking the wire away. The undos below go
        // back through them in reverse. The resistor was added outside undo, so it is still there
        // at the end.
        EXPECT_EQ(d.doc.m_undoCount, 3);
        ASSERT_TRUE(d.doc.Undo(true, true));
        EXPECT_EQ(Objects(d.sheet), "cmp 8,8, wire 2,2-3,2");
        EXPECT_EQ(r->m_name, "Rx");
        ASSERT_TRUE(d.doc.Undo(true, true));
        EXPECT_EQ(r->m_name, name);
        ASSERT_TRUE(d.doc.Undo(true, true));
        EXPECT_EQ(Objects(d.sheet), "cmp 8,8");
    });
}

TEST_F(SheetKeys, ArrowsMoveAShownRectangleSelectionAfterTurningTheCursor)
{
    WithProgram([] {
        Desk d;
        d.Resistor({4, 4}, true);
        d.Wire({6, 4}, {8, 4}, true);
        d.Wire({8, 4}, {8, 8});
        CCurs& c = *d.sheet->m_curs;
        // The rectangle is set directly instead of being drawn with the mouse. Its corners have to
        // be watched too, because it must travel with the selection.
        c.m_keep_sel_frame = true;
        c.m_sel_p0 = {3, 3};
        c.m_sel_p1 = {7, 5};
        c.m_p = {5, 5};
        // The cursor faces right, so the first press down only turns it: nothing moves and no undo
        // step is made.
        EXPECT_TRUE(d.Step(kDown));
        EXPECT_EQ(c.m_dir, kDown);
        EXPECT_EQ(Objects(d.sheet), "cmp 4,4*, wire 6,4-8,4*, wire 8,4-8,8");
        EXPECT_EQ(d.doc.m_undoCount, 0);
        // Each press moves the selected objects and both corners by one grid step and makes its
        // own undo step. The unselected wire shared the point 8,4 with a selected one; it stays
        // where it is and is not stretched.
        const struct {
            const char* objects;
            const char* rect;
        } presses[] = {
            {"cmp 4,5*, wire 6,5-8,5*, wire 8,4-8,8", "3,4 7,6"},
            {"cmp 4,6*, wire 6,6-8,6*, wire 8,4-8,8", "3,5 7,7"},
        };
        int steps = 0;
        for (const auto& p : presses) {
            EXPECT_TRUE(d.Step(kDown));
            EXPECT_EQ(Objects(d.sheet), p.objects);
            EXPECT_EQ(Text(c.m_sel_p0) + " " + Text(c.m_sel_p1), p.rect);
            EXPECT_EQ(d.doc.m_undoCount, ++steps);
        }
        EXPECT_EQ(Text(c.m_p), "5,7");
        EXPECT_TRUE(c.m_keep_sel_frame);
        ASSERT_TRUE(d.doc.Undo(true, true));
        // One undo takes back only the last press, from y 6 to y 5. The asterisks are gone, as the
        // objects come back unselected.
        EXPECT_EQ(Objects(d.sheet), "cmp 4,5, wire 6,5-8,5, wire 8,4-8,8");
    });
}

TEST_F(SheetKeys, ShiftWithAnArrowOnlyScrolls)
{
    WithProgram([] {
        const struct {
            const char* what;
            int mode;
            bool placing;
        } cases[] = {{"select", 0, false}, {"wire", 1, false}, {"placing", 0, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Desk d;
            // A selected wire starting at the cursor gives the arrows something to change in wire
            // mode, so an unchanged sheet means that Shift really held them back.
            d.Wire({2, 2}, {4, 2}, true);
            d.sheet->m_curs->m_mode = c.mode;
            if (c.placing)
                d.Key('C');
            const std::string objects = Objects(d.sheet), placing = Placing(d.sheet);
            const double x = d.sheet->m_vc->m_center_x, y = d.sheet->m_vc->m_center_y;
            // Shift goes down only after the element is on the cursor, so the letter key above is
            // pressed without it.
            d.Mods(false, true);
            for (int dir : {kRight, kDown, kDown})
                EXPECT_TRUE(d.Step(dir));
            // One press right and two down move the view's centre by 1 and 2 grid units, while
            // cursor, direction and objects stay.
            EXPECT_EQ(d.sheet->m_vc->m_center_x, x + 1);
            EXPECT_EQ(d.sheet->m_vc->m_center_y, y + 2);
            EXPECT_EQ(Objects(d.sheet), objects);
            EXPECT_EQ(Placing(d.sheet), placing);
            EXPECT_EQ(Text(d.sheet->m_curs->m_p), "2,2");
            EXPECT_EQ(d.sheet->m_curs->m_dir, kRight);
            EXPECT_EQ(d.doc.m_undoCount, 0);
        }
    });
}

TEST_F(SheetKeys, EscDuringARubberBandDragPutsEverythingBack)
{
    WithProgram([] {
        Desk d;
        d.Resistor({5, 0}, false);  // body from x 5 to 7
        d.Wire({2, 0}, {5, 0});
        d.Wire({7, 0}, {7, 3});
        // Select R1 by a press, then drag it with Shift.
        d.sheet->OnLButtonDown(&d.canvas, {6 * 32, 0});
        d.sheet->OnLButtonUp(&d.canvas, {6 * 32, 0}, false);
        // Taken after the click has selected R1, so the selection belongs to the state that Esc
        // must bring back.
        const std::string before = PctsXml(d.sheet);
        const int steps = d.doc.m_undoCount;
        d.Mods(false, true);
        d.sheet->OnLButtonDown(&d.canvas, {6 * 32, 0});
        d.sheet->OnMouseMove(&d.canvas, {6 * 32, 32});
        d.sheet->OnMouseMove(&d.canvas, {6 * 32, 64});
        // Makes sure that a rubber band drag is really under way. If none had started, the sheet
        // would be unchanged anyway and the checks after Esc would prove nothing.
        ASSERT_EQ(d.sheet->m_mouseMode, 5);
        ASSERT_TRUE(d.sheet->m_rubberDrag);
        EXPECT_FALSE(d.Key(kEsc));
        EXPECT_EQ(d.sheet->m_mouseMode, 0);
        EXPECT_FALSE(d.sheet->m_rubberDrag);
        // Esc must also drop the drag's own data; if any were left, a later mouse event could take
        // the drag up again.
        EXPECT_EQ(d.sheet->m_curs->m_drag_pcts, nullptr);
        EXPECT_EQ(d.sheet->m_dragTree, nullptr);
        // The button is still down when Esc is pressed and comes up later, two grid steps below
        // the start. That release must not finish the cancelled drag.
        d.sheet->OnLButtonUp(&d.canvas, {6 * 32, 64}, false);
        EXPECT_EQ(PctsXml(d.sheet), before);
        EXPECT_EQ(d.doc.m_undoCount, steps);
    });
}

TEST_F(SheetKeys, DeleteAndFullStopsPlaceAJunctionDotWhereNothingStands)
{
    // The cursor at 3,2 is inside the wire from 2,2 to 4,2, away from its ends, and there all
    // three keys place a dot. On the resistor's body or on the label no dot may appear, nor at 3,2
    // itself while a rectangle is shown.
    WithProgram([] {
        const struct {
            const char* what;
            int code;
            TPoint cursor;
            bool rect;
            bool dot;
        } cases[] = {
            {"Delete on a wire", kDelete, {3, 2}, false, true},
            {"main full stop", 0xBE, {3, 2}, false, true},
            {"pad full stop", 0x6E, {3, 2}, false, true},
            {"on a body", kDelete, {8, 4}, false, false},
            {"on a label", kDelete, {5, 6}, false, false},
            {"with a rectangle shown", kDelete, {3, 2}, true, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Desk d;
            d.Wire({2, 2}, {4, 2});
            d.Resistor({7, 4}, false);  // body from x 7 to 9
            CCmps* cmps = d.doc.m_doc->m_cmps;
            d.Own(new CLabelDot(cmps, cmps->AddLabel("N1"), {5, 6}));
            d.sheet->m_curs->m_p = c.cursor;
            d.sheet->m_curs->m_keep_sel_frame = c.rect;
            EXPECT_FALSE(d.Key(c.code));
            EXPECT_EQ(d.sheet->m_pcts->GetCount(PCT_DOT, -1), c.dot ? 1 : 0);
        }
    });
}

TEST_F(SheetKeys, EscWhilePlacingDropsTheElement)
{
    WithProgram([] {
        Desk d;
        d.Key('C');
        ASSERT_NE(Placing(d.sheet), "");
        EXPECT_FALSE(d.Key(kEsc));
        EXPECT_EQ(Placing(d.sheet), "");
        // Esc drops the element instead of placing it, so nothing may have reached the sheet.
        EXPECT_TRUE(d.sheet->IsEmpty());
        EXPECT_EQ(d.sheet->m_curs->m_mode, 0);
    });
}

TEST_F(SheetKeys, GChainsGroundsAlongTheCursorDirection)
{
    WithProgram([] {
        Desk d;
        d.sheet->m_curs->m_dir = kDown;
        for (int i = 0; i < 3; ++i)
            d.Key('G');
        // Each press places a ground at the cursor and moves the cursor one step down: grounds at
        // y 2, 3 and 4, cursor at 5. Only the newest stays selected, and each one is an undo step.
        EXPECT_EQ(Objects(d.sheet), "gnd 2,2, gnd 2,3, gnd 2,4*");
        EXPECT_EQ(Text(d.sheet->m_curs->m_p), "2,5");
        EXPECT_EQ(d.doc.m_undoCount, 3);
    });
}

TEST_F(SheetKeys, EnterOnAnEmptyPointAsksForANetLabel)
{
    WithProgram([] {
        Desk d;
        // Answers any dialog with Cancel and notes its class. It must exist before the key is
        // sent, or the dialog would wait for a user.
        guitest::ModalRecorder cancel(ui::mrCancel);
        d.Key(kEnter);
        ASSERT_EQ(cancel.Shown().size(), 1u);
        EXPECT_EQ(cancel.Shown()[0].className, "TLabelNameForm");
        EXPECT_EQ(d.sheet->m_pcts->GetCount(PCT_LABEL, -1), 0);
        EXPECT_TRUE(d.doc.m_modified);
    });
}

TEST_F(SheetKeys, PlusAndMinusStepTheSelectedSymbolsVariant)
{
    WithProgram([] {
        Desk d;
        CCmp* r = d.Resistor({4, 4}, true, "R_VCR");
        const int views = 2;  // its two drawings
        // Plus and minus are tried from the keypad and from the main keys, which differ only in
        // their modifiers.
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
            int step;
        } keys[] = {
            {Qt::Key_Plus, Qt::KeypadModifier, 1},
            {Qt::Key_Minus, Qt::KeypadModifier, -1},
            {Qt::Key_Plus, Qt::ShiftModifier, 1},
            {Qt::Key_Minus, Qt::NoModifier, -1},
        };
        int view = r->m_view;
        int steps = 0;
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key);
            d.Key(Code(k.key, k.mods));
            // Adding views before the remainder keeps the index from going negative: from view 0 a
            // step of -1 gives (0 - 1 + 2) % 2 = 1, where C++ would otherwise give -1.
            view = (view + k.step + views) % views;
            EXPECT_EQ(r->m_view, view);
            EXPECT_EQ(d.doc.m_undoCount, ++steps);
        }
    });
}

// The example's sheet: one undo takes each key edit back, one redo brings
// it again.
TEST_F(SheetKeys, UndoAndRedoOfKeyEditsOnARealSheet)
{
    WithProgram([] {
        const struct {
            const char* name;
            int mode;
            bool rect;
            std::vector<int> dirs;
            // In the first row two presses right draw one wire, the third press turns, and the
            // fourth starts a second wire: 2 steps. In the second row the first press turns and
            // the other two move: also 2.
            int steps;
        } cases[] = {
            {"wire", 1, false, {kRight, kRight, kDown, kDown}, 2},
            {"moved selection", 0, true, {kUp, kUp, kUp}, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            ASSERT_TRUE(doc.OpenGuiDoc((std::string(ZQ9_EXAMPLES) + "/rc_step.zq9").c_str(), true));
            ui::RecordingCanvas canvas;
            CSheet* sheet = doc.GetSheet(-1);
            *sheet->m_vc = pcttest::View(32);
            CCurs& curs = *sheet->m_curs;
            curs.m_mode = c.mode;
            curs.m_p = {14, 0};
            curs.m_dir = kRight;
            // The objects are selected and the rectangle is put around them by hand, which is the
            // state in which arrows move a selection.
            if (c.rect) {
                sheet->m_pcts->Select(nullptr, nullptr, true, -1);
                curs.m_keep_sel_frame = true;
                curs.m_sel_p0 = {-20, -20};
                curs.m_sel_p1 = {40, 40};
            }
            const std::string before = PctsXml(sheet);
            // Steps are counted from here, so the check does not depend on the count that the
            // opened document starts with.
            const int steps = doc.m_undoCount;
            for (int dir : c.dirs)
                sheet->SheetCursStep(&canvas, dir);
            pcttest::ExpectUndoAndRedo(doc, sheet, before, steps, c.steps);
        }
    });
}

TEST_F(SheetKeys, WhileAScriptRunsNoKeyActs)
{
    WithProgram([] {
        Desk d;
        // Wire mode with a selected wire at the cursor: a state in which arrows and Esc would
        // normally have an effect.
        d.Wire({2, 2}, {4, 2}, true);
        d.sheet->m_curs->m_mode = 1;
        const std::string objects = Objects(d.sheet);
        m_script_running = true;
        // The casts give the list one element type; char and int mixed in braces would not compile
        // here.
        for (int code : {int('R'), int('G'), kDelete, kEnter, 0x6B, kEsc})
            EXPECT_FALSE(d.Key(code));
        for (int dir : {kRight, kDown, kDown})
            EXPECT_FALSE(d.Step(dir));
        m_script_running = false;
        EXPECT_EQ(Objects(d.sheet), objects);
        EXPECT_EQ(Placing(d.sheet), "");
        EXPECT_EQ(Text(d.sheet->m_curs->m_p), "2,2");
        EXPECT_EQ(d.sheet->m_curs->m_dir, kRight);
        EXPECT_EQ(d.sheet->m_curs->m_mode, 1);
        EXPECT_EQ(d.doc.m_undoCount, 0);
    });
}

TEST_F(SheetKeys, EnterEditsTheComponentAtTheCursorOrHidesTheRectangle)
{
    WithProgram([] {
        // Enter edits the component under the cursor in select mode but not in wire mode. A
        // selected symbol is edited even with the cursor elsewhere. A shown rectangle comes before
        // both: Enter only hides it, and Key returns true to ask for a repaint.
        const struct {
            const char* what;
            int mode;
            TPoint cursor;
            bool selected, rect;
            bool edits, repaint, rectAfter;
        } cases[] = {
            {"body in select mode", 0, {8, 4}, false, false, true, false, false},
            {"body in wire mode", 1, {8, 4}, false, false, false, false, false},
            {"selected symbol elsewhere", 0, {3, 9}, true, false, true, false, false},
            {"rectangle shown", 0, {8, 4}, true, true, false, true, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Desk d;
            CCmp* r = d.Resistor({7, 4}, c.selected);
            d.sheet->m_curs->m_mode = c.mode;
            d.sheet->m_curs->m_p = c.cursor;
            d.sheet->m_curs->m_keep_sel_frame = c.rect;
            // The form is shared by the whole program, so calls noted in an earlier row must go
            // before the key is sent.
            ElemWinForm->m_calls.Clear();
            guitest::ModalRecorder none;
            EXPECT_EQ(d.Key(kEnter), c.repaint);
            EXPECT_EQ(ElemWinForm->m_calls.Has("EditElemWin " + std::to_string(r->m_id)), c.edits);
            EXPECT_EQ(d.sheet->m_curs->m_keep_sel_frame, c.rectAfter);
            // Enter on an empty point asks for a net label, as tested above. In the third row the
            // cursor is on such a point, yet the selected symbol wins and no dialog may open.
            EXPECT_TRUE(none.Shown().empty());
            EXPECT_EQ(d.sheet->m_pcts->GetSize(), 1);
        }
    });
}

}  // namespace sheet_keys_test
