// Whole transient runs: an RC ladder of 10 and 100 sections driven by a
// 1 V source, 10 000 constant steps through sim_execute, reported as
// steps per second.

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemC.h"
#include "ElemR.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Param.h"

#include "BenchUtil.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times complete transient runs of an RC ladder that is built anew for each pass. The element set
// made here is handed to the document and also used by add to create the components. Building and
// freeing the document happen with the clock stopped, and timed_steps does the measured work.
const CElemSet& ladder_types()
{
    // The set is built from this null-ended list. Both are static, so the address stored in
    // m_elemset outlives every document.
    static const SElemType* const records[] = {&CElemR::m_elemtype[0], &CElemC::m_elemtype[0],
                                               &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

// Returns null for an unknown id, with nothing added to the document. A parameter name the
// component lacks is passed over.
CCmp* add(CDoc& doc, const char* id, int a, int b, const char* param, const char* value)
{
    CCmp* cmp = ladder_types().NewCmp(id, doc.m_cmps);
    if (!cmp)
        return nullptr;
    cmp->m_nodes[0] = a;
    cmp->m_nodes[1] = b;
    bool ok = true;
    if (CParam* p = cmp->GetParameter(param))
        p->SetParamText(value, nullptr, ok, nullptr);
    doc.m_cmps->Add(cmp);
    return cmp;
}

void BM_TranRcLadder(benchmark::State& state)
{
    const int sections = static_cast<int>(state.range(0));
    constexpr int kSteps = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CDoc>();
        doc->m_cmps->m_elemset = &ladder_types();
        // A tenth of one section's time constant (1k times 1n is 1 us), so 10 000 steps cover 1
        // ms.
        doc->step = 1e-7;
        doc->step_mode = 0;
        add(*doc, "V_V", 0, 1, "V", "1");
        // With 10 sections the resistors join nodes 1-2 up to 10-11, and the capacitors go from
        // nodes 2 to 11 to node 0.
        for (int i = 1; i <= sections; ++i) {
            add(*doc, "R_R", i, i + 1, "R", "1k");
            add(*doc, "C_C", i + 1, 0, "C", "1n");
        }
        // Entered with the clock stopped, and it must return that way, because ResumeTiming below
        // expects a stopped clock.
        if (!benchutil::timed_steps(state, *doc->m_calc, kSteps))
            return;
        doc.reset();
        state.ResumeTiming();
    }
    benchutil::steps_per_second(state, kSteps);
}

BENCHMARK(BM_TranRcLadder)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
