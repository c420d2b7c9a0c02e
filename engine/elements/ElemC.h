#pragma once
// CElemC: the capacitors. The plain capacitor (and its 45-degree drawing)
// has a fixed C or a piecewise-linear characteristic whose segments are
// capacitances integrated into a charge Q(V); the voltage- and
// current-controlled capacitors take C segment by segment from their
// control quantity.
//
// Voltage V = potential(pin 2) - potential(pin 1); the extra variable x0
// carries i = C·dV/dt from pin 2 through the capacitor to pin 1. The
// solver integrates: in transient steps and AC the capacitor stamps
// x0 = C·dV/dt, in static solutions it is a source of its recorded voltage
// (or an open circuit while it has none). The current-controlled capacitor
// senses its control current through a zero-volt path from pin 4 to pin 3
// with the extra variable x1.

#include "Cmp.h"
#include "FormulaValue.h"

class CParam;

class CElemC : public CCmp {
public:
    CFormula m_c;        // "C", farads (model C)
    CFormula m_ic;       // "IC", initial voltage; empty: none
    double m_voltage;    // recorded voltage, kept between phases and runs; NaN: none

    static const SElemType m_elemtype[4];  // C_C, C_VCC, C_CCC, _C_C45
    static const SElemModel m_models_c[];
    static const SElemModel m_models_vcc[];
    static const SElemModel m_models_ccc[];
    static CParam m_param_c[];
    static CParam m_param_pwl[];

    explicit CElemC(const SElemType* type);
    ~CElemC() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool StampKey(CCalc* calc, std::vector<uint64_t>& key) override;
    unsigned RunCalls() const override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CirTools(SCirTools* tools) override;

private:
    bool IsPlain() const;  // C_C or _C_C45
    // C of model C, the present segment's slope of model PWL.
    double Capacitance() const;
    bool FillMatr(CCalc* calc);
    bool CheckIC(CCalc* calc);
};
