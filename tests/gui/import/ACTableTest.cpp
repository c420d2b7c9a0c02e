/*
 * Checks how comma separated text with a frequency column becomes AC traces, and how the preview
 * table shows the same text. An import run takes the lines and an SACChoice into a CACPreview,
 * then hands all three to ImportACTable, which fills a StoreSink. The choice has to be set before
 * the preview is built from it, and the import gets the same lines as its preview. Errors come
 * back in the result, beside the traces already stored.
 */
#include "ACTable.h"
#include "ImportTestSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace actable_test {

// mags and phases run in step, one entry per point; where the text has no phase column the
// expected phases are 0.
struct Trace {
    std::string name;
    std::vector<double> mags;
    std::vector<double> phases;
};

struct Case {
    const char* what;
    std::vector<std::string> lines;
    // Null keeps the default choice, which reads magnitudes as dB.
    std::function<void(SACChoice&)> set;
    std::vector<Trace> traces;
    // An error does not exclude traces: points read before the faulty line stay in the sink.
    std::string error;
    const char* file = "";
};

const std::vector<std::string> kBode = {"f,V,phase", "10,-3,-45", "100,-6,-90"};

}  // namespace actable_test

TEST(ACTableImport, EdgeCasesGiveTheirTraces)
{
    using actable_test::Case;
    const Case cases[] = {
        {"dB", actable_test::kBode, nullptr, {{"V", {0.70795, 0.50119}, {-45, -90}}}, ""},
        {"linear", actable_test::kBode, [](SACChoice& c) { c.dB = false; }, {{"V", {-3, -6}, {-45, -90}}}, ""},
        {"two magnitudes", {"f,A,B", "1,2,3"}, [](SACChoice& c) { c.dB = false; },
         {{"A", {2}, {0}}, {"B", {3}, {0}}}, ""},
        {"insert header", {"1,2,3,4", "2,5,6,7"}, [](SACChoice& c) { c.dB = false; c.insertHeader = true; },
         {{"trace1", {2, 5}, {0, 0}}, {"trace2", {3, 6}, {0, 0}}, {"trace3", {4, 7}, {0, 0}}}, ""},
        {"comments before the header", {"; made by hand", "", "title", "f,V", "1,2"},
         [](SACChoice& c) { c.dB = false; }, {{"V", {2}, {0}}}, ""},
        {"an empty line ends the points", {"f,V", "1,2", "", "3,4"}, [](SACChoice& c) { c.dB = false; },
         {{"V", {2}, {0}}}, ""},
        {"a missing phase stops there", {"f,V,phase", "1,2,10", "3,4", "5,6,7"}, [](SACChoice& c) { c.dB = false; },
         {{"V", {2}, {10}}}, "Missing phase in line 3"},
        {"text frequency adds nothing", {"f,V", "1,2", "x,9", "3,4"}, [](SACChoice& c) { c.dB = false; },
         {{"V", {2, 4}, {0, 0}}}, ""},
        {"empty header cell takes the file's name", {"f,,phase", "1,2,3"}, [](SACChoice& c) { c.dB = false; },
         {{"bode", {2}, {3}}}, "", "/data/run/bode.csv"},
        {"phase first is ignored", {"f,phase,V", "1,2,3"}, [](SACChoice& c) { c.dB = false; },
         {{"V", {2}, {0}}}, ""},
        {"skip columns", {"x,f,V", "0,1,2"}, [](SACChoice& c) { c.dB = false; c.skipColumns = true; c.skipColumnsText = "1"; },
         {{"V", {2}, {0}}}, ""},
        {"no header line", {"f"}, [](SACChoice& c) { c.skipRows = true; c.skipRowsText = "0"; }, {}, "No header line"},
        {"missing magnitude", {"f,A,B", "1,2"}, nullptr, {{"A", {1.2589254117941673}, {0}}, {"B", {1}, {0}}}, ""},
    };
    for (const Case& c : cases) {
        const TStringList lines = importtest::LinesOf(c.lines);
        SACChoice choice;
        if (c.set)
            c.set(choice);
        const CACPreview preview(lines, choice);
        importtest::StoreSink sink(false);
        const SACImport result = ImportACTable(lines, preview, choice, c.file, sink);
        EXPECT_EQ(result.error.str(), c.error) << c.what;
        // Ends the test here, since a surplus trace would index past the expected ones below.
        ASSERT_EQ(sink.Count(), static_cast<int>(c.traces.size())) << c.what;
        for (int i = 0; i < sink.Count(); ++i) {
            const actable_test::Trace& want = c.traces[static_cast<size_t>(i)];
            EXPECT_EQ(sink.At(i)->m_name.str(), want.name) << c.what;
            const auto points = sink.Points(i);
            const auto phases = sink.Phases(i);
            ASSERT_EQ(points.size(), want.mags.size()) << c.what;
            for (size_t k = 0; k < points.size(); ++k) {
                // The expected dB results are rounded to five decimals, hence the wider tolerance;
                // phases are passed on unscaled.
                EXPECT_NEAR(points[k].second, want.mags[k], 1e-5) << c.what << " point " << k;
                EXPECT_NEAR(phases[k], want.phases[k], 1e-12) << c.what << " point " << k;
            }
        }
    }
}

TEST(ACTablePreview, SkipsLeadingRowsAndCutsAt200)
{
    const TStringList lines = importtest::LinesOf({"; comment", "f,V,phase", "10,-3,-45"});
    const CACPreview preview(lines, SACChoice{});
    // The comment and the header line both count as skipped, while the row count is the header
    // plus one data row. Cell takes the column first, then the row.
    EXPECT_EQ(preview.RowsToSkip(), 2);
    EXPECT_EQ(preview.ColumnCount(), 3);
    EXPECT_EQ(preview.RowCount(), 2);
    EXPECT_EQ(preview.Cell(2, 0).str(), "phase");
    EXPECT_EQ(preview.Cell(1, 1).str(), "-3");

    SACChoice inserted;
    inserted.insertHeader = true;
    const CACPreview header(lines, inserted);
    // An inserted header uses up no line of the text, so just the comment is skipped and the line
    // f,V,phase moves down to row 1 as data.
    EXPECT_EQ(header.RowsToSkip(), 1);
    EXPECT_EQ(header.Cell(0, 0).str(), "f(Hz)");
    EXPECT_EQ(header.Cell(2, 0).str(), "trace2");
    EXPECT_EQ(header.Cell(0, 1).str(), "f");

    std::vector<std::string> texts = {"f,V"};
    for (int i = 1; i <= 1000; ++i)
        texts.push_back(std::to_string(i) + "," + std::to_string(-i));
    const TStringList many = importtest::LinesOf(texts);
    const CACPreview cut(many, SACChoice{});
    // The header, 200 data rows and the closing "...more..." row make 202.
    EXPECT_EQ(cut.RowCount(), 202);
    EXPECT_EQ(cut.Cell(1, 200).str(), "-200");
    EXPECT_EQ(cut.Cell(0, 201).str(), "...more...");
    importtest::StoreSink sink(false);
    SACChoice linear;
    linear.dB = false;
    // The cut limits the preview, not the import: the points come from the full list of lines, so
    // all 1000 arrive.
    const SACImport result = ImportACTable(many, cut, linear, "", sink);
    ASSERT_EQ(sink.Count(), 1);
    EXPECT_EQ(sink.Points(0).size(), 1000u);
    EXPECT_TRUE(result.error.IsEmpty());

    // Typed skips are used as they stand, clamped to the table.
    SACChoice typed;
    typed.skipRows = true;
    typed.skipRowsText = "99";
    const CACPreview beyond(lines, typed);
    EXPECT_EQ(beyond.RowsToSkip(), 3);
    EXPECT_EQ(beyond.RowCount(), 2);
    const TStringList none;
    const CACPreview empty(none, SACChoice{});
    EXPECT_EQ(empty.RowsToSkip(), 0);
    EXPECT_EQ(empty.Cell(0, 0).str(), "");
}
