// Fuzz target of one waveform reader (ZQ9_IMPORT_FUZZ_READER): the input as
// the file, into a store of its own. A refusal without its message aborts;
// the sanitizers report anything else.

#include "ImportFuzzRun.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string broken = importfuzz::RunImportFuzz(ZQ9_IMPORT_FUZZ_READER, data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
