#include "GuiTest.h"
#include "Pixels.h"

#include "Action.h"
#include "Data.h"
#include "Doc.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "EnterText.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "QPainterCanvas.h"
#include "Scale.h"
#include "StoreLock.h"
#include "ToolWin.h"
#include "Trace.h"
#include "TranText.h"
#include "TranWin.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "ViewExportTools.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_win_test {

using guitest::WithProgram;

ui::TAction* ActionOf(QWidget* w, const char* name)
{
    auto* a = w->findChild<ui::TAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

bool Visible(TToolWinForm* w, const char* name)
{
    ui::TAction* a = ActionOf(w, name);
    return a && a->isVisible();
}

// The tool items of the transient and AC windows and the kinds they open.
struct SToolItem {
    const char* action;
    bool tran;
    int kind;
    const char* caption;
};
const SToolItem kToolItems[] = {
    {"TranToolsXYAction", true, 3, "XY diagram"},       {"TranToolsEDAction", true, 4, "Eye diagram"},
    {"TranToolsAmplAction", true, 5, "Amplitude histogram"}, {"TranToolsFFTAction", true, 6, "FFT"},
    {"TranToolsHistAction", true, 7, "Histogram"},      {"TranToolsDCAction", true, 14, "DC sweep"},
    {"ACToolsSmithAction", false, 11, "Smith chart"},   {"ACToolsNyAction", false, 12, "Nyquist plot"},
    {"ACToolsHistAction", false, 13, "AC histogram"},
};

// A shown window of the document's kind, laid out.
TToolWinForm* Open(CGuiDoc* doc, int kind)
{
    return guitest::OpenToolWin(doc, kind);
}

TEST(ToolWin, EveryKindOpensFromTheGraphWindowsToolItemsWithItsControls)
{
    WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        for (const SToolItem& item : kToolItems) {
            SCOPED_TRACE(item.action);
            QWidget* graph = item.tran ? static_cast<QWidget*>(doc->m_tranWin) : doc->m_freqWin;
            ui::TAction* a = ActionOf(graph, item.action);
            ASSERT_NE(a, nullptr);
            a->Execute();
            TToolWinForm* w = doc->GetToolWinForm(item.kind);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->m_kind, item.kind);
            EXPECT_EQ(w->Caption().toStdString(),
                      " " + std::string(doc->m_doc->m_doc_name.c_str()) + " - " + w->m_settings->m_caption.c_str());
            // The controls of the kind.
            const int k = item.kind;
            const bool hor = k == 3 || k == 5 || k == 6 || k == 14;
            EXPECT_EQ(Visible(w, "ToolHorPlusAction"), hor);
            EXPECT_EQ(Visible(w, "ToolVertPlusAction"), k != 11 && k != 12);
            EXPECT_EQ(Visible(w, "ToolFitScreenAction"), k != 4 && k != 7 && k != 13);
            EXPECT_EQ(Visible(w, "ToolZoomInAction"), k == 11 || k == 12);
            EXPECT_EQ(Visible(w, "ToolViewAction"), k == 5 || k == 6 || k == 14);
            EXPECT_EQ(Visible(w, "DCStartAction"), k == 14);
            EXPECT_EQ(Visible(w, "AHAutoselectAction"), k == 5);
            EXPECT_EQ(Visible(w, "FFTMagPhaseAction"), k == 6);
            EXPECT_EQ(Visible(w, "ToolCursorsAction"), k == 3 || k == 4 || k == 5 || k == 11 || k == 12);
            EXPECT_TRUE(Visible(w, "ToolConfigAction"));
            EXPECT_TRUE(Visible(w, "ToolLegendAction"));
            EXPECT_EQ(w->HorPanel->isVisibleTo(w), k != 7 && k != 13);
            EXPECT_EQ(w->ToolStatusBar->isVisibleTo(w), k == 11);
            const bool ac = k == 11 || k == 12 || k == 13;
            EXPECT_EQ(w->m_guiTran, ac ? doc->m_freqGuiTran : doc->m_tranGuiTran);
            EXPECT_EQ(w->ACToolBtn->isVisibleTo(w), ac);
            EXPECT_EQ(w->TranToolBtn->isVisibleTo(w), !ac);
            // Closed, its slot is empty.
            EXPECT_TRUE(w->CloseForm());
            QApplication::processEvents();
            EXPECT_EQ(doc->GetToolWinForm(item.kind), nullptr);
        }
    });
}

// The graph windows and their tables by kind: a table without its graph
// window shows nothing.
TEST(ToolWin, ToolExecuteOpensTheGraphWindowsAndTheirTables)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc self;
        CGuiDoc* doc = &self;
        EXPECT_FALSE(doc->ToolExecute(true, 2));
        EXPECT_FALSE(doc->ToolExecute(true, 10));
        EXPECT_FALSE(doc->m_tranGuiTran->m_tableShown);
        EXPECT_TRUE(doc->ToolExecute(true, 1));
        EXPECT_NE(doc->m_tranWin, nullptr);
        EXPECT_TRUE(doc->ToolExecute(true, 9));
        EXPECT_NE(doc->m_freqWin, nullptr);
        for (const bool tran : {true, false}) {
            CGuiTran* view = tran ? doc->m_tranGuiTran : doc->m_freqGuiTran;
            EXPECT_TRUE(doc->ToolExecute(true, tran ? 2 : 10));
            EXPECT_TRUE(view->m_tableShown);
            EXPECT_TRUE(view->m_tableSeparate);
        }
    });
}

TEST(ToolWin, TheDCSweepWindowRefusesToCloseWhileASweepRuns)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 14);
        ASSERT_NE(w, nullptr);
        w->m_dcThread = guitest::IdleThread<CTranDCThread>(doc);
        {
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(w->CloseForm());
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Close");
            EXPECT_EQ(boxes.Shown()[0].text, "Cannot close: simulation is running");
        }
        EXPECT_EQ(doc.GetToolWinForm(14), w);
        w->m_dcThread = nullptr;
        EXPECT_TRUE(w->CloseForm());
        QApplication::processEvents();
        EXPECT_EQ(doc.m_dcWin, nullptr);
    });
}

// Floating and docking again: each time the slot holds the living window,
// which keeps the scale and its undo steps.
TEST(ToolWin, FloatingAndDockingTwiceKeepsScaleAndZoomUndo)
{
    WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        TToolWinForm* w = Open(doc, 3);
        ASSERT_NE(w, nullptr);
        const bool floating = w->m_settings->m_floating;
        ASSERT_TRUE(w->ToolZoomHor(true, 1));
        const double xs = w->m_scale->m_xs;
        for (int i = 0; i < 2; ++i) {
            ActionOf(w, "WinFloatAction")->Execute();
            QApplication::processEvents();
            QTest::qWait(150);
            TToolWinForm* next = doc->GetToolWinForm(3);
            ASSERT_NE(next, nullptr);
            EXPECT_NE(next, w);
            EXPECT_EQ(next->m_settings->m_floating, i == 0 ? !floating : floating);
            EXPECT_EQ(next->IsDocked(), !next->m_settings->m_floating);
            w = next;
            EXPECT_DOUBLE_EQ(w->m_scale->m_xs, xs);
            EXPECT_TRUE(w->m_scale->CheckUndoScale());
        }
        ASSERT_TRUE(w->ToolUndo(true));
        EXPECT_DOUBLE_EQ(w->m_scale->m_xs, 1);
        // A window closed for good forgets its zoom steps.
        ASSERT_TRUE(w->ToolZoomHor(true, 1));
        EXPECT_TRUE(w->CloseForm());
        QApplication::processEvents();
        EXPECT_FALSE(doc->m_xySettings->m_scale->CheckUndoScale());
    });
}

// A Ctrl drag frames a zoom; a frame under 8 pixels both ways changes
// nothing and leaves nothing to undo; Backspace undoes.
TEST(ToolWin, ZoomRectangleByMouseAndBackspaceUndoes)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 5);  // amplitude histogram: -1 … 1, 0 … 1
        ASSERT_NE(w, nullptr);
        CScale* s = w->m_scale;
        const QPoint a(w->m_margin + 10, w->m_margin + 10);
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, a);
        QTest::mouseMove(w->PaintBox, a + QPoint(5, 6));
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, a + QPoint(5, 6));
        EXPECT_EQ(s->m_left, -1);
        EXPECT_EQ(s->m_top, 1);
        EXPECT_FALSE(s->CheckUndoScale());
        // The left quarter of the plot across, its top half down.
        const QPoint b(w->m_margin + w->m_plotWidth / 4, w->m_margin + w->m_plotHeight / 2);
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(w->m_margin, w->m_margin));
        QTest::mouseMove(w->PaintBox, b);
        EXPECT_EQ(w->m_mouseMode, TToolWinForm::mmZoom);
        EXPECT_EQ(w->m_zoomAxes, 3);
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, b);
        EXPECT_NEAR(s->m_left, -1, 1e-12);
        EXPECT_NEAR(s->m_right, -1 + 2.0 * (w->m_plotWidth / 4) / w->m_plotWidth, 1e-12);
        EXPECT_NEAR(s->m_bot, 1 - double(w->m_plotHeight / 2) / w->m_plotHeight, 1e-12);
        EXPECT_EQ(w->m_mouseMode, TToolWinForm::mmNone);
        QTest::keyClick(w->PaintBox, Qt::Key_Backspace);
        EXPECT_EQ(s->m_left, -1);
        EXPECT_EQ(s->m_right, 1);
        EXPECT_FALSE(s->CheckUndoScale());
        // Escape during the drag ends it; the release then changes nothing.
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(w->m_margin, w->m_margin));
        QTest::mouseMove(w->PaintBox, b);
        QTest::keyClick(w->PaintBox, Qt::Key_Escape);
        EXPECT_EQ(w->m_mouseMode, TToolWinForm::mmNone);
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, b);
        EXPECT_EQ(s->m_right, 1);
        EXPECT_FALSE(s->CheckUndoScale());
        // Wheel notches one way are one undo step.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(w->FormMouseWheel(0, -120));
        EXPECT_TRUE(s->CheckUndoScale());
        ASSERT_TRUE(w->ToolUndo(true));
        EXPECT_FALSE(s->CheckUndoScale());
    });
}

// A text item "note" boxed about (120, 120) of the window, drawn.
CTranText* AddNote(TToolWinForm* w)
{
    auto* item = new CTranText;
    item->m_text = "note";
    item->m_p = {120, 120};
    item->m_offset = {0, 0};
    w->m_settings->m_texts.Add(item);
    w->DrawPlot(true);
    return item;
}

// A mouse move over the plot with the keys given (QTest's moves carry the
// keys of an earlier press).
void MoveTo(TToolWinForm* w, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->PaintBox->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                     keys);
    QApplication::sendEvent(w->PaintBox, &move);
}

// The pointer follows the chosen tool, Shift and Ctrl, and what lies under
// the mouse.
TEST(ToolWin, ThePointerShowsWhatAPressWouldDo)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 3);
        ASSERT_NE(w, nullptr);
        const QPoint empty(w->m_margin + 20, w->m_margin + w->m_plotHeight - 20);
        MoveTo(w, empty);
        EXPECT_EQ(w->m_pointer, 10);
        ActionOf(w, "ToolCursHandAction")->Execute();
        MoveTo(w, empty + QPoint(1, 0));
        EXPECT_EQ(w->m_pointer, 14);
        bool checked = false;
        w->ToolCursMode(false, 2, &checked);
        EXPECT_TRUE(checked);
        // Ctrl wins over the hand: the zoom frame; during a pan the grab.
        MoveTo(w, empty, Qt::ControlModifier);
        EXPECT_EQ(w->m_pointer, 12);
        MoveTo(w, empty);
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::NoModifier, empty);
        EXPECT_EQ(w->m_mouseMode, TToolWinForm::mmPan);
        EXPECT_EQ(w->m_pointer, 15);
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::NoModifier, empty);
        EXPECT_EQ(w->m_pointer, 14);
        // Over a text item: the text pointer.
        AddNote(w);
        MoveTo(w, QPoint(120, 120));
        EXPECT_EQ(w->m_pointer, 25);
    });
}

// A producer appends to the store while the user drags (pan, zoom frame),
// holds a scroll thumb or has the text dialog open: no run-data lock stays
// between the events, and a drag whose release never comes resets.
TEST(ToolWin, ARunGoesOnWhileTheButtonIsHeldAndALostDragHoldsNoLock)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 14);
        ASSERT_NE(w, nullptr);
        CTran* tran = w->m_tran;
        ASSERT_NE(tran, nullptr);
        std::atomic<bool> stop{false};
        std::atomic<int> turns{0};
        std::thread producer([&] {
            while (!stop) {
                {
                    const CStoreLock lock(tran);
                    ++turns;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        auto keepsRunning = [&] {
            const int at = turns;
            return QTest::qWaitFor([&] { return turns > at + 20; }, 5000);
        };
        const QPoint at(100, 100);
        for (const Qt::KeyboardModifier keys : {Qt::ShiftModifier, Qt::ControlModifier}) {
            QTest::mousePress(w->PaintBox, Qt::LeftButton, keys, at);
            EXPECT_EQ(tran->LockDepth(), 0);
            QTest::mouseMove(w->PaintBox, at + QPoint(30, 20));
            EXPECT_EQ(tran->LockDepth(), 0);
            EXPECT_TRUE(w->m_leftDown);
            EXPECT_TRUE(keepsRunning());
            // The release never comes: the focus goes elsewhere.
            QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(w->PaintBox, &lost);
            EXPECT_FALSE(w->m_leftDown);
            EXPECT_EQ(w->m_mouseMode, TToolWinForm::mmNone);
            EXPECT_TRUE(w->PaintBox->Overlays().Empty());
            EXPECT_EQ(tran->LockDepth(), 0);
        }
        // A thumb drag: tracked, with the run going on between its steps.
        w->HorScrollBar->setSliderDown(true);
        w->HorScrollBar->setSliderPosition(600);
        EXPECT_TRUE(w->m_scrollTracking);
        EXPECT_EQ(tran->LockDepth(), 0);
        EXPECT_TRUE(keepsRunning());
        w->HorScrollBar->setSliderDown(false);
        EXPECT_FALSE(w->m_scrollTracking);
        stop = true;
        producer.join();
    });
}

TEST(ToolWin, TextItemsThroughThePopupMenusMarkTheDocumentModified)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 3);
        ASSERT_NE(w, nullptr);
        CWinSettings* settings = w->m_settings;
        // A text item on the clipboard, pasted at the pop-up's point.
        auto* item = new CTranText;
        item->m_text = "peak";
        item->m_p = {60, 50};
        settings->m_texts.Add(item);
        w->DrawPlot(true);
        w->m_popupText = item;
        doc.m_modified = false;
        ActionOf(w, "CopyTextPopupItem")->Execute();
        EXPECT_FALSE(doc.m_modified);
        w->m_popupPoint = {200, 120};
        ASSERT_TRUE(settings->PasteText(false, &doc, w->m_popupPoint));
        ActionOf(w, "PasteTextPopupItem")->Execute();
        EXPECT_TRUE(doc.m_modified);
        EXPECT_EQ(settings->m_texts.GetSize(), 2);
        doc.m_modified = false;
        w->m_popupText = item;
        ActionOf(w, "ToolDeleteTextPopupItem")->Execute();
        EXPECT_TRUE(doc.m_modified);
        EXPECT_EQ(settings->m_texts.GetSize(), 1);
    });
}

// The same drawing goes into the window, into a picture and onto paper:
// the window's picture and one drawn into an image of its size agree.
TEST(ToolWin, ThePictureOfTheWindowIsTheDrawingOfItsPlot)
{
    WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        for (const int kind : {3, 6, 11}) {
            SCOPED_TRACE(kind);
            TToolWinForm* w = Open(doc, kind);
            ASSERT_NE(w, nullptr);
            w->DrawPlot(true);
            const QImage shown = w->PaintBox->Composed(w->PaintBox->rect()).convertToFormat(QImage::Format_RGB32);
            const TRect box = w->PaintBoxClientRect();
            QImage picture(box.right, box.bottom, QImage::Format_RGB32);
            {
                ui::QPainterCanvas canvas(&picture);
                w->DrawToolPlot(&canvas, box, false);
                w->DrawToolPlot(&canvas, box, true);
            }
            ASSERT_EQ(shown.size(), picture.size());
            EXPECT_TRUE(shown == picture);
            // Something was drawn over the background: grid lines, numbers,
            // the chart's circle.
            int background = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    background += guitest::Pixel(picture, x, y) == TranBckColor;
            const int all = picture.width() * picture.height();
            EXPECT_GT(background, all / 2);
            EXPECT_LT(background, all);
            if (const char* shot = std::getenv("ZQ9_TOOL_SHOT"); shot && kind == 6)
                w->grab().save(QString::fromUtf8(shot));
        }
    });
}

TEST(ToolWin, CursorMarksDrawnTwiceLeaveThePictureAsItWas)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 3);
        ASSERT_NE(w, nullptr);
        w->DrawPlot(true);
        const QRect all = w->PaintBox->rect();
        const QImage before = w->PaintBox->Composed(all);
        auto mark = [w] {
            ui::TPaintBox::Drawing d(*w->PaintBox);
            d.Canvas().pen.color = RGB(255, 0, 0);  // the trace's colour
            w->DrawToolCursor(&d.Canvas(), nullptr, {50, 60});
        };
        mark();
        EXPECT_FALSE(w->PaintBox->Overlays().Empty());
        const QImage marked = w->PaintBox->Composed(all);
        EXPECT_NE(guitest::Pixel(marked, 47, 57), guitest::Pixel(before, 47, 57));
        mark();
        EXPECT_TRUE(w->PaintBox->Overlays().Empty());
        EXPECT_TRUE(w->PaintBox->Composed(all) == before);
    });
}

// Saved with no tool window open: the ten nodes in their order, between
// "Freq" and "Sweep", each with its "Win" and not visible; read back, no
// window opens.
TEST(ToolWin, TheTenToolNodesOfAFile)
{
    WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile file("tools.zq9");
        doc->m_doc->m_doc_file = file.path.c_str();
        ASSERT_TRUE(doc->SaveGuiDoc(file.path.c_str()));
        const std::string text = guitest::ReadAll(file.path);
        const char* order[] = {"<Freq", "<CS", "<XY", "<FFT", "<AH", "<DC", "<ED",
                               "<Power", "<FCS", "<Smith", "<Nyquist", "<Sweep"};
        size_t last = 0;
        for (const char* node : order) {
            const size_t at = text.find(std::string("\n    ") + node);
            ASSERT_NE(at, std::string::npos) << node;
            EXPECT_GT(at, last) << node;
            last = at;
            if (std::string(node) != "<Freq" && std::string(node) != "<Sweep") {
                const size_t win = text.find("<Win visible=\"false\"", at);
                EXPECT_LT(win, text.find("\n    <", at + 1)) << node;
            }
        }
        for (const int kind : {3, 4, 5, 6, 7, 11, 12, 13, 14})
            EXPECT_EQ(doc->GetToolWinForm(kind), nullptr);
    });
}

// Attributes from a file are outside input: held to their ranges on load.
TEST(ToolWin, ToolAttributesAreLimitedOnLoad)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        struct Case {
            const char* node;
            const char* attribute;
            const char* value;
            std::function<double(const CGuiDoc&)> member;
            double read;
        };
        const Case cases[] = {
            {"FFT", "pow", "3", [](const CGuiDoc& d) { return d.m_fftPow; }, 8},
            {"FFT", "pow", "40", [](const CGuiDoc& d) { return d.m_fftPow; }, 17},
            {"FFT", "zp", "9", [](const CGuiDoc& d) { return d.m_fftZp; }, 4},
            {"FFT", "win", "12", [](const CGuiDoc& d) { return d.m_fftWindow; }, 9},
            {"FFT", "phase", "-1", [](const CGuiDoc& d) { return d.m_fftPhase; }, 0},
            {"FFT", "copy", "5", [](const CGuiDoc& d) { return d.m_fftCopy; }, 0},
            {"FFT", "copy", "true", [](const CGuiDoc& d) { return d.m_fftCopy; }, 1},
            {"AH", "bins", "1000000000", [](const CGuiDoc& d) { return d.m_ahBins; }, 1000000},
            {"DC", "points", "99.9", [](const CGuiDoc& d) { return d.m_dcPoints; }, 99},
            {"DC", "points", "-5", [](const CGuiDoc& d) { return d.m_dcPoints; }, 2},
            {"DC", "points", "1e9", [](const CGuiDoc& d) { return d.m_dcPoints; }, 10000},
            {"Power", "nh", "100", [](const CGuiDoc& d) { return d.m_powerNh; }, 40},
            {"Smith", "grid", "7", [](const CGuiDoc& d) { return d.m_smithGrid; }, 3},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.node) + " " + c.attribute + " " + c.value);
            CXMLNode node(c.node);
            node.m_store = false;
            node.SetAttribute(c.attribute, c.value);
            CGuiDoc doc;
            const std::string n = c.node;
            if (n == "FFT")
                doc.SerializeFFT(&node);
            else if (n == "AH")
                doc.SerializeAH(&node);
            else if (n == "DC")
                doc.SerializeDC(&node);
            else if (n == "Power")
                doc.SerializePower(&node);
            else
                doc.SerializeSmith(&node);
            EXPECT_EQ(c.member(doc), c.read);
        }
        // A missing attribute keeps the default; a Power trace position past
        // the list selects none, a negative one keeps the selection.
        CGuiDoc doc;
        doc.m_powerNv = "0";
        CXMLNode power("Power");
        power.m_store = false;
        power.SetAttribute("ni", "99");
        power.SetAttribute("nthd", "-1");
        doc.m_powerNthd = "1";
        doc.SerializePower(&power);
        EXPECT_EQ(doc.m_powerNv.str(), "0");
        EXPECT_EQ(doc.m_powerNi.str(), "");
        EXPECT_EQ(doc.m_powerNthd.str(), "1");
        EXPECT_EQ(doc.m_powerNh, 11);
    });
}

// The document saved as path, closed, and the file opened again: the new
// document, or null (and a failure).
CGuiDoc* SavedClosedOpened(CGuiDoc* doc, const std::string& path)
{
    doc->m_doc->m_doc_file = path.c_str();
    if (!doc->SaveGuiDoc(path.c_str())) {
        ADD_FAILURE() << "not saved";
        return nullptr;
    }
    MainForm->m_activeGuiDoc = doc;
    MainForm->CloseGuiDocMain(true);
    QApplication::processEvents();
    // The new document may come at the closed one's address.
    if (MainForm->m_guiDocs->IndexOf(doc) >= 0) {
        ADD_FAILURE() << "not closed";
        return nullptr;
    }
    if (!MainForm->OpenGuiDocMain(path.c_str(), false)) {
        ADD_FAILURE() << "not opened again";
        return nullptr;
    }
    return MainForm->m_activeGuiDoc;
}

// The user's check: the FFT window opened from the transient window's tool
// menu, zoomed by a frame, the zoom undone and made again, floated and
// docked, saved with the schematic; the schematic closed and opened again
// brings the window back at its place with its scale.
TEST(ToolWin, TheFFTWindowComesBackWithTheSchematic)
{
    WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        ActionOf(doc->m_tranWin, "TranToolsFFTAction")->Execute();
        TToolWinForm* w = doc->m_fftWin;
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        CScale* s = w->m_scale;
        const double left = s->m_left, right = s->m_right;
        auto frame = [w] {
            const QPoint a(w->m_margin + w->m_plotWidth / 4, w->m_margin + 2);
            const QPoint b(w->m_margin + w->m_plotWidth * 3 / 4, w->m_margin + 4);  // flat: across only
            QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, a);
            QTest::mouseMove(w->PaintBox, b);
            QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, b);
        };
        frame();
        EXPECT_GT(s->m_left, left);
        EXPECT_LT(s->m_right, right);
        QTest::keyClick(w->PaintBox, Qt::Key_Backspace);
        EXPECT_DOUBLE_EQ(s->m_left, left);
        frame();
        const double zoomedLeft = s->m_left, zoomedRight = s->m_right;
        for (int i = 0; i < 2; ++i) {
            ActionOf(doc->m_fftWin, "WinFloatAction")->Execute();
            QApplication::processEvents();
            QTest::qWait(150);
        }
        w = doc->m_fftWin;
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->m_settings->m_floating);
        w->SubWindow()->move(30, 40);
        QApplication::processEvents();

        guitest::TempFile file("rlc_fft.zq9");
        CGuiDoc* again = SavedClosedOpened(doc, file.path);
        ASSERT_NE(again, nullptr);
        TToolWinForm* back = again->m_fftWin;
        ASSERT_NE(back, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(back->isVisible());
        EXPECT_TRUE(back->IsDocked());
        EXPECT_EQ(back->SubWindow()->pos(), QPoint(30, 40));
        EXPECT_NEAR(back->m_scale->m_left, zoomedLeft, 1e-9 * zoomedLeft);
        EXPECT_NEAR(back->m_scale->m_right, zoomedRight, 1e-9 * zoomedRight);
    });
}

// View/Export of the windows with tool results opens the tool results'
// dialog for the window's kind and result view.
TEST(ToolWin, ViewExportOpensTheToolResultsDialogOfTheKind)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        for (const int kind : {5, 6, 14, 3}) {
            SCOPED_TRACE(kind);
            TToolWinForm* w = Open(&doc, kind);
            ASSERT_NE(w, nullptr);
            std::vector<int> shown;
            {
                ui::ScopedModalHandler modals([&](const ui::ModalRequest& r) {
                    if (auto* form = qobject_cast<TViewExportToolsForm*>(r.widget)) {
                        shown.push_back(form->m_kind);
                        EXPECT_EQ(form->m_guiTran, doc.m_tranGuiTran);
                    }
                    return int(ui::mrCancel);
                });
                ActionOf(w, "ToolViewAction")->Execute();
            }
            EXPECT_EQ(shown, kind == 3 ? std::vector<int>{} : std::vector<int>{kind});
        }
    });
}

// A double click on a text item opens its dialog without the run-data
// lock and without marking the document modified; the dialog's redraw of
// a tool window's text goes to that window.
TEST(ToolWin, ADoubleClickEditsATextWithoutLockOrModifiedMark)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = Open(&doc, 3);
        ASSERT_NE(w, nullptr);
        CTranText* item = AddNote(w);
        ASSERT_GT(item->m_rect.right, item->m_rect.left);
        const QPoint in((item->m_rect.left + item->m_rect.right) / 2, (item->m_rect.top + item->m_rect.bottom) / 2);
        doc.m_modified = false;
        // The item is clicked first (it comes to the top), then double
        // clicked.
        QTest::mouseClick(w->PaintBox, Qt::LeftButton, Qt::NoModifier, in);
        int dialogs = 0, locked = -1;
        bool redrawn = false;
        {
            ui::ScopedModalHandler modals([&](const ui::ModalRequest& r) {
                ++dialogs;
                locked = w->m_tran->LockDepth();
                // An edit in the open dialog shows in the window at once.
                if (EnterTextForm && r.widget == EnterTextForm) {
                    doc.m_toolCalls.Clear();
                    EnterTextForm->RotateLeftBtnClick();
                    redrawn = doc.m_toolCalls.Has("DrawXY true");
                }
                return int(ui::mrOk);
            });
            QTest::mouseDClick(w->PaintBox, Qt::LeftButton, Qt::NoModifier, in);
        }
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(locked, 0);
        EXPECT_TRUE(redrawn);
        EXPECT_EQ(item->m_dir, 3);  // turned left once
        EXPECT_FALSE(doc.m_modified);
        EXPECT_EQ(w->m_tran->LockDepth(), 0);
        EXPECT_EQ(w->m_mouseMode, TToolWinForm::mmNone);
    });
}

// Results saved with the schematic come back with it: opening it redraws
// and recomputes the transient tools, then the AC tools, in their order.
TEST(ToolWin, OpeningASchematicWithItsResultsRedrawsTheTools)
{
    WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile file("rlc_results.zq9");
        doc->m_saveOptions = 2 | 4;
        CGuiDoc* again = SavedClosedOpened(doc, file.path);
        ASSERT_NE(again, nullptr);
        const std::vector<std::string> order = {"DrawCS",    "DrawXY true", "CalcFFT",    "DrawFFT",
                                                "CalcAH",    "DrawAH true", "DrawED true", "CalcPower",
                                                "DrawFCS",   "DrawSmith true", "DrawNy true"};
        const std::vector<std::string>& calls = again->m_toolCalls.Calls();
        ASSERT_GE(calls.size(), order.size());
        EXPECT_TRUE(std::search(calls.begin(), calls.end(), order.begin(), order.end()) != calls.end());
    });
}

}  // namespace tool_win_test
