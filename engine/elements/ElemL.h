#pragma once
// CElemL: the inductors. The plain inductor (and its 45-degree drawing) has
// a fixed L or a piecewise-linear characteristic whose segments are the
// inductances of a continuous flux-versus-current curve; the voltage- and
// current-controlled inductors take L segment by segment from their control
// quantity; "L_CL" is a pair of coupled windings; "L_CUSTOM" has any number
// of windings, with pins, symbol and parameter list built from the
// component's own custom element type.
//
// A winding's voltage is potential(second pin) - potential(first pin) and
// its current, one extra variable per winding, flows through it from the
// second pin to the first, so V = L·dI/dt; coupled windings add the mutual
// terms K·sqrt(Lj·Lk) to the derivative matrix. Each winding keeps its
// current between steps: in static solutions a winding with a known current
// is a current source of it, one without is a short.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Param.h"

#include <vector>

class CElemL : public CCmp {
public:
    CFormula m_l;        // "L" (L1 of L_CL), henries
    CFormula m_ic;       // "IC" (IC1), amperes; empty: none
    double m_i;          // present current of winding 1; NaN: none known
    CFormula m_l2;       // "L2" of L_CL
    CFormula m_ic2;      // "IC2" of L_CL
    CFormula m_k;        // "K12" of L_CL
    double m_i2;         // present current of winding 2 of L_CL
    int m_windings = 0;  // winding count of L_CUSTOM

    // L_CUSTOM's own parameter table: L1..Ln, the couplings K12, K13 .. K1n,
    // K23 .. K(n-1)n, IC1..ICn, then the terminating row. The names live in
    // m_custom_names and the values in m_custom_formulas, in the same order.
    std::vector<CParam> m_custom_params;
    std::vector<AnsiString> m_custom_names;
    std::vector<CFormula> m_custom_formulas;
    std::vector<double> m_custom_currents;

    // L_L, L_VCL, L_CCL, L_CL, L_CUSTOM, _L_L45
    static const SElemType m_elemtype[6];
    static const SElemModel m_models_l[];
    static const SElemModel m_models_vcl[];
    static const SElemModel m_models_ccl[];
    static const SElemModel m_models_CL[];
    static const SElemModel m_models_custom[];
    static CParam m_param_L[];
    static CParam m_param_pwl[];
    static CParam m_param_cl[];

    explicit CElemL(const SElemType* type);
    ~CElemL() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool StampKey(CCalc* calc, std::vector<uint64_t>& key) override;
    unsigned RunCalls() const override;
    AnsiString SaveIC(bool set) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CirTools(SCirTools* tools) override;

private:
    bool IsPlain() const;       // L_L or _L_L45
    bool IsControlled() const;  // L_VCL or L_CCL
    // Windings: L_CL two, L_CUSTOM m_windings, every other type one.
    int WindingCount() const;
    double& Current(int w);
    CFormula& InitialCurrent(int w);
    const char* InitialCurrentName(int w) const;
    // The winding's inductance formula (L_L, L_CL, L_CUSTOM).
    CFormula& Inductance(int w);
    // The winding's first and second node; a dotted custom winding is
    // reversed.
    void WindingNodes(int w, int& a, int& b) const;
    // L of model L, the present segment's value of model PWL.
    double SingleInductance() const;
    // Index of the coupling of custom windings j < k in m_custom_formulas.
    int CouplingIndex(int j, int k) const;
    double Mutual(int j, int k) const;
    void BuildCustomArrays(int n);
    void BuildCustomPicture();
    bool FillMatr(CCalc* calc);
    bool CheckIC(CCalc* calc);
};
