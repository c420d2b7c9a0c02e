#include "HTTPRefusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace http_refusal_test {

struct RefusalCase {
    const char* header;   // "Origin", "Referer", "Sec-Fetch-Site" or "Host"
    const char* value;
    bool refused;
};

SHTTPRequestOrigin With(const RefusalCase& c)
{
    SHTTPRequestOrigin r;
    r.peer = "127.0.0.1";
    const std::string header = c.header;
    if (header == "Origin")
        r.origin = c.value;
    else if (header == "Referer")
        r.referer = c.value;
    else if (header == "Sec-Fetch-Site")
        r.secFetchSite = c.value;
    else
        r.host = c.value;
    return r;
}

}  // namespace http_refusal_test

TEST(HTTPRefusal, HeadersOfAnotherSiteAreRefused)
{
    using http_refusal_test::RefusalCase;
    const RefusalCase cases[] = {
        {"Origin", "http://127.0.0.1:8123", false},
        {"Origin", "http://localhost:8123", false},
        {"Origin", "HTTP://LocalHost:8123", false},
        {"Origin", "http://example.com", true},
        {"Origin", "http://127.0.0.1:8124", true},
        {"Origin", "http://127.0.0.1", true},
        {"Origin", "https://127.0.0.1:8123", true},
        {"Origin", "null", true},
        {"Origin", "", true},
        {"Referer", "http://127.0.0.1:8123/page?x", false},
        {"Referer", "http://localhost:8123/", false},
        {"Referer", "http://example.com/a", true},
        {"Referer", "http://127.0.0.1:8123@example.com/", true},
        {"Referer", "http://127.0.0.1.example.com:8123/", true},
        {"Referer", "http://127.0.0.1:99999/", true},
        {"Sec-Fetch-Site", "none", false},
        {"Sec-Fetch-Site", "same-origin", false},
        {"Sec-Fetch-Site", "cross-site", true},
        {"Sec-Fetch-Site", "same-site", true},
        {"Host", "127.0.0.1:8123", false},
        {"Host", "localhost:8123", false},
        {"Host", "evil.example:8123", true},
        {"Host", "127.0.0.1", true},
        {"Host", "127.0.0.1:80", true},
        {"Host", "127.0.0.1:8123x", true},
        {"Host", "", true},
    };
    for (const RefusalCase& c : cases) {
        const std::string reason = HTTPRefusalReason(http_refusal_test::With(c), "127.0.0.1", 8123);
        EXPECT_EQ(!reason.empty(), c.refused) << c.header << ": " << c.value << " -> " << reason;
        if (c.refused) {
            EXPECT_NE(reason.find(c.header), std::string::npos) << reason;
        }
    }
}

TEST(HTTPRefusal, PortEightyMayBeLeftOut)
{
    SHTTPRequestOrigin r;
    r.peer = "127.0.0.1";
    r.host = "localhost";
    r.origin = "http://127.0.0.1";
    EXPECT_EQ(HTTPRefusalReason(r, "127.0.0.1", 80), "");
    r.host = "localhost:80";
    EXPECT_EQ(HTTPRefusalReason(r, "127.0.0.1", 80), "");
}

TEST(HTTPRefusal, ScriptedClientsPass)
{
    SHTTPRequestOrigin r;
    r.peer = "127.0.0.1";
    EXPECT_EQ(HTTPRefusalReason(r, "127.0.0.1", 8123), "");
    // Another bound address is one of the link's own names.
    r.peer = "192.168.1.7";
    r.host = "192.168.1.5:8123";
    EXPECT_EQ(HTTPRefusalReason(r, "192.168.1.5", 8123), "");
    r.host = "[::1]:8123";
    r.peer = "::1";
    EXPECT_EQ(HTTPRefusalReason(r, "::1", 8123), "");
}

TEST(HTTPRefusal, PeersOfOtherMachinesWhileOnLoopback)
{
    const struct {
        const char* peer;
        bool refused;
    } cases[] = {{"127.0.0.1", false}, {"127.8.9.1", false}, {"::1", false}, {"::ffff:127.0.0.1", false},
                 {"192.168.1.7", true}, {"::ffff:10.0.0.1", true}, {"fe80::1", true}, {"", true}};
    for (const auto& c : cases) {
        SHTTPRequestOrigin r;
        r.peer = c.peer;
        EXPECT_EQ(!HTTPRefusalReason(r, "127.0.0.1", 8123).empty(), c.refused) << c.peer;
    }
    SHTTPRequestOrigin r;
    r.peer = "192.168.1.7";
    EXPECT_EQ(HTTPRefusalReason(r, "0.0.0.0", 8123), "");
}
