#include "HTTPPortText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

TEST(HTTPPortText, WholeNumbersFromOneTo65535)
{
    const struct {
        const char* text;
        int port;   // 0: refused
    } cases[] = {{"80", 80},     {" 8123 ", 8123}, {"1", 1},      {"65535", 65535}, {"00080", 80},
                 {"0", 0},       {"65536", 0},     {"65616", 0},  {"70000", 0},     {"abc", 0},
                 {"", 0},        {"  ", 0},        {"-80", 0},    {"+80", 0},       {"80x", 0},
                 {"8 0", 0},     {"1e3", 0},       {"0x50", 0},   {"99999999999999999999", 0}};
    for (const auto& c : cases) {
        int port = -7;
        EXPECT_EQ(ReadHTTPPort(c.text, port), c.port != 0) << c.text;
        EXPECT_EQ(port, c.port ? c.port : -7) << c.text;
    }
    EXPECT_STREQ(kHTTPPortRule, "Port must be a whole number from 1 to 65535");
}

TEST(HTTPPortText, ListenFailureLinesNameTheReason)
{
    const std::string inUse = "Address may be already in use";
    const std::string privileged = "Ports below 1024 need privileges on Linux; choose a port from 1024 on";
    const struct {
        int err;
        int port;
        std::vector<std::string> lines;
    } cases[] = {
        {EADDRINUSE, 8123, {"Cannot connect:", "Cannot listen on 127.0.0.1:8123: Address already in use", inUse}},
        {EACCES, 80, {"Cannot connect:", "Cannot listen on 127.0.0.1:80: Permission denied", privileged, inUse}},
        {EACCES, 1023, {"Cannot connect:", "Cannot listen on 127.0.0.1:1023: Permission denied", privileged, inUse}},
        {EACCES, 1024, {"Cannot connect:", "Cannot listen on 127.0.0.1:1024: Permission denied", inUse}},
        {EADDRNOTAVAIL, 8123,
         {"Cannot connect:", "Cannot listen on 127.0.0.1:8123: Cannot assign requested address", inUse}},
        {0, 8123, {"Cannot connect:", "Cannot listen on 127.0.0.1:8123: the address cannot be used", inUse}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTTPListenFailureLines("127.0.0.1", c.port, c.err), c.lines) << c.err << " " << c.port;
}
