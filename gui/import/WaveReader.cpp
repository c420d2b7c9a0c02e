/*
 * Holds what the readers of one waveform file share: the position in the source, the progress and
 * the list of traces being filled. Read and Skip advance the source and report through Tick,
 * MakeTrace enters a trace in the list, and Fail drops those still in it. The free functions set
 * up a data set's coding and parse names and numbers.
 */
#include "WaveReader.h"

#include "ByteSource.h"
#include "CLocale.h"
#include "Data.h"
#include "DataBlock.h"
#include "ImportSink.h"
#include "Trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kReadChunk = 1 << 16;

}  // namespace

// The progress function is kept by reference and called again in the destructor, so it must
// outlive the reader; the two texts are kept as pointers.
CWaveReader::CWaveReader(CByteSource& source, CImportSink& sink, const AnsiString& path, const char* caption,
                         const char* traceText, const ImportProgress& progress)
    : m_source(source), m_sink(sink), m_path(path), m_caption(caption), m_traceText(traceText), m_progress(progress)
{
}

CWaveReader::~CWaveReader()
{
    if (m_progress)
        m_progress(1.0);
}

bool CWaveReader::Fail(const AnsiString& reason)
{
    for (CTrace* trace : m_filling)
        m_sink.DropTrace(trace);
    // Cleared so that a second Fail does not drop the same traces again.
    m_filling.clear();
    m_sink.Refuse(m_caption, m_path + ":\n" + reason);
    return false;
}

bool CWaveReader::Left(int64_t count) const
{
    // Compared with the remainder, because adding a huge count to the offset could overflow.
    return count >= 0 && count <= m_source.Size() - m_source.Offset();
}

CTrace* CWaveReader::MakeTrace(const AnsiString& name)
{
    CTrace* trace = m_sink.NewDataTrace(name, true, m_traceText);
    if (trace)
        m_filling.push_back(trace);
    return trace;
}

bool CWaveReader::Read(void* out, size_t count)
{
    const bool whole = m_source.ReadExactly(out, count);
    Tick();
    return whole;
}

bool CWaveReader::Skip(int64_t count)
{
    const bool done = m_source.Skip(count);
    Tick();
    return done;
}

size_t CWaveReader::ChunkBytes(size_t sampleSize) const
{
    // A file of 2,000,000 bytes gives a share of 10000; with samples of 3 bytes the result is
    // 9999, so no sample is split between two reads.
    const int64_t share = std::clamp<int64_t>(m_source.Size() / 200, 4096, kReadChunk);
    return std::max(sampleSize, static_cast<size_t>(share) / sampleSize * sampleSize);
}

void CWaveReader::Tick()
{
    if (!m_progress)
        return;
    const int64_t at = m_source.Offset();
    const int64_t size = m_source.Size();
    if (at < m_nextTick && at < size)
        return;
    // The next whole hundredth of the file.
    const int64_t hundredth = std::max<int64_t>(1, size / 100);
    // With size 1000 and offset 57 a hundredth is 10 and the next report is due at 60.
    m_nextTick = (at / hundredth + 1) * hundredth;
    m_progress(size > 0 ? static_cast<double>(std::min(at, size)) / static_cast<double>(size) : 1.0);
}

AnsiString CWaveReader::Stem() const
{
    return ImportFileStem(m_path);
}

bool CWaveReader::Stored(const CData* data, int countBefore) const
{
    return data->m_count > countBefore;
}

bool CWaveReader::ReadCoded(CData* data, int64_t points, int size, bool reversed)
{
    // The buffer limits size to 1 to 65536 bytes, as a chunk holds at least one sample.
    unsigned char buffer[kReadChunk];
    const int64_t chunk = static_cast<int64_t>(ChunkBytes(static_cast<size_t>(size))) / size;
    int64_t left = points;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, chunk);
        if (!Read(buffer, static_cast<size_t>(n * size)))
            return Fail("Unexpected end of file");
        for (int64_t k = 0; k < n; ++k) {
            unsigned char* p = buffer + k * size;
            if (reversed)
                RotateByteOrder(p, size);
            // Whether the point was stored shows in the growth of the count.
            const int before = data->m_count;
            data->AddBlockData(p);
            if (!Stored(data, before))
                return Fail("No enough memory");
        }
        left -= n;
    }
    return true;
}

void SetImportCoding(CData* data, int coding, double step, double yScale, double yZero, double yOffset)
{
    data->m_coding = coding;
    data->m_pointSize = CDataBlock::SampleSize(coding);
    data->m_xZero = 0;
    data->m_xScale = step;
    data->m_yZero = yZero;
    data->m_yScale = yScale;
    data->m_yOffset = yOffset;
}

AnsiString ImportFileStem(const AnsiString& path)
{
    std::string s = path.str();
    const size_t slash = s.find_last_of('/');
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    // "a.b.trc" gives "a.b"; a name without a dot stays whole.
    const size_t dot = s.find_last_of('.');
    if (dot != std::string::npos)
        s = s.substr(0, dot);
    return AnsiString(s);
}

bool ScanImportInt(const char* text, int64_t& value)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    // An unmoved end means no digits, and value stays untouched. Text after the number is
    // accepted: "12abc" gives 12.
    if (end == text)
        return false;
    value = v;
    return true;
}

bool ScanImportDouble(const char* text, double& value)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    char* end = nullptr;
    const double v = zq9::c_strtod(text, &end);
    if (end == text)
        return false;
    value = v;
    return true;
}
