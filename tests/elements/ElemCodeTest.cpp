// C-code components: the type row, pins and names, set-up failures with
// their messages, transient runs checked by hand, state kept and restored
// through the initial condition, loop time-outs, the file form.

#include "ElemCode.h"

#include "CNode.h"
#include "CirTools.h"
#include "CustomElemType.h"
#include "ElemC.h"
#include "ElemR.h"
#include "ElemTestUtil.h"
#include "ElemV.h"
#include "globals.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_code_test {

using elemtest::param_rows;
using elemtest::set_param;

// Function-local statics build the set on first use and keep it for the whole program, which
// matters because each bench stores its address. The record list ends with nullptr.
const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemCode::m_elemtype[0], &CElemR::m_elemtype[0],
                                               &CElemC::m_elemtype[0], &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

// The pins of a test component: masks of the custom type and its names.
struct SShape {
    // Each set bit is one pin: left 3 gives two inputs, right 1 one output, bottom 0 no trigger.
    // Node lists follow the order inputs, outputs, trigger, so the default shape takes nodes for
    // x1, x2, y1.
    uint32_t left = 3, right = 1, bottom = 0;
    const char* inputs = "x1,x2";
    const char* outputs = "y1";
};

// Builds the component without adding it to the list, so the caller must take the returned pointer
// over. Returns null, after a recorded failure, when the registry yields no CElemCode.
CElemCode* new_code(CCmps* list, const char* code, const SShape& shape = {})
{
    CElemCode* c = dynamic_cast<CElemCode*>(registry().NewCmp("X_C", list));
    EXPECT_NE(c, nullptr);
    if (!c)
        return nullptr;
    c->m_name = "X1";
    // CreateCustom has to come first, as the masks and names below are written through m_custom.
    c->CreateCustom();
    c->m_custom->m_left[0] = shape.left;
    c->m_custom->m_right[0] = shape.right;
    c->m_custom->m_bottom = shape.bottom;
    c->m_custom->m_inputs = shape.inputs;
    c->m_custom->m_outputs = shape.outputs;
    // Derives the pin counts and names from the masks and texts just written. Whoever changes
    // m_custom later must call it again.
    c->UpdateCustom();
    c->m_code = code;
    return c;
}

class CBench : public CRunBench {
public:
    // Lets the list look up element types, which the fixture test needs when it loads a whole
    // document into this bench.
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes,
              std::initializer_list<std::pair<const char*, const char*>> params = {})
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, std::vector<int>(nodes), 0, params);
    }

    CElemCode* AddCode(const char* code, const std::vector<int>& nodes, const SShape& shape = {})
    {
        CElemCode* c = new_code(doc->m_cmps, code, shape);
        if (!c)
            return nullptr;
        // A list shorter than the pin count is allowed. Tests with a fourth pin pass three nodes
        // and then set m_nodes[3] themselves.
        EXPECT_LE(nodes.size(), static_cast<size_t>(c->m_node_count));
        size_t i = 0;
        for (int n : nodes)
            c->m_nodes[i++] = n;
        doc->m_cmps->Add(c);
        return c;
    }

    // Set-up only (modes 1 and 0), as a run starts.
    bool Setup()
    {
        // The calculator is reset before the components are initialised. A false result leaves the
        // reason in Error(), which the failure tests compare.
        calc.InitCalc(true);
        calc.ResetTimeout();
        return calc.InitCmps(doc->m_cmps);
    }
};

// Two sources on the inputs, the output loaded by a resistor.
CElemCode* sum_circuit(CBench& b, const char* code, const SShape& shape = {})
{
    // With node 0 listed first, the positive side is at the second node: x1 sees +3 V and x2 +4.5
    // V.
    b.Add("V_V", "V1", {0, 1}, {{"V", "3"}});
    b.Add("V_V", "V2", {0, 2}, {{"V", "4.5"}});
    // R1 lists the output node first, so Volt(r, 0) in the tests reads y1 with its own sign.
    b.Add("R_R", "R1", {3, 0}, {{"R", "1k"}});
    return b.AddCode(code, {1, 2, 3}, shape);
}

// ---- type and pins -------------------------------------------------------------

TEST(ElemCodeTypes, RowModelsAndParameters)
{
    const SElemType& t = CElemCode::m_elemtype[0];
    EXPECT_STREQ(t.id, "X_C");
    EXPECT_EQ(t.number, 92);
    EXPECT_STREQ(t.descr, "C-code");
    EXPECT_EQ(t.help, 10810);
    EXPECT_EQ(t.createcmp, &CElemCode::createcmp);
    EXPECT_STREQ(t.models[0].name, "C");
    EXPECT_EQ(t.models[0].number, 49);
    EXPECT_EQ(t.models[0].main_param, -2);
    EXPECT_STREQ(t.models[1].name, "File");
    EXPECT_EQ(t.models[1].number, 56);
    EXPECT_EQ(t.models[1].main_param, 0);
    EXPECT_EQ(t.models[2].name, nullptr);
    EXPECT_EQ(param_rows(CElemCode::m_param_code), "Code:18:-,IC:3:-");
    EXPECT_EQ(param_rows(CElemCode::m_param_file), "File:11:-,IC:3:-");
}

TEST(ElemCode, NewComponentPinsAndNames)
{
    CCmps list(nullptr);
    list.m_elemset = &registry();
    std::unique_ptr<CElemCode> c(dynamic_cast<CElemCode*>(registry().NewCmp("X_C", &list)));
    ASSERT_NE(c, nullptr);
    c->CreateCustom();
    c->UpdateCustom();
    // An untouched custom type has three pins on the left and three on the right, and no trigger.
    EXPECT_EQ(c->m_node_count, 6);
    EXPECT_EQ(c->m_input_count, 3);
    EXPECT_EQ(c->m_output_count, 3);
    EXPECT_EQ(c->m_triggered, 0);
    EXPECT_EQ(c->InputName(2).str(), "x3");
    EXPECT_EQ(c->OutputName(0).str(), "y1");
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(c->GetCmpPinType(p), 2);

    // Empty entries get numbered names; a bottom pin is the trigger.
    c->m_custom->m_inputs = ",b";
    c->m_custom->m_outputs = "y";
    // The trigger adds a node, 6 + 1 = 7, but counts neither as an input nor as an output.
    c->m_custom->m_bottom = 1;
    c->UpdateCustom();
    EXPECT_EQ(c->m_triggered, 1);
    EXPECT_EQ(c->m_node_count, 7);
    EXPECT_EQ(c->m_input_count, 3);
    EXPECT_EQ(c->m_output_count, 3);
    // Generated names use a one-based number that runs on from the inputs to the outputs. Input 0
    // gives 1; output 1 comes after three inputs and gives 3 + 1 + 1 = 5.
    EXPECT_EQ(c->InputName(0).str(), "unnamed_in_1");
    EXPECT_EQ(c->InputName(1).str(), "b");
    EXPECT_EQ(c->OutputName(1).str(), "unnamed_out_5");
    // GetPinName returns the raw text of the list ",b", whose first entry is empty, while
    // InputName(0) replaces that entry with a generated name.
    EXPECT_EQ(c->GetPinName(1).str(), "") << "the list entry, empty";
    ASSERT_NE(c->m_type->views, nullptr);
    EXPECT_NE(c->m_type->views[1].pins, nullptr) << "two views: rising and falling edge";
}

// ---- set-up failures -------------------------------------------------------------

struct SFailCase {
    const char* what;
    std::function<void(CElemCode&)> setup;
    // The whole expected message, or nullptr when only its start and its quoted IC text are
    // checked.
    const char* error;
};

TEST(ElemCode, SetupFailuresAndTheirMessages)
{
    // Each case bends one thing in a working circuit. Pin names are matched against the variables
    // the code declares, so both a declared type and an index in a pin name can fail set-up.
    const std::vector<SFailCase> cases = {
        {"no file", [](CElemCode& c) { c.m_model = mn_CodeFile; }, "X1 : No file name\n"},
        {"file missing",
         [](CElemCode& c) {
             c.m_model = mn_CodeFile;
             c.m_file_param = "/nonexistent/code.c";
         },
         "X1 : Can't find /nonexistent/code.c\n"},
        {"type mismatch", [](CElemCode& c) { c.m_code = "int x1; main() { y1 = x1; }"; },
         "X1 : Variable type mismatch: 'x1'\n"},
        {"scalar with index",
         [](CElemCode& c) {
             c.m_code = "double y; main() { }";
             c.m_custom->m_outputs = "y[1]";
         },
         "X1 : Variable/array mismatch: 'y[1]'\n"},
        {"negative index", [](CElemCode& c) { c.m_custom->m_outputs = "y[-1]"; },
         "X1 : Negative array index: 'y[-1]'\n"},
        {"huge index", [](CElemCode& c) { c.m_custom->m_outputs = "y[99999999999]"; },
         "X1 : Cannot increase array size: 'y[99999999999]'\n"},
        {"bad IC",
         [](CElemCode& c) {
             // Declaring n makes the name in the IC text a known one, which leaves the unclosed
             // bracket as what is wrong.
             c.m_code = "double n; main() { }";
             c.m_ic = "n=(1";
         },
         nullptr},
    };
    for (const SFailCase& fc : cases) {
        SCOPED_TRACE(fc.what);
        // A new bench for each case keeps one case's error text from reaching the next.
        CBench b;
        CElemCode* c = sum_circuit(b, "y1 = x1;");
        ASSERT_NE(c, nullptr);
        fc.setup(*c);
        // The case may have changed the pin names after new_code worked them out, so they are
        // derived again before set-up.
        c->UpdateCustom();
        EXPECT_FALSE(b.Setup());
        if (fc.error) {
            EXPECT_EQ(b.Error(), fc.error);
        } else {
            // rfind with position 0 can match only at the start, so this is a "begins with" test.
            EXPECT_EQ(b.Error().rfind("X1 : ", 0), 0u) << b.Error();
            EXPECT_NE(b.Error().find("\nIC : n=(1"), std::string::npos) << b.Error();
        }
    }
}

TEST(ElemCode, SyntaxErrorNamesTheLine)
{
    const char* code = "y1 = x1;\nif (x1 y1 = 2;\n";
    // Parsing the same text on its own yields the parser's message, so the test does not depend on
    // its wording. It is copied out of the global string before Setup parses again.
    CCNode probe;
    ASSERT_FALSE(probe.CreateCCode(code));
    const std::string message = m_global_errstr.str();
    ASSERT_FALSE(message.empty());

    CBench b;
    sum_circuit(b, code);
    EXPECT_FALSE(b.Setup());
    // The component adds its name in front, and after an empty line the number and text of the
    // source line that failed.
    EXPECT_EQ(b.Error(), "X1 : " + message + "\n\nLine 2 : if (x1 y1 = 2;");
}

// ---- runs ------------------------------------------------------------------------

TEST(ElemCode, SumOnTheOutputDuringATransientRun)
{
    CBench b;
    CElemCode* c = sum_circuit(b, "y1 = x1 + x2;");
    ASSERT_NE(c, nullptr);
    int points = 0;
    std::string err;
    const CCmp* r = b.doc->m_cmps->GetCmp(AnsiString("R1"));
    // Outputs are computed at the start of each step; the initial point
    // comes before the first evaluation.
    ASSERT_TRUE(b.Run(1e-3, 10e-3, [&](double t) {
        if (t == 0)
            return;
        ++points;
        EXPECT_NEAR(b.Volt(r, 0), 7.5, 1e-12) << t;
    }, err)) << err;
    // Guards against a run that calls back too rarely, where the check inside the lambda would
    // pass without having tested anything.
    EXPECT_GE(points, 10);
}

TEST(ElemCode, StateKeptBetweenStepsAndRestoredFromTheSavedIC)
{
    // n is declared outside main, so it lives on between evaluations and y1 counts them.
    const char* code = "int n;\nmain() { n++; y1 = n; }";
    std::vector<double> first, second;
    std::string ic;
    // The first pass starts with an empty IC, the second with the text saved at the end of the
    // first.
    for (std::vector<double>* seen : {&first, &second}) {
        CBench b;
        CElemCode* c = sum_circuit(b, code);
        ASSERT_NE(c, nullptr);
        c->m_ic = ic;
        const CCmp* r = b.doc->m_cmps->GetCmp(AnsiString("R1"));
        std::string err;
        ASSERT_TRUE(b.Run(1e-3, 5e-3, [&](double) { seen->push_back(b.Volt(r, 0)); }, err)) << err;
        const std::string saved = c->SaveIC(true).str();
        // SaveIC(true) stores the bare text in m_ic and returns the same text wrapped in IC={...}.
        EXPECT_EQ(saved, "IC={" + c->m_ic.str() + "}");
        if (ic.empty())
            ic = c->m_ic.str();
    }
    ASSERT_GE(first.size(), 5u);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GT(first[i], first[i - 1]) << "one more evaluation per step";
    // The second run starts where the first ended: every value is the
    // first run's plus the first run's final count.
    const double count = first.back();
    // The code's own variables come first, then the pins. Whole numbers are written without a
    // decimal point, 4.5 with one.
    EXPECT_EQ(ic, "n=" + std::to_string(static_cast<int>(count)) + ",x1=3,x2=4.5,y1=" +
                      std::to_string(static_cast<int>(count)));
    // Index 0 is the initial point, taken before any evaluation, so it matches only because y1 is
    // restored along with n.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(second[i], first[i] + count) << i;
}

TEST(ElemCode, WithoutMainEveryEvaluationStartsAfresh)
{
    CBench b;
    // With no main the whole text is the body, declaration included. n is 0 again at each
    // evaluation and y1 stays 1, where kept state would give 1, 2, 3.
    sum_circuit(b, "double n; n++; y1 = n;");
    const CCmp* r = b.doc->m_cmps->GetCmp(AnsiString("R1"));
    std::string err;
    ASSERT_TRUE(b.Run(1e-3, 3e-3, [&](double t) {
        if (t > 0) {
            EXPECT_EQ(b.Volt(r, 0), 1.0) << t;
        }
    }, err)) << err;
}

TEST(ElemCode, SaveICTextsAndTools)
{
    CBench b;
    CElemCode* c = sum_circuit(b, "double k = 2.5;\nint a[2] = {4, 5};\nmain() { y1 = k; }");
    ASSERT_TRUE(b.Setup()) << b.Error();
    // With false the call only reports that an IC is available; m_ic is left as it was.
    EXPECT_EQ(c->SaveIC(false).str(), "IC");
    EXPECT_TRUE(c->m_ic.IsEmpty()) << "a query changes nothing";
    // Set-up alone has evaluated no step, so the pins are still 0 although V1 and V2 are not.
    // Array elements are saved one by one.
    EXPECT_EQ(c->SaveIC(true).str(), "IC={k=2.5,a[0]=4,a[1]=5,x1=0,x2=0,y1=0}");
    EXPECT_EQ(c->m_ic.str(), "k=2.5,a[0]=4,a[1]=5,x1=0,x2=0,y1=0");

    // The saved text restores after init has run.
    c->m_code = "double k = 2.5;\nint a[2] = {4, 5};\ninit() { k = 7; }\nmain() { y1 = k; }";
    // Three values compete for k: the initialiser's 2.5, then 7 from init, then 9 from the IC,
    // which wins. a[0] is not named here and keeps its 4.
    c->m_ic = "k=9,a[1]=6";
    ASSERT_TRUE(b.Setup()) << b.Error();
    EXPECT_EQ(c->SaveIC(false).str(), "IC");
    EXPECT_EQ(c->SaveIC(true).str(), "IC={k=9,a[0]=4,a[1]=6,x1=0,x2=0,y1=0}");

    SCirTools keep;
    keep.code = 1;
    // With codeDll at -1 the request leaves the IC alone; the second request, which does not set
    // it, clears the IC.
    keep.codeDll = -1;
    c->CirTools(&keep);
    EXPECT_FALSE(c->m_ic.IsEmpty());
    SCirTools clear;
    clear.code = 1;
    c->CirTools(&clear);
    EXPECT_TRUE(c->m_ic.IsEmpty());
}

TEST(ElemCode, ArrayPinsAndIndexOutOfRange)
{
    {
        // y[0] and y[3] make one array of four.
        CBench b;
        SShape two;
        // Mask 3 makes two output pins, so the nodes run x1, x2, y[0], y[3].
        two.right = 3;
        two.outputs = "y[0],y[3]";
        b.Add("R_R", "R2", {4, 0}, {{"R", "1k"}});
        CElemCode* c = sum_circuit(b, "y[0] = x1; y[3] = x2;", two);
        // sum_circuit connects only the first three pins. The fourth, y[3], goes to R2's node and
        // must be set before set-up.
        c->m_nodes[3] = 4;
        ASSERT_TRUE(b.Setup()) << b.Error();
        SVar* y = c->m_vars.FindVar("y");
        ASSERT_NE(y, nullptr);
        // The highest index in the pin names sets the size: 3 + 1 = 4, though only two elements
        // have pins.
        EXPECT_EQ(y->size, 4);
    }
    {
        // A write past the array's end is an error and leaves the
        // neighbouring variable alone.
        CBench b;
        CElemCode* c = sum_circuit(b, "double a[3]; double keep = 1;\nmain() {\n  a[3] = 5;\n  y1 = keep; }");
        std::string err;
        EXPECT_FALSE(b.Run(1e-3, 2e-3, [](double) {}, err));
        // After the run's own "Transient error:\nt=..." line.
        EXPECT_NE(err.find("\nX1 : "), std::string::npos) << err;
        EXPECT_NE(err.find("\nLine 3 :   a[3] = 5;"), std::string::npos) << err;
        EXPECT_EQ(c->m_vars.FindVar("keep")->elements[0].value.d, 1.0);
        // Pin names can size an array at set-up, but a write while running must not make it grow.
        EXPECT_EQ(c->m_vars.FindVar("a")->elements.size(), 3u);
    }
}

TEST(ElemCode, InfiniteOutputIsAnError)
{
    CBench b;
    // The largest double is about 1.8e308, so the product overflows to infinity. The arithmetic
    // raises no error itself; the check is made on the output value.
    sum_circuit(b, "y1 = 1e308 * 10;");
    std::string err;
    EXPECT_FALSE(b.Run(1e-3, 2e-3, [](double) {}, err));
    EXPECT_NE(err.find("X1 : infinite output 'y1'"), std::string::npos) << err;
}

TEST(ElemCode, EndlessLoopEndsWithTheTimeOut)
{
    CBench b;
    b.doc->timeout = 1;
    // The loop sits on the second line so that the reported line number can be told from a default
    // of 1.
    sum_circuit(b, "y1 = x1;\nwhile (1) { y1 = y1 + 1; }");
    std::string err;
    EXPECT_FALSE(b.Run(1e-3, 2e-3, [](double) {}, err));
    // The cycle number depends on the speed of the machine, so the comparison stops before it.
    EXPECT_NE(err.find("\nX1 : 'while' loop time-out at cycle "), std::string::npos) << err;
    EXPECT_NE(err.find("\nLine 2 : while (1) { y1 = y1 + 1; }"), std::string::npos) << err;
    EXPECT_EQ(b.calc.phase, 0) << "the run stopped and was released";
}

TEST(ElemCode, TriggeredRunsOncePerRisingEdge)
{
    // The trigger follows V3: 0 V, then 5 V from 2.5 ms on (a step).
    CBench b;
    SShape shape;
    // Adds the trigger pin. It comes after x1, x2 and y1, hence index 3 where it is connected
    // below.
    shape.bottom = 1;
    b.Add("V_V", "V3", {0, 4}, {});
    CCmp* v3 = b.doc->m_cmps->GetCmp(AnsiString("V3"));
    v3->m_model = mn_Step;
    set_param(*v3, "V0", "0");
    set_param(*v3, "V1", "5");
    set_param(*v3, "Delay", "2.5m");
    set_param(*v3, "Rise", "0");
    // Without the trigger n would rise with every step, as in the state test, and end well above
    // 1.
    CElemCode* c = sum_circuit(b, "int n; main() { n++; y1 = n; }", shape);
    c->m_nodes[3] = 4;
    const CCmp* r = b.doc->m_cmps->GetCmp(AnsiString("R1"));
    std::string err;
    // Starts at a value the count cannot take, so a run that never calls back fails the check.
    double last = -1;
    ASSERT_TRUE(b.Run(1e-3, 6e-3, [&](double) { last = b.Volt(r, 0); }, err)) << err;
    EXPECT_EQ(last, 1.0) << "one rising edge, one evaluation";
}

// ---- line ends and files -----------------------------------------------------------

TEST(ElemCode, LineCommentEndsAtLfAsAtCrLf)
{
    // If a comment ran past its line end, code would be lost: the first would swallow everything,
    // the second the + 1, giving 7.5. The right result is 3 + 4.5 + 1 = 8.5.
    const std::string lf = "// sum and offset\ny1 = x1 + x2; // both inputs\ny1 = y1 + 1;\n";
    std::string crlf;
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string dir = ::testing::TempDir();
    std::vector<double> values;
    for (const std::string& text : {lf, crlf}) {
        const std::string path = dir + "/elemcode_" + std::to_string(values.size()) + ".c";
        // Binary mode keeps the stream from translating line ends, so the two files really differ.
        // The temporary stream closes at the end of the statement, before the run reads the file.
        std::ofstream(path, std::ios::binary) << text;
        CBench b;
        CElemCode* c = sum_circuit(b, "");
        c->m_model = mn_CodeFile;
        c->m_file_param = path.c_str();
        const CCmp* r = b.doc->m_cmps->GetCmp(AnsiString("R1"));
        std::string err;
        double v = 0;
        EXPECT_TRUE(b.Run(1e-3, 2e-3, [&](double) { v = b.Volt(r, 0); }, err)) << err;
        values.push_back(v);
        std::remove(path.c_str());
    }
    EXPECT_EQ(values[0], 8.5);
    EXPECT_EQ(values[1], 8.5);

    // An attachment replaces the file.
    CBench b;
    CElemCode* c = sum_circuit(b, "");
    c->m_model = mn_CodeFile;
    c->m_file_param = "/nonexistent/code.c";
    // The path still names a file that does not exist, so set-up can succeed only if the
    // attachment is used. Its text ends up in m_code.
    c->m_attachment = "y1 = x2;";
    ASSERT_TRUE(b.Setup()) << b.Error();
    EXPECT_EQ(c->m_code.str(), "y1 = x2;");
}

TEST(ElemCode, FixtureReadsRunsAndRoundTrips)
{
    CXMLNode root("ZQ9");
    const std::string path = std::string(ZQ9_TEST_DATA) + "/ElemCode_sum.zq9";
    ASSERT_TRUE(root.ReadFromFile(path.c_str())) << root.GetNodeError().str();
    CBench b;
    // Components, pins and connections all come from the document here; none of the helpers above
    // builds them.
    ASSERT_TRUE(b.doc->SerializeDoc(root.GetNode("Doc", 0), false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    auto* c = dynamic_cast<CElemCode*>(b.doc->m_cmps->GetCmp(AnsiString("X1")));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_code.str(), "y1 = x1 + x2;\n");
    EXPECT_EQ(c->m_input_count, 2);
    EXPECT_EQ(c->m_output_count, 1);
    const CCmp* r = b.doc->m_cmps->GetCmp(AnsiString("R1"));
    std::string err;
    double v = 0;
    ASSERT_TRUE(b.Run(1e-3, 2e-3, [&](double) { v = b.Volt(r, 0); }, err)) << err;
    EXPECT_EQ(v, 7.5);

    // Written and read back: texts, pins and names survive.
    c->m_ic = "a=1, b=2";
    c->m_file_param = "x y.c";
    CXMLNode node("Cmp");
    ASSERT_TRUE(c->SerializeCmp(&node, false, true));
    AnsiString text;
    // Going through text, not handing the node over directly, also tests the writing and parsing
    // of the XML.
    node.WriteToString(text);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0) << text.str();
    // d gets neither CreateCustom nor UpdateCustom from the test, so its pins and names must come
    // from the node that is read.
    std::unique_ptr<CElemCode> d(dynamic_cast<CElemCode*>(registry().NewCmp("X_C", nullptr)));
    ASSERT_TRUE(d->SerializeCmp(&back, false, true));
    EXPECT_EQ(back.GetNodeError(), AnsiString());
    EXPECT_EQ(d->m_code, c->m_code);
    EXPECT_EQ(d->m_ic.str(), "a=1, b=2");
    EXPECT_EQ(d->m_file_param.str(), "x y.c");
    EXPECT_EQ(d->m_input_count, 2);
    EXPECT_EQ(d->m_output_count, 1);
    EXPECT_EQ(d->OutputName(0).str(), "y1");
    EXPECT_EQ(d->m_node_count, 3);
    EXPECT_EQ(d->m_nodes[2], c->m_nodes[2]);

    // Without with_ic the initial condition stays out.
    CXMLNode plain("Cmp");
    ASSERT_TRUE(c->SerializeCmp(&plain, false, false));
    EXPECT_FALSE(plain.AttributeExists("ic"));
}

TEST(ElemCode, CommandIndexIsChecked)
{
    CBench b;
    CElemCode* c = sum_circuit(b, "double a[2];\nmain() { y1 = a[1]; }");
    // Set-up must succeed first, since the command addresses a variable that exists only once the
    // code has been parsed.
    ASSERT_TRUE(b.Setup()) << b.Error();
    (void)c;
    struct SCase {
        int index;
        const char* reply;
        bool ok;
    };
    // a has two elements, so 1 is the last valid index and 2 the first too high. a[1] was never
    // assigned and reads 0.
    const SCase cases[] = {{1, "0", true}, {2, "X1.a: array index too high", false},
                           {-1, "X1.a: negative array index", false}};
    for (const SCase& k : cases) {
        AnsiString reply;
        // Starts as true, so the failing cases prove that the command itself clears it.
        bool ok = true;
        b.doc->m_cmps->ExecuteCommandCmps(0, "X1.a", k.index, AnsiString(), reply, ok, nullptr, nullptr);
        EXPECT_EQ(reply.str(), k.reply);
        EXPECT_EQ(ok, k.ok);
    }
}

}  // namespace elem_code_test
