#pragma once
// CElemIntegral: the integrator function blocks. F_INT drives its output
// with K times the time integral of its input voltage; F_INTR adds a logic
// reset input whose view selects the kind: views 0 and 1 hold the output
// at 0 while the reset is active, views 2 and 3 clear the integral once
// when it becomes active; odd views reset on a low input.
//
// IN = pin 1, OUT = pin 2 (driven), pin 3 the reset; x is the output
// current. Transient and AC: dV(OUT)/dt = K V(IN). Static solutions pin
// OUT to the remembered output m_y.

#include "Cmp.h"
#include "FormulaValue.h"

class CParam;

class CElemIntegral : public CCmp {
public:
    CFormula m_k;    // "K", attribute "k"
    CFormula m_ic;   // "IC", attribute "func_ic"
    double m_y = 0;  // remembered output
    int m_reset = 0; // reset level after inversion, 1 active
    bool m_reset_pending = false;

    static const SElemType m_elemtype[2];  // F_INT, F_INTR
    static const SElemModel m_models[];
    static CParam m_param[];

    explicit CElemIntegral(const SElemType* type);
    ~CElemIntegral() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;

private:
    bool HasReset() const { return m_type_no == tn_F_INTR; }
    bool Holds() const { return HasReset() && m_view < 2; }  // the hold kind
    // The reset pin's level, inverted in the odd views.
    int ResetLevel(const CCalc* calc) const;
    bool FillMatr(CCalc* calc);
};
