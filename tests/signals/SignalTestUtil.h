#pragma once
// A solver stand-in for waveform tests and an owner of a chosen model.

#include "../circuit/CmpTestTypes.h"
#include "Signal.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sigtest {

class CFakeSignalSolver : public CSignalSolver {
public:
    cmptest::CFakeSolver files;  // error texts and file names
    int dynamic = 1;
    double max_step = 0;
    double step_limit = 1;
    double y = 0;
    int y_var = -1;

    bool SetCmpError(CCmp* cmp, const AnsiString& text) override { return files.SetCmpError(cmp, text); }
    AnsiString GetFullFileName(const AnsiString& name, const AnsiString& ext) override
    {
        return files.GetFullFileName(name, ext);
    }
    void SetY(int var, double value) override
    {
        y_var = var;
        y = value;
    }
    int GetDynamic() override { return dynamic; }
    double GetMaxStep() override { return max_step; }
    double GetStepLimit() override { return step_limit; }
    CExprDoc* GetExprDoc() override { return nullptr; }
    CExprCmps* GetExprCmps(CCmp*) override { return nullptr; }
    const std::vector<std::string>& errors() const { return files.errors; }
};

// A voltage source "Src" of the model, holding its waveform.
struct SOwned {
    cmptest::CTestCmp cmp{&cmptest::type_V_V};
    CSignal sig;
    explicit SOwned(int model)
    {
        cmp.m_name = "Src";
        cmp.m_model = model;
        sig.m_owner = &cmp;
    }
};

// The three outputs of one step proposal; NaN where nothing was written.
struct SStep {
    double next_time;
    double step_limit;
    double next_step;
};

inline SStep propose(CSignal& s, CSignalSolver* calc, double t)
{
    const double nan = std::nan("");
    SStep r{nan, nan, nan};
    s.CalcSignalNewStep(calc, t, r.next_time, r.step_limit, r.next_step);
    return r;
}

}  // namespace sigtest
