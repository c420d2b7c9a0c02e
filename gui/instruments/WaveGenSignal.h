#pragma once
// The wave generator's waveform: what a source becomes (a DC level, a
// sine, a pulse or an arbitrary waveform of scaled samples), the values of
// pulse edges and point tables, and the blocks the instruments take. The
// component's own waveform is only read: tables are built privately, so a
// run that uses the component meanwhile is not disturbed. No Qt.

#include "AnsiString.h"

#include <cstdint>
#include <string>
#include <vector>

class CCmp;
class CDoc;
class CSignal;
class TStringList;

// What is prepared; the codes are the source models' numbers.
enum WaveGenFunction { wgNone = -1, wgArbitrary = 0, wgPulse = 4, wgSine = 6, wgDC = 16 };

struct SWaveGen {
    int function = wgNone;
    double period = 1.0;
    double width = 0;
    double v0 = 0;
    double v1 = 0;
    // Arbitrary: the samples scaled to -1 ... 1 and the extremes in volts.
    std::vector<float> samples;
    double max = 0;
    double min = 0;
};

struct SWaveGenPoint {
    double t;
    double v;
};

// A pulse period from t = 0: the rise from v0 to v1, v1 until width, the
// fall back to v0; slope 0 Linear, 1 Cos, 2 Exp.
struct SWaveGenPulse {
    double v0 = 0, v1 = 0, period = 1, width = 0, rise = 0, fall = 0;
    int slope = 0;
};
double WaveGenPulseValue(const SWaveGenPulse& p, double t);
// A table in rising time order: linear between points, the end values outside.
double WaveGenTableValue(const std::vector<SWaveGenPoint>& table, double t);

// The point table of a List waveform's text ("time, value, ..."); a first
// pair that does not read is a heading. False with the error text.
bool WaveGenListTable(const AnsiString& text, std::vector<SWaveGenPoint>& table, AnsiString& error);
// The table of the lines of a file (one "time, value" a line; a first line
// that does not read is a heading). An empty result is not an error here.
bool WaveGenLinesTable(const TStringList& lines, std::vector<SWaveGenPoint>& table, AnsiString& error);
// The table of a List or File component (model 9 or 8); the file is its
// attachment or its file, relative to the document's folder.
bool WaveGenCmpTable(CSignal* signal, int model, CDoc* doc, CCmp* cmp, std::vector<SWaveGenPoint>& table,
                     AnsiString& error);

// The points of the list memo: lines of exactly two numbers, other lines skipped.
std::vector<SWaveGenPoint> WaveGenMemoPoints(const AnsiString& memo);

// Scales raw samples to -1 ... 1 into wave (function arbitrary); false,
// with nothing prepared, when a sample is not finite.
bool WaveGenScale(const std::vector<double>& raw, SWaveGen& wave);

// The leading whole number of text, as atol reads it (0 when none).
long WaveGenLeadingInt(const AnsiString& text);
// The most arbitrary points a maker's block length field holds.
int WaveGenMaxPoints(int maker);

// The commands that set maker 2's (":WGEN") or maker 3's (":AFG") generator
// to wave, the arbitrary block excepted; none for other makers or an
// unknown function.
std::vector<AnsiString> WaveGenCommands(int maker, const SWaveGen& wave);

// A scaled sample as a signed 10-bit DAC code.
int16_t WaveGenDacCode(float s);
// The whole block (header, samples, line feed) of maker 2 (DAC codes) or
// 3 (floats), in one buffer; the header alone in header.
std::string WaveGenBlock(int maker, const std::vector<float>& samples, AnsiString& header);
