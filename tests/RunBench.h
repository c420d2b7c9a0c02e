#pragma once
// A document with its solver, for tests that build a circuit in code and
// run it: collect, number and allocate as a run starts, then solve.

#include "Calc.h"
#include "Cmp.h"
#include "Doc.h"

#include <memory>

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
};
