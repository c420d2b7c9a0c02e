// Directional coupler: a matched wave on its main line against
// c = 10^(-CF/20), and the parameter checks.

#include "ElemDC.h"
#include "ElemR.h"
#include "ElemV.h"
#include "ElemTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_dc_test {

using elemtest::set_param;

const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemDC::m_elemtype[0], &CElemR::m_elemtype[0],
                                               &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

CCmp* add(CRunBench& b, const char* id, const char* name, std::vector<int> nodes)
{
    CCmp* c = registry().NewCmp(id, b.doc->m_cmps);
    c->m_name = name;
    for (size_t i = 0; i < nodes.size(); ++i)
        c->m_nodes[i] = nodes[i];
    b.doc->m_cmps->Add(c);
    return c;
}

// 10 V at one end of the line, z0 = 50 ohms at the other: V = z0·I, so
// the port of the wave's direction gives c·10 and the other 0; z0 = 0
// gives c·V/2 on both. Solved to rounding.
TEST(ElemDCStatic, MatchedWaveCouplingAndDirectivity)
{
    struct SCase {
        const char* cf;
        const char* z0;
        bool forward;  // source at pin 2, load at pin 1
        double v3, v4;
    };
    const double c20 = 0.1, c6 = std::pow(10.0, -0.3);
    const SCase cases[] = {{"0", "50", true, 10, 0},       {"20", "50", true, 10 * c20, 0},
                           {"6", "50", true, 10 * c6, 0},  {"0", "50", false, 0, 10},
                           {"20", "50", false, 0, 10 * c20}, {"20", "0", true, 5 * c20, 5 * c20}};
    for (const SCase& s : cases) {
        SCOPED_TRACE(std::string(s.cf) + " dB, z0 " + s.z0 + (s.forward ? " forward" : " reflected"));
        CRunBench b;
        b.doc->m_cmps->m_elemset = &registry();
        CCmp* v = add(b, "V_V", "V1", {0, s.forward ? 2 : 1});
        set_param(*v, "V", "10");
        CCmp* r = add(b, "R_R", "R1", {s.forward ? 1 : 2, 0});
        set_param(*r, "R", "50");
        CCmp* dc = add(b, "X_DC", "DC1", {1, 2, 3, 4});
        set_param(*dc, "z0", s.z0);
        set_param(*dc, "CF", s.cf);
        ASSERT_TRUE(b.Static()) << b.Error();
        EXPECT_NEAR(b.Volt(dc, 0), b.Volt(dc, 1), 1e-12);
        EXPECT_NEAR(b.Volt(dc, 2), s.v3, 1e-12);
        EXPECT_NEAR(b.Volt(dc, 3), s.v4, 1e-12);
    }
}

TEST(ElemDCChecks, Messages)
{
    struct SCase {
        const char* param;
        double value;  // NaN: formula error
        const char* error;
    };
    const SCase cases[] = {{"z0", NAN, "DC1 : z0 : formula error\n"}, {"z0", -1, "DC1 : z0 < 0\n"},
                           {"z0", INFINITY, "DC1 : z0 = infinite\n"}, {"CF", NAN, "DC1 : CF : formula error\n"},
                           {"CF", -INFINITY, "DC1 : CF = infinite\n"}, {"CF", 3, ""}};
    for (const SCase& c : cases) {
        CDoc doc;
        CElemDC dc(&CElemDC::m_elemtype[0]);
        dc.m_name = "DC1";
        CFormula* f = static_cast<CFormula*>(dc.GetParameter(c.param)->m_ptr);
        if (std::isnan(c.value))
            f->m_invalid = true;
        else
            f->SetFormulaVal(c.value);
        EXPECT_EQ(dc.CheckParams(doc.m_calc), *c.error == 0) << c.error;
        EXPECT_EQ(doc.m_calc->error.str(), c.error);
    }
}

}  // namespace elem_dc_test
