/*
 * Serves values from memory behind the evaluator's interfaces: a test fills public fields and
 * maps, and the evaluator pulls from them through virtual calls. FakeDoc leads to the component
 * list and the circuit by plain pointers, while FakeTraces and FakeData answer for traces and
 * their samples. FakeCmps folds names to lower case on storing and on lookup; keys of
 * FakeTraces::values must already be lower case. Components, traces and sample sets are borrowed,
 * so the test must keep them alive, but FakeCmps owns its variables and formulas.
 */
#pragma once
// Stand-ins for the document, component list, solver and traces that the
// evaluator reads through the interfaces of FormulaContext.h.

#include "Formula.h"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Named apart, so that other tests of the same program may have fakes of
// their own.
namespace formula_test {

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// and a non-ASCII char can be negative.
inline std::string lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// A component as V, I, P and S see it; handed around as an opaque CCmp*.
struct FakeComponent {
    std::string full_name;
    int flags = 15;
    int state = 0;
    bool has_nodes = true;  // false: the value comes from the trace data
    // ExprTraceNodes copies these out. The voltage is expected as solution entry b minus entry a,
    // and a non-zero extra names the entry that holds the current.
    int a = 0, b = 0, extra = 0;
    double factor = 0;
    double data = 0, data2 = 0;
};

// No CCmp exists at this address, so the pointer is good only for comparing and for turning back
// with from_cmp.
inline CCmp* as_cmp(FakeComponent* c)
{
    return reinterpret_cast<CCmp*>(c);
}

inline FakeComponent* from_cmp(CCmp* c)
{
    return reinterpret_cast<FakeComponent*>(c);
}

// A value-or-formula holder; only its identity and formula text matter.
struct FakeFormula {
    std::string text;
};

inline CFormula* as_formula(FakeFormula* f)
{
    return reinterpret_cast<CFormula*>(f);
}

class FakeCmps : public CExprCmps {
public:
    void AddParam(const std::string& name, SNumber v) { m_params[lower(name)] = v; }
    void AddComponent(const std::string& name, FakeComponent* c) { m_components[lower(name)] = c; }
    SVar* AddVar(const std::string& name, int kind, int size)
    {
        // Each variable in its own table, so that pointers stay valid.
        m_tables.push_back(std::make_unique<CVarList>());
        SVar* v = m_tables.back()->AddVar(name.c_str(), kind, size);
        m_vars[lower(name)] = v;
        return v;
    }
    FakeFormula* AddFormula(const std::string& name, const std::string& text)
    {
        // Held by unique_ptr so that growth of the vector moves just the pointers: an address
        // returned earlier, which serves as the formula's identity, stays valid.
        m_formulas.push_back(std::make_unique<FakeFormula>(FakeFormula{text}));
        m_formula_names[lower(name)] = m_formulas.back().get();
        return m_formulas.back().get();
    }

    // A parameter hides a variable of the same name, and a variable answers with its first
    // element. On false, value is left as it was.
    bool GetCmpParamValue(const AnsiString& name, SNumber* value) override
    {
        const std::string key = lower(name.str());
        if (auto it = m_params.find(key); it != m_params.end()) {
            *value = it->second;
            return true;
        }
        if (auto it = m_vars.find(key); it != m_vars.end()) {
            *value = it->second->elements[0];
            return true;
        }
        return false;
    }
    CCmp* GetCmpName(const AnsiString& name) override
    {
        auto it = m_components.find(lower(name.str()));
        return it == m_components.end() ? nullptr : as_cmp(it->second);
    }
    SVar* GetCmpVar(const AnsiString& name) override
    {
        auto it = m_vars.find(lower(name.str()));
        return it == m_vars.end() ? nullptr : it->second;
    }
    CFormula* GetCmpFormula(const AnsiString& name, AnsiString& text) override
    {
        ++formula_lookups;
        auto it = m_formula_names.find(lower(name.str()));
        if (it == m_formula_names.end())
            return nullptr;
        text = AnsiString(it->second->text);
        return as_formula(it->second);
    }

    int formula_lookups = 0;

private:
    std::map<std::string, SNumber> m_params;
    std::map<std::string, FakeComponent*> m_components;
    std::map<std::string, SVar*> m_vars;
    std::vector<std::unique_ptr<CVarList>> m_tables;
    std::map<std::string, FakeFormula*> m_formula_names;
    std::vector<std::unique_ptr<FakeFormula>> m_formulas;
};

class FakeCircuit : public CExprCircuit {
public:
    bool transient = true;
    std::vector<double> y, x, x_im;

    // The pointers reach into the vectors, so a solution goes stale once the test resizes or
    // reassigns one of them.
    SExprSolution ExprSolution() override
    {
        SExprSolution s;
        s.transient = transient;
        s.y = y.data();
        s.y_count = static_cast<int>(y.size());
        s.x = x.data();
        s.x_im = x_im.data();
        // One count serves both parts, so the shorter one decides: 4 real and 3 imaginary entries
        // give 3, which lies within both arrays.
        s.x_count = static_cast<int>(x.size() < x_im.size() ? x.size() : x_im.size());
        return s;
    }
    int ExprTraceFlags(CCmp* cmp) override { return from_cmp(cmp)->flags; }
    AnsiString ExprFullName(CCmp* cmp) override { return AnsiString(from_cmp(cmp)->full_name); }
    // The unnamed int is ignored, so whichever trace is asked for gets the same nodes. False
    // leaves the outputs unset.
    bool ExprTraceNodes(CCmp* cmp, int, int& a, int& b, int& extra, double& factor) override
    {
        const FakeComponent* c = from_cmp(cmp);
        if (!c->has_nodes)
            return false;
        a = c->a;
        b = c->b;
        extra = c->extra;
        factor = c->factor;
        return true;
    }
    void ExprTraceData(CCmp* cmp, int, double* value, double* value2) override
    {
        *value = from_cmp(cmp)->data;
        if (value2)
            *value2 = from_cmp(cmp)->data2;
    }
    int ExprState(CCmp* cmp) override { return from_cmp(cmp)->state; }
};

class FakeDoc : public CExprDoc {
public:
    CExprCmps* cmps = nullptr;
    CExprCircuit* circuit = nullptr;
    double low = 0, high = 5, threshold = 2.5;
    CFuncList funcs;

    CExprCmps* ExprCmps() override { return cmps; }
    CExprCircuit* ExprCircuit() override { return circuit; }
    double ExprLogicLow() override { return low; }
    double ExprLogicHigh() override { return high; }
    double ExprLogicThreshold() override { return threshold; }
    CFuncList* ExprFuncList() override { return &funcs; }
};

// Samples (x, y) or (f, magnitude, phase), read by linear interpolation.
class FakeData : public CExprData {
public:
    // xs must ascend, and ys and phases need an entry for each x, as interpolate indexes them by
    // position in xs.
    std::vector<double> xs, ys, phases;
    bool log_frequency = false;
    int last_linear = -1;

    bool GetDataPoint(double x, double* y, bool) override { return interpolate(ys, x, y); }
    bool GetFreqDataPointFormula(double f, double* mag, double* phase, int linear) override
    {
        last_linear = linear;
        // When f is out of range, && stops at the magnitude: mag becomes NAN and phase keeps its
        // old value.
        return interpolate(ys, f, mag) && interpolate(phases, f, phase);
    }
    bool ExprLogFrequency() override { return log_frequency; }

private:
    // Finds the first segment that holds x, both ends included, and goes along it by proportion:
    // xs {0, 10}, v {0, 5} and x = 4 give 0 + 5 * 4 / 10 = 2. Outside the samples, or with fewer
    // than two of them, the result is NAN and false.
    bool interpolate(const std::vector<double>& v, double x, double* out)
    {
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            if (x >= xs[i] && x <= xs[i + 1]) {
                *out = v[i] + (v[i + 1] - v[i]) * (x - xs[i]) / (xs[i + 1] - xs[i]);
                return true;
            }
        *out = NAN;
        return false;
    }
};

class FakeTrace : public CExprTrace {
public:
    std::string name;
    bool transient = true;
    std::map<int, FakeData*> runs;

    CExprData* GetData(int run) override
    {
        auto it = runs.find(run);
        return it == runs.end() ? nullptr : it->second;
    }
    AnsiString GetTraceName() override { return AnsiString(name); }
    bool ExprTransient() override { return transient; }
};

class FakeTraces : public CExprTraces {
public:
    struct Value {
        double v;
        bool valid;
    };
    std::map<std::string, Value> values;  // lower-case names
    std::vector<FakeTrace*> traces;
    // throw_std wins if both are set. The int thrown for throw_other is no std::exception, so a
    // handler for that class lets it pass.
    bool throw_std = false, throw_other = false;

    bool GetValue(const AnsiString& name, double* value, bool* valid) override
    {
        if (throw_std)
            throw std::runtime_error("trace list failed");
        if (throw_other)
            throw 42;
        auto it = values.find(lower(name.str()));
        // False means an unknown name and leaves both outputs alone; a known name whose value is
        // not valid still returns true.
        if (it == values.end())
            return false;
        *value = it->second.v;
        *valid = it->second.valid;
        return true;
    }
    CExprTrace* GetAt(int index) override
    {
        return index >= 0 && index < static_cast<int>(traces.size()) ? traces[static_cast<size_t>(index)] : nullptr;
    }
};

}  // namespace formula_test
