#pragma once
// CElemT: the bipolar transistors, NPN and PNP.
//
// Linear is a current amplifier: a base-emitter short and a collector
// current B times the base current, with an optional pole at f1/B. Switch
// is a base-emitter diode that closes an ideal collector-emitter switch one
// zone step later. Transistor is the large-signal model of ideal junctions:
// a base-emitter and a base-collector diode and a collector source alpha
// times the emitter current; both junctions on give Vce = Vsat.
//
// Pins: 1 base, 2 emitter, 3 collector. m_state holds the Switch's diode
// state (0, 1) or the Transistor's junctions (bit 0 base-emitter, bit 1
// base-collector). Extra variables: Linear x collector, x+1 base current;
// Switch x switch, x+1 diode current; Transistor x emitter junction, x+1
// collector source, x+2 base-collector junction current.

#include "Cmp.h"
#include "FormulaValue.h"

class CParam;

class CElemT : public CCmp {
public:
    CFormula m_b;     // "B", current gain
    CFormula m_f1;    // "f1", transition frequency
    CFormula m_vbe;   // "Vbe", base-emitter forward voltage
    CFormula m_vsat;  // "Vsat", collector-emitter saturation voltage
    CFormula m_ic;    // "IC", initial collector current (Linear, Transistor)
    int m_icSwitch = 0;  // Switch: 0 Off, 1 On
    int m_icBE = 0;      // Transistor: initial base-emitter state
    int m_icBC = 0;      // Transistor: initial base-collector state
    double m_y;          // the stored collector current, NaN when none
    int m_switch = 0;    // Switch: the collector-emitter switch

    static const SElemType m_elemtype[2];  // T_TNPN, T_TPNP
    static const SElemModel m_models[];
    static CParam m_param_lin[];
    static CParam m_param_s[];
    static CParam m_param_t[];

    explicit CElemT(const SElemType* type);
    ~CElemT() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void GetTraceData(CCalc* calc, int kind, double* value, double* value2) override;
    void CirTools(SCirTools* tools) override;
    bool GetMinMaxState(int& min, int& max) override;
    bool CheckState(CCalc* calc, bool apply) override;

private:
    bool IsNPN() const;
    // The solution entry i, 0 when the index lies outside it.
    static double At(const CCalc* calc, int i);
    bool FillLinear(CCalc* calc);
    bool FillSwitch(CCalc* calc);
    bool FillTransistor(CCalc* calc);
    // Mode 4: a stored collector current that leaves NE or NC unsolved is
    // dropped; false tells the solver that the stamp changed.
    bool CheckIC(CCalc* calc);
};
