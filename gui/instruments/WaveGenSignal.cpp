/*
 * Holds the arithmetic and the text formats behind the wave generator. Text, an attachment or a
 * file becomes a table of points, which is evaluated at any time by interpolation; pulses are
 * evaluated directly. WaveGenScale normalizes the sampled values and keeps their extremes, and the
 * two belong together: WaveGenBlock encodes the samples, while WaveGenCommands sends the extremes
 * as the output levels. The maker number selects both the command set and the sample encoding.
 */
#include "WaveGenSignal.h"

#include "Cmp.h"
#include "Doc.h"
#include "ScopeText.h"
#include "Signal.h"
#include "TStringList.h"
#include "globals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr double kWaveGenPi = 3.14159265358;

// The edge from a to b over the time u of an edge lasting len; whole is the
// stretch an Exp edge settles over.
double WaveGenEdge(int slope, double a, double b, double u, double len, double whole)
{
    // Callers pass len above 0, as it is a divisor. For an edge from 0 to 10 with len 4, u = 1
    // gives 2.5 on the linear slope and about 1.46 on the cosine one.
    switch (slope) {
    case 0:
        return u < len ? a + (b - a) * u / len : b;
    case 1:
        return u < len ? a + (b - a) * 0.5 * (1 - std::cos(kWaveGenPi * u / len)) : b;
    case 2:
        // Here len is a time constant, not the end of the edge. The divisor stretches the curve so
        // that it reaches b exactly at u = whole: from 0 to 10 with len 1 and whole 2, u = 1 gives
        // about 7.31.
        return a + (b - a) * (1 - std::exp(-u / len)) / (1 - std::exp(-whole / len));
    default:
        return 0;
    }
}

bool WaveGenReadPair(const AnsiString& t, const AnsiString& v, SWaveGenPoint& point)
{
    // After a failure point may be half filled, so callers add it to a table only on true.
    return indig(t, point.t) && indig(v, point.v);
}

}  // namespace

double WaveGenPulseValue(const SWaveGenPulse& p, double t)
{
    // The width counts from the start of the rise. With levels 0 and 5, width 4 and linear edges
    // of 2, t = 1 gives 2.5, t = 3 gives 5 and t = 5 is halfway down at 2.5.
    if (t < p.width)
        return p.rise <= 0 ? p.v1 : WaveGenEdge(p.slope, p.v0, p.v1, t, p.rise, p.width);
    return p.fall <= 0 ? p.v0 : WaveGenEdge(p.slope, p.v1, p.v0, t - p.width, p.fall, p.period - p.width);
}

double WaveGenTableValue(const std::vector<SWaveGenPoint>& table, double t)
{
    const size_t n = table.size();
    if (n == 0)
        return 0;
    if (n == 1 || t < table[0].t)
        return table[0].v;
    if (t >= table[n - 1].t)
        return table[n - 1].v;
    size_t k = 1;
    // The returns above leave t below the last time, so the search ends at a valid k. Of points
    // with equal times the last one wins: with (1, 0) and (1, 5), t = 1 gives 5, which makes a
    // clean step.
    while (k < n && table[k].t <= t)
        ++k;
    const SWaveGenPoint& a = table[k - 1];
    const SWaveGenPoint& b = table[k];
    if (a.t >= b.t)
        return a.v;
    return a.v + (b.v - a.v) * (t - a.t) / (b.t - a.t);
}

bool WaveGenListTable(const AnsiString& text, std::vector<SWaveGenPoint>& table, AnsiString& error)
{
    TStringList items;
    parse_params(text, &items);
    table.clear();
    if (items.Count() < 2) {
        error = "No PWL data";
        return false;
    }
    // An unpaired last item is ignored: five items give two points.
    for (int j = 0; 2 * j + 1 < items.Count(); ++j) {
        SWaveGenPoint p{};
        if (WaveGenReadPair(items.Strings[2 * j], items.Strings[2 * j + 1], p))
            table.push_back(p);
        else if (j > 0) {
            // Points read before the bad pair stay in table, so its content means nothing after
            // false.
            error = "Error: " + m_global_errstr;
            return false;
        }
    }
    if (table.empty()) {
        error = "No PWL data";
        return false;
    }
    return true;
}

bool WaveGenLinesTable(const TStringList& lines, std::vector<SWaveGenPoint>& table, AnsiString& error)
{
    table.clear();
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines.Strings[i].Trim().IsEmpty())
            continue;
        TStringList items;
        parse_params(lines.Strings[i], &items);
        // Lines with fewer than two items are passed over without an error, and items after the
        // second are ignored.
        if (items.Count() < 2)
            continue;
        SWaveGenPoint p{};
        if (WaveGenReadPair(items.Strings[0], items.Strings[1], p))
            table.push_back(p);
        else if (i > 0) {
            // The index counts blank lines too, so only the very first line can pass as a heading.
            error = "Error: " + m_global_errstr;
            return false;
        }
    }
    return true;
}

bool WaveGenCmpTable(CSignal* signal, int model, CDoc* doc, CCmp* cmp, std::vector<SWaveGenPoint>& table,
                     AnsiString& error)
{
    if (model == 9)
        return WaveGenListTable(signal->m_list_text, table, error);
    if (model != 8)
        return false;
    // An attachment takes precedence over the file name, which is then not looked at.
    const bool attached = cmp && !cmp->m_attachment.IsEmpty();
    TStringList lines;
    AnsiString name;
    if (attached)
        lines.SetText(cmp->m_attachment);
    else {
        name = signal->m_file;
        if (name.IsEmpty()) {
            error = "No file name";
            return false;
        }
        // Found as the simulation finds it: the document's folder, then the
        // library folders.
        const AnsiString full = doc ? doc->GetFullFileName(name, "") : name;
        if (full.IsEmpty()) {
            error = "File not found";
            return false;
        }
        if (!LoadFromFile(&lines, full.c_str())) {
            error = m_global_errstr;
            return false;
        }
    }
    if (!WaveGenLinesTable(lines, table, error))
        return false;
    // WaveGenLinesTable accepts an empty result; refusing it here lets callers rely on at least
    // one point.
    if (table.empty()) {
        error = attached ? AnsiString("Attachment is empty") : "Empty file \"" + name + "\"";
        return false;
    }
    return true;
}

std::vector<SWaveGenPoint> WaveGenMemoPoints(const AnsiString& memo)
{
    std::vector<SWaveGenPoint> points;
    TStringList lines;
    lines.SetText(memo);
    for (int i = 0; i < lines.Count(); ++i) {
        TStringList items;
        // A bad line never fails the whole memo, so the result may be empty. Points keep the order
        // of the lines and are not sorted.
        items.SetCommaText(lines.Strings[i]);
        if (items.Count() != 2 || items.Strings[0].IsEmpty() || items.Strings[1].IsEmpty())
            continue;
        SWaveGenPoint p{};
        if (WaveGenReadPair(items.Strings[0], items.Strings[1], p))
            points.push_back(p);
    }
    return points;
}

bool WaveGenScale(const std::vector<double>& raw, SWaveGen& wave)
{
    wave.samples.clear();
    if (raw.empty())
        return false;
    double hi = raw[0], lo = raw[0];
    for (double s : raw) {
        if (!std::isfinite(s))
            return false;
        hi = std::max(hi, s);
        lo = std::min(lo, s);
    }
    // A flat signal would divide by zero, so its range is widened: a constant 3 gets the extremes
    // 4 and 2 and samples of 0, which still means 3 volts.
    if (hi == lo) {
        hi += 1.0;
        lo -= 1.0;
    }
    const double c = (hi + lo) * 0.5;
    const double h = (hi - lo) * 0.5;
    // Catches extremes whose sum or difference overflows, and flat values so large that adding 1
    // changes nothing, such as 1e17.
    if (!std::isfinite(c) || !std::isfinite(h) || h <= 0)
        return false;
    wave.samples.reserve(raw.size());
    for (double s : raw)
        wave.samples.push_back(static_cast<float>((s - c) / h));
    wave.max = hi;
    wave.min = lo;
    wave.function = wgArbitrary;
    return true;
}

long WaveGenLeadingInt(const AnsiString& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

int WaveGenMaxPoints(int maker)
{
    // The length field has eight digits and counts bytes: 4 for a float sample, 2 for a DAC code.
    return maker == 3 ? 99999999 / 4 : 99999999 / 2;
}

int16_t WaveGenDacCode(float s)
{
    const float x = s * 512.0f;
    // Written as a negation so that NaN also ends at -512 instead of reaching the cast. At the
    // top, 1.0 scales to 512, one more than the largest code, and is cut to 511.
    if (!(x > -512.0f))
        return -512;
    if (x >= 511.0f)
        return 511;
    return static_cast<int16_t>(x);
}

std::string WaveGenBlock(int maker, const std::vector<float>& samples, AnsiString& header)
{
    const bool dac = maker != 3;
    const size_t bytes = samples.size() * (dac ? 2 : 4);
    char head[64];
    // The 8 after # tells how many length digits follow: 100 DAC samples are 200 bytes, written as
    // #800000200.
    std::snprintf(head, sizeof head, dac ? ":WGEN:ARB:DATA:DAC #8%08d" : ":AFG:ARB:EMEM:POINTS #8%08d",
                  static_cast<int>(bytes));
    header = head;
    std::string block(head);
    block.reserve(block.size() + bytes + 1);
    for (float s : samples) {
        unsigned char b[4];
        if (dac) {
            const uint16_t code = static_cast<uint16_t>(WaveGenDacCode(s));
            // Bytes are split off by shifts, low byte first, so the block does not depend on the
            // host's byte order.
            b[0] = static_cast<unsigned char>(code & 0xFF);
            b[1] = static_cast<unsigned char>(code >> 8);
            block.append(reinterpret_cast<const char*>(b), 2);
        } else {
            uint32_t u = 0;
            std::memcpy(&u, &s, 4);
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
            block.append(reinterpret_cast<const char*>(b), 4);
        }
    }
    // The line feed ends the message and is not part of the announced length.
    block.push_back('\n');
    return block;
}

std::vector<AnsiString> WaveGenCommands(int maker, const SWaveGen& w)
{
    if (maker != 2 && maker != 3)
        return {};
    const bool k = maker == 2;
    const AnsiString func = k ? ":WGEN:FUNC " : ":AFG:FUNC ";
    const AnsiString per = AnsiString(k ? ":WGEN:PER " : ":AFG:PERI ") + FloatToStr(w.period);
    const AnsiString low = k ? ":WGEN:VOLT:LOW " : ":AFG:LOWL ";
    const AnsiString high = k ? ":WGEN:VOLT:HIGH " : ":AFG:HIGHL ";
    switch (w.function) {
    case wgDC:
        return {func + "DC", AnsiString(k ? ":WGEN:VOLT:OFFS " : ":AFG:OFFS ") + FloatToStr(w.v1)};
    case wgSine:
        // v0 is the offset and v1 the amplitude: 1 and 2 give a low of -1 and a high of 3.
        return {func + (k ? "SIN" : "SINE"), per, low + FloatToStr(w.v0 - w.v1), high + FloatToStr(w.v0 + w.v1)};
    case wgPulse:
        return {func + "PULS", per, AnsiString(k ? ":WGEN:FUNC:PULS:WIDT " : ":AFG:PUL:WID ") + FloatToStr(w.width),
                low + FloatToStr(w.v0), high + FloatToStr(w.v1)};
    case wgArbitrary: {
        std::vector<AnsiString> c = {func + "ARB"};
        if (!k)
            c.push_back(":AFG:ARB:EMEM:POINTS:ENC BIN");
        // These must be the extremes WaveGenScale stored with the samples, as they tell what -1
        // and 1 mean in volts.
        c.insert(c.end(), {per, low + sprintf3(w.min, 6), high + sprintf3(w.max, 6)});
        return c;
    }
    default:
        return {};
    }
}
