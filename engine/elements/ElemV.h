#pragma once
// CElemV: the independent sources. A voltage source holds
// potential(pin 2) - potential(pin 1) at its value; a current source drives
// its value from pin 1 through itself to pin 2. Either gives a constant or a
// waveform (m_signal: Step, Single, Pulse, Clock, Sin, Sweep, Function,
// List, File); its extra variable carries the branch current.
//
// The logic-controlled forms (V_CV, I_CI) have a third pin, a logic input:
// a rising edge on it enables the waveform and restarts it from its local
// time 0, a falling edge puts it back to rest. They alone offer the
// retriggerable One-shot, V1 for Width seconds after each rising edge.
// Plain sources may drive an AC analysis and may be the library's inputs.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Signal.h"

class CParam;

class CElemV : public CCmp {
public:
    CFormula m_v;              // "V" / "I" of the constant model
    CSignal m_signal;          // every other model's waveform
    double m_oneShotEnd = 0;   // end of the running one-shot pulse
    // The one-shot's pulse-running flag is m_state; the last control level
    // seen is m_logic_state.

    static const SElemType m_elemtype[4];  // V_V, V_CV, I_I, I_CI
    static const SElemModel m_models_v[];
    static const SElemModel m_models_cv[];
    static const SElemModel m_models_i[];
    static const SElemModel m_models_ci[];
    static CParam m_param_v[], m_param_v_one[], m_param_v_step[], m_param_v_single[], m_param_v_pulse[],
        m_param_v_clock[], m_param_v_sin[], m_param_v_sweep[], m_param_v_func[];
    static CParam m_param_i[], m_param_i_one[], m_param_i_step[], m_param_i_single[], m_param_i_pulse[],
        m_param_i_clock[], m_param_i_sin[], m_param_i_sweep[], m_param_i_func[];
    static CParam m_param_list[], m_param_file[];

    explicit CElemV(const SElemType* type);
    ~CElemV() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool StampKey(CCalc* calc, std::vector<uint64_t>& key) override;
    unsigned RunCalls() const override;
    AnsiString SaveIC(bool save) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    void CirTools(SCirTools* tools) override;

    bool IsCurrentSource() const;     // I_I, I_CI
    bool IsLogicControlled() const;   // V_CV, I_CI
    bool IsWaveformModel() const;     // the models m_signal gives

private:
    void* Member(const char* name);
    bool FillMatr(CCalc* calc);
    bool StampValue(CCalc* calc, double value);
};
