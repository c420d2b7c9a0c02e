#pragma once
// CElemLG: the logic generators. Pin 1 is a logic output held at the
// document's low or high level. Y_LG runs freely (a fixed level or a
// waveform); Y_CLG follows a logic input (pin 2), Y_VCLG the voltage
// V(pin 2) - V(pin 3), Y_CCLG the current through a sensing short from
// pin 2 to pin 3 (its extra variable x). The controlled ones act as a gate
// with hysteresis, a one-shot on the rising control, or run their waveform
// while the control is high.
//
// m_state is the gate's or one-shot's level before view 1 inverts it.
// Levels change only in CheckZone (control crossings) and CalcNewStep (the
// one-shot's end); the state search leaves them alone.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Signal.h"

class CParam;

class CElemLG : public CCmp {
public:
    CFormula m_threshold;   // "Threshold", V or A
    CFormula m_hysteresis;  // "Hysteresis", full width, V or A
    CSignal m_signal;       // the waveform; also the one-shot's Width
    int m_ic = 0;           // "IC": the gate's initial output level
    int m_latch = 0;        // one-shot: 1 while the control is seen high
    double m_oneshot_end = 0;

    static const SElemType m_elemtype[4];  // Y_LG, Y_CLG, Y_VCLG, Y_CCLG
    static const SElemModel m_models_lg[], m_models_clg[], m_models_vclg[], m_models_cclg[];
    static CParam m_param_clg_v[], m_param_vclg_v[], m_param_cclg_v[];
    static CParam m_param_clg_one[], m_param_vclg_one[], m_param_cclg_one[];
    static CParam m_param_step[], m_param_single[], m_param_pulse[], m_param_clock[], m_param_list[],
        m_param_file[];

    explicit CElemLG(const SElemType* type);
    ~CElemLG() override;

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

    bool IsWaveformModel() const;  // Step, Single, Pulse, Clock, List, File
    // The level the output shows now: 0 low, 1 high, -1 drives nothing.
    int OutputLevel() const;

private:
    void* Member(const char* name);
    // The control above its threshold; 0 without a solution to read.
    double Control(const CCalc* calc) const;
    bool FillMatr(CCalc* calc);
};
