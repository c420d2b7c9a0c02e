// A 1 GB ISF file (one byte per point, about 10^9 points) and a 1 GB WFM
// file (two bytes per point, about 5 * 10^8 points), written once per process to a
// temporary folder, read by their readers into a store of their own.
// Counters: MB_per_s (file bytes read per second), peak_MB (the process's
// peak resident memory: the stored samples plus the readers' bounded
// buffers; run one benchmark per process to read it per format),
// stored_MB (the data set's own count of its chunks), progress_steps and
// monotonic (1 when the reported share rose step by step to 1).

#include "../../tests/gui/import/WaveWriters.h"
#include "ByteSource.h"
#include "Data.h"
#include "GuiBench.h"
#include "ImportISF.h"
#include "ImportWFM.h"
#include "StoreImportSink.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Just under 10^9: an ISF byte count has at most nine digits.
constexpr int64_t kWaveFileBytes = 999'999'999;

// Header, then the curve bytes written a mebibyte at a time.
std::string WriteWaveFile(const std::string& name, const std::string& header)
{
    static QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i * 7);
    for (int64_t left = kWaveFileBytes; left > 0; left -= static_cast<int64_t>(chunk.size()))
        std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size()))), f);
    std::fclose(f);
    return path;
}

const std::string& IsfFile()
{
    static const std::string path = [] {
        const std::string n = std::to_string(kWaveFileBytes);
        return WriteWaveFile("big.isf", wavewriters::IsfItems(1, "MSB", kWaveFileBytes) + ":CURVE #" +
                                            std::to_string(n.size()) + n);
    }();
    return path;
}

const std::string& WfmFile()
{
    static const std::string path = [] {
        wavewriters::SWfm w;
        w.postStart = static_cast<uint32_t>(kWaveFileBytes - 1);
        w.step = 1e-9;
        return WriteWaveFile("big.wfm", wavewriters::Wfm(w));
    }();
    return path;
}

template <class TRead>
void BenchWaveImport(benchmark::State& state, const std::string& path, TRead read)
{
    int64_t bytes = 0;
    double stored = 0;
    size_t steps = 0;
    bool monotonic = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<CTran>(nullptr, true);
        CStoreImportSink sink(*store);
        CFileByteSource source;
        if (!source.Open(path.c_str())) {
            state.SkipWithError("cannot open the file");
            break;
        }
        std::vector<double> shares;
        const ImportProgress progress = [&shares](double share) { shares.push_back(share); };
        state.ResumeTiming();
        const bool read_ok = read(source, AnsiString(path), sink, progress);
        state.PauseTiming();
        if (!read_ok || sink.refusals.size()) {
            state.SkipWithError("the file was refused");
            break;
        }
        bytes += source.Size();
        stored = store->m_traces->GetSize() ? static_cast<double>(store->m_traces->At(0)->GetData(-1)->m_memory) : 0;
        steps = shares.size();
        for (size_t i = 1; i < shares.size(); ++i)
            monotonic = monotonic && shares[i] >= shares[i - 1];
        monotonic = monotonic && !shares.empty() && shares.back() == 1.0;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = guibench::PeakMB();
    state.counters["stored_MB"] = stored / 1e6;
    state.counters["progress_steps"] = static_cast<double>(steps);
    state.counters["monotonic"] = monotonic ? 1 : 0;
}

void BM_ImportISF1GB(benchmark::State& state)
{
    BenchWaveImport(state, IsfFile(), ImportISFFile);
}
BENCHMARK(BM_ImportISF1GB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportWFM1GB(benchmark::State& state)
{
    BenchWaveImport(state, WfmFile(), ImportWFMFile);
}
BENCHMARK(BM_ImportWFM1GB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
