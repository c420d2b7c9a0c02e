/*
 * Exercises the RAW and QRAW reader over files that wavewriters builds from a small description of
 * names and points. The reader offers the file's variables to a Chooser, which ticks some of them,
 * and each ticked one becomes a trace in the test's own store. The tests cover transient and AC
 * data, cancelling, refusals, and how variable names and counts are read.
 */
#include "ImportRAW.h"

#include "WaveReaderTest.h"
#include "WaveWriters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace importraw_test {

// Ticks the names given; records what was offered.
struct Chooser {
    // An answer of false plays a cancelled choice.
    Chooser(std::vector<std::string> names, bool answer = true) : tick(std::move(names)), ok(answer) {}
    std::vector<std::string> tick;
    bool ok;
    std::vector<std::string> offered;
    // Only sets ticks and never clears one, so the caller must pass ticked as long as names and
    // with its entries false.
    bool operator()(const std::vector<AnsiString>& names, std::vector<bool>& ticked)
    {
        offered.clear();
        for (size_t i = 0; i < names.size(); ++i) {
            offered.push_back(names[i].str());
            for (const std::string& t : tick)
                if (names[i].str() == t)
                    ticked[i] = true;
        }
        return ok;
    }
};

wavereadertest::SRun Read(const std::string& bytes, importtest::StoreSink& sink, bool tran, bool quick,
                          Chooser& chooser)
{
    return wavereadertest::RunReader(
        [&](CByteSource& s, const AnsiString& p, CImportSink& k, const ImportProgress& g) {
            // std::ref keeps the call on the test's own chooser; a copy would take the offered
            // names with it and leave chooser.offered empty.
            return ImportRAWFile(s, p, k, tran, quick, std::ref(chooser), g);
        },
        bytes, sink, quick ? "/sim/out.qraw" : "/sim/out.raw");
}

wavewriters::SRaw Transient(bool quick, bool wide)
{
    wavewriters::SRaw r;
    r.quick = quick;
    r.wide = wide;
    r.names = {"time", "V(a)", "I(R1)"};
    // Each point is time, V(a), I(R1); the second time is negative, which the reader turns into
    // 2e-6.
    r.points = {{0, 1.5, 7}, {-2e-6, -0.25, 8}};
    return r;
}

}  // namespace importraw_test

TEST(ImportRAW, TransientFilesInBothWidthsAndTexts)
{
    for (bool quick : {false, true}) {
        for (bool wide : {false, true}) {
            importtest::StoreSink sink(true);
            importraw_test::Chooser chooser({"V(a)"});
            const std::string bytes = wavewriters::Raw(importraw_test::Transient(quick, wide));
            const auto run = importraw_test::Read(bytes, sink, true, quick, chooser);
            ASSERT_TRUE(run.result) << quick << wide;
            EXPECT_TRUE(run.refusals.empty());
            // The time column is the axis and is not offered, and only the ticked V(a) becomes a
            // trace.
            EXPECT_EQ(chooser.offered, (std::vector<std::string>{"V(a)", "I(R1)"}));
            ASSERT_EQ(sink.Count(), 1);
            EXPECT_EQ(sink.At(0)->m_name.str(), "V(a)");
            const auto points = sink.Points(0);
            ASSERT_EQ(points.size(), 2u);
            EXPECT_DOUBLE_EQ(points[0].second, 1.5);
            // A negative time is taken by its size.
            EXPECT_DOUBLE_EQ(points[1].first, 2e-6);
            EXPECT_DOUBLE_EQ(points[1].second, -0.25);
        }
    }
}

TEST(ImportRAW, ACFilesGiveMagnitudeAndPhase)
{
    for (bool quick : {false, true}) {
        wavewriters::SRaw r;
        r.ac = true;
        r.quick = quick;
        r.names = {"frequency", "V(out)"};
        // Each point is frequency, real part, imaginary part: (0, 1) has magnitude 1 at 90
        // degrees, (-1, 0) magnitude 1 at 180.
        r.points = {{10, 0, 1}, {20, -1, 0}};
        importtest::StoreSink sink(false);
        importraw_test::Chooser chooser({"V(out)"});
        const auto run = importraw_test::Read(wavewriters::Raw(r), sink, false, quick, chooser);
        ASSERT_TRUE(run.result) << quick;
        ASSERT_EQ(sink.Count(), 1);
        const auto points = sink.Points(0);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[0].first, 10);
        EXPECT_DOUBLE_EQ(points[0].second, 1);
        EXPECT_DOUBLE_EQ(points[1].second, 1);
        // The 720 keeps fmod's argument positive, so 180 and -180 both end at 180: 900 and 540
        // leave the same remainder.
        const auto phases = sink.Phases(0);
        EXPECT_NEAR(phases[0], 90, 1e-9);
        // 180 degrees, unwrapped after the last point: within a turn of it.
        EXPECT_NEAR(std::fmod(phases[1] + 720, 360), 180, 1e-9);
    }
}

TEST(ImportRAW, CancelOrNothingTickedMakesNoTrace)
{
    // Both ways of choosing nothing count as success: false from the chooser, and true with no
    // name ticked.
    for (bool ok : {false, true}) {
        importtest::StoreSink sink(true);
        importraw_test::Chooser chooser({}, ok);
        const auto run = importraw_test::Read(wavewriters::Raw(importraw_test::Transient(false, false)), sink, true,
                                              false, chooser);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.refusals.empty());
        EXPECT_EQ(sink.Count(), 0);
    }
}

TEST(ImportRAW, RefusalsLeaveNoTrace)
{
    const wavewriters::SRaw tran = importraw_test::Transient(false, false);
    wavewriters::SRaw ascii = tran;
    ascii.dataKey = "Values:";
    wavewriters::SRaw one = tran;
    one.names = {"time"};
    wavewriters::SRaw none = tran;
    none.points.clear();
    const std::string good = wavewriters::Raw(tran);
    struct Case {
        std::string bytes;
        bool tran;
        std::string reason;
    };
    // Renaming the first variable from time to freq, in the same four characters, is enough to
    // make the file not transient, although its type still says time. Cutting the file before
    // Binary: leaves no points, while cutting three bytes off the end breaks the last value.
    const Case cases[] = {
        {good, false, "No AC data"},
        {wavewriters::Raw(tran).replace(wavewriters::Raw(tran).find("time\ttime"), 4, "freq"), true, "No transient data"},
        {wavewriters::Raw(ascii), true, "No support for ASCII raw files"},
        {wavewriters::Raw(one), true, "No traces to import"},
        {wavewriters::Raw(none), true, "No data points"},
        {good.substr(0, good.find("Binary:")), true, "No data points"},
        {good.substr(0, good.size() - 3), true, "Unexpected end of file"},
        {"Variables:\n\t0\ttime\n", true, "No traces to import"},
    };
    for (const Case& c : cases) {
        importtest::StoreSink sink(c.tran);
        importraw_test::Chooser chooser({"V(a)"});
        const auto run = importraw_test::Read(c.bytes, sink, c.tran, false, chooser);
        EXPECT_FALSE(run.result) << c.reason;
        EXPECT_EQ(run.refusals, std::vector<std::string>{"Import RAW: /sim/out.raw:\n" + c.reason});
        EXPECT_EQ(sink.Count(), 0) << c.reason;
    }
}

TEST(ImportRAW, VariableNamesAreTheSecondField)
{
    // Tabs or blanks separate the fields; quotes hold a name with a blank together and are
    // dropped, and a line without a second field gives an empty name.
    EXPECT_EQ(RawVariableName("\t1\tV(out)\tvoltage").str(), "V(out)");
    EXPECT_EQ(RawVariableName("  2   \"V(a b)\" voltage").str(), "V(a b)");
    EXPECT_EQ(RawVariableName("\t3").str(), "");
}

TEST(ImportRAW, ACountAfterTheListKeepsTheListsWidth)
{
    wavewriters::SRaw r = importraw_test::Transient(false, false);
    std::string bytes = wavewriters::Raw(r);
    // The count says 2 where the list has three variables. Read two values wide, the points would
    // fall out of step; the I(R1) trace checks that each point still takes three.
    bytes.insert(bytes.find("Binary:"), "No. Variables: 2\n");
    importtest::StoreSink sink(true);
    importraw_test::Chooser chooser({"V(a)", "I(R1)"});
    ASSERT_TRUE(importraw_test::Read(bytes, sink, true, false, chooser).result);
    ASSERT_EQ(sink.Count(), 2);
    EXPECT_EQ(sink.Points(1), (std::vector<std::pair<double, double>>{{0, 7}, {2e-6, 8}}));
}
