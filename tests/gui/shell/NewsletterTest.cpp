/*
 * Runs the newsletter subscription against a small server on the loopback address and checks which
 * request arrives, and that a blank service or address sends none. The count of requests sent runs
 * on through the program, so a check compares it with the value taken just before the call.
 */
#include "Newsletter.h"

#include "HttpClient.h"
#include "LoopbackServer.h"
#include "globalsCipher.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The key is a fixed text and the address, turned into hex together, so characters such as & or #
// cannot break the query. The expected address is the trimmed one.
QByteArray KeyTarget(const char* prefix, const char* email)
{
    return QByteArray(prefix) + "/subscribe?key=" + str_to_hex(AnsiString("1 3.0.1.1 ") + email).c_str();
}

TEST(Newsletter, AnAddressSendsOneGetWithTheScrambledKey)
{
    guitest::LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    const AnsiString base = server.Base().toStdString();
    struct Case {
        AnsiString service;
        const char* email;
        QByteArray target;
    };
    const Case cases[] = {
        {base, "ann@example.org", KeyTarget("", "ann@example.org")},
        {base + "/", "ann@example.org", KeyTarget("", "ann@example.org")},
        {" " + base + "//", "  bob+news@example.org\t", KeyTarget("", "bob+news@example.org")},
        {base + "/news/", "a&b=c?#d%20@x", KeyTarget("/news", "a&b=c?#d%20@x")},
        {base, "J\xc3\xbcrgen@example.org", KeyTarget("", "J\xc3\xbcrgen@example.org")},
    };
    // The server keeps the targets of earlier cases, so the wait is for the running total and
    // back() is the newest.
    size_t received = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service.str() + " " + c.email);
        const int before = ui::HttpRequestsSent();
        SendSubscribeRequest(c.service, c.email);
        EXPECT_EQ(ui::HttpRequestsSent(), before + 1);
        ++received;
        ASSERT_TRUE(QTest::qWaitFor([&]() { return server.Targets().size() == received; }));
        EXPECT_EQ(server.Targets().back().toStdString(), c.target.toStdString());
    }
    // A reply still in flight at the end would leave the network's objects behind.
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::HttpRequestsOpen() == 0; }));
}

// A service of a lone slash counts as none, just like blanks.
TEST(Newsletter, NothingIsSentWithoutServiceOrAddress)
{
    const struct {
        const char* service;
        const char* email;
    } cases[] = {
        {"http://127.0.0.1:1", ""},
        {"http://127.0.0.1:1", " \t "},
        {"", "ann@example.org"},
        {"  ", "ann@example.org"},
        {"/", "ann@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.service) + "|" + c.email);
        const int before = ui::HttpRequestsSent();
        SendSubscribeRequest(c.service, c.email);
        EXPECT_EQ(ui::HttpRequestsSent(), before);
    }
}

}  // namespace
