/*
 * Tests the instrument session against an in-process bench that stands in for the VISA library.
 * The session gets its library functions through a binder callback, which the Bench helper points
 * at the simulated ones, and reports through a log callback that the tests read back. Most cases
 * connect, send one command and disconnect, then compare the reply, the bench's record of writes
 * and reads, and the handles still open. The last test leaves the binder out to see a library load
 * fail.
 */
#include "ScopeSession.h"
#include "visa_sim/SimBench.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace scopesession_test {

// A session on the in-process bench with its log kept.
struct Bench {
    // The callbacks capture this, so a Bench must stay where it was built: a copy's session would
    // still call into the first object.
    explicit Bench(const std::string& scenario, int maker = 2, const char* resource = "USB0::1::INSTR")
    {
        bench.Load(scenario);
        session.SetBinder([this](VisaApi& api, std::string&) {
            visasim::InstallFake(api, bench);
            return true;
        });
        session.SetLog([this](const AnsiString& t) { log.push_back(t.str()); });
        // Both the VISA flag and a maker other than 0 are needed, otherwise the session reports
        // success without touching the bench.
        session.m_visa = true;
        session.m_maker = maker;
        session.m_resource = resource;
    }
    // Connect, one command, disconnect, as every action does.
    bool Send(const std::string& command, bool retry = true)
    {
        if (!session.Connect())
            return false;
        // The result is kept until after Disconnect, so a failed command also closes the session.
        const bool ok = session.SendCommand(command.c_str(), retry);
        session.Disconnect();
        return ok;
    }
    visasim::Bench bench;
    CScopeSession session;
    std::vector<std::string> log;
};

}  // namespace scopesession_test

TEST(ScopeSession, QueryRepliesArriveWholeAndOnlyTheirOwn)
{
    using scopesession_test::Bench;
    // The replies of 300 bytes cover long answers, the second of them arriving in pieces of 7
    // bytes. The last is 71680 bytes long and is cut to 64 * 1024 = 65536, which leaves 6144 bytes
    // that must not turn up later.
    const struct {
        const char* scenario;  // after the resource line
        std::string reply;
    } cases[] = {
        {"reply :CONFIG:AFG? => 1\\n", "1"},
        {"reply :CONFIG:AFG? => 1\\r\\n", "1"},
        // No line feed: the last byte is the reply's own.
        {"reply :CONFIG:AFG? => 12", "12"},
        {"reply :CONFIG:AFG? => ", ""},
        {"reply :CONFIG:AFG? => \\n", ""},
        {"repeat :CONFIG:AFG? => a 300", std::string(300, 'a')},
        {"chunk 7\nrepeat :CONFIG:AFG? => b 300", std::string(300, 'b')},
        {"repeat :CONFIG:AFG? => c 71680", std::string(64 * 1024, 'c')},
    };
    for (const auto& c : cases) {
        // The second query has an answer of its own, so any leftover of the first would show up in
        // front of "next".
        Bench b(std::string("resource USB0::1::INSTR keysight\n") + c.scenario + "\nreply *OPT? => next\\n\n");
        ASSERT_TRUE(b.Send(":CONFIG:AFG?")) << c.scenario;
        EXPECT_EQ(b.session.GetReadStr().str(), c.reply) << c.scenario;
        ASSERT_FALSE(b.log.empty());
        // The log line is compared only for short replies; for the long ones just the reply itself
        // is checked.
        if (c.reply.size() < 100) {
            EXPECT_EQ(b.log.back(), ":CONFIG:AFG? " + c.reply) << c.scenario;
        }
        // The next query is not answered by the rest of this one.
        ASSERT_TRUE(b.Send("*OPT?")) << c.scenario;
        EXPECT_EQ(b.session.GetReadStr(), "next") << c.scenario;
        EXPECT_TRUE(b.bench.m_open.empty()) << c.scenario;
    }
}

TEST(ScopeSession, ACommandWithoutQueryEmptiesTheReplyAndReadsNothing)
{
    scopesession_test::Bench b("resource USB0::1::INSTR keysight\n");
    // A query comes first so that there is a reply to be emptied by the command that follows.
    ASSERT_TRUE(b.Send("*IDN?"));
    EXPECT_FALSE(b.session.GetReadStr().IsEmpty());
    // Reads are counted from here, since the query above has already caused some.
    const int reads = b.bench.Reads();
    ASSERT_TRUE(b.Send(":RUN"));
    EXPECT_TRUE(b.session.GetReadStr().IsEmpty());
    EXPECT_EQ(b.bench.Reads(), reads);
    EXPECT_EQ(b.log.back(), ":RUN");
    EXPECT_EQ(b.bench.Writes().back(), ":RUN");
}

TEST(ScopeSession, LeCroyClearsItsErrorRegisterOnceAfterAFailure)
{
    using scopesession_test::Bench;
    // The register query CMR? follows a failure only for maker 5 and only if the caller allows the
    // retry. The failed command is sent once and not repeated, and the call still returns false.
    const struct {
        int maker;
        const char* scenario;
        const char* command;
        bool retry;
        const char* message;
        std::vector<std::string> writes;
    } cases[] = {
        {5, "fail write 1", "TRMD AUTO", true, "Error writing to the device", {"TRMD AUTO", "CMR?"}},
        // An unanswered query times out.
        {5, "", "C9:TRA?", true, "Error reading from the device", {"C9:TRA?", "CMR?"}},
        // CMR? failing too is not retried.
        {5, "reply CMR? => timeout", "C9:TRA?", true, "Error reading from the device", {"C9:TRA?", "CMR?"}},
        {5, "", "C9:TRA?", false, "Error reading from the device", {"C9:TRA?"}},
        {2, "", ":CHAN9:LAB?", true, "Error reading from the device", {":CHAN9:LAB?"}},
        {3, "fail write 1", ":RUN", true, "Error writing to the device", {":RUN"}},
    };
    for (const auto& c : cases) {
        Bench b(std::string("resource USB0::1::INSTR lecroy\n") + c.scenario + "\n", c.maker);
        EXPECT_FALSE(b.Send(c.command, c.retry)) << c.command;
        EXPECT_EQ(b.bench.Writes(), c.writes) << c.command;
        // The message is searched for in the whole log, because the attempt to clear the register
        // may add lines after it.
        EXPECT_NE(std::find(b.log.begin(), b.log.end(), c.message), b.log.end()) << c.command;
        EXPECT_TRUE(b.bench.m_open.empty());
    }
}

TEST(ScopeSession, ACommandOverTheBufferIsRefusedUnsent)
{
    scopesession_test::Bench b("resource USB0::1::INSTR lecroy\n", 5);
    // The limit is 255 characters: that length is sent, 256 is refused before anything reaches the
    // instrument.
    ASSERT_TRUE(b.Send(std::string(255, 'A')));
    EXPECT_EQ(b.bench.Writes().size(), 1u);
    EXPECT_FALSE(b.Send(std::string(256, 'A')));
    EXPECT_EQ(b.bench.Writes().size(), 1u);  // and no CMR?
    EXPECT_EQ(b.log.back(), "Command too long");
}

TEST(ScopeSession, EveryOpenIsClosedAlsoWhenConnectFailsHalfWay)
{
    // The resource manager is opened before the instrument. When the second step fails, the handle
    // from the first has to be closed by Connect itself.
    scopesession_test::Bench b("resource USB0::1::INSTR keysight\nfail open 1\n");
    EXPECT_FALSE(b.session.Connect());
    EXPECT_EQ(b.log.back(), "Error opening a session to USB0::1::INSTR");
    EXPECT_TRUE(b.bench.m_open.empty());
    b.session.Disconnect();  // nothing left to close
    // The bench fails only the first open, so the same session must work again with the resource
    // it already had.
    EXPECT_TRUE(b.Send("*IDN?"));
    EXPECT_TRUE(b.bench.m_open.empty());
    // A resource that is gone: nothing stays open either.
    b.session.m_resource = "GONE::INSTR";
    EXPECT_FALSE(b.Send("*IDN?"));
    EXPECT_TRUE(b.bench.m_open.empty());
    // No resource manager: the selection is forgotten.
    scopesession_test::Bench rm("resource USB0::1::INSTR keysight\nfail rm 1\n");
    EXPECT_FALSE(rm.session.Connect());
    EXPECT_EQ(rm.log.back(), "Could not open a session to the VISA Resource Manager");
    // This differs from a failed open, which keeps the resource name for the next attempt.
    EXPECT_TRUE(rm.session.m_resource.IsEmpty());
}

TEST(ScopeSession, WithoutInstrumentEverythingSucceedsUnsent)
{
    // Either condition alone is enough to make the session idle: VISA switched off with a maker
    // chosen, or VISA on with maker 0. The calls return true, the bench sees nothing and the log
    // stays empty.
    for (const auto& [visa, maker] : {std::pair{false, 2}, std::pair{true, 0}}) {
        scopesession_test::Bench b("resource USB0::1::INSTR keysight\n", maker);
        b.session.m_visa = visa;
        EXPECT_TRUE(b.session.Connect());
        EXPECT_TRUE(b.session.SetTimeOut(500));
        EXPECT_TRUE(b.session.SendCommand("*IDN?", true));
        b.session.Disconnect();
        EXPECT_TRUE(b.bench.m_log.empty());
        EXPECT_TRUE(b.log.empty());
    }
}

TEST(ScopeSession, TheTimeOutIsTheSessionsAttribute)
{
    scopesession_test::Bench b("resource USB0::1::INSTR keysight\n");
    ASSERT_TRUE(b.session.Connect());
    EXPECT_TRUE(b.session.SetTimeOut(500));
    b.session.Disconnect();
    // The bench notes attribute changes as text, so the value 500 is looked up there after the
    // session has closed.
    EXPECT_NE(std::find(b.bench.m_log.begin(), b.bench.m_log.end(), "attr 0x3FFF001A 500"), b.bench.m_log.end());
}

TEST(ScopeSession, AScanListsWhatItFindsAndClosesWhatItOpened)
{
    using scopesession_test::Bench;
    // In the "fail next 1" case A::INSTR has already been found when the step to B::INSTR fails.
    // The names still come back empty: a scan gives the full list or none.
    const struct {
        const char* scenario;
        CScopeSession::ScanEnd end;
        std::vector<std::string> names;
        const char* message;
    } cases[] = {
        {"resource USB0::1::INSTR keysight\n", CScopeSession::ScanEnd::Found, {"USB0::1::INSTR"},
         "1  instruments found"},
        {"resource A::INSTR keysight\nresource B::INSTR lecroy\n", CScopeSession::ScanEnd::Found,
         {"A::INSTR", "B::INSTR"}, "2  instruments found"},
        {"", CScopeSession::ScanEnd::Failed, {}, "An error occurred while finding resources"},
        {"resource A::INSTR keysight\nresource B::INSTR lecroy\nfail next 1\n", CScopeSession::ScanEnd::Failed, {},
         "An error occurred finding the next resource"},
        {"resource A::INSTR keysight\nfail rm 1\n", CScopeSession::ScanEnd::Failed, {},
         "Could not open a session to the VISA Resource Manager"},
    };
    for (const auto& c : cases) {
        Bench b(c.scenario, 0, "");
        // The scan starts with VISA off and no maker or resource, as before an instrument has been
        // chosen. It turns the flag on once the library is bound, even if the search then fails.
        b.session.m_visa = false;
        std::vector<AnsiString> names;
        EXPECT_EQ(b.session.Scan(names), c.end) << c.scenario;
        std::vector<std::string> plain;
        for (const AnsiString& n : names)
            plain.push_back(n.str());
        EXPECT_EQ(plain, c.names) << c.scenario;
        EXPECT_EQ(b.log.back(), c.message) << c.scenario;
        EXPECT_TRUE(b.session.m_visa);
        EXPECT_TRUE(b.bench.m_open.empty()) << c.scenario;
    }
}

TEST(ScopeSession, AMissingLibraryIsToldAndAbandonsTheCall)
{
    const char* missing = "/nonexistent/libvisa-missing.so";
    // The variable overrides which library is loaded. The path does not exist, so the result does
    // not depend on what is installed on the machine.
    setenv("ZQ9_VISA_LIBRARY", missing, 1);
    VisaApi api;
    std::string tried;
    EXPECT_FALSE(BindVisaLibrary(api, tried));
    EXPECT_EQ(tried, missing);
    EXPECT_FALSE(api.Complete());

    // This session has no binder set, so Scan goes through the real loading of the library.
    CScopeSession session;
    std::vector<std::string> log, told;
    session.SetLog([&](const AnsiString& t) { log.push_back(t.str()); });
    session.SetBindFailed([&](const AnsiString& t) { told.push_back(t.str()); });
    session.m_visa = true;
    std::vector<AnsiString> names;
    EXPECT_EQ(session.Scan(names), CScopeSession::ScanEnd::Abandoned);
    // The variable belongs to the whole process and is removed so that it does not reach tests
    // that run later.
    unsetenv("ZQ9_VISA_LIBRARY");
    const std::string text =
        std::string("Unable to load library: ") + missing + "\r\nInstall the library and restart ZQ9";
    // The user message and the log get the same text, once each, and the flag is switched off so
    // that later calls do not try the library again.
    EXPECT_EQ(told, std::vector<std::string>{text});
    EXPECT_EQ(log, std::vector<std::string>{text});
    EXPECT_FALSE(session.m_visa);
}
