#pragma once
// CElemDelay: the pure time delay X_Delay. Its output (pin 2, against
// ground) is its input (pin 1) of t0 seconds ago.
//
// k, the first extra variable, is the current of the output source. During
// a transient run the input is recorded after every accepted point (mode 9)
// and the output is a known signal read from that history at t - t0
// (mode 7); before t0 has passed it comes from the first sample, the IC
// when one is given. The static solution passes the input straight through
// unless the output holds a state (an IC, or the output of the last
// accepted point). In AC the output is e^(-jωt0) times the input. A delay
// of 0 is a buffer of the input in every analysis.

#include "Cmp.h"
#include "Delay.h"
#include "FormulaValue.h"

#include <memory>

class CParam;

class CElemDelay : public CCmp {
public:
    CFormula m_t;      // "t0", the delay in s; attribute "t"
    CFormula m_ic;     // "IC", the output before t0 has passed; empty: none
    std::unique_ptr<CDelay> m_buffer;  // one value per sample
    double m_s;        // the output the static solution keeps; NaN: none

    static const SElemType m_elemtype[1];  // X_Delay
    static const SElemModel m_models_delay[];
    static CParam m_param[];

    explicit CElemDelay(const SElemType* type);
    ~CElemDelay() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& next_step) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;

private:
    bool FillMatr(CCalc* calc);
};
