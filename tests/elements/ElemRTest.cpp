// Resistors: type rows, defaults, the file form of every model, parameter
// checks, extra variables, schematic tools, pin groups, the 45-degree
// switch and static solutions against hand calculation.

#include "ElemR.h"

#include "CirTools.h"
#include "ElemTestUtil.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_r_test {

using namespace elemtest;

// Rows are compared by index, not by id, because the place in m_elemtype matters: the 45-degree
// switch test further down expects R_R at index 0 and _R_R45 at index 4. Inserting a row in the
// middle would break both.
TEST(ElemRTypes, RowsInTheirOrder)
{
    struct SRow {
        const char* id;
        int number, pins;
        const char* descr;
        const SElemModel* models;
        int mirror, help;
        // The expected result of view_pins. For the two controlled types it holds two pin lists
        // separated by '|', which differ in the order of the last two pins: (2,1)2 comes before
        // (0,1)0 in the first and after it in the second.
        const char* pins_text;
    };
    const SRow rows[] = {
        {"R_R", 52, 2, "Resistor", CElemR::m_models_R, 1, 10480, "(2,0)2* (0,0)0"},
        {"R_Pot", 53, 3, "Potentiometer", CElemR::m_models_P, 1, 10490, "(2,0)2* (0,0)0 (1,-1)1"},
        {"R_VCR", 54, 4, "Voltage controlled\nresistor", CElemR::m_models_vcr, 1, 10500,
         "(2,0)2* (0,0)0 (2,1)2 (0,1)0|(2,0)2* (0,0)0 (0,1)0 (2,1)2"},
        {"R_CCR", 55, 4, "Current controlled\nresistor", CElemR::m_models_ccr, 1, 10510,
         "(2,0)2* (0,0)0 (2,1)2 (0,1)0|(2,0)2* (0,0)0 (0,1)0 (2,1)2"},
        {"_R_R45", 56, 2, "Resistor", CElemR::m_models_R, 2, 10480, "(2,-1)-1 (0,1)-1"},
    };
    // The bound is written out, so a new entry in rows is not compared until it is raised too.
    for (int i = 0; i < 5; ++i) {
        const SElemType& t = CElemR::m_elemtype[i];
        const SRow& e = rows[i];
        SCOPED_TRACE(e.id);
        EXPECT_STREQ(t.id, e.id);
        EXPECT_EQ(t.number, e.number);
        EXPECT_EQ(t.pin_count, e.pins);
        EXPECT_STREQ(t.descr, e.descr);
        // Table addresses are compared, not contents: R_R and _R_R45 must share m_models_R, so
        // that a model number keeps its meaning when a resistor is switched between the two.
        EXPECT_EQ(t.models, e.models);
        EXPECT_EQ(t.mirror, e.mirror);
        EXPECT_EQ(t.help, e.help);
        EXPECT_EQ(t.createcmp, &CElemR::createcmp);
        EXPECT_NE(t.picture, nullptr);
        EXPECT_NE(t.body, nullptr);
        EXPECT_EQ(view_pins(t), e.pins_text);
        // The lookup must return the address of the class's own row, not of a copy, since m_type
        // is compared with &m_elemtype[i] by pointer.
        EXPECT_EQ(ElemSet.GetElemType(AnsiString(e.id)), &t) << "registered";
    }
    // R_CCR is followed in the table by _R_R45, yet the search goes back to R_R: the diagonal form
    // is not offered as a next type.
    EXPECT_EQ(ElemSet.FindNextType('R', "R_CCR"), AnsiString("R_R"));
}

TEST(ElemRTypes, ModelAndParameterTables)
{
    EXPECT_EQ(model_names(CElemR::m_models_R), "R,PWL,PWL-I,SubCir");
    EXPECT_EQ(model_names(CElemR::m_models_P), "Potentiometer");
    EXPECT_EQ(model_names(CElemR::m_models_vcr), "PWL");
    EXPECT_EQ(model_names(CElemR::m_models_ccr), "PWL");
    struct SModel {
        const SElemModel& m;
        // extra is the fixed count from the table. For R and Potentiometer it is 0 although such
        // an element may still need variables when a resistance is zero; that part depends on the
        // values and is tested with CreateExtraNodes.
        int number, extra, traces;
        const CParam* params;
    };
    const int pwl = mtV | mtI | mtP | mtState;
    const SModel models[] = {
        {CElemR::m_models_R[0], 12, 0, mtV | mtI | mtP, CElemR::m_param_r},
        {CElemR::m_models_R[1], 11, 1, pwl, CElemR::m_param_pwl},
        {CElemR::m_models_R[2], 52, 1, pwl, CElemR::m_param_pwl},
        {CElemR::m_models_R[3], 10, 0, mtV, nullptr},
        {CElemR::m_models_P[0], 61, 0, mtV, CElemR::m_param_P},
        {CElemR::m_models_vcr[0], 11, 1, pwl, CElemR::m_param_pwl},
        {CElemR::m_models_ccr[0], 11, 2, pwl, CElemR::m_param_pwl},
    };
    // Number 11 occurs in three of the tables, so a model number identifies a model only together
    // with the element type.
    for (const SModel& e : models) {
        SCOPED_TRACE(e.m.name);
        EXPECT_EQ(e.m.number, e.number);
        EXPECT_EQ(e.m.extra, e.extra);
        EXPECT_EQ(e.m.trace_flags, e.traces);
        EXPECT_EQ(e.m.params, e.params);
    }
    EXPECT_EQ(param_rows(CElemR::m_param_r), "R:12:Ohm");
    EXPECT_EQ(param_rows(CElemR::m_param_pwl), "pwl:17:-");
    // Position has an empty unit, which is why its entry ends in a colon.
    EXPECT_EQ(param_rows(CElemR::m_param_P), "R:12:Ohm,Position:12:");
}

TEST(ElemR, DefaultsByType)
{
    struct SCase {
        const char* id;
        int model;
        double r, position;
        const char* captions;  // of the base characteristic, then m_pwl_i
        bool inverse;
    };
    const SCase cases[] = {
        {"R_R", mn_R, 1, 0, "V|R, Ohm|R(V)|I(V) I|R, Ohm|R(I)|V(I)", true},
        {"_R_R45", mn_R, 1, 0, "V|R, Ohm|R(V)|I(V) I|R, Ohm|R(I)|V(I)", true},
        {"R_Pot", mn_Potentiometer, 1, 0, "||| |||", false},
        {"R_VCR", mn_PWL, 0, 0, "V|R, Ohm|R(V)| |||", false},
        {"R_CCR", mn_PWL, 0, 0, "A|R, Ohm|R(I)| |||", false},
    };
    // Joins the four captions with three separators, so a characteristic without captions reads
    // "|||" and a missing caption still shows its position.
    auto captions = [](const CPWL& p) {
        return p.m_x_caption.str() + "|" + p.m_value_caption.str() + "|" + p.m_func_caption.str() + "|" +
               p.m_int_caption.str();
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        auto r = make<CElemR>(c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_model, c.model);
        EXPECT_EQ(r->m_r.m_value, c.r);
        EXPECT_EQ(r->m_position.m_value, c.position);
        EXPECT_EQ(captions(r->m_pwl) + " " + captions(r->m_pwl_i), c.captions);
        // Of the two characteristics only m_pwl may be inverse, and only in the plain resistor's
        // two forms; the controlled types use the same field without it.
        EXPECT_EQ(r->m_pwl.m_inverse, c.inverse);
        EXPECT_FALSE(r->m_pwl_i.m_inverse);
        EXPECT_EQ(r->m_pwl_i.m_pwl_text, AnsiString("1.0"));
        // The characteristic points back at the element that contains it, so the pointer has to be
        // this object's own address.
        EXPECT_EQ(r->m_pwl_i.m_owner, r.get());
        EXPECT_EQ(r->m_state, 0);
    }
}

struct SXmlCase {
    const char* id;
    const char* model;
    // Runs after the model has been chosen, because set_param with "pwl" reaches a different field
    // depending on the model.
    std::function<void(CElemR&)> setup;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it the struct would appear as raw bytes.
void PrintTo(const SXmlCase& c, std::ostream* os)
{
    *os << c.id << " " << c.model;
}

class ElemRXml : public ::testing::TestWithParam<SXmlCase> {};

// Writes the element to a node, checks which attributes exist, then builds a second element from
// that node and compares the two. The attribute lists catch a value stored under the wrong name,
// which a round trip alone would not notice.
TEST_P(ElemRXml, WrittenAndReadBackEqual)
{
    const SXmlCase& c = GetParam();
    auto r = make<CElemR>(c.id);
    ASSERT_NE(r, nullptr);
    // The model table ends at an entry with a null name. A name that is not found leaves the
    // default model in place, and the check of the "model" attribute below then fails.
    for (int i = 0; r->m_type->models[i].name; ++i)
        if (std::string(r->m_type->models[i].name) == c.model)
            r->m_model = r->m_type->models[i].number;
    c.setup(*r);
    auto node = written_node(*r);
    EXPECT_EQ(node->GetAttribute("model", ""), AnsiString(c.model));
    for (const char* a : c.present)
        EXPECT_TRUE(node->AttributeExists(a)) << a;
    for (const char* a : c.absent)
        EXPECT_FALSE(node->AttributeExists(a)) << a;
    auto back = read_back<CElemR>(*node);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_model, r->m_model);
    EXPECT_EQ(param_texts(*back), param_texts(*r));
    // Both characteristics are compared whatever the model is, so a text read back into the wrong
    // one of the two shows up as two differences.
    EXPECT_EQ(back->m_pwl.m_pwl_text, r->m_pwl.m_pwl_text);
    EXPECT_EQ(back->m_pwl_i.m_pwl_text, r->m_pwl_i.m_pwl_text);
    EXPECT_EQ(back->m_pwl_i.m_approx_text, r->m_pwl_i.m_approx_text);
    EXPECT_EQ(back->m_pwl_i.m_approx_mode, r->m_pwl_i.m_approx_mode);
}

// R_R writes "r" in all four models, even where R is not a parameter of the model, while the
// controlled types leave it out. The characteristic is written for the active model alone: "pwl"
// for PWL, "pwli" with its companions for PWL-I.
INSTANTIATE_TEST_SUITE_P(
    Models, ElemRXml,
    ::testing::Values(
        SXmlCase{"R_R", "R", [](CElemR& r) { set_param(r, "R", "4.7k"); }, {"r", "r_txt"}, {"p", "pwl", "pwli"}},
        SXmlCase{"_R_R45", "R", [](CElemR& r) { set_param(r, "R", "220"); }, {"r"}, {"pwli"}},
        SXmlCase{"R_R", "PWL", [](CElemR& r) { set_param(r, "pwl", "100,1,1k"); }, {"r", "pwl"}, {"pwli"}},
        SXmlCase{"R_R", "PWL-I",
                 [](CElemR& r) {
                     // With model PWL-I this text lands in m_pwl_i, hence "pwli" is expected and
                     // "pwl" is not.
                     set_param(r, "pwl", "10,-2,1m,2,10");
                     r.m_pwl_i.m_approx_text = "x*x";
                     r.m_pwl_i.m_approx_mode = 3;
                 },
                 {"r", "pwli", "pwlif", "pwlim"}, {"pwl"}},
        SXmlCase{"R_R", "SubCir", [](CElemR&) {}, {"r"}, {"pwl", "pwli"}},
        SXmlCase{"R_Pot", "Potentiometer",
                 [](CElemR& r) {
                     set_param(r, "R", "10k");
                     set_param(r, "Position", "0.3");
                 },
                 {"r", "p"}, {"pwl"}},
        SXmlCase{"R_VCR", "PWL", [](CElemR& r) { set_param(r, "pwl", "1k,2,10"); }, {"pwl"}, {"r", "p"}},
        SXmlCase{"R_CCR", "PWL", [](CElemR& r) { set_param(r, "pwl", "1,1m,100"); }, {"pwl"}, {"r", "p"}}));

// One parameter name serves two fields: "pwl" means m_pwl in model PWL and m_pwl_i in PWL-I.
// Setting 5 and then 7 shows that the second write leaves the first field alone.
TEST(ElemR, PwlParameterFollowsTheModel)
{
    auto r = make<CElemR>("R_R");
    r->m_model = mn_PWL;
    set_param(*r, "pwl", "5");
    r->m_model = mn_PWL_I;
    set_param(*r, "pwl", "7");
    EXPECT_EQ(r->m_pwl.m_pwl_text, AnsiString("5"));
    EXPECT_EQ(r->m_pwl_i.m_pwl_text, AnsiString("7"));
    r->m_model = mn_SubCir;
    // SubCir has no parameter table, so callers of GetParams have to accept null.
    EXPECT_EQ(r->GetParams(), nullptr);
}

TEST(ElemR, ParameterChecksAndTheirMessages)
{
    // Marks the formula as failed directly, so the cases do not depend on what the parser rejects.
    auto broken = [](CFormula& f) { f.m_invalid = true; };
    // Each case gives type, model, a change to the element and the exact messages expected. A
    // broken R is reported in model R but ignored in PWL, where it is not a parameter. Position 1
    // is still accepted; 1.5 and -0.1 are not.
    expect_checks<CElemR>({
        {"R_R", mn_R, [](CElemR&) {}, ""},
        {"R_R", mn_R, [&](CElemR& r) { broken(r.m_r); }, "X1 : R : formula error\n"},
        {"_R_R45", mn_R, [&](CElemR& r) { broken(r.m_r); }, "X1 : R : formula error\n"},
        {"R_R", mn_PWL, [&](CElemR& r) { broken(r.m_r); }, ""},
        {"R_Pot", mn_Potentiometer, [](CElemR& r) { r.m_position.SetFormulaVal(1); }, ""},
        {"R_Pot", mn_Potentiometer, [](CElemR& r) { r.m_position.SetFormulaVal(1.5); }, "X1 : Position > 1\n"},
        {"R_Pot", mn_Potentiometer, [](CElemR& r) { r.m_position.SetFormulaVal(-0.1); }, "X1 : Position < 0\n"},
        {"R_Pot", mn_Potentiometer,
         [&](CElemR& r) {
             broken(r.m_r);
             broken(r.m_position);
             // The value is out of range as well, yet only the formula error is expected: a value
             // whose formula failed is not checked against its limits.
             r.m_position.m_value = 5;
         },
         "X1 : R : formula error\nX1 : Position : formula error\n"},
    });
}

TEST(ElemR, ExtraVariablesByModelAndValue)
{
    struct SCase {
        const char* id;
        int model;
        double r, position;
        int count;
    };
    // NaN compares unequal to zero, so a resistor with this value must not be taken for a short
    // and gets no variable.
    const double nan = std::nan("");
    // A zero resistance has no finite conductance, so its current becomes an unknown of its own. A
    // potentiometer counts its two parts separately: at R = 0 both are zero and give 2; 1k at 0 or
    // at 1 leaves one part zero and gives 1; 1k at 0.25 splits into 250 and 750 ohms and gives 0.
    // Position -0.2 counts like 0.
    const SCase cases[] = {
        {"R_R", mn_R, 0, 0, 1},       {"R_R", mn_R, 1, 0, 0},        {"R_R", mn_R, nan, 0, 0},
        {"R_Pot", mn_Potentiometer, 0, 0.5, 2},  {"R_Pot", mn_Potentiometer, 1e3, 0, 1},
        {"R_Pot", mn_Potentiometer, 1e3, 1, 1},  {"R_Pot", mn_Potentiometer, 1e3, -0.2, 1},
        {"R_Pot", mn_Potentiometer, 1e3, 0.25, 0}, {"R_R", mn_PWL, 0, 0, 1},
        {"R_R", mn_PWL_I, 0, 0, 1},   {"R_R", mn_SubCir, 0, 0, 0},   {"R_VCR", mn_PWL, 0, 0, 1},
        {"R_CCR", mn_PWL, 0, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " R " + std::to_string(c.r) +
                     " p " + std::to_string(c.position));
        auto r = make<CElemR>(c.id);
        r->m_model = c.model;
        r->m_r.SetFormulaVal(c.r);
        r->m_position.SetFormulaVal(c.position);
        EXPECT_EQ(r->CreateExtraNodes(nullptr, 7), c.count);
        EXPECT_EQ(r->m_extra_count, c.count);
        // The 7 passed in is the number the first new variable takes. An element without extra
        // variables stores 0 instead, not the number it was offered.
        EXPECT_EQ(r->m_first_extra, c.count > 0 ? 7 : 0);
    }
}

TEST(ElemR, SchematicToolsTransformR)
{
    struct SCase {
        int model, code, constant;
        double ratio;
        double expected;
        bool formula_kept;
    };
    const SCase cases[] = {
        {mn_R, 5, 0, 1.5, 150, false},   // r1 = 50, r2 = 75
        {mn_R, 4, 2, 2, 50, false},      // C = const: R / (f2/f1)
        {mn_R, 4, 3, 2, 200, false},     // L = const: R * (f2/f1)
        {mn_R, 4, 1, 2, 100, true},      // R = const
        {mn_R, 3, 0, 2, 100, true},      // a period request
        {mn_PWL, 5, 0, 1.5, 100, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " constant " + std::to_string(c.constant));
        auto r = make<CElemR>("R_R");
        r->m_model = c.model;
        r->m_r.m_value = 100;
        // The formula agrees with the value 100. Once a tool changes the value, the formula must
        // go, because "=2*50" would contradict the new 150, 50 or 200; where nothing changes it
        // has to survive.
        r->m_r.m_formula = "=2*50";
        SCirTools tools;
        tools.code = c.code;
        tools.constant = c.constant;
        // Both ratios get the same number, so the code alone decides which one is applied.
        tools.freqRatio = c.ratio;
        tools.impRatio = c.ratio;
        r->CirTools(&tools);
        EXPECT_DOUBLE_EQ(r->m_r.m_value, c.expected);
        EXPECT_EQ(r->m_r.IsFormula(), c.formula_kept);
    }
}

TEST(ElemR, PinGroupsOfTheFloatingNodeCheck)
{
    // Pins with equal numbers are connected through the element. The control pins of R_VCR stand
    // alone, as 2 and 3, because they only sense a voltage; those of R_CCR share group 2, because
    // the control current flows between them.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"R_R", {1, 1}}, {"R_Pot", {1, 1, 1}}, {"R_VCR", {1, 1, 2, 3}}, {"R_CCR", {1, 1, 2, 2}}};
    for (const auto& [id, groups] : cases) {
        SCOPED_TRACE(id);
        auto r = make<CElemR>(id);
        EXPECT_TRUE(r->CalcFunc(nullptr, 14, 0));
        // CalcFunc leaves the groups in m_nodes behind the m_node_count pin nodes. Comparing up to
        // the end also checks that there is exactly one group entry per pin.
        std::vector<int> got(r->m_nodes.begin() + r->m_node_count, r->m_nodes.end());
        EXPECT_EQ(got, groups);
    }
}

TEST(ElemR, FortyFiveDegreeSwitchOnlyForThePlainResistor)
{
    auto r = make<CElemR>("R_R");
    // Code 16 asks for the straight form and 15 for the diagonal one. Asking for the form the
    // element already has succeeds and changes nothing.
    EXPECT_TRUE(r->CalcFunc(nullptr, 16, 0));
    EXPECT_EQ(r->m_type, &CElemR::m_elemtype[0]);
    EXPECT_TRUE(r->CalcFunc(nullptr, 15, 0));
    EXPECT_EQ(r->m_type, &CElemR::m_elemtype[4]);
    // m_type and m_type_no describe the same row and must change together.
    EXPECT_EQ(r->m_type_no, tn_R_R45);
    // The letter stays R although the id of the diagonal type begins with an underscore.
    EXPECT_EQ(r->GetLetter(), 'R');
    EXPECT_TRUE(r->CalcFunc(nullptr, 16, 0));
    EXPECT_EQ(r->m_type, &CElemR::m_elemtype[0]);
    EXPECT_EQ(r->m_type_no, tn_R_R);

    auto p = make<CElemR>("R_Pot");
    // A true result does not mean that the type was switched: the potentiometer accepts the
    // request and stays as it is, and the unknown code 99 below returns true as well.
    EXPECT_TRUE(p->CalcFunc(nullptr, 15, 0));
    EXPECT_EQ(p->m_type_no, tn_R_Pot);
    EXPECT_TRUE(p->CalcFunc(nullptr, 99, 0));
}

TEST(ElemR, TraceNodesGiveROnlyInModelR)
{
    auto r = make<CElemR>("R_R");
    r->m_nodes[0] = 3;
    r->m_nodes[1] = 5;
    r->m_r.SetFormulaVal(470);
    r->CreateExtraNodes(nullptr, 9);
    // The start values of x and f differ from the expected results, so the checks prove that both
    // are written, even when the answer is 0.
    int a = 0, b = 0, x = -1;
    double f = -1;
    EXPECT_TRUE(r->GetTraceNodes(nullptr, 1, a, b, x, f));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // 470 ohms needs no extra variable, so x is 0 and the current can be had from the two nodes
    // and f.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(f, 470);

    r->m_model = mn_PWL;
    // Must be repeated after the model change, since the variable's number is stored in the
    // element. The characteristic takes number 9, and f becomes 0 although m_r still holds 470.
    r->CreateExtraNodes(nullptr, 9);
    EXPECT_TRUE(r->GetTraceNodes(nullptr, 1, a, b, x, f));
    EXPECT_EQ(x, 9);
    EXPECT_EQ(f, 0);
}

TEST(ElemR, StateRangeOfThePlainResistorsCharacteristic)
{
    auto r = make<CElemR>("R_R");
    // The two characteristics get different ranges, so the result shows which of them was read.
    r->m_pwl.m_first = -1;
    r->m_pwl.m_last = 2;
    r->m_pwl_i.m_first = 0;
    r->m_pwl_i.m_last = 0;
    int lo = 9, hi = 9;
    EXPECT_FALSE(r->GetMinMaxState(lo, hi)) << "model R has one state";
    r->m_model = mn_PWL;
    EXPECT_TRUE(r->GetMinMaxState(lo, hi));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 2);
    r->m_model = mn_PWL_I;
    EXPECT_FALSE(r->GetMinMaxState(lo, hi));
    // The range is written even when the result is false: lo was -1 from the call before and is
    // now 0, taken from m_pwl_i.
    EXPECT_EQ(lo, 0);

    auto v = make<CElemR>("R_VCR");
    v->m_pwl.m_first = -1;
    v->m_pwl.m_last = 2;
    // The same range of -1 to 2 gave true for R_R in model PWL; for a controlled type it does not
    // count as states.
    EXPECT_FALSE(v->GetMinMaxState(lo, hi)) << "a zone, not a state";
}

class ElemRDc : public ::testing::TestWithParam<SDcCase> {};

TEST_P(ElemRDc, MatchesHandCalculation)
{
    // In the expected triples an index from 0 up names a pin of the element and the value is its
    // voltage; -1 and -2 name its first and second extra variable.
    expect_dc(GetParam());
}

// A 10 V source V1 from ground (pin 1) to node 1 (pin 2).
void supply(CBench& b)
{
    add(b, "V_V", "V1", {0, 1}, {{"V", "10"}});
}

void pot(CBench& b, int n1, int n2, int wiper, const char* r, const char* position)
{
    // The wiper is the third pin, so its voltage has index 2 in the expected values. Position is
    // the share of R between n1 and the wiper.
    add(b, "R_Pot", "P1", {n1, n2, wiper}, {{"R", r}, {"Position", position}});
}

// Divider: 10 V over 1k + 3k gives 7.5 V; the source's variable carries
// the 2.5 mA it drives into node 1. A zero resistor is a short whose
// variable carries the current entering its pin 1: with 1k to ground
// behind it, -10 mA. A potentiometer of 1k at 0.25 from pin 1 at 10 V to
// ground puts 250 ohms above the wiper: 7.5 V; at 0 the wiper is pin 1, at
// 1 it is pin 2; at R = 0 all three pins are one node.
INSTANTIATE_TEST_SUITE_P(
    Networks, ElemRDc,
    ::testing::Values(
        SDcCase{"divider",
                [](CBench& b) {
                    supply(b);
                    add(b, "R_R", "R1", {1, 2}, {{"R", "1k"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "3k"}});
                },
                {{"R1", 1, 7.5}, {"V1", -1, 2.5e-3}}},
        SDcCase{"diagonal resistor",
                [](CBench& b) {
                    supply(b);
                    // Added without parameters, so the resistor keeps its default of 1 ohm; with 1
                    // ohm to ground the 10 V are halved to 5 V.
                    b.Add("_R_R45", "R1", {1, 2});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1"}});
                },
                {{"R1", 1, 5}}},
        SDcCase{"zero resistor",
                [](CBench& b) {
                    supply(b);
                    add(b, "R_R", "R1", {1, 2}, {{"R", "0"}});
                    add(b, "R_R", "R2", {2, 0}, {{"R", "1k"}});
                },
                {{"R1", 1, 10}, {"R1", -1, -10e-3}}},
        SDcCase{"potentiometer at a quarter",
                [](CBench& b) {
                    supply(b);
                    pot(b, 1, 0, 2, "1k", "0.25");
                },
                {{"P1", 2, 7.5}}},
        SDcCase{"potentiometer at 0",
                [](CBench& b) {
                    supply(b);
                    pot(b, 1, 0, 2, "1k", "0");
                },
                {{"P1", 2, 10}}},
        SDcCase{"potentiometer at 1",
                [](CBench& b) {
                    supply(b);
                    // The whole 1k lies between pin 1 and the wiper, and the part from the wiper
                    // to pin 2 is a short. With R1 = 1k to ground both the wiper and pin 2 sit at
                    // 5 V.
                    pot(b, 1, 2, 3, "1k", "1");
                    add(b, "R_R", "R1", {2, 0}, {{"R", "1k"}});
                },
                {{"P1", 2, 5}, {"P1", 1, 5}}},
        SDcCase{"potentiometer of zero resistance",
                [](CBench& b) {
                    supply(b);
                    // Both parts are shorts, so there are two variables. The parts are in series
                    // and nothing else is connected to the wiper, hence both carry the 10 mA drawn
                    // by R1, with the same sign.
                    pot(b, 1, 2, 3, "0", "0.5");
                    add(b, "R_R", "R1", {2, 0}, {{"R", "1k"}});
                },
                {{"P1", 2, 10}, {"P1", 1, 10}, {"P1", -1, -10e-3}, {"P1", -2, -10e-3}}}));

TEST(ElemRRun, PotentiometerOutOfRangeStopsTheRun)
{
    CBench bench;
    supply(bench);
    pot(bench, 1, 0, 2, "1k", "1.5");
    // The parameter check already fails while the network is being built, so no solution is
    // attempted.
    EXPECT_FALSE(bench.Build());
    // Searched for as a part of the text, so other lines in the error do not matter. The prefix is
    // the element's own name, P1 here.
    EXPECT_NE(bench.Error().find("P1 : Position > 1\n"), std::string::npos) << bench.Error();
}

}  // namespace elem_r_test
