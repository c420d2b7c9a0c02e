#include "DataRows.h"

#include "Data.h"
#include "Trace.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace data_rows_test {

using namespace datarows;

using Cells = std::vector<std::vector<std::string>>;

// A ramp y = 2x at x = 0, 0.1, ... 1.
void FillRamp(CData* d)
{
    for (int i = 0; i <= 10; ++i)
        d->AddDataPoint(i * 0.1, 2 * i * 0.1);
}

STable TranTable(CData* d, double left, double right, double step)
{
    STable t;
    t.xHeader = "time(s)";
    t.xKind = xkTranStep;
    t.left = left;
    t.right = right;
    t.step = step;
    t.rows = TranRows(left, right, step);
    t.columns.push_back({"V(a)", ckTran, d, nullptr, false});
    return t;
}

TEST(DataRows, TransientRowCountsKeepTheLastRowAndRefuseHugeCounts)
{
    const struct {
        double left, right, step;
        int64_t rows;
    } cases[] = {
        {0, 1, 0.1, 11},
        {0, 0.3, 0.1, 4},  // 0.3 / 0.1 lies just below 3
        {0, 1e-3, 1e-4, 11},
        {0, 10000, 1, 10001},
        {1, 0, 0.1, 0},
        {0, 1, 0, 0},
        {0, std::nan(""), 0.1, 0},
        {0, 99999999, 1, 100000000},
        {0, 1e8, 1, 100000001},
        {0, 1, 1e-15, 1000000000000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << " step " << c.step);
        EXPECT_EQ(TranRows(c.left, c.right, c.step), c.rows > kMaxRows ? -1 : c.rows);
    }
}

TEST(DataRows, PagesOfTenThousandRows)
{
    CData d(nullptr);
    FillRamp(&d);
    STable t = TranTable(&d, 0, 10000, 1);
    ASSERT_EQ(t.rows, 10001);
    EXPECT_EQ(t.Pages(), 2);
    Cells cells;
    t.Page(0, cells);
    EXPECT_EQ(cells.size(), 10000u);
    EXPECT_EQ(cells[1][0], "1");
    t.Page(1, cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0][0], "10e+3");
    EXPECT_EQ(cells[0][1], "");  // outside the data
}

TEST(DataRows, TransientCellsInterpolateAndStayEmptyOutsideTheData)
{
    CData d(nullptr);
    FillRamp(&d);
    const STable t = TranTable(&d, -0.05, 1.05, 0.1);
    Cells cells;
    t.Page(0, cells);
    ASSERT_EQ(t.rows, 12);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"-50e-3", ""}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"50e-3", "100e-3"}));
    EXPECT_EQ(cells[10], (std::vector<std::string>{"950e-3", "1.9"}));
    EXPECT_EQ(cells[11], (std::vector<std::string>{"1.05", ""}));
}

TEST(DataRows, AcRowsLinearAndLogarithmic)
{
    CTrace trace(nullptr);
    trace.m_transient = false;
    CData d(&trace);
    // Magnitude f / 10 at every 10 Hz from 10 to 1000, phase -f / 100.
    for (int f = 10; f <= 1000; f += 10)
        d.AddFreqDataPoint(f, f / 10.0, -f / 100.0);
    STable t;
    t.xHeader = "f(Hz)";
    t.xKind = xkFreqLin;
    t.left = 10;
    t.right = 1000;
    t.rows = 100;
    t.columns.push_back({"V(a)", ckFreq, &d, nullptr, false});
    t.columns.push_back({"Phase", ckFreqPhase, &d, nullptr, false});
    Cells cells;
    t.Page(0, cells);
    ASSERT_EQ(cells.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        SCOPED_TRACE(k);
        const double f = 10.0 * (k + 1);
        EXPECT_NEAR(std::stod(cells[k][0]) * (1), f, 1e-9 * f);
        EXPECT_EQ(cells[k][1], sprintf3(f / 10, 6).str());
        EXPECT_EQ(cells[k][2], sprintf3(-f / 100, 6).str());
    }

    // Logarithmic: 10, 100, 1000; nothing where an end is not positive.
    t.xKind = xkFreqLog;
    t.rows = 3;
    t.Page(0, cells);
    EXPECT_EQ(cells[0][0], "10");
    EXPECT_EQ(cells[1][0], "100");
    EXPECT_EQ(cells[2][0], "1e+3");
    EXPECT_EQ(cells[1][1], "10");
    for (double left : {0.0, -10.0}) {
        t.left = left;
        t.Page(0, cells);
        for (const auto& row : cells)
            EXPECT_EQ(row, (std::vector<std::string>{"", "", ""}));
    }
}

TEST(DataRows, ActualPointsFromTheFirstSelected)
{
    CData d(nullptr);
    FillRamp(&d);
    STable t;
    t.xHeader = "time(s)";
    t.xKind = xkActual;
    t.actual = &d;
    t.first = 3;
    t.rows = 2;
    t.columns.push_back({"V(a)", ckActual, &d, nullptr, false});
    EXPECT_EQ(TableText(t, ','), "\"time(s)\",\"V(a)\"\r\n300e-3,600e-3\r\n400e-3,800e-3\r\n");
}

TEST(DataRows, BytesOfHeaderAndRowsWithEitherDelimiter)
{
    CData d(nullptr);
    FillRamp(&d);
    STable t = TranTable(&d, 0, 0.2, 0.1);
    t.columns.push_back({"I(R1)", ckTran, &d, nullptr, false});
    EXPECT_EQ(TableText(t, ','), "\"time(s)\",\"V(a)\",\"I(R1)\"\r\n0,0,0\r\n100e-3,200e-3,200e-3\r\n200e-3,400e-3,400e-3\r\n");
    EXPECT_EQ(TableText(t, '\t'),
              "\"time(s)\"\t\"V(a)\"\t\"I(R1)\"\r\n0\t0\t0\r\n100e-3\t200e-3\t200e-3\r\n200e-3\t400e-3\t400e-3\r\n");
    // Names holding the delimiter or a quote keep their columns.
    t.columns[0].header = "V(a,b)";
    t.columns[1].header = "say \"hi\"";
    EXPECT_EQ(TableText(t, ',').substr(0, 40), "\"time(s)\",\"V(a,b)\",\"say \"\"hi\"\"\"\r\n0,0,0\r\n");

    STable empty;
    empty.rows = 0;
    EXPECT_EQ(TableText(empty, ','), "\"\",\"\"\r\n,\r\n");
    EXPECT_EQ(TableText(empty, '\t'), "\"\"\t\"\"\r\n\t\r\n");
}

TEST(DataRows, QuotingOfTableTexts)
{
    const struct {
        const char* text;
        char delimiter;
        const char* out;
    } cases[] = {
        {"left", ',', "left"},
        {"", ',', ""},
        {"1.5e-3", '\t', "1.5e-3"},
        {"V(a,b)", ',', "\"V(a,b)\""},
        {"V(a,b)", '\t', "V(a,b)"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", '\t', "\"say \"\"hi\"\"\""},
        {"two\r\nlines", ',', "\"two\r\nlines\""},
        {"end\n", ',', "\"end\n\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuoteCsvText(c.text, c.delimiter), c.out);
    }
    EXPECT_EQ(QuoteCsvHeader("a\"b"), "\"a\"\"b\"");
}

TEST(DataRows, WriteErrorEndsTheWalk)
{
    CData d(nullptr);
    FillRamp(&d);
    const STable t = TranTable(&d, 0, 20000, 1);
    int calls = 0;
    EXPECT_FALSE(WriteTable(t, ',', [&](const std::string&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_TRUE(WriteTable(t, ',', [&](const std::string&) { return ++calls > 0; }));
    EXPECT_EQ(calls, 3);  // one page at a time
}

TEST(DataRows, ToolTables)
{
    CData a(nullptr), none(nullptr);
    ASSERT_TRUE(a.CreateFFTData(4, 250));
    const double mags[] = {1, 0.1, 1e-30, 0};
    const double phases[] = {0, -90, 45, 180};
    for (int k = 0; k < 4; ++k) {
        a.m_fftMag[k] = mags[k];
        a.m_fftPhase[k] = phases[k];
    }
    STable fft;
    fft.xHeader = "f(Hz)";
    fft.xKind = xkBins;
    fft.step = 250;
    fft.rows = 4;
    fft.columns = {{"V(a)", ckFftMag, &a, nullptr, true},
                   {"Phase", ckFftPhase, &a, nullptr, false},
                   {"V(b)", ckEmpty, &none, nullptr, false},
                   {"V(c)", ckFftMag, &none, nullptr, true}};
    EXPECT_EQ(TableText(fft, ','), "\"f(Hz)\",\"V(a)\",\"Phase\",\"\",\"V(c)\"\r\n"
                                   "0,0,0,,\r\n"
                                   "250,-20,-90,,\r\n"
                                   "500,,45,,\r\n"
                                   "750,,180,,\r\n");
    fft.columns[0].dB = false;
    EXPECT_EQ(TableText(fft, ',').substr(34, 24), "0,1,0,,\r\n250,100e-3,-90,");

    const std::vector<double> counts{3, 0, 7, 1};
    STable ah;
    ah.xHeader = "bin_start";
    ah.xKind = xkSpan;
    ah.left = -1;
    ah.right = 1;
    ah.rows = 4;
    ah.columns = {{"V(a)", ckValues, nullptr, &counts, false}};
    EXPECT_EQ(TableText(ah, ','), "\"bin_start\",\"V(a)\"\r\n-1,3\r\n-500e-3,0\r\n0,7\r\n500e-3,1\r\n");

    const std::vector<double> sweep{0.5, 1.5, 2.5};
    STable dc;
    dc.xHeader = "R1";
    dc.xKind = xkSweep;
    dc.left = 100;
    dc.right = 300;
    dc.rows = 3;
    dc.columns = {{"V(a)", ckValues, nullptr, &sweep, false}, {"V(b)", ckValues, nullptr, nullptr, false}};
    EXPECT_EQ(TableText(dc, ','), "\"R1\",\"V(a)\",\"V(b)\"\r\n100,500e-3,\r\n200,1.5,\r\n300,2.5,\r\n");
}

}  // namespace data_rows_test
