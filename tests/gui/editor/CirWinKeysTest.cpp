/*
 * Sends key presses to a shown schematic window and checks what they do to the sheet, the cursor,
 * the undo count and the painted pixels. Each test builds its own window with a fixed view and
 * cursor, so grid points and pixels can be written as plain numbers. The first tests let the keys
 * edit; the last one marks an analysis as running and expects the same kinds of keys to be
 * refused.
 */
#include "CirWin.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "PaintBox.h"
#include "Pct.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QtColor.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "VC.h"
#include "Wire.h"

#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class CFreqThread;

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_win_keys_test {

using guitest::Rgb;
using guitest::WithProgram;
using pcttest::Text;

class CirWinKeys : public pcttest::DefaultPreferences {
protected:
    // Runs even after a failed assertion, so a flag left true does not outlast its test.
    void TearDown() override { m_script_running = false; }
};

// A document with a shown schematic window of its own; the cursor at
// (2, 2) facing right, grid point (0, 0) at pixel (0, 0), 32 pixels a
// step.
struct ShownWin : pcttest::ShownWin {
    ShownWin()
    {
        CVC& vc = *Sheet()->m_vc;
        vc.m_size = 32;
        // The centre is in grid steps: half the width divided by 32 pixels a step. A box 640
        // pixels wide gives 10, which puts grid column 0 at 320 - 10 * 32 = pixel 0.
        vc.m_center_x = win->PaintBox->width() / 64.0;
        vc.m_center_y = win->PaintBox->height() / 64.0;
        Sheet()->m_curs->m_p = {2, 2};
        Sheet()->m_curs->m_dir = 0;
        // Redrawn after the view and the cursor are set, because the tests compare pixels of the
        // picture.
        win->DrawCir();
    }
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* to = nullptr)
    {
        QTest::keyClick(to ? to : win->PaintBox, Qt::Key(key), mods);
    }
    std::string Status() { return win->CirStatusPanel->text().toStdString(); }
    bool Highlighted() { return win->CirStatusPanel->palette().color(QPalette::Window) == QColor(255, 255, 0); }
};

// Lists the wires in the order of m_list, unsorted, so an expected text such as "2,2-5,2 5,2-5,3"
// also fixes that order. Other pictures are skipped by the cast.
std::string Wires(CSheet* sheet)
{
    std::string s;
    for (CPct* p : sheet->m_pcts->m_list)
        if (auto* w = dynamic_cast<CWire*>(p))
            s += (s.empty() ? "" : " ") + Text(w->m_p) + "-" + Text(w->m_p1);
    return s;
}

TEST_F(CirWinKeys, AResistorIsPickedByItsLetterAndPlacedWithEnter)
{
    WithProgram([] {
        ShownWin w;
        w.Press(Qt::Key_R);
        ASSERT_NE(w.Sheet()->m_curs->m_elem, nullptr);
        w.Press(Qt::Key_Return);
        EXPECT_EQ(w.Sheet()->m_curs->m_elem, nullptr);
        ASSERT_EQ(w.Sheet()->m_pcts->GetCount(PCT_CMP, -1), 1);
        CPct* r = w.Sheet()->GetPct(0);
        ASSERT_NE(r->m_cmp, nullptr);
        EXPECT_EQ(std::string(r->m_cmp->m_type->id), "R_R");
        EXPECT_EQ(Text(r->m_p), "2,2");
        // Placing has to add the component to the document's list as well as its symbol to the
        // sheet; the symbol's id links the two.
        EXPECT_NE(w.doc.m_doc->m_cmps->GetCmp(r->m_id), nullptr);
        // Drawn selected into the picture: the lead from its first pin.
        EXPECT_EQ(w.GridPixel({2, 2}, 4, 0), Rgb(CirSelColor));
        EXPECT_EQ(w.doc.m_undoCount, 1);
    });
}

// Space takes the tool to wire mode; the arrows reach the sheet whichever
// control has the key, the tab bar and the scroll bars included.
TEST_F(CirWinKeys, ArrowKeysDrawAWireInWireMode)
{
    WithProgram([] {
        ShownWin w;
        // Sampled before any wire exists, to show later that the wire really changed this pixel.
        const QRgb background = w.GridPixel({3, 2}, 0, 0);
        w.Press(Qt::Key_Space);
        EXPECT_EQ(w.Sheet()->m_curs->m_mode, 1);
        for (QWidget* to : {static_cast<QWidget*>(w.win->PaintBox), static_cast<QWidget*>(w.win->SheetTabControl),
                            static_cast<QWidget*>(w.win->HorScrollBar)})
            w.Press(Qt::Key_Right, Qt::NoModifier, to);
        EXPECT_EQ(Wires(w.Sheet()), "2,2-5,2");
        EXPECT_EQ(Text(w.Sheet()->m_curs->m_p), "5,2");
        // Three steps in one direction lengthen a single wire and count as one undo step.
        EXPECT_EQ(w.doc.m_undoCount, 1);
        EXPECT_EQ(w.GridPixel({3, 2}), Rgb(CirSelColor));
        EXPECT_NE(w.GridPixel({3, 2}), background);
        w.Press(Qt::Key_Down);
        w.Press(Qt::Key_Down);
        // Two presses of Down yield only one step of wire, from 5,2 to 5,3.
        EXPECT_EQ(Wires(w.Sheet()), "2,2-5,2 5,2-5,3");
        // Sixteen pixels below the corner is the middle of the new 32 pixel step.
        EXPECT_EQ(w.GridPixel({5, 2}, 0, 16), Rgb(CirSelColor));
        EXPECT_EQ(w.doc.m_undoCount, 2);
    });
}

// A (fake) analysis runs: each key that would change the sheet says so,
// highlighted, and changes nothing; in wire mode the cursor still moves.
TEST_F(CirWinKeys, WhileAnAnalysisRunsChangingKeysAreRefused)
{
    WithProgram([] {
        const struct {
            const char* what;
            std::function<void(ShownWin&)> setUp;
            int key;
            Qt::KeyboardModifiers mods;
            // Where the cursor must stand after the key; it differs from the start only in the two
            // wire mode cases.
            const char* cursor;
        } cases[] = {
            {"pad plus on a symbol", [](ShownWin& w) { w.Sheet()->GetPct(0)->m_selected = true; }, Qt::Key_Plus,
             Qt::KeypadModifier, "2,2"},
            {"pad minus while placing", [](ShownWin& w) { w.Sheet()->m_curs->SetElem("R_VCR"); }, Qt::Key_Minus,
             Qt::KeypadModifier, "2,2"},
            {"wire step", [](ShownWin& w) { w.Sheet()->m_curs->m_mode = 1; }, Qt::Key_Right, Qt::NoModifier,
             "3,2"},
            {"lengthening the selected wire",
             [](ShownWin& w) {
                 w.Sheet()->m_curs->m_mode = 1;
                 // The cursor stands on the far end of the wire from 10,2 to 12,2, so a step right
                 // would lengthen it.
                 w.Sheet()->m_curs->m_p = {12, 2};
                 w.Sheet()->GetPct(1)->m_selected = true;
             },
             Qt::Key_Right, Qt::NoModifier, "13,2"},
            {"moving the selection",
             [](ShownWin& w) {
                 CCurs& c = *w.Sheet()->m_curs;
                 w.Sheet()->GetPct(0)->m_selected = true;
                 c.m_keep_sel_frame = true;
                 // The kept frame from 6,3 to 9,5 encloses the symbol's point at 7,4.
                 c.m_sel_p0 = {6, 3};
                 c.m_sel_p1 = {9, 5};
             },
             Qt::Key_Right, Qt::NoModifier, "2,2"},
            {"placing", [](ShownWin& w) { w.Sheet()->m_curs->SetElem("C_C"); }, Qt::Key_Return, Qt::NoModifier,
             "2,2"},
            {"ground", [](ShownWin&) {}, Qt::Key_G, Qt::NoModifier, "2,2"},
            {"junction dot", [](ShownWin&) {}, Qt::Key_Delete, Qt::NoModifier, "2,2"},
            {"net label", [](ShownWin&) {}, Qt::Key_Return, Qt::NoModifier, "2,2"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ShownWin w;
            CCmp* r = w.doc.m_doc->m_cmps->AddCmp("R_VCR");
            w.Sheet()->m_pcts->AddPct(pcttest::Symbol(r, {7, 4}));
            w.Sheet()->m_pcts->AddPct(new CWire({10, 2}, {12, 2}));
            // Runs after both pictures are added, since the cases reach the symbol as GetPct(0)
            // and the wire as GetPct(1), and before the analysis is marked as running.
            c.setUp(w);
            const std::string before = Wires(w.Sheet()) + " " + Text(w.Sheet()->GetPct(0)->m_p);
            const int view = r->m_view;
            w.doc.m_freqThread = guitest::IdleThread<CFreqThread>(w.doc);
            guitest::ModalRecorder none;
            w.Press(c.key, c.mods);
            // Cleared right after the key, before the checks and before the window and its
            // document go away.
            w.doc.m_freqThread = nullptr;
            EXPECT_EQ(w.Status(), std::string(" ") + kNotWhileRunning);
            EXPECT_TRUE(w.Highlighted());
            // The refusal belongs in the status line alone; no dialog may appear.
            EXPECT_TRUE(none.Shown().empty());
            // The text compared below names just the wires and the first symbol, so an added
            // ground or component would show only in this count.
            EXPECT_EQ(w.Sheet()->m_pcts->GetSize(), 2);
            EXPECT_EQ(Wires(w.Sheet()) + " " + Text(w.Sheet()->GetPct(0)->m_p), before);
            // A changed view would leave the position the same, so it is compared separately.
            EXPECT_EQ(r->m_view, view);
            EXPECT_EQ(w.doc.m_undoCount, 0);
            EXPECT_EQ(Text(w.Sheet()->m_curs->m_p), c.cursor);
        }
    });
}

}  // namespace cir_win_keys_test
