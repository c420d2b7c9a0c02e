// Transient runs of every waveform model of a voltage source into an RC,
// the constant-step mode, and the AC roll-off of an RC low-pass.

#include "ElemCLTestBench.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace run_source_test {

using elemtest::kPi;
using elemtest::kTwoPi;
using elemtest::ramp;
using elemtest::set_param;

using CBench = cltest::CBench;

constexpr double kRc = 1e-3;  // 1k and 1u

// Runs to t_end from the static point and records every accepted time;
// the probe sees each one. False with the error text when a phase fails.
bool run(CBench& b, double step, double t_end, int mode, const std::function<void(double)>& probe,
         std::vector<double>& times, std::string& err)
{
    return cltest::run(b, step, t_end, [&](double t) {
        times.push_back(t);
        probe(t);
    }, err, mode);
}

// A source V1 of the model (+ on node 1) into R1 = 1k and C1 = 1u from 0 V.
struct SRc {
    CBench b;
    CCmp* v1;
    CCmp* c1;
    SRc(int model, std::initializer_list<std::pair<const char*, const char*>> params)
    {
        v1 = b.Add("V_V", "V1", {0, 1});
        v1->m_model = model;
        for (const auto& [p, text] : params)
            set_param(*v1, p, text);
        CCmp* r1 = b.Add("R_R", "R1", {1, 2});
        set_param(*r1, "R", "1k");
        c1 = b.Add("C_C", "C1", {2, 0});
        set_param(*c1, "C", "1u");
        set_param(*c1, "IC", "0");
    }
    double Vs() const { return b.Volt(v1, 1); }
    double Vc() const { return b.Volt(c1, 0); }
};

bool has_time(const std::vector<double>& times, double t)
{
    return std::any_of(times.begin(), times.end(),
                       [&](double x) { return std::fabs(x - t) <= 1e-15 * std::fabs(t); });
}

struct SWaveCase {
    const char* name;
    int model;
    std::vector<std::pair<const char*, const char*>> params;
    std::function<double(double)> wave;  // the source voltage by hand
    std::vector<double> edges;           // times that must be step boundaries
};

TEST(RunSource, WaveformModelsIntoRc)
{
    // File: the List table as "t,v" lines under a header, in a folder
    // removed however the test ends.
    char dir[] = "/tmp/zq9_run_source_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/table.txt";
    struct SCleanup {
        const char* dir;
        std::string file;
        ~SCleanup()
        {
            std::remove(file.c_str());
            rmdir(dir);
        }
    } cleanup{dir, file};
    {
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("t,v\n0,0\n100e-6,1\n300e-6,1\n400e-6,0\n", f);
        std::fclose(f);
    }
    // Values by hand: edges are linear from V0 to V1 over Rise (Fall),
    // Width counts from the start of the rise; Sin is V0 + V1 sin(2 pi t/P);
    // a Sweep with F0 = F1 = 5k over 1 ms (whole cycles) is sin(2 pi 5k t);
    // List and File interpolate linearly and hold the last sample.
    const auto table = [](double t) { return ramp(t, 0, 100e-6) - ramp(t, 300e-6, 100e-6); };
    const SWaveCase cases[] = {
        {"Step", mn_Step,
         {{"V0", "0"}, {"V1", "1"}, {"Rise", "10u"}, {"Delay", "100u"}},
         [](double t) { return ramp(t, 100e-6, 10e-6); },
         {100e-6, 110e-6}},
        {"Single", mn_Single,
         {{"V0", "0"}, {"V1", "2"}, {"Width", "200u"}, {"Rise", "10u"}, {"Fall", "20u"}, {"Delay", "100u"}},
         [](double t) { return 2 * (ramp(t, 100e-6, 10e-6) - ramp(t, 300e-6, 20e-6)); },
         {100e-6, 110e-6, 300e-6, 320e-6}},
        {"Pulse", mn_Pulse,
         {{"V0", "0"}, {"V1", "1"}, {"Period", "400u"}, {"Width", "200u"}, {"Rise", "10u"}, {"Fall", "20u"},
          {"Delay", "100u"}},
         [](double t) {
             double v = 0;
             for (double c = 100e-6; c < 1e-3; c += 400e-6)
                 v += ramp(t, c, 10e-6) - ramp(t, c + 200e-6, 20e-6);
             return v;
         },
         {100e-6, 110e-6, 300e-6, 320e-6, 500e-6, 510e-6, 700e-6, 720e-6, 900e-6, 910e-6}},
        // One accepted step of Step length at V1 from each tick: the point
        // at tick + Step holds V1, all others V0.
        {"Clock", mn_Clock,
         {{"V0", "0"}, {"V1", "1"}, {"Period", "200u"}, {"Step", "1u"}, {"Delay", "100u"}},
         [](double t) {
             for (double k = 100e-6; k < 1e-3; k += 200e-6)
                 if (std::fabs(t - (k + 1e-6)) < 1e-12)
                     return 1.0;
             return 0.0;
         },
         {100e-6, 101e-6, 300e-6, 301e-6, 500e-6, 501e-6, 700e-6, 701e-6, 900e-6, 901e-6}},
        {"Sin", mn_Sin,
         {{"V0", "0.5"}, {"V1", "1"}, {"Period", "200u"}, {"Phase", "0"}, {"Decay", "0"}, {"Delay", "0"}},
         [](double t) { return 0.5 + std::sin(2 * kPi * t / 200e-6); },
         {}},
        {"Sweep", mn_Sweep,
         {{"V0", "0"}, {"V1", "1"}, {"Width", "1m"}, {"F0", "5k"}, {"F1", "5k"}, {"Delay", "0"}},
         [](double t) { return std::sin(2 * kPi * 5e3 * t); },
         {}},
        {"Function", mn_Function, {{"f", "t*1000"}}, [](double t) { return 1000 * t; }, {}},
        {"List", mn_List,
         {{"List", "0,0,100u,1,300u,1,400u,0"}, {"Cycle", "No"}, {"Delay", "0"}},
         table,
         {100e-6, 300e-6, 400e-6}},
        {"File", mn_File,
         {{"File", file.c_str()}, {"Cycle", "No"}, {"Delay", "0"}},
         table,
         {100e-6, 300e-6, 400e-6}},
    };
    for (const SWaveCase& wc : cases) {
        SCOPED_TRACE(wc.name);
        SRc rc(wc.model, {});
        for (const auto& [p, text] : wc.params)
            set_param(*rc.v1, p, text);
        int points = 0;
        double worst = 0, worst_t = 0;
        std::vector<double> times;
        std::string err;
        ASSERT_TRUE(run(rc.b, 10e-6, 1e-3, 2, [&](double t) {
            ++points;
            const double e = std::fabs(rc.Vs() - wc.wave(t));
            if (e > worst) {
                worst = e;
                worst_t = t;
            }
        }, times, err)) << err;
        // The source node holds the waveform at every accepted time.
        EXPECT_GT(points, 100);
        EXPECT_LT(worst, 1e-6) << "at " << worst_t;
        for (double e : wc.edges)
            EXPECT_TRUE(has_time(times, e)) << e;
    }
}

// 1 V Step with a 10 us linear rise at 100 us into the RC: during the rise
// vc = (x - RC (1 - e^(-x/RC))) / r with x = t - 100u; after it
// vc = 1 - (RC/r)(e^(r/RC) - 1) e^(-x/RC), i.e. 1 - e^(-(t - t_mid)/RC) to
// first order; and the step edges are step boundaries.
TEST(RunSource, StepEdgeChargesRc)
{
    const double d = 100e-6, r = 10e-6;
    SRc rc(mn_Step, {{"V0", "0"}, {"V1", "1"}, {"Rise", "10u"}, {"Delay", "100u"}});
    double worst = 0, worst_t = 0, worst_abs = 0, last_vc = 0;
    std::vector<double> times;
    std::string err;
    ASSERT_TRUE(run(rc.b, 10e-6, 5e-3, 2, [&](double t) {
        last_vc = rc.Vc();
        const double x = t - d;
        double want = 0;
        if (x > r)
            want = 1 - kRc / r * std::expm1(r / kRc) * std::exp(-x / kRc);
        else if (x > 0)
            want = (x + kRc * std::expm1(-x / kRc)) / r;
        if (x > r) {
            // Of the 1 V step everywhere; of the value itself once it is
            // past the first few steps.
            worst_abs = std::max(worst_abs, std::fabs(rc.Vc() - want));
            const double e = want > 0.05 ? std::fabs(rc.Vc() - want) / want : 0;
            if (e > worst) {
                worst = e;
                worst_t = t;
            }
        }
    }, times, err)) << err;
    EXPECT_LT(worst_abs, 5e-3);
    EXPECT_LT(worst, 5e-3) << "at " << worst_t;
    EXPECT_TRUE(has_time(times, d));
    EXPECT_TRUE(has_time(times, d + r));
    EXPECT_GT(times.size(), 400u);
    // 1 - e^-4.9 at the end; the solution is freed when the run stops.
    EXPECT_GT(last_vc, 0.99);
}

// Constant steps with a DC source: from the static point at 0 every
// accepted step is the setting; the stop time is no multiple of it, and the
// run cuts the last step short to end on it exactly.
TEST(RunSource, ConstantStepWithDcSource)
{
    const double step = 1e-5, t_end = 1.234e-4;
    SRc rc(mn_V, {{"V", "1"}});
    std::vector<double> times;
    double worst = 0;
    std::string err;
    ASSERT_TRUE(run(rc.b, step, t_end, 0, [&](double t) {
        const double want = 1 - std::exp(-t / kRc);
        if (t > 0)
            worst = std::max(worst, std::fabs(rc.Vc() - want) / want);
    }, times, err)) << err;
    ASSERT_EQ(times.size(), 14u);
    EXPECT_EQ(times.front(), 0);
    for (size_t i = 1; i + 1 < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], step, 1e-15 * step) << i;
    EXPECT_EQ(times.back(), t_end);
    EXPECT_LT(times.back() - times[times.size() - 2], step);
    EXPECT_LT(worst, 5e-3);
}

// 1k and 1u: |H| = 1/sqrt(1 + (f/fc)^2), so from 100 fc to 1000 fc the
// magnitude falls by 10 to 5e-5 relative, and the phase -atan(f/fc) is
// -89.43 degrees at 100 fc.
TEST(RunSource, AcRcLowPassRollOff)
{
    CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1});
    CCmp* r1 = b.Add("R_R", "R1", {1, 2});
    CCmp* c1 = b.Add("C_C", "C1", {2, 0});
    ASSERT_TRUE(v1 && r1 && c1);
    set_param(*v1, "V", "1");
    set_param(*r1, "R", "1k");
    set_param(*c1, "C", "1u");
    CCalc& c = b.calc;
    ASSERT_TRUE(b.LinearizeAC()) << c.error.str();
    const double fc = 1 / (kTwoPi * 1e-3);
    const auto h_at = [&](double f) {
        EXPECT_EQ(c.CalcFreq(f, v1), 0) << c.error.str();
        const auto at = [&](int n) {
            return std::complex<double>(c.X[static_cast<size_t>(n)], c.X_im[static_cast<size_t>(n)]);
        };
        return at(c1->m_nodes[0]) / at(v1->m_nodes[1]);
    };
    const std::complex<double> h100 = h_at(100 * fc), h1000 = h_at(1000 * fc);
    EXPECT_NEAR(std::abs(h100) / std::abs(h1000), 10, 1e-2);
    EXPECT_NEAR(20 * std::log10(std::abs(h1000) / std::abs(h100)), -20, 0.01);
    EXPECT_NEAR(std::arg(h100) * 180 / kPi, -90, 1);
    EXPECT_NEAR(std::arg(h1000) * 180 / kPi, -90, 0.1);
    // Closer to -90 a decade further up.
    EXPECT_GT(std::arg(h100), std::arg(h1000));
    c.ClearCalc();
}

}  // namespace run_source_test
