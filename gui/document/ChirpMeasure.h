#pragma once
// The chirp AC method's arithmetic: the exponential sweep that one transient
// run follows, the window in which it passes each analysis frequency, and
// the measurement of a recorded data set at a frequency over its window.
//
// The sweep's frequency at time t is fstart * exp(-t / k): it passes fhi at
// t64 (64 periods of fhi after the start), flo at tlo and ends at fend after
// total seconds.

class CData;

struct SChirpConstants {
    double flo, fhi;  // the analysis range the sweep covers
    double t64, t256;  // 64 and 256 periods of fhi
    double total;  // run length
    double tlo;  // time at which the sweep passes flo
    double k;  // time constant of the sweep
    double fstart, fend;
};

// The sweep over flo ... fhi, fchmin periods of flo at least. A single
// frequency (fhi equal to flo) sweeps over flo/2 ... 2 fhi, so that k and
// the windows stay finite; flo and fhi of the result are then those.
SChirpConstants ChirpConstants(double flo, double fhi, double fchmin);

// The window [t0, t1] for f: 256 periods around the time the sweep passes
// f (64 before, 192 after) when that many fit before it, else from the
// start to four times that time; never beyond the run.
void ChirpWindow(const SChirpConstants& c, double f, double* t0, double* t1);

// Amplitude and phase (degrees) of d at f over [t0, t1] into d's m_acMag and
// m_acPhase: a band-pass of two low-pass filters of time constant 1/f,
// resampled at 128 points a period (4096 points at least), under a Hann
// window and correlated with a sine and a cosine at f. Both stay 0 when d
// has no sample at or before t0, when the window holds less than half a
// period, or when it is longer than the method ever asks for. The sine and
// cosine tables (FillSinCos) must be filled. Reads only d, writes only its
// result, so data sets can be measured in parallel.
void CalcACChirp(CData* d, double t0, double t1, double f);
