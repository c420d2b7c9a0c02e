#pragma once
// CElemLabel: a net label. Its name names the net its one pin touches;
// labels of one name are one net. Besides naming, a label can drive its net
// with a constant, a waveform or (model IC) a voltage behind a resistance
// during the initial-condition solve.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Signal.h"

class CParam;

class CElemLabel : public CCmp {
public:
    CFormula m_v;       // V of the models V and IC
    CFormula m_r;       // R of the model IC, ohms
    CSignal m_signal;   // the waveform models
    bool m_ic_active = true;

    static SElemType m_elemtype;
    // The waveform models share the voltage source's rows; IC has its own.
    static CParam m_param_ic[];

    explicit CElemLabel(const SElemType* type);
    ~CElemLabel() override;

    static CCmp* createcmp(const SElemType* type);

    bool IsLabel() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool save) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;

    // True for the models driven by m_signal.
    bool IsWaveformModel() const;
    // True when the label holds its net at a value (library input, V or a
    // waveform) rather than only naming or, as IC, pulling it.
    bool Drives() const;

private:
    void* Member(const char* name);
    bool FillMatr(CCalc* calc, double t);
};
