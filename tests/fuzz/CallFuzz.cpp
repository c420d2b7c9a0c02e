// Fuzz target: a call script (CallScript.h) replayed on a few fixture
// schematics. Every call must return, with a message when it fails; the
// sanitizers report anything else.

#include "CallScript.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// One private folder per process for what a script saves.
std::string private_folder()
{
    char dir[] = "/dev/shm/zq9_calls_XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        std::abort();
    }
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static callscript::CRunner runner(callscript::Fixtures(ZQ9_TEST_DATA), private_folder());
    runner.Run(data, size);
    return 0;
}
