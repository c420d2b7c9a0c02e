/*
 * Checks the frequency plot at two levels. The calculations in freqplot (pane layout, scroll bar
 * position, value-to-pixel mappings) are called directly and compared with numbers worked out by
 * hand. Whole drawings go through the Plot fixture: a test fills traces, DrawFreqPlot paints on a
 * recording canvas, and Lines turns the recorded calls into short strings in drawing order. The
 * drawing settings are globals, so the fixture holds them in Keep members and sets them before it
 * builds the window.
 */
#include "GuiTest.h"

#include "Data.h"
#include "FreqWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_plot_test {

using guitest::Keep;
using guitest::WithProgram;

// Equal in all three channels, so byte order cannot matter when a colour is read back; kDimmed
// returns as 505050 in RunsAndOrder.
constexpr TColor kBack = 0x101010, kGrid = 0x808080, kDimmed = 0x505050;

// Compares edge by edge with EXPECT, so a wrong rectangle reports all its wrong edges and the test
// goes on.
void ExpectRect(const TRect& r, const TRect& e)
{
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.right, e.right);
    EXPECT_EQ(r.bottom, e.bottom);
}

// Three decades of frequency, magnitudes 10 to 0.1 (+20 to -20 dB) and 180 degrees of phase. The
// logarithmic flags are not set here: the mapping checks rely on those a new CScale comes with.
void AcScale(CScale& s)
{
    s.m_left = 10;
    s.m_right = 1e4;
    s.m_top = 10;
    s.m_bot = 0.1;
    s.m_pht = 90;
    s.m_phb = -90;
}

TEST(FreqPlot, LayoutAndMappings)
{
    // Panes and bars on a 500-pixel plot with a 500-pixel bar column.
    const struct {
        int mode;
        TRect mag, phase;
        int split, vertTop, vertHeight, phaseTop, phaseHeight;
        bool enabled;
    } layouts[] = {
        {2, {0, 0, 600, 299}, {0, 301, 600, 500}, 300, 0, 300, 300, 200, true},
        {1, {0, 0, 600, 500}, {0, 0, 600, 500}, 0, 0, 500, 500, 0, false},
        {0, {0, 0, 600, 500}, {0, 0, 600, 500}, 0, 0, 500, 500, 0, false},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.mode);
        // In mode 2 the ratio puts the divider on row 0.6 * 500 = 300; the magnitude pane ends on
        // 299 and the phase pane starts on 301. The bars meet at 300 with heights 300 and 200.
        // Modes 1 and 0 give both panes the full area and leave the phase bar no height.
        const freqplot::SLayout l = freqplot::Layout({0, 0, 600, 500}, c.mode, 0.6, 500);
        ExpectRect(l.magRect, c.mag);
        ExpectRect(l.phaseRect, c.phase);
        EXPECT_EQ(l.splitY, c.split);
        EXPECT_EQ(l.vertTop, c.vertTop);
        EXPECT_EQ(l.vertHeight, c.vertHeight);
        EXPECT_EQ(l.phaseTop, c.phaseTop);
        EXPECT_EQ(l.phaseHeight, c.phaseHeight);
        EXPECT_EQ(l.phaseEnabled, c.enabled);
    }

    // Without data on the default axis 1 Hz .. 1 MHz: (6 - -30) / (6 + 6).
    CScale scale(9);
    EXPECT_TRUE(scale.m_hlog);
    EXPECT_EQ(scale.m_left, 1);
    EXPECT_EQ(scale.m_right, 1e6);
    int position = -1;
    // Two NaNs stand for no data. The position is in thousandths and is not limited to the bar's
    // range: 36 / 12 = 3 comes back as 3000.
    ASSERT_TRUE(freqplot::HorBarPosition(scale, std::nan(""), std::nan(""), position));
    EXPECT_EQ(position, 3000);
    // Data 10 Hz .. 100 kHz on 100 Hz .. 10 kHz: (4 - 1) / (4 + 2).
    scale.m_left = 100;
    scale.m_right = 1e4;
    ASSERT_TRUE(freqplot::HorBarPosition(scale, 10, 1e5, position));
    EXPECT_EQ(position, 500);
    // Linear, data 0 .. 100 on 25 .. 75: 1000 * 75 / 150.
    scale.m_hlog = false;
    scale.m_left = 25;
    scale.m_right = 75;
    ASSERT_TRUE(freqplot::HorBarPosition(scale, 0, 100, position));
    EXPECT_EQ(position, 500);
    // A logarithmic axis with an edge not positive leaves the bar.
    scale.m_hlog = true;
    scale.m_left = 0;
    // 0 has no logarithm, so the answer is false and the caller has no new position to apply.
    EXPECT_FALSE(freqplot::HorBarPosition(scale, 1, 10, position));

    // The mappings, and a range of zero width keeping the previous one.
    CScale s(9);
    AcScale(s);
    freqplot::SMap x, y, p;
    // Three decades over 600 pixels make 200 pixels a decade with offset -200: 10 Hz gives 200 * 1
    // - 200 = 0 and 10 kHz gives 200 * 4 - 200 = 600.
    ASSERT_TRUE(freqplot::FreqMap(s, 600, x));
    EXPECT_NEAR(x.gain * std::log10(10.0) + x.offset, 0, 1e-9);
    EXPECT_NEAR(x.gain * std::log10(1e4) + x.offset, 600, 1e-9);
    // 376 of the 400 rows carry the 40 dB, centred. That is 9.4 pixels a decibel, so 20 dB stands
    // 188 rows above the middle, at 12.
    ASSERT_TRUE(freqplot::MagMap(s, 376, 400, y));
    // 20 dB at the top of the range, 0 dB in the middle.
    EXPECT_NEAR(y.gain * 20 + y.offset, 12, 1e-9);
    // At 0 dB the gain drops out, so the offset alone is the row.
    EXPECT_NEAR(y.offset, 200, 1e-9);
    ASSERT_TRUE(freqplot::PhaseMap(s, 180, {0, 301, 600, 500}, p));
    // 180 pixels for 180 degrees is one pixel a degree about the pane's middle, (301 + 500) / 2 =
    // 400.5. Rows grow downwards, so 90 degrees lies at 310.5.
    EXPECT_NEAR(p.gain * 90 + p.offset, 400.5 - 90, 1e-9);
    const freqplot::SMap kept{2, 3};
    // Each row collapses one range of the scale and calls the mapping that depends on it; the
    // mapping must answer false and leave the values of kept in its output.
    const struct {
        const char* name;
        std::function<bool(CScale&, freqplot::SMap&)> map;
    } zero[] = {
        {"frequency", [](CScale& c, freqplot::SMap& m) { c.m_right = c.m_left; return freqplot::FreqMap(c, 600, m); }},
        {"magnitude", [](CScale& c, freqplot::SMap& m) { c.m_bot = c.m_top; return freqplot::MagMap(c, 376, 400, m); }},
        {"phase",
         [](CScale& c, freqplot::SMap& m) {
             c.m_phb = c.m_pht;
             return freqplot::PhaseMap(c, 180, {0, 301, 600, 500}, m);
         }},
    };
    for (const auto& z : zero) {
        SCOPED_TRACE(z.name);
        // A fresh scale for each row, because the lambda changes it through its reference.
        CScale c(9);
        AcScale(c);
        freqplot::SMap m = kept;
        EXPECT_FALSE(z.map(c, m));
        EXPECT_EQ(m.gain, kept.gain);
        EXPECT_EQ(m.offset, kept.offset);
    }
}

// A window's plot on a recording canvas. With the fake metrics the plot
// font is 10 pixels high (line height 12): on 600 x 400 the magnitude
// range fills 376 pixels centred on y 200. The linear axes are chosen so
// that x = f and y = 200 - value.
struct Plot {
    // Members are destroyed in reverse order, so these outlive the document, the window and the
    // canvas declared below them.
    Keep<ui::FontSpec> font{TranFont};
    Keep<TColor> back{TranBckColor}, grid{TranGridColor}, dimmed{TranDimmedColor};
    CGuiDoc doc;
    std::unique_ptr<TFreqWinForm> win;
    ui::RecordingCanvas canvas;
    CGuiTran* view;
    CScale* scale;

    Plot()
    {
        TranFont.size = 5;
        TranBckColor = kBack;
        TranGridColor = kGrid;
        TranDimmedColor = kDimmed;
        SetScreenLimits(0, 0, 800, 600);
        // Built after the globals and the screen limits are set, so that the constructor already
        // meets the test's values.
        win = std::make_unique<TFreqWinForm>(nullptr, &doc);
        view = doc.m_freqGuiTran;
        CWinSettings* settings = doc.m_freqSettings;
        // With grids, legend and cursors off, the line calls left are those of the curves, which
        // lets the tests compare complete lists.
        settings->m_vertGrid = settings->m_horGrid = settings->m_legend = settings->m_cursors = false;
        view->m_tableCursors = false;
        view->m_shownRun = 0;
        doc.m_freqPhase = 0;
        scale = settings->m_scale;
        scale->m_hlog = scale->m_vlog = scale->m_db = false;
        scale->m_left = 0;
        scale->m_right = 600;
        scale->m_top = 188;
        scale->m_bot = -188;
        scale->m_pht = 180;
        scale->m_phb = -180;
    }
    // Takes the window down while the canvas and the document it was given are still alive.
    ~Plot() { win.reset(); }

    // The trace is handed to the view's list and the test does not delete it. The returned pointer
    // is for setting fields such as m_acOutput or m_selected before the drawing.
    CTrace* Add(TColor color, const std::vector<std::array<double, 3>>& points, int run = 0)
    {
        auto* t = new CTrace(view->m_traces);
        t->m_name = "V(a)";
        t->m_color = color;
        view->m_traces->Add(t);
        Points(t, points, run);
        return t;
    }
    // A triple is frequency, magnitude and phase in degrees. Run 0 is created through
    // CreateRunData, a stored run by its number through CreateData, so one trace can carry several
    // curves.
    static void Points(CTrace* t, const std::vector<std::array<double, 3>>& points, int run = 0)
    {
        CData* d = run == 0 ? t->CreateRunData(true) : t->CreateData(run);
        for (const auto& p : points)
            d->AddFreqDataPoint(p[0], p[1], p[2]);
    }
    // The line calls, as "M x,y" and "L x,y".
    std::vector<std::string> Lines(bool colours = false)
    {
        // Cleared first, so that the result holds one drawing even when the canvas is used again.
        canvas.ClearCalls();
        win->DrawFreqPlot(&canvas, {0, 0, 600, 400});
        std::vector<std::string> lines;
        for (const std::string& c : canvas.Calls()) {
            int x = 0, y = 0;
            unsigned color = 0;
            // A call counts when sscanf fills every field of its pattern; other kinds of call fail
            // both patterns and are skipped. The pen is read from LineTo alone, so M entries show
            // no colour.
            if (std::sscanf(c.c_str(), "MoveTo %d,%d", &x, &y) == 2)
                lines.push_back("M " + std::to_string(x) + "," + std::to_string(y));
            else if (std::sscanf(c.c_str(), "LineTo %d,%d pen=%x", &x, &y, &color) == 3) {
                char hex[16];
                std::snprintf(hex, sizeof hex, " %06X", color);
                lines.push_back("L " + std::to_string(x) + "," + std::to_string(y) + (colours ? hex : ""));
            }
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

// Each case sets up one curve and lists every move and line it must give. An M with no L after it
// is a point that found no neighbour to join. Pixels are cut, not rounded: 179.5 becomes 179 and
// 168.67 becomes 168.
TEST(FreqPlot, OneDataSet)
{
    WithProgram([] {
        // Two cases turn on spacing and range. 101 and 102 are too near 100 to be drawn, while
        // 111, just as near 110, is kept as the last point. 700 is drawn although the plot ends at
        // 600, so the curve reaches the edge; 900 is dropped.
        const struct {
            const char* name;
            std::function<void(Plot&)> setup;
            Lines expected;
        } cases[] = {
            {"zero magnitudes on a log axis leave a gap",
             [](Plot& p) {
                 // 20 dB over 40 dB of 376 pixels: 0 dB at y 200, 20 dB at 12.
                 p.scale->m_vlog = p.scale->m_db = true;
                 p.scale->m_top = 10;
                 p.scale->m_bot = 0.1;
                 // The 1 at 100 gives a lone move, the zeros at 200 and 300 have no logarithm and
                 // break the curve, and 400 starts a new piece that runs to 500.
                 p.Add(0xFF, {{100, 1, 0}, {200, 0, 0}, {300, 0, 0}, {400, 1, 0}, {500, 10, 0}});
             },
             {"M 100,200", "M 400,200", "L 500,12"}},
            {"0 Hz on a log axis is left out",
             [](Plot& p) {
                 // 100 pixels a decade from 1 Hz.
                 p.scale->m_hlog = true;
                 p.scale->m_left = 1;
                 p.scale->m_right = 1e6;
                 // The middle point has no logarithm and so no pixel; 10 Hz and 1 kHz land at 100
                 // and 300 and are joined directly.
                 p.Add(0xFF, {{10, 0, 0}, {0, 50, 0}, {1000, 0, 0}});
             },
             {"M 100,200", "L 300,200"}},
            {"a point whose pixel is not finite is left out, the line runs on",
             [](Plot& p) {
                 // Unlike a zero magnitude on a log axis, neither the infinite magnitude nor the
                 // NaN frequency breaks the line, so no second move appears.
                 p.Add(0xFF, {{100, 0, 0}, {200, HUGE_VAL, 0}, {std::nan(""), 1, 0}, {300, 0, 0}});
             },
             {"M 100,200", "L 300,200"}},
            {"near points are held back, the last closes the curve",
             [](Plot& p) { p.Add(0xFF, {{100, 0, 0}, {101, 0, 0}, {102, 0, 0}, {110, 0, 0}, {111, 1, 0}}); },
             {"M 100,200", "L 110,200", "L 111,199"}},
            {"the curve ends at the first point beyond the right edge",
             [](Plot& p) { p.Add(0xFF, {{500, 0, 0}, {700, 0, 0}, {900, 0, 0}}); },
             {"M 500,200", "L 700,200"}},
            {"ac_out r shows the real part and no phase",
             [](Plot& p) {
                 p.doc.m_freqPhase = 1;
                 // 20.5 cos 30 = 17.75
                 p.Add(0xFF, {{100, 20.5, 30}, {200, 20.5, 30}})->m_acOutput = acReal;
             },
             {"M 100,182", "L 200,182"}},
            {"ac_out x shows the imaginary part and no phase",
             [](Plot& p) {
                 p.doc.m_freqPhase = 1;
                 // 20.5 sin 30 = 10.25, so the row is 189.75, cut to 189. Phase mode 1 is on, yet
                 // no second curve follows.
                 p.Add(0xFF, {{100, 20.5, 30}, {200, 20.5, 30}})->m_acOutput = acImag;
             },
             {"M 100,189", "L 200,189"}},
            {"magnitude and phase in one pane",
             [](Plot& p) {
                 // Phase: 376 pixels for 360 degrees about y 200; 30 degrees at 168.67.
                 p.doc.m_freqPhase = 1;
                 // The magnitude comes first at 200 - 20.5 = 179.5, then the phase at 200 - 30 *
                 // 376 / 360.
                 p.Add(0xFF, {{100, 20.5, 30}, {200, 20.5, 30}});
             },
             {"M 100,179", "L 200,179", "M 100,168", "L 200,168"}},
            {"a VSWR trace never shows a phase",
             [](Plot& p) {
                 p.doc.m_freqPhase = 1;
                 p.Add(0xFF, {{100, 20.5, 30}, {200, 20.5, 30}})->m_type = ttVSWR;
             },
             {"M 100,179", "L 200,179"}},
            {"phase mode 0 draws no phase",
             [](Plot& p) { p.Add(0xFF, {{100, 20.5, 30}, {200, 20.5, 30}}); },
             {"M 100,179", "L 200,179"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A new fixture for each case, since the setups change the scale, the phase mode and
            // the traces.
            Plot p;
            c.setup(p);
            EXPECT_EQ(p.Lines(), c.expected);
        }
    });
}

// The square belongs to a data set of a single point. A point left alone by gaps in a longer set,
// as in the first case of OneDataSet, gives just a move.
TEST(FreqPlot, OnePointIsOneSquare)
{
    WithProgram([] {
        Keep<int> size(TranDataPointSize);
        TranDataPointSize = 2;
        Plot p;
        p.Add(0xFF, {{100, 50, 0}});
        // The outline of a square of half size 3 (pen 1 and size 2) about
        // (100, 150), and nothing else.
        EXPECT_EQ(p.Lines(), (Lines{"M 97,147", "L 103,147", "L 103,153", "L 97,153", "L 97,147"}));
    });
}

// Each curve has two points and so one L entry; the list of L entries is therefore the order of
// painting, with the last curve on top.
TEST(FreqPlot, RunsAndOrder)
{
    WithProgram([] {
        // Run 0 at y 190, run 1 at 180, run 2 (its record hidden) at 170.
        auto runs = [](Plot& p) {
            // The third field decides whether the stored run is shown: run 2 has false and stays
            // out of the results even in mode All.
            p.view->m_tran->AddStorage(new SStorage{1, "Run 1", true, false});
            p.view->m_tran->AddStorage(new SStorage{2, "Run 2", false, false});
            CTrace* t = p.Add(0x0000FF, {{100, 10, 0}, {200, 10, 0}});
            Plot::Points(t, {{100, 20, 0}, {200, 20, 0}}, 1);
            Plot::Points(t, {{100, 30, 0}, {200, 30, 0}}, 2);
        };
        const struct {
            const char* name;
            int mode;
            Lines expected;
        } cases[] = {
            {"Selected only", smSelected, {"L 200,190 0000FF"}},
            {"Selected and dimmed", smDimmed, {"L 200,180 505050", "L 200,190 0000FF"}},
            {"All", smAll, {"L 200,180 0000FF", "L 200,190 0000FF"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Plot p;
            runs(p);
            p.view->m_storageMode = c.mode;
            Lines lines;
            for (const std::string& l : p.Lines(true))
                if (l[0] == 'L')
                    lines.push_back(l);
            EXPECT_EQ(lines, c.expected);
        }

        // Selected traces after the others; otherwise the first on top.
        Plot p;
        // The list is painted from its end: 170, then 180, and the selected trace last at 190.
        p.Add(0x0000FF, {{100, 10, 0}, {200, 10, 0}})->m_selected = true;
        p.Add(0x00FF00, {{100, 20, 0}, {200, 20, 0}});
        p.Add(0xFF0000, {{100, 30, 0}, {200, 30, 0}});
        Lines lines;
        for (const std::string& l : p.Lines(true))
            if (l[0] == 'L')
                lines.push_back(l);
        EXPECT_EQ(lines, (Lines{"L 200,170 FF0000", "L 200,180 00FF00", "L 200,190 0000FF"}));
        // The mapping went into the traces, and their scale flags.
        const CTrace* t = p.view->m_traces->At(0);
        // 600 units on 600 pixels give 1, and 376 units on 376 pixels give -1, negative because
        // rows grow downwards. A value of 10 lands on 200 - 10 = 190.
        EXPECT_NEAR(t->m_xGain, 1, 1e-12);
        EXPECT_NEAR(t->m_yGain, -1, 1e-12);
        EXPECT_NEAR(t->m_yOffset, 200, 1e-12);
        EXPECT_FALSE(t->m_hlog);
    });
}

// In every phase mode the magnitude labels keep clear of the frequency
// labels at the magnitude area's foot (above the divider in mode 2).
TEST(FreqPlot, MagnitudeLabelsKeepClearOfTheFrequencyLabels)
{
    WithProgram([] {
        for (const int mode : {0, 1, 2}) {
            SCOPED_TRACE(mode);
            Plot p;
            CWinSettings* settings = p.doc.m_freqSettings;
            // Turns grids back on, which Plot had switched off, because their labels are the
            // subject here.
            settings->m_horGrid = settings->m_vertGrid = settings->m_numbers = true;
            p.doc.m_freqPhase = mode;
            p.doc.m_freqPhaseRatio = 0.5;
            // Grid lines every 50 from -200: one falls on the area's foot.
            p.scale->m_top = 200;
            p.scale->m_bot = -200;
            p.canvas.ClearCalls();
            p.win->DrawFreqPlot(&p.canvas, {0, 0, 600, 400});
            // Read after the drawing, since the foot depends on the phase mode just drawn.
            const int foot = p.win->m_magRect.bottom;
            // Upright text at x 6 is taken as a magnitude label and other upright text as a
            // frequency label. Text starting below the foot and italic text go into neither list.
            std::vector<int> freqRows, magRows;
            for (const std::string& c : p.canvas.Calls()) {
                int x = 0, y = 0;
                if (std::sscanf(c.c_str(), "TextOut %d,%d", &x, &y) != 2 || y > foot)
                    continue;
                // The phase labels are italic.
                if (c.find("/italic") == std::string::npos)
                    (x == 6 ? magRows : freqRows).push_back(y);
            }
            // An empty freqRows would leave min_element nothing to point at, and an empty magRows
            // would let the last loop pass without a check.
            ASSERT_FALSE(freqRows.empty());
            ASSERT_FALSE(magRows.empty());
            // The frequency labels stand 4 pixels above the foot.
            const int row = *std::min_element(freqRows.begin(), freqRows.end());
            // The label height follows from the highest frequency row. With a foot of 400 and a
            // row of 386 it is 10, and a magnitude label passes at y 377 or less, or at 396 or
            // more.
            const int fh = foot - 4 - row;
            // A raised label ends on its line, one pixel into the row.
            for (const int y : magRows)
                EXPECT_TRUE(y + fh <= row + 1 || y >= row + fh) << y << " against the row at " << row;
        }
    });
}

}  // namespace freq_plot_test
