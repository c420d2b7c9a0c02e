// A CSV table of 10^6 lines of three columns (time and two values) read
// as the transient table import reads a file: the lines read from the
// file, analysed (the widest line), and imported into two Data traces of
// 10^6 points each. Counter peak_MB: the process's peak resident memory
// after the step (run one benchmark per process to read it per step).

#include "GuiBench.h"
#include "StoreImportSink.h"
#include "TableImport.h"
#include "TableLines.h"
#include "TableSettings.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kImportLines = 1'000'000;

// The table's file, written once per process.
const std::string& ImportTableFile()
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string name = dir.path().toStdString() + "/table.csv";
        std::FILE* f = std::fopen(name.c_str(), "w");
        std::fputs("time,a,b\n", f);
        for (int i = 1; i < kImportLines; ++i)
            std::fprintf(f, "%.9g,%.9g,%.9g\n", i * 1e-6, std::sin(i * 1e-3), std::cos(i * 1e-3));
        std::fclose(f);
        return name;
    }();
    return path;
}

void BM_ImportReadLines(benchmark::State& state)
{
    const std::string& path = ImportTableFile();
    for (auto _ : state) {
        TStringList lines;
        if (!LoadFromFile(&lines, path.c_str()))
            state.SkipWithError("cannot read the table");
        benchmark::DoNotOptimize(lines.Count());
    }
    state.counters["peak_MB"] = guibench::PeakMB();
}
BENCHMARK(BM_ImportReadLines)->Unit(benchmark::kMillisecond);

void BM_ImportAnalyse(benchmark::State& state)
{
    TStringList lines;
    LoadFromFile(&lines, ImportTableFile().c_str());
    for (auto _ : state) {
        const STableLines table = AnalyseTableLines(lines);
        benchmark::DoNotOptimize(table.widest);
    }
    state.counters["peak_MB"] = guibench::PeakMB();
}
BENCHMARK(BM_ImportAnalyse)->Unit(benchmark::kMillisecond);

void BM_ImportTraces(benchmark::State& state)
{
    TStringList lines;
    LoadFromFile(&lines, ImportTableFile().c_str());
    const STableLines table = AnalyseTableLines(lines);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<CTran>(nullptr, true);
        CStoreImportSink sink(*store);
        state.ResumeTiming();
        if (ImportTableTraces(table, STableSettings{}, sink) != 2)
            state.SkipWithError("two traces expected");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = guibench::PeakMB();
    state.counters["points"] = 2.0 * (kImportLines - 1);
}
BENCHMARK(BM_ImportTraces)->Unit(benchmark::kMillisecond);

}  // namespace
