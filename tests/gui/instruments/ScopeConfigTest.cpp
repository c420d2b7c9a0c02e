/*
 * Checks how an oscilloscope's identity, options and channels are read into CScopeConfig and
 * passed on to a view, against a simulated bench. Scope prepares the session without connecting
 * it; ReadConfig finds the maker and the channel counts, and ReadScope then uses them to query
 * each channel, so the two run in this order. View turns the calls it gets into short strings, and
 * the bench's record of writes shows which queries were sent or left out. The first tests need no
 * bench: they cover the rules for makers, commands, labels and bit masks.
 */
#include "ScopeCommands.h"
#include "ScopeConfig.h"
#include "ScopeSession.h"
#include "visa_sim/SimBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scopeconfig_test {

// Keeps what the read told the window.
struct View : CScopeConfigView {
    // The three entry calls share Put, so each list ends up indexed by channel, whatever the order
    // of the calls.
    void AnalogEntry(int i, const AnsiString& t, bool s) override { Put(analog, i, t, s); }
    void DigitalEntry(int i, const AnsiString& t, bool s) override { Put(digital, i, t, s); }
    void BusEntry(int i, const AnsiString& t, bool s) override { Put(bus, i, t, s); }
    // The letters are appended, so the string shows both which groups were finished and in what
    // order.
    void AnalogDone() override { done += "A"; }
    void DigitalDone() override { done += "D"; }
    void BusDone() override { done += "B"; }
    void ShowLabels(bool on) override { labels = on; }
    void Segments(bool on, const AnsiString& text, int count, int selected) override
    {
        // The fields are, in order: on, text, count and selected, so "0 2 2 0" means off, text
        // "2", two segments, the first one selected.
        segments = std::to_string(on) + " " + text.str() + " " + std::to_string(count) + " " + std::to_string(selected);
    }
    void FastFrame(bool on, const AnsiString& text) override { frames = std::to_string(on) + " " + text.str(); }
    void WaveGen(bool on, bool interpolate, bool) override { wg = std::to_string(on) + std::to_string(interpolate); }
    static void Put(std::vector<std::string>& list, int i, const AnsiString& t, bool s)
    {
        // The list grows up to the index, so its size is the highest index reported plus one, and
        // a skipped channel would show as an empty string.
        if (static_cast<int>(list.size()) <= i)
            list.resize(i + 1);
        list[i] = t.str() + (s ? " [x]" : " [ ]");
    }
    std::vector<std::string> analog, digital, bus;
    std::string done, segments, frames, wg;
    bool labels = false;
};

// An instrument of scenario selected in a session with the library bound.
struct Scope {
    // config keeps hold of session, which must therefore be declared before it, since members are
    // built in the order of their declaration.
    explicit Scope(const std::string& scenario) : config(session)
    {
        // The scenario continues the resource line, so its first word names the simulated model;
        // further lines override single replies.
        bench.Load("resource R::INSTR " + scenario);
        session.SetBinder([this](VisaApi& api, std::string&) {
            visasim::InstallFake(api, bench);
            return true;
        });
        session.SetLog([this](const AnsiString& t) { log.push_back(t.str()); });
        session.m_visa = true;
        // 1 is the number for an unknown maker, so the tests that expect another one prove that
        // ReadConfig found it out. 0 would mean that no instrument is there.
        session.m_maker = 1;
        session.m_resource = "R::INSTR";
    }
    bool Asked(const std::string& command) const
    {
        const std::vector<std::string> w = bench.Writes();
        // The whole command must match, including the question mark, so a similar query isn't
        // taken for it.
        return std::find(w.begin(), w.end(), command) != w.end();
    }
    visasim::Bench bench;
    CScopeSession session;
    CScopeConfig config;
    View view;
    std::vector<std::string> log;
};

}  // namespace scopeconfig_test

TEST(ScopeMaker, IsDecidedByTheFirstRuleThatMatches)
{
    // The makers are 1 for unknown, 2 for Keysight and Agilent, 3 and 4 for two groups of
    // Tektronix models, and 5 for LeCroy. After MSO the digit 5 gives 4, while no digit at all
    // gives 3. The lower-case name stays unknown because the match heeds case.
    const struct {
        const char* idn;
        int maker;
        const char* name;
    } cases[] = {
        {"KEYSIGHT TECHNOLOGIES,DSOX1204G,CN1,1.0", 2, "KEYSIGHT"},
        {"AGILENT TECHNOLOGIES,KEYSIGHT,1", 2, "AGILENT"},
        {"TEKTRONIX,MSO54,C1,CF:1", 4, "TEKTRONIX"},
        {"TEKTRONIX,DPO7104C,C1,CF:1", 4, "TEKTRONIX"},
        {"TEKTRONIX,MDO3104,C1,CF:1", 3, "TEKTRONIX"},
        {"TEKTRONIX,MSO", 3, "TEKTRONIX"},
        // MDO found first: its digit decides, not the DPO 7 after it.
        {"TEKTRONIX,MDO3 DPO7", 3, "TEKTRONIX"},
        {"TEKTRONIX,TDS2024C,C1", 3, "TEKTRONIX"},
        {"LECROY,WAVESURFER,1", 5, "LECROY"},
        {"keysight technologies", 1, "UNKNOWN"},
        {"", 1, "UNKNOWN"},
    };
    for (const auto& c : cases) {
        AnsiString name;
        EXPECT_EQ(DecideScopeMaker(c.idn, name), c.maker) << c.idn;
        EXPECT_EQ(name, c.name) << c.idn;
    }
}

TEST(ScopeMaker, AcquisitionSequencesByMaker)
{
    using A = ScopeAcquisition;
    using L = std::vector<std::string>;
    // autoMode makes a difference for LeCroy's Run, where it picks AUTO or NORMAL. Makers 0 and 1
    // get an empty list, so nothing is sent to an instrument that isn't known.
    const struct {
        int maker;
        A action;
        bool autoMode;
        L commands;
    } cases[] = {
        {2, A::Run, true, {":RUN"}},
        {2, A::Single, true, {":SING"}},
        {2, A::Stop, true, {":STOP"}},
        {3, A::Run, true, {":ACQUIRE:STOPAFTER RUNSTOP", ":ACQUIRE:STATE 1"}},
        {4, A::Single, true, {":ACQUIRE:STOPAFTER SEQUENCE", ":ACQUIRE:STATE 1"}},
        {4, A::Stop, true, {":ACQUIRE:STATE 0"}},
        {5, A::Run, true, {"TRMD AUTO"}},
        {5, A::Run, false, {"TRMD NORMAL"}},
        {5, A::Single, true, {"TRMD SINGLE", "ARM", "FRTR"}},
        {5, A::Stop, true, {"STOP"}},
        {1, A::Run, true, {}},
        {0, A::Stop, true, {}},
    };
    for (const auto& c : cases) {
        L got;
        for (const char* s : AcquisitionCommands(c.maker, c.action, c.autoMode))
            got.push_back(s);
        EXPECT_EQ(got, c.commands) << c.maker << " " << static_cast<int>(c.action);
    }
}

TEST(ScopeMaker, LabelsAndBusMasks)
{
    // The text between the quotes is the label. A missing closing quote gives an empty label, even
    // when letters follow the opening one.
    const struct {
        const char* reply;
        const char* label;
    } labels[] = {{"\"VIN\"", "VIN"}, {"\"\"", ""}, {"\"", ""}, {"", ""}, {"\"A", ""}};
    for (const auto& c : labels)
        EXPECT_EQ(ScopeLabelOf(c.reply), c.label) << c.reply;
    // Bits are listed from the highest down: 7 is 4+2+1 and gives D2,D1,D0. Bit 16 (0x10000) lies
    // beyond the sixteen digital lines and is dropped, and -1 has all sixteen set.
    const struct {
        long long mask;
        const char* bits;
    } masks[] = {{7, "D2,D1,D0"}, {0, ""}, {0x8001, "D15,D0"}, {0x10000, ""}, {-1, "D15,D14,D13,D12,D11,D10,D9,D8,D7,D6,D5,D4,D3,D2,D1,D0"}};
    for (const auto& c : masks)
        EXPECT_EQ(ScopeMaskBits(c.mask), c.bits) << c.mask;
}

TEST(ScopeConfig, KeysightReadsItsOptionsAndChannels)
{
    // The option list names MSO and SGM, and the checks expect digital channels and segments but
    // no wave generator. The doubled backslashes leave \n in the scenario text for the bench to
    // decode. Channel 2 answers with a lone quote, so its label comes out empty.
    scopeconfig_test::Scope s("keysight\nreply *OPT? => 0,MSO,SGM\\n\nreply :BUS1:MASK? => 7\\n\n"
                              "reply :CHAN2:LAB? => \"\\n\n");
    ASSERT_TRUE(s.config.ReadConfig());
    EXPECT_EQ(s.session.m_maker, 2);
    EXPECT_EQ(s.config.m_makerName, "KEYSIGHT");
    EXPECT_EQ(s.config.m_digitalCount, 16);
    EXPECT_TRUE(s.config.m_hasSegments);
    EXPECT_FALSE(s.config.m_hasWaveGen);
    EXPECT_EQ(s.config.m_analogCount, 4);
    // The counting stops at the first unanswered query, which is no error.
    EXPECT_EQ(s.config.m_busCount, 2);
    // Bus 3 is asked and stays unanswered, which ends the count at 2, so bus 4 must not be asked
    // any more.
    EXPECT_TRUE(s.Asked(":BUS3:DISP?"));
    EXPECT_FALSE(s.Asked(":BUS4:DISP?"));
    EXPECT_EQ(s.log.back(), "OK");
    ASSERT_TRUE(s.config.ReadScope(s.view));
    EXPECT_EQ(s.view.done, "ADB");
    EXPECT_EQ(s.view.analog, (std::vector<std::string>{"CH1  :  CH1 [x]", "CH2  :   [x]", "CH3  :  CH3 [ ]",
                                                        "CH4  :  CH4 [ ]"}));
    EXPECT_EQ(s.config.m_analog[0].scale, "+1.00E+00");
    EXPECT_EQ(s.config.m_bus[0].bits, "D2,D1,D0");
    EXPECT_EQ(s.config.m_bus[1].bits, "D7,D6,D5,D4");
    EXPECT_EQ(s.config.m_digital[5].position, 5);
    EXPECT_EQ(s.view.segments, "0 2 2 0");
    EXPECT_TRUE(s.view.wg.empty());  // no wave generator to ask
    EXPECT_FALSE(s.Asked(":WGEN:OUTP?"));
    EXPECT_EQ(s.log.back(), "OK");
    // No resource may stay open after a read; otherwise the instrument would remain occupied.
    EXPECT_TRUE(s.bench.m_open.empty());
}

TEST(ScopeConfig, LeCroyListsChannelsWithoutLabels)
{
    scopeconfig_test::Scope s("lecroy\n");
    ASSERT_TRUE(s.config.ReadConfig());
    EXPECT_EQ(s.session.m_maker, 5);
    EXPECT_EQ(s.config.m_analogCount, 4);
    // One sum checks both counts, as neither is expected to be below zero.
    EXPECT_EQ(s.config.m_digitalCount + s.config.m_busCount, 0);
    EXPECT_TRUE(s.Asked("CHDR OFF"));
    EXPECT_EQ(s.config.m_analog[1].color, 0xFF00FFu);
    // The entries carry just the channel's name, without the colon and label that the other
    // makers' entries have.
    ASSERT_TRUE(s.config.ReadScope(s.view));
    EXPECT_EQ(s.view.analog, (std::vector<std::string>{"CH1 [x]", "CH2 [ ]", "CH3 [ ]", "CH4 [ ]"}));
}

TEST(ScopeConfig, TektronixCountsAreHeldToTheTables)
{
    // Each reply but the bus count goes past a table: 8 analog channels are cut to 4, 64 digital
    // ones to 16 and a bus width of 40 to 16 bits. Without these limits the read would index
    // beyond the arrays.
    scopeconfig_test::Scope s("tektronix\nreply :CONFIG:ANALOG:NUMCHAN? => 8\\n\n"
                              "reply :CONFIG:DIGITAL:NUMCHAN? => 64\\n\nreply :CONFIG:BUSWAVEFORMS:NUMBUS? => 1\\n\n"
                              "reply :BUS:B1:PARALLEL:WIDTH? => 40\\n\nreply :D3:LABEL? => \"\\n\n");
    ASSERT_TRUE(s.config.ReadConfig());
    EXPECT_EQ(s.session.m_maker, 3);
    EXPECT_EQ(s.config.m_analogCount, 4);
    EXPECT_EQ(s.config.m_digitalCount, 16);
    EXPECT_EQ(s.config.m_busCount, 1);
    EXPECT_TRUE(s.config.m_hasWaveGen);
    ASSERT_TRUE(s.config.ReadScope(s.view));
    // These are the first queries past each limit. Digital lines and bus bits count from 0, so D16
    // and BIT16 are already the seventeenth, while CH5 is the fifth channel.
    EXPECT_FALSE(s.Asked(":CH5:LABEL?"));
    EXPECT_FALSE(s.Asked(":D16:LABEL?"));
    EXPECT_TRUE(s.Asked(":BUS:B1:PARALLEL:BIT15:SOURCE?"));
    EXPECT_FALSE(s.Asked(":BUS:B1:PARALLEL:BIT16:SOURCE?"));
    // SubString counts from 1, and the 12 characters cover three entries of four characters each,
    // enough to see that the list starts at the top bit.
    EXPECT_EQ(s.config.m_bus[0].bits.SubString(1, 12), "D15,D14,D13,");
    EXPECT_TRUE(s.config.m_digital[3].label.IsEmpty());
    EXPECT_EQ(s.view.analog[1], "CH2  :  T2 [x]");
    // The generator is off and its interpolation is on.
    EXPECT_EQ(s.view.wg, "01");
}

TEST(ScopeConfig, TektronixFiveSeriesAndItsFastFrame)
{
    scopeconfig_test::Scope s("tektronix5\n");
    ASSERT_TRUE(s.config.ReadConfig());
    EXPECT_EQ(s.session.m_maker, 4);
    EXPECT_EQ(s.config.m_analogCount, 4);
    EXPECT_EQ(s.config.m_digitalCount, 16);
    EXPECT_EQ(s.config.m_busCount, 1);
    EXPECT_TRUE(s.config.m_hasSegments);
    ASSERT_TRUE(s.config.ReadScope(s.view));
    EXPECT_EQ(s.config.m_bus[0].bits, "D3,D2,D1,D0");
    EXPECT_EQ(s.config.m_bus[0].position, 1.0);
    // Fast frame is off and its text is 5, in the format that View builds.
    EXPECT_EQ(s.view.frames, "0 5");
}

TEST(ScopeConfig, AFailedQueryEndsTheReadWithWhatWasRead)
{
    // ReadConfig does not depend on the scale query, so it still succeeds; the time-out strikes in
    // ReadScope.
    scopeconfig_test::Scope s("keysight\nreply :CHAN3:SCAL? => timeout\n");
    ASSERT_TRUE(s.config.ReadConfig());
    EXPECT_FALSE(s.config.ReadScope(s.view));
    EXPECT_EQ(s.view.done, "");
    // The third entry is there because a channel is reported to the view before its scale is
    // asked. The closing "A" is missing because the analog group never got to its end.
    EXPECT_EQ(s.view.analog.size(), 3u);
    EXPECT_EQ(s.config.m_analog[1].scale, "+1.00E+00");
    EXPECT_FALSE(s.Asked(":CHAN3:OFFS?"));
    EXPECT_EQ(s.log.back(), "Error reading from the device");
    // The failed read has to close the instrument just as a complete one does.
    EXPECT_TRUE(s.bench.m_open.empty());
}

TEST(ScopeConfig, SegmentCountsBeyondAnyMemoryAreAReadError)
{
    // The first count is one above the limit, the second doesn't even fit in 32 bits, so a
    // conversion that wraps would be noticed.
    for (const char* count : {"1000001", "99999999999"}) {
        scopeconfig_test::Scope s(std::string("keysight\nreply :ACQ:SEGM:COUN? => ") + count + "\\n\n");
        ASSERT_TRUE(s.config.ReadConfig());
        EXPECT_FALSE(s.config.ReadScope(s.view));
        EXPECT_TRUE(s.view.segments.empty()) << count;
        EXPECT_EQ(s.log.back(), "Error reading from the device");
    }
    scopeconfig_test::Scope ok("keysight\nreply :ACQ:SEGM:COUN? => 1000000\\n\nreply :ACQ:SEGM:IND? => 7\\n\n");
    ASSERT_TRUE(ok.config.ReadConfig());
    ASSERT_TRUE(ok.config.ReadScope(ok.view));
    // The instrument counts segments from 1 and the view from 0, so index 7 arrives as 6. The
    // count of exactly one million is still accepted.
    EXPECT_EQ(ok.view.segments, "0 1000000 1000000 6");
}

TEST(ScopeConfig, UnknownAndUnreadIdentities)
{
    scopeconfig_test::Scope unknown("unknown\n");
    // An identity that was read but not recognised is a success with no channels at all.
    ASSERT_TRUE(unknown.config.ReadConfig());
    EXPECT_EQ(unknown.session.m_maker, 1);
    EXPECT_EQ(unknown.config.m_makerName, "UNKNOWN");
    EXPECT_EQ(unknown.config.m_analogCount, 0);
    // Here the identity isn't answered at all. That is a failure, and the name "None" tells it
    // from an instrument that replied with something unknown.
    scopeconfig_test::Scope silent("unknown\nreply *IDN? => timeout\n");
    EXPECT_FALSE(silent.config.ReadConfig());
    EXPECT_EQ(silent.session.m_maker, 1);
    EXPECT_EQ(silent.config.m_makerName, "None");
    EXPECT_TRUE(silent.bench.m_open.empty());
}

TEST(ScopeConfig, WithoutInstrumentTheDefaultsShowEverything)
{
    scopeconfig_test::Scope s("keysight\n");
    // Maker 0 switches to the defaults. It must be set after the Scope is built, whose constructor
    // puts in 1.
    s.session.m_maker = 0;
    ASSERT_TRUE(s.config.ReadConfig());
    EXPECT_EQ(s.config.m_analogCount, 4);
    EXPECT_EQ(s.config.m_digitalCount, 16);
    EXPECT_EQ(s.config.m_busCount, 4);
    EXPECT_TRUE(s.config.m_hasWaveGen && s.config.m_hasArb && s.config.m_hasSegments);
    ASSERT_TRUE(s.config.ReadScope(s.view));
    EXPECT_EQ(s.view.analog, (std::vector<std::string>{"CH1 [x]", "CH2 [x]", "CH3 [x]", "CH4 [x]"}));
    EXPECT_EQ(s.view.digital.size(), 16u);
    EXPECT_EQ(s.view.bus.size(), 4u);
    // Ten segments are offered and -1 says that none is selected.
    EXPECT_EQ(s.view.segments, "0 10 10 -1");
    // An empty bench log proves that both reads worked without sending a single command, although
    // a resource was set.
    EXPECT_TRUE(s.bench.m_log.empty());
}
