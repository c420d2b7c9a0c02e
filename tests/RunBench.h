#pragma once
// A document with its solver, for tests that build a circuit in code and
// run it: collect, number and allocate as a run starts, then solve.

#include "Calc.h"
#include "Cmp.h"
#include "Doc.h"

#include <functional>
#include <memory>
#include <string>

class CRunBench {
public:
    std::unique_ptr<CDoc> doc = std::make_unique<CDoc>();
    CCalc& calc = *doc->m_calc;

    bool Build(bool tran = true)
    {
        calc.InitCalc(tran);
        calc.node_counter = 0;
        if (!calc.InitCmps(doc->m_cmps))
            return false;
        calc.NodeChange();
        return calc.CreateMatr();
    }
    bool Static() { return Build() && calc.calc_stat(); }

    // The solver index of a component's pin after numbering.
    static int Node(const CCmp* cmp, int pin = 0) { return cmp->m_nodes[static_cast<size_t>(pin)]; }
    double Volt(const CCmp* cmp, int pin = 0) const { return calc.Y[static_cast<size_t>(Node(cmp, pin))]; }
    // A component's extra variable i in the solution.
    double Extra(const CCmp* cmp, int i = 0) const { return calc.Y[static_cast<size_t>(cmp->m_first_extra + i)]; }
    std::string Error() const { return calc.error.str(); }

    // The operating point through the switching-state search; -1 when the
    // circuit cannot be built.
    int Solve()
    {
        if (!Build())
            return -1;
        calc.ResetTimeout();
        return calc.calc_steady_state();
    }
    // The same, with the zone changes it leads to settled (a few rounds);
    // -2 when they do not settle.
    int SolveSettled()
    {
        if (!Build())
            return -1;
        for (int round = 0; round < 4; ++round) {
            calc.ResetTimeout();
            const int r = calc.calc_steady_state();
            if (r != 0 || !calc.calc_check_zone(true))
                return r != 0 ? r : -1;
            if (!calc.changed)
                return 0;
        }
        return -2;
    }

    // The step mode of Run when none is given.
    int run_mode = 2;
    // From the initial point to t_end with the largest step `step`; probe
    // sees every accepted point. False with err set when the run fails.
    bool Run(double step, double t_end, const std::function<void(double)>& probe, std::string& err, int mode = -1)
    {
        doc->step = step;
        doc->step_mode = mode >= 0 ? mode : run_mode;
        calc.sim_start();
        calc.stop_at = true;
        calc.stop_time = t_end;
        double last = -1;
        for (int guard = 0; guard < 10000000 && calc.t < t_end; ++guard) {
            if (!calc.sim_execute()) {
                calc.sim_stop();
                err = calc.error.str();
                return false;
            }
            if (calc.phase >= 3 && calc.t != last) {
                last = calc.t;
                probe(calc.t);
            }
        }
        const bool ok = calc.sim_stop() && calc.error.IsEmpty();
        err = calc.error.str();
        return ok;
    }
};
