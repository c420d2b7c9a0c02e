// Call scripts kept from the call fuzz target (tests/fuzz): each replays on
// the fixture schematics and every call returns, with a message when it
// fails. The sanitizer build catches what a plain run cannot see.

#include "../fuzz/CallScript.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(CallScriptRegression, EveryScriptReplays)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZQ9_TEST_DATA "/fuzz_calls"))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    char dir[] = "/tmp/zq9_calls_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    callscript::CRunner runner(callscript::Fixtures(ZQ9_TEST_DATA), dir);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        runner.Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    rmdir(dir);
}
