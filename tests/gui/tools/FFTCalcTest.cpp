/*
 * Checks the spectra computed from transient traces: magnitude and phase per bin, zero padding,
 * the Hanning window, division by a reference trace and the copies placed among the AC traces.
 * AddWave puts a sampled function into a CTran, CalcFFTAll fills the m_fftMag and m_fftPhase
 * arrays of the trace's data, and the tests read them there. DirectBin gives an independent
 * magnitude from the plain sum. CopyFFTToAC works on spectra already calculated, so CalcFFTAll has
 * to run before it.
 */
#include "FFTCalc.h"

#include "Data.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace fft_calc_test {

constexpr double kPi = 3.14159265358979323846;

// A transient trace shown in the FFT window, sampled at n + 1 instants over
// 0 … 1 (so that every sample instant of a 2^pow transform with n = 2^pow
// is a point of its own).
CTrace* AddWave(CTran& tran, int n, const std::function<double(double)>& f, int tools = 1 << 6)
{
    auto* t = new CTrace(tran.m_traces);
    // Bit 6 selects the trace for the transform; a caller passing 0 gets a trace that has no
    // spectrum of its own unless it serves as the reference.
    t->m_tools = tools;
    tran.m_traces->Add(t);
    CData* d = t->CreateData(0);
    for (int i = 0; i <= n; ++i)
        d->AddDataPoint(double(i) / n, f(double(i) / n));
    return t;
}

// Bin k of the direct DFT (positive exponent) of the first m samples of f
// on 0 … 1, scaled by 2/m, mean removed, zero padded to n points.
std::complex<double> DirectBin(const std::function<double(double)>& f, int m, int n, int k)
{
    std::vector<double> x(m);
    double mean = 0;
    // The assignment inside the sum stores the scaled sample and adds it to the mean in one go.
    // Scaling by 2/m rather than 2/n keeps a sine of amplitude 1 at height 1 however far it is
    // padded.
    for (int i = 0; i < m; ++i)
        mean += x[i] = f(double(i) / m) * 2 / m;
    mean /= m;
    std::complex<double> sum = 0;
    // Padding samples are zero and add nothing, so the loop ends at m while the angle still uses
    // n. The mean has to be taken off the m real samples only; taking it off the padding too would
    // make that part nonzero.
    for (int i = 0; i < m; ++i)
        sum += (x[i] - mean) * std::polar(1.0, 2 * kPi * k * i / n);
    return sum;
}

}  // namespace fft_calc_test

TEST(FFTCalc, SpectraMatchTheDirectTransform)
{
    using fft_calc_test::AddWave;
    struct SCase {
        const char* what;
        std::function<double(double)> f;
        int zp;
        int bin;
        double mag, phase, tol;
    };
    const double w8 = 2 * fft_calc_test::kPi * 8;
    // Phase is measured against a sine, so a cosine reads 90. A frequency of 8.5 lies between bins
    // 8 and 9 and shows in both; NAN skips its phase check. Padding by 4 makes bins a quarter as
    // wide, which moves frequency 8 to bin 32, and a neighbour a quarter of an unpadded bin away
    // is turned by 180 / 4 = 45 degrees.
    const std::vector<SCase> cases = {
        {"sine", [=](double t) { return std::sin(w8 * t); }, 0, 8, 1, 0, 1e-9},
        {"cosine", [=](double t) { return std::cos(w8 * t); }, 0, 8, 1, 90, 1e-9},
        {"sine +30", [=](double t) { return std::sin(w8 * t + fft_calc_test::kPi / 6); }, 0, 8, 1, 30, 1e-9},
        {"offset sine", [=](double t) { return 3 + 2 * std::sin(w8 * t); }, 0, 8, 2, 0, 1e-9},
        {"8.5 periods", [=](double t) { return std::sin(w8 * 1.0625 * t); }, 0, 8, 0.655639, NAN, 1e-6},
        {"8.5 periods", [=](double t) { return std::sin(w8 * 1.0625 * t); }, 0, 9, 0.618703, NAN, 1e-6},
        {"X 4", [=](double t) { return std::sin(w8 * t); }, 2, 32, 1, 0, 1e-9},
        {"X 4", [=](double t) { return std::sin(w8 * t); }, 2, 31, 0.914426, 45, 1e-6},
        {"X 4", [=](double t) { return std::sin(w8 * t); }, 2, 33, 0.886647, -45, 1e-6},
    };
    for (const SCase& c : cases) {
        CTran tran(nullptr, true);
        CTrace* t = AddWave(tran, 256, c.f);
        // The first parameter is the power of two of the sample count, 2^8 = 256, and the second
        // the power of the padding. Half of the padded length comes back as bins: 128, or 512 with
        // padding 2.
        const fftcalc::SResult r = fftcalc::CalcFFTAll(&tran, 0, 1, {8, c.zp, 0});
        ASSERT_EQ(r.bins, 128 << c.zp) << c.what;
        EXPECT_DOUBLE_EQ(r.binWidth, 1.0 / (1 << c.zp)) << c.what;
        const CData* d = t->m_data;
        ASSERT_EQ(d->m_fftSize, r.bins) << c.what;
        const std::complex<double> ref = fft_calc_test::DirectBin(c.f, 256, 256 << c.zp, c.bin);
        // The small absolute term keeps the tolerance above zero even for a reference magnitude
        // near 0.
        EXPECT_NEAR(d->m_fftMag[c.bin], std::abs(ref), 1e-9 * std::abs(ref) + 1e-12) << c.what;
        EXPECT_NEAR(d->m_fftMag[c.bin], c.mag, c.tol * c.mag) << c.what;
        if (!std::isnan(c.phase)) {
            EXPECT_NEAR(d->m_fftPhase[c.bin], c.phase, c.tol * 90) << c.what;
        }
        // Bin 0 stays empty even for the sine with offset 3, because the mean is removed before
        // the transform.
        EXPECT_NEAR(d->m_fftMag[0], 0, 1e-9) << c.what;
    }
}

TEST(FFTCalc, HanningReachesTheSpectrum)
{
    CTran tran(nullptr, true);
    CTrace* t = fft_calc_test::AddWave(tran, 256, [](double x) { return std::sin(2 * fft_calc_test::kPi * 8 * x); });
    fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 1});
    const double* m = t->m_data->m_fftMag;
    // Without a window this sine fills bin 8 alone. The Hanning window spreads it, giving each
    // neighbour about half the height of the peak.
    EXPECT_NEAR(m[7], 0.499962, 1e-6);
    EXPECT_NEAR(m[8], 0.992158, 1e-6);
    EXPECT_NEAR(m[9], 0.499962, 1e-6);
}

TEST(FFTCalc, ConstantAndRightEndGiveNothing)
{
    // A jump at the interval's right end: the end itself is never sampled.
    for (auto f : {std::function<double(double)>([](double) { return 5.0; }),
                   std::function<double(double)>([](double x) { return x >= 1 ? 1000.0 : 0.0; })}) {
        CTran tran(nullptr, true);
        CTrace* t = fft_calc_test::AddWave(tran, 256, f);
        // The 256 samples lie at i/256, the last at 255/256, so the value 1000 at 1 is not among
        // them; the constant 5 disappears with the mean.
        fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 0});
        for (int k = 0; k < t->m_data->m_fftSize; ++k)
            ASSERT_NEAR(t->m_data->m_fftMag[k], 0, 1e-12) << k;
    }
}

TEST(FFTCalc, NoSpectraWithoutATraceOrInterval)
{
    CTran tran(nullptr, true);
    CTrace* t = fft_calc_test::AddWave(tran, 256, [](double x) { return x; }, 0);
    EXPECT_EQ(fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 0}).bins, 0);
    EXPECT_EQ(t->m_data->m_fftMag, nullptr);
    t->m_tools = 1 << 6;
    // An interval of no length yields no bins even though the trace is now selected.
    EXPECT_EQ(fftcalc::CalcFFTAll(&tran, 1, 1, {8, 0, 0}).bins, 0);
    EXPECT_EQ(fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 0}).bins, 128);
    // The memory counter follows the spectra.
    EXPECT_EQ(tran.m_memory - t->m_data->m_memory, 16 * 128);
    // The spectrum accounts for 16 * 128 = 2048 bytes, two doubles for each of 128 bins, and
    // clearing must take exactly that off the total again.
    fftcalc::ClearFFT(&tran);
    EXPECT_EQ(tran.m_memory, t->m_data->m_memory);
}

TEST(FFTCalc, DivisionByTheReference)
{
    CTran tran(nullptr, true);
    auto* t = new CTrace(tran.m_traces);
    tran.m_traces->Add(t);
    CData* a = t->CreateData(0);
    CData* r = t->CreateData(1);
    ASSERT_TRUE(a->CreateFFTData(4, 1));
    ASSERT_TRUE(r->CreateFFTData(4, 1));
    const double am[] = {4, 3, 6, 8}, ap[] = {10, 170, 30, 100};
    const double rm[] = {2, 0, 3, 2}, rp[] = {0, 10, 200, 0};
    for (int k = 0; k < 4; ++k) {
        a->m_fftMag[k] = am[k], a->m_fftPhase[k] = ap[k];
        r->m_fftMag[k] = rm[k], r->m_fftPhase[k] = rp[k];
    }
    // The quotient replaces the contents of a: magnitudes are divided and phases subtracted. A
    // zero reference gives magnitude and phase 0 instead of an infinite value.
    fftcalc::DivideFFTData(a, r);
    // Bin 1: a zero reference; bin 2: 30-200 folds to -170 after +10, and
    // stays so since the previous difference is small; bin 3: 100 after
    // -170 goes one turn down.
    const double wantMag[] = {2, 0, 2, 4}, wantPhase[] = {10, 0, -170, -260};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(a->m_fftMag[k], wantMag[k]) << k;
        EXPECT_DOUBLE_EQ(a->m_fftPhase[k], wantPhase[k]) << k;
    }
    // +170 then -170 continues at +190.
    const double bp[] = {0, 170, -170, -160};
    for (int k = 0; k < 4; ++k)
        a->m_fftMag[k] = 1, a->m_fftPhase[k] = bp[k], r->m_fftMag[k] = 1, r->m_fftPhase[k] = 0;
    // A reference of magnitude 1 and phase 0 leaves only the unwrapping to see. The turn added at
    // bin 2, -170 + 360 = 190, carries on to bin 3: -160 + 360 = 200.
    fftcalc::DivideFFTData(a, r);
    EXPECT_DOUBLE_EQ(a->m_fftPhase[1], 170);
    EXPECT_DOUBLE_EQ(a->m_fftPhase[2], 190);
    EXPECT_DOUBLE_EQ(a->m_fftPhase[3], 200);
    // Spectra of different lengths stay as they are.
    ASSERT_TRUE(r->CreateFFTData(2, 1));
    // Had the division gone ahead, bin 0 of a would drop from 1 to 0.5.
    r->m_fftMag[0] = r->m_fftMag[1] = 2;
    fftcalc::DivideFFTData(a, r);
    EXPECT_DOUBLE_EQ(a->m_fftMag[0], 1);
}

TEST(FFTCalc, TwoDivisorsOnlyTheFirstDividesAndNeitherIsDivided)
{
    CTran tran(nullptr, true);
    const double w = 2 * fft_calc_test::kPi * 8;
    CTrace* t = fft_calc_test::AddWave(tran, 256, [=](double x) { return 2 * std::sin(w * x); });
    CTrace* r1 = fft_calc_test::AddWave(tran, 256, [=](double x) { return 0.5 * std::sin(w * x); }, 0);
    CTrace* r2 = fft_calc_test::AddWave(tran, 256, [=](double x) { return 4 * std::sin(w * x); }, 1 << 6);
    r1->m_fftDiv = r2->m_fftDiv = true;
    EXPECT_EQ(fftcalc::Reference(tran.m_traces), r1);
    // The trace r1 gets a spectrum although its bit 6 is clear, since it is the reference.
    // Dividing by r1 gives 2 / 0.5 = 4; a second division by r2 would bring that down to 1.
    // Divided by r1, r2 would read 8 instead of 4.
    fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 0});
    EXPECT_NEAR(t->m_data->m_fftMag[8], 4, 1e-9);
    EXPECT_NEAR(r1->m_data->m_fftMag[8], 0.5, 1e-9);
    EXPECT_NEAR(r2->m_data->m_fftMag[8], 4, 1e-9);
}

TEST(FFTCalc, CopiesToACFollowTheShownTracesAndRuns)
{
    CTran tran(nullptr, true), ac(nullptr, false);
    const double w = 2 * fft_calc_test::kPi * 8;
    CTrace* a = fft_calc_test::AddWave(tran, 256, [=](double x) { return std::sin(w * x); });
    a->m_name = "A";
    a->m_cmpId = 7;
    a->m_color = 0x0000FF;
    CTrace* b = fft_calc_test::AddWave(tran, 256, [=](double x) { return std::cos(w * x); });
    b->m_name = "B";
    b->m_cmpId = 8;
    // A stored run of A, shown.
    CData* stored = a->CreateData(3);
    for (int i = 0; i <= 256; ++i)
        stored->AddDataPoint(i / 256.0, 0.5 * std::sin(w * i / 256.0));
    tran.AddStorage(new SStorage{3, "R3", true, false});
    // An AC trace of the user stays.
    auto* own = new CTrace(ac.m_traces);
    own->m_type = ttV;
    ac.m_traces->Add(own);
    fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 0});

    // Lists the copies in collection order, telling them from the user's own traces by the type
    // ttFFT.
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < ac.m_traces->GetSize(); ++i)
            if (ac.m_traces->At(i)->m_type == ttFFT)
                out.push_back(ac.m_traces->At(i)->m_expr.c_str());
        return out;
    };
    // The first option includes the shown stored runs. The copy of a current run takes its
    // source's colour, while the copy of a stored run gets the colour passed here.
    fftcalc::CopyFFTToAC(&tran, &ac, {1, 0}, 0x808080);
    EXPECT_EQ(names(), (std::vector<std::string>{"FFT of A", "FFT of A:R3", "FFT of B"}));
    const CTrace* copy = ac.m_traces->At(1);
    ASSERT_EQ(copy->GetDataSize(), 1);
    const CData* d = copy->GetDataAt(0);
    EXPECT_EQ(d->m_runId, -1);
    EXPECT_EQ(copy->m_cmpId, -1);
    EXPECT_EQ(copy->m_color, 0x0000FFu);
    EXPECT_EQ(ac.m_traces->At(2)->m_color, 0x808080u);
    // Bins 1 … 127 as AC points.
    ASSERT_EQ(d->m_count, 127);
    double f = 0, mag = 0, phase = 0;
    // Bin 0 is left out of the copy, so point 7 is bin 8, at frequency 8 with bins 1 wide.
    d->GetFreqDataAt(7, &f, &mag, &phase);
    EXPECT_DOUBLE_EQ(f, 8);
    EXPECT_NEAR(mag, 1, 1e-9);

    // Selected only: the stored run's copy goes; a deleted source's too.
    tran.m_traces->RemoveTraceAt(1);
    // Copying again replaces the earlier copies instead of adding to them, and the user's trace
    // keeps its place at index 0.
    fftcalc::CopyFFTToAC(&tran, &ac, {0, 0}, 0x808080);
    EXPECT_EQ(names(), (std::vector<std::string>{"FFT of A"}));
    EXPECT_EQ(ac.m_traces->At(0), own);

    // The copies are never written to a file, not even with the data.
    CXMLNode root("Traces");
    ac.m_traces->SerializeTraces(&root, true);
    // Four traces would be too many here: with FFT of A still in the collection, only the user's
    // trace may appear as a node.
    EXPECT_EQ(root.GetNodeCount(), 1);
}
