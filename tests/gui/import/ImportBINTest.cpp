/*
 * Checks that BIN waveforms become the right traces, and that faulty files are refused with their
 * reason. Small builders fill SBinWave records, wavewriters::Bin turns them into the bytes of a
 * file, and Read runs the importer over these with a fixed path and two logic levels. The tests
 * then look at the names, modes and points left in the sink, which keeps the waveforms read before
 * a refusal.
 */
#include "ImportBIN.h"

#include "DataBlock.h"
#include "WaveReaderTest.h"
#include "WaveWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importbin_test {

// Neither level is 0, so a digital sample left at zero cannot pass for a low one.
constexpr double kLow = -1;
constexpr double kHigh = 3.3;

wavereadertest::SRun Read(const std::string& bytes, importtest::StoreSink& sink)
{
    // The path decides the expected names: scope.bin gives traces without labels the name scope.
    return wavereadertest::RunReader(
        [](CByteSource& s, const AnsiString& p, CImportSink& k, const ImportProgress& g) {
            return ImportBINFile(s, p, k, kLow, kHigh, g);
        },
        bytes, sink, "/data/scope/scope.bin");
}

wavewriters::SBinWave Analog(std::vector<float> values, const std::string& label = "")
{
    wavewriters::SBinWave w;
    w.values = std::move(values);
    w.label = label;
    return w;
}

// Each byte is one sample of eight channels, bit 0 being the lowest numbered trace.
wavewriters::SBinWave Logic(std::vector<unsigned char> bytes)
{
    wavewriters::SBinWave w;
    w.type = 6;
    w.bytes = std::move(bytes);
    return w;
}

std::vector<std::string> Names(importtest::StoreSink& sink)
{
    std::vector<std::string> names;
    for (int i = 0; i < sink.Count(); ++i)
        names.push_back(sink.At(i)->m_name.str());
    return names;
}

}  // namespace importbin_test

TEST(ImportBIN, AnalogNamesFromLabelsOrTheFile)
{
    struct Case {
        std::vector<wavewriters::SBinWave> waves;
        std::vector<std::string> names;
    };
    // A label goes before the file's name, and the number is added only when several waveforms
    // lack one. The 16 character label has to come through whole.
    const Case cases[] = {
        {{importbin_test::Analog({1.5f, -2}), importbin_test::Analog({3})}, {"scope_1", "scope_2"}},
        {{importbin_test::Analog({1.5f, -2})}, {"scope"}},
        {{importbin_test::Analog({1}, "ch2"), importbin_test::Analog({2}, "sixteen_letters_")}, {"ch2", "sixteen_letters_"}},
    };
    for (const Case& c : cases) {
        importtest::StoreSink sink(true);
        ASSERT_TRUE(importbin_test::Read(wavewriters::Bin(c.waves), sink).result);
        EXPECT_EQ(importbin_test::Names(sink), c.names);
    }
    importtest::StoreSink sink(true);
    ASSERT_TRUE(importbin_test::Read(wavewriters::Bin(cases[0].waves), sink).result);
    EXPECT_EQ(sink.At(0)->GetData(-1)->m_coding, dcFloat);
    const auto points = sink.Points(0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[1].first, 1e-6);
    EXPECT_DOUBLE_EQ(points[1].second, -2);
}

TEST(ImportBIN, LogicBytesBecomeEightDigitalTracesAheadOfTheAnalogOnes)
{
    importtest::StoreSink sink(true);
    // The analog waveform is first in the file but must end up last. Two logic waveforms of eight
    // traces and one analog trace make 17.
    const std::string bytes = wavewriters::Bin(
        {importbin_test::Analog({1, 2}), importbin_test::Logic({5, 0x80}), importbin_test::Logic({1, 2})});
    ASSERT_TRUE(importbin_test::Read(bytes, sink).result);
    ASSERT_EQ(sink.Count(), 17);
    // The digital traces first, in their numbers' order.
    for (int b = 0; b < 16; ++b) {
        CTrace* t = sink.At(b);
        EXPECT_EQ(t->m_name.str(), "D" + std::to_string(b));
        EXPECT_EQ(t->m_mode, tmDigital);
    }
    EXPECT_EQ(sink.At(16)->m_mode, tmAnalog);
    for (int b = 0; b < 8; ++b) {
        const auto points = sink.Points(b);
        ASSERT_EQ(points.size(), 2u);
        // The first byte, 5, has bits 0 and 2 set, and the second, 0x80, has bit 7. So D0 and D2
        // start high and D7 ends high.
        EXPECT_DOUBLE_EQ(points[0].second, b == 0 || b == 2 ? importbin_test::kHigh : importbin_test::kLow) << b;
        EXPECT_DOUBLE_EQ(points[1].second, b == 7 ? importbin_test::kHigh : importbin_test::kLow) << b;
        EXPECT_DOUBLE_EQ(points[1].first, 1e-6);
    }
    // D9 is bit 1 of the second logic waveform, whose second byte is 2.
    EXPECT_DOUBLE_EQ(sink.Points(9)[1].second, importbin_test::kHigh);
}

TEST(ImportBIN, LongerHeadersAreSkipped)
{
    wavewriters::SBinWave w = importbin_test::Analog({7, 8});
    // The reader has to step by the sizes given in the file; with fixed sizes it would take header
    // bytes for samples and miss the 7.
    w.headerSize = 144;
    w.dataHeaderSize = 500;
    importtest::StoreSink sink(true);
    ASSERT_TRUE(importbin_test::Read(wavewriters::Bin({w}), sink).result);
    const auto points = sink.Points(0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].second, 7);
}

TEST(ImportBIN, RefusalsKeepTheWaveformsBeforeThem)
{
    const std::string path = "Import BIN: /data/scope/scope.bin:\n";
    wavewriters::SBinWave peak = importbin_test::Analog({1});
    peak.type = 2;
    wavewriters::SBinWave buffers = importbin_test::Analog({1});
    buffers.buffers = 2;
    wavewriters::SBinWave bufferType = importbin_test::Logic({1});
    bufferType.bufferType = 1;
    // Announces five points but holds one, so the data ends early.
    wavewriters::SBinWave cut = importbin_test::Analog({1});
    cut.points = 5;
    struct Case {
        std::string bytes;
        std::string reason;
        // Traces, not waveforms: a logic waveform ahead of the faulty one leaves 8.
        int kept;
    };
    // The changed second byte turns up in the message, which quotes the first two bytes as AX.
    std::string cookie = wavewriters::Bin({importbin_test::Analog({1})});
    cookie[1] = 'X';
    // The second argument of Bin is the announced number of waveforms: 2 with one present makes
    // the reader run into the end after keeping the first.
    const Case cases[] = {
        {wavewriters::Bin({importbin_test::Analog({1}), peak}), "Wrong waveform type: 2", 1},
        {wavewriters::Bin({buffers}), "Wrong number of buffers: 2", 0},
        {wavewriters::Bin({importbin_test::Logic({1}), bufferType}), "Wrong buffer type: 1", 8},
        {wavewriters::Bin({importbin_test::Analog({1}), cut}), "Unexpected end of file", 1},
        {wavewriters::Bin({importbin_test::Analog({1})}, 2), "Unexpected end of file", 1},
        {cookie, "Wrong file type: AX", 0},
    };
    for (const Case& c : cases) {
        importtest::StoreSink sink(true);
        const auto run = importbin_test::Read(c.bytes, sink);
        EXPECT_FALSE(run.result) << c.reason;
        // Comparing the whole list also proves that there is exactly one message.
        EXPECT_EQ(run.refusals, std::vector<std::string>{path + c.reason});
        EXPECT_EQ(sink.Count(), c.kept) << c.reason;
    }
    // No waveforms: nothing, and no refusal.
    importtest::StoreSink none(true);
    EXPECT_TRUE(importbin_test::Read(wavewriters::Bin({}, 0), none).result);
    EXPECT_EQ(none.Count(), 0);
}
