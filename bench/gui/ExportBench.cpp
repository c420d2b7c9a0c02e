// The actual points of one transient trace of 10^7 points (a sine sampled
// every 1 us) exported as CSV through the row generator, as the data
// dialog writes them. Counters: data_MB, the process's peak resident
// memory once the trace is filled; peak_MB, the peak after the exports
// (the rows are made one page at a time, so the two stay close).

#include "Data.h"
#include "DataRows.h"
#include "GuiBench.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>


namespace {

constexpr int kPoints = 10'000'000;

void BM_ExportActualPoints(benchmark::State& state)
{
    auto data = std::make_unique<CData>(nullptr);
    for (int i = 0; i < kPoints; ++i)
        data->AddDataPoint(i * 1e-6, std::sin(2 * M_PI * 1e3 * i * 1e-6));
    const double dataMB = guibench::PeakMB();

    datarows::STable table;
    table.xHeader = "time(s)";
    table.xKind = datarows::xkActual;
    table.actual = data.get();
    table.first = 0;
    table.rows = data->m_count;
    table.columns.push_back({"V(out)", datarows::ckActual, data.get(), nullptr, false});

    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("big.csv")).toStdString();
    long bytes = 0;
    for (auto _ : state) {
        FILE* out = std::fopen(file.c_str(), "w+b");
        if (!out) {
            state.SkipWithError("cannot create the file");
            return;
        }
        const bool ok = datarows::WriteTable(table, ',', [out](const std::string& text) {
            return std::fwrite(text.data(), 1, text.size(), out) == text.size();
        });
        bytes = std::ftell(out);
        std::fclose(out);
        if (!ok) {
            state.SkipWithError("write failed");
            return;
        }
    }
    state.counters["data_MB"] = dataMB;
    state.counters["peak_MB"] = guibench::PeakMB();
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportActualPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
