/*
 * Checks the way from lines of text to traces: AnalyseTableLines splits the lines, ApplyTableTexts
 * turns dialog texts into STableSettings, and ImportTableTraces or CTablePreview use both. Columns
 * and rows in the settings count from 1; a time column or header row of 0 means that times or
 * names are generated, and a count of -1 means all. Run carries out one import and compares names
 * and points, while the later tests cover the settings, the preview and the cutting of clipboard
 * text.
 */
#include "ImportTestSink.h"
#include "TableImport.h"
#include "TableLines.h"
#include "TablePreview.h"
#include "TableSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tableimport_test {

using Points = std::vector<std::pair<double, double>>;

struct Expected {
    std::string name;
    Points points;
};

// One import and its outcome. The function in set changes only the settings it names, the rest
// keep their defaults; it may be null, which Run tests first because calling an empty
// std::function throws.
struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(STableSettings&)> set;
    std::vector<Expected> traces;
};

void Run(const Case& c, importtest::StoreSink& sink)
{
    const TStringList lines = importtest::LinesOf(c.lines);
    const STableLines table = AnalyseTableLines(lines);
    STableSettings settings;
    if (c.set)
        c.set(settings);
    // The sink may already hold traces from an earlier Run, so the new ones are found by their
    // offset from this count.
    const int before = sink.Count();
    const int made = ImportTableTraces(table, settings, sink);
    // A failed ASSERT leaves only Run, not the calling test, which goes on with its next case. It
    // also keeps the loop below from indexing past the expected traces.
    ASSERT_EQ(made, static_cast<int>(c.traces.size())) << c.what;
    ASSERT_EQ(sink.Count() - before, made) << c.what;
    for (int i = 0; i < made; ++i) {
        EXPECT_EQ(sink.At(before + i)->m_name.str(), c.traces[static_cast<size_t>(i)].name) << c.what;
        EXPECT_FALSE(sink.At(before + i)->m_new) << c.what;
        const Points got = sink.Points(before + i);
        const Points& want = c.traces[static_cast<size_t>(i)].points;
        ASSERT_EQ(got.size(), want.size()) << c.what << " trace " << i;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, want[k].first, 1e-12) << c.what << " point " << k;
            EXPECT_NEAR(got[k].second, want[k].second, 1e-12) << c.what << " point " << k;
        }
    }
}

const std::vector<std::string> kSmall = {"time,a,b", "0,1,2", "1e-3,3,4"};

}  // namespace tableimport_test

TEST(TableImport, EdgeCasesGiveTheirTraces)
{
    using tableimport_test::Case;
    // Rows that give no point still count. With an added time of step 0.5, the empty line uses up
    // 0.5, so the points lie at 0, 1 and 1.5. With a row count of 3, the text line "t,a" is the
    // second of the three, so "3,6" is no longer read. A text data cell drops the point from its
    // own trace only. A first column past the end or a column count of zero still makes one trace,
    // without points. Quoted header names are trimmed, unquoted ones keep their blanks.
    const Case cases[] = {
        {"defaults", tableimport_test::kSmall, nullptr,
         {{"a", {{0, 1}, {0.001, 3}}}, {"b", {{0, 2}, {0.001, 4}}}}},
        {"add header", tableimport_test::kSmall,
         [](STableSettings& s) { s.headerRow = 0; s.firstRow = 2; },
         {{"trace1", {{0, 1}, {0.001, 3}}}, {"trace2", {{0, 2}, {0.001, 4}}}}},
        {"add time, empty line still advances", {"h,v", "5,1", "", "7,3", "8,4"},
         [](STableSettings& s) { s.timeColumn = 0; s.timeStep = 0.5; s.firstColumn = 2; },
         {{"v", {{0, 1}, {1, 3}, {1.5, 4}}}}},
        {"blank separated counts one column", {"t a b", "0 1 2", "1 3 4"}, nullptr, {{"trace1", {{0, 1}, {1, 3}}}}},
        {"quoted header", {"t,\" my v \", plain", "0,1,2"}, nullptr, {{"my v", {{0, 1}}}, {" plain", {{0, 2}}}}},
        {"text time cell is skipped but counted", {"t,a", "0,1", "t,a", "2,5", "3,6"},
         [](STableSettings& s) { s.rowCount = 3; }, {{"a", {{0, 1}, {2, 5}}}}},
        {"first column beyond the widest line", tableimport_test::kSmall,
         [](STableSettings& s) { s.firstColumn = 9; }, {{"trace1", {}}}},
        {"zero columns", tableimport_test::kSmall, [](STableSettings& s) { s.columnCount = 0; }, {{"a", {}}}},
        {"text data cell gives no point", {"t,a,b", "0,x,2", "1,3,y"}, nullptr,
         {{"a", {{1, 3}}}, {"b", {{0, 2}}}}},
        {"first row and count", {"t,a", "0,1", "1,2", "2,3", "3,4"},
         [](STableSettings& s) { s.firstRow = 3; s.rowCount = 2; }, {{"a", {{1, 2}, {2, 3}}}}},
        {"a cell with a unit after the number", {"t,a", "1e-3s,2V"}, nullptr, {{"a", {{0.001, 2}}}}},
    };
    for (const Case& c : cases) {
        // A new sink for each case, since names already in the store would make the importer
        // number the next ones.
        importtest::StoreSink sink(true);
        tableimport_test::Run(c, sink);
    }
}

TEST(TableImport, TheSameFileAgainGetsNumberedNames)
{
    // One sink serves all three runs and their order matters, because each number depends on the
    // names stored before.
    importtest::StoreSink sink(true);
    const tableimport_test::Case first{"first", tableimport_test::kSmall, nullptr,
                                       {{"a", {{0, 1}, {0.001, 3}}}, {"b", {{0, 2}, {0.001, 4}}}}};
    tableimport_test::Run(first, sink);
    const tableimport_test::Case again{"again", tableimport_test::kSmall, nullptr,
                                       {{"a(2)", {{0, 1}, {0.001, 3}}}, {"b(2)", {{0, 2}, {0.001, 4}}}}};
    tableimport_test::Run(again, sink);
    // "A" becomes "A(3)" after "a" and "a(2)": names are compared without regard to case but keep
    // their own spelling. A header without data rows still makes a trace.
    const tableimport_test::Case third{"third", {"t,A"}, nullptr, {{"A(3)", {}}}};
    tableimport_test::Run(third, sink);
}

TEST(TableSettings, ApplyCorrectsWhatIsOutOfRange)
{
    struct Case {
        STableTexts texts;
        STableSettings want;
    };
    auto texts = [](const char* time, const char* step, const char* fc, const char* cc, const char* hr,
                    const char* fr, const char* rc) {
        // Filled by position, and the fields take the same kind of text, so a changed field order
        // would still compile and mix up the cases.
        return STableTexts{time, step, fc, cc, hr, fr, rc};
    };
    // The fallback depends on the field. A negative count becomes -1 (all), an unreadable one 1,
    // and 0 stays 0. A header row below 0 becomes 0, an unreadable one 1. A bad first column or
    // first row becomes 2. The step must be above zero and may carry a prefix, "2m" being 0.002.
    // It is taken only with "Add time": for time "-1" the column becomes 0, yet the typed 5 is
    // ignored and 0.001 stays.
    const Case cases[] = {
        {texts("1", "x", "2", "All", "1", "2", "All"), {1, 0.001, 2, -1, 1, 2, -1}},
        {texts("Add time", "0.5", "3", "4", "Add header", "1", "10"), {0, 0.5, 3, 4, 0, 1, 10}},
        {texts("Add time", "0", "0", "-3", "0", "0", "-1"), {0, 0.001, 2, -1, 0, 2, -1}},
        {texts("Add time", "-2", "x", "0", "-4", "y", "0"), {0, 0.001, 2, 0, 0, 2, 0}},
        {texts("Add time", "2m", "1", "z", "q", "3", "w"), {0, 0.002, 1, 1, 1, 3, 1}},
        {texts("-1", "5", "1", "1", "2", "2", "2"), {0, 0.001, 1, 1, 2, 2, 2}},
        {texts("abc", "5", "1", "1", "2", "2", "2"), {1, 0.001, 1, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        STableSettings s;
        ApplyTableTexts(c.texts, s);
        EXPECT_EQ(s.timeColumn, c.want.timeColumn) << c.texts.timeColumn.str();
        EXPECT_DOUBLE_EQ(s.timeStep, c.want.timeStep) << c.texts.timeStep.str();
        EXPECT_EQ(s.firstColumn, c.want.firstColumn) << c.texts.firstColumn.str();
        EXPECT_EQ(s.columnCount, c.want.columnCount) << c.texts.columnCount.str();
        EXPECT_EQ(s.headerRow, c.want.headerRow) << c.texts.headerRow.str();
        EXPECT_EQ(s.firstRow, c.want.firstRow) << c.texts.firstRow.str();
        EXPECT_EQ(s.rowCount, c.want.rowCount) << c.texts.rowCount.str();
    }
    // A step that does not read keeps the step it had.
    STableSettings kept;
    // Differs from the 0.001 of new settings, so a reset to the default would show.
    kept.timeStep = 0.25;
    ApplyTableTexts(texts("Add time", "nonsense", "2", "All", "1", "2", "All"), kept);
    EXPECT_DOUBLE_EQ(kept.timeStep, 0.25);
    // The way back from settings to texts: the special values 0 and -1 must appear as the words
    // that ApplyTableTexts understands.
    const STableTexts shown = TableTextsOf(STableSettings{0, 0.001, 2, -1, 0, 2, -1});
    EXPECT_EQ(shown.timeColumn.str(), "Add time");
    EXPECT_EQ(shown.timeStep.str(), "1e-3");
    EXPECT_EQ(shown.columnCount.str(), "All");
    EXPECT_EQ(shown.headerRow.str(), "Add header");
}

TEST(TablePreview, ShowsNamesTimesAndAtMost199Rows)
{
    const TStringList small = importtest::LinesOf(tableimport_test::kSmall);
    const STableLines table = AnalyseTableLines(small);
    EXPECT_EQ(TableInfoText(table).str(), "There are  3  columns and  3  rows in the file.");
    const CTablePreview preview(table, STableSettings{});
    // Cell takes the column first, then the row. Row 0 holds the names, so three rows are one
    // header and two data rows.
    EXPECT_EQ(preview.ColumnCount(), 3);
    EXPECT_EQ(preview.RowCount(), 3);
    EXPECT_EQ(preview.Cell(0, 0).str(), "time");
    EXPECT_EQ(preview.Cell(2, 0).str(), "b");
    EXPECT_EQ(preview.Cell(0, 2).str(), "1e-3");
    EXPECT_EQ(preview.Cell(2, 2).str(), "4");

    STableSettings addTime;
    addTime.timeColumn = 0;
    addTime.timeStep = 0.5;
    addTime.headerRow = 0;
    // The generated time takes column 0 and pushes the data to column 1. Data row n shows (n - 1)
    // * 0.5, formatted with an engineering exponent, hence "500e-3" in row 2.
    const CTablePreview generated(table, addTime);
    EXPECT_EQ(generated.Cell(0, 0).str(), "time(s)");
    EXPECT_EQ(generated.Cell(1, 0).str(), "trace1");
    EXPECT_EQ(generated.Cell(0, 1).str(), "0");
    EXPECT_EQ(generated.Cell(0, 2).str(), "500e-3");

    std::vector<std::string> texts = {"t,v"};
    for (int i = 0; i < 500; ++i)
        texts.push_back(std::to_string(i) + "," + std::to_string(2 * i));
    const TStringList many = importtest::LinesOf(texts);
    const STableLines big = AnalyseTableLines(many);
    const CTablePreview cut(big, STableSettings{});
    // 201 rows are the names, 199 data rows and the "...more..." row. Data row 199 comes from i =
    // 198, so its value is 396.
    EXPECT_EQ(cut.RowCount(), 201);
    EXPECT_TRUE(cut.More());
    EXPECT_EQ(cut.Cell(1, 199).str(), "396");
    EXPECT_EQ(cut.Cell(0, 200).str(), "...more...");
    EXPECT_EQ(cut.Cell(1, 200).str(), "");
    importtest::StoreSink sink(true);
    ASSERT_EQ(ImportTableTraces(big, STableSettings{}, sink), 1);
    // The limit belongs to the preview alone; the import of the same table takes all 500 rows.
    EXPECT_EQ(sink.Points(0).size(), 500u);

    // A short line gives an empty preview row when it has no time cell.
    const TStringList shortLines = importtest::LinesOf({"t,a,b", "5", "", "1,2"});
    const STableLines shortTable = AnalyseTableLines(shortLines);
    STableSettings third;
    // Only the header line reaches column 3. The line "1,2" has a value in column 2, but without a
    // time cell its whole preview row stays empty.
    third.timeColumn = 3;
    const CTablePreview blank(shortTable, third);
    EXPECT_EQ(blank.Cell(0, 0).str(), "b");
    EXPECT_EQ(blank.Cell(0, 1).str(), "");
    EXPECT_EQ(blank.Cell(1, 3).str(), "");
}

TEST(TableLines, ClipboardTextLosesTabsAndEmptyLines)
{
    TStringList lines;
    // Mixes "\r\n", "\n" and a final "\r" as line ends. Tabs become commas, and empty lines vanish
    // here, whereas AnalyseTableLines keeps them as rows.
    CutClipboardLines("t\ta\r\n\r\n0\t1\n\n1\t2\r", lines);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Strings[0].str(), "t,a");
    EXPECT_EQ(lines.Strings[1].str(), "0,1");
    EXPECT_EQ(lines.Strings[2].str(), "1,2");
    TStringList none;
    CutClipboardLines("\r\n\n", none);
    EXPECT_EQ(none.Count(), 0);
    TStringList last;
    // Text without a line end at its close must still give its last line.
    CutClipboardLines("x,y", last);
    EXPECT_EQ(last.Count(), 1);
}
