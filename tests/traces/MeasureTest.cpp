// Interval measurements, AC margins, measurement keywords and cursor
// searches, against values worked out by hand.

#include "TracesTestUtil.h"

#include <cmath>
#include <complex>

using namespace tracetest;

namespace {

constexpr double kTwoPi = 2 * 3.14159265358979323846;

// A sine of amplitude a and frequency f, n samples per period, over whole
// periods; enough points to span several blocks.
void fill_sine(CData* d, double a, double f, int perPeriod, int periods)
{
    const int n = perPeriod * periods;
    for (int i = 0; i <= n; ++i)
        d->AddDataPoint(i / (f * perPeriod), a * std::sin(kTwoPi * i / perPeriod));
}

double var(CData* d, int index)
{
    double v = std::nan("");
    return d->GetDataVar(index, 0, &v) ? v : std::nan("");
}

// Open loop K / (jf (1 + jf/a)(1 + jf/b)): its phase crosses -180 degrees
// at sqrt(ab), where the magnitude is K / (a + b).
struct SLoop {
    double K = 1000, a = 100, b = 10000;
    std::complex<double> at(double f) const
    {
        using C = std::complex<double>;
        return K / (C(0, f) * (1.0 + C(0, f / a)) * (1.0 + C(0, f / b)));
    }
    double phase(double f) const { return -90 - std::atan(f / a) * 180 / M_PI - std::atan(f / b) * 180 / M_PI; }
    // The unity-gain frequency by bisection on the falling magnitude.
    double unity() const
    {
        double lo = 1, hi = 1e6;
        for (int i = 0; i < 200; ++i) {
            const double mid = std::sqrt(lo * hi);
            (std::abs(at(mid)) > 1 ? lo : hi) = mid;
        }
        return lo;
    }
};

void fill_loop(CData* d, const SLoop& l, double from, double to, int n)
{
    for (int i = 0; i < n; ++i) {
        const double f = from * std::pow(to / from, i / (n - 1.0));
        d->AddFreqDataPoint(f, std::abs(l.at(f)), l.phase(f));
    }
}

}  // namespace

TEST(Measure, SineOverWholePeriods)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    const double A = 2;
    const int perPeriod = 100;
    fill_sine(d, A, 1e3, perPeriod, 10);  // 1001 points in four blocks
    // Over whole periods, measured from inside the first and last segments
    // and over the whole data.
    for (double left : {0.0, 1e-3, -1.0}) {
        const double right = left < 0 ? 1.0 : left + 8e-3;
        d->CalcTranData(true, left, right);
        SCOPED_TRACE(left);
        // The trapezoid is exact for the mean of whole periods.
        EXPECT_NEAR(var(d, mvMean), 0, 1e-12);
        // The exact square integral of the sampled line: the mean square is
        // A^2 (2 + cos h) / 6 with h the phase step; within 4e-4 of A^2/2.
        const double h = kTwoPi / perPeriod;
        EXPECT_NEAR(var(d, mvRMS), A * std::sqrt((2 + std::cos(h)) / 6), 1e-12);
        EXPECT_NEAR(var(d, mvRMS), A / std::sqrt(2.0), 4e-4 * A);
        EXPECT_NEAR(var(d, mvSD), var(d, mvRMS), 1e-12);
        EXPECT_NEAR(var(d, mvPeriod), 1e-3, 1e-12);
        EXPECT_NEAR(var(d, mvFreq), 1e3, 1e-6);
        EXPECT_NEAR(var(d, mvMax), A, 1e-12);
        EXPECT_NEAR(var(d, mvMin), -A, 1e-12);
        EXPECT_NEAR(var(d, mvPP), 2 * A, 1e-12);
        EXPECT_NEAR(var(d, mvIntegral), 0, 1e-15);
    }
    // Not a whole period: the integral of the line from 0 to a quarter.
    d->CalcTranData(false, 0, 0.25e-3);
    double integral = 0;
    for (int i = 0; i < perPeriod / 4; ++i)
        integral += (std::sin(kTwoPi * i / perPeriod) + std::sin(kTwoPi * (i + 1) / perPeriod)) / 2 * 1e-5 * A;
    EXPECT_NEAR(var(d, mvIntegral), integral, 1e-15);
    EXPECT_TRUE(std::isnan(var(d, mvFreq)));  // not asked for
    // The cursor value and the ends.
    double v;
    ASSERT_TRUE(d->GetDataVar(mvCursor, 0.25e-3, &v));
    EXPECT_NEAR(v, A, 1e-12);
    EXPECT_NEAR(var(d, mvDelta), A, 1e-12);
}

// A pulse train with long flat stretches: whole blocks lie on one side of
// the mean, and the crossings at their edges still count.
TEST(Measure, PeriodOverBlocksOnOneSideOfTheMean)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    f.doc.dc = false;  // every sample kept
    // Period 2000 samples of 1 us, high for 600 of them, 30 periods after
    // 1024 low ones: the first rise ends on the first slot of a block, the
    // later edges fall anywhere within blocks.
    const int start = 4 * 256, period = 2000, high = 600, n = start + period * 30;
    for (int i = 0; i <= n; ++i)
        d->AddDataPoint(i * 1e-6, i >= start && (i - start) % period < high ? 1.0 : 0.0);
    ASSERT_EQ(d->m_count, n + 1);  // no stretch merged
    d->CalcTranData(true, 0, n * 1e-6);
    EXPECT_NEAR(var(d, mvMean), 0.3 * period * 30 / n, 1e-4);
    EXPECT_NEAR(var(d, mvPeriod), period * 1e-6, 1e-12);
    EXPECT_NEAR(var(d, mvFreq), 500, 1e-6);
}

TEST(Measure, TransientIntervalCases)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    d->AddDataPoint(0, 0);
    d->AddDataPoint(1, 4);
    d->AddDataPoint(2, 0);
    // Between two points: the interpolated ends, the mean of the line.
    d->CalcTranData(true, 0.25, 0.75);
    EXPECT_DOUBLE_EQ(var(d, mvMin), 1);
    EXPECT_DOUBLE_EQ(var(d, mvMax), 3);
    EXPECT_DOUBLE_EQ(var(d, mvMean), 2);
    EXPECT_DOUBLE_EQ(var(d, mvIntegral), 1);
    // Across a point: the triangle from 0.5 to 1.5 holds 3 (area) over 1.
    d->CalcTranData(true, 0.5, 1.5);
    EXPECT_DOUBLE_EQ(var(d, mvMean), 3);
    EXPECT_DOUBLE_EQ(var(d, mvMax), 4);
    EXPECT_DOUBLE_EQ(var(d, mvMin), 2);
    // Exact square integral of the two lines: 2 * (2^2 + 2*4 + 4^2)/3 * 0.5.
    EXPECT_NEAR(var(d, mvRMS), std::sqrt(28.0 / 3), 1e-12);
    // Past the data on the left: left is not available, the rest is from
    // the first point.
    d->CalcTranData(false, -5, 2);
    EXPECT_TRUE(std::isnan(var(d, mvLeft)));
    EXPECT_DOUBLE_EQ(var(d, mvMean), 2);
    // Starting at or beyond the last point: nothing but the ends.
    d->CalcTranData(false, 2, 3);
    EXPECT_TRUE(std::isnan(var(d, mvMean)));
    EXPECT_DOUBLE_EQ(var(d, mvLeft), 0);

    // A constant has no crossings.
    CTrace c(f.tran()->m_traces);
    CData* k = c.CreateRunData(true);
    for (int i = 0; i <= 600; ++i)
        k->AddDataPoint(i, 1.5);
    k->CalcTranData(true, 0, 600);
    EXPECT_DOUBLE_EQ(var(k, mvMean), 1.5);
    EXPECT_DOUBLE_EQ(var(k, mvSD), 0);
    EXPECT_TRUE(std::isnan(var(k, mvFreq)));
    EXPECT_TRUE(std::isnan(var(k, mvPeriod)));

    // One point, and a step of no width.
    CTrace one(f.tran()->m_traces);
    CData* o = one.CreateRunData(true);
    o->AddDataPoint(1, 7);
    o->CalcTranData(false, 0, 2);
    EXPECT_EQ(var(o, mvMean), 7);
    EXPECT_EQ(var(o, mvRMS), 0);
    o->AddDataPoint(1, 9);
    o->CalcTranData(false, 0, 2);
    EXPECT_EQ(var(o, mvMin), 9);
    EXPECT_EQ(var(o, mvMean), 9);
    EXPECT_EQ(var(o, mvIntegral), 0);
}

TEST(Measure, PwmLogicTraceMeanIsTheDuty)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_mode = tmDigital;
    t.m_digThreshold = 2.5;
    CData* d = t.CreateRunData(true);
    const double T = 1e-3, duty = 0.3;
    for (int k = 0; k < 100; ++k) {  // 200 points: the block walk is used
        d->AddDataPoint(k * T, 5);
        d->AddDataPoint((k + duty) * T, 0);
    }
    d->AddDataPoint(100 * T, 5);
    // Logic levels are held between points, so whole periods give the duty
    // to rounding.
    d->CalcTranData(true, 0, 100 * T);
    EXPECT_NEAR(var(d, mvMean), duty, 1e-12);
    EXPECT_NEAR(var(d, mvIntegral), duty * 100 * T, 1e-15);
    EXPECT_TRUE(std::isnan(var(d, mvRMS)));
    EXPECT_TRUE(std::isnan(var(d, mvSD)));
    EXPECT_EQ(var(d, mvMax), 1);
    EXPECT_EQ(var(d, mvMin), 0);
    EXPECT_NEAR(var(d, mvPeriod), T, 1e-12);
    // From inside a high phase to inside a low one: 0.1 T high, then two
    // whole high phases of 0.3 T.
    d->CalcTranData(false, 10.2 * T, 12.5 * T);
    EXPECT_NEAR(var(d, mvMean), (0.1 + 0.3 + 0.3) / 2.3, 1e-12);

    // A bus value with 8 fraction bits: 256 is 1.
    CTrace bus(f.tran()->m_traces);
    bus.m_mode = tmBus;
    bus.m_busFp = 8;
    CData* b = bus.CreateRunData(true);
    b->AddDataPoint(0, 256);
    b->AddDataPoint(1, 256);
    b->CalcTranData(false, 0, 1);
    EXPECT_DOUBLE_EQ(var(b, mvMean), 1);
    EXPECT_TRUE(std::isnan(var(b, mvRMS)));
}

TEST(Measure, AcMarginsOfAnOpenLoop)
{
    SDocFixture f;
    CTrace t(f.freq()->m_traces);
    CData* d = t.CreateRunData(true);
    const SLoop loop;
    fill_loop(d, loop, 1, 1e6, 2000);
    d->CalcFreqData(true, 1, 1e6);
    double gm, gmf, pm, pmf;
    ASSERT_TRUE(d->GetFreqDataVar(mvMargin, 0, &gm, false));
    ASSERT_TRUE(d->GetFreqDataVar(mvMarginF, 0, &gmf, false));
    ASSERT_TRUE(d->GetFreqDataVarPhase(mvMargin, 0, &pm));
    ASSERT_TRUE(d->GetFreqDataVarPhase(mvMarginF, 0, &pmf));
    // Linear interpolation between points 0.35 % apart: errors of a few
    // 1e-6 relative.
    EXPECT_NEAR(gm, 20 * std::log10((loop.a + loop.b) / loop.K), 1e-3);
    EXPECT_NEAR(gmf / std::sqrt(loop.a * loop.b), 1, 1e-4);
    const double fc = loop.unity();
    EXPECT_NEAR(pmf / fc, 1, 1e-4);
    EXPECT_NEAR(pm, 180 + loop.phase(fc), 1e-3);
    // Two decades per decade above both poles: -60 dB per decade.
    d->CalcFreqData(true, 1e5, 1e6);
    double slope;
    ASSERT_TRUE(d->GetFreqDataVar(mvSlope, 0, &slope, false));
    EXPECT_NEAR(slope, -60, 0.5);

    // The same through the keywords of formulas, over the list's interval.
    f.freq()->m_traces->m_left = 1;
    f.freq()->m_traces->m_right = 1e6;
    struct Case {
        const char* key;
        bool known;
        bool found;
        double value;
        double tol;
    } cases[] = {
        {"margin", true, true, gm, 1e-12},
        {"PHASE.MARGIN", true, true, pm, 1e-12},
        {"phase.margin_f", true, true, pmf, 1e-6},
        {"last", true, true, std::abs(loop.at(1e6)), 1e-15},
        {"(1e3)", true, true, std::abs(loop.at(1e3)), 1e-4},
        {"phase.(1e3)", true, true, loop.phase(1e3), 1e-3},
        {"max", true, true, std::abs(loop.at(1)), 1e-9},
        {"mean", true, false, 0, 0},  // no AC mean
        {"(2e6)", true, false, 0, 0},  // beyond the last point
        {"median", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        bool found = false;
        EXPECT_EQ(d->GetTraceDataValue(c.key, &v, &found), c.known) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
        if (c.found) {
            EXPECT_NEAR(v, c.value, c.tol * std::max(1.0, std::fabs(c.value))) << c.key;
        }
    }
    // In dB on a logarithmic magnitude axis.
    t.m_vlog = t.m_db = true;
    double v;
    bool found;
    ASSERT_TRUE(d->GetTraceDataValue("max", &v, &found));
    EXPECT_NEAR(v, 20 * std::log10(std::abs(loop.at(1))), 1e-9);
}

TEST(Measure, AcWithoutCrossingsAndAtTheEdges)
{
    SDocFixture f;
    CTrace t(f.freq()->m_traces);
    CData* d = t.CreateRunData(true);
    // Above 1 everywhere, phase above -180: no margin of either kind.
    for (int i = 0; i < 10; ++i)
        d->AddFreqDataPoint(10.0 * (i + 1), 10.0 / (i + 1), -10.0 * i);
    d->CalcFreqData(true, 10, 100);
    double v;
    EXPECT_FALSE(d->GetFreqDataVarPhase(mvMargin, 0, &v));
    EXPECT_FALSE(d->GetFreqDataVar(mvMargin, 0, &v, false));
    EXPECT_TRUE(d->GetFreqDataVar(mvMax, 0, &v, false));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(d->GetFreqDataVar(mvPP, 0, &v, true));
    EXPECT_NEAR(v, 20, 1e-12);  // 10 to 1: 20 dB
    ASSERT_TRUE(d->GetFreqDataVarPhase(mvPP, 0, &v));
    EXPECT_EQ(v, 90);
    // Beyond the last point nothing; on a logarithmic magnitude axis a zero
    // magnitude is not available.
    EXPECT_FALSE(d->GetFreqDataPoint(200, &v, nullptr, nullptr));
    CTrace z(f.freq()->m_traces);
    z.m_vlog = true;
    CData* dz = z.CreateRunData(true);
    dz->AddFreqDataPoint(1, 0, 0);
    dz->AddFreqDataPoint(2, 1, 0);
    EXPECT_FALSE(dz->GetFreqDataPoint(1.5, &v, nullptr, nullptr));
}

TEST(Measure, CursorSearches)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    fill_sine(d, 1, 1, 100, 3);  // peaks at 0.25, 1.25, ...; troughs at 0.75, ...
    struct Case {
        double from;
        bool right, max;
        double expected;
    } cases[] = {
        {0.0, true, true, 0.25},
        {0.3, true, true, 1.25},   // first falls, then rises to the next peak
        {0.3, true, false, 0.75},
        {2.0, false, true, 1.25},
        {2.8, true, true, 3.0},    // still rising at the end: the end
        {2.8, true, false, 2.8},   // never falls to a minimum: the start
    };
    for (const Case& c : cases) {
        double x = c.from;
        ASSERT_TRUE(d->FindMax(&x, c.right, c.max));
        EXPECT_NEAR(x, c.expected, 1e-12) << c.from << c.right << c.max;
    }

    CTrace ac(f.freq()->m_traces);
    CData* a = ac.CreateRunData(true);
    const double mags[] = {4, 3, 2, 1.5, 0.8, 0.5, 0.2};
    for (int i = 0; i < 7; ++i)
        a->AddFreqDataPoint(10.0 * (i + 1), mags[i], 0);
    double fr = 10;
    ASSERT_TRUE(a->FindGain(&fr, true));
    EXPECT_EQ(fr, 50);
    fr = 65;
    ASSERT_TRUE(a->FindGain(&fr, false));
    EXPECT_EQ(fr, 40);
    fr = 70;  // at the end: stays at the start point
    ASSERT_TRUE(a->FindGain(&fr, true));
    EXPECT_EQ(fr, 70);
    CTrace none(f.freq()->m_traces);
    EXPECT_FALSE(none.CreateRunData(true)->FindGain(&fr, true));
    EXPECT_FALSE(none.m_data->FindMax(&fr, true, true));
}

TEST(Measure, PartOfAFullBlockLeavesItsSummaryWhole)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    for (int i = 0; i <= 600; ++i)
        d->AddDataPoint(i, i < 300 ? 1.0 : 3.0);
    // The whole interval, a part inside the first full block, the whole again.
    d->CalcTranData(false, 0, 600);
    const double whole = var(d, mvIntegral);
    d->CalcTranData(false, 100.5, 600);
    d->CalcTranData(false, 0, 600);
    EXPECT_DOUBLE_EQ(var(d, mvIntegral), whole);
    EXPECT_DOUBLE_EQ(whole, 299 * 1.0 + 2.0 + 300 * 3.0);
}

TEST(Measure, StraightSumsIgnoreTheLogicForm)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_mode = tmDigital;
    t.m_digThreshold = 0.5;
    CData* d = t.CreateRunData(true);
    // 0, 0.2, 0.4 ... : below the threshold as levels, a ramp as lines.
    for (int i = 0; i <= 300; ++i)
        d->AddDataPoint(i, 0.2 * i);
    const CData::SIntervalSums lines = d->SumInterval(0, 300, true);
    ASSERT_EQ(lines.kind, CData::SIntervalSums::kSums);
    EXPECT_NEAR(lines.integral, 0.5 * 300 * 60, 1e-9);
    // The square integral of the ramp 0.2 x over 0..300: 0.04 * 300^3 / 3.
    EXPECT_NEAR(lines.square / (0.04 * 9e6), 1, 1e-12);
    // Ends between samples are read on the lines too, not as levels.
    const CData::SIntervalSums inside = d->SumInterval(0.5, 299.5, true);
    ASSERT_EQ(inside.kind, CData::SIntervalSums::kSums);
    EXPECT_NEAR(inside.min, 0.1, 1e-12);
    EXPECT_NEAR(inside.max, 59.9, 1e-12);
    EXPECT_NEAR(inside.integral, 0.1 * (299.5 * 299.5 - 0.25), 1e-9);
}
