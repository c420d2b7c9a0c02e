#include "FFTPlotMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace fft_plot_map_test {

// Pane: margin 10, 200 across, rows 10 … 110.
fftplot::SPane Pane()
{
    return {10, 200, 0, 100};
}

}  // namespace fft_plot_map_test

TEST(FFTPlotMap, LineKeepsThreePixelsAndStopsPastTheRightEdge)
{
    // Bins at 1 … 9 Hz on 0 … 4 Hz: 50 pixels a bin; bin 5 lies past the
    // edge and is the last one drawn.
    std::vector<double> mag = {0, 1, 0.5, 0.501, 0, 1, 1, 1, 1, 1}, phase(10, 0);
    fftplot::SAxes axes;
    axes.left = 0, axes.right = 4, axes.top = 1, axes.bottom = 0;
    const fftplot::SStrokes s = fftplot::SpectrumStrokes({mag.data(), phase.data(), 10, 1}, 1 | 4, axes,
                                                         fft_plot_map_test::Pane(), nullptr, {}, 1);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0], (fftplot::Stroke{{60, 10}, {110, 60}, {160, 59}, {210, 110}, {260, 10}}));
    ASSERT_EQ(s.bars.size(), 5u);
    EXPECT_EQ(s.bars[1], (fftplot::Stroke{{110, 110}, {110, 60}}));
}

TEST(FFTPlotMap, LogAxesSkipTinyBinsAndZeroSpectraKeepTheirPhase)
{
    std::vector<double> mag = {0, 1, 0, 0.1}, phase = {0, 90, 0, -90};
    fftplot::SAxes axes;
    axes.left = 1, axes.right = 10, axes.top = 10, axes.bottom = 0.01;
    axes.hlog = axes.vlog = true;
    const fftplot::SPane phasePane{10, 200, 120, 80};
    const fftplot::SStrokes s = fftplot::SpectrumStrokes({mag.data(), phase.data(), 4, 1}, 1 | 2 | 4, axes,
                                                         fft_plot_map_test::Pane(), &phasePane, {}, 1);
    // Bin 2 is skipped, so bins 1 and 3 are lines of their own; no bars or
    // steps on these axes. y = 10 + 100 (20 - 20 log10 v) / 60.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0], (fftplot::Stroke{{10, 43}}));
    EXPECT_EQ(s.lines[1], (fftplot::Stroke{{105, 76}}));
    EXPECT_TRUE(s.bars.empty());
    EXPECT_TRUE(s.steps.empty());
    // Phase 180 … -180 over rows 130 … 210: 90 at 150, 0 at 170.
    ASSERT_EQ(s.phaseLines.size(), 1u);
    EXPECT_EQ(s.phaseLines[0], (fftplot::Stroke{{10, 150}, {70, 170}, {105, 190}}));

    std::vector<double> zero(4, 0);
    const fftplot::SStrokes z =
        fftplot::SpectrumStrokes({zero.data(), phase.data(), 4, 1}, 1, axes, fft_plot_map_test::Pane(), &phasePane, {}, 1);
    EXPECT_TRUE(z.lines.empty());
    EXPECT_EQ(z.phaseLines.size(), 1u);
}

TEST(FFTPlotMap, StepsAreBinWideAndPixelsAreClamped)
{
    std::vector<double> mag = {0, 1, 0.5}, phase(3, 0);
    fftplot::SAxes axes;
    axes.left = 0, axes.right = 4, axes.top = 1, axes.bottom = 0;
    const fftplot::SStrokes s =
        fftplot::SpectrumStrokes({mag.data(), phase.data(), 3, 1}, 2, axes, fft_plot_map_test::Pane(), nullptr, {}, 1);
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(s.steps[0], (fftplot::Stroke{{35, 10}, {85, 10}, {85, 60}, {135, 60}}));
    // A deep zoom: 1e12 pixels a hertz stay within the limits.
    axes.right = 1e-12;
    const fftplot::SStrokes far = fftplot::SpectrumStrokes({mag.data(), phase.data(), 3, 1}, 1, axes,
                                                           fft_plot_map_test::Pane(), nullptr, {-500, 500, -500, 500}, 1);
    ASSERT_EQ(far.lines.size(), 1u);
    EXPECT_EQ(far.lines[0][0], (TPoint{500, 10}));
}

// Bins much closer than a pixel: each column draws its rows once, and the
// line runs left to right through every column.
TEST(FFTPlotMap, DenseBinsDrawAFewLinesAColumn)
{
    const int n = 4000;
    std::vector<double> mag(n), phase(n, 0);
    for (int k = 0; k < n; ++k)
        mag[k] = k % 2;
    fftplot::SAxes axes;
    axes.left = 0, axes.right = 4, axes.top = 1, axes.bottom = 0;
    // 0.001 Hz a bin: 20 bins a pixel column.
    const fftplot::SStrokes s = fftplot::SpectrumStrokes({mag.data(), phase.data(), n, 0.001}, 1, axes,
                                                         fft_plot_map_test::Pane(), nullptr, {}, 1);
    ASSERT_EQ(s.lines.size(), 1u);
    const fftplot::Stroke& line = s.lines[0];
    EXPECT_LT(line.size(), 4u * 200);
    int columns = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        ASSERT_GE(line[i].x, line[i - 1].x);
        columns += line[i].x != line[i - 1].x;
    }
    EXPECT_GE(columns, 190);
    for (const TPoint& p : line)
        EXPECT_TRUE(p.y == 10 || p.y == 110) << p.y;
}

// The 3-pixel rule: a point 2 pixels on waits, and the last waiting one
// ends the line.
TEST(FFTPlotMap, PointsCloserThanThreePixelsWait)
{
    std::vector<double> mag = {0, 1, 1, 1}, phase(4, 0);
    fftplot::SAxes axes;
    axes.left = 0, axes.right = 100, axes.top = 1, axes.bottom = 0;
    // 2 pixels a hertz.
    const fftplot::SStrokes s =
        fftplot::SpectrumStrokes({mag.data(), phase.data(), 4, 1}, 1, axes, fft_plot_map_test::Pane(), nullptr, {}, 1);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0], (fftplot::Stroke{{12, 10}, {16, 10}}));
}

// Lines cut to the pane keep their direction; one that leaves and returns
// goes on as a new stroke; points outside are dropped.
TEST(FFTPlotMap, StrokesAreCutToThePane)
{
    const TRect r{0, 0, 100, 100};
    const std::vector<fftplot::Stroke> cut =
        fftplot::ClipStrokes({{{10, 50}, {20, 10050}, {30, 50}, {40, 60}}, {{500, 500}}, {{50, 50}}}, r);
    ASSERT_EQ(cut.size(), 3u);
    // 10 → 20 across 10000 rows: the bottom at x 10.05.
    EXPECT_EQ(cut[0], (fftplot::Stroke{{10, 50}, {10, 100}}));
    EXPECT_EQ(cut[1], (fftplot::Stroke{{30, 100}, {30, 50}, {40, 60}}));
    EXPECT_EQ(cut[2], (fftplot::Stroke{{50, 50}}));
}

