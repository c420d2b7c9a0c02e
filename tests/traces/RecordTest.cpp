// Recording against the solver's solution: binding, transient steps in
// recalculation order, DC-sweep points, AC points, and the references that
// order Function and Math traces.
//
// The solver's vectors are filled by hand here; a transient run drives the
// same calls once the run loop records through CTran::AddTranPoint.

#include "TracesTestUtil.h"

#include <cmath>

using namespace tracetest;

namespace {

// One step: the solver's time and solution, then the store records.
bool step(SDocFixture& f, double t, std::vector<double> y, bool replace = false)
{
    // Time and solution go into the solver first, because AddTranPoint gets only the replace flag
    // and the traces read both from there. The result is false as soon as one trace fails, so
    // callers either assert it or expect the failure.
    f.calc()->t = t;
    f.calc()->Y = std::move(y);
    return f.tran()->AddTranPoint(replace);
}

// Binds the list and builds its order as the solver does at a run start.
void start_run(SDocFixture& f, CTran* store)
{
    // Binding, order and empty run data must all be in place before the first step.
    // CreateRecalcOrder returns an error text, so a list with a circular reference fails here; the
    // test of circles builds its own list instead.
    store->m_traces->InitTraces(f.calc());
    EXPECT_EQ(store->m_traces->CreateRecalcOrder(), AnsiString());
    store->m_traces->CreateRunData(true);
}

// Needs at least one recorded point, since it reads index m_count - 1; tests that expect no point
// check m_count instead.
double last_y(CTrace* t)
{
    double x, y;
    EXPECT_TRUE(t->m_data->GetDataAt(t->m_data->m_count - 1, &x, &y, false));
    return y;
}

}  // namespace

TEST(Record, VoltageCurrentPowerAndVariableFromTheBoundNodes)
{
    // The solution below is {0, 2, 5, 0.5}: node 1 reads 2, node 2 reads 5, and index 3 holds a
    // current of 0.5. A voltage is node b minus node a. A nonzero extra is the index of the
    // current in the solution; with extra 0 the factor serves as the resistance, so 3 V over 2
    // gives 1.5 A, and with both 0 the current is 0. For ttVar the expected 7 can come only from
    // factor.
    struct Case {
        int type;
        int a, b, extra;
        double factor;
        int voltage_mode;
        double value;
    } cases[] = {
        {ttV, 1, 2, 0, 0, vmDifference, 3},   // 5 - 2
        {ttV, 1, 2, 0, 0, vmFirst, 2},
        {ttV, 1, 2, 0, 0, vmSecond, 5},
        {ttV, -1, 2, 0, 0, vmDifference, 0},  // an open pin
        {ttV, 1, 99, 0, 0, vmDifference, -2}, // beyond the solution reads 0
        {ttI, 1, 2, 3, 0, 0, 0.5},
        {ttI, 1, 2, 0, 2, 0, 1.5},            // 3 V over 2 Ohm
        {ttI, 1, 2, 0, 0, 0, 0},
        {ttP, 1, 2, 3, 0, 0, 1.5},            // 3 V times 0.5 A
        {ttP, 1, 2, 0, 2, 0, 4.5},            // 3 V squared over 2 Ohm
        {ttP, 1, 2, 0, 0, 0, 0},              // neither current nor resistance
        {ttP, 1, -1, 3, 0, 0, 0},
        {ttVar, 0, 0, 0, 7, 0, 7},
    };
    // A fresh document for each case, so that no binding or data is carried over from the one
    // before.
    for (const Case& c : cases) {
        SDocFixture f;
        CProbeCmp* r1 = f.AddCmp(3, "R1");
        r1->node_a = c.a;
        r1->node_b = c.b;
        r1->extra = c.extra;
        r1->factor = c.factor;
        CTrace* t = f.AddTrace(f.tran(), c.type, 3, "x");
        t->m_voltageMode = c.voltage_mode;
        start_run(f, f.tran());
        // The component named its nodes, so the trace reads the solution by index and keeps no
        // pointer to the component.
        EXPECT_EQ(t->m_boundCmp, nullptr);
        ASSERT_TRUE(step(f, 1e-3, {0, 2, 5, 0.5}));
        ASSERT_EQ(t->m_data->m_count, 1);
        double x, y;
        t->m_data->GetDataAt(0, &x, &y, false);
        EXPECT_EQ(x, 1e-3);
        EXPECT_DOUBLE_EQ(y, c.value) << "type " << c.type << " nodes " << c.a << "," << c.b << " extra " << c.extra
                                     << " factor " << c.factor << " mode " << c.voltage_mode;
    }
}

// The other way of binding: the trace keeps the component and asks it for the value at each step.
// The solution passed in has a single element, so 42 and 2 cannot come from node values.
TEST(Record, ComponentsThatComputeTheirOwnValues)
{
    SDocFixture f;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    // The component declines to name its nodes, which makes InitTraces bind the component itself.
    r1->nodes_answer = false;
    r1->data = 42;
    r1->m_state = 2;
    CTrace* p = f.AddTrace(f.tran(), ttP, 3, "P(R1)");
    CTrace* s = f.AddTrace(f.tran(), ttS, 3, "S(R1)");
    // No component has id 8. The trace still records a point at each step, with the value 0, so it
    // stays in step with the others.
    CTrace* gone = f.AddTrace(f.tran(), ttV, 8, "V(R8)");
    start_run(f, f.tran());
    EXPECT_EQ(p->m_boundCmp, r1);
    EXPECT_EQ(s->m_boundCmp, r1);
    ASSERT_TRUE(step(f, 0, {0}));
    // The component is told which quantity is wanted: the trace's own type reaches it.
    EXPECT_EQ(r1->asked_kind, ttP);
    EXPECT_EQ(last_y(p), 42);
    EXPECT_EQ(last_y(s), 2);
    EXPECT_EQ(last_y(gone), 0);  // its component is gone: nothing bound
}

// A Function trace must be calculated after the traces it reads, or it would combine this step's
// time with the values of the step before. The voltages jump from 1 to 2 to -4, so a stale value
// would show at once.
TEST(Record, FunctionTracesSeeTheSameStepOfWhatTheyReference)
{
    SDocFixture f;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    r1->node_a = 0;
    r1->node_b = 1;
    r1->extra = 2;
    // Listed before the traces it reads: the order puts it after them.
    CTrace* fn = f.AddTrace(f.tran(), ttFunction, 0, "V(R1)*10 + cur + t");
    CTrace* v = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    CTrace* i = f.AddTrace(f.tran(), ttI, 3, "I(R1)", "cur");
    CTrace* fn2 = f.AddTrace(f.tran(), ttFunction, 0, "F1 - 1");
    // The name has to be set before start_run, where the reference F1 in the last trace is
    // resolved.
    fn->m_name = "F1";
    start_run(f, f.tran());
    // The numbers in braces are positions in the list, not in the calculation order. The name t
    // matches no trace and stays in the text as the time variable.
    EXPECT_EQ(fn->m_calcExpr, AnsiString("{1}*10 + {2} + t"));
    EXPECT_EQ(f.tran()->m_traces->GetTraceAtCalcOrder(0), v);
    // fn2 reads fn, which reads v and i, so it can only come last of the four.
    EXPECT_EQ(f.tran()->m_traces->GetTraceAtCalcOrder(3), fn2);
    const double ts[] = {0, 1e-3, 2e-3};
    const double vs[] = {1, 2, -4};
    // At k = 2 the voltage is -4, the current 0.5 and the time 0.002: fn is -40 + 0.5 + 0.002 =
    // -39.498 and fn2 is -40.498.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(step(f, ts[k], {0, vs[k], 0.25 * k})) << f.calc()->error.str();
        EXPECT_DOUBLE_EQ(last_y(fn), vs[k] * 10 + 0.25 * k + ts[k]) << k;
        EXPECT_DOUBLE_EQ(last_y(fn2), vs[k] * 10 + 0.25 * k + ts[k] - 1) << k;
    }
    EXPECT_EQ(fn->m_data->m_count, 3);
    EXPECT_EQ(last_y(i), 0.5);
}

TEST(Record, FunctionTraceOfAComponentParameterIsBoundOnce)
{
    SDocFixture f;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    CTrace* fn = f.AddTrace(f.tran(), ttFunction, 0, " R1.R ");
    start_run(f, f.tran());
    EXPECT_EQ(fn->m_expr, AnsiString("R1.R"));
    ASSERT_NE(fn->m_constant, nullptr);
    r1->m_r.SetFormulaVal(1);  // read at the start, not every step
    ASSERT_TRUE(step(f, 0, {0}));
    // Still the value the parameter had before SetFormulaVal changed it to 1.
    EXPECT_EQ(last_y(fn), 47);
}

// A step at or before data the trace already holds must not put a point out of time order. Such a
// step counts as a success, so the run goes on.
TEST(Record, FunctionTraceSkipsStepsItAlreadyHas)
{
    SDocFixture f;
    CTrace* fn = f.AddTrace(f.tran(), ttFunction, 0, "2*t");
    start_run(f, f.tran());
    // Added after start_run, which creates the run data. The trace now ends at time 5, so the step
    // at 3 is skipped and the step at 6 records 2 * 6 = 12.
    fn->m_data->AddDataPoint(5, 0);
    fn->m_liveDrawing = true;
    ASSERT_TRUE(step(f, 3, {0}));
    EXPECT_EQ(fn->m_data->m_count, 1);
    // The skipped step also turns live drawing off for this trace.
    EXPECT_FALSE(fn->m_liveDrawing);
    ASSERT_TRUE(step(f, 6, {0}));
    EXPECT_EQ(last_y(fn), 12);
}

TEST(Record, AFailingFunctionStopsTheRunButNotTheOtherTraces)
{
    SDocFixture f;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    r1->node_a = 0;
    r1->node_b = 1;
    CTrace* bad = f.AddTrace(f.tran(), ttFunction, 0, "2*", "bad");
    // The list has positions 0 to 2 only, so {7} refers to no trace.
    CTrace* quiet = f.AddTrace(f.tran(), ttFunction, 0, "{7}+1", "quiet");
    CTrace* v = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    start_run(f, f.tran());
    // Cleared here so that the text compared below holds only what this step reports.
    f.calc()->ClearError();
    // One failing trace makes the whole step false, yet the walk goes on to the end: the voltage
    // trace still gets its 3.
    EXPECT_FALSE(step(f, 0, {0, 3}));
    EXPECT_EQ(f.calc()->error, AnsiString("Trace bad : Syntax error\n"));
    EXPECT_EQ(bad->m_data->m_count, 0);
    // A text that begins with "_" is no error: the step has no value.
    EXPECT_EQ(quiet->m_data->m_count, 0);
    EXPECT_EQ(last_y(v), 3);
}

TEST(Record, BeforeTheStartEachTraceHoldsOnePoint)
{
    SDocFixture f;
    f.doc.dc = false;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    r1->node_a = 0;
    r1->node_b = 1;
    CTrace* v = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    start_run(f, f.tran());
    // With replace set, each step takes the place of the point before it, so of the three only the
    // last, 3 at 2e-4, is left. The next step without replace is appended, which makes two points.
    step(f, 0, {0, 1}, true);
    step(f, 1e-4, {0, 2}, true);
    step(f, 2e-4, {0, 3}, true);
    EXPECT_EQ(points_of(*v->m_data), (std::vector<std::pair<double, double>>{{2e-4, 3}}));
    step(f, 1e-3, {0, 4}, false);
    EXPECT_EQ(v->m_data->m_count, 2);
}

TEST(Record, TracesOfNoRunRecordNothing)
{
    SDocFixture f;
    CTrace* data = f.AddTrace(f.tran(), ttData, -1, "Data1");
    // Data outside any run, under the index -1. Starting a run gives this trace no data for run 0,
    // while the Math trace gets run data that stays empty.
    data->CreateData(-1);
    CTrace* math = f.AddTrace(f.tran(), ttMath, 0, "V(R1)");
    start_run(f, f.tran());
    ASSERT_TRUE(step(f, 0, {0}));
    EXPECT_EQ(data->GetData(0), nullptr);
    EXPECT_EQ(math->m_data->m_count, 0);
}

TEST(Record, DcSweepPoints)
{
    SDocFixture f;
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    r1->node_a = 1;
    r1->node_b = 2;
    CTrace* v = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    v->m_voltageMode = vmFirst;
    CTrace* fn = f.AddTrace(f.tran(), ttFunction, 0, "V(R1)+1");
    start_run(f, f.tran());
    // AddTranDCPoint does not make room by itself: the sweep values must be sized beforehand, or
    // the point is refused.
    EXPECT_FALSE(f.tran()->AddTranDCPoint(0));  // no sweep values yet
    v->m_dcValues.assign(2, 0);
    fn->m_dcValues.assign(2, 0);
    f.calc()->Y = {0, 2, 5};
    ASSERT_TRUE(f.tran()->AddTranDCPoint(1));
    // vmFirst would give node 1 alone, which is 2; the sweep records 5 - 2 = 3.
    EXPECT_EQ(v->m_dcValues[1], 3);  // the difference, whatever the mode
    // With two values the valid indexes are 0 and 1, so 2 is refused and nothing grows.
    EXPECT_FALSE(v->TraceAddDCPoint(2));
}

// ---- AC --------------------------------------------------------------------------------

namespace {

// The AC counterpart of step(): a source V1 between nodes 1 and 2, with its current at index 3 of
// the solution. The tests fill the real and imaginary parts by hand and let the traces record them
// in calculation order, so start_run must come first.
struct SAc : SDocFixture {
    CProbeCmp* src;
    SAc()
    {
        src = AddCmp(5, "V1");
        src->node_a = 1;
        src->node_b = 2;
        src->extra = 3;
        // The id of V1. It makes V1 the document's AC source, to which traces of component 0 such
        // as Z and Y are bound.
        doc.id = 5;
        // The source that drives the current sweep. It is set apart from doc.id because an
        // impedance sweep puts another component here.
        calc()->ac_source = src;
    }
    bool point(double fr, std::vector<double> re, std::vector<double> im)
    {
        calc()->SetFreqVarlist(fr);
        calc()->X = std::move(re);
        calc()->X_im = std::move(im);
        bool all = true;
        CTraces& l = *freq()->m_traces;
        for (int j = 0; j < l.GetSize(); ++j) {
            bool changed = false;
            // The call stands to the left of && so that it runs for each trace. The other way
            // round, the first failure would keep the remaining traces from recording this
            // frequency.
            all = l.GetTraceAtCalcOrder(j)->TraceAddFreqPoint(fr, changed) && all;
        }
        return all;
    }
    static std::pair<double, double> last(CTrace* t)
    {
        double fr, m, p;
        EXPECT_TRUE(t->m_data->GetFreqDataAt(t->m_data->m_count - 1, &fr, &m, &p));
        return {m, p};
    }
};

}  // namespace

TEST(Record, AcQuantities)
{
    SAc f;
    CProbeCmp* c1 = f.AddCmp(6, "C1");
    c1->node_a = 1;
    c1->node_b = 2;
    CTrace* v = f.AddTrace(f.freq(), ttV, 6, "V(C1)");
    CTrace* z = f.AddTrace(f.freq(), ttZ, 0, "Z");
    CTrace* y = f.AddTrace(f.freq(), ttY, 0, "Y");
    CTrace* gamma = f.AddTrace(f.freq(), ttGamma, 0, "Gamma");
    CTrace* vswr = f.AddTrace(f.freq(), ttVSWR, 0, "VSWR");
    // Refers to trace 0, the voltage, by position. Doubling it doubles the magnitude and leaves
    // the phase at 90 degrees.
    CTrace* fn = f.AddTrace(f.freq(), ttFunction, 0, "{0}*2");
    start_run(f, f.freq());
    // V = j, source current 1/50 A: Z = 50 Ohm against the 50 Ohm
    // reference.
    ASSERT_TRUE(f.point(1e3, {0, 0, 0, 0.02}, {0, 0, 1, 0})) << f.calc()->error.str();
    EXPECT_DOUBLE_EQ(SAc::last(v).first, 1);
    // Degrees use the engine's 3.14159265358.
    EXPECT_NEAR(SAc::last(v).second, 90, 1e-9);
    EXPECT_DOUBLE_EQ(SAc::last(z).first, 50);
    EXPECT_DOUBLE_EQ(SAc::last(z).second, 0);
    EXPECT_DOUBLE_EQ(SAc::last(y).first, 0.02);
    // An impedance equal to the reference reflects nothing: (50 - 50) / (50 + 50) = 0, and so the
    // standing wave ratio is (1 + 0) / (1 - 0) = 1.
    EXPECT_NEAR(SAc::last(gamma).first, 0, 1e-15);
    EXPECT_DOUBLE_EQ(SAc::last(vswr).first, 1);
    EXPECT_DOUBLE_EQ(SAc::last(fn).first, 2);
    EXPECT_NEAR(SAc::last(fn).second, 90, 1e-9);
    // A source current below 1e-12 gives an admittance of 0.
    ASSERT_TRUE(f.point(2e3, {0, 0, 0, 1e-13}, {0, 0, 1, 0}));
    EXPECT_EQ(SAc::last(y).first, 0);
}

TEST(Record, AcPhaseUnwrapsAcrossTheFold)
{
    SAc f;
    CProbeCmp* c1 = f.AddCmp(6, "C1");
    c1->node_a = 0;
    c1->node_b = 1;
    CTrace* v = f.AddTrace(f.freq(), ttV, 6, "V(C1)");
    start_run(f, f.freq());
    // The same shortened pi as the engine uses, so that the angles convert back to the degrees
    // they were made from.
    const double deg = 3.14159265358 / 180;
    for (double p : {170.0, -175.0, 100.0, -100.0}) {
        ASSERT_TRUE(f.point(1, {0, std::cos(p * deg)}, {0, std::sin(p * deg)}));
    }
    // Each phase is taken in the turn nearest to the one recorded before. After 170, -175 becomes
    // 185, 15 degrees away instead of 345. After 185, 100 stays, as 460 would be farther. After
    // 100, -100 becomes 260, 160 degrees away instead of 200.
    const double expected[] = {170, 185, 100, 260};
    for (int i = 0; i < 4; ++i) {
        double fr, m, p;
        v->m_data->GetFreqDataAt(i, &fr, &m, &p);
        EXPECT_NEAR(p, expected[i], 1e-6) << i;
    }
}

TEST(Record, AcOpenLoopWithoutSignalIsAnError)
{
    SAc f;
    CTrace* loop = f.AddTrace(f.freq(), ttLoop, 0, "Open loop", "L");
    start_run(f, f.freq());
    f.calc()->ClearError();
    // The loop gain is taken from the two nodes of the source, a at node 1 and b at node 2. Here b
    // is 0, so the ratio has no value; the trace reports an error and records no point.
    EXPECT_FALSE(f.point(1, {0, 1, 0, 0}, {0, 0, 0, 0}));
    EXPECT_EQ(f.calc()->error, AnsiString("Trace L : Wrong AC source location for open loop trace\n"));
    EXPECT_EQ(loop->m_data->m_count, 0);
    // a = -1, b = 2j: gain 1/2, phase atan2(0, 1) - 90 degrees.
    ASSERT_TRUE(f.point(2, {0, -1, 0, 0}, {0, 0, 2, 0}));
    EXPECT_DOUBLE_EQ(SAc::last(loop).first, 0.5);
    EXPECT_NEAR(SAc::last(loop).second, -90, 1e-9);
}

// While a component other than the document's source drives the sweep, the solution belongs to
// that component's impedance alone. Other traces must skip the point without failing.
TEST(Record, AnImpedanceSweepRecordsOnlyItsOwnZTrace)
{
    SAc f;
    CProbeCmp* r2 = f.AddCmp(7, "R2", &probe_current_source);
    r2->extra = 3;
    CTrace* own = f.AddTrace(f.freq(), ttZ, 7, "Z(R2)");
    CTrace* v = f.AddTrace(f.freq(), ttV, 7, "V(R2)");
    start_run(f, f.freq());
    f.calc()->ac_source = r2;
    ASSERT_TRUE(f.point(1, {0, 0, 0, 0.25}, {0, 0, 0, 0}));
    // The node values are all zero, so the 4 comes from the current alone: 1 / 0.25.
    EXPECT_EQ(SAc::last(own).first, 4);
    EXPECT_EQ(v->m_data->m_count, 0);
    // Bound as the document's AC source, a current source gives up its
    // current variable.
    f.doc.id = 7;
    CTrace* z = f.AddTrace(f.freq(), ttZ, 0, "Z");
    // Binding again picks up the new source id and the trace just added. The trace of R2 itself
    // keeps its current at index 3, while the one bound through the document's source gets 0,
    // which means no current variable.
    f.freq()->m_traces->InitTraces(f.calc());
    EXPECT_EQ(z->m_currentIndex, 0);
    EXPECT_EQ(own->m_currentIndex, 3);
}

// ---- references and order ------------------------------------------------------------------

TEST(Record, FindingTraceReferences)
{
    // Positions count from 1. Digits with an exponent or a suffix, as in 1e-3 or 2k, are passed
    // over as numbers, and so is a function name such as sin, whose argument is searched instead.
    // A quoted part belongs to the name and may hold spaces. The call flag is set for the form
    // V(R1).
    struct Case {
        const char* text;
        int start;
        const char* ref;
        int pos;
        bool call;
    } cases[] = {
        {"A*2", 1, "A", 1, false},
        {"2*A", 1, "A", 3, false},
        {"1e-3*out", 1, "out", 6, false},
        {"2k + x", 1, "x", 6, false},
        {"V(R1)+1", 1, "V(R1)", 1, true},
        {"v(X1.R1)", 1, "v(X1.R1)", 1, true},
        {"sin(a_b.c)", 1, "a_b.c", 5, false},
        {"\"my trace\"+1", 1, "\"my trace\"", 1, false},
        {"x\"y z\"w+1", 1, "x\"y z\"w", 1, false},
        {"abc", 2, "bc", 2, false},
        {"1+2", 1, "", 0, false},
        {"A", 2, "", 0, false},
    };
    for (const Case& c : cases) {
        int pos = 0;
        // Starts as true so that a false result shows the flag was written, even where no name is
        // found.
        bool call = true;
        EXPECT_EQ(find_trace_name(c.text, c.start, &pos, &call), AnsiString(c.ref)) << c.text;
        if (*c.ref) {
            EXPECT_EQ(pos, c.pos) << c.text;
        }
        EXPECT_EQ(call, c.call) << c.text;
    }
}

TEST(Record, CalculationExpressions)
{
    SDocFixture f;
    f.AddTrace(f.tran(), ttV, 3, "V(R1)", "A");              // 0
    f.AddTrace(f.tran(), ttI, 3, "I(R1)", "B C");            // 1
    CTrace* t = f.AddTrace(f.tran(), ttFunction, 0, "");     // 2
    f.AddTrace(f.tran(), ttZ, 0, "Z");                       // 3, shown by its expression
    f.AddTrace(f.tran(), ttFunction, 0, "1", "x+y");         // 4
    // The ids 4 and 5, not the order of adding, appear after the dot: V(R1).run1 becomes {0.4}.
    f.tran()->AddStorage(new SStorage{4, "run1"});
    f.tran()->AddStorage(new SStorage{5, "my run"});
    struct Case {
        const char* expr;
        const char* calc;
        int depends;  // bits of the traces referenced
    } cases[] = {
        {"A*2", "{0}*2", 1},
        {"V(R1)+1", "{0}+1", 1},
        {"v(r1)*i(R1)", "{0}*{1}", 3},
        {"\"B C\"+1", "{{1}+1", 2},
        {"V(R1).run1", "{0.4}", 1},
        {"V(R1).\"my run\"-1", "{0.5}-1", 1},
        {"V(R1).nothere", "{0}.nothere", 1},
        {"V(R1).Run1", "{0}.Run1", 1},  // run names compare with case
        {"A.run1", "A.run1", 0},        // a dotted name is one name
        {"sin(A)", "sin({0})", 1},
        {"Z*2", "{3}*2", 8},
        {"unknown+1", "unknown+1", 0},
        {"2A+A", "2A+{0}", 1},
    };
    for (const Case& c : cases) {
        t->m_expr = c.expr;
        // One trace is reused for all cases, so the expression and the dependences must be built
        // afresh each time: unknown+1 has to give 0 right after Z*2 gave 8, the bit of trace 3.
        t->CreateTraceRecalcDependence();
        EXPECT_EQ(t->m_calcExpr, AnsiString(c.calc)) << c.expr;
        int bits = 0;
        for (size_t k = 0; k < t->m_depends.size(); ++k)
            bits |= t->m_depends[k] ? 1 << k : 0;
        EXPECT_EQ(bits, c.depends) << c.expr;
    }
    // A Math trace names one trace by its whole expression.
    t->m_type = ttMath;
    t->m_function = tfMin;
    // In a Function trace this would be a sum of x and y; here the whole text is the name of trace
    // 4.
    t->m_expr = "x+y";
    t->CreateTraceRecalcDependence();
    EXPECT_EQ(t->m_calcExpr, AnsiString("{4}"));
    // Only Function and Math traces of no component have one.
    t->m_cmpId = 3;
    t->CreateTraceRecalcDependence();
    EXPECT_EQ(t->m_calcExpr, AnsiString());
    EXPECT_TRUE(t->m_depends.empty());
}

// The error names the trace from which the search began, in list order, not necessarily a member
// of the circle: in the third case A only leads to B and C, which refer to each other, and A is
// reported.
TEST(Record, CircularReferencesAreFound)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> traces;  // name, expression
        const char* error;
    } cases[] = {
        {{{"A", "B+1"}, {"B", "A*2"}}, "Trace A: circular reference"},
        {{{"B", "A*2"}, {"A", "B+1"}}, "Trace B: circular reference"},
        {{{"A", "B"}, {"B", "C"}, {"C", "B"}}, "Trace A: circular reference"},
        {{{"A", "B+C"}, {"B", "C"}, {"C", "1"}}, ""},
    };
    for (const Case& c : cases) {
        SDocFixture f;
        for (const auto& [name, expr] : c.traces)
            f.AddTrace(f.tran(), ttFunction, 0, expr, name);
        CTraces& l = *f.tran()->m_traces;
        EXPECT_EQ(l.CreateRecalcOrder(), AnsiString(c.error)) << c.error;
        if (!*c.error) {
            // Listed as A, B, C but calculated in reverse, since A needs both others and B needs
            // C.
            EXPECT_EQ(l.GetTraceAtCalcOrder(0)->m_name, AnsiString("C"));
            EXPECT_EQ(l.GetTraceAtCalcOrder(1)->m_name, AnsiString("B"));
            EXPECT_EQ(l.GetTraceAtCalcOrder(2)->m_name, AnsiString("A"));
        } else {
            // Without an order the list is walked as it stands.
            EXPECT_EQ(l.GetTraceAtCalcOrder(0), l.At(0));
        }
    }
}

TEST(Record, DCValuesAreSizedOnlyWithinTheirLimit)
{
    SDocFixture f;
    CTrace* t = f.AddTrace(f.tran(), ttV, 1, "V(P1)");
    // A count from a file or a script beyond the limit sizes nothing.
    for (const int points : {0, -5, CTrace::kMaxDCValues + 1, 2000000000}) {
        EXPECT_FALSE(t->CreateDCValues(points)) << points;
        EXPECT_TRUE(t->m_dcValues.empty()) << points;
    }
    // The limit itself is still allowed; only one more is refused.
    ASSERT_TRUE(t->CreateDCValues(CTrace::kMaxDCValues));
    EXPECT_EQ(t->m_dcValues.size(), static_cast<size_t>(CTrace::kMaxDCValues));
    // Emptied, the room stays for the next sweep.
    t->ClearDCValues();
    EXPECT_TRUE(t->m_dcValues.empty());
    EXPECT_GE(t->m_dcValues.capacity(), static_cast<size_t>(CTrace::kMaxDCValues));
    // Capacity does not count as room: after clearing there are no values, so even index 0 is
    // refused until the next CreateDCValues.
    EXPECT_FALSE(t->TraceAddDCPoint(0));
}
