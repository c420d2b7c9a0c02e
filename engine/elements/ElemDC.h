#pragma once
// CElemDC: the ideal directional coupler. Its main line joins pins 1 and 2
// without loss and carries its current in an extra variable; pins 3 and 4
// are ideal voltage outputs of the forward and the reflected wave on the
// line, c·(V + z0·I)/2 and c·(V - z0·I)/2 with c = 10^(-CF/20). The same
// algebraic stamps serve every analysis.

#include "Cmp.h"
#include "FormulaValue.h"

class CParam;

class CElemDC : public CCmp {
public:
    CFormula m_z0;  // "z0", line impedance in ohms
    CFormula m_cf;  // "CF", coupling factor in dB

    static const SElemType m_elemtype[1];  // X_DC
    static const SElemModel m_models_DC[];
    static CParam m_param_dc[];

    explicit CElemDC(const SElemType* type);
    ~CElemDC() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;

private:
    void FillMatr(CCalc* calc);
};
