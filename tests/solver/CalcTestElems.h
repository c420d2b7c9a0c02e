#pragma once
// Test-only elements for the solver tests: a resistor, ideal voltage and
// current sources, a capacitor, an ideal output driver and a block that only
// takes extra variables, each stamping through the solver's helpers. A
// CCalcBench builds a document from them and runs the static solution the
// way a run sets it up.

#include "../RunBench.h"
#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "Tran.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace calctest {

enum class EKind { resistor, vsource, isource, capacitor, output, extras };

inline CPin pins_2[2] = {CPin({0, 0}, 0, false), CPin({2, 0}, 2, false)};
inline CPin pins_1[1] = {CPin({0, 0}, 0, true)};
inline const SElemView views_2[] = {{pins_2, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
inline const SElemView views_1[] = {{pins_1, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
inline const TPoint body_2[2] = {{0, 0}, {2, 0}};
inline const SElemModel models_test[] = {
    {"T", mn_R, nullptr, 0, 0, mtV | mtI | mtP, nullptr}, {nullptr, 0, nullptr, 0, 0, 0, nullptr}};

class CTestElem : public CCmp {
public:
    EKind m_kind;
    double m_value;
    int m_extras;
    bool m_constant = true;  // output: stamped as a constant
    int m_pin_type = 1;
    int m_group = 0;  // pin group of every pin in the floating-node check

    static const SElemType* TypeFor(int pins);

    CTestElem(EKind kind, double value, int pins, int extras)
        : CCmp(TypeFor(pins)), m_kind(kind), m_value(value), m_extras(extras)
    {
    }

    int CreateExtraNodes(CCalc*, int first) override
    {
        m_extra_count = m_extras;
        m_first_extra = m_extras > 0 ? first : 0;
        return m_extras;
    }

    int GetCmpPinType(int) override { return m_pin_type; }

    AnsiString GetPinName(int pin) override
    {
        return m_kind == EKind::output ? AnsiString("out") : AnsiString(pin == 0 ? "a" : "b");
    }

    bool CalcFunc(CCalc* calc, int mode, double) override
    {
        if (mode == 14) {
            for (int p = 0; p < m_node_count; ++p)
                m_nodes[static_cast<size_t>(m_node_count + p)] = m_group;
            return true;
        }
        if (mode != 5)
            return true;
        const int a = m_nodes[0];
        const int b = m_node_count > 1 ? m_nodes[1] : 0;
        const int k = m_first_extra;
        if (calc->fill_pass == 0) {
            switch (m_kind) {
            case EKind::resistor:
                return calc->SetR(a, b, m_value) || calc->SetCmpError(this, nullptr);
            case EKind::vsource:
                return calc->SetV(a, b, k, m_value) || calc->SetCmpError(this, nullptr);
            case EKind::isource:
                calc->SetI(a, b, k, m_value);
                return true;
            case EKind::capacitor: {
                // Static: open. AC: admittance j·omega·C. Transient: C·dv/dt.
                if (calc->dynamic == 0)
                    return true;
                const double c = calc->transient ? m_value : calc->omega * m_value;
                calc->AddC(a, a, -c);
                calc->AddC(a, b, c);
                calc->AddC(b, a, c);
                calc->AddC(b, b, -c);
                return true;
            }
            default:
                return true;
            }
        }
        if (m_kind == EKind::output) {
            if (!calc->CheckOut(a, this, 0))
                return false;
            return calc->SetFunction(this, a, k, m_constant, m_value);
        }
        return true;
    }
};

inline SElemType type_test_2{"T_2", 9001, nullptr, 2, body_2, nullptr, views_2, models_test, 1, "T_2", {}, 0};
inline SElemType type_test_1{"T_1", 9002, nullptr, 1, body_2, nullptr, views_1, models_test, 1, "T_1", {}, 0};

inline const SElemType* CTestElem::TypeFor(int pins)
{
    return pins == 1 ? &type_test_1 : &type_test_2;
}

// A document with test elements and the solver's run set-up for a static
// solution. Node numbers are the schematic's (0 ground).
class CCalcBench : public CRunBench {
public:

    CTestElem* Add(const char* name, EKind kind, double value, std::initializer_list<int> nodes)
    {
        const int pins = static_cast<int>(nodes.size());
        int extras = (kind == EKind::vsource || kind == EKind::isource || kind == EKind::output) ? 1 : 0;
        auto* e = new CTestElem(kind, value, pins, extras);
        e->m_name = name;
        int i = 0;
        for (int n : nodes)
            e->m_nodes[static_cast<size_t>(i++)] = n;
        doc->m_cmps->Add(e);
        return e;
    }
    CTestElem* R(const char* name, int a, int b, double r) { return Add(name, EKind::resistor, r, {a, b}); }
    // x_b − x_a = v
    CTestElem* V(const char* name, int a, int b, double v) { return Add(name, EKind::vsource, v, {a, b}); }
    // i flows out of a and into b
    CTestElem* I(const char* name, int a, int b, double i) { return Add(name, EKind::isource, i, {a, b}); }
    CTestElem* Cap(const char* name, int a, int b, double c) { return Add(name, EKind::capacitor, c, {a, b}); }
    CTestElem* Out(const char* name, int n, double v) { return Add(name, EKind::output, v, {n}); }

    double Current(const CCmp* cmp) const { return calc.Y[static_cast<size_t>(cmp->m_first_extra)]; }
};

// A ladder of n sections: a 1 V source at node 1, then R between nodes i and
// i + 1 and R from every node i + 1 to ground.
inline void BuildLadder(CCalcBench& bench, int n, double r, double cap = 0)
{
    static char names[] = "X";
    bench.V(names, 0, 1, 1.0);
    for (int i = 1; i <= n; ++i) {
        bench.R(names, i, i + 1, r);
        bench.R(names, i + 1, 0, r);
        if (cap > 0)
            bench.Cap(names, i + 1, 0, cap);
    }
}

}  // namespace calctest
