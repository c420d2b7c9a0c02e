/*
 * Drives schematic windows with synthetic clicks, keys and wheel notches, and compares the
 * resulting view, caption, window placement and pixels with worked-out values. Each test hands a
 * lambda to WithProgram, gets a window from ShownWin, from a new document or from the buck
 * converter example, sets the view's fields directly and lets DrawCir bring the picture into line
 * before reading it. Image() gives the stored picture without the cursor mark, while Composed()
 * and grab() give what the user sees with it. Preferences and the script flag are globals shared
 * by the tests, so the fixture's TearDown sets them back. Where a command opens a modal dialog, a
 * handler must be in place before the command is triggered, because the trigger returns only after
 * the dialog has been answered.
 */
#include "CirWin.h"

#include "Action.h"
#include "Clipboard.h"
#include "Print.h"

#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Element.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "HelpWin.h"
#include "Main.h"
#include "PaintBox.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QtColor.h"
#include "Screens.h"
#include "Sheet.h"
#include "Sheets.h"
#include "ShownWin.h"
#include "VC.h"
#include "WinSettings.h"
#include "Wire.h"
#include "xml.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_win_test {

using guitest::Rgb;
using guitest::WithProgram;

class CirWin : public pcttest::DefaultPreferences {
protected:
    // Runs after a failed test too. The tests write globals such as CirWheel, CirShowGrid and
    // DocShowFullPath and do not restore them themselves, so without this one test's settings
    // would reach the next.
    void TearDown() override
    {
        m_script_running = false;
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
    }
};

// A document with a shown schematic window of its own, floating.
using pcttest::ShownWin;

// A wheel notch (120 up, -120 down) at the widget's centre; whether it
// was taken.
bool Wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods)
{
    // The centre is chosen with care: zooming about another point would shift the view and spoil
    // the checks on m_center_x and m_center_y. sendEvent delivers at once, so the accepted flag
    // can be read on the next line.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

TEST_F(CirWin, TheGridAppearsFromPitch13AtTheViewsGridPoints)
{
    // A failed ASSERT returns from the lambda alone, not from the test body around it, so the
    // checks belong inside the lambda and nothing that depends on them may follow it.
    WithProgram([] {
        CirShowGrid = true;
        CirBckColor = 0xFFFFFF;
        CirGridColor = 0x0000FF;
        // Pitches 12 and 13 sit on either side of the limit at which dots appear. The fractional
        // centres check that dots follow the view's own conversion instead of landing only where
        // the centre is a whole grid point.
        const struct {
            int pitch;
            double centre;
            bool grid;
        } cases[] = {{12, 0, false}, {13, 0, true}, {16, -0.25, true}, {20, 0.5, true}};
        ShownWin w;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pitch);
            w.View().m_size = c.pitch;
            w.View().m_center_x = c.centre;
            w.View().m_center_y = c.centre;
            w.win->DrawCir();
            const QImage& image = w.win->PaintBox->Image();
            // Counts grid-coloured pixels over the whole picture. The sheet is empty and the
            // cursor mark is not in Image(), so each match is a grid dot; the mask drops the alpha
            // byte before the comparison.
            int dots = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dots += (image.pixel(x, y) & 0xFFFFFFu) == Rgb(CirGridColor);
            if (!c.grid) {
                EXPECT_EQ(dots, 0);
                continue;
            }
            // Walks the grid points the view reports as visible and counts them in the inner
            // loop's step. Both bounds are inclusive, so a rectangle from 0 to 20 by 0 to 10 gives
            // 21 * 11 = 231 points.
            const TRect g = w.View().m_grid_rect;
            int inside = 0;
            for (int y = g.top; y <= g.bottom; ++y)
                for (int x = g.left; x <= g.right; ++x, ++inside)
                    ASSERT_EQ(w.Pixel(w.View().GridToScreen({x, y})), Rgb(CirGridColor)) << x << "," << y;
            // Nothing between the points; the partly shown rows and
            // columns at the edges have theirs too.
            EXPECT_GE(dots, inside);
            // Allows one more ring of dots around the counted points. For a rectangle 20 wide and
            // 10 high that ring has 2 * (20 + 10) + 8 = 68 dots, and the bound leaves room for
            // fewer than 76. Dots drawn at half steps or as lines would go far beyond it.
            EXPECT_LT(dots, inside + 2 * (g.right - g.left + g.bottom - g.top + 8));
        }
        // A quarter step right of (and below) the centre pixel at -0.25.
        w.View().m_size = 16;
        // With the centre at -0.25, grid point 0 lies 0.25 * 16 = 4 pixels right of and below the
        // middle pixel. The middle itself must then be background, which shows that the fraction
        // is not rounded away.
        w.View().m_center_x = w.View().m_center_y = -0.25;
        w.win->DrawCir();
        const TPoint mid = w.View().m_screen_center;
        EXPECT_EQ(w.Pixel({mid.x + 4, mid.y + 4}), Rgb(CirGridColor));
        EXPECT_EQ(w.Pixel(mid), Rgb(CirBckColor));
    });
}

TEST_F(CirWin, TheWheelDoesWhatThePreferencesSay)
{
    WithProgram([] {
        // The values give each modifier its own action, as the cases bear out: 1 zooms, 2 moves
        // the view sideways, 3 moves it up or down and 0 does nothing. A notch moves the view by
        // two grid steps.
        CirWheel = 1;
        CirWheelCtrl = 2;
        CirWheelShift = 3;
        CirWheelCtrlShift = 0;
        const struct {
            Qt::KeyboardModifiers mods;
            bool invert;
            int delta;
            int zoom;  // 1 in, -1 out
            double dx, dy;
        } cases[] = {
            {Qt::NoModifier, false, -120, 1, 0, 0},
            {Qt::NoModifier, false, 120, -1, 0, 0},
            {Qt::NoModifier, true, -120, -1, 0, 0},
            {Qt::NoModifier, true, 120, 1, 0, 0},
            {Qt::ControlModifier, false, -120, 0, -2, 0},
            {Qt::ControlModifier, false, 120, 0, 2, 0},
            {Qt::ShiftModifier, false, -120, 0, 0, 2},
            {Qt::ShiftModifier, false, 120, 0, 0, -2},
            {Qt::ControlModifier | Qt::ShiftModifier, false, -120, 0, 0, 0},
        };
        ShownWin w;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.mods) << " " << c.delta << " " << c.invert);
            // Each case starts from pitch 32 and centre 0, so the expected numbers are plain
            // offsets and no case depends on the one before it.
            CirWheelInvertZoom = c.invert;
            w.View().m_size = 32;
            w.View().m_center_x = w.View().m_center_y = 0;
            w.win->DrawCir();
            // The event must be taken even for the action 0, where nothing moves: the drawing area
            // claims the wheel whatever the preference says.
            EXPECT_TRUE(Wheel(w.win->PaintBox, c.delta, c.mods));
            // Zooming about the box's centre keeps the centre.
            EXPECT_NEAR(w.View().m_center_x, c.dx, 1e-9);
            EXPECT_NEAR(w.View().m_center_y, c.dy, 1e-9);
            const int zoomed = w.View().m_size - 32;
            // Reduces the change of pitch to its sign, so the test fixes the direction of the zoom
            // and leaves its factor free. A pitch that grows from 32 gives 1, one that shrinks
            // gives -1.
            EXPECT_EQ((zoomed > 0) - (zoomed < 0), c.zoom);
        }
        // Over the rest of the window the wheel is left to others.
        w.View().m_size = 32;
        EXPECT_FALSE(Wheel(w.win->TopPanel, -120, Qt::NoModifier));
        EXPECT_FALSE(Wheel(w.win->CirStatusPanel, -120, Qt::NoModifier));
        EXPECT_EQ(w.View().m_size, 32);
    });
}

TEST_F(CirWin, ScrollBarsFollowTheExtentAndTheView)
{
    WithProgram([] {
        ShownWin w;
        // The bar spans the centres from half a window before the extent to half a window after
        // it, in thousandths. At pitch 10 a 400 pixel window is 40 steps wide, so extent 0 to 20
        // allows centres -20 to 40, and centre 10 gives 30 / 60 = 500. In the last case the range
        // is -15.5 to 17.5, and 16 / 33 rounds to 485.
        const struct {
            TRect extent;
            int pitch;
            double cx, cy;
            int hor, vert;
        } cases[] = {
            // Centred; just right of and below the window; just left of and
            // above it; rounded.
            {{0, 0, 20, 10}, 10, 10, 5, 500, 500},
            {{0, 0, 20, 10}, 10, -20, -15, 0, 0},
            {{0, 0, 20, 10}, 10, 40, 25, 1000, 1000},
            {{-3, -2, 5, 4}, 16, 0.5, 0, 485, 460},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.hor);
            CVC& vc = w.View();
            vc.m_size = c.pitch;
            vc.m_center_x = c.cx;
            vc.m_center_y = c.cy;
            // Gives the view a made-up 400 by 300 window so that the expected values do not hang
            // on the real size of the paint box. It has to come before SetCirScrollBars, which
            // works from the view and the extent.
            vc.UpdateVC({0, 0, 400, 300});
            w.Sheet()->m_extent = c.extent;
            w.win->SetCirScrollBars();
            EXPECT_EQ(w.win->HorScrollBar->value(), c.hor);
            EXPECT_EQ(w.win->VertScrollBar->value(), c.vert);
        }
        // Dragging the thumb puts the centre where the bar says and leaves
        // the thumb where it is.
        const struct {
            bool horizontal;
            int position;
            double centre;
        } drags[] = {{true, 250, -5}, {true, 500, 10}, {false, 750, 15}, {false, 0, -15}};
        for (const auto& d : drags) {
            SCOPED_TRACE(d.position);
            CVC& vc = w.View();
            vc.m_size = 10;
            // Centre 99 is none of the expected results, so a drag that did nothing cannot pass.
            // Holding the slider down makes the position change count as the user's drag.
            vc.m_center_x = vc.m_center_y = 99;
            vc.UpdateVC({0, 0, 400, 300});
            w.Sheet()->m_extent = {0, 0, 20, 10};
            QScrollBar* bar = d.horizontal ? w.win->HorScrollBar : w.win->VertScrollBar;
            bar->setSliderDown(true);
            bar->setSliderPosition(d.position);
            EXPECT_DOUBLE_EQ(d.horizontal ? vc.m_center_x : vc.m_center_y, d.centre);
            EXPECT_EQ(bar->value(), d.position);
            bar->setSliderDown(false);
        }
        // Arrows step a grid step, the groove a quarter of the window; the
        // jumps to the ends do nothing.
        w.win->DrawCir();
        // The drags left a made-up window size in the view, so DrawCir runs first to return it to
        // the real paint box. A quarter is then counted in grid steps: 400 pixels at pitch 10
        // would be 10 steps. No rounding is expected, hence the fraction.
        const double quarter = 0.25 * w.win->PaintBox->width() / w.View().m_size;
        const struct {
            QAbstractSlider::SliderAction action;
            double dx;
        } steps[] = {{QAbstractSlider::SliderSingleStepAdd, 1},
                     {QAbstractSlider::SliderSingleStepSub, -1},
                     {QAbstractSlider::SliderPageStepAdd, quarter},
                     {QAbstractSlider::SliderPageStepSub, -quarter},
                     {QAbstractSlider::SliderToMaximum, 0},
                     {QAbstractSlider::SliderToMinimum, 0}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.action);
            // Steps add up from one action to the next, so each is measured from the centre just
            // before it.
            const double before = w.View().m_center_x;
            w.win->HorScrollBar->triggerAction(s.action);
            EXPECT_DOUBLE_EQ(w.View().m_center_x, before + s.dx);
        }
    });
}

TEST_F(CirWin, ATabMakesItsSheetActive)
{
    WithProgram([] {
        ShownWin w;
        w.doc.m_sheets->AddSheet("Two");
        // The click order below relies on this start: going to tab 1 and then to tab 0 makes each
        // click a real change, for the left button and again for the right.
        w.doc.m_sheets->m_active = 0;
        w.win->UpdateSheetTab();
        QTabBar* tabs = w.win->findChild<QTabBar*>("SheetTabControl");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Sheet1");
        EXPECT_EQ(tabs->tabText(1), "Two");
        EXPECT_EQ(tabs->currentIndex(), 0);
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            SCOPED_TRACE(button);
            for (int i : {1, 0}) {
                CSheet* sheet = w.doc.m_sheets->GetSheet(i);
                // Plants a view one pixel in size. Its right edge can equal the paint box's width
                // afterwards only if the click also drew the sheet, not merely marked it active.
                sheet->m_vc->UpdateVC({0, 0, 1, 1});
                QTest::mouseClick(tabs, button, {}, tabs->tabRect(i).center());
                EXPECT_EQ(w.doc.m_sheets->m_active, i);
                // Drawn: its view took the paint box.
                EXPECT_EQ(sheet->m_vc->m_screen_rect.right, w.win->PaintBox->width());
            }
        }
    });
}

TEST_F(CirWin, TheCaptionNamesTheDocumentAndItsState)
{
    WithProgram([] {
        ShownWin w;
        w.doc.m_doc->m_doc_name = "amp";
        // The full path is shown only when it is asked for and the document has a file; the last
        // case asks for it without a file and gets the name. The leading space is part of the
        // expected caption.
        const struct {
            const char* file;
            bool fullPath, modified, encrypted;
            const char* caption;
        } cases[] = {
            {"", false, false, false, " amp - Schematic"},
            {"", false, true, false, " amp - Schematic (modified)"},
            {"", false, false, true, " amp - Schematic (encrypted)"},
            {"", false, true, true, " amp - Schematic (encrypted + modified)"},
            {"/data/amp.zq9", false, false, false, " amp - Schematic"},
            {"/data/amp.zq9", true, true, false, " /data/amp.zq9 - Schematic (modified)"},
            {"", true, false, false, " amp - Schematic"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            w.doc.m_doc->m_doc_file = c.file;
            DocShowFullPath = c.fullPath;
            w.doc.m_modified = c.modified;
            w.doc.m_encrypted = c.encrypted;
            w.win->SetCaption();
            EXPECT_EQ(w.win->Caption().toStdString(), c.caption);
        }
    });
}

TEST_F(CirWin, FloatingAndDockingKeepTheDocumentAndTheirPlaces)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // A single monitor of known size makes the centred position at the end predictable,
        // whatever screen the test runs on.
        ui::SetMonitorsForTest({TRect{0, 0, 1600, 1000}});
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        CWinSettings* settings = doc->m_cirSettings;
        settings->m_floatLeft = 100;
        settings->m_floatTop = 120;
        settings->m_floatWidth = 700;
        settings->m_floatHeight = 450;
        // Switching between docked and floating replaces the form by a new one instead of moving
        // it. A QPointer turns null when its form is destroyed, so it can be tested afterwards
        // where a plain pointer would dangle.
        QPointer<TCirWinForm> docked = doc->m_cirWin;
        ASSERT_TRUE(docked->IsDocked());
        docked->SubWindow()->setGeometry(30, 40, 600, 380);

        // Counts the document's forms among all widgets, hidden and parentless ones included, so
        // an old form left behind would show up as a second one. Call it only after the old form
        // is known to be gone.
        auto windows = [doc] {
            int n = 0;
            for (QWidget* w : QApplication::allWidgets())
                if (auto* f = qobject_cast<TCirWinForm*>(w))
                    n += f->m_doc == doc;
            return n;
        };
        QTest::mouseClick(docked->WinFloatToolButton, Qt::LeftButton);
        // The old form may outlive the click that replaces it, since its own button is still
        // handling that click. qWaitFor runs the event loop until the form is gone or the time is
        // up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return docked.isNull(); }));
        QPointer<TCirWinForm> floating = doc->m_cirWin;
        ASSERT_TRUE(floating);
        EXPECT_EQ(MainForm->GetGuiDocCount(), 1);
        EXPECT_EQ(MainForm->GetGuiDoc(0), doc);
        EXPECT_EQ(windows(), 1);
        EXPECT_FALSE(floating->IsDocked());
        EXPECT_TRUE(settings->m_floating);
        EXPECT_TRUE(floating->WinFloatToolButton->isChecked());
        EXPECT_EQ(floating->geometry(), QRect(100, 120, 700, 450));
        // Floating stores the docked size, which is what the way back below relies on to give 30,
        // 40, 600 by 380 again.
        EXPECT_EQ(settings->m_normalWidth, 600);

        // Moves the window away from the stored place, so the later check on m_floatLeft shows
        // that docking saved the new place and not the old 100.
        floating->setGeometry(200, 220, 640, 400);
        QTest::mouseClick(floating->WinFloatToolButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return floating.isNull(); }));
        ASSERT_TRUE(doc->m_cirWin);
        EXPECT_EQ(MainForm->GetGuiDoc(0), doc);
        EXPECT_EQ(windows(), 1);
        ASSERT_TRUE(doc->m_cirWin->IsDocked());
        EXPECT_FALSE(settings->m_floating);
        EXPECT_EQ(doc->m_cirWin->SubWindow()->geometry(), QRect(30, 40, 600, 380));
        EXPECT_EQ(settings->m_floatLeft, 200);

        // Never floated: the docked size in the monitor's middle.
        settings->m_floatWidth = 0;
        QPointer<TCirWinForm> again = doc->m_cirWin;
        QTest::mouseClick(again->WinFloatToolButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.isNull(); }));
        ASSERT_TRUE(doc->m_cirWin);
        // A stored width of 0 counts as no floating place. The docked 600 by 380 is centred on the
        // 1600 by 1000 monitor: (1600 - 600) / 2 = 500 and (1000 - 380) / 2 = 310.
        EXPECT_EQ(doc->m_cirWin->geometry(), QRect(500, 310, 600, 380));
        ui::SetMonitorsForTest({});
    });
}

TEST_F(CirWin, WhileAScriptRunsTheDrawingAreaTakesNoInput)
{
    WithProgram([] {
        CirWheel = 1;
        ShownWin w;
        ui::TPaintBox* box = w.win->PaintBox;
        const QPoint mid(box->width() / 2, box->height() / 2);
        const struct {
            const char* what;
            std::function<void()> act;
        } inputs[] = {
            {"press", [&] { QTest::mousePress(box, Qt::LeftButton, {}, mid); }},
            {"wheel", [&] { Wheel(box, -120, Qt::NoModifier); }},
            {"key", [&] { QTest::keyPress(box, Qt::Key_PageDown, Qt::ShiftModifier); }},
            {"scroll", [&] { w.win->HorScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        };
        // The pass without a script is the control: it shows that the same four inputs do change
        // something, so the quiet first pass means they were blocked and not just ineffective.
        for (bool running : {true, false}) {
            for (const auto& in : inputs) {
                SCOPED_TRACE(testing::Message() << in.what << " " << running);
                w.View().m_size = 32;
                w.View().m_center_x = 0;
                w.Sheet()->m_shift = false;
                w.win->m_left_down = false;
                m_script_running = running;
                in.act();
                // Cleared before the mouse button is released below, so that the release is
                // handled as usual and a press does not carry over into the next input.
                m_script_running = false;
                // Watches one set of values for all four inputs: each input, when let through,
                // must change at least one of them. They are reset above before every act, so no
                // change is inherited.
                const bool changed = w.win->m_left_down || w.View().m_size != 32 || w.View().m_center_x != 0 ||
                                     w.Sheet()->m_shift;
                EXPECT_EQ(changed, !running);
                QTest::mouseRelease(box, Qt::LeftButton, {}, mid);
            }
        }
    });
}

TEST_F(CirWin, F1OpensThePlacedOrSelectedElementsTopic)
{
    WithProgram([] {
        guitest::TempFile file("help");
        const std::string folder = file.folder + "/help";
        std::filesystem::create_directories(folder);
        for (const char* page : {"index.html", "300.html", "10480.html", "10120.html"})
            guitest::WriteAll(folder + "/" + page, "<html><body>page</body></html>");
        // Points the help at pages of the test's own, and clears the checked flag so that the
        // result of an earlier look at another file is not reused.
        m_hlpFileName = (folder + "/index.html").c_str();
        m_hlpFileChecked = false;

        // Floating, and docked in the main window, whose F1 opens the
        // contents.
        guitest::FreshDocuments();
        ShownWin floating;
        ASSERT_TRUE(MainForm->FileNewDoc());
        // Both windows go through the same cases. The docked one matters most, since there the
        // main window could take F1 first and show the contents instead of the element's topic.
        for (CGuiDoc* doc : {&floating.doc, MainForm->m_activeGuiDoc}) {
            TCirWinForm* win = doc->m_cirWin;
            CCmp* r = doc->m_doc->m_cmps->AddCmp("R_R");
            ASSERT_NE(r, nullptr);
            CElement* symbol = pcttest::Symbol(r, {2, 2});
            doc->GetSheet(-1)->m_pcts->AddPct(symbol);
            // A capacitor being placed wins over the selected resistor.
            const struct {
                bool selected;
                const char* placing;
                const char* page;
            } cases[] = {{false, "", "300.html"}, {true, "", "10480.html"}, {true, "C_C", "10120.html"}};
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.page << " " << win->IsDocked());
                symbol->m_selected = c.selected;
                // An empty name stands for placing nothing. ClearElem after the key press takes
                // the element off the cursor again, so the next case starts clean.
                doc->GetSheet(-1)->m_curs->SetElem(c.placing);
                QTest::keyClick(win->PaintBox, Qt::Key_F1);
                doc->GetSheet(-1)->m_curs->ClearElem();
                ASSERT_TRUE(HelpForm);
                EXPECT_EQ(HelpForm->Browser->source().toLocalFile().toStdString(), folder + "/" + c.page);
            }
        }
    });
}

TEST_F(CirWin, ClosingAModifiedDocumentsWindowAsksToSave)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // Cancel keeps the window and its document; No closes both without saving.
        const struct {
            int answer;
            bool closed;
        } cases[] = {{ui::mrCancel, false}, {ui::mrNo, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.answer);
            ASSERT_TRUE(MainForm->FileNewDoc());
            CGuiDoc* doc = MainForm->m_activeGuiDoc;
            doc->m_modified = true;
            QPointer<TCirWinForm> win = doc->m_cirWin;
            // Taken anew in each round, because the cancelled round leaves its document open and
            // the second round starts with one more.
            const int before = MainForm->GetGuiDocCount();
            guitest::ModalRecorder boxes(c.answer);
            EXPECT_EQ(win->CloseForm(), c.closed);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_TRUE(boxes.Shown()[0].text.startsWith("Do you want to save the changes"));
            // Read straight after the call, with no wait: the form must already be destroyed when
            // CloseForm returns true.
            EXPECT_EQ(win.isNull(), c.closed);
            EXPECT_EQ(MainForm->GetGuiDocCount(), before - (c.closed ? 1 : 0));
            // The document that stayed open would ask again when it is closed later, after the
            // recorder that answers the question has gone.
            if (!c.closed)
                doc->m_modified = false;
        }
    });
}

TEST_F(CirWin, TheCursorMarkLeavesThePictureAsItWas)
{
    WithProgram([] {
        ShownWin w;
        ui::TPaintBox* box = w.win->PaintBox;
        const QRect all = box->rect();
        // Image() refers to the live picture, so the test takes its own copy of the pixels for
        // later comparison.
        const QImage picture = box->Image().copy();
        const QImage shown = box->Composed(all);
        // The full repaint put the mark over the picture, not into it.
        EXPECT_NE(shown, picture);
        // The window opens with the mark shown, so the first step takes it away, the second must
        // bring back exactly the first view, and the third shows that removal works a second time.
        for (bool on : {false, true, false}) {
            SCOPED_TRACE(on);
            {
                ui::TPaintBox::Drawing d(*box);
                w.Sheet()->m_curs->DrawCurs(&d.Canvas(), &w.View(), true);
            }
            EXPECT_EQ(box->Image(), picture);
            EXPECT_EQ(box->Composed(all), on ? shown : picture);
        }
    });
}

TEST_F(CirWin, MovingTheCursorAndARubberBandRepaintsOnlyTheOverlay)
{
    WithProgram([] {
        ShownWin w;
        ui::TPaintBox* box = w.win->PaintBox;
        CSheet* sheet = w.Sheet();
        CCurs* curs = sheet->m_curs;
        {
            ui::TPaintBox::Drawing d(*box);
            curs->DrawCurs(&d.Canvas(), &w.View(), false);
            curs->m_p = {3, 2};
            curs->DrawCurs(&d.Canvas(), &w.View(), true);
        }
        const QImage picture = box->Image().copy();
        // Drops the calls recorded while the window opened, which may well include a full draw, so
        // that only those of the moves below are judged.
        sheet->m_calls.Clear();
        std::vector<TRect> changed;
        auto repaint = box->Overlays().OnChange;
        // Wraps the handler in place instead of replacing it, so repainting goes on as usual while
        // each rectangle is noted. The old one is put back at the end because this one refers to a
        // local vector.
        box->Overlays().OnChange = [&](const TRect& r) {
            changed.push_back(r);
            if (repaint)
                repaint(r);
        };
        // Grid points 3..6 by 2..4 lie in the box; every change stays near
        // them.
        const TPoint far = w.View().GridToScreen({7, 5});
        const TPoint near = w.View().GridToScreen({2, 1});
        // Every step follows the same order: hide, change, show. The hiding has to see the old
        // cursor and the old line, or it would clear the wrong place.
        auto move = [&](ui::TCanvas& canvas, const std::function<void()>& step) {
            curs->DrawCurs(&canvas, &w.View(), false);
            step();
            curs->DrawCurs(&canvas, &w.View(), true);
        };
        {
            ui::TPaintBox::Drawing d(*box);
            for (const TPoint p : {TPoint{4, 2}, TPoint{5, 3}, TPoint{3, 2}})
                move(d.Canvas(), [&] { curs->m_p = p; });
            move(d.Canvas(), [&] {
                curs->m_mode = 1;
                curs->StartLine({3, 2}, false);
                curs->m_line_started = true;
            });
            for (const TPoint q : {TPoint{5, 2}, TPoint{5, 4}, TPoint{6, 4}})
                move(d.Canvas(), [&] {
                    curs->m_p = q;
                    curs->MoveLine(q);
                });
        }
        EXPECT_EQ(box->Image(), picture);
        // rfind with start 0 can match only at the beginning of the text, so this refuses any call
        // whose name starts with DrawSheet, whatever its arguments.
        for (const std::string& call : sheet->m_calls.Calls())
            EXPECT_NE(call.rfind("DrawSheet", 0), 0u) << call;
        // With no rectangles recorded the loop below would check nothing and pass.
        ASSERT_FALSE(changed.empty());
        for (const TRect& r : changed) {
            EXPECT_GE(r.left, near.x);
            EXPECT_GE(r.top, near.y);
            EXPECT_LE(r.right, far.x);
            EXPECT_LE(r.bottom, far.y);
        }
        box->Overlays().OnChange = repaint;
    });
}

TEST_F(CirWin, ErasingAnObjectLeavesItsNeighboursWhole)
{
    WithProgram([] {
        ShownWin w;
        ui::TPaintBox* box = w.win->PaintBox;
        CPcts& pcts = *w.Sheet()->m_pcts;
        // Two wires that cross without a junction.
        ASSERT_GE(pcts.AddLine({2, 3}, {8, 3}), 0);
        ASSERT_GE(pcts.AddLine({5, 1}, {5, 6}), 0);
        // The reference picture must show both wires unselected, as the loop below ends with the
        // vertical one deselected and expects the same pixels. No canvas is needed because DrawCir
        // redraws everything next.
        pcts.Select(nullptr, nullptr, false, -1);
        w.win->DrawCir();
        const QImage picture = box->Image().copy();
        int vertical = -1;
        // Finds the wire by kind and direction, since the calls below need its index in the list.
        // The type is tested first, as the cast holds for wires only.
        for (int i = 0; i < pcts.GetSize(); ++i)
            if (pcts.GetAt(i)->GetPctType() == PCT_WIRE && static_cast<CWire*>(pcts.GetAt(i))->IsVertical())
                vertical = i;
        ASSERT_GE(vertical, 0);

        // Selecting and deselecting redraws the vertical wire over the other one. If the crossing
        // came out in the wrong order or colour, the picture would differ from the reference.
        for (const bool sel : {true, false}) {
            ui::TPaintBox::Drawing d(*box);
            pcts.Select(&d.Canvas(), &w.View(), sel, vertical);
        }
        EXPECT_EQ(box->Image(), picture);

        {
            ui::TPaintBox::Drawing d(*box);
            // Erased while it is still in the list, since the call finds the wire by its index.
            // Only then is it removed, and the result must equal a full redraw without it.
            pcts.DrawPcts(&d.Canvas(), &w.View(), vertical, false);
        }
        pcts.RemovePctAt(vertical);
        const QImage erased = box->Image().copy();
        w.win->DrawCir();
        EXPECT_EQ(erased, box->Image());
        // The crossing point is the other wire's colour again.
        const TPoint cross = w.View().GridToScreen({5, 3});
        // Compares the crossing with a point 8 pixels along the horizontal wire, which the
        // vertical one never touched. A gap left by the erasing would show as background.
        EXPECT_EQ(erased.pixel(cross.x, cross.y), box->Image().pixel(cross.x + 8, cross.y));
    });
}

}  // namespace cir_win_test

namespace cir_win_test {

// Pixels of the picture that are neither background nor grid: the drawing.
int Drawn(const QImage& image, const QRect& part = {})
{
    // A default rectangle means the whole picture; any other is clipped to it, so a part that
    // reaches outside cannot read beyond the pixels, and one wholly outside gives 0. Objects drawn
    // in the grid's colour are not counted.
    const QRect r = part.isNull() ? image.rect() : part.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFFu;
            n += c != Rgb(CirBckColor) && c != Rgb(CirGridColor);
        }
    return n;
}

// The buck converter example opened as a user opens it, its window drawn.
TCirWinForm* OpenBuck()
{
    guitest::FreshDocuments();
    // Gives null when the example cannot be opened, so callers must test the result before using
    // it.
    if (!MainForm->OpenGuiDocMain((std::string(ZQ9_EXAMPLES) + "/buck_converter.zq9").c_str(), false))
        return nullptr;
    TCirWinForm* cir = MainForm->m_activeGuiDoc->m_cirWin;
    // Runs the event loop for a moment so that the new window is laid out and painted before its
    // pixels are read.
    QTest::qWait(50);
    return cir;
}

// Shows each modal for real; inspect runs once it is up, then it is
// cancelled.
class RealModals {
public:
    // Members are set up in the order of declaration, so the list exists before the handler that
    // fills it is installed and outlives it on the way out. The inspect function usually refers to
    // locals of the test, which must live as long as this object.
    explicit RealModals(std::function<void()> inspect)
        : m_handler([this, inspect](const ui::ModalRequest& r) {
              auto* dialog = qobject_cast<QDialog*>(r.widget);
              if (!dialog)
                  return ui::mrCancel;
              shown.push_back(r.className.toStdString());
              // Has to be set before exec, which blocks until the dialog closes; the timer then
              // fires inside the dialog's own event loop. Tying it to the dialog cancels it should
              // the dialog go first.
              QTimer::singleShot(100, dialog, [dialog, inspect] {
                  inspect();
                  dialog->reject();
              });
              dialog->exec();
              return ui::mrCancel;
          })
    {
    }
    std::vector<std::string> shown;

private:
    ui::ScopedModalHandler m_handler;
};

// The windows behind a modal keep their pictures: the recent-files dialog
// of the main window, and the label dialog that Enter on an empty place
// opens while the schematic's painter is held, with the window made
// larger meanwhile.
TEST_F(CirWin, WindowsBehindAModalDialogKeepTheirPictures)
{
    WithProgram([] {
        TCirWinForm* cir = OpenBuck();
        ASSERT_NE(cir, nullptr);
        const int drawn = Drawn(cir->PaintBox->grab().toImage());
        // Makes sure a real drawing is there, since two blank pictures would compare equal below.
        ASSERT_GT(drawn, 1000);
        const QImage mainBefore = MainForm->grab().toImage();
        {
            QImage during, mainDuring;
            // Kept in a block of its own, so this handler is gone before the second one is
            // installed.
            RealModals modals([&] {
                during = cir->PaintBox->grab().toImage();
                mainDuring = MainForm->grab().toImage();
            });
            MainForm->findChild<ui::TAction*>("FileOpenRecentDocAction")->trigger();
            ASSERT_EQ(modals.shown, std::vector<std::string>{"TFileReopenForm"});
            EXPECT_EQ(Drawn(during), drawn);
            EXPECT_EQ(mainDuring, mainBefore);
        }
        // An empty place for the cursor: Enter there asks for a label.
        QTest::mouseClick(cir->PaintBox, Qt::LeftButton, {}, QPoint(12, 12));
        // The corner must be empty, or Enter would meet an object there and the label dialog would
        // not be what opens.
        ASSERT_EQ(Drawn(cir->PaintBox->Image().copy(0, 0, 40, 40)), 0);
        QMdiSubWindow* sub = cir->SubWindow();
        ASSERT_NE(sub, nullptr);
        const QSize grown = sub->size() + QSize(240, 160);
        QImage during;
        QRect added;
        RealModals modals([&] {
            const QSize old = cir->PaintBox->size();
            sub->resize(grown);
            // Delivers the resize and the painting it causes while the dialog is still up, which
            // is the moment under test.
            QCoreApplication::processEvents();
            // The strip on the right that the larger box gained, over its full height: a box
            // growing from 600 to 840 pixels gives columns 600 to 839. It is empty if the box did
            // not get wider.
            added = QRect(QPoint(0, 0), cir->PaintBox->size()).adjusted(old.width(), 0, 0, 0);
            during = cir->PaintBox->grab().toImage();
        });
        QTest::keyClick(cir->PaintBox, Qt::Key_Return);
        ASSERT_EQ(modals.shown, std::vector<std::string>{"TLabelNameForm"});
        ASSERT_FALSE(added.isEmpty());
        // What a redraw at the new size gives, the part that came with it
        // included.
        cir->DrawCir();
        const QImage after = cir->PaintBox->grab().toImage();
        ASSERT_EQ(during.size(), after.size());
        EXPECT_EQ(Drawn(during, added), Drawn(after, added));
        // The larger window uncovers more of the sheet, so the count must grow. This rules out a
        // picture that was only kept and padded with background.
        EXPECT_GT(Drawn(during), drawn);
        EXPECT_EQ(during, after);
    });
}

// The copy command's picture is the sheet as the window shows it, all of
// its objects.
TEST_F(CirWin, TheCopiedPictureHoldsEveryObjectOfTheSheet)
{
    WithProgram([] {
        TCirWinForm* cir = OpenBuck();
        ASSERT_NE(cir, nullptr);
        // Empties the clipboard first, so a picture left by something else cannot pass for the
        // copy.
        ui::SetClipboardPicture(QImage());
        // Stands in for the user: shows the print form without blocking, presses its button and
        // returns the result the form itself set, so the command goes on as after a real
        // confirmation.
        ui::ScopedModalHandler copy([](const ui::ModalRequest& r) {
            auto* form = qobject_cast<TPrintForm*>(r.widget);
            if (!form)
                return ui::mrCancel;
            form->show();
            form->PrintButton->click();
            form->hide();
            return form->ModalResult();
        });
        cir->findChild<ui::TAction*>("CirImageCopyAction")->trigger();
        const QImage copied = ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
        const QImage& shown = cir->PaintBox->Image();
        ASSERT_EQ(copied.size(), shown.size());
        // The picture has no grid and may have a frame; inside it every
        // pixel is the window's.
        const QRect inside = shown.rect().adjusted(1, 1, -1, -1);
        int differ = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb c = copied.pixel(x, y) & 0xFFFFFFu;
                const QRgb w = shown.pixel(x, y) & 0xFFFFFFu;
                // A grid dot may share its colour with the drawing.
                differ += c != w && !(w == Rgb(CirGridColor) && c == Rgb(CirBckColor));
            }
        EXPECT_EQ(differ, 0);
        // Guards against two empty pictures, for which the count of differences would be 0 as
        // well.
        EXPECT_GT(Drawn(shown, inside), 1000);
        EXPECT_EQ(Drawn(copied, inside), Drawn(shown, inside));
    });
}

// A file that keeps no view opens with its drawing fitted, as "Schematic
// to the screen" fits it; one that keeps a view opens with that view.
TEST_F(CirWin, ASchematicOpensFittedUnlessItsFileKeepsAView)
{
    WithProgram([] {
        guitest::FreshDocuments();
        const std::string kept = std::string(ZQ9_EXAMPLES) + "/buck_converter.zq9";
        guitest::TempFile bare("buck_no_view.zq9");
        std::string text = guitest::ReadAll(kept);
        const std::size_t at = text.find("<VC ");
        ASSERT_NE(at, std::string::npos);
        // Cuts the tag from its opening to the end of its closing mark. With the tag at 100 and
        // the mark at 150 that is 150 + 2 - 100 = 52 characters, the 2 being the mark itself.
        text.erase(at, text.find("/>", at) + 2 - at);
        guitest::WriteAll(bare.path, text);
        // The view the file keeps.
        CVC stored;
        {
            CXMLNode root("ZQ9");
            ASSERT_TRUE(root.ReadFromFile(kept.c_str()));
            CXMLNode* vc = root.GetNode("Doc", 0);
            // Walks down one level per name and stays null once a level is missing, so a single
            // check after the loop covers the whole path.
            for (const char* name : {"Cir", "Sheets", "Sheet", "VC"})
                vc = vc ? vc->GetNode(name, 0) : nullptr;
            ASSERT_NE(vc, nullptr);
            // Switches to reading, so that SerializeVC fills the view from the node instead of
            // writing to it. The expected values thus come from the file and not from the window
            // being tested.
            root.m_store = false;
            stored.SerializeVC(vc);
        }
        for (const bool fitted : {true, false}) {
            SCOPED_TRACE(fitted);
            ASSERT_TRUE(MainForm->OpenGuiDocMain((fitted ? bare.path : kept).c_str(), false));
            TCirWinForm* cir = MainForm->m_activeGuiDoc->m_cirWin;
            QTest::qWait(20);
            CSheet* sheet = cir->GetSheet();
            ASSERT_NE(sheet, nullptr);
            // A copy, not a reference: the fit command below changes the sheet's view, and the
            // comparison needs the one it opened with.
            const CVC opened = *sheet->m_vc;
            if (!fitted) {
                EXPECT_EQ(opened.m_size, stored.m_size);
                EXPECT_EQ(opened.m_center_x, stored.m_center_x);
                EXPECT_EQ(opened.m_center_y, stored.m_center_y);
                continue;
            }
            // Every object of the drawing lies in the picture.
            const TRect e = sheet->m_extent;
            // Two opposite corners of the extent are enough: if both lie in the box, so does the
            // rectangle between them.
            const TPoint a = opened.GridToScreen({e.left, e.top}), b = opened.GridToScreen({e.right, e.bottom});
            const QRect box = cir->PaintBox->rect();
            EXPECT_TRUE(box.contains(a.x, a.y) && box.contains(b.x, b.y));
            EXPECT_GT(Drawn(cir->PaintBox->Image()), 1000);
            // The command finds nothing to change but the rounding of a
            // centre fitted from another view (one grid step).
            cir->findChild<ui::TAction*>("CirFitScreenAction")->trigger();
            EXPECT_EQ(sheet->m_vc->m_size, opened.m_size);
            EXPECT_NEAR(sheet->m_vc->m_center_x, opened.m_center_x, 1);
            EXPECT_NEAR(sheet->m_vc->m_center_y, opened.m_center_y, 1);
        }
    });
}

}  // namespace cir_win_test
