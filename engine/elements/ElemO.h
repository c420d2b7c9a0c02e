#pragma once
// CElemO: the idealised amplifiers. Single-input (O_O), differential
// (O_OD), summing (O_OS), with reference (O_REF), fully differential
// (O_FD), with current output (O_VC, O_VCD), current input (O_CV, O_CC)
// and with a gain set by a control voltage or current (O_VCG, O_CCG).
// O_O_COMP and O_OD_COMP are the palette's comparators: O_O and O_OD with
// the Comparator model.
//
// x is the output row: "out" (node N2 for a plain voltage output, else x
// itself) against the input "in" (V(N1) + w V(N3), or the sensing current
// x+1 of the current inputs). OpAmp keeps its output limit in m_state (-1,
// 0, +1): the static op-amp (infinite f1) through the state search, the
// one with a pole through CheckZone. Comparator: m_state 0 low, 1 high,
// with a pending state that follows after Delay.

#include "Cmp.h"
#include "Formula.h"
#include "FormulaValue.h"
#include "VarList.h"

class CParam;

class CElemO : public CCmp {
public:
    CFormula m_k;       // "K", attribute "k"
    CFormula m_f1;      // "f1": gain-bandwidth, Hz
    CFormula m_hi;      // "Vhi"/"Ihi", attribute "hi"
    CFormula m_lo;      // "Vlo"/"Ilo", attribute "lo"
    CFormula m_hyst;    // "Hysteresis"
    AnsiString m_func = "x";  // "f" of the Function model
    CFormulaCache m_func_parsed;
    CFormula m_delay;   // "Delay" of the comparator, s
    CFormula m_icLin;   // "IC" of Linear, attribute "ic"
    CFormula m_icOpAmp; // "IC" of OpAmp, attribute "opamp_ic"
    int m_icComp = 0;   // "IC" of Comparator: 0 Low, 1 High
    CFormula m_icFunc;  // "IC" of Function, attribute "func_ic"
    double m_y;         // stored output value; NaN while there is none
    int m_pendState = 0;
    double m_pendTime = 0;
    bool m_voltIn = true;
    bool m_voltOut = true;
    int m_in2 = 0;      // weight of pin 3 in the input: 0, +1, -1
    int m_outKind = 0;  // 0 plain, 1 with reference, 2 fully differential
    double m_gainLin = 0;
    CVarList m_vars;    // "t" and "x" of the function

    static const SElemType m_elemtype[13];
    static const SElemModel m_models_o[], m_models_od[], m_models_ref[], m_models_fd[], m_models_vc[],
        m_models_cv[], m_models_cc[], m_models_os[], m_models_vcg[], m_models_ccg[], m_models_vcd[];
    static CParam m_param_lin[], m_param_opamp[], m_param_comp[], m_param_func[], m_param_pwl[];
    static CParam m_param_lin_vc[], m_param_opamp_vc[], m_param_comp_vc[], m_param_func_c[];
    static CParam m_param_lin_cv[], m_param_opamp_cv[], m_param_comp_cv[];
    static CParam m_param_lin_cc[], m_param_opamp_cc[], m_param_comp_cc[];

    explicit CElemO(const SElemType* type);
    ~CElemO() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;
    bool GetMinMaxState(int& min, int& max) override;
    bool CheckState(CCalc* calc, bool apply) override;

    // The solver variable of the output: N2 or x.
    int OutVar() const;
    // in from the present solution.
    double GetInput(const CCalc* calc) const;
    // Row x: out = K in (finite K) or in = 0 (infinite K).
    void SetK(CCalc* calc, double k);

private:
    bool IsGainControlled() const;  // O_VCG, O_CCG
    bool IsStaticOpAmp() const;
    bool IsDynamicOpAmp() const;
    void* Member(const char* name);
    static double At(const CCalc* calc, int i);
    // Whether an op-amp at its limit is back in the linear range.
    bool LeavesLimit(double in) const;
    bool FillMatr(CCalc* calc);
    bool FillModel(CCalc* calc);
    bool CalculateY(CCalc* calc, double t, double x, double& y);
};
