/*
 * Imports a WFM file in one forward pass: byte order, version, sample size, the header fields
 * needed for scale and position, then the curve. The code only moves ahead, so its chain of reads
 * and skips must match the file byte for byte, with the stretches that vary by version taken from
 * a table. The file's length is checked before the trace is made. The samples are then stored as
 * coded integers along with their scale and step, not as separate points.
 */
#include "ImportWFM.h"

#include "ByteSource.h"
#include "Data.h"
#include "DataBlock.h"
#include "ImportSink.h"
#include "Trace.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The skipped stretches that differ between the versions 1, 2 and 3.
struct SWfmLayout {
    int refData;     // waveform header: reference file data
    int explRest;    // rest of explicit dimension 1
    int expl2;       // explicit dimension 2
    int implRest;    // rest of implicit dimension 1
    int impl2;       // implicit dimension 2
    int headerSize;  // where the curve buffer follows the fixed header
};

// headerSize must equal what the import has passed by the end of the header. For version 1 that is
// 16 bytes up to the sample size, then 4 + 58 + 88 + 16 + 140 + 156 + 8 + 8 + 116 + 132 + 48 + 14
// + 16, which makes 820. Whoever changes a stretch must change the sum with it.
const SWfmLayout kWfmLayouts[3] = {
    {88, 140, 156, 116, 132, 820},
    {90, 140, 156, 116, 132, 822},
    {90, 144, 160, 120, 136, 838},
};

class CWfmFields {
public:
    CWfmFields(CWaveReader& r, bool big) : m_r(r), m_big(big) {}
    bool U32(uint32_t& v) { return Number(&v, 4); }
    bool Double(double& v) { return Number(&v, 8); }
    bool Skip(int n) { return m_r.Skip(n); }

private:
    bool Number(void* p, int n)
    {
        if (!m_r.Read(p, static_cast<size_t>(n)))
            return false;
        if (m_big)
            RotateByteOrder(p, n);
        return true;
    }
    CWaveReader& m_r;
    bool m_big;
};

}  // namespace

bool ImportWFMFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress)
{
    CWaveReader r(source, sink, path, "Import WFM", "WFM import", progress);
    unsigned char order[2] = {0, 0};
    char version[9] = {};
    unsigned char bytes = 0;
    if (!r.Read(order, 2))
        return r.Fail("Unexpected end of file");
    // Both valid marks repeat one byte, so the order of putting the word together matters only for
    // the text of the error.
    const unsigned word = order[0] | (order[1] << 8);
    if (word != 0x0F0F && word != 0xF0F0) {
        char text[40];
        std::snprintf(text, sizeof text, "Wrong byte order: %X", word);
        return r.Fail(text);
    }
    const bool big = word == 0xF0F0;
    if (!r.Read(version, 8))
        return r.Fail("Unexpected end of file");
    int v = 0;
    for (int k = 1; k <= 3; ++k) {
        char want[9];
        std::snprintf(want, sizeof want, ":WFM#00%d", k);
        if (std::memcmp(version, want, 8) == 0)
            v = k;
    }
    if (v == 0)
        return r.Fail(AnsiString("Wrong version number: ") + AnsiString(std::string(version, 8)));
    const SWfmLayout& l = kWfmLayouts[v - 1];
    if (!r.Skip(5) || !r.Read(&bytes, 1))
        return r.Fail("Unexpected end of file");
    // Only 1 and 2 pass, which also keeps the division by bytes below from meeting a zero.
    if (bytes == 0 || bytes >= 3)
        return r.Fail(AnsiString("No support for number of bytes per point: ") + AnsiString(std::to_string(bytes)) +
                      "\nPlease contact us to add this option");
    CWfmFields f(r, big);
    uint32_t curveOffset = 0, dataStart = 0, postStart = 0;
    double yScale = 1, yZero = 0, step = 1;
    // The order of the calls is the order in the file. The chain stops at the first failure, and
    // no field is used unless all were read.
    const bool header = f.U32(curveOffset) && f.Skip(58) && f.Skip(l.refData) && f.Double(yScale) &&
                        f.Double(yZero) && f.Skip(l.explRest) && f.Skip(l.expl2) && f.Double(step) && f.Skip(8) &&
                        f.Skip(l.implRest) && f.Skip(l.impl2) && f.Skip(48) && f.Skip(14) && f.U32(dataStart) &&
                        f.U32(postStart) && f.Skip(8);
    if (!header)
        return r.Fail("Unexpected end of file");
    // Fast frames put the curve buffer further on; it never lies inside the header.
    if (curveOffset < static_cast<uint32_t>(l.headerSize))
        return r.Fail("Wrong curve buffer offset");
    // The reader stands at headerSize now: in version 3 an offset of 1000 skips 162 bytes, and 838
    // skips none.
    if (!r.Skip(static_cast<int64_t>(curveOffset) - l.headerSize))
        return r.Fail("Unexpected end of file");
    // Both offsets count from the start of the curve buffer: with two-byte samples, 32 and 2032
    // give 1000 points.
    const int32_t points = static_cast<int32_t>((postStart - dataStart) / bytes);
    if (points <= 0)
        return true;
    // dataStart is included because the bytes before the first sample have not been skipped yet.
    if (!r.Left(static_cast<int64_t>(dataStart) + static_cast<int64_t>(points) * bytes))
        return r.Fail("Unexpected end of file");
    CTrace* trace = r.MakeTrace(r.Stem());
    if (!trace)
        return r.Fail("Error creating trace");
    CData* data = trace->GetData(-1);
    if (!data)
        return true;
    SetImportCoding(data, bytes == 1 ? dcInt8 : dcInt16, step, yScale, yZero, 0);
    if (!r.Skip(dataStart))
        return r.Fail("Unexpected end of file");
    if (!r.ReadCoded(data, points, bytes, big))
        return false;
    r.Complete();
    return true;
}
