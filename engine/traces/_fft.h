#pragma once
// The FFT tool's arithmetic: the window that weights a block before the
// transform, and the in-place radix-2 transform itself. Both work on
// caller-owned arrays of N = 2^n samples, keep no state and allocate nothing.
//
// The angles use the engine's truncated pi (3.14159265358), not M_PI, so
// that results match those already stored by earlier versions.

// Window numbers as the FFT tool lists them; 0 leaves the block as it is.
constexpr int kFftWindowCount = 10;
extern const char* const fft_window_names[kFftWindowCount];

// Multiplies the N = 2^n samples of data by window 1..9, scaled so that the
// factors average about 1 over the block. Symmetric: data[i] and
// data[N-1-i] get the same factor. Any other window number, n < 1, n > 30
// or a null data leaves everything untouched.
void _fft_window(int n, int window, double* data);

// Unscaled complex DFT of N = 2^n points in place, positive exponent:
// X[k] = sum_m x[m] * e^(+j*2*pi*k*m/N). n = 0 leaves the point as it is;
// n < 0, n > 30 or a null array does nothing.
void _fft(int n, double* re, double* im);
