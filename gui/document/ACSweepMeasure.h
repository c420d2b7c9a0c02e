#pragma once
// Amplitude and phase of a transient data set at one frequency, as the
// swept-sine AC method measures them after each stretch of its run.
//
// The samples pass two cascaded first-order low-pass filters of time
// constant 1/f (step a = dt * f); their difference z = LP1 - LP2 is a
// band-pass at f that removes the offset. z, less its mean over the window,
// is weighted by w(x) = 0.5 (1 - 0.8575 cos 2 pi x) and correlated with a
// sine and a cosine at f. The band-pass and the window scale every trace
// alike (gain 2 pi / (1 + 4 pi^2) and phase 90 - 2 atan(2 pi) degrees at f,
// times a quarter of the window length), so callers divide by a reference
// trace measured the same way.
//
// The filter states live in the data set (m_filterStarted, m_lp1, m_lp2 and
// the saved copies) and carry over from call to call, so that they settle
// over the stretches of one frequency. Results go to m_acMag, m_acPhase
// (degrees) and the three passes m_passMag, m_passPhase. The sine and cosine
// tables (FillSinCos) must be filled.

class CData;

// Position in the sine and cosine tables of x periods (0 ... 1): the
// nearest entry, limited to the table.
int SinCosIndex(double x);

// Advances d's low-pass states over [t0, t1] at f, starting them from y(t0)
// on the first call. False when there is nothing to run over: t0 >= t1 (or
// either is NaN), or f not a positive finite frequency.
bool CalcACSweepFilters(CData* d, double t0, double t1, double f);

// Amplitude and phase of d at f over [t0, t1], the window of N periods of a
// stretch. first: the first window of this frequency (saves the filter
// states that every later window of it starts from); notLast: also measure
// the passes at f (1 -/+ 1/(2N)) that tell whether the estimate settled.
// 0 on success (amplitude 0 when d has no value in the window); -1 when
// t0 >= t1, f is not a positive finite frequency or N < 1; -2 when t0 > 0
// and d has no sample at or before t0.
int CalcACSweep(CData* d, double t0, double t1, double f, int N, bool first, bool notLast);
