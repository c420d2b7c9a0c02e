// The library through its C interface: documents, parameters, inputs and
// outputs, traces, the caller-driven transient run, data and AC, checked
// against the RC of Lib_rc.zq9 (1 V step into 1 kOhm and 1 uF: RC = 1 ms).

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace library_test {

// Drives the library as an outside caller would and compares what comes back with the closed-form
// answers of one RC circuit. A test opens its own document through SDoc, adds traces, runs a
// transient or an AC sweep on it, and reads samples by trace handle; the document closes when the
// SDoc leaves its scope. Traces come before the run, because one added while a run is on stays
// empty until the next start. Failures come back as -1 with a text that the next library call may
// replace, so error_text() is read straight after the call it belongs to. The file tests also
// write into a CTempDir, declared ahead of the documents so that it is removed after they close.
constexpr double kRC = 1e-3;

using libtest::CTempDir;
using libtest::error_text;
using libtest::kRc;
using libtest::read_file;

// A document opened from a fixture (the RC by default).
struct SDoc : libtest::SDoc {
    // A failed open is recorded by the base class without stopping the test: h is then not
    // positive, the calls that follow report their own failures, and the destructor skips the
    // close.
    explicit SDoc(const std::string& file = kRc) : libtest::SDoc(file) {}
};

// Tests edit this copy in memory, so the fixture on disk stays as it is. They locate their edits
// with find(): if the fixture loses a marker such as save="2", find() gives npos and the replace()
// throws std::out_of_range, which fails the test instead of running it on unedited text.
std::string fixture_text()
{
    return read_file(kRc);
}

// Reads a trace at a time rather than at an index, so the caller needs no knowledge of which steps
// the run took.
double value_at(int doc, int trace, double t)
{
    // NaN is the start value because it fails every EXPECT_NEAR: if the call returns without
    // writing y, the caller's comparison fails too, and a leftover number cannot pass for a
    // sample.
    double y = std::nan("");
    EXPECT_EQ(ZQ9_GetData(doc, trace, t, &y), 0) << error_text();
    return y;
}

// ---- frame ------------------------------------------------------------------------------

TEST(LibraryFrame, InformationAndFirstHandles)
{
    // Compared in full, so this literal has to change together with the library's version text.
    EXPECT_STREQ(ZQ9_GetInfo(), "Version 3.0.1.1, Date 12/16/2026");
    // A process of its own: nothing was opened there yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Documents, traces and parameters draw their handles from one running count: the document
    // gets 1, the trace 2, the parameter 3, and the next document 4 although the first was closed.
    // That holds only where nothing was opened before, hence the threadsafe style, which starts
    // the test program anew instead of forking a process that has already given out handles. The
    // checks are folded into the exit code, as a failed EXPECT in the child would not reach the
    // parent; the empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            bool good = ZQ9_GetTracesSize(1) == -1 && error_text() == "ZQ9_GetTracesSize: no circuit";
            const int doc = ZQ9_Open(kRc.c_str());
            good = good && doc == 1 && ZQ9_AddVTrace(doc, "C1") == 2 && ZQ9_GetParam(doc, "R1.R") == 3;
            good = good && ZQ9_Close(doc) == 0;
            good = good && ZQ9_GetTracesSize(doc) == -1 && error_text() == "ZQ9_GetTracesSize: wrong circuit handle";
            good = good && ZQ9_Open(kRc.c_str()) == 4;  // never given out twice
            std::exit(good ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The result is the room the whole text needs with its terminator, whatever length was passed: 5
// characters and the zero make 6 in each row. A caller can therefore tell a cut text by a result
// greater than its length. With length 5, four characters and the terminator fit, giving "V(C1".
TEST(LibraryFrame, TextsIntoCallersBuffers)
{
    SDoc d;
    const int t = ZQ9_AddVTrace(d.h, "C1");  // "V(C1)": 5 characters
    struct Case {
        int length;
        int result;
        const char* text;
    } cases[] = {{1, 6, ""}, {5, 6, "V(C1"}, {6, 6, "V(C1)"}, {64, 6, "V(C1)"}};
    for (const Case& c : cases) {
        char buffer[80];
        // The filler makes a write past the end visible: buffer[length] must still be 'x' after
        // the call. The buffer has to stay larger than the longest length in the table, here 80
        // against 64.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(ZQ9_GetTraceName(d.h, t, buffer, c.length), c.result) << c.length;
        EXPECT_STREQ(buffer, c.text) << c.length;
        EXPECT_EQ(buffer[c.length], 'x') << "written past the length " << c.length;
    }
}

// Every checked message after its function's name, with -1.
TEST(LibraryFrame, ErrorMessages)
{
    SDoc d;
    const int doc = d.h;
    // Handles count up from 1, so no test here comes near this number.
    const int bad = 999999;
    // One transient and one AC trace: each handle is valid in its own family and must be refused
    // by the other family's functions, as in the rows that pass ac to ZQ9_GetDataSize and v to
    // ZQ9_GetACDataSize.
    const int v = ZQ9_AddVTrace(doc, "C1");
    const int ac = ZQ9_AddVACTrace(doc, "C1");
    char buf[16];
    // Left unset on purpose of the table: the rows need addresses to pass, and their calls fail
    // before a value matters. x is read only after the successful call at the end.
    double x, y, z;
    int i;
    struct Case {
        // The lambdas capture by reference and run in the loop below, not while the table is
        // built, so an argument such as ZQ9_GetTracesSize(doc) is worked out at the moment of its
        // row.
        std::function<int()> call;
        const char* text;
    } cases[] = {
        {[&] { return ZQ9_Open(nullptr); }, "ZQ9_Open: NULL pointer"},
        {[&] { return ZQ9_Open(""); }, "ZQ9_Open: no file name"},
        {[&] { return ZQ9_Open("/nonexistent/x"); },
         "ZQ9_Open: cannot open file /nonexistent/x.zq9\nCannot open file"},
        {[&] { return ZQ9_Open(ZQ9_TEST_DATA "/Lib_ver2.zq9"); }, "ZQ9_Open: Ver.2 schematic file not supported"},
        {[&] { return ZQ9_Save(bad); }, "ZQ9_Save: wrong circuit handle"},
        {[&] { return ZQ9_SaveAs(doc, nullptr); }, "ZQ9_SaveAs: NULL pointer"},
        {[&] { return ZQ9_SaveAs(doc, ""); }, "ZQ9_SaveAs: no file name"},
        {[&] { return ZQ9_SaveAs(doc, "/nonexistent/x.zq9"); },
         "ZQ9_SaveAs: cannot save file /nonexistent/x.zq9\n/nonexistent/x.zq9 : cannot write file (No such file or "
         "directory)"},
        {[&] { return ZQ9_SaveData(doc, "/nonexistent/x"); },
         "ZQ9_SaveData: cannot save file /nonexistent/x.zqt\n/nonexistent/x.zqt : cannot write file (No such file or "
         "directory)"},
        {[&] { return ZQ9_SaveACData(doc, ""); }, "ZQ9_SaveACData: no file name"},
        {[&] { return ZQ9_Close(bad); }, "ZQ9_Close: wrong circuit handle"},
        {[&] { return ZQ9_GetValue(doc, "R1.R", nullptr); }, "ZQ9_GetValue: NULL pointer"},
        {[&] { return ZQ9_GetValue(doc, "R9.R", &x); }, "ZQ9_GetValue: parameter R9.R not found"},
        {[&] { return ZQ9_GetValue(doc, "", &x); }, "ZQ9_GetValue: no parameter name"},
        {[&] { return ZQ9_SetValue(doc, nullptr, 1); }, "ZQ9_SetValue: NULL pointer"},
        {[&] { return ZQ9_GetText(doc, "R1.R", nullptr, 4); }, "ZQ9_GetText: NULL pointer"},
        {[&] { return ZQ9_GetText(doc, "R1.R", buf, 0); }, "ZQ9_GetText: length <= 0"},
        {[&] { return ZQ9_GetText(doc, "R9.model", buf, 16); }, "ZQ9_GetText: component not found"},
        {[&] { return ZQ9_GetText(doc, ".model", buf, 16); }, "ZQ9_GetText: no component name"},
        {[&] { return ZQ9_SetText(doc, "R1.R", nullptr); }, "ZQ9_SetText: NULL pointer"},
        {[&] { return ZQ9_SetText(doc, "R1.model", ""); }, "ZQ9_SetText: no model name"},
        {[&] { return ZQ9_SetText(doc, "R1.model", "Nothing"); }, "ZQ9_SetText: model not found"},
        {[&] { return ZQ9_SetText(doc, "R9.model", "R"); }, "ZQ9_SetText: component not found"},
        {[&] { return ZQ9_GetParamValue(doc, bad, &x); }, "ZQ9_GetParamValue: wrong parameter handle"},
        {[&] { return ZQ9_GetParamValue(doc, bad, nullptr); }, "ZQ9_GetParamValue: NULL pointer"},
        {[&] { return ZQ9_SetParamValue(doc, bad, 1); }, "ZQ9_SetParamValue: wrong parameter handle"},
        {[&] { return ZQ9_GetParamText(doc, bad, buf, 0); }, "ZQ9_GetParamText: length <= 0"},
        {[&] { return ZQ9_SetParamText(doc, bad, nullptr); }, "ZQ9_SetParamText: no text"},
        {[&] { return ZQ9_SetParamText(doc, bad, "1"); }, "ZQ9_SetParamText: wrong parameter handle"},
        {[&] { return ZQ9_DisableCmp(doc, nullptr); }, "ZQ9_DisableCmp: NULL pointer"},
        {[&] { return ZQ9_DisableCmp(doc, "R9"); }, "ZQ9_DisableCmp: component not found"},
        {[&] { return ZQ9_EnableCmp(doc, "R1"); }, "ZQ9_EnableCmp: cannot enable component"},
        {[&] { return ZQ9_GetInput(doc, nullptr); }, "ZQ9_GetInput: NULL pointer"},
        {[&] { return ZQ9_GetInput(doc, ""); }, "ZQ9_GetInput: no input name"},
        {[&] { return ZQ9_GetInput(doc, "R9"); }, "ZQ9_GetInput: component R9 not found"},
        {[&] { return ZQ9_GetInput(doc, "R1"); }, "ZQ9_GetInput: component R1 cannot be an input"},
        {[&] { return ZQ9_SetInputValue(doc, bad, 1); }, "ZQ9_SetInputValue: wrong input handle"},
        {[&] { return ZQ9_SetInputLogicalValue(doc, bad, 1); }, "ZQ9_SetInputLogicalValue: wrong input handle"},
        {[&] { return ZQ9_GetOutput(doc, ""); }, "ZQ9_GetOutput: no output name"},
        {[&] { return ZQ9_GetOutput(doc, "R1"); }, "ZQ9_GetOutput: component R1 cannot be an output"},
        {[&] { return ZQ9_GetOutputValue(doc, bad, &x); }, "ZQ9_GetOutputValue: wrong output handle"},
        {[&] { return ZQ9_GetOutputLogicalValue(doc, 1, nullptr); }, "ZQ9_GetOutputLogicalValue: NULL pointer"},
        {[&] { return ZQ9_AddVTrace(doc, nullptr); }, "ZQ9_AddVTrace: NULL pointer"},
        {[&] { return ZQ9_AddVTrace(doc, ""); }, "ZQ9_AddVTrace: no trace name"},
        {[&] { return ZQ9_AddVTrace(doc, "C9"); }, "ZQ9_AddVTrace: component C9 not found"},
        {[&] { return ZQ9_AddPTrace(doc, "OUT"); }, "ZQ9_AddPTrace: P trace not allowed for component OUT"},
        {[&] { return ZQ9_AddITrace(doc, "OUT"); }, "ZQ9_AddITrace: I trace not allowed for component OUT"},
        {[&] { return ZQ9_AddVarTrace(doc, "k"); }, "ZQ9_AddVarTrace: variable k not found"},
        {[&] { return ZQ9_AddFuncTrace(doc, ""); }, "ZQ9_AddFuncTrace: no trace function"},
        {[&] { return ZQ9_AddFuncACTrace(doc, nullptr); }, "ZQ9_AddFuncACTrace: NULL pointer"},
        {[&] { return ZQ9_AddZACTrace(doc, "R9"); }, "ZQ9_AddZACTrace: component R9 not found"},
        {[&] { return ZQ9_AddZACTrace(doc, "R1"); }, "ZQ9_AddZACTrace: Z trace not allowed for component R1"},
        {[&] { return ZQ9_GetTraceAt(doc, -1); }, "ZQ9_GetTraceAt: wrong trace index"},
        {[&] { return ZQ9_GetTraceAt(doc, ZQ9_GetTracesSize(doc)); }, "ZQ9_GetTraceAt: wrong trace index"},
        {[&] { return ZQ9_GetACTrace(doc, "V(R9)"); }, "ZQ9_GetACTrace: trace V(R9) not found"},
        {[&] { return ZQ9_GetTrace(doc, ""); }, "ZQ9_GetTrace: no trace name"},
        {[&] { return ZQ9_GetTraceName(doc, ac, buf, 16); }, "ZQ9_GetTraceName: wrong trace handle"},
        {[&] { return ZQ9_DeleteTrace(doc, ac); }, "ZQ9_DeleteTrace: wrong trace handle"},
        {[&] { return ZQ9_DeleteACTrace(doc, v); }, "ZQ9_DeleteACTrace: wrong trace handle"},
        {[&] { return ZQ9_GetACTracesSize(bad); }, "ZQ9_GetACTracesSize: wrong circuit handle"},
        {[&] { return ZQ9_SetStep(doc, 0); }, "ZQ9_SetStep: step <= 0"},
        {[&] { return ZQ9_GetSimulationTime(doc, nullptr); }, "ZQ9_GetSimulationTime: NULL pointer"},
        {[&] { return ZQ9_Simulate(bad, -1); }, "ZQ9_Simulate: interval < 0"},
        {[&] { return ZQ9_SimulateInterval(doc, -1); }, "ZQ9_SimulateInterval: interval < 0"},
        {[&] { return ZQ9_SaveIC(doc); }, "ZQ9_SaveIC: simulation not running"},
        {[&] { return ZQ9_GetDataSize(doc, ac); }, "ZQ9_GetDataSize: wrong trace handle"},
        {[&] { return ZQ9_GetDataAt(doc, v, 0, &x, nullptr); }, "ZQ9_GetDataAt: NULL pointer"},
        {[&] { return ZQ9_GetDataAt(doc, v, 0, &x, &y); }, "ZQ9_GetDataAt: no trace data"},
        {[&] { return ZQ9_GetLastData(doc, v, &x, &y); }, "ZQ9_GetLastData: no data"},
        {[&] { return ZQ9_GetData(doc, v, 0, &y); }, "ZQ9_GetData: no trace data"},
        {[&] { return ZQ9_AddData(doc, ac, 0, 0); }, "ZQ9_AddData: wrong trace handle"},
        {[&] { return ZQ9_DeleteData(doc, bad); }, "ZQ9_DeleteData: wrong trace handle"},
        {[&] { return ZQ9_SetAC(doc, 10, 1, 5, 1); }, "ZQ9_SetAC: to < from"},
        {[&] { return ZQ9_SetAC(doc, 0, 1, 5, 0); }, "ZQ9_SetAC: from < 0"},
        {[&] { return ZQ9_SetACSource(doc, nullptr); }, "ZQ9_SetACSource: NULL pointer"},
        {[&] { return ZQ9_SetACSource(doc, ""); }, "ZQ9_SetACSource: no component name"},
        {[&] { return ZQ9_SetACSource(doc, "X9"); }, "ZQ9_SetACSource: component X9 not found"},
        {[&] { return ZQ9_SetACSource(doc, "R1"); }, "ZQ9_SetACSource: component R1 cannot be set as AC source"},
        {[&] { return ZQ9_GetACDataAt(doc, ac, 0, &x, &y, nullptr); }, "ZQ9_GetACDataAt: NULL pointer"},
        {[&] { return ZQ9_GetACDataAt(doc, ac, 0, &x, &y, &z); }, "ZQ9_GetACDataAt: no trace data"},
        {[&] { return ZQ9_GetACDataSize(doc, v); }, "ZQ9_GetACDataSize: wrong trace handle"},
    };
    // The rows share one document and run in order. They rely on it having no run and no data, as
    // ZQ9_SaveIC and ZQ9_GetLastData show, so a row that started a run would change the answers of
    // those after it. Where two arguments are wrong, the row fixes which one is reported:
    // ZQ9_Simulate(bad, -1) names the interval, not the handle, and ZQ9_GetParamText with a bad
    // handle and length 0 names the length.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), -1) << c.text;
        EXPECT_EQ(error_text(), c.text);
    }
    (void)i;
    // Success gives "OK", but for the time outside a run.
    EXPECT_EQ(ZQ9_SetAC(doc, 0, 1, 5, 1), 0);
    EXPECT_EQ(error_text(), "OK");
    EXPECT_EQ(ZQ9_GetSimulationTime(doc, &x), 0);
    EXPECT_EQ(x, 0);
    // The call returned 0 and still left a text other than "OK", so success has to be judged by
    // the result and not by the message.
    EXPECT_EQ(error_text(), "ZQ9_GetSimulationTime: ");
}

// The name alone is longer than the message can be, so the cut is certain whatever words surround
// it. 2047 characters and the terminator fill 2048 bytes.
TEST(LibraryFrame, AMessageTooLongForTheBufferIsCut)
{
    SDoc d;
    const std::string name(5000, 'r');
    double v;
    EXPECT_EQ(ZQ9_GetValue(d.h, name.c_str(), &v), -1);
    EXPECT_EQ(std::string(ZQ9_GetError()).size(), 2047u);
}

// ---- simulation ------------------------------------------------------------------------------

TEST(LibrarySimulation, IntervalsEndWhereAsked)
{
    SDoc d;
    // Added before anything runs, so that it records from the initial point on and the counts
    // below hold.
    const int v = ZQ9_AddVTrace(d.h, "C1");
    // The step also sets the tolerance of the checks below: ZQ9_Simulate may overshoot by less
    // than this 1 us.
    ASSERT_EQ(ZQ9_SetStep(d.h, 1e-6), 0);
    double t = -1;
    // Advancing without a start starts first.
    ASSERT_EQ(ZQ9_SimulateStep(d.h), 0) << error_text();
    EXPECT_EQ(ZQ9_GetDataSize(d.h, v), 2);  // the initial point and one step
    ASSERT_EQ(ZQ9_Start(d.h), 0);
    EXPECT_EQ(ZQ9_GetDataSize(d.h, v), 1);  // a start discards the run
    // An interval of 0 is accepted and leaves the time where the start put it; only a negative one
    // is refused.
    ASSERT_EQ(ZQ9_Simulate(d.h, 0), 0);
    ZQ9_GetSimulationTime(d.h, &t);
    EXPECT_EQ(t, 0);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-5), 0);
    ZQ9_GetSimulationTime(d.h, &t);
    // ZQ9_SimulateInterval, unlike ZQ9_Simulate, lands on the end itself, so equality is asked for
    // here and not a range.
    EXPECT_DOUBLE_EQ(t, 1e-5);
    // Simulate aims at the end of the last interval plus the interval and
    // may pass it by less than a step.
    ASSERT_EQ(ZQ9_Simulate(d.h, 1.05e-5), 0);
    ZQ9_GetSimulationTime(d.h, &t);
    // 10 us done plus 10.5 us asked makes 20.5 us, half a step off the 1 us grid. The factor just
    // below 1 forgives rounding in the summed times, not an early stop.
    EXPECT_GE(t, 2.05e-5 * (1 - 1e-12));
    EXPECT_LT(t, 2.05e-5 + 1e-6);
    ASSERT_EQ(ZQ9_Simulate(d.h, 1e-5), 0);
    ZQ9_GetSimulationTime(d.h, &t);
    // The new target is 20.5 us + 10 us = 30.5 us, counted from the end that was asked for and not
    // from wherever the last call stopped.
    EXPECT_GE(t, 3.05e-5 * (1 - 1e-12));
    EXPECT_LT(t, 3.05e-5 + 1e-6);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 5e-3), 0);
    // The RC curve within 0.2 %.
    for (double at : {1e-4, 1e-3, 3e-3, 5e-3})
        EXPECT_NEAR(value_at(d.h, v, at), 1 - std::exp(-at / kRC), 2e-3 * (1 - std::exp(-at / kRC))) << at;
    // 1 s lies far beyond the last sample at about 5 ms: a time outside the recorded range is
    // refused, not extrapolated.
    EXPECT_EQ(ZQ9_GetData(d.h, v, 1, &t), -1);
    EXPECT_EQ(error_text(), "ZQ9_GetData: no data at requested time");
    const int n = ZQ9_GetDataSize(d.h, v);
    double x, y;
    // Valid indices run from 0 to n - 1, so n is the first one refused.
    EXPECT_EQ(ZQ9_GetDataAt(d.h, v, n, &x, &y), -1);
    EXPECT_EQ(error_text(), "ZQ9_GetDataAt: no data at requested index");
    ASSERT_EQ(ZQ9_GetLastData(d.h, v, &x, &y), 0);
    // 30.5 us + 5 ms = 5.0305 ms. An overshoot carried over from the ZQ9_Simulate calls would show
    // here, since the tolerance is far below one step.
    EXPECT_NEAR(x, 5.0305e-3, 1e-15);
}

TEST(LibrarySimulation, ParametersAndModelsBetweenIntervals)
{
    SDoc d;
    const int v = ZQ9_AddVTrace(d.h, "C1");
    double r = 0;
    // The lower-case name finds R1.R: lookup ignores case.
    ASSERT_EQ(ZQ9_GetValue(d.h, "r1.r", &r), 0);
    EXPECT_EQ(r, 1000);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0);
    // R doubles at 1 ms: from there the RC is 2 ms.
    const int p1 = ZQ9_GetParam(d.h, "R1.R");
    const int p2 = ZQ9_GetParam(d.h, "R1.R");
    EXPECT_NE(p1, p2);
    ASSERT_EQ(ZQ9_SetParamValue(d.h, p1, 2000), 0);
    ASSERT_EQ(ZQ9_GetParamValue(d.h, p2, &r), 0);
    EXPECT_EQ(r, 2000);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 3e-3), 0);
    // The capacitor keeps its voltage when R changes, so the second stretch starts from 0.632 V
    // and closes the remaining gap to 1 V with 2 ms. At 2 ms that gives 1 - 0.368 * exp(-0.5) =
    // 0.777 V. The run covers 1 ms + 3 ms, which is why 4 ms is the last time that can be asked
    // for.
    const double v1 = 1 - std::exp(-1.0);
    for (double at : {1.5e-3, 2e-3, 4e-3}) {
        const double expected = 1 - (1 - v1) * std::exp(-(at - 1e-3) / 2e-3);
        EXPECT_NEAR(value_at(d.h, v, at), expected, 2e-3 * expected) << at;
    }
    char text[32];
    // 5 is the length of "2e+3" with its terminator, as for trace names.
    EXPECT_EQ(ZQ9_GetParamText(d.h, p1, text, sizeof text), 5);
    EXPECT_STREQ(text, "2e+3");
    // A formula is replaced by the number.
    ASSERT_EQ(ZQ9_SetText(d.h, "R1.R", "=2*1k"), 0) << error_text();
    ASSERT_EQ(ZQ9_GetValue(d.h, "R1.R", &r), 0);
    EXPECT_EQ(r, 2000);
    ASSERT_EQ(ZQ9_SetValue(d.h, "R1.R", 500), 0);
    ZQ9_GetText(d.h, "R1.R", text, sizeof text);
    EXPECT_STREQ(text, "500");

    // Models by name, in any case; a choice by the nearest index below.
    EXPECT_EQ(ZQ9_GetText(d.h, "V1.model", text, sizeof text), 0);
    EXPECT_STREQ(text, "V");
    ASSERT_EQ(ZQ9_SetText(d.h, "V1.model", "pulse"), 0) << error_text();
    ZQ9_GetText(d.h, "V1.model", text, sizeof text);
    EXPECT_STREQ(text, "Pulse");
    double slope = 0;
    // 1.95 reads back as 2 and 1.85 as 1: the change from one choice to the next lies between the
    // two, not at the halfway point 1.5.
    ASSERT_EQ(ZQ9_SetValue(d.h, "V1.Slope", 1.95), 0) << error_text();
    ZQ9_GetValue(d.h, "V1.Slope", &slope);
    EXPECT_EQ(slope, 2);
    ASSERT_EQ(ZQ9_SetValue(d.h, "V1.Slope", 1.85), 0);
    ZQ9_GetValue(d.h, "V1.Slope", &slope);
    EXPECT_EQ(slope, 1);

    // Disabling takes a component out; enabling puts it back.
    EXPECT_EQ(ZQ9_DisableCmp(d.h, "R1"), 0);
    // Disabling what is already disabled is an error and not a silent success; enabling an enabled
    // component is refused in the same way.
    EXPECT_EQ(ZQ9_DisableCmp(d.h, "R1"), -1);
    EXPECT_EQ(error_text(), "ZQ9_DisableCmp: cannot disable component");
    EXPECT_EQ(ZQ9_EnableCmp(d.h, "r1"), 0);
}

TEST(LibrarySimulation, InputsDriveAndOutputsRead)
{
    SDoc d;
    const int v = ZQ9_AddVTrace(d.h, "C1");
    const int in = ZQ9_GetInput(d.h, "V1");
    const int out = ZQ9_GetOutput(d.h, "OUT");
    ASSERT_GT(in, 0) << error_text();
    ASSERT_GT(out, 0) << error_text();
    double o = -1;
    // An output can be read before any run and then gives 0. o starts at -1 so that this zero is
    // known to come from the call.
    ASSERT_EQ(ZQ9_GetOutputValue(d.h, out, &o), 0);  // before a start
    EXPECT_EQ(o, 0);
    // Set before the run starts, so the source is at 1 V for the whole first interval.
    ASSERT_EQ(ZQ9_SetInputValue(d.h, in, 1), 0);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
    ASSERT_EQ(ZQ9_GetOutputValue(d.h, out, &o), 0);
    EXPECT_NEAR(o, 1 - std::exp(-1.0), 2e-3);
    int logic = -1;
    ASSERT_EQ(ZQ9_GetOutputLogicalValue(d.h, out, &logic), 0);
    EXPECT_EQ(logic, 0);  // below the 2.5 V threshold
    // The logic high level (5 V) from the next step: the RC now charges
    // from 0.632 V towards 5 V.
    ASSERT_EQ(ZQ9_SetInputLogicalValue(d.h, in, 7), 0);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0);
    const double v1 = 1 - std::exp(-1.0);
    // The 2 ms interval is two time constants: 5 - (5 - 0.632) * exp(-2) = 4.41 V, which is above
    // the 2.5 V threshold and turns the logical value to 1.
    const double expected = 5 - (5 - v1) * std::exp(-2.0);
    ASSERT_EQ(ZQ9_GetOutputValue(d.h, out, &o), 0);
    EXPECT_NEAR(o, expected, 2e-3 * expected);
    EXPECT_NEAR(value_at(d.h, v, 3e-3), expected, 2e-3 * expected);
    ASSERT_EQ(ZQ9_GetOutputLogicalValue(d.h, out, &logic), 0);
    EXPECT_EQ(logic, 1);
    // Accepted because a run exists; ErrorMessages has the same call refused on a document that
    // was never started.
    ASSERT_EQ(ZQ9_SaveIC(d.h), 0);
}

TEST(LibrarySimulation, OldDataCanBeDroppedWithoutStaleBlocks)
{
    SDoc d;
    const int v = ZQ9_AddVTrace(d.h, "C1");
    // At 2 us a step, 1 ms takes about 500 points, enough to pass the 256 of one block. A coarser
    // step would leave a single block and nothing old to go stale.
    ASSERT_EQ(ZQ9_SetStep(d.h, 2e-6), 0);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0);
    ASSERT_GT(ZQ9_GetDataSize(d.h, v), 256);  // more than one block
    ASSERT_EQ(ZQ9_DeleteOldData(d.h), 0);
    // The last point stays, so the run can go on from it and the trace still has a value at 1 ms.
    EXPECT_EQ(ZQ9_GetDataSize(d.h, v), 1);
    double x, y;
    ASSERT_EQ(ZQ9_GetLastData(d.h, v, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 1e-3);
    // The next points refill the first block; the older blocks must not
    // answer for them.
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 0.5e-3), 0);
    for (double at : {1.1e-3, 1.25e-3, 1.5e-3})
        EXPECT_NEAR(value_at(d.h, v, at), 1 - std::exp(-at / kRC), 2e-3) << at;
    EXPECT_EQ(ZQ9_GetData(d.h, v, 0.5e-3, &y), -1);  // dropped

    // The caller's own points, in x order; not counted as the run's.
    const int data = ZQ9_AddDataTrace(d.h, "mine");
    for (double px : {3.0, 1.0, 2.0})
        ASSERT_EQ(ZQ9_AddData(d.h, data, px, px * 10), 0);
    EXPECT_EQ(ZQ9_GetDataSize(d.h, data), 0);
    EXPECT_EQ(ZQ9_DeleteData(d.h, data), 0);
}

// ---- traces ----------------------------------------------------------------------------------

TEST(LibraryTraces, AddFindDelete)
{
    SDoc d;
    const int a = ZQ9_AddVTrace(d.h, "C1");
    const int b = ZQ9_AddITrace(d.h, "R1");
    const int c = ZQ9_AddFuncTrace(d.h, "V(C1)*2");
    EXPECT_EQ(ZQ9_GetTracesSize(d.h), 3);
    // Indices count from 0 in the order the traces were added.
    EXPECT_EQ(ZQ9_GetTraceAt(d.h, 1), b);
    EXPECT_EQ(ZQ9_GetTrace(d.h, "i(r1)"), b);
    EXPECT_EQ(ZQ9_GetTrace(d.h, "V(C1)*2"), c);
    // The one asked for goes, and only once.
    EXPECT_EQ(ZQ9_DeleteTrace(d.h, b), 0);
    EXPECT_EQ(ZQ9_GetTracesSize(d.h), 2);
    EXPECT_EQ(ZQ9_GetTraceAt(d.h, 0), a);
    // Deleting b moves c from index 2 to index 1, but its handle stays the same. Code that keeps a
    // trace across deletions has to hold the handle, not the index.
    EXPECT_EQ(ZQ9_GetTraceAt(d.h, 1), c);
    EXPECT_EQ(ZQ9_DeleteTrace(d.h, b), -1);
    EXPECT_EQ(error_text(), "ZQ9_DeleteTrace: wrong trace handle");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0);
    // Both traces come from the same solved points, so they must agree almost to rounding; the 0.2
    // % allowed against the ideal curve elsewhere would hide a mismatch.
    EXPECT_NEAR(value_at(d.h, c, 1e-3), 2 * value_at(d.h, a, 1e-3), 1e-12);
    EXPECT_EQ(ZQ9_DeleteAllTraces(d.h), 0);
    EXPECT_EQ(ZQ9_GetTracesSize(d.h), 0);

    // An empty component name is allowed for a Z trace, unlike for ZQ9_AddVTrace. Its own name is
    // then empty as well, and the result 1 counts just the terminator.
    const int z = ZQ9_AddZACTrace(d.h, "");
    ASSERT_GT(z, 0);
    char name[16] = "x";
    EXPECT_EQ(ZQ9_GetACTraceName(d.h, z, name, sizeof name), 1);
    EXPECT_STREQ(name, "");
    EXPECT_GT(ZQ9_AddGammaACTrace(d.h), 0);
    EXPECT_GT(ZQ9_AddVSWRACTrace(d.h), 0);
    EXPECT_GT(ZQ9_AddLoopACTrace(d.h), 0);
    // The Z, Gamma, VSWR and Loop traces. AC traces form a list of their own, which the earlier
    // deletion of all transient traces did not concern.
    EXPECT_EQ(ZQ9_GetACTracesSize(d.h), 4);
    EXPECT_EQ(ZQ9_DeleteAllACTraces(d.h), 0);
    EXPECT_EQ(ZQ9_GetACTracesSize(d.h), 0);
}

// ---- AC ----------------------------------------------------------------------------------------

TEST(LibraryAC, RcLowPassAtItsCorner)
{
    SDoc d;
    // The corner is where 2 * pi * f * RC = 1, here 159.155 Hz: the magnitude falls to 1 / sqrt(2)
    // = 0.70711 and the phase is -45 degrees.
    const double fc = 1 / (2 * 3.14159265358 * kRC);
    // Equal ends with one point make a sweep of a single frequency.
    ASSERT_EQ(ZQ9_SetAC(d.h, fc, fc, 1, 0), 0);
    const int v = ZQ9_AddVACTrace(d.h, "C1");
    ASSERT_EQ(ZQ9_CalcAC(d.h), -1);
    EXPECT_EQ(error_text(), "ZQ9_CalcAC: AC error:\nf = 159.155\nNo AC source");
    EXPECT_EQ(ZQ9_GetACDataSize(d.h, v), 0) << "no point of the undriven circuit";
    ASSERT_EQ(ZQ9_SetACSource(d.h, "v1"), 0);
    // The source stays chosen while it is disabled, which gives a different message from having
    // none. Enabling it again is enough for the next ZQ9_CalcAC to succeed; ZQ9_SetACSource is not
    // repeated.
    ASSERT_EQ(ZQ9_DisableCmp(d.h, "V1"), 0);
    ASSERT_EQ(ZQ9_CalcAC(d.h), -1);
    EXPECT_EQ(error_text(), "ZQ9_CalcAC: AC error:\nf = 159.155\nAC source is disabled");
    EXPECT_EQ(ZQ9_GetACDataSize(d.h, v), 0);
    ASSERT_EQ(ZQ9_EnableCmp(d.h, "V1"), 0);
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << error_text();
    // Just one point: the two failed sweeps left nothing behind.
    ASSERT_EQ(ZQ9_GetACDataSize(d.h, v), 1);
    double f, mag, phase;
    ASSERT_EQ(ZQ9_GetACDataAt(d.h, v, 0, &f, &mag, &phase), 0);
    EXPECT_DOUBLE_EQ(f, fc);
    EXPECT_NEAR(mag, 0.70711, 1e-5);
    EXPECT_NEAR(phase, -45, 1e-6);
    EXPECT_EQ(ZQ9_GetACDataAt(d.h, v, 1, &f, &mag, &phase), -1);
    EXPECT_EQ(error_text(), "ZQ9_GetACDataAt: no data at requested index");

    // Seven points over six decades fall on the decades.
    ASSERT_EQ(ZQ9_SetAC(d.h, 1, 1e6, 7, 0), 0);
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << error_text();
    ASSERT_EQ(ZQ9_GetACDataSize(d.h, v), 7);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(ZQ9_GetACDataAt(d.h, v, i, &f, &mag, &phase), 0);
        EXPECT_NEAR(f, std::pow(10.0, i), 1e-9 * std::pow(10.0, i));
        const double w = f / fc;
        EXPECT_NEAR(mag, 1 / std::sqrt(1 + w * w), 1e-6);
    }
    // A linear sweep from 0 is allowed.
    EXPECT_EQ(ZQ9_SetAC(d.h, 0, 100, 3, 1), 0);
}

// ---- files -------------------------------------------------------------------------------------

TEST(LibraryFiles, SaveCloseReopenKeepsEverything)
{
    CTempDir dir;
    // File() notes rc.zq9 for removal but returns the name without the extension, which is what
    // the later open by bare name needs.
    const std::string copy = dir.File("rc", ".zq9");
    {
        // The inner scope closes the document before the copy is opened, so what is checked below
        // can come only from the file.
        SDoc d;
        ASSERT_EQ(ZQ9_SetStep(d.h, 2e-5), 0);
        ASSERT_EQ(ZQ9_SetTimeout(d.h, 7), 0);
        ASSERT_EQ(ZQ9_SetValue(d.h, "R1.R", 2200), 0);
        ZQ9_AddITrace(d.h, "R1");
        // Placed between the two traces that stay, so that its removal leaves a gap in the middle
        // and not at the end, where a wrong pairing would go unnoticed.
        const int gone = ZQ9_AddPTrace(d.h, "R1");
        ZQ9_AddVTrace(d.h, "C1");
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0);
        // Deleting a trace in the middle: the descriptions and the
        // samples saved after it must still pair up.
        ASSERT_EQ(ZQ9_DeleteTrace(d.h, gone), 0);
        ASSERT_EQ(ZQ9_SaveAs(d.h, (copy + ".zq9").c_str()), 0) << error_text();
    }
    const std::string text = read_file(copy + ".zq9");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("<Gui keep=\"this part as it is\" />"), std::string::npos);  // kept as read
    // The step of 2e-5 is written as 20e-6, so the search is for the text form and not for the
    // number as it was set.
    EXPECT_NE(text.find("step=\"20e-6\""), std::string::npos);
    EXPECT_NE(text.find("to=\"7\""), std::string::npos);

    // Opened without its extension.
    const int doc = ZQ9_Open(copy.c_str());
    ASSERT_GT(doc, 0) << error_text() << text.substr(0, 3000);
    double r = 0;
    ZQ9_GetValue(doc, "R1.R", &r);
    EXPECT_EQ(r, 2200);
    ASSERT_EQ(ZQ9_GetTracesSize(doc), 2);
    const int i = ZQ9_GetTrace(doc, "I(R1)");
    const int v = ZQ9_GetTrace(doc, "V(C1)");
    ASSERT_GT(i, 0);
    ASSERT_GT(v, 0);
    ASSERT_GT(ZQ9_GetDataSize(doc, v), 10);
    EXPECT_EQ(ZQ9_GetDataSize(doc, i), ZQ9_GetDataSize(doc, v));
    // The samples are each trace's own: V(C1) rises, I(R1) falls, and they
    // meet Kirchhoff: 1 V = V(C1) + R I.
    double t, vc, ir;
    ASSERT_EQ(ZQ9_GetLastData(doc, v, &t, &vc), 0);
    ASSERT_EQ(ZQ9_GetLastData(doc, i, &t, &ir), 0);
    EXPECT_NEAR(t, 1e-3, 1e-15);
    // With R at 2200 the time constant is 2.2 ms, so 1 ms brings 1 - exp(-0.4545) = 0.365 V.
    EXPECT_NEAR(vc, 1 - std::exp(-1e-3 / 2.2e-3), 2e-3);
    // The magnitude is taken because the sign of the current depends on which way round R1 is
    // connected. The tight tolerance also shows that the samples were stored without losing
    // digits; a swapped pair of traces would miss 1 by far.
    EXPECT_NEAR(vc + 2200 * std::fabs(ir), 1, 1e-9);
    // Save goes to the name it was opened from (extension added).
    EXPECT_EQ(ZQ9_DeleteAllTraces(doc), 0);
    EXPECT_EQ(ZQ9_Save(doc), 0) << error_text();
    EXPECT_EQ(ZQ9_Close(doc), 0);
    const int again = ZQ9_Open(copy.c_str());
    EXPECT_EQ(ZQ9_GetTracesSize(again), 0);
    ZQ9_Close(again);
}

TEST(LibraryFiles, RunDataFiles)
{
    CTempDir dir;
    SDoc d;
    const int v = ZQ9_AddVTrace(d.h, "C1");
    ZQ9_AddVTrace(d.h, "R1");  // no run yet: no current data set
    ASSERT_EQ(ZQ9_Start(d.h), 0);
    // From here on v is a dead handle and is not used again. The run itself goes on without any
    // traces.
    ZQ9_DeleteAllTraces(d.h);
    // A trace added during a run records from the next start.
    const int w = ZQ9_AddVTrace(d.h, "C1");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0);
    // The time advanced, but w was not there at the start and has no samples. The second ZQ9_Start
    // is what makes it record.
    EXPECT_EQ(ZQ9_GetDataSize(d.h, w), 0);
    ASSERT_EQ(ZQ9_Start(d.h), 0);
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0);
    const int n = ZQ9_GetDataSize(d.h, w);
    (void)v;
    const std::string name = dir.File("run", ".zqt");
    ASSERT_EQ(ZQ9_SaveData(d.h, name.c_str()), 0) << error_text();
    const std::string file = read_file(name + ".zqt");
    // The file is XML text, one zero byte, then the raw samples. The first zero ends the text,
    // since the samples may contain zeros of their own.
    const size_t nul = file.find('\0');
    ASSERT_NE(nul, std::string::npos);
    const std::string xml = file.substr(0, nul);
    EXPECT_NE(xml.find("<ZQ9_tran>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("expr=\"Copy+of+V(C1)\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("size=\"" + std::to_string(n) + "\""), std::string::npos);
    // 16 bytes a point, two doubles for x and y. The extra 1 taken off is the zero byte between
    // the parts.
    EXPECT_EQ(file.size() - nul - 1, 16u * static_cast<size_t>(n));

    const double fc = 1 / (2 * 3.14159265358 * kRC);
    // Two points, at the corner and a decade above it; the size check below counts on exactly two.
    ZQ9_SetAC(d.h, fc, 10 * fc, 2, 0);
    ZQ9_SetACSource(d.h, "V1");
    ZQ9_AddVACTrace(d.h, "C1");
    ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << error_text();
    const std::string ac = dir.File("ac", ".zqf");
    ASSERT_EQ(ZQ9_SaveACData(d.h, ac.c_str()), 0);
    const std::string acfile = read_file(ac + ".zqf");
    EXPECT_EQ(acfile.rfind("<?xml", 0), 0u);
    EXPECT_NE(acfile.find("<ZQ9_freq>"), std::string::npos);
    // An AC point takes 24 bytes, the size of three doubles, against 16 for a transient one.
    EXPECT_EQ(acfile.size() - acfile.find('\0') - 1, 2 * 24u);
}

// Broken files are refused with a text, never a crash (run under the
// sanitizers in CI).
TEST(LibraryFiles, MalformedSchematicsAreRefused)
{
    CTempDir dir;
    const std::string good = fixture_text();
    // Everything before the circuit, so the rows that append a trace list reach the sample reader
    // without a circuit in the way.
    const std::string head = good.substr(0, good.find("<Cir>"));
    // Three stages of refusal: the text does not parse as a schematic, the samples promised by a
    // size are not there, or their coding is unknown. The row with 2000000000 points has no
    // samples at all behind its text, so the count cannot be taken at its word.
    const std::string format = " : wrong file format", data = "\nerror opening trace data",
                      coding = " : unknown data type = 99";
    // The binary row gives its length of 9, five characters of the tag and four bytes, because a
    // string built from the literal alone would end at the zero byte.
    struct Case {
        const char* name;
        std::string text;
        // A reference to one of the named strings above, which have to outlive the table.
        const std::string& ends;  // how the message ends
    } cases[] = {
        {"empty", "", format},
        {"truncated", good.substr(0, good.size() / 2), format},
        {"inside_a_tag", good.substr(0, good.find("<Cir>") + 3), format},
        {"wrong_root", "<?xml version=\"1.0\"?>\n<Other><Doc /></Other>\n", format},
        {"no_doc", "<?xml version=\"1.0\"?>\n<ZQ9><Version ver=\"3\" /></ZQ9>\n", format},
        {"binary", std::string("<ZQ9>\0\1\2\3", 9), format},
        {"huge_count",
         head + "<Tran><Traces><Trace id=\"1\" type=\"V\" mode=\"analog\"><DataList><Data id=\"0\" "
                "size=\"2000000000\" type=\"0\" /></DataList></Trace></Traces></Tran></Doc></ZQ9>\n",
         data},
        {"unknown_coding",
         head + "<Tran><Traces><Trace id=\"1\" type=\"V\" mode=\"analog\"><DataList><Data id=\"0\" "
                "size=\"5\" type=\"99\" /></DataList></Trace></Traces></Tran></Doc></ZQ9>\n",
         coding},
        {"deep", "<ZQ9>" + std::string(100000, '<') + "</ZQ9>", format},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(std::string(c.name) + ".zq9", c.text);
        const int doc = ZQ9_Open(path.c_str());
        EXPECT_EQ(doc, -1) << c.name << " " << error_text();
        const std::string text = error_text();
        EXPECT_EQ(text.rfind("ZQ9_Open: ", 0), 0u) << c.name;
        // The length is compared first: for a message shorter than the ending the subtraction
        // would wrap round, and compare() would throw.
        EXPECT_TRUE(text.size() >= c.ends.size() && text.compare(text.size() - c.ends.size(), c.ends.size(), c.ends) == 0)
            << c.name << ": " << text;
        // Reached only if a broken file did open: the failure is already recorded, and closing
        // keeps the document from lingering through the later rows.
        if (doc > 0)
            ZQ9_Close(doc);
    }
    // Numbers that do not read are the components' business: the file
    // opens, and the run reports the component.
    std::string bad = good;
    // 8 is the length of r="1e+3" with its quotes; the added x makes the number unreadable while
    // the XML stays well formed.
    bad.replace(bad.find("r=\"1e+3\""), 8, "r=\"1e+3x\"");
    const int doc = ZQ9_Open(dir.Write("bad_number.zq9", bad).c_str());
    if (doc > 0) {
        // The result is left unchecked: what matters is that starting and closing such a document
        // comes back at all.
        ZQ9_Start(doc);
        ZQ9_Close(doc);
    }
    // A file without a version is read as a current one.
    SDoc plain(ZQ9_TEST_DATA "/Lib_noversion.zq9");
    EXPECT_GT(plain.h, 0);
}

TEST(LibrarySimulation, ALabelAsInputDrivesItsNet)
{
    CTempDir dir;
    std::string text = fixture_text();
    // No source: the label IN feeds the RC.
    text.replace(text.find("<Cmp type=\"V_V\""), text.find("<Cmp type=\"R_R\"") - text.find("<Cmp type=\"V_V\""),
                 "<Cmp type=\"label\" id=\"1\" name=\"IN\" descr=\"\" view=\"0\" node0=\"1\" model=\"Label\" />\n"
                 "        ");
    // The text now has the label where the source stood: the replaced stretch runs from the V_V
    // component up to the R_R one, so it depends on that order in the fixture.
    SDoc d(dir.Write("label_in.zq9", text));
    const int in = ZQ9_GetInput(d.h, "in");
    ASSERT_GT(in, 0) << error_text();
    ASSERT_EQ(ZQ9_SetInputValue(d.h, in, 2), 0);
    const int out = ZQ9_GetOutput(d.h, "OUT");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
    double o = 0;
    ASSERT_EQ(ZQ9_GetOutputValue(d.h, out, &o), 0);
    // The 2 V input scales the curve: 2 * 0.632 = 1.264 V after one time constant, and the
    // tolerance doubles with it.
    EXPECT_NEAR(o, 2 * (1 - std::exp(-1.0)), 4e-3);
}

TEST(LibraryFiles, SamplesFollowTheTextOnlyWhenAsked)
{
    CTempDir dir;
    // The save attribute of the schematic decides whether samples are written: "0" leaves them
    // out, "2" is the fixture's own setting and keeps the transient ones.
    for (const char* save : {"0", "2"}) {
        std::string text = fixture_text();
        text.replace(text.find("save=\"2\""), 8, std::string("save=\"") + save + "\"");
        const std::string out = dir.File(std::string("saved_") + save + ".zq9");
        int n = 0;
        {
            SDoc d(dir.Write(std::string("save_") + save + ".zq9", text));
            const int v = ZQ9_AddVTrace(d.h, "C1");
            ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0);
            n = ZQ9_GetDataSize(d.h, v);
            ASSERT_EQ(ZQ9_SaveAs(d.h, out.c_str()), 0) << error_text();
            const std::string file = read_file(out);
            const size_t nul = file.find('\0');
            if (save[0] == '0') {
                EXPECT_EQ(nul, std::string::npos);
                // n turns from the number recorded into the number expected after reopening, so
                // that one check at the end serves both settings.
                n = 0;
            } else {
                ASSERT_NE(nul, std::string::npos);
                // Without this size check a file that lost some of its samples could still contain
                // the zero byte and pass.
                EXPECT_EQ(file.size() - nul - 1, 16u * static_cast<size_t>(n));
                EXPECT_NE(file.find("<Storage name=\"Run\" id=\"0\" out=\"true\" />"), std::string::npos);
            }
        }
        // Without samples the trace comes back empty.
        SDoc back(out);
        // The trace is looked up by name, as handles belong to the document that gave them and the
        // reopened one has new ones.
        EXPECT_EQ(ZQ9_GetDataSize(back.h, ZQ9_GetTrace(back.h, "V(C1)")), n);
    }
}

TEST(LibraryFiles, AcSamplesFollowTheTransientOnes)
{
    CTempDir dir;
    std::string text = fixture_text();
    // With 6 in place of 2 the AC samples are saved along with the transient ones.
    text.replace(text.find("save=\"2\""), 8, "save=\"6\"");
    const std::string out = dir.File("both.zq9");
    int n = 0;
    {
        SDoc d(dir.Write("save_6.zq9", text));
        const int v = ZQ9_AddVTrace(d.h, "C1");
        ZQ9_AddVACTrace(d.h, "C1");
        ZQ9_SetACSource(d.h, "V1");
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0);
        ASSERT_EQ(ZQ9_CalcAC(d.h), 0) << error_text();
        n = ZQ9_GetDataSize(d.h, v);
        ASSERT_EQ(ZQ9_SaveAs(d.h, out.c_str()), 0) << error_text();
        const std::string file = read_file(out);
        // One zero byte and then both kinds of samples: n points of 16 bytes and 61 of 24, which
        // makes 1464 bytes for the AC part. The test sets no sweep, so the 61 points are what the
        // opened document brings.
        EXPECT_EQ(file.size() - file.find('\0') - 1, 16u * static_cast<size_t>(n) + 24u * 61u);
    }
    SDoc back(out);
    EXPECT_EQ(ZQ9_GetDataSize(back.h, ZQ9_GetTrace(back.h, "V(C1)")), n);
    const int ac = ZQ9_GetACTrace(back.h, "V(C1)");
    ASSERT_EQ(ZQ9_GetACDataSize(back.h, ac), 61);
    double f, mag, phase;
    // Index 60 is the last of 61. Its frequency of 1 MHz shows that the AC samples were read from
    // their proper place: starting off by even one transient point would give other numbers.
    ASSERT_EQ(ZQ9_GetACDataAt(back.h, ac, 60, &f, &mag, &phase), 0);
    EXPECT_DOUBLE_EQ(f, 1e6);
}

}  // namespace library_test
