#pragma once
// CElemR: the resistor family. The plain resistor (and its 45-degree
// drawing) has a fixed value, a piecewise-linear I(V) characteristic (PWL,
// the base's CPWL) or V(I) characteristic (PWL-I, m_pwl_i); the
// potentiometer splits R at its wiper; the voltage- and current-controlled
// resistors take R segment by segment from their control quantity.
//
// Element voltage V = potential(pin 2) - potential(pin 1); the current I
// flows through the element from pin 2 to pin 1, so V·I is the power taken.
// A PWL or PWL-I resistor is a discrete-state element: its state is the
// present segment, moved by the solver's state search. The controlled
// resistors keep their segment as a zone instead.

#include "Cmp.h"
#include "FormulaValue.h"
#include "PWL.h"

class CParam;

class CElemR : public CCmp {
public:
    CFormula m_r;         // "R", ohms
    CFormula m_position;  // "Position" of the wiper, 0 (pin 1) to 1 (pin 2)
    CPWL m_pwl_i;         // the V(I) characteristic of model PWL-I

    static const SElemType m_elemtype[5];  // R_R, R_Pot, R_VCR, R_CCR, _R_R45
    static const SElemModel m_models_R[];
    static const SElemModel m_models_P[];
    static const SElemModel m_models_vcr[];
    static const SElemModel m_models_ccr[];
    static CParam m_param_r[];
    static CParam m_param_pwl[];
    static CParam m_param_P[];

    explicit CElemR(const SElemType* type);
    ~CElemR() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    CPWL* GetParamPWL(const CParam* param) override;
    bool CheckParams(CCalc* calc) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool StampKey(CCalc* calc, std::vector<uint64_t>& key) override;
    unsigned RunCalls() const override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;
    bool GetMinMaxState(int& min, int& max) override;
    bool CheckState(CCalc* calc, bool apply) override;

private:
    // The solution entry i, 0 when the index lies outside it.
    static double SolutionAt(const CCalc* calc, int i);
    bool IsPlain() const;  // R_R or _R_R45
    bool FillMatr(CCalc* calc);
};
