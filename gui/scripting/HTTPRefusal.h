#pragma once
// Why the HTTP link refuses a request before anything runs: a web page of
// another origin (Origin, Referer, Sec-Fetch-Site), a name that is not
// this link's (DNS rebinding, Host) or a peer on another machine while the
// link listens on loopback. Scripted clients send none of the first three.

#include <optional>
#include <string>

struct SHTTPRequestOrigin {
    std::optional<std::string> origin;
    std::optional<std::string> referer;
    std::optional<std::string> secFetchSite;
    std::optional<std::string> host;
    // The client's address as the socket gives it.
    std::string peer;
};

// True for 127.0.0.0/8, ::1 and their IPv4-mapped forms, and "localhost".
bool IsLoopbackAddress(const std::string& address);

// Empty when the request may be served by the link bound to address and
// port, else the reason for its refusal.
std::string HTTPRefusalReason(const SHTTPRequestOrigin& request, const std::string& address, int port);
