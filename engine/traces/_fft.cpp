#include "_fft.h"

#include <cmath>
#include <utility>

namespace {

// Beyond this, 1 << n overflows int.
constexpr int k_fftMaxOrder = 30;

// Factor of sample i of the first half (the second half mirrors it).
double window_factor(int window, int i, int half, double u, double a)
{
    const double ia = i * a;
    const double x = (i - half) * u;  // -1 up to just below 0
    switch (window) {
    case 1:
        return 1 - std::cos(ia);
    case 2:
        return (0.53836 - 0.46164 * std::cos(ia)) / 0.53836;
    case 3: {
        const double g = 2.5 * x;
        return std::exp(-0.5 * g * g) / 0.49486516;
    }
    case 4:
        return 2 * i * u;
    case 5:
        return (0.62 - 0.48 * (0.5 - i * u) - 0.38 * std::cos(ia)) / 0.62;
    case 6:
        return (0.42 - 0.5 * std::cos(ia) + 0.08 * std::cos(2 * ia)) / 0.42;
    case 7:
        return (0.355768 - 0.487396 * std::cos(ia) + 0.144232 * std::cos(2 * ia) -
                0.012604 * std::cos(3 * ia)) /
               0.355768;
    case 8:
        return (0.21557895 - 0.41663158 * std::cos(ia) + 0.277263158 * std::cos(2 * ia) -
                0.083578947 * std::cos(3 * ia) + 0.006947368 * std::cos(4 * ia)) /
               0.21557895;
    case 9:
        return (1 - x * x) * 1.5;
    }
    return 1;
}
}  // namespace

const char* const fft_window_names[kFftWindowCount] = {
    "None",          "Hanning (cos)", "Hamming", "Gauss",    "Bartlett",
    "Bartlett-Hann", "Blackman",      "Nuttall", "Flat top", "Welch",
};

void _fft_window(int n, int window, double* data)
{
    if (n < 1 || n > k_fftMaxOrder || window < 1 || window > 9 || !data)
        return;
    const int count = 1 << n;
    const int half = count / 2;
    const double u = 1.0 / half;
    const double a = u * kEnginePi;
    for (int i = 0; i < half; ++i) {
        const double w = window_factor(window, i, half, u, a);
        data[i] *= w;
        data[count - 1 - i] *= w;
    }
}

void _fft(int n, double* re, double* im)
{
    if (n < 0 || n > k_fftMaxOrder || !re || !im)
        return;
    const int count = 1 << n;

    // Bit reversal, so that the butterflies below can work in place.
    int j = 0;
    for (int i = 0; i < count - 1; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int m = count / 2;
        while (j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    // The twiddles of each stage come from one recurrence in k. Once a
    // stage strides far, taking them kTile at a time lets the butterflies
    // run along the block instead of striding by L for every k, which
    // misses the cache when the block outgrows it. The butterflies of a
    // stage touch disjoint pairs and the recurrence is unchanged, so the
    // results are the same to the bit in either order.
    constexpr int kTile = 64;
    double tile_r[kTile];
    double tile_i[kTile];
    for (int s = 1; s <= n; ++s) {
        const int len = 1 << s;
        const int len2 = len / 2;
        const double theta = kEnginePi / len2;
        const double wr = std::cos(theta);
        const double wi = std::sin(theta);
        double ur = 1;
        double ui = 0;
        if (len2 < kTile) {
            // Short strides: few passes, each along the block.
            for (int k = 0; k < len2; ++k) {
                for (int i = k; i < count; i += len) {
                    const int p = i + len2;
                    const double tr = ur * re[p] - ui * im[p];
                    const double ti = ui * re[p] + ur * im[p];
                    re[p] = re[i] - tr;
                    im[p] = im[i] - ti;
                    re[i] += tr;
                    im[i] += ti;
                }
                const double r = ur * wr - ui * wi;
                ui = ui * wr + ur * wi;
                ur = r;
            }
            continue;
        }
        for (int k0 = 0; k0 < len2; k0 += kTile) {  // len2 is a multiple of kTile here
            for (int t = 0; t < kTile; ++t) {
                tile_r[t] = ur;
                tile_i[t] = ui;
                const double r = ur * wr - ui * wi;
                ui = ui * wr + ur * wi;
                ur = r;
            }
            for (int i0 = k0; i0 < count; i0 += len) {
                double* const ar = re + i0;
                double* const ai = im + i0;
                double* const br = ar + len2;
                double* const bi = ai + len2;
                for (int t = 0; t < kTile; ++t) {
                    const double tr = tile_r[t] * br[t] - tile_i[t] * bi[t];
                    const double ti = tile_i[t] * br[t] + tile_r[t] * bi[t];
                    br[t] = ar[t] - tr;
                    bi[t] = ai[t] - ti;
                    ar[t] += tr;
                    ai[t] += ti;
                }
            }
        }
    }
}
