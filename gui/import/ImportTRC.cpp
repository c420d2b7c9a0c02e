/*
 * Imports two binary waveform formats through a CWaveReader. The TRC import takes the file
 * strictly in order: a length prefix, a fixed descriptor, two stretches of varying length, then
 * the samples, each scaled by the descriptor and added as a point. Its checks of format and size
 * come before MakeTrace, so a file refused there leaves nothing behind. The WDF import only steps
 * from record to record.
 */
#include "ImportTRC.h"

#include "ByteSource.h"
#include "Data.h"
#include "ImportSink.h"
#include "Trace.h"
#include "WaveDesc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr size_t kTrcChunk = 1 << 16;

}  // namespace

bool ImportTRCFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress)
{
    CWaveReader r(source, sink, path, "Import TRC", "TRC import", progress);
    unsigned char head[2] = {0, 0};
    if (!r.Read(head, 2))
        return r.Fail("Unexpected end of file");
    if (head[0] != '#')
        return r.Fail(AnsiString("Wrong first byte = ") + static_cast<char>(head[0]));
    if (head[1] < '0' || head[1] > '9')
        return r.Fail(AnsiString("Wrong length digit = ") + static_cast<char>(head[1]));
    unsigned char bytes[kWaveDescSize];
    // The prefix is '#', a digit and as many further bytes as the digit says: after "#9" nine
    // bytes are skipped and the descriptor starts at offset 11.
    if (!r.Skip(head[1] - '0') || !r.Read(bytes, sizeof bytes))
        return r.Fail("Unexpected end of file");
    SWaveDesc desc;
    std::string reason;
    if (!ReadWaveDesc(bytes, desc, reason))
        return r.Fail(AnsiString(reason));
    const int size = desc.SampleBytes();
    // Refused before the trace is made: no empty trace is left.
    if (size == 0)
        return r.Fail(AnsiString("Wrong data type: ") + AnsiString(std::to_string(desc.commType)));
    if (desc.userText < 0 || desc.resDesc1 < 0 || !r.Skip(desc.userText) || !r.Skip(desc.resDesc1))
        return r.Fail("Unexpected end of file");
    // Widened to 64 bits before the multiplication, so that a large count of two-byte samples
    // cannot overflow.
    if (desc.count > 0 && !r.Left(static_cast<int64_t>(desc.count) * size))
        return r.Fail("Unexpected end of file");
    CTrace* trace = r.MakeTrace(desc.label.empty() ? r.Stem() : AnsiString(desc.label));
    if (!trace)
        return r.Fail("Error creating trace");
    CData* data = trace->GetData(-1);
    // A waveform without samples is a success, and its trace stays, empty.
    if (!data || desc.count <= 0) {
        r.Complete();
        return true;
    }
    unsigned char buffer[kTrcChunk];
    int64_t i = 0;
    while (i < desc.count) {
        // Only whole samples are taken per pass: if ChunkBytes gives 65536, two-byte samples go
        // 32768 at a time. The result must fit into buffer.
        const int64_t n = std::min<int64_t>(desc.count - i, static_cast<int64_t>(r.ChunkBytes(static_cast<size_t>(size))) / size);
        if (!r.Read(buffer, static_cast<size_t>(n * size)))
            return r.Fail("Unexpected end of file");
        for (int64_t k = 0; k < n; ++k, ++i) {
            const unsigned char* p = buffer + k * size;
            int sample = 0;
            if (size == 1)
                sample = static_cast<signed char>(p[0]);
            else if (desc.commOrder == 0)
                sample = static_cast<int16_t>((p[0] << 8) | p[1]);
            else
                sample = static_cast<int16_t>(p[0] | (p[1] << 8));
            if (!data->AddDataPoint(desc.X(i), desc.Y(sample)))
                return r.Fail("No enough memory");
        }
    }
    r.Complete();
    return true;
}

bool ImportWDFFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress)
{
    CWaveReader r(source, sink, path, "Import WDF", "WDF import", progress);
    char magic[4] = {};
    const size_t got = source.Read(magic, 4);
    if (got < 4 || std::memcmp(magic, "%WDF", 4) != 0)
        return r.Fail(AnsiString("Wrong file type = ") + AnsiString(std::string(magic, got)));
    unsigned char length[4] = {};
    if (!r.Read(length, 4))
        return true;
    uint32_t l = 0;
    std::memcpy(&l, length, 4);
    if (!r.Skip(l))
        return true;
    // Records up to the end of the file, or to one that passes it.
    while (!source.AtEnd()) {
        unsigned char record[24];
        if (!r.Read(record, sizeof record))
            break;
        // The last 8 of the 24 header bytes hold the length of the body, and 4 more bytes follow
        // it: a length of 100 moves on by 128 bytes in all.
        int64_t n = 0;
        std::memcpy(&n, record + 16, 8);
        if (n < 0 || !r.Skip(n) || !r.Skip(4))
            break;
    }
    return true;
}
