#include "GuiTest.h"
#include "TraceSamples.h"

#include "Action.h"
#include "AW.h"
#include "Clipboard.h"
#include "Data.h"
#include "Doc.h"
#include "FreqThread.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Print.h"
#include "QtColor.h"
#include "Scale.h"
#include "Settings.h"
#include "TableGrid.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranTable.h"
#include "TranThread.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_win_test {

using guitest::Keep;
using guitest::WithProgram;

// The transient window of a document, floating, so that it is shown on
// its own and sized.
struct ShownTran {
    ShownTran()
    {
        guitest::StopStartUpTimers();
        doc.m_tranSettings->m_floating = true;
        doc.OpenTran(true, false);
        win = doc.m_tranWin;
        win->resize(800, 560);
        // The start-up table placement and the first passes.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }, 2000));
    }
    ~ShownTran() { doc.OpenTran(false, true); }
    CGuiDoc doc;
    TTranWinForm* win = nullptr;
};

int Count(const ui::CCallLog& log, const std::string& call)
{
    const auto& calls = log.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

std::vector<TTranWinForm*> WindowsOf(const CGuiDoc* doc)
{
    std::vector<TTranWinForm*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<TTranWinForm*>(w); t && t->m_doc == doc)
            found.push_back(t);
    return found;
}

// The action list by name: caption, hint, tag, key and category.
TEST(TranWin, ActionsCarryTheirCaptionsTagsKeysAndCategories)
{
    WithProgram([] {
        CGuiDoc doc;
        TTranWinForm win(nullptr, &doc);
        const std::vector<ui::TAction*> actions = win.Actions();
        EXPECT_EQ(actions.size(), 72u);
        std::set<QString> names;
        for (ui::TAction* a : actions)
            names.insert(a->objectName());
        EXPECT_EQ(names.size(), 72u);
        const struct {
            const char* name;
            const char* category;
            int tag;
            const char* caption;
            const char* hint;  // null: the hint is the caption
            QKeySequence key;
        } cases[] = {
            {"TranShowFloatingTableAction", "Tran", 0, "Floating table", nullptr, {}},
            {"TranSeparateAction", "Tran", 0, "Separate traces", "Separate traces (Tab)", {}},
            {"TranHorMinusAction", "Tran", -1, "Horizontal Zoom Out", "Zoom out (Ctrl-PgDn)", {}},
            {"TranHorPlusAction", "Tran", 1, "Horizontal Zoom In", "Zoom in (Ctrl-PgUp)", {}},
            {"TranVertScreenAction", "Tran", 0, "Vertical Fit the Screen", "Fit the Screen (Home)", {}},
            {"TranFitScreenAction", "Tran", 0, "Fit the screen", "Fit the screen (Shift-Home)", {}},
            {"TranUndoAction", "Tran", 0, "Undo", "Undo scale", {}},
            {"TranTabAction", "Tran", 0, "", nullptr, QKeySequence(Qt::Key_Tab)},
            {"TranVertModeSelectedAction", "Tran", 1, "", "Vertical mode:\nSelected traces", {}},
            {"TranVertModeScreenAction", "Tran", 2, "", "Vertical mode:\nScreen", {}},
            {"TranShow1StorageAction", "Storage", 1, "Selected and dimmed", nullptr, {}},
            {"TranAddStorageAction", "Storage", 0, "Add Run to storage...", nullptr, {}},
            {"TranCursHandAction", "Cursor", 2, "", "Scrolling", {}},
            {"TranAnnotateAction", "Annotations", 1, "Selected traces", nullptr, {}},
            {"TranAnnotateAllTacesAction", "Annotations", 0, "All traces", nullptr, {}},
            {"TranDataImportClipboardAction", "Data", 4, "Import from clipboard...", nullptr, {}},
            {"TranSaveImagePngAction", "Image", 3, "Save as PNG...", nullptr, {}},
            {"TranPrintAction", "Image", 4, "Print...", nullptr, {}},
            {"TransientStartAction", "Transient", 0, "Start", nullptr, QKeySequence(Qt::Key_F6)},
            {"TransientStopAction", "Transient", 0, "Stop", nullptr, QKeySequence(Qt::Key_F7)},
            {"TransientModeContAction", "Transient", 4, "Continuous", nullptr, {}},
            {"TransientToolsAction", "Transient", 0, "Transient tools...", nullptr, {}},
            {"TranToolsFFTAction", "TranTools", 6, "FFT", nullptr, {}},
            {"TranToolsDCAction", "TranTools", 14, "DC sweep", nullptr, {}},
            {"WinFloatAction", "Window", 0, "Floating window", nullptr, {}},
        };
        for (const auto& c : cases) {
            ui::TAction* a = win.FindAction(c.name);
            ASSERT_NE(a, nullptr) << c.name;
            EXPECT_EQ(a->property("category").toString().toStdString(), c.category) << c.name;
            EXPECT_EQ(a->Tag, c.tag) << c.name;
            EXPECT_EQ(a->Caption().toStdString(), c.caption) << c.name;
            if (c.hint) {
                EXPECT_EQ(a->toolTip().toStdString(), c.hint) << c.name;
            }
            EXPECT_EQ(a->ShortCut(), c.key) << c.name;
        }
        // Each keyed command holds its key alone.
        for (ui::TAction* a : actions) {
            if (!a->ShortCut().isEmpty()) {
                EXPECT_TRUE(a->objectName() == "TranTabAction" || a->objectName() == "TransientStartAction" ||
                            a->objectName() == "TransientStopAction")
                    << a->objectName().toStdString();
            }
        }
        // The window's menus join the main bar's View and Transient groups.
        ASSERT_EQ(win.Menus().size(), 2u);
        EXPECT_EQ(win.Menus()[0].menu->title().toStdString(), "View");
        EXPECT_EQ(win.Menus()[0].group, 4);
        EXPECT_EQ(win.Menus()[1].menu->title().toStdString(), "Transient");
        EXPECT_EQ(win.Menus()[1].group, 5);
    });
}

// With every bit clear only the tabs and the message panel show; bit 2
// brings both cursor panels, each other bit its own panel.
TEST(TranWin, StatusPanelsFollowTheViewsBits)
{
    WithProgram([] {
        CGuiDoc doc;
        TTranWinForm win(nullptr, &doc);
        const struct {
            int bits;
            std::set<std::string> shown;
        } cases[] = {
            {0, {}},
            {1 << 2, {"TranLeftPanel", "TranRightPanel"}},
            {1 << 0, {"TranProgressPanel"}},
            {1 << 1, {"TranMemoryPanel"}},
            {1 << 5, {"TranTimePanel"}},
            {(1 << 3) | (1 << 4), {"TranIntervalPanel", "TranFreqPanel"}},
        };
        const std::vector<QLabel*> optional = {win.TranProgressPanel, win.TranMemoryPanel,   win.TranTimePanel,
                                               win.TranLeftPanel,     win.TranRightPanel,    win.TranIntervalPanel,
                                               win.TranFreqPanel};
        for (const auto& c : cases) {
            doc.m_tranGuiTran->m_statusPanels = c.bits;
            win.m_calls.Clear();
            win.CreateTranStatusPanels();
            for (QLabel* p : optional)
                EXPECT_EQ(p->isVisibleTo(&win), c.shown.count(p->objectName().toStdString()) == 1)
                    << c.bits << " " << p->objectName().toStdString();
            EXPECT_TRUE(win.StorageTabControl->isVisibleTo(&win));
            EXPECT_TRUE(win.TranStatusPanel->isVisibleTo(&win));
            EXPECT_TRUE(win.m_calls.Has("DisplayTranStatusCursors"));
        }
    });
}

// " name - Transient"; the full path with DocShowFullPath when the
// document has one.
TEST(TranWin, CaptionNamesTheDocument)
{
    WithProgram([] {
        Keep<bool> keep(DocShowFullPath);
        CGuiDoc doc;
        TTranWinForm win(nullptr, &doc);
        const struct {
            bool full;
            const char* file;
            const char* caption;
        } cases[] = {
            {false, "/tmp/x/rlc.zq9", " rlc - Transient"},
            {true, "/tmp/x/rlc.zq9", " /tmp/x/rlc.zq9 - Transient"},
            {true, "", " rlc - Transient"},
        };
        for (const auto& c : cases) {
            DocShowFullPath = c.full;
            doc.m_doc->m_doc_name = "rlc";
            doc.m_doc->m_doc_file = c.file;
            win.SetCaption();
            EXPECT_EQ(win.Caption().toStdString(), c.caption) << c.full << c.file;
        }
    });
}

// AppTopToolBars on: the right-hand bar goes and the view commands follow
// the menu bar at the top; off: the other way round.
TEST(TranWin, TopToolBarsPreferenceMovesTheViewCommands)
{
    WithProgram([] {
        Keep<bool> keep(AppTopToolBars);
        ShownTran t;
        for (const bool top : {true, false, true}) {
            AppTopToolBars = top;
            t.win->NewPrefs();
            QApplication::processEvents();
            EXPECT_EQ(t.win->TranToolBar->isVisible(), !top);
            EXPECT_EQ(t.win->TopTranToolBar->isVisible(), top);
            EXPECT_TRUE(t.win->VertPanel->isVisible());
            if (top) {
                EXPECT_EQ(t.win->TopTranToolBar->x(), t.win->TranMenuToolBar->x() + t.win->TranMenuToolBar->width());
                EXPECT_TRUE(t.win->TopTranToolBar->actions().contains(t.win->FindAction("TranCursMoveAction")));
                EXPECT_EQ(t.win->HorPanelEdge->width(), 16);
            } else {
                // The scroll-bar column lies left of the vertical bar.
                EXPECT_LT(t.win->VertPanel->x(), t.win->TranToolBar->x());
                EXPECT_EQ(t.win->HorPanelEdge->width(), 16 + 29);
            }
        }
    });
}

// However often it is asked for, the full pass runs once, from the event
// loop; a paint event shows the picture without drawing it again.
TEST(TranWin, AFullPassRunsOnceFromTheEventLoop)
{
    WithProgram([] {
        Keep<TColor> keep(TranBckColor);
        ShownTran t;
        TranBckColor = 0x203040;
        t.win->m_calls.Clear();
        SettingsForm->m_calls.Clear();
        for (int i = 0; i < 3; ++i)
            t.win->DrawPlot(i == 1);
        EXPECT_EQ(Count(t.win->m_calls, "DrawTranPlot"), 0);
        EXPECT_TRUE(t.win->PlotPending());
        EXPECT_EQ(Count(t.win->m_calls, "DrawPlot true"), 1);
        EXPECT_EQ(Count(SettingsForm->m_calls, "UpdateTranHor"), 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.win->PlotPending(); }, 2000));
        EXPECT_EQ(Count(t.win->m_calls, "DrawTranPlot"), 1);
        EXPECT_EQ(Count(t.win->m_calls, "DrawTranPlotCursors"), 1);
        EXPECT_EQ(Count(t.win->m_calls, "UpdateStorageTab"), 1);
        // The pass filled the picture with the plot's background.
        const QImage& image = t.win->PaintBox->Image();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), t.win->PaintBox->size());
        EXPECT_EQ(image.pixel(image.width() - 3, 3) & 0xFFFFFFu, 0x403020u);
        t.win->PaintBox->repaint();
        t.win->grab();
        EXPECT_EQ(Count(t.win->m_calls, "DrawTranPlot"), 1);
        // The cursors lie over the picture, once however many passes ran.
        t.doc.m_tranSettings->m_cursors = true;
        t.win->DrawPlot(false);
        ASSERT_TRUE(t.win->FlushPlot());
        const size_t marks = t.win->PaintBox->Overlays().Size();
        EXPECT_GT(marks, 0u);
        t.win->DrawPlot(false);
        ASSERT_TRUE(t.win->FlushPlot());
        EXPECT_FALSE(t.win->FlushPlot());
        EXPECT_EQ(t.win->PaintBox->Overlays().Size(), marks);
        // The picture holds no cursor ink; what the box shows does.
        const QImage shown = t.win->PaintBox->Composed(t.win->PaintBox->rect());
        const QImage& picture = t.win->PaintBox->Image();
        int dashes = 0, inked = 0, changed = 0;
        for (const auto& m : t.win->PaintBox->Overlays()) {
            if (m.kind != ui::OverlayKind::Line || m.points.size() != 2)
                continue;
            const QPoint p(m.points[0].x, m.points[0].y + 1);
            ++dashes;
            inked += (picture.pixel(p) & 0xFFFFFFu) == 0xFFFFFFu;
            changed += shown.pixel(p) != picture.pixel(p);
        }
        EXPECT_GT(dashes, 10);
        EXPECT_EQ(inked, 0);
        EXPECT_GT(changed, dashes / 2);
        // The picture and the print source cover the paint box alone.
        EXPECT_EQ(t.win->PaintBoxClientRect().right, t.win->PaintBox->width());
        EXPECT_EQ(t.win->PaintBoxClientRect().bottom, t.win->PaintBox->height());
        EXPECT_LT(t.win->PaintBox->height(), t.win->height());
    });
}

// At the run's screen updates and pauses the window asks for a full pass
// exactly when a shown bus has bit lanes: the live drawing leaves those as
// they were, and nothing else needs the pass.
TEST(TranWin, ABusWithBitLanesAsksForAFullPassAtTheRunsRefresh)
{
    WithProgram([] {
        const struct {
            const char* name;
            int mode;
            int content;  // "bus_content": -1 no bit lanes
            bool shown;
            bool pass;
        } cases[] = {
            {"analog", tmAnalog, 0, true, false},
            {"digital", tmDigital, 0, true, false},
            {"bus alone", tmBus, -1, true, false},
            {"hidden bus with lanes", tmBus, 0, false, false},
            {"bus with lanes", tmBus, 0, true, true},
            {"bus with filled lanes", tmBus, 3, true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ShownTran t;
            auto* trace = new CTrace(t.doc.m_tranGuiTran->m_traces);
            trace->m_type = ttData;
            trace->m_cmpId = -1;
            trace->m_mode = c.mode;
            trace->m_busContent = c.content;
            trace->m_busBits = 4;
            trace->m_plot = c.shown;
            t.doc.m_tranGuiTran->m_traces->Add(trace);
            CData* d = trace->CreateRunData(true);
            for (int i = 0; i < 10; ++i)
                d->AddDataPoint(i * 1e-4, i % 16);
            t.win->DrawPlot(true);
            ASSERT_TRUE(t.win->FlushPlot());
            t.win->m_calls.Clear();
            t.win->UpdateBusContent();
            EXPECT_EQ(Count(t.win->m_calls, "DrawPlot true"), c.pass ? 1 : 0);
            EXPECT_EQ(t.win->PlotPending(), c.pass);
            // A shown trace's buffer goes, to be built anew by the pass.
            if (c.shown) {
                EXPECT_EQ(d->m_fastDisplay.m_recordCount == 0, c.pass);
            }
        }
    });
}

// The switch re-creates the window: one window per document throughout,
// and the new one takes the focus once its timer ran.
TEST(TranWin, FloatSwitchKeepsOneWindowPerDocument)
{
    WithProgram([] {
        ShownTran t;
        for (const bool floating : {false, true}) {
            QPointer<TTranWinForm> old = t.doc.m_tranWin;
            ASSERT_FALSE(old.isNull());
            ui::TAction* action = old->FindAction("WinFloatAction");
            ui::UpdateActionsNow();
            EXPECT_EQ(action->Checked(), !floating);
            ASSERT_TRUE(action->Execute());
            TTranWinForm* next = t.doc.m_tranWin;
            ASSERT_NE(next, old.data());
            EXPECT_EQ(t.doc.m_tranSettings->m_floating, floating);
            EXPECT_EQ(next->IsDocked(), !floating);
            // The old window goes once the event loop is back; the new
            // window's timer starts as it does.
            ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000));
            EXPECT_EQ(WindowsOf(&t.doc), std::vector<TTranWinForm*>{next});
            EXPECT_TRUE(next->FloatWinTimer->isActive());
            EXPECT_EQ(next->FloatWinTimer->interval(), 100);
            EXPECT_TRUE(next->FloatWinTimer->isSingleShot());
            QMetaObject::invokeMethod(next->FloatWinTimer, "timeout", Qt::DirectConnection);
            EXPECT_FALSE(next->FloatWinTimer->isActive());
            EXPECT_TRUE(next->PaintBox->hasFocus() || QApplication::focusWidget() == next->PaintBox ||
                        next->focusWidget() == next->PaintBox);
        }
        t.win = t.doc.m_tranWin;
    });
}

// An AC analysis keeps the window open with the message; a transient run
// is stopped and the window closes.
TEST(TranWin, CloseQueryRefusesDuringACAndStopsATransientRun)
{
    WithProgram([] {
        {
            ShownTran t;
            t.doc.m_freqThread = guitest::IdleThread<CFreqThread>(t.doc);
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(t.win->CloseForm());
            t.doc.m_freqThread = nullptr;
            EXPECT_EQ(t.doc.m_tranWin, t.win);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Close");
            EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Cannot close: simulation is running");
            // The document closing its window asks nothing.
            t.doc.m_freqThread = guitest::IdleThread<CFreqThread>(t.doc);
            t.doc.OpenTran(false, true);
            t.doc.m_freqThread = nullptr;
            EXPECT_EQ(t.doc.m_tranWin, nullptr);
            EXPECT_EQ(boxes.Shown().size(), 1u);
        }
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
        doc.m_tranSettings->m_floating = true;
        doc.m_doc->pause_trigger = false;
        doc.m_tranMode = 0;
        doc.StartTran(3, true);
        ASSERT_NE(doc.m_tranThread, nullptr);
        doc.PauseTran();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc.m_tranRunning; }, 20000));
        ASSERT_NE(doc.m_tranThread, nullptr);
        QPointer<TTranWinForm> win = doc.m_tranWin;
        ASSERT_FALSE(win.isNull());
        guitest::ModalRecorder boxes;
        EXPECT_TRUE(win->CloseForm());
        EXPECT_TRUE(win.isNull());
        EXPECT_EQ(doc.m_tranWin, nullptr);
        EXPECT_EQ(doc.m_tranThread, nullptr);
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

// The picture commands hand the print form the document, the transient
// window's kind and the picture kind, then repaint in full; they wait
// while an analysis runs.
TEST(TranWin, SaveTranImageHandsThePrintFormTheWindow)
{
    WithProgram([] {
        Keep<TColor> keep(TranBckColor);
        ShownTran t;
        TranBckColor = 0x102030;
        // Copied to the clipboard: the plot as the paint box shows it.
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) -> int {
                if (r.widget != PrintForm)
                    return ui::mrCancel;
                PrintForm->show();
                PrintForm->PrintButton->click();
                PrintForm->hide();
                return PrintForm->ModalResult();
            });
            ASSERT_TRUE(t.win->SaveTranImage(true, 0));
        }
        const QImage copied = ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(copied.size(), t.win->PaintBox->size());
        ASSERT_FALSE(copied.isNull());
        EXPECT_EQ(copied.pixel(copied.width() - 3, 3) & 0xFFFFFFu, 0x302010u);
        for (const int kind : {0, 3}) {
            PrintForm->m_doc = nullptr;
            PrintForm->m_winKind = -1;
            PrintForm->m_action = -1;
            int shown = 0;
            {
                ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) -> int {
                    if (r.widget != PrintForm)
                        return ui::mrCancel;
                    ++shown;
                    EXPECT_EQ(PrintForm->m_doc, &t.doc);
                    EXPECT_EQ(PrintForm->m_winKind, 1);
                    EXPECT_EQ(PrintForm->m_action, kind);
                    return ui::mrCancel;
                });
                t.win->m_calls.Clear();
                EXPECT_TRUE(t.win->SaveTranImage(false, kind));
                EXPECT_EQ(shown, 0);
                EXPECT_TRUE(t.win->SaveTranImage(true, kind));
            }
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(t.win->m_calls.Has("DrawPlot true"));
        }
        t.doc.m_freqThread = guitest::IdleThread<CFreqThread>(t.doc);
        EXPECT_FALSE(t.win->SaveTranImage(false, 0));
        EXPECT_FALSE(t.win->SaveTranImage(true, 0));
        t.doc.m_freqThread = nullptr;
    });
}

// A shown floating table leaves no docked table and no splitter; closing
// the window closes the table window and keeps the table recorded as
// shown, so that the next opening shows it again.
TEST(TranWin, FloatingTableLeavesNothingDockedAndOutlivesNoClose)
{
    WithProgram([] {
        auto t = std::make_unique<ShownTran>();
        CGuiTran* view = t->doc.m_tranGuiTran;
        const struct {
            bool shown, separate;
            bool docked, window;
        } cases[] = {
            {true, false, true, false},
            {true, true, false, true},
            {false, true, false, false},
            {false, false, false, false},
        };
        for (const auto& c : cases) {
            view->m_tableShown = c.shown;
            view->m_tableSeparate = c.separate;
            t->win->ShowTable();
            QApplication::processEvents();
            EXPECT_EQ(t->win->PanelTable->isVisible(), c.docked) << c.shown << c.separate;
            EXPECT_EQ(t->win->TableSplitter->isVisible(), c.docked) << c.shown << c.separate;
            EXPECT_EQ(t->win->DockedTable() != nullptr, c.docked);
            EXPECT_EQ(t->doc.m_tranTableWin != nullptr, c.window) << c.shown << c.separate;
            EXPECT_EQ(view->m_tableShown, c.shown);
            // The bottom panel is the status bar alone, or the table too.
            QWidget* bottom = t->win->BottomPanel;
            const int status = t->win->PanelStatus->height();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return c.docked ? bottom->height() > status : bottom->height() == status; }, 1000))
                << c.shown << c.separate << " " << bottom->height();
        }
        view->m_tableShown = true;
        view->m_tableSeparate = true;
        t->win->ShowTable();
        ASSERT_NE(t->doc.m_tranTableWin, nullptr);
        t->doc.OpenTran(false, false);
        EXPECT_EQ(t->doc.m_tranWin, nullptr);
        EXPECT_EQ(t->doc.m_tranTableWin, nullptr);
        EXPECT_TRUE(view->m_tableShown);
        EXPECT_TRUE(view->m_tableSeparate);
        // Opened again, the window puts the table back in its own window.
        t->doc.OpenTran(true, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t->doc.m_tranTableWin != nullptr; }, 2000));
        t->win = t->doc.m_tranWin;
        EXPECT_FALSE(t->win->PanelTable->isVisibleTo(t->win));
        t.reset();
    });
}

// Dragging the bar above the docked table sets the table's height within
// its limits, repaints in full and marks the document modified.
TEST(TranWin, TableSplitterSetsTheTableHeight)
{
    WithProgram([] {
        ShownTran t;
        CGuiTran* view = t.doc.m_tranGuiTran;
        view->m_tableShown = true;
        view->m_tableSeparate = false;
        view->m_tableHeight = 120;
        t.win->TranWinShowTimerTimer();
        QApplication::processEvents();
        ASSERT_TRUE(t.win->TableSplitter->isVisible());
        const int before = t.win->PanelTable->height();
        EXPECT_EQ(before, 120);
        t.doc.m_modified = false;
        t.win->m_calls.Clear();
        QWidget* bar = t.win->TableSplitter;
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 3 - 40), bar->mapToGlobal(QPointF(10, 3 - 40)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 3 - 40));
        QApplication::processEvents();
        EXPECT_EQ(t.win->PanelTable->height(), before + 40);
        EXPECT_TRUE(t.win->m_calls.Has("DrawPlot true"));
        EXPECT_TRUE(t.doc.m_modified);
        // Far down: no lower than the least height.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 3));
        QMouseEvent down(QEvent::MouseMove, QPointF(10, 3000), bar->mapToGlobal(QPointF(10, 3000)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &down);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 3000));
        QApplication::processEvents();
        EXPECT_EQ(t.win->PanelTable->height(), 28);
        t.win->GetTranTableSettings();
        EXPECT_EQ(view->m_tableHeight, 28);
    });
}

// Maximizing needs two panes and marks the document modified; separating
// needs an active pane and does not; both repaint in full.
TEST(TranWin, MaximizeAndSeparateFlipThePaneFlags)
{
    WithProgram([] {
        CGuiDoc doc;
        TTranWinForm win(nullptr, &doc);
        bool checked = true;
        ASSERT_EQ(doc.GetAWSize(), 1);
        EXPECT_FALSE(win.TranMaximize(false, &checked));
        EXPECT_FALSE(checked);
        EXPECT_TRUE(win.TranSeparate(false, &checked));
        EXPECT_FALSE(checked);
        doc.AddAW(false);
        ASSERT_EQ(doc.GetAWSize(), 2);
        for (int round = 0; round < 2; ++round) {
            const bool wasMaximized = doc.m_awMaximized;
            const bool wasSeparated = doc.GetActiveAW()->m_separated;
            doc.m_modified = false;
            win.m_calls.Clear();
            ASSERT_TRUE(win.TranMaximize(true, nullptr));
            EXPECT_NE(doc.m_awMaximized, wasMaximized);
            EXPECT_TRUE(doc.m_modified);
            win.TranMaximize(false, &checked);
            EXPECT_EQ(checked, doc.m_awMaximized);
            doc.m_modified = false;
            ASSERT_TRUE(win.TranSeparate(true, nullptr));
            EXPECT_NE(doc.GetActiveAW()->m_separated, wasSeparated);
            EXPECT_FALSE(doc.m_modified);
            win.TranSeparate(false, &checked);
            EXPECT_EQ(checked, doc.GetActiveAW()->m_separated);
            EXPECT_EQ(Count(win.m_calls, "DrawPlot true"), 2);
        }
    });
}

// A whole document drawn in the window: two panes (the second separated),
// a digital trace, a bus with bit lanes, the preview, the legend and the
// docked table. Each trace's colour lies on the rows its samples map to,
// the divider on its row, the cursors on their columns in what the box
// shows (never in the picture).
TEST(TranWin, PixelsOfTracesDividersAndCursors)
{
    WithProgram([] {
        Keep<TColor> back(TranBckColor);
        TranBckColor = 0x000000;
        ShownTran t;
        CGuiTran* view = t.doc.m_tranGuiTran;
        CWinSettings* s = view->m_winSettings;
        s->m_vertGrid = false;
        s->m_horGrid = false;
        s->m_numbers = false;
        s->m_legend = true;
        s->m_cursors = true;
        view->m_scale->m_start = 0;
        view->m_scale->m_screen = 1e-3;
        view->m_cursor1->m_pos = 0.25e-3;
        view->m_cursor2->m_pos = 0.5e-3;
        while (t.doc.GetAWSize() < 2)
            t.doc.AddAW(false);
        t.doc.GetAW(0)->m_ratio = 0.5;
        t.doc.GetAW(1)->m_ratio = 0.5;
        t.doc.GetAW(1)->m_separated = true;
        t.doc.m_awLayoutHeight = 0;
        struct Made {
            const char* name;
            int mode, pane;
            TColor color;
            double (*value)(double t);
        };
        const Made made[] = {
            {"V(ramp)", tmAnalog, 0, 0x0000FF, [](double x) { return x / 1e-3; }},
            {"V(b)", tmAnalog, 1, 0x00FF00, [](double) { return 0.5; }},
            {"V(c)", tmAnalog, 1, 0xFF0000, [](double) { return -0.5; }},
            {"D", tmDigital, 0, 0x00FFFF, [](double x) { return x < 0.5e-3 ? 0.0 : 5.0; }},
            {"B", tmBus, 0, 0xFF00FF, [](double x) { return std::floor(x / 0.25e-3); }},
        };
        std::vector<CTrace*> traces;
        for (const Made& m : made) {
            CTrace* tr = guitest::AddTrace(view, m.name);
            tr->m_name = m.name;
            tr->m_mode = m.mode;
            tr->m_pane = m.pane;
            tr->m_color = m.color;
            if (m.mode == tmBus)
                tr->m_busContent = 0;
            CData* d = tr->CreateRunData(true);
            for (int i = 0; i <= 1000; ++i)
                d->AddDataPoint(i * 1e-6, m.value(i * 1e-6));
            traces.push_back(tr);
        }
        traces[0]->m_preview = true;
        view->CreateRun();
        view->m_tableShown = true;
        t.win->ShowTable();
        t.win->DrawPlot(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.win->PlotPending(); }, 2000));
        const QImage& picture = t.win->PaintBox->Image();
        const QImage shown = t.win->PaintBox->Composed(t.win->PaintBox->rect());
        const int left = t.win->m_panesRect.left;
        const int width = t.win->m_plotWidth;
        auto colorNear = [&](int x, double y, TColor color) {
            const QRgb want = ui::qcolor(color).rgb() & 0xFFFFFFu;
            for (int dy = -2; dy <= 2; ++dy) {
                const int row = static_cast<int>(std::lround(y)) + dy;
                if (row >= 0 && row < picture.height() && (picture.pixel(x, row) & 0xFFFFFFu) == want)
                    return true;
            }
            return false;
        };
        // Analog traces at the rows their values map to; the ramp at two columns.
        for (double f : {0.1, 0.4, 0.9}) {
            const int x = left + static_cast<int>(f * width);
            const double time = f * 1e-3;
            for (int i = 0; i < 3; ++i) {
                const double y = made[i].value(time) * traces[static_cast<size_t>(i)]->m_yGain +
                                 traces[static_cast<size_t>(i)]->m_yOffset;
                EXPECT_TRUE(colorNear(x, y, made[i].color)) << made[i].name << " at " << f;
            }
        }
        // The separated pane's two bands hold one trace each.
        EXPECT_LT(traces[1]->m_rowBottom, traces[2]->m_rowTop + 1);
        // The digital trace low before 0.5 ms, high after, in its lane.
        // Left of the legend, which sits at the top right.
        const int xLow = left + width / 5, xHigh = left + 3 * width / 5;
        EXPECT_TRUE(colorNear(xLow, traces[3]->m_yOffset, made[3].color));
        EXPECT_TRUE(colorNear(xHigh, traces[3]->m_yOffset + traces[3]->m_yGain, made[3].color));
        EXPECT_GE(traces[3]->m_rowTop, t.win->m_digitalRect.top);
        // The bus in the digital area (its bit lanes may scroll below it).
        const QRgb bus = ui::qcolor(made[4].color).rgb() & 0xFFFFFFu;
        int busPixels = 0;
        for (int y = t.win->m_digitalRect.top; y < t.win->m_digitalRect.bottom; ++y)
            busPixels += (picture.pixel(left + width / 2, y) & 0xFFFFFFu) == bus;
        EXPECT_GT(busPixels, 1);
        // The divider above the second pane, background just inside it.
        const int split = t.doc.GetAW(1)->m_splitterY;
        ASSERT_GT(split, t.win->m_panesRect.top);
        const QRgb bg = picture.pixel(left + width / 2, t.doc.GetAW(1)->m_rect.top + 3) & 0xFFFFFFu;
        EXPECT_EQ(bg, 0u);
        EXPECT_NE(picture.pixel(left + width / 2, split) & 0xFFFFFFu, 0u);
        // The cursors: shown on their columns between the panes' texts, and
        // absent from the picture itself.
        for (double pos : {0.25e-3, 0.5e-3}) {
            const int x = t.win->m_analogRect.left + static_cast<int>(view->m_scale->GetCursX(pos, width));
            int differs = 0;
            for (int y = t.doc.GetAW(0)->m_rect.top + 20; y < t.doc.GetAW(0)->m_rect.bottom - 20; ++y)
                differs += shown.pixel(x, y) != picture.pixel(x, y);
            EXPECT_GT(differs, 10) << pos;
        }
    });
}

}  // namespace tran_win_test
namespace tran_win_test {

// With the value table shown below it (through its tool button's action)
// the plot keeps its least height in view: the time labels along its
// bottom show on screen as the plot drew them, in a docked and in a
// floating window of the least size.
TEST(TranWin, TheTableLeavesTheTimeLabelsInView)
{
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        WithProgram([&] {
            guitest::FreshDocuments();
            CGuiDoc* doc = nullptr;
            ASSERT_NE(guitest::OpenRlcWithVC1(doc), nullptr);
            doc->m_tranSettings->m_floating = floating;
            doc->OpenTran(true, false);
            TTranWinForm* win = doc->m_tranWin;
            ASSERT_NE(win, nullptr);
            auto settled = [&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); };
            ASSERT_TRUE(QTest::qWaitFor(settled));
            win->resize(win->width(), win->minimumHeight());
            ui::UpdateActionsNow();
            ASSERT_TRUE(win->FindAction("TranShowTableAction")->Execute());
            ASSERT_TRUE(win->PanelTable->isVisible());
            QTest::qWait(50);
            ASSERT_TRUE(QTest::qWaitFor(settled));
            win->FullRedraw();
            const QRect box = win->PaintBox->geometry();
            for (QWidget* panel : {static_cast<QWidget*>(win->HorPanel), win->TableSplitter, win->BottomPanel})
                EXPECT_FALSE(box.intersects(panel->geometry())) << panel->objectName().toStdString();
            EXPECT_LE(box.bottom(), win->height());
            // The label row: the picture's lowest rows with ink in them.
            const QImage drawn = win->PaintBox->Image().convertToFormat(QImage::Format_RGB32);
            const QImage shown = win->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb back = drawn.pixel(2, drawn.height() - 2);
            int ink = 0, seen = 0;
            for (int y = drawn.height() - 14; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    if (drawn.pixel(x, y) == back)
                        continue;
                    ++ink;
                    const QPoint at(box.x() + x, box.y() + y);
                    if (shown.valid(at) && shown.pixel(at) == drawn.pixel(x, y))
                        ++seen;
                }
            ASSERT_GT(ink, 30);
            EXPECT_GT(seen, ink * 9 / 10);
        });
    }
}

}  // namespace tran_win_test
