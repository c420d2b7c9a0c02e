#pragma once
// What the expression evaluator `formula` reads of the world around it.
//
// The evaluator lives at the bottom of the engine, below the document, the
// component list, the solver and the traces. It reaches them only through the
// small abstract classes of this header, which those classes implement:
//
//   CDoc    : public CExprDoc      the document: its component list, its
//                                  solver, the logic levels and the function
//                                  lookup cache (a CFuncList member; the
//                                  document's clear_func_list calls Clear)
//   CCmps   : public CExprCmps     component parameters, components by name,
//                                  variables of Code and DLL components, and
//                                  the formula of a value-or-formula parameter
//   CCalc   : public CExprCircuit  what V, I, P and S read of a running
//                                  circuit: the solution and, for a
//                                  component, its model's trace flags, full
//                                  name, trace nodes, trace data and state
//   CTraces : public CExprTraces   trace measurement values and traces by index
//   CTrace  : public CExprTrace    a trace's data sets, display name and kind
//   CData   : public CExprData     interpolated readings of one data set
//
// So a CDoc*, CCmps*, CCalc* or CTraces* converts to the pointer `formula`
// takes. CTraces::GetAt and CTrace::GetData may return CTrace* and CData*
// (covariant returns). Components and value-or-formula holders travel as the
// opaque pointers CCmp* and CFormula*; the evaluator only compares them and
// hands them back.

#include "AnsiString.h"
#include "VarList.h"

#include <mutex>
#include <string_view>

class CCmp;
class CFormula;

// One entry of the built-in function table: the function id and its name.
struct SFuncName {
    int id;
    const char* name;
};

// The document's function lookup cache: for every name length 0 to 7 up to
// ten entries of the function table that were found before. Evaluations on
// several threads share one document, so every access takes the lock.
class CFuncList {
public:
    static constexpr int kLengths = 8;
    static constexpr int kPerLength = 10;

    // The entry of that name, from the cache or else from the function table
    // (then remembered while its length has room); null when there is none.
    const SFuncName* Lookup(std::string_view name);
    void Clear();
    int Count(int length) const;

private:
    mutable std::mutex m_lock;
    const SFuncName* m_refs[kLengths][kPerLength] = {};
    int m_count[kLengths] = {};
};

// The solver's present solution, for V, I, P and S. In a transient run
// (transient set) values come from y; in the AC analysis V and I take their
// real parts from x and their imaginary parts from x_im, P comes from y.
struct SExprSolution {
    bool transient = true;
    const double* y = nullptr;
    int y_count = 0;
    const double* x = nullptr;
    const double* x_im = nullptr;
    int x_count = 0;  // length of x and of x_im
};

class CExprCircuit {
public:
    virtual SExprSolution ExprSolution() = 0;
    // The trace flags of the component's model: 1 voltage, 2 current,
    // 4 power, 8 state.
    virtual int ExprTraceFlags(CCmp* cmp) = 0;
    virtual AnsiString ExprFullName(CCmp* cmp) = 0;
    // The component's GetTraceNodes and GetTraceData against this solver;
    // kind 0 voltage, 1 current, 2 power.
    virtual bool ExprTraceNodes(CCmp* cmp, int kind, int& node_a, int& node_b, int& extra, double& factor) = 0;
    virtual void ExprTraceData(CCmp* cmp, int kind, double* value, double* value2) = 0;
    // The component's present state number.
    virtual int ExprState(CCmp* cmp) = 0;

protected:
    ~CExprCircuit() = default;
};

class CExprCmps {
public:
    // A component parameter (R1.R, X1.C2.C) or a variable of a Code or DLL
    // component: true with value set.
    virtual bool GetCmpParamValue(const AnsiString& name, SNumber* value) = 0;
    // The component of a dotted name, or null.
    virtual CCmp* GetCmpName(const AnsiString& name) = 0;
    // A variable of a Code or DLL component (component.variable), or null.
    virtual SVar* GetCmpVar(const AnsiString& name) = 0;
    // When the dotted name is a value-or-formula parameter (kind 12): its
    // holder, with its formula text in text (empty for a plain value).
    // Null for every other name.
    virtual CFormula* GetCmpFormula(const AnsiString& name, AnsiString& text) = 0;

protected:
    ~CExprCmps() = default;
};

class CExprData {
public:
    // y at x, interpolated linearly; false outside the data.
    virtual bool GetDataPoint(double x, double* y, bool stepped) = 0;
    // Magnitude and phase (degrees) at f; linear nonzero interpolates
    // linearly, zero in the logarithm. False outside the data.
    virtual bool GetFreqDataPointFormula(double f, double* mag, double* phase, int linear) = 0;
    // The flag of the result set that owns the data: a logarithmic
    // frequency axis.
    virtual bool ExprLogFrequency() = 0;

protected:
    ~CExprData() = default;
};

class CExprTrace {
public:
    // The data set of a stored run (0 the current run), or null.
    virtual CExprData* GetData(int run) = 0;
    virtual AnsiString GetTraceName() = 0;
    // The trace's transient flag: set for transient and DC traces, clear for
    // AC traces.
    virtual bool ExprTransient() = 0;

protected:
    ~CExprTrace() = default;
};

class CExprTraces {
public:
    // left, right, delta and trace.property names; false when the list does
    // not know the name. valid false means the value is not available.
    virtual bool GetValue(const AnsiString& name, double* value, bool* valid) = 0;
    // Null when index is negative or not below the number of traces.
    virtual CExprTrace* GetAt(int index) = 0;

protected:
    ~CExprTraces() = default;
};

class CExprDoc {
public:
    // The document's component list (used when an evaluation names none).
    virtual CExprCmps* ExprCmps() = 0;
    // The document's solver; null when it has none.
    virtual CExprCircuit* ExprCircuit() = 0;
    virtual double ExprLogicLow() = 0;
    virtual double ExprLogicHigh() = 0;
    virtual double ExprLogicThreshold() = 0;
    virtual CFuncList* ExprFuncList() = 0;

protected:
    ~CExprDoc() = default;
};
