#pragma once
// CElemAC: the transfer-function blocks, s-domain (F_S) and z-domain (F_Z).
// The output pin is a driven value equal to the input through H, given by a
// formula, numerator and denominator polynomials of degree 1 to 5, zeros and
// poles with a gain (F_S), or a frequency table or file (F_S).
//
// Transient: F_S polynomials and roots become chains of derivative unknowns
// (x: output derivatives, w: input derivatives) that the solver integrates;
// the formula gives its gain at f = 0, tables and files the gain K, and F_Z
// is a wire. AC: every model stamps H at the analysis frequency.

#include "Cmp.h"
#include "FormulaValue.h"
#include "VarList.h"

class CParam;

class CElemAC : public CCmp {
public:
    static constexpr int kMaxOrder = 5;

    AnsiString m_f = "1";         // "f" of the Function model
    CFormula m_b[kMaxOrder + 1];  // numerator "b0" ... "b5"
    CFormula m_a[kMaxOrder + 1];  // denominator "a0" ... "a5"
    CFormula m_k;                 // "K"
    AnsiString m_roots;           // "Roots": zeros, then poles
    AnsiString m_ic;              // "IC": y, w0 ... w4, x0 ... x4

    // Run state: coefficients by ascending power, the order and the stored
    // values of the output and of both derivative chains.
    int m_n = 0;
    double m_num[kMaxOrder + 1] = {};
    double m_den[kMaxOrder + 1] = {};
    double m_y = 0;
    double m_w[kMaxOrder] = {};
    double m_x[kMaxOrder] = {};

    static const SElemType m_elemtype[2];  // F_S, F_Z
    static const SElemModel m_models_s[], m_models_z[];
    static CParam m_param_f[], m_param_roots[], m_param_table[], m_param_file[];
    static CParam m_param_poly1s[], m_param_poly2s[], m_param_poly3s[], m_param_poly4s[], m_param_poly5s[];
    static CParam m_param_poly1z[], m_param_poly2z[], m_param_poly3z[], m_param_poly4z[], m_param_poly5z[];

    explicit CElemAC(const SElemType* type);
    ~CElemAC() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;

    // Order and coefficients from K and the Roots text; false after
    // reporting through calc.
    bool RootsToPoly(CCalc* calc);
    // F_S with a polynomial or roots model: the one with derivative chains.
    bool HasChains() const;

private:
    void* Member(const char* name);
    bool Stamp(CCalc* calc, double t);
    bool StampAC(CCalc* calc, double f);
};
