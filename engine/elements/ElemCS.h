#pragma once
// CElemCS: the controlled switches, single (S_LCS, S_VCS, S_CCS) and
// change-over (S_LCS3, S_VCS3, S_CCS3). The position follows a logic input
// (pin 3), a control voltage V(pin 4) - V(pin 3) or a control current that
// enters at pin 4 and leaves at pin 3 through a zero-volt path.
//
// The switch lies between pins 1 and 2; a change-over switch has its common
// pin 2, its first throw pin 1 (closed in state 1) and its second throw the
// last pin (closed in state 0). The position is m_state: 1 closed, 0 open.
// "Steps" is a resistance that moves step by step between Roff and Ron;
// the logic types may run a waveform that their input starts and stops.
//
// Extra variables: x0 the switch current; then the control current of the
// current types (x1) and the second throw's current (x1, or x2 after the
// control current).
//
// Positions change only in CheckZone (control crossings) and CalcNewStep
// (one-shot ends, resistance steps); the state search leaves them alone.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Signal.h"

class CParam;

class CElemCS : public CCmp {
public:
    int m_active = 1;      // "Active": the position (1 closed) when the control is high
    CFormula m_threshold;  // "Threshold", V or A
    CFormula m_hysteresis; // "Hysteresis", V or A
    CFormula m_width;      // "Width" of the one-shot, s
    CFormula m_roff;       // "Roff", Ohm
    CFormula m_ron;        // "Ron", Ohm
    CFormula m_steps;      // "Steps": intermediate steps of the ramp
    int m_slope = 0;       // "Slope": index into m_slope_text
    CFormula m_ramp;       // "Ramp": from the first step to the last, s
    CSignal m_signal;      // the waveform models of the logic types
    int m_ic = 0;          // "IC": initial position
    double m_event = 0;    // end of the one-shot pulse or time of the next step
    int m_step_index = 0;  // k, 0 (Roff) to m_step_count (Ron)
    int m_step_count = 11; // N
    // The one-shot's last control level is m_logic_state.

    static const char* const m_slope_text[];  // "Linear", "Cos", "Log"

    static const SElemType m_elemtype[6];  // S_LCS, S_VCS, S_CCS, S_LCS3, S_VCS3, S_CCS3
    static const SElemModel m_models_lcs[], m_models_vcs[], m_models_ccs[];
    static const SElemModel m_models_lcs3[], m_models_vcs3[], m_models_ccs3[];
    static CParam m_param_vcs_switch[], m_param_vcs_one[], m_param_vcs_steps[];
    static CParam m_param_ccs_switch[], m_param_ccs_one[], m_param_ccs_steps[];
    static CParam m_param_lcs_switch[], m_param_lcs_one[], m_param_lcs_steps[], m_param_lcs_step[],
        m_param_lcs_single[], m_param_lcs_pulse[], m_param_lcs_clock[], m_param_lcs_list[], m_param_lcs_file[];

    explicit CElemCS(const SElemType* type);
    ~CElemCS() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;
    bool GetCmpPicts() override;

    bool IsLogic() const;    // S_LCS, S_LCS3
    bool IsVoltage() const;  // S_VCS, S_VCS3
    bool IsCurrent() const;  // S_CCS, S_CCS3
    bool IsSpdt() const;
    bool IsWaveformModel() const;  // Step, Single, Pulse, Clock, List, File
    // The resistance of the "Steps" model at step index k of N.
    double StepResistance(int k) const;

private:
    void* Member(const char* name);
    // The control value above its threshold; 0 while there is no solution.
    double Control(const CCalc* calc) const;
    double StepSpacing() const;  // Ramp / (N - 1)
    int SecondThrow() const;     // pin index of the second throw
    int SecondThrowVar() const;  // its extra variable
    bool FillMatr(CCalc* calc);
};
