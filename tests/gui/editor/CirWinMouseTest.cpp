#include "CirWin.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "ElemWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "PaintBox.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QtColor.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "Tran.h"
#include "VC.h"
#include "Wire.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class CFreqThread;

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_win_mouse_test {

using guitest::Rgb;
using guitest::WithProgram;
using pcttest::Text;

class CirWinMouse : public pcttest::DefaultPreferences {
protected:
    void TearDown() override { m_script_running = false; }
};

struct ShownWin : pcttest::ShownWin {
    QWidget* box = win->PaintBox;
    // Some tests spin the loop: no start-up dialog in between.
    ShownWin() { guitest::StopStartUpTimers(); }
    QPoint At(int gx, int gy, int dx = 0, int dy = 0)
    {
        const TPoint p = Sheet()->m_vc->GridToScreen({gx, gy});
        return {p.x + dx, p.y + dy};
    }
    // Moves with the left button held, and without a button.
    void Drag(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { Move(p, Qt::LeftButton, mods); }
    void Hover(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { Move(p, Qt::NoButton, mods); }
    void Move(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), box->mapToGlobal(QPointF(p)), Qt::NoButton, buttons, mods);
        QApplication::sendEvent(box, &e);
    }
    // Pixels where the overlay shows over the kept picture.
    int OverlayPixels()
    {
        const QImage shown = win->PaintBox->Composed(box->rect());
        const QImage& kept = win->PaintBox->Image();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += shown.pixel(x, y) != kept.pixel(x, y);
        return n;
    }
    QRgb Composed(QPoint p) { return win->PaintBox->Composed(box->rect()).pixel(p) & 0xFFFFFFu; }
    QRgb Kept(QPoint p) { return win->PaintBox->Image().pixel(p) & 0xFFFFFFu; }
    int Presses()
    {
        const auto& calls = Sheet()->m_calls.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "OnLButtonDown"));
    }
};

// Whether a run could take the store's lock now, between two events.
bool RunLockFree(CGuiDoc& doc)
{
    std::atomic<bool> taken{false};
    std::thread run([&] {
        doc.m_doc->m_tran->Lock();
        taken = true;
        doc.m_doc->m_tran->Unlock();
    });
    const bool free = QTest::qWaitFor([&] { return taken.load(); });
    if (!free)
        QTest::mouseRelease(QApplication::focusWidget(), Qt::LeftButton);
    run.join();
    return free;
}

std::vector<std::string> WireTexts(CSheet* sheet)
{
    std::vector<std::string> v;
    for (CPct* p : sheet->m_pcts->m_list)
        if (p->GetPctType() == PCT_WIRE)
            v.push_back(Text(p->m_p) + "-" + Text(static_cast<CWire*>(p)->m_p1));
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(CirWinMouse, AWireIsDrawnWithTheMouse)
{
    WithProgram([] {
        ShownWin w;
        ASSERT_TRUE(w.win->SetCirCursMode(true, 1, nullptr));
        QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(-3, 1));
        w.Drag(w.At(0, 1));
        w.Drag(w.At(2, 3));
        // The band is overlay only: the kept picture has no wire yet.
        EXPECT_EQ(w.Kept(w.At(-1, 1, 16, 0)), Rgb(CirBckColor));
        EXPECT_NE(w.Composed(w.At(-1, 1, 16, 0)), Rgb(CirBckColor));
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(2, 3));
        EXPECT_EQ(WireTexts(w.Sheet()), (std::vector<std::string>{"-3,1-2,1", "2,1-2,3"}));
        EXPECT_NE(w.Kept(w.At(-1, 1, 16, 0)), Rgb(CirBckColor));
        EXPECT_EQ(w.Sheet()->m_mouseMode, 0);
    });
}

TEST_F(CirWinMouse, ARectangleSelectsAndAPressInsideDragsTheSelection)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({1, 1});  // body between its pins (1,1) and (3,1)
        QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(0, -1));
        w.Drag(w.At(2, 1));
        w.Drag(w.At(4, 3));
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(4, 3));
        CPct* r1 = w.Sheet()->GetPct(0);
        EXPECT_TRUE(r1->m_selected);
        EXPECT_TRUE(w.Sheet()->m_curs->m_keep_sel_frame);

        QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(4, 3));
        w.Drag(w.At(5, 3));
        w.Drag(w.At(6, 5));
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(6, 5));
        EXPECT_EQ(Text(w.Sheet()->GetPct(0)->m_p), "3,3");
        EXPECT_EQ(w.doc.m_undoCount, 1);
    });
}

// Qt delivers a double click as press, release, double click, release.
TEST_F(CirWinMouse, ADoubleClickOnASymbolOpensItsComponentOnce)
{
    WithProgram([] {
        ShownWin w;
        CCmp* r1 = w.Resistor({1, 1});
        ASSERT_NE(ElemWinForm, nullptr);
        ElemWinForm->m_calls.Clear();
        w.Sheet()->m_calls.Clear();
        const QPoint p = w.At(2, 1);
        QTest::mousePress(w.box, Qt::LeftButton, {}, p);
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, p);
        QTest::mouseDClick(w.box, Qt::LeftButton, {}, p);
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, p);
        const auto& calls = ElemWinForm->m_calls.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "EditElemWin " + std::to_string(r1->m_id)), 1);
        EXPECT_EQ(w.Presses(), 1);
        EXPECT_FALSE(w.win->m_left_down);
    });
}

// Mid-drag the sheet is unchanged and the copy with its rubber bands is
// the overlay alone.
TEST_F(CirWinMouse, AGrabInMidDragShowsTheCopyAndTheBandsOverTheUnchangedSheet)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({1, 1});
        auto* wire = new CWire({3, 1}, {6, 1});
        w.Sheet()->m_pcts->AddPct(wire);
        w.Sheet()->m_pcts->ArrangePcts();
        w.win->DrawCir();
        // Select R1 alone, then drag it down with Shift.
        QTest::mouseClick(w.box, Qt::LeftButton, {}, w.At(2, 1));
        ASSERT_TRUE(w.Sheet()->GetPct(0)->m_selected);
        // The window takes Shift from moves and keys, not from the press.
        w.Hover(w.At(2, 1), Qt::ShiftModifier);
        QTest::mousePress(w.box, Qt::LeftButton, Qt::ShiftModifier, w.At(2, 1));
        w.Drag(w.At(2, 2), Qt::ShiftModifier);
        w.Drag(w.At(2, 4), Qt::ShiftModifier);
        ASSERT_TRUE(w.Sheet()->m_rubberDrag);
        ASSERT_EQ(w.Sheet()->m_mouseMode, 5);
        const QImage shot = w.win->PaintBox->Composed(w.box->rect());
        const std::string path = (std::filesystem::path(::testing::TempDir()) / "cirwin_mouse_drag.png").string();
        EXPECT_TRUE(shot.save(QString::fromStdString(path)));
        const auto at = [&](QPoint p) { return shot.pixel(p) & 0xFFFFFFu; };
        const QRgb bck = Rgb(CirBckColor);
        // The sheet: R1's lead and the wire where they were.
        EXPECT_NE(w.Kept(w.At(3, 1, -3, 0)), bck);
        EXPECT_NE(at(w.At(3, 1, -3, 0)), bck);
        EXPECT_EQ(w.Kept(w.At(3, 4, -3, 0)), bck);
        // The copy three steps lower, and the band from its pin up to the
        // wire's far end along the way.
        EXPECT_NE(at(w.At(3, 4, -3, 0)), bck);
        int band = 0;
        for (int x = w.At(3, 4).x(); x < w.At(6, 1).x(); ++x)
            for (int y = w.At(6, 1).y(); y <= w.At(3, 4).y(); ++y)
                band += at({x, y}) != bck && w.Kept({x, y}) == bck;
        EXPECT_GT(band, 20);
        EXPECT_EQ(Text(w.Sheet()->GetPct(0)->m_p), "1,1");
        QTest::mouseRelease(w.box, Qt::LeftButton, Qt::ShiftModifier, w.At(2, 4));
        EXPECT_EQ(Text(w.Sheet()->GetPct(0)->m_p), "1,4");
    });
}

// The release of a gesture may never come: the button went up outside,
// the focus went elsewhere, the window was hidden. The gesture then ends
// as Esc ends it: no drag left, nothing moved.
TEST_F(CirWinMouse, AGestureWithoutItsReleaseEndsAsEscEndsIt)
{
    WithProgram([] {
        const struct {
            const char* way;
            Qt::KeyboardModifiers mods;
        } cases[] = {{"move without button", Qt::NoModifier},
                     {"focus lost", Qt::NoModifier},
                     {"hidden", Qt::NoModifier},
                     {"focus lost", Qt::ShiftModifier}};
        for (const auto& c : cases) {
            const char* way = c.way;
            SCOPED_TRACE(std::string(way) + (c.mods ? " with rubber bands" : ""));
            ShownWin w;
            auto* other = new QLineEdit(w.win);
            w.Resistor({1, 1});
            // Two wires at R1's right pin: a rubber-band drag adds a third.
            w.Sheet()->m_pcts->AddPct(new CWire({3, 1}, {6, 1}));
            w.Sheet()->m_pcts->AddPct(new CWire({3, 1}, {3, 4}));
            w.Sheet()->m_pcts->ArrangePcts();
            QTest::mouseClick(w.box, Qt::LeftButton, {}, w.At(2, 1));
            w.Hover(w.At(2, 1), c.mods);
            QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(2, 1));
            w.Drag(w.At(4, 3), c.mods);
            ASSERT_EQ(w.Sheet()->m_mouseMode, 5);
            EXPECT_EQ(WireTexts(w.Sheet()).size(), c.mods ? 3u : 2u);
            ASSERT_NE(w.Sheet()->m_curs->m_drag_pcts, nullptr);
            const std::string w0(way);
            if (w0 == "move without button") {
                w.Hover(w.At(5, 3));
            } else if (w0 == "focus lost") {
                other->setFocus(Qt::OtherFocusReason);
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QApplication::sendEvent(w.box, &out);
            } else {
                w.win->hide();
            }
            EXPECT_FALSE(w.win->m_left_down);
            EXPECT_EQ(w.Sheet()->m_mouseMode, 0);
            EXPECT_EQ(w.Sheet()->m_curs->m_drag_pcts, nullptr);
            EXPECT_EQ(Text(w.Sheet()->GetPct(0)->m_p), "1,1");
            EXPECT_EQ(WireTexts(w.Sheet()), (std::vector<std::string>{"3,1-3,4", "3,1-6,1"}));
            // A release that comes late changes nothing either.
            QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(4, 3));
            EXPECT_EQ(Text(w.Sheet()->GetPct(0)->m_p), "1,1");
            EXPECT_EQ(w.doc.m_undoCount, 0);
        }
    });
}

TEST_F(CirWinMouse, WhileAnAnalysisRunsGesturesAreRefusedInTheStatusLine)
{
    WithProgram([] {
        ShownWin w;
        w.Resistor({1, 1});
        QTest::mouseClick(w.box, Qt::LeftButton, {}, w.At(2, 1));
        w.doc.m_freqThread = guitest::IdleThread<CFreqThread>(w.doc);
        QLabel* status = w.win->CirStatusPanel;
        const QColor yellow(255, 255, 0);

        // A drag of the selection: refused at its first grid step, and the
        // refusal stays after the release.
        QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(2, 1));
        w.Drag(w.At(4, 3));
        EXPECT_EQ(status->text().trimmed().toStdString(), kNotWhileRunning);
        EXPECT_EQ(status->palette().color(QPalette::Window), yellow);
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(4, 3));
        EXPECT_EQ(status->text().trimmed().toStdString(), kNotWhileRunning);
        EXPECT_EQ(Text(w.Sheet()->GetPct(0)->m_p), "1,1");
        EXPECT_EQ(w.Sheet()->m_curs->m_drag_pcts, nullptr);

        // A wire: refused at the press, the cursor still shown and turned.
        w.doc.m_freqThread = nullptr;
        ASSERT_TRUE(w.win->SetCirCursMode(true, 1, nullptr));
        w.doc.m_freqThread = guitest::IdleThread<CFreqThread>(w.doc);
        status->setText(QString());
        w.Sheet()->m_curs->m_p = {2, 2};
        w.Sheet()->m_curs->m_dir = 3;
        QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(2, 2, 8, 0));
        EXPECT_EQ(status->text().trimmed().toStdString(), kNotWhileRunning);
        EXPECT_EQ(w.Sheet()->m_curs->m_dir, 0);
        EXPECT_FALSE(w.Sheet()->m_curs->m_line_started);
        EXPECT_GT(w.OverlayPixels(), 0);
        w.Drag(w.At(5, 2));
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(5, 2));
        EXPECT_TRUE(WireTexts(w.Sheet()).empty());
        w.doc.m_freqThread = nullptr;
        EXPECT_EQ(w.doc.m_undoCount, 0);
    });
}

// A gesture spans many events; a run must be able to store its points
// between any two of them.
TEST_F(CirWinMouse, NoRunLockIsHeldBetweenTheEventsOfAGesture)
{
    WithProgram([] {
        ShownWin w;
        CCmp* r1 = w.Resistor({1, 1});
        QTest::mousePress(w.box, Qt::LeftButton, {}, w.At(2, 1));
        EXPECT_TRUE(RunLockFree(w.doc));
        w.Drag(w.At(3, 2));
        EXPECT_TRUE(RunLockFree(w.doc));
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(3, 2));
        EXPECT_TRUE(RunLockFree(w.doc));
        QTest::mouseDClick(w.box, Qt::LeftButton, {}, w.At(3, 2));
        EXPECT_TRUE(RunLockFree(w.doc));
        QTest::mouseRelease(w.box, Qt::LeftButton, {}, w.At(3, 2));
        EXPECT_TRUE(ElemWinForm->m_calls.Has("EditElemWin " + std::to_string(r1->m_id)));
    });
}

}  // namespace cir_win_mouse_test
