// The live feed: a running transient's new points drawn into the transient
// window's picture on the GUI thread, the status refreshed at its
// interval, and the AC thread's redraw requests.

#include "GuiTest.h"

#include "AW.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "Drawing.h"
#include "FastDisplay.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QtColor.h"
#include "QPainterCanvas.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranThread.h"
#include "TranWin.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_live_test {

using guitest::Keep;
using guitest::Paused;
using guitest::Rgb;
using guitest::WithProgram;

// A window that is not shown, laid out by hand: pane 0 spans columns
// 100 .. 599 and rows 50 .. 350 with a grid of 300 rows, the screen t = 0 .. 1.
// An analog trace of scale 10 and centre 0 maps v to row 200 - 15 v and t
// to column 100 + 500 t.
struct Live {
    CGuiDoc doc;
    std::unique_ptr<TTranWinForm> win;
    ui::RecordingCanvas canvas;
    CGuiTran* view;

    Live()
    {
        SetScreenLimits(0, 0, 1920, 1080);
        win = std::make_unique<TTranWinForm>(nullptr, &doc);
        view = doc.m_tranGuiTran;
        CAW* aw = doc.GetAW(0);
        aw->m_rect = {100, 50, 600, 350};
        aw->m_gridHeight = 300;
        view->m_scale->m_start = 0;
        view->m_scale->m_screen = 1;
        view->m_shownRun = 0;
        canvas.font.height = 10;
        canvas.font.size = 0;
    }
    ~Live() { doc.m_tranWin = nullptr; }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

    CTrace* Add()
    {
        auto* t = new CTrace(view->m_traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->m_id = view->m_traces->GetSize();
        t->m_expr = "V(out)";
        view->m_traces->Add(t);
        t->CreateRunData(true);
        return t;
    }
    // The full pass's buffer, and the window's place known to the live path.
    void Build(CTrace* t)
    {
        win->DisplayTraceData(&canvas, t, t->m_data, 0);
        win->m_fdLivePos = win->FDWindowPos();
        canvas.ClearCalls();
    }
    const CFastDisplay& Buffer(CTrace* t) const { return t->m_data->m_fastDisplay; }
};

// Whether a pixel within d of (x, y) has the colour.
bool Near(const QImage& image, int x, int y, TColor colour, int d = 2)
{
    for (int j = y - d; j <= y + d; ++j)
        for (int i = x - d; i <= x + d; ++i)
            if (image.valid(i, j) && (image.pixel(i, j) & 0xFFFFFFu) == Rgb(colour))
                return true;
    return false;
}

// The columns of rect that hold the colour somewhere.
int InkedColumns(const QImage& image, const TRect& rect, TColor colour)
{
    int n = 0;
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFFu) == Rgb(colour)) {
                ++n;
                break;
            }
    return n;
}

// The pixels of rect in which two pictures differ.
int Differing(const QImage& a, const QImage& b, const TRect& rect)
{
    int n = 0;
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Where the live drawing's open stretch begins: the record before the newest.
int OpenFrom(const TRect& pane, CTrace* t)
{
    const CFastDisplay& fd = t->m_data->m_fastDisplay;
    return fd.m_recordCount >= 2 ? pane.left + fd.m_records[fd.m_recordCount - 2].x : pane.left;
}

// A full pass with its buffers rebuilt, into a picture of its own; the
// window's next pass shows the same.
QImage FullRepaint(CTran* tran, TTranWinForm* win)
{
    QImage full(win->PaintBox->Image().size(), QImage::Format_RGB32);
    {
        const CStoreLock lock(tran);
        ui::QPainterCanvas canvas(&full, nullptr);
        tran->m_traces->ClearTracesFastDisplay();
        win->DrawTranPlot(&canvas, win->PaintBoxClientRect());
    }
    win->DrawPlot(false);
    return full;
}

bool WaitUntil(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 30000);
}

// The GUI thread holds none of the store's lock whenever its event loop
// takes the next queued call or timer, nor when it goes to sleep: no
// handler keeps the lock past its own work. (Events sent from inside a
// handler, a resize say, are part of that handler.)
class LockWatch : public QObject {
public:
    explicit LockWatch(CTran* tran) : m_tran(tran)
    {
        qApp->installEventFilter(this);
        m_sleep = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                   [this] { Check(); });
    }
    ~LockWatch() override
    {
        QObject::disconnect(m_sleep);
        qApp->removeEventFilter(this);
    }
    LockWatch(const LockWatch&) = delete;
    LockWatch& operator=(const LockWatch&) = delete;
    int events = 0;
    int held = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall || event->type() == QEvent::Timer)
            Check();
        return false;
    }

private:
    void Check()
    {
        ++events;
        held += m_tran->LockDepth() != 0;
    }
    CTran* m_tran;
    QMetaObject::Connection m_sleep;
};

// The view decides whether the newest points are drawn: a stored run shown
// alone keeps them without drawing, the current run or all runs draw them.
TEST(GuiTranLive, TheShownRunDecidesWhetherNewPointsAreDrawn)
{
    const struct {
        int shownRun, mode;
        bool draws;
    } cases[] = {{0, smSelected, true}, {1, smSelected, false}, {1, smDimmed, true}, {1, smAll, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.shownRun) + " mode " + std::to_string(c.mode));
        Live f;
        f.doc.m_doc->dc = false;
        CTrace* t = f.Add();
        for (int i = 0; i < 10; ++i)
            t->m_data->AddDataPoint(i * 0.01, 1.0);
        f.Build(t);
        const int built = f.Buffer(t).m_recordCount;
        f.view->m_shownRun = c.shownRun;
        f.view->m_storageMode = c.mode;
        for (int i = 1; i <= 3; ++i)
            t->m_data->AddDataPoint(0.1 * i + 0.1, 2.0 * i);
        EXPECT_FALSE(f.view->DisplayLastTranTrace(t, &f.canvas));
        // The newest point is kept either way, and nothing stays pending.
        EXPECT_DOUBLE_EQ(t->m_lastDrawnX, 0.4);
        EXPECT_DOUBLE_EQ(t->m_lastDrawnY, 6.0);
        EXPECT_TRUE(t->m_liveDrawing);
        EXPECT_EQ(t->m_addedPoints, 0);
        EXPECT_EQ(f.Buffer(t).m_recordCount, c.draws ? built + 3 : built);
        EXPECT_EQ(f.canvas.Calls().empty(), !c.draws);
        // A pending count beyond the points held reads only those, and the
        // buffer keeps its spare slot.
        t->m_addedPoints = 1000000;
        f.view->DisplayLastTranTrace(t, &f.canvas);
        EXPECT_EQ(t->m_addedPoints, 0);
        EXPECT_DOUBLE_EQ(t->m_lastDrawnX, 0.4);
        EXPECT_LE(f.Buffer(t).m_recordCount, f.Buffer(t).m_recordCapacity - 2);
    }
}

// With data compression a point is changed in place while the values stay
// equal: it is drawn again at the next step, and gets its marker only once
// it no longer changes.
TEST(GuiTranLive, APointChangedInPlaceIsDrawnAgainAndMarkedWhenFinal)
{
    Live f;
    f.doc.m_doc->dc = true;
    CTrace* t = f.Add();
    t->m_simpleDataPoints = true;
    t->m_data->AddDataPoint(0, 0);
    t->m_data->AddDataPoint(0.1, 1);
    f.Build(t);
    ASSERT_EQ(f.Buffer(t).m_markerCount, 2);
    // Columns are 50 pixels per 0.1.
    const struct {
        double t, v;
        bool merging;
        int lastColumn, markers;
    } steps[] = {
        {0.2, 1, true, 100, 2},   // equal: stored, then changed in place
        {0.3, 1, true, 150, 2},   // moved in place: drawn again, no marker
        {0.4, 2, false, 200, 4},  // final: the moved point and this one marked
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.t);
        t->m_data->AddDataPoint(s.t, s.v);
        EXPECT_EQ(t->m_data->m_merging, s.merging);
        f.view->DisplayLastTranTrace(t, &f.canvas);
        const CFastDisplay& fd = f.Buffer(t);
        EXPECT_DOUBLE_EQ(t->m_lastDrawnX, s.t);
        EXPECT_EQ(fd.m_records[fd.m_recordCount - 1].x, s.lastColumn);
        EXPECT_EQ(fd.m_markerCount, s.markers);
    }
    EXPECT_EQ(t->m_data->m_count, 4);
}

// The GUI thread's handler on a shown window: the new points go into the
// picture, a moved window asks for a full pass (also with several points
// pending), a held run draws nothing, and the status follows its schedule.
TEST(GuiTranLive, TheHandlerDrawsIntoThePictureAndAsksForFullPasses)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Keep<int> interval(TranUpdateStatusTimer);
        TranUpdateStatusTimer = 1000;
        CGuiDoc doc;
        doc.m_doc->dc = false;
        doc.m_tranSettings->m_floating = true;
        doc.m_tranSettings->m_cursors = false;
        CGuiTran* view = doc.m_tranGuiTran;
        auto* t = new CTrace(view->m_traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->m_id = 0;
        t->m_expr = "V(out)";
        t->m_scale = 1;
        t->m_mid = 0;
        view->m_traces->Add(t);
        t->CreateRunData(true);
        view->CreateRun();
        for (int i = 0; i <= 100; ++i)
            t->m_data->AddDataPoint(i * 1e-5, -0.5);
        doc.OpenTran(true, false);
        TTranWinForm* win = doc.m_tranWin;
        ASSERT_NE(win, nullptr);
        win->resize(800, 560);
        view->m_scale->m_start = 0;
        view->m_scale->m_screen = 1e-2;
        win->DrawPlot(true);
        ASSERT_TRUE(WaitUntil([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }));
        const TRect pane = doc.GetAW(0)->m_rect;
        const TColor colour = _black_(t->m_color);
        const int before = InkedColumns(win->PaintBox->Image(), pane, colour);
        ASSERT_GT(before, 0);

        // The first step finds the window's place unknown: a full pass.
        auto step = [&](double from, int points, double v) {
            for (int i = 0; i < points; ++i)
                t->m_data->AddDataPoint(from + i * 1e-4, v);
            view->DrawLastTranNow();
        };
        view->m_statusTime = std::chrono::steady_clock::now() + std::chrono::hours(1);
        step(2e-3, 1, -0.5);
        EXPECT_TRUE(win->PlotPending());
        ASSERT_TRUE(win->FlushPlot());
        win->m_calls.Clear();

        // Steps in place draw into the picture without a pass.
        step(3e-3, 20, 0.5);
        EXPECT_FALSE(win->PlotPending());
        const QImage& image = win->PaintBox->Image();
        EXPECT_GT(InkedColumns(image, pane, colour), before + 100);
        const int gridTop = pane.top + doc.GetAW(0)->m_gridTop, grid = doc.GetAW(0)->m_gridHeight;
        const int column = pane.left + static_cast<int>(3.5e-3 / 1e-2 * (pane.right - pane.left));
        EXPECT_TRUE(Near(image, column, gridTop + grid / 4, colour));
        EXPECT_EQ(win->m_calls.Calls(), std::vector<std::string>{});
        // What the live drawing made is what a full repaint draws, left of
        // the stretch to the newest record, which it leaves open.
        const QImage live = image.copy();
        const int open = OpenFrom(pane, t);
        EXPECT_EQ(Differing(live, FullRepaint(doc.m_doc->m_tran, win), {pane.left, pane.top, open, pane.bottom}), 0);
        ASSERT_TRUE(win->FlushPlot());

        // A held run: nothing drawn, the points wait.
        view->m_liveHold = true;
        const QImage kept = image.copy();
        step(5.1e-3, 5, -0.9);
        EXPECT_EQ(win->PaintBox->Image(), kept);
        EXPECT_EQ(t->m_addedPoints, 5);
        view->m_liveHold = false;
        step(5.6e-3, 1, -0.9);
        EXPECT_NE(win->PaintBox->Image(), kept);
        EXPECT_FALSE(win->PlotPending());

        // Moved: the next step asks for a full pass, whichever of its
        // points finds out.
        win->move(win->pos() + QPoint(40, 30));
        ASSERT_TRUE(WaitUntil([&] {
            const TPoint p = win->FDWindowPos();
            return p.x != win->m_fdLivePos.x || p.y != win->m_fdLivePos.y;
        }));
        step(6e-3, 3, 0);
        EXPECT_TRUE(win->PlotPending());
        ASSERT_TRUE(win->FlushPlot());
        step(7e-3, 3, 0);
        EXPECT_FALSE(win->PlotPending());

        // The status: one interval on per refresh, not to the present.
        const auto now = std::chrono::steady_clock::now();
        const auto due = now - std::chrono::milliseconds(1500);
        view->m_statusTime = due;
        win->m_calls.Clear();
        for (int i = 0; i < 3; ++i)
            view->DrawLastTranNow();
        EXPECT_EQ(win->m_calls.Calls(), (std::vector<std::string>{"DisplayTranStatus", "DisplayTranStatus"}));
        EXPECT_EQ(view->m_statusTime, due + std::chrono::milliseconds(2000));

        // Without a window nothing at all.
        doc.OpenTran(false, true);
        ASSERT_EQ(doc.m_tranWin, nullptr);
        view->m_statusTime = due;
        step(8e-3, 2, 0);
        EXPECT_EQ(view->m_statusTime, due);
        EXPECT_EQ(t->m_addedPoints, 2);
    });
}

// An AC point asks for a redraw only when the document has an AC window,
// and then at the status interval.
TEST(GuiTranLive, AnACPointAsksForARedrawOnlyWithAnACWindow)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Keep<int> interval(TranUpdateStatusTimer);
        TranUpdateStatusTimer = 500;
        const auto past = std::chrono::steady_clock::now() - std::chrono::milliseconds(200);
        const auto future = past + std::chrono::hours(1);
        const struct {
            bool window;
            std::chrono::steady_clock::time_point status;
            bool redraw;
        } cases[] = {{false, past, false}, {false, future, false}, {true, past, true}, {true, future, false}};
        for (const auto& c : cases) {
            CGuiDoc doc;
            if (c.window)
                doc.OpenFreq(true);
            CGuiTran* view = doc.m_freqGuiTran;
            view->m_statusTime = c.status;
            bool redraw = !c.redraw, flag = false;
            EXPECT_TRUE(view->AddFreqPoint(1e3, redraw, flag));
            EXPECT_EQ(redraw, c.redraw);
            EXPECT_EQ(view->m_statusTime, c.redraw ? c.status + std::chrono::milliseconds(500) : c.status);
            doc.OpenFreq(false);
            EXPECT_FALSE(view->m_acWindowOpen);
        }
    });
}

// A real run on its thread: without a transient window nothing is drawn
// and the points wait; opening the window shows the run so far, and the
// next screen too. After every event the GUI thread holds no lock of the
// run data.
TEST(GuiTranLive, ARunDrawsOnlyIntoAnOpenWindowAndLeavesNoLockHeld)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        CTrace* t = doc.HTTPAddTrace("V", "C1", true);
        ASSERT_NE(t, nullptr);
        t->m_scale = 0.5;
        t->m_mid = 0.5;
        doc.m_tranSettings->m_floating = true;
        doc.m_tranSettings->m_cursors = false;
        doc.m_tranMode = 0;
        LockWatch watch(doc.m_doc->m_tran);

        doc.StartTran(3, false);
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(doc.m_tranWin, nullptr);
        CData* data = t->m_data;
        ASSERT_GT(data->m_count, 900);
        EXPECT_GT(doc.m_tranGuiTran->m_newPointsDrawn, 0);
        EXPECT_EQ(data->m_fastDisplay.m_recordCount, 0);
        EXPECT_FALSE(t->m_liveDrawing);
        EXPECT_EQ(t->m_addedPoints, data->m_count);

        // The window shows the first screen: 1 - exp(-t / 1 ms) at 1 ms
        // and at 5 ms, rows of the grid from 0 V (bottom) to 1 V (top).
        doc.OpenTran(true, false);
        TTranWinForm* win = doc.m_tranWin;
        ASSERT_NE(win, nullptr);
        win->resize(800, 560);
        ASSERT_TRUE(WaitUntil([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }));
        EXPECT_EQ(t->m_addedPoints, 0);
        const CAW* aw = doc.GetAW(0);
        const TColor colour = _black_(t->m_color);
        auto at = [&](double time, double v) {
            const TRect& r = aw->m_rect;
            const double start = doc.m_tranSettings->m_scale->m_start, screen = doc.m_tranSettings->m_scale->m_screen;
            const int x = r.left + static_cast<int>((time - start) / screen * (r.right - r.left));
            const int y = r.top + aw->m_gridTop + static_cast<int>(aw->m_gridHeight * (1 - v));
            return Near(win->PaintBox->Image(), x, y, colour);
        };
        EXPECT_TRUE(at(1e-3, 1 - std::exp(-1.0)));
        EXPECT_TRUE(at(5e-3, 1 - std::exp(-5.0)));

        // The next screen with the window open: the GUI thread draws what
        // it finds pending at each notice (how much the worker computed by
        // then depends on the machine), and the screen is shown.
        const int drawn = doc.m_tranGuiTran->m_newPointsDrawn;
        ASSERT_TRUE(doc.ContinueTran(false));
        ASSERT_TRUE(WaitUntil([&] { return Paused(doc); }));
        QCoreApplication::processEvents();
        EXPECT_GT(doc.m_tranGuiTran->m_newPointsDrawn, drawn);
        EXPECT_TRUE(at(15e-3, 1 - std::exp(-15.0)));
        doc.StopTran(true);
        QCoreApplication::processEvents();
        EXPECT_GT(watch.events, 0);
        EXPECT_EQ(watch.held, 0);
        EXPECT_EQ(doc.m_doc->m_tran->LockDepth(), 0);
        doc.OpenTran(false, true);
    });
}

// The document's transient window shown and drawn, for a run of one
// screen (single mode) with neither cursors nor a legend, which would show
// the traces' colours too; null with a failed expectation.
TTranWinForm* ShowSingleRun(CGuiDoc* doc)
{
    doc->m_tranSettings->m_cursors = false;
    doc->m_tranSettings->m_legend = false;
    doc->m_tranMode = 0;
    doc->OpenTran(true, false);
    TTranWinForm* win = doc->m_tranWin;
    EXPECT_NE(win, nullptr);
    if (win) {
        EXPECT_TRUE(WaitUntil([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }));
    }
    return win;
}

// A user's check: the example RLC circuit through the main window, V(C1)
// at scale 0.6 around 0.6, started with the document's start command. The
// curve grows while it runs; at the screen end its first peak (1.163 V at
// 0.363 ms) and its settled value (1 V at 4.5 ms) lie on their rows, and
// a full repaint of the same data gives the same picture.
TEST(GuiTranLive, TheExampleRLCCircuitDrawsItsRinging)
{
    WithProgram([] {
        guitest::FreshDocuments();
        CGuiDoc* doc = nullptr;
        ASSERT_NE(guitest::OpenRlcWithVC1(doc), nullptr);
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        ASSERT_EQ(traces->GetSize(), 1);
        CTrace* t = traces->At(0);
        t->m_scale = 0.6;
        t->m_mid = 0.6;
        TTranWinForm* win = ShowSingleRun(doc);
        ASSERT_NE(win, nullptr);
        const TColor colour = _black_(t->m_color);

        // Grabs while it runs: once the live drawing passed another half
        // millisecond the run is paused, the picture taken and compared with
        // a full repaint of the same data (left of the newest column, which
        // the live drawing leaves open). How many grabs the run leaves time
        // for depends on the machine; the picture before the start and the
        // one at the screen end frame them.
        const TRect pane = doc->GetAW(0)->m_rect;
        std::vector<int> grown{InkedColumns(win->PaintBox->Image(), pane, colour)};
        doc->m_tranGuiTran->m_calls.Clear();
        ASSERT_TRUE(doc->TransientStart(true));
        CTranThread* run = doc->m_tranThread;
        ASSERT_NE(run, nullptr);
        auto screenEnd = [&] {
            const auto& calls = doc->m_tranGuiTran->m_calls.Calls();
            return Paused(*doc) && std::find(calls.begin(), calls.end(), "FlushLastTran") != calls.end();
        };
        double grabbed = 0;
        bool pausedAtEnd = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (run->SimulatedTime() < 5e-3 && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents();
            if (!doc->m_tranRunning || win->PlotPending() || !t->m_liveDrawing || t->m_lastDrawnX < grabbed + 0.5e-3)
                continue;
            doc->PauseTran();
            ASSERT_TRUE(WaitUntil([&] { return !doc->m_tranRunning; }));
            QCoreApplication::processEvents();
            if (run->SimulatedTime() >= 5e-3) {
                pausedAtEnd = true;
                break;
            }
            grabbed = t->m_lastDrawnX;
            if (!win->PlotPending()) {
                const QImage live = win->PaintBox->Image().copy();
                grown.push_back(InkedColumns(live, pane, colour));
                const int open = OpenFrom(pane, t);
                const QImage full = FullRepaint(doc->m_doc->m_tran, win);
                EXPECT_EQ(Differing(live, full, {pane.left, pane.top, open, pane.bottom}), 0) << grabbed;
            }
            ASSERT_TRUE(doc->ContinueTran(true));
        }
        // A pause that came in the screen's last step holds the run before
        // its end (the end's own pause leaves the request set): on to it.
        if (pausedAtEnd && !doc->m_pauseEvent->IsSet()) {
            ASSERT_TRUE(doc->ContinueTran(true));
        }
        ASSERT_TRUE(WaitUntil(screenEnd));
        win->FlushPlot();
        grown.push_back(InkedColumns(win->PaintBox->Image(), pane, colour));
        for (size_t i = 1; i < grown.size(); ++i)
            EXPECT_GT(grown[i], grown[i - 1]) << i;

        const CAW* aw = doc->GetAW(0);
        const TRect& r = aw->m_rect;
        const int gridTop = r.top + aw->m_gridTop, grid = aw->m_gridHeight;
        auto column = [&](double time) { return r.left + static_cast<int>(time / 5e-3 * (r.right - r.left)); };
        // The grid spans the centre +- the scale: 0 V .. 1.2 V.
        auto row = [&](double v) { return gridTop + static_cast<int>(grid * (1.2 - v) / 1.2); };
        const QImage end = win->PaintBox->Image().copy();
        EXPECT_TRUE(Near(end, column(0.363e-3), row(1.163), colour));
        EXPECT_TRUE(Near(end, column(4.5e-3), row(1.0), colour));
        EXPECT_FALSE(Near(end, column(4.5e-3), row(1.1), colour));

        win->DrawPlot(true);
        ASSERT_TRUE(win->FlushPlot());
        EXPECT_EQ(win->PaintBox->Image(), end);
        doc->StopTran(true);
    });
}

// The counter's bus: between the rising clock edges at 10 + 100 m and
// 110 + 100 m us it holds (m + 1) mod 8, whose bits the three lanes under
// the bus show, the most significant first. Lane k lies below the bus's
// bottom row b: its high row at b + k DigitalHeight + min(DigitalHeight / 2,
// DigitalInterval), its low row at b + (k + 1) DigitalHeight. Each count
// whose interval the run has passed is checked in the data and in the
// picture, at the interval's middle.
void ExpectCounts(TTranWinForm* win, CTrace* bus, double newest)
{
    const CScale* scale = win->m_doc->m_tranSettings->m_scale;
    const double start = scale->m_start, screen = scale->m_screen;
    const TRect& area = win->m_digitalRect;
    const int bottom = static_cast<int>(bus->m_yOffset);
    const TColor colour = _black_(bus->m_color);
    const QImage& image = win->PaintBox->Image();
    int checked = 0;
    for (int m = 0;; ++m) {
        const double t = 60e-6 + m * 100e-6;
        if (t + 20e-6 > newest)
            break;
        const int count = (m + 1) % 8;
        double v = -1;
        ASSERT_TRUE(bus->m_data->GetDataPoint(t, &v, true)) << t;
        EXPECT_EQ(std::lround(v), count) << t;
        const int x = area.left + static_cast<int>((t - start) / screen * (area.right - area.left));
        for (int k = 0; k < 3; ++k) {
            const bool set = (count >> (2 - k)) & 1;
            const int high = bottom + k * DigitalHeight + std::min(DigitalHeight / 2, DigitalInterval);
            const int low = bottom + (k + 1) * DigitalHeight;
            EXPECT_EQ(Near(image, x, high, colour, 1), set) << "lane " << k << " at " << t;
            EXPECT_EQ(Near(image, x, low, colour, 1), !set) << "lane " << k << " at " << t;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << newest;
}

// A user's run of a counter onto a bus that shows its bit lanes, started
// with the document's start command and paused twice while it runs: at
// each pause the lanes show every count so far, and the picture is the one
// a full pass over the same data paints. The screen end shows all sixteen
// counts so. The GUI thread holds no lock of the run data between events.
TEST(GuiTranLive, ABusShowsTheRunInItsBitLanesAtEachPause)
{
    WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("gui/bus_counter.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        ASSERT_EQ(traces->GetSize(), 1);
        CTrace* bus = traces->At(0);
        ASSERT_EQ(bus->m_mode, tmBus);
        ASSERT_EQ(bus->m_busContent, 0);
        TTranWinForm* win = ShowSingleRun(doc);
        ASSERT_NE(win, nullptr);
        LockWatch watch(doc->m_doc->m_tran);

        const double screenEnd = 1.6e-3;
        {
            // The reminder of the logic levels, answered once.
            guitest::ModalRecorder reminder;
            ASSERT_TRUE(doc->TransientStart(true));
            ASSERT_EQ(reminder.Shown().size(), 1u);
            EXPECT_EQ(reminder.Shown()[0].className, "TCirSettingsForm");
        }
        CTranThread* run = doc->m_tranThread;
        ASSERT_NE(run, nullptr);
        // After a pause, once the pass it asked for has run: the lanes
        // against the counts and the picture against a full pass.
        // The window's refresh at a pause or the screen end, and the pass
        // it asked for.
        auto refreshed = [&] { return win->m_calls.Has("UpdateBusContent") && !win->PlotPending(); };
        auto expectShown = [&] {
            ASSERT_TRUE(WaitUntil(refreshed));
            double newest = 0, v = 0;
            bus->m_data->GetDataAt(bus->m_data->m_count - 1, &newest, &v, true);
            ExpectCounts(win, bus, newest);
            const QImage shown = win->PaintBox->Image().copy();
            EXPECT_EQ(Differing(shown, FullRepaint(doc->m_doc->m_tran, win), win->m_digitalRect), 0) << newest;
            ASSERT_TRUE(WaitUntil([&] { return !win->PlotPending(); }));
        };
        // The user watches the live drawing and pauses when it has passed
        // a time, as fast as the event loop turns.
        auto watchUntil = [&](const std::function<bool()>& done) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!done() && std::chrono::steady_clock::now() < until)
                QCoreApplication::processEvents();
            return done();
        };
        int pauses = 0;
        for (const double at : {0.45e-3, 0.95e-3}) {
            SCOPED_TRACE(at);
            ASSERT_TRUE(watchUntil([&] { return !doc->m_tranRunning || bus->m_lastDrawnX >= at; }));
            if (!doc->m_tranRunning)
                break;  // the screen end came first
            win->m_calls.Clear();
            doc->PauseTran();
            expectShown();
            if (run->SimulatedTime() >= screenEnd)
                break;
            ++pauses;
            win->m_calls.Clear();
            ASSERT_TRUE(doc->ContinueTran(true));
        }
        EXPECT_EQ(pauses, 2);
        // On to the screen end, where the run pauses by itself.
        if (!doc->m_tranRunning && run->SimulatedTime() < screenEnd) {
            win->m_calls.Clear();
            ASSERT_TRUE(doc->ContinueTran(true));
        }
        expectShown();
        doc->StopTran(true);
        QCoreApplication::processEvents();
        EXPECT_GT(watch.events, 0);
        EXPECT_EQ(watch.held, 0);
    });
}

}  // namespace gui_tran_live_test
