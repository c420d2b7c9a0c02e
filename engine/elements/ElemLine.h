#pragma once
// CElemLine: the two-port transmission line X_Line. Port 1 is pins 1 and 2
// (u1 = V(pin 1) - V(pin 2)), port 2 pins 3 and 4 (u2 = V(pin 3) - V(pin 4)).
//
// Model Line is the ideal line of delay t0 and impedance z0; model Lossy
// adds a series loss r (Ohm per ns of delay, with the skin-effect corner fr)
// and a shunt loss G (1/Ohm per ns of delay, with the corner fG).
//
// In a transient run each port is the conductance g = 1/z0 in parallel with
// a current source fed by the wave that left the other port t0 earlier
// (the method of characteristics). The extra variables x and x + 1 are the
// outgoing waves w1 = u1/z0 - e1 and w2 = u2/z0 - e2; their rows are signal
// rows whose known values e1 and e2 mode 7 sets: e1 = w2(t - t0),
// e2 = w1(t - t0). The current entering the line at pin 1 is u1/z0 - 2·e1.
// The ideal line keeps w1 and w2 in a delay buffer, the lossy line hands
// them to its sectioned model. In AC the same stamps are completed by the
// transfer between the wave variables (e^(-jωt0), or e^(-γ) of the lossy
// line). The static solution uses the initial-condition stamps (VIC, IIC).
//
// Degenerate ideal lines (m_case): 1 z0 <= 0 shorts both ports, 2 an
// infinite z0 opens them, 3 t0 <= 0 is a line of zero length, 4 an infinite
// t0 ends each port in z0.

#include "Cmp.h"
#include "Delay.h"
#include "FormulaValue.h"

#include <memory>

class CParam;

class CElemLine : public CCmp {
public:
    std::unique_ptr<CDelay> m_history;  // w1 and w2 of the ideal line
    CFormula m_t0;   // "t0", s; attribute "t"
    CFormula m_z0;   // "z0", Ohm; attribute "z"
    CFormula m_vic;  // "VIC", initial port voltage; empty: not given
    CFormula m_iic;  // "IIC", initial line current; empty: not given
    std::unique_ptr<CLossyLine> m_lossy;
    CFormula m_rs;   // "r", Ohm/ns; attribute "r"
    CFormula m_gp;   // "G", 1/Ohm/ns; attribute "g"
    CFormula m_fr;   // "fr", MHz; attribute "rf"
    CFormula m_fg;   // "fG", MHz; attribute "gf"
    bool m_ic_pending = false;
    int m_case = 0;

    static const SElemType m_elemtype[1];  // X_Line
    static const SElemModel m_models_Line[];
    static CParam m_param_line[];
    static CParam m_param_lossy[];

    explicit CElemLine(const SElemType* type);
    ~CElemLine() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& next_step) override;

    // The transfer e^(-γ) between the wave variables of the lossy line at
    // the angular frequency omega, as the AC stamps enter it: B = -E·cos β,
    // C = E·sin β.
    void LossyTransfer(double omega, double& b, double& c) const;

private:
    bool FillMatr(CCalc* calc);
    void PortStamps(CCalc* calc);
    void ICStamps(CCalc* calc);
    void Transfer(CCalc* calc, double b, double c);
};
