/*
 * Builds amplitude histograms from transient traces, finds a range for them and turns them into
 * pixel outlines. CalcAHAll takes the store's lock, clears the old histograms and runs CalcAHData
 * for the traces InAH accepts. That walks the samples from t1 to t2, AddSpan shares the time of
 * each step among the bins, and a final scaling makes the result independent of the interval's
 * length. CalcAHData and ClearAH take no lock themselves.
 */
#include "AHCalc.h"

#include "Data.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace ahcalc {

bool InAH(const CTrace* trace)
{
    return trace && ((static_cast<unsigned>(trace->m_tools) >> 5) & 1u);
}

// With from 0, to 10 and 5 bins, w is 2: an amplitude of 5 gives floor(2.5) = 2, and 10 gives 5,
// which is outside. NaN fails the comparison and also gives -1.
int BinOf(const SParams& params, double a)
{
    const double w = (params.to - params.from) / params.bins;
    const double b = std::floor((a - params.from) / w);
    return b >= 0 && b < params.bins ? static_cast<int>(b) : -1;
}

bool ValueAt(CData* data, double t, bool interp, double& value)
{
    if (!data || data->m_count < 1)
        return false;
    double x0 = 0, y0 = 0, xl = 0, yl = 0;
    data->GetDataAt(0, &x0, &y0, false);
    data->GetDataAt(data->m_count - 1, &xl, &yl, false);
    // Negated so that a NaN time is refused too.
    if (!(t >= x0 && t <= xl))
        return false;
    if (interp)
        return data->GetDataPoint(t, &value, false) && !std::isnan(value);
    double x = 0;
    return data->GetDataAt(std::max(0, data->Find(t)), &x, &value, false);
}

namespace {

// Time spent outside the range is dropped, not piled into the end bins, so the sum then falls
// short of the bin count.
void AddShare(std::vector<double>& h, long long bin, double v)
{
    if (bin >= 0 && bin < static_cast<long long>(h.size()))
        h[static_cast<size_t>(bin)] += v;
}

// The time between p and c, shared out over the bins the line from p to c
// crosses.
void AddSpan(std::vector<double>& h, const SParams& params, double w, double pt, double pv, double ct, double cv)
{
    if (!(ct > pt))
        return;
    const double dt = ct - pt;
    const double p = (pv - params.from) / w, c = (cv - params.from) / w;
    // A step with a NaN or infinite end adds no time.
    if (!std::isfinite(p) || !std::isfinite(c))
        return;
    const double b1 = std::floor(p), b2 = std::floor(c);
    // A held sample gives the whole step to the bin of its starting value. So does a line that
    // stays within one bin.
    if (!params.interp || pv == cv || b1 == b2) {
        AddShare(h, static_cast<long long>(b1), dt);
        return;
    }
    // The time the line needs for one full bin. From p = 1.25 to c = 3.5 in dt = 9 it crosses 2.25
    // bins, so rate is 4: bin 1 gets 0.75 * 4 = 3, bin 2 gets 4 and bin 3 gets 0.5 * 4 = 2,
    // together 9.
    const double rate = dt / (std::fabs(cv - pv) / w);
    const double f1 = p - b1, f2 = c - b2;
    const double lo = std::min(b1, b2), hi = std::max(b1, b2);
    // A falling line ends in the low bin, so the two fractions change places.
    const double loShare = b2 > b1 ? (1 - f1) : (1 - f2);
    const double hiShare = b2 > b1 ? f2 : f1;
    // Only the bins inside the range take a share.
    AddShare(h, static_cast<long long>(lo), loShare * rate);
    AddShare(h, static_cast<long long>(hi), hiShare * rate);
    // Cut to the histogram before the loop, so a jump far beyond the range costs no more steps
    // than there are bins.
    const double first = std::max(lo + 1, 0.0), last = std::min(hi - 1, static_cast<double>(h.size()) - 1);
    for (double b = first; b <= last; ++b)
        h[static_cast<size_t>(b)] += rate;
}

}  // namespace

bool CalcAHData(CData* data, double t1, double t2, const SParams& params)
{
    if (!data)
        return false;
    // Cleared before the checks, so refused settings leave no old histogram behind.
    data->ClearAHData();
    if (params.bins < 1 || !(params.from < params.to) || !(t1 <= t2))
        return false;
    try {
        data->m_ahData.assign(static_cast<size_t>(params.bins), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<double>& h = data->m_ahData;
    const int i1 = data->Find(t1), i2 = data->Find(t2);
    // With no sample at or before t2 the histogram stays all zero, which still counts as success.
    if (i2 < 0 || data->m_count < 1)
        return true;
    const double w = (params.to - params.from) / params.bins;
    double pt = 0, pv = 0;
    // Time before the first sample is not counted. Otherwise the walk starts at t1 itself, with
    // the interpolated value or that of sample i1.
    if (i1 < 0) {
        data->GetDataAt(0, &pt, &pv, false);
    } else {
        double x = 0;
        pt = t1;
        if (!params.interp || !data->GetDataPoint(t1, &pv, false) || std::isnan(pv))
            data->GetDataAt(i1, &x, &pv, false);
    }
    double lastX = 0, lastY = 0;
    data->GetDataAt(data->m_count - 1, &lastX, &lastY, false);
    // Goes one step past i2 to close the interval: with i1 = 2 and i2 = 5 the steps end at samples
    // 3, 4 and 5, then at t2.
    for (int i = i1 + 1; i <= i2 + 1; ++i) {
        double ct = 0, cv = 0;
        if (i == i2 + 1) {
            // Past the last sample, or with no usable value at t2, the end point falls back to
            // sample i2. That is not later than the previous point, so AddSpan ignores it.
            if (t2 <= lastX && data->GetDataPoint(t2, &cv, false) && !std::isnan(cv))
                ct = t2;
            else
                data->GetDataAt(i2, &ct, &cv, false);
        } else {
            data->GetDataAt(i, &ct, &cv, false);
        }
        // An interval of no length has no time to share, and the scale below would divide by zero.
        // The bin of the single value gets the full sum instead.
        if (t1 == t2) {
            const int b = BinOf(params, cv);
            if (b >= 0)
                h[static_cast<size_t>(b)] = params.bins;
            return true;
        }
        AddSpan(h, params, w, pt, pv, ct, cv);
        pt = ct;
        pv = cv;
    }
    // For 100 bins over 2 s the scale is 50, so a bin occupied for 0.5 s reads 25.
    const double scale = params.bins / (t2 - t1);
    for (double& v : h)
        v *= scale;
    return true;
}

void ClearAH(CTran* tran)
{
    if (!tran || !tran->m_traces)
        return;
    for (int i = 0; i < tran->m_traces->GetSize(); ++i) {
        CTrace* t = tran->m_traces->At(i);
        for (int j = 0; j < t->GetDataSize(); ++j)
            t->GetDataAt(j)->ClearAHData();
    }
}

void CalcAHAll(CTran* tran, double t1, double t2, const SParams& params)
{
    if (!tran || !tran->m_traces)
        return;
    const CStoreLock lock(tran);
    // Comes before the settings check and covers traces not shown as well, so no outdated
    // histogram survives.
    ClearAH(tran);
    if (params.bins < 1 || t1 > t2)
        return;
    for (int i = 0; i < tran->m_traces->GetSize(); ++i) {
        CTrace* t = tran->m_traces->At(i);
        if (!InAH(t))
            continue;
        // When GetData(-1) gives a data set, only that one is calculated; otherwise each set of
        // the trace gets its own histogram.
        if (CData* opened = t->GetData(-1)) {
            CalcAHData(opened, t1, t2, params);
            continue;
        }
        for (int j = 0; j < t->GetDataSize(); ++j)
            CalcAHData(t->GetDataAt(j), t1, t2, params);
    }
}

bool AutorangeAH(CTran* tran, int bins, const std::function<void(CTrace*)>& minMax, double& from, double& to)
{
    if (!tran || !tran->m_traces || bins < 1 || !minMax)
        return false;
    const CStoreLock lock(tran);
    // Comparisons with NaN are false, so the negated tests below take the first finite value
    // without a special case.
    double low = std::numeric_limits<double>::quiet_NaN(), high = low;
    for (int i = 0; i < tran->m_traces->GetSize(); ++i) {
        CTrace* t = tran->m_traces->At(i);
        if (!InAH(t))
            continue;
        minMax(t);
        if (std::isfinite(t->m_minY) && !(low <= t->m_minY))
            low = t->m_minY;
        if (std::isfinite(t->m_maxY) && !(high >= t->m_maxY))
            high = t->m_maxY;
    }
    if (std::isnan(low) || std::isnan(high) || low > high)
        return false;
    // Capped so that high - low cannot overflow.
    high = std::min(high, 1e300);
    low = std::max(low, -1e300);
    // A constant trace gets a range around its own value.
    if (low == high) {
        low -= 0.5;
        high += 0.5;
    }
    // Values from 0 to 10 in 10 bins give h = 0.5 and a range of -0.5 to 10.5. Without the margin
    // the highest value would equal the upper end, which BinOf puts outside.
    const double h = (high - low) / bins * 0.5;
    from = low - h;
    to = high + h;
    return true;
}

TPoint PixelOf(const SPlot& plot, double a, double v)
{
    // Clamped before the cast, because converting a double beyond int's range is undefined. NaN
    // goes to -limit.
    auto clamp = [&](double d) { return std::isnan(d) ? -plot.limit : std::min(plot.limit, std::max(-plot.limit, d)); };
    const double x = plot.margin + plot.width * (a - plot.left) / (plot.right - plot.left);
    const double y = plot.margin + plot.height * (v - plot.top) / (plot.bottom - plot.top);
    return {static_cast<int>(clamp(x)), static_cast<int>(clamp(y))};
}

// Two bins from 0 to 2 with heights 3 and 5 run through (0,0), (0,3), (1,3), (1,5), (2,5) and
// (2,0), then each point goes through PixelOf. An empty histogram gives no points.
std::vector<TPoint> Outline(const std::vector<double>& hist, const SParams& params, const SPlot& plot)
{
    std::vector<TPoint> out;
    const int n = static_cast<int>(hist.size());
    if (n < 1)
        return out;
    out.reserve(2 * static_cast<size_t>(n) + 2);
    auto edge = [&](int k) { return params.from + (params.to - params.from) * k / n; };
    out.push_back(PixelOf(plot, params.from, 0));
    for (int k = 0; k < n; ++k) {
        out.push_back(PixelOf(plot, edge(k), hist[static_cast<size_t>(k)]));
        out.push_back(PixelOf(plot, edge(k + 1), hist[static_cast<size_t>(k)]));
    }
    out.push_back(PixelOf(plot, params.to, 0));
    return out;
}

}  // namespace ahcalc
