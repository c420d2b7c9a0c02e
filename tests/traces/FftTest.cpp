// The FFT tool's transform and windows, checked against results worked out
// by hand or by a direct sum.

#include "_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The engine's truncated pi, which the transform's twiddles use.
constexpr double kPi = 3.14159265358;
// How far it falls short of the true pi (about 9.8e-12).
constexpr double kPiCut = 3.14159265358979323846 - kPi;
constexpr double kEps = std::numeric_limits<double>::epsilon();

// Bound on the deviation of one bin from its exact value. Every term's
// phase ends up off by at most (n + 2) * kPiCut: n stages of twiddles plus
// the input's own angle. The twiddle recurrence drifts by a few ulps per
// step over at most N/2 steps a stage.
double fft_tolerance(int n, double sum_abs)
{
    return sum_abs * ((n + 2) * kPiCut + 2.0 * (1 << n) * kEps);
}

::testing::AssertionResult bin_near(const std::vector<double>& re, const std::vector<double>& im, int k,
                                    double want_re, double want_im, double tol)
{
    const double d = std::hypot(re[k] - want_re, im[k] - want_im);
    if (d <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bin " << k << " is (" << re[k] << ", " << im[k] << "), want ("
                                         << want_re << ", " << want_im << "), off by " << d << " > " << tol;
}

double sum_abs(const std::vector<double>& re, const std::vector<double>& im)
{
    double s = 0;
    for (size_t i = 0; i < re.size(); ++i)
        s += std::hypot(re[i], im[i]);
    return s;
}

// Angle 2*pi*q/N with q reduced mod N, so that the input's phase error
// stays below 2 * kPiCut however long the block.
double angle(int64_t q, int count)
{
    return 2 * kPi * static_cast<double>(q % count) / count;
}

}  // namespace

TEST(FftTransform, ImpulseGivesAllOnes)
{
    for (int n : {1, 2, 5, 10}) {
        const int count = 1 << n;
        std::vector<double> re(count, 0.0), im(count, 0.0);
        re[0] = 1;
        _fft(n, re.data(), im.data());
        for (int k = 0; k < count; ++k)
            EXPECT_TRUE(bin_near(re, im, k, 1, 0, fft_tolerance(n, 1))) << "n " << n;
    }
}

TEST(FftTransform, ConstantGoesToBinZero)
{
    const struct {
        int n;
        double c;
    } cases[] = {{1, 1.0}, {3, -2.5}, {8, 0.75}, {12, 3.0}};
    for (const auto& c : cases) {
        const int count = 1 << c.n;
        std::vector<double> re(count, c.c), im(count, 0.0);
        const double tol = fft_tolerance(c.n, sum_abs(re, im));
        _fft(c.n, re.data(), im.data());
        EXPECT_TRUE(bin_near(re, im, 0, count * c.c, 0, tol)) << "n " << c.n;
        for (int k = 1; k < count; ++k)
            EXPECT_TRUE(bin_near(re, im, k, 0, 0, tol)) << "n " << c.n;
    }
}

TEST(FftTransform, CosineSplitsIntoTwoBins)
{
    const struct {
        int n;
        int m;
    } cases[] = {{2, 1}, {4, 3}, {8, 5}, {10, 100}, {10, 511}};
    for (const auto& c : cases) {
        const int count = 1 << c.n;
        std::vector<double> re(count), im(count, 0.0);
        for (int k = 0; k < count; ++k)
            re[k] = std::cos(angle(static_cast<int64_t>(c.m) * k, count));
        const double tol = fft_tolerance(c.n, sum_abs(re, im));
        _fft(c.n, re.data(), im.data());
        for (int k = 0; k < count; ++k) {
            const double want = k == c.m || k == count - c.m ? count / 2.0 : 0.0;
            EXPECT_TRUE(bin_near(re, im, k, want, 0, tol)) << "n " << c.n << " m " << c.m;
        }
    }
}

// With the positive exponent, sin(2*pi*k/N) shows +90 degrees in bin 1.
TEST(FftTransform, SineShowsPositiveExponent)
{
    for (int n : {2, 3, 6, 11}) {
        const int count = 1 << n;
        std::vector<double> re(count), im(count, 0.0);
        for (int k = 0; k < count; ++k)
            re[k] = std::sin(angle(k, count));
        const double tol = fft_tolerance(n, sum_abs(re, im));
        _fft(n, re.data(), im.data());
        EXPECT_TRUE(bin_near(re, im, 1, 0, count / 2.0, tol)) << "n " << n;
        EXPECT_TRUE(bin_near(re, im, count - 1, 0, -count / 2.0, tol)) << "n " << n;
        for (int k = 2; k < count - 1; ++k)
            EXPECT_TRUE(bin_near(re, im, k, 0, 0, tol)) << "n " << n;
    }
}

TEST(FftTransform, MatchesDirectSum)
{
    std::mt19937 rng(20240917);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int n : {1, 3, 6, 9}) {
        const int count = 1 << n;
        std::vector<double> re(count), im(count);
        for (int k = 0; k < count; ++k) {
            re[k] = value(rng);
            im[k] = value(rng);
        }
        // The O(N^2) sum in long double, so that its own rounding is far
        // below the tolerance.
        std::vector<double> want_re(count), want_im(count);
        for (int k = 0; k < count; ++k) {
            long double sr = 0, si = 0;
            for (int m = 0; m < count; ++m) {
                const long double a = 2.0L * kPi * static_cast<long double>((static_cast<int64_t>(k) * m) % count) / count;
                sr += re[m] * std::cos(a) - im[m] * std::sin(a);
                si += re[m] * std::sin(a) + im[m] * std::cos(a);
            }
            want_re[k] = static_cast<double>(sr);
            want_im[k] = static_cast<double>(si);
        }
        const double tol = fft_tolerance(n, sum_abs(re, im));
        _fft(n, re.data(), im.data());
        for (int k = 0; k < count; ++k)
            EXPECT_TRUE(bin_near(re, im, k, want_re[k], want_im[k], tol)) << "n " << n;
    }
}

TEST(FftTransform, SinglePointAndInvalidOrdersLeaveDataAlone)
{
    double re1 = 3.5, im1 = -2;
    _fft(0, &re1, &im1);
    EXPECT_EQ(re1, 3.5);
    EXPECT_EQ(im1, -2);

    // Orders below 0 or above 30 must neither touch nor read past the block.
    for (int n : {-1, -30, 31, 64}) {
        std::vector<double> re = {1, 2, 3, 4}, im = {5, 6, 7, 8};
        _fft(n, re.data(), im.data());
        EXPECT_EQ(re, (std::vector<double>{1, 2, 3, 4})) << "n " << n;
        EXPECT_EQ(im, (std::vector<double>{5, 6, 7, 8})) << "n " << n;
    }
    double im4[4] = {0, 0, 0, 0};
    _fft(2, nullptr, im4);
    _fft(2, im4, nullptr);
    EXPECT_EQ(im4[0], 0);
}

namespace {

// Factor of window w for sample i of the first half, written from the
// window definitions on the half-block coordinate t = i/H in [0, 1): the
// cosine sums as coefficient tables, the others directly.
double reference_factor(int w, int i, int half)
{
    const double t = static_cast<double>(i) / half;
    const double x = t - 1;
    static const double cosine_sums[10][5] = {
        {},
        {1, 1},
        {0.53836, 0.46164},
        {},
        {},
        {},
        {0.42, 0.5, 0.08},
        {0.355768, 0.487396, 0.144232, 0.012604},
        {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368},
        {},
    };
    switch (w) {
    case 3:
        return std::exp(-3.125 * x * x) / 0.49486516;
    case 4:
        return 2 * t;
    case 5:
        return (0.62 - 0.48 * (0.5 - t) - 0.38 * std::cos(kPi * t)) / 0.62;
    case 9:
        return 1.5 * (1 - x * x);
    }
    const double* a = cosine_sums[w];
    double s = 0;
    for (int k = 0; k < 5; ++k)
        s += (k % 2 ? -a[k] : a[k]) * std::cos(k * kPi * t);
    return s / a[0];
}

// Mean of the left-point samples of exp(-3.125 x^2) on [-1, 0) with H
// points, by Euler-Maclaurin: the integral (an erf), the h/2 end term and
// the h^2/12 derivative term. The next term is below 1e-10 for H >= 64.
double gauss_mean(int half)
{
    const double h = 1.0 / half;
    const double integral = 0.5 * std::sqrt(3.14159265358979323846 / 3.125) * std::erf(std::sqrt(3.125));
    const double f_end = std::exp(-3.125);
    const double df_end = 6.25 * f_end;  // f'(-1); f'(0) = 0
    return (integral - h / 2 * (1 - f_end) - h * h / 12 * df_end) / 0.49486516;
}

}  // namespace

TEST(FftWindow, NamesFollowWindowNumbers)
{
    EXPECT_STREQ(fft_window_names[0], "None");
    EXPECT_STREQ(fft_window_names[1], "Hanning (cos)");
    EXPECT_STREQ(fft_window_names[5], "Bartlett-Hann");
    EXPECT_STREQ(fft_window_names[9], "Welch");
}

TEST(FftWindow, FactorsFollowDefinitions)
{
    constexpr int n = 8;
    constexpr int count = 1 << n;
    constexpr int half = count / 2;
    // Expected mean over the block, summed by hand: over a half block
    // sum cos(k*pi*i/H) is 1 for odd k and 0 for even k (k < 2H, the terms
    // i and H - i cancel), and the mean of i/H is 1/2 - 1/(2H). Welch uses
    // the sum of squares. Each mean sits within `near` / H of 1.
    const struct {
        int w;
        double mean;
        double near;
    } cases[] = {
        {1, 1 - 1.0 / half, 1},
        {2, 1 - 0.46164 / 0.53836 / half, 0.86},
        {3, gauss_mean(half), 1},
        {4, 1 - 1.0 / half, 1},
        {5, 1 - (0.24 + 0.38) / 0.62 / half, 1},
        {6, 1 - 0.5 / 0.42 / half, 1.2},
        {7, 1 - (0.487396 + 0.012604) / 0.355768 / half, 1.41},
        {8, 1 - (0.41663158 + 0.083578947) / 0.21557895 / half, 2.33},
        {9, 1 - 0.75 / half - 0.25 / (static_cast<double>(half) * half), 0.76},
    };
    for (const auto& c : cases) {
        std::vector<double> d(count, 1.0);
        _fft_window(n, c.w, d.data());
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += d[i];
        for (int i = 0; i < half; ++i) {
            // Factors are below 5; the test's differently ordered
            // arithmetic may differ from the engine's by a few ulps.
            EXPECT_NEAR(d[i], reference_factor(c.w, i, half), 1e-13) << fft_window_names[c.w] << " i " << i;
            EXPECT_EQ(d[count - 1 - i], d[i]) << fft_window_names[c.w] << " i " << i;
        }
        // The truncated pi moves each cosine sum by below H * 1e-11.
        EXPECT_NEAR(sum / count, c.mean, 1e-9) << fft_window_names[c.w];
        EXPECT_NEAR(sum / count, 1.0, c.near / half + 1e-9) << fft_window_names[c.w];
    }
}

TEST(FftWindow, TwoSamplesBothGetFirstFactor)
{
    // With H = 1 only i = 0 exists: t = 0, x = -1.
    const struct {
        int w;
        double factor;
    } cases[] = {
        {1, 0},
        {2, (0.53836 - 0.46164) / 0.53836},
        {3, std::exp(-3.125) / 0.49486516},
        {4, 0},
        {5, 0},
        {6, 0},
        {7, 0},
        {8, (0.21557895 - 0.41663158 + 0.277263158 - 0.083578947 + 0.006947368) / 0.21557895},
        {9, 0},
    };
    for (const auto& c : cases) {
        double d[2] = {3, -2};
        _fft_window(1, c.w, d);
        // Coefficient sums that cancel leave a few ulps of 1.
        EXPECT_NEAR(d[0], 3 * c.factor, 1e-15) << fft_window_names[c.w];
        EXPECT_NEAR(d[1], -2 * c.factor, 1e-15) << fft_window_names[c.w];
    }
}

TEST(FftWindow, InvalidArgumentsLeaveDataAlone)
{
    const struct {
        int n;
        int w;
    } cases[] = {{3, 0}, {3, 10}, {3, -1}, {3, 1000}, {0, 1}, {-1, 1}, {31, 1}};
    for (const auto& c : cases) {
        std::vector<double> d = {1, 2, 3, 4, 5, 6, 7, 8};
        _fft_window(c.n, c.w, d.data());
        EXPECT_EQ(d, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8})) << "n " << c.n << " window " << c.w;
    }
    _fft_window(3, 1, nullptr);
}

// The Hanning factors of the first half are those of the periodic Hann
// window, whose unit coherent gain keeps an on-bin sine at exactly N/2; the
// second half is shifted by one sample. There the shift lowers each factor
// by the step of cos over one sample, and those steps add up to the
// variation of cos over half a turn, 2: the bin loses between 0 and 2.
TEST(FftWindow, HanningKeepsSineAmplitude)
{
    const struct {
        int n;
        int m;
    } cases[] = {{6, 1}, {10, 37}, {12, 500}};
    for (const auto& c : cases) {
        const int count = 1 << c.n;
        std::vector<double> re(count), im(count, 0.0);
        for (int k = 0; k < count; ++k)
            re[k] = std::sin(angle(static_cast<int64_t>(c.m) * k, count));
        _fft_window(c.n, 1, re.data());
        _fft(c.n, re.data(), im.data());
        const double magnitude = std::hypot(re[c.m], im[c.m]);
        EXPECT_LE(magnitude, count / 2.0) << "n " << c.n << " m " << c.m;
        EXPECT_GE(magnitude, count / 2.0 - 2) << "n " << c.n << " m " << c.m;
    }
}
