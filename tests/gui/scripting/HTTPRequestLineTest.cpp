#include "HTTPRequestLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace http_request_line_test {

struct RouteCase {
    const char* target;
    THTTPRouteKind kind;
    const char* line;
};

}  // namespace http_request_line_test

TEST(HTTPRequestLine, RoutesEachKindOfTarget)
{
    using http_request_line_test::RouteCase;
    const RouteCase cases[] = {
        {"/", THTTPRouteKind::Version, ""},
        {"/any/path", THTTPRouteKind::Version, ""},
        {"/?a&b", THTTPRouteKind::TooMany, ""},
        {"/?a&", THTTPRouteKind::TooMany, ""},
        {"/?", THTTPRouteKind::Empty, ""},
        {"/?zq9_getinfo", THTTPRouteKind::Remote, "zq9_getinfo"},
        {"/?ZQ9_Open,a%20b.zq9", THTTPRouteKind::Remote, "ZQ9_Open,a b.zq9"},
        {"/?ZQ9", THTTPRouteKind::Script, "ZQ9"},
        {"/?cmd=tran", THTTPRouteKind::Script, "tran"},
        {"/?CMD=tran", THTTPRouteKind::Script, "tran"},
        {"/?=tran", THTTPRouteKind::Script, "tran"},
        {"/?tran", THTTPRouteKind::Script, "tran"},
        {"/?tran=", THTTPRouteKind::Script, "tran="},
        {"/?cmd=tran+10m", THTTPRouteKind::Script, "tran 10m"},
        {"/?cmd=tran%2010m", THTTPRouteKind::Script, "tran 10m"},
        {"/?R1.R=10", THTTPRouteKind::Script, "R1.R=10"},
        {"/?cmdx=1", THTTPRouteKind::Script, "cmdx=1"},
        {"/?cmd=ZQ9_GetInfo", THTTPRouteKind::Script, "ZQ9_GetInfo"},
        {"/?cmd=a%3Db", THTTPRouteKind::Script, "a=b"},
        // A "%" without two hex digits stays as it came.
        {"/?x%2", THTTPRouteKind::Script, "x%2"},
        {"/?x%zz", THTTPRouteKind::Script, "x%zz"},
        {"/?%26", THTTPRouteKind::Script, "&"},
    };
    for (const RouteCase& c : cases) {
        const SHTTPRoute route = RouteHTTPRequest(c.target);
        EXPECT_EQ(route.kind, c.kind) << c.target;
        EXPECT_EQ(route.line, c.line) << c.target;
    }
}

TEST(HTTPRequestLine, SplitsTheRawQuery)
{
    bool hasQuery = true;
    EXPECT_TRUE(HTTPQueryParameters("/x", hasQuery).empty());
    EXPECT_FALSE(hasQuery);
    EXPECT_EQ(HTTPQueryParameters("/?a+b&c%41&", hasQuery), (std::vector<std::string>{"a b", "cA", ""}));
    EXPECT_TRUE(hasQuery);
    // A second "?" is part of the query.
    EXPECT_EQ(HTTPQueryParameters("/?a?b", hasQuery), (std::vector<std::string>{"a?b"}));
}

TEST(HTTPRequestLine, VersionPage)
{
    EXPECT_EQ(HTTPVersionPage().rfind("ZQ9  Version 3.0.1.1, 12/16/2026<br>", 0), 0u) << HTTPVersionPage();
}
