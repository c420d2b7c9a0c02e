// Meters: type rows, what they stamp (a short, nothing, or the Z-meter's
// test source), the nodes their traces read, and that measuring leaves the
// circuit's solution as it is, statically and in AC.

#include "ElemA.h"
#include "ElemC.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_a_test {

using elemtest::kTwoPi;
using elemtest::set_param;

const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemA::m_elemtype[0], &CElemA::m_elemtype[1], &CElemA::m_elemtype[2], &CElemA::m_elemtype[3],
        &CElemA::m_elemtype[4], &CElemA::m_elemtype[5], &CElemR::m_elemtype[0], &CElemC::m_elemtype[0],
        &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

class CBench : public CRunBench {
public:
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, std::initializer_list<int> nodes,
              std::initializer_list<std::pair<const char*, const char*>> params = {})
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), 0, params);
    }
    // Built for AC and linearised at the (unsolved) operating point.
    bool BuildAC()
    {
        return Build(false) && calc.Linearize();
    }
    std::complex<double> AC(int n) const
    {
        return {calc.X[static_cast<size_t>(n)], calc.X_im[static_cast<size_t>(n)]};
    }
};

TEST(ElemATypes, Rows)
{
    struct SRow {
        const char* id;
        int number, pins, help, model, extra, traces, pin_type;
    };
    const SRow rows[] = {{"A_A", 6, 2, 10110, mn_Amperemeter, 1, 7, 1}, {"V_VM", 74, 2, 10680, mn_V, 0, 1, 2},
                         {"W_WM", 79, 3, 10730, mn_Wattmeter, 1, 7, 1}, {"W_WMG", 80, 2, 10730, mn_Wattmeter, 1, 7, 1},
                         {"Z_ZM", 113, 4, 10735, mn_Z_meter, 2, 71, 1}, {"Z_ZMG", 114, 2, 10735, mn_Z_meter, 1, 71, 1}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.id);
        const SElemType* t = registry().GetElemType(r.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->number, r.number);
        EXPECT_EQ(t->pin_count, r.pins);
        EXPECT_EQ(t->help, r.help);
        EXPECT_EQ(t->mirror, 1);
        EXPECT_EQ(t->models[0].number, r.model);
        EXPECT_EQ(t->models[0].params, nullptr);
        EXPECT_EQ(t->models[0].main_param, -2);
        EXPECT_EQ(t->models[0].extra, r.extra);
        EXPECT_EQ(t->models[0].trace_flags, r.traces);
        EXPECT_EQ(t->models[1].name, nullptr);
        std::unique_ptr<CCmp> c(registry().NewCmp(r.id, nullptr));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetCmpPinType(0), r.pin_type);
    }
    EXPECT_EQ(registry().GetElemType("W_WM")->models, registry().GetElemType("W_WMG")->models);
}

// 10 V over 1k + 4k: 2 mA, 8 V across the 4k. Each meter sits in the
// branch or across the 4k; the solution must be the one without it.
TEST(ElemAStatic, MetersReadWithoutChangingTheCircuit)
{
    auto solve = [](bool meters, std::vector<double>& volts, CBench& b) {
        b.Add("V_V", "V1", {0, 1}, {{"V", "10"}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        if (meters) {
            b.Add("A_A", "A1", {2, 3});
            b.Add("W_WM", "W1", {4, 3, 4});
            b.Add("W_WMG", "W2", {5, 4});
            b.Add("Z_ZM", "Z1", {6, 5, 7, 0});
            b.Add("Z_ZMG", "Z2", {8, 6});
            b.Add("V_VM", "VM", {0, 8});
        }
        b.Add("R_R", "R2", {meters ? 8 : 2, 0}, {{"R", "4k"}});
        ASSERT_TRUE(b.Static()) << b.Error();
        for (CCmp* r : {b.doc->m_cmps->GetCmp(AnsiString("R1")), b.doc->m_cmps->GetCmp(AnsiString("R2"))})
            volts.push_back(b.Volt(r, 0)), volts.push_back(b.Volt(r, 1));
    };
    CBench plain, metered;
    std::vector<double> without, with;
    solve(false, without, plain);
    solve(true, with, metered);
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i)
        EXPECT_NEAR(with[i], without[i], 1e-12) << i;
    EXPECT_NEAR(without[2], 8, 1e-12);
    // The current variable carries the current through the meter from
    // its second path pin to its first: A1 has pin 0 on the source side
    // (-2 mA), the others have it on the load side (+2 mA).
    for (const char* m : {"A1", "W1", "W2", "Z1", "Z2"}) {
        const CCmp* c = metered.doc->m_cmps->GetCmp(AnsiString(m));
        EXPECT_NEAR(metered.Extra(c), std::string(m) == "A1" ? -2e-3 : 2e-3, 1e-15) << m;
    }
    // The voltmeter's V and the wattmeter's P read 8 V and 8 V · 2 mA.
    const CCmp* vm = metered.doc->m_cmps->GetCmp(AnsiString("VM"));
    EXPECT_NEAR(metered.Volt(vm, 1) - metered.Volt(vm, 0), 8, 1e-12);
}

TEST(ElemATraces, NodesAndCurrentVariable)
{
    struct SCase {
        const char* id;
        int a, b, extra;  // -1: left as it was
    };
    // Pins on nodes 11, 12, 13, 14; the first extra variable is 20.
    const SCase cases[] = {{"V_VM", 11, 12, -1}, {"A_A", 0, 12, 20}, {"W_WM", 11, 12, 20},
                           {"W_WMG", 0, 12, 20}, {"Z_ZM", 13, 12, 20}, {"Z_ZMG", 0, 12, 20}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CCmp> m(registry().NewCmp(c.id, nullptr));
        for (int i = 0; i < m->m_node_count; ++i)
            m->m_nodes[static_cast<size_t>(i)] = 11 + i;
        m->m_first_extra = 20;
        int a = -1, b = -1, extra = -1;
        double factor = -1;
        EXPECT_TRUE(m->GetTraceNodes(nullptr, 0, a, b, extra, factor));
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(extra, c.extra);
        EXPECT_EQ(factor, -1);
    }
}

// Pins that conduct to each other share a group. The wattmeter's current
// path is pins 2 and 1; its pin 0 only senses, so it is on its own.
TEST(ElemAGroups, CurrentPathsShareAGroup)
{
    struct SCase {
        const char* id;
        std::vector<int> groups;
    };
    const SCase cases[] = {{"A_A", {1, 1}}, {"V_VM", {1, 1}}, {"W_WM", {2, 1, 1}}, {"Z_ZM", {1, 1, 2, 2}}};
    for (const SCase& c : cases) {
        std::unique_ptr<CCmp> m(registry().NewCmp(c.id, nullptr));
        EXPECT_TRUE(m->CalcFunc(nullptr, 14, 0));
        std::vector<int> g(m->m_nodes.begin() + m->m_node_count, m->m_nodes.end());
        EXPECT_EQ(g, c.groups) << c.id;
    }
}

// R 1k and C 1u in series seen from node 1: |Z| = sqrt(R² + 1/(wC)²). The
// unit test source gives I = 1/Z in the meter's variable; the elimination
// of this small circuit keeps far better than 1e-6 relative.
TEST(ElemAAC, ZMeterMeasuresTheImpedanceOfAnRC)
{
    for (const char* id : {"Z_ZMG", "Z_ZM"}) {
        SCOPED_TRACE(id);
        CBench b;
        b.Add("V_V", "V1", {0, 3}, {{"V", "1"}});
        CCmp* zm = std::string(id) == "Z_ZM" ? b.Add(id, "Z1", {1, 3, 4, 0}) : b.Add(id, "Z1", {1, 3});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        b.Add("C_C", "C1", {2, std::string(id) == "Z_ZM" ? 4 : 0}, {{"C", "1u"}});
        ASSERT_TRUE(b.BuildAC()) << b.Error();
        for (double f : {10.0, 159.0, 1e4}) {
            ASSERT_EQ(b.calc.CalcFreq(f, zm), 0) << b.Error();
            const double xc = 1 / (kTwoPi * f * 1e-6);
            const double z = std::sqrt(1e6 + xc * xc);
            const std::complex<double> i = b.AC(zm->m_first_extra);
            EXPECT_NEAR(1 / std::abs(i), z, 1e-6 * z) << f;
            // A capacitive load: the current leads.
            EXPECT_NEAR(std::arg(i), std::atan(xc / 1e3), 1e-9) << f;
        }
        // Driven by V1 instead, the meter is a short in the source's loop.
        ASSERT_EQ(b.calc.CalcFreq(159.0, b.doc->m_cmps->GetCmp(AnsiString("V1"))), 0);
        const CCmp* v1 = b.doc->m_cmps->GetCmp(AnsiString("V1"));
        EXPECT_NEAR(std::abs(b.AC(zm->m_nodes[0]) - b.AC(v1->m_nodes[1])), 0, 1e-12);
        b.calc.ClearCalc();
    }
}

// A voltmeter across the capacitor of an RC low-pass changes no node of
// the AC solution.
TEST(ElemAAC, VoltmeterChangesNothing)
{
    std::vector<std::complex<double>> sol[2];
    for (int with = 0; with < 2; ++with) {
        CBench b;
        CCmp* v1 = b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
        b.Add("R_R", "R1", {1, 2}, {{"R", "1k"}});
        b.Add("C_C", "C1", {2, 0}, {{"C", "1u"}});
        if (with)
            b.Add("V_VM", "VM", {2, 0});
        ASSERT_TRUE(b.BuildAC()) << b.Error();
        ASSERT_EQ(b.calc.CalcFreq(159.0, v1), 0);
        for (int n = 1; n <= 2; ++n)
            sol[with].push_back(b.AC(n));
        b.calc.ClearCalc();
    }
    EXPECT_EQ(sol[0], sol[1]);
    // 1/(1 + jwRC) at w RC = 0.999: the low-pass really was solved.
    const double wrc = kTwoPi * 159 * 1e-3;
    EXPECT_NEAR(std::abs(sol[0][1]), 1 / std::sqrt(1 + wrc * wrc), 1e-9);
}

TEST(ElemAFile, RoundTripKeepsTheCommonPart)
{
    std::unique_ptr<CCmp> m(registry().NewCmp("W_WM", nullptr));
    m->m_name = "W7";
    m->m_view = 0;
    m->m_nodes = {3, 4, 5, 0, 0, 0};
    CXMLNode node("Cmp");
    ASSERT_TRUE(m->SerializeCmp(&node, false, true));
    AnsiString text;
    node.WriteToString(text);
    EXPECT_NE(text.str().find("type=\"W_WM\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("model=\"Wattmeter\""), std::string::npos) << text.str();
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    std::unique_ptr<CCmp> r(registry().NewCmp("W_WM", nullptr));
    ASSERT_TRUE(r->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(), AnsiString());
    EXPECT_EQ(r->m_name, AnsiString("W7"));
    EXPECT_EQ(std::vector<int>(r->m_nodes.begin(), r->m_nodes.begin() + 3), (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(r->SerializeCmp(nullptr, false, true));
}

}  // namespace elem_a_test
