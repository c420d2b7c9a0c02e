/*
 * Builds WFM files in memory with wavewriters::Wfm, passes them to ImportWFMFile and checks what
 * arrives in a StoreSink. Good files must give one trace with the right name, sample coding,
 * scaled values and times, or no trace when the data range is empty. Bad files must return false,
 * leave the sink empty and report exactly one refusal. Read is the common way in, so the tests see
 * the same path for every file.
 */
#include "ImportWFM.h"

#include "DataBlock.h"
#include "WaveReaderTest.h"
#include "WaveWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importwfm_test {

// The fixed path matters to the checks: the trace name "a" comes from its file name, and the
// expected refusals begin with the whole path. Change it here and both expectations must follow.
wavereadertest::SRun Read(const std::string& bytes, importtest::StoreSink& sink)
{
    return wavereadertest::RunReader(ImportWFMFile, bytes, sink, "/data/scope/a.wfm");
}

// 1500 two-byte points of the values 0, 1, 2 ...
std::vector<int> Ramp(int n)
{
    // Point i holds i - 700, so a value read back tells which point it came from, and both signs
    // occur.
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i - 700);
    return v;
}

}  // namespace importwfm_test

TEST(ImportWFM, EveryVersionInBothByteOrders)
{
    for (int version = 1; version <= 3; ++version) {
        for (bool big : {false, true}) {
            const std::string what = "v" + std::to_string(version) + (big ? " big" : " little");
            struct Case {
                uint32_t dataStart;
                uint32_t postStart;
                int first;  // raw value of the first point
                int points;
            };
            // The starts are byte offsets into the curve while points are two bytes wide. 500 to
            // 2500 is therefore 2000 bytes or 1000 points, beginning at point 250, whose raw value
            // is 250 - 700 = -450. Equal starts give an empty range.
            for (const Case& c : {Case{0, 2000, -700, 1000}, Case{500, 2500, -450, 1000}, Case{600, 600, 0, 0}}) {
                wavewriters::SWfm w;
                w.version = version;
                w.big = big;
                w.yScale = 0.25;
                w.yZero = 3;
                w.step = 2e-9;
                w.dataStart = c.dataStart;
                w.postStart = c.postStart;
                // The samples get the same byte order flag as the header, because the curve is
                // handed over as ready-made bytes.
                w.curve = wavewriters::Samples16(importwfm_test::Ramp(1500), big);
                const std::string bytes = wavewriters::Wfm(w);
                ASSERT_EQ(bytes.size(), static_cast<size_t>(wavewriters::WfmHeaderSize(version)) + 3000);
                importtest::StoreSink sink(true);
                const auto run = importwfm_test::Read(bytes, sink);
                ASSERT_TRUE(run.result) << what;
                EXPECT_TRUE(run.refusals.empty()) << what;
                // An empty range counts as a successful import without a trace, so the loop must
                // go on before At(0) is used.
                if (c.points == 0) {
                    EXPECT_EQ(sink.Count(), 0) << what;
                    continue;
                }
                ASSERT_EQ(sink.Count(), 1) << what;
                EXPECT_EQ(sink.At(0)->m_name.str(), "a");
                EXPECT_EQ(sink.At(0)->GetData(-1)->m_coding, dcInt16);
                const auto points = sink.Points(0);
                ASSERT_EQ(points.size(), static_cast<size_t>(c.points)) << what;
                // Scale first, then offset: -450 * 0.25 + 3 = -109.5 for the second range. Time
                // runs from the first point kept, so point 999 lies at 999 * 2e-9 for either
                // range.
                EXPECT_DOUBLE_EQ(points[0].second, c.first * 0.25 + 3) << what;
                EXPECT_DOUBLE_EQ(points[999].second, (c.first + 999) * 0.25 + 3) << what;
                EXPECT_NEAR(points[999].first, 999 * 2e-9, 1e-18) << what;
            }
        }
    }
}

TEST(ImportWFM, OneBytePointsAndAFurtherCurveBuffer)
{
    wavewriters::SWfm w;
    w.bytes = 1;
    w.postStart = 3;
    w.curveOffset = 900;  // fast frames: the buffer lies past the header
    w.curve = {5, -6, 7};
    importtest::StoreSink sink(true);
    ASSERT_TRUE(importwfm_test::Read(wavewriters::Wfm(w), sink).result);
    const auto points = sink.Points(0);
    ASSERT_EQ(points.size(), 3u);
    // No scale or offset is set here, so the raw values are expected back; -6 also shows that
    // single bytes are read as signed.
    EXPECT_DOUBLE_EQ(points[0].second, 5);
    EXPECT_DOUBLE_EQ(points[1].second, -6);
    EXPECT_EQ(sink.At(0)->GetData(-1)->m_coding, dcInt8);
}

TEST(ImportWFM, RefusalsNameTheFile)
{
    const std::string path = "Import WFM: /data/scope/a.wfm:\n";
    wavewriters::SWfm good;
    good.postStart = 4;
    good.curve = wavewriters::Samples16({1, 2}, false);
    const std::string bytes = wavewriters::Wfm(good);
    // The variants start from the same good file of two points, four curve bytes, and each changes
    // one thing, so the refusal can be tied to that change.
    std::string order = bytes;
    order[0] = 0x34;
    order[1] = 0x12;
    std::string version = bytes;
    // Replaces eight characters by eight, so everything behind the version text stays at its
    // offset.
    version.replace(2, 8, ":WFM#004");
    wavewriters::SWfm inside = good;
    inside.curveOffset = 100;
    wavewriters::SWfm zero = good;
    zero.bytes = 0;
    wavewriters::SWfm three = good;
    three.bytes = 3;
    wavewriters::SWfm longer = good;
    // Asks for 40 bytes of curve where only four follow.
    longer.postStart = 40;
    struct Case {
        std::string bytes;
        std::string reason;
    };
    const std::string contact = "\nPlease contact us to add this option";
    const Case cases[] = {
        {order, "Wrong byte order: 1234"},
        {version, "Wrong version number: :WFM#004"},
        {wavewriters::Wfm(inside), "Wrong curve buffer offset"},
        {wavewriters::Wfm(zero), "No support for number of bytes per point: 0" + contact},
        {wavewriters::Wfm(three), "No support for number of bytes per point: 3" + contact},
        {wavewriters::Wfm(longer), "Unexpected end of file"},
        {bytes.substr(0, 500), "Unexpected end of file"},
    };
    for (const Case& c : cases) {
        importtest::StoreSink sink(true);
        const auto run = importwfm_test::Read(c.bytes, sink);
        EXPECT_FALSE(run.result) << c.reason;
        EXPECT_EQ(run.refusals, std::vector<std::string>{path + c.reason});
        EXPECT_EQ(sink.Count(), 0) << c.reason;
    }
}
