// A run-data file the library writes opens in the program.

#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <string>
#include <vector>

// Simulates a charging RC circuit through the library's C functions, saves the run to a temporary
// file and loads that file into a document's transient view. The library's values are sampled
// before its handle is closed, so the loaded trace can be compared with them and with 1 - exp(-t /
// 1 ms). The AC view must then refuse the same file.
TEST(GuiTranLibraryFile, OpensWithTheLibrarysPoints)
{
    guitest::WithProgram([] {
        guitest::TempFile file("lib.zqt");
        void* lib = guitest::Library();
        ASSERT_NE(lib, nullptr);
        auto get = [&](const char* name) { return dlsym(lib, name); };
        auto open = reinterpret_cast<int (*)(const char*)>(get("ZQ9_Open"));
        auto close = reinterpret_cast<int (*)(int)>(get("ZQ9_Close"));
        auto trace = reinterpret_cast<int (*)(int, const char*)>(get("ZQ9_AddVTrace"));
        auto setStep = reinterpret_cast<int (*)(int, double)>(get("ZQ9_SetStep"));
        auto run = reinterpret_cast<int (*)(int, double)>(get("ZQ9_SimulateInterval"));
        auto data = reinterpret_cast<int (*)(int, int, double, double*)>(get("ZQ9_GetData"));
        auto save = reinterpret_cast<int (*)(int, const char*)>(get("ZQ9_SaveData"));
        // dlsym gives null for a name it cannot find, so this stops the test before a call through
        // a null pointer.
        ASSERT_TRUE(open && close && trace && setStep && run && data && save);
        const int h = open(guitest::Fixture("Lib_rc.zq9").c_str());
        ASSERT_GT(h, 0);
        const int v = trace(h, "C1");
        ASSERT_GT(v, 0);
        ASSERT_EQ(setStep(h, 10e-6), 0);
        ASSERT_EQ(run(h, 5e-3), 0);
        // Without extension: the library adds ".zqt".
        const std::string stem = file.path.substr(0, file.path.size() - 4);
        ASSERT_EQ(save(h, stem.c_str()), 0);
        const std::vector<double> times{0.5e-3, 1e-3, 2.5e-3, 4e-3};
        std::vector<double> expected;
        for (double t : times) {
            // NaN fails the later comparisons if a call reports success without writing y.
            double y = NAN;
            ASSERT_EQ(data(h, v, t, &y), 0);
            expected.push_back(y);
        }
        close(h);

        CGuiDoc doc;
        ASSERT_TRUE(doc.m_tranGuiTran->OpenTraces(file.path.c_str()));
        CTraces* traces = doc.m_doc->m_tran->m_traces;
        ASSERT_EQ(traces->GetSize(), 1);
        CTrace* opened = traces->At(0);
        EXPECT_EQ(opened->GetTraceName().str(), "Copy of V(C1)");
        EXPECT_EQ(opened->m_type, ttData);
        CData* d = opened->GetData(-1);
        ASSERT_NE(d, nullptr);
        // 5 ms in steps of 10 us is 500 steps; the bound leaves some slack.
        EXPECT_GT(d->m_count, 400);
        for (size_t i = 0; i < times.size(); ++i) {
            double y = NAN;
            ASSERT_TRUE(d->GetDataPoint(times[i], &y, false));
            EXPECT_NEAR(y, expected[i], 1e-12) << times[i];
            // The looser tolerance leaves room for the simulation's own error: at 1 ms the formula
            // gives about 0.632.
            EXPECT_NEAR(y, 1 - std::exp(-times[i] / 1e-3), 2e-3) << times[i];
        }
        // Not an AC file.
        EXPECT_FALSE(doc.m_freqGuiTran->OpenTraces(file.path.c_str()));
        // The refused file must not leave a trace behind either.
        EXPECT_EQ(doc.m_doc->m_freq->m_traces->GetSize(), 0);
    });
}
