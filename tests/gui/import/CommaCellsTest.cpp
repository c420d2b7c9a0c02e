/*
 * Checks how SplitCommaCells cuts a line into cells, comparing them as plain strings.
 */
#include "CommaCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace commacells_test {

struct Case {
    const char* line;
    std::vector<std::string> cells;
};

std::vector<std::string> Cells(const char* line)
{
    std::vector<AnsiString> cells;
    SplitCommaCells(AnsiString(line), cells);
    std::vector<std::string> out;
    for (const AnsiString& c : cells)
        out.push_back(c.str());
    return out;
}

}  // namespace commacells_test

TEST(CommaCells, SplitsByTheCommaTextRule)
{
    using commacells_test::Case;
    // Blanks and control characters separate cells as commas do, but a run of them makes no empty
    // cells. A doubled quote inside quotes stands for one, an unclosed quote runs to the line's
    // end, and an empty line has no cells.
    const Case cases[] = {
        {"a, b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        {"\"x y\",1", {"x y", "1"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"1,,2", {"1", "", "2"}},
        {"1,", {"1", ""}},
        {"   7,8", {"7", "8"}},
        {"\x01\x02 9", {"9"}},
        {"", {}},
        {"1 , 2", {"1", "2"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commacells_test::Cells(c.line), c.cells) << c.line;
}
