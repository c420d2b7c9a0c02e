/*
 * Drives the real frequency window: its actions, its scroll bars, the pixels it paints, the switch
 * between docked and floating, and closing. Most tests open it through ShownFreq, which waits
 * until start-up and pending drawings are done. A picture test then follows one path: set the
 * document's scale or phase mode, ask for a drawing with DrawPlot, carry it out with FlushPlot,
 * and look for the curve's colour where the axis arithmetic puts it. Reading the image or the bars
 * before the flush would show the previous state.
 */
#include "GuiTest.h"

#include "Action.h"
#include "Annotation.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "FreqThread.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtColor.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_win_test {

using guitest::Keep;
using guitest::WithProgram;

constexpr double kPi = 3.14159265358979;

// Opens the window on its own document or on a caller's. A caller's document must outlive this
// object, because the destructor still closes the window through it.
struct ShownFreq {
    explicit ShownFreq(CGuiDoc* d = nullptr) : doc(d ? d : &own)
    {
        guitest::StopStartUpTimers();
        // Set before the window is opened, so that it comes up floating and not docked.
        doc->m_freqSettings->m_floating = true;
        doc->OpenFreq(true);
        win = doc->m_freqWin;
        win->resize(800, 600);
        Settle();
    }
    // Closes through the document and does not touch win, which a test may already have closed or
    // replaced. Closing when no window is left must therefore do no harm.
    ~ShownFreq() { doc->OpenFreq(false); }
    // The start-up table placement and the passes asked for.
    void Settle()
    {
        // Events are handled while waiting, for at most two seconds. EXPECT and not ASSERT, so a
        // timeout is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !win->FreqWinShowTimer->isActive() && !win->PlotPending(); }, 2000));
    }
    // Declared before doc, whose initialiser may take its address. It is constructed even when a
    // caller's document is used.
    CGuiDoc own;
    CGuiDoc* doc;
    TFreqWinForm* win = nullptr;
};

// Searches all widgets of the application instead of asking the document, so it also finds an old
// window the document no longer points to.
std::vector<TFreqWinForm*> WindowsOf(const CGuiDoc* doc)
{
    std::vector<TFreqWinForm*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<TFreqWinForm*>(w); t && t->m_doc == doc)
            found.push_back(t);
    return found;
}

// Whether the colour lies within one pixel of (x, y).
bool Near(const QImage& image, int x, int y, TColor color)
{
    // The alpha byte is masked off and positions outside the image are skipped, so a point far
    // outside gives false. The colour must match exactly; a blended edge pixel does not count.
    const QRgb want = ui::qcolor(color).rgb();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.rect().contains(x + dx, y + dy) && (image.pixel(x + dx, y + dy) & 0xFFFFFF) == (want & 0xFFFFFF))
                return true;
    return false;
}

// A series LC band-pass of 1 kHz and quality 10, 20 points a decade.
CTrace* Resonance(CGuiDoc& doc, TColor color)
{
    CGuiTran* view = doc.m_freqGuiTran;
    auto* t = new CTrace(view->m_traces);
    t->m_name = "V(out)";
    t->m_color = color;
    t->m_width = 2;
    view->m_traces->Add(t);
    CData* d = t->CreateRunData(true);
    // Runs from 1 Hz to 1 MHz. Step 60 is 1 kHz itself, where the bracket is 0, so the peak is a
    // real data point of magnitude 1 and phase 0. At both ends the magnitude is about 1e-4, or -80
    // dB, with the phase near +90 and -90 degrees.
    for (int i = 0; i <= 120; ++i) {
        const double f = std::pow(10.0, i / 20.0);
        const std::complex<double> h = 1.0 / std::complex<double>(1, 10 * (f / 1e3 - 1e3 / f));
        d->AddFreqDataPoint(f, std::abs(h), std::arg(h) * 180 / kPi);
    }
    // The points went into run 0, so run 0 must be the one shown.
    view->m_shownRun = 0;
    return t;
}

TEST(FreqWin, ActionsAreListedWithTheirKeys)
{
    WithProgram([] {
        CGuiDoc doc;
        TFreqWinForm win(nullptr, &doc);
        const std::vector<ui::TAction*> actions = win.Actions();
        // The exact number of actions; it has to change together with the window's list.
        EXPECT_EQ(actions.size(), 55u);
        // A sample of the actions. An empty key means that the action has no shortcut: the zoom
        // names Ctrl-PgDn in its hint, yet carries none itself. FreqTabAction has its own name as
        // caption.
        const struct {
            const char* name;
            const char* category;
            int tag;
            const char* caption;
            const char* hint;
            QKeySequence key;
        } rows[] = {
            {"FreqTabAction", "Freq", 0, "FreqTabAction", "", QKeySequence(Qt::Key_Tab)},
            {"FreqMagPhaseAction", "Freq", 2, "Phase separate", "Phase separate", {}},
            {"FreqHorMinusAction", "Freq", -1, "Horizontal Zoom Out", "Zoom out (Ctrl-PgDn)", {}},
            {"ACStartAction", "AC", 0, "Start", "Start AC", QKeySequence(Qt::Key_F9)},
            {"FreqRenameStorageAction", "Storage", 0, "TranRename...", "", {}},
            {"ACToolsHistAction", "ACTools", 13, "AC histogram", "AC histogram", {}},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name);
            ui::TAction* a = win.FindAction(r.name);
            // ASSERT, because the pointer is used right below.
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->property("category").toString().toStdString(), r.category);
            EXPECT_EQ(a->Tag, r.tag);
            EXPECT_EQ(a->text().toStdString(), r.caption);
            // An empty hint in the table means that the tool tip is not compared.
            if (*r.hint) {
                EXPECT_EQ(a->toolTip().toStdString(), r.hint);
            }
            EXPECT_EQ(a->shortcut(), r.key);
        }
        // Every action runs a command.
        for (ui::TAction* a : actions)
            EXPECT_TRUE(a->OnExecute) << a->objectName().toStdString();
    });
}

// The bars follow the panes of the last drawing; the horizontal bar shows
// its computed position at the nearer end of its range.
TEST(FreqWin, BarsFollowThePanes)
{
    WithProgram([] {
        ShownFreq s;
        TFreqWinForm* w = s.win;
        const int h = w->VertPanel->height();
        ASSERT_GT(h, 100);
        // Starts with the split layout, so the later modes also show that the phase bar is taken
        // away again.
        for (const int mode : {2, 1, 0}) {
            SCOPED_TRACE(mode);
            s.doc->m_freqPhase = mode;
            w->DrawPlot(true);
            // Must answer true: otherwise the checks below would read the panes of an earlier
            // drawing.
            ASSERT_TRUE(w->FlushPlot());
            if (mode == 2) {
                // The product is cut to a whole row. The two bars share the panel at this row, so
                // their heights add up to h.
                const int split = static_cast<int>(w->PaintBox->height() * 0.6);
                EXPECT_EQ(w->m_splitY, split);
                EXPECT_EQ(w->VertScrollBar->geometry(), QRect(0, 0, w->VertPanel->width(), split));
                EXPECT_EQ(w->PhaseScrollBar->y(), split);
                EXPECT_EQ(w->PhaseScrollBar->height(), h - split);
                EXPECT_TRUE(w->PhaseScrollBar->isEnabled());
            } else {
                EXPECT_EQ(w->VertScrollBar->height(), h);
                EXPECT_EQ(w->PhaseScrollBar->height(), 0);
                EXPECT_FALSE(w->PhaseScrollBar->isEnabled());
            }
            // There is no data, so the computed position is 3000 as in the calculation for 1 Hz ..
            // 1 MHz. It is kept unlimited here, while the bar itself stops at 1000.
            EXPECT_EQ(w->m_horBarPosition, 3000);
            EXPECT_EQ(w->HorScrollBar->value(), 1000);
            EXPECT_EQ(w->VertScrollBar->value(), 500);
            EXPECT_EQ(w->PhaseScrollBar->value(), 500);
        }
    });
}

// Pictures of a resonance: the peak's column on a logarithmic axis, the
// phase below the divider, with legend, an annotation and the docked table.
TEST(FreqWin, PicturesOfAResonance)
{
    WithProgram([] {
        Keep<TColor> back(TranBckColor);
        // A plain white ground, so the curve's colour can be told from it by exact comparison.
        TranBckColor = 0xFFFFFF;
        ShownFreq s;
        TFreqWinForm* w = s.win;
        const TColor colour = 0x0000C0;
        CTrace* t = Resonance(*s.doc, colour);
        CData* d = t->GetData(0);
        auto* a = new CAnnotation(d);
        // The annotation's m_t takes a frequency here: 1 kHz, the peak.
        a->m_t = 1e3;
        d->m_annotations->AddAnnotation(a);
        CWinSettings* settings = s.doc->m_freqSettings;
        settings->m_legend = true;
        settings->m_annotations = true;
        CGuiTran* view = s.doc->m_freqGuiTran;
        view->m_tableShown = true;
        view->m_tableSeparate = false;
        w->ShowTable();
        ASSERT_NE(w->DockedTable(), nullptr);
        CScale* scale = settings->m_scale;
        for (const bool log : {true, false}) {
            for (const int mode : {0, 1, 2}) {
                SCOPED_TRACE(std::to_string(mode) + (log ? " log" : " linear"));
                // One flag switches all three settings, so the six pictures are either fully
                // logarithmic with decibels or fully linear.
                scale->m_hlog = scale->m_vlog = scale->m_db = log;
                scale->m_left = log ? 1 : 0;
                scale->m_right = log ? 1e6 : 2e3;
                // 100 and 1e-4 are +40 and -80 dB, the limits used again below for the expected
                // row.
                scale->m_top = log ? 100 : 1.2;
                scale->m_bot = log ? 1e-4 : 0;
                s.doc->m_freqPhase = mode;
                w->DrawPlot(true);
                ASSERT_TRUE(w->FlushPlot());
                const QImage image = w->PaintBox->Image();
                // Kept beside the test binary for a look after the run.
                QDir().mkpath(QStringLiteral("artefacts"));
                w->grab().save(QStringLiteral("artefacts/FreqWin_mode%1_%2.png").arg(mode).arg(log ? "log" : "linear"));
                const int right = w->m_magRect.right;
                const double u = log ? 3.0 : 1e3;
                // Both axes put the peak in the middle column: 3 of 6 decades, or 1000 of 2000 Hz.
                const double x0 = log ? right * u / 6 : right * u / 2e3;
                // 0 dB (or 1) at the peak's column, well lower 20 pixels
                // to its right.
                const double top = log ? 40 : 1.2, bottom = log ? -80 : 0, v = log ? 0 : 1;
                // One line height stays free at the top and at the foot of the pane.
                const int h = w->m_magRect.bottom - 2 * w->m_lineHeight;
                // The row is counted from the pane's middle. With h = 240, 0 dB lies 20 dB above
                // the middle value -20, so 240 * 20 / 120 = 40 rows up; on the linear axis 1 lies
                // 0.4 above 0.6, so 80 rows up.
                const int y0 = static_cast<int>(w->m_magRect.bottom / 2.0 - h * (v - (top + bottom) / 2) / (top - bottom));
                EXPECT_TRUE(Near(image, static_cast<int>(x0), y0, colour)) << x0 << "," << y0;
                EXPECT_FALSE(Near(image, static_cast<int>(x0) + 20, y0, colour));
                // The annotation's anchor is the peak.
                EXPECT_FALSE(a->m_detached);
                EXPECT_NEAR(a->m_anchor[0].x, x0, 1);
                // Counts pixels of exactly the curve's colour, starting two rows below the split
                // to keep off the divider. The count is used in mode 2, where the phase curve must
                // show there.
                int below = 0;
                for (int x = 0; x < image.width(); ++x)
                    for (int y = w->m_splitY + 2; y < image.height(); ++y)
                        below += (image.pixel(x, y) & 0xFFFFFF) == (ui::qcolor(colour).rgb() & 0xFFFFFF);
                if (mode == 2) {
                    EXPECT_GT(below, 50);
                    // The phase's 0 at the peak on the middle row of its pane.
                    const int y0 = (w->m_phaseRect.top + w->m_phaseRect.bottom) / 2;
                    EXPECT_TRUE(Near(image, static_cast<int>(x0), y0, colour));
                }
            }
        }
        // ShowTable applies the flag, so the docked table is gone before the window closes.
        view->m_tableShown = false;
        w->ShowTable();
    });
}

TEST(FreqWin, FloatSwitchKeepsOneWindowPerDocument)
{
    WithProgram([] {
        ShownFreq s;
        // ShownFreq opens the window floating, so the first pass docks it and the second floats it
        // again.
        for (const bool floating : {false, true}) {
            // A QPointer turns null when its widget is destroyed, which the wait below relies on.
            QPointer<TFreqWinForm> old = s.doc->m_freqWin;
            ASSERT_FALSE(old.isNull());
            ui::TAction* action = old->FindAction("WinFloatAction");
            // Brings the check mark up to date first; it still shows the state before the switch,
            // hence !floating.
            ui::UpdateActionsNow();
            EXPECT_EQ(action->Checked(), !floating);
            ASSERT_TRUE(action->Execute());
            TFreqWinForm* next = s.doc->m_freqWin;
            ASSERT_NE(next, old.data());
            EXPECT_EQ(s.doc->m_freqSettings->m_floating, floating);
            EXPECT_EQ(next->IsDocked(), !floating);
            ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000));
            // Asked after the old window is gone, since until then it would still be among the
            // application's widgets.
            EXPECT_EQ(WindowsOf(s.doc), std::vector<TFreqWinForm*>{next});
            EXPECT_EQ(s.doc->m_freqWin, next);
            EXPECT_TRUE(next->FloatWinTimer->isActive());
            EXPECT_EQ(next->FloatWinTimer->interval(), 100);
            // Fires the timer by hand instead of waiting 100 ms. The connected handler has to stop
            // it, so it runs once for each switch.
            QMetaObject::invokeMethod(next->FloatWinTimer, "timeout", Qt::DirectConnection);
            EXPECT_FALSE(next->FloatWinTimer->isActive());
        }
        // The window the fixture opened was destroyed by the switch, so its pointer is renewed.
        s.win = s.doc->m_freqWin;
    });
}

// An AC analysis keeps the window open with the message; a transient run
// does not, and goes on.
TEST(FreqWin, CloseIsRefusedOnlyDuringAnACAnalysis)
{
    WithProgram([] {
        {
            ShownFreq s;
            guitest::ModalRecorder boxes;
            // The idle thread stands for a running analysis: the refusal is expected while
            // m_freqThread is set.
            s.doc->m_freqThread = guitest::IdleThread<CFreqThread>(*s.doc);
            EXPECT_FALSE(s.win->CloseForm());
            s.doc->m_freqThread = nullptr;
            EXPECT_EQ(s.doc->m_freqWin, s.win);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Close");
            EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Cannot close: simulation is running");
            // The document closing its window asks nothing.
            s.doc->m_freqThread = guitest::IdleThread<CFreqThread>(*s.doc);
            // This path closes the window although the thread is set. The count stays at the one
            // message from CloseForm above.
            s.doc->OpenFreq(false);
            s.doc->m_freqThread = nullptr;
            EXPECT_EQ(s.doc->m_freqWin, nullptr);
            EXPECT_EQ(boxes.Shown().size(), 1u);
        }
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        ASSERT_NE(doc.HTTPAddTrace("V", "C1", true), nullptr);
        doc.m_tranSettings->m_floating = true;
        doc.m_freqSettings->m_floating = true;
        doc.m_doc->pause_trigger = false;
        doc.m_tranMode = 0;
        doc.OpenFreq(true);
        doc.StartTran(3, true);
        ASSERT_NE(doc.m_tranThread, nullptr);
        doc.PauseTran();
        // Pausing takes effect later, so the test waits for the run to halt. The thread object
        // remains, and with it a transient run that is still in progress.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc.m_tranRunning; }, 20000));
        QPointer<TFreqWinForm> win = doc.m_freqWin;
        ASSERT_FALSE(win.isNull());
        guitest::ModalRecorder boxes;
        EXPECT_TRUE(win->CloseForm());
        // Null at once, with no event loop in between: CloseForm has destroyed the window when it
        // returns.
        EXPECT_TRUE(win.isNull());
        EXPECT_EQ(doc.m_freqWin, nullptr);
        EXPECT_NE(doc.m_tranThread, nullptr);
        EXPECT_TRUE(boxes.Shown().empty());
        // Ends the paused run before the document goes out of scope.
        doc.StopTran(true);
        EXPECT_EQ(doc.m_tranThread, nullptr);
    });
}

// The user's check: Lib_rc with V1 as the AC source and V(C1) in the AC
// results, run from the window. On the default axes the corner 159.15 Hz
// lies 3.01 dB down and at -45 degrees.
TEST(FreqWin, TheRcCornerOnTheDefaultAxes)
{
    WithProgram([] {
        Keep<int> interval(TranUpdateStatusTimer);
        // The status interval in milliseconds, set before the window exists; the limit on the
        // number of paints below counts with the same 100.
        TranUpdateStatusTimer = 100;
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        CCmp* v1 = doc.m_doc->m_cmps->GetCmp("V1");
        CCmp* c1 = doc.m_doc->m_cmps->GetCmp("C1");
        ASSERT_TRUE(v1 && c1);
        ASSERT_TRUE(doc.SetSource(true, v1->m_id, nullptr));
        ASSERT_TRUE(doc.AddCmpTrace(true, c1, ttV, false));
        // Many points, so that the run is seen going.
        doc.m_doc->points = 60001;
        ShownFreq s(&doc);
        TFreqWinForm* w = s.win;
        ASSERT_TRUE(doc.ACStart(true));
        QElapsedTimer clock;
        clock.start();
        // Cleared after the start, so that the count covers the paints of the run.
        w->m_calls.Clear();
        int moved = 0;
        // qWait handles events, so the progress bar and the paints go on while the test waits. The
        // loop gives up after a minute.
        while (doc.IsFreqRunning() && clock.elapsed() < 60000) {
            QTest::qWait(20);
            // Keeps the highest value seen, so the bar may fall back to 0 at the end without
            // spoiling the check.
            moved = std::max(moved, w->FreqProgressBar->value());
        }
        const qint64 elapsed = clock.elapsed();
        ASSERT_FALSE(doc.IsFreqRunning());
        EXPECT_GT(moved, 0);
        const auto& calls = w->m_calls.Calls();
        // The upper limit follows the time taken: a run of 1000 ms may paint at most 1000 / 100 +
        // 3 = 13 times, however many points it computes.
        const int paints = static_cast<int>(std::count(calls.begin(), calls.end(), "FreqFormPaint"));
        EXPECT_GE(paints, 1);
        // One a status interval, the end's and the start's.
        EXPECT_LE(paints, elapsed / 100 + 3) << elapsed;
        // The run's own drawings are finished first; the one after this shows the complete data.
        s.Settle();
        w->DrawPlot(true);
        w->FlushPlot();

        CTrace* t = doc.m_freqGuiTran->m_traces->At(0);
        const QImage image = w->PaintBox->Image();
        // 1 kOhm and 1 uF give 159.15 Hz. Its logarithm is 2.20, so the corner lies at 2.20 / 6,
        // about 37 percent of the width.
        const double fc = 1 / (2 * kPi * 1e3 * 1e-6);
        const int x = static_cast<int>(w->m_magRect.right * std::log10(fc) / 6);
        const int h = w->m_magRect.bottom - w->m_magRect.top - 2 * w->m_lineHeight;
        // +40 .. -80 dB in h pixels about the pane's middle.
        const double zero = w->m_magRect.bottom / 2.0 - h * (0 - (-20.0)) / 120;
        const int y = static_cast<int>(zero + h * 3.01 / 120);
        EXPECT_TRUE(Near(image, x, y, t->m_color)) << x << "," << y;
        const int ph = w->m_phaseRect.bottom - w->m_phaseRect.top - 2 * w->m_lineHeight;
        // The phase range is 360 degrees about 0, and -45 degrees lies below the middle by an
        // eighth of ph: 20 rows when ph is 160.
        const int yp = static_cast<int>((w->m_phaseRect.top + w->m_phaseRect.bottom) / 2.0 + ph * 45.0 / 360);
        EXPECT_TRUE(Near(image, x, yp, t->m_color)) << x << "," << yp;
    });
}

}  // namespace freq_win_test
