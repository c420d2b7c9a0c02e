#pragma once
// CElemZ: the general two-pin impedance Z(s). It is a formula of f, w, s
// and p; a ratio of polynomials in s of order 1 to 5; gain, zeros and
// poles; or a table of magnitude and phase over frequency, typed in or read
// from a file. In AC it is stamped as Z(j·2πf). In a transient run the
// polynomial and root forms become a chain of extra variables holding the
// time derivatives of V and I, so that Σ a_k·V^(k) = Σ b_k·I^(k) holds at
// every step; the formula form takes its value at f = 0 and the table forms
// are the resistance R.
//
// Variables: x carries I (SetShort(N1, N2, x, 0)); in a transient run
// x+1 .. x+N are dV/dt .. d^NV/dt^N and x+N+1 .. x+2N dI/dt .. d^NI/dt^N.

#include "Cmp.h"
#include "Formula.h"
#include "FormulaValue.h"
#include "VarList.h"

class CParam;

class CElemZ : public CCmp {
public:
    AnsiString m_func;    // "z" of model Function
    CFormulaCache m_func_parsed;
    CFormula m_b[6];      // numerator coefficients b0 .. b5
    CFormula m_a[6];      // denominator coefficients a0 .. a5
    CFormula m_k;         // "Z", the gain of model Roots
    AnsiString m_roots;   // "Roots": zero count, zeros, pole count, poles
    CFormula m_r;         // "R" of the table forms outside AC
    AnsiString m_icText;  // "IC": the ten states as a comma list

    // Run time.
    int m_order = 0;
    double m_num[6] = {};
    double m_den[6] = {};
    // Entries 1 .. 5 (indices 0 .. 4) the current derivatives, 6 .. 10 the
    // voltage derivatives.
    double m_icState[10] = {};

    static const SElemType m_elemtype[1];  // Z_Z
    static const SElemModel m_models_z[];
    static CParam m_param_z[];
    static CParam m_param_poly1s[];
    static CParam m_param_poly2s[];
    static CParam m_param_poly3s[];
    static CParam m_param_poly4s[];
    static CParam m_param_poly5s[];
    static CParam m_param_roots[];
    static CParam m_param_table[];
    static CParam m_param_file[];

    explicit CElemZ(const SElemType* type);
    ~CElemZ() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool save) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;

    // m_num, m_den and m_order from the gain and the Roots text.
    bool RootsToPoly(CCalc* calc);

private:
    CVarList m_vars;  // f, w, s, p of the formula

    bool IsPolyOrRoots() const;
    bool FillMatr(CCalc* calc, double t);
    void StampZ(CCalc* calc, double re, double im);
};
