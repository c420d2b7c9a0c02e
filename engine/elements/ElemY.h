#pragma once
// CElemY: the digital elements. Buffer and inverter, two- and three-input
// AND, OR and XOR gates (view 1 inverts), the custom gate with any number of
// inputs, the logical function of its inputs, the D flip-flop, the SR and JK
// triggers and the Schmitt trigger.
//
// Inputs read the logic level of their node against the document's
// threshold (strictly above is 1); outputs are ideal drivers at the
// document's low or high voltage. m_state is the level the output heads
// for; m_q and m_nq are the driven levels of Q and -Q. With the delay models
// a change of state arms a timer and CalcNewStep moves the driven level when
// the run reaches it; a change back before then cancels it.
//
// Pins: the inputs then the output (gates, custom gate); the inputs, the
// output, then the clock (function); D/J, clock, Q, -Q, set, reset, K
// (flip-flops).

#include "Cmp.h"
#include "Formula.h"
#include "FormulaValue.h"
#include "SText.h"
#include "VarList.h"

class CParam;

class CElemY : public CCmp {
public:
    CFormula m_delay;        // "Delay" or "Up", s
    CFormula m_down;         // "Down", s
    CFormula m_hysteresis;   // "Hysteresis", V
    int m_dominance = 0;     // "Dominance": 0 None, 1 Set, 2 Reset
    AnsiString m_f = "b1";   // "f" of the logical function
    CFormulaCache m_f_parsed;
    int m_ic = 0;            // "IC": initial level
    int m_q = 0;
    double m_q_time = -999;  // when Q takes the state; -999 none
    int m_nq_target = 1;
    int m_nq = 1;
    double m_nq_time = -999;
    int m_last_clock = -1;   // -1 while no clock level has been seen
    bool m_clocked = false;  // the logical function has a clock pin
    CVarList m_vars;         // "t" and the inputs of the logical function
    // The custom gate's kind (0 and, 1 or, 2 xor) is m_logic_state.

    static const char* const m_dom_text[];  // "None", "Set", "Reset"

    // Y_1, Y_1_NOT, Y_2_AND, Y_2_NAND, Y_2_OR, Y_2_NOR, Y_2_XOR, Y_2_XNOR,
    // Y_3_AND, Y_3_NAND, Y_3_OR, Y_3_NOR, Y_3_XOR, Y_3_XNOR, Y_CUSTOM,
    // Y_FUNCTION, Y_FF, Y_RS, Y_JK, Y_ST
    static const SElemType m_elemtype[20];
    static const SElemModel m_models[], m_models_function[], m_models_rs[], m_models_st[];
    static CParam m_param[], m_param_delay[], m_param_delay2[], m_param_f[], m_param_f_delay[],
        m_param_f_delay2[], m_param_rs[], m_param_rs_delay[], m_param_rs_delay2[], m_param_st[],
        m_param_st_delay[], m_param_st_delay2[];

    explicit CElemY(const SElemType* type);
    ~CElemY() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    AnsiString GetPinName(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    bool PlusMinusView(int step) override;

    bool IsFlipFlop() const { return m_type_no == tn_Y_FF || m_type_no == tn_Y_RS || m_type_no == tn_Y_JK; }
    int InputCount() const;
    int OutPin() const;

private:
    SText m_dom_choice;

    void* Member(const char* name);
    int Level(const CCalc* calc, int pin) const;
    // Steps 4 and 5 of a new level y for a one-output element.
    void Drive(double t, int y, bool apply, bool& changed);
    bool CheckTrigger(CCalc* calc, bool apply, bool& changed);
    void CheckFlipFlop(CCalc* calc, bool apply, bool& changed);
    bool GateLevel(CCalc* calc, int& y);
    void BuildPicture();
};
