// Text commands on components: queries and assignments of parameters, the
// model, variables of code components and parameters inside subcircuits.

#include "Cmps.h"

#include "../TestUtil.h"
#include "CmpTestTypes.h"
#include "Doc.h"
#include "../xml/XmlTestUtil.h"
#include "globals.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cmps_command_test {

using namespace cmptest;

// A code component with the variable table commands reach.
class CVarsCmp : public CTestCmp, public CCmpVars {
public:
    CVarList m_vars;
    explicit CVarsCmp(const SElemType* type) : CTestCmp(type) {}
    CVarList* GetCmpVars() override { return &m_vars; }
};

// Gathers what one command hands back, so that a test can check the component, the reply text, the
// success flag and the number together. out starts at -1, which none of the expected numbers
// equals, so a command that leaves it unset fails the check.
struct Reply {
    CCmp* cmp = nullptr;
    std::string text;
    bool ok = false;
    double out = -1;
};

// doc must stay declared before cmps: members are initialised in declaration order, and the
// reference is bound to the list inside doc.
struct Fixture {
    CDoc doc;
    CCmps& cmps;
    CTestCmp* r1;
    Fixture() : cmps(*doc.m_cmps)
    {
        // Set before AddCmp, so that "R_R" is created from the test types. The unchecked
        // static_cast below relies on getting a CTestCmp.
        cmps.m_elemset = &test_types();
        r1 = static_cast<CTestCmp*>(cmps.AddCmp("R_R"));
        r1->m_r.SetFormulaVal(1000);
    }
    // Runs one command and copies the AnsiString reply into a std::string, which can be compared
    // with plain literals and streamed into failure messages.
    Reply run(int op, const char* name, const char* value, int index = 0)
    {
        Reply r;
        AnsiString reply;
        r.cmp = cmps.ExecuteCommandCmps(op, name, index, value, reply, r.ok, nullptr, &r.out);
        r.text = reply.str();
        return r;
    }
};

TEST(CmpsCommand, ParameterQueriesAndAssignments)
{
    Fixture f;
    // acNone with an empty value is a query: the reply is the parameter's text, and out receives
    // its number.
    Reply q = f.run(acNone, "R1.R", "");
    EXPECT_TRUE(q.ok);
    EXPECT_EQ(q.cmp, f.r1);
    EXPECT_EQ(q.text, f.r1->GetParameter("R")->GetParamText(true).str());
    EXPECT_EQ(q.out, 1000);

    // The rows run in order on the same R1, each starting from the previous result: 2k gives 2000,
    // +500 gives 2500, -(2*250) gives 2000, *3 gives 6000, /4 gives 1500. Moving or inserting a
    // row changes the expected values after it. The last row shows that outer blanks and quotes
    // are dropped before a number is read.
    struct Case {
        int op;
        const char* value;
        double expected;
    } cases[] = {
        {acAssign, "2k", 2000},       {acAdd, "500", 2500},     {acSub, "2*250", 2000},
        {acMul, "3", 6000},           {acDiv, "4", 1500},       {acAssign, "1k+1k", 2000},
        {acAssign, "  \"47\"  ", 47},
    };
    for (const Case& c : cases) {
        // Lower case on purpose: both the component and the parameter are found whatever their
        // case.
        Reply r = f.run(c.op, "r1.r", c.value);
        EXPECT_TRUE(r.ok) << c.value << ": " << r.text;
        EXPECT_EQ(r.out, c.expected) << c.value;
        EXPECT_EQ(f.r1->m_r.m_value, c.expected) << c.value;
    }
    // A plain number keeps the text as typed.
    f.run(acAssign, "R1.R", "4.7k");
    EXPECT_EQ(f.r1->m_r.m_text, AnsiString("4.7k"));

    // The first parameter without a name; an empty value leaves it blank.
    Reply first = f.run(acNone, "R1", "");
    // 4700 comes from the "4.7k" assigned just before.
    EXPECT_EQ(first.out, 4700);
    Reply blank = f.run(acAssign, "R1.R", "");
    EXPECT_TRUE(blank.ok);
    EXPECT_EQ(blank.text, f.r1->GetParameter("R")->GetParamText(true).str());

    // A text parameter takes the value without its quotes, commas and all.
    Reply table = f.run(acAssign, "R1.Table", "\"1,2,3\"");
    EXPECT_TRUE(table.ok) << table.text;
    EXPECT_EQ(f.r1->m_table_param, AnsiString("1,2,3"));
}

TEST(CmpsCommand, ErrorsLeaveTheComponentUnchanged)
{
    Fixture f;
    struct Case {
        int op;
        const char* name;
        const char* value;
        const char* reply;
        // True where the part before the dot names an existing component: the command still
        // returns it, although the parameter or model was not found.
        bool returns_cmp;
    } cases[] = {
        {acNone, "R9.R", "", "R9 not found", false},
        {acNone, ".R", "", ".R not found", false},
        {acAssign, "R1.X", "3", "R1.X not found", true},
        {acAssign, "R1.model", "xyz", "xyz not found", true},
    };
    for (const Case& c : cases) {
        Reply r = f.run(c.op, c.name, c.value);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.text, c.reply);
        EXPECT_EQ(r.cmp != nullptr, c.returns_cmp) << c.name;
    }
    // Two ways for a value to fail: bad syntax here, an unknown name below. The reply is compared
    // with the global error text instead of a literal, so each check has to follow its own command
    // directly.
    Reply bad = f.run(acAssign, "R1.R", "2+*3");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.text, m_global_errstr.str());
    Reply unknown = f.run(acAdd, "R1.R", "nosuch");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.text, m_global_errstr.str());
    // After six failed commands R1 still has the value from the fixture and its first model.
    EXPECT_EQ(f.r1->m_r.m_value, 1000);
    EXPECT_EQ(f.r1->m_model, mn_R);
}

TEST(CmpsCommand, Model)
{
    Fixture f;
    Reply q = f.run(acNone, "R1.model", "");
    EXPECT_TRUE(q.ok);
    EXPECT_EQ(q.text, "R");
    // The model name is matched without regard to case, and the reply gives the table's own
    // spelling.
    Reply set = f.run(acAssign, "R1.MODEL", "pwl");
    EXPECT_TRUE(set.ok);
    EXPECT_EQ(set.text, "PWL");
    EXPECT_EQ(f.r1->m_model, mn_PWL);

    // Without parameters a statement always works on the model.
    const int id = f.cmps.AddLabel("in");
    // "anything" names no parameter of the label, yet the query succeeds and replies with the
    // model name.
    EXPECT_EQ(f.run(acNone, "in.anything", "").text, "Label");
    Reply pulse = f.run(acAssign, "in.anything", "PULSE");
    EXPECT_TRUE(pulse.ok);
    EXPECT_EQ(pulse.text, "Pulse");
    EXPECT_EQ(f.cmps.GetCmp(id)->m_model, mn_Pulse);
}

TEST(CmpsCommand, ProtectedComponentRefusesEverything)
{
    Fixture f;
    f.r1->m_encrypted = true;
    // A query is refused as well as an assignment, so the value cannot be read out. The component
    // is still returned, which lets the caller see which one refused.
    for (int op : {acNone, acAssign}) {
        Reply r = f.run(op, "R1.R", "5");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, "R1 operation not allowed");
        EXPECT_EQ(r.cmp, f.r1);
    }
    EXPECT_EQ(f.run(acAssign, "R1.model", "PWL").text, "R1 operation not allowed");
    EXPECT_EQ(f.r1->m_model, mn_R);
    EXPECT_EQ(f.r1->m_r.m_value, 1000);
}

TEST(CmpsCommand, VariablesOfCodeComponents)
{
    Fixture f;
    // Built by hand instead of through AddCmp, so the name and id must be set here. Id 5 keeps
    // clear of the 1 that R1 already has.
    auto* code = new CVarsCmp(&type_X_C);
    code->m_name = "code1";
    code->m_id = 5;
    f.cmps.Add(code);
    // The last argument is the array length. 0 makes a single value kept in elements[0]; 3 makes
    // an array with the indexes 0 to 2.
    SVar* x = code->m_vars.AddVar("x", nkInt, 0);
    SetIntNumber(&x->elements[0], 7);
    SVar* arr = code->m_vars.AddVar("arr", nkDouble, 3);
    ASSERT_NE(arr, nullptr);

    Reply q = f.run(acNone, "code1.x", "");
    EXPECT_TRUE(q.ok);
    EXPECT_EQ(q.text, "7");
    EXPECT_EQ(q.out, 7);
    // 7 + 5 = 12, and the integer variable replies without a decimal part.
    Reply add = f.run(acAdd, "code1.x", "5");
    EXPECT_EQ(add.text, "12");
    EXPECT_EQ(f.run(acAssign, "code1.arr", "2.5", 2).out, 2.5);

    // The rows sit just outside the limits: -1 and 3 for an array of three, and 1 for a single
    // value, which accepts index 0.
    struct Case {
        const char* name;
        int index;
        const char* reply;
    } cases[] = {
        {"code1.arr", -1, "code1.arr: negative array index"},
        {"code1.arr", 3, "code1.arr: array index too high"},
        {"code1.x", 1, "code1.x: array index too high"},
        {"code1.y", 0, "code1.y not found"},
    };
    for (const Case& c : cases) {
        Reply r = f.run(acAssign, c.name, "1", c.index);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.text, c.reply);
    }
    SNumber n{};
    // x is still 12, so the refused assignments of "1" did not reach it. It is an nkInt variable,
    // hence value.i and not value.d.
    EXPECT_TRUE(f.cmps.GetCmpParamValue("code1.x", &n));
    EXPECT_EQ(n.value.i, 12);
    EXPECT_EQ(f.cmps.GetCmpVar("CODE1.arr"), arr);
    // R1 has no variable table, so the look-up gives null.
    EXPECT_EQ(f.cmps.GetCmpVar("R1.x"), nullptr);
}

TEST(CmpsCommand, SubcircuitNotLoadedCollectsStartUpCommands)
{
    Fixture f;
    // An ordinary component turned into a subcircuit by hand. With neither an attachment nor a
    // loaded list there is nothing to query, but an assignment can be stored for later.
    CCmp* x1 = f.cmps.AddCmp("R_R");
    x1->m_name = "X1";
    x1->m_model = mn_SubCir;
    Reply none = f.run(acNone, "X1.R1.R", "");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.text, "X1.R1.R not found");

    EXPECT_TRUE(f.run(acAssign, "X1.R1.R", "2k").ok);
    // The command is kept without the "X1." prefix, as seen from inside the subcircuit.
    EXPECT_EQ(x1->m_subcir.m_cmd, AnsiString("R1.R=2k"));
    // A new target is appended after a comma. A repeated one, compared without case, replaces the
    // old command in its place and brings its own spelling, so r1.r=3k stays first. The quotes
    // around 0,1 are kept, which tells that comma from the ones between commands.
    f.run(acAssign, "X1.C1.C", "1u");
    f.run(acAssign, "X1.r1.r", "3k");
    f.run(acAssign, "X1.V1.List", "\"0,1\"");
    EXPECT_EQ(x1->m_subcir.m_cmd, AnsiString("r1.r=3k,C1.C=1u,V1.List=\"0,1\""));
    // The subcircuit's own parameters are reached as usual.
    EXPECT_TRUE(f.run(acAssign, "X1.File", "amp.zq9").ok);
    EXPECT_EQ(x1->m_subcir.m_file, AnsiString("amp.zq9"));
}

TEST(CmpsCommand, SubcircuitInAnAttachmentIsRewritten)
{
    Fixture f;
    CCmp* x1 = f.cmps.AddCmp("R_R");
    x1->m_name = "X1";
    x1->m_model = mn_SubCir;
    x1->m_attachment = "<ZQ9><Version ver=\"3\" /><Doc><Cir><Cmps>"
                       "<Cmp type=\"R_R\" id=\"1\" name=\"R1\" model=\"R\" r=\"1e+3\" />"
                       "</Cmps></Cir></Doc></ZQ9>";
    Reply set = f.run(acAssign, "X1.R1.R", "2.2k");
    EXPECT_TRUE(set.ok) << set.text;
    EXPECT_EQ(set.out, 2200);
    // The assignment went into the attachment text itself: no list stays loaded and no start-up
    // command is stored.
    EXPECT_EQ(x1->m_subcir.m_cmps, nullptr);
    EXPECT_EQ(x1->m_subcir.m_cmd, AnsiString());
    SNumber n{};
    EXPECT_TRUE(f.cmps.GetCmpParamValue("X1.R1.R", &n));
    EXPECT_EQ(n.value.d, 2200);
    // The Version node stands outside Doc and must survive the rewriting. Pos counts from 1 and
    // gives 0 when nothing is found.
    EXPECT_GT(x1->m_attachment.Pos("<Version"), 0);

    // The rewritten schematic reads back with the new value.
    CDoc reread;
    reread.m_cmps->m_elemset = &test_types();
    CXMLNode xml("Doc");
    // SerializeDoc works both ways: it fills the new node here and reads from the parsed one
    // below. The attachment is markup inside markup, so the round trip also tests its escaping.
    f.doc.SerializeDoc(&xml, false, false);
    AnsiString text;
    xml.WriteToString(text);
    auto node = parsed(text.str());
    reread.SerializeDoc(node.get(), false, false);
    EXPECT_TRUE(reread.m_cmps->GetCmpParamValue("X1.R1.R", &n));
    EXPECT_EQ(n.value.d, 2200);
}

TEST(CmpsCommand, LoadedSubcircuitTakesTheCommand)
{
    Fixture f;
    CCmp* x1 = f.cmps.AddCmp("R_R");
    x1->m_name = "X1";
    x1->m_model = mn_SubCir;
    // A non-null m_cmps makes the subcircuit count as loaded. The inner list needs its own element
    // set, and it numbers names by itself, so its first component is R1 again.
    x1->m_subcir.m_cmps = new CCmps(&f.doc);
    x1->m_subcir.m_cmps->m_elemset = &test_types();
    CTestCmp* inner = static_cast<CTestCmp*>(x1->m_subcir.m_cmps->AddCmp("R_R"));
    Reply r = f.run(acMul, "X1.R1.R", "10");
    EXPECT_TRUE(r.ok) << r.text;
    // A new R starts at 1, so multiplying by 10 gives 10.
    EXPECT_EQ(inner->m_r.m_value, 10);
    Reply missing = f.run(acNone, "X1.R7.R", "");
    EXPECT_FALSE(missing.ok);
    // The inner list writes this reply, so the name has lost its "X1." prefix, unlike the reply
    // for a subcircuit that is not loaded.
    EXPECT_EQ(missing.text, "R7 not found");
}

}  // namespace cmps_command_test
