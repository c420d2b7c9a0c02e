#pragma once
// What one GET request of the HTTP link asks for, read from its raw
// request target so that "tran" and "tran=" stay apart and two
// parameters stay two.

#include <string>
#include <vector>

// The query's parameters: the target after the first "?", split at "&",
// each percent-decoded with "+" as a blank. No "?" gives none; "?" alone
// gives one empty parameter. A "%" not followed by two hex digits is kept.
std::vector<std::string> HTTPQueryParameters(const std::string& target, bool& hasQuery);

enum class THTTPRouteKind { Version, TooMany, Empty, Remote, Script };

struct SHTTPRoute {
    THTTPRouteKind kind = THTTPRouteKind::Version;
    // The line for a remote or script command.
    std::string line;
};

// A request without a query is the version page, two parameters or more
// too many, an empty one an empty command; a parameter beginning with
// "ZQ9_" in any case is a remote command. Otherwise a script command
// line: "cmd=" in any case and a leading "=" are taken off, any other
// name stays part of the line (R1=10 is an assignment).
SHTTPRoute RouteHTTPRequest(const std::string& target);

// The page a request without a query gets.
std::string HTTPVersionPage();
