/*
 * Turns the raw target of a request into a route: the kind of answer it asks for and, for a
 * command, its line. The query is split at "&" before each piece is decoded, so an encoded %26
 * stays inside its parameter. RouteHTTPRequest then sorts the request by the number of parameters
 * and by how the first one begins.
 */
#include "HTTPRequestLine.h"

#include "Version.h"
#include "globalsCipher.h"

#include <cctype>

namespace {

std::string HttpPercentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        // Both digits have to lie inside the text, so a "%4" at the end stays as it is.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hex_to_char(static_cast<unsigned char>(text[i + 1]));
            const int lo = hex_to_char(static_cast<unsigned char>(text[i + 2]));
            // A result of 16 or more is taken as no hex digit. "%41" gives 4 * 16 + 1 = 65, the
            // letter A; i then skips the digits and the loop steps over the "%".
            if (hi < 16 && lo < 16) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool HttpStartsNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

std::vector<std::string> HTTPQueryParameters(const std::string& target, bool& hasQuery)
{
    std::vector<std::string> params;
    const size_t q = target.find('?');
    hasQuery = q != std::string::npos;
    if (!hasQuery)
        return params;
    const std::string query = target.substr(q + 1);
    size_t start = 0;
    while (true) {
        // What follows the last "&" is a parameter even when empty, so "a&" gives two and is
        // routed as too many.
        const size_t amp = query.find('&', start);
        params.push_back(HttpPercentDecoded(query.substr(start, amp == std::string::npos ? std::string::npos : amp - start)));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return params;
}

SHTTPRoute RouteHTTPRequest(const std::string& target)
{
    bool hasQuery = false;
    const std::vector<std::string> params = HTTPQueryParameters(target, hasQuery);
    SHTTPRoute route;
    if (!hasQuery)
        return route;
    if (params.size() > 1) {
        route.kind = THTTPRouteKind::TooMany;
        return route;
    }
    // A query gives at least one parameter, so front() is valid here.
    const std::string& line = params.front();
    if (line.empty()) {
        route.kind = THTTPRouteKind::Empty;
        return route;
    }
    // Tested before the "=" rules, so a remote line keeps its text unchanged.
    if (HttpStartsNoCase(line, "ZQ9_")) {
        route.kind = THTTPRouteKind::Remote;
        route.line = line;
        return route;
    }
    route.kind = THTTPRouteKind::Script;
    // Only the first "=" counts: "cmd=R1=10" leaves "R1=10" and "=tran" leaves "tran", while
    // "tran=" keeps its sign.
    const size_t eq = line.find('=');
    if (eq == 3 && HttpStartsNoCase(line, "cmd"))
        route.line = line.substr(eq + 1);
    else if (eq == 0)
        route.line = line.substr(1);
    else
        route.line = line;
    return route;
}

std::string HTTPVersionPage()
{
    return "ZQ9  Version " + std::to_string(kZq9Version) + "." + std::to_string(kZq9Revision) + "." +
           std::to_string(kZq9Core) + "." + std::to_string(kZq9Build) + ", " + kZq9Date +
           "<br>Copyright (C) the ZQ9 authors.";
}
