// A C-code component in a whole transient run: a PI controller with output
// limits and anti-windup, about 30 lines, driving an RC plant (1k, 1u)
// towards a 1 V set point; 100 000 constant steps, reported as steps per
// second.

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "ElemC.h"
#include "ElemCode.h"
#include "ElemR.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Param.h"

#include "BenchUtil.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a transient run in which a script component closes a feedback loop around an RC circuit.
// Each pass builds a new document with the timer paused, wires the script in by node numbers and
// hands the document's solver to benchutil::timed_steps. The document is then destroyed, again
// untimed.
const char* const kController =
    "// PI controller: x1 set point, x2 measured, y1 drive\n"
    "double kp = 2;\n"
    "double ki = 500;\n"
    "double umax = 5;\n"
    "double umin = -5;\n"
    "double integ;\n"
    "double t_last;\n"
    "init() {\n"
    "  integ = 0;\n"
    "  t_last = 0;\n"
    "}\n"
    "main() {\n"
    "  double e, dt, u;\n"
    "  dt = t - t_last;\n"
    "  t_last = t;\n"
    "  e = x1 - x2;\n"
    "  u = kp * e + integ;\n"
    "  if (u > umax) {\n"
    "    u = umax;\n"
    "  } else if (u < umin) {\n"
    "    u = umin;\n"
    "  } else {\n"
    "    // integrate only while not limited\n"
    "    integ += ki * e * dt;\n"
    "  }\n"
    "  y1 = u;\n"
    "}\n";

// Documents hold a pointer to this set, so it is static and outlives them; the record list ends in
// nullptr.
const CElemSet& types()
{
    static const SElemType* const records[] = {&CElemR::m_elemtype[0], &CElemC::m_elemtype[0],
                                               &CElemV::m_elemtype[0], &CElemCode::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

// A parameter name the component lacks is skipped and the component is still added, so the names
// have to match.
CCmp* add(CDoc& doc, const char* id, int a, int b, const char* param, const char* value)
{
    CCmp* cmp = types().NewCmp(id, doc.m_cmps);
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

void BM_CodePiControllerRc(benchmark::State& state)
{
    // At 1e-5 s a step this is 1 s of circuit time, or 1000 time constants of the 1 ms plant.
    constexpr int kSteps = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CDoc>();
        doc->m_cmps->m_elemset = &types();
        doc->step = 1e-5;
        doc->step_mode = 0;
        add(*doc, "V_V", 0, 1, "V", "1");
        add(*doc, "R_R", 2, 3, "R", "1k");
        add(*doc, "C_C", 3, 0, "C", "1u");
        auto* code = dynamic_cast<CElemCode*>(types().NewCmp("X_C", doc->m_cmps));
        code->CreateCustom();
        code->m_custom->m_left[0] = 3;
        code->m_custom->m_right[0] = 1;
        code->UpdateCustom();
        code->m_code = kController;
        // x1 reads the source at node 1, x2 the capacitor at node 3, and y1 drives the resistor
        // from node 2.
        code->m_nodes[0] = 1;
        code->m_nodes[1] = 3;
        code->m_nodes[2] = 2;
        doc->m_cmps->Add(code);
        if (!benchutil::timed_steps(state, *doc->m_calc, kSteps))
            return;
        doc.reset();
        // timed_steps returns with the timer paused; it has to run again before the next pass
        // pauses it.
        state.ResumeTiming();
    }
    benchutil::steps_per_second(state, kSteps);
}

}  // namespace

BENCHMARK(BM_CodePiControllerRc)->Unit(benchmark::kMillisecond);
