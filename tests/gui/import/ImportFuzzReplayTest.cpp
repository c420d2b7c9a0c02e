// The waveform readers' kept fuzz inputs (tests/data/fuzz_<reader>: seeds
// and the crashes found) replayed in every build: each ends in the complete
// import or in one message naming the file; the sanitizer build sees the
// rest.

#include "ImportFuzzRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(ImportFuzzReplay, EveryKeptInputEndsCompleteOrNamed)
{
    for (int reader = importfuzz::kFuzzISF; reader <= importfuzz::kFuzzRAW; ++reader) {
        const std::string folder = std::string(ZQ9_TEST_DATA "/") + importfuzz::FuzzFolder(reader);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        ASSERT_FALSE(files.empty()) << folder;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(importfuzz::RunImportFuzz(reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      "")
                << file;
        }
    }
}
