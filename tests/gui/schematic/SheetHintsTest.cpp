/*
 * Checks what the schematic sheet tells the user about the mouse: a status text, a pointer and a
 * tip. The first tests call MouseHint and HoverTipText as plain functions, with tables of states
 * and expected results, and need no window. The others show a window, put resistors on its sheet,
 * pass a mouse position to UpdateMouseStatus and read back the status panel, the pointer,
 * m_hintObject and Qt's tip. That tip belongs to the application and comes and goes with the event
 * loop, so these tests mostly wait for it and hide it before the next one starts.
 */
#include "SheetHints.h"

#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Cursors.h"
#include "Doc.h"
#include "ElemSet.h"
#include "Element.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "PaintBox.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Preferences.h"
#include "ProgramCursors.h"
#include "Sheet.h"
#include "editor/ShownWin.h"
#include "VC.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace sheet_hints_test {

using guitest::WithProgram;

constexpr EUnderMouse kUnselected = EUnderMouse::Unselected;
constexpr EUnderMouse kSelected = EUnderMouse::Selected;

// Cursor modes: 0 select, 1 wire, 2 scroll, 3 line, 4 rectangle, 5 oval,
// 6 placing a text. Pointers are the cursor table's numbers.
TEST(SheetHints, EachStateGivesItsTextPointerAndTip)
{
    // A row names only the fields that differ from SHintState's defaults, so {} is the idle state
    // with no key held. Designated initializers must follow the order in which SHintState declares
    // its fields; reordering them there breaks this table. Several rows exist for precedence:
    // mouseMode 20 gives the scroll text in cursMode 0 and 2 alike, and Ctrl in wire mode over a
    // selected object still speaks of a diagonal wire, not of copying.
    const struct {
        SHintState s;
        const char* text;  // null: unchanged
        int cursor;        // 0: unchanged
        // Offer is expected only in rows that set under, yet setting it is not enough: in wire
        // mode, or on the text of a single selected object, the row expects Keep.
        ETip tip;
    } cases[] = {
        {{.mouseMode = 20}, "Scroll schematic", 15, ETip::Hide},
        {{.cursMode = 2, .mouseMode = 20}, "Scroll schematic", 15, ETip::Hide},
        {{.cursMode = 2}, "Click and drag to scroll schematic", 14, ETip::Keep},
        {{.cursMode = 2, .mouseMode = 4}, nullptr, 0, ETip::Hide},
        {{.cursMode = 3, .mouseMode = 6}, "Draw line", 38, ETip::Hide},
        {{.cursMode = 3, .mouseMode = 6, .ctrl = true}, "Draw line, 45 degrees and right angle only", 38, ETip::Hide},
        {{.cursMode = 3, .ctrl = true}, "Click and move to draw line, 45 degrees and right angle only", 38, ETip::Keep},
        {{.cursMode = 4, .mouseMode = 6}, "Draw rectangle", 39, ETip::Hide},
        {{.cursMode = 4, .ctrl = true}, "Click and move to draw square", 39, ETip::Keep},
        {{.cursMode = 4, .mouseMode = 21}, nullptr, 39, ETip::Hide},
        {{.cursMode = 5}, "Click and move to draw ellipse", 40, ETip::Keep},
        {{.cursMode = 5, .mouseMode = 6, .ctrl = true}, "Draw circle", 40, ETip::Hide},
        {{.cursMode = 6}, nullptr, 0, ETip::Keep},
        // Gestures of the select and wire modes.
        {{.mouseMode = 1}, "Move component", 15, ETip::Hide},
        {{.mouseMode = 2}, "Move text", 27, ETip::Hide},
        {{.cursMode = 1, .mouseMode = 3}, "Draw wire", 1, ETip::Hide},
        {{.cursMode = 1, .mouseMode = 3, .ctrl = true}, "Draw diagonal wire", 1, ETip::Hide},
        {{.mouseMode = 4}, "Move selection", 15, ETip::Hide},
        {{.mouseMode = 5, .ctrl = true}, "Copy selection", 18, ETip::Hide},
        {{.mouseMode = 5, .rubber = true}, "Move selection with rubber bands", 21, ETip::Hide},
        {{.mouseMode = 5, .rubber = true, .ctrl = true}, "Copy selection with rubber bands", 24, ETip::Hide},
        {{.mouseMode = 4, .pointDrag = true}, "Move selected point", 36, ETip::Hide},
        {{.mouseMode = 5, .pointDrag = true, .ctrl = true}, "Copy selection", 37, ETip::Hide},
        {{.mouseMode = 7, .frame = true}, "Move selection", 29, ETip::Hide},
        {{.mouseMode = 5, .frame = true, .ctrl = true}, "Copy selection", 31, ETip::Hide},
        {{.mouseMode = 5, .rubber = true, .frame = true}, "Move selection with rubber bands", 33, ETip::Hide},
        {{.mouseMode = 5, .rubber = true, .frame = true, .ctrl = true}, "Copy selection with rubber bands", 35,
         ETip::Hide},
        {{.mouseMode = 21}, "Move to select", 10, ETip::Hide},
        {{.mouseMode = 6}, nullptr, 0, ETip::Hide},
        // Idle.
        {{.placing = true, .onPlaced = true},
         "Click to move component here, 'Enter' - place component, 'Esc' - cancel", 14, ETip::Keep},
        {{.cursMode = 1, .placing = true},
         "Click to move component here, 'Enter' - place component, 'Esc' - cancel", 10, ETip::Keep},
        {{.cursMode = 1}, "Click and move to draw wire", 1, ETip::Keep},
        {{.cursMode = 1, .ctrl = true, .under = kSelected}, "Click and move to draw diagonal wire", 1, ETip::Keep},
        {{.frame = true, .inFrame = true}, "Click and drag to move selection", 28, ETip::Keep},
        {{.frame = true, .ctrl = true, .inFrame = true}, "Click and drag to copy selection", 30, ETip::Keep},
        {{.frame = true, .shift = true, .inFrame = true}, "Click and drag to move selection with rubber bands", 32,
         ETip::Keep},
        {{.frame = true, .ctrl = true, .shift = true, .inFrame = true},
         "Click and drag to copy selection with rubber bands", 34, ETip::Keep},
        {{.frame = true, .selected = 3}, "Click to start selection", 10, ETip::Hide},
        {{.selected = 1, .onSelectedText = true, .under = kSelected}, "Click and drag to move text", 26, ETip::Keep},
        {{.selected = 2, .onSelectedText = true, .under = kSelected}, "Click and drag to move selection", 14,
         ETip::Offer},
        {{.selected = 1, .handle = 1}, "Click and drag to move the point", 36, ETip::Keep},
        {{.ctrl = true, .selected = 1, .handle = 2}, "Click and drag to copy the point", 37, ETip::Keep},
        {{.shift = true, .selected = 1, .handle = 1}, "Click and drag to move the point with rubber bands", 36,
         ETip::Keep},
        {{.ctrl = true, .shift = true, .selected = 1, .handle = 3},
         "Click and drag to copy the point with rubber bands", 37, ETip::Keep},
        {{}, "Click to start selection", 10, ETip::Hide},
        {{.ctrl = true}, "Click to start selection", 11, ETip::Hide},
        {{.ctrl = true, .selected = 1}, "Click and move to add to selection", 11, ETip::Hide},
        {{.shift = true}, "Click and drag to scroll schematic", 14, ETip::Hide},
        {{.ctrl = true, .shift = true, .selected = 2}, "Click and drag to scroll schematic", 14, ETip::Hide},
        {{.under = kUnselected}, "Click to select", 13, ETip::Offer},
        {{.ctrl = true, .under = kUnselected}, "Click to select", 13, ETip::Offer},
        {{.ctrl = true, .selected = 1, .under = kUnselected}, "Click to add to selection", 16, ETip::Offer},
        {{.shift = true, .selected = 1, .under = kUnselected}, "Click to start selection with rubber bands", 19,
         ETip::Offer},
        {{.ctrl = true, .shift = true, .under = kUnselected}, "Click to start selection with rubber bands", 19,
         ETip::Offer},
        {{.ctrl = true, .shift = true, .selected = 1, .under = kUnselected},
         "Click to add to selection with rubber bands", 22, ETip::Offer},
        {{.selected = 1, .under = kSelected}, "Click and drag to move selection", 14, ETip::Offer},
        {{.ctrl = true, .selected = 1, .under = kSelected}, "Click and drag to copy selection", 17, ETip::Offer},
        {{.shift = true, .selected = 1, .under = kSelected}, "Click and drag to move with rubber bands", 20,
         ETip::Offer},
        {{.ctrl = true, .shift = true, .selected = 1, .under = kSelected}, "Click and drag to copy with rubber bands",
         23, ETip::Offer},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The rows have no names, so a failure reports the row's index, counted from 0.
        SCOPED_TRACE(i);
        const SHint h = MouseHint(cases[i].s);
        // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so a row
        // with nullptr demands a null text, not an empty one.
        EXPECT_STREQ(h.text, cases[i].text);
        EXPECT_EQ(h.cursor, cases[i].cursor);
        EXPECT_EQ(h.tip, cases[i].tip);
    }
}

// "p1", "p2" ... joined by sep.
std::string Numbered(int n, const char* sep)
{
    std::string s;
    // The separator goes before each item but the first, so Numbered(3, "\n") is "p1\np2\np3"
    // without a trailing break. The inner parentheses build a std::string first; without them two
    // character pointers would be added, which does not compile.
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? sep : "") + ("p" + std::to_string(i));
    return s;
}

std::string Times(int n, const std::string& s)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// The limits count the name and type lines too: with 30 parameters there are 32 lines, so 2 + 18 =
// 20 stay and "..." follows as one more line. A line of 60 characters keeps 50 and gets "..." at
// its end. Exactly 18 parameters or exactly 50 characters stay whole, which fixes both limits from
// either side. The "\r\n" between the values comes out as "\n".
TEST(SheetHints, TheTipKeepsTwentyLinesOfFiftyCharacters)
{
    const std::string a50 = Times(50, "a"), ohm50 = Times(50, "\u03A9");
    const struct {
        std::string values;
        std::string tip;
    } cases[] = {
        {"R=1k\r\nTC1=0", "R1\ntype=Resistor\nR=1k\nTC1=0"},
        {"", "R1\ntype=Resistor"},
        // Name and type come first: 18 parameter lines fit.
        {Numbered(30, "\r\n"), "R1\ntype=Resistor\n" + Numbered(18, "\n") + "\n..."},
        {Numbered(18, "\r\n"), "R1\ntype=Resistor\n" + Numbered(18, "\n")},
        {Times(60, "a") + "\r\nx=1", "R1\ntype=Resistor\n" + a50 + "...\nx=1"},
        {a50, "R1\ntype=Resistor\n" + a50},
        // Characters, not bytes: a cut never splits one.
        {Times(60, "\u03A9"), "R1\ntype=Resistor\n" + ohm50 + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(HoverTipText("R1", "Resistor", c.values.c_str()).c_str()), c.tip);
    // A line break in the type's description is a line of its own.
    EXPECT_EQ(std::string(HoverTipText("D1", "Diode\nsilicon", "Is=1f").c_str()), "D1\ntype=Diode\nsilicon\nIs=1f");
}

// Qt may leave the tip on screen for a moment after hideText, so this runs the event loop until it
// is really gone. Returning earlier would let the next check of isVisible see the old tip.
void HideTip()
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// Takes the tip away after each test, also when an ASSERT ended it early. The tip is not part of
// the test's window, so one left behind could pass for the next test's own.
class SheetHintsWin : public pcttest::DefaultPreferences {
protected:
    void TearDown() override { HideTip(); }
};

// The base class is constructed first, so win exists by the time this constructor waits for its
// activation.
struct ShownWin : pcttest::ShownWin {
    ShownWin()
    {
        // The tests spin the loop: no start-up dialog in between.
        guitest::StopStartUpTimers();
        // A tip shown before the window's activation arrives would go
        // with it at once.
        EXPECT_TRUE(QTest::qWaitForWindowActive(win));
    }
    // The mouse over the middle of the resistor placed at p.
    void Over(TPoint p) { Sheet()->UpdateMouseStatus(Sheet()->m_vc->GridToScreen({p.x + 1, p.y})); }
    // The panel's text starts with a space that MouseHint's text does not have, which is why the
    // expected strings below read " Click to select".
    std::string Status() { return win->CirStatusPanel->text().toStdString(); }
};

// What a person reads on the tip.
std::string ShownTip()
{
    // The tip's text may carry markup and escaped characters. Passing it through a document gives
    // plain text with "\n" between lines, which can be compared with HoverTipText's result.
    QTextDocument text;
    text.setHtml(QToolTip::text());
    return text.toPlainText().toStdString();
}

// The expected tip is built by HoverTipText itself, so comparing with it shows that the tip is
// this component's; the layout is checked by the table test above. The result is copied into a
// std::string before the temporary it points into is gone.
std::string TipOf(CGuiDoc& doc, CCmp* cmp)
{
    return HoverTipText(cmp->GetFullName(), cmp->m_type->descr, doc.GetAllValues(cmp, 3, -1, 0)).c_str();
}

TEST_F(SheetHintsWin, OverAComponentTheSheetSaysClickToSelectAndShowsItsTip)
{
    WithProgram([] {
        // Of the window tests only this one compares the pointer with ui::CursorFor, so only this
        // one registers the program's cursors.
        RegisterProgramCursors();
        ShownWin w;
        CCmp* r = w.Resistor({2, 2});
        w.Over({2, 2});
        EXPECT_EQ(w.Status(), " Click to select");
        EXPECT_EQ(w.win->PaintBox->cursor(), ui::CursorFor(13));
        // The resistor is the sheet's only object, so its index is 0.
        EXPECT_EQ(w.Sheet()->m_hitObject, 0);
        // The tip comes up through the event loop, hence the wait. ASSERT leaves the lambda here,
        // because the text checks below mean nothing without a visible tip.
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(ShownTip(), TipOf(w.doc, r));
        // rfind with position 0 can match only at the start, so this asks whether the tip begins
        // with the name and "type=". It does not go through HoverTipText, unlike the line before.
        EXPECT_EQ(ShownTip().rfind(r->GetFullName().c_str() + std::string("\ntype="), 0), 0u);

        // Nothing under the mouse: the tip goes.
        w.Sheet()->UpdateMouseStatus(w.Sheet()->m_vc->GridToScreen({10, 8}));
        EXPECT_EQ(w.Status(), " Click to start selection");
        EXPECT_EQ(w.win->PaintBox->cursor(), ui::CursorFor(10));
        // -1 means that no object has a tip. The index changes at once, while the tip itself may
        // take a moment to vanish, so that check waits.
        EXPECT_EQ(w.Sheet()->m_hintObject, -1);
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    });
}

TEST_F(SheetHintsWin, NoTipWithShiftOrCtrlWithoutAComponentOrWithHintsOff)
{
    WithProgram([] {
        const struct {
            const char* name;
            bool shift, ctrl, noId, hintsOff;
        } cases[] = {
            {"shift", true, false, false, false},
            {"ctrl", false, true, false, false},
            {"id 0", false, false, true, false},
            {"hints off", false, false, false, true},
            {"all clear", false, false, false, false},
        };
        // Each row gets its own window and changes one condition. The last row changes none and
        // must show the tip, which proves that the setup can produce one and that the other rows
        // lack it for the reason they name.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ShownWin w;
            w.Resistor({2, 2});
            w.Sheet()->m_shift = c.shift;
            w.Sheet()->m_ctrl = c.ctrl;
            if (c.noId)
                w.Sheet()->GetPct(0)->m_id = 0;
            // A program-wide switch that outlives the window, so every row sets it. The last row
            // also leaves it on for the tests that follow.
            CirHints = !c.hintsOff;
            w.Over({2, 2});
            const bool shown = !c.shift && !c.ctrl && !c.noId && !c.hintsOff;
            EXPECT_EQ(w.Sheet()->m_hintObject, shown ? 0 : -1);
            if (shown)
                EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
            else
                EXPECT_FALSE(QToolTip::isVisible());
            // The tip would otherwise outlast this row's window and be visible when the next row
            // begins.
            HideTip();
        }
    });
}

TEST_F(SheetHintsWin, MovingOntoAnotherComponentReplacesTheTip)
{
    WithProgram([] {
        ShownWin w;
        CCmp* r1 = w.Resistor({2, 2});
        CCmp* r2 = w.Resistor({2, 6});
        w.Over({2, 2});
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
        const int first = w.Sheet()->m_hintObject;
        EXPECT_EQ(ShownTip(), TipOf(w.doc, r1));
        w.Over({2, 6});
        // Only a different, valid index is demanded, so the test does not depend on the order in
        // which the sheet keeps the two resistors.
        EXPECT_NE(w.Sheet()->m_hintObject, first);
        EXPECT_GE(w.Sheet()->m_hintObject, 0);
        // No wait here: the tip must still be up right after the move, with the new text already
        // in it.
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(ShownTip(), TipOf(w.doc, r2));
    });
}

// The tip's own timer: it goes by itself after 5 s (the platform's own
// time for a short tip is 10 s).
TEST_F(SheetHintsWin, TheTipStaysFiveSeconds)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({2, 2});
        w.Over({2, 2});
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
        QElapsedTimer shown;
        shown.start();
        // The limit of 9 s lies between the expected 5 s and the platform's 10 s, so a tip that
        // kept the platform's time would fail here.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 9000));
        // The clock starts only once the wait above has noticed the tip, a little after it
        // appeared, so slightly less than 5000 ms can be measured.
        EXPECT_GE(shown.elapsed(), 4500);
    });
}

}  // namespace sheet_hints_test
