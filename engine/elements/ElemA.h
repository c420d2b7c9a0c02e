#pragma once
// CElemA: the meters. The amperemeter, the wattmeters and the Z-meters put
// an ideal short with its own current variable into their current path;
// the voltmeter stamps nothing. A Z-meter that is the present source of an
// AC analysis becomes a unit test source, so that its current gives the
// impedance the meter looks into. The traces learn the nodes and the
// current variable from GetTraceNodes; a meter keeps no state.

#include "Cmp.h"

class CElemA : public CCmp {
public:
    // A_A, V_VM, W_WM, W_WMG, Z_ZM, Z_ZMG
    static const SElemType m_elemtype[6];
    static const SElemModel m_models_a[];
    static const SElemModel m_models_vm[];
    static const SElemModel m_models_w[];
    static const SElemModel m_models_zm[];
    static const SElemModel m_models_zmg[];

    explicit CElemA(const SElemType* type);
    ~CElemA() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;

private:
    bool FillMatr(CCalc* calc);
};
