// The read side of a trace: bus texts, value lists, extents, the scale
// history.

#include "TracesTestUtil.h"

#include <cmath>

using namespace tracetest;

TEST(TraceValues, BusTexts)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_busText = "1,ON\r\n0,OFF\nno comma\n 7 ,seven, and more";
    struct Case {
        int format, bits, autoBits, fp, value, prefix;
        const char* text;
    } cases[] = {
        {bfBin, 3, 0, 0, 5, 0, "101"},
        {bfBin, 3, 0, 0, 5, 2, "0B101"},
        {bfBin, 3, 0, 0, 5, 1, "0b101"},
        {bfBin, 3, 0, 0, 0, 1, "0"},
        {bfBin, 0, 0, 4, 0x18, 0, "1.1000"},
        {bfBin, 0, 0, 4, 0x08, 0, "0.1000"},
        {bfBin, 0, 2, 0, 7, 0, "11"},           // automatic bits when none are set
        {bfBin, 0, 0, 0, -1, 0, "11111111111111111111111111111111"},
        {bfHex, 4, 0, 0, 0x1F, 0, "F"},
        {bfHex, 0, 0, 0, 0x1F, 1, "0x1F"},
        {bfHex, 0, 0, 0, 0, 2, "0"},
        {bfHex, 0, 0, 4, 0x1F8, 0, "1F.8"},
        {bfHex, 0, 0, 6, 0xFF, 0, "3.FC"},      // two digits, fraction shifted by 2
        {bfOct, 0, 0, 0, 8, 1, "010"},
        {bfOct, 0, 0, 4, 0x3F, 0, "3.74"},      // 0x3F >> 4 = 3; 15 << 2 = 60 = 074
        {bfDec, 4, 0, 0, 0x1F, 0, "31"},        // decimal ignores the mask
        {bfDec, 0, 0, 2, 5, 0, "1.25"},
        {bfDec, 0, 0, 0, -3, 0, "-3"},
        {bfTxt, 0, 0, 0, 1, 0, "ON"},
        {bfTxt, 0, 0, 0, 0, 0, "OFF"},
        {bfTxt, 0, 0, 0, 7, 0, "seven, and more"},
        {bfTxt, 0, 0, 0, 2, 0, ""},
        {9, 0, 0, 0, 2, 0, "n/a"},
        {bfHex, 0, 0, 99, 0xF0, 0, "0.000001E0"},  // a damaged fixed point stays within 32 bits
    };
    for (const Case& c : cases) {
        t.m_busFormat = c.format;
        t.m_busBits = c.bits;
        t.m_autoBusBits = c.autoBits;
        t.m_busFp = c.fp;
        EXPECT_EQ(t.GetBusNumberString(c.value, c.prefix), AnsiString(c.text))
            << c.format << " " << c.value << " fp " << c.fp;
    }
}

TEST(TraceValues, ValueListsOverARange)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    EXPECT_EQ(t.GetTraceString(0, 1, 0.25, 0, 0, 0), AnsiString("No data"));
    CData* d = t.CreateRunData(true);
    d->AddDataPoint(0, 0);
    d->AddDataPoint(1, 4);
    EXPECT_EQ(t.GetTraceString(0, 1, 0.25, 0, 0, 0), AnsiString("0,1,2,3,4"));
    EXPECT_EQ(t.GetTraceString(0.5, 1, 0, 0, 0, 0), AnsiString("2"));
    EXPECT_EQ(t.GetTraceString(0.5, 2, 0.5, 0, 0, 0), AnsiString("No data at t=1.5"));
    // A step far below the range must not wrap the point count.
    EXPECT_EQ(t.GetTraceString(0, 1, 1e-300, 0, 0, 0), AnsiString("0"));

    CTrace ac(f.freq()->m_traces);
    CData* a = ac.CreateRunData(true);
    a->AddFreqDataPoint(10, 1, 0);
    a->AddFreqDataPoint(1000, 100, -90);
    struct Case {
        double from, to;
        int count, linear, part;
        const char* text;
    } cases[] = {
        {10, 1000, 3, 1, 0, "1,50.5,100"},
        {10, 1000, 3, 1, 1, "0,-45,-90"},
        {10, 1000, 3, 1, 2, ",,"},
        {10, 1000, 10001, 0, 0, "Number of points > 10000"},
        {0, 1000, 3, 0, 0, "Invalid range"},
        {0, 1000, 3, 1, 0, "No data or invalid data at f=0"},
        {1000, 10, 3, 0, 0, "100"},  // from above to: one point
    };
    for (const Case& c : cases)
        EXPECT_EQ(ac.GetTraceString(c.from, c.to, c.count, c.count, c.linear, c.part), AnsiString(c.text)) << c.text;
    // Logarithmic spacing, and dB on a logarithmic magnitude axis.
    ac.m_vlog = ac.m_db = true;
    ac.m_hlog = true;
    EXPECT_EQ(ac.GetTraceString(10, 1000, 0, 3, 0, 0), AnsiString("0,20,40"));
}

TEST(TraceValues, ExtentOfARange)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    const double ys[] = {0, 10, -10, 20, 5};
    for (int i = 0; i < 5; ++i)
        d->AddDataPoint(i, ys[i]);
    auto extent = [&](double x1, double x2, bool scaled) {
        t.m_minY = t.m_maxY = std::nan("");
        t.CalcTraceMinMaxY(d, x1, x2, scaled, true);
        return std::make_pair(t.m_minY, t.m_maxY);
    };
    // Interpolated ends plus the points inside.
    EXPECT_EQ(extent(0.5, 2.5, false), std::make_pair(-10.0, 10.0));
    EXPECT_EQ(extent(1.25, 1.75, false), std::make_pair(-5.0, 5.0));  // both ends in one segment
    EXPECT_EQ(extent(3, 4, false), std::make_pair(5.0, 20.0));         // points exactly at the ends
    t.m_mid = 5;
    t.m_scale = 5;
    EXPECT_EQ(extent(3, 4, true), std::make_pair(0.0, 3.0));
    t.m_minY = 1;
    t.CalcTraceMinMaxY(d, std::nan(""), 4, false, true);  // not a range: untouched
    EXPECT_EQ(t.m_minY, 1);

    CTrace ac(f.freq()->m_traces);
    ac.m_vlog = true;
    CData* a = ac.CreateRunData(true);
    a->AddFreqDataPoint(1, 1e-40, 10);
    a->AddFreqDataPoint(2, 3, -20);
    a->AddFreqDataPoint(3, 5, -30);
    a->AddFreqDataPoint(4, 7, -40);
    ac.m_minY = ac.m_maxY = ac.m_minPhase = ac.m_maxPhase = std::nan("");
    ac.CalcTraceMinMaxY(a, 1, 3, false, true);
    EXPECT_EQ(ac.m_minY, 3);  // below 1e-30 is left out on a log axis
    EXPECT_EQ(ac.m_maxY, 5);  // the scan stops after the first point at 3
    EXPECT_EQ(ac.m_minPhase, -30);
    EXPECT_EQ(ac.m_maxPhase, 10);
}

TEST(TraceValues, TimeExtentOnALogarithmicAxis)
{
    SDocFixture f;
    CTrace ac(f.freq()->m_traces);
    EXPECT_TRUE(std::isnan(ac.GetMinT()));
    CData* a = ac.CreateRunData(true);
    a->AddFreqDataPoint(0, 1, 0);
    a->AddFreqDataPoint(10, 1, 0);
    a->AddFreqDataPoint(100, 1, 0);
    EXPECT_EQ(ac.GetMinT(), 0);
    ac.m_hlog = true;
    EXPECT_EQ(ac.GetMinT(), 10);
    EXPECT_EQ(ac.GetMaxT(), 100);
}

TEST(TraceValues, ScaleHistoryKeepsTenDistinctNewestFirst)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    for (int i = 1; i <= 12; ++i) {
        t.m_scale = i;
        t.AddScaleHistory();
    }
    EXPECT_EQ(t.m_scaleHistory, AnsiString("12,11,10,9,8,7,6,5,4,3"));
    t.m_scale = 3;  // the oldest moves to the front
    t.AddScaleHistory();
    EXPECT_EQ(t.m_scaleHistory, AnsiString("3,12,11,10,9,8,7,6,5,4"));
    t.m_scaleHistory = "1,2,3,4,5,6,7,8,9,10,11,12";  // longer, from a file
    t.m_scale = 0.5;
    t.AddScaleHistory();
    EXPECT_EQ(t.m_scaleHistory, AnsiString("500e-3,1,2,3,4,5,6,7,8,9"));
}
