#pragma once
// CElemCode: the C-code component (X_C). Its behaviour is a program in the
// C-like language (CNode.h): input pins are read into variables before each
// evaluation, output pins drive their nodes as ideal function outputs with
// the values the program left in their variables.
//
// Pins come from the component's own custom type: left pins are inputs,
// right, top and bottom pins outputs, except that with bottom pins the last
// pin is the trigger; the program then runs only at its rising edge
// (falling in view 1) and the outputs hold their values as constants.
//
// A program with a top-level main() keeps its top-level variables for the
// whole run (they are declared once at set-up, init() runs once); without
// main every evaluation runs the whole text afresh and only "t" and the pin
// variables persist. The variable table outlives the run, so SaveIC can
// take its values as the initial condition of the next run.

#include "Cmp.h"
#include "Cmps.h"
#include "VarList.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCNode;
class CParam;

class CElemCode : public CCmp, public CCmpVars {
public:
    AnsiString m_code;   // "c_code"; model File loads it at each run start
    AnsiString m_ic;     // "ic": statements restoring saved values
    int m_triggered = 0;
    int m_input_count = 0;
    int m_output_count = 0;
    CVarList m_vars;     // "t", the pin variables, the program's globals
    int m_run_form = 0;  // an ExecuteCCode mode: emList or emMain

    static const SElemType m_elemtype[1];  // X_C
    static const SElemModel m_models[];
    static CParam m_param_code[];
    static CParam m_param_file[];

    explicit CElemCode(const SElemType* type);
    ~CElemCode() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    int GetExtraNode(int i) override;
    AnsiString GetPinName(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool set) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CirTools(SCirTools* tools) override;

    CVarList* GetCmpVars() override { return &m_vars; }

    // Runs the program once at time t; false after reporting an error.
    bool CalculateY(CCalc* calc, double t);

    // The name of input i or output j as the program sees it.
    AnsiString InputName(int i) const;
    AnsiString OutputName(int j) const;
    // Where pin variable p (inputs first) keeps its value; null when none.
    double* Value(int p);

private:
    // A pin's element of its variable, by table index: indices stay right
    // when the table or an array grows, where pointers would dangle.
    struct SLocation {
        int var = -1;
        size_t element = 0;
    };
    std::vector<SLocation> m_values;
    std::unique_ptr<CCNode> m_root;
    std::vector<int> m_extra;  // per output: its solver variable, 0 for none

    bool Prepare(CCalc* calc);
    bool LoadCode(CCalc* calc);
    bool BindPin(CCalc* calc, const AnsiString& name, SLocation& location);
    bool RunIC(CCalc* calc);
    // Reports the solver's run-time error (or a parse error) with its line.
    bool CodeError(CCalc* calc, const AnsiString& text, bool with_line);
    int TriggerLevel(CCalc* calc) const;
    int OutputNode(int j) const { return Node(m_input_count + j); }
    void BuildPicture();
};
