// How a whole run through the library grows with the circuit, for
// bench/compare_ngspice.sh. Each benchmark writes its schematic for n
// sections into a temporary folder (the text form of the files in
// tests/data) and opens it in every iteration. Arg: n. Counters: steps
// (points of the trace), unknowns (the solver's dimension), us_per_step
// (real time of the run per point), v_end (the trace's last value),
// open_ms (the mean time of ZQ9_Open) and run_ms (the rest: the set-up
// and the run, what ngspice reports as its analysis time).
//   ladder           Bench_ladder for n sections of 1 kOhm and 1 nF, open
//                    end, 1 V step, 2 ms, largest step 20 us; trace V(Cn)
//   switched ladder  Lib_buck whose output also feeds an RC ladder of n
//                    sections of 1 kOhm and 1 nF, 1 ms, largest step 5 us;
//                    trace V(C1), the output. Counters also switchings (two
//                    edges per 10 us period, not counted from the run) and
//                    us_per_switching
//   low-impedance switched ladder  the buck's front end (12 V, 100 kHz,
//                    D = 0.5, ideal switch and diode, 100 uH) feeding n
//                    sections of 1 Ohm and 10 nF with 10 Ohm at the end,
//                    1 ms, largest step 1 us; trace V(Cn), the load.
//                    Counters as the switched ladder's, and mean, the
//                    load's mean over 0.8-1 ms

#include "Calc.h"
#include "Cmps.h"
#include "Doc.h"
#include "xml.h"

#include "zq9_dll.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A file in a folder of its own, both gone with the object.
class CTempFile {
public:
    CTempFile(const std::string& name, const std::string& text)
    {
        std::random_device random;
        std::error_code ec;
        for (int i = 0; i < 100 && dir_.empty(); ++i) {
            const fs::path dir = fs::temp_directory_path(ec) / ("zq9_scaling_" + std::to_string(random()));
            if (!ec && fs::create_directory(dir, ec))
                dir_ = dir;
        }
        if (dir_.empty())
            return;
        path_ = (dir_ / name).string();
        std::ofstream out(path_);
        out << text;
        if (!out)
            path_.clear();
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    ~CTempFile()
    {
        std::error_code ec;
        if (!dir_.empty())
            fs::remove_all(dir_, ec);
    }
    // Empty when the file could not be written.
    const std::string& path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

std::string header(const std::string& comment)
{
    return "<?xml version=\"1.0\"?>\n<ZQ9>\n  <c>" + comment +
           "</c>\n"
           "  <Version ver=\"3\" rev=\"0\" core=\"1\" build=\"1\" date=\"12/16/2026\" />\n"
           "  <Doc>\n    <Properties save=\"0\" />\n    <Cir>\n      <Cmps>\n";
}

std::string footer()
{
    return "      </Cmps>\n    </Cir>\n    <Tran>\n"
           "      <Settings start=\"0\" screen=\"5e-3\" step=\"1e-6\" />\n"
           "      <Traces />\n    </Tran>\n    <Advanced to=\"20\" />\n  </Doc>\n</ZQ9>\n";
}

// Sections k = 1..n: R(first + k) from node (k == 1 ? from : base + k - 1)
// to node base + k, C(first + k) from there to ground; ids from id on.
std::string sections(int n, int from, int base, int first, int id, const char* r = "1e+3", const char* c = "1e-9")
{
    std::string text;
    for (int k = 1; k <= n; ++k) {
        const std::string a = std::to_string(k == 1 ? from : base + k - 1), b = std::to_string(base + k);
        const std::string name = std::to_string(first + k);
        text += "        <Cmp type=\"R_R\" id=\"" + std::to_string(id++) + "\" name=\"R" + name +
                "\" descr=\"\" view=\"0\" node0=\"" + a + "\" node1=\"" + b + "\" model=\"R\" r=\"" + r + "\" />\n";
        text += "        <Cmp type=\"C_C\" id=\"" + std::to_string(id++) + "\" name=\"C" + name +
                "\" descr=\"\" view=\"0\" node0=\"0\" node1=\"" + b + "\" model=\"C\" c=\"" + c + "\" ic=\"0\" />\n";
    }
    return text;
}

std::string ladder_file(int n)
{
    return header("RC ladder of " + std::to_string(n) +
                  " sections (1 kOhm, 1 nF each), open at the end, driven by a 1 V step.") +
           "        <Cmp type=\"V_V\" id=\"1\" name=\"V1\" descr=\"\" view=\"0\" node0=\"0\" node1=\"1\" "
           "model=\"V\" v=\"1\" />\n" +
           sections(n, 1, 1, 0, 2) + footer();
}

// The buck's switch, diode and inductor; the inductor ends at node 3.
std::string buck_front()
{
    return "        <Cmp type=\"V_V\" id=\"1\" name=\"V1\" descr=\"\" view=\"0\" node0=\"0\" node1=\"1\" "
           "model=\"V\" v=\"12\" />\n"
           "        <Cmp type=\"S_S\" id=\"2\" name=\"S1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"2\" "
           "model=\"Pulse\" a=\"1\" p=\"10e-6\" w=\"5e-6\" d=\"0\" />\n"
           "        <Cmp type=\"D_D\" id=\"3\" name=\"D1\" descr=\"\" view=\"0\" node0=\"2\" node1=\"0\" "
           "model=\"Diode\" vd=\"0\" />\n"
           "        <Cmp type=\"L_L\" id=\"4\" name=\"L1\" descr=\"\" view=\"0\" node0=\"2\" node1=\"3\" "
           "model=\"L\" l=\"100e-6\" ic=\"0\" />\n";
}

// The buck's output is node 3; the ladder's nodes follow from 4.
std::string switched_ladder_file(int n)
{
    return header("Buck converter: 12 V, 100 kHz, duty 0.5, 100 uH, 10 uF, 10 Ohm, ideal switch and diode; "
                  "its output also feeds an RC ladder of " +
                  std::to_string(n) + " sections (1 kOhm, 1 nF each).") +
           buck_front() +
           "        <Cmp type=\"C_C\" id=\"5\" name=\"C1\" descr=\"\" view=\"0\" node0=\"0\" node1=\"3\" model=\"C\" "
           "c=\"10e-6\" ic=\"0\" />\n"
           "        <Cmp type=\"R_R\" id=\"6\" name=\"R1\" descr=\"\" view=\"0\" node0=\"0\" node1=\"3\" model=\"R\" "
           "r=\"10\" />\n" +
           sections(n, 3, 3, 1, 7) + footer();
}

// The inductor feeds the ladder's nodes 4 .. n + 3 straight; the load is
// the last of them. At these currents the inductor runs dry in every
// period, which leaves its switch node without a conducting path.
std::string low_impedance_ladder_file(int n)
{
    return header("Buck front end (12 V, 100 kHz, duty 0.5, 100 uH, ideal switch and diode) feeding an RC "
                  "ladder of " +
                  std::to_string(n) + " sections (1 Ohm, 10 nF each) with 10 Ohm at the end.") +
           buck_front() + sections(n, 3, 3, 0, 5, "1", "10e-9") + "        <Cmp type=\"R_R\" id=\"" +
           std::to_string(5 + 2 * n) + "\" name=\"RL\" descr=\"\" view=\"0\" node0=\"0\" node1=\"" +
           std::to_string(n + 3) + "\" model=\"R\" r=\"10\" />\n" + footer();
}

// The solver's dimension and its counts of dense eliminations and dense
// preparations over a whole run, from the engine's own reading of the
// file (the library keeps its documents to itself); all 0 when that fails.
struct SSolverCounts {
    int unknowns = 0;
    double dense_solutions = 0, dense_preparations = 0;
};

SSolverCounts solver_counts(const std::string& file, double duration, double step)
{
    SSolverCounts out;
    CXMLNode root("ZQ9");
    if (!root.ReadFromFile(file.c_str()))
        return out;
    CDoc doc;
    if (!doc.m_cmps || !doc.m_calc || !doc.SerializeDoc(root.GetNode("Doc", 0), false, false))
        return out;
    doc.m_cmps->CalculateFormulas();
    doc.step = step;
    CCalc& calc = *doc.m_calc;
    calc.sim_start();
    // As the library's interval runs: up to the end, the last step cut to it.
    calc.run_end = calc.stop_time = duration;
    calc.stop_at = true;
    bool ok = true;
    while (ok && calc.t < duration * (1 - 1e-12))
        ok = calc.sim_execute();
    if (!ok) {
        calc.sim_stop();
        return out;
    }
    out.unknowns = calc.size;
    out.dense_solutions = static_cast<double>(calc.dense_solutions);
    out.dense_preparations = static_cast<double>(calc.dense_preparations);
    calc.sim_stop();
    return out;
}

// The mean of trace v of doc over [a, b], its points joined by straight
// lines (the trapezoidal rule of bench/compare_ngspice.sh).
double trace_mean(int doc, int v, double a, double b)
{
    const int n = ZQ9_GetDataSize(doc, v);
    double sum = 0, x0 = 0, y0 = 0;
    for (int i = 0; i < n; ++i) {
        double x1 = 0, y1 = 0;
        if (ZQ9_GetDataAt(doc, v, i, &x1, &y1) < 0)
            return 0;
        if (i > 0 && x1 > x0) {
            const double u0 = std::max(x0, a), u1 = std::min(x1, b);
            if (u1 > u0) {
                const double v0 = y0 + (u0 - x0) / (x1 - x0) * (y1 - y0);
                const double v1 = y0 + (u1 - x0) / (x1 - x0) * (y1 - y0);
                sum += (v0 + v1) / 2 * (u1 - u0);
            }
        }
        x0 = x1;
        y0 = y1;
    }
    return sum / (b - a);
}

// Times whole runs of the file; false, with the benchmark skipped, on a
// failure. points and last: the trace's of the last run; us: the mean
// real time of a run in microseconds, the opening and the read-out
// excluded. With mean_from < mean_to the counter "mean" is the trace's
// mean over that interval.
bool run_file(benchmark::State& state, const std::string& text, const char* trace, double duration,
              double step, int& points, double& last, double& us, double mean_from = 0, double mean_to = 0)
{
    const CTempFile file("scaling.zq9", text);
    if (file.path().empty()) {
        state.SkipWithError("cannot write the schematic file");
        return false;
    }
    points = 0;
    last = 0;
    std::chrono::steady_clock::duration timed{}, opening{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int doc = ZQ9_Open(file.path().c_str());
        opening += std::chrono::steady_clock::now() - start;
        const int v = doc < 0 || ZQ9_SetStep(doc, step) < 0 ? -1 : ZQ9_AddVTrace(doc, trace);
        if (v < 0 || ZQ9_SimulateInterval(doc, duration) < 0) {
            state.SkipWithError(ZQ9_GetError());
            if (doc >= 0)
                ZQ9_Close(doc);
            return false;
        }
        timed += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        points = ZQ9_GetDataSize(doc, v);
        double x = 0;
        ZQ9_GetLastData(doc, v, &x, &last);
        if (mean_from < mean_to)
            state.counters["mean"] = trace_mean(doc, v, mean_from, mean_to);
        ZQ9_Close(doc);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    const double open_us = std::chrono::duration<double, std::micro>(opening).count() / runs;
    us = std::chrono::duration<double, std::micro>(timed - opening).count() / runs;
    state.counters["open_ms"] = open_us / 1000;
    state.counters["run_ms"] = us / 1000;
    state.counters["steps"] = points;
    const SSolverCounts counts = solver_counts(file.path(), duration, step);
    state.counters["unknowns"] = counts.unknowns;
    state.counters["dense_solutions"] = counts.dense_solutions;
    state.counters["dense_preparations"] = counts.dense_preparations;
    state.counters["v_end"] = last;
    return true;
}

void BM_LadderSteps2ms(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int points = 0;
    double last = 0, us = 0;
    if (!run_file(state, ladder_file(n), ("C" + std::to_string(n)).c_str(), 2e-3, 20e-6, points, last, us))
        return;
    state.counters["us_per_step"] = us / points;
}

void BM_SwitchedLadder1ms(benchmark::State& state)
{
    constexpr double kDuration = 1e-3, kPeriod = 10e-6;
    const int n = static_cast<int>(state.range(0));
    int points = 0;
    double last = 0, us = 0;
    if (!run_file(state, switched_ladder_file(n), "C1", kDuration, 5e-6, points, last, us))
        return;
    const double switchings = 2 * kDuration / kPeriod;
    state.counters["switchings"] = switchings;
    state.counters["us_per_step"] = us / points;
    state.counters["us_per_switching"] = us / switchings;
}

void BM_LowImpedanceLadder1ms(benchmark::State& state)
{
    constexpr double kDuration = 1e-3, kPeriod = 10e-6;
    const int n = static_cast<int>(state.range(0));
    int points = 0;
    double last = 0, us = 0;
    if (!run_file(state, low_impedance_ladder_file(n), ("C" + std::to_string(n)).c_str(), kDuration, 1e-6, points,
                  last, us, 0.8e-3, 1e-3))
        return;
    const double switchings = 2 * kDuration / kPeriod;
    state.counters["switchings"] = switchings;
    state.counters["us_per_step"] = us / points;
    state.counters["us_per_switching"] = us / switchings;
}

}  // namespace

BENCHMARK(BM_LadderSteps2ms)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchedLadder1ms)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowImpedanceLadder1ms)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
