/*
 * Runs whole oscilloscope reads against a simulated instrument and checks what ends up in the
 * traces, the log and the list of commands sent. A test scripts the instrument with scenario text
 * or SetReply, sets the reader and config fields, calls Read once and then inspects the bench. The
 * second ReadBench argument picks the command dialect: 2 for the Agilent tests, 3 and 4 for
 * Tektronix, 5 for LeCroy. Scripting has to come before Read, because replies are looked up while
 * the read runs; m_onWrite lets a reply change in the middle of it.
 */
#include "ScopeReadBench.h"

#include "Annotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scoperead_test {

using Points = std::vector<std::pair<double, double>>;

// Every block reply of an Agilent channel (words) or pod (bytes).
std::string AgilentChannel(int n, int points)
{
    // In the scenario text a doubled backslash-n belongs to the reply itself, while the real line
    // feed ends the scenario line. The preamble carries a time step of 1.0E-3 and a value step of
    // 1.0E-2 with zero origins and references, so word 200 at index 1 becomes the point (1e-3,
    // 2.0).
    const std::string c = std::to_string(n);
    return "reply :WAV:POIN? => " + std::to_string(points) + "\\n\n"
           "reply :WAV:TYPE? => NORM\\n\nreply :WAV:UNS? => 0\\n\nreply :WAV:BYT? => LSBF\\n\n"
           "reply :WAV:FORM? => WORD\\n\n"
           "reply :WAV:PRE? => 1,0," + std::to_string(points) + ",1,1.0E-3,0,0,1.0E-2,0,0\\n\n";
}

// Three segments, each block of 3 words.
std::string ThreeSegments()
{
    // The same three words answer the data query for each channel and segment, so runs can be told
    // apart only by their name, id and time shift.
    return "reply :WAV:SEGM:COUNT? => 3\\n\n" + AgilentChannel(1, 3) + "words :WAV:DATA? => lsbf 100 200 300\n";
}

// A segmented read of CH1 and CH2, every time tag 0 until told otherwise.
void CheckTwoSegmented(scoperead_bench::ReadBench& b)
{
    // Segmented mode makes the read loop over the segments. Both channels are checked so that
    // per-channel and per-segment commands give different counts.
    b.config.m_segmented = true;
    b.reader.m_checked[0] = b.reader.m_checked[1] = true;
    b.bench.SetReply(":WAV:SEGM:TTAG?", "0\n");
}

}  // namespace scoperead_test

TEST(ScopeRead, AgilentSegmentsBecomeStoredRunsWithTheirTimeTags)
{
    using scoperead_bench::ReadBench;
    // Follows one segmented read from the commands sent to the stored runs it leaves behind.
    ReadBench b(scoperead_test::ThreeSegments(), 2);
    scoperead_test::CheckTwoSegmented(b);
    const double tags[] = {0, 0.25, 0.5};
    // The hook swaps the time tag reply as a segment is selected, before the tag is asked for. The
    // prefix is 14 characters long, so substr(14) is the segment number: ":ACQ:SEGM:IND 2" gives
    // 2, index 1 and the tag 0.25.
    b.bench.m_onWrite = [&](const std::string& command) {
        if (command.rfind(":ACQ:SEGM:IND ", 0) == 0)
            b.bench.SetReply(":WAV:SEGM:TTAG?", std::to_string(tags[std::stoi(command.substr(14)) - 1]) + "\n");
    };
    ASSERT_TRUE(b.Read());
    for (const char* index : {":ACQ:SEGM:IND 1", ":ACQ:SEGM:IND 2", ":ACQ:SEGM:IND 3"})
        EXPECT_EQ(b.Count(index), 1) << index;
    // Point count and preamble are asked once per channel, 2 in all, and reused for the later
    // segments. Only the data query repeats: 2 channels times 3 segments is 6.
    EXPECT_EQ(b.Count(":WAV:POIN?"), 2);
    EXPECT_EQ(b.Count(":WAV:PRE?"), 2);
    EXPECT_EQ(b.Count(":WAV:DATA?"), 6);
    // The loop below indexes the stored runs, so a wrong count has to stop the test here.
    ASSERT_EQ(b.target.tran.GetStorageSize(), 3);
    for (int s = 0; s < 3; ++s) {
        // Runs are stored in segment order and named from 1, and both channels share the run's id.
        const SStorage* run = b.target.tran.GetStorageAt(s);
        EXPECT_EQ(run->name.str(), std::to_string(s + 1));
        for (const char* name : {"CH1", "CH2"}) {
            CData* data = b.Trace(name)->GetData(run->id);
            ASSERT_NE(data, nullptr) << name << " " << s;
            // The time tag is kept beside the points as a shift. The points themselves start again
            // at time 0 in each run.
            EXPECT_DOUBLE_EQ(data->m_storageShift, tags[s]);
            const scoperead_test::Points expected = {{0, 1.0}, {1e-3, 2.0}, {2e-3, 3.0}};
            const scoperead_test::Points got = ReadBench::Points(data);
            ASSERT_EQ(got.size(), 3u);
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(got[k].first, expected[k].first, 1e-15);
                EXPECT_NEAR(got[k].second, expected[k].second, 1e-6);
            }
        }
    }
    // After the read the last stored run is the one on display, not the first.
    EXPECT_EQ(b.target.shown, b.target.tran.GetStorageAt(2)->id);
    EXPECT_EQ(b.LastLog(), "OK");
}

// A channel that has no points in the first segment is asked about once
// and its trace stays empty; the other channel is read in every segment.
TEST(ScopeRead, AgilentChannelWithoutDataIsLeftOutOfTheLaterSegments)
{
    using scoperead_bench::ReadBench;
    ReadBench b(scoperead_test::ThreeSegments(), 2);
    scoperead_test::CheckTwoSegmented(b);
    // Both channels use the same point count query, so the reply has to follow the source selected
    // last: 3 points for CHAN1 and 0 for CHAN2.
    b.bench.m_onWrite = [&](const std::string& command) {
        if (command == ":WAV:SOUR CHAN1" || command == ":WAV:SOUR CHAN2")
            b.bench.SetReply(":WAV:POIN?", command.back() == '1' ? "3\n" : "0\n");
    };
    ASSERT_TRUE(b.Read());
    // CHAN1 is selected in each of the 3 segments. CHAN2 is selected once, and the zero count then
    // drops it, which leaves 3 data queries instead of 6.
    EXPECT_EQ(b.Count(":WAV:SOUR CHAN1"), 3);
    EXPECT_EQ(b.Count(":WAV:SOUR CHAN2"), 1);
    EXPECT_EQ(b.Count(":WAV:DATA?"), 3);
    EXPECT_TRUE(b.Logged("CHAN2 : No data"));
    ASSERT_EQ(b.target.tran.GetStorageSize(), 3);
    ASSERT_NE(b.Trace("CH2"), nullptr);
    for (int s = 0; s < 3; ++s) {
        const int id = b.target.tran.GetStorageAt(s)->id;
        ASSERT_NE(b.Trace("CH1")->GetData(id), nullptr);
        EXPECT_EQ(b.Trace("CH1")->GetData(id)->m_count, 3);
        // A missing run and a run with no points are both accepted for the empty channel. The
        // trace itself must still exist.
        const CData* empty = b.Trace("CH2")->GetData(id);
        EXPECT_TRUE(!empty || empty->m_count == 0) << s;
    }
    EXPECT_EQ(b.LastLog(), "OK");
}

TEST(ScopeRead, AgilentUnsignedWordsMostSignificantFirst)
{
    using scoperead_bench::ReadBench;
    // The value reference is 32768 and the step 1.0E-2, so the unsigned words 32768 and 32868
    // become 0 and (32868 - 32768) * 0.01 = 1.0. Reading them as signed, or with the bytes
    // swapped, would give other values.
    ReadBench b("reply :WAV:POIN? => 2\\n\nreply :WAV:TYPE? => NORM\\n\nreply :WAV:UNS? => 1\\n\n"
                "reply :WAV:BYT? => MSBF\\n\nreply :WAV:FORM? => WORD\\n\n"
                "reply :WAV:PRE? => 1,0,2,1,1.0E-6,0,0,1.0E-2,0,32768\\n\n"
                "words :WAV:DATA? => msbf 32768 32868\n",
                2);
    b.reader.m_checked[0] = true;
    b.reader.m_pointsMode = 1;
    ASSERT_TRUE(b.Read());
    // Without segments the samples go to run 0, the current run, and no stored run is looked up.
    CData* data = b.Trace("CH1")->GetData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_coding, 4);
    const std::vector<double> v = b.Values(data);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0], 0);
    EXPECT_NEAR(v[1], 1.0, 1e-6);
    // The points mode has to be the very next command after the source is selected, ahead of the
    // queries for that source.
    const std::vector<std::string> from = b.WritesFrom(":WAV:SOUR CHAN1");
    ASSERT_GE(from.size(), 2u);
    EXPECT_EQ(from[1], ":WAV:POIN:MODE MAX");
}

TEST(ScopeRead, AgilentBusReadsOnlyItsPodAndHidesItAgain)
{
    using scoperead_bench::ReadBench;
    // D8..D11 make the bus; pod 2 answers 5 samples of which one is a glitch.
    ReadBench b("reply :WAV:POIN? => 9\\n\nreply :WAV:XINC? => 0.5\\n\n"
                "bytes :WAV:DATA? => 3 3 10 3 3\n",
                2);
    // Two buses exist but only the first is shown. Its bits D8 to D11 all lie in pod 2, so pod 1
    // must not be selected at all.
    b.config.m_digitalCount = 16;
    b.config.m_busCount = 2;
    b.config.m_bus[0].shown = true;
    b.config.m_bus[0].bits = "D11,D10,D9,D8";
    b.reader.m_pointsMode = 1;
    ASSERT_TRUE(b.Read());
    EXPECT_FALSE(b.Wrote(":WAV:SOUR POD1"));
    EXPECT_TRUE(b.Wrote(":WAV:SOUR POD2"));
    EXPECT_EQ(b.Count(":WAV:POIN:MODE MAX"), 1);
    // The pod's display is switched off as the last command of the read, after its data has been
    // fetched.
    EXPECT_EQ(b.bench.Writes().back(), "POD2:DISP 0");
    CTrace* bus = b.Trace("B1");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->m_mode, tmBus);
    // The width is the number of channels in the bit list. D11 is listed first and is the most
    // significant bit, so a byte with only D8 and D9 set reads as 3.
    EXPECT_EQ(bus->m_busBits, 4);
    // Nine points announced, five in the block: samples 0, 1, 3, 4 of value 3.
    const scoperead_test::Points expected = {{0, 3}, {0.5, 3}, {1.5, 3}, {2.0, 3}};
    EXPECT_EQ(ReadBench::Points(bus->GetData(0)), expected);
}

TEST(ScopeRead, TektronixFastFramesAreStoredRunsShiftedByTheTimeBetween)
{
    using scoperead_bench::ReadBench;
    // Each frame's shift is its time from frame 1. Frame 2 answers 0.001 s plus 500 microseconds,
    // 0.0015 s, and frame 3 answers one minute plus 2.5 s, 62.5 s. The six words are split by the
    // 2 points per frame into three runs.
    ReadBench b("reply :HOR:FAST:COUN? => 3\\n\nreply :WFMOUTPRE:NR_FR? => 3\\n\n"
                "reply :WFMOUTPRE:NR_PT? => 2\\n\nreply :ACQUIRE:MODE? => SAMPLE\\n\n"
                "reply :WFMOUTPRE:XINCR? => 1.0E-9\\n\nreply :WFMOUTPRE:YMULT? => 0.004\\n\n"
                "reply :WFMOUTPRE:YOFF? => 0\\n\nreply :WFMOUTPRE:YZERO? => 0\\n\n"
                "reply :HOR:FAST:TIMES:BETW:CH2? 1,1 => \"0:0:0.000 0 0 0\"\\n\n"
                "reply :HOR:FAST:TIMES:BETW:CH2? 2,1 => \"0:0:0.001 500 0 0\"\\n\n"
                "reply :HOR:FAST:TIMES:BETW:CH2? 3,1 => \"0:1:2.500 0 0 0\"\\n\n"
                "words :CURVE? => lsbf -250 250 1 2 3 4\n",
                3);
    b.config.m_segmented = true;
    // D3 is shown in the configuration, yet a segmented read leaves the digital channels out: no
    // digital source is selected and no D3 trace is made.
    b.config.m_digitalCount = 16;
    b.config.m_digital[3].shown = true;
    b.reader.m_checked[1] = true;
    ASSERT_TRUE(b.Read());
    EXPECT_TRUE(b.Wrote(":DATA:FRAMESTART 1"));
    EXPECT_TRUE(b.Wrote(":DATA:FRAMESTOP 3"));
    // All frames arrive in one block, so a single curve query serves the three runs.
    EXPECT_EQ(b.Count(":CURVE?"), 1);
    EXPECT_FALSE(b.Wrote(":DATA:SOURCE DIGITAL"));
    EXPECT_EQ(b.Trace("D3"), nullptr);
    ASSERT_EQ(b.target.tran.GetStorageSize(), 3);
    const double shifts[] = {0, 0.0015, 62.5};
    CTrace* ch2 = b.Trace("CH2");
    ASSERT_NE(ch2, nullptr);
    for (int f = 0; f < 3; ++f) {
        CData* data = ch2->GetData(b.target.tran.GetStorageAt(f)->id);
        ASSERT_NE(data, nullptr);
        EXPECT_NEAR(data->m_storageShift, shifts[f], 1e-12);
        EXPECT_EQ(data->m_count, 2);
    }
    // The first frame holds the words -250 and 250, which a step of 0.004 turns into -1.0 and 1.0.
    const std::vector<double> first = b.Values(ch2->GetData(b.target.tran.GetStorageAt(0)->id));
    EXPECT_NEAR(first[0], -1.0, 1e-6);
    EXPECT_NEAR(first[1], 1.0, 1e-6);
}

TEST(ScopeRead, TektronixTenFramesComeFromOneBlockAndFramesPastTheBlockAreNotRead)
{
    using scoperead_bench::ReadBench;
    // Ten frames of 4 points announced; the block holds two and a half.
    ReadBench b("reply :HOR:FAST:COUN? => 10\\n\nreply :WFMOUTPRE:NR_FR? => 10\\n\n"
                "reply :WFMOUTPRE:NR_PT? => 4\\n\nreply :ACQUIRE:MODE? => HIRES\\n\n"
                "reply :WFMOUTPRE:XINCR? => 1\\n\nreply :WFMOUTPRE:YMULT? => 1\\n\n"
                "reply :WFMOUTPRE:YOFF? => 0\\n\nreply :WFMOUTPRE:YZERO? => 0\\n\n"
                "reply :HOR:FAST:TIMES:BETW:CH1? 1,1 => 0:0:0.000 0 0 0\\n\n"
                "reply :HOR:FAST:TIMES:BETW:CH1? 2,1 => 0:0:0.001 0 0 0\\n\n"
                "reply :HOR:FAST:TIMES:BETW:CH1? 3,1 => 0:0:0.002 0 0 0\\n\n"
                "words :CURVE? => lsbf 1 2 3 4 5 6 7 8 9 10\n",
                4);
    // Ten frames of 4 points would need 40 words, and the block has 10. The frames take 4, 4 and 2
    // words, and nothing is left for frames 4 to 10.
    b.config.m_segmented = true;
    b.reader.m_checked[0] = true;
    ASSERT_TRUE(b.Read());
    EXPECT_TRUE(b.Wrote(":DATA:FRAMESTOP 10"));
    // The stored runs follow the announced frame count, so ten exist even though only three
    // receive samples.
    ASSERT_EQ(b.target.tran.GetStorageSize(), 10);
    CTrace* ch1 = b.Trace("CH1");
    ASSERT_NE(ch1, nullptr);
    const int counts[] = {4, 4, 2};
    for (int f = 0; f < 10; ++f) {
        CData* data = ch1->GetData(b.target.tran.GetStorageAt(f)->id);
        // A frame past the block may have no run data or an empty one; both count as 0 here.
        EXPECT_EQ(data ? data->m_count : 0, f < 3 ? counts[f] : 0) << f;
    }
    // The time of a frame is asked for only if the block has samples for it, so the queries stop
    // after frame 3.
    EXPECT_FALSE(b.Wrote(":HOR:FAST:TIMES:BETW:CH1? 4,1"));
}

TEST(ScopeRead, TektronixCountsPastAnyMemoryEndTheRead)
{
    using scoperead_bench::ReadBench;
    // Two million frames must be turned down before the count is used: no stored run is created,
    // no frame range is sent, and the read ends once, marked as failed.
    ReadBench b("reply :HOR:FAST:COUN? => 2000000\\n\n", 3);
    b.config.m_segmented = true;
    b.reader.m_checked[0] = true;
    EXPECT_FALSE(b.Read());
    EXPECT_EQ(b.LastLog(), "Error reading from the device");
    EXPECT_EQ(b.target.tran.GetStorageSize(), 0);
    EXPECT_FALSE(b.Wrote(":DATA:FRAMESTOP 2000000"));
    EXPECT_EQ(b.target.ended, std::vector<bool>{false});
}

TEST(ScopeRead, TektronixDigitalChannelsAndBusesFromTheDigitalBlock)
{
    using scoperead_bench::ReadBench;
    // 32-bit samples: D1 and the bus D2,D1 (D2 most significant).
    ReadBench b("reply :WFMOUTPRE:NR_PT? => 4\\n\nreply :WFMOUTPRE:XINCR? => 0.5\\n\n"
                "block :CURVE? => \\x02\\x00\\x00\\x00\\x02\\x00\\x00\\x00\\x06\\x00\\x00\\x00\\x06\\x00\\x00\\x00\n",
                3);
    // Each sample is four bytes, low byte first, with bit n holding channel Dn. The value 2 sets
    // D1 alone, so the bus D2,D1 reads 1; the value 6 sets D1 and D2, so it reads 3. Both bus
    // values last two samples and are therefore kept.
    b.config.m_digitalCount = 16;
    b.config.m_busCount = 1;
    b.config.m_digital[1].shown = true;
    b.config.m_bus[0].shown = true;
    b.config.m_bus[0].bits = "D2,D1";
    // The bus has only two bits, so as two's complement the pattern 3 would come out as -1.
    b.reader.m_busUnsigned = 1;
    ASSERT_TRUE(b.Read());
    // D0 is switched on for the transfer and off again as the last command. One curve query in
    // between feeds both D1 and the bus.
    const std::vector<std::string> from = b.WritesFrom(":SELECT:D0 1 ");
    ASSERT_FALSE(from.empty());
    EXPECT_EQ(from.back(), ":SELECT:D0 0 ");
    EXPECT_EQ(std::count(from.begin(), from.end(), ":CURVE?"), 1);
    // A digital channel that is high is drawn at 5, not at 1.
    const scoperead_test::Points d1 = {{0, 5}, {0.5, 5}, {1.0, 5}, {1.5, 5}};
    EXPECT_EQ(ReadBench::Points(b.Trace("D1")->GetData(0)), d1);
    const scoperead_test::Points bus = {{0, 1}, {0.5, 1}, {1.0, 3}, {1.5, 3}};
    EXPECT_EQ(ReadBench::Points(b.Trace("B1")->GetData(0)), bus);
    EXPECT_EQ(b.Trace("B1")->m_busBits, 2);
}

TEST(ScopeRead, LeCroyWordsHighByteFirstThroughTheDescriptor)
{
    using scoperead_bench::ReadBench;
    ReadBench b("", 5);
    // The offset is subtracted after scaling: 100 * 0.01 - 0.5 = 0.5 and -100 * 0.01 - 0.5 = -1.5.
    // The second sample lies one interval of 1e-6 after the first.
    b.bench.SetReply("C1:WF? ALL", visasim::Block(visasim::WaveDesc(1, 0, 0.01f, 0.5f, 1e-6f, {100, -100})));
    b.reader.m_checked[0] = true;
    ASSERT_TRUE(b.Read());
    const scoperead_test::Points got = ReadBench::Points(b.Trace("CH1")->GetData(0));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].second, 0.5, 1e-6);
    EXPECT_NEAR(got[1].second, -1.5, 1e-6);
    EXPECT_NEAR(got[1].first, 1e-6, 1e-12);
    EXPECT_TRUE(b.Wrote("WFSU SP,0,NP,0,FP,0,SN,0"));
}

TEST(ScopeRead, LeCroyBlocksThatDoNotHoldTheirSamplesOrNameAreRefused)
{
    using scoperead_bench::ReadBench;
    {
        // 1000 samples announced, two in the block.
        ReadBench b("", 5);
        // The announced count is limited to what the block holds, so this read succeeds with the
        // two samples 7 and 8.
        b.bench.SetReply("C1:WF? ALL", visasim::Block(visasim::WaveDesc(0, 0, 1, 0, 1, {7, 8}, 1000)));
        b.reader.m_checked[0] = true;
        ASSERT_TRUE(b.Read());
        EXPECT_EQ(b.Values(b.Trace("CH1")->GetData(0)), (std::vector<double>{7, 8}));
    }
    {
        // The replaced name has the same 8 characters in length, so the rest of the descriptor
        // stays in place and only the name check can fail. The log quotes the name that was found.
        std::string desc = visasim::WaveDesc(0, 0, 1, 0, 1, {7, 8});
        desc.replace(0, 8, "WAVEDASC");
        ReadBench b("", 5);
        b.bench.SetReply("C1:WF? ALL", visasim::Block(desc));
        b.reader.m_checked[0] = true;
        EXPECT_FALSE(b.Read());
        EXPECT_EQ(b.LastLog(), "Wrong descriptor = WAVEDASC");
    }
    {
        // The name is right but the block ends with it, so the descriptor is too short to be used.
        // This is reported as a read error, not as a wrong descriptor.
        ReadBench b("block C1:WF? ALL => WAVEDESC\n", 5);
        b.reader.m_checked[0] = true;
        EXPECT_FALSE(b.Read());
        EXPECT_EQ(b.LastLog(), "Error reading from the device");
    }
}

TEST(ScopeRead, LeCroyWithNothingCheckedOnlyStops)
{
    using scoperead_bench::ReadBench;
    // With no channel selected the read still stops the acquisition and ends as a success, without
    // asking for a waveform.
    ReadBench b("", 5);
    ASSERT_TRUE(b.Read());
    EXPECT_EQ(b.bench.Writes(), std::vector<std::string>{"STOP"});
    EXPECT_EQ(b.LastLog(), "OK");
    EXPECT_EQ(b.target.ended, std::vector<bool>{true});
}

TEST(ScopeRead, TracesAreOverwrittenOrNumberedByName)
{
    using scoperead_bench::ReadBench;
    ReadBench b("", 5);
    b.bench.SetReply("C1:WF? ALL", visasim::Block(visasim::WaveDesc(0, 0, 1, 0, 1, {4, 5, 6})));
    b.reader.m_checked[0] = true;
    CTran& tran = b.target.tran;
    // Adds a trace that is there before the read. The names are in lower case so that the match
    // with "CH1" and "D5" is seen to ignore case.
    const auto add = [&](const char* name, int type) {
        auto* t = new CTrace(tran.m_traces);
        t->m_name = name;
        tran.AddTranTrace(t, type, type == kScopeTraceType ? 0 : -1, "x", 0);
        return t;
    };
    // Type 15 is not the scope's trace type, which is what keeps this trace from being reused
    // below although its name fits.
    CTrace* data = add("d5", 15);
    CTrace* ch1 = add("ch1", kScopeTraceType);
    CData* old = ch1->CreateRunData(true);
    old->AddDataPoint(0, 1);
    old->m_annotations->AddAnnotation(new CAnnotation(old));
    // Overwrite: the same trace, a new current run, its annotation kept.
    ASSERT_TRUE(b.Read());
    EXPECT_EQ(tran.m_traces->GetSize(), 2);
    // The run is fetched again instead of using old, because the read has replaced the current
    // run.
    CData* now = ch1->GetData(0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(b.Values(now), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(now->m_annotations->GetAnnotationsSize(), 1);
    EXPECT_TRUE(ch1->m_new);
    // A Data trace of the name is never taken.
    CTrace* d5 = b.reader.CreateNewTrace("D5", 1, kScopeDigital);
    EXPECT_NE(d5, data);
    EXPECT_EQ(d5->m_mode, tmDigital);
    EXPECT_EQ(d5->m_type, kScopeTraceType);
    // Create new: CH1(1), then CH1(2).
    b.reader.m_traceMode = 1;
    EXPECT_EQ(b.reader.CreateNewTrace("CH1", 1, kScopeAnalog)->m_name.str(), "CH1(1)");
    EXPECT_EQ(b.reader.CreateNewTrace("CH1", 1, kScopeAnalog)->m_name.str(), "CH1(2)");
    // The five are d5, ch1, the new D5, CH1(1) and CH1(2).
    EXPECT_EQ(tran.m_traces->GetSize(), 5);
}
