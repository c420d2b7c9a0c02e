/*
 * Runs the ISF reader over files composed in memory from header items and curve bytes. Most tests
 * pass their bytes through Read into a result store of their own, then check the answer, the
 * refusals and the traces made. A file that is taken gives true, no message and one trace; a
 * refused one gives false, one message and no trace.
 */
#include "ImportISF.h"

#include "DataBlock.h"
#include "WaveReaderTest.h"
#include "WaveWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace importisf_test {

// The fixed path shows up twice in the results: its base name ch1 becomes the trace's name, and
// the whole path stands in each refusal.
wavereadertest::SRun Read(const std::string& bytes, importtest::StoreSink& sink)
{
    return wavereadertest::RunReader(ImportISFFile, bytes, sink, "/data/scope/ch1.isf");
}

// Ends the reasons for options the reader does not support; reasons for malformed files come
// without it.
const char kIsfContact[] = "\nPlease contact us to add this option";

}  // namespace importisf_test

TEST(ImportISF, TheSampleGivesItsFourPoints)
{
    importtest::StoreSink sink(true);
    // Samples are signed and scaled as (raw - 10) * 0.5, 1e-6 apart: 12 gives 1, and the byte 255
    // reads as -1 and gives -5.5. The cast is needed because a braced list refuses to narrow 255
    // to a signed char.
    const std::string curve = {10, 11, 12, static_cast<char>(255)};
    const auto run = importisf_test::Read(wavewriters::Isf(wavewriters::IsfItems(1, "MSB", 4), curve), sink);
    ASSERT_TRUE(run.result);
    EXPECT_TRUE(run.refusals.empty());
    ASSERT_EQ(sink.Count(), 1);
    EXPECT_EQ(sink.At(0)->m_name.str(), "ch1");
    EXPECT_TRUE(sink.At(0)->m_new);
    EXPECT_EQ(sink.At(0)->GetData(-1)->m_coding, dcInt8);
    const std::vector<std::pair<double, double>> want = {{0, 0}, {1e-6, 0.5}, {2e-6, 1}, {3e-6, -5.5}};
    const auto points = sink.Points(0);
    ASSERT_EQ(points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(points[i].first, want[i].first, 1e-15) << i;
        EXPECT_NEAR(points[i].second, want[i].second, 1e-12) << i;
    }
}

TEST(ImportISF, ByteOrderAndDefaultScales)
{
    struct Case {
        const char* order;
        bool scales;
        double value;  // of the one 16-bit point of the bytes 1, 2
    };
    // The bytes 1, 2 are 1 * 256 + 2 = 258 with MSB first and 2 * 256 + 1 = 513 with LSB first;
    // with the scale items 258 becomes 124.
    for (const Case& c : {Case{"MSB", false, 258}, Case{"LSB", false, 513}, Case{"MSB", true, (258 - 10) * 0.5}}) {
        importtest::StoreSink sink(true);
        const std::string curve = {1, 2, 1, 2};
        const auto run =
            importisf_test::Read(wavewriters::Isf(wavewriters::IsfItems(2, c.order, 2, c.scales), curve), sink);
        ASSERT_TRUE(run.result) << c.order;
        const auto points = sink.Points(0);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[0].second, c.value) << c.order;
        // Without XINCR the points lie 1 ns apart.
        EXPECT_NEAR(points[1].first, c.scales ? 1e-6 : 1e-9, 1e-18) << c.order;
    }
}

TEST(ImportISF, FourBytePointsArePlainPointsOfTheirWholeValue)
{
    importtest::StoreSink sink(true);
    std::string curve;
    // Both values lie outside 16 bits, so a reader that cut them short would miss the results:
    // (100010 - 10) * 0.5 = 50000 and -35005.
    wavewriters::Append(curve, int32_t(100010));
    wavewriters::Append(curve, int32_t(-70000));
    const auto run = importisf_test::Read(wavewriters::Isf(wavewriters::IsfItems(4, "LSB", 2), curve), sink);
    ASSERT_TRUE(run.result);
    const auto points = sink.Points(0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].second, 50000);
    EXPECT_DOUBLE_EQ(points[1].second, (-70000 - 10) * 0.5);
    EXPECT_DOUBLE_EQ(points[1].first, 1e-6);
}

TEST(ImportISF, RefusalsNameTheFileAndLeaveNoTrace)
{
    const std::string path = "/data/scope/ch1.isf:\n";
    const std::string two = {1, 2};
    struct Case {
        std::string bytes;
        std::string reason;
    };
    // Lengths must agree in two ways. The curve's length has to equal points times bytes, so 199
    // for 100 two-byte points is refused, as are two bytes without NR_PT. The bytes must also be
    // there: four announced over the two of ab is an unexpected end.
    const Case cases[] = {
        {wavewriters::Isf(wavewriters::IsfItems(3, "MSB", 1), "abc"),
         std::string("No support for number of bytes: 3") + importisf_test::kIsfContact},
        {wavewriters::Isf("ENCDG ASC;NR_PT 1;", two),
         std::string("No support for data encoding: ASC") + importisf_test::kIsfContact},
        {wavewriters::Isf("BN_FMT RP;", two), std::string("No support for data format: RP") + importisf_test::kIsfContact},
        {wavewriters::Isf("BYT_OR XSB;", two), "Wrong byte order: XSB"},
        {wavewriters::Isf("PT_FMT ENV;", two), std::string("No support for point format: ENV") + importisf_test::kIsfContact},
        {wavewriters::Isf(wavewriters::IsfItems(2, "MSB", 100), std::string(199, 'x')), "Wrong curve length"},
        {wavewriters::Isf("BYT_NR 2;", two), "Wrong curve length"},
        {"BYT_NR 1;NR_PT 4;:CURVE #x4abcd", "Wrong curve length"},
        {"BYT_NR 1;NR_PT 4;:CURVE #0", "Wrong curve length"},
        {wavewriters::Isf(wavewriters::IsfItems(1, "MSB", 4), "ab", 4), "Unexpected end of file"},
        {"BYT_NR 1;NR_PT 4;", "Unexpected end of file"},
        {"WFID " + std::string(300, 'w') + ";", "Item too long"},
    };
    for (const Case& c : cases) {
        importtest::StoreSink sink(true);
        const auto run = importisf_test::Read(c.bytes, sink);
        EXPECT_FALSE(run.result) << c.reason;
        // Comparing the whole list also proves that just one message was given.
        EXPECT_EQ(run.refusals, std::vector<std::string>{"Import ISF: " + path + c.reason});
        EXPECT_EQ(sink.Count(), 0) << c.reason;
    }
}

TEST(ImportISF, KeysBehindAnyPathAndAnEmptyCountAreRead)
{
    importtest::StoreSink sink(true);
    const std::string curve = {1, 2};
    // Only the last part of a colon path names the item, and a key without a leading colon works
    // too.
    const auto run =
        importisf_test::Read(wavewriters::Isf(":A:B:C:BYT_NR 2;:X:BYT_OR MSB;WFMPRE:NR_PT 1;", curve), sink);
    ASSERT_TRUE(run.result);
    EXPECT_DOUBLE_EQ(sink.Points(0)[0].second, 258);
    // No NR_PT and a count of 0: a trace without points.
    importtest::StoreSink empty(true);
    EXPECT_TRUE(importisf_test::Read(wavewriters::Isf("BYT_NR 2;", ""), empty).result);
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty.At(0)->GetData(-1)->m_count, 0);
}

TEST(ImportISF, ProgressRisesToOneAboutAHundredTimes)
{
    importtest::StoreSink sink(true);
    const std::string bytes = wavewriters::Isf(wavewriters::IsfItems(1, "LSB", 1000000), std::string(1000000, '\x05'));
    std::vector<double> shares;
    const auto run = wavereadertest::RunReader(ImportISFFile, bytes, sink, "/data/scope/ch1.isf",
                                               [&shares](double share) { shares.push_back(share); });
    ASSERT_TRUE(run.result);
    ASSERT_FALSE(shares.empty());
    // A report per sample would be a million calls; the bounds allow about one per percent.
    EXPECT_GE(shares.size(), 90u);
    EXPECT_LE(shares.size(), 110u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_EQ(sink.At(0)->GetData(-1)->m_count, 1000000);
}
