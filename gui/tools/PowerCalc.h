#pragma once
// The power window's measurements over [t1, t2] of transient data taken as
// straight lines between its samples: RMS, the mean of a voltage and a
// current trace's product, and the amplitudes of the first harmonics with
// the interval as one period of the fundamental.

class CData;

namespace powercalc {

constexpr int kMaxHarmonics = 40;
// The sampling limit before any step was found too long.
constexpr int kNoLimit = 999;

// 0 without data in reach or when t1 >= t2.
double DataRMS(const CData* data, double t1, double t2);

// The mean of v * i over the span both data sets share inside [t1, t2];
// false when they share none.
bool MeanPower(const CData* v, const CData* i, double t1, double t2, double& power);

// harm[0 .. n-1] become the amplitudes of harmonics 1 .. n (0 when they
// cannot be measured: t1 >= t2, or an end outside the data); limit drops to
// the first harmonic whose half period is shorter than a sample step.
void Harmonics(const CData* data, double t1, double t2, int n, double* harm, int& limit);

// Harmonics below 1e-12 of the fundamental become 0; then the ratio of the
// higher ones' root sum square to the fundamental, 0 without one.
double THD(double* harm, int n);

}  // namespace powercalc
