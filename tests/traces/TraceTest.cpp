// A trace's names, its data sets and its description in XML.

#include "TracesTestUtil.h"

#include <algorithm>
#include <set>

using namespace tracetest;

// The list a trace is built on decides whether it is transient: one from tran() has the variable t
// from the start, one from freq() has none. The threshold is taken from the document in the
// constructor, so doc.thr has to be set before a and b are made.
TEST(Trace, NewTraceDefaults)
{
    SDocFixture f;
    f.doc.thr = 1.25;
    CTrace a(f.tran()->m_traces), b(f.freq()->m_traces);
    EXPECT_TRUE(a.m_transient);
    EXPECT_FALSE(b.m_transient);
    EXPECT_NE(a.m_id, b.m_id);
    EXPECT_NE(a.m_handle, b.m_handle);
    EXPECT_EQ(a.m_type, -1);
    EXPECT_EQ(a.m_cmpId, -1);
    EXPECT_EQ(a.m_color, 65280u);
    EXPECT_EQ(a.m_busFormat, bfHex);
    EXPECT_EQ(a.m_digThreshold, 1.25);
    ASSERT_EQ(a.m_vars.Count(), 1);
    EXPECT_EQ(a.m_vars.GetVar(0)->name, "t");
    EXPECT_EQ(b.m_vars.Count(), 0);
}

// A name is shown in place of the expression, and a prefix may precede either. For a Math trace
// with a run the prefix comes from m_function, looked up in a set that differs between transient
// and AC; for the other AC traces it comes from m_acOutput. So type ttV with acImag and the name G
// gives "Im of G".
TEST(Trace, NamesAndExpressions)
{
    SDocFixture f;
    struct Case {
        bool transient;
        int type;
        int cmp_id;
        int function;
        int ac_output;
        const char* name;
        const char* shown;
    } cases[] = {
        {true, ttV, 1, 0, 0, "", "X"},
        {true, ttV, 1, 0, 0, "G", "G"},
        {true, ttMath, 0, tfMean, 0, "", "Mean of X"},
        {true, ttMath, 0, tfFunction, 0, "", "X"},
        {true, ttMath, 0, 99, 0, "", "Unknown function of X"},
        {true, ttMath, -1, 99, 0, "", "X"},  // data of no run shows its expression
        {false, ttMath, 0, tfMax, 0, "", "Max of X"},
        {false, ttMath, 0, tfMean, 0, "", "Unknown function of X"},  // not an AC function
        {false, ttV, 1, 0, acImag, "G", "Im of G"},
        {false, ttV, 1, 0, acImag, "", "Im of X"},
        {false, ttV, 1, 0, acReal, "G", "Re of G"},
    };
    for (const Case& c : cases) {
        // Each row gets a new trace, so no field set by one row can leak into the next.
        CTrace t(c.transient ? f.tran()->m_traces : f.freq()->m_traces);
        t.m_type = c.type;
        t.m_cmpId = c.cmp_id;
        t.m_function = c.function;
        t.m_acOutput = c.ac_output;
        t.m_expr = "X";
        t.m_name = c.name;
        EXPECT_EQ(t.GetTraceName(), AnsiString(c.shown)) << c.shown;
    }
}

// The type chooses the letter put around the component name, while ttVar takes the bare name. For
// ttY, ttFunction, ttMath and ttData the call leaves the expression alone, which shows because
// m_expr holds "old" beforehand.
TEST(Trace, ExpressionFromAComponentName)
{
    SDocFixture f;
    struct Case {
        int type;
        const char* expr;
    } cases[] = {
        {ttV, "V(R1)"}, {ttI, "I(R1)"}, {ttP, "P(R1)"},    {ttS, "S(R1)"}, {ttVar, "R1"},
        {ttZ, "Z(R1)"}, {ttY, "old"},   {ttFunction, "old"}, {ttMath, "old"}, {ttData, "old"},
    };
    for (const Case& c : cases) {
        CTrace t(f.tran()->m_traces);
        t.m_type = c.type;
        t.m_expr = "old";
        t.SetTraceExpr("R1");
        EXPECT_EQ(t.m_expr, AnsiString(c.expr)) << c.type;
    }
}

// Data sets are keyed by run: 0 is the current run, -1 is data of no run, and positive ids are
// stored runs. GetData takes such an id but GetDataAt a position, so with three sets GetData(3)
// finds the stored run while GetDataAt(3) is past the end and gives null. DeleteData also accepts
// -2 for the stored runs; -3 here removes the orphan that -2 had spared.
TEST(Trace, DataSetsByRun)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* stored = t.CreateData(3);
    CData* orphan = t.CreateData(-1);
    CData* current = t.CreateRunData(true);
    ASSERT_EQ(t.GetDataSize(), 3);
    // The current run was created last and still stands at position 0; code that walks the sets by
    // position meets it before the stored ones.
    EXPECT_EQ(t.GetDataAt(0), current);  // the current run goes first
    EXPECT_EQ(t.GetData(0), current);
    EXPECT_EQ(t.GetData(3), stored);
    EXPECT_EQ(t.GetData(-1), orphan);
    EXPECT_EQ(t.GetData(7), nullptr);
    EXPECT_EQ(t.GetDataAt(3), nullptr);

    // The points must be in place before AddTraceRunToStorage, which gives run 5 the points the
    // current run has at that moment.
    current->AddDataPoint(0, 1);
    current->AddDataPoint(1, 2);
    t.AddTraceRunToStorage(5);
    CData* five = t.GetData(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->m_runId, 5);
    EXPECT_EQ(points_of(*five), points_of(*current));

    // Every stored run goes; the current run and data of no run stay.
    t.DeleteData(-2);
    // Of the four sets, runs 3 and 5 are gone, which leaves two.
    EXPECT_EQ(t.GetDataSize(), 2);
    EXPECT_EQ(t.GetData(0), current);
    EXPECT_EQ(t.GetData(-1), orphan);
    t.DeleteData(0);
    // m_data refers to the current run's set, so it has to become null together with that set's
    // removal or it would point at a set the trace no longer has.
    EXPECT_EQ(t.m_data, nullptr);
    EXPECT_EQ(t.GetDataSize(), 1);
    t.DeleteData(-3);
    EXPECT_EQ(t.GetDataSize(), 0);
}

// CreateRunData hands back the existing set instead of adding another, and its argument decides
// only whether the points are dropped. Pointers to the current run's set therefore stay usable
// across calls.
TEST(Trace, CreatingRunDataClearsWhenAsked)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    d->AddDataPoint(0, 1);
    t.m_prevPhase = 30;
    EXPECT_EQ(t.CreateRunData(false), d);
    EXPECT_EQ(d->m_count, 1);
    // The previous phase starts over even though the points were kept.
    EXPECT_EQ(t.m_prevPhase, 0);
    EXPECT_EQ(t.m_addedPoints, 0);
    t.CreateRunData(true);
    EXPECT_EQ(d->m_count, 0);
}

// ---- description ------------------------------------------------------------------------

namespace {

// m_attributes holds names and values alternately, hence the step of 2. The pointer may be null,
// which gives an empty list. A vector keeps the order, which the callers compare.
std::vector<std::string> attribute_names(const CXMLNode& node)
{
    std::vector<std::string> r;
    for (int i = 0; node.m_attributes && i < node.m_attributes->Count(); i += 2)
        r.push_back(node.m_attributes->Strings[i].str());
    return r;
}

// A set makes the comparison independent of the order in which messages were reported; a message
// that occurs twice counts once.
std::set<std::string> lines_of(const AnsiString& text)
{
    std::set<std::string> r;
    TStringList l;
    l.SetText(text);
    for (int i = 0; i < l.Count(); ++i)
        r.insert(l.Strings[i].str());
    return r;
}

}  // namespace

// Compares the attribute names as a sequence, so adding, dropping or moving one in SerializeTrace
// fails here. An AC trace writes phase_width and ac_out where a transient one has its mode,
// threshold, scale, bus and shift attributes.
TEST(TraceXml, AttributesInTheirOrder)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_type = ttMath;
    t.m_cmpId = 0;
    t.m_function = tfCounter;
    CXMLNode node("Trace");
    t.SerializeTrace(&node, false);
    EXPECT_EQ(attribute_names(node),
              (std::vector<std::string>{"id", "expr", "name", "color", "sel", "plot", "window", "table", "storage",
                                        "tools", "type", "mode", "dig_threshold", "scale", "mid", "dig_style",
                                        "bus_format", "bus_bits", "bus_content", "bus_fp", "bus_text", "shift", "xy",
                                        "width", "scale_history", "simple_line", "simple_dp", "line", "marker",
                                        "marker_style", "marker_size", "fft_div"}));
    // The function's settings go to a child node and not among the trace's own attributes; with
    // false as the second argument no DataList follows, so this is the only child.
    ASSERT_EQ(node.GetNodeCount(), 1);
    EXPECT_EQ(attribute_names(*node.GetNode(0)),
              (std::vector<std::string>{"func", "range", "left", "right", "threshold", "edge"}));
    EXPECT_EQ(node.GetNode(0)->GetAttribute("func", ""), AnsiString("counter"));

    CTrace ac(f.freq()->m_traces);
    ac.m_type = ttZ;
    ac.m_acOutput = acImag;
    CXMLNode acnode("Trace");
    ac.SerializeTrace(&acnode, false);
    EXPECT_EQ(attribute_names(acnode),
              (std::vector<std::string>{"id", "expr", "name", "color", "sel", "plot", "window", "table", "storage",
                                        "tools", "type", "phase_width", "ac_out", "width", "scale_history",
                                        "simple_line", "simple_dp", "line", "marker", "marker_style", "marker_size",
                                        "fft_div"}));
    EXPECT_EQ(acnode.GetAttribute("type", ""), AnsiString("Z"));
    EXPECT_EQ(acnode.GetAttribute("ac_out", ""), AnsiString("x"));
}

// Writes a trace, parses the text, reads it into a new trace and writes that one again; the two
// texts must match. A field that the writer leaves out would be missing from both texts and go
// unnoticed, so some fields are also compared directly.
TEST(TraceXml, WrittenTraceReadsBackTheSame)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_type = ttMath;
    t.m_cmpId = 0;
    // Quotes here, and the angle brackets in the name below, have special meaning in XML and must
    // be escaped to survive the trip.
    t.m_expr = "V(a) + \"b c\"";
    t.m_name = "sum, < 1 >";
    t.m_color = RGB(1, 2, 3);
    t.m_selected = true;
    t.m_plot = false;
    t.m_pane = 2;
    t.m_table = false;
    t.m_storage = false;
    t.m_tools = 5;
    t.m_mode = tmBus;
    t.m_function = tfRegression;
    t.m_range = 1;
    t.m_left = 0.25;
    t.m_right = 0.75;
    t.m_order = 3;
    t.m_regRange = true;
    t.m_digThreshold = 1.5;
    t.m_scale = 0.2;
    t.m_mid = -3;
    t.m_digStyle = 1;
    t.m_busFormat = bfTxt;
    t.m_busBits = 8;
    t.m_busContent = 2;
    t.m_busFp = 4;
    // The line break separates the bus text's entries. XML parsers turn an unescaped line break in
    // an attribute into a space, which would merge the two entries into one.
    t.m_busText = "1,ON\n0,OFF";
    t.m_shift = 1e-3;
    t.m_xy = true;
    t.m_width = 3;
    t.m_scaleHistory = "1,2";
    t.m_simpleLine = false;
    t.m_simpleDataPoints = true;
    t.m_line = 2;
    t.m_marker = 3;
    t.m_markerStyle = 4;
    t.m_markerSize = 5;
    t.m_fftDiv = true;
    CXMLNode node("Trace");
    t.SerializeTrace(&node, true);
    const std::string text = node_text(node);

    CTrace back(f.tran()->m_traces);
    // SerializeTrace works both ways: it fills a node made by name and reads from a parsed one.
    // The parsed node is kept in a variable because its error text is examined after the read.
    auto read = reparsed(node);
    back.SerializeTrace(read.get(), true);
    EXPECT_EQ(read->GetNodeError(), AnsiString());
    CXMLNode again("Trace");
    back.SerializeTrace(&again, true);
    EXPECT_EQ(node_text(again), text);
    EXPECT_EQ(back.m_expr, t.m_expr);
    EXPECT_EQ(back.m_busText, t.m_busText);
    EXPECT_EQ(back.m_order, 3);

    // An AC trace: its own two attributes and the common ones.
    CTrace ac(f.freq()->m_traces);
    ac.m_type = ttGamma;
    ac.m_cmpId = 4;
    ac.m_expr = "Gamma(P1)";
    ac.m_phaseWidth = 3;
    ac.m_acOutput = acReal;
    ac.m_width = 2;
    ac.m_marker = 1;
    ac.m_fftDiv = true;
    CXMLNode acnode("Trace");
    ac.SerializeTrace(&acnode, true);
    CTrace acback(f.freq()->m_traces);
    acback.SerializeTrace(reparsed(acnode).get(), true);
    EXPECT_EQ(acback.m_type, ttGamma);
    EXPECT_EQ(acback.m_cmpId, 4);
    EXPECT_EQ(acback.m_phaseWidth, 3);
    EXPECT_EQ(acback.m_acOutput, acReal);
    CXMLNode acagain("Trace");
    acback.SerializeTrace(&acagain, true);
    EXPECT_EQ(node_text(acagain), node_text(acnode));
}

TEST(TraceXml, OldAndOddDescriptions)
{
    SDocFixture f;
    // The levels have to be set before the traces are read: the threshold of the trace "levels"
    // comes out as their middle, (3.3 + -1) / 2 = 1.15.
    f.doc.high = 3.3;
    f.doc.low = -1;
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/Traces_old_descriptions.zq9").c_str()));
    CXMLNode* doc = root.GetNode("Doc", 0);
    ASSERT_NE(doc, nullptr);
    f.tran()->SerializeTran(doc->GetNode("Tran", 0), false);
    f.freq()->SerializeTran(doc->GetNode("Freq", 0), false);
    // Messages from the traces below are collected at the Doc node, each led by its trace's name.
    // They do not stop the read: all nine traces exist afterwards, the doubtful ones with a
    // fallback value.
    EXPECT_EQ(lines_of(doc->GetNodeError()),
              (std::set<std::string>{"lower : unknown trace type = v", "nomode : unknown trace mode = ",
                                     "badfunc : unknown trace function = Mean"}));
    CTraces& l = *f.tran()->m_traces;
    // Finds traces by name, as their position depends on their mode: digital and bus traces are
    // moved to the front.
    auto by_name = [&](const char* name) {
        for (int i = 0; i < l.GetSize(); ++i)
            if (l.At(i)->m_name == name)
                return l.At(i);
        // The cast gives both return statements the type CTrace*; a bare nullptr would make the
        // lambda's deduced return types conflict.
        return static_cast<CTrace*>(nullptr);
    };
    ASSERT_EQ(l.GetSize(), 9);
    EXPECT_EQ(by_name("noid")->m_type, ttData);
    EXPECT_EQ(by_name("noid")->m_cmpId, -1);
    // The type "v" is reported as unknown, yet the trace ends up as ttV and keeps its component
    // id.
    EXPECT_EQ(by_name("lower")->m_type, ttV);
    EXPECT_EQ(by_name("lower")->m_cmpId, 3);
    EXPECT_EQ(by_name("nomode")->m_mode, tmAnalog);
    EXPECT_EQ(by_name("old")->m_digThreshold, 2.5);
    EXPECT_EQ(by_name("old")->m_busFormat, bfBin);  // absent: bin, though new traces start as hex
    EXPECT_DOUBLE_EQ(by_name("levels")->m_digThreshold, 1.15);
    EXPECT_EQ(by_name("acrms")->m_function, tfSD);
    EXPECT_EQ(by_name("acrms")->m_range, 1);
    EXPECT_EQ(by_name("acrms")->m_left, 0.5);
    EXPECT_EQ(by_name("movacrms")->m_function, tfMovSD);
    EXPECT_EQ(by_name("movacrms")->m_window, 0.25);
    EXPECT_EQ(by_name("badfunc")->m_function, tfFunction);
    EXPECT_EQ(by_name("data")->m_cmpId, -1);
    // Digital and bus traces come first.
    EXPECT_EQ(l.At(0)->m_name, AnsiString("old"));
    EXPECT_EQ(l.At(1)->m_name, AnsiString("levels"));

    CTrace* acrms = by_name("acrms");
    CXMLNode out("Trace");
    acrms->SerializeTrace(&out, false);
    EXPECT_EQ(out.GetNode(0)->GetAttribute("func", ""), AnsiString("sd"));

    // The AC trace ignores every transient attribute.
    CTrace* ac = f.freq()->m_traces->At(0);
    EXPECT_EQ(ac->m_scale, 10);
    EXPECT_EQ(ac->m_mid, 0);
    EXPECT_EQ(ac->m_shift, 0);
    EXPECT_EQ(ac->m_busFormat, bfHex);
    EXPECT_EQ(ac->m_digThreshold, 2.5);
    EXPECT_EQ(ac->m_acOutput, acImag);
    EXPECT_EQ(ac->m_phaseWidth, 2);
}

// What the DataList holds depends on m_cmpId. With 0 the list is written but stays empty, although
// the trace has a point; with -1 every set gets an entry, the current run's included. Without the
// second argument there is no list at all.
TEST(TraceXml, DataListOfMathTraces)
{
    SDocFixture f;
    CTrace math(f.tran()->m_traces);
    math.m_type = ttMath;
    math.m_cmpId = 0;
    math.CreateRunData(true)->AddDataPoint(0, 1);
    CXMLNode a("Trace");
    math.SerializeTrace(&a, true);
    CXMLNode* list = a.GetNode("DataList", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNodeCount(), 0);

    math.m_cmpId = -1;
    math.CreateData(-1);
    CXMLNode b("Trace");
    math.SerializeTrace(&b, true);
    list = b.GetNode("DataList", 0);
    ASSERT_EQ(list->GetNodeCount(), 2);
    EXPECT_EQ(node_text(*list->GetNode(0)), "<Data id=\"0\" size=\"1\" type=\"0\" />");
    // The set without points is listed too, so that it exists again after reading; the entries
    // give only the number of points, not their values.
    EXPECT_EQ(node_text(*list->GetNode(1)), "<Data id=\"-1\" size=\"0\" type=\"0\" />");

    // Read back, a Math trace of no run is a Data trace.
    CTrace back(f.tran()->m_traces);
    back.SerializeTrace(reparsed(b).get(), true);
    EXPECT_EQ(back.m_type, ttData);
    EXPECT_EQ(back.GetDataSize(), 2);

    CXMLNode c("Trace");
    math.SerializeTrace(&c, false);
    EXPECT_EQ(c.GetNode("DataList", 0), nullptr);
}

// A coded set adds its x and y conversion to the entry, which plain sets of type 0 leave out.
// Numbers are written with exponents in multiples of three, such as 0.04 as 40e-3, and must read
// back to exactly the same double.
TEST(TraceXml, CodedDataListCarriesItsCoding)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_type = ttData;
    CData* d = t.CreateData(-1);
    d->m_coding = dcUInt8;
    d->m_pointSize = 1;
    d->m_xZero = -2e-6;
    d->m_xScale = 1e-9;
    d->m_yZero = 0.5;
    d->m_yScale = 0.04;
    d->m_yOffset = 128;
    CXMLNode node("Trace");
    t.SerializeTrace(&node, true);
    EXPECT_EQ(node_text(*node.GetNode("DataList", 0)->GetNode(0)),
              "<Data id=\"-1\" size=\"0\" type=\"2\" x_zero=\"-2e-6\" x_scale=\"1e-9\" y_zero=\"500e-3\" "
              "y_scale=\"40e-3\" y_offset=\"128\" />");
    CTrace back(f.tran()->m_traces);
    back.SerializeTrace(reparsed(node).get(), true);
    CData* r = back.GetData(-1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_coding, dcUInt8);
    // No attribute carries the sample size, as "size" is the number of points; the reader has to
    // derive the 1 byte from the coding.
    EXPECT_EQ(r->m_pointSize, 1);
    EXPECT_EQ(r->m_xScale, 1e-9);
    EXPECT_EQ(r->m_yOffset, 128);
}
