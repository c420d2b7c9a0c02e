#pragma once
// CSignal: the time-domain waveform that sources, waveform-driven switches,
// net labels and logic generators embed. The kind is the owner's model
// (Step, Single, Pulse, Clock, Sin, Sweep, Function, List, File); the
// parameters of all kinds are kept side by side and stored in the owner's
// child node "Signal".
//
// Run protocol (the owner's CalcFunc and CalcNewStep call these):
//   run start    CheckSignalParams, CreateSignal (false fails the start),
//                then InitSignal (local start time, set_phase)
//   value modes  FillSignalY: the value at a solver time goes to SetY
//   each point   CalcSignalNewStep: advances the state, proposes the next
//                break time and step limits
//   run end      ClearSignal
// Local time = solver time - m_time_offset.
//
// CSignalSolver is what the waveform needs of the solver; CCalc implements
// it. Error texts and file names come from CCmpSolver (Cmp.h).

#include "AnsiString.h"
#include "Formula.h"
#include "Cmp.h"
#include "FormulaValue.h"
#include "VarList.h"

#include <vector>

class CXMLNode;

class CSignalSolver : public CCmpSolver {
public:
    // Stores the waveform's value into the solver's known vector.
    virtual void SetY(int var, double value) = 0;
    // The solver's `dynamic` flag: 0 while a static solution is built.
    virtual int GetDynamic() = 0;
    // `max_step`: the transient "step" setting.
    virtual double GetMaxStep() = 0;
    // `step_limit`: the largest step allowed now (read by Sweep).
    virtual double GetStepLimit() = 0;
    // The document and the component list holding owner, for Function.
    virtual CExprDoc* GetExprDoc() = 0;
    virtual CExprCmps* GetExprCmps(CCmp* owner) = 0;

protected:
    ~CSignalSolver() = default;
};

struct SSignalSample {
    double t;
    double v;
};

struct SCirTools;

class CSignal {
public:
    CCmp* m_owner = nullptr;

    CFormula m_u0;        // "u0": rest level; offset of Sin and Sweep
    CFormula m_u1;        // "u1": active level; amplitude of Sin and Sweep
    CFormula m_period;    // "p", s
    CFormula m_width;     // "w", s: pulse width from the start of the rise, or sweep length
    CFormula m_step;      // "cw", s: the solver step forced at each Clock tick
    int m_slope = 0;      // "s": index into m_signal_slope_text
    CFormula m_rise;      // "r", s
    CFormula m_fall;      // "f", s
    CFormula m_delay;     // "d", s; infinite: never starts
    CFormula m_phase;     // "ph", degrees
    CFormula m_decay;     // "dec", 1/s
    AnsiString m_function = "10";   // "function", in the variable t
    CFormulaCache m_function_parsed;
    AnsiString m_file;              // "file"
    AnsiString m_list_text = "0,0"; // "list": time, value, time, value ...
    int m_cycle = 0;      // "c": after the last sample repeat (1) or hold (0)
    int m_sweep_type = 0; // "type": index into m_signal_sweep_type_text
    CFormula m_f0;        // "f0", Hz
    CFormula m_f1;        // "f1", Hz

    static const char* const m_signal_slope_text[];       // "Linear", "Cos", "Exp"
    static const char* const m_signal_sweep_type_text[];  // "Linear", "Exp"

    // Run-time state.
    int m_wave_kind = 0;      // the owner's model for this run
    double m_f0_used = 0;     // sweep frequencies rounded to whole cycles
    double m_f1_used = 0;
    bool m_chirp = false;     // Sin in chirp mode (set by the AC methods)
    double m_chirp_f0 = 0, m_chirp_f1 = 0, m_chirp_a0 = 0, m_chirp_a1 = 0;
    double m_chirp_length = 0, m_chirp_start = 0;
    int m_wave_state = 0;     // 0 not started, 1 rising, 2 high, 3 falling, 4 low/ended
    double m_phase_acc = 0;   // accumulated cycles of Sin
    double m_last_time = 0;   // local time of the last evaluation
    double m_cycle_start = 0; // local start of the present pulse or period
    double m_time_offset = 0; // solver time of local time 0
    int m_enabled = 1;
    std::vector<SSignalSample> m_samples;  // List and File
    int m_count = 0;
    int m_index = 0;          // -1 before the table, -2 past its end or unused
    AnsiString m_loaded_file;
    CVarList m_var_list;      // "t" for Function

    CSignal();
    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;
    virtual ~CSignal() = default;

    void ClearSignal();
    // Checks the parameters of the owner's model; every failure is reported.
    bool CheckSignalParams(CSignalSolver* calc);
    // Fixes m_wave_kind and builds the sample table of List and File.
    bool CreateSignal(CSignalSolver* calc);
    int GetSignalState() const;
    // Rewrites the Delay so that a run from 0 continues at local time t.
    void SaveSignalStateToIC(double t);
    // The initial-condition text of a waveform source: "Delay", or with save
    // the Delay that continues the present run's phase, as "Delay=...";
    // without a run (solverTime NaN) the Delay stays.
    AnsiString SaveSignalIC(bool save, double solverTime);
    // The field behind a waveform parameter's name (V1 or I1, V0 or I0,
    // Width, ... Cycle); null for a name of no waveform field.
    void* SignalMember(const char* name);
    // The same in two steps, for tables whose names are looked up once: the
    // index of a name (-1 for none) and the field at an index (null outside).
    static int SignalMemberIndex(const char* name);
    void* SignalMemberAt(int index);
    // The period and initial-condition tools for a source of the model.
    void SignalCirTools(const SCirTools* tools, int model);

    // t is the local start time.
    void InitSignal(CSignalSolver* calc, double t, bool set_phase);
    // t is the solver time; false only when a Function fails.
    bool FillSignalY(CSignalSolver* calc, double t, int var);
    // Writes only the outputs it has something for.
    void CalcSignalNewStep(CSignalSolver* calc, double t, double& next_time, double& step_limit,
                           double& next_step);

    // Reads or writes the child "Signal" by the node's direction; reading
    // leaves members whose attributes are missing as they are. False for a
    // null node or a missing child.
    bool SerializeSignal(CXMLNode* node);

private:
    bool ListFromText(CSignalSolver* calc);
    bool ListFromFile(CSignalSolver* calc);
    int SearchSample(double x);
    double EdgeValue(double tl);
    bool FunctionValue(CSignalSolver* calc, double tl, double& v);
    double SampleValue(double tl);
    void RoundSweep();
    void SweepStep(CSignalSolver* calc, double tl, double& next_time, double& step_limit);
};
