// Sources: type rows and tables, defaults, the file form of every model,
// parameter binding and checks, initial-condition texts, schematic tools,
// logic control, the one-shot and static solutions.

#include "ElemV.h"

#include "CirTools.h"
#include "ElemTestUtil.h"
#include "globals.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_v_test {

using namespace elemtest;

// Preset for the next event time handed to CalcNewStep. A NaN that survives the call means no
// event was proposed, and it has to be tested with isnan because NaN compares unequal even to
// itself.
const double kNan = std::nan("");

// Row i of the expectation is held against m_elemtype[i], so the order of both arrays matters. A
// type inserted in the middle of the table shifts all rows after it and fails here.
TEST(ElemVTypes, RowsInTheirOrder)
{
    struct SRow {
        const char* id;
        int number, pins;
        const char* descr;
        const SElemModel* models;
        int help;
    };
    const SRow rows[] = {
        {"V_V", 70, 2, "Voltage source", CElemV::m_models_v, 10640},
        {"V_CV", 71, 3, "Logic controlled\nvoltage source", CElemV::m_models_cv, 10650},
        {"I_I", 31, 2, "Current source", CElemV::m_models_i, 10290},
        {"I_CI", 32, 3, "Logic controlled\ncurrent source", CElemV::m_models_ci, 10300},
    };
    for (int i = 0; i < 4; ++i) {
        const SElemType& t = CElemV::m_elemtype[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(t.id, rows[i].id);
        EXPECT_EQ(t.number, rows[i].number);
        EXPECT_EQ(t.pin_count, rows[i].pins);
        EXPECT_STREQ(t.descr, rows[i].descr);
        // Compares addresses, not contents: the type must point at this very table. What the
        // tables hold is checked by ModelTables.
        EXPECT_EQ(t.models, rows[i].models);
        EXPECT_EQ(t.help, rows[i].help);
        EXPECT_EQ(t.mirror, 1);
        EXPECT_EQ(t.createcmp, &CElemV::createcmp);
        // Must stop the test when it fails, since the next line reads through the pointer.
        ASSERT_NE(t.views, nullptr);
        const CPin* p = t.views[0].pins;
        // The first two pins have the same places in the two-pin and three-pin types, and pin 0
        // alone of them takes the cursor. The control pin of the three-pin types is checked
        // further down.
        EXPECT_TRUE(p[0].m_pos.x == 2 && p[0].m_pos.y == 0 && p[0].m_dir == 2 && p[0].m_cursor_pin);
        EXPECT_TRUE(p[1].m_pos.x == 0 && p[1].m_pos.y == 0 && p[1].m_dir == 0 && !p[1].m_cursor_pin);
        if (t.pin_count == 3) {
            EXPECT_TRUE(p[2].m_pos.x == 1 && p[2].m_pos.y == 1 && p[2].m_dir == 3);
        }
        // A view without pins ends the view list, so a null in the second entry proves that the
        // type has a single view.
        EXPECT_EQ(t.views[1].pins, nullptr) << "one view";
        EXPECT_EQ(ElemSet.GetElemType(AnsiString(rows[i].id)), &t) << "registered";
    }
    // Registry order: V_V, V_CV before I_I, I_CI, all after the resistors.
    int at[4] = {-1, -1, -1, -1};
    // A type missing from the registry keeps its -1. The chained comparison below then fails as
    // well, for example at[1] < at[2] with at[2] = -1, so no separate check for presence is
    // needed.
    for (int i = 0; i < ElemSet.GetCount(); ++i)
        for (int k = 0; k < 4; ++k)
            if (ElemSet.GetElemType(i) == &CElemV::m_elemtype[k])
                at[k] = i;
    EXPECT_TRUE(at[0] > 4 && at[0] < at[1] && at[1] < at[2] && at[2] < at[3]);
}

TEST(ElemVTypes, ModelTables)
{
    // Every model but SubCir carries the branch current; only the plain
    // sources may drive an AC analysis; a Clock offers no power (and a
    // Clock voltage no current).
    const std::string waves_v = "Step:5:-1:1:39\nSingle:3:-1:1:39\nPulse:4:-1:1:39\nClock:62:-1:1:33\n"
                                "Sin:6:-1:1:39\nSweep:73:-1:1:39\nFunction:7:0:1:39\nList:9:-1:1:39\n"
                                "File:8:0:1:39\nSubCir:10:0:0:1\n";
    // Differs from the text for the plain sources in the last column alone: 39 becomes 7 and the
    // 33 of Clock becomes 1, while SubCir keeps its 1.
    const std::string waves_cv = "Step:5:-1:1:7\nSingle:3:-1:1:7\nPulse:4:-1:1:7\nClock:62:-1:1:1\n"
                                 "Sin:6:-1:1:7\nSweep:73:-1:1:7\nFunction:7:0:1:7\nList:9:-1:1:7\n"
                                 "File:8:0:1:7\nSubCir:10:0:0:1\n";
    // Derives the current tables from the voltage texts. The search goes on at the place of the
    // replacement, so the new text must not contain the old one, or the loop would never end.
    auto current = [](std::string s, const char* from, const char* to) {
        for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p))
            s.replace(p, std::strlen(from), to);
        return s;
    };
    // The constant model is put in front by hand because its name differs between voltage and
    // current. One-shot follows it in the two logic-controlled tables and is absent from the plain
    // ones.
    EXPECT_EQ(model_rows(CElemV::m_models_v), "V:16:0:1:39\n" + waves_v);
    EXPECT_EQ(model_rows(CElemV::m_models_cv), "V:16:0:1:7\nOne-shot:68:2:1:7\n" + waves_cv);
    // In this text 33 ends the Clock row alone, so that is the one row that changes for the
    // current sources.
    EXPECT_EQ(model_rows(CElemV::m_models_i), "I:16:0:1:39\n" + current(waves_v, ":33\n", ":35\n"));
    // The name of the following row is part of the pattern to tie the match to the Clock row. A
    // bare ":1" at a line end would also hit the SubCir row.
    EXPECT_EQ(model_rows(CElemV::m_models_ci), "I:16:0:1:7\nOne-shot:68:2:1:7\n" + current(waves_cv, ":1:1\nSin", ":1:3\nSin"));
}

TEST(ElemVTypes, ParameterTables)
{
    // Pairs each voltage table with its current twin. The list and file models have no unit of
    // their own, so both sides name the same table there.
    struct SCase {
        const CParam* v;
        const CParam* i;
        const char* rows;  // of the voltage table
    };
    const SCase cases[] = {
        {CElemV::m_param_v, CElemV::m_param_i, "V:12:V"},
        {CElemV::m_param_v_one, CElemV::m_param_i_one, "V1:12:V,V0:12:V,Width:12:s"},
        {CElemV::m_param_v_step, CElemV::m_param_i_step, "V1:12:V,V0:12:V,Slope:13:-,Rise:12:s,Delay:12:s"},
        {CElemV::m_param_v_single, CElemV::m_param_i_single,
         "V1:12:V,V0:12:V,Width:12:s,Slope:13:-,Rise:12:s,Fall:12:s,Delay:12:s"},
        {CElemV::m_param_v_pulse, CElemV::m_param_i_pulse,
         "V1:12:V,V0:12:V,Period:12:s,Width:12:s,Slope:13:-,Rise:12:s,Fall:12:s,Delay:12:s"},
        {CElemV::m_param_v_clock, CElemV::m_param_i_clock, "V1:12:V,V0:12:V,Period:12:s,Step:12:s,Delay:12:s"},
        {CElemV::m_param_v_sin, CElemV::m_param_i_sin,
         "V1:12:V,V0:12:V,Period:12:s,Phase:12:deg,Decay:12:1/s,Delay:12:s"},
        {CElemV::m_param_v_sweep, CElemV::m_param_i_sweep,
         "V1:12:V,V0:12:V,Width:12:s,F0:12:Hz,F1:12:Hz,Type:13:-,Delay:12:s"},
        {CElemV::m_param_v_func, CElemV::m_param_i_func, "f:2:V"},
        {CElemV::m_param_list, CElemV::m_param_list, "List:4:-,Cycle:15:,Delay:12:s"},
        {CElemV::m_param_file, CElemV::m_param_file, "File:9:-,Cycle:15:,Delay:12:s"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(param_rows(c.v), c.rows);
        // The current tables: "I" for "V" in the names, "A" for the unit.
        std::string i = c.rows;
        // Turns names and units alike, so "V1:12:V" first becomes "I1:12:I". The loop after this
        // one corrects the unit to give "I1:12:A".
        for (char& ch : i)
            if (ch == 'V')
                ch = 'I';
        // Overwrites the last character of the match, which is the unit. The changed text no
        // longer matches the pattern, so the search moves on and ends. The second pattern serves
        // the function row, "f:2:I" to "f:2:A".
        for (const char* unit : {":12:I", ":2:I"})
            for (size_t p = i.find(unit); p != std::string::npos; p = i.find(unit, p))
                i.replace(p + std::strlen(unit) - 1, 1, "A");
        EXPECT_EQ(param_rows(c.i), i);
    }
    // A null name ends a model table. SubCir is the one model that may come without parameters;
    // any other null table, or a SubCir with one, fails here.
    for (const SElemModel* m : {CElemV::m_models_v, CElemV::m_models_cv, CElemV::m_models_i, CElemV::m_models_ci})
        for (int k = 0; m[k].name; ++k)
            EXPECT_EQ(m[k].params == nullptr, m[k].number == mn_SubCir) << m[k].name;
}

// States what a fresh object holds before any calculation. The logic-controlled types are enabled
// here too; they are put at rest by the initialising CalcFunc call, as the control tests show.
TEST(ElemV, Defaults)
{
    for (const char* id : {"V_V", "V_CV", "I_I", "I_CI"}) {
        SCOPED_TRACE(id);
        auto v = make<CElemV>(id);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_model, mn_V);
        EXPECT_EQ(v->m_v.m_value, 10);
        EXPECT_EQ(v->m_signal.m_owner, v.get());
        EXPECT_EQ(v->m_signal.m_enabled, 1);
        EXPECT_EQ(v->m_signal.m_time_offset, 0);
        EXPECT_EQ(v->m_oneShotEnd, 0);
        EXPECT_EQ(v->m_logic_state, 0);
        EXPECT_EQ(v->m_signal.m_u1.m_value, 10);
        EXPECT_EQ(v->m_signal.m_period.m_value, 1);
        EXPECT_EQ(v->m_signal.m_width.m_value, 0.5);
    }
}

// One object is written twice, first with its default model and then as Pulse, to show that the
// Signal node depends on the model while the constant value is written either way.
TEST(ElemVXml, ConstantSourceHasNoSignalNodeAndPulseHasItsDefaults)
{
    auto v = make<CElemV>("V_V");
    auto node = written_node(*v);
    // The fallback differs from the expected value, so a missing attribute cannot pass for a
    // written one.
    EXPECT_EQ(node->GetAttributeDouble("v", 0), 10);
    EXPECT_EQ(node->GetNode("Signal", 0), nullptr);

    v->m_model = mn_Pulse;
    node = written_node(*v);
    EXPECT_EQ(node->GetAttribute("model", ""), AnsiString("Pulse"));
    EXPECT_EQ(node->GetAttributeDouble("v", 0), 10) << "written for every model";
    CXMLNode* s = node->GetNode("Signal", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetAttributeDouble("p", 0), 1);
    EXPECT_EQ(s->GetAttributeDouble("w", 0), 0.5);
    EXPECT_EQ(s->GetAttributeDouble("u1", 0), 10);
    // Here the expected value is 0 itself, so the fallback has to be something else: -1 would
    // reveal that the attribute was not written.
    EXPECT_EQ(s->GetAttributeDouble("u0", -1), 0);
}

// Every parameter of the model set away from its default by kind.
void set_every_param(CCmp& cmp)
{
    // Counts all parameters, not just the formulas, so each formula gets its own value: for Step
    // that is 1.1m, 1.2m and, after the choice in third place, 1.4m. Two members swapped in the
    // file form would therefore show up.
    int n = 0;
    // SubCir has no parameter table, so the null pointer ends the loop at once and nothing is set.
    for (CParam* p = cmp.GetParams(); p && p->m_name; ++p, ++n) {
        const std::string name = p->m_name;
        switch (p->m_kind) {
        case pkFormula:
            set_param(cmp, p->m_name, ("1." + std::to_string(n + 1) + "m").c_str());
            break;
        case pkChoice:
            // This entry exists for both the slope and the sweep type and is the first in neither,
            // so a choice lost on the way through the file does not look right by chance.
            set_param(cmp, p->m_name, "Exp");
            break;
        case pkNoYes:
            set_param(cmp, p->m_name, "Yes");
            break;
        case 2:
            set_param(cmp, p->m_name, "2*t+1");
            break;
        case 4:
            set_param(cmp, p->m_name, "0,1,1m,2");
            break;
        case 9:
            set_param(cmp, p->m_name, "wave.csv");
            break;
        default:
            // A parameter of a new kind must fail here; skipped silently, it would keep its
            // default and the round trip would prove nothing about it.
            ADD_FAILURE() << "unexpected kind of " << name;
        }
    }
}

// Walks the tables of the types themselves, so a model added to one of them is covered without a
// change here. The values are set, written, read into a second object and compared as texts.
TEST(ElemVXml, EveryModelOfEveryTypeReadsBackEqual)
{
    for (const char* id : {"V_V", "V_CV", "I_I", "I_CI"}) {
        const SElemType* t = ElemSet.GetElemType(AnsiString(id));
        ASSERT_NE(t, nullptr);
        for (int k = 0; t->models[k].name; ++k) {
            SCOPED_TRACE(std::string(id) + " " + t->models[k].name);
            auto v = make<CElemV>(id);
            v->m_model = t->models[k].number;
            set_every_param(*v);
            // Has to come after set_every_param, which for the constant model writes 1.1m into
            // this same member. In this order 2.5 is expected back for every model.
            v->m_v.SetFormulaVal(2.5);
            auto node = written_node(*v);
            // SubCir and One-shot write the node as well; the constant model is the sole
            // exception.
            EXPECT_EQ(node->GetNode("Signal", 0) != nullptr, v->m_model != mn_V);
            auto back = read_back<CElemV>(*node);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->m_model, v->m_model);
            EXPECT_EQ(param_texts(*back), param_texts(*v));
            EXPECT_EQ(back->m_v.m_value, 2.5);
        }
    }
}

// The parameter tables are static and shared by all sources, so the test works with two objects: a
// value set through one must not end up in the other.
TEST(ElemV, ChoicesAreTheWaveformsOwnInts)
{
    auto a = make<CElemV>("V_V", "A");
    auto b = make<CElemV>("V_V", "B");
    a->m_model = b->m_model = mn_Pulse;
    set_param(*a, "Slope", "Cos");
    set_param(*b, "Slope", "Exp");
    EXPECT_EQ(a->m_signal.m_slope, 1);
    EXPECT_EQ(b->m_signal.m_slope, 2);
    EXPECT_EQ(a->GetParameter("Slope")->GetParamText(false), AnsiString("Cos"));
    // Written directly to the member, past the parameter, to show that the text is taken from the
    // present value. The lower-case name shows that the lookup ignores case.
    a->m_signal.m_slope = 0;
    EXPECT_EQ(a->GetParameter("slope")->GetParamText(false), AnsiString("Linear"));
    EXPECT_EQ(a->GetParameter("Slope")->DLLSetParamValue(2), 1);
    EXPECT_EQ(a->m_signal.m_slope, 2);
    EXPECT_EQ(a->GetParameter("Slope")->DLLSetParamValue(7), 1) << "outside the table: the first entry";
    EXPECT_EQ(a->m_signal.m_slope, 0);
    // All the changes since b was set went through the other object, so its Exp must still stand.
    EXPECT_EQ(b->m_signal.m_slope, 2);

    // Type belongs to the Sweep table alone. GetParameter searches the table of the present model,
    // so the model has to be switched first.
    a->m_model = mn_Sweep;
    EXPECT_EQ(a->GetParameter("Type")->DLLSetParamText("exp", nullptr), 1);
    EXPECT_EQ(a->m_signal.m_sweep_type, 1);
    double value = 0;
    // Success is 0 for this read, while the setters above return 1.
    EXPECT_EQ(a->GetParameter("Type")->DLLGetParamValue(&value), 0);
    EXPECT_EQ(value, 1);
}

TEST(ElemV, ParametersBindToTheirMembers)
{
    // A controlled type is needed because the plain sources have no One-shot model.
    auto v = make<CElemV>("I_CI");
    // Holds raw addresses of members, compared as plain pointers because formulas, texts and ints
    // are mixed. They stay valid as the object lives to the end of the test.
    const std::pair<int, std::vector<std::pair<const char*, const void*>>> cases[] = {
        {mn_V, {{"I", &v->m_v}}},
        {mn_OneShot, {{"I1", &v->m_signal.m_u1}, {"I0", &v->m_signal.m_u0}, {"Width", &v->m_signal.m_width}}},
        {mn_Clock, {{"Period", &v->m_signal.m_period}, {"Step", &v->m_signal.m_step}, {"Delay", &v->m_signal.m_delay}}},
        {mn_Sin, {{"Phase", &v->m_signal.m_phase}, {"Decay", &v->m_signal.m_decay}}},
        {mn_Sweep, {{"F0", &v->m_signal.m_f0}, {"F1", &v->m_signal.m_f1}}},
        {mn_Single, {{"Rise", &v->m_signal.m_rise}, {"Fall", &v->m_signal.m_fall}}},
        {mn_Function, {{"f", &v->m_signal.m_function}}},
        {mn_List, {{"List", &v->m_signal.m_list_text}, {"Cycle", &v->m_signal.m_cycle}}},
        {mn_File, {{"File", &v->m_signal.m_file}}},
    };
    for (const auto& [model, members] : cases) {
        // Must precede the lookups: the same object offers other parameters under each model.
        v->m_model = model;
        for (const auto& [name, member] : members) {
            SCOPED_TRACE(name);
            CParam* p = v->GetParameter(name);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_ptr, member);
        }
    }
    v->m_model = mn_SubCir;
    EXPECT_EQ(v->GetParams(), nullptr);
}

// Each case gives a type, a model, a change to the source and the exact messages expected, where
// an empty text means the check passes. Messages use the current names for the current types. A
// Width of 0 is accepted for One-shot, while a Period of 0 is refused for Pulse. A bad constant
// value is ignored under Function and SubCir, which do not use it.
TEST(ElemV, ParameterChecksAndTheirMessages)
{
    const double inf = INFINITY;
    expect_checks<CElemV>({
        {"V_V", mn_V, [](CElemV&) {}, ""},
        {"V_V", mn_V, [](CElemV& v) { v.m_v.m_invalid = true; }, "X1 : V : formula error\n"},
        {"V_CV", mn_V, [&](CElemV& v) { v.m_v.SetFormulaVal(-inf); }, "X1 : V = infinite\n"},
        {"I_I", mn_V, [](CElemV& v) { v.m_v.m_invalid = true; }, "X1 : I : formula error\n"},
        {"I_CI", mn_V, [&](CElemV& v) { v.m_v.SetFormulaVal(inf); }, "X1 : I = infinite\n"},
        {"V_CV", mn_OneShot,
         [&](CElemV& v) {
             // Three faults at once show that the check does not stop at the first. The messages
             // name V0 before V1, unlike the parameter table, where V1 comes first.
             v.m_signal.m_u0.m_invalid = true;
             v.m_signal.m_u1.SetFormulaVal(inf);
             v.m_signal.m_width.m_invalid = true;
         },
         "X1 : V0 : formula error\nX1 : V1 = infinite\nX1 : Width : formula error\n"},
        {"I_CI", mn_OneShot, [](CElemV& v) { v.m_signal.m_u1.m_invalid = true; }, "X1 : I1 : formula error\n"},
        {"I_CI", mn_OneShot, [&](CElemV& v) { v.m_signal.m_u0.SetFormulaVal(inf); }, "X1 : I0 = infinite\n"},
        {"V_CV", mn_OneShot, [](CElemV& v) { v.m_signal.m_width.SetFormulaVal(-1); }, "X1 : Width < 0\n"},
        {"V_CV", mn_OneShot, [&](CElemV& v) { v.m_signal.m_width.SetFormulaVal(inf); }, "X1 : Width = infinite\n"},
        {"V_CV", mn_OneShot, [](CElemV& v) { v.m_signal.m_width.SetFormulaVal(0); }, ""},
        {"V_V", mn_Pulse, [](CElemV& v) { v.m_signal.m_period.SetFormulaVal(0); }, "X1 : Period <= 0\n"},
        {"I_I", mn_Single, [](CElemV& v) { v.m_signal.m_width.SetFormulaVal(-1); }, "X1 : Width < 0\n"},
        {"V_V", mn_Function, [](CElemV& v) { v.m_v.m_invalid = true; }, ""},
        {"V_V", mn_SubCir, [](CElemV& v) { v.m_v.m_invalid = true; }, ""},
    });
}

TEST(ElemV, PinTypes)
{
    auto plain = make<CElemV>("V_V");
    auto controlled = make<CElemV>("I_CI");
    EXPECT_EQ(plain->GetCmpPinType(0), 1);
    EXPECT_EQ(plain->GetCmpPinType(1), 1);
    EXPECT_EQ(controlled->GetCmpPinType(1), 1);
    EXPECT_EQ(controlled->GetCmpPinType(2), 2) << "the logic input only senses";
    // As a library input the source treats its control pin like the other two.
    controlled->m_is_input = true;
    EXPECT_EQ(controlled->GetCmpPinType(2), 1);
}

// Pins with equal numbers belong together: the two source pins form one group and the control pin
// stands alone, so the source does not tie it to the rest of the circuit.
TEST(ElemV, PinGroupsOfTheFloatingNodeCheck)
{
    for (const auto& [id, groups] : {std::pair<const char*, std::vector<int>>{"V_V", {1, 1}},
                                     {"I_I", {1, 1}},
                                     {"V_CV", {1, 1, 2}},
                                     {"I_CI", {1, 1, 2}}}) {
        auto v = make<CElemV>(id);
        // Appends the group numbers to m_nodes behind the node entries, which is why the
        // comparison starts at m_node_count. The call works without a solver.
        EXPECT_TRUE(v->CalcFunc(nullptr, 14, 0));
        EXPECT_EQ(std::vector<int>(v->m_nodes.begin() + v->m_node_count, v->m_nodes.end()), groups) << id;
    }
}

// With false SaveIC returns the names of its values, with true the values. Logic-controlled
// sources and the constant model have nothing to save.
TEST(ElemV, SaveICTextsByTypeAndModel)
{
    struct SCase {
        const char* id;
        int model;
        const char* names;
    };
    const SCase cases[] = {
        {"V_V", mn_V, ""},          {"I_I", mn_V, ""},          {"V_CV", mn_Pulse, ""},
        {"I_CI", mn_Sin, ""},       {"V_V", mn_Sin, "Delay"},   {"I_I", mn_List, "Delay"},
        {"V_V", mn_Function, "Delay"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        auto v = make<CElemV>(c.id);
        v->m_model = c.model;
        EXPECT_EQ(v->SaveIC(false), AnsiString(c.names));
        // Names and values must agree in number, so no name means no value either. The values
        // behind a Delay are left to the next test.
        if (!*c.names) {
            EXPECT_EQ(v->SaveIC(true), AnsiString());
        }
    }
}

TEST(ElemV, SaveICMovesASinesPhaseIntoItsDelay)
{
    CBench bench;
    CCmp* cmp = bench.Add("V_V", "V1", {0, 1});
    auto* v = static_cast<CElemV*>(cmp);
    v->m_model = mn_Sin;
    // Initialises the waveform at time 0; the solver time is moved on afterwards, as in a run that
    // is stopped at 0.3 s.
    ASSERT_TRUE(v->CalcFunc(&bench.calc, 0, 0));
    bench.calc.t = 0.3;
    // Period 1, Delay 0: at 0.3 s the sine is 0.3 periods in; started with
    // Delay -0.3 s it stands there at time 0.
    AnsiString expected;
    // Built with the shared CSV helper, so that the comparison does not depend on how a number is
    // printed.
    add_csv_double(expected, "Delay", -0.3);
    EXPECT_EQ(v->SaveIC(true), expected);
    // Asking for the values also changes the source: the new Delay is stored in the member as a
    // plain number, not just returned.
    EXPECT_NEAR(v->m_signal.m_delay.m_value, -0.3, 1e-15);
    EXPECT_FALSE(v->m_signal.m_delay.IsFormula());

    // Without a solver the present Delay is the initial condition.
    auto alone = make<CElemV>("V_V");
    alone->m_model = mn_Pulse;
    alone->m_signal.m_delay.SetFormulaVal(2e-3);
    AnsiString text;
    add_csv_double(text, "Delay", 2e-3);
    EXPECT_EQ(alone->SaveIC(true), text);
}

// The tool scales times by new period over old, here 2 ms / 1 ms = 2. A Pulse or Clock stretches
// Width, Rise, Fall and Delay along with its Period, a Sin just its Delay. A source whose kind is
// not selected, or which is logic controlled, stays as it was. A new period of 0 is stored but
// gives no usable factor, so the other times are kept.
TEST(ElemV, PeriodToolScalesTimesOfPulseAndSin)
{
    struct SCase {
        const char* id;
        int model;
        bool sines, pulses;
        double period;                             // the tool's new period
        double want_p, want_w, want_r, want_f, want_d;
    };
    // Before: Period 1 ms, Width 0.5 ms, Rise 0.1 ms, Fall 0.2 ms, Delay 0.3 ms.
    const SCase cases[] = {
        {"V_V", mn_Pulse, false, true, 2e-3, 2e-3, 1e-3, 0.2e-3, 0.4e-3, 0.6e-3},
        {"I_I", mn_Clock, false, true, 2e-3, 2e-3, 1e-3, 0.2e-3, 0.4e-3, 0.6e-3},
        {"V_V", mn_Sin, true, false, 2e-3, 2e-3, 0.5e-3, 0.1e-3, 0.2e-3, 0.6e-3},
        {"V_V", mn_Sin, false, true, 2e-3, 1e-3, 0.5e-3, 0.1e-3, 0.2e-3, 0.3e-3},
        {"V_V", mn_Pulse, true, false, 2e-3, 1e-3, 0.5e-3, 0.1e-3, 0.2e-3, 0.3e-3},
        {"V_V", mn_Pulse, false, true, 0, 0, 0.5e-3, 0.1e-3, 0.2e-3, 0.3e-3},
        {"V_CV", mn_Pulse, true, true, 2e-3, 1e-3, 0.5e-3, 0.1e-3, 0.2e-3, 0.3e-3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.model));
        auto v = make<CElemV>(c.id);
        v->m_model = c.model;
        CSignal& s = v->m_signal;
        // Text and value are set apart from each other, because SetFormulaVal would leave a plain
        // number and the check at the end needs a formula to start with.
        s.m_period.m_formula = "=1m";  // a live formula, replaced by the tool's number
        s.m_period.m_value = 1e-3;
        s.m_width.SetFormulaVal(0.5e-3);
        s.m_rise.SetFormulaVal(0.1e-3);
        s.m_fall.SetFormulaVal(0.2e-3);
        s.m_delay.SetFormulaVal(0.3e-3);
        SCirTools tools;
        tools.code = 3;
        tools.sineSources = c.sines;
        tools.pulseSources = c.pulses;
        tools.period = c.period;
        v->CirTools(&tools);
        EXPECT_DOUBLE_EQ(s.m_period.m_value, c.want_p);
        EXPECT_DOUBLE_EQ(s.m_width.m_value, c.want_w);
        EXPECT_DOUBLE_EQ(s.m_rise.m_value, c.want_r);
        EXPECT_DOUBLE_EQ(s.m_fall.m_value, c.want_f);
        EXPECT_DOUBLE_EQ(s.m_delay.m_value, c.want_d);
        // An expected period of 1 ms marks the cases the tool must leave alone, whose formula has
        // to survive. The comparison is exact because both sides are the same literal.
        EXPECT_EQ(s.m_period.IsFormula(), c.want_p == 1e-3) << "changed values are plain numbers";
    }
}

// Delay option 0 clears the Delay and -1 keeps it; a logic-controlled source keeps it under both.
// The model is still the constant one, so clearing does not depend on a waveform being selected.
TEST(ElemV, InitialConditionToolClearsTheDelay)
{
    for (int delay_option : {0, -1}) {
        for (const char* id : {"V_V", "I_I", "V_CV"}) {
            auto v = make<CElemV>(id);
            v->m_signal.m_delay.SetFormulaVal(5e-3);
            SCirTools tools;
            tools.code = 1;
            tools.delay = delay_option;
            v->CirTools(&tools);
            const bool cleared = delay_option == 0 && std::string(id) != "V_CV";
            EXPECT_EQ(v->m_signal.m_delay.m_value, cleared ? 0 : 5e-3) << id << " " << delay_option;
        }
    }
}

// A logic-controlled source with its control pin on solver index 3 and a
// solution vector the test writes.
struct SControlled {
    // Owns the solver that calc refers to, so it has to be declared before calc. The source is
    // declared last and is therefore destroyed first.
    CDoc doc;
    CCalc& calc = *doc.m_calc;
    std::unique_ptr<CElemV> v;

    SControlled(const char* id, int model)
    {
        v = make<CElemV>(id);
        v->m_model = model;
        v->m_nodes[0] = 1;
        // A two-pin source has no third entry to write to, so for it the control voltage in the
        // solution vector stays unconnected.
        if (v->m_node_count == 3)
            v->m_nodes[2] = 3;
        // Four entries make index 3, the control node, the last valid one.
        calc.Y.assign(4, 0);
    }
    // The zone check with the control at volts and time t; whether it saw a change.
    bool Check(double volts, double t, bool apply)
    {
        // Voltage and time are handed over through the solver, so both must be set before the
        // check runs.
        calc.Y[3] = volts;
        calc.t = t;
        bool changed = false;
        // The return value reports success; the change comes back through the reference, which has
        // to start as false.
        EXPECT_TRUE(v->CheckZone(&calc, apply, changed));
        return changed;
    }
};

// Follows one Pulse source through two rising edges. Each applied rise enables it and sets its
// time offset, each fall disables it, and a level that stays the same changes nothing.
TEST(ElemVControl, EdgesEnableAndRestartTheWaveform)
{
    SControlled s("V_CV", mn_Pulse);
    CSignal& sig = s.v->m_signal;
    ASSERT_TRUE(s.v->CalcFunc(&s.calc, 0, 0));
    EXPECT_EQ(sig.m_enabled, 0) << "starts at rest";
    EXPECT_FALSE(s.Check(1, 1e-3, true));
    EXPECT_FALSE(s.Check(2.5, 1e-3, true)) << "at the threshold nothing changes";

    // A trial check reports the edge but must leave no trace, otherwise the applied check that
    // follows would no longer find it.
    EXPECT_TRUE(s.Check(5, 3e-3, false));
    EXPECT_EQ(sig.m_enabled, 0) << "found, not applied";
    EXPECT_TRUE(s.Check(5, 3e-3, true));
    EXPECT_EQ(sig.m_enabled, 1);
    EXPECT_EQ(sig.m_time_offset, 3e-3) << "the waveform runs from the edge";
    EXPECT_FALSE(s.Check(5, 3.5e-3, true));

    EXPECT_TRUE(s.Check(0, 3.7e-3, true));
    EXPECT_EQ(sig.m_enabled, 0);
    EXPECT_TRUE(s.Check(5, 4e-3, true));
    EXPECT_EQ(sig.m_time_offset, 4e-3) << "a new edge restarts it";

    // A re-initialisation within the run keeps the control state.
    s.v->m_last_model = mn_Pulse;
    ASSERT_TRUE(s.v->CalcFunc(&s.calc, 0, 4.5e-3));
    EXPECT_EQ(sig.m_enabled, 1);
    EXPECT_EQ(sig.m_time_offset, 4e-3);
}

// The 5 V lie at the index a controlled source would read. A plain source is enabled from the
// start and must report no change.
TEST(ElemVControl, PlainSourcesIgnoreTheirThirdNode)
{
    SControlled s("V_V", mn_Pulse);
    ASSERT_TRUE(s.v->CalcFunc(&s.calc, 0, 0));
    EXPECT_EQ(s.v->m_signal.m_enabled, 1);
    EXPECT_FALSE(s.Check(5, 1e-3, true));
}

// Each rising edge sets the end of the pulse to its own time plus Width, even while a pulse is
// running. CheckZone starts the pulse and CalcNewStep ends it, so the test calls both in the order
// of a run.
TEST(ElemVControl, OneShotIsRetriggerable)
{
    SControlled s("I_CI", mn_OneShot);
    CElemV& v = *s.v;
    set_param(v, "Width", "1m");
    ASSERT_TRUE(v.CalcFunc(&s.calc, 0, 0));
    EXPECT_EQ(v.m_state, 0);

    // A control high at the start is only a level, not a trigger.
    s.calc.Y[3] = 5;
    // This call takes over the present control level without starting a pulse. Without it the
    // first check at 5 V would look like a rising edge.
    ASSERT_TRUE(v.CalcFunc(&s.calc, 11, 0));
    EXPECT_EQ(v.m_logic_state, 1);
    EXPECT_FALSE(s.Check(5, 0.5e-3, true));
    EXPECT_EQ(v.m_state, 0);
    // The fall is reported as a change although no pulse is running; the stored level must drop so
    // that the next rise can be recognised.
    EXPECT_TRUE(s.Check(0, 1e-3, true));
    EXPECT_EQ(v.m_logic_state, 0);

    EXPECT_TRUE(s.Check(5, 2e-3, true));
    EXPECT_EQ(v.m_state, 1);
    EXPECT_EQ(v.m_oneShotEnd, 3e-3);
    double next = kNan, step = 1, edge = 0;
    // Proposes the end of the pulse, 2 ms + 1 ms, as the next event, so that a step can land on
    // it, and limits the step to a quarter of Width, 0.25 ms.
    v.CalcNewStep(&s.calc, 2.2e-3, next, step, edge);
    EXPECT_EQ(next, 3e-3);
    EXPECT_DOUBLE_EQ(step, 0.25e-3);

    EXPECT_TRUE(s.Check(0, 2.3e-3, true));
    EXPECT_EQ(v.m_state, 1) << "a falling edge does not end the pulse";
    EXPECT_TRUE(s.Check(5, 2.5e-3, true));
    EXPECT_EQ(v.m_oneShotEnd, 3.5e-3) << "retriggered";

    next = kNan;
    // The first end has passed, but the second trigger moved it to 2.5 ms + 1 ms, so the pulse is
    // still running.
    v.CalcNewStep(&s.calc, 3e-3, next, step, edge);
    EXPECT_EQ(next, 3.5e-3);
    next = kNan;
    // Reaching the end clears the state within this call and proposes nothing more, so the preset
    // NaN remains.
    v.CalcNewStep(&s.calc, 3.5e-3, next, step, edge);
    EXPECT_TRUE(std::isnan(next));
    EXPECT_EQ(v.m_state, 0) << "finished at its end";
}

TEST(ElemVControl, ClockHighPhaseLastsOneStep)
{
    for (const char* id : {"V_V", "I_CI"}) {
        SControlled s(id, mn_Clock);
        // Puts the clock into its high phase by hand. An applied check moves it on to 3, a trial
        // check does not, and from 3 there is no further change.
        s.v->m_signal.m_wave_state = 2;
        s.v->m_signal.m_enabled = 1;
        EXPECT_TRUE(s.Check(5, 1e-3, false)) << id;
        EXPECT_EQ(s.v->m_signal.m_wave_state, 2);
        s.Check(5, 1e-3, true);
        EXPECT_EQ(s.v->m_signal.m_wave_state, 3) << id;
        EXPECT_FALSE(s.Check(5, 1e-3, true)) << id;
    }
    // The same state number under another model must not move: the step belongs to Clock alone.
    SControlled sin("V_V", mn_Sin);
    sin.v->m_signal.m_wave_state = 2;
    EXPECT_FALSE(sin.Check(0, 0, true));
}

class ElemVDc : public ::testing::TestWithParam<SDcCase> {};

TEST_P(ElemVDc, MatchesHandCalculation)
{
    expect_dc(GetParam());
}

// A current source drives its value from pin 1 through itself to pin 2,
// carried in its variable: 2 mA into 4.7k gives 9.4 V; 3 mA drawn out of a
// node with 2k to ground gives -6 V. A waveform before its Delay gives V0; a
// logic-controlled source at rest V0 too; a library input its input value
// whatever the model.
INSTANTIATE_TEST_SUITE_P(
    Sources, ElemVDc,
    ::testing::Values(
        SDcCase{"constant voltage",
                [](CBench& b) {
                    // The value is the voltage of the second pin above the first, so with the
                    // first pin grounded node 1 stands at -4 V.
                    add(b, "V_V", "V1", {0, 1}, {{"V", "-4"}});
                    add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
                },
                {{"V1", 1, -4}}},
        SDcCase{"current source into a resistor",
                [](CBench& b) {
                    add(b, "I_I", "I1", {0, 1}, {{"I", "2m"}});
                    add(b, "R_R", "R1", {1, 0}, {{"R", "4.7k"}});
                },
                {{"I1", 1, 9.4}, {"I1", -1, 2e-3}}},
        SDcCase{"current drawn out of pin 1",
                [](CBench& b) {
                    add(b, "I_I", "I1", {1, 0}, {{"I", "3m"}});
                    add(b, "R_R", "R1", {1, 0}, {{"R", "2k"}});
                },
                {{"I1", 0, -6}, {"I1", -1, 3e-3}}},
        SDcCase{"pulse before its delay",
                [](CBench& b) {
                    // V1 keeps its default of 10, so a source that ignored its Delay of 1 s would
                    // show 10 V instead of 3 V.
                    add(b, "V_V", "V1", {0, 1}, {{"V0", "3"}, {"Delay", "1"}}, mn_Pulse);
                    add(b, "R_R", "R1", {1, 0});
                },
                {{"V1", 1, 3}}},
        SDcCase{"controlled current source at rest",
                [](CBench& b) {
                    // The control pin is grounded, so I0 flows and 2 mA through 1k give 2 V. I1
                    // would give 5 V.
                    add(b, "I_CI", "I1", {0, 1, 0}, {{"I0", "2m"}, {"I1", "5m"}}, mn_Step);
                    add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
                },
                {{"I1", 1, 2}}},
        SDcCase{"library input voltage",
                [](CBench& b) {
                    // Neither level of the Pulse is 7, so the result can come from the input value
                    // alone.
                    CCmp* v = add(b, "V_V", "V1", {0, 1}, {}, mn_Pulse);
                    v->m_is_input = true;
                    v->m_input_value = 7;
                    add(b, "R_R", "R1", {1, 0});
                },
                {{"V1", 1, 7}}},
        SDcCase{"library input current",
                [](CBench& b) {
                    // The constant value is still its default of 10; 7 V across 1k show that the 7
                    // mA of the input replaced it.
                    CCmp* i = add(b, "I_I", "I1", {0, 1});
                    i->m_is_input = true;
                    i->m_input_value = 7e-3;
                    add(b, "R_R", "R1", {1, 0}, {{"R", "1k"}});
                },
                {{"I1", 1, 7}}}));

TEST(ElemVRun, OneShotStampsV1WhileItsPulseRuns)
{
    CBench bench;
    CCmp* cmp = add(bench, "V_CV", "V1", {0, 1, 2}, {{"V1", "4"}, {"V0", "1"}, {"Width", "1m"}}, mn_OneShot);
    add(bench, "R_R", "R1", {1, 0}, {{"R", "1k"}});
    add(bench, "V_V", "V2", {0, 2}, {{"V", "5"}});
    // The control node already stands at 5 V here, but a static solution alone starts no pulse, so
    // the output is V0.
    ASSERT_TRUE(bench.Static()) << bench.Error();
    EXPECT_NEAR(bench.Volt(cmp, 1), 1, kRel);
    bool changed = false;
    // Sees the 5 V as a rising edge, because no control level was taken over before. The pulse
    // starts in the source, but the node voltages are still the old ones until the next solution.
    ASSERT_TRUE(cmp->CheckZone(&bench.calc, true, changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(bench.calc.calc_stat()) << bench.Error();
    // The tolerance is relative to 1 V and is scaled to the 4 V expected.
    EXPECT_NEAR(bench.Volt(cmp, 1), 4, 4 * kRel);
}

TEST(ElemVRun, ShortedVoltageSourceFailsUnlessItsValueIsZero)
{
    for (const char* value : {"5", "0"}) {
        CBench bench;
        // Both pins share node 1, so their voltage difference is 0. A value of 5 contradicts that,
        // while a value of 0 is fulfilled and must be accepted.
        add(bench, "V_V", "V1", {1, 1}, {{"V", value}});
        add(bench, "R_R", "R1", {1, 0});
        ASSERT_TRUE(bench.Build()) << bench.Error();
        const bool zero = std::string(value) == "0";
        EXPECT_EQ(bench.calc.FillMatr(), zero) << value;
        EXPECT_EQ(bench.Error(), zero ? "" : "V1 : Short circuit") << value;
    }
}

TEST(ElemVRun, TwoGroundedVoltageSourcesOnOneNode)
{
    CBench bench;
    add(bench, "V_V", "V1", {0, 1}, {{"V", "5"}});
    // Turned round and negative, this source asks for the same 5 V on node 1 as the first. The
    // pair is refused all the same: two ideal outputs on one node are an error even when they
    // agree.
    add(bench, "V_V", "V2", {1, 0}, {{"V", "-5"}});
    ASSERT_TRUE(bench.Build()) << bench.Error();
    EXPECT_FALSE(bench.calc.FillMatr());
    EXPECT_EQ(bench.Error(), "Short circuit: V1, V2");

    // The counterpart: parallel current sources simply add up, and the resistor gives their
    // current a path to ground.
    CBench currents;
    add(currents, "I_I", "I1", {0, 1});
    add(currents, "I_I", "I2", {0, 1});
    add(currents, "R_R", "R1", {1, 0});
    ASSERT_TRUE(currents.Build());
    EXPECT_TRUE(currents.calc.FillMatr()) << "current sources drive no ideal output";
}

}  // namespace elem_v_test
