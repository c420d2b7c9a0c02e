#pragma once
// The amplitude histogram window's histograms: for every transient trace it
// shows, the time each data set spends in each amplitude bin over the
// window's interval, scaled so that a trace inside the range all the time
// sums to the bin count. No Qt; the document's settings come in as values.

#include "Types.h"

#include <functional>
#include <vector>

class CData;
class CTran;
class CTrace;

namespace ahcalc {

struct SParams {
    int bins = 100;
    double from = -1;
    double to = 1;
    bool interp = false;  // linear between samples, else each sample held
};

// Bit 5 of the trace's tool set: shown in the amplitude histogram window.
bool InAH(const CTrace* trace);
// The bin of an amplitude, or -1 outside from … to (to itself is outside).
int BinOf(const SParams& params, double a);

// The histogram of data between t1 and t2 into data->m_ahData; false
// without bins or memory (no histogram then).
bool CalcAHData(CData* data, double t1, double t2, const SParams& params);
void ClearAH(CTran* tran);
// Every histogram again, under the store's lock.
void CalcAHAll(CTran* tran, double t1, double t2, const SParams& params);
// The range that holds the shown traces' values, widened by half a bin,
// under the store's lock; minMax fills a trace's m_minY and m_maxY over the
// runs shown. False (range unchanged) without finite values.
bool AutorangeAH(CTran* tran, int bins, const std::function<void(CTrace*)>& minMax, double& from, double& to);
// The value at t for histogram work: interpolated, or the point at or
// before t (not beyond the last); false outside the data.
bool ValueAt(CData* data, double t, bool interp, double& value);

// The plot: amplitude left … right across margin … margin + W, value top …
// bottom down margin … margin + H; pixels clamped to ±limit.
struct SPlot {
    int margin = 0, width = 1, height = 1;
    double left = -1, right = 1, top = 1, bottom = 0;
    double limit = 1e6;
};
TPoint PixelOf(const SPlot& plot, double a, double v);
// The stepped outline of a histogram, a move then lines.
std::vector<TPoint> Outline(const std::vector<double>& hist, const SParams& params, const SPlot& plot);

}  // namespace ahcalc
