// The DC sweep's thread run headless to its end: 10 000 operating points
// of a resistor divider and of the buck converter of tests/data
// (Lib_buck.zq9, its supply swept), with a trace of each one's output
// (counter us_per_point); and the power window's measurements over one
// transient trace of 10^7 points, 40 harmonics.

#include "Cmp.h"
#include "Cmps.h"
#include "DCSweepThread.h"
#include "Data.h"
#include "Doc.h"
#include "PowerCalc.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

// A window that asks nothing of the sweep.
class CQuietHost : public CDCSweepHost {
public:
    void DrawPlot() override {}
    void DrawCir() override {}
    void VerifyNodes() override {}
    void ShowErr(const AnsiString&) override {}
    void SetRunning(bool) override {}
};

// Two equal resistors across V1, so node 2 carries half the source voltage. The 1 V written here
// is only the starting value: the sweep from 0 to 10 takes R2 from 0 to 5 V.
const char* const kBenchDivider =
    "<Doc><Cir><Cmps>"
    "<Cmp type=\"V_V\" id=\"1\" name=\"V1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"0\" model=\"V\" v=\"1\" />"
    "<Cmp type=\"R_R\" id=\"2\" name=\"R1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"2\" model=\"R\" r=\"1e+3\" />"
    "<Cmp type=\"R_R\" id=\"3\" name=\"R2\" descr=\"\" view=\"0\" node0=\"2\" node1=\"0\" model=\"R\" r=\"1e+3\" />"
    "</Cmps></Cir></Doc>";

// The document node of a schematic file, or of a text.
std::unique_ptr<CXMLNode> BenchDocNode(const std::string& file, const char* text)
{
    // A given text takes precedence and the file name is then ignored. Null comes back only when
    // the file cannot be read.
    auto node = std::make_unique<CXMLNode>();
    if (text) {
        node->ExecuteNode(AnsiString(text), 1);
        return node;
    }
    CXMLNode root("ZQ9");
    if (!root.ReadFromFile(AnsiString(file)))
        return nullptr;
    // The Doc node belongs to root, which is destroyed on return. Writing it to text and parsing
    // that again gives the caller a node that stands on its own.
    AnsiString s;
    if (CXMLNode* doc = root.GetNode("Doc", 0))
        doc->WriteToString(s);
    node->ExecuteNode(s, 1);
    return node;
}

// Shared body of both sweeps: loads the schematic, records the voltage of the component named by
// probe, and runs the whole sweep of the parameter named by swept once per pass. The probe must
// name a component of the schematic.
void SweepBench(benchmark::State& state, const std::string& file, const char* text, const char* probe,
                const char* swept, double from, double to)
{
    constexpr int kPoints = 10000;
    CDoc doc;
    const std::unique_ptr<CXMLNode> node = BenchDocNode(file, text);
    if (!node || !doc.SerializeDoc(node.get(), false, false)) {
        state.SkipWithError("the schematic does not read");
        return;
    }
    auto* trace = new CTrace(doc.m_tran->m_traces);
    trace->m_type = ttV;
    trace->m_cmpId = doc.m_cmps->GetCmp(probe)->m_id;
    trace->m_expr = AnsiString("V(") + probe + ")";
    doc.m_tran->m_traces->Add(trace);
    CQuietHost host;
    double first = 0, last = 0;
    int count = 0;
    double seconds = 0;
    for (auto _ : state) {
        // The job carries the addresses of first, last and count. They are declared outside the
        // loop and therefore outlive the thread that uses them.
        SDCSweepJob job{swept, from, to, kPoints, &first, &last, &count};
        CTranDCThread thread(&doc, &host, job);
        const auto start = std::chrono::steady_clock::now();
        thread.Start();
        // The count is looked at only after this wait, when the thread has finished with it.
        thread.WaitFor();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (count != kPoints)
            state.SkipWithError("the sweep ended early");
    }
    // Total seconds spread over all points of all passes, in microseconds: two passes of 0.5 s
    // each give 1e6 * 1 / 20 000 = 50.
    state.counters["us_per_point"] = 1e6 * seconds / (static_cast<double>(state.iterations()) * kPoints);
}

void BM_DCSweepDivider(benchmark::State& state)
{
    // The file name stays empty because the built-in text is used.
    SweepBench(state, "", kBenchDivider, "R2", "V1.V", 0, 10);
}
BENCHMARK(BM_DCSweepDivider)->Unit(benchmark::kMillisecond);

void BM_DCSweepBuck(benchmark::State& state)
{
    // The null text selects the file. ZQ9_BENCH_DATA must be defined by the build as a string
    // literal, since it is joined to the file name at compile time.
    SweepBench(state, ZQ9_BENCH_DATA "/Lib_buck.zq9", nullptr, "R1", "V1.V", 5, 20);
}
BENCHMARK(BM_DCSweepBuck)->Unit(benchmark::kMillisecond);

void BM_CalcTranPower(benchmark::State& state)
{
    constexpr int kSamples = 10'000'000;
    CDoc doc;
    // These two traces are locals that are never added to the document's list. Declared after doc,
    // they are destroyed before it.
    CTrace v(doc.m_tran->m_traces), i(doc.m_tran->m_traces);
    CData* dv = v.CreateRunData(true);
    CData* di = i.CreateRunData(true);
    // 1 kHz over 10 ms, a sample every 1 ns; the current lags by 30 degrees.
    for (int k = 0; k < kSamples; ++k) {
        // The voltage carries a third harmonic of 10 %, the current has none. In theory the mean
        // power is therefore 0.5 * cos(30 degrees), about 0.433, and the RMS values are about
        // 0.711 and 0.707.
        const double t = k * 1e-9, w = 2 * M_PI * 1e3;
        dv->AddDataPoint(t, std::sin(w * t) + 0.1 * std::sin(3 * w * t));
        di->AddDataPoint(t, std::sin(w * t - M_PI / 6));
    }
    // Filled by Harmonics and then read by THD, so that order matters. The 40 harmonics requested
    // must fit within kMaxHarmonics.
    double harm[powercalc::kMaxHarmonics];
    for (auto _ : state) {
        int limit = powercalc::kNoLimit;
        // The time of the last sample, so the range ends on stored data, one sample short of ten
        // full periods.
        const double t1 = 0, t2 = (kSamples - 1) * 1e-9;
        powercalc::Harmonics(dv, t1, t2, 40, harm, limit);
        double power = 0;
        powercalc::MeanPower(dv, di, t1, t2, power);
        // Adding all results into one value keeps the compiler from dropping any of the
        // measurements as unused.
        benchmark::DoNotOptimize(powercalc::DataRMS(dv, t1, t2) + powercalc::DataRMS(di, t1, t2) + power +
                                 powercalc::THD(harm, 40));
    }
}
BENCHMARK(BM_CalcTranPower)->Unit(benchmark::kMillisecond);

}  // namespace
