/*
 * Feeds composed TRC and WDF files to their readers and checks the points, names and messages that
 * come out. Sample gives the common TRC file, which the tests alter in single places; Read selects
 * the reader and the path that goes with it. A WDF file is read through but makes no trace.
 */
#include "ImportTRC.h"

#include "WaveDesc.h"
#include "WaveReaderTest.h"
#include "WaveWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importtrc_test {

wavereadertest::SRun Read(const std::string& bytes, importtest::StoreSink& sink, bool wdf = false)
{
    return wavereadertest::RunReader(wdf ? wavereadertest::Reader(ImportWDFFile) : wavereadertest::Reader(ImportTRCFile),
                                     bytes, sink, wdf ? "/data/lc/w.wdf" : "/data/lc/c1.trc");
}

// A value is raw * gain - offset and a time is horizOffset + i * interval: 100 gives 0.5 at -1e-5,
// -100 gives -1.5 at -9e-6 and 0 gives -0.5 at -8e-6.
wavewriters::STrc Sample()
{
    wavewriters::STrc t;
    t.gain = 0.01f;
    t.offset = 0.5f;
    t.interval = 1e-6f;
    t.horizOffset = -1e-5;
    t.samples = {100, -100, 0};
    return t;
}

}  // namespace importtrc_test

TEST(ImportTRC, SamplesInEitherOrderAndWidth)
{
    struct Case {
        int16_t type;
        int16_t order;
        int32_t userText;
        const char* label;
        const char* name;
    };
    // The samples all fit one byte, so one set of expected points serves both types. An empty
    // label falls back to the file's base name c1, and a nonzero userText must not shift the
    // samples.
    const Case cases[] = {
        {1, 1, 0, "", "c1"}, {1, 0, 0, "C2Trace", "C2Trace"}, {0, 1, 10, "", "c1"}, {1, 1, 10, "", "c1"}};
    for (const Case& c : cases) {
        wavewriters::STrc t = importtrc_test::Sample();
        t.commType = c.type;
        t.commOrder = c.order;
        t.userText = c.userText;
        t.label = c.label;
        importtest::StoreSink sink(true);
        const auto run = importtrc_test::Read(wavewriters::Trc(t), sink);
        ASSERT_TRUE(run.result) << c.type << c.order;
        ASSERT_EQ(sink.Count(), 1);
        EXPECT_EQ(sink.At(0)->m_name.str(), c.name);
        const auto points = sink.Points(0);
        ASSERT_EQ(points.size(), 3u);
        const double want[3][2] = {{-1e-5, 0.5}, {-9e-6, -1.5}, {-8e-6, -0.5}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(points[static_cast<size_t>(i)].first, want[i][0], 1e-12) << i;
            EXPECT_NEAR(points[static_cast<size_t>(i)].second, want[i][1], 1e-6) << i;
        }
    }
}

TEST(ImportTRC, DeepRecordsKeepDistinctTimes)
{
    SWaveDesc desc;
    desc.interval = 1e-9f;
    desc.horizOffset = 0;
    // 16777217 is the first whole number a float cannot hold: it rounds to 16777216, the index
    // before it.
    const int64_t i = (int64_t(1) << 24) + 1;
    // Single precision would give both the same time.
    EXPECT_GT(desc.X(i), desc.X(i - 1));
    EXPECT_NEAR(desc.X(i) - desc.X(i - 1), 1e-9, 1e-15);
}

TEST(ImportTRC, RefusalsLeaveNoTrace)
{
    const std::string path = "Import TRC: /data/lc/c1.trc:\n";
    wavewriters::STrc type2 = importtrc_test::Sample();
    type2.commType = 2;
    wavewriters::STrc templ = importtrc_test::Sample();
    templ.templateName = "LECROY_1_0";
    std::string name = wavewriters::Trc(importtrc_test::Sample());
    // Overwrites eight characters with eight, so what follows keeps its offset.
    name.replace(11, 8, "WAVEDESK");
    struct Case {
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {wavewriters::Trc(type2), "Wrong data type: 2"},
        {wavewriters::Trc(templ), "Wrong template = LECROY_1_0"},
        {name, "Wrong file type = WAVEDESK"},
        {"X9", "Wrong first byte = X"},
        {wavewriters::Trc(importtrc_test::Sample()).substr(0, 360), "Unexpected end of file"},
    };
    for (const Case& c : cases) {
        importtest::StoreSink sink(true);
        const auto run = importtrc_test::Read(c.bytes, sink);
        EXPECT_FALSE(run.result) << c.reason;
        EXPECT_EQ(run.refusals, std::vector<std::string>{path + c.reason});
        EXPECT_EQ(sink.Count(), 0) << c.reason;
    }
}

TEST(ImportWDF, AWdfFileMakesNoTraceAndEndsAtItsEnd)
{
    for (int records : {0, 1, 5}) {
        importtest::StoreSink sink(true);
        const std::string bytes = wavewriters::Wdf(records);
        // Called directly and not through Read, because the source is asked afterwards whether it
        // was read to its end.
        CMemoryByteSource source(bytes.data(), bytes.size());
        EXPECT_TRUE(ImportWDFFile(source, "/data/lc/w.wdf", sink, {}));
        EXPECT_TRUE(source.AtEnd());
        EXPECT_EQ(sink.Count(), 0);
        EXPECT_TRUE(sink.refusals.empty());
    }
    importtest::StoreSink sink(true);
    // The message quotes only the first four characters.
    const auto run = importtrc_test::Read("ABCD and more", sink, true);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.refusals, std::vector<std::string>{"Import WDF: /data/lc/w.wdf:\nWrong file type = ABCD"});
}
