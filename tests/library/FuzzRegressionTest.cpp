// Malformed schematic files found by the fuzz target (tests/fuzz): each
// opens or fails with a message, and one that opens runs briefly without
// harm. The sanitizer build catches what a plain run cannot see.

#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A call returned: success, or failure with a message.
void expect_returned(int result, const char* call)
{
    if (result < 0) {
        EXPECT_STRNE(ZQ9_GetError(), "") << call;
    }
}

}  // namespace

TEST(FuzzRegression, EveryFileOpensOrFailsWithAMessage)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZQ9_TEST_DATA "/fuzz"))
        if (entry.path().extension() == ".zq9")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const int doc = ZQ9_Open(file.c_str());
        expect_returned(doc, "ZQ9_Open");
        if (doc < 0)
            continue;
        EXPECT_EQ(ZQ9_SetTimeout(doc, 1), 0);
        for (int k = 0; k < 3; ++k)
            expect_returned(ZQ9_SimulateStep(doc), "ZQ9_SimulateStep");
        expect_returned(ZQ9_SimulateInterval(doc, 1e-6), "ZQ9_SimulateInterval");
        if (ZQ9_SetAC(doc, 1, 1e3, 4, 0) == 0)
            expect_returned(ZQ9_CalcAC(doc), "ZQ9_CalcAC");
        EXPECT_EQ(ZQ9_Close(doc), 0);
    }
}
