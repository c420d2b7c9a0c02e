// The trace list: display order, finding traces, values for formulas,
// scale snapshots, orphaned traces and the description without samples.

#include "TracesTestUtil.h"

#include "Formula.h"
#include "globals.h"

#include <cmath>

using namespace tracetest;

namespace {

// Checks the trace lists of a document's transient and frequency stores. Tests build an
// SDocFixture, put traces straight into a list through named or AddTrace, and set the fields that
// matter by hand. Sample points are also written directly into a trace's data, so no solver run is
// needed and the expected numbers can be worked out on paper. A list method is then called, and
// its effect is read back through return values, fields or the joined names, which show the list's
// order in one string.
CTrace* named(SDocFixture& f, CTran* store, const char* name, int mode = tmAnalog)
{
    CTrace* t = f.AddTrace(store, ttV, 1, "V(R1)", name);
    t->m_mode = mode;
    return t;
}

// Joins the names in list order, with a comma before every name that follows a non-empty result.
// An unnamed trace at the front would therefore leave no mark in the string.
std::string names(CTraces& l)
{
    std::string r;
    for (int i = 0; i < l.GetSize(); ++i)
        r += (r.empty() ? "" : ",") + l.At(i)->m_name.str();
    return r;
}

}  // namespace

TEST(Traces, ArrangingPutsDigitalAndBusTracesFirst)
{
    SDocFixture f;
    named(f, f.tran(), "A");
    named(f, f.tran(), "D1", tmDigital);
    named(f, f.tran(), "B");
    named(f, f.tran(), "D2", tmBus);
    CTraces& l = *f.tran()->m_traces;
    // A,D1,B,D2 becomes D1,D2,A,B: bus traces count as digital, and within each group the earlier
    // order is kept. The result tells whether anything moved, so a second call on the arranged
    // list returns false.
    EXPECT_TRUE(l.ArrangeTraces());
    EXPECT_EQ(names(l), "D1,D2,A,B");
    EXPECT_FALSE(l.ArrangeTraces());
}

TEST(Traces, AddingByDisplayOrder)
{
    SDocFixture f;
    CTraces& l = *f.tran()->m_traces;
    named(f, f.tran(), "D1", tmDigital);
    auto* d2 = new CTrace(&l);
    d2->m_name = "D2";
    d2->m_mode = tmDigital;
    // A pane other than 0 is set first, so that the reset done by AddToTraces for a digital trace
    // can be seen.
    d2->m_pane = 3;
    EXPECT_EQ(l.AddToTraces(d2), 1);  // only digital traces: appended
    EXPECT_EQ(d2->m_pane, 0);
    named(f, f.tran(), "A");
    auto* d3 = new CTrace(&l);
    d3->m_name = "D3";
    d3->m_mode = tmBus;
    // The list is D1,D2,A here, so the bus trace goes in at index 2, in front of the first analog
    // trace. The analog B that follows goes to the end, index 4.
    EXPECT_EQ(l.AddToTraces(d3), 2);
    auto* b = new CTrace(&l);
    b->m_name = "B";
    EXPECT_EQ(l.AddToTraces(b), 4);
    EXPECT_EQ(names(l), "D1,D2,D3,A,B");
    EXPECT_EQ(l.IndexOfTrace(b), 4);
    EXPECT_EQ(l.IndexOfTrace(nullptr), -1);
    // Five traces are in the list, so 5 is the first index past the end. Both bounds answer with
    // null.
    EXPECT_EQ(l.GetAt(5), nullptr);
    EXPECT_EQ(l.GetAt(-1), nullptr);
    // Removing D1 leaves D2,D3,A,B, and swapping the outer two gives B,D3,A,D2. The lookups by
    // handle and by id below must still find their traces at the new positions.
    l.RemoveTraceAt(0);
    l.SwapTraces(0, 3);
    EXPECT_EQ(names(l), "B,D3,A,D2");
    EXPECT_EQ(l.GetTraceHandle(b->m_handle), b);
    EXPECT_EQ(l.GetTraceID(d3->m_id), d3);
    EXPECT_EQ(l.GetTraceID(-5), nullptr);
}

TEST(Traces, FindingByDisplayName)
{
    SDocFixture f;
    named(f, f.freq(), "Gain");
    named(f, f.tran(), "Out");
    // The text is matched without regard to case. A suffix ".phase" selects part 1 in a frequency
    // list, and quotes around the name are dropped unless keep_quotes is set.
    struct Case {
        bool ac;
        const char* text;
        bool keep_quotes;
        bool found;
        int part;
    } cases[] = {
        {true, "gain", false, true, 0},
        {true, "Gain.phase", false, true, 1},
        {false, "Out.phase", false, false, 0},  // a transient list knows no phase
        {false, "\"out\"", false, true, 0},
        {false, "\"out\"", true, false, 0},
        {false, "", false, false, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes sure that a successful search writes the part itself, also when it
        // is 0. After a failed search the part is not compared.
        int part = -1;
        CTrace* t = (c.ac ? f.freq() : f.tran())->m_traces->FindTrace(c.text, part, c.keep_quotes);
        EXPECT_EQ(t != nullptr, c.found) << c.text;
        if (t) {
            EXPECT_EQ(part, c.part) << c.text;
        }
    }
}

TEST(Traces, ValuesForFormulas)
{
    SDocFixture f;
    CTraces& l = *f.tran()->m_traces;
    // The borders give the values of left and right, and delta is their difference: 2 - 0.25 =
    // 1.75.
    l.m_left = 0.25;
    l.m_right = 2;
    double v = 0;
    bool ok = false;
    EXPECT_FALSE(l.GetValue("Out.last", &v, &ok));  // an empty list knows nothing
    CTrace* out = named(f, f.tran(), "Out");
    CData* d = out->CreateRunData(true);
    d->AddDataPoint(0, 1);
    d->AddDataPoint(1, 3);
    // The return value (known) says that the name was understood, while ok says that a value is
    // available. "Out.(5)" is known but lies past the last point at 1. Between the points (0,1)
    // and (1,3) the value is linear: at 0.5 it is 1 + 2 * 0.5 = 2, at 0.25 it is 1.5.
    struct Case {
        const char* name;
        bool known;
        bool ok;
        double value;
    } cases[] = {
        {"LEFT", true, true, 0.25},
        {"right", true, true, 2},
        {"Delta", true, true, 1.75},
        {"out.last", true, true, 3},
        {"Out", true, true, 3},
        {"Out.(0.5)", true, true, 2},
        {"Out.(5)", true, false, 0},   // past the data: not available
        {"Out.0.25", true, true, 1.5},
        {"Other.last", false, false, 0},
        {".last", false, false, 0},
        {"Out.(abc)", false, false, 0},
    };
    for (const Case& c : cases) {
        // Both outputs are reset, so that a result left by the case before cannot pass for this
        // one.
        v = -99;
        ok = false;
        EXPECT_EQ(l.GetValue(c.name, &v, &ok), c.known) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.name;
        }
    }
    // The evaluator reaches them through the list.
    double r = 0;
    // The trace is still called "Out", so the name V(Out) matches nothing and the formula fails.
    // After the renaming the same text works.
    EXPECT_FALSE(formula("V(Out).(0.75)*2 + delta", r, &f.doc, nullptr, nullptr, false, &l, nullptr, false, 0, false,
                         nullptr));
    out->m_name = "V(Out)";
    ASSERT_TRUE(formula("V(Out).(0.75)*2 + delta", r, &f.doc, nullptr, nullptr, false, &l, nullptr, false, 0, false,
                        nullptr))
        << m_global_errstr.str();
    // At 0.75 the trace has 1 + 2 * 0.75 = 2.5, and delta is still 1.75.
    EXPECT_DOUBLE_EQ(r, 2.5 * 2 + 1.75);

    // A stored run is read when the list's values run names it.
    CData* stored = out->CreateData(4);
    stored->AddDataPoint(0, 40);
    // The current run still ends with 3, so the 40 can come only from the data of run 4.
    l.m_valuesRun = 4;
    ASSERT_TRUE(l.GetValue("V(Out).last", &v, &ok));
    EXPECT_EQ(v, 40);
}

TEST(Traces, AcValuesForFormulas)
{
    SDocFixture f;
    CTraces& l = *f.freq()->m_traces;
    CTrace* g = named(f, f.freq(), "G");
    CData* d = g->CreateRunData(true);
    d->AddFreqDataPoint(10, 1, 0);
    d->AddFreqDataPoint(100, 100, -90);
    double v = 0;
    bool ok = false;
    ASSERT_TRUE(l.GetValue("G.(55)", &v, &ok));
    EXPECT_TRUE(ok);
    // 55 lies halfway between 10 and 100, so the magnitude is (1 + 100) / 2 = 50.5 and the phase
    // is half of -90.
    EXPECT_DOUBLE_EQ(v, 50.5);
    ASSERT_TRUE(l.GetValue("G.phase.(55)", &v, &ok));
    EXPECT_DOUBLE_EQ(v, -45);
    g->m_hlog = true;
    // 31.62 is the square root of 10 * 100, halfway between the points on a logarithmic axis. With
    // m_hlog set, the weight is taken there.
    ASSERT_TRUE(l.GetValue("G.(31.6227766016838)", &v, &ok));
    EXPECT_NEAR(v, 50.5, 1e-9);  // linear in the value, logarithmic in f
    double mag, phase;
    // With 0 as the last argument the magnitude is interpolated logarithmically as well: halfway
    // between 1 and 100 it is 10, not 50.5. With 1 both axes are linear.
    ASSERT_TRUE(d->GetFreqDataPointFormula(31.6227766016838, &mag, &phase, 0));
    EXPECT_NEAR(mag, 10, 1e-9);
    EXPECT_NEAR(phase, -45, 1e-9);
    ASSERT_TRUE(d->GetFreqDataPointFormula(55, &mag, &phase, 1));
    EXPECT_DOUBLE_EQ(mag, 50.5);
    // There is no extrapolation on either side of the points. Past the end the magnitude is set to
    // NaN, so an ignored return value still shows.
    EXPECT_FALSE(d->GetFreqDataPointFormula(200, &mag, &phase, 1));
    EXPECT_TRUE(std::isnan(mag));
    EXPECT_FALSE(d->GetFreqDataPointFormula(5, &mag, &phase, 1));

    // GetACValue takes these two fields of the run data and not the sampled points, whose
    // magnitudes are 1 and 100.
    d->m_acMag = 2;
    d->m_acPhase = 30;
    ASSERT_TRUE(l.GetACValue("g", &mag, &phase, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(mag, 2);
    EXPECT_FALSE(l.GetACValue("h", &mag, &phase, &ok));
}

TEST(Traces, SelectionCountsByPane)
{
    SDocFixture f;
    CTraces& l = *f.tran()->m_traces;
    named(f, f.tran(), "D", tmDigital)->m_selected = true;
    CTrace* a = named(f, f.tran(), "A");
    a->m_selected = true;
    a->m_pane = 1;
    named(f, f.tran(), "B")->m_pane = 1;
    named(f, f.tran(), "C")->m_selected = true;
    // Pane -1 stands for the whole list and does count the digital trace. For a given pane digital
    // traces are left out: D and C both have the pane of a new trace, yet pane 0 counts just C.
    EXPECT_EQ(l.GetSelectedCount(-1), 3);
    EXPECT_EQ(l.GetSelectedCount(1), 1);  // the digital trace is not counted
    EXPECT_EQ(l.GetOneSelected(1), a);
    // With three traces selected there is no single one to return.
    EXPECT_EQ(l.GetOneSelected(-1), nullptr);
    EXPECT_EQ(l.GetSelectedCount(0), 1);
}

TEST(Traces, ScaleSnapshotsSkipDeletedTraces)
{
    SDocFixture f;
    CTraces& l = *f.tran()->m_traces;
    CTrace* a = named(f, f.tran(), "A");
    named(f, f.tran(), "B");
    a->m_scale = 2;
    l.At(1)->m_mid = 7;
    // One entry more than there are traces: the entry after the last one gets id 0, which marks
    // the end of the snapshot.
    STraceScale snap[3];
    l.GetTraceScales(snap);
    EXPECT_EQ(snap[2].id, 0);
    l.RemoveTraceAt(1);
    a->m_scale = 99;
    // Entries are matched by trace id. The one of the removed B finds no trace and is passed over,
    // while A gets its 2 back.
    l.SetTraceScales(snap);
    EXPECT_EQ(a->m_scale, 2);
    EXPECT_EQ(l.GetSize(), 1);
}

TEST(Traces, OrphanedTracesGo)
{
    SDocFixture f;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    r1->m_model = mn_V;  // offers V only
    CTraces& l = *f.tran()->m_traces;
    f.AddTrace(f.tran(), ttV, 3, "V(R1)", "v");
    f.AddTrace(f.tran(), ttI, 3, "I(R1)", "i");
    f.AddTrace(f.tran(), ttZ, 3, "Z(R1)", "z");
    f.AddTrace(f.tran(), ttV, 9, "V(R9)", "gone");
    f.AddTrace(f.tran(), ttFunction, 3, "x", "f");
    f.AddTrace(f.tran(), ttFunction, 0, "x", "keep");
    // "i" goes because the model offers no current, "gone" because there is no component 9, and
    // "f" because it is a function tied to a component id. A function with id 0 belongs to no
    // component and stays. "z" stays although the model's mask names V only.
    EXPECT_TRUE(l.UpdateTraces());
    EXPECT_EQ(names(l), "v,z,keep");
    EXPECT_FALSE(l.UpdateTraces());

    TList sources;
    l.FillACSourceList(&sources);
    f.AddTrace(f.tran(), ttZ, 3, "Z(R1)", "z2");
    // The list is filled a second time without being cleared, and two Z traces now name R1. The
    // component must still be listed once.
    l.FillACSourceList(&sources);
    ASSERT_EQ(sources.Count(), 1);
    EXPECT_EQ(sources.Items[0], r1);
}

TEST(Traces, DescriptionWithoutSamplesLeavesOutDataOfNoRun)
{
    SDocFixture f;
    CTraces& l = *f.tran()->m_traces;
    named(f, f.tran(), "v")->CreateRunData(true)->AddDataPoint(0, 1);
    CTrace* pasted = f.AddTrace(f.tran(), ttData, -1, "Data1", "pasted");
    pasted->CreateData(-1)->AddDataPoint(0, 2);
    CXMLNode without("Traces");
    // Without samples, "v" keeps its description but gets no DataList. The pasted trace has
    // nothing but samples of no run, so its whole node is left out.
    l.SerializeTraces(&without, false);
    ASSERT_EQ(without.GetNodeCount(), 1);
    EXPECT_EQ(without.GetNode(0)->GetAttribute("name", ""), AnsiString("v"));
    EXPECT_EQ(without.GetNode(0)->GetNode("DataList", 0), nullptr);
    CXMLNode with("Traces");
    l.SerializeTraces(&with, true);
    ASSERT_EQ(with.GetNodeCount(), 2);
    EXPECT_EQ(with.GetNode(1)->GetNode("DataList", 0)->GetNodeCount(), 1);

    // Every child is read as a trace, whatever its name.
    SDocFixture g;
    auto node = parsed_node("<Traces><Trace id=\"1\" name=\"a\" type=\"V\" mode=\"analog\" />"
                            "<Other id=\"1\" name=\"b\" type=\"I\" mode=\"analog\" /></Traces>");
    // The same method reads when it is given a parsed node. Both children carry id 1, and neither
    // replaces the other.
    EXPECT_TRUE(g.tran()->m_traces->SerializeTraces(node.get(), true));
    EXPECT_EQ(names(*g.tran()->m_traces), "a,b");
    EXPECT_FALSE(g.tran()->m_traces->SerializeTraces(nullptr, true));
}

TEST(Traces, TimeExtentOfThePlottedTraces)
{
    SDocFixture f;
    CTraces& l = *f.tran()->m_traces;
    // With no trace there is no extent, which is reported as NaN and not as 0.
    EXPECT_TRUE(std::isnan(l.GetMinT()));
    CTrace* a = named(f, f.tran(), "a");
    a->CreateRunData(true)->AddDataPoint(1, 0);
    a->m_data->AddDataPoint(5, 0);
    CTrace* b = named(f, f.tran(), "b");
    b->CreateData(2)->AddDataPoint(-3, 0);
    b->GetData(2)->AddDataPoint(9, 0);
    // Stored runs count too: -3 and 9 come from run 2 of b, outside the 1 to 5 of a. Once b is no
    // longer plotted, its runs drop out of the extent.
    EXPECT_EQ(l.GetMinT(), -3);
    EXPECT_EQ(l.GetMaxT(), 9);
    b->m_plot = false;
    EXPECT_EQ(l.GetMinT(), 1);
    EXPECT_EQ(l.GetMaxT(), 5);
}
