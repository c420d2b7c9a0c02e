/*
 * Judges from a request's peer address and headers whether the link may serve it.
 * HTTPRefusalReason runs its checks in turn and returns the text of the first that fails; an
 * absent header is passed over, while a present one that does not read counts against the request.
 * Origin and Referer are cut down to host and port, and Host goes through the same split, so all
 * three are held against one list of own hosts. Nothing is kept between calls.
 */
#include "HTTPRefusal.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string RefusalLower(std::string text)
{
    // tolower is defined only for unsigned char values and EOF, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The host names by which this link's own pages are reached.
std::vector<std::string> RefusalOwnHosts(const std::string& address)
{
    std::vector<std::string> hosts{RefusalLower(address), "localhost", "127.0.0.1"};
    // URLs and Host headers write an IPv6 address in brackets, so "::1" has to be compared as
    // "[::1]".
    if (address.find(':') != std::string::npos)
        hosts.front() = "[" + RefusalLower(address) + "]";
    return hosts;
}

bool RefusalIsOwnHost(const std::string& host, const std::string& address)
{
    const std::vector<std::string> hosts = RefusalOwnHosts(address);
    return std::find(hosts.begin(), hosts.end(), RefusalLower(host)) != hosts.end();
}

// host[:port] split; the port is defaultPort without one, -1 when it does
// not read.
bool RefusalSplitHostPort(const std::string& text, int defaultPort, std::string& host, int& port)
{
    size_t colon = std::string::npos;
    // Brackets come first, because the colons inside them do not start a port. "[::1]:8080" gives
    // the host "[::1]", brackets kept, and port 8080.
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(0, close + 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                return false;
            colon = close + 1;
        }
    } else {
        colon = text.find(':');
        host = text.substr(0, colon);
    }
    if (host.empty())
        return false;
    if (colon == std::string::npos) {
        port = defaultPort;
        return true;
    }
    const std::string digits = text.substr(colon + 1);
    // The length limit keeps stoi within int. A value such as 99999 still reads; the callers'
    // comparison with the link's port rules it out.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return false;
    port = std::stoi(digits);
    return true;
}

// An origin or referer is this link's when it is http on one of its own
// hosts and its port; anything that does not read is another origin.
bool RefusalIsOwnOrigin(const std::string& url, const std::string& address, int port)
{
    const std::string prefix = "http://";
    // An https URL or the origin "null" ends here, as neither begins with the prefix.
    if (RefusalLower(url.substr(0, prefix.size())) != prefix)
        return false;
    std::string rest = url.substr(prefix.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // What stands before "@" in a URL is user information, not the host.
    if (rest.find('@') != std::string::npos)
        return false;
    std::string host;
    int urlPort = 0;
    return RefusalSplitHostPort(rest, 80, host, urlPort) && urlPort == port && RefusalIsOwnHost(host, address);
}

}  // namespace

bool IsLoopbackAddress(const std::string& address)
{
    if (RefusalLower(address) == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

std::string HTTPRefusalReason(const SHTTPRequestOrigin& request, const std::string& address, int port)
{
    // Peers are judged only when the link is bound to loopback; with another address a remote peer
    // goes on to the header checks.
    if (IsLoopbackAddress(address) && !IsLoopbackAddress(request.peer))
        return "peer " + request.peer + " is not on this machine";
    if (request.origin && !RefusalIsOwnOrigin(*request.origin, address, port))
        return "Origin " + *request.origin + " is another site";
    if (request.referer && !RefusalIsOwnOrigin(*request.referer, address, port))
        return "Referer " + *request.referer + " is another site";
    if (request.secFetchSite) {
        const std::string site = RefusalLower(*request.secFetchSite);
        // "same-site" is refused as well, because a page on another port of the same host counts
        // as the same site.
        if (site != "none" && site != "same-origin")
            return "Sec-Fetch-Site " + *request.secFetchSite;
    }
    if (request.host) {
        std::string host;
        int hostPort = 0;
        if (!RefusalSplitHostPort(*request.host, 80, host, hostPort) || hostPort != port || !RefusalIsOwnHost(host, address))
            return "Host " + *request.host + " is not this link's";
    }
    return {};
}
