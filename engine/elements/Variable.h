#pragma once
// CVariable: a named value placed in the schematic. It has no pins; its one
// parameter "Val" is a number or a formula that other formulas read by the
// variable's name (k or k.Val).

#include "Cmp.h"
#include "FormulaValue.h"
#include "Param.h"

class CVariable : public CCmp {
public:
    CFormula val;

    static SElemType m_elemtype;
    static CParam m_param[2];

    CVariable();
    ~CVariable() override;

    bool IsVariable() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    // The shared "Val" row bound to this variable: use it at once.
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    // The value, in factor, for the value trace.
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
};
