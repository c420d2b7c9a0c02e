#pragma once
// Helpers of the capacitor and inductor tests: a registry of their records
// (with a resistor and the sources to build circuits around them), a
// document on that registry whose solver is set up as a run starts, and a
// check of every matrix cell a stamp wrote.

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "ElemC.h"
#include "ElemL.h"
#include "ElemR.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cltest {

inline const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemC::m_elemtype[0], &CElemC::m_elemtype[1], &CElemC::m_elemtype[2], &CElemC::m_elemtype[3],
        &CElemL::m_elemtype[0], &CElemL::m_elemtype[1], &CElemL::m_elemtype[2], &CElemL::m_elemtype[3],
        &CElemL::m_elemtype[4], &CElemL::m_elemtype[5], &CElemR::m_elemtype[0], &CElemV::m_elemtype[0],
        &CElemV::m_elemtype[2], nullptr};
    static const CElemSet set(records);
    return set;
}

// A component of the type, not in any list; custom types get their own
// type as the editor gives a new component.
template <class T>
std::unique_ptr<T> make(const char* type_id, const char* name = "X1")
{
    CCmp* cmp = registry().NewCmp(type_id, nullptr);
    EXPECT_NE(cmp, nullptr) << type_id;
    T* t = dynamic_cast<T*>(cmp);
    if (!t) {
        delete cmp;
        return nullptr;
    }
    t->m_name = name;
    t->CreateCustom();
    t->UpdateCustom();
    return std::unique_ptr<T>(t);
}

// A type record's fields as the registry lists it.
struct STypeRow {
    const char* id;
    int number;
    int pins;
    const char* descr;
    int help;
    int mirror;
    const char* models;  // names in order
};

inline void ExpectTypeRow(const SElemType& t, const STypeRow& row)
{
    EXPECT_STREQ(t.id, row.id);
    EXPECT_EQ(t.number, row.number) << row.id;
    EXPECT_EQ(t.pin_count, row.pins) << row.id;
    EXPECT_STREQ(t.descr, row.descr);
    EXPECT_EQ(t.help, row.help) << row.id;
    EXPECT_EQ(t.mirror, row.mirror) << row.id;
    EXPECT_EQ(t.createcmp, registry().GetElemType(row.id)->createcmp) << row.id;
    EXPECT_EQ(elemtest::model_names(t.models), row.models) << row.id;
    EXPECT_EQ(registry().GetElemType(row.id), &t);
}

// One model record.
struct SModelRow {
    const SElemModel* table;
    int index;
    const char* name;
    int number;
    int main;
    int extra;
    int traces;
    const char* params;  // "name:kind:unit" rows
};

inline void ExpectModelRow(const SModelRow& row)
{
    const SElemModel& m = row.table[row.index];
    EXPECT_STREQ(m.name, row.name);
    EXPECT_EQ(m.number, row.number) << row.name;
    EXPECT_EQ(m.main_param, row.main) << row.name;
    EXPECT_EQ(m.extra, row.extra) << row.name;
    EXPECT_EQ(m.trace_flags, row.traces) << row.name;
    EXPECT_EQ(elemtest::param_rows(m.params), row.params) << row.name;
}

// The four captions of a characteristic, joined by "|".
inline std::string captions(const CPWL& p)
{
    return (p.m_x_caption + "|" + p.m_value_caption + "|" + p.m_func_caption + "|" + p.m_int_caption).str();
}

// A custom inductor's type with three windings: the left pair and two
// pairs on the right.
inline void three_windings(CCustomElemType& t)
{
    t.m_h = 4;
    t.m_right[0] = 15;
}

// Writes the component's node and reads it into a new component of its type.
template <class T>
std::unique_ptr<T> round_trip(CCmp& cmp, bool with_ic = true)
{
    CCmp* fresh = registry().NewCmp(cmp.m_type->id, nullptr);
    T* t = dynamic_cast<T*>(fresh);
    if (!t) {
        ADD_FAILURE() << cmp.m_type->id;
        delete fresh;
        return nullptr;
    }
    elemtest::xml_copy(cmp, *t, with_ic);
    return std::unique_ptr<T>(t);
}

// The attribute names of the component's written node, in order.
inline std::string attribute_names(CCmp& cmp, bool with_ic = true)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(cmp.SerializeCmp(&node, false, with_ic));
    return elemtest::attribute_names(node);
}

// The text of the "Cmps" node of a schematic file in tests/data.
inline std::string cmps_text_of(const std::string& name)
{
    CXMLNode root("ZQ9");
    EXPECT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/" + name).c_str())) << name;
    CXMLNode* doc = root.GetNode("Doc", 0);
    CXMLNode* cir = doc ? doc->GetNode("Cir", 0) : nullptr;
    CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
    AnsiString text;
    if (cmps)
        cmps->WriteToString(text);
    EXPECT_FALSE(text.IsEmpty()) << name;
    return text.str();
}

// A component list on the test registry read from that text; the text it
// writes back goes to written.
inline std::unique_ptr<CDoc> doc_of(const std::string& cmps_text, std::string& written)
{
    auto doc = std::make_unique<CDoc>();
    doc->m_cmps->m_elemset = &registry();
    CXMLNode node;
    EXPECT_GT(node.ExecuteNode(cmps_text, 1), 0);
    EXPECT_TRUE(doc->m_cmps->SerializeCmps(&node));
    EXPECT_EQ(node.GetNodeError(), AnsiString());
    CXMLNode out("Cmps");
    EXPECT_TRUE(doc->m_cmps->SerializeCmps(&out));
    AnsiString text;
    out.WriteToString(text);
    written = text.str();
    return doc;
}

// Symbolic matrix indices: the component's pins and extra variables,
// resolved after numbering.
enum ESym { N1 = -1, N2 = -2, N3 = -3, N4 = -4, N5 = -5, N6 = -6, X0 = -10, X1 = -11, X2 = -12 };

struct SCell {
    char matrix;  // 'B', 'C' or 'U' (j unused)
    int i;
    int j;
    double v;
};

// A document on the test registry; the solver is set up as a run does it.
class CBench {
public:
    std::unique_ptr<CDoc> doc = std::make_unique<CDoc>();
    CCalc& calc = *doc->m_calc;

    CBench() { doc->m_cmps->m_elemset = &registry(); }

    // Custom types get their own type, shaped by shape when given.
    template <class T = CCmp>
    T* Add(const char* type_id, const char* name, std::initializer_list<int> nodes,
           const std::function<void(CCustomElemType&)>& shape = nullptr)
    {
        CCmp* cmp = registry().NewCmp(type_id, doc->m_cmps);
        EXPECT_NE(cmp, nullptr) << type_id;
        if (!cmp)
            return nullptr;
        cmp->m_name = name;
        cmp->CreateCustom();
        if (shape && cmp->m_custom)
            shape(*cmp->m_custom);
        cmp->UpdateCustom();
        EXPECT_EQ(static_cast<size_t>(cmp->m_node_count), nodes.size()) << type_id;
        size_t i = 0;
        for (int n : nodes)
            if (i < static_cast<size_t>(cmp->m_node_count))
                cmp->m_nodes[i++] = n;
        doc->m_cmps->Add(cmp);
        return dynamic_cast<T*>(cmp);
    }

    // Checks, characteristics and mode 0 of every component, then numbering
    // and matrices. The characteristics are parsed here, as the run set-up
    // of the transient step will.
    bool Build(bool tran = true)
    {
        calc.InitCalc(tran);
        for (int i = 0; i < doc->m_cmps->GetCount(); ++i) {
            CCmp* cmp = doc->m_cmps->GetAt(i);
            cmp->m_list = doc->m_cmps;
            calc.run_list.push_back(cmp);
            if (!cmp->CheckParams(&calc))
                return false;
            if (cmp->m_model == mn_PWL && !cmp->m_pwl.InitPWL(&calc))
                return false;
            if (!cmp->CalcFunc(&calc, 0, 0))
                return false;
            cmp->m_last_model = cmp->m_model;
        }
        return calc.CreateMatr();
    }
    bool Static() { return Build() && calc.calc_stat(); }

    // The AC driver's set-up: numbering, matrices and the linearisation.
    bool LinearizeAC()
    {
        calc.InitCalc(false);
        calc.ResetTimeout();
        calc.node_counter = 0;
        if (!calc.InitCmps(doc->m_cmps))
            return false;
        calc.NodeChange();
        return calc.CreateMatr() && calc.Linearize();
    }

    // One matrix build of the given kind: static, transient or AC at omega.
    bool Stamp(int dynamic, double omega = 0)
    {
        calc.dynamic = dynamic;
        calc.omega = omega;
        return calc.FillMatr();
    }

    double Volt(const CCmp* cmp, int pin) const
    {
        return calc.Y[static_cast<size_t>(cmp->m_nodes[static_cast<size_t>(pin)])];
    }
    double Extra(const CCmp* cmp, int i = 0) const
    {
        return calc.Y[static_cast<size_t>(cmp->m_first_extra + i)];
    }
    std::string Error() const { return calc.error.str(); }
    void SetY(int index, double v) { calc.Y[static_cast<size_t>(index)] = v; }

    static int Resolve(const CCmp* cmp, int sym)
    {
        if (sym >= 0)
            return sym;
        if (sym > X0)
            return cmp->m_nodes[static_cast<size_t>(-sym - 1)];
        return cmp->m_first_extra + (X0 - sym);
    }

    // Every cell of B, C and U against the expected ones (all others 0).
    // Stamps are the parameters or a single product of them, so a relative
    // 1e-15 only allows for that one rounding.
    void ExpectCells(const CCmp* cmp, const std::vector<SCell>& cells) const
    {
        std::map<std::pair<int, int>, double> want[3];
        for (const SCell& c : cells) {
            const int m = c.matrix == 'B' ? 0 : c.matrix == 'C' ? 1 : 2;
            want[m][{Resolve(cmp, c.i), c.matrix == 'U' ? 0 : Resolve(cmp, c.j)}] += c.v;
        }
        const auto expect = [](double got, double exp, const char* what, int i, int j) {
            EXPECT_NEAR(got, exp, 1e-15 * std::fabs(exp)) << what << "[" << i << "][" << j << "]";
        };
        for (int i = 1; i < calc.size; ++i) {
            for (int j = 1; j < calc.size; ++j) {
                expect(calc.B[i][j], want[0][{i, j}], "B", i, j);
                expect(calc.C[i][j], want[1][{i, j}], "C", i, j);
            }
            // U holds the negated constant terms.
            expect(calc.U[static_cast<size_t>(i)], -want[2][{i, 0}], "U", i, 0);
        }
    }
};

// Runs the bench's document from its static point to t_end in the given
// step mode and calls probe at every accepted point; false with the error
// text when a phase fails.
inline bool run(CBench& b, double step, double t_end, const std::function<void(double)>& probe, std::string& err,
                int mode = 0)
{
    b.doc->step = step;
    b.doc->step_mode = mode;
    CCalc& c = b.calc;
    c.sim_start();
    c.stop_at = true;
    c.stop_time = t_end;
    double last = -1;
    // Every phase either advances time or moves to a later phase.
    for (int guard = 0; guard < 10000000 && c.t < t_end; ++guard) {
        if (!c.sim_execute()) {
            c.sim_stop();
            err = c.error.str();
            return false;
        }
        if (c.phase >= 3 && c.t != last) {
            last = c.t;
            probe(c.t);
        }
    }
    err.clear();
    return c.sim_stop() && c.error.IsEmpty();
}

}  // namespace cltest
