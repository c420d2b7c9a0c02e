#pragma once
// CElemVCVS: the controlled sources V_VCVS, V_CCVS, I_VCCS and I_CCCS. Pins
// 0 and 1 are the output, 2 and 3 the control. The control value u is
// V(pin 3) - V(pin 2) for voltage control, or the current of a zero-volt
// short between pins 2 and 3 (extra variable e + 1) for current control.
// Besides the linear gain the class offers a constant, a function of u, a
// piecewise-linear gain, an oscillator, a one-shot and a pulse-width
// modulator driven by u.
//
// m_state is the output level of the one-shot and the modulator (PWL: the
// segment); m_logic_state records whether the one-shot's input was above
// its threshold.

#include "Cmp.h"
#include "Formula.h"
#include "FormulaValue.h"
#include "SText.h"
#include "VarList.h"

class CParam;

class CElemVCVS : public CCmp {
public:
    CFormula m_k;       // "K", attribute "k"
    AnsiString m_func = "x";  // "f"
    CFormulaCache m_func_parsed;
    CFormula m_ic;      // "IC" of Function
    CFormula m_v;       // "V" / "I" of the constant model
    CFormula m_v0;      // "V0" / "I0"
    CFormula m_v1;      // "V1" / "I1"
    CFormula m_dfdv;    // "dFdV" / "dFdI"
    int m_vcotype = 0;  // "Type": Sin, Square, Triangle, Sawtooth
    CFormula m_thr;     // "Threshold"
    CFormula m_width;   // "Width"
    CFormula m_max;     // "Vmax" / "Imax"
    CFormula m_fpwm;    // "F"
    CFormula m_phase;   // "Phase", degrees

    double m_y = 0;      // function output
    // Oscillator: accumulated phase in cycles; modulator: end time of the
    // present period.
    double m_phi = 0;
    // Oscillator: time of the last update; modulator: next switching time;
    // one-shot: end of the pulse.
    double m_tlast = 0;
    double m_g = 0;      // linearised gain of the function
    CVarList m_vars;     // "t" and "x" of the function

    static const char* const m_vcotype_text[];
    static const SElemType m_elemtype[4];  // V_VCVS, V_CCVS, I_VCCS, I_CCCS
    static const SElemModel m_models_vcvs[], m_models_ccvs[], m_models_vccs[], m_models_cccs[];
    static CParam m_param_v[], m_param_i[];
    static CParam m_param_vcvs_lin[], m_param_ccvs_lin[], m_param_vccs_lin[], m_param_cccs_lin[];
    static CParam m_param_v_func[], m_param_i_func[];
    static CParam m_param_pwl[];
    static CParam m_param_vcvs_vco[], m_param_ccvs_vco[], m_param_vccs_vco[], m_param_cccs_vco[];
    static CParam m_param_vcvs_one[], m_param_ccvs_one[], m_param_vccs_one[], m_param_cccs_one[];
    static CParam m_param_vcvs_pwm[], m_param_ccvs_pwm[], m_param_vccs_pwm[], m_param_cccs_pwm[];

    explicit CElemVCVS(const SElemType* type);
    ~CElemVCVS() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool save) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    // The PWL model's segment is a state of the state search, so a run
    // starts on the segment of its initial control.
    bool GetMinMaxState(int& min, int& max) override;
    bool CheckState(CCalc* calc, bool apply) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    void CirTools(SCirTools* tools) override;

    bool IsVoltageOutput() const;   // V_VCVS, V_CCVS
    bool IsCurrentControl() const;  // V_CCVS, I_CCCS
    // u from the present solution.
    double GetControl(const CCalc* calc) const;
    // Evaluates f at t with x = u into m_y.
    bool CalculateY(CCalc* calc, double t);

private:
    void* Member(const char* name);
    bool FillMatr(CCalc* calc);
    bool StampGain(CCalc* calc, double k, bool report = true);
    bool StampLevel(CCalc* calc, double level);
    bool Evaluate(CCalc* calc, double t, double x, double& y);
    void OscillatorOutput(CCalc* calc, double t);
};
