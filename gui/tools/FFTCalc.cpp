/*
 * Samples the chosen traces' data sets evenly over an interval, transforms them and keeps
 * magnitude and phase in the data set itself. CalcFFTAll clears the old spectra, computes the new
 * ones and only then divides them, since the division needs the divisor's spectrum complete and
 * undivided. CopyFFTToAC works on the spectra as they stand and matches its copies to their
 * sources by component id and run. These two take the store's lock themselves; the other functions
 * take none and rely on the caller for it.
 */
#include "FFTCalc.h"

#include "Data.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "_fft.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace fftcalc {

bool InFFT(const CTrace* trace)
{
    return trace && ((static_cast<unsigned>(trace->m_tools) >> 6) & 1u);
}

CTrace* Reference(const CTraces* traces)
{
    for (int i = 0; traces && i < traces->GetSize(); ++i)
        if (traces->At(i)->m_fftDiv)
            return traces->At(i);
    return nullptr;
}

namespace {

// At most 2^24 transform points.
bool Transformable(const SParams& params)
{
    // The limit also bounds the work block: 2 * 2^24 doubles are 256 MiB.
    return params.pow >= 1 && params.zp >= 0 && params.pow + params.zp <= 24;
}

double BinWidth(double from, double to, const SParams& params)
{
    // An interval of 0.01 s gives bins of 100 Hz; zp = 1 halves that to 50 Hz without adding
    // samples.
    return 1 / (to - from) / (1 << params.zp);
}

}  // namespace

bool CalcFFTData(CData* data, double from, double to, const SParams& params)
{
    if (!data)
        return false;
    data->ClearFFTData();
    if (!Transformable(params) || !(from < to))
        return false;
    const int m = 1 << params.pow;
    const int n = 1 << (params.pow + params.zp);
    // The block is zero-filled, which supplies both the padding after the m samples and the
    // imaginary part.
    const std::unique_ptr<double[]> work(new (std::nothrow) double[2 * static_cast<size_t>(n)]());
    if (!work)
        return false;
    if (!data->CreateFFTData(n / 2, BinWidth(from, to, params)))
        return false;
    double* re = work.get();
    double* im = re + n;
    // The interval is taken as one period: the last sample lies at to - dt, as to itself would
    // repeat from.
    const double dt = (to - from) / m;
    double mean = 0;
    for (int i = 0; i < m; ++i) {
        double y = 0;
        // A time without data, or a NaN, counts as 0, so one such sample does not spoil every bin.
        if (!data->GetDataPoint(from + i * dt, &y, false) || std::isnan(y))
            y = 0;
        re[i] = y * 2 / m;
        mean += re[i];
    }
    mean /= m;
    // The mean is taken from the m samples only; the padding has to stay 0, and the window has to
    // act on the centred signal.
    for (int i = 0; i < m; ++i)
        re[i] -= mean;
    if (params.window > 0)
        _fft_window(params.pow, params.window, re);
    _fft(params.pow + params.zp, re, im);
    // Real input makes the upper half of the transform a mirror image, so only n / 2 bins are
    // kept.
    for (int k = 0; k < n / 2; ++k) {
        data->m_fftMag[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
        // The real part comes first in atan2, so re > 0 with im = 0 gives 90 degrees, not 0.
        data->m_fftPhase[k] = re[k] == 0 && im[k] == 0 ? 0 : std::atan2(re[k], im[k]) * 57.295779513260925;
    }
    return true;
}

namespace {

// The data sets a calculation looks at: the opened data alone, else all.
template <class F>
void ForEachFFTData(CTrace* trace, F&& f)
{
    if (CData* opened = trace->GetData(-1)) {
        f(opened);
        return;
    }
    for (int i = 0; i < trace->GetDataSize(); ++i)
        f(trace->GetDataAt(i));
}

}  // namespace

void ClearFFT(CTran* tran)
{
    if (!tran || !tran->m_traces)
        return;
    for (int i = 0; i < tran->m_traces->GetSize(); ++i)
        ForEachFFTData(tran->m_traces->At(i), [](CData* d) { d->ClearFFTData(); });
}

SResult CalcFFTAll(CTran* tran, double from, double to, const SParams& params)
{
    SResult result;
    if (!tran || !tran->m_traces)
        return result;
    const CStoreLock lock(tran);
    // Clearing before the checks means that refused settings leave no old spectra beside the empty
    // result.
    ClearFFT(tran);
    CTraces* traces = tran->m_traces;
    if (!(from < to) || traces->GetSize() == 0 || !Transformable(params))
        return result;
    bool any = false;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        if (!InFFT(t) && !t->m_fftDiv)
            continue;
        ForEachFFTData(t, [&](CData* d) { CalcFFTData(d, from, to, params); });
        any = true;
    }
    for (int i = 0; i < traces->GetSize(); ++i)
        if (!traces->At(i)->m_fftDiv)
            DivideFFTTrace(traces, traces->At(i));
    if (!any)
        return result;
    // pow = 8, zp = 0 and 0.01 s give 128 bins of 100 Hz, up to 12800 Hz.
    result.bins = 1 << (params.pow + params.zp - 1);
    result.binWidth = BinWidth(from, to, params);
    result.maxFreq = result.bins * result.binWidth;
    return result;
}

void DivideFFTData(CData* data, const CData* ref)
{
    if (!data || !ref || !data->m_fftMag || !ref->m_fftMag || data->m_fftSize != ref->m_fftSize ||
        data->m_fftSize < 1)
        return;
    double offset = 0, previous = 0;
    for (int k = 0; k < data->m_fftSize; ++k) {
        // A reference bin of 0 gives 0 rather than an infinite quotient.
        if (ref->m_fftMag[k] == 0) {
            data->m_fftMag[k] = data->m_fftPhase[k] = 0;
            continue;
        }
        data->m_fftMag[k] /= ref->m_fftMag[k];
        // fmod rather than repeated steps, which never end on an infinite
        // phase.
        double d = std::fmod(data->m_fftPhase[k] - ref->m_fftPhase[k], 360.0);
        if (d > 180)
            d -= 360;
        else if (d < -180)
            d += 360;
        // d is wrapped to -180 … 180, so a jump across the edge is undone by offset: 170 then -170
        // is stored as 170 then 190.
        if (previous > 90 && d < -90)
            offset += 360;
        else if (previous < -90 && d > 90)
            offset -= 360;
        data->m_fftPhase[k] = d + offset;
        previous = d;
    }
}

void DivideFFTTrace(const CTraces* traces, CTrace* trace)
{
    CTrace* ref = Reference(traces);
    if (!ref || !trace || ref == trace)
        return;
    CData* opened = trace->GetData(-1);
    CData* refOpened = ref->GetData(-1);
    if (opened && refOpened) {
        DivideFFTData(opened, refOpened);
        return;
    }
    // Data sets pair by index; those beyond the shorter list stay undivided.
    for (int i = 0; i < trace->GetDataSize() && i < ref->GetDataSize(); ++i)
        DivideFFTData(trace->GetDataAt(i), ref->GetDataAt(i));
}

namespace {

// One spectrum to copy. The pointers belong to the transient store and hold only while its lock
// does; run is -1 for opened data.
struct SCopyEntry {
    CTrace* source;
    CData* data;
    int sourceId;
    int run;
    bool dimmed;
};

std::vector<SCopyEntry> CopyEntries(CTran* tran, const SRuns& runs)
{
    std::vector<SCopyEntry> entries;
    CTraces* traces = tran->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        if (!InFFT(t))
            continue;
        if (CData* opened = t->GetData(-1)) {
            entries.push_back({t, opened, t->m_cmpId, -1, true});
            continue;
        }
        for (int j = 0; j < t->GetDataSize(); ++j) {
            CData* d = t->GetDataAt(j);
            const SStorage* s = tran->GetStorage(d->m_runId);
            // Only a run whose storage is marked as not shown is skipped; one without storage goes
            // on.
            if (s && !s->shown)
                continue;
            if (d->m_runId == runs.shownRun)
                entries.push_back({t, d, t->m_cmpId, d->m_runId, false});
            else if (runs.storageMode != 0)
                entries.push_back({t, d, t->m_cmpId, d->m_runId, runs.storageMode == 1});
        }
    }
    return entries;
}

bool IsCopyOf(const CTrace* copy, int sourceId, int run)
{
    return copy->m_type == ttFFT && copy->m_fftSourceId == sourceId && copy->m_fftSourceRun == run;
}

}  // namespace

void CopyFFTToAC(CTran* tran, CTran* ac, const SRuns& runs, TColor dimmedColour)
{
    if (!tran || !ac || !tran->m_traces || !ac->m_traces)
        return;
    const CStoreLock tranLock(tran);
    const std::vector<SCopyEntry> entries = CopyEntries(tran, runs);
    const CStoreLock acLock(ac);
    CTraces* acTraces = ac->m_traces;
    // Backwards, because a removal shifts the later indices.
    for (int i = acTraces->GetSize() - 1; i >= 0; --i) {
        const CTrace* t = acTraces->At(i);
        if (t->m_type != ttFFT)
            continue;
        bool used = false;
        for (const SCopyEntry& e : entries)
            used = used || IsCopyOf(t, e.sourceId, e.run);
        if (!used)
            acTraces->RemoveTraceAt(i);
    }
    // The mark means not yet claimed: two entries with the same id and run then get a copy each.
    for (int i = 0; i < acTraces->GetSize(); ++i)
        acTraces->At(i)->m_fftStale = true;
    for (const SCopyEntry& e : entries) {
        CTrace* copy = nullptr;
        for (int i = 0; i < acTraces->GetSize() && !copy; ++i) {
            CTrace* t = acTraces->At(i);
            if (IsCopyOf(t, e.sourceId, e.run) && t->m_fftStale)
                copy = t;
        }
        if (copy) {
            copy->DeleteAllData();
        } else {
            copy = new (std::nothrow) CTrace(acTraces);
            if (!copy)
                break;
            acTraces->AddToTraces(copy);
            // A reused copy keeps its own width, while colour and name are set again.
            copy->m_width = e.source->m_width;
        }
        copy->m_type = ttFFT;
        AnsiString expr = "FFT of " + e.source->GetTraceName();
        if (e.run > 0)
            if (const SStorage* s = tran->GetStorage(e.run))
                expr += ":" + s->name;
        copy->m_expr = expr;
        copy->m_cmpId = -1;
        copy->m_fftSourceId = e.sourceId;
        copy->m_fftSourceRun = e.run;
        copy->m_color = e.dimmed ? dimmedColour : e.source->m_color;
        if (CData* d = copy->CreateData(-1))
            d->PasteFFT(e.data);
        copy->m_fftStale = false;
    }
    for (int i = 0; i < acTraces->GetSize(); ++i)
        acTraces->At(i)->m_fftStale = false;
}

}  // namespace fftcalc
