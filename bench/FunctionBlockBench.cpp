// Twenty function blocks in a whole transient run: a sine through a chain
// of formula, arithmetic, limiter and table blocks with a clocked sample
// at its end; 100 000 constant steps, reported as steps per second.

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemF.h"
#include "ElemR.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Param.h"

#include "BenchUtil.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Measures the solver's step rate on a long series chain of function blocks. In each pass build()
// fills a fresh document through add(), taking the element records from the static set here, and
// benchutil::timed_steps then runs that document's solver. The set outlives the documents that
// point to it, and both building and destroying them stay outside the timed part.
const CElemSet& types()
{
    static const SElemType* const records[] = {&CElemF::m_elemtype[0], &CElemF::m_elemtype[1],
                                               &CElemF::m_elemtype[2], &CElemR::m_elemtype[0],
                                               &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

CCmp* add(CDoc& doc, const char* id, std::initializer_list<int> nodes, int model,
          std::initializer_list<std::pair<const char*, const char*>> params)
{
    CCmp* cmp = types().NewCmp(id, doc.m_cmps);
    if (!cmp)
        return nullptr;
    size_t i = 0;
    for (int n : nodes)
        cmp->m_nodes[i++] = n;
    // Model 0 means that the component keeps the model it was created with.
    if (model)
        cmp->m_model = model;
    for (const auto& [name, value] : params) {
        bool ok = true;
        if (CParam* p = cmp->GetParameter(name))
            p->SetParamText(value, nullptr, ok, nullptr);
    }
    doc.m_cmps->Add(cmp);
    return cmp;
}

// Nodes: 1 the sine, 2 a constant, 3 the clock; blocks 10 onwards.
void build(CDoc& doc)
{
    add(doc, "V_V", {0, 1}, mn_Sin, {{"V0", "0"}, {"V1", "2"}, {"Period", "10m"}, {"Phase", "0"}, {"Decay", "0"},
                                     {"Delay", "0"}});
    add(doc, "V_V", {0, 2}, 0, {{"V", "1.5"}});
    add(doc, "V_V", {0, 3}, mn_Pulse, {{"V0", "0"}, {"V1", "5"}, {"Period", "1m"}, {"Width", "0.5m"},
                                       {"Rise", "0"}, {"Fall", "0"}, {"Delay", "0"}});
    // Whatever the sine gives, the second formula and the cap at 1 hold the signal within -1 to 1
    // for t up to 0.1 s, so the last formula yields about 0.25 to 0.29.
    const char* formulas[] = {"x*x", "sin(x)+0.5*t", "x > 1 ? 1 : x", "sqrt(abs(x))", "exp(-x*x)",
                              "2*x-1", "atan(x)", "x*x*x/6", "max(x, -x)", "x/2+0.25"};
    // in is the node that feeds the next block and next the first free node: the ten formulas
    // drive nodes 10 to 19.
    int in = 1, next = 10;
    for (const char* f : formulas) {
        add(doc, "F_1", {in, next}, 0, {{"f", f}});
        in = next++;
    }
    const int two[] = {mn_Mul, mn_Sum, mn_Sub, mn_Max, mn_Mag};
    for (int model : two) {
        // The second input is the constant at node 2; these five blocks drive nodes 20 to 24.
        add(doc, "F_2", {in, 2, next}, model, {{"K", "0.9"}});
        in = next++;
    }
    add(doc, "F_1", {in, next}, mn_Lim, {{"Max", "2"}, {"Min", "-2"}});
    in = next++;
    add(doc, "F_1", {in, next}, mn_Table, {{"Table", "-2,-1,0,0,1,3,2,2"}});
    in = next++;
    add(doc, "F_1", {in, next}, mn_Pwr, {{"power", "1.5"}});
    in = next++;
    add(doc, "F_1", {in, next}, mn_Int, {{"resolution", "0.01"}});
    in = next++;
    // Reads node 28, drives node 29 and takes its clock from node 3. next is not advanced here, so
    // the resistor below loads this output.
    add(doc, "F_1C", {in, next, 3}, 0, {});
    add(doc, "R_R", {next, 0}, 0, {{"R", "1k"}});
}

void BM_FunctionBlocks20(benchmark::State& state)
{
    // At 1e-6 s a step this covers 0.1 s: ten periods of the sine and a hundred of the clock.
    constexpr int kSteps = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CDoc>();
        doc->m_cmps->m_elemset = &types();
        doc->step = 1e-6;
        doc->step_mode = 0;
        build(*doc);
        if (!benchutil::timed_steps(state, *doc->m_calc, kSteps))
            return;
        doc.reset();
        state.ResumeTiming();
    }
    benchutil::steps_per_second(state, kSteps);
}

}  // namespace

BENCHMARK(BM_FunctionBlocks20)->Unit(benchmark::kMillisecond);
