#pragma once
// The FFT window's spectra over the transient results: one spectrum per
// data set of every trace the window shows (and of the divisor), kept in
// the data set until the next calculation, optionally divided by the
// divisor's, and copied into the AC results as traces of their own. No Qt;
// the document's settings come in as values.

#include "Types.h"

class CData;
class CTran;
class CTrace;
class CTraces;

namespace fftcalc {

// The document's FFT settings a calculation reads.
struct SParams {
    int pow = 8;     // 2^pow samples from the interval
    int zp = 0;      // zero padding: 2^(pow+zp) transform points
    int window = 0;  // 0 none, 1 … 9 the engine's windows
};

// What a calculation leaves: bins 0 while no spectrum exists.
struct SResult {
    int bins = 0;
    double binWidth = 0;
    double maxFreq = 0;
};

// How the transient results show their runs: the storage display mode (0
// selected only, 1 selected and dimmed, 2 all) and the shown run.
struct SRuns {
    int storageMode = 1;
    int shownRun = 0;
};

// Bit 6 of the trace's tool set: shown in the FFT window.
bool InFFT(const CTrace* trace);
// The first trace of the list marked as the divisor, or null.
CTrace* Reference(const CTraces* traces);

// One spectrum of data between from and to; false (and no spectrum) when
// memory runs out or the settings are out of range.
bool CalcFFTData(CData* data, double from, double to, const SParams& params);
// Frees every spectrum of the store's traces.
void ClearFFT(CTran* tran);
// Every spectrum again, under the store's lock; divides them by the
// divisor's.
SResult CalcFFTAll(CTran* tran, double from, double to, const SParams& params);
// The division of one spectrum by the reference's, and of a trace's.
void DivideFFTData(CData* data, const CData* ref);
void DivideFFTTrace(const CTraces* traces, CTrace* trace);

// Replaces the AC results' FFT copies by those of the shown spectra, under
// the AC store's lock (and the transient store's while it reads).
// dimmedColour colours the copies of dimmed runs.
void CopyFFTToAC(CTran* tran, CTran* ac, const SRuns& runs, TColor dimmedColour);

}  // namespace fftcalc
