// Inductors: type records and pins, parameters and their checks, the file
// form, initial currents, schematic tools, the plain modes, and the custom
// inductor's windings, parameter table and symbol.

#include "ElemCLTestBench.h"

#include "CirTools.h"
#include "CustomElemType.h"
#include "Param.h"
#include "PictProgram.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_l_test {

using namespace cltest;
using elemtest::param_rows;
using elemtest::param_texts;
using elemtest::set_param;

// ---- records ------------------------------------------------------------------

TEST(ElemLTypes, RecordsAsRegistered)
{
    // Rows stand in the order of CElemL::m_elemtype, because the loop pairs rows[i] with
    // m_elemtype[i]. Inserting a type in the middle of that table shifts each later row here and
    // in view_counts.
    const STypeRow rows[] = {
        {"L_L", 35, 2, "Inductor", 10330, 1, "L,PWL,SubCir"},
        {"L_VCL", 38, 4, "Voltage controlled\ninductor", 10340, 1, "PWL"},
        {"L_CCL", 39, 4, "Current controlled\ninductor", 10350, 1, "PWL"},
        {"L_CL", 36, 4, "Coupled inductors", 10360, 1, "L,SubCir"},
        {"L_CUSTOM", 37, 0, "Custom coupled\ninductors", 10370, 0, "L,SubCir"},
        {"_L_L45", 40, 2, "Inductor", 10330, 2, "L,PWL,SubCir"},
    };
    // Runs parallel to rows. L_CUSTOM has 0 in the shared table because its pins depend on the
    // element; its view is built for each component, as NewComponentHasTwoWindings shows.
    const int view_counts[] = {1, 2, 2, 2, 0, 1};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SElemType& t = CElemL::m_elemtype[i];
        ExpectTypeRow(t, rows[i]);
        EXPECT_NE(t.picture, nullptr) << rows[i].id;
        int views = 0;
        // A view list ends at the entry whose pins are null, and a type with no list at all counts
        // as 0 views.
        while (t.views && t.views[views].pins)
            ++views;
        EXPECT_EQ(views, view_counts[i]) << rows[i].id;
    }
    // The search wraps round: _L_L45 follows L_CUSTOM in the table but is passed over, so the next
    // type is the first one, L_L.
    EXPECT_EQ(registry().FindNextType('L', "L_CUSTOM"), AnsiString("L_L"));
}

TEST(ElemLTypes, PinTables)
{
    // Positions are in grid units relative to the element, with y growing downwards. The flag is
    // compared with m_cursor_pin.
    struct SPin {
        int x, y, dir;
        bool flag;
    };
    struct SCase {
        const char* id;
        int view;
        std::vector<SPin> pins;
    };
    // Pin order is part of the contract, since pin i is compared with entry i. For L_VCL, view 1
    // swaps the third and fourth pins, from (2,1),(0,1) to (0,1),(2,1), and leaves the first two
    // alone; L_CL does the same at y = -2. The turned _L_L45 runs diagonally from (2,-1) to (0,1)
    // and has no cursor pin.
    const SCase cases[] = {
        {"L_L", 0, {{2, 0, 2, true}, {0, 0, 0, false}}},
        {"_L_L45", 0, {{2, -1, -1, false}, {0, 1, -1, false}}},
        {"L_VCL", 0, {{2, 0, 2, true}, {0, 0, 0, false}, {2, 1, 2, false}, {0, 1, 0, false}}},
        {"L_VCL", 1, {{2, 0, 2, true}, {0, 0, 0, false}, {0, 1, 0, false}, {2, 1, 2, false}}},
        {"L_CCL", 1, {{2, 0, 2, true}, {0, 0, 0, false}, {0, 1, 0, false}, {2, 1, 2, false}}},
        {"L_CL", 0, {{2, 0, 2, true}, {0, 0, 0, false}, {2, -2, 2, false}, {0, -2, 0, false}}},
        {"L_CL", 1, {{2, 0, 2, true}, {0, 0, 0, false}, {0, -2, 0, false}, {2, -2, 2, false}}},
    };
    for (const SCase& c : cases) {
        const CPin* pins = registry().GetElemType(c.id)->views[c.view].pins;
        for (size_t i = 0; i < c.pins.size(); ++i) {
            const SPin& p = c.pins[i];
            EXPECT_EQ(pins[i].m_pos.x, p.x) << c.id << " view " << c.view << " pin " << i;
            EXPECT_EQ(pins[i].m_pos.y, p.y) << c.id << " view " << c.view << " pin " << i;
            EXPECT_EQ(pins[i].m_dir, p.dir) << c.id << " view " << c.view << " pin " << i;
            EXPECT_EQ(pins[i].m_cursor_pin, p.flag) << c.id << " view " << c.view << " pin " << i;
        }
    }
}

TEST(ElemLTypes, ModelsAndParameterTables)
{
    // The PWL rows add mtState to these three flags. The custom rows have an empty parameter list
    // because that list depends on the winding count and is made for each element by UpdateCustom.
    const int all = mtV | mtI | mtP;
    const SModelRow rows[] = {
        {CElemL::m_models_l, 0, "L", 14, 0, 1, all, "L:12:H,IC:12:A"},
        {CElemL::m_models_l, 1, "PWL", 11, -1, 1, all | mtState, "pwl:17:-,IC:12:A"},
        {CElemL::m_models_l, 2, "SubCir", 10, -2, 0, mtV, ""},
        {CElemL::m_models_vcl, 0, "PWL", 11, -1, 1, all | mtState, "pwl:17:-,IC:12:A"},
        {CElemL::m_models_ccl, 0, "PWL", 11, -1, 2, all | mtState, "pwl:17:-,IC:12:A"},
        {CElemL::m_models_CL, 0, "L", 14, 0, 2, 0, "L1:12:H,L2:12:H,K12:12:,IC1:12:A,IC2:12:A"},
        {CElemL::m_models_CL, 1, "SubCir", 10, -2, 0, 0, ""},
        {CElemL::m_models_custom, 0, "L", 14, 0, 0, 0, ""},
        {CElemL::m_models_custom, 1, "SubCir", 10, -2, 0, 0, ""},
    };
    for (const SModelRow& row : rows)
        ExpectModelRow(row);
}

TEST(ElemLTypes, DefaultsAndCaptions)
{
    struct SCase {
        const char* id;
        const char* captions;
    };
    // The four PWL captions are joined with bars. The controlled types leave the last one empty
    // and differ in the first, V against A, while L_CL, which has no PWL model, leaves all four
    // empty.
    const SCase cases[] = {
        {"L_L", "A|L, H|L(I)|H(I)"}, {"_L_L45", "A|L, H|L(I)|H(I)"}, {"L_VCL", "V|L, H|L(V)|"},
        {"L_CCL", "A|L, H|L(I)|"},   {"L_CL", "|||"},
    };
    for (const SCase& c : cases) {
        auto l = make<CElemL>(c.id);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->m_l.m_value, 1e-6);
        EXPECT_EQ(l->m_l2.m_value, 1e-6);
        EXPECT_EQ(l->m_k.m_value, 1);
        // An empty initial current is not the same as zero: it means that no start value is given,
        // and mode 0 then turns it into NaN.
        EXPECT_TRUE(l->m_ic.IsFormulaEmpty());
        EXPECT_TRUE(l->m_ic2.IsFormulaEmpty());
        // NaN marks a current that is not known yet, so that it cannot be taken for a real 0 A.
        EXPECT_TRUE(std::isnan(l->m_i));
        EXPECT_TRUE(std::isnan(l->m_i2));
        EXPECT_EQ(captions(l->m_pwl), c.captions);
    }
    auto cl = make<CElemL>("L_CL");
    const std::map<std::string, std::string> texts = {
        {"L1", "1e-6"}, {"L2", "1e-6"}, {"K12", "1"}, {"IC1", ""}, {"IC2", ""}};
    EXPECT_EQ(param_texts(*cl), texts);
}

// ---- parameter checks -----------------------------------------------------------

struct SCheckCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits and underscores only.
    const char* name;
    const char* id;
    // Runs on the element after it has been added to the bench and before CheckParams, so it can
    // spoil values or switch the model.
    std::function<void(CElemL&)> setup;
    const char* error;  // every line; empty: passes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SCheckCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElemLChecks : public ::testing::TestWithParam<SCheckCase> {};

TEST_P(ElemLChecks, ReportEveryFailedCheck)
{
    const SCheckCase& c = GetParam();
    CBench bench;
    // Four nodes fit both types used here, L_CL and the default two-winding L_CUSTOM. The element
    // is named L1, so in "L1 : L1 : infinite" the first L1 is the element and the second is the
    // parameter.
    CElemL* l = bench.Add<CElemL>(c.id, "L1", {1, 0, 2, 0});
    ASSERT_NE(l, nullptr);
    c.setup(*l);
    // The return value and the text must agree: true goes with an empty error string, false with
    // at least one line.
    EXPECT_EQ(l->CheckParams(&bench.calc), c.error[0] == 0);
    EXPECT_EQ(bench.calc.error, AnsiString(c.error));
}

// Reaches a custom inductor's parameter by name. m_ptr is untyped, so the cast holds only for
// parameters stored as a CFormula. The result refers to the element's own formula, so writing to
// it changes the element.
CFormula& custom(CElemL& l, const char* name)
{
    return *static_cast<CFormula*>(l.GetParameter(name)->m_ptr);
}

// The limits of the coupling are inclusive: -1 passes, while -1.5 and 1.2 fail. L_CL reports its
// coupling as K, the custom type by its full name such as K12. Initial currents are not checked,
// so an invalid m_ic still passes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ElemLChecks,
    ::testing::Values(
        SCheckCase{"cl_defaults", "L_CL", [](CElemL&) {}, ""},
        SCheckCase{"cl_l1_formula", "L_CL", [](CElemL& l) { l.m_l.m_invalid = true; },
                   "L1 : L1 : formula error\n"},
        SCheckCase{"cl_l1_infinite", "L_CL", [](CElemL& l) { l.m_l.SetFormulaVal(-INFINITY); },
                   "L1 : L1 : infinite\n"},
        SCheckCase{"cl_l2", "L_CL", [](CElemL& l) { l.m_l2.SetFormulaVal(INFINITY); }, "L1 : L2 : infinite\n"},
        SCheckCase{"cl_k_above", "L_CL", [](CElemL& l) { l.m_k.SetFormulaVal(1.2); }, "L1 : K > 1\n"},
        SCheckCase{"cl_k_below", "L_CL", [](CElemL& l) { l.m_k.SetFormulaVal(-1.5); }, "L1 : K < -1\n"},
        SCheckCase{"cl_k_bounds_allowed", "L_CL", [](CElemL& l) { l.m_k.SetFormulaVal(-1); }, ""},
        SCheckCase{"cl_k_formula", "L_CL", [](CElemL& l) { l.m_k.m_invalid = true; }, "L1 : K : formula error\n"},
        SCheckCase{"cl_all_at_once", "L_CL",
                   [](CElemL& l) {
                       // Three faults in one element give three lines: the check goes on after the
                       // first failure instead of returning.
                       l.m_l.m_invalid = true;
                       l.m_l2.m_invalid = true;
                       l.m_k.SetFormulaVal(2);
                   },
                   "L1 : L1 : formula error\nL1 : L2 : formula error\nL1 : K > 1\n"},
        SCheckCase{"cl_ic_not_checked", "L_CL", [](CElemL& l) { l.m_ic.m_invalid = true; }, ""},
        SCheckCase{"custom_inductance", "L_CUSTOM", [](CElemL& l) { custom(l, "L2").SetFormulaVal(INFINITY); },
                   "L1 : L2 : infinite\n"},
        SCheckCase{"custom_formula", "L_CUSTOM", [](CElemL& l) { custom(l, "L1").m_invalid = true; },
                   "L1 : L1 : formula error\n"},
        SCheckCase{"custom_coupling", "L_CUSTOM",
                   [](CElemL& l) {
                       // K12 is spoilt first but L2 is reported first, so the order of the
                       // messages comes from the check, inductances before couplings, and not from
                       // the order of the changes.
                       custom(l, "K12").SetFormulaVal(1.01);
                       custom(l, "L2").m_invalid = true;
                   },
                   "L1 : L2 : formula error\nL1 : K12 > 1\n"},
        SCheckCase{"custom_coupling_low", "L_CUSTOM", [](CElemL& l) { custom(l, "K12").SetFormulaVal(-3); },
                   "L1 : K12 < -1\n"},
        SCheckCase{"custom_subcir_unchecked", "L_CUSTOM",
                   [](CElemL& l) {
                       // The same invalid L1 fails under model L. Switching to SubCir makes the
                       // check skip the windings' formulas.
                       custom(l, "L1").m_invalid = true;
                       l.m_model = mn_SubCir;
                   },
                   ""}),
    [](const ::testing::TestParamInfo<SCheckCase>& info) { return std::string(info.param.name); });

TEST(ElemLChecksPlain, OnlyTheFormulaOfModelL)
{
    struct SCase {
        const char* id;
        int model;
        bool invalid;
        double l;
        const char* error;
    };
    // A plain inductor is checked less strictly than a coupled one: an infinite L passes here,
    // while L_CL reports it. Under PWL the formula of L is not looked at, so even an invalid one
    // passes.
    const SCase cases[] = {
        {"L_L", mn_L, true, 1e-6, "L1 : L : formula error\n"},
        {"_L_L45", mn_L, true, 1e-6, "L1 : L : formula error\n"},
        {"L_L", mn_L, false, INFINITY, ""},
        {"L_L", mn_PWL, true, 1e-6, ""},
    };
    for (const SCase& c : cases) {
        CBench bench;
        CElemL* l = bench.Add<CElemL>(c.id, "L1", {1, 0});
        l->m_model = c.model;
        l->m_l.SetFormulaVal(c.l);
        // Set after SetFormulaVal, so that the flag under test stands whatever that call does to
        // it.
        l->m_l.m_invalid = c.invalid;
        EXPECT_EQ(l->CheckParams(&bench.calc), c.error[0] == 0) << c.id;
        EXPECT_EQ(bench.calc.error, AnsiString(c.error)) << c.id;
    }
    // The controlled inductors have nothing to check here.
    CBench bench;
    // Needs four nodes, unlike the two-pin types above, because the controlling pair has pins of
    // its own.
    CElemL* vcl = bench.Add<CElemL>("L_VCL", "L2", {1, 0, 2, 0});
    vcl->m_l.m_invalid = true;
    EXPECT_TRUE(vcl->CheckParams(&bench.calc));
}

// ---- file form ------------------------------------------------------------------

TEST(ElemLFile, AttributesPerType)
{
    struct SCase {
        const char* id;
        const char* with_ic;     // the element's own attributes
        const char* without_ic;
    };
    // The fixed types write lower-case names, but the custom type writes its parameter names as
    // they are, L1 and not l1. Without initial currents just the ic entries drop out; the
    // controlled types then have nothing of their own left.
    const SCase cases[] = {
        {"L_L", "l,ic,", "l,"},
        {"L_VCL", "ic,", ""},
        {"L_CCL", "ic,", ""},
        {"L_CL", "l1,l2,k12,ic1,ic2,", "l1,l2,k12,"},
        {"L_CUSTOM", "L1,L2,K12,IC1,IC2,", "L1,L2,K12,"},
        {"_L_L45", "l,ic,", "l,"},
    };
    for (const SCase& c : cases) {
        auto l = make<CElemL>(c.id);
        ASSERT_TRUE(l);
        for (bool with_ic : {true, false}) {
            // What follows the common part (which ends with the model and
            // its characteristic).
            std::string names = attribute_names(*l, with_ic) + ",";
            // Cuts the list after each common name in turn, so that
            // "...,model,pwl,pwlf,pwlm,l,ic," shrinks to "l,ic,". The comma in each search string
            // keeps "pwl," from matching inside "pwlf,". A name that is absent is passed over.
            for (const char* common : {"model,", "pwl,", "pwlf,", "pwlm,"})
                if (size_t at = names.find(common); at != std::string::npos)
                    names = names.substr(at + std::string(common).size());
            EXPECT_EQ(names, with_ic ? c.with_ic : c.without_ic) << c.id << " with_ic " << with_ic;
        }
    }
}

TEST(ElemLFile, SchematicFileReadsAndWritesBackTheSame)
{
    const std::string text = cmps_text_of("ElemL_windings.zq9");
    std::string written;
    auto doc = doc_of(text, written);
    EXPECT_EQ(written, text);
    ASSERT_EQ(doc->m_cmps->GetCount(), 4);
    // The cast gives null for a missing name and for a component that is not an inductor, and the
    // ASSERT below stops the test before any such pointer is used.
    auto get = [&](const char* name) { return dynamic_cast<CElemL*>(doc->m_cmps->GetCmp(AnsiString(name))); };
    CElemL* l1 = get("L1");
    CElemL* l2 = get("L2");
    CElemL* l3 = get("L3");
    CElemL* l4 = get("L4");
    ASSERT_TRUE(l1 && l2 && l3 && l4);
    // The text is kept as typed, "2m" rather than a normalised 2e-3; writing back an identical
    // file depends on that.
    EXPECT_EQ(l1->m_l.m_text, AnsiString("2m"));
    EXPECT_EQ(l1->m_ic.m_value, 0.5);
    EXPECT_EQ(l2->m_view, 1);
    EXPECT_EQ(l2->m_l2.m_value, 4e-3);
    EXPECT_EQ(l2->m_k.m_value, 0.5);
    EXPECT_EQ(l2->m_ic.m_value, 1);
    EXPECT_TRUE(l2->m_ic2.IsFormulaEmpty());
    // Three windings: pins 1-2 on the left, 3-4 and 5-6 on the right; the
    // right dot of row 0 marks the second winding.
    EXPECT_EQ(l3->m_windings, 3);
    EXPECT_EQ(l3->m_node_count, 6);
    // A bit mask with one bit per winding, lowest first: 2 is binary 10, so winding 2 is the
    // marked one.
    EXPECT_EQ(l3->m_custom->m_dots, 2u);
    // Three windings give three inductances, three couplings (12, 13, 23) and three initial
    // currents. The empty IC1 and IC3 must come back as empty texts, not as 0.
    const std::map<std::string, std::string> texts = {{"L1", "1e-3"},    {"L2", "4e-3"},     {"L3", "9e-3"},
                                                      {"K12", "500e-3"}, {"K13", "250e-3"}, {"K23", "-500e-3"},
                                                      {"IC1", ""},       {"IC2", "2"},       {"IC3", ""}};
    EXPECT_EQ(param_texts(*l3), texts);
    EXPECT_EQ(l4->m_model, mn_PWL);
    EXPECT_EQ(l4->m_pwl.m_pwl_text, AnsiString("2e-3,1,1e-3"));
    EXPECT_EQ(l4->m_ic.m_value, -1);
}

TEST(ElemLFile, GroupCopiesLeaveTheInitialCurrents)
{
    auto source = make<CElemL>("L_CL", "L1");
    auto member = make<CElemL>("L_CL", "L2");
    source->m_l.SetFormulaVal(3e-3);
    source->m_k.SetFormulaVal(0.9);
    source->m_ic2.SetFormulaVal(-1);
    // With false the inductance and coupling are copied but the initial currents are not, so
    // members of a group can start from different currents. The second call, with true, copies
    // them too.
    member->CopyGroupParams(source.get(), false);
    EXPECT_EQ(member->m_l.m_value, 3e-3);
    EXPECT_EQ(member->m_k.m_value, 0.9);
    EXPECT_TRUE(member->m_ic2.IsFormulaEmpty());
    member->CopyGroupParams(source.get(), true);
    EXPECT_EQ(member->m_ic2.m_value, -1);

    // The file form follows the same rule: written without initial currents, the copy reads back
    // an empty IC2 although the source holds -1.
    auto back = round_trip<CElemL>(*source, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_l.m_value, 3e-3);
    EXPECT_TRUE(back->m_ic2.IsFormulaEmpty());
}

// ---- initial currents and tools ---------------------------------------------------

TEST(ElemLIC, SaveICNamesAndTakesThePresentCurrents)
{
    auto l = make<CElemL>("L_L");
    // With false SaveIC just names the initial currents; with true it also stores the present
    // currents in the IC formulas and returns the texts it stored.
    EXPECT_EQ(l->SaveIC(false), AnsiString("IC"));
    l->m_i = 0.25;
    EXPECT_EQ(l->SaveIC(true), AnsiString("IC=250e-3"));
    EXPECT_EQ(l->m_ic.m_value, 0.25);

    auto cl = make<CElemL>("L_CL");
    EXPECT_EQ(cl->SaveIC(false), AnsiString("IC1,IC2"));
    cl->m_i = 1;
    cl->m_i2 = -2;
    EXPECT_EQ(cl->SaveIC(true), AnsiString("IC1=1,IC2=-2"));
    EXPECT_EQ(cl->m_ic.m_value, 1);
    EXPECT_EQ(cl->m_ic2.m_value, -2);

    auto custom = make<CElemL>("L_CUSTOM");
    custom->m_custom->m_h = 3;
    // Each set bit is a pin on the left side. 15 has four bits, which at two pins per winding
    // makes two windings; with the default one on the right that gives three.
    custom->m_custom->m_left[0] = 15;
    // The winding count and the parameter table follow the pin masks only after this call, so it
    // must come after the edits and before SaveIC.
    custom->UpdateCustom();
    ASSERT_EQ(custom->m_windings, 3);
    EXPECT_EQ(custom->SaveIC(false), AnsiString("IC1,IC2,IC3"));
    // Holds one entry per winding. The NaN becomes an empty formula, "IC2=", so an unknown current
    // is not saved as zero.
    custom->m_custom_currents = {1, NAN, 3};
    EXPECT_EQ(custom->SaveIC(true), AnsiString("IC1=1,IC2=,IC3=3"));
    EXPECT_EQ(param_texts(*custom).at("IC3"), "3");
    EXPECT_EQ(param_texts(*custom).at("IC2"), "");
}

TEST(ElemLIC, ModeZeroStartsFromTheICsOnlyInAFreshCalculation)
{
    auto cl = make<CElemL>("L_CL");
    cl->m_ic.SetFormulaVal(2);
    // Mode 0 is the start of a calculation: m_i takes the value of IC1, 2, and the empty IC2
    // leaves m_i2 as NaN.
    EXPECT_TRUE(cl->CalcFunc(nullptr, 0, 0));
    EXPECT_EQ(cl->m_i, 2);
    EXPECT_TRUE(std::isnan(cl->m_i2));

    // A last model equal to the present one marks a calculation that goes on. The current of 0.5
    // must then survive instead of being reset to the IC of 2.
    cl->m_last_model = mn_L;
    cl->m_i = 0.5;
    EXPECT_TRUE(cl->CalcFunc(nullptr, 0, 0));
    EXPECT_EQ(cl->m_i, 0.5);

    auto custom = make<CElemL>("L_CUSTOM");
    set_param(*custom, "IC2", "-4");
    EXPECT_TRUE(custom->CalcFunc(nullptr, 0, 0));
    ASSERT_EQ(custom->m_custom_currents.size(), 2u);
    EXPECT_TRUE(std::isnan(custom->m_custom_currents[0]));
    EXPECT_EQ(custom->m_custom_currents[1], -4);
}

TEST(ElemLIC, StateQueryForgetsTheCurrentOfAZeroInductance)
{
    CBench bench;
    CElemL* l = bench.Add<CElemL>("L_L", "L1", {1, 0});
    CElemL* cl = bench.Add<CElemL>("L_CL", "L2", {1, 0, 2, 0});
    CElemL* pwl = bench.Add<CElemL>("L_L", "L3", {2, 0});
    pwl->m_model = mn_PWL;
    pwl->m_pwl.m_pwl_text = "0";
    // Build must come before the SetY calls, because it gives the elements their first extra
    // variable. The inductances are zeroed only afterwards.
    ASSERT_TRUE(bench.Build()) << bench.Error();
    l->m_l.SetFormulaVal(0);
    cl->m_l2.SetFormulaVal(0);
    bench.SetY(l->m_first_extra, 1.5);
    bench.SetY(cl->m_first_extra, 2.5);
    // The second winding's current is the extra variable right after the first winding's.
    bench.SetY(cl->m_first_extra + 1, 3.5);
    bench.SetY(pwl->m_first_extra, 4.5);
    for (CElemL* e : {l, cl, pwl})
        EXPECT_TRUE(e->CalcFunc(&bench.calc, 2, 0));
    // Mode 2 reads the currents back from the solution, then drops those of zero inductances. It
    // judges each winding alone: L1 of the coupled pair is still 1e-6 and keeps 2.5, while L2 is 0
    // and turns to NaN.
    EXPECT_TRUE(std::isnan(l->m_i));
    EXPECT_EQ(cl->m_i, 2.5);
    EXPECT_TRUE(std::isnan(cl->m_i2));
    // Only model L forgets: a zero PWL segment keeps its current.
    EXPECT_EQ(pwl->m_i, 4.5);
}

TEST(ElemLTools, InitialConditionsAndScaling)
{
    struct SCase {
        const char* name;
        const char* id;
        // Selects the tool: 1 changes initial conditions, 4 scales frequency, 5 scales impedance.
        int code;
        int constant;
        double ratio;
        // Used by the initial condition tool: 0 empties the ICs, 1 sets them to zero, -1 leaves
        // them.
        int inductors;
        double l;   // every inductance afterwards, from 4 mH
        double ic;  // every IC afterwards, from 2 A (NaN: empty)
    };
    // f1 = 1 kHz, f2 = 2 kHz: ratio 2.
    const SCase cases[] = {
        {"ic_empty", "L_CL", 1, 0, 0, 0, 4e-3, NAN},
        {"ic_zero", "L_CUSTOM", 1, 0, 0, 1, 4e-3, 0},
        {"ic_leave", "L_L", 1, 0, 0, -1, 4e-3, 2},
        {"ic_controlled", "L_VCL", 1, 0, 0, 1, 4e-3, 0},
        {"freq_r_const", "L_L", 4, 1, 2, -1, 2e-3, 2},
        {"freq_c_const", "L_CL", 4, 2, 2, -1, 1e-3, 2},
        {"freq_c_const_custom", "L_CUSTOM", 4, 2, 2, -1, 1e-3, 2},
        {"freq_l_const", "_L_L45", 4, 3, 2, -1, 4e-3, 2},
        {"freq_controlled", "L_CCL", 4, 1, 2, -1, 4e-3, 2},
        {"impedance", "L_CL", 5, 0, 3, -1, 12e-3, 2},
        {"impedance_controlled", "L_VCL", 5, 0, 3, -1, 4e-3, 2},
    };
    for (const SCase& c : cases) {
        auto l = make<CElemL>(c.id);
        ASSERT_TRUE(l);
        const bool custom = l->m_type_no == tn_L_CUSTOM;
        const int windings = custom ? l->m_windings : l->m_type_no == tn_L_CL ? 2 : 1;
        // The return type has to be spelled out as a reference. A deduced one would return a copy,
        // and SetFormulaVal would then change the copy and not the element. In a custom inductor
        // the inductances are the first formulas, so winding w is at index w.
        auto inductance = [&](int w) -> CFormula& {
            return custom ? l->m_custom_formulas[static_cast<size_t>(w)] : w == 0 ? l->m_l : l->m_l2;
        };
        auto ic = [&](int w) -> CFormula& {
            return custom ? *static_cast<CFormula*>(l->GetParameter(w == 0 ? "IC1" : "IC2")->m_ptr)
                          : w == 0 ? l->m_ic : l->m_ic2;
        };
        for (int w = 0; w < windings; ++w) {
            inductance(w).SetFormulaVal(4e-3);
            ic(w).SetFormulaVal(2);
        }
        SCirTools t;
        t.code = c.code;
        t.constant = c.constant;
        // Both ratios get the same number, as each case uses at most one of them, chosen by its
        // code.
        t.freqRatio = c.ratio;
        t.impRatio = c.ratio;
        t.inductors = c.inductors;
        l->CirTools(&t);
        for (int w = 0; w < windings; ++w) {
            EXPECT_DOUBLE_EQ(inductance(w).m_value, c.l) << c.name << " winding " << w;
            if (std::isnan(c.ic))
                EXPECT_TRUE(ic(w).IsFormulaEmpty()) << c.name << " winding " << w;
            else
                EXPECT_EQ(ic(w).m_value, c.ic) << c.name << " winding " << w;
        }
    }
}

// ---- modes ---------------------------------------------------------------------

TEST(ElemLModes, GroupsExtraVariablesAnd45DegreeTurn)
{
    struct SCase {
        const char* id;
        std::vector<int> groups;
        int extra;
    };
    // Pins with the same group number are connected through the element. The voltage-sensing pins
    // of L_VCL carry no current path, so they get separate groups 2 and 3, while the
    // current-sensing pair of L_CCL shares group 2 and takes one more extra variable.
    const SCase cases[] = {
        {"L_L", {1, 1}, 1},
        {"L_VCL", {1, 1, 2, 3}, 1},
        {"L_CCL", {1, 1, 2, 2}, 2},
        {"L_CL", {1, 1, 2, 2}, 2},
        {"L_CUSTOM", {1, 1, 2, 2}, 2},
    };
    for (const SCase& c : cases) {
        auto l = make<CElemL>(c.id);
        EXPECT_TRUE(l->CalcFunc(nullptr, 14, 0));
        // Mode 14 writes the groups into the second half of m_nodes, behind the m_node_count real
        // nodes, so the comparison starts there.
        const std::vector<int> groups(l->m_nodes.begin() + l->m_node_count, l->m_nodes.end());
        EXPECT_EQ(groups, c.groups) << c.id;
        // The second argument is the first free index. The element keeps it as m_first_extra and
        // returns how many variables it takes from there on.
        EXPECT_EQ(l->CreateExtraNodes(nullptr, 7), c.extra) << c.id;
        EXPECT_EQ(l->m_first_extra, 7) << c.id;
        EXPECT_EQ(l->m_extra_count, c.extra) << c.id;
    }
    auto sub = make<CElemL>("L_CUSTOM");
    sub->m_model = mn_SubCir;
    // A subcircuit takes no extra variables, and m_first_extra stays 0 rather than becoming 7.
    EXPECT_EQ(sub->CreateExtraNodes(nullptr, 7), 0);
    EXPECT_EQ(sub->m_first_extra, 0);

    auto l = make<CElemL>("L_L");
    l->m_l.SetFormulaVal(22e-6);
    l->m_ic.SetFormulaVal(1);
    // Mode 15 changes the type to the 45-degree form and mode 16 changes it back. The element's
    // values must survive both changes.
    EXPECT_TRUE(l->CalcFunc(nullptr, 15, 0));
    EXPECT_STREQ(l->m_type->id, "_L_L45");
    EXPECT_EQ(l->m_type_no, tn_L_L45);
    EXPECT_TRUE(l->CalcFunc(nullptr, 16, 0));
    EXPECT_STREQ(l->m_type->id, "L_L");
    EXPECT_EQ(l->m_l.m_value, 22e-6);
    EXPECT_EQ(l->m_ic.m_value, 1);
    auto cl = make<CElemL>("L_CL");
    // A type without a 45-degree form still returns true and stays as it is.
    EXPECT_TRUE(cl->CalcFunc(nullptr, 15, 0));
    EXPECT_STREQ(cl->m_type->id, "L_CL");
}

TEST(ElemLModes, TraceNodesReadWindingOne)
{
    CBench bench;
    CElemL* cl = bench.Add<CElemL>("L_CL", "L1", {2, 1, 3, 0});
    ASSERT_TRUE(bench.Build());
    // Starts from -1 in each output, so a value that GetTraceNodes fails to set cannot pass for a
    // result.
    int a = -1, b = -1, x = -1;
    double r = -1;
    EXPECT_TRUE(cl->GetTraceNodes(&bench.calc, 2, a, b, x, r));
    EXPECT_EQ(a, cl->m_nodes[0]);
    EXPECT_EQ(b, cl->m_nodes[1]);
    // The trace reads the current from the first winding's extra variable, hence no series
    // resistance is needed and r is 0.
    EXPECT_EQ(x, cl->m_first_extra);
    EXPECT_EQ(r, 0);
}

// ---- custom inductors --------------------------------------------------------------

TEST(ElemLCustom, NewComponentHasTwoWindings)
{
    auto l = make<CElemL>("L_CUSTOM");
    ASSERT_TRUE(l->m_custom);
    EXPECT_TRUE(l->m_custom_shape);
    EXPECT_EQ(l->m_custom->m_w, 1);
    EXPECT_EQ(l->m_custom->m_h, 2);
    EXPECT_EQ(l->m_windings, 2);
    EXPECT_EQ(l->m_node_count, 4);
    EXPECT_STREQ(l->m_type->id, "L_CUSTOM");
    EXPECT_EQ(param_rows(l->GetParams()), "L1:12:H,L2:12:H,K12:12:,IC1:12:A,IC2:12:A");
    EXPECT_EQ(param_texts(*l), (std::map<std::string, std::string>{
                                   {"L1", "1e-6"}, {"L2", "1e-6"}, {"K12", "1"}, {"IC1", ""}, {"IC2", ""}}));
    // Each winding's first pin is its lower one.
    const std::vector<CPin>& pins = l->m_custom->m_pins;
    const int expected[4][2] = {{0, 1}, {0, 0}, {2, 1}, {2, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pins[i].m_pos.x, expected[i][0]) << i;
        EXPECT_EQ(pins[i].m_pos.y, expected[i][1]) << i;
    }
    // The type record points into this element's own pin vector. Whatever rebuilds m_pins may move
    // its storage and must set this pointer again.
    EXPECT_EQ(l->m_type->views[0].pins, pins.data());
    // A type other than the custom one has no custom part.
    auto plain = make<CElemL>("L_L");
    EXPECT_FALSE(plain->m_custom);
    // Compares addresses: a plain inductor hands out the shared static table, not one of its own.
    EXPECT_EQ(plain->GetParams(), CElemL::m_param_L);
}

TEST(ElemLCustom, CouplingNamesByWindingCount)
{
    struct SCase {
        int left;  // rows of left pins: two per winding
        const char* couplings;
    };
    // Up to nine windings the two digits stand side by side, but from ten on every pair gets an
    // underscore, K1_2 as well as K1_10, since joined digits could be read in two ways. 63 has six
    // bits, so three windings and three couplings.
    const SCase cases[] = {
        {15, "K12"},
        {63, "K12,K13,K23"},
        // 10 windings: 20 left pins.
        {(1 << 20) - 1,
         "K1_2,K1_3,K1_4,K1_5,K1_6,K1_7,K1_8,K1_9,K1_10,K2_3,K2_4,K2_5,K2_6,K2_7,K2_8,K2_9,K2_10,K3_4,K3_5,K3_6,"
         "K3_7,K3_8,K3_9,K3_10,K4_5,K4_6,K4_7,K4_8,K4_9,K4_10,K5_6,K5_7,K5_8,K5_9,K5_10,K6_7,K6_8,K6_9,K6_10,"
         "K7_8,K7_9,K7_10,K8_9,K8_10,K9_10"},
    };
    for (const SCase& c : cases) {
        auto l = make<CElemL>("L_CUSTOM");
        l->m_custom->m_left[0] = static_cast<uint32_t>(c.left);
        // Takes away the default right winding, so that the count depends on the left mask alone.
        l->m_custom->m_right[0] = 0;
        l->m_custom->m_h = 20;
        l->UpdateCustom();
        std::string couplings;
        int count = 0;
        // The table ends at the entry whose name is null.
        for (CParam* p = l->GetParams(); p->m_name; ++p, ++count)
            if (p->m_name[0] == 'K')
                couplings += (couplings.empty() ? "" : ",") + std::string(p->m_name);
        EXPECT_EQ(couplings, c.couplings);
        const int n = l->m_windings;
        // Each winding has an inductance and an initial current, and each pair one coupling: 5
        // parameters for n = 2, 9 for n = 3, and 20 + 45 = 65 for n = 10.
        EXPECT_EQ(count, 2 * n + n * (n - 1) / 2);
        EXPECT_EQ(l->m_custom_currents, std::vector<double>(static_cast<size_t>(n), 0.0));
    }
}

TEST(ElemLCustom, ArraysStayWhileTheWindingCountStays)
{
    auto l = make<CElemL>("L_CUSTOM");
    set_param(*l, "L2", "5m");
    // Moving a dot leaves two windings, so the arrays are kept and L2 is still 5m. The wider left
    // mask further down makes three, and the arrays are then rebuilt with defaults, which loses
    // the 5m.
    l->m_custom->m_left_dots = 1;
    l->UpdateCustom();
    EXPECT_EQ(param_texts(*l).at("L2"), "5m");
    l->m_custom->m_left[0] = 15;
    l->m_custom->m_h = 4;
    l->UpdateCustom();
    EXPECT_EQ(l->m_windings, 3);
    EXPECT_EQ(param_texts(*l).at("L2"), "1e-6");
}

// Default custom inductor: winding 1 on the left from pin (0, 0) down to
// (0, 1), winding 2 on the right at x = 2 grid units (64); each coil makes
// two half-turns of 16 units between its rows.
TEST(ElemLCustom, SymbolDrawsCoreCoilsDotsAndNumbers)
{
    auto l = make<CElemL>("L_CUSTOM");
    // A letter starts each drawing command and its numbers follow; the 0 after a winding number
    // ends that text, and the last 0 ends the picture. Winding 2 mirrors winding 1 about the core,
    // x becoming 64 - x: 10 gives 54, 22 gives 42. With no dot set the mark lies 6 units below the
    // lower pin, at y = 38.
    const std::vector<int> expected = {
        'b', 31, -4, 33, 36,
        'm', 0, 0, 'l', 10, 0,
        'l', 18, 2, 'l', 22, 6, 'l', 22, 10, 'l', 18, 14, 'l', 10, 16,
        'l', 18, 18, 'l', 22, 22, 'l', 22, 26, 'l', 18, 30, 'l', 10, 32,
        'l', 0, 32, 'e', 17, 38, 2, 't', 2, 16, 8, 0, '1', 0,
        'm', 64, 0, 'l', 54, 0,
        'l', 46, 2, 'l', 42, 6, 'l', 42, 10, 'l', 46, 14, 'l', 54, 16,
        'l', 46, 18, 'l', 42, 22, 'l', 42, 26, 'l', 46, 30, 'l', 54, 32,
        'l', 64, 32, 'e', 47, 38, 2, 't', 62, 16, 8, 0, '2', 0,
        0};
    const int* p = l->m_type->picture;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<int>(p, p + expected.size()), expected);

    // A dot on winding 1 moves its mark to the upper pin; one winding has no
    // number.
    l->m_custom->m_left_dots = 2;
    l->m_custom->m_right[0] = 0;
    l->UpdateCustom();
    p = l->m_type->picture;
    const std::vector<int> one(p, p + 5 + 6 + 30 + 3 + 4 + 1);
    // The mark now lies 6 units above the upper pin, at y = -6. The end 0 right behind it proves
    // that no number text follows.
    EXPECT_EQ(std::vector<int>(one.end() - 5, one.end()), (std::vector<int>{'e', 17, -6, 2, 0}));
}

}  // namespace elem_l_test
