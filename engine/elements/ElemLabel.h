#pragma once
// CElemLabel: a net label. Its name names the net its one pin touches;
// labels of one name are one net. Besides naming, a label can drive its net
// with a constant, a waveform or (model IC) a voltage behind a resistance
// during the initial-condition solve.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Signal.h"

class CElemLabel : public CCmp {
public:
    CFormula m_v;       // V of the models V and IC
    CFormula m_r;       // R of the model IC, ohms
    CSignal m_signal;   // the waveform models
    bool m_ic_active = true;

    static SElemType m_elemtype;

    explicit CElemLabel(const SElemType* type);
    ~CElemLabel() override;

    static CCmp* createcmp(const SElemType* type);

    bool IsLabel() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;

    // True for the models driven by m_signal.
    bool IsWaveformModel() const;
};
