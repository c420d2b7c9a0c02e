#pragma once
// CElemW: ideal magnetic coupling. A winding (W_W) couples its pin pair to
// a magnetic node (pin 2) whose potential is the volts per turn; the
// transformers (W_T2, W_T3 with a centre-tapped secondary, W_CUSTOM with
// the user's windings) hold one such core quantity as an extra variable.
// Every winding's voltage is its turns times the core quantity, and the
// windings' ampere-turns sum to zero on the core.

#include "Cmp.h"
#include "FormulaValue.h"
#include "Param.h"

#include <vector>

class CElemW : public CCmp {
public:
    CFormula m_n;        // "n" of W_W, "n1" of the transformers, attribute "w"
    CFormula m_n2;       // "n2", attribute "w1"
    int m_windings = 0;  // W_CUSTOM: windings, pins 2i and 2i + 1 each

    // W_CUSTOM's own table "n1" .. "nk" and the terminating row; the names
    // and values live beside it, in the same order.
    std::vector<CParam> m_custom_params;
    std::vector<AnsiString> m_custom_names;
    std::vector<CFormula> m_custom_formulas;

    static const SElemType m_elemtype[4];  // W_W, W_T2, W_T3, W_CUSTOM
    static const SElemModel m_models_w[], m_models_T2[], m_models_T3[], m_models_custom[];
    static CParam m_param_w[], m_param_t[];

    explicit CElemW(const SElemType* type);
    ~CElemW() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;

private:
    void BuildCustomParams(int n);
    void BuildCustomPicture();
    // One winding of turns between a and b, current in var, on the core.
    static void StampWinding(CCalc* calc, int a, int b, int var, int core, double turns);
    bool FillMatr(CCalc* calc);
};
