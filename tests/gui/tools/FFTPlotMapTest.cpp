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
