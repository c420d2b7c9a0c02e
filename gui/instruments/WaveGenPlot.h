#pragma once
// The wave generator's preview: one period of the prepared waveform in a
// frame, drawn from the prepared values only. No Qt.

#include "Canvas.h"
#include "WaveGenSignal.h"

void DrawWaveGenPlot(ui::TCanvas* canvas, const TRect& r, const SWaveGen& wave, bool interpolate);
