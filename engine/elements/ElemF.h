#pragma once
// CElemF: the signal function blocks. One- and two-input blocks (F_1, F_2),
// their clocked sample-and-hold forms (F_1C, F_2C), the custom function with
// pins of the user's choosing (F_CUSTOM) and the bus that packs logic inputs
// into a number (Y_BUS). The output is a driven value computed from the
// inputs by the model's function; an unclocked block recomputes it before
// every step, a clocked one at the active edge of its clock (view 0 rising,
// view 1 falling) and holds it. In AC an unclocked block is a linear source
// whose gains are the function's partial derivatives at the operating point.
//
// Pins: the inputs, the output, then the clock of a clocked block.

#include "Cmp.h"
#include "Formula.h"
#include "FormulaValue.h"
#include "SText.h"
#include "VarList.h"

#include <vector>

class CParam;

class CElemF : public CCmp {
public:
    AnsiString m_f = "x";   // "f", attribute "func"
    CFormulaCache m_f_parsed;  // m_f as scanned, evaluated at every step
    CFormula m_k;           // "K"
    CFormula m_res;         // "resolution", attribute "res"
    CFormula m_pow;         // "power", attribute "pow"
    CFormula m_max;         // "Max"
    CFormula m_min;         // "Min"
    CFormula m_ic;          // "IC", attribute "func_ic"
    AnsiString m_x = "0";   // "X" of the two-input table
    AnsiString m_y = "0";   // "Y" of the two-input table
    int m_format = 0;       // "Format" of the bus: 0 unsigned, 1 signed
    CVarList m_vars;        // "t" and the inputs, by pin order
    bool m_clocked = false;
    double m_yout = 0;
    // Table data: (x, y) pairs for one input; X, Y, then the rows of Table
    // for two inputs.
    std::vector<double> m_data;
    int m_rows = 0;
    int m_nx = 0;
    int m_ny = 0;
    std::vector<double> m_g;  // AC gains, one per input

    static const SElemType m_elemtype[6];  // F_1, F_1C, F_2, F_2C, F_CUSTOM, Y_BUS
    static const SElemModel m_models_1[], m_models_2[], m_models_custom[], m_models_bus[];
    static CParam m_param_f1[], m_param_f2[], m_param_pow[], m_param[], m_param_int[], m_param_lim[],
        m_param_gtlt[], m_param_table[], m_param_table_2[], m_param_bus[];
    static const char* const m_f_bus_format_text[];

    explicit CElemF(const SElemType* type);
    ~CElemF() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;

    // y_out from the present input values; false only when the function
    // formula fails.
    bool CalculateY(CCalc* calc, double t);

    int InputCount() const;
    int OutPin() const { return InputCount(); }
    int ClockPin() const { return InputCount() + 1; }
    bool IsTwoInput() const { return m_type_no == tn_F_2 || m_type_no == tn_F_2C; }

private:
    SText m_format_choice;
    std::vector<double> m_in;  // the input values of one evaluation

    void* Member(const char* name);
    bool Evaluate(CCalc* calc, double t, const double* in, double& y);
    double Input(const CCalc* calc, int k) const;
    bool InitTable(CCalc* calc);
    double Table1(double x, double* slope) const;
    double Table2(double x, double y, double* gx, double* gy) const;
    bool Linearize(CCalc* calc);
    void BuildPicture();
};
