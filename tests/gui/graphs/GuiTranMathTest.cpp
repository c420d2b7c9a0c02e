// Math traces: the built-in functions against hand-worked values, the
// "Function" evaluation, the order of recomputation, and walks that must
// end whatever the settings.

#include "GuiTest.h"

#include "Annotation.h"
#include "Data.h"
#include "Doc.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Rename.h"
#include "Trace.h"
#include "TraceSamples.h"
#include "TranCurs.h"
#include "Tran.h"
#include "TranWin.h"
#include "Traces.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_math_test {

using guitest::ModalRecorder;
using guitest::Samples;
using guitest::WithProgram;

using Points = std::vector<std::pair<double, double>>;
constexpr double kPi = 3.14159265358979;

// Ends the test binary when a computation does not finish in time: a hang
// must fail the run, not stall it.
class Watchdog {
public:
    // The thread starts in the initializer list, so the clock runs from construction. The watchdog
    // has to be declared just before the computation it guards.
    explicit Watchdog(const char* what) : m_what(what), m_thread([this] { Watch(); }) {}
    // Sets the flag under the lock, wakes the waiting thread and joins it, so a finished
    // computation returns at once instead of sitting out the timeout. Without the join, destroying
    // a running std::thread would call std::terminate.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers two cases: the flag set before this thread began to wait, and
        // spurious wakeups. The call returns false only if 120 seconds pass with m_done still
        // false.
        if (!m_cv.wait_for(lock, std::chrono::seconds(120), [this] { return m_done; })) {
            std::fprintf(stderr, "computation did not end: %s\n", m_what);
            // The stuck thread can't be unwound, so the process ends here without running
            // destructors or exit handlers. Status 3 makes the run fail.
            std::_Exit(3);
        }
    }
    // Only the pointer is kept, so the text must outlive the watchdog. Callers pass string
    // literals or names from their case tables.
    const char* m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    // Must stay the last member. Members are initialized in declaration order, and the thread uses
    // the mutex, the condition variable and m_done as soon as it starts.
    std::thread m_thread;
};

// A document together with the one view under test, transient or AC, and that view's trace list.
// The order of the members matters: view is read from doc and traces from view, so each must be
// initialized after the one before it. Both pointers refer into doc and are valid only as long as
// it is.
struct MathDoc {
    CGuiDoc doc;
    CGuiTran* view;
    CTraces* traces;

    explicit MathDoc(bool tran = true) : view(tran ? doc.m_tranGuiTran : doc.m_freqGuiTran), traces(view->m_traces)
    {
        doc.m_doc->step = 1e-3;
        doc.m_doc->dc = false;  // every point kept, equal values too
    }

    // A component trace with the current run's points.
    CTrace* Source(const char* name, const Points& points, int cmpId = 1)
    {
        // The trace is handed to the list by Add, and no test deletes it. Its expression is the
        // name that math expressions use to refer to it.
        auto* t = new CTrace(traces);
        t->m_type = ttV;
        t->m_cmpId = cmpId;
        t->m_expr = name;
        traces->Add(t);
        // Made even when there are no points: the AC cases pass an empty list, then fetch this run
        // with GetData(0) and add frequency points to it.
        CData* d = t->CreateRunData(true);
        for (const auto& [x, y] : points)
            d->AddDataPoint(x, y);
        return t;
    }

    // Adds a math trace without computing it; data appears only after a recalculation. The tests
    // use three ranges: 0 runs between the cursors, 2 (the default) spans the whole source, and 3
    // takes m_left and m_right. Settings such as the window or the threshold are filled in by the
    // caller before recalculating.
    CTrace* Math(const char* name, int function, const char* expr, int range = 2)
    {
        auto* t = new CTrace(traces);
        t->m_type = ttMath;
        t->m_cmpId = 0;
        t->m_name = name;
        t->m_expr = expr;
        t->m_function = function;
        t->m_range = range;
        traces->Add(t);
        return t;
    }

    // Only writes the positions. A test that wants the view to react to the move calls
    // CursorsChanged afterwards.
    void Cursors(double a, double b)
    {
        view->m_cursor1->m_pos = a;
        view->m_cursor2->m_pos = b;
    }
};

Points Sampled(double from, double to, double step, const std::function<double(double)>& f)
{
    Points p;
    // Rounded rather than truncated, because a quotient such as 0.9 / 0.15 may land just under a
    // whole number and would lose the last sample. Here it gives 6 steps and so 7 points, both
    // ends included.
    const int n = static_cast<int>(std::lround((to - from) / step));
    // Each time is computed from the index instead of by repeated addition, so rounding errors
    // don't build up along the trace.
    for (int i = 0; i <= n; ++i)
        p.emplace_back(from + i * step, f(from + i * step));
    return p;
}

// A square wave between low and high with vertical edges, starting low.
Points Square(double period, int periods, double low, double high)
{
    // Two points with the same time and different values make a vertical edge. Every period adds
    // four points and the tail two, so five periods give 22.
    Points p;
    for (int k = 0; k < periods; ++k) {
        const double t = k * period;
        p.emplace_back(t, low);
        p.emplace_back(t + period / 2, low);
        p.emplace_back(t + period / 2, high);
        p.emplace_back(t + period, high);
    }
    // Ends inside a level: the walk's last point is then not on an edge.
    p.emplace_back(periods * period, low);
    // With a period of 0.1 and ten periods the trace ends at 1.025, which leaves room for an
    // interval that stops at 1.0125 inside the low level.
    p.emplace_back(periods * period + period / 4, low);
    return p;
}

// Table-driven: each case gets a new document with the source as V(a) and one math trace over it,
// adjusts the settings, recalculates and checks the points of the current run.
TEST(GuiTranMath, BuiltInFunctionsAgreeWithHandWorkedValues)
{
    struct Case {
        const char* name;
        Points source;
        // Runs after both traces exist and before the recalculation, so it can override the
        // function, the range, the cursors and even the document's step.
        std::function<void(MathDoc&, CTrace*)> set;
        std::function<void(const Points&)> check;
    };
    // 2001 samples over two periods. The minima at 0.75 and 1.75 and the maxima at 0.25 and 1.25
    // fall on samples, so the extremes can be compared with -1 and 1 closely.
    const auto sine = Sampled(0, 2, 1e-3, [](double t) { return std::sin(2 * kPi * t); });
    const auto line = Sampled(0, 1, 0.01, [](double t) { return 2 * t + 1; });
    const double tol = 1e-9;
    const std::vector<Case> cases{
        {"Min over the cursors", sine,
         [](MathDoc& m, CTrace* t) { m.Cursors(0.5, 1.5); t->m_function = tfMin; t->m_range = 0; },
         [&](const Points& p) {
             // A single-valued result is drawn as a level line, with one point at each end of the
             // interval. Between 0.5 and 1.5 the sine has its minimum at 0.75, hence -1 at both
             // ends.
             ASSERT_EQ(p.size(), 2u);
             EXPECT_NEAR(p[0].first, 0.5, tol);
             EXPECT_NEAR(p[1].first, 1.5, tol);
             EXPECT_NEAR(p[0].second, -1, 1e-9);
             EXPECT_NEAR(p[1].second, -1, 1e-9);
         }},
        {"Min over the whole trace", sine,
         [](MathDoc& m, CTrace* t) { m.Cursors(0.5, 1.5); t->m_function = tfMin; t->m_range = 0; t->m_minRange = true; },
         [&](const Points& p) {
             // m_minRange widens the interval to the whole trace although the range is still set
             // to the cursors: the ends are 0 and 2, not 0.5 and 1.5.
             ASSERT_EQ(p.size(), 2u);
             EXPECT_NEAR(p[0].first, 0, tol);
             EXPECT_NEAR(p[1].first, 2, tol);
             EXPECT_NEAR(p[1].second, -1, 1e-9);
         }},
        {"Max of the sine", sine, [](MathDoc&, CTrace* t) { t->m_function = tfMax; },
         [&](const Points& p) { ASSERT_EQ(p.size(), 2u); EXPECT_NEAR(p[0].second, 1, 1e-9); }},
        {"Mean of a zero-width interval", line,
         [](MathDoc& m, CTrace* t) { m.Cursors(0.3, 0.3); t->m_function = tfMean; t->m_range = 0; },
         [&](const Points& p) {
             // With both ends at 0.3 there is no width to divide by. The result is the source's
             // own value there, 2 * 0.3 + 1 = 1.6, as one point instead of two at the same time.
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0].first, 0.3);
             EXPECT_NEAR(p[0].second, 1.6, tol);
         }},
        {"RMS of a zero-width interval", line,
         [](MathDoc& m, CTrace* t) { m.Cursors(0.3, 0.3); t->m_function = tfRMS; t->m_range = 0; },
         [&](const Points& p) { ASSERT_EQ(p.size(), 1u); EXPECT_NEAR(p[0].second, 1.6, tol); }},
        {"SD of a zero-width interval", line,
         [](MathDoc& m, CTrace* t) { m.Cursors(0.3, 0.3); t->m_function = tfSD; t->m_range = 0; },
         [&](const Points& p) { EXPECT_EQ(p, (Points{{0.3, 0}})); }},
        // 2t + 1 over 0..1: mean 2, mean square 13/3, SD sqrt(1/3).
        {"Mean, then RMS and SD of the line", line, [](MathDoc&, CTrace* t) { t->m_function = tfMean; },
         [&](const Points& p) { ASSERT_EQ(p.size(), 2u); EXPECT_NEAR(p[0].second, 2, 1e-12); }},
        {"RMS of the line", line, [](MathDoc&, CTrace* t) { t->m_function = tfRMS; },
         [&](const Points& p) { ASSERT_EQ(p.size(), 2u); EXPECT_NEAR(p[0].second, std::sqrt(13.0 / 3), 1e-12); }},
        {"SD of the line", line, [](MathDoc&, CTrace* t) { t->m_function = tfSD; },
         [&](const Points& p) { ASSERT_EQ(p.size(), 2u); EXPECT_NEAR(p[0].second, std::sqrt(1.0 / 3), 1e-9); }},
        {"Integral of 1 sampled every 10 S", Sampled(0, 0.1, 0.01, [](double) { return 1.0; }),
         [](MathDoc&, CTrace* t) { t->m_function = tfIntegral; },
         [&](const Points& p) {
             // The samples are 0.01 apart but the step is 1e-3, so every gap is filled: 0.1 / 1e-3
             // = 100 steps and 101 points. The integral of 1 from 0 equals the time itself.
             ASSERT_EQ(p.size(), 101u);
             for (size_t i = 0; i < p.size(); ++i) {
                 EXPECT_NEAR(p[i].first, i * 1e-3, 1e-12);
                 EXPECT_NEAR(p[i].second, p[i].first, 1e-12);
             }
         }},
        // tau 1 s, samples every tau / 5 with S above it: 1 - 0.8^n.
        {"LPF of a unit step", Sampled(0, 2, 0.2, [](double t) { return t > 0.1 ? 1.0 : 0.0; }),
         [](MathDoc& m, CTrace* t) { m.doc.m_doc->step = 0.5; t->m_function = tfLPF; t->m_tc = 1; },
         [&](const Points& p) {
             // The step of 0.5 is wider than the spacing of 0.2, so no points are filled in and
             // the 11 samples stay. Each sample closes 0.2 / 1 of the remaining distance to the
             // input, which leaves 0.8 of it.
             ASSERT_EQ(p.size(), 11u);
             for (int n = 0; n <= 10; ++n)
                 EXPECT_NEAR(p[n].second, 1 - std::pow(0.8, n), 1e-12) << n;
             // The same formula as a plain number: 0.8^5 = 0.32768, and 1 - 0.32768 = 0.67232.
             EXPECT_NEAR(p[5].second, 0.67232, 1e-12);
         }},
        // Without a fill step a gap of ten time constants must not
        // overshoot: the output settles at the input.
        {"LPF over a gap without a fill step", Points{{0, 0}, {1, 1}, {2, 1}},
         [](MathDoc& m, CTrace* t) { m.doc.m_doc->step = 0; t->m_function = tfLPF; t->m_tc = 0.1; },
         [&](const Points& p) { EXPECT_EQ(p, (Points{{0, 0}, {1, 1}, {2, 1}})); }},
        {"HPF of a constant", Sampled(0, 1, 0.05, [](double) { return 3.0; }),
         [](MathDoc&, CTrace* t) { t->m_function = tfHPF; t->m_tc = 0.1; },
         [&](const Points& p) {
             // There are only 21 samples, so more than 1000 points shows that the gaps were filled
             // at the step of 1e-3.
             ASSERT_GT(p.size(), 1000u);
             EXPECT_EQ(p.front().first, 0);
             EXPECT_NEAR(p.back().first, 1, 1e-12);
             // Exactly zero from the first point on: a constant input of 3 must not show up as a
             // step that decays at the start.
             for (const auto& q : p)
                 EXPECT_EQ(q.second, 0);
         }},
        {"Moving average with a window longer than the interval", line,
         [](MathDoc&, CTrace* t) { t->m_function = tfMovAver; t->m_window = 1.5; },
         [&](const Points& p) { EXPECT_TRUE(p.empty()); }},
        {"Moving average starts at a + w/2", line,
         [](MathDoc& m, CTrace* t) { m.Cursors(0.2, 0.9); t->m_range = 0; t->m_function = tfMovAver; t->m_window = 0.1; },
         [&](const Points& p) {
             ASSERT_FALSE(p.empty());
             // The window is centred on its point, so the first full window over 0.2 to 0.9 is 0.2
             // to 0.3 and its point lies at 0.25. The last one is 0.8 to 0.9, at 0.85.
             EXPECT_NEAR(p.front().first, 0.25, 1e-12);
             // The mean of a straight line over a centred window is the line's value at the
             // centre.
             EXPECT_NEAR(p.front().second, 2 * 0.25 + 1, 1e-9);
             EXPECT_NEAR(p.back().first, 0.85, 1e-12);
             // Running integrals are interpolated linearly between samples.
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 2 * q.first + 1, 1e-3) << q.first;
         }},
        {"Moving SD of a constant", Sampled(0, 1, 0.01, [](double) { return 4.0; }),
         [](MathDoc&, CTrace* t) { t->m_function = tfMovSD; t->m_window = 0.2; },
         [&](const Points& p) {
             // The tolerance is wide because of the square root: a rounding residue of 1e-12 in
             // the variance becomes 1e-6 in the deviation.
             ASSERT_FALSE(p.empty());
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 0, 1e-6);
         }},
        // The interval's ends lie inside levels: a value read on an edge
        // takes the level after it.
        {"Moving SD of a +-1 square over whole periods", Square(0.1, 10, -1, 1),
         [](MathDoc& m, CTrace* t) { m.Cursors(0.0125, 1.0125); t->m_range = 0; t->m_function = tfMovSD; t->m_window = 0.2; },
         [&](const Points& p) {
             // A window of 0.2 holds exactly two periods wherever it lies, so the mean is 0, the
             // mean square is 1 and the deviation is 1 at every point.
             ASSERT_FALSE(p.empty());
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 1, 1e-9) << q.first;
         }},
        {"Moving RMS of a +-1 square", Square(0.1, 10, -1, 1),
         [](MathDoc& m, CTrace* t) { m.Cursors(0.0125, 1.0125); t->m_range = 0; t->m_function = tfMovRMS; t->m_window = 0.3; },
         [&](const Points& p) {
             // Squaring removes the sign, so the mean square is 1 in every window. Unlike the
             // deviation, this does not depend on the window holding whole periods.
             ASSERT_FALSE(p.empty());
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 1, 1e-9) << q.first;
         }},
        {"Regression of order 5 reproduces a line", line,
         [](MathDoc&, CTrace* t) { t->m_function = tfRegression; t->m_order = 5; },
         [&](const Points& p) {
             // The coefficients above the first power should come out as zero. Solving for six of
             // them loses digits, hence the tolerance of 1e-6 rather than 1e-12.
             ASSERT_GT(p.size(), 50u);
             EXPECT_NEAR(p.back().first, 1, 1e-12);
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 2 * q.first + 1, 1e-6) << q.first;
         }},
        // Over 1e-40 the higher powers underflow to a zero pivot: the order
        // drops until the system solves.
        {"A singular regression lowers its order", Points{{0, 7}, {1e-40, 7}},
         [](MathDoc&, CTrace* t) { t->m_function = tfRegression; t->m_order = 5; },
         [&](const Points& p) {
             // For scale, the ninth power of 1e-40 is 1e-360, which a double can only store as 0.
             // Both samples are 7, so the fit is the constant 7 at whatever order it ends.
             ASSERT_FALSE(p.empty());
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 7, 1e-9);
         }},
        // A sample at the threshold toggles nothing: three rising edges.
        {"Counter counts rising crossings", Points{{0, 0}, {1, 5}, {2, 2.5}, {3, 0}, {4, 2.5}, {5, 5}, {6, 0}, {7, 5}},
         [](MathDoc&, CTrace* t) { t->m_function = tfCounter; t->m_threshold = 2.5; t->m_edge = 0; },
         [&](const Points& p) {
             // One output point per sample. The count rises at 1 (0 to 5), stays at 2 because the
             // sample equals the threshold, and stays at 4 for the same reason. It rises again at
             // 5, where the value is above the threshold, and at 7.
             EXPECT_EQ(p, (Points{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}}));
         }},
        {"F-V of a 1 kHz square", Square(1e-3, 5, 0, 5),
         [](MathDoc&, CTrace* t) { t->m_function = tfFVConverter; t->m_threshold = 2.5; },
         [&](const Points& p) {
             // Four periods between five rising edges, none at the first.
             ASSERT_EQ(p.size(), 8u);
             // Rising edges lie at 0.5, 1.5, 2.5, 3.5 and 4.5 ms. Each of the four periods gives
             // two points, and the first value is drawn back to the first edge. The value is 1 / 1
             // ms = 1000.
             EXPECT_NEAR(p.front().first, 0.5e-3, 1e-15);
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 1000, 1e-6);
         }},
        {"T-V of a 1 kHz square", Square(1e-3, 3, 0, 5),
         [](MathDoc&, CTrace* t) { t->m_function = tfTVConverter; t->m_threshold = 2.5; },
         [&](const Points& p) {
             // Three rising edges enclose two periods, with two points for each. The value is the
             // period itself, 1 ms.
             ASSERT_EQ(p.size(), 4u);
             for (const auto& q : p)
                 EXPECT_NEAR(q.second, 1e-3, 1e-15);
         }},
    };
    WithProgram([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            MathDoc m;
            m.Source("V(a)", c.source);
            CTrace* math = m.Math("m", tfMin, "V(a)");
            c.set(m, math);
            // A failed assertion here leaves the whole lambda and skips the remaining cases. One
            // inside a check returns only from that check, so the loop goes on.
            ASSERT_TRUE(m.view->RecalcAllMath(false));
            ASSERT_EQ(math->GetDataSize(), 1);
            EXPECT_EQ(math->GetDataAt(0)->m_runId, 0);
            c.check(Samples(math->GetData(0)));
        }
    });
}

TEST(GuiTranMath, CalcGaussSolvesAndRefusesAZeroPivot)
{
    // Rows are stored one after another. The solution 1, 2, 3 can be checked by hand: 2 * 2 + 3 =
    // 7, 1 + 2 + 3 = 6 and 2 + 2 + 9 = 13.
    double m[] = {0, 2, 1, 1, 1, 1, 2, 1, 3};  // pivoting needed in the first column
    double b[] = {7, 6, 13};
    ASSERT_EQ(CGuiTran::CalcGauss(0, 3, m, b), 0);
    // The solution replaces the right-hand side in place.
    EXPECT_NEAR(b[0], 1, 1e-12);
    EXPECT_NEAR(b[1], 2, 1e-12);
    EXPECT_NEAR(b[2], 3, 1e-12);
    // The second row is twice the first, so elimination leaves a pivot of exactly 0. The
    // right-hand side fits that too, so there are endless solutions rather than none, and the
    // answer is still -1.
    double s[] = {1, 2, 2, 4};
    double c[] = {1, 2};
    EXPECT_EQ(CGuiTran::CalcGauss(0, 2, s, c), -1);
    // An empty system counts as solved, and the null arrays must not be read.
    EXPECT_EQ(CGuiTran::CalcGauss(0, 0, nullptr, nullptr), 0);
}

TEST(GuiTranMath, FunctionOfTimeAloneIsOneRunOfNoData)
{
    WithProgram([] {
        MathDoc m;
        m.doc.m_doc->step = 1e-6;
        m.Source("V(a)", {{0, 0}, {1, 1}});
        CTrace* f = m.Math("f", tfFunction, "2*t", 0);
        m.Cursors(0.2, 0.8);
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        ASSERT_EQ(f->GetDataSize(), 1);
        // The expression names no trace, so its data belongs to no run and is found under -1
        // instead of 0.
        const Points p = Samples(f->GetData(-1));
        // Step max((0.8 - 0.2) * 1e-4, 1e-6) = 6e-5.
        ASSERT_EQ(p.size(), 10001u);
        EXPECT_NEAR(p.front().first, 0.2, 1e-12);
        EXPECT_NEAR(p[1].first - p[0].first, 6e-5, 1e-12);
        EXPECT_NEAR(p.back().first, 0.8, 1e-12);
        for (const auto& q : p)
            EXPECT_NEAR(q.second, 2 * q.first, 1e-12);
    });
}

TEST(GuiTranMath, FunctionOfTwoTracesHasAPointAtEverySampleOfBoth)
{
    WithProgram([] {
        MathDoc m;
        m.doc.m_doc->step = 1;  // no step points between the samples
        m.Source("V(a)", Sampled(0, 1, 0.1, [](double t) { return t; }), 1);
        m.Source("V(b)", Sampled(0, 0.9, 0.15, [](double t) { return 10 * t; }), 2);
        CTrace* f = m.Math("f", tfFunction, "V(a)+V(b)");
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        const Points p = Samples(f->GetData(0));
        std::vector<double> times;
        for (const auto& q : p)
            times.push_back(q.first);
        // The ten samples of V(a) up to 0.9, plus 0.15, 0.45 and 0.75 from V(b). The walk stops at
        // 0.9, where V(b) ends. Shared times must appear once although they can differ in the last
        // bit: 3 * 0.1 is not the same double as 2 * 0.15.
        const std::vector<double> expected{0, 0.1, 0.15, 0.2, 0.3, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 0.9};
        ASSERT_EQ(times.size(), expected.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i], expected[i], 1e-12);
            // t + 10t = 11t. Where only one trace has a sample, the other is interpolated, which
            // is exact for straight lines.
            EXPECT_NEAR(p[i].second, 11 * times[i], 1e-9);
        }
    });
}

TEST(GuiTranMath, AcFunctionOfTheRcCornerIsHalfPowerAtMinus45Degrees)
{
    WithProgram([] {
        MathDoc m(false);
        // At fc the product of s and rc is j, so the expression is 1 / (1 + j): magnitude 1 /
        // sqrt(2) = 0.70711 and phase -45 degrees.
        const double rc = 1e-3, fc = 1 / (2 * kPi * rc);
        auto* other = new CTrace(m.traces);
        other->m_type = ttV;
        other->m_cmpId = 1;
        other->m_expr = "V(a)";
        m.traces->Add(other);
        CData* d = other->CreateRunData(true);
        d->AddFreqDataPoint(fc / 10, 1, 0);
        d->AddFreqDataPoint(fc * 10, 1, 0);
        // The selection of the corner alone gives the one point there.
        CTrace* f = m.Math("h", tfFunction, "1/(1+s*1e-3)", 3);
        // Range 3 reads these two fields. With both equal the interval has no width, and the point
        // must sit exactly at fc, as the equality check below requires.
        f->m_left = f->m_right = fc;
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        const CData* out = f->GetData(-1);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->m_count, 1);
        double x, mag, phase;
        ASSERT_TRUE(out->GetFreqDataAt(0, &x, &mag, &phase));
        EXPECT_EQ(x, fc);
        EXPECT_NEAR(mag, 0.70711, 1e-5);
        EXPECT_NEAR(phase, -45, 1e-6);

        // Three poles over the sweep: the phase runs on past -180 degrees.
        m.doc.m_doc->from = fc / 10;
        m.doc.m_doc->to = fc * 10;
        m.doc.m_doc->points = 21;
        m.doc.m_doc->scale = 0;
        CTrace* g = m.Math("g", tfFunction, "1/((1+s*1e-3)*(1+s*1e-3)*(1+s*1e-3))");
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        const CData* three = g->GetData(-1);
        ASSERT_TRUE(three);
        ASSERT_GE(three->m_count, 20);
        ASSERT_TRUE(three->GetFreqDataAt(three->m_count - 1, &x, &mag, &phase));
        EXPECT_NEAR(x, 10 * fc, 1e-9 * fc);
        // Each pole turns the phase by -atan(10), about -84.29 degrees, so three give about
        // -252.87. A phase folded into -180 to 180 would read 107.13 instead.
        EXPECT_NEAR(phase, -3 * std::atan(10.0) * 180 / kPi, 1e-6);
    });
}

TEST(GuiTranMath, AReferencedMathTraceIsRebuiltBeforeTheOneReferringToIt)
{
    WithProgram([] {
        MathDoc m;
        m.doc.m_doc->step = 1;
        CTrace* source = m.Source("V(a)", {{0, 1}, {1, 3}});
        // B comes first in the list but refers to A.
        CTrace* b = m.Math("B", tfFunction, "2*A");
        CTrace* a = m.Math("A", tfMax, "V(a)");
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        EXPECT_EQ(Samples(a->GetData(0)), (Points{{0, 3}, {1, 3}}));
        // Twice A's maximum of 3. Working through the list in order would evaluate B while A has
        // no data yet.
        EXPECT_EQ(Samples(b->GetData(0)), (Points{{0, 6}, {1, 6}}));
        // The points are exchanged in place. The new maximum is 5, so B must become 10; a B
        // evaluated before A would still show 6 from the old data.
        CData* d = source->GetData(0);
        d->ClearData();
        d->AddDataPoint(0, 5);
        d->AddDataPoint(1, 4);
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        EXPECT_EQ(Samples(b->GetData(0)), (Points{{0, 10}, {1, 10}}));
    });
}

TEST(GuiTranMath, ACircularReferenceIsShownAndComputesNothing)
{
    WithProgram([] {
        MathDoc m;
        m.Source("V(a)", {{0, 1}, {1, 3}});
        CTrace* a = m.Math("A", tfFunction, "B+V(a)");
        CTrace* b = m.Math("B", tfFunction, "A");
        ModalRecorder boxes;
        m.view->RecalcAllMath(false);
        // Both traces are part of the loop, but the user gets one message, and it names the first
        // trace in the list.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // An empty caption shows the program's name.
        EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "ZQ9 Circuit Simulator");
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Trace A: circular reference");
        // V(a) has data, so the empty results come from the loop and not from a lack of input.
        EXPECT_EQ(a->GetDataSize(), 0);
        EXPECT_EQ(b->GetDataSize(), 0);
    });
}

TEST(GuiTranMath, ManualMathWaitsForTheRequest)
{
    WithProgram([] {
        MathDoc m;
        m.Source("V(a)", Sampled(0, 1, 0.1, [](double t) { return t; }));
        CTrace* max = m.Math("M", tfMax, "V(a)", 0);
        m.Cursors(0.1, 0.5);
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        // V(a) equals the time, so the maximum between the cursors is the right cursor's position.
        // That makes it easy to see which positions a result was computed from.
        EXPECT_NEAR(Samples(max->GetData(0))[0].second, 0.5, 1e-12);
        m.view->m_mathManual = true;
        m.Cursors(0.1, 0.9);
        m.view->CursorsChanged(1);
        // Still the value for the old cursor at 0.5, because the move to 0.9 does not recompute in
        // manual mode.
        EXPECT_NEAR(Samples(max->GetData(0))[0].second, 0.5, 1e-12);
        // The argument tells whether the user asked for it. In manual mode false computes nothing
        // and returns false, while true computes regardless of the mode.
        EXPECT_FALSE(m.view->RecalcAllMath(false));
        EXPECT_TRUE(m.view->RecalcAllMath(true));
        EXPECT_NEAR(Samples(max->GetData(0))[0].second, 0.9, 1e-12);
        // Automatic again: a cursor move recomputes.
        m.view->m_mathManual = false;
        m.Cursors(0.1, 0.3);
        m.view->CursorsChanged(1);
        EXPECT_NEAR(Samples(max->GetData(0))[0].second, 0.3, 1e-12);
    });
}

TEST(GuiTranMath, AnnotationsOfAMathTraceSurviveItsRecomputationByRun)
{
    WithProgram([] {
        MathDoc m;
        m.Source("V(a)", {{0, 1}, {1, 3}});
        CTrace* max = m.Math("M", tfMax, "V(a)");
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        CAnnotation* note = max->GetData(0)->Annotate(0.5);
        ASSERT_TRUE(note);
        note->m_txt = "kept";
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        // The data is fetched again instead of reusing the pointer from before, since the
        // recalculation may have rebuilt it. The annotation has to be found in the run's present
        // data.
        const CAnnotations* list = max->GetData(0)->m_annotations;
        ASSERT_EQ(list->GetAnnotationsSize(), 1);
        EXPECT_EQ(list->GetAnnotationAt(0)->m_txt.str(), "kept");
        EXPECT_DOUBLE_EQ(list->GetAnnotationAt(0)->m_t, 0.5);
    });
}

TEST(GuiTranMath, RenamingAStoredRunRewritesReferencesToIt)
{
    WithProgram([] {
        MathDoc m;
        m.doc.m_doc->step = 1;
        m.Source("V(a)", {{0, 1}, {1, 3}});
        m.view->CreateRun();
        // The id must be above 0 because 0 is the current run. The expression below refers to the
        // stored run by its name, after a dot.
        const int id = m.view->AddRunToStorage(true, "First", true);
        ASSERT_GT(id, 0);
        CTrace* f = m.Math("f", tfFunction, "V(a).First*2");
        // Renaming acts on the run that is shown, so it has to be selected first.
        m.view->m_shownRun = id;
        // Stands in for the user at the modal dialog: it types the new name and confirms, and
        // cancels any dialog other than the rename form. It applies as long as the object is in
        // scope.
        ui::ScopedModalHandler typist([](const ui::ModalRequest& r) {
            if (r.widget != RenameForm)
                return ui::mrCancel;
            RenameForm->Edit->setText("Second");
            return ui::mrOk;
        });
        ASSERT_TRUE(m.view->RenameStorage(true));
        EXPECT_EQ(f->m_expr.str(), "V(a).Second*2");

        // Names that are not one word keep their quotes.
        ui::ScopedModalHandler spaced([](const ui::ModalRequest& r) {
            if (r.widget != RenameForm)
                return ui::mrCancel;
            RenameForm->Edit->setText("my run");
            return ui::mrOk;
        });
        ASSERT_TRUE(m.view->RenameStorage(true));
        EXPECT_EQ(f->m_expr.str(), "V(a).\"my run\"*2");
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        // The rewritten expression must still parse with its quotes. The result lies under the
        // stored run's id: 2 * 1 and 2 * 3.
        EXPECT_EQ(Samples(f->GetData(id)), (Points{{0, 2}, {1, 6}}));
    });
}

TEST(GuiTranMath, DamagedIndexFormsKeepTheirRest)
{
    const struct {
        const char* index;
        const char* expected;
    } cases[] = {
        {"{0}+1", "V(a)+1"},
        {"{{0}}*2", "\"V(a)\"}*2"},
        {"}{0}", "}{0}"},
        {"{0}+{7}", "V(a)+{7}"},
        {"{0}+{x}", "V(a)+{x}"},
        {"{0}+{-1}", "V(a)+{-1}"},
        {"{0}+{0", "V(a)+{0"},
    };
    WithProgram([&] {
        MathDoc m;
        // The first trace, so index 0 stands for V(a). Indices outside the list, text that is no
        // index and an unclosed brace are copied through unchanged.
        m.Source("V(a)", {{0, 1}});
        CTrace* f = m.Math("f", tfFunction, "");
        for (const auto& c : cases) {
            // Set anew for each case, because the conversion overwrites this field as well as
            // m_expr with the readable form.
            f->m_calcExpr = c.index;
            m.view->ChangeTraceIndexToName(f);
            EXPECT_EQ(f->m_expr.str(), c.expected) << c.index;
            EXPECT_EQ(f->m_calcExpr.str(), c.expected);
        }
    });
}

// Mostly about termination: each case sets up values with which a walk could stand still, and the
// watchdog ends the run if one does. The results of the table's cases are not checked.
TEST(GuiTranMath, EveryWalkEndsWhateverTheSettings)
{
    struct Case {
        const char* name;
        bool tran;
        std::function<void(MathDoc&)> make;
    };
    const std::vector<Case> cases{
        {"Function with S = 0 and R = L", true,
         [](MathDoc& m) {
             // With no step and both cursors at 0.5 there is neither an increment nor a width to
             // derive one from.
             m.doc.m_doc->step = 0;
             m.Source("V(a)", {{0, 1}, {1, 2}});
             m.Cursors(0.5, 0.5);
             m.Math("f", tfFunction, "t", 0);
             m.Math("g", tfFunction, "V(a)*2", 0);
         }},
        {"a step lost at 1e10", true,
         [](MathDoc& m) {
             // Doubles near 1e10 are about 1.9e-6 apart, so adding 1e-9 gives the same number
             // again. A walk that only adds the step would never advance.
             m.doc.m_doc->step = 1e-9;
             m.Source("V(a)", {{1e10, 1}, {1e10 + 1e-3, 2}, {2e10, 3}});
             m.Math("f", tfFunction, "V(a)");
             m.Math("g", tfFunction, "t");
             m.Math("i", tfIntegral, "V(a)");
         }},
        {"LPF, HPF and moving functions with S = 0 and tau = 0", true,
         [](MathDoc& m) {
             m.doc.m_doc->step = 0;
             m.Source("V(a)", Sampled(0, 1, 0.1, [](double t) { return t; }));
             // The same source and settings for each function; a time constant of 0 matters to the
             // filters, which divide by it, and the window of 0.5 to the moving functions.
             for (int id : {tfLPF, tfHPF, tfMovAver, tfMovRMS, tfMovSD, tfRegression, tfIntegral}) {
                 CTrace* t = m.Math("f", id, "V(a)");
                 t->m_tc = 0;
                 t->m_window = 0.5;
                 t->m_regRange = true;
             }
         }},
        {"AC from 0 Hz", false,
         [](MathDoc& m) {
             auto* t = m.Source("V(a)", {}, 1);
             CData* d = t->GetData(0);
             // A sweep that multiplies the frequency by a ratio stays at 0 when it starts there.
             d->AddFreqDataPoint(0, 1, 0);
             d->AddFreqDataPoint(10, 1, 0);
             m.Math("f", tfFunction, "V(a)*2");
         }},
        {"AC sweep of one point and from 0", false,
         [](MathDoc& m) {
             auto* t = m.Source("V(a)", {}, 1);
             t->GetData(0)->AddFreqDataPoint(1, 1, 0);
             t->GetData(0)->AddFreqDataPoint(1e3, 1, 0);
             m.doc.m_doc->points = 1;
             m.Math("f", tfFunction, "1/(1+s)");
             m.Math("g", tfFunction, "f+1");
         }},
    };
    WithProgram([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            MathDoc m(c.tran);
            c.make(m);
            // Declared after the document, so it is destroyed first: the timeout covers the
            // recalculation but not the setup or the teardown of the document.
            Watchdog dog(c.name);
            m.view->RecalcAllMath(false);
        }
        // From 0 on a logarithmic sweep: one point, at the start.
        MathDoc m(false);
        auto* t = m.Source("V(a)", {}, 1);
        t->GetData(0)->AddFreqDataPoint(0, 1, 0);
        t->GetData(0)->AddFreqDataPoint(1e3, 1, 0);
        m.doc.m_doc->from = 0;
        m.doc.m_doc->scale = 0;
        CTrace* f = m.Math("f", tfFunction, "2");
        Watchdog dog("log sweep from 0");
        m.view->RecalcAllMath(false);
        ASSERT_TRUE(f->GetData(-1));
        // A logarithmic scale can't step away from 0, so the sweep is cut down to its start
        // instead of being dropped.
        EXPECT_EQ(f->GetData(-1)->m_count, 1);
    });
}

TEST(GuiTranMath, ALongGapFillsAtMostTheBoundedNumberOfPoints)
{
    WithProgram([] {
        MathDoc m;
        // Filling the gap of 1 s at this step would take 1e9 points. The limit checked below is
        // ten million and two.
        m.doc.m_doc->step = 1e-9;
        m.Source("V(a)", {{0, 1}, {1, 1}}, -1);
        CTrace* i = m.Math("i", tfIntegral, "V(a)");
        Watchdog dog("bounded gap");
        ASSERT_TRUE(m.view->RecalcAllMath(false));
        const CData* d = i->GetData(0);
        ASSERT_TRUE(d);
        EXPECT_LE(d->m_count, 10000002);
        double x, y;
        ASSERT_TRUE(d->GetDataAt(d->m_count - 1, &x, &y, false));
        // Even with a coarser fill the walk must end exactly on the last sample, and the integral
        // of 1 over 1 s must still come to 1.
        EXPECT_EQ(x, 1);
        EXPECT_NEAR(y, 1, 1e-9);
    });
}

TEST(GuiTranMath, AResultSetWithoutMathDrawsNothingAndOneWithMathRedrawsInFull)
{
    WithProgram([] {
        for (const bool tran : {true, false}) {
            SCOPED_TRACE(tran ? "transient" : "AC");
            MathDoc m(tran);
            m.Source("V(a)", {{0, 1}, {1, 3}});
            if (tran)
                m.doc.OpenTran(true, false);
            else
                m.doc.OpenFreq(true);
            // The two windows have different types, so both pointers are cast to void* to fit into
            // one conditional expression.
            ASSERT_TRUE(tran ? static_cast<void*>(m.doc.m_tranWin) : static_cast<void*>(m.doc.m_freqWin));
            ui::CCallLog& drawn = tran ? m.doc.m_tranWin->m_calls : m.doc.m_freqWin->m_calls;
            QLabel* panel = tran ? m.doc.m_tranWin->TranProgressPanel : m.doc.m_freqWin->FreqProgressPanel;
            // A known text in the panel and an emptied call log, so that whatever is seen
            // afterwards comes from the recalculation and not from opening the window.
            panel->setText("Ready");
            drawn.Clear();
            EXPECT_FALSE(m.view->RecalcAllMath(false));
            EXPECT_FALSE(drawn.Has("DrawPlot true"));
            m.Math("M", tfMax, "V(a)");
            EXPECT_TRUE(m.view->RecalcAllMath(false));
            EXPECT_TRUE(drawn.Has("DrawPlot true"));
            // Whatever progress is shown meanwhile, the earlier text must be back in the panel at
            // the end.
            EXPECT_EQ(panel->text().toStdString(), "Ready");
        }
    });
}

TEST(GuiTranMath, AComponentTraceAddedAgainShowsItsTwinsRun)
{
    WithProgram([] {
        MathDoc m;
        m.Source("V(a)", {{0, 1}, {1, 3}}, 5);
        auto* again = new CTrace(m.traces);
        again->m_type = ttV;
        again->m_cmpId = 5;
        again->m_expr = "V(a)";
        m.traces->Add(again);
        // Marks the trace as newly changed, as after an edit. It has no data of its own;
        // RecalcMath finds the trace with the same type and component and gives it that run's
        // points.
        again->m_changed = true;
        EXPECT_TRUE(m.view->RecalcMath());
        ASSERT_NE(again->GetData(0), nullptr);
        EXPECT_EQ(Samples(again->GetData(0)), (Points{{0, 1}, {1, 3}}));
        // Twins of another kind stay apart.
        auto* current = new CTrace(m.traces);
        // The same component id but another type, so the voltage points must not be taken over and
        // the trace stays empty.
        current->m_type = ttI;
        current->m_cmpId = 5;
        m.traces->Add(current);
        current->m_changed = true;
        m.view->RecalcMath();
        EXPECT_EQ(current->GetDataSize(), 0);
    });
}

}  // namespace gui_tran_math_test
