/*
 * Checks the arithmetic beneath the wave generator with plain values: pulse shapes, table lookup
 * and parsing, scaling to -1 ... 1, and the coding into commands and binary blocks. The functions
 * follow the path of a waveform, from text or pulse parameters to points, from points to scaled
 * samples, and from samples to the bytes an instrument receives. Each is called by itself, without
 * a document or a window.
 */
#include "WaveGenSignal.h"

#include "TStringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace wavegensignal_test {

// A pulse from 0 to 2 that starts to rise at 0 for 2 s and to fall at 5 for 1 s, within a period
// of 10; only the edge shape varies.
SWaveGenPulse Edges(int slope)
{
    SWaveGenPulse p;
    p.v0 = 0;
    p.v1 = 2;
    p.period = 10;
    p.width = 5;
    p.rise = 2;
    p.fall = 1;
    p.slope = slope;
    return p;
}

}  // namespace wavegensignal_test

TEST(WaveGenSignal, PulseEdgesFollowTheirShape)
{
    using wavegensignal_test::Edges;
    const double pi = 3.14159265358;
    // Slope 0 is linear: at 1.0, half of the rise, the value is 1. Slope 1 is a half cosine, so a
    // quarter of the rise gives 1 - cos(pi / 4), about 0.29. Slope 2 is exponential with the edge
    // time as time constant, divided by 1 - exp(-5 / 2) for the rise so that it reaches 2 exactly
    // at the end of the width. For slope 3 the value at 1.0 is the base level.
    struct Case {
        int slope;
        double t, want;
    } cases[] = {
        {0, 1.0, 1.0},   {0, 3.0, 2.0},  {0, 5.5, 1.0}, {0, 7.0, 0.0},
        {1, 0.5, 2 * 0.5 * (1 - std::cos(pi * 0.25))}, {1, 5.25, 2 + -2 * 0.5 * (1 - std::cos(pi * 0.25))},
        {2, 1.0, 2 * (1 - std::exp(-0.5)) / (1 - std::exp(-2.5))},
        {2, 4.999999, 2 * (1 - std::exp(-4.999999 / 2)) / (1 - std::exp(-2.5))},
        {2, 6.0, 2 - 2 * (1 - std::exp(-1.0)) / (1 - std::exp(-5.0))},
        {3, 1.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WaveGenPulseValue(Edges(c.slope), c.t), c.want, 1e-9) << c.slope << " at " << c.t;
    // Edges of zero length must not divide by zero. The instant 0 already belongs to the high part
    // and the instant 5 to the low part.
    SWaveGenPulse square = Edges(0);
    square.rise = square.fall = 0;
    EXPECT_EQ(WaveGenPulseValue(square, 0.0), 2.0);
    EXPECT_EQ(WaveGenPulseValue(square, 5.0), 0.0);
}

TEST(WaveGenSignal, TableInterpolatesAndHoldsItsEnds)
{
    // Time 2 appears twice to form a jump; the later entry, 30, counts at that instant. Halfway
    // from there to (4, 10) the value is 20.
    const std::vector<SWaveGenPoint> table = {{1, 10}, {2, 20}, {2, 30}, {4, 10}};
    struct Case {
        double t, want;
    } cases[] = {{0, 10}, {1.5, 15}, {2, 30}, {3, 20}, {4, 10}, {9, 10}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WaveGenTableValue(table, c.t), c.want) << c.t;
    // No points give 0, and a single point holds its value at any time.
    EXPECT_EQ(WaveGenTableValue({}, 1), 0);
    EXPECT_EQ(WaveGenTableValue({{5, 7}}, 1), 7);
}

TEST(WaveGenSignal, ListAndFileTablesSkipAHeadingOnly)
{
    std::vector<SWaveGenPoint> table;
    AnsiString error;
    // The two words are skipped as a heading, the numbers pair up as (0, 1) and (2, 3), and the
    // trailing 9 without a partner is dropped.
    ASSERT_TRUE(WaveGenListTable("time, volts, 0, 1, 2, 3, 9", table, error));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].t, 2);
    EXPECT_EQ(table[1].v, 3);
    EXPECT_FALSE(WaveGenListTable("time, volts", table, error));
    EXPECT_EQ(error, "No PWL data");
    EXPECT_FALSE(WaveGenListTable("7", table, error));
    EXPECT_EQ(error, "No PWL data");
    // Text is accepted only ahead of the first numbers; here the x follows a pair and fails the
    // whole list.
    EXPECT_FALSE(WaveGenListTable("0, 1, x, 2", table, error));
    EXPECT_EQ(error.SubString(1, 7), "Error: ");

    TStringList lines;
    lines.SetText("t, v\n0, 1\nbad, 2\n");
    EXPECT_FALSE(WaveGenLinesTable(lines, table, error));
    EXPECT_EQ(error.SubString(1, 7), "Error: ");
    EXPECT_GT(error.Length(), 7);
    // Blank lines and lines with a single number are passed over, unlike a line with text in it,
    // which is an error.
    lines.SetText("t, v\n\n0, 1\n1\n2, 5\n");
    ASSERT_TRUE(WaveGenLinesTable(lines, table, error));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].v, 5);
}

// More lenient than the file parser: the heading, the line of three numbers and the one with an
// empty field are dropped without an error.
TEST(WaveGenSignal, MemoTakesLinesOfExactlyTwoNumbers)
{
    const std::vector<SWaveGenPoint> p = WaveGenMemoPoints("time,value\n0,1\n1,2,3\n,4\n2,5\n");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].v, 1);
    EXPECT_EQ(p[1].t, 2);
}

TEST(WaveGenSignal, ScaleSpansMinusOneToOneAndRefusesNonFinite)
{
    SWaveGen w;
    // Over the range 0 ... 2 the value 0.5 becomes 2 * 0.5 / 2 - 1 = -0.5.
    ASSERT_TRUE(WaveGenScale({0, 0.5, 2}, w));
    EXPECT_EQ(w.function, wgArbitrary);
    EXPECT_EQ(w.max, 2);
    EXPECT_EQ(w.min, 0);
    EXPECT_FLOAT_EQ(w.samples[0], -1);
    EXPECT_FLOAT_EQ(w.samples[1], -0.5f);
    EXPECT_FLOAT_EQ(w.samples[2], 1);
    ASSERT_TRUE(WaveGenScale({3, 3}, w));
    EXPECT_EQ(w.max, 4);
    EXPECT_EQ(w.min, 2);
    EXPECT_EQ(w.samples[1], 0);
    // A fresh waveform, so the checks show that a refusal leaves no function and no partly filled
    // samples.
    SWaveGen bad;
    for (double v : {NAN, INFINITY, -INFINITY}) {
        EXPECT_FALSE(WaveGenScale({0, v, 1}, bad));
        EXPECT_EQ(bad.function, wgNone);
        EXPECT_TRUE(bad.samples.empty());
    }
}

TEST(WaveGenSignal, DacCodesAndBlockBytes)
{
    // Codes are 10 bits wide, -512 ... 511. Input beyond 1 is clipped, and NaN takes the lowest
    // code.
    struct Case {
        float s;
        int code;
    } cases[] = {{1, 511}, {-1, -512}, {0.5f, 256}, {-0.3f, -153}, {0, 0}, {NAN, -512}, {2, 511}};
    for (const Case& c : cases)
        EXPECT_EQ(WaveGenDacCode(c.s), c.code) << c.s;

    const std::vector<float> s(100, 0.5f);
    AnsiString header;
    const std::string dac = WaveGenBlock(2, s, header);
    EXPECT_EQ(header, ":WGEN:ARB:DATA:DAC #800000200");
    // Header, 100 codes of two bytes and the closing line feed. The code for 0.5 is 256, or
    // 0x0100, so the low byte 00 comes before 01.
    ASSERT_EQ(dac.size(), header.str().size() + 200 + 1);
    EXPECT_EQ(dac.substr(0, header.str().size()), header.str());
    EXPECT_EQ(static_cast<unsigned char>(dac[header.str().size()]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(dac[header.str().size() + 1]), 0x01);
    EXPECT_EQ(dac.back(), '\n');
    const std::string neg = WaveGenBlock(2, {-1.0f}, header);
    EXPECT_EQ(static_cast<unsigned char>(neg[header.str().size()]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(neg[header.str().size() + 1]), 0xFE);

    const std::string fl = WaveGenBlock(3, s, header);
    EXPECT_EQ(header, ":AFG:ARB:EMEM:POINTS #800000400");
    ASSERT_EQ(fl.size(), header.str().size() + 400 + 1);
    float back = 0;
    // Copied out because the float may lie at an unaligned address in the string.
    std::memcpy(&back, fl.data() + header.str().size(), 4);
    EXPECT_EQ(back, 0.5f);
    EXPECT_EQ(static_cast<unsigned char>(fl[header.str().size() + 3]), 0x3F);  // little-endian 0x3F000000
    // The byte count in the header has eight digits, so at most 99999999 bytes fit: 49999999 codes
    // of two bytes or 24999999 floats of four.
    EXPECT_EQ(WaveGenMaxPoints(2), 49999999);
    EXPECT_EQ(WaveGenMaxPoints(3), 24999999);
}

// Checks the exact commands and their order, the function first and then its settings. A DC wave
// sends only v1, as an offset.
TEST(WaveGenSignal, CommandsOfEachFunctionAndMaker)
{
    SWaveGen dc;
    dc.function = wgDC;
    dc.v1 = 2.5;
    SWaveGen pulse;
    pulse.function = wgPulse;
    pulse.period = 1e-3;
    pulse.width = 2e-4;
    pulse.v0 = -1;
    pulse.v1 = 4;
    // The wave is held by reference, so dc and pulse must outlive the table. Makers 4 and 5 have
    // no generator commands and expect an empty list.
    struct Case {
        int maker;
        const SWaveGen& wave;
        std::vector<AnsiString> want;
    } cases[] = {
        {2, dc, {":WGEN:FUNC DC", ":WGEN:VOLT:OFFS 2.5"}},
        {3, dc, {":AFG:FUNC DC", ":AFG:OFFS 2.5"}},
        {2, pulse, {":WGEN:FUNC PULS", ":WGEN:PER 0.001", ":WGEN:FUNC:PULS:WIDT 0.0002", ":WGEN:VOLT:LOW -1",
                    ":WGEN:VOLT:HIGH 4"}},
        {3, pulse, {":AFG:FUNC PULS", ":AFG:PERI 0.001", ":AFG:PUL:WID 0.0002", ":AFG:LOWL -1", ":AFG:HIGHL 4"}},
        {4, pulse, {}},
        {5, dc, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaveGenCommands(c.maker, c.wave), c.want) << c.maker;
    // A waveform without a function yields no commands even for a maker that has them.
    SWaveGen none;
    EXPECT_TRUE(WaveGenCommands(2, none).empty());
}
