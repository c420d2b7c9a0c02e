/*
 * Tests how a picture of the screen is fetched from each kind of instrument over a simulated
 * session. Shot sets up the bench and a session bound to it, Take runs one screenshot, and the
 * image, log and recorded writes are then compared. The cases cover the command sequence for each
 * maker, a picture that ends on a chunk boundary, and the ways a request can end without a
 * picture.
 */
#include "ScopeSession.h"
#include "ScopeShot.h"
#include "visa_sim/SimBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scopeshot_test {

struct Shot {
    // As the callbacks hold this, a Shot must not be copied or moved. The maker number selects the
    // commands the session side sends, while the profile and scenario decide how the bench
    // answers.
    Shot(int maker, const std::string& profile, const std::string& scenario = "")
    {
        bench.Load("resource USB0::1::INSTR " + profile + "\n" + scenario);
        session.SetBinder([this](VisaApi& api, std::string&) {
            visasim::InstallFake(api, bench);
            return true;
        });
        session.SetLog([this](const AnsiString& t) { log.push_back(t.str()); });
        session.m_visa = true;
        session.m_maker = maker;
        session.m_resource = "USB0::1::INSTR";
    }
    ScopeShotEnd Take(bool black) { return ReadScopeShot(session, black, image); }
    std::string Image() const { return std::string(image.begin(), image.end()); }
    visasim::Bench bench;
    CScopeSession session;
    std::vector<std::string> log;
    std::vector<unsigned char> image;
};

}  // namespace scopeshot_test

TEST(ScopeShot, EachMakerAsksForItsPictureAndReadsItWhole)
{
    const std::string png = visasim::Png(30, 20);
    // The expected writes are complete and in order, so an additional command fails the case too.
    // Maker 2 wraps the picture in a block with a length header, the others send the bare PNG
    // bytes.
    const struct {
        int maker;
        const char* profile;
        bool black;
        std::string reply;  // to the last command
        std::vector<std::string> writes;
    } cases[] = {
        {2, "keysight", false, visasim::Block(png), {":HARD:INKS ON", ":DISP:DATA? PNG,COL"}},
        {2, "keysight", true, visasim::Block(png), {":HARD:INKS OFF", ":DISP:DATA? PNG,COL"}},
        {3, "tektronix", true, png,
         {":SAVE:IMAGE:INKS 0", ":SAVE:IMAGE:FILEFORMAT PNG", ":SAVE:IMAGE \"e:\\\\temp.png\"", ":FILESYSTEM:DIR?",
          ":FILESYSTEM:READFILE \"e:\\\\temp.png\""}},
        {4, "tektronix5", false, png,
         {":HARDC:PALETTE INKS", ":HARDC:FILENAME \"c:\\\\temp.png\"", ":EXPORT:FORMAT PNG", ":HARDC START",
          ":FILESYSTEM:READFILE \"c:\\\\temp.png\""}},
        {4, "tektronix5", true, png,
         {":HARDC:PALETTE COLOR", ":HARDC:FILENAME \"c:\\\\temp.png\"", ":EXPORT:FORMAT PNG", ":HARDC START",
          ":FILESYSTEM:READFILE \"c:\\\\temp.png\""}},
        {5, "lecroy", true, png,
         {"HCSU DEV,PNG,FORMAT,LANDSCAPE,DEST,REMOTE,AREA,GRIDAREAONLY,BCKG,BLACK", "SCDP"}},
        {5, "lecroy", false, png,
         {"HCSU DEV,PNG,FORMAT,LANDSCAPE,DEST,REMOTE,AREA,GRIDAREAONLY,BCKG,WHITE", "SCDP"}},
    };
    for (const auto& c : cases) {
        // Only the maker 3 sequence asks for the directory, and it goes on to read the file
        // because temp.png is listed. For the others this reply is never used.
        scopeshot_test::Shot s(c.maker, c.profile, "reply :FILESYSTEM:DIR? => \"temp.png\"\\n\n");
        // The picture is tied to the last expected command, so it can arrive only if the sequence
        // gets that far.
        s.bench.SetReply(c.writes.back(), c.reply);
        ASSERT_EQ(s.Take(c.black), ScopeShotEnd::Image) << c.writes.front();
        EXPECT_EQ(s.bench.Writes(), c.writes);
        // The block's terminator follows the image; the picture is intact.
        EXPECT_EQ(s.Image().substr(0, png.size()), png) << c.writes.front();
        EXPECT_TRUE(s.bench.m_open.empty());
    }
}

TEST(ScopeShot, APictureOfExactlyTwiceTheChunkIsRead)
{
    // The picture is made exactly 20000 bytes long, so the data runs out just as a chunk is full.
    // The whole image is compared, which shows up a lost chunk as well as bytes added at the end.
    const std::string png = visasim::Png(40, 30, 20000);
    ASSERT_EQ(png.size(), 20000u);
    scopeshot_test::Shot s(5, "lecroy");
    s.bench.SetReply("SCDP", png);
    ASSERT_EQ(s.Take(false), ScopeShotEnd::Image);
    EXPECT_EQ(s.Image(), png);
}

TEST(ScopeShot, RefusalsAndInstrumentsWithoutARequest)
{
    {
        // The directory answer does not list temp.png, so the sequence stops there and the file is
        // never asked for.
        scopeshot_test::Shot s(3, "tektronix", "reply :FILESYSTEM:DIR? => \"\"\\n\n");
        EXPECT_EQ(s.Take(false), ScopeShotEnd::NoDrive);
        EXPECT_EQ(s.bench.Writes().back(), ":FILESYSTEM:DIR?");
        EXPECT_TRUE(s.bench.m_open.empty());
    }
    {
        // Maker 0 means no instrument is chosen: the call ends as Ok, with nothing sent and no
        // picture.
        scopeshot_test::Shot s(0, "keysight");
        EXPECT_EQ(s.Take(false), ScopeShotEnd::Ok);
        EXPECT_TRUE(s.bench.Writes().empty());
        EXPECT_EQ(s.log.back(), "OK");
    }
    {
        // Maker 1 has no screenshot request, which is a failure with its own message and without
        // any read.
        scopeshot_test::Shot s(1, "unknown");
        EXPECT_EQ(s.Take(false), ScopeShotEnd::Failed);
        EXPECT_EQ(s.bench.Reads(), 0);
        EXPECT_EQ(s.log.back(), "Screenshot not supported for this instrument");
    }
    // An error text where the block should start is no picture either.
    for (const char* header : {"#x12", "#", "#A", "ERR 12345"}) {
        // A block starts with "#", then a digit that says how many length digits follow. The four
        // headers break this with a letter, with nothing after the sign, with a letter again, and
        // with no sign at all. The image must stay empty each time.
        scopeshot_test::Shot s(2, "keysight");
        s.bench.SetReply(":DISP:DATA? PNG,COL", header);
        EXPECT_EQ(s.Take(false), ScopeShotEnd::Failed) << header;
        EXPECT_EQ(s.log.back(), "Error reading from the device") << header;
        EXPECT_TRUE(s.image.empty());
    }
}
