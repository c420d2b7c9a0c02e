/*
 * Walks a file that starts with "AG" and a waveform count, then holds waveforms one after another,
 * each with a header, a data header and its samples. ImportBINFile checks the headers and passes
 * type 1 to BinAnalog and type 6 to BinLogic, which make the traces and fill them through the same
 * CWaveReader. Reading is strictly sequential, so whatever a header holds beyond the part used
 * here must be skipped before the next part is read.
 */
#include "ImportBIN.h"

#include "ByteSource.h"
#include "Data.h"
#include "DataBlock.h"
#include "ImportSink.h"
#include "Trace.h"
#include "Traces.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// BinLogic reads as many bytes as ChunkBytes(1) says into a stack buffer of this size, so that
// call must not return more than this.
constexpr size_t kBinChunk = 1 << 16;

// Copied byte by byte because p may be unaligned inside a header; the bytes are taken in the
// host's order.
int32_t BinI32(const unsigned char* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

double BinDouble(const unsigned char* p)
{
    double v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

AnsiString BinNumbered(const char* text, int value)
{
    char s[64];
    std::snprintf(s, sizeof s, "%s%d", text, value);
    return AnsiString(s);
}

// Spreads each sample byte over eight traces, bit 0 going to the lowest number: 0x05 sets the
// first and third trace high and the other six low. first moves on by eight, so a second logic
// waveform gets D8 to D15.
bool BinLogic(CWaveReader& r, int points, double step, int& first, double low, double high)
{
    CData* data[8] = {};
    for (int b = 0; b < 8; ++b) {
        CTrace* trace = r.MakeTrace(BinNumbered("D", first + b));
        if (!trace)
            return r.Fail("Error creating trace");
        trace->SetMode(tmDigital);
        data[b] = trace->GetData(-1);
        if (!data[b])
            return true;
    }
    r.m_sink.Traces()->ArrangeTraces();
    first += 8;
    unsigned char buffer[kBinChunk];
    int64_t i = 0;
    while (i < points) {
        const int64_t n = std::min<int64_t>(points - i, static_cast<int64_t>(r.ChunkBytes(1)));
        if (!r.Read(buffer, static_cast<size_t>(n)))
            return r.Fail("Unexpected end of file");
        // The time is the index times the step, not a running sum, so rounding errors do not build
        // up over a long record.
        for (int64_t k = 0; k < n; ++k, ++i)
            for (int b = 0; b < 8; ++b)
                if (!data[b]->AddDataPoint(static_cast<double>(i) * step, (buffer[k] >> b) & 1 ? high : low))
                    return r.Fail("No enough memory");
    }
    return true;
}

bool BinAnalog(CWaveReader& r, const AnsiString& name, int points, double step)
{
    CTrace* trace = r.MakeTrace(name);
    if (!trace)
        return r.Fail("Error creating trace");
    CData* data = trace->GetData(-1);
    if (!data)
        return true;
    // Scale 1 and offset 0: the floats in the file already are the values.
    SetImportCoding(data, dcFloat, step, 1, 0, 0);
    return r.ReadCoded(data, points, 4, false);
}

}  // namespace

bool ImportBINFile(CByteSource& source, const AnsiString& path, CImportSink& sink, double low, double high,
                   const ImportProgress& progress)
{
    CWaveReader r(source, sink, path, "Import BIN", "BIN import", progress);
    unsigned char head[12] = {};
    if (!r.Read(head, 12)) {
        // A file too short for the head is still reported as a wrong type when its first two bytes
        // were read and are not "AG".
        if (source.Offset() >= 2 && (head[0] != 'A' || head[1] != 'G'))
            return r.Fail(AnsiString("Wrong file type: ") + AnsiString(std::string(reinterpret_cast<char*>(head), 2)));
        return r.Fail("Unexpected end of file");
    }
    if (head[0] != 'A' || head[1] != 'G')
        return r.Fail(AnsiString("Wrong file type: ") + AnsiString(std::string(reinterpret_cast<char*>(head), 2)));
    const int32_t waveforms = BinI32(head + 8);
    int firstDigital = 0;
    for (int32_t w = 1; w <= waveforms; ++w) {
        unsigned char wh[140];
        unsigned char dh[12];
        if (!r.Read(wh, sizeof wh))
            return r.Fail("Unexpected end of file");
        const int32_t headerSize = BinI32(wh);
        // 140 bytes are already consumed, so a header size of 148 skips 8 more and one of 140 or
        // less skips nothing.
        if (headerSize > 140 && !r.Skip(static_cast<int64_t>(headerSize) - 140))
            return r.Fail("Unexpected end of file");
        const int32_t type = BinI32(wh + 4);
        const int32_t buffers = BinI32(wh + 8);
        // A negative count is taken as a waveform without points.
        const int32_t points = std::max<int32_t>(0, BinI32(wh + 12));
        const double step = BinDouble(wh + 32);
        if (buffers != 1)
            return r.Fail(BinNumbered("Wrong number of buffers: ", buffers));
        if (!r.Read(dh, sizeof dh))
            return r.Fail("Unexpected end of file");
        const int32_t dataHeaderSize = BinI32(dh);
        if (dataHeaderSize > 12 && !r.Skip(static_cast<int64_t>(dataHeaderSize) - 12))
            return r.Fail("Unexpected end of file");
        const int bufferType = static_cast<int16_t>(dh[4] | (dh[5] << 8));
        if (type == 6) {
            if (bufferType != 6)
                return r.Fail(BinNumbered("Wrong buffer type: ", bufferType));
            // One byte per point, checked before BinLogic makes its traces, so a truncated
            // waveform adds none.
            if (!r.Left(points))
                return r.Fail("Unexpected end of file");
            if (!BinLogic(r, points, step, firstDigital, low, high))
                return false;
        } else if (type == 1) {
            if (bufferType != 1)
                return r.Fail(BinNumbered("Wrong buffer type: ", bufferType));
            if (!r.Left(static_cast<int64_t>(points) * 4))
                return r.Fail("Unexpected end of file");
            // The label fills up to 16 bytes and may have no terminating zero, hence the bounded
            // length.
            const size_t labelLength = strnlen(reinterpret_cast<const char*>(wh + 112), 16);
            AnsiString name(std::string(reinterpret_cast<const char*>(wh + 112), labelLength));
            // Without a label the file's stem names the trace, with "_2" added for the second of
            // several waveforms.
            if (name.IsEmpty())
                name = waveforms > 1 ? r.Stem() + BinNumbered("_", w) : r.Stem();
            if (!BinAnalog(r, name, points, step))
                return false;
        } else {
            return r.Fail(BinNumbered("Wrong waveform type: ", type));
        }
        // A complete waveform stays when a later one is refused.
        r.Complete();
    }
    return true;
}
