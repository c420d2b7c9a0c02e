// Under the thread sanitizer: the FFT and histogram calculations against a
// run that appends to the transient store, and the AC copies against a run
// that reads the AC trace list, each side under the store's lock.

#include "AHCalc.h"
#include "FFTCalc.h"

#include "Data.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace tool_calc_thread_test {

CTrace* AddRamp(CTran& tran, int n)
{
    auto* t = new CTrace(tran.m_traces);
    t->m_tools = (1 << 5) | (1 << 6);
    t->m_name = "R";
    tran.m_traces->Add(t);
    CData* d = t->CreateData(0);
    for (int i = 0; i <= n; ++i)
        d->AddDataPoint(double(i) / n, std::sin(i * 0.1));
    return t;
}

}  // namespace tool_calc_thread_test

TEST(ToolCalcThread, CalculationsLockTheStoreAgainstARun)
{
    CTran tran(nullptr, true), ac(nullptr, false);
    CTrace* t = tool_calc_thread_test::AddRamp(tran, 256);
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread run([&] {
        for (int i = 1; !stop.load() || i < 50; ++i) {
            {
                const CStoreLock lock(&tran);
                t->m_data->AddDataPoint(1 + i * 1e-3, 0.5);
            }
            {
                // An AC run walking its trace list sees whole traces.
                const CStoreLock lock(&ac);
                for (int k = 0; k < ac.m_traces->GetSize(); ++k)
                    if (ac.m_traces->At(k)->GetDataSize() == 1)
                        seen.fetch_add(1);
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 20; ++i) {
        const fftcalc::SResult r = fftcalc::CalcFFTAll(&tran, 0, 1, {8, 0, 1});
        EXPECT_EQ(r.bins, 128);
        ahcalc::CalcAHAll(&tran, 0, 1, {100, -1, 1, true});
        fftcalc::CopyFFTToAC(&tran, &ac, {1, 0}, 0);
    }
    stop = true;
    run.join();
    EXPECT_EQ(ac.m_traces->GetSize(), 1);
    const CStoreLock lock(&tran);
    EXPECT_EQ(t->m_data->m_ahData.size(), 100u);
}
