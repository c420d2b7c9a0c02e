/*
 * Checks how length-prefixed data blocks and plain image replies are read from an oscilloscope,
 * with a simulated bench in place of the instrument. Link connects a session to the bench through
 * a fake VISA library, Block plants a reply, sends the query and reads the block, and the log
 * shows what the user would be told. The cases cover replies split into small reads, malformed
 * headers, the length limits and replies shorter than announced.
 */
#include "ScopeBlock.h"
#include "ScopeSession.h"
#include "visa_sim/SimBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scopeblock_test {

// A connected session on the bench; the reply of ":WAV:DATA?" set apart.
struct Link {
    // The binder and log have to be set before Connect, which uses them. Both lambdas capture
    // this, so a Link must not be copied or moved.
    explicit Link(const std::string& scenario)
    {
        bench.Load("resource USB0::1::INSTR keysight\nreply *OPT? => next\\n\n" + scenario);
        session.SetBinder([this](VisaApi& api, std::string&) {
            visasim::InstallFake(api, bench);
            return true;
        });
        session.SetLog([this](const AnsiString& t) { log.push_back(t.str()); });
        session.m_visa = true;
        session.m_maker = 2;
        session.m_resource = "USB0::1::INSTR";
        EXPECT_TRUE(session.Connect());
    }
    // Disconnect runs in the destructor's body, while the bench and the log that it may still
    // reach are alive.
    ~Link() { session.Disconnect(); }
    bool Block(const std::string& reply, std::vector<unsigned char>& block)
    {
        bench.SetReply(":WAV:DATA?", reply);
        // The reply is planted before the query goes out, and a failed write skips the read, so
        // false can mean either step.
        return session.WriteRaw(":WAV:DATA?") && ReadScopeBlock(session, block);
    }
    visasim::Bench bench;
    CScopeSession session;
    std::vector<std::string> log;
};

std::string Bytes(size_t n)
{
    std::string s;
    // The step 7 is odd, so the pattern runs through all 256 byte values before it repeats. The
    // second byte is 1*7+3 = 10, a line feed, so a reader that stops at line ends would lose data.
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(i * 7 + 3);
    return s;
}

}  // namespace scopeblock_test

TEST(ScopeBlock, ArrivesWholeInAnyReadSizeAndLeavesTheNextReplyClean)
{
    const std::string data = scopeblock_test::Bytes(1000);
    // The empty scenario sets no read size; the others make the bench deliver at most 100 bytes or
    // 1 byte at a time, so the header itself arrives in pieces.
    for (const char* chunk : {"", "chunk 100", "chunk 1"}) {
        scopeblock_test::Link link(chunk);
        std::vector<unsigned char> block;
        // Four stray bytes come before the "#". The 8 says that eight digits follow, and 00001000
        // makes 1000 bytes.
        ASSERT_TRUE(link.Block("junk#800001000" + data + "\n", block)) << chunk;
        EXPECT_EQ(std::string(block.begin(), block.end()), data) << chunk;
        EXPECT_EQ(link.log.back(), "Reading 1000 bytes");
        // The terminator was read with the block, not by the next query.
        ASSERT_TRUE(link.session.SendCommand("*OPT?", true));
        EXPECT_EQ(link.session.GetReadStr().str(), "next") << chunk;
    }
}

TEST(ScopeBlock, BadHeadersAreReadErrors)
{
    const char* const replies[] = {
        "#0",                 // indefinite length
        "#4ab12xxxx",         // length digits that are no number
        "#:1234567890",       // a digit count past 9
        "#51",                // the reply ends within the digits
    };
    for (const char* reply : replies) {
        // A new link for each reply keeps the remains of one bad reply, and its log, out of the
        // next case.
        scopeblock_test::Link link("");
        std::vector<unsigned char> block;
        EXPECT_FALSE(link.Block(reply, block)) << reply;
        EXPECT_TRUE(block.empty());
        EXPECT_EQ(link.log.back(), "Error reading from the device") << reply;
    }
    // No "#" within the first 100 bytes, though one comes later.
    scopeblock_test::Link link("");
    std::vector<unsigned char> block;
    // With 100 bytes in front, the "#" is the 101st byte and comes too late; with 99 it is the
    // 100th and is still found. The second read uses the same link, so what the failed one left
    // behind must not disturb it.
    EXPECT_FALSE(link.Block(std::string(100, 'x') + "#13abc\n", block));
    EXPECT_EQ(link.log.back(), "Error reading from the device");
    EXPECT_TRUE(link.Block(std::string(99, 'x') + "#13abc\n", block));
    EXPECT_EQ(std::string(block.begin(), block.end()), "abc");
}

TEST(ScopeBlock, LengthsPastTheLimitAreRefusedAndShortBlocksKeepWhatCame)
{
    int64_t length = 0;
    EXPECT_TRUE(ScopeBlockLength("999999999", 9, length));
    EXPECT_EQ(length, 999999999);
    // The value is 2^30 + 1, so it fails for its size and not for its digits. The empty text after
    // it has no number at all.
    EXPECT_FALSE(ScopeBlockLength("1073741825", 10, length));
    EXPECT_FALSE(ScopeBlockLength("", 0, length));
    // 999,999,999 bytes announced, ten sent: the ten, no time-out waited.
    scopeblock_test::Link link("");
    std::vector<unsigned char> block;
    ASSERT_TRUE(link.Block("#9999999999" + scopeblock_test::Bytes(10), block));
    EXPECT_EQ(block.size(), 10u);
    // The buffer has to grow with the bytes that arrive: reserving the announced length would take
    // nearly 1 GB for ten bytes.
    EXPECT_LT(block.capacity(), size_t(64) << 20);
}

TEST(ScopeBlock, ImageChunksEndAtTheReplysEndWhateverTheirLength)
{
    // An image has no length in front and no terminator, so its end is the end of the reply. The
    // sizes mix round ones, ones just beside them and a very short one.
    for (size_t size : {size_t(20000), size_t(19999), size_t(10001), size_t(3)}) {
        scopeblock_test::Link link("");
        const std::string image = scopeblock_test::Bytes(size);
        link.bench.SetReply("SCDP", image);
        std::vector<unsigned char> read;
        ASSERT_TRUE(link.session.WriteRaw("SCDP"));
        ASSERT_TRUE(ReadScopeImage(link.session, read)) << size;
        EXPECT_EQ(std::string(read.begin(), read.end()), image);
    }
    // A reply past the limit is refused and reported.
    scopeblock_test::Link link("");
    // One byte over the limit of 30000 given below, and the bytes already read must not be handed
    // out.
    link.bench.SetReply("SCDP", std::string(30001, 'z'));
    std::vector<unsigned char> read;
    ASSERT_TRUE(link.session.WriteRaw("SCDP"));
    EXPECT_FALSE(ReadScopeImage(link.session, read, 30000));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(link.log.back(), "Error reading from the device");
}
