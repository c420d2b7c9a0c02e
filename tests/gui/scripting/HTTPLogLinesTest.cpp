#include "HTTPLogLines.h"

#include <gtest/gtest.h>

#include <string>

TEST(HTTPLogLines, KeepsAtMostTheBoundOfLoggedLines)
{
    CHTTPLogLines log;
    for (int i = 1; i <= 10; ++i)
        log.Log("line " + std::to_string(i), 10);
    ASSERT_EQ(log.Lines().size(), 10u);
    EXPECT_EQ(log.Lines().front(), "line 1");
    log.Log("line 11", 10);
    ASSERT_EQ(log.Lines().size(), 10u);
    EXPECT_EQ(log.Lines().front(), "line 2");
    EXPECT_EQ(log.Lines().back(), "line 11");
}

TEST(HTTPLogLines, OwnLinesAreNotTrimmedButCountLater)
{
    CHTTPLogLines log;
    for (int i = 0; i < 5; ++i)
        log.Add("own");
    log.Log("request", 3);
    // Three or more kept: the first ones go until two are left.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Text(), "own\nown\nrequest");
    log.Log("one", 0);
    EXPECT_EQ(log.Text(), "one");
    log.Clear();
    EXPECT_EQ(log.Text(), "");
}
