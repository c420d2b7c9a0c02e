// Tables of numeric triples from a table text, a file or an attachment,
// and the two ways table texts split into items.

#include "Cmp.h"

#include "../TestUtil.h"
#include "CmpTestTypes.h"
#include "../xml/XmlTestUtil.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cmptest;

namespace {

// Returns the items in the bracketed form the tables below use. An empty list comes back as an
// empty string, which differs from one empty item, shown as [].
std::string split(const char* text, ETableSplit rule)
{
    TStringList items;
    // Starts the list non-empty, so each case also checks that the split replaces old items. If
    // they were kept, "1,2,3" would give [stale][1][2][3].
    items.Add("stale");
    SplitTableText(text, &items, rule);
    return bracketed(items);
}

std::vector<double> table_of(const CCmp& c)
{
    return c.m_table;
}

}  // namespace

TEST(CmpTableSplit, LibraryRuleSplitsAtCommasOnly)
{
    struct Case {
        const char* text;
        const char* items;
    };
    // Blanks, quotes and line ends are ordinary characters under this rule, so a comma inside
    // quotes still separates. A comma always has an item on both sides: "a," gives two items, the
    // second empty, while an empty text gives none.
    const Case cases[] = {
        {"1,2,3", "[1][2][3]"},
        {"1 2 3", "[1 2 3]"},
        {" 1 , 2 ", "[ 1 ][ 2 ]"},
        {"a,,b", "[a][][b]"},
        {"a,", "[a][]"},
        {"\"a,b\"", "[\"a][b\"]"},
        {"1\n2,3", "[1\n2][3]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, ETableSplit::commas), c.items) << c.text;
}

TEST(CmpTableSplit, ProgramRuleSplitsAtCommasBlanksAndLineEnds)
{
    struct Case {
        const char* text;
        const char* items;
    };
    // Blanks around a comma belong to that comma, so " 1 , 2 ,3 " gives three items, but two
    // commas still enclose an empty one. After a comma the end of the text counts as an empty
    // item, even behind a blank, whereas blanks alone give nothing. A doubled quote inside quotes
    // stands for one quote, and an open quote runs to the end of the text.
    const Case cases[] = {
        {"1,2,3", "[1][2][3]"},
        {"1 2 3", "[1][2][3]"},
        {" 1 , 2 ,3 ", "[1][2][3]"},
        {"1\r\n2\t3", "[1][2][3]"},
        {"1,,2", "[1][][2]"},
        {"1,", "[1][]"},
        {"1, ", "[1][]"},
        {"\"a b\",c", "[a b][c]"},
        {"\"a\"\"b\"", "[a\"b]"},
        {"\"open", "[open]"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, ETableSplit::commas_blanks_quotes), c.items) << c.text;
}

TEST(CmpTableSplit, BuildSelectsTheRule)
{
#ifdef ZQ9_PROGRAM_BUILD
    // The tests with blanks between numbers expect different tables under this same macro, so this
    // check shows directly when the constant and the macro disagree.
    EXPECT_EQ(kTableSplit, ETableSplit::commas_blanks_quotes);
#else
    EXPECT_EQ(kTableSplit, ETableSplit::commas);
#endif
}

TEST(CmpTable, FromTableText)
{
    struct Case {
        const char* text;
        const char* error;  // null: success
        std::vector<double> table;
    };
    // Fewer than three values make no row, hence "Table empty" for "1,2". The suffixes scale the
    // number: 1k is 1000 and 2m is 0.002. In "1,2,3, " the last item is a blank or empty,
    // depending on the rule, and neither is a number. Without the program build "1 2 3" is a
    // single item, so it falls short of a row.
    const Case cases[] = {
        {"1,2,3,4,5,6", nullptr, {1, 2, 3, 4, 5, 6}},
        {"1k,2m,-3", nullptr, {1000, 0.002, -3}},
        {"1,2", "Table empty", {}},
        {"", "Table empty", {}},
        {"1,x,3", "Table error", {}},
        {"1,,3", "Table error", {}},  // an empty item is no number
        {"1,2,3, ", "Table error", {}},
#ifdef ZQ9_PROGRAM_BUILD
        {"1 2 3", nullptr, {1, 2, 3}},
#else
        {"1 2 3", "Table empty", {}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTestCmp cmp(&type_F_S);
        cmp.m_name = "F1";
        cmp.m_table_param = c.text;
        CFakeSolver solver;
        const bool ok = cmp.CmpInitTable(&solver);
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            // Has to be an ASSERT, because the next line reads the first element.
            ASSERT_EQ(solver.errors.size(), 1u);
            EXPECT_EQ(solver.errors[0], std::string("F1 : ") + c.error);
        } else {
            EXPECT_TRUE(solver.errors.empty());
        }
        EXPECT_EQ(table_of(cmp), c.table);
        // Rows are counted in threes: six values give 2, and an empty table gives 0.
        EXPECT_EQ(cmp.m_table_rows, static_cast<int>(c.table.size() / 3));
    }
}

// Values after the last complete row are reported, not dropped, and no
// value is ever written beyond the rows.
TEST(CmpTable, IncompleteLastRowIsATableError)
{
    // One full row followed by one and by two surplus values, the two ways a row can be
    // incomplete.
    for (const char* text : {"1,2,3,4", "1,2,3,4,5"}) {
        CTestCmp cmp(&type_F_S);
        cmp.m_table_param = text;
        CFakeSolver solver;
        EXPECT_FALSE(cmp.CmpInitTable(&solver)) << text;
        ASSERT_EQ(solver.errors.size(), 1u);
        // The component has no name here, so the message begins with the separator.
        EXPECT_EQ(solver.errors[0], " : Table error");
        EXPECT_EQ(cmp.m_table_rows, 0);
    }
}

// A failed build leaves no partly filled table behind, also when a table
// from an earlier run was there.
TEST(CmpTable, FailureLeavesNoTable)
{
    CTestCmp cmp(&type_F_S);
    cmp.m_table_param = "1,2,3,4,5,6";
    ASSERT_TRUE(cmp.CmpInitTable(nullptr));
    ASSERT_EQ(cmp.m_table_rows, 2);
    // The first row and the value 1 are valid and the fifth item is not, so the failure comes
    // after a full row has already been read.
    cmp.m_table_param = "7,8,9,1,x,3";
    EXPECT_FALSE(cmp.CmpInitTable(nullptr));
    EXPECT_EQ(cmp.m_table_rows, 0);
    EXPECT_TRUE(cmp.m_table.empty());
    EXPECT_EQ(m_global_errstr, "Table error");  // without a solver
}

TEST(CmpTableFile, FromFiles)
{
    struct Case {
        const char* file;
        const char* error;
        std::vector<double> table;
    };
    // A file with only a header is found but has no rows, which is a different error from a name
    // the solver cannot resolve.
    const Case cases[] = {
        {"cmp_table_header.csv", nullptr, {10, 1, 0, 100, 0.5, -45}},
        {"cmp_table_numbers.csv", nullptr, {1, 2, 3, 4, 5, 6}},  // a numeric first line is data
        {"cmp_table_crlf.csv", nullptr, {1000, 2, 3, 4, 0.005, 6}},
        {"cmp_table_header_only.csv", "No file data", {}},
        {"missing.csv", "File not found", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CTestCmp cmp(&type_F_S);
        cmp.m_name = "F2";
        cmp.m_file_param = c.file;
        CFakeSolver solver;
        solver.folder = ZQ9_TEST_DATA;
        EXPECT_EQ(cmp.CmpInitFile(&solver), c.error == nullptr);
        if (c.error) {
            ASSERT_EQ(solver.errors.size(), 1u);
            EXPECT_EQ(solver.errors[0], std::string("F2 : ") + c.error);
        }
        EXPECT_EQ(table_of(cmp), c.table);
    }
}

TEST(CmpTableFile, FromAttachmentWithAnyLineEnd)
{
    // Two lines give two rows in every build, whatever ends the lines.
    for (const char* text : {"1,2,3\n4,5,6", "1,2,3\r\n4,5,6\r\n", "1,2,3\r4,5,6\r", "t,v,w\n1,2,3\n\n4,5,6\n"}) {
        CTestCmp cmp(&type_F_S);
        cmp.m_attachment = text;
        // The solver has no folder and could not resolve this name, so success proves that the
        // attachment is used in preference to the file.
        cmp.m_file_param = "ignored.csv";
        CFakeSolver solver;
        EXPECT_TRUE(cmp.CmpInitFile(&solver)) << text;
        EXPECT_EQ(table_of(cmp), (std::vector<double>{1, 2, 3, 4, 5, 6})) << text;
        EXPECT_EQ(cmp.m_table_rows, 2);
    }
}

TEST(CmpTableFile, HeaderRule)
{
    struct Case {
        const char* text;
        const char* error;
        std::vector<double> table;
    };
    // The first line is a header when one of its first three fields is not a number. Rows run
    // across line ends: "1,2" and "3,4,5,6" join to six values, which are two rows. In the last
    // case the line is kept as data, and its x then fails as a value.
    const Case cases[] = {
        {"f,mag,phase\n1,2,3", nullptr, {1, 2, 3}},
        {"1,2,phase\n1,2,3", nullptr, {1, 2, 3}},        // any of the first three fields
        {"1,2\n3,4,5,6", nullptr, {1, 2, 3, 4, 5, 6}},   // missing fields count as numbers
        {"1,2,3,x\n4,5,6", " : Table error", {}},        // the fourth is not looked at: data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTestCmp cmp(&type_F_S);
        cmp.m_attachment = c.text;
        CFakeSolver solver;
        EXPECT_EQ(cmp.CmpInitFile(&solver), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(solver.errors, (std::vector<std::string>{c.error}));
        }
        EXPECT_EQ(table_of(cmp), c.table);
    }
}

TEST(CmpTableFile, BlanksInsideALine)
{
    CTestCmp cmp(&type_F_S);
    cmp.m_attachment = "1 2 3\n4 5 6\n";
    CFakeSolver solver;
#ifdef ZQ9_PROGRAM_BUILD
    EXPECT_TRUE(cmp.CmpInitFile(&solver));
    EXPECT_EQ(cmp.m_table_rows, 2);
#else
    // One value per line: "1 2 3" reads as 123.
    EXPECT_FALSE(cmp.CmpInitFile(&solver));
    ASSERT_EQ(solver.errors.size(), 1u);
    // The two lines give 123 and 456, two values and so no complete row. Loading from a file or
    // attachment reports this as "No file data", where the table text says "Table empty".
    EXPECT_EQ(solver.errors[0], " : No file data");
#endif
}

TEST(CmpTableFile, Errors)
{
    {
        // Neither an attachment nor a file name is set, so there is nothing to ask the solver for.
        CTestCmp cmp(&type_F_S);
        cmp.m_name = "F3";
        CFakeSolver solver;
        EXPECT_FALSE(cmp.CmpInitFile(&solver));
        EXPECT_EQ(solver.errors, (std::vector<std::string>{"F3 : No file name"}));
    }
    {
        // The loader's own text.
        TempDir dir;
        CTestCmp cmp(&type_F_S);
        cmp.m_name = "F4";
        cmp.m_file_param = "t.csv";
        ASSERT_TRUE(write_bytes(dir.file("t.csv"), "1,2,3\n"));
        CFakeSolver solver;
        solver.folder = dir.path();
        // This first load must succeed, so that there is a row for the later failure to remove.
        ASSERT_TRUE(cmp.CmpInitFile(&solver));
        // The file has to go first, since mkdir fails while the name is taken.
        unlink(dir.file("t.csv").c_str());
        mkdir(dir.file("t.csv").c_str(), 0700);  // exists, cannot be read as a file
        EXPECT_FALSE(cmp.CmpInitFile(&solver));
        ASSERT_EQ(solver.errors.size(), 1u);
        // The wording is not fixed here: this line requires some text after the prefix, and the
        // next one requires the prefix at the start.
        EXPECT_NE(solver.errors[0], "F4 : ");
        EXPECT_EQ(solver.errors[0].rfind("F4 : ", 0), 0u);
        EXPECT_EQ(cmp.m_table_rows, 0);
    }
    {
        CTestCmp cmp(&type_F_S);
        cmp.m_attachment = "a,b,c\n";
        CFakeSolver solver;
        EXPECT_FALSE(cmp.CmpInitFile(&solver));
        EXPECT_EQ(solver.errors, (std::vector<std::string>{" : No file data"}));
    }
}
