#pragma once
// CElemSH: the sample-and-hold (views 0, 1) and track-and-hold (views 2, 3)
// with input N1, output N2 driven against ground and logic control N3,
// active high in the even views and low in the odd ones. The sample-and-
// hold takes the input when the control becomes active, the track-and-hold
// follows it while active and keeps the value at the end. Samples are taken
// only by CheckZone; m_logic_state keeps the effective control level.
//
// Transient: the output is the constant m_y (or the input while tracking,
// or while no value is held yet). AC with a control driven by a periodic
// source of period T: V(N2) = e^(-jwT) V(N1), a delay of one clock period.
// x is the output current.

#include "Cmp.h"
#include "FormulaValue.h"

class CParam;

class CElemSH : public CCmp {
public:
    CFormula m_ic;   // "IC", attribute "ic": the held value at the start of a run
    double m_y = 0;  // held output; NaN: none

    static const SElemType m_elemtype[1];  // X_SH
    static const SElemModel m_models_sh[];
    static CParam m_param[];

    explicit CElemSH(const SElemType* type);
    ~CElemSH() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;

    // The clock period of the source that drives the control node; 0 when
    // none is found.
    double ClockPeriod(const CCalc* calc) const;

private:
    bool Tracks() const { return m_view >= 2; }
    // The control's logic level in the present solution, inverted in the
    // odd views.
    int ControlLevel(const CCalc* calc) const;
    bool FillMatr(CCalc* calc);
};
