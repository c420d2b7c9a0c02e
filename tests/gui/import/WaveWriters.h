/*
 * Builds waveform files as byte strings, with a small struct of fields and a writer function for
 * most of the formats. Put places bytes at an offset and grows the string with zeros; PutNumber
 * and Append build on it, so a header can be filled field by field in any order. Numbers are
 * copied as the host stores them, so the layouts come out right on a little-endian machine, and
 * the reversed flag gives the opposite order. The defaults describe consistent headers, and -1 in
 * a count, type or offset field means that it is derived from the data. Setting such a field by
 * hand makes a header that contradicts what follows it, which lets a test feed a reader damaged
 * files.
 */
#pragma once
// Waveform files written from the byte layouts of their formats, for the
// reader tests, the hostile-file harness and the benchmark: ISF, WFM, BIN,
// TRC, WDF and binary SPICE raw files, in memory.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace wavewriters {

// Existing bytes in the range are overwritten and a gap before it is filled with zeros. On a
// little-endian host the 16-bit value 0x0102 is written as 02 01, and with reversed as 01 02.
inline void Put(std::string& s, size_t at, const void* p, size_t n, bool reversed = false)
{
    if (s.size() < at + n)
        s.resize(at + n, '\0');
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        s[at + i] = static_cast<char>(reversed ? b[n - 1 - i] : b[i]);
}

// The width in the file is the size of T, so callers cast to the exact type that the format asks
// for; a plain int where 16 bits belong would overwrite the next field.
template <class T>
void PutNumber(std::string& s, size_t at, T v, bool reversed = false)
{
    Put(s, at, &v, sizeof v, reversed);
}

// Here too the argument's type sets the number of bytes: 0.0 adds eight, a float adds four.
template <class T>
void Append(std::string& s, T v)
{
    PutNumber(s, s.size(), v);
}

// ISF: the items as written ("BYT_NR 1;" ...), then ":CURVE #" with the
// digit count, the byte count and the curve bytes.
inline std::string Isf(const std::string& items, const std::string& curve, long long count = -1)
{
    // A count of 0 or more replaces the true size and so can lie about it. For a curve of four
    // bytes the default gives "#14" and then the curve: one digit, whose value is 4.
    const std::string n = std::to_string(count < 0 ? static_cast<long long>(curve.size()) : count);
    return items + ":CURVE #" + std::to_string(n.size()) + n + curve;
}

// The items of the ISF sample: BYT_NR, BYT_OR, NR_PT and the scales.
inline std::string IsfItems(int bytes, const char* order, long long points, bool scales = true)
{
    std::string s = ":WFMPRE:BYT_NR " + std::to_string(bytes) + ";BIT_NR 8;ENCDG BIN;BN_FMT RI;BYT_OR " + order +
                    ";NR_PT " + std::to_string(points) + ";PT_FMT Y;";
    // Without scales the XINCR, YMULT and YOFF items are missing altogether. With them, a sample
    // of 12 stands for (12-10)*0.5 = 1.
    if (scales)
        s += "XINCR 1.0E-6;YMULT 0.5;YOFF 10;";
    return s;
}

struct SWfm {
    int version = 3;
    bool big = false;
    int bytes = 2;
    int64_t curveOffset = -1;  // -1: right after the fixed header
    double yScale = 1;
    double yZero = 0;
    double step = 1;
    uint32_t dataStart = 0;
    uint32_t postStart = 0;
    std::string curve;
};

// Any version other than 1 and 2 gets the layout of version 3, here and in the offsets that Wfm
// chooses, so the two must be changed together.
inline int WfmHeaderSize(int version)
{
    return version == 1 ? 820 : version == 2 ? 822 : 838;
}

inline std::string Wfm(const SWfm& w)
{
    struct Offsets {
        size_t scale, zero, step, dataStart, postStart;
    };
    // Version 2 shifts each field of version 1 by 2 bytes. Version 3 keeps the places of scale and
    // zero but moves step by 8 more and the two positions by 16 more.
    const Offsets o = w.version == 1   ? Offsets{166, 174, 478, 804, 808}
                      : w.version == 2 ? Offsets{168, 176, 480, 806, 810}
                                       : Offsets{168, 176, 488, 822, 826};
    const size_t header = static_cast<size_t>(WfmHeaderSize(w.version));
    std::string s(header, '\0');
    // Both bytes of the mark are equal, so it reads the same in either byte order and can be
    // checked before the order is known.
    const unsigned char order[2] = {static_cast<unsigned char>(w.big ? 0xF0 : 0x0F),
                                    static_cast<unsigned char>(w.big ? 0xF0 : 0x0F)};
    Put(s, 0, order, 2);
    const std::string version = ":WFM#00" + std::to_string(w.version);
    // The text is exactly 8 characters for a version of one digit, such as ":WFM#003", and fills
    // bytes 2 to 9.
    Put(s, 2, version.data(), 8);
    s[15] = static_cast<char>(w.bytes);
    PutNumber(s, 16, static_cast<uint32_t>(w.curveOffset < 0 ? header : static_cast<size_t>(w.curveOffset)), w.big);
    PutNumber(s, o.scale, w.yScale, w.big);
    PutNumber(s, o.zero, w.yZero, w.big);
    PutNumber(s, o.step, w.step, w.big);
    PutNumber(s, o.dataStart, w.dataStart, w.big);
    PutNumber(s, o.postStart, w.postStart, w.big);
    // An offset past the header is reached by filling the gap: 900 in version 3 adds 62 bytes of
    // 0x55 after the 838. A smaller offset is written to the field, but the curve still follows
    // the header directly.
    if (w.curveOffset > static_cast<int64_t>(header))
        s.resize(static_cast<size_t>(w.curveOffset), '\x55');
    return s + w.curve;
}

// Signed 16-bit samples in a file's byte order.
inline std::string Samples16(const std::vector<int>& values, bool big)
{
    std::string s;
    for (int v : values) {
        // Going through int16_t and uint16_t keeps the two's complement bits, so -1 becomes FF FF.
        // Values outside 16 bits lose their upper part.
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        PutNumber(s, s.size(), u, big);
    }
    return s;
}

// Type 6 takes its samples from bytes and all other types take them from values; the vector not in
// use is ignored.
struct SBinWave {
    int type = 1;
    int buffers = 1;
    int bufferType = -1;  // -1: the type's own
    int32_t headerSize = 140;
    int32_t dataHeaderSize = 12;
    double step = 1e-6;
    std::string label;
    std::vector<float> values;        // analog
    std::vector<unsigned char> bytes;  // logic
    int32_t points = -1;               // -1: the samples' number
};

inline std::string Bin(const std::vector<SBinWave>& waves, int32_t count = -1)
{
    // The file header is 12 bytes: the tag, a word left at zero whatever the file's length, and
    // the number of waves.
    std::string s = "AG10";
    Append(s, int32_t(0));
    Append(s, count < 0 ? static_cast<int32_t>(waves.size()) : count);
    for (const SBinWave& w : waves) {
        std::string h(140, '\0');
        PutNumber(h, 0, w.headerSize);
        PutNumber(h, 4, int32_t(w.type));
        // The number of buffers goes into the header only; one data header and one run of samples
        // follow, whatever it says.
        PutNumber(h, 8, int32_t(w.buffers));
        const auto n = static_cast<int32_t>(w.type == 6 ? w.bytes.size() : w.values.size());
        PutNumber(h, 12, w.points < 0 ? n : w.points);
        PutNumber(h, 32, w.step);
        Put(h, 112, w.label.data(), std::min<size_t>(w.label.size(), 16));
        // A larger stated size is made true with filler bytes, so a reader that skips by it lands
        // on the data header. A smaller one is just stated, and the 140 bytes remain.
        if (w.headerSize > 140)
            h.resize(static_cast<size_t>(w.headerSize), '\x77');
        std::string d(12, '\0');
        PutNumber(d, 0, w.dataHeaderSize);
        PutNumber(d, 4, static_cast<int16_t>(w.bufferType < 0 ? w.type : w.bufferType));
        // Bytes per sample: 1 for logic, 4 for the floats.
        PutNumber(d, 6, static_cast<int16_t>(w.type == 6 ? 1 : 4));
        if (w.dataHeaderSize > 12)
            d.resize(static_cast<size_t>(w.dataHeaderSize), '\x66');
        s += h + d;
        if (w.type == 6)
            s.append(reinterpret_cast<const char*>(w.bytes.data()), w.bytes.size());
        else
            for (float v : w.values)
                Append(s, v);
    }
    return s;
}

// commType 0 stores samples in one byte, any other value in two. commOrder 0 puts the high byte
// first, but for the samples only: the descriptor's own numbers stay in host order.
struct STrc {
    int16_t commType = 1;
    int16_t commOrder = 1;
    int32_t userText = 0;
    std::string label;
    float gain = 1;
    float offset = 0;
    float interval = 1;
    double horizOffset = 0;
    std::vector<int> samples;
    std::string templateName = "LECROY_2_3";
};

// The 346-byte descriptor of a TRC file.
inline std::string WaveDesc(const STrc& t, int32_t count)
{
    std::string d(346, '\0');
    Put(d, 0, "WAVEDESC", 8);
    Put(d, 16, t.templateName.data(), t.templateName.size());
    PutNumber(d, 32, t.commType);
    PutNumber(d, 34, t.commOrder);
    PutNumber(d, 36, int32_t(346));
    PutNumber(d, 40, t.userText);
    // The label is cut to the 16 bytes of its field.
    Put(d, 96, t.label.data(), std::min<size_t>(t.label.size(), 16));
    PutNumber(d, 116, count);
    PutNumber(d, 156, t.gain);
    PutNumber(d, 160, t.offset);
    PutNumber(d, 176, t.interval);
    PutNumber(d, 180, t.horizOffset);
    return d;
}

inline std::string Trc(const STrc& t)
{
    // The prefix is 11 bytes long and announces a length of zero whatever follows, so the
    // descriptor starts at byte 11.
    std::string s = "#9000000000" + WaveDesc(t, static_cast<int32_t>(t.samples.size()));
    // A negative userText stays in the descriptor but adds no bytes here; without the max it would
    // turn into an enormous size.
    s += std::string(static_cast<size_t>(std::max(0, t.userText)), 'u');
    for (int v : t.samples) {
        if (t.commType == 0) {
            s += static_cast<char>(static_cast<int8_t>(v));
        } else {
            const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
            // The bytes are split by shifting, so they don't depend on the host: 0x0102 gives 01
            // 02 for commOrder 0 and 02 01 otherwise.
            s += static_cast<char>(t.commOrder == 0 ? u >> 8 : u & 0xFF);
            s += static_cast<char>(t.commOrder == 0 ? u & 0xFF : u >> 8);
        }
    }
    return s;
}

inline std::string Wdf(int records)
{
    std::string s = "%WDF";
    // The 6 is the length of the word "header" after it. Each record then takes 38 bytes: a name
    // of 16, the length 10 in eight bytes, ten bytes of content and a zero word, so the file has
    // 14 + 38 * records bytes.
    Append(s, uint32_t(6));
    s += "header";
    for (int k = 0; k < records; ++k) {
        std::string name(16, '\0');
        Put(name, 0, "rec", 3);
        s += name;
        Append(s, int64_t(10));
        s += std::string(10, 'r');
        Append(s, uint32_t(0));
    }
    return s;
}

// quick stores each real value as a double instead of a float and, for AC, drops the imaginary
// part of x. wide affects the text header and leaves the data as it is.
struct SRaw {
    bool ac = false;
    bool quick = false;
    bool wide = false;
    std::vector<std::string> names;  // time or frequency first
    std::vector<std::vector<double>> points;  // per point: x, then (re, im) pairs for AC
    std::string dataKey = "Binary:";
};

inline std::string Widen(const std::string& text)
{
    std::string s;
    for (char c : text) {
        // A zero after each character makes UTF-16LE out of ASCII text; other characters would not
        // come out right.
        s += c;
        s += '\0';
    }
    return s;
}

inline std::string Raw(const SRaw& r)
{
    std::string head = "Title: test\nDate: today\nPlotname: " + std::string(r.ac ? "AC Analysis" : "Transient Analysis") +
                       "\nFlags: " + (r.ac ? "complex" : "real") + "\nNo. Variables: " + std::to_string(r.names.size()) +
                       "\nNo. Points: " + std::to_string(r.points.size()) + "\nVariables:\n";
    for (size_t k = 0; k < r.names.size(); ++k)
        head += "\t" + std::to_string(k) + "\t" + r.names[k] + "\t" + (k == 0 ? "time" : "voltage") + "\n";
    head += r.dataKey + "\n";
    std::string s = r.wide ? Widen(head) : head;
    for (const std::vector<double>& p : r.points) {
        size_t i = 0;
        // Each point needs at least its x value. A real point of four values takes 8 + 3*4 = 20
        // bytes, or 32 with quick.
        Append(s, p[i++]);
        if (r.ac && !r.quick)
            Append(s, 0.0);
        while (i < p.size()) {
            if (r.ac) {
                // The values after x are taken in pairs, so an AC point must hold an odd number of
                // values in all, or the second read runs past its end.
                Append(s, p[i++]);
                Append(s, p[i++]);
            } else if (r.quick) {
                Append(s, p[i++]);
            } else {
                Append(s, static_cast<float>(p[i++]));
            }
        }
    }
    return s;
}

}  // namespace wavewriters
