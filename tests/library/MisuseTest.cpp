// Legal but unusual call sequences and odd values: handles that outlive a
// rebuild, intervals that are no numbers, the first interval of a run,
// sweeps too large to hold, and memory that runs out inside a call.

#include "LibTestUtil.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

namespace {

using libtest::error_text;
using libtest::kData;
using libtest::SDoc;

double param_value(int doc, int param)
{
    double v = std::nan("");
    EXPECT_EQ(ZQ9_GetParamValue(doc, param, &v), 0) << error_text();
    return v;
}

double simulation_time(int doc)
{
    double t = -1;
    ZQ9_GetSimulationTime(doc, &t);
    return t;
}

}  // namespace

// A run makes the subcircuit's components anew: the handle finds the
// parameter again, and fails cleanly while there is none. Under the
// sanitizers a handle that kept the old components would read freed memory.
TEST(Misuse, ParameterHandlesInsideSubcircuitsOutliveTheirComponents)
{
    SDoc d(kData + "Lib_subcir.zq9");
    ASSERT_GT(ZQ9_AddVTrace(d.h, "OUT"), 0);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0) << error_text();
    const int p = ZQ9_GetParam(d.h, "X1.R1.R");
    ASSERT_GT(p, 0) << error_text();

    // A new start: the inner components of the file again.
    ASSERT_EQ(ZQ9_Start(d.h), 0) << error_text();
    EXPECT_EQ(param_value(d.h, p), 1000);
    ASSERT_EQ(ZQ9_SetParamValue(d.h, p, 2000), 0) << error_text();
    char text[32] = {};
    EXPECT_GT(ZQ9_GetParamText(d.h, p, text, sizeof text), 0) << error_text();
    EXPECT_STREQ(text, "2e+3");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0) << error_text();
    double v = 0;
    ASSERT_EQ(ZQ9_GetValue(d.h, "X1.R1.R", &v), 0);
    EXPECT_EQ(v, 2000);

    // An AC analysis ends by releasing every run's data.
    ASSERT_EQ(ZQ9_SetAC(d.h, 1, 1e3, 3, 0), 0);
    ZQ9_CalcAC(d.h);
    const auto gone = [&](const char* what) {
        SCOPED_TRACE(what);
        double x = 0;
        EXPECT_EQ(ZQ9_GetParamValue(d.h, p, &x), -1);
        EXPECT_EQ(error_text(), "ZQ9_GetParamValue: wrong parameter handle");
        EXPECT_EQ(ZQ9_SetParamValue(d.h, p, 5), -1);
        EXPECT_EQ(ZQ9_SetParamText(d.h, p, "5"), -1);
        EXPECT_EQ(ZQ9_GetParamText(d.h, p, text, sizeof text), -1);
    };
    gone("after the AC analysis");
    ASSERT_EQ(ZQ9_Start(d.h), 0) << error_text();
    EXPECT_EQ(param_value(d.h, p), 1000);

    // A run that fails at its start drops the inner components.
    ASSERT_EQ(ZQ9_SetText(d.h, "X1.File", "Sub_missing"), 0);
    EXPECT_EQ(ZQ9_Start(d.h), -1);
    gone("after a failed start");
    ASSERT_EQ(ZQ9_SetText(d.h, "X1.File", "Sub_rc"), 0);
    ASSERT_EQ(ZQ9_Start(d.h), 0) << error_text();
    EXPECT_EQ(param_value(d.h, p), 1000);
}

TEST(Misuse, IntervalsThatAreNoNumbersAreRefused)
{
    SDoc d(kData + "Lib_rc.zq9");
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const struct {
        int (*call)(int, double);
        const char* name;
        double interval;
        const char* message;
    } cases[] = {
        {ZQ9_Simulate, "ZQ9_Simulate", nan, "interval not finite"},
        {ZQ9_Simulate, "ZQ9_Simulate", inf, "interval not finite"},
        {ZQ9_Simulate, "ZQ9_Simulate", -inf, "interval < 0"},
        {ZQ9_Simulate, "ZQ9_Simulate", -1e-3, "interval < 0"},
        {ZQ9_SimulateInterval, "ZQ9_SimulateInterval", nan, "interval not finite"},
        {ZQ9_SimulateInterval, "ZQ9_SimulateInterval", inf, "interval not finite"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(d.h, c.interval), -1) << c.name << " " << c.interval;
        EXPECT_EQ(error_text(), std::string(c.name) + ": " + c.message);
        // A later call works and advances.
        const double before = simulation_time(d.h);
        ASSERT_EQ(c.call(d.h, 1e-4), 0) << error_text();
        EXPECT_GE(simulation_time(d.h), before + 1e-4 * (1 - 1e-9)) << c.name;
    }
    // 0 still means nothing to run.
    const double now = simulation_time(d.h);
    EXPECT_EQ(ZQ9_SimulateInterval(d.h, 0), 0);
    EXPECT_EQ(simulation_time(d.h), now);
}

// An end so far that a step of the largest size moves t by no more than
// 1e-12 of it (the solver's resolution there) cannot be reached: it is
// refused before the run starts, and a run going on stays where it was.
// Lib_rc.zq9 runs with steps of 10 us: no end beyond 1e+7 s is in reach.
TEST(Misuse, EndsTheRunCannotReachAreRefused)
{
    const double max = std::numeric_limits<double>::max();
    const struct {
        int (*call)(int, double);
        const char* name;
        bool running;  // 1 ms run first
        double interval;
        const char* end;  // as the message prints it
    } cases[] = {
        {ZQ9_Simulate, "ZQ9_Simulate", false, 1e308, "100e+306"},
        {ZQ9_SimulateInterval, "ZQ9_SimulateInterval", false, 1e308, "100e+306"},
        {ZQ9_Simulate, "ZQ9_Simulate", true, max, "179.769e+306"},
        {ZQ9_SimulateInterval, "ZQ9_SimulateInterval", true, 2e7, "20e+6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.end);
        SDoc d(kData + "Lib_rc.zq9");
        const int v = ZQ9_AddVTrace(d.h, "C1");
        ASSERT_GT(v, 0) << error_text();
        if (c.running) {
            ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
        }
        const int kept = ZQ9_GetDataSize(d.h, v);
        EXPECT_EQ(c.call(d.h, c.interval), -1);
        EXPECT_EQ(error_text(), std::string(c.name) + ": Transient error: end time " + c.end +
                                    " cannot be reached with step 10e-6");
        EXPECT_EQ(ZQ9_GetDataSize(d.h, v), kept);
        // The run goes on from where it was (or starts) at the next call.
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
        EXPECT_DOUBLE_EQ(simulation_time(d.h), c.running ? 2e-3 : 1e-3);
        EXPECT_GT(ZQ9_GetDataSize(d.h, v), kept);
    }
}

// However long the largest step, the first interval after a start ends
// exactly where asked, as every later one does.
TEST(Misuse, TheFirstIntervalEndsWhereAsked)
{
    for (double step : {1e-2, 1.0}) {
        SDoc d(kData + "Lib_rc.zq9");
        ASSERT_EQ(ZQ9_SetStep(d.h, step), 0);
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
        EXPECT_DOUBLE_EQ(simulation_time(d.h), 1e-3) << step;
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
        EXPECT_DOUBLE_EQ(simulation_time(d.h), 2e-3) << step;
    }
}

TEST(Misuse, SweepsBeyondTheLimitAreRefused)
{
    SDoc d(kData + "Lib_rc.zq9");
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double from, to;
        int points;
        const char* message;
    } cases[] = {
        {1, 1e3, 2000000000, "points > 1000000"},
        {1, 1e3, 1000001, "points > 1000000"},
        {std::nan(""), 1e3, 10, "from or to not finite"},
        {1, inf, 10, "from or to not finite"},
        {-inf, 1, 10, "from or to not finite"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZQ9_SetAC(d.h, c.from, c.to, c.points, 0), -1) << c.points;
        EXPECT_EQ(error_text(), std::string("ZQ9_SetAC: ") + c.message);
    }
    // No points: no frequencies and no error.
    const int v = ZQ9_AddVACTrace(d.h, "C1");
    ASSERT_GT(v, 0);
    ASSERT_EQ(ZQ9_SetACSource(d.h, "V1"), 0) << error_text();
    for (int points : {0, -5}) {
        ASSERT_EQ(ZQ9_SetAC(d.h, 1, 1e3, points, 0), 0) << error_text();
        EXPECT_EQ(ZQ9_CalcAC(d.h), 0) << error_text();
        EXPECT_EQ(ZQ9_GetACDataSize(d.h, v), 0);
    }
}

// Memory that runs out inside a call fails the call; the process goes on.
// The child process has little address space left for a sweep that would
// need much more: 2 MB more than it holds when the sweep starts. (The
// sanitizers reserve address space of their own.)
TEST(Misuse, MemoryRunningOutFailsTheCall)
{
#if defined(ZQ9_ASAN) || defined(ZQ9_TSAN)
    GTEST_SKIP() << "the sanitizers need the address space this test takes away";
#else
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int doc = ZQ9_Open((kData + "Lib_rc.zq9").c_str());
        if (doc < 0 || ZQ9_SetACSource(doc, "V1") != 0 || ZQ9_SetAC(doc, 1, 1e6, 1000000, 0) != 0)
            _exit(2);
        for (const char* c : {"C1", "R1", "V1", "OUT"})
            ZQ9_AddVACTrace(doc, c);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (2u << 20);
        const rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0)
            _exit(3);
        const int r = ZQ9_CalcAC(doc);
        // Failed with a message, or (should the limit allow it) succeeded.
        _exit(r == 0 || (r == -1 && error_text().rfind("ZQ9_CalcAC: ", 0) == 0 && error_text().size() > 12) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}
