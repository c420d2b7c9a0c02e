#pragma once
// CElemFET: N- and P-channel field-effect transistors (T_NFET, T_PFET).
//
// Pin 1 is the gate (no current), pin 2 the source, pin 3 the drain;
// Vov = V(gate) - V(source) - Vth, Vds = V(drain) - V(source). The channel
// current x0 counts from drain to source inside the element.
//
// Models: "Linear" is a transconductance S with an optional first-order
// limit f1; "Switch" an ideal gate-driven switch; "Switch-D" that switch
// with a body diode (x1, its forward current); "FET" a four-region
// transistor whose region is m_state (0 Off, 1 R, 2 Plus, 3 Minus);
// "FET-D" the same with the body diode as state 4. The switch models follow
// the gate at zone checks; the regions and the body diode are decided by
// the solver's state search through CheckState.

#include "Cmp.h"
#include "FormulaValue.h"
#include "SText.h"

class CParam;

class CElemFET : public CCmp {
public:
    CFormula m_s;      // "S", transconductance
    CFormula m_f1;     // "f1", Linear: frequency limit
    CFormula m_vth;    // "Vth", gate threshold
    CFormula m_rdson;  // "Rdson", on-resistance
    CFormula m_vd;     // "Vd", body-diode forward voltage
    CFormula m_ic;     // Linear "IC": initial drain current, empty for none
    int m_s_ic = 0;    // Switch "IC": 0 off, 1 on
    int m_sd_ic = 0;   // Switch-D "IC": index into m_sd_names
    SText m_sd_ic_text;
    int m_fet_ic = 0;  // FET "IC": index into m_fet_names
    SText m_fet_ic_text;
    int m_fetd_ic = 0;  // FET-D "IC": index into m_fetd_names
    SText m_fetd_ic_text;
    double m_current;  // Linear: initial or recorded drain current, NaN for none

    static const char* const m_sd_names[];    // Off, On, Diode
    static const char* const m_fet_names[];   // Off, R, Plus, Minus
    static const char* const m_fetd_names[];  // Off, R, Plus, Minus, Diode

    static const SElemType m_elemtype[2];  // T_NFET, T_PFET
    static const SElemModel m_models_n[];
    static const SElemModel m_models_p[];
    static CParam m_param_lin[];
    static CParam m_param_s[];
    static CParam m_param_sd[];
    static CParam m_param_fet[];
    static CParam m_param_fetd[];

    explicit CElemFET(const SElemType* type);
    ~CElemFET() override;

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

    bool IsP() const { return m_type_no == tn_T_PFET; }

private:
    // The solution entry i, 0 outside it.
    static double At(const CCalc* calc, int i);
    double Vov(const CCalc* calc) const;  // through the tolerant sum
    double Vds(const CCalc* calc) const;
    bool FillMatr(CCalc* calc);
    bool FillLinear(CCalc* calc);
    bool CheckFet(CCalc* calc, bool apply);
    bool CheckFetD(CCalc* calc, bool apply);
    bool CheckSwitchD(CCalc* calc, bool apply);
    // The initial state of the present switching model.
    int InitialState() const;
};
