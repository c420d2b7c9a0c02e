// Windings and ideal transformers: type rows, the coupling in static,
// transient and AC circuits against hand values, custom windings, the
// parameter checks and the file form.

#include "ElemW.h"

#include "CustomElemType.h"
#include "ElemL.h"
#include "ElemR.h"
#include "ElemTestUtil.h"
#include "ElemV.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_w_test {

using elemtest::model_names;
using elemtest::set_param;

// The transformers are not in the global registry yet: a registry of their
// own with the elements their circuits need.
const CElemSet& registry()
{
    static const SElemType* const records[] = {
        &CElemW::m_elemtype[0], &CElemW::m_elemtype[1], &CElemW::m_elemtype[2], &CElemW::m_elemtype[3],
        &CElemR::m_elemtype[0], &CElemV::m_elemtype[0], &CElemL::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

using Params = std::vector<std::pair<const char*, const char*>>;
using Shape = std::function<void(CCustomElemType&)>;

std::unique_ptr<CElemW> make(const char* id, const Shape& shape = nullptr)
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* w = dynamic_cast<CElemW*>(cmp);
    EXPECT_NE(w, nullptr) << id;
    if (!w) {
        delete cmp;
        return nullptr;
    }
    w->m_name = "T1";
    w->CreateCustom();
    if (shape && w->m_custom)
        shape(*w->m_custom);
    w->UpdateCustom();
    return std::unique_ptr<CElemW>(w);
}

class CBench : public CRunBench {
public:
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes, const Params& params = {},
              int model = 0, const Shape& shape = nullptr)
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), model, params, 0, shape);
    }
    CCmp* Source(int node, const char* volts) { return Add("V_V", "V1", {0, node}, {{"V", volts}}, mn_V); }
    CCmp* Res(const char* name, int a, int b, const char* ohms) { return Add("R_R", name, {a, b}, {{"R", ohms}}); }
};

// Ideal couplings solve exactly up to rounding: a few elimination steps
// of small integers and turn ratios.
constexpr double kTol = 1e-12;

// ---- rows ---------------------------------------------------------------------

TEST(ElemWTypes, RowsModelsAndPins)
{
    struct SRow {
        const char* id;
        int number, pins, help;
        const char* descr;
        const char* models;
        int extra;  // of the first model
    };
    const SRow rows[] = {
        {"W_W", 75, 3, 10690, "Winding", "Winding", 1},
        {"W_T2", 76, 4, 10700, "Transformer", "Transformer,SubCir", 3},
        {"W_T3", 77, 5, 10710, "Differential\ntransformer", "Transformer,SubCir", 4},
        {"W_CUSTOM", 78, 0, 10720, "Custom\ntransformer", "Transformer,SubCir", 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SRow& r = rows[i];
        SCOPED_TRACE(r.id);
        const SElemType& t = CElemW::m_elemtype[i];
        EXPECT_STREQ(t.id, r.id);
        EXPECT_EQ(t.number, r.number);
        EXPECT_EQ(t.pin_count, r.pins);
        EXPECT_EQ(t.help, r.help);
        EXPECT_STREQ(t.descr, r.descr);
        EXPECT_EQ(model_names(t.models), r.models);
        EXPECT_EQ(t.models[0].number, mn_Winding);
        EXPECT_EQ(t.models[0].extra, r.extra);
        EXPECT_EQ(registry().GetElemType(r.id), &t);
    }
    EXPECT_EQ(elemtest::param_rows(CElemW::m_param_t), "n1:12:turns,n2:12:turns");
    // View 2 exchanges the secondary's pins (and with them its polarity).
    for (int type : {1, 2}) {
        const SElemView* v = CElemW::m_elemtype[type].views;
        EXPECT_EQ(v[0].pins[2].m_pos.y, 2);
        EXPECT_EQ(v[0].pins[3].m_pos.y, 0);
        EXPECT_TRUE(v[0].pins[3].m_cursor_pin);
        EXPECT_EQ(v[1].pins[2].m_pos.y, 0);
        EXPECT_EQ(v[1].pins[3].m_pos.y, 2);
        EXPECT_TRUE(v[1].pins[2].m_cursor_pin);
    }
}

// ---- coupling -------------------------------------------------------------------

// 1 V on the primary of n1 = 1; a 1k load on each secondary node.
TEST(ElemWCoupling, StaticRatios)
{
    struct SProbe {
        const char* cmp;
        int pin;
        double v;
    };
    struct SCase {
        const char* name;
        std::function<void(CBench&)> build;
        std::vector<SProbe> probes;
    };
    const auto right_dot = [](CCustomElemType& t) { t.m_right_dots = 1; };
    const std::vector<SCase> cases = {
        {"T2 1:2", [](CBench& b) { b.Add("W_T2", "T1", {0, 1, 0, 2}, {{"n2", "2"}}); }, {{"R2", 0, 2}}},
        {"T3 centre tap",
         [](CBench& b) {
             b.Add("W_T3", "T1", {0, 1, 2, 3, 0});
             b.Res("R3", 3, 0, "1k");
         },
         {{"R2", 0, -1}, {"R3", 0, 1}}},
        {"two windings on one magnetic node",
         [](CBench& b) {
             b.Add("W_W", "W1", {0, 1, 4});
             b.Add("W_W", "W2", {0, 2, 4}, {{"n", "3"}});
         },
         {{"R2", 0, 3}, {"W1", 2, 1}}},
        {"custom 1:2", [](CBench& b) { b.Add("W_CUSTOM", "T1", {0, 1, 0, 2}, {{"n2", "2"}}); }, {{"R2", 0, 2}}},
        {"custom dotted secondary",
         [&](CBench& b) { b.Add("W_CUSTOM", "T1", {0, 1, 0, 2}, {{"n2", "2"}}, 0, right_dot); },
         {{"R2", 0, -2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBench b;
        b.Source(1, "1");
        b.Res("R2", 2, 0, "1k");
        c.build(b);
        ASSERT_TRUE(b.Static()) << b.Error();
        for (const SProbe& p : c.probes) {
            const CCmp* cmp = b.doc->m_cmps->GetCmp(AnsiString(p.cmp));
            ASSERT_NE(cmp, nullptr);
            EXPECT_NEAR(b.Volt(cmp, p.pin), p.v, kTol) << p.cmp << " pin " << p.pin;
        }
    }
}

TEST(ElemWCoupling, TwoToOneHalvesTheCurrent)
{
    CBench b;
    CCmp* v1 = b.Source(1, "1");
    CCmp* t1 = b.Add("W_T2", "T1", {0, 1, 0, 2}, {{"n2", "2"}});
    CCmp* r2 = b.Res("R2", 2, 0, "1k");
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_NEAR(b.Volt(r2, 0), 2, kTol);
    // 2 V on 1k: 2 mA in the secondary, twice that in the primary, and the
    // core row n1 i1 + n2 i2 = 0.
    const double i1 = b.Extra(t1, 1), i2 = b.Extra(t1, 2);
    EXPECT_NEAR(std::fabs(i2), 2e-3, kTol);
    EXPECT_NEAR(i1, -2 * i2, kTol);
    EXPECT_NEAR(std::fabs(b.Extra(v1)), 4e-3, kTol);
    EXPECT_NEAR(b.Extra(t1, 0), 1, kTol);  // volts per turn
}

TEST(ElemWCoupling, TransientSineIsDoubled)
{
    CBench b;
    CCmp* v1 = b.Add("V_V", "V1", {0, 1}, {{"V1", "1"}, {"Period", "1m"}}, mn_Sin);
    b.Add("W_T2", "T1", {0, 1, 0, 2}, {{"n2", "2"}});
    CCmp* r2 = b.Res("R2", 2, 0, "1k");
    std::string err;
    double peak = 0;
    int points = 0;
    ASSERT_TRUE(b.Run(10e-6, 2e-3,
                      [&](double) {
                          const double p = b.Volt(v1, 1), s = b.Volt(r2, 0);
                          EXPECT_NEAR(s, 2 * p, kTol);
                          peak = std::max(peak, std::fabs(p));
                          ++points;
                      },
                      err))
        << err;
    // The sine really swings: a 1 V amplitude sampled every 10 us.
    EXPECT_GT(points, 100);
    EXPECT_GT(peak, 0.99);
}

// AC at omega = 1000: with n1 = 2, a 1 mH magnetising inductance on the
// magnetic node and n2 = 3 into 1k, the core is at 0.5 V per turn, the
// secondary at 1.5 V; the primary draws the load's 1.5 mA times 3/2 in
// phase and the magnetising 0.5 V / j1 ohm / 2 = 0.25 A in quadrature.
TEST(ElemWCoupling, ACWithMagnetisingBranch)
{
    CBench b;
    CCmp* v1 = b.Source(1, "1");
    b.Add("W_W", "W1", {0, 1, 3}, {{"n", "2"}});
    b.Add("W_W", "W2", {0, 2, 3}, {{"n", "3"}});
    b.Add("L_L", "L1", {3, 0}, {{"L", "1m"}}, mn_L);
    CCmp* r2 = b.Res("R2", 2, 0, "1k");
    CBench t2b;
    CCmp* tv = t2b.Source(1, "1");
    CCmp* tt = t2b.Add("W_T2", "T1", {0, 1, 0, 2}, {{"n2", "2"}});
    t2b.Res("R2", 2, 0, "1k");
    for (CBench* bench : {&b, &t2b}) {
        ASSERT_TRUE(bench->Build(false)) << bench->Error();
        ASSERT_TRUE(bench->calc.Linearize()) << bench->Error();
    }
    const double f = 1000 / (2 * 3.14159265358);  // the engine's pi
    ASSERT_EQ(b.calc.CalcFreq(f, v1), 0) << b.Error();
    const auto at = [](CBench& x, int n) {
        return std::complex<double>(x.calc.X[static_cast<size_t>(n)], x.calc.X_im[static_cast<size_t>(n)]);
    };
    // Relative 1e-9: omega goes through the engine's pi and one division.
    EXPECT_NEAR(std::abs(at(b, b.Node(r2, 0)) - 1.5), 0, 1e-9);
    const std::complex<double> i = at(b, v1->m_first_extra);
    EXPECT_NEAR(std::fabs(i.real()), 2.25e-3, 1e-9);
    EXPECT_NEAR(std::fabs(i.imag()), 0.25, 1e-9);
    // The transformer itself is frequency independent: 2 at any frequency.
    for (double fr : {1.0, 1e3, 1e6}) {
        ASSERT_EQ(t2b.calc.CalcFreq(fr, tv), 0) << t2b.Error();
        EXPECT_NEAR(std::abs(at(t2b, t2b.Node(tt, 3)) - 2.0), 0, kTol) << fr;
    }
}

// ---- custom windings ------------------------------------------------------------

TEST(ElemWCustom, WindingsFollowThePins)
{
    auto t = make("W_CUSTOM");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->m_windings, 2);
    EXPECT_EQ(elemtest::param_rows(t->GetParams()), "n1:12:turns,n2:12:turns");
    // The first pin of a winding is its lower one.
    EXPECT_EQ(t->m_custom->m_pins[0].m_pos.y, 1);
    EXPECT_EQ(t->m_custom->m_pins[1].m_pos.y, 0);
    set_param(*t, "n2", "5");
    // Moving the right pins down keeps the count and the turns.
    t->m_custom->m_h = 3;
    t->m_custom->m_right[0] = 6;
    t->UpdateCustom();
    EXPECT_EQ(elemtest::param_texts(*t).at("n2"), "5");
    // Three pins: one winding, the odd pin unused; the turns reset.
    t->m_custom->m_right[0] = 2;
    t->UpdateCustom();
    EXPECT_EQ(t->m_node_count, 3);
    EXPECT_EQ(t->m_windings, 1);
    EXPECT_EQ(elemtest::param_rows(t->GetParams()), "n1:12:turns");
    t->m_custom->m_right[0] = 3;
    t->UpdateCustom();
    EXPECT_EQ(elemtest::param_texts(*t).at("n2"), "1");
}

TEST(ElemWCustom, OneWindingWithAnOddPinSolves)
{
    // One winding of 4 turns across 1 V: the core carries 0.25 V per turn
    // and no current flows, as nothing else is on the core.
    CBench b;
    b.Source(1, "1");
    CCmp* t = b.Add("W_CUSTOM", "T1", {0, 1, 2}, {{"n1", "4"}}, 0, [](CCustomElemType& c) { c.m_right[0] = 1; });
    b.Res("R2", 2, 0, "1k");
    ASSERT_TRUE(b.Static()) << b.Error();
    EXPECT_EQ(t->m_extra_count, 2);
    EXPECT_NEAR(b.Extra(t, 0), 0, kTol);
    EXPECT_NEAR(b.Extra(t, 1), 0.25, kTol);
}

// ---- checks and file form --------------------------------------------------------

TEST(ElemWChecks, MessagesPerType)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char* id;
        std::function<void(CElemW&)> setup;
        const char* errors;
    };
    const auto bad = [](CFormula& f) { f.m_invalid = true; };
    const std::vector<SCase> cases = {
        {"W_W", [](CElemW&) {}, ""},
        {"W_W", [&](CElemW& w) { bad(w.m_n); }, "T1 : n : formula error\n"},
        {"W_W", [&](CElemW& w) { w.m_n.SetFormulaVal(inf); }, "T1 : n = infinite\n"},
        {"W_T2", [&](CElemW& w) { bad(w.m_n); w.m_n2.SetFormulaVal(-inf); },
         "T1 : n1 : formula error\nT1 : n2 = infinite\n"},
        {"W_T3", [&](CElemW& w) { w.m_n.SetFormulaVal(inf); bad(w.m_n2); },
         "T1 : n1 = infinite\nT1 : n2 : formula error\n"},
        {"W_T2", [&](CElemW& w) { bad(w.m_n); w.m_model = mn_SubCir; }, ""},
        // Both texts of one custom winding, with " : infinite".
        {"W_CUSTOM",
         [&](CElemW& w) {
             w.m_custom_formulas[1].SetFormulaVal(inf);
             bad(w.m_custom_formulas[1]);
         },
         "T1 : n2 : formula error\nT1 : n2 : infinite\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.errors);
        CDoc doc;
        auto w = make(c.id);
        ASSERT_TRUE(w);
        c.setup(*w);
        EXPECT_EQ(w->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// The fixture's text as the list writes it back, and the list read from it.
std::unique_ptr<CDoc> read_fixture(const char* name, std::string& text, std::string& written)
{
    CXMLNode root("ZQ9");
    EXPECT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/" + name).c_str())) << name;
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    CXMLNode* cir = doc_node ? doc_node->GetNode("Cir", 0) : nullptr;
    CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
    auto doc = std::make_unique<CDoc>();
    if (!cmps) {
        ADD_FAILURE() << name;
        return doc;
    }
    AnsiString t;
    cmps->WriteToString(t);
    text = t.str();
    doc->m_cmps->m_elemset = &registry();
    CXMLNode node;
    EXPECT_GT(node.ExecuteNode(t, 1), 0);
    EXPECT_TRUE(doc->m_cmps->SerializeCmps(&node));
    EXPECT_EQ(node.GetNodeError(), AnsiString());
    CXMLNode out("Cmps");
    EXPECT_TRUE(doc->m_cmps->SerializeCmps(&out));
    AnsiString w;
    out.WriteToString(w);
    written = w.str();
    return doc;
}

TEST(ElemWFile, FixtureReadsAndWritesBackTheSame)
{
    std::string text, written;
    auto doc = read_fixture("ElemW_transformers.zq9", text, written);
    EXPECT_EQ(written, text);
    auto get = [&](const char* name) { return dynamic_cast<CElemW*>(doc->m_cmps->GetCmp(AnsiString(name))); };
    CElemW* w1 = get("T1");
    CElemW* t2 = get("T2");
    CElemW* t3 = get("T3");
    CElemW* t4 = get("T4");
    ASSERT_TRUE(w1 && t2 && t3 && t4);
    EXPECT_EQ(w1->m_n.m_value, 10);
    EXPECT_EQ(t2->m_n.m_value, 1);
    EXPECT_EQ(t2->m_n2.m_value, 2);
    EXPECT_EQ(t2->m_view, 1);
    EXPECT_EQ(t3->m_n2.m_text, AnsiString("0.5"));
    ASSERT_EQ(t4->m_windings, 3);
    EXPECT_EQ(t4->m_custom->m_dots, 4u);
    EXPECT_EQ(elemtest::param_texts(*t4),
              (std::map<std::string, std::string>{{"n1", "1"}, {"n2", "3"}, {"n3", "250e-3"}}));
}

TEST(ElemWFile, RoundTripOfEachType)
{
    for (const char* id : {"W_W", "W_T2", "W_T3", "W_CUSTOM"}) {
        SCOPED_TRACE(id);
        auto t = make(id);
        ASSERT_TRUE(t);
        if (t->m_custom)
            t->m_custom_formulas[1].SetFormulaVal(7);
        t->m_n.SetFormulaVal(3);
        t->m_n2.SetFormulaVal(4);
        CXMLNode node("Cmp");
        ASSERT_TRUE(t->SerializeCmp(&node, false, true));
        AnsiString text;
        node.WriteToString(text);
        CXMLNode back;
        ASSERT_GT(back.ExecuteNode(text, 1), 0) << text.str();
        auto r = make(id);
        ASSERT_TRUE(r->SerializeCmp(&back, false, true));
        EXPECT_EQ(back.GetNodeError(), AnsiString());
        if (t->m_custom) {
            EXPECT_EQ(r->m_windings, 2);
            EXPECT_EQ(r->m_custom_formulas[1].m_value, 7);
            EXPECT_EQ(text.str().find("w1="), std::string::npos);
        } else {
            EXPECT_EQ(r->m_n.m_value, 3);
            EXPECT_EQ(r->m_n2.m_value, std::string(id) == "W_W" ? 1 : 4);
        }
    }
    EXPECT_FALSE(make("W_W")->SerializeCmp(nullptr, false, true));
}

}  // namespace elem_w_test
