/*
 * Serves bytes at a tracked offset, either from a file through a 64 KB buffer or from a block of
 * memory. For a file the offset is m_bufferStart plus m_bufferPos, so Fill, Read and Seek have to
 * move the two together. ReadLine goes through AtEnd and Read alone and so works on both sources.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr size_t kSourceBuffer = 1 << 16;

}  // namespace

bool CByteSource::ReadLine(std::string& line, size_t limit)
{
    line.clear();
    if (AtEnd())
        return false;
    char c = 0;
    // Only the line feed is dropped; a carriage return before it stays in the line.
    while (line.size() < limit && Read(&c, 1) == 1) {
        if (c == '\n')
            return true;
        line += c;
    }
    return true;
}

CFileByteSource::~CFileByteSource()
{
    Close();
}

bool CFileByteSource::Open(const char* path)
{
    Close();
    if (!path || !*path)
        return false;
    m_file = std::fopen(path, "rb");
    if (!m_file)
        return false;
    // The size is fixed here, once; a directory or a pipe is turned away because its size says
    // nothing about the bytes to read.
    struct stat st {};
    if (fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    m_size = static_cast<int64_t>(st.st_size);
    m_buffer.resize(kSourceBuffer);
    return true;
}

void CFileByteSource::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = m_bufferStart = 0;
    m_bufferPos = m_bufferLen = 0;
}

bool CFileByteSource::Fill()
{
    // The old length has to be added before it is cleared, or the offset would fall back to the
    // start of the block just used.
    m_bufferStart += static_cast<int64_t>(m_bufferLen);
    m_bufferPos = m_bufferLen = 0;
    if (!m_file || m_bufferStart >= m_size)
        return false;
    m_bufferLen = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    return m_bufferLen > 0;
}

size_t CFileByteSource::Read(void* out, size_t count)
{
    auto* to = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < count) {
        if (m_bufferPos >= m_bufferLen && !Fill())
            break;
        const size_t n = std::min(count - done, m_bufferLen - m_bufferPos);
        std::memcpy(to + done, m_buffer.data() + m_bufferPos, n);
        m_bufferPos += n;
        done += n;
    }
    return done;
}

bool CFileByteSource::Seek(int64_t offset)
{
    if (!m_file || offset < 0 || offset > m_size)
        return false;
    // The end of the buffer counts as inside: with 100 bytes buffered from 1000, offset 1100 is
    // accepted and the next Read fills.
    if (offset >= m_bufferStart && offset <= m_bufferStart + static_cast<int64_t>(m_bufferLen)) {
        m_bufferPos = static_cast<size_t>(offset - m_bufferStart);
        return true;
    }
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    // An empty buffer at the new offset makes the next Fill add 0 and read from there.
    m_bufferStart = offset;
    m_bufferPos = m_bufferLen = 0;
    return true;
}

void RotateByteOrder(void* p, int count)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (int i = 0, j = count - 1; i < j; ++i, --j)
        std::swap(bytes[i], bytes[j]);
}

bool ConvertWide(char* buf, size_t size)
{
    // The bytes 'A' 0 'B' 0 '\n' 0 become 'A' 'B' '\n' 0 '\n' 0: two are kept and the line feed
    // lands at index 2.
    size_t to = 0;
    bool dropped = false;
    size_t i = 0;
    for (; i < size && buf[i] != '\n'; ++i) {
        if (buf[i] == 0)
            dropped = true;
        else
            buf[to++] = buf[i];
    }
    if (to < size && (i < size || dropped))
        buf[to] = '\n';
    return dropped;
}

size_t CMemoryByteSource::Read(void* out, size_t count)
{
    const size_t n = std::min(count, m_size - m_at);
    if (n > 0)
        std::memcpy(out, m_bytes + m_at, n);
    m_at += n;
    return n;
}

bool CMemoryByteSource::Seek(int64_t offset)
{
    if (offset < 0 || offset > static_cast<int64_t>(m_size))
        return false;
    m_at = static_cast<size_t>(offset);
    return true;
}
