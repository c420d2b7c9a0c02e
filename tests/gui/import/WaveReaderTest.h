#pragma once
// Runs a waveform reader over bytes in memory into a store of its own.

#include "ByteSource.h"
#include "ImportTestSink.h"
#include "WaveReader.h"

#include <functional>
#include <string>

namespace wavereadertest {

using Reader = std::function<bool(CByteSource&, const AnsiString&, CImportSink&, const ImportProgress&)>;

struct SRun {
    bool result = false;
    std::vector<std::string> refusals;
};

inline SRun RunReader(const Reader& reader, const std::string& bytes, importtest::StoreSink& sink,
                      const std::string& path = "/data/scope/ch1.isf", const ImportProgress& progress = {})
{
    CMemoryByteSource source(bytes.data(), bytes.size());
    SRun run;
    run.result = reader(source, AnsiString(path), sink, progress);
    run.refusals = sink.refusals;
    return run;
}

}  // namespace wavereadertest
