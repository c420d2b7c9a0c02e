#pragma once
// One waveform reader over bytes as its file, into a store of its own:
// what the readers' fuzz targets run and their replay test repeats. The
// reader must answer true without a message or false with one message
// that names the file.

#include "ByteSource.h"
#include "ImportBIN.h"
#include "ImportISF.h"
#include "ImportRAW.h"
#include "ImportTRC.h"
#include "ImportWFM.h"
#include "StoreImportSink.h"
#include "Tran.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace importfuzz {

enum EFuzzReader { kFuzzISF, kFuzzWFM, kFuzzBIN, kFuzzTRC, kFuzzRAW };

// The folder names of the readers' kept inputs under tests/data.
inline const char* FuzzFolder(int reader)
{
    static const char* const folders[] = {"fuzz_isf", "fuzz_wfm", "fuzz_bin", "fuzz_trc", "fuzz_raw"};
    return folders[reader];
}

inline bool TickEvery(const std::vector<AnsiString>&, std::vector<bool>& ticked)
{
    std::fill(ticked.begin(), ticked.end(), true);
    return true;
}

// Empty when the reader kept its contract, else what it broke.
inline std::string CheckRun(const char* caption, const char* path, bool read, const std::vector<std::string>& refusals)
{
    if (read)
        return refusals.empty() ? std::string() : "true with a message";
    const std::string head = std::string(caption) + ": " + path + ":\n";
    if (refusals.size() != 1 || refusals[0].rfind(head, 0) != 0 || refusals[0].size() == head.size())
        return "false without its message";
    return std::string();
}

// Runs the reader (TRC also as WDF; RAW as both widths, transient and AC).
inline std::string RunImportFuzz(int reader, const uint8_t* data, size_t size)
{
    struct SVariant {
        const char* caption;
        const char* path;
        bool tran;
        bool quick;
    };
    std::vector<SVariant> variants;
    switch (reader) {
    case kFuzzISF: variants = {{"Import ISF", "/f/in.isf", true, false}}; break;
    case kFuzzWFM: variants = {{"Import WFM", "/f/in.wfm", true, false}}; break;
    case kFuzzBIN: variants = {{"Import BIN", "/f/in.bin", true, false}}; break;
    case kFuzzTRC: variants = {{"Import TRC", "/f/in.trc", true, false}, {"Import WDF", "/f/in.wdf", true, false}}; break;
    default:
        variants = {{"Import RAW", "/f/in.raw", true, false},
                    {"Import QRAW", "/f/in.qraw", true, true},
                    {"Import RAW", "/f/in.raw", false, false},
                    {"Import QRAW", "/f/in.qraw", false, true}};
    }
    for (const SVariant& v : variants) {
        CTran store(nullptr, v.tran);
        CStoreImportSink sink(store);
        CMemoryByteSource source(data, size);
        const AnsiString path(v.path);
        bool read = false;
        switch (reader) {
        case kFuzzISF: read = ImportISFFile(source, path, sink, {}); break;
        case kFuzzWFM: read = ImportWFMFile(source, path, sink, {}); break;
        case kFuzzBIN: read = ImportBINFile(source, path, sink, 0, 5, {}); break;
        case kFuzzTRC:
            read = std::string(v.caption) == "Import WDF" ? ImportWDFFile(source, path, sink, {})
                                                          : ImportTRCFile(source, path, sink, {});
            break;
        default: read = ImportRAWFile(source, path, sink, v.tran, v.quick, TickEvery, {});
        }
        const std::string broken = CheckRun(v.caption, v.path, read, sink.refusals);
        if (!broken.empty())
            return std::string(v.caption) + ": " + broken;
    }
    return std::string();
}

}  // namespace importfuzz
