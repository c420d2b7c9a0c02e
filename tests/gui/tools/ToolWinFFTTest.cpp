#include "GuiTest.h"
#include "Modal.h"
#include "Pixels.h"

#include "Action.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "ToolWin.h"
#include "Trace.h"
#include "TranWin.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_win_fft_test {

constexpr TColor kRed = 0x0000FF;

// A transient trace of f on 0 … 1 at 257 points, shown everywhere.
CTrace* AddWave(CGuiDoc& doc, const std::function<double(double)>& f)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_color = kRed;
    t->m_name = "W";
    traces->Add(t);
    CData* d = t->CreateData(0);
    for (int i = 0; i <= 256; ++i)
        d->AddDataPoint(i / 256.0, f(i / 256.0));
    // As after a run: the current run is the one shown.
    doc.m_tranGuiTran->m_shownRun = 0;
    return t;
}

// The FFT window over the typed interval 0 … 1 without grids or legend.
TToolWinForm* OpenFFT(CGuiDoc& doc)
{
    CWinSettings* s = doc.m_fftSettings;
    s->m_interval = 3;
    s->m_left = 0;
    s->m_right = 1;
    s->m_horGrid = s->m_vertGrid = s->m_legend = false;
    doc.ToolExecute(true, 6);
    TToolWinForm* w = doc.m_fftWin;
    EXPECT_NE(w, nullptr);
    if (w && w->SubWindow())
        w->SubWindow()->resize(700, 480);
    QApplication::processEvents();
    return w;
}

QImage Picture(TToolWinForm* w)
{
    const TRect box = w->PaintBoxClientRect();
    QImage picture(box.right, box.bottom, QImage::Format_RGB32);
    ui::QPainterCanvas canvas(&picture);
    w->DrawToolPlot(&canvas, box, false);
    return picture;
}

// Whether a red pixel lies within d of (x, y).
bool RedNear(const QImage& image, int x, int y, int d)
{
    for (int j = y - d; j <= y + d; ++j)
        for (int i = x - d; i <= x + d; ++i)
            if (i >= 0 && j >= 0 && i < image.width() && j < image.height() && guitest::Pixel(image, i, j) == kRed)
                return true;
    return false;
}

int RedCount(const QImage& image, int top, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += guitest::Pixel(image, x, y) == kRed;
    return n;
}

double Sine8(double t)
{
    return std::sin(2 * 3.14159265358979323846 * 8 * t);
}

}  // namespace tool_win_fft_test

// Each style on linear and on logarithmic axes, at the pixels of the
// mapping x = m + W (f - left) / (right - left), y = m + H (top - v) /
// (top - bottom) (20 log10 of magnitudes on a logarithmic axis).
TEST(ToolWinFFT, EachStyleDrawsTheSpectrumWhereTheAxesPutIt)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* t = tool_win_fft_test::AddWave(doc, tool_win_fft_test::Sine8);
        doc.m_fftPhase = 0;
        TToolWinForm* w = tool_win_fft_test::OpenFFT(doc);
        ASSERT_NE(w, nullptr);
        // The program gives new traces colours of its own.
        t->m_color = tool_win_fft_test::kRed;
        ASSERT_EQ(doc.m_fftBins, 128);
        CScale* s = w->m_scale;
        struct SCase {
            int style;
            bool log;
            bool drawn;
            double f, v;  // a place on the curve
        };
        const std::vector<SCase> cases = {
            {1, false, true, 8, 1},   {2, false, true, 8.3, 1}, {4, false, true, 8, 0.5}, {64, false, true, 8, 1},
            {1, true, true, 8, 1},    {2, true, false, 0, 0},   {4, true, false, 0, 0},   {64, true, true, 8, 1},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.style) + (c.log ? " log" : " linear"));
            doc.m_fftType = c.style;
            s->m_hlog = s->m_vlog = c.log;
            s->m_left = c.log ? 1 : 0;
            s->m_right = c.log ? 100 : 32;
            s->m_top = c.log ? 10 : 1.25;
            s->m_bot = c.log ? 1e-3 : 0;
            const QImage image = tool_win_fft_test::Picture(w);
            const double m = w->m_margin, W = w->m_plotWidth, H = w->m_plotHeight;
            if (!c.drawn) {
                EXPECT_EQ(tool_win_fft_test::RedCount(image, 0, image.height()), 0);
                continue;
            }
            const double fx = c.log ? std::log10(c.f) / 2 : c.f / 32;
            const double vy = c.log ? (20 - 20 * std::log10(c.v)) / 80 : (1.25 - c.v) / 1.25;
            const int x = int(m + W * fx), y = int(m + H * vy);
            EXPECT_TRUE(tool_win_fft_test::RedNear(image, x, y, c.style == 64 ? 4 : 1))
                << x << "," << y << " " << guitest::Hex(guitest::Pixel(image, x, y));
            // Nothing far above the peak.
            EXPECT_EQ(tool_win_fft_test::RedCount(image, 0, int(m + H * (c.log ? 0 : 0.1)) - 5), 0);
        }
    });
}

// A constant trace's spectrum is all 0: on a logarithmic magnitude axis no
// magnitude is drawn, its phase (0 at every bin) still is, in its own pane
// below the split row at the ratio; Tab cycles the phase modes.
TEST(ToolWinFFT, AllZeroSpectrumOnLogAxisDrawsOnlyThePhaseAndTabCyclesThePanes)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* t = tool_win_fft_test::AddWave(doc, [](double) { return 1.0; });
        doc.m_fftPhase = 2;
        doc.m_fftPhaseRatio = 0.6;
        TToolWinForm* w = tool_win_fft_test::OpenFFT(doc);
        ASSERT_NE(w, nullptr);
        t->m_color = tool_win_fft_test::kRed;
        for (int k = 0; k < t->m_data->m_fftSize; ++k)
            ASSERT_EQ(t->m_data->m_fftMag[k], 0);
        w->m_scale->m_vlog = true;
        w->m_scale->m_hlog = false;
        w->m_scale->m_left = 0;
        w->m_scale->m_right = 64;
        w->m_scale->m_top = 10;
        w->m_scale->m_bot = 1e-3;
        w->m_scale->m_pht = 180;
        w->m_scale->m_phb = -180;
        const QImage image = tool_win_fft_test::Picture(w);
        const int bottom = w->PaintBoxClientRect().bottom;
        EXPECT_EQ(w->m_phaseSplitY, int(bottom * 0.6));
        EXPECT_EQ(tool_win_fft_test::RedCount(image, 0, w->m_phaseSplitY), 0);
        // Phase 0 lies in the middle of the phase pane.
        const int mid = (w->m_phaseSplitY + 1 + bottom) / 2;
        EXPECT_TRUE(tool_win_fft_test::RedNear(image, w->m_margin + w->m_plotWidth / 2, mid, 1));

        std::vector<int> modes;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(w->PaintBox, Qt::Key_Tab);
            modes.push_back(doc.m_fftPhase);
        }
        EXPECT_EQ(modes, (std::vector<int>{0, 1, 2}));
    });
}

// With "Show FFT points in Transient" the transient window marks each
// sample instant it shows, none right of its plot.
TEST(ToolWinFFT, TheTransientWindowMarksTheSampleInstants)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* t = tool_win_fft_test::AddWave(doc, tool_win_fft_test::Sine8);
        ASSERT_NE(tool_win_fft_test::OpenFFT(doc), nullptr);
        doc.m_fftTran = true;
        doc.m_fftPow = 8;
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        // The window's mapping: half the interval across 200 pixels.
        t->m_xGain = 400;
        t->m_xOffset = 0;
        t->m_yGain = -50;
        t->m_yOffset = 100;
        ui::RecordingCanvas canvas;
        doc.m_tranWin->DrawFFTPoints(&canvas, t, t->m_data, TRect{0, 0, 200, 200});
        int marks = 0;
        for (const std::string& call : canvas.Calls()) {
            // Each mark is a small square begun with a move.
            if (call.rfind("MoveTo ", 0) != 0)
                continue;
            ++marks;
            EXPECT_LT(std::stoi(call.substr(7)), 200) << call;
        }
        // Instants i / 256 with 400 i / 256 < 200: i = 0 … 127.
        EXPECT_EQ(marks, 128);
    });
}

// A user's check: a 1 kHz sine source of amplitude 2 run over 10 ms, the
// FFT window opened from the transient window's tools with 1024 points and
// no window: the line stands at 1 kHz with magnitude 2, its neighbours at
// about 0.
TEST(ToolWinFFT, ASineSourceShowsItsLineAtItsFrequency)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Sine_1k.zq9")));
        CTrace* t = doc.HTTPAddTrace("V", "V1", true);
        ASSERT_NE(t, nullptr);
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        doc.m_tranMode = 0;
        doc.StartTran(0, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guitest::Paused(doc); }, 20000));
        doc.m_fftPow = 10;
        doc.m_fftWindow = 0;
        doc.m_fftZp = 0;
        doc.m_fftSettings->m_interval = 1;  // the screen: 0 … 10 ms
        auto* item = doc.m_tranWin->findChild<ui::TAction*>(QStringLiteral("TranToolsFFTAction"));
        ASSERT_NE(item, nullptr);
        item->Execute();
        ASSERT_NE(doc.m_fftWin, nullptr);
        EXPECT_EQ(doc.m_fftBins, 512);
        EXPECT_NEAR(doc.m_fftBinWidth, 100, 1e-6);
        const CData* d = t->m_data;
        ASSERT_EQ(d->m_fftSize, 512);
        EXPECT_NEAR(d->m_fftMag[10], 2, 1e-6);
        EXPECT_NEAR(10 * d->m_fftStep, 1000, 1e-6);
        EXPECT_LT(d->m_fftMag[9], 1e-6);
        EXPECT_LT(d->m_fftMag[11], 1e-6);
        if (const char* shot = std::getenv("ZQ9_FFT_WINDOW_SHOT")) {
            // Pictures of both windows over the run, to look at.
            doc.m_fftWin->m_scale->m_hlog = false;
            doc.m_fftWin->m_scale->m_left = 0;
            doc.m_fftWin->m_scale->m_right = 5000;
            doc.m_fftWin->DrawPlot(true);
            doc.m_fftWin->grab().save(QString::fromUtf8(shot) + "-fft.png");
            doc.m_ahSettings->m_interval = 1;
            doc.m_ahFrom = -2.5;
            doc.m_ahTo = 2.5;
            doc.m_tranWin->findChild<ui::TAction*>(QStringLiteral("TranToolsAmplAction"))->Execute();
            doc.m_ahWin->m_scale->m_left = -2.5;
            doc.m_ahWin->m_scale->m_right = 2.5;
            doc.m_ahWin->m_scale->m_top = 8;
            doc.m_ahWin->DrawPlot(true);
            doc.m_ahWin->grab().save(QString::fromUtf8(shot) + "-ah.png");
        }
        // "Show FFT traces in AC window": the spectrum as an AC trace.
        doc.m_fftCopy = true;
        doc.DrawFFT();
        CTraces* ac = doc.m_doc->m_freq->m_traces;
        ASSERT_EQ(ac->GetSize(), 1);
        EXPECT_EQ(ac->At(0)->m_type, ttFFT);
        EXPECT_EQ(ac->At(0)->m_expr, "FFT of " + t->GetTraceName());
        guitest::ModalRecorder boxes;
        doc.StopTran(true);
    });
}

